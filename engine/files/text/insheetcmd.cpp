// The insheet command: reads a tab-, comma- or otherwise-separated text file with an optional
// line of names into an empty dataset, choosing each variable's storage type from its cells.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/loopstate.h"
#include "engine/base/strutil.h"
#include "engine/base/version.h"
#include "engine/data/checks.h"
#include "engine/data/dataset.h"
#include "engine/data/drop.h"
#include "engine/data/objnames.h"
#include "engine/data/varchange.h"
#include "engine/data/vartype.h"
#include "engine/data/vlabel.h"
#include "engine/files/fileio.h"
#include "engine/files/text/sheet.h"
#include "engine/files/text/textread.h"
#include "engine/kernel/handlers.h"
#include "engine/output/spout.h"
#include "engine/parse/macro.h"
#include "engine/parse/options.h"
#include "engine/parse/parse.h"
#include "engine/parse/tokenizer.h"
#include "engine/parse/varlist.h"

namespace dorir {

namespace {

// The variables, one per column (reads the name line when there is one).
int setvarnames(iostrdf* s, const std::vector<std::string>& given) {
    bool lineleft = s->names == 1;
    for (int k = 1; k <= s->ncols; k++) {
        const std::string dflt = "v" + std::to_string(k);
        std::string text;
        if (lineleft) {
            if (int rc = readcell(s)) return rc;
            lineleft = !s->eol;
            text = s->cell.substr(0, 80);
        }
        if (!given.empty()) text = given[static_cast<size_t>(k - 1)];
        else if (s->names != 1) text = dflt;
        if (vernum < 700 && text.size() > 8) text.resize(8);
        std::string name;
        if (int rc = fixname(&name, text.c_str(), dflt.c_str(), "v", s->keepcase)) return rc;
        if (int rc = addvar(name.c_str(), convtype(s->types[static_cast<size_t>(k - 1)]))) return rc;
        if (name != text && putvarlab(name.c_str(), text.c_str())) return RC_STOREMEM;
    }
    return 0;
}

// Stores one cell into variable v of observation o.
void storecell(int v, int o, const std::string& cell) {
    if (is_strtype(typlist[v - 1])) {
        safe_sstore(v, o, cell.c_str());
        return;
    }
    double x = misval;
    if (!cell.empty() && sheetnum(cell, &x, true)) x = misval;
    store(v, o, x);
}

// readfile: the variables, then one observation per line.
int readfile(iostrdf* s, const std::vector<std::string>& given) {
    if (int rc = rewindchar(s)) return rc;
    if (int rc = setvarnames(s, given)) return rc;
    bool ended = false;
    int rows = 0;
    for (; !ended && rows < s->nlines + 1; rows++) {
        const int o = nobs + 1;
        if (int rc = roomforobs(o)) return rc;
        s->dropall = false;
        bool rowend = false;
        for (int k = 1; k <= s->ncols; k++) {
            if (!rowend && !ended) {
                if (int rc = readcell(s)) return rc;
                if (s->eof) {
                    ended = true;
                    s->cell.clear();
                }
                rowend = s->eol;
            } else {
                s->cell.clear();
            }
            storecell(k, o, s->cell);
        }
        nobs = o;
    }
    if (ended && rows > 0) nobs--;
    return 0;
}

// Any storage-type word before using.
bool typedlist() {
    tokposdf pos;
    stattok(&pos);
    bool typed = false;
    for (const char* t = gettok(prsestd); *t && std::strcmp(t, "using") && std::strcmp(t, ","); t = gettok(prsestd))
        if (cvtype(t)) typed = true;
    resettok(&pos);
    return typed;
}

int conflict(const char* text) {
    keep lev(c_outlev, u8{3});
    spout21(text);
    return RC_SYNTAX;
}


// The file named after using, with the default extension as the command gives it, without
// moving the tokenizer; empty when the line names none before its options.
std::string peekusing() {
    tokposdf pos;
    stattok(&pos);
    std::string path;
    for (const char* t = gettok(prsestd); *t && std::strcmp(t, ","); t = gettok(prsestd)) {
        if (std::strcmp(t, "using")) continue;
        char name[sizeof filesp];
        if (gettokfn(name) == 0) {
            const std::string saved = filesp;
            copyz(filesp, name);
            dflttype("raw");
            path = filesp;
            copyz(filesp, saved);
        }
        break;
    }
    resettok(&pos);
    return path;
}

// Reports a failure of reading the file: its message and the line reached.
int failed(int rc, const iostrdf& s) {
    if (rc != 1) {
        if (rc != 9263) errsay(rc);
        keep lev(c_outlev, u8{3});
        char b[80];
        std::snprintf(b, sizeof b, "error in line %d of file\n", s.line);
        spout21(b);
    }
    return rc;
}

// Opens the file and reads it whole into s: 0, or a code after its messages.
int readwhole(const std::string& path, iostrdf* s) {
    const int fd = kv_open(path.c_str(), 0);
    if (fd < 0) return -fd;
    fdguard file(fd);
    s->fd = fd;
    const int rc = loadsheet(s);
    file.close();
    return rc ? failed(rc, *s) : 0;
}

}  // namespace

// insheet [newvarlist] using filename [, tab comma delimiter("char") names nonames case double clear]
// The file is opened and read whole before anything in memory is dropped.
int insheet() {
    if (nvar || nobs) {
        tokposdf pos;
        stattok(&pos);
        const bool clear = lookforclear();
        resettok(&pos);
        if (!clear) return error(RC_NOTEMPTY);
    }
    if (byvar) return error(RC_NOTWITHBY);
    if (typedlist()) return conflict("may not specify variable types\n");
    iostrdf s;
    const std::string early = peekusing();
    if (!early.empty())
        if (int rc = readwhole(early, &s)) return rc;
    optionallyclear();
    vexists = 0;
    cmdline line;
    if (int rc = parse({.vable = 0, .oable = 3, .ifable = 3, .opable = 0, .uable = 1}, &line)) {
        drop_all(0);
        return rc;
    }
    std::vector<std::string> given;
    for (int v = 1; v <= nvar; v++) given.push_back(var_name(v));
    drop_all(0);
    s.tab = findopt("tab", 1, 0);
    s.comma = findopt("comma", 1, 0);
    char dl[80];
    findargn("delimiter", 5, dl, sizeof dl, 1);
    s.delim = dl[0];
    const int names = findopt("names", 1, 3);
    s.names = names;
    s.keepcase = findopt("case", 1, 0);
    s.dbl = findopt("double", 1, deftype == ST_DOUBLE);
    findopt("clear", 5, 0);
    if (s.tab && s.comma) return conflict("both tab and comma not allowed\n");
    if (s.tab && s.delim) return conflict("both tab and delimiter() not allowed\n");
    if (s.comma && s.delim) return conflict("both comma and delimiter() not allowed\n");
    if (names == 0 && s.keepcase) return conflict("both nonames and case not allowed\n");
    if (int rc = chkopt()) return rc;
    dflttype("raw");
    if (early != filesp) {
        s = iostrdf{};
        if (int rc = readwhole(filesp, &s)) return rc;
    }
    s.dropall = true;
    int rc = rewindchar(&s);
    if (!rc) rc = findsep(&s);
    if (!rc) rc = getnvars(&s);
    if (!rc && s.ncols >= maxvar) {
        s.line--;
        rc = 103;
    }
    if (!rc && !given.empty() && static_cast<int>(given.size()) != s.ncols)
        rc = static_cast<int>(given.size()) > s.ncols ? 103 : 102;
    if (!rc) {
        if (s.names == 3) {
            rc = checkfornames(&s);
            if (!rc && s.names == 1 && !given.empty()) {
                keep lev(c_outlev, u8{1});
                spout21("(note: variable names in file ignored)\n");
            }
        } else {
            rc = readtypes(&s, s.names == 1);
        }
    }
    if (!rc) {
        if (s.names == 1) s.nlines--;
        rc = readfile(&s, given);
    }
    if (rc) {
        failed(rc, s);
        if (nobs == 0 || s.dropall)
            drop_all(0);
        else
            bumpupdata();
        i_nvar = nvar;
        return rc;
    }
    bumpupdata();
    i_nvar = nvar;
    keep lev(c_outlev, u8{1});
    char b[80];
    std::snprintf(b, sizeof b, "(%d var%s, %d obs)\n", nvar, nvar > 1 ? "s" : "", nobs);
    spout21(b);
    return 0;
}

}  // namespace dorir
