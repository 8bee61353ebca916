// Checking display formats: chkfmt takes a %fmt text apart, and the conversions of a valid
// format to its portable and its old-release form.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/data/fmtinfo.h"
#include "engine/base/guards.h"
#include "engine/base/strutil.h"
#include "engine/base/textout.h"
#include "engine/data/dataset.h"
#include "engine/data/vartype.h"
#include "engine/output/spout.h"

namespace dorir {

// Takes the digits at p and moves p past them; -1 when there are none or more than maxdigits. One
// digit beyond the limit is read to notice a number that is too long: with maxdigits 3 the text
// 1234 is read and refused, and v stays small however long the run of digits is.
static int readnum(const char*& p, int maxdigits) {
    int n = 0;
    int v = 0;
    while (std::isdigit(static_cast<unsigned char>(*p)) && n < maxdigits + 1) {
        v = v * 10 + (*p - '0');
        p++;
        n++;
    }
    if (n == 0 || n > maxdigits) return -1;
    return v;
}

// The units digit of mode chooses the kinds accepted: 1 refuses string formats, 2 refuses numeric
// and date formats, other values take both. Ten more also admits centred strings, so 13 takes
// %~20s and 3 does not. Each refusal returns before info is written, which leaves the caller's
// record as it was; info may be null when only the verdict is wanted.
int chkfmt(const char* fmt, int mode, fmtinfodf* info) {
    if (!fmt || fmt[0] != '%' || std::strlen(fmt) > 48) return 1;
    bool centreok = mode >= 10;
    int m = mode % 10;
    fmtinfodf f{1, 0, 0, 'g', 'g', 0, ' ', 0};
    const char* p = fmt + 1;
    // Looks past the justification mark without moving p, since a date format goes whole, mark
    // included, to its own compiler.
    const char* q = (*p == '-' || *p == '~') ? p + 1 : p;
    if (*q == 'd' || *q == 't') {
        if (m == 2) return 1;
        datefmtdf d;
        if (compile_date_fmt(fmt, &d)) return 1;
        f.just = d.just;
        f.width = d.width;
        f.letter = 't';
        f.datekind = d.kind;
        if (info) *info = f;
        return 0;
    }
    bool centred = false;
    if (*p == '-') {
        f.just = -1;
        p++;
    } else if (*p == '~') {
        centred = true;
        f.just = 0;
        p++;
    }
    int width = readnum(p, 3);
    if (width < 1 || width > 244) return 1;
    f.width = width;
    if (*p == 's') {
        if (m == 1 || p[1] != 0) return 1;
        if (centred && !centreok) return 1;
        f.cls = 's';
        f.letter = 's';
        if (info) *info = f;
        return 0;
    }
    if (m == 2 || centred) return 1;
    if (*p == '.' || *p == ',') {
        if (*p == ',') f.deccomma = 1;
        p++;
        int dec = readnum(p, 3);
        // The decimals must be fewer than the width: %9.8f passes and %9.9f does not. A missing
        // number comes back as -1 and is refused too.
        if (dec < 0 || dec >= width) return 1;
        f.decimals = dec;
        char letter = *p;
        if (letter != 'e' && letter != 'f' && letter != 'g') return 1;
        p++;
        f.letter = letter;
        f.cls = (letter == 'f') ? 'f' : 'g';
        if (*p == 'c') {
            if (letter == 'e') return 1;
            f.comma = 'c';
            p++;
        }
        if (*p) return 1;
        if (info) *info = f;
        return 0;
    }
    if ((*p == 'H' || *p == 'L') && (width == 16 || width == 8)) {
        if (p[1]) return 1;
        f.letter = *p;
        if (info) *info = f;
        return 0;
    }
    if (*p == 'x' && width == 21 && p[1] == 0) {
        f.letter = 'x';
        if (info) *info = f;
        return 0;
    }
    return 1;
}

bool fmtfromfile(std::span<char> fmt, int type, const char* varname) {
    fmt[fmt.size() - 1] = 0;
    fmtinfodf fi;
    // Kept when the text parses and is a string format exactly when the type is a string type.
    if (chkfmt(fmt.data(), 3, &fi) == 0 && (fi.letter == 's') == is_strtype(type)) return false;
    // The text is copied before dfltfmt overwrites it, because the note shows both; bytes that do
    // not print appear as question marks.
    std::string shown;
    for (const char* p = fmt.data(); *p && shown.size() < 48; p++)
        shown += std::isprint(static_cast<unsigned char>(*p)) ? *p : '?';
    dfltfmt(fmt, type);
    keep lev(c_outlev, u8{LEV_TEXT});
    spout21(("(note: display format " + shown + " of " + varname + " invalid; " + fmt.data() + " used)\n").c_str());
    return true;
}

int stfmtwidth(const char* fmt) {
    fmtinfodf f;
    if (chkfmt(fmt, 3, &f)) return -1;
    return f.width;
}

char* portablefmt(std::span<char> dst, const char* fmt) {
    fmtinfodf f;
    if (chkfmt(fmt, 3, &f) == 0 && !f.deccomma) {
        if (f.letter == 's' || f.letter == 't') {
            const char* p = fmt + 1;
            if (*p == '-' || *p == '~') p++;
            std::string s = "%";
            s += p;
            copyz(dst, s);
        } else if (f.just == 1 && f.comma != 'c') {
            copyz(dst, fmt);
        } else if (f.letter == 'H' || f.letter == 'L' || f.letter == 'x') {
            std::snprintf(dst.data(), dst.size(), "%%%d%c", f.width, f.letter);
        } else {
            std::snprintf(dst.data(), dst.size(), "%%%d.%d%c", f.width, f.decimals, f.letter);
        }
        return dst.data();
    }
    if (chkfmt(fmt, 3, &f) == 0 && f.deccomma) {
        // %-9,2fc becomes %-9.2fc here, and the second call, which finds no decimal comma, reduces
        // that to %9.2f. The recursion therefore goes one level deep.
        std::string s = fmt;
        size_t c = s.find(',');
        if (c != std::string::npos) s[c] = '.';
        fmtinfodf g;
        if (chkfmt(s.c_str(), 3, &g) == 0 && !g.deccomma) return portablefmt(dst, s.c_str());
    }
    copyz(dst, "%9.0g");
    return dst.data();
}

char* get113fmt(std::span<char> dst, const char* fmt) {
    const char* p = fmt + 1;
    if (*p == '-' || *p == '~') p++;
    // kind stays 0 for a format that is not a date, which is copied unchanged. A date loses its
    // details and keeps only its kind: %-tdCCYY comes out as %d, and a kind without a case below
    // as %10.0g.
    char kind = 0;
    if (*p == 't')
        kind = p[1];
    else if (*p == 'd')
        kind = 'd';
    if (!kind && *p != 'd') {
        copyz(dst, fmt);
        return dst.data();
    }
    const char* r;
    switch (kind) {
    case 'c':
    case 'C': r = "%15.0g"; break;
    case 'd': r = "%d"; break;
    case 'h': r = "%th"; break;
    case 'm': r = "%tm"; break;
    case 'q': r = "%tq"; break;
    case 'w': r = "%tw"; break;
    case 'y': r = "%ty"; break;
    default: r = "%10.0g"; break;
    }
    copyz(dst, r);
    return dst.data();
}

int strfmtwid(const char* fmt) {
    fmtinfodf f;
    return chkfmt(fmt, 13, &f) ? 9 : f.width;
}

char* strfmt(const char* fmt, std::span<char> dst, int mode) {
    fmtinfodf f;
    if (chkfmt(fmt, 13, &f)) {
        copyz(dst, "%9s");
        return dst.data();
    }
    // A negative width makes printf pad on the right: %-12.0g has just -1, so mode 0 gives -12 and
    // the text %-12s.
    int w = mode == -1 ? -f.width : mode == 0 ? f.width * f.just : f.width;
    std::snprintf(dst.data(), dst.size(), "%%%ds", w);
    return dst.data();
}

}  // namespace dorir
