// Buffered output files of the text writers.
#include "engine/files/text/textwrite.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "engine/base/errors.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/data/dataset.h"
#include "engine/data/vartype.h"
#include "engine/data/vlabel.h"

namespace dorir {

namespace {

// A threshold, not a cap: a longer piece is gathered whole and goes out in one write.
constexpr size_t TXT_FLUSH = 1 << 16;  // bytes gathered before a write

// After one failed write later text is thrown away, so nothing follows a gap; failed stays set
// until txt_close reads it.
void flush(txtoutdf* o) {
    if (o->pending.empty() || o->failed) {
        o->pending.clear();
        return;
    }
    long n = dorir_write(o->f.fd, o->pending.data(), o->pending.size());
    // A short count is a failure too; the rest is not tried again.
    if (n != static_cast<long>(o->pending.size())) o->failed = true;
    o->pending.clear();
}

}  // namespace

int txt_open(txtoutdf* o, const char* name, int flags) {
    o->pending.clear();
    o->failed = false;
    return kv_create(&o->f, name, flags);
}

// Returns no code: a write that fails here shows only in the result of txt_close.
void txt_put(txtoutdf* o, std::string_view s) {
    o->pending.append(s);
    if (o->pending.size() >= TXT_FLUSH) flush(o);
}

int txt_close(txtoutdf* o, int writerc) {
    // The tail below TXT_FLUSH is still pending, so failed is final only after this.
    flush(o);
    if (o->failed) {
        kv_discard(&o->f);
        return fierr(writerc, o->f.target.c_str());
    }
    return kv_commit(&o->f);
}

void txt_discard(txtoutdf* o) {
    o->pending.clear();
    kv_discard(&o->f);
}

// The result runs parallel to the variables of line; an entry stays null for a string variable or
// one with no label name.
std::vector<void*> txt_labelsets(const cmdline& line, bool labels) {
    std::vector<void*> sets(static_cast<size_t>(line.nvars), nullptr);
    if (!labels) return sets;
    for (int k = 0; k < line.nvars; k++) {
        const int v = line.var(k);
        if (is_numtype(typlist[v - 1]) && lbllist[v - 1][0]) sets[static_cast<size_t>(k)] = vlfind(lbllist[v - 1]);
    }
    return sets;
}

int txt_gwidth(const char* pfmt) {
    if (pfmt[0] != '%') return 0;
    int w = 0, i = 1;
    while (pfmt[i] >= '0' && pfmt[i] <= '9') w = w * 10 + (pfmt[i++] - '0');
    // "%9.0g" gives 9; "%-9.0g" gives 0 because the scan stops at the minus sign.
    return std::strcmp(pfmt + i, ".0g") == 0 && w >= 4 && w <= 26 ? w : 0;
}

bool txt_fastint(int w, double x, std::string* out) {
    static const double limits[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    // Two places stay free, one of them for a sign: w = 9 takes whole numbers below 10^7.
    const int digits = w < 4 ? 0 : std::min(w - 2, 15);
    // Written as a negated comparison so that NaN is refused as well.
    if (digits < 1 || !(std::fabs(x) < limits[digits])) return false;
    const long long i = static_cast<long long>(x);  // exact: |x| < 10^15
    if (static_cast<double>(i) != x || (i == 0 && std::signbit(x))) return false;
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, i);
    out->append(buf, res.ptr);
    return true;
}

bool txt_fastg(int w, double x, std::string* out) {
    static const double p10[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11,
                                 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    if (w < 4 || w > 26 || !std::isfinite(x) || x == 0) return false;
    const double a = std::fabs(x);
    if (a >= 1e12 || a < 1e-5) return false;
    // m: digits before the point (a in [10^(m-1), 10^m)), kept away from powers of ten
    static const double n10[] = {1e0, 1e-1, 1e-2, 1e-3, 1e-4, 1e-5, 1e-6};
    int m = 12;
    if (a >= 1) {
        while (m > 1 && a < p10[m - 1]) m--;
    } else {
        m = 0;
        while (m > -5 && a < n10[1 - m]) m--;
    }
    const double lo = m >= 1 ? p10[m - 1] : n10[1 - m], hi = m >= 0 ? p10[m] : n10[-m];
    // Exact powers of ten fall in this margin too, so 100 is refused.
    if (a < lo * (1 + 1e-9) || a > hi * (1 - 1e-9)) return false;
    const int n = w - 2 - (m < 0 ? -m : 0);  // significant digits shown
    // At most 12 digits keep y far below 2^53, leaving bits for the fraction tested next.
    if (n < std::max(w - 6, 2) || m > n || n > 12 || n - m > 22) return false;
    const double y = a * p10[n - m];  // the n digits before the point, the rest after it
    const long long whole = static_cast<long long>(y);  // y >= 0 and below 10^12
    const double frac = y - static_cast<double>(whole);
    if (std::fabs(frac - 0.5) < 1e-3) return false;  // near a tie: the renderer decides
    const long long r = whole + (frac > 0.5 ? 1 : 0);
    // Rounding may add a digit: at w = 9, 9.9999999 becomes 10000000, which no longer fits m.
    if (r >= static_cast<long long>(p10[n]) || r < static_cast<long long>(p10[n - 1])) return false;
    char d[24];
    std::to_chars(d, d + sizeof d, r);
    const int il = m > 0 ? m : 0, lz = m < 0 ? -m : 0;
    // Zeros are trimmed only after the point; those of the whole part stay.
    int fend = n;
    while (fend > il && d[fend - 1] == '0') fend--;
    const int fn = fend - il;
    // The leading 1 reserves the sign's place even for a positive x.
    if (1 + il + (fn > 0 ? 1 + lz + fn : 0) > w || (il == 0 && fn == 0)) return false;
    if (x < 0) out->push_back('-');
    out->append(d, static_cast<size_t>(il));
    if (fn > 0) {
        out->push_back('.');
        // For 0.05, m is -1, so one zero goes before the digit: .05.
        out->append(static_cast<size_t>(lz), '0');
        out->append(d + il, static_cast<size_t>(fn));
    }
    return true;
}

void txt_rtrim(std::string* s) {
    size_t n = s->find_last_not_of(' ');
    // A string of blanks alone becomes empty; tabs are kept.
    s->resize(n == std::string::npos ? 0 : n + 1);
}

}  // namespace dorir
