// The column conversion, the row fetch and the cell stores of odbc load (odbcload.h).
#include "engine/files/odbc/odbcload.h"

#include <cstring>
#include <string>
#include <vector>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/base/strfns.h"
#include "engine/base/strutil.h"
#include "engine/base/textout.h"
#include "engine/base/version.h"
#include "engine/data/caldate.h"
#include "engine/data/checks.h"
#include "engine/data/clock.h"
#include "engine/data/dataset.h"
#include "engine/data/drop.h"
#include "engine/data/memory.h"
#include "engine/data/varchange.h"
#include "engine/data/vartype.h"
#include "engine/data/vlabel.h"
#include "engine/expr/genrep.h"
#include "engine/output/spout.h"
#include "engine/parse/tokenizer.h"

namespace dorir {

namespace {

// Runs a query and turns its result into the dataset in memory. odbc_loadquery connects, executes
// the SQL and calls sql_fetch, which first creates the variables through fetch_all or fetch_list.
// For each column convdata picks the types, and add_var binds a record's buffer and adds the
// variable. From then on every SQLFetch fills those buffers, and storecell copies record v into
// variable v. This works only while list slots and variable numbers agree, which compress_loadlist
// sees to.
void say(int level, const std::string& text) {
    keep lev(c_outlev, static_cast<u8>(level));
    spout21(text.c_str());
}


// The bound value type, the storage type (0 unsupported) and, for strings, the width of a
// column of SQL type type whose size is *width.
void convdata(SQLSMALLINT type, SQLSMALLINT* ctype, int* stype, SQLULEN* width, const odbcloaddf& r) {
    // Dates and times are listed under both their ODBC 2 and ODBC 3 type codes, since a driver may
    // report either.
    const bool datetype = type == SQL_DATE || type == SQL_TIME || type == SQL_TIMESTAMP || type == SQL_TYPE_DATE ||
                          type == SQL_TYPE_TIME || type == SQL_TYPE_TIMESTAMP;
    // allstring sends every column to the string branch at the end, including types that would
    // otherwise be unsupported.
    bool str = r.allstring || (r.datestring && datetype);
    if (!str) {
        switch (type) {
        case SQL_BIT:
        case SQL_TINYINT: *ctype = SQL_C_LONG; *stype = ST_BYTE; return;
        case SQL_SMALLINT: *ctype = SQL_C_LONG; *stype = ST_INT; return;
        case SQL_INTEGER: *ctype = SQL_C_LONG; *stype = ST_LONG; return;
        case SQL_NUMERIC:
        case SQL_DECIMAL:
        case SQL_FLOAT:
        case SQL_REAL:
        case SQL_DOUBLE: *ctype = SQL_C_DOUBLE; *stype = ST_DOUBLE; return;
        case SQL_DATE:
        case SQL_TYPE_DATE: *ctype = SQL_C_DATE; *stype = ST_DOUBLE; return;
        case SQL_TIME:
        case SQL_TYPE_TIME:
            // When vernum is below 1000 there is no time value to store, so the column is loaded
            // as text.
            if (vernum >= 1000) {
                *ctype = SQL_C_TIME;
                *stype = ST_DOUBLE;
                return;
            }
            str = true;
            break;
        case SQL_TIMESTAMP:
        case SQL_TYPE_TIMESTAMP: *ctype = SQL_C_TIMESTAMP; *stype = ST_DOUBLE; return;
        case SQL_CHAR:
        case SQL_VARCHAR:
        case SQL_LONGVARCHAR:
        // A 64-bit integer can have 19 digits, more than a double holds exactly, so it is loaded
        // as text to keep all of them.
        case SQL_BIGINT: str = true; break;
        // Types not listed, such as binary or wide-character ones, get storage type 0, which
        // fetch_all skips and fetch_list loads as missing.
        default: *ctype = SQL_C_CHAR; *stype = 0; return;
        }
    }
    *ctype = SQL_C_CHAR;
    // For strings the storage type is the width itself: a VARCHAR of size 20 gives 20, and a size
    // above ST_STRMAX is cut to it. A reported size of 0 gives 0, the mark for unsupported.
    if (*width > ST_STRMAX) *width = ST_STRMAX;
    *stype = static_cast<int>(*width);
}

// Makes the bind record of column col at list index index, binds it and adds its variable.
int add_var(odbchandlesdf* h, loadlistdf* list, SQLUSMALLINT col, int index, int stype, SQLSMALLINT ctype,
            const std::string& name, SQLULEN width) {
    // The record lives on the heap because the driver keeps the addresses of its fields until the
    // fetch; moving the pointer within the list does not change them. On an error return the
    // record is freed while the column may still be bound, so no fetch may follow.
    auto rec = std::make_unique<loadinfodf>();
    SQLRETURN r = SQL_SUCCESS;
    if (stype == 0) {
        rec->kind = LK_UNSUPPORTED;
        // The column is not bound, so nothing changes this indicator and the variable is missing
        // in each row.
        rec->indicator = SQL_NULL_DATA;
        say(1, "note: " + name + " is of a type not supported in Dorir; stored as missing\n");
        stype = ST_BYTE;
    } else if (stype == ST_BYTE || stype == ST_INT || stype == ST_LONG) {
        // Fetched as 64-bit integers whatever the column's declared width (a database may hold
        // wider values than it declares): what does not fit the variable's type promotes it.
        rec->kind = LK_INT;
        r = odbcfns.SQLBindCol(h->stmt, col, SQL_C_SBIGINT, &rec->lvalue, sizeof rec->lvalue, &rec->indicator);
    } else if (stype == ST_DOUBLE && ctype == SQL_C_TIME) {
        rec->kind = LK_TIME;
        r = odbcfns.SQLBindCol(h->stmt, col, SQL_C_TIME, &rec->time, sizeof rec->time, &rec->indicator);
    } else if (stype == ST_DOUBLE && ctype == SQL_C_DATE) {
        rec->kind = LK_DATE;
        r = odbcfns.SQLBindCol(h->stmt, col, SQL_C_DATE, &rec->date, sizeof rec->date, &rec->indicator);
    } else if (stype == ST_DOUBLE && ctype == SQL_C_TIMESTAMP) {
        rec->kind = LK_TIMESTAMP;
        r = odbcfns.SQLBindCol(h->stmt, col, SQL_C_TIMESTAMP, &rec->stamp, sizeof rec->stamp, &rec->indicator);
    } else if (stype == ST_DOUBLE) {
        rec->kind = LK_DOUBLE;
        r = odbcfns.SQLBindCol(h->stmt, col, SQL_C_DOUBLE, &rec->dvalue, 8, &rec->indicator);
    } else {
        rec->kind = LK_STRING;
        // The extra byte is for the terminating zero that the driver writes; longer values are cut
        // to width characters.
        r = odbcfns.SQLBindCol(h->stmt, col, SQL_C_CHAR, rec->svalue, static_cast<SQLLEN>(width) + 1, &rec->indicator);
    }
    if (!sqlok(r)) {
        get_driver_errmsg(SQL_HANDLE_STMT, h->stmt, r);
        return RC_ODBCFETCH;
    }
    if (int rc = addvar(name.c_str(), stype)) return rc;
    const int kind = rec->kind;
    // addvar has just appended the variable, so it is number nvar and its format sits at index
    // nvar - 1. Setting a format before addvar would change the previous variable.
    if (kind == LK_DATE) copyz(fmtlist[nvar - 1], "%td");
    if (kind == LK_TIME) copyz(fmtlist[nvar - 1], "%tcHH:MM:SS");
    // The format has to agree with storecell, which keeps the time of day only from 1000 on and
    // stores a bare date below that.
    if (kind == LK_TIMESTAMP) copyz(fmtlist[nvar - 1], vernum >= 1000 ? "%tc" : "%td");
    char label[246] = {};
    SQLSMALLINT len = 0;
    r = odbcfns.SQLColAttribute(h->stmt, col, SQL_DESC_LABEL, label, sizeof label, &len, nullptr);
    if (r != SQL_SUCCESS) {
        get_driver_errmsg(SQL_HANDLE_STMT, h->stmt, r);
        return RC_ODBCFETCH;
    }
    // A label is added only where it says more than the name: a column Unit Price becomes variable
    // Unit_Price with the label "Unit Price".
    if (name != label)
        if (int rc = putvarlab(name.c_str(), label)) return rc;
    if (index >= static_cast<int>(list->size())) return RC_ODBCFETCH;
    (*list)[static_cast<size_t>(index)] = std::move(rec);
    return 0;
}

// Lower-cases (under lowercase) and turns blanks into underscores.
std::string varnameof(const char* column, const odbcloaddf& r) {
    std::string n = column;
    if (r.lowercase) stlower(n.data());
    // Only blanks are replaced. Other characters that are not allowed in a name are left for the
    // caller's chkname test.
    for (char& c : n)
        if (c == ' ') c = '_';
    return n;
}

// Describes column i; false after the report (683).
bool describe(odbchandlesdf* h, SQLUSMALLINT i, SQLCHAR* name, SQLSMALLINT size, SQLSMALLINT* type, SQLULEN* width) {
    SQLSMALLINT namelen = 0, dec = 0, nullable = 0;
    sqlerr = odbcfns.SQLDescribeCol(h->stmt, i, name, size, &namelen, type, width, &dec, &nullable);
    if (!sqlok(sqlerr)) {
        keep lev(c_outlev, u8{LEV_ERROR});
        get_driver_errmsg(SQL_HANDLE_STMT, h->stmt, sqlerr);
        return false;
    }
    // Some drivers leave the type open here, so the column attribute is asked for it before
    // convdata has to choose.
    if (*type == SQL_UNKNOWN_TYPE) {
        SQLLEN t = 0;
        sqlerr = odbcfns.SQLColAttribute(h->stmt, i, SQL_DESC_CONCISE_TYPE, nullptr, 0, nullptr, &t);
        if (!sqlok(sqlerr)) {
            keep lev(c_outlev, u8{LEV_ERROR});
            get_driver_errmsg(SQL_HANDLE_STMT, h->stmt, sqlerr);
            return false;
        }
        *type = static_cast<SQLSMALLINT>(t);
    }
    return true;
}

int columns(odbchandlesdf* h, SQLSMALLINT* n) {
    sqlerr = odbcfns.SQLNumResultCols(h->stmt, n);
    if (!sqlok(sqlerr)) {
        keep lev(c_outlev, u8{LEV_ERROR});
        get_driver_errmsg(SQL_HANDLE_STMT, h->stmt, sqlerr);
        return RC_ODBCFETCH;
    }
    // Checked before any column is described or bound, so a result that is too wide adds no
    // variables.
    if (*n > ODBC_MAXCOLS) {
        say(3, "the result has " + std::to_string(*n) + " columns; at most " + std::to_string(ODBC_MAXCOLS) +
                   " can be loaded\n");
        return RC_ODBCFETCH;
    }
    return 0;
}

// Loads every supported column in result order. The list index is the column number, so a skipped
// column leaves an empty slot: with column 2 unsupported, slots 1 and 3 are filled and
// compress_loadlist later moves 3 to 2.
int fetch_all(odbchandlesdf* h, loadlistdf* list, const odbcloaddf& r) {
    SQLSMALLINT n = 0;
    if (int rc = columns(h, &n)) return rc;
    for (SQLUSMALLINT i = 1; i <= static_cast<SQLUSMALLINT>(n); i++) {
        SQLCHAR name[116] = {};
        SQLSMALLINT type = 0;
        SQLULEN width = 0;
        if (!describe(h, i, name, sizeof name, &type, &width)) return RC_ODBCFETCH;
        const char* column = reinterpret_cast<const char*>(name);
        std::string v = varnameof(column, r);
        // A column name that cannot be a variable name is replaced by its position, so an unusable
        // name in column 3 becomes var3.
        if (chkname(v.c_str(), 1)) {
            const std::string fresh = "var" + std::to_string(i);
            say(3, " - converted " + v + " to " + fresh + "\n");
            v = fresh;
        }
        SQLSMALLINT ctype;
        int stype;
        convdata(type, &ctype, &stype, &width, r);
        if (stype == 0) {
            say(1, "note: " + std::string(column) + " is of a type not supported in Dorir; skipped\n");
            continue;
        }
        if (int rc = add_var(h, list, i, i, stype, ctype, v, width)) return rc;
    }
    return 0;
}

// Loads the columns the user listed, in the order of the list, each written as a name or as name =
// column. Slots are numbered by position and have no gaps, since an unsupported column still gets
// a variable of missing values.
int fetch_list(odbchandlesdf* h, loadlistdf* list, const odbcloaddf& r) {
    // The tokenizer is pointed at this copy, which is declared before the guard and therefore
    // still exists when the guard is destroyed.
    const std::string text(r.start.c_ptr, r.end.c_ptr);
    tokguard saved;
    settok(text.c_str());
    SQLSMALLINT n = 0;
    if (int rc = columns(h, &n)) return rc;
    int position = 0;
    for (;;) {
        std::string var = gettok(prsestd);
        if (var.empty()) break;
        std::string column = var;
        tokposdf pos;
        // Whether an equals sign follows is known only after reading the next token, so the
        // position is saved and restored if it was something else. For example, p = "Unit Price"
        // loads column Unit Price as p, while p alone loads column p.
        stattok(&pos);
        if (std::strcmp(gettok(prsestd), "=") == 0) {
            column = gettok(prsestd);
            if (!column.empty() && column[0] == '"') column.erase(0, 1);
        } else {
            resettok(&pos);
        }
        if (var.size() > 127 || column.size() > 127) {
            say(3, "column name too long\n");
            return RC_SYNTAX;
        }
        SQLUSMALLINT found = 0;
        SQLSMALLINT type = 0;
        SQLULEN width = 0;
        // The column name must match exactly, including case. The loop ends at the match, so type
        // and width still describe that column when convdata uses them.
        for (SQLUSMALLINT i = 1; i <= static_cast<SQLUSMALLINT>(n) && !found; i++) {
            SQLCHAR name[128] = {};
            if (!describe(h, i, name, sizeof name, &type, &width)) return RC_ODBCFETCH;
            if (column == reinterpret_cast<const char*>(name)) found = i;
        }
        if (!found) {
            say(3, "variable " + column + " not found\n");
            return RC_ODBCFETCH;
        }
        const std::string v = varnameof(var.c_str(), r);
        // A bad name is an error here, unlike in fetch_all, because the user typed it.
        if (int rc = chkname(v.c_str(), 1)) return rc;
        SQLSMALLINT ctype;
        int stype;
        convdata(type, &ctype, &stype, &width, r);
        if (int rc = add_var(h, list, found, ++position, stype, ctype, v, width)) return rc;
    }
    return 0;
}

int memhint(int rc) {
    say(3, "As a possible solution, try increasing memory using -set memory-\n");
    return rc;
}

// Stores record rec into variable v of observation j.
int storecell(int v, int j, loadinfodf& rec) {
    const int t = typlist[v - 1];
    // A null becomes an empty string in a string variable and misval in a numeric one.
    const bool null = rec.indicator == SQL_NULL_DATA || rec.kind == LK_UNSUPPORTED;
    if (is_strtype(t)) {
        safe_sstore(v, j, null ? "" : std::string(rec.svalue, strnlen(rec.svalue, ST_STRMAX)).c_str());
        return 0;
    }
    double x = misval;
    if (!null) {
        switch (rec.kind) {
        case LK_TIMESTAMP: {
            // The date becomes a day number, which is combined with the time of day only from 1000
            // on. The fraction of a second is not carried over.
            const double d = stedate(rec.stamp.month, rec.stamp.day, rec.stamp.year);
            x = vernum >= 1000 ? stclock_dhms(d, rec.stamp.hour, rec.stamp.minute, rec.stamp.second) : d;
            break;
        }
        case LK_DATE: x = stedate(rec.date.month, rec.date.day, rec.date.year); break;
        // A time alone is stored as that time on day 0, which the %tcHH:MM:SS format shows without
        // a date.
        case LK_TIME: x = stclock_dhms(0, rec.time.hour, rec.time.minute, rec.time.second); break;
        case LK_INT:
            x = static_cast<double>(rec.lvalue);
            // Beyond 2^53 not every integer has its own double: 9007199254740993 becomes
            // 9007199254740992. roundnoted limits the note to one per column.
            if ((rec.lvalue > (1LL << 53) || rec.lvalue < -(1LL << 53)) && !rec.roundnoted) {
                rec.roundnoted = true;
                say(1, "note: " + std::string(var_name(v)) + " has values beyond 2^53 that are stored rounded to the nearest double\n");
            }
            break;
        case LK_DOUBLE: x = rec.dvalue; break;
        case LK_STRING: x = misval; break;
        default: break;
        }
    }
    if (t == ST_BYTE || t == ST_INT || t == ST_LONG) {
        int nt;
        // Observation j is not counted in nobs yet, so nobs is set to j while doupnum works on the
        // variable.
        keep n(nobs, j);
        // The variable is widened before the store, so that x fits. A value of 300 arriving for an
        // ST_BYTE variable gives a wider type in nt, and the change is reported.
        if (int rc = doupnum(v, &nt, x)) return rc;
        if (nt != t) {
            keep lev(c_outlev);
            tmsg(var_name(v), t, nt);
        }
    }
    store(v, j, x);
    return 0;
}

int sql_fetch(odbchandlesdf* h, const odbcloaddf& r, odbcifindf ifin) {
    loadlistdf list(LOADLIST_SLOTS);
    if (int rc = r.collist ? fetch_list(h, &list, r) : fetch_all(h, &list, r)) return rc;
    // Must come before the row loop, which takes the record of variable v from slot v. That
    // numbering starts at 1, so the dataset must have no variables when the load begins.
    compress_loadlist(&list);
    i_nvar = nvar;
    int first = 1, last = 2147483647;
    cmdline line;  // the if and in, parsed once the columns are variables
    if (r.ifin) {
        // The condition can name the loaded columns, so it is parsed only now that they exist. If
        // it does not parse, the new variables are dropped again.
        if (int rc = ifin(r, &line)) {
            drop_all(1);
            return rc;
        }
        first = line.first;
        last = line.last;
    }
    nobs = 0;
    // row counts rows of the result and nobs counts the observations kept; the two drift apart
    // once a row is left out.
    long row = 0;
    while (sqlok(sqlerr = odbcfns.SQLFetch(h->stmt))) {
        if (pollbreak()) return stopflag;
        row++;
        const int next = nobs + 1;
        if (int rc = chkrange("obs", next, nobs, reparmaxobs() - 1)) {
            memhint(rc);
            nobs = 0;
            return rc;
        }
        // Grows the dataset so that one slot beyond next remains: with maxobs 100 and next 100 it
        // asks for 1 more.
        if (next >= maxobs)
            if (int rc = repartobs(next - maxobs + 1)) return error(rc);
        // The in range refers to rows of the result before the if is applied. Rows after last are
        // still fetched, but not stored.
        if (row < first || row > last) continue;
        for (int v = 1; v <= nvar; v++)
            if (int rc = storecell(v, next, *list[static_cast<size_t>(v)])) return rc;
        // The row is stored first, because the condition reads it from the dataset, and counts
        // only when it passes. If row 2 of 3 fails, nobs stays 1 and row 3 overwrites observation
        // 2.
        if (!line.ifgiven || selobs(next)) nobs = next;
    }
    bumpupdata();
    i_nvar = nvar;
    return 0;
}

}  // namespace

// h must already have its environment and connection handles from sql_init. Returns 0 or the code
// of the step that failed, after its message.
int odbc_loadquery(odbchandlesdf* h, const std::string& sql, const odbcloaddf& r, odbcifindf ifin) {
    odbcconndf conn(h);
    SQLRETURN cr = conn.connect(true);
    if (!sqlok(cr)) {
        keep lev(c_outlev, u8{LEV_ERROR});
        // Reads the first diagnostic before ODBC_Errors removes the records from the queue.
        get_driver_errmsg(SQL_HANDLE_DBC, h->dbc, cr);
        ODBC_Errors(h);
        return RC_ODBCCONNECT;
    }
    if (!sqlok(conn.allocstmt())) {
        keep lev(c_outlev, u8{LEV_ERROR});
        get_driver_errmsg(SQL_HANDLE_DBC, h->dbc, sqlerr);
        return RC_ODBCCONNECT;
    }
    if (r.sqlshow) say(1, sql + "\n");
    // SQLExecDirect takes non-const characters ended by a zero, so the query is copied to a buffer
    // of its own.
    std::vector<SQLCHAR> text(sql.begin(), sql.end());
    text.push_back(0);
    sqlerr = odbcfns.SQLExecDirect(h->stmt, text.data(), SQL_NTS);
    if (!sqlok(sqlerr)) {
        keep lev(c_outlev, u8{LEV_ERROR});
        get_driver_errmsg(SQL_HANDLE_STMT, h->stmt, sqlerr);
        ODBC_Errors(h);
        return RC_ODBCCONNECT;
    }
    // The columns are bound after the query has run, because their number and types are read from
    // its result.
    return sql_fetch(h, r, ifin);
}

}  // namespace dorir
