// Estimation results into e(): the sample marker "(e)", the sample-marking pass, abandoning
// results, the standard postings, estimation classes and equations (see estsvc.h).
#include "engine/base/guards.h"
#include "engine/matrix/estsvc.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/always.h"
#include "engine/data/dataset.h"
#include "engine/data/dm.h"
#include "engine/data/varchange.h"
#include "engine/data/vartype.h"
#include "engine/expr/cellio.h"
#include "engine/expr/expr.h"
#include "engine/data/numfmt.h"
#include "engine/base/errors.h"
#include "engine/base/limits.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/base/version.h"
#include "engine/matrix/esttxn.h"
#include "engine/matrix/matcmd.h"
#include "engine/matrix/matlib.h"
#include "engine/matrix/matstore.h"
#include "engine/matrix/mstripe.h"
#include "engine/matrix/usbstate.h"
#include "engine/data/results.h"
#include "engine/output/spout.h"
#include "engine/data/checks.h"
#include "engine/parse/macro.h"
#include "engine/parse/options.h"
#include "engine/parse/parse.h"
#include "engine/parse/varlist.h"
#include "engine/base/reset.h"
#include "engine/base/cvalue.h"
#include "engine/base/strutil.h"
#include <cstdlib>

namespace dorir {

// Column numbers of the variables an estimator reads in its passes, 0 for none: the sample marker,
// the 0/1/2 outcome code (made for kind 3) and the weight. setfa sets them.
int fastaccess0 = 0, fastaccess1 = 0, fastaccess2 = 0;
// When set, setfa accepts a sample of any size, even an empty one.
u8 anysumok = 0;

static const resetter reset_here({fastaccess0, fastaccess1, fastaccess2, anysumok});

// ---- the estimation sample ------------------------------------------------------------------------

int addesample(int* var) {
    int rc;
    {
        // sysflag is raised just for this block and goes back to its old value before the result
        // is tested.
        keep<u8> sys(sysflag, 1);
        rc = addvar(esamplename, ST_BYTE);
    }
    if (rc) return rc;
    // Raising i_nvar to nvar counts the new last column among the dataset's lasting variables
    // rather than the work variables beyond i_nvar.
    i_nvar = nvar;
    *var = nvar;
    return 0;
}

int dclestcmd() {
    // An existing marker is taken over with its contents; only a newly added one is filled with
    // zeros.
    if (int v = sysfindvar(esamplename)) {
        fastaccess0 = v;
        return 0;
    }
    // With neither variables nor observations no marker is made, and fastaccess0 keeps its value.
    if (nvar == 0 && nobs == 0) return 0;
    if (int rc = addesample(&fastaccess0)) return rc;
    for (int j = 1; j <= nobs; j++) {
        wholepass(static_cast<size_t>(j));
        bstore(fastaccess0, j, 0);
    }
    return 0;
}

int createfa0(int have_e) {
    if (have_e) return 0;
    int v = addwrkvar(ST_BYTE, 1);
    // addwrkvar reports failure as a negative code, which is turned into a positive return code
    // here and in setfa.
    if (v < 0) return -v;
    fastaccess0 = v;
    return 0;
}

int setfa(const cmdline& cl, int have_e, int kind, int mustvar1, int mustvar2, int mustvar3, bool oneisnone) {
    // The list's variables are read as numbers: a string variable is refused before the marker
    // changes (the commands refuse it earlier still, before they clear any result).
    if (int rc = numvarlist()) return rc;
    // A string mustvar2 counts as missing when it is empty, a numeric one when it is at or above
    // misval; the type is settled once, before the pass.
    bool str2 = mustvar2 > 0 && is_strtype(typlist[mustvar2 - 1]);
    if (int rc = createfa0(have_e)) return rc;
    if (have_e && !fastaccess0) fastaccess0 = sysfindvar(esamplename);
    fastaccess1 = 0;
    if (kind == 3) {
        int v = addwrkvar(ST_LONG, 1);
        if (v < 0) return -v;
        fastaccess1 = v;
    }
    int w = addwrkvar(ST_DOUBLE, 1);
    if (w < 0) return -w;
    fastaccess2 = w;
    // Observations outside first..last are not visited by the main loop, so they are taken out of
    // the sample here.
    for (int j = 1; j <= nobs; j++)
        if (j < cl.first || j > cl.last) {
            bstore(fastaccess0, j, 0);
            if (fastaccess1) istore(fastaccess1, j, 0);
        }
    long count = 0;
    double isum = 0;
    char sbuf[2048];
    // The list's variables are read from each observation's row at their offsets.
    std::vector<int> offs, types;
    for (int k = 0; k < cl.nvars; k++)
        if (cl.var(k) > 0) {
            offs.push_back(mapi[cl.var(k) - 1]);
            types.push_back(typlist[cl.var(k) - 1]);
        }
    for (int j = cl.first; j <= cl.last; j++) {
        if (int rc = pollbreak()) return rc;
        if (!selobs(j)) {
            // The weight column is written only when weights were given; in an unweighted fit it
            // exists but is not filled here.
            if (cl.weighted) store(fastaccess2, j, 0);
            bstore(fastaccess0, j, 0);
            if (fastaccess1) istore(fastaccess1, j, 0);
            continue;
        }
        bool in = true;
        const char* base = obsrow(j);
        // The scan stops at the first missing value, so later variables of that observation are
        // not read.
        for (size_t k = 0; k < offs.size() && in; k++)
            if (cell_get(types[k], base + offs[k]) >= misval) in = false;
        if (in && mustvar1 > 0 && dorir_data(mustvar1, j) >= misval) in = false;
        if (in && mustvar3 > 0 && dorir_data(mustvar3, j) >= misval) in = false;
        if (in && mustvar2 > 0) {
            if (str2)
                in = skorvi_data(mustvar2, j, sbuf)[0] != 0;
            else
                in = dorir_data(mustvar2, j) < misval;
        }
        double wt = 1;
        if (cl.weighted) {
            wt = xeq(wepgm, j);
            // Importance weights may be negative and are refused only when zero or missing. The
            // other types must be above zero, and the form !(wt > 0) catches a NaN as well.
            bool bad = wt >= misval || (cl.wgttype == IWEIGHT ? wt == 0 : !(wt > 0));
            if (bad) {
                store(fastaccess2, j, 0);
                bstore(fastaccess0, j, 0);
                if (fastaccess1) istore(fastaccess1, j, 0);
                continue;
            }
            // A fractional frequency weight stops the whole command, while a zero or missing
            // weight just drops its observation.
            if (cl.wgttype == FWEIGHT && wt != std::floor(wt)) return error(RC_NONINTFWEIGHT);
            if (cl.wgttype == IWEIGHT) isum += wt;
            store(fastaccess2, j, wt);
        }
        if (in) {
            bstore(fastaccess0, j, 1);
            // The code is 1 when the first variable of the list is zero and 2 otherwise, so values
            // 0, 1, 5 give 1, 2, 2. Observations outside the sample have 0.
            if (fastaccess1) istore(fastaccess1, j, (cl.nvars > 0 && cl.var(0) > 0 && dorir_data(cl.var(0), j) == 0) ? 1 : 2);
            count++;
        } else {
            bstore(fastaccess0, j, 0);
            if (fastaccess1) istore(fastaccess1, j, 0);
        }
    }
    if (!anysumok) {
        // Importance weights need a positive sum; otherwise at least two observations are needed.
        // One unweighted observation gives 2001, or 2000 when oneisnone is set; none gives 2000.
        bool ok = (cl.weighted && cl.wgttype == IWEIGHT) ? isum > 0 : count > 1;
        if (!ok) {
            int rc = count == 0 || oneisnone ? 2000 : 2001;
            errsay(rc);  // 2000 is a note to error(): the code is the caller's
            return rc;
        }
    }
    return stopflag;
}

// The return value is not zero even when all went well: it is 950, or 1 after a break. estirestore
// therefore ignores it.
int ab_est(int dropsample) {
    estval_clear();
    // The results are gone for good: a transaction open around the fit leaves e() empty.
    if (esttxn* t = esttxn::current()) t->abandon();
    if (dropsample) {
        int v = sysfindvar(esamplename);
        // The marker is moved to the last lasting position and both counts are set below it. With
        // i_nvar = 12 and nvar = 14 both become 11, so the work variables go along with the
        // marker.
        if (v && v <= i_nvar) {
            mvvar(v, i_nvar, 0);
            nvar = i_nvar - 1;
            i_nvar = nvar;
        }
    }
    return stopflag ? 1 : 950;
}

int ab_tmp() {
    // The codes are those of ab_est: 950 normally, 1 after a break.
    dmzap(DM_TMPMATRIX);
    return stopflag ? 1 : 950;
}

// ---- the old-style globals kept in step with e() ----------------------------------------------

int estval_save_clustvar(const char* text) {
    // The global is written first; if that fails, e() is left untouched.
    if (int rc = macresave("S_E_cvn", text)) return rc;
    return estval_set_local("clustvar", text);
}

int estval_save_vcetype(const char* text) {
    if (int rc = macresave("S_E_vce", text)) return rc;
    return estval_set_local("vcetype", text);
}

int estval_resave_vcetype(const char* text) {
    if (int rc = macresave("S_E_vce", text)) return rc;
    return estval_reset_local("vcetype", text);
}

int estval_save_N_clust(int n) {
    // The count is a number in e() but text in the global, hence the separate formatting.
    if (int rc = estval_set_scalar("N_clust", n)) return rc;
    char buf[24];
    std::snprintf(buf, sizeof buf, "%d", n);
    return macresave("S_E_cn", buf);
}

void estval_erase_N_clust() {
    estval_erase("N_clust");
    macerase("S_E_cn");
}

void estval_erase_clustvar() {
    macerase("S_E_cvn");
    estval_erase("clustvar");
}

// These texts are kept to 243 characters, whatever the buffer.
static int textcap(std::span<char> buf) { return static_cast<int>(std::min(buf.size(), size_t{244})); }

static char* globalor(const char* global, std::span<char> buf) {
    // The buffer is emptied first, so a global that does not exist yields an empty string.
    buf[0] = 0;
    if (const char* v = macptr(global)) std::snprintf(buf.data(), static_cast<size_t>(textcap(buf)), "%s", v);
    return buf.data();
}

char* estval_use_N_clust(std::span<char> buf) {
    // retval_get_as_string reads the result that estval_find has just located, so no other lookup
    // may come between the two. N_clust is accepted in whatever form it is found.
    if (estval_find("N_clust")) return retval_get_as_string(buf.data(), textcap(buf));
    return globalor("S_E_cn", buf);
}

char* estval_use_clustvar(std::span<char> buf) {
    // Only a macro is accepted here; if e(clustvar) is anything else, the older global is used.
    if (estval_find("clustvar") == RFOUND_MACRO) return retval_get_as_string(buf.data(), textcap(buf));
    return globalor("S_E_cvn", buf);
}

char* estval_use_vcetype(std::span<char> buf) {
    if (estval_find("vcetype") == RFOUND_MACRO) return retval_get_as_string(buf.data(), textcap(buf));
    return globalor("S_E_vce", buf);
}

char* estval_use_prefix(std::span<char> buf) {
    buf[0] = 0;
    // No global stands behind the prefix, so without the macro the text is empty.
    if (estval_find("prefix") == RFOUND_MACRO) retval_get_as_string(buf.data(), textcap(buf));
    return buf.data();
}

// ---- standard postings -----------------------------------------------------------------------------

void post_weight() {
    if (!weclause) return;
    int t = origwgttype;
    // Only the four single weight types are posted; a combination or zero leaves e(wtype) and
    // e(wexp) unset.
    if (t != 1 && t != 2 && t != 4 && t != 8) return;
    estval_set_local("wtype", wgtkeyword(t));
    // The user's own text is posted, trimmed and put after "= ", so an expression typed as " pop "
    // is saved as "= pop".
    if (wepgm->textbeg && wepgm->textend) {
        std::string text(wepgm->textbeg, wepgm->textend);
        text = strtrim(text);
        estval_set_local("wexp", ("= " + text).c_str());
    }
}

// Each step runs only while rc is 0, so the first failure ends the posting and is returned, with
// the earlier results left in e(). A log likelihood at or above misval means it is not available,
// and df_r = -1 means there are no residual degrees of freedom.
int ml_post(int wald, double N, double df_m, double df_r, int offsetvar, double ll_0, double ll, double stat) {
    post_weight();
    bool h0 = ll_0 < misval, h1 = ll < misval;
    int rc = estval_set_scalar("N", N);
    if (!rc && h0) rc = estval_set_scalar("ll_0", ll_0);
    if (!rc) rc = estval_set_scalar("ll", ll);
    if (!rc) rc = estval_set_scalar("df_m", df_m);
    const char* type = "LR";
    if (!rc && df_r != -1) {
        rc = estval_set_scalar("df_r", df_r);
        if (!rc && stat < misval)
            rc = estval_set_scalar("F", stat);
        else if (!rc && h0 && h1)
            rc = estval_set_scalar("F", 2 * (ll - ll_0));
        if (wald) type = "Wald";
    } else if (!rc && wald) {
        rc = estval_set_scalar("chi2", stat);
        type = "Wald";
    } else if (!rc && h0 && h1) {
        // With ll_0 = -100 and ll = -80 the statistic is 40, and the pseudo R-squared below is 1 -
        // 80/100 = 0.2.
        rc = estval_set_scalar("chi2", 2 * (ll - ll_0));
    }
    if (!rc) rc = estval_set_local("chi2type", type);
    // A zero ll_0 is excluded because it is the divisor.
    if (!rc && h0 && h1 && ll_0 != 0) rc = estval_set_scalar("r2_p", 1 - ll / ll_0);
    if (!rc && offsetvar > 0) rc = estval_set_local("offset", varlist[offsetvar - 1]);
    return rc;
}

int ml_repost_chi2(int wald, double df_m, double chi2) {
    if (int rc = estval_reset_scalar("df_m", df_m)) return rc;
    if (int rc = estval_reset_scalar("chi2", chi2)) return rc;
    return estval_reset_local("chi2type", wald ? "Wald" : "LR");
}

void set_old_usresult() {
    usresult[1] = estval_get_double("N");
    usresult[2] = estval_get_double("ll");
    usresult[3] = estval_get_double("df_m");
    usresult[5] = estval_get_double("df_r");
    double c = estval_get_double("chi2");
    // Estimators that post no chi2 have F reported in the same place. Element 4 is not written
    // here.
    usresult[6] = c < misval ? c : estval_get_double("F");
    usresult[7] = estval_get_double("r2_p");
}

int postcmds(const char* cmdname, const char* depvar) {
    if (int rc = macresave("S_E_cmd", cmdname)) return rc;
    if (int rc = macresave("S_E_depv", depvar)) return rc;
    if (int rc = estval_set_local("cmd", cmdname)) return rc;
    return estval_set_local("depvar", depvar);
}

// A variable number of 0 or less posts an empty dependent variable name.
int postcmd(const char* cmdname, int varno) { return postcmds(cmdname, varno > 0 ? varlist[varno - 1] : ""); }

// ---- saved states ---------------------------------------------------------------------------------

s_pa* find_spa(int* k) {
    int len = 0;
    void* p = dmfind("regress", DM_ESTRESULT, &len);
    // The tag and the size are both tested before the cast, since an object called "regress" need
    // not hold an s_pa. *k is written only on success, and the pointer refers to the stored
    // object, so the caller must not free it.
    if (!p || dmheader(p)->level != USB_SPA || dmheader(p)->size < sizeof(s_pa)) return nullptr;
    if (k) *k = len;
    return static_cast<s_pa*>(p);
}

int vce_scale(double* scale) {
    *scale = 1;
    int cls = leclass();
    // Classes 1 and 2 keep their variance without the residual variance, so the saved mse is the
    // factor; for the others the factor stays 1.
    if (cls != 1 && cls != 2) return 0;
    s_pa* st = find_spa(nullptr);
    if (!st) return RC_NOESTIMATES;
    *scale = st->mse;
    return 0;
}

// ---- classes and equations ---------------------------------------------------------------------------

int leclass() {
    // Estimators are grouped by how their results are laid out. Class 4 has a row of "_b" for each
    // equation, classes 1 and 2 have a variance still to be scaled, and classes 6, 7 and 9 count
    // equations by "_bn". Unlisted codes give 0.
    switch (lastest) {
    case 1: case 11: case 12: return 1;
    case 2: return 2;
    case 3: case 4: case 5: case 6: case 8: case 9: case 13: case 14: case 23: return 3;
    case 10: return 4;
    case 15: return 5;
    case 18: return 6;
    case 19: case 24: return 7;
    case 20: return 8;
    case 25: return 9;
    default: return 0;
    }
}

// Returns the index of the name in "_bn", -1 for badly quoted text and -2 when the text is no such
// name, which lets getereqno try it as a number. The limit of 34 for quoted text is 32 characters
// plus the two quotes.
int trystr(const char* text) {
    std::string t = text;
    if (!t.empty() && t[0] == '"') {
        if (t.size() < 2 || t.back() != '"' || t.size() > 34) return -1;
        t = t.substr(1, t.size() - 2);
    } else if (t.size() > 32) {
        return -2;
    }
    int n = 0;
    mstripedf* bn = find_mstripe("_bn", DM_ECOLNAMES, &n);
    if (!bn) return -2;
    // The last equation is reported as 32767 instead of its index, except in classes 7 and 9. With
    // three names, the first two give 0 and 1 and the third 32767.
    for (int i = 0; i < n; i++)
        if (bn[i].type == 0 && t == bn[i].siname) return (i == n - 1 && leclass() != 7 && leclass() != 9) ? 32767 : i;
    return -2;
}

// An equation may be given by name, by the outcome value stored in "_bv", or as "#" and a number
// counted from 1. Names are tried before values, so a name that looks like a number wins.
int getereqno(const char* text) {
    while (*text == ' ') text++;
    int cls = leclass();
    if (text[0] != '#') {
        int r = trystr(text);
        // Only -2 goes on to the numeric match; an index or a quoting error is final.
        if (r != -2) return r;
        double x;
        if (cnvstoz(text, &x, 0) == 0) {
            dynmattype = DM_ESTRESULT;
            matdf bv;
            if (matset("_bv", &bv))
                for (int j = 0; j < bv.cols; j++)
                    if (matel(&bv, 0, j) == x) return j == bv.cols - 1 ? 32767 : j;
        }
        return -1;
    }
    int k;
    if (cnvstoi(text + 1, &k) || k < 1) return -1;
    int neq;
    // These classes have one entry in "_bn" for each equation, and without that stripe they count
    // as having one. The others have a row of "_b" for each.
    if (cls == 6 || cls == 7 || cls == 9) {
        int n = 0;
        neq = find_mstripe("_bn", DM_ECOLNAMES, &n) ? n : 1;
    } else {
        dynmattype = DM_ESTRESULT;
        matdf b;
        matset("_b", &b);
        neq = b.rows;
    }
    // With three equations "#2" gives 1 and "#4" gives -1.
    return k <= neq ? k - 1 : -1;
}

// The label comes from the first source that has one: the name in "_bn", the outcome value in
// "_bv", then the position. Column 2 without a name or a nonmissing value becomes "#3".
char* veqno(int col, std::span<char> buf) {
    int n = 0;
    mstripedf* bn = find_mstripe("_bn", DM_ECOLNAMES, &n);
    if (bn && col >= 0 && col < n && bn[col].siname[0]) {
        copyz(buf, bn[col].siname);
        return buf.data();
    }
    dynmattype = DM_ESTRESULT;
    matdf bv;
    if (matset("_bv", &bv) && col >= 0 && col < bv.cols) {
        double x = matel(&bv, 0, col);
        if (x < misval) {
            copyz(buf, strtrim(sreforms("%8.0g", x)));
            return buf.data();
        }
    }
    std::snprintf(buf.data(), buf.size(), "#%d", col + 1);
    return buf.data();
}

bool eqnamsam(const mstripedf* s, int a, int b, int n) {
    // An index past the end counts as a different equation, which closes the last run.
    if (b >= n) return false;
    return cmp_mstripe(&s[a], &s[b], 0, 1) == 0;
}

// Equations are runs of neighbouring entries in "colnames", numbered from 0. The range is half
// open: for a, a, b, b, b and k = 1, *first is 2 and *last is 5. A k beyond the last equation
// returns 1 with both outputs untouched.
int umlrange(int k, int* first, int* last) {
    int n = 0;
    mstripedf* s = find_mstripe("colnames", DM_ECOLNAMES, &n);
    if (!s) return 1;
    int eq = 0, start = 0;
    for (int i = 0; i < n; i++) {
        if (i > 0 && !eqnamsam(s, start, i, n)) {
            eq++;
            start = i;
        }
        if (eq == k) {
            int j = i;
            while (j < n && eqnamsam(s, start, j, n)) j++;
            *first = start;
            *last = j;
            return 0;
        }
    }
    return 1;
}

// ---- options and small helpers ------------------------------------------------------------------------

int tolopt(const char* name, int minabbrev, double* value, int* given, double dflt) {
    double v[1] = {dflt};
    // The default is not range-checked. On an error *value and *given are left unset, so the
    // caller must stop on a nonzero code.
    if (!findoptv(name, minabbrev, v, 1, 0)) {
        *value = dflt;
        *given = 0;
        return 0;
    }
    if (v[0] < 0 || v[0] > 0.1) {
        c_outlev = LEV_ERROR;
        spout21((std::string(name) + " must be between 0 and .1\n").c_str());
        return RC_SYNTAX;
    }
    *value = v[0];
    *given = 1;
    return 0;
}

int mlopts(s_qdv* rec, int iter_min, int tol_min, int ltol_min, int trace_min, int log_min, int offset_min) {
    char buf[40] = "";
    cvalue("maxiter", buf, static_cast<int>(sizeof buf));
    // The "maxiter" setting supplies the default limit, or 16000 when it is empty; the result must
    // still pass the 0 to 16000 check below.
    int dfltiter = buf[0] ? std::atoi(buf) : 16000;
    rec->iterate = findopta("iterate", iter_min, dfltiter);
    if (int rc = chkrange("iterate()", rec->iterate, 0, 16000)) return rc;
    int given = 0;
    if (int rc = tolopt("tolerance", tol_min, &rec->tol, &given, 1e-4)) return rc;
    rec->tolgiven = static_cast<u8>(given);
    if (int rc = tolopt("ltolerance", ltol_min, &rec->ltol, &given, 0)) return rc;
    rec->ltolgiven = static_cast<u8>(given);
    if (workopt("nonrtolerance", 7, 0)) {
        // -1 cannot come from tolopt with its positive default and its range, so it can mark the
        // criterion as switched off.
        rec->nrtol = -1;
    } else if (int rc = tolopt("nrtolerance", 5, &rec->nrtol, &given, 1e-5)) {
        return rc;
    }
    rec->trace = static_cast<u8>(findopt("trace", trace_min, 0));
    // rec->log is its own default, so the caller must set it before the call. Asking for a trace
    // turns the log on as well.
    rec->log = static_cast<u8>(findopt("log", log_min, rec->log) || rec->trace);
    rec->offset = 0;
    // An offset_min of 0 means the command has no offset() option, and rec->offset stays 0.
    if (offset_min) {
        int v[2] = {0, 0};
        int n = findvlist("offset", offset_min, v, 1);
        if (n < 0) return -n;
        rec->offset = n > 0 ? v[0] : 0;
    }
    char crit[250] = "";
    findargasis("crittype", 8, crit, sizeof crit);
    // This is kept so that reset_ll_str can later tell the user's own text from the default and
    // leave it alone.
    rec->critgiven = crit[0] != 0;
    copyz(rec->crittype, crit[0] ? crit : "log likelihood");
    return 0;
}

void reset_ll_str(std::span<char> crittype, int robust, int given) {
    if (robust && !given) copyz(crittype, "log pseudolikelihood");
}

int ml_post_score(int firstvar, int count) {
    if (firstvar <= 0 || firstvar > nvar || count <= 0) return 0;
    std::string names;
    // The range is cut at the last variable: firstvar = 5 and count = 3 with nvar = 6 post two
    // names.
    for (int v = firstvar; v < firstvar + count && v <= nvar; v++) {
        if (!names.empty()) names += ' ';
        names += var_name(v);
    }
    return estval_set_local("scorevars", names.c_str());
}

int e_val(const char* name, int dflt) {
    if (!estval_find(name)) return dflt;
    double x;
    if (retval_get_as_double_any(&x)) return dflt;
    // Converting a double outside the range of int is undefined in C++, so the range is tested
    // before the cast. A fraction such as 2.5 or a NaN gives the default too.
    if (x != std::floor(x) || x < -2147483648.0 || x > 2147483647.0) return dflt;
    return static_cast<int>(x);
}

int findlong(const char* option, int minabbrev, int* out, int dflt) {
    double v[1];
    *out = dflt;
    // The range test keeps the cast defined. A fraction is cut toward zero, so 2.9 gives 2, and a
    // value out of range leaves the default without an error.
    if (findoptv(option, minabbrev, v, 1, 0) && v[0] >= -2147483648.0 && v[0] <= 2147483647.0) *out = static_cast<int>(v[0]);
    return 0;
}

int chknames(const char* text) {
    std::string t = text;
    size_t i = 0;
    // Names are split at spaces only, and the first bad one ends the check. Empty or blank text
    // passes.
    while (i < t.size()) {
        while (i < t.size() && t[i] == ' ') i++;
        size_t j = t.find(' ', i);
        if (j == std::string::npos) j = t.size();
        if (j > i)
            if (int rc = chkname(t.substr(i, j - i).c_str(), 1)) return rc;
        i = j;
    }
    return 0;
}

void chopsortlist(int var) {
    for (int i = 0; srtlist[i]; i++)
        if (srtlist[i] == var) {
            // The list ends at its first 0, so the variables after var go too: they were in order
            // only within equal values of var. Sorted by a b c, losing b leaves a.
            srtlist[i] = 0;
            return;
        }
}

int mkwdate(std::span<char> buf, int month, int day, int year) {
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    if (month < 1 || month > 12 || day < 1 || day > 31 || year < -999 || year > 9999) {
        copyz(buf, " invld date");
        return 1;
    }
    // The text is 11 characters wide, like the invalid-date text above: month 3, day 7, year 1999
    // gives " 7 Mar 1999". The limits on the year keep it within its five columns.
    std::snprintf(buf.data(), buf.size(), "%2d %s%5d", day, months[month - 1], year);
    return 0;
}

// The user's matrix src, one column more than there are coefficients, into the estimation
// results as dst (the constraint matrix of mat_put_rr and of the constraint service). "_b" of
// an estimator of several equations holds a row per equation: its elements are the
// coefficients.
int copymatinternal(const char* src, const char* dst) {
    matdf h;
    dynmattype = DM_MATRIX;
    if (!matset(src, &h)) return matnotfound(src);
    if (int rc = umatnotmiss(&h, 0, nullptr)) return rc;
    // The lookup kind changes from the user's matrices to the estimation results; h was filled
    // while the former was in force.
    dynmattype = DM_ESTRESULT;
    matdf b;
    if (!matset("_b", &b)) return error(RC_NOESTIMATES);
    // For a "_b" of 2 rows and 3 columns src must have 7 columns.
    if (h.cols != b.rows * b.cols + 1) return error(RC_CONFORM);
    if (h.rows > matsize || h.cols > matsize) return error(RC_MATSIZE);
    std::vector<double> v = matdense(&h);
    dynmattype = DM_ESTRESULT;
    if (!matstorx(dst, MAT_FULL, v.data(), h.cols, 0, h.rows - 1, 0, h.cols - 1)) return RC_STOREMEM;
    return stopflag;
}

// Names the rows (which bit 1) and the columns (bit 2) of user matrix mat from "colnames",
// each side with as many elements as mat has rows or columns, taken from the start of
// "colnames"; -1 and default names when there is no "colnames".
static int attachestnames(const char* mat, int which) {
    int n = 0;
    mstripedf* cn = find_mstripe("colnames", DM_ECOLNAMES, &n);
    if (!cn) {
        // Here -1 means that default names were given, which is not a failure, so callers treat
        // only positive codes as errors.
        if (int rc = make_std_mstripe(mat, DM_MATRIX)) return rc;
        return -1;
    }
    // The caller's lookup kind comes back on every return from here on.
    keep<int> kind(dynmattype, DM_MATRIX);
    matdf h;
    if (NEVER(!matset(mat, &h))) return RC_INTERNAL;
    for (int cols = 0; cols < 2; cols++) {
        if (!(which & (cols ? 2 : 1))) continue;
        const int count = cols ? h.cols : h.rows;
        // The copy below takes count entries from "colnames", so a larger count would read past
        // its end.
        if (NEVER(count > n)) return RC_INTERNAL;
        mstripedf* s = declare_mstripe(mat, DM_MATRIX, cols, count);
        if (!s) return RC_STOREMEM;
        std::memcpy(s, cn, sizeof(mstripedf) * static_cast<size_t>(count));
    }
    return 0;
}

// get(name): e(b) or e(V) (scaled as posted) or another e() matrix, into the temporary matrix.
int mfget2(const char* name) {
    if (!lastest) return error(RC_NOESTIMATES);
    dynmattype = DM_ESTRESULT;
    matdf h;
    bool isv = std::strcmp(name, "VCE") == 0, isb = std::strcmp(name, "_b") == 0;
    if (!matset(name, &h)) {
        if (isv || isb) return error(RC_NOESTIMATES);
        return matnotfound(name);
    }
    if (h.rows > matsize || h.cols > matsize) return error(RC_MATSIZE);
    // The values are copied out, so the scaling below changes the copy and not the posted results.
    std::vector<double> v = matdense(&h);
    int rows = h.rows, cols = h.cols;
    if (isv) {
        double scale;
        if (vce_scale(&scale)) return error(RC_NOESTIMATES);
        if (scale != 1)
            for (double& x : v) x *= scale;
    }
    // From version 6 on, the equations are laid end to end in one row: 3 rows of 4 become 1 by 12.
    // Only the shape changes, as the dense values are already stored row by row.
    if (isb && leclass() == 4 && vernum >= 600) {
        cols = rows * cols;
        rows = 1;
    }
    // Any earlier temporary matrix is removed before the new one is stored under its name.
    killusermat(mattemp);
    dynmattype = DM_MATRIX;
    if (!matstorx(mattemp, isv ? MAT_SYMMETRIC : MAT_FULL, v.data(), cols, 0, rows - 1, 0, cols - 1)) return RC_STOREMEM;
    if (isv) {
        int rc = attachestnames(mattemp, 3);
        // Default names (-1) count as success, so only a positive code is passed on.
        return rc > 0 ? rc : stopflag;
    }
    if (isb) {
        int rc = attachestnames(mattemp, 2);
        if (rc > 0) return rc;
        // With default names in place, the renaming of the rows below is skipped.
        if (rc < 0) return stopflag;
        // Before version 6 the equations of an estimator of several equations are the rows,
        // and the columns carry no equation names.
        if (leclass() == 4 && vernum < 600) {
            int n = 0;
            mstripedf* s = find_mstripe(mattemp, DM_MATCOLS, &n);
            for (int i = 0; i < n; i++) put_eqname(&s[i], "");
        }
        return make_contig_mstripe(mattemp, DM_MATRIX, 0, "y");
    }
    return make_std_mstripe(mattemp, DM_MATRIX);
}

}  // namespace dorir
