// The `_headless graph` words: what the user does to graph windows (resizing, zooming, dragging,
// typing, the context menu and the Graph Toolbar, answering the save and print panels, closing)
// and a look at their state, for the headless script tests.
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/reset.h"
#include "engine/output/spout.h"
#include "engine/parse/tokenizer.h"
#include "shell/graphview.h"
#include "winsys/headless/hlapp.h"
#include "shell/toolbar.h"
#include "shell/usermenu.h"

namespace dorir::shell {

namespace {

// The value handed back is what headless_graph_word returns, so a bad word ends in one `return
// fail(...)`.
int fail(const std::string& text) { return errret((text + "\n").c_str(), RC_SYNTAX); }

void say(const std::string& line) { spout21((line + "\n").c_str()); }

// The types of clipboard or drag entries whose data is what the type says (a PDF file, a PNG
// or TIFF image), each after a blank.
std::string clip_types(const std::vector<winsys::ClipItem>& items) {
    // The lengths are given because both TIFF marks hold a zero byte: built from the bare literal,
    // "MM\0*" would end after "MM" and match on two bytes.
    constexpr std::string_view tiff_le("II*\0", 4), tiff_be("MM\0*", 4), png("\x89PNG\r\n\x1a\n", 8);
    std::string out;
    for (const winsys::ClipItem& c : items) {
        const std::string& d = c.data;
        // Any non-empty data counts for a type not tested below. For the three known types the
        // opening bytes decide instead, and empty data fails there too, as it can't equal a mark.
        bool real = !d.empty();
        if (c.type == "application/pdf") real = d.compare(0, 5, "%PDF-") == 0;
        if (c.type == "image/png") real = d.compare(0, png.size(), png) == 0;
        if (c.type == "image/tiff") real = d.compare(0, 4, tiff_le) == 0 || d.compare(0, 4, tiff_be) == 0;
        if (real) out += " " + c.type;
    }
    return out;
}

// %g keeps six significant digits and drops trailing zeros: 640 prints as "640", 0.5 as "0.5", but
// 1234567 as "1.23457e+06".
std::string num(double v) {
    char b[32];
    std::snprintf(b, sizeof b, "%g", v);
    return b;
}

// Reads n numbers from the command into v. It stops with false at the first token that is missing
// or not wholly a number ("12px" leaves "px" unread); by then the tokens are consumed and part of
// v is written, so callers use v only on true.
bool nums(double* v, int n) {
    for (int i = 0; i < n; i++) {
        std::string t = gettok(prsestd);
        double sign = 1;
        // A minus may come as a token of its own; the number is then the token after it, so "-"
        // and "5" give -5.
        if (t == "-") sign = -1, t = gettok(prsestd);
        char* end = nullptr;
        v[i] = sign * std::strtod(t.c_str(), &end);
        if (t.empty() || *end) return false;
    }
    return true;
}

// The menu a right click opened (the headless backend opens none of its own).
winsys::MenuSpec opened;
// Kept apart from the menu itself, so that a menu without items still differs from no menu.
bool was_opened = false;
const resetter reset_here({opened, was_opened});
void catch_popup(const winsys::MenuSpec& m, winsys::Window*, double, double) {
    opened = m;
    was_opened = true;
}

// Null when there is no graph window. The first controller of the list is taken as the front one.
GraphWindowController* front() {
    std::vector<GraphWindowController*> l = GraphWindowController::list();
    return l.empty() ? nullptr : l.front();
}

// Prints one line for each controller that has both a window and a graph, such as "graph: Graph1
// view 640x480 frame 0 0 640 520 image none key". The closing words appear only when they apply.
void show() {
    for (GraphWindowController* c : GraphWindowController::list()) {
        winsys::Window* w = c->window();
        ginfodf* gi = c->ginfo();
        if (!w || !gi) continue;
        winsys::Rect f = w->frame();
        const winsys::Painter* img = c->view()->image();
        say("graph: " + w->title() + " view " + num(c->view()->canvas()->width()) + "x" +
            num(c->view()->canvas()->height()) + " frame " + num(f.x) + " " + num(f.y) + " " + num(f.w) + " " +
            num(f.h) + " image " + (img ? num(img->width()) + "x" + num(img->height()) : std::string("none")) +
            (gi->keepsize ? " keepsize" : "") + (gi->reshaped ? " reshaped" : "") + (w->visible() ? "" : " hidden") +
            (winsys::app()->keyWindow() == w ? " key" : ""));
    }
}

}  // namespace

// Runs one word: the first token picks the branch, which reads its own arguments. Bad arguments go
// through fail; a refusal such as a disabled item or a close turned down is only printed and
// returns 0, so a script can test for it.
int headless_graph_word() {
    std::string w = gettok(prsestd);
    if (w == "show") {
        show();
        return 0;
    }
    if (w == "save" || w == "answer") {
        char path[500];
        if (gettokfn(path)) return fail("_headless: graph answer PATH TYPE");
        double t = 0;
        if (w == "save" && !nums(&t, 1)) return fail("_headless: graph save PATH TYPE");
        // For save the type is cut to a whole number, so 2.7 passes 2; answer passes 0.
        queue_save_answer(path, static_cast<int>(t));
        return 0;
    }
    if (w == "reset") {
        GraphWindowController::resetUsingDefaults();
        return 0;
    }
    if (w == "menu") {
        GraphWindowController* c = front();
        // With a front window its own state decides what is disabled; without one the static check
        // does. A "-" is never marked.
        for (const std::string& item : GraphWindowController::contextMenuItems())
            say(w + ": " + item + (item != "-" && !(c ? c->contextItemEnabled(item) : GraphWindowController::itemEnabled(item)) ? " (disabled)" : ""));
        return 0;
    }
    if (w == "windowmenu") {
        // The Window menu's Graphs submenu and the toolbar's graph button.
        for (const std::string& l : menu_lines(graph_window_menu())) say(l);
        MainToolbarController* t = toolbar_controller();
        if (t) say(std::string("graph button: ") + (t->button(7)->enabled ? "on" : "off"));
        return 0;
    }
    if (w == "held") {
        std::string line = "graph: held back";
        for (GraphWindowController* c : GraphWindowController::heldBack())
            if (c->window()) line += " \"" + c->window()->title() + "\"";
        say(line);
        return 0;
    }
    if (w == "progress") {
        say("graph: shown " + std::to_string(GraphView::shown));
        return 0;
    }
    // The words above work without a graph window; those below need one. An unknown word therefore
    // gets this error when no window is open, and the list of words otherwise.
    GraphWindowController* c = front();
    if (!c || !c->window()) return fail("_headless: no graph window");
    if (w == "toolbar") {
        // The front window's Graph Toolbar as validated now: each button with its tooltip,
        // greyed or pressed.
        c->validateToolbar();
        for (const std::string& item : GraphWindowController::toolbarItems()) {
            // An item without a button prints as "-".
            const winsys::Control* b = c->toolbarButton(item);
            if (!b) {
                say("toolbar: -");
                continue;
            }
            say("toolbar: " + item + " \"" + b->toolTip() + "\"" + (b->enabled() ? "" : " (disabled)") +
                (b->checked() ? " (pressed)" : ""));
        }
        return 0;
    }
    if (w == "setview" || w == "live" || w == "resize") {
        double v[2];
        if (!nums(v, 2)) return fail("_headless: graph " + w + " W H");
        winsys::Window* win = c->window();
        winsys::Rect f = win->frame();
        // W and H are meant for the canvas, while the calls below take frame sizes, so the
        // difference is added. With a frame of 660x540 around a canvas of 640x480, dw is 20 and dh
        // 60, and "setview 800 600" sets a frame of 820x660.
        double dh = f.h - c->view()->canvas()->height(), dw = f.w - c->view()->canvas()->width();
        if (w == "setview") {
            win->setFrame({f.x, f.y, v[0] + dw, v[1] + dh});
            c->sizeGraphWindowAndDisplay(false);
        } else {
            c->liveResize({v[0] + dw, v[1] + dh});
            // After live the resize stays open until endlive; resize does both steps at once.
            if (w == "resize") c->endLiveResize();
        }
        return 0;
    }
    if (w == "endlive") {
        c->endLiveResize();
        return 0;
    }
    if (w == "zoom") {
        c->zoom();
        return 0;
    }
    if (w == "redraw") {
        c->sizeGraphWindowAndDisplay(false);
        c->view()->ensureImage();
        return 0;
    }
    if (w == "drag") {
        double v[2];
        if (!nums(v, 2)) return fail("_headless: graph drag DX DY");
        c->view()->ensureImage();
        // Comparing the count before and after tells whether this gesture started a drag;
        // otherwise the entries of an earlier one could be listed.
        int before = drag_starts;
        c->view()->mouse(winsys::MouseEvent{winsys::MouseKind::down, 10, 10, 1});
        c->view()->mouse(winsys::MouseEvent{winsys::MouseKind::drag, 10 + v[0], 10 + v[1], 1});
        c->view()->mouse(winsys::MouseEvent{winsys::MouseKind::up, 10 + v[0], 10 + v[1], 1});
        winsys::HeadlessApp* a = winsys::headless_app();
        std::string types = a && drag_starts > before ? clip_types(a->dragged) : "";
        say(std::string("graph: drag ") + (drag_starts > before ? "started" : "none") + (types.empty() ? "" : ":") + types);
        return 0;
    }
    if (w == "copy") {
        c->runItem("Copy");
        say("graph: clipboard" + clip_types(winsys::app()->clipboardItems()));
        return 0;
    }
    if (w == "item") {
        char item[500];
        if (gettokfn(item)) return fail("_headless: graph item NAME");
        if (!c->runItem(item)) say(std::string("graph: ") + item + " disabled");
        return 0;
    }
    if (w == "rightclick") {
        // A right click in the view: the menu that opens is listed, or ITEM is chosen from it.
        char item[500];
        // Without a name the item is empty, which below means listing the menu.
        if (gettokfn(item)) item[0] = 0;
        {
            keep catching(winsys::shellui().popup_menu, catch_popup);
            // Cleared first, or a menu caught by an earlier right click would pass for this one.
            was_opened = false;
            c->view()->mouse(winsys::MouseEvent{winsys::MouseKind::down, 20, 20, 3});
            c->view()->mouse(winsys::MouseEvent{winsys::MouseKind::up, 20, 20, 3});
        }
        if (!was_opened) {
            say("graph: no menu");
            return 0;
        }
        // Moved into a local, which keeps the actions alive while one runs, even if `opened` is
        // filled again meanwhile.
        winsys::MenuSpec m = std::move(opened);
        if (!*item) {
            say("menu: " + m.title);
            for (const winsys::MenuItemSpec& s : m.items)
                say("  " + (s.separator ? std::string("-") : s.title + (s.enabled ? "" : " (disabled)")));
            return 0;
        }
        for (const winsys::MenuItemSpec& s : m.items)
            if (!s.separator && s.title == item) {
                // The first item with the title decides. A disabled one is reported and not run;
                // an enabled one without an action does nothing.
                if (!s.enabled)
                    say(std::string("graph: ") + item + " disabled");
                else if (s.action)
                    s.action();
                return 0;
            }
        return fail(std::string("_headless: no item ") + item);
    }
    if (w == "type") {
        char text[500];
        if (gettokfn(text)) return fail("_headless: graph type TEXT");
        for (const char* p = text; *p; p++) {
            winsys::KeyEvent k;
            // Through unsigned char, so that a byte such as 0xE9 gives 233 and not a negative code
            // where char is signed.
            k.ch = static_cast<unsigned char>(*p);
            k.text = std::string(1, *p);
            c->view()->key(k);
        }
        return 0;
    }
    if (w == "close") {
        // The controller is asked first and may refuse. After close() nothing here touches c
        // again.
        if (!c->windowShouldClose()) {
            say("graph: close refused");
            return 0;
        }
        c->window()->close();
        return 0;
    }
    return fail("_headless: graph show|setview|live|endlive|resize|zoom|redraw|drag|copy|item|menu|toolbar|"
                "rightclick|type|save|answer|close|reset|progress|held|windowmenu");
}

}  // namespace dorir::shell
