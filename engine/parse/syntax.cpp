// The translation of syntax patterns and the matching stage shared by the syntax and parse
// commands (the syntax command itself is in commands/parse/syntaxcmd.cpp).
//
// Grammar of a syntax pattern (an element in brackets is optional, without them
// required):
//   spec      := [first] { inelem | ifelem | expelem | wgtelem | usingelem } [options]
//   first     := ["["] ("varlist"|"varname"|"newvarlist"|"newvarname") ["(" vmods ")"] ["]"]
//              | ["["] ("anything"|"name"|"namelist") ["(" amods ")"] ["]"]
//   inelem    := ["["] "in" ["/"] ["]"]        (the same for "if" and "using")
//   expelem   := ["["] "=" ["/"] "exp" ["]"]
//   wgtelem   := "[" wword {wword} ["/"] "]"   wword: aweight fweight pweight iweight (2 letters)
//   options   := ("[," | ",") { word ["(" text ")"] | "[" | "]" }
// The pattern becomes clause-description text in the locals varlist, in, if, exp,
// weight, using and options, for example varlist(min=2 numeric) [if] [, Detail Level(integer
// 95) *] gives varlist "required ex min(2) numeric", if "opt" and options
// "Detail Level(integer 95) * ". Options written outside brackets are required and carry a "+"
// after their name or after their "(".
//
// Clause-description words (minimum abbreviations in brackets): required(3) optional(3)
// new existing(2) ts generate(3) min(#) max(#) noprefix(3) prefix(1) none numeric(3)
// string(3) fweight(2) aweight(2) iweight(2) pweight(2).
//
// Option descriptions: "*" | name ["+"] | name "(" ["+"] type [modifiers] ")", with the types
// string [asis], real [#], cilevel, integer [#], numlist [nmods], varlist|varname [vmods],
// passthru, namelist|name [lmods].
#include "engine/parse/syntax.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <cstring>
#include <string>

#include "engine/base/guards.h"
#include "engine/base/errors.h"
#include "engine/base/platform.h"
#include "engine/base/strutil.h"
#include "engine/base/version.h"
#include "engine/data/checks.h"
#include "engine/data/dataset.h"
#include "engine/data/exprhooks.h"
#include "engine/data/memory.h"
#include "engine/data/results.h"
#include "engine/data/vartype.h"
#include "engine/output/spout.h"
#include "engine/parse/macro.h"
#include "engine/parse/numlist.h"
#include "engine/parse/parse.h"
#include "engine/parse/strpool.h"
#include "engine/parse/tokenizer.h"
#include "engine/parse/tsops.h"
#include "engine/parse/varlist.h"
#include "engine/base/reset.h"

namespace dorir {

// While set, stdfmt_u also matches the anything or name element and stores typlist, and new
// variables are dropped again unless the description says generate.
u8 issyntaxcmd = 0;

// ---- records ---------------------------------------------------------------------------------

// One clause description (varlist, using, if, in, exp, weight).
struct clausedf {
    int min = 0;          // least number of variables
    int max = 0;          // most number of variables
    parsectl presence = ABLE_NOTALLOWED;  // optional, required or not allowed
    u8 existing = 1;      // 1 existing variables, 0 new ones
    u8 prefix = 1;        // the result starts with the clause's keyword
    u8 nonedefault = 0;   // an omitted varlist means no variables
    u8 ts = 0;            // time-series operators allowed
    u8 generate = 0;      // new variables are kept
    u8 vtype = 0;         // 0 any, 1 numeric only, 2 string only
    u8 wgtallowed = 0;    // allowed weight kinds (a mask of wgtkind)
    u8 wgtdefault = NOWEIGHT;  // the kind a plain weight becomes (the first listed)
};

// Numbering starts at 1, so the type 0 of a fresh record matches no case in uopvalue.
enum : u8 {
    UOP_SWITCH = 1,
    UOP_STRING,
    UOP_INTEGER,
    UOP_REAL,
    UOP_STAR,
    UOP_NUMLIST,
    UOP_VARLIST,
    UOP_PASSTHRU,
    UOP_NAMELIST,
    UOP_CILEVEL,
};

// The "*" takes up a record as well; prseop refuses a pattern that needs more.
constexpr int UOP_MAX = 70;
// Since uopvalue recognizes an absent option by this value, a user who types exactly this number
// gets the "invalid" message.
constexpr int INT_REQUIRED = -2147483647;  // the default of a required integer option

// One option of the pattern.
struct uopdf {
    double lo = 0;     // lower bound (numlist) or real default
    double hi = 0;     // upper bound (numlist)
    int minabbrev = 0; // minimum abbreviation
    int ival = 0;      // integer default, minimum count, or the "no" flag of a switch
    int maxcount = 0;  // maximum count
    int flags = 0;     // numlist flags; varlist 1 numeric, 2 string; namelist 1 local
    u8 type = 0;       // UOP_...
    u8 required = 0;   // the option must be typed
    u8 asis = 0;       // string asis, or varlist ts
    char name[33] = {0};  // lower-case name
};

struct uoplistdf {
    int n = 0;           // options in use
    uopdf op[UOP_MAX];   // the options in pattern order
};

// The anything, name or namelist element.
struct anythingdf {
    int min = 1;          // least number of names
    int max = 0;          // most number of names
    u8 kind = 0;          // 0 none, 1 anything, 2 name or namelist
    u8 required = 0;      // the element must be typed
    u8 equalok = 0;       // "=" does not end it
    u8 everything = 0;    // if, in and using do not end it
    u8 local = 0;         // names are local macro names
    char display[33] = {0};  // the name used in messages
    char macname[33] = {0};  // the local that receives the text
};
// parsesyntax fills this and stdfmt_u reads it, so a pattern must be matched before the next one
// is translated. Unlike the other clauses, the element does not travel through a local macro.
static anythingdf anything;

static const resetter reset_here({issyntaxcmd, anything});

static void lev3text(const std::string& text) {
    keep outlev(c_outlev, LEV_ERROR);
    spout21(text.c_str());
}

static std::string trimmed(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    size_t b = 0;
    while (b < s.size() && s[b] == ' ') b++;
    return s.substr(b);
}

// Stores a local under its name with "_" in front, cut to 7 characters before version 700 and to
// 31 from then on: "confidence" becomes "_confide" under 600. Empty text stores nothing and leaves
// an older value standing, so a caller that needs the local undefined runs macunset first.
int macset(const char* name, const char* value) {
    if (!value[0]) return 0;
    std::string stored = std::string("_") + std::string(name).substr(0, vernum < 700 ? 7 : 31);
    return macresave(stored.c_str(), value);
}

// Must cut the name just as macset does, or it would erase a different macro from the one macset
// writes.
static void macunset(const char* name) {
    std::string stored = std::string("_") + std::string(name).substr(0, vernum < 700 ? 7 : 31);
    macerase(stored.c_str());
}

// ---- translating the pattern -------------------------------------------------------------------

// An error in the pattern leaves by throwing RC_BADSPEC without a message; the function that
// reads the pattern catches it and reports it.
[[noreturn]] static void badspec() { throwrc(RC_BADSPEC); }

// Returns a copy, so a caller can hold one token while it reads the next.
static std::string tok() { return gettok(prsestd); }
static std::string numtok() { return gettok(prsenum); }

static void need(const char* what) {
    if (tok() != what) badspec();
}

// Reads the "=2" of a modifier such as min=2; the word before it has already been read.
static int needint() {
    if (tok() != "=") badspec();
    int n;
    if (cnvstoi(numtok().c_str(), &n)) badspec();
    return n;
}

static bool isweightword(const std::string& w) {
    return cmdcmp(w.c_str(), "aweight", 2) || cmdcmp(w.c_str(), "fweight", 2) || cmdcmp(w.c_str(), "pweight", 2) ||
           cmdcmp(w.c_str(), "iweight", 2);
}

// Called with the element's word already read. "[varname(numeric min=1)]" gives "opt ex max(1)
// numeric min(1)". The modifiers are written in the form getmac reads, so "min=1" turns into
// "min(1)".
static std::string parsevarlist(const std::string& word, bool br) {
    std::string out = br ? "opt" : "required";
    if (word == "varlist") out += " ex";
    if (word == "varname") out += " ex max(1)";
    if (word == "newvarlist") out += " new";
    if (word == "newvarname") out += " new max(1)";
    if (tok() == "(") {
        for (;;) {
            std::string m = tok();
            if (m == ")") break;
            if (cmdcmp(m.c_str(), "default", 3)) {
                need("=");
                std::string d = tok();
                // The default "all" adds no word, because getmac starts with nonedefault at 0.
                if (d == "none" || d == "empty")
                    out += " none";
                else if (d != "all")
                    badspec();
            } else if (m == "min" || m == "max") {
                out += " " + m + "(" + std::to_string(needint()) + ")";
            } else if (cmdcmp(m.c_str(), "numeric", 3) || cmdcmp(m.c_str(), "string", 3) ||
                       cmdcmp(m.c_str(), "generate", 3) || m == "ts") {
                // An abbreviation is passed on as typed; getmac accepts the same minimum lengths.
                out += " " + m;
            } else {
                badspec();
            }
        }
    } else {
        // The token read in search of "(" belongs to what follows, perhaps the closing bracket, so
        // it goes back.
        ungettok();
    }
    if (br) need("]");
    return out;
}

static void parseanything(const std::string& word, bool br) {
    anything = anythingdf{};
    anything.kind = 1;
    anything.required = br ? 0 : 1;
    anything.max = maxmaxvar;
    copyz(anything.display, "something");
    copyz(anything.macname, "anything");
    if (word != "anything") {
        anything.kind = 2;
        copyz(anything.display, word.c_str());
        copyz(anything.macname, "namelist");
        if (word == "name") anything.max = 1;
    }
    if (tok() == "(") {
        for (;;) {
            std::string m = tok();
            if (m == ")") break;
            if (m == "id") {
                need("=");
                std::string d = tok();
                // A quoted id token still has its opening quote in front. The limit of 32
                // characters then fits display with its closing zero.
                if (!d.empty() && d[0] == '"') d.erase(0, 1);
                if (d.empty() || d.size() > 32) badspec();
                copyz(anything.display, d.c_str());
            } else if (m == "name") {
                need("=");
                std::string n = tok();
                // The name is checked with the "_" it will be stored under, and 31 characters is
                // the most that macset keeps.
                if (n.empty() || n.size() >= 32 || chkname(("_" + n).c_str(), 0)) badspec();
                copyz(anything.macname, n.c_str());
            } else if (word == "anything" && (m == "equalok" || m == "everything")) {
                (m == "equalok" ? anything.equalok : anything.everything) = 1;
            } else if (word == "namelist" && (m == "min" || m == "max")) {
                int n = needint();
                if (n < 1 || n > maxmaxvar) badspec();
                (m == "min" ? anything.min : anything.max) = n;
            } else if (word != "anything" && m == "local") {
                anything.local = 1;
            } else {
                badspec();
            }
        }
        // Comparing the bounds only after the closing parenthesis lets min and max come in either
        // order.
        if (anything.max < anything.min) badspec();
    } else {
        ungettok();
    }
    if (br) need("]");
}

// in, if, using and =exp: [/] and the closing bracket.
static std::string parsecmd(bool br) {
    // "[if/]" gives "opt noprefix", which makes stdfmt_u store the condition without the word "if"
    // in front.
    std::string out = br ? "opt" : "required";
    if (tok() == "/")
        out += " noprefix";
    else
        ungettok();
    if (br) need("]");
    return out;
}

// Starts with the first weight word already in w. "[fweight aweight/]" gives "opt fw aw noprefix".
// The order of the kinds is kept because getmac makes the first one the default. The text starts
// with "opt" in each case, since parsesyntax accepts weights only inside brackets.
static std::string parsewgt(std::string w) {
    std::string out = "opt";
    u8 seen = 0;
    for (;;) {
        struct kinddf {
            const char* word;
            const char* abbrev;
            u8 bit;
        };
        static const kinddf kinds[] = {{"aweight", " aw", AWEIGHT}, {"fweight", " fw", FWEIGHT}, {"pweight", " pw", PWEIGHT}, {"iweight", " iw", IWEIGHT}};
        bool hit = false;
        for (const kinddf& k : kinds) {
            if (!cmdcmp(w.c_str(), k.word, 2)) continue;
            // Naming a kind twice is an error, even when one of the two is abbreviated.
            if (seen & k.bit) badspec();
            seen |= k.bit;
            out += k.abbrev;
            hit = true;
        }
        if (!hit) break;
        w = tok();
    }
    if (!seen) badspec();
    if (w == "/") {
        out += " noprefix";
        w = tok();
    }
    if (w != "]") badspec();
    return out;
}

// The options part from p to the end of the line.
static std::string parseoptions(const char* p) {
    // Scans raw characters instead of tokens. group is set between "[" and "]"; brackets cannot
    // nest. "gen(string) [Detail]" gives "gen(+string) Detail ": the first option is required, the
    // second is not.
    std::string out;
    bool group = false;
    while (*p) {
        char c = *p;
        if (c == ' ' || c == ',') {
            p++;
            continue;
        }
        if (c == '[') {
            if (group) badspec();
            group = true;
            p++;
            continue;
        }
        if (c == ']') {
            if (!group) badspec();
            group = false;
            p++;
            continue;
        }
        const char* b = p;
        while (*p && !std::strchr(" ([],)", *p)) p++;
        // Blanks, commas and brackets were dealt with above, so an empty word here means a stray
        // parenthesis.
        if (p == b) badspec();
        out.append(b, p);
        if (*p == '(') {
            // The first ")" ends the argument, so it cannot contain parentheses of its own: in
            // "a(string (x))" the second ")" is left over and refused as stray.
            const char* close = std::strchr(p, ')');
            if (!close) badspec();
            out += '(';
            if (!group) out += '+';
            out.append(p + 1, close);
            out += ") ";
            p = close + 1;
        } else {
            if (!group) out += '+';
            out += ' ';
        }
        if (out.size() > 5400) badspec();
    }
    if (group) badspec();
    return out;
}

// Translates the pattern the tokenizer stands at, so the caller must have set it there. Each pass
// of the loop handles one element, and the texts are stored only once the whole pattern has been
// read, so a bad pattern writes no clause local.
int parsesyntax() {
    enum { C_VARLIST, C_IN, C_IF, C_EXP, C_WEIGHT, C_USING, C_OPTIONS, C_N };
    static const char* const names[C_N] = {"varlist", "in", "if", "exp", "weight", "using", "options"};
    std::string text[C_N];
    bool seen[C_N] = {false};
    anything.kind = 0;
    try {
        bool first = true;
        for (;;) {
            std::string t = tok();
            if (t.empty()) break;
            // This is the start of t, taken before the token after a "[" is read. For "[, Detail]"
            // parseoptions therefore starts at the bracket and sees that the options are optional.
            const char* at = lwheretok();
            bool br = t == "[";
            std::string w = br ? tok() : t;
            if (w == ",") {
                text[C_OPTIONS] = parseoptions(at);
                seen[C_OPTIONS] = true;
                // parseoptions worked on the raw text, so the tokenizer has to be moved past it.
                // Options end the pattern.
                settok(at + std::strlen(at));
                break;
            }
            int which = -1;
            // These words count only as the first element; later in the pattern they fall through
            // to badspec.
            if (first && (w == "varlist" || w == "varname" || w == "newvarlist" || w == "newvarname")) {
                text[C_VARLIST] = parsevarlist(w, br);
                which = C_VARLIST;
            } else if (first && (w == "anything" || w == "name" || w == "namelist")) {
                parseanything(w, br);
            } else if (w == "in" || w == "if" || w == "using") {
                which = w == "in" ? C_IN : w == "if" ? C_IF : C_USING;
                if (seen[which]) badspec();
                text[which] = parsecmd(br);
            } else if (w == "=") {
                if (seen[C_EXP]) badspec();
                // The slash stands between "=" and "exp", not after the keyword, so parsecmd
                // cannot read this element.
                std::string s = tok();
                bool slash = s == "/";
                if (slash) s = tok();
                if (s != "exp") badspec();
                if (br) need("]");
                text[C_EXP] = std::string(br ? "opt" : "required") + (slash ? " noprefix" : "");
                which = C_EXP;
            } else if (br && isweightword(w)) {
                // A weight after =exp is refused here. In the opposite order both descriptions are
                // stored, and stdfmt_u refuses the pair.
                if (seen[C_WEIGHT] || seen[C_EXP]) badspec();
                text[C_WEIGHT] = parsewgt(w);
                which = C_WEIGHT;
            } else {
                badspec();
            }
            if (which >= 0) seen[which] = true;
            first = false;
        }
    } catch (const rcerror& e) {
        // parseanything may have set the kind before a later element failed; clearing it keeps
        // stdfmt_u from matching half a pattern.
        anything.kind = 0;
        return error(e.rc);
    }
    for (int i = 0; i < C_N; i++) {
        std::string stored = std::string("_") + names[i];
        // Empty texts are passed to macresave as well. macset would skip them, and a description
        // left from an earlier pattern would still be there for getmac.
        if (int rc = macresave(stored.c_str(), text[i].c_str())) return rc;
    }
    return stopflag;
}

// ---- decoding the clause descriptions ------------------------------------------------------------

// Reads and removes local name into c; 0 or 197.
static int getmac(const char* name, clausedf* c) {
    *c = clausedf{};
    c->max = maxmaxvar;
    // For the syntax command, new variables are kept only if the description says generate; for
    // other callers they are kept from the start.
    c->generate = issyntaxcmd ? 0 : 1;
    std::string stored = std::string("_") + name;
    const char* v = macptr(stored.c_str());
    // No macro means that the clause is not in the pattern: presence stays at ABLE_NOTALLOWED, and
    // that is no error.
    if (!v) return 0;
    // The text is copied before the macro is erased, as v points to the macro's own value.
    std::string text(v, strnlen(v, 5399));
    macerase(stored.c_str());
    // A description that exists makes its clause optional until the word required says otherwise.
    c->presence = ABLE_OPTIONAL;
    tokguard saved;
    settok(text.c_str());
    int rc = 0;
    for (;;) {
        std::string w = tok();
        if (w.empty()) break;
        const char* s = w.c_str();
        if (cmdcmp(s, "required", 3)) {
            c->presence = ABLE_REQUIRED;
        } else if (cmdcmp(s, "optional", 3)) {
            c->presence = ABLE_OPTIONAL;
        } else if (w == "new") {
            c->existing = 0;
        } else if (cmdcmp(s, "existing", 2)) {
            c->existing = 1;
        } else if (w == "ts") {
            c->ts = 1;
        } else if (cmdcmp(s, "generate", 3)) {
            c->generate = 1;
        } else if (w == "min" || w == "max") {
            int n;
            // The bounds come here as "min(2)", the form parsevarlist writes, not as the "min=2"
            // of the pattern.
            if (tok() != "(" || cnvstoi(tok().c_str(), &n) || tok() != ")") {
                rc = RC_BADSPEC;
                break;
            }
            (w == "min" ? c->min : c->max) = n;
        } else if (cmdcmp(s, "noprefix", 3)) {
            c->prefix = 0;
        } else if (cmdcmp(s, "prefix", 1)) {
            c->prefix = 1;
        } else if (w == "none") {
            c->nonedefault = 1;
        } else if (cmdcmp(s, "numeric", 3)) {
            c->vtype = 1;
        } else if (cmdcmp(s, "string", 3)) {
            c->vtype = 2;
        } else {
            static const struct {
                const char* word;
                u8 bit;
            } kinds[] = {{"fweight", FWEIGHT}, {"aweight", AWEIGHT}, {"iweight", IWEIGHT}, {"pweight", PWEIGHT}};
            bool hit = false;
            for (const auto& k : kinds)
                if (!hit && cmdcmp(s, k.word, 2)) {
                    // An empty mask shows that this is the first kind listed: "fw aw" allows both
                    // and makes FWEIGHT the default.
                    if (!c->wgtallowed) c->wgtdefault = k.bit;
                    c->wgtallowed |= k.bit;
                    hit = true;
                }
            if (!hit) {
                rc = RC_BADSPEC;
                break;
            }
        }
    }
    // varname(min=2) is caught here: its description holds max(1) and min(2).
    if (c->max < c->min) rc = RC_BADSPEC;
    return rc;
}

// The minimum abbreviation of an option name: leading underscores and a leading run of
// capitals (lowered) after them; otherwise the whole name.
static int setlen(std::span<char> name) {
    // Lowers the leading capitals in place and returns how many characters must be typed. "LEVel"
    // becomes "level" with 3, "_Ab" becomes "_ab" with 2, and "detail" needs all 6. An empty name
    // gives -1, which prseop refuses.
    int n = static_cast<int>(std::strlen(name.data()));
    if (n == 0) return -1;
    int u = 0;
    while (name[u] == '_') u++;
    if (name[u] < 'A' || name[u] > 'Z') return n;
    int k = u;
    while (name[k] >= 'A' && name[k] <= 'Z') {
        name[k] = static_cast<char>(name[k] - 'A' + 'a');
        k++;
    }
    return k;
}

// Reads modifiers up to and including the ")". Each bound is checked against the other one as it
// stands at that moment, so prseoptype must set the defaults first, and order matters:
// varname(max=3 min=2) passes, but varname(min=2 max=3) fails because the maximum is still 1.
static void prseopmods(uopdf* o) {
    for (;;) {
        std::string m = tok();
        if (m == ")") return;
        const char* s = m.c_str();
        if (m == "min" || m == "max") {
            int n = needint();
            if (o->type == UOP_NUMLIST) {
                // A numlist may have a minimum of 0 and at most 1600 numbers; variable and name
                // lists need a minimum of at least 1.
                if (m == "min" && (n < 0 || n > o->maxcount)) badspec();
                if (m == "max" && (n < o->ival || n > 1600)) badspec();
            } else {
                if (m == "min" && (n < 1 || n > o->maxcount)) badspec();
                if (m == "max" && (n < o->ival || n > maxmaxvar)) badspec();
            }
            (m == "min" ? o->ival : o->maxcount) = n;
        } else if (o->type == UOP_VARLIST && cmdcmp(s, "numeric", 3)) {
            o->flags = 1;
        } else if (o->type == UOP_VARLIST && cmdcmp(s, "string", 3)) {
            o->flags = 2;
        } else if (o->type == UOP_VARLIST && m == "ts") {
            o->asis = 1;
        } else if (o->type == UOP_NAMELIST && m == "local") {
            o->flags = 1;
        } else if (o->type == UOP_NUMLIST && cmdcmp(s, "ascending", 3)) {
            o->flags |= NL_ASCENDING;
        } else if (o->type == UOP_NUMLIST && cmdcmp(s, "descending", 4)) {
            o->flags |= NL_DESCENDING;
        } else if (o->type == UOP_NUMLIST && cmdcmp(s, "integer", 3)) {
            o->flags |= NL_INTEGER;
        } else if (o->type == UOP_NUMLIST && cmdcmp(s, "missingokay", 4)) {
            o->flags |= NL_MISSING;
        } else if (o->type == UOP_NUMLIST && m == "sort") {
            o->flags |= NL_SORT;
        } else if (o->type == UOP_NUMLIST && (m == ">" || m == ">=" || m == "<" || m == "<=")) {
            double v;
            if (cnvstoz(numtok().c_str(), &v, 0)) badspec();
            // lo and hi start out as misval, and the flag records which bound was given and
            // whether it is strict.
            if (m[0] == '>') {
                o->lo = v;
                o->flags |= m == ">" ? NL_STRICTLOW : NL_LOWER;
            } else {
                o->hi = v;
                o->flags |= m == "<" ? NL_STRICTHIGH : NL_UPPER;
            }
        } else {
            badspec();
        }
    }
}

// The type of an option after its "(".
static void prseoptype(uopdf* o) {
    std::string t = tok();
    // parseoptions puts this "+" in front of the type when the option stood outside brackets.
    if (t == "+") {
        o->required = 1;
        t = tok();
    }
    const char* s = t.c_str();
    if (cmdcmp(s, "string", 3)) {
        o->type = UOP_STRING;
        std::string n = tok();
        if (n == "asis") {
            o->asis = 1;
            n = tok();
        }
        if (n != ")") badspec();
    } else if (cmdcmp(s, "real", 3) || cmdcmp(s, "integer", 3)) {
        o->type = s[0] == 'r' ? UOP_REAL : UOP_INTEGER;
        // A required number has no default, so a marker value is stored instead and uopvalue looks
        // for it. A default written in the pattern all the same fails at the ")" below. An
        // optional number must have one, as in "integer 95".
        if (o->required) {
            o->lo = misval;
            o->ival = INT_REQUIRED;
        } else {
            std::string d = numtok();
            if (o->type == UOP_REAL ? cnvstoz(d.c_str(), &o->lo, 1) != 0 : cnvstoi(d.c_str(), &o->ival) != 0)
                badspec();
        }
        need(")");
    } else if (t == "cilevel") {
        o->type = UOP_CILEVEL;
        need(")");
    } else if (cmdcmp(s, "numlist", 7)) {
        o->type = UOP_NUMLIST;
        o->ival = 1;
        o->maxcount = 1600;
        o->lo = o->hi = misval;
        prseopmods(o);
        if ((o->flags & NL_ASCENDING) && (o->flags & NL_DESCENDING)) badspec();
    } else if (cmdcmp(s, "varlist", 7) || cmdcmp(s, "varname", 7)) {
        o->type = UOP_VARLIST;
        o->ival = 1;
        // The fourth letter tells varlist from varname, since both must be spelled out in full.
        o->maxcount = s[3] == 'l' ? maxmaxvar : 1;
        prseopmods(o);
    } else if (cmdcmp(s, "passthru", 4)) {
        o->type = UOP_PASSTHRU;
        need(")");
    } else if (cmdcmp(s, "namelist", 8) || cmdcmp(s, "name", 4)) {
        o->type = UOP_NAMELIST;
        o->ival = 1;
        o->maxcount = t.size() > 4 ? maxmaxvar : 1;
        prseopmods(o);
    } else {
        badspec();
    }
}

// Reads and removes local options into list; 0 or 197.
static int prseop(uoplistdf* list) {
    list->n = 0;
    const char* v = macptr("_options");
    // The text is copied before the macro goes. Without the macro the list stays empty, and
    // stdfmt_u then tells parse that no options are allowed.
    std::string text = v ? v : "";
    macerase("_options");
    tokguard saved;
    settok(text.c_str());
    int rc = 0;
    try {
        for (;;) {
            std::string w = tok();
            if (w.empty()) break;
            if (list->n >= UOP_MAX) badspec();
            uopdf* o = &list->op[list->n++];
            *o = uopdf{};
            if (w == "*") {
                o->type = UOP_STAR;
                // Outside brackets the star arrives as "*+"; the plus is read and has no effect.
                if (tok() != "+") ungettok();
                continue;
            }
            std::string name = w;
            // "noCONstant" is taken as a switch named constant, abbreviated to con, with ival 1,
            // so it counts as on until the user turns it off.
            bool negatable = name.size() >= 2 && name[0] == 'n' && name[1] == 'o';
            if (negatable) name.erase(0, 2);
            std::string next = tok();
            // From version 600 on, an option with an argument keeps its "no": "notes(string)" is
            // called notes, not tes.
            if (negatable && next == "(" && vernum >= 600) {
                name = w;
                negatable = false;
            }
            if (vernum >= 600) {
                // From version 600 on, a name longer than the field is refused; before that it is
                // cut to 10 characters without an error.
                if (name.size() > 32) badspec();
            } else if (name.size() > 10) {
                name.resize(10);
            }
            std::snprintf(o->name, sizeof o->name, "%s", name.c_str());
            o->minabbrev = setlen(o->name);
            if (o->minabbrev < 0) badspec();
            if (next == "(") {
                prseoptype(o);
            } else {
                o->type = UOP_SWITCH;
                o->ival = negatable ? 1 : 0;
                if (next == "+")
                    o->required = 1;
                else
                    ungettok();
            }
        }
    } catch (const rcerror& e) {
        // No message is printed here; stdfmt_u reports the bad pattern.
        rc = e.rc;
    }
    return rc;
}

// ---- result texts ------------------------------------------------------------------------------

// The text of the parsed variable list, without the variables named skip1 and skip2; type
// 1 refuses strings and 2 numbers. 0 or a return code.
static int cpvarlist(std::string* out, int type, const std::string& label, const std::string& skip1,
                     const std::string& skip2) {
    out->clear();
    for (int i = 0; i < lnvar; i++) {
        // For an entry with a recipe, the type test uses the variable named in the recipe, while
        // the name compared with skip1 and skip2 comes from varlist_vr. Entries without a valid
        // number are left out.
        int v = varlist_rcp[i].recipe ? varlist_rcp[i].var : varlist_vr[i];
        if (v < 1) continue;
        const char* name = var_name(varlist_vr[i]);
        if ((!skip1.empty() && skip1 == name) || (!skip2.empty() && skip2 == name)) continue;
        bool isstr = is_strtype(typlist[v - 1]);
        if ((type == 1 && isstr) || (type == 2 && !isstr)) return vartypeerr(label, v, type);
        if (!out->empty()) *out += ' ';
        *out += realopvarname(i);
        if (static_cast<int>(out->size()) > macrolen - 5) return error(RC_TOOMANYVARS);
    }
    return 0;
}

static std::string cptyplist() {
    std::string out;
    for (int i = 0; i < lnvar; i++) {
        if (i) out += ' ';
        // Variables are numbered from 1, but typlist is indexed from 0.
        out += exvtype(typlist[varlist_vr[i] - 1]);
    }
    return out;
}

// ---- the anything and name elements --------------------------------------------------------------

static int doanyerror(int reason) {
    // The callers pass an index into this table; 0 is a placeholder, so the reasons start at 1.
    static const char* const why[] = {"",
                                      "quotes do not match",
                                      "too many nested parentheses or brackets",
                                      "( closed by ]",
                                      "[ closed by )",
                                      "unmatched open parenthesis or bracket",
                                      "unmatched close parenthesis or bracket"};
    lev3text(std::string("invalid ") + anything.display + ": " + why[reason] + "\n");
    return RC_SYNTAX;
}

// "[" followed by a weight word and "=" begins a weight.
static bool isweight_any() {
    // Looks ahead past the "[" and then puts the tokenizer back, whatever the answer. "[fw=pop]"
    // is a weight, while "[fw]" and "[1]" stay part of the text.
    tokposdf pos;
    stattok(&pos);
    std::string w = gettok(prsestd);
    bool yes = (cmdcmp(w.c_str(), "aweight", 2) || cmdcmp(w.c_str(), "fweight", 2) || cmdcmp(w.c_str(), "iweight", 2) ||
                cmdcmp(w.c_str(), "pweight", 2) || cmdcmp(w.c_str(), "cellsize", 4) ||
                cmdcmp(w.c_str(), "frequency", 4) || cmdcmp(w.c_str(), "weight", 1)) &&
               std::strcmp(gettok(prsestd), "=") == 0;
    resettok(&pos);
    return yes;
}

// Takes text from the tokenizer's position up to the first word or sign that ends the element
// outside brackets and quotes. "f(a, b) if x" gives "f(a, b)" and leaves "if x" for parse. The
// stored text is the raw stretch between start and end, so inner spacing and quotes stay as typed.
static int doanything() {
    // Removed first, because macset ignores empty text and an omitted element must leave the local
    // undefined.
    macunset(anything.macname);
    const char* start = peektok_chr();
    const char* end = start;
    char stack[50];
    int depth = 0;
    for (;;) {
        std::string t = gettok(prsestd);
        const char* at = lwheretok();
        if (t.empty()) {
            if (depth) return doanyerror(5);
            end = wheretok();
            break;
        }
        if (t[0] == '"') {
            const char* e = wheretok();
            bool compound = at[0] == '`';
            // The least lengths, 4 for a compound quote and 2 for a plain one, keep a lone opening
            // mark from passing as its own closing mark.
            bool closed = compound ? (e - at >= 4 && e[-1] == '\'' && e[-2] == '"') : (e - at >= 2 && e[-1] == '"');
            if (!closed) return doanyerror(1);
            continue;
        }
        if (depth == 0) {
            if ((!anything.everything && (t == "if" || t == "in" || t == "using")) || (!anything.equalok && t == "=") ||
                t == ",") {
                end = at;
                break;
            }
            if (t == "[" && isweight_any()) {
                end = at;
                break;
            }
        }
        if (t == "(" || t == "[") {
            // stack has room for 50 open brackets, and this test stops the nesting at 49, before
            // the array is full.
            if (depth >= 49) return doanyerror(2);
            stack[depth++] = t[0];
        } else if (t == ")" || t == "]") {
            if (!depth) return doanyerror(6);
            char open = stack[--depth];
            if (open == '(' && t == "]") return doanyerror(3);
            if (open == '[' && t == ")") return doanyerror(4);
        }
    }
    std::string text = trimmed(std::string(start, end));
    // The tokenizer returns to the token that ended the element, which the rest of the matching
    // still has to read.
    settok(end);
    if (text.empty()) return anything.required ? required(anything.display) : 0;
    return macset(anything.macname, text.c_str()) ? 950 : 0;
}

// Works like doanything, but each token must be a valid name. The list ends at one of the key
// words or signs, or at the end of the text.
static int donamelist() {
    macunset(anything.macname);
    const char* start = peektok_chr();
    const char* end = start;
    int count = 0;
    for (;;) {
        std::string t = gettok(prsestd);
        const char* at = lwheretok();
        static const char* const keys[] = {"with", "using", "if", "in", "%", "=", ","};
        bool key = t.empty();
        for (const char* k : keys) key = key || t == k;
        if (key) {
            end = t.empty() ? wheretok() : at;
            break;
        }
        int rc = anything.local ? chklmname({}, t.c_str()) : chkname(t.c_str(), 1);
        if (rc) return rc;
        count++;
    }
    settok(end);
    // An omitted list is judged before the minimum count, so an optional namelist(min=2) may be
    // left out altogether.
    if (count == 0) return anything.required ? required(anything.display) : 0;
    if (count < anything.min || count > anything.max) {
        lev3text(std::string(anything.display) + ":  too " + (count < anything.min ? "few" : "many") + " specified\n");
        return count < anything.min ? 102 : 103;
    }
    std::string text = trimmed(std::string(start, end));
    return macset(anything.macname, text.c_str()) ? 950 : 0;
}

// ---- option matching ------------------------------------------------------------------------------

static int oprequired(const uopdf& o) {
    lev3text(std::string("option ") + o.name + (o.type == UOP_SWITCH ? "" : "()") + " required\n");
    return RC_SYNTAX;
}

static int opinvalid(const uopdf& o) {
    lev3text(std::string("option ") + o.name + "()" + " invalid\n");
    return RC_SYNTAX;
}

// Whether option o was typed with an argument (a malformed one included); the option's
// status is left as it was.
static bool typedwitharg(const uopdf& o) {
    // Searching for the option can change both optavbl and lastio, so both are kept and put back.
    // The length of the text buffer does not matter, because only lastio is looked at.
    u8 saved[MAXOPTS];
    std::memcpy(saved, optavbl, sizeof saved);
    keep io(lastio);
    char text[200];
    findargasis(o.name, o.minabbrev, text, sizeof text);
    bool found = lastio != 0;
    std::memcpy(optavbl, saved, sizeof saved);
    return found;
}

// Parses text as a list of existing variables for option o into out; 0 or a return code.
static int optvarlist(const uopdf& o, const char* text, std::string* out, const std::string& skip1,
                      const std::string& skip2) {
    // Uses the same list parser as the main varlist, with its settings changed for the length of
    // this call. The result lands in the shared lnvar and varlist_vr, so whatever the caller needs
    // from the main list must have been stored before.
    tokguard saved;
    keep svable(vable, ABLE_REQUIRED);
    keep svexists(vexists, u8{1});
    keep sts(parinfo.tsok, o.asis ? ABLE_OPTIONAL : ABLE_NOTALLOWED);
    settok(text);
    int rc = ssvlist();
    std::string label = std::string(o.name) + "()";
    if (rc) {
        lev3text("in option " + label + "\n");
    } else if (*gettok(prsestd)) {
        lev3text(label + " does not contain a valid " + (o.maxcount == 1 ? "varname" : "varlist") + "\n");
        rc = RC_SYNTAX;
    } else if (lnvar < o.ival || lnvar > o.maxcount) {
        // Only the option's name is printed here; error() adds the message for 102 or 103 after
        // it.
        lev3text(std::string(o.name) + "():  ");
        rc = error(lnvar < o.ival ? 102 : 103);
    } else {
        rc = cpvarlist(out, o.flags, label, skip1, skip2);
    }
    return rc;
}

// The value of one option record into value; 0 or a return code.
static int uopvalue(const uopdf& o, std::string* value, const std::string& skip1, const std::string& skip2) {
    const int big = macrolen - 1;
    // One pool buffer serves whichever case runs. The cases leave by break and not by return, so
    // that freechar at the end is reached; a return in between would keep the buffer taken.
    const std::span<char> pool = allocmacro();
    if (pool.empty()) return RC_POOL;
    char* const buf = pool.data();
    int rc = 0;
    switch (o.type) {
    case UOP_SWITCH: {
        int answer = findopt(o.name, o.minabbrev, o.ival);
        // Only a departure from the default gives a value. For "detail" (ival 0), typing it gives
        // "detail"; for "noconstant" (ival 1), typing it gives "noconstant". Otherwise the local
        // stays undefined.
        if (answer != o.ival)
            *value = answer ? o.name : std::string("no") + o.name;
        else if (o.required)
            rc = oprequired(o);
        break;
    }
    case UOP_STRING:
        if (o.asis)
            findargasis(o.name, o.minabbrev, buf, big);
        else
            findargn(o.name, o.minabbrev, buf, big, big);
        *value = buf;
        // A required string whose value comes out empty is treated like one that was not typed.
        if (o.required && value->empty()) rc = oprequired(o);
        break;
    case UOP_INTEGER: {
        int n = findopta(o.name, o.minabbrev, o.ival);
        if (o.required && n == INT_REQUIRED) {
            // The marker comes back both when the option is absent and when its argument is no
            // integer; typedwitharg decides which message fits.
            rc = typedwitharg(o) ? opinvalid(o) : oprequired(o);
            break;
        }
        *value = std::to_string(n);
        break;
    }
    case UOP_REAL: {
        double x = o.lo;
        // Unless exactly one number was read, x goes back to the default, whatever the call left
        // in it.
        if (findoptv(o.name, o.minabbrev, &x, 1, 1) != 1) x = o.lo;
        if (o.required && x == misval) {
            rc = typedwitharg(o) ? opinvalid(o) : oprequired(o);
            break;
        }
        // Turns the decimal comma setting off while the number is formatted, so the local has a
        // point as its decimal sign under either setting.
        keep dpc(dorir_dpc, u8{0});
        std::string num = sreforms(vernum < 1000 ? "%9.0g" : "%18.0g", x);
        *value = trimblnk(num.data());
        break;
    }
    case UOP_NUMLIST: {
        findargn(o.name, o.minabbrev, buf, big, big);
        if (!buf[0]) {
            if (o.required) rc = oprequired(o);
            break;
        }
        // makemacnumlist is given the macro's name, so value stays empty and setuops has nothing
        // to store. The name must be cut as in macset, or setuops would not have erased the same
        // local beforehand.
        std::string stored = std::string("_") + std::string(o.name).substr(0, vernum < 700 ? 7 : 31);
        int r = makemacnumlist(buf, stored.c_str(), o.ival, o.maxcount, o.flags, o.lo, o.hi);
        if (r >= 121 && r <= 127) {
            lev3text(std::string(o.name) + "() invalid -- ");
            rc = errornumlist(r, o.maxcount == 1);
        } else if (r) {
            rc = error(r);
        }
        break;
    }
    case UOP_VARLIST:
        findargn(o.name, o.minabbrev, buf, big, big);
        if (!buf[0]) {
            if (o.required) rc = oprequired(o);
            break;
        }
        rc = optvarlist(o, buf, value, skip1, skip2);
        break;
    case UOP_PASSTHRU:
        findargasis(o.name, o.minabbrev, buf, big);
        // lastio is the option's place counted from 1, or 0 if it was not found. The whole option
        // is passed on, as in "title(abc)", so even an empty argument gives a value.
        if (lastio && (optavbl[lastio - 1] & 1))
            *value = std::string(o.name) + "(" + buf + ")";
        else if (o.required)
            rc = oprequired(o);
        break;
    case UOP_NAMELIST: {
        findargn(o.name, o.minabbrev, buf, big, big);
        if (!buf[0]) {
            if (o.required) rc = oprequired(o);
            break;
        }
        int count = 0;
        // Checks the words between blanks one by one and stops at the first bad name. Trailing
        // blanks end in an empty word, which is not counted.
        for (const char* p = buf; *p && !rc;) {
            while (*p == ' ') p++;
            const char* e = p;
            while (*e && *e != ' ') e++;
            if (e == p) break;
            std::string w(p, e);
            rc = o.flags ? chklmname({}, w.c_str()) : chkname(w.c_str(), 1);
            count++;
            p = e;
        }
        if (!rc && (count < o.ival || count > o.maxcount)) {
            lev3text(std::string("option ") + o.name + (count < o.ival ? "():  too few names specified\n"
                                                                         : "():  too many names specified\n"));
            rc = count < o.ival ? 102 : 103;
        }
        if (!rc) *value = buf;
        break;
    }
    case UOP_CILEVEL: {
        // A successful call leaves the level in cilevel, which is then written out as text.
        rc = findlevellike(o.name, o.minabbrev);
        if (!rc) *value = cistrofz(pool, cilevel);
        break;
    }
    default:
        break;
    }
    freechar(buf);
    return rc;
}

// Collects the options no record took for the catch-all; 0 or 1003.
static int collectrest(std::string* out) {
    // Has to run after the other options have been looked up, since the low bit of optavbl marks
    // those already taken. Each entry is added with a blank in front, so the result starts with a
    // blank that the caller skips.
    for (int i = 0; i < noptn; i++) {
        if (optavbl[i] & 1) continue;
        settok(optlist[i]);
        std::string name = gettok(prseopt);
        name.resize(std::min<size_t>(name.size(), vernum >= 600 ? 31 : 20));
        *out += ' ';
        *out += name;
        const char* p = peektok_chr();
        // The argument is copied as typed, parentheses included, up to the place pbrackets
        // returns.
        if (*p == '(') out->append(p, pbrackets(p, nullptr));
        // Marks the option as taken, so that the chkopt call at the end of setuops does not treat
        // it as unknown.
        optavbl[i] = 3;
        if (static_cast<int>(out->size()) >= macrolen) return error(RC_TOOMANYOPTS);
    }
    return 0;
}

static int setuops(const uoplistdf& list, const std::string& skip1, const std::string& skip2) {
    bool star = false;
    for (int i = 0; i < list.n; i++) {
        const uopdf& o = list.op[i];
        if (o.type == UOP_STAR) {
            // The star only sets a flag, because the catch-all must wait for the options listed
            // after it as well.
            star = true;
            continue;
        }
        // Clears a value the local may have had before, so an option the user leaves out ends up
        // undefined.
        macunset(o.name);
        std::string value;
        if (int rc = uopvalue(o, &value, skip1, skip2)) return rc;
        if (!value.empty() && macset(o.name, value.c_str())) return RC_STOREMEM;
    }
    if (star) {
        std::string rest;
        if (int rc = collectrest(&rest)) return rc;
        if (!rest.empty() && macset("options", rest.c_str() + 1)) return RC_STOREMEM;
    }
    // With no star in the pattern, options that no record took are still unmarked at this point,
    // and chkopt decides the result.
    return chkopt();
}

// ---- matching -------------------------------------------------------------------------------------

static int stdfmt_u(uoplistdf* list) {
    tokposdf pos;
    stattok(&pos);
    if (issyntaxcmd && anything.kind) {
        // This element stands at the front of the command, so it is taken off first; the position
        // saved afterwards is where parse will begin.
        if (int rc = anything.kind == 1 ? doanything() : donamelist()) return rc;
        stattok(&pos);
    }
    clausedf cv, cu, ci, co, ce, cw;
    // The single "|" is deliberate: all six calls must run so that each description is removed
    // even when an earlier one is bad. With "||" the remaining ones would stay behind for the next
    // command.
    if (getmac("varlist", &cv) | getmac("using", &cu) | getmac("if", &ci) | getmac("in", &co) | getmac("exp", &ce) |
        getmac("weight", &cw)) {
        macerase("_options");
        return error(RC_BADSPEC);
    }
    std::string skip1, skip2;
    // Variables with these names are left out of varlist and of the variable list options; an
    // empty name skips none.
    if (const char* s = macptr("__sortindex")) skip1.assign(s, strnlen(s, 32));
    if (const char* s = macptr("__byindex")) skip2.assign(s, strnlen(s, 32));
    // =exp and a weight both end up in the local exp, so a pattern may allow only one of them. A
    // required weight without =exp is refused too.
    if ((ce.presence != ABLE_NOTALLOWED && cw.presence != ABLE_NOTALLOWED) || (ce.presence == ABLE_NOTALLOWED && cw.presence == ABLE_REQUIRED)) {
        macerase("_options");
        return error(RC_SYNTAX);
    }
    if (prseop(list)) return error(RC_BADSPEC);

    if (cv.ts) {
        sretval_clear();
        parinfo.tsok = ABLE_OPTIONAL;
    } else {
        parinfo.tsok = ABLE_NOTALLOWED;
    }
    vable = cv.presence;
    vexists = cv.existing;
    oable = co.presence;
    uable = cu.presence;
    wgtable = cw.presence;
    wgtallowt = cw.wgtallowed;
    // A required if is passed to parse as optional; its absence is reported further down with a
    // message of its own.
    ifable = ci.presence == ABLE_REQUIRED ? ABLE_OPTIONAL : ci.presence;
    wable = ce.presence;
    opable = list->n ? ABLE_OPTIONAL : ABLE_NOTALLOWED;
    // Brings the tokenizer back to the command before parse reads it, since the descriptions were
    // decoded with the same tokenizer.
    resettok(&pos);
    // An in range is refused only while the arguments of a program run by the by prefix are
    // parsed, not in every command such a program runs.
    bydprogram = static_cast<u8>(by_fcn());
    int prc = parse();
    // Cleared before the result is looked at, so a failed parse does not leave it set.
    bydprogram = 0;
    if (prc) return prc;

    // When no list was typed and the pattern has no varlist or defaults to none, the variables
    // parse may have listed do not count.
    if (!vrange && (cv.presence == ABLE_NOTALLOWED || cv.nonedefault)) lnvar = 0;
    if (lnvar < cv.min) return error(RC_TOOFEWVARS);
    if (lnvar > cv.max) return error(RC_TOOMANYVARS);
    if (ci.presence == ABLE_REQUIRED && !ifclause) return errret("if exp required\n", RC_REQUIRED);

    if (cv.presence != ABLE_NOTALLOWED && lnvar >= 1) {
        std::string text;
        if (int rc = cpvarlist(&text, cv.vtype, "varlist", skip1, skip2)) return rc;
        if (macset("varlist", text.c_str())) return RC_STOREMEM;
    }
    if (cv.presence != ABLE_NOTALLOWED && issyntaxcmd && !cv.existing) {
        // typlist describes this call's new variables only: without any it is left undefined.
        macunset("typlist");
        if (lnvar >= 1 && macset("typlist", cptyplist().c_str())) return RC_STOREMEM;
        // Drops the new variables by setting the count back. It has to come after varlist and
        // typlist are stored, which still need their names and types, and it leaves the filling
        // loop at the end with nothing to do.
        if (!cv.generate) nvar = i_nvar;
    }
    bool tsused = false;
    for (int i = 0; i < lnvar; i++) tsused = tsused || varlist_rcp[i].recipe;
    if (tsused && sretval_reset_local("tsops", "true")) return RC_STOREMEM;
    if (orange) {
        std::string text = std::to_string(nobs1) + "/" + std::to_string(nobs2);
        // Observations 5 to 20 give "in 5/20", or just "5/20" when the pattern had "in/".
        if (macset("in", (co.prefix ? "in " + text : text).c_str())) return RC_STOREMEM;
    }
    if (filesp[0] && filesp[0] != ' ') {
        std::string text = filesp;
        // From version 600 on, the file name is put in compound quotes, so a name with blanks or
        // quotes stays in one piece.
        if (cu.prefix) text = vernum >= 600 ? "using `\"" + text + "\"'" : "using " + text;
        if (macset("using", text.c_str())) return RC_STOREMEM;
    }
    const char* textbeg;
    const char* textend;
    exprhooks.text(exprhooks.ifpgm, &textbeg, &textend);
    if (ifclause && textbeg) {
        std::string text = trimmed(std::string(textbeg, textend));
        if (macset("if", (ci.prefix ? "if " + text : text).c_str())) return RC_STOREMEM;
    }
    exprhooks.text(exprhooks.wepgm, &textbeg, &textend);
    if (weclause && textbeg) {
        std::string text = trimmed(std::string(textbeg, textend));
        // Both kinds of expression use weclause, and the earlier test allows only one of them, so
        // the prefix setting comes from the one the pattern has.
        bool prefix = ce.presence != ABLE_NOTALLOWED ? ce.prefix : cw.prefix;
        if (macset("exp", (prefix ? "= " + text : text).c_str())) return RC_STOREMEM;
        if (cw.presence != ABLE_NOTALLOWED) {
            {
                keep quiet(sysflag, u8{1});
                // Settles which kind a plain weight stands for, so it must run before wgttype is
                // turned into the keyword below. The changed sysflag lasts only for this block.
                wgtdflt(cw.wgtdefault);
            }
            if (macset("weight", wgtkeyword(wgttype))) return RC_STOREMEM;
        }
    }
    // The options come after the other locals are stored, because a varlist option overwrites the
    // variable list that varlist, typlist and tsops are built from.
    if (int rc = setuops(*list, skip1, skip2)) return rc;
    // New variables that were kept get a starting value in each observation: empty text for
    // strings, missing for numbers. i_nvar moves up only after the loop, so a break returns with
    // it still at the old count.
    for (int v = i_nvar + 1; v <= nvar; v++) {
        if (pollbreak()) return stopflag;
        for (int j = 1; j <= nobs; j++) {
            if (is_strtype(typlist[v - 1]))
                safe_sstore(v, j, "");
            else
                store(v, j, misval);
        }
    }
    i_nvar = nvar;
    return 0;
}

int stdfmt() {
    // The list of 70 records lives on the heap for the length of the call and is freed on
    // whichever path stdfmt_u returns.
    auto list = std::make_unique<uoplistdf>();
    return stdfmt_u(list.get());
}

}  // namespace dorir
