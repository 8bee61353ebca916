// The serset block (serblock.h): written from the current serset through a file handle, read
// back into a new serset. The reader checks the counts before it reads any per-variable field
// and refuses type codes no serset holds, so a damaged block is "file invalid or corrupted"
// (691), never a wild allocation or copy.
#include "engine/graphics/serblock.h"

#include <cstring>
#include <string>
#include <vector>

#include "engine/base/errors.h"
#include "engine/base/platform.h"
#include "engine/base/strutil.h"
#include "engine/data/vartype.h"
#include "engine/files/fhandle.h"
#include "engine/graphics/serset.h"

namespace dorir {

namespace {

// Fifteen letters and the NUL fill the array exactly, so the 16 bytes written and compared include
// the terminator.
const char serset_rw_signature[16] = "sersetreadwrite";

// Swaps from both ends inward: 00 00 00 05 becomes 05 00 00 00. A single byte is left as it is.
void revbytes(void* p, int n) {
    u8* b = static_cast<u8*>(p);
    for (int i = 0, j = n - 1; i < j; i++, j--) {
        u8 t = b[i];
        b[i] = b[j];
        b[j] = t;
    }
}

// A type code a serset can hold: a string width or a numeric type.
bool goodtype(int t) { return (t >= 1 && t <= ST_STRMAX) || (t >= ST_OLDBYTE && t <= ST_DOUBLE); }

int corrupt(const char* why) {
    return errret((std::string("file invalid or corrupted") + (*why ? ", " : "") + why + "\n").c_str(), RC_IO);
}

// Reads exactly n bytes; 0, or 691 (an I/O error, or too few bytes) after its message.
int readall(fhandledf* h, void* dst, int n) {
    if (n == 0) return 0;
    int got = stfile_byteread(h, dst, n, 1);
    // -4 and -2 must be told apart before the general negative test, which would otherwise report
    // them as I/O errors. -4 returns 1 with no message from here.
    if (got == -4) return 1;
    if (got == -2) return error(RC_SYNTAX);
    if (got < 0) return error(RC_IO);
    if (got < n) return corrupt("too few bytes returned on file read");
    return 0;
}

}  // namespace

int serset_stwrite(fhandledf* h) {
    if (serset_current() < 0) return 1;
    const serhdrdf& hd = serhdr;
    int nv = hd.nv;
    // Copies in fixed 4-byte integers, so the block's count fields keep their width.
    i32 n32 = nv, N = hd.no;
    u8 version = 2, order = 2;
    // Failures accumulate through the header and are reported once at the end; the record loop
    // stops at the first one.
    int bad = 0;
    bad |= stfile_bufwrite(h, serset_rw_signature, 16);
    bad |= stfile_bufwrite(h, &version, 1);
    bad |= stfile_bufwrite(h, &order, 1);
    bad |= stfile_bufwrite(h, &n32, 4);
    bad |= stfile_bufwrite(h, &N, 4);
    bad |= stfile_bufwrite(h, hd.type, nv);
    for (int v = 0; v < nv; v++) bad |= stfile_bufwrite(h, hd.name[v], SER_NAMELEN);
    for (int v = 0; v < nv; v++) bad |= stfile_bufwrite(h, hd.format[v], SER_FMTLEN);
    bad |= stfile_bufwrite(h, hd.min, nv * 8);
    bad |= stfile_bufwrite(h, hd.max, nv * 8);
    int lrecl = serset_lrecl();
    for (int i = 0; i < N && !bad; i++) {
        const char* rec = findobs(i);
        if (!rec) return RC_READERR;
        bad |= stfile_bufwrite(h, rec, lrecl);
    }
    return bad ? error(RC_IO) : 0;
}

int serset_stread(fhandledf* h) {
    // Remembered because a version 1 block may lack the signature; the 16 bytes tried as one must
    // then be read again as data.
    i64 pos = stfile_pos(h, 0, 1);
    if (pos < 0) return errret("cannot seek in file (serset_read)\n", 9850);
    int version = 1;
    char sig[16];
    int got = stfile_byteread(h, sig, 16, 1);
    if (got == -4) return 1;
    if (got == -2) return error(RC_SYNTAX);
    if (got < 0) return error(RC_IO);
    // Fewer than 16 bytes is not yet an error: the reader goes back to pos and lets the field
    // reads below report what is short.
    if (got == 16 && std::strncmp(sig, serset_rw_signature, 16) == 0) {
        u8 v;
        if (int rc = readall(h, &v, 1)) return rc;
        if (v > 2) return errret("file format more modern than your Dorir\n", RC_BADFORMAT);
        if (v == 0) return errret("file invalid\n", RC_BADFORMAT);
        version = v;
    } else if (stfile_pos(h, pos, 0) < 0) {
        return errret("cannot seek in file (serset_read)\n", 9851);
    }
    serinit_begin();
    u8 order;
    i32 nv, N;
    if (int rc = readall(h, &order, 1)) return rc;
    if (int rc = readall(h, &nv, 4)) return rc;
    // Both counts must be in host order before the range check: 3 stored most significant byte
    // first would otherwise read as 50331648 and be refused.
    if (order != 2) revbytes(&nv, 4);
    if (int rc = readall(h, &N, 4)) return rc;
    if (order != 2) revbytes(&N, 4);
    // This bound protects the fixed arrays below, which are filled according to nv.
    if (nv < 1 || nv > SER_MAXVARS || N < 0) return corrupt("");
    u8 types[SER_MAXVARS];
    char names[SER_MAXVARS][SER_NAMELEN];
    // Zeroed because version 1 fills just the first 12 bytes of each slot.
    char formats[SER_MAXVARS][SER_FMTLEN] = {};
    double mins[SER_MAXVARS], maxs[SER_MAXVARS];
    if (int rc = readall(h, types, nv)) return rc;
    // Checked before the types are used to lay out records or to choose how many bytes to reverse.
    for (int v = 0; v < nv; v++)
        if (!goodtype(types[v])) return corrupt("");
    for (int v = 0; v < nv; v++) {
        if (int rc = readall(h, names[v], SER_NAMELEN)) return rc;
        // The slot comes from the file and may lack a terminator; the last byte is forced to NUL
        // before the name is used as a string.
        names[v][SER_NAMELEN - 1] = 0;
    }
    int fmtlen = version == 2 ? SER_FMTLEN : 12;
    for (int v = 0; v < nv; v++) {
        if (int rc = readall(h, formats[v], fmtlen)) return rc;
        formats[v][fmtlen - 1] = 0;
    }
    if (int rc = readall(h, mins, nv * 8)) return rc;
    if (int rc = readall(h, maxs, nv * 8)) return rc;
    if (order != 2)
        for (int v = 0; v < nv; v++) {
            revbytes(&mins[v], 8);
            revbytes(&maxs[v], 8);
        }
    for (int v = 0; v < nv; v++) serinit_addvar(names[v], formats[v], types[v]);
    if (int rc = serinit_finish_addvar()) return rc;
    // The extremes are taken from the block, since the records below are read as raw bytes and
    // nothing here computes them again.
    for (int v = 0; v < nv; v++) {
        serhdr.min[v] = mins[v];
        serhdr.max[v] = maxs[v];
    }
    int lrecl = serset_lrecl();
    for (i32 i = 0; i < N; i++) {
        if (int rc = pollbreak()) return rc;
        char* rec = addobs();
        if (!rec) return RC_READERR;
        if (int rc = readall(h, rec, lrecl)) {
            // addobs has already counted the record whose read failed, so the count is taken back
            // by one.
            serhdr.no--;  // the records read so far stay
            return rc;
        }
        // Numeric fields are reversed one by one at their own width; string fields are byte
        // sequences and have no byte order.
        if (order != 2)
            for (int v = 0; v < nv; v++)
                if (types[v] >= ST_OLDBYTE) revbytes(rec + serset_offset(v), bytlenc(types[v]));
    }
    serinit_set_retvals();
    return 0;
}

}  // namespace dorir
