// search and lookup: keyword search over the keyword files of the ado path (dorir1.key ..
// dorir15.key, site.key, user.key). A keyword file is records of lines ".e entry", ".t title",
// ".o help topic", ".a author", ".c class", ".k keywords", ".x description" and ".z"
// (historical), separated by blank lines; the records whose keywords (or author or entry)
// match every word typed are listed in the old help format, with dot leaders. With net or all
// the home site's catalogue is searched for the words too (net search); without a home site,
// all lists the keyword files' matches and says that the rest was not searched.
#include <fcntl.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/base/strutil.h"
#include "engine/data/objnames.h"
#include "engine/data/results.h"
#include "engine/files/fileio.h"
#include "engine/files/urlpath.h"
#include "engine/kernel/adopath.h"
#include "engine/kernel/handlers.h"
#include "engine/kernel/settings.h"
#include "commands/net/netcmds.h"
#include "engine/output/spout.h"
#include "engine/parse/macro.h"
#include "engine/parse/parse.h"
#include "engine/parse/tokenizer.h"

namespace dorir {

namespace {

constexpr int LU_LINE = 383;      // characters of a keyword-file line
constexpr int LU_FIELD = 78;      // characters kept of e, t, o, a and c
constexpr int LU_WORDS = 20;      // words of a word list
constexpr const char* FAQ_ADDRESS = "https://www.dorir.org/faqs";

struct luword {
    std::string text;  // the word, lower case
    int minlen;        // its shortest accepted abbreviation
    bool matched;      // search words: some word of the record matched it
};

// Search state (lookupdf).
struct lookupdf {
    std::vector<luword> words;  // the search words
    long matches = 0;           // entries listed
    long entries = 0;           // entries read
    int field = 3;              // 1 author, 2 entry, 3 keywords
    std::string cls;            // the class asked for; empty for any
    bool any = false, exact = false, detail = true, historical = false, separate = true;
    int col = 0;                // column of the listing's current line
};

struct lentrydf {
    std::string e, t, o, a, c;  // entry, title, help, author, class
    bool seen = false;          // a line of the record was read
};

// The reader of one keyword file.
struct lureader {
    int fd;
    const char* fname;
    char buf[4096];
    int fill = 0, pos = 0;
    bool eof = false;       // the end of the file was reached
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
                if (c == '-') dash = static_cast<int>(x.text.size());
                continue;
            }
            x.text += c;
        }
        x.minlen = dash >= 0 ? dash : static_cast<int>(x.text.size());
    }
    static const char* const dropped[] = {"of", "to", "on", "into", "for", "with"};
    for (const char* d : dropped)
        if (x.text == d) return;
    if (x.text.empty()) return;
    if (list->size() < LU_WORDS) list->push_back(x);
    else list->back() = x;
}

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

void ResetMinLen(std::vector<luword>* list, bool all1) {
    for (luword& w : *list) w.minlen = all1 ? 1 : static_cast<int>(w.text.size());
}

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

bool WordsMatch(const lookupdf* st) {
    if (st->words.empty()) return !st->any;
    for (const luword& w : st->words) {
        if (st->any && w.matched) return true;
        if (!st->any && !w.matched) return false;
    }
    return !st->any;
}

bool ClassesMatch(const lookupdf* st, const lentrydf* e) {
    if (st->cls.empty()) return true;
    if (e->c.empty()) return false;
    if (st->cls == "qbn" || st->cls == "qx") return e->c == "qbn" || e->c == "qx";
    return st->cls == e->c;
}

// ---- the listing ---------------------------------------------------------------------------------

// Characters the old help format shows of text: "@@" and "^^" count 1, a link @target!shown@ its
// shown part, a single "^" nothing.
int mystrlen(const std::string& s) {
    int n = 0;
    for (size_t i = 0; i < s.size(); i++) {
        if (s[i] == '@') {
            if (i + 1 < s.size() && s[i + 1] == '@') {
                n++, i++;
                continue;
            }
            size_t e = s.find('@', i + 1);
            if (e == std::string::npos) e = s.size();
            std::string link = s.substr(i + 1, e - i - 1);
            size_t bang = link.rfind('!');
            n += static_cast<int>(bang == std::string::npos ? link.size() : link.size() - bang - 1);
            i = e;
        } else if (s[i] == '^') {
            if (i + 1 < s.size() && s[i + 1] == '^') n++, i++;
        } else {
            n++;
        }
    }
    return n;
}

// The text with the old help format's markup taken out.
std::string copytext(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); i++) {
        if (s[i] == '@') {
            if (i + 1 < s.size() && s[i + 1] == '@') {
                out += '@', i++;
                continue;
            }
            size_t e = s.find('@', i + 1);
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

void mysend(lookupdf* st, const std::string& text) {
    spoutkdm(text.c_str());
    st->col += mystrlen(text);
}

void mynewline(lookupdf* st) {
    spoutkdm("\n");
    st->col = 0;
}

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
    st->matches++;
    if (st->matches == 1) mynewline(st);
    if (e->e.empty() && e->t.empty()) return;
    if (st->separate && st->matches > 1) mynewline(st);
    size_t blank = e->e.find(' ');
    std::string first = e->e.substr(0, blank);
    mysend(st, first);
    int n = mystrlen(first);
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
            r->eof = true;
            return 0;
        }
        if (c == '\n' || c == 0) return 0;
        if (c == '\r') {
            char d;
            if (getbyte(r, &d) && d != '\n') r->pos--;
            return 0;
        }
        if (c == '\t') {
            r->line.append(static_cast<size_t>(8 - r->line.size() % 8), ' ');
        } else {
            r->line += c;
        }
        if (r->line.size() > LU_LINE) {
            keep lev(c_outlev, u8{LEV_ERROR});
            spoutf("line %ld too long in %s\n", r->lineno, r->fname);
            r->eof = true;
            return RC_RECTOOLONG;
        }
    }
}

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
    for (luword& w : st->words) w.matched = false;
}

// Reads up to the blank line that ends the record; 0 or a code.
int GetNextRecord(lureader* r, lookupdf* st, lentrydf* e) {
    int rc = 0;
    while (!r->eof && !stopflag) {
        if ((rc = GetLine(r))) break;
        if (isblankline(r->line)) break;
    }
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
    if (a == std::string::npos || line.compare(a, 4, "FAQS") != 0) return line;
    std::string target = std::string(FAQ_ADDRESS) + line.substr(a + 4);
    return "@browser:" + target + "!" + target + "@";
}

int ProcessText(lureader* r, lookupdf* st, lentrydf* e) {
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
        if (e->seen && WordsMatch(st) && ClassesMatch(st, e)) listentry(st, e);
        InitEntry(st, e);
        return stopflag;
    }
    size_t a = l.find_first_not_of(' ');
    char letter = a + 1 < l.size() && l[a] == '.' ? static_cast<char>(l[a + 1] | 0x20) : 0;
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
        if (st->field != (letter == 'a' ? 1 : 2)) return 0;
        std::vector<luword> list;
        FixWords(letter == 'e' ? copytext(f) : f, &list, false);
        ResetMinLen(&list, !st->exact);
        CompLists(st, list);
        if (!WordsMatch(st)) return GetNextRecord(r, st, e);
        return 0;
    }
    case 'k': {
        if (st->field != 3) return 0;
        std::vector<luword> list;
        FixWords(fieldof(l.substr(a), LU_LINE), &list, true);
        if (st->exact) ResetMinLen(&list, false);
        CompLists(st, list);
        return 0;
    }
    case 'z':
        if (st->historical) return 0;
        return GetNextRecord(r, st, e);
    default:  // 'x'
        r->line = l.substr(a);
        return ProcessText(r, st, e);
    }
}

int ProcessFile(lookupdf* st, const std::string& file) {
    int fd = kv_open(file.c_str(), 0);
    if (fd < 0) return -fd;
    fdguard g(fd);
    lureader r{fd, file.c_str(), {}};
    keep lev(c_outlev, u8{LEV_TEXT});
    spoutkdm("{k6hlp}\n");
    lentrydf e;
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
        r.line.clear();
        rc = Process(&r, st, &e);
    }
    spoutsetkdmlweak();
    return rc ? rc : stopflag;
}

// The option of the search's class.
int classopts(lookupdf* st) {
    char b[40];
    findargn("class", 1, b, 35, 1);
    if (b[0]) st->cls = b;
    if (findopt("manual", 3, 0) == 1) st->cls = "manual";
    if (findopt("qbn", 3, 0) == 1) st->cls = "qbn";
    if (findopt("faq", 3, 0) == 1) st->cls = "faq";
    if (findopt("qx", 2, 0) == 1) st->cls = "qx";
    return 0;
}

int mycmdlookup() {
    std::string rest = c_ptr ? c_ptr : "";
    size_t comma = rest.find(',');
    std::string kw = rest.substr(0, comma);
    size_t a = kw.find_first_not_of(' ');
    kw = a == std::string::npos ? "" : kw.substr(a, kw.find_last_not_of(' ') - a + 1);
    if (kw.size() > 399) kw.resize(399);
    if (kw.empty()) return error(RC_SYNTAX);
    c_ptr += comma == std::string::npos ? rest.size() : comma;
    cmdline line;
    if (int rc = parse({.vable = ABLE_NOTALLOWED, .oable = ABLE_NOTALLOWED, .ifable = ABLE_NOTALLOWED, .opable = ABLE_OPTIONAL}, &line)) return rc;
    int where = dorir_searchdefault;
    if (findopt("local", 1, 0) == 1) where = 1;
    if (findopt("net", 1, 0) == 1) where = 2;
    if (findopt("all", 2, 0) == 1) where = 3;
    lookupdf st;
    char using_[500] = "";
    if (where != 2) {
        st.any = findopt("or", 2, 0) == 1;
        st.detail = findopt("detail", 1, 1) != 0;
        if (findopt("author", 1, 0) == 1) st.field = 1;
        if (findopt("entry", 3, 0) == 1) st.field = 2;
        st.exact = findopt("exact", 2, 0) == 1;
        st.historical = findopt("historical", 1, 0) == 1;
        st.separate = findopt("separate", 3, 1) != 0;
        classopts(&st);
        findargn("using", 5, using_, sizeof using_, 1);
    }
    if (int rc = chkopt()) return rc;
    retval_clear();
    killus();
    retval_set_scalar("matches", 0);
    retval_set_scalar("entries", 0);
    {
        keep lev(c_outlev, u8{LEV_TEXT});
        spoutkdm("\n{title:Keyword search}\n\n");
        spoutkdm(("{p 8 19} Keywords:  {res}" + kw + "{txt}{p_end}\n").c_str());
        if (where != 2) {
            spoutkdm("{p 10 19} Search: {res} (1) Official help files, FAQs, Examples, QXs, and QBNs");
            if (where == 3) spoutkdm("{break}(2) Web resources from Dorir and from other users");
            spoutkdm("{txt}{p_end}\n\n{title:Search of official help files, FAQs, Examples, QXs, and QBNs}\n");
        } else {
            spoutkdm("{p 10 19} Search: {res} (1) Web resources from Dorir and from other users {txt}{p_end}\n");
        }
        spoutkdm("\n");
    }
    FixWords(kw, &st.words, false);
    if (where != 2) {
        std::vector<std::string> files;
        if (using_[0]) {
            std::string path;
            if (!std::strchr(using_, '/')) {
                // A name of the ado path's folders, with or without its suffix.
                std::string base = using_;
                if (base.size() > 4 && base.compare(base.size() - 4, 4, ".key") == 0) base.resize(base.size() - 4);
                if (!srchado(base.c_str(), "key", 1, &path)) return fierr(RC_FILENOTFOUND, (base + ".key").c_str());
            } else {
                copyz(filesp, using_);
                dflttype("key");
                path = filesp;
            }
            files.push_back(path);
        } else {
            for (int n = 1; n <= 17; n++) {
                std::string name = n <= 15 ? "dorir" + std::to_string(n) : n == 16 ? "site" : "user", path;
                if (srchado(name.c_str(), "key", 1, &path)) files.push_back(path);
            }
        }
        for (const std::string& f : files)
            if (int rc = ProcessFile(&st, f)) return rc;
        keep lev(c_outlev, u8{LEV_TEXT});
        // A search that lists nothing says so, as the net search does.
        if (st.matches == 0) spout21("no matches\n");
        newline();
    }
    if (where != 1) {
        {
            keep lev(c_outlev, u8{LEV_TEXT});
            spoutkdm("\n{title:Web resources from Dorir and other users}\n\n");
        }
        if (where == 3 && homesite().empty()) {
            // Without a home site the keyword files' matches stand alone (net alone has nothing
            // to search and says so with its code).
            keep lev(c_outlev, u8{LEV_TEXT});
            spout21("no download site is configured: the web resources were not searched\n");
        } else {
            // The keywords, word by word as the net search reads them, searched in every
            // catalogue of the home site.
            std::vector<std::string> words;
            settok(kw.c_str());
            for (std::string w = gettok(prsestd); !w.empty(); w = gettok(prsestd)) words.push_back(w);
            if (int rc = netsearch(0, words, "", "bds", 0, 0)) return rc;
        }
    }
    keep lev(c_outlev, u8{LEV_TEXT});
    spout21("\n(end of search)\n");
    retval_reset_scalar("matches", static_cast<double>(st.matches));
    retval_reset_scalar("entries", static_cast<double>(st.entries));
    return 0;
}

}  // namespace

int cmdlookup() {
    int rc = mycmdlookup();
    spoutsetkdmlweak();
    return rc;
}

}  // namespace dorir
