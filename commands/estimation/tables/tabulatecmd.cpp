// The tabulate and oneway commands: the common entry that parses the line and chooses the
// one-way table, the two-way table or the tables of summary statistics. r() is left empty when
// a table fails before it has posted its results.
#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/loopstate.h"
#include "engine/estimation/tables/tab.h"
#include "engine/kernel/handlers.h"
#include "engine/kernel/settings.h"
#include "engine/parse/macro.h"
#include "engine/parse/options.h"
#include "engine/parse/parse.h"

namespace dorir {

namespace {

int tabulate_u(int oneway, u8* flag) {
    if (byvar) resetopt();
    cmdline line;
    if (int rc = parse({.vable = ABLE_REQUIRED, .oable = ABLE_OPTIONAL, .ifable = ABLE_OPTIONAL, .wgtable = ABLE_OPTIONAL, .opable = ABLE_OPTIONAL, .byable = ABLE_OPTIONAL, .wgtallowt = AWEIGHT | FWEIGHT | IWEIGHT},
                       &line))
        return rc;
    if (line.nvars <= 0 || (oneway && line.nvars == 1)) return error(RC_TOOFEWVARS);
    if (line.nvars >= 3) return error(RC_TOOMANYVARS);
    if (oneway) return tas(line, "", flag);
    name_t name;
    findargname("summarize", 1, name);
    if (name[0]) return tas(line, name, flag);
    wgtdflt(FWEIGHT);
    line = current_cmdline();  // the weight kind as wgtdflt settled it
    return line.nvars == 1 ? tab1(line, flag) : tab2(line, flag, dorir_linewidth);
}

}  // namespace

// tabulate varname [varname] [if] [in] [weight] [, options] (oneway 0);
// oneway response group [if] [in] [weight] [, options] (oneway 1).
int tabulate(int oneway) {
    u8 flag = 1;
    onexit drop([&] {
        if (flag) killus();
    });
    return tabulate_u(oneway, &flag);
}

}  // namespace dorir
