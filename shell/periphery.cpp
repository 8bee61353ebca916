// The periphery's hooks and menu items (periphery.h).
#include "shell/periphery.h"

#include "shell/alerts.h"
#include "shell/appglue.h"
#include "shell/doedit.h"
#include "shell/graphview.h"
#include "shell/guiprefs.h"
#include "shell/notesdlg.h"
#include "shell/printwin.h"
#include "shell/translatedlg.h"
#include "shell/viewer.h"
#include "shell/viewerwin.h"
#include "shell/prefswin.h"
#include "shell/usermenu.h"
#include "shell/variables.h"
#include "shell/windowcmds.h"
#include "winsys/shellui.h"

namespace dorir::shell {

// The window command's print and the toolbar's print button.
static void print_window(const std::string& what) {
    // Only the beginning is compared, so "results", "viewer" and "graph" work as well as shorter
    // forms down to "res", "vie" and "gr". Any other word prints nothing, and so does a viewer or
    // graph that is not there.
    if (what.starts_with("res")) {
        wi_print(&wins[0]);
    } else if (what.starts_with("vie")) {
        if (wininfodf* v = front_viewer ? front_viewer() : nullptr) wi_print(v);
    } else if (what.starts_with("gr")) {
        if (GraphWindowController* c = controller_of(topgi())) c->printDocument();
    }
}

// The viewers as the Preferences window and printing see them.
static wininfodf* top_viewer() {
    // A window record without a controller counts as no viewer, so callers get either null or one
    // with a controller.
    wininfodf* wi = topwi();
    return wi && wi->controller ? wi : nullptr;
}
static void each_listed_viewer(const std::function<void(wininfodf*)>& fn) {
    // Controllers with no window record are skipped, so fn is never handed null.
    for (ViewerWindowController* c : ViewerWindowController::viewer_list())
        if (c->wininfo()) fn(c->wininfo());
}

// Fills in the function pointers through which other parts of the shell reach printing, the notes
// dialog, the About box and the viewers' preferences. print_window itself uses front_viewer, which
// is set here.
void install_periphery() {
    front_viewer = top_viewer;
    each_viewer = each_listed_viewer;
    // A reference, so the assignments below change the shared viewer class and not a copy.
    classprefsdf& v = viewer_class();
    v.getFont = viewer_font;
    v.setFont = ViewerWindowController::setClassFont;
    v.getTransparency = ViewerWindowController::transparency;
    v.setTransparency = ViewerWindowController::setTransparency;
    v.savePreferences = ViewerWindowController::saveClassPreferences;
    windowactions.print = print_window;
    install_print_hooks();
    notes_dlg_wrk = run_notes_dialog;
    windowactions.notes = notes_dlg;
    appactions.about = run_about_box;
}

// The Print submenu: its three fixed items, then one item per viewer, per graph window and per
// do-file document (each list after a separator), rebuilt as the windows come and go. An item
// finds its window by the title when it is chosen.
static void fill_print_menu(Menu& m) {
    // Nothing here empties m: it has to come in empty, or the items would be there twice.
    auto not_modal = [] { return !is_dorir_modal(); };
    m.addItem("Results...", [] { print_window("results"); }, not_modal);
    m.addItem("Viewer...", [] { print_window("viewer"); }, [] { return !is_dorir_modal() && topwi(); });
    m.addItem("Graph...", [] { print_window("graph"); }, [] { return !is_dorir_modal() && topgi(); });
    // Titles are gathered, not window pointers: a window may close while the menu still lists it,
    // and choosing its item then finds no match and prints nothing.
    std::vector<std::string> viewers, graphs, docs;
    for (ViewerWindowController* c : ViewerWindowController::viewer_list())
        if (c->window()) viewers.push_back(c->window()->title());
    for (GraphWindowController* c : GraphWindowController::list())
        if (c->window()) graphs.push_back(c->window()->title());
    for (doeditdocdf* d : doedit_documents())
        if (doedit_window(d)) docs.push_back(doedit_window(d)->title());
    // Each window's item; a do-file with no text has nothing to print, as Print Window says.
    auto section = [&m](const std::vector<std::string>& titles, void (*print)(const std::string&),
                        bool (*printable)(const std::string&)) {
        // An empty list adds no separator either, so the menu does not end in a bare line.
        if (titles.empty()) return;
        m.addSeparator();
        // Both functions hold their own copy of the title, because the vectors are gone once the
        // menu is filled.
        for (const std::string& t : titles)
            m.addItem(t, [t, print] { print(t); }, [t, printable] { return !is_dorir_modal() && printable(t); });
    };
    auto always = [](const std::string&) { return true; };
    section(
        viewers,
        [](const std::string& t) {
            // The first window whose title matches is printed, also when two share a title.
            for (ViewerWindowController* c : ViewerWindowController::viewer_list())
                if (c->window() && c->window()->title() == t) return wi_print(c->wininfo());
        },
        always);
    section(
        graphs,
        [](const std::string& t) {
            for (GraphWindowController* c : GraphWindowController::list())
                if (c->window() && c->window()->title() == t) return c->printDocument();
        },
        always);
    section(
        docs, [](const std::string& t) {
            if (doeditdocdf* d = doedit_named(t)) doedit_action(d, "Print...", 0);
        },
        [](const std::string& t) {
            // Looked up anew each time the item's state is asked for, so a document closed or
            // emptied since the menu was filled turns its item off.
            doeditdocdf* d = doedit_named(t);
            return d && doedit_textview(d) && !doedit_textview(d)->text().empty();
        });
}

// The Saved Preferences submenu: a set opened from a file or saved to one, then one item per set
// of the preference folder, then the factory settings of everything or of the windows alone,
// each after a question.
static void open_preference_set() {
    winsys::PanelSpec spec;
    spec.title = "Open Preferences";
    // The dialog starts in the preference folder, but a file from elsewhere can be chosen, so
    // folder and name are both taken from the answer.
    spec.directory = gui_prefs_path();
    spec.types = {"rc"};
    winsys::PanelAnswer a = winsys::run_panel(spec);
    if (!a.ok || a.paths.empty()) return;
    const std::string& path = a.paths[0];
    // The slash stays with the folder: "/a/b/blue.rc" is split into "/a/b/" and "blue.rc". A path
    // without a slash is reported as unreadable, and so is one for which load_prefs_file gives a
    // nonzero answer.
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos || load_prefs_file(path.substr(0, slash + 1), path.substr(slash + 1)))
        show_alert(0, "Preferences could not be read from \"" + path + "\".", "");
}

static void save_preference_set() {
    const std::string folder = gui_prefs_path();
    // Without a preference folder nothing is asked or saved.
    if (folder.empty()) return;
    winsys::PanelSpec spec;
    spec.save = true;
    spec.title = "Save Preferences";
    spec.directory = folder;
    spec.name = "Untitled";
    spec.filters = {{"Preferences", "rc"}};
    winsys::PanelAnswer a = winsys::run_panel(spec);
    if (!a.ok || a.paths.empty()) return;
    const std::string& path = a.paths[0];
    const size_t slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // save_prefs is given the name without its ending: "blue.rc" and "blue" both save as "blue".
    if (name.ends_with(".rc")) name.resize(name.size() - 3);
    // A set that could not be written is said so (the store's names are at most 32 bytes).
    if (slash == std::string::npos || save_prefs(path.substr(0, slash + 1).c_str(), name.c_str()))
        show_alert(0, "Preferences could not be saved as \"" + path + "\".", "");
    // Has the menus refreshed so that the new set can appear among the Saved Preferences, which
    // fill_preference_sets reads from preference_sets().
    refresh_dynamic_menus();
}

static void fill_preference_sets(Menu& m) {
    auto not_modal = [] { return !is_dorir_modal(); };
    m.addItem("&Open Preferences...", open_preference_set, not_modal);
    m.addItem("&Save Preferences...", save_preference_set, not_modal);
    m.addSeparator();
    const std::vector<std::string> sets = preference_sets();
    for (const std::string& name : sets) {
        auto e = std::make_unique<MenuEntry>();
        e->title = name;
        // The name is captured by value, since the list of sets ends with this function while the
        // item lives on. A nonzero answer from load_prefs means failure and is reported.
        e->run = [name] {
            if (load_prefs(name.c_str())) show_alert(0, "Preferences \"" + name + "\" could not be read.", "");
        };
        e->enabled = not_modal;
        m.add(std::move(e));
    }
    // With no sets, the separator above already divides the file items from the defaults.
    if (!sets.empty()) m.addSeparator();
    m.addItem("&Restore Default Preferences...", [] {
        // Answer 0 is the go-ahead; any other leaves the preferences as they are. The same holds
        // for the windows' item below.
        if (show_alert(3, "Are you sure you want to restore all preferences to their defaults?",
                       "This will restore all Dorir settings and window preferences to their factory settings.") == 0)
            restore_defaults();
    }, not_modal);
    m.addItem("Restore Default &Windows...", [] {
        if (show_alert(3, "Are you sure you want to restore window preferences to their defaults?",
                       "This will restore all visual window settings and locations to their factory settings.") == 0)
            reset_windows_using_defaults(true);
    }, not_modal);
}

void setup_periphery_menus() {
    Menu* file = nullptr;
    for (Menu* m : menubar_menus())
        if (m->title == "File") file = m;
    // Finding "Preferences..." means the items are already in, so a second call adds nothing. At
    // least two entries are needed because the insertion point is counted back two from the end.
    if (!file || file->items.size() < 2 || find_entry(file, "Preferences...")) return;
    // Before the separator that precedes Exit.
    auto at = file->items.end() - 2;
    auto item = [&](const char* title, void (*run)()) {
        auto e = std::make_unique<MenuEntry>();
        e->title = getmacmenuname(title, &e->mnemonic);
        e->run = run;
        e->enabled = [] { return !is_dorir_modal(); };
        // insert may move the vector's storage, so at is renewed from its result; the + 1 keeps
        // the items in the order of the calls. In a File menu of 6 entries the five new ones take
        // positions 4 to 8, and the separator and Exit end at 9 and 10.
        at = file->items.insert(at, std::move(e)) + 1;
    };
    item("&Translate...", get_translate_command);
    {
        auto e = std::make_unique<MenuEntry>();
        e->title = getmacmenuname("&Print", &e->mnemonic);
        e->submenu = std::make_unique<Menu>();
        e->submenu->title = e->title;
        e->submenu->mnemonic = e->mnemonic;
        e->submenu->needsUpdate = fill_print_menu;
        // Filled once now as well as through needsUpdate, so the submenu has its items before any
        // update has run.
        fill_print_menu(*e->submenu);
        at = file->items.insert(at, std::move(e)) + 1;
    }
    item("Prefere&nces...", [] { run_preferences(PREFS_GENERAL); });
    {
        auto e = std::make_unique<MenuEntry>();
        e->title = getmacmenuname("Sa&ved Preferences", &e->mnemonic);
        e->submenu = std::make_unique<Menu>();
        e->submenu->title = e->title;
        e->submenu->mnemonic = e->mnemonic;
        e->submenu->needsUpdate = fill_preference_sets;
        fill_preference_sets(*e->submenu);
        at = file->items.insert(at, std::move(e)) + 1;
    }
    item("A&bout DorirWX", run_about_box);
    // The Log submenu, when File has one, gets its own Translate item at its end.
    for (auto& e : file->items)
        if (e->submenu && e->submenu->title == "Log") {
            e->submenu->addItem("&Translate...", get_translate_command, [] { return !is_dorir_modal(); });
        }
    // Called after the last change, so the menus are announced once, in their final state.
    menus_changed();
}

}  // namespace dorir::shell
