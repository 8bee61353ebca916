// The revar command: the variable list with its time-series operators spelled canonically.
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "engine/base/errors.h"
#include "engine/base/platform.h"
#include "engine/base/tmpnames.h"
#include "engine/data/chars.h"
#include "engine/data/dataset.h"
#include "engine/data/memory.h"
#include "engine/data/results.h"
#include "engine/data/vartype.h"
#include "engine/kernel/handlers.h"
#include "engine/parse/parse.h"
#include "engine/parse/strpool.h"
#include "engine/parse/tsops.h"
#include "engine/parse/varlist.h"

namespace dorir {

// Appends a name to the result in buf (at *len), after a blank unless it is the first; 1000
// when the result would fill buf.
static int addname(std::span<char> buf, long* len, const char* name) {
    long n = static_cast<long>(std::strlen(name));
    // Counts the separating blank and keeps one byte for the terminating zero. With a buffer of 10
    // and *len at 4, a name of 4 letters fits (9), and one of 5 is refused (10).
    if (*len + (*len ? 1 : 0) + n >= static_cast<long>(buf.size())) return error(RC_SYSLIMIT);
    if (*len) buf[static_cast<size_t>((*len)++)] = ' ';
    // Copying n + 1 bytes takes the zero along, so buf is a complete string after each call.
    std::memcpy(buf.data() + *len, name, static_cast<size_t>(n) + 1);
    *len += n;
    return 0;
}

static int revarlist_u(const cmdline& line, std::span<char> out, long* len) {
    // Indexed by variable number, which starts at 1, hence the extra element. Marking first and
    // listing afterwards gives each variable once, in dataset order, however often it was named.
    std::unique_ptr<u8[]> mark(new (std::nothrow) u8[static_cast<size_t>(nvar) + 1]());
    if (!mark) return error(RC_NOMEM);
    for (int i = 0; i < line.nvars; i++) mark[realvarlist(i)] = 1;
    for (int v = 1; v <= nvar; v++)
        if (mark[v])
            if (int rc = addname(out, len, varlist[v - 1])) return rc;
    return 0;
}

static void revarabort() {
    // revarsub moves i_nvar up only when it succeeds, so the variables above it are exactly those
    // added by the failed run.
    for (int v = i_nvar + 1; v <= nvar; v++) charsave(varlist[v - 1], "tsrevar", nullptr);
}

static int revarsub(const cmdline& line, std::span<char> out, long* len) {
    for (int i = 0; i < line.nvars; i++) {
        if (int rc = pollbreak()) return rc;
        rcpdf* r = realrcp(i);
        // An entry without an operator needs no new variable and goes into the result under its
        // own name.
        if (!r) {
            if (int rc = addname(out, len, varlist[line.var(i) - 1])) return rc;
            continue;
        }
        int op = varlist_rcp[i].var;
        std::string spelled = rcpvarname(r, op);
        // The canonical spelling is the key: a new variable is created only when no variable is
        // found for it.
        int v = revarfind(spelled.c_str());
        if (!v) {
            char name[16];
            mktmpvn(name);
            if (int rc = addvar(name, rcptype(typlist[op - 1], r))) return rc;
            v = nvar;
            // The new variable takes the display format of the variable under the operator; its
            // type is worked out from that variable and the operator.
            std::memcpy(fmtlist[v - 1], fmtlist[op - 1], sizeof(fmt_t));
            // Observations outside the in range are set to missing, so every row of the new
            // variable has a defined value.
            for (int j = 1; j <= nobs; j++) store(v, j, j < line.first || j > line.last ? misval : rkorvi_data(i, j));
            if (int rc = charsave(name, "tsrevar", spelled.c_str())) return rc;
        }
        if (int rc = addname(out, len, varlist[v - 1])) return rc;
    }
    i_nvar = nvar;
    return 0;
}

int revar() {
    cmdline line;
    if (int rc = parse({.opable = 0, .tsok = 0}, &line)) return rc;
    int list = findopt("list", 1, 0);
    int sub = findopt("substitute", 3, 0);
    // The two options exclude each other, and giving neither means substitute.
    if (list && sub) return error(RC_SYNTAX);
    if (int rc = chkopt()) return rc;
    retval_clear();
    // An empty list succeeds with the old results cleared and no varlist result stored.
    if (!vrange || line.nvars == 0) return 0;
    const std::span<char> buf = allocmacro();
    if (buf.empty()) return RC_POOL;
    buf[0] = 0;
    long len = 0;
    int rc;
    if (list) {
        rc = revarlist_u(line, buf, &len);
    } else {
        rc = revarsub(line, buf, &len);
        // Only the substituting branch adds variables, so only its failure needs undoing.
        if (rc) revarabort();
    }
    if (rc == 0) rc = retval_set_local("varlist", buf.data());
    freechar(buf);
    return rc;
}

}  // namespace dorir
