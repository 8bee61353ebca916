// The window-system layer of DorirWX: the interfaces every backend (headless, Qt) implements.
// No toolkit type appears here: text is UTF-8 std::string, geometry our own Rect and Point with
// the origin at the top left of the desktop. The engine reaches the layer only through these
// interfaces; the shell's logic (shell/) is written once over them.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace dorir::winsys {

struct Point {
    double x = 0, y = 0;
};

// A rectangle: x, y its top-left corner (layer coordinates grow down), w and h its size.
struct Rect {
    double x = 0, y = 0, w = 0, h = 0;
    bool operator==(const Rect&) const = default;
};
bool intersects(const Rect& a, const Rect& b);

// ---- keys ------------------------------------------------------------------------------------

// Keys the views see besides plain characters.
enum class Key : int {
    none = 0,     // a character key: see KeyEvent::ch
    ret, enter, tab, backtab, escape, backspace, del,
    up, down, left, right, home, end, pgup, pgdn,
    f1, f2, f3, f4, f5, f6, f7, f8, f9, f10,
};
enum : unsigned { MOD_SHIFT = 1, MOD_CTRL = 2, MOD_ALT = 4, MOD_CMD = 8 };

struct KeyEvent {
    Key key = Key::none;
    char32_t ch = 0;       // the character of a character key (a control character for Ctrl-letter)
    unsigned mods = 0;     // MOD_ bits
    std::string text;      // the UTF-8 text the key would insert ("" for none)
};

// ---- the mouse -------------------------------------------------------------------------------

// What the mouse did over a canvas, in the canvas's coordinates (top left 0, 0).
enum class MouseKind { down, up, drag, move, wheel, exit };
struct MouseEvent {
    MouseKind kind = MouseKind::move;
    double x = 0, y = 0;
    int button = 1;          // 1 left, 2 middle, 3 right (down, up, drag)
    unsigned mods = 0;       // MOD_ bits
    double wheel_dy = 0;     // wheel: pixels the view should move down (negative: up)
};
enum class Cursor { arrow, pointing_hand, watch, ibeam, crosshair, move };

// A clipboard entry: a type ("text/plain", "text/html", "application/pdf", "image/png") and its
// bytes.
struct ClipItem {
    std::string type;
    std::string data;
};

// ---- the painter's surface is declared in painter.h; views only hand it over ------------------
class Painter;
struct Image;

// ---- windows ---------------------------------------------------------------------------------

enum class WindowKind { document, panel, floating, borderless };

class Window {
public:
    virtual ~Window();
    WindowKind kind() const { return kind_; }
    int id() const { return id_; }

    virtual std::string title() const = 0;
    virtual void setTitle(const std::string& title) = 0;
    // The outer frame (decorations included), in layer coordinates.
    virtual Rect frame() const = 0;
    virtual void setFrame(const Rect& frame) = 0;
    // Height of the title bar the window manager adds (0 for a borderless window).
    virtual double titlebarHeight() const = 0;
    virtual bool visible() const = 0;
    virtual void show() = 0;       // ordered front, not made key
    virtual void hide() = 0;       // ordered out, not closed
    virtual double alpha() const = 0;
    virtual void setAlpha(double a) = 0;
    // Raises the window and gives it the keyboard (the backend's own activation). Shown or
    // raised, a window the user minimised comes back as it was before.
    virtual void raiseAndFocus() = 0;
    // The window manager fills the screen with the window (maximised or full screen): its size
    // is the window manager's, and the frame it returns to is the one it had before.
    virtual bool maximized() const { return false; }
    // Gives the window the keyboard again where it stands, not raised.
    virtual void refocus() { raiseAndFocus(); }
    // Bands at the top and bottom of the content that the window's canvas or text view leaves
    // free for controls placed there (a toolbar, a find bar); 0 by default.
    void setContentInsets(double top, double bottom);
    double insetTop() const { return inset_top_; }
    double insetBottom() const { return inset_bottom_; }
    // Bands at the left and right of the content left free the same way (a tool palette, a
    // list beside the view); 0 by default.
    void setContentSideInsets(double left, double right);
    double insetLeft() const { return inset_left_; }
    double insetRight() const { return inset_right_; }

    // Closes the window: the application's close observer runs first (key and main move on),
    // then willClose, then the window is gone from the application's list and deleted by the
    // next pass of the pump outside every callback (App::releaseLater).
    void close();

    bool canBecomeKey() const { return can_key_; }
    bool canBecomeMain() const { return can_main_; }
    // A window that cannot become key takes no keyboard focus at all: a click into it leaves
    // the keyboard where it was, and when the window system activates it all the same the
    // keyboard goes back to the key window.
    void setCanBecome(bool key, bool main) {
        can_key_ = key, can_main_ = main;
        keyAbilityChanged();
    }

    // Hooks: the frame changed (moved or resized); the window is about to close.
    std::function<void(const Rect&)> didMoveOrResize;
    std::function<void()> willClose;
    // The close box: asked first (false: the window stays, its owner closes it its own way).
    std::function<bool()> shouldClose;
    void closeBox();
    // Escape, when no control of the window takes it and no button of the window has it as
    // its key, presses the close box (a panel or a dialog's window, as desktops close them).
    void setEscapeCloses(bool on) { escape_closes_ = on; }
    bool escapeCloses() const { return escape_closes_; }
    // The window became the key window.
    std::function<void()> didBecomeKey;

    // Sheets (begun and ended by the application: App::beginSheet, App::endSheet). A sheet
    // stands over the top edge of its parent window and takes the parent's input: while a
    // sheet is attached the parent refuses the user's clicks, keys and close box, and other
    // windows stay usable. Several sheets begun on one parent stand in that order, the last
    // one taking the input. The parent closing ends and closes its sheets first.
    // The sheet attached to this window (the last one begun), or null.
    Window* sheet() const { return sheets_.empty() ? nullptr : sheets_.back(); }
    // Whether this window is a sheet, and the window it stands on (null for a sheet with no
    // parent window, which blocks nothing).
    bool isSheet() const { return is_sheet_; }
    Window* sheetParent() const { return sheet_parent_; }
    // The window refuses the user's input: a sheet stands on it, or it is a sheet with a later
    // sheet on the same parent.
    bool refusesInput() const;
    // Sizes a user's resize steps by (the window manager's resize increments): the content
    // grows in steps of w x h beyond a base of bw x bh; 0 steps: any size.
    virtual void setResizeIncrements(double w, double h, double bw, double bh) {}
    // The document-edited mark: the window's document has unsaved changes. The title shows it
    // where the platform marks edited windows.
    virtual void setEdited(bool e) { edited_ = e; }
    bool edited() const { return edited_; }

protected:
    explicit Window(WindowKind kind);
    void notifyFrame();
    // The backend lays its content out again after the insets changed.
    virtual void insetsChanged() {}
    // The backend follows whether the window can become key (setCanBecome).
    virtual void keyAbilityChanged() {}
    // The backend makes the window a sheet on parent (null: no parent window), blocking the
    // parent's input, or a plain window again; called while the window is hidden.
    virtual void sheetBegun(Window* parent) {}
    virtual void sheetEnded() {}

private:
    friend class App;
    // Detaches the window from the parent it is a sheet on.
    void detachSheet();
    WindowKind kind_;
    int id_;
    bool can_key_ = true, can_main_ = true;
    bool closed_ = false;
    bool edited_ = false;
    bool escape_closes_ = false;
    double inset_top_ = 0, inset_bottom_ = 0, inset_left_ = 0, inset_right_ = 0;
    bool is_sheet_ = false;
    Window* sheet_parent_ = nullptr;     // not owned
    std::vector<Window*> sheets_;        // the sheets standing on this window, oldest first
};

// An editable text of one paragraph or more: the Command window's view.
class TextView {
public:
    virtual ~TextView();
    virtual std::string text() const = 0;
    virtual void setText(const std::string& text) = 0;  // caret at the end, no hooks run
    // The selection as byte offsets into text() (start <= end; equal for a bare caret).
    virtual size_t selStart() const = 0;
    virtual size_t selEnd() const = 0;
    virtual void setSelection(size_t start, size_t end) = 0;
    // Replaces the selection with text as typed (no hooks), caret after it.
    virtual void insert(const std::string& text) = 0;
    virtual void beep();
    virtual Window* window() const = 0;
    virtual void focus() = 0;
    // Undo and redo of the edits made in the view (typed, pasted or inserted); the edits between
    // beginEditGroup and endEditGroup are one step. setText starts a new history.
    virtual void undo() {}
    virtual void redo() {}
    virtual void beginEditGroup() {}
    virtual void endEditGroup() {}
    // Runs after the selection moved or the text changed.
    std::function<void()> onSelectionChanged;

    // Runs every key first: true means handled (the view does nothing more).
    std::function<bool(const KeyEvent&)> onKey;
    // Asked before an edit of the user's (typing, paste, delete) replaces the selection with
    // replacement; false refuses the edit.
    std::function<bool(const std::string& replacement)> shouldChange;

    // The font of the whole text (a family as the painter names it, and points) and the tab
    // stops, every n blanks of that font.
    virtual void setFont(const std::string& family, double points) {
        font_family_ = family;
        font_points_ = points;
    }
    const std::string& fontFamily() const { return font_family_; }
    double fontPoints() const { return font_points_; }
    virtual void setTabBlanks(int n) { tab_blanks_ = n; }
    int tabBlanks() const { return tab_blanks_; }
    // The part of the text shown, in the window's content coordinates (scroll bars excluded).
    virtual Rect visibleRect() const;
    // Scrolls so that the selection is shown.
    virtual void scrollToSelection() {}
    // The edits of the Edit menu, as the user makes them (asked of shouldChange): the selection
    // to the clipboard (and out of the text), and the clipboard's text in its place.
    virtual void cut();
    virtual void copy();
    virtual void paste();
    // The context menu was asked at x, y of the window's content (null: the view's own menu).
    std::function<void(double x, double y)> onContextMenu;

private:
    std::string font_family_;
    double font_points_ = 0;
    int tab_blanks_ = 8;
};

// A custom-drawn surface. The draw callback paints the whole view; it must never pump events.
class Canvas {
public:
    virtual ~Canvas();
    virtual void invalidate() = 0;
    virtual int width() const = 0;
    virtual int height() const = 0;
    virtual Window* window() const = 0;
    std::function<void(Painter&)> draw;
    std::function<void(const KeyEvent&)> onKey;
    std::function<void(const MouseEvent&)> onMouse;
    // The canvas's size changed (a backend may resize it after its window).
    std::function<void()> onResize;
    // The tooltip for a point of the canvas ("" or no hook: none); asked when the pointer
    // rests there.
    std::function<std::string(double x, double y)> toolTipAt;
    // The cursor shown while the pointer is over the canvas.
    virtual void setCursor(Cursor c) { cursor_ = c; }
    Cursor cursor() const { return cursor_; }

protected:
    Cursor cursor_ = Cursor::arrow;
};

// ---- alerts ----------------------------------------------------------------------------------

// question: a Yes/No question (its icon asks, and does not warn of an error).
enum class AlertStyle { warning, informational, critical, question };

struct AlertSpec {
    AlertStyle style = AlertStyle::warning;
    std::string message;                 // the bold title
    std::string info;                    // the informative text (may be empty)
    std::vector<std::string> buttons;    // in order; the first is the default
    int escape = -1;                     // button the Escape key answers (-1: the last)
    bool suppression = false;            // show a "do not ask again" box
    std::string suppression_title;       // its text ("" the layer's default)
    bool suppression_state = false;      // its state on entry
};
// The kinds of the simple alert: a critical and an informational box answer 0 when dismissed;
// a question answers 0 for Yes and 1 for No (also Escape).
enum class AlertKind { critical, informational, question };

struct AlertAnswer {
    int button = -1;                     // index into buttons
    bool suppressed = false;             // the state of the box at the end
};

// ---- the application -------------------------------------------------------------------------

class App {
public:
    virtual ~App();

    // Milliseconds of the backend's clock (the fake clock of the headless backend).
    virtual long long nowMs() = 0;
    // Dispatches at most one queued event (timers count as events), waiting up to wait_ms for one
    // to arrive; true when one was dispatched. Refused (false) inside a paint callback.
    bool pumpOnce(int wait_ms);
    // Whether a pump offered while a command runs, without waiting, should go on now. The engine
    // offers one on every pass of a loop; a backend whose dispatch costs system calls lets such
    // offers through once every few milliseconds, which no user tells from at once.
    virtual bool busyPumpDue() { return true; }

    // Timers fire only inside pumpOnce. The id is never 0.
    int addTimer(int ms, bool repeat, std::function<void()> fn);
    void cancelTimer(int id);

    // Screens, the first being the one with the menu bar (layer coordinates).
    virtual std::vector<Rect> screens() const = 0;
    // The visible frame of each screen, in the order of screens(): the part that windows may
    // take, below a menu bar across the screen and beside the desktop's panels.
    virtual std::vector<Rect> visibleScreens() const { return screens(); }
    virtual void beep() = 0;
    virtual std::string clipboardText() const = 0;
    virtual void setClipboardText(const std::string& text) = 0;
    // Puts entries of several types on the clipboard at once (the text/plain one, when there is
    // one, is also what clipboardText answers); the entries the clipboard holds.
    virtual void setClipboardItems(const std::vector<ClipItem>& items) = 0;
    virtual std::vector<ClipItem> clipboardItems() const = 0;
    // The primary selection (the text a selection offers to the middle button's paste, where
    // the window system has one): set by the views when the user selects text. The base keeps
    // it in memory (the headless backend's).
    virtual void setSelectionText(const std::string& text) { selection_ = text; }
    virtual std::string selectionText() const { return selection_; }
    // Files the window system hands to the program (dropped on one of its windows), in the
    // order given; unset, drops of files are refused.
    std::function<void(const std::vector<std::string>& paths)> openFiles;
    // A drag of items out of a window (the user's left button is down), shown by picture under
    // the pointer at (hx, hy) of the picture; returns when the drag has ended: true when a drop
    // target took the items.
    virtual bool dragItems(Window* source, const std::vector<ClipItem>& items, const Image& picture, double hx,
                           double hy) = 0;

    // Windows and views. The application owns them; close() releases a window.
    virtual Window* createWindow(const std::string& title, WindowKind kind, const Rect& frame) = 0;
    virtual TextView* createTextView(Window* w) = 0;
    virtual Canvas* createCanvas(Window* w) = 0;
    const std::vector<Window*>& windows() const { return windows_; }
    Window* findWindow(const std::string& title) const;

    // Key and main window: the shell decides them (the backend only raises and focuses).
    Window* keyWindow() const { return key_; }
    Window* mainWindow() const { return main_; }
    void makeKey(Window* w);            // also raises and focuses it
    void makeMain(Window* w);
    void makeKeyAndFront(Window* w);    // shows, raises, makes key (and main when it can be)
    // The window system made the window active (the user clicked it): it becomes key, and main
    // when it can be, and moves to the front of the list; nothing is raised again.
    void activated(Window* w);
    void resignKey(Window* w) { if (key_ == w) key_ = nullptr; }
    void resignMain(Window* w) { if (main_ == w) main_ = nullptr; }
    // Asks for the user's attention (the window manager's urgency hint); cancel ends the request.
    virtual void requestAttention(bool cancel) {}
    // The application became active (true) or went to the background (false).
    std::function<void(bool active)> activeChanged;
    // Runs when a window is about to close, before its own willClose (the shell's choice of
    // the next key and main window).
    std::function<void(Window*)> windowWillClose;
    // The user pressed a window's close box (one that takes input): asked before the window's
    // own shouldClose; false leaves the window to the program (the shell's close box of the
    // program's last window, which is its Quit).
    std::function<bool(Window*)> closeBoxPressed;

    // Modal sessions: a window whose session runs blocks nothing of the engine. runModalOnce
    // answers -1002 while the session continues, else the code given to stopModal.
    void beginModal(Window* w);
    void endModal();
    Window* modalWindow() const { return modal_; }
    void stopModal(int code) { modal_code_ = code; }
    int runModalOnce() const { return modal_code_; }

    // Begins the window as a sheet on parent (null: a sheet with no parent window): it is
    // placed over the parent's top edge, centred across it, shown and made key; the parent
    // refuses input until the sheet ends. A window that is a sheet already moves.
    void beginSheet(Window* sheet, Window* parent);
    // Ends a sheet: it is hidden (not closed) and detached; its parent takes input again and
    // becomes key when the sheet was. Closing a sheet ends it too.
    void endSheet(Window* sheet);

    // Runs an alert and loops on pumpOnce until it is answered.
    virtual AlertAnswer runAlert(const AlertSpec& spec) = 0;

    // The program waits in the loop of a modal window (an alert, a file panel, a panel run
    // modally) and takes nothing else until it is answered: input it would only take
    // afterwards, such as a command line, is refused with a beep rather than run later.
    // beginModalWait and endModalWait bracket such a loop (they nest as the loops do); w is the
    // window waited for, null for a backend's own window (the alert's, the file panel's). The
    // backend keeps that window above the others of the program and brings it to the front
    // whenever the program comes to the front.
    void beginModalWait(Window* w);
    void endModalWait();
    bool waitsForModal() const { return !modal_waits_.empty(); }
    // Asked on every pass of such a loop: true ends it as its window's Cancel would, the window
    // unanswered (the shell's: a termination request ends the program whatever window waits).
    std::function<bool()> modalMustEnd;
    bool modalEnds() const { return modalMustEnd && modalMustEnd(); }
    // The window the innermost loop waits for (null: none, or the backend's own window).
    Window* modalWaitWindow() const { return modal_waits_.empty() ? nullptr : modal_waits_.back(); }
    // Refuses input visibly: the beep, and the window waited for comes to the front.
    virtual void refuseInput() { beep(); }
    // The simple alert (see AlertKind).
    int alert(AlertKind kind, const std::string& message, const std::string& informative);
    // Runs the pending events; when there are none, waits at most wait_ms for one.
    void pump(int wait_ms);
    // Runs fn at the next pass of the pump that runs outside every call of the window system
    // into the program (no click, key, menu choice or timer of its own on the stack): what a
    // call takes apart (a window, a control, a dialog's record) goes then, never under a call
    // of its own nor inside a modal loop that such a call runs. Closed windows go the same way,
    // after what was handed over before them.
    void releaseLater(std::function<void()> fn);
    // Whether the pump runs inside such a call now.
    bool insideCallback() const { return dispatch_depth_ > 0; }

    // Paint guard: views call enterPaint/leavePaint around their draw callback.
    void enterPaint() { paint_depth_++; }
    void leavePaint() { paint_depth_--; }
    int paintDepth() const { return paint_depth_; }

    bool running = false;   // the shell's run has finished launching

protected:
    App() = default;
    // A modal loop began waiting for w (not null) over parent, the window the user was in (the
    // key or main window; null when none): the backend keeps w above parent and takes the
    // program's other windows' input away from the user until modalWaitEnded, which may take
    // the answered window off the screen (its owner closes it, or shows it again).
    virtual void modalWaitBegun(Window* w, Window* parent) {}
    virtual void modalWaitEnded(Window* w) {}
    // The backend's wait for one event: dispatch at most one native event within wait_ms.
    virtual bool dispatchNative(int wait_ms) = 0;
    // A window the backend made joins the list (called by createWindow).
    void adopt(Window* w);
    void forget(Window* w);
    // Fires the earliest timer due at now; true when one fired.
    bool fireDueTimer(long long now);
    // The time the earliest timer is due (-1 when none).
    long long nextTimerDue() const;
    std::vector<std::unique_ptr<Window>> owned_;
    std::vector<Window*> dead_;   // closed windows, deleted by the next pass outside every callback

private:
    friend class Window;
    struct timerdf {
        int id;
        long long due;
        int period;   // 0 single shot
        std::function<void()> fn;
    };
    std::vector<timerdf> timers_;
    int next_timer_ = 1;
    std::string selection_;
    std::vector<Window*> windows_;
    Window* key_ = nullptr;
    Window* main_ = nullptr;
    Window* modal_ = nullptr;
    int modal_code_ = -1002;
    std::vector<Window*> modal_waits_;   // the windows of the modal loops running, innermost last
    int paint_depth_ = 0;
    int dispatch_depth_ = 0;   // the pump's events and timers being run, one inside another
    std::vector<std::function<void()>> released_;   // releaseLater's work, in order
    // Runs what was handed to releaseLater and deletes the closed windows, until none is left.
    void releaseDead();
};

// A modal window's loop, for the life of the object (App::beginModalWait and endModalWait).
class ModalWait {
public:
    ModalWait(App* a, Window* w) : a_(a) {
        if (a_) a_->beginModalWait(w);
    }
    ~ModalWait() {
        if (a_) a_->endModalWait();
    }
    ModalWait(const ModalWait&) = delete;
    ModalWait& operator=(const ModalWait&) = delete;

private:
    App* a_;
};

// The running application (null before a backend was installed). The backend owns it and
// keeps it for the life of the program (or of a test).
App* app();
void set_app(App* a);

// What the paint guard does when a draw callback pumps: the test build aborts with a message,
// a release build refuses the pump.
void paint_pump_refused();

// ---- the boundary between the window system and the program ---------------------------------

// Every call the window system makes into a window's hooks (a click, a key, a menu choice, an
// edit, a timer) runs through the program's guard, which reports what the call throws and ends
// it there: nothing thrown passes through the window system's own frames. Unset: calls run as
// they are.
extern void (*hook_guard)(const std::function<void()>& call);
inline void guarded(const std::function<void()>& call) {
    if (hook_guard) hook_guard(call);
    else call();
}
// The same for a hook with an answer: fallback when the call threw.
template <typename R, typename F>
R guarded_answer(F&& f, R fallback) {
    R answer = fallback;
    guarded([&] { answer = f(); });
    return answer;
}

}  // namespace dorir::winsys
