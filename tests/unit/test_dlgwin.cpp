// The dialog runtime over the headless window system: window sizes and placement, the links
// between objects and views, value and label mapping, defaults, smart insertion, the guard
// against messages that send themselves again, and the helpers of the spinner, colour,
// browse and expression-builder controls.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/dlgrt.h"
#include "engine/base/guards.h"
#include "engine/base/reset.h"
#include "engine/classes/clsapi.h"
#include "engine/classes/clstype.h"
#include "engine/dialog/dlgdefaults.h"
#include "engine/dialog/dlgparse.h"
#include "engine/kernel/prefs.h"
#include "engine/output/spout.h"
#include "files.h"
#include "harness.h"
#include "scratchprefs.h"
#include "shell/variables.h"
#include "winsys/headless/headless.h"

using namespace dorir;
using namespace dorir::dialogs;

namespace {

// Fixture for the tests that need a running engine: it boots the test engine over the headless
// window system, and takes the test's dialogs away afterwards. The DlgWinText tests call plain
// functions or a lone control and do without it.
class DlgWin : public ::testing::Test {
protected:
    // Also called by hand in the sheet test, after engine_reset, so it has to work a second time
    // within one test.
    void SetUp() override {
        testkit::boot();
        dorir_console = 0;
        winsys::install_headless();
        install_headlesscmd();
        // Forgets where earlier dialogs stood. The placement test needs its first window centred,
        // and the last position outlives a discard, so a previous test would otherwise shift it.
        placement_reset();
        // Dialogs are found by name through S_ADO, so it points to the scratch directory that
        // takes the .dlg files.
        testkit::run("global S_ADO \"" + testkit::scratchdir() + "\"");
    }
    // Runs even when an ASSERT has left the test body early, so windows of a failed test do not
    // stay for the next one. The console flag goes back to 1 only after the discard.
    void TearDown() override {
        testkit::run("_dialog discard");
        dorir_console = 1;
    }
    // Writes name.dlg and shows it; the dialog's window.
    dlgwindf* show(const std::string& name, const std::string& text) {
        testkit::writefile(name + ".dlg", text);
        // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot stand in a
        // function that returns one. The result may therefore be null, and callers assert on it.
        EXPECT_EQ(testkit::rcof(testkit::run("_dialog show " + name)), 0) << name;
        return window_of(dlg_topobject(name + "_dlg"));
    }
    // Finds a control by its full name: "main.b" for one on a page, the bare "ok1" for a command
    // button. The pointer belongs to the window's list, so it must not be used once the window is
    // gone; an unknown name gives null.
    static dctldf* ctl(dlgwindf* w, const std::string& name) {
        for (auto& v : w->ctls)
            if (v->name == name) return v.get();
        return nullptr;
    }
};

// Text of a dialog with n pages named p0, p1 and so on, each holding one text control tx. The page
// area is 400 by 300, and buttons adds a single OK.
std::string pages(int n, bool buttons) {
    std::string t = "VERSION 10\nPOSITION . . 400 300\n";
    if (buttons) t += "OK ok1\n";
    for (int i = 0; i < n; i++)
        t += "DIALOG p" + std::to_string(i) + ", title(\"T\") tabtitle(\"Tab" + std::to_string(i) +
             "\")\nBEGIN\n  TEXT tx 10 10 100 ., label(\"x\")\nEND\n";
    return t;
}

// The sizes add up from the 400 by 300 of POSITION: a button row adds 35 to the height, and tabs
// add 24 to the width and 50 to the height. Three pages with OK thus give 424 by 300 + 35 + 50 =
// 385.
TEST_F(DlgWin, WindowSizeByPagesAndButtons) {
    struct casedf {
        int pages;
        bool buttons;
        double w, h;
        bool tabs;
    };
    const casedf cases[] = {
        {1, false, 400, 300, false}, {1, true, 400, 335, false}, {3, true, 424, 385, true}, {2, false, 424, 350, true},
    };
    int i = 0;
    for (const casedf& c : cases) {
        // A name of its own for each case, so that no case meets the dialog object or file of the
        // one before.
        const std::string name = "sz" + std::to_string(i++);
        dlgwindf* w = show(name, pages(c.pages, c.buttons));
        ASSERT_TRUE(w) << name;
        EXPECT_EQ(w->cw, c.w) << name;
        EXPECT_EQ(w->ch, c.h) << name;
        EXPECT_EQ(w->tabs != nullptr, c.tabs) << name;
        // A dialog of one page has no tab control at all, so tabs is null there and cannot be
        // asked for its count.
        if (c.tabs) {
            EXPECT_EQ(w->tabs->tabCount(), c.pages);
            EXPECT_EQ(w->tabs->tabLabel(c.pages - 1), "Tab" + std::to_string(c.pages - 1));
        }
    }
}

TEST_F(DlgWin, CommandButtonsRightToLeftAndIconsLeftToRight) {
    const std::string t = "VERSION 10\nPOSITION . . 400 300\nCANCEL c1\nSUBMIT s1\nHELP h1\nCOPY k1\n"
                          "DIALOG main\nBEGIN\n  TEXT tx 10 10 100 ., label(\"x\")\nEND\n";
    dlgwindf* w = show("btns", t);
    ASSERT_TRUE(w);
    // Without OK, Cancel takes the rightmost place.
    EXPECT_EQ(w->buttons[BT_CANCEL]->c->frame(), (Rect{312, 301, 84, 32}));
    // Text buttons are packed leftwards without a gap: 312 - 84 = 228. The icons run the other way
    // with 3 between them: 10 + 22 + 3 = 35.
    EXPECT_EQ(w->buttons[BT_SUBMIT]->c->frame(), (Rect{228, 301, 84, 32}));
    EXPECT_EQ(w->buttons[BT_HELP]->c->frame(), (Rect{10, 303, 22, 22}));
    EXPECT_EQ(w->buttons[BT_COPY]->c->frame(), (Rect{35, 303, 22, 22}));
    // The buttons array is indexed by kind, and a kind the dialog file does not declare leaves its
    // entry null.
    EXPECT_FALSE(w->buttons[BT_OK]);
}

// Three placements in turn: the first window is centred, the second is offset by 22 both ways from
// the one standing, and after a discard the third opens where the second was, at fa.x + 22 and not
// a further 22 along.
TEST_F(DlgWin, CentredThenCascadedThenWhereTheLastOneWent) {
    winsys::Rect s = winsys::app()->screens().front();
    dlgwindf* a = show("pa", pages(1, true));
    ASSERT_TRUE(a);
    const winsys::Rect fa = a->window->frame();
    EXPECT_EQ(fa.x, s.x + (s.w - fa.w) / 2);
    dlgwindf* b = show("pb", pages(1, true));
    ASSERT_TRUE(b);
    EXPECT_EQ(b->window->frame().x, fa.x + 22);
    EXPECT_EQ(b->window->frame().y, fa.y + 22);
    testkit::run("_dialog discard");
    dlgwindf* c = show("pc", pages(1, true));
    ASSERT_TRUE(c);
    EXPECT_EQ(c->window->frame().x, fa.x + 22);
}

// The frame is not simply the written position: a dot takes the family's default, and each family
// then shifts or trims the result. A TEXT at y 70 lands at 74 with height 14, and a FRAME of
// height 100 becomes 101. Some heights are overruled even when written: VARLIST asks for 50 and
// gets 22, and RADIO r2 asks for 50 and gets 14.
TEST_F(DlgWin, ControlGeometryByFamily) {
    const std::string t = "VERSION 10\nPOSITION . . 400 400\nDIALOG main\nBEGIN\n"
                          "  BUTTON b 10 10 . ., label(\"B\")\n"
                          "  CHECKBOX ck 10 40 100 ., label(\"C\")\n"
                          "  TEXT tx 10 70 100 ., label(\"T\")\n"
                          "  TEXTBOX tb 10 100 100 ., label(\"TB\")\n"
                          "  FRAME fr 10 140 100 100\n"
                          "  GROUPBOX gb 120 140 100 100, label(\"G\")\n"
                          "  SPINNER sp 10 250 . ., min(1) max(20) default(5)\n"
                          "  VARLIST vl 10 280 . 50\n"
                          "  LISTBOX lb 10 310 100 ., contents(rows)\n"
                          "  RADIO r1 250 10 100 ., first label(\"a\")\n"
                          "  RADIO r2 250 30 100 50, last label(\"b\")\n"
                          "END\nLIST rows\nBEGIN\n  a\n  b\nEND\n";
    dlgwindf* w = show("geo", t);
    ASSERT_TRUE(w);
    struct casedf {
        const char* name;
        Rect r;
    };
    // Positions are chosen so that controls of different families do not share a place, and both
    // ends of the radio group are covered.
    const casedf cases[] = {
        {"main.b", {10, 11, 80, 19}},   {"main.ck", {10, 43, 100, 14}},   {"main.tx", {10, 74, 100, 14}},
        {"main.tb", {10, 104, 100, 30}}, {"main.fr", {10, 140, 100, 101}}, {"main.gb", {120, 140, 100, 100}},
        {"main.sp", {10, 249, 60, 22}}, {"main.vl", {10, 280, 210, 22}},  {"main.lb", {10, 311, 100, 99}},
        {"main.r1", {250, 13, 100, 14}}, {"main.r2", {250, 33, 100, 14}},
    };
    for (const casedf& c : cases) {
        dctldf* v = ctl(w, c.name);
        ASSERT_TRUE(v) << c.name;
        EXPECT_EQ(v->c->frame(), c.r) << c.name;
    }
    // The defaults a push button took are written back into its pos.
    i32 p[4];
    // The blob holds four 32-bit integers in the order x, y, width, height. It keeps the default
    // height 20, while the frame checked above is the adjusted 19.
    std::memcpy(p, get_blob(ctl(w, "main.b")->key, "pos"), sizeof p);
    EXPECT_EQ(p[2], 80);
    EXPECT_EQ(p[3], 20);
}

// A cirec ties a control's object key to its view, page and dialog. Filling in one end, the view
// hc or the key cck, is enough for ci_resolve to find the rest.
TEST_F(DlgWin, LinksResolveFromEitherEnd) {
    dlgwindf* w = show("lk", pages(3, true));
    ASSERT_TRUE(w);
    // A control on the third page, so that a lookup that stopped at the first page would be
    // noticed.
    dctldf* v = ctl(w, "p2.tx");
    ASSERT_TRUE(v);
    cirec a;
    a.hc = v;
    ci_resolve(&a, true);
    EXPECT_EQ(a.cck, v->key);
    EXPECT_EQ(a.dck, w->pages[2].key);
    EXPECT_EQ(a.rck, w->dialog);
    EXPECT_EQ(a.hr, w);
    EXPECT_EQ(a.hp, w->pages[2].view);
    EXPECT_EQ(a.ctype, CT_TEXT);
    cirec b;
    b.cck = v->key;
    ci_resolve(&b, true);
    EXPECT_EQ(b.hc, v);
    EXPECT_EQ(b.hr, w);
    // Once the window is gone no object names a view.
    testkit::run("_dialog discard lk_dlg");
    // The discard has made w and v stale, so the check goes through the object's name instead of
    // either pointer.
    EXPECT_EQ(get_blob(dlg_topobject("lk_dlg"), "_dlg_hwnd"), nullptr);
}

// The lists differ in length on purpose: "Three" has a label but no value, which exercises the end
// of the shorter list in both directions.
TEST_F(DlgWin, ValueLabelMapping) {
    const std::string t = "VERSION 10\nPOSITION . . 400 300\nDIALOG main\nBEGIN\n"
                          "  COMBOBOX cb 10 10 100 ., contents(labs) values(vals) dropdownlist\n"
                          "END\nLIST labs\nBEGIN\n  One\n  Two\n  Three\nEND\nLIST vals\nBEGIN\n  1\n  2\nEND\n";
    dlgwindf* w = show("vm", t);
    ASSERT_TRUE(w);
    cirec ci = ci_of(ctl(w, "main.cb"));
    struct casedf {
        const char* in;
        int index;
        const char* out;
    };
    // A text is matched as a value and also as a label: "2" is the second value and becomes "Two",
    // while "One" is already a label and stays, with index 0. A text in neither list gives -1 and
    // is left alone.
    const casedf v2l[] = {{"2", 1, "Two"}, {"One", 0, "One"}, {"Three", 2, "Three"}, {"9", -1, "9"}};
    for (const casedf& c : v2l) {
        std::string s = c.in;
        EXPECT_EQ(kv_value2label(ci, &s), c.index) << c.in;
        EXPECT_EQ(s, c.out) << c.in;
    }
    std::string s = "Two";
    kv_label2value(ci, &s);
    EXPECT_EQ(s, "2");
    s = "Three";   // beyond the values list: stays
    kv_label2value(ci, &s);
    EXPECT_EQ(s, "Three");
    std::string out;
    // Returns 0 when the entry exists and 1 when it does not. The last argument picks the label
    // instead of the value, so index 2 fails below because the values list ends at index 1.
    EXPECT_EQ(kv_index2value(ci, 0, &out, false), 0);
    EXPECT_EQ(out, "1");
    EXPECT_EQ(kv_index2value(ci, 1, &out, true), 0);
    EXPECT_EQ(out, "Two");
    EXPECT_EQ(kv_index2value(ci, -1, &out, false), 1);
    EXPECT_EQ(kv_index2value(ci, 2, &out, false), 1);
}

// The selection from a to b is replaced, and a space is added on a side only where a non-blank
// character touches the insertion. "ab" split at 1 gives "a x b", while "a " needs no second space
// and an empty field gets none.
TEST(DlgWinText, SmartInsertion) {
    struct casedf {
        const char* text;
        size_t a, b;
        const char* ins;
        const char* out;
    };
    const casedf cases[] = {
        {"a", 1, 1, "x", "a x"},       {"", 0, 0, "x", "x"},          {"a ", 2, 2, "x", "a x"},
        {"ab", 1, 1, "x", "a x b"},    {"a b", 1, 2, "x", "a x b"},   {"(a)", 1, 2, "y", "( y )"},
    };
    for (const casedf& c : cases) {
        winsys::Control k(ControlKind::edit, nullptr, nullptr);
        k.setText(c.text);
        // The offsets refer to the text just set, so the selection has to follow setText.
        k.setSelection(c.a, c.b);
        smart_insert(&k, c.ins);
        EXPECT_EQ(k.text(), c.out) << c.text;
    }
    // A field that never had the focus: its whole text is replaced.
    winsys::Control k(ControlKind::edit, nullptr, nullptr);
    k.setText("old");
    smart_insert(&k, "new");
    EXPECT_EQ(k.text(), "new");
}

// Accepts exactly three whole numbers from 0 to 255 with single spaces between them, and returns
// 0. A double space, a missing or fourth number, or an empty text returns 1.
TEST(DlgWinText, ColourTexts) {
    struct casedf {
        const char* text;
        int rc, r, g, b;
    };
    const casedf cases[] = {
        {"255 255 255", 0, 255, 255, 255}, {"255 0 128", 0, 255, 0, 128}, {"256 0 0", 1, 0, 0, 0},
        {"0  0 0", 1, 0, 0, 0},            {"-1 0 0", 1, 0, 0, 0},        {"1 2", 1, 0, 0, 0},
        {"", 1, 0, 0, 0},                  {"10 20 30 40", 1, 0, 0, 0},
    };
    for (const casedf& c : cases) {
        int r = 0, g = 0, b = 0;
        EXPECT_EQ(getrgbfromval_wrk(c.text, &r, &g, &b), c.rc) << c.text;
        if (c.rc == 0) {
            // The parentheses around the vectors are needed: the preprocessor would otherwise
            // split the macro's arguments at the commas inside the braces.
            EXPECT_EQ((std::vector<int>{r, g, b}), (std::vector<int>{c.r, c.g, c.b})) << c.text;
        }
    }
}

// An extension is added only if the last path component has none: the dot in the directory "/a.b"
// does not count, a trailing dot is reused instead of doubled, and "results.log" keeps its own.
// The return value tells whether the name changed.
TEST(DlgWinText, BrowseExtensions) {
    struct casedf {
        const char* name;
        const char* ext;
        bool added;
        const char* out;
    };
    const casedf cases[] = {
        {"results", ".txt", true, "results.txt"},  {"results.", ".txt", true, "results.txt"},
        {"results.log", ".txt", false, "results.log"}, {"/a.b/results", ".dta", true, "/a.b/results.dta"},
    };
    for (const casedf& c : cases) {
        std::string n = c.name;
        EXPECT_EQ(browse_append_ext(&n, c.ext), c.added) << c.name;
        EXPECT_EQ(n, c.out) << c.name;
    }
}

// The entry is padded with a blank on both sides, and from and to bound its first argument, ready
// to be typed over. In " atan2(y,x) " the y is at 7, so the range is 7 to 8; for max, x1 spans 5
// to 7.
TEST(DlgWinText, ExpressionInserts) {
    struct casedf {
        const char* entry;
        const char* text;
        size_t from, to;
    };
    // Both ends are npos when there is no argument to select, as for an operator or empty
    // parentheses.
    const size_t none = std::string::npos;
    const casedf cases[] = {
        {"atan2(y,x)", " atan2(y,x) ", 7, 8}, {"runiform()", " runiform() ", none, none},
        {">", " > ", none, none},             {"abs(x)", " abs(x) ", 5, 6},
        {"max(x1,x2,...,xn)", " max(x1,x2,...,xn) ", 5, 7},
    };
    for (const casedf& c : cases) {
        std::string t;
        size_t a, b;
        exp_insert_text(c.entry, &t, &a, &b);
        EXPECT_EQ(t, c.text) << c.entry;
        EXPECT_EQ(a, c.from) << c.entry;
        EXPECT_EQ(b, c.to) << c.entry;
    }
}

TEST_F(DlgWin, EditFieldLimitsAndDefaults) {
    testkit::run("scalar dummy = 1");
    // Has to exist before the dialog is shown, since two of the controls take their default from
    // it.
    testkit::run("global MYWORD hello");
    const std::string t = "VERSION 10\nPOSITION . . 400 300\nDIALOG main\nBEGIN\n"
                          "  EDIT m5 10 10 100 ., max(5)\n"
                          "  EDIT num 10 40 100 ., numonly\n"
                          "  EDIT g 10 70 100 ., default(global MYWORD)\n"
                          "  SPINNER sp 10 100 . ., min(1) max(20) default(global MYWORD)\n"
                          "  COLOR co 10 130 . ., default(300 0 0)\n"
                          "END\n";
    dlgwindf* w = show("ed", t);
    ASSERT_TRUE(w);
    dctldf* m5 = ctl(w, "main.m5");
    m5->c->userType("abcdefg");
    EXPECT_EQ(m5->c->text(), "abcde");
    EXPECT_EQ(get_text(m5->key, "value"), "abcde");
    dctldf* num = ctl(w, "main.num");
    struct casedf {
        const char* typed;
        const char* stays;
    };
    // The rows depend on their order: "e" is refused and the field falls back to the "-1.5" that
    // the row before left there. An empty text is accepted, so the field can be cleared.
    const casedf nums[] = {{"-1.5", "-1.5"}, {"e", "-1.5"}, {"", ""}};
    for (const casedf& c : nums) {
        num->c->userReplaceText(c.typed);
        EXPECT_EQ(num->c->text(), c.stays) << c.typed;
        EXPECT_EQ(get_text(num->key, "value"), c.stays) << c.typed;
    }
    EXPECT_EQ(ctl(w, "main.g")->c->text(), "hello");
    // A word is no number: the spinner keeps its minimum; a colour outside 0-255 is red.
    EXPECT_EQ(ctl(w, "main.sp")->c->number(), 1);
    EXPECT_EQ(get_text(ctl(w, "main.co")->key, "value"), "255 0 0");
}

}  // namespace

namespace {

// The dialog and each page keep a copy of the Variables window's click target as it was when
// the window was built; the copies go with the window.
TEST_F(DlgWin, TheClickTargetOfTheBuildIsKeptByTheDialogAndItsPages) {
    // Taken before the dialog is built, so that it holds the same target the build copies; the
    // copies are then compared byte for byte.
    shell::vwtargetdf before;
    shell::vwin_get_target(&before);
    dlgwindf* w = show("vt", pages(2, true));
    ASSERT_TRUE(w);
    for (clskey k : {w->dialog, w->pages[0].key, w->pages[1].key}) {
        const void* b = get_blob(k, "_dlg_vwtarget");
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(std::memcmp(b, &before, sizeof before), 0);
    }
    testkit::run("_dialog discard vt_dlg");
    EXPECT_EQ(get_blob(dlg_topobject("vt_dlg"), "_dlg_vwtarget"), nullptr);
}

// Where the last top-level dialog was moved is written to the section "Programmable Dialog"
// and read back from it; a child dialog's move leaves it; the defaults put it at (265, 505).
// A modal child stands as a sheet on its parent's window; a reset with the sheet standing
// closes both windows and runs no dialog's close path on the objects the reset frees.
TEST_F(DlgWin, AModalChildIsASheetOnItsParentUntilAReset) {
    dlgwindf* p = show("sp", "VERSION 10\nPOSITION . . 300 100\nOK ok1\nCANCEL can1\nDIALOG main, title(\"Parent\")\n"
                             "BEGIN\n  EDIT ed 10 10 100 .\nEND\n");
    ASSERT_NE(p, nullptr);
    // Written by hand rather than through show, because the child must be created by its parent
    // and not shown as a top-level dialog.
    testkit::writefile("sk.dlg", "VERSION 10\nPOSITION . . 200 80\nOK ok1\nCANCEL can1\nDIALOG main, title(\"Kid\")\n"
                                 "BEGIN\n  EDIT ed 10 10 100 .\nEND\n");
    ASSERT_EQ(testkit::rcof(testkit::run(".sp_dlg.create CHILD sk AS kid")), 0);
    // The child's object is named after the parent with c1 appended, not after its own file sk or
    // the name kid.
    dlgwindf* k = window_of(dlg_topobject("sp_c1"));
    ASSERT_NE(k, nullptr);
    // Kept before the reset because p and k are gone after it. From then on these pointers are
    // only compared with the window list, never followed.
    winsys::Window *pw = p->window, *kw = k->window;
    EXPECT_EQ(kw->sheetParent(), pw);
    EXPECT_EQ(pw->sheet(), kw);
    EXPECT_TRUE(pw->refusesInput());
    EXPECT_EQ(winsys::app()->keyWindow(), kw);
    engine_reset();
    const std::vector<winsys::Window*>& ws = winsys::app()->windows();
    EXPECT_EQ(std::find(ws.begin(), ws.end(), pw), ws.end());
    EXPECT_EQ(std::find(ws.begin(), ws.end(), kw), ws.end());
    // Gives anything put off until the next pump its turn after the reset, while the test can
    // still notice trouble.
    winsys::app()->pumpOnce(0);
    // TearDown still has a command to run, so the engine and the headless window system are set up
    // again first.
    SetUp();
}

// Reset and OK are pressed inside the window system's call of the button's hook (here a timer
// of the pump's, as a click is one of its events), and Reset builds the dialog anew in it: the
// old window's record, controls and hooks stay until the pump's next pass outside every
// callback, so that the press ends in a live button, and then go. The hook as pressed keeps
// what it uses after the press in itself, so that a hook freed under its own call shows.
TEST_F(DlgWin, ResetAndOkTakeTheWindowApartOnlyOnceTheirPressHasEnded) {
    dlgwindf* w = show("rs", "VERSION 10\nPOSITION . . 300 100\nOK ok1\nRESET res1\nDIALOG main, title(\"R\")\n"
                             "BEGIN\n  EDIT ed 10 10 100 .\nEND\n");
    ASSERT_NE(w, nullptr);
    winsys::App* a = winsys::app();
    for (const char* button : {"res1", "ok1"}) {
        SCOPED_TRACE(button);
        // Looked up afresh on each round, since pressing Reset in the first round replaced the
        // window that w points to.
        dlgwindf* now = window_of(dlg_topobject("rs_dlg"));
        ASSERT_NE(now, nullptr);
        dctldf* b = ctl(now, button);
        ASSERT_NE(b, nullptr);
        // A copy, because the assignment below overwrites the control's hook with a wrapper that
        // calls this one.
        const std::function<void()> press = b->c->onAction;
        const std::string after(100, 'p');
        size_t used = 0;
        // A weak pointer watches the window's record without keeping it alive, so it expires when
        // the record is freed.
        std::weak_ptr<char> record = now->alive;
        bool kept = false;
        // press, after and record are copied into the hook itself, so they last only as long as it
        // does. The results go out by reference to locals of the test, which outlive it.
        b->c->onAction = [press, after, &used, &kept, record] {
            press();
            // A modal loop the press runs pumps inside it: the record stays all the same.
            winsys::app()->pumpOnce(0);
            kept = !record.expired();
            used = after.size();
        };
        // A timer without delay or repeat, so the click happens inside a pump callback, as a real
        // one would.
        a->addTimer(0, false, [c = b->c] { c->userClick(); });
        a->pumpOnce(0);
        EXPECT_EQ(used, 100u) << "the press ran to its end";
        EXPECT_TRUE(kept) << "the old record stays while the press runs";
        // The first pass ran the press; this one starts outside it and is where the old record may
        // be freed.
        a->pumpOnce(0);
        EXPECT_TRUE(record.expired()) << "the old record goes at the next pass outside the press";
    }
    EXPECT_EQ(window_of(dlg_topobject("rs_dlg")), nullptr) << "OK closed the dialog";
}

TEST_F(DlgWin, TheLastDialogPointLivesInThePreferenceSection) {
    // Set up before anything is saved, so that the test writes to scratch preferences.
    testkit::scratch_prefs prefs("dorirdlgpoint");
    dlgwindf* w = show("dp", pages(1, true));
    ASSERT_TRUE(w);
    const Rect f = w->window->frame();
    w->window->setFrame({f.x + 40, f.y + 30, f.w, f.h});
    const winsys::Point moved = last_dialog_point();
    // The moved point has to differ from the defaults, or the read at the end would prove nothing.
    EXPECT_FALSE(moved.x == 265 && moved.y == 505);
    dialog_point_save();
    // Stored as whole numbers, hence the casts. The -1 is what comes back if the entry is absent.
    EXPECT_EQ(prefgetnint("Programmable Dialog", "x", -1), static_cast<int>(moved.x));
    EXPECT_EQ(prefgetnint("Programmable Dialog", "y", -1), static_cast<int>(moved.y));
    // Changes the point in memory but not the stored section, so the read that follows can bring
    // the moved point back.
    dialog_point_defaults();
    EXPECT_EQ(last_dialog_point().x, 265);
    EXPECT_EQ(last_dialog_point().y, 505);
    dialog_point_read();
    EXPECT_EQ(last_dialog_point().x, static_cast<int>(moved.x));
    EXPECT_EQ(last_dialog_point().y, static_cast<int>(moved.y));
}

}  // namespace
