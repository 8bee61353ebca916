// foreach and forvalues. Inside a stored program the loop re-reads its body by line number
// once per pass through the block machinery of the control-flow commands; a loop typed at the
// keyboard or read from a do-file is first collected into a temporary program (runwhile).
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/data/dataset.h"
#include "engine/base/guards.h"
#include "engine/base/platform.h"
#include "engine/base/strutil.h"
#include "engine/data/memory.h"
#include "engine/expr/exprsvc.h"
#include "engine/kernel/control.h"
#include "engine/kernel/dispatch.h"
#include "engine/base/errors.h"
#include "engine/kernel/handlers.h"
#include "engine/kernel/kernel.h"
#include "engine/kernel/program.h"
#include "engine/parse/numlist.h"
#include "engine/parse/varlist.h"
#include "engine/kernel/settings.h"
#include "engine/base/version.h"
#include "engine/output/spout.h"
#include "engine/data/checks.h"
#include "engine/parse/macro.h"
#include "engine/parse/tokenizer.h"
#include "engine/base/reset.h"

namespace dorir {

int foreachlevel = 0;

static const resetter reset_here({foreachlevel});

static const char* skipblanks(const char* p) {
    while (*p == ' ') p++;
    return p;
}

// The next element of a list: a word up to a blank, a double-quoted string, or a compound-
// quoted string (nesting counted), without its quotes; *next is the offset of the first
// non-blank character after it.
static std::string marktokandnext(const std::string& text, size_t start, size_t* next) {
    size_t n = text.size();
    size_t i = start;
    std::string elem;
    if (text.compare(i, 2, "`\"") == 0) {
        int open = 0;
        size_t j = static_cast<size_t>(pcompoundquotes(text.c_str() + i, &open) - text.c_str());
        elem = text.substr(i + 2, (open ? j : j - 2) - i - 2);
        i = j;
    } else if (text[i] == '"') {
        size_t j = text.find('"', i + 1);
        if (j == std::string::npos) j = n;
        elem = text.substr(i + 1, j - i - 1);
        i = j < n ? j + 1 : n;
    } else {
        size_t j = text.find(' ', i);
        if (j == std::string::npos) j = n;
        elem = text.substr(i, j - i);
        i = j;
    }
    while (i < n && text[i] == ' ') i++;
    *next = i;
    return elem;
}

// The text of the line from the tokenizer up to the opening brace, trailing blanks removed.
static int text_to_brace(std::string* out) {
    char* rest = const_cast<char*>(wheretok());
    char* brace = findobrace(rest, 1);
    if (!brace) return RC_REQUIRED;
    std::string s(rest, brace);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    *out = std::string(skipblanks(s.c_str()));
    return 0;
}

// After "of local name" or "of global name": the brace, and nothing after it.
static int brace_ends_header() {
    gettok(prsestd);
    if (std::strcmp(token, "{") != 0) return required("{");
    if (*gettok(prsestd)) return error(RC_SYNTAX);
    return 0;
}

static int ofsetup(std::string* listname, bool* created) {
    std::string word = gettok(prsestd);
    const char* w = word.c_str();
    if (cmdcmp(w, "local", 3)) {
        char stored[40];
        if (int rc = chklmname(stored, gettok(prsestd))) return rc;
        if (int rc = brace_ends_header()) return rc;
        *listname = stored;
        *created = false;
        return 0;
    }
    if (cmdcmp(w, "global", 3)) {
        std::string name = gettok(prsestd);
        if (int rc = chkname(name.c_str(), 1)) return rc;
        if (int rc = brace_ends_header()) return rc;
        *listname = name;
        *created = false;
        return 0;
    }
    std::string text;
    if (cmdcmp(w, "numlist", 3)) {
        if (int rc = text_to_brace(&text)) return rc;
        if (int rc = makemacnumlist(text.c_str(), listname->c_str(), 0, 1600, 0, 0, 0)) return error(rc);
        return 0;
    }
    if (cmdcmp(w, "varlist", 3) || cmdcmp(w, "newlist", 3)) {
        bool newlist = w[0] == 'n';
        if (int rc = text_to_brace(&text)) return rc;
        std::string names;
        int rc = parse_varnames(text.c_str(), newlist ? 1 : 0, &names);
        if (newlist) nvar = i_nvar;
        if (rc) return rc;
        if (static_cast<int>(names.size()) > macrolen - 5) return error(RC_TOOMANYVARS);
        return macresave(listname->c_str(), names.c_str());
    }
    if (cmdcmp(w, "any", 3)) {
        if (int rc = text_to_brace(&text)) return rc;
        return macresave(listname->c_str(), text.c_str());
    }
    return error(RC_SYNTAX);
}

// foreach lname in|of ... {
static int foreachsetup(std::string* listname, std::string* loopname, bool* created) {
    char stored[40];
    if (int rc = chklmname(stored, gettok(prsestd))) return rc;
    *loopname = stored;
    std::string word = gettok(prsestd);
    *created = true;
    if (word == "in") {
        std::string text;
        if (int rc = text_to_brace(&text)) return rc;
        return macresave(listname->c_str(), text.c_str());
    }
    if (word == "of") return ofsetup(listname, created);
    return error(RC_SYNTAX);
}

// Where a loop's body begins, for its passes. From version 8 the body is the lines after the
// loop line; below version 8 it may begin on the loop line itself, after its opening brace.
struct bodydf {
    bool v7 = false;        // the older syntax
    int loopline = 0;       // index of the loop line in the program
    bool braceends = true;  // (older syntax) the opening brace ends the loop line
};

// Finds where the body of the loop at line sys_upline - 1 begins; 0 or a return code.
static int findbody(bodydf* b) {
    b->loopline = sys_upline - 1;
    b->v7 = vernum < 800;
    if (!b->v7) return 0;
    // The brace is looked for in the stored (unexpanded) line.
    pgmdf* prog = static_cast<pgmdf*>(sys_pgmloc);
    if (!prog || b->loopline < 0) return 0;
    std::string raw = pgm_line(prog, b->loopline) + 1;
    char* brace = findobrace(raw.data(), 1);
    if (!brace) return RC_REQUIRED;
    b->braceends = !*skipblanks(brace + 1);
    return 0;
}

// Runs the body once: from the line after the loop line, or (older syntax with the body on the
// loop line) from the loop line fetched again and blanked out up to its brace.
static int runbody(const bodydf& b) {
    if (!b.v7) {
        sys_upline = b.loopline + 1;
        settok("");
        return opbrace8();
    }
    if (b.braceends) {
        sys_upline = b.loopline + 1;
        std::snprintf(console, static_cast<size_t>(conslen), "{");
    } else {
        sys_upline = b.loopline;
        if (pgm_nextline()) return 0;
        if (char* brace = findobrace(console, 0)) std::memset(console, ' ', static_cast<size_t>(brace - console));
    }
    return opbrace7();
}

// Runs one pass of a loop's body.
static int runpass(const bodydf& b, u8 sproc) {
    breakallowed = 1;
    breakdetail = 0;
    procflg = sproc;
    return runbody(b);
}

// Passes a loop's body over once (no pass ran, or its header failed).
static void skipbody(const bodydf& b, u8 sproc) {
    procflg = 0;
    runbody(b);
    procflg = sproc;
}

// The common start of both loops: true to go on, else *rc is the command's result. A loop being
// passed over passes its body over; a loop whose header does not end in a brace fails.
static bool loopstart(int* rc) {
    const char* rest = wheretok();
    *rc = 0;
    if (vernum < 800) {
        if (!procflg) {
            if (char* brace = findobrace(console, 0)) {
                std::memset(console, ' ', static_cast<size_t>(brace - console));
                opbrace7();
            }
            return false;
        }
        if (!findobrace(const_cast<char*>(rest), 1)) {
            *rc = RC_REQUIRED;
            return false;
        }
        return true;
    }
    if (!procflg) {
        if (endsinbrace(rest)) {
            settok(std::strrchr(rest, '{') + 1);
            opbrace8();
        }
        return false;
    }
    if (!endsinbrace(rest)) {
        *rc = obrace_nf(rest);
        return false;
    }
    return true;
}

// The loop header as the version-8 parsers read it: below version 8 the text up to the opening
// brace followed by a brace alone.
static std::string headertext() {
    std::string rest = wheretok();
    if (vernum >= 800) return rest;
    char* brace = findobrace(rest.data(), 0);
    if (brace) rest.resize(static_cast<size_t>(brace - rest.data()));
    return rest + " {";
}

int foreach() {
    if (!runprog) return runwhile(1);
    int rc = 0;
    if (!loopstart(&rc)) return rc;
    bodydf body;
    if ((rc = findbody(&body))) return rc;
    const u8 sproc = procflg;
    keep proc(procflg);  // the passes set it; the caller's comes back
    if (foreachlevel >= 9998) return error(RC_SYNTAX);
    keep level(foreachlevel, foreachlevel + 1);
    char lname[16];
    std::snprintf(lname, sizeof lname, "!%dfe", foreachlevel);
    std::string listname = lname, loopname;
    bool created = false;
    const std::string header = headertext();
    settok(header.c_str());
    if ((rc = foreachsetup(&listname, &loopname, &created))) {
        // The body of a loop that cannot start is passed over, so that under capture its
        // lines do not run as ordinary commands.
        skipbody(body, sproc);
        return rc;
    }
    bool ran = false;
    {
        keep allowed(breakallowed);
        keep detail(breakdetail);
        keep mname(fe_mname, listname.c_str());
        keep loc(fe_loc, 0);
        for (;;) {
            pass_events();
            macerase(loopname.c_str());
            const char* list = macfind(listname.c_str(), nullptr);
            std::string text = list && static_cast<int>(std::strlen(list)) >= fe_loc ? list : "";
            size_t at = static_cast<size_t>(text.empty() ? 0 : fe_loc);
            while (at < text.size() && text[at] == ' ') at++;
            if (rc || at >= text.size() || breakdetail == 2) break;
            size_t next;
            std::string elem = marktokandnext(text, at, &next);
            fe_loc = static_cast<int>(next);
            int src = elem.empty() ? macsave0(loopname.c_str()) : macsave(loopname.c_str(), elem.c_str());
            if (src) {
                rc = src;
                break;
            }
            rc = runpass(body, sproc);
            ran = true;
        }
    }
    if (created) macerase(listname.c_str());
    if (!ran) skipbody(body, sproc);
    return rc;
}

// forvalues lname = first(step)last | first/last | first second to|: last {
static int forvalsetup(std::string* loopname, double* first, double* step, double* last) {
    char stored[40];
    if (int rc = chklmname(stored, gettok(prsestd))) return rc;
    *loopname = stored;
    auto number = [](double* out) { return cnvstoz(gettok(prsenum), out, 0) == 0; };
    if (std::strcmp(gettok(prsestd), "=") != 0) return error(RC_SYNTAX);
    if (!number(first)) return error(RC_SYNTAX);
    std::string t = gettok(prsenum);
    if (t == "(") {
        if (!number(step) || std::strcmp(gettok(prsenum), ")") != 0 || !number(last)) return error(RC_SYNTAX);
    } else if (t == "/") {
        *step = 1;
        if (!number(last)) return error(RC_SYNTAX);
    } else {
        double second;
        if (cnvstoz(t.c_str(), &second, 0) != 0) return error(RC_SYNTAX);
        std::string sep = gettok(prsenum);
        if (sep != "to" && sep != ":") return error(RC_SYNTAX);
        if (!number(last)) return error(RC_SYNTAX);
        *step = second - *first;
    }
    if (std::strcmp(gettok(prsestd), "{") != 0) return error(RC_SYNTAX);
    if (*step == 0) {
        keep outlev(c_outlev, LEV_ERROR);
        spout21("forvalues:  increment may not be zero\n");
        return RC_SYNTAX;
    }
    return 0;
}

int forvals() {
    if (!runprog) return runwhile(1);
    int rc = 0;
    if (!loopstart(&rc)) return rc;
    bodydf body;
    if ((rc = findbody(&body))) return rc;
    const u8 sproc = procflg;
    keep proc(procflg);  // the passes set it; the caller's comes back
    std::string loopname;
    double v = 0, step = 0, last = 0;
    const std::string header = headertext();
    settok(header.c_str());
    if ((rc = forvalsetup(&loopname, &v, &step, &last))) {
        skipbody(body, sproc);
        return rc;
    }
    bool ran = false;
    {
        keep allowed(breakallowed);
        keep detail(breakdetail);
        for (;;) {
            pass_events();
            macerase(loopname.c_str());
            if (rc || breakdetail == 2) break;
            if (step > 0 ? v > last : v < last) break;
            std::string num;
            {
                keep dpc(dorir_dpc, u8{0});
                num = sreforms("%18.0g", v);
            }
            const char* text = skipblanks(num.c_str());
            if ((rc = macsave(loopname.c_str(), text))) break;
            rc = runpass(body, sproc);
            ran = true;
            v += step;
        }
    }
    if (!ran) skipbody(body, sproc);
    return rc;
}

}  // namespace dorir
