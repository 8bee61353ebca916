// The scans of the texts of compound commands (see cmdtext.h).
#include "engine/parse/cmdtext.h"

#include <cstring>
#include <string>
#include <vector>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/loopstate.h"
#include "engine/base/rc.h"
#include "engine/output/spout.h"
#include "engine/parse/macro.h"
#include "engine/parse/tokenizer.h"

namespace dorir::cmdtext {

[[noreturn]] void fail(int rc) { throwrc(rc); }
[[noreturn]] void failmsg(const std::string& text, int rc) {
    errret(text.c_str(), rc);
    throwrc(rc);
}
[[noreturn]] void failerr(int rc) { throwrc(error(rc)); }

std::string trimright(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}
std::string trim(const std::string& s) {
    size_t b = s.find_first_not_of(' ');
    return b == std::string::npos ? "" : trimright(s.substr(b));
}
bool blank(const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; }

// ---- units ------------------------------------------------------------------------------------------

// The end of the unit that starts at i (a quoted string, a compound-quoted string or a bracketed
// group), i itself when none starts there; an unbalanced unit fails with its message.
size_t unitend(const std::string& s, size_t i, bool compound) {
    const size_t n = s.size();
    if (compound && s.compare(i, 2, "`\"") == 0) {
        int depth = 0;
        for (size_t j = i; j < n; j++) {
            if (s.compare(j, 2, "`\"") == 0) {
                depth++;
                j++;
            } else if (s.compare(j, 2, "\"'") == 0) {
                j++;
                if (--depth == 0) return j + 1;
            }
        }
        fail(unbalanced_quotes());
    }
    if (s[i] == '"') {
        size_t j = s.find('"', i + 1);
        if (j == std::string::npos) fail(unbalanced_quotes());
        return j + 1;
    }
    if (s[i] == '(' || s[i] == '[') {
        int depth = 0;
        for (size_t j = i; j < n; j++) {
            char c = s[j];
            if (c == '"' || (compound && s.compare(j, 2, "`\"") == 0)) {
                j = unitend(s, j, compound) - 1;
            } else if (c == '(' || c == '[') {
                depth++;
            } else if ((c == ')' || c == ']') && --depth == 0) {
                return j + 1;
            }
        }
        failmsg(std::string(s[i] == '(' ? "parentheses" : "brackets") + " do not balance\n", 198);
    }
    return i;
}

// First comma outside units, or the end.
size_t findstartops(const std::string& s) {
    for (size_t i = 0; i < s.size();) {
        size_t e = unitend(s, i);
        if (e != i) {
            i = e;
            continue;
        }
        if (s[i] == ',') return i;
        i++;
    }
    return s.size();
}

// First comma outside double-quoted strings and brackets (no compound quotes); an unbalanced
// unit counts as no comma.
size_t findcomma(const std::string& s) {
    try {
        for (size_t i = 0; i < s.size();) {
            size_t e = unitend(s, i, false);
            if (e != i) {
                i = e;
                continue;
            }
            if (s[i] == ',') return i;
            i++;
        }
    } catch (const rcerror&) {
    }
    return std::string::npos;
}

// ---- options in a text ---------------------------------------------------------------------------

bool wordchar(char c) { return c && !std::strchr(" (),[]\"`", c); }

// The next word followed directly by "(" from position from; false when none.
bool findnextoparg(const std::string& s, size_t from, opargdf* out) {
    size_t i = from;
    while (i < s.size()) {
        if (!wordchar(s[i])) {
            size_t e = unitend(s, i);
            i = e != i ? e : i + 1;
            continue;
        }
        size_t b = i;
        while (i < s.size() && wordchar(s[i])) i++;
        if (i < s.size() && s[i] == '(') {
            out->start = b;
            out->paren = i;
            out->end = unitend(s, i);
            out->name = s.substr(b, i - b);
            return true;
        }
    }
    return false;
}

// The first option with an argument from from whose name abbreviates name (at least minabbrev
// characters).
bool findoparg(const std::string& s, size_t from, const std::string& name, int minabbrev, opargdf* out) {
    while (findnextoparg(s, from, out)) {
        if (cmdcmp(out->name.c_str(), name.c_str(), minabbrev)) return true;
        from = out->end;
    }
    return false;
}

std::string argof(const std::string& s, const opargdf& o) { return s.substr(o.paren + 1, o.end - o.paren - 2); }

// Deletes [start, end) and the blanks after it, keeping one blank between what stood before and
// what stands after.
void removeoption(std::string* s, size_t start, size_t end) {
    while (end < s->size() && (*s)[end] == ' ') end++;
    std::string left = s->substr(0, start), right = s->substr(end);
    if (!left.empty() && left.back() != ' ' && !right.empty())
        *s = left + " " + right;
    else
        *s = left + right;
}

// Appends an item after a blank.
void appendopt(std::string* s, const std::string& item) {
    while (!s->empty() && s->back() == ' ') s->pop_back();
    *s += " " + item;
}

// ---- option names ------------------------------------------------------------------------------------

opnamedf procopname(std::string w) {
    if (w.empty() || w.size() > 32) failerr(197);
    size_t caps = 0;
    while (caps < w.size() && w[caps] >= 'A' && w[caps] <= 'Z') caps++;
    for (size_t i = caps; i < w.size(); i++)
        if (w[i] >= 'A' && w[i] <= 'Z') failerr(197);
    for (char& c : w)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return {w, static_cast<int>(caps ? caps : w.size())};
}

// ---- the bad-argument message -------------------------------------------------------------------------

[[noreturn]] void badop(const std::string& name, const std::string& arg) {
    {
        keep lev(c_outlev, LEV_ERROR);
        spoutkdm(("{p 0 4}" + name + "(" + arg + "):\n").c_str());
        spoutkdm("invalid syntax{p_end}\n");
    }
    throwrc(RC_SYNTAX);
}

// The words of a text: blank-separated, quoted strings whole (with their quotes).
std::vector<std::string> words(const std::string& s) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < s.size()) {
        if (s[i] == ' ') {
            i++;
            continue;
        }
        size_t b = i;
        if (s[i] == '"' || s.compare(i, 2, "`\"") == 0) {
            i = unitend(s, i);
        } else {
            while (i < s.size() && s[i] != ' ') i++;
        }
        out.push_back(s.substr(b, i - b));
    }
    return out;
}

bool isquoted(const std::string& w) { return !w.empty() && (w[0] == '"' || w.compare(0, 2, "`\"") == 0); }

std::string unquote(const std::string& w) {
    if (w.compare(0, 2, "`\"") == 0) return w.substr(2, w.size() - 4);
    if (!w.empty() && w[0] == '"') return w.substr(1, w.size() - 2);
    return w;
}

std::string compound(const std::string& w) { return "`\"" + unquote(w) + "\"'"; }

// A word ending in ".." or "..." splits into the word and the dots; "..", "..." alone are dots.
bool isdots(const std::string& w) { return w == ".." || w == "..."; }
std::vector<std::string> splitdots(const std::vector<std::string>& in) {
    std::vector<std::string> out;
    for (const std::string& w : in) {
        if (!isquoted(w) && !isdots(w) && w.size() > 2 && w.compare(w.size() - 2, 2, "..") == 0) {
            size_t k = w.size() - 2;
            while (k > 0 && w[k - 1] == '.') k--;
            std::string head = w.substr(0, k), dots = w.substr(k);
            if (!head.empty() && isdots(dots)) {
                out.push_back(head);
                out.push_back(dots);
                continue;
            }
        }
        out.push_back(w);
    }
    return out;
}

}  // namespace dorir::cmdtext
