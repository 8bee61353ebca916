// The housekeeping commands of Vuro, each a built-in command of its own (vuro turns its words
// drop, rename, describe, which, clear and memory into these): vuro_drop, vuro_rename,
// vuro_describe, vuro_which, vuro_clear and vuro_memory, with the shared parser of object lists;
// and what the engine's memory settings and program removal ask of Vuro.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/errors.h"
#include "engine/base/loopstate.h"
#include "engine/data/checks.h"
#include "engine/data/numfmt.h"
#include "engine/data/results.h"
#include "engine/kernel/autoload.h"
#include "engine/kernel/handlers.h"
#include "engine/output/spout.h"
#include "engine/parse/options.h"
#include "engine/parse/parse.h"
#include "engine/parse/tokenizer.h"
#include "vuro/compiler/bitab.h"
#include "vuro/compiler/vm.h"
#include "vuro/compiler/vomem.h"
#include "vuro/compiler/vuro.h"

namespace dorir {

// ---- output helpers -------------------------------------------------------------------------

static void outlev(int lev, const std::string& text) {
    // The level is swapped for one call and put back, so callers can mix levels within a line
    // without disturbing the level in force.
    u8 save = c_outlev;
    c_outlev = static_cast<u8>(lev);
    spout21(text.c_str());
    c_outlev = save;
}

static void outkdm(int lev, const std::string& text) {
    u8 save = c_outlev;
    c_outlev = static_cast<u8>(lev);
    // The colour call comes after the level is set, as it has to see the new c_outlev.
    spout_setcoloroflev();
    spoutkdm(text.c_str());
    c_outlev = save;
}

// A count with thousands commas right-aligned in width columns.
static std::string commas(double x, int width) {
    // The format is itself built with snprintf: width 13 gives "%13.0fc".
    char fmt[16];
    std::snprintf(fmt, sizeof fmt, "%%%d.0fc", width);
    return sreforms(fmt, x);
}

// ---- object lists -----------------------------------------------------------------------------

struct mparsedf {
    u8 namesreq;                // names required
    u8 nofcns;                  // functions not allowed
    u8 nomats;                  // matrices not allowed
    // Fixed in mparseinit from the live objects: 5 of them give a limit of 1005. Since addkey
    // skips repeats, normal lists stay well below it.
    int capacity;               // objects plus 1000
    std::vector<mmatdf*> list;  // matrices and functions, in the order named
};

static void mparseinit(mparsedf* r, bool namesreq, bool nofcns, bool nomats) {
    r->namesreq = namesreq;
    r->nofcns = nofcns;
    r->nomats = nomats;
    r->capacity = vo_cnt() + 1000;
    r->list.clear();
}

// Adds an object once and treats a repeat as success. A list such as "a a*" therefore holds a only
// once, which vuro_drop depends on: a second entry would point at an object already removed.
static int addkey(mparsedf* r, mmatdf* m) {
    if (std::find(r->list.begin(), r->list.end(), m) != r->list.end()) return 0;
    if (static_cast<int>(r->list.size()) >= r->capacity) {
        outlev(3, "too many list elements\n");
        return 1000;
    }
    r->list.push_back(m);
    return 0;
}

// Functions private to ado-file programs (flags 1) and nameless ones never match a pattern or an
// empty list.
static bool visiblefcn(const mfcndf* f) { return f->flags != 1 && f->name[0]; }

// Adds each visible object of one kind whose name begins with prefix. An empty prefix compares
// zero characters and so matches all of them; no match at all is still success.
static int expandlist(mparsedf* r, const std::string& prefix, bool functions) {
    if (functions) {
        for (mfcndf* f = vo_nextfcn(nullptr); f; f = vo_nextfcn(f))
            if (visiblefcn(f) && std::strncmp(f->name, prefix.c_str(), prefix.size()) == 0)
                if (int rc = addkey(r, f)) return rc;
    } else {
        for (mmatdf* m = vo_nextmat(nullptr); m; m = vo_nextmat(m))
            if (m_isvisible(m) && std::strncmp(m->name, prefix.c_str(), prefix.size()) == 0)
                if (int rc = addkey(r, m)) return rc;
    }
    return 0;
}

static bool endswith(const std::string& s, const char* tail) {
    const size_t n = std::strlen(tail);
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

// Resolves one element by its ending: "ab*" means matrices by prefix, "ab*()" functions by prefix,
// "f()" one function and "x" one matrix. An unknown plain name gives 111, whereas a pattern
// without matches gives 0.
static int keyel(mparsedf* r, const std::string& el) {
    bool fcn = false;
    std::string name = el;
    if (endswith(el, "*()") || endswith(el, "*")) {
        fcn = endswith(el, "*()");
        if (fcn ? r->nofcns : r->nomats) {
            outlev(3, fcn ? "functions not allowed\n" : "matrices not allowed\n");
            return 198;
        }
        // The tail is cut before matching: "ab*()" loses 3 characters and "ab*" loses 1, both
        // leaving "ab".
        return expandlist(r, el.substr(0, el.size() - (fcn ? 3 : 1)), fcn);
    }
    if (endswith(el, ")")) {
        // A closing parenthesis is accepted only as part of an empty pair, so "f(x)" is refused
        // here.
        if (!endswith(el, "()")) return experr(el.c_str(), 1, "list element", 0);
        fcn = true;
        name = el.substr(0, el.size() - 2);
    }
    if (fcn ? r->nofcns : r->nomats) {
        outlev(3, fcn ? "functions not allowed\n" : "matrices not allowed\n");
        return 198;
    }
    const char* sfx = fcn ? "() " : " ";
    if (chkname(name.c_str(), 0)) {
        outlev(3, name + sfx + "found where name expected\n");
        return 198;
    }
    // The empty class makes vo_findfcn skip private functions. Functions and matrices share one
    // record type, so either result fits the same pointer; vo_isfcn tells them apart later.
    mmatdf* m = fcn ? vo_findfcn(name.c_str(), "") : findlvl0mat(name.c_str());
    if (!m) {
        outlev(3, name + sfx + "not found\n");
        return 111;
    }
    return addkey(r, m);
}

// list [, options]: the elements up to the end or a comma, then the options.
static int mparse(mparsedf* r) {
    noptn = 0;
    r->list.clear();
    // The list is cut from the raw text at blanks and commas, not by the tokenizer, which keeps
    // "ab*()" in one piece. It also means that "f ()" is read as two elements.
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
    // An empty list stands for all visible objects of the allowed kinds, unless namesreq is set.
    // That flag keeps a bare vuro_drop from meaning everything.
    if (n == 0) {
        if (r->namesreq) {
            outlev(3, "name(s) required\n");
            return 198;
        }
        if (!r->nomats)
            if (int rc = expandlist(r, "", false)) return rc;
        if (!r->nofcns)
            if (int rc = expandlist(r, "", true)) return rc;
    }
    if (*p == ',') {
        // The loop above read through a plain pointer, so the tokenizer must be moved past the
        // comma before the options are parsed.
        settok(p + 1);
        opable = 0;
        if (int rc = proption()) return rc;
        if (*peektok_chr()) return error(198);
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
    // The first pass only checks, so the drop is all or nothing: if b is in use, "a b" leaves a in
    // place as well. A stop request is honoured here, before anything has been removed.
    for (mmatdf* m : r.list) {
        if (stopflag) return 1;
        if (!m_notinuse(m)) {
            outlev(3, std::string(m->name) + fcnsuffix(m) + " in use\n");
            inuse = true;
        }
    }
    if (inuse) {
        outlev(3, "(nothing dropped)\n");
        return 310;
    }
    for (mmatdf* m : r.list) m_rmobject(m);
    return 0;
}

// ---- vuro_rename --------------------------------------------------------------------------------

int vuro_rename() {
    std::string oldname = gettok(prsestd);
    if (oldname.empty()) return experr("", 0, "name", 1);
    if (int rc = chkname(oldname.c_str(), 1)) return rc;
    std::string t = gettok(prsestd);
    if (t.empty()) return experr("", 0, "name", 1);
    bool fcn = false;
    // Parentheses after the old name select a function. Only then may the new name carry a pair
    // too, and there it is optional.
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
        outlev(3, oldname + sfx + " not found\n");
        return 111;
    }
    // The new name is looked up among objects of the same kind only, so a function may take the
    // name of a matrix. Renaming an object to its own name ends here with 110, because the lookup
    // finds the object itself.
    if (fcn ? vo_findfcn(newname.c_str(), "") != nullptr : findlvl0mat(newname.c_str()) != nullptr) {
        outlev(3, newname + sfx + " already exists\n");
        return 110;
    }
    if (!m_notinuse(m)) {
        outlev(3, oldname + sfx + " in use\n");
        return 310;
    }
    // A function is found through the name it is filed under in the store, so vo_renamefcn changes
    // that name along with the one in the record. Matrices are all filed under the empty name and
    // need only the record changed.
    if (fcn) {
        vo_renamefcn(m, newname.c_str());
        m->view = 0;
    } else {
        std::snprintf(m->name, sizeof m->name, "%s", newname.c_str());
    }
    return 0;
}

// ---- vuro_describe ------------------------------------------------------------------------------

static const char* fcneltypestr(int code) {
    switch (code) {
    case 0: return "transmorphic";
    case 1: return "real";
    case 2: return "string";
    case 3: return "complex";
    case 4: return "numeric";
    case 5: return "pointer";
    case 6: return "struct";
    case -1: return "structdef";
    default: return "unknown";
    }
}

static const char* orgword(int org) {
    switch (org) {
    case 0: return "matrix";
    case 1: return "scalar";
    case 2: return "vector";
    case 3: return "rowvector";
    case 4: return "colvector";
    default: return "?";
    }
}

// A function record uses the matrix fields differently: view marks an autoloaded function, cols
// holds the element type and eltype the organization, where 5 means void. With view set, cols 1
// and eltype 4 the result is "auto real colvector".
static std::string gettype(const mmatdf* m) {
    if (vo_isfcn(m)) {
        std::string s = m->view ? "auto " : "";
        if (m->eltype == 5) return s + "void";
        return s + fcneltypestr(m->cols) + " " + orgword(m->eltype);
    }
    std::string s = m->level != -1 ? "local " : "";
    s += mateltypestr(m->eltype);
    s += " ";
    // The 1 x 1 case must be tested first, or it would be reported as a row vector. A 1 x 0 matrix
    // counts as a row vector and a 0 x 0 one as a matrix.
    if (m->rows == 1 && m->cols == 1)
        s += "scalar";
    else if (m->rows == 1)
        s += "rowvector";
    else if (m->cols == 1)
        s += "colvector";
    else
        s += "matrix";
    return s;
}

// Vectors show only their length: 1 x 5 and 5 x 1 both give "[5]", the direction being told by
// gettype, while 2 x 3 gives "[2,3]" and a scalar nothing.
static std::string extent(const mmatdf* m) {
    if (vo_isfcn(m)) return "()";
    char b[48];
    if (m->rows == 1 && m->cols == 1) return "";
    if (m->rows == 1)
        std::snprintf(b, sizeof b, "[%d]", m->cols);
    else if (m->cols == 1)
        std::snprintf(b, sizeof b, "[%d]", m->rows);
    else
        std::snprintf(b, sizeof b, "[%d,%d]", m->rows, m->cols);
    return b;
}

static int vemodesc_u() {
    mparsedf r;
    mparseinit(&r, false, false, false);
    if (int rc = mparse(&r)) return rc;
    const bool detail = findopt("detail", 6, 0) == 1;
    const bool all = findopt("all", 1, 0) == 1;
    const bool linkcount = findopt("linkcount", 4, 0) == 1;
    if (int rc = chkopt()) return rc;
    outlev(1, "\n");
    outkdm(1, std::string("      ") + (linkcount ? "linkcnt" : "# bytes") + "   type" + std::string(24, ' ') +
                  "name and extent\n");
    outkdm(1, "{hline 79}\n");
    std::vector<mmatdf*> fcns, mats;
    for (mmatdf* m : r.list) {
        if (vo_isfcn(m)) {
            // Autoloaded functions are listed only under the all option, even when the command
            // names them.
            if (all || !m->view) fcns.push_back(m);
        } else {
            mats.push_back(m);
        }
    }
    // The order is by byte value, so capitals come before small letters. Functions and matrices
    // are sorted apart and the functions printed first.
    auto byname = [](const mmatdf* a, const mmatdf* b) { return std::strcmp(a->name, b->name) < 0; };
    std::sort(fcns.begin(), fcns.end(), byname);
    std::sort(mats.begin(), mats.end(), byname);
    for (const std::vector<mmatdf*>* group : {&fcns, &mats}) {
        for (const mmatdf* m : *group) {
            if (stopflag) return 1;
            char num[32];
            if (linkcount)
                std::snprintf(num, sizeof num, "%13d", m->refcnt);
            else
                std::snprintf(num, sizeof num, "%s", commas(static_cast<double>(m_objsize(m)), 13).c_str());
            outlev(0, num);
            std::string type = gettype(m);
            // Padding to 28 matches the heading, where "type" is followed by 24 blanks. A longer
            // type is not cut and pushes the name to the right.
            if (type.size() < 28) type.resize(28, ' ');
            outlev(1, "   " + type);
            outlev(0, m->name);
            outlev(1, extent(m) + "\n");
        }
    }
    outkdm(1, "{hline 79}\n");
    if (detail) {
        vorptdf d;
        vo_rpt(&d);
        char b[120];
        std::snprintf(b, sizeof b, "bytes:  ttl = %10d free = %10d\n", d.bytes_total, d.bytes_free);
        outlev(1, b);
        std::snprintf(b, sizeof b, "sclrs:  ttl = %10d free = %10d\n", d.scalar_slots, d.scalars_free);
        outlev(1, b);
        std::snprintf(b, sizeof b, "keys:   ttl = %10d free = %10d\n", d.keys_total, d.keys_free);
        outlev(1, b);
    }
    return stopflag ? 1 : 0;
}

int vuro_describe() {
    // The first word is read only to test for the using form; restoring the position lets mparse
    // see the whole list.
    tokposdf pos;
    stattok(&pos);
    // Libraries are not part of this build: the using form is not recognized.
    if (std::string(gettok(prsestd)) == "using") return error(199);
    resettok(&pos);
    return vemodesc_u();
}

// ---- vuro_which ---------------------------------------------------------------------------------

int vuro_which() {
    std::string name = gettok(prsestd);
    if (name.empty()) return error(198);
    if (int rc = chkname(name.c_str(), 1)) return rc;
    // The parentheses after the name are optional, but an opening one must be closed at once.
    if (*peektok_chr() == '(') {
        gettok(prsestd);
        if (std::string(gettok(prsestd)) != ")") return error(198);
    }
    if (*peektok_chr()) return error(198);
    if (m_findbuiltin(name.c_str()) >= 0) {
        outlev(1, "  " + name + "():  built-in\n");
        return 0;
    }
    // Functions are found only along the library path, which this build does not search.
    outlev(3, "function " + name + "()" + " not found\n");
    return 111;
}

// ---- vuro_clear ---------------------------------------------------------------------------------

void vuro_clear_u() {
    for (mmatdf* m = vo_nextmat(nullptr); m;) {
        mmatdf* next = vo_nextmat(m);
        if (m_notinuse(m) && m_rmobject(m)) {
            // Removing a matrix can free the targets it points to, next possibly among them, so
            // the walk starts again from the head. It does so only when m_rmobject reports a
            // removal; otherwise it moves on, or the loop would not end.
            m = vo_nextmat(nullptr);
            continue;
        }
        m = next;
    }
    // A function starts with count 1, so a count of 1 means no further reference is held.
    vo_freefcns([](const mfcndf* f) { return f->refcnt == 1 && f->flags != 1; });
    // At depth 0 no running code can need the objects, so reference counts are ignored. Within a
    // command, those still in use stay.
    if (vuro_xeq_depth == 0) {
        vo_freeallmats();
        vo_freefcns([](const mfcndf* f) { return f->flags != 1; });
    }
    // This comes last because the frees above put headers and buffers on the recycle stacks, which
    // vo_reinit then empties. Within a command it does nothing.
    vo_reinit();
}

int vuro_clear() {
    if (*peektok_chr()) return error(198);
    vuro_clear_u();
    return 0;
}

// ---- vuro_memory ------------------------------------------------------------------------------

static void memline(const char* label, const i64* count, i64 bytes) {
    std::string l = label;
    l.resize(23, ' ');
    outlev(1, "  " + l);
    if (count) {
        outlev(0, commas(static_cast<double>(*count), 9));
        outlev(1, "    ");
    } else {
        outlev(1, std::string(13, ' '));
    }
    outlev(0, commas(static_cast<double>(bytes), 15));
    outlev(1, "\n");
}

int vuro_memory() {
    // Earlier results are cleared before the syntax check, so they are gone even when the command
    // fails with 198.
    retval_clear();
    if (*peektok_chr()) return error(198);
    vosumdf s;
    m_getsum(&s);
    // The heading follows the widths used by memline: "#" stands in column 34, the end of 2 + 23 +
    // 9, and "bytes" ends in column 53, after 4 + 15 more.
    outlev(1, std::string(33, ' ') + "#" + std::string(14, ' ') + "bytes\n");
    outkdm(1, "  {hline 51}\n");
    memline("autoloaded functions", &s.Nf_al, s.Mf_al);
    memline("ado functions", &s.Nf_ado, s.Mf_ado);
    memline("defined functions", &s.Nf_def, s.Mf_def);
    outlev(1, "\n");
    memline("matrices & scalars", &s.Nm, s.Mm);
    outlev(1, "\n");
    // The overhead is 80 bytes for each object counted, so 3 objects give 240; the row has no
    // count of its own.
    memline("overhead", nullptr, s.Moh);
    outkdm(1, "  {hline 51}\n");
    memline("total", &s.Ntotal, s.Mtotal);
    // The figures printed above are also stored as results under these names. The first one that
    // cannot be stored ends the command with its code.
    const std::pair<const char*, i64> values[] = {{"Nf_al", s.Nf_al},   {"Nf_ado", s.Nf_ado}, {"Nf_def", s.Nf_def},
                                                  {"Nm", s.Nm},         {"Ntotal", s.Ntotal}, {"Mf_al", s.Mf_al},
                                                  {"Mf_ado", s.Mf_ado}, {"Mf_def", s.Mf_def}, {"Mm", s.Mm},
                                                  {"Moh", s.Moh},       {"Mtotal", s.Mtotal}};
    for (const auto& [name, v] : values)
        if (int rc = retval_set_scalar(name, static_cast<double>(v))) return rc;
    return 0;
}

// ---- what the engine asks ----------------------------------------------------------------------

int preptoclearvemo() {
    if (vuro_xeq_depth || vo_nextmat(nullptr)) return 0;
    discardal();
    vuro_discard();
    // Any remaining function counts, private ones included, whereas vuro_has_any_memory ignores
    // those.
    return vo_nextfcn(nullptr) ? 0 : 1;
}

// Private functions are filed in the store under their owner's name, so the walk follows the
// entries of that name. An ordinary function that happens to share it has flags 0 and is passed
// over.
void vuro_dropprivate(const char* owner) {
    for (bool again = true; again;) {
        again = false;
        for (void* p = dmfind(owner, DM_VUROFCN, nullptr); p; p = dmnamenext(p, DM_VUROFCN)) {
            mfcndf* f = static_cast<mfcndf*>(p);
            if (f->flags == 1) {
                vo_freefcn_forado(f);
                again = true;
                // The freed entry can no longer lead to the next one, so the search begins again
                // after each removal and ends with a pass that frees nothing.
                break;
            }
        }
    }
}

}  // namespace dorir
