// _test: Wald tests of linear hypotheses about the coefficients of the last estimation.
//   _test exp = exp [, options]                    one equation
//   _test coeflist [, options]                     each coefficient = 0
//   _test [eq] [: coeflist] [, options]            an equation's coefficients = 0
//   _test [eq1 = eq2] [: coeflist] [, options]     equal across two equations
//   _test [, options]                              the rows accumulated so far
// options: accumulate constant common notest minimum matvlc(name). The word test is a program
// of the system directory that hands its line to _test.
#include <cstring>
#include <memory>
#include <string>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/loopstate.h"
#include "engine/data/checks.h"
#include "engine/data/dm.h"
#include "engine/data/results.h"
#include "engine/estimation/framework/testrows.h"
#include "engine/estimation/linear/anova.h"
#include "engine/expr/expr.h"
#include "engine/kernel/handlers.h"
#include "engine/matrix/estsvc.h"
#include "engine/matrix/matlib.h"
#include "engine/matrix/matstore.h"
#include "engine/matrix/mstripe.h"
#include "engine/parse/macro.h"
#include "engine/parse/options.h"
#include "engine/parse/parse.h"
#include "engine/parse/tokenizer.h"

namespace dorir {

// The position of the first comma outside brackets and parentheses, or npos.
static size_t topcomma(const std::string& t) {
    int depth = 0;
    for (size_t i = 0; i < t.size(); i++) {
        char c = t[i];
        if (c == '[' || c == '(') depth++;
        if (c == ']' || c == ')') depth--;
        if (c == ',' && depth == 0) return i;
    }
    return std::string::npos;
}

// The first "=" outside brackets and parentheses, or npos. An equation's sign stands at the
// top level: "(x1=0) (x2=0)" is no equation of this command, and is refused as such.
static size_t topequals(const std::string& t) {
    int depth = 0;
    for (size_t i = 0; i < t.size(); i++) {
        char c = t[i];
        if (c == '[' || c == '(') depth++;
        if (c == ']' || c == ')') depth--;
        if (c == '=' && depth == 0) return i;
    }
    return std::string::npos;
}

// The line is a comma followed by an abbreviation of notest (three letters at least).
static bool notestword(const std::string& t) {
    size_t i = t.find_first_not_of(' ');
    if (i == std::string::npos || t[i] != ',') return false;
    size_t a = t.find_first_not_of(' ', i + 1);
    if (a == std::string::npos) return false;
    size_t b = t.find_first_of(" ,", a);
    std::string w = t.substr(a, b == std::string::npos ? std::string::npos : b - a);
    return cmdcmp(w.c_str(), "notest", 3) != 0;
}

int test() {
    killus();
    int cls = leclass();
    if (cls == 0 || cls == 5) return error(RC_NOESTIMATES);
    std::string text = wheretok();
    for (size_t i = text.find("=="); i != std::string::npos; i = text.find("==", i)) text[i + 1] = ' ';
    testdf rec;
    rec.cls = cls;
    rec.form = constrcl(text);
    if (rec.form == 0) return error(RC_SYNTAX);
    if (cls == 2 && rec.form != 1 && !notestword(text)) {
        // After anova the words name model terms.
        int rc = refute();
        if (rc != -1) return rc;
        rec.form = 7;
    }
    if (cls == 9 && rec.form != 1 && rec.form != 7) return error(RC_SYNTAX);
    if (!dmfind0("VCE", DM_ESTRESULT)) return error(RC_NOTAFTEREST);
    size_t comma = topcomma(text);
    std::string hyp = comma == std::string::npos ? text : text.substr(0, comma);
    std::string opts = comma == std::string::npos ? "" : text.substr(comma);
    noptn = 0;
    const parsespec spec{.opable = ABLE_OPTIONAL};
    settok(opts.data());
    if (!opts.empty()) {
        gettok(prseopt);
        if (int rc = proption(spec)) return rc;
    }
    rec.accumulate = static_cast<u8>(findopt("accumulate", 1, 0));
    rec.constant = static_cast<u8>(findopt("constant", 4, 0));
    rec.common = static_cast<u8>(findopt("common", 3, 0));
    int dotest = findopt("test", 1, 1);
    int minimum = findopt("minimum", 3, 0);
    name_t matvlc = "";
    findargname("matvlc", 6, matvlc);
    if (int rc = chkopt()) return rc;
    if (matvlc[0])
        if (int rc = chkname(matvlc, 1)) return rc;
    if (rec.form == 7) rec.accumulate = 1;
    int n = 0;
    rec.names = find_mstripe("colnames", DM_ECOLNAMES, &n);
    if (!rec.names) return error(RC_NOESTIMATES);
    rec.k = rec.K = n;
    if (cls == 4) {
        keep<int> kind(dynmattype, DM_ESTRESULT);
        matdf b;
        matset("_b", &b);
        rec.k = b.cols;
        rec.K = b.cols * b.rows;
    }
    int rc;
    if (rec.form == 1) {
        size_t eq = topequals(hyp);
        if (eq == std::string::npos) return error(RC_SYNTAX);
        std::string left = strtrim(hyp.substr(0, eq)), right = strtrim(hyp.substr(eq + 1));
        auto lp = std::make_unique<exppgmdf>(), rp = std::make_unique<exppgmdf>();
        settok(left.data());
        if ((rc = compalgonly(lp.get(), EXP_NUMERIC, 0, 0))) return rc;
        settok(right.data());
        if ((rc = compalgonly(rp.get(), EXP_NUMERIC, 0, 0))) return rc;
        rc = testexp(&rec, lp.get(), rp.get());
    } else {
        rc = testlist(&rec, hyp);
    }
    if (rc || !dotest) return rc;
    return useconst(minimum, matvlc);
}

}  // namespace dorir
