// Minimal stand-ins for services that other parts of the engine are still building; see
// runner_standin.h. Each does the least its callers in the line runner, the control-flow
// commands and the loops need.
#include "engine/kernel/runner_standin.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/data/dm.h"
#include "engine/kernel/dispatch.h"
#include "engine/kernel/errors.h"
#include "engine/kernel/kernel.h"
#include "engine/output/spout.h"
#include "engine/parse/checks.h"
#include "engine/parse/macro.h"
#include "engine/parse/tokenizer.h"

namespace dorir {

// ---- macro store, temporary names and files --------------------------------------------

int macsave0(const char* name) {
    dmkind k = name[0] == '_' ? typelmac : DM_GLOBAL;
    while (void* p = dmfind0(name, k)) dmrm(p);
    return dmsave(name, k, 1, "", 1) ? 0 : 950;
}

int tmpvctr = 0;
int tmpfctr = 0;

void rmtmpdyn(int, int) { dmzap(typelmac); }
void rmtmpvn(int) {}
void rmtmpfn(int) {}

int mktmpvn(char* buf) {
    static const char digits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    int n = tmpvctr;
    buf[0] = buf[1] = '_';
    for (int i = 7; i >= 2; i--) {
        buf[i] = digits[n % 36];
        n /= 36;
    }
    buf[8] = 0;
    tmpvctr = tmpvctr + 1 >= 2146483647 ? 0 : tmpvctr + 1;
    return 0;
}

int istmpvn(const char* name, int mark) {
    if (std::strlen(name) != 8 || name[0] != '_' || name[1] != '_') return 0;
    long n = 0;
    for (int i = 2; i < 8; i++) {
        char c = name[i];
        int d = (c >= '0' && c <= '9') ? c - '0' : (c >= 'A' && c <= 'Z') ? c - 'A' + 10 : -1;
        if (d < 0) return 0;
        n = n * 36 + d;
    }
    if (mark == 0) return n < tmpvctr ? 1 : 0;
    if (mark <= tmpvctr) return (n >= mark && n < tmpvctr) ? 1 : 0;
    return (n >= mark || n < tmpvctr) ? 1 : 0;
}

// ---- options -----------------------------------------------------------------------------

struct optiondf {
    const char* pos;  // the option's name in the command line
    u8 status;        // 0 untaken, 2 matched but malformed, 3 taken
};
static std::vector<optiondf> options;

static bool isnamechar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The end of a parenthesised argument that begins at p (p at "("), quotes skipped whole.
static const char* argend(const char* p) {
    int depth = 0;
    bool inq = false;
    for (; *p; p++) {
        if (*p == '"') inq = !inq;
        if (inq) continue;
        if (*p == '(') depth++;
        if (*p == ')' && --depth == 0) return p + 1;
    }
    return p;
}

int proption() {
    options.clear();
    const char* p = wheretok();
    for (;;) {
        while (*p == ' ') p++;
        if (!*p || !(std::isalpha(static_cast<unsigned char>(*p)) || *p == '_')) break;
        optiondf o{p, 0};
        while (isnamechar(*p)) p++;
        if (*p == '(') p = argend(p);
        options.push_back(o);
    }
    settok(p);
    return 0;
}

// The name of an option and where its argument begins ("(" or null).
static std::string optname(const optiondf& o, const char** paren) {
    const char* p = o.pos;
    while (isnamechar(*p)) p++;
    *paren = *p == '(' ? p : nullptr;
    return std::string(o.pos, p);
}

int findopt(const char* name, int minabbrev, int dflt) {
    for (int negative = 0; negative < 2; negative++) {
        std::string full = negative ? std::string("no") + name : name;
        int min = negative ? minabbrev + 2 : minabbrev;
        for (optiondf& o : options) {
            if (o.status & 1) continue;
            const char* paren;
            std::string w = optname(o, &paren);
            if (!cmdcmp(w.c_str(), full.c_str(), min)) continue;
            o.status |= 2;
            if (paren) continue;
            o.status = 3;
            return negative ? 0 : 1;
        }
    }
    return dflt;
}

char* findargasis(const char* name, int minabbrev, char* dst, int size) {
    dst[0] = 0;
    for (optiondf& o : options) {
        if (o.status & 1) continue;
        const char* paren;
        std::string w = optname(o, &paren);
        if (!cmdcmp(w.c_str(), name, minabbrev)) continue;
        o.status |= 2;
        if (!paren) continue;
        const char* e = argend(paren);
        std::string arg(paren + 1, e > paren + 1 && e[-1] == ')' ? e - 1 : e);
        if (static_cast<int>(arg.size()) >= size) return dst;
        std::strcpy(dst, arg.c_str());
        o.status = 3;
        return dst;
    }
    return dst;
}

int findusg(int minabbrev, char* dst, int) {
    char arg[512];
    findargasis("using", minabbrev, arg, sizeof arg);
    std::string s = arg;
    while (!s.empty() && s.front() == ' ') s.erase(0, 1);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    if (s.size() >= 2 && s.front() == '"' && s.back() == '"') s = s.substr(1, s.size() - 2);
    if (s.empty()) return 0;
    std::snprintf(dst, 499, "%s", s.c_str());
    return 1;
}

int chkopt() {
    for (const optiondf& o : options) {
        if (o.status & 1) continue;
        const char* paren;
        std::string w = optname(o, &paren);
        u8 save = c_outlev;
        c_outlev = 3;
        spout21(("option " + w + (paren ? "() " : " ") + (o.status & 2 ? "incorrectly specified" : "not allowed") + "\n").c_str());
        c_outlev = save;
        return 198;
    }
    return 0;
}

// ---- the if condition --------------------------------------------------------------------

int nobs1 = 1;
static int condvalue = 1;

// Reads "if" and a condition made of a number, or of two numbers compared with ==, !=, <,
// >, <= or >=; the tokenizer is left so that lwheretok() is the text after the condition.
int parse() {
    gettok(prsestd);
    if (std::strcmp(token, "if") != 0) {
        // No varlist, if or in: nothing, or a comma and options.
        if (!token[0]) {
            options.clear();
            return 0;
        }
        if (std::strcmp(token, ",") != 0 || opable != 0) return error(198);
        proption();
        if (*peektok_chr()) return error(198);
        return 0;
    }
    const char* p = wheretok();
    while (*p == ' ') p++;
    char* end = nullptr;
    double a = std::strtod(p, &end);
    if (end == p) {
        // Nothing that reads as a condition.
        return error(198);
    }
    p = end;
    while (*p == ' ') p++;
    static const char* const ops[] = {"==", "!=", "<=", ">=", "<", ">"};
    int op = -1;
    for (int i = 0; i < 6; i++)
        if (std::strncmp(p, ops[i], std::strlen(ops[i])) == 0) {
            op = i;
            p += std::strlen(ops[i]);
            break;
        }
    double v = a;
    if (op >= 0) {
        while (*p == ' ') p++;
        double b = std::strtod(p, &end);
        if (end == p) return error(198);
        p = end;
        switch (op) {
        case 0: v = a == b; break;
        case 1: v = a != b; break;
        case 2: v = a <= b; break;
        case 3: v = a >= b; break;
        case 4: v = a < b; break;
        default: v = a > b; break;
        }
    }
    condvalue = v != 0 ? 1 : 0;
    settok(p);
    gettok(prsestd);
    return 0;
}

int selobs(int) { return condvalue; }

// ---- numlists, variable lists and formats ------------------------------------------------

// Numbers, a/b ranges and a(d)b ranges separated by blanks.
int makemacnumlist(const char* text, const char* macro, int, int max, int, double, double) {
    std::string out;
    int count = 0;
    const char* p = text;
    auto add = [&](double v) {
        char b[64];
        std::snprintf(b, sizeof b, "%.15g", v);
        if (!out.empty()) out += ' ';
        out += b;
        return ++count <= max;
    };
    for (;;) {
        while (*p == ' ' || *p == ',') p++;
        if (!*p) break;
        char* end;
        double a = std::strtod(p, &end);
        if (end == p) return 121;
        p = end;
        if (*p == '/' || *p == '(') {
            double step = 1;
            if (*p == '(') {
                step = std::strtod(p + 1, &end);
                if (end == p + 1 || *end != ')' || step == 0) return 121;
                p = end;
            }
            p++;
            double b = std::strtod(p, &end);
            if (end == p) return 121;
            p = end;
            for (double v = a; step > 0 ? v <= b + 1e-9 : v >= b - 1e-9; v += step)
                if (!add(v)) return 123;
        } else if (!add(a)) {
            return 123;
        }
        if (*p && *p != ' ' && *p != ',') return 121;
    }
    return macresave(macro, out.c_str());
}

// Without a dataset store no variable exists: a varlist fails as on an empty dataset; a
// newlist takes valid names.
int parse_varnames(const char* text, int newlist, std::string* out) {
    if (!newlist) return error(111);
    std::string s = text;
    out->clear();
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && s[i] == ' ') i++;
        size_t j = s.find(' ', i);
        if (j == std::string::npos) j = s.size();
        if (j > i) {
            std::string w = s.substr(i, j - i);
            if (int rc = chkname(w.c_str(), 1)) return rc;
            if (!out->empty()) *out += ' ';
            *out += w;
        }
        i = j;
    }
    if (out->empty()) return error(102);
    return 0;
}

void sreforms(const char*, double value) {
    if (value == std::floor(value) && std::fabs(value) < 1e15)
        std::snprintf(outbuf, sizeof outbuf, "%18.0f", value);
    else
        std::snprintf(outbuf, sizeof outbuf, "%18.8g", value);
}

// ---- settings ------------------------------------------------------------------------------

int caller_vernum = 1010;
u8 dorir_trace_code = 1;
u8 dorir_trace_sep = 1;
u8 dorir_trace_ind = 1;
u8 dorir_trace_num = 0;
char dorir_trace_hilite[81] = "";
u8 dorir_trace_word = 0;
u8 dorir_trace_time = 0;
int dorir_trace_l0 = 1;
int dorir_trace_l1 = 32000;
u8 profiling_flg = 0;

}  // namespace dorir
