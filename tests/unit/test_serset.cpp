// The serset store and its block: ids and sequence numbers, the record window's edges, the
// limits on variables and record length, the extremes kept on creation, and the serset block
// written and read back in both byte orders, in its older version, and refused when damaged
// (at every cut of a real block, never a crash or a half-made serset taken for whole).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "datakit.h"
#include "engine/data/results.h"
#include "engine/data/vartype.h"
#include "engine/graphics/gdl.h"
#include "engine/graphics/serset.h"
#include "files.h"
#include "harness.h"

using namespace dorir;
using datakit::joined;

namespace {

// A serset of nvars variables of one type and N observations (value = i for numbers).
int mkserset(int nvars, int type, int N) {
    serinit_begin();
    for (int v = 0; v < nvars; v++) serinit_addvar(("v" + std::to_string(v)).c_str(), "%9.0g", type);
    if (int rc = serinit_finish_addvar()) return -rc;
    for (int i = 0; i < N; i++) {
        char* rec = addobs();
        for (int v = 0; v < nvars; v++) {
            if (is_strtype(type)) ser_sstore(rec, v, std::to_string(i).c_str());
            else ser_store(rec, v, i);
        }
    }
    EXPECT_EQ(serinit_finish(), 0);
    return serset_current();
}

}  // namespace

TEST(SersetStore, IdsSequenceNumbersAndSwitching) {
    testkit::boot();
    serset_discard();
    int a = mkserset(1, ST_DOUBLE, 3);
    EXPECT_EQ(a, 0);
    int seq, created;
    serset_slot(0, &seq, &created);
    int first = seq;
    EXPECT_GT(first, 0);
    serset_drop(0);
    EXPECT_EQ(mkserset(1, ST_DOUBLE, 3), 0) << "the freed id is taken again";
    serset_slot(0, &seq, &created);
    EXPECT_EQ(seq, first + 1) << "a sequence number is never reused";
    int b = mkserset(2, ST_FLOAT, 5);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(serset_set(1), 0);
    EXPECT_EQ(serset_set(5), 1) << "a free slot";
    EXPECT_EQ(serset_current(), 1) << "the current one stays";
    EXPECT_EQ(serset_set(2000), 1);
    int saved;
    serset_borrow(&saved);
    ASSERT_EQ(serset_set(0), 0);
    EXPECT_EQ(serset_no(), 3);
    EXPECT_EQ(serset_data(0, 2), 2);
    serset_return(saved);
    EXPECT_EQ(serset_current(), 1);
    EXPECT_EQ(serset_no(), 5);
    EXPECT_EQ(serset_data(1, 4), 4);
    serset_return(-1);
    EXPECT_EQ(serset_current(), -1);
    EXPECT_EQ(serset_no(), -1);
    serset_discard();
}

TEST(SersetStore, WindowEdgesAndLimits) {
    testkit::boot();
    serset_discard();
    // Records of 7 bytes: record 57141 is the last one inside the 400000-byte window.
    serinit_begin();
    serinit_addvar("l", "%9.0g", ST_LONG);
    serinit_addvar("i", "%9.0g", ST_INT);
    serinit_addvar("b", "%9.0g", ST_BYTE);
    ASSERT_EQ(serinit_finish_addvar(), 0);
    EXPECT_EQ(serset_lrecl(), 7);
    const int N = 57150;
    for (int i = 0; i < N; i++) {
        char* rec = addobs();
        ASSERT_NE(rec, nullptr);
        ser_store(rec, 0, i);
        ser_store(rec, 1, i % 30000);
        ser_store(rec, 2, i % 100);
    }
    ASSERT_EQ(serinit_finish(), 0);
    for (int i : {0, 57141, 57142, 57149, 57141, 3, 57142})
        EXPECT_EQ(serset_data(0, i), i) << i;
    EXPECT_EQ(serset_data(0, N), misval);
    EXPECT_EQ(serset_data(3, 0), misval);
    EXPECT_EQ(serset_max(2), 99);
    // The byte type counts 100 as a value, 101 as missing.
    serinit_begin();
    serinit_addvar("b", "%9.0g", ST_BYTE);
    ASSERT_EQ(serinit_finish_addvar(), 0);
    ser_store(addobs(), 0, 100);
    ser_store(addobs(), 0, 101);
    ASSERT_EQ(serinit_finish(), 0);
    EXPECT_EQ(serset_max(0), 100);
    EXPECT_GE(serset_data(0, 1), misval);
    // A variable with no value at all has both extremes missing.
    serinit_begin();
    serinit_addvar("d", "%9.0g", ST_DOUBLE);
    ASSERT_EQ(serinit_finish_addvar(), 0);
    ser_store(addobs(), 0, misval);
    ASSERT_EQ(serinit_finish(), 0);
    EXPECT_EQ(serset_min(0), misval);
    EXPECT_EQ(serset_max(0), misval);
    // 100 variables, not 101; records of 1600 bytes, not 1601.
    serinit_begin();
    for (int v = 0; v < 100; v++) EXPECT_EQ(serinit_addvar("x", "%9.0g", ST_BYTE), 0);
    EXPECT_EQ(serinit_addvar("x", "%9.0g", ST_BYTE), 1);
    EXPECT_EQ(serinit_finish_addvar(), 0);
    serinit_begin();
    for (int v = 0; v < 8; v++) serinit_addvar("s", "%9s", 200);
    EXPECT_EQ(serinit_finish_addvar(), 0);
    EXPECT_EQ(serset_lrecl(), 1600);
    testkit::printed();
    serinit_begin();
    for (int v = 0; v < 8; v++) serinit_addvar("s", "%9s", 200);
    serinit_addvar("b", "%9.0g", ST_BYTE);
    EXPECT_EQ(serinit_finish_addvar(), 103);
    EXPECT_EQ(joined(testkit::printed()), "serset:  too many string variables");
    EXPECT_EQ(serset_current(), -1);
    serinit_begin();
    EXPECT_EQ(serinit_finish_addvar(), 102);
    serset_discard();
}

TEST(SersetStore, LookupsByNameAndNumber) {
    testkit::boot();
    serset_discard();
    serinit_begin();
    serinit_addvar("L.x", "%9.0g", ST_DOUBLE);
    serinit_addvar("y", "%9.0g", ST_DOUBLE);
    serinit_addvar("s", "%9s", 5);
    ASSERT_EQ(serinit_finish_addvar(), 0);
    char* rec = addobs();
    ser_store(rec, 0, 1.5);
    ser_sstore(rec, 2, "abcdef");
    ASSERT_EQ(serinit_finish(), 0);
    struct Case {
        const char* text;
        int want;
    } cases[] = {{"l.x", 0}, {"L1.x", 0}, {"L.x", 0}, {"y", 1}, {"2", 1}, {"3", 2},
                 {"0", -111}, {"4", -111}, {"Y", -111}, {"F.x", -111}};
    for (const Case& c : cases) EXPECT_EQ(serset_varnum(c.text, 0), c.want) << c.text;
    char buf[16];
    EXPECT_STREQ(serset_sdata(2, 0, buf), "abcde") << "the field is as wide as its type";
    EXPECT_STREQ(serset_sdata(2, 1, buf), "");
    EXPECT_EQ(serset_data(2, 0), misval) << "a string variable has no number";
    serset_discard();
    EXPECT_EQ(serset_varnum("y", 0), -198);
}

// ---- the block -------------------------------------------------------------------------------------

namespace {

std::vector<u8> fileb(const std::string& path) {
    std::vector<u8> b;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        int c;
        while ((c = std::fgetc(f)) != EOF) b.push_back(static_cast<u8>(c));
        std::fclose(f);
    }
    return b;
}

// Reads the block in file path through the file command; the return code.
int readblock(const std::string& path) {
    testkit::run("capture file close sh");
    testkit::run("file open sh using \"" + path + "\", read binary");
    testkit::printed();
    testkit::run("capture noisily file sersetread sh");
    std::vector<std::string> out = testkit::run("display _rc");
    testkit::run("file close sh");
    return out.empty() ? -1 : std::atoi(out[0].c_str());
}

std::string writeblock(const char* name) {
    std::string path = testkit::scratchdir() + "/" + name;
    testkit::run("capture file close sh");
    testkit::run("file open sh using \"" + path + "\", write binary replace");
    testkit::run("file sersetwrite sh");
    testkit::run("file close sh");
    return path;
}

}  // namespace

TEST(SersetBlock, WrittenAndReadBack) {
    testkit::boot();
    serset_discard();
    serinit_begin();
    serinit_addvar("d", "%9.2f", ST_DOUBLE);
    serinit_addvar("i", "%8.0g", ST_INT);
    serinit_addvar("s", "%5s", 3);
    ASSERT_EQ(serinit_finish_addvar(), 0);
    for (int i = 0; i < 4; i++) {
        char* rec = addobs();
        ser_store(rec, 0, i + 0.5);
        ser_store(rec, 1, -i);
        ser_sstore(rec, 2, i % 2 ? "ab" : "xyz");
    }
    ASSERT_EQ(serinit_finish(), 0);
    std::string path = writeblock("block2.ser");
    std::vector<u8> b = fileb(path);
    ASSERT_EQ(b.size(), 16u + 1 + 1 + 4 + 4 + 3 + 3 * 54 + 3 * 49 + 48 + 4 * 13);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(b.data())), "sersetreadwrite");
    EXPECT_EQ(b[16], 2);
    EXPECT_EQ(b[17], 2);
    EXPECT_EQ(readblock(path), 0);
    EXPECT_EQ(serset_no(), 4);
    EXPECT_EQ(serset_nv(), 3);
    EXPECT_EQ(serset_data(0, 3), 3.5);
    EXPECT_EQ(serset_data(1, 2), -2);
    char buf[8];
    EXPECT_STREQ(serset_sdata(2, 1, buf), "ab");
    EXPECT_STREQ(serhdr.format[0], "%9.2f");
    EXPECT_EQ(serset_min(1), -3);
    // The same block written most significant byte first: numbers reversed, strings as they are.
    std::vector<u8> be = b;
    be[17] = 1;
    auto rev = [&](size_t at, int n) {
        for (int i = 0, j = n - 1; i < j; i++, j--) std::swap(be[at + i], be[at + j]);
    };
    rev(18, 4);
    rev(22, 4);
    size_t mins = 26 + 3 + 3 * 54 + 3 * 49;
    for (int k = 0; k < 6; k++) rev(mins + 8 * k, 8);
    size_t recs = mins + 48;
    for (int i = 0; i < 4; i++) {
        rev(recs + 13 * i, 8);
        rev(recs + 13 * i + 8, 2);
    }
    std::string bepath = testkit::writefile("blockbe.ser", std::string(be.begin(), be.end()));
    EXPECT_EQ(readblock(bepath), 0);
    EXPECT_EQ(serset_data(0, 1), 1.5);
    EXPECT_EQ(serset_data(1, 3), -3);
    EXPECT_STREQ(serset_sdata(2, 0, buf), "xyz");
    EXPECT_EQ(serset_max(0), 3.5);
    // Version 1: no signature, 12-byte format slots.
    std::vector<u8> v1 = {2};
    i32 nv = 1, N = 2;
    v1.insert(v1.end(), reinterpret_cast<u8*>(&nv), reinterpret_cast<u8*>(&nv) + 4);
    v1.insert(v1.end(), reinterpret_cast<u8*>(&N), reinterpret_cast<u8*>(&N) + 4);
    v1.push_back(ST_BYTE);
    std::vector<u8> name(54, 0), fmt(12, 0);
    name[0] = 'z';
    std::memcpy(fmt.data(), "%7.0g", 5);
    v1.insert(v1.end(), name.begin(), name.end());
    v1.insert(v1.end(), fmt.begin(), fmt.end());
    double mn = 4, mx = 9;
    v1.insert(v1.end(), reinterpret_cast<u8*>(&mn), reinterpret_cast<u8*>(&mn) + 8);
    v1.insert(v1.end(), reinterpret_cast<u8*>(&mx), reinterpret_cast<u8*>(&mx) + 8);
    v1.push_back(4);
    v1.push_back(9);
    EXPECT_EQ(readblock(testkit::writefile("block1.ser", std::string(v1.begin(), v1.end()))), 0);
    EXPECT_EQ(serset_data(0, 1), 9);
    EXPECT_STREQ(serhdr.format[0], "%7.0g");
    EXPECT_STREQ(serhdr.name[0], "z");
    serset_discard();
}

TEST(SersetBlock, DamagedBlocksAreRefused) {
    testkit::boot();
    serset_discard();
    mkserset(2, ST_DOUBLE, 3);
    std::vector<u8> b = fileb(writeblock("good.ser"));
    serset_discard();
    auto tryblock = [](std::vector<u8> v, const char* name) {
        return readblock(testkit::writefile(name, std::string(v.begin(), v.end())));
    };
    std::vector<u8> v3 = b;
    v3[16] = 3;
    EXPECT_EQ(tryblock(v3, "v3.ser"), 610);
    std::vector<u8> v0 = b;
    v0[16] = 0;
    EXPECT_EQ(tryblock(v0, "v0.ser"), 610);
    for (i32 nv : {0, 101, -1}) {
        std::vector<u8> v = b;
        std::memcpy(&v[18], &nv, 4);
        EXPECT_EQ(tryblock(v, "nv.ser"), 691) << nv;
    }
    std::vector<u8> negn = b;
    i32 n = -5;
    std::memcpy(&negn[22], &n, 4);
    EXPECT_EQ(tryblock(negn, "n.ser"), 691);
    std::vector<u8> badtype = b;
    badtype[26] = 0;
    EXPECT_EQ(tryblock(badtype, "type.ser"), 691);
    // A huge count with the records missing: the first short read ends it.
    std::vector<u8> huge = b;
    n = 2000000000;
    std::memcpy(&huge[22], &n, 4);
    EXPECT_EQ(tryblock(huge, "huge.ser"), 691);
    // Every cut of a good block fails with a code, never takes the whole block.
    for (size_t cut = 17; cut < b.size(); cut++) {
        int rc = tryblock(std::vector<u8>(b.begin(), b.begin() + static_cast<long>(cut)), "cut.ser");
        EXPECT_NE(rc, 0) << cut;
        if (serset_current() >= 0) {
            EXPECT_LT(serset_no(), 3) << cut;
        }
    }
    serset_discard();
}

// ---- hit tests of the serset macro function ----------------------------------------------------

namespace {

// A serset of the columns given (rows of equal length; missing values as misval).
void mkcolumns(const std::vector<std::vector<double>>& cols) {
    serinit_begin();
    for (size_t v = 0; v < cols.size(); v++) serinit_addvar(("c" + std::to_string(v)).c_str(), "%9.0g", ST_DOUBLE);
    ASSERT_EQ(serinit_finish_addvar(), 0);
    for (size_t i = 0; i < cols[0].size(); i++) {
        char* rec = addobs();
        for (size_t v = 0; v < cols.size(); v++) ser_store(rec, static_cast<int>(v), cols[v][i]);
    }
    ASSERT_EQ(serinit_finish(), 0);
}

std::string ask(const std::string& args) {
    testkit::printed();
    std::vector<std::string> out = testkit::run("display \"[`:serset " + args + "']\"");
    return out.empty() ? "?" : out.front();
}

}  // namespace

TEST(SersetMacro, HitTests) {
    testkit::boot();
    serset_discard();
    const double M = misval;
    // A line along v = 0 from u = 0 to 10, and a marker at u = 0 with one at 5.
    mkcolumns({{0, 10}, {0, 0}});
    struct Case {
        const char* args;
        const char* want;
    } lines[] = {
        {"onpoints 0 1 1 0 2 2 0 0", "[1]"},        // u exactly uwidth/2 away: found
        {"onpoints 0 1 1.01 0 2 2 0 0", "[0]"},
        {"onpoints 0 1 10 0.5 0 2 0 0", "[2]"},     // the v test first, bounds inclusive
        {"onlines 0 1 5 1 2 1 0 0 0 1", "[0]"},     // a distance of exactly width/2 is not near
        {"onlines 0 1 5 1 2.1 1 0 0 0 1", "[1]"},
        {"onlines 0 1 11 0 4 1 0 0 0 1", "[0]"},    // beyond the end of the segment
        {"onlines 0 1 5 1 4 1 0 0 0 4", "[0]"},     // connect 4 tests nothing
        {"onpclines 0 1 0 1 5 1 2.1 1 0 0", "[0]"}, // each observation's segment (here a point)
        {"onpclines 0 1 0 1 0.5 0 2 1 0 0", "[1]"},
        {"onpclines 0 1 0 1 0.5 0 2 4 0 0", "[0]"}, // uscale stretches the u distances
        {"onpoints 0 2 1 0 2 2 0 0", "[0]"},        // variable nv: all missing
        {"onpoints 0 3 1 0 2 2 0 0", "invalid syntax"},
        {"onpoints 0 1 1 0 2 2 0", "invalid syntax"},
        {"onpoints 0 1 1 0 2 2 0 0 9", "invalid syntax"},
    };
    for (const Case& c : lines) EXPECT_EQ(ask(c.args), c.want) << c.args;
    // Areas: the square run (0,0), (0,2), (2,2), (2,0); a missing observation breaks runs.
    mkcolumns({{0, 0, 2, 2, M, 5, 5, 7, 7}, {0, 2, 2, 0, M, 0, 2, 2, 0}});
    Case areas[] = {
        {"inarea 0 1 1 1 . 0 0 0", "[1]"},
        {"inarea 0 1 1 3 . 0 0 0", "[0]"},
        {"inarea 0 1 0 1 . 0 0 0", "[0]"},   // u on a vertex: on neither side
        {"inarea 0 1 6 1 . 0 0 0", "[1]"},   // the second run
        {"inarea 0 1 4 1 . 0 0 0", "[0]"},   // between the runs
        {"inarea 0 1 1 1 3 0 0 0", "[1]"},   // closed through the base u = 3
        {"inarea 0 1 2.5 1 3 0 0 0", "[0]"},
        {"inpolyarea 0 1 0 1 1 1 0 0 0", "[0]"},
        {"inrarea 0 0 1 1 1 0 0 0", "[0]"},
    };
    for (const Case& c : areas) EXPECT_EQ(ask(c.args), c.want) << c.args;
    // skipmiss joins the runs on both sides of a missing observation into one polygon.
    mkcolumns({{0, 0, M, 2, 2}, {0, 2, M, 2, 0}});
    EXPECT_EQ(ask("inarea 0 1 1 1 . 0 0 0"), "[0]");
    EXPECT_EQ(ask("inarea 0 1 1 1 . 1 0 0"), "[1]");
    // Under ulog the point's u is logged, the base is not.
    mkcolumns({{1, 1, std::exp(2.0), std::exp(2.0)}, {0, 2, 2, 0}});
    EXPECT_EQ(ask("inarea 0 1 " + std::to_string(std::exp(1.0)) + " 1 . 0 1 0"), "[1]");
    EXPECT_EQ(ask("inarea 0 1 2.7 1 3 0 1 0"), "[1]") << "base 3 with log u: the area from 0..2 to 3";
    // A serset of one observation never holds a point.
    mkcolumns({{1}, {1}});
    EXPECT_EQ(ask("inarea 0 1 1 1 . 0 0 0"), "[0]");
    EXPECT_EQ(ask("onlines 0 1 1 1 9 1 0 0 0 1"), "[0]");
    // The descriptive keywords.
    mkcolumns({{1, 2, 3}, {4, 5, 6}});
    EXPECT_EQ(ask("varnames"), "[c0 c1]");
    EXPECT_EQ(ask("N"), "[3]");
    EXPECT_EQ(ask("max c1"), "[6]");
    EXPECT_EQ(ask("varnum 2"), "[2]");
    EXPECT_EQ(ask("type c0"), "[double]");
    EXPECT_EQ(ask("nosuch"), "invalid syntax");
    serset_discard();
    EXPECT_EQ(ask("N"), "no serset in use");
}

// The member of a label object that labels a value: its integer part, negative values by their
// magnitude after "N", missing values by their letter; values beyond the int range give names
// too long for a member rather than a wrapped number.
TEST(SersetLabels, MemberNames) {
    struct {
        double v;
        const char* name;
    } cases[] = {
        {1, "__D_1"},          {0, "__D_0"},          {2.9, "__D_2"},           {-3.5, "__D_N3"},
        {-0.5, "__D_N0"},      {misval, "__D_M."},    {extmisval(1), "__D_Ma"}, {extmisval(26), "__D_Mz"},
        {2147483647, "__D_2147483647"}, {4294967296.0, "__D_4294967296"}, {-1e20, "__D_N100000000000000000000"},
    };
    for (const auto& c : cases) EXPECT_EQ(gdl_labelname(c.v), c.name) << c.v;
}
