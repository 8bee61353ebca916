// odbc insert and odbc update: observations of the dataset written into a table of a data
// source, one row per observation, after optionally creating or emptying the table (insert), or
// rows of a table changed from observations matched on one key variable (update). Each statement
// is prepared once with a parameter for every value, and the values of each observation are
// bound to it: a value never becomes SQL text, and a double key matches exactly. A table name or
// an as() name that is not a plain SQL name is quoted. Under sqlshow every statement is shown
// with its values written in, as a reader would type it.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/base/textout.h"
#include "engine/data/dataset.h"
#include "engine/data/vartype.h"
#include "engine/files/odbc/odbc.h"
#include "commands/files/odbc/odbcsub.h"
#include "engine/output/spout.h"
#include "engine/parse/options.h"
#include "engine/parse/parse.h"
#include "engine/parse/tokenizer.h"

namespace dorir {

namespace {

void say(int level, const std::string& text) {
    keep lev(c_outlev, static_cast<u8>(level));
    spout21(text.c_str());
}

// The options the statement builders read.
struct sqlstmtoptdf {
    bool quoted = false;            // numbers of INSERT shown and sent as text
    bool sqlshow = false;           // each statement is shown
    std::vector<std::string> as;    // the words of as() (insert)
};

// One bound parameter: the buffers the driver reads at each execution.
struct paramdf {
    int var = 0;              // the variable
    SQLLEN ind = 0;           // length, SQL_NTS or SQL_NULL_DATA
    SQLINTEGER ivalue = 0;    // integer value
    double dvalue = 0;        // double value
    std::vector<char> text;   // string value (or a number as text under quoted)
    bool astext = false;      // bound as SQL_C_CHAR
};

std::string charliteral(const char* s) {
    std::string out = "'";
    for (const char* p = s; *p; p++) {
        out.push_back(*p);
        if (*p == '\'') out.push_back('\'');
    }
    return out + "'";
}

// The string value of variable v in observation j.
std::string strvalue(int v, int j) {
    const int t = typlist[v - 1];
    return std::string(dtaptr(v, j), strnlen(dtaptr(v, j), static_cast<size_t>(t)));
}

bool isint(int t) { return t == ST_BYTE || t == ST_INT || t == ST_LONG; }

// The value of variable v in observation j as shown in a statement: a character literal, NULL,
// an integer, or a number with 20 decimals ("%20.20f"), or with six ("%f") when six is set
// (quoted in single quotes under quote).
std::string shownvalue(int v, int j, bool six, bool quote) {
    const int t = typlist[v - 1];
    if (is_strtype(t)) return charliteral(strvalue(v, j).c_str());
    const double x = dorir_data(v, j);
    if (ismissing(x)) return "NULL";
    char b[400];
    if (isint(t))
        std::snprintf(b, sizeof b, "%li", static_cast<long>(x));
    else if (six)
        std::snprintf(b, sizeof b, "%f", x);
    else
        std::snprintf(b, sizeof b, "%20.20f", x);
    return quote ? "'" + std::string(b) + "'" : std::string(b);
}

// Makes the parameter of variable v (as text under astext) and binds it as parameter number k.
SQLRETURN bindparam(odbchandlesdf* h, paramdf* p, int v, SQLUSMALLINT k, bool astext) {
    const int t = typlist[v - 1];
    p->var = v;
    p->astext = astext || is_strtype(t);
    if (p->astext) {
        p->text.assign(is_strtype(t) ? static_cast<size_t>(t) + 1 : 64, 0);
        return odbcfns.SQLBindParameter(h->stmt, k, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR,
                                        p->text.size() - 1, 0, p->text.data(), static_cast<SQLLEN>(p->text.size()), &p->ind);
    }
    if (isint(t))
        return odbcfns.SQLBindParameter(h->stmt, k, SQL_PARAM_INPUT, SQL_C_LONG, SQL_INTEGER, 10, 0, &p->ivalue, 0, &p->ind);
    return odbcfns.SQLBindParameter(h->stmt, k, SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_DOUBLE, 15, 0, &p->dvalue, 0, &p->ind);
}

// Puts the value of observation j into the parameter.
void setparam(paramdf* p, int j) {
    const int v = p->var, t = typlist[v - 1];
    if (is_strtype(t)) {
        const std::string s = strvalue(v, j);
        std::memcpy(p->text.data(), s.c_str(), s.size() + 1);
        p->ind = static_cast<SQLLEN>(s.size());
        return;
    }
    const double x = dorir_data(v, j);
    if (ismissing(x)) {
        p->ind = SQL_NULL_DATA;
        return;
    }
    if (p->astext) {
        std::snprintf(p->text.data(), p->text.size(), isint(t) ? "%.0f" : "%.17g", x);
        p->ind = SQL_NTS;
    } else if (isint(t)) {
        p->ivalue = static_cast<SQLINTEGER>(x);
        p->ind = 0;
    } else {
        p->dvalue = x;
        p->ind = 0;
    }
}

// Reports a failed statement; 682.
int stmtfail(odbchandlesdf* h, SQLRETURN r) {
    keep lev(c_outlev, u8{LEV_ERROR});
    get_driver_errmsg(SQL_HANDLE_STMT, h->stmt, r);
    ODBC_Errors(h);
    return RC_ODBCCONNECT;
}

// Runs an SQL text (CREATE TABLE, DELETE FROM); SQL_NO_DATA is accepted. 0 or 682.
int rundirect(odbchandlesdf* h, const std::string& sql) {
    std::vector<SQLCHAR> text(sql.begin(), sql.end());
    text.push_back(0);
    odbcfns.SQLCloseCursor(h->stmt);
    sqlerr = odbcfns.SQLExecDirect(h->stmt, text.data(), SQL_NTS);
    if (sqlok(sqlerr) || sqlerr == SQL_NO_DATA) return 0;
    return stmtfail(h, sqlerr);
}

SQLRETURN prepare(odbchandlesdf* h, const std::string& sql) {
    std::vector<SQLCHAR> text(sql.begin(), sql.end());
    text.push_back(0);
    return sqlerr = odbcfns.SQLPrepare(h->stmt, text.data(), SQL_NTS);
}

// The listed variables.
std::vector<int> listed(const cmdline& line) {
    std::vector<int> v;
    for (int i = 0; i < line.nvars; i++)
        if (line.var(i) > 0) v.push_back(line.var(i));
    return v;
}

// Parses the variable list, if and in (in cut at the last observation) and the options.
int parsewrite(cmdline* line) {
    if (int rc = parse({.vable = ABLE_OPTIONAL, .oable = OABLE_PASTEND, .ifable = ABLE_OPTIONAL, .opable = ABLE_OPTIONAL, .uable = ABLE_NOTALLOWED}, line)) return rc;
    if (line->last > nobs) line->last = nobs;
    return 0;
}

// Reads table() and dsn(); false after the message when either is missing.
bool tableanddsn(std::string* table) {
    char b[130];
    findargn("table", 1, b, 129, 1);
    *table = b;
    const bool dsn = get_dsnopt();
    if (table->empty() || !dsn) {
        say(3, "Both a table and dsn are required.\n");
        return false;
    }
    return true;
}

}  // namespace

// odbc insert [varlist] [if] [in], table(name) dsn(name) [create|overwrite|insert quoted sqlshow as()]
int odbc_insert(odbchandlesdf* h) {
    if (nobs == 0) return error(RC_NOOBS_NOTE);
    if (nvar == 0) return error(RC_NOTFOUND);
    cmdline line;
    if (int rc = parsewrite(&line)) return rc;
    const int create = findopt("create", 2, 0), overwrite = findopt("overwrite", 4, 0), insert = findopt("insert", 3, 0);
    sqlstmtoptdf o;
    o.quoted = findopt("quoted", 1, 0) != 0;
    o.sqlshow = findopt("sqlshow", 3, 0) != 0;
    std::vector<char> asbuf(67783);
    findargn("as", 2, asbuf.data(), static_cast<int>(asbuf.size()), 500);
    {
        tokguard saved;
        settok(asbuf.data());
        for (const char* w = gettok(prsestd); *w; w = gettok(prsestd)) o.as.emplace_back(w);
    }
    if (create + overwrite + insert > 1) {
        say(3, "create, overwrite, and insert are mutually exclusive options\n");
        return RC_SYNTAX;
    }
    std::string table;
    if (!tableanddsn(&table)) return RC_SYNTAX;
    if (int rc = get_connectopt(&copt)) return rc;
    if (int rc = chkopt()) return rc;
    const std::vector<int> vars = listed(line);
    odbcconndf conn(h);
    if (int rc = odbc_connect_stmt(h, &conn)) return rc;
    const std::string dbl = useReal(h) ? " REAL" : useDouble(h) ? " DOUBLE" : " FLOAT(53)";
    const std::string tname = sql_name(table, false, true);
    auto colname = [&](size_t i) {
        return i < o.as.size() ? sql_name(o.as[i], false, false) : std::string(var_name(vars[i]));
    };
    if (create) {
        say(1, "\n");
        std::string sql = "CREATE TABLE " + tname + " (";
        for (size_t i = 0; i < vars.size(); i++) {
            const int t = typlist[vars[i] - 1];
            if (i) sql += ", ";
            sql += colname(i);
            if (is_strtype(t))
                sql += " CHAR(" + std::to_string(t) + ")";
            else if (t == ST_BYTE)
                sql += " SMALLINT";
            else if (t == ST_INT || t == ST_LONG)
                sql += " INTEGER";
            else if (t == ST_FLOAT)
                sql += " FLOAT";
            else
                sql += dbl;
        }
        sql += ")";
        if (o.sqlshow) say(1, sql + "\n");
        if (int rc = rundirect(h, sql)) return rc;
    } else if (overwrite) {
        say(1, "\n");
        const std::string sql = "DELETE FROM " + tname;
        if (o.sqlshow) say(1, sql + "\n");
        if (int rc = rundirect(h, sql)) return rc;
    }
    // Column names: every word of as() when given, else the variables' names.
    std::string cols, marks;
    const size_t ncols = o.as.empty() ? vars.size() : o.as.size();
    for (size_t i = 0; i < ncols; i++) {
        if (i) cols += ", ";
        cols += o.as.empty() ? std::string(var_name(vars[i])) : sql_name(o.as[i], false, false);
    }
    for (size_t i = 0; i < vars.size(); i++) marks += i ? ", ?" : "?";
    const std::string head = "INSERT INTO " + tname + " (" + cols + ") VALUES (";
    odbcfns.SQLCloseCursor(h->stmt);
    if (!sqlok(prepare(h, head + marks + ")"))) return stmtfail(h, sqlerr);
    std::vector<paramdf> params(vars.size());
    for (size_t i = 0; i < vars.size(); i++)
        if (!sqlok(sqlerr = bindparam(h, &params[i], vars[i], static_cast<SQLUSMALLINT>(i + 1), o.quoted))) return stmtfail(h, sqlerr);
    for (int j = line.first; j <= line.last; j++) {
        if (!selobs(j)) continue;
        if (pollbreak()) return stopflag;
        if (o.sqlshow) {
            std::string shown = head;
            for (size_t i = 0; i < vars.size(); i++) shown += (i ? ", " : "") + shownvalue(vars[i], j, false, o.quoted);
            say(1, shown + ")\n");
        }
        for (paramdf& p : params) setparam(&p, j);
        sqlerr = odbcfns.SQLExecute(h->stmt);
        if (!sqlok(sqlerr) && sqlerr != SQL_NO_DATA) return stmtfail(h, sqlerr);
    }
    return 0;
}

// odbc update [varlist] [if] [in], table(name) dsn(name) where(varname) [quoted sqlshow]
int odbc_update(odbchandlesdf* h) {
    if (nobs == 0) return error(RC_NOOBS_NOTE);
    if (nvar == 0) return error(RC_NOTFOUND);
    cmdline line;
    if (int rc = parsewrite(&line)) return rc;
    sqlstmtoptdf o;
    findopt("quoted", 1, 0);
    o.sqlshow = findopt("sqlshow", 3, 0) != 0;
    std::string table;
    if (!tableanddsn(&table)) return RC_SYNTAX;
    int where[2];
    if (findvlist("where", 3, where, 2) != 1) {
        say(3, "where(varname) is required\n");
        return RC_SYNTAX;
    }
    if (int rc = get_connectopt(&copt)) return rc;
    if (int rc = chkopt()) return rc;
    const std::vector<int> vars = listed(line);
    odbcconndf conn(h);
    if (int rc = odbc_connect_stmt(h, &conn)) return rc;
    const std::string head = "UPDATE " + sql_name(table, false, true) + " SET ";
    std::string sets;
    for (size_t i = 0; i < vars.size(); i++) sets += std::string(i ? ", " : "") + var_name(vars[i]) + " = ?";
    const std::string key = std::string(" WHERE ") + var_name(where[0]) + " = ";
    odbcfns.SQLCloseCursor(h->stmt);
    if (!sqlok(prepare(h, head + sets + key + "?"))) return stmtfail(h, sqlerr);
    std::vector<paramdf> params(vars.size() + 1);
    for (size_t i = 0; i <= vars.size(); i++) {
        const int v = i < vars.size() ? vars[i] : where[0];
        if (!sqlok(sqlerr = bindparam(h, &params[i], v, static_cast<SQLUSMALLINT>(i + 1), false))) return stmtfail(h, sqlerr);
    }
    for (int j = line.first; j <= line.last; j++) {
        if (!selobs(j)) continue;
        if (pollbreak()) return stopflag;
        if (o.sqlshow) {
            std::string shown = head;
            for (size_t i = 0; i < vars.size(); i++)
                shown += std::string(i ? ", " : "") + var_name(vars[i]) + " = " + shownvalue(vars[i], j, false, false);
            say(1, shown + key + shownvalue(where[0], j, true, false) + "\n");
        }
        for (paramdf& p : params) setparam(&p, j);
        sqlerr = odbcfns.SQLExecute(h->stmt);
        if (!sqlok(sqlerr)) return stmtfail(h, sqlerr);
    }
    return 0;
}

}  // namespace dorir
