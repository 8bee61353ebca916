// Accuracy of regress on the NIST StRD linear-regression sets (fixtures/nist/*.txt, data and
// certified values typed from the published sets; fixtures/nist/check.py confirms each file
// against an exact rational fit). The measure is the log relative error, LRE = -log10(|x -
// c| / |c|) (-log10 |x| where c is 0), capped at 15; per set the worst over the coefficients,
// their standard errors, R-squared and the root MSE must reach 13 (Longley, Norris, Pontius,
// NoInt1/2, Wampler1-3) or 9 (Wampler4/5). On Filip the sweep finds two powers collinear with the
// other powers (its tolerance is 1e-9 of the diagonal): the terms it drops are shown so and
// the rest is the exact fit of the reduced model, checked against that model's exact values.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "datakit.h"
#include "engine/base/guards.h"
#include "engine/data/dm.h"
#include "engine/data/results.h"
#include "engine/matrix/matstore.h"
#include "engine/matrix/mstripe.h"
#include "engine/matrix/usbstate.h"

using namespace dorir;

namespace {

struct Certified {
    std::string name;
    double b = 0, se = 0;
};

struct NistSet {
    std::string file;
    std::vector<std::string> columns;
    int powers = 1;
    bool cons = true;
    std::vector<Certified> b;
    double rsd = 0, r2 = 0;
    std::vector<std::vector<double>> data;
};

NistSet readset(const std::string& file) {
    NistSet s;
    s.file = file;
    std::ifstream in(std::string(TEST_FIXTURES) + "/nist/" + file);
    EXPECT_TRUE(in.good()) << file;
    std::string line;
    bool indata = false;
    while (std::getline(in, line)) {
        std::istringstream w(line);
        std::string key;
        if (!(w >> key) || key[0] == '#') continue;
        if (indata) {
            std::vector<double> row{std::stod(key)};
            double v;
            while (w >> v) row.push_back(v);
            s.data.push_back(row);
        } else if (key == "columns") {
            std::string c;
            while (w >> c) s.columns.push_back(c);
        } else if (key == "powers") {
            w >> s.powers;
        } else if (key == "noconstant") {
            s.cons = false;
        } else if (key == "b") {
            Certified c;
            w >> c.name >> c.b >> c.se;
            s.b.push_back(c);
        } else if (key == "rsd") {
            w >> s.rsd;
        } else if (key == "r2") {
            w >> s.r2;
        } else if (key == "data") {
            indata = true;
        }
    }
    return s;
}

double lre(double x, double c) {
    if (c == 0) return x == 0 ? 15.0 : std::min(15.0, -std::log10(std::fabs(x)));
    if (x == c) return 15.0;
    return std::min(15.0, std::max(0.0, -std::log10(std::fabs(x - c) / std::fabs(c))));
}

// Loads the set into the dataset (powers of x as doubles) and fits it; the regressor names.
std::vector<std::string> fit(const NistSet& s) {
    datakit::cleardata();
    std::vector<std::string> names;
    std::vector<double> y;
    for (const auto& r : s.data) y.push_back(r[0]);
    datakit::mkvar("y", y);
    if (s.powers > 1) {
        for (int k = 1; k <= s.powers; k++) {
            std::vector<double> xk;
            for (const auto& r : s.data) {
                double p = 1;
                for (int i = 0; i < k; i++) p *= r[1];
                xk.push_back(p);
            }
            std::string nm = k == 1 ? "x" : "x" + std::to_string(k);
            datakit::mkvar(nm.c_str(), xk);
            names.push_back(nm);
        }
    } else {
        for (size_t c = 1; c < s.columns.size(); c++) {
            std::vector<double> xc;
            for (const auto& r : s.data) xc.push_back(r[c]);
            datakit::mkvar(s.columns[c].c_str(), xc);
            names.push_back(s.columns[c]);
        }
    }
    std::string cmd = "_regress y";
    for (const auto& n : names) cmd += " " + n;
    if (!s.cons) cmd += ", noconstant";
    testkit::run("quietly " + cmd);
    EXPECT_EQ(globalrc, 0) << cmd;
    return names;
}

// Coefficient and standard error of the named column of the last fit.
void coef(const std::string& name, double* b, double* se) {
    keep<int> kind(dynmattype, DM_ESTRESULT);
    int n = 0;
    mstripedf* s = find_mstripe("colnames", DM_ECOLNAMES, &n);
    matdf hb, hv;
    ASSERT_TRUE(s && matset("_b", &hb) && matset("VCE", &hv));
    s_pa* st = find_spa(nullptr);
    ASSERT_TRUE(st);
    for (int i = 0; i < n; i++)
        if (name == s[i].siname) {
            *b = matel(&hb, 0, i);
            double v = matel(&hv, i, i) * st->mse;
            *se = v > 0 ? std::sqrt(v) : 0;
            return;
        }
    FAIL() << name << " not among the coefficients";
}

// The worst LRE of the set's certified values against the fit.
double worst(const NistSet& s) {
    double w = 15;
    for (const auto& c : s.b) {
        double b = 0, se = 0;
        coef(c.name, &b, &se);
        w = std::min({w, lre(b, c.b), lre(se, c.se)});
    }
    w = std::min(w, lre(estval_get_double("rmse"), s.rsd));
    w = std::min(w, lre(estval_get_double("r2"), s.r2));
    return w;
}

}  // namespace

TEST(RegressNist, CertifiedValues) {
    struct Case {
        const char* file;
        double target;
    };
    const Case cases[] = {
        {"longley.txt", 13},  {"norris.txt", 13},   {"pontius.txt", 13},  {"noint1.txt", 13},
        {"noint2.txt", 13},   {"wampler1.txt", 13}, {"wampler2.txt", 13}, {"wampler3.txt", 13},
        {"wampler4.txt", 9},  {"wampler5.txt", 9},
    };
    for (const Case& c : cases) {
        NistSet s = readset(c.file);
        fit(s);
        double w = worst(s);
        std::printf("[ NIST     ] %-14s worst LRE %.1f\n", c.file, w);
        EXPECT_GE(w, c.target) << c.file;
    }
}

// Filip: the sweep, which takes the largest remaining pivot first, finds x2 and x4 collinear
// with the higher powers and drops them (the table says so, e(df_m) is 8); the other
// coefficients are the exact fit of the model without them (fixtures/nist/filip_reduced.txt).
TEST(RegressNist, FilipDropsAPowerAndFitsTheRest) {
    NistSet s = readset("filip.txt");
    fit(s);
    for (const char* dropped : {"x2", "x4"}) {
        double b, se;
        coef(dropped, &b, &se);
        EXPECT_EQ(b, 0) << dropped;
        EXPECT_EQ(se, 0) << dropped;
    }
    EXPECT_EQ(estval_get_double("df_m"), 8);
    NistSet red = readset("filip_reduced.txt");
    double w = worst(red);
    std::printf("[ NIST     ] filip (without x2, x4) worst LRE %.1f\n", w);
    EXPECT_GE(w, 9);
    bool shown = false;
    for (const auto& l : testkit::run("_regress")) shown = shown || l.find("x2 |  (dropped)") != std::string::npos;
    EXPECT_TRUE(shown);
}
