// One-way analysis of variance of the groups of a summary table (tasano): the between- and
// within-group sums of squares with the F test, Bartlett's test for equal variances
// (Bartlett 1937, "Properties of sufficiency and statistical tests", Proc. R. Soc. A 160,
// 268-282) over the groups with a positive variance, and the Bonferroni, Scheffe and Sidak
// adjusted probabilities of every pairwise difference of means. A statistic or probability that
// cannot be formed is missing (Bartlett's statistic and degrees of freedom 0 when the test
// cannot run); none stops the command.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/base/loopstate.h"
#include "engine/data/results.h"
#include "engine/dist/dist.h"
#include "engine/data/datefmt.h"
#include "engine/data/labfmt.h"
#include "engine/estimation/tables/sumstats.h"
#include "engine/estimation/tables/tabmach.h"
#include "engine/estimation/tables/tabout.h"
#include "engine/output/textwidth.h"
#include "engine/estimation/tables/tas.h"
#include "engine/expr/mathfn.h"
#include "engine/parse/varlist.h"
#include "engine/data/vlabel.h"

namespace dorir {

namespace {

// Zero degrees of freedom make the mean square missing instead of dividing by zero. With a single
// group dfm is 0, so msb and F are both missing and the table leaves F blank.
double meansq(double ss, double df) { return df == 0 ? misval : fixnan(ss / df); }

// x right-aligned in width columns (0: as long as it is).
std::string fmtd(long x, int width = 0) {
    std::string s = std::to_string(x);
    // Pads but never cuts: 12 in width 7 gets five leading blanks, and a number longer than width
    // keeps all its digits and pushes the rest of the line right.
    if (static_cast<int>(s.size()) < width) s.insert(0, static_cast<size_t>(width) - s.size(), ' ');
    return s;
}

// One line of the analysis-of-variance table after its caption.
void anovaline(double ss, long df, double ms, double F, double p) {
    tbblanks(LEV_RESULT, 5);
    tbnum(LEV_RESULT, "%11.0g", ss);
    tbtext(LEV_RESULT, fmtd(df, 7));
    tbblanks(LEV_RESULT, 2);
    tbnum(LEV_RESULT, "%11.0g", ms);
    // The within-groups and total lines pass misval for F and p, which leaves these two columns
    // empty. The between-groups line does the same when F could not be formed.
    if (F < misval) {
        tbblanks(LEV_RESULT, 2);
        tbnum(LEV_RESULT, "%8.2f", F);
        tbblanks(LEV_RESULT, 4);
        tbnum(LEV_RESULT, "%7.4f", p);
    }
    tbendl();
}

// A line centred in 78 columns.
void centre78(const std::string& s) {
    tbblanks(LEV_TEXT, (78 - tw_width(s)) / 2);
    tbtext(LEV_TEXT, s);
    tbendl();
}

// The variable label, or the name shortened to 12 columns when the label is empty.
std::string titlename(int var) {
    std::string s = getvarlab(var_name(var));
    return s.empty() ? std::string(abvar(var_name(var), 12)) : s;
}

// Takes the fewest lines that fit: everything on one line, else the "by" part on its own line, and
// a name too wide to share a line with its lead-in goes below it. A G of 74 columns still fits,
// since "by " brings it to 77.
void dotitle(int sumvar, int groupvar) {
    const std::string X = titlename(sumvar), G = titlename(groupvar);
    const std::string full = "Comparison of " + X + " by " + G;
    if (tw_width(full) <= 77) {
        centre78(full);
        return;
    }
    if (tw_width("Comparison of " + X) <= 77) {
        centre78("Comparison of " + X);
    } else {
        centre78("Comparison of");
        centre78(X);
    }
    if (tw_width(G) <= 74) {
        centre78("by " + G);
    } else {
        centre78("by");
        centre78(G);
    }
}

// One comparison report: test 0 Bonferroni, 1 Scheffe, 2 Sidak.
int tasmc(int test, const std::vector<tasstatdf>& g, const std::vector<int>& first, int groupvar, int sumvar,
          double msw, double dfr, const tasanoopts& o) {
    const int k = static_cast<int>(g.size());
    tbendl();
    dotitle(sumvar, groupvar);
    static const char* const names[3] = {"(Bonferroni)", "(Scheffe)", "(Sidak)"};
    tbblanks(LEV_TEXT, (78 - static_cast<int>(std::string(names[test]).size()) - 1) / 2);
    tbtext(LEV_TEXT, names[test]);
    tbendl();
    char dfmt[sizeof(fmt_t)], gfmt[sizeof(fmt_t)];
    suform("%8.0g", fmtlist[sumvar - 1], dfmt);
    suformd("%8.0g", fmtlist[groupvar - 1], gfmt);
    const bool str = is_strtype(typlist[groupvar - 1]);
    void* set = o.label && !str ? tblabset(groupvar) : nullptr;
    // Prints group i's value in 8 columns, read from the data at the group's first observation, so
    // first must run parallel to g.
    auto groupval = [&](int i) {
        c_outlev = LEV_TEXT;
        if (str)
            tbreformstr(groupvar, first[static_cast<size_t>(i)], 8);
        else
            reformld(gfmt, set, 8, dorir_data(groupvar, first[static_cast<size_t>(i)]));
    };
    // The number of distinct pairs, by which two of the adjustments scale: 4 groups give 6.
    const double q = k * (k - 1) / 2.0;
    auto siglev = [&](int i, int j) {
        const double ni = g[static_cast<size_t>(i)].count, nj = g[static_cast<size_t>(j)].count;
        // The standard error of the difference uses the variance pooled over all groups, not just
        // the two compared, which is why the tests below take dfr degrees of freedom.
        const double se = stsqrt(msw * (1 / nj + 1 / ni));
        // Missing values are large numbers, so they are caught with >=. A zero se, as when no
        // group varies within itself, would divide by zero below.
        if (msw >= misval || se >= misval || se == 0) return misval;
        const double t = std::fabs(g[static_cast<size_t>(i)].mean - g[static_cast<size_t>(j)].mean) / se;
        // Scheffe refers t²/(k-1) to F with k-1 and dfr degrees of freedom: t = 3 among 4 groups
        // gives 9/3 = 3.
        if (test == 1) {
            const double p = ftail2(t * t / (k - 1), k - 1, dfr);
            return p >= misval ? misval : std::min(1.0, p);
        }
        const double p = ttest2(t, dfr);
        if (p >= misval) return misval;
        // Bonferroni multiplies by the number of pairs: with 6 pairs 0.02 becomes 0.12, and 0.3
        // would become 1.8 and is capped at 1.
        if (test == 0) return std::min(1.0, q * p);
        // Sidak gives slightly less than Bonferroni: 1 - 0.98^6 is about 0.114 where that gives
        // 0.12.
        const double s = 1 - stpow(1 - p, q);
        return s >= misval ? misval : std::min(1.0, s);
    };
    // With one group and wrap this is 0, but the loop below then never runs, so the zero step does
    // no harm.
    const int per = o.wrap ? k - 1 : 6;
    // The last group gets no column because its differences all stand in its row. Nine groups have
    // 8 columns, printed as panels of 6 and 2.
    for (int c0 = 0; c0 < k - 1; c0 += per) {
        const int c1 = std::min(c0 + per, k - 1);  // columns c0 .. c1-1
        if (c0 > 0) tbendl();
        tbtext(LEV_TEXT, "Row Mean-");
        tbkdm(LEV_TEXT, "{c |}");
        tbendl();
        tbtext(LEV_TEXT, "Col Mean ");
        tbkdm(LEV_TEXT, "{c |}");
        for (int j = c0; j < c1; j++) {
            tbblanks(LEV_TEXT, 3);
            groupval(j);
        }
        tbendl();
        tbkdm(LEV_TEXT, "{hline 9}{c +}{hline " + std::to_string(11 * (c1 - c0)) + "}\n");
        // Only the lower triangle is printed, so rows up to c0 would be empty in this panel and
        // are left out.
        for (int i = c0 + 1; i < k; i++) {
            groupval(i);
            tbtext(LEV_TEXT, " ");
            tbkdm(LEV_TEXT, "{c |}");
            for (int j = c0; j < c1 && j < i; j++) {
                tbblanks(LEV_RESULT, 3);
                // Signed, row mean minus column mean; siglev takes the absolute value.
                tbnum(LEV_RESULT, dfmt, fixnan(g[static_cast<size_t>(i)].mean - g[static_cast<size_t>(j)].mean));
            }
            if (int rc = tbendl()) return rc;
            tbblanks(LEV_TEXT, 9);
            tbkdm(LEV_TEXT, "{c |}");
            for (int j = c0; j < c1 && j < i; j++) {
                const double p = siglev(i, j);
                if (p < misval) {
                    tbblanks(LEV_RESULT, 2);
                    tbnum(LEV_RESULT, "%9.3f", p);
                } else {
                    tbblanks(LEV_RESULT, 8);
                    tbtext(LEV_RESULT, ".");
                }
            }
            if (int rc = tbendl()) return rc;
            if (i < k - 1) {
                tbblanks(LEV_TEXT, 9);
                tbkdm(LEV_TEXT, "{c |}");
                if (int rc = tbendl()) return rc;
            }
        }
    }
    return 0;
}

}  // namespace

int tasano(const std::vector<tasstatdf>& groups, const std::vector<int>& firstobs, int groupvar, int sumvar,
           const tasstatdf& whole, double ssw, const tasanoopts& o) {
    const int k = static_cast<int>(groups.size());
    // Bartlett's test over the groups with a positive variance.
    int single = 0, zero = 0, m = 0;
    double sn = 0, sv = 0, slog = 0, sinv = 0;
    for (const tasstatdf& g : groups) {
        // A group with one observation has no variance and would divide by zero here. count is the
        // rounded frequency under frequency weights.
        if (g.count < 2) {
            single++;
            continue;
        }
        const double s2 = g.ss / (g.count - 1);
        // Written as a negation so that a NaN is also rejected. The logarithm below needs a
        // positive variance.
        if (!(s2 > 0) || s2 >= misval) {
            zero++;
            continue;
        }
        m++;
        sn += g.count;
        sv += (g.count - 1) * s2;
        slog += (g.count - 1) * std::log(s2);
        sinv += 1 / (g.count - 1);
    }
    double chi2 = 0, dfb = 0, pb = misval;
    // One usable group leaves nothing to compare and would make m - 1 zero; chi2 and dfb then stay
    // 0.
    if (m > 1 && sn > m) {
        const double Np = sn - m, sp2 = sv / Np;
        // Compares the log of the pooled variance with the groups' own logs, then divides by a
        // small-sample correction. Two groups of 5 with variances 1 and 4 pool to 2.5: (7.330 -
        // 5.545) / 1.125 is about 1.587.
        chi2 = fixnan((Np * std::log(sp2) - slog) / (1 + (sinv - 1 / Np) / (3.0 * (m - 1))));
        dfb = m - 1;
        pb = chi2 < misval ? chi2tail2(chi2, dfb) : misval;
    }
    // The analysis of variance.
    const double sst = whole.ss, N = whole.count;
    // Found by subtraction, so sst and ssw must be on the same weight scale; fillstat scales both
    // alike.
    const double ssb = fixnan(sst - ssw);
    // dfr comes to N - k: 20 observations in 4 groups give 19 - 3 = 16.
    const double dfm = k - 1, dft = N - 1, dfr = dft - dfm;
    const double msb = meansq(ssb, dfm), msw = meansq(ssw, dfr), mst = meansq(sst, dft);
    const double F = msb < misval && msw < misval && msw != 0 ? fixnan(msb / msw) : misval;
    const double pF = F < misval ? ftail2(F, dfm, dfr) : misval;

    // vals, names and slots are parallel arrays and must be changed together. They are stored
    // before any output, so the results exist even when no table is shown or a report is stopped.
    const double vals[8] = {N, ssb, dfm, ssw, dfr, F, chi2, dfb};
    static const char* const names[8] = {"N", "mss", "df_m", "rss", "df_r", "F", "chi2bart", "df_bart"};
    static const int slots[8] = {1, 2, 3, 4, 5, 6, 10, 11};
    for (int i = 0; i < 8; i++) {
        retval_set_scalar(names[i], vals[i]);
        usresult[slots[i]] = vals[i];
    }

    if (o.anova && s_outlev <= SHOW_NOTES) {
        tbendl();
        tbblanks(LEV_TEXT, 24);
        tbtext(LEV_TEXT, "Analysis of Variance\n");
        tbtext(LEV_TEXT, "    Source" + std::string(14, ' ') + "SS" + std::string(9, ' ') + "df" + std::string(6, ' ') + "MS" +
                             std::string(12, ' ') + "F" + std::string(5, ' ') + "Prob > F\n");
        tbkdm(LEV_TEXT, "{hline 72}\n");
        tbtext(LEV_TEXT, "Between groups");
        anovaline(ssb, static_cast<long>(dfm), msb, F, pF);
        tbtext(LEV_TEXT, " Within groups");
        anovaline(ssw, static_cast<long>(dfr), msw, misval, misval);
        tbkdm(LEV_TEXT, "{hline 72}\n");
        tbtext(LEV_TEXT, "    Total     ");
        anovaline(sst, static_cast<long>(dft), mst, misval, misval);
        // dfb is 0 exactly when the test did not run.
        if (dfb != 0) {
            tbendl();
            tbtext(LEV_TEXT, "Bartlett's test for equal variances:  chi2(");
            tbtext(LEV_RESULT, fmtd(static_cast<long>(dfb)));
            tbtext(LEV_TEXT, ") = ");
            tbnum(LEV_RESULT, "%8.4f", chi2);
            tbtext(LEV_TEXT, "  Prob>chi2 = ");
            tbnum(LEV_RESULT, "%5.3f", pb);
            tbendl();
        }
        if (single || zero) {
            tbendl();
            tbtext(LEV_TEXT, "note: Bartlett's test performed on cells with positive variance:\n");
            if (single) tbtext(LEV_TEXT, "      " + fmtd(single) + " single-observation cells not used\n");
            if (zero) tbtext(LEV_TEXT, "      " + fmtd(zero) + " multiple-observation cells not used\n");
        }
    }
    // The order must match the test numbers tasmc expects.
    const int tests[3] = {o.bonferroni, o.scheffe, o.sidak};
    for (int t = 0; t < 3; t++)
        if (tests[t] && s_outlev <= SHOW_NOTES)
            if (int rc = tasmc(t, groups, firstobs, groupvar, sumvar, msw, dfr, o)) return rc ? 1 : 0;
    // The analysis-of-variance table ignores what tbendl returns, so a stop there is passed on
    // only through this flag.
    return stopflag;
}

}  // namespace dorir
