// DorirWX's own start-up where it differs from the terminal program's (the session's hooks of
// console/console.h): its options and usage text, its start-up notes, the system macros that
// name the operating system, and the alert that ends a batch job.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

#include "console/console.h"
#include "dorirwx/wxsetup.h"
#include "engine/base/limits.h"
#include "engine/base/platform.h"
#include "engine/data/checks.h"
#include "engine/data/memory.h"
#include "engine/kernel/startup.h"
#include "engine/net/update.h"
#include "engine/parse/macro.h"
#include "shell/alerts.h"
#include "shell/appglue.h"

namespace dorir {

// One option, text being the argument after its '-': 0 accepted, usage_asked for -h, 1 for a
// value out of range or no number (the usage text is written then). Letters are compared
// without regard to case; an option the program does not know is ignored.
constexpr int usage_asked = 5;
static int wx_procopt(const char* text, startoptsdf* opts) {
    // Started by the desktop with a process serial number: the user's documents folder
    // becomes the working directory.
    if (std::strncmp(text, "psn", 3) == 0) {
        if (const char* home = std::getenv("HOME"); home && *home) {
            const std::string docs = std::string(home) + "/Documents";
            struct stat st;
            if (::stat(docs.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && ::chdir(docs.c_str()) != 0) {
                // A folder that cannot be entered leaves the working directory as it was.
            }
        }
        return 0;
    }
    const char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
    const char* value = text[0] ? text + 1 : text;
    int n = 0;
    auto number = [&](int* out) { return chkifint(value) == 0 && cnvstoi(value, out) == 0; };
    switch (letter) {
    case '$': return 0;
    case 'b': {
        opts->batch = 1;
        const char* remote = std::getenv("REMOTEHOST");
        if (remote) opts->exitflag = 1;
        return 0;
    }
    case 'd':
        if (!number(&n) || n < 10 || n > 11000) return 1;
        matsize = n;
        return 0;
    case 'e':
        opts->batch = 1;
        opts->exitflag = 1;
        return 0;
    case 'h': return usage_asked;
    // The memory, maxvar, logo, batch-log and update options as the terminal program takes them.
    case 'k':
    case 'm':
    case 'o':
    case 'q':
    case 's':
    case 'u':
    case 'v': return procopt(text, opts);
    case 'x': opts->xflag = 1; return 0;
    default: return 0;
    }
}

// The usage text, on standard output.
static int wx_syndiag() {
    const std::string text =
        "\ndorir:  usage:  dorir [-h -k# -m# -q -s -b -e] [\"dorir command\"]\n        where:\n" + usage_rows(16, 6, true);
    consouti(text.data(), static_cast<int>(text.size()));
    return -1;
}

static void wx_notes(int* counter) {
    char b[200];
    std::snprintf(b, sizeof b, "(-set memory-) %.2f MB allocated to data", static_cast<double>(totalmemory) / 1048576.0);
    note(counter, b);
    std::snprintf(b, sizeof b, "(-set maxvar-) %d maximum variables", maxmaxvar);
    note(counter, b);
    if (need_update_swap()) note(counter, "New executable previously downloaded; type -{dorir update swap}- to install");
    if (nokbrd) note(counter, "Dorir running in batch mode");
    if (stupdate_startup_hook) stupdate_startup_hook(counter);
}

// The operating system's version, "System " and its three numbers (the kernel's release, as
// major.minor.patch; a number it does not give is 0).
static std::string osdetail() {
    int v[3] = {0, 0, 0};
    utsname u;
    if (::uname(&u) == 0) {
        char* p = u.release;
        for (int i = 0; i < 3 && std::isdigit(static_cast<unsigned char>(*p)); i++) {
            v[i] = static_cast<int>(std::strtol(p, &p, 10));
            if (*p != '.') break;
            p++;
        }
    }
    char b[64];
    std::snprintf(b, sizeof b, "System %d.%d.%d", v[0], v[1], v[2]);
    return b;
}

static void wx_keys() {
    macsave("S_OS", "MacOSX");
    macsave("S_OSDTL", osdetail().c_str());
}

// A batch job has ended: unless it was started to end without asking, the user is told that it
// completed (or was broken) and where its output went.
static void wx_batch_done() {
    if (batchmodeexit) return;
    shell::NotifyUser();
    const std::string what = std::string(batchfn) + (batchmodecanceled ? " has been canceled." : " has completed.");
    if (batchlog_failed()) {
        shell::bigalert(0, what.c_str(), "\rOutput could not all be saved in the file", batchlog, nullptr);
        return;
    }
    shell::bigalert(batchmodecanceled ? 0 : 1, what.c_str(), "\rOutput has been saved in the file", batchlog, nullptr);
}

void dorirwx_startup_install() {
    session_hooks.procopt = wx_procopt;
    session_hooks.syndiag = wx_syndiag;
    session_hooks.notes = wx_notes;
    session_hooks.keys = wx_keys;
    session_hooks.batch_done = wx_batch_done;
}

}  // namespace dorir
