// Extended macro functions: the text after ":" in a macro definition or in-line reference is a
// function word (compared by minimum abbreviation in a fixed order) and its arguments; the
// worker leaves the result, at most macrolen - 1 characters, in the caller's buffer.
//
// Grammar (words in quotes are typed as shown; [..] optional):
//   type|format varname           value|variable label varname      environment name
//   tempvar    tempfile           rownames|colnames|roweq|coleq|rowfullnames|colfullnames mat [, quoted]
//   sortedby   display directives word count text | word # of text   char owner[name]|owner[]
//   label lblname|(varname) maxlength|# [#2] [, strict]              list ...  set word  log [on]
//   regexmatch "s" "re"           regexreplace "s" "re" "repl" [count]        regexsubexp #
//   subinstr local|global name "from" "to" [, all count(local|global name) word]
//   sysdir word                   piece # # of "text" [, [no]break]  data label
//   dir "dir" files|dirs|other "pattern" [, [no]fail respectcase]   adosubdir file  _length text
//   properties cmd  pwd  dirsep  tsnorm text [, varname]  e|r|s (scalars|macros|matrices|functions)
//   serset ...  length|copy local|global name  permname name [, length(#)]  constraint #|dir
//   all globals|scalars|matrices|numeric scalars|string scalars ["pattern"]
#include "engine/kernel/macfcn.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "engine/base/strutil.h"
#include "engine/data/chars.h"
#include "engine/data/dataset.h"
#include "engine/data/dm.h"
#include "engine/data/memory.h"
#include "engine/data/vartype.h"
#include "engine/data/vlabel.h"
#include "engine/estimation/tables/stringpiece.h"
#include "engine/kernel/display.h"
#include "engine/expr/matchfcn.h"
#include "engine/expr/regexp.h"
#include "engine/files/kvdir.h"
#include "engine/graphics/gdi.h"
#include "engine/graphics/gdisvc.h"
#include "engine/graphics/pfont.h"
#include "engine/kernel/autoload.h"
#include "engine/kernel/creturn.h"
#include "engine/kernel/dispatch.h"
#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/platform.h"
#include "engine/kernel/program.h"
#include "engine/files/sysdirs.h"
#include "engine/base/tmpnames.h"
#include "engine/base/version.h"
#include "engine/data/results.h"
#include "engine/files/urlpath.h"
#include "engine/matrix/mstripe.h"
#include "engine/output/spout.h"
#include "engine/data/checks.h"
#include "engine/parse/maclist.h"
#include "engine/parse/macro.h"
#include "engine/parse/parse.h"
#include "engine/parse/strpool.h"
#include "engine/parse/tsops.h"
#include "engine/parse/varlist.h"
#include "engine/base/reset.h"

namespace dorir {

namespace {

// Evaluates one extended macro function per call and writes its result text into the caller's
// buffer. Control enters at macexfcn, which empties the buffer, reads the function word and picks
// a handler; the handler goes on reading arguments with gettok from the same shared token
// position, so the order of reads is the grammar. Handlers return 0 or an error code, and normally
// store their text through put. Options are read in a fixed sequence: optionsonly parses the rest
// of the line, findopt and its relatives fetch values, chkopt closes. The regular expression
// functions also share state that outlives a call, because regexsubexp reads what an earlier
// regexmatch left behind.
const char blankset[] = " ";  // the blank-only break set

// The result: cut to macrolen - 1 characters (and to fit dst).
int put(std::span<char> dst, std::string_view text) {
    copyz(dst, text.substr(0, static_cast<size_t>(macrolen - 1)));
    return 0;
}

// A token with its opening double quote dropped.
std::string unquoted(const char* t) { return t[0] == '"' ? t + 1 : t; }

// Anything after the arguments: rc 101 with "%s not allowed".
int nomore101() {
    // This reads a token, so it belongs after the last argument has been taken; an empty token
    // means the end of the text.
    const char* t = gettok(prsestd);
    return *t ? notalow(t) : 0;
}
int nomore198() { return *gettok(prsestd) ? error(RC_SYNTAX) : 0; }

// Reads the rest of the line with the standard parser, options only.
int optionsonly() {
    // parse() takes its permissions from these globals, so they are set again right before each
    // call instead of relying on what an earlier command left. Callers must have consumed all
    // positional arguments by now, and fetch the options afterwards with findopt and chkopt.
    vable = ABLE_NOTALLOWED;
    ifable = ABLE_NOTALLOWED;
    oable = ABLE_NOTALLOWED;
    opable = ABLE_OPTIONAL;
    return parse();
}

}  // namespace

// Reads "local name" or "global name" (the first word may be shortened to one letter) and leaves
// the stored macro name in dst. Locals are kept under a leading underscore, so "local x" gives
// "_x" while "global x" gives "x".
int getmacroname(std::span<char> dst) {
    std::string w = gettok(prsestd);
    bool local = cmdcmp(w.c_str(), "local", 1);
    if (!local && !cmdcmp(w.c_str(), "global", 1)) return error(RC_SYNTAX);
    std::string name = gettok(prsestd);
    if (name.empty()) return error(RC_SYNTAX);
    if (local) name = "_" + name;
    // The check comes after the prefix is added, so the underscore counts towards whatever length
    // chkname permits.
    if (int rc = chkname(name.c_str(), 1)) return rc;
    copyz(dst, name);
    return 0;
}

namespace {

// ---- variable properties ------------------------------------------------------------------------

int varproperty(std::span<char> dst, int which) {
    // which is 0 for the storage type, 1 for the format, 2 for the attached value label and 3 for
    // the variable label. The last two are written as two words, so "label" has to be read before
    // the variable name.
    const char* breakset = prsevar;
    if (which >= 2) {
        std::string t = gettok(prsevar);
        if (!cmdcmp(t.c_str(), "label", 1)) return notalow(t.c_str());
        breakset = prsestd;
    }
    std::string name = gettok(breakset);
    // genfindvar yields a variable number counted from 1, or a negated return code. Hence the sign
    // flip on failure here and the v - 1 when indexing the lists below.
    int v = genfindvar(name.c_str());
    if (v < 0) return -v;
    if (int rc = nomore101()) return rc;
    switch (which) {
    case 0: return put(dst, exvtype(typlist[v - 1]));
    case 1: return put(dst, fmtlist[v - 1]);
    case 2: return put(dst, lbllist[v - 1]);
    default: return put(dst, getvarlab(var_name(v)));
    }
}

int environmentfcn(std::span<char> dst) {
    std::string name = gettok(prsevar);
    if (name.empty()) return error(RC_SYNTAX);
    if (int rc = nomore101()) return rc;
    // An unset environment variable gives an empty result, not an error.
    const char* v = std::getenv(name.c_str());
    std::string text = v ? v : "";
    if (static_cast<int>(text.size()) >= macrolen) text.resize(static_cast<size_t>(macrolen - 2));
    return put(dst, text);
}

int sortedby(std::span<char> dst) {
    std::string out;
    // srtlist holds variable numbers counted from 1 and ends with a zero.
    for (int i = 0; srtlist[i]; i++) {
        const char* n = var_name(srtlist[i]);
        // Stopping before a name that would not fit keeps the list made of whole names; leaving it
        // to put could cut the last one in the middle and yield the name of another variable.
        if (static_cast<int>(out.size() + std::strlen(n) + 1) >= macrolen) break;
        if (!out.empty()) out += ' ';
        out += n;
    }
    return put(dst, out);
}

// ---- words, labels and strings ------------------------------------------------------------------

int wordfcn(std::span<char> dst) {
    std::string t = gettok(prsestd);
    std::unique_ptr<char[]> hold(new char[static_cast<size_t>(macrolen)]);
    // Words can be as long as a macro, so they are read into a heap buffer of macrolen bytes.
    const std::span<char> buf{hold.get(), static_cast<size_t>(macrolen)};
    if (t == "count") {
        int n = 0;
        while (gettoklong(buf, blankset, 0)[0]) n++;
        return put(dst, std::to_string(n));
    }
    int k;
    // Word numbers start at 1; zero, negative numbers and a missing "of" are syntax errors.
    if (cnvstoi(t.c_str(), &k) || k < 1 || std::strcmp(gettok(prsestd), "of") != 0) return error(RC_SYNTAX);
    for (int i = 1;; i++) {
        // Asking for a word past the end succeeds with an empty result: dst was already cleared by
        // macexfcn, so nothing has to be written.
        if (!gettoklong(buf, blankset, 0)[0]) return 0;
        if (i == k) return put(dst, unquoted(buf.data()));
    }
}

// Looks up the text for a value, either in a named value label or, with "(varname)", in the one
// attached to that variable. The value is kept as typed in addition to being converted, because
// the typed form is the fallback result.
int labelfcn(std::span<char> dst) {
    std::string set;
    std::string t = gettok(prsestd);
    if (t == "(") {
        int v = genfindvar(gettok(prsevar));
        if (v < 0) return -v;
        if (std::strcmp(gettok(prsestd), ")") != 0) return error(RC_SYNTAX);
        set = lbllist[v - 1];
    } else {
        if (int rc = chkname(t.c_str(), 1)) return rc;
        set = t;
    }
    std::string value = gettok(prsenum);
    if (value.empty()) return error(RC_SYNTAX);
    // A variable without a value label gives an empty set name, and lbl stays null; the lookup
    // below is then skipped and the fallback applies.
    void* lbl = set.empty() ? nullptr : vlfind(set.c_str());
    if (value == "maxlength") {
        if (int rc = nomore101()) return rc;
        return put(dst, std::to_string(vlmaxlen(lbl)));
    }
    int limit = macrolen - 1;
    std::string second = gettok(prsenum);
    if (!second.empty() && second != ",") {
        // The optional second number caps the label's length in bytes, from 0 to macrolen - 1.
        // With "label yesno 1 2", a label "Yes" comes back as "Ye".
        if (cnvstoi(second.c_str(), &limit) || limit < 0 || limit >= macrolen) return error(RC_SYNTAX);
    } else {
        // The token read was the comma or the end of the text, not a length. It is handed back so
        // that optionsonly sees the comma which starts the options.
        ungettok();
    }
    if (int rc = optionsonly()) return rc;
    int strict = findopt("strict", 1, 0);
    if (int rc = chkopt()) return rc;
    double z;
    if (cnvstoz(value.c_str(), &z, 1)) return error(RC_SYNTAX);
    // A value equal to misval is never looked up; it takes the same path as a value that has no
    // label.
    if (z != misval && lbl) {
        if (const char* label = vlfindzval(lbl, z)) {
            // strnlen bounds the copy at the limit, and cutting happens before trimming. The
            // trimming routine gets a writable buffer of its own so that the stored label is not
            // altered.
            std::string text(label, strnlen(label, static_cast<size_t>(limit)));
            std::unique_ptr<char[]> b(new char[text.size() + 1]);
            std::memcpy(b.get(), text.c_str(), text.size() + 1);
            put(dst, trimblnk(b.get()));
            return stopflag;
        }
    }
    // Without a label the value comes back exactly as typed, so "label yesno 7" gives "7"; under
    // strict it gives an empty result, which lets callers tell the two cases apart.
    put(dst, strict ? "" : value);
    return stopflag;
}

// Replaces text inside a copy of the macro's contents; the source macro itself is not changed. The
// count macro is the one thing stored besides the result.
int subinstrfcn(std::span<char> dst) {
    char name[40];
    if (int rc = getmacroname(name)) return rc;
    std::unique_ptr<char[]> hold(new char[static_cast<size_t>(macrolen)]);
    const std::span<char> buf{hold.get(), static_cast<size_t>(macrolen)};
    std::string from, to;
    for (std::string* s : {&from, &to}) {
        gettoklong(buf, prsestd, 0);
        // The opening quote stays on the token, which is how an empty string in quotes differs
        // from a missing argument. An empty replacement is therefore accepted, while an empty
        // search string is refused further down.
        if (buf[0] != '"') return error(RC_SYNTAX);
        *s = buf.data() + 1;
    }
    if (int rc = optionsonly()) return rc;
    char countarg[80];
    findargn("count", 1, countarg, 67, 2);
    bool all = findopt("all", 3, 0);
    bool word = findopt("word", 1, 0);
    if (int rc = chkopt()) return rc;
    if (from.empty()) return error(RC_SYNTAX);
    char countname[40] = {0};
    if (countarg[0]) {
        // settok points the shared tokenizer at the option's contents, giving up its place in the
        // original line. This is possible just because the arguments and options have all been
        // read and checked by now.
        settok(countarg);
        if (int rc = getmacroname(countname)) return rc;
    }
    // An undefined macro is treated as empty text, so the result is empty and the count is 0.
    const char* v = macptr(name);
    std::string text = v ? v : "";
    int count = 0;
    for (size_t i = 0; i + from.size() <= text.size();) {
        bool hit = text.compare(i, from.size(), from) == 0;
        if (hit && word) {
            size_t e = i + from.size();
            // With the word option a hit must be bordered by blanks or by the ends of the text.
            // Searching "cat catalog" for "cat" accepts position 0, but rejects position 4 because
            // the next character is "a".
            hit = (i == 0 || text[i - 1] == ' ') && (e == text.size() || text[e] == ' ');
        }
        if (!hit) {
            i++;
            continue;
        }
        // The new length is tested before replacing, so a result that would reach macrolen is an
        // error and is not silently shortened.
        if (static_cast<int>(text.size() - from.size() + to.size()) >= macrolen) return error(RC_SYSLIMIT);
        text.replace(i, from.size(), to);
        count++;
        if (!all) break;
        // The scan resumes after the inserted text. Replacing "a" by "aa" would otherwise keep
        // finding its own output until the size limit stopped it.
        i += to.size();
    }
    put(dst, text);
    // Stored even when nothing matched, so the count macro then holds 0 and not a leftover value.
    if (countname[0]) return macresave(countname, std::to_string(count).c_str());
    return 0;
}

// Returns the k-th piece of a quoted text split into pieces of length len; stringpiece does the
// splitting.
int piecefcn(std::span<char> dst) {
    int k, len;
    if (cnvstoi(gettok(prsestd), &k) || k < 1 || k > macrolen) return error(RC_SYNTAX);
    if (cnvstoi(gettok(prsestd), &len) || len < 2 || len > macrolen) return error(RC_SYNTAX);
    if (std::strcmp(gettok(prsestd), "of") != 0) return error(RC_SYNTAX);
    // The quoted text is taken straight from the line instead of through gettok, because it may be
    // in plain or compound double quotes and its exact end is needed. parse_quoted_string marks
    // the contents as s up to e, and rest is where the options begin.
    const char* p = peektok_chr();
    const char *s, *e, *rest;
    if ((*p != '"' && !(p[0] == '`' && p[1] == '"')) || parse_quoted_string(p, &s, &e, &rest)) return error(RC_SYNTAX);
    std::string text(s, e);
    settok(rest);
    if (int rc = optionsonly()) return rc;
    // Breaking is on by default and is turned off with nobreak.
    int brk = findopt("break", 1, 1);
    if (int rc = chkopt()) return rc;
    return put(dst, stringpiece(k, len, text, brk));
}

// ---- regular expressions ------------------------------------------------------------------------

std::unique_ptr<regexpdf> re_prog;  // the compiled pattern
std::string re_last;                // the pattern it was compiled from
bool re_have_last = false;          // re_last is set
// An owned copy, since the match pointers inside re_prog point into this string. It must stay
// alive and unchanged for as long as regexsubexp may be called.
std::unique_ptr<std::string> s_last;  // the string the last regexmatch tested

// With both pointers gone, regexsubexp reports that a match is needed first, and the next pattern
// is compiled afresh.
void forgetregex() {
    re_prog.reset();
    s_last.reset();
}
const resetter reset_here({re_last, re_have_last}, forgetregex);

// Compiles pattern unless it is the kept one; false (re_last dropped) when it does not compile.
bool regcompile(const std::string& pattern) {
    // Reuse needs the compiled program, the flag and an equal pattern together: after forgetregex
    // or a failed compilation, the text in re_last alone proves nothing. The caller records
    // re_last once compilation has succeeded.
    if (re_prog && re_have_last && re_last == pattern) return true;
    re_prog = stregcomp(pattern.c_str());
    if (!re_prog) {
        re_have_last = false;
        return false;
    }
    return true;
}

// mode 0 tests a match, 1 replaces and 2 fetches a subexpression of the last test. Modes 0 and 1
// share the compiled pattern, so repeating one pattern in a loop compiles it once.
int regexfcn(std::span<char> dst, int mode) {
    std::unique_ptr<char[]> hold(new char[static_cast<size_t>(macrolen)]);
    const std::span<char> buf{hold.get(), static_cast<size_t>(macrolen)};
    if (mode == 2) {
        // A replacement also compiles a pattern but drops s_last, so subexpressions are available
        // only while the most recent of the two was a regexmatch.
        if (!re_prog || !s_last) {
            errret("a regular expression match function must be executed prior to retrieving a subexpression\n", 0);
            return required("regex");
        }
        int n;
        if (cnvstoi(gettok(prsenum), &n)) return error(RC_SYNTAX);
        // Number 0 is the whole match and 1 to 9 are the groups. A group without recorded bounds
        // is refused in the same way as a number outside that range.
        if (n < 0 || n > 9 || !re_prog->match_start[n] || !re_prog->match_end[n]) {
            errret("subexpression out of range\n", 0);
            return errornumlist(125, 1);
        }
        // The subexpression is copied out of s_last through the stored pointers; no new matching
        // takes place.
        return put(dst, std::string(re_prog->match_start[n], re_prog->match_end[n]));
    }
    std::string args[3];
    const int nargs = mode == 0 ? 2 : 3;
    // The order is subject, pattern and, for a replacement, the new text. Each token still carries
    // its opening quote, so an empty quoted string passes the emptiness test and only a missing
    // argument fails it.
    for (int i = 0; i < nargs; i++) {
        gettoklong(buf, prsestd, 0);
        if (!buf[0]) return error(RC_SYNTAX);
        args[i] = buf.data() + 1;
    }
    // The default replaces the first match only. A negative count never reaches zero in the loop
    // below and so replaces every match.
    int count = 1;
    if (mode == 0) {
        if (*gettok(prsestd)) return error(RC_SYNTAX);
    } else {
        std::string c = gettok(prsenum);
        if (!c.empty() && cnvstoi(c.c_str(), &count)) return error(RC_SYNTAX);
    }
    if (!regcompile(args[1])) return error(RC_NOMEM);
    re_last = args[1];
    re_have_last = true;
    if (mode == 0) {
        // The string is copied to its lasting place before matching, because the match pointers
        // must refer to s_last and not to the local args.
        s_last = std::make_unique<std::string>(args[0]);
        return put(dst, stregexec(re_prog.get(), s_last->c_str()) ? "1" : "0");
    }
    // The loop below overwrites the match pointers with ones into args[0], which ends with this
    // call. Dropping s_last stops regexsubexp from following them later.
    s_last.reset();
    const std::string& s = args[0];
    if (count == 0) {
        {
            // The guard raises the output level for this one message and restores it at the end of
            // the block.
            keep outlev(c_outlev, LEV_TEXT);
            spout21("Setting count to zero prevents all substitutions.  Original string will be returned.\n");
        }
        put(dst, s);
        return stopflag;
    }
    // The rest after the last match is always kept, so that a pattern that matches nowhere
    // (or only the empty string at the start) leaves the string as it was.
    std::string out;
    const char* pos = s.c_str();
    const size_t limit = static_cast<size_t>(macrolen - 3);
    // Each round copies the text before the match, adds the replacement and continues after the
    // match. Replacing "a" by "b" in "banana" with count 1 builds "bb" and then appends "nana",
    // giving "bbnana"; with count -1 the result is "bbnbnb".
    while (count != 0 && stregexec(re_prog.get(), pos)) {
        const char* b = re_prog->match_start[0];
        const char* e = re_prog->match_end[0];
        out.append(pos, b);
        out += args[2];
        // Too long a result is an error with nothing stored, and is tested in each round so that
        // out cannot grow without bound.
        if (out.size() > limit) return RC_MACROTOOLONG;
        if (count > 0) count--;
        bool moved = e != pos;
        pos = e;
        // An empty match at the current position would be found again forever, so the loop ends
        // there as well as at the end of the string.
        if (!*pos || (!moved && b == e)) break;
    }
    out += pos;
    if (out.size() > limit) return RC_MACROTOOLONG;
    return put(dst, out);
}

// ---- directories and files ---------------------------------------------------------------------------

int sysdirfcn(std::span<char> dst) {
    std::string t = unquoted(gettok(prsefls));
    if (int rc = nomore198()) return rc;
    return put(dst, mapdirname(t));
}

// Lists the entries of a directory that match a pattern, each one quoted, so that names with
// blanks remain single words when the result is used as a list.
int dirfcn(std::span<char> dst) {
    std::string dir = unquoted(gettok(prsestd));
    if (dir.empty() || dir.size() > 498) return error(RC_SYNTAX);
    std::string kindw = gettok(prsestd);
    int kind;
    if (cmdcmp(kindw.c_str(), "files", 4))
        kind = 1;
    else if (cmdcmp(kindw.c_str(), "dirs", 3))
        kind = 2;
    else if (kindw == "other")
        kind = 3;
    else
        return error(RC_SYNTAX);
    std::string pattern = unquoted(gettok(prsestd));
    if (pattern.empty() || pattern.size() > 498) return error(RC_SYNTAX);
    if (int rc = optionsonly()) return rc;
    // fail is the default and makes an overlong list an error; with nofail the names that fit are
    // returned.
    int fail = findopt("fail", 4, 1);
    findopt("respectcase", 7, 0);
    if (int rc = chkopt()) return rc;
    kvdirdf it;
    if (kv_dir_open(&it, dir.c_str(), 0)) return errret(("directory " + dir + " not found\n").c_str(), RC_FILENOTFOUND);
    std::string out, entry;
    int rc = 0;
    while (!kv_dir_next(&it, kind, &entry)) {
        if (!matchfcn(entry.c_str(), static_cast<int>(entry.size()), pattern.c_str(), static_cast<int>(pattern.size())))
            continue;
        // A name that itself contains a double quote is wrapped in compound quotes, as plain ones
        // would end too early.
        std::string q = entry.find('"') != std::string::npos ? "`\"" + entry + "\"'" : "\"" + entry + "\"";
        if (static_cast<int>(out.size() + (out.empty() ? 0 : 1) + q.size()) > macrolen - 1) {
            // The code is only noted here, so that the directory is closed below on this path too.
            if (fail) rc = errret("too many filenames\n", RC_TOOMANYVALUES);
            break;
        }
        if (!out.empty()) out += ' ';
        out += q;
    }
    kv_dir_close(&it);
    if (rc) return rc;
    return put(dst, out);
}

int adosubdirfcn(std::span<char> dst) {
    std::string file = unquoted(gettok(prsefls));
    if (file.empty() || file.size() > 498) return error(RC_SYNTAX);
    if (int rc = nomore198()) return rc;
    return put(dst, pathgetadosubdir(file.c_str()));
}

int lengthfcn(std::span<char> dst) {
    std::string t = unquoted(gettok(prsestd));
    if (int rc = nomore198()) return rc;
    if (t.empty()) return put(dst, "0");
    std::string v;
    {
        // Zero selects the period as decimal point, whatever the user's setting; the guard puts
        // the setting back when the block ends.
        keep dpc(dorir_dpc, u8{0});
        // The %18.0g format pads to 18 columns, so the leading blanks are skipped. The text is
        // copied into v before the temporary string it points into is destroyed.
        v = skipblnk(sreforms("%18.0g", pfont_len(t.c_str()) * 1.05 / 100).c_str());
    }
    return put(dst, v);
}

int pwdfcn(std::span<char> dst) {
    // pfilewcd turns a file name into a full path, so the one-letter name "j" is passed in and the
    // separator and that letter are cut off again: "/tmp/j" gives "/tmp".
    std::string full = pfilewcd("j");
    return put(dst, full.size() >= 2 ? full.substr(0, full.size() - 2) : "");
}

// ---- programs and time series ----------------------------------------------------------------------

std::string propfcn2(const char* command) {
    struct propdf {
        const char* cmd;
        const char* props;
    };
    static const propdf props[] = {{"_regress", "svy"},      {"_logit", "or svy"},  {"_probit", "svy"},
                                   {"_mlogit", "rrr svy"},   {"_ologit", "or svy"}, {"_oprobit", "svy"}};
    for (const propdf& p : props)
        if (std::strcmp(command, p.cmd) == 0) return p.props;
    // A built-in command without an entry in the table has no properties, which is not an error.
    return "";
}

// Built-in commands are looked up first, then programs in memory, and finally the program is
// autoloaded. Asking for properties can therefore load a program as a side effect.
int propertiesfcn(std::span<char> dst) {
    std::string name = gettok(prsestd);
    if (name.empty() || chkname(name.c_str(), 0) || *gettok(prsestd)) return error(RC_SYNTAX);
    if (const char* full = findbuiltin(name.c_str())) return put(dst, propfcn2(full));
    void* p = pgmfind(name.c_str(), sys_pgmclass, 1);
    if (!p) {
        char saved[33];
        // autoload takes the name to load from the global cmd, which still holds the running
        // command. It is swapped for the call and restored before rc is tested, so a failed load
        // leaves it intact too.
        std::memcpy(saved, cmd, sizeof saved);
        std::snprintf(cmd, sizeof cmd, "%s", name.c_str());
        int rc = autoload("ado", 0);
        std::memcpy(cmd, saved, sizeof saved);
        if (rc) return rc;
        // A successful load does not prove that a program of this name was defined, so it is
        // looked up again.
        p = pgmfind(name.c_str(), sys_pgmclass, 1);
        if (!p) return error2(NAME_NOTFOUND, name.c_str());
    }
    return put(dst, static_cast<pgmdf*>(p)->properties);
}

int tsnormfcn(std::span<char> dst) {
    std::string arg = gettok(prsestd);
    if (arg.empty()) return 0;
    if (int rc = optionsonly()) return rc;
    int varname = findopt("varname", 1, 0);
    if (int rc = chkopt()) return rc;
    // Without varname the argument is normalized as a bare operator; with it, operator and
    // variable name are split and joined again. A prefix "L2" and name "gnp" give "L2.gnp", and
    // with an empty prefix the name stands without a period.
    if (!varname) {
        rcpdf r;
        if (int rc = rcpnormalize(&r, arg.c_str())) return rc;
        return put(dst, rcpstr(&r, 0));
    }
    char prefix[512], name[64];
    if (int rc = rcpparsevar(prefix, name, arg.c_str())) return rc;
    return put(dst, prefix[0] ? std::string(prefix) + "." + name : std::string(name));
}

int retvalfcn(char letter, std::span<char> dst) {
    if (std::strcmp(gettok(prsestd), "(") != 0) return error(RC_SYNTAX);
    std::string k = gettok(prsestd);
    int kind = k == "scalars" ? 1 : k == "macros" ? 2 : k == "matrices" ? 3 : k == "functions" ? 4 : 0;
    if (!kind || std::strcmp(gettok(prsestd), ")") != 0 || *gettok(prsestd)) return error(RC_SYNTAX);
    // The letter becomes the result class that retvals_dir expects: 3 for r, 5 for e and 6 for s.
    // macexfcn passes no other letter, so the last case needs no test.
    return retvals_dir(letter == 'r' ? 3 : letter == 'e' ? 5 : 6, kind, dst);
}

// ---- macros and named objects --------------------------------------------------------------------

int maccopy(std::span<char> dst, bool length) {
    char name[40];
    if (int rc = getmacroname(name)) return rc;
    if (int rc = nomore198()) return rc;
    const char* v = macptr(name);
    // An undefined macro counts as empty: copy gives nothing and length gives 0. The length is in
    // bytes.
    std::string text = v ? v : "";
    return put(dst, length ? std::to_string(text.size()) : text);
}

// Finds a variable name not yet in use, starting from the given one; it only proposes the name and
// creates no variable.
int permnamefcn(std::span<char> dst) {
    std::string name = gettok(prsestd);
    if (name.empty()) return error(RC_SYNTAX);
    name.resize(std::min<size_t>(name.size(), 32));
    if (int rc = optionsonly()) return rc;
    int length = findopta("length", 1, 32);
    if (int rc = chkopt()) return rc;
    if (int rc = chkrange("length", length, 8, 32)) return rc;
    std::string stem = name.substr(0, std::min<size_t>(name.size(), static_cast<size_t>(length)));
    if (int rc = chkname(stem.c_str(), 1)) return rc;
    if (!sysfindvar(stem.c_str())) return put(dst, stem);
    for (int k = 1; k <= 99999; k++) {
        std::string digits = std::to_string(k);
        // The stem gives up characters as the number grows, so no candidate exceeds length. For
        // "weightvar" with length(8) the tries are "weightva", "weightv1" to "weightv9", then
        // "weight10". As length is at least 8 and the number has at most five digits, three
        // characters of the stem always survive.
        if (stem.size() + digits.size() > static_cast<size_t>(length)) stem.resize(static_cast<size_t>(length) - digits.size());
        std::string cand = stem + digits;
        if (!sysfindvar(cand.c_str())) return put(dst, cand);
    }
    return RC_DEFINED;
}

int constraintfcn(std::span<char> dst) {
    std::string t = gettok(prsestd);
    if (t == "dir") {
        if (int rc = nomore198()) return rc;
        std::string out;
        char name[40];
        for (void* p = dmnext(nullptr, name, DM_CONSTRAINT, nullptr); p; p = dmnext(p, name, DM_CONSTRAINT, nullptr)) {
            // The list ends at the last whole name that fits, without an error.
            if (static_cast<int>(out.size() + std::strlen(name) + 1) > macrolen - 1) break;
            if (!out.empty()) out += ' ';
            out += name;
            if (pollbreak()) return 1;
        }
        put(dst, out);
        return stopflag;
    }
    int n;
    if (cnvstoi(t.c_str(), &n) || n < 0) return error(RC_SYNTAX);
    if (int rc = nomore198()) return rc;
    // The number is written out again for the lookup, so the key does not depend on how the user
    // typed it. A constraint that does not exist gives an empty result.
    const char* text = static_cast<const char*>(dmfind(std::to_string(n).c_str(), DM_CONSTRAINT, nullptr));
    return put(dst, text ? text : "");
}

int allfcn(std::span<char> dst) {
    std::string w = gettok(prsestd);
    dmkind kind;
    int scalarkind = 0;  // 1 numeric, 2 string
    if (w == "globals") {
        kind = DM_GLOBAL;
    } else if (w == "scalars") {
        kind = DM_SCALAR;
    } else if (w == "matrices") {
        kind = DM_MATRIX;
    } else if ((w == "numeric" || w == "string") && vernum >= 820) {
        if (std::strcmp(gettok(prsestd), "scalars") != 0) return error(RC_SYNTAX);
        kind = DM_SCALAR;
        scalarkind = w == "numeric" ? 1 : 2;
    } else {
        return error(RC_SYNTAX);
    }
    std::string pattern;
    std::string t = gettok(prsestd);
    if (!t.empty()) {
        // The pattern has to be quoted. The opening quote is still part of t, hence the - 1 when
        // testing the limit of 245 characters.
        if (t[0] != '"' || t.size() - 1 > 245) return error(RC_SYNTAX);
        pattern = t.substr(1);
        if (*gettok(prsestd)) return error(RC_SYNTAX);
    }
    std::string out;
    char name[40];
    for (void* p = dmnext(nullptr, name, kind, nullptr); p; p = dmnext(p, name, kind, nullptr)) {
        if (!pattern.empty() &&
            !matchfcn(name, static_cast<int>(std::strlen(name)), pattern.c_str(), static_cast<int>(pattern.size())))
            continue;
        if (scalarkind) {
            // A scalar whose header length is zero is numeric; a nonzero length marks a string.
            bool numeric = dmheader(p)->length == 0;
            if ((scalarkind == 1) != numeric) continue;
        }
        // A list that gets too long is returned as far as it fits, in whole names and without an
        // error.
        if (static_cast<int>(out.size() + std::strlen(name) + 1) > macrolen - 1) {
            put(dst, out);
            return stopflag;
        }
        if (!out.empty()) out += ' ';
        out += name;
    }
    return put(dst, out);
}

int datalabelfcn(std::span<char> dst) {
    if (!cmdcmp(gettok(prsestd), "label", 1) || *gettok(prsestd)) return error(RC_SYNTAX);
    put(dst, datalbl);
    return stopflag;
}

}  // namespace

// : gdi and : _gedi: the rest of the text, trimmed, is the item of the current graph or of the
// graph editor; numbers are written with the period.
static int graphitem(std::span<char> dst, void (*get)(const char* item, std::span<char> dst)) {
    std::string item = wheretok() ? wheretok() : "";
    // The item is everything up to the end of the text, so the tokenizer is emptied to mark it as
    // consumed.
    settok("");
    size_t a = item.find_first_not_of(' '), b = item.find_last_not_of(' ');
    item = a == std::string::npos ? "" : item.substr(a, b - a + 1);
    keep<u8> dpc(dorir_dpc, u8{0});
    get(item.c_str(), dst);
    return 0;
}

int macexfcn(std::span<char> dst) {
    // Clearing first lets a handler return early, with or without an error, and still leave a
    // defined, empty result.
    copyz(dst, "");
    std::string word = gettok(prsestd);
    const char* w = word.c_str();
    auto is = [w](const char* full, int min) { return cmdcmp(w, full, min) != 0; };
    // The check for trailing text runs before make, so a malformed tempvar or tempfile call uses
    // up no temporary name.
    auto nothingafter = [&](auto make) -> int {
        if (*gettok(prsestd)) return error(RC_SYNTAX);
        return make();
    };
    // The first match wins, so the order and the minimum lengths belong together. "regex" alone
    // means regexmatch, while regexreplace needs at least "regexr". A shorter minimum for
    // environment would take the single letter "e" away from e(...), which is tested near the end.
    if (is("type", 1)) return varproperty(dst, 0);
    if (is("format", 1)) return varproperty(dst, 1);
    if (is("value", 3)) return varproperty(dst, 2);
    if (is("variable", 3)) return varproperty(dst, 3);
    if (is("environment", 3)) return environmentfcn(dst);
    if (is("tempvar", 5)) return nothingafter([dst] {
            mktmpvn(dst);
            return 0;
        });
    if (is("tempfile", 5)) return nothingafter([dst] {
            char buf[TMPFN_LEN];
            mktmpfn(buf);
            return put(dst, buf);
        });
    // The second argument selects rows (0) or columns (1); the third selects equations (0), names
    // (1) or full names (2).
    if (is("rownames", 4)) return matrownames(dst, 0, 1);
    if (is("colnames", 4)) return matrownames(dst, 1, 1);
    if (is("roweq", 4)) return matrownames(dst, 0, 0);
    if (is("coleq", 4)) return matrownames(dst, 1, 0);
    if (is("rowfullnames", 4)) return matrownames(dst, 0, 2);
    if (is("colfullnames", 4)) return matrownames(dst, 1, 2);
    if (is("sortedby", 4)) return nothingafter([dst] { return sortedby(dst); });
    if (is("display", 2)) return displayto(dst);
    if (is("word", 4)) return wordfcn(dst);
    if (is("char", 4)) return charfcn(dst);
    if (is("label", 3)) return labelfcn(dst);
    if (is("regexmatch", 5)) return regexfcn(dst, 0);
    if (is("regexreplace", 6)) return regexfcn(dst, 1);
    if (is("regexsubexp", 6)) return regexfcn(dst, 2);
    if (is("list", 4)) return maclistfcn(dst);
    if (is("set", 3)) return macsetfcn(dst);
    if (is("log", 3)) return maclogfcn(dst);
    if (is("subinstr", 8)) return subinstrfcn(dst);
    if (is("sysdir", 6)) return sysdirfcn(dst);
    if (word == "piece") return piecefcn(dst);
    if (word == "data") return datalabelfcn(dst);
    if (word == "dir") return dirfcn(dst);
    if (word == "adosubdir") return adosubdirfcn(dst);
    if (word == "_length") return lengthfcn(dst);
    if (word == "properties") return propertiesfcn(dst);
    if (word == "pwd") return pwdfcn(dst);
    if (word == "dirsep") return put(dst, "/");
    if (word == "tsnorm") return tsnormfcn(dst);
    if (word == "e" || word == "r" || word == "s") return retvalfcn(word[0], dst);
    if (word == "serset") return macserfcn(dst);
    if (word == "gdi") return graphitem(dst, gdi_get_string);
    if (word == "_gedi") return graphitem(dst, macrohooks.gedistring);
    if (word == "length") return maccopy(dst, true);
    if (word == "permname") return permnamefcn(dst);
    if (word == "constraint") return constraintfcn(dst);
    if (word == "all") return allfcn(dst);
    if (word == "copy") return maccopy(dst, false);
    return notalow(w);
}

int matrownames(std::span<char> dst, int columns, int mode) { return matrownames_u(dst, columns, mode); }

// Parses "owner[name]", where the owner is a variable or _dta for the dataset. allow_none accepts
// missing text and allow_empty accepts "owner[]"; in these cases the function returns 0 with the
// unused outputs empty, so callers must look at them.
int getcharspec(std::span<char> owner, std::span<char> name, int allow_none, int allow_empty) {
    copyz(owner, "");
    copyz(name, "");
    std::string t = gettok(prsevar);
    if (t.empty()) return allow_none ? 0 : error(RC_SYNTAX);
    if (t == "_dta") {
        copyz(owner, "_dta");
    } else {
        int v = genfindvar(t.c_str());
        if (v < 0) return -v;
        // The name is taken from the variable found, not from what was typed, so the owner matches
        // the name under which the variable is stored.
        copyz(owner, var_name(v));
    }
    if (std::strcmp(gettok(prsestd), "[") != 0) return error(RC_SYNTAX);
    t = gettok(prsestd);
    if (t.empty()) return error(RC_SYNTAX);
    if (t == "]") return allow_empty ? 0 : error(RC_SYNTAX);
    if (int rc = chkname(t.c_str(), 1)) return rc;
    // At most 32 characters plus the terminator are stored, even if the caller's buffer is larger.
    copyz(name.first(std::min<size_t>(name.size(), 33)), t);
    return std::strcmp(gettok(prsestd), "]") == 0 ? 0 : error(RC_SYNTAX);
}

int charfcn(std::span<char> dst) {
    // Cleared here as well, because this function can be called without going through macexfcn.
    copyz(dst, "");
    char owner[40], name[40];
    if (int rc = getcharspec(owner, name, 0, 1)) return rc;
    // With a name the contents of that characteristic are loaded; "owner[]" leaves the name empty
    // and lists the names of the owner's characteristics instead.
    if (name[0]) {
        charload(owner, name, dst);
        return 0;
    }
    std::string out;
    for (void* p = dmfind0(owner, DM_CHAR); p; p = dmnamenext(p, DM_CHAR)) {
        // The entry pointer is read directly as the name, at most 32 bytes of it, so a name that
        // fills the field needs no terminator.
        std::string n(static_cast<const char*>(p), strnlen(static_cast<const char*>(p), 32));
        size_t len = out.size() + (out.empty() ? 0 : 1) + n.size();
        if (static_cast<int>(len) >= macrolen) break;
        if (!out.empty()) out += ' ';
        out += n;
    }
    copyz(dst, out);
    return 0;
}

// Macro expansion runs extended macro functions through its hooks.
void install_macfcn() {
    // Has to run before macro text that uses an extended function is expanded, since the expander
    // reaches macexfcn through this pointer.
    macrohooks.exfcn = macexfcn;
}

}  // namespace dorir
