// The text and PostScript translators (trtextps.h). A translation copies the stored record,
// applies the command's options to the copy, and renders the input through a private zazi
// stream into a print job whose page renderer writes a temporary file beside the target; the
// target takes its name only when everything was written, so a failure or Break leaves the old
// file as it was.
#include "engine/kernel/trtextps.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/base/reset.h"
#include "engine/base/strutil.h"
#include "engine/data/checks.h"
#include "engine/data/results.h"
#include "engine/files/fileio.h"
#include "engine/files/kvnewfile.h"
#include "engine/kernel/prefs.h"
#include "engine/kernel/settings.h"
#include "engine/kernel/transl.h"
#include "engine/output/spout.h"
#include "engine/parse/options.h"
#include "engine/parse/tokenizer.h"

namespace dorir {

namespace {
// Lets the definitions below take their starting values from the same reset functions that the
// reset command uses, so defaults live in one place. The whole record is built locally and
// returned by value.
template <class R>
R made(void (*reset)(R*)) {
    R r;
    reset(&r);
    return r;
}
}  // namespace

// Each record takes its defaults while the program starts. Objects defined in one source file are
// constructed in the order of their definitions, so these must stay above reset_here, which is
// built from them.
trtextdf trkdml2txt = made(translator_reset_zazi2txt);
trtextdf trkdml2log = made(translator_reset_zazi2log);
trpsdf trkdml2ps = made(translator_reset_zazi2ps);
trpsdf trlog2ps = made(translator_reset_log2ps);
trpsdf trtxt2ps = made(translator_reset_txt2ps);
trpsdf trkdml2prn = made(translator_reset_zazi2prn);
trpsdf trlog2prn = made(translator_reset_log2prn);
trpsdf trtxt2prn = made(translator_reset_txt2prn);
trpsdf trViewer2prn = made(translator_reset_win2prn);
trpsdf trResults2prn = made(translator_reset_win2prn);
trtextdf trViewer2txt = made(translator_reset_zazi2txt);
trtextdf trResults2txt = made(translator_reset_zazi2txt);
trpsdf trViewer2ps = made(translator_reset_zazi2ps);
trpsdf trResults2ps = made(translator_reset_zazi2ps);
// All hooks start null. The functions below test a hook before calling it, so a build or session
// without a front end ends with a return value and not with a call through null.
prnhooksdf prnhooks = {};

// Returns the live settings record, not a copy, so whoever writes through the pointer changes the
// settings. Code 1 has no case of its own and falls to the default, as does any code not listed.
trtextdf* trtext_record(int code) {
    switch (code) {
    case 2: return &trkdml2log;
    case 11: return &trViewer2txt;
    case 12: return &trResults2txt;
    default: return &trkdml2txt;
    }
}
// The counterpart of trtext_record for PostScript and printer codes, again giving the live record.
// Code 3 and unlisted codes both give trkdml2ps, so a new code needs its own case here or it would
// silently share that record.
trpsdf* trps_record(int code) {
    switch (code) {
    case 4: return &trlog2ps;
    case 5: return &trtxt2ps;
    case 13: return &trViewer2ps;
    case 14: return &trResults2ps;
    case 7: return &trkdml2prn;
    case 8: return &trlog2prn;
    case 9: return &trtxt2prn;
    case 15: return &trViewer2prn;
    case 16: return &trResults2prn;
    default: return &trkdml2ps;
    }
}

// The printer translators that show and take scheme settings: zazi2prn and the windows'.
static bool prn_schemes(int code) { return code == 7 || code == 15 || code == 16; }
// The codes whose settings are a text translator's record.
static bool text_code(int code) { return code <= 2 || code == 11 || code == 12; }

// ---- defaults ------------------------------------------------------------------------------------

void translator_reset_zazi2txt(trtextdf* r) { *r = trtextdf{}; }

void translator_reset_zazi2log(trtextdf* r) {
    *r = trtextdf{};
    // These come after the assignment above because that assignment overwrites the whole record.
    r->lmargin = 0;
    r->header = r->cmdnumber = r->logo = 0;
}

// The base of all PostScript and printer defaults: the log and zazi resets call it, and the
// printer resets reach it through the zazi one. A default changed here therefore reaches every
// record that does not set the field again afterwards.
void translator_reset_txt2ps(trpsdf* r) {
    *r = trpsdf{};
    for (winschemedf& p : r->pens) p = winschemedf{};
}

void translator_reset_log2ps(trpsdf* r) {
    translator_reset_txt2ps(r);
    r->header = r->cmdnumber = r->logo = 0;
}

// Fills scheme s, which must be 0 to 3 because it indexes schemes directly. Schemes 2 and 3, the
// ones the user can change, start as equals of 0 and 1.
void trps_init_ascheme(trpsdf* r, int s) {
    // v switches the colour on or off: for s = 1 or 3 it is 255, so pen 3 becomes 0 255 255, pen 4
    // becomes 255 0 0 and pen 6 becomes 0 0 255. For s = 0 or 2 those three pens are black. Bold
    // and underline do not depend on v, so the pens still differ in monochrome.
    u32 v = s == 1 || s == 3 ? 255 : 0;
    struct {
        u32 red, green, blue;
        u8 bold, ul;
    } pens[TR_NPENS] = {{255, 255, 255, 0, 0}, {0, 0, 0, 1, 0}, {0, 0, 0, 0, 0}, {0, v, v, 0, 0},
                        {v, 0, 0, 1, 0},       {0, 0, 0, 0, 0}, {0, 0, v, 0, 1}, {0, 0, 0, 1, 0}};
    for (int i = 0; i < TR_NPENS; i++) {
        winschemedf& p = r->schemes[s][i];
        p.pred = pens[i].red;
        p.pgreen = pens[i].green;
        p.pblue = pens[i].blue;
        p.bold = pens[i].bold;
        p.ul = pens[i].ul;
    }
}

void translator_reset_zazi2ps(trpsdf* r) {
    // Must run first, since it replaces the whole record and would wipe hasschemes and the schemes
    // set below.
    translator_reset_txt2ps(r);
    r->hasschemes = true;
    r->scheme = 0;
    for (int s = 0; s < 4; s++) trps_init_ascheme(r, s);
}

// The printer records: the print schemes, 11 points; the log and text printers without header,
// command numbers and logo.
void translator_reset_zazi2prn(trpsdf* r) {
    translator_reset_zazi2ps(r);
    // This flag is not kept in the preference store. It decides which keys are saved and loaded,
    // which options are taken and which rows are shown, so it has to be set by the reset.
    r->printer = true;
    r->fontsize = 11;
}

void translator_reset_log2prn(trpsdf* r) {
    translator_reset_zazi2prn(r);
    r->header = r->cmdnumber = r->logo = 0;
}

void translator_reset_txt2prn(trpsdf* r) { translator_reset_zazi2prn(r); }
void translator_reset_win2prn(trpsdf* r) { translator_reset_zazi2prn(r); }

// ---- the preference store ------------------------------------------------------------------------

namespace {

// Covers the same fourteen records as the sections table and reset_here. A new record has to be
// added to all three, and to the lookup and reset switches by code, or some of its settings would
// not be reset, saved or found.
void resetall() {
    translator_reset_zazi2prn(&trkdml2prn);
    translator_reset_log2prn(&trlog2prn);
    translator_reset_txt2prn(&trtxt2prn);
    translator_reset_win2prn(&trViewer2prn);
    translator_reset_win2prn(&trResults2prn);
    translator_reset_zazi2txt(&trkdml2txt);
    translator_reset_zazi2log(&trkdml2log);
    translator_reset_zazi2ps(&trkdml2ps);
    translator_reset_log2ps(&trlog2ps);
    translator_reset_txt2ps(&trtxt2ps);
    translator_reset_zazi2ps(&trViewer2ps);
    translator_reset_zazi2ps(&trResults2ps);
    translator_reset_zazi2txt(&trViewer2txt);
    translator_reset_zazi2txt(&trResults2txt);
}

// Numbers are stored as text, here and in savedbl, and the loaders convert them back.
void saveint(const char* sec, const char* key, int v) { prefsave(prefH, sec, key, std::to_string(v).c_str()); }
void savedbl(const char* sec, const char* key, double v) {
    char b[64];
    // Three decimals are kept, so a margin of 1.23456 is stored as 1.235 and comes back as that.
    std::snprintf(b, sizeof b, "%.3f", v);
    prefsave(prefH, sec, key, b);
}

// The fallback is empty text, so a missing key and an empty one look the same and both give false.
// The size 80 is fixed here, so b must have room for 80 characters.
bool getkey(const char* sec, const char* key, char* b) {
    prefget(prefH, sec, key, "", b, 80);
    return b[0] != 0;
}
// The field changes only when the key has text and the text converts; otherwise the value already
// in the record stays. No range is applied at this point, which is why ps_copy checks the scheme
// number again before using it as an index.
void loadint(const char* sec, const char* key, int* f) {
    char b[80];
    int v;
    if (getkey(sec, key, b) && !cnvstoi(b, &v)) *f = v;
}
// Goes through an int because loadint writes a whole int and the flag is one byte. Starting from
// the current value keeps the flag when the key is missing, and a stored 5 becomes 1.
void loadflag(const char* sec, const char* key, u8* f) {
    int v = *f;
    loadint(sec, key, &v);
    *f = v > 0;
}
void loaddbl(const char* sec, const char* key, double* f) {
    char b[80];
    double v;
    if (getkey(sec, key, b) && !cnvstoz(b, &v, 0)) *f = v;
}
// Unlike the number loaders this copies even an empty result. A text saved as empty thus comes
// back empty, but a missing key also clears the field.
void loadtext(const char* sec, const char* key, char* f) {
    char b[48];
    prefget(prefH, sec, key, "", b, sizeof b);
    copyz(f, 80, b);
}

void savehdr(const char* sec, const prinhdrdf& h) {
    prefsave(prefH, sec, "headertext", h.header);
    prefsave(prefH, sec, "user", h.user);
    prefsave(prefH, sec, "projecttext", h.project);
}
void loadhdr(const char* sec, prinhdrdf* h) {
    loadtext(sec, "headertext", h->header);
    loadtext(sec, "user", h->user);
    loadtext(sec, "projecttext", h->project);
}

// The key names here and in load_text must stay the same, pair by pair; a name changed on one side
// alone would make the saved value unreachable.
void save_text(const trtextdf& r, const char* sec) {
    saveint(sec, "lmargin", r.lmargin);
    saveint(sec, "linesize", r.linesize);
    saveint(sec, "pagelines", r.pagelines);
    saveint(sec, "header", r.header);
    saveint(sec, "cmdnumber", r.cmdnumber);
    saveint(sec, "logo", r.logo);
    savehdr(sec, r.hdr);
}
void load_text(trtextdf* r, const char* sec) {
    loadint(sec, "lmargin", &r->lmargin);
    loadint(sec, "linesize", &r->linesize);
    loadint(sec, "pagelines", &r->pagelines);
    loadflag(sec, "header", &r->header);
    loadflag(sec, "cmdnumber", &r->cmdnumber);
    loadflag(sec, "logo", &r->logo);
    loadhdr(sec, &r->hdr);
}

// The position in this table is the field number k of schemefield and setschemefield, and the word
// is the end of the stored key. Changing the order would need the same change in both functions.
const char* const schemekeys[5] = {"red", "green", "blue", "bold", "ul"};

// Gives all five pen fields one type so that save_ps can write them in a single loop. A k other
// than 0 to 3 reads ul, so callers keep k within schemekeys.
u32 schemefield(const winschemedf& p, int k) {
    return k == 0 ? p.pred : k == 1 ? p.pgreen : k == 2 ? p.pblue : k == 3 ? p.bold : p.ul;
}
void setschemefield(winschemedf* p, int k, int v) {
    if (k == 0) p->pred = static_cast<u32>(v);
    else if (k == 1) p->pgreen = static_cast<u32>(v);
    else if (k == 2) p->pblue = static_cast<u32>(v);
    else if (k == 3) p->bold = v > 0;
    else p->ul = v > 0;
}

void save_ps(const trpsdf& r, const char* sec) {
    savedbl(sec, "lmargin", r.lmargin);
    savedbl(sec, "rmargin", r.rmargin);
    savedbl(sec, "tmargin", r.tmargin);
    savedbl(sec, "bmargin", r.bmargin);
    saveint(sec, "fontsize", r.fontsize);
    saveint(sec, "header", r.header);
    saveint(sec, "cmdnumber", r.cmdnumber);
    saveint(sec, "logo", r.logo);
    savehdr(sec, r.hdr);
    // A printer record has no page size of its own to keep, so these keys are left out here and
    // also not looked for in load_ps.
    if (!r.printer) {
        saveint(sec, "pagesize", r.pagesize);
        savedbl(sec, "pagewidth", r.pagewidth);
        savedbl(sec, "pageheight", r.pageheight);
    }
    if (!r.hasschemes) return;
    saveint(sec, "scheme", r.scheme);
    // Schemes 0 and 1 are fixed and rebuilt by trps_init_ascheme, so just the two custom ones are
    // stored. Index 2 is written as cust1 and index 3 as cust2, hence the s - 1 in the key.
    for (int s = 2; s <= 3; s++)
        for (int k = 0; k < 5; k++) {
            std::string v;
            // One key holds one field of all pens, pen 0 first. With the default pens cust1_red
            // begins 255,0,0,0,0 and cust2_red begins 255,0,0,0,255, because pen 4 is red in
            // scheme 3.
            for (int i = 0; i < TR_NPENS; i++) v += (i ? "," : "") + std::to_string(schemefield(r.schemes[s][i], k));
            prefsave(prefH, sec, ("cust" + std::to_string(s - 1) + "_" + schemekeys[k]).c_str(), v.c_str());
        }
}

// The flags printer and hasschemes are read from the record, not from the store, so the record
// must have been reset to its own kind before this runs.
void load_ps(trpsdf* r, const char* sec) {
    loaddbl(sec, "lmargin", &r->lmargin);
    loaddbl(sec, "rmargin", &r->rmargin);
    loaddbl(sec, "tmargin", &r->tmargin);
    loaddbl(sec, "bmargin", &r->bmargin);
    loadint(sec, "fontsize", &r->fontsize);
    loadflag(sec, "header", &r->header);
    loadflag(sec, "cmdnumber", &r->cmdnumber);
    loadflag(sec, "logo", &r->logo);
    loadhdr(sec, &r->hdr);
    if (!r->printer) {
        loadint(sec, "pagesize", &r->pagesize);
        loaddbl(sec, "pagewidth", &r->pagewidth);
        loaddbl(sec, "pageheight", &r->pageheight);
    }
    if (!r->hasschemes) return;
    loadint(sec, "scheme", &r->scheme);
    for (int s = 2; s <= 3; s++)
        for (int k = 0; k < 5; k++) {
            char b[PREF_TEXT_MAX + 1];
            prefget(prefH, sec, ("cust" + std::to_string(s - 1) + "_" + schemekeys[k]).c_str(), "", b, sizeof b);
            // Numbers joined by commas, pen 0 first; a shorter list changes only its first pens.
            const char* p = b;
            // A missing key leaves b empty, so the loop does not start and the pens keep their
            // values. An empty item between two commas counts as 0, since atoi finds no digits
            // there.
            for (int i = 0; i < TR_NPENS && *p; i++) {
                setschemefield(&r->schemes[s][i], k, std::atoi(p));
                const char* comma = std::strchr(p, ',');
                // Stops at the last number, and also at a trailing comma: for 10,20, pen 0 becomes
                // 10 and pen 1 becomes 20, while pen 2 is left alone instead of being set to 0.
                if (!comma || !comma[1]) break;
                p = comma + 1;
            }
        }
}

// Ties a section name in the store to a record: ps chooses between trps_record and trtext_record,
// and code is what that lookup is given. If ps did not fit the code, the lookup would fall to its
// default and load the wrong record.
struct section {
    const char* name;
    bool ps;
    int code;
};
// The names are what saved settings are found by, so renaming one loses what users have stored
// under it. The printer names also appear in prn_section and must agree with it.
const section sections[] = {{"trkdml2ps", true, 3},     {"trtxt2ps", true, 5},      {"trlog2ps", true, 4},
                            {"trkdml2txt", false, 1},   {"trkdml2log", false, 2},   {"trkdml2prn", true, 7},
                            {"trlog2prn", true, 8},     {"trtxt2prn", true, 9},     {"trViewer2prn", true, 15},
                            {"trResults2prn", true, 16}, {"trViewer2ps", true, 13},  {"trResults2ps", true, 14},
                            {"trViewer2txt", false, 11}, {"trResults2txt", false, 12}};

void prefs_load() {
    // Without an open store the records simply keep the values they have.
    if (!prefH) return;
    for (const section& s : sections) {
        if (s.ps) load_ps(trps_record(s.code), s.name);
        else load_text(trtext_record(s.code), s.name);
    }
}

void prefs_save() {
    if (!prefH) return;
    for (const section& s : sections) {
        if (s.ps) save_ps(*trps_record(s.code), s.name);
        else save_text(*trtext_record(s.code), s.name);
    }
}

}  // namespace

static const resetter reset_here({trkdml2txt, trkdml2log, trkdml2ps, trlog2ps, trtxt2ps, trkdml2prn, trlog2prn,
                                  trtxt2prn, trViewer2prn, trResults2prn, trViewer2txt, trResults2txt, trViewer2ps,
                                  trResults2ps});

// ---- options -------------------------------------------------------------------------------------

namespace {

// Works on the caller's copy, so options last for one translation and an error halfway leaves the
// settings untouched.
int tr_2text_getopt(trtextdf* c) {
    if (int rc = tropt_onoff("cmdnumber", 4, &c->cmdnumber)) return rc;
    if (int rc = tropt_onoff("header", 6, &c->header)) return rc;
    if (int rc = tropt_onoff("logo", 4, &c->logo)) return rc;
    tropt_text("headertext", 7, c->hdr.header, sizeof c->hdr.header);
    tropt_text("projecttext", 7, c->hdr.project, sizeof c->hdr.project);
    tropt_text("user", 4, c->hdr.user, sizeof c->hdr.user);
    // linesize comes before lmargin because it is the upper limit of the margin: with linesize(60)
    // a left margin of 0 to 60 passes. The current value serves as the fallback, so a stored line
    // size outside 40 to 255 is refused here even when no option is given.
    c->linesize = findopta("linesize", 4, c->linesize);
    if (int rc = chkrange("linesize", c->linesize, 40, 255)) return rc;
    c->lmargin = findopta("lmargin", 2, c->lmargin);
    if (int rc = chkrange("lmargin", c->lmargin, 0, c->linesize)) return rc;
    c->pagelines = findopta("pagelines", 4, c->pagelines);
    // Last, after all the options of this translator have been looked up.
    return chkopt();
}

// The options of PostScript and printer translations: the printer has no page size and takes
// margins of 0 to 20 inches and the scheme whatever its input.
int tr_2ps_getopt(trpsdf* c, int code) {
    if (int rc = tropt_onoff("cmdnumber", 4, &c->cmdnumber)) return rc;
    if (int rc = tropt_onoff("header", 6, &c->header)) return rc;
    if (int rc = tropt_onoff("logo", 4, &c->logo)) return rc;
    tropt_text("headertext", 7, c->hdr.header, sizeof c->hdr.header);
    tropt_text("projecttext", 7, c->hdr.project, sizeof c->hdr.project);
    tropt_text("user", 4, c->hdr.user, sizeof c->hdr.user);
    char b[246];
    // These limits of 20 inches hold for a printer. For a PostScript file they are replaced below
    // by the size of the page.
    double pw = 20, ph = 20;
    if (!c->printer) {
        findargn("pagesize", 8, b, sizeof b, 1);
        // Must come before the margins, since it may set the width and height that bound them.
        if (b[0] && !set_pagei(b, &c->pagesize, &c->pagewidth, &c->pageheight)) return invalidopt2("pagesize", b);
        pw = c->pagewidth;
        ph = c->pageheight;
    }
    c->fontsize = findopta("fontsize", 4, c->fontsize);
    if (int rc = tropt_num("lmargin", 2, 0, pw, &c->lmargin)) return rc;
    // The left margin has to be settled first, because what it leaves of the page is the limit
    // here: on a page 8.5 inches wide with a left margin of 1, the right margin may be at most
    // 7.5. bmargin depends on tmargin in the same way.
    if (int rc = tropt_num("rmargin", 2, 0, c->printer ? 20 : pw - c->lmargin, &c->rmargin)) return rc;
    if (int rc = tropt_num("tmargin", 2, 0, ph, &c->tmargin)) return rc;
    if (int rc = tropt_num("bmargin", 2, 0, c->printer ? 20 : ph - c->tmargin, &c->bmargin)) return rc;
    // Log and text input to a PostScript file, codes 4 and 5, do not look for a scheme. The window
    // translations take one because tr_win2ps passes 3 here in place of its own code.
    if (code == 3 || c->printer) {
        findargn("scheme", 5, b, sizeof b, 1);
        if (b[0]) {
            std::string w = b;
            // The lookup gets the lower-case word, while the error message below shows the option
            // as it was typed.
            for (char& ch : w) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            int k = scheme_code(w);
            if (k < 0) return invalidopt2("scheme", b);
            c->scheme = k;
        }
    }
    if (int rc = chkopt()) return rc;
    // A font size below one point would make no line at all.
    return chkrange("fontsize", c->fontsize, 1, 255);
}

}  // namespace

// ---- the translations ----------------------------------------------------------------------------

// A text job on the copy writing fd, whose lines come from source (a zazi stream) or are sent to
// the job by the caller (source null).
static void text_setup(kdmdf* source, pinfodf* job, trtextdf* copy, int fd) {
    // The copy is the renderer's data, so it must stay alive and in place until pren_close has run
    // on the job. The callers keep both as locals of one function for that reason.
    copy->fd = fd;
    copy->lineno = 0;
    // The callers read this flag once the job is closed to learn whether a write failed, so it
    // must start out false.
    copy->failed = false;
    job->hdr = copy->hdr;
    pren_setup(source, job, textrenderer, copy, copy->linesize, copy->pagelines, copy->lmargin, 0, copy->logo);
}

int tr_2text(int infd, const char* outname, int mode, const trtextdf* rec, int code, int quiet) {
    trtextdf copy = *rec;
    // Options are read before the output is created, so a mistyped option ends the command before
    // any file is made.
    if (int rc = tr_2text_getopt(&copy)) return rc;
    kvnewfiledf out;
    if (int rc = kv_create(&out, outname, mode & KV_REPLACE)) return rc;
    kdmdf* kdm = kdmopen();
    if (!kdm) return RC_NOSTREAM;
    kdm->ulok = 1;
    pinfodf job;
    text_setup(kdm, &job, &copy, out.fd);
    int rc = kdm_feedfd(kdm, infd, false);
    // A negative result is a read failure and is turned into a reported error here. A positive
    // one, such as a Break, is passed on unchanged.
    if (rc < 0) rc = error(RC_READERR);
    // The stream is closed before the job, because the job receives the stream's lines and must
    // still be there for it. Both closings come before the test of rc so that they also happen
    // after an error, and before the test of failed, since the last page may still be written
    // while closing.
    kdmclose(kdm);
    pren_close(&job);
    if (rc) return rc;
    if (copy.failed) return fierr(RC_WRITEERR, outname);
    // The one step that gives the target its new content. Each return above it leaves an existing
    // file as it was.
    if (int c = kv_commit(&out)) return c;
    if (!quiet) filewritten(outname, code == 2 ? ".log" : ".txt");
    return 0;
}

// The working copy of a PostScript translation: the options applied and the pens of its scheme.
static int ps_copy(trpsdf* copy, int code) {
    // Has to come first, because a scheme option changes the number that selects the pens below.
    if (int rc = tr_2ps_getopt(copy, code)) return rc;
    if (copy->hasschemes) {
        // A scheme number outside 0-3 (from a damaged store) means monochrome.
        int s = copy->scheme >= 0 && copy->scheme <= 3 ? copy->scheme : 0;
        // The chosen scheme is copied into pens. Records without schemes skip this and use the
        // pens their reset gave them.
        for (int i = 0; i < TR_NPENS; i++) copy->pens[i] = copy->schemes[s][i];
    }
    return 0;
}

// A PostScript job on the copy writing fd, whose lines come from source (a zazi stream) or are
// sent to the job by the caller (source null): the page geometry in points and characters.
static void ps_setup(kdmdf* source, pinfodf* job, trpsdf* copy, int fd) {
    copy->fd = fd;
    // Converts the margins from inches to points in place, so this function may run once per copy;
    // a second run would multiply by 72 again.
    copy->lmargin *= 72, copy->rmargin *= 72, copy->tmargin *= 72, copy->bmargin *= 72;
    // A character is taken as 0.6 of the font size wide. At 10 points on an 8.5 by 11 inch page
    // with 1 inch margins that is 6 points, which gives (612 - 144) / 6 = 78 columns and (792 -
    // 144) / 10 = 64 lines, rounded down. The option check has already made the font size at least
    // 1, so neither division is by zero.
    double w = 0.6 * copy->fontsize;
    copy->cpl = static_cast<int>((copy->pagewidth * 72 - copy->lmargin - copy->rmargin) / w);
    copy->lpp = static_cast<int>((copy->pageheight * 72 - copy->tmargin - copy->bmargin) / copy->fontsize);
    // Margins that use up the width make cpl 0 or less, for example lmargin equal to the page
    // width; slotcols is held at 1 or more even then.
    copy->slotcols = std::max(1, copy->cpl);
    job->hdr = copy->hdr;
    // The job counts margins in characters and lines, so the points are divided back and cut to
    // whole numbers: 72 points at font size 10 become 12 columns and 7 lines.
    pren_setup(source, job, psrenderer, copy, copy->cpl, copy->lpp, static_cast<int>(copy->lmargin / w),
               static_cast<int>(copy->tmargin / copy->fontsize), 0);
    // The renderer reads its geometry and header from the copy, so the values the job ended up
    // with are taken back to keep the two in agreement.
    copy->cpl = job->llen;
    copy->lpp = job->plen;
    copy->hdr = job->hdr;
}

// The end of a PostScript translation: the document made whole, written and named.
static int ps_finish(trpsdf* copy, kvnewfiledf* out, const char* outname, int quiet) {
    // Even a translation that received no line is a whole document.
    ps_emptydocument(copy);
    // Tested after ps_emptydocument, since that call can write to the file as well.
    if (copy->failed) return fierr(RC_WRITEERR, outname);
    if (int c = kv_commit(out)) return c;
    if (!quiet) filewritten(outname, "PostScript");
    return 0;
}

int tr_2ps(int infd, const char* outname, int mode, const trpsdf* rec, int code, int quiet) {
    trpsdf copy = *rec;
    if (int rc = ps_copy(&copy, code)) return rc;
    kvnewfiledf out;
    if (int rc = kv_create(&out, outname, mode & KV_REPLACE)) return rc;
    kdmdf* kdm = kdmopen();
    if (!kdm) return RC_NOSTREAM;
    kdm->ulok = 1;
    pinfodf job;
    ps_setup(kdm, &job, &copy, out.fd);
    // The last argument is false for code 3, as it is in tr_2text, and true for log and text
    // input. tr_2prn makes the same distinction with code 7.
    int rc = kdm_feedfd(kdm, infd, code != 3);
    if (rc < 0) rc = error(RC_READERR);
    kdmclose(kdm);
    pren_close(&job);
    if (rc) return rc;
    return ps_finish(&copy, &out, outname, quiet);
}

// ---- the window translators ------------------------------------------------------------------------

// The window of a window translator, or null after "Viewer not open".
static void* win_of(int code, const char* name) {
    // A null name is looked up as an empty one. With no hook installed the result is the same as
    // for a window that is not open.
    void* win = prnhooks.find_window ? prnhooks.find_window(code, name ? name : "") : nullptr;
    if (!win) errret("Viewer not open\n", RC_FILENOTFOUND);
    return win;
}

// Sends the window's lines, oldest first, to the job as lines; Break ends the walk with its
// value. The job is ended either way.
static int win_feed(void* win, pinfodf* job) {
    // The lambda captures nothing so that it can be passed as a plain function pointer; the job
    // therefore travels through the data argument. stopflag is tested before each line, so a Break
    // takes effect between lines.
    const auto each = [](const tpldf* line, void* data) {
        if (stopflag) return stopflag;
        gen_pren(data, line, PREN_LINE);
        return 0;
    };
    int rc = prnhooks.window_lines ? prnhooks.window_lines(win, each, job) : 0;
    gen_pren(job, nullptr, 4);
    pren_close(job);
    return rc;
}

int tr_win2txt(const char* name, const char* outname, int mode, const trtextdf* rec, int code) {
    void* win = win_of(code, name);
    // win_of has already printed the message, so just the code is returned.
    if (!win) return RC_FILENOTFOUND;
    trtextdf copy = *rec;
    if (int rc = tr_2text_getopt(&copy)) return rc;
    kvnewfiledf out;
    if (int rc = kv_create(&out, outname, mode & KV_REPLACE)) return rc;
    pinfodf job;
    text_setup(nullptr, &job, &copy, out.fd);
    // Returning here after a Break skips kv_commit, so the lines sent so far do not replace the
    // target.
    if (int rc = win_feed(win, &job)) return rc;
    if (copy.failed) return fierr(RC_WRITEERR, outname);
    if (int c = kv_commit(&out)) return c;
    filewritten(outname, ".txt");
    return 0;
}

int tr_win2ps(const char* name, const char* outname, int mode, const trpsdf* rec, int code) {
    void* win = win_of(code, name);
    if (!win) return RC_FILENOTFOUND;
    trpsdf copy = *rec;
    // Passes 3, not the window's own code, so that the scheme option is accepted as for zazi
    // input. The real code is needed just for finding the window.
    if (int rc = ps_copy(&copy, 3)) return rc;
    kvnewfiledf out;
    if (int rc = kv_create(&out, outname, mode & KV_REPLACE)) return rc;
    pinfodf job;
    ps_setup(nullptr, &job, &copy, out.fd);
    if (int rc = win_feed(win, &job)) return rc;
    return ps_finish(&copy, &out, outname, 0);
}

// The output name of a print to a file: made and dropped at once, so that an existing file
// without replace, or a folder that is not there, fails as a translation's output does.
static int prn_output(const char* outname, int mode) {
    // No name means the printer itself, so there is no file to try.
    if (!outname || !outname[0]) return 0;
    kvnewfiledf probe;
    return kv_create(&probe, outname, mode & KV_REPLACE);
}

// Gives the hook the name of the section that holds this translator's settings; code 7 and any
// unlisted code give trkdml2prn.
static const char* prn_section(int code) {
    switch (code) {
    case 8: return "trlog2prn";
    case 9: return "trtxt2prn";
    case 15: return "trViewer2prn";
    case 16: return "trResults2prn";
    default: return "trkdml2prn";
    }
}

int tr_2prn(int infd, const char* outname, int mode, const trpsdf* rec, int code) {
    trpsdf copy = *rec;
    if (int rc = prn_output(outname, mode)) return rc;
    // Calls the option reader directly, not ps_copy and ps_setup. The hook therefore receives
    // margins in inches and a scheme number, with pens not filled from that scheme.
    if (int rc = tr_2ps_getopt(&copy, code)) return rc;
    if (!prnhooks.print_file) return 0;
    if (int rc = prnhooks.print_file(infd, &copy, prn_section(code), outname, code != 7)) return rc;
    // A file is reported by name; output sent to the printer gives no message here.
    if (outname[0]) filewritten(outname, ".prn");
    return 0;
}

int tr_win2prn(const char* outname, int mode, const trpsdf* rec, int code) {
    trpsdf copy = *rec;
    if (int rc = prn_output(outname, mode)) return rc;
    if (int rc = tr_2ps_getopt(&copy, code)) return rc;
    return prnhooks.print_window ? prnhooks.print_window(code, &copy, prn_section(code), outname) : 0;
}

// ---- the translator command --------------------------------------------------------------------

namespace {

// Each rule is 73 characters wide: 23 + 1 + 49 with one divider, 23 + 1 + 35 + 1 + 13 with two.
// Keep the sums equal when changing a width, or the table's edges will not line up.
constexpr const char* RULE_TOP1 = "{hline 23}{c TT}{hline 49}";
constexpr const char* RULE_MID1 = "{hline 23}{c +}{hline 49}";
constexpr const char* RULE_BOT1 = "{hline 23}{c BT}{hline 49}";
constexpr const char* RULE_OPEN2 = "{hline 23}{c +}{hline 35}{c TT}{hline 13}";
constexpr const char* RULE_CLOSE2 = "{hline 23}{c +}{hline 35}{c BT}{hline 13}";

std::string i2s(int v) { return std::to_string(v); }

// Prints the rows that all translators share. A result of 1 means the output was stopped at the
// rule, and the callers then return at once.
int query_head(u8 header, const prinhdrdf& h, u8 logo, u8 cmdnumber) {
    if (query_rule(RULE_TOP1)) return 1;
    query_out1("header", onoff(header));
    query_out1("headertext", h.header);
    query_out1("logo", onoff(logo));
    query_out1("user", h.user);
    query_out1("projecttext", h.project);
    query_out1("cmdnumber", onoff(cmdnumber));
    return 0;
}

const char* const penrows[6] = {"result", "standard", "error", "input", "link", "hilite"};
// Parallel to penrows: the row word at k belongs to pen penidx[k], so error is pen 4 and hilite is
// pen 7. Pens 0 and 3 have no row and cannot be shown or set by the command.
const int penidx[6] = {1, 2, 4, 5, 6, 7};

std::string rgb(const winschemedf& p) {
    char b[40];
    // Padding to three places keeps the columns straight: 0 255 255 is shown with two spaces
    // before the 0.
    std::snprintf(b, sizeof b, "%3d %3d %3d", static_cast<int>(p.pred), static_cast<int>(p.pgreen),
                  static_cast<int>(p.pblue));
    return b;
}

void query_out_scheme(const trpsdf& r) {
    for (int k = 0; k < 6; k++) {
        std::string n = std::string(penrows[k]) + "_color";
        // Each row shows both custom schemes side by side, cust1 from index 2 and cust2 from index
        // 3.
        query_out(("cust1_" + n).c_str(), rgb(r.schemes[2][penidx[k]]).c_str(), ("cust2_" + n).c_str(),
                  rgb(r.schemes[3][penidx[k]]).c_str());
    }
    for (int k = 0; k < 6; k++) {
        std::string n = std::string(penrows[k]) + "_bold";
        query_out(("cust1_" + n).c_str(), onoff(r.schemes[2][penidx[k]].bold), ("cust2_" + n).c_str(),
                  onoff(r.schemes[3][penidx[k]].bold));
    }
    // Starts at 4 because just link and hilite, the last two rows, have an underline setting.
    for (int k = 4; k < 6; k++) {
        std::string n = std::string(penrows[k]) + "_underline";
        query_out(("cust1_" + n).c_str(), onoff(r.schemes[2][penidx[k]].ul), ("cust2_" + n).c_str(),
                  onoff(r.schemes[3][penidx[k]].ul));
    }
}

// A colour: three integers 0-255, then the end of the line; the pen changes only when all pass.
int set_color(winschemedf* pen) {
    static const char* const names[3] = {"r value", "g value", "b value"};
    int v[3];
    for (int i = 0; i < 3; i++) {
        std::string t = gettok(prsenum);
        if (t.empty()) return error(RC_SYNTAX);
        // The second test runs only if the first finds an integer, and it is the one that stores
        // v[i]; either failing gives the same message.
        if (chkifint(t.c_str()) || cnvstoi(t.c_str(), &v[i]))
            return errret((std::string("invalid rgb value in ") + names[i] + "()\n").c_str(), RC_SYNTAX);
        if (int rc = chkrange(names[i], v[i], 0, 255)) return rc;
    }
    // The end of the line is checked before the pen is touched, so 255 0 0 7 is refused and the
    // old colour stays.
    if (int rc = vereol(1)) return rc;
    pen->pred = static_cast<u32>(v[0]);
    pen->pgreen = static_cast<u32>(v[1]);
    pen->pblue = static_cast<u32>(v[2]);
    return 0;
}

int set_schemecolor(const char* w, trpsdf* r) {
    if (cmdcmp(w, "scheme", 5)) return set_scheme(&r->scheme);
    // The shortest accepted abbreviations, reaching one letter past the underscore after the pen
    // name: cust1_result_c has 14 letters, cust1_standard_c has 16. That letter tells color, bold
    // and underline apart, so the same table serves all three loops. A renamed pen word needs a
    // new length here.
    static const int colourmin[6] = {14, 16, 13, 13, 12, 14};
    for (int k = 0; k < 6; k++)
        for (int s = 1; s <= 2; s++) {
            std::string n = "cust" + std::to_string(s) + "_" + penrows[k] + "_color";
            // The user counts custom schemes from 1 and the array holds them at 2 and 3, hence s +
            // 1.
            if (cmdcmp(w, n.c_str(), colourmin[k])) return set_color(&r->schemes[s + 1][penidx[k]]);
        }
    for (int k = 0; k < 6; k++)
        for (int s = 1; s <= 2; s++) {
            std::string n = "cust" + std::to_string(s) + "_" + penrows[k] + "_bold";
            if (cmdcmp(w, n.c_str(), colourmin[k])) return set_onoff(&r->schemes[s + 1][penidx[k]].bold);
        }
    // Other pens have no underline word, so cust1_error_underline goes on to invalidopt below.
    for (int k = 4; k < 6; k++)
        for (int s = 1; s <= 2; s++) {
            std::string n = "cust" + std::to_string(s) + "_" + penrows[k] + "_underline";
            if (cmdcmp(w, n.c_str(), colourmin[k])) return set_onoff(&r->schemes[s + 1][penidx[k]].ul);
        }
    return invalidopt(w);
}

}  // namespace

int translator_query_text(int code) {
    retval_clear();
    if (text_code(code)) {
        const trtextdf& r = *trtext_record(code);
        if (query_head(r.header, r.hdr, r.logo, r.cmdnumber)) return 1;
        if (query_rule(RULE_MID1)) return 1;
        query_out1("lmargin", i2s(r.lmargin).c_str());
        query_out1("linesize", i2s(r.linesize).c_str());
        query_out1("pagelines", i2s(r.pagelines).c_str());
        if (query_rule(RULE_BOT1)) return 1;
        return stopflag;
    }
    const trpsdf& r = *trps_record(code);
    if (query_head(r.header, r.hdr, r.logo, r.cmdnumber)) return 1;
    if (query_rule(RULE_OPEN2)) return 1;
    if (r.printer) {
        query_out("fontsize", i2s(r.fontsize).c_str(), " ", " ");
        query_out("lmargin", fmt2f(r.lmargin).c_str(), "rmargin", fmt2f(r.rmargin).c_str());
        query_out("tmargin", fmt2f(r.tmargin).c_str(), "bmargin", fmt2f(r.bmargin).c_str());
        // The log and text printers, codes 8 and 9, carry schemes in their records but do not show
        // them, just as translator_set_text refuses to set them.
        if (!prn_schemes(code)) {
            if (query_rule(QRULE_BOT2)) return 1;
            return stopflag;
        }
        if (query_rule(RULE_CLOSE2)) return 1;
        // A number that has no word gives null, and the row is then left out.
        if (const char* sw = scheme_word(r.scheme)) query_out1("scheme", sw);
        if (query_rule(RULE_OPEN2)) return 1;
        query_out_scheme(r);
        if (query_rule(QRULE_BOT2)) return 1;
        return stopflag;
    }
    // Local copies, because get_page may put in the measures of the named size; showing the
    // settings must not change the stored width and height.
    double w = r.pagewidth, h = r.pageheight;
    get_page(r.pagesize, &w, &h);
    query_out("fontsize", i2s(r.fontsize).c_str(), "lmargin", fmt2f(r.lmargin).c_str());
    if (const char* ps = pagesize_word(r.pagesize)) query_out("pagesize", ps, "rmargin", fmt2f(r.rmargin).c_str());
    query_out("pagewidth", fmt2f(w).c_str(), "tmargin", fmt2f(r.tmargin).c_str());
    query_out("pageheight", fmt2f(h).c_str(), "bmargin", fmt2f(r.bmargin).c_str());
    if (!r.hasschemes) {
        if (query_rule(QRULE_BOT2)) return 1;
        return stopflag;
    }
    if (query_rule(RULE_CLOSE2)) return 1;
    if (const char* sw = scheme_word(r.scheme)) query_out1("scheme", sw);
    if (query_rule(RULE_OPEN2)) return 1;
    query_out_scheme(r);
    if (query_rule(QRULE_BOT2)) return 1;
    return stopflag;
}

int translator_set_text(int code) {
    std::string word = gettok(prsestd);
    if (word.empty()) return error(RC_SYNTAX);
    const char* w = word.c_str();
    u8 *cmdnumber, *header, *logo;
    prinhdrdf* h;
    // Exactly one of t and p is set. The pointers below then lead to the common fields of
    // whichever record it is, so the shared words are handled once for both kinds.
    trtextdf* t = text_code(code) ? trtext_record(code) : nullptr;
    trpsdf* p = t ? nullptr : trps_record(code);
    if (t) cmdnumber = &t->cmdnumber, header = &t->header, logo = &t->logo, h = &t->hdr;
    else cmdnumber = &p->cmdnumber, header = &p->header, logo = &p->logo, h = &p->hdr;
    if (cmdcmp(w, "cmdnumber", 4)) return set_onoff(cmdnumber);
    // header needs 6 letters and headertext at least 7, so the bare word header means the switch
    // and headert already means the text.
    if (cmdcmp(w, "header", 6)) return set_onoff(header);
    if (cmdcmp(w, "logo", 4)) return set_onoff(logo);
    if (cmdcmp(w, "headertext", 7)) return set_text(h->header, sizeof h->header);
    if (cmdcmp(w, "user", 4)) return set_text(h->user, sizeof h->user);
    if (cmdcmp(w, "projecttext", 7)) return set_text(h->project, sizeof h->project);
    if (t) {
        if (cmdcmp(w, "lmargin", 2)) return set_inum(&t->lmargin);
        if (cmdcmp(w, "linesize", 4)) return set_inum(&t->linesize);
        if (cmdcmp(w, "pagelines", 4)) return set_inum(&t->pagelines);
        return invalidopt(w);
    }
    // No range is given here; tr_2ps_getopt refuses a size outside 1 to 255 when a translation is
    // run.
    if (cmdcmp(w, "fontsize", 4)) return set_inum(&p->fontsize);
    if (cmdcmp(w, "lmargin", 2)) return set_dnum(&p->lmargin, "lmargin", 0, 20);
    if (cmdcmp(w, "rmargin", 2)) return set_dnum(&p->rmargin, "rmargin", 0, 20);
    if (cmdcmp(w, "tmargin", 2)) return set_dnum(&p->tmargin, "tmargin", 0, 20);
    if (cmdcmp(w, "bmargin", 2)) return set_dnum(&p->bmargin, "bmargin", 0, 20);
    // A printer record leaves here in either case, so the page words below are not accepted for
    // it.
    if (p->printer) return prn_schemes(code) ? set_schemecolor(w, p) : invalidopt(w);
    if (cmdcmp(w, "pagesize", 8)) return set_page(&p->pagesize, &p->pagewidth, &p->pageheight);
    bool width = cmdcmp(w, "pagewidth", 5);
    if (width || cmdcmp(w, "pageheight", 5)) {
        // Width and height can be set only while pagesize is 4, the custom size of the message, so
        // the user has to set pagesize first.
        if (p->pagesize != 4) return errret("please set pagesize to custom first\n", RC_SYNTAX);
        return set_dnum(width ? &p->pagewidth : &p->pageheight, width ? "pagewidth" : "pageheight", 1, 20);
    }
    if (p->hasschemes) return set_schemecolor(w, p);
    return invalidopt(w);
}

// Puts back the whole record of one code, including header texts and custom schemes. Code 5 has no
// case of its own and is served by the default, so an unlisted code resets trtxt2ps.
void translator_reset_text(int code) {
    switch (code) {
    case 1: translator_reset_zazi2txt(&trkdml2txt); break;
    case 2: translator_reset_zazi2log(&trkdml2log); break;
    case 3: translator_reset_zazi2ps(&trkdml2ps); break;
    case 4: translator_reset_log2ps(&trlog2ps); break;
    case 7: translator_reset_zazi2prn(&trkdml2prn); break;
    case 8: translator_reset_log2prn(&trlog2prn); break;
    case 9: translator_reset_txt2prn(&trtxt2prn); break;
    case 15: translator_reset_win2prn(&trViewer2prn); break;
    case 16: translator_reset_win2prn(&trResults2prn); break;
    case 11: translator_reset_zazi2txt(&trViewer2txt); break;
    case 12: translator_reset_zazi2txt(&trResults2txt); break;
    case 13: translator_reset_zazi2ps(&trViewer2ps); break;
    case 14: translator_reset_zazi2ps(&trResults2ps); break;
    default: translator_reset_txt2ps(&trtxt2ps); break;
    }
}

void install_trtextps() {
    // Hands over the three functions that reset, load and save these records as a group. Loading
    // changes just the numbers it finds in the store, so the defaults have to be in place before
    // it runs.
    sprefs_register({resetall, prefs_load, prefs_save});
}

}  // namespace dorir
