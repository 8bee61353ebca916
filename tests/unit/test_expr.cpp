// The expression compiler and evaluator: operators and their precedence, literals, names,
// missing values, version rules, compile errors, and the per-observation rules (_n, _N,
// subscripts, sum(), group()).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/expr/exprfcn.h"
#include "engine/base/version.h"
#include "engine/matrix/matstore.h"
#include "exprkit.h"

using namespace exprkit;
using dorir::misval;

namespace {

struct ErrCase {
    const char* text;
    int rc;
};

}  // namespace

TEST(ExprOperators, PrecedenceAndAssociativity) {
    clear_data();
    expect_values({
        {"2^-1", 0.5},
        {"-2^2", -4},
        {"2^3^2", 64},
        {"1-2-3", -4},
        {"1.5e-3+1", 1.0015},
        {"8/4/2", 1},
        {"1+2*3", 7},
        {"(1+2)*3", 9},
        {"1<2==1", 1},  // (1<2)==1
        {"0==2<3", 0},  // 0==(2<3)
        {"3<2>1", 0},   // 3<(2>1)
        {"1|0&0", 1},
        {"!0+1", 2},
        {"~1", 0},
        {"- -3", 3},
        {"1.8X-3+0", 0.1875},
        {"+1.0000000000000X+001*2", 4},
        {"_pi", 3.14159265358979323846},
        {"_cons", 1},
    });
}

TEST(ExprOperators, MissingValues) {
    clear_data();
    expect_values({
        {".a+1", misval},
        {".a==.b", 0},
        {".a<.b", 1},
        {".<.a", 1},
        {"1e300<.", 1},
        {". | 0", 1},
        {". & 1", 1},
        {"!.", 0},
        {"5/0", misval},
        {"0/5", 0},
        {"-.", misval},
        {"1e308*10", misval},
        {"0^0", 1},
        {"0^-1", misval},
        {"2^1024", misval},
        {"(-8)^(1/3)", misval},
        {"(-2)^3", -8},
        {"(-2)^65", -std::pow(2.0, 65)},
        {".^0", misval},
    });
    // The old convention: every missing value equals every other.
    dorir::mvmodern = 0;
    expect_values({{".a==.b", 1}, {".a<.b", 0}, {".a>5", 1}});
    dorir::mvmodern = 1;
}

TEST(ExprOperators, UnaryMinusBindsTighterBeforeVersion5) {
    clear_data();
    Result r = atversion(499, [] { return eval("-2^2"); });
    EXPECT_EQ(r.num, 4);
    r = atversion(500, [] { return eval("-2^2"); });
    EXPECT_EQ(r.num, -4);
}

TEST(ExprStrings, LiteralsAndOperators) {
    clear_data();
    EXPECT_EQ(eval("\"ab\"+\"cd\"").str, "abcd");
    EXPECT_EQ(eval("`\"a\"b\"'+\"c\"").str, "a\"bc");
    EXPECT_EQ(eval("\"ab\"==\"ab\"").num, 1);
    EXPECT_EQ(eval("\"ab\"<\"b\"").num, 1);
    EXPECT_EQ(eval("\"\"<\"a\"").num, 1);
    EXPECT_EQ(eval("\"b\"~=\"a\"").num, 1);
    std::string a200(200, 'a');
    Result r = eval("\"" + a200 + "\"+\"" + a200 + "\"");
    EXPECT_EQ(r.str.size(), 244u);
    r = eval("\"" + std::string(300, 'z') + "\"");
    EXPECT_EQ(r.str.size(), 245u);
    // A sum is cut to 244 characters, but a left side already longer than that stays whole.
    r = eval("\"" + std::string(300, 'z') + "\"+\"a\"");
    EXPECT_EQ(r.str, std::string(245, 'z'));
    r = eval("\"" + std::string(243, 'z') + "\"+\"abc\"");
    EXPECT_EQ(r.str, std::string(243, 'z') + "a");
    // A literal with a value-label name and no such set: missing, with a note.
    r = eval("\"abc\":lbl");
    EXPECT_EQ(r.rc, 0);
    EXPECT_EQ(r.num, misval);
    EXPECT_EQ(r.printed, std::vector<std::string>{"(value label abc not found)"});
}

TEST(ExprCompile, Errors) {
    clear_data();
    const ErrCase cases[] = {
        {"\"a\"-\"b\"", 109},   {"\"a\"*2", 109},      {"\"a\"==1", 109},      {"-\"a\"", 109},
        {"(1+2", 132},          {"1+2)", 132},         {"1+", 198},            {"()", 198},
        {"\"abc", 132},         {"nosuch", 111},       {"nosuch(1)", 133},     {"inlist(1)", 198},
        {"round(1,1,2)", 198},  {"max(1)", 198},       {"cond(1,1,\"b\")", 109}, {"_n[1]", 198},
        {"sqrt()", 198},        {"\"a\":", 198},       {"123456789012345678901234", 0},
        {"1234567890123456789012345", 111},
        {"missing(missing(1))", 198},
        {"sum(1)+sum(1)+sum(1)+sum(1)+sum(1)+sum(1)", 130},
        {"uniform(1)", 198},
    };
    for (const ErrCase& c : cases) EXPECT_EQ(eval(c.text).rc, c.rc) << c.text;
    EXPECT_EQ(eval("nosuch(1)").printed, std::vector<std::string>{"Unknown function nosuch()"});
    EXPECT_EQ(eval("(1+2").printed, std::vector<std::string>{"too few ')' or ']'"});
    EXPECT_EQ(eval("1+2)").printed, std::vector<std::string>{"too many ')' or ']'"});
    EXPECT_EQ(eval("nosuch").printed, std::vector<std::string>{"nosuch not found"});
    EXPECT_EQ(eval("sum(1)+sum(1)+sum(1)+sum(1)+sum(1)+sum(1)").printed,
              std::vector<std::string>{"Too many SUMs"});
    // A text that cannot be a name is no variable: not found, with or without variables.
    set_obs(1);
    numvar("x", {1});
    const std::string longname(40, 'q');
    for (const std::string& t : {std::string("1234567890123456789012345"), longname}) {
        Result r = eval(t);
        EXPECT_EQ(r.rc, 111) << t;
        EXPECT_EQ(r.printed, std::vector<std::string>{t + " not found"});
        EXPECT_EQ(eval(t + "[1]").rc, 111) << t;
    }
    clear_data();
    // Modes: a string where a number is required and the reverse.
    EXPECT_EQ(eval("\"a\"", 1, dorir::EXP_NUMERIC).rc, 109);
    EXPECT_EQ(eval("1", 1, dorir::EXP_STRING).rc, 109);
}

TEST(ExprCompile, LiteralPool) {
    clear_data();
    std::string many = "0";
    for (int i = 1; i <= 300; i++) many += "+" + std::to_string(i);
    Result r = eval(many);
    EXPECT_EQ(r.rc, 130);
    EXPECT_EQ(r.printed, std::vector<std::string>{"too many literals"});
    std::string same = "1";
    for (int i = 0; i < 400; i++) same += "+1";
    r = eval(same);
    EXPECT_EQ(r.rc, 0);
    EXPECT_EQ(r.num, 401);
    EXPECT_EQ(dorir::nsystak, 1);
}

TEST(ExprCompile, ExpressionEndsWhereTheCommandGoesOn) {
    clear_data();
    using namespace dorir;
    testkit::boot();
    static const char line[] = "1 if y = 2";
    settok(line);
    initialize_compexp_xeq();
    exppgmdf p;
    ASSERT_EQ(compexp(&p, EXP_ANY, 0, 0), 0);
    EXPECT_STREQ(wheretok(), " if y = 2");
    EXPECT_EQ(std::string(p.textbeg, p.textend), "1");
    static const char line2[] = "x + y, opt";
    settok(line2);
    ASSERT_EQ(compexp(&p, EXP_ANY, 0, 1), 0);  // skip: consumed, not compiled
    EXPECT_STREQ(wheretok(), ", opt");
    static const char line3[] = "1 = 2";
    settok(line3);
    ASSERT_EQ(compexp(&p, EXP_ANY, 0, 0), 0);
    EXPECT_STREQ(wheretok(), " = 2");
}

TEST(ExprCompile, VersionedNames) {
    clear_data();
    EXPECT_EQ(atversion(900, [] { return eval("norm(0)"); }).num, 0.5);
    EXPECT_EQ(atversion(1010, [] { return eval("norm(0)"); }).rc, 133);
    EXPECT_EQ(atversion(1000, [] { return eval("Binomial(10,3,.5)"); }).rc, 0);
    EXPECT_EQ(atversion(1010, [] { return eval("Binomial(10,3,.5)"); }).rc, 133);
    EXPECT_EQ(atversion(600, [] { return eval("invt(10,.95)"); }).rc, 0);
    EXPECT_EQ(atversion(700, [] { return eval("invt(10,.95)"); }).rc, 133);
    // uniform() is the legacy generator before 3.2.
    atversion(310, [] { return eval("uniform()"); });
    EXPECT_EQ(program().words[0], dorir::OP_UNIFORM0);
    atversion(320, [] { return eval("uniform()"); });
    EXPECT_EQ(program().words[0], dorir::OP_UNIFORM);
    dorir::caller_vernum = 920;
    EXPECT_DOUBLE_EQ(eval("_caller()").num, 9.2);
    dorir::caller_vernum = 1010;
    atversion(920, [] { return eval("date(\"1jan2000\",\"dmy\")"); });
    EXPECT_EQ(program().words[program().lastword], 26);
    atversion(1000, [] { return eval("date(\"1jan2000\",\"dmy\")"); });
    EXPECT_EQ(program().words[program().lastword], 308);
}

TEST(ExprCompile, FunctionTableSize) { EXPECT_EQ(dorir::cl1_f_rows(), 232); }

// Every start of the engine registers the other families' compile and bracket hooks again; each
// hook must stay in the lists once, or every restart makes the compiler try it once more.
TEST(ExprCompile, RestartsKeepOneOfEachHook) {
    testkit::boot();
    const size_t compile = dorir::expr_compilehook_count(), bracket = dorir::expr_brackethook_count();
    for (int i = 0; i < 3; i++) {
        dorir::engine_reset();
        testkit::boot();
    }
    EXPECT_EQ(dorir::expr_compilehook_count(), compile);
    EXPECT_EQ(dorir::expr_brackethook_count(), bracket);
    clear_data();
    expect_values({{"c(maxvar) > 0", 1}});
}

TEST(ExprData, VariablesSubscriptsAndFrame) {
    clear_data();
    set_obs(3);
    numvar("x", {1, 2, 3});
    EXPECT_EQ(column("x[_n-1]"), (std::vector<double>{misval, 1, 2}));
    EXPECT_EQ(column("x[_n+1]"), (std::vector<double>{2, 3, misval}));
    EXPECT_EQ(column("_n*10+_N"), (std::vector<double>{13, 23, 33}));
    EXPECT_EQ(column("x[0]"), (std::vector<double>{misval, misval, misval}));
    EXPECT_EQ(column("x[_N+1]"), (std::vector<double>{misval, misval, misval}));
    EXPECT_EQ(column("x[1.9]"), (std::vector<double>{1, 1, 1}));
    EXPECT_EQ(column("x[.]"), (std::vector<double>{misval, misval, misval}));
    // abbreviation and an unknown name
    EXPECT_EQ(column("x"), (std::vector<double>{1, 2, 3}));
    numvar("xlong", {5, 5, 5});
    EXPECT_EQ(eval("xl").num, 5);
    EXPECT_EQ(eval("y").rc, 111);
    strvar("s", 3, {"ab", "c", ""});
    EXPECT_EQ(eval("s", 2).str, "c");
    EXPECT_EQ(eval("s[_n+1]", 1).str, "c");
    EXPECT_EQ(eval("s[9]", 1).str, "");
    EXPECT_EQ(eval("s+\"!\"", 1).str, "ab!");
    EXPECT_EQ(eval("s+1").rc, 109);
    // A variable the running command created but has not shown yet is not found.
    dorir::i_nvar = dorir::nvar - 1;
    Result r = eval("s");
    EXPECT_EQ(r.rc, 111);
    EXPECT_EQ(r.printed, std::vector<std::string>{"s not found"});
    dorir::i_nvar = dorir::nvar;
}

TEST(ExprData, SumAndGroup) {
    clear_data();
    set_obs(4);
    numvar("x", {1, misval, 3, 4});
    EXPECT_EQ(column("sum(x)"), (std::vector<double>{1, 1, 4, 8}));
    EXPECT_EQ(column("sum(x)+sum(1)"), (std::vector<double>{2, 3, 7, 12}));
    clear_data();
    set_obs(10);
    EXPECT_EQ(column("group(3)"), (std::vector<double>{1, 1, 1, 1, 2, 2, 2, 3, 3, 3}));
    clear_data();
}

TEST(ExprData, NameWithExponentLooksLikeNumber) {
    clear_data();
    set_obs(1);
    numvar("x1e", {10});
    EXPECT_DOUBLE_EQ(eval("x1e-3").num, 7);
    clear_data();
}

TEST(ExprCompile, LiteralPoolsServeOneCommand) {
    clear_data();
    set_obs(1);
    // Commands parsed by the standard parser start with empty pools: many commands with
    // distinct literals never run out.
    for (int i = 0; i < 400; i++) {
        std::string n = std::to_string(i + 0.5);
        EXPECT_EQ(testkit::run("assert " + n + " == " + n), std::vector<std::string>{}) << i;
    }
    clear_data();
}

TEST(ExprCompile, ConstantPrograms) {
    clear_data();
    set_obs(2);
    numvar("x", {1, 2});
    struct Case {
        const char* text;
        int constant;
    };
    const Case cases[] = {
        {"1+2", 1},      {"_N*2", 1},      {"x[1]", 1},       {"round(3, 1)", 1},    {"max(1, 2, 22)", 1},
        {"x", 0},        {"_n", 0},        {"x[_n]", 0},      {"runiform()", 0},     {"sum(1)", 0},
        {"\"a\"+\"b\"", 1}, {"round(x, 1)", 0}, {"cond(1, 20, 22)", 1},
        {"uniform0()", 0}, {"rnormal(1, 2)", 0}, {"rchi2(3)", 0},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(eval(c.text).rc, 0) << c.text;
        EXPECT_EQ(dorir::conspgm(&program()), c.constant) << c.text;
    }
    clear_data();
}

TEST(ExprEval, UnassignedOpcodesAndDateMissingCode) {
    using namespace dorir;
    clear_data();
    set_obs(1);
    // Unassigned opcodes leave the stack as it was: 7, 7, the opcode, then "+" gives 14.
    ASSERT_EQ(eval("7+7").rc, 0);
    exppgmdf& p = program();
    ASSERT_EQ(p.lastword, 4);
    for (int op : {273, 279, 282, 291}) {
        p.words[5] = static_cast<i16>(OP_ADD);
        p.words[4] = static_cast<i16>(op);
        p.lastword = 5;
        EXPECT_EQ(xeq(&p, 1), 14) << op;
    }
    // dow(), day(), month() and year() turn their routines' missing code into ".".
    exprfcn keptdow = oproutine(OP_DOW), keptyear = oproutine(OP_YEAR);
    expr_register(OP_DOW, nullptr);
    expr_register(OP_YEAR, nullptr);
    expr_register(OP_DOW, [](const double*, const char* const*, std::span<char>) { return -2147483647.0; });
    expr_register(OP_YEAR, [](const double* a, const char* const*, std::span<char>) { return a[0] < 0 ? -2147483647.0 : 2000.0; });
    EXPECT_EQ(eval("dow(1)").num, misval);
    EXPECT_EQ(eval("year(-1)").num, misval);
    EXPECT_EQ(eval("year(1)").num, 2000);
    expr_register(OP_DOW, nullptr);
    expr_register(OP_YEAR, nullptr);
    EXPECT_EQ(eval("dow(1)").num, misval);
    expr_register(OP_DOW, keptdow);
    expr_register(OP_YEAR, keptyear);
    clear_data();
}

TEST(ExprEval, StringTurnedIntoMatrixNameStaysInItsSlot) {
    using namespace dorir;
    clear_data();
    set_obs(1);
    // rowsof() of a string names the matrix by at most 32 characters of it.
    std::string a32(32, 'a');
    dynmattype = DM_MATRIX;
    matdf h;
    ASSERT_NE(matdcl(&h, "abc", MAT_FULL, 4, 1), nullptr);
    ASSERT_NE(matdcl(&h, a32.c_str(), MAT_FULL, 33, 1), nullptr);
    EXPECT_EQ(eval("rowsof(\"abc\")").num, 4);
    EXPECT_EQ(eval("rowsof(\"" + std::string(100, 'a') + "\")").num, 33);
    killusermat("abc");
    killusermat(a32.c_str());
    clear_data();
}

namespace {

// What the probe routine saw in its last call.
struct Probe {
    int calls = 0;                 // calls since the last reset
    int nnum = 0, nstrmat = 0;     // arguments to record
    std::vector<double> nums;      // numeric arguments as received
    std::vector<std::string> strs;  // string arguments, then matrix names, as received
};
Probe probe;

double probefn(const double* a, const char* const* s, std::span<char> sout) {
    probe.calls++;
    probe.nums.assign(a, a + probe.nnum);
    probe.strs.assign(s, s + probe.nstrmat);
    if (!sout.empty()) dorir::copyz(sout, "res");  // lngamma() and its kin pass no result buffer
    return 42.5;
}

// Appends a word to a program built by hand.
void word(dorir::exppgmdf& p, int w) { p.words[++p.lastword] = static_cast<dorir::i16>(w); }

}  // namespace

TEST(ExprEval, EveryCallOpcodeHandsItsArgumentsToItsRoutineInOrder) {
    // For every CALL opcode of the list the evaluator pops what the list says, passes the
    // numbers, then the strings, then the matrix names, each first argument first, calls the
    // routine once and pushes its result on the stack the list names. An opcode the
    // evaluator computed itself, or whose list entry had the wrong arguments, fails here.
    using namespace dorir;
    clear_data();
    set_obs(1);
    static exppgmdf p;
    for (const opdefdf& d : opcol::list) {
        if (!(d.flags & OPF_CALL)) continue;
        exprfcn kept = oproutine(d.code);
        expr_register(d.code, nullptr);
        ASSERT_TRUE(expr_register(d.code, probefn)) << d.name;
        nsystak = 0;
        nssystak = 0;
        p.lastword = -1;
        p.lastsum = -1;
        p.matflag = 0;
        // Arguments are pushed last first, so that the first ends on top.
        for (int k = d.pops.num; k >= 1; k--) {
            word(p, OP_LIT);
            word(p, eqaddlt(k));
        }
        for (int k = d.pops.str; k >= 1; k--) {
            word(p, OP_SLIT);
            word(p, eqaddsl(("s" + std::to_string(k)).c_str()));
        }
        for (int k = d.pops.mat; k >= 1; k--) {
            word(p, OP_MATNAME);
            word(p, eqaddsl(("M" + std::to_string(k)).c_str()));
        }
        word(p, d.code);
        p.restype = d.pushes.str ? 1 : d.pushes.mat ? 4 : 0;
        probe = Probe{};
        probe.nnum = d.pops.num;
        probe.nstrmat = d.pops.str + d.pops.mat;
        char dest[EXP_STRLEN] = "";
        nobs1 = nobss1 = nobs2 = nobss2 = 1;
        xeq_setrange(&p);
        outz = 0;
        genxeq(&p, 1, dest);
        std::vector<double> nums;
        for (int k = 1; k <= d.pops.num; k++) nums.push_back(k);
        std::vector<std::string> strs;
        for (int k = 1; k <= d.pops.str; k++) strs.push_back("s" + std::to_string(k));
        for (int k = 1; k <= d.pops.mat; k++) strs.push_back("mM" + std::to_string(k));
        EXPECT_EQ(probe.calls, 1) << d.name;
        EXPECT_EQ(probe.nums, nums) << d.name;
        EXPECT_EQ(probe.strs, strs) << d.name;
        if (p.restype == 0)
            EXPECT_EQ(outz, 42.5) << d.name;
        else
            EXPECT_STREQ(dest, "res") << d.name;
        expr_register(d.code, nullptr);
        expr_register(d.code, kept);
    }
    clear_data();
}

TEST(ExprEval, RegisteringARoutineRefusesAFilledSlotAndOpcodesWithoutRoutines) {
    using namespace dorir;
    clear_data();
    set_obs(1);
    const exprfcn one = [](const double*, const char* const*, std::span<char>) { return 1.0; };
    const exprfcn two = [](const double*, const char* const*, std::span<char>) { return 2.0; };
    exprfcn kept = oproutine(OP_LNFACTORIAL);
    expr_register(OP_LNFACTORIAL, nullptr);
    // A second family claiming the opcode is refused; the first keeps it.
    EXPECT_TRUE(expr_register(OP_LNFACTORIAL, one));
    EXPECT_FALSE(expr_register(OP_LNFACTORIAL, two));
    EXPECT_EQ(eval("lnfactorial(3)").num, 1);
    // Emptied, the slot takes a routine again.
    EXPECT_TRUE(expr_register(OP_LNFACTORIAL, nullptr));
    EXPECT_TRUE(expr_register(OP_LNFACTORIAL, two));
    EXPECT_EQ(eval("lnfactorial(3)").num, 2);
    expr_register(OP_LNFACTORIAL, nullptr);
    expr_register(OP_LNFACTORIAL, kept);
    // Opcodes the evaluator computes itself, unassigned numbers and numbers out of range.
    for (int op : std::vector<int>{OP_ADD, OP_SUM, OP_COND, OP_MATRANGE, 0, 273, 291, OP_LAST + 1, -1})
        EXPECT_FALSE(expr_register(op, one)) << op;
    EXPECT_EQ(eval("1+2").num, 3);
    clear_data();
}

TEST(ExprCompile, ProgramListing) {
    using namespace dorir;
    clear_data();
    set_obs(1);
    numvar("x", {1});
    struct Case {
        const char* text;
        const char* listing;
    };
    const Case cases[] = {
        {"x + 2*3", "VAR 1; LIT 1; LIT 2; MUL; ADD"},
        {"cond(x, \"a\", \"b\")", "SLIT 0; SLIT 2; VAR 1; SCOND 3"},
        {"max(x, 1) + sum(x)", "LIT 1; VAR 1; MAX 2; VAR 1; SUM 1; ADD"},
        {"missing(x, \"\")", "SLIT 0; VAR 1; MISSBEGIN; MISSNUM; MISSSTR; MISSEND"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(eval(c.text).rc, 0) << c.text;
        EXPECT_EQ(pgmlisting(&program()), c.listing) << c.text;
    }
    // Unassigned opcodes and an operand cut off by the end of the program.
    exppgmdf& p = program();
    p.lastword = -1;
    word(p, 273);
    word(p, OP_LIT);
    EXPECT_EQ(pgmlisting(&p), "?273; LIT ?");
    clear_data();
}
