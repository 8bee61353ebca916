// Held estimates: current estimation results set aside under a name and brought back later.
// A held set is not copied into another format: each named object of the current results is
// retyped into a kind that belongs to the set's slot, so holding and restoring relink objects.
// Slots 0-299 are handed out in order; slot 300 serves holds that ask for the estimates
// system's slot while it is free. Slot kinds of slot f, one per kind of the current results:
//   e() scalars 25 -> 50+f, macros 26 -> 351+f, matrices 27 -> 652+f, their row and column
//   stripes 28 -> 953+f and 29 -> 1254+f; "S_E_" user matrices' column stripes 11 -> 1555+f,
//   row stripes 10 -> 1856+f, matrices 9 -> 2157+f; "S_E_" scalars 15 -> 2458+f; the
//   coefficient names 49 -> 2759+f; the saved estimator state 5 and the "S_E_" globals 2
//   share 3060+f (on restore the "S_E_" names of kind 5 go on to kind 2).
// The sample marker "(e)" stays a variable: it takes the held set's sample-variable name.
#pragma once
#include "engine/base/base.h"

namespace dorir {

constexpr int ESTI_SLOTS = 301;      // slots 0-300
constexpr int ESTI_SYSSLOT = 300;    // the estimates system's slot
constexpr int ESTI_KINDBASE = 50;    // slot kinds: ESTI_KINDBASE + f + ESTI_SLOTS * i, i = 0..10

extern int esttype[ESTI_SLOTS];           // 0 free; -1 held without results; else the held lastest
extern u8 esttype_op[ESTI_SLOTS];         // the held lastest_op
extern u8 estflag[ESTI_SLOTS];            // held with the estimates option
extern char enames[ESTI_SLOTS][33];       // the held set's name
extern char vnames[ESTI_SLOTS][33];       // the name of the variable holding its sample
extern int estrestore;                    // slot + 1 to restore when the current level ends; 0 none
extern u8 hastmp_estheld;                 // some held set has a temporary name

// The slot kind of slot f for group i (0-10, in the order of the table above).
constexpr int estikind(int f, int i) { return ESTI_KINDBASE + f + ESTI_SLOTS * i; }

// The first free slot of 0-299, or 300 when estsystem is set and it is free; -1 when none.
int find_esti_slot(int estsystem);
// The slot in use whose name is name (lowest first); -1 when none.
int find_esti_name(const char* name);
// Makes slot f the current results (the current ones are abandoned); nothing for a free slot.
void estirestore(int f);
// Empties slot f, dropping its objects and its sample variable.
void estikill(int f);
// Empties every slot.
void zapesti();
// At the end of a level whose temporary names began at mark: drops the sets held under them.
void cleanesti(int mark);
// Moves the objects of kind whose names begin with "S_E_" to newkind (-1: removes them).
void mv_s_e(int kind, int newkind);
// Labels var "esample() from estimates store" (estimates) or "esample() from _estimates hold".
int seteslabel(int var, int estimates);


}  // namespace dorir
