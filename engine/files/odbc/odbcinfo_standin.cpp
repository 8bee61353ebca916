// The stand-in table of the "__ODBC_INFO" arrays (odbcinfo_standin.h).
#include "engine/files/odbc/odbcinfo_standin.h"

#include <map>

#include "engine/base/reset.h"

namespace dorir {

namespace {

// Keeps named lists of strings in memory for the odbc commands: a list is emptied, filled by
// appending, and then changed by position or read back.
bool exists = false;                                      // the object was made
std::map<std::string, std::vector<std::string>> arrays;  // its arrays by member name

}  // namespace

static const resetter reset_here({exists, arrays});

void odbcinfo_ensure() { exists = true; }

int odbcinfo_prepare(const char* array) {
    arrays[array].clear();
    return 0;
}

// Indexing the map creates an array that was not prepared before.
int odbcinfo_push(const char* array, const std::string& text) {
    arrays[array].push_back(text);
    return 0;
}

int odbcinfo_setstr(const char* array, int index, const std::string& text) {
    auto it = arrays.find(array);
    // With three elements, indexes 1 to 3 are accepted, while 0 and 4 give 111.
    if (it == arrays.end() || index < 1 || index > static_cast<int>(it->second.size())) return 111;
    it->second[static_cast<size_t>(index) - 1] = text;
    return 0;
}

// The pointer stays valid when other arrays are added, but later calls change what it shows.
const std::vector<std::string>* odbcinfo_array(const char* array) {
    auto it = arrays.find(array);
    return it == arrays.end() ? nullptr : &it->second;
}

}  // namespace dorir
