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
#include "engine/base/reset.h"
#include "engine/data/chars.h"
#include "engine/data/dataset.h"
#include "engine/data/dm.h"
#include "engine/data/drop.h"
#include "engine/data/fmtinfo.h"
#include "engine/data/memory.h"
#include "engine/data/objnames.h"
#include "engine/data/sort.h"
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

bool dta_trustsorts = false;

static const resetter reset_here({dta_trustsorts});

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

// The sort order a file claims, checked against its rows as they are stored. A file written by
// another program, edited or damaged can claim an order its rows do not have, and the commands
// that take sorted data at their word (by-groups, merge, the sorts that pass sorted data by)
// would then take runs that are not contiguous for whole groups. Each stored row is compared
// with the one stored before it, key by key, while it is at hand, on its cells as stored: the
// integers and floating-point numbers of each type in their own order (the missing codes above
// every number, in the order of the values they stand for), the texts as strncmp orders them,
// which is the order the sorts give.
class sortcheck {
public:
    // The keys of the sorted-by list over the stored rows of typlist's nvar variables.
    sortcheck() {
        std::vector<int> off(static_cast<size_t>(nvar) + 1);
        for (int v = 1, at = 0; v <= nvar; v++) {
            off[static_cast<size_t>(v)] = at;
            at += bytlenc(typlist[v - 1]);
        }
        int kept = 0;
        for (int i = 0; !dta_trustsorts && srtlist[i]; i++) {
            const int v = srtlist[i];
            const u8 t = typlist[v - 1];
            if (is_oldnumtype(t)) deferred_ = true;
            const int len = bytlenc(t);
            keys_.push_back({off[static_cast<size_t>(v)], len, kept, t});
            kept += len;
        }
        prev_.resize(static_cast<size_t>(kept));
        holds_ = deferred_ ? 0 : keys_.size();
        if (keys_.size() == 1 || keys_.size() == 2) blockpass_ = pass_for(keys_[0].type, keys_.size() == 2 ? keys_[1].type : 0);
    }
    // The next row stored.
    void row(const char* cells) {
        if (holds_ == 0) return;
        if (!first_) compare(cells, prev_.data(), true);
        first_ = false;
        for (size_t i = 0; i < holds_; i++) std::memcpy(prev_.data() + keys_[i].at, cells + keys_[i].off, static_cast<size_t>(keys_[i].len));
    }
    // The next n rows stored, each width bytes, one after another as the file holds them (every
    // row of the file stored whole): each is compared with the row before it where it lies. One
    // or two numeric keys, the lists of nearly every sorted file, take a loop of their own types
    // that tests each pair of rows without branching; any other list, and a pair out of order,
    // the comparison key by key.
    void block(const char* rows, i64 n, int width) {
        if (holds_ == 0 || n <= 0) return;
        if (!first_) compare(rows, prev_.data(), true);
        first_ = false;
        if (holds_ > 0) (this->*blockpass_)(rows, n, width);
        // The second key gave out: the loop of the first alone from the next block on.
        if (holds_ == 1 && keys_.size() == 2) blockpass_ = pass_for(keys_[0].type, 0);
        const char* last = rows + (n - 1) * width;
        for (size_t i = 0; i < holds_; i++) std::memcpy(prev_.data() + keys_[i].at, last + keys_[i].off, static_cast<size_t>(keys_[i].len));
    }
    // The data are loaded: the list keeps the keys the rows bore out (a key of an old storage
    // type is checked over the data in memory, once their types are the modern ones).
    void finish() {
        if (keys_.empty()) return;
        if (deferred_) {
            dta_trimsorts();
            return;
        }
        trim(holds_);
    }
    // Keeps the first holds keys of the sorted-by list, with a note when that drops any.
    static void trim(size_t holds) {
        size_t n = 0;
        while (srtlist[n]) n++;
        if (holds >= n) return;
        std::string all, kept;
        for (size_t i = 0; i < n; i++) (i ? all += " " : all) += varlist[srtlist[i] - 1];
        for (size_t i = 0; i < holds; i++) (i ? kept += " " : kept) += varlist[srtlist[i] - 1];
        srtlist[holds] = 0;
        keep lev(c_outlev, u8{LEV_TEXT});
        spout21(("(note: the file's data are not sorted by " + all + " as it says; " +
                 (holds ? "they are taken as sorted by " + kept : std::string("they are taken as not sorted")) + ")\n")
                    .c_str());
    }

private:
    template <typename T>
    static T cell(const char* p) {
        T x;
        std::memcpy(&x, p, sizeof x);
        return x;
    }
    // The pass over a block, key by key.
    void pass_any(const char* rows, i64 n, int width) {
        for (i64 b = 1; b < n && holds_ > 0; b++) compare(rows + b * width, rows + (b - 1) * width, false);
    }
    // The pass over a block when the list holds for one key of type A, or two of types A and B:
    // a pair of rows is in order when its first key rises, or stays and the second does not
    // fall. The first pair that is not goes to the comparison key by key, which trims the list.
    template <typename A>
    void pass_one(const char* rows, i64 n, int width) {
        const char* p = rows + keys_[0].off;
        A a0 = cell<A>(p);
        for (i64 b = 1; b < n; b++) {
            const A a1 = cell<A>(p + b * width);
            if (a1 < a0) {
                holds_ = 0;
                return;
            }
            a0 = a1;
        }
    }
    template <typename A, typename B>
    void pass_two(const char* rows, i64 n, int width) {
        const char* p = rows + keys_[0].off;
        const char* q = rows + keys_[1].off;
        A a0 = cell<A>(p);
        B b0 = cell<B>(q);
        for (i64 b = 1; b < n; b++) {
            const A a1 = cell<A>(p + b * width);
            const B b1 = cell<B>(q + b * width);
            // Out of order when the first key falls, or stays while the second falls: told by
            // arithmetic, not by branches, as the first key's rises and ties come in no order
            // a predictor could learn.
            if ((a1 < a0) | ((a1 == a0) & (b1 < b0))) {
                // Out of order: the comparison key by key finds where, and trims the list.
                pass_any(rows + (b - 1) * width, n - b + 1, width);
                return;
            }
            a0 = a1;
            b0 = b1;
        }
    }
    using passdf = void (sortcheck::*)(const char*, i64, int);
    // The pass for keys of the types a and b (b 0: one key).
    template <typename A>
    static passdf pass_for(u8 b) {
        switch (b) {
        case 0: return &sortcheck::pass_one<A>;
        case ST_BYTE: return &sortcheck::pass_two<A, signed char>;
        case ST_INT: return &sortcheck::pass_two<A, i16>;
        case ST_LONG: return &sortcheck::pass_two<A, i32>;
        case ST_FLOAT: return &sortcheck::pass_two<A, float>;
        case ST_DOUBLE: return &sortcheck::pass_two<A, double>;
        default: return &sortcheck::pass_any;
        }
    }
    static passdf pass_for(u8 a, u8 b) {
        switch (a) {
        case ST_BYTE: return pass_for<signed char>(b);
        case ST_INT: return pass_for<i16>(b);
        case ST_LONG: return pass_for<i32>(b);
        case ST_FLOAT: return pass_for<float>(b);
        case ST_DOUBLE: return pass_for<double>(b);
        default: return &sortcheck::pass_any;
        }
    }
    // Row cells against the row before it, prev (its key cells as prev_ holds them when packed,
    // else a whole row): holds_ becomes the keys the order still holds for.
    void compare(const char* cells, const char* prev, bool packed) {
        for (size_t i = 0; i < holds_; i++) {
            const key& k = keys_[i];
            const int c = cmpcell(k.type, cells + k.off, prev + (packed ? k.at : k.off), k.len);
            if (c > 0) break;  // above the row before: the later keys may take any order
            if (c < 0) {
                holds_ = i;  // below it: the order ends before this key
                break;
            }
        }
    }
    struct key {
        int off;  // the cell's offset in a stored row
        int len;  // its bytes
        int at;   // its offset in prev_
        u8 type;  // its storage type
    };
    template <typename T>
    static int cmp3(const char* a, const char* b) {
        T x, y;
        std::memcpy(&x, a, sizeof x);
        std::memcpy(&y, b, sizeof y);
        return x < y ? -1 : x > y ? 1 : 0;
    }
    // Cell a against cell b of storage type t: -1, 0 or 1.
    static int cmpcell(u8 t, const char* a, const char* b, int len) {
        switch (t) {
        case ST_BYTE: return cmp3<signed char>(a, b);
        case ST_INT: return cmp3<i16>(a, b);
        case ST_LONG: return cmp3<i32>(a, b);
        case ST_FLOAT: return cmp3<float>(a, b);
        case ST_DOUBLE: return cmp3<double>(a, b);
        default: {
            const int d = std::strncmp(a, b, static_cast<size_t>(len));
            return d < 0 ? -1 : d > 0 ? 1 : 0;
        }
        }
    }
    std::vector<key> keys_;   // the keys, most significant first
    std::vector<char> prev_;  // the key cells of the row stored before
    size_t holds_ = 0;        // the leading keys the rows so far are in the order of
    passdf blockpass_ = &sortcheck::pass_any;  // the pass over a block for these keys
    bool first_ = true;       // no row stored yet
    bool deferred_ = false;   // a key of an old storage type
};

// Reads the file's rows and stores the kept parts of those that lie in the range of line and
// satisfy its if condition, as observations 1, 2, ...; rowwidth is the file's row width,
// keepw the width of a stored row. 0 or a return code (the caller clears the dataset).
int loadrows(dtareaderdf* r, int rowwidth, const segsdf& segs, int keepw, const cmdline& line, sortcheck* sorts) {
    const i64 n = r->hdr.nobs;
    if (rowwidth == 0 || n == 0) return 0;
    const int per = dta_rowsperblock(rowwidth);
    std::vector<char> block(static_cast<size_t>(per) * static_cast<size_t>(rowwidth));
    std::vector<char> row(static_cast<size_t>(keepw) + 2);
    const bool whole = segs.size() == 1 && segs[0].first == 0 && segs[0].second == rowwidth;
    // Every row stored as the file holds it: the sort order is checked block by block.
    const bool allrows = whole && !line.ifgiven && line.first <= 1 && line.last >= n;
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
            if (!allrows) sorts->row(dst);
            nobs = ++k;
            if (k + 1 > maxobs)
                if (int rc = repartobs(1)) return error(rc);
        }
        if (allrows) sorts->block(block.data(), take, rowwidth);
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
int finishload(dtareaderdf* r, const std::string& fname, sortcheck* sorts) {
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
    if (release <= 111)
        if (int rc = fix_old_vartypes()) return rc;
    sorts->finish();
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
    sortcheck sorts;
    if (int rc = loadrows(&r, w, segsdf{{0, w}}, w, line, &sorts)) return rc;
    if (o.labels)
        if (int rc = loadlab(&r, false)) return rc;
    return load.done(finishload(&r, fname, &sorts));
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
    sortcheck sorts;
    if (int rc = loadrows(&r, fw, segs, keepw, line, &sorts)) return rc;
    if (labels)
        if (int rc = loadlab(&r, true)) return rc;
    return load.done(finishload(&r, fname, &sorts));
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

// ---- the sort order of data read -----------------------------------------------------------------

void dta_trimsorts() {
    if (dta_trustsorts) return;
    size_t n = 0;
    while (srtlist[n]) n++;
    size_t holds = n;
    for (int j = 2; j <= nobs && holds > 0; j++) {
        for (size_t i = 0; i < holds; i++) {
            const int key = srtlist[i];
            const int c = sortcmpr({&key, 1}, j - 1, j);
            if (c < 0) break;
            if (c > 0) {
                holds = i;
                break;
            }
        }
    }
    sortcheck::trim(holds);
}

}  // namespace dorir
