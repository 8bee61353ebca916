// The view of a text window (see wiview.h).
#include "shell/wiview.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/output/kdm.h"
#include "engine/output/viewroute.h"
#include "shell/cmdview.h"
#include "shell/resultswin.h"
#include "shell/viewerwin.h"
#include "shell/wicells.h"

namespace dorir::shell {

using winsys::Key;
using winsys::KeyEvent;
using winsys::MouseEvent;
using winsys::MouseKind;
using winsys::Painter;

// The four callbacks capture this, so the canvas must outlive the view, and the destructor has to
// clear them. The canvas is used without a null test and must exist. The record comes later
// through setWinInfo, so the handlers cope with a null wi_.
WinInfoView::WinInfoView(winsys::Canvas* canvas) : canvas_(canvas) {
    canvas_->draw = [this](Painter& p) { paint(p); };
    canvas_->onKey = [this](const KeyEvent& k) { keyDown(k); };
    canvas_->onMouse = [this](const MouseEvent& m) { mouse(m); };
    canvas_->onResize = [this] {
        if (!wi_) return;
        // The column count is kept from before wi_winreinit, so that columnsChanged runs only when
        // the new layout really has other columns. A resize that changes just the height still
        // lays out and redraws.
        const int cols = wi_->cols;
        wi_winreinit(wi_, visibleHeight(), visibleWidth());
        setupDocumentBounds();
        setNeedsDisplay();
        if (wi_->cols != cols && columnsChanged) columnsChanged();
    };
}

WinInfoView::~WinInfoView() {
    // The autoscroll timer's callback holds this and must be gone before the view is. The record
    // is not freed here, only detached: its timer, view and viewready are cleared so that it no
    // longer names this view.
    stopAutoscroll();
    if (winsys::App* a = winsys::app()) {
        if (wi_ && wi_->scrolltimer) a->cancelTimer(wi_->scrolltimer);
    }
    if (wi_) {
        wi_->scrolltimer = 0;
        wi_->view = nullptr;
        wi_->viewready = 0;
    }
    canvas_->draw = nullptr;
    canvas_->onKey = nullptr;
    canvas_->onMouse = nullptr;
    canvas_->onResize = nullptr;
}

// ---- font and record ---------------------------------------------------------------------------

void WinInfoView::setWinInfo(wininfodf* wi, const fontdf& font) {
    // A null record leaves the view empty: paint fills it with white and mouse events return at
    // once.
    wi_ = wi;
    if (!wi) return;
    wi->view = this;
    wi->viewready = 1;
    // The font is measured before setupScroll runs, because the scroll position is worked out from
    // lineheight.
    resetFont(font);
    wi->created = 1;
    wi_winreinit(wi, visibleHeight(), visibleWidth());
    setupScroll();
}

void WinInfoView::resetFont(const fontdf& font) {
    if (wi_) setFont(font);
}

// The size of "Wg" gives the cell: its height the character height, half its width the cell
// width; the line height adds the gap. The kind's template learns the metrics too.
void WinInfoView::measure() {
    if (!wi_) return;
    // The one-pixel image is never shown; it only gives a painter to measure text with.
    std::unique_ptr<Painter> p = Painter::forImage(1, 1);
    p->setFont(font_.name, font_.size);
    winsys::TextSize s = p->textSize("Wg");
    wi_->charheight = static_cast<int>(s.height);
    // With "Wg" 17 wide and 15 high and a linegap of 2, charwidth is 8, charheight 15 and
    // lineheight 17. The minimum of 1 keeps later divisions by charwidth away from zero.
    wi_->charwidth = std::max(1, static_cast<int>(s.width / 2));
    ascent_ = static_cast<int>(s.ascent);
    yadjust_ = 0;   // the layout's line box already holds ascent and descent
    wi_->lineheight = wi_->charheight + wi_->linegap;
    if (wi_->type == 0 || wi_->type == 1) {
        wininfodf& t = wins[wi_->type];
        t.charheight = wi_->charheight;
        t.charwidth = wi_->charwidth;
        // The template's line height uses the template's own linegap, which need not equal the
        // record's.
        t.lineheight = t.charheight + t.linegap;
    }
}

void WinInfoView::setFont(const fontdf& font) {
    font_ = font;
    if (wi_) {
        measure();
        // The controller is asked only after measure, so it sees the new cell size.
        if (wi_->controller) wi_->controller->constrainWindowSize();
    }
    setNeedsDisplay();
}

// ---- geometry ----------------------------------------------------------------------------------

int WinInfoView::visibleWidth() const { return std::max(0, canvas_->width() - SCROLLBAR_W); }
int WinInfoView::visibleHeight() const { return std::max(0, canvas_->height() - STATUSBAR_H); }
int WinInfoView::documentHeight() const { return std::max(doc_h_, visibleHeight()); }

double WinInfoView::maxScrollValue() const {
    double room = documentHeight() - visibleHeight();
    if (!wi_ || wi_->lineheight <= 0) return std::max(0.0, room);
    // The room is rounded to the nearest whole row, so the end of the scroll range is itself a row
    // boundary. With a line height of 17, a room of 600 gives 35 rows, or 595, while a room of 605
    // gives 36 rows, or 612.
    return std::max(0.0, wi_->lineheight * std::floor(room / wi_->lineheight + 0.5));
}

int WinInfoView::numRows() const {
    if (!wi_ || wi_->lineheight <= 0) return 0;
    // A last row counts when at least half of it shows: 400 pixels at a line height of 17 are
    // 23.53 rows, which gives 24.
    return static_cast<int>(visibleHeight() / double(wi_->lineheight) + 0.5);
}

int WinInfoView::numCols() const {
    if (!wi_ || wi_->charwidth <= 0) return 0;
    return static_cast<int>((visibleWidth() - wi_->xmargin) / double(wi_->charwidth) + 0.5);
}

void WinInfoView::scrollTo(double y) {
    // Snapping comes before clamping, and both limits are row boundaries, so top_ stays on one:
    // with a line height of 17, 30 becomes 34.
    if (wi_ && wi_->lineheight > 0) y = wi_->lineheight * std::floor(y / wi_->lineheight + 0.5);
    y = std::clamp(y, 0.0, maxScrollValue());
    if (y != top_) setNeedsDisplay();
    top_ = y;
    // The first line shown names the record's top, except for the scroll of a new page.
    if (!wi_) return;
    // The flag works once: the first scroll after it is set leaves viewtop alone, and later ones
    // update it. With top_ 34, a line height of 17 and a base of 100, viewtop becomes 102.
    if (firsttime_)
        firsttime_ = false;
    else if (wi_->lineheight > 0)
        wi_->viewtop = static_cast<int>(top_ / wi_->lineheight + wi_base(wi_));
}

void WinInfoView::setupDocumentBounds() {
    // While clicksysbusy is set a viewer keeps its old bounds; scrollCheck holds back on the same
    // condition.
    if (!wi_ || (wi_->type == 1 && clicksysbusy)) return;
    int content = (wi_->lastline - wi_base(wi_)) * wi_->lineheight;
    int vis = visibleHeight();
    // Text taller than the view sets the height exactly, growing or shrinking. Text that fits only
    // lowers an older, larger height to the visible one; documentHeight makes up for any smaller
    // value.
    if (content > vis)
        doc_h_ = content;
    else if (doc_h_ > vis)
        doc_h_ = vis;
}

void WinInfoView::setupScroll() {
    // The bounds must be current first, since scrollTo clamps against them and would cut off a
    // position in newly added lines.
    setupDocumentBounds();
    if (!wi_ || live_resize_) return;
    // This turns viewtop back into pixels, the reverse of what scrollTo does. When the view is
    // already there scrollTo is not called, so the firsttime_ flag is not used up either.
    double want = double(wi_->viewtop - wi_base(wi_)) * wi_->lineheight;
    if (want != top_) scrollTo(want);
}

void WinInfoView::scrollEnd() {
    if (!wi_ || wi_->lastline - wi_base(wi_) < wi_->rows) {
        scrollTo(maxScrollValue());
        return;
    }
    // y is the top of the last stored line. The view moves only as far as needed to show that
    // line, and not at all when it is already in sight.
    double y = double(wi_->lastline - wi_base(wi_) - 1) * wi_->lineheight;
    if (y + wi_->lineheight > top_ + visibleHeight())
        scrollTo(y + wi_->lineheight - visibleHeight());
    else if (y < top_)
        scrollTo(y);
}

void WinInfoView::scrollHome() { scrollTo(0); }
// A page is one line less than the visible height, so one line of the old page stays in sight.
// scrollPageUp does the same.
void WinInfoView::scrollPageDown() { scrollTo(top_ + visibleHeight() - (wi_ ? wi_->lineheight : 0)); }
void WinInfoView::scrollPageUp() { scrollTo(top_ - visibleHeight() + (wi_ ? wi_->lineheight : 0)); }
void WinInfoView::scrollLineDown() { scrollTo(top_ + (wi_ ? wi_->lineheight : 0)); }
void WinInfoView::scrollLineUp() { scrollTo(top_ - (wi_ ? wi_->lineheight : 0)); }

void WinInfoView::scrollCheck() {
    scroll_checks_++;
    if (wi_ && !(wi_->type == 1 && clicksysbusy)) {
        setupDocumentBounds();
        double before = top_;
        scrollTo(documentHeight() - visibleHeight());
        // scrollTo asks for a redraw only when the top moves, but lines may have changed in place,
        // so the redraw is requested here.
        if (top_ == before) setNeedsDisplay();
        // The text can move under a resting pointer, so the hit test is repeated with the new top.
        // A negative mouse_x_ means the pointer is not over the text.
        if (mouse_x_ >= 0) wi_hittest(wi_, static_cast<int>(mouse_x_), static_cast<int>(mouse_y_ + top_));
        wi_->pending = 0;
    }
    // The timer is cleared even when the update above was skipped for a busy viewer; pending then
    // stays as it was.
    if (wi_ && wi_->scrolltimer) {
        if (winsys::App* a = winsys::app()) a->cancelTimer(wi_->scrolltimer);
        wi_->scrolltimer = 0;
    }
}

// ---- drawing -----------------------------------------------------------------------------------

void WinInfoView::setNeedsDisplay() {
    // This counts requests, not paints, so several requests before one paint each add to it.
    redraws_++;
    canvas_->invalidate();
}

void WinInfoView::setNeedsDisplayInRect(double, double, double, double) { setNeedsDisplay(); }

int WinInfoView::setStyle(int bits) {
    // The old bits are returned so that a caller can put them back. Bits 1 and 2 go to the font in
    // drawText, and bit 4 draws the underline.
    int old = style_;
    style_ = bits;
    return old;
}

void WinInfoView::drawText(Painter& p, const char* text, int len, double x, double y, int cells) {
    if (len < 0) len = static_cast<int>(std::strlen(text));
    if (len <= 0 || !wi_) return;
    p.setFont(font_.name, font_.size, style_ & 1, style_ & 2);
    p.setColor255(fg_.r, fg_.g, fg_.b);
    const auto* u = reinterpret_cast<const unsigned char*>(text);
    bool plain = true;
    // A run of printable ASCII has one byte to a cell and is drawn in a single call. One byte
    // outside that range sends the whole run through the slower path below.
    for (int i = 0; i < len && plain; i++) plain = u[i] >= 0x20 && u[i] < 0x7F;
    int used = len;
    if (plain) {
        p.drawText(x, y, std::string(text, static_cast<size_t>(len)));
    } else {
        // Character by character, each in its cells: a combining mark with the character before
        // it, a byte that is no character of a well-formed sequence as its Latin-1 letter
        // (latin1_shown), control characters as blanks.
        int cell = 0, at = 0;
        std::string cluster;
        // Each cluster is placed from its cell number, not from the width of the glyphs before it,
        // so a glyph of odd width can't push later text off the grid.
        auto flush = [&] {
            if (!cluster.empty()) p.drawText(x + at * wi_->charwidth, y, cluster);
            cluster.clear();
        };
        for (int i = 0; i < len;) {
            char32_t c = 0;
            const int k = wi_utf8char(u + i, len - i, &c);
            if (k == 0 || u[i] < 0x20 || u[i] == 0x7F) {
                flush();
                at = cell;
                // For a control character the cluster stays empty, yet the cell is still counted,
                // which leaves the blank.
                if (k == 0) append_utf8(cluster, latin1_shown(u[i]));
                cell++;
                i++;
                continue;
            }
            const int w = wi_charcells(c);
            // A character of no width joins the open cluster. With nothing to join, it starts a
            // cluster and takes one cell. A character of two cells at cell 0 puts the next one at
            // cell 2.
            if (w > 0 || cluster.empty()) {
                flush();
                at = cell;
                cell += std::max(w, 1);
            }
            cluster.append(text + i, static_cast<size_t>(k));
            i += k;
        }
        flush();
        used = cell;
    }
    if (style_ & 4) {
        p.save();
        p.setAntialias(false);
        p.setLineWidth(1);
        // The half pixel centres the one-pixel line on a pixel row, so it stays sharp without
        // antialiasing: y 20 and ascent 12 give 33.5.
        double uy = std::floor(y + yadjust_ + ascent_ + 1) + 0.5;
        p.strokeLine(x, uy, x + (cells >= 0 ? cells : used) * wi_->charwidth, uy);
        p.restore();
    }
}

void WinInfoView::drawRows(Painter& p, double top, double height) {
    if (!wi_ || wi_->lineheight <= 0) return;
    int base = wi_base(wi_);
    int first = std::max(0, static_cast<int>(top / wi_->lineheight) + base);
    int last = static_cast<int>((top + height) / wi_->lineheight) + base;
    // L counts from 0 while wi_findline counts from 1, hence L + 1. With top 34, height 400, a
    // line height of 17 and a base of 100, rows 125 down to 102 are drawn.
    for (int L = last; L >= first; L--) wi_drawaline(wi_, p, wi_findline(wi_, L + 1), L);
}

void WinInfoView::paint(Painter& p) {
    const int vw = visibleWidth(), vh = visibleHeight();
    p.save();
    p.clip({0, 0, double(vw), double(vh)});
    if (wi_) {
        const winpendf& bg = wi_->pen[PEN_BG];
        p.setColor255(bg.pred, bg.pgreen, bg.pblue);
    } else {
        p.setColor255(255, 255, 255);
    }
    p.fillRect({0, 0, double(vw), double(vh)});
    // The rows are drawn in document coordinates inside the clip. The restore must come before the
    // scroll bar and status bar, which use canvas coordinates and lie outside the clip.
    p.translate(0, -top_);
    drawRows(p, top_, vh);
    p.restore();
    drawScrollbar(p);
    drawStatusbar(p);
}

void WinInfoView::drawScrollbar(Painter& p) {
    const int vw = visibleWidth(), vh = visibleHeight();
    p.setColor255(240, 240, 240);
    p.fillRect({double(vw), 0, double(SCROLLBAR_W), double(vh)});
    double doc = documentHeight();
    if (doc <= vh || vh <= 0) return;
    // The thumb's length is the visible share of the document, at least 12 pixels. With 400 of
    // 1600 pixels visible it is 100 long, and a top_ of 600 out of 1200 puts it at 150.
    double th = std::max(12.0, vh * vh / doc);
    double ty = (vh - th) * (top_ / std::max(1.0, doc - vh));
    p.setColor255(160, 160, 160);
    p.fillRect({double(vw) + 3, ty, double(SCROLLBAR_W) - 6, th});
}

void WinInfoView::drawStatusbar(Painter& p) {
    const double y = visibleHeight(), w = canvas_->width();
    p.setColor255(232, 232, 232);
    p.fillRect({0, y, w, double(STATUSBAR_H)});
    p.setColor255(0, 0, 0);
    p.setFont("DejaVu Sans", 11);
    p.drawText(6, y + 3, status_[0]);
    std::string right = status_[1];
    // Both log fields share the right side, with three blanks between them only when both have
    // text.
    if (!status_[2].empty()) right += (right.empty() ? "" : "   ") + status_[2];
    if (!right.empty()) {
        winsys::TextSize s = p.textSize(right);
        p.drawText(w - s.width - 6, y + 3, right);
    }
}

// ---- status ------------------------------------------------------------------------------------

void WinInfoView::setStatusCString(const char* text, int pos) {
    // A viewer puts every text into slot 0. Elsewhere, positions other than 1 and 2 fall back to
    // 0, which keeps the index inside status_.
    int slot = (wi_ && wi_->type == 1) ? 0 : (pos == 1 || pos == 2) ? pos : 0;
    std::string t = text ? text : "";
    if (status_[slot] == t) return;
    status_[slot] = t;
    setNeedsDisplay();
}

// ---- keys --------------------------------------------------------------------------------------

bool WinInfoView::handleNavigationKey(const KeyEvent& k) {
    const bool cmd = k.mods & winsys::MOD_CMD;
    switch (k.key) {
    case Key::up: cmd ? scrollHome() : scrollLineUp(); return true;
    case Key::down: cmd ? scrollEnd() : scrollLineDown(); return true;
    case Key::home: scrollHome(); return true;
    case Key::end: scrollEnd(); return true;
    case Key::pgup: scrollPageUp(); return true;
    case Key::pgdn: scrollPageDown(); return true;
    default: return false;
    }
}

void WinInfoView::keyDown(const KeyEvent& k) {
    if (handleNavigationKey(k)) return;
    // The Edit menu's keys for the window's own text, whichever window carries the menu: Select
    // All selects the whole store, Copy copies the selection as text, and Paste pastes into the
    // Command window (the text here is read only).
    if (wi_ && k.key == Key::none && (k.mods & (winsys::MOD_CTRL | winsys::MOD_CMD))) {
        // The codes 1, 3 and 22 are the control characters of Ctrl+A, Ctrl+C and Ctrl+V.
        if (k.ch == 1) {
            selectAll();
            return;
        }
        if (k.ch == 3) {
            wi_to_clipboard(wi_, COPY_TEXT);
            return;
        }
        if (k.ch == 22) {
            if (CommandView* cv = command_view()) cv->pasteFromClipboard();
            return;
        }
    }
    if (wi_ && wi_->type == 1) {
        // The viewer's history keys are tried before Escape, which returns the focus to the
        // Command window. Other keys end here and are not passed on as typing.
        if (auto* v = dynamic_cast<ViewerWindowController*>(wi_->controller); v && v->historyKey(k)) return;
        if (k.key == Key::escape)
            if (CommandView* cv = command_view()) cv->view()->focus();
        return;
    }
    // In the Results window every other key is typed into the Command window.
    CommandView* cv = command_view();
    if (!cv) return;
    if (winsys::App* a = winsys::app())
        if (winsys::Window* w = cv->view()->window()) a->makeKey(w);
    cv->view()->focus();
    if (cv->onKey(k)) return;
    // Text goes in only if onKey did not take the key, it does not start with a control character,
    // and shouldChange, when set, agrees. The unsigned cast lets bytes above 0x7F through, so
    // UTF-8 text passes.
    if (!k.text.empty() && static_cast<unsigned char>(k.text[0]) >= 0x20 &&
        (!cv->view()->shouldChange || cv->view()->shouldChange(k.text)))
        cv->view()->insert(k.text);
}

// ---- the mouse ---------------------------------------------------------------------------------

void WinInfoView::stopAutoscroll() {
    if (autoscroll_timer_)
        if (winsys::App* a = winsys::app()) a->cancelTimer(autoscroll_timer_);
    autoscroll_timer_ = 0;
}

// While the button is held the view scrolls towards a pointer above or below the text, and
// the selection follows.
void WinInfoView::autoscrollTick() {
    // The timer starts with the press, so ticks do nothing until a drag has recorded a pointer
    // position.
    if (!wi_ || !drag_pending_) return;
    const double vh = visibleHeight();
    if (last_drag_.y < 0)
        scrollLineUp();
    else if (last_drag_.y >= vh)
        scrollLineDown();
    else
        return;
    // The pointer is clamped to the visible text and added to the top after the scroll, so the
    // selection reaches the row that has just come into sight.
    wi_onwm_mousemove(wi_, static_cast<int>(last_drag_.x), static_cast<int>(std::clamp(last_drag_.y, 0.0, vh - 1) + top_));
}

void WinInfoView::mouse(const MouseEvent& m) {
    if (!wi_) return;
    winsys::App* a = winsys::app();
    const double vw = visibleWidth(), vh = visibleHeight();
    const int dx = static_cast<int>(m.x), dy = static_cast<int>(m.y + top_);   // document coordinates
    switch (m.kind) {
    case MouseKind::wheel: {
        double step = m.wheel_dy;
        // A small step is raised to a full line. Otherwise scrollTo's rounding would swallow it: 5
        // pixels at a line height of 17 would snap back to the same row.
        if (wi_->lineheight > 0 && std::fabs(step) < wi_->lineheight && step != 0) step = step > 0 ? wi_->lineheight : -wi_->lineheight;
        scrollTo(top_ + step);
        return;
    }
    case MouseKind::down:
        // The right button opens the contextual menu over the text.
        if (m.button == 3) {
            if (m.x >= 0 && m.x < vw && m.y >= 0 && m.y < vh) openContextMenu(m.x, m.y);
            return;
        }
        if (m.x >= vw && m.y < vh) {
            dragging_bar_ = true;
            double doc = documentHeight();
            // The document point that matches the press is centred in the view. With 400 visible
            // of 1600, a press at 200 means 800, less half the view, so the top becomes 600.
            scrollTo(m.y / std::max(1.0, vh) * doc - vh / 2);
            return;
        }
        // A press on the status bar leaves pressed_button_ at 0, so the drag and release that
        // follow are ignored too.
        if (m.y >= vh) return;
        pressed_button_ = m.button;
        wi_onwm_lbuttondown(wi_, dx, dy);
        if (m.button == 1 && a && !autoscroll_timer_)
            autoscroll_timer_ = a->addTimer(100, true, [this] { autoscrollTick(); });
        return;
    case MouseKind::drag:
        if (dragging_bar_) {
            scrollTo(m.y / std::max(1.0, vh) * documentHeight() - vh / 2);
            return;
        }
        if (!pressed_button_) return;
        last_drag_ = m;
        drag_pending_ = true;
        wi_onwm_mousemove(wi_, dx, static_cast<int>(std::clamp(m.y, 0.0, std::max(0.0, vh - 1)) + top_));
        return;
    case MouseKind::up: {
        if (dragging_bar_) {
            dragging_bar_ = false;
            return;
        }
        if (!pressed_button_) return;
        stopAutoscroll();
        // Without this the next press would start with the old last_drag_ and could scroll before
        // the pointer moved.
        drag_pending_ = false;
        int button = pressed_button_;
        pressed_button_ = 0;
        // Shift with the left button, or the middle button alone, asks for a new viewer.
        bool newviewer = button == 1 ? (m.mods & winsys::MOD_SHIFT) != 0 : button == 2;
        wi_onwm_lbuttonup(wi_, newviewer ? 1 : 0, dx, dy);
        // What the left button selected is also the primary selection.
        if (button == 1 && wi_ && wi_->selected) wi_to_selection(wi_);
        return;
    }
    case MouseKind::move:
        if (m.x >= 0 && m.x < vw && m.y >= 0 && m.y < vh) {
            mouse_x_ = m.x, mouse_y_ = m.y;
            wi_hittest(wi_, dx, dy);
        } else {
            mouse_x_ = mouse_y_ = -1;
            canvas_->setCursor(winsys::Cursor::arrow);
        }
        return;
    case MouseKind::exit:
        mouse_x_ = mouse_y_ = -1;
        canvas_->setCursor(winsys::Cursor::arrow);
        return;
    }
}

void WinInfoView::selectAll() {
    if (!wi_) return;
    wi_->anchorline = 0;
    wi_->anchorcol = 0;
    wi_->curline = wi_->lastline;
    // A column of -1 stands for the end of the line.
    wi_->curcol = -1;
    wi_->selected = 1;
    wi_to_selection(wi_);
    setNeedsDisplay();
}

// ---- pictures ----------------------------------------------------------------------------------

bool WinInfoView::selectionPicture(std::string* png, std::string* pdf) {
    if (!wi_ || !wi_->selected || wi_->lineheight <= 0) return false;
    int top = std::min(wi_->anchorline, wi_->curline), bottom = std::max(wi_->anchorline, wi_->curline);
    int base = wi_base(wi_);
    top = std::max(top, base);
    if (bottom < top) return false;
    const int w = visibleWidth(), h = (bottom - top + 1) * wi_->lineheight;
    const double y0 = double(top - base) * wi_->lineheight;
    // The selection is off while the picture is painted: the text shows without its colours.
    u8 was = wi_->selected;
    wi_->selected = 0;
    auto paint_into = [&](Painter& p) {
        const winpendf& bg = wi_->pen[PEN_BG];
        p.setColor255(bg.pred, bg.pgreen, bg.pblue);
        p.fillRect({0, 0, double(w), double(h)});
        p.translate(0, -y0);
        // drawRows includes the row that holds its lower edge, so one pixel is taken off to keep
        // out the row after the selection.
        drawRows(p, y0, h - 1);
    };
    bool ok = true;
    if (png) {
        std::unique_ptr<Painter> p = Painter::forImage(std::max(1, w), std::max(1, h));
        paint_into(*p);
        ok = p->pngBytes(png);
    }
    // The PDF is painted by the same function and must be made before selected is restored, or the
    // selection colours would show in it.
    if (ok && pdf) ok = Painter::pdfBytes(std::max(1, w), std::max(1, h), paint_into, pdf);
    wi_->selected = was;
    return ok;
}

void WinInfoView::copyAsPicture() {
    std::string png, pdf;
    // Both formats are needed: if either fails, the clipboard keeps what it had.
    if (!selectionPicture(&png, &pdf)) return;
    if (winsys::App* a = winsys::app()) a->setClipboardItems({{"application/pdf", pdf}, {"image/png", png}});
}

}  // namespace dorir::shell
