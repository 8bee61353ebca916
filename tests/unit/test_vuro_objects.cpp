// Vuro values underneath the machine: matrix objects and their reference counts, the recycling
// object memory, string blocks, element and block copies between every pair of element types
// and forms, structure copies, and dataset views.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "datakit.h"
#include "engine/data/vartype.h"
#include "vuro/compiler/vm.h"
#include "vuro/compiler/vocopy.h"
#include "vuro/compiler/vomem.h"
#include "vuro/compiler/vosettings.h"
#include "vuro/compiler/voview.h"
#include "vurokit.h"

using namespace dorir;
using vurokit::Lines;

namespace {

// Every test starts at the prompt level with both error codes at zero. The call to printed()
// discards its result because it also empties the collected output, so a later comparison sees
// just the lines its own test caused.
struct VuroObjects : testing::Test {
    void SetUp() override {
        testkit::boot();
        testkit::printed();
        m_xrc = m_xrc_first = 0;
        m_rt.level = 0;
    }
};

// Sets element k of a string matrix.
void setstr(mmatdf* m, i64 k, const std::string& s) {
    // ASSERT_EQ needs a void function and returns from this helper alone. After a failed store the
    // calling test goes on and reports its own mismatches too.
    ASSERT_EQ(selreplace(m_str(m), k, s.data(), static_cast<i64>(s.size())), 0);
}

// The length comes from the block's header, not from a terminator, so embedded NUL bytes are kept.
// A null element also reads as an empty string, so tests that must tell the two apart look at the
// pointer itself.
std::string strat(const mmatdf* m, i64 k) {
    const char* b = m_str(m)[k];
    return b ? std::string(sel_bytes(b), static_cast<size_t>(sel_length(b))) : std::string();
}

// A real matrix holding values, row by row.
mmatdf* reals(int rows, int cols, std::initializer_list<double> v, const char* name = "") {
    // The values are copied without comparing their number to the shape, so v must hold no more
    // than rows x cols of them. An empty name makes a temporary.
    mmatdf* m = m_mkmat(name, MT_REAL, rows, cols);
    std::copy(v.begin(), v.end(), m_dbl(m));
    return m;
}

}  // namespace

// ---- matrix objects ---------------------------------------------------------------------------------

TEST_F(VuroObjects, NewObjectsTakeTheirLevelAndCount) {
    // The name and the call level together decide both fields. A temporary takes the current
    // level, while a named object gets level -1 whatever the call depth. Only the named one made
    // at the prompt starts with a reference.
    struct Case {
        const char* what;
        const char* name;
        int calllevel;
        int level, count;
    } const cases[] = {
        {"temporary at the prompt", "", 0, 0, 0},
        {"temporary in a call", "", 2, 2, 0},
        {"named at the prompt: held by its name", "g", 0, -1, 1},
        {"named in a call: held once pushed", "h", 2, -1, 0},
    };
    for (const Case& c : cases) {
        // The level must be set before m_mkmat, which reads it while making the object.
        m_rt.level = c.calllevel;
        mmatdf* m = m_mkmat(c.name, MT_STRING, 2, 3);
        ASSERT_NE(m, nullptr) << c.what;
        EXPECT_EQ(m->level, c.level) << c.what;
        EXPECT_EQ(m->refcnt, c.count) << c.what;
        for (int k = 0; k < 6; k++) EXPECT_EQ(m_str(m)[k], nullptr) << c.what << ": strings start empty";
        vo_free(m);
    }
    // Back at the prompt, so that the global below is made there and not inside the last case's
    // call.
    m_rt.level = 0;
    mmatdf* g = m_mkglobalmat("gg", MT_POINTER, 0, 0);
    EXPECT_EQ(g->level, -1);
    EXPECT_EQ(g->refcnt, 1);
    EXPECT_EQ(g->rows + g->cols, 0) << "an empty matrix is made";
    vo_free(g);
}

// The name lookups depend on the level field, and m_rmobject gives up one reference: it returns 1
// when that frees the object and 0 when the object lives on.
TEST_F(VuroObjects, GlobalsAreFoundByLevelAndRemovedWithTheirHolders) {
    mmatdf* g = m_mkmat("g", MT_REAL, 1, 1);
    *m_dbl(g) = 4;
    // Giving the name to m_mkmat would have produced a level -1 global. An unnamed object takes
    // level 0, and writing the name afterwards leaves that level as it is.
    mmatdf* l0 = m_mkmat("", MT_REAL, 1, 1);
    std::strcpy(l0->name, "l0");  // a named local of the prompt
    EXPECT_EQ(findglobalmat("g"), g);
    EXPECT_EQ(findglobalmat("l0"), nullptr) << "level 0 is not global";
    EXPECT_EQ(findlvl0mat("l0"), l0);
    EXPECT_EQ(findglobalrs("g", -1), 4);
    mmatdf* s = m_mkmat("s", MT_STRING, 1, 1);
    mmatdf* v = m_mkmat("v", MT_REAL, 2, 1);
    EXPECT_EQ(findglobalrs("s", -1), -1) << "a string scalar gives the default";
    EXPECT_EQ(findglobalrs("v", -1), -1) << "a 2 x 1 real gives the default";
    g->refcnt = 2;  // a pointer elsewhere holds it
    // The count goes from 2 to 1, so the object outlives its name. That is why g is still readable
    // here and is freed by hand at the end.
    EXPECT_EQ(m_rmobject(g), 0);
    EXPECT_EQ(g->refcnt, 1);
    EXPECT_EQ(findglobalmat("g"), nullptr) << "no longer found by name";
    EXPECT_EQ(m_rmobject(g), 0) << "an invisible object is left alone";
    // s was made at the prompt with a count of 1, so this call frees it. It must not appear among
    // the vo_free calls below.
    EXPECT_EQ(m_rmobject(s), 1) << "the last holder frees it";
    vo_free(g);
    vo_free(v);
    vo_free(l0);
}

TEST_F(VuroObjects, ShapeChecks) {
    mmatdf* a = m_mkmat("", MT_REAL, 3, 4);
    // Each shape is tried as an operand for a 3 x 4 result, where a dimension of 1 is stretched.
    // For zero-based element (2, 1) the full matrix gives 2 * 4 + 1 = 9, a single column gives row
    // 2, a single row gives column 1, and a scalar gives 0.
    const struct {
        int rows, cols;
        bool conformable;
        i64 index;  // of result element (2, 1)
    } shapes[] = {{3, 4, true, 9}, {1, 1, true, 0}, {3, 1, true, 2}, {1, 4, true, 1}, {4, 3, false, -1}, {1, 3, false, -1}};
    for (const auto& s : shapes) {
        // Only the header's shape is rewritten and the data is never read, so one object serves
        // all the cases.
        a->rows = s.rows;
        a->cols = s.cols;
        EXPECT_EQ(iscconformable(3, 4, a), s.conformable) << s.rows << "x" << s.cols;
        if (s.conformable) {
            EXPECT_EQ(cconformidx(3, 4, 2, 1, a), s.index) << s.rows << "x" << s.cols;
        }
    }
    const struct {
        int rows, cols, rc;
    } voids[] = {{0, 0, 0}, {1, 1, 0}, {0, 1, -1}, {1, 0, -1}};
    for (const auto& v : voids) {
        a->rows = v.rows;
        a->cols = v.cols;
        // Cleared in each round, since a 3204 from an earlier shape would otherwise still be there
        // when 0 is expected.
        m_xrc = 0;
        EXPECT_EQ(notscalarorvoid(a), v.rc) << v.rows << "x" << v.cols;
        EXPECT_EQ(m_xrc, v.rc ? 3204 : 0);
    }
    // The shape the object was allocated with is put back before it is freed.
    a->rows = 3;
    a->cols = 4;
    m_xrc = 0;
    // These checks return 1 for a refusal and 0 for success. A dimension must fit a signed 32-bit
    // integer: 2147483648 is one too many, while 2147483647 passes, even beside a zero.
    EXPECT_EQ(m_checkrandc(2147483648LL, 1), 1);
    EXPECT_EQ(m_xrc, 3300);
    m_xrc = 0;
    EXPECT_EQ(m_checkrandc(1, -1), 1);
    EXPECT_EQ(m_checkrandc(2147483647LL, 0), 0);
    // Starting from 7 shows that the product 0 is really stored and not just left over.
    i64 out = 7;
    EXPECT_EQ(m_canmultiply(&out, 0, 1LL << 62), 0);
    EXPECT_EQ(out, 0);
    // 2^32 * 2^32 is 2^64, beyond a signed 64-bit result. The sum of INT64_MAX and 1 below is past
    // the same limit by one.
    EXPECT_EQ(m_canmultiply(&out, 1LL << 32, 1LL << 32), 1);
    EXPECT_EQ(m_canadd(&out, INT64_MAX, 1), 1);
    EXPECT_EQ(m_canadd(&out, 2, 3), 0);
    EXPECT_EQ(out, 5);
    vo_free(a);
}

TEST_F(VuroObjects, RefusedMemoryRaises3900WithItsMessage) {
    // The value 1 makes the next allocation the one that is refused.
    vo_failat = 1;
    EXPECT_EQ(m_mkmat("x", MT_COMPLEX, 2, 3), nullptr);
    EXPECT_EQ(m_xrc, MX_CUSTOM);
    // m_xrc ends up as the general MX_CUSTOM, so the specific code has to be read from
    // m_xrc_first. Both are cleared afterwards so that the next failure records its own.
    EXPECT_EQ(m_xrc_first, 3900);
    EXPECT_EQ(testkit::printed(), Lines({"                 <istmt>:  3900  unable to allocate complex x[2,3]"}));
    m_xrc = m_xrc_first = 0;
    // The element count, about 4.6e18, still fits in 64 bits, but at 8 bytes each the size in
    // bytes does not. No armed failure is needed here.
    EXPECT_EQ(m_mkmat("", MT_REAL, 2147483647, 2147483647), nullptr) << "the size overflows";
    EXPECT_EQ(m_xrc_first, 3900);
    EXPECT_EQ(testkit::printed().at(0).rfind("                 <istmt>:  3900  unable to allocate real", 0), 0u);
    m_xrc = 0;
    mmatdf* m = m_mkmat("", MT_REAL, 2, 2);
    vo_failat = 1;
    // After a refused reshape the old data is gone although rows and cols still describe it. Code
    // that handles this failure must not go by the shape alone, and vo_free has to cope with the
    // null data.
    EXPECT_EQ(m_remkmat(m, MT_REAL, VW_ARRAY, 3, 3), 1);
    EXPECT_EQ(m_xrc, 3900) << "a reshape sets the code without a message";
    EXPECT_EQ(m->data, nullptr);
    EXPECT_EQ(m->rows, 2) << "the old shape stays";
    EXPECT_TRUE(testkit::printed().empty());
    vo_free(m);
    vo_failat = 0;
}

// ---- object memory -------------------------------------------------------------------------------

TEST_F(VuroObjects, RecycleStacksKeepAtMost250BuffersAnd500Headers) {
    // Emptying the stacks first makes the counts below depend on this test alone.
    vo_reinit();
    std::vector<mmatdf*> made;
    // All 501 are made before any is freed. Freeing each one in turn would hand the same header
    // and buffer round again, and the stacks would never fill.
    for (int i = 0; i < 501; i++) made.push_back(m_mktsmat());
    for (mmatdf* m : made) vo_free(m);
    EXPECT_EQ(vo_scalarsfree(), VO_SCALARSLOTS) << "the 251st buffer is freed";
    EXPECT_EQ(vo_headersfree(), VO_HEADERSLOTS) << "the 501st header leaves the store";
    // A null argument starts the walk over live matrices, so this also fails if any other matrix
    // is still alive.
    EXPECT_EQ(vo_nextmat(nullptr), nullptr) << "recycled headers are not live";
    mmatdf* again = m_mktsmat();
    EXPECT_EQ(vo_scalarsfree(), VO_SCALARSLOTS - 1) << "a scalar takes a recycled buffer";
    vo_free(again);
    vo_reinit();
    EXPECT_EQ(vo_scalarsfree(), 0);
    EXPECT_EQ(vo_headersfree(), 0);
}

// The last four large data blocks freed wait for a request of their size, whose object then
// takes the block itself.
TEST_F(VuroObjects, LargeBlocksWaitForTheNextRequestOfTheirSize) {
    vo_reinit();
    std::vector<void*> blocks;
    for (int cols = 200000; cols < 200005; cols++) {  // 1.6 MB each, five sizes
        mmatdf* m = m_mkmat("", MT_REAL, 1, cols);
        // The address is kept only to be compared later; it is not read through after the free.
        blocks.push_back(m->data);
        vo_free(m);
    }
    EXPECT_EQ(vo_bigblocksfree(), 4) << "the oldest of five goes back to the allocator";
    mmatdf* newest = m_mkmat("", MT_REAL, 1, 200004);
    EXPECT_EQ(newest->data, blocks[4]);
    // 100001 complex elements take 200002 doubles, the size of the third block made, which is
    // blocks[2].
    mmatdf* second = m_mkmat("", MT_COMPLEX, 1, 100001);  // 200002 doubles
    EXPECT_EQ(second->data, blocks[2]) << "the size decides, not the element type";
    EXPECT_EQ(vo_bigblocksfree(), 2);
    mmatdf* other = m_mkmat("", MT_REAL, 1, 200005);
    EXPECT_EQ(vo_bigblocksfree(), 2) << "no block of that size waits";
    mmatdf* small = m_mkmat("", MT_REAL, 100, 100);
    vo_free(small);
    EXPECT_EQ(vo_bigblocksfree(), 2) << "blocks below 1 MB go back at once";
    // Two blocks are waiting, of 200001 and 200003 doubles. These three would make five, so the
    // oldest is given up and four remain.
    for (mmatdf* m : {newest, second, other}) vo_free(m);
    EXPECT_EQ(vo_bigblocksfree(), 4);
    vo_failat = 1;
    // A block of exactly this size was freed just above and is waiting, so the refusal must be
    // decided before the waiting blocks are searched.
    EXPECT_EQ(m_mkmat("", MT_REAL, 1, 200005), nullptr) << "an armed failure is not met from the waiting blocks";
    EXPECT_EQ(m_xrc_first, 3900);
    m_xrc = m_xrc_first = 0;
    testkit::printed();
    vo_reinit();
    EXPECT_EQ(vo_bigblocksfree(), 0);
}

// p holds itself through its own elements, so releasing those elements during a resize or a free
// comes back to p.
TEST_F(VuroObjects, CyclesOfPointersAreFreedOnce) {
    mmatdf* p = m_mkmat("", MT_POINTER, 2, 1);
    p->refcnt = 1;  // the holder that will let it go
    pelreplace(m_ptr(p), 0, p);
    EXPECT_EQ(p->refcnt, 2);
    // The size stays the same, yet the resize releases the old elements. The self-reference goes,
    // the count falls from 2 to 1, and the outside holder keeps p alive.
    ASSERT_EQ(vo_resize(p, p->alloc), 0);
    EXPECT_EQ(p->refcnt, 1) << "a resize keeps the releases of the matrix by its own elements";
    // pelreplace releases whatever the slot held before, so the resized elements must be
    // initialised before they are set again.
    pelinit(p);
    pelreplace(m_ptr(p), 0, p);
    pelreplace(m_ptr(p), 1, p);
    // Both slots point at p here, so its own release is met twice while it is being freed. Nothing
    // may touch p afterwards.
    vo_freemat(p);  // the sanitizer reports a second free
    SUCCEED();
}

TEST_F(VuroObjects, PrivateFunctionsAreFoundOnlyUnderTheirClass) {
    mfcndf* pub = vurokit::assemble("f", vurokit::program({V_opstop}));
    // It is assembled under another name and renamed afterwards. With flags set to 1 it then
    // answers as the private f of class myado, beside the public f.
    mfcndf* priv = vurokit::assemble("myado", vurokit::program({V_opstop}));
    std::strcpy(priv->name, "f");
    priv->flags = 1;
    EXPECT_EQ(vo_findfcn("f", ""), pub) << "no class: never a private function";
    EXPECT_EQ(vo_findfcn("f", "myado"), priv) << "the class's private function first";
    EXPECT_EQ(vo_findfcn("f", "other"), pub);
    // When a name is in use, this buffer receives the function that occupies it, with the class in
    // front if that function is private.
    char taken[80];
    EXPECT_FALSE(fcnnameavbl("f", "", taken, sizeof taken));
    EXPECT_STREQ(taken, "f");
    EXPECT_FALSE(fcnnameavbl("f", "myado", taken, sizeof taken));
    EXPECT_STREQ(taken, "myado.f");
    EXPECT_TRUE(fcnnameavbl("f", "other", taken, sizeof taken)) << "another class may define its own";
    vo_freefcn(pub);
    vo_freefcn(priv);
}

TEST_F(VuroObjects, OldAutoloadedFunctionsAreDroppedOldestFirst) {
    std::vector<mfcndf*> fs;
    for (int i = 0; i < 4; i++) {
        // 1024 words of 4 bytes make 4 KB of code each, about 16 KB for the four, which is well
        // over the 10 KB limit set below.
        mfcndf* f = vurokit::assemble(("a" + std::to_string(i)).c_str(), std::vector<i32>(1024, V_opstop));
        f->view = 1;
        f->clock = 10 + i;
        // The test marks the functions as autoloaded by hand, so it must also add their sizes to
        // the running total that m_dropoldfcns works down.
        m_albytes += static_cast<i64>(f->alloc);
        fs.push_back(f);
    }
    fs[0]->refcnt = 2;  // in use: never dropped
    vemosize = 10;
    // a0 has the lowest clock but is passed over because of its count. Counting code alone,
    // dropping a1 leaves 12 KB and dropping a2 leaves 8 KB, which is within the limit, so a3
    // survives.
    m_dropoldfcns();
    EXPECT_LE(m_albytes, 10 * 1024);
    EXPECT_NE(vo_findfcn("a0", ""), nullptr) << "in use";
    EXPECT_EQ(vo_findfcn("a1", ""), nullptr) << "the oldest free one goes first";
    EXPECT_NE(vo_findfcn("a3", ""), nullptr);
    // The surviving autoloaded functions get clock 1 and the system clock restarts at 2, so any
    // use from now on is stamped later than they are.
    m_resetclock();
    EXPECT_EQ(m_sysclock, 2);
    EXPECT_EQ(vo_findfcn("a3", "")->clock, 1) << "autoloaded functions become older than any use";
    vemosize = 400;
    // The extra hold is dropped first, so that a0 no longer counts as in use when everything is
    // discarded.
    fs[0]->refcnt = 1;
    vuro_discard();
    EXPECT_EQ(vo_nextfcn(nullptr), nullptr);
    EXPECT_EQ(m_albytes, 0);
}

// ---- string blocks and copies ---------------------------------------------------------------

TEST_F(VuroObjects, StringBlocksKeepTheirBytes) {
    mmatdf* s = m_mkmat("", MT_STRING, 1, 3);
    // The explicit length is needed because building a std::string from a plain literal would stop
    // at the NUL.
    setstr(s, 0, std::string("a\0b", 3));
    EXPECT_EQ(sel_length(m_str(s)[0]), 3);
    char* before = m_str(s)[0];
    ASSERT_EQ(selrecreate(m_str(s), 0, 3), 0);
    EXPECT_EQ(m_str(s)[0], before) << "the same length keeps the block and its bytes";
    EXPECT_EQ(strat(s, 0), std::string("a\0b", 3));
    ASSERT_EQ(selreplace(m_str(s), 0, "x", 0), 0);
    EXPECT_EQ(m_str(s)[0], nullptr) << "no block for the empty string";
    mmatdf* t = m_mkmat("", MT_STRING, 1, 3);
    setstr(s, 1, std::string("n\0ul", 4));
    ASSERT_EQ(matcpy_sa_sa(t, 0, 0, s, 0, 0, 1, 3), 0);
    EXPECT_EQ(strat(t, 1), std::string("n\0ul", 4)) << "NUL bytes survive a copy between arrays";
    vo_free(s);
    vo_free(t);
}

TEST_F(VuroObjects, StringOrder) {
    // Builds a block by hand: a 4-byte count that includes the terminator, then the text and a
    // NUL. For "ab" that is 7 bytes with a count of 3. The vector starts zeroed, which supplies
    // the final NUL.
    auto block = [](const std::string& s) {
        std::vector<char> b(s.size() + 5, 0);
        const i32 w = static_cast<i32>(s.size() + 1);
        std::memcpy(b.data(), &w, 4);
        std::memcpy(b.data() + 4, s.data(), s.size());
        return b;
    };
    // Null sorts before any text and a prefix before its longer form. The last pair needs bytes
    // compared as unsigned: 0xc8 is 200 there, but as a signed char it would be -56 and sort
    // before 0x64.
    const struct {
        const char* a;
        const char* b;
    } ordered[] = {{nullptr, "a"}, {"a", "ab"}, {"ab", "b"}, {"\x64", "\xc8"}};
    for (const auto& o : ordered) {
        std::vector<char> x = o.a ? block(o.a) : std::vector<char>(), y = block(o.b);
        const char* a = o.a ? x.data() : nullptr;
        EXPECT_LT(exstrcmp(a, y.data()), 0) << (o.a ? o.a : "null") << " before " << o.b;
        EXPECT_GT(exstrcmp(y.data(), a), 0);
    }
    EXPECT_EQ(exstrcmp(nullptr, nullptr), 0);
}

TEST_F(VuroObjects, CopiesBetweenElementTypes) {
    const int types[] = {MT_REAL, MT_COMPLEX, MT_STRING, MT_POINTER, MT_STRUCT};
    // Which source types each destination takes: element copy, then block copy.
    auto elok = [](int d, int s) { return d == s || (d == MT_COMPLEX && s == MT_REAL); };
    // Block copies accept one pair more than element copies, a struct source into a pointer
    // destination. Of the 25 pairs, 6 pass as elements and 7 as blocks.
    auto blockok = [&](int d, int s) { return elok(d, s) || (d == MT_POINTER && s == MT_STRUCT); };
    for (int d : types) {
        for (int s : types) {
            mmatdf* dst = m_mkmat("", d, 1, 1);
            mmatdf* src = m_mkmat("", s, 1, 1);
            if (s == MT_REAL || s == MT_COMPLEX) m_dbl(src)[0] = 1;
            if (s == MT_COMPLEX) m_imag(src)[0] = 2;
            // Cleared before each of the two copies, so that an expected 0 cannot be spoiled by
            // the 3250 of an earlier pair.
            m_xrc = 0;
            EXPECT_EQ(elcpy_x_x(dst, 0, 0, src, 0, 0), elok(d, s) ? 0 : 1) << d << " <- " << s;
            EXPECT_EQ(m_xrc, elok(d, s) ? 0 : 3250) << d << " <- " << s;
            m_xrc = 0;
            EXPECT_EQ(matcpy_x_x(dst, 0, 0, src, 0, 0, 1, 1), blockok(d, s) ? 0 : 1) << d << " <- " << s;
            EXPECT_EQ(m_xrc, blockok(d, s) ? 0 : 3250) << d << " <- " << s;
            vo_free(dst);
            vo_free(src);
        }
    }
    mmatdf* raw = m_mktodd(16);
    mmatdf* r = m_mkmat("", MT_REAL, 1, 1);
    m_xrc = 0;
    EXPECT_EQ(elcpy_x_x(raw, 0, 0, r, 0, 0), 1);
    EXPECT_EQ(m_xrc, 3999) << "a raw destination is an internal error";
    vo_free(raw);
    vo_free(r);
}

TEST_F(VuroObjects, RealsWidenToComplexKeepingMissingValues) {
    mmatdf* r = reals(1, 3, {1, misval, extmisval(1)});
    mmatdf* c = m_mkmat("", MT_COMPLEX, 1, 3);
    ASSERT_EQ(matcpy_x_x(c, 0, 0, r, 0, 0, 1, 3), 0);
    EXPECT_EQ(m_imag(c)[0], 0);
    EXPECT_EQ(m_imag(c)[1], misval) << "a missing real is missing in both parts";
    EXPECT_EQ(m_imag(c)[2], extmisval(1)) << "with its own code";
    vo_free(r);
    vo_free(c);
}

TEST_F(VuroObjects, PointerCopiesTakeReferences) {
    mmatdf* target = m_mkmat("", MT_REAL, 1, 1);
    // This count stands for the test's own hold, so the target survives when the pointers to it
    // are released.
    target->refcnt = 1;
    mmatdf* p = m_mkmat("", MT_POINTER, 1, 2);
    pelreplace(m_ptr(p), 0, target);
    pelreplace(m_ptr(p), 0, target);
    EXPECT_EQ(target->refcnt, 2) << "replacing a target by itself keeps one reference";
    // Slot 1 was null, so the copy only adds a reference, taking the count from 2 to 3.
    ASSERT_EQ(matcpy_pa_pa(p, 0, 1, p, 0, 0, 1, 1), 0);
    EXPECT_EQ(target->refcnt, 3);
    // Each slot is both source and destination, so every reference taken is matched by one
    // released and the count stays at 3.
    ASSERT_EQ(matcpy_pa_pa(p, 0, 0, p, 0, 0, 1, 2), 0) << "a block copied onto itself";
    EXPECT_EQ(target->refcnt, 3);
    ASSERT_EQ(fillwithmissing(p), 0);
    EXPECT_EQ(target->refcnt, 1) << "filling with missing releases the targets";
    EXPECT_EQ(m_ptr(p)[0], nullptr);
    vo_free(p);
    vo_free(target);
    // This target starts with count 0, so q becomes its only holder. Filling q with missing frees
    // it, which is why it is not freed by name.
    mmatdf* only = m_mkmat("", MT_REAL, 1, 1);
    mmatdf* q = m_mkmat("", MT_POINTER, 1, 1);
    pelreplace(m_ptr(q), 0, only);
    ASSERT_EQ(fillwithmissing(q), 0);  // frees its only holder's target: the sanitizer sees any leak
    vo_free(q);
}

TEST_F(VuroObjects, WholeObjectCopies) {
    mmatdf* a = reals(2, 2, {1, 2, 3, 4});
    a->refcnt = 1;
    mmatdf* d = m_mkmat("", MT_STRING, 1, 1);
    setstr(d, 0, "old");
    double* block = m_dbl(a);
    // The two objects trade contents: d takes over the block of reals and a is left with the
    // string "old". Both still have to be freed.
    ASSERT_EQ(cpymat(d, a, 1), 0);
    EXPECT_EQ(m_dbl(d), block) << "a temporary held once is moved, not copied";
    EXPECT_EQ(a->eltype, MT_STRING) << "it holds the old contents, to be released";
    mmatdf* b = reals(1, 3, {5, 6, 7});
    // A count of 2 means someone else still reads the block, so cpymat may not take it away from
    // b.
    b->refcnt = 2;
    ASSERT_EQ(cpymat(d, b, 1), 0);
    EXPECT_NE(m_dbl(d), m_dbl(b)) << "a shared source is copied";
    EXPECT_EQ(d->rows, 1);
    EXPECT_EQ(m_dbl(d)[2], 7);
    EXPECT_EQ(cpymat(d, d, 1), 0) << "an array copied onto itself is left alone";
    mmatdf* dup = m_dupmat(b);
    ASSERT_NE(dup, nullptr);
    EXPECT_EQ(dup->refcnt, 0);
    EXPECT_EQ(m_dbl(dup)[1], 6);
    for (mmatdf* m : {a, b, d, dup}) vo_free(m);
}

TEST_F(VuroObjects, StructInstancesAreCopiedDeeply) {
    // Each member is a new temporary with count 0, and storing it in the instance gives it its
    // only reference. Releasing the instance therefore releases its members.
    auto instance = [](int members) {
        mmatdf* inst = m_mkmat("", MT_POINTER, members, 1);
        for (int k = 0; k < members; k++) pelreplace(m_ptr(inst), k, reals(1, 1, {static_cast<double>(k)}));
        return inst;
    };
    mmatdf* src = instance(2);
    src->refcnt = 1;
    mmatdf* slot = instance(3);
    slot->refcnt = 1;
    mmatdf* old = m_ptr(slot)[0];
    // The slot is passed by address because the call may put a different instance in it.
    ASSERT_EQ(copyastruct(&slot, src), 0);
    EXPECT_EQ(slot->rows, 2) << "an instance of another member count is reshaped";
    EXPECT_NE(m_ptr(slot)[0], m_ptr(src)[0]) << "members are copies";
    EXPECT_EQ(m_dbl(m_ptr(slot)[1])[0], 1);
    (void)old;  // released by the reshape: the sanitizer sees a leak otherwise
    mmatdf* shared = src;
    // Now src has two holders, the test and the slot. The copy moves the slot to a new instance
    // and gives up its share of src, which brings the count back to 1.
    src->refcnt++;
    ASSERT_EQ(copyastruct(&shared, src), 0);
    EXPECT_NE(shared, src) << "a slot sharing the source gets an instance of its own";
    EXPECT_EQ(src->refcnt, 1);
    // A null source empties the slot, and the instance made just above has to be released along
    // with it.
    ASSERT_EQ(copyastruct(&shared, nullptr), 0);
    EXPECT_EQ(shared, nullptr);
    m_release(slot);
    m_release(src);
}

// ---- views ------------------------------------------------------------------------------------

TEST_F(VuroObjects, ViewsReadAndStoreTheDataset) {
    datakit::cleardata();
    const int x = datakit::mkvar("x", std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8});
    const int s = datakit::mkvar("s", 5);
    for (int j = 1; j <= 8; j++) safe_sstore(s, j, ("t" + std::to_string(j)).c_str());
    safe_sstore(s, 2, "");
    mmatdf* range = m_mktview(MT_REAL, VW_RANGE, 4, 1);
    // A range view's index vector holds one variable number per column and then the first
    // observation. With one column, entry 1 is that observation, so the four rows stand for
    // observations 5 to 8.
    m_vw(range)[0] = x;
    m_vw(range)[1] = 5;
    EXPECT_EQ(v_el(range, 2, 0), 7) << "first observation 5, row 2";
    v_sto_el(range, 0, 0, 50);
    EXPECT_EQ(dorir_data(x, 5), 50);
    mmatdf* list = m_mktview(MT_STRING, VW_LIST, 3, 1);
    const i32 obs[] = {3, 1, 2};
    // A list view keeps the variable number first and then one observation number per row, in any
    // order: row 0 reads observation 3, row 1 observation 1 and row 2 observation 2.
    m_vw(list)[0] = s;
    std::copy(obs, obs + 3, m_vw(list) + 1);
    char buf[VW_SBUF];
    EXPECT_STREQ(v_sel(list, 0, 0, buf), "t3");
    v_sto_sel(list, 0, 0, "abcdefghij");
    EXPECT_STREQ(v_sel(list, 0, 0, buf), "abcde") << "a store keeps the variable's width";
    v_sto_el(list, 1, 0, 9);
    EXPECT_STREQ(v_sel(list, 1, 0, buf), "t1") << "a number into a string variable changes nothing";
    mmatdf* strview = m_mktview(MT_STRING, VW_RANGE, 1, 1);
    m_vw(strview)[0] = x;
    m_vw(strview)[1] = 1;
    v_sto_sel(strview, 0, 0, "no");
    EXPECT_EQ(dorir_data(x, 1), 1) << "a text into a numeric variable changes nothing";
    // Row 3 of the range stands for observation 8, which is now past the end. The data itself is
    // untouched, so once nobs is 8 again the old value shows that the store had no effect.
    nobs = 6;
    EXPECT_GE(v_el(range, 3, 0), misval) << "a row beyond the last observation reads missing";
    v_sto_el(range, 3, 0, 1);  // and takes no store
    nobs = 8;
    EXPECT_EQ(dorir_data(x, 8), 8);
    EXPECT_EQ(hasmissing(range, 0), 0);
    v_sto_el(range, 1, 0, extmisval(1));
    EXPECT_EQ(hasmissing(range, 0), 1) << ".a counts";
    ASSERT_EQ(viewtoarray(list), 0);
    EXPECT_EQ(list->view, VW_ARRAY);
    EXPECT_EQ(strat(list, 0), "abcde");
    // Row 2 is observation 2, whose text was set to empty above.
    EXPECT_EQ(m_str(list)[2], nullptr) << "an empty text becomes a null element";
    mmatdf* empty = m_mkmat("", MT_REAL, 0, 3);
    // With no elements to look at, the second argument decides the answer: 0 counts an empty
    // matrix as having missing values and 1 does not.
    EXPECT_EQ(hasmissing(empty, 0), 1);
    EXPECT_EQ(hasmissing(empty, 1), 0);
    mmatdf* c = m_mkmat("", MT_COMPLEX, 1, 4);
    range->rows = 1;
    range->cols = 1;
    mmatdf* wide = m_mktview(MT_REAL, VW_RANGE, 1, 4);
    // All four columns name the same variable and entry 4 is the first observation, so each
    // element of this row reads x in observation 2, which is 2.
    for (int j = 0; j < 4; j++) m_vw(wide)[j] = x;
    m_vw(wide)[4] = 2;
    ASSERT_EQ(matcpy_x_x(c, 0, 0, wide, 0, 0, 1, 4), 0);
    EXPECT_EQ(m_dbl(c)[0], 2);
    EXPECT_EQ(m_imag(c)[0], 0) << "a real view copied into a complex array";
    for (mmatdf* m : {range, list, strview, empty, c, wide}) vo_free(m);
    datakit::cleardata();
}
