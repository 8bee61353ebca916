// The checks a program or structure definition read from a file must pass before it becomes a
// function: the machine trusts compiled code (operands index the frame, the literal pools and
// the built-in table directly), so code from disk is walked once, instruction by instruction,
// and refused unless every opcode is known, every instruction and inline name lies inside the
// code, every jump lands on an instruction start, every frame slot, literal and optional
// argument position is in range, every built-in call names a slot of the table with an argument
// count the built-in takes, and the code cannot run past its last instruction.
#include <cstring>
#include <vector>

#include "engine/base/reset.h"
#include "vuro/compiler/bitab.h"
#include "vuro/compiler/vlib.h"
#include "vuro/compiler/vm.h"
#include "vuro/compiler/vmopcodes.h"

namespace dorir {

namespace {

constexpr int NAME_MAXWORDS = 9;  // 32 characters and the NUL

bool notinstruction(i32 op) {
    return op <= 0 || op >= VOP_COUNT - 1 || (op >= 45 && op <= 54) || op == V_opnoop139 || op == V_OP_PAD ||
           op == V_OP_DBLPOOL || op == V_OP_STRPOOL;
}

// n words at code + at hold a NUL-terminated text.
bool hastext(const i32* code, i32 at, i32 n) {
    return n >= 1 && std::memchr(code + at, 0, static_cast<size_t>(n) * 4) != nullptr;
}

bool isframeop(i32 op) {
    switch (op) {
    case V_OP_STOKEEP:
    case V_OP_STOPOP:
    case V_OP_LOAD:
    case V_OP_INCR:
    case V_OP_DECR:
    case V_oprstosmat:
    case V_opcall:
    case V_oprstosmatp:
    case V_opldmat:
    case V_oplstosmat2:
    case V_oplstosmat1:
    case V_oplstosmat2p:
    case V_oplstosmat1p:
    case V_opldmatd:
    case V_opldmatdd: return true;
    default: return false;
    }
}

bool isoptional(i32 op) { return (op >= V_opolc_rm && op <= V_opolc_ps) || (op >= V_opolc_stcm && op <= V_opolc_stcc); }

// A built-in slot of the table called with n arguments it accepts.
bool builtinok(i32 slot, i32 n) {
    if (slot < 1 || slot > 469 || n < 0 || !bis) return false;
    for (const birecdf* r = bis; r->name[0]; r++)
        if (r->slot == slot && n >= r->min && n <= r->max) return true;
    return false;
}

// The stack effect of an instruction: values taken and left, and how control goes on.
enum flowkind : u8 {
    F_NEXT,      // on to the next instruction
    F_END,       // returns (RETURN needs a value; stop pushes its own)
    F_JUMP,      // to its target only
    F_BRANCH,    // to the next instruction or its target
    F_NARGS,     // pins the argument count
    F_ARG2,      // pins the least argument count; the defaults of the optional ones follow
    F_OPTIONAL,  // a default of an optional argument: only in the run after F_ARG2
    F_LOCAL,     // pushes a new frame slot
};

struct effectdf {
    i32 pops, pushes;
    flowkind flow;
};

effectdf effect(const i32* ins) {
    const i32 op = ins[0];
    switch (op) {
    case V_OP_JUMP: return {0, 0, F_JUMP};
    case V_OP_BRFLAG:
    case V_optst0: return {1, 0, F_BRANCH};
    case V_OP_RETURN: return {1, 0, F_END};
    case V_opstop: return {0, 0, F_END};
    case V_OP_NARGS: return {0, 0, F_NARGS};
    case V_oparg2: return {0, 0, F_ARG2};
    case V_OP_POP:
    case V_OP_STOPOP: return {1, 0, F_NEXT};
    case V_OP_LOAD:
    case V_opldmat:
    case V_opldlit:
    case V_opldilit:
    case V_opldstr:
    case V_opldvoid:
    case V_opld0:
    case V_opld1:
    case V_opldmiss:
    case V_opldnull:
    case V_opldmatd:
    case V_opldmatdd: return {0, 1, F_NEXT};
    case V_OP_INCR:
    case V_OP_DECR:
    case V_opelim:
    case V_oplinum:
    case V_oplibver: return {0, 0, F_NEXT};
    case V_opdup: return {1, 2, F_NEXT};
    case V_opcall: return {ins[2], 1, F_NEXT};
    case V_opbiltin: return {ins[2], 1, F_NEXT};
    case V_opcallind: return {ins[1] + 1, 1, F_NEXT};
    case V_oprstosmatp:
    case V_oplstosmat1p: return {2, 0, F_NEXT};
    case V_oplstosmat2p: return {3, 0, F_NEXT};
    case V_oprstosmat:
    case V_oplstosmat1:
    case V_opsstomat: return {2, 1, F_NEXT};
    case V_oplsubscr:
    case V_oplstosmat2:
    case V_oplsstosmat1:
    case V_oprsstosmat: return {3, 1, F_NEXT};
    case V_oplsstosmat2: return {4, 1, F_NEXT};
    case V_opfind:
    case V_opextern:
    case V_opfindf: return {0, 1, F_LOCAL};
    default: break;
    }
    if (op == V_opalc_rm || (op >= V_opalc_cm && op <= V_opalc_ps) || (op >= V_opalc_stcm && op <= V_opalc_stcs))
        return {0, 1, F_LOCAL};
    if (isoptional(op)) return {0, 0, F_OPTIONAL};
    // The rest take their operands from the top and leave one result: the binary operators
    // and subscripts two, the unary operators and the assertions one.
    switch (op) {
    case V_opand:
    case V_opee:
    case V_opge:
    case V_ople:
    case V_opgt:
    case V_oplt:
    case V_opne:
    case V_opmult:
    case V_oprsubscr:
    case V_oppower:
    case V_opplus:
    case V_opsub:
    case V_opor:
    case V_opdiv:
    case V_opaddr:
    case V_opcpower:
    case V_opdmult:
    case V_oprowto:
    case V_opcolto:
    case V_oplsubscr1: return {2, 1, F_NEXT};
    default: break;
    }
    if (op >= V_opaddc && op <= V_opcadd) return {2, 1, F_NEXT};
    return {1, 1, F_NEXT};
}

// What is known of the stack at an instruction: the argument count (once an instruction pins
// it), the values pushed since entry less those taken, and the frame slots made so far. Code
// from the compiler reaches every instruction with one shape, so the shapes met on two paths
// must agree.
struct shapedf {
    i32 args = -1;   // the argument count; -1 not known yet (then at least 0)
    i32 net = 0;     // pushes less pops since entry
    i32 frame = -1;  // frame slots: the arguments and the locals made (-1 before the count)
    bool operator==(const shapedf&) const = default;
    i32 depth() const { return (args > 0 ? args : 0) + net; }  // values certainly on the stack
};

}  // namespace

int m_checkpgm(const i32* code, int n) {
    if (n < 4) return 1;
    std::vector<u8> start(static_cast<size_t>(n), 0);  // 1 instruction start, 2 real literal, 3 string literal
    i32 last = 0;
    i32 i = 2;
    while (i < n) {
        const i32 op = code[i];
        if (op == V_OP_PAD || op == V_OP_DBLPOOL || op == V_OP_STRPOOL) break;
        if (notinstruction(op)) return 1;
        i32 len;
        switch (vop_layout[op]) {
        case L1: len = 1; break;
        case L2: len = 2; break;
        case L3: len = 3; break;
        case L4: len = 4; break;
        default: {
            const i32 c = vop_layout[op] == LNAME2 ? 1 : vop_layout[op] == LNAME3 ? 2 : 4;
            if (c >= n - i) return 1;
            const i32 m = code[i + c];
            if (m < 1 || m > NAME_MAXWORDS || m > n - i - c - 1 || !hastext(code, i + c + 1, m)) return 1;
            len = c + 1 + m;
        }
        }
        if (len > n - i) return 1;
        start[static_cast<size_t>(i)] = 1;
        last = op;
        i += len;
    }
    const i32 codeend = i;
    // The executable part ends in a transfer: control never runs into the pools or past the end.
    if (last != V_OP_JUMP && last != V_OP_RETURN && last != V_opstop) return 1;
    while (i < n && code[i] == V_OP_PAD) i++;
    if (i < n && code[i] == V_OP_DBLPOOL) {
        if (i + 1 >= n) return 1;
        const i32 cnt = code[i + 1];
        if (cnt < 0 || cnt > (n - i - 2) / 2) return 1;
        i += 2;
        for (i32 k = 0; k < cnt; k++, i += 2) start[static_cast<size_t>(i)] = 2;
    }
    if (i < n && code[i] == V_OP_STRPOOL) {
        if (i + 1 >= n) return 1;
        const i32 cnt = code[i + 1];
        if (cnt < 0 || cnt > n - i - 2) return 1;
        i += 2;
        for (i32 k = 0; k < cnt; k++) {
            if (i >= n) return 1;
            const i32 m = code[i];
            if (m < 1 || m > n - i - 1 || !hastext(code, i + 1, m)) return 1;
            start[static_cast<size_t>(i)] = 3;
            i += 1 + m;
        }
    }
    if (i != n) return 1;
    auto at = [&](i32 w, u8 kind) { return w >= 2 && w < n && start[static_cast<size_t>(w)] == kind; };

    // Every instruction reachable from word 2, each with the one shape of the stack it meets.
    std::vector<shapedf> shape(static_cast<size_t>(codeend));
    std::vector<u8> seen(static_cast<size_t>(codeend), 0);
    std::vector<i32> work;
    auto reach = [&](i32 w, const shapedf& s) {
        if (w < 2 || w >= codeend || start[static_cast<size_t>(w)] != 1) return false;
        const u8 was = seen[static_cast<size_t>(w)];
        if (was) return was == 1 && shape[static_cast<size_t>(w)] == s;  // never into a run of defaults
        seen[static_cast<size_t>(w)] = 1;
        shape[static_cast<size_t>(w)] = s;
        work.push_back(w);
        return true;
    };
    if (!reach(2, shapedf{})) return 1;
    while (!work.empty()) {
        const i32 w = work.back();
        work.pop_back();
        const i32* ins = code + w;
        const i32 op = ins[0];
        shapedf s = shape[static_cast<size_t>(w)];
        const effectdf e = effect(ins);
        if (e.pops < 0 || e.pops > s.depth()) return 1;
        // A frame slot lies among the slots made so far, below every value pushed above them.
        if (isframeop(op) && (ins[1] < 0 || ins[1] >= s.frame || s.frame > s.depth())) return 1;
        if ((op == V_opldlit || op == V_opldilit) && !at(ins[1], 2)) return 1;
        if (op == V_opldstr && !at(ins[1], 3)) return 1;
        if (op == V_opbiltin && !builtinok(ins[1], ins[2])) return 1;
        if (op == V_opldmatdd && (ins[2] < 0 || ins[3] < 0)) return 1;
        if (s.net + e.pushes > VM_STACKSLOTS) return 1;
        const i32 next = w + m_lofmop(ins);
        s.net += e.pushes - e.pops;
        switch (e.flow) {
        case F_END: break;
        case F_JUMP:
            if (!reach(ins[1], s)) return 1;
            break;
        case F_BRANCH:
            if (!reach(ins[1], s) || !reach(next, s)) return 1;
            break;
        case F_NARGS:
            if (ins[1] < 0 || s.net != 0 || s.args >= 0) return 1;
            s.args = s.frame = ins[1];
            if (!reach(next, s)) return 1;
            break;
        case F_ARG2: {
            // min max, then the defaults of arguments min + 1 .. max in order: afterwards max
            // arguments are on the stack, whatever was passed.
            const i32 lo = ins[1], hi = ins[2];
            if (lo < 0 || hi < lo || hi > VM_STACKSLOTS || s.net != 0 || s.args >= 0) return 1;
            i32 v = next;
            for (i32 p = lo + 1; p <= hi; p++) {
                if (v >= codeend || start[static_cast<size_t>(v)] != 1 || !isoptional(code[v]) || code[v + 1] != p) return 1;
                if (seen[static_cast<size_t>(v)]) return 1;
                seen[static_cast<size_t>(v)] = 2;
                v += m_lofmop(code + v);
            }
            s.args = s.frame = hi;
            if (!reach(v, s)) return 1;
            break;
        }
        case F_OPTIONAL: return 1;  // a default outside the run after its argument counts
        case F_LOCAL:
            if (s.frame < 0) s.frame = 0;
            if (s.frame != s.depth() - 1) return 1;  // locals are made on top of the frame
            s.frame++;
            if (!reach(next, s)) return 1;
            break;
        case F_NEXT:
            if (!reach(next, s)) return 1;
            break;
        }
    }
    return 0;
}

int m_checkstructdef(const i32* code, int n) {
    if (n < 5 || code[2] != V_opnoop139) return 1;
    const i32 m = code[3];
    if (m < 0 || m > (n - 5) / 3) return 1;
    std::vector<u8> kind(static_cast<size_t>(n), 0);  // 1 type block, 2 string text
    i32 i = 4, entries = 0;
    bool ended = false;
    while (i < n && !ended) {
        const i32 k = code[i];
        if (entries < m ? k != 0 : k == 0) return 1;
        switch (k) {
        case 0: i += 3; break;
        case 1:
            if (n - i < 6) return 1;
            kind[static_cast<size_t>(i)] = 1;
            i += 6;
            break;
        case 2: {
            if (i + 1 >= n) return 1;
            const i32 w = code[i + 1];
            if (w < 2 || w > n - i - 1 || !hastext(code, i + 2, w - 1)) return 1;
            kind[static_cast<size_t>(i + 2)] = 2;
            i += 1 + w;
            break;
        }
        case 3: ended = true; i++; break;
        default: return 1;
        }
        entries++;
    }
    if (!ended || i != n) return 1;
    auto isblock = [&](i32 b) { return b >= 4 && b < n && kind[static_cast<size_t>(b)] == 1; };
    auto istext = [&](i32 t) { return t >= 4 && t < n && kind[static_cast<size_t>(t)] == 2; };
    i32 nblocks = 0;
    for (i32 b = 4; b < n; b++)
        if (kind[static_cast<size_t>(b)] == 1) {
            nblocks++;
            if ((code[b + 4] != -1 && !istext(code[b + 4])) || (code[b + 5] != -1 && !isblock(code[b + 5]))) return 1;
        }
    // Every member names its text and a chain of type blocks that ends.
    for (i32 j = 0; j < m; j++) {
        if (!istext(code[6 + 3 * j])) return 1;
        i32 steps = 0;
        for (i32 b = code[5 + 3 * j]; b != -1; b = code[b + 5])
            if (!isblock(b) || ++steps > nblocks) return 1;
        if (code[5 + 3 * j] == -1) return 1;
    }
    return 0;
}

static const resetter reset_here({});

}  // namespace dorir
