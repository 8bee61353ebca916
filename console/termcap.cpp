// Terminal capabilities and key maps: the terminal description read through the termcap
// interface of ncurses (records in console/termcap.h), the key table and the virtual keys the
// line editor reads, and the set words inkey, outkey and term that change the description.
#include "console/termcap.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <termcap.h>

#include "console/console.h"
#include "engine/base/errors.h"
#include "engine/base/platform.h"
#include "engine/base/reset.h"
#include "engine/base/strutil.h"
#include "engine/data/checks.h"
#include "engine/data/debughook.h"
#include "engine/kernel/settings.h"
#include "engine/output/kdm.h"
#include "engine/output/spout.h"
#include "engine/parse/tokenizer.h"

namespace dorir {

// Keeps the one terminal record, stterm, that output and key reading share. Control starts in
// qterm0, which sets defaults and picks the terminal type; qterm then needs that type to load the
// termcap entry, fill the output strings and key table, and derive page size and line width. When
// keys are read, getvkey takes one byte, settles the fixed control keys itself and hands the rest
// to termmap, which collects escape sequences by exact and prefix lookups in the table. The set
// words parse the rest of the command line and overwrite parts of the same record, so their
// changes apply from the next lookup or output.
sttermdf stterm;
const char* sterm = nullptr;
static char stermbuf[512];
char initstr[50];
char closstr[50];
static const char* const badmsg = "\nDorir works better under shelltool.\n";

static const resetter reset_here({stterm, sterm, stermbuf, initstr, closstr});

// ---- the description -------------------------------------------------------------------

void qterm0() {
    // Zeroes the whole record, key table count included, so the defaults below must come after it.
    stterm = sttermdf{};
    stterm.columns = 80;
    stterm.lines = 25;
    stterm.backspace[0] = 8;
    initstr[0] = closstr[0] = 0;
    sterm = nullptr;
    // Without a keyboard the defaults stay and sterm remains null, which makes a later loadentry
    // fail.
    if (nokbrd) return;
    // KORVITERM wins over TERM, so the type can be set for this program alone. The value is copied
    // because memory returned by getenv may change with the environment.
    const char* t = std::getenv("KORVITERM");
    if (!t) t = std::getenv("TERM");
    if (!t) return;
    copyz(stermbuf, t);
    sterm = stermbuf;
}

// The entry of the terminal type in use is loaded; false when there is none.
static bool loadentry() {
    if (!sterm || !*sterm) return false;
    static char entry[4096];  // ncurses keeps its own copy; the buffer is only for the call
    // tgetent gives 1 only for an entry it found; 0 (no such entry) and -1 (no database) both
    // count as failure here.
    return ::tgetent(entry, sterm) == 1;
}

// Removes padding marks such as "$<5>" in place: "ab$<5>c" becomes "abc". Only plain digits
// between the brackets qualify, so "$<5*>" stays as text. The write position never passes the read
// position, which is what makes working in one buffer possible.
void editstring(char* s) {
    char* out = s;
    for (const char* p = s; *p;) {
        if (p[0] == '$' && p[1] == '<') {
            const char* q = p + 2;
            while (*q >= '0' && *q <= '9') q++;
            if (q > p + 2 && *q == '>') {
                p = q + 1;
                continue;
            }
        }
        *out++ = *p++;
    }
    *out = 0;
}

// Skips the old-style padding prefix of digits and "*", strips the "$<n>" marks, and stores the
// result only if it fits with its terminating NUL. A missing or overlong capability leaves the
// field as it was, so a default set earlier survives.
void gstrcap(const char* cap, std::span<char> field) {
    char area[2048];
    char* ap = area;
    const char* v = ::tgetstr(const_cast<char*>(cap), &ap);
    if (!v) return;
    while ((*v >= '0' && *v <= '9') || *v == '*') v++;
    size_t n = std::strlen(v);
    if (n > 1023) return;
    char s[1024];
    std::memcpy(s, v, n + 1);
    editstring(s);
    if (std::strlen(s) < field.size()) copyz(field, s);
}

// Appends without looking for duplicates; since srchtab takes the first match, an earlier entry
// for the same bytes wins. The limit of 11 leaves room for the NUL in a 12-byte slot. Longer
// sequences must begin with ESC because termmap reads further bytes only after one. Once NKEYS
// entries are held, further keys are dropped silently, so the order of calls is also a priority.
void addkey(int code, const char* sequence) {
    size_t n = std::strlen(sequence);
    if (n == 0 || n > 11) return;
    if (n > 1 && sequence[0] != 27) return;
    if (stterm.ninkeys >= NKEYS) return;
    stterm.keycodes[stterm.ninkeys] = code;
    copyz(stterm.keyseqs[stterm.ninkeys], sequence);
    stterm.ninkeys++;
}

// A capability the terminal lacks adds nothing to the table.
void postkey(int code, const char* cap) {
    char area[2048];
    char* ap = area;
    if (const char* v = ::tgetstr(const_cast<char*>(cap), &ap)) addkey(code, v);
}

// Returns the edit flag: 1 when the cursor can be moved by cm or up, otherwise 0, which also
// covers no keyboard, no entry and the "sun-cmd" terminal. Call it after qterm0, since it relies
// on sterm and on the defaults for whatever the entry does not supply.
int qterm() {
    if (nokbrd || !loadentry()) return 0;
    if (int co = ::tgetnum(const_cast<char*>("co")); co != -1) stterm.columns = co;
    if (int li = ::tgetnum(const_cast<char*>("li")); li != -1) stterm.lines = li;
    if (std::strcmp(sterm, "sun-cmd") == 0) {
        consouti(badmsg, static_cast<int>(std::strlen(badmsg)));
        return 0;
    }
    // With 25 lines the page becomes 23; below 5 lines the earlier page size is kept, as the
    // subtraction would leave next to nothing. An open results window must get the same figure as
    // the global.
    if (stterm.lines >= 5) {
        dorir_pagesize = stterm.lines - 2;
        if (kdm_reswin) kdm_reswin->plen = dorir_pagesize;
    }
    // One column is held back: 80 columns give a line width of 79.
    dorir_linewidth = stterm.columns - 1;
    if (kdm_reswin) kdmset_maxwidth(kdm_reswin, dorir_linewidth);
    postkey(VK_DN, "kd");
    postkey(VK_LFT, "kl");
    postkey(VK_RGT, "kr");
    postkey(VK_UP, "ku");
    postkey(VK_BS, "kb");
    postkey(VK_HOME, "kh");
    static const char* const fkeys[9] = {"k1", "k2", "k3", "k4", "k5", "k6", "k7", "k8", "k9"};
    for (int i = 0; i < 9; i++) postkey(VK_F1 + i, fkeys[i]);
    // These sequences are added beside the ones from the entry. Lookup goes by sequence, so
    // several sequences may lead to one key code.
    if (std::strcmp(sterm, "sun") == 0 || std::strcmp(sterm, "sunkbrd") == 0) {
        addkey(VK_HOME, "\033[214z");
        addkey(VK_EOL, "\033[220z");
        addkey(VK_INS, "\033[247z");
        addkey(VK_DEL, "\033[249z");
        addkey(VK_PGUP, "\033[216z");
        addkey(VK_PGDN, "\033[222z");
    }
    postkey(VK_INS, "kI");
    postkey(VK_DEL, "kD");
    postkey(VK_PGUP, "kP");
    postkey(VK_PGDN, "kN");
    postkey(VK_EOL, "@7");
    postkey(VK_HOME, "kh");
    // With the flag "bs" the default byte 8 already moves left, so "bc" is asked for only without
    // it.
    if (!::tgetflag(const_cast<char*>("bs"))) gstrcap("bc", stterm.backspace);
    gstrcap("ce", stterm.ceol);
    gstrcap("cd", stterm.ceod);
    gstrcap("dc", stterm.delc);
    gstrcap("ic", stterm.insc);
    gstrcap("so", stterm.so);
    gstrcap("se", stterm.se);
    gstrcap("cm", stterm.cm);
    gstrcap("up", stterm.up);
    initstr[0] = 0;
    gstrcap("ks", initstr);
    // The closing string is fetched only if an opening one exists, so kbclose never sends "ke" to
    // a terminal that was not sent "ks".
    if (initstr[0]) {
        consouti(initstr, static_cast<int>(std::strlen(initstr)));
        gstrcap("ke", closstr);
    }
    // Standout is used as a pair: a begin without an end would leave the text highlighted, so one
    // missing string disables both.
    if (!stterm.so[0] || !stterm.se[0]) stterm.so[0] = stterm.se[0] = 0;
    stterm.edit = (stterm.cm[0] || stterm.up[0]) ? 1 : 0;
    return stterm.edit;
}

const char* cursor_to(int col, int row) {
    if (!stterm.cm[0]) return "";
    // tgoto takes the column before the row, the reverse of the order in which cursor addresses
    // are often written.
    const char* s = ::tgoto(stterm.cm, col, row);
    return s ? s : "";
}

// ---- keys -----------------------------------------------------------------------------

int srchtab(const char* s) {
    // Needs the complete sequence; 0 can mean "not found" because no key has the code 0.
    for (int i = 0; i < stterm.ninkeys; i++)
        if (std::strcmp(stterm.keyseqs[i], s) == 0) return stterm.keycodes[i];
    return 0;
}

// Tells termmap whether more bytes could still complete a key. The code returned is that of the
// first entry with this prefix and serves only as a yes. The empty string is refused because it
// would match every entry.
int parttab(const char* s) {
    size_t n = std::strlen(s);
    if (n == 0) return 0;
    for (int i = 0; i < stterm.ninkeys; i++)
        if (std::strncmp(stterm.keyseqs[i], s, n) == 0) return stterm.keycodes[i];
    return 0;
}

// With "ESC [ A" in the table, ESC alone and "ESC [" are only prefixes, so reading goes on until
// "A" completes the match. An exact match ends the search at once, so a longer key that starts
// with a shorter one is never reached. When no entry fits any longer, the bytes read so far are
// dropped and 0 is returned. The buffer holds 12 bytes and a NUL, one more than the longest key.
int termmap(int c) {
    if (c == 0) return 0;
    char s[13] = {static_cast<char>(c), 0};
    if (int code = srchtab(s)) return code;
    // Bytes above the blank that are not in the table stand for themselves, for example 200; other
    // control bytes except ESC are discarded.
    if ((c & 0xff) > 32) return c;
    if (c != 27) return 0;
    for (size_t n = 1; n < 12; n++) {
        s[n] = static_cast<char>(eofgetc());
        s[n + 1] = 0;
        if (int code = srchtab(s)) return code;
        if (!parttab(s)) return 0;
    }
    return 0;
}

// Does not return until a key has a nonzero code, so unknown sequences are swallowed. The control
// bytes listed in the switch are decided before the key table is consulted.
int getvkey() {
    for (;;) {
        int c = eofgetc();
        int code;
        switch (c) {
        case 2: code = VK_PGDN; break;
        case 4: code = VK_DEL; break;
        case 5: code = VK_INS; break;
        case 6: {
            // Ctrl-F and a digit: a function key; anything else is dropped with it.
            int d = eofgetc();
            // Ctrl-F then "3" gives 351 + 2 = 353, which is F3; "0" stands for F10.
            code = d >= '1' && d <= '9' ? VK_F1 + d - '1' : d == '0' ? VK_F10 : 0;
            break;
        }
        case 7: code = VK_BCK; break;
        case 8: code = VK_LFT; break;
        case 9: code = VK_FWD; break;
        case 10:
        case 13: code = VK_ENTER; break;
        case 11: code = VK_HOME; break;
        case 12: code = VK_RGT; break;
        case 14: code = VK_DN; break;
        case 15: code = VK_UP; break;
        case 16: code = VK_EOL; break;
        case 18: code = VK_PGUP; break;
        case 20:
        case 127: code = VK_BS; break;
        case 21: code = VK_ERA; break;
        case 23: code = VK_SK; break;
        case 24: code = VK_HACK; break;
        default: code = c >= 32 && c <= 126 ? c : termmap(c); break;
        }
        if (code) return code;
    }
}

// ---- set inkey, outkey and term ----------------------------------------------------------

static const struct {
    const char* name;
    int code;
} keynames[] = {{"up", VK_UP},   {"dn", VK_DN},     {"rgt", VK_RGT},   {"lft", VK_LFT},  {"home", VK_HOME},
                {"eol", VK_EOL}, {"bs", VK_BS},     {"era", VK_ERA},   {"hack", VK_HACK}, {"ins", VK_INS},
                {"del", VK_DEL}, {"fwd", VK_FWD},   {"bck", VK_BCK},   {"sk", VK_SK},    {"F1", 351},
                {"F2", 352},     {"F3", 353},       {"F4", 354},       {"F5", 355},      {"F6", 356},
                {"F7", 357},     {"F8", 358},       {"F9", 359},       {"F10", 360},     {"pgup", VK_PGUP},
                {"pgdn", VK_PGDN}};

// An unknown name yields the error code negated; as key codes are positive, the caller can tell
// them apart by sign.
int mapinvkey(const char* name) {
    for (const auto& k : keynames)
        if (std::strcmp(k.name, name) == 0) return k.code;
    return -error(RC_SYNTAX);
}

// The next token as a key name into dst: 198 when there is none, else the name check's result.
static int getkeyname(std::span<char> dst) {
    const char* t = gettok(prsestd);
    if (!*t) return error(RC_SYNTAX);
    copyz(dst, t);
    return chkname(dst.data(), 1);
}

// Works on the raw command line and splits at blanks only, then moves the tokenizer past what it
// took, even when the word is rejected. "A" gives 65 and "<27>" gives 27; a number is cut to its
// low byte, so "<300>" gives 44. It prints no error itself; readseq does.
int getakey(int* c) {
    const char* p = wheretok();
    while (*p == ' ') p++;
    const char* q = p;
    while (*q && *q != ' ') q++;
    std::string key(p, q);
    settok(q);
    if (key.empty()) {
        *c = 0;
        return 0;
    }
    // The unsigned cast keeps bytes above 127 positive, so byte 233 does not arrive as -23.
    if (key.size() == 1) {
        *c = static_cast<unsigned char>(key[0]);
        return 0;
    }
    if (key.size() > 2 && key.front() == '<' && key.back() == '>') {
        std::string digits = key.substr(1, key.size() - 2);
        int n;
        if (chkifint(digits.c_str()) == 0 && cnvstoi(digits.c_str(), &n) == 0) {
            *c = n & 0xff;
            return 0;
        }
    }
    return RC_SYNTAX;
}

// Keys to the end of the line into dst (at most max bytes); ESC only first when escfirst.
static int readseq(std::span<char> dst, int max, bool escfirst, int* length) {
    // The destination must hold max + 1 bytes, for the closing NUL.
    int n = 0;
    for (;;) {
        int c;
        if (getakey(&c)) return error(RC_SYNTAX);
        if (c == 0) break;  // the end of the line (a NUL ends a sequence too)
        if (n >= max) return error(RC_SYNTAX);
        if (escfirst && c == 27 && n > 0) return error(RC_SYNTAX);
        dst[static_cast<size_t>(n++)] = static_cast<char>(c);
    }
    dst[static_cast<size_t>(n)] = 0;
    if (length) *length = n;
    return 0;
}

int getkeyseq(std::span<char> dst) { return readseq(dst, 11, true, nullptr); }
int getrenseq(std::span<char> dst, int* length) { return readseq(dst, 19, false, length); }

// set inkey name key...
int setinkey() {
    char name[34], seq[12];
    if (int rc = getkeyname(name)) return rc;
    if (int rc = getkeyseq(seq)) return rc;
    int code = mapinvkey(name);
    if (code < 0) return -code;
    // Only the first entry with this code is replaced; other sequences for the same key keep
    // working. An empty sequence keeps the slot but matches no input, which disables that entry.
    for (int i = 0; i < stterm.ninkeys; i++)
        if (stterm.keycodes[i] == code) {
            copyz(stterm.keyseqs[i], seq);
            return 0;
        }
    if (stterm.ninkeys < NKEYS) {
        stterm.keycodes[stterm.ninkeys] = code;
        copyz(stterm.keyseqs[stterm.ninkeys], seq);
        stterm.ninkeys++;
    }
    return 0;
}

// set outkey name key...
int setoutkey() {
    char name[34], seq[12];
    if (int rc = getkeyname(name)) return rc;
    if (int rc = getkeyseq(seq)) return rc;
    // Each span carries the size of its own field, so the copy is bounded by the field chosen.
    const struct {
        const char* name;
        std::span<char> field;
    } fields[] = {{"bs", stterm.backspace}, {"ceol", stterm.ceol}, {"ceod", stterm.ceod}, {"delc", stterm.delc},
                  {"cm", stterm.cm},        {"so", stterm.so},     {"se", stterm.se},     {"up", stterm.up}};
    for (const auto& f : fields)
        if (std::strcmp(f.name, name) == 0) {
            copyz(f.field, seq);
            return 0;
        }
    return error(RC_SYNTAX);
}

// set term cols|lines #
int setkorviterm() {
    char name[34];
    if (int rc = getkeyname(name)) return rc;
    std::string number = gettok(prsestd);
    int n;
    // The accepted range is 10 to 1000 inclusive. The number and the end of the line are checked
    // before anything is stored, so a bad command changes nothing.
    if (number.empty() || chkifint(number.c_str()) || cnvstoi(number.c_str(), &n) || n < 10 || n > 1000)
        return error(RC_SYNTAX);
    if (*gettok(prsestd)) return error(RC_SYNTAX);
    if (std::strcmp(name, "cols") == 0)
        stterm.columns = n;
    else if (std::strcmp(name, "lines") == 0)
        stterm.lines = n;
    else
        return error(RC_SYNTAX);
    return 0;
}

// ---- debug term ------------------------------------------------------------------------------

// A byte string between bars, each byte followed by a blank, unprintable bytes as <n>.
static int prstr(const char* bytes) {
    // The sequence ESC [ A is shown as "|<27> [ A |".
    std::string out = "|";
    for (const unsigned char* b = reinterpret_cast<const unsigned char*>(bytes); *b; b++) {
        out += *b < ' ' || *b > '~' ? "<" + std::to_string(*b) + ">" : std::string(1, static_cast<char>(*b));
        out += ' ';
    }
    return spout21((out + "|\n").c_str());
}

// The terminal description as debug term lists it.
static int list_term() {
    spoutf("nokbrd=%d\n", nokbrd);
    spoutf("cols=%d lines=%d edit=%d\n", stterm.columns, stterm.lines, stterm.edit);
    spoutf("inkeys = %d\n", stterm.ninkeys);
    for (int i = 0; i < stterm.ninkeys; i++) {
        spoutf("%3d ", stterm.keycodes[i]);
        if (int rc = prstr(stterm.keyseqs[i])) return rc;
    }
    newline();
    spout21("outkey\n");
    const std::pair<const char*, const char*> out[] = {{"bs   ", stterm.backspace}, {"ceol ", stterm.ceol},
                                                       {"ceod ", stterm.ceod},      {"delc ", stterm.delc},
                                                       {"insc ", stterm.insc},      {"so   ", stterm.so},
                                                       {"se   ", stterm.se},        {"cm   ", stterm.cm},
                                                       {"up   ", stterm.up}};
    for (const auto& [label, text] : out) {
        spout21(label);
        prstr(text);
    }
    return newline();
}

// Until this runs, the hook does not lead to list_term, which is private to this file.
void install_termcap() {
    debug_term_hook = list_term;
}

}  // namespace dorir
