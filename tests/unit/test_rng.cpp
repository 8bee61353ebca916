// The uniform generator: its stream from a seed, the state string, the set seed command and
// the legacy generator. Reference values come from an independent implementation of the
// published KISS recurrence.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/expr/rng.h"
#include "exprkit.h"

using namespace dorir;

namespace {

// Runs set seed with the given rest of the line; returns the code and the lines printed.
std::pair<int, std::vector<std::string>> setseed_line(const std::string& rest) {
    testkit::boot();
    // Static, so that the text whose pointer goes to settok outlives this call; the next call
    // overwrites it.
    static std::string line;
    line = rest;
    settok(line.c_str());
    testkit::capture().lines.clear();
    int rc = setseed();
    // Output still waiting in the results window has to be flushed before the captured lines are
    // read, or a message could be missed.
    kdmflush(kdm_reswin);
    std::vector<std::string> out = testkit::capture().lines;
    // Text without a line end yet is held apart from the finished lines. It is returned as a last
    // line and then cleared, so that it does not turn up in the next call's result.
    if (!testkit::capture().partial.empty()) out.push_back(testkit::capture().partial);
    testkit::capture().partial.clear();
    return {rc, out};
}

std::string state() {
    // The state string has 37 characters and a terminating null, which fits in 40 bytes. The
    // return value is a std::string, so the text is copied before the buffer goes.
    char b[40];
    return geturnseed(b);
}

}  // namespace

TEST(Rng, StreamFromSeeds) {
    ASSERT_EQ(setseed_line("123456789").first, 0);
    // For this seed the eight digits after the X are the seed itself in hexadecimal: 123456789 is
    // 075bcd15.
    EXPECT_EQ(state(), "X075bcd151f123bb5159a55e50022865746ad");
    EXPECT_DOUBLE_EQ(urnuni(), 0.13698407844640315);
    EXPECT_DOUBLE_EQ(urnuni(), 0.6432206679601222);
    EXPECT_DOUBLE_EQ(urnuni(), 0.5578016950748861);
    ASSERT_EQ(setseed_line("5").first, 0);
    EXPECT_EQ(state(), "X58a3adc9c43f462544a474abacbdd93d4980");
    EXPECT_DOUBLE_EQ(urnuni(), 0.3974920716136694);
    ASSERT_EQ(setseed_line("-5").first, 0);
    // A seed's sign is dropped: -5 gives the very state that 5 gave.
    EXPECT_EQ(state(), "X58a3adc9c43f462544a474abacbdd93d4980");
    ASSERT_EQ(setseed_line("0").first, 0);
    EXPECT_EQ(state(), "X1b5b8174c43f462544a474abacbdd93d4b02");
    ASSERT_EQ(setseed_line("-2147483648").first, 0);
    // The lowest int has no positive counterpart but is still accepted. Its state differs from
    // that of seed 0 in the top bit of the first word (1b5b8174 becomes 9b5b8174) and in the last
    // four digits.
    EXPECT_EQ(state(), "X9b5b8174c43f462544a474abacbdd93d1ec6");
    ASSERT_EQ(setseed_line("1.0000000000000X+002").first, 0);  // 4, in the hexadecimal form
    seturnseed_i4(4);
    std::string four = state();
    // A fraction is cut off rather than rounded, so 4.9 seeds as 4.
    ASSERT_EQ(setseed_line("4.9").first, 0);
    EXPECT_EQ(state(), four);
}

TEST(Rng, StateStringRoundTrip) {
    seturnseed_i4(2024);
    // Ten draws move the generator away from its seeded state, so the string has to carry a
    // position within the stream.
    for (int i = 0; i < 10; i++) urnuni();
    std::string s = state();
    EXPECT_EQ(s.size(), 37u);
    std::vector<double> first;
    for (int i = 0; i < 5; i++) first.push_back(urnuni());
    ASSERT_EQ(setseed_line(s).first, 0);
    // Compared exactly: the same state must give the same doubles, bit for bit.
    for (int i = 0; i < 5; i++) EXPECT_EQ(urnuni(), first[static_cast<size_t>(i)]);
    // Refused strings leave the state alone.
    std::string before = state();
    std::string upper = s;
    upper[5] = static_cast<char>(std::toupper(upper[5] == '0' ? 'a' : upper[5]));
    std::string changed = s;
    // The altered character is still a hexadecimal digit and the length is unchanged, so the
    // refusal must come from a check of the digits against each other.
    changed[10] = changed[10] == '0' ? '1' : '0';
    for (const std::string& bad : {upper, changed, s.substr(0, 36), s + "0"}) {
        EXPECT_EQ(seturnseed(bad.c_str()), 1) << bad;
        EXPECT_EQ(state(), before);
    }
    auto r = setseed_line(changed);
    // The command turns the refusal, 1 from seturnseed, into return code 198 and a message quoting
    // the whole string.
    EXPECT_EQ(r.first, 198);
    EXPECT_EQ(r.second, std::vector<std::string>{"'" + changed + "' is an invalid set-seed code"});
}

TEST(Rng, SetSeedErrors) {
    struct Case {
        const char* rest;
        const char* message;
    };
    // The found-where-expected message is the kernel's; the token and the expectation are
    // checked here (the quotes around the token are the message writer's).
    const Case cases[] = {
        {"2147483648", "2147483648"}, {"abc", "abc"}, {"1 2", "2"}, {"", "nothing"},
    };
    // Matched to the cases by position, so both arrays must keep the same order. 2147483648 is one
    // more than the largest int; in "1 2" the number is accepted and the second token is at fault;
    // an empty line is reported as "nothing".
    const char* expected[] = {"found where integer < 2^31-1 expected", "found where integer < 2^31-1 expected",
                              "found where nothing expected", "found where number expected"};
    for (size_t i = 0; i < 4; i++) {
        auto r = setseed_line(cases[i].rest);
        EXPECT_EQ(r.first, 198) << cases[i].rest;
        ASSERT_EQ(r.second.size(), 1u) << cases[i].rest;
        EXPECT_NE(r.second[0].find(cases[i].message), std::string::npos) << r.second[0];
        EXPECT_NE(r.second[0].find(expected[i]), std::string::npos) << r.second[0];
    }
}

TEST(Rng, DrawsThroughExpressions) {
    exprkit::clear_data();
    // The same seed as in StreamFromSeeds, so the two calls must return the first two values of
    // that stream. Both function names draw from the one generator.
    seturnseed_i4(123456789);
    EXPECT_DOUBLE_EQ(exprkit::eval("runiform()").num, 0.13698407844640315);
    EXPECT_DOUBLE_EQ(exprkit::eval("uniform()").num, 0.6432206679601222);
}

TEST(Rng, LegacyGeneratorAndDigits) {
    rndseed = 9;
    double u = strandom();
    // The seed is multiplied by 69069 and kept below 2^31: 9 becomes 621621. The draw is the new
    // seed divided by 2^31, here about 0.00029.
    EXPECT_EQ(rndseed, (69069u * 9u) % 2147483648u);
    EXPECT_DOUBLE_EQ(u, rndseed / 2147483648.0);
    EXPECT_EQ(getdigit('F'), 15);
    EXPECT_EQ(getdigit('f'), 15);
    EXPECT_EQ(getdigit('7'), 7);
    // Unlike getdigit, valueofdigit does not know upper-case letters: 'F' gives 0, while 'e' gives
    // 14.
    EXPECT_EQ(valueofdigit('F'), 0);
    EXPECT_EQ(valueofdigit('e'), 14);
    // Eight digits and a terminating null; the zero fill provides the null in any case.
    char b[9] = {};
    transin(b, 0x1f123bb5u, 4);
    EXPECT_STREQ(b, "1f123bb5");
    u32 w = 0;
    // The reverse of transin: four bytes are read from eight digits, the most significant first.
    transout(&w, "1f123bb5", 4);
    EXPECT_EQ(w, 0x1f123bb5u);
}
