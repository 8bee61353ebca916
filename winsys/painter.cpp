// The Cairo and Pango painter (see painter.h).
#include "winsys/painter.h"

#include <cairo-pdf.h>
#include <cairo-ps.h>
#include <cairo.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <memory>
#include <pango/pangocairo.h>

#include "engine/output/kdm.h"

namespace dorir::winsys {

namespace {

// A file Cairo writes through, every write checked: Cairo's own file output can lose the
// failure of its last buffered bytes (a full disk, a file-size limit met at the end), and a
// file cut short would then count as written.
struct filesink {
    int fd = -1;          // the open file; -1 when it could not be created
    bool failed = false;  // a write (or the creation) failed

    // An open that fails throws nothing: failed is set from fd, which is declared first and so
    // initialised first, and the error comes out of the first write or of close().
    explicit filesink(const std::string& path)
        : fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666)), failed(fd < 0) {}
    // After an explicit close() this does nothing more, since fd is then -1.
    ~filesink() { close(); }
    filesink(const filesink&) = delete;
    filesink& operator=(const filesink&) = delete;

    // Cairo's stream callback; closure is the filesink. The system may take fewer bytes than
    // offered: of 8192 bytes with 4096 taken, the loop goes on with the other 4096. A failure is
    // kept, so later calls write nothing and return the error again.
    static cairo_status_t write(void* closure, const unsigned char* data, unsigned int n) {
        auto* s = static_cast<filesink*>(closure);
        while (n > 0 && !s->failed) {
            const ssize_t put = ::write(s->fd, data, n);
            // A signal came before anything was written: data and n are unchanged, and the same
            // bytes are offered again.
            if (put < 0 && errno == EINTR) continue;
            // Zero counts as a failure too, or n would never shrink and the loop would not end.
            if (put <= 0) {
                s->failed = true;
                break;
            }
            data += put;
            n -= static_cast<unsigned int>(put);
        }
        return s->failed ? CAIRO_STATUS_WRITE_ERROR : CAIRO_STATUS_SUCCESS;
    }
    // Closes the file; false when anything of it was lost.
    bool close() {
        // Some systems report a lost write only at close, so its result counts. A second call
        // closes nothing and returns the same answer.
        if (fd >= 0 && ::close(fd) != 0) failed = true;
        fd = -1;
        return !failed;
    }
};

}  // namespace

// Everything of Cairo and Pango that a painter owns. The factories fill surface and cr before the
// painter is handed out; layout and font come when text first needs them.
struct Painter::impl {
    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;
    PangoLayout* layout = nullptr;
    PangoFontDescription* font = nullptr;
    // True for PDF and PostScript, also when the bytes go to memory (pdfBytes). Such a surface has
    // no pixels, so the methods that read pixels test this first.
    bool file = false;
    bool finished = false;
    int w = 0, h = 0;
    // Cairo keeps a bare pointer to the sink, so it must outlive the surface. It does: the
    // destructor's body releases the surface before the members are destroyed. Null for image
    // painters and pdfBytes.
    std::unique_ptr<filesink> sink;  // the file of a file painter

    ~impl() {
        if (layout) g_object_unref(layout);
        if (font) pango_font_description_free(font);
        if (cr) cairo_destroy(cr);
        if (surface) cairo_surface_destroy(surface);
    }
    // The one layout, set to this text and to the font in force. It stays the painter's own, and
    // the next call changes its text, so a caller uses it at once and does not free it.
    PangoLayout* text(const std::string& utf8) {
        if (!layout) {
            layout = pango_cairo_create_layout(cr);
            if (!font) font = pango_font_description_from_string("DejaVu Sans 12");
            pango_layout_set_font_description(layout, font);
        }
        // Brings the layout up to date with the context's present transformation, which may have
        // changed since the last text.
        pango_cairo_update_layout(cr, layout);
        // Pango takes well-formed UTF-8 only: other text leaves the drawing of a PDF page in a
        // state of error that draws nothing more (the rest of a printed page went with it).
        // Such bytes are drawn as their Latin-1 letters, as the text windows draw them.
        if (!g_utf8_validate(utf8.data(), static_cast<gssize>(utf8.size()), nullptr)) {
            // A zero byte inside the text also fails the check above and comes this way.
            const std::string shown = shown_utf8(utf8.data(), utf8.size());
            pango_layout_set_text(layout, shown.data(), static_cast<int>(shown.size()));
            return layout;
        }
        pango_layout_set_text(layout, utf8.data(), static_cast<int>(utf8.size()));
        return layout;
    }
};

// Names are compared exactly, case included: "Monaco" is mapped, "monaco" is returned unchanged.
// Nothing here checks that the result is installed; font_family_exists does.
std::string map_font_family(const std::string& family) {
    if (family == "Monaco" || family == "Menlo" || family.empty()) return "DejaVu Sans Mono";
    if (family == "Courier" || family == "Courier New") return "Liberation Mono";
    if (family == "Helvetica" || family == "Lucida Grande" || family == "Geneva") return "DejaVu Sans";
    if (family == "Times" || family == "Times New Roman") return "Liberation Serif";
    return family;
}

Painter::Painter() : p_(std::make_unique<impl>()) {}
// The result of finish() is lost here, so a caller who must know that the file was written calls
// finish() first.
Painter::~Painter() { finish(); }

// Sizes below 1 are raised to 1, and width() and height() report the raised size: forImage(0, 20)
// gives an image of 1 x 20.
std::unique_ptr<Painter> Painter::forImage(int w, int h) {
    std::unique_ptr<Painter> pt(new Painter());
    pt->p_->surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(w, 1), std::max(h, 1));
    pt->p_->cr = cairo_create(pt->p_->surface);
    pt->p_->w = std::max(w, 1);
    pt->p_->h = std::max(h, 1);
    return pt;
}

std::unique_ptr<Painter> Painter::fromPng(const std::string& path) {
    cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
    // Cairo returns a surface in a state of error, not null, when the file cannot be read, so the
    // status is what tells.
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return nullptr;
    }
    // A PNG may load in another pixel format. Painting it onto a forImage surface gives the ARGB32
    // layout that data() and image() count on.
    std::unique_ptr<Painter> pt = forImage(cairo_image_surface_get_width(s), cairo_image_surface_get_height(s));
    cairo_set_source_surface(pt->p_->cr, s, 0, 0);
    // SOURCE copies the pixels with their alpha; the usual OVER is set again for the drawing that
    // follows.
    cairo_set_operator(pt->p_->cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(pt->p_->cr);
    cairo_set_operator(pt->p_->cr, CAIRO_OPERATOR_OVER);
    cairo_surface_destroy(s);
    return pt;
}

// The file is created, or an old one emptied, at once. A path that cannot be opened still gives a
// painter; its finish() then returns false. The page keeps its fractional size while width() and
// height() are cut to whole points: 595.3 gives 595.
std::unique_ptr<Painter> Painter::forPdf(const std::string& path, double w, double h) {
    std::unique_ptr<Painter> pt(new Painter());
    pt->p_->sink = std::make_unique<filesink>(path);
    pt->p_->surface = cairo_pdf_surface_create_for_stream(filesink::write, pt->p_->sink.get(), w, h);
    pt->p_->cr = cairo_create(pt->p_->surface);
    pt->p_->file = true;
    pt->p_->w = static_cast<int>(w);
    pt->p_->h = static_cast<int>(h);
    return pt;
}

std::unique_ptr<Painter> Painter::forPs(const std::string& path, double w, double h, bool eps) {
    std::unique_ptr<Painter> pt(new Painter());
    pt->p_->sink = std::make_unique<filesink>(path);
    pt->p_->surface = cairo_ps_surface_create_for_stream(filesink::write, pt->p_->sink.get(), w, h);
    // Cairo wants this set before anything is drawn on the page.
    if (eps) cairo_ps_surface_set_eps(pt->p_->surface, 1);
    pt->p_->cr = cairo_create(pt->p_->surface);
    pt->p_->file = true;
    pt->p_->w = static_cast<int>(w);
    pt->p_->h = static_cast<int>(h);
    return pt;
}

// Saves Cairo's state only; the font of setFont lies outside it and is not brought back by
// restore(). Each restore() needs its save(): one too many puts the context in a state of error,
// after which nothing is drawn and finish() returns false.
void Painter::save() { cairo_save(p_->cr); }
void Painter::restore() { cairo_restore(p_->cr); }
void Painter::translate(double dx, double dy) { cairo_translate(p_->cr, dx, dy); }
void Painter::scale(double sx, double sy) { cairo_scale(p_->cr, sx, sy); }
void Painter::rotate(double degrees) { cairo_rotate(p_->cr, degrees * M_PI / 180.0); }
void Painter::setColor(double r, double g, double b, double a) { cairo_set_source_rgba(p_->cr, r, g, b, a); }
// Each component is divided by 255, so 51 becomes 0.2 and 255 becomes 1.
void Painter::setColor255(unsigned r, unsigned g, unsigned b, double a) {
    setColor(r / 255.0, g / 255.0, b / 255.0, a);
}
void Painter::setLineWidth(double w) { cairo_set_line_width(p_->cr, w); }
void Painter::setLineCap(LineCap cap) {
    cairo_set_line_cap(p_->cr, cap == LineCap::butt    ? CAIRO_LINE_CAP_BUTT
                               : cap == LineCap::round ? CAIRO_LINE_CAP_ROUND
                                                       : CAIRO_LINE_CAP_SQUARE);
}
void Painter::setAntialias(bool on) {
    cairo_set_antialias(p_->cr, on ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
}
// The new clip is cut with the one in force, so it can only shrink; restore() widens it again.
// Cairo clips to the whole current path and then drops it, so a path begun before this call
// becomes part of the clip.
void Painter::clip(const Rect& r) {
    cairo_rectangle(p_->cr, r.x, r.y, r.w, r.h);
    cairo_clip(p_->cr);
}

void Painter::moveTo(double x, double y) { cairo_move_to(p_->cr, x, y); }
void Painter::lineTo(double x, double y) { cairo_line_to(p_->cr, x, y); }
void Painter::closePath() { cairo_close_path(p_->cr); }
void Painter::rect(const Rect& r) { cairo_rectangle(p_->cr, r.x, r.y, r.w, r.h); }
void Painter::polygon(const std::vector<Point>& points) {
    if (points.empty()) return;
    cairo_move_to(p_->cr, points[0].x, points[0].y);
    for (size_t i = 1; i < points.size(); i++) cairo_line_to(p_->cr, points[i].x, points[i].y);
    cairo_close_path(p_->cr);
}
// A current point is joined to the arc's start by a line; newPath() first avoids that. An a1 below
// a0 is raised by full turns: 270 to 90 runs from 270 to 450.
void Painter::arc(double cx, double cy, double r, double a0, double a1) {
    cairo_arc(p_->cr, cx, cy, r, a0 * M_PI / 180.0, a1 * M_PI / 180.0);
}
void Painter::ellipse(const Rect& r) {
    // A scale of zero cannot be inverted and would put the context in a state of error.
    if (r.w <= 0 || r.h <= 0) return;
    cairo_save(p_->cr);
    // A unit circle, moved and scaled: {10, 20, 40, 20} gives the centre (30, 30) and the radii 20
    // and 10. The path outlives the restore, while the scale does not, so a later stroke has an
    // even width.
    cairo_translate(p_->cr, r.x + r.w / 2, r.y + r.h / 2);
    cairo_scale(p_->cr, r.w / 2, r.h / 2);
    // Without this a line would run from the current point to the ellipse.
    cairo_new_sub_path(p_->cr);
    cairo_arc(p_->cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_close_path(p_->cr);
    cairo_restore(p_->cr);
}
void Painter::newPath() { cairo_new_path(p_->cr); }
void Painter::stroke() { cairo_stroke(p_->cr); }
void Painter::fill() { cairo_fill(p_->cr); }
void Painter::fillPreserve() { cairo_fill_preserve(p_->cr); }
// Adds to the current path, so an unfinished path is filled along with the rectangle, and the path
// is empty afterwards.
void Painter::fillRect(const Rect& r) {
    rect(r);
    fill();
}
void Painter::strokeLine(double x0, double y0, double x1, double y1) {
    moveTo(x0, y0);
    lineTo(x1, y1);
    stroke();
}
void Painter::clear(double r, double g, double b, double a) {
    cairo_save(p_->cr);
    // SOURCE replaces the alpha too, so clearing with a = 0 really empties the image, where OVER
    // would change nothing. A clip in force still limits it.
    cairo_set_operator(p_->cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgba(p_->cr, r, g, b, a);
    cairo_paint(p_->cr);
    cairo_restore(p_->cr);
}

void Painter::setFont(const std::string& family, double size, bool bold, bool italic) {
    if (p_->font) pango_font_description_free(p_->font);
    p_->font = pango_font_description_new();
    pango_font_description_set_family(p_->font, map_font_family(family).c_str());
    // An absolute size is in the painter's own units, with no font resolution applied: 11 becomes
    // 11 * 1024 Pango units. Sizes under 1 are raised to 1.
    pango_font_description_set_absolute_size(p_->font, std::max(size, 1.0) * PANGO_SCALE);
    pango_font_description_set_weight(p_->font, bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(p_->font, italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    // The layout holds its own copy of the description, so one already made must be given the new
    // font; one made later takes it in text().
    if (p_->layout) pango_layout_set_font_description(p_->layout, p_->font);
}

TextSize Painter::textSize(const std::string& utf8) {
    PangoLayout* l = p_->text(utf8);
    PangoRectangle logical;
    // The logical box, not the ink: blanks count in the width, and the height does not depend on
    // which letters have descenders. Pango's units are 1/1024, so 20480 is 20.
    pango_layout_get_extents(l, nullptr, &logical);
    TextSize s;
    s.width = static_cast<double>(logical.width) / PANGO_SCALE;
    s.height = static_cast<double>(logical.height) / PANGO_SCALE;
    s.ascent = static_cast<double>(pango_layout_get_baseline(l)) / PANGO_SCALE;
    return s;
}

void Painter::drawText(double x, double y, const std::string& utf8, double degrees) {
    PangoLayout* l = p_->text(utf8);
    cairo_save(p_->cr);
    cairo_translate(p_->cr, x, y);
    if (degrees != 0) cairo_rotate(p_->cr, degrees * M_PI / 180.0);
    cairo_move_to(p_->cr, 0, 0);
    // The turn and the move came after text() had updated the layout, so it is updated again for
    // the transformation it is drawn under.
    pango_cairo_update_layout(p_->cr, l);
    pango_cairo_show_layout(p_->cr, l);
    cairo_restore(p_->cr);
}

void Painter::drawImage(const Image& img, double x, double y) {
    if (img.width <= 0 || img.height <= 0) return;
    // Rows are copied one by one because Cairo sets the row length of its surface, while the
    // picture's rows lie close together. The pixels must hold width * height words.
    int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, img.width);
    std::vector<unsigned char> bytes(static_cast<size_t>(stride) * img.height);
    for (int r = 0; r < img.height; r++)
        std::memcpy(bytes.data() + static_cast<size_t>(r) * stride, img.pixels.data() + static_cast<size_t>(r) * img.width,
                    static_cast<size_t>(img.width) * 4);
    cairo_surface_t* s =
        cairo_image_surface_create_for_data(bytes.data(), CAIRO_FORMAT_ARGB32, img.width, img.height, stride);
    cairo_set_source_surface(p_->cr, s, x, y);
    cairo_paint(p_->cr);
    cairo_surface_destroy(s);
}

void Painter::showPage() { cairo_show_page(p_->cr); }

// The first call on a file painter does the work and gives the verdict; later calls, the
// destructor's among them, and calls on image painters return true at once.
bool Painter::finish() {
    if (!p_ || !p_->file || p_->finished) return true;
    p_->finished = true;
    // A drawing that failed on the way (its context in a state of error draws nothing more)
    // left the pages short: that is no file written.
    const bool whole = cairo_status(p_->cr) == CAIRO_STATUS_SUCCESS;
    // Cairo sends the last bytes through the sink here, so the surface's status is read and the
    // sink closed only afterwards. The close has a statement of its own so that it also happens
    // when the drawing failed.
    cairo_surface_finish(p_->surface);
    const bool drawn = whole && cairo_surface_status(p_->surface) == CAIRO_STATUS_SUCCESS;
    const bool kept = !p_->sink || p_->sink->close();
    return drawn && kept;
}

// Drawing still pending is flushed before the pixels are read. The pointer belongs to the surface
// and ends with the painter; a file painter gives null.
const uint32_t* Painter::data() {
    if (p_->file) return nullptr;
    cairo_surface_flush(p_->surface);
    return reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(p_->surface));
}
int Painter::width() const { return p_->w; }
int Painter::height() const { return p_->h; }
int Painter::stride() const { return p_->file ? 0 : cairo_image_surface_get_stride(p_->surface); }

Image Painter::image() {
    Image img;
    if (p_->file) return img;
    const uint32_t* px = data();
    img.width = p_->w;
    img.height = p_->h;
    img.pixels.resize(static_cast<size_t>(img.width) * img.height);
    // The stride is in bytes and px counts 32-bit words. The copy drops any padding at the ends of
    // the rows, so the result is exactly width * height words.
    int words = stride() / 4;
    for (int r = 0; r < img.height; r++)
        std::memcpy(img.pixels.data() + static_cast<size_t>(r) * img.width, px + static_cast<size_t>(r) * words,
                    static_cast<size_t>(img.width) * 4);
    return img;
}

// The stream callback for output kept in memory; closure is the std::string that grows.
static cairo_status_t append_bytes(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

// The string is emptied first. When encoding fails midway it may hold part of a file, so the
// result decides whether it can be used.
bool Painter::pngBytes(std::string* out) {
    out->clear();
    if (p_->file) return false;
    cairo_surface_flush(p_->surface);
    return cairo_surface_write_to_png_stream(p_->surface, append_bytes, out) == CAIRO_STATUS_SUCCESS;
}

// The surface writes into out until it is finished, so out must stay in place throughout. With no
// sink, finish() judges by the drawing alone.
bool Painter::pdfBytes(double w, double h, const std::function<void(Painter&)>& paint, std::string* out) {
    out->clear();
    std::unique_ptr<Painter> pt(new Painter());
    pt->p_->surface = cairo_pdf_surface_create_for_stream(append_bytes, out, w, h);
    pt->p_->cr = cairo_create(pt->p_->surface);
    pt->p_->file = true;
    pt->p_->w = static_cast<int>(w);
    pt->p_->h = static_cast<int>(h);
    paint(*pt);
    // finish() must come first: the end of the document reaches out only then.
    return pt->finish() && !out->empty();
}

// Asks for the mapped family, so "Monaco" is found when DejaVu Sans Mono is installed. ASCII case
// is ignored, unlike in map_font_family.
bool font_family_exists(const std::string& family) {
    std::string want = map_font_family(family);
    PangoFontMap* map = pango_cairo_font_map_get_default();
    PangoFontFamily** fams = nullptr;
    int n = 0;
    pango_font_map_list_families(map, &fams, &n);
    bool found = false;
    for (int i = 0; i < n && !found; i++) found = g_ascii_strcasecmp(pango_font_family_get_name(fams[i]), want.c_str()) == 0;
    // Only the array is the caller's to free; the families in it belong to the font map.
    g_free(fams);
    return found;
}

// Gives the names as Pango has them, without map_font_family.
std::vector<std::string> font_families(bool fixed_only) {
    PangoFontMap* map = pango_cairo_font_map_get_default();
    PangoFontFamily** fams = nullptr;
    int n = 0;
    pango_font_map_list_families(map, &fams, &n);
    std::vector<std::string> out;
    for (int i = 0; i < n; i++)
        if (!fixed_only || pango_font_family_is_monospace(fams[i])) out.emplace_back(pango_font_family_get_name(fams[i]));
    g_free(fams);
    std::sort(out.begin(), out.end(), [](const std::string& a, const std::string& b) {
        return g_ascii_strcasecmp(a.c_str(), b.c_str()) < 0;
    });
    return out;
}

bool Painter::writePng(const std::string& path) {
    if (p_->file) return false;
    cairo_surface_flush(p_->surface);
    // An existing file is emptied here, before encoding starts, so a failure leaves it cut short.
    filesink out(path);
    const bool drawn = cairo_surface_write_to_png_stream(p_->surface, filesink::write, &out) == CAIRO_STATUS_SUCCESS;
    // close() stands first so that && cannot skip it; a loss found at closing makes the result
    // false even when the encoding went well.
    return out.close() && drawn;
}

}  // namespace dorir::winsys
