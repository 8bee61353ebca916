// The Viewer's forms of the net and ado commands, its display of remote help files and of
// files and addresses, and the ring of download sites visited in the Viewer, so that going back
// to an older net page makes that page's site current again (commands/net/viewnetcmds.cpp, and
// update's form in commands/net/updatecmd.cpp). The Viewer reaches them through viewforms
// (engine/net/viewnet.h). Each form writes to the current stream (the Viewer's own while it
// renders a page).
#pragma once
#include <string>

namespace dorir {

constexpr int FROMDIR_RING = 20;   // sites the Viewer remembers

// A net request of the Viewer ("cd dir", "describe pkg", "from site", "install pkg" ...). With
// act 0, install, get and uninstall only describe or list. When a cd or a link succeeded,
// *again becomes the request that shows the page again ("from" and the site in quotes). The
// result is the ring position of the page's site plus 2 (1 when no site was ever verified).
int stwnet(const char* request, int act, std::string* again);
// ado (uninstall 0: "dir", "describe ..."; 1: "uninstall ...", which with act 0 only lists).
int stwado(const char* request, int uninstall, int act);
// A remote help file: its address, possibly redirected by a first line ".h name".
int stwnethelp(const char* request);
// A file, help file or address, with the options asis, zazi, help and adopath.
int stwview(const char* request);
// An update request of the Viewer ("query", "from site", "ado" ...), with the way back and,
// after a failure, its code (commands/net/updatecmd.cpp).
int stwupdate(const char* request);
// Showing a net page again: its result from stwnet makes its site current again (the site's
// table of contents is read afresh when next needed). Codes of 1 or less change nothing.
void stwreset(int code);
// The ring, for the tests: the current position (-1 before the first site) and an entry.
int fromdir_position();
std::string fromdir_entry(int i);

}  // namespace dorir
