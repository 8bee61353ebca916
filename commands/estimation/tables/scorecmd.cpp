// The score_cmd8 command: scoring coefficients of the last factor or principal-component
// analysis, by regression (R^-1 L, with the factor correlations of a promax rotation) or by
// Bartlett's method (Psi^-1 L (L' Psi^-1 L)^-1), printed and applied to the standardised
// variables to make one new variable of scores per factor.
#include <cmath>
#include <string>
#include <vector>

#include "engine/base/errors.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/data/dataset.h"
#include "engine/data/results.h"
#include "engine/data/varchange.h"
#include "engine/data/vartype.h"
#include "engine/estimation/tables/factor.h"
#include "engine/kernel/handlers.h"
#include "engine/matrix/sweep.h"
#include "engine/output/spout.h"
#include "engine/parse/macro.h"
#include "engine/parse/options.h"
#include "engine/parse/parse.h"
#include "engine/parse/varlist.h"

namespace dorir {

namespace {

// The product is accumulated with +=, so it relies on a new facmat starting at zero. The caller
// must see that a.cols equals b.rows; nothing here checks it.
facmat mul(const facmat& a, const facmat& b) {
    facmat c(a.rows, b.cols);
    for (int i = 0; i < a.rows; i++)
        for (int l = 0; l < a.cols; l++)
            for (int j = 0; j < b.cols; j++) c(i, j) += a(i, l) * b(l, j);
    return c;
}

facmat tr(const facmat& a) {
    facmat t(a.cols, a.rows);
    for (int i = 0; i < a.rows; i++)
        for (int j = 0; j < a.cols; j++) t(j, i) = a(i, j);
    return t;
}

// Inverts a in place and returns the code of matrin_ld; an empty matrix is left alone and gives 0.
int inv(facmat* a) { return a->rows ? matrin_ld(a->v.data(), a->cols, 0, a->rows - 1, nullptr, -1) : 0; }

// sqrt(1 - x^2), or 0 when x^2 > 1.
double varinv(double x) { return x * x > 1 ? 0.0 : std::sqrt(1 - x * x); }

// The coefficients "B" (p x nscore), their table and, with newvars, the scores.
int score1wrk(const cmdline& line, s_pcmp* rec, const std::vector<int>& vars, const std::vector<int>& newvars) {
    const int p = rec->nvars, ns = rec->nscore;
    facmat Co;
    if (!facload("Co", &Co)) return RC_STOREMEM;
    // The stored Co is replaced by its inverse once, and coinv in the saved record tells later
    // calls not to invert it again. The matrix is stored before the flag is set, so a failed store
    // does not leave the flag claiming an inverse.
    if (!rec->coinv) {
        if (int rc = inv(&Co)) return rc;
        if (facstore("Co", Co, true)) return RC_STOREMEM;
        rec->coinv = 1;
        if (facputrec(*rec)) return RC_STOREMEM;
    }
    facmat mean, sd, src, psi;
    if (!facload("Mean", &mean)) return RC_STOREMEM;
    if (!rec->covariance && !facload("SD", &sd)) return RC_STOREMEM;
    const bool rot = rec->rotscore != 0;
    if (!facload(rot ? "L" : "Ld", &src)) return RC_STOREMEM;
    if (rec->method == FAC_PC) {
        facmat ev;
        if (!facload("Ev", &ev)) return RC_STOREMEM;
        // The scaling offsets the inverse applied below: if a column v satisfies Co v = ev v, then
        // Co^-1 (ev v) = v, so the coefficients come out as the column itself.
        for (int i = 0; i < src.rows; i++)
            for (int c = 0; c < src.cols; c++) src(i, c) *= ev(0, c);
    }
    facmat sL(p, ns);
    for (int i = 0; i < p; i++)
        for (int c = 0; c < ns; c++) sL(i, c) = src(i, c);
    if (facstore("sL", sL)) return RC_STOREMEM;
    const bool factor = rec->method != FAC_PC;
    if (factor && !facload("Psi", &psi)) return RC_STOREMEM;
    facmat B;
    if (rec->bartlett) {
        facmat A = tr(sL);  // sL' Psi^-1
        for (int c = 0; c < ns; c++)
            for (int i = 0; i < p; i++) A(c, i) /= psi(0, i);
        facmat G = mul(A, sL);
        if (int rc = inv(&G)) return rc;
        B = mul(tr(A), tr(G));
    } else {
        B = mul(Co, sL);
        // rotmethod 2 is promax, whose factors may be correlated; the inverse of M2'M2 brings that
        // correlation into the regression coefficients. Scores from the unrotated loadings do
        // without it.
        if (rec->rotmethod == 2 && rot) {
            facmat T;
            if (!facload("M2", &T)) return RC_STOREMEM;
            facmat TT = mul(tr(T), T);
            if (int rc = inv(&TT)) return rc;
            B = mul(B, TT);
        }
    }
    if (facstore("B", B)) return RC_STOREMEM;
    if (factor) {
        facmat D(p, p);
        for (int i = 0; i < p; i++) D(i, i) = varinv(psi(0, i));
        facmat scov = mul(mul(tr(B), D), B);
        if (facstore("scov", scov)) return RC_STOREMEM;
        // The diagonal goes to usresult[3] through usresult[15]; entries past the thirteenth
        // factor are kept in scov alone.
        for (int c = 0; c < ns && c < 13; c++) usresult[3 + c] = scov(c, c);
    }
    if (int rc = preval(*rec, 2)) return rc;
    if (newvars.empty()) return 0;
    std::vector<double> x(static_cast<size_t>(p));
    // The loop covers all observations, not just the if/in range, so that those outside it, or
    // with one of the p variables missing, get missing in each new variable.
    for (int j = 1; j <= nobs; j++) {
        if (int rc = pollbreak()) return rc;
        bool ok = j >= line.first && j <= line.last && selobs(j);
        for (int i = 0; ok && i < p; i++) {
            double v = dorir_data(vars[static_cast<size_t>(i)], j);
            if (v >= misval) {
                ok = false;
                break;
            }
            // With mean 10 and sd 2, a value of 14 becomes 2, or 7 when constant is off. Under
            // covariance the raw value is used, and sd was not loaded.
            if (rec->constant && !rec->covariance) v -= mean(0, i);
            if (!rec->covariance) v /= sd(0, i);
            x[static_cast<size_t>(i)] = v;
        }
        for (int m = 0; m < ns; m++) {
            double s = misval;
            if (ok) {
                s = 0;
                for (int i = 0; i < p; i++) s += B(i, m) * x[static_cast<size_t>(i)];
            }
            store(newvars[static_cast<size_t>(m)], j, s);
        }
    }
    return 0;
}

}  // namespace

// score_cmd8 [newvarlist] [if] [in] [, bartlett norotate]
int scorecmd() {
    killus();
    const int before = i_nvar;
    vexists = 0;
    cmdline line;
    if (int rc = parse({.vable = 0, .oable = 0, .ifable = 0, .wgtable = 3, .opable = 0}, &line)) return rc;
    if (lastest != FAC_LASTEST) return error(RC_NOESTIMATES);
    std::vector<std::string> names;
    if (!facgetnames(&names)) return error(RC_NOESTIMATES);
    std::vector<int> vars;
    for (const auto& n : names) {
        // The variables are looked up again by the names saved with the analysis; a negative
        // result is a negated error code.
        const int v = dorir_findvar(n.c_str(), 1, dorir_varabbrev ? 0 : 1);
        if (v < 0) return -v;
        vars.push_back(v);
    }
    s_pcmp rec;
    if (!facgetrec(&rec)) return error(RC_NOESTIMATES);
    rec.bartlett = rec.method > 1 ? findopt("bartlett", 1, 0) == 1 : 0;
    // Here -1 means the option was not given, and the score then follows whether the loadings were
    // rotated; otherwise the user's choice decides.
    const int r = findopt("rotate", 1, -1);
    if (int rc = chkopt()) return rc;
    if (r == -1) {
        rec.rotscore = rec.rotated;
        c_outlev = 1;
        spout21((std::string(12, ' ') + "(based on " + (rec.rotated ? "" : "un") + "rotated " +
                 (rec.method == FAC_PC ? "principal components" : "factors") + ")")
                    .c_str());
        newline();
    } else {
        rec.rotscore = r;
    }
    const int v = line.nvars;
    rec.generate = v > 0;
    const int c = rec.rotscore ? rec.nrotfactors : rec.nfactors;
    rec.nscore = c;
    // Naming no variables is allowed: the coefficients of all c factors are still computed and
    // printed. With 3 factors and 2 names nscore falls to 2; with more names than factors it stays
    // at c.
    if (v != c && v > 0) {
        c_outlev = 1;
        newline();
        spout21(std::string(12, ' ').c_str());
        if (v > c) {
            spout21("(excess variables dropped)\n");
        } else {
            spout21(("(" + std::to_string(c - v) + " scoring" + (c - v == 1 ? "" : "s") + " not used)\n").c_str());
            rec.nscore = v;
        }
    }
    // The length is either 0 or exactly nscore, which score1wrk relies on when it indexes newvars
    // by factor.
    std::vector<int> newvars(line.vars, line.vars + std::min(v, rec.nscore));
    if (int rc = score1wrk(line, &rec, vars, newvars)) return rc < 0 ? 0 : rc;
    // With 3 factors and 5 names, newvars ends at the third, so setting the count to its number
    // drops the other two.
    i_nvar_eq(newvars.empty() ? before : newvars.back());
    return 0;
}

}  // namespace dorir
