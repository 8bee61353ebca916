// Controls placed at absolute positions inside a window: the views of dialog boxes. A Control
// keeps its own state (frame, title, text, check state, rows, selection, range, colour), so
// the logic above it reads and writes the same record over every backend; a backend mirrors
// the state into its widgets (refresh) and reports what the user does through the user*
// operations, which change the state and run the hooks. The headless backend is the record
// alone. Frames are in the coordinates of the parent control, y growing downward.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "winsys/painter.h"
#include "winsys/winsys.h"

namespace dorir::winsys {

enum class ControlKind {
    container,     // a plain view holding other controls (a page, a window's content)
    tabview,       // tabs, each holding one container
    pushbutton,    // a titled button
    iconbutton,    // a small square button with a picture (its title names the picture)
    checkbox,      // a check box with its title
    checkgroup,    // a box whose title is a check box
    radio,         // a radio button (the logic above keeps the groups)
    statictext,    // one line of text
    textbox,       // wrapped, read-only text
    groupbox,      // a titled box
    frame,         // an untitled box
    edit,          // a one-line text field
    password,      // a one-line field that shows a bullet for each character
    spinner,       // a whole number with arrows
    listbox,       // rows, one or several selected
    combo,         // a field with a list of rows under it
    dropdown,      // an editable field with a pop-up list
    dropdownlist,  // a pop-up menu of rows
    editbutton,    // a field with a button at its right end
    colorwell,     // a colour well
    textfield,     // several lines of editable text (the expression builder's expression)
    progress,      // an activity indicator: it turns while checked
    hudbutton,     // a push button for dark panels: drawn from three-part pictures, white title
    hudpopup,      // a pop-up menu of rows for dark panels, drawn the same way
    outline,       // a tree's rows with disclosure triangles and a picture column
};

// The word a dump of the headless words shows for a kind.
const char* kind_word(ControlKind k);

// A row of an outline: its depth under the root row, whether it has rows under it and shows
// them, the picture of its second column ("" none) and whether its label is greyed. The rows
// are every node of the tree, depth-first; a row under a folded one is there but not shown.
struct OutlineRow {
    int depth = 0;
    bool expandable = false, expanded = false;
    std::string image;
    bool dimmed = false;
};

// The background pictures of a dark-panel control (hudbutton, hudpopup): a left cap, a middle
// stretched to the width and a right cap; [0] as it stands, [1] while it is pressed.
struct HudPictures {
    Image left[2], fill[2], right[2];
};

// The strip of a tab view's tabs: a page placed in the tab view begins below it (at y 26 or
// more), or the tabs lie under the page and cannot be clicked.
constexpr double TAB_STRIP_H = 26;

// What changed, for the backend's refresh (caret: a field's insertion point or selected text).
enum class Aspect { frame, visible, enabled, title, text, checked, items, selection, range, color, tooltip, tabs, focus, image, keyequiv, caret };

class Control {
public:
    Control(ControlKind kind, Control* parent, Window* window);
    virtual ~Control();
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    ControlKind kind() const { return kind_; }
    Control* parent() const { return parent_; }
    Window* window() const { return window_; }
    const std::vector<std::unique_ptr<Control>>& children() const { return children_; }
    // A child of this control (the backend's kind of control); owned by this one.
    Control* add(ControlKind kind, const Rect& frame);
    // Removes and deletes a child.
    void remove(Control* child);

    Rect frame() const { return frame_; }
    void setFrame(const Rect& r);
    // The frame in the window's content coordinates.
    Rect frameInWindow() const;
    bool visible() const { return visible_; }
    void setVisible(bool v);
    bool enabled() const { return enabled_; }
    void setEnabled(bool e);
    const std::string& title() const { return title_; }
    void setTitle(const std::string& t);
    const std::string& toolTip() const { return tooltip_; }
    void setToolTip(const std::string& t);
    // A button's picture: the image file shown in place of its title ("" none: the title).
    const std::string& image() const { return image_; }
    void setImage(const std::string& path);
    // A dark-panel control's background pictures (null: none, only the title is drawn).
    const std::shared_ptr<const HudPictures>& hudPictures() const { return hud_; }
    void setHudPictures(std::shared_ptr<const HudPictures> p);
    int align() const { return align_; }   // 0 left, 1 centred, 2 right
    void setAlign(int a) { align_ = a; }
    // A push button's key equivalent: the key (with the modifiers, MOD_ bits) that presses it
    // wherever the keyboard focus is in its window, unless the control that has the focus
    // takes the key itself (Key::none: none). Return and Enter are one key here. The button
    // whose key equivalent is Return alone is the window's default button, drawn as one.
    void setKeyEquivalent(Key key, unsigned mods = 0);
    Key keyEquivalent() const { return key_equiv_; }
    unsigned keyEquivalentMods() const { return key_mods_; }
    bool isDefaultButton() const;
    // A key that no control of the window took: the shown and enabled push button of the
    // window whose key equivalent it is presses itself (as a click), and Escape with none
    // presses the close box of a window that closes on Escape (Window::setEscapeCloses); true
    // when one did.
    static bool pressKeyEquivalent(Window* w, const KeyEvent& k);

    // The text of a field (edit, password, spinner, combo, dropdown, editbutton, textfield).
    const std::string& text() const { return text_; }
    void setText(const std::string& t);   // no hooks run; the caret goes to the end
    // The field's selected text, in bytes of the text (a caret when both are one place): the
    // widget shows it, and where the user moves the caret or selects, the record follows.
    size_t selStart() const { return sel_a_; }
    size_t selEnd() const { return sel_b_; }
    void setSelection(size_t a, size_t b);
    // Replaces the selection with the text (no hooks), caret after it.
    void insert(const std::string& t);
    bool selectionSet() const { return sel_set_; }

    bool checked() const { return checked_; }
    void setChecked(bool c);

    // Rows of a list, combo, drop-down or drop-down list.
    const std::vector<std::string>& items() const { return items_; }
    void setItems(std::vector<std::string> rows);
    void addItem(const std::string& row);
    void removeItem(const std::string& row);   // every row equal to it
    bool multiple() const { return multiple_; }
    void setMultiple(bool m) { multiple_ = m; }
    const std::vector<int>& selected() const { return selected_; }   // increasing
    void setSelected(std::vector<int> rows);
    int firstSelected() const { return selected_.empty() ? -1 : selected_.front(); }
    // An outline's rows: the labels (items) and their shape, one each; the selection is kept
    // when the labels stay the same.
    const std::vector<OutlineRow>& outlineRows() const { return outline_; }
    void setOutline(std::vector<std::string> labels, std::vector<OutlineRow> rows);
    // Whether an outline's row is shown (no folded row above it).
    bool rowShown(int row) const;

    // A spinner's number and range.
    double number() const { return number_; }
    double minimum() const { return min_; }
    double maximum() const { return max_; }
    void setRange(double lo, double hi);
    void setNumber(double v);   // also shows it as the text ("%.0f")

    // A colour well's colour, 0-255 each; an edit field's text colour (0 0 0: the field's own).
    int red() const { return rgb_[0]; }
    int green() const { return rgb_[1]; }
    int blue() const { return rgb_[2]; }
    void setColor(int r, int g, int b);

    // Tabs (a tabview): each tab shows one container child.
    Control* addTab(const std::string& label, const Rect& frame);
    int tabCount() const { return static_cast<int>(tabs_.size()); }
    const std::string& tabLabel(int i) const { return tabs_[static_cast<size_t>(i)].label; }
    Control* tabPage(int i) const { return tabs_[static_cast<size_t>(i)].page; }
    void setTabLabel(int i, const std::string& label);
    int currentTab() const { return current_tab_; }
    void selectTab(int i);

    // The keyboard focus of the window (one control per window).
    bool hasFocus() const;
    void focus();
    static Control* focused(Window* w);

    // What the user does; each changes the state and runs the hooks.
    void userClick();                              // buttons, check boxes, radio buttons, wells
    void userType(const std::string& text);        // characters typed into the field
    void userReplaceText(const std::string& text); // the whole text replaced as one edit
    bool userKey(const KeyEvent& k);               // true when the key was handled
    // A list's rows chosen (onAction runs); a drop-down's row chosen from its list leaves the
    // field's text to onAction, and without one the row becomes the text (onTextChanged runs).
    void userSelect(std::vector<int> rows);
    void userDoubleClick(int row);
    void userRightClick(int row, Point at);        // a list's row clicked with the right button
    void userToggle(int row);                      // an outline's disclosure triangle clicked
    void userStep(int delta);                      // a spinner's arrow
    void userPickColor(int r, int g, int b);
    void userSelectTab(int i);
    void userOpenPopUp();                          // a drop-down's list about to open

    // Hooks: a click or a choice (onAction); a text edit of the user's (onTextChanged); a
    // double click; a key (true when handled; Return, Escape and the like reach the window's
    // logic through it); the control got the focus.
    std::function<void()> onAction;
    std::function<void()> onTextChanged;
    std::function<void(int row)> onDoubleClick;
    // A list's row clicked with the right button, at a point of the control.
    std::function<void(int row, Point at)> onRightClick;
    // An outline's row folded or unfolded by the user (its new state is in outlineRows()).
    std::function<void(int row)> onToggle;
    std::function<bool(const KeyEvent&)> onKey;
    std::function<void()> onFocus;
    // A drop-down's list is about to open (its rows may be read anew).
    std::function<void()> onPopUp;
    // Whatever the logic above keeps beside the control.
    void* user = nullptr;

    // For the backends: a state change to show.
    virtual void refresh(Aspect) {}

protected:
    virtual std::unique_ptr<Control> make(ControlKind kind, Control* parent);
    // The window refuses the user's input (a sheet stands on it): true, with a beep.
    bool refused() const;

private:
    struct tabdf {
        std::string label;
        Control* page;
    };
    ControlKind kind_;
    Control* parent_;
    Window* window_;
    std::vector<std::unique_ptr<Control>> children_;
    Rect frame_;
    bool visible_ = true, enabled_ = true, checked_ = false, multiple_ = false;
    std::string title_, tooltip_, text_, image_;
    std::shared_ptr<const HudPictures> hud_;
    int align_ = 0;
    Key key_equiv_ = Key::none;
    unsigned key_mods_ = 0;
    size_t sel_a_ = 0, sel_b_ = 0;
    bool sel_set_ = false;
    std::vector<std::string> items_;
    std::vector<int> selected_;
    std::vector<OutlineRow> outline_;
    double number_ = 0, min_ = 0, max_ = 100;
    int rgb_[3] = {0, 0, 0};
    std::vector<tabdf> tabs_;
    int current_tab_ = -1;
};

// The root control of a window: a container filling its content, made by the running
// backend (the headless record when no backend installed its own). The caller owns it and
// deletes it before the window closes.
std::unique_ptr<Control> createRootControl(Window* w);

// Paints a dark-panel control (hudbutton, hudpopup) into the rectangle r of p: its three-part
// background in the normal or the pressed variant, then its title (a button's) or its chosen
// row (a pop-up's) in white. Every backend draws them with it.
void draw_hud_control(Painter& p, const Control& c, const Rect& r, bool pressed);
// Installed by a backend whose controls are widgets.
extern std::unique_ptr<Control> (*root_control_factory)(Window*);

}  // namespace dorir::winsys
