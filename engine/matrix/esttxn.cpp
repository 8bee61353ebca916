// Estimation results as a transaction: taking a copy of what e() holds and putting it back
// (esttxn.h). The kinds copied are those a hold of the results moves
// (commands/matrix/estheldcmds.cpp).
#include "engine/matrix/esttxn.h"

#include <cstring>

#include "engine/base/errors.h"
#include "engine/base/loopstate.h"
#include "engine/base/reset.h"
#include "engine/data/dataset.h"
#include "engine/data/dm.h"
#include "engine/data/varchange.h"
#include "engine/matrix/estheld.h"
#include "engine/matrix/estsvc.h"
#include "engine/parse/varlist.h"

namespace dorir {

namespace {
struct resultkinddf {
    int kind;  // a kind of the current results
    bool see;  // only the objects whose names begin with "S_E_"
};
constexpr resultkinddf resultkinds[] = {
    {DM_ESTRESULT, false}, {DM_GLOBAL, true},  {DM_ESCALAR, false}, {DM_EMACRO, false},
    {DM_EMATRIX, false},   {DM_EMATROWS, false}, {DM_EMATCOLS, false}, {DM_SCALAR, true},
    {DM_MATRIX, true},     {DM_MATROWS, true},  {DM_MATCOLS, true},  {DM_ECOLNAMES, false},
};

bool s_e_name(const char* name) { return std::strncmp(name, "S_E_", 4) == 0; }
}  // namespace

void estresults_take(estresultsdf* r) {
    estresultsdf t;
    for (const resultkinddf& k : resultkinds) {
        char name[40];
        for (void* p = dmnext(nullptr, name, k.kind, nullptr); p; p = dmnext(p, name, k.kind, nullptr)) {
            if (k.see && !s_e_name(name)) continue;
            const dmentrydf* e = dmheader(p);
            estresultsdf::objdf o{};
            std::memcpy(o.name, e->name, sizeof o.name);
            o.kind = e->kind;
            o.length = e->length;
            o.level = e->level;
            const char* bytes = static_cast<const char*>(p);
            o.bytes.assign(bytes, bytes + e->size);
            t.objs.push_back(std::move(o));
        }
    }
    t.lastest = lastest;
    t.lastest_op = lastest_op;
    t.nlocal = local_estval_n;
    std::memcpy(t.local, local_estval, sizeof t.local);
    std::memcpy(t.localname, local_estval_name, sizeof t.localname);
    std::memcpy(t.old, usresult, sizeof t.old);
    if (int v = sysfindvar(esamplename)) {
        t.hadsample = true;
        t.sample.resize(static_cast<size_t>(nobs));
        for (int j = 1; j <= nobs; j++) t.sample[static_cast<size_t>(j - 1)] = static_cast<signed char>(bdata(v, j));
    }
    *r = std::move(t);
}

// The sample marker as it was: its values back, made again when it went, dropped when it came.
static void putsample(const estresultsdf& r) {
    int v = sysfindvar(esamplename);
    if (!r.hadsample) {
        if (v && v <= i_nvar) {
            mvvar(v, i_nvar, 0);
            nvar = i_nvar - 1;
            i_nvar = nvar;
        }
        return;
    }
    if (!v && addesample(&v)) return;
    if (static_cast<size_t>(nobs) != r.sample.size()) return;
    for (int j = 1; j <= nobs; j++) bstore(v, j, r.sample[static_cast<size_t>(j - 1)]);
}

int estresults_put(const estresultsdf& r) {
    estval_clear();
    for (int kind : {DM_MATROWS, DM_MATCOLS}) mv_s_e(kind, -1);
    // Each kind lists its newest object first: adding from the last copy back keeps the order.
    for (auto o = r.objs.rbegin(); o != r.objs.rend(); ++o) {
        if (!dmsave2(o->name, o->kind, o->length, o->level, o->bytes.data(), o->bytes.size())) {
            estval_clear();
            putsample(r);
            return RC_STOREMEM;
        }
    }
    lastest = r.lastest;
    lastest_op = r.lastest_op;
    local_estval_n = r.nlocal;
    std::memcpy(local_estval, r.local, sizeof r.local);
    std::memcpy(local_estval_name, r.localname, sizeof r.localname);
    std::memcpy(usresult, r.old, sizeof r.old);
    putsample(r);
    return 0;
}

// The innermost open transaction: the one ab_est abandons.
static esttxn* innermost = nullptr;

static const resetter reset_here({innermost});

esttxn::esttxn() : outer_(innermost) {
    estresults_take(&before_);
    innermost = this;
}

esttxn::~esttxn() {
    innermost = outer_;
    if (!open_) return;
    if (abandoned_) {
        estval_clear();  // nothing of a fit half posted
        return;
    }
    try {
        estresults_put(before_);
    } catch (...) {
        estval_clear();  // no room to put them back: no results rather than half of them
    }
}

esttxn* esttxn::current() { return innermost; }

int estfailed() {
    if (esttxn* t = esttxn::current()) t->abandon();
    return stopflag ? 1 : 950;
}

}  // namespace dorir
