// fvdescribe varlist [if] [in] [weight] [, implicit]: the levels of each factor and interaction
// of a factor-variable list, with their weighted shares, and the mean of each variable term,
// over the sample; also returned in r().
#include <string>

#include "engine/base/errors.h"
#include "engine/base/loopstate.h"
#include "engine/data/results.h"
#include "engine/estimation/linear/lskernel.h"
#include "engine/kernel/handlers.h"
#include "engine/matrix/estsvc.h"
#include "engine/matrix/fvlevels.h"
#include "engine/parse/macro.h"
#include "engine/parse/parse.h"

namespace dorir {

namespace {

// The r() results of the described list.
void fv_results(const fvtocdf* toc) {
    retval_set_scalar("N", toc->N);
    retval_set_scalar("sum_w", toc->sumw);
    retval_set_scalar("k_terms", toc->nterms);
    retval_set_scalar("k_var", toc->nvars);
    retval_set_scalar("k_fac", toc->nfactors);
    retval_set_scalar("k_int", toc->ninteractions);
    for (int i = 0; i < toc->nterms; i++) {
        const fvtermdf* t = toc->terms[i];
        // Terms are numbered from one: with i = 1 a factor of three levels returns term2_type,
        // term2_varname, term2_nlevels, term2_level1 to term2_level3 and term2_mean1 to
        // term2_mean3.
        std::string p = "term" + std::to_string(i + 1) + "_";
        if (t->type == 1) {
            // What info points to depends on the term's type, so each branch may cast only to its
            // own struct.
            const auto* info = static_cast<const fvfactorinfodf*>(t->info);
            retval_set_local((p + "type").c_str(), "factor");
            retval_set_local((p + "varname").c_str(), t->fname);
            retval_set_scalar((p + "nlevels").c_str(), info->nlevels);
            for (int j = 0; j < info->nlevels; j++) {
                retval_set_scalar((p + "level" + std::to_string(j + 1)).c_str(), info->levels[j]);
                retval_set_scalar((p + "mean" + std::to_string(j + 1)).c_str(), info->means[j]);
            }
        } else if (t->type == 2) {
            // An interaction returns its means by position alone, with neither a varname nor level
            // values.
            const auto* info = static_cast<const fvintinfodf*>(t->info);
            retval_set_local((p + "type").c_str(), "interaction");
            retval_set_scalar((p + "nlevels").c_str(), info->nlevels);
            for (int j = 0; j < info->nlevels; j++)
                retval_set_scalar((p + "mean" + std::to_string(j + 1)).c_str(), info->means[j]);
        } else if (t->type == 0) {
            retval_set_local((p + "type").c_str(), "variable");
            // A term with a recipe is named from opvar, a plain one from varnum.
            retval_set_local((p + "varname").c_str(), fv_realopvarname(t->recipe, t->recipe ? t->opvar : t->varnum));
            retval_set_scalar((p + "mean").c_str(), static_cast<const fvvarinfodf*>(t->info)->mean);
        }
    }
}

}  // namespace

int fvdescribe() {
    // Permission for factor variables travels through the shared parinfo, not the argument of
    // parse(), so it is set before that call.
    parinfo.fvok = ABLE_REQUIRED;
    cmdline line;
    if (int rc = parse({.vable = ABLE_REQUIRED, .wgtable = ABLE_OPTIONAL, .opable = ABLE_OPTIONAL, .byable = ABLE_NOTALLOWED, .tsok = ABLE_OPTIONAL, .wgtallowt = ANYWEIGHT}, &line))
        return rc;
    int implicit = findopt("implicit", 2, 0) == 1;
    if (int rc = chkopt()) return rc;
    wgtdflt(FWEIGHT);
    if (cmdline cur = current_cmdline(); int rc = fv_parinfo_fixrcp(&cur)) return rc;
    if (int rc = ret2000(setfa(current_cmdline(), 0, 1, 0, 0, 0))) return rc;
    use_fv = 1;
    auto* toc = static_cast<fvtocdf*>(parinfo.toc);
    // Without a term list there is nothing to describe; this stops before toc is first read.
    if (!toc) return error(RC_SYNTAX);
    // fv_results() reads each term's info without a null test, so this step has to succeed first.
    if (int rc = fv_parinfo_setinfo(current_cmdline())) return rc;
    if (implicit)
        if (int rc = fv_parinfo_ivars()) return rc;
    fv_report(toc);
    // toc is read again by fv_results(), so it must stay valid across this call.
    killus();
    // The function clears r() itself only here, after its last error return and just before
    // refilling it.
    retval_clear();
    fv_results(toc);
    return 0;
}

}  // namespace dorir
