// The analysis of a byte source (see bytesrc.h).
#include "engine/files/bytesrc.h"

#include <algorithm>

#include "engine/base/errors.h"
#include "engine/base/loopstate.h"

namespace dorir {

namespace {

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
                setminmax(a, len);
                len = 1;
            } else {
                len++;
            }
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
    if (total == 0) a->eoleof = false;
    return 0;
}

}  // namespace dorir
