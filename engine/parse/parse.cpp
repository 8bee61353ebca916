// The standard command parser: results and a minimal parser for commands that take no variable
// list: =exp and if (through the expression compiler), in ranges and options after a comma; a
// variable list is refused, or, where one is allowed, reported as not found (the full grammar of
// variable lists, using and weights comes with the variable-list parser); and the option
// finders over the option table.
#include "engine/parse/parse.h"

#include <cctype>
#include <cstring>
#include <string>

#include "engine/data/dataset.h"
#include "engine/expr/exprsvc.h"
#include "engine/kernel/dispatch.h"
#include "engine/kernel/errors.h"
#include "engine/kernel/kernel.h"
#include "engine/output/spout.h"
#include "engine/parse/checks.h"
#include "engine/parse/tokenizer.h"
#include "engine/parse/varlist.h"

namespace dorir {

int nobs1 = 1, nobs2 = 0;
int nobss1 = 1, nobss2 = 0;
u8 orange = 0;
u8 ifclause = 0;
u8 weclause = 0;
u8 wgttype = 0;
u8 origwgttype = 0;
u8 wgtold = 0;
char filesp[500];
int noptn = 0;
const char* optlist[MAXOPTS];
u8 optavbl[MAXOPTS];
int lastio = 0;

// A word that ends a variable list: nothing, a keyword of the command syntax or "[".
static bool iskeyorb(const char* t) {
    static const char* const keys[] = {"with", "using", "if", "in", "%", "=", ","};
    if (!*t || t[0] == '[') return true;
    for (const char* k : keys)
        if (std::strcmp(t, k) == 0) return true;
    return false;
}

static int mkobsno(const char* t) {
    if ((t[0] == 'f' || t[0] == 'F') && t[1] == 0) return 1;
    if ((t[0] == 'l' || t[0] == 'L') && t[1] == 0) return nobs;
    int n;
    if (cnvstoi(t, &n) == 0) {
        if (n < 0) n = nobs + 1 + n;
        if (n > 0) return n;
    }
    spout21(("'" + std::string(t) + "' invalid obs no\n").c_str());
    return -1;
}

// in first[/last]
static int prin() {
    if (oable == 3) return notalow("in range");
    if (orange) return error(198);
    int first = mkobsno(gettok(prsenum));
    if (first < 0) return 198;
    int last = first;
    if (std::strcmp(gettok(prsenum), "/") == 0) {
        last = mkobsno(gettok(prsenum));
        if (last < 0) return 198;
    } else {
        ungettok();
    }
    if (last < first || first <= 0 || last > nobs) {
        spout21("Obs. nos. out of range\n");
        return 198;
    }
    nobs1 = first;
    nobs2 = last;
    orange = 1;
    return 0;
}

static int parse1() {
    if (byvar && byable == 3) return error(190);
    std::string t = gettok(prsestd);
    bool list = !iskeyorb(t.c_str());
    if (list && vable == 3) return notalow("varlist");
    if (list) return varnotfound(t.c_str());
    ungettok();
    if (vable == 1) return required("varlist");
    std::string leftover;
    for (;;) {
        t = gettok(prsestd);
        if (t.empty()) break;
        int rc = 0;
        if (t == "if") {
            if (ifable == 3) return notalow("if");
            if (ifclause) {
                if (lvxtra) break;
                return error(198);
            }
            ifclause = 1;
            rc = compexp(ifpgm, 0, 0, 0);
        } else if (t == "in") {
            rc = prin();
        } else if (t == "using") {
            if (uable == 3) return notalow("using");
            return error(198);
        } else if (t == "=") {
            if (wable == 3 && wgtable == 3) return notalow("=exp");
            if (weclause) return error(198);
            weclause = 1;
            rc = compexp(wepgm, static_cast<int>(wprogtype), 0, 0);
        } else if (t == ",") {
            if (opable == 3) return notalow("options");
            rc = proption();
            if (!rc && *peektok_chr()) {
                leftover = gettok(prsestd);
                break;
            }
        } else if (t == "[") {
            if (wgtable == 3) return notalow("weights");
            return error(198);
        } else {
            leftover = t;
            break;
        }
        if (rc) return rc;
    }
    if (oable == 1 && !orange) {
        spout21("in range required\n");
        return 100;
    }
    if (wable == 1 && !weclause) return required("=exp");
    if (!leftover.empty() && !lvxtra) {
        spout21(("invalid '" + leftover + "' \n").c_str());
        return 198;
    }
    return 0;
}

int parse() {
    exppgm_clear(ifpgm);
    exppgm_clear(wepgm);
    nobs1 = nobss1 = 1;
    nobs2 = nobss2 = nobs;
    orange = ifclause = weclause = vrange = 0;
    wgttype = origwgttype = wgtold = 0;
    filesp[0] = 0;
    noptn = 0;
    lnvar = 0;
    nsystak = nssystak = 0;  // the literal pools serve this command's expressions
    u8 save = c_outlev;
    c_outlev = 3;
    int rc = parse1();
    if (!rc) c_outlev = save;
    return rc;
}

// ---- options -------------------------------------------------------------------------------------

static bool isnamechar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The end of a parenthesised argument that begins at p (p at "("), quoted strings skipped whole.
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
    noptn = 0;
    const char* p = wheretok();
    for (;;) {
        while (*p == ' ') p++;
        if (!*p || !(std::isalpha(static_cast<unsigned char>(*p)) || *p == '_')) break;
        if (noptn >= MAXOPTS) return error(1003);
        optlist[noptn] = p;
        optavbl[noptn] = 0;
        noptn++;
        while (isnamechar(*p)) p++;
        if (*p == '(') p = argend(p);
    }
    settok(p);
    return 0;
}

// The name of option i and where its argument begins ("(" or null).
static std::string optname(int i, const char** paren) {
    const char* p = optlist[i];
    while (isnamechar(*p)) p++;
    *paren = *p == '(' ? p : nullptr;
    return std::string(optlist[i], p);
}

int findopt(const char* name, int minabbrev, int dflt) {
    for (int negative = 0; negative < 2; negative++) {
        std::string full = negative ? std::string("no") + std::string(name).substr(0, 29) : name;
        int min = negative ? minabbrev + 2 : minabbrev;
        for (int i = 0; i < noptn; i++) {
            if (optavbl[i] & 1) continue;
            const char* paren;
            std::string w = optname(i, &paren);
            if (!cmdcmp(w.c_str(), full.c_str(), min)) continue;
            optavbl[i] |= 2;
            if (paren) continue;
            optavbl[i] = 3;
            lastio = i + 1;
            return negative ? 0 : 1;
        }
    }
    return dflt;
}

int findopta(const char*, int, int dflt) { return dflt; }

void resetopt() {
    for (int i = 0; i < noptn; i++) optavbl[i] = 0;
}

char* findargasis(const char* name, int minabbrev, char* dst, int size) {
    dst[0] = 0;
    for (int i = 0; i < noptn; i++) {
        if (optavbl[i] & 1) continue;
        const char* paren;
        std::string w = optname(i, &paren);
        if (!cmdcmp(w.c_str(), name, minabbrev)) continue;
        optavbl[i] |= 2;
        if (!paren) continue;
        const char* e = argend(paren);
        std::string arg(paren + 1, e > paren + 1 && e[-1] == ')' ? e - 1 : e);
        if (static_cast<int>(arg.size()) >= size) return dst;
        std::memcpy(dst, arg.c_str(), arg.size() + 1);
        optavbl[i] = 3;
        lastio = i + 1;
        return dst;
    }
    return dst;
}

int findusg(int minabbrev, char* dst, int) {
    char arg[512];
    findargasis("using", minabbrev, arg, sizeof arg);
    std::string f = arg;
    while (!f.empty() && f.front() == ' ') f.erase(0, 1);
    while (!f.empty() && f.back() == ' ') f.pop_back();
    if (f.size() >= 2 && f.front() == '"' && f.back() == '"') f = f.substr(1, f.size() - 2);
    if (f.empty() || f.size() > 498) return 0;
    std::memcpy(dst, f.c_str(), f.size() + 1);
    return 1;
}

int chkopt() {
    for (int i = 0; i < noptn; i++) {
        if (optavbl[i] & 1) continue;
        const char* paren;
        std::string w = optname(i, &paren);
        u8 save = c_outlev;
        c_outlev = 3;
        std::string msg = "option " + w + (paren ? "() " : " ") + (optavbl[i] & 2 ? "incorrectly specified" : "not allowed") + "\n";
        spout21(msg.c_str());
        c_outlev = save;
        return 198;
    }
    return 0;
}

}  // namespace dorir
