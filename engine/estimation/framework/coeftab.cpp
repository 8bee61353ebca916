// Row stubs of the estimation framework's tables (divarstub, display_operator): a name
// abbreviated to 12 characters and right-aligned before the bar; rows whose names carry
// time-series operators share one name line and show each operator on a line of its own.
#include "engine/estimation/framework/coeftab.h"

#include <cstring>
#include <string>

#include "engine/base/textout.h"
#include "engine/data/dataset.h"
#include "engine/data/results.h"
#include "engine/matrix/mstripe.h"
#include "engine/output/spout.h"
#include "engine/parse/tsops.h"
#include "engine/parse/varlist.h"
#include "engine/base/loopstate.h"

namespace dorir {

namespace {

struct stubname {
    std::string eq, op, name;
};

bool usesops(const mstripedf* stripe, int count) {
    if (stripe) return lastest_op != 0;
    if (!recipeheap_next) return false;
    for (int i = 0; i < count; i++)
        if (realrcp(i)) return true;
    return false;
}

stubname nameof(const mstripedf* stripe, int i) {
    stubname s;
    if (stripe) {
        char eq[64] = "", op[64] = "", name[64] = "";
        get_eqname_mstripe(stripe, i, eq);
        get_opname_mstripe(stripe, i, op);
        get_siname_mstripe(stripe, i, "c", name);
        s.eq = eq;
        s.op = op;
        s.name = name;
        return s;
    }
    s.name = var_name(realvarlist(i));
    if (const rcpdf* r = realrcp(i)) s.op = rcpstr(r, 0);
    return s;
}

void nameline(const std::string& name, int width) {
    const char* ab = abvar(name.c_str(), 12);
    int pad = width - 2 - static_cast<int>(std::strlen(ab));
    dupblnk(pad > 0 ? pad : 0);
    spout21(ab);
    spoutkdm(" {c |}");
}

bool alike(const stubname& a, const stubname& b) { return a.eq == b.eq && a.name == b.name; }

}  // namespace

void display_operator(const char* op, int width) {
    std::string t = *op ? op : "--";
    if (t == "D" || t == "F" || t == "L" || t == "S") t += "1";
    int room = width - static_cast<int>(t.size()) - 3;
    if (room >= 0) {
        dupblnk(room);
        spout21((t + ".").c_str());
        spoutkdm(" {c |}");
        return;
    }
    size_t piece = static_cast<size_t>(width > 4 ? width - 4 : 1);
    while (t.size() > piece) {
        blnk();
        spout21(t.substr(0, piece).c_str());
        blnk();
        spoutkdm(" {c |}\n");
        t.erase(0, piece);
    }
    int pad = width - 3 - static_cast<int>(t.size());
    dupblnk(pad > 0 ? pad : 0);
    spout21((t + ".").c_str());
    spoutkdm(" {c |}");
}

void divarstub(const mstripedf* stripe, int i, int count, int width) {
    if (!stripe && count == -1) count = lnvar;
    stubname me = nameof(stripe, i);
    if (!usesops(stripe, count)) {
        nameline(me.name, width);
        return;
    }
    bool likeprev = i > 0 && alike(nameof(stripe, i - 1), me);
    bool likenext = i + 1 < count && alike(nameof(stripe, i + 1), me);
    if (!likeprev && !likenext) {
        nameline(me.name, width);
        if (me.op.empty()) return;
        newline();
        display_operator(me.op.c_str(), width);
        return;
    }
    if (!likeprev) {
        nameline(me.name, width);
        newline();
    }
    display_operator(me.op.c_str(), width);
}

}  // namespace dorir
