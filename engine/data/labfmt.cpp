// Labelled values and derived formats (labfmt.h).
#include "engine/data/labfmt.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/base/strutil.h"
#include "engine/data/dataset.h"
#include "engine/data/datefmt.h"
#include "engine/data/fmtinfo.h"
#include "engine/data/numfmt.h"
#include "engine/data/vartype.h"
#include "engine/data/vlabel.h"
#include "engine/output/spout.h"
#include "engine/output/textwidth.h"

namespace dorir {

// The label of x in the set, or null (missing values carry none).
static const char* labelof(void* set, double x) {
    // Missing values lie at or above misval, so one comparison covers them.
    if (!set || x >= misval) return nullptr;
    return vlfindzval(set, x);
}

// Labels are cut and padded in the columns they take where shown (textwidth.h), a cut falling
// between characters; the buffers' limits stay in bytes.
static void fitbuffer(std::string& text) {
    // The limit leaves one byte of a numtext_t for the terminating null.
    if (text.size() >= sizeof(numtext_t)) text.resize(tw_cut(text, static_cast<int>(sizeof(numtext_t)), sizeof(numtext_t) - 1, nullptr));
}

std::string sreforml(const char* fmt, void* labelset, double x) {
    const char* label = labelof(labelset, x);
    if (!label) return sreforms(fmt, x);
    // The number right after "%", with its sign: the width of a right-justified format.
    char* end = nullptr;
    // %9.0g gives 9, and the label is cut to 9 columns. %-9.0g gives -9 and %td no number at all;
    // both take the large default, which the next check brings down to 244.
    long w = std::strtol(fmt + 1, &end, 10);
    int cut = end != fmt + 1 && w >= 1 && w <= 32000 ? static_cast<int>(w) : 32000;
    if (cut > 244) cut = 244;
    std::string text(label, tw_cut(label, cut));
    char sf[16];
    // strfmt turns the justification into the sign of a width: %-12.0g becomes %-12s, read back as
    // -12, so a label of 8 columns gets 4 blanks behind it. A centred format gives 0 and no
    // padding.
    strfmt(fmt, sf, 0);
    int width = std::atoi(sf + 1);
    tw_padto(text, width < 0 ? -width : width, width < 0 ? -1 : 1);
    fitbuffer(text);
    return text;
}

char* safereforml(std::span<char> dst, const char* fmt, void* labelset, double x) {
    copyz(dst, sreforml(fmt, labelset, x));
    return dst.data();
}

int reforml(const char* fmt, void* labelset, double x) { return spout21(sreforml(fmt, labelset, x).c_str()); }

int reformld(const char* fmt, void* labelset, int width, double x) {
    const char* label = labelof(labelset, x);
    // Only a label is cut to width; a formatted number that is wider goes out whole, so that no
    // digits are lost.
    std::string text = label ? std::string(label, tw_cut(label, width)) : sreforms(fmt, x);
    rjust(text, width);
    fitbuffer(text);
    return spout21(text.c_str());
}

void rjust(std::string& text, int width) { tw_padto(text, width, 1); }

char* suform(const char* basefmt, const char* varfmt, std::span<char> dst) {
    // The base goes in first and is what remains when either format is invalid or varfmt is a
    // string format. With base %12.0g and varfmt %9.2fc the result is %12.2fc.
    copyz(dst, basefmt);
    fmtinfodf b, v;
    if (chkfmt(basefmt, 3, &b) || chkfmt(varfmt, 3, &v)) return dst.data();
    if (v.letter == 'f' || v.letter == 'g')
        std::snprintf(dst.data(), dst.size(), "%%%d.%d%c%s", b.width, v.decimals, v.letter, v.comma == 'c' ? "c" : "");
    else if (v.letter == 't')
        copyz(dst, varfmt);
    return dst.data();
}

char* suformd(const char* basefmt, const char* varfmt, std::span<char> dst) {
    suform(basefmt, varfmt, dst);
    fmtinfodf b, v;
    // For anything but a valid date format the text suform has just written stands.
    if (chkfmt(basefmt, 3, &b) || chkfmt(varfmt, 3, &v) || v.letter != 't') return dst.data();
    if (b.width < v.width)
        fmttchopped(dst, v.datekind, b.width);
    else
        copyz(dst, varfmt);
    return dst.data();
}

void fixfmt(std::span<char> fmt, int n) {
    if (n > 244) n = 244;
    numfmtdf f;
    unloadf(&f, fmt.data());
    // A format with room enough already is left alone: this widens and never narrows.
    if (f.width + f.extra >= n || (f.type != 'e' && f.type != 'f' && f.type != 'g')) return;
    std::snprintf(fmt.data(), fmt.size(), "%%%d%c%d%c%s", n, f.commasep ? ',' : '.', f.decimals, f.type,
                  f.comma == 'c' ? "c" : "");
}

void fixfmts(int first, int last) {
    for (int v = first; v <= last; v++) {
        if (!is_numtype(typlist[v - 1]) || !lbllist[v - 1][0]) continue;
        // A name whose set is not found leaves the variable's format as it is.
        if (void* set = vlfind(lbllist[v - 1])) fixfmt(fmtlist[v - 1], vlmaxcols(set));
    }
}

void fixsetfmts(const char* name) {
    // Measured once, as the variables changed below all share this set.
    const int len = vlmaxcols(vlfind(name));
    for (int v = 1; v <= nvar; v++)
        if (is_numtype(typlist[v - 1]) && std::strcmp(lbllist[v - 1], name) == 0) fixfmt(fmtlist[v - 1], len);
}

}  // namespace dorir
