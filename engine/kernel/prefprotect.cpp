// Protection of stored secrets. SHA-256 (FIPS 180-4), HMAC (RFC 2104) and the ChaCha20 stream
// cipher (RFC 8439), all exact; the tests check them against the published vectors.
//
// Form of a protected text: "!" and the unpadded base64url encoding of nonce (12 bytes),
// ciphertext and tag (the first 16 bytes of HMAC-SHA-256 over nonce and ciphertext). The
// cipher key and the tag key are derived from a 32-byte master key by HMAC with fixed labels;
// the tag key also depends on the purpose. The master key is read from "dorir10.key" in the
// directory of the main preference store, and created there (mode 0600) on first use.
#include "engine/kernel/prefprotect.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/base/guards.h"
#include "engine/kernel/prefs.h"

namespace dorir {

// ---- SHA-256 ----------------------------------------------------------------------------

static const u32 K256[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

static inline u32 rotr(u32 x, int n) { return (x >> n) | (x << (32 - n)); }
static inline u32 rotl(u32 x, int n) { return (x << n) | (x >> (32 - n)); }

static void sha256_block(u32 h[8], const u8* p) {
    u32 w[64];
    for (int i = 0; i < 16; i++)
        w[i] = static_cast<u32>(p[4 * i]) << 24 | static_cast<u32>(p[4 * i + 1]) << 16 |
               static_cast<u32>(p[4 * i + 2]) << 8 | p[4 * i + 3];
    for (int i = 16; i < 64; i++) {
        u32 s0 = rotr(w[i - 15], 7) ^ rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
        u32 s1 = rotr(w[i - 2], 17) ^ rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
        w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    u32 a = h[0], b = h[1], c = h[2], d = h[3], e = h[4], f = h[5], g = h[6], hh = h[7];
    for (int i = 0; i < 64; i++) {
        u32 t1 = hh + (rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25)) + ((e & f) ^ (~e & g)) + K256[i] + w[i];
        u32 t2 = (rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
        hh = g;
        g = f;
        f = e;
        e = d + t1;
        d = c;
        c = b;
        b = a;
        a = t1 + t2;
    }
    h[0] += a;
    h[1] += b;
    h[2] += c;
    h[3] += d;
    h[4] += e;
    h[5] += f;
    h[6] += g;
    h[7] += hh;
}

void sha256(const u8* data, size_t n, u8 out[32]) {
    u32 h[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    size_t i = 0;
    for (; i + 64 <= n; i += 64) sha256_block(h, data + i);
    u8 last[128] = {};
    size_t rest = n - i;
    std::memcpy(last, data + i, rest);
    last[rest] = 0x80;
    size_t total = rest + 9 <= 64 ? 64 : 128;
    u64 bits = static_cast<u64>(n) * 8;
    for (int k = 0; k < 8; k++) last[total - 1 - k] = static_cast<u8>(bits >> (8 * k));
    sha256_block(h, last);
    if (total == 128) sha256_block(h, last + 64);
    for (int k = 0; k < 8; k++) {
        out[4 * k] = static_cast<u8>(h[k] >> 24);
        out[4 * k + 1] = static_cast<u8>(h[k] >> 16);
        out[4 * k + 2] = static_cast<u8>(h[k] >> 8);
        out[4 * k + 3] = static_cast<u8>(h[k]);
    }
}

void hmac_sha256(const u8* key, size_t keylen, const u8* data, size_t n, u8 out[32]) {
    u8 k[64] = {};
    if (keylen > 64)
        sha256(key, keylen, k);
    else
        std::memcpy(k, key, keylen);
    std::string inner(64 + n, '\0');
    for (int i = 0; i < 64; i++) inner[static_cast<size_t>(i)] = static_cast<char>(k[i] ^ 0x36);
    if (n) std::memcpy(&inner[64], data, n);
    u8 ih[32];
    sha256(reinterpret_cast<const u8*>(inner.data()), inner.size(), ih);
    u8 outer[96];
    for (int i = 0; i < 64; i++) outer[i] = static_cast<u8>(k[i] ^ 0x5c);
    std::memcpy(outer + 64, ih, 32);
    sha256(outer, sizeof outer, out);
}

// ---- ChaCha20 ---------------------------------------------------------------------------

static inline void qround(u32& a, u32& b, u32& c, u32& d) {
    a += b;
    d = rotl(d ^ a, 16);
    c += d;
    b = rotl(b ^ c, 12);
    a += b;
    d = rotl(d ^ a, 8);
    c += d;
    b = rotl(b ^ c, 7);
}

static inline u32 le32(const u8* p) {
    return static_cast<u32>(p[0]) | static_cast<u32>(p[1]) << 8 | static_cast<u32>(p[2]) << 16 |
           static_cast<u32>(p[3]) << 24;
}

void chacha20_xor(const u8 key[32], const u8 nonce[12], u32 counter, u8* data, size_t n) {
    u32 init[16] = {0x61707865, 0x3320646e, 0x79622d32, 0x6b206574};
    for (int i = 0; i < 8; i++) init[4 + i] = le32(key + 4 * i);
    for (int i = 0; i < 3; i++) init[13 + i] = le32(nonce + 4 * i);
    for (size_t off = 0; off < n; off += 64, counter++) {
        init[12] = counter;
        u32 x[16];
        std::memcpy(x, init, sizeof x);
        for (int r = 0; r < 10; r++) {
            qround(x[0], x[4], x[8], x[12]);
            qround(x[1], x[5], x[9], x[13]);
            qround(x[2], x[6], x[10], x[14]);
            qround(x[3], x[7], x[11], x[15]);
            qround(x[0], x[5], x[10], x[15]);
            qround(x[1], x[6], x[11], x[12]);
            qround(x[2], x[7], x[8], x[13]);
            qround(x[3], x[4], x[9], x[14]);
        }
        u8 block[64];
        for (int i = 0; i < 16; i++) {
            u32 v = x[i] + init[i];
            for (int b = 0; b < 4; b++) block[4 * i + b] = static_cast<u8>(v >> (8 * b));
        }
        size_t m = n - off < 64 ? n - off : 64;
        for (size_t i = 0; i < m; i++) data[off + i] ^= block[i];
    }
}

// ---- base64url ------------------------------------------------------------------------

static const char b64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

static std::string b64encode(const std::string& in) {
    std::string out;
    u32 acc = 0;
    int bits = 0;
    for (unsigned char c : in) {
        acc = (acc << 8) | c;
        bits += 8;
        while (bits >= 6) {
            bits -= 6;
            out += b64[(acc >> bits) & 63];
        }
    }
    if (bits) out += b64[(acc << (6 - bits)) & 63];
    return out;
}

static bool b64decode(const std::string& in, std::string* out) {
    out->clear();
    u32 acc = 0;
    int bits = 0;
    for (char c : in) {
        const char* p = std::strchr(b64, c);
        if (!c || !p) return false;
        acc = (acc << 6) | static_cast<u32>(p - b64);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            *out += static_cast<char>((acc >> bits) & 0xff);
        }
    }
    return true;
}

// ---- the master key ----------------------------------------------------------------------

static int readall(int fd, u8* buf, size_t n) {
    size_t got = 0;
    while (got < n) {
        ssize_t r = ::read(fd, buf + got, n - got);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return 1;
        got += static_cast<size_t>(r);
    }
    return 0;
}

static int masterkey(u8 key[32]) {
    std::string d = get_prefs_path();
    if (d.empty()) return 1;
    ::mkdir(d.substr(0, d.size() - std::strlen("console/")).c_str(), 0700);
    ::mkdir(d.c_str(), 0700);
    std::string path = d + "dorir10.key";
    if (fdguard in(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC)); in.open()) {
        struct stat st;
        bool ok = ::fstat(in.get(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 32 &&
                  st.st_uid == ::geteuid() && readall(in.get(), key, 32) == 0;
        return ok ? 0 : 1;
    }
    if (errno != ENOENT) return 1;
    if (::getentropy(key, 32) != 0) return 1;
    fdguard out(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!out.open()) return 1;
    tmpguard made(path);  // a key not wholly written is removed
    bool ok = ::write(out.get(), key, 32) == 32;
    ok = out.close() == 0 && ok;
    if (!ok) return 1;
    made.commit();
    return 0;
}

static void derive(const u8 master[32], const char* label, int purpose, u8 out[32]) {
    std::string l = label;
    l += static_cast<char>('0' + purpose);
    hmac_sha256(master, 32, reinterpret_cast<const u8*>(l.data()), l.size(), out);
}

// ---- protect and unprotect ----------------------------------------------------------------

int pref_protect(const std::string& text, int purpose, std::string* out) {
    u8 master[32], enc[32], mac[32];
    if (masterkey(master)) return 1;
    derive(master, "dorir-pref-enc", 0, enc);
    derive(master, "dorir-pref-tag", purpose, mac);
    std::string blob(12, '\0');
    if (::getentropy(&blob[0], 12) != 0) return 1;
    std::string ct = text;
    chacha20_xor(enc, reinterpret_cast<const u8*>(blob.data()), 1, reinterpret_cast<u8*>(ct.data()), ct.size());
    blob += ct;
    u8 tag[32];
    hmac_sha256(mac, 32, reinterpret_cast<const u8*>(blob.data()), blob.size(), tag);
    blob.append(reinterpret_cast<const char*>(tag), 16);
    *out = "!" + b64encode(blob);
    std::memset(master, 0, sizeof master);
    return out->size() > 498 ? 1 : 0;
}

int pref_unprotect(const std::string& form, int purpose, std::string* out) {
    std::string blob;
    if (form.size() < 2 || form[0] != '!' || !b64decode(form.substr(1), &blob) || blob.size() < 28) return 1;
    u8 master[32], enc[32], mac[32];
    if (masterkey(master)) return 1;
    derive(master, "dorir-pref-enc", 0, enc);
    derive(master, "dorir-pref-tag", purpose, mac);
    std::memset(master, 0, sizeof master);
    size_t body = blob.size() - 16;
    u8 tag[32];
    hmac_sha256(mac, 32, reinterpret_cast<const u8*>(blob.data()), body, tag);
    u8 diff = 0;
    for (int i = 0; i < 16; i++) diff |= static_cast<u8>(tag[i] ^ static_cast<u8>(blob[body + static_cast<size_t>(i)]));
    if (diff) return 1;
    std::string pt = blob.substr(12, body - 12);
    chacha20_xor(enc, reinterpret_cast<const u8*>(blob.data()), 1, reinterpret_cast<u8*>(pt.data()), pt.size());
    *out = pt;
    return 0;
}

}  // namespace dorir
