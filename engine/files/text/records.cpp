// The record reader and the column loader.
//
// Records: a carriage return, and a carriage return with its line feed, each end a line as a
// line feed does. A line record expands a tab to blanks up to the next multiple of 8 columns
// (from 0) and holds at most 524,277 characters; a last line without a line end is a record
// too. A fixed-length record is the next lrecl characters with line ends left out.
#include "engine/files/text/records.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/base/strutil.h"
#include "engine/base/version.h"
#include "engine/data/checks.h"
#include "engine/data/dataset.h"
#include "engine/data/objnames.h"
#include "engine/data/vartype.h"
#include "engine/files/fileio.h"
#include "engine/files/text/textread.h"
#include "engine/output/spout.h"
#include "engine/parse/tokenizer.h"

namespace dorir {

recbufdf::recbufdf() : record(REC_BUFLEN + 1), readbuf(REC_BUFLEN) { record[0] = 0; }

recbufdf::~recbufdf() { closefi(this); }

void closefi(recbufdf* b) {
    if (b->fd >= 0) kv_close(b->fd);
    b->fd = -1;
}

int substfile(recbufdf* b, const char* name, const char* ext, bool quiet) {
    closefi(b);
    copyz(filesp, name);
    dflttype(ext);
    const int fd = kv_open(filesp, quiet ? KV_NOMSG : 0);
    if (fd < 0) {
        b->failedname = filesp;
        b->closed = true;
        return -fd;
    }
    b->fd = fd;
    b->size = b->pos = 0;
    b->pushback = -2;
    b->closed = false;
    b->atstart = true;
    b->ungot = false;
    b->failedname.clear();
    return 0;
}

int checkusingfile(const char* ext) {
    tokposdf pos;
    stattok(&pos);
    const std::string keep = filesp;
    int rc = 0;
    for (const char* t = gettok(prsestd); *t; t = gettok(prsestd)) {
        if (std::strcmp(t, "using") != 0) continue;
        char name[500];
        if (gettokfn(name) || iswebfilename(name)) break;
        copyz(filesp, name);
        dflttype(ext);
        const int fd = kv_open(filesp, 0);
        if (fd < 0)
            rc = -fd;
        else
            kv_close(fd);
        break;
    }
    copyz(filesp, keep);
    resettok(&pos);
    return rc;
}

// The next byte of the file, or REC_END; a short read keeps its bytes and closes the file.
static inline int gcharu(recbufdf* b) {
    if (b->pos < b->size) return static_cast<unsigned char>(b->readbuf[static_cast<size_t>(b->pos++)]);
    if (b->closed || b->fd < 0) return REC_END;
    long n = dorir_read(b->fd, b->readbuf.data(), b->readbuf.size());
    if (n < static_cast<long>(b->readbuf.size())) {
        closefi(b);
        b->closed = true;
    }
    b->pos = 0;
    b->size = n > 0 ? static_cast<int>(n) : 0;
    // A byte-order mark of UTF-8 at the start of the file is no part of its first record.
    if (b->atstart && b->size >= 3 && std::memcmp(b->readbuf.data(), "\xEF\xBB\xBF", 3) == 0) b->pos = 3;
    b->atstart = false;
    if (b->pos >= b->size) return REC_END;
    return static_cast<unsigned char>(b->readbuf[static_cast<size_t>(b->pos++)]);
}

// The next character with the line-end rule.
static inline int gchar(recbufdf* b) {
    int c;
    if (b->pushback != -2) {
        c = b->pushback;
        b->pushback = -2;
    } else {
        c = gcharu(b);
    }
    if (c != '\r') return c;
    int d = gcharu(b);
    if (d != '\n') b->pushback = d;
    return '\n';
}

// Ends the data at once (after a record too long).
static void enddata(recbufdf* b) {
    closefi(b);
    b->closed = true;
    b->pos = b->size = 0;
    b->pushback = -2;
}

int getrec(recbufdf* b, int lrecl) {
    char* rec = b->record.data();
    int n = 0;
    rec[0] = 0;
    b->reclen = 0;
    settok(rec);
    if (lrecl > 0) {
        while (n < lrecl) {
            int c = gchar(b);
            if (c == REC_END) break;
            if (c == '\n') continue;
            rec[n++] = static_cast<char>(c);
        }
        rec[n] = 0;
        b->reclen = n;
        return n == 0 ? 1 : 0;
    }
    int c;
    for (;;) {
        c = gchar(b);
        if (c == REC_END || c == '\n') break;
        int add = c == '\t' ? 8 - n % 8 : 1;
        if (n + add > REC_MAXLINE) {
            errsay(RC_RECTOOLONG);
            rec[0] = 0;
            enddata(b);
            return 1;
        }
        if (c == '\t')
            for (int i = 0; i < add; i++) rec[n++] = ' ';
        else
            rec[n++] = static_cast<char>(c);
    }
    rec[n] = 0;
    b->reclen = n;
    if (c == REC_END && n == 0) return 1;
    if (b->echo) {
        keep lev(c_outlev, u8{LEV_TEXT});
        spout21(rec);
        spout21("\n");
    }
    return 0;
}

const char* gtok(recbufdf* b) {
    if (b->ungot) {
        b->ungot = false;
        return token;
    }
    for (;;) {
        gettok(prsestd);
        if (token[0]) return token;
        if (getrec(b, 0)) {
            token[0] = 0;
            return token;
        }
    }
}

const char* vgtok(recbufdf* b) { return b->inlinedict ? gettok(prsestd) : gtok(b); }
void ugtok(recbufdf* b) { b->ungot = true; }
void vugtok(recbufdf* b) {
    if (b->inlinedict)
        ungettok();
    else
        ugtok(b);
}

void skiprecord(recbufdf* b) { settok(b->record.data() + b->reclen); }

// ---- the loader -------------------------------------------------------------------------------

namespace {

// The text of one field taken from the record at start; pos receives where it ended.
void gftok(const recbufdf* b, const sreadentdf& e, int start, std::string* out, int* pos) {
    const char* rec = b->record.data();
    const int len = b->reclen;
    out->clear();
    if (start >= len) {
        *pos = start;
        return;
    }
    if (e.width > 0) {
        const int n = std::min(e.width, len - start);
        out->assign(rec + start, static_cast<size_t>(n));
        *pos = start + n;
        return;
    }
    int p = start;
    while (p < len && rec[p] == ' ') p++;
    if (p >= len) {
        *pos = p;
        return;
    }
    if (rec[p] == '"' || rec[p] == '\'') {
        const char q = rec[p++];
        out->push_back('"');
        while (p < len && rec[p] != q) {
            if (out->size() < REC_FIELDMAX) out->push_back(rec[p]);
            p++;
        }
        if (p < len) p++;
    } else {
        while (p < len && rec[p] != ' ') {
            if (out->size() < REC_FIELDMAX) out->push_back(rec[p]);
            p++;
        }
    }
    *pos = p;
}

// Leading and trailing blanks off.
void justify(std::string* s) {
    size_t a = s->find_first_not_of(' ');
    if (a == std::string::npos) {
        s->clear();
        return;
    }
    size_t z = s->find_last_not_of(' ');
    *s = s->substr(a, z - a + 1);
}

// A fixed numeric field: inner blanks removed, then the implied decimal point.
void fixnumber(std::string* s, int decimals) {
    s->erase(std::remove(s->begin(), s->end(), ' '), s->end());
    if (decimals <= 0 || s->find_first_of("DEde.") != std::string::npos) return;
    if (static_cast<int>(s->size()) < decimals) s->insert(0, static_cast<size_t>(decimals) - s->size(), '0');
    s->insert(s->size() - static_cast<size_t>(decimals), 1, '.');
}

// Variables of entries k on set to missing or empty in observation o.
void blankfrom(const sreaddf* m, size_t k, int o) {
    for (; k < m->ent.size(); k++) {
        const int v = m->ent[k].var;
        if (is_strtype(typlist[v - 1]))
            safe_sstore(v, o, "");
        else
            store(v, o, misval);
    }
}

constexpr int ENDED = -1;  // the data ended inside an observation (reported, no code)

// Reads one observation, whose first record is in the buffer; all lists every variable, whose
// typed values are coded through their value-label sets.
int process(recbufdf* b, sreaddf* m, const cmdline& all) {
    const int o = nobs + 1;
    if (int rc = roomforobs(o)) return rc;
    int line = 1, pos = 0;
    std::string text;
    for (size_t k = 0; k < m->ent.size(); k++) {
        const sreadentdf& e = m->ent[k];
        if (pollbreak()) return 1;
        while (line < e.line) {
            if (getrec(b, m->lrecl)) {
                blankfrom(m, k, o);
                nobs = o;
                if (!selobs(o)) nobs = o - 1;
                errsay(RC_UNEXPECTEDEOF);
                return ENDED;
            }
            line++;
            pos = 0;
        }
        const long start = static_cast<long>(e.col >= 0 ? e.col : pos) + e.skip;
        if (start > REC_BUFLEN) return RC_RECTOOLONG;
        gftok(b, e, static_cast<int>(start), &text, &pos);
        if (e.fmt != 'S') {
            justify(&text);
            if (vernum < 300 && text.empty()) text = ".";
        }
        const int v = e.var;
        if (is_strtype(typlist[v - 1])) {
            safe_sstore(v, o, text.c_str() + (!text.empty() && text[0] == '"' ? 1 : 0));
            continue;
        }
        if (text.empty()) text = ".";
        if (e.width > 0 && e.fmt != 's' && e.fmt != 'S') fixnumber(&text, e.decimals);
        double x;
        mkfltno(all, text.c_str(), &x, m->vlsets.data(), v - 1, m->automatic, o, &m->bytext);
        store(v, o, x);
    }
    for (; line < m->nlines; line++)
        if (getrec(b, m->lrecl)) break;
    nobs = o;
    if (!selobs(o)) nobs = o - 1;
    return 0;
}

}  // namespace

int loaddata(recbufdf* b, sreaddf* m, const cmdline& line) {
    b->echo = false;
    std::vector<int> vars;
    for (int v = 1; v <= nvar; v++) vars.push_back(v);
    cmdline all;
    all.vars = vars.data();
    all.nvars = nvar;
    const int first = line.first, last = line.last;
    for (int i = 0; i < m->firstline; i++)
        if (getrec(b, m->lrecl)) return 0;
    if (first > 1) {
        const long skip = static_cast<long>(first - 1) * m->nlines;
        for (long i = 0; i < skip; i++) {
            if (pollbreak()) return 1;
            if (getrec(b, m->lrecl)) return 0;
        }
    }
    for (long j = first; j <= last; j++) {
        if (getrec(b, m->lrecl)) break;
        const int rc = process(b, m, all);
        if (rc == ENDED) break;
        if (rc) return rc;
    }
    return 0;
}

}  // namespace dorir
