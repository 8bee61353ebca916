// The parsed variable list that the standard parser leaves for a command: variable numbers in
// the order given, a parallel array of time-series recipes, and the parenthesised groups.
#pragma once
#include "engine/base.h"

namespace dorir {

struct rcpdf;  // a time-series operator recipe

// One entry of varlist_rcp.
struct rcpvardf {
    rcpdf* recipe;  // the recipe applied to the variable; null for a plain variable
    int var;        // the variable the recipe applies to
};

extern int* varlist_vr;         // parsed variable numbers, 1-based (a fixed table of maxmaxvar + 1)
extern rcpvardf* varlist_rcp;   // their recipes (a fixed table of maxmaxvar + 1)
extern int lnvar;               // entries of the parsed list
extern int maxvrl;              // limit: a list holds at most maxvrl - 1 entries
extern int nblist;              // closed parenthesised groups, 0 to 5
extern int blist[6];            // group bounds in varlist_vr
extern u8 vrange;               // a variable list was given

}  // namespace dorir
