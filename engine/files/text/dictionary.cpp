// The dictionary compilers of infix and infile.
//
// infix dictionary (entries end at "}" in a file, at a keyword on the command line):
//   file    := "infix" "dictionary" ["using" name] "{" { entry } "}"
//   entry   := "/" | N ":" | N ("records" | "lines") | N firstlineoffile | "*" comment | column
//   column  := [type | "str"] name { name | name "-" name } [L ":"] start ["-" end]
// infile dictionary:
//   file    := ["infile"] "dictionary" ["using" name] "{" { entry } "}"
//   entry   := directive | "*" comment | [type] name [":" lblname] ["%" fmt] ["\"" label "\""]
//   directive := _column(#) | _skip[(#)] | _line(#) | _newline[(#)] | _lines(#) | _lrecl(#)
//              | _firstlineoffile(#)
#include "engine/files/text/dictionary.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/strutil.h"
#include "engine/data/checks.h"
#include "engine/data/dataset.h"
#include "engine/data/drop.h"
#include "engine/data/labfmt.h"
#include "engine/data/numfmt.h"
#include "engine/data/varchange.h"
#include "engine/data/vartype.h"
#include "engine/data/vlabel.h"
#include "engine/files/text/textread.h"
#include "engine/output/spout.h"
#include "engine/parse/options.h"
#include "engine/parse/parse.h"
#include "engine/parse/tokenizer.h"
#include "engine/parse/varlist.h"

namespace dorir {

namespace {

// Compiles infix and infile dictionaries, and infix column lists from the command line, into a map
// of fields, then runs the load that uses it. compdirecs and lclparse read tokens, create each
// variable as soon as its name is known and record its field through addentry; both finish in
// compilerclose, which checks and sorts the map. dictload compiles nothing and needs that map
// filled beforehand: it settles the data file, calls loaddata and brings the dataset's state up to
// date. Variable numbers come from the shared nvar right after addvar, so nothing else may add
// variables in between.
constexpr int MAXLINE = 32000;    // lines per observation
constexpr int MAXCOL = 524287;    // columns of a record

// The state of one compilation.
struct compdf {
    recbufdf* b;
    sreaddf* m;
    int line = 1;          // the current line
    // Only addentry raises this, so moving to a further line without reading a field there does
    // not lengthen the observation.
    int high = 1;          // the highest line used
    std::string usingname; // the data file the dictionary names
    bool hasusing = false;
};

// A whole number 1..hi in t; false otherwise.
bool wholenum(const char* t, int hi, int* out) {
    if (!*t) return false;
    for (const char* p = t; *p; p++)
        if (!std::isdigit(static_cast<unsigned char>(*p))) return false;
    // Tested before atoi so that the conversion cannot overflow. Leading zeros count towards the
    // seven digits.
    if (std::strlen(t) > 7) return false;
    int n = std::atoi(t);
    if (n < 1 || n > hi) return false;
    *out = n;
    return true;
}

bool isdigits(const char* t) {
    if (!*t) return false;
    for (; *t; t++)
        if (!std::isdigit(static_cast<unsigned char>(*t))) return false;
    return true;
}

int notallowed(const char* what) {
    keep lev(c_outlev, u8{3});
    spout21((std::string(what) + " not allowed\n").c_str());
    return RC_BADDICT;
}

// "using" name after "dictionary": the name read (quotes taken off); 0, 612 for an empty name,
// 614 for one too long.
int dictusing(compdf* c) {
    const char* t = gtok(c->b);
    // A quoted token still carries its opening quote but no closing one, so only the first
    // character is dropped.
    std::string name = t[0] == '"' ? t + 1 : t;
    // A "{" here means that the name was left out.
    if (name.empty() || name == "{") return RC_UNEXPECTEDEOF;
    if (name.size() > 499) return RC_BADDICT;
    c->usingname = name;
    c->hasusing = true;
    return 0;
}

// Adds a map entry.
void addentry(compdf* c, char fmt, int width, int decimals, int line, int col, int skip, int var) {
    sreadentdf e;
    e.fmt = fmt;
    e.width = width;
    e.decimals = decimals;
    e.line = line;
    // Columns count from 0 here, one less than in the dictionary; -1 says that no column was
    // directed. Variable numbers count from 1.
    e.col = col;
    e.skip = skip;
    e.var = var;
    c->m->ent.push_back(e);
    if (line > c->high) c->high = line;
}

// ---- infix ------------------------------------------------------------------------------------

// A column entry whose first token is t.
int vardirec(compdf* c, std::string t) {
    int type = 0;
    if (t == "str") {
        // A placeholder: the true string type is known only once the columns have been read.
        type = 1;
        t = vgtok(c->b);
    } else if (int ty = cvtype(t.c_str())) {
        type = ty;
        t = vgtok(c->b);
    }
    const int numeric = type == 0 || is_numtype(type);
    const int made = type ? type : ST_FLOAT;
    std::vector<std::string> names;
    auto add = [&](const std::string& n) -> int {
        if (n.size() > 32 || addvar(n.c_str(), made)) return RC_BADDICT;
        names.push_back(n);
        return 0;
    };
    while (!isdigits(t.c_str())) {
        // An empty token must be refused here, or the loop would never end when the input runs out
        // before a column number.
        if (t.empty() || iskey(t.c_str()) || t == "}" || t == "-" || t == ":" || t == "/") return RC_BADDICT;
        if (int rc = add(t)) return rc;
        std::string nxt = vgtok(c->b);
        if (nxt == "-") {
            std::string last = vgtok(c->b);
            char stub[40];
            if (isdigits(last.c_str()) || get_stub(stub, t.c_str()) || chk_stub(stub, last.c_str())) return RC_BADDICT;
            const size_t sl = std::strlen(stub);
            int a, z;
            if (cnvstoi(t.c_str() + sl, &a) || cnvstoi(last.c_str() + sl, &z) || z < a) return RC_BADDICT;
            // For x1-x3 the stub is "x", a is 1 and z is 3. x1 was added before the "-" was seen,
            // so the loop adds only x2 and x3. The counter is long so that it can step past the
            // largest int.
            for (long k = static_cast<long>(a) + 1; k <= z; k++) {
                char vn[64];
                std::snprintf(vn, sizeof vn, "%s%ld", stub, k);
                if (int rc = add(vn)) return rc;
            }
            nxt = vgtok(c->b);
        }
        t = nxt;
    }
    if (names.empty()) return RC_BADDICT;
    int n, line = c->line, start, end;
    // This number may turn out to be a line or a column, so it is first held to the wider limit;
    // once ":" follows, the line limit applies as well.
    if (!wholenum(t.c_str(), MAXCOL, &n)) return RC_BADDICT;
    std::string nxt = vgtok(c->b);
    if (nxt == ":") {
        if (n > MAXLINE) return RC_BADDICT;
        // The line holds for this entry alone: c->line stays as it is, unlike after an N ":" entry
        // of its own.
        line = n;
        if (!wholenum(vgtok(c->b), MAXCOL, &n)) return RC_BADDICT;
        nxt = vgtok(c->b);
    }
    start = end = n;
    if (nxt == "-") {
        if (!wholenum(vgtok(c->b), MAXCOL, &end) || end < start) return RC_BADDICT;
    } else {
        // A single number is a field of one column, and the token read ahead belongs to the next
        // entry.
        vugtok(c->b);
    }
    const int count = static_cast<int>(names.size());
    const int span = end - start + 1;
    // The columns are shared equally among the names: 1-6 for three names gives width 2 and
    // starting columns 0, 2 and 4, while 1-10 for three names is refused.
    if (span % count || span / count < 1) return RC_BADDICT;
    const int width = span / count;
    // The variables take the types their width implies.
    int newtype = made;
    // This overrides a numeric type that was written out, too.
    if (numeric && width == 1) newtype = ST_BYTE;
    // A string type is its width, held to ST_STRMAX; the map entry below still gets the full width
    // of the field.
    if (!numeric) newtype = std::min(width, static_cast<int>(ST_STRMAX));
    if (newtype != made) {
        // The variables just made are the last ones and hold no data yet, so lowering nvar gives
        // them up. They are added again in the same order, which keeps their numbers valid for the
        // entries below.
        nvar -= count;
        for (const std::string& nm : names)
            if (addvar(nm.c_str(), newtype)) return RC_BADDICT;
    }
    for (int k = 0; k < count; k++)
        addentry(c, numeric ? 'f' : 's', width, 0, line, start - 1 + k * width, 0, nvar - count + 1 + k);
    return 0;
}

// ---- infile -----------------------------------------------------------------------------------

// "(" # ")" after a directive; optional: absent gives 1. 0 or 614.
int dirarg(compdf* c, const char* name, int hi, bool optional, int* out) {
    const char* t = gtok(c->b);
    if (std::strcmp(t, "(") != 0) {
        if (!optional) return RC_BADDICT;
        // The token belongs to what follows the directive, so "_skip" alone counts as _skip(1).
        ugtok(c->b);
        *out = 1;
        return 0;
    }
    std::string arg = gtok(c->b);
    if (!wholenum(arg.c_str(), hi, out)) {
        (void)name;
        return notallowed(arg.c_str());
    }
    if (std::strcmp(gtok(c->b), ")") != 0) return RC_BADDICT;
    return 0;
}

// The format after "%": its text runs to the next blank or closing brace.
int parsefmt(char* fmt, int* width, int* decimals) {
    // Reads the raw text rather than tokens so that a format such as 9.2f stays in one piece, then
    // moves the tokenizer past it. "9.2f" gives width 9 and 2 decimals.
    const char* p = wheretok();
    std::string f;
    while (*p && *p != ' ' && *p != '\t' && *p != '}') f.push_back(*p++);
    settok(p);
    if (f.empty()) return RC_BADFORMAT_SPEC;
    const char letter = f.back();
    f.pop_back();
    const bool str = letter == 's' || letter == 'S';
    if (!str && letter != 'e' && letter != 'f' && letter != 'g') return RC_BADFORMAT_SPEC;
    *fmt = str ? letter : 'f';
    *width = *decimals = 0;
    // A bare letter, as in "%f", is valid and leaves the width at 0.
    if (f.empty()) return 0;
    const size_t dot = f.find('.');
    const std::string w = f.substr(0, dot);
    if (dot != std::string::npos && str) return RC_BADFORMAT_SPEC;
    if (!w.empty() && !wholenum(w.c_str(), str ? 244 : 30, width)) return RC_BADFORMAT_SPEC;
    if (dot != std::string::npos) {
        const std::string d = f.substr(dot + 1);
        if (!isdigits(d.c_str()) || d.size() > 3) return RC_BADFORMAT_SPEC;
        *decimals = std::atoi(d.c_str());
        // Decimals need an explicit width larger than themselves: "3.2f" passes, "2.2f" fails, and
        // ".2f" fails because its width is 0.
        if (*decimals > *width - 1) return RC_BADFORMAT_SPEC;
    }
    return 0;
}

// A variable description whose first token is t.
int vardesc(compdf* c, std::string t, int* col, int* skip) {
    int type = cvtype(t.c_str());
    // Only a recognized type word is used up; otherwise the token is already the variable's name
    // and the type is float.
    if (type) t = gtok(c->b);
    if (!type) type = ST_FLOAT;
    if (t.size() > 32 || t == "_all" || t.empty() || t == "}") return notallowed(t.c_str());
    if (addvar(t.c_str(), type)) return RC_BADDICT;
    const int v = nvar;
    const bool str = is_strtype(type);
    char fmt = str ? 's' : 'f';
    int width = 0, decimals = 0;
    std::string nxt = gtok(c->b);
    if (nxt == ":") {
        std::string lbl = gtok(c->b);
        if (str) {
            errsay(RC_LABELSTRING);
            return RC_BADDICT;
        }
        if (lbl.size() > 32 || chkname(lbl.c_str(), 0)) return notallowed(lbl.c_str());
        copyz(lbllist[v - 1], lbl);
        nxt = gtok(c->b);
    }
    if (nxt == "%") {
        if (int rc = parsefmt(&fmt, &width, &decimals)) return rc;
        nxt = gtok(c->b);
    }
    if (!nxt.empty() && (nxt[0] == '"' || (nxt[0] == '`' && nxt[1] == '"'))) {
        // Plain quotes have only the opening one left to remove, while a compound quote still has
        // both ends: two characters come off the front here and two off the back below.
        std::string lab = nxt.substr(nxt[0] == '"' ? 1 : 2);
        if (nxt[0] == '`' && lab.size() >= 2 && lab.compare(lab.size() - 2, 2, "\"'") == 0) lab.resize(lab.size() - 2);
        if (putvarlab(var_name(v), lab.substr(0, 80).c_str())) return RC_STOREMEM;
    } else {
        // No label was given, so the token starts the next entry.
        ugtok(c->b);
    }
    // The column and the skip serve one field only; resetting them keeps them from moving the next
    // field as well.
    addentry(c, fmt, width, decimals, c->line, *col, *skip, v);
    *col = -1;
    *skip = 0;
    return 0;
}

// The end of compiling: checks, the lines per observation, the entries in line order, the
// value-label sets and the dictionary's own data file.
int compilerclose(compdf* c) {
    sreaddf* m = c->m;
    c->b->echo = false;
    if (m->ent.empty()) return RC_BADDICT;
    if (m->lines && m->lines < c->high) return RC_BADDICT;
    m->nlines = m->lines ? m->lines : c->high;
    // _line and N ":" may go back to an earlier line, so the entries can be out of line order. The
    // sort must be stable: a field without a column of its own depends on the order in which the
    // fields of its line were written.
    std::stable_sort(m->ent.begin(), m->ent.end(), [](const sreadentdf& a, const sreadentdf& z) { return a.line < z.line; });
    // Sized once every variable exists; a variable without a value label keeps a null entry.
    m->vlsets.assign(static_cast<size_t>(nvar), nullptr);
    for (int v = 1; v <= nvar; v++)
        if (lbllist[v - 1][0]) m->vlsets[static_cast<size_t>(v - 1)] = vlfind(lbllist[v - 1]);
    // Comes last because the tokens are read from the dictionary until here. The result is not
    // returned: dictload reports b->failedname, and only if the command names no file itself, so a
    // file given there can take the place of this one.
    if (c->hasusing) substfile(c->b, c->usingname.c_str(), "raw", true);
    return 0;
}

// The first line of a dictionary file: [word] "dictionary" ["using" name] "{".
int dicthead(compdf* c, const char* word, bool wordoptional) {
    // Drops the text the tokenizer still holds, so that the first token comes from the dictionary
    // and not from the command line.
    settok("");
    c->b->echo = true;
    std::string t = gtok(c->b);
    if (t.empty()) return RC_UNEXPECTEDEOF;
    // infile may leave its own word out and begin with "dictionary"; infix must begin with "infix
    // dictionary".
    if (t == word)
        t = gtok(c->b);
    else if (!wordoptional)
        return RC_NODICT;
    if (t != "dictionary") return RC_NODICT;
    t = gtok(c->b);
    if (t == "using") {
        if (int rc = dictusing(c)) return rc;
        t = gtok(c->b);
    }
    return t == "{" ? 0 : 614;
}

}  // namespace

int compdirecs(recbufdf* b, sreaddf* m) {
    compdf c{b, m};
    const bool inl = b->inlinedict;
    if (!inl)
        if (int rc = dicthead(&c, "infix", false)) return rc;
    bool firstset = false;
    for (;;) {
        std::string t = vgtok(b);
        if (inl) {
            if (iskey(t.c_str())) {
                // The keyword belongs to the rest of the command, so it is put back for whoever
                // parses that.
                vugtok(b);
                break;
            }
        } else {
            if (t == "}") break;
            if (t.empty() || iskey(t.c_str())) return t.empty() ? 612 : 614;
            if (t[0] == '*') {
                skiprecord(b);
                continue;
            }
        }
        if (t == "/") {
            if (++c.line > MAXLINE) return RC_BADDICT;
            continue;
        }
        if (isdigits(t.c_str())) {
            int n;
            if (!wholenum(t.c_str(), MAXLINE, &n)) return RC_BADDICT;
            std::string w = vgtok(b);
            if (w == ":") {
                // Stays in force for the following columns until "/" or another N ":" changes it.
                c.line = n;
            } else if (w == "records" || w == "lines") {
                // w may be shortened down to "first"; the full word has 15 letters.
                m->lines = n;
            } else if (w.size() >= 5 && std::strncmp("firstlineoffile", w.c_str(), w.size()) == 0 && w.size() <= 15) {
                if (firstset) return RC_BADDICT;
                firstset = true;
                // Stored as the number of lines before the first one wanted: 3 becomes 2.
                m->firstline = n - 1;
            } else {
                return RC_BADDICT;
            }
            continue;
        }
        if (int rc = vardirec(&c, t)) return rc;
    }
    return compilerclose(&c);
}

int lclparse(recbufdf* b, sreaddf* m) {
    compdf c{b, m};
    if (int rc = dicthead(&c, "infile", true)) return rc;
    // The position directed for the next field: col is -1 while no column was given, and skip
    // gathers the columns to pass over. vardesc uses both up.
    int col = -1, skip = 0;
    bool haslines = false, haslrecl = false, hasfirst = false;
    for (;;) {
        std::string t = gtok(b);
        if (t.empty()) return RC_UNEXPECTEDEOF;
        if (t == "}") break;
        if (t[0] == '*') {
            skiprecord(b);
            continue;
        }
        int n = 0, rc = 0;
        if (t == "_column") {
            if ((rc = dirarg(&c, "_column", MAXCOL, false, &n)) == 0) {
                col = n - 1;
                // A column is absolute, so skips directed before it are dropped; skips after it
                // add up: _column(10) _skip(2) _skip(3) leaves col 9 and skip 5.
                skip = 0;
            }
        } else if (t == "_skip") {
            if ((rc = dirarg(&c, "_skip", MAXCOL, true, &n)) == 0) {
                if (static_cast<long>(skip) + n > MAXCOL) return RC_BADDICT;
                skip += n;
            }
        } else if (t == "_line") {
            if ((rc = dirarg(&c, "_line", MAXLINE, false, &n)) == 0) {
                c.line = n;
                // A column or skip directed on the line being left has no meaning on another line.
                col = -1;
                skip = 0;
            }
        } else if (t == "_newline") {
            if ((rc = dirarg(&c, "_newline", MAXLINE, true, &n)) == 0) {
                if (c.line + n > MAXLINE) return RC_BADDICT;
                c.line += n;
                col = -1;
                skip = 0;
            }
        } else if (t == "_lines") {
            if (haslines) return RC_BADDICT;
            haslines = true;
            if ((rc = dirarg(&c, "_lines", MAXLINE, false, &n)) == 0) m->lines = n;
        } else if (t == "_lrecl") {
            if (haslrecl) return RC_BADDICT;
            haslrecl = true;
            if ((rc = dirarg(&c, "_lrecl", 524285, false, &n)) == 0) m->lrecl = n;
        } else if (t.size() >= 6 && t.size() <= 16 && std::strncmp("_firstlineoffile", t.c_str(), t.size()) == 0) {
            if (hasfirst) return RC_BADDICT;
            hasfirst = true;
            if ((rc = dirarg(&c, "_firstlineoffile", MAXLINE, false, &n)) == 0) m->firstline = n - 1;
        } else {
            rc = vardesc(&c, t, &col, &skip);
        }
        if (rc) return rc;
        // Tested after each entry, so it holds whether _lines comes before or after the directive
        // that moved the line.
        if (m->lines && c.line > m->lines) return RC_BADDICT;
    }
    return compilerclose(&c);
}

int dictload(recbufdf* b, sreaddf* m, const cmdline& line, bool infile) {
    char name[500];
    m->automatic = infile && findopt("automatic", 1, 0);
    const int given = findusg(1, name, 0);
    findopt("clear", 5, 0);
    int rc = chkopt();
    // A file named on the command wins: b->failedname, left when the dictionary's own file could
    // not be opened, matters only without one.
    if (rc == 0 && given) {
        rc = substfile(b, name, "raw", false);
    } else if (rc == 0 && !b->failedname.empty()) {
        fierr(601, b->failedname.c_str());
        rc = error(RC_BADDICT);
    }
    if (rc) {
        closefi(b);
        // Compiling has already created the variables, so a failure before any row is read must
        // remove them again.
        drop_all(0);
        return rc;
    }
    if (infile) {
        keep lev(c_outlev, u8{1});
        spout21("\n");
    }
    rc = loaddata(b, m, line);
    // Called even when the read failed, but its code counts only if loaddata reported none, so the
    // first failure is the one returned.
    if (const int vrc = m->bytext.addnew(); vrc && !rc) rc = vrc;
    closefi(b);
    // A read that Break stopped tells no count: the data go back as they were.
    if (rc != 1) obsreadmsg(nobs);
    // Not limited to success: variables or rows left by a read that ended in an error still count
    // as changed data.
    if (nvar || nobs) {
        bumpupdata();
        i_nvar = nvar;
        if (m->automatic) fixfmts(1, nvar);
    }
    // The rows stand in file order, so no sort order may be claimed for them.
    srtlist[0] = 0;
    return rc ? error(rc) : 0;
}

}  // namespace dorir
