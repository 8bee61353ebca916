// The label command (built-in word _label; sysdir's label.ado passes its line here). Grammar:
//   label variable varname ["label"]
//   label values varname [lblname] [, nofix | fix]
//   label data ["label"]
//   label dir
//   label list [lblnames | _all]
//   label drop lblnames | _all
//   label define lblname # "text" [# "text" ...] [, add modify nofix]
//   label copy lblname lblname [, replace]
//   label save [lblnames] using filename [, replace]
//   label language [name] [, new copy rename delete]
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/limits.h"
#include "engine/base/loopstate.h"
#include "engine/base/strutil.h"
#include "engine/data/checks.h"
#include "engine/data/dataset.h"
#include "engine/data/dm.h"
#include "engine/data/langs.h"
#include "engine/data/labfmt.h"
#include "engine/data/objnames.h"
#include "engine/data/results.h"
#include "engine/data/varchange.h"
#include "engine/data/vartype.h"
#include "engine/data/vlabel.h"
#include "engine/kernel/handlers.h"
#include "engine/output/spout.h"
#include "engine/parse/options.h"
#include "engine/parse/parse.h"
#include "engine/parse/tokenizer.h"
#include "engine/parse/varlist.h"

namespace dorir {

namespace {

// The next token read as one long token (a quoted text may be as long as a macro value), its
// leading quote mark dropped, cut to size - 1 characters (*cut set when it was longer).
std::string getqstr(size_t size, bool* cut) {
    // The buffer has room for a text of macrolen characters plus its closing null, so a long
    // quoted text arrives whole and is cut only below.
    std::string buf(static_cast<size_t>(macrolen) + 1, '\0');
    gettoklong(buf, prsestd, 0);
    // Copying through c_str() stops at the first null, so t.size() is the length of the token and
    // not of the buffer.
    std::string t = buf.c_str();
    if (!t.empty() && t[0] == '"') t.erase(0, 1);
    *cut = t.size() > size - 1;
    // size counts a closing null: a caller passing VARLAB_MAX + 1 gets at most VARLAB_MAX
    // characters back.
    if (*cut) t.resize(size - 1);
    return t;
}

// The variable named next on the line (abbreviations and ~ patterns allowed).
int getvar(int* v) {
    std::string name = gettok(prsevar);
    if (name.empty()) return required("varname");
    *v = genfindvar(name.c_str());
    // A negative result from genfindvar is a return code with its sign turned. *v stays negative
    // then, so callers must test the result before they index varlist or typlist with v - 1.
    return *v < 0 ? -*v : 0;
}

// A label text for a variable label or the data label: 80 characters, with the note when cut.
int getlabel80(std::string* text) {
    bool cut;
    *text = getqstr(VARLAB_MAX + 1, &cut);
    // Anything after the text is an error, and it is tested before the note so that a refused
    // command prints no note. With no text at all, *text is empty and the caller stores an empty
    // label.
    if (*gettok(prsestd)) return error(RC_SYNTAX);
    if (cut) {
        keep lev(c_outlev, u8{LEV_TEXT});
        spoutf("note: label truncated to %d characters\n", VARLAB_MAX);
    }
    return 0;
}

// Sets or clears one variable's label. The old and new texts are compared before putvarlab
// replaces the old one, and a variable without a label counts as having an empty one.
int labvar() {
    int v;
    if (int rc = getvar(&v)) return rc;
    std::string text;
    if (int rc = getlabel80(&text)) return rc;
    const char* had = getvarlab(varlist[v - 1]);
    const bool same = text == (had ? had : "");
    if (int rc = putvarlab(varlist[v - 1], text.c_str())) return rc;
    // Typing the label a variable already has does not mark the variable as changed.
    if (!same) s_updata(v);
    return 0;
}

int labdat() {
    std::string text;
    if (int rc = getlabel80(&text)) return rc;
    // The comparison needs the old label, so it has to come before copyz overwrites datalbl.
    if (text != datalbl && i_nvar > 0) bumpupdata();  // without variables no file keeps it
    copyz(datalbl, sizeof datalbl, text);
    newdata = 1;
    return 0;
}

// Attaches a value label to a numeric variable or, without a name, detaches it. Only the form of
// the name is checked, not whether such a set exists, so a variable may carry the name of a set
// that is defined later.
int labvls() {
    int v;
    if (int rc = getvar(&v)) return rc;
    if (is_strtype(typlist[v - 1])) return errret("may not label strings\n", RC_LABELSTRING);
    std::string name = gettok(prsestd);
    if (name.empty()) {
        // Detaching marks the variable as changed only if a name was attached; newdata is set
        // either way.
        if (lbllist[v - 1][0]) s_updata(v);
        lbllist[v - 1][0] = 0;
        newdata = 1;
        return 0;
    }
    if (int rc = chkname(name.c_str(), 1)) return rc;
    bool fix = true;
    // The option is read by hand here, without parse: it must be spelled out, a comma with nothing
    // after it is accepted, and a second word is refused. For example \", nofix fix\" is turned
    // down at fix.
    std::string t = gettok(prsestd);
    if (!t.empty()) {
        if (t != ",") return error(RC_SYNTAX);
        std::string w = gettok(prsestd);
        if (w == "nofix")
            fix = false;
        else if (w != "fix" && !w.empty())
            return notalow(w.c_str());
        if (!w.empty()) {
            std::string more = gettok(prsestd);
            if (!more.empty()) return notalow(more.c_str());
        }
    }
    // Compared before the copy below, which overwrites the old name.
    if (name != lbllist[v - 1]) s_updata(v);
    copyz(lbllist[v - 1], sizeof(varname_t), name);
    newdata = 1;
    if (fix) fixfmts(v, v);
    return 0;
}

// Defines or extends a value label in two passes over the line. The first finds the options,
// because add and modify decide which pairs are acceptable; the second reads the name and the
// pairs. The pairs are only collected until the single vldefine call, so an error in a later pair
// leaves the set as it was.
int labgen() {
    tokposdf start;
    stattok(&start);
    // The options after a comma, if any, are read first.
    bool add = false, modify = false, fix = true;
    std::string buf(static_cast<size_t>(macrolen) + 1, '\0');
    // Skips ahead to the comma that starts the options. A quoted text comes back as one token that
    // begins with its quote mark, so a comma inside it does not end the search.
    for (;;) {
        gettoklong(buf, prsestd, 0);
        if (!buf[0]) break;
        if (std::strcmp(buf.c_str(), ",") == 0) {
            // The comma is put back because parse has to see it to read what follows as options.
            ungettok();
            cmdline line;
            if (int rc = parse({.vable = ABLE_NOTALLOWED, .oable = ABLE_NOTALLOWED, .ifable = ABLE_NOTALLOWED, .opable = ABLE_OPTIONAL}, &line)) return rc;
            add = findopt("add", 1, 0);
            modify = findopt("modify", 6, 0);
            fix = findopt("fix", 3, 1);
            if (int rc = chkopt()) return rc;
            if (modify) add = true;
            break;
        }
    }
    // Back to the name. The second pass meets the same comma again, and there it ends the list of
    // pairs.
    resettok(&start);
    std::string name = gettok(prsestd);
    if (name.empty() || name == ",") return error(RC_SYNTAX);
    if (int rc = chkname(name.c_str(), 1)) return rc;
    void* set = vlfind(name.c_str());
    if (set && !add && !modify) return errret(("label " + name + " already defined\n").c_str(), RC_DEFINED);
    // Validation: every pair before anything changes.
    std::vector<vlpairdf> pairs;
    const char* t = gettok(prsenum);
    if (!*t) return error(RC_SYNTAX);
    // A new name followed directly by a comma makes an empty set. Without the comma, a name with
    // no pairs is a syntax error.
    if (std::strcmp(t, ",") == 0 && !set) {
        return vlallocate(name.c_str(), 0, 0) ? 0 : vlwhy();
    }
    // Each round takes a number and its text: 1 \"low\" 2 \"high\" gives two pairs, while 1
    // \"low\" 2 fails because the last number has no text.
    while (*t && std::strcmp(t, ",") != 0) {
        double x;
        if (cnvstoz(t, &x, 1)) return error(RC_SYNTAX);
        if (int rc = vlable(1, x)) return rc;
        gettoklong(buf, prsestd, 0);
        if (!buf[0] || std::strcmp(buf.c_str(), ",") == 0) return error(RC_SYNTAX);
        std::string text = buf[0] == '"' ? buf.c_str() + 1 : buf.c_str();
        const bool known = set && vlfindval(set, nullptr, 0, x) >= 0;
        // An empty text, or a value the set already labels, needs modify. If the set holds 1, add
        // accepts a text for 2 but not for 1. A quoted empty text gets this far because buf still
        // held its quote mark.
        if ((text.empty() || known) && !modify) return error(RC_LABELMODIFY_MSG);
        // Longer texts are shortened here without a note, unlike variable and data labels.
        if (text.size() > VL_MAXTEXT) text.resize(VL_MAXTEXT);
        pairs.push_back({x, text});
        t = gettok(prsenum);
    }
    if (int rc = vldefine(name.c_str(), set, pairs)) return rc;
    // Runs after vldefine so that the set already holds its new texts.
    if (fix) fixsetfmts(name.c_str());
    return 0;
}

// Prints the named sets, or every set, and leaves r() describing the last one printed. From
// chkdvlist a positive result is a return code, 0 means the names are still to be read from the
// line, and a negative one stands for all sets.
int lablist() {
    retval_clear();
    int r = chkdvlist(DM_VLABEL, 1, 0, "value label");
    if (r > 0) return r;
    std::vector<std::string> names;
    if (r == 0) {
        for (const char* w = gettok(prsestd); *w; w = gettok(prsestd)) names.emplace_back(w);
    } else {
        char n[40];
        for (void* p = dmnext(nullptr, n, DM_VLABEL, nullptr); p; p = dmnext(p, n, DM_VLABEL, nullptr))
            names.emplace_back(n);
    }
    void* last = nullptr;
    for (const std::string& n : names) {
        void* set = vlfind(n.c_str());
        // A name without a set is passed over and does not become last.
        if (!set) continue;
        c_outlev = LEV_TEXT;
        spout21((n + ":").c_str());
        if (int rc = newline()) return rc;
        c_outlev = LEV_RESULT;
        if (int rc = vllist(set)) return rc;
        last = set;
    }
    // If nothing was printed, r() stays empty, as cleared at the start.
    if (last) {
        double mn, mx;
        int he, k;
        vlinfo(last, &mn, &mx, &he, &k);
        retval_set_scalar("min", mn);
        retval_set_scalar("max", mx);
        retval_set_scalar("hasemiss", he);
        retval_set_scalar("k", k);
    }
    return 0;
}

int labdir() {
    retval_clear();
    if (const char* t = gettok(prsestd); *t) return notalow(t);
    std::string all;
    char n[40];
    c_outlev = LEV_RESULT;
    for (void* p = dmnext(nullptr, n, DM_VLABEL, nullptr); p; p = dmnext(p, n, DM_VLABEL, nullptr)) {
        spout21(n);
        if (newline()) return 1;
        // The extra 1 is the separating blank: \"one\" and then \"two\" need 3 + 3 + 1 = 7
        // characters, which must be below macrolen. A name that does not fit is still printed but
        // is left out of r(names).
        if (static_cast<int>(all.size() + std::strlen(n) + 1) < macrolen) all += (all.empty() ? "" : " ") + std::string(n);
    }
    if (!all.empty()) retval_set_local("names", all.c_str());
    return 0;
}

// Removes every set when chkdvlist gives -1, otherwise the sets named. A word for which vlfind
// finds nothing is skipped. Variables that carry a dropped name are not touched here.
int labdrop() {
    int r = chkdvlist(DM_VLABEL, 0, 0, "value label");
    if (r > 0) return r;
    if (r == -1) {
        dmzap(DM_VLABEL);
        return 0;
    }
    for (const char* w = gettok(prsestd); *w; w = gettok(prsestd))
        if (void* set = vlfind(w)) dmrm(set);
    return 0;
}

int labcopy() {
    std::string from = gettok(prsestd), to = gettok(prsestd);
    if (from.empty() || to.empty()) return error(RC_SYNTAX);
    if (int rc = chkname(from.c_str(), 1)) return rc;
    if (int rc = chkname(to.c_str(), 1)) return rc;
    cmdline line;
    if (int rc = parse({.vable = ABLE_NOTALLOWED, .oable = ABLE_NOTALLOWED, .ifable = ABLE_NOTALLOWED, .opable = ABLE_OPTIONAL}, &line)) return rc;
    const int replace = findopt("replace", 7, 0);
    if (int rc = chkopt()) return rc;
    // The source is looked up before the target is removed, so a missing source cannot cost the
    // user the existing target.
    if (!vlfind(from.c_str())) return labnotfound(from.c_str());
    if (vlfind(to.c_str())) {
        if (!replace) return errret(("label " + to + " already defined\n").c_str(), RC_DEFINED);
        // Copying a set onto itself leaves it as it is.
        if (from == to) return 0;
        // The old target goes first so that its name is free for the copy.
        dmrm(vlfind(to.c_str()));
    }
    return dmcp(to.c_str(), DM_VLABEL, from.c_str(), DM_VLABEL, 0) ? 0 : 950;
}

// Writes the named sets, or all of them, to a file. chkdvlist moves past the list while checking
// it, so the names are read again between the two saved positions, and parse then continues from
// the second for using and the options.
int labsave() {
    tokposdf start, after;
    stattok(&start);
    int r = chkdvlist(DM_VLABEL, 1, 1, "value label");
    if (r > 0) return r;
    stattok(&after);
    std::vector<std::string> names;
    resettok(&start);
    while (wheretok() < after.c_ptr) {
        const char* w = gettok(prsestd);
        if (!*w) break;
        if (std::strcmp(w, "_all") != 0) names.emplace_back(w);
    }
    // Here _all was not collected as a name, so an empty list also means every set.
    if (r == -1 || names.empty()) {
        names.clear();
        char n[40];
        for (void* p = dmnext(nullptr, n, DM_VLABEL, nullptr); p; p = dmnext(p, n, DM_VLABEL, nullptr))
            names.emplace_back(n);
    }
    resettok(&after);
    cmdline line;
    if (int rc = parse({.vable = ABLE_NOTALLOWED, .oable = ABLE_NOTALLOWED, .ifable = ABLE_NOTALLOWED, .opable = ABLE_OPTIONAL, .uable = ABLE_REQUIRED}, &line)) return rc;
    const int replace = findopt("replace", 7, 0);
    if (int rc = chkopt()) return rc;
    // The default type has to be applied before filesp is copied, or the saved name would lack it.
    dflttype("do");
    const std::string file = filesp;
    if (int rc = vlsave(names, file, replace != 0)) return rc;
    keep lev(c_outlev, u8{LEV_TEXT});
    // Called only for its message: the result is dropped and the command ends with 0.
    fierr(697, file.c_str());
    return 0;
}

// ---- label language ------------------------------------------------------------------------

int lablang_query() {
    retval_clear();
    const std::string cur = mll_current();
    const std::vector<std::string> langs = mll_languages();
    keep lev(c_outlev, u8{LEV_TEXT});
    // Prints in the result level and always leaves the text level set, so the plain text after it
    // needs no change of its own.
    auto res = [](const std::string& t) {
        c_outlev = LEV_RESULT;
        spout21(t.c_str());
        c_outlev = LEV_TEXT;
    };
    newline();
    spoutkdm("{title:Language for variable and value labels}\n\n");
    if (langs.size() == 1) {
        spoutkdm("{p 4 4}In this dataset, value and variable labels have been defined in only one language:  ");
        res(cur);
        spoutkdm("\n{p_end}\n");
    } else {
        spout21("    Available languages:\n");
        for (const std::string& l : langs) {
            res("            " + l);
            // A break here returns before the r() results are set, so they remain cleared.
            if (newline()) return 1;
        }
        newline();
        spoutkdm("{col 5}Currently set is:{col 37}");
        res(". label language " + cur);
        spout21("\n\n");
        spoutkdm("{col 5}To select different language:{col 37}");
        c_outlev = LEV_RESULT;
        spoutkdm(". label language <{it:name}>");
        c_outlev = LEV_TEXT;
        newline();
    }
    spoutkdm("\n{col 5}To create new language:{col 37}");
    c_outlev = LEV_RESULT;
    spoutkdm(". label language <{it:name}>, new");
    c_outlev = LEV_TEXT;
    spoutkdm("\n{col 5}To rename current language:{col 37}");
    c_outlev = LEV_RESULT;
    spoutkdm(". label language <{it:name}>, rename");
    c_outlev = LEV_TEXT;
    newline();
    retval_set_scalar("k", static_cast<double>(langs.size()));
    retval_set_local("language", cur.c_str());
    retval_set_local("languages", mll_build_langstr(langs).c_str());
    return 0;
}

// Handles label language: without a name it shows the languages, otherwise it does what the
// options say. For \"fr, new\" the name is fr and e stops at the comma.
int lablang() {
    // The name is the whole word before a blank or a comma.
    const char* p = wheretok();
    while (*p == ' ') p++;
    const char* e = p;
    while (*e && *e != ' ' && *e != ',') e++;
    std::string name(p, e);
    if (name.empty()) {
        if (*e == ',') return error(RC_SYNTAX);
        return lablang_query();
    }
    // Moves the reader just past the name, so parse starts at the comma or the end of the line.
    settok(e);
    if (int rc = mll_chkname(name.c_str(), 1)) return rc;
    cmdline line;
    if (int rc = parse({.vable = ABLE_NOTALLOWED, .oable = ABLE_NOTALLOWED, .ifable = ABLE_NOTALLOWED, .opable = ABLE_OPTIONAL}, &line)) return rc;
    const int ren = findopt("rename", 3, 0), nw = findopt("new", 3, 0), copy = findopt("copy", 4, 0),
              del = findopt("delete", 6, 0);
    if (int rc = chkopt()) return rc;
    // copy is not in the sum because it goes together with new; once new has been handled, a copy
    // that is still set has nothing to belong to.
    if (ren + nw + del > 1) return errret("options -delete-, -new-, and -rename- may be not be combined\n", RC_SYNTAX);
    if (nw) return mll_new(name, copy);
    if (copy) return errret("option -copy- may only be specified with option -new-\n", RC_SYNTAX);
    if (ren) return mll_rename(name);
    if (del) return mll_delete(name);
    // With no option the command switches to the named language.
    return mll_set(name);
}

}  // namespace

// Picks the subcommand from the first word; the number is the shortest abbreviation taken. So da,
// di and de select data, dir and define, while d alone fits none and is a syntax error. The
// variable, values and data branches record their own changes, so only drop, define and copy go
// through changed.
int labelcmd() {
    std::string w = gettok(prsestd);
    const char* s = w.c_str();
    if (cmdcmp(s, "variable", 3)) return labvar();
    if (cmdcmp(s, "values", 3)) return labvls();
    if (cmdcmp(s, "data", 2)) return labdat();
    if (cmdcmp(s, "dir", 2)) return labdir();
    if (cmdcmp(s, "list", 1)) return lablist();
    // The value labels are kept with the data: a change to them changes the data, once there
    // are variables (a dataset without any is not saved, so nothing would be lost).
    auto changed = [](int rc) {
        // A failed subcommand does not count as a change; its return code is passed on as it is.
        if (rc == 0 && i_nvar > 0) bumpupdata();
        return rc;
    };
    if (cmdcmp(s, "drop", 4)) return changed(labdrop());
    if (cmdcmp(s, "define", 2)) return changed(labgen());
    if (cmdcmp(s, "copy", 4)) return changed(labcopy());
    if (cmdcmp(s, "save", 4)) return labsave();
    if (cmdcmp(s, "language", 4)) return lablang();
    return error(RC_SYNTAX);
}

}  // namespace dorir
