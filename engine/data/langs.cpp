// Label languages (layout of the characteristics in langs.h).
#include "engine/data/langs.h"

#include <algorithm>
#include <cstring>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/textout.h"
#include "engine/base/strutil.h"
#include "engine/data/chars.h"
#include "engine/data/checks.h"
#include "engine/data/dataset.h"
#include "engine/data/vlabel.h"
#include "engine/output/spout.h"

namespace dorir {

namespace {

std::string charstr(const char* owner, const char* name) {
    std::string buf(CHARLEN, '\0');
    // The buffer starts as zeros, and going through c_str drops everything from the first null on.
    charload(owner, name, buf);
    return buf.c_str();
}

bool haschar(const char* owner, const char* name) { return charfind(owner, name) != nullptr; }

// The bookkeeping of a dataset that has never had a second language: no change of the data.
void setinfo() {
    charput("_dta", "_lang_c", "default");
    charput("_dta", "_lang_list", "default");
}

// Either one missing resets both, so a list without a current language is replaced by default.
// Readers of the two characteristics call this first.
void make_clean() {
    if (!haschar("_dta", "_lang_c") || !haschar("_dta", "_lang_list")) setinfo();
}

// The words of the stored list that are valid language names, in stored order (at most 100
// words are read).
std::vector<std::string> loadlist() {
    make_clean();
    std::string text = charstr("_dta", "_lang_list");
    std::vector<std::string> out;
    int words = 0;
    for (size_t i = 0; i < text.size() && words < MLL_MAXLANG;) {
        while (i < text.size() && text[i] == ' ') i++;
        if (i >= text.size()) break;
        size_t e = text.find(' ', i);
        if (e == std::string::npos) e = text.size();
        std::string w = text.substr(i, e - i);
        // Counted before the name is checked, so invalid words use up the limit as well. They are
        // left out of the result and so vanish from the characteristic the next time the list is
        // stored.
        words++;
        if (!mll_chkname(w.c_str(), 0)) out.push_back(w);
        i = e;
    }
    return out;
}

void storelist(const std::vector<std::string>& names) { charsave("_dta", "_lang_list", mll_build_langstr(names).c_str()); }

// The prefix takes 8 characters, so the longest language name, 24 characters, gives a
// characteristic name of 32.
std::string vname(const char* L) { return std::string("_lang_v_") + L; }
std::string lname(const char* L) { return std::string("_lang_l_") + L; }

}  // namespace

int mll_chkname(const char* name, int loud) {
    if (!chkname(name, 0) && std::strlen(name) <= MLL_NAMELEN) return 0;
    if (loud) errret((std::string(name) + " invalid name\n").c_str(), RC_SYNTAX);
    return RC_SYNTAX;
}

std::string mll_current() {
    make_clean();
    std::string c = charstr("_dta", "_lang_c");
    size_t b = c.find_first_not_of(' ');
    c = b == std::string::npos ? "" : c.substr(b);
    if (c.size() > MLL_NAMELEN || mll_chkname(c.c_str(), 0)) {
        // setinfo replaces the list too: the other languages are then no longer listed, though
        // their characteristics stay where they are.
        setinfo();
        return "default";
    }
    return c;
}

bool mll_iscurrent(const char* name) { return mll_current() == name; }

// Changes the name alone. Callers move the labels themselves, and read mll_current before this
// call when they still need the old name.
void mll_setcurrent(const char* name) { charsave("_dta", "_lang_c", name); }

std::vector<std::string> mll_languages() {
    std::vector<std::string> v = loadlist();
    std::sort(v.begin(), v.end());
    return v;
}

bool mll_langexists(const char* name) {
    std::vector<std::string> v = mll_languages();
    return std::find(v.begin(), v.end(), name) != v.end();
}

int mll_addlanguage(const char* name) {
    std::vector<std::string> v = mll_languages();
    // Looked up before the limit is tested, so a name already there gives 0 even with 100
    // languages.
    if (std::find(v.begin(), v.end(), name) != v.end()) return 0;
    if (v.size() >= MLL_MAXLANG) return 1;
    v.emplace_back(name);
    // v is in ascending order with the new name last: adding de to a stored "fr en" writes "en fr
    // de".
    storelist(v);
    return 0;
}

bool mll_rmlanguage(const char* name) {
    std::vector<std::string> v = mll_languages();
    auto it = std::find(v.begin(), v.end(), name);
    if (it == v.end()) return false;
    v.erase(it);
    storelist(v);
    return true;
}

void mll_langrename(const char* oldname, const char* newname) {
    // Taken from loadlist, not mll_languages, because the sorted list would lose the stored order.
    std::vector<std::string> v = loadlist();
    auto it = std::find(v.begin(), v.end(), oldname);
    if (it != v.end()) *it = newname;
    storelist(v);
}

int mll_findnewlang(std::string* out, const char* name) {
    for (const std::string& l : mll_languages())
        if (l != name) {
            *out = l;
            return 0;
        }
    return 1;
}

std::string mll_build_langstr(const std::vector<std::string>& names) {
    std::string s;
    for (const std::string& n : names) s += (s.empty() ? "" : " ") + n;
    return s.empty() ? "default" : s;
}

void mlc_post(const char* L) {
    const std::string vn = vname(L), ln = lname(L);
    for (int v = 1; v <= nvar; v++) {
        charsave(varlist[v - 1], vn.c_str(), getvarlab(varlist[v - 1]));
        charsave(varlist[v - 1], ln.c_str(), lbllist[v - 1]);
    }
    charsave("_dta", vn.c_str(), datalbl);
}

void mlc_copy(const char* L) {
    const std::string vn = vname(L), ln = lname(L);
    for (int v = 1; v <= nvar; v++) {
        std::string lab = charstr(varlist[v - 1], vn.c_str());
        // A text too long for a label is dropped whole rather than cut; the set name and the data
        // label below are treated alike.
        putvarlab(varlist[v - 1], lab.size() <= VARLAB_MAX ? lab.c_str() : "");
        std::string set = charstr(varlist[v - 1], ln.c_str());
        copyz(lbllist[v - 1], set.size() <= 32 ? set.c_str() : "");
    }
    std::string d = charstr("_dta", vn.c_str());
    copyz(datalbl, d.size() <= VARLAB_MAX ? d.c_str() : "");
}

void mlc_clear(const char* L) {
    const std::string vn = vname(L), ln = lname(L);
    for (int v = 1; v <= nvar; v++) {
        charsave(varlist[v - 1], vn.c_str(), nullptr);
        charsave(varlist[v - 1], ln.c_str(), nullptr);
    }
    charsave("_dta", vn.c_str(), nullptr);
}

void mlc_clear_current() {
    for (int v = 1; v <= nvar; v++) {
        putvarlab(varlist[v - 1], "");
        lbllist[v - 1][0] = 0;
    }
    datalbl[0] = 0;
}

// ---- the language subcommands ----------------------------------------------------------------

namespace {

// "(language NAME now current language)"
void note_newlang(const std::string& name) {
    keep lev(c_outlev, u8{LEV_TEXT});
    spout21("(language ");
    c_outlev = LEV_RESULT;
    spout21(name.c_str());
    c_outlev = LEV_TEXT;
    spout21(" now current language)\n");
}

// Makes language name current: the live labels go to the current language's characteristics
// and name's come in.
void switchto(const std::string& name) {
    // The order matters. The live labels are saved before mlc_copy overwrites them, mll_current
    // must still give the old name at that point, and name's characteristics are removed only once
    // they have been copied. From en to fr, v's label goes to v[_lang_v_en], then v[_lang_v_fr]
    // becomes the live label and is removed, so that the current language's labels are held in one
    // place.
    mlc_post(mll_current().c_str());
    mlc_copy(name.c_str());
    mlc_clear(name.c_str());
    mll_setcurrent(name.c_str());
}

}  // namespace

int mll_new(const std::string& name, int copy) {
    if (mll_langexists(name.c_str())) return errret(("language " + name + " already exists\n").c_str(), RC_DEFINED);
    // Tested before anything changes, which is why the result of mll_addlanguage below needs no
    // look.
    if (mll_languages().size() >= MLL_MAXLANG) return errret("cannot create new language; too many languages\n", RC_SYSLIMIT);
    const std::string cur = mll_current();
    mll_addlanguage(name.c_str());
    // The live labels are saved under the old language and stay live, so with copy the new
    // language starts with the same ones. mlc_clear then removes anything left under the new name.
    mlc_post(cur.c_str());
    mlc_clear(name.c_str());
    mll_setcurrent(name.c_str());
    if (!copy) mlc_clear_current();
    note_newlang(name);
    return 0;
}

int mll_rename(const std::string& name) {
    if (mll_langexists(name.c_str())) return errret(("language " + name + " already exists\n").c_str(), RC_DEFINED);
    const std::string cur = mll_current();
    // The current language's labels are the live ones, so a rename moves none: only the list and
    // the current name change. Characteristics left under the new name are cleared, as the live
    // labels now stand for it.
    mll_langrename(cur.c_str(), name.c_str());
    mll_setcurrent(name.c_str());
    mlc_clear(name.c_str());
    keep lev(c_outlev, u8{LEV_TEXT});
    spout21(("(language " + cur + " renamed " + name + ")\n").c_str());
    return 0;
}

int mll_delete(const std::string& name) {
    if (!mll_langexists(name.c_str())) return errret(("language " + name + " not defined\n").c_str(), RC_NOTFOUND);
    if (mll_iscurrent(name.c_str())) {
        std::string other;
        if (mll_findnewlang(&other, name.c_str()))
            return errret(("language " + name + " is the only language defined; it may not be deleted\n").c_str(), RC_OUTOFCONTEXT);
        // There is no mlc_post first: the live labels belong to the language being deleted and go
        // with it. The other language's characteristics are cleared once copied, as in switchto.
        mlc_copy(other.c_str());
        mlc_clear(other.c_str());
        mll_setcurrent(other.c_str());
        note_newlang(other);
    }
    mll_rmlanguage(name.c_str());
    // For a language that is not current, this is the step that removes its labels.
    mlc_clear(name.c_str());
    return 0;
}

int mll_set(const std::string& name) {
    if (mll_iscurrent(name.c_str())) {
        keep lev(c_outlev, u8{LEV_TEXT});
        spout21(("(" + name + " already current language)\n").c_str());
        return 0;
    }
    if (!mll_langexists(name.c_str())) return errret(("language " + name + " not defined\n").c_str(), RC_NOTFOUND);
    switchto(name);
    return 0;
}

}  // namespace dorir
