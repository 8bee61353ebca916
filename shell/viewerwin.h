// The controller of one Viewer window: the window with its toolbar (Back, Forward, Refresh,
// Print, Find, the request field, the keyword-search field, the progress mark), the four link
// buttons, the text view of the window's record and the find bar at the bottom; the class-wide
// viewer font and transparency with their preferences; every user action handed to the viewer
// logic (viewer.h). Controls are the layer's (winsys/controls.h), so both backends share them.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "shell/resultswin.h"
#include "winsys/controls.h"

namespace dorir::shell {

constexpr int VW_TOOLBAR_H = 56;   // the toolbar and the row of link buttons

class ViewerWindowController : public WinInfoWindowController {
public:
    // A controller with its window (hidden) for the record; measuring: not listed.
    static ViewerWindowController* create(wininfodf* wi);
    ~ViewerWindowController() override;

    void setupDefaults() override;
    void readPreferences() override;
    void savePreferences() override;
    void applyWindowSettings() override;
    fontdf fontInstance() const override;
    void setFontInstance(const fontdf& f) override;

    // A control by its name (Back, Forward, Refresh, Print, Find, request, search, advice,
    // contents, whatsnew, news, findbar, find, next, previous, matchcase, highlight).
    winsys::Control* control(const std::string& name) const;
    const std::vector<std::pair<std::string, winsys::Control*>>& controls() const { return named_; }
    winsys::Control* keyfield() const { return request_; }
    void setTitle(const std::string& title);
    void enableSlot(int slot, bool on);
    void animateProgress(bool on);
    bool progress() const { return progress_; }

    // The find bar (findbar.h): whether it is shown; shows or hides it.
    bool findShown() const;
    void showFindPanelAction();

    // Return, Escape and the scroll keys in the three fields (the find field's as the find bar
    // takes them); true when handled.
    bool fieldKey(winsys::Control* field, const winsys::KeyEvent& k);
    // Alt+Left and Alt+Right go back and forward one page, in the fields and in the text; true
    // when the key was one of them.
    bool historyKey(const winsys::KeyEvent& k);
    // The page laid out again soon at the view's columns when they are not those it was laid
    // out for (a help or viewed page in a listed window; see viewerwin.cpp).
    void followColumns();
    // Closing the window by the code (the close box asks clicksysbusy first).
    void closeWindow();
    bool closing() const { return closing_; }

    // The listed viewers, most recently activated first.
    static std::vector<ViewerWindowController*>& viewer_list();
    static void moveToFront(ViewerWindowController* c);
    static void removeFromList(ViewerWindowController* c);
    static void resetUsingDefaults(bool defaults);
    static void readClassPreferences();
    static void saveClassPreferences();
    static double transparency();
    // The class-wide font and transparency, applied to every listed viewer.
    static void setClassFont(const fontdf& f);
    static void setTransparency(double t);

private:
    ViewerWindowController(winsys::Window* w, winsys::Canvas* c, wininfodf* wi);
    void build();
    void layout();
    winsys::Control* add(const std::string& name, winsys::ControlKind kind, const winsys::Rect& r,
                         const std::string& title = "");
    void windowDidMoveOrResize(const winsys::Rect& layer) override;
    // The page laid out again at the view's columns soon, when it is a help or viewed page.
    void relayoutSoon();
    void forgetControls();
    std::unique_ptr<winsys::Control> root_;
    std::vector<std::pair<std::string, winsys::Control*>> named_;
    winsys::Control* request_ = nullptr;
    winsys::Control* search_ = nullptr;
    winsys::Control* progressmark_ = nullptr;
    bool progress_ = false;
    bool closing_ = false;
    int progress_timer_ = 0;
    int relayout_timer_ = 0;   // the pending relayout of the page (relayoutSoon), 0 when none
};

// A table of `_headless` words whose runners answer -1 when the line is not theirs (left as it
// was); 1 with the code in *rc when a word of the table took the line.
struct hlwordrowdf {
    const char* word;
    int (*run)();
};
int hl_run_words(const hlwordrowdf* rows, size_t n, const char* word, int* rc);

// The class-wide font of the viewers.
fontdf viewer_font();

// The words of `_headless` for viewer windows (viewwords.cpp).
int viewer_headless_word(const char* word, int* rc);
// A control as `_headless dump` shows it: "ctl NAME KIND X Y W H", " off", " hidden", the value,
// and " red" when asked.
void hl_dump_control(const std::string& name, const winsys::Control* c, bool red);
// The viewer a headless window name picks: viewer (front), viewer#N, viewer:NAME; null if none.
wininfodf* viewer_named(const std::string& name);

}  // namespace dorir::shell
