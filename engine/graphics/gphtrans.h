// The graph translators of the translate command (gph2ps, gph2eps, Graph2ps, Graph2eps) and
// their rows of the translator command: replay of a graph file or of the graph in memory
// through the PostScript renderer, with the options of the command applied to a working copy
// of the preferences.
#pragma once
#include "engine/graphics/gps.h"

namespace dorir {

// A graph file open on infd (gph2ps, gph2eps); quiet leaves out the "file written" note.
int tr_gph2ps(int infd, const char* outname, int mode, gpsstatedf* st, int quiet);
// The graph named gname ("" the current graph) in memory (Graph2ps, Graph2eps).
int tr_Graph2ps(const char* gname, const char* outname, int mode, gpsstatedf* st, int quiet);

int translator_query_gph(int eps);
int translator_set_gph(int eps);
void translator_reset_gph(int eps);

}  // namespace dorir
