// The delimited-text reader.
//
// Stream: a file is read a window at a time, from its start again for each pass (a file that
// cannot go back, and the pasteboard, are read into memory whole); a UTF-8 byte-order mark at the
// start of a file is left out. A carriage return is a line end, and a line feed right after it
// is dropped; in a file, blanks and empty lines after a line end are passed over (so empty lines
// are not rows), while pasted text keeps them. Plain lines, most lines of most files, are read
// whole at once (readplain) and their numbers read in place.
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
#include "engine/base/reset.h"

namespace dorir {

static bool plainoff = false;  // for tests: no line read at once, every file counted whole

static const resetter reset_here({plainoff});

void sheetplainoff(bool on) { plainoff = on; }

namespace {

constexpr size_t SH_CHUNK = 1 << 20;   // bytes asked for at a time while reading a source whole
constexpr size_t SH_WINDOW = 1 << 20;  // bytes of a file's window

// Reads up to n bytes of the source into buf: the count, 0 at its end, negative on failure.
long srcread(iostrdf* s, unsigned char* buf, size_t n) {
    if (s->fd >= 0) return dorir_read(s->fd, buf, n);
    return s->clip.read ? s->clip.read(reinterpret_cast<char*>(buf), static_cast<long>(n)) : 0;
}

// Reads the window's bytes from blen to its size, or to the source's end.
void fillwindow(iostrdf* s) {
    const size_t room = s->block.size() - SH_PAD;
    while (!s->atend && s->blen < room) {
        const long n = srcread(s, s->block.data() + s->blen, room - s->blen);
        if (n <= 0) {
            s->atend = true;
            s->readerr = n < 0;
        } else {
            s->blen += static_cast<size_t>(n);
        }
    }
}

// The window moved on: the bytes from bpos kept at its start and the rest read; false when no
// byte came (the source's end, or a read error).
bool nextwindow(iostrdf* s) {
    if (s->atend) return false;
    const size_t keep = s->blen - s->bpos;
    std::memmove(s->block.data(), s->block.data() + s->bpos, keep);
    s->boff += s->bpos;
    s->bpos = 0;
    s->blen = keep;
    fillwindow(s);
    return s->blen > keep;
}

// The next raw byte; SH_END at the end of the source, SH_READERR when reading it failed.
inline int actualchar(iostrdf* s) {
    if (s->bpos >= s->blen && !nextwindow(s)) return s->readerr ? SH_READERR : SH_END;
    return s->block[s->bpos++];
}

inline int mappedchar(iostrdf* s) {
    int c = actualchar(s);
    if (c != '\r') return c;
    if (s->bpos >= s->blen) nextwindow(s);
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

u8 numcode(double x, bool dbl) { return sheettypecode(promoted_vartype(ST_BYTE, x), dbl); }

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
    s->boff = s->bpos = s->blen = 0;
    s->atend = s->readerr = false;
    s->start = 0;
    s->startline = 0;
    if (s->fd < 0 && s->clip.seek0) s->clip.seek0();
    if (s->fd >= 0 && lseek(s->fd, 0, SEEK_SET) == 0) {
        s->block.resize(SH_WINDOW + SH_PAD);
        fillwindow(s);
    } else {
        for (;;) {
            if (s->block.capacity() - s->block.size() < SH_CHUNK) s->block.reserve(2 * s->block.capacity() + SH_CHUNK);
            const size_t at = s->block.size();
            s->block.resize(at + SH_CHUNK);
            const long n = srcread(s, s->block.data() + at, SH_CHUNK);
            s->block.resize(at + (n > 0 ? static_cast<size_t>(n) : 0));
            if (n < 0) return s->loadrc = 691;
            if (n == 0) break;
            if (int rc = pollbreak()) return s->loadrc = rc;
        }
        s->blen = s->block.size();
        s->block.resize(s->blen + SH_PAD);
        s->atend = true;
    }
    if (s->readerr) return s->loadrc = 691;
    if (s->fd < 0) return 0;
    // A byte-order mark is no part of the data.
    if (s->blen >= 3 && s->block[0] == 0xEF && s->block[1] == 0xBB && s->block[2] == 0xBF) s->bpos = 3;
    // The first line holding a character other than blank, tab, comma or a line end.
    size_t linestart = s->bpos;
    int lines = 0;
    for (;;) {
        if (s->bpos >= s->blen && !nextwindow(s)) return s->loadrc = s->readerr ? 691 : 612;
        const unsigned char c = s->block[s->bpos++];
        if (c == '\n' || c == '\r') {
            lines++;
            if (c == '\r' && (s->bpos < s->blen || nextwindow(s)) && s->block[s->bpos] == '\n') s->bpos++;
            linestart = s->boff + s->bpos;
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
    if (s->start >= s->boff && s->start <= s->boff + s->blen) {
        s->bpos = s->start - s->boff;
    } else {  // a file read a window at a time, past its start: read again from there
        if (lseek(s->fd, static_cast<off_t>(s->start), SEEK_SET) < 0) return RC_IO;
        s->boff = s->start;
        s->bpos = s->blen = 0;
        s->atend = s->readerr = false;
    }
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
        if (c == SH_READERR) {
            s->cell.clear();
            s->eof = s->eol = true;
            return RC_IO;
        }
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

bool sheetmore(iostrdf* s) { return nextwindow(s); }

bool sheetplainok(iostrdf* s, bool* digits) {
    const int sep = static_cast<unsigned char>(s->sep);
    if (plainoff || s->fd < 0 || sep == ' ' || sep == '\n' || sep == '\r' || sep == '"') return false;
    *digits = sep != '-' && sep != '.' && (sep < '0' || sep > '9');
    return true;
}

int getnvars(iostrdf* s, bool sample) {
    if (int rc = rewindchar(s)) return rc;
    s->ncols = s->nlines = 0;
    s->firststat.clear();
    s->reststat.clear();
    s->counted = true;
    int n = 0;
    bool firstline = true;
    for (;;) {
        if (n == 0 && sample && !plainoff && s->boff > 0) {  // a line past the first window
            s->counted = false;
            break;
        }
        int cells = 0;
        std::vector<sheetcoldf>* line = firstline ? &s->firststat : &s->reststat;
        const int plain = n > 0 ? -1 : readplain(s, [&](int k, sheetspan text, const sheetplain* d) {
            sheetcount(line, k, text, d, s->dbl);
        }, &cells);
        if (plain > 0) return plain;
        if (plain == 0) n = cells;
        if (plain < 0) {
            if (int rc = readcell(s)) return rc;
            if (s->eof) break;
            sheetcount(line, n, {s->cell.data(), s->cell.size()}, nullptr, s->dbl);
            n++;
        }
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
    return sheetnum(sheetspan{cell.data(), cell.size()}, x, allowmissing);
}

int sheetnum(sheetspan cell, double* x, bool allowmissing) {
    const char* const p = cell.p;
    const char* const end = p + cell.n;
    // [-]digits[.digits][(e|E)[+|-]digits] with at least one digit before the exponent, read
    // as it is recognised: exactly when it can be (sheetexact), else by from_chars, which
    // rounds as strtod does and gives what the engine's reader gives.
    sheetplain d;
    const char* q = sheetdigits(p, end, &d);
    bool plain = d.digits > 0;
    int e = 0;
    bool small = true;
    if (plain && q < end && (*q == 'e' || *q == 'E')) {  // the exponent
        q++;
        const bool eneg = q < end && *q == '-';
        if (q < end && (*q == '+' || *q == '-')) q++;
        const char* const first = q;
        for (; q < end && *q >= '0' && *q <= '9'; q++)
            if (small) {
                e = e * 10 + (*q - '0');
                small = e <= 400;
            }
        plain = q > first;
        if (eneg) e = -e;
    }
    if (plain && q == end) {
        if (small && sheetexact(d, e + d.scale, x)) return 0;
        auto res = std::from_chars(p, end, *x);
        if (res.ec == std::errc() && res.ptr == end) return 0;
    }
    // The engine's reader takes the text as far as its first NUL, as the cell's string holds it.
    char text[SH_CELLMAX + 1];
    const size_t n = std::min(cell.n, static_cast<size_t>(SH_CELLMAX));
    std::memcpy(text, p, n);
    text[n] = 0;
    return cnvstoz(text, x, allowmissing);
}

void checktype(sheetcoldf* c, sheetspan cell, bool dbl) {
    const size_t n = cell.n;
    if (n == 0 || (cell.p[0] == '.' && (n == 1 || (n == 2 && std::islower(static_cast<unsigned char>(cell.p[1]))))))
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
