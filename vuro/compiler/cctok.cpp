// The Vuro tokenizer: one line of source into tokens with integer codes (cc.h), continuation
// lines when a statement is not complete, nested comments, numbers (imaginary ones too), quoted
// strings, names, reserved words and the multi-character operators, and a look-ahead of one and
// two tokens. One tokenizer state serves the whole program; compilation never nests.
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/base/rc.h"
#include "engine/base/reset.h"
#include "engine/base/strutil.h"
#include "engine/data/checks.h"
#include "engine/output/kdm.h"
#include "engine/output/spout.h"
#include "engine/parse/tokenizer.h"
#include "vuro/compiler/cc.h"
#include "vuro/compiler/vm.h"

namespace dorir {

// Turns source lines into token codes, with the current token held in globals that the rest of the
// compiler reads directly. m_token0 installs a line, gtok cuts raw text from it, gettoku
// classifies that text, and m_gettok adds the skipping of comments. m_nlokay and m_peekelse fetch
// continuation lines through the m_readline hook when a statement is unfinished. The look-ahead
// functions save this whole state, read on within the line and put everything back. Errors do not
// return to the caller: they print a message and throw a return code.
char m_tokstr[136];
int m_token = TK_EOL, m_lasttoken = TK_EOL, m_lastlasttoken = TK_EOL;
double m_toknum = 0;
// Index into m_quoted of the string that belongs to the current token, or -1 when none is pending.
// cc_expr takes the text through it and sets it back to -1.
int m_tokkey = -1;
std::vector<std::string> m_quoted;
// While this is 0 an unfinished statement may not ask for more input, and m_nlokay ends with code
// 3000.
u8 m_mayreadcons = 0;
// When set, the word end at the start of a continuation line closes the input instead of
// continuing the statement.
u8 m_abort_on_end = 0;
u8 m_exiting = 0;
// A nonzero result means that no line could be read. Both callers here pass 1 for cont, since they
// ask for a continuation line.
int (*m_readline)(std::string* line, int cont) = nullptr;
void (*m_unreadline)(const std::string& line) = nullptr;

static std::string m_line;        // the line being tokenized
// This and m_lcptr point into m_line, so they are valid only until that string is replaced;
// m_token0 resets all three together.
static const char* m_cptr = "";   // next character to read
static const char* m_lcptr = "";  // start of the current token
static u8 m_ugetflg = 0;          // the next read returns the current token again

// ---- reserved words and operators -------------------------------------------------------------

struct rwdf {
    char word[16];
    i32 code;
};

// The scans run from the top and stop at the record with the empty word. Some words share a code,
// and expandtt then shows the first of them. "&&" and "||" carry the character codes of "&" and
// "|" and so are the same tokens as the single characters.
static const rwdf rwtable[] = {
    {"colvector", 222}, {"double", 208},      {"quad", 249},         {"else", 204},        {"external", 220},
    {"float", 210},     {"for", 200},         {"function", 205},     {"global", 214},      {"if", 203},
    {"int", 211},       {"short", 250},       {"long", 209},         {"boolean", 251},     {"matrix", 218},
    {"array", 252},     {"transmorphic", 202}, {"polymorphic", 241}, {"real", 223},        {"return", 206},
    {"rowvector", 221}, {"scalar", 219},      {"string", 212},       {"vector", 201},      {"void", 213},
    {"_void", 207},     {"while", 215},       {"break", 224},        {"continue", 225},    {"do", 226},
    {"goto", 227},      {"complex", 228},     {"numeric", 229},      {"pointer", 239},     {"end", 230},
    {"static", 231},    {"byte", 232},        {"local", 233},        {"struct", 234},      {"aggregate", 235},
    {"switch", 236},    {"case", 237},        {"default", 260},      {"class", 238},       {"NULL", 240},
    {"VOID", 242},      {"REALVOID", 243},    {"COMPLEXVOID", 244},  {"STRINGVOID", 245},  {"POINTERVOID", 246},
    {"version", 247},   {"pragma", 248},      {"throw", 253},        {"catch", 254},       {"public", 255},
    {"private", 256},   {"protected", 257},   {"friend", 258},       {"const", 259},       {"new", 261},
    {"super", 262},     {"this", 263},        {"try", 264},          {"delete", 265},      {"enum", 266},
    {"inline", 267},    {"namespace", 268},   {"operator", 269},     {"signed", 270},      {"unsigned", 271},
    {"template", 273},  {"typedef", 274},     {"eltypedef", 232},    {"orgtypedef", 282},  {"typename", 279},
    {"union", 275},     {"volatile", 276},    {"explicit", 277},     {"export", 278},      {"using", 280},
    {"virtual", 281},   {"&&", 38},           {"||", 124},           {":=", 140},          {"==", 133},
    {":==", 141},       {":!", 146},          {":~", 146},           {"!=", 134},          {":!=", 147},
    {":~=", 147},       {"~=", 134},          {":>", 142},           {":>=", 143},         {">=", 136},
    {":<", 144},        {":<=", 145},         {"<=", 135},           {"++", 137},          {"--", 138},
    {":/", 148},        {":*", 149},          {":+", 150},           {":-", 151},          {"/*", 216},
    {"*/", 217},        {":|", 152},          {":&", 153},           {":^", 154},          {"..", 156},
    {"::", 157},        {"[|", 158},          {"|]", 159},           {"->", 161},          {"", 0},
};
// The count includes the closing empty record.
static_assert(sizeof rwtable == 2300, "115 records of 20 bytes");

static const rwdf* rw = nullptr;

int init_reswords() {
    rw = rwtable;
    return 0;
}

void free_reswords() { rw = nullptr; }

int m_isresword(const char* text) {
    // The comparison is exact and respects case: "NULL" is reserved, "null" is an ordinary name.
    // Zero means not reserved, and no word in the table has that code.
    for (const rwdf* r = rwtable; r->word[0]; r++)
        if (std::strcmp(r->word, text) == 0) return r->code;
    return 0;
}

// The strings that can be a multi-character operator or the start of one.
static const char* const mults[] = {"=",  "==", ">",  ">=", "<",   "<=",  "!",   "!=",  "~",   "~=",  "/",   "/*",
                                    "*",  "*/", "+",  "++", "-",   "--",  ".",   "..",  "\\",  "::",  "&",   "&&",
                                    "[",  "[|", "|",  "||", "|]",  "->",  ":",   ":=",  ":==", ":>",  ":>=", ":<",
                                    ":<=", ":!", ":!=", ":~", ":~=", ":/", ":*", ":+",  ":-",  ":|",  ":&",  ":^"};

// gtok extends an operator one character at a time, so each shorter stage must be listed as well:
// ":>=" is reached only because ":" and ":>" are there too.
static bool inrule(const char* text) {
    for (const char* m : mults)
        if (std::strcmp(m, text) == 0) return true;
    return false;
}

// The break characters of the engine's standard set, and two full stops in a row.
static bool m_isprse(const char* p) {
    if (*p == 0) return true;
    // Makes "1..3" split after the 1, while the single stop in "1.5" does not take this path.
    if (*p == '.' && p[1] == '.') return true;
    return std::strchr(prsestd, *p) != nullptr;
}

bool m_isvalidname(const char* text) {
    const size_t n = std::strlen(text);
    // Names have 1 to 32 characters, so one of 33 is refused and not cut short.
    if (n == 0 || n > 32) return false;
    // The cast matters: the character functions are undefined for negative values, which a plain
    // char can hold.
    const unsigned char c0 = static_cast<unsigned char>(text[0]);
    if (!(std::isalpha(c0) || c0 == '_')) return false;
    for (size_t i = 1; i < n; i++) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (!(std::isalnum(c) || c == '_')) return false;
    }
    return true;
}

// ---- errors ---------------------------------------------------------------------------------

void cc_abort() { throwrc(RC_VURO_COMPILE); }

void cc_error(const char* message) {
    {
        // The output level is raised only inside this block and is back at its former value before
        // the throw.
        keep lev(c_outlev, u8{LEV_ERROR});
        spout21(message);
        newline();
    }
    cc_abort();
}

void cc_errorf(const char* fmt, ...) {
    char buf[600];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    cc_error(buf);
}

void cc_errkdm(const char* text) {
    // Unlike cc_error, this leaves the level changed and returns, so the caller goes on.
    c_outlev = LEV_ERROR;
    spout_setcoloroflev();
    spoutkdm(text);
}

static void endline() {
    // Starts a new line only if the current one already has text, which avoids blank lines before
    // the message.
    if (kdm_cur && kdm_cur->len > 0) newline();
}

void mexit(int code) {
    endline();
    spoutflush();
    kv_fpeerror = 0;
    {
        keep lev(c_outlev);
        // 612 stands for input that ended too early; any other code gets the end-of-line message.
        // In both cases the code itself is thrown on.
        if (code == 612) {
            errsay(RC_UNEXPECTEDEOF);
        } else {
            c_outlev = LEV_ERROR;
            spout21("unexpected end of line\n");
        }
    }
    m_exiting = 1;
    throwrc(code);
}

// ---- reading raw tokens ---------------------------------------------------------------------

void m_token0(const char* line) {
    // The text is copied before m_line changes, and the swap keeps the old buffer until the
    // function returns, so the argument may point into the current line.
    std::string copy = line;
    m_line.swap(copy);
    m_cptr = m_lcptr = m_line.c_str();
    m_ugetflg = 0;
    m_tokkey = -1;
    m_tokstr[0] = 0;
    // No token is read here. The caller has to follow with m_gettok, and until then the state
    // looks like the end of a line.
    m_token = m_lasttoken = m_lastlasttoken = TK_EOL;
}

// Reads the raw text of the next token into m_tokstr; a quoted string becomes a pending
// string. Returns 1 for a quoted string, 0 otherwise.
static int gtok(bool dotmode) {
    if (m_ugetflg) {
        m_ugetflg = 0;
        return m_tokstr[0] == '"' && m_tokstr[1] == 0 ? 1 : 0;
    }
    // Tested before blanks are skipped, so the member selector must directly follow the name or
    // bracket. Two stops in a row are left for the range operator.
    if (dotmode && m_cptr[0] == '.' && m_cptr[1] != '.') {
        m_lcptr = m_cptr;
        m_cptr++;
        copyz(m_tokstr, ".");
        return 0;
    }
    while (*m_cptr == ' ' || *m_cptr == '\t') m_cptr++;
    m_lcptr = m_cptr;
    if (*m_cptr == '"' || (m_cptr[0] == '`' && m_cptr[1] == '"')) {
        const char *s, *e, *rest;
        if (parse_quoted_string(m_cptr, &s, &e, &rest)) cc_error("mismatched quotes");
        m_quoted.emplace_back(s, static_cast<size_t>(e - s));
        m_tokkey = static_cast<int>(m_quoted.size()) - 1;
        // A lone quote marks the token, and the real text waits in m_quoted. This way a long
        // string is not bound by the size of m_tokstr.
        copyz(m_tokstr, "\"");
        m_cptr = rest;
        return 1;
    }
    int n = 0;
    if (*m_cptr && m_isprse(m_cptr)) {
        m_tokstr[n++] = *m_cptr++;
        m_tokstr[n] = 0;
        // Takes the longest operator: from ":>=1" the text grows to ":>=", the next step ":>=1" is
        // not in the list, and the last character is given back. A character such as "(" is not
        // listed at all and stays alone.
        while (inrule(m_tokstr) && *m_cptr && n < M_TOKMAX) {
            m_tokstr[n++] = *m_cptr++;
            m_tokstr[n] = 0;
            if (!inrule(m_tokstr)) {
                m_tokstr[--n] = 0;
                m_cptr--;
                break;
            }
        }
        return 0;
    }
    while (*m_cptr && !m_isprse(m_cptr) && *m_cptr != '\t' && n < M_TOKMAX) m_tokstr[n++] = *m_cptr++;
    m_tokstr[n] = 0;
    // a.b reads as a name, the member selector and a name; 1.5 stays one token.
    if (n >= 2 && m_tokstr[0] != '.') {
        if (const char* dot = std::strchr(m_tokstr, '.')) {
            std::string head(m_tokstr, static_cast<size_t>(dot - m_tokstr));
            if (m_isvalidname(head.c_str())) {
                // Steps back to the stop: for "a.b", n is 3 and the head is 1 long, so the cursor
                // moves back 2 and the next read finds ".b". For "1.5" the head "1" is no valid
                // name, and the token stays whole.
                m_cptr -= n - head.size();
                m_tokstr[head.size()] = 0;
            }
        }
    }
    return 0;
}

// Tries the text of the current token as a number (joining a split exponent); true on success
// with m_token and m_toknum set.
static bool isnumb() {
    const size_t n = std::strlen(m_tokstr);
    double v;
    auto imaginary = [](const char* t) {
        const size_t k = std::strlen(t);
        // A trailing i marks an imaginary number, except in ".i", which is tried whole as an
        // ordinary number.
        return k > 0 && t[k - 1] == 'i' && std::strcmp(t, ".i") != 0;
    };
    if (imaginary(m_tokstr)) {
        std::string body(m_tokstr, n - 1);
        if (!body.empty() && cnvstoz(body.c_str(), &v, 1) == 0) {
            m_toknum = v;
            m_token = TK_IMAG;
            return true;
        }
    } else if (cnvstoz(m_tokstr, &v, 1) == 0) {
        m_toknum = v;
        m_token = TK_NUMBER;
        return true;
    }
    // Plus and minus end a raw token, so "1e-5" arrives as "1e", "-" and "5". Only a text ending
    // in one of these letters can be the first piece of such a number.
    if (n == 0 || !std::strchr("DEXdex", m_tokstr[n - 1])) return false;
    std::string joined = m_tokstr;
    char save[136];
    copyz(save, m_tokstr);
    gtok(false);
    joined += m_tokstr;
    if ((m_tokstr[0] == '+' || m_tokstr[0] == '-') && m_tokstr[1] == 0) {
        gtok(false);
        joined += m_tokstr;
    }
    // The reads above have overwritten m_tokstr, so the first piece is put back before any of the
    // failing returns.
    copyz(m_tokstr, save);
    if (joined.size() >= M_TOKMAX) return false;
    const bool im = imaginary(joined.c_str());
    std::string body = im ? joined.substr(0, joined.size() - 1) : joined;
    if (cnvstoz(body.c_str(), &v, 1) != 0) return false;
    std::snprintf(m_tokstr, sizeof m_tokstr, "%s", joined.c_str());
    m_toknum = v;
    m_token = im ? TK_IMAG : TK_NUMBER;
    return true;
}

// Reads and classifies the next token (comments are not skipped).
static int gettoku() {
    m_lastlasttoken = m_lasttoken;
    m_lasttoken = m_token;
    // Must be worked out from the previous token, before m_token is replaced. After a name or a
    // closing bracket a single stop selects a member; elsewhere it can begin a number.
    const bool dotmode = m_token == ')' || m_token == ']' || m_token == TK_NAME;
    const int quoted = gtok(dotmode);
    m_toknum = 0;
    if (dotmode && std::strcmp(m_tokstr, ".") == 0) return m_token = TK_DOT;
    if (quoted) return m_token = TK_STRING;
    if (m_tokstr[0] == 0) return m_token = TK_EOL;
    // Reserved words come before names because most of them would pass as valid names too.
    if (int code = m_isresword(m_tokstr)) return m_token = code;
    if (m_isvalidname(m_tokstr)) return m_token = TK_NAME;
    const size_t n = std::strlen(m_tokstr);
    if (m_tokstr[0] == '.' || n >= 2 || std::isdigit(static_cast<unsigned char>(m_tokstr[0]))) {
        // The number's reader moves the cursor: a token that is no number leaves it where it was.
        keep cp(m_cptr), lcp(m_lcptr);
        char text[136];
        copyz(text, m_tokstr);
        if (isnumb()) {
            // On success the joined exponent has been consumed, so the saved cursor must not come
            // back.
            cp.release();
            lcp.release();
            return m_token;
        }
        cp.restore();
        lcp.restore();
        copyz(m_tokstr, text);
        // Text such as "1abc" is neither a name nor a number. It becomes TK_OTHER, which the
        // expression loader refuses.
        return m_token = TK_OTHER;
    }
    return m_token = static_cast<unsigned char>(m_tokstr[0]);
}

// ---- the interface ------------------------------------------------------------------------------

const char* m_token0unget() {
    // Goes back to the start of the current token and returns the rest of the line from there. The
    // pointer belongs to m_line and lasts until the next m_token0. m_tokstr is not restored, and
    // only one step back is possible.
    m_cptr = m_lcptr;
    m_ugetflg = 0;
    m_token = m_lasttoken;
    m_lasttoken = m_lastlasttoken;
    return m_cptr;
}

int m_gettok() {
    gettoku();
    if (m_token != TK_COMOPEN) return m_token;
    int depth = 1;
    while (depth > 0) {
        gettoku();
        // A comment may span lines. m_nlokay has already read the first token of the new line, so
        // the two tests below look at that token.
        if (m_token == TK_EOL) m_nlokay();
        if (m_token == TK_COMOPEN) depth++;
        if (m_token == TK_COMCLOSE) depth--;
    }
    // Called again and not simply returned, since another comment may follow directly.
    return m_gettok();
}

std::string expandtt(int code) {
    switch (code) {
    case TK_NUMBER: return "number";
    case TK_NAME: return "name";
    case TK_STRING: return "quoted string";
    case TK_EOL: return "nothing";
    case TK_OTHER:
    case TK_ANY: return "almost anything else";
    }
    for (const rwdf* r = rwtable; r->word[0]; r++)
        if (r->code == code) return std::string("'") + r->word + "'";
    char b[8];
    std::snprintf(b, sizeof b, "'%c'", static_cast<char>(code));
    return b;
}

void m_tokenis(int code) {
    // Only checks and never consumes; m_match does both. A semicolon passes where the end of the
    // line is expected.
    if (m_token == code || (code == TK_EOL && m_token == ';')) return;
    std::string found = m_token == TK_EOL ? std::string("nothing") : std::string("'") + m_tokstr + "'";
    cc_errorf("%s found where %s expected", found.c_str(), expandtt(code).c_str());
}

void m_match(int code) {
    m_tokenis(code);
    m_gettok();
}

bool m_nottoken(int code) {
    // When asked about the end of a line it must not read on, because m_nlokay would move past the
    // very thing being tested. For other codes further lines may be read first.
    if (code == TK_EOL) return !(m_token == TK_EOL || m_token == ';');
    m_nlokay();
    return m_token != code;
}

// One poll of a reading pass: events and Break while lines are read or looked ahead.
static void readpoll() {
    // Without a console, events are looked for only once the counter has passed 4, which keeps the
    // poll cheap on long inputs.
    if (!dorir_console && ++poll_counter > 4) search_event_now();
    if (stopflag) breakout();
}

void m_nlokay() {
    // Repeats because a line can be blank or hold only a comment. On return a real token is
    // current; every failure leaves by a throw.
    while (m_token == TK_EOL) {
        readpoll();
        if (!m_mayreadcons || !m_readline) mexit(3000);
        std::string line;
        if (m_readline(&line, 1)) {
            // A Break can also make the reader fail, so it is tested first and not reported as an
            // unexpected end of file.
            if (stopflag) breakout();
            mexit(612);
        }
        m_token0(line.c_str());
        m_gettok();
        if (m_abort_on_end && m_token == RW_END) mexit(3000);
    }
}

bool m_peekelse() {
    while (m_token == TK_EOL) {
        readpoll();
        if (!m_mayreadcons || !m_readline) mexit(3000);
        std::string line;
        if (m_readline(&line, 1)) {
            if (stopflag) breakout();
            mexit(612);
        }
        m_token0(line.c_str());
        m_gettok();
        if (m_abort_on_end && m_token == RW_END) {
            // The statement is complete: the block's end belongs to the block.
            if (m_unreadline) m_unreadline(line);
            m_token0("");
            return false;
        }
    }
    // If the token is not else it stays current, although it may come from a later line than the
    // if statement.
    return m_token == RW_ELSE;
}

// The whole tokenizer state, for the look-ahead.
struct vtokposdf {
    // Both pointers refer to m_line, so a saved state may be restored only while the same line is
    // installed.
    const char* cptr;
    const char* lcptr;
    int token, last, lastlast;
    double num;
    u8 uget;
    int key;
    // Only the number of strings is kept: the look-ahead can add to m_quoted but does not remove
    // from it, so cutting it back to this size is enough.
    size_t nquoted;
    char str[136];
};

static void gtoksav(vtokposdf* s) {
    s->cptr = m_cptr;
    s->lcptr = m_lcptr;
    s->token = m_token;
    s->last = m_lasttoken;
    s->lastlast = m_lastlasttoken;
    s->num = m_toknum;
    s->uget = m_ugetflg;
    s->key = m_tokkey;
    s->nquoted = m_quoted.size();
    std::memcpy(s->str, m_tokstr, sizeof s->str);
}

static void gtokrst(const vtokposdf* s) {
    m_cptr = s->cptr;
    m_lcptr = s->lcptr;
    m_token = s->token;
    m_lasttoken = s->last;
    m_lastlasttoken = s->lastlast;
    m_toknum = s->num;
    m_ugetflg = s->uget;
    m_tokkey = s->key;
    m_quoted.resize(s->nquoted);
    std::memcpy(m_tokstr, s->str, sizeof s->str);
}

static int lookahead(int count) {
    readpoll();
    vtokposdf s;
    gtoksav(&s);
    int code = 0;
    // Uses gettoku and not m_gettok, so no new line is read and the saved pointers stay valid. The
    // look-ahead therefore sees TK_EOL at the end of the line and reports a comment as its opening
    // mark.
    for (int i = 0; i < count; i++) code = gettoku();
    gtokrst(&s);
    return code;
}

int m_nexttok() { return lookahead(1); }
// Returns the code of the second token ahead; the one between is read but not reported.
int m_nextnexttok() { return lookahead(2); }

// The line readers are filled by the vuro command while the program is loaded and are not named.
static const resetter reset_here({m_tokstr, m_token, m_lasttoken, m_lastlasttoken, m_toknum, m_tokkey, m_quoted,
                                  m_mayreadcons, m_abort_on_end, m_exiting, m_line, m_cptr, m_lcptr, m_ugetflg, rw});

}  // namespace dorir
