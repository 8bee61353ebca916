// The escapes of filefilter's texts and the copy with replacement.
#include "engine/files/text/filefilter.h"

#include <cctype>
#include <cstring>
#include <string_view>
#include <vector>

#include "engine/base/guards.h"
#include "engine/base/platform.h"
#include "engine/files/text/textwrite.h"
#include "engine/output/spout.h"
#include "engine/base/rc.h"

namespace dorir {

namespace {

// Turns escaped text into raw bytes, and streams an open file to an output with one byte sequence
// swapped for another. convert_exp2ascii scans its string once, building the result aside, and
// escerr prints the message for whatever it cannot resolve. translate_file compares plain bytes,
// so escapes must be converted before it is called. The two share no state.
constexpr size_t FF_BLOCK = 1 << 16;  // bytes read at a time

int escerr(const std::string& text) {
    keep lev(c_outlev, u8{LEV_ERROR});
    spout21(("\n" + text).c_str());
    return RC_SYNTAX;
}

// Takes uppercase letters only; islowhex is kept apart so that a lowercase code is still
// recognised and refused with its own message.
bool ishexdigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) || (c >= 'A' && c <= 'F'); }
bool islowhex(char c) { return c >= 'a' && c <= 'f'; }

}  // namespace

int convert_exp2ascii(std::string* s) {
    // No name here is a prefix of another, so the order does not matter; an entry "B" ahead of
    // "BS" would shadow it.
    static const struct {
        const char* seq;
        const char* bytes;
    } named[] = {{"BS", "\\"}, {"LQ", "`"}, {"RQ", "'"}, {"Q", "\""}, {"M", "\r"}, {"U", "\n"},
                 {"W", "\r\n"}, {"r", "\r"}, {"n", "\n"}, {"t", "\t"}, {"$", "$"}};
    std::string out;
    const std::string& in = *s;
    for (size_t i = 0; i < in.size();) {
        if (in[i] != '\\') {
            out.push_back(in[i++]);
            continue;
        }
        const std::string_view rest = std::string_view(in).substr(i + 1);
        if (rest.size() >= 4 && std::isdigit(static_cast<unsigned char>(rest[0])) && std::isdigit(static_cast<unsigned char>(rest[1])) &&
            std::isdigit(static_cast<unsigned char>(rest[2])) && rest[3] == 'd') {
            // \065d gives 0*100 + 6*10 + 5 = 65, the byte 'A', and i moves past 5 characters;
            // \256d is refused.
            const int v = (rest[0] - '0') * 100 + (rest[1] - '0') * 10 + (rest[2] - '0');
            if (v > 255) return escerr("Ascii code " + std::string(rest.substr(0, 3)) + " is out of range [0...255]\n");
            out.push_back(static_cast<char>(v));
            i += 5;
            continue;
        }
        if (rest.size() >= 3 && (ishexdigit(rest[0]) || islowhex(rest[0])) && (ishexdigit(rest[1]) || islowhex(rest[1])) &&
            rest[2] == 'h') {
            if (islowhex(rest[0]) || islowhex(rest[1]))
                return escerr("Unresolved backslash sequence.\nNo lowercase letters are allowed in hexidecimal codes.\n");
            // Both digits were checked above, so stoi cannot fail: \41h gives 4*16 + 1 = 65.
            out.push_back(static_cast<char>(std::stoi(std::string(rest.substr(0, 2)), nullptr, 16)));
            i += 4;
            continue;
        }
        bool found = false;
        for (const auto& n : named) {
            const size_t len = std::strlen(n.seq);
            if (rest.substr(0, len) == n.seq) {
                out += n.bytes;
                i += 1 + len;
                found = true;
                break;
            }
        }
        if (found) continue;
        if (!rest.empty() && std::isupper(static_cast<unsigned char>(rest[0])))
            return escerr("Unresolved backslash sequence.\nUse '\\BS' to represent a backslash character.\n");
        return escerr("Unresolved backslash escape sequence.\nUse '\\BS' to represent a backslash character.\n");
    }
    // \000d and \00h produce a zero byte, so a\000db comes out as just a. *s is written only after
    // this, so a refused text stays as it was.
    const size_t nul = out.find('\0');
    if (nul != std::string::npos) out.resize(nul);
    *s = out;
    return 0;
}

int translate_file(int in, const std::string& from, const std::string& to, txtoutdf* out, long* count) {
    *count = 0;
    std::vector<char> buf;
    std::vector<char> block(FF_BLOCK);
    const size_t flen = from.size();
    bool eof = false;
    size_t carry = 0;  // bytes at the front of buf kept from the previous block
    while (!eof) {
        long n = dorir_read(in, block.data(), block.size());
        if (n < 0) return RC_READERR;
        // Only a read of 0 bytes ends the loop, so a last pass runs on the carried bytes alone and
        // writes them out.
        if (n == 0) eof = true;
        buf.resize(carry);
        buf.insert(buf.end(), block.data(), block.data() + n);
        const size_t len = buf.size();
        size_t i = 0, copied = 0;
        carry = 0;
        if (flen == 0) {
            i = len;
        } else {
            while (i < len) {
                const char* hit = static_cast<const char*>(std::memchr(buf.data() + i, from[0], len - i));
                if (!hit) {
                    i = len;
                    break;
                }
                i = static_cast<size_t>(hit - buf.data());
                // With from "abc" and a block ending in "ab", 2 bytes are left, so carry is 2 and
                // the search resumes at that a once the next block is appended. carry stays below
                // flen.
                if (i + flen > len) {
                    if (!eof) carry = len - i;  // may complete with the next block
                    else i = len;
                    break;
                }
                if (std::memcmp(buf.data() + i, from.data(), flen) == 0) {
                    txt_put(out, std::string_view(buf.data() + copied, i - copied));
                    txt_put(out, to);
                    ++*count;
                    i += flen;
                    copied = i;
                } else {
                    // Moves one byte only, since a match may begin inside the failed one: "aab" in
                    // "aaab" is found at the second a.
                    i++;
                }
            }
        }
        const size_t upto = len - carry;
        txt_put(out, std::string_view(buf.data() + copied, upto - copied));
        buf.erase(buf.begin(), buf.begin() + static_cast<long>(upto));
    }
    return 0;
}

}  // namespace dorir
