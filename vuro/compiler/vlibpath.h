// The library path and the autoloader: the .vlib files found along the ado path make the list
// of libraries searched (official "lvemo" libraries first); a function that is neither built in
// nor in memory is loaded from the first library or object file that holds a usable copy, and
// when only copies compiled by too old or too new a release exist the user is told why they
// were ignored. Also the file-name routines of Vuro's file functions.
#pragma once
#include <string>

#include "engine/base/base.h"
#include "vuro/compiler/vomat.h"

namespace dorir {

// The search along the ado path (filled by the kernel floor while the program is loaded):
// the first match of name.ext, into *out; false when there is none.
extern bool (*m_srchlib)(const char* name, const char* ext, std::string* out);

// Rebuilds m_libpath from the libraries found in the directories of the ado path.
void vemorehash();
// True for an official library name (longer than four characters, beginning "lvemo").
bool vlibofficial(const char* name);

// Searches for function name and loads it: the new function (flagged autoloaded, counted in
// m_albytes), or null after explaining an out-of-date copy (unless output is suppressed).
mfcndf* m_autoload(const char* name);
// Searches without loading: true with the file that holds a usable copy in *path.
bool m_autosearch(const char* name, std::string* path);

// Normalises a file name in place: a final "." dropped, else suffix appended to a name
// without any "."; a leading "~" or "~user" expanded; a final "." dropped once more.
void m_fnamefix(std::string& name, const char* suffix);
// Changes the working directory (empty means "~"); 0, or 1 when the change failed.
int m_chdir(const char* path);

}  // namespace dorir
