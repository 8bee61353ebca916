// Services of the expression subsystem used by the rest of the engine: compiled expression
// programs and their evaluation, number formatting, the decimal-point setting and evaluation
// of a command's =exp clause.
#pragma once
#include "engine/base.h"

namespace dorir {

extern u8 dorir_dpc;  // 1 when the comma is the decimal point
extern int nsystak;   // numeric literals of the current command's compiled programs
extern int nssystak;  // bytes of string literals of the current command's compiled programs

// A compiled expression: a postfix program run once per observation.
struct exppgmdf {
    double sums[5];          // running totals of sum() calls
    i16 words[2400];         // opcodes and their operands
    i32 lastword;            // index of the last word in use; -1 for an empty program
    i32 lastsum;             // last sum slot in use; -1 when none
    i32 obs1, obs2;          // evaluation range, stored before each run
    i32 frame1, frame2;      // _n/_N frame, stored before each run
    const char* textbeg;     // where the expression's text begins in the command line
    const char* textend;     // where the tokenizer stood after it
    u8 restype;              // 0 numeric, 1 string, 4 matrix
    u8 matflag;              // the program has matrix-valued operations
};

extern exppgmdf* ifpgm;  // the if condition of the current command
extern exppgmdf* wepgm;  // the weight or =exp expression of the current command

// Empties a program (no words, no sums).
void exppgm_clear(exppgmdf* pgm);
// Compiles the expression at the tokenizer's position (mode 0 numeric, 1 string, 3 either);
// 0 or a return code after its message.
int compexp(exppgmdf* pgm, int mode, int bracketends, int skip);
// The numeric value of a program at an observation (missing on failure).
double xeq(exppgmdf* pgm, int obs);
// The string value of a program at an observation, into buf (at least 246 bytes).
char* sxeq(exppgmdf* pgm, int obs, char* buf);
void initialize_compexp_xeq();
void initialize_xeq();

// Formats x by the display format fmt into outbuf; returns outbuf.
char* sreforms(const char* fmt, double x);

// Parses the rest of the command line as "= exp" (no varlist, if or in) and evaluates it at
// the first observation; 0 with the value stored, or a return code after its message.
int parse_error_exp(double* value);

}  // namespace dorir
