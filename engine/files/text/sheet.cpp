// The delimited-text reader.
//
// Stream: a carriage return is a line end, and a line feed right after it is dropped; in a
// file, blanks and empty lines after a line end are passed over (so empty lines are not rows),
// while pasted text keeps them.
// Cells: a cell ends at the separator or a line end outside double quotes; a double quote
// outside quotes starts a quoted cell (dropping what the cell held), inside it ends the quotes,
// and two of them inside quotes stand for one; a line end inside quotes is a blank; an unquoted
// cell loses its outer blanks.
// Types: a column holding only numbers gets the smallest type that holds them all (byte, int,
// long, float, or double with the double option); one cell that is no number makes it a string
// as wide as its longest cell. Empty cells, "." and ".a" to ".z" do not count.
#include "engine/files/text/sheet.h"

#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cctype>
#include <cstring>
#include <string>

#include "engine/base/platform.h"
#include "engine/data/checks.h"
#include "engine/data/dataset.h"
#include "engine/data/vartype.h"
#include "engine/expr/genrep.h"

namespace dorir {

namespace {

constexpr size_t SH_BLOCK = 1 << 16;  // bytes read at a time

// The next raw byte, or SH_END / SH_READERR once the source is used up.
inline int actualchar(iostrdf* s) {
    if (s->bpos < s->blen) return s->block[s->bpos++];
    if (s->ended) return s->endcode;
    if (s->block.size() < SH_BLOCK) s->block.resize(SH_BLOCK);
    long n = s->fd >= 0 ? dorir_read(s->fd, s->block.data(), SH_BLOCK)
                        : (s->clip.read ? s->clip.read(reinterpret_cast<char*>(s->block.data()), static_cast<long>(SH_BLOCK)) : 0);
    s->bpos = 0;
    s->blen = n > 0 ? static_cast<size_t>(n) : 0;
    if (n <= 0) {
        s->ended = true;
        s->endcode = n < 0 ? SH_READERR : SH_END;
        return s->endcode;
    }
    return s->block[s->bpos++];
}

inline int mappedchar(iostrdf* s) {
    int c = actualchar(s);
    if (c != '\r') return c;
    int d = actualchar(s);
    if (d != '\n' && d < 256) s->bpos--;
    return '\n';
}

inline int nextchar(iostrdf* s) {
    int c = mappedchar(s);
    if (s->last == '\n' && c < 256) {
        s->line++;
        if (s->fd >= 0)
            while (c == '\n' || c == ' ') {
                if (c == '\n') s->line++;
                c = mappedchar(s);
            }
    }
    s->last = c;
    return c;
}

// True for [-]digits[.digits][(e|E)[+|-]digits] with at least one digit before the exponent.
bool plaindecimal(const char* p, const char* end) {
    if (p < end && *p == '-') p++;
    int digits = 0;
    while (p < end && *p >= '0' && *p <= '9') p++, digits++;
    if (p < end && *p == '.') {
        p++;
        while (p < end && *p >= '0' && *p <= '9') p++, digits++;
    }
    if (!digits) return false;
    if (p < end && (*p == 'e' || *p == 'E')) {
        p++;
        if (p < end && (*p == '+' || *p == '-')) p++;
        int e = 0;
        while (p < end && *p >= '0' && *p <= '9') p++, e++;
        if (!e) return false;
    }
    return p == end;
}

// Per-column statistics of a type pass: a string column's code is its longest cell + 6,
// a numeric one's the largest code its numbers need.
struct colstatdf {
    u8 num = 1;      // largest numeric code
    u8 len = 0;      // longest counted cell
    bool str = false;  // some cell is no number
};

u8 numcode(double x, bool dbl) {
    switch (promoted_vartype(ST_BYTE, x)) {
    case ST_BYTE: return 1;
    case ST_INT: return 2;
    case ST_LONG: return 3;
    case ST_FLOAT: return dbl ? 5 : 4;
    default: return 5;
    }
}

// checktype: one cell of a column.
void checktype(colstatdf* c, const std::string& cell, bool dbl) {
    const size_t n = cell.size();
    if (n == 0 || (cell[0] == '.' && (n == 1 || (n == 2 && std::islower(static_cast<unsigned char>(cell[1]))))))
        return;
    if (n > c->len) c->len = static_cast<u8>(n);
    if (c->str) return;
    double x;
    if (sheetnum(cell, &x, false)) {
        c->str = true;
        return;
    }
    c->num = std::max(c->num, numcode(x, dbl));
}

u8 codeof(const colstatdf& c) { return c.str ? static_cast<u8>(c.len + 6) : c.num; }

// One pass over the cells (after a restart): the statistics of the first line and of the other
// lines, each per column.
int typepass(iostrdf* s, std::vector<colstatdf>* first, std::vector<colstatdf>* rest) {
    if (int rc = rewindchar(s)) return rc;
    first->assign(static_cast<size_t>(s->ncols), colstatdf{});
    rest->assign(static_cast<size_t>(s->ncols), colstatdf{});
    int col = 0;
    bool firstline = true;
    for (;;) {
        if (int rc = readcell(s)) return rc;
        if (s->eof) break;
        if (col < s->ncols) checktype(&(firstline ? *first : *rest)[static_cast<size_t>(col)], s->cell, s->dbl);
        col++;
        if (s->eol) {
            col = 0;
            firstline = false;
        }
    }
    return 0;
}

void settypes(iostrdf* s, const std::vector<colstatdf>& a, const std::vector<colstatdf>* b) {
    s->types.assign(static_cast<size_t>(s->ncols), 1);
    s->maxlen.assign(static_cast<size_t>(s->ncols), 0);
    for (size_t k = 0; k < a.size(); k++) {
        colstatdf c = a[k];
        if (b) {
            c.num = std::max(c.num, (*b)[k].num);
            c.len = std::max(c.len, (*b)[k].len);
            c.str = c.str || (*b)[k].str;
        }
        s->types[k] = codeof(c);
        s->maxlen[k] = c.len;
    }
}

// Counts separators outside double quotes on one line.
void countsep(iostrdf* s, int* commas, int* tabs, bool* end) {
    *commas = *tabs = 0;
    bool inq = false;
    for (;;) {
        int c = nextchar(s);
        if (c >= SH_END) {
            *end = true;
            return;
        }
        if (c == '\n') return;
        if (c == '"') inq = !inq;
        if (inq) continue;
        if (c == ',') ++*commas;
        if (c == '\t') ++*tabs;
    }
}

bool inwords(const char* const* list, const char* name) {
    for (; std::strcmp(*list, " ") != 0; list++)
        if (std::strcmp(*list, name) == 0) return true;
    return false;
}

// A name a new variable may take: a valid name that is no keyword or reserved word and no
// storage-type word.
bool goodname(const std::string& n) {
    if (chkname(n.c_str(), 0)) return false;
    if (inwords(keyword, n.c_str()) || inwords(resword, n.c_str()) || n == "_cons") return false;
    return !cvtype(n.c_str());
}

}  // namespace

int rewindchar(iostrdf* s) {
    s->line = 0;
    s->bpos = s->blen = 0;
    s->ended = false;
    s->endcode = SH_END;
    s->last = '\n';
    s->eofpending = false;
    s->atlinestart = true;
    if (s->fd < 0) {
        if (s->clip.seek0) s->clip.seek0();
        return 0;
    }
    // The first line holding a character other than blank, tab, comma or a line end.
    if (::lseek(s->fd, 0, SEEK_SET) < 0) return 691;
    off_t at = 0, linestart = 0;
    int lines = 0;
    for (;;) {
        int c = actualchar(s);
        if (c >= SH_END) return c == SH_READERR ? 691 : 612;
        if (c == '\n' || c == '\r') {
            lines++;
            if (c == '\r') {
                int d = actualchar(s);
                if (d == '\n')
                    at++;
                else if (d < 256)
                    s->bpos--;
            }
            linestart = at + 1;
        } else if (c != ' ' && c != '\t' && c != ',') {
            break;
        }
        at++;
    }
    if (::lseek(s->fd, linestart, SEEK_SET) < 0) return 691;
    s->line = lines;
    s->bpos = s->blen = 0;
    s->ended = false;
    return 0;
}

int findsep(iostrdf* s) {
    if (s->tab || s->comma || s->delim) {
        s->sep = s->delim ? s->delim : s->tab ? '\t' : ',';
        return 0;
    }
    if (int rc = rewindchar(s)) return rc;
    int c, t;
    bool end = false;
    countsep(s, &c, &t, &end);
    if (c > 0 && t == 0) {
        s->sep = ',';
        return 0;
    }
    if (c == 0) {
        s->sep = '\t';
        return 0;
    }
    for (;;) {
        int c2 = 0, t2 = 0;
        if (!end) countsep(s, &c2, &t2, &end);
        if (c2 != c) {
            if (t2 != t) return 615;
            s->sep = '\t';
            return 0;
        }
        if (t2 != t) {
            s->sep = ',';
            return 0;
        }
        if (end) return 615;
    }
}

int readcell(iostrdf* s) {
    s->cell.clear();
    s->eol = s->eof = false;
    if (s->eofpending) {
        s->eof = s->eol = true;
        return 0;
    }
    if (pollbreak()) return 1;
    bool inq = false, quoted = false, any = false, closed = false;
    const int sep = static_cast<unsigned char>(s->sep);
    for (;;) {
        int c = nextchar(s);
        if (c >= SH_END) {
            if ((!any && s->atlinestart) || c == SH_READERR) {
                s->cell.clear();
                s->eof = s->eol = true;
                return c == SH_READERR ? 691 : 0;
            }
            s->eol = true;
            s->eofpending = true;
            break;
        }
        any = true;
        if (c == '"') {
            if (inq) {
                inq = false;
                closed = true;
                continue;
            }
            if (closed) {
                // a doubled quote inside a quoted cell stands for one quote
                inq = true;
            } else {
                inq = quoted = true;
                s->cell.clear();
                continue;
            }
        }
        closed = false;
        if (c == '\n') {
            if (inq) c = ' ';
            else {
                s->eol = true;
                break;
            }
        } else if (c == sep && !inq) {
            break;
        }
        if (s->cell.size() < SH_CELLMAX) s->cell.push_back(static_cast<char>(c));
    }
    if (!quoted) {
        size_t a = s->cell.find_first_not_of(' ');
        if (a == std::string::npos)
            s->cell.clear();
        else
            s->cell = s->cell.substr(a, s->cell.find_last_not_of(' ') - a + 1);
    }
    s->atlinestart = s->eol;
    return 0;
}

int getnvars(iostrdf* s) {
    if (int rc = rewindchar(s)) return rc;
    s->ncols = s->nlines = 0;
    int n = 0;
    for (;;) {
        if (int rc = readcell(s)) return rc;
        if (s->eof) break;
        n++;
        if (s->eol) {
            s->ncols = std::max(s->ncols, n);
            s->nlines++;
            n = 0;
        }
    }
    return 0;
}

int readtypes(iostrdf* s, bool skipfirst) {
    std::vector<colstatdf> first, rest;
    if (int rc = typepass(s, &first, &rest)) return rc;
    settypes(s, rest, skipfirst ? nullptr : &first);
    return 0;
}

int checkfornames(iostrdf* s) {
    std::vector<colstatdf> first, rest;
    if (int rc = typepass(s, &first, &rest)) return rc;
    bool names = false;
    for (size_t k = 0; k < rest.size() && !names; k++) {
        colstatdf all = rest[k];
        all.str = all.str || first[k].str;
        names = !rest[k].str && all.str;
    }
    s->names = names ? 1 : 0;
    settypes(s, rest, names ? nullptr : &first);
    return 0;
}

int sheetnum(const std::string& cell, double* x, bool allowmissing) {
    const char* p = cell.data();
    const char* end = p + cell.size();
    if (plaindecimal(p, end)) {
        // from_chars rounds as strtod does; the engine's reader gives the same value
        auto res = std::from_chars(p, end, *x);
        if (res.ec == std::errc() && res.ptr == end) return 0;
    }
    return cnvstoz(cell.c_str(), x, allowmissing);
}

int convtype(int code) {
    switch (code) {
    case 1: return ST_BYTE;
    case 2: return ST_INT;
    case 3: return ST_LONG;
    case 4: return ST_FLOAT;
    case 5: return ST_DOUBLE;
    default: return std::clamp(code - 6, 1, static_cast<int>(ST_STRMAX));
    }
}

int fixname(std::string* out, const char* text, const char* dflt, const char* prefix, bool keepcase) {
    const char* p = text;
    while (*p == ' ' || std::isdigit(static_cast<unsigned char>(*p))) p++;
    std::string n;
    for (; *p; p++) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (std::isalnum(c) || c == '_') n.push_back(keepcase ? static_cast<char>(c) : static_cast<char>(std::tolower(c)));
    }
    if (n.size() > 32) n.resize(32);
    if (!goodname(n)) n = dflt;
    if (sysfindvar(n.c_str())) {
        n = dflt;
        for (int k = 1; sysfindvar(n.c_str()); k++) {
            if (k > maxvar) return 9263;
            n = prefix + std::to_string(k);
        }
    }
    *out = n;
    return 0;
}

}  // namespace dorir
