// The frame every old graph type shares: the graph size, the title set, the option parsers of
// symbols, connect styles, pens, shades, sizes and axes, the bbox() option, the saved boxes
// (r(gbox) and S_G1, r(dbox) and S_G2) and the labels of variables and values.
#pragma once
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/base/base.h"
#include "engine/oldgraph/spbox.h"

namespace dorir {

struct cmdline;

extern double graph_xsize;  // inches, set on every graph
extern double graph_ysize;

// The titles in the order t1 t2 l1 l2 b1 b2 r1 r2 (side t, l, b, r; lines 1 and 2).
struct sptitlesdf {
    char t[8][70];  // "" no title
};
enum : int { T1 = 0, T2, L1, L2, B1, B2, R1, R2 };

// One series' symbol: a letter's code, or a variable whose values are drawn as labels.
struct spsymdf {
    int code;   // 0 "." 1 O 2 S 3 T 4 o 5 d 6 p 7 x, 255 invisible; with isvar the variable (0 _n)
    void* lbl;  // value-label set of the label variable (null none)
    u8 isvar;   // 1 the symbol is a variable in brackets
};

// One series' connect style.
struct spcondf {
    int code;     // 0 none, 1 l, 2 m, 3 s, 4 J, 5 ||, 6 II, 7 L
    char pat[8];  // dash pattern ("l" solid)
};

int splot_getxysize(double* xsize, double* ysize);
int scpttl(sptitlesdf* t);
int scpsym(int min, int n, spsymdf* syms);
int scpsym_s(const char* text, int n, int init, spsymdf* syms);
int scpcon(int min, int n, int nseries, spcondf* con, int* needsort);
int scpcon_s(const char* text, int n, int nseries, spcondf* con, int* needsort);
int scppen(int min, int n, int* pens);
int scpshade(int min, int n, int* shades);
int scpsize(int* out, char letter, int min, int base);
int scptrim(int* out, int min);
int ioption(int* out, const char* name, int min, int dflt, int lo, int hi);
int axlbl(char letter, axisoptdf* axis);
// The by(varname) option (minimum abbreviation min): 0 and the variable (0 none), or a code.
int scpbyvar(int min, int* var);

void scpscal(double lo, double hi, double a, double b, double* slope, double* intercept);
int scprnum(int a, int b);
std::string scplab(int var, int len);
// The label of entry k of the list of line: its time-series operator and variable name.
std::string scprlab(const cmdline& line, int k, int len);
std::string scpvlab(int var, int obs, void* labels);
// The value-label set attached to variable var, or null.
void* scpvarlbl(int var);
// The group label of a by-group: "Total", or the by value of its first observation.
std::string scpgrplab(int bv, int obs, void* labels, bool total);

// The saving() option of a graph, unless a drawing of the gph command is open: the file opened
// for the display-list copy (*saving set), written beside its name; 0 or a code (190 under by).
int spsaveopen(bool* saving);
// After the graph (or the drawing of gph that the saving option opened): the file takes its
// name when rc is 0 and every write went well, else 699 when a write failed and the new file
// goes, the old one staying as it was; rc or 699.
int spsaveclose(bool saving, int rc);

// The by-groups of the range of line: their first and last observations; with totals and two
// or more groups a total group spanning the range is appended. Missing values of the by
// variable end the groups, and the range of line then ends before them.
struct spgroupsdf {
    std::vector<int> first, last;
    int n = 0;           // groups, the total included
    bool total = false;  // the last group is the total
};
// 0 or a code (printed): 134 beyond max groups (the total counting), 5 not sorted.
int spgroups(cmdline* line, int bv, int max, bool totals, spgroupsdf* g);

// bbox(): 0 (the graph box and its bottom strip set and given = 1 when the option was typed)
// or 198.
int getbbox(gphboxdf* gbox, gphboxdf* strip, int* given);
// The start every graph type shares: bbox() read, and a variable list in line of lo to hi
// variables (102 fewer, 103 more).
int spbegin(const cmdline& line, gphboxdf* gbox, int* given, int lo, int hi);
void savegbox(const gphboxdf& box);
void savedbox(const gphboxdf& box);

// The titles of a layout request: t1 and t2 left-justified, the others centred, in pen 1.
void sptitles(const spoptdf& req, const sptitlesdf& t);
// Marks the slots of the present titles in req.
void sptitleslots(spoptdf* req, const sptitlesdf& t);

// Stops with "numerical overflow" (1400) unless every value is a finite number.
int spfinite(std::initializer_list<double> values);

// The same for the range and every value of an axis.
int spaxfinite(const axisoptdf& a);

// The legacy result slots and r() of a graph: names[i] = values[i], slots 1.. in order.
void spresults(std::initializer_list<const char*> names, std::initializer_list<double> values);

}  // namespace dorir
