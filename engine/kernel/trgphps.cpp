// The graph translators of the translate command and their settings in the translator command
// (trgph.h). A translation reads its options before it opens the output, writes through
// the renderer's checked buffer, and erases the output when the replay or a write fails.
#include "engine/kernel/trgph.h"

#include <cctype>
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/strutil.h"
#include "engine/data/checks.h"
#include "engine/data/results.h"
#include "engine/files/fileio.h"
#include "engine/files/kvnewfile.h"
#include "engine/graphics/gi.h"
#include "engine/graphics/gphfile.h"
#include "engine/graphics/gschemes.h"
#include "engine/graphics/gwin.h"
#include "engine/kernel/settings.h"
#include "engine/kernel/transl.h"
#include "engine/output/spout.h"
#include "engine/parse/options.h"
#include "engine/parse/tokenizer.h"

namespace dorir {

namespace {

// Turns a graph's display list into a PostScript or EPS file, and shows, sets and resets the
// stored preferences for graph output and PDF export. tr_gph2ps reads the list from a file and
// tr_Graph2ps takes it from memory; both let the command's options change the caller's state, then
// hand over to translate_list, which creates the output, plays the list through gps_renderer and
// commits the result. The translator_ functions work on the global gsch_ records instead, so a
// change made there lasts beyond one command.
std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// "r g b" of a colour option into the pen, all three good or none.
int set_rgb_color(winpendf* pen, const char* name, const char* text) {
    std::string s = text;
    size_t a = s.find(' ');
    // The text is split at its first two blanks: "255 0 10" has them at positions 3 and 5 and
    // gives 255, 0 and 10. With fewer than two blanks ok is false and the format message follows.
    size_t b = a == std::string::npos ? std::string::npos : s.find(' ', a + 1);
    int v[3];
    std::string part[3];
    bool ok = b != std::string::npos;
    if (ok) {
        part[0] = s.substr(0, a);
        part[1] = s.substr(a + 1, b - a - 1);
        part[2] = s.substr(b + 1);
        for (int i = 0; i < 3 && ok; i++) ok = !chkifint(part[i].c_str()) && !cnvstoi(part[i].c_str(), &v[i]);
    }
    if (!ok) return errret((std::string("invalid rgb value in ") + name + "()\n").c_str(), RC_SYNTAX);
    // All three ranges are checked before the pen is touched, so a refused colour leaves it as it
    // was.
    for (int i = 0; i < 3; i++)
        if (int rc = chkrange(name, v[i], 0, 255)) return rc;
    pen->pred = static_cast<unsigned>(v[0]);
    pen->pgreen = static_cast<unsigned>(v[1]);
    pen->pblue = static_cast<unsigned>(v[2]);
    return 0;
}

}  // namespace

// The scheme and pen options, common to the graph readers.
int scheme_pen_options(winpendf* rpen, gphptscaledf* ptmag, u8* usepens) {
    // The sections run from general to particular: the scheme fills pens and symbol sizes, then
    // the other options change single entries. Reading the scheme last would undo those changes.
    name_t b;
    findargname("scheme", 5, b);
    if (b[0]) {
        std::string w = lower(b);
        static const struct {
            const char* word;
            int min;
        } words[] = {{"blackbg", 5}, {"whitebg", 5}, {"monochrome", 4}, {"custom1", 7}, {"custom2", 7}, {"custom3", 7}};
        // k is a position in words and also the index into gsch, and set_scheme_gph stores the
        // same numbers, so the order can't be changed in one place alone.
        int k = -1;
        for (int i = 0; i < 6 && k < 0; i++)
            if (cmdcmp(w.c_str(), words[i].word, words[i].min)) k = i;
        if (k < 0) return invalidopt2("scheme", b);
        gsch_topens(gsch[k], rpen, ptmag, true);
        *usepens = gsch[k].usepens;
    }
    gphptscaledf& m = *ptmag;
    // Marks the option as absent, since tropt_int then leaves its field alone.
    int all = -1;
    if (int rc = tropt_int("symmag_all", 10, &all)) return rc;
    if (all != -1) {
        m.all = all;
        for (int* f : {&m.O, &m.o, &m.S, &m.T, &m.d, &m.p, &m.x}) *f = axboc(all, *f, 100);
    }
    // Case tells O from o, and the lookup asks for 8 characters, the full length of a name like
    // symmag_O, so that the deciding letter is typed.
    static const char* const letters = "OSTodpx";
    for (const char* l = letters; *l; l++) {
        std::string name = std::string("symmag_") + *l;
        int v = -1;
        if (int rc = tropt_int(name.c_str(), 8, &v)) return rc;
        if (v == -1) continue;
        // The size typed is combined with m.all and replaces the entry instead of building on its
        // old value, so symmag_all is not applied to it twice.
        int* f = *l == 'O' ? &m.O : *l == 'S' ? &m.S : *l == 'T' ? &m.T : *l == 'o' ? &m.o : *l == 'd' ? &m.d
               : *l == 'p' ? &m.p : &m.x;
        *f = axboc(m.all, v, 100);
    }
    // Six characters are the least that tell the pen options apart: pen3_c is a colour and pen3_t
    // a thickness. Entry 0 of rpen is not a numbered pen but the background, set below.
    for (int pen = 1; pen <= 9; pen++) {
        std::string name = "pen" + std::to_string(pen) + "_color";
        findargn(name.c_str(), 6, b, static_cast<int>(NAME_CAP), 3);
        if (b[0])
            if (int rc = set_rgb_color(&rpen[pen], name.c_str(), b)) return rc;
    }
    findargn("background_color", 12, b, static_cast<int>(NAME_CAP), 3);
    if (b[0])
        if (int rc = set_rgb_color(&rpen[0], "background_color", b)) return rc;
    for (int pen = 1; pen <= 9; pen++) {
        std::string name = "pen" + std::to_string(pen) + "_thick";
        findargname(name.c_str(), 6, b);
        if (!b[0]) continue;
        int v;
        if (chkifint(b) || cnvstoi(b, &v)) return invalidint(b);
        // The range is checked before the cast to unsigned, so a negative number is refused and
        // not turned into a huge one.
        if (int rc = chkrange(name.c_str(), v, 1, 9)) return rc;
        rpen[pen].thick = static_cast<unsigned>(v);
    }
    return 0;
}

namespace {

// Applies the options to st, where an option left out keeps the value already there. Fields change
// as the options are read, so after an error st may hold some of the new values; both callers then
// give up the translation.
int tr_gph2ps_getopt(gpsstatedf* st) {
    if (int rc = tropt_onoff("logo", 4, &st->prlogo)) return rc;
    if (int rc = tropt_onoff("cmyk", 4, &st->cmyk)) return rc;
    if (int rc = tropt_onoff("korvifonts", 6, &st->korvifonts)) return rc;
    if (int rc = tropt_onoff("usegphsize", 6, &st->usegphsize)) return rc;
    char b[246];
    findargn("fontface", 8, b, 246, 1);
    if (b[0]) copyz(st->fontface, b);
    // PostScript output takes a page size and margins, EPS output takes preview() instead. Neither
    // branch looks up the options of the other.
    if (!st->eps) {
        name_t size;
        findargname("pagesize", 8, size);
        if (size[0] && !set_pagei(size, &st->pagesize, &st->pagewidth, &st->pageheight))
            return invalidopt2("pagesize", size);
        if (int rc = tropt_num("lmargin", 2, 0, 20, &st->lmargin)) return rc;
        if (int rc = tropt_num("tmargin", 2, 0, 20, &st->tmargin)) return rc;
    } else {
        bool given = false;
        // given is kept beside the copy so that the note appears only when the user typed
        // preview(on), not when the setting was already in st.
        u8 preview = st->preview;
        if (int rc = tropt_onoff("preview", 3, &preview, &given)) return rc;
        if (!gwin_present()) {
            // Without graph windows there is no view to draw a preview from.
            if (given && preview) {
                keep lev(c_outlev, u8{LEV_TEXT});
                spout21("(note: preview() option ignored in Dorir console)\n");
            }
            preview = 0;
        }
        st->preview = preview;
    }
    bool sized = false;
    if (int rc = tropt_num("xsize", 2, 0.5, 20, &st->prefxsize, &sized)) return rc;
    if (int rc = tropt_num("ysize", 2, 0.5, 20, &st->prefysize, &sized)) return rc;
    // Both calls above share one flag, so either side alone turns usegphsize off, even if the same
    // command said usegphsize(on).
    if (sized) st->usegphsize = 0;
    if (int rc = tropt_int("mag", 3, &st->scale)) return rc;
    if (int rc = tropt_int("xmag", 3, &st->xscale)) return rc;
    if (int rc = tropt_int("ymag", 3, &st->yscale)) return rc;
    if (int rc = scheme_pen_options(st->rpen, &st->ptmag, &st->usepens)) return rc;
    name_t orient;
    findargname("orientation", 3, orient);
    if (orient[0]) {
        std::string w = lower(orient);
        if (cmdcmp(w.c_str(), "portrait", 1)) st->orientation = 0;
        else if (cmdcmp(w.c_str(), "landscape", 1)) st->orientation = 1;
        else return invalidopt2("orientation", orient);
    }
    if (int rc = chkopt()) return rc;
    // The font face goes into the page as a PostScript name.
    if (!gps_fontname_ok(st->fontface)) return invalidopt2("fontface", st->fontface);
    return 0;
}

// Plays the display list of gio through the renderer into a new output file.
// The output is written beside its name, which it takes only when whole: a failure keeps the old
// file.
int translate_list(ginfodf* gi, giodf* gio, const char* outname, int mode, gpsstatedf* st, int quiet) {
    kvnewfiledf out;
    if (int rc = kv_create(&out, outname, mode)) return rc;
    // The renderer gathers its output in st, so leftovers and the failure flag of an earlier run
    // must be cleared before the replay starts.
    st->fd = out.fd;
    st->gi = gi;
    st->out.clear();
    st->failed = false;
    int code = gdl_playback(gi, gio, gps_renderer, st);
    int rc = graphreaderr(code, nullptr);
    // Output still held in the buffer is written here, and only after a good replay; without this
    // step the end of the file would be missing.
    const bool wrote = !rc && gps_flush(st) == 0;
    // The descriptor came from out, so st must not keep it beyond this function.
    st->fd = -1;
    if (rc) return rc;
    out.quiet = true;
    if (!wrote || kv_commit(&out)) return fierr(RC_DISKFULL, outname);
    // Comes after the commit because gpscreatepreview works on the finished file by name. If it
    // fails, its code is returned without the file written note, and the plain EPS file stays.
    if (st->eps && st->preview) {
        // The preview is the graph's window drawn as a picture.
        if (gi->controller) {
            if (int prc = gpscreatepreview(gi, st, outname)) return prc;
        } else {
            keep lev(c_outlev, u8{LEV_TEXT});
            spout21("(note: preview() option ignored because Graph window not open)\n");
        }
    }
    // quiet holds back this line alone; the preview note above appears regardless.
    if (!quiet) filewritten(outname, st->eps ? "EPS" : "PostScript");
    return 0;
}

}  // namespace

// The caller must have set st->eps, since it decides which options are read and which format is
// reported. The function builds two records: gio reads the input, and gi receives the replay.
int tr_gph2ps(int infd, const char* outname, int mode, gpsstatedf* st, int quiet) {
    auto gio = std::make_unique<giodf>();
    gio->fd = infd;
    gio->readonly = 1;
    if (open_gio(gio.get())) return transerr(1);
    // A graph file begins 0x81 0x84; anything else is no display list of this program.
    if (gio->gioend < 4 || gio->giobuf[0] != 0x81 || gio->giobuf[1] != 0x84) {
        gio->gio_is_on = 0;
        return graphreaderr(GDL_NOTLIST, nullptr);
    }
    // The file plays on a record of its own, so that the graph in memory keeps its registers.
    auto gi = std::make_unique<ginfodf>();
    gi_zap_ginfo(gi.get());
    gi->gipen = topgi_or_base()->gipen;
    // This record has no file of its own; the list is read through gio, which is passed
    // separately.
    gi->gio.fd = -1;
    // Has to come before the options, so that what the user typed is applied on top of the scheme.
    gps_copyscheme(st);
    if (int rc = tr_gph2ps_getopt(st)) return rc;
    int rc = translate_list(gi.get(), gio.get(), outname, mode, st, quiet);
    gio->gio_is_on = 0;  // the input file is the caller's to close
    return rc;
}

// Before any option is read the graph must be found, be finished and have its list rewound, since
// an earlier pass may have left it at another position. Each failure gives its own message. The
// list played is the graph's own, not a copy.
int tr_Graph2ps(const char* gname, const char* outname, int mode, gpsstatedf* st, int quiet) {
    ginfodf* gi = *gname ? gifromname(gname) : topgi_or_base();
    if (!gi) return transerr(8);
    if (!gi->finished) return transerr(2);
    if (rewind_gio(&gi->gio)) return transerr(3);
    gps_copyscheme(st);
    if (int rc = tr_gph2ps_getopt(st)) return rc;
    return translate_list(gi, &gi->gio, outname, mode, st, quiet);
}

// ---- the translator command ----------------------------------------------------------------------

// The preferences a graph translator's settings are: the printer's, the EPS or the PostScript.
static gprnprefdf& gph_prefs(int printer, int eps) { return printer ? gsch_prn : eps ? gsch_eps : gsch_ps; }

// Old results are cleared first, then each query_out prints a row and stores its values in r().
// Break is tested on the rules only: an interrupted section is noticed at its next rule, where the
// function returns 1 and leaves out the rest.
int translator_query_gph(int printer, int eps) {
    gprnprefdf& p = gph_prefs(printer, eps);
    retval_clear();
    // The string made by i lives until the end of the statement that calls it, so its c_str() may
    // be passed on but not kept.
    auto i = [](int v) { return std::to_string(v); };
    if (query_rule(QRULE_TOP2)) return 1;
    if (printer)
        query_out("scheme", gsch_keyword(p.scheme), " ", " ");
    else
        query_out("scheme", gsch_keyword(p.scheme), "cmyk", onoff(p.prcmyk));
    query_out("fontface", p.fontface, "logo", onoff(p.prlogo));
    // The EPS preview is drawn from a graph window, which only the window-system program has.
    if (eps && !dorir_console) query_out("preview", onoff(p.preview), " ", " ");
    if (printer) {
        // A value outside 2 to 4 is stored back as 1, which keeps the index below inside words;
        // entry 0 is empty because the codes start at 1. A query can therefore change this
        // preference.
        if (p.orientation < 2 || p.orientation > 4) p.orientation = 1;
        static const char* const words[] = {"", "portrait", "landscape", "rportrait", "rlandscape"};
        query_out("orientation", words[p.orientation], " ", " ");
    }
    if (query_rule(QRULE_MID2)) return 1;
    query_out("usegphsize", onoff(p.usegphsize), "mag", i(p.mag).c_str());
    query_out("xsize", fmt2f(p.xsize).c_str(), "xmag", i(p.xmag).c_str());
    query_out("ysize", fmt2f(p.ysize).c_str(), "ymag", i(p.ymag).c_str());
    if (query_rule(QRULE_MID2)) return 1;
    const char* ort = p.orientation2 == 1 ? "landscape" : "portrait";
    if (printer) {
        query_out("lmargin", fmt2f(p.lmargin).c_str(), "tmargin", fmt2f(p.tmargin).c_str());
    } else if (eps) {
        query_out("orientation", ort, " ", " ");
    } else {
        query_out("lmargin", fmt2f(p.lmargin).c_str(), "tmargin", fmt2f(p.tmargin).c_str());
        const char* ps = pagesize_word(p.pagesize);
        query_out("orientation", ort, "pagesize", ps ? ps : "");
        // Works on copies because get_page overwrites them for a named size: code 3 shows 8.27 and
        // 11.69 whatever is stored, while custom, code 4, shows the stored numbers.
        double w = p.pagewidth, h = p.pageheight;
        get_page(p.pagesize, &w, &h);
        query_out("pagewidth", fmt2f(w).c_str(), "pageheight", fmt2f(h).c_str());
    }
    if (query_rule(QRULE_BOT2)) return 1;
    return 0;
}

// The printer's orientation, a quoted word: portrait 1, landscape 2, rportrait 3, rlandscape 4;
// another word is refused without a message.
static int set_printer_orientation(int* out) {
    char w[48];
    if (int rc = set_text(w, static_cast<int>(sizeof w))) return rc;
    std::string v = lower(w);
    // A lone r would fit two of the words, so those need two letters, rp or rl, while p and l are
    // enough for the others.
    static const struct {
        const char* word;
        int min, code;
    } words[] = {{"portrait", 1, 1}, {"landscape", 1, 2}, {"rportrait", 2, 3}, {"rlandscape", 2, 4}};
    for (const auto& k : words)
        if (cmdcmp(v.c_str(), k.word, k.min)) {
            *out = k.code;
            return 0;
        }
    return RC_SYNTAX;
}

// Reads a setting name, then leaves the rest of the line to the reader that checks and stores the
// value. The flags guard names that belong to one kind of output, so a name used with the wrong
// kind, such as pagesize for EPS, passes no test and ends as an invalid option.
int translator_set_gph(int printer, int eps) {
    gprnprefdf& p = gph_prefs(printer, eps);
    std::string w = gettok(prsestd);
    if (w.empty()) return error(RC_SYNTAX);
    const char* c = w.c_str();
    const bool page = !printer && !eps;  // PostScript has a page of its own
    if (cmdcmp(c, "scheme", 5)) return set_scheme_gph(&p.scheme);
    if (cmdcmp(c, "fontface", 8)) return set_text(p.fontface, sizeof p.fontface);
    if (cmdcmp(c, "usegphsize", 7)) return set_onoff(&p.usegphsize);
    if (cmdcmp(c, "logo", 4)) return set_onoff(&p.prlogo);
    if (cmdcmp(c, "korvifonts", 6)) return set_onoff(&p.korvifonts);
    if (eps && !dorir_console && cmdcmp(c, "preview", 3)) return set_onoff(&p.preview);
    if (!eps && cmdcmp(c, "lmargin", 2)) return set_dnum(&p.lmargin, "lmargin", 0, 20);
    if (!eps && cmdcmp(c, "tmargin", 2)) return set_dnum(&p.tmargin, "tmargin", 0, 20);
    if (printer && cmdcmp(c, "orientation", 3)) return set_printer_orientation(&p.orientation);
    if (cmdcmp(c, "xsize", 2)) return set_dnum(&p.xsize, "xsize", 0.5, 20);
    if (cmdcmp(c, "ysize", 2)) return set_dnum(&p.ysize, "ysize", 0.5, 20);
    if (cmdcmp(c, "mag", 3)) return set_inum(&p.mag);
    if (cmdcmp(c, "xmag", 4)) return set_inum(&p.xmag);
    if (cmdcmp(c, "ymag", 4)) return set_inum(&p.ymag);
    if (!printer && cmdcmp(c, "cmyk", 4)) return set_onoff(&p.prcmyk);
    if (!printer && cmdcmp(c, "orientation", 3)) return set_ort(&p.orientation2);
    if (page && cmdcmp(c, "pagesize", 8)) return set_page(&p.pagesize, &p.pagewidth, &p.pageheight);
    if (page && (cmdcmp(c, "pagewidth", 5) || cmdcmp(c, "pageheight", 5))) {
        // A named size brings its own width and height, so single sides can be set only under
        // custom, code 4. Changing to custom keeps the numbers of the size before it, and these
        // stand until each side is set.
        if (p.pagesize != 4) return errret("please set pagesize to custom first\n", RC_SYNTAX);
        bool width = cmdcmp(c, "pagewidth", 5);
        return set_dnum(width ? &p.pagewidth : &p.pageheight, width ? "pagewidth" : "pageheight", 1, 20);
    }
    return invalidopt(c);
}

void translator_reset_gph(int printer, int eps) {
    if (printer) {
        gsch_init_printer_prefs(&gsch_prn, 0);
    } else if (eps) {
        gsch_init_eps_prefs(&gsch_eps);
    } else {
        gsch_init_ps_prefs(&gsch_ps);
    }
}

// ---- the PDF export settings ------------------------------------------------------------------

int translator_query_2wmf() {
    const gwmfprefdf& p = gsch_wmf;
    retval_clear();
    auto i = [](int v) { return std::to_string(v); };
    if (query_rule(QRULE_TOP2)) return 1;
    query_out("scheme", gsch_keyword(p.scheme), " ", " ");
    query_out("fontface", p.fontface, " ", " ");
    if (query_rule(QRULE_MID2)) return 1;
    query_out("usegphsize", onoff(p.usegphsize), "mag", i(p.mag).c_str());
    query_out("xsize", fmt2f(p.xsize).c_str(), "xmag", i(p.xmag).c_str());
    query_out("ysize", fmt2f(p.ysize).c_str(), "ymag", i(p.ymag).c_str());
    if (query_rule(QRULE_MID2)) return 1;
    query_out("resx", i(p.resx).c_str(), "resy", i(p.resy).c_str());
    if (query_rule(QRULE_BOT2)) return 1;
    return 0;
}

// Works like translator_set_gph but on one record, so it needs no flags. Names such as logo, cmyk
// or lmargin have no line here and are refused as invalid options.
int translator_set_2wmf() {
    gwmfprefdf& p = gsch_wmf;
    std::string w = gettok(prsestd);
    if (w.empty()) return error(RC_SYNTAX);
    const char* c = w.c_str();
    if (cmdcmp(c, "scheme", 5)) return set_scheme_gph(&p.scheme);
    if (cmdcmp(c, "fontface", 8)) return set_text(p.fontface, sizeof p.fontface);
    if (cmdcmp(c, "usegphsize", 7)) return set_onoff(&p.usegphsize);
    if (cmdcmp(c, "korvifonts", 6)) return set_onoff(&p.korvifonts);
    if (cmdcmp(c, "resx", 4)) return set_inum(&p.resx);
    if (cmdcmp(c, "resy", 4)) return set_inum(&p.resy);
    if (cmdcmp(c, "xsize", 2)) return set_dnum(&p.xsize, "xsize", 0.5, 20);
    if (cmdcmp(c, "ysize", 2)) return set_dnum(&p.ysize, "ysize", 0.5, 20);
    if (cmdcmp(c, "mag", 3)) return set_inum(&p.mag);
    if (cmdcmp(c, "xmag", 4)) return set_inum(&p.xmag);
    if (cmdcmp(c, "ymag", 4)) return set_inum(&p.ymag);
    return invalidopt(c);
}

// Touches gsch_wmf alone; the printer, EPS and PostScript records are reset by
// translator_reset_gph.
void translator_reset_2wmf() { gsch_init_wmf_prefs(&gsch_wmf); }

}  // namespace dorir
