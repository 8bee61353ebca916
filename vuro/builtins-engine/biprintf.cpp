// The output road of Vuro programs: printf, errprintf and sprintf (one worker that walks the
// format, writing through the output family or appending to a string), display, displayas and
// displayflush. Output goes through the engine's output family at the current output level, so
// quietly, capture and logs treat it as command output.
#include <cmath>
#include <cstring>
#include <string>

#include "engine/base/limits.h"
#include "engine/base/loopstate.h"
#include "engine/base/reset.h"
#include "engine/base/strfns.h"
#include "engine/data/checks.h"
#include "engine/data/fmtinfo.h"
#include "engine/data/numfmt.h"
#include "engine/output/spout.h"
#include "engine/output/textwidth.h"
#include "engine/parse/tokenizer.h"
#include "vuro/builtins-engine/bieng.h"

namespace dorir {

namespace {

constexpr size_t DIRECTIVE_MAX = 78;  // bytes of one directive, % included

// Where the text goes: written as zazi (out null) or appended to *out below macrolen bytes.
struct printsink {
    std::string* out;
    bool put(const char* p, size_t n) {
        if (!out) {
            // The copy supplies the terminating zero that spoutkdm needs, since p points into a
            // longer text.
            std::string piece(p, n);
            spoutkdm(piece.c_str());
            return true;
        }
        // The string stays shorter than macrolen: a piece that would bring it to that length is
        // refused whole.
        if (out->size() + n >= static_cast<size_t>(macrolen)) return bi_fail(3492);
        out->append(p, n);
        return true;
    }
    // A count of 0 or less is success, so prstr can ask for padding on both sides without testing
    // either.
    bool blanks(int n) {
        if (n <= 0) return true;
        if (!out) {
            dupblnk(n);
            return true;
        }
        if (out->size() + static_cast<size_t>(n) >= static_cast<size_t>(macrolen)) return bi_fail(3492);
        out->append(static_cast<size_t>(n), ' ');
        return true;
    }
};

// The length of the directive at f (the byte after its %), 0 when it is malformed; *str tells
// a string directive.
size_t setifmt(const char* f, bool* str) {
    const char* p = f;
    *str = false;
    // Centred strings need a width: ~10s gives 4, while ~s fails the digit test and gives 0.
    if (*p == '~') {
        p++;
        if (!isasciidigit(static_cast<unsigned char>(*p))) return 0;
        while (isasciidigit(static_cast<unsigned char>(*p))) p++;
        if (*p != 's') return 0;
        *str = true;
        return static_cast<size_t>(p + 1 - f);
    }
    if (*p == '-') p++;
    // A directive with d or t runs to the next space or the end of the format, so punctuation that
    // touches it belongs to it. The loop relies on the zero byte after the format.
    if (*p == 'd' || *p == 't') {
        while (*p && *p != ' ') p++;
        return static_cast<size_t>(p - f);
    }
    while (isasciidigit(static_cast<unsigned char>(*p))) p++;
    if (*p == '.' || *p == ',') {
        p++;
        while (isasciidigit(static_cast<unsigned char>(*p))) p++;
    }
    if (!isasciiletter(static_cast<unsigned char>(*p))) return 0;
    if (*p == 's') {
        *str = true;
        return static_cast<size_t>(p + 1 - f);
    }
    // A c directly after the letter belongs to the directive, so 12.0gc gives 6. Because *p is a
    // letter, p[1] is at worst the terminating zero.
    if (p[1] == 'c') p++;
    return static_cast<size_t>(p + 1 - f);
}

// A numeric directive applied to argument a.
bool prreal(printsink& sink, std::string_view dir, const mmatdf* a) {
    if (!bi_check(a, {B_REAL, B_SCALAR})) return false;
    const double x = m_realel(a, 0);
    // A bare %f, %g or %e gets a format of width 11 below, and the blanks that width leaves at
    // either end are dropped afterwards.
    const bool loose = dir == "%f" || dir == "%g" || dir == "%e";
    char fmt[DIRECTIVE_MAX + 1];
    // dir is a slice without a zero of its own. biprintf_u has already refused lengths above
    // DIRECTIVE_MAX, so the copy and its zero fit.
    std::memcpy(fmt, dir.data(), dir.size());
    fmt[dir.size()] = 0;
    if (dir == "%f" || dir == "%g")
        copyz(fmt, "%11.0g");
    else if (dir == "%e")
        copyz(fmt, "%11.8e");
    else if (chkfmt(fmt, 1, nullptr))
        return bi_fail(3302);
    numtext_t buf;
    safereforms(buf, fmt, x);
    const char* p = buf;
    size_t n = std::strlen(buf);
    if (loose) {
        while (*p == ' ') p++, n--;
        while (n > 0 && p[n - 1] == ' ') n--;
    }
    return sink.put(p, n);
}

// A string directive applied to argument a.
bool prstr(printsink& sink, std::string_view dir, const mmatdf* a) {
    if (!bi_check(a, {B_STRING, B_SCALAR})) return false;
    int just = 1;
    size_t at = 1;
    if (dir[at] == '-' || dir[at] == '~') just = dir[at++] == '-' ? -1 : 0;
    int width = 0;
    // The width is what lies between the prefix and the final s: %-10s has 5 bytes and at is 2,
    // which leaves the 2 bytes 10. For %s nothing is left and the width stays 0.
    const std::string w(dir.substr(at, dir.size() - 1 - at));
    if (!w.empty() && cnvstoi(w.c_str(), &width)) return bi_fail(3302);
    // No text this built-in makes can be wider than the longest string: a width beyond it
    // would only write blanks without end.
    if (width >= macrolen) return bi_fail(3302);
    bitext t;
    const std::string_view s = t.text(a, 0);
    // The width is counted in the columns the text takes.
    const int pad = width - tw_width(s);
    // Centring puts the odd blank in front: abc under %~10s has pad 7, so 4 blanks go before and 3
    // after. A text wider than its width is written whole.
    const int before = pad <= 0 ? 0 : just == 1 ? pad : just == 0 ? (pad + 1) / 2 : 0;
    const int after = pad <= 0 ? 0 : just == -1 ? pad : just == 0 ? pad / 2 : 0;
    return sink.blanks(before) && sink.put(s.data(), s.size()) && sink.blanks(after);
}

// Walks the format (argument 0) over the other arguments; false with m_xrc set.
bool biprintf_u(int nargs, std::string* out) {
    const mmatdf* fa = bi_arg(nargs, 0);
    if (!bi_check(fa, {B_MAT, B_STRING, B_SCALAR, B_ARRAY})) return false;
    const char* blk = m_str(fa)[0];
    // The format ends at its first zero byte, which setifmt needs as its stop. A null element
    // counts as an empty format.
    const std::string_view fmt = blk ? std::string_view(sel_bytes(blk)) : std::string_view();
    printsink sink{out};
    int used = 1;
    size_t p = 0;
    for (;;) {
        const size_t q = fmt.find_first_of("\n%\\", p);
        const size_t stop = q == std::string_view::npos ? fmt.size() : q;
        if (stop > p && !sink.put(fmt.data() + p, stop - p)) return false;
        // Leftover arguments are found here, after the text has already gone to the sink.
        if (q == std::string_view::npos) return used == nargs || bi_fail(3001);
        const char c = fmt[q];
        if (c == '\n') {
            if (!sink.put("\n", 1)) return false;
            p = q + 1;
            continue;
        }
        if (c == '\\') {
            // With any other byte after it, or none, the backslash itself is written and the walk
            // resumes right behind it, so \q prints both bytes.
            const char n = q + 1 < fmt.size() ? fmt[q + 1] : 0;
            const char* e = n == '\\' ? "\\" : n == 'n' ? "\n" : n == 'r' ? "\r" : n == 't' ? "\t" : nullptr;
            if (!sink.put(e ? e : "\\", 1)) return false;
            p = q + (e ? 2 : 1);
            continue;
        }
        // A doubled percent sign uses up no argument, so it is tested before the argument count.
        if (q + 1 < fmt.size() && fmt[q + 1] == '%') {
            if (!sink.put("%", 1)) return false;
            p = q + 2;
            continue;
        }
        if (used == nargs) return bi_fail(3001);
        bool str;
        const size_t len = setifmt(fmt.data() + q + 1, &str);
        if (len == 0 || len + 1 > DIRECTIVE_MAX) return bi_fail(3302);
        const std::string_view dir = fmt.substr(q, len + 1);
        const mmatdf* a = bi_arg(nargs, used++);
        if (!(str ? prstr(sink, dir, a) : prreal(sink, dir, a))) return false;
        p = q + 1 + len;
    }
}

// After a failure m_xrc is set and the call is left unclosed. A stop request is looked at once the
// whole format is written, and gives MX_BREAK in place of a normal close.
void printout(int nargs, const char* id) {
    m_xeqerrid = id;
    if (!biprintf_u(nargs, nullptr)) return;
    if (stopflag) {
        m_xrc = MX_BREAK;
        return;
    }
    bi_closevoid(nargs);
}

void biprintf(int nargs, int) { printout(nargs, "printf()"); }

void bierrprintf(int nargs, int) {
    // The level is set before the format is walked, so text written ahead of a bad directive also
    // goes out at error level.
    c_outlev = LEV_ERROR;
    spout_setcoloroflev();
    printout(nargs, "errprintf()");
}

void bisprintf(int nargs, int) {
    m_xeqerrid = "sprintf()";
    std::string out;
    if (!biprintf_u(nargs, &out)) return;
    bi_closesv(nargs, out);
}

// Writes one line per row; a vector without rows writes nothing and still closes. A second
// argument other than 0 selects spout21 instead of spoutkdm.
void bidisplay(int nargs, int) {
    m_xeqerrid = "display()";
    mmatdf* s = bi_arg(nargs, 0);
    if (!bi_check(s, {B_MAT, B_COLVEC, B_STRING})) return;
    bool plain = false;
    if (nargs == 2) {
        const mmatdf* a = bi_arg(nargs, 1);
        if (!bi_check(a, {B_MAT, B_SCALAR, B_REAL})) return;
        plain = m_realel(a, 0) != 0;
    }
    bitext t;
    for (int i = 0; i < s->rows; i++) {
        const std::string line(t.text(s, i));
        if (plain)
            spout21(line.c_str());
        else
            spoutkdm(line.c_str());
        newline();
        // Tested after each line so that a long vector can be stopped part-way.
        if (stopflag) {
            m_xrc = MX_BREAK;
            return;
        }
    }
    bi_closevoid(nargs);
}

void bidisplayas(int nargs, int) {
    m_xeqerrid = "displayas()";
    mmatdf* a = bi_arg(nargs, 0);
    if (!bi_check(a, {B_MAT, B_ARRAY, B_SCALAR})) return;
    int level;
    if (a->eltype == MT_STRING) {
        bitext t;
        const std::string w(t.text(a, 0));
        if (cmdcmp(w.c_str(), "result", 3))
            level = 0;
        else if (w == "text" || w == "txt")
            level = 1;
        else if (cmdcmp(w.c_str(), "error", 3))
            level = 3;
        else if (cmdcmp(w.c_str(), "input", 3))
            level = 4;
        else
            return static_cast<void>(bi_fail(3300));
    } else if (a->eltype == MT_REAL) {
        const double x = m_dbl(a)[0];
        if (!(x >= 1 && x <= 4)) return static_cast<void>(bi_fail(3300));
        // The numbers 1 to 4 give the same levels as result, text, error and input. A fraction is
        // cut, so 2.9 picks index 1, level 1; the negated test above also refuses NaN.
        static const int levels[] = {0, 1, 3, 4};
        level = levels[static_cast<int>(x) - 1];
    } else {
        return static_cast<void>(bi_fail(3255));
    }
    c_outlev = static_cast<u8>(level);
    spout_setcoloroflev();
    bi_closevoid(nargs);
}

void bidisplayflush(int nargs, int) {
    spoutflush();
    bi_closevoid(nargs);
}

}  // namespace

static const resetter reset_here({});

void install_biprintf() {
    bi_install("printf", biprintf);
    bi_install("errprintf", bierrprintf);
    bi_install("sprintf", bisprintf);
    bi_install("display", bidisplay);
    bi_install("displayas", bidisplayas);
    bi_install("displayflush", bidisplayflush);
}

}  // namespace dorir
