// The line printers of describe (describe.h).
#include "engine/files/dta/describe.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/base/guards.h"
#include "engine/data/vartype.h"
#include "engine/output/spout.h"
#include "engine/output/textwidth.h"
#include "engine/parse/strpool.h"
#include "engine/parse/varlist.h"

namespace dorir {

namespace {

// Prints the lines of describe piece by piece, plain text through spout21 and text with directives
// in braces through spoutkdm. The output level c_outlev is shared state: atlevel and kdmatlevel
// set it and leave it set, which is why the printers that change it hold a keep. descrvar builds a
// line as one paragraph of fixed-width cells, and display_format fills the format cell at whatever
// level was set last.
void atlevel(int level, const std::string& text) {
    c_outlev = static_cast<u8>(level);
    spout21(text.c_str());
}

void kdmatlevel(int level, const std::string& text) {
    c_outlev = static_cast<u8>(level);
    spoutkdm(text.c_str());
}

}  // namespace

void descline(const char* label, long n, int showmax, long max, const char* note) {
    keep lev(c_outlev);
    char num[64];
    atlevel(1, label);
    atlevel(0, sprcomma(num, static_cast<unsigned long>(n), 14));
    if (showmax) atlevel(1, std::string(" (max=") + sprcomma(num, static_cast<unsigned long>(max), 13) + ")");
    if (note && *note) {
        if (note[0] == '*')
            atlevel(1, std::string(showmax ? 4 : 24, ' ') + note);
        else
            atlevel(0, std::string(showmax ? 6 : 26, ' ') + note);
    }
    atlevel(1, "\n");
}

void mydivline() { spoutkdm("{hline}\n"); }

void descheader(int style) {
    keep lev(c_outlev, u8{LEV_TEXT});
    if (style == 1)
        spout21("    variable  storage  display     value\n      name      ");
    else
        spout21("              storage  display     value\nvariable name   ");
    spout21("type   format      label      variable label\n");
    mydivline();
}

void display_format(const char* format, int w) {
    const int aw = w < 0 ? -w : w;
    std::string f = format;
    if (static_cast<int>(f.size()) > aw) {
        // A cell this narrow has no useful room for a cut form: the format is printed whole,
        // without padding, and may run past the cell.
        if (aw <= 7) {
            spout21(f.c_str());
            return;
        }
        // The second character picks the cut: in 11 columns a long "%tdCCYY-NN-DD" becomes
        // "%td..", while a format of another kind keeps its first 9 characters before the dots.
        if (f.size() > 1 && f[1] == 'd')
            f = "%d..";
        else if (f.size() > 1 && f[1] == 't')
            f = f.substr(0, 3) + "..";
        else
            f = f.substr(0, static_cast<size_t>(aw - 2)) + "..";
    }
    // f is now at most aw long, so the subtraction cannot wrap below zero.
    std::string pad(static_cast<size_t>(aw) - f.size(), ' ');
    spoutkdm(("{bind:" + (w < 0 ? f + pad : pad + f) + "}").c_str());
}

// A name bound against line breaks in a field of w columns, padded after it.
static std::string bound(const char* name, int w) { return "{bind:" + tw_pad(name, w, -1) + "}"; }

void descrvar(int style, int number, const char* name, int type, const char* format, const char* lblname,
              const char* varlab, int hasnotes) {
    keep lev(c_outlev);
    char buf[128];
    kdmatlevel(0, "{p 0 48}");
    if (style == 1) {
        std::snprintf(buf, sizeof buf, "{bind:%5d. }", number);
        kdmatlevel(1, buf);
        kdmatlevel(0, bound(abvar(name, 8), 9).c_str());
    } else if (style == 2 && tw_width(name, std::strlen(name)) > 15) {
        atlevel(0, name);
        // A name too wide for its cell has a line to itself; the new paragraph starts with 15
        // blanks, so the type still falls in its column.
        kdmatlevel(0, "{p_end}\n{p 0 48}{space 15}");
    } else {
        kdmatlevel(0, bound(style == 2 ? name : abvar(name, 15), 15).c_str());
    }
    std::snprintf(buf, sizeof buf, "{bind: %-6s }", exvtype(type));
    kdmatlevel(1, buf);
    display_format(format, -11);
    spoutkdm("{space 1}");
    if (tw_width(lblname, std::strlen(lblname)) > 8) {
        atlevel(1, lblname);
        // The 44 blanks are the cells already passed in styles 0 and 2: name 15, type 8, format
        // 11, space 1 and label name 9.
        kdmatlevel(1, "{p_end}\n{p 0 48}{space 44}");
    } else {
        kdmatlevel(1, bound(lblname, 9).c_str());
    }
    // Both forms take two columns, which keeps the variable labels aligned.
    kdmatlevel(1, hasnotes ? "{bind:* }" : "{bind:  }");
    atlevel(0, varlab);
    kdmatlevel(0, "{p_end}\n");
}

}  // namespace dorir
