// The call of a plug-in (engine/kernel/plugincalls.cpp): the callback table's slots, the
// commands plugin call and plugin xeq, the call of a plug-in program typed as a command and the
// argument list built from options. Loading a plug-in is engine/net/plugin.h.
#pragma once
#include <cstddef>
#include <span>

#include "engine/net/plugin.h"

namespace dorir {

constexpr int PLUGIN_MAXARGS = 50;      // options of plugin call: 50 or more are refused
constexpr int PLUGIN_ARGBYTES = 5000;   // the buffer of the arguments' texts (4998 usable)

// Fills the 53 slots of the callback table (types in include/dorir_plugin.h).
void initpluginstruct(void** table);
// Calls a loaded plug-in after checking its interface version (9997 with two messages): kind 1
// its export dorir_entry, kind 2 dorir_call(argc, argv), kind 0 the export named by the next
// word of the command line. The plug-in's result, 9998 for a missing export, 9999 for a
// library not loaded.
int pluginxeq_wrk(plugindf* record, int kind, int argc, char** argv);
// The rest of "plugin xeq NAME FUNCTION" and "plugin call NAME ..." for the plug-in found.
int pluginxeq(plugindf* record);
int plugincall(plugindf* record);
// The arguments of plugin call from the options parsed: each option's text (quotes removed,
// or its word with a parenthesised part) in buffer, argv[0 .. argc) pointing at them. 0, or
// 1003 for 50 or more options or more than 4998 bytes (with the message).
int createoptions(int* argc, char** argv, std::span<char> buffer);
// One option's text at text: its start and, in *length, its length.
const char* proc_utl(const char* text, size_t* length);
// The length of a word with an optional parenthesised part after it (to the matching ")").
size_t getlen(const char* text);

}  // namespace dorir
