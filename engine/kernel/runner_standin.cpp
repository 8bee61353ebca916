// Minimal stand-ins for services that other parts of the engine are still building; see
// runner_standin.h. Each does the least its callers in the loops and the line runner need.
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

// ---- the caller's version ------------------------------------------------------------------

int caller_vernum = 1010;

}  // namespace dorir
