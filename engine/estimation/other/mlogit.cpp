// Multinomial logit: the likelihood, the constraint transform, scores and the robust variance
// (see mlogit.h). P(outcome of equation e) = exp(eta_e) / (1 + sum exp(eta)), the base outcome
// 1 / (1 + sum exp(eta)). Against R's nnet::multinom polished by Newton steps the coefficients,
// standard errors and log likelihood agree to 10 digits or more (bench/otherml_accuracy.sh).
#include "engine/estimation/other/mlogit.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/limits.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/data/dataset.h"
#include "engine/data/dm.h"
#include "engine/data/vartype.h"
#include "engine/estimation/framework/qdvredux.h"
#include "engine/estimation/framework/robust.h"
#include "engine/estimation/linear/lskernel.h"
#include "engine/matrix/estsvc.h"
#include "engine/matrix/matops.h"
#include "engine/matrix/matstore.h"
#include "engine/matrix/usbstate.h"
#include "engine/parse/parse.h"

namespace dorir {

// Evaluates the negative log likelihood with its gradient and Hessian, and carries results between
// the full coefficient vector and the free parameters left by linear constraints. mucnsset, run
// before the evaluations, builds T and kk in the mufitdf record and lowers q->k; from then on mulf
// expands its argument through muundo and projects the derivatives back. muundovar takes a
// free-parameter covariance to the full one. After the fit, mlogscore writes one score variable
// per equation from the stored "_b", and makerob needs those scores, "_b" and "VCE" in place to
// form the robust variance.
int muoutcome(const s_mu* m, double y) {
    for (int i = 0; i < m->nout; i++)
        if (m->val[i] == y) return i;
    return -1;
}

// The equation of outcome index i (-1 for the base).
static inline int eqof(const s_mu* m, int i) { return i == m->ibase ? -1 : (i < m->ibase ? i : i - 1); }

// ---- the likelihood -------------------------------------------------------------------------------

int mulf(s_qdv* q, double* b, double* f, double* g, double* H, int) {
    mufitdf& m = *static_cast<mufitdf*>(q->estrec);
    const s_mu* mu = m.mu;
    const int K = m.K, p = m.p, J = mu->nout, ne = J - 1;
    const bool cns = m.Z > 0;
    const double* bf = b;
    if (cns) {
        muundo(&m, b, m.full.data());
        bf = m.full.data();
    }
    // Under constraints the sums are built for all p coefficients in the record's own buffers,
    // whose row stride is p. Otherwise they go straight into the caller's g and H, where the
    // stride is matsize, so ld must go with HH in every index.
    double* G = cns ? m.gfull.data() : g;
    double* HH = cns ? m.Hfull.data() : H;
    const int ld = cns ? p : matsize;
    // F is read before the guard below raises q->k to p for the rest of the call. In the other
    // order F would be p, and the projection at the end would run past the free columns of T.
    const int F = q->k;  // the free parameters
    keep<i32> kq(q->k, p);
    qdvinit(q, f, G, HH, 0);
    // Just the upper triangle is cleared and accumulated; the lower one is filled by the mirroring
    // after the data loop.
    for (int i = 0; i < p; i++) {
        G[i] = 0;
        for (int j = i; j < p; j++) HH[static_cast<size_t>(i) * ld + j] = 0;
    }
    double eta[MU_MAXOUT], pr[MU_MAXOUT];
    double* x = m.x.data();
    const int yv = varlist_vr[0];
    double fsum = 0;
    for (int i = nobs1; i <= nobs2; i++) {
        if (!idata(fastaccess1, i)) continue;
        if (int rc = pollbreak()) return rc;
        qdvrow(q, m.zero.data(), i, x);
        const int yi = muoutcome(mu, dorir_data(yv, i));
        const double w = weclause ? dorir_data(fastaccess2, i) : 1.0;
        for (int e = 0; e < ne; e++) {
            const double* be = bf + static_cast<size_t>(e) * K;
            double s = 0;
            for (int j = 0; j < K; j++) s += be[j] * x[j];
            // exp(709) still fits a double but exp(710) overflows. Such a trial point is reported
            // by a missing f with return code 0, and g and H then hold no usable derivatives.
            if (s > 709) {
                *f = misval;
                return 0;
            }
            eta[e] = s;
        }
        // The base outcome has eta 0 and so adds exp(0) = 1. With two equations at eta 0 and ln 2,
        // D = 1 + 1 + 2 = 4, the probabilities are 0.25 and 0.5, and the base keeps 0.25.
        double D = 0;
        for (int o = 0; o < J; o++) {
            const int e = eqof(mu, o);
            D += e < 0 ? 1.0 : std::exp(eta[e]);
        }
        const int ey = eqof(mu, yi);
        // The sum is the negative log likelihood, so a minimum is sought and the gradient below
        // carries predicted minus observed. In the example above, an outcome of the second
        // equation adds -(ln 2 - ln 4) = ln 2.
        fsum -= w * ((ey < 0 ? 0.0 : eta[ey]) - std::log(D));
        for (int e = 0; e < ne; e++) pr[e] = std::exp(eta[e]) / D;
        for (int e = 0; e < ne; e++) {
            const double c = w * (pr[e] - (e == ey ? 1.0 : 0.0));
            double* ge = G + static_cast<size_t>(e) * K;
            for (int j = 0; j < K; j++) ge[j] += c * x[j];
        }
        for (int e = 0; e < ne; e++)
            for (int e2 = e; e2 < ne; e2++) {
                // The weight is w p(1 - p) within an equation and -w p p2 between two.
                // Probabilities 0.25 and 0.5 with w = 1 give 0.1875 and 0.25 on the diagonal
                // blocks and -0.125 between them.
                const double c = w * ((e == e2 ? pr[e] : 0.0) - pr[e] * pr[e2]);
                for (int j = 0; j < K; j++) {
                    double* row = HH + static_cast<size_t>(e * K + j) * ld + static_cast<size_t>(e2) * K;
                    const double cx = c * x[j];
                    // A diagonal block is filled from its own diagonal on; a block with e2 > e
                    // lies wholly above the diagonal of HH and needs all its K columns.
                    for (int l = e == e2 ? j : 0; l < K; l++) row[l] += cx * x[l];
                }
            }
    }
    *f = fsum;
    // This must come before the projection, which reads whole rows of HH.
    for (int i = 0; i < p; i++)
        for (int j = i + 1; j < p; j++) HH[static_cast<size_t>(j) * ld + i] = HH[static_cast<size_t>(i) * ld + j];
    if (cns) {
        // The gradient and Hessian of the free parameters: Tf' g and Tf' H Tf, Tf the free
        // columns of T.
        const int Z = m.Z, w = Z + F;
        // The first Z columns of T multiply the constants kk and vanish on differentiation, so the
        // accessor skips them.
        auto T = [&](int r, int c) { return m.T[static_cast<size_t>(r) * w + Z + c]; };
        std::vector<double> HT(static_cast<size_t>(p) * F, 0.0);
        for (int r = 0; r < p; r++)
            for (int c = 0; c < F; c++) {
                double s = 0;
                for (int l = 0; l < p; l++) s += HH[static_cast<size_t>(r) * p + l] * T(l, c);
                HT[static_cast<size_t>(r) * F + c] = s;
            }
        for (int a = 0; a < F; a++) {
            double s = 0;
            for (int r = 0; r < p; r++) s += T(r, a) * G[r];
            g[a] = s;
            for (int c = 0; c < F; c++) {
                double h = 0;
                for (int r = 0; r < p; r++) h += T(r, a) * HT[static_cast<size_t>(r) * F + c];
                H[static_cast<size_t>(a) * matsize + c] = h;
            }
        }
    }
    return stopflag;
}

// ---- constraints ---------------------------------------------------------------------------------

void muundo(const mufitdf* m, const double* b, double* full) {
    // T has Z + F columns, so F follows from its size. Each full coefficient is its row of T times
    // kk followed by b. For the constraint b1 + b2 = 1 with b2 free, the rows act as (1, -1) and
    // (0, 1) on (1, b), giving 1 - b and b.
    const int Z = m->Z, w = static_cast<int>(m->T.size() / static_cast<size_t>(m->p));
    const int F = w - Z;
    for (int r = 0; r < m->p; r++) {
        const double* t = &m->T[static_cast<size_t>(r) * w];
        double s = 0;
        for (int c = 0; c < Z; c++) s += t[c] * m->kk[static_cast<size_t>(c)];
        for (int c = 0; c < F; c++) s += t[Z + c] * b[c];
        full[r] = s;
    }
}

// V = Tf H Tf', with Tf the free columns of T; the fixed part from kk is constant and adds no
// variance. H is F x F and V is p x p, both with row stride matsize. H is read completely into TV
// before V is first written.
void muundovar(const mufitdf* m, const double* H, int F, double* V) {
    const int Z = m->Z, w = Z + F, p = m->p;
    auto T = [&](int r, int c) { return m->T[static_cast<size_t>(r) * w + Z + c]; };
    std::vector<double> TV(static_cast<size_t>(p) * F, 0.0);
    for (int r = 0; r < p; r++)
        for (int c = 0; c < F; c++) {
            double s = 0;
            for (int l = 0; l < F; l++) s += T(r, l) * H[static_cast<size_t>(l) * matsize + c];
            TV[static_cast<size_t>(r) * F + c] = s;
        }
    for (int r = 0; r < p; r++)
        for (int c = 0; c < p; c++) {
            double s = 0;
            for (int l = 0; l < F; l++) s += TV[static_cast<size_t>(r) * F + l] * T(c, l);
            V[static_cast<size_t>(r) * matsize + c] = s;
        }
}

// Gram-Schmidt over the rows of a (its operations applied to b too); 412 for a redundant row.
static int orth(const char* a, const char* b) {
    int rc = matorth(a, b);
    // Codes 0, 1 and 950 pass through unchanged; any other result of matorth is reported as a
    // constraint error.
    if (rc == 1 || rc == 0) return rc;
    if (rc == 950) return rc;
    return error(RC_CONSTRAINTS);
}

static std::vector<double> dense(const char* name, int* rows, int* cols) {
    matdf h{};
    matset(name, &h);
    *rows = h.rows;
    *cols = h.cols;
    // Without a matrix object the vector stays zero-filled. The row count handed back is what
    // mucnsset tests to learn whether there are constraints at all.
    std::vector<double> v(static_cast<size_t>(h.rows) * static_cast<size_t>(h.cols));
    if (h.obj) matexpand(&h, v.data(), h.cols);
    return v;
}

static bool storedense(const char* name, const std::vector<double>& v, int rows, int cols) {
    return rows > 0 && cols > 0 && matstorx(name, MAT_FULL, v.data(), cols, 0, rows - 1, 0, cols - 1);
}

// Solves the constraints for Z dependent coefficients in terms of F = p - Z free ones. "Cns" is Z
// x (p + 1), its last column holding the right-hand sides. With no rows it returns 0 and leaves
// the record, q->k and params as they were.
int mucnsset(s_qdv* q, mufitdf* m, double* params) {
    keep<int> kind(dynmattype, DM_ESTRESULT);
    const int p = m->p;
    int Z, cols;
    dense("Cns", &Z, &cols);
    if (Z <= 0) return 0;
    if (cols != p + 1) return error(RC_CONFORM);
    if (int rc = matext("cnst", Z, p, "Cns", 0, 0)) return rc;
    if (int rc = matext("cval", Z, 1, "Cns", 0, p)) return rc;
    if (int rc = orth("cnst", "cval")) return rc;
    int r1, c1;
    std::vector<double> C = dense("cnst", &r1, &c1), cv = dense("cval", &r1, &c1);
    std::vector<int> map(static_cast<size_t>(p), -1);
    int k = p, npiv = 0;
    // Each row claims as its pivot the first unclaimed column whose coefficient exceeds 0.0001 in
    // size; the break keeps it to one. In this loop -1 in map means unclaimed.
    for (int i = 0; i < Z; i++)
        for (int j = 0; j < p; j++)
            if (map[static_cast<size_t>(j)] == -1 && std::fabs(C[static_cast<size_t>(i) * p + j]) > 0.0001) {
                map[static_cast<size_t>(j)] = i;
                k--;
                npiv++;
                break;
            }
    // A row without a pivot leaves the dependent block singular.
    if (npiv != Z) return error(RC_CONSTRAINTS);
    const int F = k;
    std::vector<int> freecol;
    // From here map holds the pivot row (0 or more) for a dependent coefficient and -(position +
    // 1) for a free one. With p = 3 and the middle column as the pivot of row 0, map becomes -1,
    // 0, -2 and freecol 0, 2.
    for (int j = 0; j < p; j++)
        if (map[static_cast<size_t>(j)] == -1) {
            map[static_cast<size_t>(j)] = -(static_cast<int>(freecol.size()) + 1);
            freecol.push_back(j);
        }
    // ocns takes the dependent columns, ordered by pivot row. ocn2 takes the free columns with the
    // right-hand side appended, so that one call of orth applies the same row operations to both,
    // and it has a column even when F is 0.
    std::vector<double> ocns(static_cast<size_t>(Z) * Z, 0.0), ocn2(static_cast<size_t>(Z) * (F + 1), 0.0);
    for (int i = 0; i < Z; i++) {
        for (int j = 0; j < p; j++)
            if (map[static_cast<size_t>(j)] >= 0) ocns[static_cast<size_t>(i) * Z + map[static_cast<size_t>(j)]] = C[static_cast<size_t>(i) * p + j];
        for (int f = 0; f < F; f++) ocn2[static_cast<size_t>(i) * (F + 1) + f] = C[static_cast<size_t>(i) * p + freecol[static_cast<size_t>(f)]];
        ocn2[static_cast<size_t>(i) * (F + 1) + F] = cv[static_cast<size_t>(i)];
    }
    if (!storedense("ocns", ocns, Z, Z) || !storedense("ocn2", ocn2, Z, F + 1)) return RC_STOREMEM;
    // With the rows of the square ocns orthonormal, its transpose is its inverse. The dependent
    // coefficients are then ocns' (kk - free block times b), which is what the rows of T encode.
    if (int rc = orth("ocns", "ocn2")) return rc;
    ocns = dense("ocns", &r1, &c1);
    ocn2 = dense("ocn2", &r1, &c1);
    m->kk.assign(static_cast<size_t>(Z), 0.0);
    // kk is the right-hand side after these row operations, not the values of the dependent
    // coefficients; it has meaning only together with the first Z columns of T.
    for (int i = 0; i < Z; i++) m->kk[static_cast<size_t>(i)] = ocn2[static_cast<size_t>(i) * (F + 1) + F];
    // R = ocns' times the free block.
    std::vector<double> R(static_cast<size_t>(Z) * (F > 0 ? F : 1), 0.0);
    for (int i = 0; i < Z; i++)
        for (int f = 0; f < F; f++) {
            double s = 0;
            for (int c = 0; c < Z; c++) s += ocns[static_cast<size_t>(c) * Z + i] * ocn2[static_cast<size_t>(c) * (F + 1) + f];
            R[static_cast<size_t>(i) * F + f] = s;
        }
    const int w = Z + F;
    m->T.assign(static_cast<size_t>(p) * w, 0.0);
    for (int j = 0; j < p; j++) {
        double* t = &m->T[static_cast<size_t>(j) * w];
        const int mj = map[static_cast<size_t>(j)];
        if (mj < 0) {
            t[Z + (-mj - 1)] = 1;
        } else {
            for (int c = 0; c < Z; c++) t[c] = ocns[static_cast<size_t>(c) * Z + mj];
            for (int c = 0; c < F; c++) t[Z + c] = -R[static_cast<size_t>(mj) * F + c];
        }
    }
    if (!storedense("T", m->T, p, w) || !storedense("kk", m->kk, Z, 1)) return RC_STOREMEM;
    // Starting values are compacted in place. freecol ascends, so freecol[f] >= f and no value is
    // overwritten before it is read: with freecol 0, 2, params[2] moves to params[1].
    for (int f = 0; f < F; f++) params[f] = params[freecol[static_cast<size_t>(f)]];
    if (m->mu->map) std::memcpy(m->mu->map, map.data(), sizeof(int) * static_cast<size_t>(p));
    // A positive Z switches mulf to the constrained path, which needs T, kk and the three buffers
    // sized below. Z and q->k change after the last error return, so a failed call leaves both
    // alone.
    m->Z = Z;
    q->k = F;
    m->full.assign(static_cast<size_t>(p), 0.0);
    m->gfull.assign(static_cast<size_t>(p), 0.0);
    m->Hfull.assign(static_cast<size_t>(p) * p, 0.0);
    return stopflag;
}

// ---- scores and the robust variance --------------------------------------------------------------

int mlogscore(s_qdv* q, const s_mu* mu, int first) {
    const int J = mu->nout, ne = J - 1;
    std::vector<double> b;
    {
        keep<int> kind(dynmattype, DM_ESTRESULT);
        matdf h{};
        matset("_b", &h);
        b.resize(static_cast<size_t>(h.rows) * static_cast<size_t>(h.cols));
        if (h.obj) matexpand(&h, b.data(), h.cols);
    }
    // The coefficients lie equation by equation, K to each, with the constant last in its block
    // when there is one.
    const int K = ne > 0 ? static_cast<int>(b.size()) / ne : 0;
    const int ncov = K - (q->cons ? 1 : 0);
    const int yv = varlist_vr[0];
    std::vector<double> eta(static_cast<size_t>(ne)), ex(static_cast<size_t>(ne));
    for (int i = nobs1; i <= nobs2; i++) {
        if (!bdata(fastaccess0, i)) continue;
        if (int rc = pollbreak()) return rc;
        const int yi = muoutcome(mu, dorir_data(yv, i));
        const int ey = eqof(mu, yi);
        bool over = false;
        double sum = 0, best = 1;
        int ibest = 0;
        for (int e = 0; e < ne; e++) {
            double s = q->cons ? b[static_cast<size_t>(e) * K + K - 1] : 0.0;
            for (int j = 0; j < ncov; j++) s += dorir_data(varlist_vr[j + 1], i) * b[static_cast<size_t>(e) * K + j];
            eta[static_cast<size_t>(e)] = s;
            // An exponent past the limit marks the whole observation as over. Since 709 exceeds
            // the starting best of 1, ibest then names the equation with the largest eta.
            const double v = s > 709 ? misval : std::exp(s);
            ex[static_cast<size_t>(e)] = v;
            if (v >= misval) over = true;
            if (!over) sum += v;
            if (s > best) {
                best = s;
                ibest = e;
            }
        }
        for (int e = 0; e < ne; e++) {
            const double d = e == ey ? 1.0 : 0.0;
            // The score is observed minus predicted, the opposite sign to mulf's gradient, and
            // carries no weight; makerob passes the weight variable separately. On overflow the
            // largest equation gets probability 1 and the others 0: an outcome in equation 0 with
            // ibest = 1 scores 1 and -1.
            const double s = over ? d - (e == ibest ? 1.0 : 0.0) : d - ex[static_cast<size_t>(e)] / (1 + sum);
            store(first + e, i, s);
        }
    }
    return stopflag;
}

int makerob(s_qdv* q, const s_mu* mu, int first, int cluster, int cnsflag) {
    // kfull is used because mucnsset lowers q->k to the free count, while "_b" and "VCE" are
    // handled here at full size.
    const int ne = mu->nout - 1, p = q->kfull;
    robustmeqdf r;
    r.touse = fastaccess1;
    r.wvar = weclause ? fastaccess2 : 0;
    r.clustvar = cluster;
    r.nsamp = q->N;
    for (int e = 0; e < ne; e++) {
        robusteqdf eq;
        eq.scorevar = first + e;
        // Position 0 of the list is the outcome, so the regressors start at 1 and are the same for
        // each equation.
        for (int j = 1; j < lnvar; j++) eq.xvars.push_back(varlist_vr[j]);
        eq.cons = q->cons;
        r.eqs.push_back(eq);
    }
    std::vector<double> V(static_cast<size_t>(matsize) * matsize, 0.0), b(static_cast<size_t>(p));
    {
        keep<int> kind(dynmattype, DM_ESTRESULT);
        if (matloadx("VCE", V.data(), matsize)) return 9802;
    }
    // V goes in as the stored "VCE" and is stored back under that name afterwards, so a second
    // call would start from the result of the first.
    if (int rc = callrobust(current_cmdline(), &r, V.data(), matsize)) return rc;
    keep<int> kind(dynmattype, DM_ESTRESULT);
    if (!symatstor("VCE", V.data(), 0, p - 1)) return 9803;
    matdf bh{};
    matset("_b", &bh);
    if (bh.obj) matexpand(&bh, b.data(), bh.cols);
    const int K = p / ne;
    std::vector<int> list;
    // The list gives the positions of the constants and ends with -1, even when it is otherwise
    // empty. Two equations with K = 3 give 2, 5, -1.
    if (q->cons)
        for (int e = 0; e < ne; e++) list.push_back(e * K + K - 1);
    list.push_back(-1);
    int df = 0;
    double W = misval;
    if (int rc = tzero(&df, &W, q->cons && cnsflag ? -2 : -1, p, list.data(), b.data(), V.data(), matsize)) return rc;
    return ml_repost_chi2(1, df, W);
}

}  // namespace dorir
