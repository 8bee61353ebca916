// The layer under every odbc subcommand: the ODBC driver manager, loaded at run time and bound
// by name (never linked), the environment and connection handles of one command, the
// connection options that survive from one command to the next, the connection step, the
// reporting of driver errors, and the bind records through which result columns are fetched.
//
// The driver manager is looked for only where the odbc_libpath setting points and, failing
// that, by its default name through the system loader's own search; the current directory is
// never searched. Values that the subcommands send are bound as statement parameters, never
// pasted into SQL text, and names that are not plain SQL identifiers are quoted.
#pragma once
#include <sql.h>
#include <sqlext.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/base/base.h"

namespace dorir {

// The default driver-manager library (unixODBC's), named in the missing-library message.
constexpr const char* ODBC_DEFAULT_LIB = "libodbc.so.2";

// ---- the binding ------------------------------------------------------------------------------
// One pointer per bound function of the driver manager.
struct odbcfnsdf {
    SQLRETURN (*SQLDataSources)(SQLHENV, SQLUSMALLINT, SQLCHAR*, SQLSMALLINT, SQLSMALLINT*, SQLCHAR*, SQLSMALLINT, SQLSMALLINT*);
    SQLRETURN (*SQLDisconnect)(SQLHDBC);
    SQLRETURN (*SQLAllocHandle)(SQLSMALLINT, SQLHANDLE, SQLHANDLE*);
    SQLRETURN (*SQLFreeHandle)(SQLSMALLINT, SQLHANDLE);
    SQLRETURN (*SQLBindCol)(SQLHSTMT, SQLUSMALLINT, SQLSMALLINT, SQLPOINTER, SQLLEN, SQLLEN*);
    SQLRETURN (*SQLColumns)(SQLHSTMT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT);
    SQLRETURN (*SQLTables)(SQLHSTMT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT);
    SQLRETURN (*SQLDriverConnect)(SQLHDBC, SQLHWND, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLSMALLINT*, SQLUSMALLINT);
    SQLRETURN (*SQLFetch)(SQLHSTMT);
    SQLRETURN (*SQLExecDirect)(SQLHSTMT, SQLCHAR*, SQLINTEGER);
    SQLRETURN (*SQLGetInfo)(SQLHDBC, SQLUSMALLINT, SQLPOINTER, SQLSMALLINT, SQLSMALLINT*);
    SQLRETURN (*SQLSetEnvAttr)(SQLHENV, SQLINTEGER, SQLPOINTER, SQLINTEGER);
    SQLRETURN (*SQLNumResultCols)(SQLHSTMT, SQLSMALLINT*);
    SQLRETURN (*SQLDescribeCol)(SQLHSTMT, SQLUSMALLINT, SQLCHAR*, SQLSMALLINT, SQLSMALLINT*, SQLSMALLINT*, SQLULEN*, SQLSMALLINT*, SQLSMALLINT*);
    SQLRETURN (*SQLColAttribute)(SQLHSTMT, SQLUSMALLINT, SQLUSMALLINT, SQLPOINTER, SQLSMALLINT, SQLSMALLINT*, SQLLEN*);
    SQLRETURN (*SQLGetDiagRec)(SQLSMALLINT, SQLHANDLE, SQLSMALLINT, SQLCHAR*, SQLINTEGER*, SQLCHAR*, SQLSMALLINT, SQLSMALLINT*);
    SQLRETURN (*SQLError)(SQLHENV, SQLHDBC, SQLHSTMT, SQLCHAR*, SQLINTEGER*, SQLCHAR*, SQLSMALLINT, SQLSMALLINT*);
    SQLRETURN (*SQLCloseCursor)(SQLHSTMT);
    SQLRETURN (*SQLBrowseConnect)(SQLHDBC, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLSMALLINT*);
    SQLRETURN (*SQLPrepare)(SQLHSTMT, SQLCHAR*, SQLINTEGER);
    SQLRETURN (*SQLBindParameter)(SQLHSTMT, SQLUSMALLINT, SQLSMALLINT, SQLSMALLINT, SQLSMALLINT, SQLULEN, SQLSMALLINT, SQLPOINTER, SQLLEN, SQLLEN*);
    SQLRETURN (*SQLExecute)(SQLHSTMT);
};
extern odbcfnsdf odbcfns;   // the bound functions (all null until bound)
extern void* hMod;          // the loaded library; null until a load succeeded
extern u8 foundAllFuncs;    // every function was bound
extern SQLRETURN sqlerr;    // result of the last ODBC call the subcommands made

// Loads and binds the driver manager unless that was done: the library libpath names (the
// odbc_libpath setting) when it is not empty and can be loaded, else the default library
// through the system loader's search. 0, or 680 (the missing-library or missing-function
// message printed; a library that lacked a function is not tried again).
int odbc_bind(const char* libpath);
// True for SQL_SUCCESS and SQL_SUCCESS_WITH_INFO.
inline bool sqlok(SQLRETURN r) { return r == SQL_SUCCESS || r == SQL_SUCCESS_WITH_INFO; }

// ---- connection options -----------------------------------------------------------------------
// The options of the connection: the data-source name is remembered from one command to the
// next; the user, password and completion mode are set by each command that connects and
// forgotten when it ends.
struct connectoptdf {
    std::string dsn;        // data-source name (at most 128 characters)
    std::string user;       // user (at most 245 characters)
    std::string password;   // password (at most 246 characters); never shown
    SQLUSMALLINT completion = SQL_DRIVER_NOPROMPT;  // completion mode of SQLDriverConnect
};
extern connectoptdf copt;
extern u8 firstcon;  // the first odbc command of the run has not cleared copt yet

void init_connectopt(connectoptdf* c);
// Reads user(), password() and dialog() of the command; 0 or 198 (message printed).
int get_connectopt(connectoptdf* c);
// Reads dsn() of the command into copt, where it is remembered; true when it was given (one
// that is too long is left to chkopt).
bool get_dsnopt();

// ---- handles ----------------------------------------------------------------------------------
// The handles of one command.
struct odbchandlesdf {
    SQLHENV env = SQL_NULL_HENV;
    SQLHDBC dbc = SQL_NULL_HDBC;
    SQLHSTMT stmt = SQL_NULL_HSTMT;
};
// Allocates the environment (ODBC 3) and the connection handle; 0 or 682 (message printed).
int sql_init(odbchandlesdf* h);
// Frees the connection and environment handles that were allocated.
void sql_free(odbchandlesdf* h);

// A connection made by a subcommand: connects with the options of copt and allocates the
// statement handle; every exit frees the statement handle and disconnects, once.
class odbcconndf {
public:
    explicit odbcconndf(odbchandlesdf* h) : h_(h) {}
    ~odbcconndf() { close(); }
    odbcconndf(const odbcconndf&) = delete;
    odbcconndf& operator=(const odbcconndf&) = delete;
    // Connects (the debug lines "Connection Parameters: ..." or, with inout, the IN and OUT
    // lines, the password masked); SQL_SUCCESS, SQL_SUCCESS_WITH_INFO or the failure result.
    SQLRETURN connect(bool inout);
    // Allocates the statement handle; its result.
    SQLRETURN allocstmt();
    void close();
    bool connected() const { return connected_; }

private:
    odbchandlesdf* h_;
    bool connected_ = false;
};

// Connects and allocates the statement handle, reporting a failure from the connection's
// diagnostics (exec, sqlfile, insert, update); 0 or 682.
int odbc_connect_stmt(odbchandlesdf* h, odbcconndf* conn);

// The connection string of copt (values that need it enclosed in braces); with mask the password
// shown as "****".
std::string odbc_connstring(bool mask);

// ---- errors -----------------------------------------------------------------------------------
// Records a failed call: clears the stored results, sets r(sqlerror) to result and, under set
// debug on, prints the first diagnostic message of the handle at the current output level.
void get_driver_errmsg(SQLSMALLINT type, SQLHANDLE handle, SQLRETURN result);
// Drains the connection's and the environment's diagnostics; under set debug on prints them,
// else, when there were any, the paragraph that points to set debug on.
void ODBC_Errors(const odbchandlesdf* h);
// The database name of the connection into dst: 0, or 682 after get_driver_errmsg.
int get_sourcepath(std::string* dst, const odbchandlesdf* h);
// The data source's server name is "EXCEL" (isExcel, useReal) or "ACCESS" (useDouble).
bool isExcel(const odbchandlesdf* h);
bool useReal(const odbchandlesdf* h);
bool useDouble(const odbchandlesdf* h);

// ---- names in SQL -----------------------------------------------------------------------------
// True for a plain SQL identifier (a letter or "_", then letters, digits and "_"); with dotted,
// also for such identifiers joined by single periods.
bool sql_plainname(const std::string& name, bool dotted);
// name in double quotes, each double quote inside doubled.
std::string sql_quoted(const std::string& name);
// name as it goes into SQL: quoted unless quote is false and it is a plain name (periods
// allowed when dotted).
std::string sql_name(const std::string& name, bool quote, bool dotted);

// ---- bind records -----------------------------------------------------------------------------
// Kinds of a bind record.
enum : int { LK_INT = 1, LK_DOUBLE = 2, LK_STRING = 3, LK_UNSUPPORTED = 4, LK_TIMESTAMP = 5, LK_TIME = 6, LK_DATE = 7 };

// The bind record of one fetched column; the driver writes into it at each fetch, so it never
// moves while bound.
struct loadinfodf {
    SQLLEN indicator = 0;          // length or SQL_NULL_DATA
    int kind = LK_INT;             // LK_...
    SQLINTEGER ivalue = 0;         // target of SQL_C_LONG
    SQLBIGINT lvalue = 0;          // target of SQL_C_SBIGINT (integer columns of any width)
    bool roundnoted = false;       // the note on a value a double cannot hold exactly was given
    double dvalue = 0;             // target of SQL_C_DOUBLE
    char svalue[245] = {};         // target of SQL_C_CHAR (244 characters)
    std::string colname;           // the column name (listings)
    SQL_DATE_STRUCT date{};        // target of SQL_C_DATE
    SQL_TIME_STRUCT time{};        // target of SQL_C_TIME
    SQL_TIMESTAMP_STRUCT stamp{};  // target of SQL_C_TIMESTAMP
};
// The load list: slot j holds the record of variable j once the gaps are closed (slot 0 unused).
constexpr int LOADLIST_SLOTS = 2048;
using loadlistdf = std::vector<std::unique_ptr<loadinfodf>>;
// Moves the records down to close the gaps (slot 0 stays empty).
void compress_loadlist(loadlistdf* list);

// The most columns a result may have to be loaded or listed.
constexpr int ODBC_MAXCOLS = LOADLIST_SLOTS - 1;

}  // namespace dorir
