// Named scalars: kind-15 objects whose length field tells the type (0 numeric, one double;
// n > 0 a string of n - 1 characters and its NUL). Scalars share one name space with user
// matrices: storing a scalar removes a matrix of the same name and its stripes.
#include <cstdio>
#include <cstring>

#include "engine/base/errors.h"
#include "engine/base/strutil.h"
#include "engine/data/dm.h"
#include "engine/data/results.h"
#include "engine/data/vartype.h"

namespace dorir {

static void dropmatrix(const char* name) {
    for (int k : {DM_MATRIX, DM_MATROWS, DM_MATCOLS})
        if (void* p = dmfind0(name, k)) dmrm(p);
}

int sclrsv(const char* name, const double* value) {
    const double canon = canondbl(*value);
    const double* x = &canon;
    int len = 0;
    void* p = dmfind(name, DM_SCALAR, &len);
    if (p && len == 0) {
        std::memcpy(p, x, sizeof *x);
        return 0;
    }
    if (p)
        dmrm(p);
    else
        dropmatrix(name);
    return dmsave(name, DM_SCALAR, 0, x, sizeof *x) ? 0 : 950;
}

int ssclrsv(const char* name, const char* text) {
    int n = static_cast<int>(std::strlen(text)) + 1;
    int len = 0;
    void* p = dmfind(name, DM_SCALAR, &len);
    if (p && len == n) {
        std::memcpy(p, text, static_cast<size_t>(n));
        return 0;
    }
    if (p)
        dmrm(p);
    else
        dropmatrix(name);
    return dmsave(name, DM_SCALAR, n, text, static_cast<u64>(n)) ? 0 : 950;
}

static int scalarnotfound(const char* name, int print) {
    if (!print) return RC_NOTFOUND;
    char buf[48];
    std::snprintf(buf, sizeof buf, "scalar %.32s", name);
    return gnrnotfound(buf);
}

int sclrld(const char* name, double* value, int print) {
    int len = 0;
    void* p = dmfind(name, DM_SCALAR, &len);
    if (!p) return scalarnotfound(name, print);
    if (len != 0) return print ? error(RC_TYPEMISMATCH) : 109;
    std::memcpy(value, p, sizeof *value);
    return 0;
}

int ssclrld(const char* name, std::span<char> buf, int print) {
    copyz(buf, "");
    int len = 0;
    void* p = dmfind(name, DM_SCALAR, &len);
    if (!p) return scalarnotfound(name, print);
    if (len == 0) return print ? error(RC_TYPEMISMATCH) : 109;
    copyz(buf, std::string_view(static_cast<const char*>(p), static_cast<size_t>(len - 1)));
    return 0;
}

bool ismatrixname(const char* name) { return name[0] && std::strlen(name) <= 32 && dmfind0(name, DM_MATRIX) != nullptr; }

}  // namespace dorir
