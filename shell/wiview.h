// The view of a text window (the Results window and the viewers): a custom-drawn canvas that
// shows the window record's line store through a scrolled document as tall as the store, with a
// scroll bar on the right and a status bar (the link field and two log fields) at the bottom.
// It draws the rows that are visible, turns the mouse into selections and link requests, scrolls
// by keys, the wheel and the scroll bar, copies, and keeps the record's metrics in step with its
// font.
#pragma once
#include <functional>
#include <string>

#include "shell/wininfo.h"
#include "winsys/painter.h"
#include "winsys/shellui.h"
#include "winsys/winsys.h"

namespace dorir::shell {

// A text window's font: a family name as the user gave it and a size in points.
struct fontdf {
    std::string name;
    double size = 12;
    bool operator==(const fontdf&) const = default;
};

// The font of a window kind (the Results font; the viewers' font).
fontdf font_for_type(int type);
// True when the system has a font family of that name.
bool font_exists(const std::string& name);

constexpr int SCROLLBAR_W = 15;   // the vertical scroll bar
constexpr int STATUSBAR_H = 20;   // the status bar below the text

// The system's selection and find-highlight colours.
struct rgb8df {
    unsigned r = 0, g = 0, b = 0;
};
constexpr rgb8df SELECTED_TEXT{0, 0, 0};
constexpr rgb8df SELECTED_TEXT_BG{179, 215, 255};
constexpr rgb8df HIGHLIGHT_YELLOW{255, 255, 0};
// The text of a find match on the yellow, whatever the pen of its piece: a yellow or white pen
// would vanish into the fill.
constexpr rgb8df HIGHLIGHT_TEXT{0, 0, 0};

class WinInfoView {
public:
    explicit WinInfoView(winsys::Canvas* canvas);
    ~WinInfoView();
    WinInfoView(const WinInfoView&) = delete;
    WinInfoView& operator=(const WinInfoView&) = delete;

    winsys::Canvas* canvas() const { return canvas_; }
    wininfodf* winInfo() const { return wi_; }
    const fontdf& font() const { return font_; }

    // Attaches a record: the record's view becomes this, its font is measured, it is laid out
    // for the visible size and scrolled.
    void setWinInfo(wininfodf* wi, const fontdf& font);
    // A new font (measured), and the line scroll follows the line height.
    void resetFont(const fontdf& font);
    void setFont(const fontdf& font);
    void setTransparency(double) {}   // the background is always opaque

    // Geometry: the visible text area (the canvas less scroll bar and status bar), the document.
    int visibleWidth() const;
    int visibleHeight() const;
    int documentHeight() const;
    double scrollValue() const { return top_; }
    double maxScrollValue() const;
    int numRows() const;
    int numCols() const;

    // Scrolling. scrollTo moves the visible top (snapped to a row boundary, kept inside the
    // document) and names the first visible line in the record's viewtop.
    void scrollTo(double y);
    void setupDocumentBounds();
    void setupScroll();
    void scrollEnd();
    void scrollHome();
    void scrollPageDown();
    void scrollPageUp();
    void scrollLineDown();
    void scrollLineUp();
    void scrollCheck();
    void setFirsttime(bool on) { firsttime_ = on; }
    bool firsttime() const { return firsttime_; }
    void setLiveResize(bool on) { live_resize_ = on; }

    // Drawing: the whole canvas; the text rows of the dirty part of the document.
    void paint(winsys::Painter& p);
    void drawRows(winsys::Painter& p, double top, double height);
    // Marks the view (or a rectangle of the document) for redraw.
    void setNeedsDisplay();
    void setNeedsDisplayInRect(double x, double y, double w, double h);
    long redraws() const { return redraws_; }
    long scrollChecks() const { return scroll_checks_; }
    // The text primitive: len bytes (-1: up to a NUL) at (x, y) in the current colour and style,
    // its characters in the cells that wicells.h gives them (a byte of no character as its
    // Latin-1 letter, control characters as blanks); an underline spans `cells` cells
    // (-1: one a character).
    void drawText(winsys::Painter& p, const char* text, int len, double x, double y, int cells = -1);
    int setStyle(int bits);
    int style() const { return style_; }
    void setFgColor(unsigned r, unsigned g, unsigned b) { fg_ = {r, g, b}; }
    rgb8df fgColor() const { return fg_; }
    int yadjust() const { return yadjust_; }

    // Called after a resize of the view gave the record other columns (the owner's, may be
    // empty).
    std::function<void()> columnsChanged;

    // Status fields: 0 the link and request field, 1 the log, 2 the command log.
    void setStatusCString(const char* text, int pos);
    const std::string& status(int pos) const { return status_[pos < 0 || pos > 2 ? 0 : pos]; }

    // Events.
    void keyDown(const winsys::KeyEvent& k);
    bool handleNavigationKey(const winsys::KeyEvent& k);
    void mouse(const winsys::MouseEvent& m);
    void selectAll();
    void copyAsPicture();
    // The contextual menu for a click at document point (x, y); opening it at a point of the
    // canvas.
    winsys::MenuSpec contextMenu(int x, int y);
    void openContextMenu(double x, double y);
    // The selected lines painted as PNG and PDF bytes (empty when nothing is selected).
    bool selectionPicture(std::string* png, std::string* pdf);

private:
    void measure();
    void autoscrollTick();
    void stopAutoscroll();
    void drawScrollbar(winsys::Painter& p);
    void drawStatusbar(winsys::Painter& p);
    winsys::Canvas* canvas_;
    wininfodf* wi_ = nullptr;
    fontdf font_;
    rgb8df fg_;
    int style_ = 0;
    int yadjust_ = 0;
    int ascent_ = 0;
    double top_ = 0;          // the visible top in document coordinates
    int doc_h_ = 0;           // the document's frame height
    bool firsttime_ = true;
    bool live_resize_ = false;
    long redraws_ = 0;
    long scroll_checks_ = 0;
    std::string status_[3];
    int autoscroll_timer_ = 0;
    bool dragging_bar_ = false;
    int pressed_button_ = 0;
    double mouse_x_ = -1, mouse_y_ = -1;   // the last pointer position over the text
    winsys::MouseEvent last_drag_;
    bool drag_pending_ = false;
    bool printing_ = false;               // painting a picture: no selection colours
};

// Draws rendered line `line` as line index L of the record's view.
void wi_drawaline(wininfodf* wi, winsys::Painter& p, const tpldf* line, int L);
// Draws bytes one per cell from x in the view's colour (ASCII, the system's own characters with
// charset, a byte of no character as the replacement character); with special, box-drawing
// codes become lines.
void wi_cbctextout(wininfodf* wi, winsys::Painter& p, int x, int y, const char* text, int len, bool special,
                   bool charset = false);

}  // namespace dorir::shell
