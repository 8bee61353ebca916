// discard: drops what the engine loaded or kept automatically, so that the next use loads fresh
// copies. The store's own objects are dropped here; the steps that belong to higher floors
// (class objects, sersets, estimation results, returned results, programs loaded from
// ado-files, the graph record, Vuro functions) register themselves when the program is loaded.
#pragma once

namespace dorir {

// The steps of discard, in the order they run.
enum discardstep : int {
    DISCARD_DIALOGS = 1,     // the open dialogs' windows and the open-dialog table
    DISCARD_CLASSES = 2,     // class objects
    DISCARD_SERSETS = 3,     // sersets
    DISCARD_ESTIMATION = 4,  // the current estimation
    DISCARD_HELD = 6,        // held estimation results and the S_E_ macros
    DISCARD_RESULTS = 7,     // returned results
    DISCARD_PROGRAMS = 8,    // programs loaded from ado-files and not in use
    DISCARD_GRAPH = 10,      // the display list of the graph record
    DISCARD_VURO = 11,       // Vuro functions loaded from libraries
};

// Registers the routine of one step (a later registration of the same step replaces it).
void register_discard(discardstep step, void (*fn)());

// Runs one registered step (nothing when none is registered).
void discard_step(discardstep step);

// Runs the steps in order; step 5 (cached variable lists, the last command, postfile handles)
// is the store's own.
void discard_action();

}  // namespace dorir
