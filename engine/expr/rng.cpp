// Uniform random numbers. One KISS step in unsigned 32-bit arithmetic:
//   x = 69069 x + 1234567
//   y ^= y << 13; y ^= y >> 17; y ^= y << 5
//   z = 65184 (z & 65535) + (z >> 16);  w = 63663 (w & 65535) + (w >> 16)
//   output x + y + z + (w << 16)  (mod 2^32), divided by 2^32 for a double in [0, 1).
// The state string is "X", the four words as 8 hexadecimal digits each and a 16-bit check
// value (31-multiplier hash of the first 33 characters, mod 20009) as 4 digits.
#include "engine/expr/rng.h"

#include <cmath>
#include <cstring>
#include <string>

#include "engine/base/errors.h"
#include "engine/base/strutil.h"
#include "engine/output/spout.h"
#include "engine/parse/strpool.h"
#include "engine/parse/tokenizer.h"
#include "engine/base/reset.h"

namespace dorir {

// These words serve both the start-up state and seturnseed_i4(), so seeding with 123456789, which
// skips the discarded steps, gives back exactly the state the program starts with.
static constexpr u32 SEED_Y = 521288629u, SEED_Z = 362436069u, SEED_W = 2262615u;

urnstatedf urnstate = {123456789u, SEED_Y, SEED_Z, SEED_W};
u32 rndseed = 1001;

static const resetter reset_here({urnstate, rndseed});

void seturnseed_i4(i32 seed) {
    // Negating after the cast to unsigned keeps the most negative i32 defined: -2147483648 becomes
    // 2147483648. Seeds 5 and -5 give the same stream.
    u32 a = seed < 0 ? 0u - static_cast<u32>(seed) : static_cast<u32>(seed);
    urnstate = {a, SEED_Y, SEED_Z, SEED_W};
    if (a != 123456789u)
        for (int i = 0; i < 100; i++) iurnuni();
}

static const char hexdigits[] = "0123456789abcdef";

void transin(std::span<char> buf, u32 word, int n) {
    // The second condition needs room for both digits of a pair, so an odd last byte of buf is
    // left untouched.
    for (int i = 0; i < n && 2 * static_cast<size_t>(i) + 1 < buf.size(); i++) {
        unsigned b = (word >> (8 * (n - 1 - i))) & 0xffu;
        buf[2 * i] = hexdigits[b >> 4];
        buf[2 * i + 1] = hexdigits[b & 15];
    }
}

int valueofdigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return 0;
}

// No check is made: 'A' gives 65 - 55 = 10, but 'g' gives 48, so the caller must pass only
// hexadecimal digits.
int getdigit(char c) {
    if (c >= '0' && c <= '9') return c - 48;
    if (c >= 'a' && c <= 'f') return c - 87;
    return c - 55;
}

// Reads exactly 2n characters without looking for a NUL; "04d2" with n = 2 gives 1234.
void transout(u32* word, const char* text, int n) {
    u32 v = 0;
    for (int i = 0; i < 2 * n; i++) v = (v << 4) | static_cast<u32>(valueofdigit(text[i]));
    *word = v;
}

// The sum wraps mod 2^32 before the remainder is taken; the result, at most 20008, fits the two
// bytes written for it.
static u32 gethash(const char* text, int n) {
    u32 h = 0;
    for (int i = 0; i < n; i++) h = 31u * h + static_cast<unsigned char>(text[i]);
    return h % 20009u;
}

char* geturnseed(std::span<char> buf) {
    char state[38];
    std::span<char> s(state);
    state[0] = 'X';
    transin(s.subspan(1), urnstate.x, 4);
    transin(s.subspan(9), urnstate.y, 4);
    transin(s.subspan(17), urnstate.z, 4);
    transin(s.subspan(25), urnstate.w, 4);
    // Must follow the four words, since the hash covers the 'X' and their 32 digits.
    transin(s.subspan(33), gethash(state, 33), 2);
    state[37] = 0;
    copyz(buf, state);
    return buf.data();
}

// Length, digits and check value are all tested before the first word of urnstate is written, so a
// refused string changes nothing. Upper-case digits are refused.
int seturnseed(const char* s) {
    if (std::strlen(s) != 37 || s[0] != 'X') return 1;
    for (int i = 1; i < 37; i++)
        if (!((s[i] >= '0' && s[i] <= '9') || (s[i] >= 'a' && s[i] <= 'f'))) return 1;
    u32 check;
    transout(&check, s + 33, 2);
    if (check != gethash(s, 33)) return 1;
    transout(&urnstate.x, s + 1, 4);
    transout(&urnstate.y, s + 9, 4);
    transout(&urnstate.z, s + 17, 4);
    transout(&urnstate.w, s + 25, 4);
    return 0;
}

int setseed() {
    std::string tok = gettok(prsenum);
    if (tok.empty()) return experr("", 0, "number", 0);
    if (tok.size() >= 246) return experr(tok.c_str(), 1, "number", 0);
    const char* more = gettok(prsenum);
    if (*more) return experr(more, 1, "", 0);
    // A leading 'X' commits to the state-string form; a bad one is never retried as an integer.
    if (tok[0] == 'X') {
        if (seturnseed(tok.c_str()) == 0) return 0;
        c_outlev = LEV_ERROR;
        spout_setcoloroflev();
        spoutkdm("{p}\n");
        spout21(("'" + tok + "'").c_str());
        spoutkdm(" is an invalid set-seed code\n{p_end}\n");
        return RC_SYNTAX;
    }
    int seed;
    if (cnvstoint4(tok.c_str(), &seed)) return experr(tok.c_str(), 1, "integer < 2^31-1", 0);
    seturnseed_i4(seed);
    return 0;
}

double strandom() {
    // The product needs 64 bits before the reduction mod 2^31. An odd state stays odd, so it never
    // reaches 0: 1001 goes to 69138069, returned as about 0.0322.
    rndseed = static_cast<u32>((69069ull * rndseed) % 2147483648ull);
    return rndseed / 2147483648.0;
}

}  // namespace dorir
