// Test helpers for tests that build a dataset and run the parser on it: an empty dataset,
// variables with values, and a parse of one command line under chosen parse controls.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "engine/data/chars.h"
#include "engine/data/dataset.h"
#include "engine/data/drop.h"
#include "engine/data/memory.h"
#include "engine/data/vartype.h"
#include "engine/kernel/kernel.h"
#include "engine/parse/parse.h"
#include "engine/parse/tokenizer.h"
#include "engine/parse/tsops.h"
#include "engine/parse/varlist.h"
#include "harness.h"

namespace datakit {

using Lines = std::vector<std::string>;

// An empty dataset (no variables, observations, labels or characteristics).
inline void cleardata() {
    testkit::boot();
    dorir::drop_all(1);
    testkit::printed();
}

// Sets the number of observations, making room (and the scratch row) first.
inline void setobs(int n) {
    using namespace dorir;
    if (n >= maxobs) {
        ASSERT_EQ(repartobs(n - maxobs + 1), 0);
    }
    nobs = n;
}

// A new variable; returns its number.
inline int mkvar(const char* name, int type = dorir::ST_FLOAT) {
    EXPECT_EQ(dorir::addvar(name, type), 0) << name;
    return dorir::nvar;
}

// A new numeric variable holding the values (setting the number of observations to theirs).
inline int mkvar(const char* name, const std::vector<double>& values, int type = dorir::ST_DOUBLE) {
    int v = mkvar(name, type);
    setobs(static_cast<int>(values.size()));
    for (size_t j = 0; j < values.size(); j++) dorir::store(v, static_cast<int>(j) + 1, values[j]);
    return v;
}

// Variables named by the words of names, all floats.
inline void mkvars(const std::string& names) {
    size_t p = 0;
    while (p < names.size()) {
        size_t e = names.find(' ', p);
        if (e == std::string::npos) e = names.size();
        if (e > p) mkvar(names.substr(p, e - p).c_str());
        p = e + 1;
    }
}

// Declares t the time variable (and p the panel variable, delta the time step) of the
// dataset, sorted by them, as the command that declares them would.
inline void tsset(int t, int p = 0, const char* delta = nullptr) {
    using namespace dorir;
    std::string tn = varlist[t - 1];
    charsave("_dta", "_TStvar", tn.c_str());
    charsave("_dta", "_TSpanel", p ? varlist[p - 1] : nullptr);
    charsave("_dta", "_TSdelta", delta);
    int k = 0;
    if (p) srtlist[k++] = static_cast<i16>(p);
    srtlist[k++] = static_cast<i16>(t);
    srtlist[k] = 0;
    ASSERT_EQ(rcpxeqinit(), 0);
    nobss1 = 1;
    nobss2 = nobs;
}

// The first line printed ("" when none).
inline std::string firstline(const Lines& lines) { return lines.empty() ? "" : lines[0]; }

// Lines joined by "|".
inline std::string joined(const Lines& lines) {
    std::string s;
    for (const std::string& x : lines) s += (s.empty() ? "" : "|") + x;
    return s;
}

// The result of a parse: its code, what it printed and where the tokenizer stood.
struct Parsed {
    int rc;
    Lines out;
    std::string rest;
};

// Puts line (as typed after the command word) in the console buffer at the tokenizer.
inline void attok(const std::string& line) {
    using namespace dorir;
    std::snprintf(console, static_cast<size_t>(conslen), "%s", line.c_str());
    settok(console);
}

// Parses line (as typed after the command word) with the default parse controls changed by
// controls.
inline Parsed parsewith(const std::string& line, const std::function<void()>& controls = [] {}) {
    using namespace dorir;
    testkit::boot();
    testkit::printed();
    cmdinit();
    byvar = 0;
    lastby = 1;
    controls();
    attok(line);
    int rc = parse();
    return {rc, testkit::printed(), wheretok()};
}

// The names of the parsed list as "a b c" (operator entries spelled, placeholders "_skip").
inline std::string parsednames() {
    using namespace dorir;
    std::string s;
    for (int i = 0; i < lnvar; i++) {
        if (i) s += ' ';
        s += varlist_vr[i] < 0 ? "_skip" : realopvarname(i);
    }
    return s;
}

}  // namespace datakit
