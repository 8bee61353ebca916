// The in-memory side of the shell's tables, menus and panels (see shellui.h): what every
// backend shares and what runs when a backend leaves a hook unset.
#include "winsys/shellui.h"

#include <algorithm>
#include <cctype>
#include <sys/stat.h>

namespace dorir::winsys {

// Keeps a table's selection as row numbers, turns clicks, context menus and drags into changes of
// it, and passes menus and panels on to a backend. Selection changes go through the virtual
// setSelection, so a backend that overrides it sees them, and handlers run only after the
// selection is updated. Backend calls go through the one hook table in shellui(), looked up at the
// time of the call. The last functions work on file names alone: they split filters into
// extensions and use these to list files and to settle a save's name and type.
ListView::~ListView() = default;

void ListView::setColumns(std::vector<ListColumn> cols) { cols_ = std::move(cols); }

// The pointer goes into cols_, so it holds only until setColumns replaces the list.
ListColumn* ListView::column(const std::string& id) {
    for (ListColumn& c : cols_)
        if (c.id == id) return &c;
    return nullptr;
}

void ListView::setColumnWidth(const std::string& id, double w) {
    if (ListColumn* c = column(id)) c->width = w;
}

void ListView::setSelection(std::vector<int> rows) {
    int n = rowCount ? rowCount() : 0;
    // Sorted first because unique drops only neighbouring duplicates. With 6 rows, {4, 1, 4, 9}
    // becomes {1, 4}; without a rowCount n is 0 and nothing stays selected.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    std::erase_if(rows, [n](int r) { return r < 0 || r >= n; });
    sel_ = std::move(rows);
}

void ListView::selectAll() {
    std::vector<int> all(static_cast<size_t>(rowCount ? rowCount() : 0));
    for (size_t i = 0; i < all.size(); i++) all[i] = static_cast<int>(i);
    setSelection(std::move(all));
}

// Passing the selection through again drops rows past the new end. Rows are kept by number, so
// after an insertion above them the same numbers stand for other data.
void ListView::reload() { setSelection(sel_); }

// MOD_CMD is tested before MOD_SHIFT, so with both the row is toggled. A click beside the rows
// clears the selection but leaves anchor_, and onClick still runs.
void ListView::click(int row, int clicks, unsigned mods) {
    int n = rowCount ? rowCount() : 0;
    if (row < 0 || row >= n) {
        setSelection({});
    } else if (mods & MOD_CMD) {
        std::vector<int> s = sel_;
        auto it = std::find(s.begin(), s.end(), row);
        if (it == s.end())
            s.push_back(row);
        else
            s.erase(it);
        setSelection(std::move(s));
        anchor_ = row;
    } else if ((mods & MOD_SHIFT) && anchor_ >= 0 && anchor_ < n) {
        // The anchor stays put: with it at 2, a shift-click on 5 selects 2 to 5, and a following
        // one on 0 selects 0 to 2.
        std::vector<int> s;
        for (int r = std::min(anchor_, row); r <= std::max(anchor_, row); r++) s.push_back(r);
        setSelection(std::move(s));
    } else {
        setSelection({row});
        anchor_ = row;
    }
    if (onClick) onClick(row, clicks, mods);
}

MenuSpec ListView::contextMenuAt(int row) {
    // A row already selected leaves a multiple selection whole, so the menu can act on all of it.
    if (row >= 0 && std::find(sel_.begin(), sel_.end(), row) == sel_.end()) setSelection({row});
    return contextMenu ? contextMenu() : MenuSpec{};
}

void ListView::dragFrom(int row, unsigned mods) {
    int n = rowCount ? rowCount() : 0;
    if (row < 0 || row >= n) return;
    if (std::find(sel_.begin(), sel_.end(), row) == sel_.end()) {
        setSelection({row});
        anchor_ = row;
    }
    // Asked only now, since the text must be that of the selection just settled.
    std::string text = dragText ? dragText() : std::string();
    if (!text.empty() && shellui().run_drag) shellui().run_drag(win_, text);
    dragEnded(row, mods);
}

// ---- hooks -------------------------------------------------------------------------------------

shelluidf& shellui() {
    // Built on the first call with every hook null, so it can be filled during static
    // initialisation in any order.
    static shelluidf hooks{};
    return hooks;
}

std::unique_ptr<ListView> create_list_view(Window* w) {
    // The hook's raw pointer is owned from here on and freed with delete.
    if (shellui().create_list) return std::unique_ptr<ListView>(shellui().create_list(w));
    return std::make_unique<ListView>(w);
}

void set_menubar(Window* host, const std::vector<MenuSpec>& menus) {
    if (shellui().set_menubar && host) shellui().set_menubar(host, menus);
}

void popup_menu(const MenuSpec& menu, Window* w, double x, double y) {
    if (shellui().popup_menu) shellui().popup_menu(menu, w, x, y);
}

void add_menubar_to(Window* w) {
    if (shellui().add_menubar_to && w) shellui().add_menubar_to(w);
}

bool edit_focused(const std::string& what, bool any) { return shellui().edit_focused && shellui().edit_focused(what, any); }

PanelAnswer run_panel(const PanelSpec& spec) {
    if (shellui().run_panel) return shellui().run_panel(spec);
    return {};
}

void begin_panel_sheet(const PanelSpec& spec, Window* parent, std::function<void(const PanelAnswer&)> done) {
    if (shellui().begin_panel_sheet) return shellui().begin_panel_sheet(spec, parent, std::move(done));
    const PanelAnswer a = run_panel(spec);
    // Without a sheet hook, done runs before this call returns; callers must have their state
    // ready beforehand.
    if (done) done(a);
}

bool panel_shows_file(const PanelSpec& spec, const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return false;
    if (S_ISDIR(st.st_mode)) return true;
    if (spec.filters.empty()) return true;
    // The empty case has returned above, which clamp needs: its upper bound must not fall below 0.
    int i = std::clamp(spec.selected, 0, static_cast<int>(spec.filters.size()) - 1);
    const std::vector<std::string> exts = panel_extensions(spec.filters[static_cast<size_t>(i)].second);
    if (std::find(exts.begin(), exts.end(), "*") != exts.end()) return true;
    size_t slash = path.find_last_of('/');
    size_t dot = path.find_last_of('.');
    // A dot before the last slash belongs to a folder: "/a.b/readme" has no extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return false;
    return std::find(exts.begin(), exts.end(), path.substr(dot + 1)) != exts.end();
}

namespace {

std::string lowered(std::string s) {
    // The cast matters for UTF-8 bytes above 127, since tolower is undefined for negative values
    // other than EOF.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Whether the filter at i offers the extension (lower case).
bool offers(const PanelSpec& spec, size_t i, const std::string& ext) {
    // "*" is passed over, so a filter for every file never claims a typed extension as its own.
    for (const std::string& e : panel_extensions(spec.filters[i].second))
        if (e != "*" && lowered(e) == ext) return true;
    return false;
}

}  // namespace

// With filters "png" and "pdf" and the first selected, "fig.PDF" keeps its name and switches to 1,
// while "fig" becomes "fig.png".
PanelAnswer panel_save_choice(const PanelSpec& spec, const PanelAnswer& typed) {
    if (!spec.save || spec.filters.empty() || !typed.ok || typed.paths.size() != 1) return typed;
    PanelAnswer out = typed;
    const size_t sel = static_cast<size_t>(std::clamp(typed.selected, 0, static_cast<int>(spec.filters.size()) - 1));
    out.selected = static_cast<int>(sel);
    std::string& path = out.paths[0];
    const size_t slash = path.find_last_of('/');
    const size_t base = slash == std::string::npos ? 0 : slash + 1;
    if (base == path.size()) return out;   // no name: a folder, the panel's own business
    // The extension: what follows the last dot of the name (a leading dot starts no extension).
    const size_t dot = path.find_last_of('.');
    const std::string ext = dot != std::string::npos && dot > base ? lowered(path.substr(dot + 1)) : "";
    // The selected type is tried first, so an extension shared by two filters doesn't move the
    // choice to the earlier one.
    if (!ext.empty() && offers(spec, sel, ext)) return out;
    for (size_t i = 0; !ext.empty() && i < spec.filters.size(); i++)
        if (offers(spec, i, ext)) {
            out.selected = static_cast<int>(i);
            return out;
        }
    const std::vector<std::string> exts = panel_extensions(spec.filters[sel].second);
    // A trailing dot is reused: "fig." becomes "fig.png". When the type's first extension is "*",
    // the name stays as typed.
    if (!exts.empty() && exts[0] != "*") path += (path.back() == '.' ? "" : ".") + exts[0];
    return out;
}

std::vector<std::string> panel_extensions(const std::string& filter) {
    std::vector<std::string> out;
    // "dta;txt" is cut at 0 to 3 and 4 to 7, then a is 8 and the loop ends. Empty pieces are
    // skipped, and spaces are kept as part of an extension.
    for (size_t a = 0; a <= filter.size();) {
        size_t b = filter.find(';', a);
        if (b == std::string::npos) b = filter.size();
        if (b > a) out.push_back(filter.substr(a, b - a));
        a = b + 1;
    }
    return out;
}

}  // namespace dorir::winsys
