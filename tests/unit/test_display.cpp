// The display command and its macro-buffer form, and the --more-- paging state.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/kernel/display.h"
#include "engine/kernel/handlers.h"
#include "engine/expr/more.h"
#include "engine/kernel/startup.h"
#include "engine/parse/macro.h"
#include "exprkit.h"

using testkit::run;
using Lines = std::vector<std::string>;

// Each case runs a whole command line and compares the printed lines, so an error is checked by
// both its message and its r() code.
TEST(Display, LinesAndCodes) {
    exprkit::clear_data();
    struct Case {
        const char* line;
        Lines out;
    };
    // Consecutive _dup factors multiply, 2*3 giving six copies, and apply to the next item only.
    // %~9s centres "ab" in nine columns with the odd blank on the right: 3+2+4. A format of the
    // wrong kind is ignored, so %9.2f leaves a string unpadded and %5s leaves a number so. _char
    // accepts neither 0 nor 256.
    const Case cases[] = {
        {"display 1/3", {".33333333"}},
        {"display %10.0g 1/3", {" .33333333"}},
        {"display %12.0gc 1234567.25", {" 1,234,567.3"}},
        {"display %09.2f -3.14159", {"-00003.14"}},
        {"display %21x 0", {"+0.0000000000000X-3ff"}},
        {"display \"a\",,\"b\"", {"ab"}},
        {"display \"a\",\"b\"", {"a b"}},
        {"display %~9s \"ab\" \"|\"", {"   ab    |"}},
        {"display %9.2f \"ab\"", {"ab"}},
        {"display %5s 12", {"12"}},
        {"display _dup(3) \"x\"", {"xxx"}},
        {"display _dup(2) _dup(3) \"x\"", {"xxxxxx"}},
        {"display \"a\" _skip(3) \"b\"", {"a   b"}},
        {"display _char(65) _dup(2) _char(66)", {"ABB"}},
        {"display \"a\" _newline \"b\"", {"a", "b"}},
        {"display _quote \"q\" _quote", {"\"q\""}},
        {"display `\"say \"hi\"\"'", {"say \"hi\""}},
        {"display = 2+2", {"4"}},
        {"display \"abc\" 1+1 \" \" 2*3", {"abc2 6"}},
        {"display as text \"t\" as err \"e\"", {"te"}},
        {"display in zazi \"{bf:b}\"", {"b"}},
        {"display _asis \"{bf:b}\"", {"{bf:b}"}},
        {"display _dup", {"invalid syntax", "r(198);"}},
        {"display _char(0)", {"invalid syntax", "r(198);"}},
        {"display _char(256)", {"invalid syntax", "r(198);"}},
        {"display _skip(401)", {"invalid syntax", "r(198);"}},
        {"display _column", {"invalid syntax", "r(198);"}},
        {"display as purple \"x\"", {"invalid syntax", "r(198);"}},
        {"display %5q 1", {"invalid %format", "r(120);"}},
        {"display nosuch", {"nosuch not found", "r(111);"}},
        {"display 1+", {"invalid syntax", "r(198);"}},
    };
    for (const Case& c : cases) EXPECT_EQ(run(c.line), c.out) << c.line;
}

TEST(Display, ColumnDirectiveByVersion) {
    exprkit::clear_data();
    // vernum is global, so it is saved and put back; the second _column check then runs under the
    // normal version.
    int saved = dorir::vernum;
    dorir::vernum = 600;
    // "ab" fills columns 1 and 2, so reaching column 5 takes two blanks.
    EXPECT_EQ(run("display \"ab\" _column(5) \"x\""), Lines{"ab  x"});
    dorir::vernum = saved;
    EXPECT_EQ(run("display _column(5) \"x\""), Lines{"    x"});
}

TEST(Display, ContinueJoinsLines) {
    exprkit::clear_data();
    // _continue leaves the output line open, so the "a" is delivered only when the next display
    // finishes the line.
    run("display \"a\" _continue");
    EXPECT_EQ(run("display \"b\""), Lines{"ab"});
}

TEST(Display, RefusedUnderBy) {
    exprkit::clear_data();
    dorir::byvar = 1;
    // No line is set for parsing, so the 190 comes from byvar alone. EXPECT does not leave the
    // test on failure, so the reset below still runs.
    EXPECT_EQ(dorir::displaycmd({}), 190);
    dorir::byvar = 0;
}

TEST(Display, IntoMacroBuffer) {
    exprkit::clear_data();
    testkit::boot();
    std::vector<char> buf(static_cast<size_t>(dorir::macrolen));
    // Passing a buffer sends the text there instead of to the screen. The string is static so that
    // its characters outlive the call, should the tokenizer still point at them.
    auto collect = [&](const char* rest) {
        static std::string line;
        line = rest;
        dorir::settok(line.c_str());
        int rc = dorir::displaycmd(buf);
        return std::make_pair(rc, std::string(buf.data()));
    };
    EXPECT_EQ(collect("%9.2f 3.14159"), std::make_pair(0, std::string("     3.14")));
    EXPECT_EQ(collect("\"a\" _skip(2) \"b\""), std::make_pair(0, std::string("a  b")));
    // Screen-only directives are expressions here.
    EXPECT_EQ(collect("_newline").first, 111);
    // In a buffer shorter than the output a text that does not fit is left out whole, blanks
    // fill what room is left, and the buffer stays terminated.
    char small[6];
    // Six bytes hold five characters and the terminator. "ab" leaves three, "cdef" needs four and
    // is dropped, the skip uses up all three, and nothing remains for "g".
    dorir::settok("\"ab\" \"cdef\" _skip(3) \"g\"");
    EXPECT_EQ(dorir::displaycmd(small), 0);
    EXPECT_STREQ(small, "ab   ");
}

TEST(Display, RequestInBatchMode) {
    exprkit::clear_data();
    dorir::u8 saved = dorir::nokbrd;
    dorir::nokbrd = 1;
    // The prompt text is printed before the request is refused, so the notice follows "q" on the
    // same line. The macro is not created, not even empty.
    EXPECT_EQ(run("display \"q\" _request(answer)"), (Lines{"qrequest ignored because of batch mode"}));
    EXPECT_EQ(dorir::macptr("answer"), nullptr);
    dorir::nokbrd = saved;
}

// moreon runs opposite to moretime: a setting of 1 turns paging off and 0 turns it on. syssetmore
// leaves the switch alone when the value is already in force, which is why moreon is changed by
// hand before the repeated call.
TEST(MoreState, SetAndSwitch) {
    testkit::boot();
    dorir::sysinitmore(1);
    EXPECT_EQ(dorir::moretime, 1);
    EXPECT_EQ(dorir::kdm_cur->moreon, 0);
    dorir::kdm_cur->moreon = 1;  // changed elsewhere
    dorir::syssetmore(1);        // the value in force: the switch stays
    EXPECT_EQ(dorir::kdm_cur->moreon, 1);
    dorir::syssetmore(0);
    EXPECT_EQ(dorir::moretime, 0);
    EXPECT_EQ(dorir::kdm_cur->moreon, 1);
    dorir::sysinitmore(1);
    EXPECT_EQ(dorir::sysmore(), 0);  // paging off: no prompt
    // Ends with the setting at 0 again, so later tests do not inherit the 1 used here.
    dorir::sysinitmore(0);
}
