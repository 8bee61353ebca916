// odbc exec and odbc sqlfile: one SQL statement the user types, or the semicolon-ended
// statements of a text file one by one (a last statement without its semicolon runs too). A
// statement that returns a result set has its rows listed as numbered boxes, one line per
// column with the column name and the value wrapped to the line width; exec leaves the numbers
// of rows and columns in r(r) and r(c).
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/base/textout.h"
#include "engine/data/results.h"
#include "engine/base/limits.h"
#include "engine/files/fileio.h"
#include "engine/files/odbc/odbc.h"
#include "commands/files/odbc/odbcsub.h"
#include "engine/output/spout.h"
#include "engine/kernel/settings.h"
#include "engine/parse/macro.h"
#include "engine/parse/options.h"
#include "engine/parse/parse.h"
#include "engine/parse/tokenizer.h"
#include "engine/output/textwidth.h"

namespace dorir {



namespace {

void say(int level, const std::string& text) {
    keep lev(c_outlev, static_cast<u8>(level));
    spout21(text.c_str());
}

// The narrowest value column a box keeps, whatever the line width.
constexpr int MINVALUE = 10;

// Reads "( text )" after the subcommand: true with the text (a leading double quote dropped);
// false, the tokenizer put back, when the next word is not "(".
bool getsqlarg(std::string* text) {
    tokposdf pos;
    stattok(&pos);
    if (std::strcmp(gettok(prsestd), "(") != 0) {
        resettok(&pos);
        text->clear();
        return false;
    }
    std::vector<char> b(static_cast<size_t>(macrolen) + 1);
    gettoklong(b, prsestd, 0);
    *text = b.data();
    if (!text->empty() && (*text)[0] == '"') text->erase(0, 1);
    if (!text->empty() && text->back() == '"') text->pop_back();
    gettok(prsestd);  // the closing parenthesis
    return true;
}

// Writes one column line of a box: margin m, name width width, value width w.
void wrap_v(const loadinfodf& rec, int width, int m, int w) {
    c_outlev = LEV_TEXT;
    dupblnk(m);
    spoutkdm("{c |}");
    c_outlev = LEV_RESULT;
    spout21(rec.colname.c_str());
    if (tw_width(rec.colname) < width) dupblnk(width - tw_width(rec.colname));
    c_outlev = LEV_TEXT;
    spoutkdm("{c |} ");
    const std::string value = rec.indicator == SQL_NULL_DATA ? std::string() : std::string(rec.svalue);
    // The value in pieces of w columns, cut between letters (at least one a piece).
    size_t at = 0;
    while (tw_width(std::string_view(value).substr(at)) > w) {
        size_t cut = tw_cut(std::string_view(value).substr(at), w);
        if (cut == 0) cut = tw_cut(std::string_view(value).substr(at), 2);
        c_outlev = LEV_RESULT;
        spout21(value.substr(at, cut).c_str());
        at += cut;
        c_outlev = LEV_TEXT;
        spoutkdm(" {c |}");
        newline();
        dupblnk(m);
        spoutkdm("{c |}");
        dupblnk(width);
        spoutkdm("{c |} ");
    }
    c_outlev = LEV_RESULT;
    const std::string last = value.substr(at);
    spout21(last.c_str());
    dupblnk(w - tw_width(last));
    c_outlev = LEV_TEXT;
    spoutkdm(" {c |}");
}

// Writes one row box.
void list_row(const loadlistdf& list, int* counter, int width, int c) {
    keep lev(c_outlev, u8{LEV_TEXT});
    ++*counter;
    char label[32];
    std::snprintf(label, sizeof label, " %4i. ", *counter);
    const int m = static_cast<int>(std::strlen(label));
    const int L = std::max(dorir_linewidth - width - 2 * m - 2, MINVALUE + 2);
    const int w = L - 2;
    spout21(label);
    spoutkdm("{c TLC}");
    for (int i = 0; i < width; i++) spoutkdm("{c -}");
    spoutkdm(("{c TT}{hline " + std::to_string(L) + "}{c TRC}").c_str());
    newline();
    for (int j = 1; j <= c; j++) {
        wrap_v(*list[static_cast<size_t>(j)], width, m, w);
        newline();
    }
    c_outlev = LEV_TEXT;
    dupblnk(m);
    spoutkdm("{c BLC}");
    for (int i = 0; i < width; i++) spoutkdm("{c -}");
    spoutkdm(("{c BT}{hline " + std::to_string(L) + "}{c BRC}").c_str());
    newline();
}

// Lists the result set of the statement; the rows listed in *rows. 0 or 683.
int listresult(odbchandlesdf* h, SQLSMALLINT c, int* rows) {
    *rows = 0;
    if (c > ODBC_MAXCOLS) {
        say(3, "the result has more than " + std::to_string(ODBC_MAXCOLS) + " columns\n");
        return RC_ODBCFETCH;
    }
    loadlistdf list(LOADLIST_SLOTS);
    int width = 0;
    for (SQLUSMALLINT i = 1; i <= static_cast<SQLUSMALLINT>(c); i++) {
        SQLCHAR name[128] = {};
        SQLSMALLINT namelen = 0, type = 0, dec = 0, nullable = 0;
        SQLULEN size = 0;
        sqlerr = odbcfns.SQLDescribeCol(h->stmt, i, name, sizeof name, &namelen, &type, &size, &dec, &nullable);
        if (sqlerr != SQL_SUCCESS) {
            keep lev(c_outlev, u8{LEV_ERROR});
            get_driver_errmsg(SQL_HANDLE_STMT, h->stmt, sqlerr);
            return RC_ODBCFETCH;
        }
        auto rec = std::make_unique<loadinfodf>();
        rec->kind = LK_STRING;
        if (size > 244 || size == 0) size = 244;
        sqlerr = odbcfns.SQLBindCol(h->stmt, i, SQL_C_CHAR, rec->svalue, static_cast<SQLLEN>(size) + 1, &rec->indicator);
        if (!sqlok(sqlerr)) {
            keep lev(c_outlev, u8{LEV_ERROR});
            get_driver_errmsg(SQL_HANDLE_STMT, h->stmt, sqlerr);
            return RC_ODBCFETCH;
        }
        rec->colname = std::string(reinterpret_cast<const char*>(name)).substr(0, 127);
        width = std::max(width, tw_width(rec->colname) + 1);
        list[i] = std::move(rec);
    }
    compress_loadlist(&list);
    keep lev(c_outlev, u8{LEV_TEXT});
    for (;;) {
        const SQLRETURN r = odbcfns.SQLFetch(h->stmt);
        if (sqlok(r)) {
            if (pollbreak()) return stopflag;
            list_row(list, rows, width, c);
        }
        newline();
        if (!sqlok(r)) break;
    }
    return 0;
}

// Quote characters not preceded by a backslash in text (the first n bytes).
int quotes(const std::string& text, size_t n) {
    int k = 0;
    for (size_t i = 0; i < n && i < text.size(); i++)
        if ((text[i] == '"' || text[i] == '\'') && (i == 0 || text[i - 1] != '\\')) k++;
    return k;
}

// The statements of an SQL file: each ends at a ";" outside quotes (the quotes counted from the
// start of the statement); a last one without ";" ends at the end of the file.
struct sqlreaderdf {
    int fd = -1;
    std::string held;   // bytes read and not yet handed out
    bool eof = false;
};

// The next statement into stmt; false at the end of the file.
bool get_sql_line(sqlreaderdf* r, std::string* stmt) {
    stmt->clear();
    size_t scan = 0;  // where the search for the next ";" goes on
    for (;;) {
        const size_t semi = r->held.find(';', scan);
        if (semi != std::string::npos) {
            if (quotes(r->held, semi) % 2 == 0) {
                *stmt = r->held.substr(0, semi + 1);
                r->held.erase(0, semi + 1);
                return true;
            }
            scan = semi + 1;
            continue;
        }
        if (r->eof) break;
        char b[4096];
        const long n = dorir_read(r->fd, b, sizeof b);
        if (n <= 0) {
            r->eof = true;
            continue;
        }
        scan = r->held.size();
        r->held.append(b, static_cast<size_t>(n));
    }
    // The end of the file: a last statement without its ";" still runs, where leaving it unrun
    // would drop, without a word, a statement the user wrote and meant to run (lost work, found
    // only when its rows are missed); blanks alone run nothing.
    if (r->held.find_first_not_of(" \t\r\n") == std::string::npos) {
        r->held.clear();
        return false;
    }
    stmt->swap(r->held);
    r->held.clear();
    return true;
}

SQLRETURN execdirect(odbchandlesdf* h, const std::string& sql) {
    std::vector<SQLCHAR> text(sql.begin(), sql.end());
    text.push_back(0);
    odbcfns.SQLCloseCursor(h->stmt);
    return sqlerr = odbcfns.SQLExecDirect(h->stmt, text.data(), SQL_NTS);
}

int stmtfail(odbchandlesdf* h, SQLRETURN r) {
    keep lev(c_outlev, u8{LEV_ERROR});
    get_driver_errmsg(SQL_HANDLE_STMT, h->stmt, r);
    ODBC_Errors(h);
    return RC_ODBCCONNECT;
}

// Reads dsn() (required in the command) and the connection options; 0 or 198.
int execoptions(bool* loud) {
    if (int rc = odbc_parseoptions()) return rc;
    if (loud) *loud = findopt("loud", 4, 0) != 0;
    if (!get_dsnopt()) {
        say(3, "Dsn is required.\n");
        return RC_SYNTAX;
    }
    if (int rc = get_connectopt(&copt)) return rc;
    return chkopt();
}

}  // namespace

// odbc exec("statement"), dsn(name) [user() password() dialog()]
int odbc_exec(odbchandlesdf* h) {
    std::string sql;
    if (!getsqlarg(&sql)) {
        say(3, "Sql command is required.\n");
        return RC_SYNTAX;
    }
    if (int rc = execoptions(nullptr)) return rc;
    killus();
    odbcconndf conn(h);
    if (int rc = odbc_connect_stmt(h, &conn)) return rc;
    if (dorir_debug) say(1, sql);
    const SQLRETURN r = execdirect(h, sql);
    if (r == SQL_NO_DATA) return 0;
    if (!sqlok(r)) return stmtfail(h, r);
    newline();
    SQLSMALLINT c = 0;
    odbcfns.SQLNumResultCols(h->stmt, &c);
    int rows = 0;
    if (c >= 1)
        if (int rc = listresult(h, c, &rows)) return rc;
    retval_set_scalar("r", rows);
    retval_set_scalar("c", c < 1 ? 0 : c);
    usresult[2] = rows;
    usresult[3] = c < 1 ? 0 : c;
    return 0;
}

// odbc sqlfile("filename"), dsn(name) [loud user() password() dialog()]
int odbc_sqlfile(odbchandlesdf* h) {
    std::string path;
    if (!getsqlarg(&path)) {
        say(3, "Path to SQL file is required.\n");
        return RC_SYNTAX;
    }
    if (path.size() > 655) {
        say(3, "Path to SQL file is too long.\n");
        return RC_SYNTAX;
    }
    bool loud = false;
    if (int rc = execoptions(&loud)) return rc;
    killus();
    odbcconndf conn(h);
    if (int rc = odbc_connect_stmt(h, &conn)) return rc;
    const int fd = kv_open(path.c_str(), KV_NOMSG | KV_SEARCH);
    if (fd < 0) return fierr(RC_FILEOPEN, path.c_str());
    fdguard file(fd);
    sqlreaderdf reader;
    reader.fd = fd;
    std::string stmt;
    while (get_sql_line(&reader, &stmt)) {
        if (pollbreak()) return stopflag;
        if (dorir_debug) say(1, stmt + "\n");
        const SQLRETURN r = execdirect(h, stmt);
        if (!sqlok(r) && r != SQL_NO_DATA) {
            if (!dorir_debug) say(3, stmt + "\n");
            return stmtfail(h, r);
        }
        if (loud) {
            SQLSMALLINT c = 0;
            odbcfns.SQLNumResultCols(h->stmt, &c);
            int rows = 0;
            if (c >= 1)
                if (int rc = listresult(h, c, &rows)) return rc;
        }
    }
    return 0;
}

}  // namespace dorir
