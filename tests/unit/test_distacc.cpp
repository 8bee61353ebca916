// Accuracy of the distribution and special functions against 25-digit references
// (tests/unit/data/distref.txt, written by distref.py with mpmath). Every case is evaluated as
// an expression, so the routine behind each function name and its argument order are checked
// as well. The figure is the LRE, -log10 of the relative error (of the absolute error for the
// noncentral mixtures and the bivariate normal); each function's worst LRE in each class of
// cases must reach the class's floor. With DORIR_LRE_REPORT set the test prints the worst LRE
// of every function and where it occurs.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "exprkit.h"

namespace {

// The floor of a function in a class of cases: the digits every case must keep.
double floor_of(const std::string& fn, const std::string& region) {
    // Classes: central (results from 1e-20 on, moderate parameters), tail (results below 1e-20,
    // inverse targets beyond 1e-10 of 0 or 1, point probabilities of variance above 100), large
    // (parameters of 1e5 to 1e8, where rounding x/a alone costs digits), abs (absolute digits of
    // mixtures that stop at 1e-10), ninv and nold (inverses of the mixtures, current and first
    // generation), old (first-generation routines), e1overk (E1overk*, _hyp2f1 and the Bessel
    // polynomials).
    static const std::map<std::string, double> central = {
        {"comb", 12}, {"digamma", 10}, {"trigamma", 9},
    };
    // The derivatives of P: 12 digits wherever they are, small or not (their grid of a and x
    // from 1e-3 to 1e4 included).
    if (fn.compare(0, 8, "dgammapd") == 0 && (region == "central" || region == "tail")) return 12;
    if (region == "central") {
        auto it = central.find(fn);
        return it == central.end() ? 13 : it->second;
    }
    if (region == "tail") return 11;
    if (region == "large") return 11;
    if (region == "abs") return 9;
    if (region == "ninv") return fn == "npnchi2" ? 7 : 8;
    if (region == "e1overk") return 12;
    if (region == "old") return 11;
    // The first-generation bisections of the noncentral chi-squared stop once the probability is
    // within 1e-5 (_invnchi2_old) or 1e-6 (npnchi) of the target.
    if (region == "nold") return fn == "_invnchi2_old" || fn == "npnchi" ? 4 : 8;
    return 13;
}

struct casedf {
    std::string fn, region, measure, text;  // function, class, rel or abs, expression
    long double expected;                   // reference value
    bool missing;                           // the reference is "."
};

std::vector<casedf> load() {
    std::vector<casedf> cases;
    std::ifstream in(DIST_REF);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream ls(line);
        casedf c;
        ls >> c.fn >> c.region >> c.measure;
        std::string w, args;
        while (ls >> w && w != "=") args += (args.empty() ? "" : ",") + w;
        ls >> w;
        c.missing = w == ".";
        c.expected = c.missing ? 0 : std::strtold(w.c_str(), nullptr);
        c.text = c.fn + "(" + args + ")";
        cases.push_back(c);
    }
    return cases;
}

// Digits of agreement (17 for an exact match). A reference below 1e-300 (written as 0 for a
// quantile) lies beyond the doubles' normal range: the result must have underflowed as well.
double lre(long double got, long double want, bool absolute) {
    if (!absolute && std::fabs(want) < 1e-300L) return std::fabs(got) < 1e-290L ? 17 : 0;
    long double err = std::fabs(got - want);
    if (!absolute && want != 0) err /= std::fabs(want);
    if (err == 0) return 17;
    double d = -std::log10(static_cast<double>(err));
    return d > 17 ? 17 : d;
}

}  // namespace

TEST(DistAccuracy, EveryFunctionReachesItsFloor) {
    exprkit::clear_data();
    std::vector<casedf> cases = load();
    ASSERT_GT(cases.size(), 1000u) << "reference file " << DIST_REF;
    struct worstdf {
        double lre = 99;
        std::string where;
    };
    std::map<std::pair<std::string, std::string>, worstdf> worst;
    for (const casedf& c : cases) {
        exprkit::Result r = exprkit::eval(c.text);
        ASSERT_EQ(r.rc, 0) << c.text;
        double got = r.num;
        double d;
        if (c.missing)
            d = got >= dorir::misval ? 17 : 0;
        else if (got >= dorir::misval)
            d = 0;
        else
            d = lre(got, c.expected, c.measure == "abs");
        worstdf& w = worst[{c.fn, c.region}];
        if (d < w.lre) {
            char buf[256];
            std::snprintf(buf, sizeof buf, "%s = %.17g (reference %.20Lg)", c.text.c_str(), got, c.expected);
            w = {d, buf};
        }
        EXPECT_GE(d, floor_of(c.fn, c.region)) << c.region << ": " << c.text << " = " << got << ", reference "
                                              << static_cast<double>(c.expected);
    }
    if (std::getenv("DORIR_LRE_REPORT"))
        for (const auto& [key, w] : worst)
            std::printf("%-18s %-8s %5.1f  %s\n", key.first.c_str(), key.second.c_str(), w.lre, w.where.c_str());
}
