// The shell of DorirWX over the headless backend: the menu-definition reader, the menu model
// and user items, the Review and Variables models, Open Recent and the title bar, the file
// panels' listing rule.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/guards.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/kernel/keyio.h"
#include "engine/kernel/prefs.h"
#include "engine/kernel/settings.h"
#include "engine/parse/macro.h"
#include "files.h"
#include "harness.h"
#include "scratchprefs.h"
#include "shell/appglue.h"
#include "shell/cmdview.h"
#include "shell/guiprefs.h"
#include "shell/mainwindows.h"
#include "shell/mnufile.h"
#include "shell/recent.h"
#include "shell/review.h"
#include "shell/usermenu.h"
#include "shell/variables.h"
#include "winsys/headless/hlapp.h"
#include "winsys/shellui.h"

using namespace dorir;
using namespace dorir::shell;

namespace {

// A headless application with the alerts it printed, and an engine reset afterwards so that
// the menus and windows made here do not outlive the test.
class Shell : public ::testing::Test {
protected:
    std::unique_ptr<winsys::HeadlessApp> app;
    std::vector<std::string> said;
    void SetUp() override {
        testkit::boot();
        app = std::make_unique<winsys::HeadlessApp>();
        app->print = [this](const std::string& l) { said.push_back(l); };
        winsys::set_app(app.get());
    }
    void TearDown() override {
        close_review_window();
        close_variables_window();
        close_main_windows();
        winsys::set_app(nullptr);
        app.reset();
    }
};

// ---- menu-definition files -----------------------------------------------------------------------

// Writes the files of a case into a folder of their own on the ado path.
std::string mnudir(const std::string& casename, const std::vector<std::pair<std::string, std::string>>& files) {
    std::string dir = testkit::scratchdir() + "/mnu_" + casename;
    for (const auto& [name, text] : files) testkit::writefile("mnu_" + casename + "/" + name + ".mnu", text);
    macsave("S_ADO", dir.c_str());
    return dir;
}

struct mnucasedf {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;  // the main file is "m"
    int rc;                                                   // menupop's result
    std::string alert;                                        // the one alert shown ("" none; "@" for the folder)
    std::vector<std::string> data;                            // kvData's lines afterwards
};

TEST_F(Shell, MenuFilesTable) {
    // Lines of 1006 and 1007 characters (blanks after the item).
    std::string line1006 = "\"a\" b" + std::string(1006 - 5, ' ');
    std::string desc85(85, 'd');
    std::vector<mnucasedf> cases = {
        {"plain", {{"m", "\"x\" kvData {\n\t\"&Describe data\"   describe\n --\n\"A && B\" \"list x\"\n}\n"}}, 0, "",
         {"item \"Describe data\" describe", "--", "item \"A & B\" list x"}},
        {"unmatched", {{"m", "}\n"}}, 1, "@/m.mnu line 1 unmatched braces", {}},
        {"openend", {{"m", "* c\n\"x\" kvData {\n\"a\" b\n"}}, 0, "", {"item \"a\" b"}},
        {"submenu", {{"m", "\"x\" kvData {\n\"Sub\" mytag {\n\"a\" b\n}\n}\n"}}, 0, "",
         {"menu \"Sub\" mytag", "  item \"a\" b"}},
        {"windows", {{"m", "\"x\" kvData {\n#if WINDOWS {\n\"a\" b\n}\n#if MACINTOSH {\n\"c\" d\n}\n}\n"}}, 0, "",
         {"item \"c\" d"}},
        {"skippedsyntax", {{"m", "\"x\" kvData {\n#if UNIX {\n\"a\" b c\n}\n\"e\" f\n}\n"}}, 1,
         "@/m.mnu line 3 syntax error", {}},
        {"threetokens", {{"m", "\"x\" kvData {\n\"a\" b c\n}\n"}}, 1, "@/m.mnu line 2 syntax error", {}},
        {"dashword", {{"m", "\"x\" kvData {\n--- x\n}\n"}}, 1, "@/m.mnu line 2 syntax error", {}},
        {"onedash", {{"m", "\"x\" kvData {\n-\n}\n"}}, 1, "@/m.mnu line 2 syntax error", {}},
        {"badtag", {{"m", "\"x\" kvNothing {\n\"a\" b\n}\n\"y\" kvData {\n\"c\" d\n}\n"}}, 0,
         "@/m.mnu line 1 addmenu failed", {"item \"c\" d"}},
        {"optional", {{"m", "#include [nosuch]\n\"x\" kvData {\n\"a\" b\n}\n"}}, 0, "", {"item \"a\" b"}},
        {"missing", {{"m", "#include extra\n\"x\" kvData {\n\"a\" b\n}\n"}}, 0, "file extra.mnu not found", {"item \"a\" b"}},
        {"desc85", {{"m", "\"x\" kvData {\n\"" + desc85 + "\" b\n\"a\" b c\n}\n"}}, 1,
         "@/m.mnu line 2 description too long", {"item \"" + std::string(79, 'd') + "\" b"}},
        {"line1006", {{"m", "\"x\" kvData {\n" + line1006 + "\n}\n"}}, 0, "", {"item \"a\" b"}},
        {"line1007", {{"m", "\"x\" kvData {\n" + line1006 + " \n}\n"}}, 1, "@/m.mnu line too long", {}},
        {"include", {{"m", "\"x\" kvData {\n#include inc\n\"z\" z\n}\n"}, {"inc", "\"i\" i\n}\n\"never\" n\n"}}, 0, "",
         {"item \"i\" i", "item \"z\" z"}},
        {"binary", {{"m", "\"x\" kvData {\n\x01\x02\xff\xfe \x7f\x80\n}\n"}}, 0, "", {"item \"\x01\x02\xff\xfe\" \x7f\x80"}},
    };
    for (const mnucasedf& c : cases) {
        SCOPED_TRACE(c.name);
        said.clear();
        std::string dir = mnudir(c.name, c.files);
        clear_menu(predefined_menu("kvData"));
        EXPECT_EQ(menupop("m"), c.rc);
        std::string want = c.alert;
        if (want.starts_with("@")) want = dir + want.substr(1);
        if (want.empty()) {
            EXPECT_TRUE(said.empty()) << said[0];
        } else {
            ASSERT_EQ(said.size(), 1u);
            EXPECT_EQ(said[0], "alert: " + want);
        }
        EXPECT_EQ(menu_lines(predefined_menu("kvData")), c.data);
    }
}

TEST_F(Shell, MenuFileIncludesStopTenFilesDeep) {
    // m includes i1, i1 includes i2 ... : the tenth file's include line is refused.
    std::vector<std::pair<std::string, std::string>> files = {{"m", "#include i1\n"}};
    for (int i = 1; i <= 10; i++) files.push_back({"i" + std::to_string(i), "#include i" + std::to_string(i + 1) + "\n"});
    files.push_back({"i11", "\"x\" kvData {\n\"a\" b\n}\n"});
    std::string dir = mnudir("deep", files);
    EXPECT_EQ(menupop("m"), 1);
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0], "alert: " + dir + "/i9.mnu line 1 too may #includes");
    // A file that includes itself stops the same way instead of going on for ever.
    said.clear();
    std::string self = mnudir("self", {{"m", "#include m\n"}});
    EXPECT_EQ(menupop("m"), 1);
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0], "alert: " + self + "/m.mnu line 1 too may #includes");
}

// ---- the menu model ------------------------------------------------------------------------------

TEST(UserMenu, TitlesAndNames) {
    struct {
        const char* in;
        const char* title;     // getmacmenuname
        const char* stripped;  // stripquote with '&' marks
    } cases[] = {
        {"&Tools", "Tools", "Tools"},
        {"A && B", "A & B", "A & B"},
        {"\"&Quoted\"", "\"Quoted\"", "Quoted"},
        {"end&", "end", "end"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(getmacmenuname(c.in), c.title) << c.in;
        EXPECT_EQ(stripquote(c.in, true, 79), c.stripped) << c.in;
    }
    EXPECT_EQ(getmacmenuname(std::string(100, 'a')).size(), 79u);
    EXPECT_EQ(stripquote("\"a&b\"", false, 79), "a&b");
}

TEST_F(Shell, UserMenuTreeIsSearchedAndCleared) {
    Menu* user = predefined_menu("kvUser");
    ASSERT_TRUE(user);
    Menu* tools = addmenu("&Tools", "Tools", user);
    Menu* deeper = addmenu("Deeper", "Deep", tools);
    EXPECT_EQ(search_usermenu("Tools"), tools);
    EXPECT_EQ(search_usermenu(stripquote("&Tools", true, 79)), tools);
    EXPECT_EQ(search_usermenu("Deep"), deeper);
    EXPECT_EQ(search_usermenu("kvUserData"), predefined_menu("kvUserData"));
    EXPECT_EQ(search_usermenu("nosuchmenu"), nullptr);
    // Top-level tags name only the six predefined menus.
    EXPECT_EQ(addmenu("x", "kvData", nullptr), predefined_menu("kvData"));
    EXPECT_EQ(addmenu("x", "Tools", nullptr), nullptr);
    EXPECT_EQ(additem(nullptr, "x", tools), 1);
    EXPECT_EQ(additem(nullptr, nullptr, tools), 0);
    additem("a", "b", predefined_menu("kvUserData"));
    clear_user_menu();
    EXPECT_EQ(user->items.size(), 3u);
    EXPECT_TRUE(predefined_menu("kvUserData")->items.empty());
    EXPECT_EQ(search_usermenu("Tools"), nullptr);
}

TEST_F(Shell, CheckItemsToggleTheirMacro) {
    macsave("showit", "1");
    MenuEntry* e = macadditem("Show it", "Show it", "CHECK showit", predefined_menu("kvUser"));
    handle_check(*e);   // as the window menu command does when it appends the item
    EXPECT_FALSE(e->checked);
    EXPECT_STREQ(macptr("showit"), "0");
    choose(*e);
    EXPECT_TRUE(e->checked);
    EXPECT_STREQ(macptr("showit"), "1");
}

// The published bar's items hold their entries only while the entries live: after the entries
// are removed (here the user items cleared) and before the bar is published again, a menu that
// opens or an item that is chosen finds nothing to read or run.
std::vector<winsys::MenuSpec> published_bar;
TEST_F(Shell, PublishedItemsOfRemovedEntriesAreInert) {
    setup_main_windows();
    keep host_hook(winsys::shellui().set_menubar);
    winsys::shellui().set_menubar = [](winsys::Window*, const std::vector<winsys::MenuSpec>& menus) { published_bar = menus; };
    macadditem("Run it", "Run it", "display 6*7", predefined_menu("kvUser"));
    publish_menubar();
    const winsys::MenuItemSpec* item = nullptr;
    for (const winsys::MenuSpec& m : published_bar)
        for (const winsys::MenuItemSpec& i : m.items)
            if (i.title == "Run it") item = &i;
    ASSERT_TRUE(item);
    ASSERT_TRUE(item->enabledNow && item->action);
    EXPECT_TRUE(item->enabledNow());
    clear_user_menu();
    kbhead = kbtail = 0;
    EXPECT_FALSE(item->enabledNow());
    item->action();
    EXPECT_EQ(kbhead, kbtail);
    published_bar.clear();
}

TEST_F(Shell, CommandItemsRunSilentlyThenAnEmptyLine) {
    setup_main_windows();
    kbhead = kbtail = 0;
    MenuEntry* e = macadditem("Run it", "Run it", "display 6*7", predefined_menu("kvUser"));
    choose(*e);
    std::vector<int> got;
    while (kbhead != kbtail) {
        got.push_back(keybuf[kbtail] & 0xff);
        kbtail = (kbtail + 1) % lenkeybuf;
    }
    std::vector<int> want = {255};
    for (char c : std::string("display 6*7")) want.push_back(c);
    want.push_back(13);
    want.push_back(13);
    EXPECT_EQ(got, want);
    // Disabled while a modal editor runs.
    sstate = 1;
    EXPECT_FALSE(entry_enabled(*e));
    sstate = 0;
}

// ---- the Review model ----------------------------------------------------------------------------

TEST(ReviewModel, ReturnCodesCommentsAndNumbering) {
    ReviewModel m;
    m.append("sum nosuch", true, 0);
    EXPECT_TRUE(m.items.empty());      // waits for its code
    m.recordRC(111);
    m.append("* note", true, 0);
    m.recordRC(111);
    m.append("  # also a comment", false, 7);
    m.append("regress y x", false, 0);  // pushed: no code
    m.recordRC(5);                      // nothing pending: nothing happens
    ASSERT_EQ(m.items.size(), 4u);
    EXPECT_EQ(m.items[0].rc, 111);
    EXPECT_EQ(m.items[1].rc, 0);
    EXPECT_EQ(m.items[2].rc, 0);
    EXPECT_EQ(m.items[3].index, 4);
    // A pending line replaced by another keeps its number skipped.
    m.append("a", true, 0);
    m.append("b", true, 0);
    m.recordRC(0);
    EXPECT_EQ(m.items.back().index, 6);
    m.items.clear();
    m.initialize();
    m.append("after clear", false, 0);
    EXPECT_EQ(m.items.back().index, 1);
}

TEST(ReviewModel, CapacityDropsTheOldestTenth) {
    struct {
        int max, rows, left;
    } cases[] = {{100, 100, 91}, {5, 5, 6}, {5, 9, 10}, {5, 10, 10}};
    for (const auto& c : cases) {
        ReviewModel m;
        m.maxentries = c.max;
        for (int i = 0; i < c.rows; i++) m.append("l" + std::to_string(i), false, 0);
        m.append("next", false, 0);
        EXPECT_EQ(static_cast<int>(m.items.size()), c.left) << c.max << " " << c.rows;
    }
    ReviewModel m;
    for (int i = 0; i < 100; i++) m.append("x", false, 0);
    m.setMaxEntries(100);
    EXPECT_EQ(m.items.size(), 90u);
    EXPECT_EQ(m.items.front().index, 11);
}

TEST(ReviewModel, NumberColumnWidensAndNewRowsStandInNumberOrder) {
    ReviewModel m;
    for (int i = 0; i < 999; i++) m.append("b", false, 0);
    EXPECT_EQ(m.indexWidth, 32);
    m.append("c", false, 0);
    EXPECT_EQ(m.indexWidth, 40);
    m.index = 9999;
    m.append("d", false, 0);
    EXPECT_EQ(m.indexWidth, 46);
    m.sortBy("command", true);
    EXPECT_EQ(m.items.front().command, "d");
    m.append("a", false, 0);
    EXPECT_EQ(m.sortedBy, "index");
    EXPECT_EQ(m.items.back().command, "a");
    EXPECT_EQ(m.items.front().index, 1);
}

TEST_F(Shell, ReviewClicksTypeAndRunLines) {
    setup_main_windows();
    setup_review_window();
    ReviewView* v = review_view();
    ASSERT_TRUE(v);
    v->append("describe", false);
    v->append("list", false);
    winsys::ListView* l = v->list();
    l->click(1, 1, 0);
    EXPECT_EQ(command_view()->view()->text(), "list");
    kbhead = kbtail = 0;
    l->click(0, 1, 0);
    l->click(0, 2, 0);
    EXPECT_EQ(command_view()->view()->text(), "");
    EXPECT_NE(kbhead, kbtail);   // submitted
    kbhead = kbtail = 0;
    // Two rows selected by one click: the Command window is emptied.
    command_view()->view()->setText("typed");
    l->click(1, 1, winsys::MOD_SHIFT);
    EXPECT_EQ(l->selection().size(), 2u);
    EXPECT_EQ(command_view()->view()->text(), "");
    v->copy();
    EXPECT_EQ(app->clipboardText(), "describe\nlist");
}

// ---- Open Recent and the title ---------------------------------------------------------------------

class Recent : public Shell {
protected:
    std::optional<testkit::scratch_prefs> prefs;
    void SetUp() override {
        Shell::SetUp();
        prefs.emplace("dorirrecent");
        nokbrd = 0;
    }
    void TearDown() override {
        prefs.reset();
        Shell::TearDown();
    }
    std::string file(int i) { return testkit::writefile("recent/f" + std::to_string(i) + ".dta", "x"); }
};

TEST_F(Recent, ListMovesFilesUpAndKeepsTwenty) {
    for (int i = 1; i <= 21; i++) add_recentfiles(file(i), 0);
    EXPECT_EQ(recent_count(), 20);
    EXPECT_EQ(recent_path(0), file(21));
    EXPECT_EQ(recent_path(19), file(2));
    add_recentfiles(file(10), 0);
    EXPECT_EQ(recent_path(0), file(10));
    EXPECT_EQ(recent_count(), 20);
    // Paths differing in letter case are different files here.
    std::string upper = file(3);
    upper[upper.size() - 6] = 'F';
    EXPECT_FALSE(compare_paths(upper, file(3)));
    // Saved: twenty quoted paths; a deleted file is left out and the keys after it emptied.
    std::remove(file(21).c_str());
    save_recentfiles(RECENT_SECTION);
    char b[600];
    prefget(prefH, RECENT_SECTION, "0", "", b, sizeof b);
    EXPECT_EQ(std::string(b), "\"" + file(10) + "\"");
    prefget(prefH, RECENT_SECTION, "19", "", b, sizeof b);
    EXPECT_EQ(std::string(b), "");
    // Read back: missing and junk entries are skipped, key 0 on top.
    prefsave(prefH, RECENT_SECTION, "5", "\"/no/such/file.dta\"");
    prefsave(prefH, RECENT_SECTION, "6", "\x01\x02junk");
    clear_menu(predefined_menu("recent"));
    predefined_menu("recent")->addItem("Clear Menu", nullptr);
    load_recentfiles(RECENT_SECTION);
    EXPECT_EQ(recent_path(0), file(10));
    EXPECT_EQ(recent_count(), 17);
}

TEST_F(Recent, TitleFollowsTheDatasetAtMostEveryFiveSeconds) {
    setup_main_windows();
    winsys::Window* w = results_controller()->window();
    update_datafile_name(file(1).c_str());
    update_title_bar(0);   // not due yet
    EXPECT_EQ(w->title(), "Results");
    app->advance(5000);
    update_title_bar(0);
    EXPECT_EQ(w->title(), "Results - " + file(1));
    EXPECT_EQ(recent_path(0), file(1));
    update_datafile_name(file(2).c_str());
    update_title_bar(1);   // forced
    EXPECT_EQ(w->title(), "Results - " + file(2));
    update_datafile_name("");
    update_title_bar(1);
    EXPECT_EQ(w->title(), "Results");
}

TEST_F(Recent, PathsThatWouldChangeTheCommandAreRefused) {
    kbhead = kbtail = 0;
    for (const char* bad : {"a\"b.dta", "a`b.dta", "a$b.dta", "a\nb.dta"}) {
        said.clear();
        EXPECT_FALSE(output_path("use", bad));
        EXPECT_EQ(said.size(), 1u);
    }
    EXPECT_EQ(kbhead, kbtail);
    EXPECT_TRUE(output_path("use", "/tmp/a b.dta"));
    EXPECT_NE(kbhead, kbtail);
    kbhead = kbtail = 0;
}

// ---- file panels ---------------------------------------------------------------------------------

TEST(FilePanels, ShouldShowFilename) {
    std::string log = testkit::writefile("panels/a.log", "x");
    std::string upper = testkit::writefile("panels/b.LOG", "x");
    std::string dir = testkit::scratchdir() + "/panels";
    winsys::PanelSpec s;
    EXPECT_TRUE(winsys::panel_shows_file(s, upper));
    s.filters = {{"Dorir Log", "log"}, {"All", "*"}};
    EXPECT_TRUE(winsys::panel_shows_file(s, log));
    EXPECT_FALSE(winsys::panel_shows_file(s, upper));
    EXPECT_TRUE(winsys::panel_shows_file(s, dir));
    EXPECT_FALSE(winsys::panel_shows_file(s, dir + "/missing.log"));
    s.selected = 1;
    EXPECT_TRUE(winsys::panel_shows_file(s, upper));
    // A type of several extensions lists a file of any of them, and only those.
    std::string dta = testkit::writefile("panels/c.dta", "x");
    std::string txt = testkit::writefile("panels/c.txt", "x");
    s.filters = {{"Data", "dta;txt"}};
    s.selected = 0;
    EXPECT_TRUE(winsys::panel_shows_file(s, dta));
    EXPECT_TRUE(winsys::panel_shows_file(s, txt));
    EXPECT_FALSE(winsys::panel_shows_file(s, log));
    EXPECT_EQ(winsys::panel_extensions("dta;;txt"), (std::vector<std::string>{"dta", "txt"}));
    EXPECT_TRUE(winsys::panel_extensions("").empty());
}

// ---- the user's attention ------------------------------------------------------------------------

TEST_F(Shell, NotifyUserOnlyInTheBackground) {
    struct row {
        u8 background;
        int state;          // sstate: 3 the graph editor
        u8 notify, multi, sound;
        int requests;       // attention requests made
        bool still;         // the request still runs afterwards
        int beeps;
    };
    const row rows[] = {
        {0, 0, 1, 0, 1, 0, false, 0},   // in the foreground: nothing
        {1, 0, 1, 0, 0, 1, false, 0},   // asked and cancelled at once
        {1, 0, 1, 1, 0, 1, true, 0},    // keeps asking
        {1, 0, 1, 0, 1, 1, false, 1},   // with the sound
        {1, 0, 0, 1, 1, 0, false, 0},   // notification off
        {1, 3, 1, 1, 1, 0, false, 0},   // the graph editor runs
        {1, 1, 1, 0, 0, 1, false, 0},   // the data editor does not stop it
    };
    gprefsdf saved = gPrefs;
    keep<u8> notify_kept(notifyuser_flg, notifyuser_flg), sound_kept(playsnd_flg, playsnd_flg);
    run_application();
    for (const row& r : rows) {
        app->attention = false;
        app->attention_requests = 0;
        app->beeps = 0;
        bInBackground = r.background;
        sstate = r.state;
        notifyuser_flg = r.notify;
        gPrefs.multiBounce = r.multi;
        playsnd_flg = r.sound;
        NotifyUser();
        EXPECT_EQ(app->attention_requests, r.requests) << int(r.background) << r.state << int(r.notify);
        EXPECT_EQ(app->attention, r.still) << int(r.multi);
        EXPECT_EQ(app->beeps, r.beeps) << int(r.sound);
    }
    sstate = 0;
    bInBackground = 0;
    gPrefs = saved;
}

TEST_F(Shell, ActivationFollowsTheApplication) {
    run_application();
    ASSERT_TRUE(app->activeChanged);
    app->activeChanged(false);
    EXPECT_EQ(bInBackground, 1);
    app->activeChanged(true);
    EXPECT_EQ(bInBackground, 0);
    // With bringToFront the windows come forward and the key window stays key.
    keep front(gPrefs.bringToFront, u8{1});
    winsys::Window* a = app->createWindow("a", winsys::WindowKind::document, {0, 0, 100, 100});
    winsys::Window* b = app->createWindow("b", winsys::WindowKind::document, {0, 0, 100, 100});
    a->show();
    b->show();
    app->makeKeyAndFront(a);
    app->activeChanged(true);
    EXPECT_EQ(app->keyWindow(), a);
    a->close();
    b->close();
}

}  // namespace
