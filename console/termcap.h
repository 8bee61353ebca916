// The terminal description of dorir-wx: size, the output strings the line editor moves and
// erases with, the keypad strings, and the key table that turns the bytes of cursor and
// function keys into virtual key codes; read from the terminal's termcap entry (ncurses).
#pragma once
#include <span>

namespace dorir {

// Virtual key codes. Printable characters are their own codes (32-126, 128-254); 10 is Enter.
enum : int {
    VK_ENTER = 10,
    VK_UP = 328,
    VK_DN = 329,
    VK_RGT = 330,
    VK_LFT = 331,
    VK_HOME = 332,
    VK_EOL = 333,
    VK_BS = 334,
    VK_ERA = 335,
    VK_HACK = 336,
    VK_INS = 337,
    VK_DEL = 338,
    VK_FWD = 339,
    VK_BCK = 340,
    VK_SK = 341,
    VK_F1 = 351,   // F1-F10 are 351-360
    VK_F10 = 360,
    VK_PGUP = 370,
    VK_PGDN = 371,
};

constexpr int NKEYS = 24;  // capacity of the key table

// The terminal description (one engine-wide record).
struct sttermdf {
    int columns;          // terminal width ("co"); 80 by default
    int lines;            // terminal height ("li"); 25 by default
    int edit;             // 1 when the editor can move the cursor (cm or up not empty)
    char backspace[12];   // one column left: "bc" unless the flag "bs"; the byte 8 by default
    char ceol[12];        // clear to end of line ("ce")
    char ceod[12];        // clear to end of display ("cd")
    char delc[12];        // delete character ("dc")
    char insc[12];        // insert character ("ic")
    char cm[50];          // cursor motion, a tgoto pattern ("cm")
    char so[12];          // standout begin ("so")
    char se[12];          // standout end ("se")
    char up[12];          // cursor up one line ("up")
    int ninkeys;          // entries in the key table
    int keycodes[NKEYS];  // entry i maps keyseqs[i] (1-11 bytes) to keycodes[i]
    char keyseqs[NKEYS][12];
};
extern sttermdf stterm;
extern const char* sterm;  // the terminal type in use (in stermbuf), or null
extern char initstr[50];   // keypad transmit ("ks"), written when the terminal is opened
extern char closstr[50];   // keypad local ("ke"), written when it is closed

void qterm0();
int qterm();
void gstrcap(const char* cap, std::span<char> field);
void editstring(char* s);
void postkey(int code, const char* cap);
void addkey(int code, const char* sequence);
int srchtab(const char* s);
int parttab(const char* s);
int termmap(int c);
int getvkey();
// The sequence of cursor motion to column col, row row (tgoto); empty without "cm".
const char* cursor_to(int col, int row);

// The set words inkey, outkey and term.
int setinkey();
int setoutkey();
int setkorviterm();
int mapinvkey(const char* name);
// One key of a key sequence: the next blank-separated token as a byte in *c (0 at the end of
// the line); 198 for a token that is neither one character nor "<n>".
int getakey(int* c);
// A key sequence to the end of the line into dst: the inkey form (at most 11 bytes, ESC only
// first) and the rendition form (at most 19 bytes). 198 (printed) when it breaks the form.
int getkeyseq(std::span<char> dst);
int getrenseq(std::span<char> dst, int* length);

}  // namespace dorir
