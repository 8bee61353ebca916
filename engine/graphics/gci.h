// The old-graphics primitives: the legacy graph code's model (32000 columns by 23063 rows, rows
// counted from the top, positions given as row then column, pens 0-9, five shading styles,
// text sized by an old font height and width) translated onto the gdi drawing functions, so a
// legacy graph lands in an ordinary display list.
#pragma once
#include "engine/base/base.h"

namespace dorir {

extern u8 gstate;             // 1 while a legacy graph is open
extern int curpen;            // the current pen
extern int gci_fontheight;    // old text height, old units
extern int gci_fontwidth;     // old text width, old units
extern u8 FMark;              // the legacy saving() state (0 none)
extern char GPHname[500];     // the saving() file's name

void gciopen(u8* wasopen, int usepens, double xsize, double ysize);
void gciclose(int keepopen);
void gcipen(int n);
void gcifontsize(int height, int width);
void gcitext(const char* text, int row, int col, int direction, int justification);
void gciline(int row0, int col0, int row1, int col1);
void gcibox(int row0, int col0, int row1, int col1, int style);
void gcicera(int row0, int col0, int row1, int col1);
void gcispt(int row, int col, int size, int symbol);
void gcipt(int row, int col, int symbol);
void gciarc(int row, int col, int radius, int angle1, int angle0, int style);

}  // namespace dorir
