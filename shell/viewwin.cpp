// Viewer records and windows: records copied from the template wins[1], found by name or
// instance number among the listed viewers, measured, shown and destroyed; the Window menu's
// list of viewers; the busy state of the help system and the refusals that depend on the
// engine's state; the Help menu, the viewer's command codes, the view command, the help and
// view statements of dialogs, the desktop opener; and the engine's page requests (see viewer.h).
#include <algorithm>
#include <cctype>
#include <cstring>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/base/reset.h"
#include "engine/base/strutil.h"
#include "engine/data/results.h"
#include "engine/dialog/dlgseam.h"
#include "engine/files/sysdirs.h"
#include "engine/kernel/dispatch.h"
#include "engine/kernel/help.h"
#include "engine/kernel/kernel.h"
#include "engine/kernel/logs.h"
#include "engine/kernel/wxhooks.h"
#include "engine/net/viewnet.h"
#include "engine/output/kdm.h"
#include "engine/output/spout.h"
#include "engine/output/viewroute.h"
#include "engine/parse/tokenizer.h"
#include "shell/alerts.h"
#include "shell/appglue.h"
#include "shell/cmdview.h"
#include "shell/hlwords.h"
#include "shell/menuactions.h"
#include "shell/toolbar.h"
#include "vuro/compiler/vm.h"
#include "vuro/compiler/vuro.h"
#include "shell/usermenu.h"
#include "shell/viewer.h"
#include "shell/viewerwin.h"
#include "shell/windowcmds.h"
#include "shell/wiview.h"
#include "winsys/headless/headless.h"
#include "winsys/headless/hlapp.h"
#include "winsys/shellui.h"

namespace dorir {

using shell::ViewerWindowController;

using shell::Menu;

// A record must be in this vector to be freed: freewi ignores a pointer it does not find here, so
// a wininfodf made by other means is left alone.
static std::vector<wininfodf*> records;   // every record newwi made and freewi has not freed
static Menu* viewer_menu = nullptr;        // the Window menu's list of viewers
std::string viewer_request_again;
void viewer_list_new(wininfodf* wi);      // viewerwin.cpp
static void view_delmenu(wininfodf* wi);

// Uses the window system's open_url when one is set. Otherwise the target is printed as a line,
// with the output level held at LEV_ERROR until the function returns.
static void desktop_open_default(const std::string& target) {
    if (winsys::shellui().open_url) {
        winsys::shellui().open_url(target);
        return;
    }
    keep lev(c_outlev, u8{LEV_ERROR});
    spout21(("desktop open: " + target).c_str());
    newline();
}
void (*desktop_open)(const std::string& target) = desktop_open_default;

static void release() {
    std::vector<wininfodf*> all;
    // The vector is emptied before anything is deleted, so a freewi reached during the loop finds
    // no record and returns instead of deleting the same one twice.
    all.swap(records);
    for (wininfodf* wi : all) {
        delete static_cast<ViewerWindowController*>(wi->controller);
        if (wi->lproj)
            for (int i = 0; i <= wi->lproj->last && i < LP_HIST; i++) infbufclose(wi->lproj->hist[i].ib);
        delete wi->lproj;
        delete wi;
    }
    ViewerWindowController::viewer_list().clear();
}
static const resetter reset_here({viewer_menu, viewer_request_again}, release);

// ---- records -------------------------------------------------------------------------------------

wininfodf* newwi() {
    // The copy brings over every field of the template, so what belongs to one viewer alone has to
    // be set again below. A failed allocation gives null, which callers must check.
    auto* wi = new (std::nothrow) wininfodf(wins[1]);
    if (!wi) return nullptr;
    wi_zap_wininfo(wi);
    wi->name[0] = 0;
    wi->type = 1;
    wi_copyscheme(wi);
    wi->instance = topwiinstance();
    copyz(wi->prefname, "Viewer");
    wi->fresh = 1;
    records.push_back(wi);
    return wi;
}

// The first listed controller with a record wins, so the order of viewer_list decides which viewer
// counts as the front one. Records that are made but not yet listed are not seen.
wininfodf* topwi() {
    for (ViewerWindowController* c : ViewerWindowController::viewer_list())
        if (c->view() && c->view()->winInfo()) return c->view()->winInfo();
    return nullptr;
}

// The result may be a new record with no window yet, or null when memory is short. Until that new
// record is listed, another call makes yet another record.
wininfodf* getawi() {
    if (wininfodf* wi = topwi()) return wi;
    return newwi();
}

// One more than the highest instance among the listed viewers: with 1 and 3 open the result is 4,
// so the gap at 2 is not filled; with none open it is 1.
int topwiinstance() {
    int top = 0;
    for (ViewerWindowController* c : ViewerWindowController::viewer_list())
        if (c->view() && c->view()->winInfo()) top = std::max(top, c->view()->winInfo()->instance);
    return top + 1;
}

// An exact name is tried first for each viewer, in list order, so the first of two equal names is
// returned. An empty name matches the first unnamed viewer.
wininfodf* wifromname(const char* name) {
    if (!name) return nullptr;
    for (ViewerWindowController* c : ViewerWindowController::viewer_list()) {
        wininfodf* wi = c->view() ? c->view()->winInfo() : nullptr;
        if (!wi) continue;
        if (std::strcmp(wi->name, name) == 0) return wi;
        // The number form reaches unnamed viewers only. "#3" finds the unnamed viewer with
        // instance 3; "#" alone and "#3x" match no instance, since a digit must follow and nothing
        // may come after the digits.
        if (!wi->name[0] && name[0] == '#' && name[1]) {
            const char* p = name + 1;
            while (std::isdigit(static_cast<unsigned char>(*p))) p++;
            if (!*p && std::atoi(name + 1) == wi->instance) return wi;
        }
    }
    return nullptr;
}

// Does nothing for null, for the template wins[1], for a record still being measured and for one
// not in records. In the other cases wi is gone on return and the caller must not use it again.
void freewi(wininfodf* wi) {
    if (!wi || wi == &wins[1] || wi->measuring) return;
    auto it = std::find(records.begin(), records.end(), wi);
    if (it == records.end()) return;
    // The record leaves the vector before its window is closed, so a nested freewi for the same
    // record, should closing lead to one, stops at the lookup above.
    records.erase(it);
    // The menu entry's callback holds wi itself, so the entry has to go before the record is
    // deleted.
    view_delmenu(wi);
    if (auto* c = static_cast<ViewerWindowController*>(wi->controller)) {
        ViewerWindowController::removeFromList(c);
        c->closeWindow();
        delete c;
    }
    if (wi->lproj) {
        // last is the index of the newest entry, not a count, hence the inclusive bound; LP_HIST
        // keeps the index inside the array.
        for (int i = 0; i <= wi->lproj->last && i < LP_HIST; i++) infbufclose(wi->lproj->hist[i].ib);
        delete wi->lproj;
    }
    delete wi;
}

// A controller alone is not enough: fakecreatewin makes one for a hidden window without listing it
// here. Only a listed controller counts as a window, and show_lookup relies on that difference to
// recognise the first showing.
bool wh_haswindow(const wininfodf* wi) {
    if (!wi || !wi->controller) return false;
    auto& l = ViewerWindowController::viewer_list();
    return std::find(l.begin(), l.end(), static_cast<ViewerWindowController*>(wi->controller)) != l.end();
}

// ---- the Window menu's list ------------------------------------------------------------------------

static void view_addmenu(wininfodf* wi, const std::string& title) {
    if (!viewer_menu) return;
    auto& items = viewer_menu->items;
    for (auto& e : items)
        if (e.get() == wi->menuitem) {
            if (e->title == title) return;
            e->title = title;
            shell::menus_changed();
            return;
        }
    // Three items means the fixed ones alone: New, Close All, View File. The separator goes in at
    // index 2, giving New, Close All, separator, View File.
    if (items.size() == 3) {
        auto sep = std::make_unique<shell::MenuEntry>();
        sep->separator = true;
        items.insert(items.begin() + 2, std::move(sep));
    }
    auto e = std::make_unique<shell::MenuEntry>();
    e->title = title;
    e->run = [wi] {
        if (wh_haswindow(wi)) wi_focus(wi);
    };
    wi->menuitem = e.get();
    // Two from the end is just before the separator. The first viewer lands at index 2 of four
    // items, the next at index 3 of five, so viewers stand in the order they were added.
    items.insert(items.end() - 2, std::move(e));
    shell::menus_changed();
}

static void view_delmenu(wininfodf* wi) {
    if (!viewer_menu || !wi->menuitem) return;
    auto& items = viewer_menu->items;
    items.erase(std::remove_if(items.begin(), items.end(), [wi](const auto& e) { return e.get() == wi->menuitem; }),
                items.end());
    wi->menuitem = nullptr;
    // Four items with a separator at index 2 means the last viewer has gone. Removing the
    // separator brings back the three items that view_addmenu tests for; a change to the fixed
    // items must change both counts.
    if (items.size() == 4 && items[2]->separator) items.erase(items.begin() + 2);
    shell::menus_changed();
}

}  // namespace dorir

namespace dorir::shell {
// The title of a viewer's window and its entry in the Window menu.
void set_viewer_title(wininfodf* wi, const std::string& title) { view_addmenu(wi, title); }
}  // namespace dorir::shell

namespace dorir {

// ---- windows -----------------------------------------------------------------------------------

void show_lookup(int show, wininfodf* wi) {
    // With show set, the controller may already exist from fakecreatewin, so creating it and
    // listing it are decided separately. With show zero, the viewer is only focused.
    if (show) {
        if (!wi->controller) ViewerWindowController::create(wi);
        auto* c = static_cast<ViewerWindowController*>(wi->controller);
        if (!c) return;
        // Runs at the first showing only. The viewer is listed before its topic is drawn, so topwi
        // and wifromname can already find it while showcurtopic runs.
        if (!wh_haswindow(wi)) {
            wi->fresh = 0;
            viewer_list_new(wi);
            showcurtopic(wi);
        }
        if (winsys::Window* w = c->window())
            if (winsys::App* a = winsys::app()) a->makeKeyAndFront(w);
    }
    wi_focus(wi);
}

void fakecreatewin(wininfodf* wi) {
    if (wi->controller) return;
    // While measuring is set, freewi refuses to delete this record and wh_onwm_destroy works even
    // when clicksysbusy is set. It must be cleared on the way out, or the record could never be
    // freed.
    wi->measuring = 1;
    ViewerWindowController* c = ViewerWindowController::create(wi);
    // The hidden window takes the size on whole columns that it will be shown at, so that the
    // page is made at the columns it will have.
    if (c) c->constrainWindowSize();
    if (c && c->window()) {
        // The frame is kept as the record's default position and size, narrowed to short.
        winsys::Rect f = c->window()->frame();
        wi->dfltx = static_cast<short>(f.x);
        wi->dflty = static_cast<short>(f.y);
        wi->dfltw = static_cast<short>(f.w);
        wi->dflth = static_cast<short>(f.h);
    }
    wi->viewtop = wi->lastline = 0;
    wi->measuring = 0;
}

void wh_onwm_create(wininfodf* wi) {
    // The history is made once and kept if the record already has one. If memory runs out the user
    // is told and the function returns before created is set.
    if (!wi->lproj) {
        wi->lproj = new (std::nothrow) lprojdf;
        if (!wi->lproj) {
            shell::bigalert(0, "Unable to allocate memory necessary for Viewer", nullptr, nullptr, nullptr);
            return;
        }
        initlpstruct(wi->lproj);
    }
    wi_resetfont(wi);
    wi->btn.btnheight = 20;
    wi->btn.btnwidth = 60;
    wi->xmargin = 10;
    if (wi->view) wi_winreinit(wi, wi->view->visibleHeight(), wi->view->visibleWidth());
    wi->created = 1;
    // Slots 0 and 1, Back and Forward, start disabled. lenable needs wi->controller, so without
    // one these calls change nothing.
    lenable(wi, 0, 0);
    lenable(wi, 1, 0);
    setkeywindowtext(wi);
    setlookwindowcaption(wi);
}

// Closes the history's buffers but keeps lproj itself. Each pointer is nulled, so a later pass
// over the same history does not hand over a closed buffer again.
void wh_onwm_close(wininfodf* wi) {
    if (wi->lproj)
        for (int i = 0; i <= wi->lproj->last && i < LP_HIST; i++) {
            infbufclose(wi->lproj->hist[i].ib);
            wi->lproj->hist[i].ib = nullptr;
        }
    wi->ib = nullptr;
}

// Does nothing while the help system is busy, except for a window being measured. A record that
// freewi accepts is deleted by the last call, so wi must not be used afterwards.
void wh_onwm_destroy(wininfodf* wi) {
    if (clicksysbusy && !wi->measuring) return;
    view_delmenu(wi);
    if (auto* c = static_cast<ViewerWindowController*>(wi->controller)) {
        ViewerWindowController::removeFromList(c);
        c->closeWindow();
        delete c;
    }
    wi->keyfield = nullptr;
    wi->view = nullptr;
    // controller, like lproj below, is nulled once deleted, because freewi deletes both if they
    // are still set.
    wi->controller = nullptr;
    wi->created = 0;
    if (wi->lproj) {
        initlpstruct(wi->lproj);
        delete wi->lproj;
        wi->lproj = nullptr;
    }
    wi->findbar = nullptr;
    freewi(wi);
}

// Closing comes before destroying because the buffers are reached through lproj, which
// wh_onwm_destroy deletes. The busy test stands before both, so a refused request leaves the
// page's buffers open.
void DestroyHelpWindow(wininfodf* wi) {
    if (!wi || clicksysbusy) return;
    wh_onwm_close(wi);
    wh_onwm_destroy(wi);
}

int wi_closeviewer(const char* name) {
    // This test also keeps the loop below finite: DestroyHelpWindow refuses while busy, so topwi
    // would go on returning the same viewer.
    if (clicksysbusy) return 0;
    // A null or empty name means all viewers, as "_all" does. The result is 0 even when no viewer
    // has the name.
    if (!name || !*name || std::strcmp(name, "_all") == 0) {
        while (wininfodf* wi = topwi()) DestroyHelpWindow(wi);
        return 0;
    }
    wininfodf* wi = wifromname(name);
    if (wi && wh_haswindow(wi)) DestroyHelpWindow(wi);
    return 0;
}

void closeallbut(wininfodf* wi) {
    // A copy is walked, because each DestroyHelpWindow removes a controller from the real list.
    std::vector<ViewerWindowController*> l = ViewerWindowController::viewer_list();
    if (l.size() <= 1) return;
    for (ViewerWindowController* c : l) {
        wininfodf* o = c->view() ? c->view()->winInfo() : nullptr;
        if (o && o != wi) DestroyHelpWindow(o);
    }
    if (wi && wi->controller) ViewerWindowController::moveToFront(static_cast<ViewerWindowController*>(wi->controller));
}

// ---- busy state and refusals -------------------------------------------------------------------

void makeclicksysbusy(wininfodf* wi) {
    clicksysbusy = 1;
    lenable(wi, 2, 0);
}

void makeclicksysunbusy(wininfodf* wi) {
    clicksysbusy = 0;
    lenable(wi, 2, 1);
    wi_setupscroll(wi);
}

// btnon remembers the state last sent to the controller, so enableSlot is called only on a change.
// Slots run from 0 to 8; other numbers, a null record or one without a controller are ignored.
void lenable(wininfodf* wi, int slot, int on) {
    if (!wi || !wi->controller || slot < 0 || slot > 8) return;
    u8 v = on ? 1 : 0;
    if (wi->btn.btnon[slot] == v) return;
    wi->btn.btnon[slot] = v;
    static_cast<ViewerWindowController*>(wi->controller)->enableSlot(slot, v != 0);
}

// Vuro waiting for a statement typed by the user (between the statements of a block) takes
// requests while a command runs.
bool vuro_waits() {
    const int form = vuro_command_form();
    return vuro_state == 1 && (form == 2 || form == 4);
}

// Of the request kinds, 10 and 15 to 24 are held back while a command runs. Kind 12, a help topic,
// passes even then, while 16 is refused unless vuro_waits.
int needsblocking(int kind) {
    return dorir_busy && (kind == 10 || (kind >= 15 && kind <= 24)) && !vuro_waits() ? 1 : 0;
}

// Depends on sstate rather than dorir_busy, so a waiting Vuro makes no difference. The range ends
// at 25 here, one kind further than in needsblocking.
int needsstmodalblocking(int kind) {
    return (shell::sstate == 1 || shell::sstate == 3) && (kind == 10 || (kind >= 15 && kind <= 25)) ? 1 : 0;
}

int needsblockingonback(int kind) { return dorir_busy && kind == 16 ? 1 : 0; }

void dispblockingmsg(wininfodf*) {
    shell::bigalert(0, "Dorir is busy and cannot accept your request", "or there is a --more-- in the Results window.",
                    "Please try again later.", nullptr);
}

void dispstmodalblockingmsg(wininfodf*) {
    shell::bigalert(0,
                    shell::sstate == 1 ? "This task cannot be performed while the Data Editor is open."
                                       : "This task cannot be performed while editing a Dorir graph.",
                    nullptr, nullptr, nullptr);
}

void animateProgress(wininfodf* wi, int on) {
    if (!wi) return;
    if (wi->view) wi->view->canvas()->setCursor(on ? winsys::Cursor::watch : winsys::Cursor::arrow);
    if (auto* c = static_cast<ViewerWindowController*>(wi->controller)) c->animateProgress(on != 0);
}

// ---- entry points --------------------------------------------------------------------------------

void HandleHelpMenu(int code) {
    if (clicksysbusy) return;
    struct rowdf {
        int code;
        const char* topic;
        int kind;
    };
    static const rowdf rows[] = {{1000, "dta_contents", 12}, {1001, "advice", 12},      {1002, "contents", 12},
                                 {1003, "", 5},              {1004, "", 2},            {1005, "graph_editor", 12},
                                 {1006, "whatsnew", 12},     {1007, "news", 20},       {1008, "", 17},
                                 {1009, "net_mnu", 12}};
    // New Viewer takes a fresh record instead of the front one, and shows it only if donewtopic
    // accepts the topic.
    if (code == 5) {
        wininfodf* wi = newwi();
        if (wi && donewtopic(wi, "viewer", 12)) show_lookup(1, wi);
        return;
    }
    for (const rowdf& r : rows)
        if (r.code == code) {
            donewtopic(getawi(), r.topic, r.kind);
            return;
        }
}

// These codes are separate from those of HandleHelpMenu, though the numbers overlap: 1000 goes
// back here, but opens "dta_contents" there.
void wh_onwm_command(wininfodf* wi, int code) {
    if (clicksysbusy || !wi) return;
    switch (code) {
    case 9:
        if (wininfodf* n = newwi()) donewtopic(n, "contents", 12);
        break;
    case 10:
        // Replays a click at menux, menuy. The 1 passed on release is the same flag a shifted
        // click sends, which opens the link in a new viewer.
        wi_onwm_lbuttondown(wi, wi->menux, wi->menuy);
        wi_onwm_lbuttonup(wi, 1, wi->menux, wi->menuy);
        break;
    case 11: closeallbut(wi); break;
    case 1000: dogoback(wi); break;
    case 1001: dogoforward(wi); break;
    case 1002: wh_refresh(wi); break;
    case 1003: donewtopic(wi, "", 5); break;
    case 1004: donewtopic(wi, "advice", 12); break;
    case 1005: donewtopic(wi, "contents", 12); break;
    case 1006: donewtopic(wi, "whatsnew", 12); break;
    case 1007: donewtopic(wi, "news", 20); break;
    default: break;
    }
}

void HandleViewerItem() {
    wininfodf* wi = getawi();
    if (!wi) return;
    if (wh_haswindow(wi)) wi_focus(wi);
    if (clicksysbusy) return;
    char saved[VW_TOPIC];
    copyz(saved, viewtopic);
    // With a log open, its file name stands in viewtopic during the request, so that kind 7 starts
    // from it. The previous text is put back afterwards.
    bool lent = log_m.open();
    if (lent) copyz(viewtopic, log_m.finame);
    donewtopic(wi, "", 7);
    if (lent) copyz(viewtopic, saved);
}

// The rest of the tokenizer's line, trimmed (the line is used up).
static std::string rest_trimmed() {
    // The text is copied before settok replaces the line that p points into. Only blanks are
    // trimmed: for "  ab " the first kept index is 2 and the last 3, giving a length of 2.
    const char* p = wheretok();
    std::string s = p ? p : "";
    settok("");
    size_t a = s.find_first_not_of(' ');
    if (a == std::string::npos) return "";
    return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

// Batch mode is an error, but a busy help system only prints a note and returns 0, so a program
// that asks for help goes on. An empty text opens the contents.
static int whelp_text(int flag, const std::string& text) {
    if (nokbrd) return error(RC_BATCH_NOTE);
    if (clicksysbusy) {
        keep lev(c_outlev, u8{LEV_NOTE});
        spout21("help system busy -- cannot complete request\n");
        return 0;
    }
    u8 was = dorir_busy;
    {
        // needsblocking reads dorir_busy, so it is cleared for the request and put back at the end
        // of this block. The buttons are enabled after that, and only if no command was running
        // before.
        keep idle(dorir_busy, u8{0});
        wininfodf* wi = getawi();
        if (text.empty())
            donewtopic(wi, "contents", 12);
        else
            donewtopic(wi, text.c_str(), flag ? -2 : -1);
    }
    if (!was) enablecmdbtns();
    return 0;
}

// Takes its topic from the rest of the tokenizer's line, so the caller must have set that line.
// When the help system is busy it returns 1 with the line still unread.
int whelp_gui() {
    if (clicksysbusy) {
        shell::bigalert(0, "The help system is busy.", "Please try your request again later.", nullptr, nullptr);
        return 1;
    }
    std::string text = rest_trimmed();
    if (nokbrd) return error(RC_BATCH_NOTE);
    keep idle(dorir_busy, u8{0});
    wininfodf* wi = getawi();
    donewtopic(wi, text.empty() ? "contents" : text.c_str(), text.empty() ? 12 : -2);
    return 0;
}

// A web address of a browse link, which goes to the desktop's browser at once: http:// and,
// as pages are mostly served over it now, https:// too, in either case (a secure address taken
// as a file path would ask about a file that is not there and then fail to open).
bool pathisurl_any(const char* text) {
    auto starts = [text](const char* p) {
        size_t n = std::strlen(p);
        for (size_t i = 0; i < n; i++)
            if (!text[i] || std::tolower(static_cast<unsigned char>(text[i])) != p[i]) return false;
        return true;
    };
    return text && (starts("http://") || starts("https://"));
}

void browseropen(const char* text) {
    std::string t = text ? text : "";
    // One surrounding pair of quotes is removed, so a quoted address is still recognised. A single
    // quote character is too short to be a pair and stays.
    if (t.size() >= 2 && t.front() == '"' && t.back() == '"') t = t.substr(1, t.size() - 2);
    if (pathisurl_any(t.c_str())) {
        desktop_open(t);
        return;
    }
    // Any other argument is a file, which the desktop opens by its type: a program or script
    // named by a page's link would run, so the user sees the file and agrees first.
    if (shell::bigalert(3, "About to open the following file:", t.c_str(), "OK to continue, Cancel to abort", nullptr) != 0)
        return;
    desktop_open(t);
}

// A plain path is put in double quotes. One containing a double quote gets compound quotes: a"b
// becomes `"a"b"'. Backquotes, dollar signs, control characters and the closing pair "' are
// refused with an alert, and *out is then left unchanged.
bool quote_path_for_command(const std::string& path, std::string* out) {
    bool bad = path.find_first_of("`$") != std::string::npos || path.find("\"'") != std::string::npos;
    for (char c : path) bad = bad || static_cast<unsigned char>(c) < 32;
    if (bad) {
        shell::bigalert(0, "The file name cannot be used in a command.", path.c_str(), nullptr, nullptr);
        return false;
    }
    *out = path.find('"') == std::string::npos ? "\"" + path + "\"" : "`\"" + path + "\"'";
    return true;
}

// ---- the engine's page requests -------------------------------------------------------------------

// Runs a command line in the page being rendered (the alternate stream is current); its code.
static int run_in_page(const std::string& line) {
    // The page is rendered in the middle of other work, so the tokenizer's place and the current
    // command word are saved here and restored after the nested command. buf must live until
    // selreq returns, as the tokenizer reads from it.
    tokguard saved;
    char savedcmd[sizeof cmd];
    std::memcpy(savedcmd, cmd, sizeof cmd);
    std::string buf = line;
    settok(buf.data());
    take_cmd_word();
    int rc = selreq();
    std::memcpy(cmd, savedcmd, sizeof cmd);
    return rc;
}

// Pages that came from outside the system (files, the net): their command links ask first.
static void with_remote_links(const std::function<void()>& fn) {
    kdmdf* k = kdm_cur;
    u8 kv = k ? k->kvkind : 0, vemo = k ? k->vemokind : 0;
    if (k) {
        k->kvkind = 22;
        k->vemokind = 24;
    }
    fn();
    // The old kinds go back only if the same kdm_cur is still current; if fn has changed it, the
    // saved pointer is not touched.
    if (k && kdm_cur == k) {
        k->kvkind = kv;
        k->vemokind = vemo;
    }
}

// Help files of the system directory are trusted; the command links of any other (a package's,
// the user's) ask before they run, as those of files and net pages do.
static int request_help(const char* text, int) {
    std::string path;
    kdmdf* k = kdm_cur;
    // The path is asked for first, because the link kinds must be in place before the second
    // ashelp call makes the page. A rfind result of 0 means the path begins with sysdir_base.
    bool outside = ashelp(text, 1, &path) == 0 && path.rfind(sysdir_base, 0) != 0;
    u8 kv = k ? k->kvkind : 0, vemo = k ? k->vemokind : 0;
    if (k && outside) {
        k->kvkind = 22;
        k->vemokind = 24;
    }
    int r = ashelp(text, 0) < 0 ? 0 : 1;
    if (k && kdm_cur == k) {
        k->kvkind = kv;
        k->vemokind = vemo;
    }
    return r;
}
static int request_search(const char* text, int) {
    run_in_page(std::string("search ") + text);
    if (!retval_find("matches")) return 0;
    double m = retval_get_as_double();
    // The number of matches is capped at 1e9 before the cast, since a larger double might not fit
    // an int. Below 1 the result is 0, the same as when "matches" was not returned.
    return m >= 1 ? static_cast<int>(std::min(m, 1e9)) : 0;
}
// The Viewer's forms of net, ado and view; the links of what they show from outside ask
// before they run.
static int request_net(const char* text, int act) {
    std::string request = std::strcmp(text, "news") == 0 ? "news" : text;
    int r = 0;
    with_remote_links([&] { r = viewforms.net(request.c_str(), act, &viewer_request_again); });
    return r;
}
static int request_ado(const char* text, int act) {
    viewforms.ado(text, 0, act);
    return 1;
}
static int request_adorm(const char* text, int act) {
    viewforms.ado((std::string("uninstall ") + text).c_str(), 1, act);
    return 1;
}
static int request_update(const char* text, int) {
    viewforms.update(text);
    return 1;
}
static int request_nethelp(const char* text, int) {
    viewforms.nethelp(text);
    return 1;
}
static int request_view(const char* text, int) {
    with_remote_links([&] { viewforms.view(text); });
    return 1;
}

// ---- installing -----------------------------------------------------------------------------------

static void link_request(wininfodf* target, const char* request, int kind) {
    // No target: the link asked for a new viewer.
    donewtopic(target ? target : newwi(), request, kind);
}

// A log or help file opened by the program: the view command, as the other files' commands.
static void view_file(const char* quoted_path) {
    if (shell::CommandView* v = shell::command_view()) v->submitCommand(std::string("view ") + quoted_path);
}

static int close_viewer(const std::string& name) { return wi_closeviewer(name.c_str()); }
// An empty name means the front viewer here, whereas close_viewer passes an empty name on as a
// request to close them all. An unknown name is ignored and still returns 0.
static int forward_viewer(const std::string& name) {
    wininfodf* wi = name.empty() ? topwi() : wifromname(name.c_str());
    if (wi && wh_haswindow(wi)) wi_focus(wi);
    return 0;
}

static int help_hook(int flag, const char* text) {
    std::string t = text ? text : "";
    size_t a = t.find_first_not_of(' ');
    t = a == std::string::npos ? "" : t.substr(a, t.find_last_not_of(' ') - a + 1);
    return whelp_text(flag, t);
}

// The viewer's `_headless` words, asked before every other window's.
static int (*previous_words)(const char* word, int* rc) = nullptr;
// A return of 0 from the viewer's own words passes the word to the handler installed before, so
// both sets work together; 0 from here means that neither took it.
static int viewer_words(const char* word, int* rc) {
    if (shell::viewer_headless_word(word, rc)) return 1;
    return previous_words ? previous_words(word, rc) : 0;
}

// The indexes of request agree with the kinds passed to donewtopic: HandleHelpMenu sends help
// topics with kind 12, and slot 12 holds request_help. A new number must be added on both sides,
// and to the blocking ranges if it has to wait for a running command.
void viewer_install_hooks() {
    viewerhooks.wi_renderer = wi_renderer;
    viewerhooks.getawi = getawi;
    viewerhooks.donewtopic = [](wininfodf* wi, const char* request, int kind) { donewtopic(wi, request, kind); };
    // The page is laid out for the view's columns (kept: a resize to others lays it out again).
    viewerhooks.width = [](wininfodf* wi) {
        // Without a viewer the page is laid out for 80 columns.
        if (!wi) return 80;
        wi->pagecols = wi->cols;
        return wi->cols;
    };
    viewerhooks.noautoscroll = [](wininfodf* wi) {
        if (wi) wi->follow = 0;
    };
    viewerhooks.appendnext = [](wininfodf* wi) {
        if (wi) wi->appendnext = 1;
    };
    viewerhooks.whelp = help_hook;
    viewerhooks.request[10] = request_adorm;
    viewerhooks.request[12] = request_help;
    viewerhooks.request[14] = request_search;
    viewerhooks.request[15] = request_net;
    viewerhooks.request[16] = request_ado;
    viewerhooks.request[17] = request_update;
    viewerhooks.request[18] = request_nethelp;
    viewerhooks.request[19] = request_view;
    wi_donewtopic = link_request;
}

void viewer_install() {
    viewer_install_hooks();
    shell::open_in_viewer = view_file;
    shell::windowactions.close_viewer = close_viewer;
    shell::windowactions.forward_viewer = forward_viewer;
    shell::windowactions.search = [] { HandleHelpMenu(1003); };
    shell::appactions.help_contents = [] { HandleHelpMenu(1002); };
    dlgseam.view = [](const char* text) {
        if (!text) return 0;
        std::string t = text;
        // whelp_gui reads its topic from the tokenizer, so the dialog's text becomes the line for
        // that call. saved is declared after t and so destroyed first: the old line is back before
        // t's buffer goes.
        tokguard saved;
        settok(t.data());
        int r = whelp_gui();
        return r;
    };
    // Guards against a second install. Otherwise previous_words would become viewer_words itself,
    // and a word nobody knows would make it call itself without end.
    if (winsys::headless_words != viewer_words) {
        previous_words = winsys::headless_words;
        winsys::headless_words = viewer_words;
    }
    if (shell::MainToolbarController* t = shell::toolbar_controller())
        if (t->button(5)) t->button(5)->action = HandleViewerItem;

    shell::setup_menus();
    // The menus are added only while viewer_menu is null, so calling this again does not double
    // them. If there is no Window menu it stays null, and the list functions do nothing.
    if (!viewer_menu) {
        if (Menu* win = shell::find_bar_menu("Window")) {
            win->addSeparator();
            viewer_menu = win->addSubmenu("V&iewer");
            // These three items are the fixed ones counted by view_addmenu and view_delmenu, which
            // also rely on View File being last.
            viewer_menu->addItem("&New Viewer", [] { HandleHelpMenu(5); });
            viewer_menu->addItem("&Close All Viewers", [] { wi_closeviewer(""); }, [] { return topwi() != nullptr; });
            viewer_menu->addItem("&View File...", HandleViewerItem);
        }
        Menu* help = shell::add_bar_menu("&Help");
        struct itemdf {
            const char* title;
            int code;
        };
        static const itemdf items[] = {{"&Contents", 1002},        {"&Search...", 1003},    {"&Dorir Command...", 1004},
                                       {"&Advice", 1001},          {"&What's New", 1006},   {"&News", 1007},
                                       {"Official &Updates", 1008}, {"Net &Resources", 1009}, {"&Graph Editor", 1005},
                                       {"Data C&ontents", 1000},   {"&Viewer", 5}};
        for (const itemdf& i : items) {
            int code = i.code;
            help->addItem(i.title, [code] { HandleHelpMenu(code); });
        }
        shell::menus_changed();
    }
    ViewerWindowController::readClassPreferences();
}

}  // namespace dorir
