// matrix score [type] newvar = b [if] [in] [, equation() missval() replace forcezero]: the linear
// combination of the variables named by the columns of the row vector b ("_cons" a constant)
// in every selected observation.
#include <cstring>
#include <string>
#include <vector>

#include "commands/matrix/matrixsubs.h"
#include "engine/base/guards.h"
#include "engine/data/dataset.h"
#include "engine/data/memory.h"
#include "engine/data/varchange.h"
#include "engine/data/vartype.h"
#include "engine/base/errors.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/kernel/settings.h"
#include "engine/parse/varlist.h"
#include "engine/matrix/matcmd.h"
#include "engine/matrix/matlib.h"
#include "engine/matrix/mstripe.h"
#include "engine/output/spout.h"
#include "engine/data/checks.h"
#include "engine/parse/options.h"
#include "engine/parse/parse.h"
#include "engine/parse/tokenizer.h"
#include "engine/parse/tsops.h"
#include "engine/parse/varlist.h"

namespace dorir {

// Parses the target, the row vector and the options, creates or finds the target variable, and
// fills it observation by observation. The columns of the chosen equation are turned into a
// variable list in stripe order, so the k-th list entry pairs with the k-th copied coefficient. A
// new variable is set to missing wherever the command does not select, while replace leaves those
// values alone.
int matscore() {
    gettok(prsestd);
    if (!token[0]) return error(RC_SYNTAX);
    int type = 0;
    // The first word is a storage type if cvtype recognizes it; otherwise it is already the name
    // of the variable.
    if (int t = cvtype(token); t >= ST_OLDBYTE) {
        type = t;
        gettok(prsestd);
        if (!token[0]) return error(RC_SYNTAX);
    }
    std::string newvar = token;
    if (int rc = chkname(newvar.c_str(), 1)) return rc;
    if (int rc = gtokis('=')) return rc;
    char bname[40];
    matdf b;
    if (int rc = getmatname(bname, &b)) return rc;
    dynmattype = 5;
    cmdline line;
    if (int rc = parse({.vable = ABLE_NOTALLOWED, .opable = ABLE_OPTIONAL}, &line)) return rc;
    name_t eq;
    findargname("equation", 1, eq);
    double mv[1];
    bool hasmv = findoptv("missval", 1, mv, 1, 0) > 0;
    int replace = findopt("replace", 7, 0);
    int forcezero = findopt("forcezero", 9, 0);
    if (int rc = chkopt()) return rc;
    int v;
    if (replace) {
        if (type) {
            c_outlev = LEV_ERROR;
            spout21("may not set storage type of variable when using replace option\n");
            return RC_NOTALLOWED;
        }
        v = dorir_findvar(newvar.c_str(), 1, !dorir_varabbrev);
        if (v < 0) return RC_DEFINED;
    } else {
        if (int rc = addvar(newvar.c_str(), type ? type : deftype)) return rc;
        // addvar appends, so the new variable is the last one.
        v = nvar;
    }
    // The matrix is looked up again after parsing and after the dataset may have grown, with
    // dynmattype back at the matrix kind.
    dynmattype = DM_MATRIX;
    matset(bname, &b);
    if (b.rows != 1) return error(RC_CONFORM);
    if (b.cols > matsize) return error(RC_MATSIZE);
    int n = 0;
    mstripedf* cs = find_mstripe(bname, DM_MATCOLS, &n);
    if (!cs) return error(RC_NOTFOUND);
    int first = 0, last = 0;
    if (int rc = matfindeq(&first, &last, eq, n, cs)) return rc;
    // first and last are both included: columns 3 to 5 give three coefficients, with column 3 at
    // coef[0].
    std::vector<double> coef(static_cast<size_t>(last - first + 1));
    bool anymiss = false;
    for (int j = first; j <= last; j++) {
        coef[static_cast<size_t>(j - first)] = matel(&b, 0, j);
        if (coef[static_cast<size_t>(j - first)] >= misval) anymiss = true;
    }
    lnvar = 0;
    recipeheap_next = 0;
    int has_ops = 0;
    int rc;
    {
        // With forcezero, output is silenced while the names are looked up; the old level returns
        // at the end of this block.
        keep<u8> quiet(s_outlev, forcezero ? u8{SHOW_NONE} : s_outlev);
        rc = sysvarlist_from_mstripe(find_mstripe(bname, DM_MATCOLS, &n) + first, last - first + 1, forcezero, &has_ops);
    }
    if (rc) return rc;
    line = current_cmdline();  // the list the stripe's names gave
    if (has_ops)
        if (int r = rcpxeqinit()) return r;
    if (!replace)
        for (int j = 1; j <= nobs; j++)
            if (j < line.first || j > line.last) store(v, j, misval);
    for (int j = line.first; j <= line.last; j++) {
        if (int r = pollbreak()) return r;
        if (!selobs(j)) {
            if (!replace) store(v, j, misval);
            continue;
        }
        // One missing coefficient makes the result missing in every selected observation, so the
        // sum is skipped.
        if (anymiss) {
            store(v, j, misval);
            continue;
        }
        double s = 0;
        // Positive entries are variables, 0 is the constant, and a negative entry adds nothing.
        // With coefficients 2, -1 and constant 5, values 3 and missing give 6 - 0 + 5 = 11 under
        // missval(0), and missing without that option.
        for (int k = 0; k < line.nvars; k++) {
            int var = line.var(k);
            if (var > 0) {
                double x = rkorvi_data(k, j);
                if (x >= misval) {
                    if (!hasmv) {
                        s = misval;
                        break;
                    }
                    x = mv[0];
                }
                s += x * coef[static_cast<size_t>(k)];
            } else if (var == 0) {
                s += coef[static_cast<size_t>(k)];
            }
        }
        store(v, j, s);
    }
    // i_nvar catches up with nvar only here, after the loop is complete; the error and break
    // returns above leave it unchanged.
    i_nvar = nvar;
    s_updata(v);
    return 0;
}

}  // namespace dorir
