// The do-file editor's work on its text: lines, the placard, go to line, indentation and the
// line shifts, brace matching and balance, the double click on a brace, the ranges that Do and
// Run hand to the engine, and Latin-1 text (see doedit.h). Offsets are bytes of UTF-8 text;
// every character these functions look at (line ends, blanks, tabs, braces) is one byte.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/output/kdm.h"
#include "shell/doedit.h"

namespace dorir::shell {

// Works out offsets and edits on plain strings for the editor, with no window and no state kept
// between calls. A position becomes a line through te_linestart and te_lineend, te_wholelines
// widens a selection to whole lines with them, and the two shifts and te_runrange build on that.
// The brace functions rest on te_bracematch, which reports a missing partner as false. Ranges are
// half open: end is the offset after the last byte. A tab width outside 1 to 80 becomes 4 here, so
// the code that divides by it cannot meet zero.
int te_tabsize(int n) { return n >= 1 && n <= 80 ? n : 4; }

// The search runs back from the byte before pos, so a caret on a line end still belongs to the
// line it closes: in "ab\ncd", pos 2 gives 0 and pos 3 gives 3. Position 0 is handled apart
// because pos - 1 would wrap round.
size_t te_linestart(const std::string& t, size_t pos) {
    pos = std::min(pos, t.size());
    size_t nl = pos == 0 ? std::string::npos : t.rfind('\n', pos - 1);
    return nl == std::string::npos ? 0 : nl + 1;
}

// The newline counts as part of its line, so the result is also the start of the next line; the
// last line ends at the text's size.
size_t te_lineend(const std::string& t, size_t pos) {
    size_t nl = t.find('\n', std::min(pos, t.size()));
    return nl == std::string::npos ? t.size() : nl + 1;
}

textrangedf te_wholelines(const std::string& t, textrangedf r) {
    textrangedf w;
    w.start = te_linestart(t, r.start);
    // Measured from the last selected byte, so a selection that ends just after a newline does not
    // take in the next line: {0, 3} in "ab\ncd" stays {0, 3}. An empty range gives the caret's
    // line.
    w.end = r.end > r.start ? te_lineend(t, r.end - 1) : te_lineend(t, r.start);
    return w;
}

// Counts from 0; the placard and the go-to-line sheet add 1 for display.
int te_linenumber(const std::string& t, size_t pos) {
    int n = 0;
    for (size_t i = 0; i < pos && i < t.size(); i++)
        if (t[i] == '\n') n++;
    return n;
}

std::string te_placard(const std::string& t, size_t pos) {
    char b[32];
    std::snprintf(b, sizeof b, "Line: %6d", te_linenumber(t, pos) + 1);
    return b;
}

// Lines count from 1. Any n below 2 gives offset 0, and an n past the last line gives the end of
// the text.
size_t te_gotoline(const std::string& t, long n) {
    size_t pos = 0;
    for (long i = 1; i < n; i++) {
        size_t nl = t.find('\n', pos);
        if (nl == std::string::npos) return t.size();
        pos = nl + 1;
    }
    return pos;
}

std::string te_indent(const std::string& t, size_t pos) {
    size_t a = te_linestart(t, pos), b = a;
    while (b < t.size() && (t[b] == ' ' || t[b] == '\t')) b++;
    return t.substr(a, b - a);
}

// The starts of the lines of a whole-lines range, first to last.
static std::vector<size_t> linestarts(const std::string& t, textrangedf w) {
    std::vector<size_t> v;
    // The second condition lets in the empty last line, where w.start and w.end both equal the
    // text's size; without it a shift there would find no line.
    for (size_t p = w.start; p < w.end || (p == w.start && p == t.size());) {
        v.push_back(p);
        size_t nl = t.find('\n', p);
        // A start at w.end belongs to the line after the range, so the walk stops before it.
        if (nl == std::string::npos || nl + 1 >= w.end) break;
        p = nl + 1;
    }
    return v;
}

textrangedf te_shiftright(std::string& t, textrangedf r) {
    if (t.empty()) return r;
    textrangedf w = te_wholelines(t, r);
    std::vector<size_t> starts = linestarts(t, w);
    // Inserted from the last line back, so the starts still to be used do not move. Each line
    // grows by one byte, hence the new end below.
    for (auto it = starts.rbegin(); it != starts.rend(); ++it) t.insert(*it, 1, '\t');
    return {w.start, w.end + starts.size()};
}

textrangedf te_shiftleft(std::string& t, textrangedf r, int tabsize, size_t* removed) {
    *removed = 0;
    if (t.empty()) return r;
    const size_t tab = static_cast<size_t>(te_tabsize(tabsize));
    textrangedf w = te_wholelines(t, r);
    std::vector<size_t> starts = linestarts(t, w);
    size_t gone = 0;
    // From the last line back, so that the starts of the lines before stay where they were.
    for (auto it = starts.rbegin(); it != starts.rend(); ++it) {
        const size_t m = *it;
        size_t o = m;
        while (o < t.size() && t[o] == ' ') o++;
        // Blanks beyond a tab stop go first, otherwise a whole step: with a width of 4, six blanks
        // lose 2 and eight lose 4. A line without leading blanks also gets a full step here, which
        // leaves the loop free to look for a tab.
        size_t n = (o - m) % tab;
        if (n == 0) n = tab;
        size_t k = 0;
        while (k < n && m < t.size()) {
            char c = t[m];
            if (c == ' ') {
                t.erase(m, 1);
                k++;
            } else {
                // One tab is a whole step, so removing it ends the work on this line; any other
                // character ends it with nothing more removed.
                if (c == '\t') {
                    t.erase(m, 1);
                    k++;
                }
                break;
            }
        }
        gone += k;
    }
    *removed = gone;
    return {w.start, w.end - gone};
}

// A blank is the answer for "not a brace", and the callers test for it.
char te_matchingbrace(char c) {
    switch (c) {
    case '(': return ')';
    case ')': return '(';
    case '[': return ']';
    case ']': return '[';
    case '{': return '}';
    case '}': return '{';
    default: return ' ';
    }
}

// Only the brace's own kind is counted, so other kinds in between do not matter. In "(a(b))" from
// offset 0 the inner pair raises depth to 1 and lowers it again, and the brace at 5 gives {0, 6}.
// When the text runs out first, out is left untouched.
bool te_bracematch(const std::string& t, size_t loc, textrangedf* out) {
    if (loc >= t.size()) return false;
    const char c = t[loc], p = te_matchingbrace(c);
    if (p == ' ') return false;
    // In ASCII each opening brace has a lower code than its closing one, so the comparison gives
    // the direction of the scan.
    const bool forward = c < p;
    int depth = 0;
    size_t i = loc;
    for (;;) {
        if (forward) {
            if (++i >= t.size()) return false;
        } else {
            if (i == 0) return false;
            --i;
        }
        if (t[i] == p) {
            if (depth == 0) break;
            depth--;
        } else if (t[i] == c) {
            depth++;
        }
    }
    *out = forward ? textrangedf{loc, i + 1} : textrangedf{i, loc + 1};
    return true;
}

// The first pair whose closing brace lies at or after from.
static bool nextpair(const std::string& t, size_t from, textrangedf* out) {
    size_t i = t.find_first_of(")}]", from);
    if (i == std::string::npos) return false;
    return te_bracematch(t, i, out);
}

// Finds a pair that starts before r and closes at or after its end. In "(a(b)c)" with the caret at
// 1, the first closing brace gives {2, 5}, which starts too late; the recursion widens that pair
// to {0, 7}, which holds the caret.
bool te_balance(const std::string& t, textrangedf r, textrangedf* out) {
    textrangedf p;
    if (!nextpair(t, r.end, &p)) return false;
    for (;;) {
        if (p.start < r.start) {
            *out = p;
            return true;
        }
        if (p.start == r.start) return false;
        if (!te_balance(t, p, &p)) return false;
    }
}

// The brace at the selection's start is tried first, then the one before it, so a caret just after
// a closing brace works too. In "(x)" with the caret at 3 the result is {0, 1}, the partner alone.
bool te_matchbrace(const std::string& t, textrangedf sel, textrangedf* out) {
    size_t loc = sel.start;
    if (loc >= t.size() || te_matchingbrace(t[loc]) == ' ') {
        if (loc == 0) return false;
        loc--;
    }
    textrangedf m;
    if (!te_bracematch(t, loc, &m)) return false;
    size_t partner = loc == m.start ? m.end - 1 : m.start;
    *out = {partner, partner + 1};
    return true;
}

// Bytes from 0x80 up count as word characters, so a double click cannot cut a multi-byte UTF-8
// character in two.
static bool wordchar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           (static_cast<unsigned char>(c) >= 0x80);
}

textrangedf te_doubleclick(const std::string& t, size_t pos) {
    if (pos >= t.size()) return {pos, pos};
    if (te_matchingbrace(t[pos]) != ' ') {
        textrangedf m;
        if (te_bracematch(t, pos, &m)) return m;
        return {pos, pos + 1};
    }
    if (!wordchar(t[pos])) return {pos, pos + 1};
    size_t a = pos, b = pos;
    while (a > 0 && wordchar(t[a - 1])) a--;
    while (b < t.size() && wordchar(t[b])) b++;
    return {a, b};
}

// Tag 2 runs from the start of the selection's first line to the end of the text, with or without
// a selection. For other tags an empty selection gives {0, 0}, not the caret's line.
textrangedf te_runrange(const std::string& t, textrangedf sel, int tag) {
    if (tag == 2) return {te_linestart(t, sel.start), t.size()};
    if (sel.end <= sel.start) return {0, 0};
    return te_wholelines(t, sel);
}

// Each byte is the letter the outputs show it as (latin1_char, beside the outputs' latin1_shown
// in engine/output/kdm.h), but that the control codes 0x80-0x9F stay themselves, so that saving
// writes the same bytes back.
std::string te_latin1_to_utf8(const std::string& bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (unsigned char c : bytes) append_utf8(out, latin1_char(c));
    return out;
}

// Lead bytes C2 and C3 cover U+0080 to U+00FF, all that fits in one byte: C3 A9 becomes E9. On
// false, bytes holds what was converted up to that point and must not be used as the whole text.
bool te_utf8_to_latin1(const std::string& text, std::string* bytes) {
    bytes->clear();
    for (size_t i = 0; i < text.size(); i++) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            *bytes += static_cast<char>(c);
        } else if ((c == 0xC2 || c == 0xC3) && i + 1 < text.size()) {
            *bytes += static_cast<char>(((c & 0x1F) << 6) | (static_cast<unsigned char>(text[i + 1]) & 0x3F));
            i++;
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace dorir::shell

namespace dorir::shell {

// ---- find and replace ------------------------------------------------------------------------------

static bool same(char a, char b, bool ignorecase) {
    if (!ignorecase) return a == b;
    // The casts matter: tolower is undefined for a negative char other than EOF, which bytes above
    // 0x7F can be.
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
}

static bool match_at(const std::string& t, size_t at, const std::string& what, bool ignorecase) {
    if (at + what.size() > t.size()) return false;
    for (size_t i = 0; i < what.size(); i++)
        if (!same(t[at + i], what[i], ignorecase)) return false;
    return true;
}

// Forward starts at the selection's end, so a match that is selected already is passed over.
// Wrapping then covers the part skipped at first, and so can find that same match again when it is
// the sole one. In "abab" with {2, 4} selected, "ab" is found at 0 only with wrap.
bool te_find(const std::string& t, const std::string& what, textrangedf sel, bool forward, bool ignorecase,
             bool wrap, textrangedf* out) {
    if (what.empty() || what.size() > t.size()) return false;
    const size_t last = t.size() - what.size();   // the last offset a match can start at
    auto found = [&](size_t at) {
        *out = {at, at + what.size()};
        return true;
    };
    if (forward) {
        for (size_t at = std::min(sel.end, t.size()); at <= last; at++)
            if (match_at(t, at, what, ignorecase)) return found(at);
        if (wrap)
            for (size_t at = 0; at <= last && at < sel.end; at++)
                if (match_at(t, at, what, ignorecase)) return found(at);
        return false;
    }
    // Backward: a match that starts before the selection's start.
    for (size_t at = std::min(sel.start, last + 1); at-- > 0;)
        if (match_at(t, at, what, ignorecase)) return found(at);
    if (wrap)
        for (size_t at = last + 1; at-- > sel.start;)
            if (match_at(t, at, what, ignorecase)) return found(at);
    return false;
}

// The scan goes on after each match in the old text, so a replacement that contains the search
// string is not replaced again. With "aa" to "b", "aaa" becomes "ba" and the count is 1.
int te_replaceall(std::string& t, const std::string& what, const std::string& with, bool ignorecase) {
    if (what.empty()) return 0;
    std::string out;
    int n = 0;
    size_t at = 0;
    while (at < t.size()) {
        if (match_at(t, at, what, ignorecase)) {
            out += with;
            at += what.size();
            n++;
        } else {
            out += t[at++];
        }
    }
    if (n) t = out;
    return n;
}

long te_linetotal(const std::string& t) { return static_cast<long>(std::count(t.begin(), t.end(), '\n')) + 1; }

// ---- window geometry -------------------------------------------------------------------------------

double te_snap(double proposed, double extra, double cell) {
    if (cell <= 0) return proposed;
    // Rounds to the nearest number of cells, then cuts their total to a whole number. A width of
    // 505 with 20 extra and cells of 7.5 is 65 cells, 487.5 cut to 487, so 507.
    return static_cast<int>(static_cast<int>((proposed - extra) / cell + 0.5) * cell) + extra;
}

int te_cells(double visible, double cell) { return cell > 0 ? static_cast<int>(visible / cell + 0.5) : 0; }

// ---- printing --------------------------------------------------------------------------------------

std::vector<std::string> te_printlines(const std::string& t, int tabsize) {
    // Tabs become blanks up to the next stop: at column 5 with a width of 4, three are added. A
    // newline at the very end adds no empty line, while an empty text still gives one.
    std::vector<std::string> lines;
    const int tab = te_tabsize(tabsize);
    std::string cur;
    size_t col = 0;
    for (size_t i = 0; i < t.size(); i++) {
        const char c = t[i];
        if (c == '\n') {
            lines.push_back(cur);
            cur.clear();
            col = 0;
        } else if (c == '\t') {
            const size_t n = tab - col % tab;
            cur.append(n, ' ');
            col += n;
        } else {
            cur += c;
            // Continuation bytes of UTF-8 do not move the column, so tab stops count characters.
            if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) col++;
        }
    }
    if (!cur.empty() || lines.empty()) lines.push_back(cur);
    return lines;
}

}  // namespace dorir::shell
