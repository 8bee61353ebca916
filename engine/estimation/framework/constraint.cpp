// Numbered constraints and the constraint matrix "Cns" (see constraint.h).
#include "engine/estimation/framework/constraint.h"

#include <cstring>
#include <memory>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/loopstate.h"
#include "engine/data/checks.h"
#include "engine/data/dm.h"
#include "engine/data/results.h"
#include "engine/estimation/framework/testrows.h"
#include "engine/expr/expr.h"
#include "engine/matrix/estsvc.h"
#include "engine/matrix/matcmd.h"
#include "engine/matrix/matstore.h"
#include "engine/matrix/mstripe.h"
#include "engine/output/spout.h"
#include "engine/parse/macro.h"
#include "engine/parse/numlist.h"
#include "engine/parse/tokenizer.h"

namespace dorir {

// The object's name is the number in decimal, so constraint 12 is stored under "12". The pointer
// leads into the store, which is why mkconstr_u copies the text before working with it.
const char* constrtext(int n) {
    return static_cast<const char*>(dmfind(std::to_string(n).c_str(), DM_CONSTRAINT, nullptr));
}

// One item of a list: digits up to a blank, comma, "-" or the end, between 1 and 2000.
static int numb(const std::string& t, size_t* at, int* v) {
    size_t b = *at;
    while (*at < t.size() && t[*at] != ' ' && t[*at] != ',' && t[*at] != '-') (*at)++;
    std::string w = t.substr(b, *at - b);
    // An empty item fails here, which is how a doubled comma or a dash with no number before or
    // after it is rejected.
    if (w.empty() || cnvstoi(w.c_str(), v) || *v < 1 || *v > maxconstrnum) return RC_SYNTAX;
    return 0;
}

// Expands lists holding a dash: "1-3, 7" gives 1, 2, 3, 7. The dash must touch both numbers, since
// numb stops at a blank and the next item would then start with "-" and be empty. Order and
// duplicates are kept.
static int oldnumblist(const std::string& t, std::vector<int>* out) {
    size_t at = t.find_first_not_of(' ');
    if (at == std::string::npos) return 0;
    while (at < t.size()) {
        int a, b;
        if (numb(t, &at, &a)) return RC_SYNTAX;
        b = a;
        if (at < t.size() && t[at] == '-') {
            at++;
            if (numb(t, &at, &b) || b < a) return RC_SYNTAX;
        }
        for (int v = a; v <= b; v++) {
            // Duplicates count towards this limit, so overlapping ranges can reach it although
            // each number is valid.
            if (static_cast<int>(out->size()) >= maxconstrnum) return RC_SYNTAX;
            out->push_back(v);
        }
        while (at < t.size() && t[at] == ' ') at++;
        // At most one comma is taken between items; one at the very end of the text is accepted.
        if (at < t.size() && t[at] == ',') at++;
        while (at < t.size() && t[at] == ' ') at++;
    }
    return 0;
}

int numblist(const std::string& text, std::vector<int>* out) {
    out->clear();
    // A dash anywhere sends the whole text to the range reader; the two grammars are never mixed
    // within one list.
    if (text.find('-') != std::string::npos) return oldnumblist(text, out);
    std::vector<int> a(maxconstrnum);
    int n = sinumlist(text.c_str(), a.data(), 0, maxconstrnum, NL_LOWER | NL_UPPER, 1, maxconstrnum, nullptr);
    if (n < 0) return RC_SYNTAX;
    out->assign(a.begin(), a.begin() + n);
    return 0;
}

// The row-machinery record for "Cns"; 9501-9503 without a message when the last estimation
// has no coefficients constraints can be written over.
static int setup(testdf* rec) {
    rec->matname = "Cns";
    rec->form = 7;
    rec->accumulate = 1;
    rec->display = 0;
    rec->common = 0;
    rec->constant = 0;
    rec->blankline = 0;
    int cls = leclass();
    if (cls != 1 && cls != 3 && cls != 4 && cls != 6 && cls != 7) return 9501;
    rec->cls = cls;
    int n = 0;
    rec->names = find_mstripe("colnames", DM_ECOLNAMES, &n);
    if (!rec->names) return 9502;
    if (!dmfind0("_b", DM_ESTRESULT)) return 9503;
    rec->k = rec->K = n;
    // In class 4 the coefficients form a matrix, so k is the length of one row and K the total: a
    // 2 by 3 "_b" gives k = 3 and K = 6. In the other classes both equal the number of column
    // names.
    if (cls == 4) {
        keep<int> kind(dynmattype, DM_ESTRESULT);
        matdf b;
        matset("_b", &b);
        rec->k = b.cols;
        rec->K = b.cols * b.rows;
    }
    return 0;
}

// Appends the rows of one constraint text to "Cns".
static int p_constr(const std::string& text) {
    testdf rec;
    if (int rc = setup(&rec)) return rc;
    // The form picks the path: 7 adds nothing, 0 is a syntax error, 1 is compiled as two
    // expressions around the first "=", and the rest go to testlist as text.
    rec.form = constrcl(text);
    if (rec.form == 7) return 0;
    if (rec.form == 0) return error(RC_SYNTAX);
    if (rec.form != 1) {
        if (int rc = testlist(&rec, text)) return rc;
        return stopflag;
    }
    size_t eq = text.find('=');
    if (eq == std::string::npos) return error(RC_SYNTAX);
    // Both halves are named strings because settok is given their buffers, which must outlive the
    // compilation that reads them.
    std::string left = text.substr(0, eq), right = text.substr(eq + 1);
    auto lp = std::make_unique<exppgmdf>(), rp = std::make_unique<exppgmdf>();
    settok(left.data());
    if (int rc = compalgonly(lp.get(), EXP_NUMERIC, 0, 0)) return rc;
    settok(right.data());
    if (int rc = compalgonly(rp.get(), EXP_NUMERIC, 0, 0)) return rc;
    if (int rc = testexp(&rec, lp.get(), rp.get())) return rc;
    return stopflag;
}

static int mkconstr_u(const std::string& text) {
    // A valid name without list separators or a leading digit is taken as a matrix and copied
    // whole; everything else is read as numbers.
    if (chkname(text.c_str(), 0) == 0 && text.find_first_of("-, ") == std::string::npos &&
        !(text[0] >= '0' && text[0] <= '9'))
        return copymatinternal(text.c_str(), "Cns");
    std::vector<int> list;
    if (int rc = numblist(text, &list)) return error(rc);
    if (list.empty()) return 0;
    for (int n : list) {
        const char* t = constrtext(n);
        // Undefined numbers are passed over without a message; the test after the loop fails only
        // if there is no "Cns" at all.
        if (!t) continue;
        std::string copy = t;
        if (int rc = p_constr(copy)) return rc;
    }
    if (!dmfind0("Cns", DM_ESTRESULT)) return errret("constraint Cns not found\n", RC_NOTFOUND);
    return 0;
}

int mkconstr(int est, const std::string& text) {
    if (text.find_first_not_of(' ') == std::string::npos) return 0;
    tokposdf pos;
    stattok(&pos);
    lastest = est;
    lastest_op = 0;
    // The result is held rather than returned at once, so the estimation code and the tokenizer
    // position are reset on failure too.
    int rc = mkconstr_u(text.substr(text.find_first_not_of(' ')));
    lastest = 0;
    lastest_op = 0;
    resettok(&pos);
    return rc;
}

int diconstr(int est, bool toreturn) {
    keep<int> kest(lastest, est);
    keep<u8> kop(lastest_op, 0);
    tokposdf pos;
    stattok(&pos);
    int rc = 0;
    if (toreturn) killus();
    if (dmfind0("Cns", DM_ESTRESULT)) {
        testdf rec;
        std::vector<std::string> lines;
        rc = setup(&rec);
        if (!rc) {
            rec.display = 1;
            rec.blankline = 0;
            if (toreturn) rec.lines = &lines;
            // The empty text names no new constraint; with display on, the rows go to the output
            // or, if set, into lines.
            rc = testlist(&rec, "");
        }
        if (!rc && toreturn) {
            for (size_t i = 0; i < lines.size() && !rc; i++)
                if (retval_set_local(("cns" + std::to_string(i + 1)).c_str(), lines[i].c_str())) rc = RC_STOREMEM;
            if (!rc && retval_set_scalar("k", static_cast<double>(lines.size()))) rc = RC_STOREMEM;
        }
    } else if (toreturn) {
        // Without a "Cns" the count is still stored, as 0, and the call succeeds.
        if (retval_set_scalar("k", 0)) rc = RC_STOREMEM;
    }
    resettok(&pos);
    // An error takes precedence over a pending Break.
    return rc ? rc : stopflag;
}

}  // namespace dorir
