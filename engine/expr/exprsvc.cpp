// Evaluation of a command's =exp clause.
#include "engine/expr/exprsvc.h"

#include <string>

#include "engine/kernel/errors.h"
#include "engine/parse/checks.h"
#include "engine/parse/strpool.h"
#include "engine/parse/tokenizer.h"

namespace dorir {

u8 dorir_dpc = 0;

int parse_error_exp(double* value) {
    std::string rest = wheretok();
    while (!rest.empty() && rest.back() == ' ') rest.pop_back();
    size_t i = 0;
    while (i < rest.size() && rest[i] == ' ') i++;
    if (i < rest.size() && rest[i] == '=') i++;
    while (i < rest.size() && rest[i] == ' ') i++;
    std::string e = rest.substr(i);
    if (e.empty()) {
        error(198);
        return 197;
    }
    if (cnvstoz(e.c_str(), value, 1)) {
        error(198);
        return 197;
    }
    settok(wheretok() + std::char_traits<char>::length(wheretok()));
    return 0;
}

}  // namespace dorir
