// The shell's small windows made of controls (the Preferences window, the About box, the notes
// and Translate dialogs, the print panel's options): a window with its root control, controls
// known by name, a modal run, and the `_headless win` words that act on them as a user would.
// Also the enabling group box (KVBox), which switches every control inside it at once.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "winsys/controls.h"
#include "winsys/winsys.h"

namespace dorir::shell {

using winsys::Control;
using winsys::ControlKind;

class PanelWindow {
public:
    // A window titled title with a content of w x h; name is what `_headless win` calls it.
    PanelWindow(const std::string& name, const std::string& title, double w, double h,
                winsys::WindowKind kind = winsys::WindowKind::panel);
    // A panel of controls inside another window: a container at r of the host's root control
    // (the host keeps its own close box; `_headless win NAME close` runs onCloseBox). Closing
    // the panel takes the container away and leaves the host.
    PanelWindow(const std::string& name, winsys::Window* host, Control* hostRoot, const winsys::Rect& r);
    ~PanelWindow();
    PanelWindow(const PanelWindow&) = delete;
    PanelWindow& operator=(const PanelWindow&) = delete;

    const std::string& name() const { return name_; }
    winsys::Window* window() const { return win_; }
    Control* root() const { return inner_ ? inner_ : root_.get(); }
    bool inside() const { return inner_ != nullptr; }
    // A control in parent (the root when null), known as cname ("" unnamed) with its title.
    Control* add(Control* parent, ControlKind kind, const winsys::Rect& r, const std::string& cname,
                 const std::string& title = "");
    // A push button known as cname that runs action when pressed, with its key equivalent
    // (Key::ret for the window's default button, Key::escape for its cancel button).
    Control* button(const winsys::Rect& r, const std::string& cname, const std::string& title, std::function<void()> action,
                    winsys::Key key = winsys::Key::none);
    // The control named cname (null when none).
    Control* find(const std::string& cname) const;
    const std::vector<std::pair<std::string, Control*>>& named() const { return named_; }

    // Runs the window modally until stop() (or the close box, which stops with code cancel):
    // over the headless backend the lines of the -q session's standard input are its events
    // (`_headless` lines run; another line, typed for the Command window, is left there and
    // stops with cancel, as the end of input does, each saying so). Returns the code given to
    // stop.
    int runModal(int cancel = 0);
    void stop(int code);
    bool running() const { return running_; }
    // Closes the window (also done by the destructor).
    void close();

    // What the close box does (default: stop with the cancel code of the run).
    std::function<void()> onCloseBox;

private:
    std::string name_;
    winsys::Window* win_ = nullptr;
    std::unique_ptr<Control> root_;
    Control* inner_ = nullptr;       // the container of a panel inside another window
    Control* host_root_ = nullptr;   // and the host's root control holding it
    std::vector<std::pair<std::string, Control*>> named_;
    bool running_ = false;
    int code_ = 0, cancel_ = 0;
    bool stopped_ = false;
};

// The panel window named name that is open (null when none).
PanelWindow* panel_window(const std::string& name);

// A group box whose enabled state switches the controls directly inside it: disabling it
// disables those enabled now and remembers them; enabling it gives back exactly those, so a
// control disabled for another reason stays disabled.
class KVBox {
public:
    explicit KVBox(Control* box) : box_(box) {}
    Control* box() const { return box_; }
    bool isEnabled() const { return enabled_ && !held_; }
    void setEnabled(bool flag);

private:
    Control* box_;
    bool enabled_ = true;
    bool held_ = false;
    std::vector<Control*> disabled_;
};

// Output of the windows' headless words: a line at the text level; fail writes the text as an
// error and answers 198.
void panel_say(const std::string& line);
int panel_fail(const std::string& text);

}  // namespace dorir::shell
