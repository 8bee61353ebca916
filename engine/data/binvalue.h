// The binary values of the file command (commands/files/filecmd.cpp reads the formats and the
// items): the bytes of a number in a binary format, a number read from such bytes, and the swap
// of a value's bytes for the handle's byte order. Integers of 1, 2 and 4 bytes are signed with
// the dataset's missing codes ("b"), signed ("bs") or unsigned ("bu"), and held at their
// format's limits; floating-point values are of 4 or 8 bytes ("z").
#pragma once

namespace dorir {

// A binary format "%" count letter(s).
struct binfmtdf {
    int length;   // bytes of the value
    char kind;    // 's' string, 'z' floating point, 'b' integer
    bool sign;    // "b" and "bs"
    bool missing; // plain "b": the dataset's missing codes
};

// The bytes of x in format f, in the machine's order, into out (f.length of them).
void binvalue(const binfmtdf& f, double x, unsigned char (&out)[8]);
// The number of the f.length bytes at in (in the machine's order).
double binread(const binfmtdf& f, const unsigned char* in);
// Reverses the order of the n bytes at p.
void binreverse(unsigned char* p, int n);

}  // namespace dorir
