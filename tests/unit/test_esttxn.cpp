// Estimation results posted as a transaction: an estimator that fails (a store with no room, an
// allocation refused, Break) before it clears the previous e() results leaves them, their saved
// state, the old-style results and the sample marker exactly as they were; one that fails after
// it cleared them (as its method says: after the sample's cross products, at the start of the
// reduction of the likelihood fits) leaves no results at all, never half of them; one that
// succeeds replaces them whole.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "datakit.h"
#include "files.h"
#include "engine/base/loopstate.h"
#include "engine/data/dm.h"
#include "engine/data/results.h"
#include "engine/matrix/esttxn.h"
#include "engine/parse/tokenizer.h"

using namespace dorir;

namespace {

// y, x1, x2, a positive count n, a binary outcome d and a group g over twelve observations.
void load() {
    datakit::cleardata();
    datakit::mkvar("y", {3, 1, 4, 1, 5, 9, 2, 6, 5, 3, 5, 8});
    datakit::mkvar("x1", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    datakit::mkvar("x2", {2, 7, 1, 8, 2, 8, 1, 8, 2, 8, 4, 5});
    datakit::mkvar("d", {0, 1, 0, 1, 1, 0, 1, 0, 0, 1, 1, 0});
    datakit::mkvar("g", {1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4});
    datakit::mkvar("c", {1, 2, 3, 1, 2, 3, 2, 3, 1, 3, 1, 2});
}

int rc_of(const std::string& line) {
    testkit::run(line);
    return globalrc;
}

// What a user can see of the current results; without the sample marker, which a fit that
// abandoned the previous results leaves as it marked it.
std::string fingerprint(bool withsample = true) {
    std::string out;
    for (const char* line : {"ereturn list", "matrix list e(b)", "matrix list e(V)", "count if e(sample)",
                             "display \"$S_E_cmd|$S_E_depv|$S_E_vce\""}) {
        if (!withsample && std::string(line).find("sample") != std::string::npos) continue;
        out += std::string("> ") + line + "\n";
        for (const std::string& l : testkit::run(line)) out += l + "\n";
    }
    return out;
}

// What a user sees when there are no results (the data kept as they are).
std::string noresults() {
    estresultsdf keep;
    estresults_take(&keep);
    estval_clear();
    std::string none = fingerprint(false);
    EXPECT_EQ(estresults_put(keep), 0);
    return none;
}

// After a failure: the previous results whole (true), or none at all (false); anything else, a
// mix of the two or a part of the failed fit, fails the test.
bool previous_or_none(const std::string& before, const std::string& none, const std::string& where) {
    const std::string now = fingerprint();
    if (now == before) return true;
    EXPECT_EQ(lastest, 0) << where;
    EXPECT_EQ(fingerprint(false), none) << where;
    return false;
}

// The estimations whose late failures must leave the previous results whole or none at all, each
// with a different model than the one that posted the previous results.
struct fitcase {
    const char* previous;  // posts the results that must survive
    const char* line;      // the estimation that fails
};
const fitcase fits[] = {
    {"quietly _regress y x1 if x1 < 11", "quietly _regress y x1 x2"},
    {"quietly _regress y x1 if x1 < 11", "quietly _regress y x1 x2, robust"},
    {"quietly _regress y x1 if x1 < 11", "quietly _regress y x1 x2, cluster(g)"},
    {"quietly _regress y x1 if x1 < 11", "quietly _regress y x1 (x2)"},
};

// The other estimators, each after results of another kind, so that a half-restored e() would
// mix the two.
const fitcase others[] = {
    {"quietly _regress y x1", "quietly _logit d x1 x2"},
    {"quietly _logit d x1", "quietly _probit d x1 x2, robust"},
    {"quietly _regress y x1", "quietly _mlogit c x1"},
    {"quietly _regress y x1", "quietly _ologit c x1 x2"},
    {"quietly _regress y x1", "quietly _qreg y x1 x2"},
    {"quietly _regress y x1", "quietly _tobit y x1, ll(2)"},
    {"quietly _regress y x1", "quietly _clogit d x1 x2, group(g)"},
    {"quietly _regress y x1", "quietly anova y g"},
    {"quietly anova y g", "quietly manova y x2 = g"},
    {"quietly _regress y x1", "quietly factor_cmd8 y x1 x2, pcf"},
    {"quietly _regress y x1", "quietly factor_cmd8 y x1 x2 c, ml factors(1)"},
};

}  // namespace

// The named object that finds no room is each one in turn, from the first store of the
// estimation to the last; every failure gives 950, and as every store of a result comes after
// the fit cleared the previous results, it leaves none.
TEST(EstimationResults, StoreFailureLeavesNoResults) {
    for (const fitcase& c : fits) {
        load();
        const std::string none = noresults();
        ASSERT_EQ(rc_of(c.previous), 0) << c.previous;
        const std::string before = fingerprint();
        int failures = 0;
        for (long k = 1;; k++) {
            ASSERT_EQ(rc_of(c.previous), 0) << c.previous;  // a fit that ran despite the failure replaced them
            dm_failat = k;
            const int rc = rc_of(c.line);
            const bool fired = dm_failat == 0;
            dm_failat = 0;
            testkit::printed();
            if (!fired) {
                ASSERT_EQ(rc, 0) << c.line;
                break;
            }
            if (rc == 0) continue;  // the object was not one of the results
            failures++;
            EXPECT_EQ(rc, 950) << c.line << ", store " << k;
            EXPECT_FALSE(previous_or_none(before, none, c.line + std::string(", store ") + std::to_string(k)))
                << c.line << ", store " << k << ": the previous results outlived the fit that cleared them";
        }
        EXPECT_GT(failures, 0) << c.line;
        EXPECT_NE(fingerprint(), before) << c.line << ": the fit that succeeds replaces the results";
    }
}

// The same for the other estimators: every store that fails leaves the previous results whole
// or none, and the stores of the results leave none.
TEST(EstimationResults, OtherEstimatorsLeavePreviousOrNoResults) {
    for (const fitcase& c : others) {
        load();
        const std::string none = noresults();
        ASSERT_EQ(rc_of(c.previous), 0) << c.previous;
        const std::string before = fingerprint();
        int failures = 0;
        int cleared = 0;
        for (long k = 1;; k++) {
            ASSERT_EQ(rc_of(c.previous), 0) << c.previous;  // a fit that ran despite the failure replaced them
            dm_failat = k;
            const std::vector<std::string> out = testkit::run(c.line);
            const int rc = globalrc;
            const bool fired = dm_failat == 0;
            dm_failat = 0;
            testkit::printed();
            if (!fired) {
                ASSERT_EQ(rc, 0) << c.line;
                break;
            }
            if (rc == 0) continue;
            failures++;
            const std::string where = c.line + std::string(", store ") + std::to_string(k) + ", rc " + std::to_string(rc) +
                                      ": " + datakit::joined(out);
            if (!previous_or_none(before, none, where)) cleared++;
        }
        EXPECT_GT(failures, 0) << c.line;
        EXPECT_GT(cleared, 0) << c.line << ": no failure of a result's store left e() empty";
        EXPECT_NE(fingerprint(), before) << c.line << ": the fit that succeeds replaces the results";
    }
}

// Runs line with its k-th allocation refused: false when the line needed fewer allocations
// (then it ran to its end); *rc is the code it ended with.
static bool fails_at(const char* line, long k, int* rc) {
    std::snprintf(console, static_cast<size_t>(conslen), "%s", line);
    settok(console);
    testkit::fail_allocation(k);
    doreq();
    const bool fired = testkit::allocation_failed();
    *rc = globalrc;
    testkit::printed();
    return fired;
}

// An allocation refused anywhere in the fit gives 909, with the previous results whole when it
// came before the cross products cleared them, and none after; both happen.
TEST(EstimationResults, AllocationFailureLeavesPreviousOrNoResults) {
    for (const fitcase& c : fits) {
        load();
        const std::string none = noresults();
        ASSERT_EQ(rc_of(c.previous), 0) << c.previous;
        const std::string before = fingerprint();
        int failures = 0;
        int kept = 0;
        for (long k = 1;; k += 7) {
            ASSERT_EQ(rc_of(c.previous), 0) << c.previous;
            int rc = 0;
            if (!fails_at(c.line, k, &rc)) break;
            if (rc == 0) continue;
            failures++;
            EXPECT_EQ(rc, 909) << c.line << ", allocation " << k;
            if (previous_or_none(before, none, c.line + std::string(", allocation ") + std::to_string(k))) kept++;
        }
        EXPECT_GT(kept, 0) << c.line << ": no early failure kept the previous results";
        EXPECT_LT(kept, failures) << c.line << ": no late failure left e() empty";
    }
}

// A refused allocation is reported once, whichever allocation of the fit it was (the inverse of
// the cross products included): one line of the 909 message and the code 909.
TEST(EstimationResults, RefusedAllocationIsReportedOnce) {
    for (const char* line : {"_regress y x1 x2", "_regress y x1 (x2)"}) {
        load();
        int failures = 0;
        for (long k = 1;; k++) {
            std::snprintf(console, static_cast<size_t>(conslen), "%s", line);
            settok(console);
            testkit::fail_allocation(k);
            doreq();
            const bool fired = testkit::allocation_failed();
            const datakit::Lines out = testkit::printed();
            if (!fired) break;
            if (globalrc == 0) continue;
            failures++;
            EXPECT_EQ(globalrc, 909) << line << ", allocation " << k;
            int messages = 0;
            for (const std::string& l : out) messages += l == "op. sys. refuses to provide memory";
            EXPECT_EQ(messages, 1) << line << ", allocation " << k << ": " << datakit::joined(out);
        }
        EXPECT_GT(failures, 0) << line;
    }
}

// A fit that finds no observations has made its cross products: the previous results go, and
// a replay finds none; so also for the first fit of a session.
TEST(EstimationResults, NoObservationsLeavesNoResults) {
    load();
    const std::string none = noresults();
    ASSERT_EQ(rc_of("quietly _regress y x1 if x1 < 11"), 0);
    EXPECT_EQ(rc_of("_regress y x1 x2 if x1 > 100"), 2000);
    EXPECT_EQ(lastest, 0);
    EXPECT_EQ(fingerprint(false), none);
    EXPECT_EQ(rc_of("_regress"), 301);
    testkit::run("ereturn clear");
    EXPECT_EQ(rc_of("_regress y x1 x2 if x1 > 100"), 2000);
    EXPECT_EQ(lastest, 0);
    EXPECT_EQ(rc_of("ereturn list"), 0);
    testkit::printed();
}

// The copy taken and put back is the results themselves: objects, order, the internal table.
TEST(EstimationResults, TakeAndPutRoundTrip) {
    load();
    ASSERT_EQ(rc_of("quietly _regress y x1 x2, robust"), 0);
    const std::string before = fingerprint();
    estresultsdf r;
    estresults_take(&r);
    ASSERT_EQ(rc_of("quietly _regress y x2"), 0);
    ASSERT_NE(fingerprint(), before);
    ASSERT_EQ(estresults_put(r), 0);
    EXPECT_EQ(fingerprint(), before);
    testkit::printed();
}

namespace {
// The user's objects ereturn post takes into e(): matrices b, V and the sample variable es.
void postinputs() {
    testkit::run("matrix b = (1, 2, 3)");
    testkit::run("matrix colnames b = y:x1 y:x2 y:_cons");
    testkit::run("matrix V = (4, 1, 0 \\ 1, 5, 0 \\ 0, 0, 6)");
    testkit::run("matrix colnames V = y:x1 y:x2 y:_cons");
    testkit::run("matrix rownames V = y:x1 y:x2 y:_cons");
    testkit::run("capture drop es");
    testkit::run("generate es = x1 < 9");
}

std::string userobjects() {
    std::string out;
    for (const char* line : {"matrix list b", "matrix list V", "summarize es"}) {
        out += std::string("> ") + line + "\n";
        for (const std::string& l : testkit::run(line)) out += l + "\n";
    }
    return out;
}
}  // namespace

// ereturn post and ereturn repost, and _robust replacing e(V): every store that fails gives 950.
// A post abandons the previous results as it clears them, so its failures leave none; a repost
// leaves them whole; _robust either (a failed store of e(V) abandons them); and the user's
// matrices and sample variable that the post would have taken stay the user's.
TEST(EstimationResults, PostAndRepostLeavePreviousOrNoResults) {
    const std::string prog = testkit::writefile("esttxn_repost.do",
                                                "program define esttxn_rep, eclass\n"
                                                "    matrix nb = (7, 8, 9)\n"
                                                "    matrix colnames nb = eq1:x1 eq1:x2 eq2:_cons\n"
                                                "    matrix nv = (2, 0, 0 \\ 0, 3, 0 \\ 0, 0, 1)\n"
                                                "    ereturn repost b = nb V = nv, rename esample(es) properties(b V)\n"
                                                "end\n");
    const char* previous[] = {"quietly _regress y x1 if x1 < 11", "ereturn post b V, clear"};
    const char* lines[] = {"ereturn post b V, esample(es) depname(y) obs(8) dof(5) properties(b V) clear",
                           "ereturn post b V, esample(es) obs(8)", "ereturn post b", "esttxn_rep",
                           "quietly _robust x2"};
    for (const char* prev : previous) {
        for (const char* line : lines) {
            const bool repost = std::string(line) == "esttxn_rep";
            const bool onposted = repost || std::string(line).find("_robust") != std::string::npos;
            if (onposted && std::string(prev).find("_regress") != std::string::npos) continue;  // they need posted results
            load();
            testkit::run("capture program drop esttxn_rep");
            ASSERT_EQ(rc_of("quietly do " + prog), 0);
            int failures = 0;
            std::string before;
            const std::string none = noresults();
            for (long k = 1;; k++) {
                postinputs();
                ASSERT_EQ(rc_of(prev), 0) << prev;
                postinputs();
                if (k == 1) before = fingerprint();
                ASSERT_EQ(fingerprint(), before) << prev;
                const std::string mine = userobjects();
                dm_failat = k;
                const int rc = rc_of(line);
                const bool fired = dm_failat == 0;
                dm_failat = 0;
                testkit::printed();
                if (!fired) {
                    ASSERT_EQ(rc, 0) << line << " after " << prev;
                    break;
                }
                if (rc == 0) continue;
                failures++;
                const std::string where = std::string(line) + " after " + prev + ", store " + std::to_string(k);
                EXPECT_EQ(rc, 950) << where;
                const bool kept = previous_or_none(before, none, where);
                if (repost) {
                    EXPECT_TRUE(kept) << where << ": a repost lost the results";
                }
                if (!onposted) {
                    EXPECT_FALSE(kept) << where << ": the post kept the results it cleared";
                }
                if (!repost) {
                    ASSERT_EQ(userobjects(), mine) << where;
                }
            }
            EXPECT_GT(failures, 0) << line << " after " << prev;
            EXPECT_NE(fingerprint(), before) << line << " after " << prev << ": the post that succeeds replaces the results";
        }
    }
    testkit::run("capture program drop esttxn_rep");
    testkit::printed();
}

// An allocation refused in the robust variance of an estimator or of _robust gives 909 (or 950),
// with the previous results whole or none.
TEST(EstimationResults, RobustAllocationFailureLeavesPreviousOrNoResults) {
    const std::string posted = "quietly do " + testkit::writefile("esttxn_posted.do",
                                                                  "matrix b = (1, 2, 3)\n"
                                                                  "matrix colnames b = x1 x2 _cons\n"
                                                                  "matrix V = (4, 1, 0 \\ 1, 5, 0 \\ 0, 0, 6)\n"
                                                                  "matrix colnames V = x1 x2 _cons\n"
                                                                  "matrix rownames V = x1 x2 _cons\n"
                                                                  "ereturn post b V\n");
    const fitcase cases[] = {
        {posted.c_str(), "quietly _robust y, cluster(g)"},
        {"quietly _regress y x1 if x1 < 11", "quietly _probit d x1 x2, robust"},
        {"quietly _regress y x1 if x1 < 11", "quietly _mlogit c x1, robust"},
    };
    for (const fitcase& c : cases) {
        load();
        const std::string none = noresults();
        ASSERT_EQ(rc_of(c.previous), 0) << c.previous;
        const std::string before = fingerprint();
        int failures = 0;
        for (long k = 1;; k += 3) {
            ASSERT_EQ(rc_of(c.previous), 0) << c.previous;
            int rc = 0;
            if (!fails_at(c.line, k, &rc)) break;
            if (rc == 0) continue;
            failures++;
            // 950 where the store itself finds no room for an object.
            EXPECT_TRUE(rc == 909 || rc == 950) << c.line << ", allocation " << k << ": " << rc;
            previous_or_none(before, none, c.line + std::string(", allocation ") + std::to_string(k));
        }
        EXPECT_GT(failures, 0) << c.line;
    }
}
