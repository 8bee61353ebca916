// Plug-ins: the dynamic loader and the call of a plug-in's entry point.
#include "engine/net/plugin.h"

#include <dlfcn.h>
#include <string>

#include "engine/base/guards.h"
#include "engine/base/errors.h"
#include "engine/base/loopstate.h"
#include "engine/net/plugin.h"
#include "engine/output/spout.h"
#include "engine/base/reset.h"

namespace dorir {

void* stp[53] = {};

static const resetter reset_here({stp});

void* LoadLibrary(const char* path) {
    void* h = ::dlopen(path, RTLD_LAZY | RTLD_LOCAL);
    if (!h) {
        const char* why = ::dlerror();
        keep outlev(c_outlev, 3);
        spout21(why ? why : "");
        newline();
    }
    return h;
}

void* GetProcAddress(void* handle, const char* name) { return handle ? ::dlsym(handle, name) : nullptr; }

void FreeLibrary(void* handle) {
    if (handle) ::dlclose(handle);
}

int pluginxeq_wrk(plugindf* record, int kind, int, char**) {
    if (record->major != 1 && record->major != 2) return 9997;
    if (!record->handle) return 9999;
    if (kind != 1) return 198;
    using entrydf = int (*)();
    auto entry = reinterpret_cast<entrydf>(GetProcAddress(record->handle, "dorir_entry"));
    if (!entry) return 9998;
    return entry();
}

// The subcommands that pass arguments and variables to a plug-in need the callback table's
// services, which this build does not have yet.
static int notavailable() {
    keep outlev(c_outlev, 3);
    spout21((std::string("unrecognized command:  ") + cmd + "\n").c_str());
    return 199;
}

int pluginxeq() { return notavailable(); }
int plugincall() { return notavailable(); }

}  // namespace dorir
