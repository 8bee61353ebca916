// Tool palettes and the resize overlay. The floating toolbar window is a borderless panel that
// draws a title strip down its left side and a resize corner at its lower right, moves by its
// background, resizes from the corner and always keeps itself on a screen. The toolbar box is
// one row of items with no scroll bars: when the row is wider than the box an arrow at each end
// scrolls, in a short animation, to the next item cut off on that side. The status overlay is
// a small translucent window that shows a short text ("80 x 24") over a window being resized and
// fades away shortly after the last change.
//
// The geometry here measures from the bottom left of the menu-bar screen, y growing upward (the
// convention of the stored frames, kvutil.h); a screen is its visible frame.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "shell/kvutil.h"
#include "winsys/winsys.h"

namespace dorir::shell {

// ---- the floating toolbar window ----------------------------------------------------------------

// The frame moved back onto the screens where it lies off them on a side (width and height kept):
// `own` is the visible frame of the window's own screen; menubar_h the menu bar's height on the
// first screen (0 when none is shown).
Rect make_sure_is_on_a_screen(const Rect& r, const std::vector<Rect>& screens, const Rect& own, double menubar_h = 0);

// The regions of a panel of width w and height h in its own coordinates (origin lower left).
Rect toolbar_titlebar_rect(double h);
Rect toolbar_resize_rect(double w);
Rect toolbar_close_rect(double h);

// Move and resize tracking.
struct ToolbarTracker {
    bool resizing = false, dragging = false;
    Rect startFrame;
    winsys::Point startLocation;
    double minW = 0, maxW = 0, minH = 0, maxH = 0;   // limits (0 or less: none)
    // A press at a screen point; local is the point in the window's coordinates.
    void mouseDown(const Rect& frame, winsys::Point screen, winsys::Point local);
    // The frame a drag to the screen point gives (the current frame when nothing changes).
    // screens and own as for make_sure_is_on_a_screen; own_screen the frame of the window's screen.
    Rect mouseDragged(const Rect& current, winsys::Point screen, const std::vector<Rect>& screen_frames,
                      const Rect& own_visible, const Rect& own_screen) const;
    void mouseUp();
};

// ---- the scrolling toolbar box -------------------------------------------------------------------

// One row of items, each its frame's x and width in the document.
struct ToolbarBoxModel {
    std::vector<std::pair<double, double>> items;   // (x, width), kept sorted by x
    double docWidth = 0;                            // the document's width
    double visibleX = 0, visibleW = 0;              // the visible rectangle
    void sortItems();
    // Whether the row needs the arrows (the document is wider than the inner width).
    bool scrollersNeeded(double innerWidth) const { return docWidth > innerWidth; }
    bool leftEnabled() const { return visibleX != 0; }
    bool rightEnabled() const { return docWidth > visibleX + visibleW; }
    // The last item that begins left of the visible area and the first one cut off at the
    // right; false with fewer than two items.
    bool findNextVisibleIndices(int* start, int* end) const;
    // The animation an arrow starts: from initial, by amount (signed); false when none.
    bool arrowTarget(bool left, float* initial, float* amount) const;
};

// ---- the status overlay ----------------------------------------------------------------------------

// Shows text in the one overlay, centred over w; it stays while calls keep coming and fades out
// 0.05 s after the last one. Nothing for a null window.
void status_window_show(winsys::Window* w, const std::string& text);
// The overlay's state for the tests: its window (null before the first use), its text and the
// window it is attached to (null while hidden or fading).
winsys::Window* status_window();
std::string status_window_text();
winsys::Window* status_window_parent();
// The overlay's frame over a parent frame (layer coordinates): 80 x 28, centred.
Rect status_window_frame(const Rect& parent);

}  // namespace dorir::shell
