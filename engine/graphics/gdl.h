// The display list: the operation record (goptdf) every opcode passes through, the drawing
// registers (regdf), the graph record (ginfodf), the encoder that appends opcodes to a graph's
// byte buffer and executes each at once, the executor and the decoder that plays a list back
// through a renderer. The stream's format is written once, in gdlcodec.h.
//
// Stream: one unsigned opcode byte, then its operands (u8, i16, i32, f64, or an 8-byte
// opaque value), multi-byte operands least significant byte first (byte-order code 2 in the
// header). Every list begins 0x81 0x84 release byte-order, then register 32, register 33 and
// opcode 0; it ends with opcode 15.
#pragma once
#include <string>

#include "engine/base/base.h"
#include "engine/graphics/gedistate.h"
#include "engine/graphics/gio.h"
#include "engine/graphics/linesty.h"

namespace dorir {

constexpr int GDL_TEXTMAX = 503;   // characters of a text operand
constexpr int GDL_FACEMAX = 127;   // characters of a font face
constexpr int GDL_FMTMAX = 48;     // characters of a display format
constexpr int GDL_RELEASE = 33;    // release of every current stream
constexpr int GDL_OLDRELEASE = 8;  // release of a legacy stream started by the old primitives

// Codes a renderer receives besides the opcodes.
constexpr int GDL_RSTART = 5000;   // drawing or playback starts
constexpr int GDL_REND = 5001;     // drawing or playback ends

// Decoder results besides 0 (continue) and 1 (the renderer stopped).
enum : int {
    GDL_NOTLIST = 6000,   // not a display list of this program, or an opcode outside the table
    GDL_LEGACY = 6001,    // a legacy release
    GDL_UPDATED = 6002,   // a release from an updated version
    GDL_NEWER = 6003,     // a newer release
    GDL_READERR = 691,    // a read error (or a count or size no stream of ours holds)
};

// The box of a point cloud (opcode 146), display-list units.
struct gboxdf {
    int xmin, ymin, xmax, ymax;
};

// The operation record: filled by the encoder before execution or by the decoder from the
// stream; the renderers read it. Which fields an opcode fills is given by gdlcodec.h.
struct goptdf {
    int op;                     // opcode being executed (-1 at the end of the data)
    u8 sig2, rel, byteOrder;    // opcode 129: second signature byte, release, byte order
    int curx, cury;             // current position in device units (kept by the renderer)
    int gcurx, gcury;           // current position in display-list units (kept by the renderer)
    int x0text, y0text, x1text, y1text;  // box of the last text measured by the renderer
    int x, y;                   // opcode 0: metric extents
    double dx, dy;              // opcode 0: size in inches
    double xalpha, xbeta, yalpha, ybeta, gbeta, jitter, jitterseed;  // registers 16-19, 24-26
    double scale;               // opcode 154: weight scale
    int pen;                    // register 3
    u8 trans;                   // registers 29, 30
    u8 scatterline_connect_type, scatterline_connect_missing;  // registers 21, 22
    int r, g, b;                // colours: registers 4, 6, 10; opcode 0 background
    int x0, y0, x1, y1;         // coordinates of drawing opcodes
    double dx0, dy0, dx1, dy1;  // registers 27 (dx0 low, dx1 high), 28 (dy0 low, dy1 high)
    int time;                   // opcode 53
    int id, xvar, yvar, vvar, wvar;  // serset id and variables: 146, 147, 149, 152-154
    u64 ptr;                    // opcode 153: an opaque reference, never an address
    gboxdf gb;                  // opcode 146
    int tlen;                   // text length without the terminator
    char tstring[GDL_TEXTMAX + 1];  // text of 56, 150
    char fmt[GDL_FMTMAX + 1];   // display format of 152
    int radius;                 // register 2, opcodes 61 (size) and 151
    double da0, da1;            // opcode 151 angles in degrees
    int subop;                  // register number of 148
    u8 sym;                     // register 1
    double level;               // register 7
    u8 shade;                   // register 8
    double dsize;               // register 11
    double dwidth;              // register 23
    int a0;                     // register 12, tenths of a degree
    u8 align;                   // registers 13, 14
    char fontface[GDL_FACEMAX + 1];  // register 31
    linestydf lsty;             // register 20
    u8 inpoly;                  // encoder state: a polygon is open
    u8 usepens, gctype;         // registers 33, 32
};

struct linependf {
    double width;    // line width, display-list units
    int r, g, b;     // colour
    linestydf lsty;  // dash pattern
    u8 changed;      // set since last applied
};
struct shadedf {
    int r, g, b;     // colour
    double level;    // intensity in percent
    u8 pattern;      // 0-9, 99 none, 100 background
    u8 changed;
};
struct textdf {
    int r, g, b;
    double size;          // points
    int angle;            // tenths of a degree
    u8 halign;            // 0 left, 1 centre, 2 right
    u8 valign;            // 0 top, 1 middle, 2 baseline, 3 bottom
    char fontface[GDL_FACEMAX + 1];
    u8 changed;
};
struct backdf {
    int r, g, b;
};

// The drawing registers; opcode 0 resets them (gdl_zap_registers) except where noted.
struct regdf {
    int x_metric, y_metric;           // metric extents of the graph
    double xalpha, xbeta, yalpha, ybeta;  // data-to-metric maps: metric = alpha + beta * t(v)
    double gbeta;                     // size scale of the gdi command
    u8 xtransform, ytransform;        // 1 linear, 2 natural log (kept by opcode 0)
    double jitter;                    // jitter amount in metric units, 0 none
    double jitterseed;                // state of the jitter generator
    double xbounds0, xbounds1, ybounds0, ybounds1;  // bounds of jittered points
    u8 symtype;                       // marker symbol (255 none)
    int symsize;                      // marker size
    double xsize, ysize;              // size in inches
    int oldfh, oldfw;                 // not used
    int pen;                          // pen number
    u8 scatterline_connect_type;      // 1 direct, 2 h-v, 3 v-h, 4 restart where x falls
    u8 scatterline_connect_missing;   // 1: lines bridge missing observations
    linependf linepen;
    shadedf shade;
    textdf text;
    backdf bg;
    u8 render_only;                   // execute without recording
    u8 maybedraw;                     // executed operations reach the renderer
    u8 use_stick;                     // applying text sets up the stroke font instead
    u8 initreg;                       // register setters write unchanged values too (kept)
    u8 usepens;                       // draw with the scheme's pens (kept)
    u8 gctype;                        // colour type: 0 unset, 1 naturally white, 2 not (kept)
};

// A device pen of the scheme copied into a graph.
struct winpendf {
    unsigned pred, pblue, pgreen, thick;  // colour channels and thickness
    u8 bold, ul;
};
// Marker magnifications in percent: overall, then one per marker letter.
struct gphptscaledf {
    int all, O, o, S, T, d, p, x;
};
// Pens and output settings of the active scheme in a graph.
struct gipendf {
    winpendf rpen[10];
    gphptscaledf ptmag;
    u8 usepens;
    u8 korvifonts;          // draw text with the stroke font
    char fontface[499];
    double xsize, ysize;
    int resx, resy;
    u8 usegphsize, dithick;
    double lmargin, tmargin;
    int scale, xscale, yscale;
    u8 prlogo, preview;
    int orientation;
};

// A renderer: fn(data, code) with code 5000, 5001 or an opcode; nonzero stops a playback.
using gdlrenderfn = int (*)(void* data, int code);

// A device colour: 16-bit channels (an 8-bit channel v is v * 257).
struct grgbdf {
    unsigned short red, green, blue;
};
// The screen renderer's device registers: the drawing state in the form the window's drawing
// port uses (gwin.h).
struct gregdf {
    double xsize, ysize;        // size of the graph being drawn, inches
    struct {
        double width;           // device pixels, at least 1
        grgbdf rgb;             // mapped line colour
        int r, g, b;            // the same, 8-bit
        lstrackdf lt;           // dash tracker
        linestydf lsty;         // device dash pattern (n 0: solid)
    } linepen;
    struct {
        grgbdf rgb;             // shade colour scaled by its level
        grgbdf fillfg;          // colour of every fill
        double opacity;         // alpha of every fill
    } shade;
    struct {
        grgbdf rgb;             // mapped text colour
        int r, g, b;
        int angle;              // tenths of a degree, counter-clockwise
        u8 halign, valign;
        int mode;               // alignment bits for the port's text (gwin.h)
    } text;
    struct {
        grgbdf rgb;             // mapped background colour
    } bg;
};

// A graph record.
struct ginfodf {
    giodf gio;               // the display list
    regdf reg;               // drawing registers
    goptdf opt;              // operation record
    u8 finished;             // the drawing is complete
    gdlrenderfn ownrender;   // the graph's own renderer
    u8 rclosed;              // the own renderer's output of this pass is closed
    void* ownrenderdata;     // its data: the record itself
    gdlrenderfn render;      // the current renderer
    void* renderdata;        // and its data
    int bounds[4];           // top, left, bottom, right
    u8 printing, pasting, exporting;  // which preferences gi_copyscheme applies
    char wintype[33];        // "Gwind"
    char gname[33];          // graph name
    gipendf gipen;           // pens and settings of the active scheme
    int instance;            // names the display list's temporary file

    // The window-system block: what the graph-window front end keeps per graph (gwin.h).
    gregdf greg;             // the screen renderer's device registers
    void* controller;        // the window's controller; null while the graph has no window
    void* view;              // the view the drawing port draws into; null: drawing goes nowhere
    u8 pathopen;             // a path (polygon) is open in the view
    u8 settingup;            // the window is being made: size changes are not followed
    u8 nofocus;              // the next reshape with focus leaves the window where it is
    u8 keepsize;             // the window keeps its size (a zoom, a bitmap of explicit size)
    u8 reshaped;             // the window was reshaped to the graph's aspect ratio
    u8 liveresize;           // the window is being resized live
    u8 closepending;         // a close was asked
    u8 windowclosed;         // its window was closed: a copy, save or print that still reads the
                             // graph finishes, no window shows it again, and it is freed soon
    char savedname[499];     // path of the last graph save
    gedistatedf gedi;        // the graph editor's state
};

// ---- the saving copy of the legacy graph code --------------------------------------------
extern int gdlstat;  // descriptor of the saving() file (0 none)

// ---- encoder (every function takes the graph first; drawing returns the executor's result)
void gdlinit(ginfodf* gi, int xext, int yext, int r, int g, int b, double xsize, double ysize, int usepens,
             int mode);
int gdlline(ginfodf* gi, int x0, int y0, int x1, int y1);
int gdllineto(ginfodf* gi, int x, int y);
int gdlmoveto(ginfodf* gi, int x, int y);
int gdlrlineto(ginfodf* gi, int dx, int dy);
int gdlrmoveto(ginfodf* gi, int dx, int dy);
int gdlrectangle(ginfodf* gi, int x0, int y0, int x1, int y1);
int gdlpoint(ginfodf* gi, int x, int y);
int gdlspoint(ginfodf* gi, int x, int y, int size);
int gdlcpoint(ginfodf* gi);
int gdltextout(ginfodf* gi, int x, int y, const char* text);
int gdlctextout(ginfodf* gi, const char* text);
int gdlpieslice(ginfodf* gi, int x, int y, int radius, double a0, double a1);
int gdlpointcloud(ginfodf* gi, int id, int xvar, int yvar, const gboxdf* box);
int gdlsleep(ginfodf* gi, int time);
int gdlupdate(ginfodf* gi);
int gdlpathbgn(ginfodf* gi);
int gdlpathend(ginfodf* gi);
int gdlpolybegin(ginfodf* gi);
int gdlpolyend(ginfodf* gi);
int gdlclos(ginfodf* gi);

void gdlregsetsym(ginfodf* gi, int sym);
void gdlregsetsymsize(ginfodf* gi, int size);
void gdlregsetpen(ginfodf* gi, int pen);
void gdlregsetlinergb(ginfodf* gi, int r, int g, int b);
void gdlregsetpenchange(ginfodf* gi);
void gdlregsetshadergb(ginfodf* gi, int r, int g, int b);
void gdlregsetshadelevel(ginfodf* gi, double level);
void gdlregsetshadepattern(ginfodf* gi, int pattern);
void gdlregsetshadechange(ginfodf* gi);
void gdlregsettextrgb(ginfodf* gi, int r, int g, int b);
void gdlregsettextsize(ginfodf* gi, double size);
void gdlregsettextangle(ginfodf* gi, int angle);
void gdlregsettexthalign(ginfodf* gi, int align);
void gdlregsettextvalign(ginfodf* gi, int align);
void gdlregsettextchange(ginfodf* gi);
void gdlregsetxalpha(ginfodf* gi, double v);
void gdlregsetxbeta(ginfodf* gi, double v);
void gdlregsetyalpha(ginfodf* gi, double v);
void gdlregsetybeta(ginfodf* gi, double v);
void gdlregsetlinedash(ginfodf* gi, const linestydf* pattern);
void gdlregsetscatterline_connect_type(ginfodf* gi, int type);
void gdlregsetscatterline_connect_missing(ginfodf* gi, int flag);
void gdlregsetlinewidth(ginfodf* gi, double width);
void gdlregsetgbeta(ginfodf* gi, double v);
void gdlregsetjitter(ginfodf* gi, double v);
void gdlregsetjitterseed(ginfodf* gi, double v);
void gdlregsetxbounds(ginfodf* gi, double lo, double hi);
void gdlregsetybounds(ginfodf* gi, double lo, double hi);
void gdlregsetxtransform(ginfodf* gi, int t);
void gdlregsetytransform(ginfodf* gi, int t);
void gdlregsettextfont(ginfodf* gi, const char* face);
void gdlregsetcolortype(ginfodf* gi, int type);
void gdlregsetusepens(ginfodf* gi, int flag);

void gdlregsetrecord(ginfodf* gi, int on);
void gdlregsetmaybedraw(ginfodf* gi, int on);
void gdlsetinitreg(ginfodf* gi, int on);

// Serset drawing, expanded into primitive opcodes (gdlser.cpp).
int gdlscatter(ginfodf* gi, int id, int xvar, int yvar);
int gdlscatterline(ginfodf* gi, int id, int xvar, int yvar);
int gdlscatterweight(ginfodf* gi, int id, int xvar, int yvar, int wvar, double scale);
int gdlscattervalue(ginfodf* gi, int id, int xvar, int yvar, int vvar, const char* format);
// Labels: the value v of vvar names the member of the label object labels whose text is drawn
// (gdl_labelname); a missing member or an empty text draws nothing.
int gdlscatterlabel(ginfodf* gi, int id, int xvar, int yvar, int vvar, const void* labels);
// The member of a label object that holds the label of value v: "__D_" and the integer part of
// v, "__D_N" and the integer part of -v below 0, and for a missing value "__D_M" and the value's
// "%2.0g" text without its first character, blanks trimmed ("__D_M." for the system missing
// value).
std::string gdl_labelname(double v);
// The text of member `member` of the label object obj; the class system, a higher floor, fills
// it when the program is loaded. Null or "" draws nothing; unfilled, no label is drawn.
extern const char* (*gdl_labeltext)(const void* obj, const char* member);

// ---- executor and decoder -------------------------------------------------------------------
int gdl_exec_opcode(ginfodf* gi);
void gdl_set_renderer(gdlrenderfn fn, void* data, ginfodf* gi);
void gdl_init_renderer(ginfodf* gi);
void gdl_end_renderer(ginfodf* gi);
void gdl_zap_registers(ginfodf* gi);
// Decodes the opcode op just read from gio (-1 at the end of the data) into the graph's opt and
// executes it: 0 continue, 1 the renderer stopped, else a GDL_ code.
int gi_exec_opcode(ginfodf* gi, giodf* gio, int op);
// Plays gio back through fn/data on gi's registers: rewinds when own is set, starts and ends
// the renderer; 1 at the normal end (the close opcode), else the decoder's code (691 for a
// stream that ends without its close opcode, or a list that cannot be rewound).
int gdl_playback(ginfodf* gi, giodf* gio, gdlrenderfn fn, void* data);

// True when an opcode number is one of the stream's.
bool gdl_known_opcode(int op);

}  // namespace dorir
