// Do-files and the line runner: the buffered do-file reader, the logical-line reader, and
// godo, which runs one level (do, run, program or include) between its prologue and
// epilogue.
#pragma once
#include "engine/base/base.h"
#include "engine/kernel/byprefix.h"
#include "engine/parse/hreturn.h"

namespace dorir {

// One open do-file.
struct dofiledf {
    int fd;                  // the open file
    int pos;                 // next unread byte in buf
    int len;                 // valid bytes in buf; 0 once the file is exhausted
    int pushback;            // one pushed-back character; 0 when none
    u8 toolong;              // reading stopped at a logical line longer than the limit
    unsigned char buf[512];  // the current block
};

// Kinds of level.
enum : int { LEV_DO = 0, LEV_RUN = 1, LEV_PROGRAM = 3, LEV_INCLUDE = 4 };

// The interpreter state of the enclosing level, saved by doprolog and put back by doepilog.
struct levstatedf {
    dofiledf* reader;        // the file opened for this level (none for a program)
    dofiledf* outer;         // the enclosing level's dofilep
    i32 tmpvctr;             // temporary-name counter at entry
    i32 delimit;             // outer delimiter mode
    i32 sys_upline;          // outer program line index
    i32 tmpfctr;             // temporary-file counter at entry
    i32 trace_l0, trace_l1;  // outer trace depth bounds
    i32 vernum;              // outer version
    i32 caller_vernum;       // outer caller version
    u8 s_outlev;             // outer output threshold
    u8 ls_outlev;            // outer level threshold
    char pgmname[33];        // outer program name
    char pgmclass[33];       // outer program class
    u8 trace_flg;            // outer set trace
    u8 mvmodern;             // outer missing-value mode
    u8 runprog;              // outer runprog
    u8 rmsg;                 // outer set rmsg
    u8 stop;                 // this level stops at a failing line
    u8 inuse;                // the program's in-use flag at entry (program levels)
    u8 sys_is_cls;           // outer class-program flag
    u8 breakallowed;         // outer continue permission
    u8 hastmp_fhopened;      // outer temporary-object flags
    u8 hastmp_class;
    u8 hastmp_vars;
    u8 hastmp_hreturn;
    u8 syselseflg;           // outer if/else state
    u8 breakdetail;          // outer continue state
    u8 program_class;        // outer return class
    i32 moretime;            // outer paging interval
    bysysdf pbs_sys;         // outer by-prefix state
    u8 resort_on_exit;       // outer sort-preserve flag
    i32 psvfctr;             // outer preservation; -1 when the enclosing level preserved nothing
    i32 estrestore;          // outer held-estimates slot to restore at its end (slot + 1; 0 none)
};

extern dofiledf* dofilep;    // reader of the current do-file; null at the keyboard or in a program
extern int dorir_level;      // nesting depth of levels, 0 at the keyboard
extern u8 program_class;     // return class of the running program
extern u8 hastmp_fhopened;   // the running level opened file handles under temporary names

dofiledf* dofopen(const char* name, int* rc);
int getdofc(dofiledf* reader);
int getdofcm(dofiledf* reader);
void ungetdofc(dofiledf* reader, int ch);
void dofclos(dofiledf* reader);
// Reads one logical line into out (at most maxlen - 1 characters and a NUL) and returns its
// length; 0 with *eof set at the end of the file or after an over-long line.
int rddofile(char* out, dofiledf* reader, int maxlen, int semicolon, u8* eof);

int doprolog(levstatedf* rec, int kind);
void doepilog(levstatedf* rec, int kind, int keepclsret);
int saveargs();

}  // namespace dorir
