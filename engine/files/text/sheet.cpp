// The delimited-text reader.
//
// Stream: the whole source is read into memory once (a UTF-8 byte-order mark at the start of a
// file left out) and every pass reads it there. A carriage return is a line end, and a line feed
// right after it is dropped; in a file, blanks and empty lines after a line end are passed over
// (so empty lines are not rows), while pasted text keeps them.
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
#include "engine/base/rc.h"

namespace dorir {

namespace {

constexpr size_t SH_CHUNK = 1 << 20;  // bytes asked for at a time while loading

// The next raw byte, or SH_END at the end of the source.
inline int actualchar(iostrdf* s) { return s->bpos < s->blen ? s->block[s->bpos++] : SH_END; }

inline int mappedchar(iostrdf* s) {
    int c = actualchar(s);
    if (c != '\r') return c;
    if (s->bpos < s->blen && s->block[s->bpos] == '\n') s->bpos++;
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
void checktype(sheetcoldf* c, const std::string& cell, bool dbl) {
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

u8 codeof(const sheetcoldf& c) { return c.str ? static_cast<u8>(c.len + 6) : c.num; }

// The statistics of the counting pass, for the type decisions.
int typepass(iostrdf* s, std::vector<sheetcoldf>* first, std::vector<sheetcoldf>* rest) {
    if (s->firststat.size() != static_cast<size_t>(s->ncols))
        if (int rc = getnvars(s)) return rc;
    *first = s->firststat;
    *rest = s->reststat;
    return 0;
}

void settypes(iostrdf* s, const std::vector<sheetcoldf>& a, const std::vector<sheetcoldf>* b) {
    s->types.assign(static_cast<size_t>(s->ncols), 1);
    s->maxlen.assign(static_cast<size_t>(s->ncols), 0);
    for (size_t k = 0; k < a.size(); k++) {
        sheetcoldf c = a[k];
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

int loadsheet(iostrdf* s) {
    if (s->loaded) return s->loadrc;
    s->loaded = true;
    s->block.clear();
    if (s->fd < 0 && s->clip.seek0) s->clip.seek0();
    for (;;) {
        if (s->block.capacity() - s->block.size() < SH_CHUNK) s->block.reserve(2 * s->block.capacity() + SH_CHUNK);
        const size_t at = s->block.size();
        s->block.resize(at + SH_CHUNK);
        long n = s->fd >= 0 ? dorir_read(s->fd, s->block.data() + at, SH_CHUNK)
                            : (s->clip.read ? s->clip.read(reinterpret_cast<char*>(s->block.data() + at), static_cast<long>(SH_CHUNK)) : 0);
        s->block.resize(at + (n > 0 ? static_cast<size_t>(n) : 0));
        if (n < 0) return s->loadrc = 691;
        if (n == 0) break;
        if (int rc = pollbreak()) return s->loadrc = rc;
    }
    s->blen = s->block.size();
    s->start = 0;
    s->startline = 0;
    if (s->fd < 0) return 0;
    // A byte-order mark is no part of the data.
    size_t at = 0;
    if (s->blen >= 3 && s->block[0] == 0xEF && s->block[1] == 0xBB && s->block[2] == 0xBF) at = 3;
    // The first line holding a character other than blank, tab, comma or a line end.
    size_t linestart = at;
    int lines = 0;
    for (;; at++) {
        if (at >= s->blen) return s->loadrc = 612;
        const unsigned char c = s->block[at];
        if (c == '\n' || c == '\r') {
            lines++;
            if (c == '\r' && at + 1 < s->blen && s->block[at + 1] == '\n') at++;
            linestart = at + 1;
        } else if (c != ' ' && c != '\t' && c != ',') {
            break;
        }
    }
    s->start = linestart;
    s->startline = lines;
    return 0;
}

int rewindchar(iostrdf* s) {
    if (int rc = loadsheet(s)) return rc;
    s->bpos = s->start;
    s->line = s->startline;
    s->last = '\n';
    s->eofpending = false;
    s->atlinestart = true;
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
            if (t2 != t) return RC_NOSEPARATOR;
            s->sep = '\t';
            return 0;
        }
        if (t2 != t) {
            s->sep = ',';
            return 0;
        }
        if (end) return RC_NOSEPARATOR;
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
    const unsigned char* const data = s->block.data();
    for (;;) {
        // A run of ordinary characters (none that ends a cell, a line or quotes) goes in at once.
        if (s->last != '\n') {
            const size_t from = s->bpos;
            size_t at = from;
            while (at < s->blen) {
                const unsigned char b = data[at];
                if (b == '"' || b == '\n' || b == '\r' || (b == sep && !inq)) break;
                at++;
            }
            if (at > from) {
                any = true;
                closed = false;
                const size_t room = SH_CELLMAX - std::min(s->cell.size(), static_cast<size_t>(SH_CELLMAX));
                s->cell.append(reinterpret_cast<const char*>(data + from), std::min(at - from, room));
                s->bpos = at;
                s->last = data[at - 1];
            }
        }
        int c = nextchar(s);
        if (c >= SH_END) {
            if (!any && s->atlinestart) {
                s->cell.clear();
                s->eof = s->eol = true;
                return 0;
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
        if (a == std::string::npos) {
            s->cell.clear();
        } else {
            s->cell.erase(s->cell.find_last_not_of(' ') + 1);
            s->cell.erase(0, a);
        }
    }
    s->atlinestart = s->eol;
    return 0;
}

int getnvars(iostrdf* s) {
    if (int rc = rewindchar(s)) return rc;
    s->ncols = s->nlines = 0;
    s->firststat.clear();
    s->reststat.clear();
    int n = 0;
    bool firstline = true;
    for (;;) {
        if (int rc = readcell(s)) return rc;
        if (s->eof) break;
        std::vector<sheetcoldf>& stats = firstline ? s->firststat : s->reststat;
        if (stats.size() <= static_cast<size_t>(n)) stats.resize(static_cast<size_t>(n) + 1);
        checktype(&stats[static_cast<size_t>(n)], s->cell, s->dbl);
        n++;
        if (s->eol) {
            s->ncols = std::max(s->ncols, n);
            s->nlines++;
            n = 0;
            firstline = false;
        }
    }
    s->firststat.resize(static_cast<size_t>(s->ncols));
    s->reststat.resize(static_cast<size_t>(s->ncols));
    return 0;
}

int readtypes(iostrdf* s, bool skipfirst) {
    std::vector<sheetcoldf> first, rest;
    if (int rc = typepass(s, &first, &rest)) return rc;
    settypes(s, rest, skipfirst ? nullptr : &first);
    return 0;
}

int checkfornames(iostrdf* s) {
    std::vector<sheetcoldf> first, rest;
    if (int rc = typepass(s, &first, &rest)) return rc;
    bool names = false;
    for (size_t k = 0; k < rest.size() && !names; k++) {
        sheetcoldf all = rest[k];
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
        // At most 19 digits and a power of ten up to 22 away: the digits as an integer below
        // 2^53 times or over an exact power of ten is one correctly rounded operation, the value
        // from_chars gives (Clinger 1990, "How to read floating point numbers accurately").
        static constexpr double pow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                           1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
        const char* q = p;
        const bool neg = *q == '-';
        if (neg) q++;
        u64 m = 0;
        int digits = 0, scale = 0;
        for (; q < end && *q >= '0' && *q <= '9'; q++, digits++) m = m * 10 + static_cast<u64>(*q - '0');
        if (q < end && *q == '.')
            for (q++; q < end && *q >= '0' && *q <= '9'; q++, digits++, scale--) m = m * 10 + static_cast<u64>(*q - '0');
        int e = 0;
        bool small = true;
        if (q < end) {  // the exponent
            q++;
            const bool eneg = *q == '-';
            if (*q == '+' || *q == '-') q++;
            for (; q < end && small; q++) {
                e = e * 10 + (*q - '0');
                small = e <= 400;
            }
            if (eneg) e = -e;
        }
        e += scale;
        if (small && digits <= 19 && m <= (u64{1} << 53) && e >= -22 && e <= 22) {
            const double d = static_cast<double>(m);
            *x = e >= 0 ? d * pow10[e] : d / pow10[-e];
            if (neg) *x = -*x;
            return 0;
        }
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
