// The Vuro machine: the stack's limit, programs assembled word by word (jumps, stores, argument
// checks, opcodes outside the table, quiet exits and Break), calls with arguments passed by
// reference, the traceback of run-time errors, deep recursion, and the one-step runs of common
// instruction pairs checked against the instructions run one by one.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/loopstate.h"
#include "engine/data/vartype.h"
#include "vuro/compiler/bitab.h"
#include "vuro/compiler/vm.h"
#include "vuro/compiler/vomem.h"
#include "vuro/compiler/vosettings.h"
#include "vurokit.h"

using namespace dorir;
using vurokit::Lines;
using vurokit::runbody;
using vurokit::vuro;

namespace {

struct VuroMachine : testing::Test {
    void SetUp() override {
        testkit::boot();
        testkit::printed();
    }
};

// A test's built-in in a slot no built-in uses: it runs the action and pushes void.
void (*action)() = nullptr;
// The built-in's arguments are popped before the action runs. Void is pushed only while m_xrc is
// still 0, so an action that sets an exit code leaves no result on the stack. An action that only
// sets stopflag still gets its void, and the Break is then noticed outside this function.
void testbuiltin(int nargs, int) {
    for (int i = 0; i < nargs; i++) m_pop();
    if (action) action();
    if (m_xrc == 0) opldvoid();
}
constexpr int TESTSLOT = 470;

}  // namespace

TEST_F(VuroMachine, TheStackHolds65535Values) {
    mmatdf* v = m_mkmat("", MT_REAL, 1, 1);
    // The test holds a reference of its own. Clearing the stack must bring the count back to 1 and
    // not to 0, because v is read again afterwards and then freed by hand.
    v->refcnt = 1;
    mmatdf** base = m_stak;
    // The loop has to end through its bound and not through a refused push, since m_xrc is
    // expected to be 0 right after it. That ties VM_STACKSLOTS to 65,536, one more than the values
    // the stack accepts.
    int pushed = 0;
    while (pushed < VM_STACKSLOTS - 1 && m_push(v)) pushed++;
    EXPECT_EQ(pushed, 65535);
    EXPECT_EQ(m_xrc, 0) << "the 65,535th push succeeds";
    EXPECT_FALSE(m_push(v));
    EXPECT_EQ(m_xrc, 3998);
    EXPECT_EQ(m_stak, base + 65535) << "the top is unchanged";
    clearstack(base);
    EXPECT_EQ(v->refcnt, 1);
    // The refused push left 3998 in m_xrc. It is cleared so that the programs below start without
    // an error.
    m_xrc = 0;
    vo_free(v);
    // The same through code: the loads of a program.
    std::vector<i32> loads = {V_opld1};
    // V_opld1 gives the first value and the loop 65,534 more, which makes exactly 65,535. Each
    // load is two words, the opcode and its operand 0.
    for (int i = 1; i < 65535; i++) {
        loads.push_back(V_OP_LOAD);
        loads.push_back(0);
    }
    std::vector<i32> full = loads;
    full.push_back(V_OP_RETURN);
    EXPECT_EQ(runbody(full), 0);
    // One load more than the limit: the same program that returned 0 must now fail on its last
    // load.
    std::vector<i32> over = loads;
    over.insert(over.end(), {V_OP_LOAD, 0, V_OP_RETURN});
    Lines out;
    EXPECT_EQ(runbody(over, &out), 3998);
    EXPECT_EQ(out, Lines({"                 <istmt>:  3998  stack overflow"}));
    EXPECT_EQ(m_stak, vuro_system_stak) << "the statement leaves the stack as it found it";
}

TEST_F(VuroMachine, AssembledPrograms) {
    struct Case {
        const char* what;
        // Jump targets are word numbers in the whole program, so body[0] is word 2. In the jump
        // case the target 6 is body[4], the V_opld1, and the load of 0 with its listing at words 4
        // and 5 is passed over. In the NULL case the target 5 is simply the next word, so only the
        // acceptance of the test is checked.
        std::vector<i32> body;  // from word 2
        int rc;
        Lines out;
    } const cases[] = {
        {"a value shown", {V_opld1, V_oplist2, V_OP_POP, V_opstop}, 0, {"  1"}},
        {"a jump over a load", {V_OP_JUMP, 6, V_opld0, V_oplist2, V_opld1, V_oplist2, V_OP_POP, V_opstop}, 0, {"  1"}},
        {"a zero test takes the jump", {V_opld0, V_optst0, 8, V_opld1, V_oplist2, V_OP_POP, V_opstop}, 0, {}},
        {"missing is true", {V_opldmiss, V_optst0, 8, V_opld1, V_oplist2, V_OP_POP, V_opstop}, 0, {"  1"}},
        {"the argument count of a statement is 0", {V_OP_NARGS, 1, V_opstop}, 3001,
         {"                 <istmt>:  3001  expected 1 arguments but received 0"}},
        {"opcode 0", {V_opnoop}, 3997, {"                 <istmt>:  3997  unimplemented opcode"}},
        {"an opcode not assigned", {82}, 3997, {"                 <istmt>:  3997  unimplemented opcode"}},
        {"an opcode outside the table, the last word of the code", {156}, 3997,
         {"                 <istmt>:  3997  unimplemented opcode"}},
        {"a negative opcode", {-5}, 3997, {"                 <istmt>:  3997  unimplemented opcode"}},
        {"a pointer test on NULL", {V_opldnull, V_optst0, 5, V_opstop}, 0, {}},
        {"a string condition", {V_opldstr, 9, V_optst0, 6, V_opstop, V_OP_STRPOOL, 1, 1, 'a'}, 3250,
         {"                 <istmt>:  3250  type mismatch"}},
        {"a built-in slot not written", {V_opbiltin, 1, 1, V_opstop}, 3996,
         {"                  rows():  3996  built-in unallocated", "                 <istmt>:     -  function returned error"}},
        {"the placeholder slot", {V_opbiltin, 4, 0, V_opstop}, 3995,
         {"                  null():  3995  unallocated function", "                 <istmt>:     -  function returned error"}},
    };
    // Slot 1 (rows()) stands empty while the cases run, as a slot without its handler.
    struct emptyslot {
        // The member initialiser runs before the constructor's body, so the handler is saved
        // before the slot is emptied. The destructor puts it back when the test ends.
        bihandler kept = m_bihandler(1);
        emptyslot() { m_setbi(1, nullptr); }
        ~emptyslot() { m_setbi(1, kept); }
    } slot1;
    // The stack and the count of live matrices are checked after failing programs too: an error in
    // mid-program must release whatever had been pushed, or the next case would start from a
    // shifted stack.
    for (const Case& c : cases) {
        Lines out;
        EXPECT_EQ(runbody(c.body, &out), c.rc) << c.what;
        EXPECT_EQ(out, c.out) << c.what;
        EXPECT_EQ(m_stak, vuro_system_stak) << c.what;
        EXPECT_EQ(vurokit::count().live, 0) << c.what << ": no matrix is left behind";
    }
}

TEST_F(VuroMachine, QuietExitsAndBreak) {
    m_setbi(TESTSLOT, testbuiltin);
    struct Case {
        const char* what;
        // A negative m_xrc leaves quietly with its positive value as return code: -5 gives 5 and
        // the single line r(5);. MX_EXIT ends with 0 and prints nothing.
        void (*act)();
        int rc;
        Lines out;
    } const cases[] = {
        {"exit(5)", [] { m_xrc = -5; }, 5, {"r(5);"}},
        {"exit()", [] { m_xrc = MX_EXIT; }, 0, {}},
        {"Break", [] { stopflag = 1; }, 1, {"--Break--", "r(1);"}},
    };
    for (const Case& c : cases) {
        // A handler is a plain function pointer and cannot carry the case with it, so the action
        // travels through the file's variable.
        action = c.act;
        // The built-in runs two calls deep: f calls g, which calls the built-in.
        vurokit::assemble("g", vurokit::program({V_opbiltin, TESTSLOT, 0, V_OP_RETURN}));
        vuro("function f() return(g())");
        EXPECT_EQ(vuro("f()"), c.out) << c.what << ": no line of the traceback";
        EXPECT_EQ(vurokit::rc(), c.rc) << c.what;
        // After the Break case the flag may still be set, and it must not stop the vuro_drop that
        // follows.
        stopflag = 0;
        // Both functions are dropped so that the next case can define them anew.
        testkit::run("vuro_drop f() g()");
    }
    action = nullptr;
    m_setbi(TESTSLOT, nullptr);
}

TEST_F(VuroMachine, CallsPassArgumentsByReference) {
    struct Case {
        const char* line;
        Lines out;
    } const cases[] = {
        {"function setarg(x) x = 7", {}},
        {"a = 1; setarg(a); a", {"  7"}},
        {"function keep(x) return(x)", {}},
        {"b = 2; c = keep(b); c = 3; b", {"  2"}},
        {"function mk() { real scalar t; t = 4; return(t) }", {}},
        {"mk() + 1", {"  5"}},
        {"function noargs() return(9)", {}},
        {"noargs()", {"  9"}},
    };
    // The cases depend on their order: each call uses a function or a global made by an earlier
    // line. setarg(a) writes 7 through its parameter into a, while assigning 3 to c must not reach
    // b, although c came from returning b's argument.
    for (const Case& c : cases) EXPECT_EQ(vuro(c.line), c.out) << c.line;
    EXPECT_EQ(vurokit::count().unlinked, 0);
}

TEST_F(VuroMachine, RunTimeErrorsPrintATraceback) {
    vuro("function f() return((1,2) + (1\\2))");
    vuro("function g() return(f())");
    EXPECT_EQ(vuro("g()"), Lines({"                     f():  3200  conformability error",
                                  "                     g():     -  function returned error",
                                  "                 <istmt>:     -  function returned error", "r(3200);"}));
    // The flag is on only while h() is compiled and off again when it runs. The [1] in the
    // traceback therefore comes from what the compiler stored in the function.
    m_lnumflg = 1;
    vuro("function h() return((1,2) + 1)");
    m_lnumflg = 0;
    EXPECT_EQ(vuro("h()"), Lines({"                     h():  3200  conformability error [1]",
                                  "                 <istmt>:     -  function returned error", "r(3200);"}));
    EXPECT_EQ(vurokit::count().unlinked, 0) << "a failed statement leaves no matrix of count 0";
}

TEST_F(VuroMachine, DeepRecursionStopsAtTheStack) {
    vuro("function rec(n) return(rec(n))");
    const Lines out = vuro("rec(1)");
    EXPECT_EQ(vurokit::rc(), 3998);
    // Each level of the recursion that was reached adds a line to the traceback, hence the great
    // length. This is an ASSERT because the lines below index into out.
    ASSERT_GT(out.size(), 1000u);
    EXPECT_EQ(out.front(), "                   rec():  3998  stack overflow");
    EXPECT_EQ(out[out.size() - 2], "                 <istmt>:     -  function returned error");
    EXPECT_EQ(m_stak, vuro_system_stak);
    EXPECT_EQ(vuro("1 + 1"), Lines({"  2"})) << "the session goes on";
}

// The one-step runs of a comparison with its branch and of + or - with its store must agree bit
// for bit with the instructions run one by one (without the optimiser the pairs never form).
TEST_F(VuroMachine, OneStepPairsAgreeWithSingleSteps) {
    const double mv = misval;
    const std::vector<std::pair<double, double>> values = {
        {1, 2}, {2, 1}, {3, 3}, {-0.0, 0.0}, {1e308, 1e308}, {-1e308, -1e308}, {mv, 1}, {1, extmisval(1)}, {extmisval(2), mv}};
    // Gives six results for each of the nine pairs of values, 54 in all, in the order s, d, t, p,
    // q, w. The functions are defined inside, so each call compiles them under the current
    // m_optimise.
    auto results = [&]() {
        std::vector<double> r;
        for (const auto& [x, y] : values) {
            // The assignment creates both globals, so that findglobalmat has something to find and
            // the exact doubles can be written over the zeros.
            vuro("x = 0; y = 0");
            // The values go in through the globals so that the literals do not round.
            mmatdf* gx = findglobalmat("x");
            mmatdf* gy = findglobalmat("y");
            *m_dbl(gx) = x;
            *m_dbl(gy) = y;
            // Every comparison adds its own power of two to t, so a single wrong branch can be
            // read from the sum. For x = 1, y = 2 the true ones are <, <= and !=, which gives 1 +
            // 2 + 32 = 35; for 3 and 3 it is 2 + 8 + 16 = 26.
            vuro("function pairs() { external real scalar x, y, s, d, t; s = x + y; d = x - y; t = 0; "
                 "if (x < y) t = t + 1; if (x <= y) t = t + 2; if (x > y) t = t + 4; if (x >= y) t = t + 8; "
                 "if (x == y) t = t + 16; if (x != y) t = t + 32 }");
            vuro("function triples() { external real scalar x, y, s, d, p, q, w; p = s + x*y; q = d - x*x; "
                 "w = s + x[1]*y }");
            // pairs() has to run first, because triples() reads the s and d it stores.
            vuro("pairs()");
            vuro("triples()");
            for (const char* n : {"s", "d", "t", "p", "q", "w"}) r.push_back(*m_dbl(findglobalmat(n)));
            testkit::run("vuro_drop pairs() triples()");
        }
        return r;
    };
    const std::vector<double> fused = results();
    m_optimise = 0;
    const std::vector<double> single = results();
    // The switch is global, so it is turned on again for the tests that follow.
    m_optimise = 1;
    ASSERT_EQ(fused.size(), single.size());
    // The bytes are compared because == would take -0.0 and 0.0 as equal and would hide a
    // difference in sign.
    for (size_t i = 0; i < fused.size(); i++)
        EXPECT_EQ(std::memcmp(&fused[i], &single[i], sizeof(double)), 0) << "value " << i / 6 << " result " << i % 6;
}

// Strings that hold bytes outside the printable range show those bytes as hexadecimal digits.
TEST_F(VuroMachine, BinaryStringsShowTheirBytes) {
    mmatdf* s = m_mkglobalmat("bin", MT_STRING, 1, 1);
    // The literal is broken after the E9 byte because c is a hexadecimal digit and would be read
    // as part of the escape. The length 7 counts a, b, 01, FF, E9, c and 7F.
    const std::string bytes("ab\x01\xff\xe9" "c\x7f", 7);
    ASSERT_EQ(selreplace(m_str(s), 0, bytes.data(), static_cast<i64>(bytes.size())), 0);
    EXPECT_EQ(vuro("bin"), Lines({"  ab01ff\xe9" "c\x7f"})) << "0xE9 and 0x7F are printable";
    mmatdf* t = m_mkglobalmat("bin2", MT_STRING, 1, 2);
    ASSERT_EQ(selreplace(m_str(t), 0, "\xa0", 1), 0);
    ASSERT_EQ(selreplace(m_str(t), 1, "xyz", 3), 0);
    // (the corners of the box come as the renderer's line-drawing codes)
    EXPECT_EQ(vuro("bin2"), Lines({"         1     2", "    \b-------------\a", "  1 |   a0   xyz  |", "    \x06-------------\x05"}));
}
