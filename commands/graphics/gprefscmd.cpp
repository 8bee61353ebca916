// The gprefs command and the group of settings of the pen schemes and graph preferences:
// defaults at start-up, loaded after them from the preference store and saved at exit
// (engine/kernel/gprefs.cpp). dorir-wx has no graph window: the screen record's settings are
// kept but gprefs answers that they are not available there, and there is no picture-export
// record; DorirWX shows and sets them.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/loopstate.h"
#include "engine/base/reset.h"
#include "engine/base/strutil.h"
#include "engine/data/checks.h"
#include "engine/data/results.h"
#include "engine/base/platform.h"
#include "engine/graphics/gi.h"
#include "engine/graphics/gschemes.h"
#include "engine/graphics/gwin.h"
#include "engine/kernel/handlers.h"
#include "engine/kernel/prefs.h"
#include "engine/kernel/settings.h"
#include "engine/kernel/transl.h"
#include "engine/output/spout.h"
#include "engine/parse/tokenizer.h"
#include "engine/kernel/gprefs.h"

namespace dorir {

namespace {

// Nothing here resets: the preference group registered at start-up stays.
const resetter reset_here({});

// ---- gprefs -------------------------------------------------------------------------------------

int nogui() {
    keep lev(c_outlev, u8{LEV_TEXT});
    spout21("not available in non-GUI version\n");
    // The code is 0, so a caller sees success: asking for window settings where there are none is
    // answered with a message and is not an error.
    return 0;
}

// ---- the screen record (DorirWX) ------------------------------------------------------------

int query_window() {
    retval_clear();
    const gscrprefdf& p = gsch_scr;
    // A nonzero answer from query_rule ends the listing at once with return code 1. Rows already
    // written stay on the screen.
    if (query_rule(QRULE_TOP2)) return 1;
    query_out1("scheme", gsch_keyword(p.scheme));
    query_out1("fontface", p.fontface);
    if (query_rule(QRULE_MID2)) return 1;
    query_out("usegphsize", onoff(p.usegphsize), "xsize", fmt2f(p.xsize).c_str());
    query_out("displaythick", onoff(p.dithick), "ysize", fmt2f(p.ysize).c_str());
    if (query_rule(QRULE_BOT2)) return 1;
    return 0;
}

// The front graph window is laid out and drawn again with the screen record as it is now.
int update_window() {
    if (int rc = vereol(1)) return rc;
    ginfodf* gi = topgi();
    // With no front window, or one without a controller, this still succeeds. The settings are
    // already in gsch_scr, so nothing is lost.
    if (!gi || !gi->controller) return 0;
    // The window takes in the scheme first, since the sizing and the redraw after it work on the
    // window's own record gi. The size_display hook may be unset and is tested before the call.
    gi_copyscheme(gi);
    if (gwinhooks.size_display) gwinhooks.size_display(gi, 0);
    gi_onwm_size(gi);
    redrawGraph(gi);
    return 0;
}

// gprefs set window OPTION VALUE
int set_window() {
    // p refers to the global record itself, so the setters below write straight into it. A front
    // window is brought into line only by the word update.
    gscrprefdf& p = gsch_scr;
    std::string w = gettok(prsestd);
    if (w.size() > 39) return invalidopt(w.c_str());
    const char* c = w.c_str();
    if (w == "scheme") return set_scheme_gph(&p.scheme);
    // The number given to cmdcmp is the shortest abbreviation taken, so fontf is enough here and
    // xs for xsize. Words compared with == must be typed in full.
    if (cmdcmp(c, "fontface", 5)) return set_text(p.fontface, sizeof p.fontface);
    if (cmdcmp(c, "xsize", 2)) return set_dnum(&p.xsize, "xsize", .5, 20);
    if (cmdcmp(c, "ysize", 2)) return set_dnum(&p.ysize, "ysize", .5, 20);
    if (cmdcmp(c, "usegphsize", 6)) return set_onoff(&p.usegphsize);
    if (cmdcmp(c, "korvifonts", 6)) return set_onoff(&p.korvifonts);
    if (cmdcmp(c, "displaythick", 7)) return set_onoff(&p.dithick);
    if (w == "update") return update_window();
    return invalidopt(c);
}

// The custom scheme a word names (exact), or -1.
int custom(const std::string& w) {
    if (w == "custom1") return GSCH_CUSTOM1;
    if (w == "custom2") return GSCH_CUSTOM2;
    if (w == "custom3") return GSCH_CUSTOM3;
    return -1;
}

// Each part is padded to three places so that the colours line up in the listing: 0, 128, 255
// gives "  0 128 255". Three ints of 11 characters, two blanks and the terminator make 36, which
// fits in b.
std::string rgb3(const gschpendf& p) {
    char b[40];
    std::snprintf(b, sizeof b, "%3d %3d %3d", p.red, p.green, p.blue);
    return b;
}

std::string d3(int v) {
    char b[24];
    std::snprintf(b, sizeof b, "%3d", v);
    return b;
}

// k indexes gsch without a check, so callers must pass a GSCH_ constant or a result of custom()
// that is not negative.
int query_scheme(int k) {
    retval_clear();
    const gschemedf& s = gsch[k];
    if (query_rule(QRULE_TOP2)) return 1;
    query_out1("background_color", rgb3(s.pen[0]).c_str());
    for (int pen = 1; pen <= 9; pen++) {
        // The names are built as in graphics_set_scheme, pen1_color and pen1_thick for pen 1, so a
        // name read in the listing can be typed in a set command. Pen 0 is the background and has
        // its own row above.
        std::string c = "pen" + std::to_string(pen) + "_color", t = "pen" + std::to_string(pen) + "_thick";
        query_out(c.c_str(), rgb3(s.pen[pen]).c_str(), t.c_str(), d3(s.pen[pen].thick).c_str());
    }
    if (query_rule(QRULE_MID2)) return 1;
    query_out("symmag_all", d3(s.mag[MAG_ALL]).c_str(), "symmag_x", d3(s.mag[MAG_x]).c_str());
    // Case tells these settings apart: symmag_O and symmag_o are two different magnifications.
    query_out("symmag_O", d3(s.mag[MAG_O]).c_str(), "symmag_o", d3(s.mag[MAG_o]).c_str());
    query_out("symmag_S", d3(s.mag[MAG_S]).c_str(), "symmag_d", d3(s.mag[MAG_d]).c_str());
    query_out("symmag_T", d3(s.mag[MAG_T]).c_str(), "symmag_p", d3(s.mag[MAG_p]).c_str());
    if (query_rule(QRULE_BOT2)) return 1;
    return 0;
}

// A bare query is a request for help: it lists the topics as links and returns 0, whereas a bare
// reset is a syntax error. Only the window topic depends on dorir_console; the schemes can be
// queried either way.
int graphics_query() {
    std::string w = gettok(prsestd);
    if (w.empty()) {
        keep lev(c_outlev, u8{LEV_TEXT});
        spout21("please query one of the following:\n");
        spoutkdm("{p 4 4}{dorir gprefs query window:window}, {dorir gprefs query blackbg:blackbg}, "
                 "{dorir gprefs query whitebg:whitebg}, {dorir gprefs query monochrome:monochrome}, "
                 "{dorir gprefs query custom1:custom1}, {dorir gprefs query custom2:custom2}, "
                 "{dorir gprefs query custom3:custom3}{p_end}\n");
        return 0;
    }
    const char* c = w.c_str();
    if (cmdcmp(c, "window", 3)) return dorir_console ? nogui() : query_window();
    if (cmdcmp(c, "blackbg", 5)) return query_scheme(GSCH_BLACKBG);
    if (cmdcmp(c, "whitebg", 5)) return query_scheme(GSCH_WHITEBG);
    if (cmdcmp(c, "monochrome", 4)) return query_scheme(GSCH_MONO);
    // All six schemes can be queried, but graphics_set and graphics_reset go through custom()
    // alone, so the three built-in ones are refused there.
    if (int k = custom(w); k >= 0) return query_scheme(k);
    return notalow(c);
}

// An integer token of a scheme option.
int schemeint(int* v) {
    std::string t = gettok(prsenum);
    if (t.empty()) return error(RC_SYNTAX);
    // A missing token was a syntax error above; one that is not an integer, or that cnvstoi cannot
    // convert, is reported by its text. Callers may use *v only after a 0 return.
    if (chkifint(t.c_str()) || cnvstoi(t.c_str(), v)) return invalidint(t.c_str());
    return 0;
}

// All three numbers and the end of the line are checked before the pen is touched. With "10 20"
// the third schemeint fails and the old colour stays whole.
int set_color(gschpendf* pen) {
    int r, g, b;
    if (int rc = schemeint(&r)) return rc;
    if (int rc = schemeint(&g)) return rc;
    if (int rc = schemeint(&b)) return rc;
    if (int rc = vereol(1)) return rc;
    pen->red = r, pen->green = g, pen->blue = b;
    return 0;
}

// Changes one item of scheme k, which the caller has already narrowed to a custom scheme. Each
// branch reads its value, checks that the line ends, and only then stores it.
int graphics_set_scheme(int k) {
    gschemedf& s = gsch[k];
    std::string w = gettok(prsestd);
    if (w.empty() || w.size() > 39) return invalidopt(w.c_str());
    const char* c = w.c_str();
    if (cmdcmp(c, "background_color", 12)) return set_color(&s.pen[0]);
    for (int pen = 1; pen <= 9; pen++) {
        std::string col = "pen" + std::to_string(pen) + "_color", thick = "pen" + std::to_string(pen) + "_thick";
        // Six characters reach just past the underscore: pen3_c means the colour and pen3_t the
        // thickness. A shorter minimum would not tell the two apart.
        if (cmdcmp(c, col.c_str(), 6)) return set_color(&s.pen[pen]);
        if (cmdcmp(c, thick.c_str(), 6)) {
            int v;
            if (int rc = schemeint(&v)) return rc;
            if (int rc = vereol(1)) return rc;
            s.pen[pen].thick = v;
            return 0;
        }
    }
    // The position of the word in magkeys is also the index into s.mag, so the order of magkeys
    // and the MAG_ constants must stay in step. The match is exact, case included.
    for (int m = 0; m < 8; m++)
        if (w == magkeys[m]) {
            int v;
            if (int rc = schemeint(&v)) return rc;
            if (int rc = vereol(1)) return rc;
            s.mag[m] = v;
            return 0;
        }
    if (w == "usepens") return set_onoff(&s.usepens);
    return invalidopt(c);
}

int graphics_set() {
    std::string w = gettok(prsestd);
    if (cmdcmp(w.c_str(), "window", 3)) return dorir_console ? nogui() : set_window();
    if (int k = custom(w); k >= 0) return graphics_set_scheme(k);
    return notalow(w.c_str());
}

// Puts back the defaults of one record only, the screen record or the named custom scheme. There
// is no form that resets everything, and a missing word is a syntax error.
int graphics_reset() {
    std::string w = gettok(prsestd);
    if (w.empty()) return error(RC_SYNTAX);
    if (cmdcmp(w.c_str(), "window", 3)) {
        if (dorir_console) return nogui();
        gsch_init_screen_prefs(&gsch_scr);
        return 0;
    }
    if (int k = custom(w); k >= 0) {
        gsch_init_ascheme(&gsch[k]);
        return 0;
    }
    return notalow(w.c_str());
}

}  // namespace

// gprefs reset|query|set ...
int graphics_cmd() {
    std::string w = gettok(prsestd);
    if (w.empty()) return error(RC_SYNTAX);
    // reset and set must be typed in full, while query may be cut down to q.
    if (w == "reset") return graphics_reset();
    if (cmdcmp(w.c_str(), "query", 1)) return graphics_query();
    if (w == "set") return graphics_set();
    return notalow(w.c_str());
}

// The three functions are told apart by position: defaults, load, save. Swapping them would
// compile if their types agree, but would run the wrong step.
void install_gprefscmd() {
    sprefs_register({gsch_init_all, gprefs_load, gprefs_save});
}

}  // namespace dorir
