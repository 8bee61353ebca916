// The Vuro virtual machine: the stack of object references, the run-time state, the dispatch
// loop m_xeq with calls and returns kept on a heap-held call stack (so that the deepest chain
// the stack can hold never deepens the C++ stack), interactive statements (ixeq), the opcode
// and built-in handler tables that the operator and built-in floors fill, the push routines
// of handlers, and the run-time error lines with their traceback.
#pragma once
#include <span>

#include "engine/base/base.h"
#include "engine/base/strutil.h"
#include "vuro/compiler/vmopcodes.h"
#include "vuro/compiler/vomat.h"
#include "vuro/compiler/vomem.h"

namespace dorir {

// The state of the running function; saved and restored as a whole around calls and statements.
struct mrtdf {
    i32* pc;           // the code word being executed
    mfcndf* fcn;       // the function running
    mmatdf** frame;    // frame slot 0 (the first argument)
    i32 nargs;         // arguments the caller passed
    i32 level;         // call level: 0 for the statement at the prompt
    i32 line;          // source line (oplinum), 0 before the first
    i32 version;       // version of the running code
    i32 callerversion; // version of the caller
    u8 privlookup;     // functions are looked up among the running ado-file's private ones
};

// Run-time codes of the machine's own (see m_xrc).
enum : int {
    MX_BREAK = 1,        // Break: unwinds without messages
    MX_REPORTED = 2,     // an error reported by a deeper level
    MX_RETURN = 10000,   // normal return from the running function
    MX_CUSTOM = 10001,   // an error whose message m_custom_xeqerr printed
    MX_EXIT = 10002,     // exit() without a code
};

constexpr int VM_STACKSLOTS = 65536;  // slot 0 is never used
constexpr int CBI_SLOTS = 472;        // entries of the built-in handler table

extern mrtdf m_rt;
// The --more-- setting that setmoreonexit() recorded for the end of the running top-level
// statement. It lives outside m_rt, which every call saves and restores, so that a record made
// inside a function reaches the statement's end.
struct mmoredf {
    u8 set;    // a setting was recorded during the statement
    u8 value;  // the setting: 1 paging off, 0 on
};
extern mmoredf m_moreonexit;
extern i32* m_ops;            // word 0 of the running program
extern int m_xrc;             // the run-time code: 0 while running
extern int m_xrc_first;       // the first code raised in the statement
extern int m_condflag;        // truth of the last comparison (read by the flag branch)
extern const char* m_xeqerrid;  // the running built-in or operator ("rows()"), or null
extern int vuro_state;        // -1 idle, 1 between statements, 2 compiling, 3 running
extern int vuro_xeq_depth;    // nesting depth of vuro commands
extern int vuro_cmdtype;      // the form of the running vuro command (1..4; see vuro_command_form)
extern mmatdf** vuro_system_stak;  // the stack (null when it could not be had)
extern mmatdf** m_stak;            // the top slot
extern mmatdf** m_staktop;         // one past the last slot

// ---- handler tables (filled by the floors that own the handlers) ----------------------------
using ophandler = void (*)();
using bihandler = void (*)(int nargs, int slot);
void m_setop(int opcode, ophandler h);     // an opcode's handler
void m_setbi(int slot, bihandler h);       // a built-in slot's handler
ophandler m_ophandler(int opcode);         // the handler in force (never null)
bihandler m_bihandler(int slot);           // the handler in force (never null)

// ---- the stack -------------------------------------------------------------------------------
void vemostakinit(int flag);
// Pushes m (its count raised); false with m_xrc 3998 when the stack is full. A new object of
// count 0 that does not fit is freed.
bool m_pushfull(mmatdf* m);
inline bool m_push(mmatdf* m) {
    if (m_stak + 1 >= m_staktop) return m_pushfull(m);
    *++m_stak = m;
    m->refcnt++;
    return true;
}
// Releases and pops the top.
[[gnu::always_inline]] inline void m_pop() { m_release(*m_stak--); }
void clearstack(mmatdf** mark);

// Pushes for handlers and built-ins (false after 3900 or 3998).
bool pushdbl(const double* value);
bool pushint(int value);
bool pushhint(long value);
bool pushstr(const char* bytes, long length);
void opldvoid();

// ---- running ---------------------------------------------------------------------------------
void m_xeq(mfcndf* f, int nargs);
int ixeq();
int ixeq_u(mfcndf* f);
bool m_notinuse(const mmatdf* m);
char* name_istmt(std::span<char> buffer);  // cut to fit; 16 bytes hold it
mfcndf* find_istmt();
void intr_reset();
void breakout();  // prints --Break-- and leaves the compilation while compiling
// One Break poll (event pump at the poll rate); true when Break is pending.
bool m_pollbreak();

// ---- errors (vmerr.cpp) -----------------------------------------------------------------------
const char* m_errmsg(int code);  // the standard message of a run-time code
void m_xeqerrstd();
void m_xeqerr(const char* message, int withcode);
void m_custom_xeqerr(int code, const char* message);
// Formats into a message and raises it with m_custom_xeqerr.
void m_custom_xeqerrf(int code, const char* fmt, ...) __attribute__((format(printf, 2, 3)));

// ---- instruction walkers and shared operand readers (vmops.cpp) ----------------------------
int m_lofmop(const i32* instruction);
void m_cleanpgm(i32* code, int length);
void m_xeqldstr(std::span<char> buffer);  // reads an inline name at pc (cut to fit; a name_t holds it)
const char* viname(const char* name);
int errofshape(int organisation);
mmatdf* emo_find(const char* name, int kind);

// ---- structures (vmstruct.cpp) ---------------------------------------------------------------
void m_xeqstruct(mfcndf* def, int nargs);
mmatdf* m_mkstruct(const mfcndf* def);  // one new instance (count 0), null after an error
mfcndf* rt_findstruct(const char* name);

}  // namespace dorir
