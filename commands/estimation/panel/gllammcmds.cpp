// The response likelihoods of the outside gllamm ado-files, per observation of the in range:
//   _gllamm_ord outvar [in], y() xb(eta cuts...) zu() nlog(#) link(words) olog() nresp() resp()
//       [st() lv()]
//     ordinal responses (ologit, oprobit, ocll, soprobit) for up to 50 equations told apart by
//     lv(): ln(F(eta + u - k_(l-1)) - F(eta + u - k_l)) for the observed category;
//   _gllamm_fl outvar muvar [if] [in], y() xb() zu() family(words) link(words) [denom() st() fv()
//       lv() oth() comp(#) cluster()]
//     inverse links into muvar, composite linear predictors over clusters, then the family's log
//     likelihood into outvar;
//   _gllamm_nom: nothing (placeholder).
// Earlier words' results stay in the variables when a later word is invalid.
#include <cmath>
#include <string>
#include <vector>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/data/dataset.h"
#include "engine/data/dm.h"
#include "engine/data/vartype.h"
#include "engine/dist/dist.h"
#include "engine/estimation/panel/relik.h"
#include "engine/expr/mathfn.h"
#include "engine/kernel/handlers.h"
#include "engine/matrix/matstore.h"
#include "engine/parse/macro.h"
#include "engine/parse/options.h"
#include "engine/parse/parse.h"
#include "engine/parse/varlist.h"

namespace dorir {

// The words of a text.
static std::vector<std::string> words(const char* text) {
    // Only the blank separates words. Runs of blanks give no empty words, and the terminating zero
    // goes through the same branch so that the last word is kept before the loop ends.
    std::vector<std::string> out;
    std::string w;
    for (const char* p = text;; p++) {
        if (*p == 0 || *p == ' ') {
            if (!w.empty()) out.push_back(w);
            w.clear();
            if (!*p) break;
        } else {
            w += *p;
        }
    }
    return out;
}

// Used for a required option that is absent as well as for one that can't be read, since the
// callers see the same zero, negative or empty result.
static int invalidopt(const char* name) { return remsg(198, std::string("invalid ") + name + "()"); }

// One variable of option name; 0 when absent or not one variable.
static int optvar(const char* name, int minabbrev) {
    return reonevar(name, minabbrev);
}

// The variable named by the global macro name; 0 with *var, or 198 or the lookup's code.
static int macvar(const std::string& name, int* var) {
    const char* t = macptr(name.c_str());
    // An undefined macro is treated like an empty one and reported as missing. Only the first word
    // of the text is looked up.
    std::vector<std::string> w = words(t ? t : "");
    if (w.empty()) return remsg(198, "Global macro " + name + " missing");
    const int v = findvarnoab(w[0].c_str(), 1);
    // The lookup signals failure by a negative code, which is turned into the positive return code
    // used here.
    if (v < 0) return -v;
    *var = v;
    return 0;
}

// ---- _gllamm_ord -------------------------------------------------------------------------------

// The cumulative function of link code c at a (row r for the scale of code 4).
static double p_link(int code, int stvar, int row, double a) {
    // The result is the probability of lying above a cutpoint when a is the predictor less that
    // cutpoint, so it falls as the cutpoints rise. Only code 4 reads stvar, and a scale of 0 gives
    // missing instead of a division by zero.
    switch (code) {
    case 1:
        return stinvlogit(a);
    case 2:
        return stnormal(a);
    case 3:
        return 1 - stexp(-stexp(a));
    default: {
        const double s = dorir_data(stvar, row);
        return s == 0 ? misval : stnormal(a / s);
    }
    }
}

namespace {
// The names of the three matrices of _gllamm_ord: olog(), nresp() and resp().
struct ordmatsdf {
    std::string olog, nresp, resp;
};
}  // namespace

// Goes through the equations in turn. Equation i works on the rows whose lv equals column i of
// olog, or on the whole range without lv, and takes its number of categories K from nresp and the
// category values from column i of resp. A row whose response matches none of those values is not
// written in the equation loop.
static int gllamm_ord_u(const cmdline& line, int out, int y, const std::vector<int>& xb, int zu, int st, int lv, int nlog,
                        const std::vector<int>& codes, const ordmatsdf& mats) {
    keep<int> kind(dynmattype, DM_MATRIX);
    const char* olog = mats.olog.c_str();
    const char* nresp = mats.nresp.c_str();
    const char* resp = mats.resp.c_str();
    // xb[0] is the predictor shared by the equations and the cutpoints follow it, K - 1 for each
    // equation. With nresp of 3 and 2 the first equation takes xb[1] and xb[2], the second xb[3],
    // so next must carry over from one equation to the next.
    size_t next = 1;
    double m = 0;
    for (int i = 0; i < nlog; i++) {
        const int c = codes[static_cast<size_t>(i)];
        m = matij(olog, 0, i);
        const int K = static_cast<int>(matij(nresp, 0, i));
        std::vector<int> cuts;
        for (int l = 1; l < K; l++) {
            if (next >= xb.size()) return remsg(198, "not enough xbeta() variables");
            cuts.push_back(xb[next++]);
        }
        // An equation with fewer than two categories has no cutpoint and adds no likelihood.
        if (cuts.empty()) continue;
        for (int r = line.first; r <= line.last; r++) {
            if (int rc = pollbreak()) return rc;
            if (lv && dorir_data(lv, r) != m) continue;
            const double a = dorir_data(xb[0], r) + dorir_data(zu, r), yr = dorir_data(y, r);
            // prev holds the probability of lying above the cutpoint last passed. With ologit, a =
            // 0 and cutpoints -1 and 1 it is 0.731 and then 0.269, so the three categories get
            // ln(0.269), ln(0.462) and ln(0.269).
            double prev = p_link(c, st, r, a - dorir_data(cuts[0], r));
            if (yr == matij(resp, 0, i)) store(out, r, stlog(1 - prev));
            for (int l = 2; l < K; l++) {
                const double t = p_link(c, st, r, a - dorir_data(cuts[static_cast<size_t>(l) - 1], r));
                if (yr == matij(resp, l - 1, i)) store(out, r, stlog(prev - t));
                // This must follow the store, which needs the values at both cutpoints of category
                // l.
                prev = t;
            }
            // prev is now the value at the highest cutpoint, which is the whole probability of the
            // top category. With two categories the inner loop doesn't run and it is still the
            // value at the only cutpoint.
            if (yr == matij(resp, K - 1, i)) store(out, r, stlog(prev));
        }
    }
    for (int r = line.first; r <= line.last; r++)
        if (dorir_data(out, r) >= misval && (!lv || dorir_data(lv, r) == m)) store(out, r, -100);
    return stopflag;
}

// The names of the three matrices in the options of the same names.
static std::string matopt(const char* name, int minabbrev) {
    // The buffer starts empty so that an absent option comes back as an empty string, which the
    // callers test for.
    char buf[33] = "";
    findargn(name, minabbrev, buf, sizeof buf, 1);
    return buf;
}

// Reads and checks the whole command before gllamm_ord_u writes to the output variable: first the
// options, then the matrix dimensions, then the link words and the number of xb() variables. The
// indexing in gllamm_ord_u relies on these checks.
int gllamm_ord() {
    cmdline line;
    if (int rc = parse({.opable = 0}, &line)) return rc;
    if (!vrange || line.nvars < 1) return error(RC_TOOFEWVARS);
    if (line.nvars > 1) return error(RC_TOOMANYVARS);
    const int out = line.var(0);
    const int y = optvar("y", 1);
    if (!y) return invalidopt("y");
    int xbv[52] = {};
    const int nxb = findvlist("xb", 2, xbv, 50);
    const int zu = optvar("zu", 2);
    if (nxb < 1) return invalidopt("xb");
    if (!zu) return invalidopt("zu");
    // Both are optional and 0 stands for absent. Without lv() each equation applies to the whole
    // range.
    const int st = optvar("st", 2), lv = optvar("lv", 2);
    // The default of -1 tells an absent nlog() from an explicit 0.
    const int nlog = findopta("nlog", 4, -1);
    if (nlog < 0) return invalidopt("nlog");
    char linktext[2000] = "";
    findargn("link", 4, linktext, sizeof linktext, 50);
    if (!linktext[0]) return invalidopt("link");
    const std::string olog = matopt("olog", 4);
    if (olog.empty()) return invalidopt("olog");
    const std::string nresp = matopt("nresp", 5);
    if (nresp.empty()) return invalidopt("nresp");
    const std::string resp = matopt("resp", 4);
    if (resp.empty()) return invalidopt("resp");
    if (int rc = chkopt()) return rc;
    keep<int> kind(dynmattype, DM_MATRIX);
    matdf ho{}, hn{}, hr{};
    if (int rc = ismatname(olog.c_str(), &ho)) return rc;
    if (int rc = ismatname(nresp.c_str(), &hn)) return rc;
    if (int rc = ismatname(resp.c_str(), &hr)) return rc;
    if (ho.cols < nlog) return remsg(503, "dimension of olog matrix insufficient");
    if (hn.cols < nlog) return remsg(503, "dimension of nresp matrix insufficient");
    if (hr.cols < nlog) return remsg(503, "dimension of resp matrix insufficient");
    // resp has one row per category and one column per equation, so it needs as many rows as the
    // equation with the most categories. For nresp of 3 and 5 that is 5.
    int kmax = 0;
    for (int i = 0; i < nlog; i++) kmax = std::max(kmax, static_cast<int>(matel(&hn, 0, i)));
    if (hr.rows < kmax) return remsg(503, "row dimension of resp matrix insufficient");
    std::vector<int> codes;
    for (const std::string& w : words(linktext)) {
        const int c = w == "ologit" ? 1 : w == "oprobit" ? 2 : w == "ocll" ? 3 : w == "soprobit" ? 4 : 0;
        if (!c) return remsg(198, "invalid link");
        // p_link reads the scale from st() for each row with this link, so a variable index of 0
        // must not get that far.
        if (c == 4 && !st) return remsg(198, "st() required with this link");
        codes.push_back(c);
    }
    // Link words beyond nlog are accepted and not used, though each must still be a known word.
    if (static_cast<int>(codes.size()) < nlog) return remsg(198, "not enough links specified");
    // One variable for the predictor plus K - 1 cutpoints for each column of nresp: columns 3 and
    // 4 need 1 + 2 + 3 = 6 variables.
    int need = 1;
    for (int j = 0; j < hn.cols; j++) need += static_cast<int>(matel(&hn, 0, j)) - 1;
    if (nxb < need) return remsg(198, "not enough xbeta() variables");
    std::vector<int> xb(xbv, xbv + nxb);
    return gllamm_ord_u(line, out, y, xb, zu, st, lv, nlog, codes, {olog, nresp, resp});
}

// ---- _gllamm_fl --------------------------------------------------------------------------------

namespace {
// The options of _gllamm_fl.
struct fldf {
    // Variables are held by index, with 0 for an option that wasn't given. ind isn't an option:
    // gllamm_fl sets it from the macro HG_ind, and only when comp is positive.
    int out = 0, mu = 0, y = 0, xb = 0, zu = 0, denom = 0, st = 0, fv = 0, lv = 0, comp = 0, ind = 0;
    std::vector<int> cluster;
    std::vector<std::string> family, link;
    std::string oth;
    cmdline line;  // the parsed command line: its range holds the rows worked on
};
}  // namespace

// The inverse links into mu.
static int dolink(const fldf& o) {
    // Link word i applies to the rows whose lv equals column i of oth. Without lv each word covers
    // the whole range, so the last one decides mu. Rows that the if condition excludes are
    // computed too, and the cluster sums of compos read them.
    keep<int> kind(dynmattype, DM_MATRIX);
    for (size_t i = 0; i < o.link.size(); i++) {
        const std::string& w = o.link[i];
        // The 0 used without oth() is never compared with data, because gllamm_fl refuses lv()
        // without that matrix.
        const double b = o.oth.empty() ? 0 : matij(o.oth.c_str(), 0, static_cast<int>(i));
        static const char* const known[] = {"logit", "probit", "sprobit", "log", "recip", "cll", "ll", "ident"};
        int code = -1;
        for (int k = 0; k < 8; k++)
            if (w == known[k]) code = k;
        if (code < 0) return remsg(198, "invalid link");
        for (int r = o.line.first; r <= o.line.last; r++) {
            if (int rc = pollbreak()) return rc;
            if (o.lv && dorir_data(o.lv, r) != b) continue;
            const double s = dorir_data(o.xb, r) + dorir_data(o.zu, r);
            double mu = misval;
            switch (code) {
            case 0: {
                const double e = stexp(-s);
                // Missing is a very large number in these tests, so without this check an
                // overflowing exponential would give a mu near 0 instead of missing. A predictor
                // of 0 gives 0.5.
                mu = e < misval ? 1 / (1 + e) : misval;
                break;
            }
            case 1:
                mu = stnormal(s);
                break;
            case 2: {
                const double sd = dorir_data(o.st, r);
                mu = sd == 0 ? misval : stnormal(s / sd);
                break;
            }
            case 3:
                mu = stexp(s);
                break;
            case 4:
                mu = s == 0 ? misval : 1 / s;
                break;
            case 5: {
                const double e = stexp(-stexp(s));
                // One minus a missing value would be a large negative number that passes for data,
                // hence the check. At s = 0 the result is 0.632, and the ll link below gives its
                // complement 0.368.
                mu = e < misval ? 1 - e : misval;
                break;
            }
            case 6:
                mu = stexp(-stexp(s));
                break;
            default:
                mu = s;
                break;
            }
            store(o.mu, r, mu);
        }
    }
    return stopflag;
}

// The composite linear predictors: for composite j, the sum of HG_co<j> x mu over each cluster
// goes to the cluster's rows whose HG_ind is j; rows of no composite keep their mu.
static int compos(const fldf& o) {
    // The sums are collected in W and written to mu only after the last composite. Storing them at
    // once would let a later composite add up values that an earlier one had already replaced.
    const int n = o.line.last - o.line.first + 1;
    std::vector<double> W(static_cast<size_t>(std::max(n, 0)), misval);
    std::vector<u8> hit(static_cast<size_t>(std::max(n, 0)), 0);
    for (int j = 1; j <= o.comp; j++) {
        int co = 0;
        if (int rc = macvar("HG_co" + std::to_string(j), &co)) return rc;
        for (int r = o.line.first; r <= o.line.last;) {
            // A cluster is a run of neighbouring rows that agree on all cluster variables, so the
            // data must be grouped by them; a cluster lying in two places would be summed as two.
            // With no cluster variables the whole range is one cluster.
            int last = r;
            while (last < o.line.last) {
                bool same = true;
                for (int v : o.cluster) same = same && dorir_data(v, last) == dorir_data(v, last + 1);
                if (!same) break;
                last++;
            }
            double f = 0;
            for (int t = r; t <= last; t++) {
                if (int rc = pollbreak()) return rc;
                const double a = dorir_data(co, t), m = dorir_data(o.mu, t);
                // A row whose weight or mu is missing adds nothing and doesn't make the sum
                // missing. Weights 1, 0.5 and 0 on mu of 1, 2 and 3 give 2.
                if (a < misval && m < misval) f += a * m;
            }
            // The sum goes to rows of this cluster whose indicator rounds to j. The cap at 2e9
            // keeps a missing indicator, a huge number, within the range of lround.
            for (int t = r; t <= last; t++)
                if (std::lround(std::min(dorir_data(o.ind, t), 2e9)) == j) {
                    W[static_cast<size_t>(t - o.line.first)] = f;
                    hit[static_cast<size_t>(t - o.line.first)] = 1;
                }
            r = last + 1;
        }
    }
    // The if condition limits which rows receive a sum, not which rows entered it.
    for (int r = o.line.first; r <= o.line.last; r++)
        if (hit[static_cast<size_t>(r - o.line.first)] && selobs(r)) store(o.mu, r, W[static_cast<size_t>(r - o.line.first)]);
    return 0;
}

// The families' log likelihoods into the output variable.
static int dofamily(const fldf& o) {
    // Family word k (from 0) covers the rows whose fv equals k + 1; without fv each word covers
    // all eligible rows and a later word overwrites an earlier one.
    for (size_t k = 0; k < o.family.size(); k++) {
        const std::string& w = o.family[k];
        const int code = w == "binom" ? 1 : w == "poiss" ? 2 : w == "gauss" ? 3 : w == "gamma" ? 4 : 0;
        if (!code) return remsg(198, "invalid family");
        for (int r = o.line.first; r <= o.line.last; r++) {
            if (int rc = pollbreak()) return rc;
            // With composites, a row whose indicator is 0 or negative only feeds the cluster sums
            // and gets no likelihood of its own.
            if (o.comp >= 1 && !(dorir_data(o.ind, r) > 0)) continue;
            if (!selobs(r)) continue;
            if (o.fv && dorir_data(o.fv, r) != static_cast<double>(k + 1)) continue;
            const double y = dorir_data(o.y, r);
            double mu = dorir_data(o.mu, r), ll = misval;
            switch (code) {
            case 1: {
                const double n = dorir_data(o.denom, r);
                // Each logarithm is taken only when its count is positive, so y = 0 with mu = 0
                // gives 0 rather than a missing term.
                const double a = y > 0 ? stlog(mu) : 0, b = n - y > 0 ? stlog(1 - mu) : 0;
                // The binomial coefficient is added only for n above 1, as it is 1 for a single
                // trial. With n = 3, y = 2 and mu = 0.5 the result is 3 ln(0.5) + ln(3) = -0.981.
                // An outcome that mu rules out, such as y = 1 with mu = 0, gets -100 instead of
                // missing.
                if (a < misval && b < misval && mu < misval)
                    ll = a * y + b * (n - y) + (n > 1 ? stlgma(n + 1) - stlgma(y + 1) - stlgma(n - y + 1) : 0);
                else
                    ll = -100;
                break;
            }
            case 2:
                // The last term is ln(y!), so y = 2 with mu = 1 gives -1 - ln(2) = -1.693.
                ll = y * stlog(mu) - mu - stlgma(y + 1);
                break;
            case 3: {
                const double s = dorir_data(o.st, r);
                // The log of the normal density with mean mu and standard deviation s; y = mu with
                // s = 1 gives -0.919.
                ll = s == 0 ? misval : -(((y - mu) / s) * ((y - mu) / s) + std::log(2 * M_PI * s * s)) / 2;
                break;
            }
            default: {
                // A negative mean is replaced by a small positive one, and the change is written
                // back, so the caller's mu variable shows the value that was used.
                if (mu < 0) {
                    mu = 1e-4;
                    store(o.mu, r, mu);
                }
                // The gamma density has mean mu and shape nu = 1 / s^2. With s = 1 it is the
                // exponential, -ln(mu) - y / mu, so y = mu = 2 gives -1.693.
                const double s = dorir_data(o.st, r), nu = 1 / (s * s);
                ll = mu == 0 ? misval : (stlog(nu) - stlog(mu)) * nu - stlgma(nu) + (nu - 1) * stlog(y) - y * nu / mu;
                break;
            }
            }
            // Infinite and undefined results are stored as missing.
            store(o.out, r, std::isfinite(ll) ? ll : misval);
        }
    }
    return stopflag;
}

// Control passes through three steps that share mu: dolink fills it from the linear predictors,
// compos replaces it by cluster sums on the composite rows, and dofamily turns the final values
// into log likelihoods. The order can't change, as each step reads what the one before it left in
// mu.
int gllamm_fl() {
    cmdline line;
    if (int rc = parse({.opable = 0}, &line)) return rc;
    if (!vrange || line.nvars < 2) return error(RC_TOOFEWVARS);
    if (line.nvars > 2) return error(RC_TOOMANYVARS);
    fldf o;
    o.line = line;
    o.out = line.var(0);
    o.mu = line.var(1);
    if (!(o.y = optvar("y", 1))) return invalidopt("y");
    if (!(o.xb = optvar("xb", 2))) return invalidopt("xb");
    if (!(o.zu = optvar("zu", 2))) return invalidopt("zu");
    o.denom = optvar("denom", 3);
    o.st = optvar("st", 2);
    o.fv = optvar("fv", 2);
    o.lv = optvar("lv", 2);
    o.comp = findopta("comp", 4, 0);
    char text[2000] = "";
    findargn("family", 6, text, sizeof text, 50);
    if (!text[0]) return invalidopt("family");
    o.family = words(text);
    findargn("link", 4, text, sizeof text, 50);
    if (!text[0]) return invalidopt("link");
    o.link = words(text);
    int cl[12] = {};
    const int ncl = findvlist("cluster", 5, cl, 10);
    o.cluster.assign(cl, cl + std::max(ncl, 0));
    o.oth = matopt("oth", 3);
    if (int rc = chkopt()) return rc;
    // dolink picks the rows of each link by comparing lv with the columns of oth, so one is no use
    // without the other.
    if (o.lv && o.oth.empty()) return remsg(198, "matrix oth() required when lv() specified");
    // These checks come before the first store, so a forgotten st() or denom() leaves both
    // variables untouched. Unknown words are caught only when dolink or dofamily reaches them.
    for (const std::string& w : o.link)
        if (w == "sprobit" && !o.st) return remsg(198, "st() required with this link");
    for (const std::string& w : o.family) {
        if (w == "binom" && !o.denom) return remsg(198, "denom() required with this family");
        if ((w == "gauss" || w == "gamma") && !o.st) return remsg(198, "st() required with this family");
    }
    if (!o.oth.empty()) {
        keep<int> kind(dynmattype, DM_MATRIX);
        matdf h{};
        if (int rc = ismatname(o.oth.c_str(), &h)) return rc;
        // dolink reads one column of oth per link word, even when lv() is absent.
        if (h.cols < static_cast<int>(o.link.size())) return remsg(503, "dimension of matrix insufficient");
    }
    if (int rc = dolink(o)) return rc;
    // Without composites ind stays 0, and dofamily tests comp before it reads that index.
    if (o.comp > 0) {
        if (int rc = macvar("HG_ind", &o.ind)) return rc;
        if (int rc = compos(o)) return rc;
    }
    return dofamily(o);
}

// ---- _gllamm_nom --------------------------------------------------------------------------------

int gllamm_nom() { return stopflag; }

}  // namespace dorir
