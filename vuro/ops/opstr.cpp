// String elements of the operators (opstr.h).
#include "vuro/ops/opstr.h"

#include <cstring>

#include "vuro/compiler/vm.h"
#include "vuro/compiler/vocopy.h"

namespace dorir {

constexpr double STRMAX = 2147483647.0;  // the longest string, in bytes

void op_eltext(const mmatdf* m, i64 k, char* buf, const char** bytes, i64* n) {
    if (m->view != VW_ARRAY) {
        *bytes = v_sel1(m, k, buf);
        *n = static_cast<i64>(std::strlen(*bytes));
        return;
    }
    const char* blk = m_str(m)[k];
    *bytes = blk ? sel_bytes(blk) : "";
    *n = blk ? sel_length(blk) : 0;
}

const char* op_strblock(const mmatdf* m, i64 k, char* block) {
    if (m->view == VW_ARRAY) return m_str(m)[k];
    v_exsel1(m, k, block);
    return block;
}

int op_strjoin(char** slots, i64 k, const char* x, i64 n1, const char* y, i64 n2) {
    if (static_cast<double>(n1) + static_cast<double>(n2) > STRMAX) {
        m_xrc = 3492;
        return 1;
    }
    if (selrecreate(slots, k, n1 + n2)) return 1;
    if (n1 + n2 == 0) return 0;
    char* d = sel_bytes(slots[k]);
    std::memcpy(d, x, static_cast<size_t>(n1));
    std::memcpy(d + n1, y, static_cast<size_t>(n2));
    d[n1 + n2] = 0;
    return 0;
}

int op_strrepeat(char** slots, i64 k, const char* x, i64 n, double count) {
    if (static_cast<double>(n) * count > STRMAX) {
        m_xrc = 3492;
        return 1;
    }
    const i64 total = n * static_cast<i64>(count);
    if (selrecreate(slots, k, total)) return 1;
    if (total == 0) return 0;
    char* d = sel_bytes(slots[k]);
    if (n == 1) {
        std::memset(d, x[0], static_cast<size_t>(total));
    } else {
        // Each copy doubles what is filled: a result of a billion bytes takes a few dozen
        // copies, not one per repetition (which no Break could interrupt).
        std::memcpy(d, x, static_cast<size_t>(n));
        for (i64 done = n; done < total;) {
            const i64 more = done < total - done ? done : total - done;
            std::memcpy(d + done, d, static_cast<size_t>(more));
            done += more;
        }
    }
    d[total] = 0;
    return 0;
}

}  // namespace dorir
