// The ODBC layer (odbc.h): loading and binding the driver manager, the connection options and
// the connection string, the handles of a command, the connection step, driver-error reports,
// SQL names and the load list.
#include "engine/files/odbc/odbc.h"

#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/reset.h"
#include "engine/base/textout.h"
#include "engine/data/results.h"
#include "engine/output/spout.h"
#include "engine/parse/macro.h"
#include "engine/parse/options.h"

namespace dorir {

// Loads the ODBC driver manager at run time and keeps its entry points in odbcfns, through which
// the ODBC calls here are made. The pointers start out null, so odbc_bind must succeed before
// anything else calls through them. Options are stored in copt, from which odbc_connstring builds
// the text that odbcconndf::connect hands to the driver. A command goes through sql_init, connect
// and allocstmt, and undoes them in reverse with odbcconndf::close and then sql_free. The shared
// sqlerr holds the last return code stored and feeds several of the error reports.
odbcfnsdf odbcfns{};
void* hMod = nullptr;
u8 foundAllFuncs = 0;
SQLRETURN sqlerr = 0;
connectoptdf copt;
u8 firstcon = 1;

namespace {

// The bound functions give back the library and every pointer: the next odbc command loads and
// binds again.
void releasebinding() {
    if (hMod) dlclose(hMod);
    // copt is not in the variable list of reset_here, so its data source, user and password are
    // put back to their defaults here.
    copt = connectoptdf{};
}

}  // namespace

static const resetter reset_here({odbcfns, hMod, foundAllFuncs, sqlerr, firstcon}, releasebinding);

namespace {

void say(int level, const std::string& text) {
    keep lev(c_outlev, static_cast<u8>(level));
    spout21(text.c_str());
}

// Binds one function by name: true when found, else the missing-function message.
template <class F>
bool bindfn(F* slot, const char* name) {
    *slot = reinterpret_cast<F>(dlsym(hMod, name));
    if (*slot) return true;
    say(3, std::string("The function ") + name + " could not be found in " + ODBC_DEFAULT_LIB + ", \n");
    say(3, "therefore, some ODBC services may be unavailable.\n");
    return false;
}

}  // namespace

// Once a call has bound everything, later calls return 0 at once. If the library loaded but a
// function was missing, hMod stays set and foundAllFuncs stays 0, so later calls return 680
// without loading or reporting again.
int odbc_bind(const char* libpath) {
    if (hMod) return foundAllFuncs ? 0 : 680;
    void* h = nullptr;
    // A null or empty path, or a path that does not open, falls through to the default library
    // name.
    if (libpath && *libpath) h = dlopen(libpath, RTLD_NOW);
    if (!h) h = dlopen(ODBC_DEFAULT_LIB, RTLD_NOW);
    if (!h) {
        say(3, std::string("The ODBC file ") + ODBC_DEFAULT_LIB + " could not be found on this system.\n");
        say(3, "Setting the unix LD_LIBRARY_PATH environment variable may correct this error.\n");
        return RC_ODBCLOAD;
    }
    // bindfn looks names up through hMod, so it must be set before the first bindfn call.
    hMod = h;
    if (dorir_debug) {
        struct link_map* map = nullptr;
        // Prints the path the loader resolved, which can differ from the name that was asked for;
        // the default name stands in when the lookup gives nothing.
        const char* path = dlinfo(h, RTLD_DI_LINKMAP, &map) == 0 && map && map->l_name ? map->l_name : ODBC_DEFAULT_LIB;
        say(1, std::string("ODBC Library: ") + path + "\n");
    }
    odbcfnsdf& f = odbcfns;
    // The chain stops at the first name dlsym does not find, so just that one is reported and the
    // pointers after it stay null. After a failure here no ODBC call may be made through odbcfns.
    const bool all = bindfn(&f.SQLDataSources, "SQLDataSources") && bindfn(&f.SQLDisconnect, "SQLDisconnect") &&
                     bindfn(&f.SQLAllocHandle, "SQLAllocHandle") && bindfn(&f.SQLFreeHandle, "SQLFreeHandle") &&
                     bindfn(&f.SQLBindCol, "SQLBindCol") && bindfn(&f.SQLColumns, "SQLColumns") &&
                     bindfn(&f.SQLTables, "SQLTables") && bindfn(&f.SQLDriverConnect, "SQLDriverConnect") &&
                     bindfn(&f.SQLFetch, "SQLFetch") && bindfn(&f.SQLExecDirect, "SQLExecDirect") &&
                     bindfn(&f.SQLGetInfo, "SQLGetInfo") && bindfn(&f.SQLSetEnvAttr, "SQLSetEnvAttr") &&
                     bindfn(&f.SQLNumResultCols, "SQLNumResultCols") && bindfn(&f.SQLDescribeCol, "SQLDescribeCol") &&
                     bindfn(&f.SQLColAttribute, "SQLColAttribute") && bindfn(&f.SQLGetDiagRec, "SQLGetDiagRec") &&
                     bindfn(&f.SQLError, "SQLError") && bindfn(&f.SQLCloseCursor, "SQLCloseCursor") &&
                     bindfn(&f.SQLBrowseConnect, "SQLBrowseConnect") && bindfn(&f.SQLPrepare, "SQLPrepare") &&
                     bindfn(&f.SQLBindParameter, "SQLBindParameter") && bindfn(&f.SQLExecute, "SQLExecute");
    if (!all) return RC_ODBCLOAD;
    foundAllFuncs = 1;
    return 0;
}

// ---- connection options -----------------------------------------------------------------------

void init_connectopt(connectoptdf* c) { *c = connectoptdf{}; }

int get_connectopt(connectoptdf* c) {
    // clear() need not erase the characters it drops, so the old password is overwritten with
    // zeros first.
    std::fill(c->password.begin(), c->password.end(), '\0');
    c->user.clear();
    c->password.clear();
    char b[250];
    findargn("user", 4, b, 246, 1);
    c->user = b;
    findargn("password", 8, b, 247, 1);
    c->password = b;
    // b still holds the password at this point; zeroing it removes that copy before the buffer is
    // used for the dialog word.
    std::memset(b, 0, sizeof b);
    findargn("dialog", 6, b, sizeof b, 1);
    const std::string d = b;
    static const struct {
        const char* word;
        SQLUSMALLINT code;
    } modes[] = {{"noprompt", SQL_DRIVER_NOPROMPT},
                 {"complete", SQL_DRIVER_COMPLETE},
                 {"prompt", SQL_DRIVER_PROMPT},
                 {"required", SQL_DRIVER_COMPLETE_REQUIRED}};
    // This value stands when dialog() is absent, and it also remains in place when the word is
    // rejected. The word must match in full: dialog(required) gives SQL_DRIVER_COMPLETE_REQUIRED,
    // while dialog(req) matches nothing and ends in RC_SYNTAX.
    c->completion = SQL_DRIVER_NOPROMPT;
    if (d.empty()) return 0;
    for (const auto& m : modes)
        if (d == m.word) {
            c->completion = m.code;
            return 0;
        }
    say(3, "dialog(" + d + ") invalid, please choose from\n");
    say(3, "noprompt, prompt, required, complete\n");
    return RC_SYNTAX;
}

// Without a dsn() option this returns false and copt.dsn keeps its earlier value.
bool get_dsnopt() {
    char b[130];
    findargn("dsn", 3, b, 129, 1);
    if (!b[0]) return false;
    copt.dsn = b;
    return true;
}

namespace {

// A value of the connection string: in braces (a closing brace doubled) when it holds ";",
// "{" or "}" or begins or ends with a blank.
std::string connvalue(const std::string& v) {
    // Without braces a semicolon inside a value would end it early. For example, a;b} becomes
    // {a;b}}}: the first two closing braces stand for the one in the value and the last one ends
    // it. The empty() test has to come before front() and back(), which must not be called on an
    // empty string.
    if (v.find_first_of(";{}") == std::string::npos && (v.empty() || (v.front() != ' ' && v.back() != ' '))) return v;
    std::string s = "{";
    for (char c : v) {
        s.push_back(c);
        if (c == '}') s.push_back('}');
    }
    return s + "}";
}

// A connection string with the values of PWD and PASSWORD replaced by "****".
std::string maskconn(const std::string& s) {
    // Walks the string one key=value pair at a time, with i at the start of a key and end at the
    // semicolon after its value. For example, DSN=x;PWD={a;b}; comes out as DSN=x;PWD=****;
    // because the semicolon inside the braces is stepped over.
    std::string out;
    size_t i = 0;
    while (i < s.size()) {
        const size_t eq = s.find('=', i);
        // A rest without an equals sign, such as a lone trailing piece, is copied as it stands.
        if (eq == std::string::npos) {
            out += s.substr(i);
            break;
        }
        std::string key = s.substr(i, eq - i);
        size_t end = eq + 1;
        // In a braced value a doubled closing brace is a literal one and is skipped as a pair; a
        // single one ends the value. A plain search for the next semicolon would stop inside a
        // password that contains one and show the rest of it.
        if (end < s.size() && s[end] == '{') {
            end++;
            while (end < s.size() && !(s[end] == '}' && (end + 1 >= s.size() || s[end + 1] != '}'))) end += s[end] == '}' ? 2 : 1;
            if (end < s.size()) end++;
        }
        end = s.find(';', end);
        if (end == std::string::npos) end = s.size();
        // The comparison uses an upper-cased copy without outer blanks, so " Pwd" is masked too,
        // while the key is written out as it was spelled.
        std::string k = key;
        for (char& c : k) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        while (!k.empty() && k.front() == ' ') k.erase(0, 1);
        while (!k.empty() && k.back() == ' ') k.pop_back();
        out += key + "=";
        out += (k == "PWD" || k == "PASSWORD") ? std::string("****") : s.substr(eq + 1, end - eq - 1);
        if (end < s.size()) out += ";";
        i = end + 1;
    }
    return out;
}

}  // namespace

// With mask set, the password appears as four asterisks whatever its length; that form is for
// display and cannot be used to connect. UID and PWD are left out when empty, and DSN is written
// even then.
std::string odbc_connstring(bool mask) {
    std::string s = "DSN=" + connvalue(copt.dsn) + ";";
    if (!copt.user.empty()) s += "UID=" + connvalue(copt.user) + ";";
    if (!copt.password.empty()) s += "PWD=" + (mask ? std::string("****") : connvalue(copt.password)) + ";";
    return s;
}

// ---- handles ----------------------------------------------------------------------------------

int sql_init(odbchandlesdf* h) {
    const odbcfnsdf& f = odbcfns;
    if (!sqlok(sqlerr = f.SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &h->env))) {
        // A null handle tells sql_free that there is nothing to release.
        h->env = SQL_NULL_HENV;
        say(3, "failed to allocate environment handle\n");
        return RC_ODBCCONNECT;
    }
    // ODBC wants the version declared before a connection handle is allocated from the
    // environment; without it the next SQLAllocHandle fails with a sequence error. When this step
    // or the next one fails, env stays allocated in h and is left for sql_free.
    if (!sqlok(sqlerr = f.SQLSetEnvAttr(h->env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3),
                                        SQL_IS_UINTEGER))) {
        say(3, "failed to set the odbc application version to 3.x\n");
        return RC_ODBCCONNECT;
    }
    if (!sqlok(sqlerr = f.SQLAllocHandle(SQL_HANDLE_DBC, h->env, &h->dbc))) {
        h->dbc = SQL_NULL_HDBC;
        say(3, "failed to allocate connection handle\n");
        return RC_ODBCCONNECT;
    }
    return 0;
}

// Releases what sql_init allocated, including a partly finished set. The connection goes first,
// because an environment cannot be freed while it still owns one. The statement and the open
// connection must already have been ended by odbcconndf::close. Nulling both handles makes a
// second call do nothing.
void sql_free(odbchandlesdf* h) {
    if (h->dbc != SQL_NULL_HDBC) odbcfns.SQLFreeHandle(SQL_HANDLE_DBC, h->dbc);
    if (h->env != SQL_NULL_HENV) odbcfns.SQLFreeHandle(SQL_HANDLE_ENV, h->env);
    h->dbc = SQL_NULL_HDBC;
    h->env = SQL_NULL_HENV;
}

// Connects h_->dbc with the options in copt and returns the driver's code, also left in sqlerr.
// Reporting a failure is up to the caller. inout only affects the debug output: true prints the
// string sent as well as the one the driver gave back.
SQLRETURN odbcconndf::connect(bool inout) {
    std::string in = odbc_connstring(false);
    // The driver manager takes a pointer to non-const characters, so the text is copied to a
    // writable buffer; the zero added at the end is what SQL_NTS relies on to find its length.
    std::vector<SQLCHAR> instr(in.begin(), in.end());
    instr.push_back(0);
    // This string and instr both contain the password in plain text, so each is overwritten as
    // soon as it has been used.
    std::fill(in.begin(), in.end(), '\0');
    SQLCHAR out[1024] = {};
    SQLSMALLINT len = 0;
    // Set before the attempt, so close() calls SQLDisconnect whatever the outcome.
    connected_ = true;
    sqlerr = odbcfns.SQLDriverConnect(h_->dbc, nullptr, instr.data(), SQL_NTS, out, sizeof out, &len, copt.completion);
    std::fill(instr.begin(), instr.end(), 0);
    if (dorir_debug) {
        // The completed string returned by the driver can contain the password, so it passes
        // through maskconn before it is printed, and out itself is zeroed below.
        const std::string shown = maskconn(reinterpret_cast<const char*>(out));
        if (inout) {
            say(1, "Connection Parameters (IN): " + odbc_connstring(true) + "\n");
            say(1, "Connection Parameters (OUT): " + shown + "\n");
        } else {
            say(1, "Connection Parameters: " + shown + "\n");
        }
    }
    std::memset(out, 0, sizeof out);
    return sqlerr;
}

// Needs a connection made by connect(). On failure stmt is set to null, so close() does not try to
// free it.
SQLRETURN odbcconndf::allocstmt() {
    sqlerr = odbcfns.SQLAllocHandle(SQL_HANDLE_STMT, h_->dbc, &h_->stmt);
    if (!sqlok(sqlerr)) h_->stmt = SQL_NULL_HSTMT;
    return sqlerr;
}

// On success h->stmt is ready for a statement. On failure the driver's message has already been
// reported and the caller just passes the code on.
int odbc_connect_stmt(odbchandlesdf* h, odbcconndf* conn) {
    const SQLRETURN r = conn->connect(false);
    keep lev(c_outlev, u8{LEV_ERROR});
    if (!sqlok(r)) {
        // This must run before ODBC_Errors: SQLGetDiagRec leaves the diagnostic records in place,
        // while SQLError removes each record it returns.
        get_driver_errmsg(SQL_HANDLE_DBC, h->dbc, r);
        ODBC_Errors(h);
        return RC_ODBCCONNECT;
    }
    if (!sqlok(conn->allocstmt())) {
        // No statement handle exists after a failed allocation, so its diagnostics are read from
        // the connection handle.
        get_driver_errmsg(SQL_HANDLE_DBC, h->dbc, sqlerr);
        ODBC_Errors(h);
        return RC_ODBCCONNECT;
    }
    return 0;
}

// The statement is freed before the disconnect, because SQLDisconnect drops the statements of the
// connection and would leave h_->stmt pointing at a dead handle. The null handle and the cleared
// flag let this be called again without effect.
void odbcconndf::close() {
    if (h_->stmt != SQL_NULL_HSTMT) odbcfns.SQLFreeHandle(SQL_HANDLE_STMT, h_->stmt);
    h_->stmt = SQL_NULL_HSTMT;
    if (connected_) odbcfns.SQLDisconnect(h_->dbc);
    connected_ = false;
}

// ---- errors -----------------------------------------------------------------------------------

void get_driver_errmsg(SQLSMALLINT type, SQLHANDLE handle, SQLRETURN result) {
    killus();
    retval_set_scalar("sqlerror", static_cast<double>(result));
    // The number stored is the ODBC return code passed in, for example -1 for SQL_ERROR. The
    // driver's native error number is read below but not stored.
    usresult[1] = static_cast<double>(result);
    SQLCHAR state[8] = {}, text[512] = {};
    SQLINTEGER native = 0;
    SQLSMALLINT len = 0;
    // Only the first diagnostic record is shown. When there is none, nothing is printed, but the
    // results set above remain.
    if (!sqlok(odbcfns.SQLGetDiagRec(type, handle, 1, state, &native, text, sizeof text, &len))) return;
    // What the driver says went wrong (no such table, bad SQL, ...), with its SQLSTATE.
    keep lev(c_outlev, u8{LEV_ERROR});
    spout21((std::string(reinterpret_cast<const char*>(text)) + " (SQLSTATE " + reinterpret_cast<const char*>(state) + ")\n").c_str());
}

// Drains the queued diagnostics of the connection and then those of the environment. With debug on
// each message is printed; otherwise they are only noted and a single hint tells the user how to
// see them.
void ODBC_Errors(const odbchandlesdf* h) {
    bool any = false;
    for (SQLHDBC dbc : {h->dbc, static_cast<SQLHDBC>(SQL_NULL_HDBC)}) {
        // Each SQLError call returns the next record and removes it, so the same call is repeated
        // until it gives something other than SQL_SUCCESS. The limit of 1000 ends the loop even if
        // a driver keeps answering.
        for (int guard = 0; guard < 1000; guard++) {
            SQLCHAR state[8] = {}, text[250] = {};
            if (odbcfns.SQLError(h->env, dbc, SQL_NULL_HSTMT, state, nullptr, text, sizeof text, nullptr) != SQL_SUCCESS) break;
            any = true;
            if (dorir_debug)
                say(3, std::string(reinterpret_cast<const char*>(text)) + ", SQLSTATE=" + reinterpret_cast<const char*>(state) + "\n");
        }
        // With a null connection the first pass has already read the environment's queue, so a
        // second pass would ask the same thing again.
        if (h->dbc == SQL_NULL_HDBC) break;
    }
    if (any && !dorir_debug) {
        keep lev(c_outlev, u8{LEV_ERROR});
        textout.levelcolor();
        spoutkdm("{p}ODBC error; type -{cmd:set debug on}- and re-run command to see extended error information{p_end}\n");
    }
}

int get_sourcepath(std::string* dst, const odbchandlesdf* h) {
    SQLCHAR name[256] = {};
    SQLSMALLINT len = 0;
    // The size passed is one less than the buffer, so its last byte stays zero. *dst is assigned
    // only on success.
    sqlerr = odbcfns.SQLGetInfo(h->dbc, SQL_DATABASE_NAME, name, 255, &len);
    if (!sqlok(sqlerr)) {
        get_driver_errmsg(SQL_HANDLE_DBC, h->dbc, sqlerr);
        return RC_ODBCCONNECT;
    }
    *dst = reinterpret_cast<const char*>(name);
    return 0;
}

namespace {

bool servernameis(const odbchandlesdf* h, const char* want) {
    char name[512] = {};
    SQLSMALLINT len = 0;
    // A driver that cannot tell its server name counts as no match, so the three tests below then
    // answer false.
    if (!sqlok(odbcfns.SQLGetInfo(h->dbc, SQL_SERVER_NAME, name, sizeof name, &len))) return false;
    return std::strcmp(name, want) == 0;
}

}  // namespace

bool isExcel(const odbchandlesdf* h) { return servernameis(h, "EXCEL"); }
bool useReal(const odbchandlesdf* h) { return servernameis(h, "EXCEL"); }
bool useDouble(const odbchandlesdf* h) { return servernameis(h, "ACCESS"); }

// ---- names in SQL -----------------------------------------------------------------------------

bool sql_plainname(const std::string& name, bool dotted) {
    // start is true wherever a new part must begin, which is at the first character and after each
    // accepted dot. A part begins with a letter or underscore and goes on with letters, digits or
    // underscores.
    bool start = true;
    for (char ch : name) {
        // The character tests of the C library are undefined for negative values, which a plain
        // char can have for non-ASCII bytes.
        const unsigned char c = static_cast<unsigned char>(ch);
        if (start) {
            if (!(std::isalpha(c) || c == '_')) return false;
            start = false;
        } else if (c == '.' && dotted) {
            start = true;
        } else if (!(std::isalnum(c) || c == '_')) {
            return false;
        }
    }
    // start is still true for an empty name or one ending in a dot, so both are refused. With
    // dotted set, a.b passes while a. and a..b do not.
    return !start;
}

// An inner double quote is doubled, as SQL asks: a"b becomes "a""b".
std::string sql_quoted(const std::string& name) {
    std::string s = "\"";
    for (char c : name) {
        s.push_back(c);
        if (c == '"') s.push_back('"');
    }
    return s + "\"";
}

// quote forces the quotes. Without it a name like price is returned unchanged, while order date
// gets quotes because of its blank.
std::string sql_name(const std::string& name, bool quote, bool dotted) {
    if (!quote && sql_plainname(name, dotted)) return name;
    return sql_quoted(name);
}

// Closes the gaps left by skipped columns, so that slot v belongs to variable v. Slot 0 is unused.
// Records in slots 1, 3 and 4 end up in 1, 2 and 3, and slot 4 is left null by the move. Only the
// pointers move: the records stay at the addresses bound to the driver.
void compress_loadlist(loadlistdf* list) {
    size_t to = 1;
    for (size_t i = 1; i < list->size(); i++)
        if ((*list)[i]) {
            if (i != to) (*list)[to] = std::move((*list)[i]);
            to++;
        }
}

}  // namespace dorir
