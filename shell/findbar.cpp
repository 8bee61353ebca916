// The find bar of a text window (see findbar.h).
#include "shell/findbar.h"

#include "engine/base/strutil.h"
#include "engine/kernel/prefs.h"
#include "shell/viewer.h"
#include "shell/wiview.h"

namespace dorir::shell {

using winsys::Control;
using winsys::ControlKind;
using winsys::Key;

// The callbacks set below keep a pointer to this object, so it must stay alive and in place as
// long as its controls can call it. The record and the view are held as plain pointers.
FindBar::FindBar(Control* root, wininfodf* wi, WinInfoView* view, std::vector<std::pair<std::string, Control*>>* named)
    : wi_(wi), view_(view) {
    bar_ = root->add(ControlKind::container, {0, 0, 585, FINDBAR_H});
    bar_->setVisible(false);
    if (named) named->emplace_back("findbar", bar_);
    auto sub = [this, named](const std::string& name, ControlKind kind, const winsys::Rect& r, const std::string& title) {
        Control* c = bar_->add(kind, r);
        if (!title.empty()) c->setTitle(title);
        if (named) named->emplace_back(name, c);
        return c;
    };
    field_ = sub("find", ControlKind::edit, {6, 3, 200, 22}, "");
    next_ = sub("next", ControlKind::pushbutton, {212, 3, 60, 22}, "Next");
    previous_ = sub("previous", ControlKind::pushbutton, {276, 3, 70, 22}, "Previous");
    matchcase_ = sub("matchcase", ControlKind::checkbox, {352, 3, 100, 22}, "Match case");
    highlight_ = sub("highlight", ControlKind::checkbox, {456, 3, 110, 22}, "Highlight all");
    // The field starts empty, so there is nothing to step through yet; textChanged turns both
    // buttons on once a phrase is there.
    next_->setEnabled(false);
    previous_->setEnabled(false);
    next_->onAction = [this] { findNext(); };
    previous_->onAction = [this] { findPrevious(); };
    matchcase_->onAction = [this] { matchCaseChanged(); };
    highlight_->onAction = [this] { highlightChanged(); };
    field_->onTextChanged = [this] { textChanged(); };
    field_->onKey = [this](const winsys::KeyEvent& k) { return key(k); };
    wi_->findbar = bar_;
    wi_->highlight = prefgetnint("set_w", "highlight", 1) ? 1 : 0;
    wi_->matchcase = prefgetnint("set_w", "matchcase", 0) ? 1 : 0;
    highlight_->setChecked(wi_->highlight != 0);
    matchcase_->setChecked(wi_->matchcase != 0);
}

// Just the bar's own frame moves; its controls keep their places inside it. A content 600 high
// puts the bar at 572, so its 28 end at the bottom edge.
void FindBar::layout(double w, double h) { bar_->setFrame({0, h - FINDBAR_H, w, FINDBAR_H}); }

// The view takes the window's content that the bands leave.
void FindBar::relayoutView() {
    // The canvas's resize handler is run by hand, because a change of the insets has to reach the
    // view as a change of size would.
    if (view_->canvas()->onResize) view_->canvas()->onResize();
}

void FindBar::toggle() {
    winsys::Window* w = window();
    if (!w) return;
    // A view at the end of its text stays at the end, as the Results window follows its output.
    const bool at_end = view_->scrollValue() >= view_->maxScrollValue();
    if (!shown()) {
        bar_->setVisible(true);
        // The insets change before the bar and the view are laid out again. They change the view's
        // height, which is why at_end was read before this.
        w->setContentInsets(topInset, FINDBAR_H);
        layout(w->frame().w, w->frame().h - w->titlebarHeight());
        relayoutView();
        if (at_end) view_->scrollEnd();
        field_->focus();
        // The phrase of the last search stands selected: what is typed replaces it.
        field_->setSelection(0, field_->text().size());
        processfindtext(wi_->findtext, 2, wi_->matchcase, wi_);
    } else {
        // onHidden runs while the bar is still visible, so shown() is true inside it.
        if (onHidden) onHidden();
        // What the search said (and a link's request shown while the pointer was over it) goes
        // with the bar.
        view_->setStatusCString("", 0);
        bar_->setVisible(false);
        w->setContentInsets(topInset, 0);
        relayoutView();
        if (at_end) view_->scrollEnd();
        view_->setNeedsDisplay();
    }
}

void FindBar::findNext() {
    // The second argument picks the search: 0 the next match, 1 the previous one, 2 a fresh search
    // after the phrase or an option changed. A hidden bar ignores the step.
    if (shown()) processfindtext(wi_->findtext, 0, wi_->matchcase, wi_);
}

void FindBar::findPrevious() {
    if (shown()) processfindtext(wi_->findtext, 1, wi_->matchcase, wi_);
}

void FindBar::matchCaseChanged() {
    wi_->matchcase = matchcase_->checked() ? 1 : 0;
    prefsavenint("set_w", "matchcase", wi_->matchcase);
    processfindtext(wi_->findtext, 2, wi_->matchcase, wi_);
}

void FindBar::highlightChanged() {
    wi_->highlight = highlight_->checked() ? 1 : 0;
    prefsavenint("set_w", "highlight", wi_->highlight);
    // Highlighting does not change which match is selected, so a repaint is enough and no search
    // runs.
    view_->setNeedsDisplay();
}

void FindBar::textChanged() {
    // The search uses at most 255 bytes: of a phrase of 300 the last 45 are left out, though the
    // field still shows them.
    const std::string t = field_->text().substr(0, 255);
    copyz(wi_->findtext, t.c_str());
    const bool any = !t.empty();
    if (any) {
        processfindtext(wi_->findtext, 2, wi_->matchcase, wi_);
    } else {
        // No search runs for an empty phrase, so the old match and the red of an earlier miss are
        // cleared here.
        wi_->selected = 0;
        setRed(false);
    }
    next_->setEnabled(any);
    previous_->setEnabled(any);
    view_->setNeedsDisplay();
}

void FindBar::setRed(bool red) {
    red_ = red;
    field_->setColor(red ? 255 : 0, 0, 0);
}

bool FindBar::key(const winsys::KeyEvent& k) {
    switch (k.key) {
    case Key::ret:
    case Key::enter:
        if (k.mods & winsys::MOD_SHIFT)
            findPrevious();
        else
            findNext();
        return true;
    case Key::escape: toggle(); return true;
    case Key::end: view_->scrollEnd(); return true;
    case Key::home: view_->scrollHome(); return true;
    case Key::pgdn: view_->scrollPageDown(); return true;
    case Key::pgup: view_->scrollPageUp(); return true;
    default: return false;
    }
}

}  // namespace dorir::shell
