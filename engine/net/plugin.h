// Loading and calling plug-ins: shared libraries loaded with the dynamic loader, initialised
// with the callback table and called through their entry point.
#pragma once

namespace dorir {

struct plugindf;

// The callback table handed to a plug-in's pginit: 53 slots, filled before every call.
extern void* stp[53];

// Loads a shared library (lazy binding); on failure prints the system's text and a newline.
void* LoadLibrary(const char* path);
void* GetProcAddress(void* handle, const char* name);
void FreeLibrary(void* handle);

// Calls a loaded plug-in; with kind 1 its entry point dorir_entry without arguments.
int pluginxeq_wrk(plugindf* record, int kind, int argc, char** argv);
// The plugin xeq and plugin call subcommands.
int pluginxeq();
int plugincall();

}  // namespace dorir
