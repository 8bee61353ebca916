// The PostScript and EPS renderer: a renderer (gdl.h) that writes a fixed prolog of procedures
// and then one short line per drawing operation in display-list units, which the prolog scales
// to points. One state record serves the PostScript translator, another the EPS translator.
#pragma once
#include <string>

#include "engine/base/base.h"
#include "engine/graphics/gdl.h"
#include "engine/graphics/linesty.h"

namespace dorir {

struct gpsstatedf {
    ginfodf* gi;              // the graph being played back
    int fd;                   // output file
    double xsize, ysize;      // size of the graph in inches for this output
    double textrgb[3];        // text colour last written (fractions; -1 after the start)
    double textsize;          // text size last applied (points)
    int textangle;            // text angle last applied, whole degrees
    u8 halign, valign;        // text alignments last applied
    double shadergb[3];       // fill colour last written
    u8 shadepattern;          // fill pattern last applied
    double linergb[3];        // line colour last written
    double linewidth;         // line width last written (points)
    lstrackdf lt;             // dash tracker
    linestydf lsty;           // dash pattern in force (n 0 solid)
    double xratio, yratio;    // points per display-list unit
    u8 closed;                // the trailer has been written
    winpendf rpen[10];        // the scheme's pens
    gphptscaledf ptmag;       // marker magnifications, each already times all
    u8 usepens;               // copied from the scheme
    u8 korvifonts;            // all text with the stroke font
    char fontface[499];       // PostScript font name
    double prefxsize, prefysize;  // graph size from the preferences and options
    u8 usegphsize;            // use the graph's own size instead
    double lmargin, tmargin;  // page margins in inches (PostScript)
    int scale, xscale, yscale;  // magnifications in percent
    u8 prlogo;                // draw the logo (PostScript)
    u8 cmyk;                  // colours as CMYK
    u8 preview;               // EPS preview asked for (none is made in dorir-wx)
    int orientation;          // 0 portrait, 1 landscape
    int pagesize;             // paper size code
    double pageheight, pagewidth;  // paper size in inches (PostScript)
    u8 eps;                   // 1 the EPS translator
    u8 sfill;                 // shapes are filled
    u8 inpoly;                // a polygon is open
    // The output buffer: writes are checked; after a failed write nothing more is written.
    std::string out;
    bool failed;
};

extern gpsstatedf trgph2ps, trgph2eps;

// Prepares the two states (closed, PostScript and EPS).
void init_tr_graph();
// Copies the EPS or PostScript preferences and their scheme into the state.
void gps_copyscheme(gpsstatedf* st);
int gps_renderer(void* data, int code);
// Writes what is buffered; 0, or 1 when a write of the output failed.
int gps_flush(gpsstatedf* st);
// True when a font face may stand in PostScript as a name: letters, digits, "-", "_", ".",
// 1-127 characters.
bool gps_fontname_ok(const char* face);

// Helpers with a fixed result, also used by tests.
void rgb2cmyk(double* c, double* m, double* y, double* k, double r, double g, double b);
std::string gps_bb(double llx, double lly, double urx, double ury);
std::string gps_hiresbb(double llx, double lly, double urx, double ury);

}  // namespace dorir
