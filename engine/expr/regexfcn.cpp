// The regular-expression functions (regexfcn.h) on the engine's regular-expression compiler
// and matcher (regexp.h). The compiled program stays while the pattern text does not change,
// so regexm(var, "pattern") over many observations compiles once.
#include "engine/expr/regexfcn.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/reset.h"
#include "engine/base/strutil.h"
#include "engine/data/vartype.h"
#include "engine/expr/expr.h"
#include "engine/expr/exprfcn.h"
#include "engine/expr/regexp.h"
#include "engine/output/spout.h"

namespace dorir {

namespace {

// The kept state: the program of the last pattern, that pattern's text, and a copy of the last
// subject regexm() matched (the group bounds point into it).
struct regexkeptdf {
    std::unique_ptr<regexpdf> prog;  // compiled program, or null
    std::string pattern;             // the text it was compiled from
    bool have_pattern = false;       // pattern is set (dropped after a failed compile)
    std::string subject;             // copy of the last subject matched
    bool have_subject = false;       // subject is set (dropped by a replacement)
};
regexkeptdf kept;

// Compiles re unless it is the kept pattern; false when it does not compile.
bool compile(const char* re) {
    if (kept.prog && kept.have_pattern && kept.pattern == re) return true;
    kept.prog = stregcomp(re);
    if (!kept.prog) {
        kept.have_pattern = false;
        return false;
    }
    kept.pattern = re;
    kept.have_pattern = true;
    return true;
}

// 1 when re matches s; s is kept for the subexpressions.
int regex_match(const char* s, const char* re) {
    if (!compile(re)) return 0;
    kept.subject = s;
    kept.have_subject = true;
    return stregexec(kept.prog.get(), kept.subject.c_str());
}

// The first match of re in s: its start and end offsets, or false (the kept subject is dropped).
bool regex_find(const char* s, const char* re, size_t* at, size_t* end) {
    kept.have_subject = false;
    if (!compile(re) || !stregexec(kept.prog.get(), s)) return false;
    *at = static_cast<size_t>(kept.prog->match_start[0] - s);
    *end = static_cast<size_t>(kept.prog->match_end[0] - s);
    return true;
}

// The first match of re in the text in s replaced by repl (cut to fit); 1 when replaced.
int regex_replace(std::span<char> s, const char* re, const char* repl) {
    size_t at, end;
    if (!regex_find(s.data(), re, &at, &end) || at >= 244) return 0;
    std::string r(s.data(), at);
    r += repl;
    r += s.data() + end;
    copyz(s, r);
    return 1;
}

// Group n of the last match into out (cut to fit), "" after a message when there is none.
int regex_subexp(std::span<char> out, int n) {
    std::string g;
    const int ok = regex_group(&g, n);
    copyz(out, g);
    return ok;
}

}  // namespace

int regex_replace_str(std::string* s, const char* re, const char* repl) {
    size_t at, end;
    if (!regex_find(s->c_str(), re, &at, &end)) return 0;
    s->replace(at, end - at, repl);
    return 1;
}

int regex_group(std::string* out, int n) {
    out->clear();
    if (!kept.prog || !kept.have_subject) {
        keep lev(c_outlev);
        spouterr("a regular expression match function must be executed prior to retrieving a subexpression\n");
        required("regexm");
        return 0;
    }
    if (n < 0 || n > 9 || !kept.prog->match_start[n] || !kept.prog->match_end[n]) {
        errornumlist(125, 1);
        return 0;
    }
    out->assign(kept.prog->match_start[n], static_cast<size_t>(kept.prog->match_end[n] - kept.prog->match_start[n]));
    return 1;
}

void regexfcn_reset() { kept = regexkeptdf{}; }

static const resetter reset_here({}, regexfcn_reset);

int dregexfcn(char* s, const char* re, const char* repl, int mode) {
    if (s && re) return repl ? regex_replace({s, static_cast<size_t>(mode)}, re, repl) : regex_match(s, re);
    if (s) return regex_subexp({s, EXP_STRLEN}, -mode);
    if (!kept.prog) return 0;
    int set = 0, longest = 0;
    while (set < REG_NSUB && kept.prog->match_start[set] && kept.prog->match_end[set]) set++;
    for (int k = 0; k < REG_NSUB; k++)
        if (kept.prog->match_start[k] && kept.prog->match_end[k]) {
            int len = static_cast<int>(kept.prog->match_end[k] - kept.prog->match_start[k]);
            if (len > longest) longest = len;
        }
    return mode == -101 ? set : mode == -110 ? longest : 0;
}

void regexfcn_register() {
    if (!oproutine(OP_REGEXM))
        expr_register(OP_REGEXM, [](const double*, const char* const* s, std::span<char>) {
            return static_cast<double>(regex_match(s[0], s[1]));
        });
    if (!oproutine(OP_REGEXR))
        expr_register(OP_REGEXR, [](const double*, const char* const* s, std::span<char> out) {
            copyz(out, s[0]);
            regex_replace(out, s[1], s[2]);
            return 0.0;
        });
    if (!oproutine(OP_REGEXS))
        expr_register(OP_REGEXS, [](const double* a, const char* const*, std::span<char> out) {
            // n truncated toward zero; a missing or huge n is out of range.
            double n = std::trunc(a[0]);
            regex_subexp(out, n >= 0 && n <= 9 ? static_cast<int>(n) : 10);
            return 0.0;
        });
}

}  // namespace dorir
