// STAND-IN, to be deleted: the labelled-value writer and the derived formats of the data floor
// (engine/data/labfmt.h, engine/data/datefmt.h) are being built elsewhere. Until their headers
// exist this file gives the few calls the tables make, for numeric formats only; once
// engine/data/labfmt.h is in the tree it is included instead and this file must go.
#pragma once
#if __has_include("engine/data/labfmt.h")
#include "engine/data/datefmt.h"
#include "engine/data/labfmt.h"
#else
#include <cstdio>
#include <cstring>
#include <span>
#include <string>

#include "engine/base/strutil.h"
#include "engine/data/fmtinfo.h"
#include "engine/data/numfmt.h"
#include "engine/data/vartype.h"
#include "engine/data/vlabel.h"
#include "engine/output/spout.h"

namespace dorir {

inline char* suform(const char* basefmt, const char* varfmt, std::span<char> dst) {
    copyz(dst, basefmt);
    fmtinfodf b, v;
    if (chkfmt(basefmt, 3, &b) || chkfmt(varfmt, 3, &v)) return dst.data();
    if (v.letter == 'f' || v.letter == 'g')
        std::snprintf(dst.data(), dst.size(), "%%%d.%d%c%s", b.width, v.decimals, v.letter, v.comma == 'c' ? "c" : "");
    else if (v.letter == 't')
        copyz(dst, varfmt);
    return dst.data();
}
inline char* suformd(const char* basefmt, const char* varfmt, std::span<char> dst) {
    return suform(basefmt, varfmt, dst);
}
inline int reformld(const char* fmt, void* labelset, int width, double x) {
    const char* label = labelset && x < misval ? vlfindzval(labelset, x) : nullptr;
    std::string text = label ? std::string(label, strnlen(label, width > 0 ? static_cast<size_t>(width) : 0))
                             : std::string(sreforms(fmt, x));
    if (width > static_cast<int>(text.size())) text.insert(0, static_cast<size_t>(width) - text.size(), ' ');
    copyz(outbuf, text);
    return spout21o();
}
inline char* fmttchopped(std::span<char> dst, char kind, int width) {
    if (width < 9) width = 9;
    if (width > 79) width = 79;
    std::snprintf(dst.data(), dst.size(), "%%t%c0%d", kind, width);
    return dst.data();
}

}  // namespace dorir
#endif
