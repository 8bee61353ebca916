// zazi stream: context lifetime, the send path (header filter, interpreter, held text), mode
// changes, delivery with the more prompt, plain-text feeding, asis mode and the log sets.
#include "engine/output/kdm.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/base/guards.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/base/reset.h"
#include "engine/base/rc.h"

namespace dorir {

// Turns text with brace directives into packaged lines for a stream's receiver routine and its
// output logs, while the input logs keep the text as it was sent. kdmsend logs the text, kdmsend2
// watches its end for the header that restores line mode, and kdmsend_i splits the rest into plain
// characters and directives according to the current mode. Unfinished headers, directives and
// lines wait in the stream, so one item may span several sends. The receiver is set with
// kdmset_user after kdmopen, and kdmclose frees the stream with its buffers.
kdmdf* kdm_cur = nullptr;
kdmdf* kdm_reswin = nullptr;
u8 tpl_more_defined = 0;
tpldf tpl_more;
tpldf tpl_empty;
int tpl_empty_len = 0;
char eolchar[4] = "\n";
int szeolchar = 1;
u8 kdmcharset = 1;

static const char kHeader[] = "{zazi}\n";
static constexpr int kHeaderLen = 7;

// ---- opening and closing -----------------------------------------------------------------

static tpldf* morerdrspot = nullptr;

// Receiver used while the templates are built: it copies a finished line into morerdrspot. The
// code is tested first because kdmclose calls the receiver with a null line. A line of 80 bytes or
// more is not copied and leaves tpl_more_defined as it was.
static int setmorerdr(void*, const tpldf* line, int code) {
    if (code == KDMRTN_LINE && morerdrspot && tpl_total(line) < 80) {
        std::memcpy(morerdrspot->b, line->b, tpl_total(line));
        tpl_more_defined = 1;
    }
    return 0;
}

// Clears the whole stream and sets its defaults, keeping just the two buffer pointers. The
// receiver and both log sets are wiped too, so they must be set again, and bytes still in the
// buffers are dropped without being written.
void kdmreinitialize(kdmdf* kdm) {
    logbufdf* in = kdm->inlbuf;
    logbufdf* out = kdm->outlbuf;
    std::memset(static_cast<void*>(kdm), 0, sizeof(kdmdf));
    kdm->inlbuf = in;
    kdm->outlbuf = out;
    if (in) in->length = 0;
    if (out) out->length = 0;
    kdm->attr = 2;
    kdm->llen = 79;
    kdm->skipnl = 1;
    kdm->moreon = 1;
    kdm->kvkind = 21;
    kdm->vemokind = 23;
    kdm->lnkstate = 1;
    initialize_cset(kdm);
    initialize_tags(kdm);
    kdm->p2first = 1;
    kdm->p2second = 31;
    kdm->p2wrap = 35;
    kdm->p2right = 0;
    kdm->p2extra = 2;
    kdm->wordstat = 1;
    kdm->nblanks = 2;
    kdm->blankattr = 2;
    // Mode 0 tells initmode that there is no earlier mode, so it skips flushing and closing one.
    kdm->mode = 0;
    initmode(kdm, KDM_LINE);
}

kdmdf* kdmopen() {
    std::unique_ptr<kdmdf> kdm(new (std::nothrow) kdmdf);
    std::unique_ptr<logbufdf> in(new (std::nothrow) logbufdf);
    std::unique_ptr<logbufdf> out(new (std::nothrow) logbufdf);
    if (!kdm || !in || !out) return nullptr;
    std::memset(static_cast<void*>(kdm.get()), 0, sizeof(kdmdf));
    // From here the stream owns both buffers through plain pointers, and kdmclose deletes them.
    // They are attached before kdmreinitialize, which carries them over its memset.
    kdm->inlbuf = in.release();
    kdm->outlbuf = out.release();
    kdmreinitialize(kdm.get());

    if (!tpl_more_defined) {
        // Build the more-prompt and empty-line templates once, through streams of their own.
        tpl_more_defined = 1;
        // This call comes back into kdmopen; the flag set just above keeps it from building the
        // templates again without end.
        kdmdf* t = kdmopen();
        // Back to 0, so that the flag ends up as 1 only through setmorerdr, once a line has really
        // been rendered. kdmmore gives no prompt while it is 0.
        tpl_more_defined = 0;
        if (t) {
            morerdrspot = &tpl_more;
            kdmset_user(t, setmorerdr, nullptr);
            const char* m = "{clearmore:{hline 2}more{hline 2}}\n";
            kdmsend(t, m, static_cast<int>(std::strlen(m)));
            kdmclose(t);
            kdmdf* e = kdmopen();
            if (e) {
                morerdrspot = &tpl_empty;
                kdmset_user(e, setmorerdr, nullptr);
                kdmsend(e, "\n", 1);
                kdmclose(e);
                tpl_empty_len = tpl_total(&tpl_empty);
            }
            morerdrspot = nullptr;
        }
    }
    return kdm.release();
}

// Accepts null. The receiver gets a flush and then a close call, both without a line, so text
// still on an unfinished line is not delivered here; call kdmflush first if it matters. The logs
// are flushed before their buffers are deleted, and the two global pointers are cleared if they
// point at this stream.
void kdmclose(kdmdf* kdm) {
    if (!kdm) return;
    if (kdm->userrtn) {
        kdm->userrtn(kdm->user, nullptr, KDMRTN_FLUSH);
        kdm->userrtn(kdm->user, nullptr, KDMRTN_CLOSE);
    }
    buf_flush(&kdm->inlog, kdm->inlbuf);
    buf_flush(&kdm->outlog, kdm->outlbuf);
    if (kdm_cur == kdm) kdm_cur = nullptr;
    if (kdm_reswin == kdm) kdm_reswin = nullptr;
    delete kdm->inlbuf;
    delete kdm->outlbuf;
    delete kdm;
}

// The results stream, which the program opened at start-up, is closed; streams that others
// opened are theirs to close.
// Directives inside directives render by recursion; beyond this depth a directive is taken as
// text, as one that fails is.
constexpr int KDM_MAXNEST = 200;
static int sendnest = 0;  // kdmsend_i calls inside one another

// The partner of every "{" of a long send, found by one pass with a stack, serves the send and
// every directive inside it (they render pieces of the same text): a send of many braces is
// scanned once instead of once per brace. Short sends are scanned as they come.
namespace {
struct bracemapdf {
    const char* base = nullptr;  // the send mapped; null while none is
    const char* end = nullptr;   // its end
    std::vector<int> partner;    // offset of each "{"'s partner; -1 for none and other characters
};
constexpr long BRACEMAP_MIN = 512;
}  // namespace
static bracemapdf bracemap;

static void closereswin() { kdmclose(kdm_reswin); }

// Lists the mutable variables at file level together with closereswin; a new one belongs in this
// list too.
static const resetter reset_here({kdm_cur, kdm_reswin, tpl_more_defined, tpl_more, tpl_empty, tpl_empty_len, eolchar,
                                  szeolchar, kdmcharset, morerdrspot, sendnest, bracemap},
                                 closereswin);

// ---- sending ---------------------------------------------------------------------------

void kdmsend(kdmdf* kdm, const char* text, int n) {
    if (n <= 0 || kdm->off) return;
    // The input log takes the text before any interpretation, with directives and header intact.
    if (kdm->inlog.count > 0) buf_write_nl(&kdm->inlog, kdm->inlbuf, text, n);
    kdmsend2(kdm, text, n);
}

// Finds the header at the end of a send, even when it is split over several. hdrmatch counts the
// header characters matched so far. For example "abc{za" sends "abc" and sets hdrmatch to 3; a
// following "zi}\n" supplies the other 4 of the 7 characters and line mode starts.
void kdmsend2(kdmdf* kdm, const char* text, int n) {
    if (n <= 0) return;
    if (kdm->hdrmatch == 0) {
        // Only the last 7 characters can hold the header or its beginning, so a long send is not
        // searched in full.
        int from = n > kHeaderLen ? n - kHeaderLen : 0;
        for (int i = from; i < n; i++) {
            if (text[i] == kHeader[0] && std::memcmp(text + i, kHeader, static_cast<size_t>(n - i)) == 0) {
                // The text before the header goes first, in the old mode. hdrmatch has to be set
                // after this call, since a directive that changes the mode clears it through
                // initmode.
                kdmsend_i(kdm, text, i);
                if (n - i == kHeaderLen)
                    initmode(kdm, KDM_LINE);
                else
                    kdm->hdrmatch = n - i;
                return;
            }
        }
        kdmsend_i(kdm, text, n);
        return;
    }
    int k = kdm->hdrmatch;
    int m = n < kHeaderLen - k ? n : kHeaderLen - k;
    if (std::memcmp(text, kHeader + k, static_cast<size_t>(m)) == 0) {
        k += m;
        if (k == kHeaderLen) {
            kdm->hdrmatch = 0;
            initmode(kdm, KDM_LINE);
            if (n > m) kdmsend_i(kdm, text + m, n - m);
        } else {
            kdm->hdrmatch = k;
        }
        return;
    }
    // Not the header after all. The held characters equal the first k of kHeader, so they are sent
    // from there, and then the new text is examined afresh. With "{za" held and "p}x" arriving,
    // kdmsend_i keeps "{za" as an open directive and completes it as "{zap}x".
    kdm->hdrmatch = 0;
    kdmsend_i(kdm, kHeader, k);
    kdmsend2(kdm, text, n);
}

namespace {

// Maps a long send for as long as the outermost call that sends it runs.
struct bracemapguard {
    bool mine = false;
    bracemapguard(const char* text, int n) {
        // An inner call finds base set and leaves the outer map alone; its mine stays false, so
        // its destructor does not clear the map either.
        if (bracemap.base || n < BRACEMAP_MIN) return;
        mine = true;
        bracemap.base = text;
        bracemap.end = text + n;
        bracemap.partner.assign(static_cast<size_t>(n), -1);
        std::vector<int> open;
        for (int i = 0; i < n; i++) {
            if (text[i] == '{') {
                open.push_back(i);
            } else if (text[i] == '}' && !open.empty()) {
                // A closing brace pairs with the latest open one. In "{a {b} c" the brace at 3
                // gets partner 5, while the one at 0 stays on the stack and keeps -1.
                bracemap.partner[static_cast<size_t>(open.back())] = i;
                open.pop_back();
            }
        }
    }
    ~bracemapguard() {
        if (!mine) return;
        bracemap.base = bracemap.end = nullptr;
        bracemap.partner.clear();
    }
    bracemapguard(const bracemapguard&) = delete;
    bracemapguard& operator=(const bracemapguard&) = delete;
};
}  // namespace

// Returns the partner of the brace at start, or null if there is none before end. start must point
// at an opening brace. Text outside the mapped send, such as the joined buffer of kdmsend_resend,
// is scanned by counting depth.
const char* findmatchingbrace(const char* start, const char* end) {
    if (bracemap.base && start >= bracemap.base && end <= bracemap.end) {
        int m = bracemap.partner[static_cast<size_t>(start - bracemap.base)];
        // A partner beyond end counts as none, which is what a scan limited to this piece would
        // find.
        return m >= 0 && bracemap.base + m < end ? bracemap.base + m : nullptr;
    }
    int depth = 0;
    for (const char* p = start; p < end; p++) {
        if (*p == '{') {
            depth++;
        } else if (*p == '}') {
            if (--depth == 0) return p;
        }
    }
    return nullptr;
}

// Adds plain characters of a send, replacing each tab: two blanks in paragraph mode, the
// "tab" directive otherwise.
static void add_with_tabs(kdmdf* kdm, const char* p, const char* end) {
    while (p < end) {
        const char* tab = static_cast<const char*>(std::memchr(p, '\t', static_cast<size_t>(end - p)));
        const char* stop = tab ? tab : end;
        while (p < stop) p = addchars(kdm, p, stop);
        if (!tab) break;
        if (kdm->mode == KDM_PARA) {
            kdmsend_i(kdm, "  ", 2);
        } else {
            execcmd(kdm, "tab", "tab" + 3);
        }
        p = tab + 1;
    }
}

// Tests all but the last character, which the caller has already found to be a newline; a lone
// "\n" is therefore blank.
static bool blank_line(const char* text, int n) {
    for (int i = 0; i < n - 1; i++)
        if (text[i] != ' ' && text[i] != '\t') return false;
    return true;
}

// Lowers the nesting depth at the end of a call. A mode change inside a directive resets the
// depth to 0, so the depth never goes below that.
static void leave(kdmdf* kdm) {
    if (kdm->senddepth > 0) kdm->senddepth--;
}

// Reads text in the stream's current mode, starting over each time a directive changes that mode.
// Plain runs go to add_with_tabs and directives to execcmd, whose output may come back into this
// function.
void kdmsend_i(kdmdf* kdm, const char* text, int n) {
    const char* p = text;
    const char* end = text + n;
    // sendnest counts live calls and is restored on every return. senddepth cannot serve as the
    // recursion limit, because mode changes reset it.
    keep nest(sendnest, sendnest + 1);
    bracemapguard map(text, n);
    const bool endsnl = n > 0 && end[-1] == '\n';
    while (p < end) {
        if (kdm->mode == KDM_ASIS) {
            kdmsend_asis(kdm, p, static_cast<int>(end - p));
            return;
        }
        if (kdm->mode == KDM_K6) {
            kdmsend_k6(kdm, p, static_cast<int>(end - p));
            return;
        }
        kdm->skipnl = 0;
        // An earlier send ended inside a directive, so this text has to be joined to the held part
        // before it is read.
        if (kdm->pendlen > 0) {
            kdmsend_resend(kdm, p, static_cast<int>(end - p));
            return;
        }
        int d = kdm->senddepth;
        kdm->senddepth++;
        if (kdm->mode == KDM_LINE && kdm->dropnl) {
            kdm->dropnl = 0;
            if (*p == '\n') {
                p++;
                if (p == end) {
                    leave(kdm);
                    return;
                }
            }
        }
        // Only text at depth 0 counts for paragraph ends, so what a directive sends from inside
        // does not disturb lastnl. Sending "text\n" and then "  \n" ends the paragraph at the
        // second send.
        if (kdm->mode == KDM_PARA && d == 0) {
            // A blank line ends the paragraph and is itself consumed.
            if (endsnl && blank_line(p, static_cast<int>(end - p)) && kdm->lastnl == '\n') {
                // initmode sets senddepth to 0, which is why this return does without leave.
                initmode(kdm, KDM_LINE);
                return;
            }
            kdm->lastnl = endsnl ? '\n' : 0;
        }
        bool modechanged = false;
        while (p < end) {
            const char* brace = static_cast<const char*>(std::memchr(p, '{', static_cast<size_t>(end - p)));
            if (!brace) {
                add_with_tabs(kdm, p, end);
                leave(kdm);
                return;
            }
            add_with_tabs(kdm, p, brace);
            if (sendnest > KDM_MAXNEST) {
                addonechar(kdm, '{');
                p = brace + 1;
                continue;
            }
            const char* close = findmatchingbrace(brace, end);
            if (close) {
                // The sequence number is compared rather than the mode, because initmode raises it
                // even when a directive starts the same mode again.
                unsigned seq = kdm->modeseq;
                if (execcmd(kdm, brace + 1, close) == 0) {
                    p = close + 1;
                    if (kdm->modeseq != seq) {
                        modechanged = true;
                        break;
                    }
                    continue;
                }
                // execcmd did not accept the directive. Just its opening brace becomes text and
                // reading goes on right behind it, so directives nested inside are still carried
                // out.
                addonechar(kdm, '{');
                p = brace + 1;
                continue;
            }
            // An open directive may be completed by the next send, so it is held, up to 1023
            // bytes. A send that ends in a newline, or a longer piece, gives up the wait and shows
            // the brace as text.
            if (!endsnl && (end - brace) < 1024) {
                kdm->pendlen = static_cast<int>(end - brace);
                std::memcpy(kdm->pend, brace, static_cast<size_t>(kdm->pendlen));
                leave(kdm);
                return;
            }
            addonechar(kdm, '{');
            p = brace + 1;
        }
        if (!modechanged) {
            leave(kdm);
            return;
        }
        // The directive changed the mode: the rest of the send is read in the new mode.
    }
}

// Joins a held directive with new text in pieces of up to 1024 bytes. pendlen is at most 1023
// here, so each round takes at least one new byte; with 1000 held it takes up to 24. If the brace
// is still open in a full 1024, kdmsend_i turns it into text, and the loop ends once nothing is
// held.
void kdmsend_resend(kdmdf* kdm, const char* text, int n) {
    const char* p = text;
    const char* end = text + n;
    char joined[1024];
    while (kdm->pendlen > 0 && p < end) {
        int have = kdm->pendlen;
        std::memcpy(joined, kdm->pend, static_cast<size_t>(have));
        // Must be cleared before the joined text is sent, or kdmsend_i would see held text and
        // call straight back here.
        kdm->pendlen = 0;
        int take = static_cast<int>(end - p);
        if (take > 1024 - have) take = 1024 - have;
        std::memcpy(joined + have, p, static_cast<size_t>(take));
        p += take;
        kdmsend_i(kdm, joined, have + take);
    }
    if (p < end) kdmsend_i(kdm, p, static_cast<int>(end - p));
}

// Escapes braces so that they print instead of starting directives: "a{b}" becomes "a{c -(}b{c
// )-}".
std::string kdmliteral(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '{')
            out += "{c -(}";
        else if (c == '}')
            out += "{c )-}";
        else
            out += c;
    }
    return out;
}

// Sends text whose braces are to be shown. Outside asis and k6 modes "a{b" goes out as three
// sends, "a", "{c -(}" and "b", so the input log holds the escaped form.
void kdmsendraw(kdmdf* kdm, const char* text, int n) {
    if (n <= 0 || kdm->off) return;
    if (kdm->mode == KDM_ASIS || kdm->mode == KDM_K6) {
        kdmsend(kdm, text, n);
        return;
    }
    const char* p = text;
    const char* end = text + n;
    while (p < end) {
        const char* q = p;
        while (q < end && *q != '{' && *q != '}') q++;
        if (q > p) kdmsend(kdm, p, static_cast<int>(q - p));
        if (q == end) break;
        if (*q == '{')
            kdmsend(kdm, "{c -(}", 6);
        else
            kdmsend(kdm, "{c )-}", 6);
        p = q + 1;
    }
}

// ---- plain text in blocks ----------------------------------------------------------------

void kdmsend_genascii_begin(kdmgenasciidf* state, kdmdf* kdm) {
    if (!kdm->off) *state = kdmgenasciidf{};
}

namespace {

// The bytes at the end of text[0, n) that begin a character of several bytes and stop before
// its end: 0 to 3, and 0 when the text ends between characters (or in bytes of none).
int cut_character(const char* text, int n) {
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    for (int k = 1; k <= 3 && k <= n; k++) {
        const unsigned char c = p[n - k];
        if ((c & 0xC0) == 0x80) continue;   // a continuation byte: its lead stands before it
        const int len = c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
        return len > k ? k : 0;
    }
    return 0;
}

// Feeds a block line by line, with each CR, LF or CR LF passed on as one newline. state carries a
// split character and a trailing CR over to the next block, so the blocks of one text must share
// it and come in order.
void genascii(kdmgenasciidf* state, kdmdf* kdm, const char* text, int n, bool raw) {
    if (n <= 0 || kdm->off) return;
    auto feed = [&](const char* s, int len) {
        if (raw)
            kdmsendraw(kdm, s, len);
        else
            kdmsend(kdm, s, len);
    };
    // The character the last block ended inside of goes on with this block's first bytes.
    std::string joined;
    if (state->held > 0) {
        joined.assign(state->heldbytes, state->held);
        joined.append(text, static_cast<size_t>(n));
        // text now points into joined, which therefore has to live until the end of the function.
        text = joined.data();
        n = static_cast<int>(joined.size());
        state->held = 0;
    }
    if (const int cut = cut_character(text, n)) {
        std::memcpy(state->heldbytes, text + n - cut, static_cast<size_t>(cut));
        state->held = static_cast<u8>(cut);
        n -= cut;
    }
    const char* p = text;
    const char* end = text + n;
    // The last block ended in CR and its line has been sent; this LF is the second half of the
    // same line end. Blocks "a\r" and "\nb" give "a\n" and "b".
    if (p < end && state->cr == '\r' && *p == '\n') p++;
    state->cr = 0;
    while (p < end) {
        const char* q = p;
        while (q < end && *q != '\r' && *q != '\n') q++;
        if (q == end) {
            feed(p, static_cast<int>(end - p));
            return;
        }
        if (*q == '\n') {
            // The newline travels with its line, so that kdmsend_i can recognise the end of the
            // line, where a blank line closes a paragraph and an open brace stops waiting.
            feed(p, static_cast<int>(q + 1 - p));
            p = q + 1;
            continue;
        }
        // A CR ends the line; it is shown to the stream as a newline.
        std::string line(p, q);
        line.push_back('\n');
        feed(line.data(), static_cast<int>(line.size()));
        if (q + 1 == end) {
            // Held bytes stood between this CR and the next block, so an LF starting that block
            // would not belong to the CR.
            state->cr = state->held ? 0 : '\r';
            return;
        }
        p = q + 1;
        if (*p == '\n') p++;
    }
}

}  // namespace

void kdmsend_genascii(kdmgenasciidf* state, kdmdf* kdm, const char* text, int n) {
    genascii(state, kdm, text, n, false);
}

void kdmsend_genascii_raw(kdmgenasciidf* state, kdmdf* kdm, const char* text, int n) {
    genascii(state, kdm, text, n, true);
}

// Call after the last block; until then up to three trailing bytes may be waiting in state.
void kdmsend_genascii_end(kdmgenasciidf* state, kdmdf* kdm) {
    // Bytes of a character the text ended inside of are shown as the bytes they are.
    if (state->held > 0 && !kdm->off) kdmsend(kdm, state->heldbytes, state->held);
    state->held = 0;
}

// Drops one newline directly after a mode change, so that the line end of "{asis}\n" does not show
// as an empty line. Returns true only if that newline was all there was to send; skipnl is used up
// by the first text either way.
bool skipfirstnl(kdmdf* kdm, const char** p, const char* end) {
    if (!kdm->skipnl) return false;
    kdm->skipnl = 0;
    if (**p != '\n') return false;
    ++*p;
    return *p == end;
}

// Puts out text without looking for directives. What follows the last newline stays on the current
// line for the next send to continue.
void kdmsend_asis(kdmdf* kdm, const char* text, int n) {
    if (n < 1) return;
    const char* p = text;
    const char* end = text + n;
    if (skipfirstnl(kdm, &p, end)) return;
    while (p < end) {
        const char* nl = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
        if (!nl) {
            addchars_u_long(kdm, p, end);
            return;
        }
        addchars_u_long(kdm, p, nl);
        dispatchline(kdm);
        initline(kdm, 0);
        p = nl + 1;
    }
}

// ---- modes -----------------------------------------------------------------------------

void flush_mode(kdmdf* kdm) {
    switch (kdm->mode) {
    case KDM_ASIS:
        if (!kdm->empty) dispatchline(kdm);
        break;
    case KDM_LINE:
        // The newline forces out a held directive: joined to it, the text ends a line, so the
        // unclosed brace is shown as text instead of being kept.
        if (kdm->pendlen > 0) kdmsend_i(kdm, "\n", 1);
        if (!kdm->empty) dispatchline(kdm);
        break;
    case KDM_K6:
        flush_k6(kdm);
        break;
    case KDM_PARA:
        flush_para(kdm);
        break;
    default:
        break;
    }
}

// Ends the old mode and starts m, also when both are the same. The flush has to come before mode
// is changed, because it finishes the pending line under the old mode's rules.
void initmode(kdmdf* kdm, int m) {
    int old = kdm->mode;
    if (old != 0) {
        flush_mode(kdm);
        shut_ctnr(kdm);
    }
    kdm->nlbreak = 1;
    kdm->hdrmatch = 0;
    if (m == KDM_LINE || m == KDM_PARA) kdm->senddepth = 0;
    if (m == KDM_PARA) para_reset(kdm);
    // Coming from a paragraph, a newline that follows directly is swallowed by kdmsend_i unless
    // pblankend is set.
    if (m == KDM_LINE) kdm->dropnl = (old == KDM_PARA) ? !kdm->pblankend : 0;
    if (m == KDM_K6) kdm->attr = 2;
    kdm->skipnl = 1;
    kdm->mode = m;
    kdm->modeseq++;
    initline(kdm, 0);
}

// ---- delivery ----------------------------------------------------------------------------

void dispatchline(kdmdf* kdm) {
    close_ctnr(kdm, 1);
    if (kdm->outlog.count > 0) {
        kdm->pieces[2 * kdm->pieces[0] + 3] = static_cast<u8>(kdm->len);
        std::string copy = tpl_logtext(kdm->pieces, kdm->text, kdm->len);
        copy.push_back('\n');
        buf_write_nl(&kdm->outlog, kdm->outlbuf, copy.data(), static_cast<int>(copy.size()));
    }
    if (!kdm->userrtn) return;
    if (kdm->mode == KDM_PARA) kdm->plineno++;
    tpldf line;
    packageline(kdm, &line);
    kdm->userrtn(kdm->user, &line, KDMRTN_LINE);
    if (kdm->plen > 0 && kdm->moreon) {
        kdm->linesince++;
        if (kdm->linesince >= kdm->plen) kdmmore(kdm);
    }
}

// Shows an unfinished line without ending it. The container is closed for the packaged copy and
// opened again if it was open, so later text carries on in it; the line itself is kept. The flush
// call is made even when the line is empty.
void dispatchpartialline(kdmdf* kdm) {
    if (!kdm->userrtn) return;
    if (!kdm->empty) {
        int state = kdm->lnkstate;
        close_ctnr(kdm, 1);
        tpldf line;
        packageline(kdm, &line);
        kdm->userrtn(kdm->user, &line, KDMRTN_PARTIAL);
        if (state == 2) reopen_ctnr(kdm);
    }
    kdm->userrtn(kdm->user, nullptr, KDMRTN_FLUSH);
}

void kdmflush(kdmdf* kdm) {
    dispatchpartialline(kdm);
    kdmflushlogs(kdm);
}

void kdmflushlogs(kdmdf* kdm) {
    buf_flush(&kdm->inlog, kdm->inlbuf);
    buf_flush(&kdm->outlog, kdm->outlbuf);
}

// Returns 1 if a write to fd has failed in either log set. Buffered bytes have not been tried yet,
// so the answer is current only after kdmflushlogs.
int kdmlog_failed(const kdmdf* kdm, int fd) {
    for (const logstakdf* set : {&kdm->inlog, &kdm->outlog})
        for (int i = 0; i < set->count; i++)
            if (set->fd[i] == fd && !set->ok[i]) return 1;
    return 0;
}

// Asks the receiver for a key at the more prompt; 0 means that no prompt was shown. The key
// decides how many lines pass before the next one.
int kdmmore(kdmdf* kdm) {
    kdm->inmore = 0;
    if (!(kdm->userrtn && kdm->moreon && tpl_more_defined)) return 0;
    kdm->inmore = 1;
    int key = kdm->userrtn(kdm->user, &tpl_more, KDMRTN_MORE);
    kdm->inmore = 0;
    if (key == 3 || key == 'q') {
        pressbreak();
        kdm->linesince = 0;
        return RC_PAGEBREAK;
    }
    if (key == 10 || key == 13 || key == 'l') {
        // With plen 24 the count stays at 24, the next line makes it 25, and the prompt returns
        // after that single line. Other keys set it to 0 and allow a full page.
        kdm->linesince = kdm->plen;
        return key;
    }
    kdm->linesince = 0;
    return key;
}

// Delivers a ready-made line past the current mode and line buffer, yet counts it for the more
// prompt. Returns the result of kdmmore, or 0 without a prompt.
int kdmsendtpl(kdmdf* kdm, const tpldf* line, int tolog) {
    if (tolog && kdm->outlog.count > 0) {
        std::string copy = tpl_logtext(tpl_pieces(line), tpl_text(line), tpl_textlen(line));
        copy.push_back('\n');
        buf_write_nl(&kdm->outlog, kdm->outlbuf, copy.data(), static_cast<int>(copy.size()));
    }
    if (!kdm->userrtn) return 0;
    kdm->userrtn(kdm->user, line, KDMRTN_LINE);
    if (kdm->plen > 0 && kdm->moreon) {
        kdm->linesince++;
        if (kdm->linesince >= kdm->plen) return kdmmore(kdm);
    }
    return 0;
}

// Uses the saved routine, so the call reaches the receiver even while kdmset_useroff has it
// switched off.
int kdmuserrtn2(kdmdf* kdm, int code) {
    if (!kdm->saveduserrtn) return 0;
    return kdm->saveduserrtn(kdm->user, nullptr, code);
}

// ---- setters ---------------------------------------------------------------------------

void kdmset_user(kdmdf* kdm, kdmrtn fn, void* user) {
    kdm->userrtn = fn;
    kdm->saveduserrtn = fn;
    kdm->user = user;
}

void kdmset_useroff(kdmdf* kdm) {
    // Flushed while the receiver is still connected, so it gets the unfinished line.
    kdmflush(kdm);
    kdm->userrtn = nullptr;
}

void kdmset_useron(kdmdf* kdm) {
    kdmflush(kdm);
    kdm->userrtn = kdm->saveduserrtn;
}

// Limits the width to 40 through 255: 20 becomes 40 and 300 becomes 255. dispatchline stores a
// line's length in a single byte.
void kdmset_maxwidth(kdmdf* kdm, int w) {
    if (w < 40) w = 40;
    if (w > 255) w = 255;
    kdm->llen = w;
}

void kdmquery_chars(const kdmdf* kdm, kdmcharsdf* out) {
    out->llen = kdm->llen;
    out->ulok = kdm->ulok;
}

void kdmset_chars(kdmdf* kdm, const kdmcharsdf* in) {
    kdmset_maxwidth(kdm, in->llen);
    kdm->ulok = in->ulok;
}

// Returns the stream to line mode only if it is in another mode or holds an unfinished directive
// or header. The header goes through kdmsend, so the input log records the change as well.
void kdmkdmlsetweak(kdmdf* kdm) {
    if (kdm->off) return;
    if (kdm->mode == KDM_LINE && kdm->pendlen == 0 && kdm->hdrmatch == 0) return;
    kdmsend(kdm, kHeader, kHeaderLen);
}

// Prepares for a prompt: line mode first, then just those of colour, font and underline that
// differ from what the prompt uses.
void kdmpromptset(kdmdf* kdm) {
    if (kdm->off) return;
    kdmkdmlsetweak(kdm);
    if ((kdm->attr & ATTR_COLOR) != 5) kdmsend(kdm, "{com}", 5);
    if (kdm->attr & ATTR_FONT) kdmsend(kdm, "{sf}", 4);
    if (kdm->attr & ATTR_UL) kdmsend(kdm, "{ul off}", 8);
}

void kdmcolorset(kdmdf* kdm, int colour) {
    if (kdm->off) return;
    if (kdm->mode != KDM_LINE && kdm->mode != KDM_PARA) return;
    const char* d = nullptr;
    switch (colour) {
    case 1: d = "{res}"; break;
    case 2: d = "{txt}"; break;
    case 4: d = "{err}"; break;
    case 5: d = "{com}"; break;
    default: return;
    }
    // attr does not yet reflect a directive or word that is still held, so in that case the colour
    // is sent even if it seems to be set.
    bool held = kdm->pendlen > 0 || (kdm->mode == KDM_PARA && kdm->wordlen > 0);
    // The length 5 fits all four directives above; one of another length would need its own.
    if ((kdm->attr & ATTR_COLOR) != colour || held) kdmsend(kdm, d, 5);
}

// ---- log sets ----------------------------------------------------------------------------

void buf_utility_writestak(logstakdf* set, const char* data, int n) {
    if (n <= 0) return;
    for (int i = 0; i < set->count; i++) {
        if (!set->ok[i]) continue;
        ::lseek(set->fd[i], 0, SEEK_END);
        if (dorir_write(set->fd[i], data, static_cast<size_t>(n)) < n) set->ok[i] = 0;
    }
}

void buf_flush(logstakdf* set, logbufdf* buf) {
    if (!buf || buf->length == 0) return;
    buf_utility_writestak(set, buf->data, buf->length);
    buf->length = 0;
}

// Collects small writes in a buffer of 512 bytes. With 500 held, 20 more would make 520, so the
// 500 are written first and the 20 start the buffer again. Larger data goes straight to the files,
// after a flush that keeps the order.
void buf_write(logstakdf* set, logbufdf* buf, const char* data, int n) {
    if (n <= 0) return;
    if (n > 512) {
        buf_flush(set, buf);
        buf_utility_writestak(set, data, n);
        return;
    }
    if (buf->length + n > 512) buf_flush(set, buf);
    std::memcpy(buf->data + buf->length, data, static_cast<size_t>(n));
    buf->length += n;
}

// Replaces a final newline with the line end in eolchar; newlines further inside the data are left
// alone.
void buf_write_nl(logstakdf* set, logbufdf* buf, const char* data, int n) {
    if (n > 0 && data[n - 1] == '\n') {
        buf_write(set, buf, data, n - 1);
        buf_write(set, buf, eolchar, szeolchar);
    } else {
        buf_write(set, buf, data, n);
    }
}

// Op 1 adds fd and other values remove it. Returns 1 when a sixth file is added or an unknown one
// removed; adding a file already in the set changes nothing and returns 0.
int kdmset_log_x(logstakdf* set, int fd, int op) {
    int at = -1;
    for (int i = 0; i < set->count; i++)
        if (set->fd[i] == fd) at = i;
    if (at < 0) {
        if (op != 1) return 1;
        if (set->count >= 5) return 1;
        set->fd[set->count] = fd;
        set->ok[set->count] = 1;
        set->count++;
        return 0;
    }
    if (op == 1) return 0;
    for (int i = at; i + 1 < set->count; i++) {
        set->fd[i] = set->fd[i + 1];
        set->ok[i] = set->ok[i + 1];
    }
    set->count--;
    return 0;
}

int kdmset_log_output(kdmdf* kdm, int fd, int op) {
    if (kdm->loglock) return 1;
    // The buffer is shared by the set. Writing it out first keeps earlier text from a file being
    // added and gives it to a file being removed; op 3 skips this.
    if (op != 3) buf_flush(&kdm->outlog, kdm->outlbuf);
    return kdmset_log_x(&kdm->outlog, fd, op);
}

int kdmset_log_input(kdmdf* kdm, int fd, int op) {
    if (kdm->loglock) return 1;
    if (op != 3) buf_flush(&kdm->inlog, kdm->inlbuf);
    if (kdmset_log_x(&kdm->inlog, fd, op)) return 1;
    // The state header from which the stream's state can be rebuilt when the log is viewed.
    std::string h = "{zazi}\n";
    u8 b = (kdm->len > 0) ? kdm->pieces[2] : kdm->attr;
    switch (b & ATTR_COLOR) {
    case 1: h += "{res}"; break;
    case 2: h += "{txt}"; break;
    case 5: h += "{com}"; break;
    default: h += "{err}"; break;
    }
    if ((b & ATTR_FONT) == 8)
        h += "{it}";
    else if ((b & ATTR_FONT) == 16)
        h += "{bf}";
    else
        h += "{sf}";
    h += (b & ATTR_UL) ? "{ul on}" : "{ul off}";
    if (kdm->mode == KDM_PARA) {
        char p[64];
        // The third number is the width taken off the line: savedllen 79 with llen 75 gives 4.
        std::snprintf(p, sizeof p, "{p %d %d %d}\n", kdm->indent1, kdm->indent2, kdm->savedllen - kdm->llen);
        h += p;
    } else if (kdm->mode == KDM_K6) {
        h += "{k6hlp}\n";
    } else if (kdm->mode == KDM_ASIS) {
        h += "{asis}\n";
    }
    ::lseek(fd, 0, SEEK_END);
    // Goes straight to this one file, since the buffer would carry it to the whole set.
    dorir_write(fd, h.data(), h.size());
    return 0;
}

}  // namespace dorir
