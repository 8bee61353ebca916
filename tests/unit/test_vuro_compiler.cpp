// The Vuro compiler: the tokenizer, the limits of emission and of the compiler's tables, the
// operand-type rules, the lookup of built-ins, the messages of the statement and expression
// compilers, and what the optimiser makes of compiled code.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/guards.h"
#include "engine/base/limits.h"
#include "engine/base/rc.h"
#include "engine/base/version.h"
#include "vuro/compiler/bitab.h"
#include "vuro/compiler/cc.h"
#include "vuro/compiler/vm.h"
#include "vuro/compiler/vomem.h"
#include "vuro/compiler/vosettings.h"
#include "vurokit.h"

using namespace dorir;
using vurokit::Lines;
using vurokit::vuro;

namespace {

// Booting first and then calling printed() throws away whatever output is pending, so a test that
// compares printed lines sees just its own.
struct VuroCompiler : testing::Test {
    void SetUp() override {
        testkit::boot();
        testkit::printed();
    }
};

// A compilation workspace of the test's own, for the emission primitives and the tables.
struct workspace {
    // The struct owns the workspace, while ccw and m_typtab are plain global pointers into it. Two
    // live instances would fight over those globals, and the first to be destroyed would null them
    // for the other, so the tests put each instance in a scope of its own.
    std::unique_ptr<ccworkdf> w = std::make_unique<ccworkdf>();
    workspace() {
        // This global is both the size given to the code buffer on the next line and the bound
        // that EmissionLimits counts up to, so the two have to stay equal.
        m_maxpgmsize = macrolen / 4 + 8000;
        w->code.assign(static_cast<size_t>(m_maxpgmsize), 0);
        w->pgm.firstopt = -1;
        ccw = w.get();
        // The type table has to be in place before mtyp_init() runs, since mtyp_init() takes no
        // argument and can reach the table just through the globals.
        m_typtab = &w->typtab;
        mtyp_init();
    }
    // The body runs before the member w is freed, so the globals are already null when the memory
    // they pointed to goes away.
    ~workspace() {
        ccw = nullptr;
        m_typtab = nullptr;
    }
};

// The message of the compile error f raises ("" when it raises none).
template <class F>
std::string compileerror(F&& f) {
    // This call drops lines printed before f runs; without it they would be joined to the front of
    // the returned message.
    testkit::printed();
    try {
        f();
    } catch (const rcerror& e) {
        // A non-fatal check is used so that a wrong code is reported and the message still reaches
        // the caller. Exceptions of other types are not caught here and fail the test.
        EXPECT_EQ(e.rc, 3000);
        std::string text;
        // Several printed lines come back as one string with "|" between them, so the lines "a"
        // and "b" give "a|b".
        for (const std::string& l : testkit::printed()) text += (text.empty() ? "" : "|") + l;
        return text;
    }
    return "";
}

// The codes of the tokens of one line.
std::vector<int> tokens(const char* line, std::vector<double>* values = nullptr) {
    // m_token0 hands the line to the scanner and m_gettok then pulls one token per call from that
    // shared state. The loop ends at TK_EOL, which is not put in the result, so an empty line
    // gives an empty vector.
    m_token0(line);
    std::vector<int> codes;
    for (int c = m_gettok(); c != TK_EOL; c = m_gettok()) {
        codes.push_back(c);
        // m_toknum belongs to the token just read, so it is copied before the next m_gettok. Names
        // and operators add nothing, which means an index into values counts numeric tokens and
        // not tokens.
        if (values && (c == TK_NUMBER || c == TK_IMAG)) values->push_back(m_toknum);
    }
    return codes;
}

// The opcodes of a compiled program, up to its literal pools.
std::vector<int> opcodes(const mfcndf* f) {
    const i32* code = static_cast<const i32*>(f->data);
    std::vector<int> ops;
    // The walk starts at word 2, after two leading words that hold no opcode, and steps by the
    // length m_lofmop gives. Stepping one word at a time would count branch addresses and other
    // operands as opcodes. It stops at the first pool because the words after that are literal
    // data.
    for (int i = 2; i < f->rows && code[i] != V_OP_DBLPOOL && code[i] != V_OP_STRPOOL; i += m_lofmop(code + i))
        ops.push_back(code[i]);
    return ops;
}

int countof(const std::vector<int>& ops, int op) { return static_cast<int>(std::count(ops.begin(), ops.end(), op)); }

}  // namespace

// ---- tokenizer ------------------------------------------------------------------------------------

TEST_F(VuroCompiler, Tokens) {
    // Several cases fix where a token ends. The 33-letter name is one TK_OTHER and not a shortened
    // name, "1e x" makes the unfinished exponent TK_OTHER, and ".a" after an operator is a number
    // although "a.b" gives TK_DOT. Comments nest, so the x after the second close is the first
    // token seen. "&&" and "!=" give the same codes as "&" and "~=".
    struct Case {
        const char* line;
        std::vector<int> codes;
    } const cases[] = {
        {"x=1;y=2", {TK_NAME, '=', TK_NUMBER, ';', TK_NAME, '=', TK_NUMBER}},
        {"a.b", {TK_NAME, TK_DOT, TK_NAME}},
        {"a..b", {TK_NAME, TK_DOTDOT, TK_NAME}},
        {"(x).y", {'(', TK_NAME, ')', TK_DOT, TK_NAME}},
        {". + .a", {TK_NUMBER, '+', TK_NUMBER}},
        {"1e+5 1E-3i", {TK_NUMBER, TK_IMAG}},
        {"1e x", {TK_OTHER, TK_NAME}},
        {"2i .i i", {TK_IMAG, TK_NUMBER, TK_NAME}},
        {"abcdefghijklmnopqrstuvwxyzabcdefg", {TK_OTHER}},
        {"a && b || c ~= d != e", {TK_NAME, '&', TK_NAME, '|', TK_NAME, TK_NE, TK_NAME, TK_NE, TK_NAME}},
        {"x<=y :>= z =- 1", {TK_NAME, TK_LE, TK_NAME, TK_CGE, TK_NAME, '=', '-', TK_NUMBER}},
        {"/* a /* b */ c */ x", {TK_NAME}},
        {"x[|1|] p->q x'", {TK_NAME, TK_LRB, TK_NUMBER, TK_RRB, TK_NAME, TK_ARROW, TK_NAME, TK_NAME, '\''}},
        {"\"a b\" `\"c\"'", {TK_STRING, TK_STRING}},
        {"for else _void VOID", {RW_FOR, RW_ELSE, RW__VOID, RW_VOIDVAL}},
        {"1.0x+3ff", {TK_NUMBER}},
    };
    m_mayreadcons = 0;
    for (const Case& c : cases) EXPECT_EQ(tokens(c.line), c.codes) << c.line;
    std::vector<double> v;
    // The three values are the imaginary 2i, stored as plain 2, then 0.0015, then the lone full
    // stop. The size is asserted first because the lines below index the vector.
    tokens("2i 1.5e-3 .", &v);
    ASSERT_EQ(v.size(), 3u);
    EXPECT_EQ(v[0], 2);
    EXPECT_EQ(v[1], 1.5e-3);
    EXPECT_GE(v[2], 8.98e307) << "a full stop alone is the missing value";
    EXPECT_EQ(compileerror([] { tokens("\"abc"); }), "mismatched quotes");
    EXPECT_EQ(expandtt(')'), "')'");
    EXPECT_EQ(expandtt(RW_ELSE), "'else'");
    EXPECT_EQ(expandtt(TK_EOL), "nothing");
}

// ---- emission limits -------------------------------------------------------------------------------

TEST_F(VuroCompiler, EmissionLimits) {
    {
        // Each block opens a fresh workspace, so every table starts from its initial state and the
        // limits are tested independently.
        workspace w;
        EXPECT_EQ(compileerror([] {
                      for (int i = 0; i < m_maxpgmsize; i++) mop_add(V_OP_POP);
                  }),
                  "")
            << "a program of exactly the buffer's size";
        EXPECT_EQ(compileerror([] { mop_add(V_OP_POP); }), "program too long");
    }
    {
        workspace w;
        EXPECT_EQ(compileerror([] {
                      // The values 0.5, 1.5, 2.5 and so on are all different, so each one takes a
                      // new place and the table ends exactly full. Asking for 0.5 again then
                      // returns index 0 with no error, which shows that the search for an equal
                      // literal comes before the check for room.
                      for (int i = 0; i < DLIT_MAX; i++) m_litaddd(i + 0.5);
                  }),
                  "");
        EXPECT_EQ(m_litaddd(0.5), 0) << "an equal literal is reused";
    }
    {
        workspace w;
        EXPECT_EQ(m_litaddd(0.0), 0);
        EXPECT_EQ(m_litaddd(-0.0), 0) << "0 and -0 share one";
    }
    {
        workspace w;
        // The double table is filled and overrun first, and the strings are still accepted
        // afterwards, so the two kinds of literal have separate limits. "s7" was the eighth string
        // added and is found again at index 7.
        for (int i = 0; i < DLIT_MAX; i++) m_litaddd(i + 0.5);
        EXPECT_EQ(compileerror([] { m_litaddd(1e9); }), "no room to add more double literals");
        for (int i = 0; i < SLIT_MAX; i++) m_litadds("s" + std::to_string(i));
        EXPECT_EQ(m_litadds("s7"), 7);
        EXPECT_EQ(compileerror([] { m_litadds("new"); }), "too many string literals") << "the 500th";
    }
    {
        workspace w;
        EXPECT_EQ(compileerror([] { fu_crtag("abcdefg"); }), "");
        EXPECT_EQ(compileerror([] { fu_crtag("abcdefgh"); }), "abcdefgh:  tag name too long");
        EXPECT_EQ(compileerror([] {
                      // The count starts at 1 because "abcdefg" above already holds one place,
                      // while the rejected eight-letter name holds none. A null name makes an
                      // unnamed tag, so these calls cannot clash with one another.
                      for (int i = 1; i < TAG_MAX; i++) fu_crtag(nullptr);
                  }),
                  "");
        EXPECT_EQ(compileerror([] { fu_crtag(nullptr); }), "too many branch points");
    }
    {
        workspace w;
        EXPECT_EQ(compileerror([] {
                      for (int i = 0; i < SYM_MAX; i++) kv_add(("v" + std::to_string(i)).c_str(), SY_VAR, SC_LOCAL);
                  }),
                  "");
        // The table is full at this point, yet the message is about the duplicate: the name is
        // looked up before the room is checked. Swapping those two steps would change this
        // message.
        EXPECT_EQ(compileerror([] { kv_add("v3", SY_VAR, SC_LOCAL); }), "symbol v3 multiply defined");
        EXPECT_EQ(compileerror([] { kv_add("extra", SY_VAR, SC_LOCAL); }), "no room to add more symbols");
    }
    {
        workspace w;
        // The loop runs to the table's own count, not a fixed number of calls, because mtyp_init
        // may already have made entries. It ends just because adding an equal pointer type again
        // still adds an entry; if such types were merged, it would spin forever.
        EXPECT_EQ(compileerror([] {
                      while (m_typtab->count < MTYP_MAX) mtyp_add(ET_POINTER, OR_SCALAR, 0);
                  }),
                  "");
        EXPECT_EQ(compileerror([] { mtyp_add(ET_POINTER, OR_SCALAR, 0); }), "no room to add more types");
    }
    {
        workspace w;
        EXPECT_EQ(compileerror([] {
                      for (int i = 0; i < FIXUP_MAX; i++) fu_refadr();
                  }),
                  "");
        EXPECT_EQ(compileerror([] { fu_refadr(); }), "fixup table full");
    }
}

TEST_F(VuroCompiler, LiteralBlocksAreAlignedAndShared) {
    // Both operands are the same value on purpose, so a pool that failed to share would hold two
    // doubles and its count word would be 2.
    vuro("function lit1() return(0.5 + 0.5)");
    const mfcndf* f = vo_findfcn("lit1", "");
    ASSERT_NE(f, nullptr);
    const i32* code = static_cast<const i32*>(f->data);
    // The pool is laid out as marker, count, then the doubles. With 4-byte words, a marker at even
    // word p puts the first double at word p + 2, which is a multiple of 8 bytes from the start.
    // When no marker exists, the search stops at f->rows and the assertion ends the test before
    // anything is read there.
    int pool = 0;
    while (pool < f->rows && code[pool] != V_OP_DBLPOOL) pool++;
    ASSERT_LT(pool, f->rows);
    EXPECT_EQ(pool % 2, 0) << "the marker stands at an even word, so the doubles are aligned";
    EXPECT_EQ(code[pool + 1], 1) << "two uses of 0.5 share one literal";
    EXPECT_EQ(vuro("lit1()"), Lines({"  1"}));
}

// ---- operand-type rules ---------------------------------------------------------------------------

TEST_F(VuroCompiler, OperandTypeRules) {
    workspace w;
    const int X = -1;  // a mismatch
    // The table records which rules depend on operand order. For "#" the result follows the left
    // operand, so real # numeric is real and numeric # real is numeric. "*" accepts a string
    // beside a real on either side but not two strings, and "+" refuses a string beside a real.
    struct Case {
        oscrule rule;
        const char* op;
        int left, right, result;
    } const cases[] = {
        {osc_mult, "*", ET_STRING, ET_REAL, ET_STRING},
        {osc_mult, "*", ET_REAL, ET_STRING, ET_STRING},
        {osc_mult, "*", ET_STRING, ET_STRING, X},
        {osc_mult, "*", ET_TRANS, ET_STRING, ET_STRING},
        {osc_mult, "*", ET_REAL, ET_COMPLEX, ET_COMPLEX},
        {osc_mult, "*", ET_REAL, ET_NUMERIC, ET_NUMERIC},
        {osc_minus, "-", ET_REAL, ET_COMPLEX, ET_COMPLEX},
        {osc_minus, "-", ET_REAL, ET_NUMERIC, ET_NUMERIC},
        {osc_minus, "-", ET_STRING, ET_STRING, X},
        {osc_plus, "+", ET_STRING, ET_TRANS, ET_STRING},
        {osc_plus, "+", ET_REAL, ET_STRING, X},
        {osc_kron, "#", ET_REAL, ET_NUMERIC, ET_REAL},
        {osc_kron, "#", ET_NUMERIC, ET_REAL, ET_NUMERIC},
        {osc_cmp, "<", ET_STRING, ET_REAL, X},
        {osc_cmp, "<", ET_TRANS, ET_TRANS, ET_REAL},
        {osc_logical, "&", ET_POINTER, ET_REAL, ET_REAL},
        {osc_logical, "&", ET_STRING, ET_REAL, X},
        {osc_real, "..", ET_COMPLEX, ET_REAL, X},
        {osc_flexible, ",", ET_POINTER, ET_TRANS, ET_POINTER},
        {osc_flexible, ",", ET_REAL, ET_COMPLEX, ET_COMPLEX},
        {osc_flexible, ",", ET_STRING, ET_REAL, X},
        {osc_equality, "==", ET_STRING, ET_POINTER, ET_REAL},
    };
    for (const Case& c : cases) {
        // The left operand is a scalar and the right a matrix, but just the element code of the
        // result is compared, so these cases say nothing about shape.
        const int l = mtyp_add(c.left, OR_SCALAR, 0), r = mtyp_add(c.right, OR_MATRIX, 0);
        // got starts as the mismatch value, and a rule that raises leaves it untouched. For string
        // - string it stays -1 and the message is not empty, so both checks below pass.
        int got = X;
        const std::string msg = compileerror([&] { got = mtyp(c.rule(c.op, l, r)).code; });
        EXPECT_EQ(got, c.result) << elwordofel(c.left) << " " << c.op << " " << elwordofel(c.right);
        EXPECT_EQ(msg.empty(), c.result != X) << msg;
    }
    // Structures are matched by name and not by shape: a scalar "s" combines with a matrix "s",
    // but not with "t" and not with a real.
    const int s1 = mtyp_addstruct("s", OR_SCALAR, 0), s2 = mtyp_addstruct("t", OR_SCALAR, 0);
    EXPECT_NE(compileerror([&] { osc_flexible(",", s1, s2); }), "") << "structures of different names";
    EXPECT_NE(compileerror([&] { osc_flexible(",", s1, mtyp_add(ET_REAL, 0, 0)); }), "");
    EXPECT_EQ(compileerror([&] { osc_flexible(",", s1, mtyp_addstruct("s", OR_MATRIX, 0)); }), "");
    const int re = mtyp_add(ET_REAL, OR_SCALAR, 0), cx = mtyp_add(ET_COMPLEX, OR_SCALAR, 0),
              tr = mtyp_add(ET_TRANS, OR_MATRIX, 0), nu = mtyp_add(ET_NUMERIC, OR_MATRIX, 0);
    // The destination comes first, in the call as in the message. A complex value is refused by a
    // real variable but accepted by a numeric or a transmorphic one.
    EXPECT_EQ(compileerror([&] { osc_assignment(re, cx); }), "type mismatch: real = complex not allowed");
    EXPECT_EQ(compileerror([&] { osc_assignment(tr, cx); }), "");
    EXPECT_EQ(compileerror([&] { osc_assignment(nu, cx); }), "");
    EXPECT_NE(compileerror([&] { osc_assignment(tr, s1); }), "") << "a transmorphic variable takes no structure";
    const int p = mtyp_add(ET_POINTER, OR_SCALAR, 0);
    // No target was given when p was added, so it points to the transmorphic type.
    EXPECT_EQ(mtyp(mtyp(p).target).code, ET_TRANS);
    EXPECT_EQ(mtyp_isequal(p, mtyp_add(ET_POINTER, OR_SCALAR, 0), 1), 1) << "pointers compare their targets";
}

TEST_F(VuroCompiler, BuiltinLookup) {
    // The cases below overwrite the global vernum, so the guard is taken before the first change.
    keep<int> version(vernum);
    // One name can lead to different built-ins by version: "date" is slot 324 at 920 and 368 at
    // 1000. A name can also stop being built in, as "Binomial" does between 1000 and 1010, and two
    // names can share a slot, as "log" and "ln" do.
    struct Case {
        int version;
        const char* name;
        int slot;  // -1 not a built-in
    } const cases[] = {
        {920, "date", 324}, {1000, "date", 368}, {1010, "Binomial", -1}, {1000, "Binomial", 179},
        {1010, "log", 14},  {1010, "ln", 14},    {1010, "runiform", 16}, {1010, "nosuch", -1},
    };
    for (const Case& c : cases) {
        vernum = c.version;
        // The lookup reads vernum when it is called, so the version has to be set first. What it
        // returns is an index into the records, not the slot, and a negative index has to be
        // caught before bi_record is called.
        const int i = m_findbuiltin(c.name);
        EXPECT_EQ(i < 0 ? -1 : bi_record(i).slot, c.slot) << c.name << " at " << c.version;
    }
    // Setting the version again keeps the argument counts below independent of which case happens
    // to stand last in the table.
    vernum = 1010;
    const birecdf& printf = bi_record(m_findbuiltin("printf"));
    EXPECT_EQ(printf.min, 1);
    EXPECT_EQ(printf.max, 200);
    const birecdf& exitrec = bi_record(m_findbuiltin("exit"));
    EXPECT_EQ(exitrec.min, 0);
    EXPECT_EQ(exitrec.max, 1);
}

// ---- messages of the compilers --------------------------------------------------------------------

TEST_F(VuroCompiler, CompileErrors) {
    // These lines go through the whole path from text to printed output, so each expectation ends
    // with the return code line. The case with nine postponed increments goes past the limit on
    // its last one, z++. The tag "abcdefgh" has eight letters, one more than fits. "{ a: goto a }"
    // parses correctly and is refused later, by the optimiser.
    struct Case {
        const char* line;
        Lines out;
    } const cases[] = {
        {"(a]", {"] found where ) expected", "r(3000);"}},
        {"a)", {"too many ')'", "r(3000);"}},
        {"break", {"misplaced break or continue", "r(3000);"}},
        {"version 11", {"version number invalid", "r(3000);"}},
        {"pragma unused q", {"q not found", "r(3000);"}},
        {"pragma nonsense q", {"invalid pragma", "r(3000);"}},
        {"1 + \"a\"", {"type mismatch: real + string not allowed", "r(3000);"}},
        {"x = 1 else", {"'else' found where almost anything else expected", "r(3000);"}},
        {"rows(1, 2)", {"wrong number of arguments for rows()", "r(3000);"}},
        {"&rows()", {"rows() built-in, may not evaluate address", "r(3000);"}},
        {"x[1,2,3]", {"invalid [ ] list subscript", "r(3000);"}},
        {"1 = x", {"invalid lval", "r(3000);"}},
        {"x++ + y++ + x++ + y++ + x++ + y++ + x++ + y++ + z++", {"too many postponed ++ or --", "r(3000);"}},
        {"f(@rows())", {"rows() built-in, may not evaluate address", "r(3000);"}},
        {"a ? b", {"? :  matching ':' not found", "r(3000);"}},
        {"function f(a, a) return(1)", {"symbol a multiply defined", "r(3000);"}},
        {"function g() { abcdefgh: x = 1 }", {"abcdefgh:  tag name too long", "r(3000);"}},
        {"function g() { goto nowhere }", {"nowhere undefined tag", "r(3000);"}},
        {"function rows() return(1)", {"rows() is built-in", "r(3000);"}},
        {"x = (1,", {"unexpected end of line", "<istmt> incomplete", "r(3000);"}},
        {"if (1) y = 1", {"unexpected end of line", "<istmt> incomplete", "r(3000);"}},
        {"{ a: goto a }", {"optimizer:  too many recursive goto's", "            (program probably contains endless loop)",
                       "r(3000);"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(vuro(c.line), c.out) << c.line;
        EXPECT_EQ(vo_findfcn("<istmt1>", ""), nullptr) << c.line << ": nothing compiled is left";
    }
    std::string many = "function h() {";
    // The bound is inclusive, so the function uses SYM_MAX + 1 different names. None is declared,
    // and each assignment makes a new local until the table is full.
    for (int i = 0; i <= SYM_MAX; i++) many += " v" + std::to_string(i) + " = 1;";
    EXPECT_EQ(vuro(many + " }"), Lines({"no room to add more symbols", "r(3000);"}));
    std::string lits = "x = (2";
    // The list runs from 2 to 102, which makes 101 different values; since none repeats, sharing
    // cannot reduce the number of places needed.
    for (int i = 3; i <= 102; i++) lits += "," + std::to_string(i);
    EXPECT_EQ(vuro(lits + ")"), Lines({"no room to add more double literals", "r(3000);"}));
    // In strict mode the compiler reports every undeclared variable of this function before it
    // gives up, which is why two messages come before one return code.
    m_strict = 1;
    EXPECT_EQ(vuro("function st() { z = 1; w = z }"),
              Lines({"variable z undeclared", "variable w undeclared", "r(3000);"}));
    // The flag is global and has to be cleared before the next compilation, which expects the same
    // kind of undeclared z to be accepted.
    m_strict = 0;
    EXPECT_EQ(vuro("function st() { z = 1; return(z) }"), Lines()) << "an undeclared variable is a local";
    EXPECT_EQ(vuro("st()"), Lines({"  1"}));
}

TEST_F(VuroCompiler, NotesAfterAFunction) {
    // Each name earns one note: w is read but not assigned, b is not read, u is declared and left
    // alone, and v is assigned but not read. The argument a is used and draws none. These are
    // notes and not errors, so no return code line follows.
    EXPECT_EQ(vuro("function n1(a, b) { real scalar u, v; v = 1; return(w + a) }"),
              Lines({"note: variable w may be used before set", "note: argument b unused", "note: variable u unused",
                     "note: variable v set but not used"}));
}

// ---- the optimiser --------------------------------------------------------------------------------

TEST_F(VuroCompiler, Optimiser) {
    // Taken literally, the body stores x, loads it again and stores y. The optimised form stores x
    // without popping, so the value is still there for y.
    vuro("function o1() { real scalar x, y; x = 1; y = x }");
    std::vector<int> ops = opcodes(vo_findfcn("o1", ""));
    EXPECT_EQ(countof(ops, V_OP_LOAD), 0) << "the store keeps x on the stack for the next";
    EXPECT_EQ(countof(ops, V_OP_STOKEEP), 1);
    EXPECT_EQ(countof(ops, V_OP_STOPOP), 1) << "the last store pops";

    // The counts fix the shape of the loop: one conditional exit at the test and one jump back,
    // with the unused value of i++ no longer loaded and popped. Running it for 10 sums 1 to 10 and
    // shows that the rewriting kept the result.
    vuro("function o2(real scalar n) { real scalar i, s; s = 0; for (i = 1; i <= n; i++) s = s + i; return(s) }");
    ops = opcodes(vo_findfcn("o2", ""));
    EXPECT_EQ(countof(ops, V_OP_JUMP), 1) << "only the jump back to the test";
    EXPECT_EQ(countof(ops, V_OP_BRFLAG), 1) << "the comparison branches on its flag";
    EXPECT_EQ(countof(ops, V_optst0), 0);
    EXPECT_EQ(countof(ops, V_OP_POP), 1) << "the step's load and pop are gone (one pop checks the argument)";
    EXPECT_EQ(vuro("o2(10)"), Lines({"  55"}));

    // "x = 3" is the single store in the source and stands after a return, so finding no store of
    // either kind proves the dead code was removed.
    vuro("function o3(x) { if (x) return(1); return(2); x = 3 }");
    ops = opcodes(vo_findfcn("o3", ""));
    EXPECT_EQ(countof(ops, V_optst0), 1) << "a condition that is no comparison keeps its test";
    EXPECT_EQ(countof(ops, V_OP_STOKEEP) + countof(ops, V_OP_STOPOP), 0) << "code after a return is deleted";
    EXPECT_EQ(vuro("o3(0)"), Lines({"  2"}));

    // The flag is global, so it is raised just around this compilation and lowered before any
    // check. The condition x < 1 is a comparison, which the optimiser would turn into V_OP_BRFLAG
    // as in o2; its absence shows that the pass did not run.
    m_lnumflg = 1;
    vuro("function o4(x) { if (x < 1) x = 1 }");
    m_lnumflg = 0;
    ops = opcodes(vo_findfcn("o4", ""));
    EXPECT_GT(countof(ops, V_oplinum), 0);
    EXPECT_EQ(countof(ops, V_OP_BRFLAG), 0) << "with line numbers the program is not optimised";
}

// Only an unconditional jump to a return becomes a return; a conditional branch keeps its test.
TEST_F(VuroCompiler, BranchesToAReturnKeepTheirTest) {
    // The program is emitted by hand so that the same layout can be tried with each branch opcode.
    // Its first two words are filler before the first opcode at word 2, matching where opcodes()
    // starts reading.
    for (int op : {V_optst0, V_OP_BRFLAG, V_OP_JUMP}) {
        workspace w;
        // 2: opld1; 3: op -> 8; 5: opld0; 6: jump 9; 8: return; 9: opld1; 10: return
        for (i32 word : {1010, 1010, static_cast<int>(V_opld1)}) mop_add(word);
        mop_add(op);
        // fu_refadr takes no argument and so goes by the current emission position; it has to come
        // directly before the word that holds the branch address, here word 4.
        fu_refadr();
        mop_add(8);
        mop_add(V_opld0);
        mop_add(V_OP_JUMP);
        fu_refadr();
        mop_add(9);
        mop_add(V_OP_RETURN);
        mop_add(V_opld1);
        mop_add(V_OP_RETURN);
        ASSERT_EQ(compileerror([] { cc_optimize(); }), "");
        // Nothing before word 3 can be dropped, so the branch is still found there. The jump to
        // the return at word 8 may itself become a return. Doing the same to a conditional branch
        // would lose the path that falls through to word 5.
        EXPECT_EQ(ccw->code[3], op == V_OP_JUMP ? V_OP_RETURN : op) << vop_name[op];
    }
}

// A library list longer than the path keeps the whole names that fit and nothing past them.
TEST_F(VuroCompiler, LibraryListKeepsWholeNames) {
    std::string list;
    // Even numbers are followed by " : " and odd ones by ";", so the cut is tried on a list that
    // mixes both separators.
    for (int i = 0; list.size() <= 300; i++) list += "library_number_" + std::to_string(i) + (i % 2 ? ";" : " : ");
    m_setlibpath(list.c_str());
    const std::string kept = m_libpath;
    EXPECT_LE(kept.size(), static_cast<size_t>(M_LIBPATHLEN));
    // This check is fatal because kept.back() below must not be called on an empty string.
    ASSERT_FALSE(kept.empty());
    EXPECT_EQ(list.compare(0, kept.size(), kept), 0) << "a prefix of the value";
    // The character after the kept part must be a separator. If "library_number_12" had been cut
    // to "library_number_1", the next character would be "2" and the check would fail.
    EXPECT_TRUE(list[kept.size()] == ';' || list[kept.size()] == ' ') << "cut between names: " << kept;
    EXPECT_NE(kept.back(), ';');
    m_setlibpath("lmine;lyours");
    EXPECT_STREQ(m_libpath, "lmine;lyours") << "a list that fits is kept whole";
    // With no separator in 300 letters there is no place to cut, so the path ends up empty and
    // does not keep the previous list.
    m_setlibpath(std::string(300, 'x').c_str());
    EXPECT_STREQ(m_libpath, "") << "a single name too long for the path is not cut";
}
