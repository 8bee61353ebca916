// Clock values (clock.h): construction, decomposition and scale conversion on whole seconds
// against the leap-second tables, and the mask-driven parser of clock texts.
#include "engine/data/clock.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/base/guards.h"
#include "engine/base/reset.h"
#include "engine/base/strfns.h"
#include "engine/base/strutil.h"
#include "engine/data/caldate.h"
#include "engine/data/vartype.h"
#include "engine/output/spout.h"

namespace dorir {

// ---- leap-second tables -----------------------------------------------------------------------

namespace {

// The tables, built together from leapseconds.maint: the days that end with a leap second in
// increasing order, for each the %tc second of the following midnight (c0) and the %tC second
// of its 23:59:60 (c1 = c0 plus the leap seconds before it).
struct leaptabdf {
    bool built = false;       // the tables are read
    int n = 0;                // leap-second days
    i32 e[LEAPSEC_MAX];       // elapsed dates
    double c0[LEAPSEC_MAX];   // (e + 1) x 86400
    double c1[LEAPSEC_MAX];   // c0 + index
};
leaptabdf leap;
leapfinder finder = nullptr;
const resetter reset_here({leap, finder});

void errmsg(const char* text) {
    keep lev(c_outlev);
    spouterr(text);
}

}  // namespace

leapfinder set_leapfinder(leapfinder fn) {
    leapfinder old = finder;
    finder = fn;
    return old;
}

void leapsec_reset() { leap.built = false; }

int make_leapsectabs() {
    if (leap.built) return 0;
    std::string path;
    if (!finder || !finder(&path)) {
        errmsg("system file leapseconds.maint not found\n");
        return 1;
    }
    struct closer {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    std::unique_ptr<std::FILE, closer> f(std::fopen(path.c_str(), "r"));
    if (!f) {
        errmsg("system file leapseconds.maint could not be opened\n");
        return 1;
    }
    std::vector<i32> days;
    char line[122];  // 120 characters, the line end and the terminator
    while (std::fgets(line, sizeof line, f.get())) {
        for (char* p = line; *p; p++)
            if (*p == '\t' || *p == '\n' || *p == '\r') *p = ' ';
        const char* first = line + std::strspn(line, " ");
        if (!*first || *first == '*') continue;
        for (char* w = std::strtok(line, " "); w; w = std::strtok(nullptr, " ")) {
            double d = stdate(w, "dmy", misval);
            if (d >= misval) {
                errmsg("invalid token in system file leapseconds.maint\n");
                continue;
            }
            if (days.size() >= static_cast<size_t>(LEAPSEC_MAX)) {
                errmsg("system file leapseconds.maint too long\n");
                continue;
            }
            days.push_back(static_cast<i32>(d));
        }
    }
    // The conversions count the entries below a value, so they need the days in increasing
    // order, each once, whatever order the file lists them in.
    std::sort(days.begin(), days.end());
    days.erase(std::unique(days.begin(), days.end()), days.end());
    leap.n = static_cast<int>(days.size());
    for (int k = 0; k < leap.n; k++) {
        leap.e[k] = days[static_cast<size_t>(k)];
        leap.c0[k] = (static_cast<double>(leap.e[k]) + 1) * 86400;
        leap.c1[k] = leap.c0[k] + k;
    }
    leap.built = true;
    return 0;
}

int leapsec_count() { return leap.built ? leap.n : 0; }
i32 leapsec_day(int k) { return leap.e[k]; }

int isleapsecday(i32 d) {
    if (make_leapsectabs()) return 0;
    return std::binary_search(leap.e, leap.e + leap.n, d) ? 1 : 0;
}

// Entries of a table (in increasing order) at or below s, or below s.
static int count_upto(const double* tab, double s, bool inclusive) {
    const double* end = tab + leap.n;
    return static_cast<int>((inclusive ? std::upper_bound(tab, end, s) : std::lower_bound(tab, end, s)) - tab);
}

double c1ofc0(double c) {
    if (c >= misval || make_leapsectabs()) return misval;
    c = std::floor(c);
    return c + 1000.0 * count_upto(leap.c0, std::floor(c / 1000), true);
}

double c0ofc1(double C) {
    if (C >= misval || make_leapsectabs()) return misval;
    C = std::floor(C);
    return C - 1000.0 * count_upto(leap.c1, std::floor(C / 1000), false);
}

static inline bool validday(double d) { return d >= EDATE_MIN && d <= EDATE_MAX; }

double kv_ofd(char kind, double d) {
    if (!validday(d)) return misval;  // a missing d too
    double c = d * 86400000.0;
    return kind == 'C' ? c1ofc0(c) : c;
}

// The %tc value of whole parts; the arguments are in range.
static double tcvalue(double d, double h, double m, double sec, double ms) {
    return ((24 * d + h) * 60 + m) * 60000 + sec * 1000 + ms;
}

double stclock_dhms(double d, double h, double m, double s) {
    if (!(validday(d) && h >= 0 && h < 24 && m >= 0 && m < 60 && s >= 0 && s < 60)) return misval;
    return tcvalue(std::floor(d), std::floor(h), std::floor(m), 0, std::floor(s * 1000));
}

double stclock_Cdhms(double d, double h, double m, double s) {
    if (!(validday(d) && h >= 0 && h < 24 && m >= 0 && m < 60 && s >= 0 && s < 61)) return misval;
    double fd = std::floor(d), fh = std::floor(h), fm = std::floor(m), g = std::floor(s);
    // The tiny term keeps a whole number of milliseconds that the binary fraction falls short of.
    double ms = std::floor((s - g + g * 0x1p-52) * 1000);
    bool leapsec = g == 60;
    if (leapsec) {
        if (fh != 23 || fm != 59 || !isleapsecday(static_cast<i32>(fd))) return misval;
        g = 59;
    }
    double c = c1ofc0(tcvalue(fd, fh, fm, g, ms));
    return c >= misval ? misval : leapsec ? c + 1000 : c;
}

int clockdecomp(clockpartsdf* parts, char kind, double c) {
    *parts = clockpartsdf{0, 0, 0, 0, 0};
    if (c >= misval) return 1;
    bool leapsec = false;
    if (kind == 'C') {
        if (make_leapsectabs()) return 1;
        double s = std::floor(c / 1000);
        leapsec = std::binary_search(leap.c1, leap.c1 + leap.n, s);
        c = c0ofc1(c) - (leapsec ? 1000 : 0);
    }
    double s = std::floor(c / 1000), mi = std::floor(s / 60), ho = std::floor(mi / 60), date = std::floor(ho / 24);
    if (!validday(date)) return 1;
    parts->date = date;
    parts->hour = static_cast<int>(ho - 24 * date);
    parts->minute = static_cast<int>(mi - 60 * ho);
    parts->second = leapsec ? 60 : static_cast<int>(s - 60 * mi);
    parts->msec = static_cast<int>(c - 1000 * s);
    return 0;
}

double stdof_(char kind, double c) {
    clockpartsdf p;
    return clockdecomp(&p, kind, c) ? misval : p.date;
}

double sthh(char kind, double c) {
    clockpartsdf p;
    return clockdecomp(&p, kind, c) ? misval : p.hour;
}

double stmm(char kind, double c) {
    clockpartsdf p;
    return clockdecomp(&p, kind, c) ? misval : p.minute;
}

double stss(char kind, double c) {
    clockpartsdf p;
    return clockdecomp(&p, kind, c) ? misval : p.second + p.msec / 1000.0;
}

double sthours(double ms) { return ms >= misval ? misval : ms / 3600000; }
double stminutes(double ms) { return ms >= misval ? misval : ms / 60000; }
double stseconds(double ms) { return ms >= misval ? misval : ms / 1000; }
double stmsofhours(double h) { return h >= misval ? misval : h * 3600000; }
double stmsofminutes(double m) { return m >= misval ? misval : m * 60000; }
double stmsofseconds(double s) { return s >= misval ? misval : s * 1000; }

// ---- parsing clock texts ------------------------------------------------------------------------

namespace {

// The tokenizer of a clock text: a lower-cased copy; a token is a run of digits or a run of
// letters, everything else only separates tokens. A step takes what it needs from the front
// of the current token; the rest stays pending for the next step. "am", "pm", "a.m." and
// "p.m." at the start of a word are markers, not tokens (the first one only).
struct dtstokdf {
    char text[246];            // the copy (at most 245 characters)
    const char* p = nullptr;   // where scanning goes on after the current token
    const char* tok = nullptr; // the pending part of the current token
    int len = 0;               // its length; 0 when nothing is pending
    bool digits = false;       // the token is a number
    bool marker = false;       // a marker was met
    bool am = false, pm = false;

    void set(const char* s) {
        while (*s == ' ') s++;
        copyz(text, s);
        stlower(text);
        p = text;
        len = 0;
    }

    static bool isdig(char c) { return isasciidigit(static_cast<unsigned char>(c)); }
    static bool islet(char c) { return isasciiletter(static_cast<unsigned char>(c)); }

    // Skips a marker at the start of a word at p; true when one was there.
    bool skipmarker() {
        if (marker || (p > text && islet(p[-1]))) return false;
        int n = 0;
        bool morning = p[0] == 'a';
        if ((p[0] == 'a' || p[0] == 'p') && p[1] == '.' && p[2] == 'm' && p[3] == '.')
            n = 4;
        else if ((p[0] == 'a' || p[0] == 'p') && p[1] == 'm')
            n = 2;
        if (!n) return false;
        marker = true;
        (morning ? am : pm) = true;
        p += n;
        return true;
    }

    // Makes the next token pending unless one is; false at the end of the text.
    bool get() {
        if (len > 0) return true;
        for (;;) {
            while (*p && !isdig(*p) && !islet(*p)) p++;
            if (!*p) return false;
            if (islet(*p) && skipmarker()) continue;
            tok = p;
            digits = isdig(*p);
            while (*p && (digits ? isdig(*p) : islet(*p))) p++;
            len = static_cast<int>(p - tok);
            return true;
        }
    }

    // Takes the first k characters of the pending token.
    void take(int k) {
        tok += k;
        len -= k;
    }

    // A number of at most `most` leading digits of the token; false when none is next.
    bool number(int most, int* out) {
        if (!get() || !digits) return false;
        int k = len < most ? len : most;
        int v = 0;
        for (int i = 0; i < k; i++) v = 10 * v + (tok[i] - '0');
        take(k);
        *out = v;
        return true;
    }

    // Skips one character: of the pending token, else of the text.
    bool skipchar() {
        if (len > 0) {
            take(1);
            return true;
        }
        if (!*p) return false;
        p++;
        return true;
    }
};

// The fields being read.
struct clockfieldsdf {
    int month = 1, day = 1, year = 1960, hour = 0, minute = 0, second = 0, msec = 0;
};

}  // namespace

double stclock(const char* s, const char* mask, char kind, double topyear) {
    if (!*mask || !*skipblnk(s)) return misval;
    int top = -1;
    if (topyear < misval) {
        if (!(topyear >= 1000 && topyear <= 9999)) return misval;
        top = static_cast<int>(topyear);
    }
    // The mask as steps.
    char steps[80];
    int nsteps = 0, century = -1;
    bool seen[128] = {};
    bool fields = false;
    for (const char* m = mask; *m; m++) {
        char c = *m;
        if (c == ' ') continue;
        if (nsteps == 79) return misval;
        if (isasciidigit(static_cast<unsigned char>(c))) {
            if (top >= 0 || seen[static_cast<int>('Y')] || !isasciidigit(static_cast<unsigned char>(m[1])) || m[2] != 'Y')
                return misval;
            century = 10 * (c - '0') + (m[1] - '0');
            if (century < 18 || century > 21) return misval;
            m++;
            continue;
        }
        if (std::strchr("DMYhms", c)) {
            if (seen[static_cast<int>(c)]) return misval;
            seen[static_cast<int>(c)] = true;
            fields = true;
        } else if (c != '#' && c != '?') {
            return misval;
        }
        steps[nsteps++] = c;
    }
    if (!fields) return misval;

    dtstokdf t;
    t.set(s);
    clockfieldsdf f;
    for (int k = 0; k < nsteps; k++) {
        int v = 0;
        switch (steps[k]) {
        case 'D':
            if (!t.number(2, &v) || v < 1 || v > 31) return misval;
            f.day = v;
            break;
        case 'M':
            if (!t.get()) return misval;
            if (t.digits) {
                if (!t.number(2, &v) || v < 1 || v > 12) return misval;
            } else {
                v = strmon(t.tok, t.len);
                if (!v) return misval;
                t.take(t.len);
            }
            f.month = v;
            break;
        case 'Y': {
            if (!t.get() || !t.digits) return misval;
            if (century < 0 && top < 0) {
                if (!t.number(4, &v) || v < 100) return misval;
                f.year = v;
                break;
            }
            int n = t.len;
            if (n == 1) return misval;
            if (n == 3 || n == 4) {
                t.number(4, &v);
                if (v < 100) return misval;
                f.year = v;
                break;
            }
            t.number(2, &v);  // two digits, or the first two of a longer run
            int y = century >= 0 ? century * 100 + v : v + 100 * (top / 100);
            if (century < 0 && y > top) y -= 100;
            if (y < 100 || y > 9999) return misval;
            f.year = y;
            break;
        }
        case 'h':
            if (!t.number(2, &v) || v > 23) return misval;
            f.hour = v;
            break;
        case 'm':
            if (!t.number(2, &v) || v > (kind == 'C' ? 60 : 61)) return misval;
            f.minute = v;
            break;
        case 's':
            if (!t.number(2, &v) || v > 60) return misval;
            f.second = v;
            // A dot right after the seconds: a number after it holds the milliseconds in its
            // first three digits (".5" is 500); anything else leaves the seconds alone.
            if (t.len == 0 && *t.p == '.') {
                t.p++;
                if (t.get() && t.digits) {
                    int n = t.len < 3 ? t.len : 3, digits = 0;
                    t.number(3, &digits);
                    f.msec = n == 1 ? digits * 100 : n == 2 ? digits * 10 : digits;
                }
            }
            break;
        case '#':  // a word or number skipped; nothing left to skip is no failure
            if (t.get()) t.take(t.len);
            break;
        default:  // '?'
            if (!t.skipchar()) return misval;
            break;
        }
    }
    // What is left must be nothing but separators and a marker, unless the mask ends with "#".
    if (steps[nsteps - 1] != '#' && t.get()) return misval;

    if (t.pm && f.hour < 12) f.hour += 12;
    if (t.am && f.hour == 12) f.hour = 0;
    if (f.hour > 23) return misval;
    i32 date = istedate(f.month, f.day, f.year);
    if (date == DT_BAD) return misval;
    bool leapsec = false;
    if (kind == 'C') {
        if (f.second > 60) return misval;
        if (f.second == 60) {
            if (f.hour != 23 || f.minute != 59 || !isleapsecday(date)) return misval;
            leapsec = true;
            f.second = 59;
        }
    } else if (f.second >= 60) {
        return misval;
    }
    if (f.minute >= 60) return misval;
    if (kind == 'd') return date;
    double c = tcvalue(date, f.hour, f.minute, f.second, f.msec);
    if (kind != 'C') return c;
    c = c1ofc0(c);
    return c >= misval ? misval : leapsec ? c + 1000 : c;
}

}  // namespace dorir
