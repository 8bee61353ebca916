// Transport files as records of 80-byte cards: the reader (one card read ahead, so that it knows
// when the current card is the last of a member, and the blank padding after a member's last
// observation told from data), the scan for members and the checks of every header, the
// namestr records read into variable descriptors with the classification of SAS format names,
// and the buffered writer that counts what it wrote to pad to card boundaries, with the writers
// of each header record.
//
// Layout: a library header of three cards; per member a member header card ("140" in columns
// 76-78: namestr records of 140 bytes), a descriptor header card, two member cards (name,
// stamps), a namestr header card with the number of variables, the namestr records packed across
// cards, an observation header card, the observations packed across cards; each group padded
// with blanks to its card boundary. Integers big-endian; texts blank-padded ASCII.
#pragma once
#include <span>
#include <string>
#include <vector>

#include "engine/base/base.h"
#include "engine/files/kvnewfile.h"

namespace dorir {

constexpr int XPT_CARD = 80;

// A message at an output level: as plain text, or (sayk) as zazi.
void xpt_say(int level, const std::string& text);
void xpt_sayk(int level, const std::string& text);

// The literal header records (the first 78 characters of each card, 75 of the member header,
// 54 of the namestr header).
extern const char XPT_LIBHDR[];   // library header
extern const char XPT_MEMHDR[];   // member header, through column 75
extern const char XPT_DSCHDR[];   // descriptor header
extern const char XPT_NAMHDR[];   // namestr header, through column 54
extern const char XPT_OBSHDR[];   // observation header

// A transport file being read.
struct xptreaderdf {
    int fd = -1;               // the open file
    std::string filename;      // its name, for messages
    std::vector<u8> in;        // bytes read from the file and not yet taken as cards
    size_t inat = 0;           // the first of them
    bool ineof = false;        // the file gave no more bytes
    u8 ahead[XPT_CARD] = {};   // the card read ahead
    int astate = 0;            // of the card ahead: 0 not started, 1 ordinary, 2 member header,
                               // 3 end of file, -3 read error or short card, -1 end delivered
    u8 cur[XPT_CARD] = {};     // the current card
    int pos = XPT_CARD;        // the next unread byte of the current card (80: used up)
    int status = 1;            // what follows the current card: 1 more cards, 2 a member header,
                               // 3 the end; -1 nothing delivered (end), -2 nothing delivered (a
                               // member header in data mode), -3 read error
    xptreaderdf() = default;
    xptreaderdf(const xptreaderdf&) = delete;
    xptreaderdf& operator=(const xptreaderdf&) = delete;
    ~xptreaderdf();
};

// A member found by the scan.
struct xptmemberdf {
    std::string name;     // lower case, trailing blanks removed
    std::string stamp;    // creation stamp, lower case
    bool len140 = false;  // the member header gives namestr records of 140 bytes
    int nvar = 0;         // variables (readnhr)
};

// A variable of a member.
struct xptvardf {
    u8 type = 1;          // 0 string, 1 numeric, 2 date, 3 time, 4 datetime
    i16 length = 8;       // value length in the observation
    std::string name;     // lower case
    std::string label;    // case kept
    std::string vlname;   // value-label name ("" none)
    std::string format;   // the format name as read (lower case)
};

// Opens filename (URLs allowed); quiet suppresses the opener's message. 0 or its code.
int inopen(xptreaderdf* r, const char* filename, bool quiet);
void inclose(xptreaderdf* r);
// Drops the rest of the current card and delivers the next; 1 when none could be delivered.
int innext(xptreaderdf* r, bool datamode);
// Copies n bytes: 0; -1 at the end (end of file, next member, or padding in data mode); 459 after
// the message of a read error or damaged card.
int inread(xptreaderdf* r, bool datamode, void* dst, int n);
// inread with an end turned into 612 (its standard message).
int inmustread(xptreaderdf* r, bool datamode, void* dst, int n);

// The member scan and the checks of the headers: 0 or the code after its message (610 not a
// transport file or corrupt, 612 too short or no member, 198 member name too long, 111 member
// not found, 900 too many variables, 1 Break). find_next_member gives -1 when no member is
// left.
int verify_xpt_lib(xptreaderdf* r);
int find_next_member(xptreaderdf* r, xptmemberdf* m);
int find_first_member(xptreaderdf* r, xptmemberdf* m);
int find_named_member(xptreaderdf* r, const std::string& name, xptmemberdf* m);
int readnhr(xptreaderdf* r, xptmemberdf* m);
// The namestr records of a member; with strict, a string variable with a format fails (610).
int initializev(xptreaderdf* r, const xptmemberdf& m, std::vector<xptvardf>* vars, bool strict);
int verifyobsheader(xptreaderdf* r);
// The observation length (1000 when it passes 2^31 - 1) and the value offsets.
int wid(const std::vector<xptvardf>& vars, int* width);
std::vector<int> setoff(const std::vector<xptvardf>& vars);
// Counts the observations of the member (after verifyobsheader); 0, 1 Break, or 459.
int countpart(xptreaderdf* r, int width, i64* n);
// ".xpt file appears to be corrupted at point" n; 610.
int badfile(int point);
// Classifies a numeric variable's format: date, time, datetime, numeric, or a value-label name.
void update_vt(xptvardf* v);
// The group of a SAS format name: 1 numeric, 2 date, 3 time, 4 datetime, 0 none.
int sasformatgroup(const std::string& lowername);

// ---- the writer -------------------------------------------------------------------------------
// A transport file being written: into a temporary file that takes its name only when committed.
struct xptwriterdf {
    kvnewfiledf file;            // the file
    bool failed = false;         // a write failed
    i64 total = 0;               // bytes written since the file was opened
    std::vector<u8> buf;         // bytes not yet written
    char stamp[17] = {};         // the file's time stamp
};

// Creates the file (with replace an existing one is replaced when committed; without it an
// existing file is 602); takes the time stamp. 0 or the opener's code.
int wrxpopen(xptwriterdf* w, const char* filename, bool replace);
void wrxpbuf(xptwriterdf* w, const void* bytes, size_t n);
void wrxpstr(xptwriterdf* w, const std::string& text, int width);
void wrxpdup(xptwriterdf* w, u8 byte, int n);
void wrxpint2(xptwriterdf* w, int v);
void wrxpint4(xptwriterdf* w, i64 v);
void wrxppad80(xptwriterdf* w);
void out_1_2_3(xptwriterdf* w);
void out_4_5(xptwriterdf* w, const std::string& dsname);
void out_6(xptwriterdf* w, int nvars);
// kind 0 string, 1 numeric, 2 numeric date.
void out_7subi(xptwriterdf* w, int varnum, const std::string& name, int kind, int strlen, i64 position,
               const std::string& label, const std::string& formatname);
void out_7ends(xptwriterdf* w);
void out_8(xptwriterdf* w);
// Pads to the card boundary and writes what is held; 0 or 1 when a write failed (the file is
// then discarded).
int wrxpflush(xptwriterdf* w);
// Gives the file its name; 0, or 693 after its message.
int wrxpcommit(xptwriterdf* w);
// The transport time stamp of now, ddMMMyy:hh:mm:ss, into out (cut to fit; 17 bytes hold it).
void getsastdstamp(std::span<char> out);

}  // namespace dorir
