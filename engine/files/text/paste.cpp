// The paste reader.
#include "engine/files/text/paste.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/reset.h"
#include "engine/base/strutil.h"
#include "engine/data/dataset.h"
#include "engine/data/drop.h"
#include "engine/data/varchange.h"
#include "engine/data/vlabel.h"
#include "engine/files/text/sheet.h"
#include "engine/output/spout.h"

namespace dorir {

// Pastes clipboard text into the data editor cell by cell, reaching the clipboard and the editor
// through the function pointers in pastehooks. clippaste_u takes one iostrdf through the sheet
// routines: separator, size and name line are settled first, then pastecells enters the data and
// pastenames goes back for the names. Both rewind the text before reading it. bypass_insheet is a
// separate test on a short sample and opens and closes the clipboard itself.
pastehooksdf pastehooks{};
static const resetter reset_here({pastehooks});

bool bypass_insheet() {
    const pastehooksdf& h = pastehooks;
    // The pointers are tested before clipopen is called, so the clipboard is not opened when there
    // is no reader.
    if (!h.clipopen || !h.clipread || !h.clipopen()) return false;
    char buf[247];
    long n = h.clipread(buf, 246);
    if (h.clipclose) h.clipclose();
    if (n <= 0) return false;
    std::string sample(buf, static_cast<size_t>(n));
    size_t a = sample.find_first_not_of(' ');
    if (a == std::string::npos) return false;
    sample = sample.substr(a);
    size_t q = sample.find('"');
    // With a quote present, the result is false only when the second quote is the sample's last
    // character: one quoted phrase gives false, two quoted cells with a tab between them give
    // true. Without quotes, a tab or line end decides.
    if (q != std::string::npos) {
        size_t q2 = sample.find('"', q + 1);
        return !(q2 != std::string::npos && q2 == sample.size() - 1);
    }
    return sample.find_first_of("\t\n\r") != std::string::npos;
}

namespace {

// The cells into the editor; *strnum set when a string went to a numeric variable.
int pastecells(iostrdf* s, void* editor, int firstvar, int firstobs, bool* strnum, int* rows) {
    const pastehooksdf& h = pastehooks;
    if (int rc = rewindchar(s)) return rc;
    // The name line is read and discarded here, because clippaste_u has already taken it out of
    // nlines.
    if (s->names == 1) {
        do {
            if (int rc = readcell(s)) return rc;
        } while (!s->eol);
    }
    for (int r = 1; r <= s->nlines; r++) {
        bool rowend = false;
        for (int c = 0; c < s->ncols; c++) {
            if (!rowend) {
                if (int rc = readcell(s)) return rc;
                // Leaves *rows at the last row that was completed.
                if (s->eof) return 0;
                rowend = s->eol;
            } else {
                s->cell.clear();
            }
            const int var = h.extsvna(editor, firstvar + c);
            const int obs = h.extsobsa(editor, firstobs + r - 1);
            // Old contents are fetched only for an existing cell; a row past nobs gets an empty
            // text.
            const std::string old = var > 0 && obs <= nobs ? h.getvarcontents(var, obs) : std::string();
            int status = 0;
            h.paste_edit_field(editor, var, obs, &status, s->cell.c_str(), old.c_str());
            if (status == 1) return -1;
            if (status == 2) *strnum = true;
            // Once a cell has gone in, a later failure keeps the data, unless nobs is still 0.
            s->dropall = false;
            if (h.extpost_edit) h.extpost_edit(editor, obs);
        }
        *rows = r;
    }
    return 0;
}

// Gives variable var a new name, its variable label going with it.
void renamevar(int var, const std::string& name) {
    const std::string label = getvarlab(var_name(var));
    // Labels are reached by variable name, so the old entry is cleared while varlist still holds
    // that name and set again under the new one.
    putvarlab(var_name(var), "");
    copyz(varlist[var - 1], name);
    putvarlab(name.c_str(), label.c_str());
}

// The name line renames the variables of the editor columns it covers.
int pastenames(iostrdf* s, void* editor, int firstvar) {
    if (int rc = rewindchar(s)) return rc;
    bool lineleft = true;
    // A name line shorter than the data leaves the remaining columns' names alone.
    for (int c = 0; c < s->ncols && lineleft; c++) {
        if (int rc = readcell(s)) return rc;
        lineleft = !s->eol;
        const int var = pastehooks.extsvna(editor, firstvar + c);
        if (var <= 0 || s->cell == var_name(var)) continue;
        const std::string current = var_name(var);
        std::string name;
        if (int rc = fixname(&name, s->cell.c_str(), current.c_str(), "var", false)) return rc;
        if (name != current) renamevar(var, name);
        // Cell text that differs from the final name is kept as the variable label, replacing one
        // that renamevar carried over.
        if (name != s->cell && putvarlab(name.c_str(), s->cell.c_str())) return RC_STOREMEM;
    }
    return 0;
}

}  // namespace

int clippaste_u(void* editor, int firstvar, int firstobs) {
    const pastehooksdf& h = pastehooks;
    if (!h.clipopen || !h.clipopen()) return 0;
    iostrdf s;
    s.fd = -1;
    s.clip.read = h.clipread;
    s.clip.seek0 = h.clipseek0;
    s.dbl = true;
    s.dropall = nobs == 0;
    bool strnum = false;
    int rows = 0;
    int rc = findsep(&s);
    if (!rc) rc = getnvars(&s);
    if (!rc) rc = checkfornames(&s);
    // nlines then counts data rows only: 4 lines with a name line leave 3 to paste.
    if (!rc && s.names == 1) s.nlines--;
    if (!rc) rc = pastecells(&s, editor, firstvar, firstobs, &strnum, &rows);
    if (!rc && s.names == 1) rc = pastenames(&s, editor, firstvar);
    if (h.clipclose) h.clipclose();
    if (rc) {
        if (rc != 1) {
            if (rc > 1 && rc != 9263) errsay(rc);
            if (rc != -1) {
                keep lev(c_outlev, u8{LEV_ERROR});
                char b[80];
                std::snprintf(b, sizeof b, "error in line %d of clipboard data\n", s.line);
                spout21(b);
            }
        }
        if (nobs == 0 || s.dropall)
            drop_all(0);
        else
            bumpupdata();
        // The -1 of a paste stopped by the editor hook becomes 0 here, with no message written.
        return rc < 0 ? 0 : rc;
    }
    bumpupdata();
    if (strnum && h.alert)
        h.alert("You attempted to paste one or more string values into numeric variables.  The contents of these cells, if any, are unchanged.");
    keep lev(c_outlev, u8{LEV_TEXT});
    char b[96];
    std::snprintf(b, sizeof b, "(%d var%s, %d obs pasted into editor)\n", s.ncols, s.ncols > 1 ? "s" : "", rows);
    spout21(b);
    spoutflush();
    return 0;
}

}  // namespace dorir
