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

// Instructions that add a slot to the frame.
bool makesslot(i32 op) {
    return op == V_opalc_rm || (op >= V_opalc_cm && op <= V_opalc_ps) || (op >= V_opalc_stcm && op <= V_opalc_stcs) ||
           op == V_opfind || op == V_opextern || op == V_opfindf;
}

bool isoptional(i32 op) { return (op >= V_opolc_rm && op <= V_opolc_ps) || (op >= V_opolc_stcm && op <= V_opolc_stcc); }

// A built-in slot of the table called with n arguments it accepts.
bool builtinok(i32 slot, i32 n) {
    if (slot < 1 || slot > 469 || n < 0 || !bis) return false;
    for (const birecdf* r = bis; r->name[0]; r++)
        if (r->slot == slot && n >= r->min && n <= r->max) return true;
    return false;
}

}  // namespace

int m_checkpgm(const i32* code, int n) {
    if (n < 4) return 1;
    std::vector<u8> start(static_cast<size_t>(n), 0);  // 1 instruction start, 2 real literal, 3 string literal
    struct refdf {
        i32 kind;   // 1 jump target, 2 frame slot, 3 real literal, 4 string literal, 5 optional position
        i32 value;
    };
    std::vector<refdf> refs;
    i32 maxargs = 0, nslots = 0, last = 0;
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
        const i32 a = len > 1 ? code[i + 1] : 0;
        if (op == V_OP_JUMP || op == V_OP_BRFLAG || op == V_optst0) refs.push_back({1, a});
        if (isframeop(op)) refs.push_back({2, a});
        if (op == V_opldlit || op == V_opldilit) refs.push_back({3, a});
        if (op == V_opldstr) refs.push_back({4, a});
        if (isoptional(op)) refs.push_back({5, a});
        if (makesslot(op)) nslots++;
        switch (op) {
        case V_OP_NARGS:
            if (a < 0) return 1;
            maxargs = a > maxargs ? a : maxargs;
            break;
        case V_oparg2:
            if (a < 0 || code[i + 2] < a) return 1;
            maxargs = code[i + 2] > maxargs ? code[i + 2] : maxargs;
            break;
        case V_opcall:
            if (code[i + 2] < 0) return 1;
            break;
        case V_opcallind:
            if (a < 0) return 1;
            break;
        case V_opbiltin:
            if (!builtinok(a, code[i + 2])) return 1;
            break;
        case V_opldmatdd:
            if (code[i + 2] < 0 || code[i + 3] < 0) return 1;
            break;
        default: break;
        }
        last = op;
        i += len;
    }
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
    const i32 frame = maxargs + nslots;
    for (const refdf& r : refs) {
        const bool inside = r.value >= 2 && r.value < n;
        switch (r.kind) {
        case 1:
            if (!inside || start[static_cast<size_t>(r.value)] != 1) return 1;
            break;
        case 2:
            if (r.value < 0 || r.value >= frame) return 1;
            break;
        case 3:
            if (!inside || start[static_cast<size_t>(r.value)] != 2) return 1;
            break;
        case 4:
            if (!inside || start[static_cast<size_t>(r.value)] != 3) return 1;
            break;
        case 5:
            if (r.value < 1 || r.value > maxargs) return 1;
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
