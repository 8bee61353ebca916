// Pen schemes and graph output preferences: the six schemes a graph draws with when its use-pens
// register is on, and the records that size and letter graphs on the screen, the printer and
// in PostScript and EPS files. Start-up sets the defaults and loads them from the preference
// store (commands/graphics/gprefscmd.cpp); exit saves them; gprefs shows and changes them. dorir-wx
// has no picture-export record.
#pragma once
#include "engine/base/base.h"
#include "engine/graphics/gdl.h"

namespace dorir {

// One pen of a scheme.
struct gschpendf {
    int red, green, blue;  // 0-255
    int thick;             // line thickness in pixels
};

// A pen scheme.
struct gschemedf {
    int type;              // the scheme's number, 0-5
    gschpendf pen[10];     // pen 0 the background, 1-9 drawing pens
    int mag[8];            // magnifications in percent: all, O, o, S, T, d, p, x
    u8 usepens;            // copied into a graph's gipen.usepens
    char name[35];         // label
};

enum : int { GSCH_BLACKBG, GSCH_WHITEBG, GSCH_MONO, GSCH_CUSTOM1, GSCH_CUSTOM2, GSCH_CUSTOM3, GSCH_N };
enum : int { MAG_ALL, MAG_O, MAG_o, MAG_S, MAG_T, MAG_d, MAG_p, MAG_x };

// Screen graphs (section "gscreen").
struct gscrprefdf {
    int scheme;             // scheme number (0)
    double xsize, ysize;    // size in inches when the graph's own is not used (6 x 4)
    u8 usegphsize;          // use the size stored with the graph (1)
    u8 dithick;             // use the pens' thicknesses (0)
    u8 korvifonts;          // stroke font for graph text (0)
    char fontface[499];     // font name ("DejaVu Sans")
};

// Printer, PostScript and EPS graphs (sections "gprinter", "gpsprinter", "gepsprinter").
struct gprnprefdf {
    int scheme;             // scheme number (2)
    double xsize, ysize;    // size in inches (6 x 4)
    u8 usegphsize;          // use the size stored with the graph (1)
    double tmargin, lmargin;  // margins in inches (1, 1)
    int mag, xmag, ymag;    // magnifications in percent (100)
    u8 prlogo;              // print the logo (1)
    u8 preview;             // EPS preview (0; kept, no preview is made in dorir-wx)
    int orientation;        // printer: 1 portrait .. 4 rotated landscape
    u8 korvifonts;          // stroke font (0)
    char fontface[499];     // font name ("Helvetica" for EPS and PostScript)
    int orientation2;       // EPS and PostScript: 0 portrait, 1 landscape
    int pagesize;           // PostScript: page-size code (0 letter)
    double pageheight, pagewidth;  // PostScript: page size in inches (11 x 8.5)
    u8 prcmyk;              // EPS and PostScript: colours as CMYK (0)
};

// Export (picture and PDF) preferences.
struct gwmfprefdf {
    int scheme;             // scheme number (2)
    double xsize, ysize;    // size in inches (6 x 4)
    int resx, resy;         // dots per inch (72)
    u8 usegphsize;          // use the size stored with the graph (1)
    int mag, xmag, ymag;    // magnifications in percent (100)
    u8 korvifonts;          // stroke font (0)
    char fontface[499];     // font name ("DejaVu Sans")
};

extern gschemedf gsch[GSCH_N];
extern gwmfprefdf gsch_wmf;
void gsch_init_wmf_prefs(gwmfprefdf* p);
extern gscrprefdf gsch_scr;
extern gprnprefdf gsch_prn, gsch_eps, gsch_ps;

// The keyword of a scheme number ("blackbg" ... "custom3"; "" for another number).
const char* gsch_keyword(int scheme);
void gsch_init_schemes();
void gsch_init_ascheme(gschemedf* s);
void gsch_init_screen_prefs(gscrprefdf* p);
void gsch_init_printer_prefs(gprnprefdf* p, int helvetica);
void gsch_init_eps_prefs(gprnprefdf* p);
void gsch_init_ps_prefs(gprnprefdf* p);
// All records and schemes to their defaults (start-up).
void gsch_init_all();

// A scheme into a graph's or a renderer's pens: the ten pens' colours and thicknesses (1 when
// thick is off), the overall marker magnification, and each letter's times the overall one.
void gsch_topens(const gschemedf& s, winpendf* pens, gphptscaledf* mag, bool thick);

// round(a * b / c) in integers, halves up: ((2ab) / c + 1) / 2.
int axboc(int a, int b, int c);

}  // namespace dorir
