// Dialog windows: building the window of a dialog object (pages as tabs, the command buttons,
// the controls), placing it, the command buttons and the delivery of the command they build,
// the close box, closing and child dialogs, and the member programs of dialog objects.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "dialogs/dlgrt.h"
#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/loopstate.h"
#include "engine/base/reset.h"
#include "engine/base/textout.h"
#include "engine/classes/clsapi.h"
#include "engine/classes/clsarray.h"
#include "engine/classes/clstype.h"
#include "engine/data/checks.h"
#include "engine/data/vartype.h"
#include "engine/dialog/dlgbuild.h"
#include "engine/dialog/dlgclass.h"
#include "engine/dialog/dlgdefaults.h"
#include "engine/dialog/dlgmsg.h"
#include "engine/dialog/dlgparse.h"
#include "engine/dialog/dlgpgm.h"
#include "engine/graphics/gedi.h"
#include "engine/dialog/dlgseam.h"
#include "engine/dialog/dlgtable.h"
#include "engine/kernel/kernel.h"
#include "engine/kernel/prefs.h"
#include "engine/kernel/settings.h"
#include "engine/output/spout.h"
#include "engine/parse/tokenizer.h"
#include "shell/appglue.h"
#include "shell/cmdview.h"
#include "shell/kvutil.h"
#include "shell/variables.h"

namespace dorir::dialogs {

using winsys::App;
using winsys::Key;
using winsys::KeyEvent;
using winsys::Point;

// Geometry of the window (points).
constexpr double TAB_EXTRA_W = 24, TAB_EXTRA_H = 50, BUTTON_EXTRA_H = 35;
constexpr double PUSH_W = 84, PUSH_H = 32, ICON_W = 22, ICON_H = 22, ICON_STEP = 25;
constexpr double CASCADE_STEP = 22;   // the next dialog's top-left, right and down of the last
constexpr double PAGE_X = 9, PAGE_Y = 27;   // a page inside the tab view

// Placement state: where the next dialog cascades from, where the last one went, the open
// dialogs (most recently activated first) and where the last top-level dialog was moved.
static Point cascadePt, oldPt;
// The same default stands in placement_reset and dialog_point_defaults, so a change of it has to
// be made in all three places.
static Point dialog_point{265, 505};
// These pointers are borrowed, the records belong to owned. destroy_window therefore takes a
// window out of this list before its record moves to the graveyard, or dialog_list would hand out
// a record about to be freed.
static std::vector<dlgwindf*> opened;
// The open windows' records, and the closed ones freed at the pump's next pass outside every
// callback (destroy_window). A dialog still open when the program exits keeps its window, whose
// widgets the window system holds to the end: the lists are made once and never destroyed, so
// that no widget goes after the toolkit's own state has gone.
static std::vector<std::unique_ptr<dlgwindf>>& owned = *new std::vector<std::unique_ptr<dlgwindf>>;
static std::vector<std::unique_ptr<dlgwindf>>& graveyard = *new std::vector<std::unique_ptr<dlgwindf>>;

static void release() {
    opened.clear();
    // Every record is closing first: a parent's window closing its sheets runs no dialog's
    // close path (the class system goes with the reset).
    for (auto& w : owned) w->closing = true;
    // The windows are closed while their records still stand, because a sheet's willClose hook
    // reads the record's closing flag during the close. Clearing owned first would leave that hook
    // with a freed record.
    for (auto& w : owned)
        if (w->window) w->window->close();
    owned.clear();
    graveyard.clear();
}
static const resetter reset_here({cascadePt, oldPt, dialog_point}, release);

std::vector<dlgwindf*>& dialog_list() { return opened; }
// Setting cascadePt to (0, 0) has a meaning of its own: create_resource takes it as "no dialog
// placed yet" and centres the next window instead of cascading it.
void placement_reset() {
    cascadePt = oldPt = Point{};
    dialog_point = {265, 505};
}

// Where the last top-level dialog was moved to, kept in the preference store's section
// "Programmable Dialog" (read once at start-up, written with the other settings).
constexpr const char* DIALOG_SECTION = "Programmable Dialog";
Point last_dialog_point() { return dialog_point; }
void dialog_point_defaults() { dialog_point = {265, 505}; }
void dialog_point_read() {
    // The present value goes along as the fallback, so dialog_point_defaults has to run before
    // this if the fallback is to be (265, 505). The cast drops a fraction: 265.5 goes in as 265.
    dialog_point.x = prefgetnint(DIALOG_SECTION, "x", static_cast<int>(dialog_point.x));
    dialog_point.y = prefgetnint(DIALOG_SECTION, "y", static_cast<int>(dialog_point.y));
}
void dialog_point_save() {
    prefsavenint(DIALOG_SECTION, "x", static_cast<int>(dialog_point.x));
    prefsavenint(DIALOG_SECTION, "y", static_cast<int>(dialog_point.y));
}

int dbg(int rc, const std::string& text) {
    // The switch governs the trace and not the result: rc comes back unchanged either way, so
    // callers can leave with "return dbg(111, ...)" and callers that go on pass 0.
    if (dorir_debug) {
        keep lev(c_outlev, u8{LEV_ERROR});
        spout21(text.c_str());
    }
    return rc;
}

// ---- links and the control-interface record --------------------------------------------------

template <typename T>
static T* blobptr(clskey k, const char* name) {
    // The blob holds the bytes of a pointer, not the object itself, and memcpy reads them whatever
    // the blob's alignment. Neither the type nor the size is checked here, so a blob has to be
    // read with the same T that setblob wrote under that name.
    const void* b = get_blob(k, name);
    if (!b) return nullptr;
    T* p;
    std::memcpy(&p, b, sizeof p);
    return p;
}

template <typename T>
static int setblob(clskey k, const char* name, T* p) {
    // It is the address of the parameter that is passed, so the bytes stored are the pointer's
    // own. Ownership does not move: the blob has to be cleared or overwritten before the object it
    // names goes away.
    return declare_or_set_blob(k, name, &p, sizeof p);
}

dctldf* view_of(clskey control) { return blobptr<dctldf>(control, "cwnd"); }
dlgwindf* window_of(clskey dialog) { return static_cast<dlgwindf*>(dialog_window(dialog)); }

// The link is a name looked up among the top objects, not a kept pointer. It gives null both for
// an object without the name and for a name whose dialog no longer exists.
clskey dialog_of(clskey control) {
    const std::string n = get_text(control, "_dlg_rsrcname");
    return n.empty() ? nullptr : dlg_topobject(n);
}

// The quiet form is needed here because a command button has no page: its dck and hp stay null, so
// its record can't become complete, and that is no error.
cirec ci_of(dctldf* v) {
    cirec ci;
    ci.hc = v;
    ci_resolve(&ci, true);
    return ci;
}

// Each step fills a field only while it is null, from fields set by the caller or by the steps
// before, so the order matters. Starting from a control's view alone: cck is its key, dck its
// page, hr its window, rck that window's dialog, and hp comes from the page's "_dlg_dwnd" blob.
// What the caller set is not overwritten.
void ci_resolve(cirec* ci, bool quiet) {
    if (!ci->cck && ci->hc) ci->cck = ci->hc->key;
    if (!ci->hc && ci->cck) ci->hc = view_of(ci->cck);
    if (!ci->dck && ci->hc) ci->dck = ci->hc->page;
    if (!ci->hr && ci->hc) ci->hr = ci->hc->win;
    if (!ci->rck && ci->hr) ci->rck = ci->hr->dialog;
    if (!ci->hr && ci->rck) ci->hr = window_of(ci->rck);
    if (!ci->rck && ci->dck) ci->rck = dialog_of(ci->dck);
    if (!ci->rck && ci->cck) ci->rck = dialog_of(ci->cck);
    if (!ci->hp && ci->dck) ci->hp = blobptr<Control>(ci->dck, "_dlg_dwnd");
    if (!ci->ctype && ci->cck) ci->ctype = getctrltypefromkey(ci->cck);
    const bool complete = ci->cck && ci->dck && ci->rck && ci->hc && ci->hp && ci->hr;
    // The alert needs a control key. A record that names just a dialog, as build_message and
    // dlg_execute make, stays incomplete without an alert even when quiet is false.
    if (!complete && !quiet && ci->cck) {
        char b[200];
        std::snprintf(b, sizeof b, "cck=%p dck=%p rck=%p hc=%p hp=%p hr=%p", static_cast<void*>(ci->cck),
                      static_cast<void*>(ci->dck), static_cast<void*>(ci->rck), static_cast<void*>(ci->hc),
                      static_cast<void*>(ci->hp), static_cast<void*>(ci->hr));
        bigalert(ALERT_STOP, "ctrlinfo couldn't fully resolve!", b);
    }
}

// Only the control and dialog keys are handed on; the views and the type are worked out again for
// the engine's own record. Empty text returns 0, the same as a message not carried out, without
// reaching the handler.
int message(const cirec& ci, const std::string& text) {
    if (text.empty()) return 0;
    ctrlinfodf e;
    ci_init(&e);
    e.cck = ci.cck;
    e.rck = ci.rck;
    ci_resolve_wrk(&e, 1);
    return handle_message(&e, text.c_str());
}

int message_guarded(const cirec& ci, const std::string& text, const char* label) {
    // Controls without a msgcount member have no guard and send directly.
    if (!ci.cck || !dlg_member(ci.cck, "msgcount")) return message(ci, text);
    double n = get_num(ci.cck, "msgcount");
    if (n == misval || n < 0) n = 0;
    // Two runs may be nested, the third is refused. The first call finds 0 and sets 1, a message
    // that sends itself again finds 1 and sets 2, and the next finds 2, where 2 + 1 > 2 stops it.
    // The refusal returns 1, as if carried out, so that the caller does not try something else.
    if (n + 1 > 2) {
        if (dorir_debug) {
            keep lev(c_outlev, u8{LEV_ERROR});
            spout21("possible endless loop prevented in ");
            spout21(label);
            newline();
        }
        return 1;
    }
    declare_or_set_num(ci.cck, "msgcount", n + 1);
    const clskey k = ci.cck;
    int r = message(ci, text);
    // The count is read again rather than set back to n, since the message may have changed it.
    // Nested runs take off what they add, so after the first call it normally reads 1 and goes to
    // 0. A missing count is taken as 1, and the maximum keeps the result from going below 0.
    double now = get_num(k, "msgcount");
    declare_or_set_num(k, "msgcount", std::max(0.0, (now == misval ? 1 : now) - 1));
    return r;
}

// ---- building the window ---------------------------------------------------------------------

static const char* const btnmembers[7] = {"", "_dlg_btnok", "_dlg_btncancel", "_dlg_btnsubmit",
                                          "_dlg_btnreset", "_dlg_btnhelp", "_dlg_btncopy"};

// Finding a button takes two steps: the dialog's text under the type's name gives the member's
// name, and that member is the button object. Null means the dialog has no such button, which is
// an ordinary case. The type indexes btnmembers unchecked and has to be 1 to 6; slot 0 is a filler
// because the BT_ codes start at 1.
static clskey button_object(clskey dlg, int type) {
    const std::string n = get_text(dlg, btnmembers[type]);
    return n.empty() ? nullptr : dlg_member(dlg, n.c_str());
}

// The dialog's on-event messages of its build (busy flags cleared for a synchronous-only
// dialog that the dialog command created).
static void build_message(clskey dlg, const std::string& text) {
    const bool sync = get_num(dlg, "_dlg_dialog_cmd_call") == 1 && get_num(dlg, "_dlg_asynchronous") == 0;
    // When the dialog is not such a one, the flags are set to the values they already have, so the
    // two guards change nothing. Both last for this call, which covers the whole run of the
    // message.
    keep<u8> b(dorir_busy, sync ? u8{0} : dorir_busy);
    keep<u8> r(realbusy, sync ? u8{0} : realbusy);
    cirec ci;
    ci.rck = dlg;
    message(ci, text);
}

static void save_position(clskey dlg, double x, double y) {
    clskey p;
    // A position that can't be stored is given up silently; the window itself is not affected.
    if (declare_or_get_class(dlg, "_dlg_POSITION", "d_position", &p)) return;
    declare_or_set_num(p, "xloc", x);
    declare_or_set_num(p, "yloc", y);
}

static Rect first_screen() {
    App* a = winsys::app();
    std::vector<Rect> s = a ? a->screens() : std::vector<Rect>{};
    // Without an application or a screen the placement still gets a rectangle to calculate with,
    // 1280 by 800 at the origin, so the functions below need no case for it.
    return s.empty() ? Rect{0, 0, 1280, 800} : s.front();
}

// The next cascade point: right and down of p, back to the screen's top-left area when the
// window would leave the screen.
static Point cascade_from(Point p, const Rect& frame) {
    Rect s = first_screen();
    Point n{p.x + CASCADE_STEP, p.y + CASCADE_STEP};
    // On a 1280 by 800 screen at the origin with a 400 by 300 frame, (850, 100) gives (872, 122),
    // as 872 + 400 = 1272 still fits. The step after that would be (894, 144), whose right edge at
    // 1294 is outside, so the cascade starts again at (22, 22).
    if (n.x + frame.w > s.x + s.w || n.y + frame.h > s.y + s.h) n = {s.x + CASCADE_STEP, s.y + CASCADE_STEP};
    return n;
}

// A top-left point that keeps the window on the first screen.
static Point on_screen(Point p, const Rect& frame) {
    Rect s = first_screen();
    // The inner maximum keeps the upper bound from falling below the lower one, which std::clamp
    // does not allow. A 400 wide frame at x 1000 on a 1280 wide screen moves to 880; a 1500 wide
    // frame would have the bound -220, gets 0 instead and sits at the left edge with its right
    // side cut off.
    p.x = std::clamp(p.x, s.x, std::max(s.x, s.x + s.w - frame.w));
    p.y = std::clamp(p.y, s.y, std::max(s.y, s.y + s.h - frame.h));
    return p;
}

// A null result tells the caller's loop that no button stands at this place, so the loop does not
// move on to the next one.
static dctldf* make_button(dlgwindf* w, int type, ControlKind kind, const Rect& r) {
    clskey b = button_object(w->dialog, type);
    if (!b) return nullptr;
    auto v = std::make_unique<dctldf>();
    v->key = b;
    v->win = w;
    v->btntype = type;
    v->name = get_text(w->dialog, btnmembers[type]);
    v->c = w->root->add(kind, r);
    static const char* const icons[7] = {"", "", "", "", "small_reset", "small_help", "small_copy"};
    static const char* const tips[7] = {"", "", "", "", "Reset", "Help", "Copy Command to Clipboard"};
    // The icon buttons take their look and tip from the fixed tables, whose first four slots are
    // empty because those types are made as push buttons. The object's own label is used for push
    // buttons alone.
    if (kind == ControlKind::iconbutton) {
        v->c->setTitle(icons[type]);
        v->c->setToolTip(tips[type]);
        // The picture of that name along the ado path (the system directory ships one).
        v->c->setImage(shell::getImageFromName(icons[type]));
    } else {
        v->c->setTitle(get_text(b, "label"));
    }
    // Return presses OK and Escape Cancel wherever the focus is in the window, and Shift-Return
    // Submit.
    if (type == BT_OK) v->c->setKeyEquivalent(Key::ret);
    if (type == BT_CANCEL) v->c->setKeyEquivalent(Key::escape);
    if (type == BT_SUBMIT) v->c->setKeyEquivalent(Key::ret, winsys::MOD_SHIFT);
    v->c->user = v.get();
    dctldf* raw = v.get();
    // The hook holds the window record and the type, not the object's key. The record outlives the
    // press even when the press closes the dialog, since destroy_window puts off freeing it.
    v->c->onAction = [w, type] { push_rsrcbtn(w, type); };
    if (setblob(b, "cwnd", raw)) return nullptr;
    w->buttons[type] = raw;
    // Moving the unique_ptr does not move the view, so the address already stored in the "cwnd"
    // blob, in the control's user field and in the buttons table stays good.
    w->ctls.push_back(std::move(v));
    return raw;
}

// Fills the window: the content, the tab view, the command buttons and the pages.
static int rsrc_onwm_create(dlgwindf* w, double pw, double ph) {
    // A result of -1 leaves the window half built; create_resource then takes it down. The blobs
    // written here are what other code finds the views by.
    clskey dlg = w->dialog;
    const int npages = static_cast<int>(w->pages.size());
    w->root = winsys::createRootControl(w->window);
    w->root->user = w;
    w->root->setFrame({0, 0, w->cw, w->ch});
    // The window is linked to the dialog before the pages are filled, so that code running while
    // controls are created can already get from the dialog to its window.
    if (setblob(dlg, "_dlg_hwnd", w)) return -1;
    // The Variables window's click target as it was when the window was built, kept by the
    // dialog and each of its pages.
    shell::vwtargetdf vt;
    shell::vwin_get_target(&vt);
    if (declare_or_set_blob(dlg, "_dlg_vwtarget", &vt, sizeof vt)) return -1;
    double top_h = ph;   // the content height before the buttons' strip
    if (npages >= 2) {
        // For two pages of 400 by 300 and some buttons the content is 424 by 385. The tab view
        // starts at y 10 and is 340 high, so it ends at 350, just where the 35 point strip for the
        // buttons begins. top_h has to agree with the height that create_resource calculated from
        // the same constants.
        top_h = ph + TAB_EXTRA_H;
        w->tabs = w->root->add(ControlKind::tabview, {3, 10, w->cw - 6, top_h - 10});
        // The object's "_dlg_activetab" follows the user's choice of a tab through this hook. The
        // hook belongs to a control of the root, which is destroyed before the record it captures.
        w->tabs->onAction = [w] { declare_or_set_num(w->dialog, "_dlg_activetab", w->tabs->currentTab()); };
        if (setblob(dlg, "_dlg_thwnd", w->tabs)) return -1;
    }
    // Push buttons right to left, icon buttons left to right.
    double x = w->cw - 88;
    // In a 400 wide window OK stands at x 312 and ends 4 points from the right edge, Cancel is at
    // 228 and Submit at 144. The position moves on only when a button was made, so a dialog
    // without Cancel has Submit directly beside OK, with no gap.
    for (int t : {BT_OK, BT_CANCEL, BT_SUBMIT})
        if (make_button(w, t, ControlKind::pushbutton, {x, w->ch - 34, PUSH_W, PUSH_H})) x -= PUSH_W;
    x = 10;
    // The same rule from the left: with three icons they stand at 10, 35 and 60, and a missing one
    // is closed up.
    for (int t : {BT_HELP, BT_RESET, BT_COPY})
        if (make_button(w, t, ControlKind::iconbutton, {x, w->ch - 32, ICON_W, ICON_H})) x += ICON_STEP;
    // The count runs on from page to page and is not set back, so a control id is unique in the
    // whole window.
    int id = 100;
    for (int i = 0; i < npages; i++) {
        dlgpagedf& p = w->pages[static_cast<size_t>(i)];
        // A page without a "pos" blob gets four zeros, which the size rule below turns into the
        // dialog's own size.
        const std::vector<int> pos = [&] {
            std::vector<int> v(4, 0);
            if (const void* b = get_blob(p.key, "pos")) std::memcpy(v.data(), b, 4 * sizeof(i32));
            return v;
        }();
        // A page whose file gives it no size of its own has the dialog's: its controls lie
        // inside it (a page of no size would cut every one of them off).
        const Rect pr{0, 0, pos[2] > 0 ? double(pos[2]) : pw, pos[3] > 0 ? double(pos[3]) : ph};
        if (w->tabs) {
            p.view = w->tabs->addTab(get_text(p.key, "tabtitle"), {PAGE_X, PAGE_Y, pr.w, pr.h});
            // The index starts at 0 and is the number of the tab in the tab view. dlg_settabtitle
            // and dlg_tab_setactive read it back to address the tab, so it is written only for
            // dialogs that have tabs.
            declare_or_set_num(p.key, "tabindex", i);
        } else {
            p.view = w->root->add(ControlKind::container, pr);
        }
        // The page's view and its dialog are linked before its controls are made: ci_resolve finds
        // a page's view through "_dlg_dwnd", and a control's record would be incomplete without
        // it.
        if (setblob(p.key, "_dlg_dwnd", p.view) || setblob(p.key, "_dlg_resource", dlg) ||
            declare_or_set_blob(p.key, "_dlg_vwtarget", &vt, sizeof vt))
            return -1;
        bool ok = true;
        each_object_member(p.key, [&](const std::string&, clskey c) {
            if (dorir_debug) {
                keep lev(c_outlev, u8{LEV_TEXT});
                char b[80];
                std::snprintf(b, sizeof b, "Creating class %x of type %d\n",
                              static_cast<unsigned>(reinterpret_cast<uintptr_t>(c)), getctrltypefromkey(c));
                spout21(b);
            }
            // Returning false ends the walk over the members, and ok carries the failure out of
            // the lambda so that the whole build is given up at the first control that can't be
            // made.
            ok = create_control(w, p, c, id++);
            return ok;
        });
        if (!ok) return -1;
    }
    return 0;
}

static void window_moved(dlgwindf* w, const Rect& f) {
    // A closing window no longer reports: its object may be on its way out, and a late move must
    // not write into it.
    if (!w->dialog || w->closing) return;
    save_position(w->dialog, f.x, f.y);
    // Child dialogs keep their own position but do not change the remembered point, which stands
    // for top-level dialogs.
    if (get_num(w->dialog, "_dlg_isChild") != 1) dialog_point = {f.x, f.y};
}

static void to_front_of_list(dlgwindf* w) {
    // Taking the window out before putting it in front keeps it in the list once, and lets the
    // same function serve for a new window and for one activated again.
    opened.erase(std::remove(opened.begin(), opened.end(), w), opened.end());
    opened.insert(opened.begin(), w);
}

// The order is: PREINIT messages, reading of the object, building of the window, showing it,
// POSTINIT messages. Null means no window came up; otherwise the result is the window's record,
// still owned by the list.
void* create_resource(clskey dlg, void*, int center) {
    App* a = winsys::app();
    if (!a) return nullptr;
    radio_build_reset();
    // Both flags are kept at their present values for the whole build, so that a change made to
    // them by one of the messages does not outlast this call.
    keep<u8> busy(dorir_busy, dorir_busy);
    keep<u8> real(realbusy, realbusy);
    // These run before the pages, the size and the modal setting are read, so what a PREINIT
    // script changes in the object still takes effect on the window.
    for (const char* m : {"script PREINIT", "script PREINIT_SCRIPT", "program PREINIT_PROGRAM"}) build_message(dlg, m);
    auto w = std::make_unique<dlgwindf>();
    w->dialog = dlg;
    clskey tabs = dlg_member(dlg, "_dlg_tablist");
    // An array left from an earlier showing is emptied from its end until its highest index is
    // below 0. A member of that name that is no array is dropped and an array declared in its
    // place.
    if (tabs && nodetype(tabs) == CLS_ARRAY) {
        while (arrayof(tabs) && arrayof(tabs)->highest >= 0) cls_array_pop(tabs);
    } else {
        if (tabs) cls_nullout_attrib(dlg, "_dlg_tablist");
        if (cls_declare_array(dlg, "_dlg_tablist")) return nullptr;
        tabs = dlg_member(dlg, "_dlg_tablist");
    }
    // The names go into the dialog's array and into the record in the same order, so index i means
    // the same page in "_dlg_tablist", in pages and among the tabs. The page's view stays null
    // until the window is filled.
    each_object_member(dlg, [&](const std::string& name, clskey m) {
        if (classnameof(m) != "d_dialog") return true;
        cls_arr_push_str(tabs, name.c_str());
        w->pages.push_back({name, m, nullptr});
        return true;
    });
    if (w->pages.empty()) return nullptr;
    declare_or_set_num(dlg, "_dlg_tabcount", static_cast<double>(w->pages.size()));
    declare_or_set_num(dlg, "_dlg_activetab", 0);
    for (const dlgpagedf& p : w->pages)
        for (const char* s : {"script PREINIT", "script PREINIT_SCRIPT", "program PREINIT_PROGRAM"}) {
            const std::string m = s;
            const size_t at = m.find(' ') + 1;
            // The page's name is put between the kind word and the event. For a page "main",
            // "script PREINIT" splits after its blank at position 7 and becomes "script
            // main_PREINIT".
            build_message(dlg, m.substr(0, at) + p.name + "_" + m.substr(at));
        }
    const void* pb = get_blob(dlg, "pos");
    if (!pb) return nullptr;
    i32 pos[4];
    std::memcpy(pos, pb, sizeof pos);
    // Sizes from the file are taken as 16-bit numbers; nothing smaller than nothing.
    const double pw = std::clamp<double>(pos[2], 0, 32767), ph = std::clamp<double>(pos[3], 0, 32767);
    // A dialog that has no position yet gets -1, -1 as a placeholder; one moved in an earlier
    // showing keeps its own.
    if (!dlg_member(dlg, "_dlg_POSITION")) save_position(dlg, -1, -1);
    w->modal = get_num(dlg, "_dlg_modal") == 1;
    w->child = get_num(dlg, "_dlg_isChild") == 1;
    bool anybutton = false;
    // One button of whatever type is enough for the strip, and its height is added once however
    // many there are. A single page of 400 by 300 gives 400 by 335 with a button and 400 by 300
    // without.
    for (int t = 1; t <= 6; t++) anybutton = anybutton || button_object(dlg, t);
    w->cw = pw + (w->pages.size() >= 2 ? TAB_EXTRA_W : 0);
    w->ch = ph + (w->pages.size() >= 2 ? TAB_EXTRA_H : 0) + (anybutton ? BUTTON_EXTRA_H : 0);
    // The title is the label of the first page, not a text of the dialog object. Code that changes
    // a dialog's title therefore writes it to that page too, or the next showing would have the
    // old one.
    w->window = a->createWindow(get_text(w->pages.front().key, "label"), winsys::WindowKind::document, {0, 0, w->cw, w->ch});
    w->window->setCanBecome(true, false);
    const double tb = w->window->titlebarHeight();
    Rect fr{0, 0, w->cw, w->ch + tb};
    Point tl;
    // There are three cases. The first dialog, or one asked to be centred, goes to the middle: a
    // 424 by 407 frame on a 1280 by 800 screen lands at (428, 196.5) and sets the cascade to (450,
    // 218.5). While others are open the cascade point is used and moves on. With none open the
    // dialog goes where the last one was put, and the cascade stays. The new window is not yet in
    // the opened list here.
    if (center || (cascadePt.x == 0 && cascadePt.y == 0)) {
        Rect s = first_screen();
        tl = {s.x + (s.w - fr.w) / 2, s.y + (s.h - fr.h) / 2};
        tl = on_screen(tl, fr);
        oldPt = tl;
        cascadePt = cascade_from(tl, fr);
    } else if (!opened.empty()) {
        tl = on_screen(cascadePt, fr);
        oldPt = tl;
        cascadePt = cascade_from(tl, fr);
    } else {
        tl = on_screen(oldPt, fr);
    }
    fr.x = tl.x;
    fr.y = tl.y;
    w->window->setFrame(fr);
    // The record's address does not change when its unique_ptr moves into the list or when the
    // list grows, so raw can go into blobs and hooks.
    dlgwindf* raw = w.get();
    owned.push_back(std::move(w));
    if (rsrc_onwm_create(raw, pw, ph)) {
        // Marking the record as closing keeps its hooks quiet, and the controls go before their
        // window does. The dialog's link is then cleared so that nobody finds the freed record.
        // The pop relies on this record still being the last in owned.
        raw->closing = true;
        raw->root.reset();
        raw->window->close();
        cls_nullout_attrib(dlg, "_dlg_hwnd");
        owned.pop_back();
        bigalert(ALERT_STOP, "Insufficient memory to load dialog");
        return nullptr;
    }
    // The hook is set after the frame, so the placing done above is not taken for a move and does
    // not overwrite the stored position.
    raw->window->didMoveOrResize = [raw](const Rect& f) { window_moved(raw, f); };
    // The answer is false whatever happened, so the window system does not close the window by
    // itself. kv_close_window closes it through the dialog's own path, or leaves it open when a
    // button's command fails.
    raw->window->shouldClose = [raw] {
        kv_close_window(raw);
        return false;
    };
    // Showing: a modal dialog is the program's modal window; a modal child is a sheet on its
    // parent dialog's window (none when the parent has no window); the rest come to the front.
    if (raw->modal && !raw->child) shell::make_dorir_modal_window(raw->window);
    if (raw->modal && raw->child) {
        const std::string parent = get_text(dlg, "_parent");
        clskey pk = parent.empty() ? nullptr : dlg_topobject(parent);
        dlgwindf* pwin = pk ? window_of(pk) : nullptr;
        a->beginSheet(raw->window, pwin && !pwin->closing ? pwin->window : nullptr);
        // Its parent closing ends the sheet and closes its window: the child dialog closes as
        // by its close box without a pending action (its settings go back), before its parent.
        raw->window->willClose = [raw] {
            // destroy_window closes the window too, with closing already set; the test keeps that
            // from starting the close path a second time.
            if (!raw->closing) rsrc_onwm_destroy(raw->dialog);
        };
    } else {
        a->makeKeyAndFront(raw->window);
    }
    to_front_of_list(raw);
    raw->window->didBecomeKey = [raw] {
        to_front_of_list(raw);
        // The control being edited is the Variables window's target again.
        Control* f = Control::focused(raw->window);
        // If no control of the window has the focus, the target is left as it is.
        for (auto& v : raw->ctls)
            if (f && v->c == f) set_variables_target(v.get());
    };
    // After the showing the order is turned round: the pages' messages come first and the dialog's
    // last, while for PREINIT the dialog goes first.
    for (const dlgpagedf& p : raw->pages)
        for (const char* s : {"script POSTINIT", "script POSTINIT_SCRIPT", "program POSTINIT_PROGRAM"}) {
            const std::string m = s;
            const size_t at = m.find(' ') + 1;
            build_message(dlg, m.substr(0, at) + p.name + "_" + m.substr(at));
        }
    for (const char* m : {"script POSTINIT", "script POSTINIT_SCRIPT", "program POSTINIT_PROGRAM"}) build_message(dlg, m);
    // The mark is cleared last because build_message reads it for each message of the build.
    // Clearing it earlier would leave the POSTINIT messages of a synchronous dialog with the busy
    // flags on.
    if (declare_or_set_num(dlg, "_dlg_dialog_cmd_call", 0)) dbg(0, "create_resource unable to set dialog_cmd_call\n");
    return raw;
}

void destroy_window(void* p) {
    auto* w = static_cast<dlgwindf*>(p);
    // The pointer is only compared, not followed, until it is found among the open records. A
    // second call for the same window finds nothing and returns, which matters because closing can
    // be asked for from several sides.
    auto it = std::find_if(owned.begin(), owned.end(), [w](const auto& o) { return o.get() == w; });
    if (it == owned.end()) return;
    w->closing = true;
    opened.erase(std::remove(opened.begin(), opened.end(), w), opened.end());
    App* a = winsys::app();
    // A sheet ends (its parent takes input again); a modal dialog's session stops.
    if (a && w->window->isSheet()) a->endSheet(w->window);
    else if (a && w->modal && !w->child && a->modalWindow() == w->window) shell::make_dorir_modal_window(nullptr);
    for (auto& v : w->ctls) v->group.reset();
    // The hooks are taken off before the close, or shouldClose would refuse it and start the
    // button path again. willClose stays, and is stopped by the closing flag set above.
    w->window->didMoveOrResize = nullptr;
    w->window->shouldClose = nullptr;
    w->window->didBecomeKey = nullptr;
    w->window->close();
    // The record may be running one of its controls' hooks now (its OK, Cancel or Reset), or a
    // modal loop inside one: it goes at the pump's next pass outside every callback.
    graveyard.push_back(std::move(*it));
    // The move above left an empty pointer in this slot, so erasing it frees no record.
    owned.erase(it);
    if (a)
        a->releaseLater([] { graveyard.clear(); });
    else
        graveyard.clear();
    if (shell::CommandView* cv = shell::command_view()) cv->view()->focus();
    shell::set_command_window_target();
}

// ---- command buttons and delivery -------------------------------------------------------------

void texttoclipboard(const std::string& text) {
    // An empty command reaches this point when a Copy button's program yields no text, and the
    // user is told rather than having the clipboard emptied.
    if (text.empty()) {
        bigalert(ALERT_STOP, "The Clipboard will not accept the data you are trying to copy!");
        return;
    }
    if (App* a = winsys::app()) a->setClipboardText(text);
}

// The target's kind: 2 dorir, 6 dorir hidden, 3 cmdwin, 4 clipboard, 7 _parent; 0 invalid.
static int target_kind(const std::string& target) {
    // The target is read with the shared tokenizer, so its state is guarded here: this can run in
    // the middle of a member program that is still working through its own line.
    tokguard ts;
    settok(target.c_str());
    std::string w = gettok(prsestd);
    int kind = 0;
    if (w == "dorir") {
        kind = 2;
        if (*peektok_chr()) kind = std::string(gettok(prsestd)) == "hidden" ? 6 : 0;
    } else if (w == "cmdwin") {
        kind = 3;
    } else if (w == "clipboard") {
        kind = 4;
    } else if (w == "_parent") {
        kind = 7;
    }
    // Anything left over makes the target invalid. "dorir" gives 2 and "dorir hidden" 6, while
    // "dorir hidden now" and "clipboard x" both give 0.
    if (kind && *peektok_chr()) kind = 0;
    return kind;
}

// A result of 0 means "go on", not "a command was delivered": a missing button, an empty action or
// a bad target gives it too. That is why an OK button without an action still closes its dialog,
// while a code from the build keeps it open.
static int process_btn(clskey dlg, int type, std::string* built = nullptr) {
    if (type < 1 || type > 6) return 0;
    clskey b = button_object(dlg, type);
    if (!b) return 0;
    const std::string uaction = get_text(b, "uaction"), target = get_text(b, "target");
    if (uaction.empty() || chkname(uaction.c_str(), 0) || target.empty()) return 0;
    int kind = target_kind(target);
    if (!kind) return 0;
    // With the setting off, every valid target is replaced by the delivery into the global, the
    // clipboard and the parent included. A caller that wants just the text is not affected.
    if (!dorir_guixeqcmd && !built) kind = 5;
    // The action is the name of an array member holding the program's lines. If there is no such
    // array nothing runs, and the command stays empty with code 0.
    clskey lines = dlg_member(dlg, uaction.c_str());
    std::string cmd, err;
    int rc = lines && nodetype(lines) == CLS_ARRAY ? runguipgm(&cmd, PGM_CAPACITY, lines, dlg, 1, &err, 1) : 0;
    if (rc) {
        // Taking the mark back lets the user press OK again after a failed build; push_rsrcbtn
        // ignores OK as long as the mark says "_dlg_btnok".
        declare_or_set_str(dlg, "_dlg_CLSTODO", "");
        return rc;
    }
    if (built) {
        *built = cmd;
        return 0;
    }
    // A command that holds a password runs silently (no echo, history or logs) and is never
    // shown: where a text would show it, the masked text goes instead.
    const std::string shown = mask_passwords(dlg, cmd);
    // Masking changes the text only where a password stands in it, so a difference between the two
    // texts is the sign that the command holds one.
    const bool secret = shown != cmd;
    switch (kind) {
    case 2:
        if (secret) {
            kv_exec_cmd_secret(cmd.c_str());
        } else {
            write_to_cwindow(cmd.c_str());
            execute_dorir_command();
        }
        break;
    case 6:
        if (secret)
            kv_exec_cmd_secret(cmd.c_str());
        else
            kv_exec_cmd(cmd.c_str(), ge_level == 3 || ge_level == 4 ? 1 : 0);
        break;
    case 3: write_to_cwindow(shown.c_str()); break;
    case 4: texttoclipboard(shown); break;
    case 5:
        if (secret) {
            kv_exec_cmd_secret(cmd.c_str());
        } else {
            // The command is not run but assigned to the global S_GUICMD. For "list x" the line
            // is: global S_GUICMD `"list x"'. The compound quotes let the command have double
            // quotes of its own.
            const std::string t = "global S_GUICMD `\"" + cmd + "\"'";
            write_to_cwindow(t.c_str());
            execute_dorir_command();
        }
        break;
    case 7: {
        const std::string parent = get_text(dlg, "_parent");
        clskey pk = parent.empty() ? nullptr : dlg_topobject(parent);
        // The code is not 0, so a child whose parent is gone stays open after OK. A missing
        // receiving member, further down, prints an error and returns 0, and the child then
        // closes.
        if (!pk) return dbg(111, "process_btn cannot get parent key\n");
        const std::string exits = get_text(dlg, "_dlg_cmdExitString");
        clskey prop = dlg_member(dlg_member(pk, exits.c_str()), "value");
        if (exits.empty() || !prop) {
            keep lev(c_outlev, u8{LEV_ERROR});
            spout21((exits + " does not exist in parent\n").c_str());
            return 0;
        }
        cls_set_str(prop, cmd.c_str());
        // The parent first gets the text into the "value" of the member named by the child's exit
        // string, and then the message that belongs to the button. The order lets that message
        // read the new value. Buttons other than OK and Submit store the text without sending a
        // message.
        const char* act = type == BT_OK ? "_dlg_cmdOkAction" : type == BT_SUBMIT ? "_dlg_cmdSubmitAction" : nullptr;
        if (act && dlg_member(dlg, act)) {
            cirec ci;
            ci.rck = pk;
            message(ci, get_text(dlg, act).substr(0, 169));
        }
        break;
    }
    default: break;
    }
    return 0;
}

static bool dlg_hasChildrenOpen(clskey dlg, clskey* child) {
    *child = nullptr;
    bool found = false;
    each_object_member(dlg, [&](const std::string&, clskey m) {
        if (classnameof(m) != "d_child") return true;
        const std::string n = get_text(m, "_dlg_rsrcname");
        clskey c = n.empty() ? nullptr : dlg_topobject(n);
        // A d_child member just holds the name of a dialog. The child counts as open when that
        // dialog has a window; one that was loaded and closed again does not block its parent.
        if (c && dialog_window(c)) {
            *child = c;
            found = true;
            return false;
        }
        return true;
    });
    return found;
}

// Closes the children: drop false cancels them first; drop true (Reset) drops their objects.
static int dlg_cleanup_children(clskey dlg, bool drop) {
    int rc = 0;
    // The names are collected first, because the cancelling and unlinking below may change the
    // objects being walked.
    std::vector<std::string> names;
    each_object_member(dlg, [&](const std::string&, clskey m) {
        if (classnameof(m) == "d_child") names.push_back(get_text(m, "_dlg_rsrcname"));
        return true;
    });
    for (const std::string& n : names) {
        clskey c = n.empty() ? nullptr : dlg_topobject(n);
        if (!c) continue;
        // A child's own children go before it. The first code that is not 0 stops the whole
        // cleaning, which leaves that child and the ones after it open.
        if ((rc = dlg_cleanup_children(c, drop))) return rc;
        if (!drop) {
            declare_or_set_str(c, "_dlg_CLSTODO", "_dlg_btncancel");
            if ((rc = process_btn(c, BT_CANCEL))) return rc;
        }
        if (dialog_window(c)) rsrc_onwm_destroy(c);
        if (drop) cls_unlink_name(n.c_str(), 0);
    }
    return 0;
}

static int handle_ok(dlgwindf* w) {
    clskey dlg = w->dialog, child;
    if (dlg_hasChildrenOpen(dlg, &child)) {
        const std::string title = child ? kv_dlg_getTitle(child) : "";
        const std::string msg = child ? "The \"" + title + "\" dialog requires your attention."
                                      : "A dialog requires your attention.";
        clskey okb = child ? button_object(child, BT_OK) : nullptr;
        const std::string lab = okb ? get_text(okb, "label") : "";
        const std::string info = !lab.empty() ? "Either press \"" + lab + "\" on that dialog or close it before proceeding."
                                              : "You must close that dialog before you can proceed.";
        dlgseam.alert ? (void)dlgseam.alert(ALERT_STOP, msg.c_str(), info.c_str()) : (void)0;
        return 0;
    }
    // The mark is set before the command is built, so a second OK that arrives while the first is
    // still working is dropped by push_rsrcbtn.
    declare_or_set_str(dlg, "_dlg_CLSTODO", "_dlg_btnok");
    if (process_btn(dlg, BT_OK) == 0) rsrc_onwm_destroy(dlg);
    return 1;
}

static int handle_cancel(dlgwindf* w) {
    clskey dlg = w->dialog;
    // Unlike OK, Cancel does not refuse when children are open but cancels them first. If one of
    // them can't be cancelled, this dialog stays open as well.
    if (dlg_cleanup_children(dlg, false)) return 1;
    declare_or_set_str(dlg, "_dlg_CLSTODO", "_dlg_btncancel");
    if (process_btn(dlg, BT_CANCEL) == 0) rsrc_onwm_destroy(dlg);
    return 1;
}

static int handle_submit(dlgwindf* w) {
    clskey dlg = w->dialog;
    // The dialog stays open after Submit, whatever the result.
    process_btn(dlg, BT_SUBMIT);
    const std::string bck = get_text(dlg, "_dlg_CLSBCK"), me = get_text(dlg, "_dlg_CLSRNAME");
    if (!bck.empty() && dlg_topobject(bck) && !me.empty()) {
        // The old backup is unlinked first because the copy takes the same name. After this the
        // backup holds the values just submitted and not those the dialog was opened with. A
        // dialog without a backup gets none.
        cls_unlink_name(bck.c_str(), 0);
        clskey target = nullptr;
        dlg_copy_class(dlg, &target, bck.c_str());
    }
    return 1;
}

// Help: the button's view text (a help topic, by default the contents in a new viewer) is
// shown in a viewer.
static int handle_help(dlgwindf* w) {
    clskey b = button_object(w->dialog, BT_HELP);
    std::string t = b ? get_text(b, "uaction") : "";
    if (!t.empty() && dlgseam.view) dlgseam.view(t.c_str());
    return 1;
}

static int handle_reset(dlgwindf* w) {
    // Reset does not set values back one by one: it drops the object and builds it again from its
    // file. Whatever must survive is therefore read out before the object goes, and put into the
    // new one afterwards.
    clskey dlg = w->dialog;
    const std::string name = get_text(dlg, "_dlg_rsrcname"), fname = get_text(dlg, "_dlg_rsrcfname");
    if (name.empty() || fname.empty()) return 1;
    if (get_num(dlg, "_dlg_asynchronous") == 0 && dorir_busy) {
        bigalert(ALERT_STOP, "This dialog cannot be (R) reset while Dorir is busy.",
                 "Please try again when Dorir has finished processing the current command.");
        return 1;
    }
    const bool child = get_num(dlg, "_dlg_isChild") == 1, modal = get_num(dlg, "_dlg_modal") == 1;
    const std::string saved[5] = {get_text(dlg, "_dlg_cmdExitString").substr(0, 32),
                                  get_text(dlg, "_dlg_cmdOkAction").substr(0, 178),
                                  get_text(dlg, "_dlg_cmdSubmitAction").substr(0, 178),
                                  get_text(dlg, "_parent").substr(0, 32), get_text(dlg, "_dlg_baseParent").substr(0, 32)};
    static const char* const savednames[5] = {"_dlg_cmdExitString", "_dlg_cmdOkAction", "_dlg_cmdSubmitAction", "_parent",
                                              "_dlg_baseParent"};
    // For a child these two buttons come from the options of the CHILD command, not from the
    // dialog's file alone, so their presence now is what tells how to build them again.
    const bool submit = button_object(dlg, BT_SUBMIT), copy = button_object(dlg, BT_COPY);
    const std::string title = child ? kv_dlg_getTitle(dlg).substr(0, 5399) : "";
    dlg_cleanup_children(dlg, true);
    std::string scratchname;
    if (dlg_gettempname(&scratchname)) return 1;
    clskey scratch = nullptr;
    if (cls_new_instance(&scratch, scratchname.c_str(), "d_resource", 0)) return 1;
    cls_ptr_drill(&scratch, nullptr, nullptr, nullptr);
    // The persistent members wait in a scratch object, since for a while there is no dialog of
    // this name to hold them.
    copyClassElementsOfType(dlg, scratch, "d_persistent");
    rsrc_onwm_destroy(dlg);
    // The new dialog gets the same name, so the old object has to be gone before dialog_create
    // runs. From here on dlg must not be used; the code below works with the saved copies.
    cls_unlink_name(name.c_str(), 0);
    untrack_dialog(name);
    dlgctxdf ctx;
    ctx.filename = fname;
    ctx.objname = name;
    ctx.child_submit = submit;
    ctx.child_copy = copy;
    int rc = dialog_create(&ctx, 0, 1, child, nullptr);
    clskey fresh = rc ? nullptr : dlg_topobject(name);
    if (fresh) {
        if (modal) declare_or_set_num(fresh, "_dlg_modal", 1);
        for (int i = 0; i < 5; i++)
            if (!saved[i].empty()) declare_or_set_str(fresh, savednames[i], saved[i].c_str());
        if (child) {
            declare_or_set_num(fresh, "_dlg_isChild", 1);
            // A child's title may have been set by its parent and would otherwise fall back to the
            // file's. It goes to the first page, where create_resource takes it from, and
            // returning false ends the walk there.
            each_object_member(fresh, [&](const std::string&, clskey m) {
                if (classnameof(m) != "d_dialog") return true;
                declare_or_set_str(m, "label", title.c_str());
                return false;
            });
        }
        copyClassElementsOfType(scratch, fresh, "d_persistent");
    }
    // The scratch object is dropped whether or not the new dialog could be made; showing it is
    // tried only if it was.
    cls_unlink_name(scratchname.c_str(), 0);
    if (fresh) dialog_run(name, 1, nullptr, 0);
    return 1;
}

// The second test separates a real mark from a member that does not exist. A dropped press returns
// 0, as does an OK held back by an open child.
int push_rsrcbtn(dlgwindf* w, int type) {
    if (type == BT_OK && get_text(w->dialog, "_dlg_CLSTODO") == "_dlg_btnok" && dlg_member(w->dialog, "_dlg_CLSTODO"))
        return 0;
    // A press arrives as an event: the engine waits for input, whatever ran it.
    switch (type) {
    case BT_OK: return handle_ok(w);
    case BT_CANCEL: return handle_cancel(w);
    case BT_SUBMIT: return handle_submit(w);
    case BT_RESET: return handle_reset(w);
    case BT_HELP: return handle_help(w);
    case BT_COPY: return process_btn(w->dialog, BT_COPY), 1;
    default: return 1;
    }
}

int kv_close_window(dlgwindf* w) {
    // The close box stands for Cancel if the window has that button, else for OK, in which case
    // OK's command does run. With neither the dialog just closes, and no action is carried out.
    if (w->buttons[BT_CANCEL]) return push_rsrcbtn(w, BT_CANCEL);
    if (w->buttons[BT_OK]) return push_rsrcbtn(w, BT_OK);
    rsrc_onwm_destroy(w->dialog);
    return 1;
}


// ---- member programs of dialogs ------------------------------------------------------------------

static clskey self() { return active_class_key; }

std::string textarg() {
    std::vector<char> buf(5400);
    gettoklong(buf, prsestd, 0);
    const char* t = buf[0] == '"' ? buf.data() + 1 : buf.data();
    return t;
}

static dlgwindf* self_window(const char* missing) {
    dlgwindf* w = window_of(self());
    if (!w) dbg(0, missing);
    return w;
}

static int dlg_ok() {
    dlgwindf* w = self_window("dlg_ok handle for resource not found\n");
    // The script gets 0 as soon as a window exists, even if an open child held the OK back or the
    // command failed; 111 means that the dialog is not shown.
    return w ? (handle_ok(w), 0) : 111;
}
static int dlg_cancel() {
    dlgwindf* w = self_window("dlg_cancel handle for resource not found\n");
    return w ? (handle_cancel(w), 0) : 111;
}
static int dlg_reset() {
    dlgwindf* w = self_window("dlg_reset handle for resource not found\n");
    return w ? (handle_reset(w), 0) : 111;
}
static int dlg_submit() {
    dlgwindf* w = self_window("dlg_submit handle for resource not found\n");
    // This delivers the command but does not renew the backup object, which a press of the button
    // does through handle_submit.
    return w ? (process_btn(w->dialog, BT_SUBMIT), 0) : RC_NOTFOUND;
}
static int dlg_execute() {
    dlgwindf* w = self_window("dlg_execute handle for resource not found\n");
    if (!w) return RC_NOTFOUND;
    cirec ci;
    ci.rck = w->dialog;
    ci.hr = w;
    // The rest of the line is run as a message of the dialog itself, with no control, and its
    // result is not passed on.
    message(ci, textarg());
    return 0;
}

int dlg_getsubmit_cmdstr(clskey dlg, std::string* out) {
    out->clear();
    int rc = process_btn(dlg, BT_SUBMIT, out);
    // On failure the caller gets an empty text rather than a partly built command. Code 0 with an
    // empty text is possible too, when there is no usable Submit button.
    if (rc) out->clear();
    return rc;
}

static int dlg_get_submit_cmd() {
    dlgwindf* w = window_of(self());
    if (!w) return RC_NOTFOUND;
    const std::string name = textarg();
    std::string cmd;
    int rc = dlg_getsubmit_cmdstr(w->dialog, &cmd);
    if (rc) return rc;
    // Without a name the command is printed; with one it is put into the "value" of that member of
    // the dialog, which has to exist already.
    if (name.empty()) {
        spout21(cmd.c_str());
        newline();
        return 0;
    }
    clskey prop = dlg_member(w->dialog, name.c_str());
    if (!prop) return dbg(111, "STRING property not found\n");
    if (!dlg_member(prop, "value")) return dbg(111, "dlg_submit value key not found\n");
    return declare_or_set_str(prop, "value", cmd.c_str());
}

static int dlg_settitle() {
    clskey k = self();
    const std::string t = textarg();
    // A "tabtitle" member tells a page from a dialog. For a page its own label changes, and the
    // window's title too when the page is shown; for a dialog the label of its first page is the
    // one that counts.
    if (dlg_member(k, "tabtitle")) {
        if (!dlg_member(k, "label")) return dbg(111, "dlg_settitle label not found\n");
        declare_or_set_str(k, "label", t.c_str());
        if (get_blob(k, "_dlg_dwnd"))
            if (dlgwindf* w = window_of(dialog_of(k))) w->window->setTitle(t);
        return 0;
    }
    if (!dlg_member(k, "_dlg_rsrcname")) return dbg(111, "dlg_settitle rsrcname not found\n");
    each_object_member(k, [&](const std::string&, clskey m) {
        if (classnameof(m) != "d_dialog") return true;
        declare_or_set_str(m, "label", t.c_str());
        return false;
    });
    if (dlgwindf* w = window_of(k)) w->window->setTitle(t);
    return 0;
}

static int dlg_settabtitle() {
    clskey k = self();
    const std::string t = textarg();
    if (!dlg_member(k, "tabtitle")) return dbg(111, "dlg_settabtitle tabtitle not found\n");
    // The object is changed even while no window is up, so the new title is there at the next
    // showing. The tab itself is touched only when the page has a view.
    declare_or_set_str(k, "tabtitle", t.c_str());
    if (!get_blob(k, "_dlg_dwnd")) return 0;
    dlgwindf* w = window_of(dialog_of(k));
    if (!w || !w->tabs) return dbg(0, "dlg_settabtitle thwnd not found\n");
    w->tabs->setTabLabel(static_cast<int>(get_num(k, "tabindex")), t);
    return 0;
}

static int dlg_tab_setactive() {
    clskey k = self();
    if (!get_blob(k, "_dlg_dwnd")) return dbg(0, "dlg_tab_setactive dwnd key not found\n");
    dlgwindf* w = window_of(dialog_of(k));
    if (w && w->tabs) {
        const int i = static_cast<int>(get_num(k, "tabindex"));
        w->tabs->selectTab(i);
        // The number is written here directly, so the object agrees with the view without relying
        // on the tab view's hook for a change made by a program.
        declare_or_set_num(w->dialog, "_dlg_activetab", i);
    }
    return 0;
}

// ---- children ---------------------------------------------------------------------------------

// "CHILD file [AS name] [, allowsubmit allowcopy nomodal message(text)]".
static int create_child() {
    clskey active = self();
    std::string file = gettok(prsestd);
    if (file.empty()) return dbg(198, "dlg_create missing name for CHILD\n");
    file = file.substr(0, 32);
    std::string mname = file;
    std::string next = gettok(prsestd);
    if (next == "AS") {
        mname = gettok(prsestd);
        if (mname.empty()) return dbg(198, "dlg_create missing name designation for CHILDDLG\n");
        next = gettok(prsestd);
    }
    bool allowsubmit = false, allowcopy = false, nomodal = false;
    std::string msgtext;
    if (!next.empty()) {
        if (next != ",") return dbg(198, "dlg_create invalid token where AS or , expected\n");
        for (std::string o = gettok(prsestd); !o.empty(); o = gettok(prsestd)) {
            if (o == "allowsubmit") allowsubmit = true;
            else if (o == "allowcopy") allowcopy = true;
            else if (o == "nomodal") nomodal = true;
            else if (o == "message") {
                if (*peektok_chr() != '(') return RC_SYNTAX;
                const char* p = wheretok();
                while (*p == ' ') p++;
                // The text ends at the last closing parenthesis of the line, so it may have
                // parentheses of its own: message(a (b) c) gives "a (b) c". Reading goes on behind
                // that parenthesis, so other options can follow as long as they have none.
                const char* e = std::strrchr(p, ')');
                if (!e) return RC_SYNTAX;
                msgtext = std::string(p + 1, e).substr(0, 5399);
                if (msgtext.size() >= 2 && msgtext.front() == '"' && msgtext.back() == '"')
                    msgtext = msgtext.substr(1, msgtext.size() - 2);
                settok(e + 1);
            } else {
                return errret(("option " + o + " not allowed\n").c_str(), RC_SYNTAX);
            }
        }
    }
    // The count of children is kept at the outermost dialog, however deep this one lies, so that
    // the names made from it do not clash between levels. A dialog without the child mark is its
    // own base.
    clskey base = active;
    if (get_num(active, "_dlg_isChild") != 0 && get_num(active, "_dlg_isChild") != misval) {
        const std::string bp = get_text(active, "_dlg_baseParent");
        if (bp.empty()) return errret("unexpected error, unable to obtain name of baseParent\n", RC_NOTFOUND);
        base = dlg_topobject(bp);
        if (!base) return errret("unexpected error, unable to obtain key for base parent\n", RC_NOTFOUND);
    }
    clskey cnt;
    if (int rc = declare_or_get_class(base, "_dlg_childCount", "d_child_cnt", &cnt)) return rc;
    if (get_num(cnt, "value") == misval) declare_or_set_num(cnt, "value", 0);
    std::string childname;
    clskey ck = dlg_member(active, mname.c_str());
    if (ck) {
        // A name used before is taken up again with its dialog, provided it belongs to a child; a
        // member of another class is an error and is left as it is.
        if (classnameof(ck) != "d_child") {
            keep lev(c_outlev, u8{LEV_ERROR});
            spout21(("dialog error: " + mname + " already used by a different object type\n").c_str());
            return RC_CLSBADREF;
        }
        childname = get_text(ck, "_dlg_rsrcname");
        if (childname.empty()) return dbg(111, "dlg_create unable to get rsrcname");
    } else {
        if (int rc = cls_declare_class(active, mname.c_str(), "d_child", &ck)) return rc;
        cls_ptr_drill(&ck, nullptr, nullptr, nullptr);
        const double n = get_num(cnt, "value") + 1;
        declare_or_set_num(cnt, "value", n);
        std::string bn = get_text(base, "_dlg_rsrcname");
        if (bn.empty()) bn = get_text(base, "_dlg_CLSRNAME");
        // The ending "_dlg" is dropped before the number is added: for a base "reg_dlg" the first
        // child is "reg_c1" and the second "reg_c2". A "_dlg" elsewhere in the name stays.
        if (size_t p = bn.find("_dlg"); p != std::string::npos && p + 4 == bn.size()) bn.resize(p);
        char b[80];
        std::snprintf(b, sizeof b, "%s_c%d", bn.c_str(), static_cast<int>(n));
        childname = b;
    }
    const std::string activename = get_text(active, "_dlg_rsrcname");
    // The file is loaded only if the child's object does not exist yet, so a child opened again
    // keeps its values. The submit, copy and message options count at that first loading and have
    // no effect later.
    if (!dlg_topobject(childname)) {
        dlgctxdf ctx;
        ctx.filename = file;
        ctx.objname = childname;
        ctx.child_submit = allowsubmit;
        ctx.child_copy = allowcopy;
        int rc = dialog_create(&ctx, 0, 1, 1, msgtext.empty() ? nullptr : msgtext.c_str());
        // A refusal because Dorir is busy is shown as an alert and then counts as handled, so the
        // calling script goes on without an error.
        if (rc == 9100) {
            bigalert(ALERT_STOP, "The dialog you have requested cannot be used while Dorir is busy.",
                     "Please try again when Dorir has finished processing the current command.");
            return 0;
        }
        if (rc) return dbg(rc, "Failed to load child dialog box\n");
    }
    // Both sides store names: the record in the parent names the child's dialog, and the child
    // names its parent and base. Closing, the delivery to "_parent" and the placing of the sheet
    // all find each other through them, so they are written at every opening.
    declare_or_set_str(ck, "_dlg_rsrcname", childname.c_str());
    declare_or_set_str(ck, "_parent", activename.c_str());
    clskey child = dlg_topobject(childname);
    if (!child) return errret(("dlg_create unable get key for " + childname + "\n").c_str(), RC_NOTFOUND);
    declare_or_set_num(child, "_dlg_isChild", 1);
    declare_or_set_str(child, "_parent", activename.c_str());
    clskey pk;
    if (declare_or_get_class(child, "PARENT", "d_parent", &pk) == 0) declare_or_set_str(pk, "_dlg_rsrcname", activename.c_str());
    std::string basename = get_text(base, "_dlg_rsrcname");
    declare_or_set_str(child, "_dlg_baseParent", basename.c_str());
    if (!nomodal) declare_or_set_num(child, "_dlg_modal", 1);
    return dialog_run(childname, 0, nullptr, 0);
}

static int dlg_create_member() {
    const char* p = wheretok();
    while (p && *p == ' ') p++;
    // The line is looked at before a token is taken, so that dlg_create finds it untouched in the
    // other case. "CHILD" must be followed by a blank or the end, and a word such as "CHILDREN"
    // goes to dlg_create.
    if (p && std::strncmp(p, "CHILD", 5) == 0 && (p[5] == ' ' || !p[5])) {
        gettok(prsestd);
        return create_child();
    }
    return dlg_create();
}

clsintfn dlg_actions(const char* member) {
    struct rowdf {
        const char* name;
        clsintfn fn;
    };
    static const rowdf rows[] = {
        {"Cancel", dlg_cancel},       {"Execute", dlg_execute},          {"GetSubmit", dlg_get_submit_cmd},
        {"Ok", dlg_ok},               {"Reset", dlg_reset},              {"Submit", dlg_submit},
        {"create", dlg_create_member}, {"setactive", dlg_tab_setactive}, {"settitle", dlg_settitle},
        {"settabtitle", dlg_settabtitle},
    };
    // The comparison is exact, so "Ok" is found and "ok" is not; null tells the caller that there
    // is no such member program.
    for (const rowdf& r : rows)
        if (std::strcmp(member, r.name) == 0) return r.fn;
    return nullptr;
}

// The child dialog object of the active d_child object, or null (the message under debug).
static clskey child_object(const char* what) {
    // The active object here is the parent's d_child record and not the dialog, which is looked up
    // by the name stored in it at each call.
    const std::string n = get_text(self(), "_dlg_rsrcname");
    clskey c = n.empty() ? nullptr : dlg_topobject(n);
    if (!c) {
        char b[120];
        std::snprintf(b, sizeof b, "child dialog %s rsrcname key not found\n", what);
        dbg(0, b);
    }
    return c;
}

static int child_set(const char* what, std::initializer_list<const char*> members) {
    const std::string t = textarg();
    clskey c = child_object(what);
    if (!c) return RC_NOTFOUND;
    // An empty text is refused, so these members can replace a setting but not clear it.
    if (t.empty()) {
        char b[120];
        std::snprintf(b, sizeof b, "child dialog %s value not found\n", what);
        return dbg(111, b);
    }
    for (const char* m : members) declare_or_set_str(c, m, t.c_str());
    return 0;
}
static int child_setExitStr() { return child_set("setExitString", {"_dlg_cmdExitString"}); }
// One text serves for both buttons. A later setOkAction or setSubmitAction changes its own half
// and leaves the other.
static int child_setExitAction() { return child_set("setExitAction", {"_dlg_cmdOkAction", "_dlg_cmdSubmitAction"}); }
static int child_setOkAction() { return child_set("setOkAction", {"_dlg_cmdOkAction"}); }
static int child_setSubmitAction() { return child_set("setSubmitAction", {"_dlg_cmdSubmitAction"}); }

static int child_callthru() {
    clskey c = child_object("callthru");
    if (!c) return RC_NOTFOUND;
    const std::string m = textarg();
    if (m.empty()) return dbg(111, "child dialog callthru call not specified\n");
    cirec ci;
    ci.rck = c;
    message(ci, m);
    return 0;
}

static int child_settitle() {
    std::vector<char> buf(5400);
    gettoklong(buf, prsestd, 0);
    // With a leading quote the text is taken literally, without that quote; otherwise it is first
    // worked out by process_str_default_wrk.
    std::string t = buf[0] == '"' ? std::string(buf.data() + 1) : process_str_default_wrk(buf.data());
    clskey c = child_object("settitle");
    if (!c) return dbg(111, "Unable to obtain resource name\n");
    dlgwindf* w = window_of(c);
    if (!w) return dbg(111, "child_dlg_settitle handle for resource not found\n");
    w->window->setTitle(t);
    // The window's title alone would be lost when the child is closed, so the label it is built
    // from is changed as well.
    each_object_member(c, [&](const std::string&, clskey m) {
        if (classnameof(m) != "d_dialog") return true;
        declare_or_set_str(m, "label", t.c_str());
        return false;
    });
    return 0;
}

static int child_create() {
    clskey c = child_object("create");
    if (!c) return RC_NOTFOUND;
    const std::string w = gettok(prsestd);
    const std::string name = gettok(prsestd);
    struct typedf {
        const char* word;
        const char* cls;
        int num;
        const char* missing;
    };
    static const typedf types[] = {
        {"BOOLEAN", "d_boolean", 1, "child_create missing name for BOOLEAN\n"},
        {"PBOOLEAN", "d_pboolean", 1, "child_create missing name for BOOLEAN\n"},
        {"DOUBLE", "d_double", 1, "child_create missing name for DOUBLE\n"},
        {"PDOUBLE", "d_pdouble", 1, "child_create missing name for DOUBLE\n"},
        {"STRING", "d_string", 0, "child_create missing name for STRING\n"},
        {"PSTRING", "d_pstring", 0, "child_create missing name for STRING\n"},
    };
    for (const typedf& t : types) {
        if (w != t.word) continue;
        if (name.empty()) return dbg(198, t.missing);
        clskey m = dlg_member(c, name.c_str());
        // A member that is already there keeps its value, and just its "_parent" is written again.
        // A new number starts at 0, while a new string gets no value here.
        if (!m) {
            if (int rc = declare_or_get_class(c, name.c_str(), t.cls, &m)) return rc;
            if (t.num) declare_or_set_num(m, "value", 0);
        }
        return declare_or_set_str(m, "_parent", get_text(c, "_dlg_rsrcname").c_str());
    }
    if (w == "LIST" || w == "ARRAY") {
        if (name.empty()) return dbg(198, "child_create missing name for LIST or ARRAY\n");
        if (dlg_member(c, name.c_str())) return 0;
        return cls_declare_array(self(), name.c_str());
    }
    return dbg(198, "child_create missing or improper name\n");
}

clsintfn child_actions(const char* member) {
    struct rowdf {
        const char* name;
        clsintfn fn;
    };
    static const rowdf rows[] = {
        {"callthru", child_callthru},     {"create", child_create},           {"settitle", child_settitle},
        {"setExitString", child_setExitStr}, {"setExitAction", child_setExitAction}, {"setOkAction", child_setOkAction},
        {"setSubmitAction", child_setSubmitAction},
    };
    for (const rowdf& r : rows)
        if (std::strcmp(member, r.name) == 0) return r.fn;
    return nullptr;
}

}  // namespace dorir::dialogs
