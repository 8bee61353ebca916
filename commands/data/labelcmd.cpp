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
#include "engine/data/numfmt.h"
#include "engine/data/objnames.h"
#include "engine/data/results.h"
#include "engine/data/varchange.h"
#include "engine/data/vartype.h"
#include "engine/data/vlabel.h"
#include "engine/files/fileio.h"
#include "engine/files/kvnewfile.h"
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
    std::string buf(static_cast<size_t>(macrolen) + 1, '\0');
    gettoklong(buf, prsestd, 0);
    std::string t = buf.c_str();
    if (!t.empty() && t[0] == '"') t.erase(0, 1);
    *cut = t.size() > size - 1;
    if (*cut) t.resize(size - 1);
    return t;
}

// The variable named next on the line (abbreviations and ~ patterns allowed).
int getvar(int* v) {
    std::string name = gettok(prsevar);
    if (name.empty()) return required("varname");
    *v = genfindvar(name.c_str());
    return *v < 0 ? -*v : 0;
}

// A label text for a variable label or the data label: 80 characters, with the note when cut.
int getlabel80(std::string* text) {
    bool cut;
    *text = getqstr(VARLAB_MAX + 1, &cut);
    if (*gettok(prsestd)) return error(RC_SYNTAX);
    if (cut) {
        keep lev(c_outlev, u8{LEV_TEXT});
        spoutf("note: label truncated to %d characters\n", VARLAB_MAX);
    }
    return 0;
}

int labvar() {
    int v;
    if (int rc = getvar(&v)) return rc;
    std::string text;
    if (int rc = getlabel80(&text)) return rc;
    const char* had = getvarlab(varlist[v - 1]);
    const bool same = text == (had ? had : "");
    if (int rc = putvarlab(varlist[v - 1], text.c_str())) return rc;
    if (!same) s_updata(v);
    return 0;
}

int labdat() {
    std::string text;
    if (int rc = getlabel80(&text)) return rc;
    if (text != datalbl && i_nvar > 0) bumpupdata();  // without variables no file keeps it
    copyz(datalbl, sizeof datalbl, text);
    newdata = 1;
    return 0;
}

// Widens the formats of the variables that use the set name to its longest label.
void fixvars(const char* name) {
    const int len = vlmaxlen(vlfind(name));
    for (int v = 1; v <= nvar; v++)
        if (is_numtype(typlist[v - 1]) && std::strcmp(lbllist[v - 1], name) == 0) fixfmt(fmtlist[v - 1], len);
}

int labvls() {
    int v;
    if (int rc = getvar(&v)) return rc;
    if (is_strtype(typlist[v - 1])) return errret("may not label strings\n", RC_LABELSTRING);
    std::string name = gettok(prsestd);
    if (name.empty()) {
        if (lbllist[v - 1][0]) s_updata(v);
        lbllist[v - 1][0] = 0;
        newdata = 1;
        return 0;
    }
    if (int rc = chkname(name.c_str(), 1)) return rc;
    bool fix = true;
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
    if (name != lbllist[v - 1]) s_updata(v);
    copyz(lbllist[v - 1], sizeof(varname_t), name);
    newdata = 1;
    if (fix) fixfmts(v, v);
    return 0;
}

// One pair of label define: the value and its text.
struct pairdf {
    double x;
    std::string text;
};

int labgen() {
    tokposdf start;
    stattok(&start);
    // The options after a comma, if any, are read first.
    bool add = false, modify = false, fix = true;
    std::string buf(static_cast<size_t>(macrolen) + 1, '\0');
    for (;;) {
        gettoklong(buf, prsestd, 0);
        if (!buf[0]) break;
        if (std::strcmp(buf.c_str(), ",") == 0) {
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
    resettok(&start);
    std::string name = gettok(prsestd);
    if (name.empty() || name == ",") return error(RC_SYNTAX);
    if (int rc = chkname(name.c_str(), 1)) return rc;
    void* set = vlfind(name.c_str());
    if (set && !add && !modify) return errret(("label " + name + " already defined\n").c_str(), RC_DEFINED);
    // Validation: every pair before anything changes.
    std::vector<pairdf> pairs;
    const char* t = gettok(prsenum);
    if (!*t) return error(RC_SYNTAX);
    if (std::strcmp(t, ",") == 0 && !set) {
        return vlallocate(name.c_str(), 0, 0) ? 0 : vlwhy();
    }
    while (*t && std::strcmp(t, ",") != 0) {
        double x;
        if (cnvstoz(t, &x, 1)) return error(RC_SYNTAX);
        if (int rc = vlable(1, x)) return rc;
        gettoklong(buf, prsestd, 0);
        if (!buf[0] || std::strcmp(buf.c_str(), ",") == 0) return error(RC_SYNTAX);
        std::string text = buf[0] == '"' ? buf.c_str() + 1 : buf.c_str();
        const bool known = set && vlfindval(set, nullptr, 0, x) >= 0;
        if ((text.empty() || known) && !modify) return error(RC_LABELMODIFY_MSG);
        if (text.size() > VL_MAXTEXT) text.resize(VL_MAXTEXT);
        pairs.push_back({x, text});
        t = gettok(prsenum);
    }
    // Application.
    const bool created = !set;
    if (!set && !(set = vlallocate(name.c_str(), 0, 0))) return vlwhy();
    for (const pairdf& p : pairs) {
        int at = vlfindval(set, nullptr, 0, p.x);
        void* next = set;
        if (at >= 0) {
            next = vlrmlab(set, at);
            if (next && !p.text.empty()) next = vladdlab(next, at, p.text.c_str(), p.x);
        } else {
            next = vladdlab(set, ~at, p.text.c_str(), p.x);
        }
        if (!next) {
            int rc = vlwhy();
            if (created)
                if (void* s = vlfind(name.c_str())) dmrm(s);
            return rc;
        }
        set = next;
    }
    if (fix) fixvars(name.c_str());
    return 0;
}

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
        if (!set) continue;
        c_outlev = LEV_TEXT;
        spout21((n + ":").c_str());
        if (int rc = newline()) return rc;
        c_outlev = LEV_RESULT;
        if (int rc = vllist(set)) return rc;
        last = set;
    }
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
        if (static_cast<int>(all.size() + std::strlen(n) + 1) < macrolen) all += (all.empty() ? "" : " ") + std::string(n);
    }
    if (!all.empty()) retval_set_local("names", all.c_str());
    return 0;
}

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
    if (!vlfind(from.c_str())) return labnotfound(from.c_str());
    if (vlfind(to.c_str())) {
        if (!replace) return errret(("label " + to + " already defined\n").c_str(), RC_DEFINED);
        // Copying a set onto itself leaves it as it is.
        if (from == to) return 0;
        dmrm(vlfind(to.c_str()));
    }
    return dmcp(to.c_str(), DM_VLABEL, from.c_str(), DM_VLABEL, 0) ? 0 : 950;
}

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
    dflttype("do");
    const std::string file = filesp;
    // Every text must read back exactly from the file before anything is written.
    for (const std::string& n : names) {
        void* set = vlfind(n.c_str());
        int bad = vlunsaveable(set);
        if (bad < 0) continue;
        double x;
        std::string text;
        vlgetmapping(set, bad, &x, &text);
        char num[600];
        safereforms(num, "%12.0g", x);
        std::string v = trimblnk(num);
        return errret(("value label " + n + ": the label of " + v +
                       " has a line break, a control character, unmatched compound quotes or a backslash"
                       " before $, ` or \\ and cannot be saved\n").c_str(), 198);
    }
    // Written beside its name, which it takes only when whole: a failure keeps the old file.
    kvnewfiledf f;
    if (int rc = kv_create(&f, file.c_str(), replace ? KV_REPLACE : 0)) return rc;
    for (const std::string& n : names) {
        int rc = vlwrite(f.fd, vlfind(n.c_str()));
        if (rc == RC_WRITEERR) return fierr(RC_WRITEERR, file.c_str());
        if (rc) return rc;
    }
    if (int rc = kv_commit(&f)) return rc;
    keep lev(c_outlev, u8{LEV_TEXT});
    fierr(697, file.c_str());
    return 0;
}

// ---- label language ------------------------------------------------------------------------

// "(language NAME now current language)"
void note_newlang(const std::string& name) {
    keep lev(c_outlev, u8{LEV_TEXT});
    spout21("(language ");
    c_outlev = LEV_RESULT;
    spout21(name.c_str());
    c_outlev = LEV_TEXT;
    spout21(" now current language)\n");
}

int lablang_new(const std::string& name, int copy) {
    if (mll_langexists(name.c_str())) return errret(("language " + name + " already exists\n").c_str(), RC_DEFINED);
    if (mll_languages().size() >= MLL_MAXLANG) return errret("cannot create new language; too many languages\n", RC_SYSLIMIT);
    const std::string cur = mll_current();
    mll_addlanguage(name.c_str());
    mlc_post(cur.c_str());
    mlc_clear(name.c_str());
    mll_setcurrent(name.c_str());
    if (!copy) mlc_clear_current();
    note_newlang(name);
    return 0;
}

int lablang_rename(const std::string& name) {
    if (mll_langexists(name.c_str())) return errret(("language " + name + " already exists\n").c_str(), RC_DEFINED);
    const std::string cur = mll_current();
    mll_langrename(cur.c_str(), name.c_str());
    mll_setcurrent(name.c_str());
    mlc_clear(name.c_str());
    keep lev(c_outlev, u8{LEV_TEXT});
    spout21(("(language " + cur + " renamed " + name + ")\n").c_str());
    return 0;
}

// Makes language name current: the live labels go to the current language's characteristics
// and name's come in.
void switchto(const std::string& name) {
    mlc_post(mll_current().c_str());
    mlc_copy(name.c_str());
    mlc_clear(name.c_str());
    mll_setcurrent(name.c_str());
}

int lablang_delete(const std::string& name) {
    if (!mll_langexists(name.c_str())) return errret(("language " + name + " not defined\n").c_str(), RC_NOTFOUND);
    if (mll_iscurrent(name.c_str())) {
        std::string other;
        if (mll_findnewlang(&other, name.c_str()))
            return errret(("language " + name + " is the only language defined; it may not be deleted\n").c_str(), RC_OUTOFCONTEXT);
        mlc_copy(other.c_str());
        mlc_clear(other.c_str());
        mll_setcurrent(other.c_str());
        note_newlang(other);
    }
    mll_rmlanguage(name.c_str());
    mlc_clear(name.c_str());
    return 0;
}

int lablang_set(const std::string& name) {
    if (mll_iscurrent(name.c_str())) {
        keep lev(c_outlev, u8{LEV_TEXT});
        spout21(("(" + name + " already current language)\n").c_str());
        return 0;
    }
    if (!mll_langexists(name.c_str())) return errret(("language " + name + " not defined\n").c_str(), RC_NOTFOUND);
    switchto(name);
    return 0;
}

int lablang_query() {
    retval_clear();
    const std::string cur = mll_current();
    const std::vector<std::string> langs = mll_languages();
    keep lev(c_outlev, u8{LEV_TEXT});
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
    settok(e);
    if (int rc = mll_chkname(name.c_str(), 1)) return rc;
    cmdline line;
    if (int rc = parse({.vable = ABLE_NOTALLOWED, .oable = ABLE_NOTALLOWED, .ifable = ABLE_NOTALLOWED, .opable = ABLE_OPTIONAL}, &line)) return rc;
    const int ren = findopt("rename", 3, 0), nw = findopt("new", 3, 0), copy = findopt("copy", 4, 0),
              del = findopt("delete", 6, 0);
    if (int rc = chkopt()) return rc;
    if (ren + nw + del > 1) return errret("options -delete-, -new-, and -rename- may be not be combined\n", RC_SYNTAX);
    if (nw) return lablang_new(name, copy);
    if (copy) return errret("option -copy- may only be specified with option -new-\n", RC_SYNTAX);
    if (ren) return lablang_rename(name);
    if (del) return lablang_delete(name);
    return lablang_set(name);
}

}  // namespace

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
