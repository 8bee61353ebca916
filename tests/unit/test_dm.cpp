// The named-object store: lookups by name and kind, hit counting and moves to the chain's
// head, kind lists, re-adding in place, whole-kind moves, the dump file and failure messages,
// and the mark that every object entering a kind of r() leaves in retval_flag.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/data/dm.h"
#include "engine/data/results.h"
#include "files.h"
#include "harness.h"

using namespace dorir;

namespace {
// Kinds well away from those the engine uses during the tests.
constexpr dmkind K1 = 4445;
constexpr dmkind K2 = 4395;

void* put(const char* name, dmkind kind, const char* text, int length = 0) {
    return dmsave(name, kind, length, text, std::strlen(text) + 1);
}

struct StoreTest : ::testing::Test {
    void SetUp() override {
        testkit::boot();
        dmzap(K1);
        dmzap(K2);
    }
    void TearDown() override {
        dmzap(K1);
        dmzap(K2);
    }
};
}  // namespace

TEST_F(StoreTest, SameNameDifferentKindsAreIndependent) {
    void* a = put("obj", K1, "one");
    void* b = put("obj", K2, "two");
    EXPECT_STREQ(static_cast<char*>(dmfind("obj", K1, nullptr)), "one");
    dmrm(a);
    EXPECT_EQ(dmfind("obj", K1, nullptr), nullptr);
    EXPECT_EQ(dmfind("obj", K2, nullptr), b);
}

TEST_F(StoreTest, NewestOfSameNameAndKindFoundFirst) {
    void* older = put("dup", K1, "old", 1);
    void* newer = put("dup", K1, "new", 2);
    int len = 0;
    EXPECT_EQ(dmfind("dup", K1, &len), newer);
    EXPECT_EQ(len, 2);
    EXPECT_EQ(dmnamenext(newer, K1), older);
    EXPECT_EQ(dmnamenext(older, K1), nullptr);
}

TEST_F(StoreTest, HitsMoveAnObjectToTheHeadOfItsChain) {
    // Two names in one bucket: find one whose hash collides with "a".
    int target = dmhash("a");
    std::string other;
    for (int i = 0; other.empty(); i++) {
        std::string cand = "n" + std::to_string(i);
        if (dmhash(cand.c_str()) == target) other = cand;
    }
    void* first = put("a", K1, "x");
    put(other.c_str(), K1, "y");  // now heads the chain
    dmentrydf* e = dmheader(first);
    ASSERT_EQ(dmdebugpos(e), 1);
    for (int i = 0; i < 10; i++) dmfind("a", K1, nullptr);
    EXPECT_EQ(dmdebugpos(e), 1);
    dmfind0("a", K1);  // never counts
    EXPECT_EQ(dmdebugpos(e), 1);
    dmfind("a", K1, nullptr);  // the eleventh hit
    EXPECT_EQ(dmdebugpos(e), 0);
    EXPECT_EQ(e->hits, 0);
}

TEST_F(StoreTest, WalkingKindListsAndAllKinds) {
    put("p", K1, "1", 10);
    put("q", K1, "2", 20);
    char name[33];
    int out = 0;
    std::vector<std::string> seen;
    std::vector<int> lens;
    for (void* p = dmnext(nullptr, name, K1, &out); p; p = dmnext(p, name, K1, &out)) {
        seen.push_back(name);
        lens.push_back(out);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"q", "p"}));
    EXPECT_EQ(lens, (std::vector<int>{20, 10}));

    put("r", K2, "3");
    // Over all kinds: ascending kind order, the kind reported.
    int lastkind = -1;
    std::vector<int> kinds;
    for (void* p = dmnext(nullptr, name, -1, &out); p; p = dmnext(p, name, -1, &out)) {
        EXPECT_GE(out, lastkind);
        lastkind = out;
        if (out == K1 || out == K2) kinds.push_back(out);
    }
    EXPECT_EQ(kinds, (std::vector<int>{K2, K1, K1}));
}

TEST_F(StoreTest, ReaddKeepsOrReplacesByTheSlackRule) {
    void* big = dmadd("big", K1, 0, 200);
    std::memset(big, 'z', 200);
    EXPECT_EQ(dmreadd("big", K1, 5, 7, 200), big);
    EXPECT_EQ(static_cast<char*>(big)[199], 'z');
    EXPECT_EQ(dmheader(big)->length, 5);
    EXPECT_EQ(dmheader(big)->level, 7);

    void* small = dmadd("small", K1, 0, 100);
    void* again = dmreadd("small", K1, 0, -1, 100);  // capacity under 128: never kept
    EXPECT_NE(again, nullptr);
    EXPECT_EQ(dmfind("small", K1, nullptr), again);
    (void)small;
}

TEST_F(StoreTest, RetypeAllPutsMovedObjectsFirst) {
    put("k2a", K2, "a");
    put("k1a", K1, "b");
    put("k1b", K1, "c");
    dmretypeall(K1, K2);
    char name[33];
    std::vector<std::string> seen;
    for (void* p = dmnext(nullptr, name, K2, nullptr); p; p = dmnext(p, name, K2, nullptr)) seen.push_back(name);
    EXPECT_EQ(seen, (std::vector<std::string>{"k1b", "k1a", "k2a"}));
    EXPECT_EQ(dmnext(nullptr, name, K1, nullptr), nullptr);
}

TEST_F(StoreTest, CopyAndDropFlag) {
    put("src", K1, "payload", 3);
    void* c = dmcp("dst", K2, "src", K1, 0);
    ASSERT_NE(c, nullptr);
    EXPECT_STREQ(static_cast<char*>(c), "payload");
    EXPECT_EQ(dmheader(c)->length, 3);
    EXPECT_EQ(dmcp("dst", K2, "nosuch", K1, 1), nullptr);
    EXPECT_EQ(dmfind("dst", K2, nullptr), nullptr);
}

TEST(StoreDump, RoundTripReversesOrderAndKeepsFields) {
    testkit::boot();
    std::string path;
    int fd = testkit::scratchfile("dmtest", &path);
    ASSERT_GE(fd, 0);
    // Dump only what this test adds: save and restore the whole store around it.
    dmzap(K1);
    put("first", K1, "1");
    void* second = put("second", K1, "22", 4);
    dmheader(second)->level = 9;
    wrinit();
    EXPECT_EQ(dmwrite(fd), 0);
    dmshutdown();
    lseek(fd, 0, SEEK_SET);
    EXPECT_EQ(dmread(fd), 0);
    char name[33];
    int len = 0;
    void* p = dmnext(nullptr, name, K1, &len);
    ASSERT_NE(p, nullptr);
    EXPECT_STREQ(name, "first");  // reloaded in reverse order
    p = dmnext(p, name, K1, &len);
    EXPECT_STREQ(name, "second");
    EXPECT_EQ(len, 4);
    EXPECT_EQ(dmheader(p)->level, 9);
    EXPECT_STREQ(static_cast<char*>(p), "22");
    dmzap(K1);

    // A dump cut inside a payload reloads with 1, keeping what was read.
    ASSERT_EQ(ftruncate(fd, 0), 0);
    lseek(fd, 0, SEEK_SET);
    put("whole", K1, "abc");
    wrinit();
    dmwrite(fd);
    off_t size = lseek(fd, 0, SEEK_END);
    ASSERT_EQ(ftruncate(fd, size - 104 - 2), 0);
    dmshutdown();
    lseek(fd, 0, SEEK_SET);
    EXPECT_EQ(dmread(fd), 1);
    close(fd);
    unlink(path.c_str());
    dmzap(K1);
}

TEST(StoreFailure, MemerrNamesTheObject) {
    testkit::boot();
    struct Case {
        dmkind kind;
        const char* name;
        const char* text;
    };
    const Case cases[] = {
        {3361, "_x", "insufficient memory for local macro x"},
        {20, "N", "insufficient memory for scalar r(N)"},
        {7, "prog", "insufficient memory for program prog"},
        {100, "h", "insufficient memory for held estimates h"},
        {4000, "w", "insufficient memory for  w"},
    };
    for (const Case& c : cases) {
        testkit::capture().lines.clear();
        memerr(c.name, c.kind);
        kdmflush(kdm_reswin);
        ASSERT_EQ(testkit::capture().lines.size(), 1u);
        EXPECT_EQ(testkit::capture().lines[0], c.text);
    }
}

// However an object enters a kind of r() (made there, retyped one by one or whole, copied), bit 2
// of retval_flag says so, and clearing r() then removes it.
TEST_F(StoreTest, EveryWayIntoRMarksRetvalFlag) {
    struct way {
        const char* what;
        void (*enter)(dmkind rkind);
    };
    const way ways[] = {
        {"made", [](dmkind k) { put("rx", k, "v"); }},
        {"retyped", [](dmkind k) { dmretype(put("rx", K1, "v"), k); }},
        {"retyped whole", [](dmkind k) {
             put("rx", K1, "v");
             dmretypeall(K1, k);
         }},
        {"copied", [](dmkind k) {
             put("rx", K1, "v");
             dmcp("rx", k, "rx", K1, 0);
         }},
    };
    for (const way& w : ways)
        for (dmkind k = DM_RSCALAR; k <= DM_RMATCOLS; k++) {
            retval_clear();
            ASSERT_EQ(retval_flag, 0);
            w.enter(k);
            EXPECT_TRUE(retval_flag & 2) << w.what << " into kind " << k;
            retval_clear();
            EXPECT_EQ(dmfind0("rx", k), nullptr) << w.what << " into kind " << k;
            dmzap(K1);
        }
    // Other kinds leave the flag alone.
    put("rx", K2, "v");
    EXPECT_EQ(retval_flag, 0);
}
