// Transport files as cards (xptio.h): the card source with its card read ahead, byte reads
// across cards with the padding rule of data mode, the member scan and header checks, the
// namestr records, and the buffered writer with the header writers.
#include "engine/files/xpt/xptio.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "engine/base/errors.h"
#include "engine/base/strutil.h"
#include "engine/base/guards.h"
#include "engine/base/limits.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/base/textout.h"
#include "engine/data/checks.h"
#include "engine/files/fileio.h"
#include "engine/output/spout.h"

namespace dorir {

const char XPT_LIBHDR[] = "HEADER RECORD*******LIBRARY HEADER RECORD!!!!!!!000000000000000000000000000000";
const char XPT_MEMHDR[] = "HEADER RECORD*******MEMBER  HEADER RECORD!!!!!!!000000000000000001600000000";
const char XPT_DSCHDR[] = "HEADER RECORD*******DSCRPTR HEADER RECORD!!!!!!!000000000000000000000000000000";
const char XPT_NAMHDR[] = "HEADER RECORD*******NAMESTR HEADER RECORD!!!!!!!000000";
const char XPT_OBSHDR[] = "HEADER RECORD*******OBS     HEADER RECORD!!!!!!!000000000000000000000000000000";

// The sizes include the closing NUL, so they pin the texts at 78, 75, 78, 54 and 78 characters.
// The memcmp calls of the reader and the widths of the header writers depend on these lengths.
static_assert(sizeof XPT_LIBHDR == 79 && sizeof XPT_MEMHDR == 76 && sizeof XPT_DSCHDR == 79 &&
              sizeof XPT_NAMHDR == 55 && sizeof XPT_OBSHDR == 79);

void xpt_say(int level, const std::string& text) {
    keep lev(c_outlev, static_cast<u8>(level));
    spout21(text.c_str());
}

void xpt_sayk(int level, const std::string& text) {
    keep lev(c_outlev, static_cast<u8>(level));
    spoutkdm(text.c_str());
}

namespace {


// The text of a field: cut at a NUL, trailing blanks removed, lower-cased when lower.
std::string field(const u8* p, int n, bool lower) {
    std::string s(reinterpret_cast<const char*>(p), static_cast<size_t>(n));
    // The cut at the NUL comes before the blanks are stripped, so blanks in front of a NUL go too.
    // An all-blank field becomes empty, which update_vt takes as no format.
    if (size_t z = s.find('\0'); z != std::string::npos) s.resize(z);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    if (lower)
        for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Reads the card after the one held ahead (the file is read in large pieces; a card is served
// from them).
void cardread_next(xptreaderdf* r, bool datamode) {
    // Loops because a card can straddle two reads: a full piece of 65536 bytes holds 819 cards and
    // 16 bytes, so the next card takes its other 64 bytes from the following piece.
    constexpr size_t PIECE = 65536;
    size_t got = 0;
    while (got < XPT_CARD) {
        if (r->inat >= r->in.size()) {
            if (r->ineof) break;
            r->in.resize(PIECE);
            r->inat = 0;
            const long n = dorir_read(r->fd, r->in.data(), PIECE);
            if (n <= 0) {
                r->in.clear();
                r->ineof = true;
                // Keeps got away from 0, so that a failure on a card boundary gives state -3 and
                // not 3, the clean end of file.
                if (n < 0) got = got ? got : 1;  // a failed read counts as a short card
                break;
            }
            r->in.resize(static_cast<size_t>(n));
        }
        const size_t k = std::min(static_cast<size_t>(XPT_CARD) - got, r->in.size() - r->inat);
        std::memcpy(r->ahead + got, r->in.data() + r->inat, k);
        r->inat += k;
        got += k;
    }
    // The card is classified in the mode of the call that reads it ahead. Outside data mode a
    // member header is therefore an ordinary card (1).
    if (got == XPT_CARD)
        r->astate = datamode && std::memcmp(r->ahead, XPT_MEMHDR, 75) == 0 ? 2 : 1;
    else
        r->astate = got == 0 ? 3 : -3;
}

// Delivers the card held ahead into the current card: the state of the next card, with
// *delivered set; -1, -2 or -3 with nothing delivered.
int cardread(xptreaderdf* r, bool datamode, bool* delivered) {
    *delivered = false;
    if (r->astate == 0) cardread_next(r, datamode);
    switch (r->astate) {
    case 2:
        // The state stays 2 and the header card stays held. Data reads keep stopping here, until
        // find_next_member asks outside data mode and gets the card.
        if (datamode) return -2;
        [[fallthrough]];
    case 1:
        std::memcpy(r->cur, r->ahead, XPT_CARD);
        *delivered = true;
        cardread_next(r, datamode);
        // The state returned describes the card after the one just delivered. A result of 3 or -3
        // can thus come with a good current card.
        return r->astate;
    // The first call past the last card turns 3 into -1, and later calls return -1 through the
    // default branch.
    case 3: r->astate = -1; return -1;
    default: return r->astate;
    }
}

// Delivers the next card: true when one was delivered.
bool deliver(xptreaderdf* r, bool datamode) {
    bool delivered;
    const int s = cardread(r, datamode, &delivered);
    r->status = s;
    if (delivered) r->pos = 0;
    return delivered;
}

int readerror() {
    xpt_say(3, "invalid .xpt file or I/O error\n");
    return RC_DATANOTTRUE;
}

// True for n = 0, which inread needs when a value ends exactly at the end of its card.
bool allblank(const u8* p, int n) {
    for (int i = 0; i < n; i++)
        if (p[i] != ' ') return false;
    return true;
}

}  // namespace

xptreaderdf::~xptreaderdf() { inclose(this); }

// Reads nothing yet: astate 0 and a used-up pos make the first request fetch two cards, the
// current one and the one ahead. The reader must not hold an open file, since fd is overwritten.
int inopen(xptreaderdf* r, const char* filename, bool quiet) {
    r->filename = filename;
    const int fd = kv_open(filename, quiet ? KV_NOMSG : 0);
    if (fd < 0) return -fd;
    r->fd = fd;
    r->in.clear();
    r->inat = 0;
    r->ineof = false;
    r->astate = 0;
    r->pos = XPT_CARD;
    r->status = 1;
    return 0;
}

void inclose(xptreaderdf* r) {
    if (r->fd >= 0) kv_close(r->fd);
    // Makes a second call harmless, as when the destructor runs after an explicit inclose.
    r->fd = -1;
}

int innext(xptreaderdf* r, bool datamode) { return deliver(r, datamode) ? 0 : 1; }

// Copies n bytes across as many cards as needed: a 140-byte record takes 80 + 60 bytes, the next
// one 20 + 80 + 40. In data mode n must be a whole observation, because the padding test judges
// one request; read value by value, blank strings at the end of the last observation would pass
// for padding.
int inread(xptreaderdf* r, bool datamode, void* dst, int n) {
    // A -2 left over from data mode is no end for a header read, which may go on into the next
    // member.
    auto ended = [&](int s) { return s == -1 || s == -3 || (s == -2 && datamode); };
    auto mapped = [&]() { return r->status == -3 ? readerror() : r->status < 0 ? -1 : 0; };
    if (ended(r->status)) return mapped();
    if (r->pos >= XPT_CARD) {
        deliver(r, datamode);
        // Because status looks one card ahead, a damaged next card fails the read here even though
        // the current card arrived whole.
        if (ended(r->status)) return mapped();
    }
    u8* out = static_cast<u8*>(dst);
    bool crossed = false;
    // Strictly less: a value that ends with its card does not fetch the next one, so status still
    // tells whether this card is the member's last.
    while (XPT_CARD - r->pos < n) {
        const int rest = XPT_CARD - r->pos;
        std::memcpy(out, r->cur + r->pos, static_cast<size_t>(rest));
        out += rest;
        n -= rest;
        r->pos = XPT_CARD;
        if (!deliver(r, datamode)) {
            // The file ends (or the next member begins) inside the value: only the blank padding
            // after a member's last observation may stop short. A short or unreadable card is
            // reported here too (459), not taken quietly as the end of the data: a damaged file
            // would otherwise load as a complete dataset without the observations it lost.
            const u8* begun = static_cast<const u8*>(dst);
            if (datamode && r->status != -3 && !allblank(begun, static_cast<int>(out - begun))) {
                xpt_say(3, "file " + r->filename + " ends inside an observation\n");
                return error(RC_UNEXPECTEDEOF);
            }
            return mapped();
        }
        crossed = true;
    }
    std::memcpy(out, r->cur + r->pos, static_cast<size_t>(n));
    r->pos += n;
    // Padding that begins inside the last card: with observations of 20 bytes and two of them
    // stored, the third request finds 20 blanks and 20 more behind them. Blank observations at the
    // end of that card look the same and are dropped as padding.
    if (datamode && !crossed && (r->status == 2 || r->status == 3) && allblank(r->cur + r->pos, XPT_CARD - r->pos) &&
        allblank(out, n)) {
        // Records the end, so that the next request returns -1 at once and does not hand out the
        // remaining blanks.
        r->status = r->status == 2 ? -2 : -1;
        return -1;
    }
    return mapped();
}

int inmustread(xptreaderdf* r, bool datamode, void* dst, int n) {
    const int rc = inread(r, datamode, dst, n);
    if (rc < 0) return error(RC_UNEXPECTEDEOF);
    return rc;
}

// The point tells which check failed: 1 to 3 the namestr records, 4 and 5 the member cards, 6 to 8
// the namestr header, 9 and 10 the observation header. A new check needs a number of its own.
int badfile(int point) {
    xpt_say(3, ".xpt file appears to be corrupted at point " + std::to_string(point) + "\n");
    return RC_BADFORMAT;
}

// Takes only the first library card. The other two are passed over by find_next_member, as they do
// not match a member header.
int verify_xpt_lib(xptreaderdf* r) {
    u8 card[XPT_CARD];
    if (int rc = inmustread(r, false, card, XPT_CARD)) return rc;
    if (std::memcmp(card, XPT_LIBHDR, 78) != 0) {
        xpt_say(3, "file " + r->filename + " not .xpt format\n");
        return RC_BADFORMAT;
    }
    return 0;
}

// Can start anywhere, even in the middle of a member's observations: it skips cards until the
// first 75 characters match. On success the reader stands before the namestr header, where readnhr
// must go on.
int find_next_member(xptreaderdf* r, xptmemberdf* m) {
    if (!deliver(r, false)) return -1;
    while (std::memcmp(r->cur, XPT_MEMHDR, 75) != 0) {
        if (pollbreak()) return stopflag;
        if (!deliver(r, false)) return -1;
    }
    // Only recorded here; the scan accepts other record lengths, while initializev reads 140 bytes
    // per variable whatever this says.
    m->len140 = std::memcmp(r->cur + 75, "140", 3) == 0;
    if (!deliver(r, false) || std::memcmp(r->cur, XPT_DSCHDR, 78) != 0) return badfile(4);
    if (!deliver(r, false) || std::memcmp(r->cur, "SAS     ", 8) != 0) return badfile(5);
    m->name = field(r->cur + 8, 8, true);
    m->stamp = field(r->cur + 64, 16, true);
    deliver(r, false);  // member card 2: labels and type, not used
    // Marks the card as used up, so that readnhr starts on a fresh one. If the file ended here,
    // readnhr reports it.
    r->pos = XPT_CARD;
    return 0;
}

int find_first_member(xptreaderdf* r, xptmemberdf* m) {
    const int rc = find_next_member(r, m);
    if (rc < 0) {
        xpt_say(3, ".xpt library contains no members\n");
        return RC_UNEXPECTEDEOF;
    }
    return rc;
}

// Scans forward from the present position and never goes back, so a member already passed is not
// found. An empty name takes the next member.
int find_named_member(xptreaderdf* r, const std::string& name, xptmemberdf* m) {
    if (name.empty()) return find_first_member(r, m);
    if (name.size() > 8) {
        xpt_say(3, "member name " + name + " too long\n");
        return RC_SYNTAX;
    }
    std::string want = name;
    // Member names come lower-cased from field, so the wanted name must be too.
    for (char& c : want) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (;;) {
        const int rc = find_next_member(r, m);
        if (rc < 0) {
            keep lev(c_outlev, u8{LEV_ERROR});
            error2(NAME_NOTFOUND, ("member " + name).c_str());
            return RC_NOTFOUND;
        }
        if (rc) return rc;
        if (m->name == want) return 0;
    }
}

int readnhr(xptreaderdf* r, xptmemberdf* m) {
    u8 card[XPT_CARD];
    if (int rc = inmustread(r, false, card, XPT_CARD)) return rc;
    if (std::memcmp(card, XPT_NAMHDR, 54) != 0) return badfile(6);
    int n = 0;
    // The four digits after the header text give the count: "0012" is 12 variables.
    for (int i = 54; i < 58; i++) {
        if (card[i] < '0' || card[i] > '9') return badfile(7);
        n = n * 10 + (card[i] - '0');
    }
    if (n < 1 || n > 9999) return badfile(8);
    if (n >= maxmaxvar) {
        xpt_say(3, "xpt member " + m->name + " contains " + std::to_string(n) + " variables;\n");
        return error(RC_NOROOMVARS);
    }
    m->nvar = n;
    return 0;
}

// Compares whole names in lower case, so "date" does not catch "datetime". An unknown or empty
// name gives 0.
int sasformatgroup(const std::string& f) {
    static const char* const datetime[] = {"datetime", "dateampm", "eurdfdt"};
    static const char* const date[] = {"date",     "day",      "ddmmyy",   "downame",  "mmddyy",   "mmyy",
                                       "monname",  "month",    "monyy",    "qtr",      "qtrr",     "weekdate",
                                       "weekdatx", "weekday",  "worddate", "worddatx", "year",     "yymm",
                                       "yymmdd",   "yymon",    "yyq",      "yyqr",     "eurdfdd",  "eurdfde",
                                       "eurdfdn",  "eurdfdwn", "eurdfmn",  "eurdfmy",  "eurdfwdx", "eurdfwkx",
                                       "julday",   "julian",   "minguo",   "nengo",    "pdjulg",   "pdjuli"};
    static const char* const time[] = {"hhmm", "hour", "time", "timeampm", "tod", "mmss"};
    static const char* const numeric[] = {"best",     "comma",    "commax",   "dollar",   "dollarx",  "e",
                                          "percent",  "ssn",      "wordf",    "words",    "binary",   "d",
                                          "float",    "fract",    "hex",      "ib",       "ibr",      "ieee",
                                          "negparen", "numx",     "octal",    "pd",       "pib",      "pibr",
                                          "pk",       "pvalue",   "rb",       "roman",    "s370ff",   "s370fib",
                                          "s370fibu", "s370fpd",  "s370fpdu", "s370fpib", "s370frb",  "s370fzd",
                                          "s370fzdl", "s370fzds", "s370fzdt", "s370fzdu", "yen",      "z",
                                          "zd"};
    for (const char* w : datetime)
        if (f == w) return 4;
    for (const char* w : date)
        if (f == w) return 2;
    for (const char* w : time)
        if (f == w) return 3;
    for (const char* w : numeric)
        if (f == w) return 1;
    return 0;
}

// Keeps strings at type 0 and unformatted numbers at 1. For a number, "mmddyy" gives type 2,
// "percent" type 1, and an unknown name such as "agegrp" type 1 with that name as value label,
// provided chkname returns 0 for it.
void update_vt(xptvardf* v) {
    v->vlname.clear();
    if (v->type == 0 || v->format.empty()) return;
    const int g = sasformatgroup(v->format);
    v->type = static_cast<u8>(g == 0 ? 1 : g);
    if (g == 0 && chkname(v->format.c_str(), 0) == 0) v->vlname = v->format;
}

// Needs nvar from readnhr. The records must be read to the last one, since the observation header
// starts on the card after them.
int initializev(xptreaderdf* r, const xptmemberdf& m, std::vector<xptvardf>* vars, bool strict) {
    vars->clear();
    for (int i = 0; i < m.nvar; i++) {
        if (pollbreak()) return stopflag;
        u8 ns[140];
        if (int rc = inmustread(r, false, ns, 140)) return rc;
        if (ns[1] != 1 && ns[1] != 2) return badfile(1);
        xptvardf v;
        v.type = ns[1] == 1 ? 1 : 0;
        // Two big-endian bytes: 01 00 is 256. Lengths from 32768 up turn negative in i16 and fail
        // the check at point 3.
        v.length = static_cast<i16>(ns[4] << 8 | ns[5]);
        // A number has 2 to 8 bytes, the range xpt_value takes.
        if (v.type == 1 && (v.length < 2 || v.length > 8)) return badfile(2);
        if (v.type == 0 && v.length < 1) return badfile(3);
        v.name = field(ns + 8, 8, true);
        v.label = field(ns + 16, 40, false);
        v.format = field(ns + 56, 8, true);
        if (strict && v.type == 0 && !v.format.empty()) {
            keep lev(c_outlev, u8{LEV_ERROR});
            spoutkdm(("{p}" + r->filename + " has string variable " + v.name + " with format (value label) " + v.format +
                      "; value labels for string variables are not allowed in Dorir{p_end}\n")
                         .c_str());
            return RC_BADFORMAT;
        }
        update_vt(&v);
        vars->push_back(std::move(v));
    }
    return 0;
}

int verifyobsheader(xptreaderdf* r) {
    // Data mode matters already here: the card read ahead is the first of the observations, and in
    // a member without any it may be the next member's header, which must get state 2 to stop the
    // first data read.
    if (!deliver(r, true)) return badfile(9);
    if (std::memcmp(r->cur, XPT_OBSHDR, 78) != 0) return badfile(10);
    r->pos = XPT_CARD;
    return 0;
}

int wid(const std::vector<xptvardf>& vars, int* width) {
    // Summed in 64 bits so that the total cannot overflow before it is compared with the limit.
    i64 w = 0;
    for (const xptvardf& v : vars) w += v.length;
    if (w > 2147483647) return error(RC_SYSLIMIT);
    *width = static_cast<int>(w);
    return 0;
}

// Takes values to lie in record order without gaps: lengths 8, 3 and 8 give offsets 0, 8 and 11.
// The sum is an int, so wid must have accepted the lengths first.
std::vector<int> setoff(const std::vector<xptvardf>& vars) {
    std::vector<int> off;
    int at = 0;
    for (const xptvardf& v : vars) {
        off.push_back(at);
        at += v.length;
    }
    return off;
}

// Uses up the observations, so loading them afterwards takes a new pass over the file. The width
// must be at least 1, as with 0 inread would not advance; the length checks of initializev see to
// that.
int countpart(xptreaderdf* r, int width, i64* n) {
    *n = 0;
    std::vector<u8> obs(static_cast<size_t>(width));
    for (;;) {
        if (pollbreak()) return stopflag;
        const int rc = inread(r, true, obs.data(), width);
        if (rc < 0) return 0;
        if (rc) return rc;
        ++*n;
    }
}

// ---- the writer -------------------------------------------------------------------------------

namespace {

constexpr size_t WRITEAT = 65536;  // bytes held before a write

void wrflush(xptwriterdf* w) {
    if (!w->failed && !w->buf.empty()) {
        const long n = dorir_write(w->file.fd, w->buf.data(), w->buf.size());
        // A short write counts as a failure too. The flag stays set and stops later writes, and
        // the buffer is emptied either way, so it does not grow after a failure.
        if (n < 0 || static_cast<size_t>(n) != w->buf.size()) w->failed = true;
    }
    w->buf.clear();
}

}  // namespace

void getsastdstamp(std::span<char> out) {
    static const char* const months[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                         "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    char b[64];
    // The remainders keep each number at two digits and the month index inside the table, so the
    // text has exactly 16 characters. tm_year counts from 1900: 124 gives 24.
    std::snprintf(b, sizeof b, "%02u%s%02u:%02u:%02u:%02u", static_cast<unsigned>(tm.tm_mday) % 100u,
                  months[static_cast<unsigned>(tm.tm_mon) % 12u], static_cast<unsigned>(tm.tm_year) % 100u,
                  static_cast<unsigned>(tm.tm_hour) % 100u, static_cast<unsigned>(tm.tm_min) % 100u,
                  static_cast<unsigned>(tm.tm_sec) % 100u);
    copyz(out, std::string_view(b, strnlen(b, 16)));
}

int wrxpopen(xptwriterdf* w, const char* filename, bool replace) {
    // Taken once, so that the library header and the members carry the same stamp.
    getsastdstamp(w->stamp);
    w->total = 0;
    w->failed = false;
    w->buf.clear();
    return kv_create(&w->file, filename, replace ? KV_REPLACE : 0);
}

void wrxpbuf(xptwriterdf* w, const void* bytes, size_t n) {
    // Counted even after a failure, so that padding stays consistent and callers can go on writing
    // and look at the result of wrxpflush alone.
    w->total += static_cast<i64>(n);
    if (w->failed) return;
    const u8* p = static_cast<const u8*>(bytes);
    w->buf.insert(w->buf.end(), p, p + n);
    if (w->buf.size() >= WRITEAT) wrflush(w);
}

// Writes exactly width bytes, cutting longer text and filling up with blanks: "SAS" at width 8
// gets five.
void wrxpstr(xptwriterdf* w, const std::string& text, int width) {
    const size_t n = std::min(text.size(), static_cast<size_t>(width));
    wrxpbuf(w, text.data(), n);
    wrxpdup(w, ' ', width - static_cast<int>(n));
}

void wrxpdup(xptwriterdf* w, u8 byte, int n) {
    u8 run[300];
    std::memset(run, byte, sizeof run);
    while (n > 0) {
        const int k = std::min(n, 300);
        wrxpbuf(w, run, static_cast<size_t>(k));
        n -= k;
    }
}

void wrxpint2(xptwriterdf* w, int v) {
    const u8 b[2] = {static_cast<u8>(v >> 8), static_cast<u8>(v)};
    wrxpbuf(w, b, 2);
}

void wrxpint4(xptwriterdf* w, i64 v) {
    const u32 u = static_cast<u32>(v);
    const u8 b[4] = {static_cast<u8>(u >> 24), static_cast<u8>(u >> 16), static_cast<u8>(u >> 8), static_cast<u8>(u)};
    wrxpbuf(w, b, 4);
}

// Works from the total since the file was opened, so every byte must go through wrxpbuf. After 78
// bytes it adds 2; the outer remainder makes it add 0, not 80, on a boundary.
void wrxppad80(xptwriterdf* w) { wrxpdup(w, ' ', static_cast<int>((XPT_CARD - w->total % XPT_CARD) % XPT_CARD)); }

// The second card is 64 + 16 bytes, so the second stamp opens the third card, filled up with 64
// blanks.
void out_1_2_3(xptwriterdf* w) {
    wrxpstr(w, XPT_LIBHDR, 78);
    wrxppad80(w);
    wrxpstr(w, "SAS     SAS     SASLIB  6.06    bsd4.2", 64);
    wrxpstr(w, w->stamp, 16);
    wrxpstr(w, w->stamp, 16);
    wrxppad80(w);
}

// The 8 + 8 + 48 + 16 bytes fill the first member card, which puts the name at byte 8 and the
// stamp at byte 64, where find_next_member reads them.
void out_4_5(xptwriterdf* w, const std::string& dsname) {
    wrxpstr(w, std::string(XPT_MEMHDR) + "140", 78);
    wrxppad80(w);
    wrxpstr(w, XPT_DSCHDR, 78);
    wrxppad80(w);
    wrxpstr(w, "SAS", 8);
    wrxpstr(w, dsname, 8);
    wrxpstr(w, "SASDATA 6.06    bsd4.2", 48);
    wrxpstr(w, w->stamp, 16);
    wrxpstr(w, w->stamp, 16);
    wrxppad80(w);
}

void out_6(xptwriterdf* w, int nvars) {
    char n[8];
    // Four digits keep the text at 54 + 4 + 20 = 78 characters. nvars must be 1 to 9999: 10000
    // would come out as 0000, which readnhr refuses.
    std::snprintf(n, sizeof n, "%04d", nvars % 10000);
    wrxpstr(w, std::string(XPT_NAMHDR) + n + "00000000000000000000", 78);
    wrxppad80(w);
}

// Writes one record of 140 bytes with the name at byte 8, the label at 16 and the format at 56,
// the offsets initializev reads. A field added or resized here would shift everything behind it.
void out_7subi(xptwriterdf* w, int varnum, const std::string& name, int kind, int strlen, i64 position,
               const std::string& label, const std::string& formatname) {
    const bool numeric = kind != 0;
    wrxpint2(w, numeric ? 1 : 2);
    wrxpint2(w, 0);
    // Numbers are always written at full length; strlen counts for strings only.
    wrxpint2(w, numeric ? 8 : strlen);
    wrxpint2(w, varnum);
    wrxpstr(w, name, 8);
    wrxpstr(w, label, 40);
    if (!numeric) {
        // The format of a string stays blank, so initializev accepts the file with strict as well.
        wrxpstr(w, "", 8);
        wrxpint2(w, 0);
    } else if (kind == 2) {
        // Read back, this name falls in the date group of sasformatgroup, so the variable returns
        // as type 2.
        wrxpstr(w, "MMDDYY", 8);
        wrxpint2(w, 10);
    } else if (formatname.empty()) {
        wrxpstr(w, "BEST", 8);
        wrxpint2(w, 12);
    } else {
        wrxpstr(w, formatname, 8);
        wrxpint2(w, 0);
    }
    wrxpint2(w, 0);
    wrxpint2(w, 0);
    wrxpdup(w, ' ', 2);
    wrxpdup(w, ' ', 8);
    wrxpint2(w, 0);
    wrxpint2(w, 0);
    wrxpint4(w, position);
    // Position ends at byte 88, and 52 zero bytes complete the 140.
    wrxpdup(w, 0, 52);
}

// Records are packed without gaps, so padding comes only after the last one: three take 420 bytes
// and 60 blanks, four fill seven cards exactly.
void out_7ends(xptwriterdf* w) { wrxppad80(w); }

void out_8(xptwriterdf* w) {
    wrxpstr(w, XPT_OBSHDR, 78);
    wrxppad80(w);
}

// The padding goes through the buffer, so it must come before the write. Its blanks are what
// inread recognises as the end of the observations.
int wrxpflush(xptwriterdf* w) {
    wrxppad80(w);
    wrflush(w);
    return w->failed ? 1 : 0;
}

// Does not look at failed, so it may be called only after wrxpflush has returned 0.
int wrxpcommit(xptwriterdf* w) { return kv_commit(&w->file); }

}  // namespace dorir
