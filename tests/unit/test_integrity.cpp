// The integrity checks that the test and fuzz builds run after every command: each structure is
// sound after real commands, and each check reports a structure damaged on purpose (then put
// back) by naming what broke. Also the report of ALWAYS and NEVER.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "datakit.h"
#include "engine/base/always.h"
#include "engine/data/dataset.h"
#include "engine/data/dm.h"
#include "engine/data/integrity.h"
#include "engine/kernel/integrity.h"
#include "engine/matrix/mstripe.h"
#include "engine/output/kdm.h"
#include "engine/output/kdmcheck.h"
#include "harness.h"
#include "vuro/compiler/vm.h"
#include "vuro/compiler/vmframes.h"

using namespace dorir;

namespace {

// One damage: what it does to the structure, and the words the report must hold.
struct damage {
    // Only labels a failure; it is not compared with anything.
    const char* what;
    std::function<void()> apply;
    // Searched for as a part of the report, so it may leave out numbers that depend on the build
    // or the data.
    const char* report;
};

// Applies each damage in turn to a structure that check finds sound, expects the report, and
// puts the structure back from the copy that save and restore keep.
void each_damage(const std::vector<damage>& cases, const std::function<std::string()>& check,
                 const std::function<void()>& save, const std::function<void()>& restore) {
    // A structure already unsound would make each report below meaningless, so nothing is damaged
    // unless the check starts out empty.
    ASSERT_EQ(check(), "");
    for (const damage& d : cases) {
        save();
        d.apply();
        // The report is copied and the structure put back before anything is expected, so that
        // neither a failed expectation nor the code after it works on a damaged structure.
        std::string got = check();
        restore();
        EXPECT_NE(got.find(d.report), std::string::npos) << d.what << ": " << got;
        // Stops at the first damage that restore did not undo, since later reports could otherwise
        // name the earlier damage. ASSERT leaves only this function; the calling test goes on.
        ASSERT_EQ(check(), "") << "after putting back: " << d.what;
    }
}

}  // namespace

TEST(Integrity, SoundAfterCommandsThatChangeEveryStructure) {
    datakit::cleardata();
    for (const char* line : {"set obs 5", "generate double x = _n", "generate str3 s = \"ab\"", "sort s x",
                             "scalar k = 2", "global g hello", "matrix m = (1,2\\3,4)", "drop in 2",
                             "display as error \"{hline 5}{bf:x} {browse x:link}\"", "vuro: y = 1..3",
                             "vuro: y' * y"})
        testkit::run(line);
    // A check answers with an empty string when it finds nothing. The single checks follow so that
    // a failure also shows which structure is unsound.
    EXPECT_EQ(integrity_check(), "");
    EXPECT_EQ(dm_check(), "");
    EXPECT_EQ(dataset_check(), "");
    EXPECT_EQ(vm_check(), "");
    EXPECT_EQ(mstripe_check(), "");
}

TEST(Integrity, StoreReportsDamagedObjects) {
    testkit::boot();
    constexpr dmkind K = 4441;
    // Empties the kind first, so that "damaged" is the only object on its kind list and the report
    // about that list's previous link concerns this entry.
    dmzap(K);
    void* p = dmsave("damaged", K, 0, "payload", 8);
    ASSERT_NE(p, nullptr);
    dmentrydf* e = dmheader(p);
    dmentrydf kept;
    // A valid bucket number that is sure to differ from the real one: 5 gives 0, and 0 gives 1.
    // The check must notice the mismatch, not a number out of range.
    int other = e->bucket == 0 ? 1 : 0;
    // Each damage touches only fields of this one header, so copying the whole entry is enough to
    // undo it, links included. K - 1 is a valid kind on the wrong list, while DM_KINDS is the
    // first number past the valid ones. The memset leaves no zero byte in the name, and the rename
    // swaps its first letter, so the name no longer belongs to its bucket.
    each_damage(
        {
            {"a chain head with a previous object", [&] { e->cprev = e; }, "chain's previous link is broken"},
            {"a recorded bucket other than its chain", [&] { e->bucket = other; }, "records bucket"},
            {"a name renamed in place", [&] { e->name[0] = e->name[0] == 'd' ? 'e' : 'd'; }, "does not hash"},
            {"a name without its end", [&] { std::memset(e->name, 'd', sizeof e->name); }, "not terminated"},
            {"more bytes used than allocated", [&] { e->size = e->capacity + 1; }, "more bytes than it has"},
            {"a kind changed in place", [&] { e->kind = K - 1; }, "is on the list of kind 4441"},
            {"a kind out of range", [&] { e->kind = DM_KINDS; }, "kind is out of range"},
            {"a kind list's previous link", [&] { e->kprev = e; }, "kind list's previous link is broken"},
        },
        dm_check, [&] { kept = *e; }, [&] { *e = kept; });
    dmzap(K);
}

TEST(Integrity, DatasetReportsDamagedMapsAndColumns) {
    datakit::cleardata();
    datakit::mkvar("a", {1, 2, 3, 4});
    datakit::mkvar("b", {5, 6, 7, 8}, ST_BYTE);
    datakit::mkvar("c", {1, 1, 1, 1}, ST_INT);
    // The sort order lists variable numbers counted from 1 and ends with 0: here b, then a. A
    // damage can therefore repeat a number, pass nvar or overwrite the ending 0.
    srtlist[0] = 2;
    srtlist[1] = 1;
    srtlist[2] = 0;
    std::vector<i32> map;
    std::vector<i32> offsets;
    std::vector<u8> types;
    std::vector<i16> order;
    int shape[4];
    char name[33];
    // Runs only while the structure is sound, so nobs and nvar are the true lengths to copy. The
    // sort order needs one entry more than there are variables, for its ending 0. Of the names
    // only the second is kept, as no damage touches another.
    auto save = [&] {
        map.assign(mapj, mapj + nobs);
        offsets.assign(mapi, mapi + nvar);
        types.assign(typlist, typlist + nvar);
        order.assign(srtlist, srtlist + nvar + 1);
        shape[0] = nobs, shape[1] = nvar, shape[2] = i_nvar, shape[3] = rowstride;
        std::memcpy(name, varlist[1], sizeof name);
    };
    // The lengths come from the saved vectors and not from the counts, so a damaged nobs or nvar
    // cannot change how much is copied back.
    auto restore = [&] {
        nobs = shape[0], nvar = shape[1], i_nvar = shape[2], rowstride = shape[3];
        std::copy(map.begin(), map.end(), mapj);
        std::copy(offsets.begin(), offsets.end(), mapi);
        std::copy(types.begin(), types.end(), typlist);
        std::copy(order.begin(), order.end(), srtlist);
        std::memcpy(varlist[1], name, sizeof name);
    };
    // Indexes here count from 0 and reports from 1: setmaprow(2, ...) is reported as observation
    // 3, and mapi[2] as variable 3. The variables take 8 + 1 + 2 = 11 bytes, so a stride of 8
    // makes rows overlap. Setting srtlist[1] to 2 gives 2, 2, 0, whose second entry repeats the
    // first; 1, 2, 3, 3 fills all four entries and leaves no ending 0.
    each_damage(
        {
            {"two observations in one row", [] { setmaprow(2, maprow(0)); }, "observation 3 shares row"},
            {"a row past the rows", [] { setmaprow(1, maxobs); }, "observation 2 maps to row"},
            {"a negative row", [] { setmaprow(3, -1); }, "observation 4 maps to row -1"},
            {"more observations than rows", [] { nobs = maxobs + 1; }, "observations"},
            {"more variables shown than held", [] { i_nvar = nvar + 1; }, "variables"},
            {"a variable off its place in the row", [] { mapi[2] += 1; }, "variable 3 (c) is at byte"},
            {"rows closer than their variables", [] { rowstride = 8; }, "rows 8 bytes apart for variables of 11"},
            {"rows farther apart than the width", [] { rowstride = syslrecl + 2; }, "bytes apart"},
            {"a storage type that is none", [] { typlist[1] = 245; }, "variable 2 has storage type 245"},
            {"a storage type of zero", [] { typlist[0] = 0; }, "variable 1 has storage type 0"},
            {"a variable without a name", [] { varlist[1][0] = 0; }, "variable 2 has no name"},
            {"a sort order naming a variable twice", [] { srtlist[1] = 2; }, "entry 2 of the sort order"},
            {"a sort order past the variables", [] { srtlist[0] = static_cast<i16>(nvar + 1); }, "entry 1 of the sort order"},
            {"a sort order without its end", [] { srtlist[0] = 1, srtlist[1] = 2, srtlist[2] = 3, srtlist[3] = 3; },
             "sort order"},
        },
        dataset_check, save, restore);
    datakit::cleardata();
}

TEST(Integrity, DatasetReportsDamagedColumnsOfTheirOwn) {
    datakit::cleardata();
    for (const char* line : {"quietly set obs 5", "generate double a = _n", "generate b = 2", "generate byte c = 3"})
        ASSERT_EQ(testkit::run(line), datakit::Lines{}) << line;
    // The damages below count on this layout: a stays in the rows, and from variable 2 on each has
    // its own column, so datacols[0] is b and datacols[1] is c.
    ASSERT_EQ(colfrom, 2);
    std::vector<coldf> cols;
    int from = 0, stride = 0;
    // With colfrom at 1, three variables would need three columns, but only two are there. A
    // stride of 6 is too small for the 8 bytes of a, the one variable left in the rows. One damage
    // cuts the variable counts to 1 and clears the columns, so restore sets both counts back to 3
    // besides copying the saved values.
    each_damage(
        {
            {"a column of cells of another width", [] { datacols[1].width = 2; }, "variable 3 (c) holds cells of 2 bytes"},
            {"a column without its cells", [] { datacols[0].base = nullptr; }, "the column of variable 2 (b)"},
            {"a variable of the rows counted among the columns", [] { colfrom = 1; }, "2 columns for variables 1 to 3"},
            {"columns named past the variables", [] { nvar = i_nvar = 1, colfrom = 5, datacols.clear(); }, "columns from variable 5"},
            {"rows closer than the variables they hold", [] { rowstride = 6; }, "rows 6 bytes apart for variables of 8"},
        },
        dataset_check, [&] { cols = datacols, from = colfrom, stride = rowstride; },
        [&] { datacols = cols, colfrom = from, rowstride = stride, nvar = i_nvar = 3; });
    datakit::cleardata();
}

// Each variable's cells in one place: no column over another or inside the data block.
TEST(Integrity, DatasetReportsColumnsOverOneAnother) {
    datakit::cleardata();
    for (const char* line : {"quietly set obs 5", "generate double a = _n", "generate b = 2", "generate byte c = 3"})
        ASSERT_EQ(testkit::run(line), datakit::Lines{}) << line;
    // The first column must be b's and the second c's, or the damages below would move other cells
    // than they name.
    ASSERT_EQ(colfrom, 2);
    std::vector<coldf> cols;
    // Only the base pointers move; no cell is written. One byte past the start of b's column is
    // still inside it, since b has five observations, so c's cells would lie over b's.
    each_damage(
        {
            {"a column over another", [] { datacols[1].base = datacols[0].base + 1; }, "two columns of cells overlap"},
            {"a column inside the data block", [] { datacols[0].base = xtraptr; }, "inside the data block"},
        },
        dataset_check, [&] { cols = datacols; }, [&] { datacols = cols; });
    datakit::cleardata();
}

// A stripe of names that does not fit its matrix: too few or too many names, a stripe whose
// matrix is gone, an element count its bytes do not hold, and estimation results whose
// coefficient names are not one for each coefficient.
TEST(Integrity, StripesReportNamesThatDoNotFitTheirMatrix) {
    datakit::cleardata();
    // The regression supplies coefficient names for a 1 x 2 matrix, x and the constant. m is 2 x
    // 3, so its row names must number 2 and its column names 3.
    for (const char* line : {"quietly set obs 4", "generate y = _n", "generate x = mod(_n, 3)", "quietly _regress y x",
                             "matrix m = (1, 2, 3 \\ 4, 5, 6)", "matrix rownames m = a b"})
        ASSERT_EQ(testkit::run(line), datakit::Lines{}) << line;
    // Holds the elements by value, because the damages remove the stored stripe and make another,
    // after which a pointer to the old one is of no use.
    struct kept {
        const char* name;
        int kind;
        std::vector<mstripedf> elements;
    };
    std::vector<kept> stripes = {{"m", DM_MATROWS, {}}, {"m", DM_MATCOLS, {}}, {"colnames", DM_ECOLNAMES, {}}};
    auto save = [&] {
        for (kept& k : stripes) {
            int n = 0;
            const mstripedf* s = find_mstripe(k.name, k.kind, &n);
            ASSERT_NE(s, nullptr) << k.name;
            k.elements.assign(s, s + n);
        }
    };
    // Each stripe is removed and made again at its saved size, since a damaged one may have
    // another number of elements and could not simply be written over.
    auto restore = [&] {
        for (const kept& k : stripes) {
            dmrm(dmfind0(k.name, static_cast<dmkind>(k.kind)));
            mstripedf* s = make_mstripe(k.name, k.kind, static_cast<int>(k.elements.size()));
            std::copy(k.elements.begin(), k.elements.end(), s);
        }
        // These two exist only after the damages that make them, but they are removed after every
        // damage; left in place, they would be reported again by the next check.
        dmrm(dmfind0("lost", DM_MATROWS));
        dmrm(dmfind0("m", DM_RMATCOLS));
    };
    // Replaces a stripe by one of the same name and kind with another element count, leaving the
    // matrix as it is, so that only the two counts disagree.
    auto remake = [](const char* name, int kind, int count) {
        dmrm(dmfind0(name, static_cast<dmkind>(kind)));
        make_mstripe(name, kind, count);
    };
    // The last but one case leaves the bytes alone and changes only the recorded count: three
    // elements take 288 bytes, 96 each, so a count of 4 would need 384. The two cases that make a
    // stripe use names or kinds with no matrix behind them; "m" exists as a matrix, but not as an
    // r() matrix.
    each_damage(
        {
            {"fewer column names than columns", [&] { remake("m", DM_MATCOLS, 2); },
             "the column names of matrix \"m\" (kind 9) hold 2 elements for 3 columns"},
            {"more row names than rows", [&] { remake("m", DM_MATROWS, 3); }, "row names of matrix \"m\" (kind 9) hold 3 elements for 2 rows"},
            {"names left behind by their matrix", [&] { make_mstripe("lost", DM_MATROWS, 1); }, "matrix \"lost\" (kind 9) stand without"},
            {"names of an r() matrix that is not there", [&] { make_mstripe("m", DM_RMATCOLS, 3); }, "(kind 22) stand without"},
            {"a count its bytes do not hold", [&] { dmheader(dmfind0("m", DM_MATCOLS))->length = 4; }, "record 4 elements in 288 bytes"},
            {"a coefficient without a name", [&] { remake("colnames", DM_ECOLNAMES, 1); },
             "coefficient names hold 1 elements for the 1 x 2 matrix \"_b\""},
        },
        mstripe_check, save, restore);
    datakit::cleardata();
}

TEST(Integrity, StreamReportsADamagedLineRecord) {
    testkit::boot();
    kdmdf* k = kdmopen();
    ASSERT_NE(k, nullptr);
    // Bold text and a link give the record several pieces, tags and link data to damage. The text
    // has no line end.
    const char* text = "{txt}some {bf:bold} and {browse \"x\":a link} text";
    kdmsend(k, text, static_cast<int>(std::strlen(text)));
    kdmdf* kept = new kdmdf;
    int buffered = 0;
    // The first byte of the piece table is the number of pieces less one, so 255 is reported as
    // 256 pieces. Piece n starts at the column in pieces[2n - 1]: setting pieces[3] to 9 and
    // pieces[5] to 4 puts piece 3 before piece 2. The copy is taken as raw bytes and goes back to
    // the same address, so pointers into the record itself, such as tagend and lnkend, hold again.
    each_damage(
        {
            {"a line longer than its buffer", [&] { k->len = 256; }, "line of 256 characters"},
            {"a piece table past its buffer", [&] { k->pieces[0] = 255; }, "256 pieces"},
            {"a first piece not at the start", [&] { k->pieces[1] = 3; }, "first piece starting at column 3"},
            {"pieces out of order", [&] { k->pieces[0] = 2, k->pieces[3] = 9, k->pieces[5] = 4; }, "piece 3 starting at column 4"},
            {"a piece past the line's end", [&] { k->pieces[0] = 1, k->pieces[3] = static_cast<u8>(k->len + 1); }, "piece 2"},
            {"a width that is not the line's", [&] { k->cols += 3; }, "columns counted as"},
            {"a tag list end outside", [&] { k->tagend = k->tags + sizeof k->tags; }, "tag list end"},
            {"a tag list not ended", [&] { *k->tagend = 'x'; }, "tag list not ended"},
            {"a link area end outside", [&] { k->lnkend = k->links + sizeof k->links; }, "link area end"},
            {"an open link outside", [&] { k->lnkcur = k->lnkend + 1; }, "open link outside"},
            {"a link state that is none", [&] { k->lnkstate = 4; }, "link state 4"},
            {"a mode that is none", [&] { k->mode = 7; }, "mode 7"},
            {"a line width below the least", [&] { k->llen = 10; }, "line width 10"},
            {"a log set of seven files", [&] { k->outlog.count = 7; }, "7 log files"},
            {"a log buffer overfull", [&] { k->inlbuf->length = 600; }, "log buffer holding 600"},
        },
        [&] { return kdm_check(k); },
        [&] {
            std::memcpy(static_cast<void*>(kept), k, sizeof *k);
            // The log buffer lies behind a pointer, outside the bytes copied, so its length has to
            // be saved and put back by itself.
            buffered = k->inlbuf->length;
        },
        [&] {
            std::memcpy(static_cast<void*>(k), kept, sizeof *k);
            k->inlbuf->length = buffered;
        });
    delete kept;
    kdmclose(k);
}

TEST(Integrity, MachineReportsADamagedStack) {
    testkit::boot();
    // Running a statement makes sure that the stack exists before its slots are read and damaged.
    testkit::run("vuro: z = 1");
    ASSERT_NE(vuro_system_stak, nullptr);
    mmatdf** top = m_stak;
    mmatdf** end = m_staktop;
    int depth = vuro_xeq_depth;
    mmatdf* slot1 = vuro_system_stak[1];
    // Nothing is saved for each case, as the true values were read once above. The last case sets
    // the depth to 1 so that a statement seems to be running; with depth 0 the used slot itself
    // would be reported first, and the empty slot 1 would not be reached.
    each_damage(
        {
            {"slots left while no statement runs", [] { m_stak = vuro_system_stak + 1; }, "no statement runs"},
            {"a top below the stack", [] { m_stak = vuro_system_stak - 1; }, "top is outside the stack"},
            {"an end that is not the last slot", [] { m_staktop = vuro_system_stak + 10; }, "stack's end"},
            {"a slot holding nothing", [] { vuro_xeq_depth = 1, m_stak = vuro_system_stak + 1, vuro_system_stak[1] = nullptr; },
             "slot 1 holds no counted object"},
        },
        vm_check, [] {},
        [&] {
            m_stak = top, m_staktop = end, vuro_xeq_depth = depth;
            vuro_system_stak[1] = slot1;
        });
}

// Only the expected outcomes are tried here, because a broken one stops a debug build; the death
// test below covers that.
TEST(Integrity, AlwaysAndNeverPassTheirTruthThrough) {
    int x = 3;
    EXPECT_TRUE(ALWAYS(x == 3));
    EXPECT_FALSE(NEVER(x == 4));
}

#ifndef NDEBUG
TEST(IntegrityDeathTest, ABrokenTruthStopsADebugBuildNamingFileAndLine) {
    int x = 3;
    // The macros report the line they stand on, so the EXPECT_DEATH must stay directly below this
    // assignment. Anything put between the two, even a comment, makes the expected number wrong.
    int line = __LINE__ + 1;
    EXPECT_DEATH((void)ALWAYS(x == 4), "internal error: tests/unit/test_integrity.cpp:" + std::to_string(line) + ": x == 4");
    line = __LINE__ + 1;
    EXPECT_DEATH((void)NEVER(x == 3), "internal error: tests/unit/test_integrity.cpp:" + std::to_string(line) + ": x == 3");
}
#endif

// A move of the rows that promises to keep every value and changes one stops the program,
// naming the move and the variable; one that keeps them goes on.
TEST(IntegrityDeathTest, AMoveThatChangesAValueStopsTheProgram) {
    if (!integrity_checked()) GTEST_SKIP() << "this build does not check after every command";
    datakit::cleardata();
    for (const char* line : {"quietly set obs 50", "generate double a = _n", "generate long b = 2 * _n"})
        ASSERT_EQ(testkit::run(line), datakit::Lines{}) << line;
    ASSERT_TRUE(movechecks);
    {
        // The values are compared when this object goes out of scope, hence the block. The second
        // exchange undoes the first, so at the closing brace each value is where it was.
        const keptvalues check("a harmless move");
        exch(1, 2);
        exch(1, 2);
    }
    // Every value of b is 2 * _n and so even, which means that storing 99 is sure to change one.
    // The statement runs in a child process that stops at the inner closing brace, and this
    // process keeps its dataset unchanged.
    EXPECT_DEATH(
        {
            const keptvalues check("a careless move");
            store(2, 7, 99);
        },
        "integrity check failed: a careless move changed the values of variable b");
    datakit::cleardata();
}

#ifndef NDEBUG
TEST(IntegrityDeathTest, ADamagedStoreStopsTheProgramAfterTheNextCommand) {
    if (!integrity_checked()) GTEST_SKIP() << "this build does not check after every command";
    testkit::boot();
    // The damage is done inside the child process, so nothing has to be put back here. Eight bytes
    // more than the capacity is enough for the check after "display 1" to stop it, and the message
    // names the command without its arguments.
    EXPECT_DEATH(
        {
            void* p = dmsave("broken", 4442, 0, "x", 2);
            dmheader(p)->size = dmheader(p)->capacity + 8;
            testkit::run("display 1");
        },
        "integrity check failed after the command \"display\": dm_check: object \"broken\" of kind 4442: it uses more "
        "bytes than it has");
}

// The commands the by prefix dispatches for its groups are one command: the checks run once,
// after the whole run (each reads the whole dataset: after every group they would cost the
// groups times the observations), and name the prefix's command.
TEST(IntegrityDeathTest, TheGroupsOfTheByPrefixAreCheckedOnceAfterTheRun) {
    if (!integrity_checked()) GTEST_SKIP() << "this build does not check after every command";
    datakit::cleardata();
    // Six observations give three groups of two, with g at 0, 1 and 2, so the by prefix dispatches
    // its command more than once.
    for (const char* line : {"quietly set obs 6", "generate g = mod(_n, 3)", "sort g"})
        ASSERT_EQ(testkit::run(line), datakit::Lines{}) << line;
    // The object is already damaged when the run begins. A check after a group would stop the
    // child with "assert" in the message, so finding "by" there shows that the check waited for
    // the whole run.
    EXPECT_DEATH(
        {
            void* p = dmsave("broken", 4442, 0, "x", 2);
            dmheader(p)->size = dmheader(p)->capacity + 8;
            testkit::run("by g: assert g < 3");
        },
        "integrity check failed after the command \"by\": dm_check: object \"broken\"");
    datakit::cleardata();
}
#endif
