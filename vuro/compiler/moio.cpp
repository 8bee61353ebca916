// The matrix record stream (layout in moio.h): the writer keeps small items in a buffer and
// writes each plane of numbers in one call; the reader reads ahead through a buffer on files
// that can seek (the bytes read past the record are given back at the end) and checks every
// size against what is left of the file before it allocates, so that a corrupt or cut record
// gives a code and never a large allocation or a partly built matrix.
#include "vuro/compiler/moio.h"

#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "engine/base/platform.h"
#include "engine/base/reset.h"
#include "engine/base/strutil.h"
#include "vuro/compiler/vlib.h"
#include "vuro/compiler/vocopy.h"
#include "vuro/compiler/vm.h"
#include "vuro/compiler/vomem.h"
#include "vuro/compiler/voview.h"

namespace dorir {

static bool moio_busy = false;  // a stream call is running

i64 sizeofmatrix(i64 rows, i64 cols, i64 elsize) {
    if (rows < 0 || cols < 0 || rows > M_MAXDIM || cols > M_MAXDIM) return -1;
    i64 n;
    if (__builtin_mul_overflow(rows, cols, &n) || __builtin_mul_overflow(n, elsize, &n)) return -1;
    return n;
}

static char typeletter(int eltype) {
    switch (eltype) {
    case MT_REAL: return 'R';
    case MT_COMPLEX: return 'C';
    case MT_STRING: return 'S';
    case MT_POINTER: return 'P';
    case MT_STRUCT: return 'T';
    default: return 0;
    }
}

static int lettertype(char c) {
    switch (c) {
    case 'R': return MT_REAL;
    case 'C': return MT_COMPLEX;
    case 'S': return MT_STRING;
    case 'P': return MT_POINTER;
    case 'T': return MT_STRUCT;
    default: return -2;
    }
}

namespace {

// Clears the running mark on every way out.
struct busyscope {
    busyscope() { moio_busy = true; }
    ~busyscope() { moio_busy = false; }
};

// ---- writing ------------------------------------------------------------------------------------

constexpr size_t WBUF = 65536;

struct writerdf {
    int fd;
    std::vector<char> buf;
    std::unordered_map<const mmatdf*, i32> keys;  // objects written, with their numbers
    i32 counter = 0;
    int depth = 0;

    bool flush() {
        if (buf.empty()) return true;
        const bool ok = lkorvi_write(fd, buf.data(), static_cast<i64>(buf.size())) == static_cast<i64>(buf.size());
        buf.clear();
        return ok;
    }
    bool put(const void* p, size_t n) {
        if (buf.size() + n > WBUF && !flush()) return false;
        if (n >= WBUF) return lkorvi_write(fd, p, static_cast<i64>(n)) == static_cast<i64>(n);
        buf.insert(buf.end(), static_cast<const char*>(p), static_cast<const char*>(p) + n);
        return true;
    }
    bool putmark(const char* mark) { return put(mark, std::strlen(mark) + 1); }
    bool put32(i32 v) { return put(&v, 4); }
};

int writeobj(writerdf& w, const mmatdf* m) {
    if (!w.putmark("OBJ")) return MOIO_WRITE;
    const u8 kind = static_cast<u8>(itox_dttype(vo_isfcn(m) ? DM_VUROFCN : vo_ismat(m) ? DM_VUROMAT : 0));
    char name[33] = {};
    copyz(name, sizeof name, m->name);
    if (!w.put(&kind, 1) || !w.put(name, 33)) return MOIO_WRITE;
    try {
        w.keys.emplace(m, ++w.counter);
    } catch (const std::bad_alloc&) {
        return MOIO_MEMORY;
    }
    if (!w.put32(w.counter)) return MOIO_WRITE;
    if (kind == 2) return MOIO_FUNCTION;
    if (kind != 1) return MOIO_TYPE;
    const char letter = typeletter(m->eltype);
    if (!letter) return MOIO_TYPE;
    if (!w.putmark("MAT") || !w.put(&letter, 1) || !w.put32(m->rows) || !w.put32(m->cols)) return MOIO_WRITE;
    const i64 n = m_nel(m);
    if (n > 0) {
        switch (m->eltype) {
        case MT_REAL:
            if (m->view == VW_ARRAY) {
                if (!w.flush() || !w.put(m->data, static_cast<size_t>(n) * 8)) return MOIO_WRITE;
            } else {
                std::vector<double> row;
                try {
                    row.resize(static_cast<size_t>(m->cols));
                } catch (const std::bad_alloc&) {
                    return MOIO_MEMORY;
                }
                for (int i = 0; i < m->rows; i++) {
                    for (int j = 0; j < m->cols; j++) row[static_cast<size_t>(j)] = v_el(m, i, j);
                    if (!w.put(row.data(), row.size() * 8)) return MOIO_WRITE;
                }
            }
            break;
        case MT_COMPLEX:
            if (!w.flush() || !w.put(m_dbl(m), static_cast<size_t>(n) * 8) || !w.put(m_imag(m), static_cast<size_t>(n) * 8))
                return MOIO_WRITE;
            break;
        case MT_STRING: {
            char vbuf[VW_SBUF];
            for (i64 k = 0; k < n; k++) {
                const char* bytes = nullptr;
                i32 len = 0;
                if (m->view != VW_ARRAY) {
                    bytes = v_sel1(m, k, vbuf);
                    len = static_cast<i32>(std::strlen(bytes));
                } else if (const char* b = m_str(m)[k]) {
                    bytes = sel_bytes(b);
                    len = sel_length(b);
                }
                if (!w.put32(len) || (len > 0 && !w.put(bytes, static_cast<size_t>(len)))) return MOIO_WRITE;
            }
            break;
        }
        default:
            for (i64 k = 0; k < n; k++) {
                const mmatdf* p = m_ptr(m)[k];
                if (!p || vo_isfcn(p)) {
                    if (!w.putmark("NUL")) return MOIO_WRITE;
                } else if (auto it = w.keys.find(p); it != w.keys.end()) {
                    if (!w.putmark("KEY") || !w.put32(it->second)) return MOIO_WRITE;
                } else {
                    if (w.depth >= MOIO_MAXNEST) return MOIO_TYPE;
                    if (!w.putmark("NEW")) return MOIO_WRITE;
                    w.depth++;
                    const int rc = writeobj(w, p);
                    w.depth--;
                    if (rc) return rc;
                }
            }
        }
    }
    if (!w.putmark("TAM") || !w.putmark("JBO")) return MOIO_WRITE;
    return MOIO_OK;
}

// ---- reading ------------------------------------------------------------------------------------

constexpr size_t RBUF = 65536;

struct readerdf {
    int fd;
    bool swap = false;         // numbers in the other byte order
    bool swapnumbers = false;  // object numbers too (the "MOTOP" form)
    bool seekable = false;  // read ahead, giving back what is left at the end
    i64 left = -1;          // bytes of the file after the position reached; -1 unknown
    std::vector<char> buf;
    size_t pos = 0, len = 0;
    std::unordered_map<i32, mmatdf*> made;  // objects made, by number
    char topname[33] = {};                  // the stored name of the record's matrix
    std::vector<mmatdf*> all;   // every object made, for freeing after a failure
    int depth = 0;

    // n bytes into p; the count delivered (short at the end or after a failed read).
    i64 get(void* p, i64 n) {
        char* d = static_cast<char*>(p);
        i64 got = 0;
        while (got < n) {
            if (pos < len) {
                const size_t take = static_cast<size_t>(std::min<i64>(n - got, static_cast<i64>(len - pos)));
                std::memcpy(d + got, buf.data() + pos, take);
                pos += take;
                got += static_cast<i64>(take);
                continue;
            }
            if (!seekable || n - got >= static_cast<i64>(RBUF)) {
                const i64 r = lkorvi_read(fd, d + got, n - got);
                if (r <= 0) break;
                got += r;
                continue;
            }
            const long r = dorir_read(fd, buf.data(), RBUF);
            if (r <= 0) break;
            pos = 0;
            len = static_cast<size_t>(r);
        }
        if (left >= 0) left = std::max<i64>(0, left - got);
        return got;
    }
    bool getall(void* p, i64 n) { return get(p, n) == n; }
    bool get32(i32* v, bool convert = true) {
        if (!getall(v, 4)) return false;
        if (swap && convert) *v = static_cast<i32>(__builtin_bswap32(static_cast<u32>(*v)));
        return true;
    }
    // An object number of an object header or of a "KEY" reference.
    bool getnumber(i32* v) { return get32(v, swapnumbers); }
    bool mark(const char* m) {
        char b[4];
        return getall(b, 4) && std::memcmp(b, m, 4) == 0;
    }
    // Gives back the bytes read ahead, so that the file stands right after the record.
    void giveback() {
        if (seekable && len > pos) ::lseek(fd, -static_cast<off_t>(len - pos), SEEK_CUR);
        pos = len = 0;
    }
    // n bytes can still come from the file.
    bool canhave(i64 n) const { return left < 0 || n <= left; }
};

void swapdoubles(double* d, i64 n) {
    for (i64 k = 0; k < n; k++) {
        u64 v;
        std::memcpy(&v, d + k, 8);
        v = __builtin_bswap64(v);
        std::memcpy(d + k, &v, 8);
    }
}

int readobj(readerdf& r, mmatdf** out) {
    *out = nullptr;
    if (!r.mark("OBJ\0")) return MOIO_FORMAT;
    u8 kind;
    char name[33];
    i32 number;
    if (!r.getall(&kind, 1)) return MOIO_FORMAT;
    if (kind == 2) return MOIO_FUNCTION;
    if (kind != 1) return MOIO_FORMAT;
    if (!r.getall(name, 33) || !r.getnumber(&number) || number <= 0) return MOIO_FORMAT;
    char letter;
    i32 rows, cols;
    if (!r.mark("MAT\0") || !r.getall(&letter, 1) || !r.get32(&rows) || !r.get32(&cols)) return MOIO_FORMAT;
    const int eltype = lettertype(letter);
    if (eltype == -2 || rows < 0 || cols < 0) return MOIO_FORMAT;
    const i64 elsize = eltype == MT_COMPLEX ? 16 : eltype == MT_REAL ? 8 : 4;
    const i64 bytes = sizeofmatrix(rows, cols, elsize);
    if (bytes < 0) return MOIO_TOOBIG;
    // Every element takes at least elsize bytes of the file: a size beyond what is left is a
    // record cut short, refused before anything is allocated.
    if (!r.canhave(bytes)) return MOIO_FORMAT;
    mmatdf* m = m_mkmat(m_tname, eltype, rows, cols);
    if (!m) return MOIO_MEMORY;
    try {
        r.all.push_back(m);
        r.made[number] = m;
    } catch (const std::bad_alloc&) {
        if (r.all.empty() || r.all.back() != m) vo_freemat_force(m);
        return MOIO_MEMORY;
    }
    if (r.all.size() == 1) {
        name[32] = 0;
        std::memcpy(r.topname, name, 33);
    }
    *out = m;
    const i64 n = m_nel(m);
    if (n > 0) {
        switch (eltype) {
        case MT_REAL:
        case MT_COMPLEX:
            if (!r.getall(m->data, bytes)) return MOIO_FORMAT;
            if (r.swap) swapdoubles(m_dbl(m), eltype == MT_COMPLEX ? 2 * n : n);
            break;
        case MT_STRING:
            for (i64 k = 0; k < n; k++) {
                i32 len;
                if (!r.get32(&len) || len < 0 || !r.canhave(len)) return MOIO_FORMAT;
                if (len == 0) continue;
                char* block = static_cast<char*>(vo_malloc(static_cast<u64>(len) + 5));
                if (!block) return MOIO_MEMORY;
                const i32 word = len + 1;
                std::memcpy(block, &word, 4);
                block[4 + len] = 0;
                m_str(m)[k] = block;
                if (!r.getall(block + 4, len)) return MOIO_FORMAT;
            }
            break;
        default:
            for (i64 k = 0; k < n; k++) {
                char tag[4];
                if (!r.getall(tag, 4) || tag[3] != 0) return MOIO_FORMAT;
                if (std::memcmp(tag, "NUL", 4) == 0) continue;
                mmatdf* target = nullptr;
                if (std::memcmp(tag, "KEY", 4) == 0) {
                    i32 key;
                    if (!r.getnumber(&key) || key < 0) return MOIO_FORMAT;
                    const auto it = r.made.find(key);
                    if (it == r.made.end()) return MOIO_KEY;
                    target = it->second;
                } else if (std::memcmp(tag, "NEW", 4) == 0) {
                    if (r.depth >= MOIO_MAXNEST) return MOIO_FORMAT;
                    r.depth++;
                    const int rc = readobj(r, &target);
                    r.depth--;
                    if (rc) return rc;
                    if (!target) return MOIO_KEY;
                } else {
                    return MOIO_FORMAT;
                }
                pelreplace(m_ptr(m), k, target);
            }
        }
    }
    if (!r.mark("TAM\0") || !r.mark("JBO\0")) return MOIO_FORMAT;
    return MOIO_OK;
}

}  // namespace

int moio_write(int fd, const mmatdf* m) {
    if (moio_busy) return MOIO_BUSY;
    busyscope busy;
    writerdf w{fd, {}, {}, 0, 0};
    try {
        w.buf.reserve(WBUF);
    } catch (const std::bad_alloc&) {
        return MOIO_MEMORY;
    }
    const char top[8] = {'M', 'O', 'T', 'O', 'P', 0, 0, static_cast<char>(vlib_myorder())};
    if (!w.put(top, 8)) return MOIO_WRITE;
    int rc = writeobj(w, m);
    if (!rc && !w.putmark("POTOM")) rc = MOIO_WRITE;
    // What was written stays in the file, also after a failure.
    if (!w.flush() && !rc) rc = MOIO_WRITE;
    return rc;
}

int moio_read(int fd, mmatdf** result, char* name) {
    *result = nullptr;
    if (moio_busy) return MOIO_BUSY;
    busyscope busy;
    readerdf r;
    r.fd = fd;
    struct stat st;
    const off_t here = ::lseek(fd, 0, SEEK_CUR);
    if (here >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        r.seekable = true;
        r.left = static_cast<i64>(st.st_size) - here;
        try {
            r.buf.resize(RBUF);
        } catch (const std::bad_alloc&) {
            r.seekable = false;
        }
    }
    char top[8];
    const i64 got = r.get(top, 6);
    int rc = MOIO_OK;
    mmatdf* m = nullptr;
    // Both record forms are read: "MOTOP" ... "POTOM", which the writer writes, and "VOTOP"
    // ... "POTOV", whose object numbers stand unconverted whatever the byte order.
    const bool motop = got == 6 && std::memcmp(top, "MOTOP", 6) == 0;
    const bool votop = got == 6 && std::memcmp(top, "VOTOP", 6) == 0;
    if (got == 0) {
        rc = MOIO_EOF;
    } else if (!(motop || votop) || !r.getall(top + 6, 2) || (top[7] != 1 && top[7] != 2)) {
        rc = MOIO_FORMAT;
    } else {
        r.swap = static_cast<u8>(top[7]) != vlib_myorder();
        r.swapnumbers = r.swap && motop;
        rc = readobj(r, &m);
        char bottom[6];
        if (!rc && (!r.getall(bottom, 6) || std::memcmp(bottom, motop ? "POTOM" : "POTOV", 6) != 0)) rc = MOIO_FORMAT;
    }
    r.giveback();
    if (rc) {
        // Every pointer element made points at an object of this record: free them all alike.
        for (mmatdf* o : r.all) vo_freemat_force(o);
        return rc;
    }
    if (name) std::memcpy(name, r.topname, 33);
    *result = m;
    return MOIO_OK;
}

static const resetter reset_here({moio_busy});

}  // namespace dorir
