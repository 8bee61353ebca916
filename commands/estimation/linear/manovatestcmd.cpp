// manovatest: tests after manova, with r() results and the table layout of manova.
//   manovatest term [term ...] [/ term ...] [, ytransform(matname)]
//   manovatest , test(matname) [ytransform(matname)]
//   manovatest , showorder
// The term form tests that the named model terms have no effect, against the residual or the
// terms after "/"; the matrix form tests K B = 0 for the rows K of the test matrix.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/limits.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/data/dm.h"
#include "engine/data/results.h"
#include "engine/estimation/linear/manova.h"
#include "engine/kernel/handlers.h"
#include "engine/matrix/estsvc.h"
#include "engine/matrix/matstore.h"
#include "engine/output/spout.h"
#include "engine/parse/macro.h"
#include "engine/parse/options.h"
#include "engine/parse/parse.h"
#include "engine/parse/tokenizer.h"

namespace dorir {

// Prints the text at error level and hands rc back, so that a caller can report and return in one
// statement.
static int errmsg(const std::string& text, int rc) {
    keep<u8> lev(c_outlev, LEV_ERROR);
    spout21(text.c_str());
    return rc;
}

// Decides where a term list stops: at an empty word, at "/" or at whatever iskeyorb accepts.
// doterms relies on it to end its outer loop.
static bool iskeyorslash(const char* w) { return !*w || std::strcmp(w, "/") == 0 || iskeyorb(w); }

// Index of word among the model's independent variables: an exact name, else the one name it
// abbreviates. 0 or 111 (printed).
static int findname(const char* word, const std::vector<std::string>& vn, int* index) {
    int hit = -1, count = 0;
    const size_t n = std::strlen(word);
    for (size_t i = 0; i < vn.size(); i++) {
        if (vn[i] == word) {
            *index = static_cast<int>(i);
            return 0;
        }
        if (vn[i].compare(0, n, word) == 0) {
            hit = static_cast<int>(i);
            count++;
        }
    }
    if (count == 1) {
        *index = hit;
        return 0;
    }
    if (count > 1) return errmsg(std::string(word) + " ambiguous abbreviation\n", 111);
    return errmsg("manova variable " + std::string(word) + " not found\n", 111);
}

// The terms of a test up to "/" or a keyword into set, rewritten as the model writes them.
static int doterms(const manova_struct& m, anotdf* set, const std::vector<std::string>& vn) {
    *set = anotdf{};
    for (;;) {
        if (int rc = pollbreak()) return rc;
        const char* w = gettok(prsestd);
        if (iskeyorslash(w)) {
            // The stopping word is put back because the caller reads it again to see whether error
            // terms follow.
            ungettok();
            break;
        }
        for (;;) {
            int idx = -1;
            if (int rc = findname(w, vn, &idx)) return rc;
            // Tested before the push, so tvars never grows beyond wsize entries.
            if (set->tvars.size() >= static_cast<size_t>(m.mdl.wsize)) return error(RC_TOOMANYVARVALS);
            set->tvars.push_back(static_cast<i16>(idx));
            set->tops.push_back(0);
            const char* op = gettok(prsestd);
            if (std::strcmp(op, "*") == 0 || std::strcmp(op, "|") == 0) {
                set->tops.back() = op[0] == '*' ? 1 : 2;
                w = gettok(prsestd);
                // An operator needs a variable after it; "a*" at the end of the terms is a syntax
                // error.
                if (iskeyorb(w) || !*w) return error(RC_SYNTAX);
                continue;
            }
            ungettok();
            break;
        }
        set->ends.push_back(static_cast<int>(set->tvars.size()));
        set->nt++;
    }
    anoinitt(set);
    return anoverit(m.mdl, set);
}

// r(E): e(E), or with a transformation of t rows the transformed residual SSCP "AE".
static int storeE(const manova_struct& m, int t) {
    std::vector<double> E;
    int r, c;
    if (t > 0) {
        mfetch("AE", DM_ESTRESULT, &E, &r, &c);
        // A transformation of t rows must give a t by t "AE"; another shape means the stored
        // matrix does not belong to this test.
        if (r != t || c != t) return 9331;
    } else {
        mfetch("E", DM_EMATRIX, &E, &r, &c);
    }
    std::vector<std::string> yn = ynames(m);
    // The stripe is cut to the order of the matrix: with three outcomes and a transformation of
    // two rows, the first two outcome names label r(E).
    yn.resize(static_cast<size_t>(std::min(r, static_cast<int>(yn.size()))));
    return mstore("E", DM_RMATRIX, MAT_SYMMETRIC, E.data(), c, r, c, &yn, &yn) ? 0 : 950;
}

// r(eigvals), r(df), r(df_r) after the table. A failure to store leaves e() alone.
static int finish(const mtestdf& t, int dfh, int dfe) {
    // The eigenvalues go out as one row of neig columns. A failed store returns 1 if stopflag is
    // set, else 950.
    if (!mstore("eigvals", DM_RMATRIX, MAT_FULL, t.eig.data(), t.neig, 1, t.neig)) return stopflag ? 1 : 950;
    if (int rc = retval_set_scalar("df", dfh)) return rc;
    if (int rc = retval_set_scalar("df_r", dfe)) return rc;
    return pollbreak();
}

// The row count of the "ytransform" matrix, with 0 standing for no transformation. The callers
// must have stored or dropped that matrix beforehand, since a leftover one would be taken as
// current.
static int transrows() {
    std::vector<double> A;
    int r, c;
    return mfetch("ytransform", DM_ESTRESULT, &A, &r, &c) ? r : 0;
}

static void legend() {
    keep<u8> lev(c_outlev, LEV_TEXT);
    dupblnk(25);
    spout21("  e = exact, a = approximate, u = upper bound on F\n");
}

// Runs the test and prints its table. An empty errors set selects the residual as error term, with
// e(df_r) as its degrees of freedom; otherwise the hypothesis of the error terms supplies both.
static int mreftest(const manova_struct& m, const anotdf& tests, const anotdf& errors,
                    const std::vector<std::string>& vn) {
    if (tests.nt == 0) return 0;
    const int p = m.k(), q0 = m.ny();
    // The limit applies to outcomes times k(), before any transformation: ny() of 3 and k() of 5
    // need a matsize of at least 15.
    if (q0 * p > matsize) return error(RC_MATSIZE);
    retval_clear();
    const int t = transrows();
    const int q = t > 0 ? t : q0;
    mtestdf r;
    int dfe;
    const double dfr = estval_get_double("df_r");
    int n = 0;
    if (errors.nt > 0) {
        if (int rc = anohypo(m.mdl, errors, &n, nullptr, "mL", "mH")) return rc;
        // Both anohypo calls write "mH", so the matrix of the error terms is moved to "mH2" before
        // the tested terms are built. An earlier "mH2" is dropped first to free the name.
        anodrop("mH2");
        {
            keep<int> kind(dynmattype, DM_ESTRESULT);
            mat_rename("mH", "mH2");
        }
        if (int rc = anohypo(m.mdl, tests, &n, nullptr, "mL", "mH")) return rc;
        int rc = jdo2(m, &r, "H", "E", DM_RMATRIX);
        // The error degrees of freedom must exceed the number of outcomes after transformation, q.
        // With q of 3, nue of 3 stops here with the message below, and nue of 4 passes this check.
        if (rc || r.nuh <= 0 || r.nue <= q || r.neig <= 0 || r.prank <= 0) {
            if (q >= r.nue) {
                keep<u8> lev(c_outlev, LEV_ERROR);
                spoutkdm("{p}\n");
                spout21("insufficient denominator degrees of freedom\n");
                spoutkdm("{p_end}\n");
            }
            return rc ? rc : error(RC_NOTPOSDEF);
        }
        dfe = r.nue;
        if ((rc = compmstat("stat", "aux", DM_RMATRIX, r.eig.data(), r.neig, r.nuh, r.prank, r.nue))) return rc;
    } else {
        if (int rc = anohypo(m.mdl, tests, &n, nullptr, "mL", "mH")) return rc;
        if (int rc = justdotest(m, &r, "H", DM_RMATRIX, true, false)) return rc;
        if (r.nuh <= 0 || r.neig <= 0 || r.prank <= 0) return error(RC_NOTPOSDEF);
        // Needed in this branch because justdotest is given just the name "H", while jdo2 above
        // also receives "E".
        if (int rc = storeE(m, t)) return rc;
        dfe = static_cast<int>(dfr);
        if (int rc = compmstat("stat", "aux", DM_RMATRIX, r.eig.data(), r.neig, r.nuh, r.prank, dfe)) return rc;
    }
    std::string ts[4], es[4];
    int longest = sethdr(tests, vn, 25, ts);
    if (errors.nt > 0) longest = std::max(longest, sethdr(errors, vn, 25, es));
    // The stub column is at least 11 wide: a longest label of 8 gives 11, one of 20 gives 21.
    const int w = 1 + std::max(10, longest);
    if (int rc = pollbreak()) return rc;
    if (mprtot(w)) return 1;
    if (int rc = mline("stat", DM_RMATRIX, ts, r.nuh, true)) return rc;
    tseperat();
    if (errors.nt == 0) {
        for (auto& s : es) s.clear();
        es[0] = "Residual";
    }
    mline(nullptr, 0, es, dfe, false);
    bseperat(w);
    legend();
    return finish(r, r.nuh, dfe);
}

// The term form.
static int manotest_u(manova_struct* m) {
    if (!dmfind0("manova", DM_ESTRESULT)) return error(RC_NOESTIMATES);
    if (!malloc_and_load_manova_struct(m)) return error(RC_NOMEM);
    const char* start = wheretok();
    if (std::strcmp(gettok(prsestd), "/") == 0) return error(RC_SYNTAX);
    ungettok();
    for (;;) {
        const char* w = gettok(prsestd);
        if (iskeyorb(w) && std::strcmp(w, "/") != 0) {
            ungettok();
            break;
        }
    }
    cmdline line;
    if (int rc = parse({.opable = ABLE_REQUIRED}, &line)) return rc;
    name_t name = "";
    findargname("ytransform", 3, name);
    if (lastio) {
        if (int rc = ytransinternal(*m, name, "ytransform")) return rc;
    } else {
        // Without the option a matrix left from before must go, or transrows would report its
        // rows.
        anodrop("ytransform");
    }
    if (int rc = chkopt()) return rc;
    settok(start);
    std::vector<std::string> vn;
    loadnames("mvn", &vn);
    anotdf tests, errors;
    // Looks one word ahead and puts it back, so that a list without terms is a syntax error and
    // not an empty test.
    const char* w = gettok(prsestd);
    if (iskeyorb(w) || !*w) return error(RC_SYNTAX);
    ungettok();
    if (int rc = doterms(*m, &tests, vn)) return rc;
    // Takes the "/" that doterms put back. Without one, errors keeps nt at 0 and the residual is
    // used.
    if (std::strcmp(gettok(prsestd), "/") == 0) {
        if (int rc = doterms(*m, &errors, vn)) return rc;
    }
    return mreftest(*m, tests, errors, vn);
}

// The matrix form after the test matrix is stored as "mH".
static int mxctest(const manova_struct& m) {
    const int p = m.k(), q0 = m.ny();
    if (q0 * p > matsize) return error(RC_MATSIZE);
    retval_clear();
    const int t = transrows();
    const int dfr = static_cast<int>(estval_get_double("df_r"));
    mtestdf r;
    if (int rc = justdotest(m, &r, "H", DM_RMATRIX, true, true)) return rc;
    if (r.nuh <= 0 || r.neig <= 0 || r.prank <= 0) return RC_NOTPOSDEF;
    if (int rc = storeE(m, t)) return rc;
    if (int rc = compmstat("stat", "aux", DM_RMATRIX, r.eig.data(), r.neig, r.nuh, r.prank, dfr)) return rc;
    if (int rc = pollbreak()) return rc;
    if (mprtot(11)) return 1;
    std::string stub[4] = {"manovatest", "", "", ""};
    if (int rc = mline("stat", DM_RMATRIX, stub, r.nuh, true)) return rc;
    tseperat();
    stub[0] = "Residual";
    mline(nullptr, 0, stub, dfr, false);
    bseperat(11);
    legend();
    return finish(r, r.nuh, dfr);
}

static int manoxcon(manova_struct* m) {
    if (!dmfind0("manova", DM_ESTRESULT)) return error(RC_NOESTIMATES);
    if (!malloc_and_load_manova_struct(m)) return error(RC_NOMEM);
    cmdline line;
    if (int rc = parse({.opable = ABLE_REQUIRED}, &line)) return rc;
    if (findopt("showorder", 7, 0)) {
        // Options not read so far are refused here, so showorder cannot be combined with test() or
        // ytransform().
        if (int rc = chkopt()) return rc;
        std::vector<std::string> vn;
        loadnames("mvn", &vn);
        return mdoit(m->mdl, m->k(), m->ny(), true, false, vn);
    }
    name_t test = "", ytr = "";
    findargname("test", 4, test);
    // lastio tells whether the option just looked for was given; test() is required in this form.
    if (!lastio) return error(RC_SYNTAX);
    findargname("ytransform", 3, ytr);
    if (lastio) {
        if (int rc = ytransinternal(*m, ytr, "ytransform")) return rc;
    } else {
        anodrop("ytransform");
    }
    if (int rc = chkopt()) return rc;
    if (int rc = xcontrastin(*m, test, "mH")) return rc;
    return mxctest(*m);
}

static int manovatest_u(manova_struct* m) {
    retval_clear();
    killus();
    if (leclass() != 9) return error(RC_NOESTIMATES);
    std::string text = wheretok();
    for (size_t i = text.find("=="); i != std::string::npos; i = text.find("==", i)) text.replace(i, 2, "= ");
    size_t b = text.find_first_not_of(' ');
    // A line that is blank or starts with a comma goes to the matrix form. Otherwise "a b / c"
    // goes to the term form, while an "=" anywhere or a leading "[" is a syntax error.
    if (b == std::string::npos || text[b] == ',') return manoxcon(m);
    if (text.find('=') == std::string::npos && text[b] != '[') return manotest_u(m);
    return error(RC_SYNTAX);
}

int manovatest() {
    manova_struct m;
    // Runs on every return path, errors included, so the transformation does not carry over to the
    // next command.
    onexit drop([] { anodrop("ytransform"); });
    return manovatest_u(&m);
}

}  // namespace dorir
