// Stored programs: the line source of a running program and lookup by the dispatcher.
#include "engine/kernel/program.h"

#include "engine/data/dm.h"
#include "engine/kernel/kernel.h"

namespace dorir {

int pgm_nextline() { return 1; }

void tracepgm(int) {}

int pgm_dispatch(const char* word, int* rc) {
    (void)word;
    (void)rc;
    return 0;
}

void foreachrest(char* dst) { dst[0] = 0; }

}  // namespace dorir
