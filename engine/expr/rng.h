// Uniform random numbers: the KISS generator (Marsaglia's combination of a congruential
// generator, a three-shift register and two multiply-with-carry generators) with its integer
// and state-string seeding and the set seed command, and the legacy congruential generator.
#pragma once
#include <span>

#include "engine/base/base.h"

namespace dorir {

// State of the KISS generator.
struct urnstatedf {
    u32 x;  // congruential part
    u32 y;  // three-shift register
    u32 z;  // first multiply-with-carry
    u32 w;  // second multiply-with-carry
};
extern urnstatedf urnstate;
extern u32 rndseed;  // state of the legacy generator: 31 bits, always odd

// One step of the KISS generator: the 32-bit output, and the output as a double in [0, 1).
// Inline: the random-variate generators take several per draw.
inline u32 iurnuni() {
    urnstatedf& s = urnstate;
    s.x = 69069u * s.x + 1234567u;
    s.y ^= s.y << 13;
    s.y ^= s.y >> 17;
    s.y ^= s.y << 5;
    s.z = 65184u * (s.z & 65535u) + (s.z >> 16);
    s.w = 63663u * (s.w & 65535u) + (s.w >> 16);
    return s.x + s.y + s.z + (s.w << 16);
}
inline double urnuni() { return iurnuni() * (1.0 / 4294967296.0); }

// Seeds from an integer: x = |seed|, the fixed y, z and w, then 100 discarded steps unless
// |seed| is 123456789.
void seturnseed_i4(i32 seed);
// Seeds from a 37-character state string; 0, or 1 (state unchanged) when it is not valid.
int seturnseed(const char* s);
// Writes the state string (37 characters and a NUL; cut to fit) into buf and returns buf.
char* geturnseed(std::span<char> buf);
// The set seed command after its keyword: reads the rest of the line; 0 or 198.
int setseed();

// One step of the legacy generator (the set command seeds rndseed).
double strandom();

// n bytes of word as 2n lower-case hexadecimal digits (no terminator; only pairs that fit in
// buf), most significant byte first, and back.
void transin(std::span<char> buf, u32 word, int n);
void transout(u32* word, const char* text, int n);
// 0-9 for the digits, 10-15 for a-f, 0 for anything else.
int valueofdigit(char c);
// Digit value for the reader of hexadecimal literals: c-48, c-87 for a-f, c-55 otherwise.
int getdigit(char c);

}  // namespace dorir
