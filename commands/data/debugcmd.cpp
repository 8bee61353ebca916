// The debug command: internal diagnostic listings grouped by topic. Grammar:
//   debug [all | basics | sizes | term | memory | map | obstest | os | retvals | vuro]
//   debug class [, top summary type(#)]
// Nothing is changed; only the observation-map check can fail.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/limits.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/classes/clssvc.h"
#include "engine/data/dataset.h"
#include "engine/data/debughook.h"
#include "engine/data/dm.h"
#include "engine/data/memory.h"
#include "engine/data/numfmt.h"
#include "engine/data/results.h"
#include "engine/kernel/dispatch.h"
#include "engine/kernel/handlers.h"
#include "engine/kernel/settings.h"
#include "engine/output/spout.h"
#include "engine/parse/options.h"
#include "engine/parse/parse.h"
#include "engine/parse/tokenizer.h"
#include "vuro/compiler/vomem.h"

namespace dorir {

namespace {

int group_header(const char* name) {
    newline();
    c_outlev = 0;
    int n = static_cast<int>(std::strlen(name));
    dupch('-', n > 78 ? 8 : 78 - n);
    spout21((std::string(" ") + name + "\n").c_str());
    c_outlev = 1;
    return stopflag;
}

void pr_nint(const char* label, long v) { spoutf("%20s = %ld\n", label, v); }
void pr_nint2(const char* label, long a, long b) { spoutf("%20s = %ld %ld\n", label, a, b); }

int list_basics() {
    pr_nint("version", 1010);
    pr_nint("lastest", 0);
    pr_nint("sysclock", sysclock);
    pr_nint("break", stopflag_val != 0);
    return 0;
}

int list_sizes() {
    pr_nint("BYTEORDER", 2);
    newline();
    pr_nint("sizeof(char)", 1);
    pr_nint2("sizeof(short int)", 2, 2);
    pr_nint2("sizeof(int)", 4, 4);
    pr_nint2("sizeof(long)", 8, 8);
    pr_nint2("sizeof(float)", 4, 4);
    pr_nint2("sizeof(double)", 8, 8);
    pr_nint2("sizeof(char *)", 8, 8);
    newline();
    static const std::pair<const char*, int> fixed[] = {
        {"sizeof(boolean)", 1}, {"sizeof(UByte)", 1}, {"sizeof(SByte)", 1}, {"sizeof(Int2)", 2},
        {"sizeof(UInt2)", 2},   {"sizeof(Int4)", 4},  {"sizeof(UInt4)", 4}, {"sizeof(Int)", 4},
        {"sizeof(Pint)", 8},    {"sizeof(UPint)", 8}, {"sizeof(Float)", 4}, {"sizeof(Double)", 8},
        {"sizeof(Filepos)", 8}};
    for (const auto& [label, size] : fixed) pr_nint(label, size);
    return 0;
}

// The terminal description, where the front end has one.
int list_term() { return debug_term_hook ? debug_term_hook() : 0; }

int list_memory() {
    spoutf("maxmaxvar=%d maxlrecl=%d\n", maxmaxvar, maxlrecl);
    spoutf("conslen=%d macrolen=%d\n", conslen, macrolen);
    report_allocfixed();
    newline();
    spoutf("nvar %d nobs %d\n", nvar, nobs);
    spoutf("mvar %d mobs %d tobs %d\n", maxvar, maxobs, tmaxobs);
    spoutf("lrecl %d\n", syslrecl);
    spoutf("%8lx memsize\n", static_cast<unsigned long>(memorysize));
    spoutf("%8lx xtraptr\n", reinterpret_cast<unsigned long>(xtraptr));
    spoutf("%8lx vlblptr\n", reinterpret_cast<unsigned long>(vlblptr));
    spoutf("%8lx cddaptr\n", reinterpret_cast<unsigned long>(cddaptr));
    spoutf("%8lx begin_of_memory\n", reinterpret_cast<unsigned long>(begin_of_memory));
    spoutf("%8lx cur_tm\n", static_cast<unsigned long>(cur_tm));
    void* probe = std::malloc(12800);
    const unsigned long at = reinterpret_cast<unsigned long>(probe);
    std::free(probe);
    spoutf("matsize=%d\n", matsize);
    const unsigned long base = reinterpret_cast<unsigned long>(begin_of_memory);
    spoutf("unfree %lx - %lx = %lx\n", at, base, at - base);
    return 0;
}

int chk_obsptrs() {
    for (int i = 0; i < maxobs; i++)
        if (maprow(i) < 0 || maprow(i) > maxobs - 1) return error(RC_ROWMAP_LOW);
    for (int i = maxobs; i < tmaxobs; i++)
        if (maprow(i) < maxobs || maprow(i) > tmaxobs) return error(RC_ROWMAP_HIGH);
    spout21("(obsptrs checked)\n");
    return 0;
}

int list_os() {
    int here = 0;
    spoutf("Stack pointer = %p\n", static_cast<void*>(&here));
    return 0;
}

// One group by its name; -1 for a word that names none.
int group(const std::string& w) {
    if (w == "basics") return group_header("Basics") ? 1 : list_basics();
    if (w == "sizes") return group_header("Sizes") ? 1 : list_sizes();
    if (w == "term") return group_header("Term") ? 1 : list_term();
    if (w == "memory") return group_header("Memory") ? 1 : list_memory();
    if (w == "map") {
        if (group_header("Map")) return 1;
        dmdebug();
        return stopflag;
    }
    if (w == "obstest") return group_header("Obstest") ? 1 : chk_obsptrs();
    if (w == "os") return group_header("OS") ? 1 : list_os();
    if (w == "retvals") {
        if (group_header("Retvals")) return 1;
        retval_debug();
        return 0;
    }
    if (w == "vuro") return group_header("Vuro") ? 1 : vo_dbug();
    return -1;
}

}  // namespace

int debug() {
    keep lev(c_outlev, u8{1});
    std::string w = gettok(prsestd);
    if (w.empty()) {
        spoutkdm("{p}\nall basics sizes term memory map\nvuro\nobstest os retvals{break}\nonly shown if specified:  class\n{p_end}\n");
        return 0;
    }
    if (w == "all") {
        for (const char* g : {"basics", "sizes", "term", "memory", "map", "obstest", "os", "retvals", "vuro"})
            if (int rc = group(g)) return rc;
        return 0;
    }
    if (w == "class") {
        cmdline line;
        if (int rc = parse({.vable = 3, .oable = 3, .ifable = 3, .opable = 0}, &line)) return rc;
        int top = findopt("top", 3, 0);
        int summary = findopt("summary", 3, 0);
        int type = findopta("type", 4, 0);
        if (int rc = chkopt()) return rc;
        if (group_header("Class")) return 1;
        return cls_debug(top, summary, type);
    }
    int rc = group(w);
    return rc == -1 ? 0 : rc;
}

}  // namespace dorir
