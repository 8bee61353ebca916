// Cox event records (see cox.h): the estimation sample read once into memory, the implied
// entry times of subject records, the texp() multipliers, and the sort of the 2n entry and exit
// records into the order in which the risk set changes: by stratum, then time; at equal times
// failures, then entries, then censored exits, then by observation number. A failure at t
// thus sees every observation entered before t and not yet gone; an observation entering at t
// is not at risk at t, one censored at t is.
#include <algorithm>
#include <cstring>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/data/dataset.h"
#include "engine/data/vartype.h"
#include "engine/estimation/other/cox.h"
#include "engine/expr/expr.h"
#include "engine/matrix/estsvc.h"
#include "engine/output/spout.h"
#include "engine/parse/parse.h"
#include "engine/parse/tokenizer.h"

namespace dorir {

// Compares variable v between observations i and j: strings by bytes, numbers by value.
static int varcmp(int v, int i, int j) {
    // Both strings must exist at the same time for the comparison, so each has its own buffer.
    if (is_strtype(typlist[v - 1])) {
        char a[260], b[260];
        return std::strcmp(skorvi_data(v, i, a), skorvi_data(v, j, b));
    }
    const double x = dorir_data(v, i), y = dorir_data(v, j);
    return x < y ? -1 : x > y ? 1 : 0;
}

// Position p stands for observation c.obs[p] in all the arrays filled here. Positions follow the
// observation numbers, so breaking ties by position also breaks them by observation.
int coxload() {
    coxdf& c = *cox_p;
    const int nt = c.nx + static_cast<int>(c.tvc.size());
    c.obs.clear();
    for (int j = nobs1; j <= nobs2; j++)
        if (idata(fastaccess1, j)) c.obs.push_back(j);
    const int n = c.n = static_cast<int>(c.obs.size());
    const size_t un = static_cast<size_t>(n);
    // One row of nt values per position. Frailty indicators take no space here; setvals builds
    // them from c.grp.
    c.x.assign(un * nt, 0.0);
    for (auto* v : {&c.t, &c.t0, &c.w, &c.off, &c.mult}) v->assign(un, 0.0);
    // Everyone counts as a failure unless a failure variable says otherwise.
    c.fail.assign(un, 1);
    c.grp.assign(un, 0);
    c.srank.assign(un, 0);
    for (int p = 0; p < n; p++) {
        if (int rc = pollbreak()) return rc;
        const int o = c.obs[static_cast<size_t>(p)];
        double* row = c.x.data() + static_cast<size_t>(p) * nt;
        for (int k = 0; k < c.nx; k++) row[k] = dorir_data(varlist_vr[k + 1], o);
        // Stored without the time multiplier, which setvals applies at each failure time.
        for (int k = c.nx; k < nt; k++) row[k] = dorir_data(c.tvc[static_cast<size_t>(k - c.nx)], o);
        const size_t up = static_cast<size_t>(p);
        c.t[up] = dorir_data(c.timevar, o);
        // The default multiplier is the exit time; addfoft replaces it when texp() is given.
        c.mult[up] = c.t[up];
        // Without an entry time every entry precedes every exit of its stratum.
        c.t0[up] = c.t0var ? dorir_data(c.t0var, o) : -misval;
        c.w[up] = c.wvar ? dorir_data(c.wvar, o) : 1.0;
        c.off[up] = c.offsetvar ? dorir_data(c.offsetvar, o) : 0.0;
        if (c.deadvar) c.fail[up] = dorir_data(c.deadvar, o) != 0;
        // Groups are numbered from 1 in the data and from 0 in memory, where they serve as an
        // index.
        if (c.frailty) c.grp[up] = static_cast<int>(dorir_data(c.frailvar, o)) - 1;
    }
    // Turns the strata variables into one dense rank. Values 3, 1, 3 sort as positions 1, 0, 2, so
    // position 1 gets rank 0 and the other two rank 1. Without strata all ranks stay 0.
    if (c.nstrata) {
        std::vector<int> ord(un);
        std::iota(ord.begin(), ord.end(), 0);
        auto cmp = [&](int a, int b) {
            for (int s = 0; s < c.nstrata; s++)
                if (int d = varcmp(c.strata[s], c.obs[static_cast<size_t>(a)], c.obs[static_cast<size_t>(b)])) return d;
            return 0;
        };
        std::stable_sort(ord.begin(), ord.end(), [&](int a, int b) { return cmp(a, b) < 0; });
        int rank = 0;
        for (size_t i = 0; i < un; i++) {
            if (i && cmp(ord[i - 1], ord[i])) rank++;
            c.srank[static_cast<size_t>(ord[i])] = rank;
        }
    }
    return 0;
}

// Each record of a subject begins where its previous one ended, the first at 0: exits at 3 and 7
// give the intervals 0 to 3 and 3 to 7.
int fixvt0() {
    coxdf& c = *cox_p;
    const size_t un = static_cast<size_t>(c.n);
    std::vector<int> ord(un);
    std::iota(ord.begin(), ord.end(), 0);
    // The stratum is compared before the identifier, so a subject that appears in two strata
    // starts again at 0 in each.
    auto subj = [&](int a, int b) {
        if (c.srank[static_cast<size_t>(a)] != c.srank[static_cast<size_t>(b)])
            return c.srank[static_cast<size_t>(a)] < c.srank[static_cast<size_t>(b)] ? -1 : 1;
        return varcmp(c.idvar, c.obs[static_cast<size_t>(a)], c.obs[static_cast<size_t>(b)]);
    };
    std::sort(ord.begin(), ord.end(), [&](int a, int b) {
        if (int d = subj(a, b)) return d < 0;
        if (c.t[static_cast<size_t>(a)] != c.t[static_cast<size_t>(b)]) return c.t[static_cast<size_t>(a)] < c.t[static_cast<size_t>(b)];
        return a < b;
    });
    for (size_t i = 0; i < un; i++) {
        const size_t p = static_cast<size_t>(ord[i]);
        const double t0 = i == 0 || subj(ord[i - 1], ord[i]) ? 0.0 : c.t[static_cast<size_t>(ord[i - 1])];
        // Catches two records of a subject that end at the same time, and a first record that ends
        // at or before 0.
        if (t0 >= c.t[p]) {
            keep<u8> lev(c_outlev, LEV_ERROR);
            spout21("implied t0() >= ");
            spout21(var_name(c.timevar));
            newline();
            return RC_CMDFAILED;
        }
        c.t0[p] = t0;
    }
    return 0;
}

int addfoft() {
    coxdf& c = *cox_p;
    auto pgm = std::make_unique<exppgmdf>();
    // The tokenizer is pointed at this local copy, and its previous position is put back before
    // the function returns.
    std::string text = c.texp;
    tokposdf pos;
    stattok(&pos);
    settok(text.data());
    int crc = compexp(pgm.get(), EXP_NUMERIC, 0, 0);
    // A valid expression followed by leftover text is a syntax error too.
    if (!crc && *gettok(prsestd)) crc = 198;
    resettok(&pos);
    if (crc) {
        const int rc = crc;
        keep<u8> lev(c_outlev, LEV_ERROR);
        spout21("texp() contains invalid expression\n");
        return rc;
    }
    for (int p = 0; p < c.n; p++) {
        if (int rc = pollbreak()) return rc;
        const size_t up = static_cast<size_t>(p);
        // coxwalk takes its multiplier from failure records, so censored ones are not evaluated,
        // and a texp() that is missing there does no harm.
        if (!c.fail[up]) {
            c.mult[up] = misval;
            continue;
        }
        // Evaluated at the observation's number in the dataset, not at its position in the sample.
        const double v = xeq(pgm.get(), c.obs[up]);
        if (v >= misval) {
            keep<u8> lev(c_outlev, LEV_ERROR);
            spout21("texp() evaluates to missing at one or more failure times\n");
            return RC_DATANOTTRUE;
        }
        c.mult[up] = v;
    }
    return 0;
}

// Each position yields two records, p + 1 for its entry and -(p + 1) for its exit. The shift by
// one gives position 0 a sign as well: its records are 1 and -1.
int sortdata() {
    coxdf& c = *cox_p;
    const int n = c.n;
    c.rec.resize(2 * static_cast<size_t>(n));
    for (int p = 0; p < n; p++) {
        c.rec[static_cast<size_t>(p)] = p + 1;
        c.rec[static_cast<size_t>(n + p)] = -(p + 1);
    }
    // The final comparison by position makes the order complete, so the result does not depend on
    // how std::sort treats equal elements.
    std::sort(c.rec.begin(), c.rec.end(), [&](int a, int b) {
        const int pa = recpos(a), pb = recpos(b);
        const int sa = c.srank[static_cast<size_t>(pa)], sb = c.srank[static_cast<size_t>(pb)];
        if (sa != sb) return sa < sb;
        const double ta = rectime(c, a), tb = rectime(c, b);
        if (ta != tb) return ta < tb;
        const u8 ya = rectype(c, a), yb = rectype(c, b);
        if (ya != yb) return ya < yb;
        return pa < pb;
    });
    // Flags the first record of each stratum. coxwalk empties its sums there and ends a run of
    // tied failures, so equal times in two strata are not joined.
    c.sstart.assign(c.rec.size(), 0);
    for (size_t i = 0; i < c.rec.size(); i++)
        c.sstart[i] = i == 0 || c.srank[static_cast<size_t>(recpos(c.rec[i]))] != c.srank[static_cast<size_t>(recpos(c.rec[i - 1]))];
    return pollbreak();
}

}  // namespace dorir
