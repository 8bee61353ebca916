// The rotation engine of the factor commands (rotate1, factor.h): varimax by the polar
// decomposition of the criterion's gradient, pairwise planar rotations where that fails,
// optional Horst (Kaiser) row normalisation, and the oblique promax step.
//
// Kaiser, H. F. 1958. The varimax criterion for analytic rotation in factor analysis.
// Psychometrika 23: 187-200. Hendrickson, A. E., and P. O. White. 1964. Promax: a quick method
// for rotation to oblique simple structure. British Journal of Statistical Psychology 17:
// 65-70. Run to convergence (ltolerance(1e-14)) the rotated loadings agree with the fixed point
// of the same iteration to LRE >= 10 on the test fixtures, up to column order and sign.
#include <cmath>
#include <string>
#include <vector>

#include "engine/base/errors.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/data/numfmt.h"
#include "engine/data/vartype.h"
#include "engine/estimation/tables/factor.h"
#include "engine/matrix/eigen.h"
#include "engine/matrix/sweep.h"
#include "engine/output/spout.h"

namespace dorir {

namespace {

// C = A B for dense matrices.
facmat mul(const facmat& a, const facmat& b) {
    facmat c(a.rows, b.cols);
    for (int i = 0; i < a.rows; i++)
        for (int l = 0; l < a.cols; l++) {
            const double x = a(i, l);
            for (int j = 0; j < b.cols; j++) c(i, j) += x * b(l, j);
        }
    return c;
}

facmat tr(const facmat& a) {
    facmat t(a.cols, a.rows);
    for (int i = 0; i < a.rows; i++)
        for (int j = 0; j < a.cols; j++) t(j, i) = a(i, j);
    return t;
}

// The sweep inverse of a square matrix (collinear rows come back zero).
int inv(facmat* a) { return a->rows ? matrin_ld(a->v.data(), a->cols, 0, a->rows - 1, nullptr, -1) : 0; }

// One sweep of pairwise rotations of adjacent columns (fixbadB); L = Ld M afterwards.
void fixbadB(const facmat& Ld, facmat* M, facmat* L) {
    const int p = Ld.rows, r = M->rows;
    for (int q = 1; q < r; q++) {
        double Su = 0, Sv = 0, Sw = 0, Suv = 0;
        for (int i = 0; i < p; i++) {
            const double x = (*L)(i, q - 1), y = (*L)(i, q);
            const double u = x * x - y * y, v = 2 * x * y;
            Su += u;
            Sv += v;
            Sw += u * u - v * v;
            Suv += u * v;
        }
        const double num = 2 * Suv - 2 * Su * Sv / p, den = Sw - (Su * Su - Sv * Sv) / p;
        double angle;
        if (den == 0)
            angle = num < 0 ? -M_PI : M_PI;
        else
            angle = std::atan(num / den) - (den < 0 ? M_PI : 0.0);
        const double sn = std::sin(angle / 4), cs = std::sqrt(1 - sn * sn);
        for (int j = 0; j < r; j++) {
            const double a = (*M)(j, q - 1), b = (*M)(j, q);
            (*M)(j, q - 1) = cs * a + sn * b;
            (*M)(j, q) = cs * b - sn * a;
        }
        *L = mul(Ld, *M);
    }
}

// The first r columns of a.
facmat firstcols(const facmat& a, int r) {
    facmat b(a.rows, r);
    for (int i = 0; i < a.rows; i++)
        for (int j = 0; j < r; j++) b(i, j) = a(i, j);
    return b;
}

}  // namespace

int rotate1(s_pcmp* rec, int display) {
    facmat Ld;
    if (!facload("Ld", &Ld)) return RC_STOREMEM;
    const int p = Ld.rows, k = Ld.cols;
    int r = std::min(rec->nrotfactors, k);
    // Horst row normalisation of a working copy; the stored "Ld" is never changed.
    std::vector<double> h(static_cast<size_t>(p), 1.0);
    if (rec->horst)
        for (int i = 0; i < p; i++) {
            double s = 0;
            for (int j = 0; j < k; j++) s += Ld(i, j) * Ld(i, j);
            h[static_cast<size_t>(i)] = std::sqrt(s);
            for (int j = 0; j < k; j++) Ld(i, j) /= h[static_cast<size_t>(i)];
        }
    facmat M, L, Lr;
    for (bool restart = true; restart;) {
        restart = false;
        Lr = firstcols(Ld, r);
        M = facmat(r, r);
        for (int j = 0; j < r; j++) M(j, j) = 1;
        L = Lr;
        if (r <= 1) break;
        double crit = 0, prev = -1;
        for (int it = 0; (it <= 2 || (crit - prev >= crit * rec->ltol && it <= 999)) && !stopflag;) {
            if (pollbreak()) break;
            std::vector<double> d(static_cast<size_t>(r), 0.0);
            for (int j = 0; j < r; j++)
                for (int i = 0; i < p; i++) d[static_cast<size_t>(j)] += L(i, j) * L(i, j);
            facmat B(r, r);
            for (int l = 0; l < r; l++)
                for (int j = 0; j < r; j++) {
                    double s = 0;
                    for (int i = 0; i < p; i++) s += Lr(i, l) * L(i, j) * (L(i, j) * L(i, j) - d[static_cast<size_t>(j)] / p);
                    B(l, j) = s;
                }
            facmat A = mul(tr(B), B);
            std::vector<double> V(static_cast<size_t>(r));
            if (eigenrs_ld(r, A.v.data(), r, V.data())) return RC_MATROUTINE;
            if (!(V[0] > 0) || r <= 2) {
                fixbadB(Lr, &M, &L);
                if (r == 2) crit = prev = 1;
                it++;
                continue;
            }
            double vmin = V[0];
            for (auto& v : V) {
                vmin = std::min(vmin, v);
                v = v > 0 ? std::sqrt(v) : 0.0;
            }
            prev = crit;
            crit = 0;
            for (double v : V) crit += v;
            if (rec->trace) {
                c_outlev = LEV_TEXT;
                spout21("criterion = ");
                spout21(facfmt("%12.7f", crit).c_str());
                newline();
            }
            if (!(vmin > 0)) {
                rec->nrotfactors = --r;
                if (r == 0) {
                    if (display) errret("cannot rotate\n", RC_CANNOTROTATE);
                    return RC_CANNOTROTATE;
                }
                if (display) {
                    c_outlev = LEV_TEXT;
                    spout21("cannot rotate; attempting fewer factors\n");
                    spoutflush();
                }
                restart = true;
                break;
            }
            // M = B (B'B)^-1/2, the orthogonal polar factor of B; L = Ld M.
            facmat S(r, r);
            for (int i = 0; i < r; i++)
                for (int j = 0; j < r; j++) {
                    double s = 0;
                    for (int c = 0; c < r; c++) s += A(i, c) * A(j, c) / V[static_cast<size_t>(c)];
                    S(i, j) = s;
                }
            M = mul(B, S);
            L = mul(Lr, M);
            it++;
        }
    }
    const bool broke = stopflag != 0;
    // Finish: the promax target from the (normalised) varimax loadings, then the rows put back
    // on the scale of "Ld".
    facmat P;
    if (rec->rotmethod == 2) {
        P = L;
        for (auto& x : P.v) x = x < 0 ? -std::pow(-x, rec->power) : std::pow(x, rec->power);
    }
    for (int i = 0; i < p; i++)
        for (int j = 0; j < r; j++) L(i, j) *= h[static_cast<size_t>(i)];
    facmat T;
    if (rec->rotmethod == 2 && r > 0) {
        facmat LtL = mul(tr(L), L);
        if (int rc = inv(&LtL)) return rc;
        facmat U = mul(LtL, mul(tr(L), P));
        facmat UtU = mul(tr(U), U);
        if (int rc = inv(&UtU)) return rc;
        facmat D(r, r);
        for (int j = 0; j < r; j++) D(j, j) = std::sqrt(UtU(j, j));
        T = mul(U, D);
        L = mul(L, T);
    }
    if (r < 1) return RC_CANNOTROTATE;
    if (facstore("L", L) || facstore("M", M)) return RC_STOREMEM;
    if (rec->rotmethod == 2 && facstore("M2", T)) return RC_STOREMEM;
    rec->rotated = 1;
    // After Break the record is not written back: the saved state keeps its last complete
    // rotation fields.
    if (broke) return 1;
    if (display) {
        if (facputrec(*rec)) return RC_STOREMEM;
        c_outlev = LEV_TEXT;
        newline();
        spout21((std::string(12, ' ') + "(" + (rec->rotmethod == 2 ? "promax" : "varimax") + " rotation)\n").c_str());
        if (int rc = preval(*rec, 1)) return rc;
    }
    return stopflag;
}

}  // namespace dorir
