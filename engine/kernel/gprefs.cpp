// The graph preferences in the preference store (see gprefs.h).
#include "engine/kernel/gprefs.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/base/strutil.h"
#include "engine/data/checks.h"
#include "engine/graphics/gi.h"
#include "engine/graphics/gschemes.h"
#include "engine/graphics/gwin.h"
#include "engine/kernel/prefs.h"

namespace dorir {

// Copies the graph settings between the records in memory (gsch, gsch_scr, gsch_prn, gsch_ps and
// gsch_eps) and the preference store behind prefH. Loading goes key by key and leaves a field
// alone when its key is absent or empty, so the defaults must be in place before gprefs_load runs.
// Saving writes under the same sections and keys that loading reads, so a key changed in one of a
// load and save pair must change in the other.
const char* const magkeys[8] = {"symmag_all", "symmag_O", "symmag_o", "symmag_S",
                                "symmag_T",   "symmag_d", "symmag_p", "symmag_x"};

namespace {

// ---- the preference store ---------------------------------------------------------------------

std::string get(const char* sec, const char* key) {
    // The default passed is the empty string, so a missing key and an empty value look the same to
    // the loaders, and both mean "keep what is there".
    char buf[80];
    prefget(prefH, sec, key, "", buf, sizeof buf);
    return buf;
}

// The number goes through n, so that *field changes only after chkifint accepts the text and
// cnvstoi converts it; both answer 0 for success.
void loadint(const char* sec, const char* key, int* field) {
    std::string v = get(sec, key);
    int n;
    if (!v.empty() && !chkifint(v.c_str()) && !cnvstoi(v.c_str(), &n)) *field = n;
}

// Stores a strict 0 or 1 whatever number the store holds: "5" becomes 1, "0" becomes 0. Text that
// is no integer leaves the flag as it was.
void loadflag(const char* sec, const char* key, u8* field) {
    int n = -1;
    std::string v = get(sec, key);
    if (!v.empty() && !chkifint(v.c_str()) && !cnvstoi(v.c_str(), &n)) *field = n > 0 ? 1 : 0;
}

void loaddbl(const char* sec, const char* key, double* field) {
    std::string v = get(sec, key);
    double d;
    if (!v.empty() && !cnvstoz(v.c_str(), &d, 0)) *field = d;
}

// An empty text counts as no setting, so the store cannot blank a field that has a default.
void loadtext(const char* sec, const char* key, char* field, size_t size) {
    std::string v = get(sec, key);
    if (!v.empty()) copyz(field, size, v);
}

void saveint(const char* sec, const char* key, int v) { prefsave(prefH, sec, key, std::to_string(v).c_str()); }

// Three decimals survive a save and load: 4.5 is written as 4.500, and 0.12345 comes back as
// 0.123.
void savedbl(const char* sec, const char* key, double v) {
    char b[64];
    std::snprintf(b, sizeof b, "%.3f", v);
    prefsave(prefH, sec, key, b);
}

void load_screen() {
    const char* s = "gscreen";
    gscrprefdf& p = gsch_scr;
    loadint(s, "scheme", &p.scheme);
    loaddbl(s, "xsize", &p.xsize);
    loaddbl(s, "ysize", &p.ysize);
    loadflag(s, "usegphsize", &p.usegphsize);
    loadflag(s, "dithick", &p.dithick);
    loadflag(s, "korvifonts", &p.korvifonts);
    loadtext(s, "fontface", p.fontface, sizeof p.fontface);
}

void save_screen() {
    const char* s = "gscreen";
    const gscrprefdf& p = gsch_scr;
    saveint(s, "scheme", p.scheme);
    savedbl(s, "xsize", p.xsize);
    savedbl(s, "ysize", p.ysize);
    saveint(s, "usegphsize", p.usegphsize);
    saveint(s, "dithick", p.dithick);
    saveint(s, "korvifonts", p.korvifonts);
    prefsave(prefH, s, "fontface", p.fontface);
}

// kind 0 the printer, 1 EPS, 2 PostScript. dorir-wx's records have no preview and no printer
// orientation; the EPS and PostScript "orientation" is the file's.
void load_printer(gprnprefdf* p, const char* s, int kind) {
    loadint(s, "scheme", &p->scheme);
    loaddbl(s, "xsize", &p->xsize);
    loaddbl(s, "ysize", &p->ysize);
    loadflag(s, "usegphsize", &p->usegphsize);
    loaddbl(s, "tmargin", &p->tmargin);
    loaddbl(s, "lmargin", &p->lmargin);
    loadint(s, "mag", &p->mag);
    loadint(s, "xmag", &p->xmag);
    loadint(s, "ymag", &p->ymag);
    loadflag(s, "prlogo", &p->prlogo);
    loadflag(s, "korvifonts", &p->korvifonts);
    loadtext(s, "fontface", p->fontface, sizeof p->fontface);
    // The printer's record ends here. Its orientation is not kept in the store, and gprefs_load
    // sets it to 1 when it is not positive.
    if (kind == 0) return;
    loadint(s, "orientation", &p->orientation2);
    // Only PostScript has a page size. EPS goes straight on to prcmyk, which the two share.
    if (kind == 2) {
        loadint(s, "pagesize", &p->pagesize);
        loaddbl(s, "pageheight", &p->pageheight);
        loaddbl(s, "pagewidth", &p->pagewidth);
    }
    loadflag(s, "prcmyk", &p->prcmyk);
}

// Mirrors load_printer with the same keys and the same tests of kind, so each section holds just
// what the load for that kind reads.
void save_printer(const gprnprefdf& p, const char* s, int kind) {
    saveint(s, "scheme", p.scheme);
    savedbl(s, "xsize", p.xsize);
    savedbl(s, "ysize", p.ysize);
    saveint(s, "usegphsize", p.usegphsize);
    savedbl(s, "tmargin", p.tmargin);
    savedbl(s, "lmargin", p.lmargin);
    saveint(s, "mag", p.mag);
    saveint(s, "xmag", p.xmag);
    saveint(s, "ymag", p.ymag);
    saveint(s, "prlogo", p.prlogo);
    saveint(s, "korvifonts", p.korvifonts);
    prefsave(prefH, s, "fontface", p.fontface);
    if (kind == 0) return;
    saveint(s, "orientation", p.orientation2);
    if (kind == 2) {
        saveint(s, "pagesize", p.pagesize);
        savedbl(s, "pageheight", p.pageheight);
        savedbl(s, "pagewidth", p.pagewidth);
    }
    saveint(s, "prcmyk", p.prcmyk);
}

// The section number is the scheme's type less 2, so type 3 uses gschemecustom_1.
std::string section_of(int scheme) { return "gschemecustom_" + std::to_string(scheme - 2); }

// A list of up to ten numbers: the first to pen 0, each after a comma (with something after
// it) to the next pen.
void loadpens(const std::string& v, gschemedf* s, int gschpendf::*field) {
    // An empty list changes no pen. A short one changes only the pens it reaches: "10,20" sets
    // pens 0 and 1 and leaves 2 to 9 with their defaults.
    if (v.empty()) return;
    const char* p = v.c_str();
    for (int pen = 0; pen < 10; pen++) {
        // atoi stops at the comma, so the text need not be cut. An entry without digits gives 0:
        // "1,,3" sets pens 0, 1 and 2 to 1, 0 and 3.
        s->pen[pen].*field = std::atoi(p);
        const char* comma = std::strchr(p, ',');
        if (!comma || !comma[1]) break;
        p = comma + 1;
    }
}

void load_ascheme(gschemedf* s) {
    // The section comes from s->type, which must therefore be set before the scheme is loaded.
    std::string sec = section_of(s->type);
    for (int m = 0; m < 8; m++) {
        std::string v = get(sec.c_str(), magkeys[m]);
        if (!v.empty()) s->mag[m] = std::atoi(v.c_str());
    }
    std::string v = get(sec.c_str(), "usepens");
    if (!v.empty()) s->usepens = std::atoi(v.c_str()) > 0;
    // A pen list is longer than a number: read it whole.
    char buf[80];
    // The pen lists are stored by property, not by pen: each key holds one property of all ten
    // pens, and the member pointer tells loadpens which one to fill.
    prefget(prefH, sec.c_str(), "pen_red", "", buf, sizeof buf);
    loadpens(buf, s, &gschpendf::red);
    prefget(prefH, sec.c_str(), "pen_green", "", buf, sizeof buf);
    loadpens(buf, s, &gschpendf::green);
    prefget(prefH, sec.c_str(), "pen_blue", "", buf, sizeof buf);
    loadpens(buf, s, &gschpendf::blue);
    prefget(prefH, sec.c_str(), "pen_thick", "", buf, sizeof buf);
    loadpens(buf, s, &gschpendf::thick);
}

void save_ascheme(const gschemedf& s) {
    std::string sec = section_of(s.type);
    for (int m = 0; m < 8; m++) saveint(sec.c_str(), magkeys[m], s.mag[m]);
    saveint(sec.c_str(), "usepens", s.usepens);
    auto list = [&](int gschpendf::*field) {
        std::string r;
        // The comma goes before every entry but the first, so the list has no trailing comma and
        // names all ten pens, and a later load leaves no pen out.
        for (int pen = 0; pen < 10; pen++) r += (pen ? "," : "") + std::to_string(s.pen[pen].*field);
        return r;
    };
    prefsave(prefH, sec.c_str(), "pen_red", list(&gschpendf::red).c_str());
    prefsave(prefH, sec.c_str(), "pen_green", list(&gschpendf::green).c_str());
    prefsave(prefH, sec.c_str(), "pen_blue", list(&gschpendf::blue).c_str());
    prefsave(prefH, sec.c_str(), "pen_thick", list(&gschpendf::thick).c_str());
}

}  // namespace

void gprefs_load() {
    if (!prefH) return;
    // Only the custom schemes go through the store; the other entries of gsch are not touched
    // here.
    for (int i = GSCH_CUSTOM1; i <= GSCH_CUSTOM3; i++) load_ascheme(&gsch[i]);
    load_screen();
    load_printer(&gsch_prn, "gprinter", 0);
    if (gsch_prn.orientation <= 0) gsch_prn.orientation = 1;
    load_printer(&gsch_ps, "gpsprinter", 2);
    load_printer(&gsch_eps, "gepsprinter", 1);
}

void gprefs_save() {
    if (!prefH) return;
    for (int i = GSCH_CUSTOM1; i <= GSCH_CUSTOM3; i++) save_ascheme(gsch[i]);
    save_screen();
    save_printer(gsch_prn, "gprinter", 0);
    save_printer(gsch_ps, "gpsprinter", 2);
    save_printer(gsch_eps, "gepsprinter", 1);
}

}  // namespace dorir
