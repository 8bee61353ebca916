// Pen schemes and graph output preferences: built-in pen tables and the defaults of every
// record (gschemes.h). Loading and saving through the preference store and the gprefs command
// are in commands/graphics/gprefscmd.cpp.
#include "engine/graphics/gschemes.h"

#include <cstring>

#include "engine/base/reset.h"
#include "engine/base/strutil.h"

namespace dorir {

// Fills the pen schemes and the screen, printer, EPS, PostScript and export preference records
// with their defaults, and converts a scheme into the pens and marker magnifications a renderer
// draws with. gsch_init_all sets all of it. gsch_init_schemes has to number a record before
// gsch_init_ascheme runs, because the number picks both the pens and the label. gsch_topens copies
// values out, so a later change to a scheme does not reach pens already converted.
gschemedf gsch[GSCH_N];
gscrprefdf gsch_scr;
gprnprefdf gsch_prn, gsch_eps, gsch_ps;
gwmfprefdf gsch_wmf;

static const resetter reset_here({gsch, gsch_scr, gsch_prn, gsch_eps, gsch_ps, gsch_wmf});

namespace {

// Pens of the three built-in tables: black background, white background, monochrome.
const int pentab[3][10][3] = {
    {{0, 0, 0}, {0, 255, 255}, {255, 255, 0}, {255, 0, 0}, {0, 128, 0},
     {128, 0, 128}, {0, 0, 255}, {0, 0, 128}, {192, 192, 192}, {255, 255, 255}},
    {{255, 255, 255}, {0, 0, 128}, {0, 128, 0}, {128, 64, 0}, {255, 0, 0},
     {128, 0, 128}, {0, 0, 255}, {224, 192, 0}, {64, 64, 64}, {0, 0, 0}},
    {{255, 255, 255}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0},
     {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
};

// Indexed by scheme number, so the order here and in keywords has to follow the GSCH_ enum.
const char* const names[GSCH_N] = {"Black background", "White background", "Monochrome",
                                   "Custom 1",         "Custom 2",         "Custom 3"};
const char* const keywords[GSCH_N] = {"blackbg", "whitebg", "monochrome", "custom1", "custom2", "custom3"};

void init_schemepens(gschemedf* s) {
    // Custom 1, 2 and 3 start as copies of the three built-in tables; any other type gets the
    // black-background pens.
    int t = s->type >= 0 && s->type < GSCH_N ? s->type % 3 : 0;
    for (int i = 0; i < 10; i++) {
        s->pen[i].red = pentab[t][i][0];
        s->pen[i].green = pentab[t][i][1];
        s->pen[i].blue = pentab[t][i][2];
        s->pen[i].thick = i == 0 ? 0 : 1;
    }
}

}  // namespace

// A zero divisor gives 0. The product is formed in long long so that 2ab cannot overflow int. For
// 150 * 75 / 100 = 112.5 the steps are 22500 / 100 = 225, then 226 / 2 = 113.
int axboc(int a, int b, int c) {
    if (c == 0) return 0;
    long long v = (2LL * a * b) / c;
    return static_cast<int>((v + 1) / 2);
}

void gsch_topens(const gschemedf& s, winpendf* pens, gphptscaledf* m, bool thick) {
    for (int i = 0; i < 10; i++) {
        pens[i].pred = static_cast<unsigned>(s.pen[i].red);
        pens[i].pgreen = static_cast<unsigned>(s.pen[i].green);
        pens[i].pblue = static_cast<unsigned>(s.pen[i].blue);
        pens[i].thick = thick ? static_cast<unsigned>(s.pen[i].thick) : 1;
    }
    // The overall magnification is multiplied into the letters here: all 150 with O 50 stores 75.
    // Code that uses a letter's value must not apply m->all again.
    int all = s.mag[MAG_ALL];
    m->all = all;
    m->O = axboc(all, s.mag[MAG_O], 100);
    m->o = axboc(all, s.mag[MAG_o], 100);
    m->S = axboc(all, s.mag[MAG_S], 100);
    m->T = axboc(all, s.mag[MAG_T], 100);
    m->d = axboc(all, s.mag[MAG_d], 100);
    m->p = axboc(all, s.mag[MAG_p], 100);
    m->x = axboc(all, s.mag[MAG_x], 100);
}

const char* gsch_keyword(int scheme) { return scheme >= 0 && scheme < GSCH_N ? keywords[scheme] : ""; }

void gsch_init_ascheme(gschemedf* s) {
    init_schemepens(s);
    for (int& m : s->mag) m = 100;
    s->usepens = 1;
    // A record whose type is out of range keeps the name it had, though it still gets pens and
    // magnifications.
    if (s->type >= 0 && s->type < GSCH_N) copyz(s->name, names[s->type]);
}

void gsch_init_schemes() {
    for (int i = 0; i < GSCH_N; i++) {
        gsch[i].type = i;
        gsch_init_ascheme(&gsch[i]);
    }
}

void gsch_init_screen_prefs(gscrprefdf* p) {
    p->scheme = 0;
    p->xsize = 6.0;
    p->ysize = 4.0;
    p->usegphsize = 1;
    p->dithick = 0;
    p->korvifonts = 0;
    copyz(p->fontface, "DejaVu Sans");
}

void gsch_init_printer_prefs(gprnprefdf* p, int helvetica) {
    // Clears the fields that are not set below, such as orientation2, pagesize and prcmyk. The
    // record must stay plain data for this to be valid.
    std::memset(p, 0, sizeof *p);
    p->scheme = 2;
    p->xsize = 6.0;
    p->ysize = 4.0;
    p->usegphsize = 1;
    p->tmargin = p->lmargin = 1.0;
    p->mag = p->xmag = p->ymag = 100;
    p->prlogo = 1;
    p->preview = 0;
    p->orientation = 1;
    p->korvifonts = 0;
    copyz(p->fontface, helvetica ? "Helvetica" : "DejaVu Sans");
    p->pageheight = 11.0;
    p->pagewidth = 8.5;
}

void gsch_init_eps_prefs(gprnprefdf* p) {
    gsch_init_printer_prefs(p, 1);
    // EPS and PostScript keep their orientation in this field, coded from 0; the printer's own
    // field starts at 1.
    p->orientation2 = 0;
    p->prcmyk = 0;
}

void gsch_init_ps_prefs(gprnprefdf* p) {
    gsch_init_printer_prefs(p, 1);
    p->orientation2 = 0;
    p->pagesize = 0;
    p->pageheight = 11.0;
    p->pagewidth = 8.5;
    p->prcmyk = 0;
}

void gsch_init_wmf_prefs(gwmfprefdf* p) {
    p->scheme = GSCH_MONO;
    p->xsize = 6.0, p->ysize = 4.0;
    p->resx = p->resy = 72;
    p->usegphsize = 1;
    p->mag = p->xmag = p->ymag = 100;
    p->korvifonts = 0;
    copyz(p->fontface, "DejaVu Sans");
}

void gsch_init_all() {
    gsch_init_schemes();
    gsch_init_screen_prefs(&gsch_scr);
    gsch_init_printer_prefs(&gsch_prn, 0);
    gsch_init_ps_prefs(&gsch_ps);
    gsch_init_eps_prefs(&gsch_eps);
    gsch_init_wmf_prefs(&gsch_wmf);
}

}  // namespace dorir
