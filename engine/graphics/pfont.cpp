// Special characters in graph text and the width tables of the stroke font.
#include "engine/graphics/pfont.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>

#include "engine/output/kdm.h"
#include "engine/output/kdmdir.h"

namespace dorir {

namespace {

// Widths in hundredths of the text size: codes 0-127, then 128-255 under ISO 8859-1 and under
// Mac OS Roman.
const unsigned char fontlen[128] = {
    0,  66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66,
    66, 66, 66, 66, 66, 66, 29, 33, 35, 54, 54, 87, 65, 29, 33, 33, 38, 57, 29, 33, 29, 29, 54, 54, 54, 54,
    54, 54, 54, 54, 54, 54, 29, 29, 57, 57, 57, 54, 95, 65, 65, 71, 71, 65, 61, 77, 71, 23, 50, 65, 54, 80,
    69, 77, 65, 77, 69, 65, 63, 69, 65, 95, 65, 65, 61, 28, 29, 28, 49, 54, 29, 53, 53, 49, 53, 53, 29, 53,
    53, 23, 24, 48, 24, 80, 53, 54, 54, 54, 33, 50, 28, 54, 49, 71, 47, 50, 48, 33, 31, 33, 57, 66};
// Indexed by code minus 128: byte 233 (e') reads entry 105, which is 53, the width of plain e.
const unsigned char fontlen_latin1[128] = {
    65, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66,
    66, 66, 66, 66, 66, 66, 66, 33, 49, 54, 53, 65, 23, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66,
    66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 54, 65, 65, 65, 65, 65, 65, 66, 71, 65, 65, 65, 65, 30, 30,
    30, 30, 66, 69, 77, 77, 77, 77, 77, 66, 77, 69, 69, 69, 69, 65, 66, 66, 53, 53, 53, 53, 53, 53, 53, 49,
    53, 53, 53, 53, 23, 23, 23, 23, 53, 53, 54, 54, 54, 54, 54, 53, 54, 54, 54, 54, 54, 50, 53, 50};
const unsigned char fontlen_mac[128] = {
    65, 66, 71, 65, 69, 77, 69, 53, 53, 53, 53, 66, 66, 49, 53, 53, 53, 53, 23, 23, 23, 23, 53, 54, 54, 54,
    54, 54, 54, 54, 54, 54, 66, 66, 66, 54, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 77, 66, 66, 66, 66,
    65, 66, 66, 66, 66, 66, 66, 66, 66, 66, 53, 54, 54, 33, 66, 66, 66, 65, 66, 66, 66, 66, 66, 66, 65, 77,
    66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 50, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 65, 65, 65,
    65, 65, 30, 30, 30, 30, 54, 54, 66, 77, 69, 69, 69, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66};

// Accented letters and other Latin characters: the name, its ISO 8859-1 and Mac OS Roman codes.
struct accentdf {
    // Matched whole and case-sensitively, so "A'g" and "A'" stay distinct whatever their order in
    // the list.
    const char* name;
    unsigned char latin1;
    // May be a plain ASCII code below 128: Y' maps to 89, the letter Y, so under Mac OS Roman the
    // accent is dropped.
    unsigned char mac;
};
const accentdf accents[] = {
    {"A'g", 192, 203}, {"A'", 193, 231}, {"A^", 194, 229}, {"A~", 195, 204}, {"A:", 196, 128}, {"AE", 198, 174},
    {"C,", 199, 130},  {"C=", 128, 69},  {"E'g", 200, 233}, {"E'", 201, 131}, {"E^", 202, 230}, {"E:", 203, 232},
    {"I'g", 204, 237}, {"I'", 205, 234}, {"I^", 206, 235}, {"I:", 207, 236}, {"N~", 209, 132}, {"O'g", 210, 241},
    {"O'", 211, 238},  {"O^", 212, 239}, {"O~", 213, 205}, {"O:", 214, 133}, {"O/", 216, 175}, {"U'g", 217, 244},
    {"U'", 218, 242},  {"U^", 219, 243}, {"U:", 220, 134}, {"Y'", 221, 89},  {"Y=", 165, 180}, {"a'g", 224, 136},
    {"a'", 225, 135},  {"a^", 226, 137}, {"a~", 227, 139}, {"a:", 228, 138}, {"ae", 230, 190}, {"c,", 231, 141},
    {"e'g", 232, 143}, {"e'", 233, 142}, {"e^", 234, 144}, {"e:", 235, 145}, {"i'g", 236, 147}, {"i'", 237, 146},
    {"i^", 238, 148},  {"i:", 239, 149}, {"n~", 241, 150}, {"o'g", 242, 152}, {"o'", 243, 151}, {"o^", 244, 153},
    {"o~", 245, 155},  {"o:", 246, 154}, {"o/", 248, 191}, {"r?", 191, 192}, {"r!", 161, 193}, {"ss", 223, 167},
    {"u'g", 249, 157}, {"u'", 250, 156}, {"u^", 251, 158}, {"u:", 252, 159}, {"y'", 253, 121}, {"y:", 255, 216},
};

// Fixed characters.
struct fixeddf {
    const char* name;
    unsigned char code;
};
// These codes ignore the character-set setting. "-(" and ")-" give braces by name, since newchar
// does not accept a literal brace inside a code.
const fixeddf fixedchars[] = {{"$|", 36},  {"S|", 36},  {"'g", 96},  {"-(", 123}, {")-", 125}, {"+", 43},
                              {"-", 45},   {"|", 124},  {"BT", 45},  {"TT", 45},  {"BLC", 43}, {"BRC", 43},
                              {"TLC", 43}, {"TRC", 43}, {"LT", 124}, {"RT", 124}, {"L-", 163}};

}  // namespace

// Tries hexadecimal, then the two tables, then a decimal number. 0 can mean "none" because a zero
// byte would end the text anyway.
int getsubchar(const char* name) {
    // Exactly two hex digits are required: 0x41 gives 65, while 0x4 and 0x041 give 0 without
    // trying the other forms.
    if (name[0] == '0' && name[1] == 'x') {
        if (std::strlen(name) != 4) return 0;
        int h = hexdigit(name[2]), l = hexdigit(name[3]);
        return h < 0 || l < 0 ? 0 : h * 16 + l;
    }
    for (const fixeddf& f : fixedchars)
        if (std::strcmp(name, f.name) == 0) return f.code;
    for (const accentdf& a : accents)
        if (std::strcmp(name, a.name) == 0) return kdmcharset ? a.latin1 : a.mac;
    // An empty name takes -1 and fails the range test; 300 fails it too instead of wrapping when
    // stored in a byte.
    int v = name[0] ? mkdecimalnumber(name) : -1;
    return v >= 1 && v <= 255 ? v : 0;
}

const char* newchar(const char* p, int* ch) {
    // The tests short-circuit, so a text ending after "{" or "{c" is not read beyond its
    // terminator.
    if (p[0] != '{' || p[1] != 'c' || p[2] != ' ') return nullptr;
    const char* b = p + 2;
    while (*b == ' ') b++;
    const char* e = b;
    while (*e && *e != '}') {
        // An inner brace ends the attempt: in "{c {c 65}" the first brace is copied literally and
        // the scan later finds {c 65}, giving "{c A".
        if (*e == '{') return nullptr;
        e++;
    }
    if (*e != '}') return nullptr;
    // Trailing blanks are trimmed through a second pointer, because e must stay on the closing
    // brace for the caller.
    const char* end = e;
    while (end > b && end[-1] == ' ') end--;
    size_t n = static_cast<size_t>(end - b);
    if (n < 1 || n > 11) return nullptr;
    std::string name(b, n);
    int c = getsubchar(name.c_str());
    if (!c) return nullptr;
    *ch = c;
    // *ch has been set only on this path. The caller resumes at the position after the returned
    // brace.
    return e;
}

char* pfont_sub(std::span<char> out, const char* text) {
    // Nothing is written here, not even a terminator; without this exit out.size() - 1 would wrap
    // round.
    if (out.empty()) return out.data();
    // Counts bytes written, not read, and leaves one for the terminator: a 10-byte out takes 9
    // characters, and {c 0x42} uses up just one of them.
    const std::ptrdiff_t limit = static_cast<std::ptrdiff_t>(std::min<size_t>(504, out.size() - 1));
    char* o = out.data();
    for (const char* p = text; *p && o - out.data() < limit;) {
        int ch;
        // An unrecognised code yields null, so its brace is copied as an ordinary character and
        // scanning goes on inside it.
        const char* close = *p == '{' ? newchar(p, &ch) : nullptr;
        if (close) {
            *o++ = static_cast<char>(ch);
            p = close + 1;
        } else {
            *o++ = *p++;
        }
    }
    *o = 0;
    return o;
}

int pfont_len(const char* text) {
    // Room for the 504 characters pfont_sub can write plus the terminator; text beyond that adds
    // no width.
    char buf[505];
    pfont_sub(buf, text);
    int sum = 0;
    // Read as unsigned so that codes from 128 up select a second table instead of giving a
    // negative index. "H{c i'}" sums 71 + 23 = 94 under either character set.
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(buf); *p; p++)
        sum += *p < 128 ? fontlen[*p] : (kdmcharset ? fontlen_latin1[*p - 128] : fontlen_mac[*p - 128]);
    return sum;
}

}  // namespace dorir
