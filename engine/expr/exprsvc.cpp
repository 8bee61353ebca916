// Services of the expression subsystem for the rest of the engine: the expansion of `=exp' in
// macros, and the hooks through which the data and parse floors reach compiled expressions.
#include "engine/expr/exprsvc.h"

#include <algorithm>
#include <cstring>

#include "engine/base/guards.h"
#include "engine/base/loopstate.h"
#include "engine/data/dataset.h"
#include "engine/data/exprhooks.h"
#include "engine/expr/evalvec.h"
#include "engine/parse/macro.h"
#include "engine/parse/tokenizer.h"
#include "engine/base/reset.h"

namespace dorir {

// The value of an expression text as macro expansion inserts it: a string as it is (at most 244
// characters), a number by fmt18; empty when the text is no numeric or string expression.
static char* exp_xpand(const char* text) {
    resultspace[0] = 0;
    initialize_compexp_xeq();
    initialize_xeq();
    settok(text);
    if (compexp(wepgm, 3, 0, 0)) return resultspace;
    if (wepgm->restype != 0 && wepgm->restype != 1) return resultspace;
    keep s1(nobs1, 1);
    keep s2(nobs2, nobs);
    keep f1(nobss1, 1);
    keep f2(nobss2, nobs);
    if (wepgm->restype == 1) {
        char buf[246];
        sxeq(wepgm, 1, buf);
        size_t n = strnlen(buf, 244);
        std::memcpy(resultspace, buf, n);
        resultspace[n] = 0;
    } else {
        fmt18(resultspace, sizeof resultspace, xeq(wepgm, 1));
    }
    return resultspace;
}

// The condition pgm at observations first..first+n-1 (selobs_p of each), evaluated a block at
// a time when it can be: its values, in observation order, are then those of xeq. Built once
// more for processors with the wide instructions, where a block's values become bytes a whole
// vector at a time.
__attribute__((target_clones("avx2", "default"))) static void exp_select(exppgmdf* pgm, int first, int n, u8* in) {
    if (pgm->lastword < 0) {
        std::memset(in, 1, static_cast<size_t>(n));
        return;
    }
    if (!vecplan(pgm).ok) {
        for (int k = 0; k < n; k++) in[k] = xeq(pgm, first + k) != 0;
        return;
    }
    int obs[XEQ_BLOCK];
    double vals[XEQ_BLOCK];
    for (int at = 0; at < n; at += XEQ_BLOCK) {
        const int m = std::min(XEQ_BLOCK, n - at);
        for (int k = 0; k < m; k++) obs[k] = first + at + k;
        xeq_block(pgm, obs, nullptr, false, m, vals);
        for (int k = 0; k < m; k++) in[at + k] = vals[k] != 0;
    }
}

void install_exprsvc() {
    exprhooks.ifpgm = ifpgm;
    exprhooks.wepgm = wepgm;
    exprhooks.compile = compexp;
    exprhooks.clear = exppgm_clear;
    exprhooks.clearpools = [] { nsystak = nssystak = 0; };
    exprhooks.empty = [](const exppgmdf* pgm) { return pgm->lastword < 0; };
    exprhooks.eval = xeq;
    exprhooks.select = exp_select;
    exprhooks.text = [](const exppgmdf* pgm, const char** begin, const char** end) {
        *begin = pgm->textbeg;
        *end = pgm->textend;
    };
    exprhooks.xpand = exp_xpand;
}

// Nothing here resets: the hooks installed at start-up stay.
static const resetter reset_here({});

}  // namespace dorir
