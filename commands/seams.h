// The install function of the commands layer (commands/): it declares no hooks of its own, and
// fills what its handler files own in the floors below.
#pragma once

namespace dorir {

// Installs the commands layer (commands/kernel/cmdtabcmds.cpp), once however often it is called:
// the dispatcher's `commandtable`, and what the handler files fill in the floors below:
//   commands/data/discardcmd.cpp: the steps of discard that the classes, results, programs,
//     estimation and Vuro own
//   commands/graphics/gedicmd.cpp: macrohooks' graph editor strings, gdiclshooks
//   commands/graphics/gprefscmd.cpp: the graph preferences' group of settings
//   commands/kernel/errcmd.cpp: bi_exterror of Vuro's numeric built-ins
//   commands/kernel/transmapcmd.cpp: the translator extension map and its group of settings
//   commands/net/updatecmd.cpp: viewforms.update and stupdate_startup_hook
//   commands/net/viewnetcmds.cpp: viewforms (the Viewer's forms of net, ado and view)
//   commands/oldgraph/splotcmd.cpp: oghooks
//   commands/vuro/compiler/vurocmd.cpp: m_readline and m_unreadline
//   commands/vuro/compiler/vurohkcmds.cpp: m_srchlib
// No floor calls it (the engine's objects reach no handler file): the program front ends, the
// test mains, the fuzz driver and the benchmarks call it just before install_engine(), which
// keeps the groups of settings in the order they had.
void install_commands();

}  // namespace dorir
