// Helpers of the window-system front end (see kvutil.h).
#include "shell/kvutil.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/base/strutil.h"
#include "engine/kernel/adopath.h"
#include "engine/kernel/kernel.h"

namespace dorir::shell {

rgbf color_from_unsigned(unsigned r, unsigned g, unsigned b, double alpha) {
    return {r / 255.0, g / 255.0, b / 255.0, alpha};
}

rgbf color_from_rgb16(unsigned short r, unsigned short g, unsigned short b, double alpha) {
    return {static_cast<float>(r) / 65535.0f, static_cast<float>(g) / 65535.0f, static_cast<float>(b) / 65535.0f,
            alpha};
}

unsigned unsigned_component(double c) {
    double v = c * 255.0;
    // Written as a negated test so that NaN, which fails every comparison, gives 0 along with zero
    // and negative values.
    if (!(v > 0)) return 0;
    // Capped before the cast, because converting a double beyond the range of unsigned is
    // undefined. Components above 1 are not cut to 255: 2.0 gives 510.
    if (v >= 4294967295.0) return 4294967295u;
    return static_cast<unsigned>(v);
}

bool last_char_is_newline(const std::string& text) {
    return text.empty() || text.back() == '\n' || text.back() == '\r';
}

// Line ends: "\r\n" counts as one.
static size_t next_line_start(const std::string& text, size_t pos) {
    while (pos < text.size() && text[pos] != '\n' && text[pos] != '\r') pos++;
    // Text without a further line end yields its size. For pos inside the text the result is thus
    // greater than pos, which is what makes the loops of the callers end.
    if (pos >= text.size()) return text.size();
    if (text[pos] == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n') return pos + 2;
    return pos + 1;
}

unsigned total_lines(const std::string& text) {
    unsigned lines = 0;
    // For "a\nb" pos goes 0, 2, 3, so two lines are counted and 3 is returned.
    for (size_t pos = 0; pos < text.size(); pos = next_line_start(text, pos)) lines++;
    return lines + 1;
}

unsigned line_number_for_offset(const std::string& text, size_t pos) {
    unsigned n = 0;
    size_t at = 0;
    while (at < text.size()) {
        size_t next = next_line_start(text, at);
        // next is greater than at here, so next - 1 is a valid index.
        bool terminated = text[next - 1] == '\n' || text[next - 1] == '\r';
        if (!terminated || next > pos) break;
        n++;
        at = next;
    }
    return n;
}

bool valid_utf8(const std::string& text) {
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    for (size_t i = 0, n = text.size(); i < n;) {
        const size_t len = utf8_char_length(s + i, n - i);
        // A length of 0 marks a malformed sequence; it must return here, since adding 0 would keep
        // the loop at the same byte.
        if (len == 0) return false;
        i += len;
    }
    return true;
}

bool get_cstring(const std::string& text, std::span<char> dst) {
    if (dst.empty()) return false;
    // Set before the checks, so that a refused text leaves an empty string and not the buffer's
    // old content.
    dst[0] = 0;
    // The terminator needs a byte of its own: 4 bytes of text need a dst of 5. An embedded NUL is
    // refused because C code would see the text cut off there.
    if (text.size() + 1 > dst.size() || text.find('\0') != std::string::npos || !valid_utf8(text)) return false;
    std::memcpy(dst.data(), text.data(), text.size());
    dst[text.size()] = 0;
    return true;
}

bool get_file_system_representation(const std::string& path, std::span<char> dst) {
    // A larger dst gains nothing: at most 498 bytes of path and the NUL are accepted. A smaller
    // one keeps its own limit.
    return get_cstring(path, dst.first(std::min<size_t>(dst.size(), 499)));
}

bool exec_string_and_echo(const std::string& text, int echo) {
    std::vector<char> buf(text.size() + 1);
    // The buffer always has room, so only a NUL or malformed UTF-8 fails here. The true returned
    // below says that the command was run, not that it succeeded.
    if (!get_cstring(text, buf)) return false;
    kv_exec_cmd(buf.data(), echo);
    return true;
}

// ---- frames ----------------------------------------------------------------------------------

Rect flip_rect(const Rect& r, double screen_height) { return {r.x, screen_height - r.y, r.w, r.h}; }

Rect frame_for_view(const Rect& frame, double decoration, double view_w, double view_h) {
    double d = static_cast<float>(decoration);
    // The top edge y + h stays put while the bottom moves. With y 100, h 300, a decoration of 22
    // and a view 200 high, the height becomes 222 and y 178, and the top is still 400.
    return {frame.x, frame.y + frame.h - (d + view_h), view_w, d + view_h};
}

winsys::Window* create_content_window(const std::string& title, winsys::WindowKind kind, const Rect& content) {
    winsys::App* a = winsys::app();
    if (!a) return nullptr;
    winsys::Window* w = a->createWindow(title, kind, content);
    // The title bar's height is asked of the window itself, so the window has to be created first
    // and its frame enlarged afterwards.
    w->setFrame({content.x, content.y, content.w, content.h + w->titlebarHeight()});
    return w;
}

Rect zoom_frame(const Rect& dflt, const Rect* toolbar) {
    Rect out = dflt;
    if (!toolbar) return out;
    Rect probe{dflt.x, dflt.y + dflt.h - 16, 64, 16};
    // Both measured from the bottom: the probe meets the toolbar when their spans overlap.
    if (winsys::intersects(*toolbar, probe)) {
        double top = std::max(toolbar->y + toolbar->h, dflt.y + dflt.h);
        double bottom = std::min(toolbar->y, probe.y);
        // Only the height changes, so the bottom edge stays and the top comes down to the
        // toolbar's lower edge. A default of y 0, h 800 with a toolbar at y 760, h 40 gives 800 -
        // 760 = 40 off, leaving 760.
        out.h -= top - bottom;
    }
    return out;
}

Rect menubar_screen() {
    if (winsys::App* a = winsys::app()) {
        std::vector<Rect> s = a->screens();
        if (!s.empty()) return s[0];
    }
    return {0, 0, 1024, 768};
}

Rect to_layer(const Rect& stored) {
    Rect scr = menubar_screen();
    // The layer's y is the top edge, hence stored.y + stored.h. On a 1024 x 768 screen at 0, 0 a
    // stored y of 100 with h 200 becomes 468; from_layer turns 468 back into 100.
    return {scr.x + stored.x, scr.y + scr.h - (stored.y + stored.h), stored.w, stored.h};
}

Rect from_layer(const Rect& layer) {
    Rect scr = menubar_screen();
    return {layer.x - scr.x, scr.y + scr.h - (layer.y + layer.h), layer.w, layer.h};
}

Rect sane_frame(const Rect& stored, const Rect& dflt) {
    const double limit = 100000;
    // NaN would pass the size comparison, so finiteness is tested by itself.
    auto bad = [&](double v) { return !std::isfinite(v) || std::fabs(v) > limit; };
    if (bad(stored.x) || bad(stored.y) || bad(stored.w) || bad(stored.h) || stored.w < 1 || stored.h < 1) return dflt;
    std::vector<Rect> screens;
    if (winsys::App* a = winsys::app()) screens = a->screens();
    if (screens.empty()) screens.push_back(menubar_screen());
    // The screens are in layer coordinates, so the comparison needs the converted frame. Any
    // overlap with a screen returns the stored frame unchanged, even if part of it lies outside.
    Rect layer = to_layer(stored);
    for (const Rect& s : screens)
        if (winsys::intersects(layer, s)) return stored;
    // On no screen: onto the nearest one (by the distance of the centres), kept inside it.
    const Rect* best = &screens[0];
    // Negative means no screen measured yet; squared distances are enough to find the nearest.
    double bestd = -1;
    for (const Rect& s : screens) {
        double dx = (s.x + s.w / 2) - (layer.x + layer.w / 2), dy = (s.y + s.h / 2) - (layer.y + layer.h / 2);
        double d = dx * dx + dy * dy;
        if (bestd < 0 || d < bestd) bestd = d, best = &s;
    }
    // The size is cut first, because std::clamp requires its upper bound not to be below the lower
    // one. On a screen from 0 to 1024, a frame 500 wide at x 3000 then lands at x 524.
    layer.w = std::min(layer.w, best->w);
    layer.h = std::min(layer.h, best->h);
    layer.x = std::clamp(layer.x, best->x, best->x + best->w - layer.w);
    layer.y = std::clamp(layer.y, best->y, best->y + best->h - layer.h);
    return from_layer(layer);
}

// ---- fades -----------------------------------------------------------------------------------

static winsys::Window* window_by_id(int id) {
    // The fade timers keep a window's id and look it up at each tick, so a window closed during a
    // fade is simply not found and no stale pointer is used.
    if (winsys::App* a = winsys::app())
        for (winsys::Window* w : a->windows())
            if (w->id() == id) return w;
    return nullptr;
}

void fade_in(winsys::Window* w) {
    winsys::App* a = winsys::app();
    if (!a || !w || w->visible()) return;
    // Alpha goes to 0 before show, so that the window does not appear opaque for a moment.
    w->setAlpha(0);
    w->show();
    int id = w->id();
    // The callback needs the timer's number to cancel itself, but addTimer returns it only after
    // the callback is made. Both share this int, which is filled in by the assignment.
    auto timer = std::make_shared<int>(0);
    *timer = a->addTimer(50, true, [id, timer] {
        winsys::Window* win = window_by_id(id);
        if (!win || win->alpha() >= 1) {
            winsys::app()->cancelTimer(*timer);
            return;
        }
        win->setAlpha(std::min(1.0, win->alpha() + 0.2));
    });
}

void fade_out(winsys::Window* w) {
    winsys::App* a = winsys::app();
    if (!a || !w) return;
    int id = w->id();
    auto timer = std::make_shared<int>(0);
    *timer = a->addTimer(50, true, [id, timer] {
        winsys::Window* win = window_by_id(id);
        if (!win) {
            winsys::app()->cancelTimer(*timer);
            return;
        }
        // The window is hidden on the tick after alpha has reached 0, so the last step is still
        // shown. Alpha is left at 0; fade_in raises it again.
        if (win->alpha() <= 0) {
            winsys::app()->cancelTimer(*timer);
            win->hide();
            return;
        }
        win->setAlpha(std::max(0.0, win->alpha() - 0.2));
    });
}

// ---- images ----------------------------------------------------------------------------------

std::string getImageFromName(const char* name) {
    std::string path;
    if (!name || !*name) return "";
    if (srchado(name, "pngb", 1, &path) || srchado(name, "png", 1, &path)) return path;
    return "";
}

// A resource picture by its name (any extension taken off: the file is NAME.png).
static winsys::Image resource_image(const std::string& name) {
    // "HUDButtonLeftN.tiff" is looked up as "HUDButtonLeftN"; without a dot the name is used
    // whole.
    const size_t dot = name.rfind('.');
    const std::string stem = dot == std::string::npos ? name : name.substr(0, dot);
    const std::string path = getImageFromName(stem.c_str());
    if (path.empty()) return {};
    std::unique_ptr<winsys::Painter> p = winsys::Painter::fromPng(path);
    // A file that cannot be loaded gives the same empty image as one that is not found.
    return p ? p->image() : winsys::Image{};
}

std::shared_ptr<const winsys::HudPictures> hud_pictures(bool popup) {
    // Each call reads the pictures anew, so a caller drawing several buttons does better to keep
    // the returned pointer. Index 0 is the normal variant, 1 the pressed one.
    auto pics = std::make_shared<winsys::HudPictures>();
    const std::string kind = popup ? "HUDPopUp" : "HUDButton";
    const char* const variant[2] = {"N", "P"};
    for (int v = 0; v < 2; v++) {
        pics->left[v] = resource_image(kind + "Left" + variant[v] + ".tiff");
        pics->fill[v] = resource_image(kind + "Fill" + variant[v]);
        pics->right[v] = resource_image(kind + "Right" + variant[v]);
    }
    return pics;
}

}  // namespace dorir::shell
