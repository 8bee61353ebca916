// Programs: the stored form of a program (named-object kind 7) and of a plug-in program
// (kind 31), the program command, the capture of a program body, program lookup by name and
// owner, and the replay of a running program's lines.
#pragma once
#include <span>
#include <string>

#include "engine/base/base.h"
#include "engine/net/plugin.h"

namespace dorir {

// Payload of a program object; the entry's length field holds the number of lines. The
// header is followed by the line offsets (one per line plus one, each from the start of the
// payload; the last is the end of the text) and the lines, each an indentation byte, the text
// and a NUL.
struct pgmdf {
    i32 loadstamp;         // sysldtime of the autoload that defined it; 0 outside autoloads
    i32 lastuse;           // sysclock at definition and at each start
    u8 inuse;              // 1 while a level of the program is open
    u8 sortpreserve;       // defined with sortpreserve
    u8 clspgm;             // defined while a class file was read
    u8 retclass;           // 0 nclass, 1 rclass, 2 sclass, 3 eclass
    u8 byable;             // 0 not byable, 1 onecall, 2 recall, 3 recall with noheader
    u8 spare;              // 0
    i16 version;           // vernum at definition
    char owner[33];        // owner at definition (empty when none or the program's own name)
    char properties[83];   // words of the properties() option
};

constexpr int PGM_MAXLINES = 3501;     // lines of one program body
constexpr int PGM_TEXTSIZE = 135600;   // bytes of one program body
constexpr int korvipgmaj = 2;          // the engine's plug-in interface version
constexpr int korvipgmin = 0;

extern u8 reading_cls_pgm;  // a class file is being read (programs become class programs)

// Offsets and lines of a stored program.
inline i32* pgm_offsets(pgmdf* p) { return reinterpret_cast<i32*>(p + 1); }
inline char* pgm_line(pgmdf* p, int i) { return reinterpret_cast<char*>(p) + pgm_offsets(p)[i]; }
int pgm_nlines(pgmdf* p);

// The owner of a program or plug-in object.
const char* pgm_owner(void* obj);
bool ismain(void* obj);
std::string fullname(void* obj);

int pgmgen();
int pgmgen_wrk(const char* name);
int pgmdefine(const char* name, int retclass, int isbyable, int sortpreserve, const char* properties,
              const char* firstline);
int gline(char* out, int maxlen, int lineno, const char* firstline, int bracemode);
int bracecount(const char* text);
int plugingen(const char* name, int retclass, const char* file);
int byableopt(int* out);
int byableopt_u(const char* arg);
int byableinvalid();
int byability(const char* name);
// The words of the properties() option (at most 80 characters, each a name) into out (cut to
// fit; 81 bytes hold them); 0 or 198 (printed).
int findprop(std::span<char> out);
int pgmfullname(std::string* name, std::string* owner);
int chklist(int emptyok, int ownerok, int mode);
int listprogram(pgmdf* p);
int listallof(const char* name);
int pgmlist();
int pgmdir();
int pgmdrop();
int clspgmdir();

// Copies the running program's next line into console (getreq's program step); 1 when the
// program has ended or cannot be found.
int pgm_nextline();

}  // namespace dorir
