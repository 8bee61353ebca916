// The text and PostScript translators of the translate command (zazi2txt, zazi2log, zazi2ps,
// log2ps, txt2ps): their stored settings with defaults and preference sections, the options
// that change a working copy, the translations themselves, and their rows of the translator
// command.
#pragma once
#include "engine/output/prrender.h"

namespace dorir {

extern trtextdf trkdml2txt, trkdml2log;       // zazi2txt, zazi2log
extern trpsdf trkdml2ps, trlog2ps, trtxt2ps;  // zazi2ps, log2ps, txt2ps
// The printer translators (zazi2prn, log2prn, txt2prn, Viewer2prn, Results2prn and their PDF
// names) keep PostScript-like records without a page size of their own.
extern trpsdf trkdml2prn, trlog2prn, trtxt2prn, trViewer2prn, trResults2prn;
// The window translators to text and PostScript (Viewer2txt, Results2txt, Viewer2ps, Results2ps).
extern trtextdf trViewer2txt, trResults2txt;
extern trpsdf trViewer2ps, trResults2ps;

// What the printer translators ask of the window system, which prints (null: nothing prints).
// print_file prints the open file with a working copy of the record whose preference section
// is section (raw: plain text, else zazi) into outname ("": the printer); print_window prints
// the Viewer (code 15) or the Results window (16). Each answers 0, or a return code already
// reported (601 "Viewer not open"), or the Break flag's value.
//
// find_window gives the text window of a window translator's code: the Viewer named name, or
// the front one, for the Viewer codes (11, 13, 15), the Results window for the others; null
// when there is none. window_lines hands its rendered lines to each, oldest first, until each
// answers non-zero, which it returns (0 after the last line).
struct prnhooksdf {
    int (*print_file)(int fd, const trpsdf* rec, const char* section, const char* outname, int raw);
    int (*print_window)(int code, const trpsdf* rec, const char* section, const char* outname);
    void* (*find_window)(int code, const char* name);
    int (*window_lines)(void* window, int (*each)(const tpldf* line, void* data), void* data);
};
extern prnhooksdf prnhooks;

// The record of a text translator's code (1, 2, 11, 12), a PostScript translator's code (3, 4,
// 5, 13, 14) or a printer translator's (7, 8, 9, 15, 16).
trtextdf* trtext_record(int code);
trpsdf* trps_record(int code);

void translator_reset_zazi2txt(trtextdf* r);
void translator_reset_zazi2log(trtextdf* r);
void translator_reset_txt2ps(trpsdf* r);
void translator_reset_log2ps(trpsdf* r);
void translator_reset_zazi2ps(trpsdf* r);
void translator_reset_zazi2prn(trpsdf* r);
void translator_reset_log2prn(trpsdf* r);
void translator_reset_txt2prn(trpsdf* r);
void translator_reset_win2prn(trpsdf* r);
// Scheme s (0-3) of the record's schemes to its defaults.
void trps_init_ascheme(trpsdf* r, int s);

// The translations: the input open on infd, the output written beside the target and renamed
// over it at the end; quiet leaves out the "file written" note.
int tr_2text(int infd, const char* outname, int mode, const trtextdf* rec, int code, int quiet);
int tr_2ps(int infd, const char* outname, int mode, const trpsdf* rec, int code, int quiet);
// To the printer or, with an output name, to a PDF file there: a file (codes 7, 8, 9) or a
// window (15, 16).
int tr_2prn(int infd, const char* outname, int mode, const trpsdf* rec, int code);
int tr_win2prn(const char* outname, int mode, const trpsdf* rec, int code);
// The lines of a window (the Viewer named name, else the front one, for codes 11 and 13; the
// Results window for 12 and 14) to text or PostScript.
int tr_win2txt(const char* name, const char* outname, int mode, const trtextdf* rec, int code);
int tr_win2ps(const char* name, const char* outname, int mode, const trpsdf* rec, int code);

int translator_query_text(int code);
int translator_set_text(int code);
void translator_reset_text(int code);

}  // namespace dorir
