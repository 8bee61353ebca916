// The `_headless gedit` words: what the user does in the graph editor (start and stop it, press,
// drag and release the mouse over the overlay, right and double clicks, the palette, the
// contextual toolbar, the browser, the menus, the recorder) and a look at its state. Actions
// that reach the engine run as events of the next pass, when the engine waits for a line (a
// blocking command is refused while the `_headless` command itself runs).
#include <cstdlib>
#include <string>

#include "engine/base/errors.h"
#include "engine/base/loopstate.h"
#include "engine/base/reset.h"
#include "engine/base/strutil.h"
#include "engine/base/guards.h"
#include "engine/output/spout.h"
#include "engine/parse/tokenizer.h"
#include "shell/appglue.h"
#include "shell/gedit.h"
#include "shell/hlwords.h"

namespace dorir::shell {

// Both run a menu entry found by its title and return false when it could not be run, which the
// `choose` and `objectitem` words below report as disabled.
bool run_context_item(ginfodf* gi, const std::string& title);
bool run_object_item(ginfodf* gi, const std::string& title);

namespace {

// Callers pass bare text: the newline is added here. The code is RC_SYNTAX for every refusal, for
// a missing graph window as well as for a bad argument.
int fail(const std::string& text) { return errret((text + "\n").c_str(), RC_SYNTAX); }
void say(const std::string& line) {
    spout21(line.c_str());
    newline();
}

// The words act on the first controller in the list. With no graph window open this gives null,
// which word_gedit turns into an error before any editor state is read.
GraphWindowController* front() {
    std::vector<GraphWindowController*> l = GraphWindowController::list();
    return l.empty() ? nullptr : l.front();
}

// Runs fn as an event of the next pass.
void later(std::function<void()> fn) { winsys::app()->addTimer(0, false, std::move(fn)); }

// Reads n integers from the current line into v and returns false at the first missing or
// malformed one, when v may be partly filled. A trailing letter is refused too, since strtol must
// stop at the end of the token.
bool ints(int* v, int n) {
    for (int i = 0; i < n; i++) {
        std::string t = gettok(prsestd);
        int sign = 1;
        // The minus sign is taken as a token of its own, so "10 -4" is read as "10", "-", "4" and
        // gives 10 and -4.
        if (t == "-") sign = -1, t = gettok(prsestd);
        char* end = nullptr;
        long x = std::strtol(t.c_str(), &end, 10);
        if (t.empty() || *end) return false;
        v[i] = sign * static_cast<int>(x);
    }
    return true;
}

// The modifier words after a point: shift, option (alt), and the click count "double".
unsigned mods_words(int* clicks) {
    // Reads to the end of the line and skips words it does not know, so the modifiers have to be
    // the last thing on a line. With a null clicks pointer "double" is skipped as well.
    unsigned m = 0;
    for (;;) {
        std::string t = gettok(prsestd);
        if (t.empty()) return m;
        if (t == "shift") m |= winsys::MOD_SHIFT;
        else if (t == "option" || t == "alt") m |= winsys::MOD_ALT;
        else if (t == "double" && clicks) *clicks = 2;
    }
}

// The index is the code that set_cursor_code stores in ed->cursor, so the names must keep the
// order of its table of cursor kinds. Code 4, for example, is "move" in both.
const char* cursor_name(int c) {
    static const char* const n[] = {"arrow", "watch", "crosshair", "I-beam", "move"};
    return c >= 0 && c <= 4 ? n[c] : "?";
}

void show(GraphWindowController* c) {
    ginfodf* gi = c->ginfo();
    GraphEditor* ed = editor_of(gi);
    const gedistatedf& s = gi->gedi;
    winsys::Rect f = c->window()->frame();
    char b[512];
    std::snprintf(b, sizeof b, "gedit: %s, title \"%s\", view %dx%d, sstate %d, mode %d, palette %d, cursor %s",
                  ed->editing ? "on" : "off", c->window()->title().c_str(), c->view()->canvas()->width(),
                  c->view()->canvas()->height(), sstate, s.mode, ge_selected_tool, cursor_name(ed->cursor));
    say(b);
    (void)f;
    std::snprintf(b, sizeof b,
                  "gedit: selection %d et %d extent (%d,%d)-(%d,%d) dragable %d dragged %d pending %d busy %d "
                  "recording %d paused %d",
                  s.hasselection, s.et, s.ep1.x, s.ep1.y, s.ep2.x, s.ep2.y, s.dragable, s.dragged, s.pending, s.busy,
                  s.recording, s.recordingPaused);
    say(b);
    say("gedit: undo \"" + ed->undoString + "\" redo \"" + ed->redoString + "\" panel " +
        (ed->panel.name.empty() ? "none" : ed->panel.name) + " drawer " + (ed->drawerOpen ? "open" : "closed"));
    // The drag rectangle is printed as start point and signed extent, not as two corners. A point
    // dragged to 150 from a press at 100 shows -50 as its extent. Without a drag the array is left
    // over from earlier and is not shown.
    if (s.dragged)
        say("gedit: dragrect " + std::to_string(int(ed->dragrect[0])) + " " + std::to_string(int(ed->dragrect[1])) +
            " " + std::to_string(int(ed->dragrect[2])) + " " + std::to_string(int(ed->dragrect[3])));
}

// Handles one line of the word. Words that only look at state answer at once, and most others read
// their arguments here and queue the action through later(). For a queued word the result 0 means
// that the line was understood, not that the action worked; a refusal at that point appears as a
// printed line.
int word_gedit() {
    std::string w = gettok(prsestd);
    // This word and `playmenu` come before the window test because they need no graph window.
    if (w == "recname") {
        std::string name;
        next_text(&name);
        queue_recording_name(name);
        return 0;
    }
    if (w == "playmenu") {
        say("play: " + last_recording_title());
        for (const auto& r : play_menu_recordings()) say("play: " + r.first);
        return 0;
    }
    GraphWindowController* c = front();
    if (!c || !c->window() || !c->ginfo()) return fail("_headless: no graph window");
    ginfodf* gi = c->ginfo();
    GraphEditor* ed = editor_of(gi);
    if (w == "show") {
        show(c);
        return 0;
    }
    if (w == "start" || w == "stop") {
        later([c, w] {
            // The event runs after this command has returned, so it first checks that the graph
            // still belongs to the same controller.
            if (controller_of(c->ginfo()) == c) setup_graph_editor(c, w == "start");
        });
        return 0;
    }
    if (w == "press" || w == "drag" || w == "release" || w == "move" || w == "rclick" || w == "click") {
        int v[2];
        // All arguments are read before later() is called: the event works from captured values
        // and does not touch the tokenizer.
        if (!ints(v, 2)) return fail("_headless: gedit " + w + " X Y [shift] [option] [double]");
        int clicks = 1;
        unsigned m = mods_words(&clicks);
        using winsys::MouseKind;
        later([gi, w, v0 = v[0], v1 = v[1], m, clicks] {
            if (!editor_of(gi)) return;
            // Builds the event a real mouse would deliver and sends it through overlay_mouse, so
            // the scripted clicks pass the same modal, double click and deferral rules as the
            // user's.
            auto ev = [&](MouseKind k, int button) {
                winsys::MouseEvent e;
                e.kind = k, e.x = v0, e.y = v1, e.button = button, e.mods = m;
                overlay_mouse(gi, e, clicks);
            };
            if (w == "press") ev(MouseKind::down, 1);
            else if (w == "drag") ev(MouseKind::drag, 1);
            else if (w == "release") ev(MouseKind::up, 1);
            else if (w == "move") ev(MouseKind::move, 1);
            else if (w == "rclick") ev(MouseKind::down, 3);
            else {
                // Press and release come in one event with no drag between them. On a selected
                // object in mode 1 the press only defers the click; the release at the same point
                // then sends both the click and the button-up.
                ev(MouseKind::down, 1);
                ev(MouseKind::up, 1);
            }
        });
        return 0;
    }
    if (w == "shiftcheck") {
        later([gi] {
            if (editor_of(gi)) overlay_shift_check(gi);
        });
        return 0;
    }
    if (w == "busycheck") {
        int n[1];
        if (!ints(n, 1)) return fail("_headless: gedit busycheck N");
        // overlay_busy_check clears its count whenever dorir_busy is set, so the flag is held at 0
        // for the loop. From a count of zero and with the graph busy, N = 3 stays silent and N = 4
        // brings up the alert.
        keep b(dorir_busy, u8{0});
        for (int i = 0; i < n[0]; i++) overlay_busy_check(gi);
        return 0;
    }
    if (w == "tool") {
        int t[1];
        if (!ints(t, 1)) return fail("_headless: gedit tool TAG");
        later([c, t0 = t[0]] { ge_select_button_tag(c, t0); });
        return 0;
    }
    if (w == "items") {
        // With false as third argument graph_editor_item only reports whether the item is enabled
        // and what its title is; the `item` word passes true to run it. The title is printed only
        // where it differs from the item's name.
        for (const std::string& it : graph_editor_items()) {
            std::string title;
            bool en = graph_editor_item(c, it, false, &title);
            say("item: " + it + (title != it ? " \"" + title + "\"" : "") + (en ? "" : " (disabled)"));
        }
        return 0;
    }
    if (w == "item") {
        std::string it;
        if (!next_text(&it)) return fail("_headless: gedit item NAME");
        later([c, it] {
            if (controller_of(c->ginfo()) == c && !graph_editor_item(c, it, true)) say("item: " + it + " disabled");
        });
        return 0;
    }
    if (w == "context") {
        if (ed->contextMenu.empty()) say("context: none");
        for (const GEMenuItem& m : ed->contextMenu)
            say(std::string("context: ") + m.title + (m.payload ? " [" + m.action + ": " + m.astr + "]" : ""));
        // The entries and the shown flag are separate: a right click puts the first entry in the
        // list and clears the flag, so a menu still being built lists entries and says "not
        // shown".
        say(std::string("context: ") + (ed->contextMenuShown ? "shown" : "not shown"));
        return 0;
    }
    if (w == "choose" || w == "objectitem") {
        std::string it;
        if (!next_text(&it)) return fail("_headless: gedit " + w + " TITLE");
        later([gi, it, w] {
            bool ok = w == "choose" ? run_context_item(gi, it) : run_object_item(gi, it);
            if (!ok) say("item: " + it + " disabled");
        });
        return 0;
    }
    if (w == "objectmenu") {
        later([] {
            // The update has to come before the loop, which prints the list as it stands after it.
            // Entries without a payload are the disabled ones, and separators are left out.
            object_menu_needs_update();
            for (const GEMenuItem& m : object_menu())
                if (!m.separator) say("object: " + m.title + (m.payload ? " [" + m.astr + "]" : " (disabled)"));
        });
        return 0;
    }
    if (w == "panel") {
        say("panel: " + (ed->panel.name.empty() ? std::string("none") : ed->panel.name));
        // One line for each control: tag, kind, value, tooltip, then the states that are off. A
        // ticked check box with tag 7, no tooltip and not enabled prints as: panel: 7 check on
        // (disabled).
        for (const TBControl& t : ed->panel.controls) {
            std::string line = "panel: " + std::to_string(t.tag) + " " + t.kind;
            if (t.kind == "popup" || t.kind == "cells") {
                line += " " + std::to_string(t.items.size()) + " items";
                // A selected index outside the list, such as -1 for no choice, leaves this part
                // out.
                if (t.selected >= 0 && t.selected < static_cast<int>(t.items.size()))
                    line += ", selected \"" + t.items[static_cast<size_t>(t.selected)] + "\"";
            } else if (t.kind == "check") {
                line += t.checked ? " on" : " off";
            } else if (t.kind != "button") {
                line += " \"" + t.text + "\"";
            }
            if (!t.tooltip.empty()) line += " \"" + t.tooltip + "\"";
            if (!t.enabled) line += " (disabled)";
            if (!t.connected) line += " (not connected)";
            say(line);
        }
        return 0;
    }
    if (w == "popup") {
        int v[2];
        if (!ints(v, 2)) return fail("_headless: gedit popup TAG ROW");
        later([gi, v0 = v[0], v1 = v[1]] { tb_choose(gi, v0, v1); });
        return 0;
    }
    if (w == "button") {
        int t[1];
        if (!ints(t, 1)) return fail("_headless: gedit button TAG");
        later([gi, t0 = t[0]] { tb_click(gi, t0); });
        return 0;
    }
    if (w == "entry") {
        int t[1];
        std::string text, key;
        // The tag is read before the text, and || stops at the first failure. The key that ends
        // the entry is optional, and a line without one counts as return.
        if (!ints(t, 1) || !next_text(&text)) return fail("_headless: gedit entry TAG TEXT [return|tab|escape]");
        key = gettok(prsestd);
        later([gi, t0 = t[0], text, key] { tb_entry(gi, t0, text, key.empty() ? "return" : key); });
        return 0;
    }
    if (w == "browser") {
        if (!ed->drawerOpen || ed->browser.rows().empty()) say("browser: empty");
        for (const std::string& r : ed->browser.rows()) say("browser: " + r);
        if (ed->browser.selected()) say("browser: selected " + ed->browser.selected()->objname);
        return 0;
    }
    if (w == "bselect" || w == "bdouble" || w == "bright") {
        std::string r = gettok(prsestd);
        // The word "none" becomes row -1, which stands for no row; other words are read as a row
        // number.
        int row = r == "none" ? -1 : std::atoi(r.c_str());
        later([gi, w, row] {
            if (w == "bselect") browser_select_row(gi, row);
            else if (w == "bdouble") browser_double_row(gi, row);
            else browser_right_row(gi, row);
        });
        return 0;
    }
    if (w == "play") {
        std::string path;
        if (!next_text(&path)) return fail("_headless: gedit play PATH");
        later([c, path] { play_recording(c, path); });
        return 0;
    }
    // Reached only when a graph window exists: without one, an unknown word gets the "no graph
    // window" message instead.
    return fail("_headless: gedit show|start|stop|press|drag|release|move|click|rclick|shiftcheck|busycheck|tool|"
                "items|item|context|choose|objectmenu|objectitem|panel|popup|button|entry|browser|bselect|bdouble|bright|"
                "recname|playmenu|play");
}

// Nothing here resets: the words registered while the program is loaded stay.
const resetter reset_here({});

}  // namespace

// The handler returns 0 for a word that is not its own and leaves rc alone; it returns 1 once it
// has handled the word and set rc.
void install_gedithl() {
    register_headless_words([](const char* word, int* rc) {
        if (std::string(word) != "gedit") return 0;
        *rc = word_gedit();
        return 1;
    });
}

}  // namespace dorir::shell
