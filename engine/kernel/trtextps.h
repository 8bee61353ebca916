// The text and PostScript translators of the translate command (zazi2txt, zazi2log, zazi2ps,
// log2ps, txt2ps): their stored settings with defaults and preference sections, the options
// that change a working copy, the translations themselves, and their rows of the translator
// command.
#pragma once
#include "engine/output/prrender.h"

namespace dorir {

extern trtextdf trkdml2txt, trkdml2log;       // zazi2txt, zazi2log
extern trpsdf trkdml2ps, trlog2ps, trtxt2ps;  // zazi2ps, log2ps, txt2ps

// The record of a text translator's code (1, 2) or a PostScript translator's code (3, 4, 5).
trtextdf* trtext_record(int code);
trpsdf* trps_record(int code);

void translator_reset_zazi2txt(trtextdf* r);
void translator_reset_zazi2log(trtextdf* r);
void translator_reset_txt2ps(trpsdf* r);
void translator_reset_log2ps(trpsdf* r);
void translator_reset_zazi2ps(trpsdf* r);
// Scheme s (0-3) of the record's schemes to its defaults.
void trps_init_ascheme(trpsdf* r, int s);

// The translations: the input open on infd, the output written beside the target and renamed
// over it at the end; quiet leaves out the "file written" note.
int tr_2text(int infd, const char* outname, int mode, const trtextdf* rec, int code, int quiet);
int tr_2ps(int infd, const char* outname, int mode, const trpsdf* rec, int code, int quiet);

int translator_query_text(int code);
int translator_set_text(int code);
void translator_reset_text(int code);

}  // namespace dorir
