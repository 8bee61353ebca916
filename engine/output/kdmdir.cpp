// zazi directives: the directive reader (names, tokens, argument strings), the table of all
// directives, and the core of the set: colours, fonts, underline, links, characters, spacing
// and lines, tags, c() values and modes. Paragraph and column directives are in kdmpara.cpp,
// the formatting and syntax-diagram directives in kdmfmt.cpp.
#include "engine/output/kdmdir.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string_view>

#include "engine/base/cvalue.h"
#include "engine/base/strutil.h"
#include "engine/base/platform.h"

namespace dorir {

// ---- the reader ----------------------------------------------------------------------

int mkdecimalnumber(const char* s) {
    // An empty string leaves the loop at once and gives 0, not -1, so a caller that needs a number
    // must test for the empty token itself, as cmd_space and cmd_char do.
    long v = 0;
    for (; *s; s++) {
        if (*s < '0' || *s > '9') return -1;
        v = v * 10 + (*s - '0');
        // Tested after each digit, so the value stops growing just past the limit however long the
        // string is. 1000000000 itself is still accepted.
        if (v > 1000000000) return -1;
    }
    return static_cast<int>(v);
}

// Failure is reported through bad because every int, -1 included, can be a proper result here:
// "-5" gives -5 with bad 0. A second sign, as in "--5", fails because mkdecimalnumber takes digits
// alone.
int mksigneddecimalnumber(const char* s, int* bad) {
    *bad = 0;
    int sign = 1;
    if (*s == '-' || *s == '+') {
        if (*s == '-') sign = -1;
        s++;
    }
    // Tested after the sign is skipped, so that both "" and a lone "-" are refused;
    // mkdecimalnumber would turn either into 0.
    if (!*s) {
        *bad = 1;
        return 0;
    }
    int v = mkdecimalnumber(s);
    if (v < 0) {
        *bad = 1;
        return 0;
    }
    return sign * v;
}

int hexdigit(int c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Blanks are spaces alone. A tab counts as part of a token, and kdmgeteol treats it as text too.
static void skipblanks(kdmcursdf* cur) {
    while (cur->p < cur->end && *cur->p == ' ') cur->p++;
}

// Reads the next token into the stream's one tok buffer, so each call overwrites the token before;
// callers that need it longer copy it. A quoted token keeps its opening double quote and loses the
// closing one, which tells "a" from a bare a. With delim ':' the text "a b":x is read as "a b
// without its end quote, then the colon, then x. At the end of the text the token is empty.
const char* kdmgettok(kdmcursdf* cur, char delim) {
    char* tok = cur->kdm->tok;
    tok[0] = 0;
    skipblanks(cur);
    if (cur->p >= cur->end) return tok;
    const char* s = cur->p;
    const char* e = nullptr;  // end of the token's text
    const char* next = nullptr;
    if (*s == '"') {
        const char* q = static_cast<const char*>(std::memchr(s + 1, '"', static_cast<size_t>(cur->end - s - 1)));
        if (!q) {
            // A quote without its partner gives up the rest of the directive: the caller gets an
            // empty token and a cursor at the end, just as if nothing had followed.
            cur->p = cur->end;
            return tok;
        }
        e = q;
        next = q + 1;
    } else if (*s == '`' && s + 1 < cur->end && s[1] == '"') {
        // Quotes of this form nest, so the depth has to fall back to 0 before the token ends; an
        // inner pair is copied with its marks as part of the contents.
        int depth = 1;
        const char* q = s + 2;
        while (q + 1 < cur->end + 1 && q < cur->end) {
            if (q + 1 < cur->end && q[0] == '`' && q[1] == '"') {
                depth++;
                q += 2;
            } else if (q + 1 < cur->end && q[0] == '"' && q[1] == '\'') {
                // Leaves q on the closing pair, so the length taken below excludes it and the
                // cursor then has to step over two characters.
                if (--depth == 0) break;
                q += 2;
            } else {
                q++;
            }
        }
        if (depth != 0 || q >= cur->end) {
            cur->p = cur->end;
            return tok;
        }
        // keep the opening double quote: the token is '"' followed by the contents
        int n = static_cast<int>(q - (s + 2));
        // The extra 1 is the double quote put in front. Together they may take 254 bytes of tok; a
        // longer token is dropped whole, not cut.
        if (n + 1 > 254) {
            cur->p = cur->end;
            return tok;
        }
        tok[0] = '"';
        std::memcpy(tok + 1, s + 2, static_cast<size_t>(n));
        tok[n + 1] = 0;
        cur->p = q + 2;
        return tok;
    } else if (*s == delim) {
        // The delimiter is a token of its own when it stands first. With delim ' ' this branch is
        // never taken, since the blanks have been skipped already.
        tok[0] = delim;
        tok[1] = 0;
        cur->p = s + 1;
        return tok;
    } else {
        // A bare token stops before the delimiter without consuming it, so the next call returns
        // the delimiter itself. A quote inside the run has no special meaning.
        const char* q = s;
        while (q < cur->end && *q != ' ' && *q != delim) q++;
        e = q;
        next = q;
    }
    int n = static_cast<int>(e - s);
    if (n > 254) {
        tok[0] = 0;
        cur->p = cur->end;
        return tok;
    }
    std::memcpy(tok, s, static_cast<size_t>(n));
    tok[n] = 0;
    cur->p = next;
    return tok;
}

// Reads a directive's argument, which may hold blanks. For "regress postestimation:text" the first
// token is just regress, so the cursor goes back and everything up to the colon is taken, trailing
// blanks included. A quoted argument may hold colons and comes back without its quote. When the
// colon stands first the result is empty and the cursor stays on the colon. The result points into
// tok.
const char* kdmgetstr(kdmcursdf* cur) {
    const char* begin = cur->p;
    const char* t = kdmgettok(cur, ':');
    if (!*t) return t;
    if (t[0] == '"') return t + 1;
    cur->p = begin;
    skipblanks(cur);
    const char* s = cur->p;
    const char* q = s;
    while (q < cur->end && *q != ':') q++;
    int n = static_cast<int>(q - s);
    char* tok = cur->kdm->tok;
    if (n >= 255) {
        tok[0] = 0;
        cur->p = cur->end;
        return tok;
    }
    std::memcpy(tok, s, static_cast<size_t>(n));
    tok[n] = 0;
    cur->p = q;
    return tok;
}

// Returns 1 when something other than blanks is left and 0 at the end, so callers treat 1 as a
// syntax error. The cursor does not move.
int kdmgeteol(kdmcursdf* cur) {
    for (const char* p = cur->p; p < cur->end; p++)
        if (*p != ' ') return 1;
    return 0;
}

// Returns 1 for a syntax error. A colon sets hastext and leaves the cursor on the text after it;
// with a null hastext a colon is itself an error. When there is no colon hastext is not written,
// so the caller must set it to 0 first.
int chk_std_syntax(kdmcursdf* cur, int* hastext) {
    const char* t = kdmgettok(cur, ':');
    if (t[0] == ':' && t[1] == 0) {
        if (hastext) {
            *hastext = 1;
            return 0;
        }
        return 1;
    }
    if (!*t) return 0;
    return 1;
}

// Renders the text that follows the ":" of a directive.
static void render_rest(kdmcursdf* cur) {
    kdmsend_i(cur->kdm, cur->p, static_cast<int>(cur->end - cur->p));
    cur->p = cur->end;
}

// ---- colours, fonts, underline ----------------------------------------------------------

static int cmd_attrbits(kdmcursdf* cur, u8 mask, u8 value) {
    kdmdf* kdm = cur->kdm;
    int hastext = 0;
    if (chk_std_syntax(cur, &hastext)) return 1;
    if (!hastext) {
        if (kdmgeteol(cur)) return 1;
        // Without text the change lasts. Only the masked bits are replaced: with attr 18 (bold,
        // text colour), {err} gives (18 & ~7) | 4 = 20, bold in the error colour.
        kdm->attr = static_cast<u8>((kdm->attr & ~mask) | value);
        return 0;
    }
    u8 save = kdm->attr;
    kdm->attr = static_cast<u8>((kdm->attr & ~mask) | value);
    render_rest(cur);
    // Puts back the masked bits alone, not the whole saved byte, so a change the text made to
    // another attribute outlives the directive.
    kdm->attr = static_cast<u8>((kdm->attr & ~mask) | (save & mask));
    return 0;
}

static int cmd_color(kdmcursdf* cur, int colour) { return cmd_attrbits(cur, ATTR_COLOR, static_cast<u8>(colour)); }
// The mask covers both font bits, so bold replaces italic instead of adding to it, and the value 0
// of {sf} and {rm} clears both.
static int cmd_font(kdmcursdf* cur, int font) { return cmd_attrbits(cur, ATTR_FONT, static_cast<u8>(font)); }

// Looks one token ahead to tell {ul:text} from {ul on} and {ul off}. For the colon the cursor is
// put back, because cmd_attrbits reads the colon again itself. A bare {ul} is an error, unlike a
// bare colour or font.
static int cmd_ul(kdmcursdf* cur, int) {
    kdmdf* kdm = cur->kdm;
    const char* begin = cur->p;
    const char* t = kdmgettok(cur, ':');
    if (t[0] == ':' && t[1] == 0) {
        cur->p = begin;
        return cmd_attrbits(cur, ATTR_UL, ATTR_UL);
    }
    bool on;
    if (std::strcmp(t, "on") == 0)
        on = true;
    else if (std::strcmp(t, "off") == 0)
        on = false;
    else
        return 1;
    if (kdmgeteol(cur)) return 1;
    if (on)
        kdm->attr = static_cast<u8>(kdm->attr | ATTR_UL);
    else
        kdm->attr = static_cast<u8>(kdm->attr & ~ATTR_UL);
    return 0;
}

static int cmd_reset(kdmcursdf* cur, int) {
    if (kdmgeteol(cur)) return 1;
    // Sets the whole byte: text colour, with font, underline and the character-set bits cleared.
    cur->kdm->attr = 2;
    return 0;
}

static int cmd_comment(kdmcursdf* cur, int) {
    // Whatever follows is dropped unread. The star must be followed by a blank or a colon, since
    // execcmd would otherwise read "*note" as one name and not find it.
    cur->p = cur->end;
    return 0;
}

// ---- links ---------------------------------------------------------------------------

enum { ARG_REQUIRED, ARG_NONE, ARG_OPTIONAL };

// Common code of the link directives. {help regress:text} shows text and links to regress; {help
// regress} shows the argument itself. Returns 1 for bad syntax, and also when open_ctnr refuses
// the link.
int cmd_genlink(kdmcursdf* cur, int kind, int argrule) {
    kdmdf* kdm = cur->kdm;
    // Links do not nest: unless the state is 1 (no link), the directive is refused.
    if (kdm->lnkstate != 1) return 1;
    char arg[256];
    // The argument is copied because kdmgetstr returns a pointer into tok, which the next
    // kdmgettok overwrites.
    copyz(arg, kdmgetstr(cur));
    if (argrule == ARG_REQUIRED && !arg[0]) return 1;
    if (argrule == ARG_NONE && arg[0]) return 1;
    const char* t = kdmgettok(cur, ':');
    const char* textstart;
    const char* textend;
    char argtext[256];
    if (t[0] == ':' && t[1] == 0) {
        textstart = cur->p;
        textend = cur->end;
    } else if (!*t) {
        // With neither text nor argument there is nothing to show. This also means that the
        // ARG_NONE links must have text after a colon.
        if (!arg[0]) return 1;
        copyz(argtext, arg);
        textstart = argtext;
        textend = argtext + std::strlen(argtext);
    } else {
        return 1;
    }
    // Starts as true, so empty text is refused together with text of blanks.
    bool allblank = true;
    for (const char* p = textstart; p < textend; p++)
        if (*p != ' ') allblank = false;
    if (allblank) return 1;
    // A word the paragraph filler still holds came before the link, so it is dealt with before the
    // link is opened. The filler is also given the measured width of the link's text, or 0 when
    // the argument is what is shown.
    if (kdm->mode == KDM_PARA) {
        int w = (textstart == argtext) ? 0 : lenofkdmword(textstart, textend);
        flush_pwbuf1(kdm, w);
    }
    bool bold = (kind == 13);
    // Kind 13 is never stored: it marks {helpb}, which opens the same kind 12 link as {help} and
    // differs in showing its text bold.
    if (kind == 13) kind = 12;
    if (open_ctnr(kdm, kind, arg)) return 1;
    u8 save = kdm->attr;
    // From a plain attr of 2 this gives 6, the link colour; {helpb} then adds 16 for 22.
    kdm->attr = static_cast<u8>((kdm->attr & ~ATTR_COLOR) | 6);
    if (bold) kdm->attr = static_cast<u8>((kdm->attr & ~ATTR_FONT) | 16);
    kdmsend_i(kdm, textstart, static_cast<int>(textend - textstart));
    cur->p = cur->end;
    kdm->attr = static_cast<u8>((kdm->attr & ~(ATTR_COLOR | ATTR_FONT)) | (save & (ATTR_COLOR | ATTR_FONT)));
    // In paragraph mode the last word of the link text may still be waiting to be placed. Shutting
    // the link now would leave that word outside it, so wordlink keeps the link open until the
    // word is placed.
    if (kdm->mode == KDM_PARA && kdm->wordlen > 0)
        kdm->wordlink = 1;
    else
        shut_ctnr(kdm);
    return 0;
}

// ---- characters ----------------------------------------------------------------------

struct accentdf {
    const char* name;
    u8 latin1;
    u8 mac;
};

// One spelling has two byte values, one for each setting of kdmcharset. Where the mac column holds
// a plain letter, as for Y' and y', the accent is lost under that setting. Names are compared with
// case, so A' and a' are different entries.
static const accentdf accents[] = {
    {"A'g", 192, 203}, {"A'", 193, 231}, {"A^", 194, 229}, {"A~", 195, 204}, {"A:", 196, 128},
    {"AE", 198, 174},  {"C,", 199, 130}, {"C=", 128, 'E'}, {"E'g", 200, 233}, {"E'", 201, 131},
    {"E^", 202, 230},  {"E:", 203, 232}, {"I'g", 204, 237}, {"I'", 205, 234}, {"I^", 206, 235},
    {"I:", 207, 236},  {"L-", 163, 163}, {"N~", 209, 132}, {"O'g", 210, 241}, {"O'", 211, 238},
    {"O^", 212, 239},  {"O~", 213, 205}, {"O:", 214, 133}, {"O/", 216, 175}, {"U'g", 217, 244},
    {"U'", 218, 242},  {"U^", 219, 243}, {"U:", 220, 134}, {"Y'", 221, 'Y'}, {"Y=", 165, 180},
    {"a'g", 224, 136}, {"a'", 225, 135}, {"a^", 226, 137}, {"a~", 227, 139}, {"a:", 228, 138},
    {"ae", 230, 190},  {"c,", 231, 141}, {"e'g", 232, 143}, {"e'", 233, 142}, {"e^", 234, 144},
    {"e:", 235, 145},  {"i'g", 236, 147}, {"i'", 237, 146}, {"i^", 238, 148}, {"i:", 239, 149},
    {"n~", 241, 150},  {"o'g", 242, 152}, {"o'", 243, 151}, {"o^", 244, 153}, {"o~", 245, 155},
    {"o:", 246, 154},  {"o/", 248, 191}, {"r?", 191, 192}, {"r!", 161, 193}, {"ss", 223, 167},
    {"u'g", 249, 157}, {"u'", 250, 156}, {"u^", 251, 158}, {"u:", 252, 159}, {"y'", 253, 'y'},
    {"y:", 255, 216},
};

static int cmd_char(kdmcursdf* cur, int) {
    kdmdf* kdm = cur->kdm;
    char name[256];
    // Read with a blank as delimiter, so that names holding a colon, such as A: and u:, arrive
    // whole.
    copyz(name, kdmgettok(cur, ' '));
    if (!name[0] || kdmgeteol(cur)) return 1;
    struct plain {
        const char* n;
        char c;
    };
    // Braces delimit directives, so this is how text can show one as a character: {c -(} adds an
    // opening brace through addonechar.
    static const plain escapes[] = {{"-(", '{'}, {")-", '}'}, {"'g", '`'}, {"$|", '$'}, {"S|", '$'}};
    for (const plain& e : escapes)
        if (std::strcmp(name, e.n) == 0) {
            addonechar(kdm, e.c);
            return 0;
        }
    static const plain wide[] = {{"-", '-'}, {"|", '|'}, {"+", '+'}, {"TT", 1},  {"BT", 2}, {"LT", 3},
                                 {"RT", 4},  {"BRC", 5}, {"BLC", 6}, {"TRC", 7}, {"TLC", 8}};
    for (const plain& e : wide)
        if (std::strcmp(name, e.n) == 0) {
            addwidechar(kdm, e.c);
            return 0;
        }
    for (const accentdf& a : accents)
        if (std::strcmp(name, a.name) == 0) {
            // For example e' adds byte 233 under latin1 and byte 142 under mac.
            addcharsetchar(kdm, static_cast<char>(kdmcharset ? a.latin1 : a.mac));
            return 0;
        }
    if (name[0] == '0' && name[1] == 'x') {
        // Exactly two hex digits are required, of either case: 0xE9 gives 14 * 16 + 9 = 233. The x
        // must be small, since "0X" goes on to the decimal reader and fails there.
        if (std::strlen(name) != 4) return 1;
        int h = hexdigit(name[2]);
        int l = hexdigit(name[3]);
        if (h < 0 || l < 0) return 1;
        addcharsetchar(kdm, static_cast<char>(h * 16 + l));
        return 0;
    }
    int v = mkdecimalnumber(name);
    if (v < 0 || v > 255) return 1;
    addcharsetchar(kdm, static_cast<char>(v));
    return 0;
}

// ---- spacing and lines ---------------------------------------------------------------

static int cmd_space(kdmcursdf* cur, int) {
    kdmdf* kdm = cur->kdm;
    int n = mkdecimalnumber(kdmgettok(cur, ':'));
    // The tok buffer still holds the token just read; testing it separates {space}, an error, from
    // {space 0}, which is accepted and adds nothing.
    if (n < 0 || n > 255 || !kdm->tok[0] || kdmgeteol(cur)) return 1;
    char buf[256];
    // 19 is HARDBLANK. Ordinary blanks would separate words in paragraph mode, and the filler
    // would not keep their number.
    std::memset(buf, kdm->mode == KDM_PARA ? 19 : ' ', static_cast<size_t>(n));
    if (n == 0) return 0;
    if (kdm->mode == KDM_PARA)
        addchars_para(kdm, buf, buf + n);
    else
        addchars_u_long(kdm, buf, buf + n);
    return 0;
}

static int cmd_tab(kdmcursdf* cur, int) {
    kdmdf* kdm = cur->kdm;
    if (kdmgeteol(cur)) return 1;
    // Outside line mode a tab is accepted and does nothing, whereas {col} is an error there.
    if (kdm->mode != KDM_LINE) return 0;
    // Always moves on, by 1 to 8 columns: from column 5 it adds 3 blanks to reach 8, and from 8 it
    // adds 8 to reach 16.
    int n = 8 - (kdm->cols % 8);
    char buf[8];
    std::memset(buf, ' ', 8);
    addchars_u_long(kdm, buf, buf + n);
    return 0;
}

static int cmd_col(kdmcursdf* cur, int) {
    kdmdf* kdm = cur->kdm;
    if (kdm->mode != KDM_LINE) return 1;
    const char* t = kdmgettok(cur, ':');
    int bad = 0;
    int n = mksigneddecimalnumber(t, &bad);
    if (bad || n > 255) return 1;
    // The directive counts columns from 1 and cols from 0, so {col 10} fills until cols is 9. Zero
    // and negative numbers become 0, which adds nothing.
    int col = n > 0 ? n - 1 : 0;
    int hastext = 0;
    if (chk_std_syntax(cur, &hastext)) return 1;
    if (!hastext) {
        if (kdmgeteol(cur)) return 1;
        // A line already at or past the column is left as it is; the directive never moves back.
        if (kdm->cols < col) {
            char buf[256];
            int k = col - kdm->cols;
            std::memset(buf, ' ', static_cast<size_t>(k));
            addchars_u_long(kdm, buf, buf + k);
        }
        return 0;
    }
    if (cur->p >= cur->end) return 1;
    // The text form fills the gap with whole copies of the text, so it can overshoot: {col 6:ab}
    // on an empty line has cols go 2, 4, 6 although 5 was wanted.
    while (kdm->cols < col) {
        int before = kdm->cols;
        kdmsend_i(kdm, cur->p, static_cast<int>(cur->end - cur->p));
        // Text that does not widen the line, because it adds no column or starts a new line, would
        // otherwise be sent without end.
        if (kdm->cols <= before) break;
    }
    cur->p = cur->end;
    return 0;
}

static void add_dashes(kdmdf* kdm, int n) {
    if (n <= 0) return;
    char buf[256];
    std::memset(buf, '-', static_cast<size_t>(n));
    u8 save = kdm->attr;
    // Marks the dashes as line drawing. The former attribute comes back afterwards, so text that
    // follows is not marked.
    kdm->attr = static_cast<u8>(kdm->attr | ATTR_WIDE);
    addchars_u_long(kdm, buf, buf + n);
    kdm->attr = save;
}

static int cmd_hline(kdmcursdf* cur, int) {
    kdmdf* kdm = cur->kdm;
    const char* t = kdmgettok(cur, ':');
    int n;
    if (!*t) {
        // Without a number the rule runs to the right edge, which is allowed in line mode alone; a
        // count is accepted in the other modes too.
        if (kdm->mode != KDM_LINE) return 1;
        n = kdm->llen - kdm->cols;
    } else {
        int bad = 0;
        n = mksigneddecimalnumber(t, &bad);
        if (bad || kdmgeteol(cur)) return 1;
        // A negative number stops short of the right edge: with llen 80 and cols 10, {hline -5}
        // draws 80 - 10 - 5 = 65 dashes. If that leaves less than zero the directive is refused.
        if (n < 0) n = kdm->llen - kdm->cols + n;
        if (n < 0 || n > 255) return 1;
    }
    kdm_adddashes(kdm, n);
    return 0;
}

static int cmd_dotline(kdmcursdf* cur, int) {
    kdmdf* kdm = cur->kdm;
    if (kdmgeteol(cur)) return 1;
    // Ends the current line first so that the dashes get a line of their own. The width is worked
    // out after initline, when cols belongs to the new line.
    finishline(kdm);
    initline(kdm, 0);
    int n = kdm->llen - kdm->cols;
    if (n <= 0) return 1;
    add_dashes(kdm, n);
    finishline(kdm);
    initline(kdm, 0);
    // The dashed line has already been ended, so the newline after the directive must not end
    // another, empty one.
    kdm->nlbreak = 0;
    return 0;
}

static int cmd_continue(kdmcursdf* cur, int) {
    if (kdmgeteol(cur)) return 1;
    // With nlbreak cleared the next newline of the source does not end the line, so the output
    // line goes on. In paragraph mode the directive is accepted without effect.
    if (cur->kdm->mode != KDM_PARA) cur->kdm->nlbreak = 0;
    return 0;
}

static int cmd_break(kdmcursdf* cur, int) {
    kdmdf* kdm = cur->kdm;
    // Refused inside the text of another directive, where senddepth is above 1.
    if (!kdm_toplevel(kdm) || kdmgeteol(cur)) return 1;
    finishline(kdm);
    initline(kdm, 0);
    kdm->nlbreak = 1;
    // Puts the count of the paragraph's delivered lines back to where a new paragraph starts.
    if (kdm->mode == KDM_PARA) kdm->plineno = 0;
    return 0;
}

// ---- tags --------------------------------------------------------------------------

static int cmd_marker(kdmcursdf* cur, int) {
    // Room for a name of 32 characters and its ending zero.
    char name[33];
    const char* t = kdmgettok(cur, ' ');
    copyz(name, t);
    if (!name[0] || kdmgeteol(cur)) return 1;
    return add_tag(cur->kdm, name);
}

static int cmd_newpage(kdmcursdf* cur, int) {
    if (kdmgeteol(cur)) return 1;
    // The form feed goes into the line's tag list, not its text, so it takes no column; readers of
    // the finished line look for it among the tags.
    return add_tag(cur->kdm, "\f");
}

// ---- values and modes ------------------------------------------------------------------

// {ccl name}: the text of a c() value, rendered as zazi.
static int cmd_ccl(kdmcursdf* cur, int) {
    char name[256];
    copyz(name, kdmgettok(cur, ':'));
    size_t n = std::strlen(name);
    if (n < 1 || n > 32 || kdmgeteol(cur)) return 1;
    char value[1024];
    cvalue(name, value, static_cast<int>(sizeof value));
    // An empty value adds nothing and is not an error.
    if (value[0]) kdmsend_i(cur->kdm, value, static_cast<int>(std::strlen(value)));
    return 0;
}

static int cmd_asis(kdmcursdf* cur, int) {
    if (!kdm_toplevel(cur->kdm)) return 1;
    // Anything written after the name is ignored, not refused as most directives without arguments
    // do.
    cur->p = cur->end;
    initmode(cur->kdm, KDM_ASIS);
    return 0;
}

// ---- the table -----------------------------------------------------------------------

struct directivedf {
    const char* name;
    int (*fn)(kdmcursdf*, int);
    // What this means depends on fn: a colour number, font bits, a link kind or the variant of a
    // directive.
    int arg;
};

static int link_help(kdmcursdf* c, int) { return cmd_genlink(c, 12, ARG_REQUIRED); }
static int link_helpb(kdmcursdf* c, int) { return cmd_genlink(c, 13, ARG_REQUIRED); }
static int link_none(kdmcursdf* c, int kind) { return cmd_genlink(c, kind, ARG_NONE); }
static int link_req(kdmcursdf* c, int kind) { return cmd_genlink(c, kind, ARG_REQUIRED); }
static int link_opt(kdmcursdf* c, int kind) { return cmd_genlink(c, kind, ARG_OPTIONAL); }
// The kind is read from the stream when the directive runs, since it differs between streams and
// so cannot stand in the constant table.
static int link_dorir(kdmcursdf* c, int) { return cmd_genlink(c, c->kdm->kvkind, ARG_REQUIRED); }
static int link_vemocmd(kdmcursdf* c, int) { return cmd_genlink(c, c->kdm->vemokind, ARG_REQUIRED); }

// A new name may go anywhere, as the sorted index is built from the table. It must have at most 13
// characters, or 12 if it is to work with a leading question mark, because execcmd refuses longer
// ones.
static constexpr directivedf directives[] = {
    {"res", cmd_color, 1},       {"result", cmd_color, 1},     {"yellow", cmd_color, 1},
    {"ye", cmd_color, 1},        {"text", cmd_color, 2},       {"txt", cmd_color, 2},
    {"green", cmd_color, 2},     {"gr", cmd_color, 2},         {"err", cmd_color, 4},
    {"error", cmd_color, 4},     {"red", cmd_color, 4},        {"re", cmd_color, 4},
    {"inp", cmd_color, 5},       {"input", cmd_color, 5},      {"com", cmd_color, 5},
    {"command", cmd_color, 5},   {"white", cmd_color, 5},      {"wh", cmd_color, 5},
    {"hilite", cmd_color, 7},    {"hi", cmd_color, 7},         {"cmd", cmd_color, 7},
    {"bf", cmd_font, 16},        {"it", cmd_font, 8},          {"sf", cmd_font, 0},
    {"rm", cmd_font, 0},         {"ul", cmd_ul, 0},            {"reset", cmd_reset, 0},
    {"*", cmd_comment, 0},
    {"help", link_help, 0},      {"helpb", link_helpb, 0},     {"help_d", link_none, 2},
    {"cdialog", link_none, 2},   {"view", link_req, 19},       {"view_d", link_none, 7},
    {"vdialog", link_none, 7},   {"search", link_req, 14},     {"search_d", link_none, 5},
    {"sdialog", link_none, 5},   {"net", link_req, 15},        {"net_d", link_none, 3},
    {"nsdialog", link_none, 3},  {"netfrom_d", link_none, 4},  {"nfdialog", link_none, 4},
    {"netpref_d", link_none, 26},
    {"ado", link_req, 16},       {"ado_d", link_none, 1},      {"asdialog", link_none, 1},
    {"adorm", link_req, 10},     {"update", link_opt, 17},     {"update_d", link_none, 6},
    {"ufdialog", link_none, 6},  {"rnethelp", link_req, 18},   {"news", link_none, 20},
    {"back", link_none, 11},     {"browse", link_req, 9},      {"dialog", link_req, 25},
    {"dorir", link_dorir, 0},    {"vemocmd", link_vemocmd, 0}, {"clearmore", link_none, 8},
    {"char", cmd_char, 0},       {"c", cmd_char, 0},           {"space", cmd_space, 0},
    {"tab", cmd_tab, 0},         {"col", cmd_col, 0},          {"hline", cmd_hline, 0},
    {".-", cmd_dotline, 0},      {"...", cmd_continue, 0},     {"break", cmd_break, 0},
    {"marker", cmd_marker, 0},   {"newpage", cmd_newpage, 0},  {"ccl", cmd_ccl, 0},
    {"asis", cmd_asis, 0},       {"k6hlp", cmd_k6hlp, 0},
    {"p", cmd_p, 0},             {"pstd", cmd_pgeneral, 0},    {"psee", cmd_pgeneral, 1},
    {"phang", cmd_pgeneral, 2},  {"pmore", cmd_pgeneral, 3},   {"pin", cmd_pgeneral, 3},
    {"phang2", cmd_pgeneral, 4}, {"pmore2", cmd_pgeneral, 5},  {"pin2", cmd_pgeneral, 5},
    {"phang3", cmd_pgeneral, 6}, {"pmore3", cmd_pgeneral, 7},  {"pin3", cmd_pgeneral, 7},
    {"p_end", cmd_p_end, 0},
    {"p2colset", cmd_p2colset, 0},   {"p2colreset", cmd_p2colreset, 0}, {"p2col", cmd_p2col, 0},
    {"synopt", cmd_p2col, 0},        {"p2coldent", cmd_p2col, 1},       {"p2line", cmd_p2line, 0},
    {"p2linedent", cmd_p2linedent, 0}, {"synoptline", cmd_p2linedent, 0}, {"synoptset", cmd_synoptset, 0},
    {"synopthdr", cmd_synopthdr, 0}, {"syntab", cmd_syntab, 0},
    {"right", cmd_right, 0},     {"center", cmd_center, 0},    {"centre", cmd_center, 0},
    {"rcenter", cmd_center, 1},  {"rcentre", cmd_center, 1},   {"lalign", cmd_align, 0},
    {"ralign", cmd_align, 1},    {"dup", cmd_dup, 0},          {"title", cmd_title, 0},
    {"bind", cmd_bind, 0},       {"dlgtab", cmd_dlgtab, 0},    {"cmdab", cmd_cmd, 0},
    {"var", cmd_stdvar, 0},      {"varname", cmd_stdvar, 0},   {"vars", cmd_stdvar, 1},
    {"varlist", cmd_stdvar, 1},  {"depvar", cmd_stdvar, 2},    {"depvars", cmd_stdvar, 3},
    {"depvarlist", cmd_stdvar, 3}, {"indepvars", cmd_stdvar, 4}, {"newvar", cmd_stdvar, 5},
    {"ifin", cmd_stuffout, 0},   {"weight", cmd_stuffout, 1},  {"dtype", cmd_stuffout, 2},
    {"manhelp", cmd_manhelp, 0}, {"manhelpi", cmd_manhelp, 1}, {"opt", cmd_opt, 0},
    {"opth", cmd_opt, 1},
};

// The places of the directives in the table in the order of their names, the earlier place
// first among equal names, so that a name is found by halving and finds the entry the table
// would give first.
constexpr size_t ndirectives = std::size(directives);
constexpr std::array<u16, ndirectives> directives_byname = [] {
    std::array<u16, ndirectives> a{};
    for (size_t i = 0; i < ndirectives; i++) {
        size_t k = i;
        // Insertion sort at compile time. An entry moves past strictly greater names alone, which
        // keeps equal names in table order; finddirective must compare names the same way.
        for (; k > 0 && std::string_view(directives[a[k - 1]].name) > directives[i].name; k--) a[k] = a[k - 1];
        a[k] = static_cast<u16>(i);
    }
    return a;
}();

// The first entry of the table of the name nm; null when there is none.
static const directivedf* finddirective(const char* nm) {
    size_t lo = 0, hi = ndirectives;
    while (lo < hi) {
        const size_t mid = (lo + hi) / 2;
        if (std::string_view(directives[directives_byname[mid]].name) < nm)
            lo = mid + 1;
        else
            hi = mid;
    }
    if (lo == ndirectives) return nullptr;
    const directivedf& d = directives[directives_byname[lo]];
    // The search ends at the first name not less than nm, which may be a different name, so
    // equality is still to be tested.
    return std::string_view(d.name) == nm ? &d : nullptr;
}

// Runs one directive given the text between its braces. Returns 0 when it was carried out and 1
// when the name is unknown or the handler refuses it.
int execcmd(kdmdf* kdm, const char* start, const char* end) {
    const char* p = start;
    while (p < end && *p == ' ') p++;
    const char* name = p;
    while (p < end && *p != ':' && *p != ' ' && p - name <= 13) p++;  // a longer name is none
    int n = static_cast<int>(p - name);
    // The scan above stops at 14 characters, so 14 here stands for any longer name. A leading
    // question mark is counted too.
    if (n == 0 || n > 13) return 1;
    bool optional = false;
    if (*name == '?') {
        optional = true;
        name++;
        n--;
        if (n == 0) return 1;
    }
    char nm[16];
    std::memcpy(nm, name, static_cast<size_t>(n));
    nm[n] = 0;
    // The cursor starts right after the name, on the blank or colon that ended it, so the handler
    // sees the colon itself: for "res:12" its first token is the colon.
    kdmcursdf cur{kdm, p, end};
    // When the condition below excludes the dialog, control falls through as for an unknown name,
    // so {?netpref_d:text} still shows its text.
    if (const directivedf* d = finddirective(nm)) {
        // The network-preferences dialog exists only in the window-system program.
        if (!(d->arg == 26 && d->fn == link_none && dorir_console)) return d->fn(&cur, d->arg);
    }
    if (!optional) return 1;
    // An optional directive that is not known renders the text after its first ":" token.
    for (;;) {
        // Quoted arguments are skipped as single tokens, so a colon inside quotes does not start
        // the text: {?foo "a:b":text} renders text.
        const char* t = kdmgettok(&cur, ':');
        // Without a colon there is no text to render, and an unknown optional directive then
        // succeeds and shows nothing.
        if (!*t && cur.p >= cur.end) return 0;
        if (t[0] == ':' && t[1] == 0) {
            render_rest(&cur);
            return 0;
        }
    }
}

}  // namespace dorir
