// The housekeeping commands of Vuro, each a built-in command of its own (vuro turns its words
// drop, rename, describe, which, mosave, vlib, clear and memory into these): vuro_drop,
// vuro_rename, vuro_describe (also of a library's members), vuro_which, vuro_mosave, vuro_vlib,
// vuro_clear and vuro_memory, with the shared parser of object lists; and what the engine's
// memory settings and program removal ask of Vuro.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/loopstate.h"
#include "engine/data/checks.h"
#include "engine/data/numfmt.h"
#include "engine/data/results.h"
#include "engine/files/fileio.h"
#include "engine/files/paths.h"
#include "engine/files/sysdirs.h"
#include "engine/files/urlpath.h"
#include "engine/kernel/adopath.h"
#include "engine/kernel/autoload.h"
#include "engine/kernel/handlers.h"
#include "engine/output/spout.h"
#include "engine/parse/options.h"
#include "engine/parse/parse.h"
#include "engine/parse/tokenizer.h"
#include "engine/base/reset.h"
#include "vuro/compiler/bitab.h"
#include "vuro/compiler/rtf.h"
#include "vuro/compiler/vlib.h"
#include "vuro/compiler/vlibpath.h"
#include "vuro/compiler/vm.h"
#include "vuro/compiler/vodescribe.h"
#include "vuro/compiler/vomem.h"
#include "vuro/compiler/vosettings.h"
#include "vuro/compiler/vuro.h"

namespace dorir {

// ---- output helpers -------------------------------------------------------------------------

static void outlev(int lev, const std::string& text) {
    keep at(c_outlev, static_cast<u8>(lev));
    spout21(text.c_str());
}

// For text with markup directives such as {hline 79}; outlev passes its text to spout21 instead.
// The level is set before spout_setcoloroflev is called, so that the colour goes with the new
// level.
static void outkdm(int lev, const std::string& text) {
    keep at(c_outlev, static_cast<u8>(lev));
    spout_setcoloroflev();
    spoutkdm(text.c_str());
}

// A count with thousands commas right-aligned in width columns.
static std::string commas(double x, int width) {
    // The width is written into a display format first: a width of 13 gives "%13.0fc", which
    // sreforms then applies to x.
    char fmt[16];
    std::snprintf(fmt, sizeof fmt, "%%%d.0fc", width);
    return sreforms(fmt, x);
}

// ---- object lists -----------------------------------------------------------------------------

static bool endswith(const std::string& s, const char* tail) {
    // The size is compared first because s.size() - n is unsigned and would wrap round for a text
    // shorter than the tail.
    const size_t n = std::strlen(tail);
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

// Resolves one element of a list and adds what it names to r: "ab" is a matrix, "ab()" a function,
// "ab*" the matrices and "ab*()" the functions that begin with ab. Returns 0, or a return code
// once the message has been printed.
static int keyel(mparsedf* r, const std::string& el) {
    bool fcn = false;
    std::string name = el;
    // The wildcard forms are handled before the plain "()" form, as "ab*()" ends in both and would
    // otherwise be looked up as a function called "ab*".
    if (endswith(el, "*()") || endswith(el, "*")) {
        fcn = endswith(el, "*()");
        if (fcn ? r->nofcns : r->nomats) {
            outlev(LEV_ERROR, fcn ? "functions not allowed\n" : "matrices not allowed\n");
            return RC_SYNTAX;
        }
        // Cuts the wildcard off to leave the prefix: "ab*()" loses three characters and "ab*" one,
        // both giving "ab". A bare "*" gives the empty prefix, the same call that mparse makes for
        // an empty list.
        return mparse_expand(r, el.substr(0, el.size() - (fcn ? 3 : 1)), fcn);
    }
    // A closing parenthesis is accepted only as part of an empty pair, so "f(x)" is refused here
    // while "f()" goes on as the function f.
    if (endswith(el, ")")) {
        if (!endswith(el, "()")) return experr(el.c_str(), 1, "list element", 0);
        fcn = true;
        name = el.substr(0, el.size() - 2);
    }
    if (fcn ? r->nofcns : r->nomats) {
        outlev(LEV_ERROR, fcn ? "functions not allowed\n" : "matrices not allowed\n");
        return RC_SYNTAX;
    }
    // The suffix carries its own blank, so the messages below read "f() not found" for a function
    // and "f not found" for a matrix.
    const char* sfx = fcn ? "() " : " ";
    if (chkname(name.c_str(), 0)) {
        outlev(LEV_ERROR, name + sfx + "found where name expected\n");
        return RC_SYNTAX;
    }
    // Functions and matrices are looked up separately, so the parentheses alone decide which of
    // the two a name means.
    mmatdf* m = fcn ? vo_findfcn(name.c_str(), "") : findlvl0mat(name.c_str());
    if (!m) {
        outlev(LEV_ERROR, name + sfx + "not found\n");
        return RC_NOTFOUND;
    }
    return mparse_add(r, m);
}

// list [, options]: the elements up to the end or a comma, then the options.
static int mparse(mparsedf* r) {
    // Cleared here because proption runs only after a comma; a list without options would
    // otherwise go on with the count left by an earlier command.
    noptn = 0;
    r->list.clear();
    // The raw text is split by hand because gettok returns parentheses as tokens of their own,
    // which would break "ab*()" apart. For "a b(), detail" the loop passes "a" and "b()" to keyel
    // and stops at the comma.
    const char* p = wheretok();
    int n = 0;
    for (;;) {
        while (*p == ' ') p++;
        if (!*p || *p == ',') break;
        const char* q = p;
        while (*q && *q != ' ' && *q != ',') q++;
        if (int rc = keyel(r, std::string(p, static_cast<size_t>(q - p)))) return rc;
        n++;
        p = q;
    }
    // An empty list is an error where names are required; elsewhere it stands for the objects of
    // the kinds that the caller allows.
    if (n == 0) {
        if (r->namesreq) {
            outlev(LEV_ERROR, "name(s) required\n");
            return RC_SYNTAX;
        }
        if (!r->nomats)
            if (int rc = mparse_expand(r, "", false)) return rc;
        if (!r->nofcns)
            if (int rc = mparse_expand(r, "", true)) return rc;
    }
    if (*p == ',') {
        // Scanning with p has not moved the tokenizer, so its position is set just past the comma
        // before proption reads from it. Text left over after the options is a syntax error.
        settok(p + 1);
        if (int rc = proption({.opable = ABLE_OPTIONAL})) return rc;
        if (*peektok_chr()) return error(RC_SYNTAX);
    }
    return 0;
}

static const char* fcnsuffix(const mmatdf* m) { return vo_isfcn(m) ? "()" : ""; }

// ---- vuro_drop ----------------------------------------------------------------------------------

int vuro_drop() {
    mparsedf r;
    mparseinit(&r, true, false, false);
    if (int rc = mparse(&r)) return rc;
    if (int rc = chkopt()) return rc;
    bool inuse = false;
    // The whole list is tested before anything is removed, so one object in use keeps the others
    // too. The loop runs on after the first such object in order to name each of them.
    for (mmatdf* m : r.list) {
        if (stopflag) return 1;
        if (!m_notinuse(m)) {
            outlev(LEV_ERROR, std::string(m->name) + fcnsuffix(m) + " in use\n");
            inuse = true;
        }
    }
    if (inuse) {
        outlev(LEV_ERROR, "(nothing dropped)\n");
        return RC_INUSE;
    }
    // A Break is looked for only in the loop above, while nothing is gone yet; once removal starts
    // it runs through the list.
    for (mmatdf* m : r.list) m_rmobject(m);
    return 0;
}

// ---- vuro_rename --------------------------------------------------------------------------------

int vuro_rename() {
    // Accepts "a b" for matrices and "f() g" or "f() g()" for functions. The parentheses after the
    // old name decide the kind; "a b()" ends in an error, since without them the "(" after b is
    // left over.
    std::string oldname = gettok(prsestd);
    if (oldname.empty()) return experr("", 0, "name", 1);
    if (int rc = chkname(oldname.c_str(), 1)) return rc;
    std::string t = gettok(prsestd);
    if (t.empty()) return experr("", 0, "name", 1);
    bool fcn = false;
    if (t == "(") {
        if (std::string(gettok(prsestd)) != ")") return experr(token, 1, ")", 1);
        fcn = true;
        t = gettok(prsestd);
        if (t.empty()) return experr("", 0, "name", 1);
    }
    const std::string newname = t;
    if (int rc = chkname(newname.c_str(), 1)) return rc;
    if (fcn && *peektok_chr()) {
        if (std::string(gettok(prsestd)) != "(") return experr(token, 1, "(", 1);
        if (std::string(gettok(prsestd)) != ")") return experr(token, 1, ")", 1);
    }
    if (*peektok_chr()) return experr(gettok(prsestd), 1, "nothing", 0);
    const char* sfx = fcn ? "()" : "";
    mmatdf* m = fcn ? vo_findfcn(oldname.c_str(), "") : findlvl0mat(oldname.c_str());
    if (!m) {
        outlev(LEV_ERROR, oldname + sfx + " not found\n");
        return RC_NOTFOUND;
    }
    // The new name is looked for only among objects of the same kind. Renaming an object to its
    // own name also ends here, as the lookup finds the object itself.
    if (fcn ? vo_findfcn(newname.c_str(), "") != nullptr : findlvl0mat(newname.c_str()) != nullptr) {
        outlev(LEV_ERROR, newname + sfx + " already exists\n");
        return RC_DEFINED;
    }
    if (!m_notinuse(m)) {
        outlev(LEV_ERROR, oldname + sfx + " in use\n");
        return RC_INUSE;
    }
    // A function is renamed through vo_renamefcn, while a matrix just gets the new text in its
    // name field, cut to the size of that field. Clearing view makes the function appear in
    // vuro_describe without the all option.
    if (fcn) {
        vo_renamefcn(m, newname.c_str());
        m->view = 0;
    } else {
        std::snprintf(m->name, sizeof m->name, "%s", newname.c_str());
    }
    return 0;
}

// ---- vuro_describe ------------------------------------------------------------------------------

static void deschdr(bool linkcount) {
    outlev(LEV_TEXT, "\n");
    // The heading follows the columns of the rows: six blanks and a seven-character word fill the
    // 13 columns of the number, and "type" with 24 blanks fills the 28 of padtype. Change these
    // widths together.
    outkdm(1, std::string("      ") + (linkcount ? "linkcnt" : "# bytes") + "   type" + std::string(24, ' ') +
                  "name and extent\n");
    outkdm(1, "{hline 79}\n");
}

// Pads a type to 28 columns so that the names line up. A longer type is kept whole and pushes its
// name to the right.
static std::string padtype(std::string type) {
    if (type.size() < 28) type.resize(28, ' ');
    return type;
}

// Describes objects in memory: parses the list, splits it into functions and matrices, sorts each
// group and prints functions first. The options are looked up before chkopt is called.
static int vemodesc_u() {
    mparsedf r;
    mparseinit(&r, false, false, false);
    if (int rc = mparse(&r)) return rc;
    const bool detail = findopt("detail", 6, 0) == 1;
    const bool all = findopt("all", 1, 0) == 1;
    const bool linkcount = findopt("linkcount", 4, 0) == 1;
    if (int rc = chkopt()) return rc;
    deschdr(linkcount);
    std::vector<mmatdf*> fcns, mats;
    for (mmatdf* m : r.list) {
        if (vo_isfcn(m)) {
            // A function with view set is left out unless all is given, even when the list names
            // it.
            if (all || !m->view) fcns.push_back(m);
        } else {
            mats.push_back(m);
        }
    }
    // Names are compared byte by byte, so capitals come before small letters: "Zeta" is listed
    // ahead of "alpha".
    auto byname = [](const mmatdf* a, const mmatdf* b) { return std::strcmp(a->name, b->name) < 0; };
    std::sort(fcns.begin(), fcns.end(), byname);
    std::sort(mats.begin(), mats.end(), byname);
    for (const std::vector<mmatdf*>* group : {&fcns, &mats}) {
        for (const mmatdf* m : *group) {
            if (stopflag) return 1;
            char num[32];
            // The first column holds the reference count under linkcount and the object size
            // otherwise, both 13 wide to match the heading.
            if (linkcount)
                std::snprintf(num, sizeof num, "%13d", m->refcnt);
            else
                std::snprintf(num, sizeof num, "%s", commas(static_cast<double>(m_objsize(m)), 13).c_str());
            outlev(LEV_RESULT, num);
            outlev(LEV_TEXT, "   " + padtype(vo_typetext(m)));
            outlev(LEV_RESULT, m->name);
            outlev(LEV_TEXT, vo_extent(m) + "\n");
        }
    }
    outkdm(1, "{hline 79}\n");
    // The storage totals come from vo_rpt and cover the store as a whole, not just the objects
    // listed above.
    if (detail) {
        vorptdf d;
        vo_rpt(&d);
        char b[120];
        std::snprintf(b, sizeof b, "bytes:  ttl = %10d free = %10d\n", d.bytes_total, d.bytes_free);
        outlev(LEV_TEXT, b);
        std::snprintf(b, sizeof b, "sclrs:  ttl = %10d free = %10d\n", d.scalar_slots, d.scalars_free);
        outlev(LEV_TEXT, b);
        std::snprintf(b, sizeof b, "keys:   ttl = %10d free = %10d\n", d.keys_total, d.keys_free);
        outlev(LEV_TEXT, b);
    }
    return stopflag ? 1 : 0;
}

// The members of a library: using libname.
static int vemodescusing() {
    std::string name = gettok(prsestd);
    if (name.empty()) return experr("", 0, "filename", 1);
    // A quoted name comes from gettok with its opening quote still in front, which must go before
    // the name is used as a file name.
    if (name[0] == '"') name.erase(0, 1);
    if (*peektok_chr()) return experr(gettok(prsestd), 1, "nothing", 0);
    std::vector<vlibmbrdf> mbrs;
    if (int rc = vlib_members(name.c_str(), &mbrs)) return rc;
    const size_t n = mbrs.size();
    // The count is printed before the empty case returns, so an empty library shows "(library
    // contains 0 members)" and no table.
    outlev(LEV_TEXT, "(library contains " + std::to_string(n) + " member" + (n == 1 ? "" : "s") + ")\n\n");
    if (n == 0) return 0;
    std::sort(mbrs.begin(), mbrs.end(),
              [](const vlibmbrdf& a, const vlibmbrdf& b) { return std::strcmp(a.name, b.name) < 0; });
    deschdr(false);
    for (const vlibmbrdf& m : mbrs) {
        if (stopflag) return 1;
        outlev(LEV_RESULT, commas(static_cast<double>(m.nbytes), 13));
        outlev(LEV_TEXT, "   " + padtype("auto " + vo_fcntypetext(m.kind, m.org)));
        outlev(LEV_RESULT, m.name);
        outlev(LEV_TEXT, "()");
        // Marks a member whose code version lies outside the supported range: "*" when it is below
        // VLIB_OLDEST, "**" when it is above VLIB_NEWEST, and nothing in between.
        outlev(LEV_RESULT, m.codever < VLIB_OLDEST ? "*" : m.codever > VLIB_NEWEST ? "**" : "");
        outlev(LEV_TEXT, "\n");
    }
    outkdm(1, "{hline 79}\n");
    return 0;
}

// Tries the first word as "using" and, if it is another word, puts the tokenizer back, because the
// list parser starts from the current position and would otherwise miss the first element.
int vuro_describe() {
    tokposdf pos;
    stattok(&pos);
    if (std::string(gettok(prsestd)) == "using") return vemodescusing();
    resettok(&pos);
    return vemodesc_u();
}

// ---- vuro_which ---------------------------------------------------------------------------------

int vuro_which() {
    std::string name = gettok(prsestd);
    if (name.empty()) return error(RC_SYNTAX);
    if (int rc = chkname(name.c_str(), 1)) return rc;
    // The parentheses are optional, so "f" and "f()" ask for the same function.
    if (*peektok_chr() == '(') {
        gettok(prsestd);
        if (std::string(gettok(prsestd)) != ")") return error(RC_SYNTAX);
    }
    if (*peektok_chr()) return error(RC_SYNTAX);
    // Built-in functions are tried before the search for files, so a file with the name of a
    // built-in is not reported. The lookup gives an index, and 0 is a valid one.
    if (m_findbuiltin(name.c_str()) >= 0) {
        outlev(LEV_TEXT, "  " + name + "():  built-in\n");
        return 0;
    }
    std::string path;
    if (m_autosearch(name.c_str(), &path)) {
        outlev(LEV_TEXT, "  " + name + "():  " + path + "\n");
        return 0;
    }
    // Tested before the message because a search ended by Break also comes back without a path,
    // and that does not mean that the function is missing.
    if (stopflag) return 1;
    outlev(LEV_ERROR, "function " + name + "()" + " not found\n");
    return RC_NOTFOUND;
}

// ---- vuro_mosave and vuro_vlib ------------------------------------------------------------------

static u8 vlib_official_mode = 0;  // library names may begin with the reserved prefix

// Options after a name: a comma and the options, or nothing.
static int nameoptions() {
    // Reset before the early return below, so that a name without a comma leaves no options from
    // an earlier command for findopt to see.
    noptn = 0;
    const char* p = wheretok();
    while (*p == ' ') p++;
    if (!*p) return 0;
    if (*p != ',') return error(RC_SYNTAX);
    settok(p + 1);
    if (int rc = proption({.opable = ABLE_OPTIONAL})) return rc;
    if (*peektok_chr()) return error(RC_SYNTAX);
    return 0;
}

// The dir(path) option: the path without quotes, "" when absent; 198 when too long.
static int diroption(std::string* dir) {
    // The buffer is larger than the limit of 499 tested below, so a path of 600 characters can
    // arrive whole and be refused rather than be cut to another path.
    char buf[1024];
    findargasis("dir", 3, buf, sizeof buf);
    std::string d = buf;
    // Each quote is removed after its own test for an empty string, since front and back need at
    // least one character: a lone quote is erased here and leaves nothing for the next line.
    if (!d.empty() && d.front() == '"') d.erase(0, 1);
    if (!d.empty() && d.back() == '"') d.pop_back();
    if (d.size() > 499) return error(RC_SYNTAX);
    *dir = d;
    return 0;
}

// The file of a new object file or library: name (joined with dir), suffix, "~" expanded.
static std::string newfilename(const std::string& dir, const std::string& name, const char* suffix) {
    // Without dir the name stays relative to the working directory. The suffix is added after
    // joining, so name "f" with ".vo" becomes "f.vo" in either case.
    std::string f = dir.empty() ? name : pathjoin(mapdirname(dir).c_str(), name.c_str());
    return prochome(f + suffix);
}

static void filecreated(const std::string& file) { outkdm(1, "{p 0 4}\n(file " + file + " created)\n{p_end}\n"); }

int vuro_mosave() {
    std::string name = gettok(prsestd);
    if (name.empty()) return error(RC_SYNTAX);
    if (int rc = chkname(name.c_str(), 1)) return rc;
    if (*peektok_chr() == '(') {
        gettok(prsestd);
        if (std::string(gettok(prsestd)) != ")") return error(RC_SYNTAX);
    }
    if (int rc = nameoptions()) return rc;
    const bool replace = findopt("replace", 7, 0) == 1;
    std::string dir;
    if (int rc = diroption(&dir)) return rc;
    if (int rc = chkopt()) return rc;
    // The function is looked up only after the whole command line has been accepted, so a syntax
    // error is reported ahead of a missing function.
    mfcndf* f = vo_findfcn(name.c_str(), "");
    if (!f) {
        outlev(LEV_ERROR, name + "()" + " not found\n");
        return RC_NOTFOUND;
    }
    // The object file is written beside its name, which it takes only when whole; an existing
    // file is refused (602) unless replace, and stays as it was when the writing fails.
    const std::string file = newfilename(dir, name, ".vo");
    kvnewfiledf out;
    // The index is filled by vlib_create and then used by vlib_add, so it must outlive both calls;
    // the unique_ptr frees it on each of the returns below.
    auto idx = std::make_unique<vlibidxdf>();
    if (int rc = vlib_create(&out, file.c_str(), true, replace ? KV_REPLACE : 0, idx.get())) return rc;
    if (int rc = vlib_add(out.fd, idx.get(), f)) return rc;
    // The commit comes last, after the function has been written, and the message that the file
    // was created follows only when the commit succeeds.
    if (int rc = kv_commit(&out)) return rc;
    filecreated(file);
    return 0;
}

// Checks the name of a library: "lmine" passes, "mine" is refused for its first letter, and
// "lvemox" is refused unless the official mode is on.
static int chklibname(const std::string& name) {
    const char* base = pathbasename(name.c_str());
    const bool lowl = base[0] == 'l';
    if (lowl && (vlib_official_mode || std::strncmp(base, "lvemo", 5) != 0)) return 0;
    outlev(LEV_ERROR, std::string(base) + " invalid .vlib library name;\n");
    // For a name that does begin with l, the reserved prefix is the only reason left for getting
    // here, so lowl is enough to choose the message.
    outlev(LEV_ERROR, lowl ? "prefix lvemo reserved for official libraries\n" : "library names must start with letter lowercase l\n");
    return RC_SYNTAX;
}

static int vlibcreate() {
    const std::string name = gettok(prsestd);
    if (name.empty()) return error(RC_SYNTAX);
    if (int rc = chkname(name.c_str(), 1)) return rc;
    if (int rc = nameoptions()) return rc;
    const bool replace = findopt("replace", 7, 0) == 1;
    std::string dir;
    if (int rc = diroption(&dir)) return rc;
    if (int rc = chkopt()) return rc;
    if (int rc = chklibname(name)) return rc;
    const std::string file = newfilename(dir, name, ".vlib");
    kvnewfiledf out;
    auto idx = std::make_unique<vlibidxdf>();
    // Unlike vuro_mosave this passes false for the third argument and adds no function before the
    // commit, so the new library starts out empty.
    if (int rc = vlib_create(&out, file.c_str(), false, replace ? KV_REPLACE : 0, idx.get())) return rc;
    if (int rc = kv_commit(&out)) return rc;
    filecreated(file);
    return 0;
}

// Adds the listed functions; on any failure the library is put back as it was.
static int madd_u() {
    const std::string name = gettok(prsestd);
    if (name.empty()) return error(RC_SYNTAX);
    if (int rc = chkname(name.c_str(), 1)) return rc;
    mparsedf r;
    mparseinit(&r, true, false, false);
    if (int rc = mparse(&r)) return rc;
    std::string dir;
    if (int rc = diroption(&dir)) return rc;
    if (int rc = chkopt()) return rc;
    // The list is checked in full before the library is touched, so one matrix among the functions
    // means that nothing is added.
    for (const mmatdf* m : r.list) {
        if (!vo_isfcn(m)) {
            outlev(LEV_ERROR, std::string(m->name) + ":  only functions may be written in libraries\n");
            outlev(LEV_ERROR, "nothing added; library unchanged\n");
            return RC_SYNTAX;
        }
    }
    if (int rc = chklibname(name)) return rc;
    // The suffix belongs to the second branch only: with dir the target is a complete file name,
    // without it the bare name. The second argument of vlib_addfcns tells it which of the two it
    // gets.
    const std::string target = dir.empty() ? name : pathjoin(mapdirname(dir).c_str(), name.c_str()) + ".vlib";
    if (int rc = vlib_addfcns(target.c_str(), dir.empty(), r.list)) return rc;
    const size_t n = r.list.size();
    outlev(LEV_TEXT, "(" + std::to_string(n) + " function" + (n == 1 ? "" : "s") + " added)\n");
    return 0;
}

int vuro_vlib() {
    const std::string sub = gettok(prsestd);
    if (sub.empty()) return error(RC_SYNTAX);
    if (sub == "create") return vlibcreate();
    if (sub == "add") return madd_u();
    // Any leading part of "query" will do, such as "q" or "que". An empty word would match as
    // well, which the test at the top rules out.
    const bool query = sub.size() <= 5 && std::string("query").compare(0, sub.size(), sub) == 0;
    if (sub == "index" || query || sub == "OFFICIAL" || sub == "USER") {
        if (*peektok_chr()) return error(RC_SYNTAX);
        if (sub == "OFFICIAL" || sub == "USER") {
            // The mode stays on for later commands until USER turns it off; chklibname reads it
            // for both create and add.
            vlib_official_mode = sub == "OFFICIAL";
            return 0;
        }
        // The path must be set up before it is printed. Both index and query show it, but only
        // index rebuilds the search index first, hence the word "now".
        init_m_libpath();
        if (!query) vemorehash();
        outlev(LEV_TEXT, std::string(".vlib libraries to be searched are") + (query ? "" : " now") + "\n");
        outlev(LEV_TEXT, std::string("    ") + m_libpath + "\n");
        return 0;
    }
    outlev(LEV_ERROR, sub + ":  invalid vlib subcommand\n");
    return RC_SYNTAX;
}

// ---- vuro_clear ---------------------------------------------------------------------------------

int vuro_clear() {
    if (*peektok_chr()) return error(RC_SYNTAX);
    vuro_clear_u();
    return 0;
}

// ---- vuro_memory ------------------------------------------------------------------------------

static void memline(const char* label, const i64* count, i64 bytes) {
    // A row is 2 + 23 + 9 + 4 + 15 = 53 columns wide, the same as the indented rule of 51. The "#"
    // of the heading falls in column 34, where the counts end.
    std::string l = label;
    l.resize(23, ' ');
    outlev(LEV_TEXT, "  " + l);
    if (count) {
        outlev(LEV_RESULT, commas(static_cast<double>(*count), 9));
        outlev(LEV_TEXT, "    ");
    } else {
        // These 13 blanks stand for the 9 columns of the count and the 4 after it, so the bytes
        // stay in line on a row without a count.
        outlev(LEV_TEXT, std::string(13, ' '));
    }
    outlev(LEV_RESULT, commas(static_cast<double>(bytes), 15));
    outlev(LEV_TEXT, "\n");
}

int vuro_memory() {
    // Old results are cleared before the syntax test, so a refused command leaves none behind that
    // could be taken for new ones.
    retval_clear();
    if (*peektok_chr()) return error(RC_SYNTAX);
    vosumdf s;
    m_getsum(&s);
    outlev(LEV_TEXT, std::string(33, ' ') + "#" + std::string(14, ' ') + "bytes\n");
    outkdm(1, "  {hline 51}\n");
    memline("autoloaded functions", &s.Nf_al, s.Mf_al);
    memline("ado functions", &s.Nf_ado, s.Mf_ado);
    memline("defined functions", &s.Nf_def, s.Mf_def);
    outlev(LEV_TEXT, "\n");
    memline("matrices & scalars", &s.Nm, s.Mm);
    outlev(LEV_TEXT, "\n");
    memline("overhead", nullptr, s.Moh);
    outkdm(1, "  {hline 51}\n");
    memline("total", &s.Ntotal, s.Mtotal);
    // Each figure of the table is also stored as a result under the name given here. As a double,
    // a figure is exact up to 2 to the power 53.
    const std::pair<const char*, i64> values[] = {{"Nf_al", s.Nf_al},   {"Nf_ado", s.Nf_ado}, {"Nf_def", s.Nf_def},
                                                  {"Nm", s.Nm},         {"Ntotal", s.Ntotal}, {"Mf_al", s.Mf_al},
                                                  {"Mf_ado", s.Mf_ado}, {"Mf_def", s.Mf_def}, {"Mm", s.Mm},
                                                  {"Moh", s.Moh},       {"Mtotal", s.Mtotal}};
    for (const auto& [name, v] : values)
        if (int rc = retval_set_scalar(name, static_cast<double>(v))) return rc;
    return 0;
}

// Libraries and object files are found along the ado path.
void install_vurohkcmds() {
    m_srchlib = [](const char* name, const char* ext, std::string* out) { return srchado(name, ext, 1, out); };
}

// The library mode is the only static variable of this file that changes, and so the only one
// listed.
static const resetter reset_here({vlib_official_mode});

}  // namespace dorir
