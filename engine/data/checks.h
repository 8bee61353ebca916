// Name, number, format and confidence-level checks on the text of tokens.
#pragma once
#include <span>

#include "engine/base/base.h"
#include "engine/data/fmtinfo.h"

namespace dorir {

class vltxtindex;
struct cmdline;


extern const char* const resword[];   // reserved names (ended by " ")
extern const char* const keyword[];   // command-line keywords (ended by " ")

int chkname(const char* name, int print);
int badname(const char* name);
int chksinglename(const char* name, int print);
// Checks name as a local macro name (below 32 characters); its stored form ("_" + name) goes
// into dst unless dst is empty. 0, or 198 after its message.
int chklmname(std::span<char> dst, const char* name);
int chkreserved(const char* name);
int chkreskeywrds(const char* name);
int reswordmsg(const char* name);
int cls_chkname(int membervar, const char* name, int print);
int cls_chkreserved(int membervar, const char* name, int print);
int cls_invalidname(int membervar, const char* name, int print);

int chkifint(const char* text);
int cnvstoi(const char* text, int* out);
const char* getint(const char* text, int* out);
int chkifdbl(const char* text, const char** expletter);
int chkifdblx(const char* text, const char** expletter);
int dorir_xtof(double* out, const char* text);
int cnvstoz(const char* text, double* out, int allowmissing);
// Reads text typed for the i-th variable of the list of line (var) as a number, or as a value label
// of its set (labelsets holds the set of each element of the list; with autolabel a label the
// set lacks is added under a new code); 0, or -1 after the cannot-be-read note. A reader that
// looks up many texts passes the index it keeps for the command (bytext); the labels it codes
// then wait in the index under the codes they get, and join their sets when the reader calls
// its addnew() at the end (one copy of each set instead of one for each new label).
int mkfltno(const cmdline& line, const char* text, double* value, void** labelsets, int var, int autolabel, int obs,
            vltxtindex* bytext = nullptr);
int ztol(int* out, double v);


int chkcilevel(double* out, const char* text, int print);
int badcilevel(const char* text, int print);
// The confidence level as text ("95", "90.5", "90.25") into dst (cut to fit); returns dst.
char* cistrofz(std::span<char> dst, double level);

int chkrange(const char* word, int value, int lo, int hi);
int dchkrange(const char* name, double value, double lo, double hi);

}  // namespace dorir
