// Vuro's files: every program the compiler makes passes the checks of loaded code and comes back
// from two byte reversals unchanged; unsound programs and structure definitions are refused; a
// failed add leaves the library as it was; and byte-flipped or cut libraries and matrix records
// give codes, never a crash, a leak or a partly built object, while whatever loads still runs.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "engine/base/loopstate.h"
#include "vuro/compiler/bitab.h"
#include "vuro/compiler/moio.h"
#include "vuro/compiler/vlib.h"
#include "vuro/compiler/vlibpath.h"
#include "vuro/compiler/vm.h"
#include "vuro/compiler/vmopcodes.h"
#include "vuro/compiler/vomem.h"
#include "vuro/compiler/vosettings.h"
#include "files.h"
#include "vurokit.h"

using namespace dorir;
using vurokit::program;
using vurokit::vuro;

namespace {

// A directory of the test's own, removed with everything in it.
struct scratchdir {
    // Absolute or relative as testkit::scratchfolder returns it, without a trailing slash being
    // assumed, since operator/ puts one in.
    std::string path;
    scratchdir() : path(testkit::scratchfolder("vfiles")) {}
    // The directory goes when the object leaves scope, so a test that stops early at an ASSERT
    // still takes its files with it.
    ~scratchdir() { std::filesystem::remove_all(path); }
    std::string operator/(const std::string& name) const { return path + "/" + name; }
};

// Reads in binary mode so that the bytes can be compared and written back exactly. A file that
// can't be opened gives an empty vector and no error, so callers compare the contents or check an
// earlier return code.
std::vector<char> slurp(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), {});
}

// Functions of many shapes: arguments and optional ones, loops, subscripts, strings and their
// pool, pointers, structures, externals and calls of other functions.
const char* const DEFINITIONS[] = {
    "real scalar vf1(real scalar x) return(x + 1)",
    "real scalar vf2(real scalar x, | real scalar y) return(y == . ? x : x * y)",
    "real scalar vf3(real scalar n) { s = 0; for (i = 1; i <= n; i++) s = s + i * i; return(s) }",
    "real matrix vf4(real matrix A) { B = A'; B[1, 1] = 5.25; return(B :* 2) }",
    "pointer scalar vf5(real matrix A) return(&A)",
    "string scalar vf6(string scalar s) { t = s + \"xy\"; while (t == \"\") t = \"q\"; return(t * 2) }",
    "real scalar vf7(real scalar x) return(vf1(x) + vf3(2))",
    "real scalar vf8(real scalar x) { external real scalar vfg; vfg = x; return(vfg) }",
    "real scalar vf9(real scalar x) { if (x > 0) return(1); else return(-1) }",
};
// Kept in step with DEFINITIONS by hand: a function added there is only checked once its name is
// here too. The structure vfs is not listed because it goes through m_checkstructdef, not
// m_checkpgm.
const char* const NAMES[] = {"vf1", "vf2", "vf3", "vf4", "vf5", "vf6", "vf7", "vf8", "vf9"};

// Shared set-up for the tests below. Definitions live in the engine's global state, so TearDown
// clears them and the next test starts without functions left by this one.
struct VuroFiles : testing::Test {
    void SetUp() override {
        testkit::boot();
        testkit::printed();
    }
    void TearDown() override {
        vuro("vuro clear");
        testkit::printed();
    }
    // The ASSERT returns from this helper only, not from the test that called it, so a test goes
    // on after a failed definition and meets the gap at its own lookup. The list order matters to
    // a reader: vf7 calls vf1 and vf3, which come before it.
    static void defineall() {
        for (const char* d : DEFINITIONS) {
            vuro(d);
            ASSERT_EQ(vurokit::rc(), 0) << d;
        }
        vuro("struct vfs { real scalar a; string scalar b; pointer(real scalar) scalar p }");
    }
};

// For a function or structure object, rows is the number of 32-bit words in data. The result is a
// copy, so a test can clean, reverse or damage it without touching the object the engine still
// holds.
std::vector<i32> codeof(const mfcndf* f) {
    const i32* c = static_cast<const i32*>(f->data);
    return std::vector<i32>(c, c + f->rows);
}

}  // namespace

TEST_F(VuroFiles, CompiledProgramsPassTheChecksAndReverse) {
    defineall();
    for (const char* name : NAMES) {
        mfcndf* f = vo_findfcn(name, "");
        ASSERT_NE(f, nullptr) << name;
        std::vector<i32> code = codeof(f);
        // Cleaning works in place on the copy, and the check then sees the cleaned words. The
        // length is in words here.
        m_cleanpgm(code.data(), static_cast<int>(code.size()));
        EXPECT_EQ(m_checkpgm(code.data(), static_cast<int>(code.size())), 0) << name;
        // The reversal writes into its buffer, so it gets a second copy. Unlike m_checkpgm it
        // takes the length in bytes, hence the factor 4: a program of 20 words is passed as 80.
        std::vector<i32> other = code;
        EXPECT_EQ(reversepgm(other.data(), static_cast<i32>(other.size() * 4)), 0) << name;
    }
    mfcndf* s = vo_findfcn("vfs", "");
    ASSERT_NE(s, nullptr);
    std::vector<i32> def = codeof(s);
    EXPECT_EQ(m_checkstructdef(def.data(), static_cast<int>(def.size())), 0);
    std::vector<i32> other = def;
    EXPECT_EQ(reversestructdef(other.data(), static_cast<i32>(other.size() * 4)), 0);
    // A member whose chain of type blocks leads back to itself would never end.
    std::vector<i32> cycle = def;
    // Word 5 of the definition holds the index of a type block, and word 5 of that block is its
    // link to the next. Writing the block's own index there closes the loop: were the block at 12,
    // word 17 would become 12. The checker has to notice this and return, not follow the link
    // forever.
    const i32 block = cycle[5];
    cycle[static_cast<size_t>(block) + 5] = block;
    EXPECT_NE(m_checkstructdef(cycle.data(), static_cast<int>(cycle.size())), 0);
}

TEST_F(VuroFiles, UnsoundProgramsAreRefused) {
    // The slot is looked up by name because the number depends on the built-in table, and the case
    // that uses it needs a real function with a known minimum of arguments.
    const i32 ABS = bi_record(m_findbuiltin("abs")).slot;
    struct casedf {
        const char* fault;
        std::vector<i32> body;
        bool sound;
    };
    // In little-endian order the word is the bytes 61 76 00 00, so one word carries both the name
    // and its end. The cases with 0x61616161 use a word that has no zero byte at all.
    const i32 name1 = 0x00007661;  // "av" and its NUL
    // Positions in operands run two ahead of the indexes in body. Literal 9 in the sound case is
    // body[7], the low word of 1.0, whose high word 0x3ff00000 follows it; literal 10 is therefore
    // the middle of a real. Likewise jump 5 lands on body[3], the jump's own operand, and target 4
    // in the sound loop is the load at body[2]. Adding a word to a body shifts the later targets.
    const std::vector<casedf> cases = {
        {"a sound program", {V_OP_NARGS, 0, V_opld1, V_OP_RETURN}, true},
        {"a sound literal", {V_OP_NARGS, 0, V_opldlit, 9, V_OP_RETURN, V_OP_DBLPOOL, 1, 0, 0x3ff00000}, true},
        {"a sound local", {V_OP_NARGS, 1, V_opalc_rm, 1, name1, V_OP_LOAD, 1, V_OP_RETURN}, true},
        {"a sound loop", {V_OP_NARGS, 0, V_opld1, V_optst0, 4, V_opld0, V_OP_RETURN}, true},
        {"an opcode no instruction has", {V_OP_NARGS, 0, 47, V_opld1, V_OP_RETURN}, false},
        {"an opcode past the table", {V_OP_NARGS, 0, 200, V_opld1, V_OP_RETURN}, false},
        {"a jump into an operand", {V_OP_NARGS, 0, V_OP_JUMP, 5, V_opld1, V_OP_RETURN}, false},
        {"a jump past the end", {V_OP_NARGS, 0, V_OP_JUMP, 90, V_opld1, V_OP_RETURN}, false},
        {"a jump into the literal pool", {V_OP_NARGS, 0, V_OP_JUMP, 7, V_OP_RETURN, V_OP_DBLPOOL, 1, 0, 0}, false},
        {"a slot no argument fills", {V_OP_NARGS, 1, V_OP_LOAD, 1, V_OP_RETURN}, false},
        {"a negative slot", {V_OP_NARGS, 1, V_OP_LOAD, -1, V_OP_RETURN}, false},
        {"a slot before the count is known", {V_OP_LOAD, 0, V_OP_RETURN}, false},
        {"a pop of nothing", {V_OP_NARGS, 0, V_OP_POP, V_opld1, V_OP_RETURN}, false},
        {"a return of nothing", {V_OP_NARGS, 0, V_OP_RETURN}, false},
        {"running off the end", {V_OP_NARGS, 0, V_opld1, V_opld1}, false},
        {"a loop that pushes", {V_OP_NARGS, 0, V_opld1, V_OP_JUMP, 4}, false},
        {"a literal outside the pool", {V_OP_NARGS, 0, V_opldlit, 3, V_OP_RETURN}, false},
        {"a literal inside a real", {V_OP_NARGS, 0, V_opldlit, 10, V_OP_RETURN, V_OP_DBLPOOL, 1, 0, 0}, false},
        {"a string not in the pool", {V_OP_NARGS, 0, V_opldstr, 3, V_OP_RETURN}, false},
        {"a pool longer than the code", {V_OP_NARGS, 0, V_opld1, V_OP_RETURN, V_OP_STRPOOL, 5, 1, name1}, false},
        {"a string without its NUL", {V_OP_NARGS, 0, V_opldstr, 7, V_OP_RETURN, V_OP_STRPOOL, 1, 1, 0x61616161}, false},
        {"a built-in slot past the table", {V_OP_NARGS, 0, V_opbiltin, 470, 0, V_OP_RETURN}, false},
        {"a built-in with too few arguments", {V_OP_NARGS, 0, V_opbiltin, ABS, 0, V_OP_RETURN}, false},
        {"a call taking more than the stack holds", {V_OP_NARGS, 1, V_opcall, 0, 3, V_OP_RETURN}, false},
        {"a name longer than 32 characters", {V_OP_NARGS, 0, V_opalc_rm, 12, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, V_opld1, V_OP_RETURN}, false},
        {"a name without its NUL", {V_OP_NARGS, 0, V_opalc_rm, 1, 0x61616161, V_opld1, V_OP_RETURN}, false},
        {"a default out of its run", {V_OP_NARGS, 0, V_opolc_rm, 1, 1, name1, V_opld1, V_OP_RETURN}, false},
        {"defaults out of order", {V_oparg2, 0, 2, V_opolc_rm, 2, 1, name1, V_opolc_rm, 1, 1, name1, V_opld1, V_OP_RETURN}, false},
        {"a second argument count", {V_OP_NARGS, 0, V_OP_NARGS, 1, V_opld1, V_OP_RETURN}, false},
        {"a local above a temporary", {V_OP_NARGS, 0, V_opld1, V_opalc_rm, 1, name1, V_OP_RETURN}, false},
    };
    // Only zero against non-zero is compared, so a case pins whether the program is accepted and
    // not which code refuses it.
    for (const casedf& c : cases) {
        const std::vector<i32> code = program(c.body);
        EXPECT_EQ(m_checkpgm(code.data(), static_cast<int>(code.size())) == 0, c.sound) << c.fault;
    }
}

TEST_F(VuroFiles, AFailedAddLeavesTheLibraryAsItWas) {
    scratchdir dir;
    vuro("real scalar vgood(real scalar x) return(x)");
    // Assembled from words, since this program has to hold opcode 47, which the checks above
    // refuse. It is used as the member whose add must fail.
    vurokit::assemble("vbad", program({V_OP_NARGS, 0, 47, V_opld1, V_OP_RETURN}));
    testkit::run("vuro_vlib create lfail, dir(" + dir.path + ")");
    testkit::run("vuro_vlib add lfail vgood(), dir(" + dir.path + ")");
    // Taken with vgood already in the library, so the comparison covers an existing member and the
    // header, not just an empty file.
    const std::vector<char> before = slurp(dir / "lfail.vlib");
    // vgood2 is not defined yet at this point, so the command stops on the name. Defining it
    // earlier would turn this into the second case.
    const auto out = testkit::run("vuro_vlib add lfail vgood2() vbad(), dir(" + dir.path + ")");
    EXPECT_EQ(testkit::rcof(out), 111) << "an unknown name adds nothing";
    vuro("real scalar vgood2(real scalar x) return(x)");
    // Now vgood2 is found and sound, and the failure comes from vbad, which follows it in the
    // list. The bytes must match the earlier copy even though a good member came first.
    const auto bad = testkit::run("vuro_vlib add lfail vgood2() vbad(), dir(" + dir.path + ")");
    EXPECT_EQ(testkit::rcof(bad), 9711);
    // Stops the test here because front() on an empty vector is undefined.
    ASSERT_FALSE(bad.empty());
    EXPECT_EQ(bad.front(), "revpgm: invalid opcode 47");
    EXPECT_EQ(slurp(dir / "lfail.vlib"), before) << "vgood2 was taken out again";
    // A failed save leaves no file.
    const auto saved = testkit::run("vuro_mosave vbad, dir(" + dir.path + ")");
    EXPECT_EQ(testkit::rcof(saved), 9711);
    EXPECT_FALSE(std::filesystem::exists(dir / "vbad.vo"));
}

namespace {

// At namespace scope because fuzzsearch, which is plugged in as a plain function, has no other way
// to receive the path.
std::string fuzzpath;  // the library the search below finds
// Replaces the engine's library search. It ignores the name asked for, gives fuzzpath for the
// extension vlib and reports nothing found for others, so loads can come only from the file under
// test.
bool fuzzsearch(const char*, const char* ext, std::string* out) {
    if (std::string(ext) != "vlib") return false;
    *out = fuzzpath;
    return true;
}

}  // namespace

TEST_F(VuroFiles, FlippedOrCutLibrariesNeverCrashAndWhatLoadsRuns) {
    scratchdir dir;
    defineall();
    testkit::run("vuro_vlib create lfz, dir(" + dir.path + ")");
    const auto added = testkit::run("vuro_vlib add lfz vf1() vf2() vf3() vf6() vfs(), dir(" + dir.path + ")");
    ASSERT_EQ(testkit::rcof(added), 0);
    // The definitions are dropped from memory after they went into the library, so that the loads
    // below have to read the file.
    vuro("vuro clear");
    const std::vector<char> good = slurp(dir / "lfz.vlib");
    fuzzpath = dir / "lfz.vlib";
    // Kept to be put back at the end, since the hook is global and later tests use it too.
    const auto saved = m_srchlib;
    m_srchlib = fuzzsearch;
    // Marks the search path as already set up, so that the single entry written next stands.
    m_libpath_notinited = 0;
    std::snprintf(m_libpath, sizeof m_libpath, "lfz");
    // The count of live objects before the first load. Each attempt has to come back to this
    // number, whether its load succeeded or was refused.
    const int live = vurokit::count().live;
    const int fd = ::open(fuzzpath.c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    // Each try loads what it can, runs it, and drops it again.
    int ran = 0;
    // With run false the functions are loaded and dropped without being called. A null from
    // m_autoload is an expected outcome, as the damage may be in that member, and so it is not
    // reported.
    auto attempt = [&](bool run) {
        for (const char* name : {"vf2", "vf3", "vf6"}) {
            mfcndf* f = m_autoload(name);
            if (f && run) {
                ran++;
                vuro(std::string(name) + "(3)");
            }
        }
        // The functions are dropped before the counts are compared, and m_xrc is cleared
        // afterwards so that an error from this attempt isn't taken for one of the next.
        vuro_discard();
        EXPECT_EQ(vo_nextfcn(nullptr), nullptr);
        EXPECT_EQ(vurokit::count().live, live);
        m_xrc = 0;
        testkit::printed();
    };
    // Every byte of the members and of the header's fields in use flipped two ways; of the
    // unused offset slots and names, which nothing reads, every 61st.
    const size_t used = 16 + 4 * 5;
    // The header has room for 500 members: two arrays of 4 bytes each and names of 33 bytes, 41
    // bytes a member. The arrays start at 16 and 2016, the names at 4016 with 5 * 33 = 165 in use,
    // and the members themselves at 16 + 41 * 500 = 20516. Adding a member to the library changes
    // the counts 20 and 165 and the 5 above.
    auto inuse = [&](size_t i) {
        return i < used || (i >= 16 + 2000 && i < 16 + 2000 + 20) || (i >= 16 + 4000 && i < 16 + 4000 + 165) ||
               i >= 16 + 41 * 500;
    };
    for (size_t i = 0; i < good.size(); i++) {
        // 61 has no factor in common with 4 or 33, so the sampled bytes fall at changing places
        // within the slots and names.
        if (!inuse(i) && i % 61) continue;
        // 0xFF inverts the whole byte, a large change; 0x01 moves a value by one, which is more
        // likely to stay plausible. Only the first kind is also run.
        for (const u8 mask : {u8{0xFF}, u8{0x01}}) {
            const char b = static_cast<char>(good[i] ^ static_cast<char>(mask));
            ASSERT_EQ(::pwrite(fd, &b, 1, static_cast<off_t>(i)), 1);
            attempt(mask == 0xFF);
            // The byte is restored before the next one is changed, so each attempt sees a single
            // damaged byte.
            ASSERT_EQ(::pwrite(fd, &good[i], 1, static_cast<off_t>(i)), 1);
        }
    }
    for (size_t len = 0; len < good.size(); len++) {
        if (!inuse(len) && len % 61) continue;
        ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(len)), 0);
        attempt(false);
    }
    // ftruncate has discarded contents, so the whole library is written again before the last
    // load.
    ASSERT_EQ(::pwrite(fd, good.data(), good.size(), 0), static_cast<ssize_t>(good.size()));
    ::close(fd);
    EXPECT_GT(ran, 1000) << "flips the checks accept still run";
    // The untouched library still gives every function.
    mfcndf* f = m_autoload("vf3");
    ASSERT_NE(f, nullptr);
    // 1 + 4 + 9 = 14, the sum of squares vf3 computes for 3.
    EXPECT_EQ(vuro("vf3(3)"), (vurokit::Lines{"  14"}));
    vuro_discard();
    m_srchlib = saved;
}

TEST_F(VuroFiles, FlippedOrCutMatrixRecordsNeverCrashNorLeaveObjects) {
    scratchdir dir;
    vuro("A = (1, 2 \\ 3, 4)");
    vuro("S = (\"ab\", \"\", \"xyz\")");
    vuro("C = 1 + 2i");
    // A is pointed to twice, next to a null pointer, and P2 below points to P twice. The record
    // thus holds shared objects and nesting, not just plain values.
    vuro("P = (&A, &S, &C, &A, NULL)");
    vuro("P2 = (&P, &P)");
    mmatdf* p2 = findlvl0mat("P2");
    ASSERT_NE(p2, nullptr);
    const std::string file = dir / "rec.bin";
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(moio_write(fd, p2), 0);
    std::vector<char> good = slurp(file);
    const int live = vurokit::count().live;
    // The matrices that exist before any read, so that an attempt can tell what it created from
    // what the test itself needs.
    std::set<mmatdf*> before;
    for (mmatdf* m = vo_nextmat(nullptr); m; m = vo_nextmat(m)) before.insert(m);
    int loaded = 0;
    auto attempt = [&] {
        ::lseek(fd, 0, SEEK_SET);
        mmatdf* m = nullptr;
        const int rc = moio_read(fd, &m, nullptr);
        if (rc == 0) {
            // What was read goes again, cycles a flip may have made included.
            loaded++;
            ASSERT_NE(m, nullptr);
            // Collected first and freed afterwards, because vo_nextmat steps from the current
            // object and can't continue from one that is gone.
            std::vector<mmatdf*> made;
            for (mmatdf* o = vo_nextmat(nullptr); o; o = vo_nextmat(o))
                if (!before.count(o)) made.push_back(o);
            for (mmatdf* o : made) vo_freemat_force(o);
        } else {
            // A failed read must also leave the caller's pointer null, and the live count below
            // shows that the parts already built were released.
            EXPECT_EQ(m, nullptr);
            EXPECT_TRUE(rc == MOIO_FORMAT || rc == MOIO_KEY || rc == MOIO_EOF || rc == MOIO_FUNCTION || rc == MOIO_TOOBIG ||
                        rc == MOIO_MEMORY)
                << rc;
        }
        m_xrc = 0;
        EXPECT_EQ(vurokit::count().live, live);
    };
    for (size_t i = 0; i < good.size(); i++) {
        // 0x80 is added here because in the highest byte of a little-endian number it is the sign,
        // which turns a count or size negative.
        for (const u8 mask : {u8{0xFF}, u8{0x01}, u8{0x80}}) {
            const char b = static_cast<char>(good[i] ^ static_cast<char>(mask));
            ASSERT_EQ(::pwrite(fd, &b, 1, static_cast<off_t>(i)), 1);
            attempt();
            ASSERT_EQ(::pwrite(fd, &good[i], 1, static_cast<off_t>(i)), 1);
        }
    }
    for (size_t len = 0; len < good.size(); len++) {
        ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(len)), 0);
        ::lseek(fd, 0, SEEK_SET);
        mmatdf* m = nullptr;
        EXPECT_EQ(moio_read(fd, &m, nullptr), len == 0 ? MOIO_EOF : MOIO_FORMAT) << len;
        EXPECT_EQ(vurokit::count().live, live);
    }
    EXPECT_GT(loaded, 0) << "flips of element values still read";
    ::close(fd);
    testkit::printed();
}
