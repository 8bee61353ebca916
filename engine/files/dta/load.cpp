// The dataset loaders: the whole-file loader (sysuse, used by the use command and by restore),
// the loader of selected variables (lcluse_vl), the value-label section (loadlab) and the
// repairs applied to files of old releases.
//
// A load either completes or, once the header has been read, leaves an empty dataset: the
// dataset is cleared before anything of the file is stored, and every way out after that
// point but the end of the load, a return code or a failed allocation alike, clears it again
// (emptyunlesswhole); the globals the parse of the command line is pointed at for a while
// (the file's names and types, its observation count, the file name) are put back by scope
// guards on every way out.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/guards.h"
#include "engine/data/chars.h"
#include "engine/data/dataset.h"
#include "engine/data/dm.h"
#include "engine/data/drop.h"
#include "engine/data/fmtinfo.h"
#include "engine/data/memory.h"
#include "engine/data/objnames.h"
#include "engine/data/varchange.h"
#include "engine/data/vartype.h"
#include "engine/data/vlabel.h"
#include "engine/files/dta/dta.h"
#include "engine/files/fileio.h"
#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/strutil.h"
#include "engine/output/spout.h"
#include "engine/data/checks.h"
#include "engine/parse/macro.h"
#include "engine/parse/options.h"
#include "engine/parse/parse.h"
#include "engine/parse/tokenizer.h"
#include "engine/parse/varlist.h"

namespace dorir {

int dta_open(dtareaderdf* r, const char* name) {
    r->name = name;
    int fd = kv_open(name, 0);
    if (fd < 0) return -fd;
    r->fd = fd;
    if (int rc = rdhdr(r)) {
        dta_close(r);
        return rc;
    }
    return 0;
}

void dta_close(dtareaderdf* r) {
    if (r->fd >= 0) kv_close(r->fd);
    r->fd = -1;
}

namespace {

// Clears the dataset on leaving the scope unless the load is marked whole: every failure after
// the header, by a return code or an exception.
class emptyunlesswhole {
public:
    emptyunlesswhole() = default;
    ~emptyunlesswhole() {
        if (!whole_) drop_all(1);
    }
    emptyunlesswhole(const emptyunlesswhole&) = delete;
    emptyunlesswhole& operator=(const emptyunlesswhole&) = delete;
    // The load is complete: the dataset stays. rc passes through.
    int done(int rc) {
        whole_ = rc == 0;
        return rc;
    }

private:
    bool whole_ = false;  // the load completed
};

void printlabel(const char* label) {
    if (!*label) return;
    keep lev(c_outlev, u8{LEV_TEXT});
    spout21(("(" + std::string(label) + ")\n").c_str());
}

// The parts of a file row that are kept: (offset in the file row, bytes).
using segsdf = std::vector<std::pair<int, int>>;

// Reads the file's rows and stores the kept parts of those that lie in the range of line and
// satisfy its if condition, as observations 1, 2, ...; rowwidth is the file's row width,
// keepw the width of a stored row. 0 or a return code (the caller clears the dataset).
int loadrows(dtareaderdf* r, int rowwidth, const segsdf& segs, int keepw, const cmdline& line) {
    const i64 n = r->hdr.nobs;
    if (rowwidth == 0 || n == 0) return 0;
    const int per = dta_rowsperblock(rowwidth);
    std::vector<char> block(static_cast<size_t>(per) * static_cast<size_t>(rowwidth));
    std::vector<char> row(static_cast<size_t>(keepw) + 2);
    const bool whole = segs.size() == 1 && segs[0].first == 0 && segs[0].second == rowwidth;
    dtacanondf canon;
    dta_canonsetup(&canon, typlist, nvar);
    int k = 0;
    i64 j = 0;
    while (j < n && j < line.last) {
        const i64 take = std::min<i64>(per, n - j);
        if (int rc = dta_read(r, block.data(), take * rowwidth)) return rc;
        for (i64 b = 0; b < take; b++) {
            j++;
            const char* src = block.data() + b * rowwidth;
            if (j < line.first || j > line.last) continue;
            char* dst = row.data();
            if (whole) {
                dst = const_cast<char*>(src);
            } else {
                int at = 0;
                for (const auto& [off, len] : segs) {
                    std::memcpy(dst + at, src + off, static_cast<size_t>(len));
                    at += len;
                }
            }
            if (r->swap) dta_swaprow(dst, typlist, nvar);
            dta_canonrow(canon, dst);
            putdtaobs(dst, k + 1, keepw);
            if (line.ifgiven && !selobs(k + 1)) continue;
            nobs = ++k;
            if (k + 1 > maxobs)
                if (int rc = repartobs(1)) return error(rc);
        }
    }
    return dta_skip(r, (n - j) * rowwidth);
}

// Renames variable v, moving its variable label and characteristics with it.
void renamevar(int v, const char* name) {
    std::string old = varlist[v - 1];
    std::string label = getvarlab(old.c_str());
    putvarlab(old.c_str(), "");
    while (void* c = dmfind0(old.c_str(), DM_CHAR)) dmrename(c, name);
    std::snprintf(varlist[v - 1], 33, "%s", name);
    putvarlab(name, label.c_str());
}

// Release 106 and older: names with a period get a character in its place.
void fixperiodvars() {
    static const char tries[] = "1234567890ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    for (int v = 1; v <= nvar; v++) {
        std::string old = varlist[v - 1];
        if (old.find('.') == std::string::npos) continue;
        std::string fresh;
        for (const char* t = tries; *t && fresh.empty(); t++) {
            std::string cand = old;
            std::replace(cand.begin(), cand.end(), '.', *t);
            if (!chkname(cand.c_str(), 0) && !sysfindvar(cand.c_str())) fresh = cand;
        }
        if (fresh.empty()) continue;
        renamevar(v, fresh.c_str());
        keep lev(c_outlev, u8{LEV_TEXT});
        spout21("Warning:  renamed ");
        c_outlev = LEV_RESULT;
        spout21(old.c_str());
        c_outlev = LEV_TEXT;
        spout21(" to ");
        c_outlev = LEV_RESULT;
        spout21(fresh.c_str());
        spout21("\n");
    }
    updata = 0;
    newdata = 1;
}

// Release 107 and older: a double of exactly 2^333 is the missing value.
void fixmissvals107() {
    bool sorted = false;
    for (int v = 1; v <= nvar; v++) {
        if (typlist[v - 1] != ST_OLDDOUBLE) continue;
        bool hit = false;
        for (int j = 1; j <= nobs; j++) {
            double x;
            std::memcpy(&x, dtaptr(v, j), 8);
            if (x == 0x1p333) {
                std::memcpy(dtaptr(v, j), &misval_110, 8);
                hit = true;
            }
        }
        for (int i = 0; hit && srtlist[i]; i++)
            if (srtlist[i] == v) sorted = true;
    }
    if (!sorted) return;
    keep lev(c_outlev, u8{LEV_TEXT});
    std::string s = "Warning:  old-format data was sorted by ";
    for (int i = 0; srtlist[i]; i++) s += std::string(varlist[srtlist[i] - 1]) + " ";
    s += "\n          because of changes in Dorir, the sort information had to be cleared\n";
    s += "          in this case; you must reissue the sort command if you care\n";
    spout21(s.c_str());
    srtlist[0] = 0;
}

// The end of every successful load.
int finishload(dtareaderdf* r, const std::string& fname) {
    const int release = r->hdr.release;
    std::string stamp = r->hdr.stamp;
    dta_close(r);
    updata = 0;
    newdata = 1;
    i_nvar = nvar;
    macresave("S_FN", fname.c_str());
    macresave("S_FNDATE", stamp.c_str());
    if (release <= 106) fixperiodvars();
    if (release <= 107) fixmissvals107();
    if (release <= 111) return fix_old_vartypes();
    return 0;
}

// Stores a characteristic of the file: all of them when the whole file is loaded.
int storechar(const char* owner, const char* name, const char* text) { return charput(owner, name, text); }

// Only those of "_dta" and of loaded variables, and none that exists already.
int storecharmerge(const char* owner, const char* name, const char* text) {
    if (std::strcmp(owner, "_dta") != 0 && !sysfindvar(owner)) return 0;
    char probe[2];
    if (charloadshort(owner, name, probe, 2)[0]) return 0;
    return charput(owner, name, text);
}

// Makes room for the observations of the range of line when no if condition can drop some.
int roomforrange(const cmdline& line) {
    if (line.ifgiven) return 0;
    i64 want = static_cast<i64>(line.last) - line.first + 2;
    if (want > maxobs)
        if (int rc = repartobs(static_cast<int>(want - maxobs))) return error(rc);
    return 0;
}

// The parse of a use line once the file's variables exist into *line: if compiled, in checked
// against the file's observations.
int reparse(const tokposdf* start, int fileobs, int varlistok, cmdline* line) {
    keep rows(nobs, fileobs);
    const std::string name = filesp;
    onexit back([&] { copyz(filesp, name); });
    i_nvar = nvar;
    resettok(start);
    return parse(parsespec{.vable = varlistok ? ABLE_OPTIONAL : ABLE_NOTALLOWED, .oable = ABLE_OPTIONAL, .ifable = ABLE_OPTIONAL, .opable = ABLE_OPTIONAL, .uable = ABLE_REQUIRED}, line);
}

}  // namespace

// ---- the whole-file loader -----------------------------------------------------------------------

int sysuse(const useopts& o) {
    tokposdf start;
    stattok(&start);
    if (!o.clear && updata) return error(RC_DATALOST);
    dflttype("dta");
    const std::string fname = filesp;
    dtareaderdf r;
    if (int rc = dta_open(&r, fname.c_str())) return rc;
    drop_all(1);
    emptyunlesswhole load;
    const int n = r.hdr.nvar;
    if (n > maxmaxvar) return error(RC_NOROOMVARS);
    std::vector<u8> types(static_cast<size_t>(n) + 1);
    int w = 0;
    if (int rc = readdta_typlist(&r, true, types.data(), &w)) return rc;
    if (int rc = dta_checksize(&r, w)) return rc;
    if (w > maxlrecl) return error(RC_SYSLIMIT);
    if (w > syslrecl)
        if (int rc = repartvar(w - syslrecl + 2)) return error(rc);
    if (int rc = rowroom(w)) return error(rc);
    std::memcpy(typlist, types.data(), static_cast<size_t>(n));
    nvar = n;
    std::snprintf(datalbl, sizeof datalbl, "%s", r.hdr.label);
    printlabel(datalbl);
    std::vector<std::string> vlabs;
    if (int rc = readdta_names(&r, varlist)) return rc;
    dta_fixnames(varlist, typlist, n, r.hdr.release <= 106);
    if (int rc = readdta_srtlist(&r, srtlist)) return rc;
    if (int rc = getfmts(&r, fmtlist)) return rc;
    for (int i = 0; i < n; i++) fmtfromfile(fmtlist[i], typlist[i], varlist[i]);
    if (int rc = readdta_names(&r, lbllist)) return rc;
    setmap();
    if (int rc = readdta_varlabs(&r, &vlabs)) return rc;
    for (int i = 0; i < n; i++)
        if (!vlabs[static_cast<size_t>(i)].empty())
            if (int rc = putvarlab(varlist[i], vlabs[static_cast<size_t>(i)].c_str())) return error(rc);
    if (int rc = getgchar(&r, storechar)) return rc == RC_STOREMEM ? error(rc) : rc;
    if (int rc = dta_checkdata(&r, w)) return rc;
    cmdline line;  // without a selection, every observation of the file
    line.last = static_cast<int>(r.hdr.nobs);
    if (o.selection)
        if (int rc = reparse(&start, r.hdr.nobs, 0, &line)) return rc;
    if (int rc = roomforrange(line)) return rc;
    if (int rc = loadrows(&r, w, segsdf{{0, w}}, w, line)) return rc;
    if (o.labels)
        if (int rc = loadlab(&r, false)) return rc;
    return load.done(finishload(&r, fname));
}

// ---- the loader of selected variables ---------------------------------------------------------

int lcluse_vl(int labels) {
    tokposdf start;
    stattok(&start);
    dflttype("dta");
    const std::string fname = filesp;
    dtareaderdf r;
    if (int rc = dta_open(&r, fname.c_str())) return rc;
    drop_all(1);
    emptyunlesswhole load;
    const int n = r.hdr.nvar;
    if (n > maxmaxvar) return error(RC_NOROOMVARS);
    std::vector<u8> ftypes(static_cast<size_t>(n) + 1);
    int fw = 0;
    if (int rc = readdta_typlist(&r, true, ftypes.data(), &fw)) return rc;
    if (int rc = dta_checksize(&r, fw)) return rc;
    std::snprintf(datalbl, sizeof datalbl, "%s", r.hdr.label);
    printlabel(datalbl);
    std::vector<varname_t> fnames(static_cast<size_t>(n) + 1);
    if (int rc = readdta_names(&r, fnames.data())) return rc;
    dta_fixnames(fnames.data(), ftypes.data(), n, r.hdr.release <= 106);

    // The variable list is resolved against the file's names.
    cmdline named;
    {
        keep names(varlist, fnames.data());
        keep types(typlist, ftypes.data());
        keep vars(nvar, n);
        keep seen(i_nvar, n);
        keep rows(nobs, static_cast<int>(r.hdr.nobs));
        onexit back([&] { copyz(filesp, fname); });
        resettok(&start);
        if (int rc = parse(parsespec{.vable = ABLE_OPTIONAL, .oable = OABLE_PASTEND, .ifable = IFABLE_UNCOMPILED, .opable = ABLE_OPTIONAL, .uable = ABLE_REQUIRED}, &named)) return rc;
    }

    std::vector<int> sel;
    for (int i = 0; i < named.nvars; i++)
        if (named.var(i) >= 1 && named.var(i) <= n) sel.push_back(named.var(i));
    std::sort(sel.begin(), sel.end());
    sel.erase(std::unique(sel.begin(), sel.end()), sel.end());

    // The kept parts of a row, the types and names of the kept variables.
    segsdf segs;
    std::vector<int> offset(static_cast<size_t>(n) + 1);
    for (int i = 1, at = 0; i <= n; i++) {
        offset[static_cast<size_t>(i)] = at;
        at += bytlenc(ftypes[static_cast<size_t>(i - 1)]);
    }
    int keepw = 0;
    for (size_t k = 0; k < sel.size(); k++) {
        int v = sel[k];
        int len = bytlenc(ftypes[static_cast<size_t>(v - 1)]);
        if (!segs.empty() && segs.back().first + segs.back().second == offset[static_cast<size_t>(v)])
            segs.back().second += len;
        else
            segs.emplace_back(offset[static_cast<size_t>(v)], len);
        keepw += len;
        typlist[k] = ftypes[static_cast<size_t>(v - 1)];
        std::memcpy(varlist[k], fnames[static_cast<size_t>(v - 1)], 33);
    }
    if (keepw > syslrecl)
        if (int rc = repartvar(keepw - syslrecl + 2)) return error(rc);
    if (int rc = rowroom(keepw)) return error(rc);

    std::vector<i16> fsort(static_cast<size_t>(n) + 1);
    if (int rc = readdta_srtlist(&r, fsort.data())) return rc;
    int ns = 0;
    for (int i = 0; fsort[static_cast<size_t>(i)]; i++) {
        auto it = std::find(sel.begin(), sel.end(), fsort[static_cast<size_t>(i)]);
        if (it == sel.end()) break;
        srtlist[ns++] = static_cast<i16>(it - sel.begin() + 1);
    }
    srtlist[ns] = 0;
    nvar = static_cast<int>(sel.size());
    setmap();

    cmdline line;
    if (int rc = reparse(&start, r.hdr.nobs, 1, &line)) return rc;

    std::vector<fmt_t> ffmts(static_cast<size_t>(n) + 1);
    std::vector<varname_t> flbls(static_cast<size_t>(n) + 1);
    std::vector<std::string> fvlabs;
    if (int rc = getfmts(&r, ffmts.data())) return rc;
    if (int rc = readdta_names(&r, flbls.data())) return rc;
    if (int rc = readdta_varlabs(&r, &fvlabs)) return rc;
    for (size_t k = 0; k < sel.size(); k++) {
        size_t f = static_cast<size_t>(sel[k] - 1);
        std::memcpy(fmtlist[k], ffmts[f], 49);
        fmtfromfile(fmtlist[k], typlist[k], varlist[k]);
        std::memcpy(lbllist[k], flbls[f], 33);
        if (!fvlabs[f].empty())
            if (int rc = putvarlab(varlist[k], fvlabs[f].c_str())) return error(rc);
    }
    if (int rc = roomforrange(line)) return rc;
    if (int rc = getgchar(&r, storecharmerge)) return rc == RC_STOREMEM ? error(rc) : rc;
    if (int rc = dta_checkdata(&r, fw)) return rc;
    if (int rc = loadrows(&r, fw, segs, keepw, line)) return rc;
    if (labels)
        if (int rc = loadlab(&r, true)) return rc;
    return load.done(finishload(&r, fname));
}

// ---- value labels --------------------------------------------------------------------------------

int loadlab(dtareaderdf* r, bool onlyused) {
    int removed = 0;
    dtavltabdf tab;
    for (;;) {
        bool end = false;
        if (int rc = dta_nextvl(r, &tab, &end)) return rc;
        if (end) break;
        bool wanted = !onlyused;
        for (int v = 0; !wanted && v < nvar; v++)
            if (std::strcmp(lbllist[v], tab.name) == 0) wanted = true;
        if (!wanted || !tab.name[0]) continue;
        if (vlfind(tab.name)) {
            keep lev(c_outlev, u8{LEV_TEXT});
            spout21(("(label " + std::string(tab.name) + " already defined)\n").c_str());
            continue;
        }
        const size_t len = tab.table.size();
        void* set = dmadd(tab.name, DM_VLABEL, static_cast<int>(len), len);
        if (!set) {
            keep lev(c_outlev, u8{LEV_ERROR});
            spout21(("above message refers to value label " + std::string(tab.name) + "; value label not loaded\n").c_str());
            continue;
        }
        std::memcpy(set, tab.table.data(), len);
        removed += chklabisshort(set, tab.name);
    }
    chklabisshortend(removed);
    return 0;
}

}  // namespace dorir
