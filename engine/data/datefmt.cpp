// Date display formats: the format compiler used by the format checks.
#include <cstdio>
#include <cstring>

#include "engine/data/fmtinfo.h"

namespace dorir {

int compile_date_fmt(const char* fmt, datefmtdf* out) {
    if (!fmt || fmt[0] != '%') return 1;
    const char* p = fmt + 1;
    datefmtdf d{1, 0, 0};
    if (*p == '-') {
        d.just = -1;
        p++;
    } else if (*p == '~') {
        d.just = 0;
        p++;
    }
    char kind;
    if (*p == 'd') {
        kind = 'd';
        p++;
    } else if (*p == 't') {
        p++;
        kind = *p;
        if (!kind || !std::strchr("cCdwmqhyg", kind)) return 1;
        p++;
    } else {
        return 1;
    }
    d.kind = kind;
    // Widths of the default layouts of each kind; custom display parts widen them.
    switch (kind) {
    case 'c':
    case 'C': d.width = 18; break;
    case 'd': d.width = 9; break;
    case 'w':
    case 'm':
    case 'q':
    case 'h': d.width = 7; break;
    case 'y': d.width = 4; break;
    default: d.width = 9; break;
    }
    int extra = static_cast<int>(std::strlen(p));
    if (extra > 0) d.width = extra + 4 > d.width ? extra + 4 : d.width;
    if (out) *out = d;
    return 0;
}

// Until the date renderer exists, a date-time format shows the elapsed number itself,
// right-justified (or left-justified for "%-t") in the format's width.
void pctfmtdate(std::span<char> dst, const char* fmt, double value) {
    datefmtdf d{1, 9, 'd'};
    compile_date_fmt(fmt, &d);
    std::snprintf(dst.data(), dst.size(), d.just < 0 ? "%-*.0f" : "%*.0f", d.width, value);
}

}  // namespace dorir
