// odbc list, query and describe: the data sources the driver manager knows, the tables of one
// data source and the columns of one table, each name printed as a link that runs the next
// browsing or loading command for it, and the arrays of the dialog's object refilled.
#include <cstring>
#include <string>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/base/textout.h"
#include "engine/classes/clsapi.h"
#include "engine/classes/clsarray.h"
#include "engine/data/checks.h"
#include "engine/files/odbc/odbc.h"
#include "commands/files/odbc/odbcsub.h"
#include "engine/output/spout.h"
#include "engine/parse/options.h"
#include "engine/parse/tokenizer.h"
#include "engine/output/textwidth.h"

namespace dorir {

// ---- the dialog's object ----------------------------------------------------------------------

namespace {

// Runs three lookups that lead into one another: listing the data sources links to query, query
// links to describe, and describe links back to query or on to load. Each fills arrays of one
// class object beside the printed table, finding the array by name at every access, so no key is
// held between calls. An array must be emptied through odbcinfo_prepare before the pushes of a new
// run. The connection settings sit in the shared copt, which lets a data source named in one
// command serve the next.
const char ODBCINFO[] = "__ODBC_INFO";

// The array member of the object (references followed), or nullkey.
clskey infoarray(const char* array) {
    // A missing object gives nullkey just as a missing member does, so callers that must tell the
    // two apart look the object up again.
    const clskey obj = cls_keyofnm(ODBCINFO);
    clskey a = obj ? cls_keyofnm_inclass(obj, array) : nullkey;
    cls_ptr_drill(&a, nullptr, nullptr, nullptr);
    return a;
}

}  // namespace

// odbc_cmd calls this ahead of every subcommand and gets no result back. If the object is still
// missing later, odbcinfo_prepare reports it with 4010.
void odbcinfo_ensure() { cls_get_instance(nullptr, ODBCINFO, "odbc__info", 1); }

// Leaves the array existing and empty: a missing member is declared, an existing one is popped
// down to nothing. Only a missing object or a failed declaration gives a nonzero code.
int odbcinfo_prepare(const char* array) {
    clskey a = infoarray(array);
    if (!a) {
        const clskey obj = cls_keyofnm(ODBCINFO);
        return obj ? cls_declare_array(obj, array) : 4010;
    }
    // cls_arr_nels is the highest position in use, -1 once the array is empty.
    while (cls_arr_nels(a) >= 0) cls_array_pop(a);
    return 0;
}

int odbcinfo_push(const char* array, const std::string& text) {
    const clskey a = infoarray(array);
    return a ? cls_arr_push_str(a, text.c_str()) : 4010;
}

// Positions are counted from 1 here and from 0 in the class call, so index 1 writes position 0. It
// overwrites an element that was pushed before.
int odbcinfo_setstr(const char* array, int index, const std::string& text) {
    const clskey a = infoarray(array);
    return a ? cls_arr_setstr(a, index - 1, text.c_str()) : 4010;
}

namespace {

// One line of the list table: the name (a link unless header), blanks to column 35, the
// description cut to 43 characters.
void listout(const std::string& name, const std::string& desc, bool header) {
    if (header)
        spout21(name.c_str());
    else
        spoutkdm(("{dorir odbc query \"" + name + "\":" + name + "}").c_str());
    // The 16-column heading "Data Source Name" gets 19 blanks. A name of 35 columns or more gets
    // none, and the description follows it directly.
    if (tw_width(name) < 35) dupblnk(35 - tw_width(name));
    spout21(desc.substr(0, tw_cut(desc, 43)).c_str());
    newline();
}

// One line of the describe table without its end: the name (cut to 32 characters and ".."),
// blanks to column 44, the type.
void descout(const std::string& name, const std::string& type, bool header) {
    // A cut name is at most 34 columns wide with its "..", so at least 10 blanks always stand
    // before the type. The cut affects only the screen; odbc_describe pushes the full name.
    const std::string shown = tw_width(name) > 32 ? name.substr(0, tw_cut(name, 32)) + ".." : name;
    if (header)
        spout21(shown.c_str());
    else
        spoutkdm(("{result:" + shown + "}").c_str());
    if (tw_width(shown) < 44) dupblnk(44 - tw_width(shown));
    spout21(type.c_str());
}

// The indicator has to be tested first, because on a NULL the buffer may still hold the text of an
// earlier row.
std::string text(const SQLCHAR* s, SQLLEN ind) { return ind == SQL_NULL_DATA ? std::string() : reinterpret_cast<const char*>(s); }

}  // namespace

// odbc list
int odbc_list(odbchandlesdf* h) {
    if (gettok(prsestd)[0]) {
        odbc_say(3, "invalid syntax\n");
        return RC_SYNTAX;
    }
    keep lev(c_outlev, u8{LEV_TEXT});
    newline();
    listout("Data Source Name", "Driver", true);
    spoutkdm("{hline 79}\n");
    for (const char* a : {"DS", "DSDESC", "DSLABEL"})
        if (int rc = odbcinfo_prepare(a)) return rc;
    // Position 1 of the three arrays is a placeholder, which keeps them parallel: the first data
    // source is at position 2 in each. The label pushed here stays only if the loop below finds
    // nothing.
    odbcinfo_push("DS", "");
    odbcinfo_push("DSDESC", "");
    odbcinfo_push("DSLABEL", "<ODBC data sources have not been configured>");
    bool first = true;
    for (;;) {
        SQLCHAR name[33] = {}, desc[256] = {};
        SQLSMALLINT nl = 0, dl = 0;
        sqlerr = odbcfns.SQLDataSources(h->env, SQL_FETCH_NEXT, name, sizeof name, &nl, desc, sizeof desc, &dl);
        if (!sqlok(sqlerr)) break;
        // The first source found turns the placeholder's label into a prompt; its DS and DSDESC
        // entries stay empty.
        if (first) odbcinfo_setstr("DSLABEL", 1, "<Select one>");
        first = false;
        const std::string n = reinterpret_cast<const char*>(name), d = reinterpret_cast<const char*>(desc);
        listout(n, d, false);
        odbcinfo_push("DS", n);
        odbcinfo_push("DSDESC", d);
        odbcinfo_push("DSLABEL", n + " -- " + d);
    }
    spoutkdm("{hline 79}\n");
    return 0;
}

// odbc query [data-source name] [, verbose schema user() password() dialog()]
int odbc_query(odbchandlesdf* h) {
    std::string name = gettok(prsestd);
    if (name == ",") {
        // The comma goes back to the tokenizer because odbc_parseoptions needs it to find the
        // start of the options.
        ungettok();
        name.clear();
    }
    if (!name.empty()) {
        if (name[0] == '"') name.erase(0, 1);
        if (name.size() > 129) {
            odbc_say(3, "DataSourceName too long\n");
            return RC_SYNTAX;
        }
        // The name outlives the command, since odbc_cmd clears only the user and password. A later
        // query without a name falls through to it.
        copt.dsn = name;
    } else if (copt.dsn.empty()) {
        odbc_say(3, "no DataSourceName specified\n");
        return RC_SYNTAX;
    }
    if (int rc = odbc_parseoptions()) return rc;
    // findopt works on what odbc_parseoptions has just parsed, so these lines must stay after it.
    const bool verbose = findopt("verbose", 4, 0) != 0;
    const bool schema = findopt("schema", 4, 0) != 0;
    if (int rc = get_connectopt(&copt)) return rc;
    if (int rc = chkopt()) return rc;
    odbcconndf conn(h);
    const SQLRETURN r = conn.connect(false);
    if (dorir_debug) ODBC_Errors(h);
    // The guard puts the caller's level back on every return, also after the switch to LEV_TEXT
    // further down.
    keep lev(c_outlev, u8{LEV_ERROR});
    if (!sqlok(r)) {
        ODBC_Errors(h);
        get_driver_errmsg(SQL_HANDLE_DBC, h->dbc, r);
        return RC_ODBCCONNECT;
    }
    std::string path;
    if (get_sourcepath(&path, h)) return RC_ODBCCONNECT;
    if (!sqlok(conn.allocstmt())) {
        ODBC_Errors(h);
        get_driver_errmsg(SQL_HANDLE_DBC, h->dbc, sqlerr);
        return RC_ODBCCONNECT;
    }
    SQLCHAR pattern[] = "%";
    SQLCHAR types[] = "'ALIAS','NICKNAME','TABLE','TYPED TABLE','TYPED VIEW','VIEW'";
    SQLCHAR table[] = "TABLE";
    // For Excel the pattern goes in as the table name and no type list is passed, so verbose
    // changes nothing there. Otherwise the type list alone selects: plain tables, or with verbose
    // also views, aliases and the typed kinds.
    if (isExcel(h))
        sqlerr = odbcfns.SQLTables(h->stmt, nullptr, 0, nullptr, 0, pattern, SQL_NTS, nullptr, 0);
    else
        sqlerr = odbcfns.SQLTables(h->stmt, nullptr, 0, nullptr, 0, nullptr, 0, verbose ? types : table, SQL_NTS);
    if (!sqlok(sqlerr)) {
        get_driver_errmsg(SQL_HANDLE_STMT, h->stmt, sqlerr);
        return RC_ODBCCONNECT;
    }
    SQLCHAR sbuf[129] = {}, tbuf[129] = {};
    SQLLEN sind = SQL_NULL_DATA, tind = SQL_NULL_DATA;
    // Columns 2 and 3 of an SQLTables result are the schema and the table name. Without the schema
    // option column 2 stays unbound.
    if (schema) odbcfns.SQLBindCol(h->stmt, 2, SQL_C_CHAR, sbuf, sizeof sbuf, &sind);
    odbcfns.SQLBindCol(h->stmt, 3, SQL_C_CHAR, tbuf, sizeof tbuf, &tind);
    c_outlev = LEV_TEXT;
    textout.levelcolor();
    newline();
    spoutkdm(("DataSource: {result:" + copt.dsn + "}\n").c_str());
    spoutkdm(("Path      : {result:" + path + "}\n").c_str());
    spoutkdm("{hline 79}\n");
    // Emptied only once connection and catalog call have succeeded, so a failed query leaves the
    // dialog's earlier table list in place.
    if (int rc = odbcinfo_prepare("TABLE")) return rc;
    while (sqlok(sqlerr = odbcfns.SQLFetch(h->stmt))) {
        if (pollbreak()) return stopflag;
        const std::string s = schema ? text(sbuf, sind) : std::string(), t = text(tbuf, tind);
        // Schema dbo and table t give "dbo.t", the form odbc_describe splits again; a NULL schema
        // gives plain "t".
        const std::string shown = s.empty() ? t : s + "." + t;
        spoutkdm(("{dorir odbc desc \"" + shown + "\":" + shown + "}\n").c_str());
        if (!dorir_console) odbcinfo_push("TABLE", shown);
    }
    spoutkdm("{hline 79}\n");
    return 0;
}

// odbc describe [schema.]table [, dsn() user() password() dialog()]
int odbc_describe(odbchandlesdf* h) {
    std::string word = gettok(prsestd);
    if (word.empty() || word == ",") {
        odbc_say(3, "must specify a TableName\n");
        return RC_SYNTAX;
    }
    if (word[0] == '"') word.erase(0, 1);
    if (word.size() > 143) {
        odbc_say(3, "TableName too long\n");
        return RC_SYNTAX;
    }
    std::string schema, table = word;
    // The split is at the first dot: "dbo.a.b" becomes schema "dbo" and table "a.b".
    const size_t dot = word.find('.');
    const bool hasschema = dot != std::string::npos;
    if (hasschema) {
        schema = word.substr(0, dot);
        table = word.substr(dot + 1);
    }
    if (int rc = odbc_parseoptions()) return rc;
    // Either dsn() or a name kept in copt from an earlier command is enough.
    if (!get_dsnopt() && copt.dsn.empty()) {
        odbc_say(3, "dsn() required\n");
        return RC_SYNTAX;
    }
    if (int rc = get_connectopt(&copt)) return rc;
    if (int rc = chkopt()) return rc;
    odbcconndf conn(h);
    keep lev(c_outlev, u8{LEV_ERROR});
    if (!sqlok(conn.connect(false))) {
        textout.levelcolor();
        spoutkdm("{p}failure to connect to the datasource; check ODBC datasource name settings in ODBC Administrator "
                 "Control Panel{p_end}\n");
        return RC_ODBCCONNECT;
    }
    // The ODBC call takes non-const SQLCHAR pointers, hence the copies; the zero pushed onto each
    // is what SQL_NTS relies on.
    std::vector<SQLCHAR> sch(schema.begin(), schema.end()), tab(table.begin(), table.end());
    sch.push_back(0);
    tab.push_back(0);
    SQLCHAR col[129] = {}, type[129] = {};
    SQLLEN cind = SQL_NULL_DATA, tind = SQL_NULL_DATA;
    // The chain stops at the first failure, so sqlerr still belongs to the step that failed.
    // Without a dot in the word the schema argument is null and does not restrict the search.
    // Result columns 4 and 6 are the column name and the type name.
    if (!sqlok(conn.allocstmt()) ||
        !sqlok(sqlerr = odbcfns.SQLColumns(h->stmt, nullptr, 0, hasschema ? sch.data() : nullptr, hasschema ? SQL_NTS : 0,
                                           tab.data(), SQL_NTS, nullptr, 0)) ||
        !sqlok(sqlerr = odbcfns.SQLBindCol(h->stmt, 4, SQL_C_CHAR, col, sizeof col, &cind)) ||
        !sqlok(sqlerr = odbcfns.SQLBindCol(h->stmt, 6, SQL_C_CHAR, type, sizeof type, &tind))) {
        // If the statement handle was never allocated, the message has to be fetched from the
        // connection handle.
        if (h->stmt != SQL_NULL_HSTMT)
            get_driver_errmsg(SQL_HANDLE_STMT, h->stmt, sqlerr);
        else
            get_driver_errmsg(SQL_HANDLE_DBC, h->dbc, sqlerr);
        return RC_ODBCCONNECT;
    }
    c_outlev = LEV_TEXT;
    textout.levelcolor();
    newline();
    spoutkdm(("DataSource: {result:" + copt.dsn + "} ({dorir odbc query \"" + copt.dsn + "\", dialog(complete):query})\n").c_str());
    spoutkdm(("Table:      {result:" + word + "} ({dorir odbc load, table(\"" + word + "\"):load})\n").c_str());
    spoutkdm("{hline 79}\n");
    descout("Variable Name", "Variable Type", true);
    newline();
    spoutkdm("{hline 79}\n");
    for (const char* a : {"VARIABLES", "VARLABELS"})
        if (int rc = odbcinfo_prepare(a)) return rc;
    // Counts only the names replaced by "var" and a number, not the columns: the first refused
    // name becomes var1 wherever it stands.
    int k = 1;
    while (sqlok(sqlerr = odbcfns.SQLFetch(h->stmt))) {
        if (pollbreak()) return stopflag;
        const std::string c = text(col, cind), t = text(type, tind);
        descout(c, t, false);
        newline();
        odbcinfo_push("VARIABLES", c);
        std::string v = c;
        for (char& ch : v)
            if (ch == ' ') ch = '_';
        // chkname sees the name after its blanks became underscores. Column "unit price" is tried
        // as unit_price and, if accepted, stored as unit_price="unit price"; the original name
        // always stays on the right.
        if (chkname(v.c_str(), 1)) v = "var" + std::to_string(k++);
        odbcinfo_push("VARLABELS", v + "=\"" + c + "\"");
    }
    spoutkdm("{hline 79}\n");
    return 0;
}

}  // namespace dorir
