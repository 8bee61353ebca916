// The pieces of fdasave that write transport files (the handler, commands/files/xpt/fdasavecmd.cpp,
// reads the options, reports renamed names and commits the files): names fitted to the 8
// upper-case characters of the format, the checks of its limits, the data file, formats.xpf of
// the value labels and the SAS program that defines them.
#pragma once
#include <set>
#include <string>
#include <vector>

#include "engine/base/loopstate.h"
#include "engine/files/xpt/xptio.h"

namespace dorir::xptsave {

// A value-label set to write: its name, SAS format name and set.
struct labsetdf {
    std::string name;
    std::string sasname;
    void* set = nullptr;   // null when no such set exists
};

// A text in lower and upper case.
std::string lower(std::string s);
std::string upper(std::string s);
// The SAS names of the variables: 8 characters, lower case, SAS's reserved names changed,
// repeated names numbered.
std::vector<std::string> fitvarnames(const std::vector<int>& vars);
// The SAS format name of a value-label set, unique among taken (added to it); *changed set
// when it differs from name.
std::string fitfmtname(const std::string& name, std::set<std::string>* taken, bool* changed);
// The checks of the limits of the format over the observations of the command's range; 0 or a
// code after its message.
int verify_wrassump(const cmdline& range, const std::vector<int>& vars);
// The dataset name of a transport file name (upper case, at most 8 characters, with a warning
// when cut); "" for no usable name.
std::string getsasdsname(const std::string& filename);
// The set has labels to write.
bool writable(const labsetdf& l);
// Writes the transport file of the listed variables and the selected observations of range.
int writedata(xptwriterdf* w, const cmdline& range, const std::vector<int>& vars, const std::vector<std::string>& sasnames,
              const std::vector<labsetdf>& labs, const std::string& dsname);
// Writes formats.xpf: one observation per label of each set.
void writexpf(xptwriterdf* w, const std::vector<labsetdf>& labs);
// The SAS program that copies the transport file into a library and defines the formats.
std::string sasprogram(const std::string& xptname, const std::vector<labsetdf>& labs);

}  // namespace dorir::xptsave
