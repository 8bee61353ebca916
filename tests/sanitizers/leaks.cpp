// A program that leaks on purpose, for the leak check's defaults built into the sanitized
// programs (tests/sanitizers/leaks.cmake): "toolkit" leaks a block that a toolkit library
// allocated (the cache kind the defaults leave out), "own" one of its own, which the check must
// still report. It links only the file of the defaults, as every program does.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>

namespace {

void* volatile kept = nullptr;

// The block is stored and forgotten in a frame of its own, so that no live frame still holds it
// when the check runs at the end.
[[gnu::noinline]] void leak_own() {
    kept = std::malloc(64);
    kept = nullptr;
}

[[gnu::noinline]] bool leak_toolkit() {
    void* glib = ::dlopen("libglib-2.0.so.0", RTLD_NOW);
    if (!glib) return false;
    using strdup_fn = char* (*)(const char*);
    auto dup = reinterpret_cast<strdup_fn>(::dlsym(glib, "g_strdup"));
    if (!dup) return false;
    kept = dup("a cache entry of the toolkit");
    kept = nullptr;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "own") == 0) {
        leak_own();
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "toolkit") == 0) {
        if (leak_toolkit()) return 0;
        std::fprintf(stderr, "leaks: the toolkit library could not be loaded: %s\n", ::dlerror());
        return 2;
    }
    std::fprintf(stderr, "usage: leaks own|toolkit\n");
    return 2;
}
