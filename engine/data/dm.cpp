// The named-object store: one table of hash chains by name and one list per kind; objects
// are header-plus-payload blocks; callers hold payload pointers. Invariants: every object is
// on exactly one chain (its bucket's) and one kind list (its kind's), both doubly linked with
// null at the ends; a chain head and a list head have no previous object. dm_check walks them.
#include "engine/data/dm.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "engine/base/always.h"
#include "engine/data/integrity.h"
#include "engine/base/strutil.h"
#include "engine/data/results.h"
#include "engine/files/fileio.h"
#include "engine/base/guards.h"
#include "engine/base/loopstate.h"
#include "engine/output/spout.h"
#include "engine/base/reset.h"

namespace dorir {

// Heads of the hash chains, indexed by dmhash of the stored name; null where no object has that
// bucket.
static dmentrydf* dm_hname[DM_BUCKETS];
static dmentrydf* dm_dtyp[DM_KINDS];
int typelmac = DM_LOCAL0;

static u8 wrerr = 0;

// Every object goes; the tables are left empty.
long dm_failat = 0;

static const resetter reset_here({typelmac, wrerr, dm_failat}, dmshutdown);

// The header lies directly in front of the payload in the same block, so one step back finds it.
// The pointer must be one that the store handed out, not null and not one into the middle of a
// payload.
dmentrydf* dmheader(void* payload) { return static_cast<dmentrydf*>(payload) - 1; }

// Clears the heads without freeing anything: objects still in the store would be lost. dmshutdown
// is the routine that frees them.
void dminit() {
    std::memset(dm_hname, 0, sizeof dm_hname);
    std::memset(dm_dtyp, 0, sizeof dm_dtyp);
}

int dmhash(const char* name) {
    u32 h = 0;
    // Bytes are taken unsigned, so a name with bytes above 127 hashes alike whether char is signed
    // or not. The sum wraps at 32 bits. "ab" gives 97 * 31 + 98 = 3105, then the remainder by
    // DM_BUCKETS.
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p; p++) h = h * 31 + *p;
    return static_cast<int>(h % DM_BUCKETS);
}

// ---- linking --------------------------------------------------------------------------

static void chain_push(dmentrydf* e) {
    // head is a reference into the table, so the last assignment changes the table. e->bucket has
    // to be set already. Being in front, a new object is found before an older one of the same
    // name and kind.
    dmentrydf*& head = dm_hname[e->bucket];
    e->cprev = nullptr;
    e->cnext = head;
    if (head) head->cprev = e;
    head = e;
}

// Uses e->bucket to find the head when e is first, so it has to run before the bucket changes. The
// links of e are nulled, ready for a new push.
static void chain_unlink(dmentrydf* e) {
    if (e->cprev)
        e->cprev->cnext = e->cnext;
    else
        dm_hname[e->bucket] = e->cnext;
    if (e->cnext) e->cnext->cprev = e->cprev;
    e->cprev = e->cnext = nullptr;
}

// An object that enters a kind of r() sets bit 2 of retval_flag (r() objects may exist),
// whatever made it, so that clearing r() finds every one of them.
static void mark_rkind(int kind) {
    if (kind >= DM_RSCALAR && kind <= DM_RMATCOLS) retval_flag |= 2;
}

// Every entry into a kind list goes through here but that of dmretypeall, which splices a whole
// list and calls mark_rkind itself.
static void kind_push(dmentrydf* e) {
    mark_rkind(e->kind);
    dmentrydf*& head = dm_dtyp[e->kind];
    e->kprev = nullptr;
    e->knext = head;
    if (head) head->kprev = e;
    head = e;
}

static void kind_unlink(dmentrydf* e) {
    if (e->kprev)
        e->kprev->knext = e->knext;
    else
        dm_dtyp[e->kind] = e->knext;
    if (e->knext) e->knext->kprev = e->kprev;
    e->kprev = e->knext = nullptr;
}

// Whether the object's chain and kind-list neighbours (or the heads) point back at it.
static bool linked(const dmentrydf* e) {
    if (e->bucket < 0 || e->bucket >= DM_BUCKETS || e->kind < 0 || e->kind >= DM_KINDS) return false;
    if ((e->cprev ? e->cprev->cnext : dm_hname[e->bucket]) != e) return false;
    if (e->cnext && e->cnext->cprev != e) return false;
    if ((e->kprev ? e->kprev->knext : dm_dtyp[e->kind]) != e) return false;
    return !e->knext || e->knext->kprev == e;
}

// Allocates nothing while the store is sound: it runs after commands that tests make run out of
// memory on purpose. Linear in the number of objects: the walk of the chains marks each object
// (1), the walk of the kind lists finds each one marked once (and marks it 2), and a last walk of
// the chains finds every object reached by both and clears the marks.
std::string dm_check() {
    auto bad = [](const dmentrydf* e, const std::string& what) {
        std::string name(e->name, strnlen(e->name, sizeof e->name));
        return "dm_check: object \"" + name + "\" of kind " + std::to_string(e->kind) + ": " + what;
    };
    // Once the chains have been walked whole (they hold no cycle then), the marks go whatever
    // the outcome; a walk that stopped early leaves only marks of 1, which the next check sets
    // anew on every object it reaches.
    auto clear_marks = [] {
        for (int b = 0; b < DM_BUCKETS; b++)
            for (dmentrydf* e = dm_hname[b]; e; e = e->cnext) e->checkmark = 0;
    };
    size_t onchains = 0;
    for (int b = 0; b < DM_BUCKETS; b++) {
        const dmentrydf* prev = nullptr;
        for (dmentrydf* e = dm_hname[b]; e; prev = e, e = e->cnext) {
            // A cycle comes back to an object whose previous link names another one.
            if (e->cprev != prev) return bad(e, "its chain's previous link is broken (bucket " + std::to_string(b) + ")");
            // Has to pass before dmhash, which reads the name up to its terminator.
            if (std::memchr(e->name, 0, sizeof e->name) == nullptr) return bad(e, "its name is not terminated");
            if (e->bucket != b) return bad(e, "it records bucket " + std::to_string(e->bucket) + " but is on chain " + std::to_string(b));
            if (dmhash(e->name) != b) return bad(e, "its name does not hash to its chain " + std::to_string(b));
            if (e->kind < 0 || e->kind >= DM_KINDS) return bad(e, "its kind is out of range");
            if (e->size > e->capacity) return bad(e, "it uses more bytes than it has");
            e->checkmark = 1;
            onchains++;
        }
    }
    size_t onlists = 0;
    for (int k = 0; k < DM_KINDS; k++) {
        const dmentrydf* prev = nullptr;
        for (dmentrydf* e = dm_dtyp[k]; e; prev = e, e = e->knext) {
            std::string fault;
            if (e->kprev != prev)
                fault = "its kind list's previous link is broken";
            else if (e->kind != k)
                fault = "it is on the list of kind " + std::to_string(k);
            else if (e->bucket < 0 || e->bucket >= DM_BUCKETS)
                fault = "it records no bucket";
            else if (e->checkmark != 1)
                fault = e->checkmark == 2 ? "it is on the kind lists twice" : "it is on its kind list but not on the chain of its bucket";
            if (!fault.empty()) {
                clear_marks();
                return bad(e, fault);
            }
            e->checkmark = 2;
            onlists++;
        }
    }
    std::string fault;
    // An object still marked 1 was reached by its chain but by no kind list. The loop over buckets
    // stops once a fault is found.
    for (int b = 0; b < DM_BUCKETS && fault.empty(); b++)
        for (const dmentrydf* e = dm_hname[b]; e; e = e->cnext)
            if (e->checkmark != 2) {
                fault = bad(e, "it is on the chain of its bucket but not on its kind list");
                break;
            }
    clear_marks();
    if (!fault.empty()) return fault;
    if (onlists != onchains)
        return "dm_check: " + std::to_string(onchains) + " objects on the hash chains but " + std::to_string(onlists) +
               " on the kind lists";
    return {};
}

// ---- adding and finding ------------------------------------------------------------------

void* dmadd(const char* name, dmkind kind, int length, u64 size) {
    if (NEVER(kind < 0 || kind >= DM_KINDS)) return nullptr;
    // dm_failat counts allocations down: at 3, two go ahead, the third is refused, and the 0 it
    // leaves switches the countdown off. An empty payload still gets one byte, so that its pointer
    // lies inside the block.
    void* block = dm_failat > 0 && --dm_failat == 0 ? nullptr : std::malloc(sizeof(dmentrydf) + (size ? size : 1));
    if (!block) {
        memerr(name, kind);
        return nullptr;
    }
    dmentrydf* e = static_cast<dmentrydf*>(block);
    std::memset(e, 0, sizeof *e);
    // A name is kept to its first 32 bytes, and the bucket below comes from that stored form, as
    // dm_check expects. No search is made for an object of the same name and kind, so duplicates
    // can exist.
    std::strncpy(e->name, name, 32);
    e->name[32] = 0;
    e->capacity = size;
    e->size = size;
    e->length = length;
    e->level = -1;
    e->kind = kind;
    e->bucket = dmhash(e->name);
    chain_push(e);
    kind_push(e);
    return dmpayload(e);
}

void* dmadd2(const char* name, dmkind kind, int length, int level, u64 size) {
    void* p = dmadd(name, kind, length, size);
    if (p) dmheader(p)->level = level;
    return p;
}

void* dmsave(const char* name, dmkind kind, int length, const void* src, u64 size) {
    void* p = dmadd(name, kind, length, size);
    if (p && size) std::memcpy(p, src, size);
    return p;
}

void* dmsave2(const char* name, dmkind kind, int length, int level, const void* src, u64 size) {
    void* p = dmsave(name, kind, length, src, size);
    if (p) dmheader(p)->level = level;
    return p;
}

// Counts finds and moves an object to the front of its chain on the eleventh, so names in frequent
// use are reached sooner. Only links change; the payload stays where it is. A loop that follows
// chain order with dmnamenext can be upset by a call in between.
void* dmfind(const char* name, dmkind kind, int* length) {
    int b = dmhash(name);
    for (dmentrydf* e = dm_hname[b]; e; e = e->cnext) {
        if (e->kind != kind || std::strcmp(e->name, name) != 0) continue;
        if (length) *length = e->length;
        if (++e->hits > 10) {
            e->hits = 0;
            if (e->cprev) {
                chain_unlink(e);
                chain_push(e);
            }
        }
        return dmpayload(e);
    }
    return nullptr;
}

// As dmfind, but it neither counts the find nor reorders the chain.
void* dmfind0(const char* name, dmkind kind) {
    for (dmentrydf* e = dm_hname[dmhash(name)]; e; e = e->cnext)
        if (e->kind == kind && std::strcmp(e->name, name) == 0) return dmpayload(e);
    return nullptr;
}

// Returns the first object of the name on its chain. Which kind that is depends on the order of
// adding and on the moves made by dmfind.
void* dmfindany(const char* name) {
    for (dmentrydf* e = dm_hname[dmhash(name)]; e; e = e->cnext)
        if (std::strcmp(e->name, name) == 0) return dmpayload(e);
    return nullptr;
}

void* dmuse(const char* name, dmkind kind, int* length, void* dst, long n) {
    int len = 0;
    void* p = dmfind(name, kind, &len);
    if (!p) return nullptr;
    if (length) *length = len;
    // -1 stands for the object's recorded length; another n is a number of bytes. The caller
    // answers for that many bytes being in the payload and for dst having room.
    long copy = n == -1 ? len : n;
    if (copy > 0) std::memcpy(dst, p, static_cast<size_t>(copy));
    return p;
}

void* dmnamenext(void* payload, dmkind kind) {
    if (!payload) return nullptr;
    dmentrydf* e = dmheader(payload);
    // Equal names share a bucket, so the rest of the chain is enough to look through. A kind of -1
    // accepts any.
    for (dmentrydf* n = e->cnext; n; n = n->cnext)
        if ((kind == -1 || n->kind == kind) && std::strcmp(n->name, e->name) == 0) return dmpayload(n);
    return nullptr;
}

// Finds the first kind from first upwards whose list is not empty; a negative first starts at 0.
// out receives the kind, not a length.
void* dmnext_u(dmkind first, std::span<char> name, int* out) {
    for (int k = first < 0 ? 0 : first; k < DM_KINDS; k++) {
        if (dm_dtyp[k]) {
            if (!name.empty()) copyz(name, dm_dtyp[k]->name);
            if (out) *out = k;
            return dmpayload(dm_dtyp[k]);
        }
    }
    return nullptr;
}

// With a kind, walks that list and out receives the length; with a negative kind, walks the whole
// store and out receives the kind. A null payload starts the walk. The next object is found
// through the current one, so it must be fetched before the current one is removed.
void* dmnext(void* payload, std::span<char> name, dmkind kind, int* out) {
    dmentrydf* e;
    if (kind >= 0) {
        e = payload ? dmheader(payload)->knext : dm_dtyp[kind];
        if (!e) return nullptr;
        if (!name.empty()) copyz(name, e->name);
        if (out) *out = e->length;
        return dmpayload(e);
    }
    if (!payload) return dmnext_u(0, name, out);
    e = dmheader(payload);
    if (e->knext) {
        if (!name.empty()) copyz(name, e->knext->name);
        if (out) *out = e->knext->kind;
        return dmpayload(e->knext);
    }
    return dmnext_u(e->kind + 1, name, out);
}

// ---- changing and removing ------------------------------------------------------------

void dmrename(void* payload, const char* newname) {
    dmentrydf* e = dmheader(payload);
    // Unlinked while the bucket still fits the old name; under the new name the object may belong
    // on another chain. Its kind list and payload pointer are not affected.
    chain_unlink(e);
    std::strncpy(e->name, newname, 32);
    e->name[32] = 0;
    e->bucket = dmhash(e->name);
    chain_push(e);
}

// Leaves the chain alone, since the bucket depends on the name only. The unlinking has to come
// before the kind changes, because kind_unlink finds the list head by it.
void dmretype(void* payload, dmkind newkind) {
    if (NEVER(newkind < 0 || newkind >= DM_KINDS)) return;
    dmentrydf* e = dmheader(payload);
    kind_unlink(e);
    e->kind = newkind;
    kind_push(e);
}

void dmretypeall(dmkind oldkind, dmkind newkind) {
    if (NEVER(newkind < 0 || newkind >= DM_KINDS)) return;
    dmentrydf* first = dm_dtyp[oldkind];
    // Splicing a list onto itself would close it into a ring and then drop its head.
    if (!first || oldkind == newkind) return;
    // The splice bypasses kind_push, so the r() flag is set here.
    mark_rkind(newkind);
    dmentrydf* last = first;
    for (dmentrydf* e = first; e; e = e->knext) {
        e->kind = newkind;
        last = e;
    }
    // The whole list goes in front of the new kind's objects in its own order: A B onto C D gives
    // A B C D. The old head has to be linked behind last before the table entry is replaced.
    last->knext = dm_dtyp[newkind];
    if (dm_dtyp[newkind]) dm_dtyp[newkind]->kprev = last;
    dm_dtyp[newkind] = first;
    dm_dtyp[oldkind] = nullptr;
}

void dmrm(void* payload) {
    if (!payload) return;
    // sys_pgmloc must not keep pointing at a block about to be freed.
    if (payload == sys_pgmloc) sys_pgmloc = nullptr;
    dmentrydf* e = dmheader(payload);
    // An object whose neighbours do not point back at it is left where it is (lost, not freed):
    // unlinking it would break the chain or list of another.
    if (!ALWAYS(linked(e))) return;
    chain_unlink(e);
    kind_unlink(e);
    std::free(e);
}

void dmzap(dmkind kind) {
    while (dm_dtyp[kind]) dmrm(dmpayload(dm_dtyp[kind]));
}

void* dmreadd(const char* name, dmkind kind, int length, int level, u64 size) {
    void* p = dmfind(name, kind, nullptr);
    if (p) {
        dmentrydf* e = dmheader(p);
        u64 half = size / 2;
        // The unused room allowed is half the new size, held between 128 and 1024 bytes. For 1000
        // bytes it is 500, so a block of 1000 to 1500 is reused. A capacity below the slack is
        // not, so blocks under 128 bytes are always made anew.
        u64 slack = half > 1024 ? 1024 : (half > 127 ? half : 128);
        if (size <= e->capacity && e->capacity - slack <= size && e->capacity >= slack) {
            e->length = length;
            e->level = level;
            e->size = size;
            // Reuse keeps the payload pointer and the old bytes; the caller has to fill the
            // payload either way.
            return p;
        }
        // The old object is freed before the new one is asked for, so when memory runs out the old
        // one is gone too.
        dmrm(p);
    }
    return dmadd2(name, kind, length, level, size);
}

void* dmcp(const char* newname, dmkind newkind, const char* srcname, dmkind srckind, int drop) {
    void* src = dmfind(srcname, srckind, nullptr);
    if (!src) {
        if (drop) dmrm(dmfind(newname, newkind, nullptr));
        return nullptr;
    }
    dmentrydf* s = dmheader(src);
    int length = s->length;
    int level = s->level;
    u64 size = s->size;
    void* p = dmreadd(newname, newkind, length, level, size);
    if (!p) return nullptr;
    // dmreadd may have moved the source when it re-made an object of the same name and kind;
    // the caller guarantees source and destination differ, so src is still valid.
    if (size) std::memcpy(p, src, size);
    return p;
}

void dmmemory(u64* capacity, u64* size) {
    u64 c = 0, s = 0;
    for (int k = 0; k < DM_KINDS; k++)
        for (dmentrydf* e = dm_dtyp[k]; e; e = e->knext) {
            c += e->capacity;
            s += e->size;
        }
    if (capacity) *capacity = c;
    if (size) *size = s;
}

void dmshutdown() {
    // An object is on one kind list, so emptying the lists empties the chains as well.
    for (int k = 0; k < DM_KINDS; k++) dmzap(k);
}

// ---- dump and reload ------------------------------------------------------------------

void wrinit() { wrerr = 0; }
int wrhaderror() { return wrerr; }

int wr(int fd, const void* buf, int n) {
    if (wrerr) return 1;
    // A short write counts as a failure. Later calls return 1 without touching fd until wrinit, so
    // a caller can look at the last result alone.
    if (n > 0 && dorir_write(fd, buf, static_cast<size_t>(n)) != n) wrerr = 1;
    return wrerr;
}

// Writes each object as its raw header followed by size payload bytes, kind by kind, and closes
// with a header of kind DM_ENDKIND. The links go out with the header but are not used when read
// back. r may be overwritten freely because wr remembers a failure; wrinit is left to the caller.
int dmwrite(int fd) {
    int r = 0;
    for (int k = 0; k < DM_KINDS; k++)
        for (dmentrydf* e = dm_dtyp[k]; e; e = e->knext) {
            r = wr(fd, e, sizeof *e);
            if (e->size) r = wr(fd, dmpayload(e), static_cast<int>(e->size));
        }
    dmentrydf end;
    std::memset(&end, 0, sizeof end);
    end.kind = DM_ENDKIND;
    r = wr(fd, &end, sizeof end);
    return r;
}

// Adds the objects to whatever the store holds. Returns 0, 1 for a read that came up short, or 2
// when some object could not be added but the records were read to the end. Each goes to the front
// of its list, so the order within a kind is reversed against the dump.
int dmread(int fd) {
    int result = 0;
    char scratch[12000];
    for (;;) {
        dmentrydf rec;
        if (dorir_read(fd, &rec, sizeof rec) != static_cast<long>(sizeof rec)) return 1;
        if (rec.kind == DM_ENDKIND) return result;
        rec.name[32] = 0;
        void* p = (rec.kind >= 0 && rec.kind < DM_KINDS) ? dmadd(rec.name, rec.kind, rec.length, rec.size)
                                                         : nullptr;
        if (p) dmheader(p)->level = rec.level;
        u64 left = rec.size;
        char* dst = static_cast<char*>(p);
        while (left > 0) {
            size_t piece = left > 12000 ? 12000 : static_cast<size_t>(left);
            // An object that was not added still has its payload read, into scratch, so that the
            // next header is read from the right place. 30000 bytes go in pieces of 12000, 12000
            // and 6000.
            char* into = dst ? dst : scratch;
            if (dorir_read(fd, into, piece) != static_cast<long>(piece)) return 1;
            if (dst) dst += piece;
            left -= piece;
        }
        if (!p) result = 2;
    }
}

// ---- failure message --------------------------------------------------------------------

static const char* kindword(dmkind k) {
    switch (k) {
    case DM_VLABEL: return "value label";
    case DM_GLOBAL: return "global macro";
    case DM_VARLIST: return "varlist";
    case DM_LASTCMD: return "last command";
    case DM_ESTRESULT: return "saved estimation result";
    case DM_VARLABEL: return "variable label";
    case DM_PROGRAM: return "program";
    case DM_MATRIX:
    case DM_MATROWS:
    case DM_MATCOLS: return "matrix";
    case DM_CMDBUF: return "command buffer";
    case DM_CONSTRAINT: return "constraint";
    case DM_SAVEDGRAPH: return "saved graph";
    case DM_SCALAR: return "scalar";
    case DM_PRESERVE: return "estimates preserve/restore";
    case DM_CHAR: return "characteristic";
    case DM_POSTFILE: return "tracking the postfile";
    case DM_TMPMATRIX: return "internal temporary matrix";
    case DM_PLUGIN: return "plugin";
    case DM_BYOBS: return "byobs subcommand";
    case DM_FILEHANDLE: return "file handle";
    case DM_PGMINDEX: return "program index";
    default: return nullptr;
    }
}

void memerr(const char* name, dmkind kind) {
    // Vuro reports a refused object in its own run-time messages.
    if (kind >= DM_VUROMAT && kind <= DM_VUROLIBKEY) return;
    c_outlev = LEV_ERROR;
    std::string s = "insufficient memory for ";
    static const char* const opening[] = {"scalar r(",       "local macro r(", "matrix r(", "matrix r(",
                                          "matrix r(",       "scalar e(",      "local macro e(",
                                          "matrix e(",       "matrix e(",      "matrix e(",
                                          "local macro s("};
    if (kind >= 50 && kind <= 3360) {
        s += "held estimates ";
        s += name;
    } else if (kind >= 3361 && kind <= 3424) {
        s += "local macro ";
        // The first character of the name is left out of the message; an empty name is used as it
        // is, so the pointer does not pass the terminator.
        s += name[0] ? name + 1 : name;
    } else if (kind >= 20 && kind <= 30) {
        // Eleven openings serve the kinds 20 to 30, so kind 25 with the name N reads "scalar
        // e(N)".
        s += opening[kind - 20];
        s += name;
        s += ")";
    } else if (kind >= 3425 && kind <= 3744) {
        if (kind < 3489)
            s += "scalar return(";
        else if (kind < 3553)
            s += "local macro return(";
        else
            s += "matrix return(";
        s += name;
        s += ")";
    } else if (const char* w = kindword(kind)) {
        s += w;
        s += " ";
        s += name;
    } else {
        s += " ";
        s += name;
    }
    s += "\n";
    spout21(s.c_str());
}

// ---- consistency report ---------------------------------------------------------------

int dmdebugpos(const dmentrydf* e) {
    // Counts from 0 at the chain's head; -1 means e is not on the chain of the bucket it records.
    int pos = 0;
    for (dmentrydf* x = dm_hname[e->bucket]; x; x = x->cnext, pos++)
        if (x == e) return pos;
    return -1;
}

static void lines(const char* s) {
    spout21(s);
    spoutflush();
}

static void summary(const char* title, dmentrydf* const* heads, int nheads, bool chains) {
    int used = 0, minlen = 2147483647, maxlen = 0;
    long total = 0;
    for (int i = 0; i < nheads; i++) {
        int n = 0;
        for (dmentrydf* e = heads[i]; e; e = chains ? e->cnext : e->knext) n++;
        // Empty queues are left out of the minimum and the average: lengths 0, 2 and 4 give used
        // 2/3, minimum 2 and average 3.
        if (n == 0) continue;
        used++;
        total += n;
        if (n < minlen) minlen = n;
        if (n > maxlen) maxlen = n;
    }
    if (used == 0) {
        minlen = 2147483647;
        maxlen = 0;
    }
    char b[200];
    lines(title);
    std::snprintf(b, sizeof b, "      used = %d/%d = %7.4f\n", used, nheads, static_cast<double>(used) / nheads);
    lines(b);
    std::snprintf(b, sizeof b, "      min length = %d\n", minlen);
    lines(b);
    std::snprintf(b, sizeof b, "      max length = %d\n", maxlen);
    lines(b);
    spout21("      avg length = ");
    if (used) {
        std::snprintf(b, sizeof b, "%9.0g", static_cast<double>(total) / used);
        spout21(b);
    }
    lines("\n");
}

int dmdebug() {
    keep outlev(c_outlev, LEV_TEXT);
    char b[200];
    int n1 = 0, n2 = 0;
    unsigned long t1 = 0, t2 = 0;
    // The two walks count objects once by chain and once by kind list, so the totals agree when
    // each object is on one of each.
    for (int i = 0; i < DM_BUCKETS; i++)
        for (dmentrydf* e = dm_hname[i]; e; e = e->cnext) {
            n1++;
            t1 += e->capacity;
        }
    std::snprintf(b, sizeof b, "n1=%d total1=%lu\n", n1, t1);
    lines(b);
    for (int k = 0; k < DM_KINDS; k++)
        for (dmentrydf* e = dm_dtyp[k]; e; e = e->knext) {
            n2++;
            t2 += e->capacity;
        }
    std::snprintf(b, sizeof b, "n2=%d total2=%lu\n", n2, t2);
    lines(b);
    if (n1 != n2 || t1 != t2) lines("--> totals not equal\n");
    lines("checking name back pointers\n");
    for (int i = 0; i < DM_BUCKETS; i++) {
        // "failure 1" is a head that has a previous object, "failure 2" a next object that does
        // not point back.
        if (dm_hname[i] && dm_hname[i]->cprev) lines("failure 1\n");
        for (dmentrydf* e = dm_hname[i]; e; e = e->cnext)
            if (e->cnext && e->cnext->cprev != e) lines("failure 2\n");
    }
    lines("checking type back pointers\n");
    for (int k = 0; k < DM_KINDS; k++) {
        if (dm_dtyp[k] && dm_dtyp[k]->kprev) lines("failure 1\n");
        for (dmentrydf* e = dm_dtyp[k]; e; e = e->knext)
            if (e->knext && e->knext->kprev != e) lines("failure 2\n");
    }
    summary("Queue summary:\n", dm_hname, DM_BUCKETS, true);
    summary("Type summary:\n", dm_dtyp, DM_KINDS, false);
    lines("Map:\n");
    for (int k = 0; k < DM_KINDS; k++) {
        if (!dm_dtyp[k]) continue;
        spoutkdm("{hline 60}\n");
        spout21("    addr    typ    len   user  pos              name\n");
        spoutkdm("{hline 60}\n");
        for (dmentrydf* e = dm_dtyp[k]; e; e = e->knext) {
            std::snprintf(b, sizeof b, "%08lx %3d/%3d %5d %6d %4d", reinterpret_cast<unsigned long>(e), e->kind,
                          e->level, e->length, static_cast<int>(e->size), dmdebugpos(e));
            spout21(b);
            spout21("              ");
            spout21(e->name);
            // A nonzero result from newline ends the listing early, with stopflag as the return
            // value.
            if (newline()) return stopflag;
        }
    }
    return 0;
}

}  // namespace dorir
