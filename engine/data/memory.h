// The memory manager: the memory settings, the sizes derived from the maximum number of
// variables (command line, macro values), the named long-lived blocks, and the start-up
// allocation of the fixed tables and the data area.
#pragma once
#include "engine/base.h"

namespace dorir {

extern u64 totalmemory;  // bytes of the data area
extern int maxmaxvar;    // maximum number of variables, 2048..32767
extern int matsize;      // maximum matrix dimension
extern int macrolen;     // largest macro value in bytes (33 x maxmaxvar + 200)
extern int conslen;      // capacity of the command line (33 x maxmaxvar + 216)

inline int maxlrecl() { return 12 * maxmaxvar; }

// Named long-lived blocks (at most twenty at a time).
void* allocfixed(const char* name, long size);
void freefixed(void* block);

// Defaults of the memory settings, then the values saved in the preference store.
void get_user_mem_pref();
// Start-up allocation of the named-object store, the fixed tables and the data area.
int news_alloc();
// Frees what news_alloc allocated.
void news_free();
// After a fall-back to default settings at start-up, the note that says so.
void trouble_at_startup_msg();

}  // namespace dorir
