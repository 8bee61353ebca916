// The memory manager: the layout of the data block, re-partitioning that keeps every value,
// its refusals, re-allocation that keeps the named objects, and the memory commands.
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/guards.h"
#include "engine/base/platform.h"
#include "engine/data/dataset.h"
#include "engine/data/dm.h"
#include "engine/data/drop.h"
#include "engine/data/integrity.h"
#include "engine/data/memory.h"
#include "engine/data/vartype.h"
#include "engine/data/results.h"
#include "engine/kernel/memsettings.h"
#include "engine/parse/macro.h"
#include "files.h"
#include "harness.h"

using namespace dorir;
using Lines = std::vector<std::string>;

namespace {

// An empty dataset in a freshly laid-out block of size bytes.
void freshblock(u64 size = 10485760) {
    testkit::boot();
    drop_all(1);
    free_data_area();
    ASSERT_EQ(alloc_data_area(size), 0);
    testkit::printed();
}

bool mapisidentity(int from, int to) {
    for (int i = from; i < to; i++)
        if (maprow(i) != i) return false;
    return true;
}

double cellvalue(int v, int j) { return v * 100000.0 + j; }

// n observations of k double variables, each cell holding cellvalue(v, j).
void filldata(int k, int n) {
    for (int v = 1; v <= k; v++) ASSERT_EQ(addvar(("v" + std::to_string(v)).c_str(), ST_DOUBLE), 0);
    if (n >= maxobs) {
        ASSERT_EQ(repartobs(n - maxobs + 1), 0);
    }
    nobs = n;
    for (int v = 1; v <= k; v++)
        for (int j = 1; j <= n; j++) store(v, j, cellvalue(v, j));
}

// Every cell still holds its value; perm maps observation j to the j it was filled as.
void checkdata(const std::vector<int>& perm) {
    for (int v = 1; v <= nvar; v++)
        for (int j = 1; j <= nobs; j++)
            if (dorir_data(v, j) != cellvalue(v, perm[j - 1])) {
                ADD_FAILURE() << "variable " << v << " observation " << j;
                return;
            }
}

std::vector<int> identity(int n) {
    std::vector<int> p(static_cast<size_t>(n));
    for (int j = 0; j < n; j++) p[static_cast<size_t>(j)] = j + 1;
    return p;
}

}  // namespace

TEST(DataBlock, DefaultLayout) {
    freshblock();
    EXPECT_EQ(syslrecl, 200);
    EXPECT_EQ(maxvar, 200);
    EXPECT_EQ(tmaxobs, 51400);
    EXPECT_EQ(maxobs, 51400);
    EXPECT_TRUE(mapisidentity(0, tmaxobs));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(xtraptr) % 16, 0u);
    EXPECT_GE(xtraptr, reinterpret_cast<char*>(mapj + tmaxobs));
    EXPECT_LE(xtraptr + static_cast<long>(maxobs) * syslrecl, cddaptr);
    EXPECT_EQ(gettotalmemory(), 10485760u);
}

TEST(DataBlock, SizeLimits) {
    freshblock();
    free_data_area();
    EXPECT_EQ(alloc_data_area(1023), 3);
    EXPECT_EQ(alloc_data_area(4000), 3);  // fewer than 20 rows
    ASSERT_EQ(alloc_data_area(4096), 0);  // exactly 20
    EXPECT_EQ(maxobs, 20);
    free_data_area();
    ASSERT_EQ(alloc_data_area(102400), 0);
    EXPECT_EQ(tmaxobs, (102400 - 16) / 204);
    EXPECT_EQ(maxobs, tmaxobs);
    freshblock();
}

// Scratch areas for scattered access: large ones start on a huge page and are usable to their
// last byte; a size whose rounding up would wrap around is refused, not turned into a small
// area.
TEST(DataBlock, HugeAreasAlignOrAreRefused) {
    constexpr size_t HUGEPAGE = size_t{2} << 20;
    for (size_t bytes : {size_t{100}, HUGEPAGE - 1, HUGEPAGE, 3 * HUGEPAGE + 5}) {
        hugearray<char> a = hugenew<char>(bytes);
        ASSERT_NE(a, nullptr) << bytes;
        if (bytes >= HUGEPAGE) {
            EXPECT_EQ(reinterpret_cast<uintptr_t>(a.get()) % HUGEPAGE, 0u) << bytes;
        }
        a[0] = 1;
        a[bytes - 1] = 2;
        EXPECT_EQ(a[0] + a[bytes - 1], 3);
    }
    EXPECT_EQ(hugealloc(SIZE_MAX - 100), nullptr);
    EXPECT_EQ(hugenew<u64>(SIZE_MAX / 4), nullptr);
}

TEST(Repartition, WideningForANewVariableKeepsEveryValue) {
    freshblock();
    filldata(24, 1000);  // 192 bytes of the 200
    // Scramble the map so that the move must first compact it.
    std::vector<int> perm = identity(1000);
    for (int j = 1; j <= 500; j += 7) {
        exch(j, 1001 - j);
        std::swap(perm[static_cast<size_t>(j - 1)], perm[static_cast<size_t>(1000 - j)]);
    }
    int half = (reparmaxwidth() - syslrecl) / 2;
    int before = syslrecl;
    ASSERT_EQ(addvar("wide", ST_DOUBLE), 0);  // would end at 200: needs wider rows
    EXPECT_EQ(syslrecl, before + (half > 8 ? half : 8) + ((half > 8 ? half : 8) & 1));
    EXPECT_EQ(maxvar, syslrecl < maxmaxvar ? syslrecl : maxmaxvar);
    EXPECT_GE(maxobs, 1000);
    EXPECT_GT(shift_cnt, 0);
    for (int j = 1; j <= 1000; j++) store(25, j, cellvalue(25, perm[static_cast<size_t>(j - 1)]));
    checkdata(perm);
    EXPECT_TRUE(mapisidentity(1000, tmaxobs));
}

TEST(Repartition, MoreRowsKeepValuesAndGrowByHalfTheRoom) {
    freshblock();
    filldata(3, 100);
    ASSERT_EQ(repart(4000, 0), 0);  // wide rows: few of them
    int rows = maxobs;
    nobs = rows;  // every row in use: a new observation needs room
    for (int v = 1; v <= 3; v++)
        for (int j = 101; j <= nobs; j++) store(v, j, cellvalue(v, j));
    int half = (reparmaxobs() - maxobs) / 2;
    ASSERT_EQ(repartobs(1), 0);
    EXPECT_GE(maxobs, rows + (half > 1 ? half : 1));
    checkdata(identity(nobs));
}

TEST(Repartition, RefusalsLeaveTheDataAlone) {
    freshblock();
    filldata(10, 50);
    int w = syslrecl, mo = maxobs;
    struct Case {
        const char* line;
        const char* last;
    };
    const Case cases[] = {
        {"_repart width 2", "r(901);"},          // narrower than the used width
        {"_repart width -150", "r(901);"},
        {"_repart obs 100000000", "r(901);"},    // more rows than fit at the used width
        {"_repart obs 10", "r(1010);"},          // would need rows wider than the maximum
        {"_repart", "r(198);"},
        {"_repart width", "r(198);"},
        {"_repart width 10 more", "r(198);"},
        {"_repart height 10", "r(198);"},
        {"_repart obs x", "r(198);"},
    };
    for (const Case& c : cases) {
        Lines out = testkit::run(c.line);
        ASSERT_FALSE(out.empty()) << c.line;
        EXPECT_EQ(out.back(), c.last) << c.line;
        EXPECT_EQ(syslrecl, w) << c.line;
        EXPECT_EQ(maxobs, mo) << c.line;
    }
    checkdata(identity(50));
    nobs = 0;
    EXPECT_EQ(repart(0, -maxobs), 901);
}

TEST(Repartition, CommandChangesWidthAndRows) {
    freshblock();
    filldata(5, 300);
    EXPECT_EQ(testkit::run("_repart width +100"), Lines{});
    EXPECT_EQ(syslrecl, 300);
    EXPECT_EQ(testkit::run("_repart width 250"), Lines{});
    EXPECT_EQ(syslrecl, 250);
    int target = maxobs + 1000;
    EXPECT_EQ(testkit::run("_repart obs +1000"), Lines{});
    EXPECT_GE(maxobs, target);
    EXPECT_EQ(syslrecl % 2, 0);
    checkdata(identity(300));
    Lines out = testkit::run("showpoint");
    ASSERT_GE(out.size(), 3u);
    EXPECT_EQ(out[0], "SHOWPOINTERS maxobs=" + std::to_string(maxobs) + " tmaxobs=" + std::to_string(tmaxobs));
    EXPECT_EQ(out[1], "     0 ->      0");
}

namespace {

// Bytes of the data block the system holds in memory (its pages that were written).
size_t residentbytes() {
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    const uintptr_t lo = reinterpret_cast<uintptr_t>(begin_of_memory) & ~(page - 1);
    const uintptr_t hi = reinterpret_cast<uintptr_t>(cddaptr);
    std::vector<unsigned char> in((hi - lo + page - 1) / page);
    if (mincore(reinterpret_cast<void*>(lo), hi - lo, in.data()) != 0) return SIZE_MAX;
    size_t n = 0;
    for (unsigned char c : in) n += c & 1;
    return n * page;
}

}  // namespace

// A large block holds pages for the data alone: an empty map is the identity without being
// written, rows lie as far apart as their variables need whatever the partition allows, and
// emptying the dataset gives the pages back. Slack: the huge pages (2 MB) at the edges of the
// map's and the rows' pages, which the system may hand out whole. Before, the rows of the
// partition (200 bytes) and the whole map took 88 MB here.
TEST(DataBlock, ResidentPagesFollowTheDataHeld) {
    freshblock(u64{400} << 20);
    const size_t slack = size_t{10} << 20;
    EXPECT_LE(residentbytes(), slack);
    EXPECT_EQ(testkit::run("quietly set obs 400000"), Lines{});
    EXPECT_EQ(testkit::run("generate double x1 = 1"), Lines{});
    EXPECT_EQ(syslrecl, 200);  // the partition is as before: rows of 200 bytes allowed
    EXPECT_EQ(rowstride, 8);
    EXPECT_LE(residentbytes(), 400000 * 8 + slack);
    EXPECT_EQ(testkit::run("generate byte b = mod(_n, 100)"), Lines{});
    EXPECT_EQ(testkit::run("sort b"), Lines{});  // writes the map
    EXPECT_LE(residentbytes(), 400000 * (rowstride + 4) + slack);
    EXPECT_EQ(testkit::run("assert x1 == 1 & b[1] == 0 & b[_N] == 99"), Lines{});
    drop_all(1);
    EXPECT_LE(residentbytes(), slack);
    EXPECT_TRUE(mapisidentity(0, tmaxobs));
    freshblock();
}

// append of rows read straight into their place takes the pages of those rows alone, ahead of
// the reads, whatever room the partition leaves past them, and every value read lands in its
// observation: with a block of 400 MB, 400,000 observations of ten doubles appended to as
// many (twice 32 MB of rows) leave resident the rows, the map's entries of the observations
// and the huge pages at their edges.
TEST(DataBlock, AppendTakesThePagesOfItsRowsAlone) {
    const std::string file = testkit::scratchdir() + "/appendrows.dta";
    freshblock(u64{400} << 20);
    const size_t slack = size_t{10} << 20;
    EXPECT_EQ(testkit::run("quietly set obs 400000"), Lines{});
    for (int k = 1; k <= 10; k++)
        EXPECT_EQ(testkit::run("generate double x" + std::to_string(k) + " = _n * " + std::to_string(k) + " + 0.5"), Lines{});
    EXPECT_EQ(testkit::run("quietly save " + file + ", replace"), Lines{});
    EXPECT_EQ(testkit::run("quietly use " + file + ", clear"), Lines{});
    ASSERT_EQ(testkit::run("append using " + file), Lines{});
    ASSERT_EQ(nobs, 800000);
    EXPECT_EQ(rowstride, 80);
    EXPECT_LE(residentbytes(), size_t{800000} * (80 + sizeof(i32)) + slack);
    EXPECT_EQ(testkit::run("assert x10 == (_n - 400000 * (_n > 400000)) * 10 + 0.5 & x1[_N] == 400000.5"), Lines{});
    ASSERT_EQ(dataset_check(), "");
    std::remove(file.c_str());
    freshblock();
}

// Every command that shrinks the data gives their pages back: ten doubles of 400,000
// observations (32 MB of rows) shrunk by each line in turn leave resident the rows of the data
// kept (as close as their variables allow when those take half the rows' distance or less) and
// the map's entries of their observations, and every value kept. Before, drop v2-v10 or keep
// in 1/1000 left the 32 MB resident; only drop _all gave them back.
TEST(DataBlock, ResidentPagesFollowTheDataAsTheyShrink) {
    const int n = 400000;
    const size_t slack = size_t{10} << 20;
    struct casedf {
        std::vector<const char*> lines;  // the shrinking lines, then the check of what is kept
        int obs;
        int width;  // bytes a kept observation needs
    };
    const casedf cases[] = {
        {{"drop v2-v10", "assert v1 == 100000 + _n"}, n, 8},
        {{"keep v1 v10", "assert v1 == 100000 + _n & v10 == 1000000 + _n"}, n, 16},
        {{"keep in 1/1000", "assert v1 == 100000 + _n & v5 == 500000 + _n"}, 1000, 80},
        {{"drop if _n > 1000", "assert v9 == 900000 + _n"}, 1000, 80},
        {{"keep if mod(_n, 100) == 0", "assert v2 == 200000 + 100 * _n"}, n / 100, 80},
        {{"generate double s = -_n", "sort s", "drop s", "keep in 1/600", "assert v1 == 100000 + 400001 - _n"}, 600, 120},
        {{"compress", "assert v3 == 300000 + _n"}, n, 40},
        {{"drop v2-v10", "keep in 1/1000", "assert v1 == 100000 + _n"}, 1000, 8},
    };
    for (const casedf& c : cases) {
        freshblock(u64{400} << 20);
        filldata(10, n);
        testkit::run("quietly count");  // a command has seen the data
        ASSERT_GE(residentbytes(), size_t{n} * 80) << c.lines[0];
        for (const char* line : c.lines) {
            const Lines out = testkit::run(std::string("quietly ") + line);
            EXPECT_EQ(testkit::rcof(out), 0) << line;
        }
        EXPECT_EQ(nobs, c.obs) << c.lines[0];
        EXPECT_LE(residentbytes(), static_cast<size_t>(c.obs) * (c.width + sizeof(i32)) + slack) << c.lines[0];
    }
    freshblock();
}

// Rows move apart as variables are added (by half their distance at least, so a dataset
// widened a variable at a time moves a few times only) and keep every value, with observations
// in rows past the last first brought back; a narrower partition brings them closer.
TEST(Repartition, RowsMoveApartForNewVariablesAndKeepEveryValue) {
    const int n = 3000;
    const std::vector<int> widths[] = {
        {ST_DOUBLE, ST_DOUBLE, ST_DOUBLE, ST_DOUBLE, ST_DOUBLE},
        {ST_BYTE, ST_BYTE, ST_BYTE, ST_INT, ST_LONG, ST_FLOAT, ST_DOUBLE, 7, 1, 33},
        {ST_DOUBLE, 100, ST_BYTE, 90},
    };
    auto value = [](int v, int j) { return static_cast<double>((v * 37 + j) % 101); };
    int narrowed = 0;
    for (const std::vector<int>& types : widths) {
        freshblock();
        ASSERT_EQ(addvar("v1", types[0]), 0);
        ASSERT_EQ(repartobs(n - maxobs + 1), 0);
        nobs = n;
        std::vector<int> perm = identity(n);
        auto fill = [&](int v) {
            for (int j = 1; j <= n; j++) {
                const double x = value(v, perm[static_cast<size_t>(j - 1)]);
                if (is_strtype(typlist[v - 1])) {
                    const std::string text(static_cast<size_t>(x) % static_cast<size_t>(typlist[v - 1]) + 1, 'a');
                    safe_sstore(v, j, text.c_str());
                } else {
                    store(v, j, x);
                }
            }
        };
        auto check = [&](const char* when) {
            for (int u = 1; u <= nvar; u++)
                for (int j = 1; j <= n; j++) {
                    const double x = value(u, perm[static_cast<size_t>(j - 1)]);
                    if (is_strtype(typlist[u - 1])) {
                        char buf[245];
                        ASSERT_EQ(std::strlen(skorvi_data(u, j, buf)), static_cast<size_t>(x) % typlist[u - 1] + 1)
                            << when << " variable " << u << " observation " << j;
                    } else {
                        ASSERT_EQ(dorir_data(u, j), x) << when << " variable " << u << " observation " << j;
                    }
                }
        };
        fill(1);
        // Observations into rows past the last (as after dropped observations), so that the
        // rows are brought back before they move.
        for (int j = 1; j <= 40; j++) {
            std::memcpy(rowptr(n + j - 1), obsrow(j), static_cast<size_t>(rowstride));
            exch(j, n + j);
        }
        for (size_t k = 1; k < types.size(); k++) {
            const int v = static_cast<int>(k) + 1, before = rowstride;
            ASSERT_EQ(addvar(("v" + std::to_string(v)).c_str(), types[k]), 0);
            EXPECT_GE(rowstride, bytlen(1, nvar)) << v;
            EXPECT_LE(rowstride, syslrecl) << v;
            if (rowstride != before) {
                EXPECT_GE(rowstride, std::min(syslrecl, before + before / 2)) << v;
            }
            fill(v);
            check("after a new variable");
        }
        const int used = bytlen(1, nvar);
        if (rowstride > used + 1) {
            ASSERT_EQ(repart(used + (used & 1) - syslrecl, 0), 0);
            EXPECT_EQ(rowstride, syslrecl);
            check("after narrower rows");
            narrowed++;
        }
    }
    EXPECT_GT(narrowed, 0);
    freshblock();
}

namespace {

// The dataset as commands see it: the counts, the variables' names and storage types, every
// cell's bytes in observation order and the sort order.
struct datasnap {
    int nvar = 0, i_nvar = 0, nobs = 0;
    std::vector<std::string> names;
    std::vector<int> types;
    std::string cells;  // variable after variable, each observation's cell in turn
    std::vector<int> sorted;
    bool operator==(const datasnap&) const = default;
};

datasnap snapshot() {
    datasnap s;
    s.nvar = nvar;
    s.i_nvar = i_nvar;
    s.nobs = nobs;
    for (int v = 1; v <= nvar; v++) {
        s.names.emplace_back(varlist[v - 1]);
        s.types.push_back(typlist[v - 1]);
        for (int j = 1; j <= nobs; j++) s.cells.append(dtaptr(v, j), static_cast<size_t>(bytlenc(typlist[v - 1])));
    }
    for (int i = 0; srtlist[i]; i++) s.sorted.push_back(srtlist[i]);
    return s;
}

}  // namespace

// drop and keep of observations leave the kept ones' cells, in their order, whether few are
// kept of many (their cells copied into the rows of the front) or many (the map's entries
// moved): each case marks what it keeps first, then drops or keeps, and the data must be the
// cells of the marked observations of before. The data hold every storage type and a string,
// lie in an order of their own (the map no identity), and a variable lies in a column of its
// own; the map stays whole, so that observations added afterwards are missing and sort finds
// every one.
TEST(DataColumns, DropAndKeepLeaveTheMarkedObservationsCells) {
    struct casedf {
        const char* mark;  // makes byte __k, 1 for an observation that stays
        const char* line;  // drops or keeps
    };
    const casedf cases[] = {
        {"generate byte __k = mod(id, 1000) == 7", "keep if mod(id, 1000) == 7"},
        {"generate byte __k = mod(id, 2) == 0", "keep if mod(id, 2) == 0"},
        {"bysort g: generate byte __k = _n == _N", "by g: keep if _n == _N"},
        {"bysort g: generate byte __k = _n != 1", "by g: drop if _n == 1"},
        {"generate byte __k = _n == _N", "keep in l"},
        {"generate byte __k = _n == 1", "drop if _n > 1"},
        {"generate byte __k = _n <= 5 | _n > _N - 5", "drop in 6/-6"},
        {"generate byte __k = id > 2990 | id < 3", "keep if id > 2990 | id < 3"},
    };
    for (const casedf& c : cases) {
        freshblock();
        for (const char* line : {"set seed 4321", "quietly set obs 3000", "generate long id = _n", "generate byte b = mod(_n, 100) - 50",
                                 "generate int i = _n - 1500", "generate float f = _n / 4", "generate double d = _n / 7",
                                 "generate str5 s = string(mod(_n * 13, 997))", "generate double u = runiform()", "sort u",
                                 "generate double c = id * 3", "generate long g = floor(_n / 30)"})
            ASSERT_EQ(testkit::rcof(testkit::run(std::string("quietly ") + line)), 0) << line;
        ASSERT_TRUE(colslive() || nlifted) << c.line;
        ASSERT_EQ(testkit::rcof(testkit::run(std::string("quietly ") + c.mark)), 0) << c.mark;
        const int k = nvar;
        std::vector<int> kept;
        for (int j = 1; j <= nobs; j++)
            if (dorir_data(k, j) == 1) kept.push_back(j);
        ASSERT_EQ(testkit::rcof(testkit::run("drop __k")), 0);
        datasnap want = snapshot();
        want.nobs = static_cast<int>(kept.size());
        want.cells.clear();
        for (int v = 1; v <= nvar; v++)
            for (int j : kept) want.cells.append(dtaptr(v, j), static_cast<size_t>(bytlenc(typlist[v - 1])));
        ASSERT_EQ(testkit::rcof(testkit::run(std::string("quietly ") + c.line)), 0) << c.line;
        EXPECT_TRUE(snapshot() == want) << c.line;
        EXPECT_EQ(dataset_check(), "") << c.line;
        for (const char* line : {"quietly set obs `=_N + 40'", "assert missing(d) & missing(c) & missing(id) & missing(b) & s == \"\" in -40/l", "sort id",
                                 "assert id > id[_n - 1] if _n > 1 & !missing(id)", "assert d == id / 7 & c == id * 3 & s == string(mod(id * 13, 997)) in 1/-41"})
            EXPECT_EQ(testkit::rcof(testkit::run(line)), 0) << c.line << ": " << line;
        EXPECT_EQ(dataset_check(), "") << c.line;
    }
    freshblock();
}

// A numeric variable that generate makes while rows are held takes a column of its own: no row
// moves, and its cells are written alone. A whole row still reads and writes as one (each cell
// at its variable's place), an observation copies whole, and a variable of another kind, or one
// made by a command that does not allow columns, takes the columns into the rows first.
TEST(DataColumns, NewVariablesOfGenerateTakeColumnsOfTheirOwn) {
    freshblock(u64{64} << 20);
    ASSERT_EQ(testkit::run("quietly set obs 3000"), Lines{});
    ASSERT_EQ(testkit::run("generate double a = _n"), Lines{});
    EXPECT_FALSE(colslive());  // the first variable: the rows, as close as it needs
    const int stride = rowstride;
    ASSERT_EQ(testkit::run("generate b = a / 4"), Lines{});
    ASSERT_EQ(testkit::run("generate byte c = mod(_n, 100)"), Lines{});
    ASSERT_EQ(testkit::run("generate long d = _n * 3 if _n > 10"), Lines{"(10 missing values generated)"});
    EXPECT_EQ(colfrom, 2);
    EXPECT_EQ(rowstride, stride);
    EXPECT_EQ(dataset_check(), "");
    EXPECT_EQ(testkit::run("assert b == a / 4 & c == mod(_n, 100) & d == cond(_n > 10, 3 * _n, .)"), Lines{});

    // Whole rows: each cell at its variable's mapi place.
    const int width = bytlen(1, nvar);
    EXPECT_EQ(width, 8 + 4 + 1 + 4);
    std::vector<char> row(static_cast<size_t>(width)), row21(row.size()), row22(row.size());
    getdtaobs(row.data(), 20, width);
    for (int v = 1; v <= nvar; v++)
        EXPECT_EQ(std::memcmp(row.data() + mapi[v - 1], dtaptr(v, 20), static_cast<size_t>(bytlenc(typlist[v - 1]))), 0) << v;
    getdtaobs(row21.data(), 21, width);
    getdtaobs(row22.data(), 22, width);
    putdtaobs(row.data(), 21, width);
    obscopy(20, 22);
    for (int j : {21, 22})
        for (int v = 1; v <= nvar; v++) EXPECT_EQ(dorir_data(v, j), dorir_data(v, 20)) << v << " " << j;
    putdtaobs(row21.data(), 21, width);
    putdtaobs(row22.data(), 22, width);
    std::vector<char> part(static_cast<size_t>(width));
    getdtaobs(part.data(), 30, 10);  // a row's first bytes: a and the first two of b
    EXPECT_EQ(std::memcmp(part.data(), dtaptr(1, 30), 8), 0);
    EXPECT_EQ(std::memcmp(part.data() + 8, dtaptr(2, 30), 2), 0);

    // A string, then a variable of a plain addvar: the rows take the columns in first.
    ASSERT_EQ(testkit::run("generate str3 s = \"abc\""), Lines{});
    EXPECT_FALSE(colslive());
    EXPECT_GE(rowstride, bytlen(1, nvar));
    EXPECT_EQ(testkit::run("generate e = 2"), Lines{});
    EXPECT_EQ(colfrom, 6);
    ASSERT_EQ(addvar("f", ST_DOUBLE), 0);
    i_nvar = nvar;
    EXPECT_FALSE(colslive());
    for (int j = 1; j <= nobs; j++) store(nvar, j, j);
    EXPECT_EQ(dataset_check(), "");
    EXPECT_EQ(testkit::run("assert b == a / 4 & c == mod(_n, 100) & d == cond(_n > 10, 3 * _n, .) & s == \"abc\" & e == 2 & f == _n"),
              Lines{});

    // Without observations the rows take a new variable at no cost.
    drop_all(1);
    ASSERT_EQ(testkit::run("generate x = 1"), Lines{});
    ASSERT_EQ(testkit::run("generate y = 1"), Lines{});
    EXPECT_FALSE(colslive());
    freshblock();
}

// The data commands leave the same data, and print the same, whether the variables that
// generate made lie in columns of their own or in the rows: each line runs once as it comes,
// and once more in a second session where the rows take every column in after each line. The
// lines make columns and then drop, keep, sort, move, promote, expand, append, save and use, add
// observations and re-partition the block around them; over wide rows, generate and replace lift
// the variables they read into columns too, and the commands after them find them there; the
// pages of the rows are given back with the columns held.
TEST(DataColumns, CommandsLeaveTheSameDataAsWithTheRowsAlone) {
    const std::string file = testkit::scratchdir() + "/columns.dta";
    const std::vector<std::string> lines = {
        "set seed 12345",
        "set sortseed 777",
        "quietly set obs 700",
        "generate double id = _n",
        "generate x = mod(_n * 7, 13) / 4",
        "generate byte b = mod(_n, 3)",
        "generate long l = 1000 - _n",
        "replace x = x * 2.5 if b == 1",
        "replace b = 300 in 5",
        "generate double y = sum(x)",
        "bysort b: generate double r = _n",
        "by b: replace y = y[_N] - y",
        "drop if mod(id, 10) == 0",
        "generate g = mod(_n, 4)",
        "keep in 1/500",
        "tabulate b",
        "summarize x y g",
        "drop x",
        "generate z = runiform()",
        "drop id",
        "generate k = 3",
        "drop g k",
        "order z",
        "generate w = z + 1",
        "expand 2 in 1/10",
        "generate v = _n",
        "sort l",
        "generate q = _n",
        "save " + file + ", replace",
        "use " + file + ", clear",
        "generate t = q * 2",
        "append using " + file,
        "generate u = _n",
        "quietly set obs 1200",
        "replace u = 7 in 1150",
        "list b w in 1/3",
        "generate n = 1",
        "quietly set obs 60000",
        "generate m = _n",
        "generate str70 pad = \"p\"",
        "replace u = u + m / 8 if b == 1",
        "generate h = u * 2 + t",
        "sort h",
        "replace t = m - h",
        "drop pad",
        "summarize u t h",
        "keep if mod(_n, 50) == 1",
        "by b, sort: keep if _n == _N",
        "generate p = _N",
    };
    std::vector<datasnap> got;
    std::vector<Lines> printed;
    int withcolumns = 0, withlifted = 0;
    freshblock();
    std::remove(file.c_str());
    for (const std::string& line : lines) {
        printed.push_back(testkit::run(line));
        withcolumns += colslive();
        withlifted += nlifted > 0;
        ASSERT_EQ(dataset_check(), "") << line;
        got.push_back(snapshot());
    }
    EXPECT_GE(withcolumns, 15);
    EXPECT_GE(withlifted, 3);
    freshblock();
    std::remove(file.c_str());
    for (size_t k = 0; k < lines.size(); k++) {
        EXPECT_EQ(testkit::run(lines[k]), printed[k]) << lines[k];
        foldcols(0);
        EXPECT_FALSE(anycols());
        ASSERT_EQ(dataset_check(), "") << lines[k];
        EXPECT_TRUE(snapshot() == got[k]) << lines[k];
    }
    freshblock();
}

// Columns of their own taken into rows that come closer together: after a drop of most of the
// variables the rows hold, the rows are packed to the few bytes left while columns follow them,
// so that each row moves down onto rows that have not moved yet unless the lowest goes first.
// Every value stays, in the rows at their new distance and through a save and use.
TEST(DataColumns, FoldingIntoCloserRowsKeepsEveryValue) {
    freshblock();
    const std::string file = testkit::scratchdir() + "/closer.dta";
    for (std::string line : {"quietly set obs 20000", "generate double x1 = _n", "generate long id = _n"})
        ASSERT_EQ(testkit::run(line), Lines{}) << line;
    // The variables one command makes (as a loop of generate does): the rows are not packed
    // between them, and those past the rows' room take columns of their own.
    {
        const keep cols(newvarcols, u8{1});
        for (int i = 1; i <= 25; i++) {
            ASSERT_EQ(addvar(("z" + std::to_string(i)).c_str(), ST_DOUBLE), 0);
            for (int j = 1; j <= nobs; j++) store(nvar, j, j + i);
        }
    }
    i_nvar = nvar;
    ASSERT_TRUE(colslive()) << "the last variables take columns of their own";
    const int before = rowstride;
    // The drop leaves the rows far apart for the three variables left; the command loop packs
    // them after it, taking z25's column in.
    ASSERT_EQ(testkit::run("drop z1-z24"), Lines{});
    EXPECT_FALSE(anycols());
    EXPECT_LT(rowstride, before);
    ASSERT_EQ(dataset_check(), "");
    auto same = [] {
        for (int j = 1; j <= nobs; j++)
            if (dorir_data(1, j) != j || dorir_data(2, j) != j || dorir_data(3, j) != j + 25) return j;
        return 0;
    };
    EXPECT_EQ(same(), 0);
    ASSERT_EQ(testkit::run("quietly save " + file + ", replace"), Lines{});
    ASSERT_EQ(testkit::run("use " + file + ", clear"), Lines{});
    EXPECT_EQ(same(), 0);
    std::remove(file.c_str());
    freshblock();
}

namespace {
int movepumps = 0;
void pump_and_press_break() {
    movepumps++;
    stopflag = 1;
}
}  // namespace

// The rows that move for a new variable (spread apart, re-partitioned, columns of their own
// taken in) give the window system its turns while they move, and a Break pressed meanwhile
// stops no move part way: every value stays, and the Break is left for what runs next.
TEST(DataColumns, RowsThatMoveLetTheWindowsAnswerAndMoveWhole) {
    freshblock(40 << 20);
    for (std::string line : {"quietly set obs 200000", "generate double x1 = _n", "generate long id = _n"})
        ASSERT_EQ(testkit::run(line), Lines{}) << line;
    const auto moves = [](const char* what, auto step) {
        const keep<u8> console(dorir_console, u8{0});
        const keep<int> rate(poll_rate, 1), time(poll_time, 0);
        const keep<frontenddf> front(frontend);
        frontend.pump_events = pump_and_press_break;
        movepumps = 0;
        const int stride = rowstride;
        step();
        stopflag = 0;
        EXPECT_NE(rowstride, stride) << what << ": the rows moved";
        EXPECT_GT(movepumps, 10) << what;
    };
    int made = 0;
    const auto add = [&made](int type) {
        const std::string name = "n" + std::to_string(++made);
        ASSERT_EQ(addvar(name.c_str(), type), 0);
        for (int j = 1; j <= nobs; j++) store(nvar, j, j + made);
    };
    moves("rows spread for a variable", [&] {
        const int before = rowstride;
        while (rowstride == before) add(ST_DOUBLE);
    });
    {
        const keep cols(newvarcols, u8{1});
        while (!colslive()) add(ST_DOUBLE);
        add(ST_DOUBLE);
    }
    moves("columns taken into the rows", [] { foldcols(0); });
    i_nvar = nvar;
    EXPECT_FALSE(anycols());
    ASSERT_EQ(dataset_check(), "");
    int wrong = 0;
    for (int j = 1; j <= nobs; j++) {
        wrong += dorir_data(1, j) != j || dorir_data(2, j) != j;
        for (int v = 3; v <= nvar; v++) wrong += dorir_data(v, j) != j + (v - 2);
    }
    EXPECT_EQ(wrong, 0);
    freshblock();
}

TEST(Reallocation, SetMemoryKeepsNamedObjects) {
    freshblock();
    for (dmkind k : {DM_GLOBAL, DM_SCALAR}) dmzap(k);
    macsave("first", "1");
    macsave("second", "2");
    double x = 3.25;
    dmsave("sc", DM_SCALAR, 1, &x, sizeof x);
    EXPECT_EQ(news_realloc(cur_tm), 0);
    EXPECT_EQ(news_realloc(102399), 3);
    ASSERT_EQ(news_realloc(20971520), 0);
    EXPECT_EQ(cur_tm, 20971520u);
    EXPECT_EQ(totalmemory, 20971520u);
    EXPECT_STREQ(macptr("first"), "1");
    EXPECT_STREQ(macptr("second"), "2");
    double* p = static_cast<double*>(dmfind("sc", DM_SCALAR, nullptr));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(*p, 3.25);
    // The reload reverses the order of the objects within a kind.
    char name[40];
    dmnext(nullptr, name, DM_GLOBAL, nullptr);
    EXPECT_STREQ(name, "first");
    ASSERT_EQ(news_realloc(102400), 0);
    EXPECT_EQ(tmaxobs, (102400 - 16) / 204);
    ASSERT_EQ(news_realloc(10485760), 0);
    EXPECT_EQ(maxobs, 51400);
    EXPECT_STREQ(macptr("second"), "2");
    EXPECT_EQ(testkit::printed(), Lines{});
}

TEST(Reallocation, SetMaxvarKeepsObjectsAndDropsLongMacros) {
    freshblock();
    dmzap(DM_GLOBAL);
    macsave("short", "kept");
    std::string big(70000, 'm');  // longer than a macro may be with 2048 variables
    macsave("big", big.c_str());
    ASSERT_EQ(news_realloc_fixed(100), 0);  // clamped to 2048
    EXPECT_EQ(maxmaxvar, 2048);
    EXPECT_EQ(macrolen, 33 * 2048 + 200);
    EXPECT_EQ(conslen, 33 * 2048 + 216);
    EXPECT_EQ(maxlrecl, 12 * 2048);
    EXPECT_STREQ(macptr("short"), "kept");
    EXPECT_EQ(macptr("big"), nullptr);
    EXPECT_EQ(testkit::run("sortmapj"), Lines{"note: -sortmapj- is only available under Dorir/MQ"});

    // Ordinary variables stop one short of the maximum; the engine keeps the last slot.
    ASSERT_EQ(news_realloc_fixed(2048), 0);
    for (int v = 1; v <= 2047; v++) ASSERT_EQ(addvar(("x" + std::to_string(v)).c_str(), ST_BYTE), 0) << v;
    testkit::printed();
    EXPECT_EQ(addvar("one_more", ST_BYTE), 900);
    Lines out = testkit::printed();
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out[0], "no room to add more variables");
    sysflag = 1;
    EXPECT_EQ(addvar("_delete", ST_BYTE), 0);
    EXPECT_EQ(addvar("_delete", ST_BYTE), 900);
    sysflag = 0;
    testkit::printed();
    drop_all(1);
    ASSERT_EQ(news_realloc_fixed(40000), 0);  // clamped to 32767
    EXPECT_EQ(maxmaxvar, 32767);
    ASSERT_EQ(news_realloc_fixed(5000), 0);
    EXPECT_STREQ(macptr("short"), "kept");
}

TEST(MemoryCommand, ResultsAndQuietly) {
    freshblock();
    filldata(2, 10);
    EXPECT_EQ(testkit::run("quietly memory"), Lines{});
    const struct {
        const char* name;
        double value;
    } expect[] = {{"k", 2}, {"width", 16}, {"w_cur", 200}, {"N_cur", 51400}, {"M_total", 10485760}, {"size_ptr", 4}};
    for (auto& e : expect) {
        ASSERT_EQ(retval_find(e.name), RFOUND_SCALAR) << e.name;
        EXPECT_EQ(retval_get_as_double(), e.value) << e.name;
    }
    Lines out = testkit::run("memory");
    ASSERT_GE(out.size(), 6u);
    EXPECT_EQ(out[2], "Details of set memory usage");
    EXPECT_EQ(out[3], "    overhead (pointers)                              40        0.00%");
    EXPECT_EQ(out[4], "    data                                            160        0.00%");
    EXPECT_EQ(testkit::run("memory now").back(), "r(198);");
}

TEST(MemoryAmounts, Format) {
    char b[40];
    const struct {
        u64 bytes;
        const char* text;
    } cases[] = {{10485760, "10M"}, {1572864, "1536k"}, {102400, "100k"}, {1048576, "1M"}};
    for (auto& c : cases) {
        format_mem_amt(b, c.bytes);
        EXPECT_STREQ(b, c.text);
    }
}

TEST(StartupNote, ShownOnlyAfterAFallback) {
    testkit::boot();
    testkit::printed();
    trouble_at_startup = 0;
    trouble_at_startup_msg();
    EXPECT_EQ(testkit::printed(), Lines{});
    trouble_at_startup = 1;
    orig_totalmemory = 1073741824;
    orig_matsize = 400;
    orig_maxmaxvar = 5000;
    trouble_at_startup_msg();
    trouble_at_startup = 0;
    Lines out = testkit::printed();
    ASSERT_GE(out.size(), 6u);
    EXPECT_EQ(out[2].rfind("Note: Dorir has been initialized with", 0), 0u);
    EXPECT_NE(out[4].find(". set memory  10M"), std::string::npos);
    EXPECT_NE(out[4].find(". set memory  1024M"), std::string::npos);
}
