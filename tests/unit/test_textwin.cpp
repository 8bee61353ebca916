// The text windows over the headless backend: the window record laid out for its view, the
// renderer hook's codes and the following view, the more prompt's rules, colour schemes read
// from the preference store, selection ranges, the table and HTML copies, snapping a window to
// whole rows and columns, links under the pointer, and lines drawn into pixels.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/guards.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/expr/more.h"
#include "engine/kernel/keyio.h"
#include "engine/kernel/prefs.h"
#include "engine/kernel/settings.h"
#include "engine/output/kdm.h"
#include "engine/output/linestore.h"
#include "engine/parse/tokenizer.h"
#include "harness.h"
#include "scratchprefs.h"
#include "shell/appglue.h"
#include "shell/cmdview.h"
#include "shell/mainwindows.h"
#include "shell/resultswin.h"
#include "shell/toolbarwin.h"
#include "shell/viewer.h"
#include "shell/wicells.h"
#include "shell/wininfo.h"
#include "shell/wiview.h"
#include "winsys/headless/hlapp.h"
#include "winsys/painter.h"

using namespace dorir;
using namespace dorir::shell;
using winsys::HeadlessApp;
namespace fs = std::filesystem;

namespace {

// The default fixed font at 12 points: cells 7 pixels wide and 15 high; the Results window adds
// a gap of 1.
constexpr int CW = 7, CH = 15, LH = CH + 1;

// Rendered-line records of a zazi text, as the renderer delivers them.
struct Lines {
    std::vector<std::vector<u8>> recs;
    const tpldf* operator[](size_t i) const { return reinterpret_cast<const tpldf*>(recs[i].data()); }
};
int keep(void* user, const tpldf* line, int code) {
    if (code == KDMRTN_LINE) static_cast<Lines*>(user)->recs.emplace_back(line->b, line->b + tpl_total(line));
    return 0;
}
Lines render(const std::string& zazi, int width = 79) {
    Lines c;
    kdmdf* k = kdmopen();
    kdmset_maxwidth(k, width);
    kdmset_user(k, keep, &c);
    kdmsend(k, zazi.data(), static_cast<int>(zazi.size()));
    kdmflush(k);
    kdmclose(k);
    return c;
}

std::string text_of(wininfodf* wi, int n) {
    const tpldf* t = wi_findline(wi, n);
    return t ? std::string(tpl_text(t), static_cast<size_t>(tpl_textlen(t))) : "(none)";
}

// A headless application with a Results-like window: a canvas, a view and a record with its
// own circular store, 7 x 14 cells plus the gap.
class TextWindow : public ::testing::Test {
protected:
    std::unique_ptr<HeadlessApp> app;
    winsys::Window* win = nullptr;
    winsys::Canvas* canvas = nullptr;
    std::unique_ptr<WinInfoView> view;
    wininfodf wi;
    void SetUp() override {
        testkit::boot();
        app = std::make_unique<HeadlessApp>();
        winsys::set_app(app.get());
        wi_zap_wins();
        wi = wins[0];
        wi.cb = circbufopen(32000, nullptr);
        wi.xmargin = 3;
        win = app->createWindow("T", winsys::WindowKind::document, {0, 0, 15 + 3 + CW * 80, 22 + 20 + 30 * LH});
        canvas = app->createCanvas(win);
        view = std::make_unique<WinInfoView>(canvas);
        view->setWinInfo(&wi, {"Monaco", 12});
    }
    void TearDown() override {
        view.reset();
        std::free(wi.cb);
        winsys::set_app(nullptr);
        app.reset();
        engine_reset();
    }
    void feed(const Lines& l, int code = KDMRTN_LINE) {
        for (size_t i = 0; i < l.recs.size(); i++) wi_renderer(&wi, l[i], code);
    }
};

TEST(TextRecord, MyRGBTimes257) {
    RGBColor c = MyRGB(255, 0, 128);
    EXPECT_EQ(c.red, 65535);
    EXPECT_EQ(c.green, 0);
    EXPECT_EQ(c.blue, 32896);
}

TEST_F(TextWindow, MeasuresTheFontIntoTheRecordAndTheTemplate) {
    EXPECT_EQ(wi.charwidth, CW);
    EXPECT_EQ(wi.charheight, CH);
    EXPECT_EQ(wi.lineheight, LH);
    EXPECT_EQ(wins[0].lineheight, LH);
    EXPECT_EQ(wi.rows, 30);
    EXPECT_EQ(wi.cols, 80);
}

TEST_F(TextWindow, LayoutFollowsTheViewAndTellsTheEngine) {
    wi_winreinit(&wi, 30 * LH, 3 + 100 * CW);
    EXPECT_EQ(wi.rows, 30);
    EXPECT_EQ(wi.cols, 100);
    EXPECT_EQ(dorir_pagesize, 28);
    EXPECT_EQ(dorir_linewidth, 100);
    // 30 columns: the engine's width is 30, the renderer keeps at least 40.
    kdmdf* saved = kdm_reswin;
    kdm_reswin = kdmopen();
    wi_winreinit(&wi, 30 * LH, 3 + 30 * CW);
    EXPECT_EQ(dorir_linewidth, 30);
    EXPECT_EQ(kdm_reswin->llen, 40);
    EXPECT_EQ(kdm_reswin->plen, 28);
    kdmclose(kdm_reswin);
    kdm_reswin = saved;
    // Under 20 pixels high nothing changes; 20 lays out again.
    wi_winreinit(&wi, 19, 3 + 50 * 7);
    EXPECT_EQ(wi.cols, 30);
    wi_winreinit(&wi, 20, 3 + 50 * 7);
    EXPECT_EQ(wi.cols, 50);
    EXPECT_EQ(wi.rows, 1);
}

TEST(TextRecord, WithoutAViewTheMetricsAreProvisional) {
    testkit::boot();
    wininfodf r;
    wi_zap_wininfo(&r);
    r.linegap = 3;
    wi_resetfont(&r);
    EXPECT_EQ(r.charwidth, 10);
    EXPECT_EQ(r.lineheight, 13);
    wirectdf rect{1, 2, 3, 4};
    wi_clientrect(&r, &rect);
    EXPECT_EQ(rect.top + rect.left + rect.bottom + rect.right, 0);
    wi_setupscroll(&r);   // nothing to scroll, nothing breaks
    // The template itself is never overwritten from itself.
    wi_zap_wins();
    wins[1].linegap = 7;
    wi_memcpyscheme(&wins[1]);
    EXPECT_EQ(wins[1].linegap, 7);
    engine_reset();
}

// ---- the renderer hook ---------------------------------------------------------------------------

TEST_F(TextWindow, PartialThenCompleteLeavesOneLine) {
    Lines l = render("{res}abc\n{txt}second\n");
    wi_renderer(&wi, l[0], KDMRTN_PARTIAL);
    wi_renderer(&wi, l[0], KDMRTN_LINE);
    EXPECT_EQ(wi.lastline, 1);
    wi_renderer(&wi, l[1], KDMRTN_LINE);
    EXPECT_EQ(wi.lastline, 2);
    EXPECT_EQ(text_of(&wi, 2), "second");
}

TEST_F(TextWindow, MorePromptIsShownThenReplaced) {
    Lines l = render("one\ntwo\n");
    nokbrd = 1;   // no keyboard: the pause answers 32 at once
    wi_renderer(&wi, l[0], KDMRTN_LINE);
    EXPECT_EQ(wi_renderer(&wi, &tpl_more, KDMRTN_MORE), 32);
    EXPECT_EQ(wi.lastline, 2);
    EXPECT_EQ(text_of(&wi, 2), "--more--");
    wi_renderer(&wi, l[1], KDMRTN_LINE);
    EXPECT_EQ(wi.lastline, 2);
    EXPECT_EQ(text_of(&wi, 2), "two");
    nokbrd = 0;
}

TEST_F(TextWindow, ViewerCodesAndFollow) {
    wininfodf v = wins[1];
    v.type = 1;
    Lines l = render("x\n");
    EXPECT_EQ(wi_renderer(&v, l[0], KDMRTN_MORE), 32);   // a viewer never pauses
    EXPECT_EQ(v.lastline, 0);
    v.follow = 0;
    EXPECT_EQ(wi_renderer(&v, nullptr, 11), 0);          // follow from now on, no line
    EXPECT_EQ(v.follow, 1);
    EXPECT_EQ(wi_renderer(&wi, l[0], 4), 0);             // other notices store nothing
    EXPECT_EQ(wi.lastline, 0);
}

TEST_F(TextWindow, FastOutputScrollsOnceAfterTheCheck) {
    std::string z;
    for (int i = 1; i <= 500; i++) z += "line " + std::to_string(i) + "\n";
    Lines l = render(z);
    long before = view->redraws();
    feed(l);
    EXPECT_EQ(wi.lastline, 500);
    EXPECT_EQ(wi.viewtop, 470);
    EXPECT_NE(wi.scrolltimer, 0);
    EXPECT_GT(wi.pending, 400);   // lines after the first beyond the view only counted
    EXPECT_LT(view->redraws() - before, 40);
    // One check, 50 ms later, scrolls to the end.
    app->advance(60);
    app->pumpOnce(0);
    EXPECT_EQ(wi.scrolltimer, 0);
    EXPECT_EQ(wi.pending, 0);
    EXPECT_EQ(view->scrollValue(), 470 * LH);
    EXPECT_EQ(view->scrollValue(), view->maxScrollValue());
}

// ---- the more prompt -------------------------------------------------------------------------

int waited = 0;
int fake_keywait() {
    waited++;
    return 'q';
}

TEST_F(TextWindow, MoreWaitsOnlyWhenNothingSaysOtherwise) {
    auto saved = wi_morekeywait;
    wi_morekeywait = fake_keywait;
    struct ruledf {
        const char* name;
        void (*on)();
        void (*off)();
    };
    static const ruledf rules[] = {
        {"engine already waiting", [] { dorir_waiting = 1; }, [] { dorir_waiting = 0; }},
        {"paging off", [] { moretime = 1; }, [] { moretime = 0; }},
        {"no keyboard", [] { nokbrd = 1; }, [] { nokbrd = 0; }},
        {"keys typed ahead", [] { pk('x'); }, [] { while (keys_waiting()) gk(); }},
        {"data editor", [] { sstate = 1; }, [] { sstate = 0; }},
        {"graph editor", [] { sstate = 3; }, [] { sstate = 0; }},
    };
    nokbrd = 0;
    moretime = 0;
    for (const ruledf& r : rules) {
        waited = 0;
        r.on();
        EXPECT_EQ(wi_morewait(), 32) << r.name;
        EXPECT_EQ(waited, 0) << r.name;
        r.off();
    }
    waited = 0;
    EXPECT_EQ(wi_morewait(), 'q');
    EXPECT_EQ(waited, 1);
    wi_morekeywait = saved;
}

// ---- colour schemes ----------------------------------------------------------------------------

TEST(Schemes, PenListsReadLeftToRight) {
    struct casedf {
        const char* text;
        bool flag;
        std::vector<unsigned> want;
    };
    const std::vector<casedf> cases = {
        {"10,20", false, {10, 20, 9, 9, 9, 9, 9, 9}},
        {"10,,30", false, {10, 0, 30, 9, 9, 9, 9, 9}},
        {"10,", false, {10, 9, 9, 9, 9, 9, 9, 9}},
        {"x,,,-7,999", false, {0, 0, 0, 0, 255, 9, 9, 9}},
        {"300,1,2,3,4,5,6,7,8,9", false, {255, 1, 2, 3, 4, 5, 6, 7}},
        {"0,2,-1,1", true, {0, 1, 0, 1, 9, 9, 9, 9}},
    };
    for (const casedf& c : cases) {
        unsigned v[8] = {9, 9, 9, 9, 9, 9, 9, 9};
        wi_parse_penlist(c.text, v, c.flag);
        EXPECT_EQ(std::vector<unsigned>(v, v + 8), c.want) << c.text;
    }
}

class SchemeStore : public ::testing::Test {
protected:
    std::unique_ptr<testkit::scratch_prefs> prefs;
    void SetUp() override {
        prefs = std::make_unique<testkit::scratch_prefs>("dorirtextwin");
        testkit::boot();
        wi_zap_wins();
        rec = wins[0];
    }
    void TearDown() override {
        for (const char* s : {"Results", "Results_1", "Results_2", "Results_3"})
            for (const char* k : {"linegap", "schemetype", "pen_ul", "pen_bold", "pen_red", "pen_green", "pen_blue"})
                prefsave(prefH, s, k, nullptr);
        prefs.reset();
        engine_reset();
    }
    void store(const char* sec, const char* key, const char* v) { ASSERT_EQ(prefsave(prefH, sec, key, v), 0); }
    wininfodf rec;
};

TEST_F(SchemeStore, SchemeTypeAndLineGap) {
    struct casedf {
        const char* linegap;
        const char* schemetype;
        int gap;
        unsigned scheme;
    };
    const casedf cases[] = {
        {"4", nullptr, 1, 0},   // a line gap without a scheme: both defaults
        {"4", "6", 1, 0},       {"4", "-1", 1, 0}, {"4", "99", 1, 0},
        {"4", "5", 4, 5},       {"-1", "2", 1, 2},   // a negative gap restores the defaults first
        {"abc", "1", 1, 1},     {"3", "x", 1, 0},
    };
    for (const casedf& c : cases) {
        store("Results", "linegap", c.linegap);
        prefsave(prefH, "Results", "schemetype", c.schemetype);
        wininfodf r = rec;
        r.linegap = 1;
        wi_open_colors(&r);
        EXPECT_EQ(r.linegap, c.gap) << c.linegap << " " << (c.schemetype ? c.schemetype : "-");
        EXPECT_EQ(r.schemetype, c.scheme) << c.linegap << " " << (c.schemetype ? c.schemetype : "-");
    }
}

TEST_F(SchemeStore, CustomSchemeRoundTripAndPens) {
    store("Results", "schemetype", "5");
    store("Results_3", "pen_red", "10,,30");
    store("Results_3", "pen_bold", "0,1");
    wininfodf r = rec;
    wi_open_colors(&r);
    EXPECT_EQ(r.pen[0].pred, 10u);
    EXPECT_EQ(r.pen[1].pred, 0u);
    EXPECT_EQ(r.pen[2].pred, 30u);
    EXPECT_EQ(r.pen[3].pred, 0u);   // the blue scheme's own value
    EXPECT_EQ(r.pen[1].bold, 1);
    EXPECT_EQ(r.pen[0].rgb, MyRGB(10, 0, 128));
    // Saved and read back: the same five keys and the same pens.
    r.scheme[4][6] = {1, 2, 3, 0, 1, 1};
    wi_save_colors(&r);
    char b[200];
    prefget(prefH, "Results_1", "pen_red", "", b, sizeof b);
    EXPECT_STREQ(b, "0,255,0,0,255,255,0,255");
    wininfodf back = rec;
    wi_open_colors(&back);
    for (int s = 3; s < 6; s++)
        for (int p = 0; p < 8; p++) {
            EXPECT_EQ(back.scheme[s][p].pred, r.scheme[s][p].pred);
            EXPECT_EQ(back.scheme[s][p].pgreen, r.scheme[s][p].pgreen);
            EXPECT_EQ(back.scheme[s][p].pblue, r.scheme[s][p].pblue);
            EXPECT_EQ(back.scheme[s][p].bold, r.scheme[s][p].bold);
            EXPECT_EQ(back.scheme[s][p].ul, r.scheme[s][p].ul);
        }
    // Switching the scheme changes every pen with its 16-bit colour.
    back.schemetype = 1;
    wi_copyscheme(&back);
    EXPECT_EQ(back.pen[1].bold, 1);
    EXPECT_EQ(back.pen[0].rgb, MyRGB(255, 255, 255));
}

// ---- selection ranges ----------------------------------------------------------------------------

TEST(Selection, CellsInRange) {
    wininfodf r;
    r.selected = 1;
    struct casedf {
        int al, ac, cl, cc;   // anchor and current ends
        int col, line;
        bool in;
    };
    const casedf cases[] = {
        {2, 4, 4, 9, 4, 2, true},   {2, 4, 4, 9, 3, 2, false},  // top line from its column
        {2, 4, 4, 9, 0, 3, true},   {2, 4, 4, 9, 200, 3, true},  // lines between: all
        {2, 4, 4, 9, 9, 4, true},   {2, 4, 4, 9, 10, 4, false},  // bottom line to its column
        {4, 9, 2, 4, 4, 2, true},   {4, 9, 2, 4, 10, 4, false},  // ends given the other way
        {3, 9, 3, 4, 4, 3, true},   {3, 9, 3, 4, 9, 3, true},   {3, 9, 3, 4, 10, 3, false},
        {2, 4, 4, -1, 0, 4, false},  // -1 on the bottom line selects nothing there
        {2, 4, 4, 9, 0, 5, false},  {2, 4, 4, 9, 0, 1, false},
    };
    for (const casedf& c : cases) {
        r.anchorline = c.al, r.anchorcol = c.ac, r.curline = c.cl, r.curcol = c.cc;
        EXPECT_EQ(wi_isinselcolrange(&r, c.col, c.line), c.in) << c.al << "," << c.ac << "-" << c.cl << "," << c.cc << " at "
                                                                 << c.line << "," << c.col;
    }
    r.selected = 0;
    EXPECT_FALSE(wi_isinselcolrange(&r, 5, 3));
}

// ---- copying tables and HTML ---------------------------------------------------------------------

std::vector<std::string> as_table(std::vector<std::string> lines, int bars) {
    u8 map[TABMAP], tabs[TABMAP];
    tableinitialize(map);
    for (const std::string& s : lines) tablefindtabs(map, s.data(), static_cast<int>(s.size()), bars);
    tablebuildtabs(map, tabs);
    for (std::string& s : lines) s.resize(static_cast<size_t>(tablemaketabs(tabs, s.data(), static_cast<int>(s.size()), bars)));
    return lines;
}

TEST(CopyTable, ColumnsBecomeSingleTabs) {
    EXPECT_EQ(as_table({"  price   weight", "  4099    2930", " 10000     400"}, 1),
              (std::vector<std::string>{"price\tweight", "4099\t2930", "10000\t400"}));
    // Spaces after the last tab stop stay.
    EXPECT_EQ(as_table({"ab  cd  ", "ef  gh"}, 1), (std::vector<std::string>{"ab\tcd\t ", "ef\tgh"}));
    // A rule under the header makes no columns and turns into tabs only at the tab stops.
    EXPECT_EQ(as_table({"name      mean", "--------------", "mpg       21.3"}, 1),
              (std::vector<std::string>{"name\tmean", "\t", "mpg\t21.3"}));
    // Spaces inside a cell stay.
    EXPECT_EQ(as_table({"Std. Dev.     12", "Observations  3"}, 1),
              (std::vector<std::string>{"Std. Dev.\t12", "Observations\t3"}));
}

TEST(CopyTable, BarsByTheSetting) {
    const std::vector<std::string> t = {"mpg |  21.3", "x|y |  4"};
    EXPECT_EQ(as_table(t, 1), (std::vector<std::string>{"mpg\t21.3", "xy\t4"}));
    EXPECT_EQ(as_table(t, 2), (std::vector<std::string>{"mpg\t|\t21.3", "x|y\t|\t4"}));
    EXPECT_EQ(as_table(t, 3), (std::vector<std::string>{"mpg\t21.3", "x|y\t4"}));
}

TEST(CopyHtml, OffsetsAndEscapes) {
    std::string h = texttohtml("a\tb\tc\n1\t<2>\t&3\n");
    ASSERT_EQ(h.rfind("Version:0.9\r\nStartHTML:0000000105\r\n", 0), 0u);
    EXPECT_NE(h.find("<tr><td>a</td><td>b</td><td>c</td></tr><tr><td>1</td><td>&lt;2&gt;</td><td>&amp;3</td></tr></TABLE>"),
              std::string::npos);
    auto number = [&](const char* key) {
        size_t at = h.find(key);
        return std::stol(h.substr(at + std::strlen(key), 10));
    };
    EXPECT_EQ(h.compare(static_cast<size_t>(number("StartHTML:")), 6, "<HTML>"), 0);
    EXPECT_EQ(number("EndHTML:"), static_cast<long>(h.size()));
    EXPECT_EQ(h.compare(static_cast<size_t>(number("StartFragment:")), 6, "<TABLE"), 0);
    EXPECT_EQ(h.compare(static_cast<size_t>(number("EndFragment:")), 18, "<!--EndFragment-->"), 0);
}

TEST_F(TextWindow, CopiesSelectionsAsTextTablesAndNothingOnceGone) {
    feed(render("line one\n  a      b\n  1      2\nlast line here\n"));
    // Line 2 col 4 to line 4 col 9 (store lines): three lines, each with its end.
    wi.selected = 1, wi.anchorline = 1, wi.anchorcol = 4, wi.curline = 3, wi.curcol = 9;
    wi_to_clipboard(&wi, COPY_TEXT);
    EXPECT_EQ(app->clipboardText(), "     b\n  1      2\nlast line \n");
    // Within one line: no end of line.
    wi.anchorline = wi.curline = 0, wi.anchorcol = 5, wi.curcol = 7;
    wi_to_clipboard(&wi, COPY_TEXT);
    EXPECT_EQ(app->clipboardText(), "one");
    wi.anchorline = 1, wi.anchorcol = 0, wi.curline = 2, wi.curcol = -1;
    wi_to_clipboard(&wi, COPY_TABLE);
    EXPECT_EQ(app->clipboardText(), "a\tb\n1\t2\n");
    wi_to_clipboard(&wi, COPY_HTML);
    ASSERT_EQ(app->clipboardItems().size(), 2u);
    EXPECT_EQ(app->clipboardItems()[0].type, "text/html");
    // A copy asked while one runs, and a selection whose lines have left the store: nothing.
    app->setClipboardText("kept");
    iscopying = 1;
    wi_to_clipboard(&wi, COPY_TEXT);
    iscopying = 0;
    wi.anchorline = 100, wi.curline = 120;
    wi_to_clipboard(&wi, COPY_TEXT);
    EXPECT_EQ(app->clipboardText(), "kept");
}

TEST_F(TextWindow, LinesThatLeftTheStoreCopyAndDrawNothing) {
    std::free(wi.cb);
    wi.cb = circbufopen(10000, nullptr);
    std::string z;
    for (int i = 1; i <= 1000; i++) z += "line number " + std::to_string(i) + "\n";
    feed(render(z));
    ASSERT_GT(wi_base(&wi), 10);
    app->setClipboardText("kept");
    wi.selected = 1, wi.anchorline = 0, wi.anchorcol = 0, wi.curline = 5, wi.curcol = -1;
    wi_to_clipboard(&wi, COPY_TEXT);
    EXPECT_EQ(app->clipboardText(), "kept");
    // A selection reaching into the lines still held copies those.
    wi.curline = wi_base(&wi);
    wi_to_clipboard(&wi, COPY_TEXT);
    EXPECT_EQ(app->clipboardText(), text_of(&wi, wi_base(&wi) + 1) + "\n");
}

// ---- characters of several bytes --------------------------------------------------------------

// A line as its cells show it (wi_linepicture), each cluster's cells checked against its bytes.
std::string picture(const tpldf* line, int* cells) {
    wilinecellsdf m;
    const char* t = tpl_text(line);
    wi_linecells(tpl_pieces(line), t, tpl_textlen(line), &m);
    *cells = m.cells;
    int at = 0;
    for (const wicelldf& k : m.clusters) {
        EXPECT_EQ(k.cell, at) << "the clusters follow one another";
        at = k.cell + k.cells;
        // Every cell of the cluster maps back to its first byte, every byte to its first cell.
        for (int c = k.cell; c < k.cell + k.cells; c++) EXPECT_EQ(m.byteAt(c), k.byte) << "cell " << c;
        for (int b = k.byte; b < k.byte + k.bytes; b++) {
            EXPECT_EQ(m.cellOf(b), k.cell) << "byte " << b;
            EXPECT_EQ(m.clusterStart(b), k.byte);
            EXPECT_EQ(m.clusterEnd(b), k.byte + k.bytes);
        }
    }
    EXPECT_EQ(at, m.cells);
    return wi_linepicture(tpl_pieces(line), t, tpl_textlen(line));
}

// A character takes one cell (two when wide, none for a mark), as a terminal shows it, and the
// line's cells are the columns the engine laid it out in: the cells of a line are as many as
// its columns, and the blanks of a table come as the engine padded them, none added at a gap.
TEST(LineCells, ACharacterTakesItsCellsAsTheEngineLaidThemOut) {
    struct cellcase {
        const char* zazi;
        const char* shown;   // the picture
        int cells;
    } const cases[] = {
        {"na\u00efve, 3 \u00b5g", "na\u00efve, 3 \u00b5g", 11},                    // prose
        {"{txt}{ralign 10:na\u00efve} {c |}", "     na\u00efve |", 12},           // the blank before a rule
        {"{txt}{ralign 10:plain} {c |}", "     plain |", 12},                      // the row it lines up with
        {"na\u00efve   12", "na\u00efve   12", 10},                               // a run of blanks
        {"{lalign 6:\u4e2d\u6587}x", "\u4e2d\u6587  x", 7},                       // wide characters
        {"{lalign 3:e\u0301}x", "e\u0301  x", 4},                                 // a combining mark
        {"a\xff b", "a\xff b", 4},                                                // a byte of no character
        {"{lalign 7:\U0001F680\U0001F680ab}|", "\U0001F680\U0001F680ab |", 8},     // emoji, two cells each
        {"{lalign 4:\u0e2a\u0e31\u0e19\u0915\u0941}|", "\u0e2a\u0e31\u0e19\u0915\u0941 |", 5},   // marks of Thai and Devanagari
        {"plain ascii  text", "plain ascii  text", 17},
    };
    for (const cellcase& c : cases) {
        Lines l = render(std::string(c.zazi) + "\n");
        ASSERT_EQ(l.recs.size(), 1u) << c.zazi;
        int cells = 0;
        EXPECT_EQ(picture(l[0], &cells), c.shown) << c.zazi;
        EXPECT_EQ(cells, c.cells) << c.zazi;
        EXPECT_EQ(cells, tpl_textcols(tpl_pieces(l[0]), tpl_text(l[0]), tpl_textlen(l[0]))) << "the engine's columns: " << c.zazi;
    }
    // Outside the text a cell is a byte (the selection's columns past a line's end).
    Lines l = render("\u00b5g\n");
    wilinecellsdf m;
    wi_linecells(tpl_pieces(l[0]), tpl_text(l[0]), tpl_textlen(l[0]), &m);
    EXPECT_EQ(m.byteAt(5), 3 + 3);
    EXPECT_EQ(m.cellOf(7), 2 + 4);
    EXPECT_EQ(m.byteAt(-1), -1);
}

// The rows of a table whose labels hold letters of several bytes keep their borders in one cell
// of the window, whatever the letters: the cell of each row's last bar is the same.
TEST(LineCells, ATablesBordersStandInOneCell) {
    const char* labels[] = {"city", "caf\u00e9", "Z\u00fcrich", "Dvo\u0159\u00e1k", "\u00c5ngstr\u00f6m",
                            "\u00de\u00f3rsh\u00f6fn", "\u4e2d\u6587", "e\u0301t\u00e9"};
    std::string zazi;
    for (const char* s : labels) zazi += std::string("{txt}{ralign 12:") + s + "} {c |} {res}1 {c |}\n";
    Lines l = render(zazi);
    ASSERT_EQ(l.recs.size(), std::size(labels));
    int border = -1;
    for (size_t i = 0; i < l.recs.size(); i++) {
        wilinecellsdf m;
        const char* t = tpl_text(l[i]);
        const int n = tpl_textlen(l[i]);
        wi_linecells(tpl_pieces(l[i]), t, n, &m);
        const int bar = m.cellOf(static_cast<int>(std::string(t, static_cast<size_t>(n)).rfind('|')));
        if (i == 0) border = bar;
        EXPECT_EQ(bar, border) << labels[i];
        EXPECT_EQ(m.cells, border + 1) << labels[i];
    }
    EXPECT_EQ(border, 17);
}

// The mouse over a line of such characters selects whole characters, and the copy gives the
// line's bytes back.
TEST_F(TextWindow, ASelectionOfCharactersOfSeveralBytesCopiesThemWhole) {
    feed(render("na\u00efve, 3 \u00b5g\n"));
    const int y = 5;
    auto cell_x = [](int c) { return 3 + c * CW + CW / 2; };
    struct dragcase {
        int from, to;
        const char* copied;
    } const cases[] = {{0, 2, "na\u00ef"}, {2, 4, "\u00efve"}, {10, 9, "\u00b5g"}, {3, 3, ""}, {0, 14, "na\u00efve, 3 \u00b5g"}};
    for (const dragcase& d : cases) {
        wi_onwm_lbuttondown(&wi, cell_x(d.from), y);
        wi_onwm_mousemove(&wi, cell_x(d.to), y);
        wi_onwm_lbuttonup(&wi, 0, cell_x(d.to), y);
        app->setClipboardText("before");
        wi_to_clipboard(&wi, COPY_TEXT);
        EXPECT_EQ(app->clipboardText(), *d.copied ? d.copied : "before") << d.from << "-" << d.to;
    }
}

// ---- snapping, hit-testing and drawing ------------------------------------------------------------

TEST_F(TextWindow, LinksUnderThePointer) {
    feed(render("plain {help regress} and {dorir summarize:more}\n"));
    int y = 5;
    EXPECT_EQ(wi_hittest(&wi, 3 + 8 * 7, y), 1);
    EXPECT_EQ(view->status(0), "help regress");
    EXPECT_EQ(canvas->cursor(), winsys::Cursor::pointing_hand);
    EXPECT_EQ(wi_hittest(&wi, 3 + 1 * 7, y), 0);
    EXPECT_EQ(view->status(0), "");
    EXPECT_EQ(canvas->cursor(), winsys::Cursor::arrow);
    struct casedf {
        const char* req;
        int kind;
        const char* shown;
    } const cases[] = {{"regress", 12, "help regress"}, {"a b", 9, "a b"}, {"x", 8, "clear --more-- condition"},
                       {"x", -1, ""},                  {"q", 19, "view q"},  {"y", 26, "dialog (Internet Preferences)"}};
    for (const casedf& c : cases) EXPECT_EQ(wi_linkdescription(c.req, c.kind), c.shown) << c.kind;
}

std::vector<std::string> topics;
void record_topic(wininfodf*, const char* request, int kind) { topics.push_back(std::string(request) + " " + std::to_string(kind)); }

TEST_F(TextWindow, ALinkRunsOnlyWhenPressedAndReleasedOnIt) {
    auto saved = wi_donewtopic;
    wi_donewtopic = record_topic;
    topics.clear();
    feed(render("{help regress} {help anova}\n"));
    const int y = 5, on_first = 3 + 2 * 7, on_second = 3 + 17 * 7;
    wi_onwm_lbuttondown(&wi, on_first, y);
    wi_onwm_mousemove(&wi, on_second, y);
    wi_onwm_lbuttonup(&wi, 0, on_second, y);
    EXPECT_TRUE(topics.empty());
    wi_onwm_lbuttondown(&wi, on_first, y);
    wi_onwm_lbuttonup(&wi, 0, on_first, y);
    EXPECT_EQ(topics, std::vector<std::string>{"regress 12"});
    EXPECT_EQ(wi.selected, 0);   // a click makes no selection
    wi_donewtopic = saved;
}

std::vector<std::string> menu_titles(const winsys::MenuSpec& m) {
    std::vector<std::string> t;
    for (const winsys::MenuItemSpec& i : m.items) t.push_back(i.separator ? "-" : i.enabled ? i.title : i.title + " (off)");
    return t;
}

// The contextual menu: in the Results window the copy items follow the selection; a viewer's
// menu adds its history (Back and Forward as the history allows), its link items (Open Link
// only over a link, whose point is kept in menux, menuy) and Find.
TEST_F(TextWindow, ContextualMenuOfTheResultsAndOfAViewer) {
    feed(render("{help regress} plain\n"));
    const int y = 5, on_link = 3 + 2 * 7, off_link = 3 + 17 * 7;
    winsys::MenuSpec m = view->contextMenu(off_link, y);
    EXPECT_EQ(menu_titles(m), (std::vector<std::string>{"Copy (off)", "Copy Table (off)", "Copy Table as HTML (off)",
                                                         "Copy as Picture (off)", "-", "Select All", "-", "Preferences...",
                                                         "-", "Print..."}));
    for (const winsys::MenuItemSpec& i : m.items)
        if (i.title == "Select All") i.action();
    EXPECT_EQ(wi.selected, 1);
    EXPECT_EQ(menu_titles(view->contextMenu(off_link, y))[0], "Copy");

    lprojdf history;
    history.cur = 0;
    history.last = 1;
    wi.type = 1;
    wi.lproj = &history;
    m = view->contextMenu(on_link, y);
    EXPECT_EQ(menu_titles(m), (std::vector<std::string>{"Back (off)", "Forward", "-", "Open New Viewer", "Open Link in New Viewer",
                                                         "Close All Viewers But This One", "-", "Copy", "Copy Table",
                                                         "Copy Table as HTML", "Copy as Picture", "-", "Select All", "-",
                                                         "Find in Viewer...", "-", "Preferences...", "-", "Print..."}));
    EXPECT_EQ(wi.menux, on_link);
    EXPECT_EQ(wi.menuy, y);
    history.cur = 1;
    m = view->contextMenu(off_link, y);
    EXPECT_EQ(menu_titles(m)[0], "Back");
    EXPECT_EQ(menu_titles(m)[1], "Forward (off)");
    EXPECT_EQ(menu_titles(m)[4], "Open Link in New Viewer (off)");
    wi.lproj = nullptr;
}

// The Results window as DorirWX sets it up: the record wins[0], its store and its controller.
class ResultsWin : public ::testing::Test {
protected:
    std::unique_ptr<testkit::scratch_prefs> prefs;
    std::unique_ptr<HeadlessApp> app;
    ResultsWindowController* rc = nullptr;
    void SetUp() override {
        testkit::boot();
        prefs = std::make_unique<testkit::scratch_prefs>("dorirtextwin");
        app = std::make_unique<HeadlessApp>();
        winsys::set_app(app.get());
        wi_zap_wins();
        setup_main_windows();
        setupResultsWindow();
        rc = results_controller();
        ASSERT_NE(rc, nullptr);
    }
    void TearDown() override {
        close_main_windows();
        winsys::set_app(nullptr);
        app.reset();
        prefs.reset();
        engine_reset();
    }
    winsys::Rect frame() const { return rc->window()->frame(); }
};

TEST_F(ResultsWin, SnapsToWholeRowsAndColumnsAndShowsTheSize) {
    // Extras: the scroll bar beside the text, the title and status bars above and below it.
    const double ew = SCROLLBAR_W, eh = 22 + STATUSBAR_H;
    struct casedf {
        double w, h;
        int cols, rows;
    } const cases[] = {{600, 400, 83, 22}, {603, 409, 84, 23}, {578, 427, 80, 24}, {100, 80, 12, 2}};
    rc->showWindow(true);
    for (const casedf& c : cases) {
        rc->userResize(c.w, c.h);
        EXPECT_EQ(frame().w, 3 + CW * c.cols + ew) << c.w;
        EXPECT_EQ(frame().h, LH * c.rows + eh) << c.h;
        EXPECT_EQ(wins[0].cols, c.cols);
        EXPECT_EQ(wins[0].rows, c.rows);
        EXPECT_EQ(status_window_text(), std::to_string(c.cols) + " x " + std::to_string(c.rows));
        EXPECT_EQ(status_window_parent(), rc->window());
    }
    // A window too low to lay out snaps but keeps its rows and columns.
    rc->userResize(100, 60);
    EXPECT_EQ(frame().h, LH + eh);
    EXPECT_EQ(wins[0].rows, 2);
    // The overlay goes once the resizing stops: detached at once, faded out after.
    app->advance(60);
    app->pumpOnce(0);
    EXPECT_EQ(status_window_parent(), nullptr);
    for (int i = 0; i < 8; i++) {
        app->advance(60);
        app->pumpOnce(0);
    }
    EXPECT_FALSE(status_window()->visible());
}

TEST_F(ResultsWin, TextSizeKeepsRowsAndColumnsAndStopsAtFivePoints) {
    rc->userResize(578, 427);
    for (int i = 0; i < 3; i++) rc->makeTextBiggerAction();
    EXPECT_EQ(rc->fontInstance().size, 15);
    EXPECT_EQ(wins[0].cols, 80);
    EXPECT_EQ(wins[0].rows, 24);
    EXPECT_GT(frame().w, 578);
    for (int i = 0; i < 20; i++) rc->makeTextSmallerAction();
    EXPECT_EQ(rc->fontInstance().size, 5);
    EXPECT_EQ(wins[0].cols, 80);
    EXPECT_EQ(wins[0].rows, 24);
}

TEST_F(ResultsWin, KeysScrollByRowsAndPagesAndTheEndStaysOnResize) {
    std::string z;
    for (int i = 1; i <= 200; i++) z += std::to_string(i) + "\n";
    Lines l = render(z);
    for (size_t i = 0; i < l.recs.size(); i++) wi_renderer(&wins[0], l[i], KDMRTN_LINE);
    WinInfoView* v = rc->view();
    v->scrollCheck();
    const double end = v->maxScrollValue();
    EXPECT_EQ(v->scrollValue(), end);
    auto key = [](winsys::Key k, unsigned mods = 0) {
        winsys::KeyEvent e;
        e.key = k;
        e.mods = mods;
        return e;
    };
    v->keyDown(key(winsys::Key::home));
    EXPECT_EQ(v->scrollValue(), 0);
    EXPECT_EQ(wins[0].viewtop, 0);
    v->keyDown(key(winsys::Key::pgdn));
    EXPECT_EQ(v->scrollValue(), (wins[0].rows - 1) * LH);   // the visible height less one row
    EXPECT_EQ(wins[0].viewtop, wins[0].rows - 1);
    v->keyDown(key(winsys::Key::down));
    EXPECT_EQ(wins[0].viewtop, wins[0].rows);
    // The wheel stops on row boundaries.
    winsys::MouseEvent wheel;
    wheel.kind = winsys::MouseKind::wheel;
    wheel.wheel_dy = 37;
    v->mouse(wheel);
    EXPECT_EQ(static_cast<int>(v->scrollValue()) % LH, 0);
    v->keyDown(key(winsys::Key::down, winsys::MOD_CMD));
    EXPECT_EQ(v->scrollValue(), end);
    // At the end, a resize keeps the end in view; scrolled back, the top line stays.
    rc->userResize(578, 300);
    EXPECT_EQ(v->scrollValue(), v->maxScrollValue());
    v->keyDown(key(winsys::Key::home));
    rc->userResize(578, 427);
    EXPECT_EQ(v->scrollValue(), 0);
}

int pumps_left = 0;
void pump_then_break() {
    if (--pumps_left == 0) stopflag = 1;
}

// _headless lines N answers from the lines the window holds, however many are asked for (one
// line counts those it no longer holds), and a Break while it reads them ends it with 1 before
// it has said anything.
TEST_F(ResultsWin, HeadlessLinesReadsTheLinesHeldAndStopsAtABreak) {
    std::string z;
    for (int i = 1; i <= 300; i++) z += "line " + std::to_string(i) + "\n";
    z += ". _headless lines 999999999\n";
    Lines l = render(z);
    for (size_t i = 0; i < l.recs.size(); i++) wi_renderer(&wins[0], l[i], KDMRTN_LINE);
    auto ask = [] {
        char line[] = "999999999";
        settok(line);
        int code = -1;
        EXPECT_EQ(results_headless_word("lines", &code), 1);
        return code;
    };
    dorir::keep<u8> console(dorir_console, u8{0});
    testkit::printed();
    {
        dorir::keep<int> rate(poll_rate, 1), rarely(poll_rate_rarely, 1), time(poll_time, 0);
        dorir::keep<frontenddf> front(frontend);
        frontend.pump_events = pump_then_break;
        pumps_left = 50;
        EXPECT_EQ(ask(), 1);
        EXPECT_EQ(pumps_left, 0);
        stopflag = 0;
        EXPECT_EQ(testkit::printed(), std::vector<std::string>{});
    }
    EXPECT_EQ(ask(), 0);
    const std::vector<std::string> said = testkit::printed();
    ASSERT_EQ(said.size(), 301u);
    EXPECT_EQ(said.front(), "(999999699 lines gone)");
    EXPECT_EQ(said[1], "|line 1|");
    EXPECT_EQ(said.back(), "|line 300|");
}

TEST_F(ResultsWin, TitleTransparencyAndFontFromThePreferences) {
    append_dta_to_resultstitle("auto.dta");
    EXPECT_EQ(rc->window()->title(), "Results - auto.dta");
    append_dta_to_resultstitle(nullptr);
    EXPECT_EQ(rc->window()->title(), "Results");
    struct casedf {
        const char* font;
        const char* size;
        const char* transparency;
        std::string want_font;
        double want_size, want_t;
    } const cases[] = {
        {"NoSuchFontFamily", "14", "5", "DejaVu Sans Mono", 12, 0.1},
        {"DejaVu Sans Mono", "9", "50", "DejaVu Sans Mono", 9, 0.5},
        {"", "3", "1000000000", "DejaVu Sans Mono", 12, 1.0},
        {"Monaco", "-3", "x", "Monaco", 12, 1.0},
        {"Monaco", "text", "100", "Monaco", 12, 1.0},
    };
    for (const casedf& c : cases) {
        ResultsWindowController::setTransparency(1.0);
        prefsave(prefH, "Results", "cfontname", c.font);
        prefsave(prefH, "Results", "fontsize", c.size);
        prefsave(prefH, "Results", "transparency", c.transparency);
        rc->readPreferences();
        EXPECT_EQ(rc->fontInstance().name, c.want_font) << c.font;
        EXPECT_EQ(rc->fontInstance().size, c.want_size) << c.size;
        EXPECT_DOUBLE_EQ(ResultsWindowController::transparency(), c.want_t) << c.transparency;
    }
}

TEST_F(ResultsWin, ScrollBufferSizeFromTheStore) {
    struct casedf {
        const char* stored;
        int want;
    } const cases[] = {{"5000", 32000}, {"600000", 32000}, {"10000", 10000}, {"500000", 500000}, {nullptr, 500000}};
    for (const casedf& c : cases) {
        prefsave(prefH, "global", "scrollbufsize", c.stored);
        wi_load_scrollbufsize("global");
        EXPECT_EQ(scrollbufsize, c.want) << (c.stored ? c.stored : "absent");
    }
    // A store of the size asked that cannot be made: the window works with 10,000 bytes.
    close_main_windows();
    scrollbufsize = 2000000000;
    setup_main_windows();
    setupResultsWindow();
    ASSERT_NE(wins[0].cb, nullptr);
    Lines l = render("still here\n");
    wi_renderer(&wins[0], l[0], KDMRTN_LINE);
    EXPECT_EQ(text_of(&wins[0], 1), "still here");
}

// Text that is no UTF-8 (a do-file saved in Latin-1) is drawn as its Latin-1 letters, pixel for
// pixel as the same letters typed in UTF-8 are, a control code of 0x80-0x9F as the replacement
// character; a copy hands on the letters in UTF-8, and the line keeps its bytes.
TEST_F(TextWindow, BytesThatAreNoUtf8AreDrawnAndCopiedAsTheirLatin1Letters) {
    struct pair {
        const char* bytes;   // as the engine holds them
        const char* shown;   // the same letters in UTF-8
    } const pairs[] = {
        // (no blank after a letter of several bytes, where the layout would give back the
        // columns the engine counted for its bytes)
        {"caf\xe9/M\xfcller/\xa9\xff", "caf\u00e9/M\u00fcller/\u00a9\u00ff"},
        {"{res}Z\xfcrich{txt}|\xc5ngstr\xf6m", "{res}Z\u00fcrich{txt}|\u00c5ngstr\u00f6m"},
        {"[\x85][\x9b" "2J]\xc3x", "[\ufffd][\ufffd" "2J]\u00c3x"},
    };
    auto* hc = static_cast<winsys::HlCanvas*>(canvas);
    for (const pair& c : pairs) {
        SCOPED_TRACE(c.shown);
        circbufclear(wi.cb);
        wi.lastline = 0;
        wi_zapselected(&wi);
        feed(render(std::string(c.bytes) + "\n" + c.shown + "\n"));
        ASSERT_EQ(wi.lastline, 2);
        std::unique_ptr<winsys::Painter> p = hc->render();
        const uint32_t* px = p->data();
        const int stride = p->stride() / 4;
        ASSERT_EQ(wi.viewtop, 0);
        const int first = 0;   // the first line's row; the second's follows it
        int lit = 0, differ = 0;
        for (int y = 0; y < CH; y++)
            for (int x = 0; x < 3 + 40 * CW; x++) {
                const uint32_t a = px[(first + y) * stride + x], b = px[(first + wi.lineheight + y) * stride + x];
                lit += (a & 0xFFFFFF) != 0;
                differ += a != b;
            }
        EXPECT_GT(lit, 100) << "nothing drawn";
        EXPECT_EQ(differ, 0) << "the bytes are not drawn as the letters";
        // The copy of the first line: the letters in UTF-8; the line itself keeps its bytes.
        wi_onwm_lbuttondown(&wi, 3, first + 5);
        wi_onwm_mousemove(&wi, 3 + 40 * CW, first + 5);
        wi_onwm_lbuttonup(&wi, 0, 3 + 40 * CW, first + 5);
        wi_to_clipboard(&wi, COPY_TEXT);
        EXPECT_EQ(app->clipboardText(), text_of(&wi, 2));
        EXPECT_NE(text_of(&wi, 1), text_of(&wi, 2));
    }
}

TEST_F(TextWindow, BoxLinesJoinAcrossRowsWithAGap) {
    wi.linegap = 10;
    view->resetFont({"Monaco", 12});
    ASSERT_EQ(wi.lineheight, CH + 10);
    Lines l = render("{txt}{hline 3}{c TT}{hline 3}\n{txt}   {c |}\n{txt}   {c |}\n{err}error{txt} {res}x\n");
    feed(l);
    auto* hc = static_cast<winsys::HlCanvas*>(canvas);
    std::unique_ptr<winsys::Painter> p = hc->render();
    const uint32_t* px = p->data();
    const int stride = p->stride() / 4;
    // The vertical stroke of column 3 is lit in every pixel row from the first row's middle to the
    // end of the third row, gaps included.
    const int lh = CH + 10, x = 3 + 3 * CW + CW / 2;
    for (int y = CH / 2 + 1; y < 3 * lh; y++) EXPECT_NE(px[y * stride + x] & 0xFFFFFF, 0u) << "row " << y;
    // The error text is drawn in pen 4 (red) on black.
    bool red = false;
    for (int y = 3 * lh; y < 3 * lh + CH; y++)
        for (int xx = 3; xx < 3 + 5 * CW; xx++) red = red || (px[y * stride + xx] & 0xFFFFFF) == 0xFF0000;
    EXPECT_TRUE(red);
}

}  // namespace
