// What the design-based built-ins _robust() and _svy() share: reading their arguments (arrays or
// dataset views), the checks of the design matrices, and the walk over a multi-stage design.
//
// A design has L stages; stage s may have strata (a column of the strata matrix), sampling
// units (a column of the unit matrix) and a finite-population correction (a column of the fpc
// matrix: a rate when at most 1, else the number of units in the stratum's population). The
// observations come sorted so that every stratum, and every unit within it, is a run of
// consecutive observations; a stratum of a later stage lies within one unit of the stage before.
// Each stage sums the weighted scores of every unit, centres the unit totals at their stratum
// mean and adds the outer products with the stratum's factor (m/(m-1), the sampling rates of
// the stages before and 1 - the rate of this one) into the stage's variance, which is merged
// into V under the rule for strata with one unit. The matrices are kept in their lower
// triangles (row stride K) by the kernels of engine/estimation/framework/robsvy.h.
#pragma once
#include <new>
#include <vector>

#include "vuro/builtins-numeric/biframe.h"

namespace dorir {

// Element (i, j) of a real array or dataset view.
inline double bd_el(const mmatdf* m, int i, int j) { return m_realel(m, static_cast<i64>(i) * m->cols + j); }

// The largest value of column j over the rows (the first row seeds it), truncated (at least
// -1); -1 with m_xrc 3300 when it is missing, not a number or too large for an index.
int bd_maxid(const mmatdf* m, int j);

// An id read from the data (at most the largest id, bd_maxid): truncated, and 0 for anything
// below 1 (no table entry).
inline int bd_id(double x) { return x >= 1 ? static_cast<int>(x) : 0; }

// Re-makes an output argument as a real rows x cols array holding v (row-major); false with
// m_xrc set.
bool bd_put(mmatdf* m, int rows, int cols, const std::vector<double>& v);

// The full k x k matrix of a lower triangle (row stride k).
std::vector<double> bd_full(const std::vector<double>& L, int k);

// Reports the failure of a design built-in: an engine code with a one-line message of its own
// (the fpc, poststratum and standardization codes) shows that message with the built-in's
// name; any other code is left to the machine's report.
void bd_report();

// Runs a design built-in named id (as the machine reports it) over a fresh work record: Break
// stops it before it starts, running out of memory is 3996, a failure is reported by
// bd_report, and success closes the call's n arguments.
template <class Work>
void bd_run(const char* id, int n, void (*fn)(Work&)) {
    m_xeqerrid = id;
    if (bi_break()) return;
    try {
        Work w;
        fn(w);
    } catch (const std::bad_alloc&) {
        m_xrc = 3996;
    }
    if (m_xrc) return bd_report();
    bi_closevoid(n);
}

// The tests of a temporary's size: false with m_xrc 3996 when rows x cols doubles cannot be had.
bool bd_tmpok(i64 rows, i64 cols);

// The rule for strata with one sampling unit.
enum loneunitrule { LONE_ZERO = 0, LONE_SKIP = 1, LONE_SCALE = 2, LONE_CENTRE = 3 };

// The walk. A caller fills the design and the sizes, makes the vectors with start(), and
// answers the questions the walk asks through the virtual members.
struct designwalk {
    int n = 0;                   // observations
    int K = 0;                   // scores per observation
    int L = 1;                   // stages
    const mmatdf* fpc = nullptr;     // null: none (likewise strata, unit, mark)
    const mmatdf* strata = nullptr;
    const mmatdf* unit = nullptr;
    const mmatdf* mark = nullptr;
    int loneunit = 0;
    bool wantsrs = false;        // the SRS terms are added at the first stage
    double memberwt = 0;         // the first pass's weight of the members (the test of emptiness
                                 // of a first stage with neither strata nor units)
    std::vector<double> fpcprod;     // per observation: the sampling rates of the stages passed
    std::vector<double> grp[2];      // unit numbers handed from a stage to the next
    std::vector<double> meanscore;   // K: the mean score (the centre of lone units; empty: none)
    std::vector<double> stagev, V;   // K x K
    std::vector<double> nstrata, nsingle, ncensus;  // per stage
    // First-stage counts.
    double units1 = 0, strata1 = 0, omitted = 0, omitobs = 0, omitwt = 0;
    int singleton = 0;

    virtual ~designwalk() = default;
    // The weight of observation i in the walk.
    virtual double weight(int i) const = 0;
    // True when observation i makes its stratum non-empty.
    virtual bool member(int i) const = 0;
    // The score row of observation i into u (K values).
    virtual void score(int i, double* u) = 0;
    // True when observation i takes part in the unit totals of the second scan.
    virtual bool inunits(int) const { return true; }
    // Without units: true when every observation adds a term (its weight times its score, or
    // under frequency weights its score with the weight in the factor), false when only those
    // with a non-zero weight do.
    virtual bool everyobs() const { return false; }
    // Frequency weights: m counts the weights, and the terms of single observations carry the
    // weight in their factor.
    virtual bool freq() const { return false; }
    // The stratum factor before the fpc terms (m units; first the stratum's first observation).
    virtual double factor(int first, double m) const = 0;
    // The centre of a first stage without strata: false leaves it at the stratum mean of the
    // unit totals; true after setting c (K values).
    virtual bool nostrcentre(double m, double* c) const = 0;
    // The SRS terms of observation i (first stage, wantsrs), weight w and score u.
    virtual void srs(int, double, const double*) {}

    // Makes the vectors; false with m_xrc set.
    bool start();
    // Runs every stage and merges it into V; 0 or a return code (460-462, or 1 after Break).
    int run();

  private:
    std::vector<double> ubuf, tot, ctr;
    int stage(int s);
    void merge(int s);
    void addterm(double* z, const double* c, double f);
};

}  // namespace dorir
