// The steps of ereturn post and ereturn repost (see epost.h).
#include "engine/matrix/epost.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/errors.h"
#include "engine/base/loopstate.h"
#include "engine/data/dataset.h"
#include "engine/data/dm.h"
#include "engine/data/varchange.h"
#include "engine/data/vartype.h"
#include "engine/expr/mathfn.h"
#include "engine/matrix/estsvc.h"
#include "engine/matrix/matlib.h"
#include "engine/matrix/mstripe.h"
#include "engine/matrix/usbstate.h"
#include "engine/output/spout.h"
#include "engine/parse/varlist.h"

namespace dorir::epost {

int droparg(const char* name, int kind) {
    // A missing object is not an error, so callers can clear a name before building it again, as
    // saveqnames does with "_bn".
    if (void* p = dmfind0(name, kind)) dmrm(p);
    return 0;
}

// ---- checks ---------------------------------------------------------------------------------------

void makesym(matdf* v) {
    // A matrix already stored as symmetric needs no averaging. In other storage a pair such as 2.0
    // and 2.2 becomes 2.1 on both sides.
    if (v->type == MAT_SYMMETRIC) return;
    for (int i = 0; i < v->rows; i++)
        for (int j = 0; j < i; j++) {
            double a = matel(v, i, j), b = matel(v, j, i);
            if (a != b) {
                double m = (a + b) / 2;
                matstel(v, i, j, m);
                matstel(v, j, i, m);
            }
        }
}

int nonsymmetric(const char* name, int kind) {
    // matset looks a name up in the kind held in dynmattype, so this must come first; the setting
    // stays in force after the return.
    dynmattype = kind;
    matdf v;
    matset(name, &v);
    if (v.type == MAT_SYMMETRIC) return 0;
    if (v.rows != v.cols) return error(RC_CONFORM);
    c_outlev = LEV_ERROR;
    spout21("Warning:  variance matrix is nonsymmetric or highly singular\n");
    for (int i = 0; i < v.rows; i++)
        for (int j = 0; j < v.cols; j++) matstel(&v, i, j, 0);
    return 0;
}

int vcechk(matdf* v) {
    int n = v->rows;
    for (int i = 0; i < n; i++) {
        double vi = matel(v, i, i);
        // A zero variance has no correlation, and dividing by it would give no usable number, so
        // its pairs are passed over.
        if (vi == 0) continue;
        for (int j = i + 1; j < n; j++) {
            double vj = matel(v, j, j);
            if (vj == 0) continue;
            double x = matel(v, i, j);
            // With vi = 4, vj = 9 and x = 6.0000000001, r is about 1 + 1.7e-11. That is within the
            // tolerance, so both elements are rewritten as sqrt(36) = 6. Equal variances are
            // divided directly, without the rounding of a square root.
            double r = vi == vj ? x / vi : x / stsqrt(vi * vj);
            if (r >= -1 && r <= 1) continue;
            if ((r > 1 && r < 1 + 1e-10) || (r < -1 && r > -(1 + 1e-10))) {
                double s = std::sqrt(vi * vj) * (r < 0 ? -1 : 1);
                matstel(v, i, j, s);
                matstel(v, j, i, s);
                continue;
            }
            // A NaN correlation fails the comparisons above and ends here too. Pairs handled
            // earlier keep their adjusted values.
            return RC_NOTPOSDEF;
        }
    }
    return stopflag;
}

// The result is true even when only some columns have an equation, so the caller must look at *rc
// before using it.
bool haseqnames(const mstripedf* s, int n, int* rc) {
    int with = 0;
    for (int i = 0; i < n; i++)
        if (s[i].eqname[0]) with++;
    *rc = (with && with != n) ? error(RC_NAMECONFLICT) : 0;
    return with > 0;
}

int namechk(const char* vname, const char* bname, int ncols, bool* haveeq) {
    int nb = 0, nr = 0, nc = 0;
    mstripedf* bc = find_mstripe(bname, DM_MATCOLS, &nb);
    int rc = 0;
    *haveeq = bc && haseqnames(bc, nb, &rc);
    if (rc) return rc;
    if (!vname) return 0;
    mstripedf* vr = find_mstripe(vname, DM_MATROWS, &nr);
    mstripedf* vc = find_mstripe(vname, DM_MATCOLS, &nc);
    // With a V to compare, all three stripes must exist; b alone may have none.
    if (!bc || !vr || !vc) return error(RC_NAMECONFLICT);
    // The loop stops at the shortest stripe, so it does not read past the end of any of them.
    for (int i = 0; i < ncols && i < nb && i < nr && i < nc; i++) {
        bc = find_mstripe(bname, DM_MATCOLS, &nb);
        if (cmp_mstripe(&bc[i], &vr[i], 0, 0) || cmp_mstripe(&bc[i], &vc[i], 0, 0)) return error(RC_NAMECONFLICT);
    }
    return 0;
}

int saveqnames(const char* bname) {
    int n = 0;
    mstripedf* s = find_mstripe(bname, DM_MATCOLS, &n);
    std::vector<std::string> eqs;
    // One entry is made for each run of neighbouring columns with the same equation: a, a, b gives
    // "a", "b", while a, b, a gives three entries. An empty name is stored as "_".
    for (int i = 0; s && i < n; i++)
        if (i == 0 || cmp_eqnames(&s[i], s[i - 1].eqname, 0)) eqs.emplace_back(s[i].eqname[0] ? s[i].eqname : "_");
    droparg("_bn", DM_ECOLNAMES);
    mstripedf* bn = make_mstripe("_bn", DM_ECOLNAMES, static_cast<int>(eqs.size()));
    if (!bn) return RC_STOREMEM;
    for (size_t k = 0; k < eqs.size(); k++) put_simple_siname(&bn[k], eqs[k].c_str());
    return 0;
}

bool has_tsops(const char* depname) {
    int n = 0;
    mstripedf* s = find_mstripe("colnames", DM_ECOLNAMES, &n);
    // Without posted names the answer is false, whatever depname contains.
    if (!s) return false;
    return has_recipe_mstripe(s, n) || std::strchr(depname, '.') != nullptr;
}

int chkes(int var) {
    if (var == 0) return 0;
    bool byte = typlist[var - 1] == ST_BYTE;
    for (int j = 1; j <= nobs; j++) {
        double x = byte ? bdata(var, j) : dorir_data(var, j);
        // Missing values are neither 0 nor 1, so they are refused as well.
        if (x != 0 && x != 1) return error(RC_ESAMPLE);
    }
    return 0;
}

int postes(int var) {
    if (var == 0) return 0;
    chopsortlist(var);
    int e = sysfindvar(esamplename);
    // A byte variable can serve as the marker itself when no marker exists, so renaming it is
    // enough and no data are copied.
    if (typlist[var - 1] == ST_BYTE && !e) {
        std::snprintf(varlist[var - 1], 33, "%s", esamplename);
        return 0;
    }
    if (!e)
        if (int rc = addesample(&e)) return rc;
    // The values are copied before mvvar, because e and var are column numbers and the move can
    // change which variable a number means.
    for (int j = 1; j <= nobs; j++) bstore(e, j, dorir_data(var, j) != 0 ? 1 : 0);
    mvvar(var, nvar, 0);
    i_nvar = nvar - 1;
    return 0;
}

// ---- ereturn post ---------------------------------------------------------------------------------

void moveobj(const char* name, int kind, const char* newname, int newkind) {
    if (void* p = dmfind0(name, kind)) {
        dmrename(p, newname);
        dmretype(p, newkind);
    }
}

// The V steps shared by post and repost: symmetry, missing values, averaging, correlations.
int checkv(const char* vname, int fatal, const char* caption) {
    if (!issymmatrix(vname, DM_MATRIX))
        if (int rc = nonsymmetric(vname, DM_MATRIX)) return rc;
    matdf v;
    // The lookup kind is set again here, since the descriptor has to be of the user matrix
    // whichever way the symmetry test went.
    dynmattype = DM_MATRIX;
    matset(vname, &v);
    // Missing values are refused before the averaging and the correlation test, whose arithmetic
    // would have no meaning with them.
    if (int rc = umatnotmiss(&v, 1, caption)) return rc;
    makesym(&v);
    int rc = vcechk(&v);
    if (rc == RC_NOTPOSDEF) {
        if (fatal) return error(RC_NOTPOSDEF);
        return nonsymmetric(vname, DM_MATRIX);
    }
    return rc;
}

}  // namespace dorir::epost
