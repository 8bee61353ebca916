// The one-line panels of the viewer's requests: a command name, a file or URL, a download or
// update site, a search of installed packages, and the keyword-search panel with its three
// kinds of search. Each is a small modal window whose answer is remembered for the next time
// and becomes the argument of the request that follows (see viewer.h).
#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "engine/base/guards.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/base/reset.h"
#include "engine/base/strutil.h"
#include "engine/output/spout.h"
#include "engine/parse/tokenizer.h"
#include "shell/hlwords.h"
#include "shell/kvutil.h"
#include "shell/viewer.h"
#include "winsys/controls.h"
#include "winsys/headless/headless.h"
#include "winsys/shellui.h"

namespace dorir {

char commandtopic[VW_TOPIC] = "";
char viewtopic[VW_TOPIC] = "";
char netfromtopic[VW_TOPIC] = "https://www.dorir.org/";
char adosrchtopic[VW_TOPIC] = "";
char looksrchtopic[VW_TOPIC] = "";
int gSearchType = 7;
static const resetter reset_here({commandtopic, viewtopic, netfromtopic, adosrchtopic, looksrchtopic, gSearchType});

}  // namespace dorir

namespace dorir::shell {

using winsys::Control;
using winsys::ControlKind;

// The panel being shown (for the `_headless` words), or null.
struct lookuppaneldf {
    winsys::Window* window = nullptr;
    std::unique_ptr<Control> root;
    std::vector<std::pair<std::string, Control*>> named;
    int result = -1;   // -1 running, 0 cancelled, 1 OK
};
static lookuppaneldf* panel = nullptr;
static const resetter reset_panel({panel});

winsys::Window* lookup_panel_window() { return panel ? panel->window : nullptr; }
Control* lookup_panel_control(const std::string& name) {
    if (!panel) return nullptr;
    for (const auto& [n, c] : panel->named)
        if (n == name) return c;
    return nullptr;
}
const std::vector<std::pair<std::string, Control*>>* lookup_panel_controls() { return panel ? &panel->named : nullptr; }

static std::string trimmed(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos) return "";
    return s.substr(a, s.find_last_not_of(" \t\r\n") - a + 1);
}

// A `_headless` line of the session's input while a panel is up.
static void run_panel_line(const std::string& line) {
    const size_t b = line.find_first_not_of(" \t");
    std::string args = line.substr(b + 9);
    tokguard saved;
    char savedcmd[sizeof cmd];
    std::memcpy(savedcmd, cmd, sizeof cmd);
    copyz(cmd, "_headless");
    settok(args.data());
    int rc = 0;
    if (frontend.command) frontend.command(&rc);
    std::memcpy(cmd, savedcmd, sizeof cmd);
    saved.restore();
    if (rc) {
        spout21(("r(" + std::to_string(rc) + ");").c_str());
        newline();
    }
}

using filterlist = std::vector<std::pair<std::string, std::string>>;

// Shows the panel: rows 0 the three search kinds (search panels), the browse button (file
// questions), whose open panel lists the kinds of file of filters (every file when empty).
// Returns 0 cancelled, 1 OK with the answer in text (and the chosen row).
static int run_lookup(std::string* text, const char* title, const char* prompt, bool file, bool search, int* row,
                      const filterlist& filters = {}) {
    winsys::App* a = winsys::app();
    if (!a || panel) return 0;
    lookuppaneldf p;
    const double h = search ? 170 : 110;
    winsys::Rect s = a->screens().empty() ? winsys::Rect{0, 0, 1024, 768} : a->screens().front();
    p.window = create_content_window(title, winsys::WindowKind::panel, {s.x + (s.w - 420) / 2, s.y + (s.h - h) / 3, 420, h});
    p.root = winsys::createRootControl(p.window);
    auto add = [&p](const std::string& name, ControlKind k, const winsys::Rect& r, const std::string& t) {
        Control* c = p.root->add(k, r);
        if (!t.empty()) c->setTitle(t);
        p.named.emplace_back(name, c);
        return c;
    };
    add("prompt", ControlKind::statictext, {12, 12, 396, 20}, prompt);
    Control* field = add("field", ControlKind::edit, {12, 36, file ? 300.0 : 396.0, 22}, "");
    field->setText(*text);
    if (file) {
        Control* browse = add("browse", ControlKind::pushbutton, {318, 36, 90, 22}, "Browse...");
        browse->onAction = [field, filters] {
            winsys::PanelSpec spec;
            spec.title = "Choose File";
            spec.filters = filters;
            winsys::PanelAnswer ans = winsys::run_panel(spec);
            if (ans.ok && !ans.paths.empty()) field->setText(ans.paths.front());
            if (field->onTextChanged) field->onTextChanged();
        };
    }
    Control* radios[3] = {};
    if (search) {
        static const char* const rows[3][2] = {
            {"docs", "Search documentation and FAQs"}, {"net", "Search net resources"}, {"all", "Search all"}};
        for (int i = 0; i < 3; i++) radios[i] = add(rows[i][0], ControlKind::radio, {12, 66 + 22.0 * i, 396, 20}, rows[i][1]);
        radios[2]->setChecked(true);
        for (int i = 0; i < 3; i++)
            radios[i]->onAction = [radios, i] {
                for (int j = 0; j < 3; j++) radios[j]->setChecked(j == i);
            };
    }
    Control* ok = add("OK", ControlKind::pushbutton, {326, h - 40, 82, 24}, "OK");
    Control* cancel = add("Cancel", ControlKind::pushbutton, {236, h - 40, 82, 24}, "Cancel");
    ok->setKeyEquivalent(winsys::Key::ret);
    cancel->setKeyEquivalent(winsys::Key::escape);
    auto refresh = [ok, field] { ok->setEnabled(!trimmed(field->text()).empty()); };
    refresh();
    field->onTextChanged = refresh;
    ok->onAction = [&p, ok] {
        if (ok->enabled()) p.result = 1;
    };
    cancel->onAction = [&p] { p.result = 0; };
    field->onKey = [&p, ok](const winsys::KeyEvent& k) {
        if (k.key == winsys::Key::ret || k.key == winsys::Key::enter) {
            if (ok->enabled()) p.result = 1;
            return true;
        }
        if (k.key == winsys::Key::escape) {
            p.result = 0;
            return true;
        }
        return false;
    };
    p.window->shouldClose = [&p] {
        p.result = 0;
        return false;
    };
    keep cur(panel, &p);
    winsys::ModalWait wait(a, p.window);
    a->makeKeyAndFront(p.window);
    // The remembered text stands selected, so that what is typed replaces it.
    field->focus();
    field->setSelection(0, field->text().size());
    a->beginModal(p.window);
    while (p.result < 0) {
        if (a->modalEnds()) {
            p.result = 0;
            break;
        }
        if (winsys::headless_app()) {
            std::string line;
            if (!headless_next_line(line)) {
                p.result = 0;
                break;
            }
            const modalline kind = modal_line_kind(line);
            // A command waits for the Command window; the panel, which no one answers, is
            // cancelled.
            if (kind == modalline::command) {
                headless_keep_line(line);
                spout21("win: lookup closed: no answer queued");
                newline();
                p.result = 0;
                break;
            }
            if (kind == modalline::word) run_panel_line(line);
        } else {
            a->pumpOnce(100);
        }
    }
    a->endModal();
    if (p.result == 1) {
        *text = trimmed(field->text()).substr(0, 254);
        if (row)
            for (int i = 0; i < 3; i++)
                if (radios[i] && radios[i]->checked()) *row = i;
    }
    p.window->shouldClose = nullptr;
    p.root.reset();
    p.window->close();
    return p.result;
}

}  // namespace dorir::shell

namespace dorir {

static int oneline_panel(char* text, const char* title, const char* prompt, bool file, const shell::filterlist& filters) {
    std::string t = text;
    if (shell::run_lookup(&t, title, prompt, file, false, nullptr, filters) != 1) return 1;
    copyz(text, static_cast<size_t>(VW_TOPIC), t.c_str());
    return 0;
}

int oneline_dialog_box(char* text, const char* title, const char* prompt, int file) {
    return oneline_panel(text, title, prompt, file != 0, {});
}

int srch_dialog_box(char* text, const char* title, const char* prompt) {
    std::string t = text;
    int row = 2;
    if (shell::run_lookup(&t, title, prompt, false, true, &row) != 1) return 1;
    copyz(text, static_cast<size_t>(VW_TOPIC), t.c_str());
    return 5 + row;
}

// One row of the panels' table: the remembered text, title, prompt, browse (with the kinds of
// file it lists), the argument's form.
static int ask(char* remembered, const char* title, const char* prompt, bool file, const char* form, std::string* arg,
               const shell::filterlist& filters = {}) {
    if (oneline_panel(remembered, title, prompt, file, filters)) return 0;
    std::string r = remembered;
    if (!form) {
        *arg = r;
        return 1;
    }
    // A path or site goes into the command in compound quotes; one that would end them is refused.
    std::string q;
    if (!quote_path_for_command(r, &q)) return 0;
    *arg = std::string(form) + q;
    return 1;
}

int command_dialog(std::string* arg) { return ask(commandtopic, "Dorir Command", "Command:", false, nullptr, arg); }
// The view command shows logs (zazi ones rendered), help files and text files: its Browse lists
// those first, and every file last.
int view_dialog(std::string* arg) {
    const shell::filterlist kinds = {{"Logs", "log;zazi"}, {"Help files", "kvhlp;hlp"}, {"Text files", "txt"}, {"All files", "*"}};
    return ask(viewtopic, "Choose File to View", "File or URL:", true, "", arg, kinds);
}
int netfrom_dialog(std::string* arg) {
    return ask(netfromtopic, "Choose Download Site", "Site URL (or folder):", true, "from ", arg);
}
int updfrom_dialog(std::string* arg) {
    return ask(netfromtopic, "Choose Official Update Site", "Site URL (or folder):", true, "from ", arg);
}
int adosrch_dialog(std::string* arg) {
    if (oneline_dialog_box(adosrchtopic, "Search Installed Programs", "Search For:", 0)) return 0;
    std::string q;
    if (!quote_path_for_command(adosrchtopic, &q)) return 0;
    *arg = ", find(" + q + ")";
    return 1;
}

int looksrch_dialog(wininfodf*, std::string* arg) {
    int r = srch_dialog_box(looksrchtopic, "Keyword Search", "Keywords:");
    if (r == 1) return 0;
    if (r == 6) {
        *arg = std::string("search ") + looksrchtopic;
        return 15;
    }
    *arg = r == 7 ? std::string(looksrchtopic) + ", all" : std::string(looksrchtopic);
    return 14;
}

}  // namespace dorir
