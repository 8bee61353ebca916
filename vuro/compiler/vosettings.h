// The settings of Vuro that the set command changes (the kernel's settings table reaches them
// here) and the library list they include.
#pragma once
#include "engine/base/base.h"

namespace dorir {

extern int vemosize;         // vemocache: budget of autoloaded code in kilobytes (400; 10..1000)
extern u8 m_lnumflg;         // vemolnum: line-number instructions, no optimisation
extern u8 m_dbugflg;         // vemodebug: "execution begins.." and word offsets in error lines
extern u8 m_strict;          // vemostrict: undeclared variables of a function are errors
extern u8 m_mofirst;         // vemomofirst: object files before libraries
extern u8 m_optimise;        // vemooptimize: the optimiser runs (on)
extern u8 m_speed;           // vemofavor: speed (1) or space (0)
constexpr int M_LIBPATHLEN = 254;
extern char m_libpath[M_LIBPATHLEN + 1];  // vemolibs: the library list
extern u8 m_libpath_notinited;            // 1 until the first vuro command

// Copies the library list text into m_libpath: the whole element names (separated by blanks,
// colons or semicolons) that fit in M_LIBPATHLEN characters, never cutting a name.
void m_setlibpath(const char* text);
// The first vuro command (or the library setting) builds the list from the ado path, once.
void init_m_libpath();

}  // namespace dorir
