// The factor_cmd8 command: parses the method and its options, runs the analysis (factor.cpp,
// factorml.cpp) and posts r(N) and r(k_f); without a variable list it replays the last results.
#include <cstring>
#include <vector>

#include "engine/base/errors.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/data/checks.h"
#include "engine/data/dm.h"
#include "engine/estimation/framework/estbegin.h"
#include "engine/output/spout.h"
#include "engine/data/results.h"
#include "engine/data/vartype.h"
#include "engine/estimation/linear/lskernel.h"
#include "engine/estimation/tables/factor.h"
#include "engine/kernel/handlers.h"
#include "engine/matrix/estsvc.h"
#include "engine/matrix/esttxn.h"
#include "engine/parse/macro.h"
#include "engine/parse/options.h"
#include "engine/parse/parse.h"
#include "engine/parse/tokenizer.h"

namespace dorir {

namespace {

// Replays the last analysis: the count, the eigenvalue table, the tests of ml and the
// unrotated loadings.
int facreplay() {
    if (int rc = chkopt()) return rc;
    s_pcmp rec;
    // The record is used only while factor is still the latest estimation; another command that
    // sets lastest ends the replay.
    if (lastest != FAC_LASTEST || !facgetrec(&rec)) return error(RC_NOESTIMATES);
    c_outlev = LEV_TEXT;
    spout21(("(obs=" + std::to_string(rec.nobs) + ")\n").c_str());
    if (int rc = prevals(rec)) return rc;
    if (rec.method == FAC_ML) {
        int len = 0;
        const void* p = dmfind("facml", DM_ESTRESULT, &len);
        if (!p) return error(RC_NOESTIMATES);
        s_qdv q;
        // The stored bytes are copied so that clearing estrec alters this copy and not the saved
        // record. The pointer was saved by an earlier run and must not be followed now.
        std::memcpy(&q, p, sizeof q);
        q.estrec = nullptr;
        if (int rc = fprtest(rec, q, true)) return rc;
    }
    return preval(rec, 0);
}

}  // namespace

// factor_cmd8 [varlist] [weight] [if] [in] [, pf|ml|ipf|pc|pcf factors(#) mineigen(#) ...]
int factorcmd() {
    // Without a variable list the command replays (the parser would fill in every variable).
    bool novars;
    {
        // The first token is only peeked at: the position is saved and restored, so estbegin
        // parses the line from its start.
        tokposdf pos;
        stattok(&pos);
        gettok(prsestd);
        novars = !token[0] || iskeyorb(token);
        resettok(&pos);
    }
    cmdline line;
    if (int rc = estbegin({.vable = novars ? ABLE_NOTALLOWED : ABLE_OPTIONAL, .oable = ABLE_OPTIONAL, .ifable = ABLE_OPTIONAL, .wgtable = ABLE_OPTIONAL, .opable = ABLE_OPTIONAL, .byable = ABLE_OPTIONAL, .wgtallowt = AWEIGHT | FWEIGHT | IWEIGHT},
                          &line, nullptr, {.wrkvar = false, .numeric = false, .byfit = false}))
        return rc;
    if (novars) {
        if (byvar) return error(RC_NOTWITHBY);
        return facreplay();
    }
    if (byvar) resetopt();
    if (line.nvars < 2) return error(RC_TOOFEWVARS);
    s_pcmp rec{};
    rec.mineigen = 5e-6;
    rec.ipfiter = -1;
    rec.format = static_cast<u8>(findopt("format", 1, 1));
    rec.wscale = static_cast<u8>(findscal(AWEIGHT, &line));
    rec.means = static_cast<u8>(findopt("means", 2, 0));
    rec.constant = 1;
    // The first word found in this order decides, and the later ones are not looked up. With no
    // word at all the method is pf.
    if (findopt("pf", 2, 0) == 1)
        rec.method = FAC_PF;
    else if (findopt("ml", 2, 0) == 1)
        rec.method = FAC_ML;
    else if (findopt("ipf", 2, 0) == 1)
        rec.method = FAC_IPF;
    else if (findopt("pc", 2, 0) == 1)
        rec.method = FAC_PC;
    else if (findopt("pcf", 3, 0) == 1)
        rec.method = FAC_PCF;
    else
        rec.method = FAC_PF;
    if (rec.method == FAC_IPF) {
        rec.ipfiter = findopta("citerate", 3, -1);
        if (rec.ipfiter < -1) return errret("ipfiterate() must be nonnegative\n", RC_SYNTAX);
    }
    // Only pc reads these two options; for the other methods constant stays 1 and covariance 0.
    if (rec.method == FAC_PC) {
        rec.constant = static_cast<u8>(findopt("constant", 3, 1));
        rec.covariance = static_cast<u8>(findopt("covariance", 3, 0) == 1);
    }
    // This must precede the reading of mineigen(), so that a value from the user can still replace
    // the 1.
    if (rec.method == FAC_PCF) rec.mineigen = 1;
    const int nf = findopta("factors", 2, 0);
    rec.autofactors = nf == 0;
    if (nf != 0)
        if (int rc = chkrange("factors", nf, 1, line.nvars)) return rc;
    // Without factors() the number of variables serves as the upper limit and autofactors is set.
    // With five variables, factors(3) gives 3 and autofactors 0, while factors(6) is refused
    // above.
    rec.nfactors = nf ? nf : line.nvars;
    double me = 0;
    // A value below 5e-6 or missing is passed over without a message: mineigen(0) leaves 5e-6, or
    // 1 under pcf, while mineigen(0.5) is taken.
    if (findoptv("mineigen", 4, &me, 1, 0) == 1 && me >= 5e-6 && me < misval) rec.mineigen = me;
    facopts o;
    o.line = line;
    s_qdv q{};
    if (rec.method == FAC_ML) {
        rec.protect = findopta("protect", 2, 0);
        if (findopt("random", 1, 0) == 1) {
            // random overrides protect(#): protect(5) random ends with -1.
            rec.protect = -1;
            o.random = 1;
        }
        q.log = 1;
        if (int rc = mlopts(&q, 4, 3, 4, 2, 2, 0)) return rc;
        // o keeps only the address of q, so q is declared outside this block to last through
        // pcmp1wrk.
        o.q = &q;
    }
    o.notableout = findopt("notableout", 10, 0) == 1;
    if (int rc = chkopt()) return rc;
    // Maximum likelihood needs a third variable: with one factor the degrees of freedom ((p - m)^2
    // - (p + m)) / 2 are -1 for p = 2 and 0 for p = 3.
    if (rec.method == FAC_ML && line.nvars < 3) return error(RC_TOOFEWVARS);
    rec.nrotfactors = rec.nfactors;
    int rc;
    {
        // The braces end the transaction before r() is filled, so any restoring of earlier results
        // is finished by then.
        esttxn post;  // a failure before the fit clears the previous results puts them back
        rc = pcmp1wrk(&rec, o);
        if (!rc) post.commit();
    }
    // These are read after the run because pcmp1wrk receives rec by address and can change the
    // counts; they are posted whatever rc is.
    usresult[1] = rec.nobs;
    usresult[2] = rec.nfactors;
    retval_set_scalar("N", rec.nobs);
    retval_set_scalar("k_f", rec.nfactors);
    return ret2000(rc);
}

}  // namespace dorir
