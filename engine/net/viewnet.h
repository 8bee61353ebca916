// The Viewer's forms of the net and ado commands, its display of remote help files and of
// files and addresses, and of update, as the Viewer reaches them: they stand in the commands
// layer (commands/net/viewnetcmds.h), which fills this record when the programs install it
// (install_commands). Each form writes to the current stream (the Viewer's own while it renders
// a page).
#pragma once
#include <string>

namespace dorir {

struct viewformsdf {
    int (*net)(const char* request, int act, std::string* again);   // stwnet
    int (*ado)(const char* request, int uninstall, int act);        // stwado
    int (*nethelp)(const char* request);                            // stwnethelp
    int (*view)(const char* request);                               // stwview
    int (*update)(const char* request);                             // stwupdate
    void (*reset)(int code);                                        // stwreset
};
extern viewformsdf viewforms;

}  // namespace dorir
