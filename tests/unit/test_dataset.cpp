// The dataset in memory: cell conversions through every storage type, creating, finding and
// removing variables, observation swaps and the if test.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/data/dataset.h"
#include "engine/data/dm.h"
#include "engine/data/drop.h"
#include "engine/data/memory.h"
#include "engine/data/vartype.h"
#include "engine/expr/exprsvc.h"
#include "engine/files/dta/dtafile.h"
#include "engine/files/dta/usingrd.h"
#include "engine/parse/tokenizer.h"
#include "harness.h"

using namespace dorir;
using Lines = std::vector<std::string>;

namespace {

// The variables and observations live in globals that outlast a test, so each test that uses them
// empties them here first; otherwise nvar would not start at 0 and the variable numbers expected
// below would shift. The last call drains the captured output, so that a test compares just the
// lines it caused.
void cleardata() {
    testkit::boot();
    drop_all(1);
    testkit::printed();
}

// Returns the 1-based number of the new variable, which is the new count because addvar appends at
// the end. The check is an EXPECT since ASSERT needs a void function; after a refusal the number
// returned is that of the last variable already there.
int mkvar(const char* name, int type) {
    EXPECT_EQ(addvar(name, type), 0) << name;
    return nvar;
}

// Sets the number of observations, making room (and the scratch row) first.
void setobs(int n) {
    // The test is >= so that row n + 1 exists as well: with n = 3 and maxobs = 3 it asks for 1
    // more row. The remvar tests raise nobs by one and write their marks in that row.
    if (n >= maxobs) {
        // A failed ASSERT leaves setobs alone, not the calling test; nobs then keeps its old
        // value.
        ASSERT_EQ(repartobs(n - maxobs + 1), 0);
    }
    // No cell is written here, so a test must store a value before it reads one.
    nobs = n;
}

}  // namespace

TEST(CellAccess, NumericConversionsThroughStorageTypes) {
    cleardata();
    // The declarators run from left to right, so the variables get the numbers 1 to 5 in this
    // order.
    int b = mkvar("b", ST_BYTE), i = mkvar("i", ST_INT), l = mkvar("l", ST_LONG), f = mkvar("f", ST_FLOAT),
        d = mkvar("d", ST_DOUBLE);
    setobs(1);
    struct Case {
        int var;
        double in;
        double out;
    };
    // Each type is tried on both sides of its largest number: a byte holds 100, while 101 becomes
    // missing. Fractions are cut toward zero (2.7 gives 2), and extended missing values survive
    // even in a byte, where extmisval(3) takes code 101 + 3 = 104. A float gives back 0.1 rounded
    // to float precision, hence the cast.
    const Case cases[] = {
        {b, 5, 5},         {b, -127, -127},  {b, 100, 100},         {b, 101, misval},  {b, 2.7, 2},
        {b, extmisval(3), extmisval(3)},     {i, 32740, 32740},     {i, 32741, misval}, {i, -32767, -32767},
        {l, 2147483620.0, 2147483620.0},     {l, 2147483621.0, misval}, {l, extmisval(26), extmisval(26)},
        {f, 0.1, static_cast<double>(0.1f)}, {f, extmisval(1), extmisval(1)}, {f, misval, misval},
        {d, 0.1, 0.1},     {d, misval, misval}, {d, extmisval(26), extmisval(26)},
    };
    for (const Case& c : cases) {
        store(c.var, 1, c.in);
        // Exact equality works for missing values too, because they are large finite numbers and
        // not NaNs, which would compare unequal to themselves.
        EXPECT_EQ(dorir_data(c.var, 1), c.out) << var_name(c.var) << " " << c.in;
    }
    // Raw codes read through the missing-value rules.
    const struct {
        int raw;
        double out;
    } bytes[] = {{101, misval}, {127, extmisval(26)}, {100, 100}, {-128, -128}};
    for (auto& r : bytes) {
        // bstore puts the code in the cell without the range check of store, so 101 arrives as a
        // missing code and 127 as 101 + 26, the last extended one. The code -128 lies below the
        // missing codes and reads as a plain number.
        bstore(b, 1, r.raw);
        EXPECT_EQ(dorir_data(b, 1), r.out) << r.raw;
    }
    // istore and idata work on the long's raw integer; the same cell read through dorir_data turns
    // 2147483621 into the missing value.
    istore(l, 1, 2147483621);
    EXPECT_EQ(dorir_data(l, 1), misval);
    istore(l, 1, 7);
    EXPECT_EQ(idata(l, 1), 7);
    i16 raw = 32740;
    // The int's cell comes after a one-byte cell, so its address may be odd; copying the bytes
    // avoids a write through a misaligned pointer.
    std::memcpy(dtaptr(i, 1), &raw, 2);
    EXPECT_EQ(dorir_data(i, 1), 32740);
}

TEST(CellAccess, OldConventionTypesHaveOneMissingValue) {
    cleardata();
    int b = mkvar("b", 246), i = mkvar("i", 247), l = mkvar("l", 248), f = mkvar("f", 249), d = mkvar("d", 250);
    setobs(1);
    struct Case {
        int var;
        double in;
        double out;
    };
    // With a single missing value, everything out of range and every extended missing value tried
    // comes back as misval. A byte now holds 126 but not 127, and store also turns -128 into
    // missing. For floats, 1e-40 is too small for a normal float and becomes 0, while 1e38 is
    // already missing although it lies below 2^127, about 1.7e38.
    const Case cases[] = {
        {b, 126, 126},   {b, 127, misval}, {b, -127, -127}, {b, -128, misval},       {b, 200, misval},      {b, misval, misval},
        {b, -2.7, -2},   {i, 32766, 32766}, {i, 40000, misval},   {l, -5.9, -5},          {l, 3e9, misval},
        {f, 1e-40, 0},   {f, 1e38, misval}, {f, extmisval(4), misval}, {f, 0.5, 0.5},
        {d, 0.1, 0.1},   {d, extmisval(4), misval},
    };
    for (const Case& c : cases) {
        store(c.var, 1, c.in);
        EXPECT_EQ(dorir_data(c.var, 1), c.out) << c.var << " " << c.in;
    }
    // fmtlist counts from 0 and variables from 1, hence the minus one here and in the other tests.
    EXPECT_STREQ(fmtlist[f - 1], "%9.0g");
    EXPECT_STREQ(fmtlist[l - 1], "%12.0g");
}

// One decoder of a cell, whoever reads it: the data in memory (dorir_data), the rows of a
// using file that append and merge read (tomd), and the rows the loader keeps after making
// their floats and doubles what the system holds. A table of raw cells of every storage type:
// the missing codes, the float's and the double's 27 missing values and the bit patterns next
// to them, NaNs of several payloads (one whose payload looks like the float .a), infinities.
TEST(CellAccess, OneDecoderForEveryCell) {
    // No dataset is needed: the readers are handed a local cell and its type.
    testkit::boot();
    // Comparing bit patterns is stricter than ==, which takes 0.0 and -0.0 as equal and finds a
    // NaN different from itself.
    const auto bits = [](double x) {
        u64 b;
        std::memcpy(&b, &x, 8);
        return b;
    };
    const double dot = misval, a = extmisval(1), z = extmisval(26);
    struct Case {
        const char* what;
        int type;
        u64 raw;      // the cell's bytes, least significant first
        double want;  // what every reader makes of it
    };
    // The missing codes rise in even steps. A float's . is 0x7F000000 and each letter adds 0x800,
    // so .z is 26 steps up at 0x7F00D000; step 27, or a pattern between two steps, reads as plain
    // missing. A double starts at 0x7FE0000000000000 with steps of 2^40. The threshold holds on
    // the positive side: -2^127 is still a number, whereas minus infinity is missing.
    const Case cases[] = {
        {"byte 5", ST_BYTE, 5, 5},
        {"byte 100", ST_BYTE, 100, 100},
        {"byte .", ST_BYTE, 101, dot},
        {"byte .a", ST_BYTE, 102, a},
        {"byte .z", ST_BYTE, 127, z},
        {"byte -127", ST_BYTE, 0x81, -127},
        {"byte -128", ST_BYTE, 0x80, -128},
        {"int 32740", ST_INT, 32740, 32740},
        {"int .", ST_INT, 32741, dot},
        {"int .z", ST_INT, 32767, z},
        {"int -32768", ST_INT, 0x8000, -32768},
        {"long 2147483620", ST_LONG, 2147483620u, 2147483620.0},
        {"long .", ST_LONG, 2147483621u, dot},
        {"long .a", ST_LONG, 2147483622u, a},
        {"long -2147483648", ST_LONG, 0x80000000u, -2147483648.0},
        {"float 1.5", ST_FLOAT, 0x3FC00000u, 1.5},
        {"float -2^127, a number", ST_FLOAT, 0xFF000000u, -0x1p127},
        {"float .", ST_FLOAT, 0x7F000000u, dot},
        {"float .a", ST_FLOAT, 0x7F000800u, a},
        {"float .z", ST_FLOAT, 0x7F00D000u, z},
        {"float code 27", ST_FLOAT, 0x7F00D800u, dot},
        {"float above . with low bits", ST_FLOAT, 0x7F000001u, dot},
        {"float infinity", ST_FLOAT, 0x7F800000u, dot},
        {"float -infinity", ST_FLOAT, 0xFF800000u, dot},
        {"float quiet NaN", ST_FLOAT, 0x7FC00000u, dot},
        {"float NaN with the payload of .a", ST_FLOAT, 0x7F800800u, dot},
        {"float signalling NaN", ST_FLOAT, 0x7F800001u, dot},
        {"float negative NaN", ST_FLOAT, 0xFFC00000u, dot},
        {"double 1.5", ST_DOUBLE, bits(1.5), 1.5},
        {"double largest number", ST_DOUBLE, 0x7FDFFFFFFFFFFFFFull, max_stdouble},
        {"double -2^1023, a number", ST_DOUBLE, 0xFFE0000000000000ull, -0x1p1023},
        {"double .", ST_DOUBLE, 0x7FE0000000000000ull, dot},
        {"double .a", ST_DOUBLE, 0x7FE0010000000000ull, a},
        {"double .z", ST_DOUBLE, 0x7FE01A0000000000ull, z},
        {"double code 27", ST_DOUBLE, 0x7FE01B0000000000ull, dot},
        {"double above . with low bits", ST_DOUBLE, 0x7FE0000000000001ull, dot},
        {"double infinity", ST_DOUBLE, 0x7FF0000000000000ull, dot},
        {"double -infinity", ST_DOUBLE, 0xFFF0000000000000ull, dot},
        {"double quiet NaN", ST_DOUBLE, 0x7FF8000000000000ull, dot},
        {"double NaN with the payload of .a", ST_DOUBLE, 0x7FF0010000000000ull, dot},
        {"double signalling NaN", ST_DOUBLE, 0x7FF0000000000001ull, dot},
        {"double negative NaN", ST_DOUBLE, 0xFFF8000000000000ull, dot},
        {"old byte 126", ST_OLDBYTE, 126, 126},
        {"old byte 127", ST_OLDBYTE, 127, dot},
        {"old byte -128", ST_OLDBYTE, 0x80, -128},
        {"old int 32766", ST_OLDINT, 32766, 32766},
        {"old int 32767", ST_OLDINT, 32767, dot},
        {"old long 2147483646", ST_OLDLONG, 2147483646u, 2147483646.0},
        {"old long 2147483647", ST_OLDLONG, 2147483647u, dot},
        {"old float 1.5", ST_OLDFLOAT, 0x3FC00000u, 1.5},
        {"old float 2^127", ST_OLDFLOAT, 0x7F000000u, dot},
        {"old float NaN", ST_OLDFLOAT, 0x7FC00000u, dot},
        {"old float -infinity", ST_OLDFLOAT, 0xFF800000u, dot},
        {"old double 1.5", ST_OLDDOUBLE, bits(1.5), 1.5},
        {"old double 2^1023", ST_OLDDOUBLE, 0x7FE0000000000000ull, dot},
        {"old double NaN", ST_OLDDOUBLE, 0x7FF8000000000000ull, dot},
        {"old double -infinity", ST_OLDDOUBLE, 0xFFF0000000000000ull, dot},
        {"str4", 4, 0x64636261u, dot},
    };
    for (const Case& c : cases) {
        char cell[8];
        std::memcpy(cell, &c.raw, 8);  // the machine is LOHI, as the cells are held
        EXPECT_EQ(bits(cell_double(cell, c.type)), bits(c.want)) << c.what;
        // Describes a using file whose row is one variable at offset 0, so the cell itself serves
        // as the row. Release 114 keeps the special rule tested after this loop out of the way.
        mfiledf m;
        m.r.hdr.release = 114;
        m.offs = {0};
        m.utypes = {static_cast<u8>(c.type)};
        EXPECT_EQ(bits(tomd(cell, &m, 0)), bits(c.want)) << c.what << ", as append and merge read it";
        const u8 type = static_cast<u8>(c.type);
        dtacanondf canon;
        dta_canonsetup(&canon, &type, 1);
        // The row is handed over to be changed in place, so this step comes last, after the other
        // two readers have seen the raw bytes. Decoding the result must still give the same value.
        dta_canonrow(canon, cell);
        EXPECT_EQ(bits(cell_double(cell, c.type)), bits(c.want)) << c.what << ", as the loader keeps it";
    }
    // The one rule of the file alone: releases up to 107 mark a missing double as 2^333.
    for (const int release : {107, 110}) {
        // 2^333 is far below 2^1023, where missing doubles begin, so the cell alone reads as an
        // ordinary number. tomd can tell the difference because it knows the release: 107 gives
        // missing, 110 gives the number.
        const double big = 0x1p333;
        char cell[8];
        std::memcpy(cell, &big, 8);
        mfiledf m;
        m.r.hdr.release = static_cast<u8>(release);
        m.offs = {0};
        m.utypes = {ST_OLDDOUBLE};
        EXPECT_EQ(bits(tomd(cell, &m, 0)), bits(release <= 107 ? dot : big)) << release;
    }
}

TEST(CellAccess, StringsAndTypeMismatches) {
    cleardata();
    // A string's storage type is its width in bytes, so type 5 makes a str5.
    int s = mkvar("s", 5), x = mkvar("x", ST_DOUBLE);
    setobs(1);
    // The reader adds the end byte that a full cell lacks, so the buffer needs at least the width
    // plus one, here 6 bytes.
    char buf[16];
    sstore(s, 1, "abcde");  // all five bytes, no NUL
    EXPECT_STREQ(skorvi_data(s, 1, buf), "abcde");
    safe_sstore(s, 1, "ab");  // the rest of the cell keeps its bytes
    EXPECT_EQ(std::memcmp(dtaptr(s, 1), "ab\0de", 5), 0);
    EXPECT_STREQ(skorvi_data(s, 1, buf), "ab");
    safe_sstore(s, 1, "abcdefgh");  // cut to the width
    EXPECT_STREQ(skorvi_data(s, 1, buf), "abcde");

    // Reading with the wrong kind of accessor is no error: a string gives the missing value as a
    // number, and a number gives an empty text. Writing with the wrong kind leaves the cell as it
    // was.
    EXPECT_EQ(dorir_data(s, 1), misval);
    store(s, 1, 42);  // nothing for a string variable
    EXPECT_STREQ(skorvi_data(s, 1, buf), "abcde");
    store(x, 1, 1.5);
    EXPECT_STREQ(skorvi_data(x, 1, buf), "");
    sstore(x, 1, "zzzzzzzz");  // nothing for a numeric variable
    EXPECT_EQ(dorir_data(x, 1), 1.5);
    // The default format of a str5 is nine columns wide, while that of a str12 below takes the
    // variable's own width.
    EXPECT_STREQ(fmtlist[s - 1], "%9s");
    EXPECT_EQ(mkvar("s12", 12), 3);
    EXPECT_STREQ(fmtlist[2], "%12s");
}

TEST(Variables, NamesAddvarRefusesAndAccepts) {
    cleardata();
    mkvar("x", ST_FLOAT);
    struct Case {
        const char* name;
        int rc;
        const char* msg;
    };
    // The table keeps a bare pointer into this string, so the string must outlive the loop.
    const std::string n33(33, 'a');
    // Names shaped like a storage type are refused, as byte and str12, but str, str0x and string
    // pass. A null message means that the text is not compared, not that nothing was printed.
    const Case cases[] = {
        {"in", 198, "in invalid varname"},        {"_n", 198, "_n invalid varname"},
        {"_cons", 198, "_cons invalid varname"},  {"byte", 198, "byte invalid varname"},
        {"str12", 198, "str12 invalid variable name"}, {n33.c_str(), 198, nullptr},
        {"x", 110, "x already defined"},          {"1x", 198, "1x invalid name"},
        {"str", 0, nullptr},                      {"str0x", 0, nullptr},
        {"string", 0, nullptr},                   {"__tmp", 0, nullptr},
    };
    for (const Case& c : cases) {
        // Cleared before each name, so that the flag seen after the loop can come from the last
        // name alone.
        hastmp_vars = 0;
        EXPECT_EQ(addvar(c.name, ST_BYTE), c.rc) << c.name;
        // Taken even when no message is compared, so that the lines of one case do not show up in
        // the next.
        Lines out = testkit::printed();
        if (c.msg) {
            EXPECT_EQ(out, Lines{c.msg}) << c.name;
        }
        if (c.rc == 0) {
            EXPECT_STREQ(var_name(nvar), c.name);
            EXPECT_STREQ(fmtlist[nvar - 1], "%8.0g");
            EXPECT_STREQ(lbllist[nvar - 1], "");
        }
    }
    EXPECT_EQ(hastmp_vars, 1);  // the last name began with two underscores
    // The first x plus the four accepted names; the refused ones added nothing.
    EXPECT_EQ(nvar, 5);
}

TEST(Variables, FindvarModes) {
    cleardata();
    testkit::printed();
    EXPECT_EQ(dorir_findvar("x", 1, 0), -111);
    EXPECT_EQ(testkit::printed(), Lines{"no variables defined"});
    // Where a missing name is allowed, the result is nvar + 1, the number a new variable would
    // get: 1 in an empty dataset, 4 once three variables exist.
    EXPECT_EQ(dorir_findvar("x", 0, 0), 1);
    EXPECT_EQ(dorir_findvar("x", 11, 0), 1);
    EXPECT_EQ(findvarnoab("x", 1), -111);
    EXPECT_EQ(testkit::printed(), Lines{"no variables defined"});

    int price = mkvar("price", ST_FLOAT);
    mkvar("prod", ST_FLOAT);
    mkvar("weight", ST_FLOAT);
    struct Case {
        const char* name;
        int mode;
        int noab;
        int result;
        const char* msg;
    };
    // Mode 1 wants an existing variable, mode 0 wants a free name, and modes 10 and 11 accept
    // either. Failures come back as negative return codes. Abbreviations must be unique: pri finds
    // price, but pr also fits prod. With noab set, pri is not found at all.
    const Case cases[] = {
        {"pr", 1, 0, -111, "pr ambiguous abbreviation"},
        {"pri", 1, 0, price, nullptr},
        {"pri", 1, 1, -111, "variable pri not found"},
        {"price", 1, 1, price, nullptr},
        {"nosuch", 1, 0, -111, "variable nosuch not found"},
        {"nosuch", 11, 0, 4, nullptr},
        {"nosuch", 10, 0, 4, nullptr},
        {"price", 10, 0, price, nullptr},
        {"price", 0, 0, -110, "price already defined"},
        {"new", 0, 0, 4, nullptr},
        {"w", 11, 0, 3, nullptr},
        {"a-b", 1, 0, -198, "a-b invalid name"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dorir_findvar(c.name, c.mode, c.noab), c.result) << c.name << " " << c.mode;
        Lines out = testkit::printed();
        if (c.msg)
            EXPECT_EQ(out, Lines{c.msg}) << c.name;
        else
            EXPECT_EQ(out, Lines{}) << c.name;
    }
    EXPECT_EQ(findvarnoab("pri", 1), -111);
    EXPECT_EQ(testkit::printed(), Lines{"variable pri not found"});
    // The second argument decides whether a failure prints its message; the return code is the
    // same either way.
    EXPECT_EQ(findvarnoab("pri", 0), -111);
    EXPECT_EQ(testkit::printed(), Lines{});
    EXPECT_EQ(findvarnoab("prod", 0), 2);
    EXPECT_EQ(sysfindvar("weight"), 3);
    EXPECT_EQ(sysfindvarfromend("weight"), 3);
    // This lookup reports a failure as 0, not as a negative code, and takes no abbreviations.
    EXPECT_EQ(sysfindvar("weigh"), 0);
}

TEST(Variables, RemvarCompactsMarkedVariables) {
    cleardata();
    // The mix of widths makes the kept v4 move within the row: it must end up right after the
    // single byte of v1, which is what mapi[1] == 1 checks below.
    const int types[] = {ST_BYTE, 7, ST_DOUBLE, ST_INT, ST_LONG};
    const char* names[] = {"v1", "v2", "v3", "v4", "v5"};
    for (int k = 0; k < 5; k++) mkvar(names[k], types[k]);
    // A label and a format that are not the defaults show that these lists are compacted along
    // with the data.
    std::strcpy(lbllist[3], "lab4");
    std::strcpy(fmtlist[3], "%5.0f");
    setobs(3);
    for (int j = 1; j <= 3; j++) {
        store(1, j, j);
        sstore(2, j, "strings");
        store(3, j, 0.5 * j);
        store(4, j, 1000 + j);
        store(5, j, -j);
    }
    // Marks 0 1 1 0 1 in the scratch observation.
    nobs++;
    const int marks[] = {0, 1, 1, 0, 1};
    for (int v = 1; v <= 5; v++) {
        // store does nothing for a string variable, so the mark of a string goes in as the
        // character 0 or 1 in the first byte of its cell.
        if (is_strtype(typlist[v - 1]))
            *dtaptr(v, nobs) = static_cast<char>('0' + marks[v - 1]);
        else
            store(v, nobs, marks[v - 1]);
    }
    // Takes the marks from the last observation and drops that row as well, so nobs is 3 again
    // afterwards. Without the extra row, the last real observation would be read as marks.
    remvar();
    ASSERT_EQ(nvar, 2);
    EXPECT_EQ(nobs, 3);
    EXPECT_STREQ(var_name(1), "v1");
    EXPECT_STREQ(var_name(2), "v4");
    EXPECT_EQ(typlist[1], ST_INT);
    EXPECT_EQ(mapi[0], 0);
    EXPECT_EQ(mapi[1], 1);
    EXPECT_STREQ(lbllist[1], "lab4");
    EXPECT_STREQ(fmtlist[1], "%5.0f");
    for (int j = 1; j <= 3; j++) {
        EXPECT_EQ(dorir_data(1, j), j);
        EXPECT_EQ(dorir_data(2, j), 1000 + j);
    }
}

TEST(Variables, RemvarOfEverything) {
    cleardata();
    mkvar("a", ST_BYTE);
    mkvar("b", ST_BYTE);
    setobs(2);
    nobs++;
    store(1, nobs, 1);
    store(2, nobs, 1);
    remvar();
    EXPECT_EQ(nvar, 0);
    // The number of observations stays at 2 even though no variable is left.
    EXPECT_EQ(nobs, 2);
}

TEST(Variables, WorkVariablesStopAtTheFirstFailure) {
    cleardata();
    // A type of 0 creates nothing and clears a remembered failure, so the test does not depend on
    // what ran before; the call at the end does the same for what follows.
    addwrkvar(0, 0);
    int v1 = addwrkvar(ST_BYTE, 0);
    int v2 = addwrkvar(ST_BYTE, 0);
    EXPECT_EQ(v1, 1);
    EXPECT_EQ(v2, 2);
    EXPECT_STREQ(var_name(1), "_delete");
    EXPECT_STREQ(var_name(2), "_delete");  // several work variables share the name
    // A failure is remembered: the next request fails at once without trying.
    int saved = maxvar;
    // Leaves no room for another variable, which forces the failure.
    maxvar = nvar;
    EXPECT_EQ(addwrkvar(ST_BYTE, 0), -900);
    // The room is back before the second request, so its -900 can only come from the remembered
    // failure.
    maxvar = saved;
    EXPECT_EQ(addwrkvar(ST_BYTE, 0), -900);
    EXPECT_EQ(nvar, 2);
    EXPECT_EQ(addwrkvar(ST_BYTE, 1), 3);  // the keep-error flag tries again
    addwrkvar(0, 0);
    testkit::printed();
}

TEST(Observations, ExchSwapsWholeObservations) {
    cleardata();
    mkvar("a", ST_DOUBLE);
    mkvar("s", 3);
    setobs(3);
    for (int j = 1; j <= 3; j++) {
        store(1, j, j);
        // Gives ax, bx and cx for the three rows, padded with zeros so that the whole 3-byte cell
        // has defined contents.
        char t[4] = {static_cast<char>('a' + j - 1), 'x', 0, 0};
        sstore(2, j, t);
    }
    exch(1, 3);
    char buf[8];
    EXPECT_EQ(dorir_data(1, 1), 3);
    EXPECT_STREQ(skorvi_data(2, 1, buf), "cx");
    EXPECT_EQ(dorir_data(1, 3), 1);
    EXPECT_STREQ(skorvi_data(2, 3, buf), "ax");
    // The observation between the two must not be touched.
    EXPECT_EQ(dorir_data(1, 2), 2);
}

// The observations set obs adds take rows that may hold the cells of observations dropped
// before: each text cell is "" over its whole width, so that nothing of a dropped text stays
// in memory, and texts compare equal however they are compared.
TEST(Observations, SetObsWritesEmptyTextsOverTheWholeCell) {
    cleardata();
    // The order matters: six rows are filled with text, one is kept, and then four are added again
    // over rows that held the dropped texts.
    for (const char* line : {"set obs 6", "generate str7 s = \"dropped\"", "generate str2 t = \"xy\"", "keep in 6",
                             "set obs 5"})
        testkit::run(line);
    // Stops the test here if the count is wrong, since the loop would otherwise look at rows that
    // do not belong to the dataset.
    ASSERT_EQ(nobs, 5);
    const char none[8] = {};
    for (int j = 2; j <= 5; j++) {
        // A string comparison would stop at the first zero byte and miss leftovers behind it, so
        // all 7 bytes are compared.
        EXPECT_EQ(std::memcmp(dtaptr(1, j), none, 7), 0) << j;
        EXPECT_EQ(std::memcmp(dtaptr(2, j), none, 2), 0) << j;
    }
    // The comparison ends at the first zero byte, so the bytes d and e behind it do not count.
    EXPECT_TRUE(sametext("ab\0de", "ab\0\0\0", 5));
    EXPECT_FALSE(sametext("ab\0de", "abc\0\0", 5));
    EXPECT_TRUE(sametext("abcde", "abcde", 5));  // a text that fills the cell has no end byte
    cleardata();
}

TEST(Observations, SelobsEvaluatesTheIfCondition) {
    cleardata();
    // An empty program means that there is no condition, and every observation is selected; a null
    // program given to selobs_p means the same.
    exppgm_clear(ifpgm);
    EXPECT_TRUE(selobs(1));
    EXPECT_TRUE(selobs_p(nullptr, 1));
    // Any value other than zero selects, negative and missing values included, because missing
    // values are large numbers. The conditions are constants, so no variable is needed.
    const struct {
        const char* cond;
        bool selected;
    } cases[] = {{"0", false}, {"1", true}, {"-2", true}, {".", true}, {".a", true}};
    for (auto& c : cases) {
        settok(c.cond);
        // Compiles the text that settok has just loaded, so the two calls must stay in this order.
        ASSERT_EQ(compexp(ifpgm, 0, 0, 0), 0) << c.cond;
        EXPECT_EQ(selobs(1), c.selected) << c.cond;
        EXPECT_EQ(selobs_p(ifpgm, 1), c.selected) << c.cond;
    }
    // ifpgm is shared, so a condition left here would go on deciding what later calls to selobs
    // select.
    exppgm_clear(ifpgm);
}
