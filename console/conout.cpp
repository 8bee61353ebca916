// Console output: the buffered standard output, the terminal renderer that writes each
// rendered line with the user's renditions, the --more-- prompt, and set conren.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "console/console.h"
#include "console/termcap.h"
#include "engine/files/fileio.h"
#include "engine/kernel/dispatch.h"
#include "engine/base/errors.h"
#include "engine/base/platform.h"
#include "engine/kernel/keyio.h"
#include "engine/kernel/startup.h"
#include "engine/output/spout.h"
#include "engine/parse/tokenizer.h"
#include "engine/base/reset.h"

namespace dorir {

// The first cbuflen bytes wait here to be written. consout keeps that count below 512, and bytes
// leave in the order in which they came.
static char cbuf[512];
static int cbuflen = 0;
// The columns of the current line already written by a partial line, so that writeline can go on
// from there; 0 at the start of a line.
static int lastlen = 0;

// An escape sequence for the terminal, counted by length and not ended by a zero byte. A length of
// 0 means that none is set and nothing is written.
struct renditiondf {
    int length;
    char bytes[20];
};
static renditiondf fcmap[21];   // style x 7 + colour - 1; styles sf, it, bf
static renditiondf ulmap[2];    // underline off, on
static renditiondf resetmap;    // written before every change of rendition
// 9999 matches none of the codes passed in this file, so the next rdrsetren writes its sequences
// in full.
static int current_ren = 9999;
static int current_ul = 0;

static const resetter reset_here({cbuf, cbuflen, lastlen, fcmap, ulmap, resetmap, current_ren, current_ul});

void consflushreal() {
    if (cbuflen > 0) {
        dorir_write(1, cbuf, static_cast<size_t>(cbuflen));
        cbuflen = 0;
    }
}

void consout(const char* bytes, int n) {
    if (n <= 0) return;
    // The flush comes before either way of writing, which keeps the order. With 500 bytes waiting
    // and 20 more, the 500 go out and the 20 start a new buffer; 600 bytes are written directly
    // after the flush.
    if (cbuflen + n >= 512) consflushreal();
    if (n >= 512) {
        dorir_write(1, bytes, static_cast<size_t>(n));
        return;
    }
    std::memcpy(cbuf + cbuflen, bytes, static_cast<size_t>(n));
    cbuflen += n;
}

// For output that must be seen at once, such as a prompt, whatever is already buffered goes out
// with it.
void consouti(const char* bytes, int n) {
    if (n <= 0) return;
    consout(bytes, n);
    consflushreal();
}

void putkey(int c) {
    char b = static_cast<char>(c);
    consouti(&b, 1);
}

void backsp() {
    // Eight backspaces, the length of "--more--".
    for (int i = 0; i < 8; i++) putkey(8);
}

static void cmicp(renditiondf* dst, const renditiondf* src) { *dst = *src; }

// The low three bits of code are the colour, the next two the style, and 32 is underline. Code 42
// is 32 + 8 + 2: colour 2 in style 1, entry 1 * 7 + 2 - 1 = 8 of fcmap, underlined.
void rdrsetren(int code) {
    if (code == current_ren) return;
    current_ren = code;
    // Underline is ended first and the reset sequence follows, so the new colour and underline
    // must be written after both or the reset could undo them.
    if (current_ul && ulmap[0].length) consout(ulmap[0].bytes, ulmap[0].length);
    if (resetmap.length) consout(resetmap.bytes, resetmap.length);
    int colour = code & 7;
    int style = (code >> 3) & 3;
    if (style > 2) style = 0;
    if (colour >= 1) {
        const renditiondf& r = fcmap[style * 7 + colour - 1];
        if (r.length) consout(r.bytes, r.length);
    }
    int ul = (code & 32) ? 1 : 0;
    if (ul && ulmap[1].length) consout(ulmap[1].bytes, ulmap[1].length);
    current_ul = ul;
}

int renlblmore() {
    // With no keyboard, or a moretime of 1, there is no pause: the caller gets 32, the code of the
    // space bar, as if it had been pressed.
    if (nokbrd || moretime == 1) return 32;
    rdrsetren(6);
    consouti("--more--", 8);
    // The window-system program answers the pause from its key ring (its Command window).
    int key = dorir_console ? keywait(moretime) : keywait_ring();
    // Goes back over the prompt, blanks it out and goes back again, so the next line starts where
    // the prompt stood.
    backsp();
    consouti("        ", 8);
    backsp();
    return key;
}

static void writeline(const tpldf* line) {
    int n = tpl_textlen(line);
    char text[256];
    std::memcpy(text, tpl_text(line), static_cast<size_t>(n));
    text[n] = 0;
    const u8* pieces = tpl_pieces(line);
    if (tpl_has_wide(pieces)) tpl_make_ascii(pieces, text);
    // Continues after the columns that a partial line has written: with lastlen 10 and n 25,
    // columns 10 to 24 go out. A line now shorter than lastlen is written from its start.
    int col = lastlen > n ? 0 : lastlen;
    std::string utf8;
    while (col < n) {
        u8 attr = 0;
        int end = tpl_renpiece(pieces, col, &attr);
        // A piece that does not advance would keep the loop running for ever.
        if (end <= col) break;
        // The character set bits do not affect the rendition, so they are masked out here;
        // tpl_append_utf8 still gets the full attribute to choose the characters.
        rdrsetren(attr & static_cast<u8>(~ATTR_CHARSET));
        // The terminal takes UTF-8: the system's own letters, and the bytes of text that is no
        // UTF-8, go to it as the characters they show, one column each.
        utf8.clear();
        tpl_append_utf8(utf8, text + col, end - col, attr);
        consout(utf8.data(), static_cast<int>(utf8.size()));
        col = end;
    }
}

// Carries out one request of the output engine. Lines and partial lines may stay in the buffer
// until a flush; only the pause returns a key, the others return 0.
int unixlblrenderer(void*, const tpldf* line, int code) {
    switch (code) {
    case KDMRTN_LINE:
        writeline(line);
        consout("\n", 1);
        lastlen = 0;
        break;
    case KDMRTN_PARTIAL:
        writeline(line);
        lastlen = tpl_textlen(line);
        break;
    case KDMRTN_FLUSH: consflushreal(); break;
    case KDMRTN_MORE: return renlblmore();
    case 10:
        consouti("\n", 1);
        lastlen = 0;
        break;
    default: break;
    }
    return 0;
}

// ---- set conren -------------------------------------------------------------------------

static void showren(const char* style, const char* name, const renditiondf& r) {
    c_outlev = LEV_TEXT;
    std::string s = "{col 5}";
    if (style) {
        s += style;
        s += " ";
    }
    s += name;
    s += "{col 24}";
    spoutkdm(s.c_str());
    c_outlev = LEV_RESULT;
    for (int i = 0; i < r.length; i++) {
        // Taken as unsigned so that bytes above 127 print as positive numbers. An escape followed
        // by "[1m" is shown as "<27> [ 1 m".
        unsigned char b = static_cast<unsigned char>(r.bytes[i]);
        char t[16];
        if (b >= 33 && b <= 126)
            std::snprintf(t, sizeof t, "%c ", b);
        else
            std::snprintf(t, sizeof t, "<%d> ", b);
        spout21(t);
    }
    newline();
}

void queryrendition() {
    static const char* styles[3] = {"sf", "it", "bf"};
    static const struct {
        const char* name;
        int colour;
    } order[] = {{"text", 2}, {"result", 1}, {"link", 6}, {"hilite", 7}, {"input", 5}, {"error", 4}, {"blue", 3}};
    newline();
    for (int s = 0; s < 3; s++) {
        // The colour numbers in the table index fcmap just as in rdrsetren, so the display order
        // can change without touching the stored sequences.
        for (const auto& o : order) showren(styles[s], o.name, fcmap[s * 7 + o.colour - 1]);
        newline();
    }
    showren(nullptr, "uloff", ulmap[0]);
    showren(nullptr, "ulon", ulmap[1]);
    newline();
    showren(nullptr, "reset", resetmap);
    newline();
    c_outlev = LEV_TEXT;
    spoutkdm("{txt}{p}\n");
    spoutkdm("See help {help conren} for information ");
    spoutkdm("on the -{cmd:set conren}- command.\n");
}

int setrendition() {
    if (nokbrd) return 0;
    std::string w = gettok(prsestd);
    if (w.empty()) {
        queryrendition();
        return 0;
    }
    if (w == "clear") {
        for (renditiondf& r : fcmap) r = renditiondf{};
        ulmap[0] = ulmap[1] = resetmap = renditiondf{};
        // Without an underline rendition the results stream can no longer underline.
        if (kdm_reswin) kdm_reswin->ulok = 0;
        current_ren = 9999;
        return 0;
    }
    // Stays -1 when no style is named, which later means all three styles.
    int style = -1;
    if (w == "sf" || w == "it" || w == "bf") {
        style = w == "sf" ? 0 : (w == "it" ? 1 : 2);
        w = gettok(prsestd);
    }
    struct worddf {
        const char* word;
        int min;
        int what;  // colour 1-7, 8 uloff, 9 ulon, 10 reset, 0 off
    };
    static const worddf words[] = {{"result", 3, 1}, {"rt", 2, 1}, {"text", 4, 2},  {"txt", 3, 2},
                                   {"blue", 2, 3},   {"error", 3, 4}, {"et", 2, 4}, {"input", 3, 5},
                                   {"ct", 2, 5},     {"link", 2, 6},  {"hilite", 2, 7}, {"uloff", 4, 8},
                                   {"ulon", 4, 9},   {"reset", 5, 10}, {"off", 3, 0}};
    int what = -1;
    for (const worddf& x : words)
        if (cmdcmp(w.c_str(), x.word, x.min)) {
            what = x.what;
            break;
        }
    if (what < 0) return error(RC_SYNTAX);
    // Underline and reset have no separate sequence for each style, so a style in front of them is
    // an error.
    if (what >= 8 && style >= 0) return error(RC_SYNTAX);
    renditiondf seq;
    if (int rc = getrenseq(seq.bytes, &seq.length)) return rc;
    // The word off changes nothing, but the rest of the line has been read by then, so an error in
    // it is still reported.
    if (what == 0) return 0;
    if (what <= 7) {
        // For result without a style, entries 0, 7 and 14 are set; with bf only entry 14.
        for (int s = 0; s < 3; s++)
            if (style < 0 || style == s) cmicp(&fcmap[s * 7 + what - 1], &seq);
    } else {
        cmicp(what == 8 ? &ulmap[0] : what == 9 ? &ulmap[1] : &resetmap, &seq);
        // Underlining is allowed only if it can also be ended, by the uloff sequence or by the
        // reset that rdrsetren writes at each change.
        if (kdm_reswin) kdm_reswin->ulok = (ulmap[1].length && (ulmap[0].length || resetmap.length)) ? 1 : 0;
    }
    // Forgets the current rendition, so the new sequence is used even if the next text has the
    // same code as the last.
    current_ren = 9999;
    return 0;
}

}  // namespace dorir
