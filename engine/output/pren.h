// The print renderer: a print job between a zazi stream (whose user callback it becomes) and a
// page renderer. It makes dated page headers, puts the text logo block on the first page,
// numbers command lines, and chooses page breaks so that a command does not begin in the last
// lines of a page (else the page ends after a blank line). The page renderer is told every
// line and page event by code (PREN_* below).
#pragma once
#include <string>
#include <vector>

#include "engine/base/base.h"
#include "engine/output/kdm.h"

namespace dorir {

// Codes of the page renderer's calls.
constexpr int PREN_LINE = 1;          // print this line
constexpr int PREN_PLEN = 1000;       // body lines per page wanted
constexpr int PREN_LLEN = 1001;       // line length wanted
constexpr int PREN_TOP = 1002;        // top margin wanted
constexpr int PREN_LEFT = 1003;       // left margin wanted
constexpr int PREN_BEGINJOB = 1004;   // begin the job
constexpr int PREN_PAGEHEAD = 1005;   // begin a page; the line is its header
constexpr int PREN_CMDNUM = 1006;     // the line is the number of the command line that follows
constexpr int PREN_ENDPAGE = 1007;    // end the page
constexpr int PREN_ENDJOB = 1009;     // end the job
constexpr int PREN_MAYSTART = 1010;   // may the job start?
constexpr int PREN_ASLEEP = 1011;     // the job is asleep
constexpr int PREN_REFUSE = -9999;    // a page renderer's refusal

constexpr int PREN_ZONE = 12;         // the last body lines of a page, buffered before a break

using prenrtn = int (*)(void* user, const tpldf* line, int code);

// The header texts of a job (NUL-terminated).
struct prinhdrdf {
    char header[80];   // page header text
    char user[80];     // user name of the logo block
    char project[80];  // project name of the logo block
};

// One print job; the caller owns it.
struct pinfodf {
    kdmdf* mykdm = nullptr;     // the job's private stream, for its own lines
    int status = 0;             // 0 setup, 1 ready, 2 between pages, 3 in a page, 4 asleep, 5 dead
    int llen = 79;              // line length 20-255
    int plen = 0;               // body lines per page; 0 no paging
    int left = 0;               // left margin in characters; numbers only when above 3
    int top = 0;                // top margin in lines (for the page renderer)
    int cmd_cnt = 1;            // number of the next command line
    int linessent = 0;          // body lines sent on the current page
    int npages = 0;             // page heads made
    prenrtn rpren = nullptr;    // the page renderer
    void* user = nullptr;       // its first argument
    u8 dologo = 0;              // the first page carries the text logo block
    u8 pageended = 0;           // the page was just ended by a page-end decision
    prinhdrdf hdr{};            // header texts
    tpldf workarea{};           // the last line the private stream made
    std::vector<tpldf> buffered;  // the page-end buffer (at most PREN_ZONE lines)
};

// Sets up a job (status 1, or 5 when the page renderer refuses); -1 for llen, plen, left or top
// asks the page renderer. With a source stream, the job becomes its user callback.
void pren_setup(kdmdf* source, pinfodf* job, prenrtn rpren, void* user, int llen, int plen, int left, int top,
                u8 dologo);
// The source stream's callback: code 1 a line, 4 or 1009 the end of the output.
int gen_pren(void* job, const tpldf* line, int code);
// Puts the job to sleep and closes its private stream.
void pren_close(pinfodf* job);

// Feeds a file through the stream in blocks of 512 bytes as generic text (zazi, or shown as it
// stands with raw), CR, LF and CR LF ending lines; a last line without its end is ended. 0, the
// Break flag, or -1 when a read fails.
int kdm_feedfd(kdmdf* kdm, int fd, bool raw);

// The plain character a line-drawing code is written as in text: - | or +; 0 for no code.
inline char box_ascii(unsigned char c) {
    if (c == 1 || c == 2 || c == '-') return '-';
    if (c == 3 || c == 4 || c == '|') return '|';
    if ((c >= 5 && c <= 8) || c == '+') return '+';
    return 0;
}

// Calls f(start, end, attribute) for each piece of a rendered line, in order.
template <class F>
void tpl_forpieces(const tpldf* line, F f) {
    const u8* pieces = tpl_pieces(line);
    int n = tpl_textlen(line);
    int col = 0;
    while (col < n) {
        u8 attr;
        int end = tpl_renpiece(pieces, col, &attr);
        if (end <= col) end = n;
        // Printers and translations write the line's bytes as they are: a piece that differs
        // only by the mark of the system's own characters is no new piece for them.
        attr = static_cast<u8>(attr & ~ATTR_CHARSET);
        while (end < n) {
            u8 next;
            int e2 = tpl_renpiece(pieces, end, &next);
            if (e2 <= end || static_cast<u8>(next & ~ATTR_CHARSET) != attr) break;
            end = e2;
        }
        f(col, end, attr);
        col = end;
    }
}

// The text logo block's four lines (31 characters each): three of word mark, the tagline.
const char* const* pren_logo_lines();

}  // namespace dorir
