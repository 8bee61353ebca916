// postfile, post, postclose and postutil: a dataset file built one observation at a time
// without touching the data in memory. The file is a complete dataset file at every moment:
// it starts with no observations, and each full buffer of rows is appended before the header
// is rewritten with the new count, so that the header never claims rows the file lacks.
//
// Handle (payload of a kind-18 object named by the handle):
//   posthdrdf | offsets (n x int16) | types (n x u8) | names (n x 33) | rows (factor x width)
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <vector>

#include "engine/base/guards.h"
#include "engine/base/textout.h"
#include "engine/data/dataset.h"
#include "engine/data/dm.h"
#include "engine/data/memory.h"
#include "engine/data/objnames.h"
#include "engine/data/vartype.h"
#include "engine/expr/expr.h"
#include "engine/files/dta/dta.h"
#include "engine/files/dta/postfile.h"
#include "engine/files/fileio.h"
#include "engine/files/kvnewfile.h"
#include "engine/base/leftover.h"
#include "engine/base/errors.h"
#include "engine/kernel/handlers.h"
#include "engine/kernel/kernel.h"
#include "engine/files/paths.h"
#include "engine/base/version.h"
#include "engine/output/spout.h"
#include "engine/data/checks.h"
#include "engine/parse/options.h"
#include "engine/parse/parse.h"
#include "engine/parse/tokenizer.h"

namespace dorir {

using namespace postbuf;

namespace {

int errmsg(const std::string& text, int rc) { return errret((text + "\n").c_str(), rc); }

// The default display format of a postfile variable.
std::string postfmt(int type) {
    if (is_strtype(type)) return "%" + std::to_string(type < 9 ? 9 : type) + "s";
    switch (type) {
    case ST_BYTE:
    case ST_INT: return "%8.0g";
    case ST_LONG: return "%12.0g";
    case ST_FLOAT: return "%9.0g";
    default: return "%10.0g";
    }
}

// The variable list of postfile: names, each optionally after a storage-type word; a type word
// may also be followed by a parenthesised list of names. Reads up to "using".
int getvars(std::vector<std::string>* names, std::vector<int>* types, int deftype) {
    names->clear();
    types->clear();
    for (;;) {
        std::string t = gettok(prsestd);
        if (t.empty() || t == "using") {
            ungettok();
            return 0;
        }
        int type = deftype;
        if (int c = cvtype(t.c_str())) {
            type = c;
            t = gettok(prsestd);
            if (t == "(") {
                for (;;) {
                    t = gettok(prsestd);
                    if (t == ")") break;
                    if (t.empty()) return error(RC_SYNTAX);
                    if (t == "_all") return notalow("_all");
                    if (chkname(t.c_str(), 1)) return RC_SYNTAX;
                    names->push_back(t);
                    types->push_back(type);
                }
                continue;
            }
        }
        if (t == "_all") return notalow("_all");
        if (t.empty() || chkname(t.c_str(), 1)) return RC_SYNTAX;
        names->push_back(t);
        types->push_back(type);
    }
}

void* findhandle(const char* name) { return dmfind0(name, DM_POSTFILE); }

// The parenthesised text that starts at p (quotes respected); the position after it, or null
// when it is not closed.
const char* parenend(const char* p) {
    int depth = 0;
    while (*p) {
        const char* q = pquoted(p);
        if (q != p) {
            p = q;
            continue;
        }
        if (*p == '(') depth++;
        if (*p == ')' && --depth == 0) return p + 1;
        p++;
    }
    return nullptr;
}

}  // namespace

// postfile handle varlist using filename [, replace double every(#)]
int postfile() {
    std::string handle = gettok(prsestd);
    if (int rc = chkname(handle.c_str(), 1)) return rc;
    tokposdf start;
    stattok(&start);
    std::vector<std::string> names;
    std::vector<int> types;
    if (int rc = getvars(&names, &types, ST_FLOAT)) return rc;
    if (names.empty()) return error(RC_SYNTAX);
    if (static_cast<int>(names.size()) >= maxmaxvar) return error(RC_TOOMANYVARS);
    cmdline line;
    if (int rc = parse({.vable = ABLE_NOTALLOWED, .oable = ABLE_NOTALLOWED, .ifable = ABLE_NOTALLOWED, .opable = ABLE_OPTIONAL, .uable = ABLE_REQUIRED}, &line)) return rc;
    const int replace = findopt("replace", 7, 0);
    const int dbl = findopt("double", 1, 0);
    const int every = findopta("every", 1, -1);
    if (int rc = chkopt()) return rc;
    if (every == 0) return errmsg("every(0) invalid; must be greater than 0", 198);
    dflttype("dta");
    const std::string fname = filesp;
    resettok(&start);
    if (int rc = getvars(&names, &types, dbl ? ST_DOUBLE : ST_FLOAT)) return rc;
    for (size_t i = 0; i < names.size(); i++)
        for (size_t k = 0; k < i; k++)
            if (names[i] == names[k]) return errmsg("postfile: variable " + names[i] + " already exists", RC_DEFINED);
    const int n = static_cast<int>(names.size());
    long width = 0;
    for (int t : types) width += bytlenc(t);
    if (width > 32766) return errmsg("postfile " + handle + " too wide", RC_NOROOMWIDTH);
    long factor = every > 0 ? every : static_cast<long>(maxmaxvar) * 16 / width;
    if (factor <= 0) factor = 1;
    if (factor > 32000) factor = 32000;
    if (findhandle(handle.c_str())) return errmsg("postfile " + handle + " already exists", RC_DEFINED);
    void* p = dmadd(handle.c_str(), DM_POSTFILE, 0, payloadsize(n, static_cast<int>(factor), static_cast<int>(width)));
    if (!p) return error(RC_STOREMEM);
    std::memset(p, 0, payloadsize(n, static_cast<int>(factor), static_cast<int>(width)));
    postview pv = view(p);
    // view() reads n from the header: fill it first.
    pv.h->n = n;
    pv = view(p);
    pv.h->factor = static_cast<i32>(factor);
    pv.h->width = static_cast<i32>(width);
    std::snprintf(pv.h->fname, sizeof pv.h->fname, "%s", fname.c_str());
    for (int i = 0, at = 0; i < n; i++) {
        pv.offs[i] = static_cast<i16>(at);
        pv.types[i] = static_cast<u8>(types[static_cast<size_t>(i)]);
        std::snprintf(pv.names[i], 33, "%s", names[static_cast<size_t>(i)].c_str());
        at += bytlenc(types[static_cast<size_t>(i)]);
    }
    // The empty dataset is written beside its name. A new file takes the name once whole, and
    // the rows go there; a file it replaces stays as it was until postclose gives the new file
    // its name, the rows going to the new file meanwhile.
    kvnewfiledf& out = *newfile(p);
    if (int rc = kv_create(&out, fname.c_str(), (replace ? KV_REPLACE : 0) | KV_RDWR)) {
        drophandle(p);
        return rc;
    }
    std::snprintf(pv.h->path, sizeof pv.h->path, "%s", out.path.c_str());
    struct stat old;
    const bool replacing = !out.tmpentry.empty() && entrystat(out.dirfd, out.entry.c_str(), &old) == 0;
    const int fd = out.fd;
    wrinit();
    dtahdrdf h{};
    h.release = DTA_RELEASE;
    h.nvar = static_cast<i16>(n);
    wrhdr(fd, &h, "");
    wr(fd, pv.types, n);
    wr(fd, pv.names, 33 * n);
    std::vector<char> zeros(static_cast<size_t>(n + 1) * 81);
    wr(fd, zeros.data(), 2 * (n + 1));
    for (int i = 0; i < n; i++) {
        char fmt[49];
        std::memset(fmt, 0, sizeof fmt);
        std::snprintf(fmt, sizeof fmt, "%s", postfmt(pv.types[i]).c_str());
        wr(fd, fmt, 49);
    }
    wr(fd, zeros.data(), 33 * n);
    wr(fd, zeros.data(), 81 * n);
    wr(fd, zeros.data(), 5);
    const bool bad = wrhaderror() != 0;
    struct stat st;
    if (::fstat(fd, &st) == 0) {
        pv.h->dev = static_cast<u64>(st.st_dev);
        pv.h->ino = static_cast<u64>(st.st_ino);
    }
    out.quiet = true;
    if (bad || (!replacing && kv_commit(&out))) {
        drophandle(p);
        return fierr(RC_DISKFULL, fname.c_str());
    }
    if (!replacing) forgetnewfile(p);
    return 0;
}

// post handle (exp) (exp) ...
int post() {
    if (byvar) return error(RC_NOTWITHBY);
    std::string handle = gettok(prsestd);
    void* p = findhandle(handle.c_str());
    if (!p) {
        errret("post ", RC_NOTFOUND);
        return gnrnotfound(handle.c_str());
    }
    nobs1 = 1;
    nobs2 = nobs;
    postview pv = view(p);
    const int n = pv.h->n;
    char* row = pv.rows + static_cast<size_t>(pv.h->pending) * static_cast<size_t>(pv.h->width);
    auto fail = [&](int rc) {
        closehandle(p);
        return rc;
    };
    auto countmsg = [&](const char* which, int found) {
        char b[160];
        std::snprintf(b, sizeof b, "post:  %d %s expected and %s %d found\n", n, n == 1 ? "expression" : "expressions",
                      which, found);
        return errret(b, RC_SYNTAX);
    };
    std::unique_ptr<exppgmdf> pgm(new exppgmdf());
    int k = 0;
    for (;;) {
        const char* at = c_ptr;
        while (*at == ' ') at++;
        if (!*at) break;
        if (k == n) return fail(countmsg("more than", n));
        const char* end = nullptr;
        if (*at == '(') end = parenend(at);
        if (!end && vernum >= 700)
            return fail(errmsg("post command requires expressions be bound in parenthesis", RC_SYNTAX));
        std::string text;
        if (end) {
            text.assign(at, end);
        } else {
            // Before version 7 an expression may stand bare (after an optional "=").
            if (*at == '=') at++;
            const char* e = at;
            while (*e && *e != ' ') e++;
            text.assign(at, e);
            end = e;
        }
        settok(end);
        nsystak = nssystak = 0;
        const int t = pv.types[k];
        if (int rc = compexp_u(text.c_str(), pgm.get(), is_strtype(t) ? EXP_STRING : EXP_NUMERIC)) {
            char b[160];
            std::snprintf(b, sizeof b, "post:  above message corresponds to expression %d, variable %s\n", k + 1,
                          pv.names[k]);
            errret(b, rc);
            return fail(rc);
        }
        char* field = row + pv.offs[k];
        if (is_strtype(t)) {
            char s[EXP_STRLEN];
            sxeq(pgm.get(), nobs1, s);
            size_t len = std::strlen(s);
            std::memset(field, 0, static_cast<size_t>(t));
            std::memcpy(field, s, len < static_cast<size_t>(t) ? len : static_cast<size_t>(t));
        } else {
            store_z(field, t, xeq(pgm.get(), nobs1));
        }
        k++;
    }
    if (k < n) return fail(countmsg("only", k));
    if (++pv.h->pending >= pv.h->factor) {
        if (int rc = flushbuf(p)) {
            drophandle(p);
            return rc;
        }
    }
    return 0;
}

// postclose handle
int postclos() {
    std::string handle = gettok(prsestd);
    void* p = findhandle(handle.c_str());
    if (!p) {
        errret("post ", RC_NOTFOUND);
        return gnrnotfound(handle.c_str());
    }
    if (gettok(prsestd)[0]) return error(RC_SYNTAX);
    return closehandle(p);
}

// postutil clear | dir | describe handle
int postutil() {
    std::string w = gettok(prsestd);
    if (w == "clear" || w == "dir") {
        if (gettok(prsestd)[0]) return error(RC_SYNTAX);
        if (w == "clear") {
            post_shutdown();
            return 0;
        }
        char name[40];
        for (void* p = dmnext(nullptr, name, DM_POSTFILE, nullptr); p; p = dmnext(p, name, DM_POSTFILE, nullptr)) {
            {
                keep lev(c_outlev, u8{LEV_TEXT});
                spout21((std::string(name) + "\n").c_str());
            }
            if (stopflag) return 1;
        }
        return 0;
    }
    if (!w.empty() && std::strncmp(w.c_str(), "describe", w.size()) == 0) {
        std::string handle = gettok(prsestd);
        void* p = findhandle(handle.c_str());
        if (!p) {
            errret("post ", RC_NOTFOUND);
            return gnrnotfound(handle.c_str());
        }
        postview pv = view(p);
        char b[640];
        keep lev(c_outlev, u8{LEV_TEXT});
        std::snprintf(b, sizeof b, "\n%s:\n    %s\n    %d variable%s\n", handle.c_str(), pv.h->fname, pv.h->n,
                      pv.h->n == 1 ? "" : "s");
        spout21(b);
        std::snprintf(b, sizeof b, "    blocking_factor = %d  width=%d  buffer=%d\n", pv.h->factor, pv.h->width,
                      pv.h->factor * pv.h->width);
        spout21(b);
        return 0;
    }
    return error(RC_SYNTAX);
}

}  // namespace dorir
