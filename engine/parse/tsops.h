// Time-series operators: the recipe that records a normalised operator prefix (L lag, F lead,
// D difference, S seasonal difference), its canonical spelling, the heap of the recipes of the
// current variable list, evaluation of a recipe in an observation (lags are found by time
// value within the panel and the observation frame), materialisation of operator entries into
// work variables, display names, and the tsrevar command.
#pragma once
#include <span>
#include <string>

#include "engine/base/base.h"
#include "engine/base/loopstate.h"

namespace dorir {

constexpr int RCP_HEAP = 100;    // distinct recipes of one variable list
constexpr int RCP_TEXTMAX = 240;  // an operator text must be shorter than this

// A recipe; all fields zero means no operator.
struct rcpdf {
    int lag;        // net lag: k > 0 lag k, k < 0 lead -k
    int dorder;     // order of the difference D, at most 20
    int scount;     // seasonal differences, 0 to 8
    int slags[8];   // their lags, ascending (duplicates kept); unused entries 0
};

extern rcpdf recipeheap[RCP_HEAP];  // distinct recipes of the current list
extern int recipeheap_next;         // entries in use; reset by every variable-list parse
extern int rcp_tvar;                // time variable (set by rcpxeqinit)
extern int rcp_ivar;                // panel variable, 0 when none
extern double rcp_delta;            // time step
extern char tsabvarret[64];         // result of tsabvar

bool rcpempty(const rcpdf* r);

// ---- grammar and spelling ----------------------------------------------------------------
int rcpnormalize(rcpdf* r, const char* text);
const char* getnextnumb(int* n, const char* text);
const char* rcpstr(const rcpdf* r, int dot);
// n as digits, or "" when n is below 2 (an operator's count of 1 is not written).
std::string addnumb(int n);
const char* rcpvarname(const rcpdf* r, int var);
const char* realopvarname(int i);
const char* realopvarname(const cmdline& line, int i);  // entry i of line's list
int rcptype(int type, const rcpdf* r);

// ---- the parsed list ---------------------------------------------------------------------
int rcpattach(const rcpdf* r, int i);
int realvarlist(int i);
rcpdf* realrcp(int i);
// The same for entry i of line's list.
int realvarlist(const cmdline& line, int i);
rcpdf* realrcp(const cmdline& line, int i);

// ---- evaluation --------------------------------------------------------------------------
int rcpxeqinit();
int set_rcp_delta();
double rcpxeq(const rcpdf* r, int var, int obs);
double rkorvi_data(int i, int obs);
int findtime(int obs, int k);
int rcpfixvarlist();
int rcpfixvarlistvar(int i);

// ---- names given by other code ---------------------------------------------------------------
// Splits text ("L2.x") into its operators in their normal spelling (into prefix) and the
// variable name (into name), both cut to fit; 0 or a return code (printed).
int rcpparsevar(std::span<char> prefix, std::span<char> name, const char* text);
int rcpfindvar(rcpdf* r, int* var, const char* text);
int sysrcpfindvar(rcpdf* r, int* var, const char* text);
const char* tsabvar(const char* name, int w);
// Refuses operators on string variable var: its name and the message; 109.
// The variable that an earlier tsrevar made for the spelled operator name (its characteristic
// tsrevar holds exactly that text), or 0.
int revarfind(const char* opname);
int tsstringvar(int var);

}  // namespace dorir
