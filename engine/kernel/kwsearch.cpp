// The keyword search of one keyword file (see kwsearch.h).
#include "engine/kernel/kwsearch.h"

#include <cstring>
#include <string>
#include <vector>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/base/strutil.h"
#include "engine/files/fileio.h"
#include "engine/output/spout.h"
#include "engine/parse/tokenizer.h"
#include "engine/output/textwidth.h"

namespace dorir {

namespace {

// Checked after each append in GetLine, with tabs already widened to blanks: 383 characters pass,
// the 384th makes the line an error.
constexpr int LU_LINE = 383;      // characters of a keyword-file line
constexpr int LU_FIELD = 78;      // characters kept of e, t, o, a and c
// A full list keeps its first 19 words and the one stored last, as fixword then overwrites the
// last element.
constexpr int LU_WORDS = 20;      // words of a word list
constexpr const char* FAQ_ADDRESS = "https://www.dorir.org/faqs";

struct lentrydf {
    std::string e, t, o, a, c;  // entry, title, help, author, class
    bool seen = false;          // a line of the record was read
};

// The reader of one keyword file.
struct lureader {
    int fd;
    const char* fname;
    char buf[4096];
    // The bytes buf[pos] to buf[fill - 1] are read from the file but not yet consumed; pos == fill
    // asks for a refill.
    int fill = 0, pos = 0;
    bool eof = false;       // the end of the file was reached
    // Each call of Process sets it again, so a line is handled once.
    bool need = true;       // a new line must be read
    long lineno = 0;        // number of the current line
    std::string line;       // the current line
};

// ---- words ---------------------------------------------------------------------------------------

// Stores word w (FixWords_u): "r(...)" stays whole; otherwise ' ( ) + / [ ] { } - are removed and
// the last dash removed marks the shortest accepted length.
void fixword(std::vector<luword>* list, const std::string& w) {
    luword x{"", 0, false};
    if (w.size() > 2 && w.compare(0, 2, "r(") == 0) {
        x.text = w;
        x.minlen = static_cast<int>(w.size());
    } else {
        int dash = -1;
        for (char c : w) {
            if (std::strchr("'()+/[]{}-", c)) {
                // The mark is the length of the text kept so far: "regres-sion" gives "regression"
                // with minlen 6, and "a-b-c" gives "abc" with minlen 2. Without a dash the whole
                // word is required.
                if (c == '-') dash = static_cast<int>(x.text.size());
                continue;
            }
            x.text += c;
        }
        x.minlen = dash >= 0 ? dash : static_cast<int>(x.text.size());
    }
    // Compared after the punctuation is gone, so "(of)" is dropped as well.
    static const char* const dropped[] = {"of", "to", "on", "into", "for", "with"};
    for (const char* d : dropped)
        if (x.text == d) return;
    // A word made of punctuation alone, such as "-", leaves nothing to compare.
    if (x.text.empty()) return;
    if (list->size() < LU_WORDS) list->push_back(x);
    else list->back() = x;
}

}  // namespace

// Appends to the list without clearing it. Only ASCII capitals are lowered. With keepdash a dash
// reaches fixword and marks an abbreviation; without it the dash splits, so "two-way" gives "two"
// and "way".
void FixWords(const std::string& text, std::vector<luword>* list, bool keepdash) {
    std::string t = text;
    for (char& c : t) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (!keepdash && c == '-') c = ' ';
    }
    size_t i = 0;
    while (i < t.size()) {
        while (i < t.size() && t[i] == ' ') i++;
        size_t j = i;
        while (j < t.size() && t[j] != ' ') j++;
        if (j > i) fixword(list, t.substr(i, j - i));
        i = j;
    }
}

namespace {

// Overrides the minimum lengths that fixword derived: 1 accepts any abbreviation, the full length
// only the whole word.
void ResetMinLen(std::vector<luword>* list, bool all1) {
    for (luword& w : *list) w.minlen = all1 ? 1 : static_cast<int>(w.text.size());
}

// The shortest accepted length comes from the file's word, not from the one searched for. A
// matched flag stays set until InitEntry, so the search words may be found on different lines of
// one record.
void CompLists(lookupdf* st, const std::vector<luword>& list) {
    for (luword& s : st->words) {
        if (s.matched) continue;
        for (const luword& l : list)
            if (cmdcmp(s.text.c_str(), l.text.c_str(), l.minlen)) {
                s.matched = true;
                break;
            }
    }
}

// With any set one matched word is enough, otherwise each word must be matched. An empty word list
// therefore accepts every record without any, and none with it.
bool WordsMatch(const lookupdf* st) {
    if (st->words.empty()) return !st->any;
    for (const luword& w : st->words) {
        if (st->any && w.matched) return true;
        if (!st->any && !w.matched) return false;
    }
    return !st->any;
}

// A search without a class takes all records; one with a class refuses records that have none. The
// classes qbn and qx stand for each other.
bool ClassesMatch(const lookupdf* st, const lentrydf* e) {
    if (st->cls.empty()) return true;
    if (e->c.empty()) return false;
    if (st->cls == "qbn" || st->cls == "qx") return e->c == "qbn" || e->c == "qx";
    return st->cls == e->c;
}

// ---- the listing ---------------------------------------------------------------------------------

// The text with the old help format's markup taken out.
std::string copytext(const std::string& s) {
    // For example, "see @reg!regress@ x^^2" becomes "see regress x^2". A link without "!" shows
    // its whole text.
    std::string out;
    for (size_t i = 0; i < s.size(); i++) {
        if (s[i] == '@') {
            if (i + 1 < s.size() && s[i + 1] == '@') {
                out += '@', i++;
                continue;
            }
            size_t e = s.find('@', i + 1);
            // A link that is never closed runs to the end of the text.
            if (e == std::string::npos) e = s.size();
            std::string link = s.substr(i + 1, e - i - 1);
            size_t bang = link.rfind('!');
            out += bang == std::string::npos ? link : link.substr(bang + 1);
            i = e;
        } else if (s[i] == '^') {
            if (i + 1 < s.size() && s[i + 1] == '^') out += '^', i++;
        } else {
            out += s[i];
        }
    }
    return out;
}

// The columns the old help format's text takes where shown: its markup taken out ("@@" and "^^"
// one character, a link @target!shown@ its shown part, a single "^" nothing).
int mystrlen(const std::string& s) { return tw_width(copytext(s)); }

// Output that must count towards the current column goes through here: st->col grows by the shown
// width, not the byte count, and dotfill relies on it.
void mysend(lookupdf* st, const std::string& text) {
    spoutkdm(text.c_str());
    st->col += mystrlen(text);
}

void mynewline(lookupdf* st) {
    spoutkdm("\n");
    st->col = 0;
}

// Sets text flush right, ending at column 78. From column 20 with a text 10 wide, two blanks lead
// to column 22, dots stand at 22, 24 and so on to 66, and the text starts at 68. Dots fall on even
// columns only, so they line up from one line to the next. A text too wide for the room left
// follows without dots.
void dotfill(lookupdf* st, const std::string& text, bool noblank) {
    std::string out;
    int col = st->col;
    if (!noblank) out += ' ', col++;
    if (col % 2) out += ' ', col++;
    int start = 78 - mystrlen(text);
    while (col < start) {
        out += col % 2 == 0 && col + 1 < start ? '.' : ' ';
        col++;
    }
    mysend(st, out);
    mysend(st, text);
}

void PrintLine1(lookupdf* st, const lentrydf* e) {
    // Counted before the test for an empty entry and title, so a record that prints nothing here
    // is still a match. The count is not reset in this file.
    st->matches++;
    if (st->matches == 1) mynewline(st);
    if (e->e.empty() && e->t.empty()) return;
    if (st->separate && st->matches > 1) mynewline(st);
    size_t blank = e->e.find(' ');
    std::string first = e->e.substr(0, blank);
    mysend(st, first);
    int n = mystrlen(first);
    // Pads a short first word to column 8: after "[R]", 3 wide, come 5 blanks. PrintLine2 indents
    // by the same 8.
    if (n <= 7) mysend(st, std::string(static_cast<size_t>(8 - n), ' '));
    if (blank != std::string::npos) mysend(st, e->e.substr(blank + 1));
    if (!e->t.empty()) dotfill(st, e->t, false);
    mynewline(st);
}

void PrintLine2(lookupdf* st, const lentrydf* e) {
    if (e->o.empty() && e->a.empty()) return;
    mysend(st, "        ");
    if (!e->o.empty()) {
        mysend(st, "(help " + e->o + ")");
        if (!e->a.empty()) dotfill(st, e->a, false);
    } else {
        // The indent already separates the author from the margin, so no extra blank is asked for.
        dotfill(st, e->a, true);
    }
    mynewline(st);
}

// ---- reading -------------------------------------------------------------------------------------

int getbyte(lureader* r, char* c) {
    if (r->pos >= r->fill) {
        long n = dorir_read(r->fd, r->buf, sizeof r->buf);
        if (n <= 0) return 0;
        r->fill = static_cast<int>(n);
        r->pos = 0;
    }
    *c = r->buf[r->pos++];
    return 1;
}

// The next line into r->line; 0, or 611 for a line too long.
int GetLine(lureader* r) {
    r->line.clear();
    r->lineno++;
    char c;
    while (true) {
        if (!getbyte(r, &c)) {
            // Text collected before the end stays in r->line, so a last line without a line end is
            // still processed.
            r->eof = true;
            return 0;
        }
        if (c == '\n' || c == 0) return 0;
        if (c == '\r') {
            char d;
            // "\r\n" counts as one line end. Any other byte after "\r" belongs to the next line
            // and is put back; pos is at least 1 right after a successful getbyte, even when that
            // call refilled the buffer.
            if (getbyte(r, &d) && d != '\n') r->pos--;
            return 0;
        }
        if (c == '\t') {
            // Fills up to the next multiple of 8: a tab after 3 characters adds 5 blanks.
            r->line.append(static_cast<size_t>(8 - r->line.size() % 8), ' ');
        } else {
            r->line += c;
        }
        if (r->line.size() > LU_LINE) {
            keep lev(c_outlev, u8{LEV_ERROR});
            spoutf("line %ld too long in %s\n", r->lineno, r->fname);
            // Stops the loops that read on until eof.
            r->eof = true;
            return RC_RECTOOLONG;
        }
    }
}

// True for an empty line too; tabs are blanks by now.
bool isblankline(const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; }

// The field of a ".x" line: the text after its first two characters without outer blanks.
std::string fieldof(const std::string& line, size_t max) {
    std::string s = line.size() > 2 ? line.substr(2) : "";
    size_t a = s.find_first_not_of(' ');
    if (a == std::string::npos) return "";
    s = s.substr(a, s.find_last_not_of(' ') - a + 1);
    if (s.size() > max) s.resize(max);
    return s;
}

void InitEntry(lookupdf* st, lentrydf* e) {
    *e = lentrydf{};
    // The flags belong to one record, so they are cleared together with its fields; left set, they
    // would count for the next record.
    for (luword& w : st->words) w.matched = false;
}

// Reads up to the blank line that ends the record; 0 or a code.
int GetNextRecord(lureader* r, lookupdf* st, lentrydf* e) {
    int rc = 0;
    while (!r->eof && !stopflag) {
        if ((rc = GetLine(r))) break;
        if (isblankline(r->line)) break;
    }
    // Clearing seen keeps the blank line that ProcessFile supplies at the end of the file from
    // listing a skipped record.
    InitEntry(st, e);
    r->need = true;
    return rc ? rc : stopflag;
}

void extraline(const lureader* r, char letter) {
    keep lev(c_outlev, u8{LEV_TEXT});
    spoutf("extra .%c line %ld of ", letter, r->lineno);
    spout21(r->fname);
    newline();
}

void listentry(lookupdf* st, const lentrydf* e) {
    PrintLine1(st, e);
    PrintLine2(st, e);
}

std::string faqline(const std::string& line) {
    size_t a = line.find_first_not_of(' ');
    // The text after "FAQS" is appended to the address, which serves as both target and shown text
    // of the link; leading blanks are lost.
    if (a == std::string::npos || line.compare(a, 4, "FAQS") != 0) return line;
    std::string target = std::string(FAQ_ADDRESS) + line.substr(a + 4);
    return "@browser:" + target + "!" + target + "@";
}

int ProcessText(lureader* r, lookupdf* st, lentrydf* e) {
    // The decision falls at the .x line, so class and keyword lines count only when they come
    // before it.
    if (!(WordsMatch(st) && ClassesMatch(st, e))) return GetNextRecord(r, st, e);
    listentry(st, e);
    if (stopflag) return stopflag;
    if (!st->detail) return GetNextRecord(r, st, e);
    std::string first = fieldof(r->line, LU_LINE);
    keep lev(c_outlev, u8{LEV_TEXT});
    if (!first.empty()) spoutkdm((faqline(first) + "\n").c_str());
    int rc = 0;
    while (!r->eof && !stopflag) {
        if ((rc = GetLine(r))) break;
        if (isblankline(r->line)) break;
        std::string l = r->line;
        // Within the text a leading dot does not start a field; one dot is removed and the rest is
        // shown.
        if (!l.empty() && l[0] == '.') l.erase(0, 1);
        spoutkdm((faqline(l) + "\n").c_str());
    }
    InitEntry(st, e);
    r->need = true;
    return rc ? rc : stopflag;
}

int Process(lureader* r, lookupdf* st, lentrydf* e) {
    const std::string& l = r->line;
    r->need = true;
    if (isblankline(l)) {
        // Lists a record that had no .x line; one with such a line was dealt with in ProcessText,
        // which leaves seen false.
        if (e->seen && WordsMatch(st) && ClassesMatch(st, e)) listentry(st, e);
        InitEntry(st, e);
        return stopflag;
    }
    size_t a = l.find_first_not_of(' ');
    // Setting bit 0x20 lowers a capital, so ".T" is read as ".t"; 0 means no letter was found.
    char letter = a + 1 < l.size() && l[a] == '.' ? static_cast<char>(l[a + 1] | 0x20) : 0;
    // The test for 0 must come first, as strchr would find 0 at the string's terminator.
    if (!letter || !std::strchr("acekotxz", letter)) {
        keep lev(c_outlev, u8{LEV_TEXT});
        spoutf("bad line %ld of ", r->lineno);
        spout21(r->fname);
        newline();
        return GetNextRecord(r, st, e);
    }
    e->seen = true;
    std::string f = fieldof(l.substr(a), LU_FIELD);
    switch (letter) {
    case 'c':
        // A second class line drops the whole record, whereas a repeated .o, .t, .a or .e line is
        // reported and replaces the earlier one.
        if (!e->c.empty()) {
            extraline(r, 'c');
            return GetNextRecord(r, st, e);
        }
        e->c = f;
        return 0;
    case 'o':
    case 't': {
        std::string& dst = letter == 'o' ? e->o : e->t;
        if (!dst.empty()) extraline(r, letter);
        dst = f;
        return 0;
    }
    case 'a':
    case 'e': {
        std::string& dst = letter == 'a' ? e->a : e->e;
        if (!dst.empty()) extraline(r, letter);
        dst = f;
        if (letter == 'e') st->entries++;
        // field is 1 for a search by author, 2 by entry and 3 by keyword.
        if (st->field != (letter == 'a' ? 1 : 2)) return 0;
        std::vector<luword> list;
        FixWords(letter == 'e' ? copytext(f) : f, &list, false);
        ResetMinLen(&list, !st->exact);
        CompLists(st, list);
        // Decided on this line alone, unlike keywords, which may be spread over several .k lines.
        if (!WordsMatch(st)) return GetNextRecord(r, st, e);
        return 0;
    }
    case 'k': {
        if (st->field != 3) return 0;
        std::vector<luword> list;
        FixWords(fieldof(l.substr(a), LU_LINE), &list, true);
        // Without exact the lengths marked by dashes in the file stay in force.
        if (st->exact) ResetMinLen(&list, false);
        CompLists(st, list);
        return 0;
    }
    case 'z':
        if (st->historical) return 0;
        return GetNextRecord(r, st, e);
    default:  // 'x'
        // Outer blanks go, so that fieldof in ProcessText removes exactly the ".x".
        r->line = l.substr(a);
        return ProcessText(r, st, e);
    }
}

}  // namespace

int ProcessFile(lookupdf* st, const std::string& file) {
    int fd = kv_open(file.c_str(), 0);
    // A failed open returns the error code negated.
    if (fd < 0) return -fd;
    fdguard g(fd);
    lureader r{fd, file.c_str(), {}};
    keep lev(c_outlev, u8{LEV_TEXT});
    spoutkdm("{k6hlp}\n");
    lentrydf e;
    // Also clears matched flags that st may bring along from an earlier file.
    InitEntry(st, &e);
    int rc = 0;
    while (!rc) {
        if (r.need) {
            if (r.eof) break;
            if ((rc = GetLine(&r))) break;
            r.need = false;
        }
        rc = Process(&r, st, &e);
    }
    // The end of the file ends the last record as a blank line does, also when the file's last
    // line has no line end after it (no empty line is read then).
    if (!rc && r.eof) {
        // Harmless after a file that did end in a blank line: InitEntry has cleared seen, so
        // nothing is listed twice.
        r.line.clear();
        rc = Process(&r, st, &e);
    }
    spoutsetkdmlweak();
    return rc ? rc : stopflag;
}

}  // namespace dorir
