// The Vuro virtual machine (interfaces in vm.h, the instruction set in vmopcodes.h). Opcodes 1
// to 12 and the two call instructions run inside the dispatch loop; every other opcode is a
// handler of the opcode table, which the floors owning the handlers fill while the program is
// loaded. A call does not recurse in C++: the caller's state is pushed on a heap-held call stack
// and the loop goes on in the callee, so the deepest chain that the 65,535 stack slots can hold
// (every level holds at least one slot) runs on a small, fixed C++ stack.
//
// Invariants: m_stak never passes m_staktop; slot 0 is never used; between statements the top
// is slot 0; every slot holds one reference on its object; the frames of the running function
// and its callers lie on the stack in call order (vm_check walks them).
#include "vuro/compiler/vm.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "engine/base/always.h"
#include "engine/base/guards.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/base/reset.h"
#include "engine/base/version.h"
#include "engine/expr/more.h"
#include "engine/output/spout.h"
#include "vuro/compiler/bitab.h"
#include "vuro/compiler/cc.h"
#include "vuro/compiler/rtf.h"
#include "vuro/compiler/vmarith.h"
#include "vuro/compiler/vmframes.h"
#include "vuro/compiler/vocopy.h"
#include "vuro/compiler/vomem.h"
#include "vuro/compiler/vosettings.h"

namespace dorir {

mrtdf m_rt{};
mmoredf m_moreonexit{};
i32* m_ops = nullptr;
int m_xrc = 0;
int m_xrc_first = 0;
int m_condflag = 0;
const char* m_xeqerrid = nullptr;
int vuro_state = -1;
int vuro_xeq_depth = 0;
int vuro_cmdtype = 0;
mmatdf** vuro_system_stak = nullptr;
mmatdf** m_stak = nullptr;
mmatdf** m_staktop = nullptr;

// ---- handler tables ------------------------------------------------------------------------

static ophandler coplist[VOP_COUNT];  // null: the opcode has no handler (3997)
static bihandler cbilist[CBI_SLOTS];  // null: see m_bihandler

void m_setop(int opcode, ophandler h) {
    if (opcode >= 0 && opcode < VOP_COUNT) coplist[opcode] = h;
}

void m_setbi(int slot, bihandler h) {
    if (slot >= 0 && slot < CBI_SLOTS) cbilist[slot] = h;
}

static void opnoop() { m_xrc = 3997; }

ophandler m_ophandler(int opcode) {
    if (opcode < 0 || opcode >= VOP_COUNT || !coplist[opcode]) return opnoop;
    return coplist[opcode];
}

static void bi_noslot(int, int) { m_xrc = 3997; }

// A slot of the table whose built-in is not part of this build.
static void bi_unwritten(int, int slot) {
    static char id[48];
    std::snprintf(id, sizeof id, "%s()", m_biname(slot));
    m_xeqerrid = id;
    m_xrc = 3996;
}

bihandler m_bihandler(int slot) {
    if (slot <= 0 || slot >= CBI_SLOTS) return bi_noslot;
    if (cbilist[slot]) return cbilist[slot];
    return slot <= 469 ? bi_unwritten : bi_noslot;
}

// ---- the stack -------------------------------------------------------------------------------

void vemostakinit(int flag) {
    delete[] vuro_system_stak;
    vuro_system_stak = m_stak = m_staktop = nullptr;
    if (!flag) return;
    vuro_system_stak = new (std::nothrow) mmatdf*[VM_STACKSLOTS]();
    if (!vuro_system_stak) return;
    m_stak = vuro_system_stak;
    m_staktop = vuro_system_stak + VM_STACKSLOTS;
}

bool m_pushfull(mmatdf* m) {
    m_xrc = 3998;
    if (m->refcnt <= 0) vo_free(m);
    return false;
}

void clearstack(mmatdf** mark) {
    while (m_stak > mark) m_pop();
}

bool pushdbl(const double* value) {
    mmatdf* m = m_mktsmatsto(*value);
    return m && m_push(m);
}

bool pushint(int value) {
    const double x = value;
    return pushdbl(&x);
}

bool pushhint(long value) {
    const double x = static_cast<double>(value);
    return pushdbl(&x);
}

bool pushstr(const char* bytes, long length) {
    mmatdf* m = m_mkmat(m_tname, MT_STRING, 1, 1);
    if (!m) return false;
    if (selreplace(m_str(m), 0, bytes, length)) {
        vo_freemat(m);
        return false;
    }
    return m_push(m);
}

void opldvoid() {
    if (mmatdf* m = m_mkmat(m_tname, MT_REAL, 0, 0)) m_push(m);
}

// ---- polls --------------------------------------------------------------------------------

bool m_pollbreak() { return pollbreak() != 0; }

void intr_reset() { stopflag = altstopflag = 0; }

void breakout() {
    if (vuro_state != 2) return;
    {
        keep lev(c_outlev, u8{3});
        spout21("--Break--\n");
    }
    cc_abort();
}

// ---- the dispatch loop -----------------------------------------------------------------------

static std::vector<mrtdf> callstack;  // the callers of the running function, innermost last

// Starts f with its nargs arguments on top of the stack.
static void enter(mfcndf* f, int nargs) {
    f->clock = m_sysclock;
    m_rt.frame = m_stak - nargs + 1;
    m_rt.level++;
    m_rt.fcn = f;
    m_rt.nargs = nargs;
    m_ops = static_cast<i32*>(f->data);
    m_rt.callerversion = m_rt.version;
    m_rt.version = m_ops[1];
    m_rt.pc = m_ops + 2;
}

// Ends the running function: a normal return leaves the result in frame slot 0; an error
// prints this level's line of the traceback and releases the whole frame.
static void leave() {
    if (m_xrc == MX_RETURN && NEVER(m_stak < m_rt.frame || m_rt.frame <= vuro_system_stak)) m_xrc = 3998;
    if (m_xrc == MX_RETURN) {
        mmatdf* r = *m_stak;
        for (mmatdf** s = m_stak - 1; s >= m_rt.frame; s--) m_release(*s);
        *m_rt.frame = r;
        m_stak = m_rt.frame;
        if (r->level == m_rt.level && m_rt.level > 0) {
            // A local returned by value becomes a temporary of the caller without a copy.
            r->name[0] = 0;
            r->level--;
        }
        m_xrc = 0;
        return;
    }
    if (m_xrc_first == 0) m_xrc_first = m_xrc;
    m_xeqerrstd();
    // The frame lies on the stack above slot 0, which the unwinding must not pass.
    if (NEVER(m_rt.frame <= vuro_system_stak)) m_rt.frame = vuro_system_stak + 1;
    while (m_stak >= m_rt.frame) m_pop();
}

// Calls callee with the n arguments on top; the caller's pc is on the call's last word. True
// when the callee was entered (a structure definition constructs its value at once instead).
static bool call(mfcndf* callee, int n) {
    if (callee->cols == -1) {
        m_xeqstruct(callee, n);
        return false;
    }
    if (m_pollbreak()) {
        m_xrc = MX_BREAK;
        return false;
    }
    callstack.push_back(m_rt);
    m_rt.line = 0;
    m_rt.privlookup = callee->flags == 1 ? 1 : 0;
    enter(callee, n);
    return true;
}

static void storeslot(i32 k, bool keep) {
    mmatdf* v = *m_stak;
    mmatdf* d = m_rt.frame[k];
    if (v != d) {
        if (cpymat(d, v, 1)) return;
        if (keep) {
            d->refcnt++;
            *m_stak = d;
            m_release(v);
        } else {
            m_pop();
        }
        return;
    }
    if (d->view != VW_ARRAY && cpymat(d, d, 0)) return;
    if (!keep) m_pop();
}

static void stepslot(i32 k, double by) {
    mmatdf* d = m_rt.frame[k];
    if (!vo_ismat(d))
        m_xrc = 3102;
    else if (d->view != VW_ARRAY)
        m_xrc = 3103;
    else if (d->eltype != MT_REAL)
        m_xrc = 3253;
    else
        *m_dbl(d) += by;
}

void opargerror(int n);     // vmops.cpp
void ismaterr();            // vmops.cpp
void opisscal();            // vmops.cpp

// One Break poll at a loop jump (the event pump at the poll rate); true when Break is pending.
static inline bool jumppoll() {
    if (!dorir_console && ++poll_counter >= poll_rate) search_event();
    return stopflag != 0;
}

// Two real scalars compared by opcode op (14 == .. 19 !=).
static inline int compare(int op, double x, double y) {
    switch (op) {
    case V_opee: return x == y;
    case V_opge: return x >= y;
    case V_ople: return x <= y;
    case V_opgt: return x > y;
    case V_oplt: return x < y;
    default: return x != y;
    }
}

static inline bool iscompare(i32 op) { return op >= V_opee && op <= V_opne; }

// Two loads of real scalars (a frame slot, then a slot or a real literal) followed by a
// comparison and the flag branch, or by + or - and a store into a real scalar slot, run as one
// step: the values are read where they are and nothing is pushed. True when done (pc moved past the four instructions); false to run the
// instructions one by one (also after a Break, with m_xrc set).
static inline bool pairstep(i32** ppc) {
    i32* pc = *ppc;
    const i32 op = pc[4];
    const bool cmp = iscompare(op) && pc[5] == V_OP_BRFLAG;
    const bool arith = (op == V_opplus || op == V_opsub) && pc[5] == V_OP_STOPOP;
    if (!cmp && !arith) return false;
    mmatdf* a = m_rt.frame[pc[1]];
    if (m_stak + 2 >= m_staktop || !vo_isrealscalararray(a)) return false;
    const double x = *m_dbl(a);
    double y;
    if (pc[2] == V_OP_LOAD) {
        mmatdf* b = m_rt.frame[pc[3]];
        if (!vo_isrealscalararray(b)) return false;
        y = *m_dbl(b);
    } else {
        std::memcpy(&y, m_ops + pc[3], sizeof y);
    }
    if (cmp) {
        if ((op == V_opee || op == V_opne) && jumppoll()) {
            m_xrc = MX_BREAK;
            return false;
        }
        m_condflag = compare(op, x, y);
        *ppc = m_condflag ? pc + 7 : m_ops + pc[6];
        return true;
    }
    mmatdf* d = m_rt.frame[pc[6]];
    if (!vo_isrealscalararray(d)) return false;
    *m_dbl(d) = op == V_opplus ? op_add(x, y) : op_sub(x, y);
    *ppc = pc + 7;
    return true;
}

// s + a*b or s - a*b stored into a real scalar slot, all four operands real scalars of frame
// slots: load s, load a, then load b or a copy of a, then *, + or -, and the store, run as one
// step. True when done (pc moved past the six instructions).
static inline bool accstep(i32** ppc) {
    i32* pc = *ppc;
    const bool dup = pc[4] == V_opdup;
    const i32* tail = dup ? pc + 5 : pc + 6;  // the multiplication
    if (tail[0] != V_opmult || (tail[1] != V_opplus && tail[1] != V_opsub) || tail[2] != V_OP_STOPOP) return false;
    mmatdf* s = m_rt.frame[pc[1]];
    mmatdf* a = m_rt.frame[pc[3]];
    mmatdf* b = dup ? a : m_rt.frame[pc[5]];
    mmatdf* d = m_rt.frame[tail[3]];
    if (m_stak + 3 >= m_staktop || !vo_isrealscalararray(s) || !vo_isrealscalararray(a) || !vo_isrealscalararray(b) ||
        !vo_isrealscalararray(d))
        return false;
    const double x = op_mul(*m_dbl(a), *m_dbl(b)), y = *m_dbl(s);
    *m_dbl(d) = tail[1] == V_opplus ? op_add(y, x) : op_sub(y, x);
    *ppc = const_cast<i32*>(tail) + 4;
    return true;
}

// Runs instructions of the running function (and of every function it calls) until m_xrc is
// set; a call enters the callee in place. The program counter lives in a local between
// instructions and in m_rt.pc while a handler runs.
//
// Two pairs run as one step when their operands are real scalars (not views): a comparison
// followed by the flag branch, which then needs no truth value on the stack, and + or -
// followed by a store into a frame slot holding a real scalar, whose value is written in
// place; so do the loads of s = s + a*b with the arithmetic and the store, and the triple
// * then + or - then that store when the operands come otherwise. Each leaves the stack, the
// variables and m_condflag as the instructions one by one would.
static void run() {
    i32* pc = m_rt.pc;
    // Every step that sets m_xrc leaves the loop at once, so the code is tested only on entry.
    for (bool go = m_xrc == 0; go;) {
        const i32 op = *pc;
        switch (op) {
        case V_OP_JUMP:
            if (jumppoll()) {
                m_xrc = MX_BREAK;
                break;
            }
            pc = m_ops + pc[1];
            continue;
        case V_OP_POP:
            m_pop();
            pc++;
            continue;
        case V_OP_RETURN: m_xrc = MX_RETURN; break;
        case V_OP_NARGS:
            if (m_rt.nargs != pc[1]) {
                m_rt.pc = pc;
                opargerror(pc[1]);
                break;
            }
            pc += 2;
            continue;
        case V_OP_STOKEEP:
        case V_OP_STOPOP:
            storeslot(pc[1], op == V_OP_STOKEEP);
            if (m_xrc) break;
            pc += 2;
            continue;
        case V_OP_LOAD:
            if ((pc[2] == V_OP_LOAD || pc[2] == V_opldlit) && pairstep(&pc)) continue;
            if (pc[2] == V_OP_LOAD && (pc[4] == V_OP_LOAD || pc[4] == V_opdup) && accstep(&pc)) continue;
            if (m_xrc || !m_push(m_rt.frame[pc[1]])) break;
            pc += 2;
            continue;
        case V_OP_INCR:
        case V_OP_DECR: {
            mmatdf* d = m_rt.frame[pc[1]];
            if (vo_isrealscalararray(d)) {
                *m_dbl(d) += op == V_OP_INCR ? 1.0 : -1.0;
            } else {
                stepslot(pc[1], op == V_OP_INCR ? 1.0 : -1.0);
                if (m_xrc) break;
            }
            pc += 2;
            if (*pc == V_OP_JUMP) {  // the step of a loop and its jump back, in one go
                if (jumppoll()) {
                    m_xrc = MX_BREAK;
                    break;
                }
                pc = m_ops + pc[1];
            }
            continue;
        }
        case V_OP_BRFLAG:
            m_pop();
            pc = m_condflag ? pc + 2 : m_ops + pc[1];
            continue;
        case V_OP_ISMAT:
            if (!vo_ismat(*m_stak)) {
                m_rt.pc = pc;
                ismaterr();
                break;
            }
            pc++;
            continue;
        case V_OP_ISSCAL:
            m_rt.pc = pc;
            opisscal();
            if (m_xrc) break;
            pc++;
            continue;
        case V_opcall:
        case V_opcallind: {
            const bool direct = op == V_opcall;
            mmatdf* callee = direct ? m_rt.frame[pc[1]] : *m_stak;
            if (!vo_isfcn(callee)) {
                m_xrc = 3101;
                break;
            }
            const int n = direct ? pc[2] : pc[1];
            if (!direct) m_pop();
            m_rt.pc = pc + (direct ? 2 : 1);
            if (call(callee, n)) {
                pc = m_rt.pc;
                continue;
            }
            if (m_xrc) break;
            pc = m_rt.pc + 1;
            continue;
        }
        case V_opee:
        case V_opge:
        case V_ople:
        case V_opgt:
        case V_oplt:
        case V_opne:
            if (pc[1] == V_OP_BRFLAG && vo_isrealscalararray(m_stak[-1]) && vo_isrealscalararray(m_stak[0])) {
                if ((op == V_opee || op == V_opne) && jumppoll()) {
                    m_xrc = MX_BREAK;
                    break;
                }
                m_condflag = compare(op, *m_dbl(m_stak[-1]), *m_dbl(m_stak[0]));
                m_pop();
                m_pop();
                pc = m_condflag ? pc + 3 : m_ops + pc[2];
                continue;
            }
            goto handler;
        case V_opplus:
        case V_opsub:
            if (pc[1] == V_OP_STOPOP && vo_isrealscalararray(m_stak[-1]) && vo_isrealscalararray(m_stak[0]) &&
                vo_isrealscalararray(m_rt.frame[pc[2]])) {
                const double x = *m_dbl(m_stak[-1]), y = *m_dbl(m_stak[0]);
                *m_dbl(m_rt.frame[pc[2]]) = op == V_opplus ? op_add(x, y) : op_sub(x, y);
                m_pop();
                m_pop();
                pc += 3;
                continue;
            }
            goto handler;
        case V_opmult:
            // y + a*b or y - a*b stored into a real scalar slot: no temporary is made.
            if ((pc[1] == V_opplus || pc[1] == V_opsub) && pc[2] == V_OP_STOPOP && vo_isrealscalararray(m_stak[-2]) &&
                vo_isrealscalararray(m_stak[-1]) && vo_isrealscalararray(m_stak[0]) &&
                vo_isrealscalararray(m_rt.frame[pc[3]])) {
                const double x = op_mul(*m_dbl(m_stak[-1]), *m_dbl(m_stak[0])), y = *m_dbl(m_stak[-2]);
                *m_dbl(m_rt.frame[pc[3]]) = pc[1] == V_opplus ? op_add(y, x) : op_sub(y, x);
                m_pop();
                m_pop();
                m_pop();
                pc += 4;
                continue;
            }
            goto handler;
        case V_opdup:
            if (!m_push(*m_stak)) break;
            pc++;
            continue;
        default:
        handler:
            if (op < 0 || op >= VOP_COUNT) {
                m_xrc = 3997;
                break;
            }
            m_rt.pc = pc;
            m_ophandler(op)();
            if (m_xrc) {
                pc = m_rt.pc;
                break;
            }
            pc = m_rt.pc + 1;
            continue;
        }
        break;
    }
    m_rt.pc = pc;
}

void m_xeq(mfcndf* f, int nargs) {
    const size_t base = callstack.size();
    enter(f, nargs);
    for (;;) {
        run();
        leave();
        if (callstack.size() == base) return;
        m_rt = callstack.back();
        callstack.pop_back();
        m_ops = static_cast<i32*>(m_rt.fcn->data);
        m_xeqerrid = nullptr;
        if (m_pollbreak() && m_xrc == 0) m_xrc = MX_BREAK;
        m_rt.pc++;  // past the call instruction
    }
}

// ---- interactive statements --------------------------------------------------------------------

char* name_istmt(std::span<char> buffer) {
    std::snprintf(buffer.data(), buffer.size(), "<istmt%d>", vuro_xeq_depth);
    return buffer.data();
}

mfcndf* find_istmt() {
    char name[16];
    return vo_findfcn(name_istmt(name), "");
}

int ixeq_u(mfcndf* f) {
    c_outlev = 0;
    spout_setcoloroflev();
    m_xrc_first = m_xrc = 0;
    m_rt.line = 0;
    m_xeqerrid = nullptr;
    m_rt.level = -1;
    m_rt.privlookup = 1;
    m_moreonexit = mmoredf{};
    m_rt.version = m_rt.callerversion = vernum < 890 ? 890 : vernum;
    if (m_dbugflg) {
        newline();
        spout21("execution begins..\n");
    }
    intr_reset();
    vuro_state = 3;
    m_xeq(f, 0);
    vuro_state = -1;
    if (m_moreonexit.set) syssetmore(m_moreonexit.value);
    int rc = 0;
    if (m_xrc != 0 && m_xrc_first != 0 && m_xrc_first != MX_EXIT) {
        m_freeunlinkedmats();
        rc = std::abs(m_xrc_first);
    }
    c_outlev = 0;
    return rc;
}

int ixeq() {
    if (!vuro_system_stak) {
        keep lev(c_outlev, u8{3});
        spout21("insufficient memory for vuro system stack\n");
        return 9801;
    }
    mfcndf* f = find_istmt();
    if (!f) return 0;
    // The machine's state of a statement that runs this one comes back after it.
    keep first(m_xrc_first);
    keep xrc(m_xrc);
    keep cond(m_condflag);
    keep id(m_xeqerrid);
    keep rt(m_rt);
    keep more(m_moreonexit);
    keep ops(m_ops);
    const int s_break = stopflag_val ? 1 : 0;
    mmatdf** s_top = m_stak;
    f->refcnt++;
    int rc = ixeq_u(f);
    if (rc == 0) rc = stopflag ? 1 : 0;
    clearstack(s_top);
    f->refcnt--;
    vo_freefcn(f);
    m_rtfidx_autoclosexeq();
    setbreak(s_break);
    return rc;
}

bool m_notinuse(const mmatdf* m) {
    if (vo_isfcn(m)) return m->refcnt < 2;
    if (!vo_ismat(m)) return false;
    if (vuro_xeq_depth == 0) return true;
    for (mmatdf** s = m_stak; s > vuro_system_stak; s--)
        if (*s == m) return false;
    return true;
}

std::string vm_check() {
    auto bad = [](const std::string& what) { return "vm_check: " + what; };
    if (!vuro_system_stak) return m_stak || m_staktop ? bad("a stack top without a stack") : std::string();
    if (m_staktop != vuro_system_stak + VM_STACKSLOTS) return bad("the stack's end is not its last slot");
    if (m_stak < vuro_system_stak || m_stak >= m_staktop) return bad("the top is outside the stack");
    if (vuro_xeq_depth < 0) return bad("vuro statements nested " + std::to_string(vuro_xeq_depth) + " deep");
    if (vuro_xeq_depth == 0 && (m_stak != vuro_system_stak || !callstack.empty()))
        return bad("no statement runs but the stack holds " + std::to_string(m_stak - vuro_system_stak) + " slots and " +
                   std::to_string(callstack.size()) + " callers");
    for (mmatdf** s = vuro_system_stak + 1; s <= m_stak; s++)
        if (!*s || (*s)->refcnt <= 0) return bad("slot " + std::to_string(s - vuro_system_stak) + " holds no counted object");
    // The callers' frames, outermost first, then the running function's: in call order on the
    // stack (a statement run from inside a function starts its frames above the caller's).
    if (!callstack.empty()) {
        mmatdf** below = vuro_system_stak + 1;
        for (size_t i = 0; i <= callstack.size(); i++) {
            mmatdf** f = i < callstack.size() ? callstack[i].frame : m_rt.frame;
            if (f < below || f > m_stak + 1)
                return bad("the frame of call " + std::to_string(i + 1) + " of " + std::to_string(callstack.size() + 1) +
                           " lies outside the stack or below its caller's");
            below = f;
        }
    }
    return {};
}

static void release_machine() {
    vemostakinit(0);
    callstack.clear();
}

// The handler tables are filled while the program is loaded and are not named.
static const resetter reset_here({m_rt, m_moreonexit, m_ops, m_xrc, m_xrc_first, m_condflag, m_xeqerrid, vuro_state, vuro_xeq_depth,
                                  vuro_cmdtype, vuro_system_stak, m_stak, m_staktop, callstack},
                                 release_machine);

}  // namespace dorir
