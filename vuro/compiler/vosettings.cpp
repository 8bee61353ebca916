// The settings of Vuro (declared in vosettings.h) and the library list.
#include "vuro/compiler/vosettings.h"

#include "engine/base/reset.h"
#include "vuro/compiler/vlibpath.h"

#include <cstring>
#include <string>

namespace dorir {

int vemosize = 400;
u8 m_lnumflg = 0;
u8 m_dbugflg = 0;
u8 m_strict = 0;
u8 m_mofirst = 0;
u8 m_optimise = 1;
u8 m_speed = 0;
char m_libpath[M_LIBPATHLEN + 1] = "base;math;stat;io;eispack";
u8 m_libpath_notinited = 1;

static bool libsep(char c) { return c == ' ' || c == ':' || c == ';'; }

void m_setlibpath(const char* text) {
    // Elements are cut only between names: the list keeps every whole name that fits.
    size_t keep = std::strlen(text);
    if (keep > M_LIBPATHLEN) {
        keep = M_LIBPATHLEN;
        if (!libsep(text[keep])) {
            while (keep > 0 && !libsep(text[keep - 1])) keep--;
        }
        while (keep > 0 && libsep(text[keep - 1])) keep--;
    }
    std::memcpy(m_libpath, text, keep);
    m_libpath[keep] = 0;
}

// The path is rebuilt from the ado path once, before its first use.
void init_m_libpath() {
    if (!m_libpath_notinited) return;
    m_libpath_notinited = 0;
    vemorehash();
}

static const resetter reset_here({vemosize, m_lnumflg, m_dbugflg, m_strict, m_mofirst, m_optimise, m_speed, m_libpath,
                                  m_libpath_notinited});

}  // namespace dorir
