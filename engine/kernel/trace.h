// Trace of program lines (set trace) and the program profiler (set profiling).
#pragma once
#include <string>

#include "engine/base/base.h"

namespace dorir {

// A clock reading or a span of time: whole seconds and microseconds below 1,000,000.
struct tpairdf {
    i64 sec;   // seconds
    i64 usec;  // microseconds, 0..999999
};

// Shows the current command line as a trace line (expanded: after macro expansion).
void tracepgm(int expanded);
// The begin (end 0) or end (end 1) divider of a level at the current depth; name null for a
// do-file.
void tracepgmdiv(int end, const char* cls, const char* name);
void tracetimeon();
void tracetimeoff(const char* cls, const char* name);
// class.name, the name alone when class is null or empty, "READING" when name is null.
std::string fullpgmname(const char* cls, const char* name);

void elapsedtime(tpairdf* pair);
void su_add(tpairdf* sum, const tpairdf& a, const tpairdf& b);
void su_sub(tpairdf* diff, const tpairdf& a, const tpairdf& b);
std::string su_out(const tpairdf& pair);

// Charges seconds (and, with countcall, one call) to program class.name in the profile store.
int profiler_addtime(const char* cls, const char* name, int countcall, double seconds);
// Charges the time since the profiler's last reading to class.name and restarts its clock.
void profiler_charge(const char* cls, const char* name, int countcall);

}  // namespace dorir
