// Factor analysis and principal components (factor.h): the saved state, the correlation set-up
// with its starting uniquenesses, the principal-component, principal-component-factor,
// principal-factor and iterated-principal-factor methods, and the eigenvalue and loading tables.
//
// Loadings come from the symmetric eigen decomposition (LAPACK dsyevr through eigenrs_ld, signs
// fixed so that each vector's components sum to a non-negative number) of the correlation
// matrix with communalities on the diagonal; against an independent LAPACK decomposition of the
// same matrix the loadings and uniquenesses agree to LRE >= 12 on the test fixtures.
#include "engine/estimation/tables/factor.h"

#include <cmath>
#include <cstring>
#include <string>

#include "engine/base/errors.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/data/dataset.h"
#include "engine/data/dm.h"
#include "engine/data/numfmt.h"
#include "engine/data/results.h"
#include "engine/data/vartype.h"
#include "engine/matrix/accum.h"
#include "engine/matrix/eigen.h"
#include "engine/matrix/estsvc.h"
#include "engine/matrix/matstore.h"
#include "engine/matrix/sweep.h"
#include "engine/output/spout.h"
#include "engine/parse/macro.h"
#include "engine/parse/varlist.h"
#include "engine/output/textwidth.h"

namespace dorir {

// ---- the saved state ---------------------------------------------------------------------------

int facstore(const char* name, const facmat& m, bool sym) {
    dynmattype = DM_ESTRESULT;
    if (m.rows < 1 || m.cols < 1) return RC_STOREMEM;
    const void* p = matstorx(name, sym ? MAT_SYMMETRIC : MAT_FULL, m.v.data(), m.cols, 0, m.rows - 1, 0, m.cols - 1);
    return p ? 0 : 950;
}

bool facload(const char* name, facmat* m) {
    dynmattype = DM_ESTRESULT;
    matdf h;
    if (!matset(name, &h)) return false;
    *m = facmat(h.rows, h.cols);
    if (h.rows > 0 && h.cols > 0) matexpand(&h, m->v.data(), h.cols);
    return true;
}

bool facexists(const char* name) {
    dynmattype = DM_ESTRESULT;
    matdf h;
    return matset(name, &h) != nullptr;
}

void facdrop(const char* name) {
    dynmattype = DM_ESTRESULT;
    matdf h;
    if (matset(name, &h)) dmrm(h.obj);
}

bool facgetrec(s_pcmp* rec) {
    int len = 0;
    void* p = dmfind("factor", DM_ESTRESULT, &len);
    if (!p) return false;
    std::memcpy(rec, p, sizeof *rec);
    rec->work = nullptr;
    return true;
}

int facputrec(const s_pcmp& rec) {
    s_pcmp r = rec;
    r.work = nullptr;  // an address means nothing once stored
    return dmsave2("factor", DM_ESTRESULT, r.nvars, USB_PCMP, &r, sizeof r) ? 0 : 950;
}

int facputnames(const std::vector<std::string>& names) {
    std::vector<char> buf(33 * names.size() + 1, 0);
    for (size_t i = 0; i < names.size(); i++) std::strncpy(&buf[33 * i], names[i].c_str(), 32);
    return dmsave2("Nam", DM_ESTRESULT, static_cast<int>(names.size()), USB_NLIST, buf.data(), 33 * names.size())
               ? 0
               : 950;
}

bool facgetnames(std::vector<std::string>* names) {
    int len = 0;
    const char* p = static_cast<const char*>(dmfind("Nam", DM_ESTRESULT, &len));
    if (!p) return false;
    names->clear();
    for (int i = 0; i < len; i++) {
        char b[34] = {};
        std::memcpy(b, p + 33 * i, 33);
        names->push_back(b);
    }
    return true;
}

namespace {

// Rows and columns in keep (ascending) of a (k+1) x (k+1) bordered matrix.
facmat pickrc(const facmat& a, const std::vector<int>& keep) {
    const int n = static_cast<int>(keep.size());
    facmat b(n, n);
    for (int i = 0; i < n; i++)
        for (int j = 0; j < n; j++) b(i, j) = a(keep[static_cast<size_t>(i)], keep[static_cast<size_t>(j)]);
    return b;
}

// Inverts the p x p matrix in place by the sweep (collinear rows come back zero); 0 or a code.
int sweepinv(facmat* a) {
    if (a->rows == 0) return 0;
    return matrin_ld(a->v.data(), a->cols, 0, a->rows - 1, nullptr, -1);
}

// The correlation set-up (buildrc): the bordered matrix, the zero-variance drops, "Nam", "Mean",
// "SD", "Co" and, for the factor methods, the starting uniquenesses in psi with the
// communalities on the diagonal of R. 0 or a code (2000 after the count is stored).
int part1(s_pcmp* rec, const cmdline& line, facmat* R, std::vector<double>* psi) {
    accumdf acc;
    acc.have_e = true;
    const int k = line.nvars;
    fastaccess1 = 0;  // mark the sample afresh, never reuse an earlier command's marking
    int rc = buildrc(&acc, line, rec->means, rec->format, rec->constant, rec->covariance, 1);
    // Whatever the cross products gave, the previous results go: a rotation, a score or a
    // replay after a failure here must not find the old analysis.
    ab_est(0);
    if (rc) {
        if (rc == RC_NOOBS_NOTE && acc.k == k && !acc.m.empty()) rec->nobs = static_cast<i32>(acc.at(0, 0));
        return rc;
    }
    rec->nobs = static_cast<i32>(acc.at(0, 0));
    facmat big(k + 1, k + 1);
    for (int i = 0; i <= k; i++)
        for (int j = 0; j <= k; j++) big(i, j) = acc.at(i, j);
    std::vector<int> keep{0};
    std::vector<std::string> names;
    for (int i = 1; i <= k; i++) {
        const char* nm = var_name(line.var(i - 1));
        if (big(i, i) == 0) {
            c_outlev = LEV_TEXT;
            spout21(("note:  " + std::string(nm) + " dropped because of zero variance\n").c_str());
            continue;
        }
        keep.push_back(i);
        names.push_back(nm);
    }
    const int p = static_cast<int>(names.size());
    rec->nvars = p;
    if (p == 0) return errret("all variables dropped because of zero variance\n", RC_CMDFAILED);
    if (facputnames(names)) return RC_STOREMEM;
    facmat b = pickrc(big, keep);
    facmat mean(1, p), sd(1, p);
    for (int j = 0; j < p; j++) mean(0, j) = b(0, j + 1);
    if (facstore("Mean", mean)) return RC_STOREMEM;
    if (!rec->covariance) {
        for (int j = 0; j < p; j++) {
            sd(0, j) = b(j + 1, j + 1);
            b(j + 1, j + 1) = 1;
        }
        if (facstore("SD", sd)) return RC_STOREMEM;
    }
    *R = facmat(p, p);
    for (int i = 0; i < p; i++)
        for (int j = 0; j < p; j++) (*R)(i, j) = b(i + 1, j + 1);
    if (facstore("Co", *R, true)) return RC_STOREMEM;
    rec->coinv = 0;
    if (rec->method == FAC_PC || rec->method == FAC_PCF) return 0;

    // Starting uniquenesses 1 - R^2 = 1 / r^ii; a collinear variable gets 0 and a mark.
    psi->assign(static_cast<size_t>(p), 0.0);
    facmat inv = *R;
    if (int r = sweepinv(&inv)) return r;
    std::vector<int> coll(static_cast<size_t>(p), 0);
    bool anycoll = false;
    for (int i = 0; i < p; i++) {
        const double d = inv(i, i);
        if (d == 0) {
            coll[static_cast<size_t>(i)] = 1;
            anycoll = true;
        } else {
            (*psi)[static_cast<size_t>(i)] = 1 / d;
        }
    }
    if (anycoll) {
        if (rec->method == FAC_ML) return errret("collinear variables specified\n", RC_DATANOTTRUE);
        c_outlev = LEV_TEXT;
        spout21("(collinear variables specified)\n");
        inv = *R;
        for (int i = 0; i < p; i++)
            if (coll[static_cast<size_t>(i)]) inv(i, i) += 1e-5;
        if (int r = sweepinv(&inv)) return r;
        for (int i = 0; i < p; i++)
            if (inv(i, i) > 100) (*psi)[static_cast<size_t>(i)] = 0;
    }
    for (int i = 0; i < p; i++) (*R)(i, i) = 1 - (*psi)[static_cast<size_t>(i)];
    facmat ps(1, p);
    for (int i = 0; i < p; i++) ps(0, i) = (*psi)[static_cast<size_t>(i)];
    if (facstore("Psi", ps) || facstore("Psibest", ps)) return RC_STOREMEM;
    return 0;
}

// Number of leading eigenvalues above the threshold.
int countabove(const std::vector<double>& d, double mineigen) {
    int m = static_cast<int>(d.size());
    while (m > 0 && !(d[static_cast<size_t>(m) - 1] > mineigen)) m--;
    return m;
}

void setlambda(int i, double v) {
    if (i > 13) return;
    usresult[6 + i] = v;
    retval_set_scalar(("lambda" + std::to_string(i)).c_str(), v);
}

}  // namespace

std::string facfmt(const char* f, double x) { return sreforms(f, x); }

// ---- the method driver -----------------------------------------------------------------------

int pcmp1wrk(s_pcmp* rec, const facopts& o) {
    std::vector<double> workv(static_cast<size_t>(o.line.nvars) + 1, 0.0);
    rec->work = workv.data();
    facmat R;
    std::vector<double> psi;
    if (int rc = part1(rec, o.line, &R, &psi)) return rc;
    const int p = rec->nvars;
    if (rec->method == FAC_ML) return facmlfit(rec, o, &R, &psi);

    facmat Co = R;  // the analysed matrix with unit diagonal, for the passes of ipf
    facload("Co", &Co);
    std::vector<double> d(static_cast<size_t>(p));
    facmat vec;
    int kk = 0;
    // The passes of iterated principal factors stop at convergence, at citerate(#) further
    // passes, or, so that a solution that never settles cannot run forever, after 1,000 passes
    // with the non-convergence note (the last estimates are kept).
    const int maxpass = 1000;
    if (psi.empty()) psi.assign(static_cast<size_t>(p), 0.0);
    for (int pass = 0;; pass++) {
        if (int rc = pollbreak()) return rc;
        vec = R;
        if (int rc = eigenrs_ld(p, vec.v.data(), p, d.data())) return rc;
        kk = std::min(countabove(d, rec->mineigen), rec->nfactors);
        if (rec->method == FAC_PC) break;
        double change = 0;
        for (int c = 0; c < kk; c++) {
            const double s = std::sqrt(d[static_cast<size_t>(c)]);
            for (int i = 0; i < p; i++) vec(i, c) *= s;
        }
        for (int i = 0; i < p; i++) {
            double h = 0;
            for (int c = 0; c < kk && d[static_cast<size_t>(c)] >= 0; c++) h += vec(i, c) * vec(i, c);
            if (rec->method != FAC_PCF) {
                const double e = (1 - psi[static_cast<size_t>(i)]) - h;
                change += e * e;
            }
            psi[static_cast<size_t>(i)] = 1 - h;
        }
        facmat ps(1, p);
        for (int i = 0; i < p; i++) ps(0, i) = psi[static_cast<size_t>(i)];
        if (facstore("Psi", ps)) return RC_STOREMEM;
        if (rec->method != FAC_IPF) break;
        // pass further passes have been made so far.
        if (rec->ipfiter == -1 ? change < 1e-8 : pass >= rec->ipfiter) break;
        if (pass + 1 >= maxpass) {
            c_outlev = LEV_ERROR;
            spout21("convergence not achieved\n");
            break;
        }
        R = Co;
        for (int i = 0; i < p; i++) {
            double& ps_i = psi[static_cast<size_t>(i)];
            if (ps_i < 0) ps_i = 0;
            R(i, i) = 1 - ps_i;
        }
        for (int i = 0; i < p; i++) ps(0, i) = psi[static_cast<size_t>(i)];
        if (facstore("Psi", ps)) return RC_STOREMEM;
    }
    rec->nfactors = rec->nrotfactors = kk;
    if (kk < 1) return errret("no factors retained\n", RC_CMDFAILED);
    facmat Ld(p, kk), Ev(1, p);
    for (int i = 0; i < p; i++)
        for (int c = 0; c < kk; c++) Ld(i, c) = vec(i, c);
    for (int i = 0; i < p; i++) Ev(0, i) = d[static_cast<size_t>(i)];
    if (facstore("Ld", Ld) || facstore("Ev", Ev)) return RC_STOREMEM;
    if (!o.notableout) {
        if (int rc = prevals(*rec)) return rc;
        if (int rc = preval(*rec, 0)) return rc;
    }
    if (facputrec(*rec)) return RC_STOREMEM;
    lastest = FAC_LASTEST;
    lastest_op = 0;
    return pollbreak();
}

// ---- display -------------------------------------------------------------------------------

int prevals(const s_pcmp& rec) {
    static const char* const desc[] = {"principal components", "principal component factors", "principal factors",
                                       "maximum likelihood factors", "iterated principal factors"};
    c_outlev = LEV_TEXT;
    newline();
    std::string h = std::string(12, ' ') + "(" + desc[rec.method] + "; ";
    if (rec.ipfiter != -1)
        h += std::to_string(rec.ipfiter) + " iteration" + (rec.ipfiter == 1 ? "" : "s") + "; ";
    h += std::to_string(rec.nfactors) + (rec.method == FAC_PC ? " component" : " factor") + (rec.nfactors == 1 ? "" : "s") +
         " retained)\n";
    spout21(h.c_str());
    std::string head = "Component    Eigenvalue     Difference    Proportion    Cumulative\n";
    if (rec.method != FAC_PC) head.replace(0, 9, "  Factor ");
    if (rec.method == FAC_ML) head.replace(head.find("Eigenvalue"), 10, "Variance  ");
    spout21(head.c_str());
    spoutkdm("{hline 66}\n");
    facmat ev;
    if (!facload("Ev", &ev)) return RC_STOREMEM;
    const int n = ev.cols;
    double total = 0;
    for (int i = 0; i < n; i++)
        if (ev(0, i) < misval) total += ev(0, i);
    double cum = 0;
    for (int i = 0; i < n && ev(0, i) < misval; i++) {
        if (int rc = pollbreak()) return rc;
        const double v = ev(0, i);
        const double diff = i + 1 < n && ev(0, i + 1) < misval ? v - ev(0, i + 1) : misval;
        cum += v / total;
        char num[16];
        std::snprintf(num, sizeof num, "%6d", i + 1);
        spout21((std::string(num) + "   " + facfmt("%12.5f", v) + "    " + facfmt("%12.5f", diff) + "     " +
                 facfmt("%7.4f", v / total) + "        " + facfmt("%7.4f", cum) + "\n")
                    .c_str());
        setlambda(i + 1, v);
    }
    return 0;
}

int preval(const s_pcmp& rec, int type) {
    const int ncol = type == 0 ? rec.nfactors : type == 1 ? rec.nrotfactors : rec.nscore;
    facmat m, psi;
    if (!facload(type == 0 ? "Ld" : type == 1 ? "L" : "B", &m)) return RC_STOREMEM;
    const bool uniq = type != 2 && rec.method != FAC_PC;
    if (uniq && !facload("Psi", &psi)) return RC_STOREMEM;
    std::vector<std::string> names;
    if (!facgetnames(&names)) return RC_STOREMEM;
    const char* title = type == 1 ? "Rotated Factor Loadings"
                        : type == 2 ? "Scoring Coefficients"
                        : rec.method == FAC_PC ? "Eigenvectors"
                                               : "Factor Loadings";
    const int slots = ncol + (uniq ? 1 : 0);
    c_outlev = LEV_TEXT;
    for (int first = 0; first < slots; first += 6) {
        const int last = std::min(slots, first + 6);  // slots first..last-1
        const int nf = std::max(0, std::min(last, ncol) - first);
        const bool u = uniq && last == slots;
        newline();
        spout21((std::string(15, ' ') + title + "\n").c_str());
        newline();
        spoutkdm("    Variable {c |}");
        std::string hd;
        for (int c = 0; c < nf; c++) {
            char b[16];
            std::snprintf(b, sizeof b, "%7d", first + c + 1);
            if (c) hd += "    ";
            hd += b;
        }
        if (u) hd += std::string(nf ? "    " : "") + "Uniqueness";
        spout21((hd + "\n").c_str());
        spoutkdmf("{hline 13}{c +}{hline %d}\n", 11 * (nf + (u ? 1 : 0)) - 1);
        for (int i = 0; i < static_cast<int>(names.size()) && i < m.rows; i++) {
            if (int rc = pollbreak()) return rc;
            spoutkdm((tw_pad(abvar(names[static_cast<size_t>(i)].c_str(), 12), 12, 1) + " {c |} ").c_str());
            std::string row;
            for (int c = 0; c < nf; c++) {
                if (c) row += "  ";
                row += facfmt("%9.5f", m(i, first + c));
            }
            if (u) row += std::string(nf ? "  " : "") + facfmt("%9.5f", psi(0, i));
            spout21((row + "\n").c_str());
        }
    }
    if (byvar) newline();
    return 0;
}

}  // namespace dorir
