// Date-time display formats (datefmt.h): the compiler of both layout languages and the
// renderer, which splits a value into its date and time of day by the format's kind and writes
// the elements one after another.
#include "engine/data/datefmt.h"

#include <cstdio>
#include <cstring>

#include "engine/base/strutil.h"
#include "engine/data/caldate.h"
#include "engine/data/clock.h"
#include "engine/data/numfmt.h"
#include "engine/data/vartype.h"

namespace dorir {

namespace {

// A spelling of an element and its width.
struct spellingdf {
    const char* text;  // as written in a layout
    u8 code;           // element code
    // Summed into datefmtdf.width. It may exceed the characters produced: "Da" writes two letters
    // but counts three columns.
    u8 width;          // columns it counts
};

// The current language, longest spellings first: at each place the first that matches wins.
const spellingdf current[] = {
    {"DAYNAME", DFE_DAYNAME, 9}, {"Dayname", DFE_Dayname, 9}, {"dayname", DFE_dayname, 9},
    {"Month", DFE_Month, 9},     {"month", DFE_month, 9},     {"A.M.", DFE_ADM, 4},
    {"a.m.", DFE_adm, 4},        {".sss", DFE_dsss, 4},       {"JJJ", DFE_JJJ, 3},
    {"jjj", DFE_jjj, 3},         {"Mon", DFE_Mon, 3},         {"mon", DFE_mon, 3},
    {"Day", DFE_Day, 3},         {"day", DFE_day, 3},         {".ss", DFE_dss, 3},
    {"CC", DFE_CC, 2},           {"cc", DFE_cc, 2},           {"YY", DFE_YY, 2},
    {"yy", DFE_yy, 2},           {"NN", DFE_NN, 2},           {"nn", DFE_nn, 2},
    {"DD", DFE_DD, 2},           {"dd", DFE_dd, 2},           {"WW", DFE_WW, 2},
    {"ww", DFE_ww, 2},           {"HH", DFE_HH, 2},           {"Hh", DFE_Hh, 2},
    {"hH", DFE_hH, 2},           {"hh", DFE_hh, 2},           {"MM", DFE_MM, 2},
    {"mm", DFE_mm, 2},           {"SS", DFE_SS, 2},           {"ss", DFE_ss, 2},
    {".s", DFE_ds, 2},           {"am", DFE_am, 2},           {"AM", DFE_AM, 2},
    {"Da", DFE_Da, 3},           {"da", DFE_da, 3},           {"h", DFE_h, 1},
    {"q", DFE_q, 1},
};

// The old language: one letter an element.
const spellingdf old[] = {
    {"C", DFE_CC, 2}, {"c", DFE_cc, 2},     {"Y", DFE_YY, 2},    {"y", DFE_yy, 2},   {"m", DFE_Mon, 3},
    {"M", DFE_Month, 9}, {"l", DFE_mon, 3}, {"L", DFE_month, 9}, {"N", DFE_NN, 2},  {"n", DFE_nn, 2},
    {"D", DFE_DD, 2}, {"d", DFE_dd, 2},     {"J", DFE_JJJ, 3},   {"j", DFE_jjj, 3},  {"h", DFE_h, 1},
    {"q", DFE_q, 1},  {"W", DFE_WW, 2},     {"w", DFE_ww, 2},
};

// Compiles a layout in one language into d (elements and width from empty); 0 when it
// compiles. literals are the characters that stand for themselves; plus: "+" separates
// elements without producing anything.
template <size_t N>
int compile_layout(const char* p, const spellingdf (&lang)[N], const char* literals, bool plus, datefmtdf* d) {
    // n counts bytes of elems, so a literal moves it by two. Both counts start from zero because
    // the caller may try a second language on the same d after the first failed partway.
    // DD/NN/CCYY ends with eight bytes and a width of 2+1+2+1+2+2 = 10.
    int n = 0;
    d->width = 0;
    while (*p) {
        const spellingdf* hit = nullptr;
        // Spellings are tried before literals, so a point followed by s is a fraction of a second.
        // ".sss" must stand before ".s": otherwise it would be read as tenths followed by the
        // seconds element.
        for (const spellingdf& s : lang) {
            if (std::strncmp(p, s.text, std::strlen(s.text)) == 0) {
                hit = &s;
                break;
            }
        }
        char lit = 0;  // a literal character, when that is what stands here
        if (hit) {
            // elems is one byte longer than DATEFMT_ELEMS, so a full layout still has room for its
            // closing 0.
            if (n + 1 > DATEFMT_ELEMS) return 1;
            d->elems[n++] = static_cast<char>(hit->code);
            d->width += hit->width;
            p += std::strlen(hit->text);
            continue;
        }
        if (*p == '!') {
            // A "!" at the very end has nothing to quote and is refused; storing the terminator as
            // a literal would end the element string early.
            if (!p[1]) return 1;
            lit = p[1];
            p += 2;
        } else if (*p == '_') {
            lit = ' ';
            p++;
        } else if (*p == '+' && plus) {
            // Keeps neighbours from joining into a longer spelling: "h+h" is the half twice, "hh"
            // is the hour.
            p++;
            continue;
        } else if (std::strchr(literals, *p)) {
            lit = *p++;
        } else {
            return 1;
        }
        if (n + 2 > DATEFMT_ELEMS) return 1;
        d->elems[n++] = static_cast<char>(DFE_LIT);
        d->elems[n++] = lit;
        d->width += 1;
    }
    d->elems[n] = 0;
    return 0;
}

// The default layout of a kind.
void setdefault(datefmtdf* d) {
    struct layoutdf {
        const char* kinds;  // the kinds that have it
        char elems[14];     // its elements
        // Has to agree with what compile_layout would add up, for example 2+3+2+2+1+2+1+2+1+2 = 18
        // for kinds c and C.
        i32 width;          // its width
    };
    static const layoutdf layouts[] = {
        {"cC", {DFE_DD, DFE_mon, DFE_CC, DFE_YY, DFE_LIT, ' ', DFE_HH, DFE_LIT, ':', DFE_MM, DFE_LIT, ':', DFE_SS, 0}, 18},
        {"d", {DFE_DD, DFE_mon, DFE_CC, DFE_YY, 0}, 9},
        {"w", {DFE_CC, DFE_YY, DFE_LIT, 'w', DFE_ww, 0}, 7},
        {"m", {DFE_CC, DFE_YY, DFE_LIT, 'm', DFE_nn, 0}, 7},
        {"q", {DFE_CC, DFE_YY, DFE_LIT, 'q', DFE_q, 0}, 6},
        {"h", {DFE_CC, DFE_YY, DFE_LIT, 'h', DFE_h, 0}, 6},
        {"y", {DFE_CC, DFE_YY, 0}, 4},
        {"g", {DFE_GENERIC, 0}, 9},
    };
    for (const layoutdf& l : layouts) {
        if (!std::strchr(l.kinds, d->kind)) continue;
        copyz(d->elems, l.elems);
        d->width = l.width;
        return;
    }
}

int clampi(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

}  // namespace

// Compiles fmt into out; 0 when it compiles.
static int compile_uncached(const char* fmt, datefmtdf* out) {
    if (!fmt || fmt[0] != '%') return 1;
    datefmtdf d{};
    d.just = 1;
    const char* p = fmt + 1;
    if (*p == '-') {
        d.just = -1;
        p++;
    } else if (*p == '~') {
        d.just = 0;
        p++;
    }
    if (*p == 't') {
        // The p[1] test comes first because strchr also finds the terminator, which would let a
        // bare "%t" through.
        if (!p[1] || !std::strchr("cCdghmqwy", p[1])) return 1;
        d.kind = p[1];
        p += 2;
    } else if (*p == 'd') {
        d.kind = 'd';
        p++;
    } else {
        return 1;
    }
    if (!*p) {
        setdefault(&d);
    } else if (*p == '0') {
        // A chopped default: one or two digits, nothing after them.
        const char* q = p + 1;
        // Up to three digits are read, so that a third one is seen and refused: "%td0123" fails.
        int n = 0, w = 0;
        while (*q >= '0' && *q <= '9' && n < 3) w = 10 * w + (*q++ - '0'), n++;
        if (n < 1 || n > 2 || *q) return 1;
        setdefault(&d);
        // chop is never 0 here, which is how formatdate knows to cut. "%tc05" gives 9 and "%tc012"
        // gives 12.
        d.width = d.chop = clampi(w, 9, 79);
    } else if (d.kind == 'g') {
        return 1;
    } else if (compile_layout(p, current, "',-/:\\.", true, &d) &&
               compile_layout(p, old, "',-./:", false, &d)) {
        // Reached when neither language takes the layout. "%dD/N/CY" fails in the current one at
        // its first letter; the old one then compiles it, with width 10.
        return 1;
    }
    if (out) *out = d;
    return 0;
}

// Puts a memory of one format in front of compile_uncached. Refusals are remembered too, so a
// repeated bad format costs one comparison.
int compile_date_fmt(const char* fmt, datefmtdf* out) {
    // The last format compiled, kept: a column of values or a loop over observations renders
    // one format over and over.
    static char kept_fmt[64];
    static datefmtdf kept;
    static int kept_rc = -1;  // -1 while nothing is kept
    if (kept_rc >= 0 && fmt && std::strcmp(fmt, kept_fmt) == 0) {
        if (out && kept_rc == 0) *out = kept;
        return kept_rc;
    }
    datefmtdf d{};
    int rc = compile_uncached(fmt, &d);
    // A longer format does not fit kept_fmt with its terminator; it is compiled on every call and
    // leaves the kept one in place.
    if (fmt && std::strlen(fmt) < sizeof kept_fmt) {
        copyz(kept_fmt, fmt);
        kept = d;
        kept_rc = rc;
    }
    if (out && rc == 0) *out = d;
    return rc;
}

// ---- placing text in a field ------------------------------------------------------------------

// strjustify of the n characters at the front of text.
static void justify(std::span<char> text, size_t n, int w, int just) {
    // The field needs w + 1 bytes. When it does not fit, the text keeps even its surrounding
    // blanks. A negative w passes and only strips them.
    if (w > 511 || (w >= 0 && static_cast<size_t>(w) >= text.size())) return;
    char* t = text.data();
    while (n > 0 && t[n - 1] == ' ') n--;
    size_t lead = 0;
    while (lead < n && t[lead] == ' ') lead++;
    n -= lead;
    std::memmove(t, t + lead, n);
    t[n] = 0;
    if (w < 0 || n >= static_cast<size_t>(w)) return;
    size_t pad = static_cast<size_t>(w) - n;
    // "abc" in 8 columns leaves pad at 5: left puts 0 blanks in front, right 5, centred (5+1)/2 =
    // 3 with 2 behind.
    size_t before = just < 0 ? 0 : just > 0 ? pad : (pad + 1) / 2;
    // The text moves before the blanks are filled in, since the blanks in front can cover its old
    // place.
    std::memmove(t + before, t, n);
    std::memset(t, ' ', before);
    std::memset(t + before + n, ' ', pad - before);
    t[w] = 0;
}

void strjustify(std::span<char> text, int w, int just) { justify(text, strnlen(text.data(), text.size()), w, just); }

void strchop(std::span<char> text, int w, int just) {
    if (w > 511 || (w >= 0 && static_cast<size_t>(w) >= text.size())) return;
    char* t = text.data();
    size_t n = strnlen(t, text.size());
    while (n > 0 && t[n - 1] == ' ') n--;
    size_t lead = 0;
    while (lead < n && t[lead] == ' ') lead++;
    if (w < 0 || n - lead <= static_cast<size_t>(w)) {
        justify(text, n, w, just);
        return;
    }
    std::memmove(t, t + lead, static_cast<size_t>(w));
    t[w] = 0;
    // "September" in 6 columns becomes "Sept..". For w = 1 the start is held at 0 and the field is
    // one point; for w = 0 the loop does not run.
    for (int k = w - 2 < 0 ? 0 : w - 2; k < w; k++) t[k] = '.';
}

// Clamping keeps the width one that compile_uncached reads back unchanged: for kind c, 5 gives
// "%tc09" and 200 gives "%tc079".
char* fmttchopped(std::span<char> dst, char kind, int width) {
    std::snprintf(dst.data(), dst.size(), "%%t%c0%d", kind, clampi(width, 9, 79));
    return dst.data();
}

// ---- rendering --------------------------------------------------------------------------------

namespace {

const char* const mon_abbr[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const mon_name[] = {"January", "February", "March",     "April",   "May",      "June",
                                "July",    "August",   "September", "October", "November", "December"};
// Weekdays from Sunday; the eighth entry stands for a day whose weekday is unknown.
const char* const day_padded[] = {"Sunday   ", "Monday   ", "Tuesday  ", "Wednesday", "Thursday ",
                                  "Friday   ", "Saturday ", "Xxxxxxxx "};
const char* const day_name[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Xxxxxxxx"};
const char* const day_abbr[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Xxx"};
const char* const day_two[] = {"Su", "Mo", "Tu", "We", "Th", "Fr", "Sa", "Xx"};

// The value as a number, "%W.0g" with the width put in 4 .. 12, in the format's field.
char* asnumber(std::span<char> dst, const datefmtdf* d, double value) {
    char f[16];
    // Width 18 gives "%12.0g", then placed in 18 columns. Width 2 gives "%4.0g", and strjustify
    // leaves a number wider than the field whole; a chopped format does not cut it here either.
    std::snprintf(f, sizeof f, "%%%d.0g", clampi(d->width, 4, 12));
    safereforms(dst, f, value);
    strjustify(dst, d->width, d->just);
    return dst.data();
}

// The text being built, at most 511 characters.
struct textdf {
    char b[512];
    int n = 0;
    void add(char c) {
        // Further text is dropped. The limit can be met: 79 elements of nine characters would make
        // 711.
        if (n < 511) b[n++] = c;
    }
    void add(const char* s) {
        while (*s) add(*s++);
    }
    // A name with its first letter lower-cased.
    void lowerfirst(const char* s) {
        // s must hold at least one character, as the rest is taken from s + 1.
        add(*s >= 'A' && *s <= 'Z' ? static_cast<char>(*s - 'A' + 'a') : *s);
        add(s + 1);
    }
    // v (not negative) in decimal, with leading zeros to `digits` digits.
    void num(int digits, int v) {
        char d[12];
        int k = 0;
        // Digits come out last first, and the final loop reverses them. Running once for 0 makes
        // it print as "0". num(2, 5) stores 5 and a filling 0, then adds "05".
        do {
            d[k++] = static_cast<char>('0' + v % 10);
            v /= 10;
        } while (v > 0 && k < 11);
        while (k < digits && k < 11) d[k++] = '0';
        while (k > 0) add(d[--k]);
    }
    // "." and v as num() writes it.
    void dotnum(int digits, int v) {
        add('.');
        num(digits, v);
    }
};

}  // namespace

// Reduces a value of any kind but g to a day number, plus a time of day for c and C, so that one
// loop renders them. A conversion that fails ends in asnumber before any text is built.
char* formatdate(std::span<char> dst, const datefmtdf* d, double value) {
    if (dst.empty()) return dst.data();
    dst[0] = 0;
    if (value >= misval) return asnumber(dst, d, value);
    double date;
    // Stays at midnight for kinds without a clock: "%tdhh:MM_am" shows 12:00 am.
    clockpartsdf t{0, 0, 0, 0, 0};
    switch (d->kind) {
    case 'c':
    case 'C':
        if (clockdecomp(&t, d->kind, value)) return asnumber(dst, d, value);
        date = t.date;
        break;
    case 'd': date = value; break;
    case 'w': date = dofweek(value); break;
    case 'm': date = dofmonth(value); break;
    case 'q': date = dofquarter(value); break;
    case 'h': date = dofhalfyear(value); break;
    case 'y': date = stedate(1, 1, value); break;
    case 'g':
        return safereforms(dst, "%9.0g", value);
    default: return asnumber(dst, d, value);
    }
    i32 e;
    int m, dd, y;
    // The order matters: calcmdy reads e, which int4floor sets. From here on m - 1 is used as an
    // index into the month tables.
    if (int4floor(&e, date) || calcmdy(e, &m, &dd, &y)) return asnumber(dst, d, value);
    auto jan1 = [&] { return istedate(1, 1, y); };
    auto weekday = [&] {
        double wd = stdow(e);
        return wd >= misval ? 7 : static_cast<int>(wd);
    };
    // Hours 0 and 12 both show as 12, and 13 as 1; morning tells the first two apart.
    const int h12 = t.hour % 12 == 0 ? 12 : t.hour % 12;
    const bool morning = t.hour < 12;
    textdf out;
    for (const char* p = d->elems; *p; p++) {
        switch (static_cast<u8>(*p)) {
        case DFE_CC: out.num(2, y / 100); break;
        case DFE_cc: out.num(1, y / 100); break;
        case DFE_YY: out.num(2, y % 100); break;
        case DFE_yy: out.num(1, y % 100); break;
        case DFE_Mon: out.add(mon_abbr[m - 1]); break;
        case DFE_Month: out.add(mon_name[m - 1]); break;
        case DFE_mon: out.lowerfirst(mon_abbr[m - 1]); break;
        case DFE_month: out.lowerfirst(mon_name[m - 1]); break;
        case DFE_NN: out.num(2, m); break;
        case DFE_nn: out.num(1, m); break;
        case DFE_DD: out.num(2, dd); break;
        case DFE_dd: out.num(1, dd); break;
        case DFE_JJJ: out.num(3, e - jan1() + 1); break;
        case DFE_jjj: out.num(1, e - jan1() + 1); break;
        case DFE_h: out.add(m <= 6 ? '1' : '2'); break;
        // For May, (5 - 1) / 3 = 1, which gives '2'.
        case DFE_q: out.add(static_cast<char>('1' + (m - 1) / 3)); break;
        // The difference of two week numbers plus 1, so 1 January is in week 1.
        case DFE_WW: out.num(2, iweekofd(e) - iweekofd(jan1()) + 1); break;
        case DFE_ww: out.num(1, iweekofd(e) - iweekofd(jan1()) + 1); break;
        case DFE_HH: out.num(2, t.hour); break;
        case DFE_Hh: out.num(2, h12); break;
        case DFE_hH: out.num(1, t.hour); break;
        case DFE_hh: out.num(1, h12); break;
        case DFE_MM: out.num(2, t.minute); break;
        case DFE_mm: out.num(1, t.minute); break;
        case DFE_SS: out.num(2, t.second); break;
        case DFE_ss: out.num(1, t.second); break;
        // The fraction is cut, not rounded: 987 ms gives ".9", so it never has to carry into the
        // seconds.
        case DFE_ds: out.dotnum(1, t.msec / 100); break;
        case DFE_dss: out.dotnum(2, t.msec / 10); break;
        case DFE_dsss: out.dotnum(3, t.msec); break;
        case DFE_LIT:
            // Stepping over the character keeps the loop from reading it as a code: a blank is 32,
            // the number of DFE_DAYNAME.
            if (p[1]) out.add(*++p);
            break;
        case DFE_GENERIC: {
            char b[512];
            out.add(safereforms(b, "%9.0g", value));
            break;
        }
        case DFE_DAYNAME: out.add(day_padded[weekday()]); break;
        case DFE_Dayname: out.add(day_name[weekday()]); break;
        case DFE_dayname: out.lowerfirst(day_name[weekday()]); break;
        case DFE_Day: out.add(day_abbr[weekday()]); break;
        case DFE_day: out.lowerfirst(day_abbr[weekday()]); break;
        case DFE_Da: out.add(day_two[weekday()]); break;
        case DFE_da: out.lowerfirst(day_two[weekday()]); break;
        case DFE_am: out.add(morning ? "am" : "pm"); break;
        case DFE_adm: out.add(morning ? "a.m." : "p.m."); break;
        case DFE_AM: out.add(morning ? "AM" : "PM"); break;
        case DFE_ADM: out.add(morning ? "A.M." : "P.M."); break;
        default: break;
        }
    }
    const size_t n = static_cast<size_t>(out.n) < dst.size() ? static_cast<size_t>(out.n) : dst.size() - 1;
    std::memcpy(dst.data(), out.b, n);
    dst[n] = 0;
    // Both placers strip the blanks around the text, so the padding of DFE_DAYNAME survives
    // between elements but not at the end.
    if (d->chop)
        strchop(dst, d->chop, d->just);
    else
        justify(dst, n, d->width, d->just);
    return dst.data();
}

char* pctfmtdate(std::span<char> dst, const char* fmt, double value) {
    datefmtdf d;
    // d holds nothing until the compile succeeds, so it is read only after that.
    if (compile_date_fmt(fmt, &d)) return safereforms(dst, "%9.0g", value);
    return formatdate(dst, &d, value);
}

}  // namespace dorir
