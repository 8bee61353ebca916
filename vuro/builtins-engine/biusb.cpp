// The Vuro built-ins over saved estimator states: kv_sys_putusb, kv_sys_getusb, their stripe
// and e() matrix forms, and kv_sys_lastest. The converters between objects and vectors are
// engine/matrix/usbvec.h's, with the anova and manova models' own pair for kinds 14 and 16.
// Results other than argument errors come back as the function's value. A put that would leave
// the coefficient names and "_b" or "VCE" of different sizes is taken back (503).
#include <cstring>
#include <string>

#include "engine/base/rc.h"
#include "engine/base/reset.h"
#include "engine/data/dm.h"
#include "engine/data/results.h"
#include "engine/estimation/linear/anova.h"
#include "engine/estimation/linear/manova.h"
#include "engine/matrix/matstore.h"
#include "engine/matrix/mstripe.h"
#include "engine/matrix/usbstate.h"
#include "engine/matrix/usbvec.h"
#include "vuro/builtins-engine/bieng.h"

namespace dorir {

namespace {

// An empty argument gives an empty vector, which the r.size() <= 3 test in the three puts turns
// into RC_DATANOTTRUE before r[2] is read.
usbreal realvec(const mmatdf* m) {
    usbreal r(static_cast<size_t>(m_nel(m)));
    for (i64 k = 0; k < m_nel(m); k++) r[static_cast<size_t>(k)] = m_realel(m, k);
    return r;
}

usbstr strvec(const mmatdf* m) {
    usbstr s;
    bitext t;
    for (i64 k = 0; k < m_nel(m); k++) s.emplace_back(t.get(m, k));
    return s;
}

// The common checks; for a get the outputs are emptied at once. False with m_xrc set.
bool usbargs(int nargs, bool put, std::string* name) {
    const mmatdf* n = bi_arg(nargs, 0);
    mmatdf* r = bi_arg(nargs, 1);
    mmatdf* s = bi_arg(nargs, 2);
    if (!bi_check(n, {B_MAT, B_SCALAR, B_STRING})) return false;
    bitext t;
    // The name is copied out before the outputs are remade, so emptying them cannot change the
    // text that the caller looks up.
    name->assign(t.text(n, 0));
    if (put) return bi_check(r, {B_MAT, B_ROWVEC, B_REAL}) && bi_check(s, {B_MAT, B_ROWVEC, B_STRING});
    if (!bi_check(r, {B_MAT}) || !bi_check(s, {B_MAT})) return false;
    // Both outputs become 1 x 0 here, so a get that finds nothing returns its code with empty
    // vectors and not with the caller's old contents.
    return !m_remkmat(r, MT_REAL, VW_ARRAY, 1, 0) && !m_remkmat(s, MT_STRING, VW_ARRAY, 1, 0);
}

// Writes the vectors of a get into the output arguments; false after 3900.
bool putout(int nargs, const usbreal& r, const usbstr& s) {
    mmatdf* R = bi_arg(nargs, 1);
    mmatdf* S = bi_arg(nargs, 2);
    // The sizes are compared as size_t before the casts to int below, so a length over M_MAXDIM
    // cannot wrap into a small dimension.
    if (r.size() > static_cast<size_t>(M_MAXDIM) || s.size() > static_cast<size_t>(M_MAXDIM)) return bi_fail(3900);
    if (m_remkmat(R, MT_REAL, VW_ARRAY, 1, static_cast<int>(r.size())) ||
        m_remkmat(S, MT_STRING, VW_ARRAY, 1, static_cast<int>(s.size())))
        return false;
    // An empty vector may have a null data(), which memcpy must not be given even for zero bytes.
    if (!r.empty()) std::memcpy(m_dbl(R), r.data(), sizeof(double) * r.size());
    for (size_t k = 0; k < s.size(); k++)
        if (bi_setstr(S, static_cast<i64>(k), s[k])) return false;
    return true;
}

// After a put of name in kind (0 or the Break code rc): the coefficient names and "_b" or
// "VCE" that no longer fit take back what was put, with 503; otherwise rc.
int keepnamesfit(int rc, const char* name, int kind) {
    // Codes other than 0 and 1 pass straight through with nothing taken back. A Break code is
    // checked like a success, since the put counts as done in both cases.
    if (rc != 0 && rc != 1) return rc;
    const std::string n = name;
    if ((n != "colnames" && n != "_b" && n != "VCE") || estnames_check().empty()) return rc;
    // The entry is found again by name and kind: DM_ESTRESULT from biputusb, DM_ECOLNAMES from
    // biputstripe. RC_CONFORM then replaces rc, even a Break code.
    dmrm(dmfind0(name, static_cast<dmkind>(kind)));
    return RC_CONFORM;
}

// Chooses the converter by kind. bigetusb makes the same choice from the stored level, so a kind
// added here needs its match there.
int putkind(int kind, const char* name, const usbreal& r, const usbstr& s) {
    if (kind == USB_ANOVA) return put_usb_anova(name, r, s);
    if (kind == USB_MANOVA) return put_usb_manova(name, r, s);
    // dynmattype is shared state. biputematrix calls usb_put with the same kind but sets
    // DM_EMATRIX, so the value has to be set again before each matrix put.
    if (kind == USB_MATRIX) dynmattype = DM_ESTRESULT;
    return usb_put(kind, name, r, s);
}

void biputusb(int nargs, int) {
    m_xeqerrid = "kv_sys_putusb()";
    std::string name;
    if (!usbargs(nargs, true, &name)) return;
    const usbreal r = realvec(bi_arg(nargs, 1));
    const usbstr s = strvec(bi_arg(nargs, 2));
    int rc;
    // Four or more reals are required, which also makes r[2] below readable. A name already held
    // as DM_ESTRESULT is refused, not replaced.
    if (r.size() <= 3)
        rc = RC_DATANOTTRUE;
    else if (dmfind0(name.c_str(), DM_ESTRESULT))
        rc = RC_DEFINED;
    else {
        const double k = r[2];
        // The third real carries the kind and is cut to an integer after the range test: 16.9 is
        // put as kind 16, while 0.5 and 18 give 459.
        rc = k >= 1 && k < 18 ? keepnamesfit(putkind(static_cast<int>(k), name.c_str(), r, s), name.c_str(), DM_ESTRESULT) : 459;
    }
    bi_closedbl(nargs, rc);
}

void bigetusb(int nargs, int) {
    m_xeqerrid = "kv_sys_getusb()";
    std::string name;
    if (!usbargs(nargs, false, &name)) return;
    const void* p = dmfind0(name.c_str(), DM_ESTRESULT);
    usbreal r;
    usbstr s;
    int rc = RC_NOTFOUND;
    if (p) {
        const int level = dmheader(const_cast<void*>(p))->level;
        if (level == USB_ANOVA)
            rc = get_usb_anova(p, &r, &s);
        else if (level == USB_MANOVA)
            rc = get_usb_manova(p, &r, &s);
        else if (level >= 1 && level <= 17) {
            if (level == USB_MATRIX) dynmattype = DM_ESTRESULT;
            rc = usb_get(level, name.c_str(), p, &r, &s);
        } else
            rc = RC_DATANOTTRUE;
    }
    // After a Break (1) the vectors are still handed over; with another nonzero code they stay 1 x
    // 0 from usbargs. When putout fails, the call ends there without a return value.
    if ((rc == 0 || rc == 1) && !putout(nargs, r, s)) return;
    bi_closedbl(nargs, rc);
}

void biputstripe(int nargs, int) {
    m_xeqerrid = "kv_sys_putusbstripe()";
    std::string name;
    if (!usbargs(nargs, true, &name)) return;
    const usbreal r = realvec(bi_arg(nargs, 1));
    int rc;
    if (r.size() <= 3)
        rc = RC_DATANOTTRUE;
    else if (dmfind0(name.c_str(), DM_ECOLNAMES))
        rc = RC_DEFINED;
    else if (r[2] < 15 || r[2] >= 16)
        rc = RC_DATANOTTRUE;
    else
        rc = keepnamesfit(usb_put(USB_MSTRIPE, name.c_str(), r, strvec(bi_arg(nargs, 2))), name.c_str(), DM_ECOLNAMES);
    bi_closedbl(nargs, rc);
}

void bigetstripe(int nargs, int) {
    m_xeqerrid = "kv_sys_getusbstripe()";
    std::string name;
    if (!usbargs(nargs, false, &name)) return;
    const void* p = dmfind0(name.c_str(), DM_ECOLNAMES);
    usbreal r;
    usbstr s;
    int rc = RC_NOTFOUND;
    if (p) rc = dmheader(const_cast<void*>(p))->level == USB_MSTRIPE ? usb_get(USB_MSTRIPE, name.c_str(), p, &r, &s) : 459;
    if ((rc == 0 || rc == 1) && !putout(nargs, r, s)) return;
    bi_closedbl(nargs, rc);
}

// The inner name of an e() name ("e(" at least one character ")"), or false.
bool ematrixname(const std::string& text, std::string* inner) {
    // "e()" has three characters and is refused. "e(V)" has four, and copying 4 - 3 = 1 character
    // from position 2 gives "V".
    if (text.size() < 4 || text.compare(0, 2, "e(") != 0 || text.back() != ')') return false;
    inner->assign(text, 2, text.size() - 3);
    return true;
}

void biputematrix(int nargs, int) {
    m_xeqerrid = "kv_sys_putematrix()";
    std::string name, inner;
    if (!usbargs(nargs, true, &name)) return;
    const usbreal r = realvec(bi_arg(nargs, 1));
    int rc;
    if (r.size() <= 3)
        rc = RC_DATANOTTRUE;
    else if (!ematrixname(name, &inner) || dmfind0(inner.c_str(), DM_EMATRIX))
        rc = RC_DEFINED;
    else if (r[2] < 1 || r[2] >= 2)
        rc = RC_DATANOTTRUE;
    else {
        dynmattype = DM_EMATRIX;
        rc = usb_put(USB_MATRIX, inner.c_str(), r, strvec(bi_arg(nargs, 2)));
    }
    bi_closedbl(nargs, rc);
}

void bigetematrix(int nargs, int) {
    m_xeqerrid = "kv_sys_getematrix()";
    std::string name, inner;
    if (!usbargs(nargs, false, &name)) return;
    // A name of the wrong form counts as not found.
    const void* p = ematrixname(name, &inner) ? dmfind0(inner.c_str(), DM_EMATRIX) : nullptr;
    usbreal r;
    usbstr s;
    int rc = RC_NOTFOUND;
    if (p) {
        if (dmheader(const_cast<void*>(p))->level != USB_MATRIX) {
            rc = RC_DATANOTTRUE;
        } else {
            dynmattype = DM_EMATRIX;
            rc = usb_get(USB_MATRIX, inner.c_str(), p, &r, &s);
        }
    }
    if ((rc == 0 || rc == 1) && !putout(nargs, r, s)) return;
    bi_closedbl(nargs, rc);
}

void bilastest(int nargs, int) {
    m_xeqerrid = "kv_sys_lastest()";
    if (nargs == 1) return static_cast<void>(bi_fail(3001));
    if (nargs == 0) {
        mmatdf* r = bi_mk(MT_STRING, 1, 2);
        if (!r) return;
        // When lastest is 0, both cells stay as bi_mk made them.
        if (lastest && (bi_setstr(r, 0, maple2word(lastest)) || bi_setstr(r, 1, lastest_op ? "t" : "f")))
            return vo_freemat(r);
        return static_cast<void>(bi_close(0, r));
    }
    const mmatdf* s = bi_arg(nargs, 0);
    const mmatdf* set = bi_arg(nargs, 1);
    if (!bi_check(s, {B_MAT, B_STRING, B_ROWVEC}) || !bi_check(set, {B_MAT, B_SCALAR, B_REAL})) return;
    bool known = false;
    int code = -1;
    char flag = 0;
    // A width other than 2 leaves known false, so the answer is 0 and not an error.
    if (s->cols == 2) {
        bitext t;
        code = mapword2le(std::string(t.text(s, 0)).c_str());
        const std::string_view f = t.text(s, 1);
        // Only the first character counts, so "true" passes as 't'. An empty text gives 0, which
        // matches neither letter.
        flag = f.empty() ? 0 : f[0];
        known = code != -1 && (flag == 't' || flag == 'f');
    }
    // With set equal to 0 the call only tests whether the pair is known; the globals change for a
    // known pair and a nonzero set.
    if (known && m_realel(set, 0) != 0) {
        lastest = code;
        lastest_op = flag == 't' ? 1 : 0;
    }
    bi_closedbl(nargs, known ? 1 : 0);
}

}  // namespace

static const resetter reset_here({});

void install_biusb() {
    bi_install("kv_sys_putusb", biputusb);
    bi_install("kv_sys_getusb", bigetusb);
    bi_install("kv_sys_putusbstripe", biputstripe);
    bi_install("kv_sys_getusbstripe", bigetstripe);
    bi_install("kv_sys_putematrix", biputematrix);
    bi_install("kv_sys_getematrix", bigetematrix);
    bi_install("kv_sys_lastest", bilastest);
}

}  // namespace dorir
