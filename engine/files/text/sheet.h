// The delimited-text reader behind insheet and the data editor's paste: a character stream over
// a file or the pasteboard, separator detection, the cell reader, the storage type of each
// column chosen from its cells, the detection of a line of names, and the making of variable
// names from cell texts.
#pragma once
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/base/base.h"
#include "engine/base/platform.h"
#include "engine/data/vartype.h"

namespace dorir {

constexpr int SH_END = 1000;      // the end of the data
constexpr int SH_READERR = 1001;  // a read error
constexpr int SH_CELLMAX = 244;   // characters a cell keeps
constexpr size_t SH_PAD = 16;     // bytes the stream's block holds past its data (readable)

// Where a stream's bytes come from when it is not a file: the pasteboard.
struct sheetclipdf {
    long (*read)(char* buf, long n) = nullptr;  // up to n bytes; the count, 0 at the end, <0 an error
    void (*seek0)() = nullptr;                  // back to the start
};

// What one type pass learns of a column: a string column's code is its longest counted cell + 6,
// a numeric one's the largest code its numbers need.
struct sheetcoldf {
    u8 num = 1;        // largest numeric code
    u8 len = 0;        // longest counted cell
    bool str = false;  // some cell is no number
};

// The work record of one insheet or paste.
struct iostrdf {
    std::string cell;         // text of the cell just read (at most 244 characters)
    char delim = 0;           // character of the delimiter() option, or 0
    char sep = '\t';          // separator in use
    int names = 3;            // 0 no name line, 1 name line, 3 decide from the data
    bool eol = false;         // the cell just read ended its line
    bool eof = false;         // no cell was read: the end of the data
    bool tab = false, comma = false;  // options tab and comma
    bool dbl = false;         // non-integer numbers become double instead of float
    bool keepcase = false;    // keep the case of names from the file
    bool dropall = false;     // on failure, drop all data
    std::vector<u8> types;    // column type codes: 1 byte .. 5 double, 6 + n a string of n
    std::vector<u8> maxlen;   // longest counted cell of each column
    int ncols = 0;            // the most cells on any line
    int nlines = 0;           // lines (less the name line once it is known)
    // The column statistics of the counting pass (getnvars): the first line and the others.
    std::vector<sheetcoldf> firststat, reststat;
    bool counted = true;      // the counting pass read every line
    // The stream, set up at the first rewind: a file that can go back to its start is read a
    // window of block's size at a time and read again for each pass; the pasteboard, or a file
    // that cannot, is read into block whole.
    int fd = -1;              // the file; -1 when reading the pasteboard
    sheetclipdf clip;         // the pasteboard reader (fd -1)
    bool loaded = false;      // the stream is set up
    int loadrc = 0;           // 0, or the code of setting it up (612, 691, 1)
    size_t start = 0;         // where the data begin, bytes from the source's start (a file: its
                              // first line holding something)
    int startline = 0;        // lines before start
    size_t boff = 0;          // bytes of the source before block's first
    size_t bpos = 0, blen = 0;  // position in the block and bytes in it
    bool atend = false;       // block ends where the source ends (or where reading it failed)
    bool readerr = false;     // reading the source failed
    int last = '\n';          // last character delivered
    int line = 0;             // line counter
    std::vector<unsigned char> block;  // the source, or the window of it being read, and
                                       // SH_PAD bytes more
    bool eofpending = false;  // the data ended right after the last cell of an unterminated line
    bool atlinestart = true;  // the previous cell ended its line
};

// A cell of a plain line: its text without the outer blanks, in the stream's block.
struct sheetspan {
    const char* p;  // first character
    size_t n;       // characters
};

// Sets up the stream of s (a UTF-8 byte-order mark at the start of a file is left out) and finds
// where its data begin; 0, 691 when reading fails, or 612 for a file with no line holding
// anything other than blanks, tabs, commas and line ends. Done by the first rewind when not
// before.
int loadsheet(iostrdf* s);
// Goes back to the start of the data (a file: to its first line holding something other than
// blanks, tabs, commas and line ends); 0, or 612 for a file with no such line.
int rewindchar(iostrdf* s);
// Decides the separator from the first lines unless an option gave it; 0 or 615.
int findsep(iostrdf* s);
// Reads the next cell into s->cell with s->eol and s->eof; 0, 1 after Break, 691 on a read error.
int readcell(iostrdf* s);
// Moves the window of a file read a window at a time on to the position in it, keeping the bytes
// from there and reading the rest; false when no byte came.
bool sheetmore(iostrdf* s);
// A cell of the form [-]digits[.digits] read as it was scanned (sheetdigits).
struct sheetplain {
    u64 m = 0;          // the digits as an integer (exact for up to 19 digits)
    int digits = 0;     // digits before and after the point
    int scale = 0;      // minus the digits after the point
    bool neg = false;   // a minus sign
    bool frac = false;  // some digit after the point is not 0
};

// The value of the k digit values (0 to 9, k from 0 to 8) in the low bytes of a word, the first
// in its lowest byte, the bytes above them 0: the digits moved up to the high bytes, 0s below
// them, and their value made by three multiplications (Lemire 2018, "Fast integer parsing").
[[gnu::always_inline]] inline u64 sheetvalue8(u64 digits, int k) {
    u64 d = digits << ((64 - 8 * k) & 63);  // no digit: the word is 0 already
    d = d * 10 + (d >> 8);
    return (((d & 0x000000FF000000FFu) * (100 + (1000000ull << 32))) + (((d >> 16) & 0x000000FF000000FFu) * (1 + (10000ull << 32)))) >> 32;
}
// The digit values of the 8 characters at p (readable there); where a character is no digit,
// that byte and the next are no digit values.
[[gnu::always_inline]] inline u64 sheetword(const char* p) {
    u64 w;
    std::memcpy(&w, p, 8);
    return w - 0x3030303030303030u;
}
// The low k bytes of a word (k from 0 to 8).
[[gnu::always_inline]] inline u64 sheetbytes(int k) {
    static constexpr u64 bytes[] = {0, 0xFF, 0xFFFF, 0xFFFFFF, 0xFFFFFFFF, 0xFFFFFFFFFF, 0xFFFFFFFFFFFF, 0xFFFFFFFFFFFFFF,
                                    ~u64{0}};
    return bytes[k];
}

// The digits at p, up to 8 before end, read 8 bytes at a time where 8 remain: a word's leading
// digit bytes found at once and their value made as sheetvalue8 makes it; *n is their number
// (0 to 8), the result their value.
[[gnu::always_inline]] inline u64 sheetrun(const char* p, const char* end, int* n) {
    if (end - p < 8) {
        u64 v = 0;
        int k = 0;
        for (; p + k < end && static_cast<unsigned>(p[k] - '0') < 10 && k < 8; k++) v = v * 10 + static_cast<u64>(p[k] - '0');
        *n = k;
        return v;
    }
    u64 w;
    std::memcpy(&w, p, 8);  // the first character in the lowest byte
    // A byte is a digit when its high half is 3 and so is that of the byte plus 6 (no byte
    // before the first that is no digit carries into it).
    const u64 x = ((w & 0xF0F0F0F0F0F0F0F0u) | (((w + 0x0606060606060606u) & 0xF0F0F0F0F0F0F0F0u) >> 4)) ^ 0x3333333333333333u;
    const u64 nonzero = (((x & 0x7F7F7F7F7F7F7F7Fu) + 0x7F7F7F7F7F7F7F7Fu) | x) & 0x8080808080808080u;
    const int k = nonzero ? __builtin_ctzll(nonzero) >> 3 : 8;
    *n = k;
    return sheetvalue8((w - 0x3030303030303030u) & sheetbytes(k), k);
}

// Reads [-]digits[.digits] from p, before end, into d; where it stopped.
[[gnu::always_inline]] inline const char* sheetdigits(const char* p, const char* end, sheetplain* d) {
    static constexpr u64 pow10[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};
    d->neg = p < end && *p == '-';
    if (d->neg) p++;
    u64 m = 0, f = 0;
    int digits = 0, k;
    do {
        const u64 v = sheetrun(p, end, &k);
        m = m * pow10[k] + v;
        p += k;
        digits += k;
    } while (k == 8);
    int scale = 0;
    if (p < end && *p == '.') {
        p++;
        do {
            const u64 v = sheetrun(p, end, &k);
            m = m * pow10[k] + v;
            f |= v;
            p += k;
            scale -= k;
        } while (k == 8);
        digits -= scale;
    }
    d->m = m;
    d->digits = digits;
    d->scale = scale;
    d->frac = f != 0;
    return p;
}

// The value of the k digits (0 to 16) at p, 16 bytes readable there.
[[gnu::always_inline]] inline u64 sheetdigits16(const char* p, int k) {
    if (k <= 8) return sheetvalue8(sheetword(p) & sheetbytes(k), k);
    return sheetvalue8(sheetword(p) & sheetbytes(k - 8), k - 8) * 100000000u + sheetvalue8(sheetword(p + k - 8), 8);
}

// Whether the n characters at p (n at most 16, 16 bytes readable there) are [-]digits[.digits]
// with some digit, read into d as sheetdigits reads them: the characters' kinds found at once,
// the parts' digits from where the point lies, so that nothing waits on a scan; up to eight
// digits in all are read as one word, the point taken out.
[[gnu::always_inline]] inline bool sheetcell16(const char* p, size_t n, sheetplain* d) {
#if defined(__SSE2__)
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i t = _mm_sub_epi8(v, _mm_set1_epi8('0'));
    const __m128i isdigit = _mm_and_si128(_mm_cmpgt_epi8(t, _mm_set1_epi8(-1)), _mm_cmplt_epi8(t, _mm_set1_epi8(10)));
    const unsigned full = (1u << n) - 1;
    const unsigned dig = static_cast<unsigned>(_mm_movemask_epi8(isdigit)) & full;
    const unsigned dot = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8('.')))) & full;
    const unsigned neg = static_cast<unsigned>(*p == '-');
    if ((dig == 0) | ((dig | dot | neg) != full) | ((dot & (dot - 1)) != 0)) return false;
    const int start = static_cast<int>(neg);
    const int point = dot ? __builtin_ctz(dot) : static_cast<int>(n);
    const int ni = point - start, nf = dot ? static_cast<int>(n) - point - 1 : 0;
    static constexpr u64 pow10[] = {1,         10,         100,         1000,         10000,         100000,
                                    1000000,   10000000,   100000000,   1000000000,   10000000000,   100000000000,
                                    1000000000000, 10000000000000, 100000000000000, 1000000000000000};
    if (ni + nf <= 8) {
        const u64 in = sheetword(p + start) & sheetbytes(ni), fr = sheetword(p + point + 1) & sheetbytes(nf);
        d->m = sheetvalue8(in | fr << ((8 * ni) & 63), ni + nf);  // fr is 0 when ni is 8
        d->frac = fr != 0;
    } else {
        const u64 f = sheetdigits16(p + point + 1, nf);
        d->m = sheetdigits16(p + start, ni) * pow10[nf] + f;
        d->frac = f != 0;
    }
    d->digits = ni + nf;
    d->scale = -nf;
    d->neg = neg != 0;
    return true;
#else
    return sheetdigits(p, p + n, d) == p + n && d->digits > 0;
#endif
}

// True when the plain decimal d with the power of ten e is one correctly rounded operation on
// exact doubles (at most 19 digits, their integer at most 2^53 and the power at most 22 away),
// the value being *x: the value from_chars gives (Clinger 1990, "How to read floating point
// numbers accurately").
inline bool sheetexactok(const sheetplain& d, int e) {
    return d.digits <= 19 && d.m <= (u64{1} << 53) && e >= -22 && e <= 22;
}
// The value of such a decimal (sheetexactok true for d and e).
[[gnu::always_inline]] inline double sheetvalue(const sheetplain& d, int e) {
    static constexpr double pow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                       1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const double m = static_cast<double>(d.m);
    const double x = e >= 0 ? m * pow10[e] : m / pow10[-e];
    return d.neg ? -x : x;
}
[[gnu::always_inline]] inline bool sheetexact(const sheetplain& d, int e, double* x) {
    if (!sheetexactok(d, e)) return false;
    *x = sheetvalue(d, e);
    return true;
}
// The column type code of a number of the storage type promoted_vartype gives it (from byte).
inline u8 sheettypecode(int type, bool dbl) {
    switch (type) {
    case ST_BYTE: return 1;
    case ST_INT: return 2;
    case ST_LONG: return 3;
    case ST_FLOAT: return dbl ? 5 : 4;
    default: return 5;
    }
}

// The column type code of such a cell (as checktype finds it from its value); d must be exact
// (sheetexactok) with no exponent.
[[gnu::always_inline]] inline u8 sheetplaincode(const sheetplain& d, bool dbl) {
    // Digits after the point, not all 0: the quotient of an integer below 2^53 by 10^k is no
    // whole number (half the spacing of the doubles there is below 10^-k), a float, or a double
    // with the double option (numcode's rule).
    if (d.frac) return sheettypecode(ST_FLOAT, dbl);
    u64 v = d.m;
    for (int k = d.scale; k < 0; k++) v /= 10;  // the digits dropped are 0s
    // The smallest of byte, int and long that holds the whole number, as promoted_vartype finds
    // it, from its magnitude and the type's limit on its side
    const u64 byte = static_cast<u64>(d.neg ? -min_stbyte : max_stbyte);
    const u64 word = static_cast<u64>(d.neg ? -min_stint : max_stint);
    const u64 wide = static_cast<u64>(d.neg ? -min_stlong : max_stlong);
    return sheettypecode(v <= byte ? ST_BYTE : v <= word ? ST_INT : v <= wide ? ST_LONG : ST_DOUBLE, dbl);
}

// The separators and line feeds among the 16 bytes at p (bit i for p[i]), the line feeds alone,
// and the double quotes and carriage returns; none at or past end (the bytes there are
// readable: the block's pad).
struct sheetchunk {
    unsigned stops = 0;  // separators and line feeds
    unsigned lines = 0;  // line feeds
    unsigned odd = 0;    // double quotes and carriage returns
};
[[gnu::always_inline]] inline sheetchunk sheetstops(const iostrdf* s, const char* p, const char* end) {
    sheetchunk c;
#if defined(__SSE2__)
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const unsigned sep = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(s->sep))));
    c.lines = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8('\n'))));
    c.odd = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('"')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\r')))));
    c.stops = sep | c.lines;
#else
    for (int i = 0; i < 16; i++) {
        const char b = p[i];
        c.stops |= static_cast<unsigned>(b == s->sep || b == '\n') << i;
        c.lines |= static_cast<unsigned>(b == '\n') << i;
        c.odd |= static_cast<unsigned>(b == '"' || b == '\r') << i;
    }
#endif
    if (end - p < 16) {
        const unsigned in = (1u << (end - p)) - 1;
        c.stops &= in;
        c.lines &= in;
        c.odd &= in;
    }
    return c;
}

// For tests: every line read cell by cell and every file counted whole before it is read (what
// the faster ways must give).
void sheetplainoff(bool on);

// Whether lines of s may be read at once (readplain): a file, and a separator that is no blank,
// line end or double quote; *digits is whether the cells' numbers may be read as the line is
// scanned (no separator that a number holds).
bool sheetplainok(iostrdf* s, bool* digits);

// Reads a whole line of a file at once, as readcell would read its cells one by one, when the
// line is plain: the stream at the start of a line whose first character is no blank or line
// end, the line ended by a line feed, with no double quote or carriage return and no cell
// longer than a cell keeps. cell(k, text, d) is called for cell k (from 0) with its text without
// the outer blanks and, for a cell [-]digits[.digits] read exactly (sheetexactok), its digits
// (else null). For a plain line the stream moves past it (eol set), *ncells is the number of
// cells and the result is 0; otherwise -1, nothing read (readcell reads the line), though cell
// may have been called for some of its cells, or again for them: a caller's work on a cell must
// be as good done twice. 1 after Break.
template <class Cell>
int readplain(iostrdf* s, Cell&& cell, int* ncells) {
    bool digits = false;
    if (s->eofpending || !s->atlinestart || s->last != '\n' || !sheetplainok(s, &digits)) return -1;
    for (bool more = true;; more = false) {
        const char* const base = reinterpret_cast<const char*>(s->block.data());
        const char* const end = base + s->blen;
        const char* at = base + s->bpos;  // the 16 bytes whose stops are in c
        if (at < end && (*at == ' ' || *at == '\n' || *at == '\r')) return -1;
        // A double quote or carriage return in the bytes looked at, even past the line's end:
        // readcell reads the line.
        sheetchunk c = sheetstops(s, at, end);
        if (c.odd) return -1;
        const char* p = at;  // the cell's first character
        int k = 0;
        for (;;) {
            while (c.stops == 0) {
                at += 16;
                if (at >= end) break;
                c = sheetstops(s, at, end);
                if (c.odd) return -1;
            }
            if (c.stops == 0) break;
            const int bit = __builtin_ctz(c.stops);
            const char* const q = at + bit;
            const bool last = (c.lines >> bit) & 1;
            c.stops &= c.stops - 1;
            if (q - p > SH_CELLMAX) return -1;
            // A number is read as far as it goes; the cell is one when that is its end.
            sheetplain d;
            if (digits && (q - p <= 16 ? sheetcell16(p, static_cast<size_t>(q - p), &d) && d.m <= u64{1} << 53
                                       : sheetdigits(p, end, &d) == q && d.digits > 0 && sheetexactok(d, d.scale))) {
                cell(k++, sheetspan{p, static_cast<size_t>(q - p)}, &d);
            } else {
                const char* a = p;
                const char* b = q;
                while (a < b && *a == ' ') a++;
                while (b > a && b[-1] == ' ') b--;
                cell(k++, sheetspan{a, static_cast<size_t>(b - a)}, nullptr);
            }
            p = q + 1;
            if (!last) continue;
            if (int rc = pollbreak()) return rc;
            s->bpos = static_cast<size_t>(p - base);
            s->line++;
            s->last = '\n';
            s->eol = true;
            s->eof = false;
            s->atlinestart = true;
            *ncells = k;
            return 0;
        }
        // The line goes on past the window: once more with the window moved to the line.
        if (!more || !sheetmore(s)) return -1;
    }
}

// Counts the columns and lines (a restart first), gathering the column statistics of the type
// passes as it goes; with sample, only the lines that begin in the first window of a file read
// a window at a time (s->counted tells whether that was all). 0 or a code.
int getnvars(iostrdf* s, bool sample = false);

// The column types: from all lines, or from all but the first when skipfirst (from the
// statistics getnvars gathered); 0 or a code.
int readtypes(iostrdf* s, bool skipfirst);
// Decides whether the first line holds names (s->names 1 or 0) and leaves the types that go with
// it; 0 or a code.
int checkfornames(iostrdf* s);
// Reads a cell as a number (with the missing forms . and .a to .z when allowmissing): plain
// decimal numbers directly, anything else through the engine's number reader. 0, or 1 when the
// cell is no number.
int sheetnum(const std::string& cell, double* x, bool allowmissing);
int sheetnum(sheetspan cell, double* x, bool allowmissing);
// The column statistics of one cell (the type rules above).
void checktype(sheetcoldf* c, sheetspan cell, bool dbl);
// Adds a cell to the statistics c of its column: its text and, for a plain decimal read exactly
// as readplain finds it, its digits (else null); checktype's rules. The same for column k (from
// 0) of stats, grown to hold it.
[[gnu::always_inline]] inline void sheetcount(sheetcoldf* c, sheetspan text, const sheetplain* d, bool dbl) {
    if (!d) {
        checktype(c, text, dbl);
        return;
    }
    // checktype's steps, the code from the digits
    if (text.n > c->len) c->len = static_cast<u8>(text.n);
    if (!c->str) c->num = std::max(c->num, sheetplaincode(*d, dbl));
}
inline void sheetcount(std::vector<sheetcoldf>* stats, int k, sheetspan text, const sheetplain* d, bool dbl) {
    if (stats->size() <= static_cast<size_t>(k)) stats->resize(static_cast<size_t>(k) + 1);
    sheetcount(&(*stats)[static_cast<size_t>(k)], text, d, dbl);
}
// The storage type of a column type code.
int convtype(int code);
// The variable name made from a cell text: leading blanks and digits dropped, only letters,
// digits and underscores kept (lower case unless keepcase), cut to 32 characters; the default
// when that is no name a new variable may take or names a variable already; when the default
// is taken too, prefix followed by the first of 1, 2, ... that names no variable ("v" for
// insheet, "var" for paste). 0, or 9263 when no name is free.
int fixname(std::string* out, const char* text, const char* dflt, const char* prefix, bool keepcase);

}  // namespace dorir
