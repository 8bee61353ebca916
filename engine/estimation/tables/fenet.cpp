// Fisher's exact test of an r × c table larger than 2 × 2 by the network algorithm (Mehta and
// Patel 1983, "A network algorithm for performing Fisher's exact test in r × c contingency
// tables", JASA 78, 427-434; Mehta and Patel 1986, "Algorithm 643: FEXACT", ACM TOMS 12,
// 154-161). The tables with the observed margins are the paths of a network whose stages remove
// the columns one at a time in ascending order of their totals; a node is the sorted vector of
// the row totals left. A path's length is Σ over its columns of ln(c_j!) − Σ_i ln(n_ij!), and a
// table of length L has probability exp(L − [ln N! − Σ_i ln r_i!]). At each daughter node the
// longest and shortest remaining paths (febound.cpp) decide whether all completions of a past
// path are less probable than the observed table (counted at once, with the summed weight of
// the completions), whether none can be (dropped), or whether the path is carried to the next
// stage (merged into the node store, festore.cpp). Tables within 2^-26 of the observed length
// count as ties. Local choices: lengths within a relative 100·2^-52 merge; the p-value is a
// compensated sum. Accuracy: p agrees with complete enumeration (fet.cpp) to 13 digits and with
// exact rational p-values to LRE ≥ 12 on the reference tables of tests/unit/data/fisherref.txt.
#include <algorithm>
#include <climits>
#include <cmath>
#include <new>

#include "engine/base/errors.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/base/textout.h"
#include "engine/data/results.h"
#include "engine/data/vartype.h"
#include "engine/estimation/tables/febound.h"
#include "engine/estimation/tables/festore.h"
#include "engine/estimation/tables/tabout.h"
#include "engine/estimation/tables/tabstats.h"
#include "engine/expr/mathfn.h"
#include "engine/output/spout.h"

namespace dorir {

namespace {

constexpr double TIE = 1.4901161193847656e-08;  // 2^-26, the square root of 2^-52

// What the expansion of one mother node needs.
struct fenetdf {
    fectx& x;
    int r = 0;               // rows
    int m = 0;               // columns not yet removed, the current one included
    const int* q = nullptr;  // q[0] the current column's total, q[1 … m−1] those to come
    int nrest = 0;           // q[1] + … + q[m−1]
    double obs = 0;          // the observed table's length plus the tie tolerance
    double dro = 0;          // ln(N!) − Σ_i ln(r_i!)
    double obj[2] = {0, 0};  // ln(N′!) and Σ ln(c_j!) of the columns after the current one
    int v[FE_MAXDIM] = {};   // the mother node's row totals
    int w[FE_MAXDIM] = {};   // the daughter being built
    int sortbuf[FE_MAXDIM] = {};
    festpdf* tree = nullptr;  // the mother's past-path tree
    csum acc;                 // the p-value
    explicit fenetdf(fectx& x_) : x(x_) {}
};

// exp(x) as stexp gives it (0 below −709) for the terms of the p-value, inline: the walks call
// it once per counted record.
inline double feexp(double x) {
    if (x > 709) return misval;
    return x < -709 ? 0 : std::exp(x);
}

// One poll tick of a visited record: the event pump gets its turn every poll_rate ticks in the
// window-system program; the terminal program only tests Break.
inline int fetick() { return dorir_console ? stopflag : pollbreak(); }

// Walks the mother's past-path tree for one daughter, in pre-order: the record, its greater
// subtree, then its smaller subtree. An explicit stack keeps a long chain of records (lengths
// met in order) from deepening the machine stack; empty subtrees are never pushed.
int feTraverse(fenetdf& s, int e, u64 key, int bounded, double arc, double weight, double lp, double sp) {
    // The stack is the context's buffer, grown when full; its end is kept in a local.
    std::vector<festpdf*>& buf = s.x.walk;
    if (buf.empty()) buf.resize(64);
    size_t n = 0;
    fenodedf* node = nullptr;  // the daughter, once a length has been merged into it
    const double obs = s.obs, dro = s.dro;
    double sum = s.acc.s, err = s.acc.e;  // the compensated p-value, kept in registers here
    int rc = 0;
    auto push = [&](festpdf* p) {
        if (!p) return;
        if (n == buf.size()) buf.resize(2 * n);
        buf[n++] = p;
    };
    push(s.tree);
    while (n > 0) {
        festpdf* rec = buf[--n];
        if ((rc = fetick())) break;
        const double t = arc + rec->value;
        if (obs > lp + t) {
            // Every completion is less probable than the observed table.
            const double x = feexp(t + weight - dro) * rec->count, old = sum;
            sum = old + x;
            accumerr(&err, &sum, &old, x);
            push(rec->sub[FE_SMALLER]);
            push(rec->sub[FE_GREATER]);
        } else if (e <= 1) {
            // A complete path no less probable: so are this record's greater lengths.
            push(rec->sub[FE_SMALLER]);
        } else {
            if (!bounded || obs > sp + t)
                if ((rc = feAddAt(&s.x, &node, key, rec->count, t))) break;
            push(rec->sub[FE_SMALLER]);
            push(rec->sub[FE_GREATER]);
        }
    }
    s.acc.s = sum;
    s.acc.e = err;
    return rc;
}

// Chooses the daughter's row total w[d] (its cell in the current column is v[d] − w[d]); arc
// and weight carry ln(q0!) − Σ_{g<d} ln((v[g] − w[g])!) and ln(N′!) − Σ_{g<d} ln(w[g]!).
int feNet(fenetdf& s, int d, int cells, int wsum, double arc, double weight) {
    fectx& x = s.x;
    const int r = s.r;
    if (d < r) {
        // The cell can take at most what the column has left; the row total at most what the
        // columns to come can take.
        const int lo = s.v[d] - s.q[0] + cells;
        const int hi = std::min(s.v[d], s.nrest - wsum);
        int& rdau = x.radix[x.daughter()];
        if (hi >= rdau) rdau = hi + 1;
        int res = 0;
        for (int wd = std::max(lo, 0); wd <= hi && res == 0; wd++) {
            s.w[d] = wd;
            res = feNet(s, d + 1, cells + s.v[d] - wd, wsum + wd, arc - x.lnfac(s.v[d] - wd), weight - x.lnfac(wd));
        }
        return res;
    }
    const int e = s.m - 1;
    double lp, sp;
    int bounded;
    u64 key = FE_EMPTY;
    if (e <= 1) {
        lp = sp = weight;
        bounded = 1;
    } else {
        std::copy(s.w, s.w + r, s.sortbuf);
        feSort(r, s.sortbuf);
        if (int rc = feKey(r, s.sortbuf, x.radix[x.mother], &key)) return rc;
        fepathdf* rec;
        if (int rc = feLookupPath(&x, key, &rec)) return rc;
        bounded = e <= 3;
        if (rec->key == key) {
            lp = rec->longest;
            sp = rec->shortest;
        } else {
            lp = feLP(x, r, s.sortbuf, e, s.q + 1, s.obj[1]);
            if (stopflag) return stopflag;
            sp = bounded ? feSP(x, r, s.sortbuf, e, s.q + 1, s.obj[1]) : x.bign;
            if (stopflag) return stopflag;
            rec->key = key;
            rec->longest = lp;
            rec->shortest = sp;
        }
    }
    return feTraverse(s, e, key, bounded, arc, weight, lp, sp);
}

// The stage log's closing count.
void logcount(const fectx& x) {
    c_outlev = LEV_TEXT;
    if (x.kn < 1) spoutkdmf("{col 11}enumerations = %d\n", x.k1);
    else spoutkdmf("{col 11}enumerations = %dx10^6 + %d\n", x.kn, x.k1);
    spoutflush();
}

// The network on the table (r ≤ c, row stride TB_STRIDE, margins consistent): the p-value into
// r(p_exact) and old-style slot 8. 0, 2001 (a zero margin, no message), 1400, 909, 910 or the
// Break code.
int f1xact(fectx& x, const tbcounts& t) {
    const int r = t.r, c = t.c;
    int rows[FE_MAXDIM], cols[FE_MAXDIM];
    for (int i = 0; i < r; i++) rows[i] = static_cast<int>(t.at(i, c));
    for (int j = 0; j < c; j++) cols[j] = static_cast<int>(t.at(r, j));
    int pos;
    if (feImin(r, rows, 1, &pos) == 0 || feImin(c, cols, 1, &pos) == 0) return RC_INSUFFOBS;
    feSort(r, rows);
    feSort(c, cols);
    const int Mr = rows[r - 1], M = std::max(Mr, cols[c - 1]);
    x.mother = 1;
    x.radix[0] = x.radix[1] = Mr + 1;
    u64 key;
    if (int rc = feKey(r, rows, Mr + 1, &key)) return rc;
    if (int rc = feAdd(&x, key, 1, 0.0)) return rc;
    x.lgma1[0] = 0;
    if (M >= 1) x.lgma1[1] = 0;
    for (int k = 2; k <= M; k++) x.lgma1[static_cast<size_t>(k)] = x.lgma1[static_cast<size_t>(k) - 1] + stlog(k);
    x.lgn = M + 1;
    x.eps = 100 * eps_stdouble;
    x.bign = -max_stdouble / 1000;
    fenetdf s(x);
    s.r = r;
    s.obs = TIE;
    for (int j = 0; j < c; j++) s.obs += x.lnfac(t.at(r, j));
    for (int i = 0; i < r; i++)
        for (int j = 0; j < c; j++) s.obs -= x.lnfac(t.at(i, j));
    const int N = static_cast<int>(t.at(r, c));
    s.dro = stlgma(static_cast<double>(N) + 1);
    for (int i = 0; i < r; i++) s.dro -= x.lnfac(rows[i]);
    double S = 0;
    for (int j = 0; j < c; j++) S += x.lnfac(cols[j]);
    int nrem = N;
    if (x.blog) {
        tbendl();
        spoutkdm("{text}Enumerating sample-space combinations:\n");
        spoutkdmf("{text}stage %d:{col 11}enumerations = %d\n", c, 1);
        spoutflush();
    }
    for (int m = c; m >= 2; m--) {
        const int cur = c - m, xc = cols[cur];
        nrem -= xc;
        s.obj[0] = x.lnfac(nrem);
        S -= x.lnfac(xc);
        s.obj[1] = S;
        s.m = m;
        s.q = cols + cur;
        s.nrest = nrem;
        const int J = x.radix[x.mother];
        feNewgen(&x);
        x.radix[x.daughter()] = 0;
        if (x.blog) {
            x.k1 = x.kn = 0;
            c_outlev = LEV_TEXT;
            spoutkdmf("{text}stage %d:", m - 1);
            spoutflush();
        }
        const int g = x.mother;
        for (int b = x.lobkt[g]; b <= x.hibkt[g]; b++)
            for (fenodedf* node = x.nodetab[g][static_cast<size_t>(b)]; node; node = node->next) {
                if (node->key == FE_EMPTY) continue;
                if (int rc = pollbreak()) return rc;
                feDekey(node->key, r, s.v, J);
                s.tree = node->root;
                if (int rc = feNet(s, 0, 0, 0, x.lnfac(xc), s.obj[0])) return rc;
            }
        if (x.blog) logcount(x);
    }
    const double p = s.acc.value();
    usresult[8] = p;
    retval_set_scalar("p_exact", p);
    return stopflag;
}

}  // namespace

int fexact(tbcounts* t, int kmem, int nolog) {
    if (std::max(t->r, t->c) > FE_MAXDIM) return femsg(149, "exceeded the maximum dimension, 80, for Fisher's exact test\n");
    if (t->r > t->c) {
        // Transposed in place, margins included: the buffer has room for max(r, c) + 1 rows.
        const int r = t->r, c = t->c;
        for (int a = 0; a <= c; a++)
            for (int b = a + 1; b <= r; b++) {
                if (b <= c) std::swap(t->at(a, b), t->at(b, a));
                else t->at(a, b) = t->at(b, a);
            }
        t->r = c;
        t->c = r;
    }
    // Every total and partial sum of the network is an int.
    if (t->at(t->r, t->c) > INT_MAX - 11) return femsg(1400, "integer overflow due to large frequencies\n");
    fectx x;
    x.kmem = kmem;
    x.blog = nolog == 0;
    int pos;
    int rows[FE_MAXDIM], cols[FE_MAXDIM];
    for (int i = 0; i < t->r; i++) rows[i] = static_cast<int>(t->at(i, t->c));
    for (int j = 0; j < t->c; j++) cols[j] = static_cast<int>(t->at(t->r, j));
    const int n = std::max(feImax(t->c, cols, 1, &pos), feImax(t->r, rows, 1, &pos)) + 1;
    int rc;
    try {
        rc = feAlloc(&x, n);
        if (rc == 0) rc = f1xact(x, *t);
    } catch (const std::bad_alloc&) {
        rc = error(RC_NOMEM);
    }
    feFree(&x);
    return stopflag ? stopflag : rc;
}

}  // namespace dorir
