// Name stripes: elements, the parser of one written name, comparisons and lookups by name,
// equation name and equation number, text and variable lists, stripe objects, the macro
// functions rownames and kin, and the rownames/colnames/roweq/coleq subcommands.
#include "engine/base/strutil.h"
#include "engine/base/guards.h"
#include "engine/matrix/mstripe.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/data/dataset.h"
#include "engine/data/dm.h"
#include "engine/data/memory.h"
#include "engine/base/errors.h"
#include "engine/base/loopstate.h"
#include "engine/parse/varlist.h"
#include "engine/base/version.h"
#include "engine/matrix/matstore.h"
#include "engine/matrix/usbstate.h"
#include "engine/output/spout.h"
#include "engine/data/checks.h"
#include "engine/parse/parse.h"
#include "engine/parse/tokenizer.h"
#include "engine/parse/tsops.h"
#include "engine/parse/varlist.h"

namespace dorir {

// Null is taken as the empty string, and text that does not fit is cut to size - 1 bytes and
// terminated. Bytes after the terminator keep their old contents, so two equal fields can differ
// as raw memory and must be compared as strings.
static void copyfield(char* dst, size_t size, const char* src) {
    if (!src) src = "";
    size_t n = std::strlen(src);
    if (n > size - 1) n = size - 1;
    std::memcpy(dst, src, n);
    dst[n] = 0;
}

// ---- writing -----------------------------------------------------------------------------------

void put_eqname(mstripedf* e, const char* text) {
    // "No equation" is stored in one spelling, the empty string. Code that must keep the fact that
    // "_" was written, as parse_mstripe does, has to copy it into the field directly.
    if (!text || std::strcmp(text, "_") == 0) text = "";
    copyfield(e->eqname, sizeof e->eqname, text);
}

// Sets the element back to simple but leaves its equation and operator as they were, so one part
// of a name can be replaced alone.
void put_simple_siname(mstripedf* e, const char* name) {
    e->type = 0;
    copyfield(e->siname, sizeof e->siname, name);
}

void put_simple_opname(mstripedf* e, const char* op) {
    e->type = 0;
    copyfield(e->opname, sizeof e->opname, op);
}

void put_simple(mstripedf* e, const char* eq, const char* op, const char* name) {
    e->type = 0;
    put_eqname(e, eq);
    put_simple_opname(e, op);
    put_simple_siname(e, name);
}

void put_eqname_mstripe(mstripedf* s, int i, const char* eq) { put_eqname(&s[i], eq); }
void put_simple_mstripe(mstripedf* s, int i, const char* eq, const char* op, const char* name) { put_simple(&s[i], eq, op, name); }

// Merges a parsed name into an existing element, so that parts which were not written survive.
// Parsed "eq:" changes the equation and keeps "L.x"; parsed "x" keeps the equation, but replaces
// "L.x" as a whole and so drops the operator.
int update_mstripe(mstripedf* target, const mstripedf* parsed) {
    // The parser marks a written empty equation as "_", which passes this test and is then stored
    // as empty by put_eqname. That is how "_:x" clears an equation while plain "x" keeps it.
    if (parsed->eqname[0]) put_eqname(target, parsed->eqname);
    if (parsed->type != 0) return RC_SYNTAX;
    if (parsed->opname[0] || parsed->siname[0]) {
        target->type = 0;
        copyfield(target->opname, sizeof target->opname, parsed->opname);
        copyfield(target->siname, sizeof target->siname, parsed->siname);
    }
    return 0;
}

// ---- reading -----------------------------------------------------------------------------------

int get_eqname(const mstripedf* e, std::span<char> dst) {
    copyz(dst, e->eqname);
    return 0;
}

void get_eqname_mstripe(const mstripedf* s, int i, std::span<char> dst) {
    if (!s)
        dst[0] = 0;
    else
        copyz(dst, s[i].eqname);
}

// Element types 0 and 1 both succeed, but type 1 yields an empty operator; other types give an
// empty operator and 198.
int get_opname(const mstripedf* e, std::span<char> dst) {
    dst[0] = 0;
    if (e->type == 0) copyz(dst, e->opname);
    return e->type == 0 || e->type == 1 ? 0 : 198;
}

void get_opname_mstripe(const mstripedf* s, int i, std::span<char> dst) {
    dst[0] = 0;
    if (s && s[i].type == 0) copyz(dst, s[i].opname);
}

int get_siname(const mstripedf* e, std::span<char> dst) {
    dst[0] = 0;
    if (e->type != 0 && e->type != 1) return RC_SYNTAX;
    copyz(dst, e->siname);
    return 0;
}

// Makes up a name from the prefix and the position counted from 1 when there is no stripe or the
// element is not simple: prefix "r" and i = 2 give "r3".
void get_siname_mstripe(const mstripedf* s, int i, const char* prefix, std::span<char> dst) {
    if (s && s[i].type == 0) {
        copyz(dst, s[i].siname);
        return;
    }
    std::snprintf(dst.data(), dst.size(), "%s%d", prefix ? prefix : "", i + 1);
}

// With no prefix, a missing stripe or a non-simple element gives the bare position, such as "3"
// for i = 2. Returning the buffer lets the call stand inside an expression.
char* nameel_mstripe(const mstripedf* s, int i, std::span<char> dst) {
    get_siname_mstripe(s, i, nullptr, dst);
    return dst.data();
}

void get_names_mstripe(const mstripedf* s, int i, int* type, std::span<char> eq, std::span<char> op, std::span<char> name) {
    if (!s) {
        if (type) *type = 0;
        copyz(eq, "");
        copyz(op, "");
        // The index is used as passed, without the 1 that get_siname_mstripe adds: i = 3 gives
        // "_3".
        if (!name.empty()) std::snprintf(name.data(), name.size(), "_%d", i);
        return;
    }
    if (type) *type = s[i].type;
    copyz(eq, s[i].eqname);
    copyz(op, s[i].type == 0 ? s[i].opname : "");
    copyz(name, s[i].siname);
}

void get_sinames_mstripe(const mstripedf* s, int n, name_t* names) {
    for (int i = 0; i < n; i++) copyz(names[i], s[i].type == 0 ? s[i].siname : "");
}

// Gives the first position of "_cons" whatever its equation or operator. The null test inside the
// loop condition makes a missing stripe answer -1.
int find_cons_mstripe(const mstripedf* s, int count) {
    for (int i = 0; s && i < count; i++)
        if (s[i].type == 0 && std::strcmp(s[i].siname, "_cons") == 0) return i;
    return -1;
}

int has_recipe_mstripe(const mstripedf* s, int count) {
    for (int i = 0; s && i < count; i++)
        if (s[i].type == 0 && s[i].opname[0]) return 1;
    return 0;
}

// ---- parsing one written name ------------------------------------------------------------------

namespace {
// S1 is inside a quoted equation and S2 in the name after it. S3 and S4 are inside text opened by
// a double quote or by a backquote and double quote. S6 is unquoted text, S7 the unquoted name
// after a quoted equation, and S8 the point after the closing quote, where nothing may follow.
enum pstate { START, S1, S2, S3, S4, S6, S7, S8 };
}

static int badtext(int quiet) { return quiet ? 198 : error(RC_SYNTAX); }

static int badname(const std::string& text, int quiet) { return quiet ? 198 : error2(NAME_INVALID, text.c_str()); }

// Splits eq:op.name in one pass that records offsets into text, then checks the pieces and fills
// e. With bare_is_eq, a name written without a colon becomes the equation. When quiet, failures
// return 198 with no message. On failure e may be partly filled, so it is usable after a 0 return.
int parse_mstripe(const char* text, mstripedf* e, int quiet, int bare_is_eq) {
    std::memset(e, 0, sizeof *e);
    const int n = static_cast<int>(std::strlen(text));
    pstate st = START;
    bool haveeq = false, sawdot = false;
    int eqb = 0, eqe = 0;     // equation text [eqb, eqe)
    int opb = -1, ope = -1;   // operator text [opb, ope): from its start to the last dot
    int seg = 0;              // start of the current name segment
    int nb = 0, ne = -1;      // name [nb, ne); ne -1: to the end
    int i = 0;
    if (n == 0) return badtext(quiet);
    // An opening quote: a backquote and a double quote (q = 2) or a double quote (q = 1); one
    // more double quote opens a quoted equation.
    const int q = text[0] == '`' ? 2 : text[0] == '"' ? 1 : 0;
    if (q == 2 && text[1] != '"') return badtext(quiet);
    if (q && text[q] == '"') {
        st = S1;
        i = eqb = q + 1;
    } else if (q) {
        st = q == 2 ? S4 : S3;
        i = nb = seg = q;
    } else if (text[0] == ':') {
        haveeq = true;
        eqb = eqe = 0;
        st = S6;
        i = 1;
        nb = seg = 1;
    } else {
        st = S6;
        nb = seg = 0;
    }
    if (st == S1) {
        while (i < n && text[i] != '"') i++;
        if (i >= n) return badtext(quiet);
        // Reading one past i is within the string, since i < n and the terminator follows. In
        // `""eq":x"' the equation is [3, 5), the colon stands at 6 and the name starts at 7.
        if (text[i + 1] != ':') return badtext(quiet);
        eqe = i;
        haveeq = true;
        i += 2;
        nb = seg = i;
        st = S2;
    }
    for (; i < n; i++) {
        char c = text[i];
        if (c == '"') {
            if (st == S2) {
                // The quote that closes the whole text must be its last character, or be followed
                // by just the single quote that ends a compound quote.
                bool last = i == n - 1 || (i == n - 2 && text[i + 1] == '\'');
                if (!last) return badtext(quiet);
                ne = i;
                break;
            }
            if (st == S3 || st == S4) {
                int k = i + 1;
                if (st == S4 && text[k] == '\'') k++;
                // A colon after the closing quote means the quoted text was the equation: "eq":x
                // sets it to [1, 3) and moves on to offset 5. Otherwise the quotes held the whole
                // name, which ends here.
                if (text[k] == ':') {
                    if (haveeq) return badtext(quiet);
                    eqb = sawdot ? opb : seg;
                    eqe = i;
                    haveeq = true;
                    sawdot = false;
                    opb = ope = -1;
                    i = k;
                    nb = seg = k + 1;
                    st = S7;
                } else {
                    ne = i;
                    i = k - 1;
                    st = S8;
                }
                continue;
            }
            if (st == S6) {
                // In unquoted text a double quote is an ordinary character and stays in the name.
                ne = -1;
                continue;
            }
            return badtext(quiet);
        }
        if (c == ' ') {
            if (st == S2 || st == S7 || st == S8) return badtext(quiet);
            continue;
        }
        if (c == '.') {
            if (st == S8) return badtext(quiet);
            // The first dot fixes where the operator starts and later dots move its end. In L2.D.x
            // the operator is [0, 4), "L2.D", and the name starts at 5.
            if (!sawdot) opb = seg;
            sawdot = true;
            ope = i;
            nb = seg = i + 1;
            continue;
        }
        if (c == ':') {
            if (haveeq) return badtext(quiet);
            // Dots seen before the colon belong to the equation, not to an operator, so the text
            // is taken from the first segment: a.b:x gives equation "a.b". Clearing sawdot lets
            // the part after the colon have an operator of its own.
            eqb = sawdot ? opb : seg;
            eqe = i;
            haveeq = true;
            sawdot = false;
            opb = ope = -1;
            nb = seg = i + 1;
            continue;
        }
        if (st == S8) return badtext(quiet);
    }
    if (st == START || st == S1) return badtext(quiet);
    if (ne < 0) ne = n;
    if (ne < nb) ne = nb;
    std::string eq = haveeq ? std::string(text + eqb, static_cast<size_t>(eqe - eqb)) : std::string();
    std::string name(text + nb, static_cast<size_t>(ne - nb));
    if (haveeq) {
        // Names over 33 characters are refused here and below. The 36-byte fields hold 35, so an
        // accepted name is not cut when it is copied.
        if (eq.size() > 33) return badname(eq, quiet);
        put_eqname(e, eq.c_str());
    }
    if (sawdot) {
        std::string optext(text + opb, static_cast<size_t>(ope - opb));
        rcpdf r;
        int rc;
        {
            // sysflag is raised around the operator parser when quiet. The inner block bounds the
            // guard's life, so the code after it runs without the override.
            keep<u8> sys(sysflag, quiet ? 1 : sysflag);
            rc = rcpnormalize(&r, optext.c_str());
        }
        // Quietly the operator parser answers 1; an operator too long for its field is 198 too.
        if (rc) return (quiet || rc == RC_SYSLIMIT) ? 198 : rc;
        // When the bare name is to become the equation there is nowhere to keep an operator: it
        // has been checked above, but is not stored.
        if (!(bare_is_eq && !haveeq)) {
            const char* sp = rcpstr(&r, 0);
            // The operator field holds 19 characters; a longer spelling is refused.
            if (std::strlen(sp) >= sizeof e->opname) return badname(optext, quiet);
            put_simple_opname(e, sp);
        }
    }
    // A leading slash is short for an equation holding just a constant: "/sigma" gives equation
    // "sigma" and name "_cons". It names the equation itself, so "eq:/sigma" is refused.
    if (!name.empty() && name[0] == '/') {
        if (haveeq) return badname(name, quiet);
        std::string rest = name.substr(1);
        if (rest.size() > 33) return badname(rest, quiet);
        put_eqname(e, rest.c_str());
        put_simple_opname(e, "");
        put_simple_siname(e, "_cons");
        haveeq = true;
    } else {
        if (name.size() > 33) return badname(name, quiet);
        if (bare_is_eq && !haveeq) {
            put_eqname(e, name.c_str());
            haveeq = true;
        } else {
            put_simple_siname(e, name.c_str());
        }
    }
    // An equation that was written but came out empty, as in ":x" or "_:x", is marked "_". Lookups
    // and update_mstripe tell it from no equation at all by this mark.
    if (haveeq && !e->eqname[0]) copyz(e->eqname, "_");
    return 0;
}

// ---- comparing -----------------------------------------------------------------------------------

int cmp_names(const char* a, const char* b, int mode) {
    if (mode == 1) return std::strncmp(a, b, std::strlen(b)) == 0 ? 0 : 1;
    if (mode == 2 && !b[0]) return 0;
    return std::strcmp(a, b) == 0 ? 0 : 1;
}

// Lets an empty equation and "_" compare equal wherever either spelling turns up.
static const char* eqof(const char* eq) { return eq[0] ? eq : "_"; }

int cmp_eqnames(const mstripedf* e, const char* eq, int mode) {
    // An unwritten equation matches every equation in modes 1 and 2. This is tested before eqof,
    // which would turn it into "_" and so limit it to elements without an equation.
    if ((mode == 1 || mode == 2) && !eq[0]) return 0;
    return cmp_names(eqof(e->eqname), eqof(eq), mode);
}

int cmp_simple(const mstripedf* a, const mstripedf* b, int mode) {
    // Operators must be equal in every mode, so the pattern "x" does not match "L.x" even as an
    // abbreviation.
    if (std::strcmp(a->opname, b->opname) != 0) return 1;
    return cmp_names(a->siname, b->siname, mode);
}

// b is the pattern and the argument order matters in modes 1 and 2. Nonzero means no match; two
// non-simple elements of the same type and a matching equation give RC_SYNTAX, so callers should
// test against 0, not 1.
int cmp_mstripe(const mstripedf* a, const mstripedf* b, int mode, int eq_only) {
    if (a == b) return 0;
    int r = cmp_eqnames(a, b->eqname, mode);
    if (eq_only || r) return r;
    if (a->type != b->type) return 1;
    if (a->type != 0) return RC_SYNTAX;
    return cmp_simple(a, b, mode);
}

// ---- lookups --------------------------------------------------------------------------------------

int find_eq_mstripe(const mstripedf* s, int count, mstripedf* e, int quiet, int* first, int* last) {
    int i = 0, f = -1;
    if (!e->eqname[0]) {
        // A key without an equation stands for that of the first element, and e is changed to show
        // it. An empty stripe leaves e alone and ends as not found.
        if (count > 0) put_eqname(e, s[0].eqname);
        f = 0;
        i = 1;
    } else {
        for (; i < count; i++)
            if (cmp_mstripe(&s[i], e, 2, 1) == 0) break;
        if (i < count) {
            f = i;
            i++;
        }
    }
    if (f < 0 || count == 0) {
        if (quiet) return RC_NOTFOUND;
        return eqnotfound(e->eqname);
    }
    mstripedf key = s[f];
    for (; i < count; i++)
        if (cmp_eqnames(&s[i], key.eqname, 0) != 0) break;
    *first = f;
    *last = i - 1;
    return 0;
}

// Counts runs of equal equations from 1, so an equation that comes back later counts again: in a,
// a, b, a number 3 is the last element alone. A k below 1 ends as not found.
int find_eqnum_mstripe(const mstripedf* s, int count, int k, int quiet, int* first, int* last) {
    int run = 0, i = 0;
    while (i < count) {
        int j = i + 1;
        while (j < count && cmp_eqnames(&s[j], s[i].eqname, 0) == 0) j++;
        run++;
        if (run == k) {
            *first = i;
            *last = j - 1;
            return 0;
        }
        i = j;
    }
    if (quiet) return RC_NOTFOUND;
    char buf[24];
    std::snprintf(buf, sizeof buf, "%d", k);
    return eqnotfound(buf);
}

int find_eqname_mstripe(const mstripedf* s, int count, const char* text, int quiet, int* first, int* last) {
    mstripedf e;
    if (int rc = parse_mstripe(text, &e, quiet, 0)) return rc;
    // Text without a colon is parsed as a simple name, which is moved into the equation field. "_"
    // is put back by hand because put_eqname empties it, and an empty key would select the first
    // element's equation instead.
    if (!e.eqname[0] && e.type == 0) {
        put_eqname(&e, e.siname);
        if (!e.eqname[0]) copyz(e.eqname, "_");
        e.siname[0] = 0;
    }
    return find_eq_mstripe(s, count, &e, quiet, first, last);
}

// Empty text selects the first equation, "#3" the third run of equations, and other text is looked
// up as an equation name. Failures are reported, since quiet is 0 throughout.
int matfindeq(int* first, int* last, const char* text, int count, const mstripedf* s) {
    if (!text[0]) return find_eqnum_mstripe(s, count, 1, 0, first, last);
    if (text[0] == '#') {
        int k;
        if (cnvstoi(text + 1, &k)) return error(RC_SYNTAX);
        return find_eqnum_mstripe(s, count, k, 0, first, last);
    }
    return find_eqname_mstripe(s, count, text, 0, first, last);
}

// True for a name such as "eq:" that selects an equation. The operator is not looked at;
// idx_first_mstripe tests it separately.
static bool eqonly(const mstripedf* e) { return e->type == 0 && !e->siname[0] && e->eqname[0]; }

// Accepts a whole equation or one element. "eq:" gives the run's inclusive range; a single name
// gives its position in first and -1 in last, which callers must handle before using last as an
// end.
int idx_range_mstripe(const mstripedf* s, int count, const char* text, int quiet, int* first, int* last) {
    mstripedf e;
    if (int rc = parse_mstripe(text, &e, quiet, 0)) return rc;
    if (eqonly(&e)) return find_eq_mstripe(s, count, &e, quiet, first, last);
    *last = -1;
    // The comparison is exact, so a name without an equation matches just elements that have none.
    for (int i = 0; i < count; i++)
        if (cmp_mstripe(&s[i], &e, 0, 0) == 0) {
            *first = i;
            return 0;
        }
    return quiet ? 111 : gnrnotfound(text);
}

// Finds one position in the given cmp_names mode. Empty text gives 0 without looking at count, so
// the caller must know that the stripe has an element.
int idx_first_mstripe(const mstripedf* s, int count, const char* text, int mode, int quiet, int* index) {
    if (!text[0]) {
        *index = 0;
        return 0;
    }
    mstripedf e;
    // The parser runs quietly in both cases, so that text which is no valid name is reported as
    // not found rather than as a syntax error.
    if (int rc = parse_mstripe(text, &e, 1, 0)) return quiet ? rc : gnrnotfound(text);
    // An equation alone means its first element. The loop at the end compares operators exactly
    // and would miss an equation whose elements carry them.
    if (mode == 2 && eqonly(&e) && !e.opname[0]) {
        int f, l;
        if (find_eq_mstripe(s, count, &e, 1, &f, &l) == 0) {
            *index = f;
            return 0;
        }
    }
    if (mode == 1) {
        int hits = 0, hit = -1;
        for (int i = 0; i < count; i++) {
            // A full match wins at once, even after abbreviations have matched. With names "price"
            // and "pri", the text "pri" counts position 0 as a hit and then returns 1.
            if (cmp_mstripe(&s[i], &e, 2, 0) == 0) {
                *index = i;
                return 0;
            }
            if (cmp_mstripe(&s[i], &e, 1, 0) == 0) {
                hits++;
                hit = i;
            }
        }
        if (hits == 1) {
            *index = hit;
            return 0;
        }
        // "pri" against "price" and "priority" is ambiguous. When quiet, this and a missing name
        // give the same code.
        if (hits > 1) return quiet ? 111 : error2(NAME_AMBIGUOUS, text);
        return quiet ? 111 : gnrnotfound(text);
    }
    for (int i = 0; i < count; i++)
        if (cmp_mstripe(&s[i], &e, mode, 0) == 0) {
            *index = i;
            return 0;
        }
    return quiet ? 111 : gnrnotfound(text);
}

// ---- text -------------------------------------------------------------------------------------------

int string_from_mstripe(const mstripedf* s, int n, int mode, int brackets, int quoted, int size, char* dst) {
    std::string out;
    // Full names get compound quotes around the plain quotes of the equation, as in `""eq":L.x"',
    // which is the form parse_mstripe reads back through S1 and S2.
    bool q2 = quoted && !brackets && mode == 2;
    for (int i = 0; i < n; i++) {
        if (i > 0 && (out.empty() || out.back() != ' ')) out += ' ';
        if (q2) out += "`\"";
        if (mode == 0 || mode == 2) {
            std::string eq = s[i].eqname;
            // When equations are listed alone, an empty one needs a visible "_", or the list would
            // have fewer words than elements. In full names it is left out together with its
            // colon.
            if (eq.empty() && mode == 0) eq = "_";
            if (brackets) {
                out += "[" + eq + "]";
            } else if (!eq.empty()) {
                out += quoted ? "\"" + eq + "\"" : eq;
                if (mode == 2) out += ':';
            }
        }
        if (mode == 1 || mode == 2) {
            if (s[i].type != 0) return RC_SYNTAX;
            char buf[64];
            out += string_from_simple(&s[i], buf);
            if (q2) out += "\"'";
        }
        // The terminator needs room too: a size of 5 admits 4 characters. Spaces that would be
        // trimmed at the end still count.
        if (static_cast<int>(out.size()) >= size) return RC_SYSLIMIT;
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    std::memcpy(dst, out.c_str(), out.size() + 1);
    return 0;
}

char* string_from_simple(const mstripedf* e, std::span<char> dst) {
    if (e->opname[0])
        std::snprintf(dst.data(), dst.size(), "%s.%s", e->opname, e->siname);
    else
        std::snprintf(dst.data(), dst.size(), "%s", e->siname);
    return dst.data();
}

// ---- variable lists ----------------------------------------------------------------------------

int varlist_from_mstripe(const mstripedf* s, int count, int sys, int missing_ok, int* numbers, int* has_ops) {
    if (has_ops) *has_ops = 0;
    for (int i = 0; i < count; i++) {
        if (s[i].type != 0) return RC_SYNTAX;
        const char* name = s[i].siname;
        int v;
        if (std::strcmp(name, "_cons") == 0) {
            v = 0;
        } else if (!name[0]) {
            // An element without a name adds nothing to the system list, which can then be shorter
            // than the stripe; in the other form numbers[i] keeps its earlier value.
            continue;
        } else if (sys && vernum >= 800) {
            v = sysfindvar(name);
            if (!v) {
                if (!missing_ok) return varnotfound(name);
                v = -1;
            }
        } else {
            v = dorir_findvar(name, 1, !dorir_varabbrev);
            if (v < 0) {
                // dorir_findvar returns its error code negated, unlike sysfindvar above, where 0
                // means not found.
                if (!missing_ok) return -v;
                v = -1;
            }
        }
        rcpdf r{};
        bool op = s[i].opname[0] != 0;
        if (op) {
            // The operator is checked even when the caller takes plain numbers, which cannot carry
            // it; has_ops is how such a caller learns of it.
            if (int rc = rcpnormalize(&r, s[i].opname)) return rc;
            if (has_ops) *has_ops = 1;
        }
        if (sys) {
            if (lnvar >= maxvrl - 1) {
                errors(103);
                return RC_TOOMANYVARS;
            }
            varlist_vr[lnvar] = v;
            varlist_rcp[lnvar].recipe = nullptr;
            varlist_rcp[lnvar].var = v;
            // Operators are attached to real variables, not to "_cons" or missing ones. The slot
            // index is lnvar itself, so the count may go up only afterwards.
            if (op && v > 0)
                if (int rc = rcpattach(&r, lnvar)) return rc;
            lnvar++;
        } else {
            numbers[i] = v;
        }
    }
    return 0;
}

int sysvarlist_from_mstripe(const mstripedf* s, int count, int missing_ok, int* has_ops) {
    return varlist_from_mstripe(s, count, 1, missing_ok, nullptr, has_ops);
}

void sysvarlist_to_mstripe(mstripedf* s, const char* eq, int first, int end, int add_cons) {
    sysvarlist_to_mstripe(current_cmdline(), s, eq, first, end, add_cons);
}

// The reverse of varlist_from_mstripe: list entries [first, end) go to s[0] onwards, each with the
// equation eq. The caller must provide end - first elements, and one more when add_cons is set.
void sysvarlist_to_mstripe(const cmdline& line, mstripedf* s, const char* eq, int first, int end, int add_cons) {
    int k = 0;
    for (int i = first; i < end; i++, k++) {
        int v = realvarlist(line, i);
        const rcpdf* r = realrcp(line, i);
        // Variable numbers count from 1 and varlist from 0. Numbers of 0 or less are written as
        // "_cons".
        put_simple(&s[k], eq, r ? rcpstr(r, 0) : "", v > 0 ? varlist[v - 1] : "_cons");
    }
    if (add_cons) put_simple(&s[k], eq, "", "_cons");
}

// ---- stripe objects ------------------------------------------------------------------------------

int rowtype(int kind) {
    if (kind == DM_MATRIX) return DM_MATROWS;
    if (kind == DM_RMATRIX) return DM_RMATROWS;
    if (kind == DM_EMATRIX) return DM_EMATROWS;
    // Level kinds lie 64 apart: for level code lev the matrices are lev + 192, row names lev +
    // 256, column names lev + 320 and scalars lev + 64. mstripe_check walks at most 64 levels, so
    // these ranges do not overlap.
    return kind + 64;
}

int coltype(int kind) {
    if (kind == DM_MATRIX) return DM_MATCOLS;
    if (kind == DM_RMATRIX) return DM_RMATCOLS;
    if (kind == DM_EMATRIX) return DM_EMATCOLS;
    return kind + 128;
}

int scatype(int kind) {
    if (kind == DM_MATRIX) return DM_SCALAR;
    if (kind == DM_RMATRIX) return DM_RSCALAR;
    if (kind == DM_EMATRIX) return DM_ESCALAR;
    return kind - 128;
}

mstripedf* make_mstripe(const char* name, int kind, int count) {
    // The size is computed in 64 bits, so a large count does not overflow an int; a negative count
    // asks for no bytes.
    u64 size = sizeof(mstripedf) * static_cast<u64>(count > 0 ? count : 0);
    void* p = dmadd(name, kind, count, size);
    if (!p) return nullptr;
    dmheader(p)->level = 15;
    // Zeroing makes each element a valid simple one with no names, so callers may fill in just the
    // parts they need.
    if (size) std::memset(p, 0, size);
    return static_cast<mstripedf*>(p);
}

// A stripe of the right length is returned with its old names still in it; one of another length
// is replaced by a zeroed one. Callers that want fresh names must write every element.
mstripedf* declare_mstripe(const char* name, int data_kind, int cols, int count) {
    int kind = cols ? coltype(data_kind) : rowtype(data_kind);
    int len = 0;
    void* p = dmfind(name, kind, &len);
    if (p && len == count) return static_cast<mstripedf*>(p);
    if (p) dmrm(p);
    return make_mstripe(name, kind, count);
}

mstripedf* find_mstripe(const char* name, int kind, int* count) {
    int len = 0;
    void* p = dmfind(name, kind, &len);
    if (count) *count = p ? len : 0;
    return static_cast<mstripedf*>(p);
}

int copy_mstripe(const char* dst, int dst_cols, const char* src, int src_cols) {
    int dk = dst_cols ? DM_MATCOLS : DM_MATROWS;
    int sk = src_cols ? DM_MATCOLS : DM_MATROWS;
    if (dk == sk && std::strcmp(dst, src) == 0) return stopflag;
    if (!dmcp(dst, dk, src, sk, 1)) {
        // A failed copy counts as a memory error if the source exists. A source matrix without
        // names is no error.
        if (dmfind0(src, sk)) return RC_STOREMEM;
    }
    return stopflag;
}

int make_contig_mstripe(const char* name, int data_kind, int cols, const char* prefix) {
    // matset is given no kind, so dynmattype must be set first. It stays changed after the call.
    dynmattype = data_kind;
    matdf h;
    matset(name, &h);
    int n = cols ? h.cols : h.rows;
    int kind = cols ? coltype(data_kind) : rowtype(data_kind);
    if (void* old = dmfind0(name, kind)) dmrm(old);
    mstripedf* s = make_mstripe(name, kind, n);
    if (!s) return RC_STOREMEM;
    char buf[48];
    // Numbers start at 1: prefix "c" and three columns give c1, c2, c3. The new stripe was zeroed,
    // so equations and operators stay empty.
    for (int i = 0; i < n; i++) {
        std::snprintf(buf, sizeof buf, "%s%d", prefix, i + 1);
        put_simple_siname(&s[i], buf);
    }
    return stopflag;
}

int make_std_mstripe(const char* name, int data_kind) {
    if (int rc = make_contig_mstripe(name, data_kind, 0, "r")) return rc;
    return make_contig_mstripe(name, data_kind, 1, "c");
}

// ---- the integrity check -------------------------------------------------------------------------

// The stripes of the matrices of kind data_kind, rows and columns, against their matrices.
static std::string check_family(int data_kind) {
    char name[40];
    for (int cols = 0; cols < 2; cols++) {
        const int kind = cols ? coltype(data_kind) : rowtype(data_kind);
        int count = 0;
        for (void* p = dmnext(nullptr, name, kind, &count); p; p = dmnext(p, name, kind, &count)) {
            auto bad = [&](const std::string& what) {
                return "mstripe_check: the " + std::string(cols ? "column" : "row") + " names of matrix \"" + name + "\" (kind " +
                       std::to_string(data_kind) + ") " + what;
            };
            // The size is checked before the matrix is looked up: 3 elements must take exactly 3 *
            // 96 = 288 bytes.
            if (count < 0 || dmheader(p)->size != sizeof(mstripedf) * static_cast<u64>(count))
                return bad("record " + std::to_string(count) + " elements in " + std::to_string(dmheader(p)->size) + " bytes");
            const auto* h = static_cast<const matheaddf*>(dmfind0(name, data_kind));
            if (!h) return bad("stand without their matrix");
            const int want = cols ? h->cols : h->rows;
            if (count != want)
                return bad("hold " + std::to_string(count) + " elements for " + std::to_string(want) + (cols ? " columns" : " rows"));
        }
    }
    return {};
}

std::string estnames_check() {
    int count = 0;
    if (!find_mstripe("colnames", DM_ECOLNAMES, &count)) return {};
    for (const char* mat : {"_b", "VCE"}) {
        void* p = dmfind0(mat, DM_ESTRESULT);
        // An object of that name at another level is no matrix, and its header must not be read as
        // one.
        if (!p || dmheader(p)->level != USB_MATRIX) continue;
        const auto* h = static_cast<const matheaddf*>(p);
        const bool isb = mat[0] == '_';
        // A 2 x 3 "_b" needs 6 names, one per coefficient. "VCE" must be square with one name per
        // row.
        const int want = isb ? h->rows * h->cols : h->rows;
        if (count != want || (!isb && h->cols != want))
            return "the coefficient names hold " + std::to_string(count) + " elements for the " + std::to_string(h->rows) +
                   " x " + std::to_string(h->cols) + " matrix \"" + mat + "\"";
    }
    return {};
}

std::string mstripe_check() {
    for (int kind : {DM_MATRIX, DM_RMATRIX, DM_EMATRIX})
        if (std::string what = check_family(kind); !what.empty()) return what;
    // The returned matrices of each program level up to the current one.
    for (int lev = DM_LOCAL0; lev <= typelmac && lev < DM_LOCAL0 + 64; lev++)
        if (std::string what = check_family(lev + 192); !what.empty()) return what;
    // estnames_check leaves out the prefix because it can also be called alone; check_family puts
    // it in itself.
    if (std::string what = estnames_check(); !what.empty()) return "mstripe_check: " + what;
    return {};
}

// ---- the macro functions ------------------------------------------------------------------------

int matrownames_u(std::span<char> out, int cols, int mode) {
    if (out.empty()) return error(RC_SYSLIMIT);
    char* dst = out.data();
    dst[0] = 0;
    gettok(prsestd);
    bool paren = false;
    // After an opening parenthesis just the name is read. The closing one and whatever follows
    // stay with the tokenizer, so the option and end-of-text checks below are skipped.
    if (std::strcmp(token, "(") == 0) {
        paren = true;
        gettok(prsestd);
    }
    std::string name(token);
    if (name.size() > 32) name.resize(32);
    int kind = DM_MATRIX;
    std::string shown = name;
    bool estsaved = false;
    if (name == "r" || name == "e") {
        gettok(prsestd);
        // r and e can also be names of ordinary matrices. Without a parenthesis next, the token is
        // pushed back and the name stands for itself.
        if (std::strcmp(token, "(") == 0) {
            kind = name == "r" ? DM_RMATRIX : DM_EMATRIX;
            std::string letter = name;
            gettok(prsestd);
            name = token;
            if (name.size() > 32) name.resize(32);
            if (std::strcmp(gettok(prsestd), ")") != 0) {
                c_outlev = LEV_ERROR;
                spout21("too few ')'\n");
                return RC_UNBALANCED;
            }
            shown = letter + "(" + name + ")";
            // e(b) and e(V) are stored as "_b" and "VCE" among the estimation results and share
            // the stripe "colnames". shown keeps the written form for the error message.
            if (kind == DM_EMATRIX && (name == "b" || name == "V")) {
                estsaved = true;
                name = name == "b" ? "_b" : "VCE";
                kind = DM_ESTRESULT;
            }
        } else {
            ungettok();
        }
    }
    int quoted = 0;
    if (!paren) {
        gettok(prsestd);
        if (std::strcmp(token, ",") == 0) {
            gettok(prsestd);
            // The option may be shortened, as in "q" or "quo". The empty token is tested apart
            // because a comparison of length 0 would accept it.
            if (!token[0] || std::strncmp("quoted", token, std::strlen(token)) != 0) return error(RC_SYNTAX);
            quoted = 1;
            gettok(prsestd);
        }
        if (token[0]) return error(RC_SYNTAX);
    }
    dynmattype = kind;
    matdf h;
    if (!matset(name.c_str(), &h)) return matnotfound(shown.c_str());
    int count = 0;
    const mstripedf* s;
    if (estsaved) {
        if (!cols && name == "_b") {
            // The rows of e(b) have no stripe.
            std::string text;
            for (int i = 0; i < h.rows; i++) {
                if (i) text += ' ';
                // Two rows give "_ _" when equations are asked for and "y1 y2" otherwise.
                text += mode == 0 ? "_" : "y" + std::to_string(i + 1);
            }
            return copyz(out, text) ? 0 : error(RC_SYSLIMIT);
        }
        s = find_mstripe("colnames", DM_ECOLNAMES, &count);
    } else {
        s = find_mstripe(name.c_str(), cols ? coltype(kind) : rowtype(kind), &count);
    }
    if (!s) return 0;
    int rc = string_from_mstripe(s, count, mode, 0, quoted, static_cast<int>(out.size()), dst);
    if (rc == RC_SYSLIMIT) return error(RC_SYSLIMIT);
    return rc;
}

// ---- the rownames subcommand ------------------------------------------------------------------

int matrcnam(int bare_is_eq, int cols) {
    char name[40];
    matdf h;
    if (int rc = getmatname(name, &h)) return rc;
    if (int rc = gtokis('=')) return rc;
    int kind = cols ? DM_MATCOLS : DM_MATROWS;
    int n = cols ? h.cols : h.rows;
    if (void* old = dmfind0(mattemp2, kind)) dmrm(old);
    mstripedf* copy;
    if (dmfind0(name, kind)) {
        // Starting from a copy of the present names lets update_mstripe keep what was not written:
        // new equations leave the simple names in place.
        copy = static_cast<mstripedf*>(dmcp(mattemp2, kind, name, kind, 0));
    } else {
        copy = make_mstripe(mattemp2, kind, n);
    }
    if (!copy) return RC_STOREMEM;
    mstripedf e;
    bool any = false;
    // Tokens are split at blanks, so that colons, dots and slashes reach parse_mstripe within one
    // token.
    static const char prsemat[] = " ";
    for (int i = 0; i < n; i++) {
        gettok(prsemat);
        if (!token[0]) {
            // When the names run out, the last one is used for the remaining elements: "a b" on
            // three rows gives a, b, b. With no names given there is no last one to repeat, and
            // the copy stays as it is.
            if (!any) break;
            for (int j = i; j < n; j++)
                if (int rc = update_mstripe(&copy[j], &e)) return rc;
            break;
        }
        if (int rc = parse_mstripe(token, &e, 0, bare_is_eq)) return rc;
        any = true;
        if (int rc = update_mstripe(&copy[i], &e)) return rc;
    }
    // A token left over after n names means more names than rows or columns. The test comes before
    // the old stripe is removed.
    if (*gettok(prsemat)) return error(RC_CONFORM);
    if (void* old = dmfind0(name, kind)) dmrm(old);
    if (void* c = dmfind0(mattemp2, kind)) dmrename(c, name);
    return stopflag;
}

}  // namespace dorir
