// _datasignature: a short signature of the data in memory (observations, variables, a checksum
// of the names and two checksums of the stored values) by which programs tell whether the
// data changed. It detects change; it is no security device.
//
// checksum(mode, words): the words, read as one cyclic bit string, are rotated right by s bits
// (11 for mode 1, 6 for mode 2), every 16-bit half-word is replaced by its image under a fixed
// bit permutation, and the words are summed modulo 2^32. The sums of the rows do not depend on
// the order of the observations.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/guards.h"
#include "engine/data/dataset.h"
#include "engine/data/vartype.h"
#include "engine/base/errors.h"
#include "engine/kernel/handlers.h"
#include "engine/kernel/kernel.h"
#include "engine/data/results.h"
#include "engine/output/spout.h"
#include "engine/parse/options.h"
#include "engine/parse/parse.h"
#include "engine/parse/varlist.h"

namespace dorir {

namespace {

// Bit k of a half-word moves to bit pi[k].
constexpr int pi[16] = {15, 6, 9, 12, 14, 10, 7, 4, 13, 3, 1, 8, 2, 5, 11, 0};

std::vector<u16> makeshuffletable() {
    std::vector<u16> t(65536);
    for (u32 h = 0; h < 65536; h++) {
        u32 p = 0;
        for (int k = 0; k < 16; k++)
            if (h & (1u << k)) p |= 1u << pi[k];
        t[h] = static_cast<u16>(p);
    }
    return t;
}

u32 getword(const unsigned char* b) {
    return static_cast<u32>(b[0]) | static_cast<u32>(b[1]) << 8 | static_cast<u32>(b[2]) << 16 |
           static_cast<u32>(b[3]) << 24;
}

void putword(unsigned char* b, u32 w) {
    b[0] = static_cast<unsigned char>(w);
    b[1] = static_cast<unsigned char>(w >> 8);
    b[2] = static_cast<unsigned char>(w >> 16);
    b[3] = static_cast<unsigned char>(w >> 24);
}

// The checksum of n little-endian words of buf, which is left rotated and permuted.
u32 checksum(int mode, unsigned char* buf, size_t n, const std::vector<u16>& shuffle) {
    if (n == 0) return 0;
    const int s = mode == 1 ? 11 : 6;
    u32 prev = getword(buf + 4 * (n - 1));
    for (size_t i = 0; i < n; i++) {
        u32 w = getword(buf + 4 * i);
        putword(buf + 4 * i, (w >> s) | (prev << (32 - s)));
        prev = w;
    }
    u32 sum = 0;
    for (size_t i = 0; i < n; i++) {
        u32 w = getword(buf + 4 * i);
        w = static_cast<u32>(shuffle[w & 0xFFFF]) | static_cast<u32>(shuffle[w >> 16]) << 16;
        putword(buf + 4 * i, w);
        sum += w;
    }
    return sum;
}

// Forward then backward running sums of the four bytes (low first), modulo 256.
u32 sumfb(u32 x) {
    unsigned char b[4];
    putword(b, x);
    b[1] = static_cast<unsigned char>(b[1] + b[0]);
    b[2] = static_cast<unsigned char>(b[2] + b[1]);
    b[3] = static_cast<unsigned char>(b[3] + b[2]);
    b[2] = static_cast<unsigned char>(b[2] + b[3]);
    b[1] = static_cast<unsigned char>(b[1] + b[2]);
    b[0] = static_cast<unsigned char>(b[0] + b[1]);
    return getword(b);
}

// Pads a buffer with 0x0A bytes to a multiple of 8 bytes.
void padto8(std::vector<unsigned char>* b) {
    while (b->size() % 8) b->push_back(0x0A);
}

}  // namespace

// _datasignature [varlist] [if] [in] [, nodefault esample fast nonames]
int datasignature() {
    cmdline line;
    if (int rc = parse({.vable = ABLE_OPTIONAL, .oable = ABLE_OPTIONAL, .ifable = ABLE_OPTIONAL, .opable = ABLE_OPTIONAL}, &line)) return rc;
    const int dflt = findopt("default", 1, 1);
    const int esample = findopt("esample", 1, 0);
    const int fast = findopt("fast", 1, 0);
    const int names = findopt("names", 1, 1);
    if (int rc = chkopt()) return rc;
    std::vector<int> vars;
    if (vrange) {
        for (int i = 0; i < line.nvars; i++)
            if (line.var(i) > 0) vars.push_back(line.var(i));
    } else if (dflt) {
        for (int v = 1; v <= nvar; v++)
            if (!isesample(v)) vars.push_back(v);
    }
    int marker = 0;
    if (esample) {
        if (line.ifgiven) return errret("if may not be combined with option esample\n", RC_SYNTAX);
        marker = sysfindvar(esamplename);
        if (!marker) return errret("e(sample) not found\n", RC_NOTFOUND);
        if (typlist[marker - 1] != ST_BYTE) return error(RC_MARKERTYPE);
    }
    const std::vector<u16> shuffle = makeshuffletable();
    int width = 0;
    for (int v : vars) width += bytlenc(typlist[v - 1]);
    const size_t b = (static_cast<size_t>(width) + 7) / 8 * 8;
    std::vector<unsigned char> row(b);
    u32 sum1 = 0, sum2 = 0;
    int count = 0;
    for (int j = line.first; j <= line.last; j++) {
        if (marker ? *dtaptr(marker, j) == 0 : !selobs(j)) continue;
        count++;
        if (vars.empty()) continue;
        size_t at = 0;
        for (int v : vars) {
            const int t = typlist[v - 1];
            const int len = bytlenc(t);
            std::memcpy(row.data() + at, dtaptr(v, j), static_cast<size_t>(len));
            if (is_strtype(t)) {
                size_t z = strnlen(reinterpret_cast<const char*>(row.data() + at), static_cast<size_t>(len));
                std::memset(row.data() + at + z, 0, static_cast<size_t>(len) - z);
            }
            at += static_cast<size_t>(len);
        }
        std::memset(row.data() + at, 0x0A, b - at);
        const u32 c1 = checksum(1, row.data(), b / 4, shuffle);
        sum1 += c1;
        if (fast)
            sum2 += ((c1 >> 8) & 0xFFFF) + (c1 >> 24) + ((c1 & 0xFF) << 8);
        else
            sum2 += checksum(2, row.data(), b / 4, shuffle);
    }
    if (!vars.empty()) {
        sum1 = sumfb(sum1);
        sum2 = sumfb(sum2);
    }
    u32 namesum = 0;
    if (names && !vars.empty()) {
        std::vector<unsigned char> nb;
        for (int v : vars) nb.insert(nb.end(), varlist[v - 1], varlist[v - 1] + std::strlen(varlist[v - 1]));
        padto8(&nb);
        const u32 c = checksum(1, nb.data(), nb.size() / 4, shuffle);
        namesum = (c >> 16) + (c & 0xFFFF);
    }
    char sig[96];
    if (names)
        std::snprintf(sig, sizeof sig, "%d:%d(%u):%u:%u", count, static_cast<int>(vars.size()), namesum, sum1, sum2);
    else
        std::snprintf(sig, sizeof sig, "%d:%d:%u:%u", count, static_cast<int>(vars.size()), sum1, sum2);
    retval_clear();
    retval_set_local("datasignature", sig);
    keep lev(c_outlev, u8{LEV_RESULT});
    spout21((std::string("  ") + sig + "\n").c_str());
    return 0;
}

}  // namespace dorir
