// The stroke font: every character a few straight strokes, laid out in display-list units and
// sent back to a renderer as move-to (50) and line-to (49) operations, so that text looks the
// same on every device. The settings are program-wide: the last fnt_setstick wins.
#pragma once
#include "engine/base/base.h"
#include "engine/graphics/gdl.h"

namespace dorir {

constexpr int FNT_MAXPTS = 48;  // points of one character's stroke list

// The strokes of one character.
struct fntstrokesdf {
    int n;                   // points
    int advance;             // display-list units to the next character
    u8 pen[FNT_MAXPTS];      // 1 draw a line to the point, 0 move to it
    int x[FNT_MAXPTS];       // offsets from the character's origin, y upward
    int y[FNT_MAXPTS];
};

extern int fnt_height;         // character height in display-list units (50)
extern int fnt_angle;          // text angle in tenths of a degree
extern u8 fnt_halign;          // 0 left, 1 centre, 2 right
extern u8 fnt_valign;          // 0 top, 1 middle, 2 baseline, 3 bottom

// Glyph i's first byte and byte count, and byte p of the glyph data.
void fntep(int index, int* start, int* count);
int fnt(int position);

void fnt_setstick(const ginfodf* gi, int angle, int halign, int valign, double size);
int fnt_stringwidth(const ginfodf* gi, const char* text, int length);
void fnt_charstrokes(const ginfodf* gi, int character, fntstrokesdf* list);
// Draws length characters of text at (x, y): each stroke point goes through gi->opt (x0, y0
// for a move, x1, y1 for a line) to renderer(data, 50 or 49).
void fnt_drawstick(ginfodf* gi, int x, int y, int length, const char* text, void* data, gdlrenderfn renderer);
int fnt_padding(const ginfodf* gi);

}  // namespace dorir
