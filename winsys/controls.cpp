// The control record every backend shares: the state of a dialog's views and what the user's
// clicks, keys and choices do to it.
#include "winsys/controls.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <map>

#include "engine/base/reset.h"

namespace dorir::winsys {

// The kind's value is the index into the table, so the words must stand in the order of the
// enumerators: container is 0, outline is 24, and there are 25 words.
const char* kind_word(ControlKind k) {
    static constexpr const char* names[] = {"container", "tabview", "pushbutton", "iconbutton", "checkbox", "checkgroup",
                                            "radio", "statictext", "textbox", "groupbox", "frame", "edit", "password",
                                            "spinner", "listbox", "combo", "dropdown", "dropdownlist", "editbutton",
                                            "colorwell", "textfield", "progress", "hudbutton", "hudpopup", "outline"};
    // This catches a kind added without a word, but only by the count; two words in the wrong
    // order still compile.
    static_assert(std::size(names) == static_cast<size_t>(ControlKind::outline) + 1, "a word for every kind");
    return names[static_cast<int>(k)];
}

std::unique_ptr<Control> (*root_control_factory)(Window*) = nullptr;

// The focused control of each window, and the push buttons of each window that have a key
// equivalent (in the order they got it). Controls may outlive the program's other statics (a
// window still open at exit), so the tables are made once and never destroyed.
struct windowtablesdf {
    std::map<Window*, Control*> focus;
    std::map<Window*, std::vector<Control*>> equivs;
};
static windowtablesdf& window_tables() {
    static auto* t = new windowtablesdf;
    return *t;
}
static std::map<Window*, Control*>& focus_table() { return window_tables().focus; }
static std::map<Window*, std::vector<Control*>>& equiv_table() { return window_tables().equivs; }
static const resetter reset_here({}, [] {
    focus_table().clear();
    equiv_table().clear();
});

Control::Control(ControlKind kind, Control* parent, Window* window) : kind_(kind), parent_(parent), window_(window) {}

// Both tables hold bare pointers, so a control takes itself out of them before it goes. The
// children go first, and each of them does the same for its own entries while this control's
// members are still whole.
Control::~Control() {
    children_.clear();
    auto& focus_of = focus_table();
    auto it = focus_of.find(window_);
    if (it != focus_of.end() && it->second == this) focus_of.erase(it);
    // Called from the destructor, refresh() resolves to Control's own empty one, so no backend
    // override runs here.
    if (key_equiv_ != Key::none) setKeyEquivalent(Key::none);
}

// ---- key equivalents ---------------------------------------------------------------------------

static Key same_key(Key k) { return k == Key::enter ? Key::ret : k; }

// The control leaves the window's list before it may join it again, so it is never listed twice,
// and setting a key anew moves it to the end. Enter is stored as Return, as pressKeyEquivalent
// looks it up.
void Control::setKeyEquivalent(Key key, unsigned mods) {
    auto& of = equiv_table();
    std::vector<Control*>& list = of[window_];
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    key_equiv_ = same_key(key);
    key_mods_ = key == Key::none ? 0 : mods;
    if (key_equiv_ != Key::none) list.push_back(this);
    // Erasing the entry ends the life of the list reference, so nothing after this line may use
    // it.
    if (list.empty()) of.erase(window_);
    refresh(Aspect::keyequiv);
}

bool Control::isDefaultButton() const {
    return kind_ == ControlKind::pushbutton && key_equiv_ == Key::ret && key_mods_ == 0;
}

// The first button in list order that matches and can be pressed wins; a hidden or disabled one is
// passed over, so a later button with the same key still gets its turn.
bool Control::pressKeyEquivalent(Window* w, const KeyEvent& k) {
    const Key key = same_key(k.key);
    if (key == Key::none) return false;
    // Modifier bits other than these four are dropped, or the exact comparison with key_mods_
    // below would fail because of them.
    const unsigned mods = k.mods & (MOD_SHIFT | MOD_CTRL | MOD_ALT | MOD_CMD);
    if (auto it = equiv_table().find(w); it != equiv_table().end())
        for (Control* c : it->second) {
            if (c->key_equiv_ != key || c->key_mods_ != mods) continue;
            bool shown = c->enabled_;
            // The walk starts at the button itself and goes up to the root: a button on a hidden
            // tab page has visible_ set but does not count as shown.
            for (const Control* p = c; p && shown; p = p->parent_) shown = p->visible_;
            if (!shown) continue;
            c->userClick();
            // The click's hook may change the very list being walked, so the loop must not go on
            // after it.
            return true;
        }
    if (key == Key::escape && mods == 0 && w && w->escapeCloses()) {
        w->closeBox();
        return true;
    }
    return false;
}

// add() makes its children through this virtual, so a backend's override yields its own kind of
// control at every depth. The child takes over its parent's window.
std::unique_ptr<Control> Control::make(ControlKind kind, Control* parent) {
    return std::make_unique<Control>(kind, parent, parent->window());
}

Control* Control::add(ControlKind kind, const Rect& frame) {
    children_.push_back(make(kind, this));
    // The vector holds owning pointers, so the address returned stays good when more children are
    // added; it ends with remove() or with this control.
    Control* c = children_.back().get();
    c->setFrame(frame);
    return c;
}

void Control::remove(Control* child) {
    for (auto it = children_.begin(); it != children_.end(); ++it)
        if (it->get() == child) {
            children_.erase(it);
            return;
        }
}

void Control::setFrame(const Rect& r) {
    frame_ = r;
    refresh(Aspect::frame);
}

// Adds up the origins of all ancestors, the root included: a control at (10, 5) in a page at (0,
// 26) under a root at (0, 0) lies at (10, 31). The size stays as it is.
Rect Control::frameInWindow() const {
    Rect r = frame_;
    for (const Control* p = parent_; p; p = p->parent_) {
        r.x += p->frame_.x;
        r.y += p->frame_.y;
    }
    return r;
}

void Control::setVisible(bool v) {
    visible_ = v;
    refresh(Aspect::visible);
}
void Control::setEnabled(bool e) {
    enabled_ = e;
    refresh(Aspect::enabled);
}
void Control::setTitle(const std::string& t) {
    title_ = t;
    refresh(Aspect::title);
}
void Control::setToolTip(const std::string& t) {
    tooltip_ = t;
    refresh(Aspect::tooltip);
}

void Control::setImage(const std::string& path) {
    image_ = path;
    refresh(Aspect::image);
}

void Control::setHudPictures(std::shared_ptr<const HudPictures> p) {
    hud_ = std::move(p);
    refresh(Aspect::image);
}

// sel_set_ is left alone: on a field whose caret was never placed, typing still goes to the end.
void Control::setText(const std::string& t) {
    text_ = t;
    sel_a_ = sel_b_ = t.size();
    refresh(Aspect::text);
}

// Both ends are cut to the text, and an end before the start gives a caret at the start: in ten
// bytes, (7, 3) becomes 7 to 7 and (4, 20) becomes 4 to 10.
void Control::setSelection(size_t a, size_t b) {
    sel_a_ = std::min(a, text_.size());
    sel_b_ = std::min(std::max(a, b), text_.size());
    sel_set_ = true;
    refresh(Aspect::caret);
}

// With "hello" and 1 to 3 selected, inserting "XY" gives "hXYlo" and a caret at 3. An empty t just
// deletes the selection, which is how userKey erases.
void Control::insert(const std::string& t) {
    size_t a = std::min(sel_a_, text_.size()), b = std::min(std::max(sel_a_, sel_b_), text_.size());
    text_.replace(a, b - a, t);
    sel_a_ = sel_b_ = a + t.size();
    sel_set_ = true;
    refresh(Aspect::text);
}

void Control::setChecked(bool c) {
    checked_ = c;
    refresh(Aspect::checked);
}

void Control::setItems(std::vector<std::string> rows) {
    items_ = std::move(rows);
    // The selection holds row indexes, which mean nothing among new rows.
    selected_.clear();
    refresh(Aspect::items);
}
void Control::addItem(const std::string& row) {
    items_.push_back(row);
    refresh(Aspect::items);
}
// The selection follows its rows to their new places: from a, b, a, c with 1 and 3 selected,
// removing "a" leaves b, c with 0 and 1 selected. A selected row that is removed drops out.
void Control::removeItem(const std::string& row) {
    std::vector<std::string> kept;
    std::vector<int> sel;
    for (size_t i = 0; i < items_.size(); i++) {
        if (items_[i] == row) continue;
        if (std::find(selected_.begin(), selected_.end(), static_cast<int>(i)) != selected_.end())
            sel.push_back(static_cast<int>(kept.size()));
        kept.push_back(items_[i]);
    }
    items_ = std::move(kept);
    selected_ = std::move(sel);
    refresh(Aspect::items);
}

void Control::setOutline(std::vector<std::string> labels, std::vector<OutlineRow> rows) {
    // Keeps one shape for each label: missing ones become plain rows at depth 0, surplus ones are
    // cut.
    rows.resize(labels.size());
    // Must come before the move below, which replaces the old labels it compares with.
    if (labels != items_) selected_.clear();
    items_ = std::move(labels);
    outline_ = std::move(rows);
    refresh(Aspect::items);
}

bool Control::rowShown(int row) const {
    if (row < 0 || row >= static_cast<int>(items_.size())) return false;
    if (static_cast<size_t>(row) >= outline_.size()) return true;
    // Up through the row's ancestors: the nearest row above at each smaller depth.
    int depth = outline_[static_cast<size_t>(row)].depth;
    // For depths 0, 1, 2, 1, 2 and row 4, row 3 is its parent, rows 2 and 1 are skipped as not
    // shallower than depth 1, and row 0 is the last ancestor. One folded ancestor is enough to
    // hide the row.
    for (int r = row - 1; r >= 0 && depth > 0; r--) {
        const OutlineRow& o = outline_[static_cast<size_t>(r)];
        if (o.depth >= depth) continue;
        if (!o.expanded) return false;
        depth = o.depth;
    }
    return true;
}

void Control::userToggle(int row) {
    if (!enabled_ || refused()) return;
    if (row < 0 || row >= static_cast<int>(outline_.size()) || !outline_[static_cast<size_t>(row)].expandable) return;
    OutlineRow& o = outline_[static_cast<size_t>(row)];
    o.expanded = !o.expanded;
    refresh(Aspect::items);
    if (onToggle) onToggle(row);
}

// Rows out of range are dropped and the rest sorted, since unique() removes only neighbouring
// duplicates. Of six rows, {5, 2, 2, 9} becomes {2, 5}, or {2} alone when the list takes a single
// row.
void Control::setSelected(std::vector<int> rows) {
    std::vector<int> ok;
    for (int r : rows)
        if (r >= 0 && r < static_cast<int>(items_.size())) ok.push_back(r);
    std::sort(ok.begin(), ok.end());
    ok.erase(std::unique(ok.begin(), ok.end()), ok.end());
    if (!multiple_ && ok.size() > 1) ok.erase(ok.begin() + 1, ok.end());
    selected_ = std::move(ok);
    refresh(Aspect::selection);
}

void Control::setRange(double lo, double hi) {
    min_ = lo;
    // Keeps min_ no greater than max_, which std::clamp in userStep requires. The number itself is
    // not moved into the new range here.
    max_ = std::max(lo, hi);
    refresh(Aspect::range);
}

// Takes v as it is, without the range. The text is rounded but number_ is not: 2.6 shows as "3"
// and steps on from 2.6.
void Control::setNumber(double v) {
    number_ = v;
    char b[64];
    std::snprintf(b, sizeof b, "%.0f", v);
    text_ = b;
    sel_a_ = sel_b_ = text_.size();
    refresh(Aspect::text);
}

void Control::setColor(int r, int g, int b) {
    rgb_[0] = r, rgb_[1] = g, rgb_[2] = b;
    refresh(Aspect::color);
}

Control* Control::addTab(const std::string& label, const Rect& frame) {
    Control* page = add(ControlKind::container, frame);
    tabs_.push_back({label, page});
    if (current_tab_ < 0) current_tab_ = 0;
    // The first tab has just become the current one, so its page shows; later pages start hidden
    // until selectTab.
    page->setVisible(static_cast<int>(tabs_.size()) - 1 == current_tab_);
    page->setFrame(frame);
    refresh(Aspect::tabs);
    return page;
}

void Control::setTabLabel(int i, const std::string& label) {
    if (i < 0 || i >= tabCount()) return;
    tabs_[static_cast<size_t>(i)].label = label;
    refresh(Aspect::tabs);
}

void Control::selectTab(int i) {
    if (i < 0 || i >= tabCount()) return;
    current_tab_ = i;
    for (int k = 0; k < tabCount(); k++) tabs_[static_cast<size_t>(k)].page->setVisible(k == i);
    refresh(Aspect::tabs);
}

bool Control::hasFocus() const {
    auto& focus_of = focus_table();
    auto it = focus_of.find(window_);
    return it != focus_of.end() && it->second == this;
}

void Control::focus() {
    focus_table()[window_] = this;
    refresh(Aspect::focus);
    if (onFocus) onFocus();
}

Control* Control::focused(Window* w) {
    auto& focus_of = focus_table();
    auto it = focus_of.find(w);
    return it == focus_of.end() ? nullptr : it->second;
}

// ---- the user's doing ------------------------------------------------------------------------

// The user's input reaches no control of a window that a sheet blocks (the window system
// refuses it, with a beep).
bool Control::refused() const {
    // Each call that refuses also beeps, so callers test enabled_ first: a disabled control stays
    // silent. A control without a window never refuses.
    if (!window_ || !window_->refusesInput()) return false;
    if (App* a = app()) a->beep();
    return true;
}

// The state changes before onAction runs, so the hook reads the new value. A second click on a
// radio button leaves it on.
void Control::userClick() {
    if (!enabled_ || refused()) return;
    if (kind_ == ControlKind::checkbox || kind_ == ControlKind::checkgroup) setChecked(!checked_);
    if (kind_ == ControlKind::radio) setChecked(true);
    if (onAction) onAction();
}

void Control::userType(const std::string& text) {
    if (!enabled_ || refused()) return;
    // One edit per character, as keys arrive (a UTF-8 sequence is one character).
    for (size_t i = 0; i < text.size();) {
        size_t n = 1;
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0xf0) n = 4;
        else if (c >= 0xe0) n = 3;
        else if (c >= 0xc0) n = 2;
        // Until a caret has been placed, typing appends. insert() then sets sel_set_, so the
        // following characters go where the caret is.
        if (!sel_set_) sel_a_ = sel_b_ = text_.size();
        insert(text.substr(i, n));
        if (onTextChanged) onTextChanged();
        i += n;
    }
}

void Control::userReplaceText(const std::string& text) {
    if (!enabled_ || refused()) return;
    setText(text);
    sel_set_ = true;
    if (onTextChanged) onTextChanged();
}

bool Control::userKey(const KeyEvent& k) {
    // A refused key counts as handled, so it does not go on to press a button or close the window.
    if (refused()) return true;
    if (onKey && onKey(k)) return true;
    if (k.key == Key::backspace && !text_.empty()) {
        if (!sel_set_) sel_a_ = sel_b_ = text_.size();
        if (sel_a_ == sel_b_ && sel_a_ > 0) {
            // Steps back over UTF-8 continuation bytes to delete a whole character: in "aé" (three
            // bytes) the caret goes from 3 to 2, then to 1, where the lead byte stands. With text
            // selected this is skipped and only the selection goes.
            size_t a = sel_a_ - 1;
            while (a > 0 && (static_cast<unsigned char>(text_[a]) & 0xc0) == 0x80) a--;
            sel_a_ = a;
        }
        insert("");
        if (onTextChanged) onTextChanged();
        return true;
    }
    if (kind_ == ControlKind::spinner && (k.key == Key::up || k.key == Key::down)) {
        userStep(k.key == Key::up ? 1 : -1);
        return true;
    }
    // Control characters are not typed. The cast matters: as a signed char, the lead byte of a
    // non-ASCII character would be negative and fail the test.
    if (!k.text.empty() && static_cast<unsigned char>(k.text[0]) >= 0x20) {
        userType(k.text);
        return true;
    }
    // A key the control leaves goes on to its window.
    return pressKeyEquivalent(window_, k);
}

void Control::userSelect(std::vector<int> rows) {
    if (!enabled_ || refused()) return;
    setSelected(std::move(rows));
    if (onAction) {
        onAction();
        return;
    }
    // A row chosen from a drop-down's list that no hook takes is the field's text from now on,
    // as though the user had typed it.
    const int r = firstSelected();
    if (kind_ == ControlKind::dropdown && r >= 0 && r < static_cast<int>(items_.size())) {
        setText(items_[static_cast<size_t>(r)]);
        if (onTextChanged) onTextChanged();
    }
}

void Control::userRightClick(int row, Point at) {
    if (!enabled_) return;
    if (onRightClick) onRightClick(row, at);
}

void Control::userDoubleClick(int row) {
    if (!enabled_ || refused()) return;
    // A row outside the list leaves the selection as it was, but the hook still gets that row.
    if (row >= 0 && row < static_cast<int>(items_.size())) setSelected({row});
    if (onDoubleClick) onDoubleClick(row);
}

void Control::userStep(int delta) {
    if (!enabled_ || refused()) return;
    // A step that would pass an end stops at it: in 0 to 100, 99 with a delta of 5 gives 100. A
    // number outside the range comes back into it here.
    double v = std::clamp(number_ + delta, min_, max_);
    setNumber(v);
    if (onAction) onAction();
}

void Control::userPickColor(int r, int g, int b) {
    if (!enabled_ || refused()) return;
    setColor(r, g, b);
    if (onAction) onAction();
}

void Control::userOpenPopUp() {
    // refused() stands last so that it beeps only when a list would really have opened.
    if (enabled_ && onPopUp && !refused()) onPopUp();
}

void Control::userSelectTab(int i) {
    if (refused()) return;
    selectTab(i);
    if (onAction) onAction();
}

std::unique_ptr<Control> createRootControl(Window* w) {
    if (root_control_factory) return root_control_factory(w);
    return std::make_unique<Control>(ControlKind::container, nullptr, w);
}

}  // namespace dorir::winsys
