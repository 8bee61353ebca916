// The plug-in interface: the callback table handed to plug-ins (include/dorir_plugin.h gives
// its C types), the commands plugin call and plugin xeq, the call of a plug-in program typed as a
// command, the version rules checked at every call and the argument list built from options.
//
// Grammar:  plugin call NAME [varlist] [if] [in] [, arguments]
//           plugin xeq NAME FUNCTION
//
// The data slots serve millions of calls per command: the checked ones compare the indexes with
// the call's bounds kept in plain integers and read or write the cell, with no allocation or
// string work per call.
#include "engine/kernel/plugincalls.h"

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/limits.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/base/reset.h"
#include "engine/base/textout.h"
#include "engine/data/checks.h"
#include "engine/data/dataset.h"
#include "engine/data/dm.h"
#include "engine/data/fmtinfo.h"
#include "engine/data/labfmt.h"
#include "engine/data/numfmt.h"
#include "engine/data/results.h"
#include "engine/data/vartype.h"
#include "engine/data/vlabel.h"
#include "engine/expr/exprfcn.h"
#include "engine/expr/mathfn.h"
#include "engine/expr/rng.h"
#include "engine/kernel/dofile.h"
#include "engine/kernel/kernel.h"
#include "engine/kernel/program.h"
#include "engine/matrix/matstore.h"
#include "engine/output/spout.h"
#include "engine/parse/macro.h"
#include "engine/parse/parse.h"
#include "engine/parse/tokenizer.h"
#include "engine/parse/varlist.h"
#include "include/dorir_plugin.h"

namespace dorir {

static_assert(sizeof(dorir_table) == sizeof stp, "the callback table has 53 pointer-sized slots");

namespace {

// ---- the call in progress ------------------------------------------------------------------
// Valid only while a plug-in runs; set by plugincall and cleared after it.
struct callstatedf {
    std::vector<int> vars;   // dataset numbers of the call's variables, in typed order
    std::vector<u8> isstr;   // 1 where the call's variable is a string variable
    int nvars = 0;           // vars.size(), kept as int for the hot slots
    int first = 1;           // the in range
    int last = 0;
};
callstatedf callstate;

const resetter reset_here({callstate});

// ---- output, input and polling -------------------------------------------------------------
int cb_display(const char* text) { return text ? spoutkdm(text) : 0; }
int cb_display_plain(const char* text) { return text ? spoutnokdm(text) : 0; }
void cb_flush() { spoutflush(); }
int cb_set_level(int level) {
    if (level < 0 || level > 3) return RC_SYNTAX;
    c_outlev = static_cast<u8>(level);
    spout_setcoloroflev();
    return 0;
}
int cb_error(const char* text) { return text ? spouterr(text) : 0; }

// One input line into buf (DORIR_INPUT_LEN bytes, longer lines cut); the command line being run
// and the tokenizer's place in it are put back afterwards.
int cb_get_input(char* buf) {
    if (!buf) return 1;
    buf[0] = 0;
    std::string saved(console);
    tokposdf pos;
    stattok(&pos);
    if (!nokbrd || dofilep) {
        console[0] = 0;
        readcons(conslen, 1, 0, 0);
        copyz(std::span<char>(buf, DORIR_INPUT_LEN), console);
    }
    copyz(std::span<char>(console, static_cast<size_t>(conslen)), saved.c_str());
    resettok(&pos);
    return buf[0] == 0 ? 1 : 0;
}

int cb_poll() {
    if (!dorir_console && ++poll_counter >= poll_rate) {
        poll_counter = 0;
        search_event();
    }
    return stopflag;
}
int cb_poll_now() {
    if (!dorir_console) search_event_now();
    return stopflag;
}

// ---- formatting and tokens -----------------------------------------------------------------
bool validfmt(const char* fmt) {
    fmtinfodf info;
    return fmt && chkfmt(fmt, 0, &info) == 0;
}
char* cb_format(char* buf, const char* fmt, double x) {
    if (!buf) return nullptr;
    buf[0] = 0;
    if (validfmt(fmt)) safereforms(std::span<char>(buf, DORIR_FORMAT_LEN), fmt, x);
    return buf;
}
char* cb_format_label(char* buf, const char* label, const char* fmt, double x) {
    if (!buf) return nullptr;
    buf[0] = 0;
    if (!validfmt(fmt)) return buf;
    void* set = (label && *label && chkname(label, 0) == 0) ? vlfind(label) : nullptr;
    safereforml(std::span<char>(buf, DORIR_FORMAT_LEN), fmt, set, x);
    return buf;
}
char* cb_next_token(char* buf, int size, int kind) {
    if (!buf || size < 1) return buf;
    buf[0] = 0;
    const char* set = kind == 1 ? prsestd : kind == 2 ? prsefls : kind == 3 ? prsenum : nullptr;
    if (set) copyz(std::span<char>(buf, static_cast<size_t>(size)), gettok(set));
    return buf;
}

// ---- macros and scalars --------------------------------------------------------------------
// A name from a plug-in: the engine's name rules, and no blank, control or 8-bit character.
bool badname(const char* name) {
    if (!name || chkname(name, 0) != 0) return true;
    for (const char* p = name; *p; p++)
        if (static_cast<unsigned char>(*p) <= ' ' || static_cast<unsigned char>(*p) >= 127) return true;
    return false;
}

int cb_macro_save(const char* name, const char* value) {
    if (badname(name)) return RC_SYNTAX;
    return macresave(name, value ? value : "");
}
int cb_macro_use(const char* name, char* buf, int size) {
    if (badname(name)) return RC_SYNTAX;
    if (!buf || size < 1) return RC_SYNTAX;
    macuse(name, std::span<char>(buf, static_cast<size_t>(size)));
    return 0;
}
int cb_scalar_use(const char* name, double* out) {
    if (badname(name) || !out) return RC_SYNTAX;
    return sclrld(name, out, 0);
}
int cb_scalar_save_p(const char* name, const double* value) {
    if (badname(name) || !value) return RC_SYNTAX;
    return sclrsv(name, value);
}
int cb_scalar_save(const char* name, double value) { return cb_scalar_save_p(name, &value); }

// ---- matrices ------------------------------------------------------------------------------
// The user matrix name into h; 198 for a bad name, 111 when there is none.
int findmat(const char* name, matdf* h) {
    if (badname(name)) return RC_SYNTAX;
    keep<int> kind(dynmattype, DM_MATRIX);
    if (!matset(name, h)) return RC_NOTFOUND;
    return 0;
}
bool dense(const matdf& h) { return h.type == MAT_FULL || h.type == MAT_SYMMETRIC; }

int cb_matrix_store(const char* name, int shape, const double* values, int ld, int r1, int r2, int c1, int c2) {
    if (badname(name)) return RC_SYNTAX;
    if (shape != 0 && shape != 1) return 9997;
    if (!values || r1 < 0 || c1 < 0 || r2 < r1 || c2 < c1 || ld <= c2 || r2 >= matsize || c2 >= matsize) return RC_BADCALL;
    if (shape == 1 && r2 - r1 != c2 - c1) return RC_BADCALL;
    killusermat(name);
    keep<int> kind(dynmattype, DM_MATRIX);
    matdf h;
    if (int rc = makeusermat(&h, name, shape ? MAT_SYMMETRIC : MAT_FULL, r2 - r1 + 1, c2 - c1 + 1)) return rc;
    for (int i = r1; i <= r2; i++)
        for (int j = c1; j <= (shape ? c1 + (i - r1) : c2); j++)
            matstel(&h, i - r1, j - c1, values[static_cast<size_t>(i) * static_cast<size_t>(ld) + static_cast<size_t>(j)]);
    return 0;
}
int cb_matrix_load(const char* name, double* dst, int ld) {
    matdf h;
    if (int rc = findmat(name, &h)) return rc;
    if (!dst || ld < h.rows || ld < h.cols) return RC_BADCALL;
    matexpand(&h, dst, ld);
    return 0;
}
int cb_matrix_info(const char* name, int info[4]) {
    if (!info) return 1;
    matdf h;
    info[0] = info[1] = info[2] = info[3] = 0;
    if (findmat(name, &h)) return 1;
    info[0] = h.type == MAT_FULL ? 0 : h.type == MAT_SYMMETRIC ? 1 : -1;
    info[1] = h.type == MAT_SPARSE ? h.count : 0;
    info[2] = h.rows;
    info[3] = h.cols;
    return static_cast<int>(h.type);
}
int cb_matrix_el0(const char* name, int row, int col, double* out) {
    matdf h;
    if (int rc = findmat(name, &h)) return rc;
    if (!dense(h)) return RC_BADCALL;
    if (row < 0 || col < 0 || row >= h.rows || col >= h.cols || !out) return RC_CONFORM;
    *out = matel(&h, row, col);
    return 0;
}
// Elements counted from 1, with the checks: 198, 111, 498 (neither full nor symmetric), 503.
int checkedel(const char* name, int row, int col, matdf* h) {
    if (int rc = findmat(name, h)) return rc;
    if (!dense(*h)) return RC_CMDFAILED;
    if (row < 1 || col < 1 || row > h->rows || col > h->cols) return RC_CONFORM;
    return 0;
}
int cb_safe_matrix_el(const char* name, int row, int col, double* out) {
    matdf h;
    if (int rc = checkedel(name, row, col, &h)) return rc;
    if (out) *out = matel(&h, row - 1, col - 1);
    return 0;
}
int cb_safe_matrix_store(const char* name, int row, int col, double x) {
    matdf h;
    if (int rc = checkedel(name, row, col, &h)) return rc;
    matstel(&h, row - 1, col - 1, x);
    return 0;
}
int cb_matrix_el(const char* name, int row, int col, double* out) {
    keep<int> kind(dynmattype, DM_MATRIX);
    *out = matij(name, row - 1, col - 1);
    return 0;
}
int cb_matrix_store_el(const char* name, int row, int col, double x) {
    keep<int> kind(dynmattype, DM_MATRIX);
    matdf h;
    matset(name, &h);
    matstel(&h, row - 1, col - 1, x);
    return 0;
}
int cb_colsof(const char* name) {
    matdf h;
    return findmat(name, &h) == 0 && dense(h) ? h.cols : 0;
}
int cb_rowsof(const char* name) {
    matdf h;
    return findmat(name, &h) == 0 && dense(h) ? h.rows : 0;
}

// ---- the dataset ---------------------------------------------------------------------------
bool isstrtype(int v) { return is_strtype(typlist[v - 1]); }

double cb_data(int v, int i) { return dorir_data(v, i); }
double cb_safe_data(int v, int i) {
    if (v < 1 || v > nvar || i < 1 || i > nobs || isstrtype(v)) return misval;
    return dorir_data(v, i);
}
int cb_nobs() { return nobs; }
int cb_nvar() { return nvar; }
int cb_is_missing(double x) { return x >= misval ? 1 : 0; }
int cb_is_string(int v) { return v >= 1 && v <= nvar && isstrtype(v) ? 1 : 0; }
int cb_store(int v, int i, double x) {
    store(v, i, x);
    return 0;
}
int cb_safe_store(int j, int i, double x) {
    if (j < 1 || j > callstate.nvars || i < 1 || i > nobs) return RC_CMDFAILED;
    if (callstate.isstr[static_cast<size_t>(j - 1)]) return RC_TYPEMISMATCH;
    store(callstate.vars[static_cast<size_t>(j - 1)], i, x);
    return 0;
}
int cb_string_store(int j, int i, const char* text) {
    const int v = callstate.vars[static_cast<size_t>(j - 1)];
    if (!callstate.isstr[static_cast<size_t>(j - 1)]) return RC_TYPEMISMATCH;
    safe_sstore(v, i, text ? text : "");
    return 0;
}
int cb_selected(int i) { return i >= 1 && i <= nobs && selobs(i) ? 1 : 0; }
int cb_in_first() { return callstate.first; }
int cb_in_last() { return callstate.last; }
int cb_nvars() { return callstate.nvars; }
int cb_safe_vdata(int j, int i, double* out) {
    if (j < 1 || j > callstate.nvars || i < 1 || i > nobs) return RC_CMDFAILED;
    if (callstate.isstr[static_cast<size_t>(j - 1)]) return RC_TYPEMISMATCH;
    *out = dorir_data(callstate.vars[static_cast<size_t>(j - 1)], i);
    return 0;
}
int cb_vdata(int j, int i, double* out) {
    *out = dorir_data(callstate.vars[static_cast<size_t>(j - 1)], i);
    return 0;
}
int cb_sdata(int j, int i, char* buf) {
    if (!buf) return 0;
    buf[0] = 0;
    if (!callstate.isstr[static_cast<size_t>(j - 1)]) return 0;
    skorvi_data(callstate.vars[static_cast<size_t>(j - 1)], i, std::span<char>(buf, DORIR_STRING_LEN));
    return 0;
}

// The dataset variable name (an unambiguous abbreviation of at least minabbrev characters
// when varabbrev is on), then the entry of the call's variable list at that variable's dataset
// number; 0 for an absent or ambiguous name or a number beyond the call's list.
int cb_find_var(const char* name, int minabbrev) {
    if (badname(name)) return 0;
    const size_t n = std::strlen(name);
    int found = 0;
    bool ambiguous = false;
    for (int v = 1; v <= nvar; v++) {
        if (std::strcmp(varlist[v - 1], name) == 0) {
            found = v;
            ambiguous = false;
            break;
        }
        if (dorir_varabbrev && static_cast<int>(n) >= minabbrev && std::strncmp(varlist[v - 1], name, n) == 0) {
            if (found) ambiguous = true;
            found = v;
        }
    }
    if (!found || ambiguous || found > callstate.nvars) return 0;
    return callstate.vars[static_cast<size_t>(found - 1)];
}

char* cb_abbreviate(char* name, double width) {
    if (!name) return name;
    std::string s(name, strnlen(name, 32));
    size_t b = s.find_first_not_of(' '), e = s.find_last_not_of(' ');
    s = b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
    if (!(width >= misval) && width >= 1 && width < 33 && !s.empty()) s = abvar(s.c_str(), static_cast<int>(width));
    std::memcpy(name, s.c_str(), s.size() + 1);
    return name;
}

// ---- numbers -------------------------------------------------------------------------------
double cb_round(double x, double unit) { return stround(x, unit); }
double cb_sqrt(double x) { return x_screened(x, stsqrt); }
double cb_pow(double x, double y) { return x_pow(x, y); }
double cb_log(double x) { return x_screened(x, stlog); }
double cb_exp(double x) { return x_screened(x, stexp); }
double cb_uniform() { return strandom(); }

}  // namespace

void initpluginstruct(void** table) {
    dorir_table t{};
    t.display = cb_display;
    t.display_plain = cb_display_plain;
    t.flush = cb_flush;
    t.set_level = cb_set_level;
    t.get_input = cb_get_input;
    t.poll = cb_poll;
    t.poll_now = cb_poll_now;
    t.format = cb_format;
    t.format_label = cb_format_label;
    t.next_token = cb_next_token;
    t.macro_save = cb_macro_save;
    t.macro_use = cb_macro_use;
    t.scalar_use = cb_scalar_use;
    t.scalar_save_p = cb_scalar_save_p;
    t.matrix_store = cb_matrix_store;
    t.matrix_load = cb_matrix_load;
    t.matrix_info = cb_matrix_info;
    t.matrix_el0 = cb_matrix_el0;
    t.matsize.slot = nullptr;
    t.matsize.value = matsize;
    t.data = cb_data;
    t.safe_data = cb_safe_data;
    t.nobs = cb_nobs;
    t.nvar = cb_nvar;
    t.missing.value = misval;
    t.is_missing = cb_is_missing;
    t.find_var = cb_find_var;
    t.is_string = cb_is_string;
    t.abbreviate = cb_abbreviate;
    t.breakflag = &stopflag;
    t.round = cb_round;
    t.sqrt = cb_sqrt;
    t.pow = cb_pow;
    t.log = cb_log;
    t.exp = cb_exp;
    t.uniform = cb_uniform;
    t.store = cb_store;
    t.safe_store = cb_safe_store;
    t.string_store = cb_string_store;
    t.selected = cb_selected;
    t.in_first = cb_in_first;
    t.in_last = cb_in_last;
    t.nvars = cb_nvars;
    t.error = cb_error;
    t.safe_matrix_el = cb_safe_matrix_el;
    t.safe_matrix_store = cb_safe_matrix_store;
    t.matrix_el = cb_matrix_el;
    t.matrix_store_el = cb_matrix_store_el;
    t.safe_vdata = cb_safe_vdata;
    t.vdata = cb_vdata;
    t.colsof = cb_colsof;
    t.rowsof = cb_rowsof;
    t.scalar_save = cb_scalar_save;
    t.sdata = cb_sdata;
    std::memcpy(table, &t, sizeof t);
}

// ---- arguments -------------------------------------------------------------------------------

size_t getlen(const char* text) {
    size_t n = 0;
    while (text[n] && text[n] != ' ' && text[n] != '(' && text[n] != ',') n++;
    size_t k = n;
    while (text[k] == ' ') k++;
    if (text[k] != '(') return n;
    int depth = 0;
    for (;; k++) {
        if (!text[k]) return k;
        if (text[k] == '(') depth++;
        if (text[k] == ')' && --depth == 0) return k + 1;
    }
}

// One option at text: its text's start in *piece and length in *n; returns the position after
// the option (after a closing quote).
static const char* cutoption(const char* text, const char** piece, size_t* n) {
    while (*text == ' ') text++;
    if (text[0] == '"') {
        *piece = text + 1;
        const char* end = std::strchr(text + 1, '"');
        *n = end ? static_cast<size_t>(end - *piece) : std::strlen(*piece);
        return end ? end + 1 : *piece + *n;
    }
    if (text[0] == '`' && text[1] == '"') {
        *piece = text + 2;
        int depth = 1;
        for (const char* p = *piece; *p; p++) {
            if (p[0] == '`' && p[1] == '"') {
                depth++;
                p++;
            } else if (p[0] == '"' && p[1] == '\'' && --depth == 0) {
                *n = static_cast<size_t>(p - *piece);
                return p + 2;
            }
        }
        *n = std::strlen(*piece);
        return *piece + *n;
    }
    *piece = text;
    *n = getlen(text);
    return text + *n;
}

const char* proc_utl(const char* text, size_t* length) {
    const char* piece = text;
    cutoption(text, &piece, length);
    return piece;
}

int createoptions(int* argc, char** argv, std::span<char> buffer) {
    *argc = 0;
    // The options are read again from where the first begins: the parser records a quoted
    // option longer than a token as several pieces, which are one argument here.
    std::vector<std::pair<const char*, size_t>> pieces;
    const char* at = noptn > 0 ? optlist[0] : "";
    for (;;) {
        while (*at == ' ') at++;
        if (!*at || *at == ',') break;
        const char* piece = at;
        size_t n = 0;
        const char* next = cutoption(at, &piece, &n);
        at = next > at ? next : at + 1;
        while (n > 0 && piece[n - 1] == ' ') n--;
        pieces.emplace_back(piece, n);
    }
    if (pieces.size() >= PLUGIN_MAXARGS) {
        keep<u8> lev(c_outlev, LEV_ERROR);
        spout21("too many options\n");
        return RC_TOOMANYOPTS;
    }
    size_t used = 0;
    for (size_t i = 0; i < pieces.size(); i++) {
        const auto [piece, n] = pieces[i];
        if (used + n + 1 > PLUGIN_ARGBYTES - 2 || used + n + 1 > buffer.size()) {
            keep<u8> lev(c_outlev, LEV_ERROR);
            spout21("options too long\n");
            return RC_TOOMANYOPTS;
        }
        std::memcpy(buffer.data() + used, piece, n);
        buffer[used + n] = 0;
        argv[i] = buffer.data() + used;
        used += n + 1;
    }
    *argc = static_cast<int>(pieces.size());
    argv[pieces.size()] = nullptr;
    return 0;
}

// ---- calling ---------------------------------------------------------------------------------

int pluginxeq_wrk(plugindf* record, int kind, int argc, char** argv) {
    if (record->major < 1 || record->major > korvipgmaj) {
        keep<u8> lev(c_outlev, LEV_ERROR);
        spoutf("plugin interface version is %d.%d.\n", record->major, record->minor);
        spoutf("This Dorir only understands plugin interfaces up to %d.%d.\n", korvipgmaj, korvipgmin);
        return 9997;
    }
    initpluginstruct(stp);
    std::string name = kind == 1 ? "dorir_entry" : kind == 2 ? "dorir_call" : gettok(prsefls);
    if (!record->handle) return RC_BADCALL;
    // An export's name is a C identifier; anything else is never looked up.
    if (name.empty() || name.size() > 128 || std::isdigit(static_cast<unsigned char>(name[0])) ||
        name.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_") != std::string::npos)
        return error(RC_SYNTAX);
    c_outlev = LEV_TEXT;
    spout_setcoloroflev();
    void* fn = GetProcAddress(record->handle, name.c_str());
    if (!fn) return 9998;
    if (kind == 2) return reinterpret_cast<int (*)(int, char**)>(fn)(argc, argv);
    return reinterpret_cast<int (*)()>(fn)();
}

int pluginxeq(plugindf* record) { return pluginxeq_wrk(record, 0, 0, nullptr); }

int plugincall(plugindf* record) {
    byable = ABLE_NOTALLOWED;
    wgtable = ABLE_NOTALLOWED;
    wable = ABLE_NOTALLOWED;
    opable = ABLE_OPTIONAL;
    if (int rc = parse()) return rc;
    std::vector<char> buffer(PLUGIN_ARGBYTES);
    std::vector<char*> argv(PLUGIN_MAXARGS + 1, nullptr);
    int argc = 0;
    if (int rc = createoptions(&argc, argv.data(), buffer)) return rc;
    callstate = callstatedf{};
    if (vrange) {
        for (int k = 0; k < lnvar; k++) {
            const int v = varlist_vr[k];
            if (v < 1) continue;
            callstate.vars.push_back(v);
            callstate.isstr.push_back(isstrtype(v) ? 1 : 0);
        }
    }
    callstate.nvars = static_cast<int>(callstate.vars.size());
    callstate.first = nobs1;
    callstate.last = nobs2;
    struct clear {
        ~clear() { callstate = callstatedf{}; }
    } clearafter;
    return pluginxeq_wrk(record, 2, argc, argv.data());
}

}  // namespace dorir
