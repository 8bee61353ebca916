/* A plug-in for the script tests: dorir_call's first argument names what to do, and the
   plug-in prints what the callback table answered, so that the log shows each slot's result.

     args ...               argc and each argument
     count ...              argc and the length of the last argument
     range                  slots 39, 40, 41 and slot 38 for observations 0 .. nobs + 1
     double                 variable 2 of the call = 2 * variable 1 over the if/in selection
     vslots J I             slots 47 and 36 at variable J of the call, observation I
     mat NAME R C           slot 17 at (R, C) and slot 43 at (R + 1, C + 1); also 49 and 50
     matstore NAME R C X    slot 44
     scalar NAME X          slot 51; global NAME TEXT: slot 10; findvar NAME MIN: slot 25
     input                  slot 4, printing the line read
     sdata J I / sstore J I TEXT   slots 52 and 37
     misc                   slots 18, 23, 24, 28, 30 and 7

   pginit returns PLUGIN_MAJOR.PLUGIN_MINOR (default 2.0); dorir_entry returns ENTRY_RC
   (default 0) after printing; hello is an export for plugin xeq. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "dorir_plugin.h"

#ifndef PLUGIN_MAJOR
#define PLUGIN_MAJOR 2
#endif
#ifndef PLUGIN_MINOR
#define PLUGIN_MINOR 0
#endif
#ifndef ENTRY_RC
#define ENTRY_RC 0
#endif

static dorir_table *t;

int pginit(void **table) {
    t = (dorir_table *)table;
    return PLUGIN_MAJOR | (PLUGIN_MINOR << 16);
}

static void say(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
#include <stdarg.h>
static void say(const char *fmt, ...) {
    char buf[600];
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    t->display_plain(buf);
}

int dorir_entry(void) {
    say("dorir_entry runs\n");
    return ENTRY_RC;
}

int hello(void) {
    say("hello from the plug-in\n");
    return 0;
}

static int num(const char *s) { return atoi(s); }

int dorir_call(int argc, char **argv) {
    int i, rc;
    double x;
    if (argc < 1) {
        say("argc 0\n");
        return 0;
    }
    if (!strcmp(argv[0], "args")) {
        say("argc %d\n", argc);
        for (i = 0; i < argc; i++) say("argv[%d] <%s>\n", i, argv[i]);
        return 0;
    }
    if (!strcmp(argv[0], "count")) {
        say("argc %d, last %d characters\n", argc, (int)strlen(argv[argc - 1]));
        return 0;
    }
    if (!strcmp(argv[0], "range")) {
        say("in %d/%d, %d variables\n", t->in_first(), t->in_last(), t->nvars());
        for (i = 0; i <= t->nobs() + 1; i++) say("  selected(%d) = %d\n", i, t->selected(i));
        return 0;
    }
    if (!strcmp(argv[0], "double")) {
        for (i = t->in_first(); i <= t->in_last(); i++) {
            if (!t->selected(i)) continue;
            if ((rc = t->safe_vdata(1, i, &x))) return rc;
            if ((rc = t->safe_store(2, i, t->is_missing(x) ? x : 2 * x))) return rc;
        }
        return 0;
    }
    if (!strcmp(argv[0], "vslots") && argc == 3) {
        int j = num(argv[1]), o = num(argv[2]);
        x = -1;
        rc = t->safe_vdata(j, o, &x);
        say("47(%d, %d): rc %d\n", j, o, rc);
        say("36(%d, %d): rc %d\n", j, o, t->safe_store(j, o, 9));
        return 0;
    }
    if (!strcmp(argv[0], "mat") && argc == 4) {
        int r = num(argv[2]), c = num(argv[3]);
        x = -1;
        rc = t->matrix_el0(argv[1], r, c, &x);
        say("17(%d, %d): rc %d value %g\n", r, c, rc, rc ? -1 : x);
        x = -1;
        rc = t->safe_matrix_el(argv[1], r + 1, c + 1, &x);
        say("43(%d, %d): rc %d value %g\n", r + 1, c + 1, rc, rc ? -1 : x);
        say("rows %d cols %d\n", t->rowsof(argv[1]), t->colsof(argv[1]));
        return 0;
    }
    if (!strcmp(argv[0], "matstore") && argc == 5)
        return t->safe_matrix_store(argv[1], num(argv[2]), num(argv[3]), atof(argv[4]));
    if (!strcmp(argv[0], "scalar") && argc == 3) return t->scalar_save(argv[1], atof(argv[2]));
    if (!strcmp(argv[0], "global") && argc == 3) return t->macro_save(argv[1], argv[2]);
    if (!strcmp(argv[0], "findvar") && argc == 3) {
        say("25(%s): %d\n", argv[1], t->find_var(argv[1], num(argv[2])));
        return 0;
    }
    if (!strcmp(argv[0], "input")) {
        char *line = malloc(DORIR_INPUT_LEN);
        if (!line) return 909;
        memset(line, 'x', DORIR_INPUT_LEN);
        rc = t->get_input(line);
        say("4: %d, %d characters <%.20s>\n", rc, (int)strlen(line), line);
        free(line);
        return 0;
    }
    /* slots 52 and 37 take indexes the plug-in has checked */
    if ((!strcmp(argv[0], "sdata") || !strcmp(argv[0], "sstore")) && argc >= 3 &&
        (num(argv[1]) < 1 || num(argv[1]) > t->nvars() || num(argv[2]) < 1 || num(argv[2]) > t->nobs()))
        return 498;
    if (!strcmp(argv[0], "sdata") && argc == 3) {
        char buf[DORIR_STRING_LEN];
        t->sdata(num(argv[1]), num(argv[2]), buf);
        say("52: <%s>\n", buf);
        return 0;
    }
    if (!strcmp(argv[0], "sstore") && argc == 4) return t->string_store(num(argv[1]), num(argv[2]), argv[3]);
    if (!strcmp(argv[0], "misc")) {
        char buf[DORIR_FORMAT_LEN], bad[DORIR_FORMAT_LEN];
        say("matsize %d, missing is missing %d, 1 is missing %d, break %d\n", t->matsize.value,
            t->is_missing(t->missing.value), t->is_missing(1), *t->breakflag);
        say("sqrt(.) missing %d, sqrt(16) %g\n", t->is_missing(t->sqrt(t->missing.value)), t->sqrt(16));
        say("format <%s>, bad format <%s>\n", t->format(buf, "%9.2f", 3.14159), t->format(bad, "%q", 1));
        return 0;
    }
    t->error("probe: unknown request\n");
    return 198;
}
