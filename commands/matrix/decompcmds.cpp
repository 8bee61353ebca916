// The decomposition subcommands of matrix: symeigen X v = A (symmetric eigen decomposition),
// svd U w V = A (singular values), eigenvalues re im = A (eigenvalues of a general matrix by
// LAPACK's dgeev). Each builds its results under temporary names and moves them to their
// targets only when everything succeeded.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "commands/matrix/matrixsubs.h"
#include "engine/base/strutil.h"
#include "engine/data/dm.h"
#include "engine/data/memory.h"
#include "engine/expr/expr.h"
#include "engine/base/errors.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/matrix/eigen.h"
#include "engine/matrix/lapack.h"
#include "engine/matrix/matcmd.h"
#include "engine/matrix/matexpr.h"
#include "engine/matrix/matlib.h"
#include "engine/matrix/matops.h"
#include "engine/matrix/mstripe.h"
#include "engine/output/spout.h"
#include "engine/data/checks.h"
#include "engine/parse/tokenizer.h"

namespace dorir {

// Reads "name name ... = A" with n target names; A must exist. A matrix expression in place of
// A is evaluated into "<mat3>" first.
static int targets(int n, char (*names)[40], std::span<char> a, matdf* h) {
    for (int k = 0; k < n; k++) {
        if (int rc = getmatname(names[k], nullptr)) return rc;
        if (int rc = chkreserved(names[k])) return rc;
    }
    if (int rc = gtokis('=')) return rc;
    tokposdf pos;
    stattok(&pos);
    gettok(prsestd);
    bool plain = token[0] && chkname(token, 0) == 0 && !*gettok(prsestd);
    resettok(&pos);
    if (plain) {
        if (int rc = getmatname(a, h)) return rc;
        return gtokis(0);
    }
    static exppgmdf p{};
    initialize_compexp_xeq();
    if (int rc = compmatexp(&p, EXP_MATRIX, 0, 0, 1)) return rc;
    if (*gettok(prsestd)) return error(RC_SYNTAX);
    if (int rc = xeqmat_mat(&p, mattemp3, 'm')) return rc;
    copyz(a, mattemp3);
    dynmattype = DM_MATRIX;
    matset(a.data(), h);
    return 0;
}

// Drops the evaluated operand of targets().
static int done(int rc) {
    if (!rc) killusermat(mattemp3);
    return rc;
}

static int matceigen_u() {
    char names[2][40], a[40];
    matdf h;
    if (int rc = targets(2, names, a, &h)) return rc;
    if (!issymmatrix(a, DM_MATRIX)) return error(RC_NOTSYMMETRIC);
    dynmattype = DM_MATRIX;
    matset(a, &h);
    if (int rc = umatnotmiss(&h, 0, "matrix symeigen")) return rc;
    int n = h.rows;
    std::vector<double> v = matdense(&h), d(static_cast<size_t>(n));
    if (eigenrs_ld(n, v.data(), n, d.data())) return RC_MATROUTINE;
    killusermat(mattemp);
    killusermat(mattemp2);
    dynmattype = DM_MATRIX;
    if (!matstorx(mattemp, MAT_FULL, v.data(), n, 0, n - 1, 0, n - 1)) return RC_STOREMEM;
    if (!matstorx(mattemp2, MAT_FULL, d.data(), n, 0, 0, 0, n - 1)) return RC_STOREMEM;
    if (int rc = copy_mstripe(mattemp, 0, a, 0)) return rc;
    if (int rc = make_contig_mstripe(mattemp, DM_MATRIX, 1, "e")) return rc;
    if (int rc = make_contig_mstripe(mattemp2, DM_MATRIX, 0, "r")) return rc;
    if (int rc = make_contig_mstripe(mattemp2, DM_MATRIX, 1, "e")) return rc;
    mtxfix(names[0], mattemp);
    mtxfix(names[1], mattemp2);
    return stopflag;
}

static int matsvd_u() {
    char names[3][40], a[40];
    matdf h;
    if (int rc = targets(3, names, a, &h)) return rc;
    int m = h.rows, n = h.cols;
    if (m < 1 || n > m) return error(RC_CONFORM);
    // The order may reach matsize: no scratch vector of matsize elements bounds it.
    if (n > matsize) return error(RC_MATSIZE);
    if (int rc = umatnotmiss(&h, 0, "matrix svd")) return rc;
    std::vector<double> in = matdense(&h);
    for (int k = 0; k < 3; k++)
        if (std::strcmp(names[k], a) != 0) killusermat(names[k]);
    std::vector<double> u(static_cast<size_t>(m) * static_cast<size_t>(n)), w(static_cast<size_t>(n)),
        v(static_cast<size_t>(n) * static_cast<size_t>(n));
    if (int rc = svd_rm(m, n, in.data(), u.data(), w.data(), v.data())) return rc;
    dynmattype = DM_MATRIX;
    if (!matstorx(mattemp, MAT_FULL, u.data(), n, 0, m - 1, 0, n - 1)) return RC_STOREMEM;
    if (int rc = copy_mstripe(mattemp, 0, a, 0)) return rc;
    if (int rc = copy_mstripe(mattemp, 1, a, 1)) return rc;
    dynmattype = DM_MATRIX;
    if (!matstorx(mattemp2, MAT_FULL, w.data(), n, 0, 0, 0, n - 1)) return RC_STOREMEM;
    if (int rc = copy_mstripe(mattemp2, 1, a, 1)) return rc;
    if (int rc = make_contig_mstripe(mattemp2, DM_MATRIX, 0, "r")) return rc;
    dynmattype = DM_MATRIX;
    if (!matstorx(mattemp3, MAT_FULL, v.data(), n, 0, n - 1, 0, n - 1)) return RC_STOREMEM;
    if (int rc = copy_mstripe(mattemp3, 0, a, 1)) return rc;
    if (int rc = copy_mstripe(mattemp3, 1, a, 1)) return rc;
    mtxfix(names[0], mattemp);
    mtxfix(names[1], mattemp2);
    mtxfix(names[2], mattemp3);
    return stopflag;
}

static int geigen_v_u() {
    char names[2][40], a[40];
    matdf h;
    if (int rc = targets(2, names, a, &h)) return rc;
    if (h.rows != h.cols) return error(RC_CONFORM);
    int n = h.rows;
    if (int rc = umatnotmiss(&h, 0, "eigenvalues")) return rc;
    const blasshare share(10.0 * n * n * n);
    std::vector<double> t = matdense(&h), wr(static_cast<size_t>(n)), wi(static_cast<size_t>(n));
    // LAPACK reads the row-major array as the transpose of A, which has the same eigenvalues.
    // The workspace is what the routine asks for (at least 5n), so that it runs blocked.
    int lwork = -1, ld = n, qinfo = 0;
    double q = 0;
    dgeev_("N", "N", &n, t.data(), &ld, wr.data(), wi.data(), nullptr, &ld, nullptr, &ld, &q, &lwork, &qinfo, 1, 1);
    lwork = std::max(static_cast<int>(q), 5 * n);
    std::vector<double> work(static_cast<size_t>(lwork));
    int info = lapack_guard([&] {
        int inf = 0;
        dgeev_("N", "N", &n, t.data(), &ld, wr.data(), wi.data(), nullptr, &ld, nullptr, &ld, work.data(), &lwork, &inf, 1, 1);
        return inf;
    });
    if (stopflag) return stopflag;
    if (error_in_lib) return error_in_lib;
    if (info != 0) {
        c_outlev = LEV_ERROR;
        spout21(info > 0 ? "error in eigenvalue computation" : "error in calling eigenvalue routine");
        return LAPACK_FAILED;
    }
    search_event_now();
    if (stopflag) return stopflag;
    // Built as "<mat1>" and "<mat2>": re and im change only now.
    const char* tmp[2] = {mattemp, mattemp2};
    const double* vals[2] = {wr.data(), wi.data()};
    const char* rowname[2] = {"real", "complex"};
    for (int k = 0; k < 2; k++) {
        killusermat(tmp[k]);
        dynmattype = DM_MATRIX;
        if (!matstorx(tmp[k], MAT_FULL, vals[k], n, 0, 0, 0, n - 1)) return RC_STOREMEM;
        if (dmfind0(a, DM_MATCOLS)) {
            if (int rc = copy_mstripe(tmp[k], 1, a, 1)) return rc;
        } else if (int rc = make_contig_mstripe(tmp[k], DM_MATRIX, 1, "c")) {
            return rc;
        }
        mstripedf* r = make_mstripe(tmp[k], DM_MATROWS, 1);
        if (!r) return RC_STOREMEM;
        put_simple_siname(r, rowname[k]);
    }
    mtxfix(names[0], mattemp);
    mtxfix(names[1], mattemp2);
    return 0;
}

}  // namespace dorir

namespace dorir {
int matceigen() { return done(matceigen_u()); }
int matsvd() { return done(matsvd_u()); }
int geigen_v() { return done(geigen_v_u()); }
}  // namespace dorir
