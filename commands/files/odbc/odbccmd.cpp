// The odbc command: binds the driver manager, makes sure of the dialog's object, allocates the
// handles of the command and hands the rest of the line to the subcommand.
#include <string>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/loopstate.h"
#include "engine/base/textout.h"
#include "engine/files/odbc/odbc.h"
#include "commands/files/odbc/odbcsub.h"
#include "engine/kernel/handlers.h"
#include "engine/kernel/settings.h"
#include "engine/output/spout.h"
#include "engine/parse/parse.h"
#include "engine/parse/tokenizer.h"

namespace dorir {

int odbc_parseoptions() {
    cmdline line;
    return parse({.vable = ABLE_NOTALLOWED, .oable = ABLE_NOTALLOWED, .ifable = ABLE_NOTALLOWED, .opable = ABLE_OPTIONAL, .uable = ABLE_NOTALLOWED}, &line);
}

void odbc_say(int level, const char* text) {
    keep lev(c_outlev, static_cast<u8>(level));
    spout21(text);
}

int odbc_cmd() {
    if (int rc = odbc_bind(odbc_libpath)) return rc;
    odbcinfo_ensure();
    if (firstcon) {
        init_connectopt(&copt);
        firstcon = 0;
    }
    const std::string word = gettok(prsestd);
    if (word.empty()) return error(RC_SYNTAX);
    odbchandlesdf h;
    int rc = sql_init(&h);
    if (!rc) {
        static const struct {
            const char* word;
            int min;
            int (*fn)(odbchandlesdf*);
        } subs[] = {{"list", 2, odbc_list},     {"query", 1, odbc_query},   {"describe", 3, odbc_describe},
                    {"load", 2, odbc_load},     {"insert", 2, odbc_insert}, {"update", 2, odbc_update},
                    {"exec", 3, odbc_exec},     {"sqlfile", 3, odbc_sqlfile}};
        rc = -1;
        for (const auto& s : subs)
            if (cmdcmp(word.c_str(), s.word, s.min)) {
                rc = rcguard([&] { return s.fn(&h); });
                break;
            }
        if (rc < 0) rc = notalow(word.c_str());
    }
    sql_free(&h);
    // The password of the connection never outlives the command.
    std::fill(copt.password.begin(), copt.password.end(), '\0');
    copt.password.clear();
    copt.user.clear();
    return rc;
}

}  // namespace dorir
