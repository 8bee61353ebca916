// Estimation results posted as a transaction. An estimation command opens an esttxn before it
// clears or marks anything of the previous results, posts b, V, the stripes, scalars, macros and
// its saved state into e() as it goes, and calls commit() once the results are whole. A fit
// clears the previous results where its method says (ab_est, estsvc.h: after the sample's cross
// products, before the postings): from there on they are gone, and a fit that fails leaves e()
// empty, not the old fit, which a rotation, a score or a replay after the failure would take
// for the one that failed. When the transaction ends without a commit (a failure, Break, an
// exception on its way to the dispatcher), e() is put back exactly as it was when the
// transaction opened if the fit had not yet cleared it, and left empty if it had, so a failed
// estimation never leaves results half-posted.
#pragma once
#include <string>
#include <vector>

#include "engine/base/base.h"
#include "engine/data/results.h"

namespace dorir {

// What e() holds: the e() scalars, macros, matrices and their stripes, the coefficient names,
// the saved estimator state (kind 5), the "S_E_" globals, scalars, matrices and stripes, the
// internal e() table, the class of the estimation and the old-style results, and the values of
// the sample marker "(e)".
struct estresultsdf {
    struct objdf {
        char name[33];            // the object's name
        int kind;                 // its kind
        int length;               // its length field
        int level;                // its level field
        std::vector<char> bytes;  // its payload
    };
    std::vector<objdf> objs;          // each kind's objects in the order the kind lists them
    int lastest = 0;                  // the class of the estimation
    u8 lastest_op = 0;                // its variables carry time-series operators
    int nlocal = 0;                   // entries of the internal e() table in use
    double local[RV_TABLE] = {};      // the internal e() table's values
    char localname[RV_TABLE][33] = {};  // and names
    double old[21] = {};              // the old-style results
    bool hadsample = false;           // "(e)" existed
    std::vector<signed char> sample;  // its values, observation by observation
};

// Copies the current results into r; throws std::bad_alloc (909 at the dispatcher) when there is
// no room, before anything changed.
void estresults_take(estresultsdf* r);
// Makes r the current results: what e() holds now is dropped first. 0, or 950 when the store
// has no room for an object (e() is then left empty, as an abandoned estimation leaves it).
int estresults_put(const estresultsdf& r);

// The transaction: the results at construction come back at destruction unless commit() was
// called in between or the fit abandoned them first.
class esttxn {
public:
    esttxn();
    ~esttxn();
    esttxn(const esttxn&) = delete;
    esttxn& operator=(const esttxn&) = delete;
    // The results posted since the transaction opened stand.
    void commit() {
        open_ = false;
        before_ = estresultsdf{};
    }
    // The fit cleared the previous results: a failure from here on leaves e() empty (the
    // sample marker as the fit marked it), instead of putting them back.
    void abandon() {
        abandoned_ = true;
        before_ = estresultsdf{};
    }
    // The innermost transaction open, or null.
    static esttxn* current();

private:
    estresultsdf before_;     // the results when the transaction opened
    bool open_ = true;        // not yet committed
    bool abandoned_ = false;  // the fit cleared the previous results
    esttxn* outer_;           // the transaction open when this one opened
};

// The code of an estimation that fails inside a transaction for want of room or by Break: 1
// when Break was the cause, otherwise 950. The estimation is abandoned, as ab_est abandons it:
// the transaction leaves e() empty.
int estfailed();

}  // namespace dorir
