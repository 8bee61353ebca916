// Command-line completion (see engine/parse/complete.h): the last word before the cursor,
// taken after the last break character of the standard set, is completed against the
// variable names in variable order.
#include "engine/parse/complete.h"

#include <cstring>

#include "engine/base/platform.h"
#include "engine/base/strutil.h"
#include "engine/data/dataset.h"
#include "engine/parse/tokenizer.h"

namespace dorir {

void expand_err(std::span<char> out) {
    makeabeep();
    copyz(out, "");
}

std::string expand_variable(const std::string& word) {
    std::string cand;
    bool any = false;
    for (int v = 0; v < nvar; v++) {
        const char* name = varlist[v];
        if (std::strncmp(name, word.c_str(), word.size()) != 0) continue;
        if (!any) {
            cand = std::string(name) + " ";
            any = true;
            continue;
        }
        size_t k = 0;
        while (k < cand.size() && name[k] && cand[k] == name[k]) k++;
        cand.resize(k);
    }
    return cand;
}

void expand_line(const char* line, std::span<char> out, int cursor) {
    copyz(out, "");
    int n = cursor < 32 ? cursor : 32;
    if (n < 0) n = 0;
    std::string last(line + cursor - n, static_cast<size_t>(n));
    size_t cut = last.find_last_of(std::string(prsestd));
    std::string word = cut == std::string::npos ? last : last.substr(cut + 1);
    if (word.size() >= 32) return expand_err(out);
    std::string cand;
    if (!word.empty())
        cand = expand_variable(word);
    else if (nvar == 1)
        cand = varlist[0];
    if (cand.size() > word.size()) copyz(out, cand.substr(word.size()));
}

}  // namespace dorir
