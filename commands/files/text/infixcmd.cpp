// The infix command: reads text data by column ranges, given on the command line or in an
// infix dictionary file.
#include <cstring>

#include "engine/base/errors.h"
#include "engine/base/loopstate.h"
#include "engine/data/dataset.h"
#include "engine/data/drop.h"
#include "engine/files/dta/dta.h"
#include "engine/files/fileio.h"
#include "engine/files/text/dictionary.h"
#include "engine/files/text/records.h"
#include "engine/kernel/handlers.h"
#include "engine/parse/macro.h"
#include "engine/parse/parse.h"
#include "engine/parse/tokenizer.h"

namespace dorir {

// infix specifications using datafile [if] [in] [, clear]
// infix using dictionaryfile [if] [in] [, using(datafile) clear]
int infix() {
    recbufdf b;
    sreaddf m;
    tokposdf after;
    stattok(&after);
    b.inlinedict = std::strcmp(gettok(prsestd), "using") != 0;
    resettok(&after);
    // The data in memory go (with clear) only once the file is known to open, and come back
    // when a Break stops the reading.
    const bool clearing = (nvar || nobs) && lookforclear();
    if (clearing) {
        resettok(&after);
        if (int rc = checkusingfile(b.inlinedict ? "raw" : "dct")) return rc;
    }
    resettok(&after);
    breakcopy before(clearing);
    optionallyclear();
    if (nvar || nobs) return error(RC_NOTEMPTY);
    gettok(prsestd);
    if (b.inlinedict) {
        resettok(&after);
    } else {
        char name[500];
        if (gettokfn(name)) return error(RC_FILESPEC);
        stattok(&after);
        if (int rc = substfile(&b, name, "dct", false)) return rc;
    }
    int rc = compdirecs(&b, &m);
    if (rc) {
        closefi(&b);
        drop_all(0);
        return error(rc);
    }
    if (!b.inlinedict) resettok(&after);
    cmdline line;
    rc = parse(parsespec{.vable = 3, .oable = 2, .ifable = 0, .opable = 0, .uable = b.inlinedict ? 1 : 3}, &line);
    if (rc == 0 && b.inlinedict) rc = substfile(&b, filesp, "raw", false);
    if (rc) {
        closefi(&b);
        drop_all(0);
        return rc;
    }
    return before.ended(dictload(&b, &m, line, false));
}

}  // namespace dorir
