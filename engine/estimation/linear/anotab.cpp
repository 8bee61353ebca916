// The anova table: each term's sum of squares, degrees of freedom and F test (partial, or
// sequential through the joint test of the terms that follow), posted to e() right after a
// fit and printed from e() or, when the other kind of sums of squares is asked for on a
// replay, recomputed and printed without posting. A term with an error term is tested against
// that term's mean square; in a nested model the error term is shown right under the term it
// serves, without F, and then on its own row with its own test.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/data/dm.h"
#include "engine/data/numfmt.h"
#include "engine/data/results.h"
#include "engine/data/vartype.h"
#include "engine/dist/dist.h"
#include "engine/estimation/linear/anova.h"
#include "engine/expr/mathfn.h"
#include "engine/matrix/usbstate.h"
#include "engine/output/spout.h"
#include "engine/output/textwidth.h"

namespace dorir {

// Both printing helpers change c_outlev and leave it changed, so code that calls spoutf directly
// has to set LEV_RESULT itself after a txt.
static void txt(const std::string& s) {
    c_outlev = LEV_TEXT;
    spoutkdm(s.c_str());
}
static void num(const char* fmt, double x) {
    c_outlev = LEV_RESULT;
    spout21(sreforms(fmt, x).c_str());
}

// Fills one entry per term in list order and stops at the first failing test with its code. The
// residual mean square is 0 when there are no residual degrees of freedom, and F then comes out
// missing for terms tested against the residual.
int anostats(const anova_struct& m, const s_pa& st, int sstype, std::vector<anotstat>* out) {
    out->assign(static_cast<size_t>(m.nterms()), anotstat{});
    const double mse = st.df_r > 0 ? st.rss / st.df_r : 0;
    double C = 0;
    int D = 0;
    for (int t = 0; t < m.nterms(); t++) {
        anotstat& s = (*out)[static_cast<size_t>(t)];
        const int code = m.terms[static_cast<size_t>(t)].errterm;
        if (sstype == 1) {
            if (int rc = anoobtainf(m, t, &s.ss, &s.F, &s.df, mse)) return rc;
        } else {
            double J;
            int d;
            if (int rc = anossh(m, t, &J, &d, mse)) return rc;
            // anotest reports a missing sum of squares when the hypothesis has rank 0. Here that
            // means the later terms add nothing, so it counts as 0.
            if (J >= misval) J = 0;
            double C1 = st.mss - J;
            int D1 = st.df_m - d;
            // C1 and D1 are what the terms up to t explain together, and C and D the same up to
            // the term before. With mss 100 and 5 model df, a rest of J = 30 on 3 df gives the
            // first term 70 on 2 df; with nothing left after the second term, it gets 100 - 70 =
            // 30 on 3 df.
            s.ss = C1 - C;
            s.df = D1 - D;
            s.F = s.df > 0 && mse > 0 ? s.ss / s.df / mse : misval;
            // The error term's own sequential step starts from the totals reached at t, so C1 and
            // D1 go in before they become C and D.
            if (code >= 0)
                if (int rc = anosshmore(m, t, code, st.df_m, D1, &s.sse, st.mss, C1, &s.dfe)) return rc;
            C = C1;
            D = D1;
        }
        s.dfden = st.df_r;
        if (code >= 0) {
            if (sstype == 1) {
                double Fe;
                // Only the error term's sum of squares and df are wanted; its F against the
                // residual, Fe, is dropped.
                if (int rc = anoobtainf(m, code, &s.sse, &Fe, &s.dfe, mse)) return rc;
            }
            // Replaces the F against the residual. A term with 40 on 2 df and an error term with
            // 30 on 6 df give 20 / 5 = 4. A zero or missing denominator, or a term with no df,
            // leaves F missing.
            s.F = s.df != 0 && s.dfe != 0 && s.sse != 0 && s.sse < misval && s.ss < misval ? s.ss / s.df / (s.sse / s.dfe)
                                                                                          : misval;
            s.dfden = s.dfe;
        }
        // Code -2 marks a term that serves only as an error term, so it carries no test of its
        // own.
        if (code == -2) s.F = misval;
    }
    return pollbreak();
}

// Reads back the names that anotabcomp posts, numbered from 1 in list order. The denominator sum
// of squares is not read, since printing needs only dfden for the tail probability.
void anostored(const anova_struct& m, const s_pa& st, std::vector<anotstat>* out) {
    out->assign(static_cast<size_t>(m.nterms()), anotstat{});
    for (int t = 0; t < m.nterms(); t++) {
        anotstat& s = (*out)[static_cast<size_t>(t)];
        std::string k = std::to_string(t + 1);
        int code = m.terms[static_cast<size_t>(t)].errterm;
        s.ss = estval_get_double(("ss_" + k).c_str());
        double df = estval_get_double(("df_" + k).c_str());
        // A missing df becomes 0, which anoline prints as a row of zeros without mean square or F.
        s.df = df < misval ? static_cast<int>(df) : 0;
        s.F = code == -2 ? misval : estval_get_double(("F_" + k).c_str());
        s.dfden = st.df_r;
        if (code >= 0) {
            double d = estval_get_double(("dfdenom_" + k).c_str());
            s.dfden = d < misval ? static_cast<int>(d) : 0;
        }
    }
}

// Hands out a copy of the regress state, so the caller's values stay the same if the stored state
// changes during the tests.
static bool loadreg(s_pa* st) {
    int k;
    s_pa* p = find_spa(&k);
    if (!p) return false;
    *st = *p;
    return true;
}

// Posts from freshly computed tests. The rc checks chain, so the first failed post skips the rest
// of that term and ends the loop, while results posted before it remain.
static int anotabcomp(const anova_struct& m) {
    s_pa st;
    if (!loadreg(&st)) return error(RC_NOESTIMATES);
    std::vector<std::string> vn;
    loadvn(&vn);
    if (int rc = estval_set_local("sstype", m.sstype == 1 ? "partial" : "sequential")) return rc;
    std::vector<anotstat> s;
    if (int rc = anostats(m, st, m.sstype, &s)) return rc;
    for (int t = 0; t < m.nterms(); t++) {
        const anotstat& a = s[static_cast<size_t>(t)];
        const int code = m.terms[static_cast<size_t>(t)].errterm;
        std::string k = std::to_string(t + 1);
        int rc = estval_set_local(("term_" + k).c_str(), termname(m, t, vn).c_str());
        if (!rc && code >= 0) rc = estval_set_local(("errorterm_" + k).c_str(), termname(m, code, vn).c_str());
        // A sum of squares found by subtraction can come out slightly below zero through rounding;
        // it is posted as 0.
        if (!rc) rc = estval_set_scalar(("ss_" + k).c_str(), a.ss < 0 ? 0 : a.ss);
        if (!rc) rc = estval_set_scalar(("df_" + k).c_str(), a.df);
        if (!rc && code >= 0) rc = estval_set_scalar(("ssdenom_" + k).c_str(), a.sse < 0 ? 0 : a.sse);
        if (!rc && code >= 0) rc = estval_set_scalar(("dfdenom_" + k).c_str(), a.dfe);
        // A pure error term gets no F result, and anostored accordingly supplies a missing one
        // without looking it up.
        if (!rc && code != -2) rc = estval_set_scalar(("F_" + k).c_str(), a.F);
        if (rc) return rc;
    }
    return pollbreak();
}

// One column more than the digits of the largest df, and at least 6: 1234 gives 6, 1234567 gives
// 8. The absolute value is taken as a long so that the smallest int can be negated where long is
// wider.
int anodfw(int maxdf) {
    int digits = 1;
    for (long d = maxdf < 0 ? -static_cast<long>(maxdf) : maxdf; d >= 10; d /= 10) digits++;
    return std::max(6, digits + 1);
}

int prtot(int sstype, int stubw, int dfw) {
    newline();
    txt("                  Source {c |}");
    txt(sstype == 1 ? "  Partial SS    " : "    Seq. SS     ");
    txt(std::string(static_cast<size_t>(dfw - 6), ' ') + "df       MS           F     Prob > F\n");
    seperat(stubw, dfw);
    return stopflag;
}

// The blanks and the left rule always fill 25 columns, matching the padded stub and its space in
// anostubs. The right rule is as wide as a full row of anoline: 1 + 11 + dfw + 1 + 11 + 3 + 8 + 4
// + 7, which is 52 when dfw is 6. A changed format there needs the same change here.
void seperat(int stubw, int dfw) {
    char b[80];
    std::snprintf(b, sizeof b, "{hline %d}{c +}{hline %d}\n", stubw, 52 + dfw - 6);
    dupblnk(25 - stubw);
    txt(b);
}

static void seperat0() { txt("                         {c |}\n"); }

// Each filled stub line but the last ends its own output line, so the numbers that follow land
// beside the last one. With no filled line, a blank stub keeps the columns aligned.
void anostubs(const std::string stub[4]) {
    bool any = false;
    for (int i = 0; i < 4; i++) {
        if (stub[i].empty()) continue;
        if (any) newline();
        txt(tw_pad(stub[i], 24, 1) + " {c |} ");
        any = true;
    }
    if (!any) txt("                         {c |} ");
}

// With df 0 the row ends after two zeros, which also avoids dividing by df. Passing a missing F is
// how callers suppress the F and probability columns; a huge F that would overflow its column is
// left out too.
void anoline(const std::string stub[4], int df, int dfden, double ss, double F, int dfw) {
    anostubs(stub);
    if (df == 0) {
        num("%11.0g", 0);
        c_outlev = LEV_RESULT;
        spoutf("%*d", dfw, 0);
    } else {
        num("%11.0g", ss);
        c_outlev = LEV_RESULT;
        spoutf("%*d ", dfw, df);
        num("%11.0g", ss < misval ? ss / df : misval);
        if (F < misval && F < 99999999) {
            spout21("   ");
            num("%8.2f", F);
            spout21("    ");
            num("%7.4f", ftail2(F, df, dfden));
        }
    }
    newline();
    pollbreak();
}

static void oneline(const char* label, int df, int dfden, double ss, double F, int dfw) {
    std::string st[4] = {label, "", "", ""};
    anoline(st, df, dfden, ss, F, dfw);
}

// Measures the stubs with the same width of 24 that the table uses, so the rule covers the longest
// line. The floor of 10 leaves room for the fixed labels such as Residual.
int findstublen(const anova_struct& m, const std::vector<std::string>& vn) {
    size_t w = 10;
    for (int t = 0; t < m.nterms(); t++) {
        std::string st[4];
        anostub(m, t, vn, 24, st);
        for (const std::string& l : st) w = std::max(w, l.size());
    }
    return static_cast<int>(w) + 1;
}

// The table from per-term values (stored or recomputed).
static int anotabprint(const anova_struct& m, const s_pa& st, const std::vector<anotstat>& s, int sstype, int recompute) {
    std::vector<std::string> vn;
    loadvn(&vn);
    const int w = findstublen(m, vn);
    keep<u8> lev(c_outlev, LEV_TEXT);
    newline();
    txt("                           Number of obs =");
    c_outlev = LEV_RESULT;
    double n = st.N;
    spoutf("%8d", n >= 2147483647.0 ? 2147483647 : static_cast<int>(n));
    txt("     R-squared     =");
    if (st.r2 < misval) num("%8.4f", st.r2);
    if (newline()) return 1;
    txt("                           Root MSE      =");
    num("%8.0g", stsqrt(st.mse));
    txt("     Adj R-squared =");
    if (st.r2_a < misval) num("%8.4f", st.r2_a);
    newline();
    // All rows share one df width, so the largest df of the whole table is needed before the
    // heading is printed.
    int maxdf = std::max(st.df_t, std::max(st.df_m, st.df_r));
    for (const anotstat& a : s) maxdf = std::max(maxdf, a.df);
    const int dfw = anodfw(maxdf);
    if (prtot(sstype, w, dfw)) return 1;
    oneline("Model", st.df_m, st.df_r, st.mss, st.F, dfw);
    seperat0();
    bool flag = false;
    for (int t = 0; t < m.nterms(); t++) {
        const anotstat& a = s[static_cast<size_t>(t)];
        const int code = m.terms[static_cast<size_t>(t)].errterm;
        std::string stub[4];
        anostub(m, t, vn, 24, stub);
        // flag says that the previous term is tested against this one. Such a term is printed
        // without F and closed by a rule, then printed again with its own test unless its code is
        // -2. For A with error term B right after it, the rows are A, B without F, a rule, and B
        // with F if B has a test.
        if (code == -2 || flag) {
            anoline(stub, a.df, a.dfden, a.ss, misval, dfw);
            seperat(w, dfw);
        }
        if (code != -2) anoline(stub, a.df, a.dfden, a.ss, a.F, dfw);
        flag = code >= 0 && code == t + 1;
        if (stopflag) return 1;
    }
    seperat0();
    oneline("Residual", st.df_r, st.df_r, st.rss, misval, dfw);
    seperat(w, dfw);
    oneline("Total", st.df_t, st.df_r, st.tss, misval, dfw);
    if (dmfind0("repeated", DM_ESTRESULT))
        if (int rc = reptab(m, w, recompute)) return rc;
    return pollbreak();
}

int anotab(const anova_struct& m, int display) {
    if (!display) return anotabcomp(m);
    s_pa st;
    if (!loadreg(&st)) return error(RC_NOESTIMATES);
    // Without a stored sstype the results count as not partial, so a request for partial sums is
    // recomputed.
    bool storedpartial = false;
    if (estval_find("sstype") == RFOUND_MACRO) {
        char b[16];
        retval_get_as_string(b, sizeof b);
        storedpartial = std::string(b) == "partial";
    }
    std::vector<anotstat> s;
    // Stored values serve only when their kind is the one asked for: stored partial with m.sstype
    // 1 gives 0, stored sequential with m.sstype 1 gives 1.
    int recompute = storedpartial != (m.sstype == 1);
    if (recompute) {
        if (int rc = anostats(m, st, m.sstype, &s)) return rc;
    } else {
        anostored(m, st, &s);
    }
    if (int rc = anotabprint(m, st, s, m.sstype, recompute)) return rc;
    return pollbreak();
}

}  // namespace dorir
