// Menu-definition files (see mnufile.h).
//
// A file is lines; tabs count as blanks; a line holds at most 1006 characters. Tokens are
// split by the engine's tokenizer with the break characters blank, '"', '`', '*', '{', '}',
// '[' and ']' (quoted strings are one token). By its first token a line is:
//   (nothing) | "*" ...                          blank line, comment
//   "--..."                                      separator (dashes only, alone)
//   "}"                                          end of the innermost block (alone)
//   "#if" MACINTOSH|UNIX|WINDOWS "{"             platform block: only MACINTOSH's is used
//   "#include" NAME | "#include" "[" NAME "]"    another file (bracketed: optional)
//   DESCRIPTION [TAG] "{"                        a menu; at the top level TAG names the menu
//   DESCRIPTION ACTION                           an item
// The first stopping error ends the whole reading; only the first alert of a reading shows.
#include "shell/mnufile.h"

#include <cstdio>
#include <cstring>

#include "engine/kernel/adopath.h"
#include "engine/net/stsio.h"
#include "engine/parse/tokenizer.h"
#include "shell/alerts.h"
#include "shell/usermenu.h"

namespace dorir::shell {

namespace {

// The break characters of menu files.
const char prsemnu[] = " \"`*{}[]";

constexpr size_t LINE_BUF = 1008;   // a line, its line end and the NUL
constexpr size_t FIELD_MAX = 79;    // descriptions and tags
constexpr size_t INCLUDE_MAX = 32;  // include names

// The state of one reading, shared by every file it includes.
struct mnureaddf {
    unsigned errshown = 0;     // an alert of this reading has been shown
    bool adding = true;        // false while a skipped block is read
    Menu* curmenu = nullptr;   // the menu the current block fills (null at the top level)
    stsiodf* stream = nullptr; // the current file
    unsigned lineno = 0;       // the line last read in the current file, from 1
    int depth = 1;             // include depth (1: the main file)
    bool isopen = false;       // the current file still has lines
    std::string fname;         // the current file's path (for alerts)
    char line[LINE_BUF] = {};  // the current line
};

enum : int { GO_ON = 0, STOP = 1, CLOSEBRACE = 2 };

void mnuerr(mnureaddf* st, const std::string& t1, const std::string& t2, const std::string& t3) {
    if (st) {
        if (st->errshown) return;
        st->errshown = 1;
    }
    bigalert(0, t1.c_str(), t2.c_str(), t3.c_str(), nullptr);
}

int pgmerr(mnureaddf& st, const char* message) {
    char where[32];
    std::snprintf(where, sizeof where, "line %u", st.lineno);
    mnuerr(&st, st.fname, where, message);
    return STOP;
}

// The next token with a quoted string's opening quote dropped; false when the line has ended.
bool next(std::string* out) {
    const char* t = gettok(prsemnu);
    if (!*t) return false;
    *out = t[0] == '"' ? t + 1 : t;
    return true;
}

bool at_end() { return *peektok_chr() == 0; }

// A field cut to n characters with a report (that does not stop the reading).
void limit(mnureaddf& st, std::string* field, size_t n, const char* message) {
    if (field->size() <= n) return;
    pgmerr(st, message);
    field->resize(n);
}

// 0 a line, 1 end of file, negative after a stopping error (reported). The buffer holds the
// line, its line end and the NUL; a last line may come without a line end.
int getline(mnureaddf& st) {
    if (!st.isopen) return 1;
    st.lineno++;
    int n = stsio_read(*st.stream, std::span<char>(st.line, LINE_BUF));
    if (n == 0) {
        st.isopen = false;
        return 1;
    }
    if (n < 0) {
        st.isopen = false;
        mnuerr(&st, st.fname, "I/O error", "");
        return -1;
    }
    if (st.line[n - 1] == '\n') {
        st.line[n - 1] = 0;
    } else if (static_cast<size_t>(n) >= LINE_BUF - 1) {
        st.isopen = false;
        mnuerr(&st, st.fname, "line too long", "");
        return -1;
    }
    for (char* p = st.line; *p; p++)
        if (*p == '\t') *p = ' ';
    return 0;
}

int mnu_pgm(mnureaddf& st, bool inblock);

// Reads one block with nothing added; its result when that is not 0, else rc.
int skipblock(mnureaddf& st, int rc) {
    bool was = st.adding;
    st.adding = false;
    int r = mnu_pgm(st, true);
    st.adding = was;
    return r ? r : rc;
}

int mnu_li_dashdash(mnureaddf& st, const std::string& first) {
    if (first.find_first_not_of('-') != std::string::npos || !at_end()) return pgmerr(st, "syntax error");
    if (st.adding && st.curmenu) additem(nullptr, nullptr, st.curmenu);
    return GO_ON;
}

int mnu_li_if(mnureaddf& st) {
    std::string plat, brace;
    if (!next(&plat) || !next(&brace) || brace != "{" || !at_end()) return pgmerr(st, "syntax error");
    if (plat == "MACINTOSH") return mnu_pgm(st, true);
    if (plat == "UNIX" || plat == "WINDOWS") return skipblock(st, GO_ON);
    return pgmerr(st, "syntax error");
}

int findmnu(std::string* path, const std::string& name, bool quiet) { return findmnufile(path, name.c_str(), quiet); }

int mnu_li_include(mnureaddf& st) {
    std::string name;
    bool optional = false;
    if (!next(&name)) return pgmerr(st, "syntax error");
    if (name == "[") {
        optional = true;
        std::string close;
        if (!next(&name) || !next(&close) || close != "]") return pgmerr(st, "syntax error");
    }
    if (!at_end()) return pgmerr(st, "syntax error");
    if (st.depth > 9) return pgmerr(st, "too may #includes");
    limit(st, &name, INCLUDE_MAX, "include filename too long");
    std::string path;
    if (findmnu(&path, name, optional)) return GO_ON;
    stsiodf s;
    if (stsio_open(s, path.c_str(), 1, 0)) {
        mnuerr(&st, "could not open", path, "");
        return GO_ON;
    }
    const std::string fname = st.fname;
    stsiodf* stream = st.stream;
    const unsigned lineno = st.lineno;
    const bool isopen = st.isopen;
    st.fname = path;
    st.stream = &s;
    st.lineno = 0;
    st.isopen = true;
    st.depth++;
    int r = mnu_pgm(st, true);
    stsio_close(s);
    st.depth--;
    st.stream = stream;
    st.isopen = isopen;
    st.lineno = lineno;
    st.fname = fname;
    return r;
}

int mnu_li_ipair(mnureaddf& st) {
    std::string desc, action, extra;
    if (!next(&desc) || !next(&action) || next(&extra)) return pgmerr(st, "syntax error");
    limit(st, &desc, FIELD_MAX, "description too long");
    if (st.adding && additem(desc.c_str(), action.c_str(), st.curmenu)) pgmerr(st, "additem failed");
    return GO_ON;
}

int mnu_li_mpair(mnureaddf& st) {
    std::string desc, tag, brace;
    if (!next(&desc)) return pgmerr(st, "syntax error");
    bool hastag = false;
    if (next(&tag)) {
        if (tag == "{")
            ungettok();
        else
            hastag = true;
    }
    if (!next(&brace) || brace != "{" || !at_end()) {
        pgmerr(st, "syntax error");
        skipblock(st, STOP);
        return STOP;
    }
    limit(st, &desc, FIELD_MAX, "description too long");
    if (hastag) limit(st, &tag, FIELD_MAX, "tag too long");
    if (!st.adding) return skipblock(st, GO_ON);
    Menu* m = addmenu(desc.c_str(), hastag ? tag.c_str() : nullptr, st.curmenu);
    if (!m) {
        pgmerr(st, "addmenu failed");
        return skipblock(st, GO_ON);
    }
    Menu* outer = st.curmenu;
    st.curmenu = m;
    int r = mnu_pgm(st, true);
    st.curmenu = outer;
    return r;
}

// One line, the tokenizer started on it.
int mnu_li(mnureaddf& st) {
    std::string first;
    if (!next(&first) || first == "*") return GO_ON;
    if (first.starts_with("--")) return mnu_li_dashdash(st, first);
    if (first == "}") return at_end() ? CLOSEBRACE : pgmerr(st, "syntax error");
    if (first == "#if") return mnu_li_if(st);
    if (first == "#include") return mnu_li_include(st);
    bool brace = false;
    for (std::string t; !brace && next(&t);) brace = t == "{";
    settok(st.line);
    return brace ? mnu_li_mpair(st) : mnu_li_ipair(st);
}

// Lines until the end of the file or a closing brace.
int mnu_pgm(mnureaddf& st, bool inblock) {
    for (;;) {
        int g = getline(st);
        if (g > 0) return GO_ON;
        if (g < 0) return STOP;
        settok(st.line);
        int r = mnu_li(st);
        if (r == GO_ON) continue;
        if (r == CLOSEBRACE) return inblock ? GO_ON : pgmerr(st, "unmatched braces");
        return r;
    }
}

}  // namespace

int findmnufile(std::string* path, const char* name, bool quiet) {
    if (srchado(name, "mnu", 1, path)) return 0;
    if (!quiet) mnuerr(nullptr, "file", std::string(name) + ".mnu", "not found");
    return 1;
}

int menupop(const char* name) {
    // The reading runs inside a command (or at start-up): the tokenizer's state is kept.
    tokguard saved;
    mnureaddf st;
    if (findmnufile(&st.fname, name, false)) return 1;
    stsiodf s;
    if (stsio_open(s, st.fname.c_str(), 1, 0)) {
        mnuerr(nullptr, "could not open", st.fname, "");
        return 1;
    }
    st.stream = &s;
    st.isopen = true;
    int r = mnu_pgm(st, false);
    stsio_close(s);
    return r ? 1 : 0;
}

int makekorvimenus() { return menupop(MAIN_MENU_FILE); }

}  // namespace dorir::shell
