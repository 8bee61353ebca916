// Conditions of the "if" statement of dialog programs, evaluated where they stand in the line:
//   cond  := or
//   or    := and { "|" and }        (split at the first "|" outside parentheses; both sides run)
//   and   := not { "&" not }
//   not   := ("!" | "~") not | "(" cond ")" | fcn "(" name ")" | name | name "." test "(" arg ")"
// The functions D, H, Hcc and default; names are objects (true when filled in or set), "_rc"
// and "_stbusy"; member tests compare an object with a literal or another object.
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/loopstate.h"
#include "engine/base/rc.h"
#include "engine/base/reset.h"
#include "engine/classes/clsapi.h"
#include "engine/classes/clstype.h"
#include "engine/data/checks.h"
#include "engine/data/vartype.h"
#include "engine/dialog/dlgdefaults.h"
#include "engine/dialog/dlgpgm.h"
#include "engine/parse/numlist.h"
#include "engine/parse/tokenizer.h"

namespace dorir {

// Evaluates a condition held as a character range [first, end) by cutting it recursively into
// smaller ranges. c_if_ifexp_top finds where the condition stops and moves the tokenizer there;
// c_if_ifexp then strips blanks and outer parentheses, splits at operators and hands what is left
// to tryfcn, then to ifexp_name. Objects are looked up through findobj with the program context,
// and comparisons end in evaluate_pgm_literal. The truth value comes back through result and the
// return value is 0 or an error code, so result counts only when the code is 0.
static const resetter reset_here({});

// The position just after the ")" that closes the "(" at text, or null when there is none or
// nothing follows it.
static const char* findcloseparen(const char* text, const char* end) {
    int level = 0;
    for (const char* p = text; p < end; p++) {
        if (*p == '(') level++;
        if (*p == ')' && --level == 0) return p + 1 < end ? p + 1 : nullptr;
    }
    return nullptr;
}

// True when [first, end) begins with "(" and ends with the ")" that closes it.
static bool ifexp_parensmatch(const char* first, const char* end) {
    if (first >= end || *first != '(') return false;
    int level = 0;
    for (const char* p = first; p < end; p++) {
        if (*p == '(') level++;
        // The first group must close on the last character: "(a | b)" matches, but "(a) & (b)"
        // closes too early, and stripping its ends would leave "a) & (b".
        if (*p == ')' && --level == 0) return p == end - 1;
    }
    return false;
}

// The first c outside parentheses, or null.
static const char* ifexp_split(const char* first, const char* end, char c) {
    int level = 0;
    for (const char* p = first; p < end; p++) {
        if (*p == '(') level++;
        if (*p == ')') level--;
        if (*p == c && level == 0) return p;
    }
    return nullptr;
}

// A condition that opens with a parenthesis ends where that parenthesis closes, and something must
// follow it. Otherwise the condition is the rest of the line without its last character.
int c_if_ifexp_top(pgmctxdf* ctx, bool* result) {
    const char* p = c_ptr;
    while (*p == ' ') p++;
    const char* end;
    if (*p == '(') {
        end = findcloseparen(p, p + std::strlen(p));
        if (!end) return RC_DLGPGMSYNTAX;
    } else {
        const size_t n = std::strlen(p);
        if (n == 0) return RC_DLGPGMSYNTAX;
        end = p + n - 1;
    }
    // The tokenizer is placed just past the condition before evaluation starts; the evaluation
    // itself works on p and end, not on the tokenizer position.
    tokposdf at{end, nullptr};
    resettok(&at);
    return c_if_ifexp(ctx, result, p, end);
}

// A function's argument or a test's object as an object name (the statement name rules).
static int getname(std::string* out, const char* first, const char* end) {
    std::string n(first, end);
    size_t a = n.find_first_not_of(' ');
    n = a == std::string::npos ? "" : n.substr(a);
    // One leading dot is dropped, so " .x " and "x" name the same object. The length is checked
    // after this trimming, and out is written only on success.
    if (!n.empty() && n[0] == '.') n.erase(0, 1);
    while (!n.empty() && n.back() == ' ') n.pop_back();
    if (n.empty()) return pgmmsg(9011, "name invalid (0 length)");
    if (n.size() > static_cast<size_t>(PGM_NAMELEN)) return pgmmsg(9010, "name |" + n + "| too long");
    *out = n;
    return 0;
}

// D(), H(), Hcc() and default(); -1 when the part is no function call.
static int tryfcn(pgmctxdf* ctx, bool* result, const char* first, const char* end) {
    const char* open = static_cast<const char*>(std::memchr(first, '(', static_cast<size_t>(end - first)));
    if (!open) return -1;
    // Only letters may stand before the parenthesis. In "x.iseq(3)" the dot gives -1, which sends
    // the text on to ifexp_name, while an all-letter word that is not one of the four functions is
    // an error.
    for (const char* p = first; p < open; p++)
        if (!std::isalpha(static_cast<unsigned char>(*p)) || static_cast<unsigned char>(*p) > 127) return -1;
    const std::string fn(first, open);
    std::string name;
    if (fn != "D" && fn != "H" && fn != "Hcc" && fn != "default") return pgmmsg(RC_DLGPGMSYNTAX, fn + "() unrecognized");
    // The last character of the range is taken to be the closing parenthesis, so the name lies
    // between open + 1 and end - 1.
    if (int rc = getname(&name, open + 1, end - 1)) return rc;
    pgmobjdf o;
    if (int rc = findobj(ctx, &o, name, fn != "default", false)) return rc;
    if (fn == "D")
        *result = o.disabled;
    else if (fn == "H")
        *result = o.inactive;
    else if (fn == "Hcc")
        *result = o.kind == OBJ_STR && !o.disabled && objsval(o) == "custom";
    else
        *result = !o.inactive && isdefault(o);
    return 0;
}

static bool ieq(char a, char b) {
    // Only A to Z are folded, independent of the locale; other bytes must be equal as they stand.
    auto low = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return low(a) == low(b);
}

// Reads n characters from both sides without looking for an end, so callers compare the lengths
// first.
static bool ieqn(const char* a, const char* b, size_t n) {
    for (size_t i = 0; i < n; i++)
        if (!ieq(a[i], b[i])) return false;
    return true;
}

enum testdf { T_EQ, T_NEQ, T_EQIC, T_STARTS, T_ENDS, T_CONTAINS, T_LT, T_LE, T_GT, T_GE, T_VISIBLE, T_ENABLED, T_DEFAULT, T_NUMLIST };

// The literal a member test compares with: for string objects a quoted text or another
// object's text; for numeric ones a number or another object's number.
static int evaluate_pgm_literal(pgmctxdf* ctx, const pgmobjdf& o, const std::string& argtext, testdf test, bool* result) {
    // The argument comes with both parentheses, as in "(5)", and anything after the closing one
    // fails here. Since the text starts with "(" and ends with ")", taking two off its length
    // cannot go below zero.
    if (argtext.empty() || argtext.back() != ')') return pgmmsg(RC_SYNTAX, "Parenthesis do not balance", true);
    std::string arg = argtext.substr(1, argtext.size() - 2);
    // Looks the argument up as an object of this dialog and moves on to its "value" member: with
    // resource name d1, x means the value of d1.x. It returns 0 with a null key when there is no
    // such object, and each caller decides what that means.
    auto other = [&](clskey* k) {
        const std::string rn = get_text(ctx->dialog, "_dlg_rsrcname");
        if (rn.empty()) return pgmmsg(RC_NOTFOUND, "resource name not found");
        const std::string full = rn + "." + arg;
        if (full.size() > 168) return pgmmsg(RC_SYNTAX, "Name too long");
        *k = cls_keyofnm(full.c_str());
        cls_ptr_drill(k, nullptr, nullptr, nullptr);
        if (*k) *k = cls_keyofnm_inclass(*k, "value");
        cls_ptr_drill(k, nullptr, nullptr, nullptr);
        return 0;
    };
    // An object without a value fails every comparison; isneq, which negates the equality result,
    // is therefore true for it.
    if (o.kind == OBJ_VALUELESS) {
        *result = false;
        return 0;
    }
    if (o.kind == OBJ_STR) {
        std::string lit;
        if (size_t q = arg.find('"'); q != std::string::npos) {
            // The closing quote has to be among the 170 characters taken, so a literal has at most
            // 169. It must also be the last character: a blank between it and the parenthesis is
            // an error.
            lit = arg.substr(q + 1, 170);
            if (lit.empty() || lit.back() != '"') return pgmmsg(RC_SYNTAX, "Quotes do not match", true);
            lit.pop_back();
        } else {
            clskey k = nullptr;
            if (int rc = other(&k)) return rc;
            if (k) {
                const char* s = cls_get_str(k);
                if (!s) return pgmmsg(RC_CLSTYPES, "Incompatible types");
                lit = std::string(s).substr(0, 169);
            } else {
                // An unquoted argument that names no object of the dialog is compared as text.
                lit = arg;
            }
        }
        const std::string v = objsval(o);
        // The order is by bytes, not by numeric value, so the text "10" is less than "9".
        const int cmp = std::strcmp(v.c_str(), lit.c_str());
        switch (test) {
        case T_EQ: *result = cmp == 0; break;
        case T_LT: *result = cmp < 0; break;
        case T_LE: *result = cmp <= 0; break;
        case T_GT: *result = cmp > 0; break;
        case T_GE: *result = cmp >= 0; break;
        case T_EQIC: *result = v.size() == lit.size() && ieqn(v.c_str(), lit.c_str(), v.size()); break;
        case T_STARTS: *result = lit.size() <= v.size() && ieqn(v.c_str(), lit.c_str(), lit.size()); break;
        // The length test comes first because the offset is a difference of unsigned sizes. With
        // "report" and "ort" the comparison starts at offset 3.
        case T_ENDS: *result = lit.size() <= v.size() && ieqn(v.c_str() + v.size() - lit.size(), lit.c_str(), lit.size()); break;
        case T_CONTAINS: {
            // Every place of the text is tried.
            bool hit = lit.empty();
            for (size_t i = 0; !hit && i + lit.size() <= v.size(); i++) hit = ieqn(v.c_str() + i, lit.c_str(), lit.size());
            *result = hit;
            break;
        }
        default: *result = false;
        }
        return 0;
    }
    if (arg.find('"') != std::string::npos) return pgmmsg(RC_SYNTAX, "Numeric literal illegally quoted", true);
    double x;
    // A nonzero code means the argument is not a number, so it is tried as an object name. Unlike
    // the string case, a name that is not found is an error, as there is no text to fall back on.
    if (cnvstoz(arg.c_str(), &x, 0)) {
        clskey k = nullptr;
        if (int rc = other(&k)) return rc;
        if (!k) return pgmmsg(RC_NOTFOUND, arg + " -- object not found");
        if (nodetype(k) != CLS_DOUBLE) return pgmmsg(RC_CLSTYPES, "Incompatible types");
        x = cls_get_num(k);
    }
    const double v = objzval(o);
    switch (test) {
    case T_EQ: *result = v == x; break;
    case T_LT: *result = v < x; break;
    case T_LE: *result = v <= x; break;
    case T_GT: *result = v > x; break;
    case T_GE: *result = v >= x; break;
    // Text tests such as startswith and contains are not errors on a numeric object; they are
    // simply false.
    default: *result = false;
    }
    return 0;
}

// name: "_rc", "_stbusy", an object, or object.test(argument).
static int ifexp_name(pgmctxdf* ctx, bool* result, const char* first, const char* end) {
    const std::string text(first, end);
    if (text.size() > static_cast<size_t>(PGM_NAMELEN)) return pgmmsg(RC_DLGPGMSYNTAX, "name " + text + "too long");
    // The two reserved names are tested before the object lookup, so an object of the same name is
    // not reached from here.
    if (text == "_rc") {
        *result = ctx->lastrc != 0;
        return 0;
    }
    if (text == "_stbusy") {
        *result = dorir_busy != 0;
        return 0;
    }
    std::string name = text;
    if (!name.empty() && name[0] == '.') name.erase(0, 1);
    pgmobjdf o;
    // The whole text is tried as an object first, so a dotted name such as main.x is not mistaken
    // for object main with a test x. Only if this fails is the last part read as a test.
    const int found = findobj(ctx, &o, name, true, true);
    if (found == 0) {
        if (o.kind == OBJ_STR)
            *result = !objsval(o).empty();
        else if (o.kind == OBJ_NUM)
            *result = objzval(o) != 0 && !ismissing(objzval(o));
        else {
            if (o.ctrltype != 18) pgmmsg(0, "object " + name + " unable to be used in this context");
            *result = false;
        }
        return 0;
    }
    // The dot is searched for only before the parenthesis, so the one in "x.iseq(3.5)" inside the
    // argument does not count. From "main.x.iseq(3)" this gives object main.x and test "iseq(3)".
    const size_t open = text.rfind('(');
    const std::string before = open == std::string::npos ? text : text.substr(0, open);
    const size_t dot = before.rfind('.');
    // Without a dot there is no test to try, so the code of the failed lookup is what the caller
    // gets.
    if (dot == std::string::npos) return found;
    std::string objname;
    if (int rc = getname(&objname, text.c_str(), text.c_str() + dot)) return rc;
    const std::string test = text.substr(dot + 1);
    if (int rc = findobj(ctx, &o, objname, false, false)) return rc;
    // Names match by prefix and case matters. The parenthesis is part of each entry, which keeps
    // "isLessThan(" from matching isLessThanEqual; entries ending in "()" accept no argument.
    static const struct {
        const char* name;
        testdf test;
    } tests[] = {
        {"iseq(", T_EQ}, {"isEqual(", T_EQ}, {"equals(", T_EQ}, {"isneq(", T_NEQ}, {"isNotEqual(", T_NEQ},
        {"iseqignorecase(", T_EQIC}, {"isEqualIgnoreCase(", T_EQIC}, {"startswith(", T_STARTS}, {"startsWith(", T_STARTS},
        {"endswith(", T_ENDS}, {"endsWith(", T_ENDS}, {"contains(", T_CONTAINS}, {"islt(", T_LT}, {"isLessThan(", T_LT},
        {"isle(", T_LE}, {"isLessThanEqual(", T_LE}, {"isgt(", T_GT}, {"isGreaterThan(", T_GT}, {"isge(", T_GE},
        {"isGreaterThanEqual(", T_GE}, {"isvisible()", T_VISIBLE}, {"isenabled()", T_ENABLED},
        {"isdefault()", T_DEFAULT}, {"isnumlist()", T_NUMLIST},
    };
    for (const auto& t : tests) {
        const size_t n = std::strlen(t.name);
        if (test.compare(0, n, t.name) != 0) continue;
        switch (t.test) {
        case T_VISIBLE: {
            clskey h = cls_keyofnm_inclass(o.key, "hidden");
            cls_ptr_drill(&h, nullptr, nullptr, nullptr);
            if (!h) return pgmmsg(RC_NOTFOUND, "Unable to evaluate isvisible()");
            *result = !(nodetype(h) == CLS_DOUBLE && cls_get_num(h) == 1);
            return 0;
        }
        case T_ENABLED: *result = !o.disabled; return 0;
        case T_DEFAULT: *result = isdefault(o); return 0;
        case T_NUMLIST: {
            clskey v = cls_keyofnm_inclass(o.key, "value");
            cls_ptr_drill(&v, nullptr, nullptr, nullptr);
            if (!v) return pgmmsg(RC_NOTFOUND, "Unable to evaluate isnumlist()");
            if (nodetype(v) != CLS_STRING) return pgmmsg(RC_SYNTAX, "Unable to evaluate isnumlist()");
            // The buffer size and the 1600 passed to sznumlist belong together and should change
            // together.
            std::vector<double> nums(1600);
            *result = sznumlist(cls_get_str(v), nums.data(), 0, 1600, 0, nullptr, 0, 0) >= 1;
            return 0;
        }
        case T_NEQ: {
            // n - 1 keeps the opening parenthesis in the argument: "isneq(5)" passes "(5)". The
            // result is negated only when the comparison succeeded, so an error code goes through
            // unchanged.
            int rc = evaluate_pgm_literal(ctx, o, test.substr(n - 1), T_EQ, result);
            if (!rc) *result = !*result;
            return rc;
        }
        default: return evaluate_pgm_literal(ctx, o, test.substr(n - 1), t.test, result);
        }
    }
    return pgmmsg(RC_SYNTAX, test + " Invalid dialog member program");
}

int c_if_ifexp(pgmctxdf* ctx, bool* result, const char* first, const char* end) {
    while (first < end && *first == ' ') first++;
    while (end > first && end[-1] == ' ') end--;
    if (first == end) return RC_DLGPGMSYNTAX;
    if (ifexp_parensmatch(first, end)) return c_if_ifexp(ctx, result, first + 1, end - 1);
    // "|" is tried before "&" and so binds more loosely: "a & b | c" is split into "a & b" and
    // "c". A chain such as "a | b | c" splits at the first operator and the right part splits
    // again.
    for (char op : {'|', '&'}) {
        if (const char* at = ifexp_split(first, end, op)) {
            bool a = false, b = false;
            if (int rc = c_if_ifexp(ctx, &a, first, at)) return rc;
            // The right side is evaluated even when the left already decides the outcome, so an
            // error in it is always reported.
            if (int rc = c_if_ifexp(ctx, &b, at + 1, end)) return rc;
            *result = op == '|' ? (a || b) : (a && b);
            return 0;
        }
    }
    // Reached only when no operator stands outside parentheses, so "!a & b" negates just a, while
    // "!(a & b)" negates the whole group.
    if (*first == '!' || *first == '~') {
        bool r = false;
        if (int rc = c_if_ifexp(ctx, &r, first + 1, end)) return rc;
        *result = !r;
        return 0;
    }
    int rc = tryfcn(ctx, result, first, end);
    // -1 is the one code that means "not a function call"; 0 or an error from tryfcn is final.
    if (rc != -1) return rc;
    return ifexp_name(ctx, result, first, end);
}

}  // namespace dorir
