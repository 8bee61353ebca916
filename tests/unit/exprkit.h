// Helpers of the expression tests: evaluating an expression text, and building a small
// dataset directly through the dataset's cell writers.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/data/dataset.h"
#include "engine/data/memory.h"
#include "engine/data/vartype.h"
#include "engine/expr/expr.h"
#include "engine/base/version.h"
#include "engine/parse/parse.h"
#include "engine/parse/tokenizer.h"
#include "harness.h"

namespace exprkit {

// The outcome of compiling and evaluating one expression.
struct Result {
    int rc = 0;         // compile return code
    double num = 0;     // numeric value
    std::string str;    // string value
    int kind = 0;       // 0 numeric, 1 string
    std::vector<std::string> printed;  // lines the compile printed
};

inline dorir::exppgmdf& program() {
    static dorir::exppgmdf p;
    return p;
}

// Compiles text (mode 3 unless given) and evaluates it at observation obs.
inline Result eval(const std::string& text, int obs = 1, int mode = dorir::EXP_ANY) {
    using namespace dorir;
    testkit::boot();
    static std::string line;
    line = text;
    settok(line.c_str());
    initialize_compexp_xeq();
    testkit::capture().lines.clear();
    Result r;
    r.rc = compexp(&program(), mode, 0, 0);
    kdmflush(kdm_reswin);
    r.printed = testkit::capture().lines;
    if (!testkit::capture().partial.empty()) r.printed.push_back(testkit::capture().partial);
    testkit::capture().partial.clear();
    if (r.rc) return r;
    nobs1 = nobss1 = 1;
    nobs2 = nobss2 = nobs > 0 ? nobs : 1;
    r.kind = program().restype;
    if (r.kind == 1) {
        char b[EXP_STRLEN];
        sxeq(&program(), obs, b);
        r.str = b;
    } else {
        r.num = xeq(&program(), obs);
    }
    return r;
}

// Evaluates an already compiled program at each observation 1..nobs in order.
inline std::vector<double> column(const std::string& text) {
    using namespace dorir;
    Result first = eval(text);
    std::vector<double> out;
    if (first.rc) return out;
    for (int j = 1; j <= nobs; j++) out.push_back(xeq(&program(), j));
    return out;
}

// Empties the dataset.
inline void clear_data() {
    dorir::nvar = dorir::i_nvar = 0;
    dorir::nobs = 0;
}

// Sets the number of observations (new ones hold whatever the rows held).
inline void set_obs(int n) {
    using namespace dorir;
    testkit::boot();
    if (n + 1 > maxobs) {
        EXPECT_EQ(repartobs(n + 1 - maxobs + 1), 0);
    }
    nobs = n;
}

// Adds a numeric variable holding values (missing beyond them).
inline int numvar(const std::string& name, const std::vector<double>& values, int type = dorir::ST_DOUBLE) {
    using namespace dorir;
    testkit::boot();
    if (addvar(name.c_str(), type)) return 0;
    i_nvar = nvar;
    for (int j = 1; j <= nobs; j++)
        store(nvar, j, j <= static_cast<int>(values.size()) ? values[static_cast<size_t>(j) - 1] : misval);
    return nvar;
}

inline int strvar(const std::string& name, int width, const std::vector<std::string>& values) {
    using namespace dorir;
    testkit::boot();
    if (addvar(name.c_str(), width)) return 0;
    i_nvar = nvar;
    for (int j = 1; j <= nobs; j++) {
        std::string v = j <= static_cast<int>(values.size()) ? values[static_cast<size_t>(j) - 1] : "";
        v.resize(static_cast<size_t>(width), '\0');
        sstore(nvar, j, v.c_str());
    }
    return nvar;
}

// Runs f with vernum set to v.
template <class F>
auto atversion(int v, F f) {
    int saved = dorir::vernum;
    dorir::vernum = v;
    auto r = f();
    dorir::vernum = saved;
    return r;
}

// An expression and its numeric value.
struct NumCase {
    const char* text;
    double value;
};

// Each text must compile to a number equal to its value: missing values and 0 exactly, other
// values to a relative 1e-14.
inline void expect_values(const std::vector<NumCase>& cases) {
    for (const NumCase& c : cases) {
        Result r = eval(c.text);
        ASSERT_EQ(r.rc, 0) << c.text;
        ASSERT_EQ(r.kind, 0) << c.text;
        if (c.value >= dorir::misval || c.value == 0)
            EXPECT_EQ(r.num, c.value) << c.text;
        else
            EXPECT_NEAR(r.num, c.value, std::fabs(c.value) * 1e-14) << c.text;
    }
}

inline double dot() { return dorir::misval; }
inline double ext(char c) { return dorir::extmisval(c - 'a' + 1); }

}  // namespace exprkit
