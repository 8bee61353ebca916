// The command loop and dispatcher: return-code reports, capture, the error command, unabcmd
// and the abbreviation rules of the command table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engine/data/dataset.h"
#include "engine/data/dm.h"
#include "engine/kernel/dispatch.h"
#include "engine/kernel/keyio.h"
#include "engine/base/rc.h"
#include "engine/base/version.h"
#include "engine/data/results.h"
#include "files.h"
#include "harness.h"

using testkit::run;
using Lines = std::vector<std::string>;

TEST(CommandLoop, UnknownCommandReportsMessageAndLink) {
    EXPECT_EQ(run("nosuchcmd"), (Lines{"unrecognized command:  nosuchcmd", "r(199);"}));
    EXPECT_EQ(dorir::globalrc, 199);
}

TEST(CommandLoop, CaptureHidesOutputAndKeepsCode) {
    EXPECT_EQ(run("capture nosuchcmd"), Lines{});
    EXPECT_EQ(dorir::captrc, 199);
    EXPECT_EQ(dorir::globalrc, 0);
    EXPECT_EQ(run("capture: nosuchcmd"), Lines{});
    EXPECT_EQ(dorir::captrc, 199);
}

TEST(CommandLoop, QuietlyShowsErrorsButNotTheLink) {
    // The error message (level 3) passes the quietly threshold; the r() link is written by
    // the command loop after quietly has put the threshold back.
    EXPECT_EQ(run("quietly nosuchcmd"), (Lines{"unrecognized command:  nosuchcmd", "r(199);"}));
}

TEST(CommandLoop, EmptyAndCommentLinesAreNotReported) {
    EXPECT_EQ(run(""), Lines{});
    EXPECT_EQ(run("* a comment"), Lines{});
}

// The key ring's line reader (the window-system program's Command window and standard input):
// a NUL among the keys is dropped and the rest of the line stays; a line longer than the one it
// is read into is refused whole (an empty line, linetoolong set), not kept cut short, and the
// keys after its Return make the next line.
TEST(KeyRing, ANulIsDroppedAndALineTooLongIsRefusedWhole) {
    using namespace dorir;
    testkit::boot();
    while (keys_waiting()) gk();
    struct cases {
        std::vector<int> keys;  // typed, Return last
        std::string line;       // what the reader gives
        bool toolong;           // the line was refused
    } table[] = {
        {{'a', 'b', 'c', 'd', 13}, "abcd", false},
        {{'a', 0, 'b', 0, 13}, "ab", false},
        {{'a', 'b', 'c', 'd', 'e', 13}, "", true},
        {{'a', 'b', 'c', 'd', 0, 13}, "abcd", false},
    };
    for (const cases& c : table) {
        for (int k : c.keys) pk(k);
        linetoolong = 0;
        const int n = getcons_ring(5, 0);
        EXPECT_EQ(std::string(console), c.line);
        EXPECT_EQ(n, static_cast<int>(c.line.size()));
        EXPECT_EQ(linetoolong != 0, c.toolong) << c.line;
        EXPECT_FALSE(keys_waiting());
    }
    linetoolong = 0;
    console[0] = 0;
    testkit::printed();
}

TEST(ErrorCommand, MessagesAndCodes) {
    struct Case {
        const char* line;
        Lines out;
        int rc;
    };
    const Case cases[] = {
        {"error 198", {"invalid syntax", "r(198);"}, 198},
        {"error 100", {"invalid syntax", "r(100);"}, 100},
        {"error 111", {"invalid syntax", "r(111);"}, 111},
        {"error 106", {"type mismatch", "r(106);"}, 106},
        {"error 182", {"not labeled", "r(182);"}, 182},
        {"error 3500", {"Vuro run-time error", "r(3500);"}, 3500},
        {"error 100001", {"r(100000);"}, 100000},
        {"error 921", {"r(921);"}, 921},
        {"error 134", {"too many values", "r(134);"}, 134},
        {"error 0", {}, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run(c.line), c.out) << c.line;
        EXPECT_EQ(dorir::globalrc, c.rc) << c.line;
    }
}

TEST(Unabcmd, StoresFullNameInR) {
    struct Case {
        const char* word;
        const char* full;
    };
    const Case cases[] = {{"su", "summarize"}, {"log", "log"},     {"oprob", "oprobit"},
                          {"q", "query"},      {"tab", "tabulate"}, {"_xtz", "_xtzw"}};
    for (const Case& c : cases) {
        run(std::string("unabcmd ") + c.word);
        ASSERT_EQ(dorir::globalrc, 0) << c.word;
        const char* r = dorir::rmacfind("cmd");
        ASSERT_NE(r, nullptr) << c.word;
        EXPECT_STREQ(r, c.full) << c.word;
    }
}

TEST(Unabcmd, Failures) {
    EXPECT_EQ(run("unabcmd"), (Lines{"invalid syntax", "r(198);"}));
    EXPECT_EQ(run("unabcmd 1x"), (Lines{"1x is an invalid command name", "r(198);"}));
    EXPECT_EQ(run("unabcmd a b"), (Lines{"\"a b\" is an invalid command name", "r(198);"}));
    EXPECT_EQ(run("unabcmd zzqq"), (Lines{"command zzqq not found as either built-in or ado-file", "r(111);"}));
    EXPECT_EQ(dorir::rmacfind("cmd"), nullptr);
}

TEST(Dispatcher, AbbreviationRules) {
    using dorir::cmdcmp;
    EXPECT_TRUE(cmdcmp("su", "summarize", 2));
    EXPECT_TRUE(cmdcmp("summ", "summarize", 2));
    EXPECT_FALSE(cmdcmp("s", "summarize", 2));
    EXPECT_FALSE(cmdcmp("summarizes", "summarize", 2));
    EXPECT_FALSE(cmdcmp("", "summarize", 0));
    EXPECT_TRUE(dorir::cmdcmp_lc("SU", "summarize", 2));

    struct Case {
        const char* word;
        const char* full;  // null: no built-in
    };
    const Case cases[] = {
        {"s", nullptr},       {"e", "exit"},     {"ed", nullptr},      {"q", "query"},  {"qui", "quietly"},
        {"l", "list"},        {"lo", "lookup"},  {"loc", "local"},    {"log", "log"},  {"m", "m"},
        {"ma", "macro"},      {"mat", "matrix"}, {"tab", "tabulate"}, {"tabd", "tabdisp"},
        {"wh", "while"},      {"whic", "which"}, {"_Get", "_GetQuad"}, {"_e", "_exact_msa"},
        {"_est", "_estimates"}, {"Summarize", nullptr}, {"1x", nullptr}, {"vuro", "vuro"},
    };
    for (const Case& c : cases) {
        const char* f = dorir::findbuiltin(c.word);
        if (c.full)
            EXPECT_STREQ(f, c.full) << c.word;
        else
            EXPECT_EQ(f, nullptr) << c.word;
    }
}

TEST(Dispatcher, WindowSystemWords) {
    // The terminal program lacks the words of the window-system front end and has printer.
    EXPECT_EQ(dorir::findbuiltin("edit"), nullptr);
    EXPECT_STREQ(dorir::findbuiltin("printer"), "printer");
    EXPECT_EQ(dorir::findbuiltin("printgr"), nullptr);
    dorir::dorir_console = 0;
    EXPECT_STREQ(dorir::findbuiltin("ed"), "edit");
    EXPECT_STREQ(dorir::findbuiltin("printgr"), "printgr");
    EXPECT_EQ(dorir::findbuiltin("printer"), nullptr);
    dorir::dorir_console = 1;
}

TEST(Dispatcher, VersionGuards) {
    int saved = dorir::vernum;
    dorir::vernum = 1010;
    EXPECT_EQ(dorir::findbuiltin("estimates"), nullptr);
    EXPECT_STREQ(dorir::findbuiltin("ereturn"), "ereturn");
    EXPECT_STREQ(dorir::findbuiltin("cp"), "cp");
    dorir::vernum = 700;
    EXPECT_STREQ(dorir::findbuiltin("estimates"), "estimates");
    EXPECT_EQ(dorir::findbuiltin("ereturn"), nullptr);
    dorir::vernum = 500;
    EXPECT_EQ(dorir::findbuiltin("cp"), nullptr);
    dorir::vernum = saved;
}

// The rows of a command table whose minimum abbreviation the dispatcher's lookup gives to
// another word (or none), in either program and at versions 5 (below 6), 7 (6 and 7) and 10 (8
// on): one line a row, "WORD: "ABBREV" runs OTHER (PROGRAM VERSIONS, ...)". A row counts where
// it holds: where a table of that row alone finds its word (the dispatcher's own guards).
static std::vector<std::string> unreached(std::span<const dorir::cmdentrydf> rows) {
    using dorir::commandtable;
    const std::span<const dorir::cmdentrydf> saved = commandtable.rows;
    const int savedver = dorir::vernum;
    const dorir::u8 savedconsole = dorir::dorir_console;
    std::vector<std::string> out;
    for (const dorir::cmdentrydf& row : rows) {
        const std::string abbrev(row.word, static_cast<size_t>(row.minabbrev));
        std::map<std::string, std::vector<std::pair<std::string, std::string>>> runs;  // found: program, versions
        for (dorir::u8 console : {1, 0})
            for (int ver : {500, 700, 1010}) {
                dorir::dorir_console = console;
                dorir::vernum = ver;
                commandtable.rows = std::span(&row, 1);
                if (!dorir::findbuiltin(row.word)) continue;
                commandtable.rows = rows;
                const char* found = dorir::findbuiltin(abbrev.c_str());
                if (found && std::strcmp(found, row.word) == 0) continue;
                auto& where = runs[found ? found : "nothing"];
                const char* program = console ? "dorir-wx" : "DorirWX";
                if (where.empty() || where.back().first != program) where.emplace_back(program, "");
                where.back().second += " " + std::to_string(ver / 100);
            }
        for (const auto& [found, where] : runs) {
            std::string text = std::string(row.word) + ": \"" + abbrev + "\" runs " + found + " (";
            for (size_t i = 0; i < where.size(); i++) text += (i ? ", " : "") + where[i].first + where[i].second;
            out.push_back(text + ")");
        }
    }
    commandtable.rows = saved;
    dorir::vernum = savedver;
    dorir::dorir_console = savedconsole;
    return out;
}

TEST(Dispatcher, EveryRowsMinimumAbbreviationRunsItsWord) {
    // The table of engine/kernel/commands.def: a row placed before another that takes its
    // shortest abbreviation fails here. The one exception the table keeps: _xtz abbreviates both
    // _xtzw and _xtzv and runs _xtzw, which comes first (_xtzv takes all five letters).
    const std::string kept = "_xtzv: \"_xtz\" runs _xtzw (dorir-wx 5 7 10, DorirWX 5 7 10)";
    EXPECT_EQ(unreached(dorir::commandtable.rows), std::vector<std::string>{kept});
    // Planted: nmissing, abbreviated to one letter, placed before noisily takes "n" from it, so
    // that "n display 1" would run nmissing; placed after it, its own "n" runs noisily.
    std::vector<dorir::cmdentrydf> rows(dorir::commandtable.rows.begin(), dorir::commandtable.rows.end());
    auto named = [&rows](const char* word) {
        return std::find_if(rows.begin(), rows.end(), [word](const auto& r) { return std::strcmp(r.word, word) == 0; });
    };
    const auto at = named("noisily");
    ASSERT_NE(at, rows.end());
    const dorir::cmdentrydf planted{"nmissing", 1, dorir::G_ANY, dorir::F_BOTH, dorir::M_NONE, at->handler};
    std::vector<dorir::cmdentrydf> before = rows, after = rows;
    before.insert(before.begin() + (at - rows.begin()), planted);
    after.insert(after.begin() + (at - rows.begin()) + 1, planted);
    EXPECT_EQ(unreached(before),
              (std::vector<std::string>{kept, "noisily: \"n\" runs nmissing (dorir-wx 5 7 10, DorirWX 5 7 10)"}));
    EXPECT_EQ(unreached(after),
              (std::vector<std::string>{kept, "nmissing: \"n\" runs noisily (dorir-wx 5 7 10, DorirWX 5 7 10)"}));
    // A row of one program and versions from 8 that takes another's abbreviation there only.
    const auto qui = named("quietly");
    ASSERT_NE(qui, rows.end());
    std::vector<dorir::cmdentrydf> guarded = rows;
    guarded.insert(guarded.begin() + (qui - rows.begin()),
                   dorir::cmdentrydf{"quiz", 3, dorir::G_FROM8, dorir::F_WX, dorir::M_NONE, at->handler});
    EXPECT_EQ(unreached(guarded), (std::vector<std::string>{kept, "quietly: \"qui\" runs quiz (DorirWX 10)"}));
    // The dispatcher looks up in the table it was given again.
    EXPECT_STREQ(dorir::findbuiltin("n"), "noisily");
}

TEST(Dispatcher, CommandWordIsCutAt32Characters) {
    run("abcdefghijklmnopqrstuvwxyzabcdefXYZ");
    EXPECT_STREQ(dorir::cmd, "abcdefghijklmnopqrstuvwxyzabcdef");
}

TEST(Dispatcher, CommandHash) {
    // h = h * 31 + b in 32 bits, modulo 1997333137
    EXPECT_EQ(dorir::cmdhash(""), 0u);
    EXPECT_EQ(dorir::cmdhash("a"), 97u);
    EXPECT_EQ(dorir::cmdhash("ab"), 97u * 31 + 98);
}

// The parse state of the running command saved for a scope comes back on a return, on an
// exception and early on restore(), and only once.
TEST(CmdLoop, CmdstateguardPutsTheParseStateBack) {
    using namespace dorir;
    testkit::boot();
    cmdinit();
    vable = ABLE_REQUIRED;
    wgtallowt = ANYWEIGHT;
    c_outlev = LEV_NOTE;
    auto same = [](const char* what) {
        EXPECT_EQ(vable, ABLE_REQUIRED) << what;
        EXPECT_EQ(wgtallowt, ANYWEIGHT) << what;
        EXPECT_EQ(c_outlev, LEV_NOTE) << what;
        EXPECT_EQ(byable, ABLE_NOTALLOWED) << what;
    };
    {
        cmdstateguard g;
        cmdinit_plus_byvar();
        byable = ABLE_OPTIONAL;
    }
    same("scope end");
    try {
        cmdstateguard g;
        vable = ABLE_NOTALLOWED;
        c_outlev = LEV_INPUT;
        throw rcerror{198};
    } catch (const rcerror&) {
    }
    same("exception");
    {
        cmdstateguard g;
        vable = ABLE_NOTALLOWED;
        g.restore();
        same("restore");
        vable = ABLE_OPTIONAL;  // set after the early restore: the guard must not undo it
    }
    EXPECT_EQ(vable, ABLE_OPTIONAL);
    // Every variable of the command's state comes back, whatever the nested command set.
    {
        cmdstatedf before;
        save_cmd_state(&before);
        {
            cmdstateguard g;
#define CHANGE(type, field, variable) variable = static_cast<type>(variable + 1);
            DORIR_CMDSTATE(CHANGE)
#undef CHANGE
        }
#define SAME(type, field, variable) EXPECT_EQ(variable, before.field) << #variable;
        DORIR_CMDSTATE(SAME)
#undef SAME
    }
    cmdinit();
}

// The marks of the command rows: the words the by prefix runs (graph only below version 8), and
// the words dispatched while a block is passed over, whose braces must count (quietly from one
// letter from version 8): a lost mark runs the inner lines of a false block or ends it early.
TEST(Dispatcher, MarksOfTheCommandRows) {
    struct Case {
        const char* word;
        int version;
        const char* full;  // null: not run by the by prefix
    };
    const Case byable[] = {{"gr", 700, "graph"},      {"gr", 1010, nullptr},    {"su", 1010, "summarize"},
                           {"g", 1010, "generate"},   {"_regress", 1010, "_regress"}, {"di", 1010, nullptr},
                           {"tabd", 1010, "tabdisp"}, {"factor_cmd8", 1010, "factor_cmd8"}};
    const int saved = dorir::vernum;
    for (const Case& c : byable) {
        dorir::vernum = c.version;
        const char* f = dorir::findbyablebuiltin(c.word);
        if (c.full)
            EXPECT_STREQ(f, c.full) << c.word << " " << c.version;
        else
            EXPECT_EQ(f, nullptr) << c.word << " " << c.version;
    }
    dorir::vernum = saved;

    testkit::boot();
    const std::string path = testkit::writefile("skipmarks.do",
                                                "global hit\n"
                                                "if 0 {\n"
                                                "    q {\n        global hit $hit q\n    }\n"
                                                "    forv i = 1/2 {\n        global hit $hit forvalues\n    }\n"
                                                "    whi 0 {\n        global hit $hit while\n    }\n"
                                                "    global hit $hit block\n"
                                                "}\n"
                                                "global hit $hit after\n");
    EXPECT_EQ(run("run " + path), Lines{});
    EXPECT_EQ(run("display \"$hit\""), (Lines{"after"}));
}
