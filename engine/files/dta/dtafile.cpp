// The dataset file's header and section readers, and the header writer (layout in dtafile.h).
//
// Invariant of every reader here: nothing is allocated or copied from a count or a length the
// file gives before it has been compared with the bytes left in the file and with the buffer
// that receives it; a file that contradicts itself is "corrupt" (688).
#include "engine/files/dta/dtafile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <set>

#include "engine/base/plainpaths.h"
#include "engine/base/guards.h"
#include "engine/base/strutil.h"
#include "engine/base/loopstate.h"
#include "engine/base/textout.h"
#include "engine/data/dataset.h"
#include "engine/data/dm.h"
#include "engine/data/objnames.h"
#include "engine/data/sort.h"
#include "engine/data/vartype.h"
#include "engine/data/vlabel.h"
#include "engine/files/fileio.h"
#include "engine/output/spout.h"
#include "engine/parse/varlist.h"

namespace dorir {

// Reads a dataset file section by section and writes its header. rdhdr must come first: it sets
// the counts, the field widths (from dta_layout) and the byte-order flag that the section readers
// use. These then take the sections in file order through dta_read, dta_skip or readsome, which
// advance r->pos, so that dta_left stays the limit against which counts and lengths are tested.
// Value-label tables come one at a time from dta_nextvl, until it sets end, and leave it in the
// modern layout whatever the release.
dtalayoutdf dta_layout(int release) {
    dtalayoutdf l{};
    l.namelen = release >= 110 ? 33 : 9;
    l.fmtlen = release >= 114 ? 49 : release >= 105 ? 12 : 7;
    l.varlablen = release >= 107 ? 81 : 32;
    // 0 stands for a release without this section; getgchar then returns before it reads anything.
    l.explen = release >= 110 ? 4 : release >= 105 ? 2 : 0;
    l.vlnamelen = release >= 110 ? 36 : release >= 106 ? 12 : 0;
    // Releases 110 and 112 fail both tests, so their types are read as letters; 111, 113 and 114
    // hold numeric codes.
    l.newtypes = release == 111 || release > 112;
    l.smvs = release <= 111;
    l.dbl333 = release <= 107;
    return l;
}

// ---- reading ------------------------------------------------------------------------------------

dtareaderdf::~dtareaderdf() {
    if (fd >= 0) kv_close(fd);
}

// A read that came up short because Break ended the wait for the data (a pipe or device whose
// writer never sends) is Break, not a damaged file.
static int unread(const dtareaderdf* r, int rc) { return stopflag ? 1 : fierr(rc, r->name.c_str()); }

int dta_corrupt(const dtareaderdf* r) { return unread(r, 688); }

// A pipe or device has no size to compare with, so this limit lets every length pass and a short
// read is what shows the end.
i64 dta_left(const dtareaderdf* r) { return r->size < 0 ? INT64_MAX : r->size - r->pos; }

// Reads up to n bytes; the count read (short only at the end or on an error).
static i64 readsome(dtareaderdf* r, void* buf, i64 n) {
    char* p = static_cast<char*>(buf);
    i64 done = 0;
    while (done < n) {
        i64 want = n - done;
        if (want > (1 << 30)) want = 1 << 30;
        long got = dorir_read(r->fd, p + done, static_cast<size_t>(want));
        // The end and an error look alike here; the caller sees either as a count below n. A
        // partial read, common with pipes, just goes round again.
        if (got <= 0) break;
        done += got;
    }
    r->pos += done;
    return done;
}

int dta_read(dtareaderdf* r, void* buf, i64 n) {
    // The tests run from left to right, so a negative n or one beyond the file never reaches buf.
    // After a short read buf may be partly filled.
    if (n < 0 || n > dta_left(r) || readsome(r, buf, n) != n) return dta_corrupt(r);
    return 0;
}

int dta_skip(dtareaderdf* r, i64 n) {
    if (n < 0 || n > dta_left(r)) return dta_corrupt(r);
    // Seeking past the end of a regular file succeeds, so only the test above catches a length
    // that is too big. Input of unknown size is read and thrown away in pieces below.
    if (r->size >= 0 && ::lseek(r->fd, static_cast<off_t>(n), SEEK_CUR) >= 0) {
        r->pos += n;
        return 0;
    }
    char buf[1024];
    while (n > 0) {
        i64 k = n < 1024 ? n : 1024;
        if (readsome(r, buf, k) != k) return dta_corrupt(r);
        n -= k;
    }
    return 0;
}

template <typename T>
static T getint(const char* p, bool swap) {
    T x;
    // Copied rather than cast, since a field may start at any address: nvar, for one, lies at
    // offset 3 of the header buffer.
    std::memcpy(&x, p, sizeof x);
    if (swap) revbytes(&x, sizeof x);
    return x;
}

void dta_newer_release_msg(const char* name) {
    keep lev(c_outlev, u8{LEV_ERROR});
    std::string s = "{p 0 4 4}file ";
    s += name;
    s += " from more recent version of Dorir;\ntype {dorir \"update query\"} to see if an ";
    s += "update to Dorir is available and look at {browse \"https://www.dorir.org\"} to see if a ";
    s += "new version of Dorir is available.\n{p_end}\n";
    spoutkdm(s.c_str());
}

// The stamp of releases 105 and later: its 18th byte must come back as NUL.
static int rdstamp(dtareaderdf* r) {
    char st[18];
    // Set to a value other than NUL, so that the test below can pass only on a NUL that came from
    // the file.
    st[17] = 1;
    if (readsome(r, st, 18) != 18 || st[17] != 0) return unread(r, 610);
    std::memcpy(r->hdr.stamp, st, 18);
    return 0;
}

// The release number of a file that begins with a tagged header: a first element whose name
// ends in "dta", then "<header><release>", digits and "</release>"; 0 when the file does not
// begin so. first is the byte already read.
static int taggedrelease(dtareaderdf* r, unsigned char first) {
    if (first != '<') return 0;
    char b[64];
    // These bytes are used up and not put back, so the look at a tagged header has to be the last
    // thing rdhdr tries.
    const i64 got = readsome(r, b, sizeof b - 1);
    // The string functions below need this end; the read leaves one byte of b free for it.
    b[got] = 0;
    const char* close = std::strchr(b, '>');
    if (!close || close - b < 3 || std::strncmp(close - 3, "dta", 3) != 0) return 0;
    const char* tag = "><header><release>";
    if (std::strncmp(close, tag, std::strlen(tag)) != 0) return 0;
    const char* p = close + std::strlen(tag);
    int rel = 0, digits = 0;
    // Four digits at most keep rel small; a longer number leaves a digit where "</release>" must
    // stand and is refused. "117" builds up as 1, 11, 117.
    for (; *p >= '0' && *p <= '9' && digits < 4; p++, digits++) rel = rel * 10 + (*p - '0');
    if (!digits || std::strncmp(p, "</release>", 10) != 0) return 0;
    return rel;
}

int rdhdr(dtareaderdf* r) {
    struct stat sb;
    // Only a regular file has a size that can be relied on as a limit; -1 marks all other input,
    // and dta_left and dta_skip act on it.
    r->size = (::fstat(r->fd, &sb) == 0 && S_ISREG(sb.st_mode)) ? static_cast<i64>(sb.st_size) : -1;
    r->pos = 0;
    dtahdrdf& h = r->hdr;
    // Fields that an older release does not have, such as the stamp before 105, stay zero.
    std::memset(&h, 0, sizeof h);
    unsigned char rel;
    const char* name = r->name.c_str();
    if (readsome(r, &rel, 1) != 1) return unread(r, 610);
    char b[96];
    if (rel == 102) {
        if (readsome(r, b, 39) != 39) return unread(r, 610);
        h.release = 102;
        // This release is read without swapping, and 2 is the value that makes r->swap false
        // below. Its nobs has 16 bits, against 32 in the later ones.
        h.byteorder = 2;
        h.filetype = static_cast<u8>(b[1]);
        h.nvar = getint<i16>(b + 3, false);
        h.nobs = getint<i16>(b + 5, false);
        std::memcpy(h.label, b + 7, 31);
        h.label[31] = 0;
    } else if (rel >= 103 && rel <= 106) {
        if (readsome(r, b, 5) != 5 || readsome(r, b + 5, 36) != 36) return unread(r, 610);
        // A 103 file is recorded as 104, so the rest of the code never meets 103.
        h.release = static_cast<u8>(rel == 103 ? 104 : rel);
        h.byteorder = static_cast<u8>(b[0]);
        h.filetype = static_cast<u8>(b[1]);
        h.unused = static_cast<u8>(b[2]);
        // 2 is the order wrhdr writes; any other value means swapping. On a little-endian machine
        // the bytes 00 05 load as 1280 and, swapped, give 5 variables.
        h.nvar = getint<i16>(b + 3, h.byteorder != 2);
        h.nobs = getint<i32>(b + 5, h.byteorder != 2);
        std::memcpy(h.label, b + 9, 32);
        h.label[31] = 0;
        if (rel >= 105)
            if (int rc = rdstamp(r)) return rc;
    } else if ((rel >= 107 && rel <= 108) || (rel >= 110 && rel <= 114)) {
        // The 90 bytes are 9 of fixed fields and a label of 81, where the releases up to 106 have
        // a label of 32.
        if (readsome(r, b, 5) != 5 || readsome(r, b + 5, 85) != 85) return unread(r, 610);
        h.release = rel;
        h.byteorder = static_cast<u8>(b[0]);
        h.filetype = static_cast<u8>(b[1]);
        h.unused = static_cast<u8>(b[2]);
        h.nvar = getint<i16>(b + 3, h.byteorder != 2);
        h.nobs = getint<i32>(b + 5, h.byteorder != 2);
        std::memcpy(h.label, b + 9, 81);
        h.label[80] = 0;
        if (int rc = rdstamp(r)) return rc;
    } else if (rel == 115 || rel == 116 || taggedrelease(r, rel) > DTA_RELEASE) {
        dta_newer_release_msg(name);
        return RC_BADFORMAT;
    } else {
        return unread(r, 610);  // the look at a tagged header may have waited for data
    }
    if (h.filetype != 1) return fierr(609, name);
    // Taken from h.release, not from the byte read, so that the renumbering of 103 holds here too.
    r->lay = dta_layout(h.release);
    r->swap = h.byteorder != 2;
    // With negative counts refused here, the section readers can use nvar and nobs as sizes
    // without testing the sign again.
    if (h.nvar < 0 || h.nobs < 0) return dta_corrupt(r);
    return 0;
}

int readdta_typlist(dtareaderdf* r, bool toold, u8* types, int* width) {
    const int n = r->hdr.nvar;
    if (int rc = dta_read(r, types, n)) return rc;
    long w = 0;
    for (int i = 0; i < n; i++) {
        int c = types[i];
        if (!r->lay.newtypes) {
            switch (c) {
            case 'b': c = ST_BYTE; break;
            case 'i': c = ST_INT; break;
            case 'l': c = ST_LONG; break;
            case 'f': c = ST_FLOAT; break;
            case 'd': c = ST_DOUBLE; break;
            // The letter releases store a string type as 127 plus its length: 137 gives 10, while
            // 127 gives 0 and is refused below.
            default: c = (c - 127) & 0xFF;
            }
        }
        // What passes is a string length from 1 to ST_STRMAX or a numeric code from ST_BYTE up;
        // the codes between them name no type.
        if (c < 1 || (c > ST_STRMAX && c < ST_BYTE)) return dta_corrupt(r);
        // Done after the range test, which knows only the modern codes. The shifted code marks a
        // cell that still holds the old missing values; without toold the caller gets the modern
        // code for the same bytes.
        if (toold && r->lay.smvs && is_modnumtype(c)) c -= ST_OLDSHIFT;
        types[i] = static_cast<u8>(c);
        w += bytlenc(c);
    }
    if (width) *width = static_cast<int>(w);
    return 0;
}

// nvar fields of len bytes into slots of cap bytes, each cut to cap - 1 characters.
static int readfields(dtareaderdf* r, int len, char* slots, int cap) {
    const int n = r->hdr.nvar;
    // The product is formed in 64 bits and compared with what is left before the buffer is made,
    // so a false nvar cannot ask for a huge one where the file's size is known.
    if (static_cast<i64>(n) * len > dta_left(r)) return dta_corrupt(r);
    std::vector<char> buf(static_cast<size_t>(n) * static_cast<size_t>(len) + 1);
    if (int rc = dta_read(r, buf.data(), static_cast<i64>(n) * len)) return rc;
    for (int i = 0; i < n; i++) {
        const char* f = buf.data() + static_cast<size_t>(i) * static_cast<size_t>(len);
        // A field need not end in NUL, so the search stops at the field or at cap - 1, whichever
        // is less: 9-byte names in slots of 33 give at most 9 characters, 81-byte labels in slots
        // of 81 at most 80.
        size_t k = strnlen(f, static_cast<size_t>(len < cap ? len : cap - 1));
        char* dst = slots + static_cast<size_t>(i) * static_cast<size_t>(cap);
        std::memcpy(dst, f, k);
        // Clears the rest of the slot, its end included; k is below cap, so at least one byte is
        // set.
        std::memset(dst + k, 0, static_cast<size_t>(cap) - k);
    }
    return 0;
}

int readdta_names(dtareaderdf* r, char (*names)[33]) { return readfields(r, r->lay.namelen, names[0], 33); }

void dta_fixnames(char (*names)[33], const u8* types, int n, bool periods) {
    auto usable = [periods](std::string name) {
        // A period is tested as if it were a letter: with periods "a.b" passes when "aab" would.
        if (periods) std::replace(name.begin(), name.end(), '.', 'a');
        return usablevarname(name.c_str());
    };
    std::set<std::string> taken;
    std::vector<bool> ok(static_cast<size_t>(n)), repeated(static_cast<size_t>(n));
    // The first pass claims every usable name before any is replaced, so a new name cannot take
    // that of a later variable. For "a b" and "a_b", the second keeps its name and the first,
    // whose cleaned form is taken, becomes "var1".
    for (int i = 0; i < n; i++) {
        names[i][32] = 0;
        // The marker's name is accepted as it stands, but only on a byte variable; on another type
        // it must pass the ordinary test.
        const bool marker = std::strcmp(names[i], esamplename) == 0 && modernvartype(types[i]) == ST_BYTE;
        const bool valid = marker || usable(names[i]);
        // Must come before the insert on the next line, after which every valid name would look
        // repeated.
        repeated[static_cast<size_t>(i)] = valid && taken.count(names[i]);
        ok[static_cast<size_t>(i)] = valid && taken.insert(names[i]).second;
    }
    for (int i = 0; i < n; i++) {
        if (ok[static_cast<size_t>(i)]) continue;
        std::string fresh, shown;
        for (const char* p = names[i]; *p; p++) {
            const unsigned char c = static_cast<unsigned char>(*p);
            fresh += (std::isalnum(c) && c < 128) || c == '_' || (periods && c == '.') ? static_cast<char>(c) : '_';
            shown += std::isprint(c) ? static_cast<char>(c) : '?';
        }
        if (!fresh.empty() && std::isdigit(static_cast<unsigned char>(fresh[0]))) fresh.insert(0, "_");
        // After the underscore is put in front, which can make a name of 32 characters one too
        // long.
        if (fresh.size() > 32) fresh.resize(32);
        if (!usable(fresh) || taken.count(fresh)) fresh = "var" + std::to_string(i + 1);
        // Tries var3_2, var3_3 and so on when the file already has a variable named var3. It ends
        // because taken is finite.
        for (int k = 2; taken.count(fresh); k++) fresh = "var" + std::to_string(i + 1) + "_" + std::to_string(k);
        taken.insert(fresh);
        std::snprintf(names[i], 33, "%s", fresh.c_str());
        keep lev(c_outlev, u8{LEV_TEXT});
        spout21(("(note: variable name \"" + shown + (repeated[static_cast<size_t>(i)] ? "\" repeated" : "\" invalid") +
                 "; renamed " + fresh + ")\n").c_str());
    }
}

int getfmts(dtareaderdf* r, char (*fmts)[49]) { return readfields(r, r->lay.fmtlen, fmts[0], 49); }

// The entries up to the first 0 name variables of the file; one that repeats an earlier entry
// adds nothing to the order and is passed over, as the sort itself does (files written by
// others, and by our own releases that kept a repeated key, carry such lists).
int readdta_srtlist(dtareaderdf* r, i16* list) {
    const int n = r->hdr.nvar;
    // The section has nvar + 1 entries whatever the number of keys, and all are read, so that the
    // next section starts at the right byte.
    std::vector<char> buf(2 * (static_cast<size_t>(n) + 1));
    if (int rc = dta_read(r, buf.data(), 2 * (static_cast<i64>(n) + 1))) return rc;
    std::vector<int> keys;
    for (int i = 0; i <= n; i++) {
        const i16 v = getint<i16>(buf.data() + 2 * i, r->swap);
        if (v == 0) break;
        if (v < 0 || v > n) return dta_corrupt(r);
        keys.push_back(v);
    }
    keys = distinctkeys(keys);
    // list needs room for n + 1 entries. At most n distinct keys follow, so a 0 always ends it:
    // with 3 variables the entries 2, 2, 1, 0 become 2, 1, 0, 0.
    std::fill(list, list + n + 1, i16{0});
    for (size_t k = 0; k < keys.size(); k++) list[k] = static_cast<i16>(keys[k]);
    return 0;
}

int readdta_varlabs(dtareaderdf* r, std::vector<std::string>* labels) {
    const int n = r->hdr.nvar;
    std::vector<char> slots(static_cast<size_t>(n) * 81 + 1);
    if (int rc = readfields(r, r->lay.varlablen, slots.data(), 81)) return rc;
    labels->clear();
    for (int i = 0; i < n; i++) labels->emplace_back(slots.data() + static_cast<size_t>(i) * 81);
    return 0;
}

int getgchar(dtareaderdf* r, const std::function<int(const char*, const char*, const char*)>& store) {
    const int lenb = r->lay.explen;
    if (!lenb) return 0;
    const int nl = r->lay.namelen;
    // One buffer serves all entries; the extra byte takes the NUL set after an entry of full
    // length.
    std::vector<char> buf(DTA_CHARBUF + 1);
    for (;;) {
        char head[5];
        if (int rc = dta_read(r, head, 1 + lenb)) return rc;
        i64 len = lenb == 4 ? getint<i32>(head + 1, r->swap) : getint<i16>(head + 1, r->swap);
        // Type 0 ends the section. A length given with it is skipped, and dta_skip refuses a
        // negative one.
        if (head[0] == 0) return len == 0 ? 0 : dta_skip(r, len);
        if (len < 0 || len > DTA_CHARBUF || len > dta_left(r)) return dta_corrupt(r);
        if (int rc = dta_read(r, buf.data(), len)) return rc;
        // Entries of other types are passed over only after their bytes were read, which keeps the
        // position right.
        if (head[0] != 1) continue;
        // Two names and at least one byte of contents: 67 bytes with names of 33, 19 with names of
        // 9.
        if (len < 2 * nl + 1) return dta_corrupt(r);
        buf[static_cast<size_t>(len)] = 0;
        char owner[33], name[33];
        std::memcpy(owner, buf.data(), static_cast<size_t>(nl));
        std::memcpy(name, buf.data() + nl, static_cast<size_t>(nl));
        owner[nl - 1] = name[nl - 1] = 0;
        // owner, name and contents live in buffers that the next entry overwrites, so store must
        // copy what it keeps. A code other than 0 from it ends the reading.
        if (int rc = store(owner, name, buf.data() + 2 * nl)) return rc;
    }
}

int skipthings(dtareaderdf* r, i64 size, i64 count) { return dta_skip(r, size * count); }

int dta_checkdata(dtareaderdf* r, int width) {
    // Widened before the multiplication, since nobs times width can pass 32 bits.
    if (static_cast<i64>(r->hdr.nobs) * width > dta_left(r)) return dta_corrupt(r);
    return 0;
}

int dta_checksize(dtareaderdf* r, int width) {
    const i64 n = r->hdr.nvar;
    const dtalayoutdf& l = r->lay;
    // The least the file must still hold after the type list: two names, format and label per
    // variable, the sort list, the end mark of the characteristics and the rows. For release 114
    // with 2 variables, width 8 and 10 rows that is 392 + 6 + 5 + 80 = 483 bytes.
    i64 need = n * (2 * l.namelen + l.fmtlen + l.varlablen) + 2 * (n + 1) + (l.explen ? 1 + l.explen : 0) +
               static_cast<i64>(r->hdr.nobs) * width;
    if (need > dta_left(r)) return dta_corrupt(r);
    return 0;
}

// A value-label table in the modern layout from its entries: sorted by value (stable), the first
// label of a value kept.
static void buildvltable(std::vector<std::pair<i32, std::string>>* list, std::vector<char>* table) {
    auto& entries = *list;
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // unique keeps the first of equal neighbours, and the stable sort left them in file order; a
    // plain sort could keep another label.
    entries.erase(std::unique(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.first == b.first; }),
                  entries.end());
    i32 m = static_cast<i32>(entries.size()), t = 0;
    for (const auto& e : entries) t += static_cast<i32>(e.second.size() + 1);
    // Two counts, m offsets, m values, then the texts with their NULs. "no" for 1 and "yes" for 2
    // give m = 2, t = 7, offsets 0 and 3, and 8 + 16 + 7 = 31 bytes.
    table->assign(8 + 8 * static_cast<size_t>(m) + static_cast<size_t>(t), 0);
    char* p = table->data();
    std::memcpy(p, &m, 4);
    std::memcpy(p + 4, &t, 4);
    i32 off = 0;
    for (i32 i = 0; i < m; i++) {
        std::memcpy(p + 8 + 4 * static_cast<size_t>(i), &off, 4);
        std::memcpy(p + 8 + 4 * static_cast<size_t>(m + i), &entries[static_cast<size_t>(i)].first, 4);
        std::memcpy(p + 8 + 8 * static_cast<size_t>(m) + off, entries[static_cast<size_t>(i)].second.c_str(),
                    entries[static_cast<size_t>(i)].second.size() + 1);
        off += static_cast<i32>(entries[static_cast<size_t>(i)].second.size() + 1);
    }
}

// A checked modern table whose values are not strictly ascending is put in order (the first
// label of a repeated value kept), with a note: lookups search the values by halves.
static void ordervltable(dtavltabdf* tab) {
    const char* p = tab->table.data();
    i32 n, t;
    std::memcpy(&n, p, 4);
    std::memcpy(&t, p + 4, 4);
    bool sorted = true;
    std::vector<std::pair<i32, std::string>> entries;
    for (i32 i = 0; i < n; i++) {
        i32 off, value;
        std::memcpy(&off, p + 8 + 4 * static_cast<size_t>(i), 4);
        std::memcpy(&value, p + 8 + 4 * static_cast<size_t>(n + i), 4);
        // Equal values count as out of order too, so a repeated value also leads to the rebuild.
        // back() is the entry before this one, as the new one is added below.
        if (i > 0 && value <= entries.back().first) sorted = false;
        const char* text = p + 8 + 8 * static_cast<size_t>(n) + off;
        // The search stops at the end of the text area, so a last label without a NUL does not run
        // out of the table.
        entries.emplace_back(value, std::string(text, strnlen(text, static_cast<size_t>(t - off))));
    }
    if (sorted) return;
    // Replaces the bytes p points into, which is why the texts were copied into entries first; p
    // must not be used after this.
    buildvltable(&entries, &tab->table);
    keep lev(c_outlev, u8{LEV_TEXT});
    spout21(("(note: values of value label " + std::string(tab->name) + " out of order; put in order)\n").c_str());
}

// Old tables (releases up to 105): count (int16), name (10 bytes), values (int16), labels (8
// bytes each), at most 502 entries.
static int nextoldvl(dtareaderdf* r, dtavltabdf* tab, bool* end) {
    char head[12];
    i64 got = readsome(r, head, 12);
    // No byte at all where a table could begin is the normal end of the file; 1 to 11 bytes are a
    // damaged one.
    if (got == 0) {
        *end = true;
        return 0;
    }
    if (got != 12) return dta_corrupt(r);
    i16 n = getint<i16>(head, r->swap);
    // Each entry takes 10 bytes, 2 for its value and 8 for its label, so the bytes left limit n as
    // well.
    if (n < 0 || n > 502 || 10 * static_cast<i64>(n) > dta_left(r)) return dta_corrupt(r);
    std::vector<i16> values(static_cast<size_t>(n));
    std::vector<char> texts(8 * static_cast<size_t>(n) + 1);
    for (int i = 0; i < n; i++) {
        char b[2];
        if (int rc = dta_read(r, b, 2)) return rc;
        values[static_cast<size_t>(i)] = getint<i16>(b, r->swap);
    }
    if (int rc = dta_read(r, texts.data(), 8 * static_cast<i64>(n))) return rc;
    std::memcpy(tab->name, head + 2, 10);
    tab->name[9] = 0;
    // The table in the modern layout, values in order, the first label of a value kept.
    std::vector<std::pair<i32, std::string>> entries;
    for (int i = 0; i < n; i++) {
        bool dup = false;
        for (const auto& e : entries)
            if (e.first == values[static_cast<size_t>(i)]) dup = true;
        if (!dup)
            entries.emplace_back(values[static_cast<size_t>(i)],
                                 std::string(texts.data() + 8 * i, strnlen(texts.data() + 8 * i, 8)));
    }
    buildvltable(&entries, &tab->table);
    return 0;
}

int dta_nextvl(dtareaderdf* r, dtavltabdf* tab, bool* end) {
    *end = false;
    tab->name[0] = 0;
    tab->table.clear();
    if (r->hdr.release <= 105) return nextoldvl(r, tab, end);
    char b[4];
    i64 got = readsome(r, b, 4);
    if (got == 0) {
        *end = true;
        return 0;
    }
    if (got != 4) return dta_corrupt(r);
    i32 len = getint<i32>(b, r->swap);
    // A length of 0 or less also ends the tables, even when more bytes follow.
    if (len <= 0) {
        *end = true;
        return 0;
    }
    const int nl = r->lay.vlnamelen;
    if (static_cast<i64>(len) + nl > dta_left(r)) return dta_corrupt(r);
    char name[36];
    if (int rc = dta_read(r, name, nl)) return rc;
    // The name field ends in 3 bytes that are not copied: of 36 bytes 33 are taken and the NUL
    // goes to index 32, of 12 bytes 9 and index 8.
    std::memcpy(tab->name, name, static_cast<size_t>(nl - 3));
    tab->name[nl - 4] = 0;
    tab->table.resize(static_cast<size_t>(len));
    if (int rc = dta_read(r, tab->table.data(), len)) return rc;
    // The order matters: the table is first brought to this machine's byte order, then checked,
    // and only then read by ordervltable, which follows its counts and offsets without testing
    // them.
    if (r->swap && !vlrevbytes(tab->table.data(), len)) return dta_corrupt(r);
    if (!vlsetok(tab->table.data(), len)) return dta_corrupt(r);
    ordervltable(tab);
    return 0;
}

void dta_swaprow(char* row, const u8* types, int n) {
    // Strings have no byte order and are stepped over. The test starts at ST_OLDBYTE so that the
    // cells with old missing values are swapped as well.
    for (int i = 0; i < n; i++) {
        int w = bytlenc(types[i]);
        if (types[i] >= ST_OLDBYTE) revbytes(row, w);
        row += w;
    }
}

bool dta_rowsinline(int first, int n, int width) {
    // Rows can be moved as one block only if they have the file's width in memory and lie one
    // after another.
    if (rowstride != width || plainpath(PLAIN_ROWIO)) return false;
    const i32 r0 = maprow(first - 1);
    // first counts from 1, maprow from 0. With n of 1 there is nothing to compare and the answer
    // is true.
    for (int k = 1; k < n; k++)
        if (maprow(first - 1 + k) != r0 + k) return false;
    return true;
}

void dta_canonsetup(dtacanondf* c, const u8* types, int n) {
    // Makes c reusable for another file.
    c->cells.clear();
    // at moves on by the width of types[i] before i does; the other order would add the wrong
    // width. Widths 2, 8 and 4 put a double at 2 and a float at 10.
    for (int i = 0, at = 0; i < n; at += bytlenc(types[i]), i++)
        if (types[i] == ST_FLOAT || types[i] == ST_DOUBLE) c->cells.emplace_back(at, types[i]);
}

void dta_canonrow(const dtacanondf& c, char* row) {
    // The offsets hold only for rows laid out by the types given to dta_canonsetup.
    for (const auto& [off, type] : c.cells) {
        if (type == ST_DOUBLE) {
            double x;
            std::memcpy(&x, row + off, 8);
            x = canondbl(x);
            std::memcpy(row + off, &x, 8);
        } else {
            float f;
            std::memcpy(&f, row + off, 4);
            f = canonflt(f);
            std::memcpy(row + off, &f, 4);
        }
    }
}

// ---- writing -----------------------------------------------------------------------------------

void getstamp(std::span<char> buf) {
    // A table of its own keeps the month names the same under every locale.
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    char s[64];
    // The widths add up to 2 + 1 + 3 + 5 + 1 + 5 = 17 characters, which with the NUL fill the
    // 18-byte stamp; rdstamp insists on that NUL. The remainders keep each number within its
    // width.
    std::snprintf(s, sizeof s, "%2d %s%5d %02d:%02d", tm.tm_mday % 100, months[tm.tm_mon % 12], (tm.tm_year + 1900) % 100000,
                  tm.tm_hour % 100, tm.tm_min % 100);
    copyz(buf, std::string_view(s, strnlen(s, 17)));
}

int wrhdr(int fd, dtahdrdf* h, const char* label) {
    // Any other release returns before h is changed or a byte is written.
    if (h->release != 110 && h->release != 111 && h->release != 113 && h->release != 114) return 1;
    getstamp(h->stamp);
    h->byteorder = 2;
    h->filetype = 1;
    h->unused = 0;
    if (label) {
        std::memset(h->label, 0, sizeof h->label);
        // 80 characters at most, so the last byte of the cleared label stays NUL. Without a label
        // the one already in h is written.
        std::strncpy(h->label, label, 80);
    }
    char b[109];
    std::memset(b, 0, sizeof b);
    b[0] = static_cast<char>(h->release);
    b[1] = static_cast<char>(h->byteorder);
    b[2] = static_cast<char>(h->filetype);
    b[3] = 0;
    // Copied in the machine's own order, which is what byteorder 2 tells the reader. The fields
    // add up to 4 + 2 + 4 + 81 + 18 = 109 bytes.
    std::memcpy(b + 4, &h->nvar, 2);
    std::memcpy(b + 6, &h->nobs, 4);
    std::memcpy(b + 10, h->label, 81);
    std::memcpy(b + 91, h->stamp, 18);
    wr(fd, b, 6);
    wr(fd, b + 6, 85);
    return wr(fd, b + 91, 18);
}

}  // namespace dorir
