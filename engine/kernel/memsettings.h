// The memory settings (set memory, set maxvar, set matsize, set obs and the old maxobs syntax),
// the checks that no data and no Vuro objects would be lost, and the memory report.
#pragma once
#include "engine/base/base.h"

namespace dorir {

int set_memory();
int set_maxmaxvar();
int setmat();
int set_obs();
int set_oldmaxvarobs();
int dorir_is_free();
int vuro_is_free();
int resetmemory(u64 bytes);
int setsiz(int maxvar, int maxobs, int width);
void report_memory_summary();
void out_memval(int width, u64 bytes);
int memory_settings();
int query_memory();

// The memory settings of the preference store (the defaults where none is recorded).
void get_user_mem_pref();
// After a start-up that fell back to the defaults: what was asked for and what was given.
void trouble_at_startup_msg();

}  // namespace dorir
