// The shell's periphery over the headless backend: the enabling group box, the Preferences
// window's panes and what OK and Cancel do, the notes model and time stamps, the floating
// toolbar window's screen keeping and tracking, the toolbar box's scrolling, the status overlay.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/guards.h"
#include "engine/base/loopstate.h"
#include "engine/data/chars.h"
#include "engine/kernel/prefs.h"
#include "engine/kernel/settings.h"
#include "engine/net/webget.h"
#include "files.h"
#include "harness.h"
#include "shell/guiprefs.h"
#include "shell/kvutil.h"
#include "shell/notesdlg.h"
#include "engine/base/strutil.h"
#include "engine/output/kdm.h"
#include "engine/output/linestore.h"
#include "engine/parse/macro.h"
#include "shell/panelwin.h"
#include "shell/printwin.h"
#include "shell/prefswin.h"
#include "shell/resultswin.h"
#include "shell/toolbarwin.h"
#include "shell/wininfo.h"
#include "winsys/headless/hlapp.h"
#include "winsys/controls.h"
#include "winsys/painter.h"

using namespace dorir;
using namespace dorir::shell;
using winsys::Rect;

namespace {

class Periph : public ::testing::Test {
protected:
    std::unique_ptr<winsys::HeadlessApp> app;
    prefstoredf* store = nullptr;
    prefstoredf* kept = nullptr;
    void SetUp() override {
        testkit::boot();
        app = std::make_unique<winsys::HeadlessApp>();
        winsys::set_app(app.get());
        // A preference store of the test's own.
        kept = prefH;
        store = prefopen(testkit::scratchdir().c_str(), "periph.prf");
        prefH = store;
        wi_zap_wins();
        for (int i = 0; i < 2; i++) {
            wins[i].type = i;
            wi_init_schemes(&wins[i]);
            wi_default_colors(&wins[i]);
        }
    }
    void TearDown() override {
        prefH = kept;
        if (store) prefclose(store);
        winsys::set_app(nullptr);
        app.reset();
        engine_reset();
    }
    std::string stored(const char* section, const char* key) {
        char b[PREF_TEXT_MAX + 1];
        prefget(prefH, section, key, "(none)", b, sizeof b);
        return b;
    }
};

// ---- the enabling group box ---------------------------------------------------------------------

TEST_F(Periph, KVBoxGivesBackOnlyWhatItSwitchedOff) {
    winsys::Window* w = app->createWindow("t", winsys::WindowKind::panel, {0, 0, 200, 200});
    auto root = winsys::createRootControl(w);
    Control* box = root->add(ControlKind::groupbox, {0, 0, 200, 200});
    Control* on = box->add(ControlKind::edit, {0, 0, 50, 20});
    Control* off = box->add(ControlKind::edit, {0, 30, 50, 20});
    Control* label = box->add(ControlKind::statictext, {0, 60, 50, 20});
    off->setEnabled(false);
    KVBox b(box);
    EXPECT_TRUE(b.isEnabled());
    b.setEnabled(true);   // its own state: nothing happens
    EXPECT_TRUE(on->enabled());
    EXPECT_FALSE(off->enabled());
    b.setEnabled(false);
    EXPECT_FALSE(b.isEnabled());
    EXPECT_FALSE(on->enabled());
    EXPECT_FALSE(label->enabled());
    // A control added while the box is off keeps its own state.
    Control* late = box->add(ControlKind::checkbox, {0, 90, 50, 20});
    late->setEnabled(false);
    b.setEnabled(true);
    EXPECT_TRUE(b.isEnabled());
    EXPECT_TRUE(on->enabled());
    EXPECT_TRUE(label->enabled());
    EXPECT_FALSE(off->enabled());
    EXPECT_FALSE(late->enabled());
    root.reset();
}

// ---- the dark-panel controls ---------------------------------------------------------------------

// A picture of one opaque colour.
winsys::Image solid(int w, int h, uint32_t rgb) {
    winsys::Image img;
    img.width = w, img.height = h;
    img.pixels.assign(static_cast<size_t>(w * h), 0xff000000u | rgb);
    return img;
}

uint32_t rgb_at(winsys::Painter& p, int x, int y) {
    return p.data()[static_cast<size_t>(y) * static_cast<size_t>(p.stride() / 4) + static_cast<size_t>(x)] & 0xffffffu;
}

// The three parts stand where they belong: each cap half its width inside its end, the middle
// stretched exactly between them, all centred in height (a button's one point higher); pressing
// switches all three to the pressed pictures; the title is white, a disabled pop-up's is not.
TEST_F(Periph, HudControlsDrawTheirThreePartPictures) {
    auto pics = std::make_shared<winsys::HudPictures>();
    const uint32_t L[2] = {0xff0000, 0xff8080}, F[2] = {0x00ff00, 0x80ff80}, R[2] = {0x0000ff, 0x8080ff};
    for (int v = 0; v < 2; v++) {
        pics->left[v] = solid(8, 20, L[v]);
        pics->fill[v] = solid(4, 20, F[v]);
        pics->right[v] = solid(10, 20, R[v]);
    }
    winsys::Window* w = app->createWindow("hud", winsys::WindowKind::panel, {0, 0, 300, 100});
    auto root = winsys::createRootControl(w);
    Control* button = root->add(ControlKind::hudbutton, {0, 0, 100, 24});
    Control* popup = root->add(ControlKind::hudpopup, {0, 30, 100, 24});
    button->setHudPictures(pics);
    popup->setHudPictures(pics);
    struct casedf {
        Control* c;
        bool pressed;
        int top;   // the pictures' first row
    };
    for (const casedf& k : {casedf{button, false, 1}, casedf{button, true, 1}, casedf{popup, false, 2}, casedf{popup, true, 2}}) {
        SCOPED_TRACE(std::string(k.c == button ? "button" : "pop-up") + (k.pressed ? " pressed" : ""));
        auto p = winsys::Painter::forImage(100, 24);
        winsys::draw_hud_control(*p, *k.c, {0, 0, 100, 24}, k.pressed);
        const int v = k.pressed ? 1 : 0;
        // Left cap over x 4-11, the middle 12 to 100 - 10 - 5 = 85, the right cap 85-94.
        EXPECT_EQ(rgb_at(*p, 4, 10), L[v]);
        EXPECT_EQ(rgb_at(*p, 11, 10), L[v]);
        EXPECT_EQ(rgb_at(*p, 12, 10), F[v]);
        EXPECT_EQ(rgb_at(*p, 84, 10), F[v]);
        EXPECT_EQ(rgb_at(*p, 85, 10), R[v]);
        EXPECT_EQ(rgb_at(*p, 94, 10), R[v]);
        EXPECT_EQ(p->data()[3] >> 24, 0u) << "nothing left of the left cap";
        EXPECT_EQ(p->data()[95] >> 24, 0u) << "nothing right of the right cap";
        EXPECT_EQ(p->data()[static_cast<size_t>(k.top - 1) * 100 + 50] >> 24, 0u) << "nothing above the pictures";
        EXPECT_EQ(rgb_at(*p, 50, k.top), F[v]);
        EXPECT_EQ(rgb_at(*p, 50, k.top + 19), F[v]);
    }
    // Titles: a white one over the middle (near white where a glyph's edge is smoothed); a
    // disabled pop-up's is grey.
    auto white = [](winsys::Painter& p) {
        int n = 0;
        for (int y = 0; y < 24; y++)
            for (int x = 12; x < 85; x++) {
                const uint32_t c = rgb_at(p, x, y);
                n += (c >> 16 & 0xff) >= 200 && (c >> 8 & 0xff) >= 200 && (c & 0xff) >= 200;
            }
        return n;
    };
    button->setTitle("Apply");
    popup->setItems({"First", "Second"});
    popup->setSelected({1});
    for (Control* c : {button, popup}) {
        auto p = winsys::Painter::forImage(100, 24);
        winsys::draw_hud_control(*p, *c, {0, 0, 100, 24}, false);
        EXPECT_GT(white(*p), 15) << "a white title";
    }
    popup->setEnabled(false);
    auto p = winsys::Painter::forImage(100, 24);
    winsys::draw_hud_control(*p, *popup, {0, 0, 100, 24}, false);
    EXPECT_EQ(white(*p), 0) << "a disabled pop-up's title is not white";
    root.reset();
}

// The pictures come from the system's resources by their names, in both variants; a panel's
// dark-panel controls get them whatever made them.
TEST_F(Periph, HudPicturesAreFoundByName) {
    // The ado path of the system directory the tree ships.
    const char* old = macptr("S_ADO");
    const std::string saved = old ? old : "";
    macresave("S_ADO", (std::string(DORIR_SYSDIR_DEFAULT) + "ado/base").c_str());
    for (bool popup : {false, true}) {
        std::shared_ptr<const winsys::HudPictures> pics = hud_pictures(popup);
        ASSERT_TRUE(pics);
        for (int v = 0; v < 2; v++) {
            EXPECT_EQ(pics->left[v].height, 20) << popup << v;
            EXPECT_EQ(pics->fill[v].height, 20) << popup << v;
            EXPECT_GT(pics->right[v].width, 0) << popup << v;
            EXPECT_NE(pics->left[v].pixels, pics->left[1 - v].pixels) << "normal and pressed differ";
        }
    }
    PanelWindow pw("hudtest", "HUD", 200, 60);
    Control* b = pw.add(nullptr, ControlKind::hudbutton, {10, 10, 90, 22}, "b", "OK");
    Control* plain = pw.add(nullptr, ControlKind::pushbutton, {110, 10, 80, 22}, "plain", "Cancel");
    ASSERT_TRUE(b->hudPictures());
    EXPECT_EQ(b->hudPictures()->left[0].width, 8);
    EXPECT_FALSE(plain->hudPictures()) << "other buttons keep their own drawing";
    macresave("S_ADO", saved.c_str());
}

// ---- the Preferences window ----------------------------------------------------------------------

Control* ctl(PrefsWindow& w, const char* name) {
    Control* c = w.panel().find(name);
    EXPECT_NE(c, nullptr) << name;
    return c;
}

TEST_F(Periph, PrefsCancelChangesNothingButRestoreWarningsActsAtOnce) {
    gPrefs.autoOverwrite = 1;
    gPrefs.helpSearchNoAsk = 1;
    gPrefs.bringToFront = 0;
    sethttpproxyhost("proxy.example");
    const char eol = eolchar[0];
    {
        PrefsWindow w(PREFS_GENERAL);
        EXPECT_EQ(w.panel().window()->title(), "Preferences");
        EXPECT_TRUE(ctl(w, "autoOverwrite")->checked());
        ctl(w, "bringToFront")->userClick();
        ctl(w, eol == '\n' ? "eolMac" : "eolUnix")->userClick();
        ctl(w, "restoreWarnings")->userClick();
        EXPECT_FALSE(ctl(w, "autoOverwrite")->checked());
        w.showPane(PREFS_INTERNET);
        EXPECT_EQ(w.panel().window()->title(), "Preferences") << "the window keeps its title on every pane";
        ctl(w, "httpproxyhost")->userReplaceText("other.example");
        w.cancel();
    }
    EXPECT_EQ(gPrefs.bringToFront, 0);
    EXPECT_EQ(eolchar[0], eol);
    EXPECT_STREQ(httpproxyhost, "proxy.example");
    EXPECT_EQ(gPrefs.autoOverwrite, 0);
    EXPECT_EQ(gPrefs.helpSearchNoAsk, 0);
    // A new window shows the settings as they are.
    PrefsWindow again(PREFS_INTERNET);
    EXPECT_EQ(ctl(again, "httpproxyhost")->text(), "proxy.example");
}

TEST_F(Periph, PrefsGeneralOkWritesTheRecordAndTheLineEnd) {
    PrefsWindow w(PREFS_GENERAL);
    ctl(w, "eolMac")->userClick();
    EXPECT_FALSE(ctl(w, "eolUnix")->checked());
    ctl(w, "playsnd")->setChecked(true);
    w.ok();
    EXPECT_STREQ(eolchar, "\r");
    EXPECT_EQ(playsnd_flg, 1);
    PrefsWindow w2(PREFS_GENERAL);
    ctl(w2, "eolUnix")->userClick();
    w2.ok();
    EXPECT_STREQ(eolchar, "\n");
}

struct proxycasedf {
    const char* name;
    bool proxy;
    const char *host, *port, *user, *pw;
    bool auth;
    u8 want_use;
    int want_port;
    u8 want_auth;
};

TEST_F(Periph, PrefsInternetAcceptTable) {
    const proxycasedf cases[] = {
        {"host cleared, box on", true, "", "8080", "", "", false, 0, 8080, 0},
        {"host and box", true, "proxy.example", "3128", "", "", false, 1, 3128, 0},
        {"box off", false, "proxy.example", "3128", "", "", false, 0, 3128, 0},
        {"port -1", true, "h", "-1", "", "", false, 1, 0, 0},
        {"port letters", true, "h", "abc", "", "", false, 1, 0, 0},
        {"auth without password", true, "h", "80", "me", "", true, 1, 80, 0},
        {"auth with both", true, "h", "80", "me", "secret", true, 1, 80, 1},
    };
    for (const proxycasedf& c : cases) {
        sethttpproxyhost("before");
        sethttpproxyport(1234);
        PrefsWindow w(PREFS_INTERNET);
        ctl(w, "usehttpproxy")->setChecked(c.proxy);
        ctl(w, "httpproxyhost")->userReplaceText(c.host);
        ctl(w, "httpproxyport")->userReplaceText(c.port);
        ctl(w, "httpproxyuser")->userReplaceText(c.user);
        ctl(w, "httpproxypw")->userReplaceText(c.pw);
        ctl(w, "usehttpproxyauth")->setChecked(c.auth);
        w.ok();
        EXPECT_EQ(usehttpproxy, c.want_use) << c.name;
        EXPECT_EQ(httpproxyport, c.want_port) << c.name;
        EXPECT_EQ(usehttpproxyauth, c.want_auth) << c.name;
        EXPECT_STREQ(httpproxyhost, c.host) << c.name;
    }
}

TEST_F(Periph, PrefsWindowPaneResultsSchemeAndCustomColours) {
    set_last_window_index(0);
    {
        // "White background" with nothing else changed: scheme 1 is stored.
        PrefsWindow w(PREFS_WINDOW);
        Control* box = ctl(w, "results.colors");
        EXPECT_FALSE(box->children().front()->enabled());   // a fixed scheme: the wells are off
        ctl(w, "results.scheme")->userSelect({1});
        w.ok();
    }
    EXPECT_EQ(wins[0].schemetype, 1u);
    EXPECT_EQ(stored("Results", "schemetype"), "1");
    // Editing a colour of "Custom 2" changes scheme 4 only; pen 3 keeps its values.
    const winschemedf pen3 = wins[0].scheme[4][3];
    const winschemedf other = wins[0].scheme[3][4];
    {
        PrefsWindow w(PREFS_WINDOW);
        ctl(w, "results.scheme")->userSelect({4});
        Control* err = ctl(w, "results.errorColor");
        EXPECT_TRUE(err->enabled());
        err->userPickColor(10, 20, 30);
        ctl(w, "results.linkUnderline")->setChecked(!wins[0].scheme[4][PEN_LINK].ul);
        w.ok();
    }
    EXPECT_EQ(wins[0].schemetype, 4u);
    EXPECT_EQ(wins[0].scheme[4][PEN_ERROR].pred, 10u);
    EXPECT_EQ(wins[0].scheme[4][PEN_ERROR].pgreen, 20u);
    EXPECT_EQ(wins[0].scheme[4][PEN_ERROR].pblue, 30u);
    EXPECT_EQ(wins[0].pen[PEN_ERROR].pred, 10u);
    EXPECT_EQ(std::memcmp(&wins[0].scheme[4][3], &pen3, sizeof pen3), 0);
    EXPECT_EQ(std::memcmp(&wins[0].scheme[3][4], &other, sizeof other), 0);
    EXPECT_NE(stored("Results_2", "pen_red").find(",10,"), std::string::npos);
}

TEST_F(Periph, PrefsViewerOpacityReachesEveryViewerAndIsStored) {
    int saves = 0;
    viewer_class().savePreferences = [&saves] { saves++; };
    std::vector<wininfodf> open(2, wins[1]);
    each_viewer = nullptr;
    static std::vector<wininfodf>* viewers;
    viewers = &open;
    each_viewer = [](const std::function<void(wininfodf*)>& fn) {
        for (wininfodf& v : *viewers) fn(&v);
    };
    set_last_window_index(1);
    {
        PrefsWindow w(PREFS_WINDOW);
        ctl(w, "viewer.opacity")->userReplaceText("85");
        ctl(w, "viewer.lineGap")->userReplaceText("3");
        w.ok();
    }
    EXPECT_DOUBLE_EQ(class_transparency(viewer_class()), 0.85);
    EXPECT_EQ(saves, 1);
    for (const wininfodf& v : open) EXPECT_EQ(v.linegap, 3);
    {
        // Unchanged: nothing is stored.
        PrefsWindow w(PREFS_WINDOW);
        w.ok();
    }
    EXPECT_EQ(saves, 1);
    each_viewer = nullptr;
}

TEST_F(Periph, PrefsTabNeverSelectedAcceptsNothingAndKeyboardBoxesStoreAtOnce) {
    set_last_window_index(3);
    gPrefs.teTabsize = 4;
    gPrefs.varkeyboard = 1;
    wins[0].linegap = 1;
    {
        PrefsWindow w(PREFS_WINDOW);
        // The Results tab was never selected: its controls are empty and accept nothing.
        EXPECT_EQ(ctl(w, "results.lineGap")->text(), "");
        ctl(w, "teTabsize")->userReplaceText("8");
        ctl(w, "varkeyboard")->userClick();
        w.ok();
    }
    EXPECT_EQ(wins[0].linegap, 1);
    EXPECT_EQ(gPrefs.teTabsize, 8);
    EXPECT_EQ(gPrefs.varkeyboard, 0);
    EXPECT_EQ(varkeyboard_flg, 0);
    EXPECT_EQ(stored(setsection(), "varkeyboard"), "0");
    EXPECT_EQ(last_window_index(), 3);
}

// ---- notes ---------------------------------------------------------------------------------------

TEST_F(Periph, NotesCountTable) {
    const std::pair<const char*, int> cases[] = {
        {"", 0}, {"3", 3}, {"abc", 0}, {"-2", 0}, {"9999", 9999}, {"10000", 0}, {"12x", 12},
    };
    for (const auto& [text, want] : cases) {
        charsave("_dta", "note0", text);
        EXPECT_EQ(notes_max("_dta"), want) << '"' << text << '"';
    }
    charsave("_dta", "note2", "second");
    EXPECT_EQ(note_text("_dta", 2), "second");
    EXPECT_EQ(note_text("_dta", 5), "");
}

TEST_F(Periph, TimeStampsTable) {
    const std::pair<const char*, const char*> cases[] = {
        {"checked TS ok", "checked 5 Mar 2010 14:03:09 ok"},
        {"TS at start", "TS at start"},
        {"ends TS", "ends TS"},
        {"a TS b TS c", "a 5 Mar 2010 14:03:09 b 5 Mar 2010 14:03:09 c"},
        {"no stamp", "no stamp"},
        {"a  TS  b", "a  5 Mar 2010 14:03:09  b"},
    };
    for (const auto& [in, want] : cases) EXPECT_EQ(expand_time_stamps(in, "5 Mar 2010", "14:03:09"), want) << in;
}

// ---- the floating toolbar window --------------------------------------------------------------------

struct screencasedf {
    const char* name;
    Rect in;
    std::vector<Rect> screens;
    Rect want;
};

TEST_F(Periph, MakeSureIsOnAScreenTable) {
    const Rect s1{0, 0, 1024, 768}, s2{1024, 0, 1280, 1024};
    const screencasedf cases[] = {
        {"wholly left: half comes back", {-900, 300, 437, 77}, {s1}, {-218.5, 300, 437, 77}},
        {"narrow, left: 20 points", {-500, 300, 30, 77}, {s1}, {-20, 300, 30, 77}},
        {"wholly right", {3000, 300, 437, 77}, {s1}, {1024 - 218.5, 300, 437, 77}},
        {"below", {100, -500, 437, 77}, {s1}, {100, 0, 437, 77}},
        {"above", {100, 2000, 437, 77}, {s1}, {100, 768 - 77, 437, 77}},
        {"on the screen", {100, 100, 437, 77}, {s1}, {100, 100, 437, 77}},
        {"on the second screen", {1500, 900, 437, 77}, {s1, s2}, {1500, 900, 437, 77}},
        {"off every screen to the left", {-900, 300, 437, 77}, {s1, s2}, {-218.5, 300, 437, 77}},
    };
    for (const screencasedf& c : cases) EXPECT_EQ(make_sure_is_on_a_screen(c.in, c.screens, s1), c.want) << c.name;
    // A menu bar on the first screen lowers its top limit.
    EXPECT_EQ(make_sure_is_on_a_screen({100, 740, 437, 77}, {s1}, s1, 40).y, 768 - 77);
}

TEST_F(Periph, ToolbarTracking) {
    const Rect screen{0, 0, 1024, 768}, visible{0, 0, 1024, 746};
    ToolbarTracker t;
    // A press in the 9 x 9 corner resizes; elsewhere it moves.
    t.mouseDown({100, 100, 437, 77}, {300, 140}, {5, 40});
    EXPECT_TRUE(t.dragging);
    EXPECT_FALSE(t.resizing);
    // Dragged upward on one screen: the top stops under the visible area's top.
    EXPECT_EQ(t.mouseDragged({}, {300, 1140}, {screen}, visible, screen), (Rect{100, 746 - 77, 437, 77}));
    // With a screen directly above, it may go there.
    const Rect above{0, 768, 1024, 768};
    EXPECT_EQ(t.mouseDragged({}, {300, 1140}, {screen, above}, visible, screen), (Rect{100, 1100, 437, 77}));
    t.mouseUp();
    EXPECT_FALSE(t.dragging);
    // Equal minimum and maximum heights: the width follows, the top edge stays.
    ToolbarTracker r;
    r.minW = 200;
    r.minH = r.maxH = 77;
    r.mouseDown({100, 100, 437, 77}, {537, 100}, {432, 3});
    EXPECT_TRUE(r.resizing);
    Rect f = r.mouseDragged({}, {600, 60}, {screen}, visible, screen);
    EXPECT_EQ(f, (Rect{100, 100, 500, 77}));
    EXPECT_EQ(r.mouseDragged({}, {100, 60}, {screen}, visible, screen).w, 200);
}

TEST_F(Periph, ToolbarBoxScrolling) {
    ToolbarBoxModel m;
    m.items = {{120, 40}, {0, 40}, {40, 40}, {80, 40}, {160, 40}};
    m.sortItems();
    EXPECT_EQ(m.items[1].first, 40);
    m.docWidth = 200;
    EXPECT_FALSE(m.scrollersNeeded(200));
    EXPECT_TRUE(m.scrollersNeeded(100));
    m.visibleX = 0;
    m.visibleW = 100;
    EXPECT_FALSE(m.leftEnabled());
    EXPECT_TRUE(m.rightEnabled());
    int s = -1, e = -1;
    ASSERT_TRUE(m.findNextVisibleIndices(&s, &e));
    EXPECT_EQ(s, 0);
    EXPECT_EQ(e, 2);   // the item from 80 to 120 is cut off at the right
    float init = 0, amount = 0;
    ASSERT_TRUE(m.arrowTarget(false, &init, &amount));
    EXPECT_FLOAT_EQ(init, 100);
    EXPECT_FLOAT_EQ(amount, 20);
    // At the end, the right arrow is off and the left one scrolls back to the start.
    m.visibleX = 100;
    EXPECT_FALSE(m.rightEnabled());
    ASSERT_TRUE(m.arrowTarget(true, &init, &amount));
    EXPECT_FLOAT_EQ(init, 100);
    EXPECT_LT(amount, 0);
    // One item: the arrows do nothing.
    ToolbarBoxModel one;
    one.items = {{0, 300}};
    one.docWidth = 300;
    one.visibleW = 100;
    EXPECT_FALSE(one.findNextVisibleIndices(&s, &e));
    EXPECT_FALSE(one.arrowTarget(false, &init, &amount));
}

// ---- the status overlay ----------------------------------------------------------------------------

TEST_F(Periph, StatusOverlayStaysWhileResizingThenFades) {
    winsys::Window* a = app->createWindow("A", winsys::WindowKind::document, {100, 100, 400, 300});
    winsys::Window* b = app->createWindow("B", winsys::WindowKind::document, {600, 100, 200, 200});
    status_window_show(a, "80 x 24");
    winsys::Window* o = status_window();
    ASSERT_NE(o, nullptr);
    EXPECT_FALSE(o->canBecomeMain());
    EXPECT_EQ(o->frame(), status_window_frame(a->frame()));
    EXPECT_EQ(status_window_parent(), a);
    // A second window resized while the overlay is attached: it stays with the first.
    status_window_show(b, "20 x 10");
    EXPECT_EQ(status_window_parent(), a);
    EXPECT_EQ(status_window_text(), "20 x 10");
    for (int i = 0; i < 3; i++) app->pumpOnce(60);
    EXPECT_EQ(status_window_parent(), nullptr);
    EXPECT_LT(o->alpha(), 1.0);
    // While it fades, the next resize makes it opaque and attaches it to that window.
    status_window_show(b, "21 x 10");
    EXPECT_DOUBLE_EQ(o->alpha(), 1.0);
    EXPECT_EQ(status_window_parent(), b);
    for (int i = 0; i < 12; i++) app->pumpOnce(60);
    EXPECT_FALSE(o->visible());
    // A window closed while the overlay is attached to it lets it go to the next one.
    status_window_show(a, "1 x 1");
    a->close();
    app->pumpOnce(0);
    EXPECT_EQ(status_window_parent(), nullptr);
    status_window_show(b, "2 x 2");
    EXPECT_EQ(status_window_parent(), b);
    EXPECT_EQ(o->frame(), status_window_frame(b->frame()));
}

}  // namespace

// ---- printing --------------------------------------------------------------------------------------

namespace {

struct penlistcasedf {
    const char* key;
    const char* value;
    std::vector<unsigned> want;   // the eight pens' field afterwards
};

unsigned field(const winschemedf& s, const std::string& key) {
    return key == "pen_ul" ? s.ul : key == "pen_bold" ? s.bold : key == "pen_red" ? s.pred : key == "pen_green" ? s.pgreen : s.pblue;
}

}  // namespace

TEST_F(Periph, PrinterSchemesFromThePreferences) {
    // The scheme type: absent, out of range or no number is monochrome.
    const std::pair<const char*, int> types[] = {{nullptr, 0}, {"7", 0}, {"-1", 0}, {"abc", 0}, {"1", 1}, {"3", 3}};
    for (const auto& [text, want] : types) {
        prefsave(prefH, "kdmlprn", "schemetype", text);
        wiprinterdf w;
        wip_init_schemes(&w);
        w.schemetype = 2;
        wip_open_colors(&w);
        EXPECT_EQ(w.schemetype, want) << (text ? text : "(absent)");
    }
    // Custom scheme keys: read into custom1 (section kdmlprn_1).
    const penlistcasedf cases[] = {
        {"pen_bold", "2,-1,x,1,0,0,0,1", {1, 0, 0, 1, 0, 0, 0, 1}},
        {"pen_red", "10,20", {10, 20, 0, 0, 0, 0, 0, 0}},
        {"pen_bold", "1,0,1,", {1, 0, 1, 0, 1, 0, 0, 1}},
        {"pen_ul", "", {0, 0, 0, 0, 0, 0, 1, 0}},
    };
    for (const penlistcasedf& c : cases) {
        prefsave(prefH, "kdmlprn_1", c.key, c.value);
        wiprinterdf w;
        wip_init_schemes(&w);
        wip_openschemeprefs(&w, 2);
        for (int p = 0; p < WI_NPENS; p++) {
            EXPECT_EQ(field(w.schemes[2][p], c.key), c.want[static_cast<size_t>(p)]) << c.key << " " << c.value << " pen " << p;
        }
        prefsave(prefH, "kdmlprn_1", c.key, nullptr);
    }
    // Saving custom1 with every pen black and pen 4 red.
    wiprinterdf w;
    wip_init_schemes(&w);
    for (winschemedf& p : w.schemes[2]) p = winschemedf{};
    w.schemes[2][4].pred = 255;
    wip_save_colors(&w);
    EXPECT_EQ(stored("kdmlprn_1", "pen_red"), "0,0,0,0,255,0,0,0");
    // Scheme 1: the link pen is blue and underlined.
    w.schemetype = 1;
    wip_copyscheme(&w);
    EXPECT_EQ(w.pens[6].rgb, (RGBColor{0, 0, 65535}));
    EXPECT_EQ(w.pens[6].ul, 1);
    EXPECT_EQ(w.pens[4].pred, 255u);
    EXPECT_EQ(w.pens[4].bold, 1);
}

TEST_F(Periph, PrinterRecordFromThePreferences) {
    const std::pair<const char*, int> sizes[] = {{"500", 9}, {"-3", 9}, {"", 9}, {"abc", 9}, {"12", 12}, {"200", 200}};
    for (const auto& [text, want] : sizes) {
        prefsave(prefH, "kdmlprn", "fontsize", text);
        wiprinterdf w;
        wip_from_prefs(&w, "kdmlprn");
        EXPECT_EQ(w.fontsize, want) << text;
    }
    prefsave(prefH, "kdmlprn", "dleft", "wide");
    prefsave(prefH, "kdmlprn", "dtop", "0.5");
    prefsave(prefH, "kdmlprn", "name", std::string(100, 'n').c_str());
    prefsave(prefH, "kdmlprn", "dolines", "0");
    prefsave(prefH, "kdmlprn", "dologo", "x");
    wiprinterdf w;
    wip_from_prefs(&w, "kdmlprn");
    EXPECT_DOUBLE_EQ(w.dleft, 1.0);
    EXPECT_DOUBLE_EQ(w.dtop, 0.5);
    EXPECT_EQ(std::strlen(w.pinfo.hdr.user), 79u);
    EXPECT_EQ(w.dolines, 0);
    EXPECT_EQ(w.dologo, 0);
    EXPECT_EQ(w.doheader, 1);
    // The page header: each part only when its text is there.
    w.pinfo.hdr.header[0] = 0;
    copyz(w.pinfo.hdr.user, "");
    copyz(w.pinfo.hdr.project, "P");
    EXPECT_EQ(wip_page_header(&w), "Project: P");
    copyz(w.pinfo.hdr.user, "Ann");
    EXPECT_EQ(wip_page_header(&w), "User: Ann   Project: P");
}

// A window record holding the lines of a zazi text, printed with the pieces listed.
class PrintLines : public Periph {
protected:
    wininfodf wi;
    std::vector<std::string> drawn;
    static int keepline(void* user, const tpldf* line, int code) {
        if (code == KDMRTN_LINE) circbufadd(static_cast<circbufdf*>(user), line, tpl_total(line));
        return 0;
    }
    void SetUp() override {
        Periph::SetUp();
        wi = wins[0];
        wi.cb = circbufopen(64000, nullptr);
        wi.useib = 0;
        wi.controller = reinterpret_cast<WinInfoWindowController*>(&wi);   // any window will do
    }
    void TearDown() override {
        std::free(wi.cb);
        set_printdump(false);
        Periph::TearDown();
    }
    void add(const std::string& zazi, int width = 0) {
        kdmdf* k = kdmopen();
        kdmset_user(k, keepline, wi.cb);
        if (width) kdmset_maxwidth(k, width);
        kdmsend(k, zazi.data(), static_cast<int>(zazi.size()));
        kdmflush(k);
        kdmclose(k);
    }
    // Prints the window into a PDF and answers the printdump lines.
    std::vector<std::string> print(wiprinterdf& w) {
        copyz(w.filename, (testkit::scratchdir() + "/print.pdf").c_str());
        set_printdump(true);
        size_t before = testkit::capture().lines.size();
        wip_print_work(&w, &wi, 1);
        std::vector<std::string> out(testkit::capture().lines.begin() + static_cast<long>(before),
                                     testkit::capture().lines.end());
        return out;
    }
    // n lines a page (fifty by default): margins that leave n + 0.5 lines of printable height on
    // the paper. Answers the line height.
    static double fifty_lines(wiprinterdf& w, int n = 50) {
        auto p = winsys::Painter::forImage(4, 4);
        p->setFont("Courier", w.fontsize);
        const double lh = p->textSize("Wg").height, paper = printing_paper().h;
        w.dtop = w.dbottom = (paper - (n + 0.5) * lh) / 2 / 72;
        return lh;
    }
    static float cellwidth(int size) {
        auto p = winsys::Painter::forImage(4, 4);
        p->setFont("Courier", size);
        return static_cast<float>(p->textSize("Wg").width / 2);
    }
};

TEST_F(PrintLines, CommandNumbersStandLeftOfTheText) {
    std::string z;
    for (int i = 1; i <= 12; i++) z += "{com}. cmd " + std::to_string(i) + "\n{res}out\n";
    add(z);
    wiprinterdf w;
    wip_from_prefs(&w, "kdmlprn");
    w.doheader = w.dologo = 0;
    w.dleft = 10.5 * cellwidth(w.fontsize) / 72;   // ten cells of margin
    std::vector<std::string> out = print(w);
    // Command 12: its two digits in cells 7 and 8, cell 9 blank, the text from cell 10.
    EXPECT_TRUE(testkit::contains(out, "p 1 r 22 c 7 pen 2 |12|")) << ::testing::PrintToString(out);
    EXPECT_TRUE(testkit::contains(out, "p 1 r 22 c 10 pen 5 |. cmd 12|"));
    EXPECT_TRUE(testkit::contains(out, "p 1 r 0 c 8 pen 2 |1|"));
    // Without command numbers, none is drawn.
    w.dolines = 0;
    out = print(w);
    EXPECT_FALSE(testkit::contains(out, "p 1 r 22 c 7 pen 2 |12|"));
    EXPECT_TRUE(testkit::contains(out, "p 1 r 22 c 10 pen 5 |. cmd 12|"));
}

TEST_F(PrintLines, PagesStartEveryLinesPerPageAndSelectionsPrintAlone) {
    std::string z;
    for (int i = 1; i <= 130; i++) z += "{res}line " + std::to_string(i) + "\n";
    add(z);
    wiprinterdf w;
    wip_from_prefs(&w, "kdmlprn");
    w.doheader = w.dologo = w.dolines = 0;
    const double lh = fifty_lines(w), paper = printing_paper().h;
    EXPECT_EQ(wip_lines_per_page(paper - 72 * (w.dtop + w.dbottom), lh), 50);
    std::vector<std::string> out = print(w);
    const int first = wi.cb->firstline;
    ASSERT_EQ(first, 1);
    // Page 3 begins with line 101, whatever the print renderer did at the end of page 2.
    bool page3 = false;
    for (const std::string& l : out) page3 = page3 || (l.starts_with("p 3 r 0 c ") && l.ends_with("|line 101|"));
    EXPECT_TRUE(page3) << ::testing::PrintToString(out);
    EXPECT_EQ(wip_page_start(2, 50, first), first + 100);
    // Three lines selected: those three only.
    wi.selected = 1;
    wi.anchorline = first + 3;   // line indexes: lines 5 to 7
    wi.curline = first + 5;
    out = print(w);
    int lines = 0;
    for (const std::string& l : out) lines += l.starts_with("p ");
    EXPECT_EQ(lines, 3);
    EXPECT_NE(out.back().find("|line 7|"), std::string::npos);
}

// A line's slots on paper: each holds at most the width's cells, a wide letter or a letter
// with its combining mark never parted, the blanks after the last letter in no slot of their own.
TEST_F(PrintLines, LineSlotsCutBetweenCharactersAtTheWidth) {
    const struct {
        const char* zazi;
        int width;
        std::vector<int> starts;
        const char* fault;
    } cases[] = {
        {"{res}abc", 4, {0}, "a line that fits takes one slot"},
        {"{res}abcd", 4, {0}, "a line of the width exactly takes one slot"},
        {"{res}abcdefghij", 4, {0, 4, 8}, "a long line goes on every width cells"},
        {"{res}ab\xe6\x9d\xb1\xe4\xba\xac", 3, {0, 2, 5}, "a wide letter takes its two cells in one slot"},
        {"{res}abc\xe6\x9d\xb1", 4, {0, 3}, "a wide letter that would stand across the edge goes on whole"},
        {"{res}abce\xcc\x81" "f", 4, {0, 6}, "a combining mark stays with its letter"},
        {"{res}abce\xcc\x81", 4, {0}, "a combining mark takes no cell of its own"},
        {"{res}ab{hline 6}", 4, {0, 4}, "line drawing takes a cell a byte"},
        {"{res}abc{space 9}d", 4, {0, 4, 8, 12}, "blanks within a line take their slots"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        std::free(wi.cb);
        wi.cb = circbufopen(64000, nullptr);
        add(std::string(c.zazi) + "\n");
        const tpldf* line = wi_findline(&wi, wi.cb->nextline - 1);
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(wip_line_slots(line, c.width), c.starts);
    }
    // Blanks after the last letter: the line as kept holds them, and they make no slot.
    std::free(wi.cb);
    wi.cb = circbufopen(64000, nullptr);
    add("{res}abc{space 9}{res}\n");
    const tpldf* line = wi_findline(&wi, wi.cb->nextline - 1);
    ASSERT_NE(line, nullptr);
    ASSERT_GT(tpl_textlen(line), 4);
    EXPECT_EQ(wip_line_slots(line, 4), std::vector<int>{0});
}

// The rows of the pieces a print drew, by page: "p P r R c C pen N |TEXT|" read back (joined
// again where the output's line width continued them on a line of their own).
struct drawndf {
    int page, row, cell;
    std::string text;
};
static std::vector<drawndf> drawn_pieces(const std::vector<std::string>& out) {
    std::vector<std::string> lines;
    for (const std::string& l : out)
        if (l.starts_with("> ") && !lines.empty()) lines.back() += l.substr(2);
        else lines.push_back(l);
    std::vector<drawndf> d;
    for (const std::string& l : lines) {
        int p, r, c, pen, n = 0;
        if (std::sscanf(l.c_str(), "p %d r %d c %d pen %d |%n", &p, &r, &c, &pen, &n) == 4 && n > 0 && l.back() == '|')
            d.push_back({p, r, c, l.substr(static_cast<size_t>(n), l.size() - static_cast<size_t>(n) - 1)});
    }
    return d;
}

// A window's line wider than the paper goes on in the next slots, across a page end too: the
// next page draws the rest from its first slot, the next line after it, and the command numbers
// go on from those of the page before.
TEST_F(PrintLines, LongLinesGoOnInTheNextSlotsAcrossPageEnds) {
    std::string z;
    for (int i = 1; i <= 48; i++) z += "{res}line " + std::to_string(i) + "\n";
    std::string longtext = ". ";
    for (int i = 0; i < 24; i++) longtext += "word" + std::string(1, static_cast<char>('a' + i)) + "-xyz ";
    longtext += "end";
    z += "{com}" + longtext + "\n{com}. next\n{res}after\n";
    add(z, 255);
    wiprinterdf w;
    wip_from_prefs(&w, "kdmlprn");
    w.doheader = w.dologo = 0;
    fifty_lines(w);
    const std::vector<std::string> out = print(w);
    const std::vector<drawndf> d = drawn_pieces(out);
    // The long line's parts: those drawn on the page's own slots (rows 0 to 49).
    std::vector<drawndf> parts;
    for (const drawndf& x : d)
        if (x.row >= 0 && x.row < 50 && x.text.size() > 2 && longtext.find(x.text) != std::string::npos) parts.push_back(x);
    ASSERT_EQ(parts.size(), 3u) << ::testing::PrintToString(out);
    // The last two slots of page 1, then the first of page 2, each from the text's first cell.
    const int where[3][2] = {{1, 48}, {1, 49}, {2, 0}};
    for (size_t i = 0; i < 3; i++) {
        EXPECT_EQ(std::make_pair(parts[i].page, parts[i].row), std::make_pair(where[i][0], where[i][1])) << i;
        EXPECT_EQ(parts[i].cell, parts[0].cell) << i;
    }
    EXPECT_EQ(parts[0].text + parts[1].text + parts[2].text, longtext);
    // Nothing is drawn outside a page's own slots, where the clip would show the top of the
    // slot after the last.
    for (const drawndf& x : d) EXPECT_TRUE(x.row >= 0 && x.row < 50) << "p " << x.page << " r " << x.row << " |" << x.text << "|";
    // Each part within the paper's text area: no wider than the first, which fills it.
    EXPECT_GT(parts[0].text.size(), parts[2].text.size());
    EXPECT_EQ(parts[1].text.size(), parts[0].text.size());
    // The next lines follow on page 2, the next command numbered 2.
    auto at = [&](int page, int row, const std::string& text) {
        for (const drawndf& x : d)
            if (x.page == page && x.row == row && x.text == text) return true;
        return false;
    };
    EXPECT_TRUE(at(2, 1, ". next")) << ::testing::PrintToString(out);
    EXPECT_TRUE(at(2, 1, "2"));
    EXPECT_TRUE(at(2, 2, "after"));
    EXPECT_TRUE(at(1, 48, "1"));
}

// The print renderer's page ends (after a blank line near a page's end) cut no window page
// short: every line is printed once, in its place, however the blank lines fall.
TEST_F(PrintLines, EveryLinePrintedOnceWhereverBlankLinesFall) {
    for (int every : {3, 7, 11, 49}) {
        SCOPED_TRACE("a blank line after every " + std::to_string(every));
        std::free(wi.cb);
        wi.cb = circbufopen(64000, nullptr);
        std::string z;
        for (int i = 1; i <= 300; i++) {
            z += "{res}line " + std::to_string(i) + "\n";
            if (i % every == 0) z += "\n";
        }
        add(z);
        wiprinterdf w;
        wip_from_prefs(&w, "kdmlprn");
        w.doheader = w.dologo = w.dolines = 0;
        fifty_lines(w);
        std::vector<int> seen;
        int slot = -1;
        bool in_order = true;
        for (const drawndf& x : drawn_pieces(print(w))) {
            if (!x.text.starts_with("line ")) continue;
            seen.push_back(std::atoi(x.text.c_str() + 5));
            const int s = (x.page - 1) * 50 + x.row;
            in_order = in_order && s > slot && x.row >= 0 && x.row < 50;
            slot = s;
        }
        std::vector<int> want;
        for (int i = 1; i <= 300; i++) want.push_back(i);
        EXPECT_EQ(seen, want);
        EXPECT_TRUE(in_order);
    }
}

// The paper of print jobs follows the locale the environment names for LC_PAPER (LC_ALL over
// LC_PAPER over LANG): the C library's A4 for C, and by the territory for a locale this machine
// may not have installed (Letter for the United States and Canada only).
TEST(PrintPaper, TheLocalesPaperAsTheEnvironmentNamesIt) {
    const char* names[] = {"LC_ALL", "LC_PAPER", "LANG"};
    std::string saved[3];
    bool had[3];
    for (int i = 0; i < 3; i++) {
        const char* v = std::getenv(names[i]);
        had[i] = v != nullptr;
        saved[i] = v ? v : "";
    }
    struct {
        const char *all, *paper, *lang;
        bool letter;
    } cases[] = {{nullptr, "C", nullptr, false},           {nullptr, "en_US.UTF-8", nullptr, true},
                 {nullptr, "en_CA", nullptr, true},         {nullptr, "fr_CA.UTF-8@euro", nullptr, true},
                 {nullptr, "de_DE.UTF-8", nullptr, false},  {nullptr, "en_GB.UTF-8", nullptr, false},
                 {"de_DE.UTF-8", "en_US.UTF-8", nullptr, false}, {nullptr, nullptr, "en_US.UTF-8", true},
                 {nullptr, "", "es_US.UTF-8", true},        {nullptr, "pt_BR.UTF-8", "en_US.UTF-8", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.all ? c.all : "-") + " " + (c.paper ? c.paper : "-") + " " + (c.lang ? c.lang : "-"));
        const char* v[3] = {c.all, c.paper, c.lang};
        for (int i = 0; i < 3; i++) {
            if (v[i]) ::setenv(names[i], v[i], 1);
            else ::unsetenv(names[i]);
        }
        const paperdf p = printing_paper();
        EXPECT_DOUBLE_EQ(p.w, c.letter ? 612 : 595.2756);
        EXPECT_DOUBLE_EQ(p.h, c.letter ? 792 : 841.8898);
    }
    for (int i = 0; i < 3; i++) {
        if (had[i]) ::setenv(names[i], saved[i].c_str(), 1);
        else ::unsetenv(names[i]);
    }
}

TEST_F(PrintLines, FilePrintingToPdfBreakAndFailure) {
    const std::string log = testkit::writefile("periph_print.log", ". display 1\n1\n");
    const std::string pdf = testkit::scratchdir() + "/file.pdf";
    auto print_file = [&](const std::string& out) {
        wiprinterdf w;
        wip_from_prefs(&w, "trlog2prn");
        copyz(w.filename, out.c_str());
        int fd = ::open(log.c_str(), O_RDONLY);
        EXPECT_GE(fd, 0);
        fdguard g(fd);
        size_t before = testkit::capture().lines.size();
        wip_print_work2(fd, &w, &wi, 1, 1);
        return std::vector<std::string>(testkit::capture().lines.begin() + static_cast<long>(before),
                                        testkit::capture().lines.end());
    };
    print_file(pdf);
    EXPECT_TRUE(testkit::pathexists(pdf));
    EXPECT_EQ(testkit::readfile(pdf).substr(0, 5), "%PDF-");
    // Break while printing: no file is left.
    std::remove(pdf.c_str());
    {
        keep brk(stopflag, 1);
        print_file(pdf);
    }
    EXPECT_FALSE(testkit::pathexists(pdf));
    // A folder that is not there: the failure is reported after the job.
    std::vector<std::string> out = print_file(testkit::scratchdir() + "/nosuch/file.pdf");
    EXPECT_TRUE(testkit::contains(out, "Unable to print; system error="));
    EXPECT_FALSE(testkit::pathexists(testkit::scratchdir() + "/nosuch"));
}

// A file printed at a font whose lines hold fewer letters than the file's: each line goes on in
// the next slots, a new page begun where they run past the last slot, and a command's number
// stands on the slot of its line's first part.
TEST_F(PrintLines, FileLinesWiderThanThePaperGoOnWithinThePages) {
    std::string file, text;
    for (int i = 1; i <= 30; i++) {
        std::string l = (i % 4 == 1 ? ". display " : "result ") + std::to_string(i) + " ";
        while (l.size() < 39) l += static_cast<char>('a' + l.size() % 26);
        file += l + "\n";
        text += l;
    }
    const std::string log = testkit::writefile("periph_wide.log", file);
    wiprinterdf w;
    wip_from_prefs(&w, "trlog2prn");
    w.fontsize = 24;
    w.dologo = w.doheader = 0;
    w.dolines = 1;
    fifty_lines(w, 20);
    copyz(w.filename, (testkit::scratchdir() + "/wide.pdf").c_str());
    const int fd = ::open(log.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    fdguard g(fd);
    set_printdump(true);
    const size_t before = testkit::capture().lines.size();
    wip_print_work2(fd, &w, &wi, 1, 1);
    const std::vector<std::string> out(testkit::capture().lines.begin() + static_cast<long>(before),
                                       testkit::capture().lines.end());
    const std::vector<drawndf> d = drawn_pieces(out);
    std::string printed;
    int numbers = 0, pages = 0;
    for (size_t i = 0; i < d.size(); i++) {
        SCOPED_TRACE(::testing::PrintToString(d[i].text));
        EXPECT_GE(d[i].row, 0);
        EXPECT_LT(d[i].row, 20);
        pages = std::max(pages, d[i].page);
        // A command's number stands in the margin, left of the text.
        if (d[i].cell >= w.leftcells) {
            printed += d[i].text;
            continue;
        }
        numbers++;
        ASSERT_LT(i + 1, d.size());
        EXPECT_TRUE(d[i + 1].text.starts_with(". display ")) << d[i + 1].text;
        EXPECT_EQ(std::make_pair(d[i + 1].page, d[i + 1].row), std::make_pair(d[i].page, d[i].row));
    }
    EXPECT_EQ(printed, text);
    EXPECT_EQ(numbers, 8);
    EXPECT_GE(pages, 3);
}

TEST_F(Periph, PrintAccessoriesEditTheRecordAndCommitIt) {
    wiprinterdf w;
    wip_from_prefs(&w, "kdmlprn");
    PanelWindow p("print", "Print", 460, 330);
    Control* tabs = p.add(nullptr, ControlKind::tabview, {0, 0, 460, 284}, "accessories");
    PrintAccessories acc(p, tabs, &w);
    Control* box = p.find("colorBox");
    Control* err = p.find("errorColor");
    // Monochrome: the pens are off; custom1 turns them on with its colours; back turns them off.
    EXPECT_FALSE(err->enabled());
    p.find("schemetype")->userSelect({2});
    EXPECT_EQ(w.schemetype, 2);
    EXPECT_TRUE(err->enabled());
    err->userPickColor(200, 0, 0);
    EXPECT_EQ(w.schemes[2][4].pred, 200u);
    EXPECT_EQ(w.pens[4].pred, 200u);
    // The same colour again changes nothing.
    const winschemedf before = w.schemes[2][4];
    err->userPickColor(200, 0, 0);
    EXPECT_EQ(std::memcmp(&before, &w.schemes[2][4], sizeof before), 0);
    p.find("linkUnderline")->userClick();
    EXPECT_EQ(w.schemes[2][6].ul, 0);
    p.find("schemetype")->userSelect({0});
    EXPECT_FALSE(err->enabled());
    EXPECT_FALSE(box->children().front()->enabled());
    // The summary follows the controls.
    p.find("doheader")->userClick();
    p.find("fontsize")->userReplaceText("14");
    std::vector<std::pair<std::string, std::string>> sum = acc.summary();
    ASSERT_EQ(sum.size(), 8u);
    EXPECT_EQ(sum[3], (std::pair<std::string, std::string>{"Print header", "Off"}));
    EXPECT_EQ(sum[6].second, "14");
    EXPECT_EQ(sum[7].second, "monochrome");
    // Committing stores the texts (79 characters at most), the switches, the size and the schemes.
    p.find("user")->userReplaceText(std::string(100, 'u'));
    acc.commit();
    EXPECT_EQ(w.doheader, 0);
    EXPECT_EQ(w.fontsize, 14);
    EXPECT_EQ(stored("kdmlprn", "name"), std::string(79, 'u'));
    EXPECT_EQ(stored("kdmlprn", "doheader"), "0");
    EXPECT_EQ(stored("kdmlprn", "fontsize"), "14");
    EXPECT_EQ(stored("kdmlprn", "dleft"), "1.000");
    EXPECT_EQ(stored("kdmlprn_1", "pen_red"), "255,0,0,0,200,0,0,0");
}
