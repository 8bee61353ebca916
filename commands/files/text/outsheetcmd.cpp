// The outsheet command: writes the data as delimited text with a line of names, for insheet
// and other programs: values separated by tabs, commas or a chosen character, strings and value
// labels in double quotes (a quote inside written twice), the system missing value as an empty
// field.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/data/dataset.h"
#include "engine/data/fmtinfo.h"
#include "engine/data/numfmt.h"
#include "engine/data/objnames.h"
#include "engine/data/vartype.h"
#include "engine/data/vlabel.h"
#include "engine/files/text/textwrite.h"
#include "engine/kernel/handlers.h"
#include "engine/output/spout.h"
#include "engine/parse/options.h"
#include "engine/parse/parse.h"

namespace dorir {

namespace {

// The text in double quotes, a double quote inside written twice (as readers of such files
// expect).
void putquoted(std::string* out, std::string_view t) {
    out->push_back('"');
    for (size_t q; (q = t.find('"')) != std::string_view::npos; t.remove_prefix(q + 1)) {
        out->append(t.data(), q + 1);
        out->push_back('"');
    }
    out->append(t);
    out->push_back('"');
}

// Appends one value's text: the formatted number (nothing for .), its label or the string,
// labels and strings quoted when asked, without leading blanks.
void lreforml(std::string* text, int v, int j, const char* pfmt, int gw, void* set, bool quote) {
    if (is_numtype(typlist[v - 1])) {
        const double x = dorir_data(v, j);
        if (x == misval) return;
        if (!set && gw && (txt_fastint(gw, x, text) || txt_fastg(gw, x, text))) return;
        if (const char* label = vlfindzval(set, x)) {
            const std::string_view l(label, strnlen(label, 245));
            if (quote)
                putquoted(text, l);
            else
                text->append(l);
        } else {
            const std::string s = sreforms(pfmt, x);
            text->append(s, std::min(s.find_first_not_of(' '), s.size()));
        }
        return;
    }
    const char* cell = dtaptr(v, j);
    std::string_view s(cell, strnlen(cell, typlist[v - 1]));
    if (quote) {
        putquoted(text, s);
    } else {
        while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
        text->append(s);
    }
}

}  // namespace

// outsheet [varlist] using filename [if] [in] [, comma delimiter("char") nonames noquote
//     nolabel replace]
int outsheet() {
    cmdline parsed;
    if (int rc = parse({.vable = 2, .opable = 0, .uable = 1}, &parsed)) return rc;
    const bool comma = findopt("comma", 1, 0);
    char dl[80];
    findargn("delimiter", 5, dl, sizeof dl, 1);
    if (comma && dl[0]) {
        keep lev(c_outlev, u8{3});
        spout21("both comma and delimiter() not allowed\n");
        return RC_SYNTAX;
    }
    const bool names = findopt("names", 1, 1);
    const bool quote = findopt("quote", 1, 1);
    const bool labels = findopt("label", 1, 1);
    const bool replace = findopt("replace", 7, 0);
    if (int rc = chkopt()) return rc;
    const char sep = dl[0] ? dl[0] : comma ? ',' : '\t';
    const std::vector<void*> sets = txt_labelsets(parsed, labels);
    dflttype("out");
    txtoutdf out;
    if (int rc = txt_open(&out, filesp, replace ? 0x10 : 0)) return rc;
    keep dp(dorir_dpc, u8{0});
    std::vector<std::string> pfmts(static_cast<size_t>(parsed.nvars));
    std::vector<int> gw(static_cast<size_t>(parsed.nvars));
    for (int k = 0; k < parsed.nvars; k++) {
        char p[64];
        pfmts[static_cast<size_t>(k)] = portablefmt(p, fmtlist[parsed.var(k) - 1]);
        gw[static_cast<size_t>(k)] = txt_gwidth(p);
    }
    std::string line;
    if (names) {
        for (int k = 0; k < parsed.nvars; k++) {
            if (k) line.push_back(sep);
            line += var_name(parsed.var(k));
        }
        line.push_back('\n');
        txt_put(&out, line);
    }
    for (int j = parsed.first; j <= parsed.last; j++) {
        if (pollbreak()) {
            txt_discard(&out);
            return 1;
        }
        if (!selobs(j)) continue;
        // the line is built where the file's bytes gather
        std::string& row = out.pending;
        for (int k = 0; k < parsed.nvars; k++) {
            if (k) row.push_back(sep);
            lreforml(&row, parsed.var(k), j, pfmts[static_cast<size_t>(k)].c_str(), gw[static_cast<size_t>(k)],
                     sets[static_cast<size_t>(k)], quote);
        }
        row.push_back('\n');
        txt_put(&out, {});
    }
    return txt_close(&out, 699);
}

}  // namespace dorir
