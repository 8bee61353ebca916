// Checksums and download verification. The CRC runs eight bytes a step over eight tables
// derived from the byte table (the slicing method of Kounavis and Berry, "A Systematic
// Approach to Building High Performance Software-Based CRC Generators", ISCC 2005), most
// significant bit first as POSIX cksum defines it; the result equals the byte-at-a-time form
// register = (register << 8) ^ crctab[(register >> 24) ^ b].
#include "engine/net/cksum.h"

#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/platform.h"
#include "engine/base/reset.h"
#include "engine/files/fileio.h"
#include "engine/files/kvcopy.h"
#include "engine/files/urlpath.h"
#include "engine/output/spout.h"

namespace dorir {

namespace {

using tables = std::array<std::array<u32, 256>, 8>;

// Computes cksum values and checks a downloaded file against the ".sum" file beside its source.
// Bytes pass through cksum_update, in one piece or in chunks, and finish() then adds the length
// and complements the register. verifycksum derives the ".sum" name, reads the expected record,
// computes that of the local copy and compares the two. install_cksum hooks it into the web
// client.
constexpr tables maketables() {
    tables t{};
    for (u32 i = 0; i < 256; i++) {
        u32 r = i << 24;
        for (int b = 0; b < 8; b++) r = (r & 0x80000000u) ? (r << 1) ^ 0x04C11DB7u : r << 1;
        t[0][i] = r;
    }
    // t[k][i] is the register after byte i and k zero bytes. Each table is built from the one
    // before it, so k must rise.
    for (int k = 1; k < 8; k++)
        for (u32 i = 0; i < 256; i++) t[k][i] = (t[k - 1][i] << 8) ^ t[0][t[k - 1][i] >> 24];
    return t;
}

constexpr tables crctab = maketables();
// For i = 1, seven shifts bring the bit to the top and the eighth replaces it with the polynomial.
static_assert(crctab[0][1] == 0x04C11DB7u, "the byte table starts from the polynomial");

u32 finish(u32 reg, u64 length) {
    // The length goes in low byte first and stops after its highest nonzero byte: 300 feeds 0x2C,
    // then 0x01. A length of 0 feeds nothing, so empty input yields 4294967295.
    for (u64 n = length; n; n >>= 8) reg = (reg << 8) ^ crctab[0][(reg >> 24) ^ (n & 0xff)];
    return ~reg;
}

}  // namespace

// Start with 0 and pass the result back in for the next chunk; where the data is split does not
// change the outcome.
u32 cksum_update(u32 reg, const unsigned char* p, size_t n) {
    while (n >= 8) {
        reg ^= (u32{p[0]} << 24) | (u32{p[1]} << 16) | (u32{p[2]} << 8) | p[3];
        // A byte uses the table numbered by how many bytes follow it in the step: the first takes
        // table 7, the last table 0.
        reg = crctab[7][reg >> 24] ^ crctab[6][(reg >> 16) & 0xff] ^ crctab[5][(reg >> 8) & 0xff] ^
              crctab[4][reg & 0xff] ^ crctab[3][p[4]] ^ crctab[2][p[5]] ^ crctab[1][p[6]] ^ crctab[0][p[7]];
        p += 8;
        n -= 8;
    }
    while (n--) reg = (reg << 8) ^ crctab[0][(reg >> 24) ^ *p++];
    return reg;
}

cksumdf cksum_of(const void* data, size_t n) {
    u32 reg = cksum_update(0, static_cast<const unsigned char*>(data), n);
    // The CRC covers the full length, while the record keeps only its low 32 bits.
    return {1, finish(reg, n), static_cast<u32>(n)};
}

int cksumwrk(int fd, cksumdf* rec) {
    std::vector<unsigned char> buf(1 << 18);
    u32 reg = 0;
    u64 length = 0;
    for (;;) {
        long n = dorir_read(fd, buf.data(), buf.size());
        // rec is left untouched when a read fails.
        if (n < 0) return 1;
        if (n == 0) break;
        reg = cksum_update(reg, buf.data(), static_cast<size_t>(n));
        length += static_cast<u64>(n);
    }
    *rec = {1, finish(reg, length), static_cast<u32>(length)};
    return 0;
}

int calccksumoflocalfile(const char* name, cksumdf* rec) {
    if (pathisurl(name)) return 1;
    int fd = kv_open(name, KV_NOMSG | KV_NOURL);
    if (fd < 0) return 1;
    int rc = cksumwrk(fd, rec);
    kv_close(fd);
    return rc ? 2 : 0;
}

int readcksumoffile(const char* name, cksumdf* rec) {
    int fd;
    {
        // The limit of 1 MiB is meant for this open only, hence the inner block.
        keep<long long> lim(webmaxbytes, 1 << 20);
        fd = kv_open(name, KV_NOMSG | KV_NOCKSUM);
    }
    if (fd < 0) return 1;
    char buf[101];
    // Reads may come back short, so the loop goes on until 100 bytes, the end or an error. Asking
    // for 100 reveals a file longer than the 99 allowed.
    long got = 0, n;
    while (got < 100 && (n = dorir_read(fd, buf + got, static_cast<size_t>(100 - got))) > 0) got += n;
    kv_close(fd);
    if (n < 0 || got > 99) return 2;
    buf[got] = 0;
    unsigned v = 0, len = 0, sum = 0;
    // The file lists the length before the checksum; the record holds them the other way round.
    if (std::sscanf(buf, "%u %u %u", &v, &len, &sum) != 3) return 3;
    *rec = {v, sum, len};
    return 0;
}

bool comparecksum(const cksumdf& computed, const cksumdf& read) {
    return read.version == 1 && (read.length != computed.length || read.checksum != computed.checksum);
}

size_t findperiodorstart(const std::string& name) {
    // "a.tar.gz" gives 5, while "README" and ".profile" both give 0.
    size_t dot = name.rfind('.');
    return dot == std::string::npos ? 0 : dot;
}

int verifycksum(const char* remote, const char* local, int loud) {
    std::string dir, elem;
    pathsplit(remote, &dir, &elem);
    size_t dot = findperiodorstart(elem);
    // Without an extension the suffix is appended, README to README.sum; otherwise it replaces the
    // last extension, data.txt to data.sum.
    if (dot == 0) {
        elem += ".sum";
    } else {
        // A ".sum" file is not itself checked.
        if (elem.compare(dot, std::string::npos, ".sum") == 0) return 0;
        elem = elem.substr(0, dot) + ".sum";
    }
    const std::string sumfile = pathjoin(dir.c_str(), elem.c_str());
    cksumdf read{}, computed{};
    switch (readcksumoffile(sumfile.c_str(), &read)) {
    case 1: return 0;
    case 2: return loud ? fierr(RC_READERR, sumfile.c_str()) : 692;
    case 3: return loud ? error(RC_CHECKSUMFILE) : 616;
    default: break;
    }
    // A local copy that cannot be opened or read counts as a mismatch.
    if (calccksumoflocalfile(local, &computed) || comparecksum(computed, read)) {
        if (loud) {
            keep<u8> lev(c_outlev, LEV_ERROR);
            spout21("file transmission error (checksums do not match)\n");
        }
        return RC_CHECKSUMS;
    }
    return 0;
}

// The file layer verifies its downloads through this function; installed at start-up, it stays.
void install_cksum() {
    webclient.verify = verifycksum;
}
static const resetter reset_here({});

}  // namespace dorir
