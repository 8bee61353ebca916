// The doedit command: doedit [[using] filename] opens the file in a do-file editor window (".do"
// added to a name without extension; an empty window with the name when the file does not
// exist), or a new untitled document without a name. A web address is refused (632).
#include <string>

#include "engine/base/errors.h"
#include "engine/base/platform.h"
#include "engine/files/paths.h"
#include "engine/files/urlpath.h"
#include "engine/kernel/wxhooks.h"
#include "engine/parse/tokenizer.h"
#include "shell/doedit.h"

namespace dorir::shell {

int doedit_cmd() {
    const char* p = wheretok();
    std::string rest = p ? p : "";
    settok("");
    size_t a = rest.find_first_not_of(' ');
    rest = a == std::string::npos ? "" : rest.substr(a, rest.find_last_not_of(' ') - a + 1);
    if (rest.compare(0, 6, "using ") == 0) {
        rest = rest.substr(6);
        a = rest.find_first_not_of(' ');
        rest = a == std::string::npos ? "" : rest.substr(a);
    } else if (rest == "using") {
        return error(RC_SYNTAX);
    }
    // One file name: plain, in double quotes or in compound quotes.
    std::string name = rest;
    if (name.size() >= 4 && name.compare(0, 2, "`\"") == 0 && name.compare(name.size() - 2, 2, "\"'") == 0)
        name = name.substr(2, name.size() - 4);
    else if (name.size() >= 2 && name.front() == '"' && name.back() == '"')
        name = name.substr(1, name.size() - 2);
    else if (name.find(' ') != std::string::npos)
        return error(RC_SYNTAX);
    if (name.empty()) {
        doedit_open("");
        return 0;
    }
    if (pathisurl(name.c_str())) return error(RC_WEBFILENAME);
    size_t slash = name.find_last_of('/');
    if (name.find('.', slash == std::string::npos ? 0 : slash + 1) == std::string::npos) name += ".do";
    doedit_open(dorir2fullpath(name));
    return 0;
}

}  // namespace dorir::shell

namespace dorir {

void install_doeditcmd() { wxhooks.doedit = shell::doedit_cmd; }

}  // namespace dorir
