// Serset smoothers (sersmooth.h). The spline is the natural cubic spline (second derivative 0
// at both ends) solved as a tridiagonal system by forward elimination and back substitution
// (Burden and Faires, Numerical Analysis, algorithm 3.4); the medians of x bands are weighted
// medians taken over the usable points of each band in order of x, then of y.
#include "engine/graphics/sersmooth.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/base/errors.h"
#include "engine/base/platform.h"
#include "engine/data/results.h"
#include "engine/data/vartype.h"
#include "engine/graphics/serset.h"

namespace dorir {

namespace {

constexpr int MAXKNOTS = 200;

// Begins the new serset of the two float variables named as yvar and xvar.
int begin_pair(const std::string& yname, const std::string& xname) {
    serinit_begin();
    serinit_addvar(yname.c_str(), "%9.0g", ST_FLOAT);
    serinit_addvar(xname.c_str(), "%9.0g", ST_FLOAT);
    return serinit_finish_addvar();
}

bool put_pair(double y, double x) {
    char* rec = addobs();
    if (!rec) return false;
    ser_store(rec, 0, y);
    ser_store(rec, 1, x);
    return true;
}

int end_pair() {
    if (int rc = serinit_finish()) return rc;
    retval_clear();
    serinit_set_retvals();
    return 0;
}

}  // namespace

void cubnatspline(int k, const double* x, const double* y, double* b, double* c, double* d) {
    std::vector<double> h(static_cast<size_t>(k)), s(static_cast<size_t>(k)), sig(static_cast<size_t>(k), 0.0);
    for (int i = 0; i + 1 < k; i++) {
        h[i] = x[i + 1] - x[i];
        s[i] = (y[i + 1] - y[i]) / h[i];
    }
    // Rows i = 1 .. k-2: h[i-1] sig[i-1] + 2 (h[i-1] + h[i]) sig[i] + h[i] sig[i+1] = s[i] - s[i-1].
    std::vector<double> diag(static_cast<size_t>(k)), rhs(static_cast<size_t>(k));
    for (int i = 1; i + 1 < k; i++) {
        diag[i] = 2 * (h[i - 1] + h[i]);
        rhs[i] = s[i] - s[i - 1];
    }
    for (int i = 2; i + 1 < k; i++) {
        double m = h[i - 1] / diag[i - 1];
        diag[i] -= m * h[i - 1];
        rhs[i] -= m * rhs[i - 1];
    }
    for (int i = k - 2; i >= 1; i--) sig[i] = (rhs[i] - h[i] * sig[i + 1]) / diag[i];
    for (int i = 0; i + 1 < k; i++) {
        b[i] = s[i] - h[i] * (sig[i + 1] + 2 * sig[i]);
        c[i] = 3 * sig[i];
        d[i] = (sig[i + 1] - sig[i]) / h[i];
    }
}

int ser_cspline(int yvar, int xvar, int n) {
    int N = serset_no();
    if (N > MAXKNOTS) return errret("too many knots\n", RC_TOOMANYVALUES);
    std::string yname = serhdr.name[yvar], xname = serhdr.name[xvar];
    double kx[MAXKNOTS], ky[MAXKNOTS];
    int k = 0;
    for (int i = 0; i < N; i++) {
        double yv = serset_data(yvar, i), xv = serset_data(xvar, i);
        if (yv >= misval || xv >= misval) continue;
        // A knot on the x of the knot before it would make a zero-length interval.
        if (k > 0 && xv == kx[k - 1]) continue;
        kx[k] = xv;
        ky[k] = yv;
        k++;
    }
    if (int rc = begin_pair(yname, xname)) return rc;
    if (k <= 2) {
        for (int i = 0; i < k; i++)
            if (!put_pair(ky[i], kx[i])) return RC_READERR;
        return end_pair();
    }
    double b[MAXKNOTS], c[MAXKNOTS], d[MAXKNOTS];
    cubnatspline(k, kx, ky, b, c, d);
    for (int i = 0; i + 1 < k; i++) {
        if (!put_pair(ky[i], kx[i])) return RC_READERR;
        double step = (kx[i + 1] - kx[i]) / (n + 1);
        double t = 0;
        for (int j = 1; j <= n; j++) {
            if (int rc = pollbreak()) {
                serset_abandon();
                return rc;
            }
            t += step;
            double yv = ky[i] + t * (b[i] + t * (c[i] + t * d[i]));
            if (!put_pair(yv, kx[i] + t)) return RC_READERR;
        }
    }
    if (!put_pair(ky[k - 1], kx[k - 1])) return RC_READERR;
    return end_pair();
}

namespace {

struct bandobs {
    double x, y, w;
};

// The weighted median of the values in order.
double getmed(const std::vector<std::pair<double, double>>& vw, double W) {
    double half = W / 2, C = 0;
    for (size_t i = 0; i < vw.size(); i++) {
        if (C == half && i > 0) {
            const auto& a = vw[i];
            const auto& p = vw[i - 1];
            return (a.second * a.first + p.second * p.first) / (a.second + p.second);
        }
        C += vw[i].second;
        if (C > half) return vw[i].first;
    }
    return vw.empty() ? misval : vw.back().first;
}

// The point of one band: (median y, median x).
std::pair<double, double> closout(const std::vector<bandobs>& span) {
    double W = 0;
    std::vector<std::pair<double, double>> xs, ys;
    for (const bandobs& o : span) {
        W += o.w;
        xs.emplace_back(o.x, o.w);
        ys.emplace_back(o.y, o.w);
    }
    double mx = getmed(xs, W);
    std::stable_sort(ys.begin(), ys.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return {getmed(ys, W), mx};
}

}  // namespace

int ser_xmedians(int yvar, int xvar, int wvar, int logx, int logy, double xmin, double xmax, int bands) {
    int N = serset_no();
    std::string yname = serhdr.name[yvar], xname = serhdr.name[xvar];
    double lo = xmin < misval ? xmin : serset_min(xvar);
    double hi = xmax < misval ? xmax : serset_max(xvar);
    if (!(lo < hi)) std::swap(lo, hi);
    std::vector<std::pair<double, double>> points;
    bool formed = !(lo >= misval || hi >= misval || (logx && lo <= 0));
    if (formed) {
        if (logx) {
            lo = std::log(lo);
            hi = std::log(hi);
        }
        // Usable observations: x and y present (positive under their log options) and, with a
        // weight, a weight above 0.
        std::vector<bandobs> obs;
        for (int i = 0; i < N; i++) {
            if (int rc = pollbreak()) return rc;
            double x = serset_data(xvar, i), y = serset_data(yvar, i);
            double w = wvar >= 0 ? serset_data(wvar, i) : 1;
            if (x >= misval || y >= misval || !(w > 0) || w >= misval) continue;
            if ((logx && x <= 0) || (logy && y <= 0)) continue;
            obs.push_back({logx ? std::log(x) : x, logy ? std::log(y) : y, w});
        }
        std::stable_sort(obs.begin(), obs.end(),
                         [](const bandobs& a, const bandobs& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
        double c = hi > lo ? bands / (hi - lo) : 0;
        int cur = 0;
        std::vector<bandobs> span;
        for (const bandobs& o : obs) {
            int band = 1;
            if (c > 0) {
                double bv = std::trunc(c * o.x + 1 - c * lo);
                band = bv > bands ? bands : bv < 1 ? 1 : static_cast<int>(bv);
            }
            if (band != cur && !span.empty()) {
                points.push_back(closout(span));
                span.clear();
            }
            cur = band;
            span.push_back(o);
        }
        if (!span.empty()) points.push_back(closout(span));
    }
    if (int rc = begin_pair(yname, xname)) return rc;
    for (const auto& p : points)
        if (!put_pair(p.first, p.second)) return RC_READERR;
    return end_pair();
}

}  // namespace dorir
