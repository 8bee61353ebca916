// The ado path (global macro S_ADO) and the searches along it.
#pragma once
#include <string>

namespace dorir {

// The n-th match of name.ext (ext may be null or empty) along the ado path.
bool srchado(const char* name, const char* ext, int n, std::string* out);
// As srchado, trying name.ext1 and then name.ext2 in each place.
bool srchado2(const char* name, const char* ext1, const char* ext2, int n, std::string* out);
// The first match of name.ext along the ado path for a plug-in library: the elements as
// written, then with the system-directory words mapped; elements that are not absolute
// directories are passed over.
bool srchplugin(const char* name, const char* ext, std::string* out);
// The first ado-path directory holding name (no letter subdirectory); name becomes the path.
bool srchadofile(std::string* name);

}  // namespace dorir
