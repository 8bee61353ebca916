// The serset store (serset.h): the table of contents, the current serset's header and record
// window, the temporary file of each serset (created exclusively in the private temporary
// directory, header image at offset 0, records after it), creation, dropping, lookups, and
// side loading into the dataset for the dataset's sort and summaries. A temporary file that
// cannot be created, written or read is reported (693, 692) and its serset abandoned.
#include "engine/graphics/serset.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/platform.h"
#include "engine/base/reset.h"
#include "engine/base/strutil.h"
#include "engine/base/tmpnames.h"
#include "engine/data/checks.h"
#include "engine/data/dataset.h"
#include "engine/data/memory.h"
#include "engine/data/results.h"
#include "engine/data/vartype.h"
#include "engine/files/fileio.h"
#include "engine/parse/tsops.h"

namespace dorir {

namespace {

// The header is written as a raw image of serhdrdf, so a change to that struct moves the records
// in the file with it.
constexpr i64 HDRSIZE = sizeof(serhdrdf);

// A slot's index is the serset's id, while the file is named by seqno, so a serset can change its
// id without its file being touched.
struct sertocdf {
    int seqno;   // sequence number (names the file); 0 when the slot is free
    u8 created;  // the file has been created
};

// The window holds consecutive records from fobs on; fobs equal to serhdr.no means that it holds
// none.
struct serstatdf {
    int tocidx;                  // id of the current serset, -1 when none
    int fobs;                    // first record held in the window
    int lrecl;                   // record length
    int offsets[SER_MAXVARS];    // offset of each variable in a record
    u8 dirty;                    // the window holds records not yet written
    int fd;                      // the open temporary file, -1 when not open
    char fn[TMPFN_LEN];          // its path
};

// Prints text at the error level and returns rc.
int errret(const std::string& text, int rc) { return dorir::errret(text.c_str(), rc); }

sertocdf sertoc[SER_MAXSETS];
int toc_curseqno = 0;
u8 ser_inuse = 0;
serstatdf serstat{-1, 0, 0, {}, 0, -1, {}};
std::unique_ptr<char[]> sermem;  // the observation window

void release();

}  // namespace

serhdrdf serhdr;

namespace {

// sermem is not in this list; release() frees it once the files are gone.
const resetter reset_here({sertoc, toc_curseqno, ser_inuse, serstat, serhdr}, release);

char* window() {
    if (!sermem) sermem.reset(new char[SER_WINDOW]);
    return sermem.get();
}

// Only forgets: nothing is written, closed or unlinked here, so a caller with an open file deals
// with it first.
void clearstate() {
    serstat.tocidx = -1;
    serstat.fobs = 0;
    serstat.lrecl = 0;
    serstat.dirty = 0;
    serstat.fd = -1;
    serstat.fn[0] = 0;
    serhdr.nv = serhdr.no = 0;
    serhdr.dirty = 0;
    ser_inuse = 0;
}

// Packs the variables without padding: a byte, a double and an int get offsets 0, 1 and 9 and a
// record of 11 bytes. Values may thus be unaligned, which is why they are moved with memcpy.
void setoffsets() {
    int off = 0;
    for (int v = 0; v < serhdr.nv; v++) {
        serstat.offsets[v] = off;
        off += bytlenc(serhdr.type[v]);
    }
    serstat.lrecl = off;
}

// Moves a failed serset out of the way and reports the failure.
int failed(int rc) {
    // clearstate() comes last because it wipes the descriptor, path and id used here. No serset is
    // current after a failure.
    if (serstat.fd >= 0) ::close(serstat.fd);
    if (serstat.fn[0]) ::unlink(serstat.fn);
    if (serstat.tocidx >= 0) sertoc[serstat.tocidx] = {0, 0};
    clearstate();
    return errret(rc == RC_WRITEERR ? "serset temporary file could not be created\n"
                            : "serset temporary file could not be written or read\n",
                  rc);
}

// Puts off making the file until it is first needed. created tells that first opening from a later
// one and is set only on success. A serset must be current, since its slot is looked up.
int openfile() {
    if (serstat.fd >= 0) return 0;
    sertocdf& slot = sertoc[serstat.tocidx];
    serstat.fd = slot.created ? kv_mustreopen(serstat.fn, KV_WRITE) : opentmpfile(serstat.fn);
    if (serstat.fd < 0) return RC_WRITEERR;
    slot.created = 1;
    return 0;
}

// A short write counts as a failure.
bool pwriteall(int fd, const void* buf, i64 n, i64 at) {
    if (::lseek(fd, static_cast<off_t>(at), SEEK_SET) < 0) return false;
    return lkorvi_write(fd, buf, n) == n;
}

bool preadall(int fd, void* buf, i64 n, i64 at) {
    if (::lseek(fd, static_cast<off_t>(at), SEEK_SET) < 0) return false;
    return lkorvi_read(fd, buf, n) == n;
}

// Bytes from record first to the last one, capped at the window. The cap can cut a record: were
// the window 100 bytes and records 30, the fourth would be in by 10 bytes. findobs() does not use
// such a piece, and writing it back changes nothing.
i64 windowbytes(int first) {
    i64 n = static_cast<i64>(serhdr.no - first) * serstat.lrecl;
    return n < SER_WINDOW ? n : SER_WINDOW;
}

// Writes what is pending (the header too with withhdr); 0 or 692/693 (nothing reported).
int flush(bool withhdr) {
    if (serstat.tocidx < 0) return 0;
    if (withhdr && serhdr.dirty) {
        // Cleared before the write, so the image on file carries a clear flag. Nothing is retried
        // after an error: the callers hand the code to failed(), which drops the serset.
        serhdr.dirty = 0;
        if (int rc = openfile()) return rc;
        if (!pwriteall(serstat.fd, &serhdr, HDRSIZE, 0)) return RC_READERR;
    }
    if (serstat.dirty) {
        serstat.dirty = 0;
        if (serstat.fobs < serhdr.no) {
            if (int rc = openfile()) return rc;
            i64 at = HDRSIZE + static_cast<i64>(serstat.fobs) * serstat.lrecl;
            if (!pwriteall(serstat.fd, window(), windowbytes(serstat.fobs), at)) return RC_READERR;
        }
    }
    return 0;
}

void release() {
    serset_discard();
    sermem.reset();
}

}  // namespace

// ---- start-up, exit, switching ------------------------------------------------------------

void serset_init() {
    // The slots are emptied without unlinking files, and toc_curseqno keeps counting, so later
    // names do not repeat a number.
    for (sertocdf& s : sertoc) s = {0, 0};
    clearstate();
}

void serset_abandon() {
    if (serstat.tocidx >= 0) {
        if (serstat.fd >= 0) ::close(serstat.fd);
        if (serstat.fn[0]) ::unlink(serstat.fn);
        sertoc[serstat.tocidx] = {0, 0};
    }
    clearstate();
}

void serset_discard() {
    // Frees the current slot and closes its file, so the loop passes over it as over the other
    // free ones.
    serset_abandon();
    for (int id = 0; id < SER_MAXSETS; id++) serset_drop(id);
}

// Writes header and records and lets go of the file; the slot stays, so serset_set() can read the
// serset back. After a failed write the serset is gone.
int serset_close() {
    if (serstat.tocidx < 0) return 0;
    int rc = flush(true);
    if (rc) return failed(rc);
    if (serstat.fd >= 0) ::close(serstat.fd);
    clearstate();
    return 0;
}

int serset_current() { return serstat.tocidx; }

// Only notes the id, -1 when none is current; serset_return() takes it back after the work on
// another serset.
void serset_borrow(int* saved) { *saved = serstat.tocidx; }

int serset_set(int id) {
    if (id < 0 || id >= SER_MAXSETS || sertoc[id].seqno == 0) return 1;
    if (id == serstat.tocidx) return 0;
    // The old serset has to be written out before the read below puts another header over serhdr.
    serset_close();
    char fn[TMPFN_LEN];
    gettmpfn(fn, 'J', sertoc[id].seqno);
    int fd = sertoc[id].created ? kv_mustreopen(fn, KV_WRITE) : -1;
    // nv is checked before setoffsets() runs, because that fills an array of SER_MAXVARS entries.
    bool ok = fd >= 0 && preadall(fd, &serhdr, HDRSIZE, 0) && serhdr.nv >= 0 && serhdr.nv <= SER_MAXVARS &&
              serhdr.no >= 0;
    if (!ok) {
        if (fd >= 0) ::close(fd);
        ::unlink(fn);
        sertoc[id] = {0, 0};
        clearstate();
        return 1;
    }
    serstat.tocidx = id;
    serstat.fd = fd;
    copyz(serstat.fn, fn);
    setoffsets();
    // Marks the window as empty. With 50 observations, i = 0 is below fobs = 50, so the first
    // findobs() reads from the file.
    serstat.fobs = serhdr.no;
    serstat.dirty = 0;
    serhdr.dirty = 0;
    ser_inuse = 1;
    return 0;
}

// With saved -1, or a saved serset dropped meanwhile, none is current afterwards.
void serset_return(int saved) {
    if (saved == serstat.tocidx) return;
    serset_close();
    if (saved >= 0) serset_set(saved);
}

// ---- reading ---------------------------------------------------------------------------------

int serset_no() { return serstat.tocidx >= 0 ? serhdr.no : -1; }
int serset_nv() { return serstat.tocidx >= 0 ? serhdr.nv : 0; }
int serset_lrecl() { return serstat.lrecl; }
int serset_offset(int v) { return v >= 0 && v < serhdr.nv ? serstat.offsets[v] : 0; }

// 0 means no serset or no such variable; serset_sdata() tests for it separately.
int serset_vartype(int v) {
    if (serstat.tocidx < 0 || v < 0 || v >= serhdr.nv) return 0;
    return serhdr.type[v];
}

double serset_min(int v) { return serstat.tocidx >= 0 && v >= 0 && v < serhdr.nv ? serhdr.min[v] : misval; }
double serset_max(int v) { return serstat.tocidx >= 0 && v >= 0 && v < serhdr.nv ? serhdr.max[v] : misval; }

// The pointer holds until the next findobs() or addobs(), which may move the window. Null means a
// bad i, or a failure after which the serset is gone.
char* findobs(int i) {
    if (serstat.tocidx < 0 || i < 0 || i >= serhdr.no) return nullptr;
    // The whole record has to lie in the window, hence the + 1. With fobs 10 and 11-byte records,
    // i = 12 needs 33 bytes and starts at byte 22.
    if (i >= serstat.fobs && static_cast<i64>(i - serstat.fobs + 1) * serstat.lrecl <= SER_WINDOW)
        return window() + static_cast<i64>(i - serstat.fobs) * serstat.lrecl;
    // Pending records go out before the read overwrites them. The new window starts at i, so a
    // forward walk costs one read per window, while each step back below fobs reads again.
    if (int rc = flush(false)) {
        failed(rc);
        return nullptr;
    }
    if (int rc = openfile()) {
        failed(rc);
        return nullptr;
    }
    i64 at = HDRSIZE + static_cast<i64>(i) * serstat.lrecl;
    if (!preadall(serstat.fd, window(), windowbytes(i), at)) {
        failed(692);
        return nullptr;
    }
    serstat.fobs = i;
    serstat.dirty = 0;
    return window();
}

// A string variable, a bad index and a failed read all give missing, so callers cannot tell them
// from a missing value.
double serset_data(int v, int i) {
    int t = serset_vartype(v);
    if (!is_numtype(t)) return misval;
    const char* rec = findobs(i);
    if (!rec) return misval;
    return cell_double(rec + serstat.offsets[v], t);
}

char* serset_sdata(int v, int i, std::span<char> buf) {
    if (buf.empty()) return buf.data();
    buf[0] = 0;
    int t = serset_vartype(v);
    if (!is_strtype(t) || t == 0) return buf.data();
    const char* rec = findobs(i);
    if (!rec) return buf.data();
    // A string type is its own width in bytes. A full field has no end mark, so one is added: 10
    // bytes read into a 5-byte buffer give 4 characters and the 0.
    size_t w = std::min<size_t>(static_cast<size_t>(t), buf.size() - 1);
    std::memcpy(buf.data(), rec + serstat.offsets[v], w);
    buf[w] = 0;
    return buf.data();
}

int serset_varnum(const char* text, int noisy) {
    if (serstat.tocidx < 0) {
        if (noisy) errret("no serset in use\n", RC_SYNTAX);
        return -198;
    }
    int k;
    // A whole number is a 1-based position, so 3 gives index 2. Failures are negative and cannot
    // be taken for index 0.
    if (chkifint(text) == 0 && cnvstoi(text, &k) == 0) {
        if (k >= 1 && k <= serhdr.nv) return k - 1;
        if (noisy) errret("serset variable " + std::to_string(k) + " not found\n", RC_NOTFOUND);
        return -111;
    }
    std::string want = text;
    if (const char* dot = std::strchr(text, '.')) {
        if (std::strlen(dot + 1) > 32) return -1;
        rcpdf r;
        std::string prefix(text, static_cast<size_t>(dot - text));
        keep quiet(sysflag, u8{1});
        // The prefix is compared in the spelling rcpstr() gives it; one that rcpnormalize()
        // refuses is compared as typed.
        if (rcpnormalize(&r, prefix.c_str()) == 0) want = std::string(rcpstr(&r, 1)) + (dot + 1);
    }
    for (int v = 0; v < serhdr.nv; v++)
        if (want == serhdr.name[v]) return v;
    if (noisy) errret(std::string("serset variable ") + text + " not found\n", RC_NOTFOUND);
    return -111;
}

// ---- creation --------------------------------------------------------------------------------

void serinit_begin() {
    // Creation runs serinit_begin(), serinit_addvar() per variable, serinit_finish_addvar(),
    // addobs() with its stores per observation, then serinit_finish(). clearstate() is needed
    // besides the close, which returns at once when no serset is current and would leave the
    // variables of a broken-off creation counted.
    serset_close();
    clearstate();
}

int serinit_addvar(const char* name, const char* format, int type) {
    if (serhdr.nv >= SER_MAXVARS) return 1;
    int v = serhdr.nv;
    // The whole field is cleared because the header goes to file as an image, and bytes of an
    // earlier name would go with it.
    std::memset(serhdr.name[v], 0, SER_NAMELEN);
    std::memset(serhdr.format[v], 0, SER_FMTLEN);
    copyz(serhdr.name[v], name);
    copyz(serhdr.format[v], format);
    serhdr.type[v] = static_cast<u8>(type);
    if (is_numtype(type)) {
        // Started the wrong way round, so that the first value present replaces both: after a 5,
        // min and max are 5.
        serhdr.min[v] = misval;
        serhdr.max[v] = -misval;
    } else {
        serhdr.min[v] = serhdr.max[v] = misval;
    }
    serhdr.nv++;
    serhdr.dirty = 1;
    return 0;
}

int serinit_finish_addvar() {
    if (serhdr.nv == 0) return error(RC_TOOFEWVARS);
    int id = 0;
    while (id < SER_MAXSETS && sertoc[id].seqno != 0) id++;
    if (id == SER_MAXSETS) return errret("too many sersets\n", RC_SYSLIMIT_VALUES);
    // Counted up before use, so the first number is 1 and 0 stays the mark of a free slot.
    sertoc[id].seqno = ++toc_curseqno;
    sertoc[id].created = 0;
    serstat.tocidx = id;
    serstat.fobs = 0;
    serstat.fd = -1;
    serstat.dirty = 0;
    gettmpfn(serstat.fn, 'J', sertoc[id].seqno);
    setoffsets();
    // The length is known only after setoffsets(), when the slot is already taken, so it has to be
    // given back.
    if (serstat.lrecl > SER_MAXLRECL) {
        serset_abandon();
        return errret("serset:  too many string variables\n", RC_TOOMANYVARS);
    }
    serhdr.no = 0;
    serhdr.dirty = 1;
    ser_inuse = 1;
    return 0;
}

// Gives the place of a new record at the end. Its bytes are not cleared, so the caller must store
// every variable, and before the next addobs() or findobs().
char* addobs() {
    if (serstat.tocidx < 0) return nullptr;
    // With fobs 100, 103 observations and 11-byte records the new one starts at byte 33. If it
    // does not fit, the window is written out and restarts at the new record.
    i64 s = static_cast<i64>(serhdr.no - serstat.fobs) * serstat.lrecl;
    char* rec;
    if (s + serstat.lrecl > SER_WINDOW || s < 0) {
        if (int rc = flush(false)) {
            failed(rc);
            return nullptr;
        }
        serstat.fobs = serhdr.no;
        rec = window();
    } else {
        rec = window() + s;
    }
    // Counted only after the flush, which sizes its write by serhdr.no and would otherwise include
    // the record not yet filled.
    serhdr.no++;
    serhdr.dirty = 1;
    serstat.dirty = 1;
    return rec;
}

// A null rec is ignored, so the result of addobs() can be passed on unchecked.
void ser_store(char* rec, int v, double x) {
    if (!rec || v < 0 || v >= serhdr.nv) return;
    char* p = rec + serstat.offsets[v];
    double stored;
    bool nonmissing;
    switch (serhdr.type[v]) {
    case ST_BYTE: {
        signed char c = stbyte_of_stdouble(x);
        *p = static_cast<char>(c);
        stored = c;
        nonmissing = c <= 100;
        break;
    }
    case ST_INT: {
        i16 s = stint_of_stdouble(x);
        std::memcpy(p, &s, 2);
        stored = s;
        nonmissing = s <= 32740;
        break;
    }
    case ST_LONG: {
        i32 l = stlong_of_stdouble(x);
        std::memcpy(p, &l, 4);
        stored = l;
        nonmissing = l <= 2147483620;
        break;
    }
    case ST_FLOAT: {
        float f;
        nonmissing = stfloat(&f, x) == 0;
        std::memcpy(p, &f, 4);
        stored = f;
        break;
    }
    case ST_DOUBLE:
        std::memcpy(p, &x, 8);
        stored = x;
        nonmissing = x < misval;
        break;
    default: return;
    }
    // The extremes take the value as stored, after conversion to the variable's type. They only
    // widen: writing 2 over a 9 leaves max at 9.
    if (nonmissing) {
        if (stored < serhdr.min[v]) serhdr.min[v] = stored;
        if (stored > serhdr.max[v]) serhdr.max[v] = stored;
        serhdr.dirty = 1;
    }
    serstat.dirty = 1;
}

void ser_sstore(char* rec, int v, const char* s) {
    if (!rec || v < 0 || v >= serhdr.nv || !is_strtype(serhdr.type[v])) return;
    char* p = rec + serstat.offsets[v];
    int w = serhdr.type[v];
    int i = 0;
    for (; i < w && s[i]; i++) p[i] = s[i];
    // Zeros fill the rest because serset_sdata() copies the full width and the window may hold old
    // bytes.
    for (; i < w; i++) p[i] = 0;
    serstat.dirty = 1;
}

int serinit_finish() {
    // A max still at its starting value means that no value was present; it becomes missing, as
    // min already is.
    for (int v = 0; v < serhdr.nv; v++)
        if (serhdr.max[v] == -misval) serhdr.max[v] = misval;
    serhdr.dirty = 1;
    if (int rc = flush(true)) return failed(rc);
    return 0;
}

void serinit_set_retvals() {
    if (serstat.tocidx >= 0) {
        retval_set_scalar("N", serhdr.no);
        retval_set_scalar("k", serhdr.nv);
        retval_set_scalar("id", serstat.tocidx);
    } else {
        // N and k are not set when no serset is current.
        retval_set_scalar("id", -1);
    }
}

// ---- dropping and renumbering ------------------------------------------------------------------

int serset_drop(int id) {
    if (id < 0 || id >= SER_MAXSETS || sertoc[id].seqno == 0) return 1;
    // The current serset has an open file and perhaps pending records, so it goes through
    // serset_abandon(), which leaves none current.
    if (id == serstat.tocidx) {
        serset_abandon();
        return 0;
    }
    char fn[TMPFN_LEN];
    gettmpfn(fn, 'J', sertoc[id].seqno);
    ::unlink(fn);
    sertoc[id] = {0, 0};
    return 0;
}

int serset_reset_id(int newid) {
    if (newid == serstat.tocidx) return 0;
    if (newid < 0 || newid >= SER_MAXSETS) return errret("series " + std::to_string(newid) + " out of range\n", RC_NOTFOUND);
    if (sertoc[newid].seqno != 0) return errret("series " + std::to_string(newid) + " in use\n", RC_NOTFOUND);
    // The open file and its path stay valid, being tied to seqno, which moves with the slot. A
    // serset must be current.
    sertoc[newid] = sertoc[serstat.tocidx];
    sertoc[serstat.tocidx] = {0, 0};
    serstat.tocidx = newid;
    return 0;
}

void serset_slot(int id, int* seqno, int* created) {
    bool ok = id >= 0 && id < SER_MAXSETS;
    *seqno = ok ? sertoc[id].seqno : 0;
    *created = ok ? sertoc[id].created : 0;
}

serstatview serset_stat() {
    return {serstat.tocidx, serstat.fobs, serstat.lrecl, serstat.dirty, serstat.fd, serstat.fn};
}

// ---- side loading ------------------------------------------------------------------------------

void side_store(sidesavedf* saved) { *saved = {nvar, i_nvar, nobs}; }

// Setting the counts back is the whole undo: the variables added behind the dataset's own drop out
// of it.
void side_restore(const sidesavedf* saved) {
    nvar = saved->nvar;
    i_nvar = saved->i_nvar;
    nobs = saved->nobs;
}

// Adds the listed variables behind the dataset's own and copies the records in; *firstvar is the
// 1-based number of the first. Once the counts are saved, each error path restores them.
int side_load_vars(sidesavedf* saved, int n, const int* list, int* firstvar) {
    if (serstat.tocidx < 0) return errret("no serset in use\n", RC_SYNTAX);
    side_store(saved);
    int N = serhdr.no;
    {
        keep sys(sysflag, u8{1});
        for (int k = 0; k < n; k++) {
            if (int rc = addvar("_delete", serhdr.type[list[k]])) {
                side_restore(saved);
                return rc;
            }
        }
    }
    *firstvar = saved->nvar + 1;
    // maxobs must exceed N: with maxobs 100 and N 120 the request is for 21.
    if (maxobs <= N) {
        if (int rc = repartobs(N - maxobs + 1)) {
            side_restore(saved);
            return error(rc);
        }
    }
    // Only ever raised. In a longer dataset the added variables are not filled beyond observation
    // N.
    if (nobs < N) nobs = N;
    for (int i = 0; i < N; i++) {
        if (int rc = pollbreak()) {
            side_restore(saved);
            return rc;
        }
        const char* rec = findobs(i);
        if (!rec) {
            side_restore(saved);
            return RC_READERR;
        }
        for (int k = 0; k < n; k++) {
            int v = list[k];
            // The added variable has the type of the serset's, so the bytes are copied without
            // conversion.
            std::memcpy(dtaptr(*firstvar + k, i + 1), rec + serstat.offsets[v],
                        static_cast<size_t>(bytlenc(serhdr.type[v])));
        }
    }
    return 0;
}

int side_load(sidesavedf* saved, int* firstvar) {
    int list[SER_MAXVARS];
    for (int v = 0; v < serhdr.nv; v++) list[v] = v;
    return side_load_vars(saved, serhdr.nv, list, firstvar);
}

// Writes the side-loaded values back over the records and restores the dataset's counts. It
// expects all variables in serset order from firstvar on, as side_load() leaves them.
int side_unload(const sidesavedf* saved, int firstvar, int idxvar) {
    int N = serhdr.no;
    for (int j = 0; j < N; j++) {
        // idxvar holds the observation to take for each record: values 3, 1, 2 put observation 3
        // into the first record. 0 keeps the order.
        int obs = idxvar ? idata(idxvar, j + 1) : j + 1;
        char* rec = findobs(j);
        if (!rec) {
            side_restore(saved);
            return RC_READERR;
        }
        for (int v = 0; v < serhdr.nv; v++)
            std::memcpy(rec + serstat.offsets[v], dtaptr(firstvar + v, obs),
                        static_cast<size_t>(bytlenc(serhdr.type[v])));
        // Set before the next findobs(), which writes the window out only when it is marked.
        serstat.dirty = 1;
    }
    side_restore(saved);
    return 0;
}

}  // namespace dorir
