// Temporary names and files, the clean-up at the end of a program level and the parsed-varlist
// cache.
#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/data/dataset.h"
#include "engine/data/dm.h"
#include "engine/data/drop.h"
#include "engine/data/vartype.h"
#include "engine/kernel/startup.h"
#include "engine/base/tmpnames.h"
#include "engine/data/results.h"
#include "engine/parse/macro.h"
#include "engine/parse/tempnames.h"
#include "engine/parse/varlist.h"
#include "harness.h"

using namespace dorir;

namespace {

// The 9 bytes hold two underscores, six digits and the terminating null. Each call uses up one
// value of tmpvctr.
std::string tmpvn() {
    char b[9];
    mktmpvn(b);
    return b;
}

// lstat looks at the name itself, so a link whose target is absent still counts as existing.
bool exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

}  // namespace

TEST(TempNames, Base36CounterAndWrap) {
    testkit::boot();
    // tmpvctr is shared by the whole process, so the test puts the old value back at the end.
    int saved = tmpvctr;
    const struct {
        int counter;
        // Digits run 0-9 then A-Z, so 35 is Z and 36 carries to 10. The last row is 2146483646,
        // which still fits in six digits because 36^6 is 2176782336.
        const char* name;
    } cases[] = {{0, "__000000"}, {35, "__00000Z"}, {36, "__000010"}, {TMPVCTR_WRAP - 1, "__ZHYLDQ"}};
    for (auto& c : cases) {
        tmpvctr = c.counter;
        std::string n = tmpvn();
        EXPECT_EQ(n, c.name);
        // The counter's value before the name was made serves as the mark, and the mark itself is
        // included in the range.
        EXPECT_TRUE(istmpvn(n.c_str(), c.counter)) << n;
    }
    EXPECT_EQ(tmpvctr, 0);  // the last value before the wrap was taken: the next is 0
    EXPECT_EQ(tmpvn(), "__000000");
    tmpvctr = saved;
}

TEST(TempNames, RecognisedSinceAMark) {
    testkit::boot();
    int saved = tmpvctr;
    tmpvctr = 20;
    // A is 10, and with the counter at 20 the names made since mark 5 are 5 to 19. Mark 11 below
    // excludes it.
    EXPECT_TRUE(istmpvn("__00000A", 5));
    EXPECT_FALSE(istmpvn("__00000A", 11));
    EXPECT_FALSE(istmpvn("__00000K", 5));  // 20: not yet made
    // Right length but only one leading underscore; the next name has the prefix but too few
    // digits.
    EXPECT_FALSE(istmpvn("_000000A", 5));
    EXPECT_FALSE(istmpvn("__0A", 5));
    // After a wrap, names from before and after it both belong to the level.
    tmpvctr = TMPVCTR_WRAP - 2;
    // The mark now ends up above the counter, so the range is in two pieces: from the mark to the
    // wrap, and from 0 up to the counter. With the counter at 1, number 5 lies in neither.
    int mark = tmpvctr;
    std::string before = tmpvn(), last = tmpvn(), after = tmpvn();
    EXPECT_EQ(tmpvctr, 1);
    EXPECT_TRUE(istmpvn(before.c_str(), mark));
    EXPECT_TRUE(istmpvn(last.c_str(), mark));
    EXPECT_TRUE(istmpvn(after.c_str(), mark));
    EXPECT_FALSE(istmpvn("__000005", mark));
    tmpvctr = saved;
}

TEST(TempFiles, NamesLiveInAPrivateDirectory) {
    testkit::boot();
    std::string dir = tmpfdir();
    ASSERT_FALSE(dir.empty());
    struct stat st;
    ASSERT_EQ(::lstat(dir.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(st.st_uid, ::getuid());
    // rfind with position 0 can only match at the start, so this tests that dir begins with tmpdir
    // and a slash.
    EXPECT_EQ(dir.rfind(tmpdir + "/", 0), 0u);

    char out[TMPFN_LEN];
    char pid[8];
    std::snprintf(pid, sizeof pid, "%05d", unix_pid);
    const struct {
        int n;
        // File numbers use 34 digits, 0-9 then a-x, so 33 is x and 34 is 10. The last row is
        // 1544000000, just under 34^6.
        const char* digits;
    } cases[] = {{0, "000000"}, {33, "00000x"}, {34, "000010"}, {TMPFCTR_WRAP - 1, "xxdi4o"}};
    for (auto& c : cases) {
        gettmpfn(out, '_', c.n);
        std::string expect = dir + "/S_" + pid + "." + c.digits;
        EXPECT_EQ(std::string(out), expect);
    }
    gettmpfn(out, 'G', 1);
    EXPECT_EQ(std::string(out), dir + "/SG" + pid + ".000001");
}

TEST(TempFiles, CreatedExclusivelyNeverThroughALink) {
    testkit::boot();
    char path[TMPFN_LEN];
    mktmpfn(path);
    int fd = opentmpfile(path);
    ASSERT_GE(fd, 0);
    ::close(fd);
    struct stat st;
    ASSERT_EQ(::stat(path, &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_LT(opentmpfile(path), 0);  // exists already
    ::unlink(path);
    // A link planted under the name is not followed.
    std::string target = std::string(tmpfdir()) + "/target";
    // The target does not exist, so an open that followed the link would create it; the check on
    // target below would show that.
    ASSERT_EQ(::symlink(target.c_str(), path), 0);
    EXPECT_LT(opentmpfile(path), 0);
    EXPECT_FALSE(exists(target));
    ::unlink(path);
}

TEST(TempFiles, RemovedWhenTheLevelEnds) {
    testkit::boot();
    tmpfctr = 7;
    std::vector<std::string> made;
    for (int i = 0; i < 3; i++) {
        char path[TMPFN_LEN];
        // tmpfctr holds the last number used and is advanced before the name is built: from 7 the
        // files are 8, 9 and 10, the last written 00000a. tmpvctr instead holds the next number.
        mktmpfn(path);
        int fd = opentmpfile(path);
        ASSERT_GE(fd, 0);
        ::close(fd);
        made.push_back(path);
    }
    char keep[TMPFN_LEN];
    remktmpfn(keep, 7);
    int fd = opentmpfile(keep);  // made before the level: stays
    ASSERT_GE(fd, 0);
    ::close(fd);
    EXPECT_EQ(made[0].substr(made[0].size() - 6), "000008");
    EXPECT_EQ(made[2].substr(made[2].size() - 6), "00000a");
    // The mark is excluded here: files 8 to 10 go and 7 stays. The counter is not moved back.
    rmtmpfn(7);
    EXPECT_EQ(tmpfctr, 10);
    for (const std::string& m : made) EXPECT_FALSE(exists(m)) << m;
    EXPECT_TRUE(exists(keep));
    ::unlink(keep);
    // The wrap: from the last number the next is 1.
    tmpfctr = TMPFCTR_WRAP - 1;
    char p[TMPFN_LEN];
    mktmpfn(p);
    EXPECT_EQ(tmpfctr, 1);
}

TEST(LevelCleanup, LocalsAndTemporaryObjectsGo) {
    testkit::boot();
    dmzap(DM_SCALAR);
    dmzap(DM_MATRIX);
    typelmac++;  // a program level
    int counter = tmpvctr;
    macsave("_loc", "x");
    std::string t1 = tmpvn(), t2 = tmpvn();
    double x = 1;
    dmsave(t1.c_str(), DM_SCALAR, 1, &x, sizeof x);
    dmsave(t2.c_str(), DM_MATRIX, 1, &x, sizeof x);
    dmsave("keepme", DM_MATRIX, 1, &x, sizeof x);
    // Runs while typelmac still denotes the ending level; the caller lowers it afterwards. The
    // temporary names are removed under both the scalar and the matrix type, while an ordinary
    // name survives.
    rmtmpdyn(counter, 0);
    EXPECT_EQ(macptr("_loc"), nullptr);
    EXPECT_EQ(dmfind(t1.c_str(), DM_SCALAR, nullptr), nullptr);
    EXPECT_EQ(dmfind(t2.c_str(), DM_MATRIX, nullptr), nullptr);
    EXPECT_NE(dmfind("keepme", DM_MATRIX, nullptr), nullptr);
    typelmac--;
    dmzap(DM_MATRIX);
}

TEST(LevelCleanup, RclassProgramPostsItsPendingResults) {
    testkit::boot();
    retval_clear();
    retval_set_scalar("old", 1);
    typelmac++;
    double n = 74;
    // Pending results are stored under types offset by the level: +64 for scalars, +192 for
    // matrices, +256 and +320 for their row and column names. Posting moves them to the DM_R types
    // checked below.
    dmsave("N", typelmac + 64, 1, &n, sizeof n);
    dmsave("b", typelmac + 192, 1, &n, sizeof n);
    dmsave("b", typelmac + 256, 1, "r", 2);
    dmsave("b", typelmac + 320, 1, "c", 2);
    rmtmpdyn(tmpvctr, 1);
    typelmac--;
    // Posting replaces the earlier results rather than adding to them.
    EXPECT_EQ(retval_find("old"), 0);
    EXPECT_NE(dmfind("N", DM_RSCALAR, nullptr), nullptr);
    EXPECT_NE(dmfind("b", DM_RMATRIX, nullptr), nullptr);
    EXPECT_NE(dmfind("b", DM_RMATROWS, nullptr), nullptr);
    EXPECT_NE(dmfind("b", DM_RMATCOLS, nullptr), nullptr);
    EXPECT_EQ(retval_flag, 2);
    // An r-class program that set nothing leaves no results.
    typelmac++;
    rmtmpdyn(tmpvctr, 1);
    typelmac--;
    EXPECT_EQ(dmfind("N", DM_RSCALAR, nullptr), nullptr);
    EXPECT_EQ(retval_flag, 0);
    // A program of another class does not post.
    retval_set_scalar("old", 1);
    typelmac++;
    dmsave("N", typelmac + 64, 1, &n, sizeof n);
    rmtmpdyn(tmpvctr, 0);
    EXPECT_NE(retval_find("old"), 0);
    // Cleared before the level number is used again, or a later r-class program at that level
    // could post it.
    dmzap(typelmac + 64);
    typelmac--;
    retval_clear();
}

TEST(LevelCleanup, TemporaryVariablesAreDropped) {
    testkit::boot();
    drop_all(1);
    // The temporaries sit between two kept variables, so keep2 must move down from position made +
    // 2 to 2, taking its data with it.
    for (int made : {1, 2, 3}) {
        ASSERT_EQ(addvar("keep1", ST_FLOAT), 0);
        nobs = 2;
        int counter = tmpvctr;
        for (int i = 0; i < made; i++) ASSERT_EQ(addvar(tmpvn().c_str(), ST_DOUBLE), 0);
        ASSERT_EQ(addvar("keep2", ST_INT), 0);
        store(1, 2, 1.5);
        store(nvar, 2, 7);
        int end = tmpvctr;
        rmtmpvn(counter);
        // Dropping the variables does not rewind the counter.
        EXPECT_EQ(tmpvctr, end) << made;
        ASSERT_EQ(nvar, 2) << made;
        EXPECT_STREQ(var_name(1), "keep1");
        EXPECT_STREQ(var_name(2), "keep2");
        EXPECT_EQ(dorir_data(1, 2), 1.5f);
        EXPECT_EQ(dorir_data(2, 2), 7);
        drop_all(1);
    }
}

TEST(VarlistCache, SavedLoadedAndRemoved) {
    testkit::boot();
    lnvar = 3;
    varlist_vr[0] = 3;
    varlist_vr[1] = 1;
    varlist_vr[2] = 2;
    for (int i = 0; i < 3; i++) varlist_rcp[i] = {nullptr, varlist_vr[i]};
    // Two lists share varlist_vr, with blist marking the boundaries: entries 0 to 1 (variables 3
    // and 1) form the first, entry 2 (variable 2) the second. That takes nblist + 1 boundaries.
    nblist = 2;
    blist[0] = 0;
    blist[1] = 2;
    blist[2] = 3;
    ASSERT_EQ(savevlist(), 0);
    // Wiped so that the values checked after loading must come from the cache.
    lnvar = 0;
    nblist = 0;
    varlist_vr[0] = varlist_vr[1] = varlist_vr[2] = 0;
    blist[1] = blist[2] = 0;
    loadvlist();
    EXPECT_EQ(lnvar, 3);
    EXPECT_EQ(nblist, 2);
    EXPECT_EQ(varlist_vr[0], 3);
    EXPECT_EQ(varlist_vr[1], 1);
    EXPECT_EQ(varlist_vr[2], 2);
    EXPECT_EQ(blist[1], 2);
    EXPECT_EQ(blist[2], 3);
    EXPECT_EQ(varlist_rcp[2].var, 2);
    rmvlist();
    // Loading with nothing saved gives an empty list instead of leaving the previous one in place.
    loadvlist();
    EXPECT_EQ(lnvar, 0);
    EXPECT_EQ(nblist, 0);
}
