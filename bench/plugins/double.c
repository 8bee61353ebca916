/* The plug-in of bench/run_updates.sh: variable 2 of the call = 2 * variable 1 over every
   observation, one slot-47 read and one slot-36 store each. */
#include "dorir_plugin.h"

static dorir_table *t;

int pginit(void **table) {
    t = (dorir_table *)table;
    return DORIR_PLUGIN_VERSION;
}

int dorir_call(int argc, char **argv) {
    int i, n = t->nobs(), rc;
    double x;
    (void)argc;
    (void)argv;
    for (i = 1; i <= n; i++) {
        if ((rc = t->safe_vdata(1, i, &x))) return rc;
        if ((rc = t->safe_store(2, i, 2 * x))) return rc;
    }
    return 0;
}
