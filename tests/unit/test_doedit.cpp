// The do-file editor's text work: tab sizes, the line shifts, brace matching and balance, the
// double click on a brace, go to line, the placard, the ranges of Do, Run and Do to Bottom, and
// Latin-1 text.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>

#include "engine/base/guards.h"
#include "engine/kernel/prefs.h"
#include "engine/output/kdm.h"
#include "files.h"
#include "harness.h"
#include "scratchprefs.h"
#include "shell/doedit.h"
#include "shell/doeditdoc.h"
#include "shell/guiprefs.h"
#include "shell/mainwindows.h"
#include "shell/review.h"
#include "shell/viewer.h"
#include "shell/wininfo.h"
#include "winsys/headless/hlapp.h"

using namespace dorir;
using namespace dorir::shell;
namespace fs = std::filesystem;

namespace {

TEST(DoEditText, TabSizeOutsideOneToEightyIsFour) {
    const int rows[][2] = {{0, 4}, {1, 1}, {4, 4}, {8, 8}, {80, 80}, {81, 4}, {99, 4}, {-3, 4}};
    for (const auto& r : rows) EXPECT_EQ(te_tabsize(r[0]), r[1]) << r[0];
}

TEST(DoEditText, ShiftLeftRemovesOneLevel) {
    struct row {
        const char* before;
        int tab;
        const char* after;
        size_t removed;
    };
    const row rows[] = {
        {"      a\n    b\n c\nd\n", 4, "    a\nb\nc\nd\n", 7},   // 6, 4, 1, 0 blanks: 4, 0, 0, 0
        {"\tx\n", 4, "x\n", 1},                                  // a leading tab goes
        {"  \tx\n", 4, "\tx\n", 2},                              // two blanks then a tab: the blanks only
        {"a\nb\n", 4, "a\nb\n", 0},                              // nothing to take: nothing changes
        {"         x", 0, "        x", 1},                       // tab size 0 reads as 4: 9 % 4
        {"   y", 2, "  y", 1},
    };
    for (const row& r : rows) {
        std::string t = r.before;
        size_t removed = 99;
        textrangedf n = te_shiftleft(t, {0, t.size()}, r.tab, &removed);
        EXPECT_EQ(t, r.after) << r.before;
        EXPECT_EQ(removed, r.removed) << r.before;
        EXPECT_EQ(n, (textrangedf{0, t.size()})) << r.before;
    }
}

TEST(DoEditText, ShiftRightTabsEveryLineAndKeepsThemSelected) {
    std::string t = "a\nb\nc\nd\n";
    // part of line 2 to part of line 4
    textrangedf n = te_shiftright(t, {3, 7});
    EXPECT_EQ(t, "a\n\tb\n\tc\n\td\n");
    EXPECT_EQ(n, (textrangedf{2, 11}));
    std::string caret = "x\ny";
    n = te_shiftright(caret, {3, 3});   // a caret on the last line, no line end
    EXPECT_EQ(caret, "x\n\ty");
    EXPECT_EQ(n, (textrangedf{2, 4}));
    std::string empty;
    n = te_shiftright(empty, {0, 0});
    EXPECT_EQ(empty, "");
}

TEST(DoEditText, BracesMatchAndBalance) {
    const std::string t = "f(a, (b))";
    textrangedf r;
    ASSERT_TRUE(te_bracematch(t, 1, &r));
    EXPECT_EQ(r, (textrangedf{1, 9}));
    ASSERT_TRUE(te_bracematch(t, 8, &r));   // backward from the last ")"
    EXPECT_EQ(r, (textrangedf{1, 9}));
    EXPECT_FALSE(te_bracematch("(a", 0, &r));
    EXPECT_EQ(te_matchingbrace('{'), '}');
    EXPECT_EQ(te_matchingbrace(']'), '[');
    EXPECT_EQ(te_matchingbrace('x'), ' ');
    // double click: the block of a brace, the brace alone without partner, else the word
    EXPECT_EQ(te_doubleclick(t, 1), (textrangedf{1, 9}));
    EXPECT_EQ(te_doubleclick("(a", 0), (textrangedf{0, 1}));
    EXPECT_EQ(te_doubleclick("gen xy_1 = 2", 6), (textrangedf{4, 8}));
    struct row {
        const char* text;
        size_t a, b;
        bool found;
        size_t ra, rb;
    };
    const row rows[] = {
        {"(a)", 1, 1, true, 0, 3},          // inside: all three characters
        {"(a)", 0, 3, false, 0, 0},         // again: no outer pair
        {"(a)", 0, 0, false, 0, 0},         // before the opening parenthesis: nothing
        {"f(a, (b))", 2, 2, true, 1, 9},    // the inner pair lies after: the outer one
        {"{x [y] z}", 4, 5, true, 3, 6},
        {"{x [y] z}", 3, 6, true, 0, 9},
    };
    for (const row& w : rows) {
        textrangedf out;
        EXPECT_EQ(te_balance(w.text, {w.a, w.b}, &out), w.found) << w.text << " " << w.a;
        if (w.found) {
            EXPECT_EQ(out, (textrangedf{w.ra, w.rb})) << w.text << " " << w.a;
        }
    }
    // jump: from just after a ")" to its "(", from a "(" to its ")"
    ASSERT_TRUE(te_matchbrace("x(a)y", {4, 4}, &r));
    EXPECT_EQ(r, (textrangedf{1, 2}));
    ASSERT_TRUE(te_matchbrace("x(a)y", {1, 1}, &r));
    EXPECT_EQ(r, (textrangedf{3, 4}));
    ASSERT_TRUE(te_matchbrace("(a)", {0, 0}, &r));
    EXPECT_EQ(r, (textrangedf{2, 3}));
    EXPECT_FALSE(te_matchbrace("abc", {0, 0}, &r));
}

TEST(DoEditText, LinesPlacardAndGoTo) {
    const std::string t = "one\ntwo\nthree";
    EXPECT_EQ(te_placard(t, 0), "Line:      1");
    EXPECT_EQ(te_placard(t, 5), "Line:      2");
    EXPECT_EQ(te_placard(t, t.size()), "Line:      3");
    const long lines[][2] = {{0, 0}, {1, 0}, {2, 4}, {3, 8}, {4, 13}, {99, 13}};
    for (const auto& l : lines) EXPECT_EQ(te_gotoline(t, l[0]), static_cast<size_t>(l[1])) << l[0];
    EXPECT_EQ(te_indent("    x\n\t y", 2), "    ");
    EXPECT_EQ(te_indent("    x\n\t y", 8), "\t ");
}

TEST(DoEditText, RangesOfDoRunAndDoToBottom) {
    const std::string t = "l1\nl2\nl3\nl4\nl5\nl6\n";
    struct row {
        size_t a, b;
        int tag;
        size_t ra, rb;
    };
    const row rows[] = {
        {7, 8, 1, 6, 9},      // part of a line: the whole line
        {4, 10, 0, 3, 12},    // across lines: whole lines
        {0, 0, 0, 0, 0},      // nothing selected: the caller takes the whole document
        {13, 13, 2, 12, 18},  // Do to Bottom inside line 5: lines 5 to the end
        {13, 16, 2, 12, 18},
    };
    for (const row& r : rows) EXPECT_EQ(te_runrange(t, {r.a, r.b}, r.tag), (textrangedf{r.ra, r.rb})) << r.a << " " << r.tag;
}

TEST(DoEditText, Latin1ReadAndWrittenBack) {
    const std::string bytes = "caf\xe9 \xff";
    std::string u = te_latin1_to_utf8(bytes);
    EXPECT_EQ(u, "caf\xc3\xa9 \xc3\xbf");
    std::string back;
    ASSERT_TRUE(te_utf8_to_latin1(u, &back));
    EXPECT_EQ(back, bytes);
    EXPECT_FALSE(te_utf8_to_latin1("\xe2\x82\xac", &back));   // the euro sign is not in Latin-1
    // Every byte the editor reads is the letter the outputs show for it alone (the Results
    // window, the terminal, the logs), but the control codes 0x80-0x9F, which the outputs show
    // as the replacement character: the editor keeps their codes, and each byte is written
    // back as it was.
    for (unsigned b = 1; b < 256; b++) {
        const std::string one(1, static_cast<char>(b));
        const std::string read = te_latin1_to_utf8(one);
        if (b >= 0x80 && b < 0xA0)
            EXPECT_EQ(shown_utf8(one.data(), 1), "\xef\xbf\xbd") << b;
        else
            EXPECT_EQ(read, shown_utf8(one.data(), 1)) << b;
        ASSERT_TRUE(te_utf8_to_latin1(read, &back)) << b;
        EXPECT_EQ(back, one) << b;
    }
}

// Do, Run and Do to Bottom over the headless backend: the command typed into the key ring and
// the text of the file it names.
class DoEditRun : public ::testing::Test {
protected:
    std::unique_ptr<winsys::HeadlessApp> app;
    fs::path dir;
    void SetUp() override {
        testkit::boot();
        app = std::make_unique<winsys::HeadlessApp>();
        winsys::set_app(app.get());
        setup_main_windows();
        dir = testkit::scratchfolder("doedit");
        drain();
    }
    void TearDown() override {
        for (doeditdocdf* d : doedit_documents()) doedit_window(d)->close();
        close_main_windows();
        app->pump(0);
        engine_reset();
        winsys::set_app(nullptr);
        app.reset();
        fs::remove_all(dir);
    }
    static std::string drain() { return testkit::drain_keys(); }
    // The command submitted and the text of the file it names ("" when it names none).
    static std::pair<std::string, std::string> submitted() {
        std::string c = drain();
        if (!c.empty() && c.back() == 13) c.pop_back();
        std::string body;
        // The path in double quotes, or in compound quotes when it holds one itself.
        const bool compound = c.find("`\"") != std::string::npos;
        size_t a = compound ? c.find("`\"") + 1 : c.find('"'), b = compound ? c.rfind("\"'") : c.rfind('"');
        if (a != std::string::npos && b != std::string::npos && b > a) {
            std::ifstream f(c.substr(a + 1, b - a - 1));
            std::stringstream ss;
            ss << f.rdbuf();
            body = ss.str();
        }
        return {c, body};
    }
};

TEST_F(DoEditRun, RangesGoToFreshFilesAndTheSavedFileRunsItself) {
    const std::string path = (dir / "six.do").string();
    std::ofstream(path) << "l1\nl2\nl3\nl4\nl5\nl6";
    doeditdocdf* d = doedit_open(path);
    ASSERT_NE(d, nullptr);
    winsys::TextView* v = doedit_textview(d);
    // nothing selected, saved and unchanged: do on the file itself
    v->setSelection(0, 0);
    ASSERT_TRUE(doedit_run(d, 0));
    EXPECT_EQ(submitted().first, "do \"" + path + "\"");
    // part of a line with Run: the whole line, a line end added, quietly
    v->setSelection(7, 8);
    ASSERT_TRUE(doedit_run(d, 1));
    auto [cmd, body] = submitted();
    EXPECT_EQ(cmd.rfind("run \"", 0), 0u) << cmd;
    EXPECT_EQ(body, "l3\n");
    const std::string first = cmd;
    // Do to Bottom inside line 5: lines 5 to the end, in a file of its own
    v->setSelection(13, 13);
    ASSERT_TRUE(doedit_run(d, 2));
    std::tie(cmd, body) = submitted();
    EXPECT_EQ(body, "l5\nl6\n");
    EXPECT_NE(cmd.substr(3), first.substr(4));
    // changed and nothing selected: the whole text
    v->setSelection(0, 0);
    static_cast<winsys::HlTextView*>(v)->typeText("* ");
    v->setSelection(0, 0);
    ASSERT_TRUE(doedit_run(d, 0));
    std::tie(cmd, body) = submitted();
    EXPECT_EQ(body, "* l1\nl2\nl3\nl4\nl5\nl6\n");
}

TEST_F(DoEditRun, DoToBottomStartsAtTheLineTheCaretKeysReached) {
    doeditdocdf* d = doedit_open("");
    ASSERT_NE(d, nullptr);
    auto* v = static_cast<winsys::HlTextView*>(doedit_textview(d));
    v->paste("l1\nl2\nl3\nl4\n");
    // From the end: three lines up is line 2; one down is line 3.
    for (winsys::Key k : {winsys::Key::up, winsys::Key::up, winsys::Key::up, winsys::Key::down}) {
        winsys::KeyEvent e;
        e.key = k;
        v->typeKey(e);
    }
    ASSERT_TRUE(doedit_action(d, "Do to Bottom", 0));
    EXPECT_EQ(submitted().second, "l3\nl4\n");
}

TEST_F(DoEditRun, RecentDocumentsKeepTheirMaximumAndDropWhatIsGone) {
    testkit::scratch_prefs store("dorirrecent");
    std::vector<std::string> paths;
    for (const char* n : {"r1.do", "r2.do", "r3.do", "r4.do"}) {
        paths.push_back((dir / n).string());
        std::ofstream(paths.back()) << "* " << n << "\n";
    }
    prefsave(prefH, "UserDefaults", "NSRecentDocumentMaximum", "3");
    for (const std::string& p : paths) doedit_open(p);
    // The most recent first; the fourth file pushed the first out.
    EXPECT_EQ(de_recent_paths(), (std::vector<std::string>{paths[3], paths[2], paths[1]}));
    // Saving one moves it to the top; a file that is gone is dropped when read.
    ASSERT_TRUE(doedit_save(doedit_named("r2.do"), false));
    fs::remove(paths[2]);
    EXPECT_EQ(de_recent_paths(), (std::vector<std::string>{paths[1], paths[3]}));
    de_clear_recent();
    EXPECT_TRUE(de_recent_paths().empty());
}

// The path goes into the command in double quotes, as a user types it; one that holds a double
// quote itself goes in compound quotes, which keep it whole.
TEST_F(DoEditRun, APathHoldingADoubleQuoteGoesInCompoundQuotes) {
    const std::string path = (dir / "say \"hi\".do").string();
    std::ofstream(path) << "display 1\n";
    doeditdocdf* d = doedit_open(path);
    ASSERT_NE(d, nullptr);
    doedit_textview(d)->setSelection(0, 0);
    ASSERT_TRUE(doedit_run(d, 0));
    auto [cmd, body] = submitted();
    EXPECT_EQ(cmd, "do `\"" + path + "\"'");
    EXPECT_EQ(body, "display 1\n");
}

TEST_F(DoEditRun, SaveBeforeDoKeepsTheAction) {
    keep as(gPrefs.teAutosave, u8{1});
    const std::string path = (dir / "auto.do").string();
    std::ofstream(path) << "a\nb\n";
    doeditdocdf* d = doedit_open(path);
    winsys::TextView* v = doedit_textview(d);
    v->setSelection(4, 4);
    static_cast<winsys::HlTextView*>(v)->typeText("c");
    v->setSelection(2, 3);
    ASSERT_TRUE(doedit_run(d, 2));
    EXPECT_FALSE(doedit_dirty(d));
    auto [cmd, body] = submitted();
    EXPECT_EQ(cmd.rfind("do \"", 0), 0u);
    EXPECT_EQ(body, "b\nc\n");   // Do to Bottom from line 2, not the whole file
    std::ifstream f(path);
    std::stringstream ss;
    ss << f.rdbuf();
    EXPECT_EQ(ss.str(), "a\nb\nc\n");
}

// A do-file saved over a file, by the editor or from the Review window, keeps that file's
// permission bits, and its owner and group where the program may set them.
TEST_F(DoEditRun, ASavedFileKeepsTheModeAndOwnerOfTheFileItReplaces) {
    const struct {
        const char* name;
        bool editor;  // the editor's Save, else the Review window's
    } cases[] = {{"kept.do", true}, {"review.do", false}};
    const bool root = ::geteuid() == 0;
    for (const auto& c : cases) {
        const std::string path = (dir / c.name).string();
        std::ofstream(path) << "display 1\n";
        ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
        if (root) {
            ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
        }
        if (c.editor) {
            doeditdocdf* d = doedit_open(path);
            static_cast<winsys::HlTextView*>(doedit_textview(d))->typeText("x");
            ASSERT_TRUE(doedit_save(d, false));
        } else {
            ASSERT_TRUE(write_lines_atomically(path, "display 2\n"));
        }
        struct stat st {};
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0600u) << c.name;
        if (root) {
            EXPECT_EQ(st.st_uid, 65534u) << c.name;
            EXPECT_EQ(st.st_gid, 65534u) << c.name;
        }
        std::ifstream f(path);
        std::stringstream ss;
        ss << f.rdbuf();
        EXPECT_NE(ss.str(), "display 1\n") << c.name;
    }
}

TEST_F(DoEditRun, PreviewShowsTheSavedFileInAViewer) {
    viewer_install_hooks();
    const std::string path = (dir / "shown.do").string();
    std::ofstream(path) << "display 1\n";
    doeditdocdf* d = doedit_open(path);
    ASSERT_TRUE(doedit_preview(d));
    wininfodf* wi = topwi();
    ASSERT_NE(wi, nullptr);
    EXPECT_EQ(keywindowtext(wi), "view \"" + path + "\"");
    EXPECT_EQ(std::string(tpl_text(wi_findline(wi, 1))), "display 1");
    wi_closeviewer("_all");
}

TEST_F(DoEditRun, APathThatWouldEndItsQuotesIsRefused) {
    const std::string path = (dir / "a$b.do").string();
    std::ofstream(path) << "display 1\n";
    std::vector<std::string> said;
    app->print = [&said](const std::string& l) { said.push_back(l); };
    doeditdocdf* d = doedit_open(path);
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(doedit_run(d, 0));
    EXPECT_EQ(drain(), "");
    ASSERT_FALSE(said.empty());
    EXPECT_EQ(said[0].rfind("alert: ", 0), 0u);
}

// ---- find and replace, window cells, printed lines, the caret keys -----------------------------

TEST(DoEditText, FindGoesForwardOrBackwardAndWraps) {
    struct row {
        const char* text;
        const char* what;
        size_t a, b;        // the selection
        bool forward, ignorecase, wrap;
        bool found;
        size_t start;       // where the match starts
    };
    const row rows[] = {
        {"ab Ab ab", "ab", 0, 0, true, false, true, true, 0},    // at the caret itself
        {"ab Ab ab", "ab", 0, 2, true, false, true, true, 6},    // after the selection; case counts
        {"ab Ab ab", "ab", 0, 2, true, true, true, true, 3},     // without regard to case
        {"ab Ab ab", "ab", 6, 8, true, false, true, true, 0},    // past the end: wraps to the start
        {"ab Ab ab", "ab", 6, 8, true, false, false, false, 0},  // no wrap: none
        {"ab Ab ab", "ab", 6, 8, false, false, true, true, 0},   // backward: before the selection
        {"ab Ab ab", "ab", 0, 2, false, false, true, true, 6},   // backward from the start wraps to the end
        {"ab Ab ab", "ab", 0, 2, false, false, false, false, 0},
        {"ab Ab ab", "", 0, 0, true, false, true, false, 0},     // an empty string finds nothing
        {"ab", "abc", 0, 0, true, false, true, false, 0},        // longer than the text
        {"x", "x", 1, 1, true, false, true, true, 0},            // caret at the end: wraps
    };
    for (const row& r : rows) {
        textrangedf out{99, 99};
        const bool found = te_find(r.text, r.what, {r.a, r.b}, r.forward, r.ignorecase, r.wrap, &out);
        EXPECT_EQ(found, r.found) << r.text << " / " << r.what << " " << r.a << "-" << r.b;
        if (found && r.found) {
            EXPECT_EQ(out, (textrangedf{r.start, r.start + std::strlen(r.what)})) << r.a << " " << r.forward;
        }
    }
}

TEST(DoEditText, ReplaceAllCountsMatchesThatDoNotOverlap) {
    const std::tuple<const char*, const char*, const char*, bool, const char*, int> rows[] = {
        {"aaaa", "aa", "b", false, "bb", 2},
        {"x X x", "x", "yy", true, "yy yy yy", 3},
        {"x X x", "x", "", false, " X ", 2},
        {"abc", "z", "q", false, "abc", 0},
        {"abc", "", "q", false, "abc", 0},
    };
    for (const auto& [before, what, with, ic, after, n] : rows) {
        std::string t = before;
        EXPECT_EQ(te_replaceall(t, what, with, ic), n) << before;
        EXPECT_EQ(t, after) << before;
    }
}

TEST(DoEditText, WindowSnapsToWholeCells) {
    // e = 40 beside cells of 7: 540 holds 71.4 cells, snapped to 71 (537); 544 to 72 (544)
    EXPECT_DOUBLE_EQ(te_snap(540, 40, 7), 537);
    EXPECT_DOUBLE_EQ(te_snap(544, 40, 7), 544);
    EXPECT_DOUBLE_EQ(te_snap(300, 0, 15), 300);
    EXPECT_DOUBLE_EQ(te_snap(308, 0, 15), 315);
    EXPECT_DOUBLE_EQ(te_snap(308, 0, 0), 308);   // no cell size: as proposed
    EXPECT_EQ(te_cells(497, 7), 71);
    EXPECT_EQ(te_cells(300, 15), 20);
    EXPECT_EQ(te_cells(300, 0), 0);
}

TEST(DoEditText, PrintedLinesExpandTabs) {
    EXPECT_EQ(te_printlines("a\tb\n\tc\nxyzw\td", 4), (std::vector<std::string>{"a   b", "    c", "xyzw    d"}));
    EXPECT_EQ(te_printlines("a\tb", 0), (std::vector<std::string>{"a   b"}));   // 0 reads as 4
    EXPECT_EQ(te_printlines("", 4), (std::vector<std::string>{""}));
    EXPECT_EQ(te_printlines("x\n", 4), (std::vector<std::string>{"x"}));
    EXPECT_EQ(te_linetotal(""), 1);
    EXPECT_EQ(te_linetotal("a\nb\n"), 3);
}

TEST(HeadlessText, CaretKeysMoveByLinesKeepingTheColumn) {
    winsys::HeadlessApp app;
    winsys::set_app(&app);
    {
        winsys::Window* w = app.createWindow("t", winsys::WindowKind::document, {0, 0, 100, 100});
        auto* v = static_cast<winsys::HlTextView*>(app.createTextView(w));
        v->setText("abcd\nxy\n\u00e9t\u00e9s\nlast");
        struct row {
            size_t from;
            winsys::Key key;
            size_t to;
        };
        const row rows[] = {
            {7, winsys::Key::up, 2},       // xy| up: column 2 on "abcd"
            {3, winsys::Key::down, 7},     // abc|d down: "xy" is shorter, its end
            {2, winsys::Key::up, 0},       // up on the first line: the start
            {17, winsys::Key::down, 19},   // down on the last line: the end
            {6, winsys::Key::down, 10},    // x|y down: one character into "\u00e9t\u00e9s" (2 bytes)
            {11, winsys::Key::up, 7},      // \u00e9t|\u00e9s: column 2 is the end of "xy"
            {0, winsys::Key::pgdn, 19},    // a page down from the first line: the end
            {17, winsys::Key::pgup, 0},
        };
        for (const row& r : rows) {
            v->setSelection(r.from, r.from);
            winsys::KeyEvent k;
            k.key = r.key;
            v->typeKey(k);
            EXPECT_EQ(v->selStart(), r.to) << r.from;
            EXPECT_EQ(v->selEnd(), r.to) << r.from;
        }
    }
    winsys::set_app(nullptr);
}

}  // namespace
