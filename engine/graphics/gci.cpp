// The old-graphics primitives (gci.h): each converts the old model and forwards to the gdi
// functions, which map old units through the registers set when the graph opens: column 0
// lands 320 old units in from the left and row 23063 on the bottom edge.
#include "engine/graphics/gci.h"


#include "engine/base/reset.h"
#include "engine/graphics/gdi.h"
#include "engine/graphics/gi.h"

namespace dorir {

// Draws legacy graphs by setting gdi registers and calling gdi primitives with row and column
// swapped into x and y. gciopen must come first, because it sets the scales the other calls rely
// on; gciclose ends the drawing. The pen, font size and open flag persist between calls in the
// variables here.
u8 gstate = 0;
int curpen = 0;
int gci_fontheight = 0;
int gci_fontwidth = 0;
u8 FMark = 0;
char GPHname[500];

static const resetter reset_here({gstate, curpen, gci_fontheight, gci_fontwidth, FMark, GPHname});

namespace {

void pattern_of_style(int style) {
    static const int patterns[5] = {0, 1, 2, 8, 9};
    // A style outside 0 to 4 leaves the current shade pattern in force.
    if (style >= 0 && style <= 4) gdishadepattern(patterns[style]);
}

}  // namespace

void gciopen(u8* wasopen, int usepens, double xsize, double ysize) {
    *wasopen = gstate;
    // An open graph is left untouched. The caller learns this from wasopen, which it can hand to
    // gciclose as keepopen so that a nested command does not end the outer graph.
    if (gstate) return;
    const winpendf& bg = gwnds.gipen.rpen[0];
    gdiinit(static_cast<int>(bg.pred), static_cast<int>(bg.pgreen), static_cast<int>(bg.pblue), usepens, 0, xsize,
            ysize);
    if (!CurGi) return;
    const regdf& r = CurGi->reg;
    double xb = r.x_metric / 32640.0;
    gdixbeta(xb);
    gdixalpha(0.01 * 32000 * xb);
    // The negative scale turns rows counted from the top into heights from the bottom: row 23063
    // maps to 0 and row 0 to y_metric / 1.01, just under the top edge.
    double yb = -r.y_metric / (1.01 * 23063);
    gdiybeta(yb);
    gdiyalpha(-23063 * yb);
    gdishadelevel(100);
    gdishadechange();
    gstate = 1;
}

void gciclose(int keepopen) {
    if (keepopen) return;
    gdiend();
    gstate = 0;
    // The saving copy is written no more; the command that opened it gives it its name or
    // removes it (engine/oldgraph/spopt.h).
    if (FMark) {
        gdlstat = 0;
        FMark = 0;
    }
}

void gcipen(int n) {
    curpen = n;
    // A pen outside 0 to 9 takes pen 0's colour, though curpen and gdipen still get n itself.
    const winpendf& p = gwnds.gipen.rpen[n >= 0 && n <= 9 ? n : 0];
    int r = static_cast<int>(p.pred), g = static_cast<int>(p.pgreen), b = static_cast<int>(p.pblue);
    gdipen(n);
    gdilinergb(r, g, b);
    gdipenchange();
    gdishadergb(r, g, b);
    gdishadechange();
    gditextrgb(r, g, b);
    gditextchange();
}

void gcifontsize(int height, int width) {
    gci_fontheight = height;
    gci_fontwidth = width;
}

void gcitext(const char* text, int row, int col, int direction, int justification) {
    if (!CurGi) return;
    gditextvalign(2);
    if (justification == 0) gditexthalign(1);
    if (justification == 1) gditexthalign(2);
    if (justification == -1) gditexthalign(0);
    // Points per old unit: with ysize 4 this is about 0.015, so a font height of 800 gives about
    // 12 points.
    double pts = 1.2 * CurGi->reg.ysize * 72 / 23063;
    if (direction == 0) {
        gditextangle(0);
        gditextsize(gci_fontheight * pts);
    } else if (direction == 1) {
        gditextangle(90);
        gditextsize(gci_fontwidth * pts);
    }
    gditextchange();
    gditext(col, row, text);
}

void gciline(int row0, int col0, int row1, int col1) { gdiline(col0, row0, col1, row1); }

void gcibox(int row0, int col0, int row1, int col1, int style) {
    pattern_of_style(style);
    gdishadechange();
    gdirectangle(col0, row0, col1, row1);
}

void gcicera(int row0, int col0, int row1, int col1) {
    // gcipen overwrites curpen, so the pen is saved before switching to pen 0, the background
    // colour.
    int was = curpen;
    gdishadepattern(100);
    gdishadechange();
    gcipen(0);
    gdirectangle(col0, row0, col1, row1);
    gcipen(was);
}

void gcispt(int row, int col, int size, int symbol) {
    gdishadepattern(99);
    gdishadechange();
    gdisymbol(symbol);
    gdisymbolsize(size);
    gdipoint(col, row);
}

void gcipt(int row, int col, int symbol) { gcispt(row, col, 166, symbol); }

void gciarc(int row, int col, int radius, int angle1, int angle0, int style) {
    pattern_of_style(style);
    gdishadechange();
    // 32767 is a full turn, counted the opposite way and offset by a quarter turn: 32767 gives 90
    // degrees and 0 gives 450, the same direction.
    double a0 = (32767.0 - angle0) * 360 / 32767 + 90;
    double a1 = (32767.0 - angle1) * 360 / 32767 + 90;
    gdipieslice(col, row, radius, a0, a1);
}

}  // namespace dorir
