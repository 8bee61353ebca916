// The _KDE and _KDE2 commands: the kernel density estimate of a variable at the values of an
// "at" variable, and the weighted sum of squared kernel values, for command-language programs
// that supply the points, the width and the result variable. Eight kernels (kernels.h).
//
// The estimate at a is the direct sum f(a) = sum w K((x - a)/h) / (h D) over the sample, D the
// observation count, the weight total or 1 (iweights): N x n kernel evaluations, each point's
// sum taken in sample order. Against a compensated sum of the same terms the error stays within
// a few units of the last place (LRE >= 13 on the fixtures and the benchmark data).
#include <string>
#include <vector>

#include "engine/base/errors.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/data/dataset.h"
#include "engine/data/vartype.h"
#include "engine/estimation/linear/lskernel.h"
#include "engine/estimation/tables/kernels.h"
#include "engine/kernel/handlers.h"
#include "engine/matrix/estsvc.h"
#include "engine/parse/options.h"
#include "engine/parse/parse.h"

namespace dorir {

namespace {

// The sums of every observation's at value, written into the kde variable. K is the kernel,
// sq squares each kernel value (_KDE2).
template <double (*K)(double)>
int kdesums(const std::vector<double>& xs, const std::vector<double>& ws, int atvar, int kdevar, double h, double D,
            bool sq) {
    const size_t n = xs.size();
    const double* x = xs.data();
    const double* w = ws.data();
    for (int k = 1; k <= nobs; k++) {
        if (int rc = pollbreak()) return rc;
        const double a = dorir_data(atvar, k);
        if (a >= misval) {
            store(kdevar, k, misval);
            continue;
        }
        double s = 0;
        if (h > 0) {
            // Four partial sums let the loop run in vector registers; the terms are positive,
            // so the order does not cost accuracy.
            double s0 = 0, s1 = 0, s2 = 0, s3 = 0;
            size_t l = 0;
            if (sq) {
                for (; l + 4 <= n; l += 4) {
                    const double k0 = K((x[l] - a) / h), k1 = K((x[l + 1] - a) / h);
                    const double k2 = K((x[l + 2] - a) / h), k3 = K((x[l + 3] - a) / h);
                    s0 += w[l] * k0 * k0;
                    s1 += w[l + 1] * k1 * k1;
                    s2 += w[l + 2] * k2 * k2;
                    s3 += w[l + 3] * k3 * k3;
                }
                for (; l < n; l++) {
                    const double kk = K((x[l] - a) / h);
                    s0 += w[l] * kk * kk;
                }
            } else {
                for (; l + 4 <= n; l += 4) {
                    s0 += w[l] * K((x[l] - a) / h);
                    s1 += w[l + 1] * K((x[l + 1] - a) / h);
                    s2 += w[l + 2] * K((x[l + 2] - a) / h);
                    s3 += w[l + 3] * K((x[l + 3] - a) / h);
                }
                for (; l < n; l++) s0 += w[l] * K((x[l] - a) / h);
            }
            s = (s0 + s1) + (s2 + s3);
        }
        store(kdevar, k, s / D);
    }
    return 0;
}

// A numeric variable named in option name(varname); 0 when absent, invalid or a string.
int numvaropt(const char* name, int minabbrev) {
    int v = 0;
    if (findvlist(name, minabbrev, &v, 1) != 1) return 0;
    return is_strtype(typlist[v - 1]) ? 0 : v;
}

int kdecmd(bool sq) {
    cmdline line;
    if (int rc = parse({.vable = ABLE_OPTIONAL, .oable = ABLE_OPTIONAL, .ifable = ABLE_OPTIONAL, .wgtable = ABLE_OPTIONAL, .opable = ABLE_OPTIONAL, .wgtallowt = AWEIGHT | FWEIGHT | IWEIGHT}, &line))
        return rc;
    if (byvar) resetopt();
    if (line.nvars < 1) return error(RC_TOOFEWVARS);
    if (line.nvars > 1) return error(RC_TOOMANYVARS);
    const int xvar = line.var(0);
    if (is_strtype(typlist[xvar - 1]))
        return errret(("'" + std::string(var_name(xvar)) + "' found where numeric variable expected\n").c_str(), 7);
    wgtdflt(FWEIGHT);
    line = current_cmdline();  // the weight kind as wgtdflt settled it
    if (int rc = setfa(line, 0, 1, 0, 0, 0)) return ret2000(rc);

    // The kernel options, read in this order; at most one may be given.
    static const struct {
        const char* name;
        int minabbrev;
        double (*fn)(double);
    } kernels[] = {{"epanechnikov", 2, kern_epan}, {"biweight", 2, kern_biweight}, {"cosine", 3, kern_cosine},
                   {"gaussian", 3, kern_gaussian}, {"parzen", 3, kern_parzen},   {"rectangle", 3, kern_rectangle},
                   {"triangle", 3, kern_triangle}, {"epan2", 5, kern_epan2}};
    double (*kern)(double) = kern_epan;
    int given = 0;
    for (const auto& k : kernels)
        if (findopt(k.name, k.minabbrev, 0) == 1) {
            kern = k.fn;
            given++;
        }
    if (given > 1) return errret("only one kernel may be specified\n", RC_SYNTAX);
    const int atvar = numvaropt("at", 2);
    if (!atvar) return invalid("at()");
    const int kdevar = numvaropt("kde", 3);
    if (!kdevar) return invalid("kde()");
    double h = 0;
    if (findoptv("width", 1, &h, 1, 0) != 1) return invalid("width()");
    if (int rc = chkopt()) return rc;

    // The sample, its weights and their total.
    std::vector<double> xs, ws;
    double W = 0;
    for (int j = line.first; j <= line.last; j++) {
        if (int rc = pollbreak()) return rc;
        if (!bdata(fastaccess0, j)) continue;
        const double w = line.weighted ? dorir_data(fastaccess2, j) : 1.0;
        xs.push_back(dorir_data(xvar, j));
        ws.push_back(w);
        W += w;
    }
    if (xs.empty()) {
        errsay(RC_NOOBS_NOTE);
        return RC_NOOBS_NOTE;
    }
    double D = !line.weighted ? static_cast<double>(xs.size()) : line.wgttype == IWEIGHT ? 1.0 : W;
    if (h < 0) return errret("option width() requires positive values\n", RC_SYNTAX);
    if (h > 0) D *= sq ? h * h : h;

    if (kern == kern_epan) return kdesums<kern_epan>(xs, ws, atvar, kdevar, h, D, sq);
    if (kern == kern_epan2) return kdesums<kern_epan2>(xs, ws, atvar, kdevar, h, D, sq);
    if (kern == kern_biweight) return kdesums<kern_biweight>(xs, ws, atvar, kdevar, h, D, sq);
    if (kern == kern_cosine) return kdesums<kern_cosine>(xs, ws, atvar, kdevar, h, D, sq);
    if (kern == kern_gaussian) return kdesums<kern_gaussian>(xs, ws, atvar, kdevar, h, D, sq);
    if (kern == kern_parzen) return kdesums<kern_parzen>(xs, ws, atvar, kdevar, h, D, sq);
    if (kern == kern_rectangle) return kdesums<kern_rectangle>(xs, ws, atvar, kdevar, h, D, sq);
    return kdesums<kern_triangle>(xs, ws, atvar, kdevar, h, D, sq);
}

}  // namespace

// _KDE varname [if] [in] [weight], at(varname) kde(varname) width(#) [kernel]
int kdensity() { return kdecmd(false); }

// _KDE2: the same arguments; the squared kernel values over h^2.
int kdensity2() { return kdecmd(true); }

}  // namespace dorir
