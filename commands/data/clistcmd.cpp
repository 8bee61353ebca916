// clist [varlist] [if exp] [in range] [, nolabel noobs noheader doublespace [no]display]: one
// line per observation with the values in their display formats separated by two blanks under
// a header of names, or, when that line is too wide, a block of name and value items per
// observation.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/platform.h"
#include "commands/data/clistcmd.h"
#include "engine/data/dataset.h"
#include "engine/data/fmtinfo.h"
#include "engine/data/labfmt.h"
#include "engine/data/numfmt.h"
#include "engine/data/vartype.h"
#include "engine/data/vlabel.h"
#include "engine/kernel/handlers.h"
#include "engine/kernel/settings.h"
#include "engine/output/spout.h"
#include "engine/parse/options.h"
#include "engine/parse/parse.h"
#include "engine/parse/tsops.h"
#include "engine/parse/varlist.h"
#include "engine/output/textwidth.h"

namespace dorir {

namespace {

// The width of the observation column of the header (4, 5 or 6) for the range of line.
int hdrobswidth(const cmdline& line) { return line.last < 1000 ? 4 : line.last < 10000 ? 5 : 6; }

// A text padded to w columns, left-justified when left.
std::string pad(const std::string& t, int w, bool left) { return tw_pad(t, w, left ? -1 : 1); }

bool fmtleft(const char* fmt) { return fmt[0] == '%' && fmt[1] == '-'; }

// The display name of element i: the operated name, or the variable's name.
std::string elemname(int i) {
    const rcpdf* r = realrcp(i);
    return r ? rcpvarname(r, realvarlist(i)) : varlist[realvarlist(i) - 1];
}

// Decides whether names with their operators fit in one header line. Each operated element must
// fit the width of its variable's format: a 5-column name with a 3-character operator text fits a
// width of 9, a 6-column name with 4 characters does not. One misfit, or a format chkfmt refuses,
// gives the whole list the two-line header.
bool dohoriz(const cmdline& line) {
    for (int i = 0; i < line.nvars; i++) {
        const rcpdf* r = realrcp(i);
        if (!r) continue;
        const int v = realvarlist(i);
        fmtinfodf fi;
        if (chkfmt(fmtlist[v - 1], 13, &fi)) return false;
        const int name = tw_width(varlist[v - 1], std::strlen(varlist[v - 1]));
        if (name + static_cast<int>(std::strlen(rcpstr(r, 1))) > stfmtwidth(fmtlist[v - 1])) return false;
    }
    return true;
}

bool anyops(const cmdline& line) {
    for (int i = 0; i < line.nvars; i++)
        if (realrcp(i)) return true;
    return false;
}

// The text of element i at observation obs (a number by its format or label, a string as
// stored), padded to the format's width.
std::string cell(int i, int obs, void* set) {
    const int v = realvarlist(i);
    const char* fmt = fmtlist[v - 1];
    if (is_strtype(typlist[v - 1])) {
        // The buffer lives only for this call; pad returns a string of its own, so nothing points
        // into it afterwards.
        char b[256];
        return pad(skorvi_data(v, obs, b), strfmtwid(fmt), fmtleft(fmt));
    }
    return sreforml(fmt, set, rkorvi_data(i, obs));
}

// Prints one observation as a single line. A nonzero result tells clistcmd to end the listing.
int clisto(const cmdline& line, int obs, const std::vector<void*>& table, int numbered) {
    if (numbered) {
        c_outlev = LEV_TEXT;
        // The width follows the last observation of the range, not obs, so all rows line up. With
        // last at 74 the number takes 5 columns, the same as the 4 blanks and the one-blank
        // separator that pr_hdr2 prints.
        spoutf(line.last < 1000 ? "%3d. " : line.last > 9999 ? "%5d. " : "%4d. ", obs);
    }
    c_outlev = LEV_RESULT;
    for (int i = 0; i < line.nvars; i++) {
        if (i) spout21("  ");
        spout21(cell(i, obs, table[static_cast<size_t>(i)]).c_str());
    }
    pollbreak();
    return newline();
}

// Prints the operator texts for one row of clistd, the elements from first up to perline of them
// or the end of the list. A row without operators gets no line at all.
int c_displaylags(const cmdline& line, int first, int perline) {
    if (!anyops(line)) return 0;
    bool any = false;
    for (int i = first; i < std::min(line.nvars, first + perline); i++) any = any || realrcp(i);
    if (!any) return 0;
    c_outlev = LEV_TEXT;
    for (int i = first; i < std::min(line.nvars, first + perline); i++) {
        const rcpdf* r = realrcp(i);
        if (!r) {
            dupblnk(21);
            continue;
        }
        std::string op = rcpstr(r, 1);
        dupblnk(4);
        // A text of up to 8 bytes is right-justified in 8 columns, as clistd does with the names;
        // a longer one starts at the left of the field.
        spoutf(op.size() <= 8 ? "%8s             " : "%-21s", op.c_str());
    }
    return newline();
}

// Prints one observation as a block of name and value items, with a blank line before and after
// it. clistcmd passes its header option as titled, so noheader drops the observation line here.
int clistd(const cmdline& line, int obs, const std::vector<void*>& table, int titled) {
    newline();
    if (titled) {
        c_outlev = LEV_TEXT;
        spoutf("Observation %d", obs);
        newline();
    }
    // An item takes 25 columns: 4 blanks, 8 for the name, 1 blank and 12 for the value. Line width
    // 80 gives 3 items a row. The lower bound of 1 keeps the remainders below from dividing by
    // zero on a narrow line.
    const int perline = std::max(1, dorir_linewidth / 25);
    bool prevlong = false, open = false;
    for (int i = 0; i < line.nvars; i++) {
        if (i % perline == 0)
            if (int rc = c_displaylags(line, i, perline)) return rc;
        const int v = realvarlist(i);
        const int t = typlist[v - 1];
        c_outlev = LEV_TEXT;
        // A cut string has printed two dots beyond its 12 columns, so the next item in the row
        // gives up two of its blanks and still starts in its place.
        dupblnk(prevlong ? 2 : 4);
        spout21((tw_pad(abvar(varlist[v - 1], 8), 8, 1) + " ").c_str());
        c_outlev = LEV_RESULT;
        prevlong = false;
        void* set = table[static_cast<size_t>(i)];
        if (is_strtype(t)) {
            char b[256];
            std::string s = skorvi_data(v, obs, b);
            spout21(tw_pad(s.substr(0, tw_cut(s, 12)), 12, 1).c_str());
            if (tw_width(s) > 12) {
                spout21("..");
                prevlong = true;
            }
        } else {
            const double x = rkorvi_data(i, obs);
            const int w = t == ST_FLOAT ? 9 : 12;
            // A float is shown in 9 columns, and these 3 blanks bring it to the 12 of the other
            // types.
            if (w == 9) dupblnk(3);
            char fmt[49];
            suformd(w == 9 ? "%9.0g" : "%12.0g", fmtlist[v - 1], fmt);
            const char* label = vlfindzval(set, x);
            std::string text = label ? std::string(label, tw_cut(label, w)) : sreforms(fmt, x);
            spout21(pad(text, w, false).c_str());
        }
        open = true;
        if ((i + 1) % perline == 0) {
            if (int rc = newline()) return rc;
            pollbreak();
            open = false;
        }
    }
    // Ends a row that is not full. With 5 variables at 3 a row, the loop ended the first row after
    // the third item, and open is still set after the fifth; with 6 it is clear and no extra line
    // is printed.
    if (open && newline()) return 1;
    pollbreak();
    return newline();
}

}  // namespace

int pr_hdr2(const cmdline& line, int numbered) {
    keep lev(c_outlev, u8{LEV_TEXT});
    newline();
    auto obsblanks = [&] {
        if (numbered) dupblnk(hdrobswidth(line));
    };
    // The text is abbreviated to the format's width before padding, so a long name cannot push the
    // later columns out of line with the values from clisto.
    auto field = [](int i, const std::string& text) {
        const int v = realvarlist(i);
        const int w = strfmtwid(fmtlist[v - 1]);
        return pad(abvar(text.c_str(), w), w, fmtleft(fmtlist[v - 1]));
    };
    const std::string sep0 = numbered ? " " : "";
    // Operators that do not fit beside the names get a line of their own first, with blanks over
    // the plain variables. Otherwise elemname puts operator and name together in the one line
    // below.
    if (anyops(line) && !dohoriz(line)) {
        obsblanks();
        for (int i = 0; i < line.nvars; i++) {
            const rcpdf* r = realrcp(i);
            const int v = realvarlist(i);
            const int w = strfmtwid(fmtlist[v - 1]);
            spout21((i ? "  " : sep0).c_str());
            spout21(pad(r ? rcpstr(r, 1) : "", w, fmtleft(fmtlist[v - 1])).c_str());
        }
        if (newline()) return 1;
    }
    obsblanks();
    const bool horiz = anyops(line) && dohoriz(line);
    for (int i = 0; i < line.nvars; i++) {
        spout21((i ? "  " : sep0).c_str());
        spout21(field(i, horiz ? elemname(i) : std::string(varlist[realvarlist(i) - 1])).c_str());
    }
    return newline() ? 1 : 0;
}

int clistcmd() {
    cmdline line;
    if (int rc = parse({.opable = ABLE_OPTIONAL, .byable = ABLE_OPTIONAL, .tsok = ABLE_OPTIONAL}, &line)) return rc;
    // Each group reads the options again: the first group's finders marked them taken.
    if (byvar) resetopt();
    if (recipeheap_next)
        if (int rc = rcpxeqinit()) return rc;
    // Labels, numbers and header are on unless switched off; double spacing is off unless asked
    // for. All findopt calls, with the one for display below, come before chkopt, which checks
    // what is left.
    const int labels = findopt("label", 1, 1), numbered = findopt("obs", 1, 1), header = findopt("header", 1, 1),
              dbl = findopt("doublespace", 2, 0);
    // Three 9-column variables, numbered, with the range ending below 1000 give 4 + 3 * 11 = 37.
    // The printed line is 5 + 27 + 4 = 36 columns, which is W - 1, so blocks become the default
    // when the line width is below 36. An explicit display or nodisplay overrides that.
    int W = numbered ? hdrobswidth(line) : 0;
    for (int i = 0; i < line.nvars; i++) W += strfmtwid(fmtlist[realvarlist(i) - 1]) + 2;
    const int display = findopt("display", 1, dorir_linewidth < W - 1);
    if (int rc = chkopt()) return rc;
    std::vector<void*> table;
    if (int rc = deflaba(line, labels, &table)) return rc;
    if (line.nvars == 0) return 0;
    keep lev(c_outlev);
    // The column header belongs to the line layout alone and is printed once, before the first
    // observation.
    if (!display && header && pr_hdr2(line, numbered)) return 1;
    for (int j = line.first; j <= line.last; j++) {
        if (!selobs(j)) continue;
        if (display) {
            if (clistd(line, j, table, header)) return 1;
        } else {
            if (dbl && newline()) return 1;
            if (clisto(line, j, table, numbered)) return 1;
        }
    }
    return 0;
}

}  // namespace dorir
