// The save command (the writer, syssave, is save.cpp).
#include <cstdio>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "engine/base/guards.h"
#include "engine/data/chars.h"
#include "engine/data/dataset.h"
#include "engine/data/dm.h"
#include "engine/data/objnames.h"
#include "engine/data/varchange.h"
#include "engine/data/vartype.h"
#include "engine/data/vlabel.h"
#include "engine/files/dta/dta.h"
#include "engine/files/fileio.h"
#include "engine/files/kvnewfile.h"
#include "engine/base/errors.h"
#include "engine/base/strutil.h"
#include "engine/kernel/handlers.h"
#include "engine/kernel/kernel.h"
#include "engine/output/spout.h"
#include "engine/data/checks.h"
#include "engine/parse/macro.h"
#include "engine/parse/options.h"
#include "engine/parse/parse.h"
#include "engine/parse/tokenizer.h"
#include "engine/parse/varlist.h"

namespace dorir {

// save [filename] [, replace nolabel orphans oldformat all emptyok]
int save() {
    tokposdf start;
    stattok(&start);
    // The text is kept before gettok moves on, since the line to parse is rebuilt from it below. A
    // null position counts as an empty line.
    const std::string rest = start.c_ptr ? start.c_ptr : "";
    bool usefn = false;
    std::string sfn;
    // A leading comma means that no filename was typed, so the name comes from S_FN. If that macro
    // is absent, empty or longer than 498 characters, usefn stays false and parse meets a using
    // with no name. A bare save takes that road too, as its first token is empty and not a comma.
    if (std::strcmp(gettok(prsestd), ",") == 0) {
        if (const char* s = macptr("S_FN")) {
            size_t n = std::strlen(s);
            if (n >= 1 && n <= 498) {
                usefn = true;
                sfn = s;
            }
        }
    }
    const std::string line = usefn ? rest : "using " + rest;
    settok(line.c_str());
    cmdline parsed;
    if (int rc = parse({.vable = ABLE_NOTALLOWED, .oable = ABLE_NOTALLOWED, .ifable = ABLE_NOTALLOWED, .opable = ABLE_OPTIONAL, .uable = usefn ? ABLE_NOTALLOWED : ABLE_REQUIRED}, &parsed)) return rc;
    // With no using clause on the line, the name is put into filesp by hand once parse is done
    // with the line.
    if (usefn) std::snprintf(filesp, sizeof filesp, "%s", sfn.c_str());
    saveopts o;
    o.replace = findopt("replace", 7, 0);
    // The third argument is the value when the option is absent, so labels are on unless nolabel
    // is given, while the other options start off.
    o.labels = findopt("label", 1, 1);
    o.orphans = findopt("orphans", 1, 0);
    o.oldformat = findopt("oldformat", 9, 0);
    o.all = findopt("all", 3, 0);
    const int emptyok = findopt("emptyok", 5, 0);
    if (int rc = chkopt()) return rc;
    // No variables is an error unless emptyok is given, but no observations is not: that only
    // prints the note below and the save goes on.
    if (!emptyok && nvar == 0) return error(RC_NOTFOUND);
    if (nobs == 0 || nvar == 0) {
        keep lev(c_outlev, u8{LEV_TEXT});
        spout21(nobs == 0 ? "(note: dataset contains 0 observations)\n"
                          : "(note: dataset contains no variables; saved with 0 observations)\n");
    }
    return syssave(o);
}

}  // namespace dorir
