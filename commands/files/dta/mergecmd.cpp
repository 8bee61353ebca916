// The merge command: joins the observations of a dataset file to those in memory, one to one
// by position or by the values of key variables, and records in a new byte variable (_merge)
// where each observation came from: 1 the master only, 2 the using data only, 3 both, and with
// update 4 (a missing master value filled) or 5 (two different values).
//
// A merge that fails after it began to change the data puts the master back as it was: the
// added variables and observations are removed, and the master variables whose type or values
// changed get their type and cells back.
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/guards.h"
#include "engine/base/strutil.h"
#include "engine/data/chars.h"
#include "engine/data/dataset.h"
#include "engine/data/memory.h"
#include "engine/data/objnames.h"
#include "engine/data/sort.h"
#include "engine/data/varchange.h"
#include "engine/data/vartype.h"
#include "engine/data/vlabel.h"
#include "engine/files/dta/dta.h"
#include "engine/files/dta/usingrd.h"
#include "engine/base/errors.h"
#include "engine/kernel/handlers.h"
#include "engine/kernel/kernel.h"
#include "engine/output/spout.h"
#include "engine/data/checks.h"
#include "engine/parse/options.h"
#include "engine/parse/parse.h"
#include "engine/parse/varlist.h"

namespace dorir {

namespace {

// The state of one merge.
struct mergedf {
    mfiledf m;               // the using file
    std::vector<int> keys;   // master key variables
    int M = 0;               // master observations at the start
    int mv = 0;              // the _merge variable
    bool warned = false;     // the duplicate-key warning was given
};

// Compares key variable k of master observation j with the using row: +1 when the master's
// value is smaller, -1 when it is larger, 0 when equal.
int keycmp1(const mergedf& g, size_t k, const char* row, int j) {
    const int v = g.keys[k];
    const int u = g.m.keyu[k];
    if (is_strtype(typlist[v - 1])) {
        char buf[245];
        skorvi_data(v, j, buf);
        std::string us = stomd(row, &g.m, u);
        int c = std::strcmp(buf, us.c_str());
        return c < 0 ? 1 : c > 0 ? -1 : 0;
    }
    double a = dorir_data(v, j), b = tomd(row, &g.m, u);
    return a < b ? 1 : a > b ? -1 : 0;
}

// A using row against master observation j; n is the row's number (one-to-one merges).
int compar(const mergedf& g, const char* row, int j, int n) {
    if (j <= 0 || j > g.M) return 1;
    if (g.keys.empty()) return j == n ? 0 : j < n ? 1 : -1;
    for (size_t k = 0; k < g.keys.size(); k++)
        if (int c = keycmp1(g, k, row, j)) return c;
    return 0;
}

// True when master observations a and b have the same key.
bool samekey(const std::vector<int>& keys, int a, int b) {
    for (int v : keys) {
        if (is_strtype(typlist[v - 1])) {
            if (!sametext(dtaptr(v, a), dtaptr(v, b), typlist[v - 1])) return false;
        } else if (dorir_data(v, a) != dorir_data(v, b)) {
            return false;
        }
    }
    return true;
}

std::string keynames(const std::vector<int>& keys) {
    std::string s = "variable";
    if (keys.size() > 1) s += "s";
    s += " ";
    for (int v : keys) s += std::string(varlist[v - 1]) + "\n";
    s += keys.size() > 1 ? "do" : "does";
    return s;
}

// The warning that the key does not identify the observations of the master or using data.
void uniqmsg(const std::vector<int>& keys, const char* where) {
    keep lev(c_outlev, u8{LEV_TEXT});
    spoutkdm("{p 0 4}\n");
    spout21((keynames(keys) + " not uniquely identify observations in\n" + where + "\n").c_str());
    spoutkdm("{p_end}\n");
}

// The walk's warning, given at most once per command.
void uniqwarn(mergedf* g, const char* where) {
    if (g->warned) return;
    g->warned = true;
    uniqmsg(g->keys, where);
}

int uniqerr(const std::vector<int>& keys, const char* which) {
    keep lev(c_outlev, u8{LEV_ERROR});
    spoutkdm("{p 0 4}\n");
    spout21((keynames(keys) + " not uniquely identify observations in the\n" + which + " data\n").c_str());
    spoutkdm("{p_end}\n");
    return RC_DATANOTTRUE;
}

// Applies a using row to observation j: new variables take the using values; with update the
// common ones are compared and filled. The observation's _merge code.
int appnd(mergedf* g, const char* row, int j) {
    mfiledf& m = g->m;
    int code = 3;
    for (int u = 0; u < m.nuvar; u++) {
        const int v = m.feeds[static_cast<size_t>(u)];
        if (!v) continue;
        if (v > m.morig_nvar) {
            cpyiju(v, j, row, &m, u);
            continue;
        }
        if (!m.update) continue;
        const int mt = typlist[v - 1];
        const int ut = m.utypes[static_cast<size_t>(u)];
        int res;
        if (is_strtype(mt) != is_strtype(ut)) {
            res = 3;
        } else if (is_strtype(mt)) {
            char buf[245];
            std::string a = skorvi_data(v, j, buf), b = stomd(row, &m, u);
            res = a == b ? 3 : a.empty() ? 4 : b.empty() ? 3 : 5;
        } else {
            double a = dorir_data(v, j), b = tomd(row, &m, u);
            res = a == b ? 3 : a >= misval ? 4 : b >= misval ? 3 : 5;
        }
        if (res > code) code = res;
        if (res == 4 || (res == 5 && m.replace)) cpyiju(v, j, row, &m, u);
    }
    return code;
}

// The using rows come in the order of the keys their file claims to be sorted by, or the walk
// would pair observations whose keys differ: a row whose key is below the one before it (a file
// written elsewhere, edited or damaged) ends the merge with "using data not sorted", and the
// master data are put back. 0 or the code.
int usingorder(const mergedf& g, const char* prev, const char* row) {
    for (size_t k = 0; k < g.keys.size(); k++) {
        const int u = g.m.keyu[k];
        int c;
        if (is_strtype(g.m.utypes[static_cast<size_t>(u)])) {
            c = stomd(prev, &g.m, u).compare(stomd(row, &g.m, u));
        } else {
            const double a = tomd(prev, &g.m, u), b = tomd(row, &g.m, u);
            c = a < b ? -1 : a > b ? 1 : 0;
        }
        if (c < 0) return 0;
        if (c > 0) {
            errret("using data ", 5);
            return error(RC_NOTSORTED);
        }
    }
    return 0;
}

// Copies every variable of observation from into observation to.
void copyobs(int from, int to) {
    std::vector<char> row(static_cast<size_t>(rowstride));
    getdtaobs(row.data(), from, rowstride);
    putdtaobs(row.data(), to, rowstride);
}

// The walk over the master observations and the using rows (one pass over each).
int merwrk(mergedf* g) {
    mfiledf& m = g->m;
    const int M = g->M;
    const int U = m.nuobs;
    const bool haskeys = !g->keys.empty();
    for (int j = 1; j <= M; j++) store(g->mv, j, 0);
    std::vector<char> R(static_cast<size_t>(m.width) + 1), P(static_cast<size_t>(m.width) + 1);
    int i = 1, r = 0, p = 0;
    bool readdue = true, notcopied = false, pvalid = false;

    auto readrow = [&]() -> int {
        const char* row = nullptr;
        if (int rc = getrec(&m, &row)) return rc;
        if (haskeys && r > 0)
            if (int rc = usingorder(*g, R.data(), row)) return rc;  // R: the row read before
        std::memcpy(R.data(), row, static_cast<size_t>(m.width));
        r++;
        return 0;
    };
    // A using row that repeats the key of master observation prev goes to a new observation n,
    // a copy of prev.
    auto repeat = [&](int prev, int n) -> int {
        if (haskeys) {
            if (m.uniqusing) return uniqerr(g->keys, "using");
            uniqwarn(g, m.r.name.c_str());
        }
        copyobs(prev, n);
        store(g->mv, n, appnd(g, R.data(), n));
        return 0;
    };
    auto usingonly = [&](int n) {
        if (m.keep) {
            addobs(n, R.data(), &m);
            store(g->mv, n, 2);
        } else {
            nobs--;
        }
    };

    for (;;) {
        if (r == U && readdue) break;
        if (notcopied) {
            std::memcpy(P.data(), R.data(), static_cast<size_t>(m.width));
            p = r;
            pvalid = true;
            notcopied = false;
        }
        if (readdue) {
            if (int rc = readrow()) return rc;
            notcopied = true;
        }
        if (i > M) {
            if (int rc = bump()) return rc;
            const int n = nobs;
            if (compar(*g, R.data(), M, r) != 0)
                usingonly(n);
            else if (int rc = repeat(M, n))
                return rc;
            readdue = true;
            continue;
        }
        const int c = compar(*g, R.data(), i, r);
        if (c < 0) {
            if (int rc = bump()) return rc;
            const int n = nobs;
            if (compar(*g, R.data(), i - 1, r) != 0)
                usingonly(n);
            else if (int rc = repeat(i - 1, n))
                return rc;
            readdue = true;
            continue;
        }
        if (c > 0) {
            if (dorir_data(g->mv, i) == 0) store(g->mv, i, 1);
            i++;
            readdue = false;
            notcopied = false;
            continue;
        }
        // A match.
        if (r > 1 && pvalid && p == r - 1 && compar(*g, P.data(), i, p) == 0 && haskeys) {
            if (m.uniqusing) return uniqerr(g->keys, "using");
            uniqwarn(g, m.r.name.c_str());
        }
        store(g->mv, i, appnd(g, R.data(), i));
        i++;
        std::memcpy(P.data(), R.data(), static_cast<size_t>(m.width));
        p = r;
        pvalid = true;
        notcopied = false;
        readdue = true;
        if (r + 1 < U) {
            if (int rc = readrow()) return rc;
            r--;  // the row read ahead is row r + 1; r counts it once it becomes current
            if (compar(*g, R.data(), i - 1, r) == 0 && haskeys) {
                if (m.uniqusing) return uniqerr(g->keys, "using");
                uniqwarn(g, m.r.name.c_str());
            }
            readdue = false;
            if (compar(*g, R.data(), i, r + 1) == 0) {
                p = r;
                r++;
                notcopied = true;
                continue;
            }
        }
        while (i <= M && compar(*g, P.data(), i, r) == 0) {
            store(g->mv, i, appnd(g, P.data(), i));
            i++;
        }
        p = r;
        pvalid = true;
        if (!readdue) r++;
    }
    // Adjacent added observations with the same key repeat a using key.
    if (haskeys && (m.uniqusing || !g->warned)) {
        for (int j = M; j < nobs; j++) {
            if (j < 1 || !samekey(g->keys, j, j + 1)) continue;
            if (m.uniqusing) return uniqerr(g->keys, "using");
            uniqwarn(g, m.r.name.c_str());
            break;
        }
    }
    for (int j = i; j <= M; j++)
        if (dorir_data(g->mv, j) == 0) store(g->mv, j, 1);
    fixesvar(M + 1);
    return 0;
}

int merge_u() {
    cmdline line;
    if (int rc = parse({.vable = ABLE_OPTIONAL, .oable = ABLE_NOTALLOWED, .ifable = ABLE_NOTALLOWED, .opable = ABLE_OPTIONAL, .uable = ABLE_REQUIRED}, &line)) return rc;
    // The key variables, each once: a repeated key adds nothing to the order they match in.
    std::vector<int> keys;
    if (vrange)
        for (int k = 0; k < line.nvars; k++)
            if (line.var(k) > 0) keys.push_back(line.var(k));
    keys = distinctkeys(keys);
    mergedf g;
    mfiledf& m = g.m;
    const int label = findopt("label", 1, 1);
    m.update = findopt("update", 6, 0) != 0;
    m.replace = m.update && findopt("replace", 7, 0);
    std::string keepbuf(static_cast<size_t>(macrolen) + 1, '\0');
    findargn("keep", 4, keepbuf.data(), macrolen, macrolen);
    const std::string keeplist = keepbuf.c_str();
    m.keep = findopt("keep", 1, 1) != 0;
    const int notes = findopt("notes", 4, 1);
    m.notes = notes != 0;
    const int msginit = findopt("msginit", 7, 0);
    const int unique = findopt("unique", 4, 0);
    m.uniqmaster = unique || findopt("uniqmaster", 5, 0);
    m.uniqusing = unique || findopt("uniqusing", 6, 0);
    name_t mname;
    findargname("_merge", 2, mname);
    if (!mname[0]) copyz(mname, "_merge");
    if (int rc = chkopt()) return rc;
    if (sysfindvar(mname)) return errret((std::string(mname) + " already defined\n").c_str(), RC_DEFINED);
    if (int rc = chkname(mname, 1)) return rc;
    if (nvar == 0) return error(RC_NODATA);
    if (!keys.empty()) {
        for (size_t k = 0; k < keys.size(); k++)
            if (srtlist[k] != keys[k]) {
                errret("master data ", 5);
                return error(RC_NOTSORTED);
            }
        for (int j = 1; j < nobs; j++) {
            if (!samekey(keys, j, j + 1)) continue;
            if (m.uniqmaster) return uniqerr(keys, "master");
            // msginit's warning about the master names the keys and leaves the walk's own
            // warning about the using data to be given.
            if (msginit) uniqmsg(keys, "the master data");
            break;
        }
    }
    g.keys = keys;
    dflttype("dta");
    if (int rc = dta_open(&m.r, filesp)) return rc;
    mastersavedf saved;
    savemaster(&saved);
    m.saves = &saved.cols;
    g.M = nobs;
    int rc = mersetup(&m, keeplist, keys);
    if (!rc && m.update)
        for (int u = 0; u < m.nuvar; u++) {
            const int v = m.feeds[static_cast<size_t>(u)];
            if (v && v <= m.morig_nvar) savecol(&saved.cols, v);
        }
    if (!rc) {
        rc = addvar(mname, ST_BYTE);
        g.mv = nvar;
    }
    if (!rc && (rc = merwrk(&g)) == 0 && m.r.hdr.release <= 111) rc = fix_old_vartypes();
    return mer_finish(&m, &saved, rc, label, notes);
}

}  // namespace

// merge [varlist] using filename [, options]
int merge() { return merge_u(); }

}  // namespace dorir
