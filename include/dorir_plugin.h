/* The interface between Dorir and a plug-in: a shared library that exports
 *
 *     int pginit(void **table);            called once when the plug-in is defined with
 *                                          "program NAME, plugin using(FILE)"; returns the
 *                                          interface version it was written for
 *     int dorir_call(int argc, char **argv);  called by "plugin call NAME ..."
 *     int dorir_entry(void);               called when NAME is typed as a command
 *
 * and any other function of type int (void), called by "plugin xeq NAME FUNCTION". The value
 * a function returns is the command's return code (0 for success).
 *
 * The table that pginit receives has 53 pointer-sized slots, refilled by Dorir before every
 * call; a plug-in may keep its address. Cast it to (dorir_table *) and call through its
 * members. Variables and observations are numbered from 1. "Variable j of the call" is the
 * j-th entry of the variable list typed after plugin call; "variable v" is the dataset's v-th.
 * The slots marked "checked" answer any index, also negative or huge, with the code shown;
 * those marked "unchecked" are for indexes the plug-in has already checked.
 *
 * Return codes of the slots: 0 success, 111 no such object, 198 invalid name, 498 variable or
 * observation out of range, 503 row or column out of range, 950 out of memory, 9997/9999 a
 * request the slot cannot serve.
 */
#ifndef DORIR_PLUGIN_H
#define DORIR_PLUGIN_H

#ifdef __cplusplus
extern "C" {
#endif

/* The interface version this header describes: major in the low 16 bits, minor in the high. */
#define DORIR_PLUGIN_MAJOR 2
#define DORIR_PLUGIN_MINOR 0
#define DORIR_PLUGIN_VERSION (DORIR_PLUGIN_MAJOR | (DORIR_PLUGIN_MINOR << 16))

/* Bytes a buffer given to slot 4 must hold: a longer input line is cut to
   DORIR_INPUT_LEN - 1 characters. */
#define DORIR_INPUT_LEN 4096
/* Bytes a buffer given to slots 7 and 8 must hold (a formatted number). */
#define DORIR_FORMAT_LEN 512
/* Bytes a buffer given to slot 52 must hold (the longest string value and its terminator). */
#define DORIR_STRING_LEN 245

typedef struct dorir_table {
    /*  0 */ int (*display)(const char *text);      /* print markup text at the output level */
    /*  1 */ int (*display_plain)(const char *text); /* print text as it is */
    /*  2 */ void (*flush)(void);
    /*  3 */ int (*set_level)(int level);            /* 0 result, 1 text, 2 input, 3 error */
    /*  4 */ int (*get_input)(char *buf);            /* one input line (DORIR_INPUT_LEN bytes);
                                                        1 when it is empty, else 0 */
    /*  5 */ int (*poll)(void);                      /* counts a poll; the Break flag */
    /*  6 */ int (*poll_now)(void);                  /* the Break flag */
    /*  7 */ char *(*format)(char *buf, const char *fmt, double x);  /* by a display format; an
                                                        invalid format gives ""; null buf: null */
    /*  8 */ char *(*format_label)(char *buf, const char *label, const char *fmt, double x);
                                                     /* x's value label from the set label
                                                        (null or "": none), else by fmt */
    /*  9 */ char *(*next_token)(char *buf, int size, int kind); /* the next token of the
                                                        command line: kind 1 standard, 2 file
                                                        name, 3 numeric; others give "" */
    /* 10 */ int (*macro_save)(const char *name, const char *value);  /* a global macro */
    /* 11 */ int (*macro_use)(const char *name, char *buf, int size); /* its value, cut to fit */
    /* 12 */ int (*scalar_use)(const char *name, double *out);
    /* 13 */ int (*scalar_save_p)(const char *name, const double *value);
    /* 14 */ int (*matrix_store)(const char *name, int shape, const double *values, int ld,
                                 int row1, int row2, int col1, int col2);
                                                     /* shape 0 full, 1 symmetric; the block
                                                        values[i*ld + j], rows row1..row2 and
                                                        columns col1..col2 counted from 0 */
    /* 15 */ int (*matrix_load)(const char *name, double *dst, int ld);  /* dense, row-major;
                                                        9999 when ld is below rows or columns */
    /* 16 */ int (*matrix_info)(const char *name, int info[4]);  /* shape (0 full, 1 symmetric,
                                                        -1 other), stored elements of a sparse
                                                        matrix, rows, columns; the result is
                                                        the storage type, 1 when absent */
    /* 17 */ int (*matrix_el0)(const char *name, int row, int col, double *out); /* from 0;
                                                        checked */
    /* 18 */ union { int value; void *slot; } matsize;  /* the matsize setting */
    /* 19 */ double (*data)(int v, int i);           /* unchecked */
    /* 20 */ double (*safe_data)(int v, int i);      /* checked: missing out of range */
    /* 21 */ int (*nobs)(void);
    /* 22 */ int (*nvar)(void);                      /* variables of the dataset */
    /* 23 */ union { double value; void *slot; } missing;  /* the system missing value */
    /* 24 */ int (*is_missing)(double x);
    /* 25 */ int (*find_var)(const char *name, int minabbrev);  /* the dataset variable's
                                                        position in the call's variable list
                                                        (an abbreviation allowed unless the
                                                        varabbrev setting is off); 0 when the
                                                        name is absent, ambiguous or not among
                                                        the call's variables */
    /* 26 */ int (*is_string)(int v);                /* checked: 0 out of range */
    /* 27 */ char *(*abbreviate)(char *name, double width);  /* in place; the buffer holds at
                                                        least 33 bytes */
    /* 28 */ int *breakflag;                         /* Break was pressed while non-zero */
    /* 29 */ double (*round)(double x, double unit);
    /* 30 */ double (*sqrt)(double x);               /* missing in, missing out */
    /* 31 */ double (*pow)(double x, double y);
    /* 32 */ double (*log)(double x);
    /* 33 */ double (*exp)(double x);
    /* 34 */ double (*uniform)(void);
    /* 35 */ int (*store)(int v, int i, double x);   /* dataset variable v; unchecked */
    /* 36 */ int (*safe_store)(int j, int i, double x);  /* variable j of the call; checked */
    /* 37 */ int (*string_store)(int j, int i, const char *text);  /* at most 244 characters;
                                                        unchecked */
    /* 38 */ int (*selected)(int i);                 /* 1 when observation i meets the call's
                                                        if condition (0 out of range) */
    /* 39 */ int (*in_first)(void);                  /* the call's in range */
    /* 40 */ int (*in_last)(void);
    /* 41 */ int (*nvars)(void);                     /* variables of the call; 0 with none */
    /* 42 */ int (*error)(const char *text);         /* print text as an error message */
    /* 43 */ int (*safe_matrix_el)(const char *name, int row, int col, double *out); /* from 1 */
    /* 44 */ int (*safe_matrix_store)(const char *name, int row, int col, double x); /* from 1 */
    /* 45 */ int (*matrix_el)(const char *name, int row, int col, double *out); /* unchecked */
    /* 46 */ int (*matrix_store_el)(const char *name, int row, int col, double x); /* unchecked */
    /* 47 */ int (*safe_vdata)(int j, int i, double *out);  /* variable j of the call; checked */
    /* 48 */ int (*vdata)(int j, int i, double *out);       /* unchecked */
    /* 49 */ int (*colsof)(const char *name);        /* 0 for a bad name or absent matrix */
    /* 50 */ int (*rowsof)(const char *name);
    /* 51 */ int (*scalar_save)(const char *name, double value);
    /* 52 */ int (*sdata)(int j, int i, char *buf); /* the text of variable j of the call
                                                        (DORIR_STRING_LEN bytes); "" for a
                                                        numeric variable */
} dorir_table;

#ifdef __cplusplus
}
#endif

#endif
