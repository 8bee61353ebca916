// The graph translators that need the graph windows (gph2pdf, Graph2pdf, gph2prn, Graph2prn,
// Graph2png, Graph2tif, Graph2jpg, Graph2gif) and the TIFF preview of EPS files. The pictures,
// the PDF and the printed page are drawn by the window-system front end (gwinhooks); these
// routines choose the graph, read the options, refuse what cannot be written before anything is
// drawn, and report.
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/strutil.h"
#include "engine/base/tmpnames.h"
#include "engine/files/fileio.h"
#include "engine/files/kvnewfile.h"
#include "engine/files/sysdirs.h"
#include "engine/graphics/gi.h"
#include "engine/graphics/gphfile.h"
#include "engine/kernel/trgph.h"
#include "engine/graphics/gschemes.h"
#include "engine/graphics/gwin.h"
#include "engine/kernel/transl.h"
#include "engine/output/spout.h"
#include "engine/parse/options.h"
#include "engine/parse/tokenizer.h"

namespace dorir {

namespace {

int errs(const std::string& text, int rc) { return errret((text + "\n").c_str(), rc); }

// An output that exists is kept unless replace was asked.
int check_output(const char* outname, int mode) {
    if (!(mode & KV_REPLACE) && realfileexists(outname)) return fierr(RC_FILEEXISTS, outname);
    return 0;
}

// The size, magnification, scheme and pen options of the PDF and printer readers, on the graph's
// pens and sizes: a size given turns the graph's own size off.
int size_pen_options(gipendf* p) {
    bool sized = false;
    if (int rc = tropt_num("xsize", 2, 0.5, 20, &p->xsize, &sized)) return rc;
    if (int rc = tropt_num("ysize", 2, 0.5, 20, &p->ysize, &sized)) return rc;
    if (sized) p->usegphsize = 0;
    if (int rc = tropt_int("mag", 3, &p->scale)) return rc;
    if (int rc = tropt_int("xmag", 3, &p->xscale)) return rc;
    if (int rc = tropt_int("ymag", 3, &p->yscale)) return rc;
    if (int rc = scheme_pen_options(p->rpen, &p->ptmag, &p->usepens)) return rc;
    return 0;
}

// The PDF options on the graph's pens and sizes (after the export preferences were copied in).
int tr_2wmf_getopt(gipendf* p) {
    char b[246];
    findargn("fontface", 8, b, 246, 1);
    if (b[0]) copyz(p->fontface, b);
    if (int rc = tropt_onoff("usegphsize", 6, &p->usegphsize)) return rc;
    if (int rc = tropt_int("resx", 4, &p->resx)) return rc;
    if (int rc = tropt_int("resy", 4, &p->resy)) return rc;
    if (int rc = size_pen_options(p)) return rc;
    if (int rc = chkopt()) return rc;
    // Resolutions and magnifications make the page; none may make it empty or absurd.
    for (int v : {p->resx, p->resy, p->scale, p->xscale, p->yscale})
        if (v < 1 || v > 10000) return errs("resolution and magnification must be between 1 and 10000", 198);
    return 0;
}

// Writes the PDF of gio on gi to outname: the export flag set for the drawing. With replace, a
// file not there is noted as every translator's output is (kv_replacenote).
int writepdf(ginfodf* gi, giodf* gio, const char* outname, int mode) {
    if (!gwinhooks.savetopdf) return transerr(7);
    kv_replacenote(outname, mode);
    std::string path = pfilewcd(outname);
    int rc = gwinhooks.savetopdf(gi, gio, path.c_str());
    gi->exporting = 0;
    gi->finished = 1;
    if (rc < 0) return transerr(7);
    if (rc > 0) return rc;
    return filewritten(outname, "PDF");
}

// A graph file's display list and the record of its own it plays on, so that the graph in memory
// keeps its registers; the input file is the caller's to close.
struct gphfile {
    std::unique_ptr<giodf> gio = std::make_unique<giodf>();
    std::unique_ptr<ginfodf> gi = std::make_unique<ginfodf>();
    ~gphfile() { gio->gio_is_on = 0; }
};

// Opens the display list of the graph file on infd into f; 0, or the code (reported). A graph
// file begins 0x81 0x84; anything else is no display list of this program, refused before
// anything is drawn or written.
int open_gphfile(int infd, gphfile* f) {
    f->gio->fd = infd;
    f->gio->readonly = 1;
    if (open_gio(f->gio.get())) return transerr(1);
    const giodf& g = *f->gio;
    if (g.gioend < 2 || g.giobuf[0] != 0x81 || g.giobuf[1] != 0x84) return graphreaderr(GDL_NOTLIST, nullptr);
    gi_zap_ginfo(f->gi.get());
    f->gi->gio.fd = -1;
    return 0;
}

// The graph printer options on the graph's pens and sizes (after the printer preferences were
// copied in).
int tr_gph2prn_getopt(gipendf* p) {
    if (int rc = tropt_onoff("logo", 4, &p->prlogo)) return rc;
    name_t orient;
    findargname("orientation", 3, orient);
    if (orient[0]) {
        std::string w = orient;
        for (char& c : w) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        static const struct {
            const char* word;
            int min, code;
        } words[] = {{"portrait", 1, 1}, {"landscape", 1, 2}, {"rportrait", 2, 3}, {"rlandscape", 2, 4}};
        int code = 0;
        for (const auto& k : words)
            if (!code && cmdcmp(w.c_str(), k.word, k.min)) code = k.code;
        if (!code) return invalidopt2("orientation", orient);
        p->orientation = code;
    }
    if (int rc = tropt_onoff("usegphsize", 6, &p->usegphsize)) return rc;
    if (int rc = tropt_num("lmargin", 2, 0, 20, &p->lmargin)) return rc;
    if (int rc = tropt_num("tmargin", 2, 0, 20, &p->tmargin)) return rc;
    if (int rc = size_pen_options(p)) return rc;
    return chkopt();
}

// Prints gio on gi with the printer preferences and the options: to the printer, or into the
// file outname (which must be writable, and is kept unless replace was asked).
int printlist(ginfodf* gi, giodf* gio, const char* outname, int mode) {
    if (*outname)
        if (int rc = check_output(outname, mode)) return rc;
    gi->printing = 1;
    gi_copyscheme(gi);
    if (int rc = tr_gph2prn_getopt(&gi->gipen)) {
        gi->printing = 0;
        return rc;
    }
    if (!gwinhooks.printlist) {
        gi->printing = 0;
        return transerr(4);
    }
    if (*outname) kv_replacenote(outname, mode);
    const std::string path = *outname ? pfilewcd(outname) : "";
    if (gwinhooks.printlist(gi, gio, path.c_str())) return transerr(5);
    return 0;
}

}  // namespace

int tr_gph2prn(int infd, const char* outname, int mode) {
    gphfile f;
    if (int rc = open_gphfile(infd, &f)) return rc;
    return printlist(f.gi.get(), f.gio.get(), outname, mode);
}

int tr_Graph2prn(const char* outname, int mode) {
    ginfodf* gi = gwin_present() ? topgi() : nullptr;
    if (!gi || !gi->controller || !gi->finished) return transerr(2);
    if (rewind_gio(&gi->gio)) return transerr(3);
    return printlist(gi, &gi->gio, outname, mode);
}

int tr_gph2pdf(int infd, const char* outname, int mode) {
    gphfile f;
    if (int rc = open_gphfile(infd, &f)) return rc;
    if (!*outname) return errs("must specify output file", 198);
    if (int rc = check_output(outname, mode)) return rc;
    ginfodf* gi = f.gi.get();
    gi->exporting = 1;
    gi_copyscheme(gi);
    if (int rc = tr_2wmf_getopt(&gi->gipen)) return rc;
    return writepdf(gi, f.gio.get(), outname, mode);
}

int tr_Graph2pdf(const char* outname, int mode) {
    ginfodf* gi = gwin_present() ? topgi() : nullptr;
    if (!gi || !gi->controller || !gi->finished) return transerr(2);
    if (rewind_gio(&gi->gio)) return transerr(3);
    if (!*outname) return errs("must specify output file", 198);
    if (int rc = check_output(outname, mode)) return rc;
    gi->exporting = 1;
    gi_copyscheme(gi);
    if (int rc = tr_2wmf_getopt(&gi->gipen)) {
        gi->exporting = 0;
        return rc;
    }
    return writepdf(gi, &gi->gio, outname, mode);
}

int tr_bitmap_size(double xsize, double ysize, int* width, int* height) {
    int w = *width, h = *height;
    int xs = static_cast<int>(xsize * 100), ys = static_cast<int>(ysize * 100);
    if (w < 0 && h > 0 && ys > 0) w = axboc(h, xs, ys);
    else if (w > 0 && h < 0 && xs > 0) h = axboc(w, ys, xs);
    // A side given, or computed from one given, must make a picture; nothing is allocated for
    // a side that cannot be.
    bool any = *width > 0 || *height > 0;
    if (any && (w < 1 || h < 1)) return errs("width() and height() must give a picture at least 1 pixel wide and high", 198);
    if (w > 16384 || h > 16384) return errs("width() and height() may not exceed 16384", 198);
    *width = w, *height = h;
    return 0;
}

int tr_bitmap(const char* gname, const char* outname, int mode, int code) {
    ginfodf* gi = nullptr;
    if (gwin_present()) gi = *gname ? gifromname(gname) : topgi();
    if (!gi) return transerr(8);
    if (!gi->controller || !gi->finished) return transerr(2);
    int w = findopta("width", 3, -1), h = findopta("height", 3, -1);
    if (int rc = chkopt()) return rc;
    if (!*outname) return errs("must specify output file", 198);
    if (int rc = check_output(outname, mode)) return rc;
    if (int rc = tr_bitmap_size(gi->greg.xsize, gi->greg.ysize, &w, &h)) return rc;
    if (!gwinhooks.savetobitmap) return transerr(2);
    kv_replacenote(outname, mode);
    int rc;
    {
        keep fixed(gi->keepsize, static_cast<u8>(w > 0 && h > 0 ? 1 : gi->keepsize));
        rc = gwinhooks.savetobitmap(gi, pfilewcd(outname).c_str(), w, h, code);
    }
    if (rc) return rc;
    const char* kind = code == 18 ? "GIF" : code == 31 ? "TIFF" : code == 32 ? "JPG" : "PNG";
    return filewritten(outname, kind);
}

// ---- the EPS preview ------------------------------------------------------------------------

namespace {

// Checked writes: a short write is a failure (699 when the disk is full, else 691).
int putall(int fd, const void* data, size_t n) {
    long w = dorir_write(fd, data, n);
    if (w == static_cast<long>(n)) return 0;
    return errno == ENOSPC ? 699 : 691;
}

int copyall(int from, int to) {
    if (::lseek(from, 0, SEEK_SET) != 0) return RC_IO;
    char buf[1024];
    for (;;) {
        long r = dorir_read(from, buf, sizeof buf);
        if (r < 0) return RC_IO;
        if (r == 0) return 0;
        if (int rc = putall(to, buf, static_cast<size_t>(r))) return rc;
    }
}

void put32(unsigned char* p, uint32_t v) {
    for (int i = 0; i < 4; i++) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

}  // namespace

int gpscreatepreview(ginfodf* gi, const gpsstatedf* st, const char* filename) {
    if (!st->preview) return RC_IO;
    fdguard eps(::open(filename, O_RDONLY | O_CLOEXEC));
    if (eps.get() < 0) return fierr(RC_FILEOPEN, filename);
    struct stat sb {};
    if (::fstat(eps.get(), &sb) != 0) return RC_IO;
    off_t L = sb.st_size;
    // The picture goes to a private temporary file made exclusively.
    char pic[TMPFN_LEN];
    mktmpfn(pic);
    tmpguard picgone(pic);
    {
        int fd = opentmpfile(pic);
        if (fd < 0) return RC_IO;
        ::close(fd);
    }
    double W = 72 * st->xsize * (st->scale / 100.0) * (st->xscale / 100.0);
    double H = 72 * st->ysize * (st->scale / 100.0) * (st->yscale / 100.0);
    if (!(W >= 1 && H >= 1 && W <= 16384 && H <= 16384)) return RC_IO;
    if (!gwinhooks.savetobitmap || gwinhooks.savetobitmap(gi, pic, static_cast<int>(W), static_cast<int>(H), 31)) return RC_IO;
    fdguard tif(::open(pic, O_RDONLY | O_CLOEXEC));
    if (tif.get() < 0) return RC_IO;
    struct stat tb {};
    if (::fstat(tif.get(), &tb) != 0) return RC_IO;
    off_t T = tb.st_size;
    if (L > 0x7fffffff - 32 || T > 0x7fffffff) return RC_IO;
    // The output is made beside the EPS file and renamed over it when complete, so that a
    // failure leaves the EPS file as it was (engine/files/kvnewfile.h).
    kvnewfiledf output;
    if (kv_create(&output, filename, KV_REPLACE | KV_NOMSG)) return RC_IO;
    const int ofd = output.fd;
    unsigned char head[32];
    static const unsigned char EPS_id[4] = {0xC5, 0xD0, 0xD3, 0xC6};
    std::memcpy(head, EPS_id, 4);
    const uint32_t fields[6] = {32, static_cast<uint32_t>(L), 0, 0, static_cast<uint32_t>(32 + L),
                                static_cast<uint32_t>(T)};
    for (int i = 0; i < 6; i++) put32(head + 4 + 4 * i, fields[i]);
    head[28] = 0xFF, head[29] = 0xFF, head[30] = 0, head[31] = 0;
    if (int rc = putall(ofd, head, sizeof head)) return rc;
    if (int rc = copyall(eps.get(), ofd)) return rc;
    if (int rc = copyall(tif.get(), ofd)) return rc;
    if (::fsync(ofd) != 0) return errno == ENOSPC ? 699 : 691;
    return kv_commit(&output) ? RC_IO : 0;
}

}  // namespace dorir
