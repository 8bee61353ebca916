// Graph windows over the headless backend: the window arithmetic (aspect ratio, reshaping,
// cascading), the drawing port over the painter (text alignment and angle, polygons, bounds),
// progressive display, the graph list, the save types, as-is files, the typed save commands and
// refused paths, and printing to a PDF job.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/guards.h"
#include "engine/base/platform.h"
#include "engine/graphics/gi.h"
#include "engine/graphics/gio.h"
#include "engine/graphics/gwin.h"
#include "engine/kernel/keyio.h"
#include "engine/output/kdm.h"
#include "files.h"
#include "harness.h"
#include "shell/cmdview.h"
#include "shell/graphview.h"
#include "shell/usermenu.h"
#include "winsys/headless/hlapp.h"
#include "winsys/painter.h"

using namespace dorir;
using namespace dorir::shell;
using winsys::HeadlessApp;
using winsys::Painter;
using winsys::Rect;
namespace fs = std::filesystem;

namespace {

// ---- arithmetic --------------------------------------------------------------------------------

TEST(GraphWindowMath, AspectRatioRuleLetsTheLargerSideGovern) {
    struct {
        Size proposed;
        double dw, dh;
        Size want;
    } cases[] = {
        {{800, 422}, 0, 22, {600, 422}},   // wider than high: the height governs
        {{600, 800}, 0, 22, {600, 422}},   // higher than wide: the width governs
        {{450, 600}, 10, 22, {450, 315.333}},
    };
    for (const auto& c : cases) {
        Size s = constrained_window_size(c.proposed, c.dw, c.dh, 6, 4);
        EXPECT_NEAR(s.w, c.want.w, 0.01);
        EXPECT_NEAR(s.h, c.want.h, 0.01);
    }
    Size none = constrained_window_size({123, 45}, 0, 22, 0, 4);
    EXPECT_EQ(none.w, 123) << "without a graph size the proposal stands";
}

TEST(GraphWindowMath, ReshapeKeepsTheDiagonalAtTheGraphsRatio) {
    bool reshape = true;
    same_diagonal(600, 400, 6, 4, &reshape);
    EXPECT_FALSE(reshape);
    same_diagonal(601.9, 400, 6, 4, &reshape);
    EXPECT_FALSE(reshape) << "a difference of at most one point is left alone";
    Size s = same_diagonal(700, 300, 6, 4, &reshape);
    EXPECT_TRUE(reshape);
    EXPECT_NEAR(s.w / s.h, 1.5, 1e-9);
    EXPECT_NEAR(std::hypot(s.w, s.h), std::hypot(700, 300), 1e-9);
}

TEST(GraphWindowMath, CascadingMovesEachWindowFromThePoint) {
    Rect f{100, 80, 550, 422};
    winsys::Point next = cascade_frame(&f, {0, 0});
    EXPECT_EQ(f.x, 100);
    EXPECT_EQ(next.x, 122);
    EXPECT_EQ(next.y, 102);
    Rect g{5, 5, 550, 422};
    next = cascade_frame(&g, next);
    EXPECT_EQ(g.x, 122);
    EXPECT_EQ(g.y, 102);
    EXPECT_EQ(next.x, 144);
}

// ---- the port over the painter ----------------------------------------------------------------

// A drawing view over an image, bound to a record of its own.
class ImageView : public GraphDrawView {
public:
    explicit ImageView(Rect bounds) : bounds_(bounds), img(Painter::forImage(int(bounds.w), int(bounds.h))) {
        img->clear(1, 1, 1, 1);
        painter_ = img.get();
        gi = std::make_unique<ginfodf>();
        setGInfo(gi.get());
        gi->greg.text.rgb = {0, 0, 0};
        gi->greg.linepen.rgb = {0, 0, 0};
        gi->greg.shade.fillfg = {0, 0, 0};
        gi->greg.shade.opacity = 1;
        gi->reg.x_metric = gi->reg.y_metric = 1000;
        gi->bounds[2] = int(bounds.h), gi->bounds[3] = int(bounds.w);
    }
    ~ImageView() override { setGInfo(nullptr); }
    Rect viewBounds() const override { return bounds_; }
    // The box of the pixels that are not white: left, top, right, bottom (right and bottom
    // exclusive); all -1 when there are none.
    std::vector<int> ink() {
        int l = 1 << 30, t = 1 << 30, r = -1, b = -1;
        const uint32_t* px = img->data();
        int words = img->stride() / 4;
        for (int y = 0; y < img->height(); y++)
            for (int x = 0; x < img->width(); x++)
                if ((px[y * words + x] & 0xffffff) != 0xffffff)
                    l = std::min(l, x), t = std::min(t, y), r = std::max(r, x + 1), b = std::max(b, y + 1);
        if (r < 0) return {-1, -1, -1, -1};
        return {l, t, r, b};
    }
    Rect bounds_;
    std::unique_ptr<Painter> img;
    std::unique_ptr<ginfodf> gi;
};

TEST(GraphPort, TextIsPlacedByItsAlignmentBits) {
    struct {
        int mode, angle;
        const char* what;
    } cases[] = {
        {GTXT_CENTRE | GTXT_TOP, 0, "centred, hanging below the anchor"},
        {GTXT_RIGHT | GTXT_BOTTOM, 0, "ending at the anchor, above it"},
        {GTXT_LEFT, 0, "starting at the anchor, centred on it vertically"},
        {GTXT_LEFT | GTXT_BASE, 900, "reading upward from the anchor"},
    };
    for (const auto& c : cases) {
        ImageView v({0, 0, 300, 300});
        v.gi->greg.text.mode = c.mode;
        v.gi->greg.text.angle = c.angle;
        v.fontWithName("Helvetica", 20);
        v.drawText("Wide text", 150, 150);
        std::vector<int> k = v.ink();
        SCOPED_TRACE(c.what);
        ASSERT_GE(k[0], 0);
        switch (c.mode) {
        case GTXT_CENTRE | GTXT_TOP:
            EXPECT_NEAR((k[0] + k[2]) / 2.0, 150, 3);
            EXPECT_GE(k[1], 150);
            break;
        case GTXT_RIGHT | GTXT_BOTTOM:
            EXPECT_LE(k[2], 151);
            EXPECT_GT(150 - k[0], 60);
            EXPECT_LE(k[3], 150);
            break;
        case GTXT_LEFT:
            EXPECT_GE(k[0], 150);
            EXPECT_LT(k[1], 150);
            EXPECT_GT(k[3], 150);
            break;
        default:
            // Turned a quarter counter-clockwise: tall and narrow, above the anchor, left of it.
            EXPECT_GT(k[3] - k[1], 2 * (k[2] - k[0]));
            EXPECT_LE(k[3], 151);
            EXPECT_LE(k[2], 151);
            break;
        }
    }
}

// Graph text reaches the painter as UTF-8: bytes of the charset setting become their letters,
// text that is UTF-8 already stays as it is, and the two may be mixed.
TEST(GraphPort, TextOfTheCharsetIsGivenToThePainterAsUtf8) {
    struct {
        u8 charset;
        const char* in;
        const char* want;
    } cases[] = {
        {1, "Caf\xe9 na\xefve", "Caf\u00e9 na\u00efve"},         // Latin-1
        {0, "Caf\x8e na\x95ve", "Caf\u00e9 na\u00efve"},         // Mac OS Roman
        {1, "\x80 \xa3", "\u20ac \u00a3"},                        // {c C=} and {c L-}
        {1, "Caf\u00e9", "Caf\u00e9"},                             // typed in UTF-8
        {1, "\u00e9\xe9", "\u00e9\u00e9"},                         // both in one text
        {1, "\xc3(", "\u00c3("},                                  // no continuation: a letter
        {1, "\xe0\x80\xaf", "\u00e0\u20ac\u00af"},                 // an overlong form is no UTF-8
        {0, "plain", "plain"},
    };
    keep cs(kdmcharset, u8{1});
    for (const auto& c : cases) {
        kdmcharset = c.charset;
        EXPECT_EQ(charset_text_utf8(c.in, std::strlen(c.in)), c.want) << c.in;
    }
}

TEST(GraphPort, APolylineInsideAPolygonStrokesNothingOfItsOwn) {
    ImageView v({0, 0, 100, 100});
    v.pathBegin();
    v.lineFrom(10, 10, 90, 10, 1);
    v.lineFrom(90, 10, 90, 90, 1);
    v.lineFrom(90, 90, 10, 90, 1);
    EXPECT_EQ(v.ink()[0], -1);
    v.pathEnd();
    std::vector<int> k = v.ink();
    EXPECT_LE(k[0], 11);
    EXPECT_GE(k[2], 89);
    EXPECT_GE(k[3], 89);
}

TEST(GraphPort, ViewBoundsAreTruncatedAndHeldToSixteenBits) {
    struct {
        Rect r;
        int want[4];   // top, left, bottom, right
    } cases[] = {
        {{0, 0, 550.7, 400.2}, {0, 0, 400, 550}},
        {{10, 20, 40000, 50000}, {20, 10, 32767, 32767}},
        {{-5, -5, 10, 10}, {0, 0, 5, 5}},
    };
    for (const auto& c : cases) {
        ImageView v({0, 0, 10, 10});
        v.bounds_ = c.r;
        int b[4] = {9, 9, 9, 9};
        gwinhooksdf saved = gwinhooks;
        graph_windows_install();
        gi_get_view_bounds(v.gi.get(), b);
        gwinhooks = saved;
        for (int i = 0; i < 4; i++) EXPECT_EQ(b[i], c.want[i]) << i;
    }
    int b[4] = {1, 2, 3, 4};
    gi_get_view_bounds(nullptr, b);
    disp_graph(nullptr);
    XCreatePort(nullptr);
    EXPECT_EQ(b[3], 4) << "a null graph is left alone";
}

// ---- windows -----------------------------------------------------------------------------------

class GraphWin : public ::testing::Test {
protected:
    std::unique_ptr<HeadlessApp> app;
    std::vector<std::string> said;
    winsys::HlTextView* tv = nullptr;
    std::unique_ptr<CommandView> cv;
    fs::path dir;
    u8 was_console = 0, was_graphics = 0;
    void SetUp() override {
        testkit::boot();
        app = std::make_unique<HeadlessApp>();
        app->print = [this](const std::string& l) { said.push_back(l); };
        winsys::set_app(app.get());
        graph_windows_install();
        was_console = dorir_console, was_graphics = graphics;
        dorir_console = 0;
        graphics = 1;
        winsys::Window* w = app->createWindow("Command", winsys::WindowKind::document, {0, 0, 400, 100});
        tv = static_cast<winsys::HlTextView*>(app->createTextView(w));
        cv = std::make_unique<CommandView>(tv);
        dir = testkit::scratchfolder("graphwin");
        fs::create_directories(dir);
    }
    void TearDown() override {
        gi_closegraph("_all");
        app->pump(0);
        app->pump(0);
        gwinhooks = gwinhooksdf{};
        dorir_console = was_console;
        graphics = was_graphics;
        cv.reset();
        kbtail = kbhead;
        winsys::set_app(nullptr);
        app.reset();
        fs::remove_all(dir);
    }
    // The graph: a black diagonal on a 6 x 4 inch graph.
    ginfodf* draw() {
        testkit::run("gdi init 6 4 255 255 255");
        testkit::run("gdi linergb = 0 0 0");
        testkit::run("gdi penchange");
        testkit::run("gdi line 0 0 32000 21333");
        testkit::run("gdi end");
        return topgi();
    }
    std::string typed() {
        std::string s;
        while (kbhead != kbtail) {
            s += static_cast<char>(keybuf[kbtail] & 0xff);
            kbtail = (kbtail + 1) % lenkeybuf;
        }
        return s;
    }
    std::string p(const char* name) { return (dir / name).string(); }
};

TEST_F(GraphWin, AGraphGetsAWindowInTheGraphsRatio) {
    ginfodf* gi = draw();
    ASSERT_NE(gi, nullptr);
    GraphWindowController* c = controller_of(gi);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->window()->title(), "Graph");
    EXPECT_NEAR(double(c->view()->canvas()->width()) / c->view()->canvas()->height(), 1.5, 0.01);
    ASSERT_NE(c->view()->image(), nullptr);
    EXPECT_TRUE(gi->finished);
    EXPECT_EQ(gi_list().size(), 1u);
    // Drawing the same graph again redraws its window.
    EXPECT_EQ(draw(), gi);
    EXPECT_EQ(gi_list().size(), 1u);
}

TEST_F(GraphWin, ProgressReachesTheScreenEveryFiveHundredAndFirstCall) {
    ginfodf* gi = draw();
    GraphView::counter = 0;
    int before = GraphView::shown;
    for (int i = 0; i < 500; i++) disp_graph(gi);
    EXPECT_EQ(GraphView::shown, before);
    disp_graph(gi);
    EXPECT_EQ(GraphView::shown, before + 1);
    disp_graph_now(gi);
    EXPECT_EQ(GraphView::shown, before + 2);
}

TEST_F(GraphWin, ClosingFreesTheRecordAndIsRefusedWhileDrawing) {
    ginfodf* gi = draw();
    GraphWindowController* c = controller_of(gi);
    gi->finished = 0;
    EXPECT_FALSE(c->windowShouldClose());
    gi->finished = 1;
    EXPECT_TRUE(c->windowShouldClose());
    c->window()->close();
    app->pump(0);
    EXPECT_TRUE(gi_list().empty());
    EXPECT_EQ(topgi(), nullptr);
}

TEST_F(GraphWin, ResettingPositionsCentresTheFrontWindowAt550By400) {
    ginfodf* gi = draw();
    GraphWindowController* c = controller_of(gi);
    c->window()->setFrame({3, 3, 900, 700});
    GraphWindowController::resetUsingDefaults();
    Rect f = c->window()->frame();
    Rect scr = app->screens().front();
    EXPECT_NEAR(f.x + f.w / 2, scr.x + scr.w / 2, 1);
    EXPECT_NEAR(f.y + f.h / 2, scr.y + scr.h / 2, 1);
    // 550 x 400 is the window's frame, held to 3:2 by its height: the title bar and the
    // toolbar come out of the 400, and the view keeps the graph's ratio.
    EXPECT_NEAR(f.h, 400, 1);
    const double vw = c->view()->canvas()->width(), vh = c->view()->canvas()->height();
    EXPECT_NEAR(vw / vh, 1.5, 0.01);
    EXPECT_NEAR(f.h - vh, c->window()->titlebarHeight() + GraphWindowController::TOOLBAR_H, 1);
    EXPECT_NEAR(f.w, (400 - (f.h - vh)) * 1.5 + (f.w - vw), 1);
}

TEST_F(GraphWin, SaveTypesAndWhatEachWrites) {
    EXPECT_EQ(save_types(true).size(), 11u);
    EXPECT_EQ(save_types(true).front(), "Dorir Graph (*.gph)");
    EXPECT_EQ(save_types(false).front(), "As-is graph (*.gph)");
    EXPECT_EQ(save_types(false).back(), "EPS (*.eps)");
    ginfodf* gi = draw();
    struct {
        const char* name;
        int type;
        const char* magic;
    } cases[] = {
        {"a.gph", 0, "\x81\x84"}, {"a.pdf", 1, "%PDF-"},      {"a.png", 2, "\x89PNG"},
        {"a.gif", 3, "GIF8"},     {"a.jpg", 4, "\xff\xd8\xff"}, {"b.jpg", 5, "\xff\xd8\xff"},
        {"a.tif", 6, "II*"},      {"x.gph", 42, "\x81\x84"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(save_graph_with_filename(gi, p(c.name), c.type));
        std::ifstream in(p(c.name), std::ios::binary);
        std::string head(std::strlen(c.magic), '\0');
        in.read(head.data(), static_cast<std::streamsize>(head.size()));
        EXPECT_EQ(head, c.magic);
    }
    for (const auto& e : fs::directory_iterator(dir))
        EXPECT_EQ(e.path().string().find(".gph."), std::string::npos) << "no temporary file is left";
}

TEST_F(GraphWin, AnAsIsFileIsTheListAndTheCloseByte) {
    ginfodf* gi = draw();
    ASSERT_EQ(write_asis(gi, p("g.gph")), "");
    std::string list;
    ASSERT_EQ(rewind_gio(&gi->gio), 0);
    for (int c; (c = getgiob(&gi->gio)) != -1;) list += static_cast<char>(c);
    list += '\x0f';
    std::ifstream in(p("g.gph"), std::ios::binary);
    std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(file, list);
    // A file that cannot be made leaves nothing behind and says why.
    EXPECT_NE(write_asis(gi, p("no/such/dir/g.gph")), "");
}

TEST_F(GraphWin, TypedCommandsQuoteThePathAndRefuseWhatWouldChangeThem) {
    ginfodf* gi = draw();
    copyz(gi->gname, "g1");   // a live graph
    typed();
    { std::ofstream(p("old.gph")) << "x"; }
    EXPECT_TRUE(save_graph_with_filename(gi, p("old.gph"), 0));
    EXPECT_EQ(typed(), "graph save g1 \"" + p("old.gph") + "\", replace\r");
    EXPECT_STREQ(gi->savedname, p("old.gph").c_str());
    EXPECT_TRUE(save_graph_with_filename(gi, p("new.gph"), 0));
    EXPECT_EQ(typed(), "graph save g1 \"" + p("new.gph") + "\"\r");
    EXPECT_TRUE(save_graph_with_filename(gi, p("a.eps"), 9));
    EXPECT_EQ(typed(), "translate @Graph \"" + p("a.eps") + "\", translator(Graph2eps) name(g1) preview(on)\r");
    // A name holding a double quote goes in compound quotes, which keep it whole.
    EXPECT_TRUE(save_graph_with_filename(gi, p("say \"hi\".gph"), 0));
    EXPECT_EQ(typed(), "graph save g1 `\"" + p("say \"hi\".gph") + "\"'\r");
    for (const char* bad : {"a`b.gph", "a$b.gph", "a\"'b.gph"}) {
        said.clear();
        EXPECT_FALSE(save_graph_with_filename(gi, p(bad), 0)) << bad;
        EXPECT_EQ(typed(), "");
        ASSERT_FALSE(said.empty());
        EXPECT_NE(said.front().find("Could not save graph"), std::string::npos);
    }
}

// The graph file last saved, which Save writes again and Save As proposes: an as-is file of a
// graph that is not live (whose Save writes an as-is file too) and a live graph's file are
// remembered; a save that failed, an export to another format, and a name longer than the
// record holds (which, cut, would be another file) are not.
TEST_F(GraphWin, TheGraphFileSavedIsRememberedWhole) {
    ginfodf* gi = draw();
    const std::string longname = p((std::string(200, 'a') + "/" + std::string(200, 'b') + "/" +
                                    std::string(150, 'c') + ".gph").c_str());
    struct savecase {
        const char* what;
        const char* gname;   // "" not live
        std::string path;
        int type;
        bool written;        // the save succeeds
        std::string kept;    // the name remembered after it
    };
    const savecase cases[] = {
        {"as-is file of a graph that is not live", "", p("revenu.gph"), 0, true, p("revenu.gph")},
        {"an as-is file that cannot be made", "", p("no/such/dir/x.gph"), 0, false, p("revenu.gph")},
        {"a PDF export", "", p("x.pdf"), 1, true, p("revenu.gph")},
        {"a live graph's file", "g1", p("live.gph"), 0, true, p("live.gph")},
        {"a live graph's file of a name too long to keep", "g1", longname, 0, true, ""},
    };
    for (const savecase& k : cases) {
        copyz(gi->gname, k.gname);
        said.clear();
        EXPECT_EQ(save_graph_with_filename(gi, k.path, k.type), k.written) << k.what;
        typed();
        EXPECT_EQ(std::string(gi->savedname), k.kept) << k.what;
    }
}

TEST_F(GraphWin, SaveOfAGraphSavedBeforeWritesToItsPathWithoutAPanel) {
    ginfodf* gi = draw();
    copyz(gi->savedname, p("kept.gph").c_str());
    { std::ofstream(p("kept.gph")) << "x"; }
    controller_of(gi)->saveDocument(false);
    EXPECT_GT(fs::file_size(p("kept.gph")), 10u) << "written again, as-is";
}

TEST_F(GraphWin, PrintingGoesToAPdfJob) {
    ginfodf* gi = draw();
    ASSERT_EQ(print_graph(gi, p("job.pdf")), 0);
    std::ifstream in(p("job.pdf"), std::ios::binary);
    std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(file.compare(0, 5, "%PDF-"), 0);
    EXPECT_EQ(gi->printing, 0);
    EXPECT_TRUE(gi->finished);
}

// ---- the Window menu's Graphs submenu and held-back windows ---------------------------------------

// A graph window of its own for a named record (nothing drawn).
ginfodf* named_window(const char* name) {
    ginfodf* gi = newgi();
    copyz(gi->gname, name);
    gi->reg.x_metric = gi->reg.y_metric = 1000;
    gi->greg.xsize = 6, gi->greg.ysize = 4;
    show_graph(gi, 1);
    gi->finished = 1;
    return gi;
}

std::vector<std::string> titles(const Menu* m) {
    std::vector<std::string> v;
    for (const auto& e : m->items) v.push_back(e->separator ? "-" : e->title);
    return v;
}

TEST_F(GraphWin, TheGraphMenuListsEachWindowBetweenItsFixedItems) {
    Menu* m = graph_window_menu();
    ASSERT_NE(m, nullptr);
    using V = std::vector<std::string>;
    EXPECT_EQ(titles(m), (V{"Bring Graph to Front", "-", "Close All Graphs"}));
    EXPECT_FALSE(entry_enabled(*m->items[0])) << "nothing to bring forward";
    ginfodf* g1 = named_window("g1");
    EXPECT_EQ(titles(m), (V{"Bring Graph to Front", "-", "Graph (g1)", "-", "Close All Graphs"}));
    ginfodf* g2 = named_window("g2");
    EXPECT_EQ(titles(m), (V{"Bring Graph to Front", "-", "Graph (g1)", "Graph (g2)", "-", "Close All Graphs"}));
    EXPECT_TRUE(entry_enabled(*m->items[0]));
    // A retitled window keeps its one entry.
    copyz(g1->gname, "first");
    gi_set_title(g1, gi_create_winname(g1->gname).c_str());
    EXPECT_EQ(titles(m), (V{"Bring Graph to Front", "-", "Graph (first)", "Graph (g2)", "-", "Close All Graphs"}));
    EXPECT_EQ(controller_of(g1)->window()->title(), "Graph (first)");
    // Choosing an entry brings its window forward; the fixed item brings the front graph.
    choose(*find_entry(m, "Graph (first)"));
    EXPECT_EQ(topgi(), g1);
    EXPECT_EQ(app->keyWindow(), controller_of(g1)->window());
    app->makeKeyAndFront(controller_of(g2)->window());
    EXPECT_EQ(topgi(), g2) << "the key graph window holds the front graph";
    // Closing one removes its entry; the last one takes the second separator with it.
    controller_of(g2)->window()->closeBox();
    app->pump(0);
    EXPECT_EQ(titles(m), (V{"Bring Graph to Front", "-", "Graph (first)", "-", "Close All Graphs"}));
    choose(*find_entry(m, "Close All Graphs"));
    app->pump(0);
    EXPECT_EQ(titles(m), (V{"Bring Graph to Front", "-", "Close All Graphs"}));
    EXPECT_TRUE(gi_list().empty());
}

TEST_F(GraphWin, WindowsWaitWhileTheApplicationIsHiddenAndComeBackCascaded) {
    GraphWindowController::setApplicationHidden(true);
    ginfodf* g1 = named_window("g1");
    ginfodf* g2 = named_window("g2");
    GraphWindowController *c1 = controller_of(g1), *c2 = controller_of(g2);
    EXPECT_FALSE(c1->window()->visible());
    EXPECT_FALSE(c2->window()->visible());
    EXPECT_EQ(GraphWindowController::heldBack(), (std::vector<GraphWindowController*>{c1, c2}));
    // Brought forward again while hidden: to the end of the held-back list, the front of the graphs.
    c1->focusWindow();
    EXPECT_EQ(GraphWindowController::heldBack(), (std::vector<GraphWindowController*>{c2, c1}));
    EXPECT_EQ(topgi(), g1);
    GraphWindowController::setApplicationHidden(false);
    GraphWindowController::showHiddenGraphs();
    EXPECT_TRUE(GraphWindowController::heldBack().empty());
    EXPECT_TRUE(c1->window()->visible());
    EXPECT_TRUE(c2->window()->visible());
    Rect f2 = c2->window()->frame(), f1 = c1->window()->frame();
    EXPECT_EQ(f1.x, f2.x + 22);
    EXPECT_EQ(f1.y, f2.y + 22);
    EXPECT_EQ(app->keyWindow(), c1->window()) << "the one brought forward last is in front";
    // A closed window leaves the held-back list.
    GraphWindowController::setApplicationHidden(true);
    c2->focusWindow();
    c2->window()->closeBox();
    app->pump(0);
    EXPECT_TRUE(GraphWindowController::heldBack().empty());
    GraphWindowController::setApplicationHidden(false);
}

// ---- the same picture three ways -----------------------------------------------------------------

// Pixels darker than half, row after row (a transparent pixel is the white of the page).
std::vector<char> dark(const Painter& p) {
    Painter& q = const_cast<Painter&>(p);
    std::vector<char> m(static_cast<size_t>(p.width()) * p.height());
    const uint32_t* px = q.data();
    int words = p.stride() / 4;
    for (int y = 0; y < p.height(); y++)
        for (int x = 0; x < p.width(); x++) {
            uint32_t v = px[y * words + x];
            unsigned a = v >> 24;
            double lum = 0.299 * ((v >> 16) & 255) + 0.587 * ((v >> 8) & 255) + 0.114 * (v & 255) + (255 - a);
            m[static_cast<size_t>(y) * p.width() + x] = lum < 128;
        }
    return m;
}

// The pixels dark in one picture with no dark pixel within one pixel in the other.
long differing(const Painter& a, const Painter& b) {
    EXPECT_EQ(a.width(), b.width());
    EXPECT_EQ(a.height(), b.height());
    if (a.width() != b.width() || a.height() != b.height()) return long(a.width()) * a.height();
    int w = a.width(), h = a.height();
    std::vector<char> da = dark(a), db = dark(b);
    auto near = [&](const std::vector<char>& m, int x, int y) {
        for (int j = std::max(0, y - 1); j <= std::min(h - 1, y + 1); j++)
            for (int i = std::max(0, x - 1); i <= std::min(w - 1, x + 1); i++)
                if (m[static_cast<size_t>(j) * w + i]) return true;
        return false;
    };
    long n = 0;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            size_t k = static_cast<size_t>(y) * w + x;
            if ((da[k] && !near(db, x, y)) || (db[k] && !near(da, x, y))) n++;
        }
    return n;
}

long inked(const Painter& p) {
    std::vector<char> m = dark(p);
    return std::count(m.begin(), m.end(), 1);
}

TEST_F(GraphWin, ScreenPngAndPdfShowTheSamePicture) {
    for (const char* l : {"gdi init 6 4 255 255 255", "gdi linergb = 0 0 0", "gdi penchange", "gdi line 0 0 32000 21333",
                          "gdi rectangle 4000 4000 12000 9000", "gdi textrgb = 0 0 0", "gdi textsize = 24",
                          "gdi textchange", "gdi text 18000 4000 Dorir", "gdi end"})
        testkit::run(l);
    ginfodf* gi = topgi();
    ASSERT_NE(gi, nullptr);
    GraphView* v = controller_of(gi)->view();
    v->ensureImage();
    ASSERT_NE(v->image(), nullptr);
    const Painter& screen = *v->image();
    int w = screen.width(), h = screen.height();
    long ink = inked(screen);
    ASSERT_GT(ink, 500);
    // Agreement: at most 2% of the pixels differ after a one-pixel dilation, and (the graph
    // inks about 1% of the picture) at most 5% of the screen's dark pixels.
    const long allowed = std::min(long(w) * h / 50, ink / 20);
    ASSERT_EQ(savetobitmap(gi, p("s.png").c_str(), w, h, 30), 0);
    std::unique_ptr<Painter> png = Painter::fromPng(p("s.png"));
    ASSERT_NE(png, nullptr);
    EXPECT_LE(differing(screen, *png), allowed);
    testkit::run("translate @Graph " + p("s.pdf"));
    // The PDF rendered by poppler's pdftoppm at the screen's pixel size.
    const testkit::ran drawn = testkit::run_program(
        {"pdftoppm", "-png", "-singlefile", "-scale-to-x", std::to_string(w), "-scale-to-y", std::to_string(h), p("s.pdf"),
         p("fromPdf")},
        true);
    ASSERT_EQ(drawn.status, 0) << drawn.out;
    std::unique_ptr<Painter> pdf = Painter::fromPng(p("fromPdf.png"));
    ASSERT_NE(pdf, nullptr);
    EXPECT_GT(inked(*pdf), ink / 2);
    EXPECT_LE(differing(screen, *pdf), allowed);
}

// The accented letters of the charset setting ({c} codes) are drawn and measured as the letters
// they name: the window's picture and a picture export equal those of the same text typed in
// UTF-8 under either setting, and differ from the text without its accents. Right-aligned
// text shows the measure: its left edge moves with the width the painter found.
TEST_F(GraphWin, AccentedLettersOfTheCharsetAreDrawnAsTheLettersTheyName) {
    auto picture = [this](const std::string& text, const char* png) {
        for (const std::string& l : {std::string("gdi init 6 4 255 255 255"), std::string("gdi textrgb = 0 0 0"),
                                     std::string("gdi textsize = 40"), std::string("gdi textchange"),
                                     "gdi text 2000 10000 " + text, std::string("gdi end")})
            testkit::run(l);
        ginfodf* gi = topgi();
        GraphView* v = controller_of(gi)->view();
        v->ensureImage();
        EXPECT_EQ(savetobitmap(gi, p(png).c_str(), v->image()->width(), v->image()->height(), 30), 0);
        return std::make_pair(const_cast<Painter*>(v->image())->image().pixels, Painter::fromPng(p(png))->image().pixels);
    };
    keep cs(kdmcharset, u8{1});
    for (u8 charset : {u8{1}, u8{0}}) {
        kdmcharset = charset;
        SCOPED_TRACE(charset ? "latin1" : "mac");
        const auto coded = picture("Caf{c e'} na{c i:}ve", "coded.png");
        const auto typed = picture("Caf\u00e9 na\u00efve", "typed.png");
        const auto plain = picture("Cafe naive", "plain.png");
        EXPECT_TRUE(coded.first == typed.first) << "the window's picture";
        EXPECT_TRUE(coded.second == typed.second) << "the exported picture";
        EXPECT_FALSE(coded.first == plain.first) << "the accents are drawn";
    }
    // The measure: right-aligned, the text's left edge is where its width puts it.
    auto left_edge = [](const char* text) {
        ImageView v({0, 0, 400, 100});
        v.gi->greg.text.mode = GTXT_RIGHT | GTXT_BASE;
        v.fontWithName("Helvetica", 30);
        v.drawText(text, 390, 60);
        return v.ink()[0];
    };
    kdmcharset = 1;
    EXPECT_EQ(left_edge("\xc9t\xe9 \xe0 na\xefve"), left_edge("\u00c9t\u00e9 \u00e0 na\u00efve"));
}

}  // namespace
