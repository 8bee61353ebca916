// Walking compiled programs by the opcode list (opcodes.h): whether a program is constant over
// the observations, what it leaves on the evaluator's stacks, and its listing as text.
#include <string>

#include "engine/expr/expr.h"
#include "engine/expr/exprfcn.h"

namespace dorir {

// Walks a compiled program as a flat array in which each opcode is followed by its operands, so
// every loop must step over the operands or it would read them as opcodes. lastword is the index
// of the final word, hence the inclusive bounds. An opcode without a definition is passed over
// here, rejected by pgmstack and listed with a question mark.
int conspgm(const exppgmdf* pgm) {
    for (int i = 0; i <= pgm->lastword; i++) {
        const opdefdf* d = opdef(pgm->words[i]);
        if (d && (d->flags & (OPF_OBS | OPF_DRAW))) return 0;
        i += opoperands(pgm->words[i]);
    }
    return 1;
}

bool pgmstack(const exppgmdf* pgm, opstackdf* left) {
    int num = 0, str = 0, mat = 0;
    for (int i = 0; i <= pgm->lastword; i++) {
        const int op = pgm->words[i];
        const opdefdf* d = opdef(op);
        // Also refuses a program whose last opcode lacks operands, before words[i + 1] is read;
        // *left is then untouched.
        if (!d || i + opoperands(op) > pgm->lastword) return false;
        const int argc = d->opnd.kind == OPND_ARGC ? pgm->words[i + 1] : 0;
        num -= opcount(d->pops.num, argc);
        str -= opcount(d->pops.str, argc);
        mat -= opcount(d->pops.mat, argc);
        // Tested between pops and pushes, so an opcode cannot consume its own results.
        if (num < 0 || str < 0 || mat < 0) return false;
        num += opcount(d->pushes.num, argc);
        str += opcount(d->pushes.str, argc);
        mat += opcount(d->pushes.mat, argc);
        i += opoperands(op);
    }
    *left = {static_cast<i16>(num), static_cast<i16>(str), static_cast<i16>(mat)};
    return true;
}

std::string pgmlisting(const exppgmdf* pgm) {
    std::string out;
    for (int i = 0; i <= pgm->lastword; i++) {
        const int op = pgm->words[i];
        const opdefdf* d = opdef(op);
        if (!out.empty()) out += "; ";
        out += d ? d->name : "?" + std::to_string(op);
        for (int k = 0; k < opoperands(op); k++) {
            out += ' ';
            // Advances i past each operand, and prints "?" for one beyond the end.
            out += ++i <= pgm->lastword ? std::to_string(pgm->words[i]) : "?";
        }
    }
    return out;
}

}  // namespace dorir
