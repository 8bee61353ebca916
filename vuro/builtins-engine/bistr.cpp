// String built-ins: case, trimming, reversal, lengths, byte codes, numbers and formats
// (strupper ... fmtwidth), and substrings, search and replacement (substr, _substr, bufsub,
// strpos, indexnot, subinstr, subinword). Strings are bytes: letters are ASCII A-Z and a-z, the
// blank is the space. A temporary argument (count 1, not a view) is changed in place where the
// result has its shape; a variable passed as argument never changes.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/base/guards.h"
#include "engine/base/reset.h"
#include "engine/base/strfns.h"
#include "engine/data/checks.h"
#include "engine/data/fmtinfo.h"
#include "engine/data/numfmt.h"
#include "engine/data/vartype.h"
#include "vuro/builtins-engine/bieng.h"
#include "vuro/ops/opframe.h"

namespace dorir {

namespace {

// ---- element-wise transformations of one string argument ---------------------------------------

// The argument for a same-shape string result: the argument itself when it may be changed in
// place, else a new array (null after 3900) that the caller fills.
mmatdf* sameshape(mmatdf* s) {
    // Callers tell the two cases apart by comparing the result with s: a new array is theirs to
    // free on failure, the argument is not.
    if (consumable(s)) return s;
    return bi_mk(MT_STRING, s->rows, s->cols);
}

// Runs f(bytes, &out) over every element: f gives the new bytes of the element in out, or
// returns false when the element stays as it is (in place only). Closes with the result.
template <class F>
void strmap(int nargs, const char* id, F&& f) {
    m_xeqerrid = id;
    mmatdf* s = bi_arg(nargs, 0);
    if (!bi_check(s, {B_MAT, B_STRING})) return;
    mmatdf* r = sameshape(s);
    if (!r) return;
    const bool inplace = r == s;
    bitext t;
    std::string out;
    const i64 n = m_nel(s);
    for (i64 k = 0; k < n; k++) {
        std::string_view in = t.get(s, k);
        // The store is skipped just when the element already sits in the result. A new array needs
        // its bytes even if f changed nothing, so f must fill out before it returns false.
        if (!f(in, out) && inplace) continue;
        if (bi_setstr(r, k, out)) {
            if (!inplace) vo_freemat(r);
            return;
        }
    }
    bi_close(nargs, r);
}

// Case changes work on the bytes of the element itself when it is changed in place.
template <class F>
void strcase(int nargs, const char* id, F&& conv) {
    // conv may change bytes but not their number, because it writes straight into stored strings
    // whose recorded length is left alone.
    m_xeqerrid = id;
    mmatdf* s = bi_arg(nargs, 0);
    if (!bi_check(s, {B_MAT, B_STRING})) return;
    if (consumable(s)) {
        char** el = m_str(s);
        const i64 n = m_nel(s);
        // A null element has no bytes to convert; elsewhere in these built-ins it counts as length
        // 0.
        for (i64 k = 0; k < n; k++)
            if (el[k]) conv(sel_bytes(el[k]), sel_length(el[k]));
        bi_close(nargs, s);
        return;
    }
    mmatdf* r = bi_mk(MT_STRING, s->rows, s->cols);
    if (!r) return;
    bitext t;
    const i64 n = m_nel(s);
    for (i64 k = 0; k < n; k++) {
        std::string_view in = t.get(s, k);
        // The text is copied into the new array first and converted there, which leaves the
        // caller's variable as it was. The pointer is tested again before conv because it is the
        // stored element, not the input, that gets changed.
        if (bi_setstr(r, k, in)) return vo_freemat(r);
        if (m_str(r)[k]) conv(sel_bytes(m_str(r)[k]), static_cast<i64>(in.size()));
    }
    bi_close(nargs, r);
}

void bistrupper(int nargs, int) {
    strcase(nargs, "strupper()", [](char* p, i64 n) {
        // Upper and lower case lie 32 apart in ASCII: a is 97 and A is 65. The cast to unsigned
        // char keeps bytes from 128 up from reaching the test as negative numbers.
        for (i64 i = 0; i < n; i++)
            if (isasciilower(static_cast<unsigned char>(p[i]))) p[i] = static_cast<char>(p[i] - 32);
    });
}

void bistrlower(int nargs, int) {
    strcase(nargs, "strlower()", [](char* p, i64 n) {
        for (i64 i = 0; i < n; i++)
            if (isasciiupper(static_cast<unsigned char>(p[i]))) p[i] = static_cast<char>(p[i] + 32);
    });
}

void bistrproper(int nargs, int) {
    // stproper is given no length, so it has to find the end of the string from the bytes
    // themselves.
    strcase(nargs, "strproper()", [](char* p, i64) { stproper(p); });
}

// The blanks to remove: leading (lead) and trailing (trail) of the bytes s.
std::string_view trimmed(std::string_view s, bool lead, bool trail) {
    // The result is a slice of s, not a copy, and lives no longer than s does. With both flags,
    // two blanks, ab and one blank give b = 2 and e = 4. In a text of blanks b runs up to e, the
    // second loop does nothing and the slice is empty. Tabs are kept.
    size_t b = 0, e = s.size();
    if (lead)
        while (b < e && s[b] == ' ') b++;
    if (trail)
        while (e > b && s[e - 1] == ' ') e--;
    return s.substr(b, e - b);
}

template <bool Lead, bool Trail>
void bitrim(int nargs, int) {
    const char* id = Lead && Trail ? "strtrim()" : Lead ? "strltrim()" : "strrtrim()";
    strmap(nargs, id, [](std::string_view in, std::string& out) {
        std::string_view k = trimmed(in, Lead, Trail);
        // Trimming can just shorten, so equal sizes mean an unchanged text. Returning false then
        // spares strmap a store when it works in place.
        if (k.size() == in.size()) {
            out.assign(in);
            return false;
        }
        out.assign(k);
        return true;
    });
}

void bistritrim(int nargs, int) {
    strmap(nargs, "stritrim()", [](std::string_view in, std::string& out) {
        out.assign(in);
        // itrim shortens the bytes behind the string object's back, so the size is set again from
        // the terminating zero. A text with a zero byte inside therefore ends there.
        itrim(out.data());
        out.resize(std::strlen(out.c_str()));
        return true;
    });
}

// Builds a new array even for a temporary argument. The reversal is by byte, so a character stored
// in several bytes comes out with those bytes in the opposite order.
void bistrreverse(int nargs, int) {
    m_xeqerrid = "strreverse()";
    mmatdf* s = bi_arg(nargs, 0);
    if (!bi_check(s, {B_MAT, B_STRING})) return;
    mmatdf* r = bi_mk(MT_STRING, s->rows, s->cols);
    if (!r) return;
    bitext t;
    std::string out;
    for (i64 k = 0; k < m_nel(s); k++) {
        std::string_view in = t.get(s, k);
        out.assign(in.rbegin(), in.rend());
        if (bi_setstr(r, k, out)) return vo_freemat(r);
    }
    bi_close(nargs, r);
}

// A real result of the argument's shape, element k from f(string element k).
template <class F>
void strmeasure(int nargs, const char* id, F&& f) {
    m_xeqerrid = id;
    mmatdf* s = bi_arg(nargs, 0);
    if (!bi_check(s, {B_MAT, B_STRING})) return;
    mmatdf* r = bi_mk(MT_REAL, s->rows, s->cols);
    if (!r) return;
    bitext t;
    double* d = m_dbl(r);
    for (i64 k = 0; k < m_nel(s); k++) d[k] = f(t, s, k);
    bi_close(nargs, r);
}

void bistrlen(int nargs, int) {
    strmeasure(nargs, "strlen()", [](bitext& t, const mmatdf* s, i64 k) {
        // In an ordinary array the length is stored with the string, so it is read without
        // fetching the text; a view has to go through the bitext.
        if (s->view == VW_ARRAY) return static_cast<double>(m_str(s)[k] ? sel_length(m_str(s)[k]) : 0);
        return static_cast<double>(t.get(s, k).size());
    });
}

void bifmtwidth(int nargs, int) {
    strmeasure(nargs, "fmtwidth()", [](bitext& t, const mmatdf* s, i64 k) {
        const std::string f(t.text(s, k));
        // An empty format, or one for which stfmtwidth gives a negative width, yields missing
        // rather than an error.
        const int w = f.empty() ? -1 : stfmtwidth(f.c_str());
        return w < 0 ? misval : static_cast<double>(w);
    });
}

void biascii(int nargs, int) {
    m_xeqerrid = "ascii()";
    mmatdf* s = bi_arg(nargs, 0);
    if (!bi_check(s, {B_MAT, B_STRING, B_SCALAR})) return;
    bitext t;
    std::string_view in = t.get(s, 0);
    // One column per byte: AB gives (65, 66) and an empty string gives a 1 x 0 result. The cast
    // below keeps the codes within 0 to 255 where char is signed.
    mmatdf* r = bi_mk(MT_REAL, 1, static_cast<int>(in.size()));
    if (!r) return;
    for (size_t i = 0; i < in.size(); i++) m_dbl(r)[i] = static_cast<unsigned char>(in[i]);
    bi_close(nargs, r);
}

void bichar(int nargs, int) {
    m_xeqerrid = "char()";
    mmatdf* v = bi_arg(nargs, 0);
    if (!bi_check(v, {B_MAT, B_ARRAY, B_REAL, B_ROWVEC})) return;
    std::string out;
    for (i64 k = 0; k < m_nel(v); k++) {
        const double x = m_dbl(v)[k];
        // The first value outside 0 to 255, NaN included, ends the string without an error: (72,
        // 105, 300, 33) gives Hi. Fractions are cut, so 65.9 is taken as 65.
        if (!(x >= 0 && x <= 255)) break;
        out += static_cast<char>(static_cast<int>(x));
    }
    bi_closesv(nargs, out);
}

void bistrofreal(int nargs, int) {
    m_xeqerrid = "strofreal()";
    mmatdf* r = bi_arg(nargs, 0);
    mmatdf* f = nargs == 2 ? bi_arg(nargs, 1) : nullptr;
    if (!bi_check(r, {B_MAT, B_REAL})) return;
    if (f && !bi_check(f, {B_MAT, B_STRING})) return;
    int rows, cols;
    if (!(f ? bi_conform({r, f}, &rows, &cols) : bi_conform({r}, &rows, &cols))) return;
    mmatdf* res = bi_mk(MT_STRING, rows, cols);
    if (!res) return;
    keep dpc(dorir_dpc, u8{0});
    bitext t;
    numtext_t buf;
    for (int i = 0; i < rows; i++)
        for (int j = 0; j < cols; j++) {
            const i64 k = static_cast<i64>(i) * cols + j;
            const double x = m_realel(r, cconformidx(rows, cols, i, j, r));
            std::string fmt = "%9.0g";
            if (f) fmt.assign(t.text(f, cconformidx(rows, cols, i, j, f)));
            // A format that chkfmt refuses raises no error here: the element stays as bi_mk made
            // it and the loop goes on.
            if (chkfmt(fmt.c_str(), 1, nullptr)) continue;
            safereforms(buf, fmt.c_str(), x);
            // Formats such as the default %9.0g pad on the left. Those blanks are dropped, while
            // trailing ones from a left-justified format stay.
            const char* p = buf;
            while (*p == ' ') p++;
            if (bi_setstr(res, k, p)) return vo_freemat(res);
        }
    bi_close(nargs, res);
}

// One text read as a number: 0 and the value, or 1 and missing.
int strtoreal_u(std::string_view s, double* x) {
    *x = misval;
    s = trimmed(s, true, true);
    if (s.empty() || s.size() > 500) return 1;
    const std::string text(s);
    // cnvstoz reads up to the first zero byte, so without this test 12 followed by a zero byte and
    // other text would pass as 12.
    if (text.find('\0') != std::string::npos) return 1;
    // The number is read into v so that *x keeps the missing value set at the start when the
    // conversion fails.
    double v;
    if (cnvstoz(text.c_str(), &v, 1)) return 1;
    *x = v;
    return 0;
}

// The numbers go into the second argument, and the value returned counts the elements that could
// not be read: for 1, x and 2 the second argument becomes (1, missing, 2) and the result is 1.
void bistrtoreal(int nargs, int) {
    m_xeqerrid = "_strtoreal()";
    mmatdf* s = bi_arg(nargs, 0);
    mmatdf* r = bi_arg(nargs, 1);
    if (!bi_check(s, {B_MAT, B_STRING}) || !bi_check(r, {B_MAT})) return;
    // r is re-made before s is read, so with one object in both roles the strings would be gone
    // before their conversion.
    if (s == r) return static_cast<void>(bi_fail(3002));
    if (m_remkmat(r, MT_REAL, VW_ARRAY, s->rows, s->cols)) return;
    bitext t;
    double bad = 0;
    for (i64 k = 0; k < m_nel(s); k++) bad += strtoreal_u(t.get(s, k), m_dbl(r) + k);
    bi_closedbl(nargs, bad);
}

// ---- substrings ---------------------------------------------------------------------------------

void bisubstr2(int nargs) {
    mmatdf* s = bi_arg(nargs, 0);
    mmatdf* b = bi_arg(nargs, 1);
    // The order of the checks decides which error is reported when several arguments are wrong:
    // the kind of object comes before the element type.
    if (!bi_check(s, {B_MAT}) || !bi_check(b, {B_MAT, B_ARRAY}) || !bi_check(s, {B_STRING}) ||
        !bi_check(b, {B_REAL}))
        return;
    int rows, cols;
    if (!bi_conform({s, b}, &rows, &cols)) return;
    mmatdf* r = bi_mk(MT_STRING, rows, cols);
    if (!r) return;
    bitext t;
    for (int i = 0; i < rows; i++)
        for (int j = 0; j < cols; j++) {
            std::string_view in = t.get(s, cconformidx(rows, cols, i, j, s));
            const i64 L = static_cast<i64>(in.size());
            const i64 bb = nintval(m_dbl(b)[cconformidx(rows, cols, i, j, b)]);
            i64 start;
            // Positions count from 1, or from the end when negative. For abcdef, L is 6 and
            // position -2 gives 6 - 2 + 1 = 5, the text ef. Position 0 and those beyond either end
            // leave the element as bi_mk made it.
            if (bb >= 1 && bb <= L)
                start = bb;
            else if (bb <= -1 && bb >= -L)
                start = L + bb + 1;
            else
                continue;
            std::string_view part = in.substr(static_cast<size_t>(start - 1));
            // Without a count the substring stops at the first zero byte after its start. The
            // three-argument form has no such stop and takes bytes by number.
            const size_t z = part.find('\0');
            if (z != std::string_view::npos) part = part.substr(0, z);
            if (bi_setstr(r, static_cast<i64>(i) * cols + j, part)) return vo_freemat(r);
        }
    bi_close(nargs, r);
}

void bisubstr3(int nargs) {
    mmatdf* s = bi_arg(nargs, 0);
    mmatdf* b = bi_arg(nargs, 1);
    mmatdf* n = bi_arg(nargs, 2);
    if (!bi_check(s, {B_MAT}) || !bi_check(b, {B_MAT}) || !bi_check(n, {B_MAT}) || !bi_check(b, {B_ARRAY}) ||
        !bi_check(n, {B_ARRAY}) || !bi_check(s, {B_STRING}) || !bi_check(b, {B_REAL}) || !bi_check(n, {B_REAL}))
        return;
    int rows, cols;
    if (!bi_conform({s, b, n}, &rows, &cols)) return;
    mmatdf* r = bi_mk(MT_STRING, rows, cols);
    if (!r) return;
    bitext t;
    for (int i = 0; i < rows; i++)
        for (int j = 0; j < cols; j++) {
            std::string_view in = t.get(s, cconformidx(rows, cols, i, j, s));
            const i64 L = static_cast<i64>(in.size());
            const i64 bb = nintval(m_dbl(b)[cconformidx(rows, cols, i, j, b)]);
            i64 nn = nintval(m_dbl(n)[cconformidx(rows, cols, i, j, n)]);
            i64 start;
            if (bb == 0) continue;
            if (bb > 0) {
                if (L < bb) continue;
                // The count is cut to the bytes that remain: abcdef from 4 with count 10 leaves 6
                // - 4 + 1 = 3, the text def.
                nn = std::min(nn, L - bb + 1);
                start = bb;
            } else {
                // From the end, abcdef with position -3 and count 2 starts at 4 and gives de. Here
                // -bb is the number of bytes up to the end, so it caps the count. Position -L is
                // the first byte, and anything further left is skipped.
                if (L + bb < 0) continue;
                start = L + bb + 1;
                nn = std::min(nn, -bb);
            }
            if (nn <= 0) continue;
            if (bi_setstr(r, static_cast<i64>(i) * cols + j, in.substr(static_cast<size_t>(start - 1), static_cast<size_t>(nn))))
                return vo_freemat(r);
        }
    bi_close(nargs, r);
}

void bisubstr(int nargs, int) {
    m_xeqerrid = "substr()";
    if (nargs == 2)
        bisubstr2(nargs);
    else
        bisubstr3(nargs);
}

void bi_substr(int nargs, int) {
    m_xeqerrid = "_substr()";
    mmatdf* s = bi_arg(nargs, 0);
    mmatdf* t = bi_arg(nargs, 1);
    mmatdf* b = bi_arg(nargs, 2);
    if (!bi_check(s, {B_MAT, B_STRING, B_SCALAR, B_ARRAY}) || !bi_check(t, {B_MAT, B_STRING, B_SCALAR, B_ARRAY}) ||
        !bi_check(b, {B_MAT, B_REAL, B_SCALAR}))
        return;
    const char* tb = m_str(t)[0];
    const i64 m = tb ? sel_length(tb) : 0;
    // An empty replacement changes nothing and succeeds whatever the position is.
    if (m > 0) {
        char* sb = m_str(s)[0];
        const i64 L = sb ? sel_length(sb) : 0;
        const i64 bb = nintval(bi_scalar(b));
        // The whole replacement must fit, as the string keeps its length: with L = 5 and m = 2 the
        // last valid position is 4. The test also covers a null sb, whose L of 0 fails for every
        // bb, so the copy has a target.
        if (bb < 1 || bb > L || L - bb + 1 < m) return static_cast<void>(bi_fail(3300));
        std::memcpy(sel_bytes(sb) + bb - 1, sel_bytes(tb), static_cast<size_t>(m));
    }
    bi_closevoid(nargs);
}

void bibufsub(int nargs, int) {
    m_xeqerrid = "bufsub()";
    mmatdf* s = bi_arg(nargs, 0);
    mmatdf* b = bi_arg(nargs, 1);
    mmatdf* t = bi_arg(nargs, 2);
    if (!bi_check(s, {B_MAT}) || !bi_check(b, {B_MAT}) || !bi_check(t, {B_MAT})) return;
    if (!bi_check(s, {B_ARRAY}) || !bi_check(b, {B_ARRAY}) || !bi_check(t, {B_ARRAY})) return;
    if (!bi_check(s, {B_STRING}) || !bi_check(b, {B_REAL}) || !bi_check(t, {B_STRING})) return;
    if (!bi_check(s, {B_SCALAR}) || !bi_check(b, {B_SCALAR}) || !bi_check(t, {B_SCALAR})) return;
    const i64 bb = nintval(m_dbl(b)[0]);
    char* sb = m_str(s)[0];
    const char* tb = m_str(t)[0];
    const i64 L = sb ? sel_length(sb) : 0, m = tb ? sel_length(tb) : 0;
    // Unlike _substr(), this cuts the replacement to the room left and reports no error: with L =
    // 5, position 4 and 4 new bytes, 2 are written. A position outside the string leaves it
    // unchanged.
    if (bb > 0 && L >= bb && m > 0)
        std::memcpy(sel_bytes(sb) + bb - 1, sel_bytes(tb), static_cast<size_t>(std::min(L - bb + 1, m)));
    bi_closevoid(nargs);
}

// ---- search ---------------------------------------------------------------------------------------

template <class F>
void strsearch(int nargs, const char* id, F&& f) {
    m_xeqerrid = id;
    mmatdf* s = bi_arg(nargs, 0);
    mmatdf* t = bi_arg(nargs, 1);
    if (!bi_check(s, {B_MAT}) || !bi_check(t, {B_MAT}) || !bi_check(s, {B_STRING}) || !bi_check(t, {B_STRING}))
        return;
    int rows, cols;
    if (!bi_conform({s, t}, &rows, &cols)) return;
    mmatdf* r = bi_mk(MT_REAL, rows, cols);
    if (!r) return;
    // Each argument has its own bitext, because f works on both texts at the same time.
    bitext ts, tt;
    double* d = m_dbl(r);
    // A single search text is fetched once for the whole array. This path needs s to have the
    // shape of the result, so that one index k serves both; other shapes take the loop below,
    // which finds the element of each argument for every cell.
    if (s->rows == rows && s->cols == cols && t->rows == 1 && t->cols == 1) {
        std::string_view needle = tt.get(t, 0);
        for (i64 k = 0; k < m_nel(r); k++) d[k] = f(ts.get(s, k), needle);
    } else {
        for (int i = 0; i < rows; i++)
            for (int j = 0; j < cols; j++)
                d[static_cast<i64>(i) * cols + j] =
                    f(ts.get(s, cconformidx(rows, cols, i, j, s)), tt.get(t, cconformidx(rows, cols, i, j, t)));
    }
    bi_close(nargs, r);
}

void bistrpos(int nargs, int) {
    strsearch(nargs, "strpos()", [](std::string_view s, std::string_view t) -> double {
        // Tested first because find reports an empty search text at offset 0 even in an empty
        // string, which would become position 1. In a string with bytes, an empty search text does
        // give 1.
        if (s.empty()) return 0;
        const size_t p = s.find(t);
        return p == std::string_view::npos ? 0 : static_cast<double>(p + 1);
    });
}

void biindexnot(int nargs, int) {
    strsearch(nargs, "indexnot()", [](std::string_view s, std::string_view t) -> double {
        if (s.empty()) return 0;
        if (t.empty()) return 1;
        // t is a set of bytes, not a sequence: for aabc and the set ab the first byte outside it
        // is c at offset 3, so the result is 4.
        const size_t p = s.find_first_not_of(t);
        return p == std::string_view::npos ? 0 : static_cast<double>(p + 1);
    });
}

// s with at most limit occurrences of old replaced by rep, from the left; in word mode only
// occurrences that are whole blank-delimited words.
void subin(std::string_view s, std::string_view old, std::string_view rep, double limit, bool word, std::string& out) {
    out.clear();
    // Without this exit old[0] below would have no byte to read; the text is returned unchanged.
    if (old.empty()) {
        out.assign(s);
        return;
    }
    // p is the scan position and copied the first byte of s not yet written to out. Unchanged
    // stretches are appended in one piece at the next match or at the end.
    size_t p = 0, copied = 0;
    double count = 0;
    // The start of the text counts as following a blank, so a word there can match.
    bool afterblank = true;
    const size_t n = s.size(), m = old.size();
    while (p < n && count < limit) {
        // The length test comes before s[p + m] is read, which keeps that read inside s. In word
        // mode, replacing cat by dog turns cat concat cat into dog concat dog: the middle cat
        // follows an n and is passed over.
        if (s[p] == old[0] && (!word || afterblank) && p + m <= n && s.compare(p, m, old) == 0 &&
            (!word || p + m == n || s[p + m] == ' ')) {
            out.append(s, copied, p - copied);
            out.append(rep);
            count++;
            // The scan resumes behind the match in s, so replacements are not searched again and
            // matches do not overlap: aaa with a replaced by aa ends as six letters, not an
            // endless loop.
            p += m;
            copied = p;
            // The byte in front of p in the new text is now the last one of rep, so that byte
            // decides whether another word may begin here.
            if (word) afterblank = !rep.empty() && rep.back() == ' ';
            continue;
        }
        afterblank = s[p] == ' ';
        p++;
    }
    // Writes the rest of s, which is all of it when nothing matched or the limit is 0.
    out.append(s, copied, n - copied);
}

void subinwrk(int nargs, bool word) {
    m_xeqerrid = "subinstr()";
    mmatdf* s = bi_arg(nargs, 0);
    mmatdf* o = bi_arg(nargs, 1);
    mmatdf* w = bi_arg(nargs, 2);
    mmatdf* c = nargs == 4 ? bi_arg(nargs, 3) : nullptr;
    if (!bi_check(s, {B_MAT, B_STRING}) || !bi_check(o, {B_MAT, B_STRING}) || !bi_check(w, {B_MAT, B_STRING})) return;
    if (c && !bi_check(c, {B_MAT, B_REAL})) return;
    int rows, cols;
    if (!(c ? bi_conform({s, o, w, c}, &rows, &cols) : bi_conform({s, o, w}, &rows, &cols))) return;
    mmatdf* r = bi_mk(MT_STRING, rows, cols);
    if (!r) return;
    bitext ts, to, tw;
    std::string out;
    for (int i = 0; i < rows; i++)
        for (int j = 0; j < cols; j++) {
            // Larger than any count that can occur, so it stands for no limit. A missing count
            // keeps it, a negative one becomes 0, and a fraction is cut, 2.7 to 2.
            double limit = 1e300;
            if (c) {
                const double x = m_realel(c, cconformidx(rows, cols, i, j, c));
                if (x < misval) limit = x < 0 ? 0 : std::trunc(x);
            }
            subin(ts.text(s, cconformidx(rows, cols, i, j, s)), to.text(o, cconformidx(rows, cols, i, j, o)),
                  tw.text(w, cconformidx(rows, cols, i, j, w)), limit, word, out);
            if (bi_setstr(r, static_cast<i64>(i) * cols + j, out)) return vo_freemat(r);
        }
    bi_close(nargs, r);
}

void bisubinstr(int nargs, int) { subinwrk(nargs, false); }
void bisubinword(int nargs, int) { subinwrk(nargs, true); }

// The initialiser runs with the other static objects of the program, so these names are registered
// without a call to an install function. A handler added above becomes callable through an entry
// in this list.
const bool installed = [] {
    bi_install("strupper", bistrupper);
    bi_install("strlower", bistrlower);
    bi_install("strproper", bistrproper);
    bi_install("strtrim", bitrim<true, true>);
    bi_install("strltrim", bitrim<true, false>);
    bi_install("strrtrim", bitrim<false, true>);
    bi_install("stritrim", bistritrim);
    bi_install("strreverse", bistrreverse);
    bi_install("strlen", bistrlen);
    bi_install("fmtwidth", bifmtwidth);
    bi_install("ascii", biascii);
    bi_install("char", bichar);
    bi_install("strofreal", bistrofreal);
    bi_install("_strtoreal", bistrtoreal);
    bi_install("substr", bisubstr);
    bi_install("_substr", bi_substr);
    bi_install("bufsub", bibufsub);
    bi_install("strpos", bistrpos);
    bi_install("indexnot", biindexnot);
    bi_install("subinstr", bisubinstr);
    bi_install("subinword", bisubinword);
    return true;
}();

}  // namespace

static const resetter reset_here({});

}  // namespace dorir
