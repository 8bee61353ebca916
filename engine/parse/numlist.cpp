// Number lists.
//
// Grammar (tokens read with prsenum, so a minus sign stays in its number):
//   list  := { item [","] }                  ends at the end or at a token with a stop character
//   item  := a                                a single number
//          | a "/" b                          a to b in steps of 1
//          | a "(" d ")" b  |  a "[" d "]" b  a to b in steps of |d|
//          | a ":" b  |  a "to" b             a to b in steps of a - p (p the element before a)
// Every range runs from a towards b and stops at the last value not beyond b. Integers and
// reals share the grammar; reals may be missing (when allowed), bounded strictly and required
// to be integers, and their ranges are corrected for floating-point drift so that 0(.1)1 ends
// exactly at 1.
#include "engine/parse/numlist.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <type_traits>
#include <utility>

#include "engine/base/guards.h"
#include "engine/data/memory.h"
#include "engine/data/objnames.h"
#include "engine/data/vartype.h"
#include "engine/data/results.h"
#include "engine/data/checks.h"
#include "engine/parse/macro.h"
#include "engine/parse/strpool.h"
#include "engine/parse/tokenizer.h"
#include "engine/base/rc.h"

namespace dorir {

namespace {

constexpr int NL_INVALID = -121, NL_FEW = -122, NL_MANY = -123, NL_ORDER = -124, NL_RANGE = -125,
              NL_NONINT = -126, NL_MISSVAL = -127;

double reldif(double x, double y) { return std::fabs(x - y) / (std::fabs(y) + 1); }

// The value of a range element corrected for floating-point drift.
double adj(double value, double a, double b, double step) {
    double r = std::nearbyint(value);
    if (reldif((value - a) / step, (r - a) / step) < 1e-14) return r;
    double steps = std::fabs((b - a) / step);
    if (reldif(steps, std::nearbyint(steps)) < 1e-14 && std::fabs(value - b) < std::fabs(step) / 2) return b;
    return value;
}

// The parse of one list into a caller's array of T (int or double).
template <typename T>
struct lister {
    T* arr;
    int min, max, flags;
    T lo, hi;
    const char* stop;
    int count = 0;

    static constexpr bool real = std::is_same_v<T, double>;

    static bool missing(T x) {
        if constexpr (real)
            return x >= misval;
        else
            return false;
    }

    // Converts a token: 0, -121 when it is no number, -127 for a disallowed missing value.
    int conv(const char* t, T* out) const {
        if constexpr (real) {
            double x;
            if (cnvstoz(t, &x, 1)) return NL_INVALID;
            if (x >= misval && !(flags & NL_MISSING)) return NL_MISSVAL;
            *out = x;
        } else {
            int n;
            if (cnvstoi(t, &n)) return NL_INVALID;
            *out = n;
        }
        return 0;
    }

    // A range end b: a number that is not missing.
    int convend(const char* t, T* out) const {
        if constexpr (real) {
            double x;
            if (cnvstoz(t, &x, 1) || x >= misval) return NL_INVALID;
            *out = x;
            return 0;
        } else {
            return conv(t, out);
        }
    }

    bool inbounds(T a) const {
        if constexpr (real) {
            if (flags & NL_STRICTLOW) {
                if (a <= lo) return false;
            } else if ((flags & NL_LOWER) && a < lo) {
                return false;
            }
            if (flags & NL_STRICTHIGH) {
                if (a >= hi) return false;
            } else if ((flags & NL_UPPER) && a > hi) {
                return false;
            }
            return true;
        } else {
            return !((flags & NL_LOWER) && a < lo) && !((flags & NL_UPPER) && a > hi);
        }
    }

    int store(T v) {
        if (count >= max) return NL_MANY;
        if constexpr (real)
            if ((flags & NL_INTEGER) && v < misval && v != std::floor(v)) return NL_NONINT;
        arr[count++] = v;
        return 0;
    }

    // Appends a to b in steps of |d| (d signed only by the caller's direction).
    int fill(T a, T b, T d) {
        if constexpr (real)
            if (a == b) return store(a);  // equal ends: one element, whatever the step
        if (d == 0) return NL_INVALID;
        if constexpr (real) {
            double step = std::fabs(d);
            bool up = a <= b;
            double s = up ? step : -step;
            for (double v = a; up ? v <= b : v >= b; v = adj(v + s, a, b, s))
                if (int rc = store(v)) return rc;
        } else {
            long long step = d < 0 ? -static_cast<long long>(d) : d;
            if (a <= b) {
                for (long long v = a; v <= b; v += step)
                    if (int rc = store(static_cast<int>(v))) return rc;
            } else {
                for (long long v = a; v >= b; v -= step)
                    if (int rc = store(static_cast<int>(v))) return rc;
            }
        }
        return 0;
    }

    // The order test of b against a at the end of a range.
    int rangeorder(T a, T b, bool strict) const {
        if ((flags & NL_ASCENDING) && (strict ? !(b > a) : !(b >= a))) return NL_ORDER;
        if ((flags & NL_DESCENDING) && (strict ? !(b < a) : !(b <= a))) return NL_ORDER;
        return 0;
    }

    void skipcomma() {
        if (std::strcmp(gettok(prsenum), ",") != 0) ungettok();
    }

    int item(T a) {
        if (count > 0) {
            T last = arr[count - 1];
            if ((flags & NL_ASCENDING) && !(a > last)) return NL_ORDER;
            if ((flags & NL_DESCENDING) && !(a < last)) return NL_ORDER;
        }
        if (!inbounds(a)) return NL_RANGE;
        std::string t = gettok(prsenum);
        T b, d;
        if (t == "/") {
            if (missing(a) || convend(gettok(prsenum), &b)) return NL_INVALID;
            if (!inbounds(b)) return NL_RANGE;
            if (int rc = rangeorder(a, b, false)) return rc;
            if (int rc = fill(a, b, 1)) return rc;
        } else if (t == "(" || t == "[") {
            const char* close = t == "(" ? ")" : "]";
            if (missing(a) || convend(gettok(prsenum), &d)) return NL_INVALID;
            if (std::strcmp(gettok(prsenum), close) != 0) return NL_INVALID;
            if (convend(gettok(prsenum), &b)) return NL_INVALID;
            if (!inbounds(b)) return NL_RANGE;
            if (int rc = rangeorder(a, b, false)) return rc;
            if (int rc = fill(a, b, d)) return rc;
        } else if (t == ":" || t == "to") {
            if (missing(a) || convend(gettok(prsenum), &b)) return NL_INVALID;
            if (!inbounds(b)) return NL_RANGE;
            if (b == a) return NL_INVALID;
            if (int rc = rangeorder(a, b, true)) return rc;
            if (count == 0) return NL_INVALID;
            T s = a - arr[count - 1];
            if ((b > a && s < 0) || (b < a && s > 0)) return NL_INVALID;
            if (int rc = fill(a, b, s)) return rc;
        } else {
            ungettok();
            if (int rc = store(a)) return rc;
            skipcomma();
            return 0;
        }
        skipcomma();
        return 0;
    }

    int run() {
        for (;;) {
            const char* t = gettok(prsenum);
            if (!*t) break;
            if (stop && indexc(t, stop) >= 0) {
                ungettok();
                break;
            }
            T a;
            if (int rc = conv(t, &a)) return rc;
            if (int rc = item(a)) return rc;
        }
        if (count < min) return NL_FEW;
        if (count > max) return NL_MANY;
        if (flags & NL_SORT)
            for (int i = 0; i + 1 < count; i++)
                for (int j = i + 1; j < count; j++)
                    if (arr[j] < arr[i]) std::swap(arr[i], arr[j]);
        return count;
    }
};

}  // namespace

int inumlist(int* array, int min, int max, int flags, int lo, int hi, const char* stopchars) {
    lister<int> l{array, min, max, flags, lo, hi, stopchars};
    return l.run();
}

int znumlist(double* array, int min, int max, int flags, const char* stopchars, double lo, double hi) {
    lister<double> l{array, min, max, flags, lo, hi, stopchars};
    return l.run();
}

int sinumlist(const char* text, int* array, int min, int max, int flags, int lo, int hi, const char* stopchars) {
    tokposdf pos;
    stattok(&pos);
    settok(text);
    int rc = inumlist(array, min, max, flags, lo, hi, stopchars);
    resettok(&pos);
    return rc;
}

int sznumlist(const char* text, double* array, int min, int max, int flags, const char* stopchars, double lo,
              double hi) {
    tokposdf pos;
    stattok(&pos);
    settok(text);
    int rc = znumlist(array, min, max, flags, stopchars, lo, hi);
    resettok(&pos);
    return rc;
}

static int makemacnumlist_wrk(const char* text, const char* macro, int min, int max, int flags, double lo, double hi,
                              double* arr, std::span<char> buf) {
    int n = sznumlist(text, arr, min, max, flags, nullptr, lo, hi);
    if (n < 0) return -n;
    keep dpc(dorir_dpc, u8{0});
    long len = 0;
    buf[0] = 0;
    for (int i = 0; i < n; i++) {
        std::string num = sreforms("%15.0g", arr[i]);
        const char* e = trimblnk(num.data());
        long el = static_cast<long>(std::strlen(e));
        if (len + (len ? 1 : 0) + el >= static_cast<long>(buf.size())) return RC_NUMLIST;
        if (len) buf[len++] = ' ';
        std::memcpy(buf.data() + len, e, static_cast<size_t>(el) + 1);
        len += el;
    }
    dpc.restore();
    return macro ? macresave(macro, buf.data()) : retval_set_local("numlist", buf.data());
}

int makemacnumlist(const char* text, const char* macro, int min, int max, int flags, double lo, double hi) {
    std::unique_ptr<double[]> arr(new (std::nothrow) double[max > 0 ? max : 1]);
    const std::span<char> buf = allocmacro();
    if (!arr || buf.empty()) {
        freechar(buf);
        return RC_NOMEM;
    }
    int rc = makemacnumlist_wrk(text, macro, min, max, flags, lo, hi, arr.get(), buf);
    freechar(buf);
    return rc;
}

}  // namespace dorir
