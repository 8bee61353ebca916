// The insheet command: reads a tab-, comma- or otherwise-separated text file with an optional
// line of names into an empty dataset, choosing each variable's storage type from its cells.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/loopstate.h"
#include "engine/base/strutil.h"
#include "engine/base/version.h"
#include "engine/data/checks.h"
#include "engine/data/dataset.h"
#include "engine/data/drop.h"
#include "engine/data/objnames.h"
#include "engine/data/varchange.h"
#include "engine/data/vartype.h"
#include "engine/data/vlabel.h"
#include "engine/files/dta/dta.h"
#include "engine/files/fileio.h"
#include "engine/files/text/sheet.h"
#include "engine/files/text/textread.h"
#include "engine/kernel/handlers.h"
#include "engine/output/spout.h"
#include "engine/parse/macro.h"
#include "engine/parse/options.h"
#include "engine/parse/parse.h"
#include "engine/parse/tokenizer.h"
#include "engine/parse/varlist.h"

namespace dorir {

namespace {

// The variables, one per column (reads the name line when there is one).
int setvarnames(iostrdf* s, const std::vector<std::string>& given) {
    bool lineleft = s->names == 1;
    for (int k = 1; k <= s->ncols; k++) {
        const std::string dflt = "v" + std::to_string(k);
        std::string text;
        if (lineleft) {
            if (int rc = readcell(s)) return rc;
            lineleft = !s->eol;
            text = s->cell.substr(0, 80);
        }
        if (!given.empty()) text = given[static_cast<size_t>(k - 1)];
        else if (s->names != 1) text = dflt;
        if (vernum < 700 && text.size() > 8) text.resize(8);
        std::string name;
        if (int rc = fixname(&name, text.c_str(), dflt.c_str(), "v", s->keepcase)) return rc;
        if (int rc = addvar(name.c_str(), convtype(s->types[static_cast<size_t>(k - 1)]))) return rc;
        if (name != text && putvarlab(name.c_str(), text.c_str())) return RC_STOREMEM;
    }
    return 0;
}

// Stores one cell into variable v of observation o.
void storecell(int v, int o, const std::string& cell) {
    if (is_strtype(typlist[v - 1])) {
        safe_sstore(v, o, cell.c_str());
        return;
    }
    double x = misval;
    if (!cell.empty() && sheetnum(cell, &x, true)) x = misval;
    store(v, o, x);
}

// The test a variable's cells must pass for the names and types decided from a file's first
// window to be those of the whole count (every cell of no wider a type than its variable's,
// no string longer; readguessed).
struct sheetfit {
    u8 code = 1;           // the variable's type code (1 byte .. 5 double, 6 + n a string of n)
    bool frac = false;     // a number with digits after the point fits
    u64 pos = 0, neg = 0;  // the largest magnitudes of whole numbers that fit, above and below 0
    sheetfit() = default;
    sheetfit(u8 c, bool dbl) : code(c) {
        frac = sheettypecode(ST_FLOAT, dbl) <= c;
        const double top[] = {max_stbyte, max_stint, max_stlong}, bottom[] = {-min_stbyte, -min_stint, -min_stlong};
        const int k = std::min(c, u8{4}) - 1;  // a float takes the whole numbers a long does
        pos = c >= 5 ? ~u64{0} : static_cast<u64>(top[std::min(k, 2)]);
        neg = c >= 5 ? ~u64{0} : static_cast<u64>(bottom[std::min(k, 2)]);
    }
    // Whether a cell (its text, and its digits when readplain read it exactly) passes.
    bool fits(sheetspan text, const sheetplain* d, bool dbl) const {
        if (code > 5) {
            const bool counted = text.n > 0 && !(text.p[0] == '.' && (text.n == 1 || (text.n == 2 && std::islower(static_cast<unsigned char>(text.p[1])))));
            return !counted || text.n <= static_cast<size_t>(code - 6);
        }
        if (d) {
            if (d->frac) return frac;
            u64 v = d->m;
            for (int k = d->scale; k < 0; k++) v /= 10;  // the digits dropped are 0s
            return v <= (d->neg ? neg : pos);
        }
        sheetcoldf c;
        checktype(&c, text, dbl);
        return !c.str && c.num <= code;
    }
};

// readfile: the variables, then one observation per line. With fits (one test per variable),
// every line is read (not only s->nlines) and its cells tested, each line whole; at the first
// that fails, or a line with more cells than variables, *broken is set and the reading stops.
int readfile(iostrdf* s, const std::vector<std::string>& given, const std::vector<sheetfit>* fits = nullptr,
             bool* broken = nullptr) {
    if (int rc = rewindchar(s)) return rc;
    if (int rc = setvarnames(s, given)) return rc;
    bool ended = false, bad = false;
    int rows = 0;
    for (; !ended && !bad && (fits || rows < s->nlines + 1); rows++) {
        const int o = nobs + 1;
        if (int rc = roomforobs(o)) return rc;
        s->dropall = fits != nullptr;
        // A plain line: each cell stored as storecell stores it, numbers read in place. What the
        // cells need is held by value: their stores could change anything a pointer reaches.
        char* const row = obsrow(o);
        const int ncols = s->ncols;
        const bool dbl = s->dbl;
        const u8* const types = typlist;
        const i32* const offsets = mapi;
        const sheetfit* const fit = fits ? fits->data() : nullptr;
        int cells = 0;
        const int plain = readplain(s, [&, row, ncols, dbl, types, offsets, fit, o](int k, sheetspan text, const sheetplain* d) __attribute__((always_inline)) {
            if (k >= ncols) {
                bad = true;
                return;
            }
            if (fit && !fit[k].fits(text, d, dbl)) bad = true;
            const int t = types[k];
            if (is_strtype(t)) {
                storecell(k + 1, o, std::string(text.p, text.n));
                return;
            }
            double x = misval;
            if (d) x = sheetvalue(*d, d->scale);
            else if (text.n && sheetnum(text, &x, true)) x = misval;
            cell_store(row + offsets[k], t, x);
        }, &cells);
        if (plain > 0) return plain;
        if (plain < 0 && fits) {
            // the line's cells one by one, to its end
            for (bool rowend = false; !rowend;) {
                if (int rc = readcell(s)) return rc;
                if (s->eof) {
                    ended = true;
                    break;
                }
                const sheetspan text{s->cell.data(), s->cell.size()};
                if (cells >= ncols || !(*fits)[static_cast<size_t>(cells)].fits(text, nullptr, dbl)) bad = true;
                if (cells < ncols) storecell(cells + 1, o, s->cell);
                cells++;
                rowend = s->eol;
            }
        }
        if (plain == 0 || fits) {
            for (int k = cells + 1; k <= ncols; k++) storecell(k, o, std::string());
            nobs = o;
            continue;
        }
        bool rowend = false;
        for (int k = 1; k <= s->ncols; k++) {
            if (!rowend && !ended) {
                if (int rc = readcell(s)) return rc;
                if (s->eof) {
                    ended = true;
                    s->cell.clear();
                }
                rowend = s->eol;
            } else {
                s->cell.clear();
            }
            storecell(k, o, s->cell);
        }
        nobs = o;
    }
    if (ended && rows > 0) nobs--;
    if (broken) *broken = bad;
    return 0;
}

// The checks of the counts and the decision on names and types, from the statistics of the
// counting pass (s->names the option's value: 3 to decide); with note, the note on names ignored.
int decide(iostrdf* s, const std::vector<std::string>& given, bool note) {
    if (s->ncols >= maxvar) {
        s->line--;
        return RC_TOOMANYVARS;
    }
    if (!given.empty() && static_cast<int>(given.size()) != s->ncols)
        return static_cast<int>(given.size()) > s->ncols ? RC_TOOMANYVARS : RC_TOOFEWVARS;
    if (s->names == 3) {
        if (int rc = checkfornames(s)) return rc;
        if (s->names == 1 && !given.empty() && note) {
            keep lev(c_outlev, u8{1});
            spout21("(note: variable names in file ignored)\n");
        }
    } else if (int rc = readtypes(s, s->names == 1)) {
        return rc;
    }
    if (s->names == 1) s->nlines--;
    return 0;
}

// A file counted from its first window only: its data read with the names and types decided
// from there, every cell tested against them. *kept when every cell and line passed: the whole
// count then decides the same (no column's type, string width or cell count is larger, and so
// the name line's decision stands), and the data are those the counting pass and readfile would
// give; otherwise nothing is kept. 0, or 1 after Break.
int readguessed(iostrdf* s, const std::vector<std::string>& given, bool* kept) {
    *kept = false;
    const int option = s->names, line = s->line, nlines = s->nlines;
    if (decide(s, given, false) == 0) {
        std::vector<sheetfit> fits;
        for (u8 code : s->types) fits.emplace_back(code, s->dbl);
        bool broken = true;
        const int rc = readfile(s, given, &fits, &broken);
        if (rc == 1) return 1;
        *kept = rc == 0 && !broken;
        if (*kept) return 0;
        drop_all(0);
    }
    s->names = option;
    s->line = line;
    s->nlines = nlines;
    return 0;
}

// Any storage-type word before using.
bool typedlist() {
    tokposdf pos;
    stattok(&pos);
    bool typed = false;
    for (const char* t = gettok(prsestd); *t && std::strcmp(t, "using") && std::strcmp(t, ","); t = gettok(prsestd))
        if (cvtype(t)) typed = true;
    resettok(&pos);
    return typed;
}

int conflict(const char* text) {
    keep lev(c_outlev, u8{3});
    spout21(text);
    return RC_SYNTAX;
}


// The file named after using, with the default extension as the command gives it, without
// moving the tokenizer; empty when the line names none before its options.
std::string peekusing() {
    tokposdf pos;
    stattok(&pos);
    std::string path;
    for (const char* t = gettok(prsestd); *t && std::strcmp(t, ","); t = gettok(prsestd)) {
        if (std::strcmp(t, "using")) continue;
        char name[sizeof filesp];
        if (gettokfn(name) == 0) {
            const std::string saved = filesp;
            copyz(filesp, name);
            dflttype("raw");
            path = filesp;
            copyz(filesp, saved);
        }
        break;
    }
    resettok(&pos);
    return path;
}

// Reports a failure of reading the file: its message and the line reached.
int failed(int rc, const iostrdf& s) {
    if (rc != 1) {
        if (rc != 9263) errsay(rc);
        keep lev(c_outlev, u8{3});
        char b[80];
        std::snprintf(b, sizeof b, "error in line %d of file\n", s.line);
        spout21(b);
    }
    return rc;
}

// Opens the file into file and sets up the stream of s on it: 0, or a code after its messages.
int openfile(const std::string& path, iostrdf* s, fdguard* file) {
    const int fd = kv_open(path.c_str(), 0);
    if (fd < 0) return -fd;
    *file = fdguard(fd);
    s->fd = fd;
    const int rc = loadsheet(s);
    return rc ? failed(rc, *s) : 0;
}

}  // namespace

// insheet [newvarlist] using filename [, tab comma delimiter("char") names nonames case double clear]
// The file is opened, and where its data begin found, before anything in memory is dropped.
int insheet() {
    const bool clear = (nvar || nobs) && clearasked();
    if ((nvar || nobs) && !clear) return error(RC_NOTEMPTY);
    if (byvar) return error(RC_NOTWITHBY);
    if (typedlist()) return conflict("may not specify variable types\n");
    iostrdf s;
    fdguard file;
    const std::string early = peekusing();
    if (!early.empty())
        if (int rc = openfile(early, &s, &file)) return rc;
    // A Break before the file is read whole leaves the data as they were.
    breakcopy before(clear);
    optionallyclear();
    vexists = 0;
    cmdline line;
    if (int rc = parse({.vable = 0, .oable = 3, .ifable = 3, .opable = 0, .uable = 1}, &line)) {
        drop_all(0);
        return rc;
    }
    std::vector<std::string> given;
    for (int v = 1; v <= nvar; v++) given.push_back(var_name(v));
    drop_all(0);
    s.tab = findopt("tab", 1, 0);
    s.comma = findopt("comma", 1, 0);
    char dl[80];
    findargn("delimiter", 5, dl, sizeof dl, 1);
    s.delim = dl[0];
    const int names = findopt("names", 1, 3);
    s.names = names;
    s.keepcase = findopt("case", 1, 0);
    s.dbl = findopt("double", 1, deftype == ST_DOUBLE);
    findopt("clear", 5, 0);
    if (s.tab && s.comma) return conflict("both tab and comma not allowed\n");
    if (s.tab && s.delim) return conflict("both tab and delimiter() not allowed\n");
    if (s.comma && s.delim) return conflict("both comma and delimiter() not allowed\n");
    if (names == 0 && s.keepcase) return conflict("both nonames and case not allowed\n");
    if (int rc = chkopt()) return rc;
    dflttype("raw");
    if (early != filesp) {
        s = iostrdf{};
        if (int rc = openfile(filesp, &s, &file)) return rc;
    }
    s.dropall = true;
    int rc = rewindchar(&s);
    if (!rc) rc = findsep(&s);
    // A large file is counted from its first window and read with what that decides, each cell
    // tested against it; when one does not pass, it is counted whole and read again.
    if (!rc) rc = getnvars(&s, true);
    bool kept = false;
    if (!rc && !s.counted) {
        rc = readguessed(&s, given, &kept);
        if (!rc && !kept) rc = getnvars(&s);
    }
    if (!rc && !kept) rc = decide(&s, given, true);
    if (!rc && !kept) rc = readfile(&s, given);
    else if (!rc && s.names == 1 && !given.empty() && names == 3) {
        keep lev(c_outlev, u8{1});
        spout21("(note: variable names in file ignored)\n");
    }
    if (rc) {
        failed(rc, s);
        if (nobs == 0 || s.dropall)
            drop_all(0);
        else
            bumpupdata();
        i_nvar = nvar;
        return rc;
    }
    bumpupdata();
    i_nvar = nvar;
    keep lev(c_outlev, u8{1});
    char b[80];
    std::snprintf(b, sizeof b, "(%d var%s, %d obs)\n", nvar, nvar > 1 ? "s" : "", nobs);
    spout21(b);
    return before.ended(0);
}

}  // namespace dorir
