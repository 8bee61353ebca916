// The Command window's view (see cmdview.h).
//
// What leaves the view as a command is exactly what the user sees in it: a text holding a line
// end, NUL or another control character, or bytes that are no valid UTF-8 (a paste from another
// program), is not sent; it stays in the view to be mended. A path that becomes command text
// is quoted, and a path that could change the command it is put into is refused.
#include "shell/cmdview.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/base/limits.h"
#include "engine/base/loopstate.h"
#include "engine/base/reset.h"
#include "engine/data/dataset.h"
#include "engine/data/memory.h"
#include "engine/graphics/gphfile.h"
#include "engine/kernel/keyio.h"
#include "engine/kernel/startup.h"
#include "engine/parse/complete.h"
#include "shell/alerts.h"
#include "shell/appglue.h"
#include "shell/kvutil.h"
#include "shell/mainwindows.h"
#include "shell/menuactions.h"
#include "shell/wincontroller.h"

namespace dorir::shell {

using winsys::Key;
using winsys::KeyEvent;

char* dmp_ibuf = nullptr;
void (*open_in_viewer)(const char* quoted_path) = nullptr;
static CommandView* shared_view = nullptr;

static const resetter reset_here({dmp_ibuf});

CommandView* command_view() { return shared_view; }

CommandView::CommandView(winsys::TextView* view) : view_(view) {
    shared_view = this;
    view_->onKey = [this](const KeyEvent& k) { return onKey(k); };
    view_->shouldChange = [this](const std::string& r) { return shouldChange(r); };
}

CommandView::~CommandView() {
    if (shared_view == this) shared_view = nullptr;
    view_->onKey = nullptr;
    view_->shouldChange = nullptr;
}

// True when text may leave the view as a command line.
static bool sendable(const std::string& text) {
    if (static_cast<long>(text.size()) > conslen - 1 || !valid_utf8(text)) return false;
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7f) return false;
    return true;
}

// While the program waits for a modal window a line typed into the view would only run once
// that is answered, unseen: it is refused, and stays in the view.
static bool refused_while_waiting() {
    winsys::App* a = winsys::app();
    if (!a || !a->waitsForModal()) return false;
    a->refuseInput();
    return true;
}

void CommandView::submit() {
    if (!dmp_ibuf) return;
    std::string text = view_->text();
    if (!sendable(text)) {
        view_->beep();
        return;
    }
    std::memcpy(dmp_ibuf, text.data(), text.size());
    dmp_ibuf[text.size()] = 0;
    pktype(dmp_ibuf);
    view_->setText("");
    pk(13);
}

bool CommandView::returnKey() {
    if (dorir_waiting) {
        pk(13);
        return true;
    }
    if (refused_while_waiting()) return true;
    submit();
    roc_ = -1;
    return true;
}

void CommandView::tabKey() {
    if (dorir_waiting) return;
    if (view_->selStart() != view_->selEnd() || !dmp_ibuf) return;
    std::string text = view_->text();
    size_t caret = view_->selStart();
    if (!sendable(text)) {
        view_->beep();
        return;
    }
    std::memcpy(dmp_ibuf, text.data(), text.size());
    dmp_ibuf[text.size()] = 0;
    char out[64];
    expand_line(dmp_ibuf, out, static_cast<int>(caret));
    if (out[0])
        view_->insert(out);
    else
        view_->beep();
}

void CommandView::recall(int delta) {
    char line[1024];
    std::string shown;
    if (delta < 0) {
        if (roc_ >= 0) roc_--;
        if (roc_ >= 0 && rolloutb(roc_, line, sizeof line)) shown = line;
    } else {
        roc_++;
        // The history's oldest entry is a blank line: it counts as none.
        if (!rolloutb(roc_, line, sizeof line) || !line[std::strspn(line, " ")]) {
            roc_--;
            line[0] = 0;
        }
        shown = line;
    }
    // Only the view changes: the engine's own line may be running.
    view_->setText(shown);
}

void CommandView::functionKey(int n) {
    if (!dmp_ibuf) return;
    std::string t = fkeytext(n, static_cast<size_t>(conslen));
    if (t.empty()) return;
    bool run = t.back() == '\n' || t.back() == '\r';
    if (run) t.pop_back();
    if (run && refused_while_waiting()) return;
    smartInsert(t);
    if (run) submit();
}

bool CommandView::onKey(const KeyEvent& k) {
    // Ctrl with + (or =) and - make the Command window's text bigger and smaller.
    if ((k.mods & winsys::MOD_CTRL) && k.key == Key::none && (k.ch == U'+' || k.ch == U'=' || k.ch == U'-')) {
        if (k.ch == U'-')
            CommandWindowController::makeTextSmaller();
        else
            CommandWindowController::makeTextBigger();
        return true;
    }
    switch (k.key) {
    case Key::tab:
        tabKey();
        return true;
    case Key::backtab: return true;
    case Key::ret:
    case Key::enter: return returnKey();
    case Key::escape:
        clear();
        return true;
    default: break;
    }
    bool ctrl_b = k.key == Key::none && k.ch == 2;
    bool ctrl_r = k.key == Key::none && k.ch == 18;
    // A character that types itself goes to the view (and through shouldChange at a pause).
    if (k.key == Key::none && !ctrl_b && !ctrl_r && (k.ch >= 0x20 || k.ch == 0)) return false;
    if (k.key == Key::backspace || k.key == Key::del) return false;
    if (dorir_waiting) {
        pk(32);
        return true;
    }
    if (ctrl_b || k.key == Key::pgdn) {
        recall(-1);
        return true;
    }
    if (ctrl_r || k.key == Key::pgup) {
        recall(1);
        return true;
    }
    if (k.key >= Key::f1 && k.key <= Key::f10) {
        functionKey(static_cast<int>(k.key) - static_cast<int>(Key::f1) + 1);
        return true;
    }
    return false;
}

bool CommandView::shouldChange(const std::string& replacement) {
    if (dorir_waiting && dmp_ibuf) {
        if (!replacement.empty()) pk(static_cast<unsigned char>(replacement[0]));
        return false;
    }
    return true;
}

void CommandView::enterCommand(const std::string& text, bool sub) {
    view_->setText(text);
    if (sub) submit();
}

void CommandView::smartInsert(const std::string& text0) {
    if (is_dorir_modal()) return;
    std::string text = text0;
    bool run = false;
    if (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
        run = true;
        text.pop_back();
        if (!text.empty() && text.back() == '\r') text.pop_back();
    }
    view_->insert("");
    std::string cur = view_->text();
    size_t at = view_->selStart();
    if (at > 0 && cur[at - 1] != ' ') view_->insert(" ");
    view_->insert(text);
    cur = view_->text();
    at = view_->selStart();
    if (at < cur.size() && cur[at] != ' ') view_->insert(" ");
    if (run) submit();
}

void CommandView::clear() { view_->setText(""); }

void CommandView::pasteFromClipboard() {
    show(true);
    view_->focus();
    view_->paste();
}

void CommandView::show(bool show) {
    for (WindowController* c : WindowController::all())
        if (c->window() == view_->window()) c->showWindow(show);
}

// ---- opening files ---------------------------------------------------------------------------

// A path that cannot change the command it is quoted into: no control characters and none of
// the characters that start macro substitution.
static bool path_quotable(const std::string& path) {
    for (unsigned char c : path)
        if (c < 0x20 || c == 0x7f || c == '`' || c == '$' || c == '\\') return false;
    return path.find("\"'") == std::string::npos && valid_utf8(path);
}

static std::string lower_ext(const std::string& path) {
    size_t slash = path.rfind('/');
    size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
    std::string e = path.substr(dot + 1);
    for (char& c : e) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return e;
}

bool output_filename(const std::string& path, const char* cmd, const char* tail) {
    std::string command = cmd ? cmd : "";
    std::string suffix = tail ? tail : "";
    if (!cmd) {
        std::string ext = lower_ext(path);
        if (ext == "dta") {
            if (updata) {
                int a = ask_save_changes("Do you want to save the changes you made to your data?");
                if (a == 0) return false;
                if (a == 1) {
                    save_dataset(false);
                    return false;
                }
                suffix = ", clear";
            }
            command = "use";
        } else if (ext == "gph") {
            // A graph file is shown by the command that reads its kind (there is no graph use
            // at this version): an as-is file, as graph windows and _asis save write it, by
            // _asis use; the legacy graph commands' files by graph7.
            command = gph_file_release(path.c_str()) == 33 ? "_asis use" : "graph7 using";
        } else if (ext == "do") {
            command = "do";
        } else if (ext == "log" || ext == "zazi" || ext == "kvhlp" || ext == "hlp") {
            if (!path_quotable(path)) {
                show_alert(0, "Unable to open file!", "");
                return false;
            }
            std::string q = "\"" + path + "\"";
            if (open_in_viewer) open_in_viewer(q.c_str());
            return true;
        } else {
            // The do-file editor's other types open in the editor.
            static const char* const editable[] = {"ado", "dlg", "idlg", "vuro"};
            for (const char* e : editable)
                if (ext == e && doedit_open_file && doedit_open_file(path)) return true;
            if (sinit_state >= 19) show_alert(0, "Unable to recognize extension or open file!", "Please select another file.");
            return false;
        }
    }
    char fs[499];
    if (!path_quotable(path) || !get_file_system_representation(path, fs)) {
        show_alert(0, "Unable to open file!", "");
        return false;
    }
    std::string p = fs;
    std::string quoted = p.find('"') == std::string::npos ? "\"" + p + "\"" : "`\"" + p + "\"'";
    if (CommandView* v = command_view()) v->submitCommand(command + " " + quoted + suffix);
    return true;
}

// ---- entry points ----------------------------------------------------------------------------

void edit_enter() {
    if (CommandView* v = command_view()) v->submit();
}
void execute_dorir_command() { edit_enter(); }

void add_to_cwindow(const char* text, int) {
    if (!text) return;
    if (CommandView* v = command_view()) {
        v->smartInsert(text);
    } else if (!is_dorir_modal() && dmp_ibuf) {
        // No view: the text is typed straight into the key ring.
        std::snprintf(dmp_ibuf, static_cast<size_t>(conslen), "%s", text);
        pktype(dmp_ibuf);
    }
}

void replace_text_command_window(const char* bytes, int length) {
    if (CommandView* v = command_view()) v->enterCommand(std::string(bytes, static_cast<size_t>(std::max(length, 0))), false);
}

int len_command_text() {
    CommandView* v = command_view();
    return v ? static_cast<int>(v->view()->text().size()) : 0;
}

void show_command_window(int flag) {
    if (CommandView* v = command_view()) v->show(flag != 0);
}

int alloc_dmp_ibuf(long* report) {
    qfree_dmp_ibuf();
    dmp_ibuf = static_cast<char*>(allocfixed(conslen, "dmp_ibuf"));
    if (!dmp_ibuf) return 1;
    dmp_ibuf[0] = 0;
    if (report) *report = conslen;
    return 0;
}

void qfree_dmp_ibuf() {
    if (dmp_ibuf) freefixed(dmp_ibuf);
    dmp_ibuf = nullptr;
}

void install_cmdview() { register_fixedtables(4, alloc_dmp_ibuf, qfree_dmp_ibuf); }

}  // namespace dorir::shell
