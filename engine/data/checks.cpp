// Validators and converters used by every parser: names and reserved words, integers and
// numbers (decimal, hexadecimal float, missing values, and numbers read through value labels) and
// confidence levels. Display formats are checked in fmtcheck.cpp.
#include "engine/data/checks.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/base/loopstate.h"
#include "engine/data/dataset.h"
#include "engine/data/vartype.h"
#include "engine/data/vlabel.h"
#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/output/spout.h"
#include "engine/base/strutil.h"

namespace dorir {

// A single blank ends this list and the next; inlist has no other stop, so it must stay last.
const char* const resword[] = {"_pred", "_b", "_n", "_N", "float", "double", "int", "long", "_uniform",
                               "_coef", "_rc", "_pi", "byte", " "};
const char* const keyword[] = {"with", "using", "if", "in", "%", "=", ",", " "};

// The blank is not among these, so chkname accepts "a b"; chksinglename refuses it.
static const char badchars[] = "\\!@#$%^&*()-+=[]{}:;,'\"~<>?/|.";

static void err3(const std::string& s) { errret(s.c_str(), 0); }

// ---- names ----------------------------------------------------------------------------

int badname(const char* name) {
    if (!name || !*name) {
        err3("nothing found where name expected\n");
        return RC_SYNTAX;
    }
    return error2(NAME_INVALID, name);
}

// The length is counted in bytes. "x1" and "_x" pass, "1x" and "a.b" fail. With print the code
// comes from badname, otherwise it is RC_SYNTAX.
int chkname(const char* name, int print) {
    size_t n = std::strlen(name);
    bool ok = n > 0 && n <= 32 && (std::isalpha(static_cast<unsigned char>(name[0])) || name[0] == '_');
    if (ok && std::strpbrk(name, badchars)) ok = false;
    if (ok) return 0;
    if (print) return badname(name);
    return RC_SYNTAX;
}

int chksinglename(const char* name, int print) {
    if (std::strchr(name, ' ')) {
        if (print) return badname(name);
        return RC_SYNTAX;
    }
    return chkname(name, print);
}

// A local macro is kept under its name with "_" in front, and it is that form which is checked, so
// "1" passes as "_1". dst is filled before the check and may hold a refused name.
int chklmname(std::span<char> dst, const char* name) {
    if (!name || !*name) {
        err3("nothing found where local macro name expected\n");
        return RC_SYNTAX;
    }
    // The prefix takes one of the 32 characters chkname allows, which leaves 31.
    if (std::strlen(name) >= 32) {
        err3(std::string("local macro name ") + name + " too long\n");
        return RC_SYNTAX;
    }
    std::string stored = std::string("_") + name;
    copyz(dst, stored);
    return chkname(stored.c_str(), 1);
}

static bool inlist(const char* const* list, const char* name) {
    for (int i = 0; std::strcmp(list[i], " ") != 0; i++)
        if (std::strcmp(list[i], name) == 0) return true;
    return false;
}

int reswordmsg(const char* name) {
    err3(std::string(name) + " invalid name (reserved word)\n");
    return RC_SYNTAX;
}

// The match is exact and case counts: "float" is reserved, "Float" is not.
int chkreserved(const char* name) { return inlist(resword, name) ? reswordmsg(name) : 0; }

int chkreskeywrds(const char* name) {
    if (inlist(keyword, name)) return reswordmsg(name);
    return chkreserved(name);
}

int cls_invalidname(int membervar, const char* name, int print) {
    if (print) err3(std::string(name) + " invalid " + (membervar ? "member variable" : "object") + " identifier\n");
    return RC_SYNTAX;
}

int cls_chkreserved(int membervar, const char* name, int print) {
    static const char* const reserved[] = {
        "Arrdropall", "Arrdropel", "Arrpop", "Arrpush", "Declare", "Global", "Local", "Super", "_cls",
        "array", "arrindexof", "arrnels", "classmv", "classname", "copy", "double", "dynamicmv", "exit",
        "instancemv", "isa", "isofclass", "objkey", "objtype", "ref", "ref_n", "string", "superclass",
        "uname"};
    for (const char* r : reserved)
        if (std::strcmp(r, name) == 0) return cls_invalidname(membervar, name, print);
    // "new" is refused for member variables only; an object may carry it.
    if (membervar && std::strcmp(name, "new") == 0) return cls_invalidname(membervar, name, print);
    return 0;
}

int cls_chkname(int membervar, const char* name, int print) {
    int rc = chkname(name, print);
    if (rc) return rc;
    return cls_chkreserved(membervar, name, print);
}

// ---- numbers ------------------------------------------------------------------------

int chkifint(const char* text) {
    // Gives 0 for an integer, 1 when something follows the digits and 2 when no integer starts the
    // text: " -12" is 0, "12a" and "12 " are 1, "abc" and "" are 2.
    const char* p = text;
    while (*p == ' ') p++;
    if (*p == '+' || *p == '-') p++;
    if (!std::isdigit(static_cast<unsigned char>(*p))) return 2;
    while (std::isdigit(static_cast<unsigned char>(*p))) p++;
    return *p ? 1 : 0;
}

// Integers too large for int are clamped and still count as read: "3000000000" gives 2147483647
// and 0. On any other code out is left as it was.
int cnvstoi(const char* text, int* out) {
    int rc = chkifint(text);
    if (rc == 0) {
        long v = std::strtol(text, nullptr, 10);
        if (v > 2147483647L) v = 2147483647L;
        if (v < -2147483647L - 1) v = -2147483647L - 1;
        *out = static_cast<int>(v);
    }
    return rc;
}

// One to three leading digits give the number, none or more than three give -1: "12ab" gives 12
// and a pointer to "ab". That pointer leads into the static copy, not into text, and the next call
// overwrites it.
const char* getint(const char* text, int* out) {
    static char copy[49];
    copyz(copy, text);
    const char* p = copy;
    int n = 0;
    int v = 0;
    while (std::isdigit(static_cast<unsigned char>(*p))) {
        v = v * 10 + (*p - '0');
        n++;
        p++;
    }
    *out = (n >= 1 && n <= 3) ? v : -1;
    return p;
}

// The codes are those of chkifint. Digits on either side of the point suffice, so "5." and ".5"
// are 0, while "." is 2 and "1e" is 1. expletter is written only for a d or D exponent, so the
// caller sets it to null first.
int chkifdbl(const char* text, const char** expletter) {
    const char* p = text;
    while (*p == ' ') p++;
    if (*p == '+' || *p == '-') p++;
    int digits = 0;
    while (std::isdigit(static_cast<unsigned char>(*p))) {
        p++;
        digits++;
    }
    if (*p == '.') {
        p++;
        while (std::isdigit(static_cast<unsigned char>(*p))) {
            p++;
            digits++;
        }
    }
    if (digits == 0) return 2;
    if (*p == 'e' || *p == 'E' || *p == 'd' || *p == 'D') {
        const char* letter = p;
        p++;
        if (*p == '+' || *p == '-') p++;
        if (!std::isdigit(static_cast<unsigned char>(*p))) return 1;
        while (std::isdigit(static_cast<unsigned char>(*p))) p++;
        if (expletter && (*letter == 'd' || *letter == 'D')) *expletter = letter;
    }
    return *p ? 1 : 0;
}

static bool ishex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

// Recognises the hexadecimal float form; 1 when text is one.
static bool ishexfloat(const char* text) {
    // Two forms are accepted: zero, as "0.0X-3ff" with 1 to 13 zeros, and "1." with 1 to 13
    // hexadecimal digits, X, a sign and 1 to 3 exponent digits. Thirteen digits fill the 52
    // fraction bits of a double.
    const char* p = text;
    if (*p == '+' || *p == '-') p++;
    if (p[0] == '0' && p[1] == '.') {
        p += 2;
        int n = 0;
        while (*p == '0') {
            p++;
            n++;
        }
        if (n < 1 || n > 13) return false;
        if (*p != 'X' && *p != 'x') return false;
        p++;
        return p[0] == '-' && p[1] == '3' && (p[2] == 'f' || p[2] == 'F') && (p[3] == 'f' || p[3] == 'F') &&
               p[4] == 0;
    }
    if (p[0] != '1' || p[1] != '.') return false;
    p += 2;
    int n = 0;
    while (ishex(*p)) {
        p++;
        n++;
    }
    if (n < 1 || n > 13) return false;
    if (*p != 'X' && *p != 'x') return false;
    p++;
    if (*p != '+' && *p != '-') return false;
    p++;
    int e = 0;
    const char* first = p;
    while (ishex(*p)) {
        p++;
        e++;
    }
    if (e < 1 || e > 3) return false;
    // Keeps the exponent within 3ff, which is 1023, the largest of a finite double.
    if (e == 3 && (*first < '0' || *first > '3')) return false;
    return *p == 0;
}

// The codes change meaning here: 1 is a hexadecimal float and 2 is no number at all, whereas
// chkifdbl uses 1 for trailing characters.
int chkifdblx(const char* text, const char** expletter) {
    if (chkifdbl(text, expletter) == 0) return 0;
    return ishexfloat(text) ? 1 : 2;
}

// Assembles the bits of the double directly, so nothing is rounded. The text must already have
// passed ishexfloat, as nothing is checked here. "1.8X+001" has fraction .5 and exponent 1, giving
// 1.5 * 2 = 3.
int dorir_xtof(double* out, const char* text) {
    const char* p = text;
    u64 sign = 0;
    if (*p == '+' || *p == '-') {
        if (*p == '-') sign = 1;
        p++;
    }
    if (p[0] == '0') {
        *out = sign ? -0.0 : 0.0;
        return 0;
    }
    p += 2;  // "1."
    u64 frac = 0;
    // The first digit takes bits 51 to 48 and each further one the four below, so the thirteenth
    // lands at shift 0.
    int shift = 48;
    while (ishex(*p)) {
        int v = std::isdigit(static_cast<unsigned char>(*p)) ? *p - '0' : (std::tolower(*p) - 'a' + 10);
        frac |= static_cast<u64>(v) << shift;
        shift -= 4;
        p++;
    }
    p++;  // X
    int esign = (*p == '-') ? -1 : 1;
    p++;
    int e = static_cast<int>(std::strtol(p, nullptr, 16)) * esign;
    // Sign in bit 63, exponent plus 1023 in the next 11 bits, fraction in the low 52.
    u64 bits = (sign << 63) | (static_cast<u64>(e + 1023) & 0x7ff) << 52 | (frac & 0xfffffffffffffULL);
    std::memcpy(out, &bits, sizeof bits);
    return 0;
}

// Tries a decimal number, then a hexadecimal float, then a missing value. ".5" is thus a number,
// while "." and ".a" to ".z" get through to the last test. When 1 is returned, out is untouched.
int cnvstoz(const char* text, double* out, int allowmissing) {
    const char* d = nullptr;
    int k = chkifdblx(text, &d);
    if (k == 0) {
        std::string s = text;
        // strtod does not know d as an exponent letter: "1d3" is read as "1e3", 1000.
        if (d) s[static_cast<size_t>(d - text)] = 'e';
        *out = std::strtod(s.c_str(), nullptr);
        return 0;
    }
    if (k == 1) return dorir_xtof(out, text);
    if (allowmissing && text[0] == '.') {
        if (text[1] == 0) {
            *out = misval;
            return 0;
        }
        if (text[1] >= 'a' && text[1] <= 'z' && text[2] == 0) {
            *out = extmisval(text[1] - 'a' + 1);
            return 0;
        }
    }
    return 1;
}

// Cuts towards zero, so -2.7 gives -2. Outside the range the nearer limit is stored and 1
// returned; a NaN fails both comparisons and ends as 2147483647.
int ztol(int* out, double v) {
    if (v >= -2147483648.0 && v <= 2147483647.0) {
        *out = static_cast<int>(std::trunc(v));
        return 0;
    }
    *out = v < 0 ? (-2147483647 - 1) : 2147483647;
    return 1;
}

// ---- confidence levels -----------------------------------------------------------------

int badcilevel(const char* text, int print) {
    if (!print) return RC_SYNTAX;
    const char* t = text ? text : "";
    double v;
    // The text is read again only to choose the message: "5" is out of range, while "95.123" lies
    // within it and so must have too many decimals.
    if (chkifdbl(t, nullptr) == 0) {
        v = std::strtod(t, nullptr);
        if (v < 10 || v > 99.99)
            err3("level() must be between 10 and 99.99 inclusive\n");
        else
            err3("level() can have at most two digits after the decimal point\n");
    } else {
        err3(std::string(t) + " found where number expected\n");
    }
    return RC_SYNTAX;
}

int chkcilevel(double* out, const char* text, int print) {
    const char* p = text;
    while (*p == ' ') p++;
    if (std::strlen(p) > 32) {
        if (print) err3("level too long\n");
        return RC_SYNTAX;
    }
    std::string s = p;
    while (!s.empty() && s.back() == ' ') s.pop_back();
    const char* q = s.c_str();
    if (*q == '+') q++;
    while (*q == '0') q++;
    // With leading zeros gone, two digits are required here and nothing but a point may follow,
    // which alone keeps the level within 10 to 99.99: "5" fails here, and "100" fails at its third
    // digit.
    if (!(std::isdigit(static_cast<unsigned char>(q[0])) && std::isdigit(static_cast<unsigned char>(q[1]))))
        return badcilevel(s.c_str(), print);
    double v = (q[0] - '0') * 10 + (q[1] - '0');
    q += 2;
    if (*q == '.') {
        q++;
        int n = 0;
        double scale = 0.1;
        // Up to three decimals are read so that a third is noticed and refused below.
        while (std::isdigit(static_cast<unsigned char>(*q)) && n < 3) {
            v += (*q - '0') * scale;
            scale /= 10;
            q++;
            n++;
        }
        if (n > 2) return badcilevel(s.c_str(), print);
    }
    if (*q) return badcilevel(s.c_str(), print);
    *out = std::round(v * 100) / 100;
    return 0;
}

char* cistrofz(std::span<char> dst, double level) {
    char b[32];
    std::snprintf(b, sizeof b, "%6.2f", level);
    std::string s = b;
    while (!s.empty() && s.front() == ' ') s.erase(0, 1);
    // ".00" has to be tried before the single zero, or "95.00" would become "95.0". 97.5 prints as
    // "97.5" and 99.99 stays whole.
    if (s.size() >= 3 && s.compare(s.size() - 3, 3, ".00") == 0)
        s.resize(s.size() - 3);
    else if (s.find('.') != std::string::npos && s.back() == '0')
        s.pop_back();
    copyz(dst, s);
    return dst.data();
}

// ---- ranges ---------------------------------------------------------------------------

int chkrange(const char* word, int value, int lo, int hi) {
    if (value >= lo && value <= hi) return 0;
    char b[300];
    std::snprintf(b, sizeof b, "%s must be between %d and %d\n", word, lo, hi);
    err3(b);
    return RC_SYNTAX;
}

int dchkrange(const char* name, double value, double lo, double hi) {
    if (!(value < lo) && !(value > hi)) return 0;  // a value that is not ordered (NaN) passes
    char b[300];
    std::snprintf(b, sizeof b, "%s must be between %5.3f and %5.3f\n", name, lo, hi);
    err3(b);
    return RC_SYNTAX;
}

// Reads text as a number, then as a label of the variable's set, then, with autolabel, as a new
// label that receives a code. If all fail, the message is written, -1 returned and value left
// missing.
int mkfltno(const cmdline& line, const char* text, double* value, void** labelsets, int var, int autolabel, int obs,
            vltxtindex* bytext) {
    char buf[600];
    copyz(buf, text);
    const char* t = trimblnk(buf);
    if (cnvstoz(t, value, 1) == 0) return 0;
    // The label text is taken from text itself, less an opening quote; only the numeric attempt
    // uses the trimmed copy.
    const char* s = text;
    if (*s == '"') s++;
    void* set = labelsets ? labelsets[var] : nullptr;
    if (!bytext) *value = set ? vlsearch(set, s) : misval;
    else if (bytext->find(set, s, value)) *value = misval;
    // Missing values are not below misval, so this test means a label was found.
    if (*value < misval) return 0;
    if (autolabel && bytext) {
        // a reading with an index: the new texts wait there and join their sets at its end
        const int code = bytext->newcode(vlsetname_for_var(line, var), s);
        if (code > 0) {
            *value = code;
            return 0;
        }
    } else if (autolabel) {
        int code = vladdcode_for_var(line, var, s);
        if (code > 0) *value = code;
        refresh_labelsets(line, labelsets);
        if (*value < misval) return 0;
    }
    keep outlev(c_outlev, LEV_TEXT);
    spout_setcoloroflev();
    // The brace opened here is closed by the last spoutkdm, after the optional position, so the
    // bold covers the entire message.
    std::string m = "{bf:'";
    m += s;
    m += "' cannot be read as a number";
    spoutkdm(m.c_str());
    // An obs of 0 means there is no observation to name. buf can be reused because s points into
    // text.
    if (obs != 0) {
        std::snprintf(buf, sizeof buf, " for %s[%d]", var_name(line.var(var)), obs);
        spout21(buf);
    }
    spoutkdm("}\n");
    return -1;
}

}  // namespace dorir
