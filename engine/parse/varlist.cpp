// Variable lists.
//
// Grammar of a list of existing variables (tokens read with prsestd2, so *, ? and ~ stay in
// words):
//   list    := { element | "(" { element } ")" }          at most 5 groups, not nested
//   element := "_all" | name ["-" name] | pattern | opelem
//   pattern := a name with * (any run), ? (one character) or ~ (one variable, like *)
//   opelem  := ops "." name | ops ".(" inner { inner } ")"   ops may hold "(" numlist ")"
//   inner   := [innerop "."] name
// Grammar of a list of new variables (tokens read with prsestd):
//   list    := { [type] element | type "(" { element } ")" }
//   element := "_skip" ["(" # ")"] | name [":" label] | name "-" name [":" label]
// The list ends at the end of the line, a keyword (with using if in % = ,) or a token that
// begins with "[", which is pushed back for the caller.
#include "engine/parse/varlist.h"

#include <cctype>
#include <cstring>
#include <numeric>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/guards.h"
#include "engine/base/strutil.h"
#include "engine/data/dataset.h"
#include "engine/data/memory.h"
#include "engine/data/vartype.h"
#include "engine/base/errors.h"
#include "engine/base/loopstate.h"
#include "engine/output/spout.h"
#include "engine/output/textwidth.h"
#include "engine/data/checks.h"
#include "engine/parse/fvterms.h"
#include "engine/parse/numlist.h"
#include "engine/parse/parse.h"
#include "engine/parse/tokenizer.h"
#include "engine/parse/tsops.h"
#include "engine/base/reset.h"

namespace dorir {

// Reads variable lists from the tokenizer and shortens variable names for display. ssvlist looks
// at the first token and hands on to existinglist or newlist, whose elements end up in vlappend,
// which fills varlist_vr and varlist_rcp side by side and counts them in lnvar. An element
// function starts with its token already current and leaves the tokenizer so that the next gettok
// gives the token after the element. Option lists share the name and pattern code, with a sinkdf
// sending the variables to the caller's array. abvar stands apart: it tries ever weaker ways to
// cut a name, checking them against the dataset's other names.
u8 deftype = ST_FLOAT;
u8 dorir_varabbrev = 1;

int nblist = 0;
int blist[6];
u8 vrange = 0;
const char esamplename[] = "(e)";
char abvarret[64];

static const resetter reset_here({deftype, dorir_varabbrev, nblist, blist, vrange, abvarret});

bool isesample(int v) { return std::strcmp(varlist[v - 1], esamplename) == 0; }

int vlistinvalid() { return errret("invalid varlist\n", RC_SYNTAX); }

int ambiguous(const char* name) {
    spout21((std::string(name) + " ambiguous abbreviation\n").c_str());
    return RC_NOTFOUND;
}

int vlappend(int v) {
    // The list is full at maxvrl - 1 entries. The recipe is cleared because the slot may still
    // hold one from an earlier list; opervlist attaches the new one afterwards.
    if (lnvar + 1 >= maxvrl) return error(RC_TOOMANYVARS);
    varlist_vr[lnvar] = v;
    varlist_rcp[lnvar].recipe = nullptr;
    varlist_rcp[lnvar].var = v;
    lnvar++;
    return 0;
}

int vartypeerr(const std::string& label, int v, int want) {
    std::string text = label.empty() ? "" : label + ":  ";
    text += var_name(v);
    text += want == 1 ? ":  string variable not allowed\n" : ":  numeric variable not allowed\n";
    return errret(text.c_str(), RC_TYPEMISMATCH);
}

int numvarlist() {
    for (int i = 0; i < lnvar; i++) {
        const int v = realvarlist(i);
        // "_skip" entries are -1 and stand for no variable, so the range is tested before typlist
        // is indexed.
        if (v > 0 && v <= nvar && is_strtype(typlist[v - 1])) return vartypeerr("", v, 1);
    }
    return 0;
}

// ---- elements of existing variables ----------------------------------------------------------

// Where the variables of one element go: the parsed list or an option's array.
struct sinkdf {
    int* dst;    // the option's array; null for the parsed list
    int* count;  // its count
    int max;     // its capacity
};

static int sinkadd(const sinkdf& s, int v) {
    if (!s.dst) return vlappend(v);
    if (*s.count >= s.max) return error(RC_TOOMANYVARS);
    s.dst[(*s.count)++] = v;
    return 0;
}

// Greedy matching that goes back only to the latest "*": star is its place and mark the name
// position up to which it reaches. With "a*bc" and "abbc" the star first takes nothing, "c" fails
// against the second "b", the star then takes one character and the rest matches. "~" has no
// meaning here; callers turn it into "*" first.
bool wildmatch(const char* pattern, int plen, const char* name, int nlen) {
    int p = 0, n = 0, star = -1, mark = 0;
    while (n < nlen) {
        if (p < plen && (pattern[p] == '?' || (pattern[p] != '*' && pattern[p] == name[n]))) {
            p++;
            n++;
        } else if (p < plen && pattern[p] == '*') {
            star = p++;
            mark = n;
        } else if (star >= 0) {
            p = star + 1;
            n = ++mark;
        } else {
            return false;
        }
    }
    while (p < plen && pattern[p] == '*') p++;
    return p == plen;
}

// Every variable but "(e)" whose name the pattern matches, in dataset order.
static std::vector<int> matching(const std::string& pattern) {
    std::vector<int> out;
    for (int v = 1; v <= nvar; v++) {
        if (isesample(v)) continue;
        const char* n = varlist[v - 1];
        if (wildmatch(pattern.data(), static_cast<int>(pattern.size()), n, static_cast<int>(std::strlen(n))))
            out.push_back(v);
    }
    return out;
}

// A pattern element (the token holds *, ? or ~).
static int patternelem(const std::string& tok, const sinkdf& s) {
    bool tilde = tok.find('~') != std::string::npos;
    bool wild = tok.find_first_of("*?") != std::string::npos;
    if (tilde && wild) return errret((tok + ":  may not combine ~ and *-or-? notation\n").c_str(), RC_SYNTAX);
    std::string pat = tok;
    for (char& c : pat)
        if (c == '~') c = '*';
    std::vector<int> m = matching(pat);
    if (m.empty()) return errret(("variable " + tok + " not found\n").c_str(), RC_NOTFOUND);
    // "~" promises a single variable, so several matches are an error, while "*" and "?" add them
    // all.
    if (tilde && m.size() > 1) {
        keep outlev(c_outlev, LEV_ERROR);
        int rc = ambiguous(tok.c_str());
        return rc;
    }
    for (int v : m)
        if (int rc = sinkadd(s, v)) return rc;
    return 0;
}

// One element of existing variables that is no operator element: "_all", a pattern, a name
// or a range. The element's token is tok; a range's "-" and end are read from the tokenizer.
static int nameelem(const char* tok, const sinkdf& s) {
    if (std::strcmp(tok, "_all") == 0) {
        for (int v = 1; v <= nvar; v++)
            if (!isesample(v))
                if (int rc = sinkadd(s, v)) return rc;
        return 0;
    }
    std::string name(tok, strnlen(tok, 32));
    if (name.find_first_of("*?~") != std::string::npos) return patternelem(name, s);
    int first = dorir_findvar(name.c_str(), 1, !dorir_varabbrev);
    if (first < 0) return -first;
    if (int rc = sinkadd(s, first)) return rc;
    int last;
    // The first variable is already added, so the loop starts after it. Without a "-", last equals
    // first and the loop adds nothing.
    if (int rc = vlrangeend(first, prsestd2, &last)) return rc;
    for (int v = first + 1; v <= last; v++)
        if (!isesample(v))
            if (int rc = sinkadd(s, v)) return rc;
    return 0;
}

int vlrangeend(int first, const char* breakset, int* last) {
    *last = first;
    // Reading ahead is the only way to see a range. A token other than "-" is pushed back for the
    // next reader, and the range is the single variable first.
    if (std::strcmp(gettok(breakset), "-") != 0) {
        ungettok();
        return 0;
    }
    gettok(breakset);
    std::string endname(token, strnlen(token, 32));
    int v = dorir_findvar(endname.c_str(), 1, !dorir_varabbrev);
    if (v < 0) return -v;
    if (v < first) return errret("Variables out of order\n", RC_NOTFOUND);
    *last = v;
    return 0;
}

int ssvlist1() {
    // An element has operators when "(" follows the token, as in "L(1/3).x", or when a dot stands
    // after its first character, as in "L.x". The test of token[0] keeps token + 1 inside an empty
    // token's text.
    if (gettok_next_char() == '(' || (token[0] && std::strchr(token + 1, '.'))) return opervlist();
    return nameelem(token, sinkdf{nullptr, nullptr, 0});
}

// ---- operator elements ------------------------------------------------------------------------

int operelement(const char* start, const char** split, const char** varbeg, const char** varend,
                const char** end) {
    // Finds where the element ends and where its operators stop. Blanks, commas and "[" end it
    // only outside parentheses, and so does an unmatched ")". "L(1/2).x" splits at its last dot;
    // "L(1/2).(x y)" ends in ")" and splits at its last "(", with "x y" as the variables.
    int depth = 0;
    const char* p = start;
    for (; *p; p++) {
        char c = *p;
        if (depth == 0 && (c == ' ' || c == ',' || c == '[')) break;
        if (c == '(') {
            depth++;
        } else if (c == ')') {
            if (depth == 0) break;
            depth--;
        }
    }
    if (depth > 0) return vlistinvalid();
    *end = p;
    const char* open = nullptr;
    const char* dot = nullptr;
    for (const char* q = start; q < p; q++) {
        if (*q == '(') open = q;
        if (*q == '.') dot = q;
    }
    if (p > start && p[-1] == ')' && open) {
        *split = open;
        *varbeg = open + 1;
        *varend = p - 1;
        return 0;
    }
    if (!dot) return vlistinvalid();
    *split = dot;
    *varbeg = dot + 1;
    *varend = p;
    return 0;
}

// Cuts the operators around their first number list: "L(1/3)D" gives before "L", numbers 1, 2, 3
// and after "D". A count of 0 tells extractrecipe that there is no list and that before holds the
// whole text. A second list stays in after, where rcpnormalize refuses its "(".
int initextractrecipe(operelemdf* rec, const char* start, const char* split) {
    std::string op(start, split);
    rec->count = 0;
    rec->before[0] = rec->after[0] = 0;
    if (op.size() >= RCP_TEXTMAX) return rcptoolong(op.c_str());
    size_t open = op.find('(');
    if (open == std::string::npos) {
        std::memcpy(rec->before, op.c_str(), op.size() + 1);
        return 0;
    }
    int depth = 0;
    size_t close = std::string::npos;
    for (size_t i = open; i < op.size(); i++) {
        if (op[i] == '(') depth++;
        if (op[i] == ')' && --depth == 0) {
            close = i;
            break;
        }
    }
    if (close == std::string::npos) return vlistinvalid();
    std::string before = op.substr(0, open), list = op.substr(open + 1, close - open - 1), after = op.substr(close + 1);
    std::memcpy(rec->before, before.c_str(), before.size() + 1);
    std::memcpy(rec->after, after.c_str(), after.size() + 1);
    int n = sinumlist(list.c_str(), rec->numbers, 1, 100, NL_LOWER | NL_UPPER, -2147483000, 2147483000, nullptr);
    if (n < 0) {
        keep outlev(c_outlev, LEV_ERROR);
        spout21(op.c_str());
        newline();
        spout21("numlist in operator invalid\n");
        return RC_SYNTAX;
    }
    rec->count = n;
    return 0;
}

// Returns 1 with the operator text for number i and 0 past the last, which ends the caller's loop.
// Without a list there is exactly one text, at i = 0.
int extractrecipe(std::span<char> dst, const operelemdf* rec, int i) {
    if (rec->count == 0) {
        if (i != 0) return 0;
        copyz(dst, rec->before);
        return 1;
    }
    if (i >= rec->count) return 0;
    std::snprintf(dst.data(), dst.size(), "%s%d%s", rec->before, rec->numbers[i], rec->after);
    return 1;
}

// Rereads the group from its start for each i and returns -1 past the last name; other failures
// come back as positive codes. The tokenizer is borrowed because the outer command line is still
// being read, and tok is a copy because restoring overwrites the token buffer.
int extractvariable(int* var, std::span<char> innerop, const char* split, const char* end, int i) {
    std::string part(split, end);
    tokguard saved;
    settok(part.c_str());
    std::string tok;
    for (int k = 0; k <= i; k++) {
        tok = gettok(prsevar);
        if (tok.empty()) {
            return -1;
        }
    }
    saved.restore();
    size_t dot = tok.find('.');
    std::string inner = dot == std::string::npos ? "" : tok.substr(0, dot);
    std::string name = dot == std::string::npos ? tok : tok.substr(dot + 1);
    if (inner.size() >= RCP_TEXTMAX) return rcptoolong(inner.c_str());
    copyz(innerop, inner);
    int v = genfindvar(name.c_str());
    if (v < 0) return -v;
    if (is_strtype(typlist[v - 1])) return tsstringvar(v);
    *var = v;
    return 0;
}

int operelement_each(operattachfn attach, void* ctx) {
    if (parinfo.tsok == ABLE_NOTALLOWED) return error(RC_TSOP_NOTALLOWED);
    // The element can span several tokens, so it is read from the line itself, starting where the
    // current token began.
    const char* start = lwheretok();
    if (!start) return vlistinvalid();
    const char *split, *vb, *ve, *end;
    if (int rc = operelement(start, &split, &vb, &ve, &end)) return rc;
    operelemdf rec;
    if (int rc = initextractrecipe(&rec, start, split)) return rc;
    struct vardf {
        int var;
        std::string inner;
    };
    std::vector<vardf> vars;
    char inner[RCP_TEXTMAX];
    // All variables are looked up before any is attached, so an unknown name adds nothing to the
    // list.
    for (int i = 0;; i++) {
        int v = 0;
        int rc = extractvariable(&v, inner, vb, ve, i);
        if (rc == -1) break;
        if (rc) return rc;
        vars.push_back({v, inner});
    }
    char op[2 * RCP_TEXTMAX + 16];
    // Each variable takes all its operators before the next one: "L(1/2).(x y)" gives L.x, L2.x,
    // L.y, L2.y. An inner operator is put after the outer, so "L2" and "D" read as "L2D".
    for (const vardf& vd : vars) {
        for (int j = 0; extractrecipe(op, &rec, j); j++) {
            std::string text = std::string(op) + vd.inner;
            rcpdf r;
            if (int rc = rcpnormalize(&r, text.c_str())) return rc;
            if (int rc = attach(vd.var, &r, ctx)) return rc;
        }
    }
    // Moves the cursor past the whole element, of which the tokenizer had read only the first
    // token.
    settok(end);
    return 0;
}

int opervlist() {
    return operelement_each(
        [](int var, const rcpdf* r, void*) {
            // vlappend must come first, because rcpattach works on the new entry and reads its
            // variable from varlist_vr.
            if (int rc = vlappend(var)) return rc;
            return rcpattach(r, lnvar - 1);
        },
        nullptr);
}

// ---- elements of new variables ----------------------------------------------------------------

int get_stub(std::span<char> dst, const char* name) {
    // "var12" gives "var". A name without trailing digits cannot start a numbered range and is
    // refused.
    size_t n = std::strlen(name);
    size_t k = n;
    while (k > 0 && std::isdigit(static_cast<unsigned char>(name[k - 1]))) k--;
    if (k == n) return RC_SYNTAX;
    copyz(dst, std::string_view(name, k));
    return 0;
}

int chk_stub(const char* stub, const char* name) {
    return std::strncmp(stub, name, std::strlen(stub)) == 0 ? 0 : 198;
}

// Attaches the value-label name after ":" to variables first..nvar.
static int labelnew(int first, int type) {
    if (is_strtype(type)) return error(RC_LABELSTRING);
    gettok(prsestd);
    std::string lab(token, strnlen(token, 32));
    // New variables are added at the end of the dataset, so first..nvar is exactly the element
    // just read, and the whole range x1-x5 gets the same label.
    for (int v = first; v <= nvar; v++) copyz(lbllist[v - 1], lab.c_str());
    return 0;
}

int ssvlist0(int type) {
    if (std::strcmp(token, "_skip") == 0) {
        if (!allowskip) return notalow(token);
        int n = 1;
        if (std::strcmp(gettok(prsestd), "(") == 0) {
            if (cnvstoi(gettok(prsestd), &n) || n < 1) return error(RC_SYNTAX);
            if (std::strcmp(gettok(prsestd), ")") != 0) return error(RC_SYNTAX);
        } else {
            ungettok();
        }
        for (int i = 0; i < n; i++) {
            if (int rc = vlappend(-1)) return rc;
        }
        return 0;
    }
    if (token[0] == '-') return error(RC_SYNTAX);
    // The name is copied because the following gettok calls overwrite token.
    std::string name = token;
    if (int rc = addvar(name.c_str(), type)) return rc;
    int first = nvar;
    if (int rc = vlappend(nvar)) return rc;
    gettok(prsestd);
    if (std::strcmp(token, ":") == 0) return labelnew(first, type);
    if (std::strcmp(token, "-") != 0) {
        ungettok();
        return 0;
    }
    char stub[40];
    if (get_stub(stub, name.c_str())) return error(RC_SYNTAX);
    gettok(prsestd);
    // chk_stub must pass before token + sl is read below, as it shows that the token is at least
    // sl characters long.
    if (iskeyorb(token) || chk_stub(stub, token)) return error(RC_SYNTAX);
    size_t sl = std::strlen(stub);
    int a, b;
    if (cnvstoi(name.c_str() + sl, &a) || cnvstoi(token + sl, &b)) return error(RC_SYNTAX);
    // The end number must be above the start. For "x1-x5" the stub is "x", a is 1 and b is 5; x1
    // already exists, so the loop adds x2 to x5.
    if (b < a + 1) return error(RC_SYNTAX);
    for (long k = static_cast<long>(a) + 1; k <= b; k++) {
        char vn[64];
        std::snprintf(vn, sizeof vn, "%s%ld", stub, k);
        if (int rc = addvar(vn, type)) return rc;
        if (int rc = vlappend(nvar)) return rc;
    }
    gettok(prsestd);
    if (std::strcmp(token, ":") == 0) return labelnew(first, type);
    ungettok();
    return 0;
}

// ---- the list ------------------------------------------------------------------------------------

// Every variable but "(e)", the list of a command that was given none.
static void defaultlist() {
    lnvar = 0;
    for (int v = 1; v <= nvar; v++)
        if (!isesample(v)) vlappend(v);
}

static int existinglist() {
    bool open = false;
    for (;;) {
        if (iskeyorb(token)) break;
        if (cvtype(token) || std::strcmp(token, "_skip") == 0) return notalow(token);
        if (std::strcmp(token, "(") == 0) {
            if (open) return notalow(token);
            // blist[0] is the number of entries before the first group and blist[k] the number at
            // the end of group k. "a (b c) (d)" gives 1, 3, 4, so the first group is entries 1 and
            // 2 and the second is entry 3, counted from 0.
            if (blist[nblist] == 0) blist[nblist] = lnvar;
            open = true;
        } else if (std::strcmp(token, ")") == 0) {
            if (!open) return notalow(token);
            // blist has 6 places, the starting count and 5 ends, so a sixth group is refused at
            // its ")".
            if (nblist >= 5) return error(RC_SYNTAX);
            nblist++;
            blist[nblist] = lnvar;
            open = false;
        } else if (int rc = ssvlist1()) {
            return rc;
        }
        gettok(prsestd2);
    }
    return open ? error(RC_SYNTAX) : 0;
}

static int newlist() {
    // A type holds for the next element only, or for a whole group: in "double (a b) c" a and b
    // are double and c goes back to deftype.
    int type = deftype;
    bool group = false;
    for (;;) {
        if (iskeyorb(token)) break;
        int t;
        if (std::strcmp(token, "_all") == 0) return notalow(token);
        if (std::strcmp(token, ")") == 0) {
            if (!group) return notalow(token);
            group = false;
            type = deftype;
        } else if ((t = cvtype(token)) != 0) {
            if (group) return notalow(token);
            type = t;
            if (std::strcmp(gettok(prsestd), "(") == 0)
                group = true;
            else
                ungettok();
        } else {
            if (int rc = ssvlist0(type)) return rc;
            if (!group) type = deftype;
        }
        gettok(prsestd);
    }
    return group ? error(RC_SYNTAX) : 0;
}

int ssvlist() {
    parinfo.toc = nullptr;
    fv_set_use_fv();
    if (parinfo.fvok == ABLE_REQUIRED) return fvlist();
    // Drops the recipes of the previous list; readers that see 0 here ignore recipe pointers.
    recipeheap_next = 0;
    nblist = 0;
    std::memset(blist, 0, sizeof blist);
    bool existing = vexists != 0;
    gettok(existing ? prsestd2 : prsestd);
    if (iskeyorb(token)) {
        if (existing && vable != ABLE_NOTALLOWED)
            defaultlist();
        else
            lnvar = 0;
        blist[0] = lnvar;
        if (vable == ABLE_REQUIRED) return required("varlist");
        ungettok();
        return 0;
    }
    if (vable == ABLE_NOTALLOWED) {
        lnvar = 0;
        return notalow("varlist");
    }
    // Set only when the command names variables itself, not when the list was filled in by
    // default.
    vrange = 1;
    lnvar = 0;
    if (int rc = existing ? existinglist() : newlist()) return rc;
    blist[nblist] = lnvar;
    ungettok();
    // The time variable and the sort order are checked only when some entry has operators, so
    // plain lists work on unsorted data.
    return recipeheap_next ? rcpxeqinit() : 0;
}

// ---- lists in options ---------------------------------------------------------------------------

int varlistpattern(const char* pattern, int* dst, int* count, int max) {
    *count = 0;
    return patternelem(pattern, sinkdf{dst, count, max});
}

int varlistoption1(int* dst, int* count, int max) { return nameelem(token, sinkdf{dst, count, max}); }

int varlistoption(int* dst, int* count, int max, const char* close) {
    *count = 0;
    for (;;) {
        gettok(prsestd2);
        if (!token[0]) return 0;
        if (close && std::strcmp(token, close) == 0) return 0;
        if (iskeyorb(token)) return errret((std::string(token) + " is invalid variable name\n").c_str(), RC_SYNTAX);
        if (cvtype(token) || std::strcmp(token, "_skip") == 0) return notalow(token);
        // The option's array holds variable numbers and has no place for a recipe, so operators
        // are refused before the name is looked up.
        if (std::strchr(token + 1, '.')) return error(RC_TSOP_NOTALLOWED);
        if (int rc = varlistoption1(dst, count, max)) return rc;
    }
}

int parse_varnames(const char* text, int newlist, std::string* out) {
    out->clear();
    // The guard brings back the tokenizer alone. The parse settings and the parsed list are
    // replaced, so a caller has to be done with its own list before this call.
    tokguard saved;
    resetparse();
    vexists = newlist ? 0 : 1;
    vable = ABLE_REQUIRED;
    ifable = ABLE_NOTALLOWED;
    oable = ABLE_NOTALLOWED;
    parinfo.tsok = ABLE_OPTIONAL;
    settok(text);
    int rc = parse();
    for (int i = 0; rc == 0 && i < lnvar; i++) {
        if (i) *out += ' ';
        *out += realopvarname(i);
    }
    return rc;
}

// ---- single variables -------------------------------------------------------------------------------

int genfindvar(const char* name) {
    // A name with "~" must match exactly one variable. Failures are negative return codes, which
    // callers turn round, and a variable number is positive.
    if (!std::strchr(name, '~')) return dorir_findvar(name, 1, !dorir_varabbrev);
    if (std::strlen(name) > 32) return -varnotfound(name);
    std::string pat = name;
    for (char& c : pat)
        if (c == '~') c = '*';
    std::vector<int> m = matching(pat);
    if (m.empty()) return -varnotfound(name);
    if (m.size() > 1) {
        keep outlev(c_outlev, LEV_ERROR);
        ambiguous(name);
        return -111;
    }
    return m[0];
}

// ---- abbreviation for display ---------------------------------------------------------------------

// Names are abbreviated in the columns they take where shown (textwidth.h), cut only between
// characters: the character i of a name begins at byte at[i] (at[len] is the name's length) and
// takes cw[i] columns, a combining mark counted with the character before it.
namespace {
struct namechars {
    std::vector<size_t> at;
    std::vector<int> cw;
    int len = 0;
    explicit namechars(const std::string& name) {
        const auto* p = reinterpret_cast<const unsigned char*>(name.data());
        for (size_t i = 0; i < name.size();) {
            char32_t c = 0;
            const int k = tw_char(p + i, name.size() - i, &c);
            const int w = tw_cells(c);
            // A character of no width joins the one before it, so a cut cannot part them; at the
            // very start of the name it has to stand alone.
            if (w == 0 && !at.empty()) {
                i += static_cast<size_t>(k);
                continue;
            }
            at.push_back(i);
            cw.push_back(w);
            i += static_cast<size_t>(k);
        }
        len = static_cast<int>(at.size());
        // The extra last entry lets at[i + 1] be read for the last character and makes
        // headbytes(len) the full length.
        at.push_back(name.size());
    }
    // The columns of the last k characters.
    int tailcols(int k) const { return std::accumulate(cw.end() - k, cw.end(), 0); }
    // Bytes of the first n and of the last k characters.
    size_t headbytes(int n) const { return at[static_cast<size_t>(n)]; }
    size_t tailbytes(int k) const { return at.back() - at[static_cast<size_t>(len - k)]; }
};
}  // namespace

// Whether the split (first n bytes, "~", last k bytes) names at most one variable.
static bool abvar_try(const std::string& name, size_t n, size_t k) {
    int hits = 0;
    const size_t len = name.size();
    for (int v = 1; v <= nvar; v++) {
        const char* vn = varlist[v - 1];
        const size_t vl = std::strlen(vn);
        // Start and end must not overlap in the other name: "abc" does not fit "ab~bc", though it
        // begins with "ab" and ends in "bc". The name itself counts as one hit when it is in the
        // dataset.
        if (vl < n + k) continue;
        if (std::strncmp(vn, name.c_str(), n) != 0) continue;
        if (std::strncmp(vn + vl - k, name.c_str() + len - k, k) != 0) continue;
        if (++hits > 1) return false;
    }
    return true;
}

static const char* abvar_mk(const std::string& name, size_t n, size_t k) {
    std::string r = name.substr(0, n) + "~" + name.substr(name.size() - k);
    std::memcpy(abvarret, r.c_str(), r.size() + 1);
    return abvarret;
}

// The two-tilde form: first character, "~", the characters that fill w - 4 columns after the
// longest prefix shared with another variable, "~", last character; null when it does not
// apply or is not unique.
static const char* abvar_spec(const std::string& name, const namechars& ch, int w) {
    size_t shared = 0;
    for (int v = 1; v <= nvar; v++) {
        const char* vn = varlist[v - 1];
        if (name == vn) continue;
        size_t c = 0;
        while (c < name.size() && vn[c] == name[c]) c++;
        if (c > shared) shared = c;
    }
    // The shared prefix in whole characters.
    int p = 0;
    while (p < ch.len && ch.at[static_cast<size_t>(p) + 1] <= shared) p++;
    // Each tilde has to hide something. The first stands for the shared prefix after its first
    // character, so p must be at least 2, and the second needs more characters left than the w - 4
    // shown.
    if (p < 2 || ch.len - 1 - p <= w - 4) return nullptr;
    // For "abcdefghijkl" at w 8, with a longest shared prefix of "abc", room is 8 - 2 - 1 - 1 = 4,
    // which gives "a~defg~l".
    const int room = w - 2 - ch.cw.front() - ch.cw.back();
    int e = p, used = 0;
    while (e < ch.len - 1 && used + ch.cw[static_cast<size_t>(e)] <= room) used += ch.cw[static_cast<size_t>(e++)];
    const size_t from = ch.at[static_cast<size_t>(p)], to = ch.at[static_cast<size_t>(e)];
    std::string cand = name.substr(0, ch.headbytes(1)) + "~" + name.substr(from, to - from) + "~" +
                       name.substr(name.size() - ch.tailbytes(1));
    std::string pat = cand;
    for (char& c : pat)
        if (c == '~') c = '*';
    for (int v = 1; v <= nvar; v++) {
        const char* vn = varlist[v - 1];
        size_t vl = std::strlen(vn);
        if (name == vn || vl == 0 || vn[0] != name[0] || vn[vl - 1] != name.back()) continue;
        if (wildmatch(pat.c_str(), static_cast<int>(pat.size()), vn, static_cast<int>(vl))) return nullptr;
    }
    std::memcpy(abvarret, cand.c_str(), cand.size() + 1);
    return abvarret;
}

// Returns a static buffer that the next call overwrites. Widths are held to 5..32, so the result
// can be wider than a smaller w. A name that fits is returned whole; otherwise the cuts below are
// tried in turn and the first that is unique is taken.
const char* abvar(const char* text, int w) {
    std::string name(text, strnlen(text, 32));
    if (w < 5) w = 5;
    if (w > 32) w = 32;
    if (tw_width(name) <= w) {
        std::memcpy(abvarret, name.c_str(), name.size() + 1);
        return abvarret;
    }
    const namechars ch(name);
    const int len = ch.len;
    const int m = w - 1;
    // The bytes of the first characters that fill the columns left beside the last k.
    auto head = [&](int k) { return tw_cut(name, m - ch.tailcols(k)); };
    auto split = [&](int k) { return abvar_try(name, head(k), ch.tailbytes(k)); };
    auto make = [&](int k) { return abvar_mk(name, head(k), ch.tailbytes(k)); };
    auto digit = [&](int i) {
        return ch.at[static_cast<size_t>(i) + 1] - ch.at[static_cast<size_t>(i)] == 1 &&
               std::isdigit(static_cast<unsigned char>(name[ch.at[static_cast<size_t>(i)]])) != 0;
    };
    // Digits near the end often tell names apart, so the run that reaches the last or next-to-last
    // character is kept whole if it can be: "population1995" at w 9 has k = 4 and 8 - 4 = 4
    // columns for the start, giving "popu~1995".
    if (len >= 2 && digit(len - 2)) {
        int s = len - 2;
        while (s - 1 >= 1 && digit(s - 1)) s--;
        const int k = len - s;
        if (head(k) > 0 && split(k)) return make(k);
    }
    // The end grows one character at a time and the start shrinks to match. With population_male
    // and population_female at w 8, ends up to "male" fit both names; only k = 5 tells them apart,
    // giving "po~_male".
    for (int k = 1; k < len && m - ch.tailcols(k) >= 1; k++)
        if (head(k) > 0 && split(k)) return make(k);
    if (const char* r = abvar_spec(name, ch, w)) return r;
    // With no unique mix of start and end, the start alone is tried, and after it the longest end
    // that fits beside the tilde.
    if (abvar_try(name, tw_cut(name, m), 0)) return abvar_mk(name, tw_cut(name, m), 0);
    int k0 = 0;
    while (k0 < len && ch.tailcols(k0 + 1) <= m) k0++;
    if (abvar_try(name, 0, ch.tailbytes(k0))) return abvar_mk(name, 0, ch.tailbytes(k0));
    // This last form may fit several variables, so it ends in ".." and not in a tilde, which
    // genfindvar would read as a pattern.
    std::string r = name.substr(0, tw_cut(name, w - 2)) + "..";
    std::memcpy(abvarret, r.c_str(), r.size() + 1);
    return abvarret;
}

}  // namespace dorir
