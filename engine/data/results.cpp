// Stored results r(), e(), s() and return(): storage rules, the internal scalar tables, the
// find and get operations, setting, erasing, clearing and moving (see results.h).
#include "engine/data/results.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/base/strutil.h"
#include "engine/data/dataset.h"
#include "engine/data/dm.h"
#include "engine/data/memory.h"
#include "engine/data/numfmt.h"
#include "engine/data/vartype.h"
#include "engine/output/spout.h"
#include "engine/base/reset.h"

namespace dorir {

u8 retval_flag = 0;
double usresult[21];
double local_retval[RV_TABLE];
char local_retval_name[RV_TABLE][33];
int local_retval_n = 0;
double local_estval[RV_TABLE];
char local_estval_name[RV_TABLE][33];
int local_estval_n = 0;
int lastest = 0;
u8 lastest_op = 0;

// The found result.
static int found_class = 0;          // 0 none, 1 r() table, 2 e() table, 3 scalar, 4 macro, 5 matrix
static int found_i = 0;              // table slot for classes 1 and 2
static const void* found_loc = nullptr;  // payload for classes 3-5

static const resetter reset_here({retval_flag, usresult, local_retval, local_retval_name, local_retval_n, local_estval,
                                  local_estval_name, local_estval_n, lastest, lastest_op, found_class, found_i,
                                  found_loc});

static void dropname(const char* name, int kind) {
    while (void* p = dmfind0(name, kind)) dmrm(p);
}

// ---- finding ----------------------------------------------------------------------------------------

void retval_not_found() {
    found_class = 0;
    found_loc = nullptr;
}

int val_find(const char* name, int scalarkind, int macrokind, int matrixkind) {
    retval_not_found();
    if (scalarkind >= 0 && (found_loc = dmfind(name, scalarkind, nullptr))) {
        found_class = 3;
        return RFOUND_SCALAR;
    }
    if (macrokind >= 0 && (found_loc = dmfind(name, macrokind, nullptr))) {
        found_class = 4;
        return RFOUND_MACRO;
    }
    if (matrixkind >= 0 && (found_loc = dmfind(name, matrixkind, nullptr))) {
        found_class = 5;
        return RFOUND_MATRIX;
    }
    found_loc = nullptr;
    return RFOUND_NONE;
}

static int tableslot(char (*names)[33], int n, const char* name) {
    for (int i = 0; i < n; i++)
        if (std::strcmp(names[i], name) == 0) return i;
    return -1;
}

int retval_find(const char* name) {
    if (retval_flag & 1) {
        int i = tableslot(local_retval_name, local_retval_n, name);
        if (i >= 0) {
            found_class = 1;
            found_i = i;
            found_loc = nullptr;
            return RFOUND_SCALAR;
        }
    }
    return val_find(name, DM_RSCALAR, DM_RMACRO, DM_RMATRIX);
}

int estval_find(const char* name) {
    int i = tableslot(local_estval_name, local_estval_n, name);
    if (i >= 0) {
        found_class = 2;
        found_i = i;
        found_loc = nullptr;
        return RFOUND_SCALAR;
    }
    return val_find(name, DM_ESCALAR, DM_EMACRO, DM_EMATRIX);
}

int sretval_find(const char* name) { return val_find(name, -2, DM_SMACRO, -2); }
int myretval_find(const char* name) { return val_find(name, typelmac + 64, typelmac + 128, typelmac + 192); }

int gretval_find(int family, const char* name) {
    switch (family) {
    case RF_R: return retval_find(name);
    case RF_RETURN: return myretval_find(name);
    case RF_E: return estval_find(name);
    case RF_S: return sretval_find(name);
    default: return 0;
    }
}

// ---- getting ----------------------------------------------------------------------------------------

static double scalarof(const void* p) {
    double x;
    std::memcpy(&x, p, sizeof x);
    return x;
}

double retval_get_as_double() {
    switch (found_class) {
    case 1: return local_retval[found_i];
    case 2: return local_estval[found_i];
    case 3: return scalarof(found_loc);
    default: return misval;
    }
}

char* retval_get_as_string(char* dst, int size) {
    if (size <= 0) return dst;
    dst[0] = 0;
    if (found_class >= 1 && found_class <= 3) {
        std::string s;
        {
            keep dpc(dorir_dpc, u8{0});
            s = sreforms("%18.0g", retval_get_as_double());
        }
        size_t a = s.find_first_not_of(' ');
        s = a == std::string::npos ? "" : s.substr(a);
        while (!s.empty() && s.back() == ' ') s.pop_back();
        std::snprintf(dst, static_cast<size_t>(size), "%s", s.c_str());
    } else if (found_class == 4) {
        std::snprintf(dst, static_cast<size_t>(size), "%s", static_cast<const char*>(found_loc));
    } else if (found_class == 5) {
        std::snprintf(dst, static_cast<size_t>(size), "matrix");
    }
    return dst;
}

int retval_get_as_double_any(double* x) {
    if (found_class >= 1 && found_class <= 3) {
        *x = retval_get_as_double();
        return 0;
    }
    if (found_class == 4) {
        char buf[244];
        std::snprintf(buf, sizeof buf, "%s", static_cast<const char*>(found_loc));
        char* end = nullptr;
        double v = std::strtod(buf, &end);
        if (end == buf) return 1;
        while (*end == ' ') end++;
        if (*end) return 1;
        *x = v;
        return 0;
    }
    return 1;
}

const char* retval_get_strptr() { return found_class == 4 ? static_cast<const char*>(found_loc) : nullptr; }

double estval_get_double(const char* name) { return estval_find(name) == RFOUND_SCALAR ? retval_get_as_double() : misval; }

char* estuseshort(const char* name, char* buf, int buflen) {
    buf[0] = 0;
    if (const char* p = static_cast<const char*>(dmfind(name, DM_EMACRO, nullptr))) std::snprintf(buf, static_cast<size_t>(buflen), "%s", p);
    return buf;
}

bool retval_get_internal_scalar(int i, std::span<char> namebuf, double* x) {
    if (!(retval_flag & 1) || i >= local_retval_n) return false;
    copyz(namebuf, local_retval_name[i]);
    *x = local_retval[i];
    return true;
}

bool estval_get_internal_scalar(int i, std::span<char> namebuf, double* x) {
    if (i >= local_estval_n) return false;
    copyz(namebuf, local_estval_name[i]);
    *x = local_estval[i];
    return true;
}

bool lhs_get_internal_scalar(int family, int i, std::span<char> namebuf, double* x) {
    if (family == RF_R) return retval_get_internal_scalar(i, namebuf, x);
    if (family == RF_E) return estval_get_internal_scalar(i, namebuf, x);
    return false;
}

// ---- setting r() ------------------------------------------------------------------------------------

int retval_set_scalar(const char* name, double x) {
    if (!(retval_flag & 1)) {
        retval_flag |= 1;
        local_retval_n = 0;
    }
    if (local_retval_n < RV_TABLE) {
        std::snprintf(local_retval_name[local_retval_n], 33, "%s", name);
        local_retval[local_retval_n++] = x;
        return 0;
    }
    retval_flag |= 2;
    // A value the store refuses is reported, not lost silently.
    return dmsave(name, DM_RSCALAR, 0, &x, sizeof x) ? 0 : 950;
}

void retval_reset_scalar(const char* name, double x) {
    if (retval_find(name) == RFOUND_SCALAR && found_class == 1) local_retval[found_i] = x;
}

int retval_set_local(const char* name, const char* text) {
    if (!text || !*text) return 0;
    size_t n = std::strlen(text) + 1;
    retval_flag |= 2;
    return dmsave(name, DM_RMACRO, static_cast<int>(n), text, n) ? 0 : 950;
}

// Stores the macro even when empty, replacing one of that name (commands that report an empty
// list as defined).
int rmacsave(const char* name, const char* value) {
    dropname(name, DM_RMACRO);
    size_t n = std::strlen(value) + 1;
    retval_flag |= 2;
    return dmsave(name, DM_RMACRO, static_cast<int>(n), value, n) ? 0 : 950;
}

const char* rmacfind(const char* name) { return static_cast<const char*>(dmfind(name, DM_RMACRO, nullptr)); }

// ---- setting e() ------------------------------------------------------------------------------------

int estval_set_scalar(const char* name, double x) {
    if (local_estval_n < RV_TABLE) {
        std::snprintf(local_estval_name[local_estval_n], 33, "%s", name);
        local_estval[local_estval_n++] = x;
        return 0;
    }
    return dmsave(name, DM_ESCALAR, 0, &x, sizeof x) ? 0 : 950;
}

int estval_reset_scalar(const char* name, double x) {
    estval_erase(name);
    return estval_set_scalar(name, x);
}

int estval_set_local(const char* name, const char* text) {
    if (!text || !*text) return 0;
    size_t n = std::strlen(text) + 1;
    return dmsave(name, DM_EMACRO, static_cast<int>(n), text, n) ? 0 : 950;
}

int estval_reset_local(const char* name, const char* text) {
    estval_erase(name);
    return estval_set_local(name, text);
}

// ---- setting s() and return() ------------------------------------------------------------------

static int storemacro(const char* name, const char* text, int kind) {
    if (!text || !*text) return 0;
    size_t n = std::strlen(text) + 1;
    return dmsave(name, kind, static_cast<int>(n), text, n) ? 0 : 950;
}

int sretval_reset_local(const char* name, const char* text) {
    dropname(name, DM_SMACRO);
    return storemacro(name, text, DM_SMACRO);
}

int myretval_reset_scalar(const char* name, double x) {
    myretval_erase(name);
    return dmsave(name, typelmac + 64, 0, &x, sizeof x) ? 0 : 950;
}

int myretval_reset_local(const char* name, const char* text) {
    myretval_erase(name);
    return storemacro(name, text, typelmac + 128);
}

// ---- erasing and clearing ------------------------------------------------------------------------

static bool tableerase(char (*names)[33], double* values, int* n, const char* name) {
    int i = tableslot(names, *n, name);
    if (i < 0) return false;
    for (int k = i + 1; k < *n; k++) {
        std::memcpy(names[k - 1], names[k], 33);
        values[k - 1] = values[k];
    }
    (*n)--;
    return true;
}

static void erasefamily(const char* name, int sk, int mk, int xk) {
    dropname(name, sk);
    dropname(name, mk);
    if (dmfind0(name, xk)) {
        dropname(name, xk);
        dropname(name, xk + 1);
        dropname(name, xk + 2);
    }
}

void retval_erase(const char* name) {
    if (tableerase(local_retval_name, local_retval, &local_retval_n, name)) return;
    erasefamily(name, DM_RSCALAR, DM_RMACRO, DM_RMATRIX);
}

void estval_erase(const char* name) {
    if (tableerase(local_estval_name, local_estval, &local_estval_n, name)) return;
    erasefamily(name, DM_ESCALAR, DM_EMACRO, DM_EMATRIX);
}

void myretval_erase(const char* name) {
    for (int k : {64, 128, 192, 256, 320}) dropname(name, typelmac + k);
}

void retval_zap() {
    for (int k = DM_RSCALAR; k <= DM_RMATCOLS; k++) dmzap(k);
    local_retval_n = 0;
    retval_flag = 0;
}

void retval_clear() {
    if (retval_flag & 2)
        for (int k = DM_RSCALAR; k <= DM_RMATCOLS; k++) dmzap(k);
    local_retval_n = 0;
    retval_flag = 0;
}

void rclear() { retval_clear(); }

// Removes every object of kind whose name begins with "S_E_" (and, for user matrices, the
// stripes of the same name).
static void drop_s_e(int kind) {
    char name[40];
    void* p = dmnext(nullptr, name, kind, nullptr);
    while (p) {
        char next_name[40];
        void* next = dmnext(p, next_name, kind, nullptr);
        if (std::strncmp(name, "S_E_", 4) == 0) {
            dmrm(p);
            if (kind == DM_MATRIX) {
                dropname(name, DM_MATROWS);
                dropname(name, DM_MATCOLS);
            }
        }
        p = next;
        std::memcpy(name, next_name, sizeof name);
    }
}

void estval_clear() {
    lastest = 0;
    lastest_op = 0;
    local_estval_n = 0;
    for (int k : {DM_ESTRESULT, DM_ECOLNAMES, DM_ESCALAR, DM_EMACRO, DM_EMATRIX, DM_EMATROWS, DM_EMATCOLS}) dmzap(k);
    drop_s_e(DM_GLOBAL);
    drop_s_e(DM_SCALAR);
    drop_s_e(DM_MATRIX);
}

void estval_partial_clear_for_post() {
    lastest = 0;
    lastest_op = 0;
    dmzap(DM_ESTRESULT);
    dmzap(DM_ECOLNAMES);
}

void estval_partial_clear_for_huber() {
    local_estval_n = 0;
    dmzap(DM_ESCALAR);
    dmzap(DM_EMACRO);
}

void sretval_clear() { dmzap(DM_SMACRO); }

void myretval_clear() {
    for (int k : {64, 128, 192, 256, 320}) dmzap(typelmac + k);
}

// ---- moving ------------------------------------------------------------------------------------------

static int table_to_objects(char (*names)[33], double* values, int* n, int kind) {
    int made = 0;
    for (int i = 0; i < *n; i++) {
        if (!dmsave(names[i], kind, 0, &values[i], sizeof(double))) {
            for (int k = made - 1; k >= 0; k--)
                if (void* p = dmfind0(names[k], kind)) dmrm(p);
            return RC_STOREMEM;
        }
        made++;
    }
    *n = 0;
    return 0;
}

int retval_internal_to_dynamic() {
    if (int rc = table_to_objects(local_retval_name, local_retval, &local_retval_n, DM_RSCALAR)) return rc;
    retval_flag |= 2;
    return 0;
}

int estval_internal_to_dynamic() { return table_to_objects(local_estval_name, local_estval, &local_estval_n, DM_ESCALAR); }

int myretval_add() {
    if (retval_flag & 1) {
        for (int i = 0; i < local_retval_n; i++) {
            const char* name = local_retval_name[i];
            if (myretval_find(name)) continue;
            if (int rc = myretval_reset_scalar(name, local_retval[i])) return rc;
        }
    }
    if (retval_flag & 2) {
        static const int from[] = {DM_RSCALAR, DM_RMACRO, DM_RMATRIX, DM_RMATCOLS, DM_RMATROWS};
        static const int to[] = {64, 128, 192, 320, 256};
        for (int k = 0; k < 5; k++) {
            // A pending value of the same name wins over the r() one.
            char name[40];
            void* p = dmnext(nullptr, name, from[k], nullptr);
            while (p) {
                char next_name[40];
                void* next = dmnext(p, next_name, from[k], nullptr);
                if (k >= 2 || !myretval_find(name))
                    dmretype(p, typelmac + to[k]);
                else
                    dmrm(p);
                p = next;
                std::memcpy(name, next_name, sizeof name);
            }
        }
    }
    retval_clear();
    return pollbreak();
}

static int lhs_sclr(int family) { return family == RF_R ? DM_RSCALAR : DM_ESCALAR; }
static int lhs_macro(int family) { return family == RF_R ? DM_RMACRO : family == RF_E ? DM_EMACRO : DM_SMACRO; }
static int lhs_matrix(int family) { return family == RF_R ? DM_RMATRIX : DM_EMATRIX; }

// ---- name lists -----------------------------------------------------------------------------------

int retvals_dir(int family, int what, std::span<char> dst) {
    copyz(dst, "");
    std::string out;
    bool full = false;
    auto add = [&](const char* n) {
        if (full) return;
        size_t need = out.size() + (out.empty() ? 0 : 1) + std::strlen(n);
        if (static_cast<int>(need) >= macrolen) {
            full = true;
            return;
        }
        if (!out.empty()) out += ' ';
        out += n;
    };
    char name[40];
    auto walk = [&](int kind) {
        for (void* p = dmnext(nullptr, name, kind, nullptr); p; p = dmnext(p, name, kind, nullptr)) add(name);
    };
    if (what == 1 && family != RF_S) {
        double x;
        for (int i = 0; lhs_get_internal_scalar(family, i, name, &x); i++) add(name);
        walk(lhs_sclr(family));
    } else if (what == 2) {
        walk(lhs_macro(family));
    } else if (what == 3 && family != RF_S) {
        if (family == RF_E) {
            if (dmfind0("_b", DM_ESTRESULT)) add("b");
            if (dmfind0("VCE", DM_ESTRESULT)) add("V");
        }
        walk(lhs_matrix(family));
    } else if (what == 4 && family == RF_E) {
        if (lastest && sysfindvar("(e)")) add("sample");
    }
    copyz(dst, out);
    return full ? error(RC_SYSLIMIT) : 0;
}

void retval_debug() {
    spoutf("retval_flag = %d  local_retval_n = %d\n", retval_flag, local_retval_n);
    for (int i = 0; i < local_retval_n; i++) {
        spoutf("%d.  |%s| ", i, local_retval_name[i]);
        spout21(sreforms("%18.0g", local_retval[i]).c_str());
        newline();
    }
}

}  // namespace dorir
