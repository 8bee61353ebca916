// The dialog language's inner machinery on tables of cases: VERSION numbers, position values,
// the parser's states and limits, the control option tables, the joining rule of the command
// builder, the if-expression grammar, and the open-dialog table. The engine runs as DorirWX
// does, over the headless window system.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/guards.h"
#include "engine/base/limits.h"
#include "engine/classes/clsapi.h"
#include "engine/classes/clsarray.h"
#include "engine/classes/clstype.h"
#include "engine/dialog/dlgparse.h"
#include "engine/dialog/dlgpgm.h"
#include "engine/dialog/dlgtable.h"
#include "engine/kernel/settings.h"
#include "engine/parse/tokenizer.h"
#include "files.h"
#include "harness.h"
#include "winsys/headless/headless.h"

using namespace dorir;

namespace {

// The engine as DorirWX runs it; dialog files are read from the scratch directory.
class Dialog : public ::testing::Test {
protected:
    // Boot comes first because the later testkit::run call needs a working engine. Setting
    // dorir_console to 0 selects the windowed behaviour, and pointing the S_ADO global at the
    // scratch directory lets INCLUDE lines and _dialog commands find the files the tests write.
    void SetUp() override {
        testkit::boot();
        dorir_console = 0;
        winsys::install_headless();
        install_headlesscmd();
        testkit::run("global S_ADO \"" + testkit::scratchdir() + "\"");
    }
    // dorir_console is a global, so it goes back to 1 for tests outside this fixture.
    void TearDown() override { dorir_console = 1; }

    // Parses name.dlg (written from text); the parse's code, the context left for checks.
    int parse(const std::string& name, const std::string& text) {
        // The file is rewritten and the context replaced on each call, so many cases can share one
        // name without seeing blocks left by the case before. The object name follows the "_dlg"
        // pattern by which the commands in other tests reach a created dialog.
        testkit::writefile(name + ".dlg", text);
        ctx = dlgctxdf{};
        ctx.filename = name;
        ctx.objname = name + "_dlg";
        return dialog_wrk(&ctx);
    }
    dlgctxdf ctx;
};

// The shortest prefix the parser accepts: without VERSION first the parse gives 198, and without
// POSITION it gives 100. It is a plain char pointer, so a std::string must be made from it before
// text is appended with +.
const char* const HEAD = "VERSION 10\nPOSITION . . 100 100\n";

TEST(DialogVersion, FourDigitNumbers) {
    struct casedf {
        const char* token;
        int number;
    };
    // The result is major*100 plus the decimals read as hundredths: "9.2" is 920, not 902, and
    // "9.25" is 925. Either side may have at most two digits, and a point needs digits on both
    // sides; anything else gives -1.
    const casedf cases[] = {
        {"9", 900}, {"9.2", 920}, {"8.1", 810}, {"10", 1000}, {"10.1", 1010}, {"10.2", 1020}, {"0.9", 90},
        {"9.25", 925}, {"12.34", 1234}, {"1.", -1}, {".5", -1}, {"123", -1}, {"1.234", -1}, {"a", -1}, {"1x", -1},
    };
    for (const casedf& c : cases) EXPECT_EQ(version_number(c.token), c.number) << c.token;
}

TEST_F(Dialog, PositionValues) {
    struct casedf {
        const char* text;
        int rc;
        dlgposdf want;
    };
    // Names in a position resolve through these defines. A define may hold a signed step as well
    // as a plain number, so "step" has to act just like a literal +15.
    dlgctxdf defs;
    defs.defines["step"] = "+15";
    defs.defines["w"] = "77";
    // The rows run in order, each starting from the lastpos left by the one before. A "." gives
    // 40000, "@" repeats the last value, and a sign adds to it: y goes 40000, then +25 gives
    // 40025, then step gives 40040, while h falls from 40000 to 39995 with -5. Moving or removing
    // a row changes what later rows must expect.
    const casedf cases[] = {
        {". . 400 300", 0, {40000, 40000, 400, 300}},
        {"@ +25 . .", 0, {40000, 40025, 40000, 40000}},
        {"10 step w -5", 0, {10, 40040, 77, 39995}},
        {"1 2 3 x", 198, {10, 40040, 77, 39995}},  // refused: lastpos stays
        {"1 2 3", 198, {10, 40040, 77, 39995}},
        {"1.5 2 3 4", 198, {10, 40040, 77, 39995}},
        {"@ @ @ @", 0, {10, 40040, 77, 39995}},
    };
    // lastpos is a global that earlier parses may have set, so the sequence starts from a known
    // value.
    lastpos = {0, 0, 0, 0};
    for (const casedf& c : cases) {
        settok(c.text);
        // The -1 values are markers: after a refusal p.x must still be -1, which shows that the
        // caller's position is not overwritten when a later word is bad, as in "1 2 3 x".
        dlgposdf p{-1, -1, -1, -1};
        EXPECT_EQ(getpos(&p, &defs), c.rc) << c.text;
        EXPECT_EQ(lastpos.x, c.want.x) << c.text;
        EXPECT_EQ(lastpos.y, c.want.y) << c.text;
        EXPECT_EQ(lastpos.w, c.want.w) << c.text;
        EXPECT_EQ(lastpos.h, c.want.h) << c.text;
        if (c.rc) {
            EXPECT_EQ(p.x, -1) << c.text;
        }
    }
}

TEST_F(Dialog, ParserStates) {
    struct casedf {
        const char* body;  // after the VERSION and POSITION lines
        int rc;
    };
    // The codes separate kinds of error: 198 for a line that does not belong or is malformed, 101
    // for extra words after a complete line, 110 for a second POSITION or OK, and 601 for an
    // include file that is not found. The second POSITION row relies on HEAD having supplied the
    // first.
    const casedf cases[] = {
        {"", 0},
        {"SCRIPT s\nBEGIN\nEND\n", 0},
        {"SCRIPT s\nEND\n", 198},               // no BEGIN
        {"SCRIPT s\nBEGIN x\nEND\n", 101},      // words after BEGIN
        {"SCRIPT s x\nBEGIN\nEND\n", 101},      // words after the name
        {"LIST l\nBEGIN\nitem\nEND\n", 0},
        {"PROGRAM p\nBEGIN\n* comment\nput \"x\"\nEND\n", 0},
        {"DIALOG d\nBEGIN\nDEFINE a 5\nCHECKBOX c a a a a\nEND\n", 0},
        {"DIALOG d\nCHECKBOX c 1 1 1 1\n", 198},  // a control line where BEGIN belongs
        {"NOSUCH\n", 198},
        {"POSITION 1 1 1 1\n", 110},
        {"OK a\nOK b\n", 110},
        {"DEFINE 9x 1\n", 198},
        {"DEFINE x 1 2\n", 101},
        {"INCLUDE nosuchfile\n", 601},
        {"DIALOG d\nBEGIN\n", 0},                 // a block left open is dropped
        {"SYNCHRONOUS_ONLY anything\nMODAL\n", 0},
    };
    for (const casedf& c : cases) {
        EXPECT_EQ(parse("st", std::string(HEAD) + c.body), c.rc) << c.body;
        // A refused file must not leave a partial result, so a caller that looks at the context
        // after an error finds no dialogs, programs or scripts to build.
        if (c.rc) {
            EXPECT_TRUE(ctx.dialogs.empty() && ctx.pgms.empty() && ctx.scripts.empty()) << c.body;
        }
    }
    EXPECT_EQ(parse("st", "POSITION . . 1 1\n"), 198);  // VERSION first
    EXPECT_EQ(parse("st", "VERSION 10\n"), 100);         // no POSITION
    // The same unclosed block as in the table, repeated because the loop looks at the context only
    // after an error. Here the parse succeeds, yet the open dialog must not appear.
    EXPECT_EQ(parse("st", std::string(HEAD) + "DIALOG d\nBEGIN\n"), 0);
    EXPECT_TRUE(ctx.dialogs.empty());
}

TEST_F(Dialog, BlocksAndTheirLimits) {
    std::string many = HEAD;
    // Sixteen complete, separately named dialogs, so the refusal comes from their number and not
    // from a duplicate name or a missing END.
    for (int i = 0; i < 16; i++) many += "DIALOG d" + std::to_string(i) + "\nBEGIN\nEND\n";
    EXPECT_EQ(parse("lim", many), 1001);
    std::string items = std::string(HEAD) + "LIST l\nBEGIN\n";
    for (int i = 0; i < 151; i++) items += "x\n";
    EXPECT_EQ(parse("lim", items + "END\n"), 1001);
    // 127 characters is the longest list item accepted. The quotes do not count toward it: the
    // quoted line is 129 characters long and passes, while the bare item with one more letter is
    // 128 and gives 1004. Both plain and compound quotes are stripped from the stored text.
    const std::string ok127(127, 'a');
    EXPECT_EQ(parse("lim", std::string(HEAD) + "LIST l\nBEGIN\n\"" + ok127 + "\"\n`\"q\"'\nEND\n"), 0);
    // An ASSERT, because the next lines index into lists and would read out of bounds if the block
    // were absent.
    ASSERT_EQ(ctx.lists.size(), 1u);
    EXPECT_EQ(ctx.lists[0].lines[0], ok127);
    EXPECT_EQ(ctx.lists[0].lines[1], "q");
    EXPECT_EQ(parse("lim", std::string(HEAD) + "LIST l\nBEGIN\n" + ok127 + "b\nEND\n"), 1004);
    // "put " adds 4 characters to the 4997, so this program line is 5001 long. Program lines have
    // a far larger limit than list items, but exceeding it gives the same 1004.
    EXPECT_EQ(parse("lim", std::string(HEAD) + "PROGRAM p\nBEGIN\nput " + std::string(4997, 'p') + "\nEND\n"), 1004);
    std::string ctl = std::string(HEAD) + "DIALOG d\nBEGIN\n";
    // Each control gets its own name and a valid position, which leaves the count of 201 as the
    // only reason for refusal.
    for (int i = 0; i < 201; i++) ctl += "TEXT t" + std::to_string(i) + " 1 1 1 1\n";
    EXPECT_EQ(parse("lim", ctl + "END\n"), 1001);
}

TEST_F(Dialog, IncludesNestTenFilesAtMost) {
    // Builds a chain in which n1 includes n2 and so on up to n10, which is empty. The dialog file
    // itself counts toward the ten: inc.dlg plus n1 to n10 makes eleven and gives 1000.
    for (int i = 1; i <= 10; i++)
        testkit::writefile("n" + std::to_string(i) + ".idlg", i < 10 ? "INCLUDE n" + std::to_string(i + 1) + "\n" : "");
    EXPECT_EQ(parse("inc", std::string(HEAD) + "INCLUDE n1\n"), 1000);
    // With n9 emptied the chain ends there: inc.dlg plus nine includes makes exactly ten files,
    // which is allowed.
    testkit::writefile("n9.idlg", "");
    EXPECT_EQ(parse("inc", std::string(HEAD) + "INCLUDE n1\n"), 0);
    // An include file that includes itself stops at the same limit.
    testkit::writefile("self.idlg", "INCLUDE self\n");
    EXPECT_EQ(parse("inc", std::string(HEAD) + "INCLUDE self\n"), 1000);
}

// The control option tables: a line of a DIALOG block and the field it sets.
TEST_F(Dialog, ControlOptions) {
    struct casedf {
        const char* line;
        int rc;
        const char* field;  // a text field, or a number field prefixed by '#'
        const char* value;
    };
    // Options may be shortened ("la" for last, "multisel" for multiselect), and two that exclude
    // each other give 198, as do onclickon and clickon together, although onpush98 and push may
    // both appear. A spinner whose max is below its min has max raised, so max(5) min(10) ends
    // with max 10 and a default of "literal 10". Numbers lose their fraction toward zero, -3.7
    // becoming -3, and an undefined global reads as 0.
    const casedf cases[] = {
        {"CHECKBOX c 1 1 1 1", 0, "label", ""},
        {"CHECKBOX c 1 1 1 1", 0, "#groupbox", "0"},
        {"CHECKBOX c 1 1 1 1, groupbox nomemory", 0, "#nomemory", "1"},
        {"CHECKBOX c 1 1 1 1, memory", 0, "#nomemory", "0"},
        {"CHECKBOX c 1 1 1 1, clickon(a b)", 0, "onclickon", "a b"},
        {"CHECKBOX c 1 1 1 1, onclickon(a) clickon(b)", 198, nullptr, nullptr},
        {"RADIO r 1 1 1 1", 0, "#loc", "2"},
        {"RADIO r 1 1 1 1, la", 0, "#loc", "3"},
        {"RADIO r 1 1 1 1, first last", 198, nullptr, nullptr},
        {"BUTTON b 1 1 1 1, onpush98(x) push(y)", 0, "onpush", "y"},
        {"TEXT t 1 1 1 1, right", 0, "#align", "2"},
        {"TEXT t 1 1 1 1, default(x)", 198, nullptr, nullptr},
        {"TEXTBOX t 1 1 1 1, error(x)", 198, nullptr, nullptr},
        {"EDIT e 1 1 1 1", 0, "#max", "-1"},
        {"EDIT e 1 1 1 1, max(12) numonly password", 0, "#password", "1"},
        {"EDIT e 1 1 1 1, max(x)", 198, nullptr, nullptr},
        {"LISTBOX l 1 1 1 1, nomultiselect", 0, "#multiselect", "0"},
        {"LISTBOX l 1 1 1 1, multisel", 0, "#multiselect", "1"},
        {"LISTBOX l 1 1 1 1, values(a b)", 198, nullptr, nullptr},
        {"LISTBOX l 1 1 1 1, onselchange(x) onselchangelist(y)", 198, nullptr, nullptr},
        {"COMBOBOX c 1 1 1 1, dropdownlist append", 198, nullptr, nullptr},
        {"COMBOBOX c 1 1 1 1, dropdown regular", 198, nullptr, nullptr},
        {"COMBOBOX c 1 1 1 1, regular append", 0, "#append", "1"},
        {"VARLIST v 1 1 1 1, allowcat allowts", 0, "#allowcat", "1"},
        {"VARNAME v 1 1 1 1, allowcat", 198, nullptr, nullptr},
        {"VARNAME v 1 1 1 1", 0, "#varname", "1"},
        {"SPINNER s 1 1 1 1, max(5) min(10)", 0, "#max", "10"},
        {"SPINNER s 1 1 1 1, max(5) min(10)", 0, "default", "literal 10"},
        {"SPINNER s 1 1 1 1, min(global NOSUCHGLOBAL)", 0, "#min", "0"},
        {"SPINNER s 1 1 1 1, min(-3.7) max(literal 8)", 0, "#min", "-3"},
        {"BROWSE f 1 1 1 1", 0, "#buttonwidth", "75"},
        {"FILE f 1 1 1 1, buttonwidth(9) save", 0, "#save", "1"},
        {"EXP x 1 1 1 1, save", 198, nullptr, nullptr},
        {"CHECKBOX 1c 1 1 1 1", 198, nullptr, nullptr},
        {"CHECKBOX c 1 1 1", 198, nullptr, nullptr},
        {"SLIDER s 1 1 1 1", 198, nullptr, nullptr},
    };
    for (const casedf& c : cases) {
        const int rc = parse("ctl", std::string(HEAD) + "DIALOG d\nBEGIN\n" + c.line + "\nEND\n");
        EXPECT_EQ(rc, c.rc) << c.line;
        // Refused rows carry a null field, so this must come before c.field[0] is read below.
        if (rc || !c.field) continue;
        ASSERT_EQ(ctx.dialogs.size(), 1u) << c.line;
        const dlgctrldf& k = ctx.dialogs[0].controls.at(0);
        // The '#' selects the number table and is skipped by c.field + 1. Casting to int makes
        // to_string print "75" rather than a form with decimals, so both kinds of field can be
        // compared as text.
        if (c.field[0] == '#')
            EXPECT_EQ(std::to_string(static_cast<int>(k.n(c.field + 1))), c.value) << c.line;
        else
            EXPECT_EQ(k.t(c.field), c.value) << c.line;
    }
}

// The joining rule: pieces never end up two blanks apart; a piece at the capacity is refused.
TEST(DialogBuilder, JoiningRule) {
    // The two flags ask for a blank before or after the piece. They are requests, not literal
    // insertions: a blank already at the join satisfies them.
    struct stepdf {
        bool before;
        const char* text;
        bool after;
    };
    struct casedf {
        std::vector<stepdf> steps;
        const char* want;
    };
    // In the first row "regress " already ends in a blank, so the blank requested before "price"
    // adds nothing. Blanks inside the pieces are reduced as well: "a  " and "  b" join as "a b".
    // An empty piece leaves the text as it was, trailing blank included.
    const casedf cases[] = {
        {{{false, "regress ", false}, {true, "price", true}}, "regress price "},
        {{{false, "a", false}, {false, "b", false}}, "ab"},
        {{{false, "a  ", false}, {false, "  b", false}}, "a b"},
        {{{true, "x", true}, {true, "y", true}}, "x y "},
        {{{false, "level", false}, {false, "(", false}, {false, "95", false}, {false, ")", true}}, "level(95) "},
        {{{false, "a ", false}, {false, "", false}}, "a "},
    };
    for (const casedf& c : cases) {
        pgmctxdf ctx;
        for (const stepdf& s : c.steps) EXPECT_EQ(addtocmd(&ctx, s.before, s.text, s.after), 0);
        EXPECT_EQ(ctx.cmd, c.want);
    }
    pgmctxdf ctx;
    // The joined text must stay shorter than cap. Nine characters fit, but one more would make ten
    // and gives 9003 with the command unchanged. A piece that reaches cap on its own gets the
    // separate code 9004.
    ctx.cap = 10;
    EXPECT_EQ(addtocmd(&ctx, false, "123456789", false), 0);
    EXPECT_EQ(addtocmd(&ctx, false, "x", false), 9003);
    EXPECT_EQ(ctx.cmd, "123456789");
    EXPECT_EQ(addtocmd(&ctx, false, std::string(10, 'y'), false), 9004);
    EXPECT_EQ(quotestr("a b"), "\"a b\"");
    // Text containing a double quote is wrapped in compound quotes, since plain ones would end at
    // the first inner quote.
    EXPECT_EQ(quotestr("say \"hi\""), "`\"say \"hi\"\"'");
}

// A dialog with objects of every kind that conditions read, and a one-line program per case.
TEST_F(Dialog, IfExpressionGrammar) {
    // PROGRAM p is empty on purpose: it only creates the array ife_dlg.p, whose lines each case
    // then overwrites. That way the file is parsed and the dialog created once for the whole
    // table.
    testkit::writefile("ife.dlg", std::string(HEAD) +
                                      "DIALOG main\nBEGIN\n"
                                      "CHECKBOX a 1 1 1 1\nCHECKBOX b 1 1 1 1\nCHECKBOX c 1 1 1 1\n"
                                      "EDIT ed 1 1 1 1\nSPINNER sp 1 1 1 1\nSPINNER sp2 1 1 1 1\n"
                                      "BUTTON bt 1 1 1 1\nTEXTBOX tb 1 1 1 1\nEDIT nums 1 1 1 1\n"
                                      "END\nPROGRAM p\nBEGIN\nEND\n");
    ASSERT_EQ(testkit::rcof(testkit::run("_dialog create ife")), 0);
    for (const char* set : {".ife_dlg.main.a.value = 1", ".ife_dlg.main.b.value = 0", ".ife_dlg.main.c.value = 0",
                            ".ife_dlg.main.ed.value = \"Hello\"", ".ife_dlg.main.sp.value = 5",
                            ".ife_dlg.main.sp2.value = 7", ".ife_dlg.main.nums.value = \"1/3\""})
        testkit::run(set);
    clskey dialog = cls_keyofnm("ife_dlg");
    // cls_ptr_drill takes the key by address and can change it, so both keys are checked only
    // after this step and used in that form from then on.
    cls_ptr_drill(&dialog, nullptr, nullptr, nullptr);
    clskey prog = cls_keyofnm("ife_dlg.p");
    cls_ptr_drill(&prog, nullptr, nullptr, nullptr);
    ASSERT_TRUE(dialog && prog);
    struct casedf {
        const char* cond;
        int rc;       // the run's code
        bool result;  // the condition (when rc is 0)
    };
    // & binds tighter than |: with a=1 and b=c=0, the fifth row is 1 | (0 & 0), true, where plain
    // left-to-right reading would give (1 | 0) & 0, false. iseq respects case, whereas startswith
    // and endsWith do not. A spinner compares with numbers or another spinner, so a quoted "5" is
    // an error and not merely unequal. Malformed conditions and unknown objects give 9008.
    const casedf cases[] = {
        {"main.a", 0, true},
        {"main.b", 0, false},
        {"!main.b", 0, true},
        {"~main.a", 0, false},
        {"main.a | main.b & main.c", 0, true},     // a | (b & c)
        {"(main.a | main.b) & main.c", 0, false},  // as grouped, inside an outer pair
        {"main.b | main.b | main.a", 0, true},
        {"main.a & !H(main.ed)", 0, true},
        {"D(main.ed)", 0, false},
        {"main.ed.iseq(\"Hello\")", 0, true},
        {"main.ed.iseq(\"hello\")", 0, false},
        {"main.ed.isneq(\"x\")", 0, true},
        {"main.ed.iseqignorecase(\"hELLO\")", 0, true},
        {"main.ed.startswith(\"he\")", 0, true},
        {"main.ed.endsWith(\"LLO\")", 0, true},
        {"main.ed.contains(\"ell\")", 0, true},
        {"main.ed.islt(\"Zebra\")", 0, true},
        {"main.sp.isgt(4)", 0, true},
        {"main.sp.isgt(main.sp2)", 0, false},
        {"main.sp.isle(main.sp2)", 0, true},
        {"main.sp.iseq(5)", 0, true},
        {"main.sp.startswith(5)", 0, false},
        {"main.tb.isneq(\"x\")", 0, true},
        {"main.tb", 0, false},
        {"main.ed.isvisible()", 0, true},
        {"main.nums.isnumlist()", 0, true},
        {"main.ed.isnumlist()", 0, false},
        {"_rc", 0, false},
        {"main.ed.iseq(\"x)", 9008, false},
        {"main.ed.iseq(\"x\" )", 9008, false},
        {"main.sp.iseq(\"5\")", 9008, false},
        {"main.sp.isgt(nosuch)", 9008, false},
        {"main.ed.frob(1)", 9008, false},
        {"H(main.nosuch)", 9008, false},
        {"Q(main.a)", 9008, false},
        {"", 9008, false},
        {"main.a &", 9008, false},
        {"main.bt", 0, false},
    };
    for (const casedf& c : cases) {
        // A condition that opens with a parenthesis is wrapped in another pair, giving "if
        // ((main.a | main.b) & main.c) {"; the rest are sent bare, so both forms of if are
        // exercised.
        cls_arr_setstr(prog, 0, (std::string("if ") + (c.cond[0] == '(' ? "(" : "") + c.cond +
                                 (c.cond[0] == '(' ? ")" : "") + " {").c_str());
        // The body is the probe: cmd is a new empty string for each case, so it equals "T" only if
        // the block ran.
        cls_arr_setstr(prog, 1, "put \"T\"");
        cls_arr_setstr(prog, 2, "}");
        std::string cmd, err;
        const int rc = runguipgm(&cmd, PGM_CAPACITY, prog, dialog, 1, &err, 0);
        testkit::printed();
        EXPECT_EQ(rc, c.rc) << c.cond;
        // After an error the condition has no value, so the result column is compared only for
        // runs that returned 0.
        if (rc == 0) {
            EXPECT_EQ(cmd == "T", c.result) << c.cond;
        }
    }
    // A skipped if treats a missing object as false; its block is consumed.
    cls_arr_setstr(prog, 0, "if main.b {");
    // When actually evaluated, this condition is an error, 9008 in the table. Inside a block that
    // is being skipped it must not stop the run, and its own closing brace must be paired with it;
    // otherwise the skip would end one brace early.
    cls_arr_setstr(prog, 1, "if H(main.nosuch) {");
    cls_arr_setstr(prog, 2, "put \"never\"");
    cls_arr_setstr(prog, 3, "}");
    cls_arr_setstr(prog, 4, "}");
    cls_arr_setstr(prog, 5, "put \"after\"");
    std::string cmd, err;
    EXPECT_EQ(runguipgm(&cmd, PGM_CAPACITY, prog, dialog, 1, &err, 0), 0);
    // Exactly "after" shows that neither skipped block wrote anything and that execution resumed
    // behind the outer brace.
    EXPECT_EQ(cmd, "after");
}

// A word of tokenize longer than a property's text is cut, never written past a buffer.
TEST_F(Dialog, LongWordsAndLinesStayInTheirBuffers) {
    testkit::writefile("lw.dlg", std::string(HEAD));
    ASSERT_EQ(testkit::rcof(testkit::run("_dialog create lw")), 0);
    // The dialog has no controls, so it serves only as an owner for a string to split and an array
    // to receive the words.
    testkit::run(".lw_dlg.create STRING s");
    testkit::run(".lw_dlg.create ARRAY a");
    clskey v = cls_keyofnm("lw_dlg.s.value");
    cls_ptr_drill(&v, nullptr, nullptr, nullptr);
    ASSERT_TRUE(v);
    // Three words, two of them too long: one bare and one quoted, since these may be read along
    // different paths, then a short one to show that reading continues in the right place.
    cls_set_str(v, (std::string(9000, 'w') + " \"" + std::string(7000, 'q') + "\" z").c_str());
    EXPECT_EQ(testkit::rcof(testkit::run(".lw_dlg.s.tokenize a")), 0);
    clskey a = cls_keyofnm("lw_dlg.a");
    cls_ptr_drill(&a, nullptr, nullptr, nullptr);
    ASSERT_TRUE(arrayof(a));
    // highest is the last index, so 2 means three elements. The excess of a cut word is dropped,
    // not stored as a further word, which is why "z" still lands at index 2.
    EXPECT_EQ(arrayof(a)->highest, 2);
    EXPECT_EQ(std::string(cls_get_str(cls_arr_key(a, 0))).size(), 5399u);
    EXPECT_EQ(std::string(cls_get_str(cls_arr_key(a, 1))).size(), 5399u);
    EXPECT_EQ(std::string(cls_get_str(cls_arr_key(a, 2))), "z");
}

// The table never holds more names than maxdb; a full table reclaims names of objects that are
// gone, then a dialog without a window; when it cannot, it refuses and is as it was.
TEST_F(Dialog, OpenDialogTable) {
    testkit::writefile("tb.dlg", std::string(HEAD) + "DIALOG main\nBEGIN\nEND\n");
    // A limit of 5 makes the five dialogs shown below fill the table exactly.
    keep maxdb(dorir_maxdb, 5);
    // __NAME opens the same file under different object names, w1_dlg to w5_dlg, each with its own
    // window.
    for (int i = 1; i <= 5; i++)
        ASSERT_EQ(testkit::rcof(testkit::run("_dialog show tb, __NAME(w" + std::to_string(i) + ")")), 0);
    EXPECT_EQ(ndialogs_up(), 5);
    // All five names belong to living objects with windows, so there is nothing to reclaim: the
    // call gives 1000 and the count stays at 5.
    EXPECT_EQ(track_dialog("extra_dlg"), 1000);
    testkit::printed();
    EXPECT_EQ(ndialogs_exist(), 5);
    untrack_dialog("nosuch_dlg");
    EXPECT_EQ(ndialogs_exist(), 5);
    // Once the object of w2_dlg is gone, the call refused above succeeds. The later entries move
    // up and the new name goes last: w1, w3, w4, w5, extra, which is why index 1 holds w3_dlg and
    // index 4 extra_dlg.
    testkit::run("_cls free w2_dlg");
    EXPECT_EQ(track_dialog("extra_dlg"), 0);
    std::string names[8];
    ASSERT_EQ(dialog_table(names, 8), 5);
    EXPECT_EQ(names[1], "w3_dlg");
    EXPECT_EQ(names[4], "extra_dlg");
    EXPECT_TRUE(find_dialog("extra_dlg"));
    EXPECT_EQ(track_dialog("w1_dlg"), 0);  // present already
    EXPECT_EQ(ndialogs_exist(), 5);
    testkit::run("_dialog discard");
    EXPECT_EQ(ndialogs_exist(), 0);
    EXPECT_EQ(ndialogs_up(), 0);
}

}  // namespace
