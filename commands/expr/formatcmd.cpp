// The format command. Grammar:
//   format varlist %fmt      format %fmt varlist      (set the display format)
//   format [varlist]                                   (list the display formats)
// A word beginning with "%" anywhere on the line selects the setting form.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/data/dataset.h"
#include "engine/data/varchange.h"
#include "engine/data/vartype.h"
#include "engine/kernel/display.h"
#include "engine/data/fmtinfo.h"
#include "engine/base/errors.h"
#include "engine/kernel/handlers.h"
#include "engine/kernel/kernel.h"
#include "engine/base/platform.h"
#include "engine/output/spout.h"
#include "engine/data/checks.h"
#include "engine/parse/parse.h"
#include "engine/parse/tokenizer.h"
#include "engine/parse/varlist.h"
#include "engine/output/textwidth.h"

namespace dorir {

// Prints the message and nothing more: the caller returns the code itself, where the other
// failures here go through error().
static void errline(const char* text) {
    c_outlev = LEV_ERROR;
    spout_setcoloroflev();
    spout21(text);
}

// The variable list at the tokenizer, up to the format, into line; no variables when none is
// typed.
static int fmtvarlist(cmdline* line) {
    vexists = 1;
    // Cleared first, so that its value after ssvlist tells a typed list from none. While it is
    // still 0 both counts are zeroed, and queryformatcmd reads vrange again to choose what to
    // list.
    vrange = 0;
    int rc = ssvlist({.vable = ABLE_OPTIONAL}, line);
    if (!vrange) lnvar = line->nvars = 0;
    return rc;
}

// Every check comes before the loop that stores into fmtlist, so a command refused for any one
// variable leaves all the formats as they were.
static int setformatcmd() {
    char fmt[64];
    const char* start = wheretok();
    gettok(prsestd);
    cmdline line;
    int rc;
    // The tokenizer gives the percent sign as a token of its own; getfmt reads the format that
    // follows it.
    if (token[0] == '%' && token[1] == 0) {
        if (getfmt(fmt, 3) < 0) return error(RC_BADFORMAT_SPEC);
        if ((rc = fmtvarlist(&line))) return rc;
        if (line.nvars == 0) return error(RC_NOTFOUND);
    } else {
        // The token just read belongs to the varlist, so the tokenizer goes back for ssvlist to
        // see the list from its first word.
        settok(start);
        if ((rc = fmtvarlist(&line))) return rc;
        gettok(prsestd);
        if (!token[0]) return required("%fmt");
        if (!(token[0] == '%' && token[1] == 0)) return error(RC_BADFORMAT_SPEC);
        if (line.nvars == 0) return error(RC_NOTFOUND);
        if (getfmt(fmt, 3) < 0) return error(RC_BADFORMAT_SPEC);
    }
    // Both branches have refused an empty list, so var(0) exists; its type is the one the rest
    // must match.
    bool str = is_strtype(typlist[line.var(0) - 1]);
    for (int i = 1; i < line.nvars; i++) {
        if (is_strtype(typlist[line.var(i) - 1]) != str) {
            errline("varlist must contain all numeric or all string variables\n");
            return RC_TYPEMISMATCH;
        }
    }
    fmtinfodf fi;
    chkfmt(fmt, 3, &fi);
    if (str && fi.letter != 's') {
        errline("string %fmt required for string variables\n");
        return RC_BADFORMAT_SPEC;
    }
    if (!str && fi.letter == 's') {
        errline("numeric %fmt required for numeric variables\n");
        return RC_BADFORMAT_SPEC;
    }
    // getfmt leaves at most 48 characters: the format fits its table entry.
    for (int i = 0; i < line.nvars; i++) std::memcpy(fmtlist[line.var(i) - 1], fmt, std::strlen(fmt) + 1);
    newdata = 1;
    return 0;
}

static void drawline(int n) {
    c_outlev = LEV_TEXT;
    spoutkdmf("  {hline %d}\n", n);
}

static int queryformatcmd() {
    cmdline line;
    int rc = fmtvarlist(&line);
    if (rc) return rc;
    if (*gettok(prsestd)) return error(RC_SYNTAX);
    std::vector<int> vars;
    if (vrange)
        vars.assign(line.vars, line.vars + line.nvars);
    else
        for (int v = 1; v <= i_nvar; v++) vars.push_back(v);
    std::vector<int> shown;
    size_t nl = 0, fl = 0;
    if (dorir_console && stopflag) return stopflag;
    for (int v : vars) {
        if (!dorir_console && ++poll_counter >= poll_rate) search_event();
        if (!dorir_console && stopflag) return stopflag;
        // With no list typed only formats longer than 11 characters are shown: %9.0g is passed
        // over, %tdCCYY-NN-DD (13) is listed.
        if (!vrange && std::strlen(fmtlist[v - 1]) <= 11) continue;
        shown.push_back(v);
        nl = std::max(nl, static_cast<size_t>(tw_width(varlist[v - 1], std::strlen(varlist[v - 1]))));
        fl = std::max(fl, std::strlen(fmtlist[v - 1]));
    }
    if (shown.empty()) return 0;
    // The minimums 13 and 14 are the lengths of the two headings. With names up to 8 columns and
    // formats up to 9, w is 13 and len is 13 + 2 + 14 = 29.
    int w = static_cast<int>(std::max<size_t>(nl, 13));
    int len = w + 2 + static_cast<int>(std::max<size_t>(fl, 14));
    c_outlev = LEV_TEXT;
    newline();
    spout21("  variable name");
    // The heading so far fills 15 columns, so w - 11 blanks end at column w + 4, where the rows
    // below start their formats.
    dupblnk(w - 11);
    spout21("display format\n");
    drawline(len);
    for (size_t i = 0; i < shown.size(); i++) {
        if (stopflag) return stopflag;
        if (i > 0 && (i + 1) % 5 == 0) drawline(len);
        int v = shown[i];
        c_outlev = LEV_TEXT;
        spout21("  ");
        spout21(varlist[v - 1]);
        dupblnk(w + 2 - tw_width(varlist[v - 1], std::strlen(varlist[v - 1])));
        c_outlev = LEV_RESULT;
        spout21(fmtlist[v - 1]);
        newline();
    }
    drawline(len);
    return stopflag;
}

int formatcmd() {
    const char* start = wheretok();
    bool setting = false;
    // Only a percent sign at the start or after a space counts, so a%b does not select the setting
    // form. Testing p == start first keeps p[-1] inside the text.
    for (const char* p = start; *p; p++)
        if (*p == '%' && (p == start || p[-1] == ' ')) setting = true;
    settok(start);
    return setting ? setformatcmd() : queryformatcmd();
}

}  // namespace dorir
