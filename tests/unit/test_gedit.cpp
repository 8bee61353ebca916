// The graph editor over the headless backend: the `_gedi` command's parsing and state, the
// object-type tables, the command lines the window builds, the mouse thresholds and
// constraints, the overlay's geometry, the object browser's tree, the contextual toolbar's
// range check and the recorder's paths.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/loopstate.h"
#include "engine/base/strutil.h"
#include "engine/dialog/gedisend.h"
#include "engine/graphics/gedi.h"
#include "engine/graphics/gi.h"
#include "engine/graphics/serset.h"
#include "engine/graphics/gwin.h"
#include "engine/kernel/keyio.h"
#include "files.h"
#include "harness.h"
#include "shell/appglue.h"
#include "shell/cmdview.h"
#include "shell/gedit.h"
#include "shell/graphview.h"
#include "winsys/headless/hlapp.h"
#include "winsys/painter.h"

using namespace dorir;
using namespace dorir::shell;
using winsys::HeadlessApp;
namespace fs = std::filesystem;

namespace {

// The two lookups are separate: sunflower has toolbar type 2 but editor type -1. An empty word
// counts as none and gives 0, while an unknown word gives -1. Case matters, so Scatter is unknown.
TEST(GediTables, ObjectTypeWordsGiveToolbarAndEditorTypes) {
    struct {
        const char* word;
        int tbt, et;
    } cases[] = {
        {"line", 1, 1},       {"scatter", 2, 2},   {"sunflower", 2, -1}, {"rcap", 4, -1},  {"grid", 15, -1},
        {"grideditor", 27, -1}, {"dot", 28, 27},   {"connected", 19, 19}, {"none", 0, 0},  {"", 0, 0},
        {"Scatter", -1, -1},  {"nonsense", -1, -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(gedi_objtype2tbt(c.word), c.tbt) << c.word;
        EXPECT_EQ(gedi_objtype2et(c.word), c.et) << c.word;
    }
}

// Converting a double that does not fit an int is undefined in C++, so the value has to be limited
// first and truncated afterwards. Truncation goes toward zero (-12.9 gives -12), and the last
// case, 0.0 / 0.0, is a NaN, which gives 0.
TEST(GediTables, CoordinatesAreHeldToSixteenBitsBeforeTruncation) {
    const double misval_like = 8.98846567431158e307;
    struct {
        double v;
        int want;
    } cases[] = {{12.9, 12}, {-12.9, -12}, {1e300, 32767}, {-1e300, -32768}, {misval_like, 32767}, {0.0 / 0.0, 0}};
    for (const auto& c : cases) EXPECT_EQ(gedi_coord(c.v), c.want) << c.v;
}

// ---- a live graph with a window ------------------------------------------------------------------

std::vector<std::pair<std::string, int>>& sent() {
    // A function static, so the observer, which captures nothing, and the tests share one log. It
    // outlives each test, which is why SetUp empties it.
    static std::vector<std::pair<std::string, int>> s;
    return s;
}

// Each test gets a headless application, a scratch folder, and a live graph named Graph with a
// class object of the same name behind it. Commands that the window sends are caught in sent(),
// and what the application prints is caught in said. The globals that SetUp changes are put back
// by TearDown, since all tests run in one process.
class Gedit : public ::testing::Test {
protected:
    std::unique_ptr<HeadlessApp> app;
    std::vector<std::string> said;
    fs::path dir, was_dir;
    u8 was_console = 0, was_graphics = 0;
    // Borrowed from the engine. TearDown closes the graph, so the pointer is good only during the
    // test.
    ginfodf* gi = nullptr;
    void SetUp() override {
        testkit::boot();
        app = std::make_unique<HeadlessApp>();
        // The callback holds this, so the application must be gone before the fixture is; TearDown
        // resets it.
        app->print = [this](const std::string& l) { said.push_back(l); };
        winsys::set_app(app.get());
        // The hooks have to be in place before the graph is drawn below, because the graph gets
        // its window through them.
        graph_windows_install();
        graph_editor_install();
        // Both flags are saved before they are overwritten, so that TearDown can restore them.
        was_console = dorir_console, was_graphics = graphics;
        dorir_console = 0;
        graphics = 1;
        dir = testkit::scratchfolder("gedit");
        fs::create_directories(dir);
        was_dir = fs::current_path();
        // The do command below names its file without a folder, so the scratch folder has to be
        // the current one.
        fs::current_path(dir);
        // These small classes have just the members the tests touch: current_graph tells _gedi
        // which graph to act on, dirty is read by is_dirty, and xaxis1 gives object names such as
        // .Graph.xaxis1 something to resolve to.
        std::ofstream(dir / "classes.do") << "class gedglobal {\n    string current_graph = \"\"\n"
                                             "    string edit_graph = \"\"\n}\n"
                                             "class gedgraph {\n    double dirty = 0\n    double xaxis1 = 1\n}\n";
        testkit::run("do classes.do");
        testkit::run("._Gr_Global = .gedglobal.new");
        testkit::run("._Gr_Global.current_graph = \"Graph\"");
        testkit::run(".Graph = .gedgraph.new");
        // The page is 6 by 4, a ratio of 1.5, and the line below ends at 32000 by 21333, which is
        // the same ratio.
        testkit::run("gdi init 6 4 255 255 255, live");
        testkit::run("gdi line 0 0 32000 21333");
        testkit::run("gdi end");
        gi = gifromname("Graph");
        // The log is emptied before the observer is set, so every test starts with no commands
        // recorded.
        sent().clear();
        gedi_cmd_observer = [](const std::string& t, int blocking) { sent().push_back({t, blocking}); };
    }
    void TearDown() override {
        // The observer goes first, so that commands sent while the graph closes are not logged.
        // The graph is closed and the events are pumped while the hooks and the application still
        // exist, and only then are the hooks cleared and the application released.
        gedi_cmd_observer = nullptr;
        gi_closegraph("_all");
        app->pump(0);
        app->pump(0);
        gwinhooks = gwinhooksdf{};
        gedihooks = gedihooksdf{};
        dorir_console = was_console;
        graphics = was_graphics;
        sstate = 0;
        // Moving the tail to the head empties the keyboard queue, so that nothing queued by this
        // test is run in the next.
        kbtail = kbhead;
        winsys::set_app(nullptr);
        app.reset();
        // The old folder is made current again before the scratch folder is removed, since some
        // systems refuse to delete the current folder.
        fs::current_path(was_dir);
        fs::remove_all(dir);
    }
    // Runs one _gedi line and gives only its return code, so tests that need the printed text call
    // testkit::run themselves.
    int gedi(const std::string& args) { return testkit::rcof(testkit::run("_gedi " + args)); }
    GraphWindowController* ctl() { return controller_of(gi); }
    // Switching the editor on sends .Graph.OpenEditor, so tests that count commands clear sent()
    // after calling this.
    GraphEditor* start() {
        setup_graph_editor(ctl(), true);
        return editor_of(gi);
    }
};

// The other tests of this fixture use gi without checking it, so a failure here explains theirs.
TEST_F(Gedit, TheLiveGraphIsNamedAndHasAWindow) {
    ASSERT_NE(gi, nullptr);
    EXPECT_STREQ(gi->gname, "Graph");
    EXPECT_NE(ctl(), nullptr);
    EXPECT_TRUE(has_live_graph(gi));
}

// The cases run in order on one graph, and each check sees what the earlier lines left. After mode
// 03 stores 3, the refused modes must leave it at 3. A nonzero code does not always mean that
// nothing was stored: recording 1 junk answers 101, yet recording reads 1.
TEST_F(Gedit, SubcommandsTestTheirArgumentsAndStoreTheState) {
    const gedistatedf& s = gi->gedi;
    struct {
        const char* args;
        int rc;
        std::function<bool()> check;
    } cases[] = {
        {"mode 03", 0, [&] { return s.mode == 3; }},
        {"mode 0", 101, [&] { return s.mode == 3; }},
        {"mode 7", 101, [&] { return s.mode == 3; }},
        {"mode +3", 101, [&] { return s.mode == 3; }},
        {"mode", 101, [&] { return s.mode == 3; }},
        {"mode 6", 0, [&] { return s.mode == 6; }},
        {"dragable 2", 0, [&] { return s.dragable == 2; }},
        {"dragable x", 0, [&] { return s.dragable == 0; }},
        {"dragable 4", 101, [&] { return s.dragable == 0; }},
        {"xtransform ln", 101, [&] { return s.xtransform == 1; }},
        {"ytransform log", 0, [&] { return s.ytransform == 2; }},
        {"recording 1 junk", 101, [&] { return s.recording == 1; }},
        {"recording 0", 0, [&] { return s.recording == 0; }},
        {"pending .", 0, [&] { return s.pending == 1; }},
        {"pending 0.7", 0, [&] { return s.pending == 0; }},
        {"dragging x", 101, [&] { return s.dragged == 0; }},
        {"cursor sometimes", 199, [&] { return s.busy == 0; }},
        {"nonsense", 199, [] { return true; }},
        {"browser sideways", 199, [] { return true; }},
        {"rightmenu sideways", 199, [] { return true; }},
        {"rightmenu add x", 198, [] { return true; }},
        {"show extra", 101, [] { return true; }},
        {"undo x", 101, [] { return true; }},
    };
    // The checks look through a reference to the graph's own state, so they read it as it is after
    // the command has run.
    for (const auto& c : cases) {
        EXPECT_EQ(gedi(c.args), c.rc) << c.args;
        EXPECT_TRUE(c.check()) << c.args;
    }
}

TEST_F(Gedit, SelectionReportsStoreZeroBasedPositionsAndTypes) {
    const gedistatedf& s = gi->gedi;
    // After the plot type come the serset number 3 and the variables 2 and 1, which are stored
    // from 0 as 1 and 0. The leading 1 means a single pair of variables, so the second pair stays
    // at -1, and with no observation at the end serset_index is -1 too.
    EXPECT_EQ(gedi("plotextent 1 scatter 3 2 1 1 0 1 0 5"), 0);
    EXPECT_EQ(s.xvar, 1);
    EXPECT_EQ(s.yvar, 0);
    EXPECT_EQ(s.xvar2, -1);
    EXPECT_EQ(s.yvar2, -1);
    EXPECT_EQ(s.serset_index, -1);
    EXPECT_EQ(s.et, 2);
    EXPECT_EQ(s.serset_id, 3);
    // The leading 2 brings a second pair, 4 and 5, stored as 3 and 4. The closing 7 is the
    // observation, stored as 6.
    EXPECT_EQ(gedi("plotextent 2 whatever 3 2 1 4 5 1 0 1 0 5 7"), 0);
    EXPECT_EQ(s.et, 2) << "an unknown word is a scatter";
    EXPECT_EQ(s.xvar2, 3);
    EXPECT_EQ(s.yvar2, 4);
    EXPECT_EQ(s.serset_index, 6);
    EXPECT_EQ(gedi("plotextent 1 line 3 2 1 x 0 1 0 5"), 198);
    // Numbers below 1 name nothing; the smallest int is made 0-based without overflowing.
    EXPECT_EQ(gedi("plotextent 2 scatter 3 -2147483648 0 -2147483649 -7 1 0 1 0 5 -2147483648"), 0);
    EXPECT_EQ(s.xvar, -1);
    EXPECT_EQ(s.yvar, -1);
    EXPECT_EQ(s.xvar2, -1);
    EXPECT_EQ(s.yvar2, -1);
    EXPECT_EQ(s.serset_index, -1);
    // The last two numbers are the offset, 0.5, and the variable that holds the clock positions,
    // 9, stored as 8.
    EXPECT_EQ(gedi("mlabelextent 2 3 1 2 1 0 1 0 0.5 9"), 0);
    EXPECT_EQ(s.xoffset, 0.5);
    EXPECT_EQ(s.yoffset, 0);
    EXPECT_EQ(s.posdex, 8);
    EXPECT_EQ(s.serset_index, -1);
    EXPECT_EQ(s.et, 7);
    EXPECT_STREQ(s.e_objname, "markerlabel");
    EXPECT_EQ(gedi("extent foo .Graph 1 2 3 4"), 0);
    EXPECT_EQ(s.et, -1);
    EXPECT_EQ(s.ep2.x, 3);
    EXPECT_EQ(gedi("extent foo .Graph 1 2 x 4"), 101);
    EXPECT_EQ(s.et, 0) << "the unknown type's code was stored before the failure";
    // The missing value counts as a huge number and is held to 32767 just like 1e300, while 4.9 is
    // cut to 4.
    EXPECT_EQ(gedi("extent textbox .Graph 1e300 . -1e300 4.9"), 0);
    EXPECT_EQ(s.ep1.x, 32767);
    EXPECT_EQ(s.ep1.y, 32767);
    EXPECT_EQ(s.ep2.x, -32768);
    EXPECT_EQ(s.ep2.y, 4);
    EXPECT_EQ(gedi("extent textbox .NoSuchObject 1 2 3 4"), 101);
    EXPECT_EQ(gedi("extent \"\" \"\" 0 0 0 0"), 0);
    EXPECT_EQ(s.hasselection, 0) << "an empty type and name clear the selection";
}

TEST_F(Gedit, ToolbarReportsChooseTheTypeAndKeepTheKeyObject) {
    const gedistatedf& s = gi->gedi;
    // With key_2_axis the object's name is stored as given, and the number after it becomes the
    // index.
    EXPECT_EQ(gedi("toolbar key_2_axis .Graph.xaxis1 2"), 0);
    EXPECT_EQ(s.iskey2, 1);
    EXPECT_EQ(s.tbt, 9);
    EXPECT_STREQ(s.t_objname, ".Graph.xaxis1");
    EXPECT_EQ(s.t_objindex, 2);
    // With key_axis the name itself goes to k_objname, and the toolbar works on its .view member.
    // No index was given, so -1 is stored.
    EXPECT_EQ(gedi("toolbar key_axis .Graph.xaxis1"), 0);
    EXPECT_STREQ(s.k_objname, ".Graph.xaxis1");
    EXPECT_STREQ(s.t_objname, ".Graph.xaxis1.view");
    EXPECT_EQ(s.t_objindex, -1);
    // The word none clears the toolbar's name and accepts whatever follows it. Other types need an
    // object, so spike alone is refused, and a refused line leaves the type at 0.
    EXPECT_EQ(gedi("toolbar none extra words"), 0);
    EXPECT_EQ(s.tbt, 0);
    EXPECT_STREQ(s.t_objname, "");
    EXPECT_EQ(gedi("toolbar spike"), 101);
    EXPECT_EQ(gedi("toolbar teapot .Graph"), 101);
    EXPECT_EQ(s.tbt, 0);
}

TEST_F(Gedit, LongNamesAreCutToTheirFields) {
    // The functions are called directly, because an extent line naming an object that does not
    // exist is refused with 101. Building a std::string from each field stops at the first null,
    // so the sizes also show that the cut names are still terminated.
    std::string longname(600, 'a');
    gediextent(gi, longname.c_str(), longname.c_str(), 0, 0, 1, 1);
    EXPECT_EQ(std::string(gi->gedi.e_objtype).size(), 33u);
    EXPECT_EQ(std::string(gi->gedi.e_objname).size(), 504u);
    geditoolbar(gi, longname.c_str(), (longname + ".view").c_str(), 1);
    EXPECT_EQ(std::string(gi->gedi.t_objname).size(), 504u);
}

// Not even the arguments are judged here: mode 9 and an unknown subcommand both answer 0, although
// they fail when a graph is current. The macro function gives an empty string.
TEST_F(Gedit, WithoutACurrentGraphEverySubcommandSucceedsQuietly) {
    testkit::run("._Gr_Global.current_graph = \"\"");
    EXPECT_EQ(gedi("mode 9"), 0);
    EXPECT_EQ(gedi("nonsense"), 0);
    EXPECT_EQ(testkit::run("display \"[`: _gedi mode']\"").front(), "[]");
}

TEST_F(Gedit, TheMacroFunctionReadsModeRecordingAndPreferences) {
    gedi("mode 5");
    EXPECT_EQ(testkit::run("display \"`: _gedi mode'\"").front(), "5");
    // The flag is set directly, and a paused recording then reads as 0 although recording itself
    // is still 1.
    gi->gedi.recording = 1;
    gi->gedi.recordingPaused = 1;
    EXPECT_EQ(testkit::run("display \"`: _gedi recording'\"").front(), "0") << "paused";
    EXPECT_EQ(gedi("pref grid " + std::string(97, 'k') + " 1"), 1);
}

TEST_F(Gedit, TraceLevelTwoEchoesEveryLine) {
    EXPECT_EQ(gedi("debug 2"), 0);
    // The level is still 2 when this line arrives, so the line that turns tracing off is itself
    // echoed. The refused debug 5 then leaves the level at 0.
    std::vector<std::string> out = testkit::run("_gedi debug 0");
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.front(), "_gedi debug 0");
    EXPECT_EQ(gedi("debug 5"), 101);
    EXPECT_EQ(ge_level, 0);
}

TEST_F(Gedit, WindowCommandsAddressTheGraphsClassObject) {
    // The fifth number asks for the Alt form. Without it the command keeps the blank after the
    // height, so the expected text ends in a space.
    send_leftclick_cmd(gi, 120, 45, 600, 400, 1, 0, 0);
    send_leftclick_cmd(gi, 120, 45, 600, 400, 0, 0, 0);
    // A writable array and not a literal, because the call changes the name in place.
    char dot[] = ".";
    send_browserselect_cmd(gi, dot, 0);
    send_rightclick_browser_cmd(gi, ".Graph.xaxis1", 0);
    // This name and the one with a macro quote below hold more than an object path, so nothing is
    // sent for them; the expected list has five entries for seven calls.
    send_rightclick_browser_cmd(gi, ".Graph x; drop _all", 0);
    send_openobjectdialog_cmd(nullptr, ".Graph.xaxis1 3", 0);
    send_openobjectdialog_cmd(nullptr, ".Graph `bad'", 0);
    std::vector<std::pair<std::string, int>> want = {
        {".Graph.LeftClick 120 45 600 400 AltLeftClick", 0},
        {".Graph.LeftClick 120 45 600 400 ", 0},
        {".Graph.BrowserSelect ", 0},
        {".Graph.RightClick .Graph.xaxis1", 0},
        {"gr_ed_db .Graph.xaxis1 3", 0},
    };
    EXPECT_EQ(sent(), want);
    EXPECT_STREQ(dot, "") << "the caller's name is emptied";
    // A graph without a name sends nothing; opening its editor answers 1.
    ginfodf plain{};
    sent().clear();
    send_doubleclick_cmd(&plain, 0);
    EXPECT_EQ(send_openeditor_cmd(&plain, 0), 1);
    EXPECT_TRUE(sent().empty());
}

TEST_F(Gedit, OnlyADirtyValueOfExactlyOneCounts) {
    struct {
        const char* value;
        bool dirty;
    } cases[] = {{"1", true}, {"2", false}, {"0", false}};
    for (const auto& c : cases) {
        testkit::run(std::string(".Graph.dirty = ") + c.value);
        EXPECT_EQ(is_dirty(gi), c.dirty) << c.value;
    }
    // Only a stored value of exactly 1 reads as dirty, so set_dirty has to turn the 7 into a 1.
    set_dirty(gi, 7);
    EXPECT_TRUE(is_dirty(gi));
    EXPECT_FALSE(is_dirty(nullptr));
}

// ---- editor mode ----------------------------------------------------------------------------------

TEST_F(Gedit, StartingAndStoppingTheEditorSizesAndTitlesTheWindow) {
    // Taken before the editor starts, because stopping it must bring back exactly this frame.
    winsys::Rect before = ctl()->window()->frame();
    GraphEditor* ed = start();
    ASSERT_TRUE(ed->editing);
    EXPECT_EQ(ctl()->window()->title(), "Graph Editor (Graph)");
    EXPECT_EQ(sstate, 3);
    double w = ctl()->view()->canvas()->width(), h = ctl()->view()->canvas()->height();
    // The canvas takes the 6 to 4 shape of the graph; the tolerance allows for whole pixels.
    EXPECT_NEAR(w / h, 1.5, 0.01);
    EXPECT_EQ(sent().front().first, ".Graph.OpenEditor");
    EXPECT_TRUE(setup_graph_editor(ctl(), false));
    EXPECT_EQ(ctl()->window()->frame(), before);
    EXPECT_EQ(sstate, 0);
    EXPECT_EQ(ctl()->window()->title(), "Graph (Graph)");
}

TEST_F(Gedit, AGraphThatIsNotLiveCannotBeEdited) {
    // A graph counts as live by its name, so emptying the name is enough to have the editor
    // refused.
    copyz(gi->gname, "");
    EXPECT_FALSE(setup_graph_editor(ctl(), true));
    EXPECT_FALSE(editor_of(gi)->editing);
    ASSERT_FALSE(said.empty());
    EXPECT_NE(said.front().find("This is not a \"live\" graph and therefore cannot be edited."), std::string::npos);
}

// ---- the mouse -------------------------------------------------------------------------------------

TEST(GeditMouse, TheLineToolSnapsToAxesAndDiagonals) {
    struct {
        int x, y, bits, wx, wy;
    } cases[] = {
        {100, 10, 7, 100, 0},   {100, 90, 7, 100, 100}, {10, 100, 7, 0, 100},  {-90, 100, 7, -100, 100},
        {100, -90, 7, 100, -100}, {50, 20, 3, 50, 0},   {20, 50, 3, 0, 50},    {50, 20, 2, 50, 0},
        {50, 20, 1, 0, 20},
    };
    for (const auto& c : cases) {
        int x = c.x, y = c.y;
        constrain_endpoints(&x, &y, 0, 0, c.bits);
        EXPECT_EQ(x, c.wx) << c.x << "," << c.y << " bits " << c.bits;
        EXPECT_EQ(y, c.wy) << c.x << "," << c.y << " bits " << c.bits;
    }
}

// The rectangles read top, left, bottom, right. The answers are 1 for the bottom, 2 for the top, 3
// for the right, 4 for the left and 5 for the middle. In the first case y is 198 and the bottom is
// 200, so it gives 1. A cell of no height gives 1 and a cell of no width gives 4, wherever the
// point lies.
TEST(GeditMouse, GridSidesTakeTheNearestEdgeWithinAQuarter) {
    struct {
        gvrectdf r;
        int x, y, side;
    } cases[] = {
        {{100, 100, 200, 200}, 150, 198, 1}, {{100, 100, 200, 200}, 150, 102, 2},
        {{100, 100, 200, 200}, 198, 150, 3}, {{100, 100, 200, 200}, 102, 150, 4},
        {{100, 100, 200, 200}, 150, 150, 5}, {{100, 100, 100, 200}, 150, 100, 1},
        {{100, 100, 200, 100}, 100, 150, 4}, {{100, 300, 200, 300}, 350, 150, 4},
    };
    for (const auto& c : cases) EXPECT_EQ(get_grid_dir(c.x, c.y, c.r), c.side) << c.x << "," << c.y;
}

TEST_F(Gedit, PressesInsideTheSelectionWaitAndDragsPassTheThreshold) {
    GraphEditor* ed = start();
    gedi("mode 1");
    gedi("extent textbox .Graph 10000 10000 16000 14000");
    gedi("dragable 1");
    int w = ctl()->view()->canvas()->width(), h = ctl()->view()->canvas()->height();
    // Graph position 12000, 12000 lies inside the extent set above, which is what makes the press
    // wait.
    int px = get_x(gi, 12000), py = get_y(gi, 12000);
    sent().clear();
    gr_edit_button_press(gi, px, py, w, h, false, false);
    EXPECT_TRUE(sent().empty()) << "held back";
    EXPECT_TRUE(ed->deferclick);
    // The last argument is the threshold, and a drag needs more than that: 7 pixels leave dragged
    // unset, 8 set it.
    gr_edit_mouse_moved(gi, px + 7, py, w, h, false, false, true, 7);
    EXPECT_FALSE(gi->gedi.dragged) << "seven pixels are still a click";
    gr_edit_mouse_moved(gi, px + 8, py, w, h, false, false, true, 7);
    EXPECT_TRUE(gi->gedi.dragged);
    ASSERT_EQ(sent().size(), 1u);
    // The click that was held back is sent with the point of the press, not the point the mouse
    // has reached by now, and it is sent before the drag goes on.
    EXPECT_EQ(sent()[0].first, ".Graph.LeftClick " + std::to_string(px) + " " + std::to_string(py) + " " +
                                   std::to_string(w) + " " + std::to_string(h) + " ");
    EXPECT_EQ(sent()[0].second, 1) << "run at once";
    // Dragging far to the right stops where the extent touches the view's edge.
    gr_edit_mouse_moved(gi, px + 5000, py, w, h, false, false, true, 7);
    EXPECT_EQ(int(ed->dragrect[0] + ed->dragrect[2]), w);
    gr_edit_button_release(gi, px + 5000, py, w, h, false, false);
    EXPECT_EQ(sent().back().first.rfind(".Graph.ButtonUp", 0), 0u);
    EXPECT_EQ(sent().back().second, 0) << "queued";
    // Released one pixel away without dragging: no click, but the button release.
    sent().clear();
    gr_edit_button_press(gi, px, py, w, h, false, false);
    gr_edit_button_release(gi, px + 1, py, w, h, false, false);
    ASSERT_EQ(sent().size(), 1u);
    EXPECT_EQ(sent()[0].first.rfind(".Graph.ButtonUp", 0), 0u);
}

TEST_F(Gedit, DragableLimitsTheDirection) {
    GraphEditor* ed = start();
    gedi("mode 1");
    gedi("extent textbox .Graph 10000 10000 16000 14000");
    int w = ctl()->view()->canvas()->width(), h = ctl()->view()->canvas()->height();
    int px = get_x(gi, 12000), py = get_y(gi, 12000);
    int x1 = get_x(gi, 10000), y1 = get_y(gi, 10000);
    // With 2 the selection moves sideways only, with 3 up and down only, and with 1 both ways.
    struct {
        int dragable, dx, dy;
    } cases[] = {{2, 30, 0}, {3, 0, 20}, {1, 30, 20}};
    for (const auto& c : cases) {
        gedi("dragable " + std::to_string(c.dragable));
        gr_edit_button_press(gi, px, py, w, h, false, false);
        gr_edit_mouse_moved(gi, px + 30, py + 20, w, h, false, false, true, 7);
        // The second move adds one pixel to the right. The outline must follow the total distance
        // from the press, so it ends 31 pixels across, or 0 where sideways movement is not
        // allowed.
        gr_edit_mouse_moved(gi, px + 31, py + 20, w, h, false, false, true, 7);
        EXPECT_EQ(int(ed->dragrect[0]) - x1, c.dx + (c.dx ? 1 : 0)) << c.dragable;
        EXPECT_EQ(int(ed->dragrect[1]) - y1, c.dy) << c.dragable;
        gr_edit_button_release(gi, px, py, w, h, false, false);
    }
}

TEST_F(Gedit, SteepLinesRisingToTheRightCanBeHit) {
    start();
    // A line from device (100, 300) to (110, 100): slope -20 in device terms.
    auto set_line = [&](int x1, int y1, int x2, int y2) {
        gi->gedi.hasselection = 1;
        // Converting to graph units and cutting to int can shift a point by a pixel, so the ends
        // are read back in device units and the tests below use those.
        gi->gedi.ep1 = {int(x2gdl(gi, x1)), int(y2gdl(gi, y1))};
        gi->gedi.ep2 = {int(x2gdl(gi, x2)), int(y2gdl(gi, y2))};
        return std::pair{get_x(gi, gi->gedi.ep1.x), get_y(gi, gi->gedi.ep1.y)};
    };
    auto [ax, ay] = set_line(100, 300, 110, 100);
    int bx = get_x(gi, gi->gedi.ep2.x), by = get_y(gi, gi->gedi.ep2.y);
    int mx = (ax + bx) / 2, my = (ay + by) / 2;
    // The midpoint is rounded to whole pixels, so the pixel to its right may be the one that hits.
    EXPECT_TRUE(pt_on_line(gi, mx, my) || pt_on_line(gi, mx + 1, my)) << "rising to the right";
    // Near 100, 100 the line is some 10 pixels away, at x 110. A hit test that mixed up the
    // direction of the slope would accept this corner.
    EXPECT_FALSE(pt_on_line(gi, std::min(ax, bx), std::min(ay, by))) << "the box's other corner";
}

// ---- the overlay -----------------------------------------------------------------------------------

class RecPath : public SelPath {
public:
    // The log belongs to the caller and must outlive the path.
    explicit RecPath(std::vector<std::string>* log) : log_(log) {}

private:
    // Instead of drawing, each call logs whether it filled or stroked, how many segments the path
    // held, and the colour and width in force.
    void paint(bool fill) override {
        char b[96];
        std::snprintf(b, sizeof b, "%s %zu rgba %.2f %.2f %.2f %.2f w %.0f", fill ? "fill" : "stroke", segs_.size(),
                      rgba_[0], rgba_[1], rgba_[2], rgba_[3], width_);
        log_->push_back(b);
        last_ = segs_;
    }
    std::vector<std::string>* log_;
    std::vector<segdf> last_;
};

struct Passes {
    std::vector<std::vector<SelPath::segdf>> segs;
    std::vector<std::string> log;
    SelPathMaker maker() {
        // Each call opens a new entry in segs, and the path copies its segments there when it is
        // destroyed. One path must therefore be gone before the next is made, or its segments
        // would land in the wrong entry. The maker holds this, so the Passes object must stay
        // where it is meanwhile.
        return [this]() -> std::unique_ptr<SelPath> {
            segs.emplace_back();
            struct P : RecPath {
                P(Passes* o) : RecPath(&o->log), o_(o) {}
                ~P() override { o_->segs.back() = segments(); }
                Passes* o_;
            };
            return std::make_unique<P>(this);
        };
    }
};

TEST_F(Gedit, APlotOfManyPointsIsSampledAndOneObservationDrawnAlone) {
    GraphEditor* ed = start();
    gedi("mode 1");
    struct {
        // Up to 300 points are all drawn. With 301 every second one is taken, which gives 151 plus
        // signs. Naming observation 6 leaves one pass with one plus sign.
        int n, index, passes, pluses;
    } cases[] = {{301, 0, 2, 151}, {300, 0, 2, 300}, {300, 6, 1, 1}};
    for (const auto& c : cases) {
        testkit::run("drop _all");
        testkit::run("set obs " + std::to_string(c.n));
        testkit::run("generate x = _n");
        testkit::run("serset create x x");
        int id = serset_current();
        gedi("plotextent 1 scatter " + std::to_string(id) + " 1 2 0 1 0 1 5 " + std::to_string(c.index));
        Passes p;
        overlay_draw(gi, ed, p.maker());
        ASSERT_EQ(int(p.segs.size()), c.passes) << c.n << " " << c.index;
        // Each plus sign is two strokes of two segments each.
        EXPECT_EQ(int(p.segs[0].size()) / 4, c.pluses) << c.n << " " << c.index;
        // Only the part from rgba onward is compared, because the text before it holds the number
        // of segments, which differs from case to case.
        EXPECT_EQ(p.log.front().substr(p.log.front().find("rgba")), "rgba 1.00 0.00 0.00 0.75 w 1");
    }
}

// The path as the overlay's passes define it: every call strokes everything so far.
class NaivePath : public SelPath {
public:
    // The painter's state is saved here and restored by the destructor, so that one pass cannot
    // change how the next one is drawn.
    explicit NaivePath(winsys::Painter& p) : p_(p) {
        p_.save();
        p_.setAntialias(false);
    }
    ~NaivePath() override { p_.restore(); }

private:
    void paint(bool fill) override {
        p_.newPath();
        // The segments are not cleared after painting, so a later call paints the earlier ones
        // again. With an opacity of 0.75 that shows: one stroke covers 75 percent, a second over
        // it about 94.
        for (const segdf& s : segs_) {
            if (s.kind == 0) p_.moveTo(s.a, s.b);
            else if (s.kind == 1) p_.lineTo(s.a, s.b);
            else p_.rect({s.a, s.b, s.c, s.d});
        }
        p_.setColor(rgba_[0], rgba_[1], rgba_[2], rgba_[3]);
        if (fill) return p_.fill();
        p_.setLineWidth(width_);
        p_.setLineCap(cap_);
        p_.stroke();
    }
    winsys::Painter& p_;
};

TEST_F(Gedit, TheOverlaysPicturesEqualThoseOfStrokingEverythingEachTime) {
    GraphEditor* ed = start();
    gedi("mode 1");
    testkit::run("drop _all");
    testkit::run("set obs 900");
    // The multiplier 37 shares no factor with 1000, so the 900 points all have different x values.
    // Both variables stay within the drawn page, below 30000 across and 21000 up.
    testkit::run("generate x = mod(_n * 37, 1000) * 30");
    testkit::run("generate y = mod(_n * 91, 700) * 30");
    testkit::run("serset create x y");
    gedi("plotextent 1 scatter " + std::to_string(serset_current()) + " 1 2 0 1 0 1 5");
    int w = ctl()->view()->canvas()->width(), h = ctl()->view()->canvas()->height();
    auto picture = [&](bool naive) {
        std::unique_ptr<winsys::Painter> img = winsys::Painter::forImage(w, h);
        img->clear(1, 1, 1, 1);
        overlay_draw(gi, ed, [&]() -> std::unique_ptr<SelPath> {
            if (naive) return std::make_unique<NaivePath>(*img);
            return std::make_unique<PainterSelPath>(*img);
        });
        const unsigned char* d = reinterpret_cast<const unsigned char*>(img->data());
        // The whole buffer is compared, stride included, so both images must have the same size
        // and layout.
        return std::vector<unsigned char>(d, d + size_t(img->stride()) * size_t(h));
    };
    std::vector<unsigned char> fast = picture(false), naive = picture(true);
    ASSERT_EQ(fast.size(), naive.size());
    size_t differ = 0, red = 0;
    for (size_t i = 0; i < fast.size(); i++) differ += fast[i] != naive[i];
    // Red at 0.75 over white leaves green at about 64, well under the limit of 100. The count
    // shows that the two pictures are not equal merely because both are blank.
    for (size_t i = 0; i + 3 < naive.size(); i += 4) red += naive[i + 2] > 200 && naive[i + 1] < 100;
    EXPECT_EQ(differ, 0u);
    EXPECT_GT(red, 1000u) << "the points were drawn";
}

TEST_F(Gedit, ATopLevelObjectGetsTheWholeGraphArea) {
    GraphEditor* ed = start();
    gedi("mode 1");
    // The coordinates given here must not show up in the result: the outline is the graph's bounds
    // drawn in by one pixel on each side checked.
    gedi("extent graph Graph 100 100 200 200");
    Passes p;
    overlay_draw(gi, ed, p.maker());
    ASSERT_EQ(p.segs.size(), 1u);
    ASSERT_EQ(p.segs[0].size(), 1u);
    const SelPath::segdf& r = p.segs[0][0];
    EXPECT_EQ(r.a, gi->bounds[1] + 1);
    EXPECT_EQ(r.b, gi->bounds[0] + 1);
    EXPECT_EQ(r.a + r.c, gi->bounds[3] - 1);
}

TEST_F(Gedit, MarkerLabelsAreOffsetByTheirClockPositions) {
    GraphEditor* ed = start();
    gedi("mode 1");
    testkit::run("drop _all");
    testkit::run("set obs 5");
    // All five observations share one point, so any difference between their plus signs comes from
    // the clock position alone.
    testkit::run("generate x = 10000");
    testkit::run("generate y = 10000");
    testkit::run("generate pos = 12 in 1");
    testkit::run("replace pos = 9 in 2");
    testkit::run("replace pos = 3 in 3");
    testkit::run("replace pos = 6 in 4");
    testkit::run("replace pos = 0 in 5");
    testkit::run("serset create x y pos");
    int id = serset_current();
    ASSERT_EQ(gedi("mlabelextent 2 " + std::to_string(id) + " 1 2 0 1 0 1 2000 3"), 0);
    Passes p;
    overlay_draw(gi, ed, p.maker());
    ASSERT_GE(p.segs.size(), 1u);
    ASSERT_EQ(p.segs[0].size(), 20u) << "five plus signs";
    // The first segment of a plus sign starts 4 pixels left of its centre and at the centre's
    // height, so adding 4 to its x gives the centre.
    auto centre = [&](int i) { return std::pair{int(p.segs[0][size_t(i) * 4].a) + 4, int(p.segs[0][size_t(i) * 4].b)}; };
    // The fifth label has position 0, which is not moved, so it serves as the reference for the
    // others.
    auto [cx, cy] = centre(4);
    int sx = get_x_size(gi, 2000), sy = get_y_size(gi, 2000);
    EXPECT_EQ(centre(0), (std::pair{cx, cy - sy})) << "12 o'clock: above";
    EXPECT_EQ(centre(1), (std::pair{cx - sx, cy})) << "9 o'clock: left";
    // Negative offsets map through the size functions themselves (rounding may differ by one).
    EXPECT_EQ(centre(2), (std::pair{cx - get_x_size(gi, -2000), cy})) << "3 o'clock: right";
    EXPECT_EQ(centre(3), (std::pair{cx, cy - get_y_size(gi, -2000)})) << "6 o'clock: below";
    // Without this the check for 3 o'clock could pass with an offset of nothing.
    EXPECT_GT(-get_x_size(gi, -2000), 0);
}

TEST_F(Gedit, GridCellsLieBetweenNeighbouringLines) {
    start();
    gedistatedf& s = gi->gedi;
    // Columns and rows at graph positions whose device lines are found through get_x/get_y.
    std::vector<int> xs = {4000, 8000, 12000}, ys = {4000, 8000, 12000};
    s.cols = xs, s.rows = ys;
    // Behind the three lines each list carries a further pair, here the first and last positions.
    // The counts below cover only the lines themselves.
    s.cols.insert(s.cols.end(), {4000, 12000});
    s.rows.insert(s.rows.end(), {4000, 12000});
    s.ncols = s.nrows = 3;
    int c1 = get_x(gi, 4000), c2 = get_x(gi, 8000), c3 = get_x(gi, 12000);
    // Device rows run downward while graph positions run upward, so the row at 12000 is the top of
    // the cell and the one at 8000 its bottom.
    int r1 = get_y(gi, 12000), r2 = get_y(gi, 8000);
    gvrectdf r = gridrect_from_pt(gi, (c1 + c2) / 2, (r1 + r2) / 2);
    EXPECT_EQ(r.left, c1);
    EXPECT_EQ(r.right, c2);
    EXPECT_EQ(r.top, r1);
    EXPECT_EQ(r.bottom, r2);
    r = gridrect_from_pt(gi, c3 + 50, (r1 + r2) / 2);
    EXPECT_EQ(r.left, c3) << "no line beyond the last";
    EXPECT_EQ(r.right, c3);
    EXPECT_EQ(get_grid_dir(c3 + 50, (r1 + r2) / 2, r), 4) << "a cell of no width: the left side";
    r = gridrect_from_pt(gi, (c1 + c2) / 2, r2);
    EXPECT_EQ(r.top, r2) << "on a row: a cell of no height";
    EXPECT_EQ(r.bottom, r2);
    EXPECT_EQ(get_grid_dir((c1 + c2) / 2, r2, r), 1);
}

// ---- the browser -------------------------------------------------------------------------------------

TEST(GeditBrowser, NamePathsBuildChainsAndRefuseUnplaceablePaths) {
    // The calls build on one another, so their order matters. The first number marks a name as
    // hidden and the second as locked; C is not locked itself but shows the lock it inherits from
    // B.
    GraphBrowser b;
    EXPECT_TRUE(b.appendName("A", ".", 0, 0));
    EXPECT_TRUE(b.appendName("A.B", ".B", 0, 1));
    EXPECT_TRUE(b.appendName("A.B.C", ".C", 1, 0));
    EXPECT_TRUE(b.appendName("A.B.C", ".C2", 0, 0));
    EXPECT_EQ(b.fullNamePath(".C"), "A.B.C");
    EXPECT_EQ(b.fullNamePath(".C2"), "") << "the same label under the same parent adds nothing";
    EXPECT_FALSE(b.appendName("A.P.Q", ".Q", 0, 0)) << "A has children but no P";
    EXPECT_EQ(b.fullNamePath(".Q"), "");
    // A path that starts with a dot has an empty first name, so there is nowhere to put it.
    EXPECT_FALSE(b.appendName(".X", ".X", 0, 0));
    std::vector<std::string> want = {"A", "  B [lock]", "    C [lock, inherited] (hidden)"};
    EXPECT_EQ(b.rows(), want);
    b.remove(".C");
    EXPECT_TRUE(b.root()->children[0]->children.empty()) << "the last child gone: a leaf";
    // A top-level path restarts the tree; a missing intermediate is made under a leaf.
    EXPECT_TRUE(b.appendName("Z", ".Z", 0, 0));
    EXPECT_TRUE(b.appendName("Z.X.Y", ".Y", 0, 0));
    std::vector<std::string> rows = {"Z", "  X", "    Y"};
    EXPECT_EQ(b.rows(), rows);
    // Restarting the tree with Z also dropped the old labels, so .B leads nowhere.
    EXPECT_EQ(b.fullNamePath(".B"), "");
}

// ---- toolbar and recorder ------------------------------------------------------------------------------

TEST(GeditToolbar, RangeEntriesTakeOnlyWholeNumbersInRange) {
    struct {
        const char* text;
        bool ok;
    } cases[] = {{"50", true}, {"0", true}, {"100", true}, {"150", false}, {"12abc", false}, {"1e5", false},
                 {"", false},  {"-1", false}, {"2.5", true}, {"nan", false}, {" 5", false}};
    for (const auto& c : cases) EXPECT_EQ(tb_number_in_range(c.text, 0, 100), c.ok) << c.text;
}

// Compound quotes nest, so plain quotes inside a path are kept. A backtick or a dollar sign would
// start a macro even within quotes, a quote followed by an apostrophe would close the string
// early, and a line break would end the command. For these the answer is an empty string.
TEST(GeditRecorder, PathsThatWouldChangeTheCommandAreRefused) {
    struct {
        const char* path;
        const char* want;
    } cases[] = {
        {"/h/grec/r1.grec", "`\"/h/grec/r1.grec\"'"},
        {"/h/my \"quoted\" one.grec", "`\"/h/my \"quoted\" one.grec\"'"},
        {"/h/`rm`.grec", ""},
        {"/h/$HOME.grec", ""},
        {"/h/a\"'b.grec", ""},
        {"/h/a\nb.grec", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(compound_quoted(c.path), c.want) << c.path;
}

TEST(GeditRecorder, TheLastRecordingIsNamedByItsFileInsideTheFolder) {
    // The folder comes back with its closing separator, so a file name can be added directly. A
    // recording inside it is shown without folder and extension, one from elsewhere with its full
    // path.
    std::string dir = get_grec_dir(false);
    set_current_recording(dir + "r1.grec");
    EXPECT_EQ(last_recording_title(), "Last Recording (r1)");
    set_current_recording("/elsewhere/r2.grec");
    EXPECT_EQ(last_recording_title(), "Last Recording (/elsewhere/r2.grec)");
    // This checks the title for no recording and also leaves none set for the tests that follow.
    set_current_recording("");
    EXPECT_EQ(last_recording_title(), "Last recording");
}

}  // namespace
