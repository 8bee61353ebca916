// Graph files (gphfile.h): release checks, saving the current graph as an as-is file in 512-byte
// blocks with every write checked (a failed write erases the file), the read-problem messages,
// and the legacy player's file step.
#include "engine/graphics/gphfile.h"

#include <cstring>
#include <string>
#include <unistd.h>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/data/objnames.h"
#include "engine/files/fileio.h"
#include "engine/files/kvnewfile.h"
#include "engine/graphics/gdl.h"
#include "engine/graphics/gi.h"
#include "engine/graphics/gwin.h"
#include "engine/output/spout.h"
#include "engine/parse/tokenizer.h"

namespace dorir {

int replay_pausems() { return gwin_present() ? 1000 : 0; }

// The test for 65 and up comes first, so such a release is GDL_NEWER for whoever reads it. The
// decoder's answers are settled before the two players' own ranges. Release 33, for example, gives
// 0 to the decoder and to GPH_ASIS but 6004 to GPH_LEGACY. Release 8 gives 0 to the decoder and
// GPH_LEGACY but 6005 to GPH_ASIS.
int gph_release_check(int rel, int who) {
    if (rel >= 65) return GDL_NEWER;
    if (who == GPH_DECODER) {
        if (rel == 0 || rel == 8 || rel == 33) return 0;
        return rel <= 32 ? GDL_LEGACY : GDL_UPDATED;
    }
    if (rel == 0 || (rel >= 5 && rel <= 7)) return RC_BADFORMAT;
    if (rel <= 4 || rel == 8) return who == GPH_ASIS ? 6005 : 0;
    if (rel <= 32) return GDL_UPDATED;
    if (rel == 33) return who == GPH_ASIS ? 0 : 6004;
    return who == GPH_ASIS ? 6004 : GDL_UPDATED;
}

int graphreaderr(int code, const char* name) {
    if (code == 1) return 0;
    keep lev(c_outlev, u8{LEV_ERROR});
    spout_setcoloroflev();
    // A null or empty name is replaced by the generic word of the message.
    auto nm = [&](const char* dflt) { spout21(name && *name ? name : dflt); };
    switch (code) {
    case GDL_NOTLIST:
        nm("graph");
        spout21(" not Dorir gph as-is format\n");
        return RC_BADFORMAT;
    case GDL_LEGACY:
        spoutkdm("{p}");
        nm("file");
        spoutkdm(" old gph format; type {cmd:graph using {it:oldfile}, saving({it:newfile})} to convert to modern "
                 "format{p_end}\n");
        return RC_BADFORMAT;
    case GDL_UPDATED:
        spoutkdm("{p}");
        nm("gph file");
        spoutkdm(" is from an updated version of Dorir 10; type {dorir update all} to obtain the latest "
                 "updates{p_end}\n");
        return RC_BADFORMAT;
    case GDL_NEWER:
        spoutkdm("{p}");
        nm("gph file");
        spoutkdm(" is from a newer release of Dorir{p_end}\n");
        return RC_BADFORMAT;
    case 6004:
        // The command that opens an as-is file is named as this system has it: there is no
        // graph use here, and _asis use is what replays such a file.
        spoutkdm("{p}");
        nm("gph file");
        spoutkdm(" is an as-is file; use -_asis use- to open it{p_end}\n");
        return RC_BADFORMAT;
    case 6005:
        spoutkdm("{p}");
        nm("gph file");
        spoutkdm(" is not an as-is file; use -graph7 using- to open it{p_end}\n");
        return RC_BADFORMAT;
    default: spout21("error reading gph file\n"); return RC_READERR;
    }
}

int _asis_save_wrk(const char* filename, int replace) {
    ginfodf* gi = topgi_or_base();
    if (!gi->finished) return errret("no current graph\n", RC_FILENOTFOUND);
    // Rewinding flushes the window and turns the buffer from writing to reading. It comes before
    // kv_create, so a graph that cannot be read back creates no output.
    if (rewind_gio(&gi->gio)) return errret("could not access current graph to save\n", RC_FILENOTFOUND);
    // Written beside its name, which it takes only when whole: a failure keeps the old file.
    kvnewfiledf out;
    if (int rc = kv_create(&out, filename, replace ? KV_REPLACE : 0)) return rc;
    u8 block[512];
    int n = 0;
    bool ok = true;
    for (int b; ok && (b = getgiob(&gi->gio)) >= 0;) {
        block[n++] = static_cast<u8>(b);
        // A full block is written at once and n returns to 0, so at most 511 bytes are pending
        // after the loop and the closing byte has room. A stream of 1024 bytes gives two full
        // blocks and then a last write of one byte.
        if (n == 512) {
            ok = dorir_write(out.fd, block, 512) == 512;
            n = 0;
        }
    }
    if (ok) {
        block[n++] = 15;
        ok = dorir_write(out.fd, block, static_cast<size_t>(n)) == n;
    }
    out.quiet = true;
    // After a failed write the || skips kv_commit, so the new file is not given the name.
    if (!ok || kv_commit(&out)) return fierr(RC_DISKFULL, filename);
    fierr(697, filename);
    return 0;
}

int gph_file_release(const char* path) {
    const int fd = kv_open2(path, KV_NOMSG);
    if (fd < 0) return -1;
    u8 head[4];
    // The length is tested first, so a file shorter than four bytes gives -1 without its unset
    // bytes being looked at.
    const bool ok = dorir_read(fd, head, 4) == 4 && head[0] == 0x81 && head[1] == 0x84;
    kv_close(fd);
    return ok ? head[2] : -1;
}

// A negative result means there was no name, and the token read is put back for the next parser.
// Failures are positive codes, which is why the negative result of kv_open is negated. ctx is
// filled only on success.
int getnxtfi(gphreplaydf* ctx) {
    if (gettokfn(filesp)) {
        ungettok();
        return -1;
    }
    dflttype("gph");
    int fd = kv_open(filesp, 0);
    if (fd < 0) return -fd;
    u8 head[4];
    if (dorir_read(fd, head, 4) != 4 || head[0] != 0x81 || head[1] != 0x84) {
        kv_close(fd);
        return fierr(RC_BADFORMAT, filesp);
    }
    int rc = gph_release_check(head[2], GPH_LEGACY);
    if (rc) {
        kv_close(fd);
        // graphreaderr has no case for RC_BADFORMAT and would report it as a read error, so fierr
        // takes that code.
        return rc == RC_BADFORMAT ? fierr(RC_BADFORMAT, filesp) : graphreaderr(rc, filesp);
    }
    // The descriptor stays open, just past the four head bytes, and now belongs to ctx; the
    // failing paths above have closed it.
    ctx->fd = fd;
    ctx->release = head[2];
    ctx->byteorder = head[3];
    return 0;
}

}  // namespace dorir
