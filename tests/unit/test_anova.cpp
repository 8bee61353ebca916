// The machinery of anova: term numbering and error-term links, how a model term stands to a
// term set, the rounding of the Hermite matrix, the stubs and coefficient labels, the saved
// state and its vector form (every field checked before it is trusted), and the accuracy on
// the NIST StRD one-way sets (fixtures/nist/anova: data typed or generated from the published
// pattern; make_anova.py wrote the certified values and the exact results from the data as
// binary64 holds them).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "datakit.h"
#include "engine/base/limits.h"
#include "engine/data/dm.h"
#include "engine/data/results.h"
#include "engine/estimation/linear/anova.h"

using namespace dorir;

namespace {

// A model over variables numbered 1.. whose terms are given as lists of variable numbers,
// with a slash before the terms marked so; types per variable (0 categorical, 1 continuous).
anova_struct model(const std::vector<std::vector<int>>& terms, const std::vector<bool>& slash = {},
                   const std::vector<u8>& types = {}) {
    anova_struct m;
    anonew(&m);
    for (size_t i = 0; i < terms.size(); i++) {
        std::vector<u8> ops(terms[i].size(), 1);
        ops.back() = 0;
        EXPECT_EQ(postterm(&m, terms[i].data(), static_cast<int>(terms[i].size()), ops.data(), i < slash.size() && slash[i]), 0);
    }
    for (size_t v = 0; v < m.vtype.size(); v++) m.vtype[v] = v < types.size() ? types[v] : 0;
    return m;
}

anotdf setof(const anova_struct& m, const std::vector<std::vector<int>>& terms) {
    anotdf s;
    for (const auto& t : terms) {
        for (int v : t) {
            s.tvars.push_back(static_cast<i16>(ano_stvn(m, v)));
            s.tops.push_back(0);
        }
        s.ends.push_back(static_cast<int>(s.tvars.size()));
        s.nt++;
    }
    anoinitt(&s);
    return s;
}

}  // namespace

TEST(AnovaTerms, NumberingAndErrorLinks) {
    testkit::boot();
    struct Case {
        std::vector<std::vector<int>> terms;
        std::vector<bool> slash;
        bool lastresidual;
        std::vector<int> numbers, errterms;
    };
    const Case cases[] = {
        // a b a*b
        {{{1}, {2}, {1, 2}}, {}, false, {0, 1, 2}, {-1, -1, -1}},
        // a*b c*d e: the exchange procedure does not keep the order of equal sizes
        {{{1, 2}, {3, 4}, {5}}, {}, false, {2, 1, 0}, {-1, -1, -1}},
        // a b / c /: a and b tested against c, c against the residual
        {{{1}, {2}, {3}}, {false, false, true}, true, {0, 1, 2}, {2, 2, -1}},
        // a / b|a / c|b|a: each against the next; the last is not tested
        {{{1}, {2, 1}, {3, 2, 1}}, {false, true, true}, false, {0, 1, 2}, {1, 2, -2}},
    };
    for (const Case& c : cases) {
        anova_struct m = model(c.terms, c.slash);
        if (c.lastresidual) setlasterr(&m, -1);
        sortterm(&m);
        for (size_t i = 0; i < c.terms.size(); i++) {
            EXPECT_EQ(m.terms[i].termno, c.numbers[i]) << i;
            EXPECT_EQ(m.terms[i].errterm, c.errterms[i]) << i;
        }
    }
    anova_struct m = model({{1}, {1, 2}});
    EXPECT_EQ(termstotallength(m), 17 + 20 + 4);
    EXPECT_EQ(termfind(m, 7), -1);
    anova_struct empty = model({});
    EXPECT_EQ(termstotallength(empty), 4);
}

TEST(AnovaTerms, ClassAgainstATermSet) {
    testkit::boot();
    // variables: a 1, b 2, x 3 (continuous), c 4
    anova_struct m = model({{1}, {1, 2}, {1, 3}, {2}, {1, 2, 4}}, {}, {0, 0, 1, 0});
    struct Case {
        std::vector<std::vector<int>> set;
        std::vector<int> classes;  // per model term
    };
    const Case cases[] = {
        {{{1}}, {1, 2, 0, 0, 2}},
        {{{1}, {2}}, {1, 0, 0, 1, 2}},
        {{{2, 1}}, {0, 1, 0, 0, 2}},
    };
    for (const Case& c : cases) {
        anotdf s = setof(m, c.set);
        for (int t = 0; t < m.nterms(); t++) EXPECT_EQ(compterm(m, t, s), c.classes[static_cast<size_t>(t)]) << t;
    }
    anotdf bad = setof(m, {{2, 4}});
    EXPECT_EQ(anoverit(m, &bad), 147);
}

TEST(AnovaInverse, CleanRoundsNearIntegersOnly) {
    const double cases[][2] = {{0.99999999, 1}, {2.0000000001, 2}, {-2.0000000001, -2}, {0.5, 0.5},
                               {40000.0000001, 40000.0000001}, {1e-12, 0}, {0.01, 0.01}, {0, 0}, {3.00001, 3.00001}};
    for (const auto& c : cases) EXPECT_EQ(anoclean(c[0]), c[1]) << c[0];
}

TEST(AnovaLabels, StubsAndCoefficientLines) {
    testkit::boot();
    anova_struct m = model({{1}, {1, 2}});
    m.hascons = 1;
    m.terms[0].rows = {{2, {1}, {1}}, {3, {2}, {2}}};
    m.terms[1].rows = {{4, {1, 2}, {1, 2}}, {5, {2, 1}, {2, 1}}};
    m.ncols = 4;
    std::vector<std::string> vn = {"a", "b"};
    std::string l1, l2, l3;
    anohead(m, 0, vn, &l1, &l2, &l3);
    EXPECT_EQ(l1, "_cons");
    anohead(m, 3, vn, &l1, &l2, &l3);
    EXPECT_EQ(l1, "a*b");
    EXPECT_EQ(l2, "        1  2");
    anohead(m, 4, vn, &l1, &l2, &l3);
    EXPECT_EQ(l1, "        2  1");
    EXPECT_EQ(anoterm(m, 3, vn), "a[1]*b[2]");
    EXPECT_EQ(anoterm(m, 0, vn), "_cons");
    // Eight names of eleven characters need five lines of 24: the fourth ends with etc.
    std::vector<int> eight = {1, 2, 3, 4, 5, 6, 7, 8};
    anova_struct big = model({eight});
    std::vector<std::string> longnames;
    for (int i = 0; i < 8; i++) longnames.push_back("variable_" + std::to_string(10 + i));
    std::string st[4];
    anostub(big, 0, longnames, 24, st);
    EXPECT_EQ(st[0], "variable_10*");
    EXPECT_EQ(st[3], "etc.");
}

namespace {
// A fitted model saved in the store: y by g (three levels).
void fitted() {
    datakit::cleardata();
    datakit::mkvar("g", {1, 1, 2, 2, 3, 3});
    datakit::mkvar("y", {2, 4, 6, 8, 7, 9});
    testkit::run("quietly anova y g");
    ASSERT_EQ(globalrc, 0);
}
}  // namespace

TEST(AnovaState, VectorFormRoundTripAndRefusals) {
    fitted();
    void* p = dmfind("anova", DM_ESTRESULT, nullptr);
    ASSERT_TRUE(p);
    std::vector<double> r;
    std::vector<std::string> s;
    ASSERT_EQ(get_usb_anova(p, &r, &s), 0);
    EXPECT_EQ(r[2], 14);
    EXPECT_EQ(r[1], 4);
    EXPECT_EQ(s[1].size(), 2u);
    EXPECT_EQ(s[2].size(), 1u);
    EXPECT_EQ(static_cast<double>(s[3].size()), r[6]);
    ASSERT_EQ(put_usb_anova("copy", r, s), 0);
    anova_struct a, b;
    ASSERT_TRUE(malloc_and_load_anova_struct(&a));
    int len = 0;
    void* q = dmfind("copy", DM_ESTRESULT, &len);
    ASSERT_TRUE(q && malloc_and_load_anova_struct(&b, q, len));
    EXPECT_EQ(a.ncols, b.ncols);
    EXPECT_EQ(a.terms[0].rows[1].col, b.terms[0].rows[1].col);
    EXPECT_EQ(a.terms[0].rows[2].lev, b.terms[0].rows[2].lev);
    // The same list in reversed byte order is read when element 4 says so.
    {
        std::vector<double> r2 = r;
        std::vector<std::string> s2 = s;
        r2[4] = 1;
        std::swap(s2[1][0], s2[1][1]);
        ASSERT_EQ(s2[3].size() % 1, 0u);
        // reverse each field of the single record
        std::string& t = s2[3];
        auto rev = [&](size_t at, size_t n) { std::reverse(t.begin() + static_cast<long>(at), t.begin() + static_cast<long>(at + n)); };
        rev(0, 4);
        rev(4, 4);
        rev(8, 2);
        rev(11, 2);
        rev(14, 2);
        for (size_t row = 0; row < 3; row++) {
            size_t at = 17 + row * 8;
            rev(at, 2);
            rev(at + 2, 2);
            rev(at + 4, 4);
        }
        EXPECT_EQ(put_usb_anova("swapped", r2, s2), 0);
    }
    // Every field is checked: a refused form creates nothing.
    auto with = [&](int el, double v) {
        std::vector<double> x = r;
        x[static_cast<size_t>(el)] = v;
        return put_usb_anova("bad", x, s);
    };
    EXPECT_EQ(with(0, 2), 610);
    EXPECT_EQ(with(0, 0), 459);
    EXPECT_EQ(with(2, 2), 459);    // not the anova kind
    EXPECT_EQ(with(1, 5), 459);    // k other than hascons + ncols
    EXPECT_EQ(with(4, 3), 459);    // no such byte order
    EXPECT_EQ(with(15, 3), 459);   // sstype
    EXPECT_EQ(with(13, 2), 459);   // hascons
    EXPECT_EQ(with(19, 0), 459);   // wsize
    auto withstr = [&](int el, const std::function<void(std::string&)>& change) {
        std::vector<std::string> x = s;
        change(x[static_cast<size_t>(el)]);
        return put_usb_anova("bad", r, x);
    };
    EXPECT_EQ(withstr(2, [](std::string& t) { t[0] = 7; }), 459);                   // vtype
    EXPECT_EQ(withstr(1, [](std::string& t) { t.push_back(0); }), 459);             // vars length
    EXPECT_EQ(withstr(3, [](std::string& t) { t[t.size() - 1] = 1; }), 459);        // end word
    EXPECT_EQ(withstr(3, [](std::string& t) { t[14] = 9; }), 459);                  // vidx out of range
    EXPECT_EQ(withstr(3, [](std::string& t) { t[4] = 5; }), 459);                   // errterm out of range
    EXPECT_EQ(withstr(3, [](std::string& t) { t[17] = 40; }), 459);                 // col out of range
    EXPECT_EQ(withstr(3, [](std::string& t) { t[0] = 3; }), 459);                   // record length
    EXPECT_EQ(withstr(0, [](std::string& t) { t = std::string(34, 'n'); }), 459);  // name too long
    EXPECT_FALSE(dmfind("bad", DM_ESTRESULT, nullptr));
}

TEST(AnovaState, AReplayNeedsAnAnovaFitAndLeavesOthersAlone) {
    fitted();
    testkit::run("quietly _regress y g");
    double rss = estval_get_double("rss");
    testkit::run("capture anova");
    EXPECT_EQ(captrc, 301);
    EXPECT_EQ(estval_get_double("rss"), rss);
}

// ---- NIST StRD one-way sets -----------------------------------------------------------------

namespace {

double lre(double x, double c) {
    if (x == c) return 15.0;
    return std::min(15.0, std::max(0.0, -std::log10(std::fabs(x - c) / std::fabs(c))));
}

std::vector<std::pair<int, double>> readdata(const std::string& name) {
    std::ifstream in(std::string(TEST_FIXTURES) + "/nist/anova/" + name + ".data");
    EXPECT_TRUE(in.good()) << name;
    std::vector<std::string> w;
    std::string x;
    while (in >> x) w.push_back(x);
    std::vector<std::pair<int, double>> rows;
    if (!w.empty() && w[0] == "smls") {
        // Nine groups: a centre (1.4, then 1.3 and 1.5 in turn) and reps - 1 values 0.1 below
        // and above it in turn, each the decimal offset + value read as a double.
        const std::string off = w[1];
        const int reps = std::stoi(w[2]);
        auto text = [&](int tenths) {
            std::string frac = std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
            if (off == "0") return frac;
            // offset + a value below 10: the offset's last digit takes the integer part.
            std::string s = off;
            s.back() = static_cast<char>('0' + tenths / 10);
            return s + "." + std::to_string(tenths % 10);
        };
        for (int g = 1; g <= 9; g++) {
            int c = g == 1 ? 14 : g % 2 == 0 ? 13 : 15;
            rows.emplace_back(g, std::stod(text(c)));
            for (int i = 0; i < reps - 1; i++) rows.emplace_back(g, std::stod(text(i % 2 == 0 ? c - 1 : c + 1)));
        }
        return rows;
    }
    for (size_t i = 0; i + 1 < w.size(); i += 2) rows.emplace_back(std::stoi(w[i]), std::stod(w[i + 1]));
    return rows;
}

// The certified and the stored-data results: between, within, F, R-squared, residual SD.
void readref(const std::string& name, double cert[5], double stored[5]) {
    std::ifstream in(std::string(TEST_FIXTURES) + "/nist/anova/" + name + ".ref");
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream w(line);
        std::string key;
        w >> key;
        double* dst = key == "certified" ? cert : key == "stored" ? stored : nullptr;
        if (dst)
            for (int i = 0; i < 5; i++) w >> dst[i];
    }
}

}  // namespace

TEST(AnovaNist, OneWaySets) {
    const char* sets[] = {"sirstv", "smls01", "smls02", "smls03", "smls04", "smls05",
                          "smls06", "smls07", "smls08", "smls09", "atmwtag"};
    for (const char* name : sets) {
        std::vector<std::pair<int, double>> rows = readdata(name);
        datakit::cleardata();
        std::vector<double> g, y;
        for (const auto& r : rows) {
            g.push_back(r.first);
            y.push_back(r.second);
        }
        datakit::mkvar("g", g);
        datakit::mkvar("y", y);
        testkit::run("quietly anova y g");
        ASSERT_EQ(globalrc, 0) << name;
        const double got[5] = {estval_get_double("mss"), estval_get_double("rss"), estval_get_double("F"),
                               estval_get_double("r2"), estval_get_double("rmse")};
        double cert[5], stored[5];
        readref(name, cert, stored);
        double wstored = 15, wcert = 15, allowed = 15;
        for (int i = 0; i < 5; i++) {
            wstored = std::min(wstored, lre(got[i], stored[i]));
            wcert = std::min(wcert, lre(got[i], cert[i]));
            allowed = std::min(allowed, lre(stored[i], cert[i]));
        }
        std::printf("[ NIST     ] %-8s LRE against the stored data %.1f, against the certified values %.1f (the data allow %.1f)\n",
                    name, wstored, wcert, allowed);
        EXPECT_GE(wstored, 13) << name;
        EXPECT_GE(wcert, std::min(13.0, allowed) - 0.5) << name;
        // The term's own test gives the same between sum of squares.
        EXPECT_GE(lre(estval_get_double("ss_1"), stored[0]), 11) << name;
    }
}
