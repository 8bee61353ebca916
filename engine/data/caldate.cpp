// Calendar dates (caldate.h). The conversions between a date and its month, day and year are
// Fliegel and Van Flandern's Julian-day formulas (H. F. Fliegel and T. C. Van Flandern, "A
// machine algorithm for processing calendar dates", Communications of the ACM 11(10), 1968,
// p. 657), shifted to 1 January 1960 and exact for every day from 1 January 100 to 31 December
// 9999 (checked day by day against std::chrono in the unit tests).
#include "engine/data/caldate.h"

#include <cmath>
#include <cstring>

#include "engine/base/strfns.h"
#include "engine/base/strutil.h"
#include "engine/base/version.h"
#include "engine/data/vartype.h"

namespace dorir {

// ---- days and their calendar parts ---------------------------------------------------------

int int4floor(i32* out, double x) {
    double f = std::floor(x);
    if (!(f >= -2147483648.0 && f <= 2147483647.0)) return 1;  // NaN and missing values fail
    *out = static_cast<i32>(f);
    return 0;
}

int valdate(int m, int d, int y) {
    if (m < 1 || m > 12 || d < 1 || d > 31 || y < 100 || y > 9999) return 0;
    if (m == 2) return d <= ((y % 4 == 0 && y % 100 != 0) || y % 400 == 0 ? 29 : 28);
    if (m == 4 || m == 6 || m == 9 || m == 11) return d <= 30;
    return 1;
}

i32 istedate(int m, int d, int y) {
    if (!valdate(m, d, y)) return DT_BAD;
    // C++ division truncates toward zero, as the formula's divisions do.
    int a = (m - 14) / 12;
    return d + 1461 * (y + 4800 + a) / 4 + 367 * (m - 2 - 12 * a) / 12 - 3 * ((y + 4900 + a) / 100) / 4 - 2469010;
}

int calcmdy(i32 e, int* m, int* d, int* y) {
    // Outside the valid days the result would fail valdate anyway; inside them every step is
    // positive, so the divisions (truncating, as the formula's) can be unsigned.
    if (e < EDATE_MIN || e > EDATE_MAX) return 1;
    u64 l = static_cast<u64>(static_cast<i64>(e) + 2505504);
    const u64 n = 4 * l / 146097;
    l -= (146097 * n + 3) / 4;
    const u64 i = 4000 * (l + 1) / 1461001;
    l = l - 1461 * i / 4 + 31;
    const u64 j = 80 * l / 2447;
    const u64 k = j / 11;
    *d = static_cast<int>(l - 2447 * j / 80);
    *m = static_cast<int>(j + 2 - 12 * k);
    *y = static_cast<int>(100 * (n - 49) + i + k);
    return 0;
}

// floor(e) split into month, day and year: 0, or 1 when it is no valid date.
static int floormdy(double e, i32* ie, int* m, int* d, int* y) {
    if (int4floor(ie, e)) return 1;
    return calcmdy(*ie, m, d, y);
}

static inline double dbl(i32 e) { return e == DT_BAD ? misval : static_cast<double>(e); }

i32 iweekofd(i32 e) {
    int m, d, y;
    if (calcmdy(e, &m, &d, &y)) return DT_BAD;
    i32 w = (e - istedate(1, 1, y)) / 7;
    return 52 * (y - 1960) + (w < 51 ? w : 51);
}

static const char* const month_names[12] = {"january", "february", "march",     "april",   "may",      "june",
                                            "july",    "august",   "september", "october", "november", "december"};

int strmon(const char* w, int len) {
    if (len < 3 || len > 9) return 0;
    for (int k = 0; k < 12; k++) {
        const char* name = month_names[k];
        if (static_cast<int>(std::strlen(name)) < len) continue;
        int i = 0;
        while (i < len) {
            unsigned char c = static_cast<unsigned char>(w[i]);
            if (isasciiupper(c)) c = static_cast<unsigned char>(c - 'A' + 'a');
            if (c != static_cast<unsigned char>(name[i])) break;
            i++;
        }
        if (i == len) return k + 1;
    }
    return 0;
}

double stedate(double m, double d, double y) {
    i32 im, id, iy;
    if (int4floor(&im, m) || int4floor(&id, d) || int4floor(&iy, y)) return misval;
    return dbl(istedate(im, id, iy));
}

double stmdy(double e, int part) {
    i32 ie;
    int m, d, y;
    if (floormdy(e, &ie, &m, &d, &y)) return misval;
    return part == 1 ? m : part == 2 ? d : y;
}

double stdow(double e) {
    i32 ie;
    if (int4floor(&ie, e) || ie < EDATE_MIN || ie > EDATE_MAX + 1) return misval;
    int r = (ie + 5) % 7;
    return r < 0 ? r + 7 : r;
}

double exdoy(double e) {
    i32 ie;
    int m, d, y;
    if (floormdy(e, &ie, &m, &d, &y)) return misval;
    return ie - istedate(1, 1, y) + 1;
}

double exweek(double e) {
    i32 ie;
    int m, d, y;
    if (floormdy(e, &ie, &m, &d, &y)) return misval;
    i32 w = (ie - istedate(1, 1, y)) / 7;
    return (w < 51 ? w : 51) + 1;
}

double exquarter(double e) {
    i32 ie;
    int m, d, y;
    if (floormdy(e, &ie, &m, &d, &y)) return misval;
    return (m - 1) / 3 + 1;
}

double exhalfyear(double e) {
    i32 ie;
    int m, d, y;
    if (floormdy(e, &ie, &m, &d, &y)) return misval;
    return m >= 7 ? 2 : 1;
}

double halfyearofd(double e) {
    i32 ie;
    int m, d, y;
    if (floormdy(e, &ie, &m, &d, &y)) return misval;
    return 2 * (y - 1960) + (m >= 7 ? 1 : 0);
}

double quarterofd(double e) {
    i32 ie;
    int m, d, y;
    if (floormdy(e, &ie, &m, &d, &y)) return misval;
    return 4 * (y - 1960) + (m - 1) / 3;
}

double monthofd(double e) {
    i32 ie;
    int m, d, y;
    if (floormdy(e, &ie, &m, &d, &y)) return misval;
    return 12 * (y - 1960) + m - 1;
}

double weekofd(double e) {
    i32 ie;
    if (int4floor(&ie, e)) return misval;
    return dbl(iweekofd(ie));
}

// The first day of period p (floored) of a calendar with n periods a year, period k starting
// in month months[k].
static double dofperiod(double p, int n, const int* months) {
    double f = std::floor(p);
    double year = 1960 + std::floor(f / n);
    if (!(year >= 100 && year <= 9999)) return misval;  // also a missing or NaN p
    int k = static_cast<int>(f - n * std::floor(f / n));
    return dbl(istedate(months[k], 1, static_cast<int>(year)));
}

double dofhalfyear(double h) {
    static const int months[] = {1, 7};
    return dofperiod(h, 2, months);
}

double dofquarter(double q) {
    static const int months[] = {1, 4, 7, 10};
    return dofperiod(q, 4, months);
}

double dofmonth(double m) {
    static const int months[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    return dofperiod(m, 12, months);
}

double dofweek(double w) {
    double f = std::floor(w);
    double year = 1960 + std::floor(f / 52);
    if (!(year >= 100 && year <= 9999)) return misval;
    int y = static_cast<int>(year);
    return istedate(1, 1, y) + 7 * (f - 52 * (year - 1960));
}

double stything(double y, double p, char kind) {
    int n = kind == 'h' ? 2 : kind == 'q' ? 4 : kind == 'm' ? 12 : 52;
    if (!(y >= 1000 && y <= 9999 && p >= 1 && p <= n)) return misval;
    return (y - 1960) * n + p - 1;
}

// ---- reading dates from text -----------------------------------------------------------------

namespace {

constexpr int TEXTMAX = 255;  // characters of a text or mask read

// A digit run read from the text: its value (capped), its length and where it starts.
struct digitsdf {
    i64 value;     // the number, capped above 10^10 so that it never overflows
    int len;       // digits in the run
    const char* at;
};

// The text trimmed of blanks, then every separator that is neither its first nor its last
// character ("'", ",", "-", ".", "/", ":") made a blank.
void replsep(std::span<char> dst, const char* s) {
    copyz(dst, s);
    rtrim(ltrim(dst.data()));
    size_t n = std::strlen(dst.data());
    for (size_t i = 1; i + 1 < n; i++)
        if (std::strchr("',-./:", dst[i])) dst[i] = ' ';
}

const char* skipblanks(const char* p) {
    while (*p == ' ') p++;
    return p;
}

// A run of digits after blanks; false when there is none.
bool getdigits(const char*& p, digitsdf* out) {
    p = skipblanks(p);
    out->at = p;
    out->value = 0;
    out->len = 0;
    while (isasciidigit(static_cast<unsigned char>(*p))) {
        if (out->value < 10000000000LL) out->value = out->value * 10 + (*p - '0');
        out->len++;
        p++;
    }
    return out->len > 0;
}

// A number (day, period) after blanks; false when none or too large for any calendar field.
bool getnumber(const char*& p, int* out) {
    digitsdf g;
    if (!getdigits(p, &g) || g.value > 100000) return false;
    *out = static_cast<int>(g.value);
    return true;
}

// A month: a number, or a run of letters that begins an English month name (three letters at
// least).
bool getmonth(const char*& p, int* out) {
    p = skipblanks(p);
    if (isasciidigit(static_cast<unsigned char>(*p))) return getnumber(p, out);
    const char* w = p;
    while (isasciiletter(static_cast<unsigned char>(*p))) p++;
    *out = strmon(w, static_cast<int>(p - w));
    return *out != 0;
}

// A year after blanks. Exactly two digits are a year within a century: the latest year not
// after topyear (when one is given, > 0) ending in them, else the century prefix followed by
// them (a prefix beginning with 0 makes them invalid). Any other run is the year as written.
bool getyr(const char*& p, const char* prefix, int topyear, int* out) {
    digitsdf g;
    if (!getdigits(p, &g)) return false;
    if (g.len == 2) {
        int yy = static_cast<int>(g.value);
        if (topyear > 0) {
            int y = 100 * (topyear / 100) + yy;
            *out = topyear % 100 < yy ? y - 100 : y;
            return true;
        }
        if (prefix[0] == '0' || std::strlen(prefix) > 4) return false;
        int c = 0;
        for (const char* q = prefix; *q; q++) c = 10 * c + (*q - '0');
        *out = 100 * c + yy;
        return true;
    }
    if (g.value > 100000) return false;
    *out = static_cast<int>(g.value);
    return true;
}

// topyear: none (0) when missing, floored, else 1000 .. 9999; false when out of range.
bool gettopyear(double topyear, int* out) {
    *out = 0;
    if (topyear >= misval) return true;
    double t = std::floor(topyear);
    if (!(t >= 1000 && t <= 9999)) return false;
    *out = static_cast<int>(t);
    return true;
}

// A mask element: a letter of the element set, after century digits; '\0' at the end, '?'
// when what stands there is no element. Century digits are allowed before y only, and only
// without topyear.
char maskelement(const char*& m, const char* letters, bool digitsok, char* prefix) {
    if (!*m) return 0;
    if (isasciidigit(static_cast<unsigned char>(*m))) {
        const char* b = m;
        while (isasciidigit(static_cast<unsigned char>(*m))) m++;
        if (*m != 'y' || !digitsok || m - b > 8) return '?';
        std::memcpy(prefix, b, static_cast<size_t>(m - b));
        prefix[m - b] = 0;
    }
    char c = *m++;
    return std::strchr(letters, c) ? c : '?';
}

}  // namespace

double stdate(const char* s, const char* mask, double topyear) {
    int top;
    if (!gettopyear(topyear, &top)) return misval;
    char prefix[9];
    copyz(prefix, vernum < 600 ? "19" : "00");
    char mk[TEXTMAX + 1];
    copyz(mk, mask);
    rtrim(ltrim(mk));
    char order[3];
    int n = 0;
    const char* m = mk;
    while (char c = maskelement(m, "mdy", top == 0, prefix)) {
        if (c == '?' || n == 3 || std::memchr(order, c, static_cast<size_t>(n))) return misval;
        order[n++] = c;
    }
    if (n != 3) return misval;
    char text[TEXTMAX + 1];
    replsep(text, s);
    const char* p = text;
    int month = 0, day = 0, year = 0;
    for (char c : order) {
        bool ok = c == 'm' ? getmonth(p, &month) : c == 'd' ? getnumber(p, &day) : getyr(p, prefix, top, &year);
        if (!ok) return misval;
    }
    if (*skipblanks(p)) return misval;
    return dbl(istedate(month, day, year));
}

double styhqmwd(const char* s, const char* mask, double topyear, char kind) {
    int top;
    if (!gettopyear(topyear, &top)) return misval;
    if (std::strlen(mask) > 245) return misval;
    char prefix[9] = "00";
    char mk[TEXTMAX + 1];
    copyz(mk, mask);
    rtrim(ltrim(stlower(mk)));
    const char letters[3] = {'y', kind == 'y' ? '\0' : kind, '\0'};
    const int want = kind == 'y' ? 1 : 2;
    char order[2];
    int n = 0;
    const char* m = mk;
    while (char c = maskelement(m, letters, top == 0, prefix)) {
        if (c == '?' || n == want || std::memchr(order, c, static_cast<size_t>(n))) return misval;
        order[n++] = c;
    }
    if (n != want) return misval;
    char text[TEXTMAX + 1];
    replsep(text, s);
    const char* p = text;
    int year = 0, period = 0;
    for (int k = 0; k < n; k++) {
        if (k == 1) {
            // Between the components: skip to the next digit, but stop at a word (a letter not
            // followed by a digit), which may be a month name.
            while (*p && !isasciidigit(static_cast<unsigned char>(*p))) {
                if (isasciiletter(static_cast<unsigned char>(*p)) && !isasciidigit(static_cast<unsigned char>(p[1])))
                    break;
                p++;
            }
        }
        bool ok = order[k] == 'y' ? getyr(p, prefix, top, &year)
                  : kind == 'm'   ? getmonth(p, &period)
                                  : getnumber(p, &period);
        if (!ok) return misval;
    }
    if (*skipblanks(p)) return misval;
    switch (kind) {
    case 'y': return year >= 100 && year <= 9999 ? year : misval;
    case 'h': return period >= 1 && period <= 2 ? halfyearofd(dbl(istedate(period == 1 ? 1 : 7, 1, year))) : misval;
    case 'q': return period >= 1 && period <= 4 ? quarterofd(dbl(istedate(3 * period - 2, 1, year))) : misval;
    case 'm': return period >= 1 && period <= 12 ? monthofd(dbl(istedate(period, 1, year))) : misval;
    default: return period >= 1 && period <= 52 && year >= 100 && year <= 9999 ? 52.0 * (year - 1960) + period - 1 : misval;
    }
}

}  // namespace dorir
