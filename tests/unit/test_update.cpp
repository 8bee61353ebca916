// Update sources and plug-in arguments: dates read from date files, the update file's line for
// this release, contents lines and their classes, the names a contents list may use, and the
// arguments plugin call builds from its options.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine/base/loopstate.h"
#include "engine/kernel/plugincalls.h"
#include "engine/net/update.h"
#include "engine/parse/parse.h"
#include "engine/parse/tokenizer.h"
#include "include/dorir_plugin.h"
#include "files.h"
#include "harness.h"

using namespace dorir;

namespace {

// loadupdatefile over text; the directed directory or "rc N".
std::string directed(const std::string& text, bool web, bool override) {
    const std::string f = testkit::writefile("dorir.upd", text);
    stsiodf s;
    // web is passed to the loader as a flag of its own, so a local scratch file can stand in for a
    // web source in the tests.
    if (stsio_open(s, f.c_str(), 1, 0)) return "open failed";
    std::string out;
    int rc = loadupdatefile(s, out, "SRC", web, true, override);
    stsio_close(s);
    return rc ? "rc " + std::to_string(rc) : out;
}

// The arguments plugin call would pass for the options typed after the comma, or "rc N".
std::vector<std::string> arguments(const std::string& options) {
    // The options go through the shared console buffer behind a comma, as if typed after the
    // command, and are cut to its size if too long.
    std::snprintf(console, static_cast<size_t>(conslen), "%s", (", " + options).c_str());
    settok(console);
    // The permissions are set after the reset, so that it cannot undo them, and before parse,
    // which works under them: options are allowed here, but no variable list, if or other clause.
    resetparse();
    vable = ABLE_NOTALLOWED;
    ifable = ABLE_NOTALLOWED;
    oable = ABLE_NOTALLOWED;
    opable = ABLE_OPTIONAL;
    if (int rc = parse()) return {"rc " + std::to_string(rc)};
    // createoptions gets the byte buffer and a separate table of pointers, which has one slot more
    // than the permitted number of arguments.
    std::vector<char> buffer(PLUGIN_ARGBYTES);
    std::vector<char*> argv(PLUGIN_MAXARGS + 1);
    int argc = -1;
    if (int rc = createoptions(&argc, argv.data(), buffer)) return {"rc " + std::to_string(rc)};
    // The arguments are copied into strings here because the local buffer and pointer table end
    // with this function.
    return std::vector<std::string>(argv.begin(), argv.begin() + argc);
}

}  // namespace

TEST(UpdateDates, WithAndWithoutBlanks) {
    testkit::boot();
    // Day numbers count from 1 January 1960: 15 January 2026 is 66 * 365 + 17 leap days + 14 =
    // 24121. The result 0 stands for no valid date. A first word that is a bare number is joined
    // to the words after it by single blanks, while one such as "15jan2026" is taken alone and the
    // rest of the line is ignored.
    struct {
        const char* line;
        const char* date;  // what extractdate takes
        int day;           // mapdate of it
    } cases[] = {
        {"10 Jun 2010", "10 Jun 2010", 18423},
        {"15 Jan 2026\n", "15 Jan 2026", 24121},
        {"15jan2026", "15jan2026", 24121},
        {"  1 Feb 2026 and a comment", "1 Feb 2026", 24138},
        {"1\tFeb\t2026", "1 Feb 2026", 24138},
        {"15-01-2026", "15-01-2026", 24121},
        {"31feb2026", "31feb2026", 0},         // no such day
        {"junk", "junk", 0},
        {"", "", 0},
        {"(none)", "(none)", 0},
        {"12345678901234567890 Jan 2026", "", 0},  // a first word of 20 characters is no date
        {"\x01\xff\x80 2026", "\x01\xff\x80", 0},
    };
    for (const auto& c : cases) {
        const std::string d = extractdate(c.line);
        EXPECT_EQ(d, c.date) << c.line;
        EXPECT_EQ(mapdate(d), c.day) << c.line;
    }
    // a day number followed by words too long to join keeps what fits below 20 characters
    EXPECT_EQ(extractdate("5 September 20260101"), "5 September");
    // date files: a missing one reads "(none)"
    EXPECT_EQ(readdatefile(testkit::scratchdir() + "/no-such-update"), "(none)");
    // Only the first line counts, so "rest" is not seen.
    EXPECT_EQ(readdatefile(testkit::writefile("update", "15 Jan 2026\nrest\n")), "15 Jan 2026");
    // A date behind 200 blanks is not reached, and the answer is the same as for a missing file.
    EXPECT_EQ(readdatefile(testkit::writefile("update", std::string(200, ' ') + "15jan2026")), "(none)");
}

TEST(UpdateFile, TheLineOfThisRelease) {
    testkit::boot();
    const std::string longline(100000, 'L');
    // The length is given because the bytes include NULs; without it the string would end at the
    // first one and be empty.
    const std::string binary("\x00\x01\xfe\xff\x1b[2J\x00", 9);
    // want holds either the directory text or the return code: 610 when no line names this
    // release, 696 when a web source says OFF and override is not set. The number has to match as
    // a whole word, so "10100" and "1010x" are both passed over.
    struct {
        std::string text;
        bool web, override;
        const char* want;
    } cases[] = {
        {"1000 old\n1010 new\n", false, false, "new"},
        {"1010\n1010 b\n", false, false, "b"},             // the bare number is skipped
        {"1010 first\n1010 second\n", false, false, "first"},
        {"\t1010\tdir \t\r\n", false, false, "dir"},        // tabs and blanks cleaned
        {"10100 x\n1010x y\n", false, false, "rc 610"},
        {"", false, false, "rc 610"},
        {"OFF\n1010 a\n", true, false, "rc 696"},
        {"OFF\n1010 a\n", true, true, "a"},
        {"OFF\n1010 a\n", false, false, "a"},               // only a web source is switched off
        {"  OFF  \r\n", true, false, "rc 696"},
        {longline + "\n1010 ok\n", false, false, "ok"},    // a long line is cut and passed over
        {binary + "\n1010 bin\n", true, false, "bin"},
        {"1010 " + std::string(200, 'd') + "\n", false, false, "ddddd"},  // 127 characters read
    };
    for (const auto& c : cases) {
        std::string got = directed(c.text, c.web, c.override);
        if (std::string(c.want) == "ddddd") {
            EXPECT_EQ(got, std::string(122, 'd'));
        } else {
            EXPECT_EQ(got, c.want) << c.text.substr(0, 40);
        }
    }
}

TEST(UpdateContents, LinesClassesAndNames) {
    testkit::boot();
    // This is the date the lines are compared with. A line has to be strictly newer, so one dated
    // the same day does not apply.
    const int installed = mapdate("10 Jun 2010");
    // A line with one name uses it as both source and destination. With no classes it applies
    // everywhere; with several, one matching class is enough, as the row with WIN64 and
    // osx.ppc64-wx shows against the one with WIN64 alone.
    struct {
        const char* line;
        bool parsed;
        const char* src;
        const char* dst;
        size_t classes;
        bool applies;
    } cases[] = {
        {"15jan2026 m/mycmd.ado", true, "m/mycmd.ado", "m/mycmd.ado", 0, true},
        {"15 Jan 2026\ta.ado\tb.ado", true, "a.ado", "b.ado", 0, true},
        {"15jan2026 w.ado w.ado WIN64", true, "w.ado", "w.ado", 1, false},
        {"15jan2026 x.ado x.ado WIN64 osx.ppc64-wx", true, "x.ado", "x.ado", 2, true},
        {"10 Jun 2010 same.ado", true, "same.ado", "same.ado", 0, false},  // not newer
        {"01jan2000 old.ado", true, "old.ado", "old.ado", 0, false},
        {"nodate here.ado", true, "here.ado", "here.ado", 0, false},       // date 0: never newer
        {"15jan2026", false, "", "", 0, false},
        {"", false, "", "", 0, false},
    };
    for (const auto& c : cases) {
        contentslinedf l;
        EXPECT_EQ(parsecontentsline(c.line, l), c.parsed) << c.line;
        // A line that fails to parse promises nothing about the fields, so they are not compared.
        if (!c.parsed) continue;
        EXPECT_EQ(l.src, c.src) << c.line;
        EXPECT_EQ(l.dst, c.dst) << c.line;
        EXPECT_EQ(l.classes.size(), c.classes) << c.line;
        EXPECT_EQ(contentsapplies(l, installed), c.applies) << c.line;
    }

    // Source paths stay below their folder; destinations are last elements.
    struct {
        const char* path;
        bool safe;
    } paths[] = {
        {"a.ado", true}, {"m/mycmd.ado", true}, {"a..b.ado", true}, {"..a/b", true},
        {"../x.ado", false}, {"m/../../x.ado", false}, {"m\\..\\x", false}, {"..", false},
        {"/etc/passwd", false}, {"\\x", false}, {"~/x", false}, {"c:x", false},
        {"http://evil.example/x", false}, {"a/http://b", false}, {"", false}, {"a\nb", false},
    };
    for (const auto& p : paths) EXPECT_EQ(updsafepath(p.path), p.safe) << p.path;
    std::string out;
    EXPECT_TRUE(updjoin("/src/upd/ado", "m/x.ado", false, out));
    EXPECT_EQ(out, "/src/upd/ado/m/x.ado");
    // The third argument selects URL encoding: "#" would start a fragment in a URL, so it becomes
    // %23, while without the flag the name is joined unchanged.
    EXPECT_TRUE(updjoin("http://h:8080/upd/ado", "a#b.ado", true, out));
    EXPECT_EQ(out, "http://h:8080/upd/ado/a%23b.ado");
    EXPECT_TRUE(updjoin("http://h:8080/upd/ado", "a#b.ado", false, out));
    EXPECT_EQ(out, "http://h:8080/upd/ado/a#b.ado");
    // A refused path makes updjoin return false, for web and local bases alike.
    EXPECT_FALSE(updjoin("http://h/upd/ado", "../../../x", false, out));
    EXPECT_FALSE(updjoin("/src/ado", "/etc/passwd", false, out));

    // Only the last element of a destination is kept, so "../../../../deep.ado" comes down to
    // "deep.ado". Where that element is ".." or missing, the name is empty.
    struct {
        const char* dst;
        const char* name;
        const char* letter;  // lettered
    } dests[] = {
        {"mycmd.ado", "mycmd.ado", "m"}, {"../../../../deep.ado", "deep.ado", "d"}, {"/etc/abs.ado", "abs.ado", "a"},
        {"Upper.ado", "Upper.ado", ""},  {"_x.ado", "_x.ado", "_"},                 {"9x.ado", "9x.ado", "9"},
        {"my.style", "my.style", "style"}, {"a/..", "", ""},                         {"dir/", "", ""},
    };
    for (const auto& d : dests) {
        EXPECT_EQ(upddestname(d.dst), d.name) << d.dst;
        // An empty name has no letter to ask for. For the others the lettered folder is the first
        // character, except that .style files go to "style" and a capital gives none; without
        // lettering the result is empty.
        if (*d.name) {
            EXPECT_EQ(letterval(d.name, true), d.letter) << d.dst;
            EXPECT_EQ(letterval(d.name, false), "") << d.dst;
        }
    }
}

TEST(UpdateContents, ReaderSurvivesRandomInput) {
    testkit::boot();
    // The fixed seed makes a failing trial repeat when the same build is run again.
    std::mt19937 rng(45);
    const char alphabet[] = "0123456789jan Feb2026 \t\r\n/.\\:#mycmd.ado WIN64 osx.ppc64-wx";
    for (int trial = 0; trial < 200; trial++) {
        // Each trial starts from two well-formed lines and damages them, so that the input stays
        // close enough to the format to get past the first checks.
        std::string text = "15jan2026 m/mycmd.ado\n15 Jan 2026 a b osx.ppc64-wx\n";
        for (int e = 0; e < 30; e++) {
            size_t at = rng() % (text.size() + 1);
            // About one insertion in five is a run of up to 299 equal characters, to overrun the
            // name limits. The rest are single characters, about a third of them arbitrary bytes.
            // The - 1 keeps the alphabet's closing NUL out of the choice.
            if (rng() % 5 == 0)
                text.insert(at, std::string(rng() % 300, alphabet[rng() % (sizeof alphabet - 1)]));
            else
                text.insert(at, 1, rng() % 3 ? alphabet[rng() % (sizeof alphabet - 1)] : static_cast<char>(rng()));
        }
        const std::string f = testkit::writefile("contents", text);
        stsiodf s;
        ASSERT_EQ(stsio_open(s, f.c_str(), 1, 0), 0);
        std::vector<contentslinedf> lines;
        // Damaged lines are no error for the reader, which still returns 0; whatever it does keep
        // must have a source and names within UPD_NAMEMAX.
        EXPECT_EQ(readcontents(s, 1, lines), 0);
        stsio_close(s);
        for (const contentslinedf& l : lines) {
            EXPECT_FALSE(l.src.empty());
            EXPECT_LE(l.src.size(), UPD_NAMEMAX);
            EXPECT_LE(l.dst.size(), UPD_NAMEMAX);
        }
    }
}

TEST(PluginArguments, CreateOptions) {
    testkit::boot();
    using V = std::vector<std::string>;
    const std::string two000(2000, 'x');
    // Blanks inside parentheses do not split an argument, nor do those between a name and its
    // parenthesis. A pair of quotes gives one empty argument, while no options give none. In the
    // size rows every argument costs its length plus one: 2001 + 2001 + 996 = 4998.
    struct {
        std::string options;
        V want;
    } cases[] = {
        {"a b(c d) \"e f\"", V{"a", "b(c d)", "e f"}},
        {"", V{}},
        {"w  (  1 (2) 3 )  v", V{"w  (  1 (2) 3 )", "v"}},
        {"`\"a \"b\" c\"'", V{"a \"b\" c"}},
        {"\"trailing   \"", V{"trailing"}},
        {"\"\"", V{""}},
        // a quoted option longer than a token is one argument
        {"\"" + two000 + "\" z", V{two000, "z"}},
        // 4998 bytes with the terminators pass, one more does not
        {"\"" + two000 + "\" \"" + two000 + "\" \"" + std::string(995, 'y') + "\"", V{two000, two000, std::string(995, 'y')}},
        {"\"" + two000 + "\" \"" + two000 + "\" \"" + std::string(996, 'y') + "\"", V{"rc 1003"}},
    };
    for (const auto& c : cases) EXPECT_EQ(arguments(c.options), c.want) << c.options.substr(0, 60);
    std::string many;
    // The number of arguments is limited apart from their bytes: 49 short ones pass, and the
    // fiftieth gives 1003.
    for (int i = 1; i <= 49; i++) many += " o" + std::to_string(i);
    EXPECT_EQ(arguments(many).size(), 49u);
    EXPECT_EQ(arguments(many + " o50"), V{"rc 1003"});
    // Discards what the failing rows printed, so that it does not reach a later test.
    testkit::printed();
}

TEST(PluginTable, CheckedSlotsAnswerAnyIndex) {
    testkit::boot();
    testkit::run("clear");
    testkit::run("set obs 3");
    testkit::run("generate x = _n");
    testkit::run("generate str3 s = \"abc\"");
    testkit::run("matrix A = (1,2\\3,4)");
    // The table is filled as plain pointers and then copied bytewise into the typed struct, so
    // both must have the same layout and the struct must not be larger than the array.
    void* table[53];
    initpluginstruct(table);
    dorir_table t;
    std::memcpy(&t, table, sizeof t);
    // The smallest int is written as a subtraction because 2147483648 does not fit an int. The
    // value 4 is just past the three observations and also beyond the two variables and the 2 by 2
    // matrix.
    const int extremes[] = {-2147483647 - 1, -1, 0, 4, 99, 2147483647};
    double x = 0;
    for (int a : extremes) {
        // outside a call there are no call variables: every variable index is out of range
        EXPECT_EQ(t.safe_vdata(1, a, &x), 498);
        EXPECT_EQ(t.safe_store(a, 1, 1.0), 498);
        EXPECT_EQ(t.safe_vdata(a, 1, &x), 498);
        // These two return the value itself and have no status to give, so a bad index shows as a
        // missing value.
        EXPECT_GE(t.safe_data(a, 1), t.missing.value);
        EXPECT_GE(t.safe_data(1, a), t.missing.value);
        EXPECT_EQ(t.is_string(a), 0);
        EXPECT_EQ(t.selected(a), 0);
        EXPECT_EQ(t.safe_matrix_el("A", a, 1, &x), 503);
        EXPECT_EQ(t.safe_matrix_store("A", 1, a, 5.0), 503);
        if (a != 0) {  // 0 is a first row, column or output level of these
            EXPECT_EQ(t.matrix_el0("A", a, 0, &x), 503);
            EXPECT_EQ(t.matrix_el0("A", 0, a, &x), 503);
            EXPECT_EQ(t.set_level(a), 198);
        }
    }
    // The variable comes first and the observation second: x is _n, so observation 2 holds 2.
    EXPECT_EQ(t.safe_data(1, 2), 2.0);
    EXPECT_GE(t.safe_data(2, 1), t.missing.value);  // a string variable reads as missing
    EXPECT_EQ(t.is_string(2), 1);
    EXPECT_EQ(t.selected(3), 1);
    // names are checked before they are used
    for (const char* bad : {static_cast<const char*>(nullptr), "", "1x", "a b", "x\ty", "x-y", "\xe9t\xe9", "averyveryveryveryverylongname_over_32"}) {
        EXPECT_EQ(t.safe_matrix_el(bad, 1, 1, &x), 198);
        EXPECT_EQ(t.macro_save(bad, "v"), 198);
        EXPECT_EQ(t.scalar_save(bad, 1.0), 198);
        EXPECT_EQ(t.scalar_use(bad, &x), 198);
        // rowsof and find_var return a number, not a return code, so a refused name gives 0 here
        // instead of 198.
        EXPECT_EQ(t.rowsof(bad), 0);
        EXPECT_EQ(t.find_var(bad, 1), 0);
        EXPECT_EQ(t.matrix_store(bad, 0, &x, 1, 0, 0, 0, 0), 198);
    }
    // A well-formed name that no matrix has is a different failure from a malformed one: 111, not
    // 198.
    EXPECT_EQ(t.safe_matrix_el("Nosuch", 1, 1, &x), 111);
    EXPECT_EQ(t.safe_matrix_el("A", 2, 2, &x), 0);
    EXPECT_EQ(x, 4.0);
    int info[4];
    EXPECT_EQ(t.matrix_info("A", info), 1);  // storage type 1: full
    EXPECT_EQ(info[0], 0);
    EXPECT_EQ(info[2], 2);
    // The return value is 1 here too, so it does not tell whether the matrix exists; info[2] does,
    // being 0 here and 2 for A.
    EXPECT_EQ(t.matrix_info("Nosuch", info), 1);
    EXPECT_EQ(info[2], 0);
    double block[6] = {1, 2, 3, 4, 5, 6};
    // The block is read in rows of 3, and rows 0 to 1 with columns 1 to 2 are taken, so B is
    // (2,3\5,6) and its element 2,2 is block[1 * 3 + 2] = 6.
    EXPECT_EQ(t.matrix_store("B", 0, block, 3, 0, 1, 1, 2), 0);
    EXPECT_EQ(t.safe_matrix_el("B", 2, 2, &x), 0);
    EXPECT_EQ(x, 6.0);
    EXPECT_EQ(t.matrix_store("B", 2, block, 3, 0, 1, 0, 1), 9997);   // no such shape
    EXPECT_EQ(t.matrix_store("B", 0, block, 2, 0, 1, 0, 2), 9999);   // ld below the columns
    EXPECT_EQ(t.matrix_store("B", 0, block, 3, -1, 1, 0, 1), 9999);
    double dense[4];
    // A row length of 1 is less than the two columns of A and is refused; with 2 the rows lie end
    // to end, and dense[3] is element 2,2.
    EXPECT_EQ(t.matrix_load("A", dense, 1), 9999);
    EXPECT_EQ(t.matrix_load("A", dense, 2), 0);
    EXPECT_EQ(dense[3], 4.0);
    char buf[DORIR_FORMAT_LEN];
    EXPECT_STREQ(t.format(buf, "%9.2f", 3.14159), "     3.14");
    // An invalid format gives an empty text, and a null buffer is handed back as null.
    EXPECT_STREQ(t.format(buf, "%zz", 1), "");
    EXPECT_EQ(t.format(nullptr, "%9.2f", 1), nullptr);
    // Data and matrices are shared between tests, so both are dropped at the end.
    testkit::run("clear");
    testkit::run("matrix drop _all");
    testkit::printed();
}
