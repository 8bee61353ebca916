// Memory settings and the fixed tables sized from them.
#include "engine/data/memory.h"

#include <cstdlib>
#include <cstring>

#include "engine/data/dm.h"
#include "engine/kernel/kernel.h"
#include "engine/kernel/keyio.h"
#include "engine/parse/strpool.h"

namespace dorir {

u64 totalmemory = 10485760;
int maxmaxvar = 5000;
int matsize = 400;
int macrolen = 33 * 5000 + 200;
int conslen = 33 * 5000 + 216;

struct fixedblockdf {
    char name[16];
    void* block;
};
static fixedblockdf fixedblocks[20];

void* allocfixed(const char* name, long size) {
    for (fixedblockdf& f : fixedblocks) {
        if (f.block) continue;
        f.block = std::malloc(static_cast<size_t>(size > 0 ? size : 1));
        if (!f.block) return nullptr;
        std::strncpy(f.name, name, sizeof f.name - 1);
        return f.block;
    }
    return nullptr;
}

void freefixed(void* block) {
    for (fixedblockdf& f : fixedblocks)
        if (f.block == block && block) {
            std::free(f.block);
            f.block = nullptr;
            f.name[0] = 0;
        }
}

void get_user_mem_pref() {
    totalmemory = 10485760;
    maxmaxvar = 5000;
    matsize = 400;
}

static int size_fixed_tables() {
    macrolen = 33 * maxmaxvar + 200;
    conslen = 33 * maxmaxvar + 216;
    if (alloc_allocchar(nullptr)) return 1;
    if (alloc_console(nullptr)) return 1;
    if (alloc_keyio(nullptr)) return 1;
    return 0;
}

int news_alloc() {
    if (totalmemory < 102400) totalmemory = 10485760;
    dminit();
    return size_fixed_tables();
}

void news_free() {
    qfree_keyio();
    qfree_console();
    qfree_allocchar();
}

void trouble_at_startup_msg() {}

}  // namespace dorir
