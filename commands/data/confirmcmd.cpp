// The confirm command: tests an assumption and fails with a precise code when it does not hold.
// Grammar:
//   confirm existence [anything]
//   confirm names words
//   confirm matrix refs            confirm scalar refs
//   confirm [new|string|numeric|type] variable varlist [, exact]
//   confirm [integer] number token
//   confirm [new] file filename
//   confirm [numeric|string|date|ts] format fmt
// References of matrix and scalar are name, r(name), e(name) or return(name).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/platform.h"
#include "engine/base/strutil.h"
#include "engine/data/checks.h"
#include "engine/data/dataset.h"
#include "engine/data/dm.h"
#include "engine/data/fmtinfo.h"
#include "engine/data/objnames.h"
#include "engine/data/results.h"
#include "engine/data/vartype.h"
#include "engine/files/paths.h"
#include "engine/kernel/handlers.h"
#include "engine/kernel/exmatparse.h"
#include "engine/matrix/matcmd.h"
#include "engine/matrix/matlib.h"
#include "engine/output/spout.h"
#include "engine/parse/options.h"
#include "engine/parse/parse.h"
#include "engine/parse/tokenizer.h"
#include "engine/parse/varlist.h"

namespace dorir {

namespace {

// Break characters for reading a format: a comma does not end the token, so a format such as %9,2f
// stays whole.
const char blankonly[] = " ";

// "'token' found where what expected" at the error level; returns rc.
int saybad(const char* what, int rc) {
    // Reads the tokenizer's current token, so it must be called before another gettok replaces the
    // word to be reported. The word is cut to 39 bytes for the message.
    std::string t = token;
    if (t.size() > 39) t.resize(39);
    return errret(("'" + t + "' found where " + what + " expected\n").c_str(), rc);
}

// One token is enough; the rest of the line is not looked at. Nothing at all gives code 6.
int existence() {
    if (!*gettok(prsestd)) return saybad("something", 6);
    return pollbreak();
}

// Checks each word as a legal name that is not reserved. A bad word sets code 7 but does not end
// the loop, so the later words are checked too.
int confname() {
    int rc = 0, seen = 0;
    for (const char* t = gettok(prsestd); *t; t = gettok(prsestd)) {
        seen++;
        std::string w = t;
        if (chkname(w.c_str(), 1) || chkreskeywrds(w.c_str())) rc = 7;
    }
    if (!seen) return errret("nothing found where name expected\n", 6);
    return rc;
}

// confirm matrix (scalar 0) or scalar (1): every word a reference that exists.
int confobj(int scalar) {
    const char* what = scalar ? "scalar" : "matrix";
    // The words are copied out first because settok below gives the tokenizer a new text for each
    // of them, and the rest of the command line would be lost.
    std::vector<std::string> words;
    for (const char* p = wheretok();;) {
        while (*p == ' ') p++;
        if (!*p) break;
        const char* e = p;
        while (*e && *e != ' ') e++;
        words.emplace_back(p, e);
        p = e;
    }
    if (words.empty()) return errret((std::string("nothing found where ") + what + " name expected\n").c_str(), 6);
    for (const std::string& w : words) {
        char kname[40];
        settok(w.c_str());
        // The word must be one complete reference; anything left over after it counts as not
        // found.
        if (parseexmatname(kname, 1) || *gettok(prsestd)) {
            keep lev(c_outlev, u8{LEV_ERROR});
            return gnrnotfound((std::string(what) + " " + w).c_str());
        }
        bool found;
        if (scalar) {
            // The first letter of kname selects where to look and the rest is the name itself.
            // Only a scalar counts as a hit: another kind of result under the same name is
            // reported as not found.
            const int hit = kname[0] == 'm'   ? (dmfind0(kname + 1, DM_SCALAR) ? RFOUND_SCALAR : RFOUND_NONE)
                            : kname[0] == 'r' ? retval_find(kname + 1)
                            : kname[0] == 'e' ? estval_find(kname + 1)
                                              : myretval_find(kname + 1);
            retval_not_found();
            found = hit == RFOUND_SCALAR;
        } else {
            found = dmfind0(kname + 1, mxnmt(kname)) != nullptr;
            // e(b) and e(V) are the saved estimation results.
            if (!found && kname[0] == 'e' && (std::strcmp(kname + 1, "b") == 0 || std::strcmp(kname + 1, "V") == 0))
                found = dmfind0(kname[1] == 'b' ? "_b" : "VCE", DM_ESTRESULT) != nullptr;
        }
        if (!found) return scalar ? exscanotfound(kname) : exmatnotfound(kname);
    }
    settok("");
    return pollbreak();
}

// Accepts words that are legal names, not yet variables, and not repeated. For a b a the third
// word fails with RC_DEFINED even when the dataset has neither. The first failure ends the check.
int confirmnewvar() {
    std::vector<std::string> seen;
    for (std::string t = gettok(prsestd); !t.empty() && t != ","; t = gettok(prsestd)) {
        if (int rc = chkname(t.c_str(), 1)) return rc;
        if (nvar && sysfindvar(t.c_str())) return error2(NAME_DEFINED, t.c_str());
        for (const std::string& s : seen)
            if (s == t) return errret(("new variable " + t + " mentioned more than once\n").c_str(), RC_DEFINED);
        seen.push_back(t);
    }
    return pollbreak();
}

// Goes over the line more than once. Except for new, parse reads it whole to find the exact
// option; then the tokenizer is put back and the words are taken one by one up to the comma, so
// that a message can quote the word that failed.
int confvar(const std::string& mod) {
    tokposdf start;
    stattok(&start);
    int exact = 0;
    if (mod != "new") {
        cmdline line;
        if (int rc = parse({.oable = ABLE_NOTALLOWED, .ifable = ABLE_NOTALLOWED, .opable = ABLE_OPTIONAL}, &line)) return rc;
        exact = findopt("exact", 2, 0);
        if (int rc = chkopt()) return rc;
        resettok(&start);
    }
    // An empty list, or one that starts with the option comma, is refused here, since the loops
    // below would take it as success. The rewind after it gives them back the first word.
    if (!*gettok(prsestd) || std::strcmp(token, ",") == 0) return saybad("varname", 7);
    resettok(&start);
    if (mod == "new") return confirmnewvar();
    const bool str = !mod.empty() && cmdcmp(mod.c_str(), "string", 3);
    const bool num = mod == "numeric";
    // A modifier that is none of the words above must be a storage type, such as byte, which the
    // variable then has to match exactly. Zero from cvtype means no such type and is a syntax
    // error.
    const int type = mod.empty() || str || num ? 0 : cvtype(mod.c_str());
    if (!mod.empty() && !str && !num && !type) return error(RC_SYNTAX);
    for (std::string t = gettok(prsestd); !t.empty() && t != ","; t = gettok(prsestd)) {
        // Abbreviated names are accepted unless exact is given or the varabbrev setting is off. A
        // negative result is a return code with its sign turned; otherwise v is a variable number
        // counted from 1.
        int v = dorir_findvar(t.c_str(), 1, exact || !dorir_varabbrev);
        if (v < 0) return -v;
        const int vt = typlist[v - 1];
        if (str && !is_strtype(vt)) return saybad("string variable", 7);
        if (num && !is_numtype(vt)) return saybad("numeric variable", 7);
        if (type && vt != type) return saybad((std::string(exvtype(type)) + " variable").c_str(), 7);
    }
    return pollbreak();
}

// A missing token is reported before the modifier is checked, so a wrong modifier with no number
// after it gives code 7 and not a syntax error.
int confnum(const std::string& mod) {
    const bool integer = mod == "integer";
    const char* t = gettok(prsenum);
    if (!*t) return saybad(integer ? "integer" : "number", 7);
    if (!mod.empty() && !integer) return error(RC_SYNTAX);
    double x;
    if (integer ? chkifint(t) != 0 : cnvstoz(t, &x, 0) != 0) return saybad(integer ? "integer" : "number", 7);
    if (*gettok(prsestd)) return saybad("nothing", 7);
    return pollbreak();
}

int conffile(const std::string& mod) {
    char name[500];
    if (gettokfn(name)) return saybad("filename", 7);
    if (!mod.empty() && mod != "new") return error(RC_SYNTAX);
    // From here on name holds the expanded name, which the messages show; sys is the form passed
    // to the system calls.
    std::string full = prochome(name);
    copyz(name, sizeof name, full);
    dfltprfx(name);
    if (*gettok(prsestd)) return saybad("nothing", 7);
    const std::string sys = dorir2applefn(name);
    if (mod == "new") {
        // The probe creates the file only when no file of that name exists, and removes it.
        int fd = ::open(sys.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            ::unlink(sys.c_str());
            return 0;
        }
        // The name being taken gives 602. Any other failure, such as a missing folder or no
        // permission to write there, gives 603.
        return fierr(errno == EEXIST ? 602 : 603, name);
    }
    struct stat st;
    // Opening the file tests that it can be read, not just that it exists. A folder can be opened
    // this way too, so fstat is needed to report it as not found.
    int fd = ::open(sys.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return fierr(RC_FILENOTFOUND, name);
    bool dir = fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
    ::close(fd);
    return dir ? fierr(RC_FILENOTFOUND, name) : 0;
}

int conffmt(const std::string& mod) {
    const bool str = !mod.empty() && cmdcmp(mod.c_str(), "string", 3);
    if (!mod.empty() && !str && mod != "numeric" && mod != "date" && mod != "ts") return error(RC_SYNTAX);
    const std::string what = mod.empty() ? "format" : mod + " format";
    std::string f = gettok(blankonly);
    if (f.empty()) return saybad(what.c_str(), 7);
    fmtinfodf fi;
    bool ok;
    if (mod.empty())
        ok = chkfmt(f.c_str(), 13, &fi) == 0;
    else if (mod == "numeric")
        ok = chkfmt(f.c_str(), 1, &fi) == 0;
    else if (str)
        ok = chkfmt(f.c_str(), 12, &fi) == 0;
    else {
        // Finds the letter after the percent sign and an optional minus: index 1 in %td, index 2
        // in %-td. The size tests keep a short token from being read past its end. Both date and
        // ts take t formats, but only date also takes those with d.
        size_t at = f.size() > 1 && f[1] == '-' ? 2 : 1;
        char letter = f.size() > at ? f[at] : 0;
        ok = chkfmt(f.c_str(), 1, &fi) == 0 && (letter == 't' || (mod == "date" && letter == 'd'));
    }
    if (!ok) return saybad(what.c_str(), 7);
    if (*gettok(prsestd)) return saybad("nothing", 7);
    return pollbreak();
}

// The subcommand of the current token with modifier mod; -1 when the token names none.
int modcmds(const std::string& mod) {
    // Works on the tokenizer's current token, not on an argument, so the caller must have read the
    // subcommand word last. -1 is kept for no match, apart from the codes the subcommands return.
    const char* w = token;
    if (cmdcmp(w, "variable", 1)) return confvar(mod);
    if (cmdcmp(w, "number", 1)) return confnum(mod);
    if (cmdcmp(w, "file", 1)) return conffile(mod);
    if (cmdcmp(w, "format", 2)) return conffmt(mod);
    return -1;
}

}  // namespace

int confirm() {
    if (byvar) return error(RC_NOTWITHBY);
    std::string w = gettok(prsestd);
    const char* s = w.c_str();
    if (cmdcmp(s, "existence", 1)) return existence();
    if (cmdcmp(s, "names", 4)) return confname();
    if (cmdcmp(s, "matrix", 3)) return confobj(0);
    if (cmdcmp(s, "scalar", 3)) return confobj(1);
    // The first word is tried as a subcommand and, failing that, taken as a modifier of the next
    // one. For string variable x, the first call finds nothing under string; then gettok moves to
    // variable and confvar runs with string as its modifier.
    int rc = modcmds("");
    if (rc != -1) return rc;
    std::string mod = w.substr(0, 9);
    gettok(prsestd);
    rc = modcmds(mod);
    return rc == -1 ? error(RC_SYNTAX) : rc;
}

}  // namespace dorir
