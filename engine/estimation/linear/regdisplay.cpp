// The display of a regression's results (reg3, see reg.h), read from the saved state alone so
// that the fit and its replay print the same: the analysis-of-variance header (Source, SS,
// df, MS beside the fit statistics, 44 columns and a statistics column from column 56) or,
// after a robust fit, a compact header of the statistics; then the coefficient table with t
// statistics on e(df_r) degrees of freedom, the variance scaled by the mean squared error of
// an ordinary fit, standardised coefficients on request, and "(dropped)" rows.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/loopstate.h"
#include "engine/data/dataset.h"
#include "engine/data/dm.h"
#include "engine/data/numfmt.h"
#include "engine/data/results.h"
#include "engine/data/vartype.h"
#include "engine/dist/dist.h"
#include "engine/estimation/framework/coeftab.h"
#include "engine/estimation/framework/robust.h"
#include "engine/estimation/linear/anova.h"
#include "engine/estimation/linear/lskernel.h"
#include "engine/estimation/linear/reg.h"
#include "engine/matrix/estsvc.h"
#include "engine/matrix/matstore.h"
#include "engine/matrix/mstripe.h"
#include "engine/matrix/usbstate.h"
#include "engine/output/spout.h"
#include "engine/parse/options.h"
#include "engine/parse/varlist.h"
#include "engine/output/textwidth.h"

namespace dorir {

static void txt(const char* s) {
    c_outlev = LEV_TEXT;
    spoutkdm(s);
}
static void num(const char* fmt, double x) {
    c_outlev = LEV_RESULT;
    spout21(sreforms(fmt, x).c_str());
}

// The display's own rule: "{hline 13}", a joint ("-" straight, else "+"), width - 4 more.
static void drawline(int width, int straight) {
    char b[64];
    std::snprintf(b, sizeof b, "{hline 13}{char %c}{hline %d}", straight ? '-' : '+', width - 4);
    txt(b);
}

// dfw is the width of the df column: 6, or more when a df has six digits or more, so that it
// never runs into the sums of squares on its left (the columns after it move right as well).
static void spanova(const char* label, double ss, int df, int dfw) {
    char b[64];
    std::snprintf(b, sizeof b, "    %8s {char |} ", label);
    txt(b);
    num("%11.0g", ss);
    c_outlev = LEV_RESULT;
    spoutf("%*d ", dfw, df);
    num("%11.0g", df == 0 ? misval : ss / df);
}

// A statistic of the column on the right of the table, gap blanks after the table.
static void spprob(const char* label, double x, int gap = 11) {
    c_outlev = LEV_TEXT;
    dupblnk(gap);
    char b[64];
    std::snprintf(b, sizeof b, "%-14s= ", label);
    txt(b);
    num("%7.4f", x);
    newline();
}

// "F(df_m,df_r) =" and F; a missing F under a robust fit links to the note on singular variances.
// A df_r of seven digits or more takes its room from the value's field.
static void fline(const s_pa* rec, bool robustlink) {
    char b[64];
    const int len = std::snprintf(b, sizeof b, "F(%3d,%6d) =", rec->df_m, rec->df_r);
    bool link = robustlink && rec->F >= misval;
    if (link) txt("{help j_robustsingular:");
    txt(b);
    if (link) txt("}");
    num(len > 15 ? "%7.2f" : "%8.2f", rec->F > 99999 ? misval : rec->F);
    newline();
}

static double ftailof(const s_pa* rec) { return ftail2(rec->F, rec->df_m, rec->df_r); }

static void topstub(const s_pa* rec, bool iv) {
    c_outlev = LEV_TEXT;
    if (rec->stepwise >= 0) {
        dupblnk(68);
        spout21("(stepwise)");
    } else if (iv) {
        newline();
        spout21("Instrumental variables (2SLS) regression\n");
    }
    newline();
    const int dfw = anodfw(std::max(rec->df_t, std::max(rec->df_m, rec->df_r)));
    // a wider df column takes its room from the gap before the statistics, which stay in place
    const int wider = dfw - 6, gap = 11 - wider;
    const std::string head = "      Source {c |}       SS" + std::string(static_cast<size_t>(wider), ' ') + "       df       MS" +
                             std::string(static_cast<size_t>(14 - wider), ' ') + "Number of obs =";
    txt(head.c_str());
    c_outlev = LEV_RESULT;
    spoutf("%8d\n", static_cast<int>(rec->N));
    drawline(34 + wider, 0);
    dupblnk(gap);
    fline(rec, false);
    spanova("Model", rec->mss, rec->df_m, dfw);
    spprob("Prob > F", ftailof(rec), gap);
    spanova("Residual", rec->rss, rec->df_r, dfw);
    spprob("R-squared", rec->r2, gap);
    drawline(34 + wider, 0);
    spprob("Adj R-squared", rec->r2_a, gap);
    spanova("Total", rec->tss, rec->df_t, dfw);
    dupblnk(gap);
    txt("Root MSE      = ");
    num("%7.0g", rec->mse < 0 ? misval : std::sqrt(rec->mse));
    newline();
    newline();
}

static void rtopstub(const s_pa* rec, bool iv) {
    c_outlev = LEV_TEXT;
    newline();
    spout21(iv ? "Instrumental variables (2SLS) regression" : "Linear regression");
    dupblnk(iv ? 15 : 38);
    spout21("Number of obs =");
    c_outlev = LEV_RESULT;
    spoutf("%8d\n", static_cast<int>(rec->N));
    c_outlev = LEV_TEXT;
    dupblnk(55);
    fline(rec, true);
    dupblnk(44);
    spprob("Prob > F", ftailof(rec));
    dupblnk(44);
    spprob("R-squared", rec->r2);
    dupblnk(55);
    txt("Root MSE      = ");
    num("%7.0g", rec->mse < 0 ? misval : std::sqrt(rec->mse));
    newline();
    newline();
}

// The stub of coefficient i; 1 when the row is not shown.
static int leftstub(const char* eformlabel, int i, int k, const mstripedf* names, const anova_struct* anova,
                    const std::vector<std::string>* vn) {
    if (anova) {
        std::string l[3];
        anohead(*anova, i, *vn, &l[0], &l[1], &l[2]);
        int n = 1;
        while (n < 3 && !l[n].empty()) n++;
        for (int a = 0; a < n; a++) {
            if (a) newline();
            txt(l[a].c_str());
        }
        int len = static_cast<int>(l[n - 1].size());
        if (len >= 16) {
            newline();
            len = 0;
        }
        dupblnk(16 - len);
        return 0;
    }
    char nm[40];
    nameel_mstripe(names, i, nm);
    if (eformlabel && std::strcmp(nm, "_cons") == 0) return 1;
    if (lastest_op) {
        divarstub(names, i, k, 14);
        txt("  ");
    } else {
        txt((tw_pad(abvar(nm, 12), 12, 1) + " {c |}  ").c_str());
    }
    return 0;
}

static void report(const char* eformlabel, const s_pa* rec, double b, double vii, double crit, int beta, double betai) {
    coefrowdf r{};
    r.crit = beta ? 0 : crit;
    r.df = rec->df_r;
    double var = lastest == 20 ? vii : rec->mse * vii;
    fillcoef(eformlabel != nullptr, &r, b, var);
    num("%9.0g", r.coef);
    c_outlev = LEV_RESULT;
    spout21("  ");
    num("%9.0g", r.se == 0 ? misval : r.se);
    spout21(" ");
    num("%8.2f", r.stat);
    spout21("   ");
    num("%5.3f", r.pval);
    if (beta) {
        dupblnk(16);
        num("%9.0g", betai);
    } else {
        dupblnk(4);
        num("%9.0g", r.lower);
        spout21("   ");
        num("%9.0g", r.upper);
    }
}

static int reg3wrk(int beta, int header, const char* eformlabel, int plus, const anova_struct* anova) {
    int cls = leclass();
    if (cls != 1 && cls != 8 && cls != 2) return error(RC_NOESTIMATES);
    keep<int> kind(dynmattype, DM_ESTRESULT);
    int ncol = 0;
    mstripedf* names = find_mstripe("colnames", DM_ECOLNAMES, &ncol);
    // An anova fit: its coefficients are labelled by their terms and levels.
    anova_struct own;
    std::vector<std::string> vn;
    if (cls == 2) {
        if (!anova) {
            if (!malloc_and_load_anova_struct(&own)) return error(RC_NOMEM);
            anova = &own;
        }
        if (!loadvn(&vn)) return error(RC_NOESTIMATES);
    } else {
        anova = nullptr;
    }
    const int straight = anova ? 1 : 0;
    int k = 0;
    s_pa* stp = find_spa(&k);
    if (!stp || !names) return error(RC_NOESTIMATES);
    s_pa rec = *stp;
    matdf V{}, b{}, aux{};
    matset("VCE", &V);
    matset("_b", &b);
    if (!V.obj || !b.obj || !matset(beta ? "s2" : "mns", &aux)) return error(RC_MATSIZE);
    if (rec.hascons) {
        if (matel(&V, k - 1, k - 1) != 0) {
            txt("(note: hascons false)\n");
        } else {
            k--;
        }
    }
    regrslt(&rec);
    if (s_outlev > SHOW_ALL) return stopflag;
    if (header) {
        matdf xrx{};
        bool iv = !anova && matset("xrx", &xrx) != nullptr;  // the instrumental-variables fit leaves "xrx"
        if (cls == 8)
            rtopstub(&rec, iv);
        else
            topstub(&rec, iv);
        if (stopflag) return 1;
    }
    mentioncluster();
    if (straight)
        oo_init_straightline();
    else
        oo_init();
    oo_rchdr(1, eformlabel ? eformlabel : "Coef.", rec.depvar, rec.depops[0] ? rec.depops : nullptr, straight, beta);
    drawline(68, straight);
    newline();
    double crit = invttest2(cilevel / 100, rec.df_r);
    for (int i = 0; i < k; i++) {
        if (leftstub(eformlabel, i, k, names, anova, &vn)) continue;
        double bi = matel(&b, 0, i), vii = matel(&V, i, i);
        if (vii != 0 || bi != 0) {
            double betai = misval;
            if (beta) {
                double s0 = matel(&aux, 0, 0), si = matel(&aux, 0, i + 1);
                if (s0 != 0 && si != 0) betai = bi * std::sqrt(si / s0);
            }
            report(eformlabel, &rec, bi, vii, crit, beta, betai);
        } else {
            c_outlev = LEV_RESULT;
            spout21("(dropped)");
        }
        newline();
        if (stopflag) return 1;
    }
    if (straight)
        txt("{hline 78}\n");
    else
        txt(plus ? "{hline 13}{c +}{hline 64}\n" : "{hline 13}{c BT}{hline 64}\n");
    return stopflag;
}

int anoreg3(const anova_struct& m) {
    return reg3wrk(0, 1, nullptr, 0, &m);
}

int reg3(int beta, int header, const char* eformlabel, int plus) {
    return reg3wrk(beta, header, eformlabel, plus, nullptr);
}

}  // namespace dorir
