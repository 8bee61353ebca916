// The controllers of the text windows: the base shared by the Results window and the viewers
// (whole rows and columns, text bigger and smaller, the colour settings of the window kind) and
// the Results window itself (its font and transparency, its record wins[0] with the scroll-back
// store, the title, the line gap), with the functions the engine and the shell call.
#pragma once
#include <string>

#include "shell/findbar.h"
#include "shell/wincontroller.h"
#include "shell/wininfo.h"
#include "shell/wiview.h"

namespace dorir::shell {

class WinInfoWindowController : public WindowController {
public:
    WinInfoWindowController(winsys::Window* w, winsys::Canvas* canvas);
    ~WinInfoWindowController() override;

    WinInfoView* view() const { return view_.get(); }
    wininfodf* wininfo() const { return wi_; }
    int type() const { return type_; }
    // The window's find bar (null: none, or not yet built).
    FindBar* findBar() const { return findbar_.get(); }

    void makeTextSmallerAction();
    void makeTextBiggerAction();
    void resizeUsingRows(int rows, int cols);
    void readPreferences() override;
    void resetToDefaults();
    // The size (frame width and height) snapped to whole columns and rows.
    winsys::Point getConstrainedWindowSize(winsys::Point proposed) const;
    void constrainWindowSize();
    // A resize asked by the user: remembers whether the view was at its end, answers the snapped
    // size.
    winsys::Point windowWillResize(winsys::Point proposed);
    void windowDidResize();
    // The user's resize to a size: snapped, applied with the top edge kept, followed.
    void userResize(double w, double h);
    // The font of the window kind and its setter (the Results font; viewers have their own).
    virtual fontdf fontInstance() const = 0;
    virtual void setFontInstance(const fontdf& f) = 0;

protected:
    void windowDidMoveOrResize(const winsys::Rect& layer) override;
    wininfodf* wi_ = nullptr;
    int type_ = 0;
    bool scrollEnd_ = false;
    std::unique_ptr<WinInfoView> view_;
    std::unique_ptr<FindBar> findbar_;   // its controls belong to the subclass's root control
    double last_w_ = -1, last_h_ = -1;   // the frame's size last followed

private:
    bool resizing_ = false;
    int snap_timer_ = 0;
};

class ResultsWindowController : public WinInfoWindowController {
public:
    ResultsWindowController(winsys::Window* w, winsys::Canvas* canvas);
    ~ResultsWindowController() override;
    winsys::Canvas* canvas = nullptr;

    // Attaches wins[0]: colours, the scroll-back store, margins, the view with the font.
    void setup();
    void setupDefaults() override;
    void readPreferences() override;
    void savePreferences() override;
    void applyWindowSettings() override;
    fontdf fontInstance() const override;
    void setFontInstance(const fontdf& f) override;

    static ResultsWindowController* sharedInstance();
    static double transparency();
    static void setTransparency(double t);
    static void resetUsingDefaults(bool defaults);
    static void queueRefresh();

private:
    std::unique_ptr<winsys::Control> root_;   // the find bar's
};

// The font and transparency of a text window kind in its section ("cfontname", "fontsize",
// "transparency" in percent): a missing font or a size outside 5-200 reads as the default font,
// a transparency up to 10 percent as 0.1.
void read_font_prefs(const char* section, fontdf* font, double* transparency);
void save_font_prefs(const char* section, const fontdf& font, double transparency);

// The engine's and the shell's entry points.
int setupResultsWindow();
void selectResultsWindow();
void showResultsProgress();
void append_dta_to_resultstitle(const char* name);
// A line written to the results (the stand-ins of windows not built yet).
void results_say(const char* text);
// The Results window's words of `_headless` (wiwords.cpp): 1 with the code in *rc when the
// word is one of them.
int results_headless_word(const char* word, int* rc);

}  // namespace dorir::shell
