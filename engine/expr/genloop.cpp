// The observation loops and cell stores of generate and replace (see genloop.h). Built without
// trapping floating-point comparisons, as the block evaluator is (engine/CMakeLists.txt).
#include "engine/expr/genloop.h"

#include <bit>
#include <cstring>

#include "engine/base/guards.h"
#include "engine/expr/exprfcn.h"

namespace dorir {

// Whether the if condition and the expression can run a block at a time while the command
// stores into variable target.
bool blockable(int target) {
    vecplandf e = vecplan(wepgm, target);
    if (!e.ok) return false;
    vecplandf c{true, 0, 0};
    if (ifpgm->lastword >= 0) c = vecplan(ifpgm, target);
    // With draws in both programs the order of draws would differ.
    return c.ok && e.ndraws + c.ndraws <= 1;
}

// The checks of a block's values below look at their bits, in loops the compiler makes wide
// (built once more for processors with the wide instructions).

// Whether every value of a block is a double its cell takes as it is: below missing (a value not
// below it, a NaN included, has bits not below missing's) and not below the lowest the type
// stores (a negative value's magnitude not above the lowest's); cell_put would change nothing.
__attribute__((target_clones("avx2", "default"))) bool plaindoubles(const double* vals, int m) {
    constexpr u64 sign = u64{1} << 63;
    u64 top, low;
    std::memcpy(&top, &misval, sizeof top);
    std::memcpy(&low, &min_realdouble, sizeof low);
    low &= ~sign;
    u64 bad = 0;
    for (int k = 0; k < m; k++) {
        u64 b;
        std::memcpy(&b, &vals[k], sizeof b);
        bad |= (b & sign) ? static_cast<u64>((b & ~sign) > low) : static_cast<u64>(b >= top);
    }
    return bad == 0;
}

// Whether every value of a block lies in the range where a float cell takes the plain
// conversion (cell_put) and reads back as that float, never as missing: 2^-127 in magnitude up
// to the doubles that round to 2^127, the first missing code.
__attribute__((target_clones("avx2", "default"))) bool plainfloats(const double* vals, int m) {
    constexpr double low = 0x1p-127, high = 0x1p127 - 0x1p102;  // high and above round to 2^127
    const u64 lowbits = std::bit_cast<u64>(low), highbits = std::bit_cast<u64>(high);
    u64 bad = 0;
    for (int k = 0; k < m; k++) {
        const u64 mag = std::bit_cast<u64>(vals[k]) & ~(u64{1} << 63);
        bad |= static_cast<u64>(mag < lowbits) | static_cast<u64>(mag >= highbits);
    }
    return bad == 0;
}

// Stores a block of values into the cells of numeric variable v at the rows; returns how many
// were missing. Kept out of its callers, so that its loop has the registers to itself; a block
// of plain values (which their cells take as they are) is stored without looking at each value
// again, a whole run of cells at once where they adjoin.
template <int T>
[[gnu::noinline]] int putblock(int v, const i32* rows, const double* __restrict vals, int m) {
    const varplace at = placeof(v);
    if (T == ST_DOUBLE && plaindoubles(vals, m)) {
        if (double* cells = adjoining<ST_DOUBLE>(at, rows, m)) {
            std::memcpy(cells, vals, static_cast<size_t>(m) * sizeof(double));
            return 0;
        }
        for (int k = 0; k < m; k++) std::memcpy(cellat(at, rows[k]), &vals[k], sizeof(double));
        return 0;
    }
    if (T == ST_FLOAT)
        if (float* __restrict cells = adjoining<ST_FLOAT>(at, rows, m); cells && plainfloats(vals, m)) {
            for (int k = 0; k < m; k++) cells[k] = static_cast<float>(vals[k]);
            return 0;
        }
    int missing = 0;
    for (int k = 0; k < m; k++) {
        cell_put(T, cellat(at, rows[k]), vals[k]);
        missing += vals[k] >= MISSING;
    }
    return missing;
}

// Replaces the cells of a float or double variable at the rows by a block of values: the
// cells that change are added to *changed and those of them that become missing (mv and above)
// to *tomissing. Everything the loop reads is its own, and the function is kept out of its
// callers, so that its stores of cells leave it in registers.
template <int T>
[[gnu::noinline]] void putchanges(const varplace at, const i32* rows, const double* vals, int m, const double mv,
                                         int* changed, int* tomissing) {
    int ch = 0, tm = 0;
    if constexpr (T == ST_FLOAT) {
        // Adjoining cells and plain values: each cell takes its value's float, and counts when
        // that differs from what it held (a cell of a missing code or a NaN always differs from
        // a float of the normal range, as its value does).
        if (float* __restrict cells = adjoining<ST_FLOAT>(at, rows, m); cells && plainfloats(vals, m)) {
            for (int k = 0; k < m; k++) {
                const float f = static_cast<float>(vals[k]);
                ch += f != cells[k];
                cells[k] = f;
            }
            *changed += ch;
            return;
        }
        // The cell a value makes and what it reads as, found again only when the value changes
        // (a by-group's constant is one value for the whole block). A cell that holds those
        // bytes already stays as it is; another takes them, and counts when its value changes.
        u64 lastbits = 0;
        char made[4];
        double now = 0;
        for (int k = 0; k < m; k++) {
            char* cellp = cellat(at, rows[k]);
            u64 bits;
            std::memcpy(&bits, &vals[k], sizeof bits);
            if (k == 0 || bits != lastbits) {
                cell_put(T, made, vals[k]);
                now = cell_get(T, made);
                lastbits = bits;
            }
            if (std::memcmp(cellp, made, sizeof made) == 0) continue;
            const double old = cell_get(T, cellp);
            std::memcpy(cellp, made, sizeof made);
            if (now == old) continue;
            ch++;
            tm += now >= mv;
        }
    } else if (plaindoubles(vals, m)) {  // no value missing, none changed by its store
        if (double* __restrict cells = adjoining<ST_DOUBLE>(at, rows, m)) {
            // A cell whose value stays keeps its bytes (-0 stays -0 beside a new 0).
            for (int k = 0; k < m; k++) {
                const double old = cells[k];
                const bool same = vals[k] == old;
                ch += !same;
                cells[k] = same ? old : vals[k];
            }
            *changed += ch;
            return;
        }
        for (int k = 0; k < m; k++) {
            char* cellp = cellat(at, rows[k]);
            double old;
            std::memcpy(&old, cellp, sizeof old);
            if (vals[k] == old) continue;
            std::memcpy(cellp, &vals[k], sizeof(double));
            ch++;
        }
    } else {
        for (int k = 0; k < m; k++) {
            char* cellp = cellat(at, rows[k]);
            const double x = vals[k];
            const double old = cell_get(T, cellp);
            if (x == old) continue;
            cell_put(T, cellp, x);
            ch++;
            tm += x >= mv;
        }
    }
    *changed += ch;
    *tomissing += tm;
}

// A string of at most width characters, NUL-padded to width, for sstore.
void padded(char* dst, const char* text, int width) {
    std::memset(dst, 0, static_cast<size_t>(width) + 1);
    size_t n = std::strlen(text);
    if (n > static_cast<size_t>(width)) n = static_cast<size_t>(width);
    std::memcpy(dst, text, n);
}

// Stores text of len characters into string variable v in observation j, cut to the
// variable's width and NUL-padded to it (as sstore of padded() would).
void putcell(int v, int j, const char* text, int len) {
    const int width = typlist[v - 1];
    const size_t n = static_cast<size_t>(len < width ? len : width);
    char* cell = dtaptr(v, j);
    std::memcpy(cell, text, n);
    std::memset(cell + n, 0, static_cast<size_t>(width) - n);
}

template int putblock<ST_DOUBLE>(int, const i32*, const double*, int);
template int putblock<ST_FLOAT>(int, const i32*, const double*, int);
template int putblock<ST_LONG>(int, const i32*, const double*, int);
template int putblock<ST_INT>(int, const i32*, const double*, int);
template int putblock<ST_BYTE>(int, const i32*, const double*, int);
template void putchanges<ST_DOUBLE>(const varplace, const i32*, const double*, int, const double, int*, int*);
template void putchanges<ST_FLOAT>(const varplace, const i32*, const double*, int, const double, int*, int*);

}  // namespace dorir
