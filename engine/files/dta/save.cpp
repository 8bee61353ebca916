// The dataset writer syssave, used by the save command and by preserve. The file is written
// under a temporary name beside its target and renamed over it once complete, so a failed write
// leaves the old file, and the data in memory, as they were.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engine/data/chars.h"
#include "engine/data/dataset.h"
#include "engine/data/dm.h"
#include "engine/data/objnames.h"
#include "engine/data/varchange.h"
#include "engine/data/vartype.h"
#include "engine/data/vlabel.h"
#include "engine/files/dta/dta.h"
#include "engine/files/fileio.h"
#include "engine/files/kvnewfile.h"
#include "engine/base/errors.h"
#include "engine/base/strutil.h"
#include "engine/output/spout.h"
#include "engine/data/checks.h"
#include "engine/parse/macro.h"
#include "engine/parse/options.h"
#include "engine/parse/parse.h"
#include "engine/parse/tokenizer.h"
#include "engine/parse/varlist.h"

namespace dorir {

namespace {

// Writes a text into a zero-filled field of len bytes.
void wrfield(int fd, const char* text, int len) {
    char b[81];
    std::memset(b, 0, sizeof b);
    std::strncpy(b, text, static_cast<size_t>(len - 1));
    wr(fd, b, len);
}

// The expansion fields: every characteristic as a type-1 record, then the end record.
void putgchar(int fd, std::vector<char>& buf) {
    char owner[33], name[33];
    std::span<char> text = std::span(buf).subspan(66);
    for (void* c = charnext(nullptr, nullptr, owner, name, text); c; c = charnext(c, nullptr, owner, name, text)) {
        std::memset(buf.data(), 0, 66);
        copyz(buf.data(), 33, owner);
        copyz(buf.data() + 33, 33, name);
        i32 len = static_cast<i32>(66 + std::strlen(buf.data() + 66) + 1);
        char head[5];
        head[0] = 1;
        std::memcpy(head + 1, &len, 4);
        wr(fd, head, 5);
        wr(fd, buf.data(), len);
    }
    const char end[5] = {0, 0, 0, 0, 0};
    wr(fd, end, 5);
}

// The text cells of the first n variables, which the file holds NUL-padded: a cell in memory
// keeps whatever bytes follow its text's end (a shorter text stored over a longer one leaves
// them), and those are no value, so that a file shows the values alone, whatever the rows held
// before.
class textcells {
public:
    explicit textcells(int n) {
        for (int v = 0; v < n; v++)
            if (is_strtype(typlist[v])) cells_.emplace_back(mapi[v], typlist[v]);
    }
    // Zeroes the bytes after each text's end in a whole row.
    void pad(char* row) const {
        for (const auto& [off, width] : cells_) {
            char* c = row + off;
            const size_t len = strnlen(c, static_cast<size_t>(width));
            if (len + 1 < static_cast<size_t>(width)) std::memset(c + len + 1, 0, static_cast<size_t>(width) - len - 1);
        }
    }

private:
    std::vector<std::pair<int, int>> cells_;  // offset and width of each text cell in a row
};

}  // namespace

int syssave(const saveopts& o) {
    std::vector<char> cbuf(DTA_CHARBUF + 1);
    const int nw = o.all ? nvar : mvesvartoend();
    const int w = nw ? mapi[nw - 1] + bytlenc(typlist[nw - 1]) : 0;
    dflttype("dta");
    const std::string fname = filesp;
    kvnewfiledf f;
    if (int rc = kv_create(&f, fname.c_str(), o.replace ? 0x10 : 0)) return rc;
    const int fd = f.fd;
    wrinit();
    dtahdrdf h{};
    h.release = static_cast<u8>(dta_release_to_write(o.oldformat));
    h.nvar = static_cast<i16>(nw);
    // Rows of no bytes cannot be told apart in a file: without variables none are written.
    h.nobs = nw ? nobs : 0;
    wrhdr(fd, &h, datalbl);
    wr(fd, typlist, nw);
    for (int v = 0; v < nw; v++) wrfield(fd, varlist[v], 33);
    std::vector<i16> sorts(static_cast<size_t>(nw) + 1);
    for (int i = 0; i < nw && srtlist[i] > 0 && srtlist[i] <= nw; i++) sorts[static_cast<size_t>(i)] = srtlist[i];
    wr(fd, sorts.data(), 2 * (nw + 1));
    for (int v = 0; v < nw; v++) {
        char fmt[64];
        std::memset(fmt, 0, sizeof fmt);
        if (o.oldformat)
            get113fmt(fmt, fmtlist[v]);
        else
            copyz(fmt, 49, fmtlist[v]);
        wr(fd, fmt, o.oldformat ? 12 : 49);
    }
    for (int v = 0; v < nw; v++) wrfield(fd, lbllist[v], 33);
    for (int v = 0; v < nw; v++) wrfield(fd, getvarlab(varlist[v]), 81);
    putgchar(fd, cbuf);
    if (w > 0 && nobs > 0) {
        const int per = std::max(2, DTA_ROWBLOCK / w);
        const textcells texts(nw);
        if (dta_rowsinline(1, nobs, w)) {
            // the rows lie one after another as the file holds them (after use, or a sort)
            for (int j = 1; j <= nobs; j += per) {
                const int n = std::min(per, nobs - j + 1);
                char* rows = obsrow(j);
                for (int k = 0; k < n; k++) texts.pad(rows + static_cast<size_t>(k) * static_cast<size_t>(w));
                wr(fd, rows, n * w);
            }
        } else {
            std::vector<char> rows(static_cast<size_t>(per) * static_cast<size_t>(w));
            int have = 0;
            for (int j = 1; j <= nobs; j++) {
                char* row = rows.data() + static_cast<size_t>(have) * static_cast<size_t>(w);
                getdtaobs(row, j, w);
                texts.pad(row);
                if (++have == per || j == nobs) {
                    wr(fd, rows.data(), have * w);
                    have = 0;
                }
            }
        }
    }
    if (o.labels) {
        char name[40];
        for (void* p = dmnext(nullptr, name, DM_VLABEL, nullptr); p; p = dmnext(p, name, DM_VLABEL, nullptr)) {
            if (!o.orphans && !vallabinuse(name)) continue;
            const char* set = static_cast<const char*>(p);
            i32 n, t;
            std::memcpy(&n, set, 4);
            std::memcpy(&t, set + 4, 4);
            i32 len = 8 + 8 * n + t;
            wr(fd, &len, 4);
            char field[36];
            std::memset(field, 0, sizeof field);
            copyz(field, 33, name);
            wr(fd, field, 36);
            wr(fd, set, len);
        }
    }
    if (wrhaderror()) {
        kv_discard(&f);
        return fierr(RC_DISKFULL, fname.c_str());
    }
    if (int rc = kv_commit(&f)) return rc;
    fierr(697, fname.c_str());
    updata = 0;
    macresave("S_FN", fname.c_str());
    macresave("S_FNDATE", h.stamp);
    return 0;
}

}  // namespace dorir
