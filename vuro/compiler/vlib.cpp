// The container of object files and libraries (layout in vlib.h): creating, opening and
// checking the header, finding and reading members, appending a member in both byte orders,
// and the conversion of programs and structure definitions to the other byte order.
#include "vuro/compiler/vlib.h"

#include <unistd.h>

#include <bit>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/guards.h"
#include "engine/base/loopstate.h"
#include "engine/base/reset.h"
#include "engine/files/fileio.h"
#include "engine/output/spout.h"
#include "vuro/compiler/vlibpath.h"
#include "vuro/compiler/vm.h"
#include "vuro/compiler/vmopcodes.h"

namespace dorir {

static void errout(const std::string& text) {
    keep lev(c_outlev, u8{LEV_ERROR});
    spout21(text.c_str());
}

// Gives the code stored at byte 4 of the header, 1 big-endian or 2 little-endian. The header
// readers and writers compare the two and swap the header and index fields whenever they differ.
u8 vlib_myorder() { return std::endian::native == std::endian::little ? 2 : 1; }

// The two mappings undo each other for a matrix and a function. Every other kind becomes 255,
// which xtoi_dttype turns into -1. The loaders accept only 2, the function code.
int itox_dttype(int kind) { return kind == DM_VUROMAT ? 1 : kind == DM_VUROFCN ? 2 : 255; }
int xtoi_dttype(int code) { return code == 1 ? DM_VUROMAT : code == 2 ? DM_VUROFCN : -1; }

// ---- byte order ------------------------------------------------------------------------------

static inline i32 rev32(i32 v) { return static_cast<i32>(__builtin_bswap32(static_cast<u32>(v))); }
static inline i16 rev16(i16 v) { return static_cast<i16>(__builtin_bswap16(static_cast<u16>(v))); }
// Works through memcpy because the doubles of a pool lie among 4-byte code words, where an 8-byte
// alignment is not assured.
static inline void rev64(void* p) {
    u64 v;
    std::memcpy(&v, p, 8);
    v = __builtin_bswap64(v);
    std::memcpy(p, &v, 8);
}

// Reads exactly n bytes; false on a short read.
static bool readall(int fd, void* buf, size_t n) {
    return lkorvi_read(fd, buf, static_cast<i64>(n)) == static_cast<i64>(n);
}
static bool writeall(int fd, const void* buf, size_t n) {
    return lkorvi_write(fd, buf, static_cast<i64>(n)) == static_cast<i64>(n);
}

// ---- header ------------------------------------------------------------------------------------

int readsigandinfo(vlibidxdf* idx, int fd, const char* path, std::string* msg) {
    auto shortread = [&] {
        *msg = std::string("could not read ") + path + "\n";
        return RC_UNEXPECTEDEOF;
    };
    u8 sig[4];
    if (::lseek(fd, 0, SEEK_SET) != 0 || !readall(fd, sig, 4)) return shortread();
    if (std::memcmp(sig, VLIB_SIG, 4) != 0) {
        *msg = std::string(path) + " not vuro library\n";
        return RC_BADFORMAT;
    }
    u8 b[2];
    if (!readall(fd, b, 2)) return shortread();
    idx->order = b[0];
    // The order byte itself needs no swap, so it can be read first and decides how all the later
    // fields are taken.
    const bool swap = idx->order != vlib_myorder();
    i16 version;
    if (!readall(fd, &version, 2)) return shortread();
    if (swap) version = rev16(version);
    idx->version = version;
    // Version 2 passes both tests and can be read, but vlib_add refuses to extend it.
    if (version > 3) {
        *msg = std::string(path) + " from a more recent version of Dorir\n";
        return RC_BADFORMAT;
    }
    if (version == 1) {
        *msg = std::string(path) + " from a older version of Dorir\n";
        return RC_BADFORMAT;
    }
    i32 nc[2];
    if (!readall(fd, nc, 8)) return shortread();
    if (swap) nc[0] = rev32(nc[0]), nc[1] = rev32(nc[1]);
    // The index holds 500 members: a larger capacity, or a count outside 0..capacity, is a
    // corrupt header and never reaches the arrays.
    if (nc[1] < 0 || nc[1] > VLIB_MAXMBR || nc[0] < 0 || nc[0] > nc[1]) {
        *msg = std::string(path) + " corrupt\n";
        return RC_BADFORMAT;
    }
    idx->count = nc[0];
    idx->capacity = nc[1];
    const size_t cap = static_cast<size_t>(idx->capacity);
    // Clearing the arrays first leaves zeros past the file's capacity, and an offset of 0 means
    // that there is no such copy.
    std::memset(idx->off1, 0, sizeof idx->off1);
    std::memset(idx->off2, 0, sizeof idx->off2);
    std::memset(idx->names, 0, sizeof idx->names);
    if (!readall(fd, idx->off1, 4 * cap) || !readall(fd, idx->off2, 4 * cap)) return shortread();
    // Just the first count entries are turned round, as the lookups stop at count and vlib_add
    // fills the next entry afresh.
    if (swap)
        for (int i = 0; i < idx->count; i++) idx->off1[i] = rev32(idx->off1[i]), idx->off2[i] = rev32(idx->off2[i]);
    if (cap && !readall(fd, idx->names, 33 * cap)) return shortread();
    // The terminator is forced because the names come from the file, and strcmp in vlib_search2
    // would otherwise run on past the 33 bytes.
    for (auto& n : idx->names) n[32] = 0;
    return 0;
}

// Writes the header and index at the start of fd; false when that failed.
static bool writeheader(int fd, const vlibidxdf* idx) {
    const bool swap = idx->order != vlib_myorder();
    const size_t cap = static_cast<size_t>(idx->capacity);
    // Each slot takes 4 + 4 + 33 = 41 bytes behind 16 fixed ones, so a capacity of 500 gives 20516
    // bytes. The size depends on capacity and not on count, so a rewritten header never reaches
    // into the members behind it.
    std::vector<u8> h(16 + 41 * cap, 0);
    std::memcpy(h.data(), VLIB_SIG, 4);
    h[4] = idx->order;
    h[5] = 0;
    // The header goes out in the order the file was created with, whichever machine adds to it, so
    // that its order byte stays true.
    const i16 version = swap ? rev16(idx->version) : idx->version;
    std::memcpy(&h[6], &version, 2);
    const i32 nc[2] = {swap ? rev32(idx->count) : idx->count, swap ? rev32(idx->capacity) : idx->capacity};
    std::memcpy(&h[8], nc, 8);
    for (size_t i = 0; i < cap; i++) {
        const i32 a = swap ? rev32(idx->off1[i]) : idx->off1[i];
        const i32 b = swap ? rev32(idx->off2[i]) : idx->off2[i];
        std::memcpy(&h[16 + 4 * i], &a, 4);
        std::memcpy(&h[16 + 4 * cap + 4 * i], &b, 4);
        std::memcpy(&h[16 + 8 * cap + 33 * i], idx->names[i], 33);
    }
    return ::lseek(fd, 0, SEEK_SET) == 0 && writeall(fd, h.data(), h.size());
}

// For a library that already holds members: a failed write may leave the index half replaced,
// hence the message. vlib_create calls writeheader directly, since its file has no members yet.
int rewriteheader(int fd, const vlibidxdf* idx) {
    if (writeheader(fd, idx)) return 0;
    errout("error writing file; library corrupt\n");
    return RC_WRITEERR;
}

int vlib_create(kvnewfiledf* f, const char* path, bool isobject, int flags, vlibidxdf* idx) {
    if (int rc = kv_create(f, path, flags | KV_RDWR)) return rc;
    *idx = vlibidxdf{};
    idx->order = vlib_myorder();
    idx->version = 3;
    idx->capacity = isobject ? VLIB_OBJCAP : VLIB_MAXMBR;
    // Nothing is corrupt when the new file cannot be written: it goes, an old one stays.
    return writeheader(f->fd, idx) ? 0 : fierr(RC_WRITEERR, path);
}

// Returns an open descriptor, which the caller closes, or a negative code. The positive codes of
// readsigandinfo are negated so that they can't be taken for a descriptor; callers get them back
// with -fd. pathout is set before the open, so it names the file even when opening fails.
int vlib_init(vlibidxdf* idx, const char* name, int flags, bool search, std::string* pathout) {
    const bool quiet = flags & VLIB_QUIET;
    std::string path = name;
    if (search && !m_srchlib(name, "vlib", &path)) {
        if (!quiet) errout(std::string(name) + ".vlib" + " not found\n");
        return -601;
    }
    if (pathout) *pathout = path;
    int fd;
    if (flags & VLIB_RDWR) {
        fd = kv_mustreopen(path.c_str(), KV_WRITE);
        if (fd < 0) {
            if (!quiet) fierr(RC_FILEOPEN, path.c_str());
            return -603;
        }
    } else {
        fd = kv_open(path.c_str(), quiet ? KV_NOMSG : 0);
        if (fd < 0) return fd;
    }
    std::string msg;
    if (int rc = readsigandinfo(idx, fd, path.c_str(), &msg)) {
        kv_close(fd);
        if (!quiet) errout(msg);
        return -rc;
    }
    return fd;
}

// Returns 0 for an unknown name, which can't be a real offset because the header stands there.
// Which 1 gives off1, any other value off2, the copy in the order of the machine that added the
// member.
i32 vlib_search2(const vlibidxdf* idx, const char* name, int which) {
    for (int i = 0; i < idx->count; i++)
        if (std::strcmp(idx->names[i], name) == 0) return which == 1 ? idx->off1[i] : idx->off2[i];
    return 0;
}

// Reads a member header at offset in this machine's order; false on a failed seek or read.
static bool readelhdr(int fd, i32 offset, vlibmbrdf* out) {
    // The bytes are taken as they stand, without a swap, so the caller must judge from the values
    // whether this copy suits the machine. The name is not part of the member header and is left
    // alone.
    u8 h[VLIB_MBRHDR];
    if (offset <= 0 || ::lseek(fd, offset, SEEK_SET) != offset || !readall(fd, h, sizeof h)) return false;
    std::memcpy(&out->nbytes, h, 4);
    std::memcpy(&out->nwords, h + 4, 4);
    std::memcpy(&out->kind, h + 8, 4);
    std::memcpy(&out->org, h + 12, 2);
    std::memcpy(&out->objkind, h + 14, 2);
    std::memcpy(&out->codever, h + 16, 2);
    return true;
}

int vlib_nmbr(int fd, const vlibidxdf* idx, int i, vlibmbrdf* out) {
    if (i < 0 || i >= idx->count) return -1;
    const i32 off = idx->off2[i];
    if (off <= 0 || ::lseek(fd, off, SEEK_SET) != off) {
        errout("unable to seek; library is corrupt\n");
        return RC_BADFORMAT;
    }
    if (!readelhdr(fd, off, out)) {
        errout("unable to read; library is corrupt\n");
        return RC_BADFORMAT;
    }
    // A copy written by a machine of the other order reads reversed: the other copy is then in
    // this machine's order.
    auto native = [](const vlibmbrdf& h) { return h.objkind == 2 && h.nbytes == 4 * static_cast<i64>(h.nwords); };
    // Both tests are needed. A reversed header of 10 words reads nbytes 671088640 and nwords
    // 167772160, which still agree as 4 x words, but its objkind 2 reads as 512. When the other
    // copy fails as well, the first header is kept.
    if (!native(*out)) {
        vlibmbrdf r;
        if (readelhdr(fd, idx->off1[i], &r) && native(r)) *out = r;
    }
    std::memcpy(out->name, idx->names[i], 33);
    return 0;
}

// Returns 0 with fd at the code, -1 when the name is not in the index, -2 when no copy is usable,
// 1 when the code is older than this release runs and 2 when it is newer. For 1 and 2 the header
// and version are still filled in, so that the caller can report them.
int vlib_load1(int fd, const vlibidxdf* idx, const char* name, vlibmbrdf* out, int* version) {
    const i32 offs[2] = {vlib_search2(idx, name, 2), vlib_search2(idx, name, 1)};
    if (!offs[0] && !offs[1]) return -1;
    // Of the two copies, the one whose header reads right in this machine's order: a length of
    // 4 x words and a code version this release runs (the file's own order code is not trusted).
    int found = -1, datedby = -1;
    vlibmbrdf h[2];
    for (int k = 0; k < 2; k++) {
        if (!readelhdr(fd, offs[k], &h[k])) continue;
        if (h[k].nwords <= 0 || h[k].nbytes != 4 * static_cast<i64>(h[k].nwords) || h[k].objkind != 2) continue;
        if (h[k].codever >= VLIB_OLDEST && h[k].codever <= VLIB_NEWEST) {
            found = k;
            break;
        }
        // Remembers a well-formed copy of an unsuitable version, so that a dated member is told
        // apart from a damaged one. The search goes on, as the other copy may still fit.
        if (datedby < 0) datedby = k;
    }
    if (found < 0 && datedby < 0) return -2;
    const int k = found >= 0 ? found : datedby;
    *out = h[k];
    std::snprintf(out->name, sizeof out->name, "%s", name);
    if (version) *version = out->codever;
    if (found < 0) return out->codever < VLIB_OLDEST ? 1 : 2;
    if (::lseek(fd, offs[k] + VLIB_MBRHDR, SEEK_SET) != offs[k] + VLIB_MBRHDR) return -2;
    return 0;
}

// Reads from the current position, so it belongs straight after a vlib_load1 that gave 0, with
// nothing moving fd in between. The buffer must hold nbytes, the length from that header.
int vlib_load2(int fd, void* buffer, i32 nbytes) {
    return nbytes >= 0 && readall(fd, buffer, static_cast<size_t>(nbytes)) ? 0 : 1;
}

// ---- conversion to the other byte order ------------------------------------------------------------

int reversepgm(i32* code, i32 nbytes) {
    // The code must come in this machine's order: each opcode and count is used before it is
    // reversed. The work is done in place, and a failure leaves the array part reversed, so
    // vlib_add2 hands over a copy.
    const i32 n = nbytes / 4;
    if (n < 2) return 0;
    code[0] = rev32(code[0]);
    code[1] = rev32(code[1]);
    auto bad = [](int op) {
        errout("revpgm: invalid opcode " + std::to_string(op) + "\n");
        return 1;
    };
    for (i32 i = 2; i < n;) {
        const i32 op = code[i];
        // This must precede the look into vop_layout, which is indexed by the opcode.
        if (op <= 0 || op > 154 || (op >= 45 && op <= 54)) return bad(op);
        code[i] = rev32(op);
        if (op == V_OP_DBLPOOL || op == V_OP_STRPOOL) {
            if (i + 1 >= n) return bad(op);
            const i32 cnt = code[i + 1];
            code[i + 1] = rev32(cnt);
            i += 2;
            for (i32 k = 0; k < cnt; k++) {
                if (op == V_OP_DBLPOOL) {
                    if (i + 2 > n) return bad(op);
                    // A double is reversed as one 8-byte value; reversing its two words singly
                    // would leave the halves in the wrong places. A pool of 3 doubles starting at
                    // word 2 has its values at words 4, 6 and 8, and the next instruction at 10.
                    rev64(code + i);
                    i += 2;
                } else {
                    if (i >= n) return bad(op);
                    const i32 m = code[i];
                    code[i] = rev32(m);
                    // The string words hold bytes, which are the same in both orders, so only the
                    // length is reversed. Comparing with the words left avoids a sum that a huge m
                    // could overflow.
                    if (m < 0 || m > n - i - 1) return bad(op);
                    i += 1 + m;
                }
            }
            continue;
        }
        int operands = 0, name = -1;  // operand words reversed; the word holding a name's count
        switch (vop_layout[op]) {
        case L1: break;
        case L2: operands = 1; break;
        case L3: operands = 2; break;
        case L4: operands = 3; break;
        case LNAME2: name = 1; break;
        case LNAME3: operands = 1, name = 2; break;
        case LNAME5: name = 4; break;  // the three cache words stay as they are
        }
        // The fixed part of the instruction must lie inside the code before any of its words is
        // touched.
        const i32 last = name >= 0 ? name : operands;
        if (i + last >= n) return bad(op);
        for (int k = 1; k <= operands; k++) code[i + k] = rev32(code[i + k]);
        i32 len = 1 + operands;
        if (name >= 0) {
            // With LNAME3 and a name of 3 words, word 1 is reversed as an operand, word 2 is the
            // count, words 3 to 5 stay as they are, and the instruction is 2 + 1 + 3 = 6 words
            // long.
            const i32 m = code[i + name];
            code[i + name] = rev32(m);
            if (m < 0 || m > n - i - name - 1) return bad(op);
            len = name + 1 + m;
        }
        i += len;
    }
    return 0;
}

// Like reversepgm, takes words in this machine's order and changes them in place. Two leading
// words alone are a valid, empty definition; otherwise the marker must stand at word 2 and the
// records start at word 4.
int reversestructdef(i32* code, i32 nbytes) {
    const i32 n = nbytes / 4;
    if (n < 2) return 0;
    code[0] = rev32(code[0]);
    code[1] = rev32(code[1]);
    if (n == 2) return 0;
    if (code[2] != V_opnoop139 || n < 4) {
        errout("not struct def\n");
        return 1;
    }
    code[2] = rev32(code[2]);
    code[3] = rev32(code[3]);
    for (i32 i = 4; i < n;) {
        const i32 kind = code[i];
        i32 len;
        switch (kind) {
        case 0: len = 3; break;
        case 1: len = 6; break;
        case 3: len = 1; break;
        case 2:
            if (i + 1 >= n) len = -1;
            else len = code[i + 1] + 1;
            break;
        default: len = -1;
        }
        // Catches the -1 of an unknown kind as well as a record that runs past the end; a step
        // below 1 would keep the loop from moving forward.
        if (len < 1 || len > n - i) {
            errout("revstructdef: invalid opcode");
            return 1;
        }
        // In a record of kind 2 just the first two words are reversed. With 4 in the second word
        // the record has 5 words, and the last 3 stay as they are.
        if (kind == 2) {
            code[i] = rev32(code[i]);
            code[i + 1] = rev32(code[i + 1]);
        } else {
            for (i32 k = 0; k < len; k++) code[i + k] = rev32(code[i + k]);
        }
        i += len;
    }
    return 0;
}

// ---- appending -------------------------------------------------------------------------------------

static int vlib_add2(bool reverse, int fd, const vlibmbrdf& m, const i32* code) {
    // The fields are gathered by width because a 4-byte and a 2-byte value are reversed
    // differently. Written one after the other, they give the layout that readelhdr takes apart.
    i32 h32[3] = {m.nbytes, m.nwords, m.kind};
    i16 h16[3] = {m.org, m.objkind, m.codever};
    std::vector<i32> copy;
    if (reverse) {
        for (i32& w : h32) w = rev32(w);
        for (i16& w : h16) w = rev16(w);
        try {
            copy.assign(code, code + m.nwords);
        } catch (const std::bad_alloc&) {
            return RC_POOL;
        }
        // A kind of -1 marks a structure definition, which has records in place of opcodes. The
        // length passed is m's own, still in this machine's order; only the copies in h32 and h16
        // were reversed.
        if ((m.kind == -1 ? reversestructdef : reversepgm)(copy.data(), m.nbytes)) return 9711;
        code = copy.data();
    }
    u8 h[VLIB_MBRHDR];
    std::memcpy(h, h32, 12);
    std::memcpy(h + 12, h16, 6);
    if (!writeall(fd, h, sizeof h) || !writeall(fd, code, static_cast<size_t>(m.nbytes))) {
        errout("could not write into library\n");
        return RC_WRITEERR;
    }
    return 0;
}

int vlib_add(int fd, vlibidxdf* idx, mfcndf* f) {
    if (idx->version != 3) {
        errout("cannot add members to old-format libarary\n");
        return RC_BADFORMAT;
    }
    if (idx->count >= idx->capacity) {
        errout("library is full\n");
        return RC_RECTOOLONG;
    }
    if (vlib_search2(idx, f->name, 2)) {
        errout(std::string(f->name) + " already member of library\n");
        return RC_FILEEXISTS;
    }
    if (f->rows <= 0) {
        errout("unexpected 0-length function\n");
        return 9777;
    }
    i32* code = static_cast<i32*>(f->data);
    // Works on the function's own code and not on a copy. It comes before code[0] is read and
    // before either copy is written, so both copies hold the same program.
    if (f->cols != -1) m_cleanpgm(code, f->rows);
    vlibmbrdf m;
    m.nbytes = 4 * f->rows;
    m.nwords = f->rows;
    m.kind = f->cols;
    m.org = f->eltype;
    m.objkind = static_cast<i16>(itox_dttype(DM_VUROFCN));
    m.codever = static_cast<i16>(code[0]);
    const off_t off1 = ::lseek(fd, 0, SEEK_END);
    // The index keeps 32-bit offsets, so both copies, headers included, must end within 2147483647
    // bytes. This is tested before anything is written.
    if (off1 < 0 || off1 > 2147483647 - 2 * (VLIB_MBRHDR + static_cast<i64>(m.nbytes))) {
        errout("could not write into library\n");
        return RC_WRITEERR;
    }
    int rc = vlib_add2(false, fd, m, code);
    const off_t off2 = rc ? 0 : ::lseek(fd, 0, SEEK_CUR);
    if (!rc) rc = vlib_add2(true, fd, m, code);
    // Cutting the file back to its old end removes a half-written pair. The index has not been
    // touched yet, so it still describes the file.
    if (rc) {
        if (::ftruncate(fd, off1) != 0) errout("error writing file; library corrupt\n");
        return rc;
    }
    // The names cross here: the local off1 is where the first copy, in this machine's order,
    // begins, and it goes to the index's off2. The reversed copy goes to the index's off1.
    // vlib_load1 tries off2 first for this reason.
    idx->off1[idx->count] = static_cast<i32>(off2);
    idx->off2[idx->count] = static_cast<i32>(off1);
    std::snprintf(idx->names[idx->count], 33, "%s", f->name);
    idx->count++;
    // The header is written last: until then the count in the file leaves the new member out, and
    // an interrupted call leaves only unused bytes at the end.
    return rewriteheader(fd, idx);
}

// Adds all the functions or none. Returns 0 or a positive code, unlike the negative ones of
// vlib_init.
int vlib_addfcns(const char* target, bool search, const std::vector<mmatdf*>& list) {
    auto idx = std::make_unique<vlibidxdf>();
    const int fd = vlib_init(idx.get(), target, VLIB_READ | VLIB_RDWR, search, nullptr);
    if (fd < 0) return -fd;
    // All names are checked against the library before the first write. A name given twice in the
    // list passes here, but vlib_add refuses the second one, and the undo below then takes the
    // first out again.
    for (const mmatdf* m : list) {
        if (vlib_search(idx.get(), m->name)) {
            kv_close(fd);
            errout(std::string(m->name) + "() already in library\n");
            return RC_DEFINED;
        }
    }
    const auto before = std::make_unique<vlibidxdf>(*idx);
    const off_t end = ::lseek(fd, 0, SEEK_END);
    int rc = end < 0 ? 693 : 0;
    for (mmatdf* m : list) {
        if (rc) break;
        rc = vlib_add(fd, idx.get(), m);
    }
    // vlib_add removes only the member it failed on. If the third of three fails, this cuts off
    // the first two as well and puts back the index saved in before.
    if (rc && end >= 0) {
        if (::ftruncate(fd, end) != 0 || rewriteheader(fd, before.get())) errout("error writing file; library corrupt\n");
    }
    // A failed close counts as a write error, but does not hide an earlier code.
    if (kv_close(fd) != 0 && !rc) rc = RC_WRITEERR;
    return rc;
}

int vlib_members(const char* name, std::vector<vlibmbrdf>* out) {
    auto idx = std::make_unique<vlibidxdf>();
    const int fd = vlib_init(idx.get(), name, VLIB_READ, true, nullptr);
    if (fd < 0) return -fd;
    std::vector<vlibmbrdf>& mbrs = *out;
    mbrs.assign(static_cast<size_t>(idx->count), vlibmbrdf{});
    for (int i = 0; i < idx->count; i++) {
        // A stop request ends the listing with 1. The entries not reached are blank, so out is
        // complete only when the result is 0.
        if (stopflag) {
            kv_close(fd);
            return 1;
        }
        if (vlib_nmbr(fd, idx.get(), i, &mbrs[static_cast<size_t>(i)])) {
            kv_close(fd);
            return RC_BADFORMAT;
        }
    }
    kv_close(fd);
    return 0;
}

static const resetter reset_here({});

}  // namespace dorir
