// Small built-ins without another home: the interval timers, minindex, sys_memory, the two
// internal DMD helpers, the --more-- and Break controls, and _tokenget, the scanning step of a
// tokenizer whose classes the caller passes on every call.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/base/reset.h"
#include "engine/data/vartype.h"
#include "engine/expr/more.h"
#include "vuro/builtins-engine/bieng.h"
#include "vuro/compiler/vm.h"
#include "vuro/compiler/vomem.h"

namespace dorir {

namespace {

// ---- timers -------------------------------------------------------------------------------------

// The timer number 1..100 of t (-1 for all when missok and t is missing); 0 after a failure.
int checkarg(const mmatdf* t, bool missok) {
    if (!bi_check(t, {B_MAT, B_ARRAY, B_REAL, B_SCALAR})) return 0;
    const double x = m_dbl(t)[0];
    if (x >= 1 && x < 101) return static_cast<int>(x);
    if (missok && x >= misval) return -1;
    return bi_fail(3300), 0;
}

void bitimer_on(int nargs, int) {
    m_xeqerrid = "timer_on()";
    if (const int t = checkarg(bi_arg(nargs, 0), false)) {
        bikernelhooks.timer_on(t);
        bi_closevoid(nargs);
    }
}

void bitimer_off(int nargs, int) {
    m_xeqerrid = "timer_off()";
    if (const int t = checkarg(bi_arg(nargs, 0), false)) {
        bikernelhooks.timer_off(t);
        bi_closevoid(nargs);
    }
}

void bitimer_clear(int nargs, int) {
    m_xeqerrid = "timer_clear()";
    int t = -1;
    if (nargs == 1 && !(t = checkarg(bi_arg(nargs, 0), true))) return;
    bikernelhooks.timer_clear(t);
    bi_closevoid(nargs);
}

void bitimer_value(int nargs, int) {
    m_xeqerrid = "timer_value()";
    const int t = checkarg(bi_arg(nargs, 0), false);
    if (!t) return;
    mmatdf* r = bi_mk(MT_REAL, 1, 2);
    if (!r) return;
    bikernelhooks.timer_report(t, m_dbl(r), m_dbl(r) + 1);
    bi_close(nargs, r);
}

// ---- minindex -------------------------------------------------------------------------------------

void biminindex(int nargs, int) {
    m_xeqerrid = "minindex()";
    const mmatdf* v = bi_arg(nargs, 0);
    const mmatdf* k = bi_arg(nargs, 1);
    mmatdf* I = bi_arg(nargs, 2);
    mmatdf* W = bi_arg(nargs, 3);
    if (!bi_check(v, {B_MAT, B_REAL, B_VECTOR}) || !bi_check(k, {B_MAT, B_REAL, B_SCALAR}) ||
        !bi_check(I, {B_MAT, B_ARRAY}) || !bi_check(W, {B_MAT, B_ARRAY}))
        return;
    const i64 N = m_nel(v);
    const double kk = m_realel(k, 0);
    bool maxima = false;
    i64 n = N;
    if (kk < misval) {
        maxima = kk < 0;
        const double a = maxima ? -kk : kk;
        if (a <= 2147483647.0) n = std::min(static_cast<i64>(a), N);
    }
    // Candidates with their indices, ordered by value (ties in index order).
    std::vector<std::pair<double, i64>> c;
    if (n > 0)
        for (i64 i = 0; i < N; i++) {
            const double x = m_realel(v, i);
            if (x < misval && (!maxima || x > min_stdouble)) c.emplace_back(x, i);
        }
    std::stable_sort(c.begin(), c.end(), [&](const auto& a, const auto& b) { return maxima ? a.first > b.first : a.first < b.first; });
    std::vector<i64> idx;
    std::vector<std::pair<i64, i64>> groups;
    for (size_t p = 0; p < c.size() && static_cast<i64>(groups.size()) < n;) {
        size_t q = p;
        while (q < c.size() && c[q].first == c[p].first) idx.push_back(c[q++].second + 1);
        groups.emplace_back(static_cast<i64>(p) + 1, static_cast<i64>(q - p));
        p = q;
    }
    if (m_remkmat(I, MT_REAL, VW_ARRAY, static_cast<int>(idx.size()), 1) ||
        m_remkmat(W, MT_REAL, VW_ARRAY, static_cast<int>(groups.size()), 2))
        return;
    for (size_t i = 0; i < idx.size(); i++) m_dbl(I)[i] = static_cast<double>(idx[i]);
    for (size_t g = 0; g < groups.size(); g++) {
        m_dbl(W)[2 * g] = static_cast<double>(groups[g].first);
        m_dbl(W)[2 * g + 1] = static_cast<double>(groups[g].second);
    }
    bi_closevoid(nargs);
}

// ---- sys_memory and the DMD helpers --------------------------------------------------------------

void bisys_memory(int nargs, int) {
    m_xeqerrid = "sys_memory()";
    vosumdf s;
    m_getsum(&s);
    mmatdf* r = bi_mk(MT_REAL, 5, 2);
    if (!r) return;
    const double v[10] = {static_cast<double>(s.Nf_al), static_cast<double>(s.Mf_al), static_cast<double>(s.Nf_ado),
                          static_cast<double>(s.Mf_ado), static_cast<double>(s.Nf_def), static_cast<double>(s.Mf_def),
                          static_cast<double>(s.Nm), static_cast<double>(s.Mm), 0, static_cast<double>(s.Moh)};
    std::memcpy(m_dbl(r), v, sizeof v);
    bi_close(nargs, r);
}

// The real arrays of the DMD helpers (3102, 3103, 3253).
bool dmdargs(int nargs) {
    for (int k = 0; k < nargs; k++)
        if (!bi_check(bi_arg(nargs, k), {B_MAT, B_ARRAY, B_REAL})) return false;
    return true;
}

void bidmd_getvarsb(int nargs, int) {
    m_xeqerrid = "_DMD_GETvarsb_u()";
    if (!dmdargs(nargs)) return;
    const mmatdf* X = bi_arg(nargs, 0);
    const mmatdf* z = bi_arg(nargs, 1);
    const mmatdf* cuts = bi_arg(nargs, 2);
    mmatdf* Out = bi_arg(nargs, 3);
    const int N = X->rows, c = X->cols;
    if (!bi_check(cuts, {B_ROWVEC})) return;
    const int n = cuts->cols;
    if (m_nel(z) < N || Out->rows != N || static_cast<i64>(Out->cols) < static_cast<i64>(n + 1) * c)
        return static_cast<void>(bi_fail(3200));
    const double* cu = m_dbl(cuts);
    for (int r = 0; r < N && n > 0; r++) {
        const double f = m_dbl(z)[r];
        const double* x = m_dbl(X) + static_cast<i64>(r) * c;
        double* o = m_dbl(Out) + static_cast<i64>(r) * Out->cols;
        for (int j = 0; j <= n; j++) {
            const bool in = j == 0 ? f <= cu[0] : j == n ? f > cu[n - 1] : cu[j - 1] < f && f <= cu[j];
            for (int q = 0; q < c; q++) o[static_cast<i64>(j) * c + q] = x[q] * (in ? 1.0 : 0.0);
        }
    }
    bi_closevoid(nargs);
}

void bidmd_pdmean(int nargs, int) {
    m_xeqerrid = "_DMD_PDmean_u()";
    if (!dmdargs(nargs)) return;
    const mmatdf* info = bi_arg(nargs, 0);
    mmatdf* X = bi_arg(nargs, 1);
    const mmatdf* sel = bi_arg(nargs, 2);
    mmatdf* mean = bi_arg(nargs, 3);
    const int N = X->rows, f = X->cols;
    if (info->cols < 2 || m_nel(sel) < N || m_nel(mean) < f) return static_cast<void>(bi_fail(3200));
    for (int g = 0; g < info->rows; g++) {
        const double a = m_dbl(info)[static_cast<i64>(g) * info->cols], b = m_dbl(info)[static_cast<i64>(g) * info->cols + 1];
        if (!(a >= 1 && b <= N && b >= a - 1)) return static_cast<void>(bi_fail(3300));
    }
    if (f == 0) return bi_closevoid(nargs);
    double* m = m_dbl(mean);
    for (int g = 0; g < info->rows; g++) {
        const int first = static_cast<int>(m_dbl(info)[static_cast<i64>(g) * info->cols]) - 1;
        const int last = static_cast<int>(m_dbl(info)[static_cast<i64>(g) * info->cols + 1]) - 1;
        std::fill(m, m + f, 0.0);
        i64 count = 0;
        for (int r = first; r <= last; r++) {
            if (m_dbl(sel)[r] == 0) continue;
            const double* x = m_dbl(X) + static_cast<i64>(r) * f;
            for (int q = 0; q < f; q++) m[q] += x[q];
            count++;
        }
        // An empty group has no mean: missing, and no row of it changes.
        for (int q = 0; q < f; q++) m[q] = count ? m[q] / static_cast<double>(count) : misval;
        for (int r = first; r <= last; r++) {
            if (m_dbl(sel)[r] == 0) continue;
            double* x = m_dbl(X) + static_cast<i64>(r) * f;
            for (int q = 0; q < f; q++) x[q] -= m[q];
        }
    }
    bi_closevoid(nargs);
}

// ---- --more-- and Break -----------------------------------------------------------------------------

// The on/off argument of setmore and setmoreonexit: true when on; false after a failure.
bool moreswitch(const mmatdf* a, bool* on) {
    if (!bi_check(a, {B_MAT, B_SCALAR, B_REAL})) return false;
    *on = m_realel(a, 0) != 0;
    return true;
}

void bisetmore(int nargs, int) {
    m_xeqerrid = "setmore()";
    if (nargs == 0) return bi_closedbl(nargs, moretime != 1 ? 1 : 0);
    bool on;
    if (!moreswitch(bi_arg(nargs, 0), &on)) return;
    syssetmore(on ? 0 : 1);
    bi_closevoid(nargs);
}

void bisetmoreonexit(int nargs, int) {
    m_xeqerrid = "setmoreonexit()";
    bool on;
    if (!moreswitch(bi_arg(nargs, 0), &on)) return;
    if (!m_moreonexit.set) m_moreonexit = mmoredf{1, static_cast<u8>(on ? 0 : 1)};
    bi_closevoid(nargs);
}

void bimore(int nargs, int) {
    sysmore();
    bi_closevoid(nargs);
}

void bisetbreak(int nargs, int) {
    m_xeqerrid = "setbreakintr()";
    const mmatdf* a = bi_arg(nargs, 0);
    if (!bi_check(a, {B_MAT, B_REAL, B_SCALAR})) return;
    const bool on = m_realel(a, 0) != 0;
    const int before = setbreak(on ? 1 : 0);
    if (on) {
        search_event_now();
        if (stopflag) {
            m_xrc = MX_BREAK;
            return;
        }
    }
    bi_closedbl(nargs, before);
}

void biquerybreak(int nargs, int) {
    m_xeqerrid = "querybreakintr()";
    bi_closedbl(nargs, stopflag_val != 0 ? 1 : 0);
}

void bibreakkey(int nargs, int) {
    m_xeqerrid = "breakkey()";
    bi_closedbl(nargs, stopflag_val == 0 && altstopflag != 0 ? 1 : 0);
}

void bibreakkeyreset(int nargs, int) {
    m_xeqerrid = "breakkeyreset()";
    stopflag = altstopflag = 0;
    bi_closevoid(nargs);
}

// ---- _tokenget ------------------------------------------------------------------------------------

// The classes of one scan and the text [p, end).
struct tokscan {
    const char* end;
    std::string_view stops;
    std::vector<std::string> pchars, qchars;

    bool isstop(const char* p) const { return p >= end || stops.find(*p) != std::string_view::npos; }
    bool at(const char* p, std::string_view w) const {
        return static_cast<size_t>(end - p) >= w.size() && std::memcmp(p, w.data(), w.size()) == 0;
    }

    // Where the quoted text opened by pair q at p ends (one past it), or null.
    const char* matchq(const std::string& q, const char* p) const {
        if (q.size() == 2) {
            const char o = q[0], c = q[1];
            int depth = 1;
            for (const char* r = p + 1; r < end; r++) {
                if (o == c) {
                    if (*r == c) return r + 1;
                    continue;
                }
                if (*r == o)
                    depth++;
                else if (*r == c && --depth == 0)
                    return r + 1;
            }
            return nullptr;
        }
        if (q.size() != 4) return nullptr;
        const std::string_view o(q.data(), 2), c(q.data() + 2, 2);
        int depth = 1;
        for (const char* r = p + 2; r < end;) {
            if (o == c) {
                if (at(r, c)) return r + 2;
                r++;
                continue;
            }
            if (at(r, o)) {
                depth++;
                r += 2;
            } else if (at(r, c)) {
                if (--depth == 0) return r + 2;
                r++;
            } else {
                r++;
            }
        }
        return nullptr;
    }

    // A decimal number at p: its end, or null.
    const char* trynum(const char* p) const {
        const char* r = p;
        if (r < end && (*r == '+' || *r == '-')) r++;
        const char* d = r;
        while (r < end && *r >= '0' && *r <= '9') r++;
        const bool intdigits = r > d;
        if (r < end && *r == '.') r++;
        if (isstop(r)) return intdigits ? r : nullptr;
        const char* f = r;
        while (r < end && *r >= '0' && *r <= '9') r++;
        if (!intdigits && r == f) return nullptr;
        const char* found = isstop(r) ? r : nullptr;
        if (r < end && (*r == 'e' || *r == 'E')) {
            const char* x = r + 1;
            if (x < end && (*x == '+' || *x == '-')) x++;
            const char* e = x;
            while (x < end && x - e < 3 && *x >= '0' && *x <= '9') x++;
            if (x > e && isstop(x)) return x;
        }
        return found;
    }

    // A number in the hexadecimal display format at p: its end, or null.
    const char* tryhex(const char* p) const {
        auto hex = [](char ch) { return (ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f') || (ch >= 'A' && ch <= 'F'); };
        const char* r = p;
        if (r < end && (*r == '+' || *r == '-')) r++;
        if (!(r < end && (*r == '0' || *r == '1'))) return nullptr;
        r++;
        if (!(r < end && *r == '.')) return nullptr;
        r++;
        const char* h = r;
        while (r < end && hex(*r)) r++;
        if (r == h || !(r < end && (*r == 'X' || *r == 'x'))) return nullptr;
        r++;
        if (!(r < end && (*r == '+' || *r == '-'))) return nullptr;
        r++;
        const char* e = r;
        while (r < end && r - e < 3 && hex(*r)) r++;
        if (r == e || !isstop(r)) return nullptr;
        return r;
    }
};

std::vector<std::string> rowtexts(const mmatdf* m) {
    std::vector<std::string> out;
    bitext t;
    for (i64 k = 0; k < m_nel(m); k++) out.emplace_back(t.get(m, k));
    return out;
}

void bitokenget(int nargs, int) {
    m_xeqerrid = "_tokenget()";
    const mmatdf* s = bi_arg(nargs, 0);
    mmatdf* pos = bi_arg(nargs, 1);
    const mmatdf* wc = bi_arg(nargs, 2);
    const mmatdf* pc = bi_arg(nargs, 3);
    const mmatdf* qc = bi_arg(nargs, 4);
    const mmatdf* sc = bi_arg(nargs, 5);
    const mmatdf* nf = bi_arg(nargs, 6);
    const std::initializer_list<bitest> str1 = {B_MAT, B_STRING, B_SCALAR, B_ARRAY};
    const std::initializer_list<bitest> real1 = {B_MAT, B_REAL, B_SCALAR, B_ARRAY};
    const std::initializer_list<bitest> row = {B_MAT, B_STRING, B_ROWVEC, B_ARRAY};
    if (!bi_check(s, str1) || !bi_check(pos, real1) || !bi_check(wc, str1) || !bi_check(pc, row) || !bi_check(qc, row) ||
        !bi_check(sc, str1) || !bi_check(nf, real1))
        return;
    bitext ts, tw, tsc;
    const std::string_view text = ts.get(s, 0);
    const char* base = text.data();
    const i64 L = static_cast<i64>(text.size());
    const size_t z = text.find('\0');
    tokscan k{base + (z == std::string_view::npos ? text.size() : z), tsc.get(sc, 0), rowtexts(pc), rowtexts(qc)};
    const std::string_view w = tw.get(wc, 0);
    const double p0 = m_dbl(pos)[0];
    const i64 start = p0 < 0 ? 0 : p0 >= static_cast<double>(L) ? L : static_cast<i64>(p0);
    const char* cur = base + std::min<i64>(start, k.end - base);
    const char* tok = cur;
    const char* tokend = cur;
    bool setpos = true;
    if (!w.empty()) {
        while (cur < k.end && (w.size() == 1 ? *cur == w[0] : w.find(*cur) != std::string_view::npos)) cur++;
    } else if (cur >= k.end) {
        setpos = false;
    }
    tok = tokend = cur;
    bool done = cur >= k.end;
    if (!done && !k.stops.empty() && k.stops.find(*cur) != std::string_view::npos) {
        for (const std::string& q : k.qchars) {
            const bool opens = q.size() == 2 ? q[0] == *cur : q.size() >= 2 && k.at(cur, std::string_view(q.data(), 2));
            if (!opens) continue;
            if (const char* e = k.matchq(q, cur)) {
                tokend = e;
                done = true;
            }
            break;
        }
        // A parse string is compared whole and never past the end of the text.
        for (size_t i = 0; !done && i < k.pchars.size(); i++)
            if (!k.pchars[i].empty() && k.at(cur, k.pchars[i])) {
                tokend = cur + k.pchars[i].size();
                done = true;
            }
    }
    if (!done) {
        const double flag = m_dbl(nf)[0];
        const char* e = nullptr;
        if (flag == 3)
            e = k.trynum(cur) ? k.trynum(cur) : k.tryhex(cur);
        else if (flag == 2)
            e = k.tryhex(cur);
        else
            e = k.trynum(cur);
        if (e && e > cur) {
            tokend = e;
        } else {
            tokend = cur;
            while (tokend < k.end && !k.isstop(tokend)) tokend++;
        }
    }
    mmatdf* r = bi_mk(MT_STRING, 1, 1);
    if (!r) return;
    if (bi_setstr(r, 0, std::string_view(tok, static_cast<size_t>(tokend - tok)))) return vo_freemat(r);
    if (setpos) m_dbl(pos)[0] = static_cast<double>(tokend - base);
    bi_close(nargs, r);
}

}  // namespace

static const resetter reset_here({});

void install_bimisc() {
    bi_install("timer_on", bitimer_on);
    bi_install("timer_off", bitimer_off);
    bi_install("timer_clear", bitimer_clear);
    bi_install("timer_value", bitimer_value);
    bi_install("minindex", biminindex);
    bi_install("sys_memory", bisys_memory);
    bi_install("_DMD_GETvarsb_u", bidmd_getvarsb);
    bi_install("_DMD_PDmean_u", bidmd_pdmean);
    bi_install("setmore", bisetmore);
    bi_install("setmoreonexit", bisetmoreonexit);
    bi_install("more", bimore);
    bi_install("setbreakintr", bisetbreak);
    bi_install("querybreakintr", biquerybreak);
    bi_install("breakkey", bibreakkey);
    bi_install("breakkeyreset", bibreakkeyreset);
    bi_install("_tokenget", bitokenget);
}

}  // namespace dorir
