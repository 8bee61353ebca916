// Compiled expressions: the program record, the shared literal pools, the compiler's entry
// points and pieces, and the evaluator's entry points. A program is a postfix sequence of
// 16-bit words: an opcode followed by its operand words (the opcodes: opcodes.h).
#pragma once
#include <span>
#include <string>

#include "engine/base/base.h"
#include "engine/expr/opcodes.h"

namespace dorir {

constexpr int EXP_MAXWORDS = 2400;  // words of a program
constexpr int EXP_MAXSTACK = 250;   // stacked values of any kind
constexpr int EXP_MAXDEPTH = 1000;  // pieces of an expression compiled inside one another
constexpr int EXP_MAXSTR = 10;      // stacked strings
constexpr int EXP_MAXMAT = 20;      // stacked matrix names
constexpr int EXP_STRLEN = 246;     // a string slot: 245 characters and a NUL
constexpr int EXP_NSUM = 5;         // sum() slots of a program
constexpr int EXP_NLIT = 300;       // numeric literal pool
constexpr int EXP_SLITLEN = 512;    // string literal pool in bytes

// A compiled expression.
struct exppgmdf {
    double sums[EXP_NSUM];    // running totals of the program's sum() calls
    i16 words[EXP_MAXWORDS];  // opcodes, each followed by its operand words
    i32 lastword;             // index of the last word in use; -1 for an empty program
    i32 lastsum;              // index of the last sum slot in use; -1 without sum()
    i32 obs1;                 // first observation of the evaluation range
    i32 obs2;                 // last observation of the evaluation range
    i32 frame1;               // first observation of the frame (the by-group start)
    i32 frame2;               // last observation of the frame
    const char* textbeg;      // where the expression's text begins in the command line
    const char* textend;      // where the tokenizer stood after the expression
    u8 restype;               // result: 0 numeric, 1 string, 4 matrix
    u8 matflag;               // the program holds matrix-valued operations
};

// The two programs of the standard command parser: the if condition and the =exp clause or
// weight.
extern exppgmdf* ifpgm;
extern exppgmdf* wepgm;

// Literal pools shared by the programs compiled during one command.
extern double systak[EXP_NLIT];    // numeric literals, addressed 1..300
extern int nsystak;                // numeric literals in use
extern char ssystak[EXP_SLITLEN];  // string literals, NUL-terminated, addressed by offset
extern int nssystak;               // bytes in use

// Compiler switches, valid during one compile.
extern u8 allowvn;           // plain names may be variables
extern u8 allowvn_explicit;  // set inside scalar(), matrix() and variable()
extern u8 allowmatops;       // matrix-valued operators allowed
extern u8 commaisop;         // comma and backslash are matrix join operators
extern u8 inmissing;         // inside missing()
extern u8 rcp_initialized;   // time-series operator evaluation prepared
extern u8 compile_for_algebra_only;  // coefficients compile to 0

// Result of the last numeric evaluation.
extern double outz;

// Compile modes.
enum : int {
    EXP_NUMERIC = 0,  // numeric result required
    EXP_STRING = 1,   // string result required
    EXP_ANY = 3,      // numeric or string
    EXP_MATRIX = 4,   // matrix (matrix context)
    EXP_NUMMAT = 5,   // numeric or matrix (matrix context)
};

// Compiles the expression at the tokenizer's position into pgm; 0 or a return code after its
// message. bracketends: an unmatched "]" ends the expression. skip: consume the text and set
// the text pointers only.
int compexp(exppgmdf* pgm, int mode, int bracketends, int skip);
int compmatexp(exppgmdf* pgm, int mode, int bracketends, int skip, int comma);
int compalgonly(exppgmdf* pgm, int mode, int bracketends, int skip);
// Compiles a captured text.
int compexp_u(const char* text, exppgmdf* pgm, int mode);
// Captures the expression text at the tokenizer into dst (cut to fit; as many bytes as the
// rest of the line hold it) and moves the tokenizer past it; 0 or a return code after its
// message.
int cpyexp(std::span<char> dst, int bracketends, int comma);

// Empties a program (no words, no sums, no text).
void exppgm_clear(exppgmdf* pgm);
void initialize_compexp_shared();
void initialize_compexp_xeq();
void initialize_xeq();

// ---- compiler pieces (for the function table and the families that extend it) ----------

// Kinds on the compile-time type stack.
enum : int { CT_NUM = 0, CT_STR = 1, CT_MAT = 2, CT_NONE = 128 };

void eqsavop(int opcode, int operand, int kind);
void eqpush(int kind);
void pop(int kind, int n);
int ct_top();  // kind of the top entry of the type stack (CT_NONE when empty)
int eqaddlt(double value);
int eqaddsl(const char* text);
[[noreturn]] void aborterror(int rc);
[[noreturn]] void abortout(int rc);
void eqparse(const char* begin, const char* end);
int eqaprse(const char* begin, const char* end, int compile);
const char* eqsplr(const char* begin, const char* end, const char* op);
int eqstrip(const char* begin, const char* end);
const char* findsplit(const char* begin, const char* end, char c);
// The compiling program, while a compile runs.
exppgmdf* compiling_program();

// ---- function table ---------------------------------------------------------------------

// Compiles name(args); leaves through the compiler's exit on failure.
void compilefcn(const char* name, const char* begin, const char* end);
// Requires an empty argument list and emits value as a numeric literal.
void constantfunction(const char* begin, const char* end, double value);

// A routine behind a CALL opcode. a holds the numeric arguments, s the string arguments and
// then the matrix names, each in the user's order; a string or matrix-name result is written
// into sout (cut to fit; the evaluator gives EXP_STRLEN bytes, and no bytes where it wants a
// number alone); a numeric result is returned.
using exprfcn = double (*)(const double* a, const char* const* s, std::span<char> sout);
// Installs the routine of a CALL opcode (families built in other parts of the engine); a null
// fn empties the slot. Refused, returning false, when the opcode takes no routine or its slot
// already holds one: two families claiming one opcode must not pass unnoticed.
bool expr_register(int opcode, exprfcn fn);
// A special form compiled by another family (stored results, dates, ...): called with the
// function's name and its parenthesised argument text; returns false when it does not know
// the name.
using exprcompilehook = bool (*)(const char* name, const char* begin, const char* end);
void expr_register_compile(exprcompilehook hook);

// A bracketed form compiled by another family: name[...] (coefficients _b[], _se[]) or, with
// an empty name, a form that begins with a bracket ([eq]_b[x]); begin..end is the text from
// the first bracket on. Returns false when it does not know the form.
using exprbrackethook = bool (*)(const char* name, const char* begin, const char* end);
void expr_register_bracket(exprbrackethook hook);

// A class-object reference written in an expression (a piece beginning with "." and a letter
// or underscore, as .a.b[2].c): compiled by the class family, which returns true when it did.
using exprclassrefhook = bool (*)(const char* begin, const char* end);
void expr_register_classref(exprclassrefhook hook);

// ---- matrices ---------------------------------------------------------------------------------
// The matrix opcodes are CALL opcodes whose routines (installed by the matrix family) take the
// operands' kind-prefixed names and leave a result name in their string buffer. A routine that
// fails throws its return code (throwrc, its message printed); the evaluation ends and the
// entry point that ran it turns the exception into the code.
// The lookup behind MATRANGE and MATINDEX: the 1-based first (and, when last is not null, last)
// index that row (which 1) or column (2) name text covers in matrix pname; 0 or a return code.
using exprmatlookup = int (*)(double* first, double* last, const char* pname, int which, const char* text);
void expr_register_matlookup(exprmatlookup fn);

// True when the program has the same value in every observation: it reads no variable in
// the current observation, no observation number and draws no random numbers.
int conspgm(const exppgmdf* pgm);
// The program as text, one opcode after another ("LIT 1; VAR 2; ADD"), for tests and for
// reading programs while debugging.
std::string pgmlisting(const exppgmdf* pgm);

// ---- evaluator ----------------------------------------------------------------------------

// Runs pgm for observation obs; a numeric result goes to outz, a string or matrix-name result
// into dest (cut to fit; EXP_STRLEN bytes hold every result) unless dest is empty.
void genxeq(exppgmdf* pgm, int obs, std::span<char> dest);
// The numeric value of pgm at obs (missing when not finite or after a floating-point error).
double xeq(exppgmdf* pgm, int obs);
// The string value of pgm at obs in buf (cut to fit; EXP_STRLEN bytes hold every value);
// returns buf.
char* sxeq(exppgmdf* pgm, int obs, std::span<char> buf);

}  // namespace dorir
