// Tests and measures of association of a two-way table (tabstats.h). Concordant and discordant
// counts of every cell come from exclusive two-dimensional prefix sums of the counts (64-bit
// integers, exact), so gamma and tau-b cost one pass over the cells. Gamma and its asymptotic
// standard error: Goodman and Kruskal (1972), "Measures of association for cross
// classifications IV", JASA 67, 415-421; tau-b and its standard error: Agresti (1984),
// Analysis of Ordinal Categorical Data, Wiley, section 9.4. A statistic or probability that
// cannot be formed is missing, never an infinity or a made-up 0.
#include "engine/estimation/tables/tabstats.h"

#include <cmath>
#include <cstring>
#include <string>

#include "engine/data/results.h"
#include "engine/dist/dist.h"
#include "engine/estimation/tables/sumstats.h"
#include "engine/estimation/tables/tabout.h"
#include "engine/expr/mathfn.h"

namespace dorir {

namespace {

// Exclusive prefix sums S[i][j] = Σ counts of rows < i and columns < j, (r+1) × (c+1).
struct prefix {
    std::vector<i64> s;
    int r, c;
    explicit prefix(const tbcounts& t) : s(static_cast<size_t>(t.r + 1) * static_cast<size_t>(t.c + 1), 0), r(t.r), c(t.c) {
        // Each entry is built from its three filled neighbours plus one cell, so row 0 and column
        // 0 must stay 0. Counts 1 2 / 3 4 give S[1][1] = 1, S[1][2] = 3, S[2][1] = 4 and S[2][2] =
        // 10.
        for (int i = 0; i < r; i++)
            for (int j = 0; j < c; j++) at(i + 1, j + 1) = at(i, j + 1) + at(i + 1, j) - at(i, j) + t.at(i, j);
    }
    // Rows here are packed c + 1 entries apart, unlike the fixed TB_STRIDE of tbcounts, so the two
    // layouts can't share an index.
    i64& at(int i, int j) { return s[static_cast<size_t>(i) * static_cast<size_t>(c + 1) + static_cast<size_t>(j)]; }
    i64 at(int i, int j) const { return s[static_cast<size_t>(i) * static_cast<size_t>(c + 1) + static_cast<size_t>(j)]; }
    // Counts strictly below and right plus strictly above and left of cell (i, j).
    i64 concord(int i, int j) const {
        const i64 all = at(r, c);
        // Inclusion and exclusion: the rows through i and the columns through j are taken off, and
        // their overlap, taken off twice, is added back. For cell (0, 0) of 1 2 / 3 4 this is 10 -
        // 3 - 4 + 1 = 4.
        const i64 belowright = all - at(i + 1, c) - at(r, j + 1) + at(i + 1, j + 1);
        return belowright + at(i, j);
    }
    // Counts strictly below and left plus strictly above and right.
    i64 discord(int i, int j) const {
        const i64 belowleft = at(r, j) - at(i + 1, j);
        const i64 aboveright = at(i, c) - at(i, j + 1);
        return belowleft + aboveright;
    }
};

// P = Σ n·C and Q = Σ n·D over all cells, in doubles (their products can pass 2^63).
void getpq(const tbcounts& t, const prefix& pf, double* P, double* Q) {
    *P = *Q = 0;
    // Each pair of observations is met from both its cells, so P and Q are twice the numbers of
    // pairs: 1 2 / 3 4 gives P = 8 and Q = 12. The factor cancels in gamma, (8 - 12) / 20 = -0.2.
    for (int i = 0; i < t.r; i++)
        for (int j = 0; j < t.c; j++) {
            const double n = static_cast<double>(t.at(i, j));
            *P += n * static_cast<double>(pf.concord(i, j));
            *Q += n * static_cast<double>(pf.discord(i, j));
        }
}

double dbl(i64 x) { return static_cast<double>(x); }

void tab2chi(int lr, const tbcounts& t) {
    const double stat = getchi(lr, t);
    const int df = (t.r - 1) * (t.c - 1);
    // A missing statistic is an ordinary large double, so it must not reach the tail function,
    // which would take it for a huge chi-squared.
    const double p = stat < misval ? chi2tail2(stat, df) : misval;
    tbpost(lr ? "chi2_lr" : "chi2", stat, lr ? 6 : 4);
    tbpost(lr ? "p_lr" : "p", p, lr ? 7 : 5);
    tab2prl(lr ? "likelihood-ratio chi2" : "Pearson chi2", 0, df, 1, stat, p);
}

void tab2crv(const tbcounts& t) {
    double V;
    if (t.r == 2 && t.c == 2) {
        // A 2 × 2 table keeps the sign of the association, which the square root below would lose:
        // 1 2 / 3 4 gives (4 - 6) / sqrt(3·7·4·6), about -0.089. Index 2 addresses the totals.
        const double num = dbl(t.at(0, 0)) * dbl(t.at(1, 1)) - dbl(t.at(0, 1)) * dbl(t.at(1, 0));
        V = fixnan(num / std::sqrt(dbl(t.at(0, 2)) * dbl(t.at(1, 2)) * dbl(t.at(2, 0)) * dbl(t.at(2, 1))));
    } else {
        const double X2 = getchi(0, t);
        const int m = t.r < t.c ? t.r : t.c;
        // With a single row or column m - 1 is 0 and the quotient has no finite value; fixnan
        // deals with that.
        V = X2 < misval ? fixnan(std::sqrt(X2 / dbl(t.at(t.r, t.c)) / (m - 1))) : misval;
    }
    tbpost("CramersV", V, 9);
    // The label holds markup for one accented letter, so its visible length, 10, is passed for the
    // padding.
    tab2prl("Cram{c e'}r's V", 10, -1, 1, V, misval);
}

void tab2gma(const tbcounts& t, const prefix& pf) {
    double P, Q;
    getpq(t, pf, &P, &Q);
    const double g = fixnan((P - Q) / (P + Q));
    double s = 0;
    for (int i = 0; i < t.r; i++)
        for (int j = 0; j < t.c; j++) {
            // For 1 2 / 3 4 the four deviations are 48, -24, -16 and 12; weighted by the counts
            // their squares sum to 4800, and the error is 4·sqrt(4800) / 400, about 0.69.
            const double d = Q * dbl(pf.concord(i, j)) - P * dbl(pf.discord(i, j));
            s += dbl(t.at(i, j)) * d * d;
        }
    const double ase = fixnan(4 * std::sqrt(s) / ((P + Q) * (P + Q)));
    tbpost("gamma", g, 10);
    tbpost("ase_gam", ase, 11);
    tab2prl("gamma", 0, -1, 0, g, ase);
}

void tab2taub(const tbcounts& t, const prefix& pf) {
    double P, Q;
    getpq(t, pf, &P, &Q);
    const double N = dbl(t.at(t.r, t.c));
    double sr = 0, sc = 0;
    for (int i = 0; i < t.r; i++) sr += dbl(t.at(i, t.c)) * dbl(t.at(i, t.c));
    for (int j = 0; j < t.c; j++) sc += dbl(t.at(t.r, j)) * dbl(t.at(t.r, j));
    // wr is 0 when one row holds all observations, and wc likewise for columns; tau then has a
    // zero denominator. Row totals 3 and 7 give wr = 100 - 58 = 42.
    const double wr = N * N - sr, wc = N * N - sc;
    const double tau = fixnan((P - Q) / std::sqrt(wr * wc));
    double ase = misval;
    if (tau < misval) {
        double s = 0;
        for (int i = 0; i < t.r; i++)
            for (int j = 0; j < t.c; j++) {
                const double v = dbl(t.at(i, t.c)) * wc + dbl(t.at(t.r, j)) * wr;
                // The difference of concordant and discordant counts is taken in integers, so it
                // is exact before it becomes a double.
                const double d = 2 * std::sqrt(wr * wc) * dbl(pf.concord(i, j) - pf.discord(i, j)) + tau * v;
                s += dbl(t.at(i, j)) * d * d;
            }
        const double inner = s - N * N * N * tau * tau * (wr + wc) * (wr + wc);
        ase = fixnan(stsqrt(inner) / (wr * wc));
        // Dividing a missing square root by wr * wc could bring it below misval and make it pass
        // for a number, so missing is put back here.
        if (stsqrt(inner) >= misval) ase = misval;
    }
    tbpost("taub", tau, 12);
    tbpost("ase_taub", ase, 13);
    tab2prl("Kendall's tau-b", 0, -1, 0, tau, ase);
}

}  // namespace

void sumit(double* acc, double x) {
    // Missing codes compare at or above misval, so one test catches them all. Once the sum is
    // missing it stays so, whatever is added later.
    if (*acc >= misval || x >= misval)
        *acc = misval;
    else
        *acc += x;
}

double chi2of(double O, double R, double C, double N) {
    const double E = N == 0 ? 0 : R * C / N;
    // One empty row or column therefore makes the whole statistic of getchi missing, unless
    // rmzeros has removed it first.
    if (E == 0) return misval;
    return fixnan((E - O) * (E - O) / E);
}

double lrchi2of(double O, double R, double C, double N) {
    const double E = N == 0 ? 0 : R * C / N;
    if (E == 0) return misval;
    // O·ln(O / E) tends to 0 with O, so an empty cell adds nothing; returning here also keeps the
    // logarithm from being asked for 0.
    if (O == 0) return 0;
    const double l = stlog(O / E);
    return l >= misval ? misval : fixnan(2 * O * l);
}

void rmzeros(tbcounts* t) {
    auto rowzero = [&](int i) {
        for (int j = 0; j <= t->c; j++)
            if (t->at(i, j)) return false;
        return true;
    };
    // After a removal i stays put, because the next row has moved into its place. The totals row
    // moves up with the others and is itself never tested for removal.
    for (int i = 0; i <= t->r;) {
        if (i < t->r && rowzero(i)) {
            for (int k = i; k < t->r; k++)
                for (int j = 0; j <= t->c; j++) t->at(k, j) = t->at(k + 1, j);
            t->r--;
        } else {
            i++;
        }
    }
    // The column pass relies on t->r being already reduced, since it reads and shifts the totals
    // row at its new index.
    if (t->r <= 1) return;
    auto colzero = [&](int j) {
        for (int i = 0; i <= t->r; i++)
            if (t->at(i, j)) return false;
        return true;
    };
    for (int j = 0; j < t->c;) {
        if (colzero(j)) {
            for (int i = 0; i <= t->r; i++)
                for (int k = j; k < t->c; k++) t->at(i, k) = t->at(i, k + 1);
            t->c--;
        } else {
            j++;
        }
    }
}

double getchi(int lr, const tbcounts& t) {
    // Expected counts come from the stored totals, which must agree with the cells; nothing is
    // summed again here.
    const double N = dbl(t.at(t.r, t.c));
    double s = 0;
    for (int i = 0; i < t.r; i++)
        for (int j = 0; j < t.c; j++) {
            const double O = dbl(t.at(i, j)), R = dbl(t.at(i, t.c)), C = dbl(t.at(t.r, j));
            sumit(&s, lr ? lrchi2of(O, R, C, N) : chi2of(O, R, C, N));
        }
    return fixnan(s);
}

void tab2stats(const tbcounts& t, const tbstatopts& o) {
    if (o.chi2) tab2chi(0, t);
    if (o.lrchi2) tab2chi(1, t);
    if (o.V) tab2crv(t);
    if (o.gamma || o.taub) {
        // The prefix sums are built once, only when needed, and serve both measures.
        const prefix pf(t);
        if (o.gamma) tab2gma(t, pf);
        if (o.taub) tab2taub(t, pf);
    }
}

void tab2prl(const char* label, int len, int df, int kind, double value, double p) {
    const int L = len > 0 ? len : static_cast<int>(std::strlen(label));
    auto writelabel = [&] {
        if (len > 0)
            tbkdm(LEV_TEXT, label);
        else
            tbtext(LEV_TEXT, label);
    };
    if (df != -1) {
        const int digits = static_cast<int>(std::to_string(df).size());
        // The 2 stands for the parentheses. "Pearson chi2" with df 4 gets 25 - 12 - 1 - 2 = 10
        // blanks; a label too long for the column gets none, and the line shifts right.
        tbblanks(LEV_TEXT, 25 - L - digits - 2);
        writelabel();
        tbtext(LEV_TEXT, "(");
        tbtext(LEV_RESULT, std::to_string(df));
        tbtext(LEV_TEXT, ")");
    } else {
        tbblanks(LEV_TEXT, 25 - L);
        writelabel();
    }
    tbtext(LEV_TEXT, " = ");
    if (kind == 3) {
        // Sixteen blanks take the place of the value (8), the gap (2) and the six characters of "
        // Pr = " or "ASE = ", so the probabilities line up between lines.
        tbblanks(LEV_TEXT, 16);
        tbnum(LEV_RESULT, "%5.3f", p);
    } else {
        tbnum(LEV_RESULT, "%8.4f", value);
        // Passing misval as p leaves out this part, as tab2crv does for a measure without a
        // probability.
        if (p < misval) {
            tbblanks(LEV_TEXT, 2);
            tbtext(LEV_TEXT, kind ? " Pr = " : "ASE = ");
            tbnum(LEV_RESULT, "%5.3f", p);
        }
    }
    tbendl();
}

}  // namespace dorir
