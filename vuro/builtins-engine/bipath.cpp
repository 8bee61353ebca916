// The path built-ins over the engine's path utilities (engine/files/urlpath.h): pathjoin,
// pathbasename, adosubdir, pathrmsuffix, pathsuffix, pathkorvisuffix, pathasciisuffix,
// pathisabs and pathisurl. "/", ":" and "\" all separate directories; none of them touches the
// file system.
#include <string>

#include "engine/base/reset.h"
#include "engine/files/urlpath.h"
#include "vuro/builtins-engine/bifileframe.h"

namespace dorir {

namespace {

constexpr size_t PATH_MAX_TEXT = 498;  // bytes a path built-in takes

// A string 1 x 1 array: 3102 not a matrix, 3103 a view, 3254 not string, 3204 not 1 x 1.
bool patharg(const mmatdf* m) { return bi_check(m, {B_MAT, B_ARRAY, B_STRING, B_SCALAR}); }

void closetext(int nargs, const std::string& s) { bi_closestr(nargs, s.data(), static_cast<long>(s.size())); }

// One string argument in, one string out, with the length limit where the built-in has one.
template <class F>
void strpath(int nargs, const char* id, bool limited, F&& f) {
    m_xeqerrid = id;
    const mmatdf* a = bi_arg(nargs, 0);
    if (!patharg(a)) return;
    const std::string t = bi_ctext(a);
    if (limited && t.size() > PATH_MAX_TEXT) return static_cast<void>(bi_fail(3300));
    closetext(nargs, t.empty() && limited ? t : f(t.c_str()));
}

template <class F>
void flagpath(int nargs, const char* id, F&& f) {
    m_xeqerrid = id;
    const mmatdf* a = bi_arg(nargs, 0);
    if (!patharg(a)) return;
    bi_closedbl(nargs, f(bi_ctext(a).c_str()) ? 1 : 0);
}

void bipathjoin(int nargs, int) {
    m_xeqerrid = "pathjoin()";
    const mmatdf* d = bi_arg(nargs, 0);
    if (!patharg(d)) return;
    const mmatdf* f = bi_arg(nargs, 1);
    if (!patharg(f)) return;
    const std::string dir = bi_ctext(d), file = bi_ctext(f);
    if (dir.size() + file.size() > PATH_MAX_TEXT) return static_cast<void>(bi_fail(3300));
    closetext(nargs, pathjoin(dir.c_str(), file.c_str()));
}

void bipathbasename(int n, int) { strpath(n, "pathbasename()", true, [](const char* t) { return std::string(pathbasename(t)); }); }
void bipathrmsuffix(int n, int) { strpath(n, "pathrmsuffix()", true, [](const char* t) { return pathrmsuffix(t); }); }
void bipathsuffix(int n, int) { strpath(n, "pathsuffix()", false, [](const char* t) { return pathgetsuffix(t, 12); }); }
void biadosubdir(int n, int) { strpath(n, "adosubdir()", false, [](const char* t) { return pathgetadosubdir(t); }); }

void bipathkorvisuffix(int n, int) { flagpath(n, "pathkorvisuffix()", [](const char* t) { return pathkorvisuffix(t); }); }
void bipathasciisuffix(int n, int) { flagpath(n, "pathasciisuffix()", [](const char* t) { return pathasciisuffix(t); }); }
void bipathisurl(int n, int) { flagpath(n, "pathisurl()", [](const char* t) { return pathisurl(t); }); }

// A URL, a name beginning with a separator, or a name of two bytes or more beginning "~/".
void bipathisabs(int n, int) {
    flagpath(n, "pathisabs()", [](const char* t) {
        return pathisurl(t) || t[0] == '/' || t[0] == ':' || t[0] == '\\' || (t[0] == '~' && t[1] == '/');
    });
}

}  // namespace

static const resetter reset_here({});

void install_bipath() {
    bi_install("pathjoin", bipathjoin);
    bi_install("pathbasename", bipathbasename);
    bi_install("adosubdir", biadosubdir);
    bi_install("pathrmsuffix", bipathrmsuffix);
    bi_install("pathsuffix", bipathsuffix);
    bi_install("pathkorvisuffix", bipathkorvisuffix);
    bi_install("pathasciisuffix", bipathasciisuffix);
    bi_install("pathisabs", bipathisabs);
    bi_install("pathisurl", bipathisurl);
}

}  // namespace dorir
