// Stored results r(), e() and s().
#include "engine/data/results.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/data/dm.h"
#include "engine/data/memory.h"
#include "engine/base/strutil.h"

namespace dorir {

u8 retval_flag = 0;
double usresult[21];

void retval_zap() {
    for (dmkind k = DM_RSCALAR; k <= DM_RMATCOLS; k++) dmzap(k);
}

void retval_clear() {
    retval_zap();
    retval_flag = 0;
}

void rclear() { retval_clear(); }

static void dropname(const char* name, dmkind k) {
    while (void* p = dmfind0(name, k)) dmrm(p);
}

int rmacsave(const char* name, const char* value) {
    dropname(name, DM_RMACRO);
    size_t n = std::strlen(value) + 1;
    if (!dmsave(name, DM_RMACRO, static_cast<int>(n), value, n)) return 950;
    retval_flag = 2;
    return 0;
}

const char* rmacfind(const char* name) { return static_cast<const char*>(dmfind(name, DM_RMACRO, nullptr)); }

int retval_set_scalar(const char* name, double x) {
    dropname(name, DM_RSCALAR);
    if (!dmsave(name, DM_RSCALAR, 1, &x, sizeof x)) return 950;
    retval_flag = 2;
    return 0;
}

int retval_set_local(const char* name, const char* text) {
    dropname(name, DM_RMACRO);
    if (!*text) return 0;
    return rmacsave(name, text);
}

// Removes every object of that name and kind, then stores a non-empty text as a macro of the
// macro kind.
static int resetmacro(const char* name, const char* text, dmkind macro) {
    dropname(name, macro);
    size_t n = std::strlen(text);
    if (!n) return 0;
    return dmsave(name, macro, static_cast<int>(n + 1), text, n + 1) ? 0 : 950;
}

void myretval_erase(const char* name) {
    dropname(name, typelmac + 64);
    dropname(name, typelmac + 128);
    dropname(name, typelmac + 192);
}

int myretval_reset_local(const char* name, const char* text) {
    myretval_erase(name);
    return resetmacro(name, text, typelmac + 128);
}

void estval_erase(const char* name) {
    dropname(name, DM_ESCALAR);
    dropname(name, DM_EMACRO);
    dropname(name, DM_EMATRIX);
}

int estval_reset_local(const char* name, const char* text) {
    estval_erase(name);
    return resetmacro(name, text, DM_EMACRO);
}

void sretval_clear() { dmzap(DM_SMACRO); }

int sretval_reset_local(const char* name, const char* text) { return resetmacro(name, text, DM_SMACRO); }

// The last lookup: its type code and payload.
static int found_type = 0;
static const void* found = nullptr;

void retval_not_found() {
    found_type = 0;
    found = nullptr;
}

static int lookup(const char* name, dmkind scalar, dmkind macro, dmkind matrix) {
    retval_not_found();
    if ((found = dmfind(name, scalar, nullptr))) return found_type = 15;
    if ((found = dmfind(name, macro, nullptr))) return found_type = 2;
    if (matrix >= 0 && (found = dmfind(name, matrix, nullptr))) return found_type = 9;
    return 0;
}

int retval_find(const char* name) { return lookup(name, DM_RSCALAR, DM_RMACRO, DM_RMATRIX); }
int estval_find(const char* name) { return lookup(name, DM_ESCALAR, DM_EMACRO, DM_EMATRIX); }

int sretval_find(const char* name) {
    retval_not_found();
    if ((found = dmfind(name, DM_SMACRO, nullptr))) return found_type = 2;
    return 0;
}

int myretval_find(const char* name) { return lookup(name, typelmac + 64, typelmac + 128, typelmac + 192); }

void retval_get_as_string(char* dst, int size) {
    if (size <= 0) return;
    dst[0] = 0;
    if (found_type == 15) {
        double x;
        std::memcpy(&x, found, sizeof x);
        u8 dpc = dorir_dpc;
        dorir_dpc = 0;
        std::snprintf(dst, static_cast<size_t>(size), "%s", trimblnk(sreforms("%18.0g", x)));
        dorir_dpc = dpc;
    } else if (found_type == 2) {
        std::snprintf(dst, static_cast<size_t>(size), "%s", static_cast<const char*>(found));
    } else if (found_type == 9) {
        std::snprintf(dst, static_cast<size_t>(size), "matrix");
    }
}
// Scalars and matrices are not kept by this build: none is ever found.
int retvals_dir(int cls, int kind, std::span<char> dst) {
    copyz(dst, "");
    dmkind k = 0;
    if (cls == 3) k = kind == 1 ? DM_RSCALAR : kind == 2 ? DM_RMACRO : kind == 3 ? DM_RMATRIX : 0;
    if (cls == 5) k = kind == 1 ? DM_ESCALAR : kind == 2 ? DM_EMACRO : kind == 3 ? DM_EMATRIX : 0;
    if (cls == 6) k = kind == 2 ? DM_SMACRO : 0;
    if (!k) return 0;
    std::string out;
    char name[40];
    for (void* p = dmnext(nullptr, name, k, nullptr); p; p = dmnext(p, name, k, nullptr)) {
        if (static_cast<int>(out.size() + std::strlen(name) + 1) >= macrolen) break;
        if (!out.empty()) out += ' ';
        out += name;
    }
    copyz(dst, out);
    return 0;
}

int sclrld(const char* name, double* value, int) {
    int len = 0;
    void* p = dmfind(name, DM_SCALAR, &len);
    if (!p || len != 0 || dmheader(p)->size < sizeof(double)) return 1;
    std::memcpy(value, p, sizeof(double));
    return 0;
}

int sclrsv(const char* name, const double* value) {
    while (void* p = dmfind0(name, DM_SCALAR)) dmrm(p);
    return dmsave(name, DM_SCALAR, 0, value, sizeof(double)) ? 0 : 950;
}
int ssclrld(const char*, std::span<char>, int) { return 1; }
bool ismatrixname(const char*) { return false; }

}  // namespace dorir
