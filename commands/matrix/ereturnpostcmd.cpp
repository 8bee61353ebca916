// ereturn post and ereturn repost: a program's coefficient vector b, variance V and
// constraints C are checked and moved into the saved estimation state ("_b", "VCE", "Cns",
// the names in "colnames", equation names in "_bn" and the "gamma" record), so that its
// results look like a built-in estimator's (the checks and moves, engine/matrix/epost.h); and
// get(), which reads saved-state matrices back.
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
#include "engine/matrix/epost.h"

namespace dorir {

using namespace epost;

static std::string esname;  // the variable of esample(), looked up again after the clear

static const resetter reset_here({esname});
static int eslookup(int* var);

// Keeps the name in esname, so that mlpost() can repeat the search later without parsing the
// option again.
static int esampleopt(int* var) {
    char buf[64];
    findargn("esample", 1, buf, sizeof buf, 1);
    esname = buf;
    return eslookup(var);
}

// Without a name *var stays 0 and the call succeeds; the callers take 0 to mean that there is no
// sample variable to post. A failed search comes back as a negated return code.
static int eslookup(int* var) {
    *var = 0;
    if (esname.empty()) return 0;
    int v = dorir_findvar(esname.c_str(), 1, !dorir_varabbrev);
    if (v < 0) return -v;
    *var = v;
    return 0;
}

// Works in two halves: everything up to the esttxn only parses and checks, so an error there
// leaves the saved results untouched; after it the old results are cleared and the new ones
// stored, with the user's matrices moved last.
int mlpost() {
    dynmattype = DM_MATRIX;
    char names[3][40] = {"", "", ""};
    int given = 0;
    // The matrices are known by position, b, V, C, so V cannot come without b, nor C without V.
    // Each token is only peeked at and put back, since getmatname() reads the name itself and an
    // option keyword must be left for parse().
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
    // The defaults 1000000 and -1 act as marks for "no value" and are tested again before storing.
    // Without clear the saved e(N) and e(df_r) are the defaults, so that they survive the post.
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
        // Without properties() the list follows from what is posted: "b V", "b" or nothing.
        ptext = V ? "b V" : b ? "b" : "";
    }
    if (int rc = chkopt()) return rc;
    matdf hb{}, hv{}, hc{};
    dynmattype = DM_MATRIX;
    if (b) matset(b, &hb);
    if (V) matset(V, &hv);
    if (C) matset(C, &hc);
    // With 3 coefficients b must be 1 x 3, V 3 x 3, and C must have 4 columns, one more than V.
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
    esttxn post;  // a failure puts the previous results back, unless the post abandoned them
    if (clear)
        ab_est(1);  // the clear option: the previous results go, the sample with them
    else
        estval_partial_clear_for_post();
    // saveqnames() reads the names from the user's b, so it has to run before b's column names are
    // moved away. If it fails, the results are abandoned rather than left half built.
    if (haveeq)
        if (int rc = saveqnames(b)) {
            ab_est(1);
            return rc;
        }
    s_uml g{};
    // A post without b is recorded with ncoef = -1. mlrepost() finds this record again as "gamma"
    // and updates haseq when the coefficients are renamed.
    g.nobs = obs;
    g.ncoef = b ? hb.cols : -1;
    g.haseq = haveeq;
    g.bposted = b != nullptr;
    g.vposted = V != nullptr;
    std::snprintf(g.depname, sizeof g.depname, "%.53s", depname);
    if (!dmsave2("gamma", DM_ESTRESULT, b ? hb.cols : -1, USB_UML, &g, sizeof g)) return ab_est(1);
    // After a clear the value is stored as new; otherwise one may already exist and is replaced.
    if (obs != 1000000)
        if (int rc = clear ? estval_set_scalar("N", obs) : estval_reset_scalar("N", obs)) return rc;
    if (dof != -1)
        if (int rc = clear ? estval_set_scalar("df_r", dof) : estval_reset_scalar("df_r", dof)) return rc;
    ptext = strtrim(ptext);
    if (int rc = estval_reset_local("properties", ptext.c_str())) return rc;
    // What can fail comes first: the esample() variable and the matrices b, V and C stay the
    // user's until the results are whole.
    if (esvar) {
        // The results were cleared since the first search, so the variable is found by name again
        // rather than by its earlier number.
        if (int rc = eslookup(&esvar)) return rc;
        if (int rc = postes(esvar)) return rc;
    }
    // b's column names become the saved "colnames" and its row names are dropped. V and C lose
    // their own names below, so the saved coefficients have one set of names.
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
    // Has to stay last: a return before this point lets the esttxn undo the work.
    post.commit();
    return 0;
}

// ---- ereturn repost --------------------------------------------------------------------------------

int mlrepost() {
    // Replaces b, V or both within existing results. The new matrices must have the shape of the
    // old ones, so the number of coefficients does not change.
    if (program_class != 3) return error(RC_NOTECLASS);
    dynmattype = DM_MATRIX;
    char bname[40] = "", vname[40] = "";
    // Reads up to two assignments in either order, such as V = S b = c. A side given twice is a
    // syntax error, also under its other spelling, as in b = x _b = y.
    for (int k = 0; k < 2; k++) {
        tokposdf pos;
        stattok(&pos);
        gettok(prsestd);
        if (!token[0] || iskey(token)) {
            resettok(&pos);
            break;
        }
        // Copied because the next gettok() overwrites token.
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
    // rename is read only when b is given; otherwise it is left unread for chkopt() to deal with.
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
    // matset() looks up names in the class set by dynmattype, so it is switched to reach the saved
    // "_b" and "VCE" and switched back before the user's matrices are read.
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
                // The first column decides for all: an equation name there marks the new
                // coefficients as having equations. "_bn", haseq and lastest must then agree, as
                // mlpost() leaves them.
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
                // Results of the other classes are kept without equations, so each name gets the
                // equation "_".
                for (int i = 0; s && i < n; i++) put_eqname(&s[i], "_");
            }
        } else {
            // Without rename the saved names stay and the new values go under them by position, so
            // the caller has to keep the order of the coefficients.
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
    // A missing or blank properties() keeps the saved list.
    if (!p.empty())
        if (int rc = estval_reset_local("properties", p.c_str())) return rc;
    if (esvar)
        if (int rc = postes(esvar)) return rc;
    post.commit();
    return 0;
}

}  // namespace dorir
