// ereturn post and ereturn repost: a program's coefficient vector b, variance V and
// constraints C are checked and moved into the saved estimation state ("_b", "VCE", "Cns",
// the names in "colnames", equation names in "_bn" and the "gamma" record), so that its
// results look like a built-in estimator's; and get(), which reads saved-state matrices back.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "commands/matrix/matrixsubs.h"
#include "engine/base/strutil.h"
#include "engine/data/dataset.h"
#include "engine/data/dm.h"
#include "engine/data/memory.h"
#include "engine/data/varchange.h"
#include "engine/data/vartype.h"
#include "engine/expr/mathfn.h"
#include "engine/kernel/dofile.h"
#include "engine/base/errors.h"
#include "engine/base/loopstate.h"
#include "engine/kernel/settings.h"
#include "engine/base/version.h"
#include "engine/matrix/estsvc.h"
#include "engine/matrix/esttxn.h"
#include "engine/matrix/matcmd.h"
#include "engine/matrix/matlib.h"
#include "engine/matrix/mstripe.h"
#include "engine/matrix/usbstate.h"
#include "engine/data/results.h"
#include "engine/output/spout.h"
#include "engine/data/checks.h"
#include "engine/parse/macro.h"
#include "engine/parse/options.h"
#include "engine/parse/parse.h"
#include "engine/parse/tokenizer.h"
#include "engine/parse/varlist.h"
#include "engine/base/reset.h"

namespace dorir {

static int droparg(const char* name, int kind) {
    if (void* p = dmfind0(name, kind)) dmrm(p);
    return 0;
}

// ---- checks ---------------------------------------------------------------------------------------

static void makesym(matdf* v) {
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

static int nonsymmetric(const char* name, int kind) {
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

static int vcechk(matdf* v) {
    int n = v->rows;
    for (int i = 0; i < n; i++) {
        double vi = matel(v, i, i);
        if (vi == 0) continue;
        for (int j = i + 1; j < n; j++) {
            double vj = matel(v, j, j);
            if (vj == 0) continue;
            double x = matel(v, i, j);
            double r = vi == vj ? x / vi : x / stsqrt(vi * vj);
            if (r >= -1 && r <= 1) continue;
            if ((r > 1 && r < 1 + 1e-10) || (r < -1 && r > -(1 + 1e-10))) {
                double s = std::sqrt(vi * vj) * (r < 0 ? -1 : 1);
                matstel(v, i, j, s);
                matstel(v, j, i, s);
                continue;
            }
            return RC_NOTPOSDEF;
        }
    }
    return stopflag;
}

static bool haseqnames(const mstripedf* s, int n, int* rc) {
    int with = 0;
    for (int i = 0; i < n; i++)
        if (s[i].eqname[0]) with++;
    *rc = (with && with != n) ? error(RC_NAMECONFLICT) : 0;
    return with > 0;
}

static int namechk(const char* vname, const char* bname, int ncols, bool* haveeq) {
    int nb = 0, nr = 0, nc = 0;
    mstripedf* bc = find_mstripe(bname, DM_MATCOLS, &nb);
    int rc = 0;
    *haveeq = bc && haseqnames(bc, nb, &rc);
    if (rc) return rc;
    if (!vname) return 0;
    mstripedf* vr = find_mstripe(vname, DM_MATROWS, &nr);
    mstripedf* vc = find_mstripe(vname, DM_MATCOLS, &nc);
    if (!bc || !vr || !vc) return error(RC_NAMECONFLICT);
    for (int i = 0; i < ncols && i < nb && i < nr && i < nc; i++) {
        bc = find_mstripe(bname, DM_MATCOLS, &nb);
        if (cmp_mstripe(&bc[i], &vr[i], 0, 0) || cmp_mstripe(&bc[i], &vc[i], 0, 0)) return error(RC_NAMECONFLICT);
    }
    return 0;
}

static int saveqnames(const char* bname) {
    int n = 0;
    mstripedf* s = find_mstripe(bname, DM_MATCOLS, &n);
    std::vector<std::string> eqs;
    for (int i = 0; s && i < n; i++)
        if (i == 0 || cmp_eqnames(&s[i], s[i - 1].eqname, 0)) eqs.emplace_back(s[i].eqname[0] ? s[i].eqname : "_");
    droparg("_bn", DM_ECOLNAMES);
    mstripedf* bn = make_mstripe("_bn", DM_ECOLNAMES, static_cast<int>(eqs.size()));
    if (!bn) return RC_STOREMEM;
    for (size_t k = 0; k < eqs.size(); k++) put_simple_siname(&bn[k], eqs[k].c_str());
    return 0;
}

static bool has_tsops(const char* depname) {
    int n = 0;
    mstripedf* s = find_mstripe("colnames", DM_ECOLNAMES, &n);
    if (!s) return false;
    return has_recipe_mstripe(s, n) || std::strchr(depname, '.') != nullptr;
}

static int chkes(int var) {
    if (var == 0) return 0;
    bool byte = typlist[var - 1] == ST_BYTE;
    for (int j = 1; j <= nobs; j++) {
        double x = byte ? bdata(var, j) : dorir_data(var, j);
        if (x != 0 && x != 1) return error(RC_ESAMPLE);
    }
    return 0;
}

static int postes(int var) {
    if (var == 0) return 0;
    chopsortlist(var);
    int e = sysfindvar(esamplename);
    if (typlist[var - 1] == ST_BYTE && !e) {
        std::snprintf(varlist[var - 1], 33, "%s", esamplename);
        return 0;
    }
    if (!e)
        if (int rc = addesample(&e)) return rc;
    for (int j = 1; j <= nobs; j++) bstore(e, j, dorir_data(var, j) != 0 ? 1 : 0);
    mvvar(var, nvar, 0);
    i_nvar = nvar - 1;
    return 0;
}

// ---- ereturn post ---------------------------------------------------------------------------------

static void moveobj(const char* name, int kind, const char* newname, int newkind) {
    if (void* p = dmfind0(name, kind)) {
        dmrename(p, newname);
        dmretype(p, newkind);
    }
}

// The V steps shared by post and repost: symmetry, missing values, averaging, correlations.
static int checkv(const char* vname, int fatal, const char* caption) {
    if (!issymmatrix(vname, DM_MATRIX))
        if (int rc = nonsymmetric(vname, DM_MATRIX)) return rc;
    matdf v;
    dynmattype = DM_MATRIX;
    matset(vname, &v);
    if (int rc = umatnotmiss(&v, 1, caption)) return rc;
    makesym(&v);
    int rc = vcechk(&v);
    if (rc == RC_NOTPOSDEF) {
        if (fatal) return error(RC_NOTPOSDEF);
        return nonsymmetric(vname, DM_MATRIX);
    }
    return rc;
}

static std::string esname;  // the variable of esample(), looked up again after the clear

static const resetter reset_here({esname});
static int eslookup(int* var);

static int esampleopt(int* var) {
    char buf[64];
    findargn("esample", 1, buf, sizeof buf, 1);
    esname = buf;
    return eslookup(var);
}

static int eslookup(int* var) {
    *var = 0;
    if (esname.empty()) return 0;
    int v = dorir_findvar(esname.c_str(), 1, !dorir_varabbrev);
    if (v < 0) return -v;
    *var = v;
    return 0;
}

int mlpost() {
    dynmattype = DM_MATRIX;
    char names[3][40] = {"", "", ""};
    int given = 0;
    while (given < 3) {
        tokposdf pos;
        stattok(&pos);
        gettok(prsestd);
        if (!token[0] || iskey(token)) {
            resettok(&pos);
            break;
        }
        resettok(&pos);
        matdf h;
        if (int rc = getmatname(names[given], &h)) return rc;
        if (given == 0) fix1x1sym(&h);
        given++;
    }
    const char* b = given > 0 ? names[0] : nullptr;
    const char* V = given > 1 ? names[1] : nullptr;
    const char* C = given > 2 ? names[2] : nullptr;
    cmdline line;
    if (int rc = parse({.vable = ABLE_NOTALLOWED, .oable = ABLE_NOTALLOWED, .ifable = ABLE_NOTALLOWED, .opable = ABLE_OPTIONAL}, &line)) return rc;
    int clear = findopt("clear", 5, 1);
    int fatal = findopt("fatal", 5, 0);
    char depname[64];
    findargn("depname", 3, depname, 54, 1);
    int obs, dof;
    findlong("obs", 1, &obs, clear ? 1000000 : e_val("N", 1000000));
    findlong("dof", 1, &dof, clear ? -1 : e_val("df_r", -1));
    int esvar = 0;
    if (int rc = esampleopt(&esvar)) return rc;
    char props[512];
    findargasis("properties", 4, props, sizeof props);
    std::string ptext = props;
    bool propsgiven = ptext.find_first_not_of(' ') != std::string::npos || std::strlen(props) > 0;
    if (propsgiven) {
        if (int rc = chknames(props)) return rc;
    } else {
        ptext = V ? "b V" : b ? "b" : "";
    }
    if (int rc = chkopt()) return rc;
    matdf hb{}, hv{}, hc{};
    dynmattype = DM_MATRIX;
    if (b) matset(b, &hb);
    if (V) matset(V, &hv);
    if (C) matset(C, &hc);
    if (b && hb.rows != 1) return error(RC_CONFORM);
    if (V && (hv.rows != hv.cols || hv.rows != hb.cols)) return error(RC_CONFORM);
    if (C && hc.cols != hv.cols + 1) return error(RC_CONFORM);
    if (C)
        if (int rc = umatnotmiss(&hc, 0, "estimates post")) return rc;
    if (b)
        if (int rc = umatnotmiss(&hb, 0, "estimates post")) return rc;
    bool haveeq = false;
    if (b) {
        if (int rc = namechk(V, b, hb.cols, &haveeq)) return rc;
        if (V)
            if (int rc = checkv(V, fatal, "estimates post")) return rc;
    }
    if (esvar)
        if (int rc = chkes(esvar)) return rc;
    esttxn post;  // a failure from here on leaves the previous results as they were
    if (clear)
        ab_est(1);  // the clear option: the previous results go, the sample with them
    else
        estval_partial_clear_for_post();
    if (haveeq)
        if (int rc = saveqnames(b)) return rc;
    s_uml g{};
    g.nobs = obs;
    g.ncoef = b ? hb.cols : -1;
    g.haseq = haveeq;
    g.bposted = b != nullptr;
    g.vposted = V != nullptr;
    std::snprintf(g.depname, sizeof g.depname, "%.53s", depname);
    if (!dmsave2("gamma", DM_ESTRESULT, b ? hb.cols : -1, USB_UML, &g, sizeof g)) return estfailed();
    if (obs != 1000000)
        if (int rc = clear ? estval_set_scalar("N", obs) : estval_reset_scalar("N", obs)) return rc;
    if (dof != -1)
        if (int rc = clear ? estval_set_scalar("df_r", dof) : estval_reset_scalar("df_r", dof)) return rc;
    ptext = strtrim(ptext);
    if (int rc = estval_reset_local("properties", ptext.c_str())) return rc;
    // What can fail comes first: the esample() variable and the matrices b, V and C stay the
    // user's until the results are whole.
    if (esvar) {
        if (int rc = eslookup(&esvar)) return rc;
        if (int rc = postes(esvar)) return rc;
    }
    if (b) {
        droparg(b, DM_MATROWS);
        moveobj(b, DM_MATCOLS, "colnames", DM_ECOLNAMES);
        moveobj(b, DM_MATRIX, "_b", DM_ESTRESULT);
    }
    if (V) {
        droparg(V, DM_MATROWS);
        droparg(V, DM_MATCOLS);
        moveobj(V, DM_MATRIX, "VCE", DM_ESTRESULT);
    }
    if (C) {
        droparg(C, DM_MATROWS);
        droparg(C, DM_MATCOLS);
        moveobj(C, DM_MATRIX, "Cns", DM_ESTRESULT);
    }
    lastest = haveeq ? 19 : 18;
    lastest_op = has_tsops(depname);
    post.commit();
    return 0;
}

// ---- ereturn repost --------------------------------------------------------------------------------

int mlrepost() {
    if (program_class != 3) return error(RC_NOTECLASS);
    dynmattype = DM_MATRIX;
    char bname[40] = "", vname[40] = "";
    for (int k = 0; k < 2; k++) {
        tokposdf pos;
        stattok(&pos);
        gettok(prsestd);
        if (!token[0] || iskey(token)) {
            resettok(&pos);
            break;
        }
        std::string side = token;
        if (chkname(side.c_str(), 0)) return error(RC_SYNTAX);
        if (std::strcmp(gettok(prsestd), "=") != 0) return error(RC_SYNTAX);
        matdf h;
        char src[40];
        if (int rc = getmatname(src, &h)) return rc;
        if (side == "b" || side == "_b") {
            if (bname[0]) return error(RC_SYNTAX);
            fix1x1sym(&h);
            copyz(bname, src);
        } else if (side == "V" || side == "VCE") {
            if (vname[0]) return error(RC_SYNTAX);
            copyz(vname, src);
        } else {
            return error(RC_SYNTAX);
        }
    }
    cmdline line;
    if (int rc = parse({.vable = ABLE_NOTALLOWED, .oable = ABLE_NOTALLOWED, .ifable = ABLE_NOTALLOWED, .opable = ABLE_OPTIONAL}, &line)) return rc;
    int esvar = 0;
    if (int rc = esampleopt(&esvar)) return rc;
    int rename = bname[0] ? findopt("rename", 3, 0) : 0;
    char props[512];
    findargasis("properties", 4, props, sizeof props);
    if (props[0])
        if (int rc = chknames(props)) return rc;
    int fatal = findopt("fatal", 5, 0);
    if (int rc = chkopt()) return rc;
    if (!lastest) return error(RC_NOESTIMATES);
    int c = leclass();
    if (vname[0] && c != 6 && c != 7) return error(RC_NOESTIMATES);
    if (bname[0] && c != 6 && c != 7 && lastest != 1 && lastest != 20) return error(RC_NOESTIMATES);
    dynmattype = DM_ESTRESULT;
    matdf ob, ov;
    matset("_b", &ob);
    matset("VCE", &ov);
    dynmattype = DM_MATRIX;
    if (bname[0]) {
        matdf nb;
        matset(bname, &nb);
        if (int rc = umatnotmiss(&nb, 0, "estimates repost")) return rc;
        if (nb.rows != ob.rows || nb.cols != ob.cols) return error(RC_CONFORM);
    }
    if (vname[0]) {
        matdf nv;
        dynmattype = DM_MATRIX;
        matset(vname, &nv);
        if (nv.rows != ov.rows || nv.cols != ov.cols) return error(RC_CONFORM);
        if (int rc = checkv(vname, fatal, "estimates repost")) return rc;
    }
    if (esvar)
        if (int rc = chkes(esvar)) return rc;
    esttxn post;  // a failure from here on leaves the results as they were
    if (bname[0]) {
        droparg(bname, DM_MATROWS);
        if (rename) {
            droparg("colnames", DM_ECOLNAMES);
            if (c == 6 || c == 7) {
                int n = 0;
                mstripedf* s = find_mstripe(bname, DM_MATCOLS, &n);
                droparg("_bn", DM_ECOLNAMES);
                bool eq = s && n > 0 && s[0].eqname[0];
                if (eq)
                    if (int rc = saveqnames(bname)) return rc;
                moveobj(bname, DM_MATCOLS, "colnames", DM_ECOLNAMES);
                if (s_uml* g = static_cast<s_uml*>(dmfind("gamma", DM_ESTRESULT, nullptr))) g->haseq = eq;
                lastest = eq ? 19 : 18;
            } else {
                moveobj(bname, DM_MATCOLS, "colnames", DM_ECOLNAMES);
                int n = 0;
                mstripedf* s = find_mstripe("colnames", DM_ECOLNAMES, &n);
                for (int i = 0; s && i < n; i++) put_eqname(&s[i], "_");
            }
        } else {
            droparg(bname, DM_MATCOLS);
        }
        droparg("_b", DM_ESTRESULT);
        moveobj(bname, DM_MATRIX, "_b", DM_ESTRESULT);
    }
    if (vname[0]) {
        droparg(vname, DM_MATROWS);
        droparg(vname, DM_MATCOLS);
        droparg("VCE", DM_ESTRESULT);
        moveobj(vname, DM_MATRIX, "VCE", DM_ESTRESULT);
    }
    std::string p = props;
    p = strtrim(p);
    if (!p.empty())
        if (int rc = estval_reset_local("properties", p.c_str())) return rc;
    if (esvar)
        if (int rc = postes(esvar)) return rc;
    post.commit();
    return 0;
}

}  // namespace dorir
