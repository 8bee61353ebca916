// The graph translators of the translate command (gph2ps, gph2eps, Graph2ps, Graph2eps) and
// their rows of the translator command: replay of a graph file or of the graph in memory
// through the PostScript renderer, with the options of the command applied to a working copy
// of the preferences (trgphps.cpp), and those that need the graph windows (trgphwin.cpp). They
// stand in the kernel beside the frame of the translators (transl.h), whose messages and option
// readers they use.
#pragma once
#include "engine/graphics/gps.h"

namespace dorir {

// A graph file open on infd (gph2ps, gph2eps); quiet leaves out the "file written" note.
int tr_gph2ps(int infd, const char* outname, int mode, gpsstatedf* st, int quiet);
// The graph named gname ("" the current graph) in memory (Graph2ps, Graph2eps).
int tr_Graph2ps(const char* gname, const char* outname, int mode, gpsstatedf* st, int quiet);

// The graph translators of the window system: a graph file or the front graph window to PDF,
// a graph window to a picture (code 18 GIF, 30 PNG, 31 TIFF, 32 JPEG).
int tr_gph2pdf(int infd, const char* outname, int mode);
int tr_Graph2pdf(const char* outname, int mode);
// A graph file, or the front graph window, to the printer (outname "") or into the PDF file
// outname as the printer would have it (gph2prn, Graph2prn).
int tr_gph2prn(int infd, const char* outname, int mode);
int tr_Graph2prn(const char* outname, int mode);
int tr_bitmap(const char* gname, const char* outname, int mode, int code);
// The width and height of a picture from the width() and height() options (-1 absent): a
// missing side follows the graph's aspect ratio; 0, or 198 (reported) for a side below 1 once
// computed or above 16384.
int tr_bitmap_size(double xsize, double ysize, int* width, int* height);

// The scheme and pen options common to the graph translators.
int scheme_pen_options(winpendf* rpen, gphptscaledf* ptmag, u8* usepens);

// Replaces the EPS file filename by its binary form with a TIFF preview of the graph's window
// (the state's size at one pixel a point); 0, or a return code with the EPS file unchanged.
int gpscreatepreview(ginfodf* gi, const gpsstatedf* st, const char* filename);

// The settings of a graph translator: the printer graph preferences (printer set: gph2prn,
// Graph2prn), else the EPS (eps set) or the PostScript ones.
int translator_query_gph(int printer, int eps);
// The PDF export settings (gph2pdf, Graph2pdf).
int translator_query_2wmf();
int translator_set_2wmf();
void translator_reset_2wmf();
int translator_set_gph(int printer, int eps);
void translator_reset_gph(int printer, int eps);

}  // namespace dorir
