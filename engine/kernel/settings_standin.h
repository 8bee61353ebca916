// Stand-ins for services of other subsystems that the settings commands (set, query, c(),
// the memory words, version, assert, timer, pref) call but that are not part of this build
// yet. Every name here is the name those subsystems give it; each group says who owns it.
// When the owner lands, its header replaces the group and the matching definitions in
// settings_standin.cpp are deleted.
#pragma once
#include <span>
#include <string>

#include "engine/base/base.h"
#include "engine/expr/expr.h"
#include "engine/expr/more.h"
#include "engine/data/numfmt.h"
#include "engine/expr/rng.h"

namespace dorir {

// ---- dataset ------------------------------------------------------------------------------
extern u8 virtualflg;        // set virtual

// ---- dialogs --------------------------------------------------------------------------------
// ndialogs_exist, the number of names in the open-dialog table: the dialog language
// (engine/dialog), which stands above the kernel, fills the hook when the program is loaded.
extern int (*ndialogs_exist_hook)();


// ---- window-system front end --------------------------------------------------------------
void set_maxreview(int n);
void setlinegap(int n);
int getlinegap();
// The Results window's line gap, when the window-system program has one: filled when the
// program is loaded (never reset); unset, a stored value stands in.
struct linegaphooksdf {
    void (*set)(int n);
    int (*get)();
};
extern linegaphooksdf linegap_hooks;

}  // namespace dorir
