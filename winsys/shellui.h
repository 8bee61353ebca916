// The shell's furniture in the window-system layer: tables fed by callbacks (the Review and
// Variables windows), menus described as plain records (the menu bar, context menus), and the
// open and save panels with a list of file types. Each backend fills the hooks at the end of
// this file; the defaults keep everything in memory (a table without a screen, no menu bar,
// panels that are cancelled), which is what the headless backend needs besides its panel queue.
#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "winsys/winsys.h"

namespace dorir::winsys {

// ---- menus -------------------------------------------------------------------------------------

struct MenuItemSpec {
    std::string title;                   // as shown (an '&' in it is shown as it is)
    int mnemonic = -1;                   // byte offset in title of the letter Alt reaches, or -1
    std::string shortcut;                // the key equivalent ("Ctrl+O"), "" for none
    bool separator = false;
    bool enabled = true;
    bool checked = false;
    bool has_submenu = false;
    std::vector<MenuItemSpec> submenu;   // valid when has_submenu
    std::function<void()> action;        // chosen (none for a separator or a submenu's item)
    // Asked again each time the menu opens, for a state that changes between publishings
    // (null: enabled and title stand).
    std::function<bool()> enabledNow;
    std::function<std::string()> titleNow;
};
struct MenuSpec {
    std::string title;
    int mnemonic = -1;
    std::vector<MenuItemSpec> items;
};

// ---- tables ------------------------------------------------------------------------------------

struct ListColumn {
    std::string id;      // the identifier the model answers for
    std::string title;   // the header
    double width = 80;   // points
};

// A table of rows in a window. The model is asked for each cell when the table is drawn; the
// selection is kept here (row numbers from 0, ascending). Clicks first update the selection,
// then onClick runs with the click count.
class ListView {
public:
    explicit ListView(Window* w) : win_(w) {}
    virtual ~ListView();
    ListView(const ListView&) = delete;
    ListView& operator=(const ListView&) = delete;

    Window* window() const { return win_; }
    // The model.
    std::function<int()> rowCount;
    std::function<std::string(int row, const std::string& column)> cell;
    std::function<bool(int row)> rowIsRed;   // drawn in red (unless selected)
    // Events: a click on a row (row -1: beside the rows) after the selection changed; a key;
    // the context menu for a click at a row (the row is selected first).
    std::function<void(int row, int clicks, unsigned mods)> onClick;
    std::function<bool(const KeyEvent&)> onKey;
    std::function<MenuSpec()> contextMenu;
    // Drag out: the plain text the selected rows carry when they are dragged out of the table
    // ("" when they cannot be dragged); asked as the drag begins.
    std::function<std::string()> dragText;

    const std::vector<ListColumn>& columns() const { return cols_; }
    void setColumns(std::vector<ListColumn> cols);
    ListColumn* column(const std::string& id);
    virtual void setColumnWidth(const std::string& id, double w);

    const std::vector<int>& selection() const { return sel_; }
    virtual void setSelection(std::vector<int> rows);
    void selectAll();
    // The model changed: the backend redraws; selected rows beyond the end are dropped.
    virtual void reload();
    // Scrolls so that the last row shows; whether it shows now.
    virtual void scrollToEnd() { at_end_ = true; }
    virtual bool endVisible() const { return at_end_; }
    void setEndVisible(bool v) { at_end_ = v; }

    // A click as the user makes it: the selection becomes the row (with MOD_CMD the row is
    // added or removed, with MOD_SHIFT the range from the last clicked row), then onClick.
    void click(int row, int clicks, unsigned mods);
    // The context menu at a row: the row is selected when it is not, then the menu is made.
    MenuSpec contextMenuAt(int row);
    // A drag of rows as the user makes it from row: the row becomes the selection when it is
    // not in it, the selected rows' text goes to the backend's drag (run_drag), and the press
    // ends as a click (onClick, one click). A backend whose table runs the drag itself asks
    // dragText and then calls dragEnded.
    void dragFrom(int row, unsigned mods);
    void dragEnded(int row, unsigned mods) {
        if (onClick) onClick(row, 1, mods);
    }

protected:
    Window* win_;
    std::vector<ListColumn> cols_;
    std::vector<int> sel_;
    int anchor_ = -1;
    bool at_end_ = true;
};

// ---- panels ------------------------------------------------------------------------------------

struct PanelSpec {
    bool save = false;                // a save panel (else open)
    std::string title;
    std::string prompt;               // the confirming button ("" the default)
    std::string directory;            // where it opens ("" the current directory)
    std::string name;                 // the suggested file name (save)
    // The file types: pairs of a title and its extensions, separated by ";" ("dta;txt"; "*"
    // every file). An open panel lists only files of the selected type; a save panel requires
    // it (the first extension). Empty: any file.
    std::vector<std::pair<std::string, std::string>> filters;
    int selected = 0;                 // the selected filter
    std::vector<std::string> types;   // an open panel's allowed extensions (besides filters)
    bool choose_dirs = false;         // folders are chosen, not files
    bool multiple = false;            // several files may be chosen
    // A save panel whose types are file formats: the extension of the name typed can pick the
    // type (panel_save_choice), and the panel asks before replacing the file so chosen.
    bool format_types = false;
};
struct PanelAnswer {
    bool ok = false;
    std::vector<std::string> paths;   // the chosen paths, in the panel's order
    int selected = 0;                 // the filter selected at the end
};

// ---- the hooks a backend fills -------------------------------------------------------------

struct shelluidf {
    ListView* (*create_list)(Window* w);                       // null: an in-memory table
    // The menu bar, shown on the host window (the program's main window). null: none shown.
    void (*set_menubar)(Window* host, const std::vector<MenuSpec>& menus);
    // Opens the menu at the window's point (x, y from its top left); chosen items run their
    // actions. null: nothing opens.
    void (*popup_menu)(const MenuSpec& menu, Window* w, double x, double y);
    PanelAnswer (*run_panel)(const PanelSpec& spec);           // null: cancelled
    // Begins the panel as a sheet on parent: it stands over the parent's top edge and blocks
    // the parent's input alone, and the call returns at once; done runs with the answer when
    // the user has answered (not when the parent closed first). null: the answer of run_panel
    // at once.
    void (*begin_panel_sheet)(const PanelSpec& spec, Window* parent, std::function<void(const PanelAnswer&)> done);
    // Hands a URL or a file to the desktop (its browser, the file's application). null: none.
    void (*open_url)(const std::string& target);
    // Drags plain text out of a window until it is dropped. null: the text goes nowhere.
    void (*run_drag)(Window* from, const std::string& text);
    // The window carries the menu bar too, from now on (each main window of the program shows
    // it). null: only the host of set_menubar shows it.
    void (*add_menubar_to)(Window* w);
    // The edit command ("copy", "paste", "cut", "selectall") for the text field that has the
    // keyboard focus; with any set, for whatever control has it (as its standard key); false
    // when there is none. null: none taken.
    bool (*edit_focused)(const std::string& what, bool any);
};
shelluidf& shellui();

// A table in w, owned by the caller.
std::unique_ptr<ListView> create_list_view(Window* w);
void set_menubar(Window* host, const std::vector<MenuSpec>& menus);
void popup_menu(const MenuSpec& menu, Window* w, double x, double y);
void add_menubar_to(Window* w);
bool edit_focused(const std::string& what, bool any = false);
// Runs the panel modally (the answer comes inside the pump).
PanelAnswer run_panel(const PanelSpec& spec);
// Begins the panel as a sheet on parent (see shelluidf).
void begin_panel_sheet(const PanelSpec& spec, Window* parent, std::function<void(const PanelAnswer&)> done);

// Whether a panel of spec lists the file at path: a path that cannot be read is not listed, a
// folder always is (so that the user can go into it); a file is listed when there are no
// filters, when the selected filter has "*", or when its extension equals one of the selected
// filter's (case-sensitively).
bool panel_shows_file(const PanelSpec& spec, const std::string& path);
// The file a save panel with format types writes, and its type, from the name and type the
// user left in it (paths[0], selected): a name without an extension, or with one that no
// offered type has, gets the selected type's added ("fig" and "fig.v2" become "fig.png" and
// "fig.v2.png"); one with the selected type's extension is kept; one with another offered
// type's is kept and saves as that type (the first so named), the name typed being the
// user's last word. Extensions compare without case. Any other answer is returned as it is.
PanelAnswer panel_save_choice(const PanelSpec& spec, const PanelAnswer& typed);
// A filter's extensions ("dta;txt" → dta, txt).
std::vector<std::string> panel_extensions(const std::string& filter);

}  // namespace dorir::winsys
