// The fixed menus' actions and the toolbar's buttons (see menuactions.h).
#include "shell/menuactions.h"

#include <cctype>
#include <cstdio>
#include <sys/stat.h>

#include "engine/base/loopstate.h"
#include "engine/base/reset.h"
#include "engine/data/dataset.h"
#include "engine/files/paths.h"
#include "engine/kernel/keyio.h"
#include "engine/kernel/logs.h"
#include "engine/kernel/startup.h"
#include "engine/parse/macro.h"
#include "shell/alerts.h"
#include "shell/appglue.h"
#include "shell/cmdview.h"
#include "shell/dataedwin.h"
#include "shell/doedit.h"
#include "shell/graphview.h"
#include "shell/guiprefs.h"
#include "shell/mainwindows.h"
#include "shell/printwin.h"
#include "shell/resultswin.h"
#include "shell/review.h"
#include "shell/toolbar.h"
#include "shell/usermenu.h"
#include "shell/variables.h"
#include "shell/viewerwin.h"
#include "shell/wininfo.h"
#include "shell/windowcmds.h"
#include "winsys/shellui.h"

namespace dorir::shell {

bool (*doedit_open_file)(const std::string& path) = nullptr;
void (*show_edit)(int front) = nullptr;
static bool done = false;
static const resetter reset_here({doedit_open_file, show_edit, done});

static bool not_modal() { return !is_dorir_modal(); }
static bool file_exists(const std::string& p) {
    struct stat st;
    return ::stat(p.c_str(), &st) == 0;
}
static void submit(const std::string& line) {
    if (CommandView* v = command_view()) v->submitCommand(line);
}

// ---- File ----------------------------------------------------------------------------------------

bool save_and_output_filename(bool saveAs) {
    if (nvar == 0 && sstate != 1) return false;
    const char* fn = macptr("S_FN");
    std::string sfn = fn ? fn : "";
    if (!sfn.empty() && !saveAs) {
        if (!gPrefs.autoOverwrite &&
            !dont_ask_again("Overwrite existing file \"" + sfn + "\"?", "", &gPrefs.autoOverwrite))
            return false;
        return output_filename(sfn, "save", ", replace");
    }
    // The panel starts in the dataset's own folder with its name, when it has them.
    std::string name = "Untitled.dta", folder;
    if (!sfn.empty()) {
        std::string full = dorir2fullpath(sfn);
        size_t s = full.find_last_of('/');
        name = s == std::string::npos ? full : full.substr(s + 1);
        if (s != std::string::npos) folder = s == 0 ? "/" : full.substr(0, s);
    }
    winsys::PanelSpec spec;
    spec.save = true;
    spec.title = "Save Data";
    spec.name = name;
    spec.directory = folder;
    spec.filters = {{"Dorir Data", "dta"}, {"Dorir 9 Data", "dta"}};
    spec.selected = 0;
    winsys::PanelAnswer a = winsys::run_panel(spec);
    if (!a.ok || a.paths.empty()) return false;
    // The second filter writes the format of the release before (save's oldformat).
    const std::string& path = a.paths[0];
    const bool old = a.selected == 1, exists = file_exists(path);
    return output_filename(path, "save", old ? (exists ? ", oldformat replace" : ", oldformat") : exists ? ", replace" : "");
}

// ---- the document of the window in front ---------------------------------------------------------

// What the File menu's Save, Save As, Print and Close act on: the key window and its document.
// A do-file editor's is its do-file, a graph window's its graph, the Review window's its
// lines; the Results window and a viewer print their text; every other window's Save is the
// dataset's.
struct frontdocdf {
    winsys::Window* win = nullptr;
    doeditdocdf* doedit = nullptr;
    GraphWindowController* graph = nullptr;
    WinInfoWindowController* text = nullptr;   // the Results window or a viewer
    bool review = false;
};

static WinInfoWindowController* key_text_window();

static frontdocdf front_document() {
    frontdocdf f;
    winsys::App* a = winsys::app();
    f.win = a ? a->keyWindow() : nullptr;
    if (!f.win) return f;
    for (doeditdocdf* d : doedit_documents())
        if (doedit_window(d) == f.win) f.doedit = d;
    for (GraphWindowController* g : GraphWindowController::list())
        if (g->window() == f.win) f.graph = g;
    f.text = key_text_window();
    ReviewWindowController* r = review_controller();
    f.review = r && r->window() == f.win && review_view();
    return f;
}

// Save needs changes to save (the dataset's also its variables); Save As the document alone.
static bool front_save_enabled(bool as) {
    const frontdocdf f = front_document();
    if (is_dorir_modal()) return false;
    if (f.doedit) return as || doedit_dirty(f.doedit);
    if (f.graph) return true;
    if (f.review) return !review_view()->model().items.empty();
    return nvar > 0 && (as || updata);
}

static void front_save(bool as) {
    const frontdocdf f = front_document();
    if (f.doedit) {
        doedit_save(f.doedit, as);
    } else if (f.graph) {
        f.graph->saveDocument(as);
    } else if (f.review) {
        review_view()->saveReview(true);
    } else {
        save_and_output_filename(as);
    }
}

static bool front_print_enabled() {
    const frontdocdf f = front_document();
    if (is_dorir_modal()) return false;
    if (f.doedit) return doedit_textview(f.doedit) && !doedit_textview(f.doedit)->text().empty();
    return f.graph || f.text;
}

static void front_print() {
    const frontdocdf f = front_document();
    if (f.doedit) {
        doedit_action(f.doedit, "Print...", 0);
    } else if (f.graph) {
        f.graph->printDocument();
    } else if (f.text && f.text->wininfo()) {
        wi_print(f.text->wininfo());
    }
}

// Close: the window in front as its close box closes it (a document with unsaved changes asks
// first).
static void front_close() {
    if (winsys::Window* w = front_document().win) w->closeBox();
}

// The extension in lower case ("" when none).
static std::string lower_ext(const std::string& path) {
    size_t dot = path.find_last_of('.'), slash = path.find_last_of('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
    std::string e = path.substr(dot + 1);
    for (char& c : e) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return e;
}

void open_and_output_filename(const std::string& title, const std::string& prompt,
                              const std::vector<std::string>& types, const char* prefix,
                              const std::vector<std::pair<std::string, std::string>>& filters) {
    winsys::PanelSpec spec;
    spec.title = title;
    spec.prompt = prompt;
    spec.types = types;
    spec.filters = filters;
    spec.multiple = true;
    winsys::PanelAnswer a = winsys::run_panel(spec);
    if (!a.ok) return;
    static const char* const editable[] = {"do", "ado", "kvhlp", "hlp", "dlg", "idlg", "vuro"};
    for (const std::string& p : a.paths) {
        std::string ext = lower_ext(p);
        bool edit = false;
        for (const char* e : editable) edit = edit || ext == e;
        if (edit && doedit_open_file && doedit_open_file(p)) continue;
        if (!output_filename(p, prefix, nullptr)) break;
    }
}

void do_file() {
    winsys::PanelSpec spec;
    spec.title = "Choose a do-file";
    spec.prompt = "Do";
    spec.types = {"do"};
    spec.multiple = true;
    winsys::PanelAnswer a = winsys::run_panel(spec);
    if (!a.ok) return;
    for (const std::string& p : a.paths)
        if (!output_filename(p, "do", nullptr)) break;
}

static void insert_filename() {
    winsys::PanelSpec spec;
    spec.title = "Choose a file";
    spec.prompt = "Choose";
    winsys::PanelAnswer a = winsys::run_panel(spec);
    if (!a.ok || a.paths.empty()) return;
    if (CommandView* v = command_view()) v->smartInsert("\"" + a.paths[0] + "\"");
}

static void change_working_directory() {
    winsys::PanelSpec spec;
    spec.title = "Choose a directory";
    spec.prompt = "Choose";
    spec.choose_dirs = true;
    winsys::PanelAnswer a = winsys::run_panel(spec);
    if (a.ok && !a.paths.empty()) output_filename(a.paths[0], "cd", nullptr);
}

// The kinds of file the program opens, each a type of File > Open's panel, the dataset first:
// the title and its extensions.
struct openkinddf {
    const char *title, *exts;
};
constexpr openkinddf open_kinds[] = {
    {"Dorir Data", "dta"},        {"Graphs", "gph"},  {"Logs", "log;zazi"},
    {"Do-files", "do"},           {"Ado-files", "ado"}, {"Help files", "kvhlp;hlp"},
    {"Dialog files", "dlg;idlg"}, {"Vuro files", "vuro"},
};

// Each kind, then all of them.
static void app_open() {
    std::vector<std::pair<std::string, std::string>> filters;
    std::string all;
    for (const openkinddf& k : open_kinds) {
        filters.emplace_back(k.title, k.exts);
        all += (all.empty() ? "" : ";") + std::string(k.exts);
    }
    filters.emplace_back("All Dorir files", all);
    open_and_output_filename("Open", "", {}, nullptr, filters);
}

// ---- Log -----------------------------------------------------------------------------------------

static void note(const char* text) { show_alert(0, text, ""); }

void log_begin() {
    if (log_m.open()) return note("Logging already on.");
    winsys::PanelSpec spec;
    spec.save = true;
    spec.title = "Create New Log";
    spec.name = "Untitled";
    spec.filters = {{"Dorir ZAZI Document", "zazi"}, {"Dorir Log", "log"}};
    winsys::PanelAnswer a = winsys::run_panel(spec);
    if (!a.ok || a.paths.empty()) return;
    output_filename(a.paths[0], "log using", file_exists(a.paths[0]) ? ", replace" : "");
}

void log_append() {
    if (log_m.open()) return;
    winsys::PanelSpec spec;
    spec.title = "Append to Log";
    spec.types = {"zazi", "log"};
    winsys::PanelAnswer a = winsys::run_panel(spec);
    if (a.ok && !a.paths.empty()) output_filename(a.paths[0], "log using", ", append");
}

void log_close() {
    if (log_m.open())
        submit("log close");
    else
        note("There is no log to close.");
}

void log_suspend() {
    if (log_m.open() && log_m.on)
        submit("log off");
    else
        note(log_m.open() ? "Logging is already suspended." : "There is no log to suspend.");
}

void log_resume() {
    if (log_m.open() && !log_m.on)
        submit("log on");
    else
        note(log_m.open() ? "Logging is not suspended." : "There is no log to resume.");
}

winsys::MenuSpec log_menu() {
    auto item = [](const char* t, bool en, void (*fn)()) {
        winsys::MenuItemSpec s;
        s.title = t;
        s.enabled = en;
        s.action = fn;
        return s;
    };
    bool open = log_m.open(), modal = is_dorir_modal();
    winsys::MenuSpec m;
    m.title = "Log";
    m.items = {
        item("Begin...", !open && !modal, log_begin),       item("Append...", !open && !modal, log_append),
        item("Close", open && !modal, log_close),           item("Suspend", open && log_m.on && !modal, log_suspend),
        item("Resume", open && !log_m.on && !modal, log_resume),
    };
    return m;
}

// ---- Tools ---------------------------------------------------------------------------------------

void handle_break() {
    stopflag = stopflag_val;
    altstopflag = altstopflag_val;
}

void handle_more() { morebtnpush = 1; }

// ---- Window --------------------------------------------------------------------------------------

static void show_results() {
    if (ResultsWindowController* r = results_controller()) r->showWindow(true);
}
static void show_review() {
    if (ReviewWindowController* r = review_controller()) r->showWindow(true);
    if (ReviewView* v = review_view()) v->reload();
}
static void show_variables() {
    if (VariablesWindowController* c = variables_controller()) c->showWindow(true);
    reload_variables();
}
static void show_toolbar() {
    MainToolbarController* t = toolbar_controller();
    winsys::Window* w = t ? t->window() : nullptr;
    if (!w) return;
    if (w->visible())
        w->hide();
    else
        w->show();
}
static void adjust_toolbar() {
    gPrefs.status = gPrefs.status ? 0 : 1;
    if (MainToolbarController* t = toolbar_controller()) t->adjustSize();
}
// The data editor or browser: brought forward when it is open, else started by its command.
static void data_window(const char* command) {
    if (sstate == 1) {
        if (show_edit) show_edit(1);
        return;
    }
    submit(command);
}
static bool data_window_enabled() { return sstate == 1 || not_modal(); }

// ---- Edit ----------------------------------------------------------------------------------------

// The key window's controller when it is a text window (the Results window or a viewer).
static WinInfoWindowController* key_text_window() {
    winsys::App* a = winsys::app();
    winsys::Window* key = a ? a->keyWindow() : nullptr;
    if (!key) return nullptr;
    for (WindowController* c : WindowController::all())
        if (c->window() == key)
            if (auto* t = dynamic_cast<WinInfoWindowController*>(c)) return t;
    return nullptr;
}

ViewerWindowController* key_viewer() { return dynamic_cast<ViewerWindowController*>(key_text_window()); }

// Paste and Select All where the key window has nothing to take them: a graph window has no
// text to paste into or select, the data editor's grid no select all, and the Data Browser
// takes no paste.
static bool takes_edit(bool paste) {
    winsys::App* a = winsys::app();
    winsys::Window* key = a ? a->keyWindow() : nullptr;
    if (key && front_document().graph) return false;
    if (winsys::Canvas* c = dataed_canvas(); key && c && c->window() == key)
        return paste && dataed_grid() && dataed_grid()->editable;
    return true;
}

// Copy and Select All with the Review or Variables window key: Copy wants a selected row,
// Select All a row (in any other window both stay enabled, their key equivalents reaching it).
static bool list_edit_enabled(bool copy) {
    winsys::App* a = winsys::app();
    winsys::Window* key = a ? a->keyWindow() : nullptr;
    winsys::ListView* l = nullptr;
    if (ReviewView* r = review_view(); key && r && r->list()->window() == key) l = r->list();
    if (VariablesView* v = variables_view(); key && v && v->list()->window() == key) l = v->list();
    if (!l) return true;
    return copy ? !l->selection().empty() : l->rowCount && l->rowCount() > 0;
}

void edit_command(const std::string& what) {
    WinInfoWindowController* t = key_text_window();
    wininfodf* wi = t ? t->wininfo() : nullptr;
    if (what == "find" || what == "gotoline") {
        const frontdocdf f = front_document();
        if (f.doedit) doedit_action(f.doedit, what == "find" ? "Find..." : "Go to Line...", 0);
        else if (FindBar* b = t && what == "find" ? t->findBar() : nullptr) b->toggle();
        return;
    }
    // A text field with the focus takes the command (a viewer's request field included).
    if (winsys::edit_focused(what)) return;
    // A graph window's Copy copies the graph, as its toolbar's Copy does.
    if (GraphWindowController* g = front_document().graph; g && what == "copy") {
        if (g->view()) g->view()->copy();
        return;
    }
    if (!wi) {
        winsys::edit_focused(what, true);
        return;
    }
    if (what == "copy" && wi->selected) wi_to_clipboard(wi, COPY_TEXT);
    if (what == "selectall" && wi->view) wi->view->selectAll();
    // What is pasted into a text window goes to the command line.
    if (what == "paste")
        if (CommandView* v = command_view()) v->pasteFromClipboard();
}

// ---- the layout ----------------------------------------------------------------------------------

static Menu* bar(const char* title) {
    for (Menu* m : menubar_menus())
        if (m->title == title) return m;
    return nullptr;
}

void setup_menu_actions() {
    setup_menus();
    if (done) return;
    done = true;
    appactions.open = app_open;
    appactions.save = [] { front_save(false); };
    appactions.save_as = [] { front_save(true); };
    windowactions.do_file = do_file;
    save_dataset_hook = save_and_output_filename;

    Menu* file = bar("File");
    auto at = [file](size_t i, const char* title, std::function<void()> run, std::function<bool()> en) {
        auto e = std::make_unique<MenuEntry>();
        e->title = getmacmenuname(title, &e->mnemonic);
        e->run = std::move(run);
        e->enabled = std::move(en);
        return file->items.insert(file->items.begin() + static_cast<long>(i), std::move(e))->get();
    };
    at(0, "&Open...", app_open, not_modal)->shortcut = "Ctrl+O";
    // Open Recent stands at 1.
    at(2, "&Save", [] { front_save(false); }, [] { return front_save_enabled(false); })->shortcut = "Ctrl+S";
    at(3, "Save &As...", [] { front_save(true); }, [] { return front_save_enabled(true); })->shortcut = "Ctrl+Shift+S";
    at(4, "&Close", front_close, [] { return front_document().win != nullptr; })->shortcut = "Ctrl+W";
    at(5, "Print &Window...", front_print, front_print_enabled)->shortcut = "Ctrl+P";
    at(6, "&Do...", do_file, not_modal);
    at(7, "Filena&me...", insert_filename, not_modal);
    at(8, "Change Working Director&y...", change_working_directory, not_modal);
    Menu* log = file->addSubmenu("&Log");
    log->addItem("&Begin...", log_begin, [] { return !log_m.open() && not_modal(); });
    log->addItem("&Append...", log_append, [] { return !log_m.open() && not_modal(); });
    log->addItem("&Close", log_close, [] { return log_m.open() && not_modal(); });
    log->addItem("&Suspend", log_suspend, [] { return log_m.open() && log_m.on && not_modal(); });
    log->addItem("&Resume", log_resume, [] { return log_m.open() && !log_m.on && not_modal(); });
    file->addSeparator();
    file->addItem("E&xit", quit_dorir)->shortcut = "Ctrl+Q";

    Menu* edit = bar("Edit");
    edit->addItem("&Copy", [] { edit_command("copy"); }, [] { return list_edit_enabled(true); })->shortcut = "Ctrl+C";
    edit->addItem("&Paste", [] { edit_command("paste"); }, [] { return takes_edit(true); })->shortcut = "Ctrl+V";
    edit->addItem("Select &All", [] { edit_command("selectall"); },
                  [] { return takes_edit(false) && list_edit_enabled(false); })
        ->shortcut = "Ctrl+A";
    edit->addSeparator();
    // Offered where there is text to find: a text window (a viewer, the Results window) or a
    // do-file editor (its key equivalent asks again as the key is pressed).
    edit->addItem("&Find...", [] { edit_command("find"); },
                  [] { return front_document().doedit != nullptr || key_text_window() != nullptr; })
        ->shortcut = "Ctrl+F";
    edit->addItem("&Go to Line...", [] { edit_command("gotoline"); }, [] { return front_document().doedit != nullptr; })
        ->shortcut = "Ctrl+J";

    Menu* win = bar("Window");
    win->addItem("&Results", show_results);
    win->addItem("Re&view", show_review);
    win->addItem("V&ariables", show_variables);
    win->addItem("&Command", [] { show_command_window(1); }, not_modal);
    win->addSeparator();
    win->addItem("Data &Browser", [] { data_window("browse"); }, data_window_enabled);
    win->addItem("Data &Editor", [] { data_window("edit"); }, data_window_enabled);
    win->addSeparator();
    win->addItem("Hide &Toolbar", show_toolbar)->retitle = [] { return toolbar_visible() ? "Hide Toolbar" : "Show Toolbar"; };
    win->addItem("Hide &Status", adjust_toolbar)->retitle = [] { return gPrefs.status ? "Hide Status" : "Show Status"; };

    Menu* tools = bar("Tools");
    tools->addItem("&Break", handle_break, not_modal);
    // More answers a --more-- prompt: it is on only while output waits at one.
    tools->addItem("&More", handle_more, wi_more_waiting);
    setup_graph_window_menu();

    // The toolbar's buttons.
    if (MainToolbarController* c = toolbar_controller()) {
        c->button(1)->action = app_open;
        c->button(2)->action = [] { save_and_output_filename(false); };
        c->button(3)->action = [] {
            if (windowactions.print) windowactions.print("results");
        };
        c->button(4)->menu = log_menu;
        windowactions.log_popup = [] {
            if (MainToolbarController* t = toolbar_controller()) t->popUpMenu(4);
        };
        c->button(6)->action = show_results;
        c->button(9)->action = [] { data_window("edit"); };
        c->button(10)->action = [] { data_window("browse"); };
        c->button(11)->action = handle_more;
        c->button(12)->action = handle_break;
        // The more button is on only while output waits at --more--.
        c->setEnabled(11, false);
        wi_more_controls = [](bool on) { enable_toolbar_button(11, on ? 1 : 0); };
    }
    menus_changed();
}

}  // namespace dorir::shell
