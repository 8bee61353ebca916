// Rendered line record: building the link area and tag list of the current line, packaging
// the line into its byte record, and the readers used by windows, printers and translators.
#include <algorithm>
#include <cstring>

#include "engine/base/always.h"
#include "engine/output/kdm.h"
#include "engine/base/strutil.h"
#include "engine/output/textwidth.h"

namespace dorir {

// Turns the line being built in a kdmdf into one byte record and reads such records back. While
// the line grows, the link functions append entries to links and move lnkstate between 1 (no
// link), 2 (open) and 3 (closed, may be reopened), and add_tag appends names to tags. packageline
// then copies links, tags, pieces and text behind a header of offsets, through which the readers
// find them again. The pieces tell line drawing, charset bytes and plain text apart, and the
// conversions to UTF-8 depend on them.
static int rd16(const u8* p) { return p[0] | (p[1] << 8); }
// Low byte first, as rd16 reads it: 300 is stored as 44, 1.
static void wr16(u8* p, int v) {
    p[0] = static_cast<u8>(v & 0xff);
    p[1] = static_cast<u8>((v >> 8) & 0xff);
}

int tpl_total(const tpldf* t) { return rd16(t->b); }
// The header has 10 bytes, so the links begin at a fixed place; tags, pieces and text shift with
// the sizes before them and need the offsets at 2, 4 and 6.
const u8* tpl_links(const tpldf* t) { return t->b + 10; }
const char* tpl_tags(const tpldf* t) { return reinterpret_cast<const char*>(t->b + rd16(t->b + 2)); }
const u8* tpl_pieces(const tpldf* t) { return t->b + rd16(t->b + 4); }
const char* tpl_text(const tpldf* t) { return reinterpret_cast<const char*>(t->b + rd16(t->b + 6)); }
// From the offsets, not from the length byte at 9: a line of 255 characters (line size 255)
// stores 256 there, which the byte cannot hold.
int tpl_textlen(const tpldf* t) { return rd16(t->b) - rd16(t->b + 6) - 1; }
int tpl_cont(const tpldf* t) { return t->b[8]; }

// ---- links of the current line -------------------------------------------------------

void initialize_cset(kdmdf* kdm) {
    // An empty area is the count 0 and two zero bytes that end the entries. lnkstate, lnkkind and
    // lnkarg are left alone, so that a link in state 3 can be reopened in the emptied area.
    kdm->links[0] = 0;
    kdm->links[1] = 0;
    kdm->links[2] = 0;
    kdm->lnkend = kdm->links + 1;
    kdm->lnkcur = nullptr;
}

void initialize_c_sys(kdmdf* kdm) {
    initialize_cset(kdm);
    kdm->lnkstate = 1;
}

// Appends one entry: start column, end column, kind, size of the argument with its zero byte, the
// argument. An argument of six letters has size 7 and moves lnkend on by 11. Returns 1, with
// nothing changed, when the entry does not fit.
int open_ctnr_u(kdmdf* kdm, int kind, const char* arg) {
    size_t alen = std::strlen(arg);
    // The size with the zero byte must fit in one byte: 254 characters give 255.
    if (alen >= 255) return 1;
    int a = static_cast<int>(alen) + 1;
    int used = static_cast<int>(kdm->lnkend - kdm->links);
    // used includes the count byte; the 2 keeps room for the zero bytes after the last entry.
    if (used + 4 + a + 2 > 765) return 1;
    u8* e = kdm->lnkend;
    e[0] = static_cast<u8>(kdm->len);
    // The end stays 0 until close_ctnr sets it, and tpl_clickable finds no column in such an
    // entry.
    e[1] = 0;
    e[2] = static_cast<u8>(kind);
    e[3] = static_cast<u8>(a);
    std::memcpy(e + 4, arg, static_cast<size_t>(a));
    kdm->lnkend = e + 4 + a;
    kdm->lnkend[0] = 0;
    kdm->lnkend[1] = 0;
    kdm->links[0]++;
    kdm->lnkcur = e;
    return 0;
}

int open_ctnr(kdmdf* kdm, int kind, const char* arg) {
    // Links do not nest: a new one is refused while the state is 2 or 3.
    if (kdm->lnkstate != 1) return 1;
    if (open_ctnr_u(kdm, kind, arg)) return 1;
    kdm->lnkstate = 2;
    kdm->lnkkind = static_cast<u8>(kind);
    // The argument is kept outside the links area, since reopen_ctnr may have to write the entry
    // again after that area was emptied.
    if (arg != kdm->lnkbuf) copyz(kdm->lnkbuf, arg);
    kdm->lnkarg = kdm->lnkbuf;
    return 0;
}

void close_ctnr(kdmdf* kdm, int how) {
    if (kdm->lnkstate != 2) return;
    // The links of the whole line are dropped, not just this one; the kept kind and argument still
    // let reopen_ctnr start it anew.
    if (how == 2) {
        initialize_cset(kdm);
    } else if (kdm->lnkcur) {
        u8* e = kdm->lnkcur;
        // The end is the first column after the link: opened at 4 and closed at 9, it covers
        // columns 4 to 8.
        if (kdm->len > e[0]) {
            e[1] = static_cast<u8>(kdm->len);
        } else {
            // The entry covers no character: remove it.
            int size = 4 + e[3];
            std::memset(e, 0, static_cast<size_t>(size + 2));
            kdm->links[0]--;
            // The entry is the last in the area, so moving lnkend back removes it.
            kdm->lnkend = e;
            kdm->lnkend[0] = 0;
            kdm->lnkend[1] = 0;
            kdm->lnkcur = nullptr;
        }
    }
    kdm->lnkstate = 3;
}

void reopen_ctnr(kdmdf* kdm) {
    if (kdm->lnkstate != 3) return;
    // The entry is still there, so clearing its end continues it; it will also span what was
    // written since it was closed.
    if (kdm->lnkcur) {
        kdm->lnkcur[1] = 0;
        kdm->lnkstate = 2;
        return;
    }
    // Without room for a new entry the link is given up, and state 1 lets another be opened.
    if (open_ctnr_u(kdm, kdm->lnkkind, kdm->lnkarg ? kdm->lnkarg : "")) {
        kdm->lnkstate = 1;
        kdm->lnkcur = nullptr;
        kdm->lnkkind = 0;
        return;
    }
    kdm->lnkstate = 2;
}

// Ends the link for good, so that reopen_ctnr no longer acts on it, and returns the state it
// found.
int shut_ctnr(kdmdf* kdm) {
    int found = kdm->lnkstate;
    if (found == 2) close_ctnr(kdm, 1);
    kdm->lnkstate = 1;
    kdm->lnkcur = nullptr;
    kdm->lnkkind = 0;
    return found;
}

// ---- tags ---------------------------------------------------------------------------

void initialize_tags(kdmdf* kdm) {
    kdm->tags[0] = 0;
    kdm->tagend = kdm->tags;
}

// Counts the zero byte that ends the list: an empty list has length 1.
int len_tags(const kdmdf* kdm) { return static_cast<int>(kdm->tagend - kdm->tags) + 1; }

int add_tag(kdmdf* kdm, const char* name) {
    size_t n = std::strlen(name);
    // An empty name would read as the end of the list.
    if (n == 0) return 1;
    // Keeps the list within 99 bytes: an empty one takes a name of 97 characters but not one of
    // 98.
    if (len_tags(kdm) + static_cast<int>(n) > 98) return 1;
    std::memcpy(kdm->tagend, name, n + 1);
    kdm->tagend += n + 1;
    *kdm->tagend = 0;
    return 0;
}

// ---- packaging ---------------------------------------------------------------------

void packageline(kdmdf* kdm, tpldf* out) {
    // lnkend stands before the two closing zero bytes, which are copied too.
    int L = static_cast<int>(kdm->lnkend - kdm->links) + 2;
    int T = len_tags(kdm);
    int n = kdm->pieces[0];
    // pieces[0] is the index of the last piece, not their number: that byte, n + 1 pairs of start
    // and attribute, and the end column make 2n + 4 bytes.
    int P = 2 * n + 4;
    int c = kdm->len;
    kdm->pieces[2 * n + 3] = static_cast<u8>(c);
    // Five characters in one piece, with no links or tags, take 10 + 3 + 1 + 4 + 5 + 1 = 24 bytes.
    int total = 10 + L + T + P + c + 1;
    // The buffers of the line keep its record within TPL_MAX; past it the text is cut.
    if (NEVER(total > TPL_MAX) && c >= total - TPL_MAX) {
        c -= total - TPL_MAX;
        kdm->pieces[2 * n + 3] = static_cast<u8>(c);
        total = TPL_MAX;
    }
    u8* b = out->b;
    wr16(b, total);
    // For that 24-byte record the offsets are 13, 14 and 18, from which tpl_textlen gets 24 - 18 -
    // 1 = 5.
    wr16(b + 2, 10 + L);
    wr16(b + 4, 10 + L + T);
    wr16(b + 6, 10 + L + T + P);
    b[8] = (kdm->mode == KDM_PARA && kdm->plineno > 1) ? 1 : 0;
    b[9] = static_cast<u8>(c + 1);  // 0 for a line of 255 characters; readers use the offsets
    std::memcpy(b + 10, kdm->links, static_cast<size_t>(L));
    std::memcpy(b + 10 + L, kdm->tags, static_cast<size_t>(T));
    std::memcpy(b + 10 + L + T, kdm->pieces, static_cast<size_t>(P));
    std::memcpy(b + 10 + L + T + P, kdm->text, static_cast<size_t>(c));
    b[10 + L + T + P + c] = 0;
}

// ---- readers -----------------------------------------------------------------------

int tpl_renpiece(const u8* pieces, int col, u8* attrout) {
    // Gives the attribute of the piece at col and the column it ends before, or 0 where no piece
    // covers col. With pieces starting at 0 and 5 and an end of 9, column 3 gives 5, column 5
    // gives 9 and column 9 gives 0.
    int n = pieces[0];
    for (int i = 0; i <= n; i++) {
        int start = pieces[1 + 2 * i];
        int end = (i < n) ? pieces[1 + 2 * (i + 1)] : pieces[2 * n + 3];
        if (start == col || (start <= col && col < end)) {
            if (end <= col) break;
            *attrout = pieces[2 + 2 * i];
            return end;
        }
    }
    *attrout = 0;
    return 0;
}

int tpl_textcols(const u8* pieces, const char* text, int n) {
    const int last = pieces[0];
    int cols = 0;
    for (int i = 0; i <= last; i++) {
        // Bounds are held to n, so a piece that begins at or after it counts nothing.
        const int start = std::min(static_cast<int>(pieces[1 + 2 * i]), n);
        const int end = i < last ? std::min(static_cast<int>(pieces[1 + 2 * (i + 1)]), n) : n;
        if (end <= start) continue;
        // A byte of line drawing or charset text is one column; elsewhere UTF-8 characters are
        // measured, so a two-byte letter such as é adds 1.
        cols += (pieces[2 + 2 * i] & (ATTR_WIDE | ATTR_CHARSET)) ? end - start
                                                                 : tw_width(text + start, static_cast<size_t>(end - start));
    }
    return cols;
}

int tpl_has_wide(const u8* pieces) {
    int n = pieces[0];
    for (int i = 0; i <= n; i++)
        if (pieces[2 + 2 * i] & ATTR_WIDE) return 1;
    return 0;
}

void tpl_make_ascii(const u8* pieces, char* textcopy) {
    // Indexed by the drawing byte, 1 to 8; entry 0 only fills the place.
    static const char plain[9] = {0, '-', '-', '|', '|', '+', '+', '+', '+'};
    int n = pieces[0];
    for (int i = 0; i <= n; i++) {
        if (!(pieces[2 + 2 * i] & ATTR_WIDE)) continue;
        int start = pieces[1 + 2 * i];
        int end = (i < n) ? pieces[1 + 2 * (i + 1)] : pieces[2 * n + 3];
        for (int c = start; c < end; c++) {
            unsigned char ch = static_cast<unsigned char>(textcopy[c]);
            // One byte replaces one byte, so the piece bounds still fit the text.
            if (ch >= 1 && ch <= 8) textcopy[c] = plain[ch];
        }
    }
}

// Mac OS Roman 128-255 in Unicode.
static const unsigned short macroman[128] = {
    0xC4,   0xC5,   0xC7,   0xC9,   0xD1,   0xD6,   0xDC,   0xE1,   0xE0,   0xE2,   0xE4,   0xE3,   0xE5,
    0xE7,   0xE9,   0xE8,   0xEA,   0xEB,   0xED,   0xEC,   0xEE,   0xEF,   0xF1,   0xF3,   0xF2,   0xF4,
    0xF6,   0xF5,   0xFA,   0xF9,   0xFB,   0xFC,   0x2020, 0xB0,   0xA2,   0xA3,   0xA7,   0x2022, 0xB6,
    0xDF,   0xAE,   0xA9,   0x2122, 0xB4,   0xA8,   0x2260, 0xC6,   0xD8,   0x221E, 0xB1,   0x2264, 0x2265,
    0xA5,   0xB5,   0x2202, 0x2211, 0x220F, 0x3C0,  0x222B, 0xAA,   0xBA,   0x3A9,  0xE6,   0xF8,   0xBF,
    0xA1,   0xAC,   0x221A, 0x192,  0x2248, 0x2206, 0xAB,   0xBB,   0x2026, 0xA0,   0xC0,   0xC3,   0xD5,
    0x152,  0x153,  0x2013, 0x2014, 0x201C, 0x201D, 0x2018, 0x2019, 0xF7,   0x25CA, 0xFF,   0x178,  0x2044,
    0x20AC, 0x2039, 0x203A, 0xFB01, 0xFB02, 0x2021, 0xB7,   0x201A, 0x201E, 0x2030, 0xC2,   0xCA,   0xC1,
    0xCB,   0xC8,   0xCD,   0xCE,   0xCF,   0xCC,   0xD3,   0xD4,   0xF8FF, 0xD2,   0xDA,   0xDB,   0xD9,
    0x131,  0x2C6,  0x2DC,  0xAF,   0x2D8,  0x2D9,  0x2DA,  0xB8,   0x2DD,  0x2DB,  0x2C7};

unsigned charset_unicode(unsigned char c) {
    if (c < 128) return c;
    // With kdmcharset 0 the upper half is read as Mac OS Roman, otherwise as Latin-1.
    if (!kdmcharset) return macroman[c - 128];
    return c == 128 ? 0x20AC : c;  // {c C=} gives 128 for the euro sign under latin1
}

char32_t latin1_char(unsigned char b) { return b; }

char32_t latin1_shown(unsigned char b) {
    const char32_t c = latin1_char(b);
    // Latin-1 has control codes at 0x80 to 0x9F and no letter to show, so the replacement
    // character stands for them.
    return c >= 0x80 && c < 0xA0 ? 0xFFFD : c;
}

// The lead byte tells the length and the bytes after it hold six bits each: 0x20AC becomes E2 82
// AC. u must be a Unicode scalar value.
void append_utf8(std::string& out, char32_t u) {
    if (u < 0x80) {
        out.push_back(static_cast<char>(u));
    } else if (u < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (u >> 6)));
        out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
    } else if (u < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (u >> 12)));
        out.push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (u >> 18)));
        out.push_back(static_cast<char>(0x80 | ((u >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
    }
}

void tpl_append_utf8(std::string& out, const char* text, int n, u8 attr) {
    if (!(attr & ATTR_CHARSET)) {
        const size_t len = static_cast<size_t>(std::max(0, n));
        if (tw_ascii(text, len) == len)
            out.append(text, len);
        else
            out += shown_utf8(text, len);
        return;
    }
    // In charset text a byte is a character, even where its neighbours would make a UTF-8 sequence
    // with it.
    for (int i = 0; i < n; i++) append_utf8(out, charset_unicode(static_cast<unsigned char>(text[i])));
}

std::string shown_utf8(const char* text, size_t n, const std::function<bool(size_t)>& charset) {
    std::string out;
    out.reserve(n);
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    for (size_t i = 0; i < n;) {
        if (p[i] < 0x80) {
            out.push_back(text[i++]);
            continue;
        }
        // Asked before looking for a sequence, so that charset bytes are never joined into one.
        if (charset(i)) {
            append_utf8(out, charset_unicode(p[i++]));
            continue;
        }
        // A sequence whose bytes are all outside the charset's pieces.
        size_t len = utf8_char_length(p + i, n - i);
        // Setting len to 0 ends the loop and sends the first byte on alone; the next ones are then
        // judged afresh.
        for (size_t k = 1; k < len; k++)
            if (charset(i + k)) len = 0;
        if (len) {
            out.append(text + i, len);
            i += len;
        } else {
            append_utf8(out, latin1_shown(p[i++]));
        }
    }
    return out;
}

std::string shown_utf8(const char* text, size_t n, bool charset) {
    return shown_utf8(text, n, [charset](size_t) { return charset; });
}

std::string tpl_shown_utf8(const u8* pieces, const char* text, int from, int to) {
    // i counts from text + from but the pieces count from the start of the line, so from is added
    // back.
    return shown_utf8(text + from, static_cast<size_t>(std::max(0, to - from)), [pieces, from](size_t i) {
        u8 attr = 0;
        tpl_renpiece(pieces, from + static_cast<int>(i), &attr);
        return (attr & ATTR_CHARSET) != 0;
    });
}

std::string charset_text_utf8(const char* text, size_t n) {
    std::string out;
    out.reserve(n);
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    for (size_t i = 0; i < n;) {
        // Here a well-formed sequence wins, and only the bytes outside one are read in the
        // charset.
        if (size_t len = utf8_char_length(p + i, n - i)) {
            out.append(text + i, len);
            i += len;
        } else {
            append_utf8(out, charset_unicode(p[i++]));
        }
    }
    return out;
}

std::string tpl_logtext(const u8* pieces, const char* text, int n) {
    // Line drawing is replaced in a copy, so the record stays as it is.
    std::string copy(text, static_cast<size_t>(n));
    if (tpl_has_wide(pieces)) tpl_make_ascii(pieces, copy.data());
    std::string out;
    for (int c = 0; c < n;) {
        u8 attr = 0;
        int end = tpl_renpiece(pieces, c, &attr);
        // No piece covers c: the rest goes out as plain text, and the loop stops because it has no
        // end to step to.
        if (end <= c) {
            tpl_append_utf8(out, copy.data() + c, n - c, 0);
            break;
        }
        end = end < n ? end : n;
        tpl_append_utf8(out, copy.data() + c, end - c, attr);
        c = end;
    }
    return out;
}

const u8* tpl_clickable(const u8* links, int col, int* indexout) {
    int count = links[0];
    const u8* e = links + 1;
    for (int i = 0; i < count; i++) {
        // The end column is exclusive, so of two links that touch, the second gets the shared
        // column.
        if (e[0] <= col && col < e[1]) {
            *indexout = i;
            return e;
        }
        e += 4 + e[3];
    }
    *indexout = -1;
    return nullptr;
}

const char* tpl_clickable_contents(const u8* entry, int* kindout) {
    if (!entry) {
        *kindout = 0;
        return nullptr;
    }
    *kindout = entry[2];
    // Points into the entry itself, so it lasts no longer than the record.
    return reinterpret_cast<const char*>(entry + 4);
}

int find_tag(const char* tags, const char* name) {
    // The empty name is the list's end mark and never counts as found.
    if (!name || !*name) return 0;
    for (const char* t = tags; *t; t += std::strlen(t) + 1)
        if (std::strcmp(t, name) == 0) return 1;
    return 0;
}

int tpl_tagmatch(const char* tags, const char* name) { return find_tag(tags, name); }

}  // namespace dorir
