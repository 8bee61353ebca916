// The graph windows of DorirWX: the view the drawing port draws into (GraphDrawView, over the
// one painter), the window's view with its off-screen image, progressive display, drag-out and
// keys (GraphView), the stand-in view of one PDF, picture or print rendering (GraphPDFView), the
// window controller that keeps the graph's aspect ratio and the front-to-back list of graph
// windows (GraphWindowController), and saving, exporting and printing. The engine reaches all
// of it through the hooks of engine/graphics/gwin.h, which graph_windows_install fills.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/gi.h"
#include "engine/graphics/gwin.h"
#include "winsys/controls.h"
#include "winsys/painter.h"
#include "winsys/shellui.h"
#include "winsys/winsys.h"

namespace dorir::shell {

// ---- the drawing port's view ------------------------------------------------------------------
class GraphDrawView {
public:
    virtual ~GraphDrawView();
    // Binds the view to a graph (the graph's view becomes this one); null unbinds.
    void setGInfo(ginfodf* gi);
    ginfodf* ginfo() const { return gi_; }
    // The bounds the port maps the graph into (x, y, w, h).
    virtual winsys::Rect viewBounds() const = 0;
    virtual void createContext() {}
    virtual void destroyContext() {}
    virtual void dispGraphNow(bool /*now*/) {}
    // Replays the display list (only a finished graph): 0, or 1 when it could not be rewound.
    virtual int readGDL();

    // The port.
    void setLineWidth(double w) { linewidth_ = w; }
    double lineWidth() const { return linewidth_; }
    void fontWithName(const char* face, double size);
    void drawText(const char* text, int x, int y);
    void moveTo(double x, double y);
    void lineFrom(double x0, double y0, double x1, double y1, unsigned cap);
    void frameRect(const gvrectdf& r);
    void paintRect(const gvrectdf& r);
    double fontAscent();
    void pathBegin();
    void pathClose();
    void pathEnd();
    void shape(int kind, const double* pts, int n);

protected:
    // Where the port draws; null draws nothing (metrics then read 0).
    winsys::Painter* painter_ = nullptr;
    ginfodf* gi_ = nullptr;

private:
    void strokeColor();
    void fillColor();
    double linewidth_ = 1.0;
    std::string face_;
    double size_ = 0;
    bool fontset_ = false;
    winsys::Point cur_;
    bool pathopen_ = false;
    std::vector<std::vector<winsys::Point>> figures_;
};

// ---- the window's view -----------------------------------------------------------------------
class GraphView : public GraphDrawView {
public:
    explicit GraphView(winsys::Canvas* canvas);
    ~GraphView() override;
    winsys::Rect viewBounds() const override;
    void createContext() override;
    void destroyContext() override;
    void dispGraphNow(bool now) override;
    // Drops the image; the next display draws the graph again at the view's size.
    void refreshImage();
    // Draws the graph into a new image now when it has none (never inside a paint).
    void ensureImage();
    // What a display pass paints: the image copied, or stretched during a live resize.
    void paint(winsys::Painter& p);
    void mouse(const winsys::MouseEvent& e);
    void key(const winsys::KeyEvent& k);
    void copy();
    // The context menu (no items without a graph); a right click opens it at the click.
    winsys::MenuSpec contextMenu();
    winsys::Canvas* canvas() const { return canvas_; }
    const winsys::Painter* image() const { return image_.get(); }
    // Times the image reached the screen through progressive display (for the tests).
    static int shown;
    static int counter;   // progress calls since the last showing
    bool dragged = false;
    winsys::Point dragPosition;

private:
    winsys::Canvas* canvas_;
    std::unique_ptr<winsys::Painter> image_;
    bool locked_ = false;   // the port draws into the image
    int timer_ = 0;
};

// Drags of a picture started (for the tests).
extern int drag_starts;

// ---- renderings that stand in for the window's view ---------------------------------------------
// How a stand-in renders: nothing (to size the graph), a PDF file, an image, a print page.
class GraphPDFView : public GraphDrawView {
public:
    GraphPDFView(ginfodf* gi, giodf* gio, winsys::Rect frame);
    ~GraphPDFView() override;
    winsys::Rect viewBounds() const override { return frame_; }
    int readGDL() override;
    void setFrame(winsys::Rect f) { frame_ = f; }
    // Replays into p (null: only the renderer's arithmetic runs), scaled by sx, sy.
    int render(winsys::Painter* p, double sx = 1, double sy = 1);
    int readerr() const { return readerr_; }

private:
    GraphDrawView* saved_;
    giodf* gio_;
    winsys::Rect frame_;
    int readerr_ = 0;
};

// ---- the window controller -------------------------------------------------------------------
struct Size {
    double w = 0, h = 0;
};
// The aspect-ratio rule: a proposed window size (w, h) with border dw, dh becomes one whose
// view has the graph's ratio xsize:ysize (the larger proposed side governs).
Size constrained_window_size(Size proposed, double dw, double dh, double xsize, double ysize);
// The view size with the graph's ratio and the diagonal of W x H; reshape tells whether the
// view is off by more than a point.
Size same_diagonal(double W, double H, double xsize, double ysize, bool* reshape);
// Cascading: the frame's top-left goes to point (or stays where it is for a zero point); the
// next point is answered.
winsys::Point cascade_frame(winsys::Rect* frame, winsys::Point point);

class GraphWindowController {
public:
    explicit GraphWindowController(ginfodf* gi);
    ~GraphWindowController();
    winsys::Window* window() const { return win_; }
    GraphView* view() const { return view_.get(); }
    ginfodf* ginfo() const { return view_ ? view_->ginfo() : nullptr; }

    Size getConstrainedWindowSize(Size proposed) const;
    void sizeGraphWindowAndDisplay(bool focus);
    void focusWindow();
    void destroyGraphWindow();
    // The user asks to close: refused (false) while the graph is drawing.
    bool windowShouldClose();
    // The window's zoom: the graph keeps the zoomed size from now on.
    void zoom();
    // A live resize to a proposed frame size, and its end.
    void liveResize(Size proposed);
    void endLiveResize();
    void saveDocument(bool saveAs);
    void printDocument();
    // The context menu's items (titles; "-" a separator) and the Graph Toolbar's item names.
    static std::vector<std::string> contextMenuItems();
    static std::vector<std::string> toolbarItems();
    // Runs a context-menu or toolbar item by its title or name; false for an unknown or
    // disabled one.
    bool runItem(const std::string& item);
    static bool itemEnabled(const std::string& item);
    // Whether a context-menu item of this window is enabled: the window's own by itemEnabled,
    // the graph editor's by the editor's rules (Start Graph Editor outside a modal editor; on a
    // graph that is not live it says why).
    bool contextItemEnabled(const std::string& item);

    // The Graph Toolbar: a row of picture buttons across the top of the window, one per item
    // of toolbarItems (a "-" leaves a gap), each with its tooltip; Edit Graph, Show Graph
    // Browser, Record and Pause show their state pressed, Play opens the play menu. The graph
    // view lies below it. The buttons are validated as the menus are: enabled by the item's
    // rule, the editor's toggles titled by their state.
    static constexpr double TOOLBAR_H = 36;
    // The window's controls (the toolbar, and the graph editor's palette, strip and browser).
    winsys::Control* rootControl() const { return root_.get(); }
    // A toolbar button by its item name (null for none).
    winsys::Control* toolbarButton(const std::string& item) const;
    void validateToolbar();
    // The Play button's menu: Browse Recordings..., the last recording, the recordings found.
    winsys::MenuSpec playMenu();

    // Every graph window's controller, front-most first.
    static std::vector<GraphWindowController*> list();
    // Factory frames for every graph window (the stored frame forgotten), cascaded from the
    // centre of the screen.
    static void resetUsingDefaults();
    static bool resetting;
    // While the application is hidden, windows to be brought forward wait in the held-back
    // list; showHiddenGraphs cascades them and brings each forward, in list order.
    static void setApplicationHidden(bool hidden);
    static bool applicationHidden();
    static const std::vector<GraphWindowController*>& heldBack();
    static void showHiddenGraphs();

private:
    winsys::Window* win_ = nullptr;
    std::unique_ptr<GraphView> view_;
    bool torn_ = false;
    int resize_timer_ = 0;   // ends a resize the window system gave no end of
    void resizedByWindowSystem();
    std::unique_ptr<winsys::Control> root_;
    winsys::Control* toolbar_ = nullptr;                                // the strip of buttons
    std::vector<std::pair<std::string, winsys::Control*>> buttons_;   // by item name
    int validate_timer_ = 0;   // validates the toolbar while the window is open
    void buildToolbar();
    void layoutToolbar();
};

// The controller of a graph (null without a window).
GraphWindowController* controller_of(const ginfodf* gi);

// ---- the Window menu's Graphs submenu and the toolbar's graph button -----------------------
struct Menu;
// The submenu (made on first use): "Bring Graph to Front", a separator, "Close All Graphs",
// and, while graph windows are open, an entry per window between a second separator and the
// last two items.
Menu* graph_window_menu();
// Makes the submenu and wires the main toolbar's graph button (off until a graph window opens).
void setup_graph_window_menu();
// The engine's hooks that add and remove the entries.
void install_graph_window_menu_hooks();
// The submenu as a pop-up (the graph button's menu).
winsys::MenuSpec graph_window_menu_spec();

// ---- saving, exporting and printing -----------------------------------------------------------
// Runs write(tmp) on a new file made in path's folder and renames it over path; "" or the
// reason of the failure (no file is left then).
std::string write_file_beside(const std::string& path, const std::function<std::string(const std::string&)>& write);
// The save panel's types (descriptions) for a live graph and for any other.
const std::vector<std::string>& save_types(bool live);
// Writes the graph at path as the save panel's type index type (save_types), or types the
// command that writes it (a live graph's graph file, PostScript and EPS through translate);
// false, after an alert, when it failed. A path that a typed command would take is refused
// when it holds a back quote, a dollar sign or a double quote after a quote.
bool save_graph_with_filename(ginfodf* gi, const std::string& path, int type);
// The as-is graph file: the display list and the close byte, written to a new file beside
// path and renamed over it; 0, or the reason it failed ("" on success).
std::string write_asis(ginfodf* gi, const std::string& path);
// PDF of the graph's display list gio at path: 0, a return code already reported, or -1.
[[nodiscard]] int savetopdf(ginfodf* gi, giodf* gio, const char* path);
// The graph drawn as a picture of width x height (each 0 or less: the view's own), code 18 GIF,
// 31 TIFF, 32 JPEG, else PNG: 0 or a return code (reported).
[[nodiscard]] int savetobitmap(ginfodf* gi, const char* path, int width, int height, int code);
// Prints the graph to a PDF print job (the file path, or the printer's spool).
int print_graph(ginfodf* gi, const std::string& pdfpath);
// Prints the display list gio on gi with the pens gi holds (the translate command's printer
// translators): to the printer when pdfpath is empty, else into that PDF file; 0, or -1 failed.
int print_graph_list(ginfodf* gi, giodf* gio, const char* pdfpath);
// Encoders of an image (premultiplied ARGB) into a file; "" or the reason of a failure.
std::string encode_image(const winsys::Painter& img, const std::string& path, int code, double quality);

// A graph as a copy or drag carries it: PDF, PNG and TIFF data.
struct GraphPasteboard {
    std::string pdf, png, tiff;
    // The entries for the clipboard or a drag: application/pdf, then image/png and image/tiff
    // when the picture was made.
    std::vector<winsys::ClipItem> items() const;
};
// The graph as PDF and as a picture in PNG and TIFF (copy colours); 0 or a return code.
[[nodiscard]] int gi_to_pasteboard(ginfodf* gi, GraphPasteboard& pb);
// The graph onto the application's clipboard; 0 or a return code (the clipboard is left alone).
[[nodiscard]] int gi_to_clipboard(ginfodf* gi);

// The `_headless graph` words (the rest of the line in the tokenizer): the code.
[[nodiscard]] int headless_graph_word();

// Fills the engine's graph-window hooks.
void graph_windows_install();
// Answers queued for the next save panels (paths and type index), the headless stand-in of the
// save panel: none queued cancels the panel and says so.
void queue_save_answer(const std::string& path, int type);

}  // namespace dorir::shell
