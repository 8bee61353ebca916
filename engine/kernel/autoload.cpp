// Ado-file autoload.
#include "engine/kernel/autoload.h"

#include <cstring>
#include <string>

#include "engine/kernel/kernel.h"
#include "engine/kernel/sysdirs.h"
#include "engine/output/spout.h"
#include "engine/parse/checks.h"

namespace dorir {

int autoload(const char* kind, int check) {
    (void)check;
    bool ado = std::strcmp(kind, "ado") == 0;
    if (chkname(cmd, 0)) {
        if (ado) {
            c_outlev = 3;
            spout21((std::string("unrecognized command:  ") + cmd + " invalid command name\n").c_str());
        }
        return 199;
    }
    std::string path;
    if (!srchado(cmd, kind, 1, &path)) {
        c_outlev = 3;
        spout21((std::string("unrecognized command:  ") + cmd).c_str());
        newline();
        return 199;
    }
    // Running the file and checking what it defined needs the do-file runner.
    c_outlev = 3;
    spout21((std::string("unrecognized command:  ") + cmd).c_str());
    newline();
    return 199;
}

}  // namespace dorir
