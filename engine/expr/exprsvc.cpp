// Services of the expression subsystem for the rest of the engine: the decimal-point setting
// and the =exp clause of the error command.
#include "engine/expr/exprsvc.h"

#include "engine/data/dataset.h"
#include "engine/kernel/errors.h"
#include "engine/parse/parse.h"
#include "engine/parse/tokenizer.h"

namespace dorir {

u8 dorir_dpc = 0;

int parse_error_exp(double* value) {
    // "= exp" with no variable list, if or in: an optional "=", the expression, nothing after.
    gettok(prsestd);
    if (!(token[0] == '=' && token[1] == 0)) ungettok();
    initialize_compexp_xeq();
    if (compexp(wepgm, EXP_NUMERIC, 0, 0)) return 197;
    if (*gettok(prsestd)) {
        error(198);
        return 197;
    }
    nobs1 = nobss1 = 1;
    nobs2 = nobss2 = nobs;
    *value = xeq(wepgm, 1);
    return 0;
}

}  // namespace dorir
