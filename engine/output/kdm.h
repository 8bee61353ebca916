// The zazi renderer: stream context (kdmdf), the send path, modes, line delivery, the more
// prompt and the log sets of a stream. The rendered-line record (tpldf) and its readers are
// declared here too; their byte layout is fixed because line stores, printers and translators
// read the records as bytes.
#pragma once
#include <functional>
#include <string>

#include "engine/base/base.h"

namespace dorir {

// ---- rendered line record -------------------------------------------------------------
// A line is a self-contained byte record of at most TPL_MAX bytes; all 16-bit fields are
// little-endian. Offsets: 0 total length, 2 tag-list offset, 4 piece-table offset, 6 text
// offset, 8 continuation flag, 9 text length + 1, 10 link area.
constexpr int TPL_MAX = 1642;
struct tpldf {
    u8 b[TPL_MAX];
};

int tpl_total(const tpldf* t);            // total length in bytes
const u8* tpl_links(const tpldf* t);      // link area (offset 10)
const char* tpl_tags(const tpldf* t);     // tag list
const u8* tpl_pieces(const tpldf* t);     // piece table
const char* tpl_text(const tpldf* t);     // NUL-terminated text
int tpl_textlen(const tpldf* t);          // bytes of the text (tpl_textcols: their columns)
int tpl_cont(const tpldf* t);             // continuation flag

int tpl_renpiece(const u8* pieces, int col, u8* attrout);
// The columns the first n bytes of a line's text take where it is shown: a byte a column in the
// pieces of line drawing and of the charset setting, the others as textwidth.h counts them
// (the last piece ends at n).
int tpl_textcols(const u8* pieces, const char* text, int n);
int tpl_has_wide(const u8* pieces);
void tpl_make_ascii(const u8* pieces, char* textcopy);
// The Unicode character that byte c (128 to 255) of the charset setting stands for.
unsigned charset_unicode(unsigned char c);
// Appends the n bytes of a piece of attribute attr to out as UTF-8: with ATTR_CHARSET every
// byte from 128 up becomes its character (charset_unicode); other bytes as they are shown
// (shown_utf8, below).
void tpl_append_utf8(std::string& out, const char* text, int n, u8 attr);
// Text that is no UTF-8 (typed in an older editor, read from an older dataset): a byte from
// 128 up that begins no well-formed UTF-8 sequence is read as Latin-1 (ISO 8859-1), the
// character of the byte's own number (0xE9 is e with an acute accent), as the do-file editor
// reads a file that is not UTF-8 (te_latin1_to_utf8) and as every output shows it.
char32_t latin1_char(unsigned char b);
// The character that shows byte b of such text: latin1_char(b), but for 0x80-0x9F, where
// Latin-1 has control codes and no letters. The do-file editor keeps those bytes as their
// control codes, so that the file it saves back holds the same bytes, and draws them as the
// font's box for a character it has no glyph for; the outputs show them as the replacement
// character U+FFFD, one column as well, which every font draws and no terminal takes for a
// control code (written out, U+009B would start an escape sequence of the terminal's).
char32_t latin1_shown(unsigned char b);
// Appends the UTF-8 of code point c to out.
void append_utf8(std::string& out, char32_t c);
// The engine's bytes as they are shown, in UTF-8, for every output that takes UTF-8 and draws
// or hands on what is shown (the terminal, the text logs, the text windows, the printed page,
// the clipboard, the painter's text): a byte from 128 up that is a character of the charset
// setting (byte i where charset(i) holds: a byte of an ATTR_CHARSET piece) becomes that
// character (charset_unicode); of the others, a well-formed UTF-8 sequence stays as it is and
// every other byte shows as its Latin-1 letter (latin1_shown).
std::string shown_utf8(const char* text, size_t n, const std::function<bool(size_t)>& charset);
// The same with every byte from 128 up of the charset setting, or none.
std::string shown_utf8(const char* text, size_t n, bool charset = false);
// Bytes [from, to) of a line's text with its piece table, each piece with its own mark.
std::string tpl_shown_utf8(const u8* pieces, const char* text, int from, int to);
// Text of the engine's own bytes (graph text) as UTF-8: a well-formed UTF-8 sequence (text typed
// in the Command window) stays as it is, and every other byte from 128 up is a character of the
// charset setting (charset_unicode), as the {c} codes leave them.
std::string charset_text_utf8(const char* text, size_t n);
// The text of a line as the text logs write it: line drawing as ASCII (tpl_make_ascii), the
// system's own characters in UTF-8 and the rest as shown (shown_utf8). pieces must carry the
// line's end (as packaged).
std::string tpl_logtext(const u8* pieces, const char* text, int n);
const u8* tpl_clickable(const u8* links, int col, int* indexout);
const char* tpl_clickable_contents(const u8* entry, int* kindout);
int find_tag(const char* tags, const char* name);
int tpl_tagmatch(const char* tags, const char* name);

// ---- attribute byte --------------------------------------------------------------------
// bits 0-2 colour (1 result, 2 text, 4 error, 5 input, 6 link, 7 highlight), bits 3-4 font
// (8 italic, 16 bold), bit 5 underline, bit 6 characters of the system's own character set,
// bit 7 line-drawing characters.
constexpr u8 ATTR_COLOR = 0x07;
constexpr u8 ATTR_FONT = 0x18;
constexpr u8 ATTR_UL = 0x20;
// A byte from 128 up that a {c} directive made: a letter of the charset setting (ISO 8859-1 or
// Mac OS Roman). The line keeps the one byte (one column, as printers and stored files take
// it); outputs that take UTF-8 (the terminal, text logs, the text windows) write the character.
constexpr u8 ATTR_CHARSET = 0x40;
constexpr u8 ATTR_WIDE = 0x80;

// Stream modes.
constexpr int KDM_ASIS = 1;
constexpr int KDM_LINE = 2;
constexpr int KDM_PARA = 3;
constexpr int KDM_K6 = 4;

// Callback codes.
constexpr int KDMRTN_LINE = 1;     // a finished line
constexpr int KDMRTN_PARTIAL = 2;  // the unfinished current line
constexpr int KDMRTN_FLUSH = 3;
constexpr int KDMRTN_CLOSE = 4;
constexpr int KDMRTN_MORE = 5;     // show the more prompt, return the key

using kdmrtn = int (*)(void* user, const tpldf* line, int code);

// ---- log sets --------------------------------------------------------------------------
struct logstakdf {
    int count = 0;   // files attached, 0..5
    int fd[5] = {};  // descriptors in the order attached
    u8 ok[5] = {};   // 1 while writes to that file succeed
};
struct logbufdf {
    int length = 0;  // bytes buffered, 0..512
    char data[512];
};

// ---- the stream context ----------------------------------------------------------------
struct kdmdf {
    int mode;               // 0 before the first mode, then KDM_ASIS .. KDM_K6
    u8 off;                 // while set the send functions and setters do nothing
    u8 loglock;             // while set logs can be neither attached nor detached
    kdmrtn userrtn;         // active callback; null while delivery is suspended
    kdmrtn saveduserrtn;    // the installed callback
    void* user;             // first argument of every callback call
    int llen;               // line width 40..255
    int hdrmatch;           // characters of "{zazi}\n" held back from earlier sends
    u8 attr;                // current attribute
    u8 nlbreak;             // line mode: the next newline ends the line
    u8 skipnl;              // first send after a mode change loses one leading newline (asis, k6)
    u8 ulok;                // receiver can show underlining
    u8 inmore;              // the more prompt is out
    u8 kvkind;              // link kind of the "dorir" directive (21 or 22)
    u8 vemokind;            // link kind of the "vemocmd" directive (23 or 24)
    int plen;               // page length for the more prompt; 0 no prompt
    int linesince;          // lines delivered since the last more prompt
    u8 moreon;              // more prompts enabled
    int senddepth;          // nesting depth of kdmsend_i
    u8 dropnl;              // line mode: drop one leading newline of the next send
    char lastnl;            // paragraph mode: the previous top-level send ended with a newline
    int indent1, indent2;   // paragraph indents (next line, later lines)
    int plineno;            // lines of the paragraph delivered
    int savedllen;          // width to restore at the paragraph's end
    u8 pblankend;           // the paragraph ends with an empty line
    logstakdf inlog;        // zazi logs
    logstakdf outlog;       // text logs
    logbufdf* inlbuf;       // their write buffers
    logbufdf* outlbuf;
    int pendlen;            // held text beginning with an unmatched brace
    char pend[1024];
    int wordlen;            // pending word of paragraph mode
    char word[255];
    u8 wordattr[255];
    u8 wordlink;            // the link stays open until the pending word is placed
    int p2first, p2second, p2wrap, p2right, p2extra;  // two-column settings
    u8 wordstat;            // 0 ordinary word, 1 sentence end, 2 glued
    int nblanks;            // blanks met since the last word
    u8 blankattr;           // attribute of the last blank met
    char* tagend;           // end of the tag list of the current line
    int lnkstate;           // 1 no link, 2 open, 3 suspended at a line end
    u8* lnkend;             // next free byte of links (the two zero bytes stand there)
    u8* lnkcur;             // entry of the open link, null when removed
    u8 lnkkind;             // kind used to continue the link on the next line
    char* lnkarg;           // argument used to continue the link (points into lnkbuf)
    char lnkbuf[256];
    int len;                // bytes of text on the current line
    int cols;               // the columns they take: the line's width where it is shown
    int wrapblanks;         // line mode: blanks past the width of a full line, not placed yet:
                            // they begin the continuation when more text follows on the line
                            // and are dropped where the line ends
    u8 wrapattr;            // the attribute of those blanks
    u8 empty;               // nothing added since the line began
    u8 linemode;            // mode in force when the line began
    u8 links[765];          // link area of the current line
    char tags[99];          // tag list of the current line
    u8 pieces[512];         // piece table of the current line (end byte written when packaged)
    char text[256];         // characters of the current line
    char tok[256];          // token buffer of the directive reader
    u8 bindblanks;          // paragraph mode: blanks of the text being rendered are hard blanks
    unsigned modeseq;       // raised by every mode change, so the interpreter sees re-entered modes
};

struct kdmcharsdf {
    int llen;
    u8 ulok;
};

// Globals owned by the renderer.
extern kdmdf* kdm_cur;     // the stream all writers send to
extern kdmdf* kdm_reswin;  // the results stream
extern u8 tpl_more_defined;
extern tpldf tpl_more;     // the pre-rendered more prompt
extern tpldf tpl_empty;    // the pre-rendered empty line
extern int tpl_empty_len;
extern char eolchar[4];    // end-of-line sequence written to logs for a newline
extern int szeolchar;
extern u8 kdmcharset;      // 1 latin1, 0 mac: the character set of accented letters

// ---- stream interface ------------------------------------------------------------------
kdmdf* kdmopen();
void kdmclose(kdmdf* kdm);
void kdmreinitialize(kdmdf* kdm);
void kdmsend(kdmdf* kdm, const char* text, int n);
void kdmsend2(kdmdf* kdm, const char* text, int n);
void kdmsend_i(kdmdf* kdm, const char* text, int n);
void kdmsendraw(kdmdf* kdm, const char* text, int n);
// text as zazi that shows it literally: each brace written as the character directive of it,
// for text that goes inside a directive of the caller's ("{hilite:" + kdmliteral(name) + "}").
std::string kdmliteral(const std::string& text);
// Plain text sent in blocks of any size (a file read a block at a time): CR, LF and CR LF end
// lines, and a character of several bytes that a block ends inside of waits for the rest of its
// bytes in the next, so that no line is laid out or cut between them. The state is the
// caller's, from _begin to _end, which sends what a last block left waiting.
struct kdmgenasciidf {
    char cr = 0;          // the last block ended with a CR (a LF beginning the next is its end)
    u8 held = 0;          // bytes in heldbytes: the first bytes of a character cut at a block end
    char heldbytes[3] = {};
};
void kdmsend_genascii_begin(kdmgenasciidf* state, kdmdf* kdm);
void kdmsend_genascii(kdmgenasciidf* state, kdmdf* kdm, const char* text, int n);
// The same with braces shown as they are (kdmsendraw).
void kdmsend_genascii_raw(kdmgenasciidf* state, kdmdf* kdm, const char* text, int n);
void kdmsend_genascii_end(kdmgenasciidf* state, kdmdf* kdm);
void kdmflush(kdmdf* kdm);
void kdmset_user(kdmdf* kdm, kdmrtn fn, void* user);
void kdmset_useroff(kdmdf* kdm);
void kdmset_useron(kdmdf* kdm);
void kdmset_maxwidth(kdmdf* kdm, int w);
void kdmquery_chars(const kdmdf* kdm, kdmcharsdf* out);
void kdmset_chars(kdmdf* kdm, const kdmcharsdf* in);
int kdmmore(kdmdf* kdm);
int kdmsendtpl(kdmdf* kdm, const tpldf* line, int tolog);
int kdmuserrtn2(kdmdf* kdm, int code);
void kdmkdmlsetweak(kdmdf* kdm);
void kdmpromptset(kdmdf* kdm);
void kdmcolorset(kdmdf* kdm, int colour);
int kdmset_log_output(kdmdf* kdm, int fd, int op);
int kdmset_log_input(kdmdf* kdm, int fd, int op);
// Writes what the stream's log buffers hold to their files.
void kdmflushlogs(kdmdf* kdm);
// 1 when a write to the log file fd, attached to the stream, has failed (the file is written no
// more from then on); 0 otherwise and for a file not attached.
int kdmlog_failed(const kdmdf* kdm, int fd);

// ---- inside the renderer (used by the directive and layout code) ------------------------
void initmode(kdmdf* kdm, int m);
void kdmsend_asis(kdmdf* kdm, const char* text, int n);
// The first send after a mode change loses one leading newline (asis and k6 modes): clears
// skipnl, moves *p past such a newline and returns true when nothing is left.
bool skipfirstnl(kdmdf* kdm, const char** p, const char* end);
void kdmsend_k6(kdmdf* kdm, const char* text, int n);
void kdmsend_resend(kdmdf* kdm, const char* text, int n);
const char* findmatchingbrace(const char* start, const char* end);

// links and tags of the current line
void initialize_cset(kdmdf* kdm);
void initialize_c_sys(kdmdf* kdm);
int open_ctnr(kdmdf* kdm, int kind, const char* arg);
int open_ctnr_u(kdmdf* kdm, int kind, const char* arg);
void close_ctnr(kdmdf* kdm, int how);
void reopen_ctnr(kdmdf* kdm);
int shut_ctnr(kdmdf* kdm);
void initialize_tags(kdmdf* kdm);
int len_tags(const kdmdf* kdm);
int add_tag(kdmdf* kdm, const char* name);
void packageline(kdmdf* kdm, tpldf* out);

// layout
void initline(kdmdf* kdm, int prefix);
const char* addchars(kdmdf* kdm, const char* start, const char* end);
void addchars_u_long(kdmdf* kdm, const char* start, const char* end);
void addchars_u_short(kdmdf* kdm, const char* start, int n);
// The columns the n bytes at s take on the current line, added with the current attribute (a
// byte a column in the line-drawing and charset pieces).
int kdm_textcols(const kdmdf* kdm, const char* s, int n);
void addonechar(kdmdf* kdm, char c);
void addwidechar(kdmdf* kdm, char c);
// A character of the charset setting from a {c} directive: bytes from 128 up carry ATTR_CHARSET.
void addcharsetchar(kdmdf* kdm, char c);
void finishline(kdmdf* kdm);
void dispatchline(kdmdf* kdm);
void dispatchpartialline(kdmdf* kdm);
void flush_mode(kdmdf* kdm);
int lenofkdm(const char* start, const char* end);
int lenofkdmword(const char* start, const char* end);

// paragraph filler (paragraph mode)
void addchars_para(kdmdf* kdm, const char* start, const char* end);
void addchars_u_wordsep(kdmdf* kdm, int w);
void addchars_u_ctext(kdmdf* kdm);
void joinpwbuf(kdmdf* kdm, const char* start, int n);
int getwordstatus(const kdmdf* kdm);
void para_reset(kdmdf* kdm);
void flush_para(kdmdf* kdm);
void flush_pwbuf1(kdmdf* kdm, int w);
void place_pending_word(kdmdf* kdm);
void fixhardspace(char* start, char* end);
constexpr char HARDBLANK = 19;  // a blank that does not separate words (paragraph mode)

// blanks and line-drawing dashes added in the current mode
void kdm_addblanks(kdmdf* kdm, int n);
void kdm_adddashes(kdmdf* kdm, int n);

// old help format (k6 mode)
void kdmsend_resend_k6(kdmdf* kdm, const char* text, int n);
void exec_k6(kdmdf* kdm, const char* start, const char* end);
void flush_k6(kdmdf* kdm);

// directives
int execcmd(kdmdf* kdm, const char* start, const char* end);
inline bool kdm_toplevel(const kdmdf* kdm) { return kdm->senddepth <= 1; }

// log buffers
void buf_write(logstakdf* set, logbufdf* buf, const char* data, int n);
void buf_write_nl(logstakdf* set, logbufdf* buf, const char* data, int n);
void buf_flush(logstakdf* set, logbufdf* buf);
void buf_utility_writestak(logstakdf* set, const char* data, int n);
int kdmset_log_x(logstakdf* set, int fd, int op);

}  // namespace dorir
