// The VAR standard errors of _varfstd, _fevdstd and _sfevdstd (see varstd.h).
#include "engine/estimation/tables/varstd.h"

#include <string>
#include <vector>

#include "engine/base/errors.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/data/dataset.h"
#include "engine/data/dm.h"
#include "engine/estimation/tables/varops.h"

namespace dorir {

namespace {

// The scratch matrices of one run: each is made as a new user matrix with standard names and
// remembered, so that exactly these are dropped when the run ends.
struct scratchset {
    // Names and not handles are kept, since dropping a matrix goes by name.
    std::vector<std::string> made;
    // Runs on each return path of the caller, early error returns and breaks included, so callers
    // can return a code at any point without cleaning up themselves. DM_MATRIX is left as the
    // selected kind at the end.
    ~scratchset() {
        for (const auto& n : made) killusermat(n.c_str());
        dynmattype = DM_MATRIX;
    }
    int make(const std::string& name, int rows, int cols) {
        matdf h;
        if (int rc = makeusermat(&h, name.c_str(), MAT_FULL, rows, cols)) return rc;
        // The name is recorded only after creation succeeded, so a matrix this run failed to
        // create is not dropped by it. The handle is local; callers look the matrix up again with
        // openmat.
        made.push_back(name);
        initm(&h, 0);
        return 0;
    }
};

// An existing user matrix; 111 with the not-found message otherwise.
int openmat(const std::string& name, matdf* h) {
    // dynmattype is shared state that other code can change, so the kind is set before each lookup
    // and not once per run.
    dynmattype = DM_MATRIX;
    if (!matset(name.c_str(), h)) return matnotfound(name.c_str());
    return 0;
}

// Builds the name of one member of a numbered family: prefix "phi" and k = 2 give "phi2".
std::string num(const std::string& prefix, int k) { return prefix + std::to_string(k); }

// An output matrix that the matrix command stored symmetric (it stores every symmetric value
// that way, a zeroed accumulator included) is stored again in full, so that its elements can
// take values that are not symmetric.
void makefull(const std::string& name) {
    dynmattype = DM_MATRIX;
    matdf h;
    // A matrix that is absent, already full or empty is left alone without a code. The caller's
    // later open reports an absent one. Handles must be taken after this call, since the matrix is
    // stored anew.
    if (!matset(name.c_str(), &h) || h.type != MAT_SYMMETRIC || h.rows < 1) return;
    std::vector<double> v(static_cast<size_t>(h.rows) * static_cast<size_t>(h.cols));
    matexpand(&h, v.data(), h.cols);
    matstorx(name.c_str(), MAT_FULL, v.data(), h.cols, 0, h.rows - 1, 0, h.cols - 1);
}

}  // namespace

// ---- _varfstd ----------------------------------------------------------------------------------

int varfstd_w(const varfopts& o, const std::vector<int>& xv) {
    // For each observation used, Q = sum over l of (z B_(h-1-l)) kron Theta_l is built in qt, and
    // Q V2 Q' is added to omh. The result is the plain sum over observations; no division by their
    // number takes place here.
    const int K = o.eqs, c = o.vcols, h = o.step;
    // Width of the regressor row: one column per covariate plus one for the constant. Three
    // covariates with a constant give a = 4.
    const int a = static_cast<int>(xv.size()) + (o.constant == 1 ? 1 : 0);
    scratchset s;
    if (int rc = s.make(o.tempa, 1, a)) return rc;
    if (int rc = s.make(o.tempb, K, c)) return rc;
    if (int rc = s.make(o.tempc, K, K)) return rc;
    if (int rc = s.make(o.work, c, K)) return rc;
    if (int rc = s.make(o.zt, 1, a)) return rc;
    if (int rc = s.make(o.qt, K, c)) return rc;
    matdf tempa, tempb, tempc, work, zt, qt, v2, omh;
    // Opened only after all the scratch matrices exist. The last two names, v2 and omh, are the
    // caller's own matrices, so a missing one ends the run here with the not-found code.
    for (auto [n, hd] : {std::pair{&o.tempa, &tempa}, {&o.tempb, &tempb}, {&o.tempc, &tempc}, {&o.work, &work},
                         {&o.zt, &zt}, {&o.qt, &qt}, {&o.v2, &v2}, {&o.omh, &omh}})
        if (int rc = openmat(*n, hd)) return rc;
    if (omh.type != MAT_FULL && omh.type != MAT_SYMMETRIC) return notgmat_error("(internal _varfstd error) matrix OMh");
    // Whatever the caller left in omh is discarded; the accumulation starts from zero in each run.
    initm(&omh, 0);
    for (int t = 1; t <= nobs; t++) {
        // Polled once per observation, so a break ends a long run between observations, and the
        // scratch matrices are still dropped.
        if (int rc = pollbreak()) return rc;
        if (dorir_data(o.touse, t) == 0) continue;
        // qt collects the sum over l of a single observation, so it has to start from zero for
        // each one.
        initm(&qt, 0);
        int col = 0;
        // The constant takes column 0 and the covariates follow in the order of xv. The rows of
        // the btp matrices must use the same order, which the shape tests cannot detect.
        if (o.constant == 1) matstel(&zt, 0, col++, 1.0);
        for (int v : xv) {
            const double x = dorir_data(v, t);
            // Missing codes lie at misval and above. They enter as 0, so a missing covariate
            // contributes nothing but the observation itself stays in the sum.
            matstel(&zt, 0, col++, x >= misval ? 0.0 : x);
        }
        // The two indices run in opposite directions and add up to h - 1. With step 3 the pairs
        // are B2 with Theta0, B1 with Theta1 and B0 with Theta2.
        for (int l = 0; l < h; l++) {
            matdf B, Th;
            if (int rc = openmat(num(o.btp, h - 1 - l), &B)) return rc;
            if (int rc = openmat(num(o.theta, l), &Th)) return rc;
            if (int rc = mprod(&zt, &B, &tempa)) return rc;
            // tempa has one row, so the product is K by Th.cols * B.cols and must fill tempb
            // exactly: 5 regressors and a Theta with 2 columns need vcols = 10. Testing here names
            // tempb in the message before kron makes its own check.
            if (Th.rows != K || Th.cols * B.cols != c) return dim_error("tempb matrix");
            if (int rc = kron(&tempa, &Th, &tempb)) return rc;
            if (int rc = madd2(&qt, &tempb)) return rc;
        }
        if (int rc = oprods(&qt, &v2, &qt, &tempc, &work)) return rc;
        // When omh is symmetric, only the lower triangle of tempc is added. That is complete as
        // long as v2 is symmetric, because Q V2 Q' then is too.
        if (int rc = madd2(&omh, &tempc)) return rc;
    }
    return 0;
}

// ---- _fevdstd ----------------------------------------------------------------------------------

namespace {

const char fevdpfx[] = "internal _fevdstd error:";

int fevdlabel(const char* label) { return dim_error((std::string(fevdpfx) + " " + label).c_str()); }

// Opens a matrix and tests its shape (and, with full set, its storage).
int fevdopen(const std::string& name, int rows, int cols, const char* label, bool full, matdf* h) {
    // The tests go from existence to shape to storage, so the code returned is that of the first
    // one to fail. Full storage is asked only of the three result matrices omegas, omegab and
    // omegaerr.
    if (int rc = openmat(name, h)) return rc;
    if (h->rows != rows || h->cols != cols) return fevdlabel(label);
    if (full && h->type != MAT_FULL) return notgmat_error((std::string(fevdpfx) + " " + label).c_str());
    return 0;
}

}  // namespace

// Handles horizon im1 alone and builds on earlier calls: mse, the z3 and z6 rows and omegas are
// added to, while omegab and omegaerr are overwritten. The caller must start the accumulators at
// zero and call with im1 = 0, 1, 2 and so on, once each; repeating a horizon would count it twice.
int fevdstd_w(const fevdopts& o) {
    const int K = o.eqs, b = o.k2p, s = o.ksum, h = o.im1 + 1, K2 = K * K;
    scratchset sc;
    const struct {
        const std::string* name;
        int r, c;
    } mk[] = {{&o.zp2a, 1, K},   {&o.zp2, 1, K},     {&o.ftempa, 1, K2}, {&o.ftempb, 1, b}, {&o.ftempc, 1, K2},
              {&o.ftempd, 1, s}, {&o.worka, K, 1},   {&o.z1name, 1, b},  {&o.z4name, 1, s}, {&o.zp0name, 1, K},
              {&o.ftempe, 1, K}, {&o.ftempf, 1, K2}, {&o.ftempg, 1, b},  {&o.littled, 1, b}, {&o.dbar, 1, s},
              {&o.workb, b, 1},  {&o.workc, s, 1}};
    for (const auto& m : mk)
        if (int rc = sc.make(*m.name, m.r, m.c)) return rc;
    // Must precede the opens below. Element (i, j) of these results differs from (j, i), so in
    // symmetric storage one would overwrite the other, and fevdopen would refuse the matrix with
    // 498.
    for (const std::string* n : {&o.omegas, &o.omegab, &o.omegaerr}) makefull(*n);
    matdf zp2a, zp2, ftempa, ftempb, ftempc, ftempd, z1, z4, zp0, ftempe, ftempf, ftempg, littled, dbar, workb, workc;
    for (auto [n, hd] : {std::pair{&o.zp2a, &zp2a}, {&o.zp2, &zp2}, {&o.ftempa, &ftempa}, {&o.ftempb, &ftempb},
                         {&o.ftempc, &ftempc}, {&o.ftempd, &ftempd}, {&o.z1name, &z1}, {&o.z4name, &z4},
                         {&o.zp0name, &zp0}, {&o.ftempe, &ftempe}, {&o.ftempf, &ftempf}, {&o.ftempg, &ftempg},
                         {&o.littled, &littled}, {&o.dbar, &dbar}, {&o.workb, &workb}, {&o.workc, &workc}})
        if (int rc = openmat(*n, hd)) return rc;
    matdf phi, sigu, mse, G, D, theta, omegas, omegab, P, H, V2, sigsig, omegaerr;
    if (int rc = fevdopen(num(o.phi, h - 1), K, K, "phi_im1", false, &phi)) return rc;
    if (int rc = fevdopen(o.sigu, K, K, "sigu", false, &sigu)) return rc;
    if (int rc = fevdopen(o.mse, K, 1, "mse matrix", false, &mse)) return rc;
    if (int rc = fevdopen(num(o.gname, h - 1), K2, b, "g_im1", false, &G)) return rc;
    if (int rc = fevdopen(o.dname, K2, s, "D", false, &D)) return rc;
    if (int rc = fevdopen(num(o.theta, h - 1), K, K, "theta_im1", false, &theta)) return rc;
    if (int rc = fevdopen(o.omegas, K, K, "omega_s", true, &omegas)) return rc;
    if (int rc = fevdopen(o.omegab, K, K, "omega", true, &omegab)) return rc;
    if (int rc = fevdopen(o.pname, K, K, "P matrix", false, &P)) return rc;
    if (int rc = fevdopen(o.hname, K2, s, "H matrix", false, &H)) return rc;
    if (int rc = fevdopen(o.v2, b, b, "V2 matrix", false, &V2)) return rc;
    if (int rc = fevdopen(o.sigsig, s, s, "sigisg matrix", false, &sigsig)) return rc;
    if (int rc = fevdopen(o.omegaerr, K, K, "omegaerr  matrix", true, &omegaerr)) return rc;

    for (int i = 1; i <= K; i++) {
        matdf ei, z3, z6;
        if (int rc = fevdopen(num(o.et, i), 1, K, "et_j3", false, &ei)) return rc;
        if (int rc = fevdopen(num(o.z3, i), 1, b, "z3_j3", false, &z3)) return rc;
        if (int rc = fevdopen(num(o.z6, i), 1, s, "z6_j3", false, &z6)) return rc;
        // u = e_i Phi_(h-1) in zp2a, w = u Sigma_u in zp2; mse_i += w u'.
        double wu = 0;
        // e_i picks row i of Phi, so u Sigma_u u' is diagonal element i of Phi Sigma_u Phi', this
        // horizon's addition to the forecast variance of equation i.
        if (int rc = mprod(&ei, &phi, &zp2a)) return rc;
        if (int rc = mprod(&zp2a, &sigu, &zp2)) return rc;
        if (int rc = iprod(&zp2, &zp2a, &wu)) return rc;
        matstel(&mse, i - 1, 0, matel(&mse, i - 1, 0) + wu);
        // z3_i += (w kron e_i) G_(h-1); z6_i += (u kron u) D.
        if (int rc = kron(&zp2, &ei, &ftempa)) return rc;
        if (int rc = mprod(&ftempa, &G, &ftempb)) return rc;
        if (int rc = madd2(&z3, &ftempb)) return rc;
        if (int rc = kron(&zp2a, &zp2a, &ftempc)) return rc;
        if (int rc = mprod(&ftempc, &D, &ftempd)) return rc;
        if (int rc = madd2(&z6, &ftempd)) return rc;
        for (int j = 1; j <= K; j++) {
            if (int rc = pollbreak()) return rc;
            matdf ej;
            if (int rc = fevdopen(num(o.et, j), 1, K, "et_i3", false, &ej)) return rc;
            double t = 0;
            // Formed again for each j, because the lag loop below overwrites zp0.
            if (int rc = mprod(&ei, &theta, &zp0)) return rc;
            if (int rc = iprod(&zp0, &ej, &t)) return rc;
            // t is element (i, j) of Theta at this horizon, and omegas holds the running sum of
            // its squares.
            matstel(&omegas, i - 1, j - 1, matel(&omegas, i - 1, j - 1) + t * t);
            const double m = matel(&mse, i - 1, 0);
            // Written as a negated comparison so that a NaN is refused as well as zero and
            // negative values. It has to come before the divisions by m and m * m below.
            if (!(m > 0)) return errret((std::string(fevdpfx) + " mse is not greater than zero\n").c_str(), RC_CMDFAILED);
            // The share of the forecast variance of equation i that falls to j: a running sum of 3
            // with an mse of 4 gives 0.75.
            matstel(&omegab, i - 1, j - 1, matel(&omegas, i - 1, j - 1) / m);
            // These sums depend on j, so they are rebuilt from lag 0 for each pair, while z3 and
            // z6 depend on i only and carry over from earlier horizons.
            initm(&z1, 0);
            initm(&z4, 0);
            double S = 0;
            // All members of the phi and g families from 0 to im1 must still exist, not just the
            // newest one. Their shapes are tested by the products that use them.
            for (int l = 0; l < h; l++) {
                matdf phil, Gl;
                if (int rc = openmat(num(o.phi, l), &phil)) return rc;
                if (int rc = openmat(num(o.gname, l), &Gl)) return rc;
                // y = e_i Phi_l (ftempe); x = y P e_j'; f = e_j P' (zp2).
                double x = 0;
                if (int rc = mprod(&ei, &phil, &ftempe)) return rc;
                if (int rc = mprod(&ftempe, &P, &zp0)) return rc;
                if (int rc = iprod(&zp0, &ej, &x)) return rc;
                // Picks column j of P and lays it out as a row, the form kron needs here.
                if (int rc = mprodt(&ej, &P, &zp2)) return rc;
                // z1 += x (f kron e_i) G_l; z4 += x (e_j kron y) H.
                if (int rc = kron(&zp2, &ei, &ftempf)) return rc;
                if (int rc = mprod(&ftempf, &Gl, &ftempg)) return rc;
                smprod(&ftempg, x);
                if (int rc = madd2(&z1, &ftempg)) return rc;
                if (int rc = kron(&ej, &ftempe, &ftempa)) return rc;
                if (int rc = mprod(&ftempa, &H, &ftempd)) return rc;
                smprod(&ftempd, x);
                if (int rc = madd2(&z4, &ftempd)) return rc;
                S += x * x;
            }
            // d = (m z1 - S z3_i) 2/m^2; dbar = (2 m z4 - S z6_i)/m^2.
            if (int rc = smprod2(&z1, &littled, m)) return rc;
            if (int rc = smprod2(&z3, &ftempb, S)) return rc;
            if (int rc = msub(&littled, &ftempb, &littled)) return rc;
            smprod(&littled, 2 / (m * m));
            if (int rc = smprod2(&z4, &dbar, 2 * m)) return rc;
            if (int rc = smprod2(&z6, &ftempd, S)) return rc;
            if (int rc = msub(&dbar, &ftempd, &dbar)) return rc;
            smprod(&dbar, 1 / (m * m));
            double q1 = 0, q2 = 0;
            // Delta method: each gradient is taken through its own covariance matrix and the two
            // variances are added, with no cross term between coefficients and error covariances.
            // The stored value is a variance; no square root is taken.
            if (int rc = oprods2(&littled, &V2, &littled, &q1, &workb)) return rc;
            if (int rc = oprods2(&dbar, &sigsig, &dbar, &q2, &workc)) return rc;
            matstel(&omegaerr, i - 1, j - 1, q1 + q2);
        }
    }
    return 0;
}

// ---- _sfevdstd ---------------------------------------------------------------------------------

int sfevdstd_w(const sfevdopts& o) {
    // Unlike fevdstd_w, one call covers horizons 0 to im1 together and starts the result from
    // zero, so nothing is carried between calls.
    const int K = o.eqs, h = o.im1 + 1;
    makefull(o.stdsfevdm);
    matdf J, S, V2, sig0, A0, G0, Z0, out;
    for (auto [n, hd] : {std::pair{&o.bigj, &J}, {&o.svari, &S}, {&o.v2, &V2}, {&o.svarsig0, &sig0}})
        if (int rc = openmat(*n, hd)) return rc;
    // The matrices numbered 0 are opened here only for their sizes, which fix the scratch shapes.
    // Later members must have matching shapes, or the checked operations stop the run.
    if (int rc = openmat(num(o.biga, 0), &A0)) return rc;
    if (int rc = openmat(num(o.svarg, 0), &G0)) return rc;
    if (int rc = openmat(num(o.svarz, 0), &Z0)) return rc;
    if (int rc = openmat(o.stdsfevdm, &out)) return rc;
    initm(&out, 0);
    const int n = J.rows, m = A0.rows, r = S.rows, q = S.cols, g = G0.rows;
    scratchset sc;
    if (int rc = sc.make(o.tempa, n, n)) return rc;
    if (int rc = sc.make(o.worka, m, n)) return rc;
    if (int rc = sc.make(o.tempb, n, n)) return rc;
    // Both Kronecker scratch matrices need at least one row and column. Equal zeros are passed as
    // sizes, so the message appears without numbers.
    if (r * n < 1 || q * n < 1) return misalloc_error("svarq4i", 0, 0, 0, 0);
    if (int rc = sc.make(o.svarq4i, r * n, q * n)) return rc;
    if (int rc = sc.make(o.svarq4j, r * n, q * n)) return rc;
    // tempe, g by 1, is later added to this K * K by 1 column, so a run gets through only if g
    // equals K * K.
    if (int rc = sc.make(o.svarmid, K * K, 1)) return rc;
    if (int rc = sc.make(o.tempc, g, g)) return rc;
    if (int rc = sc.make(o.workb, V2.rows, g)) return rc;
    if (int rc = sc.make(o.tempd, r * n, r * n)) return rc;
    if (int rc = sc.make(o.workc, sig0.rows, r * n)) return rc;
    if (int rc = sc.make(o.svarsighb, r * n, r * n)) return rc;
    // Needed because the g by g term in tempc and the r*n by r*n term in tempd are added element
    // by element.
    if (g != r * n) return errret("svarq4j has different number of rows than svargi\n", RC_CONFORM);
    if (int rc = sc.make(o.tempe, g, 1)) return rc;
    // Handles are taken again now that every scratch matrix exists.
    matdf tempa, worka, tempb, q4i, q4j, mid, tempc, workb, tempd, workc, sighb, tempe;
    for (auto [nm, hd] : {std::pair{&o.bigj, &J}, {&o.svari, &S}, {&o.v2, &V2}, {&o.svarsig0, &sig0},
                          {&o.stdsfevdm, &out}, {&o.tempa, &tempa}, {&o.worka, &worka}, {&o.tempb, &tempb},
                          {&o.svarq4i, &q4i}, {&o.svarq4j, &q4j}, {&o.svarmid, &mid}, {&o.tempc, &tempc},
                          {&o.workb, &workb}, {&o.tempd, &tempd}, {&o.workc, &workc}, {&o.svarsighb, &sighb},
                          {&o.tempe, &tempe}})
        if (int rc = openmat(*nm, hd)) return rc;
    // Running number of the pair (i, j), equal to (i - 1) * K + j: with K = 3, i = 2 and j = 1 it
    // is 4. It selects the row of the Z matrices, counted from 1.
    int e = 0;
    for (int i = 1; i <= K; i++)
        for (int j = 1; j <= K; j++) {
            e++;
            // Element e of the result is the double sum over c and k of z_c Sigma_ck z_k', where
            // z_c is row e of Z_c. The inner loop gathers the sum over k in mid, and the row of
            // Z_c is applied once afterwards.
            for (int c = 0; c < h; c++) {
                if (int rc = pollbreak()) return rc;
                matdf Ac, Gc, Zc;
                if (int rc = openmat(num(o.biga, c), &Ac)) return rc;
                if (int rc = openmat(num(o.svarg, c), &Gc)) return rc;
                if (int rc = openmat(num(o.svarz, c), &Zc)) return rc;
                if (int rc = oprods(&J, &Ac, &J, &tempa, &worka)) return rc;
                if (int rc = kron(&S, &tempa, &q4i)) return rc;
                // mid belongs to one value of c and must be cleared before the next.
                initm(&mid, 0);
                for (int k = 0; k < h; k++) {
                    matdf Ak, Gk, Zk;
                    if (int rc = openmat(num(o.biga, k), &Ak)) return rc;
                    if (int rc = openmat(num(o.svarg, k), &Gk)) return rc;
                    if (int rc = openmat(num(o.svarz, k), &Zk)) return rc;
                    // worka can serve here again, as the product for A_c has finished with it and
                    // its result is already in q4i.
                    if (int rc = oprods(&J, &Ak, &J, &tempb, &worka)) return rc;
                    if (int rc = kron(&S, &tempb, &q4j)) return rc;
                    if (int rc = oprods(&Gc, &V2, &Gk, &tempc, &workb)) return rc;
                    if (int rc = oprods(&q4i, &sig0, &q4j, &tempd, &workc)) return rc;
                    // Sigma_ck is the sum of a part from V2 through the G matrices and a part from
                    // sig0 through S kron (J A J').
                    if (int rc = madd(&tempc, &tempd, &sighb)) return rc;
                    if (int rc = miprod2(&sighb, &Zk, e, &tempe)) return rc;
                    if (int rc = madd2(&mid, &tempe)) return rc;
                }
                double x = 0;
                if (int rc = miprod(&Zc, &mid, e, &x)) return rc;
                // The indices are swapped on purpose of the numbering: j is the row and i the
                // column, so e runs down the columns of the output. For K = 3, e = 4 is row 1,
                // column 2.
                matstel(&out, j - 1, i - 1, matel(&out, j - 1, i - 1) + x);
            }
        }
    return 0;
}

}  // namespace dorir
