// The old graph command (graph7, gr7, and graph below version 8) and plot: remembers the last
// graph command's arguments, parses the variable list, reads the size and saving() options,
// picks the graph type by its option and hands over to the renderer; and the hooks through
// which the renderers reach the kernel.
#include <cstring>
#include <string>
#include <unistd.h>

#include "engine/base/errors.h"
#include "engine/base/limits.h"
#include "engine/base/loopstate.h"
#include "engine/base/reset.h"
#include "engine/base/strutil.h"
#include "engine/data/dataset.h"
#include "engine/data/dm.h"
#include "engine/data/objnames.h"
#include "engine/data/vartype.h"
#include "engine/expr/more.h"
#include "engine/files/fileio.h"
#include "engine/graphics/gci.h"
#include "engine/graphics/gdl.h"
#include "engine/kernel/byprefix.h"
#include "engine/kernel/handlers.h"
#include "engine/kernel/keyio.h"
#include "engine/kernel/settings.h"
#include "engine/oldgraph/oghooks.h"
#include "engine/oldgraph/spopt.h"
#include "engine/oldgraph/sprender.h"
#include "engine/oldgraph/spseries.h"
#include "engine/parse/options.h"
#include "engine/parse/parse.h"
#include "engine/parse/tokenizer.h"
#include "engine/parse/tsops.h"

namespace dorir {

namespace {

// The hooks stay as the program installed them.
const resetter reset_here({});

// Remembers the arguments of the graph command, or, when none follow, points the tokenizer at
// the remembered ones.
void lastcmd(const char* name) {
    const char* rest = wheretok();
    while (*rest == ' ') rest++;
    if (*rest) {
        while (void* p = dmfind0(name, DM_LASTCMD)) dmrm(p);
        const size_t n = std::strlen(rest);
        dmsave(name, DM_LASTCMD, static_cast<int>(n + 1), rest, n + 1);
        return;
    }
    const char* kept = static_cast<const char*>(dmfind(name, DM_LASTCMD, nullptr));
    if (!kept) return;
    std::string line = std::string(name) + " " + kept;
    copyz(std::span<char>(console, static_cast<size_t>(conslen)), line);
    if (!runprog) rollin(console, 0);
    settok(console + std::strlen(name) + 1);
}

// The renderer of the graph type named by the first type option present. The other type words
// are taken too, except those the chosen type reads as options of its own (the two-way graph's
// oneway and box, the one-way graph's box).
int (*graphtype(const cmdline& line))(const cmdline&) {
    static const struct {
        const char* word;
        int min;
        int (*fn)(const cmdline&);
    } types[] = {{"twoway", 1, sp2}, {"oneway", 1, sp1}, {"matrix", 1, spm}, {"box", 1, spbo},
                 {"bar", 2, spba},   {"pie", 1, sppi},    {"star", 2, spst},  {"histogram", 2, sphi}};
    int chosen = -1;
    for (int i = 0; i < 8 && chosen < 0; i++)
        if (workopt(types[i].word, types[i].min, 0)) chosen = i;
    int (*fn)(const cmdline&) = chosen >= 0 ? types[chosen].fn : line.nvars == 1 ? sphi : sp2;
    for (int i = chosen + 1; i < 8; i++) {
        const bool own = (fn == sp2 && (types[i].fn == sp1 || types[i].fn == spbo)) || (fn == sp1 && types[i].fn == spbo);
        if (!own) workopt(types[i].word, types[i].min, 0);
    }
    return fn;
}

}  // namespace

int splot(int flag) {
    if (flag == 1 && byvar != 2) lastcmd("graph");
    const bool charplot = flag == 0 && plotispl;
    if (!charplot) {
        if (std::strcmp(gettok(prsestd), "using") == 0) return spus();
        ungettok();
    }
    if (byvar) resetopt();
    parsespec spec{.vable = ABLE_REQUIRED, .oable = ABLE_OPTIONAL, .ifable = ABLE_OPTIONAL, .opable = ABLE_OPTIONAL, .byable = ABLE_OPTIONAL, .tsok = ABLE_OPTIONAL};
    if (!charplot) {
        spec.wgtable = ABLE_OPTIONAL;
        spec.wgtallowt = AWEIGHT | FWEIGHT | IWEIGHT;
    }
    cmdline line;
    if (int rc = parse(spec, &line)) return rc;
    if (charplot) return plotng(line);
    // The first work variable is made afresh (a failure remembered from an earlier command does
    // not count); the second gives back the first one's failure without trying, and printing,
    // again.
    const int w1 = addwrkvar(ST_LONG, 1);
    const int w2 = addwrkvar(ST_LONG, 0);
    if (w1 < 0) return -w1;
    if (w2 < 0) return -w2;
    spwrkx = w1;
    spwrkidx = w2;
    if (int rc = rcpfixvarlist()) return rc;
    if (int rc = splot_getxysize(&graph_xsize, &graph_ysize)) return rc;
    bool saving = false;
    if (int rc = spsaveopen(&saving)) return rc;
    line = current_cmdline();  // the list with its time-series operators applied
    const int rc = spsaveclose(saving, graphtype(line)(line));
    spwrkidx = spwrkx = 0;
    if (byvar && !lastby && !rc) sysmore();
    return rc;
}

void install_splotcmd() {
    oghooks.byoptc = byoptc;
    oghooks.textsize = &textsize;
}

}  // namespace dorir
