// The sanitizers' defaults, built into every program of the sanitized build (each links the
// engine's objects whole), so that a program started by hand, by a test or from a folder of any
// name runs as the test command runs it: nothing in the environment needs to name a file.
#if defined(__SANITIZE_ADDRESS__)

// A refused allocation returns null, as it does in the plain build, so that the engine's reports
// of refused memory run instead of the sanitizer ending the program.
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1"; }

// The leak check leaves out the caches that the font and toolkit libraries keep for the life of
// the process (font configuration, font maps, type registries): they are not ours to free. A
// suppressions file named in LSAN_OPTIONS adds to these.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n"
           "leak:libpango-1.0.so\n"
           "leak:libpangoft2-1.0.so\n"
           "leak:libpangocairo-1.0.so\n"
           "leak:libharfbuzz.so\n"
           "leak:libglib-2.0.so\n"
           "leak:libgobject-2.0.so\n"
           "leak:libcairo.so\n"
           "leak:libQt6Core.so\n"
           "leak:libQt6Gui.so\n"
           "leak:libQt6Widgets.so\n"
           "leak:libdbus-1.so\n";
}

// The suppressed leaks are not listed at the end of every run.
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }

#endif
