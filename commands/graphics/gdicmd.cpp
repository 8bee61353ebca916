// The gdi command: the subcommand dispatcher and one parser per subcommand, which reads and
// tests the arguments and only then calls the drawing function of gdi.cpp (a failed test
// changes nothing). Register and drawing subcommands need an open drawing (gdi init).
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/errors.h"
#include "engine/base/loopstate.h"
#include "engine/base/strutil.h"
#include "engine/classes/clsstore.h"
#include "engine/data/checks.h"
#include "engine/data/vartype.h"
#include "engine/kernel/display.h"
#include "engine/expr/expr.h"
#include "engine/graphics/gdi.h"
#include "engine/graphics/natscale.h"
#include "engine/graphics/serset.h"
#include "engine/kernel/handlers.h"
#include "engine/parse/options.h"
#include "engine/parse/parse.h"
#include "engine/parse/tokenizer.h"

namespace dorir {

namespace {

// ---- readers ---------------------------------------------------------------------------------

// A coordinate: 0 a number, -1 a missing value (the subcommand then ends quietly), 198 not a
// number.
int getnum(double* x) {
    // The token is read in number mode, and an empty one, at the end of the line, counts as a
    // syntax error. The third argument 1 lets cnvstoz accept a missing value, which the next test
    // turns into -1.
    const char* t = gettok(prsenum);
    if (!*t || cnvstoz(t, x, 1)) return RC_SYNTAX;
    return *x >= misval ? -1 : 0;
}

// A number that may not be missing; 0 or 198.
int getreal(double* x) {
    const char* t = gettok(prsenum);
    // The last argument 0 asks cnvstoz for no missing values, and the comparison with misval
    // refuses one that still gets through. Callers may use *x only after a 0.
    if (!*t || cnvstoz(t, x, 0) || *x >= misval) return RC_SYNTAX;
    return 0;
}

int getint(int* v) {
    const char* t = gettok(prsenum);
    // The tests run left to right: an empty token, then one that is not an integer, and only then
    // the conversion, which can still fail on its own. *v counts only after a 0.
    if (!*t || chkifint(t) || cnvstoi(t, v)) return RC_SYNTAX;
    return 0;
}

// Callers test this just for nonzero and return RC_SYNTAX themselves, so a missing equals sign
// gives a code without a message.
int equals() { return std::strcmp(gettok(prsestd), "=") == 0 ? 0 : 198; }

// Closing rule A: a surplus token is not allowed.
int ruleA() {
    // Parsers run this before they call the drawing function, so that a line with surplus text
    // changes nothing.
    const char* t = gettok(prsestd);
    return *t ? notalow(t) : 0;
}

// Closing rule B: the rest of the line through the parser with everything disallowed.
int ruleB() {
    cmdline line;
    return parse({.vable = ABLE_NOTALLOWED, .oable = ABLE_NOTALLOWED, .ifable = ABLE_NOTALLOWED, .opable = ABLE_NOTALLOWED}, &line);
}

// = exp: the expression evaluated once, at the first observation of the range.
int getexp(double* x) {
    // The equals sign is read to test that it is there and then put back, because parse() is told
    // to require the = exp part and has to meet the sign itself. Taking out ungettok() would leave
    // parse() with a bare expression.
    if (equals()) return RC_SYNTAX;
    ungettok();
    wprogtype = 0;
    cmdline line;
    if (int rc = parse({.vable = ABLE_NOTALLOWED, .ifable = ABLE_NOTALLOWED, .wable = ABLE_REQUIRED}, &line)) return rc;
    *x = xeq(wepgm, line.first);
    return 0;
}

// = word with an exact table; a word not in it (or none) is not allowed.
int getword(const char* const* words, int n, int* idx) {
    // The word is compared in full, so no abbreviation passes. Nothing after the word is looked at
    // here; callers follow with ruleB. *idx is set only on a hit, and with no word the empty
    // string goes to notalow.
    if (equals()) return RC_SYNTAX;
    std::string w = gettok(prsestd);
    for (int i = 0; i < n; i++)
        if (w == words[i]) {
            *idx = i;
            return 0;
        }
    return notalow(w.c_str());
}

int getrgb(int* r, int* g, int* b) {
    // Errors come in a fixed order: syntax, then surplus text, then the ranges of red, green and
    // blue. For "= 300 0 0 5" the extra 5 is reported and not the red value 300.
    if (equals() || getint(r) || getint(g) || getint(b)) return RC_SYNTAX;
    if (int rc = ruleA()) return rc;
    if (int rc = chkrange("red value", *r, 0, 255)) return rc;
    if (int rc = chkrange("green value", *g, 0, 255)) return rc;
    return chkrange("blue value", *b, 0, 255);
}

// ---- setup and registers -----------------------------------------------------------------------

int gdiinit_prs() {
    double xs, ys;
    int r, g, b;
    // The five numbers are plain tokens, so they are read before parse() takes over the rest of
    // the line for the options. A missing size is refused by getreal.
    if (getreal(&xs) || getreal(&ys) || getint(&r) || getint(&g) || getint(&b)) return RC_SYNTAX;
    cmdline line;
    if (int rc = parse({.vable = ABLE_NOTALLOWED, .oable = ABLE_NOTALLOWED, .ifable = ABLE_NOTALLOWED, .opable = ABLE_OPTIONAL}, &line)) return rc;
    int usepens = findopt("usepens", 7, 0) == 1;
    int live = findopt("live", 4, 0) == 1;
    // Both options have to be looked up before chkopt judges the option list, and the sizes are
    // tested after that, so an option error is reported ahead of a size outside 1 to 20.
    if (int rc = chkopt()) return rc;
    if (int rc = dchkrange("xsize", xs, 1, 20)) return rc;
    if (int rc = dchkrange("ysize", ys, 1, 20)) return rc;
    // The colours are cut to their low eight bits and not range tested as in getrgb: 300 becomes
    // 44 and -1 becomes 255. The mode is 2 with the live option and 1 without it.
    gdiinit(r & 0xff, g & 0xff, b & 0xff, usepens, live ? 2 : 1, xs, ys);
    return 0;
}

// Makes a table entry out of a setter that takes one number. The value reaches fn without a range
// test, so a subcommand with limits needs a parser of its own, as gdigm_linewidth_prs and
// gdishadelevel_prs are.
template <void (*fn)(double)>
int expsetter() {
    double x;
    if (int rc = getexp(&x)) return rc;
    fn(x);
    return 0;
}

int gdipen_prs() {
    int pen;
    if (equals() || getint(&pen)) return RC_SYNTAX;
    if (int rc = chkrange("pen", pen, 1, 9)) return rc;
    gdipen(pen);
    return 0;
}

// Makes a table entry out of a colour setter. getrgb has already refused surplus text and values
// outside 0 to 255, so fn receives three usable components.
template <void (*fn)(int, int, int)>
int rgbsetter() {
    int r, g, b;
    if (int rc = getrgb(&r, &g, &b)) return rc;
    fn(r, g, b);
    return 0;
}

int gdigm_linewidth_prs() {
    double w;
    if (int rc = getexp(&w)) return rc;
    if (int rc = dchkrange("gm_linewidth", w, 0, 100)) return rc;
    gdigm_linewidth(w);
    return 0;
}

int gdilinedash_prs() {
    if (equals()) return RC_SYNTAX;
    // The numbers are gathered first and handed over in one call, so a bad one late in the list
    // leaves the current dash pattern alone.
    std::vector<double> d;
    for (;;) {
        const char* t = gettok(prsenum);
        if (!*t) break;
        // At most 18 numbers fit. The count is tested before the conversion, so a nineteenth token
        // is reported as not allowed whether it is a number or not.
        if (d.size() == 18) return notalow(t);
        double x;
        if (cnvstoz(t, &x, 0) || x >= misval) return RC_SYNTAX;
        d.push_back(x);
    }
    // With nothing after the equals sign the length is 0, and data() of an empty vector may be
    // null, so the callee has to go by the length.
    gdilinedash(d.data(), static_cast<int>(d.size()));
    return 0;
}

// Makes a table entry out of a function without arguments; ruleA runs first, so surplus text stops
// the action.
template <void (*fn)()>
int applier() {
    if (int rc = ruleA()) return rc;
    fn();
    return 0;
}

int gdiconnect_type_prs() {
    static const char* const w[] = {"direct", "stairstep", "stairstep_up", "ascending"};
    int i = 0;
    if (int rc = getword(w, 4, &i)) return rc;
    if (int rc = ruleB()) return rc;
    // The codes start at 1 while the table index starts at 0: "direct" gives 1 and "ascending"
    // gives 4. The order of the words is therefore part of the meaning.
    gdiscatterline_connect_type(i + 1);
    return 0;
}

int yesno(int* flag) {
    // "yes" has to stay first, since index 0 is what sets the flag to 1. The flag is written after
    // ruleB has passed, so callers use it only on a 0.
    static const char* const w[] = {"yes", "no"};
    int i;
    if (int rc = getword(w, 2, &i)) return rc;
    if (int rc = ruleB()) return rc;
    *flag = i == 0;
    return 0;
}

int gdiconnect_missing_prs() {
    int f;
    if (int rc = yesno(&f)) return rc;
    gdiscatterline_connect_missing(f);
    return 0;
}

int gdirecord_prs() {
    int f;
    if (int rc = yesno(&f)) return rc;
    gdirecord(f);
    return 0;
}

int gdimaybedraw_prs() {
    int f;
    if (int rc = yesno(&f)) return rc;
    gdimaybedraw(f);
    return 0;
}

int gdishadelevel_prs() {
    double x;
    if (int rc = getexp(&x)) return rc;
    if (int rc = dchkrange("level", x, 0, 100)) return rc;
    gdishadelevel(x);
    return 0;
}

// = word from a table of full words; a missing word is invalid syntax.
int getfullword(const char* const* words, int n, int* idx) {
    // Differs from getword in two ways: an absent word is a syntax error without a message, and
    // the surplus test is made here, so callers need no closing rule. *idx is set before ruleA, so
    // it counts only when the result is 0.
    if (equals()) return RC_SYNTAX;
    std::string w = gettok(prsestd);
    if (w.empty()) return RC_SYNTAX;
    for (int i = 0; i < n; i++)
        if (w == words[i]) {
            *idx = i;
            return ruleA();
        }
    return notalow(w.c_str());
}

int gdishadepattern_prs() {
    static const char* const w[] = {"pattern1", "pattern2", "pattern3", "pattern4", "pattern5", "pattern6",
                                    "pattern7", "pattern8", "pattern9", "pattern10", "none", "background"};
    // Runs parallel to the word table and must keep its order and length. "pattern1" at index 0
    // gives 0, "none" at index 10 gives 99 and "background" at index 11 gives 100.
    static const int codes[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 99, 100};
    int i = 0;
    if (int rc = getfullword(w, 12, &i)) return rc;
    gdishadepattern(codes[i]);
    return 0;
}

int gditextangle_prs() {
    double x;
    if (int rc = getexp(&x)) return rc;
    if (int rc = dchkrange("textangle", x, -360, 360)) return rc;
    gditextangle(x);
    return 0;
}

int gditexthalign_prs() {
    static const char* const w[] = {"left", "center", "right"};
    int i = 0;
    if (int rc = getfullword(w, 3, &i)) return rc;
    // The index itself is the code, 0 for left, 1 for center and 2 for right, so reordering the
    // words would change the alignment.
    gditexthalign(i);
    return 0;
}

int gditextvalign_prs() {
    static const char* const w[] = {"top", "middle", "baseline", "bottom"};
    int i = 0;
    // The position in the table is the code here too: "baseline" is 2 and "bottom" is 3.
    if (int rc = getfullword(w, 4, &i)) return rc;
    gditextvalign(i);
    return 0;
}

int gditextfont_prs() {
    if (equals()) return RC_SYNTAX;
    // The name is copied into a string because ruleA reads another token before the name is used.
    // A font name is a single token.
    std::string w = gettok(prsestd);
    if (w.empty()) return RC_SYNTAX;
    if (int rc = ruleA()) return rc;
    gditextfont(w.c_str());
    return 0;
}

template <void (*fn)(int)>
int transformsetter() {
    static const char* const w[] = {"linear", "ln"};
    int i;
    if (int rc = getword(w, 2, &i)) return rc;
    if (int rc = ruleB()) return rc;
    // "linear" is passed as 1 and "ln" as 2.
    fn(i + 1);
    return 0;
}

template <void (*fn)(double, double)>
int boundssetter() {
    double lo, hi;
    if (equals() || getreal(&lo) || getreal(&hi)) return RC_SYNTAX;
    if (int rc = ruleB()) return rc;
    fn(lo, hi);
    return 0;
}

int gdisymbol_prs() {
    // Each row holds the full word, the shortest abbreviation accepted and the code for gdisymbol.
    // The codes do not follow the row order, so the code must be taken from the row and not from
    // its position. With these minimums "po" is point and "pl" is plus, while "p" is too short for
    // both.
    static const struct {
        const char* word;
        int min, code;
    } syms[] = {{"none", 2, 255},      {"point", 2, 0},       {"circle", 2, 1},        {"square", 2, 2},
                {"diamond", 3, 8},     {"triangle", 3, 9},    {"plus", 2, 10},         {"x", 1, 11},
                {"smdiamond", 5, 12},  {"smsquare", 4, 13},   {"smcircle", 4, 14},     {"smtriangle", 5, 15},
                {"smplus", 4, 16},     {"smx", 3, 17},        {"lgx", 3, 18},          {"oldtriangle", 5, 3},
                {"oldsmcircle", 6, 4}, {"olddiamond", 5, 5},  {"oldplus", 5, 6},       {"oldcross", 5, 7}};
    if (equals()) return RC_SYNTAX;
    std::string w = gettok(prsestd);
    if (w.empty()) return RC_SYNTAX;
    for (const auto& s : syms)
        if (cmdcmp(w.c_str(), s.word, s.min)) {
            // The word is settled at the first row that fits; surplus text after it then ends the
            // command before the symbol changes.
            if (int rc = ruleA()) return rc;
            gdisymbol(s.code);
            return 0;
        }
    return notalow(w.c_str());
}

// ---- drawing -------------------------------------------------------------------------------------

// Reads n coordinates; 0 all present, -1 one missing (nothing is drawn), 198.
int coords(double* v, int n) {
    for (int i = 0; i < n; i++) {
        int rc = getnum(&v[i]);
        // Reading stops at the first coordinate that is missing or wrong, and the rest of the line
        // stays unread. "moveto . abc" therefore ends quietly with 0, while "moveto 1 abc" is a
        // syntax error.
        if (rc) return rc;
    }
    return 0;
}

template <int (*fn)(double, double)>
int twocoords() {
    double v[2];
    int rc = coords(v, 2);
    // The -1 has to be caught ahead of the general test, which would otherwise return it as the
    // command's return code. Loops over data with gaps can so go on without an error.
    if (rc == -1) return 0;
    if (rc) return rc;
    if ((rc = ruleA())) return rc;
    fn(v[0], v[1]);
    return 0;
}

template <int (*fn)(double, double, double, double)>
int fourcoords() {
    double v[4];
    int rc = coords(v, 4);
    if (rc == -1) return 0;
    if (rc) return rc;
    if ((rc = ruleA())) return rc;
    fn(v[0], v[1], v[2], v[3]);
    return 0;
}

int gdicpoint_prs() {
    if (int rc = ruleA()) return rc;
    gdicpoint();
    return 0;
}

int gdisleep_prs() {
    double t;
    if (getreal(&t)) return RC_SYNTAX;
    if (int rc = ruleA()) return rc;
    // The time must lie between 1 and 100000, and it is tested after the surplus text, just before
    // the pause.
    if (int rc = dchkrange("time", t, 1, 100000)) return rc;
    gdisleep(t);
    return 0;
}

// The text after the one character that ends the last token, cut to 503 characters.
std::string resttext() {
    // wheretok() points at the character that ended the last token. Skipping just that one keeps
    // further blanks as part of the text: after "text 1 2" with two blanks and "Hi", the string is
    // one blank and "Hi". At the end of the line the text is empty.
    const char* p = wheretok();
    if (!p || !*p) return "";
    std::string s = p + 1;
    if (s.size() > 503) s.resize(503);
    // The text has been taken raw, so the tokenizer is emptied to keep it from being read again as
    // tokens. This must follow the copy, since p points into the line.
    settok("");
    return s;
}

int gditext_prs() {
    double v[2];
    int rc = coords(v, 2);
    if (rc == -1) return 0;
    if (rc) return rc;
    // No closing rule follows, because everything after the two coordinates belongs to the text.
    std::string t = resttext();
    gditext(v[0], v[1], t.c_str());
    return 0;
}

int gdictext_prs() {
    std::string t = resttext();
    gdictext(t.c_str());
    return 0;
}

int gdipieslice_prs() {
    double v[2], r, a0, a1;
    int rc = coords(v, 2);
    if (rc == -1) return 0;
    if (rc) return rc;
    // A missing centre ends the command quietly, but a missing radius or angle is a syntax error,
    // since these go through getreal.
    if (getreal(&r) || getreal(&a0) || getreal(&a1)) return RC_SYNTAX;
    if ((rc = ruleA())) return rc;
    gdipieslice(v[0], v[1], r, a0, a1);
    return 0;
}

int gdipolybegin_prs() {
    if (int rc = ruleB()) return rc;
    gdipolybegin();
    return 0;
}

int gdipolyend_prs() {
    if (int rc = ruleB()) return rc;
    gdipolyend();
    return 0;
}

int getints(int* v, int n) {
    for (int i = 0; i < n; i++)
        if (getint(&v[i])) return RC_SYNTAX;
    return 0;
}

int gdipointcloud_prs() {
    int v[3];
    double b[4];
    if (getints(v, 3)) return RC_SYNTAX;
    for (double& x : b)
        if (getreal(&x)) return RC_SYNTAX;
    if (int rc = ruleA()) return rc;
    gdipointcloud(v[0], v[1], v[2], b[0], b[1], b[2], b[3]);
    return 0;
}

int gdiscatter_prs(int line) {
    int v[3];
    if (getints(v, 3)) return RC_SYNTAX;
    if (int rc = ruleA()) return rc;
    // The first number goes on as it stands and the other two are translated by serset_index. The
    // line argument is 1 for scatterline and 0 for scatter.
    gdiscatter(v[0], serset_index(v[1]), serset_index(v[2]), line);
    return 0;
}

int gdiscatterweight_prs() {
    int v[4];
    double scale;
    if (getints(v, 4) || getreal(&scale)) return RC_SYNTAX;
    if (int rc = ruleA()) return rc;
    gdiscatterweight(v[0], serset_index(v[1]), serset_index(v[2]), serset_index(v[3]), scale);
    return 0;
}

int gdiscatterlabel_prs() {
    int v[4];
    if (getints(v, 4)) return RC_SYNTAX;
    const char* key = gettok(prsestdnp);
    if (!*key) return required("__key()");
    clskey labels = nullkey;
    const char* after = nullptr;
    // The token must be a key from end to end. after is looked at only when parse_keytext
    // succeeded, and characters left behind the key make the reference bad.
    if (parse_keytext(key, &labels, &after) || *after) return error(RC_CLSBADREF);
    if (int rc = ruleA()) return rc;
    gdiscatterlabel(v[0], serset_index(v[1]), serset_index(v[2]), serset_index(v[3]), labels);
    return 0;
}

int gdiscattervalue_prs() {
    int v[4];
    if (getints(v, 4)) return RC_SYNTAX;
    int saved, type = 0;
    // The type of the fourth number's variable is needed to choose or test the format, so the set
    // named by the first number is made current for a moment. It is given back before any return
    // below, whether it was found or not.
    serset_borrow(&saved);
    bool found = serset_set(v[0]) == 0;
    if (found) type = serset_vartype(serset_index(v[3]));
    serset_return(saved);
    // type is still 0 when the set was not found or its variable has no type, and both end here
    // without drawing.
    if (!found || type == 0) return RC_NOTFOUND;
    char fmt[64] = "";
    const char* t = gettok(prsestd);
    if (*t) {
        if (std::strcmp(t, "%") != 0) return error(RC_BADFORMAT_SPEC);
        // The percent sign is a token of its own and getfmt reads what follows it. The second
        // argument asks for a numeric format with 1 and a string format with 2, to match the
        // variable.
        int kind = getfmt(fmt, is_numtype(type) ? 1 : 2);
        if (kind < 0) return error(RC_BADFORMAT_SPEC);
        if (int rc = ruleA()) return rc;
    } else {
        // The line has already ended on this branch, so ruleA is not needed. Numbers get "%10.0g"
        // and strings "%s".
        copyz(fmt, is_numtype(type) ? "%10.0g" : "%s");
    }
    gdiscattervalue(v[0], serset_index(v[1]), serset_index(v[2]), serset_index(v[3]), fmt);
    return 0;
}

int gdinatscale_prs() {
    double lo, hi;
    int n;
    if (getreal(&lo) || getreal(&hi) || getint(&n)) return RC_SYNTAX;
    if (int rc = ruleA()) return rc;
    // The result of gdinatscale becomes the return code. The table lets this subcommand run
    // without an open drawing.
    return gdinatscale(lo, hi, n);
}

// ---- dispatch ------------------------------------------------------------------------------------

struct gdisubdf {
    const char* word;
    int minabbrev;   // 0: the full word
    bool needgraph;  // needs an open drawing
    // Called with the tokenizer just behind the subcommand word; its result is the result of the
    // command.
    int (*prs)();
};

int endcmd() {
    if (int rc = ruleA()) return rc;
    // The table does not ask for an open drawing here, so gdiend is also called when there is
    // none.
    gdiend();
    return 0;
}

// Rows are tried from the top. "scatterl" has 8 letters, too few for scatterlabel with its minimum
// of 10, and so means scatterline; "scatterlab" is the shortest form of scatterlabel. A new
// abbreviation has to be checked against the other rows.
const gdisubdf subs[] = {
    {"init", 0, false, gdiinit_prs},
    {"resetregs", 0, true, applier<gdiresetregs>},
    {"update", 0, true, applier<gdiupdate>},
    {"end", 0, false, endcmd},
    {"pen", 0, true, gdipen_prs},
    {"linergb", 0, true, rgbsetter<gdilinergb>},
    {"gm_linewidth", 0, true, gdigm_linewidth_prs},
    {"linedash", 0, true, gdilinedash_prs},
    {"penchange", 0, true, applier<gdipenchange>},
    {"scatterline_connect_type", 0, true, gdiconnect_type_prs},
    {"scatterline_connect_missing", 0, true, gdiconnect_missing_prs},
    {"record", 0, false, gdirecord_prs},
    {"maybedraw", 0, false, gdimaybedraw_prs},
    {"shadergb", 0, true, rgbsetter<gdishadergb>},
    {"shadelevel", 0, true, gdishadelevel_prs},
    {"shadepattern", 0, true, gdishadepattern_prs},
    {"shadechange", 0, true, applier<gdishadechange>},
    {"textrgb", 0, true, rgbsetter<gditextrgb>},
    {"textsize", 0, true, expsetter<gditextsize>},
    {"gm_textsize", 0, true, expsetter<gdigm_textsize>},
    {"textangle", 0, true, gditextangle_prs},
    {"texthalign", 0, true, gditexthalign_prs},
    {"textvalign", 0, true, gditextvalign_prs},
    {"textfont", 0, true, gditextfont_prs},
    {"textchange", 0, true, applier<gditextchange>},
    {"xalpha", 0, true, expsetter<gdixalpha>},
    {"xbeta", 0, true, expsetter<gdixbeta>},
    {"yalpha", 0, true, expsetter<gdiyalpha>},
    {"ybeta", 0, true, expsetter<gdiybeta>},
    {"gbeta", 0, true, expsetter<gdigbeta>},
    {"xtransform", 0, true, transformsetter<gdixtransform>},
    {"ytransform", 0, true, transformsetter<gdiytransform>},
    {"gm_jitter", 0, true, expsetter<gdigm_jitter>},
    {"jitterseed", 0, true, expsetter<gdijitterseed>},
    {"xbounds", 0, true, boundssetter<gdixbounds>},
    {"ybounds", 0, true, boundssetter<gdiybounds>},
    {"moveto", 0, true, twocoords<gdimoveto>},
    {"lineto", 0, true, twocoords<gdilineto>},
    {"rmoveto", 0, true, twocoords<gdirmoveto>},
    {"rlineto", 0, true, twocoords<gdirlineto>},
    {"gm_rmoveto", 0, true, twocoords<gdigm_rmoveto>},
    {"gm_rlineto", 0, true, twocoords<gdigm_rlineto>},
    {"line", 0, true, fourcoords<gdiline>},
    {"rectangle", 0, true, fourcoords<gdirectangle>},
    {"point", 0, true, twocoords<gdipoint>},
    {"cpoint", 0, true, gdicpoint_prs},
    {"sleep", 0, true, gdisleep_prs},
    {"text", 0, true, gditext_prs},
    {"ctext", 0, true, gdictext_prs},
    {"symbol", 0, true, gdisymbol_prs},
    {"symbolsize", 0, true, expsetter<gdisymbolsize>},
    {"gm_symbolsize", 0, true, expsetter<gdigm_symbolsize>},
    {"pointcloud", 0, true, gdipointcloud_prs},
    {"scatter", 0, true, [] { return gdiscatter_prs(0); }},
    {"scattervalue", 8, true, gdiscattervalue_prs},
    {"scatterlabel", 10, true, gdiscatterlabel_prs},
    {"scatterweight", 10, true, gdiscatterweight_prs},
    {"scatterline", 8, true, [] { return gdiscatter_prs(1); }},
    {"pieslice", 0, true, gdipieslice_prs},
    {"polybegin", 0, true, gdipolybegin_prs},
    {"polyend", 0, true, gdipolyend_prs},
    {"natscale", 0, false, gdinatscale_prs},
    {"tsnatscale", 0, false, tsnatscalecmd_wrk},
};
// Adding or removing a row stops the build until this number is changed as well.
static_assert(sizeof subs / sizeof subs[0] == 63, "the gdi subcommands");

}  // namespace

// gdi subcommand [arguments]
int gdi() {
    std::string w = gettok(prsestd);
    for (const gdisubdf& s : subs) {
        // A minimum of 0 asks for the exact word; otherwise cmdcmp accepts abbreviations down to
        // that length.
        bool hit = s.minabbrev ? cmdcmp(w.c_str(), s.word, s.minabbrev) != 0 : w == s.word;
        if (!hit) continue;
        // Tested before the parser runs, so without a drawing the arguments are not read and their
        // errors are not reported.
        if (s.needgraph && !CurGi) return errret("no current graph\n", RC_FILENOTFOUND);
        return s.prs();
    }
    return RC_UNRECOGNIZED;
}

}  // namespace dorir
