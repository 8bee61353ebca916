// The manova table: the legend and header, one block of four rows (Wilks, Pillai,
// Lawley-Hotelling, Roy) per tested term with its stub, df-only rows for the residual, the
// total and the error terms, and the separators; the stub of a set of terms for manovatest.
// The stubs of single terms, their width and the level report are anova's (anotab.cpp,
// anodesign.cpp).
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/base/errors.h"
#include "engine/base/loopstate.h"
#include "engine/base/guards.h"
#include "engine/base/platform.h"
#include "engine/data/dm.h"
#include "engine/data/numfmt.h"
#include "engine/data/results.h"
#include "engine/estimation/linear/manova.h"
#include "engine/output/spout.h"
#include "engine/parse/varlist.h"
#include "engine/output/textwidth.h"

namespace dorir {

// Prints the manova table from results already in store: manotab reads the degrees of freedom as
// estimation scalars and hands mline the name of each statistics matrix, so manoextrabld must have
// posted "stat_m", "stat_k" and "df_k" beforehand. Each row goes out through stubcell, txt and
// res. These set c_outlev without putting it back, which is why the printing functions that call
// them hold a keep guard on it. Widths are fixed so that the vertical bar falls in column 26 of
// every row and separator. sethdr prints nothing and just builds stub text.
static void txt(const char* s) {
    c_outlev = LEV_TEXT;
    spout21(s);
}

static void res(const char* s) {
    c_outlev = LEV_RESULT;
    spout21(s);
}

// The blanks and the rule together fill 25 columns whatever w is, so the cross meets the bar that
// stubcell prints: w = 12 gives 13 blanks and 12 dashes, with the cross in column 26.
void mseperat(int w) {
    keep<u8> lev(c_outlev, LEV_TEXT);
    dupblnk(25 - w);
    spoutkdmf("{hline %d}{c +}{hline 50}\n", w);
}

void bseperat(int w) {
    keep<u8> lev(c_outlev, LEV_TEXT);
    dupblnk(25 - w);
    spoutkdmf("{hline %d}{c BT}{hline 50}\n", w);
}

void tseperat() {
    keep<u8> lev(c_outlev, LEV_TEXT);
    dupblnk(25);
    spoutkdm("{c LT}{hline 50}\n");
}

int mprtot(int w) {
    keep<u8> lev(c_outlev, LEV_TEXT);
    newline();
    txt("                           W = Wilks' lambda      L = Lawley-Hotelling trace\n");
    txt("                           P = Pillai's trace     R = Roy's largest root\n");
    newline();
    spoutkdm("                  Source {c |}  Statistic     df   F(df1,    df2) =   F   Prob>F\n");
    dupblnk(25 - w);
    return spoutkdmf("{hline %d}{c +}{hline 50}\n", w);
}

static void stubcell(const std::string& s) {
    txt((tw_pad(s, 24, 1) + " ").c_str());
    spoutkdm("{c |} ");
}

// With stats false the name and kind are not read, so callers pass nullptr and 0, and the rows
// hold just the stub and df. With stats true the named matrix must be the 4 x 6 one compmstat
// stores. The return is 0, the break flag, or RC_MANOVARESULTS.
int mline(const char* name, int kind, const std::string stub[4], int df, bool stats) {
    keep<u8> lev(c_outlev, LEV_TEXT);
    if (!stats) {
        for (int i = 0; i < 4; i++) {
            // The first line is printed even with an empty stub because it carries the df; an
            // empty later line ends the stub.
            if (i > 0 && stub[i].empty()) break;
            if (i > 0) newline();
            stubcell(stub[i]);
            dupblnk(10);
            if (i == 0) {
                char b[24];
                std::snprintf(b, sizeof b, " %6d", df);
                res(b);
            }
        }
        newline();
        return stopflag;
    }
    std::vector<double> st;
    int r = 0, c = 0;
    // The shape is checked before the loop, which indexes 24 elements as row i times 6 without
    // further tests.
    if (!mfetch(name, kind, &st, &r, &c) || r != 4 || c != 6) return RC_MANOVARESULTS;
    static const char letters[4] = {'W', 'P', 'L', 'R'};
    for (int i = 0; i < 4; i++) {
        const double* row = &st[static_cast<size_t>(i) * 6];
        // Column 5 is the exact flag. A statistic not marked exact is an upper bound for Roy's
        // root (row 3) and an approximation for the other three.
        const char flag = row[5] == 1 ? 'e' : i == 3 ? 'u' : 'a';
        stubcell(stub[i]);
        char b[32];
        std::snprintf(b, sizeof b, "%c ", letters[i]);
        txt(b);
        res(sreforms("%8.4f", row[0]).c_str());
        // The df belongs to the whole term and is shown on the Wilks row alone; the 8 blanks of
        // the other rows equal the width of " %6d ".
        if (i == 0) {
            std::snprintf(b, sizeof b, " %6d ", df);
            res(b);
        } else {
            dupblnk(8);
        }
        // The print order differs from the stored order: df1 and df2 (columns 2 and 3) come before
        // F (column 1), then the p-value.
        res(sreforms("%7.1f", row[2]).c_str());
        res(" ");
        res(sreforms("%7.1f", row[3]).c_str());
        res(" ");
        res(sreforms("%8.2f", row[1]).c_str());
        res(sreforms("%7.4f", row[4]).c_str());
        std::snprintf(b, sizeof b, " %c", flag);
        res(b);
        newline();
    }
    return stopflag;
}

static void onestub(const char* text, std::string stub[4]) {
    for (int i = 0; i < 4; i++) stub[i].clear();
    stub[0] = text;
}

int manotab(const manova_struct& m) {
    if (m.mdl.sstype != 1) return RC_MANOVARESULTS;
    std::vector<std::string> vn;
    loadnames("mvn", &vn);
    const int w = findstublen(m.mdl, vn);
    const int dfm = static_cast<int>(estval_get_double("df_m"));
    const int dfr = static_cast<int>(estval_get_double("df_r"));
    const int nt = m.mdl.nterms();
    keep<u8> lev(c_outlev, LEV_TEXT);
    newline();
    txt("                           Number of obs =");
    char b[32];
    std::snprintf(b, sizeof b, "%8d", static_cast<int>(estval_get_double("N")));
    res(b);
    newline();
    if (mprtot(w)) return 1;
    std::string stub[4];
    // With a single term the Model block is left out and the term's own block opens the table.
    if (nt > 1) {
        onestub("Model", stub);
        if (int rc = mline("stat_m", DM_EMATRIX, stub, dfm, true)) return rc;
        tseperat();
        onestub("Residual", stub);
        mline(nullptr, 0, stub, dfr, false);
        mseperat(w);
    }
    bool flag = false;
    for (int k = 1; k <= nt; k++) {
        if (int rc = pollbreak()) return rc;
        const int pos = k - 1;
        anostub(m.mdl, pos, vn, 24, stub);
        std::snprintf(b, sizeof b, "df_%d", k);
        const int df = static_cast<int>(estval_get_double(b));
        std::snprintf(b, sizeof b, "stat_%d", k);
        const int e = m.mdl.terms[static_cast<size_t>(pos)].errterm;
        // An error term of -2 means the term has no test: manoextrabld stores its df but no
        // statistics matrix, so asking mline for one would fail.
        if (e == -2) {
            mline(nullptr, 0, stub, df, false);
            mseperat(w);
            flag = false;
            continue;
        }
        if (flag) {
            // This term is the error term of the block above: its df first.
            mline(nullptr, 0, stub, df, false);
            mseperat(w);
        }
        if (int rc = mline(b, DM_EMATRIX, stub, df, true)) return rc;
        if (e >= 0 || nt > 1) tseperat();
        // Set when the error term is the very next term. With terms A and B where A is tested
        // against B, A's block is followed by B's df row and then by B's own test.
        flag = e >= 0 && e == pos + 1;
    }
    if (nt == 1) tseperat();
    onestub("Residual", stub);
    mline(nullptr, 0, stub, dfr, false);
    mseperat(w);
    onestub("Total", stub);
    // The two add up to the observations less the constant: 50 observations and rank 4 with a
    // constant give 3 + 46 = 49.
    mline(nullptr, 0, stub, dfm + dfr, false);
    bseperat(w);
    dupblnk(25);
    txt("  e = exact, a = approximate, u = upper bound on F\n");
    return pollbreak();
}

// Variables of term t are those of tvars from the previous entry of ends up to ends[t]. Returns
// the length of the longest line.
int sethdr(const anotdf& set, const std::vector<std::string>& vn, int width, std::string lines[4]) {
    for (int i = 0; i < 4; i++) lines[i].clear();
    int at = 0, from = 0;
    bool full = false;
    for (int t = 0; t < set.nt && !full; t++) {
        const int to = set.ends[static_cast<size_t>(t)];
        for (int i = from; i < to; i++) {
            const int vi = set.tvars[static_cast<size_t>(i)];
            std::string nm = abvar(vi >= 0 && vi < static_cast<int>(vn.size()) ? vn[static_cast<size_t>(vi)].c_str() : "?", 11);
            const bool lastvar = i == to - 1, lastterm = t == set.nt - 1;
            const int joiner = lastvar && lastterm ? 0 : 1;
            // Room is kept for the operator or blank that follows, and a line stays shorter than
            // width: at width 10, "aaaa*" plus "bbbb" wraps when something follows (5 + 4 + 1) but
            // fits as the last name. An empty line takes its name whatever the length, so wrapping
            // moves on.
            if (tw_width(lines[at]) + tw_width(nm) + joiner >= width && !lines[at].empty()) {
                if (!lines[at].empty() && lines[at].back() == ' ') lines[at].pop_back();
                if (at == 3) {
                    // When a fifth line would be needed, the fourth loses its names to "etc." and
                    // both loops end.
                    lines[3] = "etc.";
                    full = true;
                    break;
                }
                at++;
            }
            lines[at] += nm;
            if (!lastvar) {
                u8 op = set.tops[static_cast<size_t>(i)];
                lines[at] += op == 2 ? "|" : "*";
            } else if (!lastterm) {
                lines[at] += " ";
            }
        }
        from = to;
    }
    int longest = 0;
    for (int i = 0; i < 4; i++) longest = std::max(longest, static_cast<int>(lines[i].size()));
    return longest;
}

}  // namespace dorir
