// The translate frame: the table of translators (one list, trtable.inc, that every family adds
// its rows to), the messages every translator shares, and the row printer and value readers
// of the translator command, which the graph preference command uses too. The translators
// themselves stand beside it: those of text in trtextps.h, those of graphs, which replay them
// through the graphics engine, in trgph.h.
#pragma once
#include <string>

#include "engine/base/base.h"

namespace dorir {

// Families of translators: the routine that runs a code and the settings it shows.
enum trfamily : int {
    TRF_TEXT,     // a zazi file to plain text (zazi2txt, zazi2log)
    TRF_PS,       // a zazi file, log or text file to PostScript (zazi2ps, log2ps, txt2ps)
    TRF_GPHPS,    // a graph file to PostScript or EPS (gph2ps, gph2eps)
    TRF_GRAPHPS,  // the graph in memory to PostScript or EPS (Graph2ps, Graph2eps)
    // Only where graphs have windows:
    TRF_GPHPDF,   // a graph file to PDF (gph2pdf)
    TRF_GPHPRN,   // a graph file to the printer or a PDF file (gph2prn)
    TRF_GRAPHPRN, // the front graph window to the printer or a PDF file (Graph2prn)
    TRF_WINTEXT,  // the Results window or a Viewer to plain text (Results2txt, Viewer2txt)
    TRF_WINPS,    // the Results window or a Viewer to PostScript (Results2ps, Viewer2ps)
    TRF_GRAPHPDF, // the front graph window to PDF (Graph2pdf)
    TRF_BITMAP,   // a graph window to a picture (Graph2png, Graph2tif, Graph2jpg, Graph2gif)
    TRF_PRN,      // a zazi file, log or text file to the printer or a PDF file (zazi2prn ...)
    TRF_WINPRN,   // the Results window or the front Viewer to the printer or a PDF file
};
// True for the families that need graph windows.
inline bool tr_windowfamily(trfamily f) { return f >= TRF_GPHPDF; }

struct trentrydf {
    const char* name;    // the translator's name, matched exactly
    int code;            // its code; names of one code share a routine and settings
    const char* input;   // the input kind as the list shows it
    const char* output;  // the output kind as the list shows it
    int group;           // the list's group (rows of one group stand together)
    int listed;          // the row's place in the translator list, from 1; 0 for a row not listed
    trfamily family;     // the routine family
    u8 eps;              // graph translators: the EPS state
};

// The translator of a name (exact match), or null.
const trentrydf* tr_lookup(const char* name);
// Its code, 0 for a name not in the table.
int tr_check_todo(const char* name);
// Every entry, in the table's order.
const trentrydf* tr_table(int* n);

extern u8 tr_first;  // set until the first translate, translator or transmap command
// Prepares the translators' device states once.
void init_tr();

// "(file NAME written in FORMAT format)" at the text level; 0.
int filewritten(const char* name, const char* format);
// The message of a translator failure and its return code.
int transerr(int code);
// The text trimmed of blanks, without the quotes of a quoted string.
std::string get_gname(const char* text);

// ---- options of the translate command (after parse) ---------------------------------------------
// Each returns 0 (option absent, or taken into field) or the code of a bad argument; given, when
// not null, is set when the option was taken.
// An on/off option: exactly "on" or "off", else the on-or-off message (100).
int tropt_onoff(const char* name, int min, u8* field, bool* given = nullptr);
// A number typed as it stands, within lo..hi.
int tropt_num(const char* name, int min, double lo, double hi, double* field, bool* given = nullptr);
// An integer typed as it stands; no range.
int tropt_int(const char* name, int min, int* field);
// A text of at most 47 characters (the argument may be quoted) into a header field.
void tropt_text(const char* name, int min, char* field, int size);

// ---- the translator command's rows and readers ------------------------------------------------
// One row of a settings table; r(name) = value (and r(name2) = value2 unless name2 is a single
// blank); returns the Break flag.
int query_out(const char* name, const char* value, const char* name2, const char* value2);
int query_out1(const char* name, const char* value);
// A rule of a settings table at the text level; the Break flag.
int query_rule(const char* zazi);
constexpr const char* QRULE_TOP2 = "{hline 23}{c TT}{hline 35}{c TT}{hline 13}";
constexpr const char* QRULE_MID2 = "{hline 23}{c +}{hline 35}{c +}{hline 13}";
constexpr const char* QRULE_BOT2 = "{hline 23}{c BT}{hline 35}{c BT}{hline 13}";
const char* onoff(int flag);
std::string fmt2f(double v);

// '"word" invalid option', 198.
int invalidopt(const char* word);
// '%s "%s" invalid ' and a new line, 198.
int invalidopt2(const char* setting, const char* word);
// '"word" found where integer expected', 198.
int invalidint(const char* word);
// A number from text into *out; 0, or 198 after "%s found where number expected".
int checkdbl(const char* text, double* out);
// A quoted text (at most 47 characters) into field; else '"" required' and 198.
int set_text(char* field, int size);
// An integer, then the end of the line; no range.
int set_inum(int* field);
// A number, the end of the line, and the range; stored only when all pass.
int set_dnum(double* field, const char* name, double min, double max);
// A graph scheme keyword (blackbg .. custom3), the end of the line.
int set_scheme_gph(int* field);
// A text scheme keyword (monochrome, color, custom1, custom2), the end of the line.
int set_scheme(int* field);
// The code of a text scheme word (already lower-cased), or -1.
int scheme_code(const std::string& word);
const char* scheme_word(int scheme);
// portrait 0 / landscape 1, the end of the line.
int set_ort(int* field);
// A page-size word: letter, legal, executive, a4 set the size; custom keeps it.
int set_page(int* pagesize, double* width, double* height);
// The code and size of a page-size word; false for another word.
bool set_pagei(const std::string& word, int* pagesize, double* width, double* height);
// The size of a page-size code in inches (custom leaves them).
void get_page(int pagesize, double* width, double* height);
const char* pagesize_word(int pagesize);
// on or off, then the end of the line.
int set_onoff(u8* field);

}  // namespace dorir
