// The graph editor's state functions, its object-type tables and the selection reports
// (gedi.h). Names are kept within their fields: a longer one is cut to the field.
#include "engine/graphics/gedi.h"

#include <cmath>
#include <cstring>

#include "engine/base/reset.h"
#include "engine/base/strutil.h"
#include "engine/graphics/serset.h"

namespace dorir {

int ge_level = 0;
// Value-initialised to null pointers, which is why each hook is tested before it is called.
gedihooksdf gedihooks{};
void (*gedi_cmd_observer)(const std::string&, int) = nullptr;

// The window's hooks are filled while the program is loaded and stay.
static const resetter reset_here({ge_level});

// Drops the plot data and the extent but keeps et, e_objtype and e_objname, so those still
// describe the last object; hasselection is what tells whether anything is selected.
void _gedi_clear_selection(ginfodf* gi) {
    if (!gi) return;
    gedistatedf& s = gi->gedi;
    s.hasselection = 0;
    s.dragged = 0;
    s.serset_index = -1;
    s.serset_id = -1;
    s.ep1 = {};
    s.ep2 = {};
    s.yvar2 = s.xvar2 = s.yvar = s.xvar = -1;
    s.rows.clear();
    s.cols.clear();
    // clear() alone keeps the capacity; this asks for the memory back.
    s.rows.shrink_to_fit();
    s.cols.shrink_to_fit();
    s.ncols = s.nrows = 0;
    // Called last, so the window finds the cleared state, and called even when nothing was
    // selected before.
    if (gedihooks.extent) gedihooks.extent(gi);
}

void _gedi_init(ginfodf* gi) {
    if (!gi) return;
    gedistatedf& s = gi->gedi;
    s.dragable = 0;
    s.iskey = s.iskey2 = 0;
    // This already runs the extent hook, at a time when the mode, the object words and the
    // transforms below still hold their former values.
    _gedi_clear_selection(gi);
    s.mode = 1;
    s.t_objtype[0] = s.e_objtype[0] = s.e_objname[0] = 0;
    s.t_objname[0] = s.b_objname[0] = s.k_objname[0] = 0;
    s.tbt = 0;
    s.pending = s.busy = 0;
    s.ytransform = s.xtransform = 1;
    s.recording = s.recordingPaused = 0;
    s.t_objindex = -1;
}

int _gedi_has_selection(const ginfodf* gi) { return gi ? gi->gedi.hasselection : 0; }

// Unlike the functions above, this one and the setters after it do not test gi; the caller must
// pass a record.
void gedimode(ginfodf* gi, int n) { gi->gedi.mode = n; }
void gedidragable(ginfodf* gi, int n) { gi->gedi.dragable = n; }

void geditransform(ginfodf* gi, int isx, int code) {
    (isx ? gi->gedi.xtransform : gi->gedi.ytransform) = static_cast<u8>(code);
}

void gedidebug(int level) { ge_level = level; }

// ---- the object-type tables -----------------------------------------------------------------------

namespace {

// Maps a type word to its toolbar type tbt and its editor type et. An et of -1 marks a word that
// has a toolbar but no editor type of its own.
struct objtypedf {
    const char* word;
    int tbt, et;
};

// Several words share a toolbar type, such as spike, rcap and rline with 4. The two columns agree
// wherever et is set, except for dot (28 and 27), so one cannot stand in for the other.
const objtypedf objtypes[] = {
    {"line", 1, 1},         {"scatter", 2, 2},     {"sunflower", 2, -1},   {"area", 3, 3},
    {"spike", 4, 4},        {"rcap", 4, -1},       {"rline", 4, -1},       {"bar", 5, 5},
    {"barm", 6, 6},         {"markerlabel", 7, 7}, {"textbox", 8, 8},      {"axis", 9, 9},
    {"arrow", 10, 10},      {"pieslice", 11, 11},  {"graph", 12, 12},      {"bygraph", 13, 13},
    {"legend", 14, 14},     {"plotregion", 15, 15}, {"grid", 15, -1},      {"pcarrow", 16, 16},
    {"refline", 17, 17},    {"dropline", 18, 18},  {"connected", 19, 19},  {"rconnected", 19, -1},
    {"rectangle", 20, 20},  {"marker", 21, 21},    {"dotplotline", 22, 22}, {"boxplot", 23, 23},
    {"barregion", 24, 24},  {"boxregion", 25, 25}, {"dotregion", 26, 26},  {"grideditor", 27, -1},
    {"dot", 28, 27},
};

// An exact, case-sensitive search; word must not be null, which both callers ensure.
const objtypedf* find_type(const char* word) {
    for (const objtypedf& t : objtypes)
        if (std::strcmp(word, t.word) == 0) return &t;
    return nullptr;
}

}  // namespace

int gedi_objtype2tbt(const char* word) {
    if (!word || !*word || std::strcmp(word, "none") == 0) return 0;
    const objtypedf* t = find_type(word);
    return t ? t->tbt : -1;
}

// Here -1 has two meanings: "sunflower" is in the table without an editor type, and an unknown
// word is not there at all. gedi_objtype2tbt tells them apart, with 2 and -1.
int gedi_objtype2et(const char* word) {
    if (!word || !*word || std::strcmp(word, "none") == 0) return 0;
    const objtypedf* t = find_type(word);
    return t ? t->et : -1;
}

// ---- the selection reports ---------------------------------------------------------------------------

int gedi_coord(double v) {
    // NaN would slip through both range tests, and its cast is undefined, so it is taken out
    // first. After that 1e9 gives 32767 and -3.7 gives -3.
    if (std::isnan(v)) return 0;
    if (v < -32768) v = -32768;
    if (v > 32767) v = 32767;
    return static_cast<int>(std::trunc(v));
}

void gediextent(ginfodf* gi, const char* type, const char* name, int x1, int y1, int x2, int y2) {
    gedistatedf& s = gi->gedi;
    copyz(s.e_objtype, type);
    // Looked up from the argument and not from e_objtype, so cutting the word to its field cannot
    // change the type.
    s.et = gedi_objtype2et(type);
    copyz(s.e_objname, name);
    s.hasselection = 1;
    s.ep1 = {x1, y1};
    s.ep2 = {x2, y2};
    // Empty type and name together mean that nothing is selected: the selection just stored is
    // undone. The extent hook then runs twice, once from the clearing and once below.
    if (!s.e_objtype[0] && !s.e_objname[0]) _gedi_clear_selection(gi);
    s.dragged = 0;
    if (gedihooks.extent) gedihooks.extent(gi);
}

// The selection of a plotted series: its type, serset, 1-based index and variables made 0-based,
// and the scale that maps data to the graph.
static void select_serset(gedistatedf& s, int et, int serset, int index, int xvar, int yvar, int xvar2, int yvar2,
                          double xsca, double xscb, double ysca, double yscb) {
    // e_objtype, ep1, ep2 and dragged are left alone, so for a series et, and not the type word,
    // tells what is selected.
    s.hasselection = 1;
    s.et = et;
    s.serset_id = serset;
    s.serset_index = serset_index(index);
    s.xvar = serset_index(xvar);
    s.yvar = serset_index(yvar);
    s.xvar2 = serset_index(xvar2);
    s.yvar2 = serset_index(yvar2);
    s.xsca = xsca;
    s.xscb = xscb;
    s.ysca = ysca;
    s.yscb = yscb;
}

void gediplotextent(ginfodf* gi, const char* name, int et, int serset, int index, int xvar, int yvar, int xvar2,
                    int yvar2, double xsca, double xscb, double ysca, double yscb, double msz) {
    gedistatedf& s = gi->gedi;
    copyz(s.e_objname, name);
    select_serset(s, et, serset, index, xvar, yvar, xvar2, yvar2, xsca, xscb, ysca, yscb);
    s.msz = msz;
    if (gedihooks.extent) gedihooks.extent(gi);
}

void gedimlabelextent(ginfodf* gi, int serset, int index, int xvar, int yvar, int xvar2, int yvar2, double xsca,
                      double xscb, double ysca, double yscb, double xoffset, double yoffset, int posdex) {
    gedistatedf& s = gi->gedi;
    copyz(s.e_objname, "markerlabel");
    // 7 is the editor type of "markerlabel" in objtypes, given directly here; the two must be
    // changed together.
    select_serset(s, 7, serset, index, xvar, yvar, xvar2, yvar2, xsca, xscb, ysca, yscb);
    s.xoffset = xoffset;
    s.yoffset = yoffset;
    // Made 0-based: variable 3 becomes 2, and 0 becomes -1, the value for none.
    s.posdex = posdex - 1;
    if (gedihooks.extent) gedihooks.extent(gi);
}

void geditoolbar(ginfodf* gi, const char* type, const char* name, int index) {
    gedistatedf& s = gi->gedi;
    copyz(s.t_objtype, type);
    // An unknown word leaves -1 here, "none" or an empty word 0.
    s.tbt = gedi_objtype2tbt(type);
    copyz(s.t_objname, name);
    s.t_objindex = index;
    if (gedihooks.toolbar) gedihooks.toolbar(gi);
}

void gedicursor(ginfodf* gi, int busy) {
    // The state keeps only 0 or 1; casting directly would turn 256 into 0. The hook gets the
    // caller's value unchanged.
    gi->gedi.busy = static_cast<u8>(busy != 0);
    if (gedihooks.cursor) gedihooks.cursor(gi, busy);
}

}  // namespace dorir
