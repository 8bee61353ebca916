// Saving, exporting, copying and printing graphs (graphview.h). Every file is written to a new
// file made exclusively beside its target and renamed over it once complete, so a failure
// leaves an existing file as it was and never leaves half a file behind.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include <gif_lib.h>
#include <jpeglib.h>
#include <tiffio.h>

#include "engine/base/errors.h"
#include "engine/base/platform.h"
#include "engine/base/reset.h"
#include "engine/base/strutil.h"
#include "engine/base/guards.h"
#include "engine/base/tmpnames.h"
#include "engine/files/fileio.h"
#include "engine/files/kvnewfile.h"
#include "engine/files/sysdirs.h"
#include "engine/graphics/gio.h"
#include "engine/graphics/gschemes.h"
#include "engine/output/spout.h"
#include "shell/alerts.h"
#include "shell/cmdview.h"
#include "shell/graphview.h"
#include "shell/printwin.h"
#include "winsys/headless/hlapp.h"

namespace dorir::shell {

using winsys::Painter;
using winsys::Rect;

namespace {

struct saveanswerdf {
    std::string path;
    int type;
};
std::deque<saveanswerdf> save_answers;

}  // namespace

static const resetter reset_here({save_answers});

namespace {
std::string write_beside(const std::string& path, const std::function<std::string(const std::string&)>& write);
}  // namespace
std::string write_file_beside(const std::string& path, const std::function<std::string(const std::string&)>& write) {
    return write_beside(path, write);
}

void queue_save_answer(const std::string& path, int type) { save_answers.push_back({path, type}); }

// ---- writing beside the target ----------------------------------------------------------------

namespace {

// Runs write(tmp) on a new file made beside path (engine/files/kvnewfile.h: with path's
// permission bits and owner when it replaces a file) and renames it over path; "" or the reason
// of the failure (the temporary file is gone then).
std::string write_beside(const std::string& path, const std::function<std::string(const std::string&)>& write) {
    kvnewfiledf f;
    if (kv_createsys(&f, path, KV_REPLACE | KV_NOMSG))
        return std::string("Unable to open file for writing: ") + std::strerror(f.err ? f.err : EIO);
    std::string why = write(f.tmp);
    if (why.empty() && kv_commit(&f)) why = std::string("Unable to write to file: ") + std::strerror(f.err ? f.err : EIO);
    return why;
}

bool readfile(const std::string& path, std::string* out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    *out = ss.str();
    return true;
}

unsigned char unpremul(uint32_t px, int shift, unsigned a) {
    unsigned c = (px >> shift) & 0xff;
    if (a == 0) return 255;   // transparent pixels are written white
    return static_cast<unsigned char>(std::min(255u, (c * 255 + a / 2) / a));
}

// Row y of an image as 8-bit RGB.
void rgbrow(const Painter& img, int y, unsigned char* out) {
    const uint32_t* row = const_cast<Painter&>(img).data() + static_cast<size_t>(y) * (img.stride() / 4);
    for (int x = 0; x < img.width(); x++) {
        uint32_t px = row[x];
        unsigned a = px >> 24;
        out[3 * x] = unpremul(px, 16, a);
        out[3 * x + 1] = unpremul(px, 8, a);
        out[3 * x + 2] = unpremul(px, 0, a);
    }
}

std::string write_tiff(const Painter& img, const std::string& path) {
    TIFF* t = TIFFOpen(path.c_str(), "w");
    if (!t) return "Unable to open file for writing.";
    int w = img.width(), h = img.height();
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, w);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, h);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(t, 0));
    std::vector<unsigned char> row(static_cast<size_t>(w) * 3);
    bool ok = true;
    for (int y = 0; y < h && ok; y++) {
        rgbrow(img, y, row.data());
        ok = TIFFWriteScanline(t, row.data(), static_cast<uint32_t>(y), 0) >= 0;
    }
    TIFFClose(t);
    return ok ? "" : "Unable to write to file.";
}

std::string write_jpeg(const Painter& img, const std::string& path, double quality) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return "Unable to open file for writing.";
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    jpeg_stdio_dest(&c, f);
    c.image_width = static_cast<JDIMENSION>(img.width());
    c.image_height = static_cast<JDIMENSION>(img.height());
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, static_cast<int>(quality * 100 + 0.5), TRUE);
    jpeg_start_compress(&c, TRUE);
    std::vector<unsigned char> row(static_cast<size_t>(img.width()) * 3);
    while (c.next_scanline < c.image_height) {
        rgbrow(img, static_cast<int>(c.next_scanline), row.data());
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&c, &r, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    bool ok = std::fflush(f) == 0 && !std::ferror(f);
    ok = std::fclose(f) == 0 && ok;
    return ok ? "" : "Unable to write to file.";
}

std::string write_gif(const Painter& img, const std::string& path) {
    int w = img.width(), h = img.height();
    size_t n = static_cast<size_t>(w) * h;
    std::vector<GifByteType> r(n), g(n), b(n), out(n);
    std::vector<unsigned char> row(static_cast<size_t>(w) * 3);
    for (int y = 0; y < h; y++) {
        rgbrow(img, y, row.data());
        for (int x = 0; x < w; x++) {
            size_t i = static_cast<size_t>(y) * w + x;
            r[i] = row[3 * x], g[i] = row[3 * x + 1], b[i] = row[3 * x + 2];
        }
    }
    int size = 256;
    std::vector<GifColorType> pal(256);
    if (GifQuantizeBuffer(static_cast<unsigned>(w), static_cast<unsigned>(h), &size, r.data(), g.data(), b.data(),
                          out.data(), pal.data()) == GIF_ERROR)
        return "Unable to make the picture's colours.";
    int error = 0;
    GifFileType* gf = EGifOpenFileName(path.c_str(), false, &error);
    if (!gf) return "Unable to open file for writing.";
    ColorMapObject* map = GifMakeMapObject(256, pal.data());
    bool ok = map && EGifPutScreenDesc(gf, w, h, 8, 0, map) != GIF_ERROR &&
              EGifPutImageDesc(gf, 0, 0, w, h, false, nullptr) != GIF_ERROR;
    for (int y = 0; y < h && ok; y++) ok = EGifPutLine(gf, out.data() + static_cast<size_t>(y) * w, w) != GIF_ERROR;
    if (map) GifFreeMapObject(map);
    if (EGifCloseFile(gf, &error) == GIF_ERROR) ok = false;
    return ok ? "" : "Unable to write to file.";
}

}  // namespace

std::string encode_image(const Painter& img, const std::string& path, int code, double quality) {
    return write_beside(path, [&](const std::string& tmp) -> std::string {
        switch (code) {
        case 18: return write_gif(img, tmp);
        case 31: return write_tiff(img, tmp);
        case 32: return write_jpeg(img, tmp, quality);
        default: return const_cast<Painter&>(img).writePng(tmp) ? "" : "Unable to write to file.";
        }
    });
}

// ---- renderings --------------------------------------------------------------------------------

namespace {

// The window view's bounds, or 550 x 400 for a graph without a window.
Rect window_bounds(ginfodf* gi) {
    GraphWindowController* c = controller_of(gi);
    if (c && c->view()) return c->view()->viewBounds();
    return {0, 0, 550, 400};
}

// A picture of the graph at w x h, drawn at the window's size and scaled; null when the image
// cannot be had.
std::unique_ptr<Painter> picture(ginfodf* gi, giodf* gio, double w, double h, int* readerr) {
    Rect vb = window_bounds(gi);
    if (vb.w < 1 || vb.h < 1) return nullptr;
    std::unique_ptr<Painter> img = Painter::forImage(static_cast<int>(w), static_cast<int>(h));
    if (!img->data() || img->width() != static_cast<int>(w) || img->height() != static_cast<int>(h)) return nullptr;
    img->clear(1, 1, 1, 1);
    GraphPDFView v(gi, gio, {0, 0, vb.w, vb.h});
    v.render(img.get(), w / vb.w, h / vb.h);
    *readerr = v.readerr();
    return img;
}

// The page of the graph while copying or exporting (points).
void pagesize(const ginfodf* gi, double* W, double* H) {
    const gipendf& p = gi->gipen;
    double xs = gi->greg.xsize > 0 ? gi->greg.xsize : 6, ys = gi->greg.ysize > 0 ? gi->greg.ysize : 4;
    *W = xs * 72, *H = ys * 72;
    if (gi->pasting || gi->exporting) {
        *W *= p.scale / 100.0 * p.xscale / 100.0;
        *H *= p.scale / 100.0 * p.yscale / 100.0;
    }
}

// The PDF of the graph into the file at tmp: "" or why not; *readerr the replay's code.
std::string pdf_into(ginfodf* gi, giodf* gio, const std::string& tmp, int* readerr) {
    GraphPDFView v(gi, gio, window_bounds(gi));
    // The first pass lets the renderer compute the graph's bounds for this device state.
    v.render(nullptr);
    if ((*readerr = v.readerr())) return "Unable to replay graph.";
    double fw = gi->bounds[3] - gi->bounds[1], fh = gi->bounds[2] - gi->bounds[0];
    if (fw < 1 || fh < 1) return "Unable to replay graph.";
    v.setFrame({0, 0, fw, fh});
    double W, H;
    pagesize(gi, &W, &H);
    if (!(W >= 1 && H >= 1 && W <= 14400 && H <= 14400)) return "The page size is out of range.";
    std::unique_ptr<Painter> p = Painter::forPdf(tmp, W, H);
    v.render(p.get(), W / fw, H / fh);
    if ((*readerr = v.readerr())) return "Unable to replay graph.";
    if (!p->finish()) return "Unable to write to file.";
    return "";
}

}  // namespace

int savetopdf(ginfodf* gi, giodf* gio, const char* path) {
    if (!gi || !path || !*path) return -1;
    gi->finished = 1;
    int readerr = 0;
    std::string why = write_beside(path, [&](const std::string& tmp) { return pdf_into(gi, gio, tmp, &readerr); });
    gi_reg_cleanup(gi);
    gi->finished = 1;
    if (readerr) return readerr;
    return why.empty() ? 0 : -1;
}

int savetobitmap(ginfodf* gi, const char* path, int width, int height, int code) {
    GraphWindowController* c = controller_of(gi);
    if (!c || !c->view()) return 1;
    Rect vb = c->view()->viewBounds();
    double w = width > 0 ? width : vb.w, h = height > 0 ? height : vb.h;
    gi_copyscheme(gi);
    gi_export_pens(gi);
    int readerr = 0;
    std::unique_ptr<Painter> img = picture(gi, &gi->gio, w, h, &readerr);
    gi_reg_cleanup(gi);
    gi->finished = 1;
    if (!img) return error(RC_NOMEM);
    if (readerr) return readerr;
    std::string why = encode_image(*img, path, code, code == 32 ? 1.0 : 0.9);
    if (!why.empty()) return errret(("could not write " + std::string(path) + ": " + why + "\n").c_str(), RC_FILEOPEN);
    return 0;
}

int gi_to_pasteboard(ginfodf* gi, GraphPasteboard& pb) {
    if (!gi || !gi->controller) return 0;
    gi->pasting = 1;
    gi_copyscheme(gi);
    char tmp[TMPFN_LEN];
    mktmpfn(tmp);
    tmpguard gone(tmp);
    int readerr = 0;
    std::string why = pdf_into(gi, &gi->gio, tmp, &readerr);
    gi->pasting = 0;
    gi_reg_cleanup(gi);
    gi->finished = 1;
    pb = GraphPasteboard{};
    if (!why.empty() || !readfile(tmp, &pb.pdf)) return readerr ? readerr : 693;
    Rect vb = window_bounds(gi);
    const gipendf& p = gi->gipen;
    std::unique_ptr<Painter> img =
        picture(gi, &gi->gio, std::max(1.0, std::round(vb.w * p.scale / 100 * p.xscale / 100)),
                std::max(1.0, std::round(vb.h * p.scale / 100 * p.yscale / 100)), &readerr);
    gi->finished = 1;
    if (img) {
        char tif[TMPFN_LEN];
        mktmpfn(tif);
        tmpguard tifgone(tif);
        if (write_tiff(*img, tif).empty()) readfile(tif, &pb.tiff);
        if (!img->pngBytes(&pb.png)) pb.png.clear();
    }
    return 0;
}

std::vector<winsys::ClipItem> GraphPasteboard::items() const {
    std::vector<winsys::ClipItem> out{{"application/pdf", pdf}};
    if (!png.empty()) out.push_back({"image/png", png});
    if (!tiff.empty()) out.push_back({"image/tiff", tiff});
    return out;
}

int gi_to_clipboard(ginfodf* gi) {
    GraphPasteboard pb;
    if (int rc = gi_to_pasteboard(gi, pb)) return rc;
    if (winsys::App* a = winsys::app()) a->setClipboardItems(pb.items());
    return 0;
}

// The graph on a page of the locale's paper inside its margins, written as a PDF file at path
// ("" or the reason it failed).
static std::string graph_page(ginfodf* gi, giodf* gio, const std::string& path, int* readerr) {
    const gipendf& p = gi->gipen;
    const paperdf paper = printing_paper();
    const double pw = paper.w, ph = paper.h, lm = p.lmargin * 72, tm = p.tmargin * 72;
    GraphPDFView v(gi, gio, {0, 0, pw - 2 * lm, ph - 2 * tm});
    v.render(nullptr);
    if ((*readerr = v.readerr())) return "Unable to replay graph.";
    std::unique_ptr<Painter> page = Painter::forPdf(path, pw, ph);
    if (!page) return "Unable to open file for writing.";
    page->translate(lm, tm);
    v.render(page.get());
    if ((*readerr = v.readerr())) return "Unable to replay graph.";
    return page->finish() ? "" : "Unable to write to file.";
}

// Prints gio on gi: to a queue of the printing system when there is one and no file is named,
// else into the PDF file named (or, with none, the one the save panel or a test answers). With
// own_pens the printer preferences give the pens; otherwise gi holds them already, its printing
// flag set (the translate command's options). "" when printed or cancelled, else why not.
static std::string print_list(ginfodf* gi, giodf* gio, const std::string& pdfpath, bool own_pens) {
    int readerr = 0;
    auto start = [&] {
        gi->printing = 1;
        if (own_pens) gi_copyscheme(gi);
    };
    auto done = [&] {
        gi_reg_cleanup(gi);
        gi->finished = 1;
        gi->printing = 0;
    };
    // With a printing system the print panel lists its queues (and a PDF file last); the job
    // goes to the queue chosen.
    if (pdfpath.empty() && print_system_has_queues()) {
        start();
        print_pdf_job(gi->gname[0] ? gi->gname : "Graph", [&](const std::string& tmp) { return graph_page(gi, gio, tmp, &readerr); });
        done();
        return "";
    }
    std::string path = pdfpath;
    if (path.empty()) {
        // Without one the job goes to the PDF file answered for it (on a screen, the save
        // panel itself asks).
        if (save_answers.empty() && !winsys::headless_app()) {
            winsys::PanelSpec spec;
            spec.save = true;
            spec.title = "Print";
            spec.prompt = "Print";
            spec.name = std::string(gi->gname[0] ? gi->gname : "Graph") + ".pdf";
            spec.filters = {{"PDF", "pdf"}};
            winsys::PanelAnswer a = winsys::run_panel(spec);
            if (a.ok && !a.paths.empty()) save_answers.push_back({a.paths.front(), 0});
        }
        if (save_answers.empty()) {
            if (winsys::headless_app()) spout21("print panel: no answer queued\n");
            gi->printing = 0;
            return "";
        }
        path = save_answers.front().path;
        save_answers.pop_front();
    }
    start();
    std::string why = write_beside(path, [&](const std::string& tmp) { return graph_page(gi, gio, tmp, &readerr); });
    done();
    return why;
}

int print_graph(ginfodf* gi, const std::string& pdfpath) {
    std::string why = print_list(gi, &gi->gio, pdfpath, true);
    if (!why.empty()) show_alert(0, "Could not print graph!", why);
    return 0;
}

int print_graph_list(ginfodf* gi, giodf* gio, const char* pdfpath) {
    return print_list(gi, gio, pdfpath ? pdfpath : "", false).empty() ? 0 : -1;
}

// ---- the save panel's types and the writing by type ----------------------------------------------

const std::vector<std::string>& save_types(bool live) {
    static const std::vector<std::string> all = {
        "Dorir Graph (*.gph)", "As-is graph (*.gph)", "Portable Document Format (*.pdf)",
        "Portable Network Graphics (*.png)", "GIF (*.gif)", "JPEG - High Quality (*.jpg)",
        "JPEG - Maximum Quality (*.jpg)", "TIFF (*.tif)", "PostScript (*.ps)", "EPS with TIFF preview (*.eps)",
        "EPS (*.eps)"};
    static const std::vector<std::string> other(all.begin() + 1, all.end());
    return live ? all : other;
}

std::string write_asis(ginfodf* gi, const std::string& path) {
    if (rewind_gio(&gi->gio)) return "Unable to replay graph.";
    return write_beside(path, [&](const std::string& tmp) -> std::string {
        int fd = ::open(tmp.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        if (fd < 0) return "Unable to open file for writing.";
        unsigned char block[512];
        int n = 0;
        bool ok = true;
        auto flush = [&] {
            if (n && dorir_write(fd, block, static_cast<size_t>(n)) != n) ok = false;
            n = 0;
        };
        for (int c; ok && (c = getgiob(&gi->gio)) != -1;) {
            block[n++] = static_cast<unsigned char>(c);
            if (n == 512) flush();
        }
        if (n == 512) flush();
        block[n++] = 15;
        flush();
        if (::fsync(fd) != 0) ok = false;
        if (::close(fd) != 0) ok = false;
        return ok ? "" : "Unable to write to file.";
    });
}

namespace {

// A path typed into a command goes inside compound quotes; what would end them or be expanded
// inside them is refused.
bool typable(const std::string& path) {
    if (path.find('`') != std::string::npos || path.find('$') != std::string::npos ||
        path.find("\"'") != std::string::npos)
        return false;
    for (unsigned char c : path)
        if (c < 32 || c == 127) return false;
    return true;
}

bool failed(const std::string& path, const std::string& why) {
    show_alert(0, "Could not save graph '" + path + "'!", why);
    return false;
}

void typecmd(const std::string& cmd) {
    if (CommandView* cv = command_view()) cv->submitCommand(cmd);
}

// The graph file last saved, which Save writes again and Save As proposes; a path longer than
// the record holds is forgotten rather than cut, so that Save never writes to a shorter name.
void remember_saved(ginfodf* gi, const std::string& path) {
    if (path.size() < sizeof gi->savedname) copyz(gi->savedname, path.c_str());
    else gi->savedname[0] = 0;
}

}  // namespace

bool save_graph_with_filename(ginfodf* gi, const std::string& path, int t) {
    const int L = gi->gname[0] ? 1 : 0;
    bool exists = realfileexists(path);
    bool typed = (t == 0 && L) || (t >= L + 7 && t <= L + 9);
    if (typed && !typable(path)) return failed(path, "The file name may not hold ` or $ or \"'.");
    // In double quotes, as a user types a name; in compound quotes only for a name that holds
    // a double quote itself.
    std::string q = path.find('"') == std::string::npos ? "\"" + path + "\"" : "`\"" + path + "\"'";
    if (t == 0 && L) {
        typecmd(std::string("graph save ") + gi->gname + " " + q + (exists ? ", replace" : ""));
        remember_saved(gi, path);
        return true;
    }
    if (t == L + 1) {
        gi->exporting = 1;
        gi_copyscheme(gi);
        int rc = savetopdf(gi, &gi->gio, path.c_str());
        gi->exporting = 0;
        return rc == 0 || failed(path, rc > 0 ? "Unable to replay graph." : "Unable to write to file.");
    }
    if (t >= L + 2 && t <= L + 6) {
        static const int codes[5] = {30, 18, 32, 32, 31};
        static const double quality[5] = {1, 1, 0.9, 1.0, 1};
        int k = t - L - 2;
        GraphWindowController* c = controller_of(gi);
        if (!c) return failed(path, "The graph has no window.");
        Rect vb = c->view()->viewBounds();
        gi_copyscheme(gi);
        gi_export_pens(gi);
        int readerr = 0;
        std::unique_ptr<Painter> img = picture(gi, &gi->gio, vb.w, vb.h, &readerr);
        gi_reg_cleanup(gi);
        gi->finished = 1;
        if (!img) return failed(path, "Not enough memory for the picture.");
        if (readerr) return failed(path, "Unable to replay graph.");
        std::string why = encode_image(*img, path, codes[k], quality[k]);
        return why.empty() || failed(path, why);
    }
    if (t >= L + 7 && t <= L + 9) {
        // PostScript and EPS are the graph translators' (the graph by its name when it has one).
        std::string c = "translate @Graph " + q + ", translator(" + (t == L + 7 ? "Graph2ps" : "Graph2eps") + ")";
        if (gi->gname[0]) c += std::string(" name(") + gi->gname + ")";
        if (t != L + 7) c += std::string(" preview(") + (t == L + 8 ? "on" : "off") + ")";
        typecmd(c + (exists ? " replace" : ""));
        return true;
    }
    std::string why = write_asis(gi, path);
    if (!why.empty()) return failed(path, why);
    // The as-is file is the graph file of a graph that is not live: Save writes it there again
    // (type 0) and Save As proposes its name.
    if (!L) remember_saved(gi, path);
    return true;
}

// The graph's save panel: the types of save_types as its filters (their formats: the name's
// extension may pick the type), the name last saved or the graph's.
static winsys::PanelSpec save_panel(const ginfodf* gi) {
    const bool live = gi->gname[0] != 0;
    winsys::PanelSpec spec;
    spec.save = true;
    spec.title = "Save Graph";
    spec.format_types = true;
    std::string base = gi->savedname[0] ? std::string(gi->savedname) : std::string(live ? gi->gname : "Graph") + ".gph";
    const size_t slash = base.find_last_of('/');
    if (slash != std::string::npos) {
        spec.directory = slash == 0 ? "/" : base.substr(0, slash);
        base = base.substr(slash + 1);
    }
    spec.name = base;
    for (const std::string& t : save_types(live)) {
        // "Title (*.ext)": the extension between "*." and ")".
        const size_t at = t.rfind("*."), end = t.rfind(')');
        spec.filters.push_back({t.substr(0, t.rfind(" (")), at != std::string::npos && end > at ? t.substr(at + 2, end - at - 2) : "*"});
    }
    return spec;
}

void GraphWindowController::saveDocument(bool saveAs) {
    ginfodf* gi = ginfo();
    if (!gi) return;
    if (gi->savedname[0] && !saveAs && realfileexists(gi->savedname)) {
        save_graph_with_filename(gi, gi->savedname, 0);
        return;
    }
    // The save panel's answer is the path and the type chosen, settled by the one rule of
    // names and types whether the panel is on a screen or answered by a test.
    const winsys::PanelSpec spec = save_panel(gi);
    winsys::PanelAnswer a;
    if (save_answers.empty() && !winsys::headless_app()) {
        a = winsys::run_panel(spec);
    } else if (save_answers.empty()) {
        spout21("save panel: no answer queued\n");
        return;
    } else {
        a.ok = !save_answers.front().path.empty();   // an empty path is Cancel
        a.paths = {save_answers.front().path};
        a.selected = save_answers.front().type;
        save_answers.pop_front();
    }
    if (!a.ok || a.paths.empty()) return;
    a = winsys::panel_save_choice(spec, a);
    save_graph_with_filename(gi, a.paths.front(), std::max(0, a.selected));
}

}  // namespace dorir::shell
