// The settings records of the text and PostScript translators and their page renderers for
// the print renderer (pren.h): textrenderer writes plain text, psrenderer a PostScript
// document in Courier with the colours of the text's pens and the zazi box characters drawn
// as line segments. A translation runs on a working copy of a record; the job fields are set
// only there.
#pragma once
#include <string>

#include "engine/base/base.h"
#include "engine/output/pren.h"

namespace dorir {

// A pen of a colour scheme.
struct winschemedf {
    u32 pred = 0, pblue = 0, pgreen = 0;  // colour, 0-255 each
    u32 thick = 0;                        // thickness (unused by text)
    u8 bold = 0, ul = 0;                  // bold and underline
};

// Pens by index: 0 background, 1 result, 2 standard text, 3 unnamed, 4 error, 5 input, 6 link,
// 7 hilite; the colour code of rendered text is the pen index.
constexpr int TR_NPENS = 8;

// Settings of a text translator.
struct trtextdf {
    int fd = -1;        // output file; working copy only
    int lmargin = 6;    // blanks before each line
    int linesize = 79;  // text width
    int pagelines = 60; // lines per page of the print job (12 or less: no paging)
    u8 logo = 1;        // text logo block on the first page
    u8 header = 1;      // page header wanted (a text translation writes none)
    u8 cmdnumber = 1;   // command lines numbered in the margin
    prinhdrdf hdr{};    // header, user and project texts (at most 47 characters each)
    u8 lineno = 0;      // job: a command number was just written
    bool failed = false;  // job: a write failed
};

// Settings of a PostScript translator (zazi2ps and the window translators carry schemes).
struct trpsdf {
    int fd = -1;                           // output file; working copy only
    double lmargin = 1, tmargin = 1, rmargin = 1, bmargin = 1;  // inches (points in a job)
    u8 logo = 1, header = 1, cmdnumber = 1;  // logo block, page header, command numbers
    prinhdrdf hdr{};                       // header, user, project texts
    int fontsize = 9;                      // points; also the line pitch
    int pagesize = 0;                      // 0 letter, 1 legal, 2 executive, 3 A4, 4 custom
    double pagewidth = 8.5, pageheight = 11;  // inches
    winschemedf pens[TR_NPENS];            // the pens of the job
    int cpl = 0, lpp = 0, linecount = 0;   // job: chars per line, lines per page, lines written
    int slotcols = 0;                      // job: the characters a line slot holds on the paper (the
                                           // layout may be wider: a longer line goes on in the next)
    int bodyslots = 0;                     // job: body line slots written on the page
    std::string pagehead;                  // job: the print renderer's header of the page
    double linewidth = 0.5;                // job: stroke width
    int scheme = 0;                        // 0 monochrome, 1 color, 2 custom1, 3 custom2
    winschemedf schemes[4][TR_NPENS];      // the four colour schemes
    bool hasschemes = false;               // the record carries scheme and schemes
    bool printer = false;                  // a printer translator's record: no page size of its own
    // job state of the renderer
    bool begun = false;                    // the prolog was written
    bool inpage = false;                   // a page was begun and not ended
    int pagenumber = 0;                    // page being written
    bool failed = false;                   // a write failed
    std::string out;                       // bytes not yet written
    std::string slot, piece;               // the slot of a line being written and its piece of
                                           // one attribute (kept from line to line for their room)
};

// The page renderer of text translations.
int textrenderer(void* rec, const tpldf* line, int code);
// The page renderer of PostScript translations.
int psrenderer(void* rec, const tpldf* line, int code);
// Writes an empty page (prolog and trailer too) into a document that received no line.
void ps_emptydocument(trpsdf* rec);

}  // namespace dorir
