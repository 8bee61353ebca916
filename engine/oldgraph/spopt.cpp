// The shared frame of the old graph types (spopt.h): size, titles, symbol, connect, pen, shade
// and axis options, bbox(), the saved boxes and the labels of variables and values.
#include "engine/oldgraph/spopt.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <unistd.h>

#include "engine/base/errors.h"
#include "engine/base/loopstate.h"
#include "engine/base/reset.h"
#include "engine/base/strutil.h"
#include "engine/data/checks.h"
#include "engine/data/objnames.h"
#include "engine/files/fileio.h"
#include "engine/files/kvnewfile.h"
#include "engine/graphics/gdl.h"
#include "engine/data/dataset.h"
#include "engine/data/labfmt.h"
#include "engine/data/results.h"
#include "engine/data/vartype.h"
#include "engine/data/vlabel.h"
#include "engine/expr/rng.h"
#include "engine/graphics/gci.h"
#include "engine/graphics/serdraw.h"
#include "engine/oldgraph/oghooks.h"
#include "engine/parse/macro.h"
#include "engine/parse/options.h"
#include "engine/parse/parse.h"
#include "engine/parse/tsops.h"
#include "engine/output/textwidth.h"

namespace dorir {

double graph_xsize = 6;
double graph_ysize = 4;

// The saving() file being written (engine/files/kvnewfile.h): from spsaveopen to spsaveclose,
// which gives it its name only when the graph is whole, so that a failure keeps the old file.
static kvnewfiledf savingfile;

// A saving() file still being written goes; the old file stays.
static void dropsavingfile() { kv_discard(&savingfile); }

// The hook belongs here because a reset can come between spsaveopen and spsaveclose, with the file
// half written.
static const resetter reset_here({graph_xsize, graph_ysize}, dropsavingfile);

namespace {

// One size option: absent keeps *v.
int xysize(const char* name, double* v) {
    double x;
    if (findoptv(name, 4, &x, 1, 0) != 1) return 0;
    // Written as a negated range test so that a NaN, which fails both comparisons, is refused as
    // well.
    if (!(x >= .5 && x <= 20)) return errret((std::string(name) + "() must be between .5 and 20.0\n").c_str(), RC_SYNTAX);
    *v = x;
    return 0;
}

// An option whose text the parsers refuse (198) is named; other codes pass as they are.
int refused(const char* name, int rc) {
    // The code of a failed variable lookup, for example, comes through here unchanged when it is
    // not RC_SYNTAX.
    if (rc != RC_SYNTAX) return rc;
    return errret(("option " + std::string(name) + "() incorrectly specified\n").c_str(), RC_SYNTAX);
}

// Blanks go first and the cut to len bytes comes after, so leading blanks don't use up the length.
// A text of blanks alone gives an empty string.
std::string trimmed(std::string s, size_t len) {
    size_t a = s.find_first_not_of(' ');
    if (a == std::string::npos) return "";
    s = s.substr(a, s.find_last_not_of(' ') - a + 1);
    return s.substr(0, len);
}

}  // namespace

int splot_getxysize(double* xsize, double* ysize) {
    *xsize = 6;
    *ysize = 4;
    // Both outputs already hold their defaults, so an absent option needs no handling by the
    // caller.
    if (int rc = xysize("ysize", ysize)) return rc;
    return xysize("xsize", xsize);
}

int scpttl(sptitlesdf* t) {
    static const char sides[] = "tlbr";
    static char buf[8192];
    std::memset(t, 0, sizeof *t);
    for (int i = 0; i < 8; i++) {
        // The side comes from i / 2 and the number from i % 2: i = 0 gives t1title, 3 gives
        // l2title and 4 gives b1title. sptitles and sptitleslots split the index in the same way,
        // so the order of sides must match theirs.
        const char name[] = {sides[i / 2], static_cast<char>('1' + i % 2), 't', 'i', 't', 'l', 'e', 0};
        findargn(name, 2, buf, sizeof buf, 1000);
        // A longer text is not copied, which leaves the title empty as the memset made it.
        if (std::strlen(buf) <= 69) copyz(t->t[i], buf);
    }
    findargn("title", 2, buf, sizeof buf, 1000);
    // title() is read after the loop, so it replaces a text already in slot B1; when empty or too
    // long it leaves that text alone.
    if (buf[0] && std::strlen(buf) <= 69) copyz(t->t[B1], buf);
    return 0;
}

// Reads symbols from left to right, one entry each: "O[mpg]i" gives code 1, then the number of mpg
// with isvar set, then 255. Entries past the last symbol keep what they had, unless init set them
// to 255, the same code as i.
int scpsym_s(const char* text, int n, int init, spsymdf* syms) {
    if (init)
        for (int i = 0; i < n; i++) syms[i] = {255, nullptr, 0};
    static const char letters[] = ".OSTodpx";
    int k = 0;
    for (const char* p = text; *p;) {
        if (*p == ' ') {
            p++;
            continue;
        }
        if (k >= n) return RC_SYNTAX;
        if (*p == '[') {
            const char* e = std::strchr(p, ']');
            if (!e) return RC_SYNTAX;
            std::string name = trimmed(std::string(p + 1, e), 32);
            if (name == "_n") {
                // _n is told from a variable by its number: variables count from 1, so 0 is free
                // for it.
                syms[k] = {0, nullptr, 1};
            } else {
                int v = dorir_findvar(name.c_str(), 1, 0);
                // A failed lookup returns its error code negated.
                if (v < 0) return -v;
                syms[k] = {v, scpvarlbl(v), 1};
            }
            p = e + 1;
        } else if (*p == 'i') {
            syms[k] = {255, nullptr, 0};
            p++;
        } else if (const char* l = std::strchr(letters, *p); l && *p) {
            // The code is the position in letters: "." is 0, "O" is 1 and "T" is 3.
            syms[k] = {static_cast<int>(l - letters), nullptr, 0};
            p++;
        } else {
            return RC_SYNTAX;
        }
        k++;
    }
    return 0;
}

int scpsym(int min, int n, spsymdf* syms) {
    for (int i = 0; i < n; i++) {
        syms[i].isvar = 0;
        syms[i].lbl = nullptr;
        // The first three codes are the caller's own defaults and must be set before the call;
        // later entries start at 0.
        if (i >= 3) syms[i].code = 0;
    }
    char buf[400];
    findargasis("symbol", min, buf, sizeof buf);
    return buf[0] ? refused("symbol", scpsym_s(buf, n, 0, syms)) : 0;
}

// Fills one entry per code, or two for a pair. With n and nseries both 3, "l||" gives codes 1, 5
// and 0. An error can leave the earlier entries already changed, and needsort is set here but not
// cleared, so the caller must give it a starting value.
int scpcon_s(const char* text, int n, int nseries, spcondf* con, int* needsort) {
    int k = 0;
    for (const char* p = text; *p;) {
        if (*p == ' ') {
            p++;
            continue;
        }
        if (k >= n) return RC_SYNTAX;
        int code, width = 1;
        switch (*p) {
        case '.': code = 0; break;
        case 'l': code = 1; break;
        case 'm': code = 2; break;
        case 's': code = 3; break;
        case 'J': code = 4; break;
        case 'L': code = 7; break;
        case '|':
        case 'I':
            if (p[1] != p[0]) return RC_SYNTAX;
            code = *p == '|' ? 5 : 6;
            width = 2;
            break;
        default: return RC_SYNTAX;
        }
        // A pair needs a second series and a second entry: "l||" with two series is refused,
        // because the pair would start at the last one.
        if (width == 2 && (k + 1 >= nseries || k + 1 >= n)) return RC_SYNTAX;
        if (code == 2 || code == 3) *needsort = 1;
        con[k].code = code;
        if (width == 2) con[k + 1].code = 0;
        p += width;
        if (*p == '[' || *p == '(') {
            const char close = *p == '[' ? ']' : ')';
            const char* e = std::strchr(p, close);
            // The pattern between the brackets has at most 7 characters.
            if (!e || e - p - 1 > 7) return RC_SYNTAX;
            std::string pat(p + 1, e);
            for (char c : pat)
                if (!std::strchr("l_-.#", c)) return RC_SYNTAX;
            copyz(con[k].pat, pat.c_str());
            // Both halves of a pair carry the same pattern.
            if (width == 2) copyz(con[k + 1].pat, pat.c_str());
            p = e + 1;
        }
        k += width;
    }
    return 0;
}

int scpcon(int min, int n, int nseries, spcondf* con, int* needsort) {
    // Every entry gets code 0 and a solid pattern first, so series the option does not mention
    // stay unconnected.
    for (int i = 0; i < n; i++) {
        con[i].code = 0;
        copyz(con[i].pat, "l");
    }
    char buf[200];
    findargasis("connect", min, buf, 199);
    return buf[0] ? refused("connect", scpcon_s(buf, n, nseries, con, needsort)) : 0;
}

namespace {

// Turns a run of digits into numbers: "312" with base 0 gives 3, 1 and 2. Digits beyond n are
// ignored, and entries without a digit keep their former value, so defaults have to be in place
// before the call.
int digits(const char* name, int min, int n, int* out, char lo, char hi, int base) {
    char buf[200];
    findargasis(name, min, buf, sizeof buf);
    int k = 0;
    for (const char* p = buf; *p && k < n; p++) {
        if (*p < lo || *p > hi) return refused(name, RC_SYNTAX);
        out[k++] = *p - '0' - base;
    }
    return 0;
}

}  // namespace

int scppen(int min, int n, int* pens) {
    // Default pens start at 2 and wrap after 9: series 0 gets 2, series 7 gets 9, series 8 gets 1
    // and series 9 gets 2 again.
    for (int i = 0; i < n; i++) pens[i] = (i + 1) % 9 + 1;
    return digits("pen", min, n, pens, '0', '9', 0);
}

// The digits 1 to 4 are stored as 0 to 3. No defaults are set here, so the caller fills the array
// beforehand.
int scpshade(int min, int n, int* shades) { return digits("shading", min, n, shades, '1', '4', 1); }

// The letter makes the option name, p giving psize, and the percentage read is applied to base. On
// a range error the output is left alone.
int scpsize(int* out, char letter, int min, int base) {
    const char name[] = {letter, 's', 'i', 'z', 'e', 0};
    int pct = findopta(name, min, 100);
    if (int rc = chkrange(name, pct, 5, 800)) return rc;
    *out = spaxboc(base, pct, 100);
    return 0;
}

int scptrim(int* out, int min) { return ioption(out, "trim", min, 8, 1, 32); }

int ioption(int* out, const char* name, int min, int dflt, int lo, int hi) {
    int v = findopta(name, min, dflt);
    // The default passes through the same check, so it must itself lie between lo and hi.
    if (int rc = chkrange(name, v, lo, hi)) return rc;
    *out = v;
    return 0;
}

int axlbl(char letter, axisoptdf* a) {
    a->autolbl = a->autotick = 0;
    const std::string l(1, letter);
    // One place more than the 25 values a list may have, so that a longer list shows up as a count
    // of 26.
    double v[26];
    int k = findoptv((l + "scale").c_str(), 2, v, 26, 1);
    // A scale is either absent or exactly two numbers.
    if (k != 0 && k != 2) return refused((l + "scale").c_str(), RC_SYNTAX);
    bool any = false;
    if (k == 2) {
        a->nscale = 2;
        a->scale[0] = v[0];
        a->scale[1] = v[1];
        any = true;
    }
    struct {
        const char* word;
        int min;
        int* bare;
        int* count;
        double* vals;
    } lists[] = {{"tick", 2, &a->tickbare, &a->ntick, a->tick},
                 {"line", 3, &a->linebare, &a->nline, a->line},
                 {"label", 3, &a->lblbare, &a->nlbl, a->lbl}};
    for (auto& o : lists) {
        const std::string name = l + o.word;
        // The bare word, such as xlabel without a list, is recorded by its own flag with a count
        // of 0.
        if (workopt(name.c_str(), o.min, 0)) {
            *o.bare = 1;
            *o.count = 0;
            any = true;
            continue;
        }
        int c = findoptv(name.c_str(), o.min, v, 26, 1);
        if (c > 25) return refused(name.c_str(), RC_SYNTAX);
        // lastio tells whether the option was there at all, which a count of 0 alone would not
        // show.
        if (lastio) any = true;
        if (c > 0) {
            *o.count = c;
            std::memcpy(o.vals, v, sizeof(double) * static_cast<size_t>(c));
        }
    }
    // The flag is raised but not cleared here, so it must start out with the value the caller
    // wants.
    if (any) a->any = 1;
    return 0;
}

int scpbyvar(int min, int* var) {
    *var = 0;
    // Room for two, so that a second variable is noticed and refused.
    int v[2];
    int k = findvlist("by", min, v, 2);
    if (k > 1) return RC_TOOMANYVARS;
    if (k == 1) *var = v[0];
    return 0;
}

void scpscal(double lo, double hi, double a, double b, double* slope, double* intercept) {
    // The positions are handed over in reverse, which puts lo at b and hi at a. With 0 to 10, a =
    // 100 and b = 1100, the slope is -100 and the intercept 1100.
    linthrough(lo, hi, b, a, slope, intercept);
}

// The + 1 brings b itself within reach: for 1 to 6 a draw of .99 gives 1 + 5 = 6.
int scprnum(int a, int b) { return a + static_cast<int>(strandom() * (b - a + 1)); }

void* scpvarlbl(int var) {
    // Variables count from 1 and the lists from 0; a number of 0 or less, or a variable without a
    // label name, gives null.
    if (var <= 0 || !lbllist[var - 1][0]) return nullptr;
    return vlfind(lbllist[var - 1]);
}

// Falls back on the variable's name when it has no label. tw_cut decides how many bytes fit into
// len.
std::string scplab(int var, int len) {
    std::string s = getvarlab(var_name(var));
    if (s.empty()) s = var_name(var);
    return s.substr(0, tw_cut(s, len));
}

std::string scprlab(const cmdline& line, int k, int len) {
    const rcpdf* r = varlist_rcp[k].recipe;
    // An entry with its own variable number overrides the one in the command's list.
    const int var = varlist_rcp[k].var > 0 ? varlist_rcp[k].var : line.var(k);
    if (!r || rcpempty(r)) return scplab(var, len);
    const std::string op = rcpstr(r, 0), name = var_name(var);
    if (static_cast<int>(op.size()) + 1 + tw_width(name) < len) return op + "." + name;
    // The operator is shortened and the name kept whole. With len 10, "L12D2" and "income" leave
    // room for 2, giving "L1..income"; when no room is left, the label is empty.
    const int room = len - 2 - tw_width(name);
    if (room <= 0) return "";
    return op.substr(0, static_cast<size_t>(room)) + ".." + name;
}

std::string scpvlab(int var, int obs, void* labels) {
    char buf[512];
    if (is_strtype(typlist[var - 1])) return trimmed(skorvi_data(var, obs, buf), 32);
    safereforml(buf, fmtlist[var - 1], labels, dorir_data(var, obs));
    std::string s = trimmed(buf, 32);
    // Without value labels the number alone would say little, so the name goes in front, as in
    // "rep==3". The limit of 32 applies to the value, before the name is added.
    if (!labels) s = std::string(var_name(var)) + "==" + s;
    return s;
}

std::string scpgrplab(int bv, int obs, void* labels, bool total) {
    // Tested first, so for the total neither bv nor obs is used.
    if (total) return "Total";
    char buf[512];
    if (is_strtype(typlist[bv - 1])) return trimmed(skorvi_data(bv, obs, buf), 240);
    safereforml(buf, fmtlist[bv - 1], labels, dorir_data(bv, obs));
    return trimmed(buf, 240);
}

int gdl_bf_failed();

int spsaveopen(bool* saving) {
    *saving = false;
    // With gstate set nothing is opened and saving stays false, which makes spsaveclose simply
    // hand back its rc.
    if (gstate) return 0;
    char name[500];
    const int k = findusg(2, name, 1);
    if (!k) return 0;
    if (byvar) return error(RC_NOTWITHBY);
    copyz(filesp, name);
    // dflttype works on filesp, so the name has to be copied there first and completed before the
    // file is created.
    dflttype("gph");
    if (int rc = kv_create(&savingfile, filesp, k == 2 ? KV_REPLACE : 0)) return rc;
    gdlstat = savingfile.fd;
    FMark = static_cast<u8>(k);
    // The name is kept for the messages of spsaveclose.
    copyz(GPHname, filesp);
    *saving = true;
    return 0;
}

int spsaveclose(bool saving, int rc) {
    if (!saving || savingfile.fd < 0) return rc;
    // The drawing ends its writing (a drawing that never opened wrote nothing).
    gdlstat = 0;
    FMark = 0;
    // Asked only when the drawing succeeded, so an earlier error is not replaced by the disk
    // message.
    if (!rc && gdl_bf_failed()) rc = fierr(RC_DISKFULL, GPHname);
    if (rc) {
        kv_discard(&savingfile);
        return rc;
    }
    savingfile.quiet = true;
    // The commit is the last step that can fail; until it succeeds the old file is still the one
    // under that name.
    return kv_commit(&savingfile) ? fierr(RC_DISKFULL, GPHname) : 0;
}

int spgroups(cmdline* line, int bv, int max, bool totals, spgroupsdf* g) {
    g->first.assign(static_cast<size_t>(max) + 2, 0);
    g->last.assign(static_cast<size_t>(max) + 2, 0);
    g->total = false;
    // The start is noted before byoptc runs, while the end is read afterwards, because the call
    // gets a pointer to line->last and may move it.
    const int first = line->first;
    const int n = oghooks.byoptc(bv, first, &line->last, g->first.data(), g->last.data(), max);
    if (n < 0) return -n;
    g->n = n;
    if (totals && n >= 2) {
        // The total takes a place of its own: with max 10, nine groups and a total fit, ten groups
        // do not. A single group gets no total.
        if (n >= max) return error(RC_TOOMANYVALUES);
        g->first[n] = first;
        g->last[n] = line->last;
        g->n = n + 1;
        g->total = true;
    }
    return 0;
}

int getbbox(gphboxdf* gbox, gphboxdf* strip, int* given) {
    *given = 0;
    workopt("bbox", 4, 0);  // bare: ignored
    double v[8];
    const int k = findoptv("bbox", 4, v, 8, 0);
    if (!lastio) return 0;
    if (k != 7) return refused("bbox", RC_SYNTAX);
    for (double x : v)
        if (!std::isfinite(x) || std::fabs(x) > 1e9) return refused("bbox", RC_SYNTAX);
    gphboxdf b{sptrunc(v[0]), sptrunc(v[1]), sptrunc(v[2]), sptrunc(v[3]), sptrunc(v[4]), sptrunc(v[5]), sptrunc(v[6])};
    // The box must lie within the drawing area with its edges in order; an empty height or width
    // passes, but the text sizes must be positive.
    if (b.top < 0 || b.top > SP_ROWS || b.left < 0 || b.left > SP_COLS || b.bottom < b.top || b.bottom > SP_ROWS ||
        b.right < b.left || b.right > SP_COLS || b.th <= 0 || b.th > SP_COLS || b.tw <= 0 || b.tw > SP_COLS ||
        (b.vert != 0 && b.vert != 1))
        return refused("bbox", RC_SYNTAX);
    // A strip of 2.98 percent of the height is split off at the bottom, 298 of 10000 units, and
    // gbox gets the rest.
    boxsplit(b, S_BOTTOM, spaxboc(b.bottom - b.top, 298, 10000), strip, gbox);
    *given = 1;
    return 0;
}

// The strip is dropped here. When given comes back 0, gbox has not been filled and the caller must
// set it, as spm does with boxset.
int spbegin(const cmdline& line, gphboxdf* gbox, int* given, int lo, int hi) {
    gphboxdf strip;
    if (int rc = getbbox(gbox, &strip, given)) return rc;
    if (line.nvars < lo) return error(RC_TOOFEWVARS);
    if (line.nvars > hi) return error(RC_TOOMANYVARS);
    return 0;
}

void savegbox(const gphboxdf& b) {
    char t[120];
    // The seven numbers stand in the order in which bbox() reads them.
    std::snprintf(t, sizeof t, "%d,%d,%d,%d,%d,%d,%d", b.top, b.left, b.bottom, b.right, b.th, b.tw, b.vert);
    retval_set_local("gbox", t);
    macresave("S_G1", t);
}

void savedbox(const gphboxdf& b) {
    char t[120];
    std::snprintf(t, sizeof t, "%d,%d,%d,%d,%d,%d,%d", b.top, b.left, b.bottom, b.right, b.th, b.tw, b.vert);
    retval_set_local("dbox", t);
    macresave("S_G2", t);
}

void sptitles(const spoptdf& req, const sptitlesdf& t) {
    gcipen(1);
    for (int i = 0; i < 8; i++)
        if (t.t[i][0]) boxtxt(req.slot[i / 2][i % 2], t.t[i], i < 2 ? -1 : 0);
}

void sptitleslots(spoptdf* req, const sptitlesdf& t) {
    // Runs before the layout and must agree with sptitles: a title with text needs its slot
    // reserved, or there is no place to draw it.
    for (int i = 0; i < 8; i++)
        if (t.t[i][0]) req->present[i / 2][i % 2] = 1;
}

// Callers pass derived values such as widths and reciprocals; one infinity or NaN among them ends
// the command with RC_OVERFLOW.
int spfinite(std::initializer_list<double> values) {
    for (double v : values)
        if (!std::isfinite(v)) return error(RC_OVERFLOW);
    return 0;
}

int spaxfinite(const axisoptdf& a) {
    // max is read whenever min is set, so the two pointers must be set together.
    if (a.min && (!std::isfinite(*a.min) || !std::isfinite(*a.max))) return error(RC_OVERFLOW);
    for (int i = 0; i < a.nlbl; i++)
        if (!std::isfinite(a.lbl[i])) return error(RC_OVERFLOW);
    for (int i = 0; i < a.ntick; i++)
        if (!std::isfinite(a.tick[i])) return error(RC_OVERFLOW);
    for (int i = 0; i < a.nline; i++)
        if (!std::isfinite(a.line[i])) return error(RC_OVERFLOW);
    return 0;
}

// The two lists run in parallel, so there must be at least as many values as names. usresult takes
// the first twenty, from slot 1; later ones are stored under their names alone.
void spresults(std::initializer_list<const char*> names, std::initializer_list<double> values) {
    auto v = values.begin();
    int slot = 1;
    for (const char* n : names) {
        retval_set_scalar(n, *v);
        if (slot < 21) usresult[slot] = *v;
        slot++;
        v++;
    }
}

}  // namespace dorir
