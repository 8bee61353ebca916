// Minimal stand-ins for the services of other subsystems that the settings commands call
// (see settings_standin.h). Each group does the least its callers here need, under the name
// the owning subsystem gives it, and is to be deleted when that subsystem lands.
#include "engine/kernel/settings_standin.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <pwd.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/data/dataset.h"
#include "engine/data/dm.h"
#include "engine/data/memory.h"
#include "engine/data/vartype.h"
#include "engine/kernel/dispatch.h"
#include "engine/kernel/errors.h"
#include "engine/kernel/kernel.h"
#include "engine/kernel/startup.h"
#include "engine/matrix/results.h"
#include "engine/output/kdm.h"
#include "engine/output/spout.h"
#include "engine/parse/checks.h"
#include "engine/parse/strpool.h"
#include "engine/parse/tokenizer.h"

namespace dorir {

// ======== standard command parser and option finders ==========================================

int noptn = 0;
const char* optlist[70];
u8 optavbl[70];
int nobs1 = 1, nobs2 = 0;
u8 orange = 0;
u8 ifclause = 0;
u8 weclause = 0;
double usresult[21];

// A compiled expression of the stand-in compiler: it knows numbers, parentheses and the
// arithmetic, comparison and logical operators, so its programs are always constant.
struct exppgmdf {
    u8 empty;      // no expression was compiled
    double value;  // its value
};
static exppgmdf ifbuf = {1, 0}, webuf = {1, 0};
exppgmdf* ifpgm = &ifbuf;
exppgmdf* wepgm = &webuf;

static bool iskeyorb(const char* t) {
    static const char* const keys[] = {"with", "using", "if", "in", "%", "=", ","};
    if (!*t || t[0] == '[') return true;
    for (const char* k : keys)
        if (std::strcmp(t, k) == 0) return true;
    return false;
}

// Recursive-descent evaluation over the tokens of one expression.
struct expreader {
    std::vector<std::string> t;
    size_t i = 0;
    int rc = 0;
    const std::string& peek() {
        static const std::string none;
        return i < t.size() ? t[i] : none;
    }
    double primary() {
        std::string s = peek();
        if (s.empty()) {
            rc = 198;
            return 0;
        }
        i++;
        if (s == "(") {
            double v = orexp();
            if (peek() != ")") rc = 198;
            i++;
            return v;
        }
        if (s == "-") return -primary();
        if (s == "!" || s == "~") {
            double v = primary();
            return v == 0 ? 1 : 0;
        }
        double v;
        if (cnvstoz(s.c_str(), &v, 1) == 0) return v;
        if (s[0] == '.' && s.size() > 1 && cnvstoz(("0" + s).c_str(), &v, 0) == 0) return v;
        if (!rc) rc = varnotfound(s.c_str());
        return 0;
    }
    double product() {
        double v = primary();
        while (peek() == "*" || peek() == "/") {
            bool mul = peek() == "*";
            i++;
            double w = primary();
            v = mul ? v * w : (w == 0 ? misval : v / w);
        }
        return v;
    }
    double sum() {
        double v = product();
        while (peek() == "+" || peek() == "-") {
            bool add = peek() == "+";
            i++;
            double w = product();
            v = add ? v + w : v - w;
        }
        return v;
    }
    double compare() {
        double v = sum();
        for (;;) {
            std::string op = peek();
            if (op != "==" && op != "!=" && op != "~=" && op != "<" && op != ">" && op != "<=" && op != ">=") break;
            i++;
            double w = sum();
            bool r = op == "==" ? v == w : (op == "<" ? v < w : op == ">" ? v > w : op == "<=" ? v <= w : op == ">=" ? v >= w : v != w);
            v = r ? 1 : 0;
        }
        return v;
    }
    double andexp() {
        double v = compare();
        while (peek() == "&") {
            i++;
            double w = compare();
            v = (v != 0 && w != 0) ? 1 : 0;
        }
        return v;
    }
    double orexp() {
        double v = andexp();
        while (peek() == "|") {
            i++;
            double w = andexp();
            v = (v != 0 || w != 0) ? 1 : 0;
        }
        return v;
    }
};

// Compiles the expression that follows into pgm, up to a keyword of the command syntax.
static int compexp_standin(exppgmdf* pgm) {
    expreader r;
    int depth = 0;
    for (;;) {
        char* t = gettok(prsestd);
        if (!*t) break;
        if (depth == 0 && (std::strcmp(t, "if") == 0 || std::strcmp(t, "in") == 0 || std::strcmp(t, "using") == 0 ||
                           std::strcmp(t, ",") == 0 || std::strcmp(t, "[") == 0)) {
            ungettok();
            break;
        }
        if (std::strcmp(t, "(") == 0) depth++;
        if (std::strcmp(t, ")") == 0) depth--;
        r.t.emplace_back(t);
    }
    if (r.t.empty()) return error(198);
    double v = r.orexp();
    if (r.rc) return r.rc == 198 ? error(198) : r.rc;
    if (r.i != r.t.size()) return error(198);
    pgm->empty = 0;
    pgm->value = v;
    return 0;
}

int conspgm(const exppgmdf*) { return 1; }
double xeq(const exppgmdf* pgm, int) { return pgm->empty ? 1 : pgm->value; }
int selobs(int) { return ifpgm->empty || ifpgm->value != 0 ? 1 : 0; }

static int mkobsno(const char* t) {
    if ((t[0] == 'f' || t[0] == 'F') && t[1] == 0) return 1;
    if ((t[0] == 'l' || t[0] == 'L') && t[1] == 0) return nobs;
    int n;
    if (cnvstoi(t, &n) == 0) {
        if (n < 0) n = nobs + 1 + n;
        if (n > 0) return n;
    }
    spout21("'");
    spout21(t);
    spout21("' invalid obs no\n");
    return -1;
}

static int prin() {
    if (oable == 3) return notalow("in range");
    if (orange) return error(198);
    char* t = gettok(prsenum);
    int first = mkobsno(t);
    if (first < 0) return 198;
    int last = first;
    t = gettok(prsenum);
    if (std::strcmp(t, "/") == 0) {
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

int proption() {
    if (opable == 3) return notalow("options");
    for (;;) {
        char* t = gettok(prseopt);
        if (!*t || std::strcmp(t, ",") == 0) return 0;
        for (;;) {
            if (noptn >= 70) return error(1003);
            optlist[noptn] = lwheretok();
            optavbl[noptn] = 0;
            noptn++;
            t = gettok(prseopt);
            if (std::strcmp(t, "(") == 0) {
                int depth = 1;
                while (depth > 0) {
                    t = gettok(prsestd);
                    if (!*t) return required(")");
                    if (std::strcmp(t, "(") == 0) depth++;
                    if (std::strcmp(t, ")") == 0) depth--;
                }
                break;
            }
            if (!*t || std::strcmp(t, ",") == 0) return 0;
        }
    }
}

static int parse1() {
    ifpgm->empty = wepgm->empty = 1;
    if (byvar && byable == 3) return error(190);
    nobs1 = 1;
    nobs2 = nobs;
    orange = ifclause = weclause = 0;
    noptn = 0;
    char* t = gettok(prsestd);
    bool list = !iskeyorb(t);
    if (list && vable == 3) return notalow("varlist");
    if (list) return varnotfound(t);
    ungettok();
    if (vable == 1) return required("varlist");
    std::string leftover;
    for (;;) {
        t = gettok(prsestd);
        if (!*t) break;
        int rc = 0;
        if (std::strcmp(t, "if") == 0) {
            if (ifable == 3) return notalow("if");
            if (ifclause) return error(198);
            ifclause = 1;
            rc = compexp_standin(ifpgm);
        } else if (std::strcmp(t, "in") == 0) {
            rc = prin();
        } else if (std::strcmp(t, "using") == 0) {
            if (uable == 3) return notalow("using");
            return error(198);
        } else if (std::strcmp(t, "=") == 0) {
            if (wable == 3 && wgtable == 3) return notalow("=exp");
            if (weclause) return error(198);
            weclause = 1;
            rc = compexp_standin(wepgm);
        } else if (std::strcmp(t, ",") == 0) {
            rc = proption();
        } else if (std::strcmp(t, "[") == 0) {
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
    u8 save = c_outlev;
    c_outlev = 3;
    int rc = parse1();
    c_outlev = save;
    return rc;
}

// Re-reads option k's name and compares it; with the tokenizer left after the name.
static bool optmatches(int k, const char* name, int minabbrev, bool witharg) {
    settok(optlist[k]);
    std::string typed = gettok(prseopt);
    if (!cmdcmp(typed.c_str(), name, minabbrev)) return false;
    optavbl[k] |= 2;
    const char* p = wheretok();
    while (*p == ' ') p++;
    if ((*p == '(') != witharg) return false;
    if (witharg) {
        gettok(prseopt);
    }
    optavbl[k] |= 1;
    return true;
}

static int workopt(const char* name, int minabbrev, bool witharg) {
    tokposdf pos;
    stattok(&pos);
    for (int k = 0; k < noptn; k++) {
        if (optavbl[k] & 1) continue;
        if (optmatches(k, name, minabbrev, witharg)) return k + 1;
    }
    resettok(&pos);
    return 0;
}

int findopt(const char* name, int minabbrev, int dflt) {
    tokposdf pos;
    stattok(&pos);
    int r = dflt;
    if (workopt(name, minabbrev, false)) {
        r = 1;
    } else {
        std::string no = std::string("no") + std::string(name).substr(0, 29);
        if (workopt(no.c_str(), minabbrev + 2, false)) r = 0;
    }
    resettok(&pos);
    return r;
}

char* findargasis(const char* name, int minabbrev, char* dst, int size) {
    dst[0] = 0;
    tokposdf pos;
    stattok(&pos);
    int k = workopt(name, minabbrev, true);
    if (k) {
        const char* start = wheretok();
        int depth = 1;
        const char* p = start;
        while (*p && depth > 0) {
            if (*p == '(') depth++;
            if (*p == ')' && --depth == 0) break;
            p++;
        }
        long n = p - start;
        if (n < size) {
            std::memcpy(dst, start, static_cast<size_t>(n));
            dst[n] = 0;
        } else {
            optavbl[k - 1] = 2;
        }
    }
    resettok(&pos);
    return dst;
}

void resetopt() {
    for (int k = 0; k < noptn; k++) optavbl[k] = 0;
}

int chkopt() {
    for (int k = 0; k < noptn; k++) {
        if (optavbl[k] & 1) continue;
        settok(optlist[k]);
        std::string typed = gettok(prseopt);
        const char* p = wheretok();
        while (*p == ' ') p++;
        u8 save = c_outlev;
        c_outlev = 3;
        std::string s = "option " + typed + (*p == '(' ? "() " : " ") +
                        ((optavbl[k] & 2) ? "incorrectly specified" : "not allowed") + "\n";
        spout21(s.c_str());
        c_outlev = save;
        return 198;
    }
    return 0;
}

void killus() {
    rclear();
    for (double& d : usresult) d = misval;
}

char* gettimeordate(char* buf, int time) {
    static const char* const mons[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    timerecdf t;
    gettime(&t, 1);
    if (time)
        std::snprintf(buf, 16, "%02d:%02d:%02d", t.hour, t.minute, t.second);
    else
        std::snprintf(buf, 16, "%2d %s%5d", t.day, mons[t.month - 1], t.year);
    return buf;
}

// ======== temporary file names ==================================================================

void gettmpfn(char* out, char letter, int n) {
    char digits[7];
    for (int i = 5; i >= 0; i--) {
        int d = n % 34;
        digits[i] = static_cast<char>(d < 10 ? '0' + d : 'a' + d - 10);
        n /= 34;
    }
    digits[6] = 0;
    std::snprintf(out, 512, "%s/S%c%05d.%s", tmpdir.c_str(), letter, unix_pid, digits);
}

// ======== stored results ===========================================================================

int rscalsave(const char* name, double value) {
    rscalerase(name);
    return dmsave(name, DM_RSCALAR, 1, &value, sizeof value) ? 0 : 950;
}

void rscalerase(const char* name) {
    while (void* p = dmfind0(name, DM_RSCALAR)) dmrm(p);
}

// ======== expressions: seeds, formats, dates, paging =============================================

int rndseed = 1001;
static long long urnseed = 123456789;

int setseed() {
    std::string t = gettok(prsenum);
    long v;
    if (t.empty() || cnvstol(t.c_str(), &v) || v < 0 || v > 2147483647L) {
        if (!t.empty() && t[0] == 'X') {
            urnseed = static_cast<long long>(std::strtoull(t.c_str() + 1, nullptr, 16) & 0x7fffffff);
            return 0;
        }
        return error(198);
    }
    if (*gettok(prsestd)) return error(198);
    urnseed = v;
    return 0;
}

char* geturnseed(char* buf) {
    unsigned check = static_cast<unsigned>(urnseed % 65521);
    std::snprintf(buf, 64, "X%032llx%04x", static_cast<unsigned long long>(urnseed), check);
    return buf;
}

static long days_from_civil(long y, long m, long d) {
    y -= m <= 2;
    long era = (y >= 0 ? y : y - 399) / 400;
    long yoe = y - era * 400;
    long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

double stdate(const char* text, const char* mask, int) {
    static const char* const mons[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                       "jul", "aug", "sep", "oct", "nov", "dec"};
    std::vector<std::string> parts;
    std::string cur;
    for (const char* p = text;; p++) {
        char c = *p;
        bool digit = std::isdigit(static_cast<unsigned char>(c));
        bool alpha = std::isalpha(static_cast<unsigned char>(c));
        if (!cur.empty() && (!(digit || alpha) || (digit != static_cast<bool>(std::isdigit(static_cast<unsigned char>(cur[0])))))) {
            parts.push_back(cur);
            cur.clear();
        }
        if (!c) break;
        if (digit || alpha) cur += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    if (parts.size() != 3 || std::strlen(mask) != 3) return misval;
    long d = 0, m = 0, y = 0;
    for (int i = 0; i < 3; i++) {
        const std::string& s = parts[static_cast<size_t>(i)];
        long v = -1;
        if (std::isdigit(static_cast<unsigned char>(s[0]))) {
            v = std::atol(s.c_str());
        } else if (mask[i] == 'm') {
            for (int k = 0; k < 12; k++)
                if (s.compare(0, 3, mons[k]) == 0) v = k + 1;
        }
        if (v < 0) return misval;
        if (mask[i] == 'd') d = v;
        if (mask[i] == 'm') m = v;
        if (mask[i] == 'y') y = v;
    }
    static const int mdays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (m < 1 || m > 12 || d < 1 || d > mdays[m - 1]) return misval;
    bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    if (m == 2 && d == 29 && !leap) return misval;
    return static_cast<double>(days_from_civil(y, m, d) - days_from_civil(1960, 1, 1));
}

char* sreforms(const char* fmt, double value) {
    int w = 9;
    std::sscanf(fmt, "%%%d", &w);
    std::string s;
    if (value >= misval) {
        s = ".";
    } else {
        char b[64];
        for (int p = 17; p >= 1; p--) {
            std::snprintf(b, sizeof b, "%.*g", p, value);
            s = b;
            if (static_cast<int>(s.size()) <= w) break;
        }
        if (s.compare(0, 2, "0.") == 0) s.erase(0, 1);
        if (s.compare(0, 3, "-0.") == 0) s.erase(1, 1);
    }
    while (static_cast<int>(s.size()) < w) s.insert(s.begin(), ' ');
    std::snprintf(outbuf, sizeof outbuf, "%s", s.c_str());
    return outbuf;
}

char* format_mem_amt(char* buf, u64 bytes) {
    if (bytes % 1048576 == 0)
        std::snprintf(buf, 32, "%luM", static_cast<unsigned long>(bytes / 1048576));
    else
        std::snprintf(buf, 32, "%luk", static_cast<unsigned long>(bytes / 1024));
    return buf;
}

char* sreforms_memval(u64 bytes) {
    char b[64];
    std::snprintf(b, sizeof b, "%.3f", static_cast<double>(bytes) / 1048576.0);
    std::string s = b;
    size_t dot = s.find('.');
    for (long i = static_cast<long>(dot) - 3; i > 0; i -= 3) s.insert(static_cast<size_t>(i), ",");
    s += "M";
    std::snprintf(outbuf, sizeof outbuf, "%s", s.c_str());
    return outbuf;
}

char* getusername(char* buf) {
    buf[0] = 0;
    if (struct passwd* pw = ::getpwuid(::geteuid())) {
        std::strncpy(buf, pw->pw_name, 31);
        buf[31] = 0;
    }
    return buf;
}

int moretime = 0;

void sysinitmore(int interval) {
    moretime = interval;
    if (kdm_cur) kdm_cur->moreon = interval != 1;
}

void syssetmore(int n) {
    if (n == moretime) return;
    moretime = n;
    if (kdm_cur) kdm_cur->moreon = n != 1;
}

// ======== dataset and memory manager ============================================================

u8* typlist = nullptr;
int maxobs = 51400;
u64 cur_fixed = 0;
u64 cur_matmem = 400ull * 8 * 411;
u8 virtualflg = 0;
static int sortseed_value = 1001;

int news_realloc(u64 bytes) {
    if (bytes == totalmemory) return 0;
    if (bytes < 102400) return 3;
    u64 rows = (bytes - 16) / 204;
    if (rows >= 2147483648ull && (bytes - 16) / static_cast<u64>(maxlrecl() + 4) > 2147483647ull) return 4;
    totalmemory = bytes;
    maxobs = static_cast<int>(rows > 2147483647ull ? 2147483647ull : rows);
    return 0;
}

int news_realloc_fixed(int n) {
    if (n < 2048) n = 2048;
    if (n > 32767) n = 32767;
    maxmaxvar = n;
    return 0;
}

int setmatsize(int n) {
    matsize = n;
    cur_matmem = static_cast<u64>(n) * 8 * static_cast<u64>(n + 11);
    return 0;
}

int reparmaxobs() {
    u64 d = totalmemory - 16;
    u64 u = static_cast<u64>(usedwidth());
    if (u < 1) u = 1;
    if (u % 2) u++;
    u64 r = d / (u + 8);
    if (r > 2147483647ull) r = 2147483647ull;
    return static_cast<int>(r) < maxobs ? maxobs : static_cast<int>(r);
}

int reparmaxwidth() {
    long long n = nobs < 1 ? 1 : nobs;
    long long w = (static_cast<long long>(totalmemory) - 16 - 4 * (n + 1)) / n;
    if (w > maxlrecl()) w = maxlrecl();
    return static_cast<int>(w & ~1LL);
}

int reparmaxvar() {
    int w = reparmaxwidth();
    return w < maxmaxvar ? w : maxmaxvar;
}

int repartobs(int n) {
    if (static_cast<long long>(maxobs) + n > reparmaxobs()) return 901;
    maxobs += n;
    return 0;
}

int usedwidth() { return 0; }
void store(int, int, double) {}
void safe_sstore(int, int, const char*) {}

int sysfindvar(const char* name) {
    for (int v = 1; v <= nvar; v++)
        if (std::strcmp(var_name(v), name) == 0) return v;
    return 0;
}

u64 cddavlbl_bytes() { return 0; }
int setsortseed(int seed) {
    sortseed_value = seed;
    return 0;
}
int sortseed() { return sortseed_value; }

// ======== trace and the line runner =============================================================

int dorir_level = 0;
int dorir_trace_l0 = 0;
int dorir_trace_l1 = 32000;
char dorir_trace_hilite[499];
u8 dorir_trace_word = 0;
u8 dorir_trace_ind = 1, dorir_trace_num = 0, dorir_trace_sep = 1, dorir_trace_code = 1, dorir_trace_time = 0;
u8 profiling_flg = 0;
int dorir_log_default = 2;
u8 logthehelp = 0;
const char* log_m_filename() { return nullptr; }

// ======== Vuro ==================================================================================

int vuro_xeq_depth = 0;
void init_m_libpath() {}
int vuro_has_any_memory() { return 0; }
int preptoclearvemo() { return 1; }
void vuro_clear_unused() {}

// ======== class system and dialogs ============================================================

int cls_keyofnm(const char*) { return 0; }
int cls_new_instance(const void*, const char*, const char*, int) { return 0; }
int ndialogs_exist() { return 0; }

// ======== graphics ================================================================================

void gi_closegraph(const char*) {}
int jseed() { return static_cast<int>((std::rand() & 0x3fffffff) | 1); }

// ======== network ==================================================================================

u8 usehttpproxy = 0;
u8 usehttpproxyauth = 0;
char httpproxyhost[499];
int httpproxyport = 8080;
char httpproxyuser[499];
char httpproxypw[499];

static void copy498(char* dst, const char* text) {
    std::strncpy(dst, text ? text : "", 498);
    dst[498] = 0;
}
void sethttpproxyhost(const char* text) { copy498(httpproxyhost, text); }
void sethttpproxyport(int n) { httpproxyport = n; }
void sethttpproxyuser(const char* text) { copy498(httpproxyuser, text); }
void sethttpproxypw(const char* text) { copy498(httpproxypw, text); }

void inithttpproxy() {
    usehttpproxy = 0;
    usehttpproxyauth = 0;
    httpproxyhost[0] = httpproxyuser[0] = 0;
    std::memset(httpproxypw, 0, sizeof httpproxypw);
    httpproxyport = 80;
}

// ======== window-system front end ===========================================================

static int linegap_value = 1;
void set_maxreview(int) {}
void setlinegap(int n) { linegap_value = n; }
int getlinegap() { return linegap_value; }

}  // namespace dorir
