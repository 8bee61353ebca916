// Dialog programs: the PROGRAM blocks of a dialog file, kept as class arrays of lines, that look
// at the dialog's controls and build the command the dialog submits. The run's context, the
// object references of statements, the statement handlers of the command builder
// (dlgput.cpp) and the conditions of "if" (dlgifexp.cpp).
#pragma once
#include <functional>
#include <string>
#include <unordered_map>

#include "engine/base/base.h"

namespace dorir {

struct clsnodedf;
using clskey = clsnodedf*;

constexpr int PGM_CAPACITY = 5000;  // usable size of each buffer, terminator included
constexpr int PGM_NAMELEN = 169;    // characters of an object name in a statement

// One run of a program.
struct pgmctxdf {
    bool inopt = false;        // text goes to the options buffer (else the command buffer)
    int cap = PGM_CAPACITY;    // usable size of each buffer: the caller's size, at most 5,000
    clskey program = nullptr;  // the class array of lines
    clskey dialog = nullptr;   // the dialog object; names resolve below it
    u8 stoponerr = 1;          // any positive code stops the run
    std::string errobj;        // the object the current statement blames (at most 174)
    std::string cmd;           // the command buffer
    std::string opt;           // the options buffer
    int rc = 0;                // the recorded code
    std::string recobj;        // the recorded object (at most 171)
    u32 lastrc = 0;            // code of the last command "dorir" ran at once (_rc)
    int curline = 0;           // the line being executed, from 0
    int nlines = 0;            // lines of the program
    u8 xi = 0, allowxi = 0;    // "xi:" prefix wanted; varlists scanned for "i." terms
    u8 lenientradio = 0;       // radio() skips members that do not exist ("weight")
    u8 blockrecorded = 0;      // the code an if block returns was recorded by the block
    // The objects named so far: each one's key, control type code and the slots of the
    // members statements read (dropped by statements that run commands or messages, which may
    // change the dialog).
    struct foundobjdf {
        clskey key;
        int ctrltype;
        clskey value, altvalue, defaultval, hidden, disabled;  // member slots, or null
    };
    std::unordered_map<std::string, foundobjdf> found;
    std::string& buf() { return inopt ? opt : cmd; }
};

// Object kinds of statements.
enum : int { OBJ_STR = 1, OBJ_NUM = 2, OBJ_VALUELESS = 3 };

// An object named by a statement.
struct pgmobjdf {
    int kind = 0;          // OBJ_STR, OBJ_NUM or OBJ_VALUELESS
    int ctrltype = 0;      // the control type code of the object's class
    clskey key = nullptr;  // the object
    clskey value = nullptr, altvalue = nullptr, defaultval = nullptr;  // its member slots, or null
    std::string name;      // as written in the statement
    u8 inactive = 0;       // hidden or disabled
    u8 disabled = 0;       // "disabled" is 1
};

// Runs program (an array of lines) with dialog; command receives the command built (at most
// size - 1 characters, size at most 5,000 used), errobj the object blamed; alert asks for the
// error box naming an empty required field. The tokenizer state is kept. The run's code.
int runguipgm(std::string* command, int size, clskey program, clskey dialog, int stoponerr, std::string* errobj,
              int alert);

// ---- shared by the statements -------------------------------------------------------------
// The next token of the statement with the statement break characters (blank, "|", "&",
// parentheses, brackets and braces); "" at the end of the line.
std::string p_gettok();
// 0 at the end of the line, else 9002.
int p_geteol();
// Writes a program's message at error level under the debug setting (always when always).
int pgmmsg(int rc, const std::string& text, bool always = false);
// The object named name below the dialog (valueless objects only when allowed).
int findobj(pgmctxdf* ctx, pgmobjdf* ref, const std::string& name, bool allow_valueless, bool quiet);
// The next reference of the line: a name, or an or() or radio() group.
int p_getobject(pgmctxdf* ctx, pgmobjdf* ref, bool quiet);
// Calls f on each active object of the references to the end of the line (inactive ones are
// passed over) until it returns a code; that code, or 0.
int p_each_active(pgmctxdf* ctx, const std::function<int(pgmobjdf&)>& f);
int verobjtype(const pgmobjdf& ref, int kind);
std::string objsval(const pgmobjdf& ref);
double objzval(const pgmobjdf& ref);
std::string objaltsval(const pgmobjdf& ref);
bool isdefault(const pgmobjdf& ref);
// Records a statement's code; true when the run stops.
bool update_error(pgmctxdf* ctx, int code);
// Executes the current line (executing is false inside a branch not taken).
int execute_line(pgmctxdf* ctx, bool executing);

// ---- the command builder (dlgput.cpp) ------------------------------------------------------
int addtocmd(pgmctxdf* ctx, bool blank_before, const std::string& text, bool blank_after);
std::string quotestr(const std::string& text);
int prefix_xi(pgmctxdf* ctx);
int suffix_options(pgmctxdf* ctx);
int c_option(pgmctxdf* ctx, bool hidden);
int c_optionarg(pgmctxdf* ctx, bool hidden);
int c_put(pgmctxdf* ctx);
int c_varlist(pgmctxdf* ctx);
int c_by(pgmctxdf* ctx, bool sort);
int c_ifexp(pgmctxdf* ctx);
int c_inrange(pgmctxdf* ctx);
int c_weight(pgmctxdf* ctx);
int c_repfile(pgmctxdf* ctx);
int c_dorir(pgmctxdf* ctx);
// The error box of a run that failed for an empty required field.
void runguipgm_errorbox(clskey dialog, const std::string& errobj);
// The command with a password field's value masked (for echoes and debug output).
std::string mask_passwords(clskey dialog, const std::string& command);

// ---- conditions (dlgifexp.cpp) --------------------------------------------------------------
// The condition on the rest of the "if" line; the tokenizer is left just after it.
int c_if_ifexp_top(pgmctxdf* ctx, bool* result);
int c_if_ifexp(pgmctxdf* ctx, bool* result, const char* first, const char* end);

}  // namespace dorir
