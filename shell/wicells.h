// The cells of a rendered line: where each byte of its text stands in a text window's grid of
// fixed character cells, as a terminal shows UTF-8 text. A character takes one cell (two for the
// wide characters of East Asian scripts, none for a combining mark, which is drawn with the
// character before it); a byte that is no character of a well-formed sequence takes one cell
// (drawn as its Latin-1 letter, latin1_shown); the bytes of the line-drawing pieces and of the
// system's own character set (ATTR_CHARSET) one cell each.
//
// The engine lays out its lines in these same columns (engine/output/textwidth.h), so a line's
// cells are drawn as they come: a table's borders stand where the engine put them.
//
// The window record's columns (the selection's ends, the find match, the links) stay byte
// offsets into the line's text; the map turns them into cells for drawing and the mouse's cells
// back into byte offsets, a character's bytes never parted.
#pragma once
#include <string>
#include <vector>

#include "engine/base/base.h"

namespace dorir {

// A cluster: the bytes drawn together in its cells (a character with the combining marks that
// follow it in its piece).
struct wicelldf {
    int byte = 0;    // its first byte
    int bytes = 0;   // the bytes it holds
    int cell = 0;    // its first cell
    int cells = 0;   // the cells it takes (0 for a mark that stands alone at the line's start)
};

struct wilinecellsdf {
    std::vector<wicelldf> clusters;   // in the order of the text
    int bytes = 0;                    // the text's length
    int cells = 0;                    // the cells the line takes
    // The cluster holding byte i, -1 when i lies outside the text.
    int clusterOf(int i) const;
    // The first cell of byte i's cluster; past the end cells + (i - bytes), before it i.
    int cellOf(int i) const;
    // The first byte of the cluster in cell c; past the end bytes + (c - cells), before it c.
    int byteAt(int c) const;
    // The first byte of byte i's cluster and one past its last byte (i itself outside the
    // text).
    int clusterStart(int i) const;
    int clusterEnd(int i) const;
};

// The cells of the first n bytes of a line's text with its piece table.
void wi_linecells(const u8* pieces, const char* text, int n, wilinecellsdf* out);
// The first n bytes of a line's text as its cells hold it, for a test to read as drawn: each
// cluster's bytes, then a blank for each cell it takes beyond its characters' own.
std::string wi_linepicture(const u8* pieces, const char* text, int n);
// The cells a character takes: 0, 1 or 2.
int wi_charcells(char32_t c);
// The well-formed UTF-8 character at p (n bytes left, n at least 1): its length with its code
// point in *c, or 0 when the byte begins none.
int wi_utf8char(const unsigned char* p, int n, char32_t* c);

}  // namespace dorir
