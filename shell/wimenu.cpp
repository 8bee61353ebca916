// The contextual menu of a text window's view (the Results window and the viewers): the
// viewer's history and link items, the copy items (enabled only while a selection exists),
// Select All, the viewer's Find, Preferences (at the window kind's settings) and Print.
#include "shell/printwin.h"
#include "shell/prefswin.h"
#include "shell/viewer.h"
#include "shell/viewerwin.h"
#include "shell/wininfo.h"
#include "shell/wiview.h"
#include "winsys/shellui.h"

namespace dorir::shell {

using winsys::MenuItemSpec;

static MenuItemSpec item(const char* title, bool enabled, std::function<void()> action) {
    MenuItemSpec s;
    s.title = title;
    s.enabled = enabled;
    s.action = std::move(action);
    return s;
}

static MenuItemSpec separator() {
    MenuItemSpec s;
    s.separator = true;
    return s;
}

winsys::MenuSpec WinInfoView::contextMenu(int x, int y) {
    winsys::MenuSpec m;
    m.title = "Contextual Menu";
    wininfodf* wi = wi_;
    if (!wi) return m;
    const bool viewer = wi->type == 1;
    auto command = [wi](int tag) {
        return [wi, tag] { wh_onwm_command(wi, tag); };
    };
    if (viewer) {
        // The point of the click is kept for "Open Link in New Viewer".
        wi->menux = x;
        wi->menuy = y;
        const bool on_link = wi_hittest(wi, x, y) != 0;
        // Back unless the history stands at its first page; Forward when it has a later one.
        const lprojdf* lp = wi->lproj;
        m.items.push_back(item("Back", lp && lp->cur > 0, command(1000)));
        m.items.push_back(item("Forward", lp && lp->cur < lp->last, command(1001)));
        m.items.push_back(separator());
        m.items.push_back(item("Open New Viewer", true, command(9)));
        m.items.push_back(item("Open Link in New Viewer", on_link, command(10)));
        m.items.push_back(item("Close All Viewers But This One", true, command(11)));
        m.items.push_back(separator());
    }
    const bool sel = wi->selected != 0;
    m.items.push_back(item("Copy", sel, [wi] { wi_to_clipboard(wi, COPY_TEXT); }));
    m.items.push_back(item("Copy Table", sel, [wi] { wi_to_clipboard(wi, COPY_TABLE); }));
    m.items.push_back(item("Copy Table as HTML", sel, [wi] { wi_to_clipboard(wi, COPY_HTML); }));
    m.items.push_back(item("Copy as Picture", sel, [wi] {
        if (wi->view) wi->view->copyAsPicture();
    }));
    m.items.push_back(separator());
    m.items.push_back(item("Select All", true, [wi] {
        if (wi->view) wi->view->selectAll();
    }));
    m.items.push_back(separator());
    if (viewer) {
        m.items.push_back(item("Find in Viewer...", true, [wi] {
            if (auto* c = dynamic_cast<ViewerWindowController*>(wi->controller)) c->showFindPanelAction();
        }));
        m.items.push_back(separator());
    }
    // The Preferences window opens at this window's settings: 1 a viewer's, 0 the Results'.
    m.items.push_back(item("Preferences...", true, [viewer] { run_window_preferences(viewer ? 1 : 0); }));
    m.items.push_back(separator());
    m.items.push_back(item("Print...", true, [wi] { wi_print(wi); }));
    return m;
}

void WinInfoView::openContextMenu(double x, double y) {
    if (!wi_) return;
    // The point in document coordinates for the record, in the canvas's for the menu.
    winsys::MenuSpec m = contextMenu(static_cast<int>(x), static_cast<int>(y + top_));
    winsys::popup_menu(m, canvas_->window(), x, y);
}

}  // namespace dorir::shell
