// The standard command parser: results and a minimal parser that accepts a command with
// nothing after it (the full grammar of variable lists, clauses and options comes with the
// variable-list parser).
#include "engine/parse/parse.h"

#include "engine/data/dataset.h"
#include "engine/expr/exprsvc.h"
#include "engine/kernel/errors.h"
#include "engine/parse/tokenizer.h"
#include "engine/parse/varlist.h"

namespace dorir {

int nobs1 = 1, nobs2 = 0;
int nobss1 = 1, nobss2 = 0;
u8 orange = 0;
u8 ifclause = 0;
u8 weclause = 0;
u8 wgttype = 0;
u8 origwgttype = 0;
u8 wgtold = 0;
char filesp[500];
int noptn = 0;
const char* optlist[MAXOPTS];
u8 optavbl[MAXOPTS];
int lastio = 0;

int parse() {
    exppgm_clear(ifpgm);
    exppgm_clear(wepgm);
    nobs1 = nobss1 = 1;
    nobs2 = nobss2 = nobs;
    orange = ifclause = weclause = vrange = 0;
    wgttype = origwgttype = wgtold = 0;
    filesp[0] = 0;
    noptn = 0;
    lnvar = 0;
    if (*gettok(prsestd)) return error(198);
    return 0;
}

int findopt(const char*, int, int dflt) { return dflt; }
int findopta(const char*, int, int dflt) { return dflt; }
int chkopt() { return 0; }

}  // namespace dorir
