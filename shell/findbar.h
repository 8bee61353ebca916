// The find bar of a text window (a Viewer, the Results window): at the bottom of the window, a
// phrase field, Next and Previous, Match case and Highlight all. It searches the window record's
// lines (processfindtext, viewer.h), turns its field red when the phrase is nowhere, keeps the
// two options in the preference store ("set_w" "matchcase" and "highlight"), and comes and goes
// as the window's bottom band (its content insets), the view taking the rest.
#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "shell/wininfo.h"
#include "winsys/controls.h"

namespace dorir::shell {

class WinInfoView;

constexpr int FINDBAR_H = 28;

class FindBar {
public:
    // Builds the bar, hidden, into the window's root control for the record and its view: the
    // options come from the preference store. Each control joins named, when given (by
    // "findbar", "find", "next", "previous", "matchcase" and "highlight").
    FindBar(winsys::Control* root, wininfodf* wi, WinInfoView* view,
            std::vector<std::pair<std::string, winsys::Control*>>* named);
    FindBar(const FindBar&) = delete;
    FindBar& operator=(const FindBar&) = delete;

    winsys::Control* bar() const { return bar_; }
    winsys::Control* field() const { return field_; }
    bool shown() const { return bar_->visible(); }
    // Shows the bar (its field takes the keyboard and the phrase is searched again from the
    // match) or hides it (then onHidden gives the keyboard back).
    void toggle();
    std::function<void()> onHidden;
    // The window's top band, which stays while the bar comes and goes.
    double topInset = 0;
    // The bar across the bottom of a content w wide and h high.
    void layout(double w, double h);

    void findNext();
    void findPrevious();
    void matchCaseChanged();
    void highlightChanged();
    void textChanged();
    void setRed(bool red);
    bool red() const { return red_; }
    // A key in the field: Return finds the next match (Shift the previous), Escape hides the
    // bar, End, Home and the page keys scroll the text; true when handled.
    bool key(const winsys::KeyEvent& k);

private:
    winsys::Window* window() const { return bar_->window(); }
    void relayoutView();
    wininfodf* wi_;
    WinInfoView* view_;
    winsys::Control* bar_ = nullptr;       // owned by the root, as the others
    winsys::Control* field_ = nullptr;
    winsys::Control* next_ = nullptr;
    winsys::Control* previous_ = nullptr;
    winsys::Control* matchcase_ = nullptr;
    winsys::Control* highlight_ = nullptr;
    bool red_ = false;
};

}  // namespace dorir::shell
