// The one 2-D painter of DorirWX: every custom-drawn view and every picture, PDF or PostScript
// file is painted through it. It draws with Cairo and lays text out with Pango; an image
// surface has the premultiplied 32-bit ARGB layout (native byte order) that the Qt backend blits
// as it is. No Cairo or Pango type appears here.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "winsys/winsys.h"

namespace dorir::winsys {

enum class LineCap { butt, round, square };

struct TextSize {
    double width = 0;    // advance width
    double height = 0;   // line height (ascent + descent)
    double ascent = 0;   // from the top of the line to the baseline
};

// An image of premultiplied ARGB pixels, each a native-order 32-bit word.
struct Image {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;   // width * height, row after row
};

class Painter {
public:
    // A painter on a new image of w x h pixels, cleared to transparent.
    static std::unique_ptr<Painter> forImage(int w, int h);
    // A painter on the picture of a PNG file (drawn onto a new image); null when it cannot be read.
    static std::unique_ptr<Painter> fromPng(const std::string& path);
    // A painter that writes a one-page (or more) PDF, PostScript or EPS file of w x h points.
    static std::unique_ptr<Painter> forPdf(const std::string& path, double w, double h);
    static std::unique_ptr<Painter> forPs(const std::string& path, double w, double h, bool eps);
    ~Painter();
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;

    // State
    void save();
    void restore();
    void translate(double dx, double dy);
    void scale(double sx, double sy);
    void rotate(double degrees);   // clockwise on the screen (y grows down)
    void setColor(double r, double g, double b, double a = 1.0);   // components 0-1
    void setColor255(unsigned r, unsigned g, unsigned b, double a = 1.0);
    void setLineWidth(double w);
    void setLineCap(LineCap cap);
    void setAntialias(bool on);
    void clip(const Rect& r);

    // Paths
    void moveTo(double x, double y);
    void lineTo(double x, double y);
    void closePath();
    void rect(const Rect& r);
    void polygon(const std::vector<Point>& points);   // a closed path through the points
    // An arc about (cx, cy) from a0 to a1 degrees, angles growing clockwise on the screen;
    // an ellipse inscribed in r as a closed figure; both added to the path.
    void arc(double cx, double cy, double r, double a0, double a1);
    void ellipse(const Rect& r);
    void newPath();
    void stroke();
    void fill();
    void fillPreserve();   // fills and keeps the path (for a stroke after it)
    void fillRect(const Rect& r);
    void strokeLine(double x0, double y0, double x1, double y1);
    void clear(double r, double g, double b, double a = 1.0);   // paints everything

    // Text: the family is mapped to an installed one ("Monaco" to a fixed font, "Courier" to a
    // fixed font with serifs); size in points.
    void setFont(const std::string& family, double size, bool bold = false, bool italic = false);
    TextSize textSize(const std::string& utf8);
    // Draws the text with the top-left of its line box at (x, y), turned by degrees about it.
    void drawText(double x, double y, const std::string& utf8, double degrees = 0);

    // Images
    void drawImage(const Image& img, double x, double y);

    // Pages of a file painter: ends the page and starts a new one.
    void showPage();
    // Finishes a file painter's file (also done by the destructor); false when writing failed.
    bool finish();

    // The image of an image painter (empty for a file painter).
    Image image();
    const uint32_t* data();   // the pixels, in place
    int width() const;
    int height() const;
    int stride() const;       // bytes per row
    bool writePng(const std::string& path);
    // The image of an image painter as the bytes of a PNG file; false when encoding failed.
    bool pngBytes(std::string* out);
    // A one-page PDF of w x h points painted by paint, as the bytes of the file.
    static bool pdfBytes(double w, double h, const std::function<void(Painter&)>& paint, std::string* out);

private:
    Painter();
    struct impl;
    std::unique_ptr<impl> p_;
};

// The installed family that stands for a family the system names.
std::string map_font_family(const std::string& family);
// True when a family of that name (after map_font_family) is installed.
bool font_family_exists(const std::string& family);
// The installed families (only those of fixed pitch with fixed_only), sorted without regard to
// case.
std::vector<std::string> font_families(bool fixed_only);

}  // namespace dorir::winsys
