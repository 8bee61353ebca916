// Loading plug-ins: shared libraries loaded with the dynamic loader, initialised with the
// callback table and called through their entry point; the call itself, its arguments and the
// table's slots are the kernel's (engine/kernel/plugincalls.h).
#pragma once
#include "engine/base/base.h"

namespace dorir {

// Payload of a plug-in program object (length field 0); the loadstamp, lastuse and owner
// fields are as in the payload of a program (engine/kernel/program.h).
struct plugindf {
    i32 loadstamp;   // as in a program
    i32 lastuse;     // as in a program
    void* handle;    // the loaded library
    i16 major;       // interface version returned by pginit
    i16 minor;
    u8 retclass;     // always 1 (rclass)
    char file[499];  // the library's file name
    char owner[40];  // as in a program (33 used)
};

// The callback table handed to a plug-in's pginit: 53 slots, filled before every call.
extern void* stp[53];

// Loads a shared library (lazy binding); on failure prints the system's text and a newline.
void* LoadLibrary(const char* path);
void* GetProcAddress(void* handle, const char* name);
void FreeLibrary(void* handle);

}  // namespace dorir
