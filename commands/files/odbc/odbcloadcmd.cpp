// odbc load: replaces the empty dataset with the result set of one query, either every column
// of a table or the result of a statement the user gives. The handler reads the column list,
// the options and, once the columns are variables, the if and in; the connection, the query,
// the columns' conversion and the rows' fetch are engine/files/odbc/odbcload.cpp.
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/loopstate.h"
#include "engine/data/dataset.h"
#include "engine/data/memory.h"
#include "engine/files/dta/dta.h"
#include "engine/files/odbc/odbc.h"
#include "engine/files/odbc/odbcload.h"
#include "commands/files/odbc/odbcsub.h"
#include "engine/output/spout.h"
#include "engine/parse/macro.h"
#include "engine/parse/options.h"
#include "engine/parse/parse.h"
#include "engine/parse/tokenizer.h"

namespace dorir {

namespace {

void say(int level, const std::string& text) {
    keep lev(c_outlev, static_cast<u8>(level));
    spout21(text.c_str());
}

// Reads the column list: words up to a keyword of the command line other than "=".
void getextvarlist(odbcloaddf* r) {
    stattok(&r->start);
    int words = 0;
    for (;;) {
        gettok(prsestd);
        if (iskey(token) && std::strcmp(token, "=") != 0) {
            ungettok();
            break;
        }
        words++;
    }
    r->collist = words > 0;
    stattok(&r->end);
}

// The if and in, read once the columns are variables: from the tokenizer after the column list,
// with the in range free to reach past the observations fetched so far.
int parse_ifin(const odbcloaddf& r, cmdline* line) {
    tokguard saved;
    resettok(&r.end);
    keep n(nobs, maxobs);
    return parse({.vable = ABLE_NOTALLOWED, .oable = OABLE_PASTEND, .ifable = ABLE_OPTIONAL, .opable = ABLE_OPTIONAL, .uable = ABLE_NOTALLOWED}, line);
}

}  // namespace

// odbc load [column list] [if] [in], table(name) | exec(statement), dsn(name) [options]
int odbc_load(odbchandlesdf* h) {
    // The data in memory come back when a Break stops the fetch of the rows.
    breakcopy before((nvar || nobs) && clearasked());
    optionallyclear();
    if (nobs > 0 || nvar > 0) return error(RC_NOTEMPTY);
    odbcloaddf r;
    getextvarlist(&r);
    cmdline line;
    if (int rc = parse({.vable = ABLE_NOTALLOWED, .oable = OABLE_PASTEND, .ifable = IFABLE_UNCOMPILED, .opable = ABLE_OPTIONAL, .uable = ABLE_NOTALLOWED}, &line)) return rc;
    r.ifin = line.ifgiven || line.inrange;
    const bool clear = findopt("clear", 5, 0) != 0, replace = findopt("replace", 7, 0) != 0;
    if (!clear && !replace && updata) return error(RC_DATALOST);
    char table[130];
    findargn("table", 1, table, 129, 1);
    std::vector<char> exec(67784);
    findargn("exec", 1, exec.data(), static_cast<int>(exec.size()), 1);
    if (table[0] && exec[0]) {
        say(3, "table() and exec() are mutually exclusive\n");
        return RC_SYNTAX;
    }
    if (!table[0] && !exec[0]) {
        say(3, "table() or exec() is required\n");
        return RC_SYNTAX;
    }
    if (!get_dsnopt() && copt.dsn.empty()) {
        say(3, "dsn() required\n");
        return RC_SYNTAX;
    }
    r.lowercase = findopt("lowercase", 3, 0) != 0;
    r.noquote = findopt("noquote", 3, 0) != 0;
    r.sqlshow = findopt("sqlshow", 3, 0) != 0;
    r.allstring = findopt("allstring", 6, 0) != 0;
    r.datestring = findopt("datestring", 7, 0) != 0;
    if (int rc = get_connectopt(&copt)) return rc;
    if (int rc = chkopt()) return rc;
    const std::string sql = table[0] ? "SELECT * FROM " + sql_name(table, !r.noquote, r.noquote) : std::string(exec.data());
    return before.ended(odbc_loadquery(h, sql, r, parse_ifin));
}

}  // namespace dorir
