// The analysis of a byte source (see bytesrc.h).
#include "engine/files/bytesrc.h"

#include <algorithm>
#include <string>

#include "engine/base/errors.h"
#include "engine/base/loopstate.h"

namespace dorir {

namespace {

// Counts the bytes of a source in one pass and turns the counts into a report. analyze walks the
// blocks, filling the histogram and, through setminmax, the line lengths in the caller's
// analysisdf; classify then works from that record alone, without a second read. analyze adds to
// the counts it is given and does not clear them, so each run needs a fresh record. showchar and
// extprform format single bytes and share no state.
void setminmax(analysisdf* a, i64 len) {
    if (a->lmin < 0 || len < a->lmin) a->lmin = len;
    if (len > a->lmax) a->lmax = len;
    if (a->nmeasured < 5) a->first5[a->nmeasured++] = len;
}

}  // namespace

int analyze(bytesrc* s, i64 to, analysisdf* a) {
    i64 off = 0, len = 0;
    int p = -1;
    while (off < to) {
        // Whole blocks at a time: the first byte through bufgetc, the rest straight from the block.
        int first = bufgetc(s);
        if (first == -2) return RC_IO;
        if (first < 0) break;
        // bufgetc serves here to refill the block and to tell the end from a failure; stepping
        // back puts its byte into the run counted below.
        s->pos--;
        i64 n = std::min<i64>(s->len - s->pos, to - off);
        const u8* q = s->block + s->pos;
        for (i64 i = 0; i < n; i++) {
            int b = q[i];
            a->counts[b]++;
            if (b == '\n') {
                if (p == '\r') a->pairs++;
                setminmax(a, len);
                len = 0;
            } else if (p == '\r') {
                // A CR ends its line only once the next byte is known: an LF makes a pair measured
                // once, any other byte is already the first of the next line, hence 1.
                setminmax(a, len);
                len = 1;
            } else {
                len++;
            }
            // p outlives the block, so a CR LF split between two blocks still counts as one pair.
            p = b;
        }
        s->pos += static_cast<long>(n);
        off += n;
        if (stopflag) return 1;
    }
    if (p == '\r') {
        setminmax(a, len);
        a->eoleof = true;
    } else if (len != 0) {
        setminmax(a, len);
        a->eoleof = false;
    } else {
        a->eoleof = true;
    }
    i64 total = 0;
    for (i64 c : a->counts) total += c;
    // An empty source reaches the last branch above too, but has no line end.
    if (total == 0) a->eoleof = false;
    return 0;
}

byteclassesdf classify(const analysisdf& a) {
    const i64* c = a.counts;
    auto sum = [&](int lo, int hi) {
        i64 s = 0;
        for (int i = lo; i <= hi; i++) s += c[i];
        return s;
    };
    i64 total = sum(0, 255);
    i64 lf = c[10], cr = c[13];
    // A pair is in both lf and cr, so it is taken off once: "a", CR, LF, "b" gives 1 + 1 - 1, plus
    // 1 for the unended "b", or 2.
    i64 lines = lf + cr - a.pairs + (total > 0 && !a.eoleof ? 1 : 0);
    i64 ctl = sum(1, 31) - c[9] - c[10] - c[13];
    i64 extctl = sum(128, 159) + c[255];
    i64 uc = sum('A', 'Z'), lc = sum('a', 'z'), dg = sum('0', '9');
    i64 special = sum(0, 127) - c[0] - ctl - c[9] - c[10] - c[13] - c[32] - c[44] - c[127] - uc - lc - dg;
    i64 ext = sum(160, 254);
    bool binary = total == 0 || c[0] || c[127] || extctl;
    // Form feed (12) is let through here although ctl counts it.
    for (int i = 1; i < 32 && !binary; i++)
        if (i != 9 && i != 10 && i != 12 && i != 13 && c[i]) binary = true;
    const char* format = binary ? "BINARY" : ext ? "EXTENDED ASCII" : "ASCII";
    return {total, lines, ctl, extctl, uc, lc, dg, special, ext, format};
}

char showchar(int b, bool extended) {
    if (b < 32) return '.';
    if (!extended && b > 126) return '.';
    if (extended && ((b >= 127 && b <= 160) || b == 255)) return '.';
    return static_cast<char>(b);
}

std::string extprform(int b, bool extended) {
    if (b == 0) return "\\0";
    if (b == 9) return "\\t";
    if (b == 10) return "\\n";
    if (b == 13) return "\\r";
    if ((b >= 1 && b <= 8) || b == 11 || b == 12 || (b >= 14 && b <= 26)) return std::string("^") + static_cast<char>(b + 64);
    if (b == 27) return "Esc";
    if (b == 32) return "blank";
    if (b >= 33 && b <= 126) return std::string(1, static_cast<char>(b));
    if (b == 127) return "DEL";
    if (b >= 129 && b <= 154) return std::string("E^") + static_cast<char>(b - 64);
    if (b >= 161 && b <= 254 && extended) return std::string(1, static_cast<char>(b));
    return std::to_string(b);
}

}  // namespace dorir
