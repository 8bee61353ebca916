/* A plug-in for the tests: pginit reports the interface version given at compile time and
   dorir_entry returns 7. */
#ifndef PLUGIN_MAJOR
#define PLUGIN_MAJOR 2
#endif

int pginit(void** table) {
    (void)table;
    return PLUGIN_MAJOR;
}

int dorir_entry(void) { return 7; }
