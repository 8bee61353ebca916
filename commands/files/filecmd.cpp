// The file command: programs open files of their own layout under handle names, write text
// (strings, expressions in display formats, line ends, tabs, columns) or binary values
// (integers of 1, 2 or 4 bytes, floats, doubles, fixed-width strings in the handle's byte
// order), read lines or binary values, move in the file and close it. Handles are named
// objects of kind 36 whose payload is the record of fhandle.h.
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "engine/base/guards.h"
#include "engine/classes/clssvc.h"
#include "engine/data/binvalue.h"
#include "engine/data/dataset.h"
#include "engine/data/dm.h"
#include "engine/data/memory.h"
#include "engine/data/objnames.h"
#include "engine/data/vartype.h"
#include "engine/expr/expr.h"
#include "engine/data/fmtinfo.h"
#include "engine/data/numfmt.h"
#include "engine/files/fhandle.h"
#include "engine/files/fileio.h"
#include "engine/graphics/serblock.h"
#include "engine/kernel/dispatch.h"
#include "engine/kernel/dofile.h"
#include "engine/kernel/fhandles.h"
#include "engine/base/tmpnames.h"
#include "engine/base/errors.h"
#include "engine/base/limits.h"
#include "engine/kernel/handlers.h"
#include "engine/kernel/kernel.h"
#include "engine/data/results.h"
#include "engine/output/kdm.h"
#include "engine/output/spout.h"
#include "engine/data/checks.h"
#include "engine/parse/macro.h"
#include "engine/parse/options.h"
#include "engine/parse/parse.h"
#include "engine/parse/tempnames.h"
#include "engine/parse/tokenizer.h"

namespace dorir {

namespace {

// Adds the line end and passes the code through errret, so that a caller can report and leave in
// one return statement.
int errmsg(const std::string& text, int rc) { return errret((text + "\n").c_str(), rc); }

// Null means that no file handle has this name. The object's payload is the record itself, so the
// pointer leads straight to the handle's live state.
fhandledf* lookup(const std::string& name) { return static_cast<fhandledf*>(dmfind0(name.c_str(), DM_FILEHANDLE)); }

// The handle named by the next token.
int getexhandle(fhandledf** h, std::string* name) {
    *name = gettok(prsestd);
    *h = lookup(*name);
    if (*h) return 0;
    // The message is printed in two parts, the kind of thing first and then the name with the
    // rest, and the second call supplies the return code.
    errret("file handle ", RC_NOTFOUND);
    return gnrnotfound(name->c_str());
}

// Reads a name for a handle about to be opened. _all is refused because file close takes that word
// to mean every handle. Whether the name is already in use is left to the caller.
int getnewhandle(std::string* name) {
    *name = gettok(prsestd);
    if (name->empty() || *name == "_all" || chkname(name->c_str(), 0))
        return errmsg("\"" + *name + "\" invalid file-handle name", 198);
    return 0;
}

// Takes one token from the line, so it belongs after the last argument. Callers run it before they
// act, so that a line with extra text changes nothing.
int nomore() { return gettok(prsestd)[0] ? error(RC_SYNTAX) : 0; }

// Reads the handle and makes it ready for output. Mode 1 is read-only, 2 write-only and 3 both. A
// read-write handle has one buffer for both directions, so if the buffer holds input it must be
// switched before anything is put into it. A handle once marked failed is refused.
int writesetup(fhandledf** h, std::string* name) {
    if (int rc = getexhandle(h, name)) return rc;
    if ((*h)->mode == 1) return errmsg("may not write to read-only file handle " + *name, 198);
    if ((*h)->failed) return error(RC_IO);
    if ((*h)->mode == 3 && !(*h)->bufisoutput && switchmode(*h, 1)) return error(RC_IO);
    return 0;
}

// The counterpart of writesetup for input. The stored results are cleared first, so that a read
// that fails early does not leave the results of an earlier command behind.
int readsetup(fhandledf** h, std::string* name) {
    retval_clear();
    if (int rc = getexhandle(h, name)) return rc;
    if ((*h)->mode == 2) return errmsg("may not read from write-only file handle " + *name, 198);
    if ((*h)->failed) return error(RC_IO);
    if ((*h)->mode == 3 && (*h)->bufisoutput && switchmode(*h, 0)) return error(RC_IO);
    return 0;
}

// ---- open, close, query, seek, set, debug --------------------------------------------------------

int stfile_open() {
    std::string name;
    if (int rc = getnewhandle(&name)) return rc;
    if (lookup(name)) return errmsg("file handle " + name + " already exists", 110);
    cmdline line;
    if (int rc = parse({.vable = ABLE_NOTALLOWED, .oable = ABLE_NOTALLOWED, .ifable = ABLE_NOTALLOWED, .opable = ABLE_OPTIONAL, .uable = ABLE_REQUIRED}, &line)) return rc;
    const int rd = findopt("read", 1, 0);
    const int wt = findopt("write", 1, 0);
    if (!rd && !wt) {
        // chkopt still runs here, but its result is dropped: the command ends with the message
        // about read and write in either case.
        chkopt();
        return errmsg("option -read- and/or -write- required", 198);
    }
    int binary = 0;
    // binary is looked for only when text is absent, so giving both leaves binary unclaimed for
    // chkopt. Text is the default.
    if (!findopt("text", 1, 0)) binary = findopt("binary", 1, 0);
    int replace = 0, append = 0, all = 0;
    // replace and append apply to a write-only handle. With read write they are not looked for and
    // stay unclaimed for chkopt, as does append when replace is given too.
    if (wt && !rd) {
        replace = findopt("replace", 7, 0);
        if (!replace) append = findopt("append", 6, 0);
    }
    if (wt) all = findopt("all", 3, 0);
    if (int rc = chkopt()) return rc;
    dfltprfx(filesp);
    return openhandle(name, filesp, {.read = rd != 0, .write = wt != 0, .binary = binary != 0, .replace = replace != 0,
                                     .append = append != 0, .all = all != 0});
}

int stfile_close() {
    std::string name = gettok(prsestd);
    // The word is tested before any lookup; it cannot hide a real handle, since getnewhandle
    // refuses the name.
    if (name == "_all") {
        if (int rc = nomore()) return rc;
        closeallhandles();
        return 0;
    }
    fhandledf* h = lookup(name);
    if (!h) {
        errret("file handle ", RC_NOTFOUND);
        return gnrnotfound(name.c_str());
    }
    // The rest of the line is checked before closing, so a syntax error leaves the handle open.
    if (int rc = nomore()) return rc;
    return closehandle(h) ? error(RC_IO) : 0;
}

int stfile_query() {
    if (int rc = nomore()) return rc;
    retval_clear();
    int n = 0;
    char name[40];
    // Walks the named objects of the file-handle kind; dmnext starts from null, fills name and
    // returns null after the last one.
    for (void* p = dmnext(nullptr, name, DM_FILEHANDLE, nullptr); p; p = dmnext(p, name, DM_FILEHANDLE, nullptr)) {
        const fhandledf* h = static_cast<const fhandledf*>(p);
        char b[96];
        std::snprintf(b, sizeof b, "%-6s %-5s %s\n", h->type ? "binary" : "text",
                      h->mode == 1 ? "read" : h->mode == 2 ? "write" : "r/w", name);
        {
            // The inner block ends the changed output level with this one line, before the stop
            // flag is looked at.
            keep lev(c_outlev, u8{LEV_TEXT});
            spout21(b);
        }
        n++;
        // A break throws the results away and returns 1, so N is stored only after a complete
        // walk. With no handles open it is 0.
        if (stopflag) {
            retval_clear();
            return 1;
        }
    }
    retval_set_scalar("N", n);
    return 0;
}

int stfile_seek() {
    retval_clear();
    fhandledf* h;
    std::string name;
    if (int rc = getexhandle(&h, &name)) return rc;
    if (h->failed) return error(RC_IO);
    // This stands ahead of the subcommand, so on an append handle even seek query is refused.
    if (h->append) return errmsg("may not seek in write-append file", 651);
    std::string what = gettok(prsestd);
    double loc;
    if (what == "tof" || what == "eof") {
        if (int rc = nomore()) return rc;
        // The last argument of stfile_pos tells where the offset counts from: 0 the start, 1 the
        // current position, 2 the end.
        i64 r = stfile_pos(h, 0, what == "tof" ? 0 : 2);
        if (r < 0) {
            // A failed move to either end marks the handle as failed, and later reads, writes and
            // seeks then stop at once. A failed query only gives a missing value.
            h->failed = 1;
            return error(RC_IO);
        }
        loc = static_cast<double>(r);
    } else if (!what.empty() && cmdcmp(what.c_str(), "query", 1)) {
        if (int rc = nomore()) return rc;
        i64 r = stfile_pos(h, 0, 1);
        loc = r < 0 ? misval : static_cast<double>(r);
    } else {
        double target;
        if (cnvstoz(what.c_str(), &target, 0) || target < 0 || target > 0x1p63) return error(RC_SYNTAX);
        if (int rc = nomore()) return rc;
        // The buffer is dealt with before the size is taken, so that the comparison below does not
        // use a size from before the flush.
        if (bufclear(h)) return error(RC_IO);
        struct stat st;
        // A position equal to the size is allowed: in a file of 100 bytes, 100 is accepted and 101
        // is refused. If fstat fails the test is skipped and stfile_pos decides.
        if (target > 0 && ::fstat(h->fd, &st) == 0 && target > static_cast<double>(st.st_size)) return error(RC_SEEKPASTEND);
        i64 r = stfile_pos(h, static_cast<i64>(target), 0);
        if (r < 0) {
            char b[64];
            std::snprintf(b, sizeof b, "%12.0g", target);
            const char* t = b;
            while (*t == ' ') t++;
            return errmsg("file handle " + name + ":  cannot seek to " + t, 198);
        }
        loc = static_cast<double>(r);
    }
    retval_set_scalar("loc", loc);
    return 0;
}

int stfile_set() {
    fhandledf* h;
    std::string name;
    if (int rc = getexhandle(&h, &name)) return rc;
    if (std::strcmp(gettok(prsestd), "byteorder") != 0) return error(RC_SYNTAX);
    std::string v = gettok(prsestd);
    // 1 is hilo and 2 is lohi, each accepted as word or digit; 0 marks a word that is neither.
    int order = v == "hilo" || v == "1" ? 1 : v == "lohi" || v == "2" ? 2 : 0;
    if (!order) return error(RC_SYNTAX);
    if (int rc = nomore()) return rc;
    if (h->type == 0) return errmsg("may not set byte order for text file", 109);
    // The order takes effect with the next binary item. Bytes already written or read are not
    // touched.
    h->border = static_cast<u8>(order);
    return 0;
}

// Prints the raw state of the handle and changes none of it. An X stands for a mode or type
// outside the known values.
int stfile_debug() {
    fhandledf* h;
    std::string name;
    if (int rc = getexhandle(&h, &name)) return rc;
    if (int rc = nomore()) return rc;
    char b[200];
    std::snprintf(b, sizeof b, "fd=%d, mode=%s, type=%s, border=%d\n  pos=%d len=%d eof=%d bufisoutput=%d\n  txt_col=%d\n",
                  h->fd, h->mode == 2 ? "w" : h->mode == 3 ? "rw" : h->mode == 1 ? "r" : "X",
                  h->type == 0 ? "txt" : h->type == 1 ? "bin" : "X", h->border, h->pos, h->len, h->eof, h->bufisoutput,
                  h->txt_col);
    spout21(b);
    return 0;
}

// ---- write -------------------------------------------------------------------------------------

// The raw items of a file write line: the rest of the line is walked by hand so that strings,
// parenthesised expressions and directives with their arguments come out whole.
struct itemsdf {
    // The position in the command line. The tokenizer does not follow it, so whoever finishes with
    // the items has to hand it back through settok.
    const char* p;
    void skip() {
        while (*p == ' ') p++;
    }
    // Skips blanks before testing, so when this returns false p is at the first character of an
    // item.
    bool done() {
        skip();
        return !*p;
    }
    // The parenthesised text starting at p (quotes respected), or "" when not closed.
    std::string paren() {
        // Callers arrive with p at the opening parenthesis. For "(a+(b))" the depth runs 1, 2, 1,
        // 0, and the text returned includes both outer parentheses.
        int depth = 0;
        const char* s = p;
        while (*p) {
            // A quoted string is jumped over whole, so a parenthesis inside quotes does not count.
            const char* q = pquoted(p);
            if (q != p) {
                p = q;
                continue;
            }
            if (*p == '(') depth++;
            if (*p == ')' && --depth == 0) {
                p++;
                return std::string(s, p);
            }
            p++;
        }
        // When the text is not closed, p is left at the end of the line; a caller that still needs
        // the start must have saved it.
        return "";
    }
    // A word: up to a blank or "(".
    std::string word() {
        // Stopping at "(" splits "_skip(5)" into the word and its argument, with p left at the
        // parenthesis for isspec. In "_skip (5)" the blank ends the word, and the argument counts
        // as missing.
        const char* s = p;
        while (*p && *p != ' ' && *p != '(') p++;
        return std::string(s, p);
    }
};

// Tests whether word is the directive full (at least min characters); its argument "(" integer
// ")" right after it is read into value (1 when absent and optional). 0 not this directive, 1 a
// match, -1 a malformed or missing argument (the syntax message printed).
int isspec(itemsdf* it, const std::string& word, const char* full, int min, int required, int* value) {
    // Without a match neither p nor *value changes, so the callers can try the same word against
    // one directive after another.
    if (!cmdcmp(word.c_str(), full, min)) return 0;
    *value = 1;
    if (*it->p != '(') {
        if (!required) return 1;
        errsay(RC_SYNTAX);
        return -1;
    }
    std::string arg = it->paren();
    // Fewer than three characters means either "()" or the empty text that paren gives for an
    // unclosed argument.
    if (arg.size() < 3) {
        errsay(RC_SYNTAX);
        return -1;
    }
    arg = arg.substr(1, arg.size() - 2);
    int n;
    if (cnvstoi(arg.c_str(), &n) || n == INT32_MIN) {
        errsay(RC_SYNTAX);
        return -1;
    }
    *value = n;
    // Negative numbers get through here; a directive that cannot use them checks for itself.
    return 1;
}

// A quoted string literal at the items' position: its text; false when malformed.
bool literal(itemsdf* it, std::string* out) {
    const char *s, *e, *rest;
    // On failure p stays where it was, and out is not touched.
    if (parse_quoted_string(it->p, &s, &e, &rest)) return false;
    out->assign(s, e);
    it->p = rest;
    return true;
}

// Compiles the parenthesised expression at the items' position, up to its closing
// parenthesis, as the compiler reads any expression at the tokenizer (blanks and all), and
// moves past it. *text keeps the expression's text for as long as the program is used; an
// expression left open is compiled from its parenthesis to the line's end, for the compiler's
// own message.
int compileitem(itemsdf* it, exppgmdf* pgm, std::string* text) {
    // The start is saved because paren moves p to the line's end when the parenthesis is never
    // closed.
    const char* start = it->p;
    *text = it->paren();
    settok(text->empty() ? start : text->c_str());
    initialize_compexp_shared();
    int rc = compexp(pgm, EXP_ANY, 0, 0);
    // Text left over after the expression is a syntax error, and so is an unclosed parenthesis
    // even if the compiler accepted what it read. After this call the tokenizer stands in *text or
    // in the line, so callers go on from the items' own position.
    if (!rc && (text->empty() || *wheretok())) rc = error(RC_SYNTAX);
    return rc;
}

// Works through the items from left to right and gathers the output in out without writing it. Two
// settings carry over between items: dup applies to the next item that produces output, and fmt to
// the next expression. On an error the items gathered so far stay in out.
int stfile_write_txt(fhandledf* h, itemsdf* it, outlist* out) {
    std::unique_ptr<exppgmdf> pgm(new exppgmdf());
    long dup = 1;
    std::string fmt = "%10.0g";
    bool userfmt = false;
    out->col = h->bufisoutput ? h->txt_col : 0;  // the first byte after reading starts a column
    while (!it->done()) {
        int v;
        if (*it->p == '"' || (it->p[0] == '`' && it->p[1] == '"')) {
            std::string s;
            if (!literal(it, &s)) return error(RC_SYNTAX);
            out->put(std::move(s), dup);
            // Only dup is used up here. In %9.2f "x=" (y) the format passes over the string and
            // still applies to y.
            dup = 1;
            continue;
        }
        if (*it->p == '%') {
            // word also stops at "(", so a format may touch its expression, as in %9.2f(x).
            std::string f = it->word();
            if (chkfmt(f.c_str(), 10, nullptr)) return error(RC_BADFORMAT_SPEC);
            fmt = f;
            userfmt = true;
            continue;
        }
        if (*it->p == '(') {
            std::string exptext;
            if (int rc = compileitem(it, pgm.get(), &exptext)) return rc;
            std::string text;
            // A restype of 1 is a string result; anything else is evaluated as a number.
            if (pgm->restype == 1) {
                char s[EXP_STRLEN];
                text = sxeq(pgm.get(), nobs1, s);
                if (userfmt) {
                    fmtinfodf info{};
                    // A format that fails this check counts as width 0, which means no padding.
                    // Padding never cuts: a string longer than the width is written whole.
                    int w = chkfmt(fmt.c_str(), 13, &info) ? 0 : info.width;
                    int pad = w - static_cast<int>(text.size());
                    if (pad > 0) {
                        // With width 10 and the text abc, pad is 7: "-" puts all 7 blanks after
                        // the text, "~" puts 3 before and 4 after, and any other format puts all 7
                        // before.
                        if (fmt[1] == '-')
                            text += std::string(static_cast<size_t>(pad), ' ');
                        else if (fmt[1] == '~')
                            text = std::string(static_cast<size_t>(pad / 2), ' ') + text +
                                   std::string(static_cast<size_t>(pad - pad / 2), ' ');
                        else
                            text = std::string(static_cast<size_t>(pad), ' ') + text;
                    }
                }
            } else {
                char b[512];
                text = safereforms(b, fmt.c_str(), xeq(pgm.get(), nobs1));
                // Without a format of the user's own, the blanks that %10.0g adds are trimmed, so
                // 5 comes out as one character. A given format keeps its blanks, since they line
                // up columns.
                if (!userfmt) {
                    size_t a = text.find_first_not_of(' ');
                    size_t z = text.find_last_not_of(' ');
                    text = a == std::string::npos ? "" : text.substr(a, z - a + 1);
                }
            }
            out->put(std::move(text), dup);
            dup = 1;
            // A format serves one expression; the next starts again from the trimmed default.
            fmt = "%10.0g";
            userfmt = false;
            continue;
        }
        const std::string w = it->word();
        int r;
        if ((r = isspec(it, w, "_dup", 4, 1, &v))) {
            // isspec has already printed its message when r is negative, so only the code is
            // returned; a negative count is reported here.
            if (r < 0 || v < 0) return r < 0 ? 198 : error(RC_SYNTAX);
            // Repeated _dup directives build on each other rather than the last one winning, and
            // continue skips the reset at the foot of the loop.
            dup = timesz(dup, v);
            continue;
        }
        if ((r = isspec(it, w, "_char", 5, 1, &v))) {
            // The number must fit in one byte, so 0 to 255 is accepted.
            if (r < 0 || v < 0 || v > 255) return r < 0 ? 198 : error(RC_SYNTAX);
            out->rep(static_cast<char>(v), dup);
        } else if ((r = isspec(it, w, "_newline", 2, 0, &v))) {
            if (r < 0) return RC_SYNTAX;
            // The length of the line end is passed explicitly, so all its bytes are written. The
            // argument combines with a pending _dup through timesz.
            out->put(std::string(eolchar, static_cast<size_t>(szeolchar)), timesz(dup, v), true);
        } else if ((r = isspec(it, w, "_tab", 4, 0, &v))) {
            if (r < 0) return RC_SYNTAX;
            out->rep('\t', timesz(dup, v));
        } else if ((r = isspec(it, w, "_skip", 5, 1, &v))) {
            if (r < 0) return RC_SYNTAX;
            out->rep(' ', timesz(dup, v));
        } else if ((r = isspec(it, w, "_column", 4, 1, &v))) {
            if (r < 0) return RC_SYNTAX;
            // Columns count from 1, while col is the number already filled. At col 4, _column(10)
            // writes 10 - 4 - 1 = 5 blanks and the next item starts in column 10. When the column
            // is already reached or passed nothing is written, and dup has no effect here.
            if (v - out->col - 1 > 0) out->rep(' ', static_cast<long>(v - out->col - 1));
        } else if ((r = isspec(it, w, "_page", 5, 0, &v))) {
            if (r < 0) return RC_SYNTAX;
            out->put("\f", timesz(dup, v), true);
        } else {
            return error(RC_SYNTAX);
        }
        dup = 1;
    }
    return 0;
}

// Takes a format apart as "%", a length and a kind: s for strings, z for floating-point values, b,
// bs or bu for integers. The length is required, and each kind has its own permitted lengths.
int getbinfmt(const std::string& tok, binfmtdf* f) {
    auto bad = [&] { return errmsg(tok + ":  invalid binary format", 198); };
    if (tok.size() < 3 || tok[0] != '%') return bad();
    size_t i = 1;
    long n = 0;
    while (i < tok.size() && std::isdigit(static_cast<unsigned char>(tok[i]))) {
        n = n * 10 + (tok[i] - '0');
        // The limit is tested at each digit, so a long run of digits is refused before n can
        // overflow.
        if (n > 1000000) return bad();
        i++;
    }
    const std::string rest = tok.substr(i);
    if (i == 1) return bad();
    f->length = static_cast<int>(n);
    if (rest == "s" && n >= 1 && n <= macrolen - 1) {
        *f = {static_cast<int>(n), 's', false, false};
        return 0;
    }
    if (rest == "z" && (n == 4 || n == 8)) {
        *f = {static_cast<int>(n), 'z', true, false};
        return 0;
    }
    // %4b gives length 4 with both flags set, %2bs sets only the first, and %2bu sets neither.
    if ((rest == "b" || rest == "bs" || rest == "bu") && (n == 1 || n == 2 || n == 4)) {
        *f = {static_cast<int>(n), 'b', rest != "bu", rest == "b"};
        return 0;
    }
    return bad();
}

// Gathers binary items in out. Unlike the text form it has no default format: each value must
// follow its own format, and _dup is the one directive accepted.
int stfile_write_bin(fhandledf* h, itemsdf* it, outlist* out) {
    std::unique_ptr<exppgmdf> pgm(new exppgmdf());
    long dup = 1;
    while (!it->done()) {
        if (*it->p != '%') {
            const std::string w = it->word();
            int v, r;
            if ((r = isspec(it, w, "_dup", 4, 1, &v))) {
                if (r < 0 || v < 0) return r < 0 ? 198 : error(RC_SYNTAX);
                dup = timesz(dup, v);
                continue;
            }
            return error(RC_SYNTAX);
        }
        // This reads up to a blank and not up to "(", so a format must be separated from its
        // expression: %4b(x) is taken as one token and refused.
        std::string tok;
        while (*it->p && *it->p != ' ') tok += *it->p++;
        binfmtdf f;
        if (int rc = getbinfmt(tok, &f)) return rc;
        it->skip();
        if (f.kind == 's') {
            std::string s;
            if (*it->p == '"' || (it->p[0] == '`' && it->p[1] == '"')) {
                if (!literal(it, &s)) return error(RC_SYNTAX);
            } else if (*it->p == '(') {
                std::string exptext;
                if (int rc = compileitem(it, pgm.get(), &exptext)) return rc;
                // There is no conversion between types: a string format needs a string expression,
                // and the numeric formats below need a number.
                if (pgm->restype != 1) return error(RC_TYPEMISMATCH);
                char b[EXP_STRLEN];
                s = sxeq(pgm.get(), nobs1, b);
            } else {
                return error(RC_SYNTAX);
            }
            // The field has exactly the stated length: under %5s, abc gets two zero bytes after it
            // and abcdefg is cut to abcde.
            s.resize(static_cast<size_t>(f.length), '\0');
            out->put(std::move(s), dup);
        } else {
            if (*it->p != '(') return error(RC_SYNTAX);
            std::string exptext;
            if (int rc = compileitem(it, pgm.get(), &exptext)) return rc;
            if (pgm->restype != 0) return error(RC_TYPEMISMATCH);
            // Eight bytes are enough, since getbinfmt allows no more than 8 for z and 4 for b.
            unsigned char b[8];
            binvalue(f, xeq(pgm.get(), nobs1), b);
            // The bytes are turned round for hilo only; lohi takes them as binvalue lays them out.
            // stfile_read_bin makes the same test, so both directions agree.
            if (h->border == 1) binreverse(b, f.length);
            out->put(std::string(reinterpret_cast<const char*>(b), static_cast<size_t>(f.length)), dup);
        }
        dup = 1;
    }
    return 0;
}

int stfile_write() {
    fhandledf* h;
    std::string name;
    if (int rc = writesetup(&h, &name)) return rc;
    itemsdf it{wheretok()};
    outlist out;
    int rc = h->type ? stfile_write_bin(h, &it, &out) : stfile_write_txt(h, &it, &out);
    // Compiling an expression may have left the tokenizer in a string that no longer exists, so it
    // is put back on the command line where the items ended.
    settok(it.p);
    // The items before a failing one are written all the same.
    const int wrc = stfile_putruns(h, out);
    // An error in the items takes precedence over one from writing them.
    return rc ? rc : wrc;
}

// ---- read -------------------------------------------------------------------------------------

int stfile_read_txt(fhandledf* h) {
    std::string mac = gettok(prsestd);
    // Exactly one macro name is expected, with nothing after it.
    if (mac.empty() || gettok(prsestd)[0]) return error(RC_SYNTAX);
    // A local macro is stored under its name with an underscore in front, so x becomes _x. The
    // name is checked before reading, so a bad one does not use up a line of the file.
    const std::string local = "_" + mac;
    if (int rc = chkname(local.c_str(), 1)) return rc;
    std::string line;
    const int st = stfile_lineread(h, &line, macrolen);
    if (st == LR_BREAK) return 1;
    if (st == LR_ERROR) return error(RC_IO);
    if (int rc = macresave(local.c_str(), line.c_str())) return rc;
    // The table is indexed by the status from stfile_lineread, so its order must match the values
    // of the LR_ constants.
    static const char* const names[] = {"", "win", "mac", "unix", "none", "split"};
    retval_set_scalar("eof", st == LR_EOF ? 1 : 0);
    // The end of the file is tested first because its status has no entry in the table. It is a
    // result and not an error: the macro has been saved and the command returns 0.
    retval_set_local("status", st == LR_EOF ? "eof" : names[st]);
    return 0;
}

// Reads pairs of a format and a name, strings into local macros and numbers into scalars. Errors
// leave the loop by break rather than return, so that the position and the eof result are set
// below in every case. Pairs stored before an error keep their values.
int stfile_read_bin(fhandledf* h) {
    int rc = 0;
    itemsdf it{wheretok()};
    while (!rc && !it.done()) {
        if (*it.p != '%') {
            rc = error(RC_SYNTAX);
            break;
        }
        std::string tok;
        while (*it.p && *it.p != ' ') tok += *it.p++;
        binfmtdf f;
        if ((rc = getbinfmt(tok, &f))) break;
        it.skip();
        const std::string name = it.word();
        if (name.empty()) {
            rc = error(RC_SYNTAX);
            break;
        }
        if (f.kind == 's') {
            // At most 34 characters of the name are used, before the underscore is added.
            const std::string local = "_" + name.substr(0, 34);
            if ((rc = chkname(local.c_str(), 1))) break;
            std::string b(static_cast<size_t>(f.length), '\0');
            int got = stfile_byteread(h, b.data(), f.length, 1);
            if (got < 0) {
                // A result of -4 is returned as 1 with no message, -2 is a syntax error, and any
                // other negative result is an input error.
                rc = got == -4 ? 1 : got == -2 ? error(RC_SYNTAX) : error(RC_IO);
                break;
            }
            b.resize(static_cast<size_t>(got));
            // The value is passed as a C string and so ends at its first zero byte. The padding
            // that a %5s write puts after abc is dropped when it is read back.
            rc = macresave(local.c_str(), b.c_str());
        } else {
            if ((rc = chkname(name.c_str(), 1))) break;
            unsigned char b[8];
            int got = stfile_byteread(h, b, f.length, 1);
            if (got < 0) {
                rc = got == -4 ? 1 : got == -2 ? error(RC_SYNTAX) : error(RC_IO);
                break;
            }
            // A value cut short by the end of the file is stored as missing: 3 bytes of a %4b are
            // not decoded.
            double x = misval;
            if (got == f.length) {
                // The order must be put right before binread interprets the bytes.
                if (h->border == 1) binreverse(b, f.length);
                x = binread(f, b);
            }
            rc = sclrsv(name.c_str(), &x);
        }
    }
    settok(it.p);
    retval_set_scalar("eof", h->eof);
    // A handle marked as failed gives the input error whatever rc holds.
    if (h->failed) return error(RC_IO);
    return rc;
}

int stfile_read() {
    fhandledf* h;
    std::string name;
    if (int rc = readsetup(&h, &name)) return rc;
    return h->type ? stfile_read_bin(h) : stfile_read_txt(h);
}

// ---- hooks ----------------------------------------------------------------------------------

int noclauses() {
    // Lets parse confirm that nothing but the end of the command follows, so callers must have
    // taken the handle and any name first.
    cmdline line;
    return parse({.vable = ABLE_NOTALLOWED, .oable = ABLE_NOTALLOWED, .ifable = ABLE_NOTALLOWED, .opable = ABLE_NOTALLOWED, .uable = ABLE_NOTALLOWED}, &line);
}

int stfile_sersetwrite() {
    fhandledf* h;
    std::string name;
    if (int rc = writesetup(&h, &name)) return rc;
    // The rest of the line is checked before the serset is written, so a syntax error puts nothing
    // into the file.
    if (int rc = noclauses()) return rc;
    int rc = serset_stwrite(h);
    return rc == 1 ? 0 : rc;  // with no serset current nothing is written
}

int stfile_sersetread() {
    retval_clear();
    fhandledf* h;
    std::string name;
    if (int rc = readsetup(&h, &name)) return rc;
    if (int rc = noclauses()) return rc;
    return serset_stread(h);
}

int stfile_classwrite() {
    fhandledf* h;
    std::string name;
    if (int rc = writesetup(&h, &name)) return rc;
    int type = 0;
    // The name is read from the tokens after the handle; type receives the kind of value and
    // decides below how it is turned into text.
    clskey k = cls_parsename(&type);
    if (!k) return error(RC_CLSNAMENOTFOUND);
    if (int rc = noclauses()) return rc;
    // A string is written as it is, any other value as the class system's text of it.
    const char* s = type == 2 ? cls_get_str(k) : nullptr;
    const std::string value = s ? std::string(s) : data_to_str(63, type, k);
    // This goes straight to the handle's buffer, with no line end added.
    if (stfile_bufwrite(h, value.c_str(), static_cast<int>(value.size()))) return error(RC_IO);
    return 0;
}

}  // namespace

// file subcommand ...
int stfilecmd() {
    // Chooses the subcommand. write, read and query may be shortened to one letter; the others
    // must be written in full, so "file o" is a syntax error. Each one reads its own arguments
    // from where this token ended.
    const std::string w = gettok(prsestd);
    if (w.empty()) return error(RC_SYNTAX);
    if (cmdcmp(w.c_str(), "write", 1)) return stfile_write();
    if (cmdcmp(w.c_str(), "read", 1)) return stfile_read();
    if (w == "open") return stfile_open();
    if (w == "close") return stfile_close();
    if (cmdcmp(w.c_str(), "query", 1)) return stfile_query();
    if (w == "set") return stfile_set();
    if (w == "seek") return stfile_seek();
    if (w == "sersetwrite") return stfile_sersetwrite();
    if (w == "sersetread") return stfile_sersetread();
    if (w == "classwrite") return stfile_classwrite();
    if (w == "debug") return stfile_debug();
    return error(RC_SYNTAX);
}

}  // namespace dorir
