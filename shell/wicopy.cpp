// Copying the selection of a text window: as plain text, as a table whose columns (found from
// the layout of the selected lines) are separated by tabs, or as an HTML table.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/reset.h"
#include "engine/output/kdm.h"
#include "shell/guiprefs.h"
#include "shell/wicells.h"
#include "shell/wininfo.h"
#include "shell/wiview.h"

namespace dorir {

u8 iscopying = 0;
static const resetter reset_here({iscopying});

// The character that ends copied lines: the end-of-line setting's (line feed or return).
static char copy_eol() { return eolchar[0] == '\r' ? '\r' : '\n'; }

void tableinitialize(u8 map[TABMAP]) { std::fill(map, map + TABMAP, u8{0}); }

void tablefindtabs(u8 map[TABMAP], const char* text, int length, int bars) {
    for (int i = 0; i < length && i < TABMAP; i++) {
        char c = text[i];
        if (c == ' ') continue;
        if ((c == '-' || c == '+') && text[0] == '-') continue;   // rule lines make no columns
        if (c == '|' && bars != 2) continue;
        map[i] = 1;
    }
}

void tablebuildtabs(const u8 map[TABMAP], u8 tabs[TABMAP]) {
    tabs[0] = 0;
    for (int i = 1; i < TABMAP; i++) tabs[i] = !map[i] && map[i - 1];
}

int tablemaketabs(const u8 tabs[TABMAP], char* text, int length, int bars) {
    // The line is rewritten in place; bars look at their neighbours as they were.
    const std::string orig(text, static_cast<size_t>(std::max(length, 0)));
    bool cellempty = true, lastspace = true;
    int runstart = -1, w = 0;
    const bool rule = length >= 2 && text[0] == '-' && text[1] == '-';
    bool inprefix = rule;
    auto tabstop = [&](int i) { return i < TABMAP && tabs[i]; };
    for (int i = 0; i < length; i++) {
        char c = text[i];
        if (inprefix) {
            if (c == '-' || c == '+') {
                if (tabstop(i)) text[w++] = '\t';
                continue;
            }
            if (c != '|') inprefix = false;
        }
        if (c == '|') {
            bool drop = bars == 1;
            if (bars == 3) {
                bool left = i == 0 || orig[static_cast<size_t>(i) - 1] == ' ';
                bool right = i == length - 1 || orig[static_cast<size_t>(i) + 1] == ' ';
                drop = left && right;
            }
            if (drop) continue;
            text[w++] = c;
            cellempty = false;
            lastspace = false;
            runstart = -1;
            continue;
        }
        if (tabstop(i) && i != length - 1) {
            if (runstart >= 0 && (lastspace || cellempty)) w = runstart;
            text[w++] = '\t';
            cellempty = true;
            lastspace = true;
            runstart = -1;
            continue;
        }
        if (c == ' ') {
            text[w++] = ' ';
            if (!lastspace || (cellempty && runstart < 0)) runstart = w - 1;
            lastspace = true;
            continue;
        }
        if (cellempty && runstart >= 0) w = runstart;
        text[w++] = c;
        cellempty = false;
        lastspace = false;
    }
    return w;
}

void replace_tok(std::string& text, const char* placeholder, long value) {
    size_t at = text.find(placeholder);
    if (at == std::string::npos) return;
    char b[32];
    std::snprintf(b, sizeof b, "%.10ld", value);
    text.replace(at, std::strlen(placeholder), b, std::strlen(b));
}

// Cell text in HTML: the three characters that would start markup or an entity are escaped.
static void html_char(std::string& out, char c) {
    switch (c) {
    case '<': out += "&lt;"; break;
    case '>': out += "&gt;"; break;
    case '&': out += "&amp;"; break;
    default: out += c;
    }
}

std::string texttohtml(const std::string& t) {
    std::string out =
        "Version:0.9\r\nStartHTML:aaaaaaaaaa\r\nEndHTML:xxxxxxxxxx\r\nStartFragment:zzzzzzzzzz\r\nEndFragment:cccccccccc\r\n";
    const long starthtml = static_cast<long>(out.size());
    out += "<HTML><BODY><!--StartFragment--><TABLE BORDER><tr><td>";
    const size_t n = t.size();
    const char eol = copy_eol();
    for (size_t i = 0; i < n;) {
        html_char(out, t[i++]);
        if (i < n && t[i] == '\t') {
            i++;
            if (i < n && t[i] == ' ') i++;
            if (!(i < n && t[i] == eol)) out += "</td><td>";
        } else if (i < n && t[i] == eol) {
            i++;
            if (i < n) out += "</td></tr><tr><td>";
        }
    }
    out += "</td></tr></TABLE><!--EndFragment--></BODY></HTML>";
    const long endfrag = static_cast<long>(out.find("<!--EndFragment-->"));
    const long startfrag = static_cast<long>(out.find("<TABLE"));
    const long endhtml = static_cast<long>(out.size());
    replace_tok(out, "aaaaaaaaaa", starthtml);
    replace_tok(out, "xxxxxxxxxx", endhtml);
    replace_tok(out, "zzzzzzzzzz", startfrag);
    replace_tok(out, "cccccccccc", endfrag);
    return out;
}

std::string wi_selection_text(wininfodf* wi, int mode) {
    if (!wi->selected) return "";
    int T, B, a, b;
    if (wi->anchorline <= wi->curline) {
        T = wi->anchorline, a = wi->anchorcol, B = wi->curline, b = wi->curcol;
    } else {
        T = wi->curline, a = wi->curcol, B = wi->anchorline, b = wi->anchorcol;
    }
    if (T == B && b != -1 && a > b) std::swap(a, b);
    if (T == B && a == -1 && b != -1) std::swap(a, b);
    b = b == -1 ? 255 : std::clamp(b, 0, 255);
    a = std::clamp(a, 0, 255);
    // The selected part of each line still held, in order, and of each of its bytes from 128 up
    // whether it is a character of the charset setting.
    std::vector<std::string> lines;
    std::vector<std::vector<bool>> marks;
    for (int L = std::max(T, 0); L <= B; L++) {
        const tpldf* line = wi_findline(wi, L + 1);
        if (!line) continue;
        int n = std::clamp(tpl_textlen(line), 0, 255);
        char text[256];
        std::memcpy(text, tpl_text(line), static_cast<size_t>(n));
        text[n] = 0;
        // The ends take whole characters: a character's bytes are never parted.
        wilinecellsdf cells;
        wi_linecells(tpl_pieces(line), text, n, &cells);
        if (tpl_has_wide(tpl_pieces(line))) tpl_make_ascii(tpl_pieces(line), text);
        int end = L == B ? std::min(n, cells.clusterEnd(b)) : n;
        int start = L == T ? std::min(cells.clusterStart(a), end) : 0;
        lines.emplace_back(text + start, text + end);
        std::vector<bool>& m = marks.emplace_back();
        for (int i = start; i < end; i++)
            if (static_cast<unsigned char>(text[i]) >= 0x80) {
                u8 attr = 0;
                tpl_renpiece(tpl_pieces(line), i, &attr);
                m.push_back(attr & ATTR_CHARSET);
            }
    }
    if (lines.empty()) return "";
    if (mode != 0) {
        u8 map[TABMAP], tabs[TABMAP];
        tableinitialize(map);
        for (const std::string& s : lines) tablefindtabs(map, s.data(), static_cast<int>(s.size()), shell::barflag);
        tablebuildtabs(map, tabs);
        for (std::string& s : lines) s.resize(static_cast<size_t>(tablemaketabs(tabs, s.data(), static_cast<int>(s.size()), shell::barflag)));
    }
    // The text as the window shows it, in UTF-8 (the bytes from 128 up are the same ones, in
    // the same order, after the tabs were made).
    std::string out;
    for (size_t k = 0; k < lines.size(); k++) {
        const std::string& s = lines[k];
        std::vector<bool> charset(s.size(), false);
        for (size_t i = 0, h = 0; i < s.size() && h < marks[k].size(); i++)
            if (static_cast<unsigned char>(s[i]) >= 0x80) charset[i] = marks[k][h++];
        out += shown_utf8(s.data(), s.size(), [&charset](size_t i) { return charset[i]; });
        if (T < B) out += copy_eol();
    }
    return mode == 2 ? texttohtml(out) : out;
}

void wi_to_selection(wininfodf* wi) {
    winsys::App* a = winsys::app();
    if (!a || !wi->selected) return;
    std::string text = wi_selection_text(wi, COPY_TEXT);
    if (!text.empty()) a->setSelectionText(text);
}

void wi_to_clipboard(wininfodf* wi, int mode) {
    if (!wi->selected || iscopying) return;
    iscopying = 1;
    std::string text = wi_selection_text(wi, mode);
    iscopying = 0;
    // No text leaves the clipboard alone.
    if (text.empty()) return;
    winsys::App* a = winsys::app();
    if (!a) return;
    if (mode == 2)
        a->setClipboardItems({{"text/html", text}, {"text/plain", text}});
    else
        a->setClipboardItems({{"text/plain", text}});
}

}  // namespace dorir
