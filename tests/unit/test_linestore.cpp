// Line stores of the text windows: the circular scroll-back store and the viewer's
// file-backed store.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/kernel/startup.h"
#include "engine/output/linestore.h"

using namespace dorir;

namespace {

std::string rec(int n, char c) { return std::string(static_cast<size_t>(n), c); }

// Starting len at -1 shows whether the store set it: a miss must return null and also a length of
// 0, or the result is "<bad>", which no test expects. An empty record gives "" and so differs from
// a miss. The text is built from pointer and length, without relying on a terminator.
std::string found(circbufdf* s, int n) {
    int len = -1;
    const u8* p = circbuffind(s, n, &len);
    if (!p) return len == 0 ? "<none>" : "<bad>";
    return std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(len));
}

std::string found(infbufdf* s, int n) {
    int len = -1;
    const u8* p = infbuffind(s, n, &len);
    if (!p) return len == 0 ? "<none>" : "<bad>";
    return std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(len));
}

// Owns a store that circbufopen allocated itself, which a single free releases. Do not copy a
// Circ, as both copies would free the same store, and do not use it for a store placed in a
// caller's block.
struct Circ {
    circbufdf* s;
    explicit Circ(int size) : s(circbufopen(size, nullptr)) {}
    ~Circ() { std::free(s); }
};

}  // namespace

TEST(CircularStore, OpenSizes) {
    // A request for 500 bytes is raised to a data area of 1000, and the allocation is 64 bytes
    // larger than that area.
    Circ a(500);
    ASSERT_NE(a.s, nullptr);
    EXPECT_EQ(a.s->dataend - a.s->datastart, 1000);
    EXPECT_EQ(a.s->allocated, 1064);
    // The store's header holds pointers and lies inside the block, so a plain byte array needs the
    // explicit alignment. A caller's block cannot grow, so a size of 500 is refused here instead
    // of raised.
    alignas(8) static u8 block[2000];
    EXPECT_EQ(circbufopen(500, block), nullptr);
    circbufdf* b = circbufopen(2000, block);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->allocated, 0);
    EXPECT_EQ(b->dataend, block + 2000);
    EXPECT_EQ(circbufadd(b, "xy", 2), 1);
    EXPECT_EQ(found(b, 1), "xy");
}

TEST(CircularStore, RecordsThatFitAndThatDoNot) {
    Circ a(500);
    // In a ring of 1000 bytes the longest record is 983. One byte more is refused and uses up no
    // line number, so the next add still returns 1.
    EXPECT_EQ(circbufadd(a.s, rec(984, 'x').data(), 984), 0);
    EXPECT_EQ(a.s->nextline, 1);
    EXPECT_EQ(circbufadd(a.s, "ab", 2), 1);
    EXPECT_EQ(circbufadd(a.s, rec(983, 'y').data(), 983), 2);
    EXPECT_EQ(a.s->firstline, 2);
    EXPECT_EQ(found(a.s, 1), "<none>");
    EXPECT_EQ(found(a.s, 2), rec(983, 'y'));
    // Replacing: the record that does not fit is refused and the last line stays.
    EXPECT_EQ(circbufadd(a.s, "cd", 2), 3);
    EXPECT_EQ(circbufrepl(a.s, rec(984, 'r').data(), 984), 0);
    EXPECT_EQ(a.s->nextline, 4);
    EXPECT_EQ(found(a.s, 3), "cd");
    EXPECT_EQ(circbufrepl(a.s, rec(983, 'r').data(), 983), 3);
    EXPECT_EQ(found(a.s, 3), rec(983, 'r'));
    EXPECT_EQ(a.s->firstline, 3);
}

TEST(CircularStore, WrapsDroppingWholeOldestLines) {
    Circ a(1000);
    std::vector<std::string> all;
    for (int i = 1; i <= 200; i++) {
        // The changing tail length, 0 to 36 characters, makes the records meet the end of the ring
        // at different positions.
        std::string r = "line " + std::to_string(i) + rec(i % 37, '.');
        all.push_back(r);
        ASSERT_EQ(circbufadd(a.s, r.data(), static_cast<int>(r.size())), i);
    }
    circbufdf* s = a.s;
    EXPECT_GT(s->firstline, 1);
    EXPECT_EQ(s->nextline, 201);
    // The numbers just outside the kept range must miss: one line was dropped, the other not yet
    // written.
    EXPECT_EQ(found(s, s->firstline - 1), "<none>");
    EXPECT_EQ(found(s, 201), "<none>");
    // In order forward, backward and from the last line found.
    for (int n = s->firstline; n <= 200; n++) EXPECT_EQ(found(s, n), all[static_cast<size_t>(n - 1)]) << n;
    for (int n = 200; n >= s->firstline; n--) EXPECT_EQ(found(s, n), all[static_cast<size_t>(n - 1)]) << n;
    EXPECT_EQ(found(s, s->firstline + 3), all[static_cast<size_t>(s->firstline + 2)]);
    // The kept lines fill most of the ring.
    int bytes = 0;
    // Each record is counted with 8 bytes of overhead. The bound allows for two records of the
    // largest size and 16 bytes lost at the wrap: 1000 - 106 - 16 = 878.
    for (int n = s->firstline; n <= 200; n++) bytes += 8 + static_cast<int>(all[static_cast<size_t>(n - 1)].size());
    EXPECT_GT(bytes, 1000 - 2 * (8 + 45) - 16);
}

TEST(CircularStore, ReplacingTheLastLine) {
    Circ a(1000);
    EXPECT_EQ(circbufrepl(a.s, "first", 5), 1);  // an empty store appends
    EXPECT_EQ(circbufrepl(a.s, "new", 3), 1);
    EXPECT_EQ(a.s->firstline, 1);
    EXPECT_EQ(a.s->nextline, 2);
    EXPECT_EQ(found(a.s, 1), "new");
    EXPECT_EQ(circbufadd(a.s, "two", 3), 2);
    EXPECT_EQ(circbufrepl(a.s, "TWO!", 4), 2);
    EXPECT_EQ(found(a.s, 1), "new");
    EXPECT_EQ(found(a.s, 2), "TWO!");
    // A record that can never fit is refused without losing the line it would replace.
    EXPECT_EQ(circbufrepl(a.s, rec(990, 'z').data(), 990), 0);
    EXPECT_EQ(a.s->nextline, 3);
    EXPECT_EQ(found(a.s, 2), "TWO!");
    EXPECT_EQ(found(a.s, 1), "new");
    // Replacing across a wrap keeps the numbering.
    for (int i = 3; i <= 60; i++) circbufadd(a.s, rec(40, static_cast<char>('a' + i % 26)).data(), 40);
    EXPECT_EQ(circbufrepl(a.s, "last", 4), 60);
    EXPECT_EQ(found(a.s, 60), "last");
    EXPECT_EQ(found(a.s, 59), rec(40, static_cast<char>('a' + 59 % 26)));
    // Clearing also restarts the numbering, so the next add returns 1 and not 61.
    circbufclear(a.s);
    EXPECT_EQ(found(a.s, 1), "<none>");
    EXPECT_EQ(circbufadd(a.s, "again", 5), 1);
}

TEST(ViewerStore, AddReplaceFind) {
    init_tmp();
    infbufdf* s = infbufopen(20);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(found(s, 1), "<none>");
    EXPECT_EQ(infbufrepl(s, "one", 3), 1);  // an empty store appends
    EXPECT_EQ(infbufadd(s, "two", 3), 2);
    EXPECT_EQ(infbufadd(s, rec(20, 'm').data(), 20), 3);  // exactly the maximum
    EXPECT_EQ(infbufadd(s, rec(21, 'm').data(), 21), 0);
    EXPECT_EQ(infbufrepl(s, "three", 5), 3);
    // An empty record is a line of its own, found with length 0 and a pointer that is not null.
    EXPECT_EQ(infbufadd(s, "", 0), 4);
    EXPECT_EQ(found(s, 0), "<none>");
    EXPECT_EQ(found(s, 5), "<none>");
    const char* want[] = {"one", "two", "three", ""};
    for (int n = 1; n <= 4; n++) EXPECT_EQ(found(s, n), want[n - 1]);
    for (int n = 4; n >= 1; n--) EXPECT_EQ(found(s, n), want[n - 1]);
    // Suspending gives up the descriptor but keeps the lines, and the next find opens the file
    // again.
    infbufsuspend(s);
    EXPECT_EQ(s->fd, -1);
    EXPECT_EQ(found(s, 2), "two");  // reopens by itself
    EXPECT_GE(s->fd, 0);
    EXPECT_EQ(infbufclear(s), 0);
    EXPECT_EQ(found(s, 1), "<none>");
    EXPECT_EQ(infbufadd(s, "fresh", 5), 1);
    EXPECT_EQ(found(s, 1), "fresh");
    infbufclose(s);
}

TEST(ViewerStore, ManyLines) {
    init_tmp();
    infbufdf* s = infbufopen(1642);
    ASSERT_NE(s, nullptr);
    for (int i = 1; i <= 300; i++) {
        std::string r = "line " + std::to_string(i) + rec(i % 50, '#');
        ASSERT_EQ(infbufadd(s, r.data(), static_cast<int>(r.size())), i);
    }
    // The order mixes both ends, neighbours and long jumps in both directions, so a find cannot
    // depend on reading in sequence.
    for (int n : {1, 150, 151, 300, 2, 299, 77}) EXPECT_EQ(found(s, n), "line " + std::to_string(n) + rec(n % 50, '#'));
    infbufdf* t = infbufopen(10);
    ASSERT_NE(t, nullptr);
    // Stores get consecutive ids, and the second is opened while the first is still in use.
    EXPECT_EQ(t->id, s->id + 1);
    infbufclose(t);
    infbufclose(s);
    // Closing a null store must be accepted and do nothing.
    infbufclose(nullptr);
}

TEST(CircularStore, RandomAddsAndReplacesAgreeWithWhatWasStored) {
    Circ a(1500);
    circbufdf* s = a.s;
    // Slot 0 is a filler that makes index and line number equal, so size() is also the number the
    // next add must return.
    std::vector<std::string> byline(1);  // byline[n]: the record of line n
    // A fixed seed repeats the same steps in each run, so a failure can be reproduced. The
    // unsigned arithmetic wraps by definition, and rnd(n) takes the upper bits to give 0 to n - 1.
    unsigned seed = 12345;
    auto rnd = [&](int n) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 16) % static_cast<unsigned>(n));
    };
    for (int step = 0; step < 3000; step++) {
        int len = rnd(120);
        std::string r = rec(len, static_cast<char>('A' + rnd(26)));
        // About one step in four replaces, once there is a line to replace. The number stays the
        // same, so the model overwrites its last entry instead of growing.
        if (rnd(4) == 0 && s->nextline > 1) {
            int n = circbufrepl(s, r.data(), len);
            ASSERT_EQ(n, s->nextline - 1);
            byline[static_cast<size_t>(n)] = r;
        } else {
            int n = circbufadd(s, r.data(), len);
            ASSERT_EQ(n, static_cast<int>(byline.size()));
            byline.push_back(r);
        }
        // Comparing all kept lines after each of the 3000 steps would be slow, so this is done at
        // steps 0, 97, 194 and so on.
        if (step % 97 == 0) {
            int kept = 0;
            for (int n = s->firstline; n < s->nextline; n++) {
                ASSERT_EQ(found(s, n), byline[static_cast<size_t>(n)]) << "step " << step << " line " << n;
                kept += 8 + static_cast<int>(byline[static_cast<size_t>(n)].size());
            }
            // Only what had to go was dropped.
            if (s->firstline > 1) {
                // Before the first drop the ring may be nearly empty, so the bound applies only
                // afterwards: 1500 - 2 * 128 - 16 = 1228 bytes.
                EXPECT_GT(kept, 1500 - 2 * (8 + 120) - 16) << step;
            }
        }
    }
}
