// The PostScript and EPS renderer (gps.h): the header and prolog written at opcode 0, one line
// per drawing operation, the trailer at the close. Coordinates are display-list units that the
// prolog scales by xratio and yratio. Every number written is finite and within +-1e6, text
// reaches the page only inside an escaped string, in the ISO 8859-1 of the prolog's fonts, and
// the output is buffered with its writes checked.
#include "engine/graphics/gps.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/base/platform.h"
#include "engine/base/reset.h"
#include "engine/base/strutil.h"
#include "engine/graphics/fnt.h"
#include "engine/graphics/gi.h"
#include "engine/graphics/gschemes.h"
#include "engine/graphics/serdraw.h"
#include "engine/output/kdm.h"
#include "engine/output/pslogo.h"
#include "engine/output/textwidth.h"

namespace dorir {

gpsstatedf trgph2ps, trgph2eps;

static const resetter reset_here({trgph2ps, trgph2eps});

namespace {

#include "engine/graphics/gpsprolog.inc"

// Limit for numbers written to the page. It also bounds the length of a formatted number, which
// keeps the lines of numbers short enough for the buffer in fmt.
constexpr double NUMMAX = 1e6;

// NaN is tested first because it fails both comparisons and would otherwise come out unchanged.
// Infinities end at the limits.
double cd(double v) {
    if (std::isnan(v)) return 0;
    return v < -NUMMAX ? -NUMMAX : v > NUMMAX ? NUMMAX : v;
}

// Truncates toward zero, so 2.7 gives 2 and -2.7 gives -2. Clamping first matters, because
// converting a double that does not fit a long is undefined.
long ci(double v) { return static_cast<long>(cd(v)); }

// Nearest integer, halves up.
long rnd(double v) { return ci(std::floor(cd(v) + 0.5)); }

// Adds one line to st->out and passes the buffer to gps_flush once it reaches 65536 bytes. A write
// error is not reported here; it stays in st->failed.
void prwr(gpsstatedf* st, const std::string& text) {
    st->out += text;
    st->out += '\n';
    if (st->out.size() >= 65536) gps_flush(st);
}

// A text line: bytes from 128 up as a backslash and three octal digits.
void prwroctal(gpsstatedf* st, const std::string& text) {
    std::string s;
    s.reserve(text.size());
    for (unsigned char c : text) {
        if (c < 128) {
            s += static_cast<char>(c);
        } else {
            // Byte 233, for example, becomes \351, which keeps the output plain ASCII.
            char b[8];
            std::snprintf(b, sizeof b, "\\%03o", c);
            s += b;
        }
    }
    prwr(st, s);
}

// The result is cut at 255 bytes. Text of free length, such as a font name or a string to print,
// is therefore joined on by the callers and not passed through here.
[[gnu::format(printf, 1, 2)]] std::string fmt(const char* f, ...) {
    char b[256];
    va_list ap;
    va_start(ap, f);
    std::vsnprintf(b, sizeof b, f, ap);
    va_end(ap);
    return b;
}

int penix(int pen) { return pen >= 0 && pen <= 9 ? pen : 0; }

// r, g and b go in holding the caller's colour. With pens in use they are overwritten from the pen
// table; otherwise maprgb works on them for the print colour setting.
void gpsmaprgb(gpsstatedf* st, int pen, int* r, int* g, int* b) {
    if (st->gi->reg.usepens) {
        const winpendf& p = st->rpen[penix(pen)];
        *r = static_cast<int>(p.pred);
        *g = static_cast<int>(p.pgreen);
        *b = static_cast<int>(p.pblue);
        return;
    }
    maprgb(st->gi, r, g, b, dorir_printcolor);
}

// Pen thickness 1 gives 0.1, 2 gives 0.15 and 3 gives 0.2. Without pens the width is converted by
// gdi_umtopt and held to at least 0.12. NaN needs its own test because it does not compare as less
// than 0.12.
double gpsmapwidth(gpsstatedf* st, int pen, double w) {
    if (st->gi->reg.usepens) return (static_cast<double>(st->rpen[penix(pen)].thick) - 1) * 0.05 + 0.1;
    w = gdi_umtopt(st->gi, w);
    return w < 0.12 || std::isnan(w) ? 0.12 : w;
}

// f holds red, green and blue as fractions. The line redefines a PostScript name which the prolog
// procedures look up when they run, so a colour change affects later drawing without the
// procedures being written again.
std::string colourline(gpsstatedf* st, const char* rgbname, const char* cmykname, const double* f) {
    if (st->cmyk) {
        double c, m, y, k;
        rgb2cmyk(&c, &m, &y, &k, f[0], f[1], f[2]);
        return fmt("/%s {%.3f %.3f %.3f %.3f} def", cmykname, cd(c), cd(m), cd(y), cd(k));
    }
    return fmt("/%s {%.3f %.3f %.3f} def", rgbname, cd(f[0]), cd(f[1]), cd(f[2]));
}

// Drawing width and height in points, 72 to the inch, after the overall and the per-axis
// percentages. A width of 6 with scale 50 and xscale 100 gives 72 * 6 * 0.5 = 216.
double W(const gpsstatedf* st) { return 72 * st->xsize * (st->scale / 100.0) * (st->xscale / 100.0); }
double H(const gpsstatedf* st) { return 72 * st->ysize * (st->scale / 100.0) * (st->yscale / 100.0); }

// ---- start -------------------------------------------------------------------------------------

void write_prolog(gpsstatedf* st) {
    const char* L = st->cmyk ? "Slcmyk setcmykcolor" : "Slrgb setrgbcolor";
    const char* S = st->cmyk ? "Sscmyk setcmykcolor" : "Ssrgb setrgbcolor";
    const char* T = st->cmyk ? "Stcmyk setcmykcolor" : "Strgb setrgbcolor";
    for (const psprocdf& p : gps_prolog) {
        prwr(st, std::string("/") + p.name + " {");
        bool inblock = false;
        for (const char* line : p.body) {
            std::string l = line;
            // A body line made of the byte 1 and a letter is a placeholder for the line, shade or
            // text colour command, in RGB or CMYK as chosen above.
            if (l.size() == 2 && l[0] == '\x01') l = l[1] == 'L' ? L : l[1] == 'S' ? S : T;
            // inblock affects only the indentation. It is cleared before the closing line is
            // written and set after the opening one, so both stand one tab in and the lines
            // between them two.
            if (l == "} if") inblock = false;
            prwr(st, (inblock ? "\t\t" : "\t") + l);
            if (l.rfind("sfill 1 eq", 0) == 0) inblock = true;
        }
        prwr(st, "} def");
    }
    prwr(st, "/cp {currentpoint} def ");
    prwr(st, "/M {moveto} def ");
    prwr(st, "/rm {rmoveto} def ");
    prwr(st, "/S {stroke} def ");
    // L strokes its segment at once, while PL only extends the current path.
    prwr(st, st->cmyk ? "/L {Slw setlinewidth Slcmyk setcmykcolor lineto Lcs S Lcr} def "
                      : "/L {Slw setlinewidth Slrgb setrgbcolor lineto Lcs S Lcr} def ");
    prwr(st, st->cmyk ? "/PL {Slw setlinewidth Slcmyk setcmykcolor lineto} def "
                      : "/PL {Slw setlinewidth Slrgb setrgbcolor lineto} def ");
    // MF copies a font dictionary under a new name with the Latin-1 encoding. FID is left out of
    // the copy because definefont supplies that entry itself. Without the new encoding, the bytes
    // from 128 up that gpstextout writes could select the wrong letters.
    static const char* const mf[] = {"/MF { % make new latin1 encoded font",
                                     "  /newfontname exch def",
                                     "  /fontname exch def",
                                     "  /fontdict fontname findfont def",
                                     "  /newfont fontdict maxlength dict def",
                                     "  fontdict {",
                                     "  exch dup /FID eq {pop pop} {exch newfont 3 1 roll put} ifelse",
                                     "  } forall",
                                     "  newfont /FontName newfontname put",
                                     "  newfont /Encoding ISOLatin1Encoding put",
                                     "  newfontname newfont definefont pop",
                                     "} def"};
    for (const char* l : mf) prwr(st, l);
}

// Sizes come first, then the ratios and the page box that depend on them. The prolog has to be
// written before the font lines, which use its MF. The r, g and b passed in are the background
// colour, used only for the fill at the end.
void gpsinit(gpsstatedf* st, int x, int y, int r, int g, int b) {
    const regdf& reg = st->gi->reg;
    st->inpoly = 0;
    // No colour fraction between 0 and 1 equals -1, so the first register change of each kind
    // writes its colour definition.
    for (int i = 0; i < 3; i++) st->textrgb[i] = st->shadergb[i] = st->linergb[i] = -1;
    st->xsize = st->usegphsize ? reg.xsize : st->prefxsize;
    st->ysize = st->usegphsize ? reg.ysize : st->prefysize;
    // Remembered here and written as Slw further down, so that gpsregsetpenchange writes a width
    // only when it differs.
    st->linewidth = gpsmapwidth(st, 0, reg.linepen.width);
    // Points per display-list unit. A width of 7.2 inches over 7200 units at 100 percent gives 72
    // * 7.2 / 7200 = 0.072.
    st->xratio = 72 * st->xsize / x * (st->scale / 100.0) * (st->xscale / 100.0);
    st->yratio = 72 * st->ysize / y * (st->scale / 100.0) * (st->yscale / 100.0);
    std::memset(&st->lsty, 0, sizeof st->lsty);
    double w = W(st), h = H(st);
    if (st->eps) {
        prwr(st, "%!PS-Adobe-2.0 EPSF-2.0");
        prwr(st, "%% This is a Dorir generated postscript file");
        // A turned drawing is h wide and w high on the page, so the box swaps its sides to match
        // the rotation written below.
        if (st->orientation == 1) {
            prwr(st, gps_bb(0, 0, h, w));
            prwr(st, gps_hiresbb(0, 0, h, w));
        } else {
            prwr(st, gps_bb(0, 0, w, h));
            prwr(st, gps_hiresbb(0, 0, w, h));
        }
        prwr(st, std::string("%%DocumentNeededResources: font ") + st->fontface);
    } else {
        prwr(st, "%!PS-Adobe-2.0");
        prwr(st, "%% This is a Dorir generated postscript file");
        if (st->prlogo) {
            std::string logo = pslogo_procs();
            // prwr adds a newline of its own, so the last one of the logo text is dropped.
            if (!logo.empty() && logo.back() == '\n') logo.pop_back();
            prwr(st, logo);
        }
    }
    prwr(st, fmt("/xratio %.6f def", cd(st->xratio)));
    prwr(st, fmt("/yratio %.6f def", cd(st->yratio)));
    write_prolog(st);
    const char* f = st->fontface;
    prwr(st, std::string("/") + f + " /" + f + "-Latin1 MF");
    prwr(st, std::string("/reg {/") + f + "-Latin1 findfont 1 scalefont setfont } def ");
    prwr(st, std::string("/fntsize {/") + f + "-Latin1 findfont exch scalefont setfont } def ");
    // Height of the drawing in inches. PostScript measures from the bottom of the page, so the top
    // margin has to be converted: page height 11, drawing height 4 and top margin 1 give 72 * (11
    // - 5) = 432 for the origin.
    double ysz = st->ysize * st->scale / 100.0 * st->yscale / 100.0;
    if (st->eps) {
        if (st->orientation == 1) {
            // Moving up by w and turning by -90 degrees sends a point (x, y) to (y, w - x), which
            // puts the whole drawing inside the box of h by w.
            prwr(st, fmt("%.4f %.4f translate", 0.0, cd(w)));
            prwr(st, "-90 rotate");
        }
    } else if (st->orientation == 0) {
        prwr(st, fmt("%.4f %.4f translate", cd(72 * st->lmargin), cd(72 * (st->pageheight - (ysz + st->tmargin)))));
    } else if (st->orientation == 1) {
        // In the turned page the drawing's top faces the right edge, so the top margin is taken
        // from the page width and the left margin from the page height. Width 8.5, drawing height
        // 4 and top margin 1 give 72 * 3.5 = 252.
        prwr(st, fmt("%.4f %.4f translate", cd(72 * (st->pagewidth - (ysz + st->tmargin))),
                     cd(72 * (st->pageheight - st->lmargin))));
        prwr(st, "-90 rotate");
    }
    prwr(st, fmt("/Slw %.3f def", cd(st->linewidth)));
    gpsmaprgb(st, 0, &r, &g, &b);
    double fr[3] = {r / 255.0, g / 255.0, b / 255.0};
    if (st->cmyk) {
        double c, m, yy, k;
        rgb2cmyk(&c, &m, &yy, &k, fr[0], fr[1], fr[2]);
        prwr(st, fmt("%.3f %.3f %.3f %.3f setcmykcolor", cd(c), cd(m), cd(yy), cd(k)));
    } else {
        prwr(st, fmt("%.3f %.3f %.3f setrgbcolor", cd(fr[0]), cd(fr[1]), cd(fr[2])));
    }
    prwr(st, fmt("%d %d %.3f %.3f Sbgfill", 0, 0, cd(w), cd(h)));
}

void gpsclose(gpsstatedf* st) {
    st->inpoly = 0;
    // The same condition under which gpsinit wrote the logo procedures; Slogo must not be called
    // without them. With b = 6 the logo is placed at x = 432 - 40.236 = 391.764 and y = -11.76,
    // below the drawing.
    if (st->prlogo && !st->eps) {
        double b = st->xsize * (st->scale / 100.0) * (st->xscale / 100.0);
        prwr(st, fmt("%.5f %.5f %.3f Slogo", cd(72 * b - 4.79 * 7 / 5 * b), cd(-1.96 * b), cd(b)));
    }
    prwr(st, "S showpage");
    prwr(st, "%%EOF");
}

// ---- lines -------------------------------------------------------------------------------------

void gpsmoveto(gpsstatedf* st, int x, int y, int dash);
void gpslineto(gpsstatedf* st, int x, int y, int dash);
void gpsline(gpsstatedf* st, int x0, int y0, int x1, int y1, int dash);

// Callbacks through which the line-pattern walker draws. d is the renderer state given to
// ls_setusrdata. A call with dash 0 goes straight to output and does not enter the walker again.
void cb_moveto(void* d, int x, int y, int dash) { gpsmoveto(static_cast<gpsstatedf*>(d), x, y, dash); }
void cb_lineto(void* d, int x, int y, int dash) { gpslineto(static_cast<gpsstatedf*>(d), x, y, dash); }
void cb_line(void* d, int x0, int y0, int x1, int y1, int dash) {
    gpsline(static_cast<gpsstatedf*>(d), x0, y0, x1, y1, dash);
}

// Prepares the walker for the current pattern, with the larger of the two metrics as the range of
// both axes. gpsmoveto and gpsline call it at the start of a line; gpslineto does not, so joined
// segments continue the same walk.
void gpsls_init(gpsstatedf* st) {
    const regdf& r = st->gi->reg;
    double m = r.x_metric > r.y_metric ? r.x_metric : r.y_metric;
    ls_init(&st->lt, &st->lsty, 0, m, 0, m);
    ls_setusrmoveto(&st->lt, cb_moveto);
    ls_setusrlineto(&st->lt, cb_lineto);
    ls_setusrline(&st->lt, cb_line);
    ls_setusrdata(&st->lt, st);
}

// Opcodes 55 to 58 take their position from gcurx and gcury, so drawing must leave these at its
// end point.
void setpos(gpsstatedf* st, int x, int y) {
    goptdf& o = st->gi->opt;
    o.gcurx = o.curx = x;
    o.gcury = o.cury = y;
}

// With a solid pen outside a polygon nothing is written. Only the position is kept, and gpslineto
// writes it as the start of its segment.
void gpsmoveto(gpsstatedf* st, int x, int y, int dash) {
    if (dash && st->lsty.n > 0) {
        gpsls_init(st);
        ls_line(&st->lt, y, x);
    } else if (st->inpoly) {
        prwr(st, fmt("%ld %ld Sm", ci(x), ci(y)));
    }
    setpos(st, x, y);
}

void gpslineto(gpsstatedf* st, int x, int y, int dash) {
    goptdf& o = st->gi->opt;
    if (dash && st->lsty.n > 0) {
        ls_line(&st->lt, y, x);
    } else if (st->inpoly) {
        prwr(st, fmt("%ld %ld SPl", ci(x), ci(y)));
    } else {
        // Outside a polygon each segment carries its own start point, read from the position
        // before setpos replaces it below.
        prwr(st, fmt("%ld %ld Sm", ci(o.gcurx), ci(o.gcury)));
        prwr(st, fmt("%ld %ld Sl", ci(x), ci(y)));
    }
    setpos(st, x, y);
}

void gpsline(gpsstatedf* st, int x0, int y0, int x1, int y1, int dash) {
    if (dash && st->lsty.n > 0) {
        gpsls_init(st);
        // The first point after gpsls_init is the start and the second draws to the end, the same
        // calls as a gpsmoveto followed by a gpslineto. y is handed over before x.
        ls_line(&st->lt, y0, x0);
        ls_line(&st->lt, y1, x1);
    } else {
        prwr(st, fmt("%ld %ld %ld %ld Sln", ci(x0), ci(y0), ci(x1), ci(y1)));
    }
    setpos(st, x1, y1);
}

// The corners are written sorted, so (500, 100) to (200, 400) comes out as 200 100 500 400. The
// current position still becomes x1, y1 as given.
void gpsrectangle(gpsstatedf* st, int x0, int y0, int x1, int y1) {
    goptdf& o = st->gi->opt;
    o.gcurx = x1;
    o.gcury = y1;
    prwr(st, fmt("%ld %ld %ld %ld %d Srect", ci(x0 < x1 ? x0 : x1), ci(y0 < y1 ? y0 : y1), ci(x0 > x1 ? x0 : x1),
                 ci(y0 > y1 ? y0 : y1), st->sfill));
}

// Rounds to whole degrees before reducing. fmod keeps the sign, so 450 gives 90 and -90 stays -90.
double angle360(double a) { return std::fmod(static_cast<double>(rnd(a)), 360.0); }

// Each angle is reduced modulo 360, which leaves the arc that "arc" draws as it was, except for
// a sweep of whole turns (the old graphics' full circle from 0 to 32767): reduced alone, its two
// ends would meet and the disc would shrink to its radius line, so it ends a turn after it starts.
void gpspieslice(gpsstatedf* st, int x, int y, int r, double a0, double a1) {
    const long sweep = rnd(a1) - rnd(a0);
    const double b0 = angle360(a0);
    // From 0 to 360 the ends are 0 and 360, and from 30 to 390 they are 30 and 390. From 350 to
    // 370 they become 350 and 10, which still draws 20 degrees because arc raises an end below its
    // start by whole turns.
    const double b1 = sweep > 0 && sweep % 360 == 0 ? b0 + 360 : angle360(a1);
    prwr(st, fmt("%ld %ld %ld %.3f %.3f %d Spie", ci(x), ci(y), ci(r), b0, b1, st->sfill));
}

// The path starts at the current position. Until gpspolyend clears inpoly, solid moves and lines
// add to this path and are not stroked one by one.
void gpspolybegin(gpsstatedf* st) {
    st->inpoly = 1;
    prwr(st, "Sbp");
    prwr(st, fmt("%ld %ld Sm", ci(st->gi->opt.gcurx), ci(st->gi->opt.gcury)));
}

void gpspolyend(gpsstatedf* st) {
    prwr(st, fmt("%d Sep", st->sfill));
    st->inpoly = 0;
}

// ---- markers -----------------------------------------------------------------------------------

long root2half(long s) { return rnd(s * std::sqrt(2.0) / 2); }

void gpsspt(gpsstatedf* st, int x, int y, long s, int k) {
    setpos(st, x, y);
    // Types 4 to 7 are the small markers, at two thirds of the size: 100 becomes 66. The limits
    // that follow come after this step and also make the casts to int below fit.
    if (k >= 4 && k <= 7) s = (2 * s) / 3;
    if (s < 2) s = 2;
    if (s > 1000000) s = 1000000;
    const gphptscaledf& m = st->ptmag;
    auto mag = [&](int pct) { return ci(axboc(static_cast<int>(s), pct, 100)); };
    auto round4 = [&](long r, const char* proc) {
        prwr(st, fmt("%ld %ld %ld %d %s", ci(x), ci(y), ci(r), st->sfill, proc));
    };
    auto round3 = [&](long r, const char* proc) { prwr(st, fmt("%ld %ld %ld %s", ci(x), ci(y), ci(r), proc)); };
    auto square = [&](long h) {
        gpsrectangle(st, static_cast<int>(x - h), static_cast<int>(y - h), static_cast<int>(x + h), static_cast<int>(y + h));
    };
    // Types 1 to 7 are scaled by the percentages in ptmag, and 8 to 18 use fixed factors. For s =
    // 100, type 8 passes 141, root2half gives 71, and applying it twice in type 17 gives 50. An
    // unknown type draws nothing, though the position has already moved.
    switch (k) {
    case 0: prwr(st, fmt("%ld %ld Spt", ci(x), ci(y))); break;
    case 1: round4(mag(m.O), "Scc "); break;
    case 2: square(mag(m.S)); break;
    case 3: round4(mag(m.T), "Soldtri"); break;
    case 4: round4(mag(m.o), "Scc "); break;
    case 5: round4(mag(m.d), "Sdia"); break;
    case 6: round3(mag(m.p), "Splu"); break;
    case 7: round3(mag(m.x), "Scro"); break;
    case 8: round4(rnd(std::sqrt(2.0 * s * s)), "Sdia"); break;
    case 9: round4(axboc(static_cast<int>(s), 4, 3), "Stri"); break;
    case 10: round3(s, "Splu"); break;
    case 11: round3(root2half(s), "Scro"); break;
    case 12: round4(s, "Sdia"); break;
    case 13: square(root2half(s)); break;
    case 14: round4(root2half(s), "Scc "); break;
    case 15: round4(s, "Stri"); break;
    case 16: round3(root2half(s), "Splu"); break;
    case 17: round3(root2half(root2half(s)), "Scro"); break;
    case 18: round3(s, "Scro"); break;
    default: break;
    }
}

void gpsspoint(gpsstatedf* st, int x, int y, int size) { gpsspt(st, x, y, size, st->gi->reg.symtype); }
void gpspoint(gpsstatedf* st, int x, int y) { gpsspoint(st, x, y, st->gi->reg.symsize); }

// ---- registers ---------------------------------------------------------------------------------

void gpsregsetpenchange(gpsstatedf* st) {
    const regdf& reg = st->gi->reg;
    int r = reg.linepen.r, g = reg.linepen.g, b = reg.linepen.b;
    gpsmaprgb(st, reg.pen, &r, &g, &b);
    double f[3] = {r / 255.0, g / 255.0, b / 255.0};
    double w = gpsmapwidth(st, reg.pen, reg.linepen.width);
    // A pattern that cannot be walked is dropped by setting n to 0, which makes the pen solid.
    // Only the renderer's copy changes; the register keeps its pattern.
    st->lsty = reg.linepen.lsty;
    if (!ls_walkable(&st->lsty)) st->lsty.n = 0;
    if (w != st->linewidth) {
        st->linewidth = w;
        prwr(st, fmt("/Slw %.3f def", cd(w)));
    }
    if (f[0] != st->linergb[0] || f[1] != st->linergb[1] || f[2] != st->linergb[2]) {
        for (int i = 0; i < 3; i++) st->linergb[i] = f[i];
        prwr(st, colourline(st, "Slrgb", "Slcmyk", f));
    }
}

// Turns the shade register into a fill flag and a colour. The flag is an operand of each shape, so
// it is set even when the colour is unchanged and the function returns early.
void gpsregsetshadechange(gpsstatedf* st) {
    const regdf& reg = st->gi->reg;
    st->shadepattern = reg.shade.pattern;
    double d;
    int p = reg.shade.pattern;
    if (p <= 8) {
        // Patterns 0 to 8 are densities from 0.1 to 0.9.
        d = (p + 1) / 10.0;
        st->sfill = 1;
    } else if (p == 9) {
        d = 1;
        st->sfill = 1;
    } else if (p == 99) {
        // Pattern 99 turns the fill off; pattern 100 fills with density 0, which is white.
        d = 1;
        st->sfill = 0;
    } else if (p == 100) {
        d = 0;
        st->sfill = 1;
    } else {
        d = 1;
    }
    int r = reg.shade.r, g = reg.shade.g, b = reg.shade.b;
    gpsmaprgb(st, reg.pen, &r, &g, &b);
    double f[3];
    int c[3] = {r, g, b};
    // Mixes the colour toward white by density and level. A component of 0 with density 0.5 and
    // level 80 gives 1 - 0.4 = 0.6, while a component of 255 stays at 1.
    for (int i = 0; i < 3; i++) f[i] = ((c[i] / -255.0) + 1) * d * reg.shade.level / -100 + 1;
    if (f[0] == st->shadergb[0] && f[1] == st->shadergb[1] && f[2] == st->shadergb[2]) return;
    for (int i = 0; i < 3; i++) st->shadergb[i] = f[i];
    prwr(st, colourline(st, "Ssrgb", "Sscmyk", f));
}

void gpsregsettextchange(gpsstatedf* st) {
    const regdf& reg = st->gi->reg;
    int r = reg.text.r, g = reg.text.g, b = reg.text.b;
    gpsmaprgb(st, reg.pen, &r, &g, &b);
    // Stick letters are drawn as lines, so the settings go to the stick-font code and no text
    // colour is written.
    if (st->korvifonts) {
        fnt_setstick(st->gi, reg.text.angle, reg.text.halign, reg.text.valign, reg.text.size);
        return;
    }
    st->textsize = reg.text.size;
    // The register holds tenths of a degree: 900 gives 90, and 4500 gives 450 and then 90.
    st->textangle = (reg.text.angle / 10) % 360;
    st->halign = reg.text.halign;
    st->valign = reg.text.valign;
    double f[3] = {r / 255.0, g / 255.0, b / 255.0};
    if (f[0] != st->textrgb[0] || f[1] != st->textrgb[1] || f[2] != st->textrgb[2]) {
        for (int i = 0; i < 3; i++) st->textrgb[i] = f[i];
        prwr(st, colourline(st, "Strgb", "Stcmyk", f));
    }
}

// ---- text ----------------------------------------------------------------------------------------

void gpstextout(gpsstatedf* st, int x, int y, int length, const char* text) {
    setpos(st, x, y);
    if (st->korvifonts) {
        regdf& reg = st->gi->reg;
        // Two patterns are saved because the renderer's may differ from the register's, for
        // instance after an unwalkable one was dropped.
        linestydf regsaved = reg.linepen.lsty, statesaved = st->lsty;
        gpsregsetpenchange(st);
        // Letters are drawn with a solid line. This must follow gpsregsetpenchange, which loads
        // the pattern from the register again.
        st->lsty.n = 0;
        fnt_drawstick(st->gi, x, y, length, text, st, gps_renderer);
        // gpsregsetpenchange copies the register's pattern into the state, so the saved state
        // pattern is put in the register for that one call and the register's own is restored
        // after it.
        reg.linepen.lsty = statesaved;
        gpsregsetpenchange(st);
        reg.linepen.lsty = regsaved;
        setpos(st, x, y);
        return;
    }
    // The display list holds the engine's bytes, which the windows show as charset_text_utf8
    // reads them; the page shows the same letters in the fonts' ISO 8859-1 (the prolog's MF).
    const size_t n = length > 0 ? ::strnlen(text, static_cast<size_t>(length)) : 0;
    const std::string shown = tw_latin1(charset_text_utf8(text, n));
    std::string esc;
    // A bare parenthesis or backslash could end or change the PostScript string, so each gets a
    // backslash. This is done before prwroctal, whose own backslashes must not be doubled.
    for (char c : shown) {
        if (c == '(' || c == ')' || c == '\\') esc += '\\';
        esc += c;
    }
    const regdf& reg = st->gi->reg;
    // Letter height in display-list units: a metric of 28800 over 4 inches and size 12 give 28800
    // * 12 / 288 = 1200.
    long h = rnd(reg.y_metric * st->textsize / (72 * reg.ysize));
    double t;
    // Vertical alignment as a shift from the baseline. For h = 100 it is -70 for 0, -35 for 1 and
    // 30 for 3; other values give no shift.
    switch (st->valign) {
    case 0: t = static_cast<double>(axboc(static_cast<int>(h), 3, 10) - h); break;
    case 1: t = -(axboc(static_cast<int>(h), 7, 10) / 2); break;
    case 3: t = axboc(static_cast<int>(h), 3, 10); break;
    default: t = 0; break;
    }
    double th = st->textangle * M_PI / 180;
    // The shift is applied at right angles to the text: at 0 degrees it moves y by t, at 90
    // degrees it moves x by -t.
    long xp = ci(x + rnd(-std::sin(th) * t)), yp = ci(y + rnd(std::cos(th) * t));
    static const char* const procs[] = {"Stxtl", "Stxtc", "Stxtr"};
    // procs has three entries, so a larger halign draws nothing.
    if (st->halign > 2) return;
    prwroctal(st, fmt("%ld %ld %.3f %ld (", xp, yp, static_cast<double>(st->textangle), ci(h)) + esc + ") " +
                      procs[st->halign]);
}

// ---- serset opcodes -------------------------------------------------------------------------------

void gpspointcloud(gpsstatedf* st, const goptdf& o) {
    pointcloud(o, [st](int y, int x) { gpspoint(st, y, x); });
}

void serset_opcode(gpsstatedf* st, int code) {
    goptdf& o = st->gi->opt;
    serwalk w{st->gi, o.id, o.xvar, o.yvar};
    switch (code) {
    case 146: gpspointcloud(st, o); break;
    case 147: w.points(true, [&](int, int X, int Y) { gpspoint(st, X, Y); }); break;
    case 149:
        w.line([&](int X, int Y) { gpsmoveto(st, X, Y, 1); }, [&](int X, int Y) { gpslineto(st, X, Y, 1); });
        break;
    case 152: {
        if (!o.fmt[0]) break;
        char fmtc[GDL_FMTMAX + 1];
        // Format and variable are copied before the walk, since drawing each text writes to the
        // same opt record.
        copyz(fmtc, o.fmt);
        int vvar = o.vvar;
        char text[512];
        w.points(false, [&](int i, int X, int Y) {
            ser_valuetext(vvar, i, fmtc, text);
            gpstextout(st, X, Y, static_cast<int>(std::strlen(text)), text);
        });
        break;
    }
    case 153: break;  // labels name class-system objects of the run that wrote them: nothing to draw
    case 154: {
        int wvar = o.wvar;
        double scale = o.scale;
        w.points(true, [&](int i, int X, int Y) {
            double wt = serset_data(wvar, i);
            // A negative, missing or NaN weight becomes misval, and its point is skipped. The
            // square root makes a marker's area follow the weight: symsize 50, weight 4 and scale
            // 1 give size 100.
            wt = wt >= 0 && wt < misval ? std::sqrt(wt) : misval;
            if (wt >= misval) return;
            gpsspoint(st, X, Y, static_cast<int>(rnd(st->gi->reg.symsize * (wt * scale))));
        });
        break;
    }
    default: break;
    }
}

}  // namespace

// ---- entry points --------------------------------------------------------------------------------

void init_tr_graph() {
    // Both states start as closed, so an end notice that comes without a start writes no trailer.
    // The eps flag must be set before gps_copyscheme, which chooses the preferences by it.
    trgph2ps.closed = 1;
    trgph2ps.eps = 0;
    trgph2eps.closed = 1;
    trgph2eps.eps = 1;
}

// Spaces, slashes, parentheses and other PostScript delimiters are refused because gpsinit writes
// the name unquoted into the program text.
bool gps_fontname_ok(const char* face) {
    size_t n = std::strlen(face);
    if (n < 1 || n > 127) return false;
    for (size_t i = 0; i < n; i++) {
        char c = face[i];
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                  c == '_' || c == '.';
        if (!ok) return false;
    }
    return true;
}

// Fills the state from the stored preferences. It has to run before the replay, because gpsinit
// reads the sizes and percentages and the pen functions read rpen. Margins and page size are
// copied for PostScript only, since EPS output is placed without them.
void gps_copyscheme(gpsstatedf* st) {
    const gprnprefdf& p = st->eps ? gsch_eps : gsch_ps;
    st->prefxsize = p.xsize;
    st->prefysize = p.ysize;
    st->usegphsize = p.usegphsize;
    st->scale = p.mag;
    st->xscale = p.xmag;
    st->yscale = p.ymag;
    st->korvifonts = p.korvifonts;
    st->prlogo = p.prlogo;
    st->cmyk = p.prcmyk;
    st->orientation = p.orientation2;
    copyz(st->fontface, p.fontface);
    if (st->eps) {
        st->preview = p.preview;
    } else {
        st->preview = 0;
        st->tmargin = p.tmargin;
        st->lmargin = p.lmargin;
        st->pagesize = p.pagesize;
        st->pageheight = p.pageheight;
        st->pagewidth = p.pagewidth;
    }
    // A scheme number out of range falls back to scheme 0.
    const gschemedf& s = gsch[p.scheme >= 0 && p.scheme < GSCH_N ? p.scheme : 0];
    gsch_topens(s, st->rpen, &st->ptmag, true);
    st->usepens = s.usepens;
}

// The first short write sets failed for good: nothing more is written, every later call returns 1,
// and the buffer is still emptied so it cannot grow. prwr flushes only large buffers and gpsclose
// does not flush, so a last call is needed after the replay.
int gps_flush(gpsstatedf* st) {
    if (!st->failed && !st->out.empty()) {
        if (dorir_write(st->fd, st->out.data(), st->out.size()) != static_cast<long>(st->out.size()))
            st->failed = true;
    }
    st->out.clear();
    return st->failed ? 1 : 0;
}

// Draws one display-list operation whose operands are already in gi->opt. It returns 1 only at the
// close opcode and 0 otherwise, including for opcodes it does not draw.
int gps_renderer(void* data, int code) {
    gpsstatedf* st = static_cast<gpsstatedf*>(data);
    goptdf& o = st->gi->opt;
    switch (code) {
    case 0: gpsinit(st, o.x, o.y, o.r, o.g, o.b); break;
    case 15:
        gpsclose(st);
        // Marks the trailer as written, so that a following GDL_REND does not write it again.
        st->closed = 1;
        return 1;
    case 48: gpsline(st, o.x0, o.y0, o.x1, o.y1, 1); break;
    case 49: gpslineto(st, o.x1, o.y1, 1); break;
    case 50: gpsmoveto(st, o.x0, o.y0, 1); break;
    case 51: gpsrectangle(st, o.x0, o.y0, o.x1, o.y1); break;
    case 52: gpspoint(st, o.x0, o.y0); break;
    case 55: gpspoint(st, o.gcurx, o.gcury); break;
    case 56: gpstextout(st, o.gcurx, o.gcury, o.tlen, o.tstring); break;
    // Relative form: from position (100, 200), offsets 30 and -50 lead to (130, 150).
    case 57: gpslineto(st, o.gcurx + o.x1, o.gcury + o.y1, 1); break;
    case 58: gpsmoveto(st, o.gcurx + o.x0, o.gcury + o.y0, 1); break;
    case 59: gpspolybegin(st); break;
    case 60: gpspolyend(st); break;
    case 61: gpsspoint(st, o.x0, o.y0, o.radius); break;
    case 146: case 147: case 149: case 152: case 153: case 154: serset_opcode(st, code); break;
    case 148:
        // Only the pen, shade and text registers lead to output here; other values of subop write
        // nothing.
        if (o.subop == 5) gpsregsetpenchange(st);
        if (o.subop == 9) gpsregsetshadechange(st);
        if (o.subop == 15) gpsregsettextchange(st);
        break;
    case 150: gpstextout(st, o.x0, o.y0, o.tlen, o.tstring); break;
    case 151: gpspieslice(st, o.x0, o.y0, o.radius, o.da0, o.da1); break;
    case GDL_RSTART: st->closed = 0; break;
    case GDL_REND:
        // Supplies the trailer for a display list that ended without a close opcode.
        if (!st->closed) {
            st->closed = 1;
            gpsclose(st);
        }
        break;
    default: break;
    }
    return 0;
}

// Black is the smallest of the three complements and is then taken out of each, so k must be final
// before the subtractions. Red 0.2, green 0.4 and blue 0.6 give 0.4, 0.2, 0 and black 0.4.
void rgb2cmyk(double* c, double* m, double* y, double* k, double r, double g, double b) {
    *c = 1 - r;
    *m = 1 - g;
    *y = 1 - b;
    *k = *c < *m ? *c : *m;
    if (*y < *k) *k = *y;
    *c -= *k;
    *m -= *k;
    *y -= *k;
}

// Upper corner as a whole number that is never below v, so the box does not cut the drawing. 432
// stays 432, 431.2 gives 432, and 431.7 gives 433.
static long bbup(double v) {
    double r = std::floor(v);
    return v == r ? ci(v) : rnd(v + 1);
}

std::string gps_bb(double llx, double lly, double urx, double ury) {
    // The four percent signs print as two. cd is applied before bbup because bbup works on its
    // argument unclamped, while rnd clamps by itself.
    return fmt("%%%%BoundingBox: %ld %ld %ld %ld", rnd(llx), rnd(lly), bbup(cd(urx)), bbup(cd(ury)));
}

std::string gps_hiresbb(double llx, double lly, double urx, double ury) {
    return fmt("%%%%HiResBoundingBox: %.3f %.3f %.3f %.3f", cd(llx), cd(lly), cd(urx), cd(ury));
}

}  // namespace dorir
