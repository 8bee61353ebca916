// The file built-ins over the run-time file table (vuro/compiler/rtf.h): fopen, fclose,
// fautoclose, fstatus, fread, fget, fgetnl, fwrite, fput, fseek, ftruncate, fgetmatrix,
// fputmatrix, unlink and tmpfilename. Each plain form raises a failure as a run-time error; the
// form whose name begins with "_" returns the negative code instead. Argument errors and an
// invalid handle are raised by both forms.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/loopstate.h"
#include "engine/base/reset.h"
#include "engine/base/tmpnames.h"
#include "engine/files/fileio.h"
#include "engine/files/paths.h"
#include "engine/files/sysdirs.h"
#include "vuro/builtins-engine/bifileframe.h"
#include "vuro/compiler/rtf.h"
#include "vuro/compiler/vocopy.h"
#include "vuro/compiler/vomem.h"
#include "vuro/ops/opstr.h"

namespace dorir {

// ---- shared with the path and directory built-ins ---------------------------------------------

std::string bi_ctext(const mmatdf* m) {
    std::string s = bi_bytes(m);
    const size_t z = s.find('\0');
    if (z != std::string::npos) s.resize(z);
    return s;
}

std::string bi_bytes(const mmatdf* m) {
    char buf[VW_SBUF];
    const char* bytes;
    i64 n;
    op_eltext(m, 0, buf, &bytes, &n);
    return std::string(bytes, static_cast<size_t>(n));
}

void bi_closenostr(int n) {
    if (mmatdf* r = m_mkmat(m_tname, MT_STRING, 0, 0)) bi_close(n, r);
}

namespace {

// The slot a handle (checked to be a real 1 x 1) names; -1 with m_xrc 3601 when not open.
int openslot(const mmatdf* fh) {
    const int h = m_rtf_fh(fh);
    if (h < 0) m_xrc = 3601;
    return h;
}

// The handle as the first argument of a built-in that takes nothing else.
int handle1(int nargs) {
    const mmatdf* fh = bi_arg(nargs, 0);
    if (!bi_check(fh, {B_MAT, B_SCALAR, B_REAL})) return -1;
    return openslot(fh);
}

// A negative code raised by a plain form (Break after the operation is raised in both).
void raise(i64 code) { m_xrc = static_cast<int>(-code); }

// ---- opening and closing -------------------------------------------------------------------------

void fopen_u(int nargs, bool underscore) {
    m_xeqerrid = underscore ? "_fopen()" : "fopen()";
    const mmatdf* fn = bi_arg(nargs, 0);
    const mmatdf* md = bi_arg(nargs, 1);
    if (!bi_check(fn, {B_MAT, B_SCALAR, B_STRING}) || !bi_check(md, {B_MAT, B_SCALAR, B_STRING})) return;
    bool pub = false;
    if (nargs == 3) {
        const mmatdf* p = bi_arg(nargs, 2);
        if (!bi_check(p, {B_MAT, B_SCALAR, B_REAL})) return;
        pub = bi_scalar(p) != 0;
    }
    const std::string mode = bi_ctext(md);
    if (!m_rtf_mode(mode.c_str())) return static_cast<void>(bi_fail(3603));
    const std::string name = bi_ctext(fn);
    if (name.empty() || name.size() > 499) return static_cast<void>(bi_fail(3602));
    const i64 h = m_rtf_open(name.c_str(), mode.c_str(), pub, underscore);
    if (h < 0 && !underscore) return raise(h);
    bi_closedbl(nargs, static_cast<double>(h));
}

void bifopen(int nargs, int) { fopen_u(nargs, false); }
void bi_fopen(int nargs, int) { fopen_u(nargs, true); }

void fclose_u(int nargs, bool underscore) {
    m_xeqerrid = underscore ? "_fclose()" : "fclose()";
    const int h = handle1(nargs);
    if (h < 0) return;
    m_rtf_close(h);
    if (bi_break()) return;
    if (underscore)
        bi_closedbl(nargs, 0);
    else
        bi_closevoid(nargs);
}

void bifclose(int nargs, int) { fclose_u(nargs, false); }
void bi_fclose(int nargs, int) { fclose_u(nargs, true); }

void bifautoclose(int nargs, int) {
    m_xeqerrid = "fautoclose()";
    const int h = handle1(nargs);
    if (h < 0) return;
    m_rtf_autoclose(h);
    bi_closevoid(nargs);
}

void bifstatus(int nargs, int) {
    m_xeqerrid = "fstatus()";
    const int h = handle1(nargs);
    if (h < 0) return;
    const i64 s = m_rtf_status(h);
    if (bi_break()) return;
    bi_closedbl(nargs, static_cast<double>(s));
}

// ---- reading -----------------------------------------------------------------------------------

void fread_u(int nargs, bool underscore) {
    m_xeqerrid = underscore ? "_fread()" : "fread()";
    const mmatdf* fh = bi_arg(nargs, 0);
    const mmatdf* nm = bi_arg(nargs, 1);
    if (!bi_check(fh, {B_MAT, B_SCALAR, B_REAL}) || !bi_check(nm, {B_MAT, B_SCALAR, B_REAL})) return;
    const int h = openslot(fh);
    if (h < 0) return;
    const double v = bi_scalar(nm);
    if (!(v >= 0 && v < 2147483647.0)) return static_cast<void>(bi_fail(3300));
    const i64 n = static_cast<i64>(v);
    if (n == 0) {
        m_rtf_read(h, nullptr, 0);
        if (bi_break()) return;
        return bi_closestr(nargs, "", 0);
    }
    std::unique_ptr<char[]> buf(new (std::nothrow) char[static_cast<size_t>(n) + 1]);
    if (!buf) return static_cast<void>(bi_fail(3900));
    const i64 r = m_rtf_read(h, buf.get(), n);
    if (bi_break()) return;
    if (r < 0) {
        if (r != -1 && !underscore) return raise(r);
        return bi_closenostr(nargs);
    }
    bi_closestr(nargs, buf.get(), static_cast<long>(r));
}

void bifread(int nargs, int) { fread_u(nargs, false); }
void bi_fread(int nargs, int) { fread_u(nargs, true); }

void fget_u(int nargs, bool underscore, bool keepnl) {
    m_xeqerrid = keepnl ? (underscore ? "_fgetnl()" : "fgetnl()") : (underscore ? "_fget()" : "fget()");
    const int h = handle1(nargs);
    if (h < 0) return;
    std::unique_ptr<char[]> buf(new (std::nothrow) char[RTF_LINEMAX]);
    if (!buf) return static_cast<void>(bi_fail(3900));
    const rtfline line(buf.get(), RTF_LINEMAX);
    const i64 r = keepnl ? m_rtf_fgetnl(h, line) : m_rtf_fget(h, line);
    if (r < 0) {
        if (r != -1 && !underscore) return raise(r);
        return bi_closenostr(nargs);
    }
    if (bi_break()) return;
    bi_closestr(nargs, buf.get(), static_cast<long>(r));
}

void bifget(int nargs, int) { fget_u(nargs, false, false); }
void bi_fget(int nargs, int) { fget_u(nargs, true, false); }
void bifgetnl(int nargs, int) { fget_u(nargs, false, true); }
void bi_fgetnl(int nargs, int) { fget_u(nargs, true, true); }

void fgetmatrix_u(int nargs, bool underscore) {
    m_xeqerrid = underscore ? "_fgetmatrix()" : "fgetmatrix()";
    const int h = handle1(nargs);
    if (h < 0) return;
    mmatdf* m = nullptr;
    const i64 r = m_rtf_read_matrix(h, &m);
    // A matrix the object layer could not make was raised there, in both forms.
    if (m_xrc) return;
    if (bi_break()) {
        if (m) vo_freemat(m);
        return;
    }
    if (r == 0) {
        if (!bi_close(nargs, m)) return;
        return;
    }
    if (r != -1 && !underscore) return raise(r);
    bi_closevoid(nargs);
}

void bifgetmatrix(int nargs, int) { fgetmatrix_u(nargs, false); }
void bi_fgetmatrix(int nargs, int) { fgetmatrix_u(nargs, true); }

// ---- writing -----------------------------------------------------------------------------------

// Pushes the code (underscore) or raises a failure and pushes void.
void closecode(int nargs, bool underscore, i64 code) {
    if (bi_break()) return;
    if (underscore) return bi_closedbl(nargs, static_cast<double>(code));
    if (code < 0) return raise(code);
    bi_closevoid(nargs);
}

void fwrite_u(int nargs, bool underscore, bool line) {
    m_xeqerrid = line ? (underscore ? "_fput()" : "fput()") : (underscore ? "_fwrite()" : "fwrite()");
    const mmatdf* fh = bi_arg(nargs, 0);
    const mmatdf* s = bi_arg(nargs, 1);
    if (!bi_check(fh, {B_MAT, B_SCALAR, B_REAL}) || !bi_check(s, {B_MAT, B_SCALAR, B_STRING})) return;
    const int h = openslot(fh);
    if (h < 0) return;
    std::string bytes = bi_bytes(s);
    // A line goes out with its LF in one write: both or neither reach the file.
    if (line) bytes += '\n';
    const i64 r = m_rtf_write(h, bytes.data(), static_cast<i64>(bytes.size()));
    closecode(nargs, underscore, r < 0 ? r : 0);
}

void bifwrite(int nargs, int) { fwrite_u(nargs, false, false); }
void bi_fwrite(int nargs, int) { fwrite_u(nargs, true, false); }
void bifput(int nargs, int) { fwrite_u(nargs, false, true); }
void bi_fput(int nargs, int) { fwrite_u(nargs, true, true); }

void fputmatrix_u(int nargs, bool underscore) {
    m_xeqerrid = underscore ? "_fputmatrix()" : "fputmatrix()";
    const mmatdf* fh = bi_arg(nargs, 0);
    const mmatdf* x = bi_arg(nargs, 1);
    if (!bi_check(fh, {B_MAT, B_SCALAR, B_REAL}) || !bi_check(x, {B_MAT})) return;
    const int h = openslot(fh);
    if (h < 0) return;
    closecode(nargs, underscore, m_rtf_write_matrix(h, x));
}

void bifputmatrix(int nargs, int) { fputmatrix_u(nargs, false); }
void bi_fputmatrix(int nargs, int) { fputmatrix_u(nargs, true); }

// ---- position ----------------------------------------------------------------------------------

void fseek_u(int nargs, bool underscore) {
    m_xeqerrid = underscore ? "_fseek()" : "fseek()";
    const mmatdf* fh = bi_arg(nargs, 0);
    const mmatdf* off = bi_arg(nargs, 1);
    const mmatdf* wh = bi_arg(nargs, 2);
    for (const mmatdf* a : {fh, off, wh})
        if (!bi_check(a, {B_MAT, B_SCALAR, B_REAL})) return;
    const int h = openslot(fh);
    if (h < 0) return;
    const double o = bi_scalar(off), w = bi_scalar(wh);
    if (!(o > -9.2e18 && o < 9.2e18) || o != static_cast<double>(static_cast<i64>(o)))
        return static_cast<void>(bi_fail(3300));
    if (w != -1 && w != 0 && w != 1) return static_cast<void>(bi_fail(3300));
    const i64 r = m_rtf_seek(h, static_cast<i64>(o), static_cast<int>(w));
    if (bi_break()) return;
    if (underscore) return bi_closedbl(nargs, static_cast<double>(r));
    if (r < 0) return raise(r);
    bi_closevoid(nargs);
}

void bifseek(int nargs, int) { fseek_u(nargs, false); }
void bi_fseek(int nargs, int) { fseek_u(nargs, true); }

void ftruncate_u(int nargs, bool underscore) {
    m_xeqerrid = underscore ? "_ftruncate()" : "ftruncate()";
    const int h = handle1(nargs);
    if (h < 0) return;
    const i64 r = m_rtf_truncate(h);
    if (stopflag) return static_cast<void>(bi_fail(MX_BREAK));
    if (underscore) return bi_closedbl(nargs, static_cast<double>(r));
    if (r < 0) return raise(r);
    bi_closevoid(nargs);
}

void biftruncate(int nargs, int) { ftruncate_u(nargs, false); }
void bi_ftruncate(int nargs, int) { ftruncate_u(nargs, true); }

// ---- files and names ---------------------------------------------------------------------------

// Erases a file; 0, or the positive code.
int unlink_u(const mmatdf* fn) {
    if (!vo_ismat(fn)) return 3102;
    if (fn->rows != 1 || fn->cols != 1) return 3204;
    if (fn->eltype != MT_STRING) return 3254;
    std::string name = bi_ctext(fn);
    if (name.empty() || name.size() > 499) return 3602;
    if (name.find("://") != std::string::npos) return 3621;
    name = prochome(name);
    if (filepf[0] && name[0] != '/') name = std::string(filepf) + name;
    const int fd = kv_open(name.c_str(), KV_NOMSG | KV_NOURL);
    if (fd < 0) return 0;
    kv_close(fd);
    return realfileerase(name, 0) ? 3621 : 0;
}

void biunlink(int nargs, int) {
    m_xeqerrid = "unlink()";
    if (const int rc = unlink_u(bi_arg(nargs, 0))) return static_cast<void>(bi_fail(rc));
    if (bi_break()) return;
    bi_closevoid(nargs);
}

void bi_unlink(int nargs, int) {
    m_xeqerrid = "_unlink()";
    const int rc = unlink_u(bi_arg(nargs, 0));
    if (bi_break()) return;
    bi_closedbl(nargs, -rc);
}

void bitmpfilename(int nargs, int) {
    m_xeqerrid = "tmpfilename()";
    // The names lie in the session's private temporary directory (mode 0700), where no other
    // user can plant a file or a link under a name to come.
    char buf[TMPFN_LEN];
    mktmpfn(buf);
    if (bi_break()) return;
    bi_closestr(nargs, buf, static_cast<long>(std::strlen(buf)));
}

const bool installed = [] {
    bi_install("fopen", bifopen);
    bi_install("_fopen", bi_fopen);
    bi_install("fclose", bifclose);
    bi_install("_fclose", bi_fclose);
    bi_install("fautoclose", bifautoclose);
    bi_install("fstatus", bifstatus);
    bi_install("fread", bifread);
    bi_install("_fread", bi_fread);
    bi_install("fget", bifget);
    bi_install("_fget", bi_fget);
    bi_install("fgetnl", bifgetnl);
    bi_install("_fgetnl", bi_fgetnl);
    bi_install("fwrite", bifwrite);
    bi_install("_fwrite", bi_fwrite);
    bi_install("fput", bifput);
    bi_install("_fput", bi_fput);
    bi_install("fseek", bifseek);
    bi_install("_fseek", bi_fseek);
    bi_install("ftruncate", biftruncate);
    bi_install("_ftruncate", bi_ftruncate);
    bi_install("fgetmatrix", bifgetmatrix);
    bi_install("_fgetmatrix", bi_fgetmatrix);
    bi_install("fputmatrix", bifputmatrix);
    bi_install("_fputmatrix", bi_fputmatrix);
    bi_install("unlink", biunlink);
    bi_install("_unlink", bi_unlink);
    bi_install("tmpfilename", bitmpfilename);
    return true;
}();

}  // namespace

static const resetter reset_here({});

}  // namespace dorir
