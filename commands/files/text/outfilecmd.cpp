// The outfile command: writes the data as text that infile reads back: values separated by
// blanks (or commas), strings in double quotes, value labels in place of coded numbers,
// optionally after an infile dictionary; or string variables run together.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/base/version.h"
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

// Formats one observation at a time into a reusable line buffer and passes finished lines to the
// text writer. The option flags settled at the start steer both lreforml, which turns a value into
// quoted and padded text, and the loop in outfile, which joins those texts and breaks lines. With
// a dictionary, dohdr runs first and fixes the break positions from the format widths, and the
// data loop then follows its marks; otherwise breaks depend on the length of the texts.
struct outfileoptdf {
    bool dict = false, quote = true, comma = false, wide = false, missing = false, rjs = false, fjs = false;
};

// The width of a portable format: the number after "%".
int fmtwidth(const char* pfmt) { return std::atoi(pfmt + 1); }

// One value's text; *miss is set for a missing value written as formatted.
std::string lreforml(int v, int j, void* set, const outfileoptdf& o, bool* miss) {
    char pfmt[64];
    portablefmt(pfmt, fmtlist[v - 1]);
    const int w = fmtwidth(pfmt);
    *miss = false;
    std::string text;
    int extra;
    if (is_numtype(typlist[v - 1])) {
        const double x = dorir_data(v, j);
        text = sreforms(pfmt, x);
        // Before version 810 only misval itself counts as missing; from 810 on every value at or
        // above it does.
        const bool missing = vernum < 810 ? x == misval : x >= misval;
        if (missing && !o.missing) {
            *miss = true;
            // Returns before the label lookup, quoting and padding, so a missing value is never
            // shown through its value label unless the missing option is on.
            return text;
        }
        const char* label = vlfindzval(set, x);
        // An unlabelled number goes out as formatted, without quotes.
        if (!label) return text;
        text.assign(label, strnlen(label, 245));
        extra = 0;
    } else {
        char buf[256];
        text = skorvi_data(v, j, buf);
        // A string's quotes are added outside its format width, whereas a label's quotes use up
        // part of it. With width 9, abc becomes 11 characters as a string and 9 as a label.
        extra = 2;
    }
    if (o.quote)
        text = "\"" + text + "\"";
    else
        extra = 0;
    const bool right = o.rjs || (o.fjs && fmtlist[v - 1][1] != '-');
    // Text longer than the field gives a fill of zero or less and is written whole, never cut.
    const int fill = w + extra - static_cast<int>(text.size());
    if (fill > 0) {
        if (right)
            text.insert(0, static_cast<size_t>(fill), ' ');
        else
            text.append(static_cast<size_t>(fill), ' ');
    }
    return text;
}

// Writes a line without its trailing blanks; an empty line is not written.
void wrout(txtoutdf* out, std::string* line) {
    txt_rtrim(line);
    if (!line->empty()) {
        line->push_back('\n');
        txt_put(out, *line);
    }
    line->clear();
}

// In comma output this strips the padding lreforml added. That padding lies outside the quotes, so
// blanks inside a quoted string survive; with noquote a string's own outer blanks go too.
std::string trimmed(const std::string& s) {
    size_t a = s.find_first_not_of(' ');
    if (a == std::string::npos) return "";
    return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

// The dictionary header; marks the variables before which a data line begins.
void dohdr(txtoutdf* out, const cmdline& parsed, std::vector<char>* newline) {
    txt_put(out, "dictionary {\n");
    int run = 0;
    for (int k = 0; k < parsed.nvars; k++) {
        const int v = parsed.var(k);
        char pfmt[64];
        portablefmt(pfmt, fmtlist[v - 1]);
        // The field's width on the data line: the format, the two blanks that outfile puts after
        // each value, and two quotes for a string.
        const int m = fmtwidth(pfmt) + 2 + (is_strtype(typlist[v - 1]) ? 2 : 0);
        if (k == 0) {
            // Seven numbers of width 9 take 7 * 11 = 77 columns; an eighth would make 88, so it is
            // marked, _newline is written before it and the count restarts at 11. The first
            // variable is never marked.
            run = m;
        } else if ((run += m) > 78) {
            (*newline)[static_cast<size_t>(k)] = 1;
            txt_put(out, "_newline\n");
            run = m;
        }
        char b[128];
        std::string lbl = lbllist[v - 1][0] ? std::string(":") + lbllist[v - 1] : "";
        std::snprintf(b, sizeof b, "        %-7s%-8s%-10s", exvtype(typlist[v - 1]), var_name(v), lbl.c_str());
        std::string line = b;
        const char* vl = getvarlab(var_name(v));
        if (*vl) line += std::string("`\"") + vl + "\"'";
        wrout(out, &line);
    }
    txt_put(out, "}\n");
}

}  // namespace

// outfile [varlist] using filename [if] [in] [, dictionary nolabel noquote comma wide missing
//     rjs fjs runtogether replace]
int outfile() {
    cmdline parsed;
    if (int rc = parse({.vable = 2, .opable = 0, .uable = 1}, &parsed)) return rc;
    outfileoptdf o;
    const bool together = findopt("runtogether", 11, 0);
    const bool replace = findopt("replace", 7, 0);
    bool labels = false;
    if (!together) {
        o.dict = findopt("dictionary", 1, 0);
        labels = findopt("label", 1, 1);
        o.rjs = findopt("rjs", 3, vernum < 800);
        o.fjs = findopt("fjs", 3, 0);
        // These are looked up only without a dictionary, so dictionary output keeps the defaults:
        // quoted strings, blanks between values and wrapped lines.
        if (!o.dict) {
            o.quote = findopt("quote", 1, 1);
            o.comma = findopt("comma", 1, 0);
            o.wide = findopt("wide", 1, 0);
            if (o.comma) o.missing = findopt("missing", 1, 0);
        }
        if (o.rjs && o.fjs) {
            keep lev(c_outlev, u8{3});
            spout21("options -rjs- and -fjs- may not be combined\n");
            return RC_SYNTAX;
        }
    }
    if (int rc = chkopt()) return rc;
    // Run together, the values have no separators or padding, so numeric variables are refused,
    // and this happens before the output file is opened.
    if (together)
        for (int k = 0; k < parsed.nvars; k++)
            if (is_numtype(typlist[parsed.var(k) - 1])) return error(RC_TYPEMISMATCH);
    const std::vector<void*> sets = txt_labelsets(parsed, labels);
    dflttype(o.dict ? "dct" : "raw");
    txtoutdf out;
    if (int rc = txt_open(&out, filesp, replace ? 0x10 : 0)) return rc;
    keep dp(dorir_dpc, u8{0});
    std::vector<char> newline(static_cast<size_t>(parsed.nvars), 0);
    if (o.dict) dohdr(&out, parsed, &newline);
    std::string line;
    bool miss;
    for (int j = parsed.first; j <= parsed.last; j++) {
        // Tested before selobs, so Break also works through a long run of unselected observations;
        // the output is then discarded rather than closed.
        if (pollbreak()) {
            txt_discard(&out);
            return 1;
        }
        if (!selobs(j)) continue;
        line.clear();
        if (together) {
            char buf[256];
            for (int k = 0; k < parsed.nvars; k++) line += skorvi_data(parsed.var(k), j, buf);
            line.push_back('\n');
            txt_put(&out, line);
            continue;
        }
        // Kept apart from line.empty() because a missing first value in comma output leaves the
        // line empty yet still needs its comma: missing followed by 5 gives ",5".
        bool first = true;
        for (int k = 0; k < parsed.nvars; k++) {
            std::string t = lreforml(parsed.var(k), j, sets[static_cast<size_t>(k)], o, &miss);
            if (o.comma) {
                t = trimmed(t);
                if (miss && !o.missing) t.clear();
            }
            if (o.wide) {
                // one line per observation, whatever its length
            } else if (o.dict ? newline[static_cast<size_t>(k)] != 0
                              : !line.empty() && line.size() + t.size() > 78) {
                wrout(&out, &line);
                first = true;
            }
            if (o.comma) {
                if (!first) line.push_back(',');
                line += t;
            } else {
                line += t;
                line += "  ";
            }
            first = false;
        }
        // Wide output bypasses wrout, so trailing blanks stay and each selected observation gives
        // exactly one line, even an empty one.
        if (o.wide) {
            line.push_back('\n');
            txt_put(&out, line);
        } else {
            wrout(&out, &line);
        }
    }
    return txt_close(&out, 699);
}

}  // namespace dorir
