// The infile command. With a list of new variables it reads free-format text: values separated
// by blanks, tabs, line ends or commas, one value per listed variable for each observation
// (or, with byvariable(#), # values for each variable in turn). With using first it reads
// through a dictionary (dictionary.cpp).
#include <cstring>
#include <vector>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/data/checks.h"
#include "engine/data/dataset.h"
#include "engine/data/drop.h"
#include "engine/data/memory.h"
#include "engine/data/labfmt.h"
#include "engine/data/numfmt.h"
#include "engine/data/objnames.h"
#include "engine/data/vartype.h"
#include "engine/data/vlabel.h"
#include "engine/files/dta/dta.h"
#include "engine/files/text/dictionary.h"
#include "engine/files/text/freescan.h"
#include "engine/files/text/records.h"
#include "engine/files/text/textread.h"
#include "engine/kernel/handlers.h"
#include "engine/output/spout.h"
#include "engine/parse/macro.h"
#include "engine/parse/options.h"
#include "engine/parse/parse.h"
#include "engine/parse/tokenizer.h"

namespace dorir {

namespace {

// One free-format run.
struct freerundf {
    scbufdf sc;                 // the scanner over the file
    std::vector<void*> sets;    // value-label set of each list entry (null for _skip)
    bool automatic = false;     // unknown texts become new value labels
    vltxtindex bytext;          // the texts of those sets, for the lookups of every value
    cmdline line;               // the command's list of new variables and its range
};

// Stores one value into observation obs of list entry k; numbers through the value-label
// conversion.
void storevalue(freerundf* r, int k, int obs, const scvaluedf& val) {
    const int v = r->line.var(k);
    if (is_strtype(typlist[v - 1])) {
        safe_sstore(v, obs, val.quoted ? val.text.c_str() + 1 : val.text.c_str());
        return;
    }
    double x;
    mkfltno(r->line, val.text.empty() ? "." : val.text.c_str(), &x, r->sets.data(), k, r->automatic, obs, &r->bytext);
    store(v, obs, x);
}

// Sets variables from entry k on (a partly read observation) to missing or empty.
void blankrest(const cmdline& line, int obs, int k) {
    for (int i = k; i < line.nvars; i++) {
        const int v = line.var(i);
        if (v <= 0) continue;
        if (is_strtype(typlist[v - 1]))
            safe_sstore(v, obs, "");
        else
            store(v, obs, misval);
    }
}

// Reading by observation; the command's code.
int infile1(freerundf* r) {
    const int first = r->line.first, last = r->line.last;
    int i = 1;  // the next observation
    int rc = 0, brk = 0;
    scvaluedf val;
    for (int j = 1;; j++) {
        if (j > last) break;
        if (j < first) {
            bool end = false;
            for (int k = 0; k < r->line.nvars && !end; k++) end = pollbreak() || !infile0(&r->sc, &val);
            if (end) {
                brk = stopflag;
                break;
            }
            continue;
        }
        if ((rc = roomforobs(i)) != 0) break;
        int k = 0, stored = 0;
        bool end = false;
        for (; k < r->line.nvars; k++) {
            if (pollbreak() || !infile0(&r->sc, &val)) {
                end = true;
                break;
            }
            if (r->line.var(k) > 0) {
                storevalue(r, k, i, val);
                stored++;
            }
        }
        if (end) {
            brk = stopflag;
            if (stored > 0) {
                keep lev(c_outlev, u8{1});
                if (!brk) spoutstr(84);  // the end of the file, not Break
                blankrest(r->line, i, k);
                nobs = i;
                if (!selobs(i)) nobs = i - 1;
            }
            break;
        }
        nobs = i;
        if (selobs(i))
            i++;
        else
            nobs = i - 1;
    }
    scclose(&r->sc);
    return rc ? rc : brk;
}

// Reading by variable: n values for each list entry in turn; the command's code.
int infile2(freerundf* r, int n) {
    const int first = r->line.inrange ? r->line.first : 1, last = r->line.inrange ? r->line.last : n;
    nobs = n;
    for (int j = 1; j <= n; j++) blankrest(r->line, j, 0);
    int top = 0;
    scvaluedf val;
    bool end = false;
    for (int k = 0; k < r->line.nvars && !end; k++) {
        int row = 0;
        for (int c = 1; c <= n; c++) {
            if (pollbreak() || !infile0(&r->sc, &val)) {
                keep lev(c_outlev, u8{1});
                if (!stopflag) spoutstr(84);  // the end of the file, not Break
                end = true;
                break;
            }
            if (!val.quoted && !val.text.empty() && val.text[0] == ';') break;
            if (c < first || c > last) continue;
            row++;
            if (r->line.var(k) > 0) storevalue(r, k, row, val);
            if (row > top) top = row;
        }
    }
    nobs = top;
    scclose(&r->sc);
    return stopflag;
}

// infile using dictionaryfile [if] [in] [, using(datafile) automatic clear]
int infile3_u() {
    if (byvar) return error(RC_NOTWITHBY);
    gettok(prsestd);  // using
    char name[500];
    if (gettokfn(name)) return error(RC_FILESPEC);
    tokposdf after;
    stattok(&after);
    recbufdf b;
    sreaddf m;
    if (int rc = substfile(&b, name, "dct", false)) return rc;
    {
        keep lev(c_outlev, u8{1});
        spout21("\n");
    }
    if (int rc = lclparse(&b, &m)) {
        closefi(&b);
        drop_all(0);
        return error(rc);
    }
    resettok(&after);
    cmdline line;
    if (int rc = parse(parsespec{.vable = 3, .oable = 2, .ifable = 0, .opable = 0, .uable = 3}, &line)) {
        closefi(&b);
        drop_all(0);
        return rc;
    }
    return dictload(&b, &m, line, true);
}

}  // namespace

// infile newvarlist [if] [in] using filename [, automatic byvariable(#) clear]
int infile() {
    tokposdf start;
    stattok(&start);
    const bool dict = std::strcmp(gettok(prsestd), "using") == 0;
    resettok(&start);
    // The data in memory go (with clear) only once the file is known to open, and come back
    // when a Break stops the reading.
    const bool clearing = (nvar || nobs) && lookforclear();
    if (clearing) {
        resettok(&start);
        if (int rc = checkusingfile(dict ? "dct" : "raw")) return rc;
    }
    resettok(&start);
    breakcopy before(clearing);
    optionallyclear();
    if (nvar || nobs) return error(RC_NOTEMPTY);
    if (dict) return before.ended(infile3_u());
    vexists = 0;
    allowskip = 1;
    // Whatever fails from here on leaves the empty dataset the command started with.
    struct undo {
        bool armed = true;
        ~undo() {
            if (armed) drop_all(0);
        }
    } cleanup;
    freerundf r;
    if (int rc = parse({.vable = 0, .oable = 2, .ifable = 0, .opable = 0, .uable = 1}, &r.line)) return rc;
    if (nvar == 0) return error(RC_TOOFEWVARS);
    r.automatic = findopt("automatic", 1, 0) != 0;
    const int byv = findopta("byvariable", 1, 0);
    const bool byvgiven = byv != 0 || lastio != 0;
    findopt("clear", 5, 0);
    if (byvgiven) {
        const int most = reparmaxobs() - 1;
        if (int rc = chkrange("byvariable", byv, 1, most)) return rc;
        if (r.line.ifgiven) {
            keep lev(c_outlev, u8{3});
            spout21("if not allowed\n");
            return RC_NOTALLOWED;
        }
        if (byv > maxobs) {
            if (int rc = repartobs(byv - maxobs)) return error(rc);
        }
    }
    if (int rc = chkopt()) return rc;
    r.sets.assign(static_cast<size_t>(r.line.nvars), nullptr);
    refresh_labelsets(r.line, r.sets.data());
    dflttype("raw");
    if (int rc = scopen(&r.sc, filesp)) return rc;
    cleanup.armed = false;
    int rc = byvgiven ? infile2(&r, byv) : infile1(&r);
    if (const int vrc = r.bytext.addnew(); vrc && !rc) rc = error(vrc);
    const bool read = nobs > 0;
    endread();
    if (rc != 1) obsreadmsg(nobs);  // as dictload, no count after Break
    if (read && r.automatic) fixfmts(1, nvar);
    return before.ended(rc);
}

}  // namespace dorir
