// Plug-ins: the dynamic loader and the call of a plug-in's entry point.
#include "engine/net/plugin.h"

#include <dlfcn.h>

#include "engine/base/guards.h"
#include "engine/output/spout.h"
#include "engine/base/reset.h"

namespace dorir {

void* stp[53] = {};

static const resetter reset_here({stp});

void* LoadLibrary(const char* path) {
    void* h = ::dlopen(path, RTLD_LAZY | RTLD_LOCAL);
    if (!h) {
        const char* why = ::dlerror();
        keep outlev(c_outlev, LEV_ERROR);
        spout21(why ? why : "");
        newline();
    }
    return h;
}

void* GetProcAddress(void* handle, const char* name) { return handle ? ::dlsym(handle, name) : nullptr; }

void FreeLibrary(void* handle) {
    if (handle) ::dlclose(handle);
}

}  // namespace dorir
