// The free-format scanner and value reader of infile.
//
// Value grammar (blanks are blanks and tabs; "eol" a line feed):
//   value := quoted | bare | ","  | eol (comma mode only: an empty value)
//   quoted := ('"' | "'") chars up to the same quote, a line end or the end of the file
//   bare   := chars up to a blank, a comma, a line end or the end of the file
// After a value its blanks are passed over, then a comma (and in comma mode a line end) is
// taken as the value's separator; the first comma switches comma mode on for the rest of the run.
#include "engine/files/text/freescan.h"

#include "engine/base/guards.h"
#include "engine/base/platform.h"
#include "engine/files/fileio.h"
#include "engine/output/spout.h"

namespace dorir {

scbufdf::~scbufdf() { scclose(this); }

int scopen(scbufdf* sc, const char* name) {
    int fd = kv_open(name, 0);
    if (fd < 0) return -fd;
    sc->fd = fd;
    sc->buf.resize(SC_BLOCK);
    sc->pos = sc->have = 0;
    sc->pushed = -1;
    sc->atstart = true;
    sc->cmode = false;
    sc->dropcr = dorir_console != 0;
    return 0;
}

void scclose(scbufdf* sc) {
    if (sc->fd >= 0) kv_close(sc->fd);
    sc->fd = -1;
}

// The next raw byte; a short read keeps what it read and closes the file.
static int rawbyte(scbufdf* sc) {
    if (sc->pos >= sc->have) {
        if (sc->fd < 0) return SC_EOF;
        long n = dorir_read(sc->fd, sc->buf.data(), sc->buf.size());
        if (n < static_cast<long>(sc->buf.size())) scclose(sc);
        sc->pos = 0;
        sc->have = n > 0 ? static_cast<size_t>(n) : 0;
        // A byte-order mark of UTF-8 at the start of the file is no part of the first value.
        if (sc->atstart && sc->have >= 3 && sc->buf[0] == 0xEF && sc->buf[1] == 0xBB && sc->buf[2] == 0xBF) sc->pos = 3;
        sc->atstart = false;
        if (sc->pos >= sc->have) return SC_EOF;
    }
    return sc->buf[sc->pos++];
}

int scgetnr(scbufdf* sc) {
    if (sc->pushed >= 0) {
        int c = sc->pushed;
        sc->pushed = -1;
        return c;
    }
    for (;;) {
        int c = rawbyte(sc);
        if (c != '\r') return c;
        if (!sc->dropcr) return '\n';
    }
}

static bool isblank_(int c) { return c == ' ' || c == '\t'; }

// After a value ended at c: blanks are passed over, then a separator is taken.
static void reset(scbufdf* sc, int c) {
    while (isblank_(c)) c = scgetnr(sc);
    if (sc->cmode) {
        if (c == ',' || c == '\n') return;
    } else if (c == ',') {
        sc->cmode = true;
        return;
    }
    scunget(sc, c);
}

bool infile0(scbufdf* sc, scvaluedf* v) {
    v->text.clear();
    v->quoted = false;
    int c = scgetnr(sc);
    while (isblank_(c) || (c == '\n' && !sc->cmode)) c = scgetnr(sc);
    if (c == SC_EOF) {
        scunget(sc, SC_EOF);
        return false;
    }
    if (c == ',') {
        sc->cmode = true;
        return true;
    }
    if (c == '\n') return true;  // comma mode: an empty value, its line end taken
    bool cut = false;
    if (c == '"' || c == '\'') {
        const int q = c;
        v->quoted = true;
        v->text.push_back('"');
        for (c = scgetnr(sc); c != q && c != '\n' && c != SC_EOF; c = scgetnr(sc)) {
            if (v->text.size() <= SC_VALUEMAX)
                v->text.push_back(static_cast<char>(c));
            else
                cut = true;
        }
        if (c == SC_EOF) scunget(sc, SC_EOF);
        c = ' ';  // the terminator of a quoted value is taken as a blank
    } else {
        for (; c != ' ' && c != '\t' && c != ',' && c != '\n' && c != SC_EOF; c = scgetnr(sc)) {
            if (v->text.size() <= SC_VALUEMAX)
                v->text.push_back(static_cast<char>(c));
            else
                cut = true;
        }
    }
    if (cut) {
        keep lev(c_outlev, u8{LEV_TEXT});
        spout_setcoloroflev();
        spoutkdm("{bf:Data over 244 characters truncated}\n");
    }
    reset(sc, c);
    return true;
}

}  // namespace dorir
