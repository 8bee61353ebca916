// The translate frame (transl.h): the table, the shared messages, and the rows and readers of
// the translator command.
#include "engine/kernel/transl.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/platform.h"
#include "engine/base/reset.h"
#include "engine/base/strutil.h"
#include "engine/data/checks.h"
#include "engine/data/results.h"
#include "engine/graphics/gps.h"
#include "engine/kernel/settings.h"
#include "engine/output/spout.h"
#include "engine/parse/options.h"
#include "engine/parse/tokenizer.h"

namespace dorir {

// Finds translators by name in a table built from trtable.inc, and gives the translators and the
// translator command their common messages, option readers, settings rows and value readers. The
// tropt_ functions read options of a command already parsed and leave the field alone when the
// option is absent. Readers such as set_dnum take the next token of the command line instead, and
// store it only after the end of the line and the value have been checked. Word lists turn
// keywords into the integer codes kept in the preferences, and pagesize_word and scheme_word turn
// codes back into words.
u8 tr_first = 1;

static const resetter reset_here({tr_first});

namespace {

// Each TR row of the included list becomes one initializer, so its arguments must keep the field
// order of trentrydf.
#define TR(name, code, in, out, group, listed, family, eps) {name, code, in, out, group, listed, family, eps},
const trentrydf trtable[] = {
#include "engine/kernel/trtable.inc"
};
#undef TR

int errs(const std::string& text, int rc) { return errret((text + "\n").c_str(), rc); }

}  // namespace

// The rows this program knows: the window families only where graphs have windows.
static int rows() {
    int n = static_cast<int>(sizeof trtable / sizeof trtable[0]);
    // Rows are dropped from the end backwards until one of another family is met, so the window
    // families must stand last in the table. A window row placed before a text row would still be
    // found in console mode.
    if (dorir_console)
        while (n > 0 && tr_windowfamily(trtable[n - 1].family)) n--;
    return n;
}

// Searches only the rows that rows() admits, so in console mode a window translator's name gives
// null just as an unknown one does. The result points into the static table and must not be freed.
const trentrydf* tr_lookup(const char* name) {
    for (int i = 0, n = rows(); i < n; i++)
        if (std::strcmp(name, trtable[i].name) == 0) return &trtable[i];
    return nullptr;
}

// Since 0 reports a missing name, no row can use it as its code.
int tr_check_todo(const char* name) {
    const trentrydf* e = tr_lookup(name);
    return e ? e->code : 0;
}

const trentrydf* tr_table(int* n) {
    *n = rows();
    return trtable;
}

// Does not test tr_first itself: a caller that wants the setup done once has to look at the flag
// first.
void init_tr() {
    init_tr_graph();
    tr_first = 0;
}

int filewritten(const char* name, const char* format) {
    keep lev(c_outlev, u8{LEV_TEXT});
    spout21((std::string("(file ") + name + " written in " + format + " format)\n").c_str());
    return 0;
}

// Codes without a case of their own, such as the 8 that tr_Graph2ps passes for a graph it can't
// find, get the default message.
int transerr(int code) {
    switch (code) {
    case 1: return errs("could not initialize input file", 603);
    case 2: return errs("no Graph window open", 601);
    case 3: return errs("could not read from Graph window", 692);
    case 4: return errs("could not initialize printer", 693);
    case 5: return errs("error sending to printer", 693);
    case 7: return errs("error creating metafile", 693);
    default: return errs("could not find Graph window", 693);
    }
}

// Trims blanks only, then tries the rest as a quoted string and falls back to the trimmed text.
// Two blanks followed by "my graph" in quotes give my graph; a text of blanks alone gives an empty
// string.
std::string get_gname(const char* text) {
    std::string s = text;
    size_t a = s.find_first_not_of(' ');
    if (a == std::string::npos) return "";
    size_t b = s.find_last_not_of(' ');
    s = s.substr(a, b - a + 1);
    const char *st, *en, *rest;
    if (!parse_quoted_string(s.c_str(), &st, &en, &rest) && st && en && en >= st) return std::string(st, en);
    return s;
}

// ---- options ----------------------------------------------------------------------------------

int tropt_onoff(const char* name, int min, u8* field, bool* given) {
    char b[40];
    findargn(name, min, b, sizeof b, 1);
    if (!b[0]) return 0;
    if (std::strcmp(b, "on") == 0) *field = 1;
    else if (std::strcmp(b, "off") == 0) *field = 0;
    else return required("on or off");
    if (given) *given = true;
    return 0;
}

// The number is parsed and range-checked in a local, so field changes only when both pass. given
// is never set to false here, so the caller must clear it first.
int tropt_num(const char* name, int min, double lo, double hi, double* field, bool* given) {
    char b[33];
    findargasis(name, min, b, sizeof b);
    if (!b[0]) return 0;
    std::string t = b;
    double v;
    if (int rc = checkdbl(t.c_str(), &v)) return rc;
    if (int rc = dchkrange(name, v, lo, hi)) return rc;
    *field = v;
    if (given) *given = true;
    return 0;
}

// Absence is not reported, so a caller that has to know presets field to a marker, as
// scheme_pen_options does with -1.
int tropt_int(const char* name, int min, int* field) {
    char b[33];
    findargasis(name, min, b, sizeof b);
    if (!b[0]) return 0;
    int v;
    if (chkifint(b) || cnvstoi(b, &v)) return invalidint(b);
    *field = v;
    return 0;
}

void tropt_text(const char* name, int min, char* field, int size) {
    char b[246];
    findargn(name, min, b, sizeof b, 1);
    if (!b[0]) return;
    std::string t = b;
    if (t.size() > 47) t.resize(47);
    copyz(field, static_cast<size_t>(size), t);
}

// ---- rows --------------------------------------------------------------------------------------

int query_out(const char* name, const char* value, const char* name2, const char* value2) {
    keep lev(c_outlev);
    c_outlev = LEV_TEXT;
    int n = static_cast<int>(std::strlen(name));
    // Right-aligns the name in 22 columns: scheme has 6 letters and gets 16 blanks. With the blank
    // before the bar this fills the 23 columns that the rules draw for the first part.
    spout21((std::string(n < 22 ? static_cast<size_t>(22 - n) : 0, ' ') + name).c_str());
    spoutkdm(" {c |} ");
    c_outlev = LEV_RESULT;
    spout21(value);
    retval_set_local(name, value);
    // An empty name2 leaves out the second half, which is what query_out1 uses. A single blank
    // still draws the column but stores no result, as it is no name to store under.
    if (*name2) {
        c_outlev = LEV_TEXT;
        // The middle part has 33 columns for value and name2 together: on and mag leave 33 - 2 - 3
        // = 28 blanks between them. A negative pad counts as none.
        int pad = 33 - static_cast<int>(std::strlen(value)) - static_cast<int>(std::strlen(name2));
        spout21((std::string(pad > 0 ? static_cast<size_t>(pad) : 0, ' ') + name2).c_str());
        spoutkdm(" {c |} ");
        c_outlev = LEV_RESULT;
        spout21(value2);
        if (std::strcmp(name2, " ") != 0) retval_set_local(name2, value2);
    }
    return newline();
}

int query_out1(const char* name, const char* value) { return query_out(name, value, "", ""); }

int query_rule(const char* zazi) {
    keep lev(c_outlev, u8{LEV_TEXT});
    // A rule is sent as zazi, which keeps the colour left by the line before, so the text colour
    // has to be set explicitly first.
    spout_setcoloroflev();
    spoutkdm(zazi);
    return newline();
}

const char* onoff(int flag) { return flag ? "on" : "off"; }

std::string fmt2f(double v) {
    char b[64];
    std::snprintf(b, sizeof b, "%.2f", v);
    return b;
}

// ---- readers -------------------------------------------------------------------------------------

int invalidopt(const char* word) { return errs(std::string("\"") + word + "\" invalid option", 198); }

int invalidopt2(const char* setting, const char* word) {
    return errs(std::string(setting) + " \"" + word + "\" invalid ", 198);
}

int invalidint(const char* word) { return errs(std::string("\"") + word + "\" found where integer expected", 198); }

int checkdbl(const char* text, double* out) {
    if (cnvstoz(text, out, 0)) return errs(std::string(text) + " found where number expected", 198);
    return 0;
}

int set_text(char* field, int size) {
    const char* t = gettok(prsestd);
    if (t[0] != '"') return errs("\"\" required", 198);
    std::string s = t + 1;
    if (s.size() > 47) s.resize(47);
    copyz(field, static_cast<size_t>(size), s);
    return 0;
}

int set_inum(int* field) {
    std::string t = gettok(prsenum);
    if (t.empty()) return error(RC_SYNTAX);
    // Extra words are reported before the number is looked at, and field is still untouched then.
    if (int rc = vereol(1)) return rc;
    int v;
    if (chkifint(t.c_str()) || cnvstoi(t.c_str(), &v)) return invalidint(t.c_str());
    *field = v;
    return 0;
}

int set_dnum(double* field, const char* name, double min, double max) {
    std::string t = gettok(prsenum);
    if (t.empty()) return error(RC_SYNTAX);
    if (int rc = vereol(1)) return rc;
    double v;
    if (int rc = checkdbl(t.c_str(), &v)) return rc;
    if (int rc = dchkrange(name, v, min, max)) return rc;
    *field = v;
    return 0;
}

static std::string lowerword(const char* t) {
    std::string s = t;
    // The cast keeps tolower defined for bytes above 127, which are negative where char is signed.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

int set_scheme_gph(int* field) {
    std::string t = gettok(prsestd);
    if (t.empty()) return error(RC_SYNTAX);
    if (int rc = vereol(1)) return rc;
    std::string w = lowerword(t.c_str());
    // min is the shortest length accepted: mono will do for monochrome, while custom1 to custom3
    // differ only in their last character and need all 7.
    static const struct {
        const char* word;
        int min, code;
    } schemes[] = {{"blackbg", 5, 0}, {"whitebg", 5, 1}, {"monochrome", 4, 2},
                   {"custom1", 7, 3}, {"custom2", 7, 4}, {"custom3", 7, 5}};
    for (const auto& s : schemes)
        if (cmdcmp(w.c_str(), s.word, s.min)) {
            *field = s.code;
            return 0;
        }
    return invalidopt2("scheme", t.c_str());
}

int scheme_code(const std::string& w) {
    // Text schemes are numbered apart from graph schemes: monochrome is 0 here but 2 in
    // set_scheme_gph. scheme_word lists the same words in code order and has to change along with
    // this list.
    static const struct {
        const char* word;
        int min, code;
    } schemes[] = {{"monochrome", 4, 0}, {"color", 5, 1}, {"custom1", 7, 2}, {"custom2", 7, 3}};
    for (const auto& s : schemes)
        if (cmdcmp(w.c_str(), s.word, s.min)) return s.code;
    return -1;
}

const char* scheme_word(int scheme) {
    static const char* const words[] = {"monochrome", "color", "custom1", "custom2"};
    return scheme >= 0 && scheme <= 3 ? words[scheme] : nullptr;
}

int set_scheme(int* field) {
    std::string t = gettok(prsestd);
    if (t.empty()) return error(RC_SYNTAX);
    if (int rc = vereol(1)) return rc;
    int k = scheme_code(lowerword(t.c_str()));
    if (k < 0) return invalidopt2("scheme", t.c_str());
    *field = k;
    return 0;
}

int set_ort(int* field) {
    std::string t = gettok(prsestd);
    if (t.empty()) return error(RC_SYNTAX);
    if (t.size() > 19) t.resize(19);
    if (int rc = vereol(1)) return rc;
    if (cmdcmp(t.c_str(), "portrait", 1)) {
        *field = 0;
        return 0;
    }
    if (cmdcmp(t.c_str(), "landscape", 1)) {
        *field = 1;
        return 0;
    }
    return invalidopt2("orientation", t.c_str());
}

void get_page(int pagesize, double* width, double* height) {
    switch (pagesize) {
    case 1: *width = 8.5, *height = 14; break;
    case 2: *width = 7.5, *height = 10; break;
    case 3: *width = 8.27, *height = 11.69; break;
    // Custom has no size of its own, so width and height must already hold usable values. An
    // unknown code, by contrast, falls to the letter size of 8.5 by 11.
    case 4: break;
    default: *width = 8.5, *height = 11; break;
    }
}

const char* pagesize_word(int pagesize) {
    static const char* const words[] = {"letter", "legal", "executive", "A4", "custom"};
    return pagesize >= 0 && pagesize <= 4 ? words[pagesize] : nullptr;
}

// A named size overwrites width and height along with the code, custom changes the code alone, and
// an unknown word changes nothing.
bool set_pagei(const std::string& word, int* pagesize, double* width, double* height) {
    std::string w = lowerword(word.c_str());
    static const struct {
        const char* word;
        int min, code;
    } sizes[] = {{"custom", 6, 4}, {"letter", 6, 0}, {"legal", 5, 1}, {"executive", 4, 2}, {"a4", 2, 3}};
    for (const auto& s : sizes)
        if (cmdcmp(w.c_str(), s.word, s.min)) {
            *pagesize = s.code;
            get_page(s.code, width, height);
            return true;
        }
    return false;
}

int set_page(int* pagesize, double* width, double* height) {
    std::string t = gettok(prsestd);
    if (t.empty()) return error(RC_SYNTAX);
    if (int rc = vereol(1)) return rc;
    if (!set_pagei(t, pagesize, width, height)) return invalidopt2("pagesize", t.c_str());
    return 0;
}

int set_onoff(u8* field) { return onoffwrk(field, 1); }

}  // namespace dorir
