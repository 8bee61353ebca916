// matrix input name = (1, 2 \ 3, 4): a user matrix typed row by row; and the old extraction
// form matrix A = B[rowrange, colrange] of versions up to 5.
#include <cstring>
#include <string>
#include <vector>

#include "commands/matrix/matrixsubs.h"
#include "engine/data/dm.h"
#include "engine/data/memory.h"
#include "engine/base/errors.h"
#include "engine/base/loopstate.h"
#include "engine/matrix/matcmd.h"
#include "engine/matrix/matlib.h"
#include "engine/matrix/mstripe.h"
#include "engine/data/checks.h"
#include "engine/parse/tokenizer.h"

namespace dorir {

// Collects the elements row by row up to ")", then flattens them into one block. Each row has its
// own vector because the width is unknown until the rows have been read.
static int umat_inputwork(const char* name) {
    std::vector<double> v;
    // row is the index of the row being read, elem the number of its elements so far, widest the
    // longest row closed.
    int row = 0, elem = 0, widest = 0;
    bool ragged = false;
    std::vector<std::vector<double>> rows(1);
    for (;;) {
        if (stopflag) return stopflag;
        gettok(prsenum);
        // One comma before an element is a separator; a second one is taken as an element.
        if (std::strcmp(token, ",") == 0) gettok(prsenum);
        bool close = std::strcmp(token, ")") == 0, next = std::strcmp(token, "\\") == 0;
        if (close || next) {
            if (row > 0 && elem != widest) ragged = true;
            if (elem > widest) widest = elem;
            if (close) break;
            row++;
            elem = 0;
            // Rows beyond matsize do not fit a matrix.
            if (row >= matsize) return error(RC_MATSIZE);
            // Keeps rows.back() the row being read, with row + 1 vectors in total.
            rows.emplace_back();
            continue;
        }
        // The line ended before ")".
        if (!token[0]) return error(RC_SYNTAX);
        double x;
        if (cnvstoz(token, &x, 1)) return error(RC_SYNTAX);
        if (elem >= matsize) return error(RC_MATSIZE);
        rows.back().push_back(x);
        elem++;
    }
    // Reported only after the whole list is read, so a bad element in a later row gives the syntax
    // error first.
    if (ragged) return error(RC_CONFORM);
    if (widest == 0) return error(RC_SYNTAX);
    int nr = row + 1;
    v.assign(static_cast<size_t>(nr) * static_cast<size_t>(widest), 0.0);
    for (int i = 0; i < nr; i++)
        for (size_t j = 0; j < rows[static_cast<size_t>(i)].size(); j++)
            v[static_cast<size_t>(i) * widest + j] = rows[static_cast<size_t>(i)][j];
    // Built under a temporary name: the target changes only when everything succeeded.
    killusermat(mattemp);
    dynmattype = DM_MATRIX;
    if (!matstorx(mattemp, MAT_FULL, v.data(), widest, 0, nr - 1, 0, widest - 1)) return RC_STOREMEM;
    // The names are made while the matrix is still temporary, so a failure here leaves the target
    // as it was.
    if (int rc = make_std_mstripe(mattemp, DM_MATRIX)) return rc;
    mtxfix(name, mattemp);
    return 0;
}

int umat_input() {
    gettok(prsestd);
    std::string name = token;
    if (int rc = chkname(name.c_str(), 1)) return rc;
    if (int rc = chkreserved(name.c_str())) return rc;
    if (std::strcmp(gettok(prsestd), "=") != 0) return error(RC_SYNTAX);
    if (std::strcmp(gettok(prsestd), "(") != 0) return error(RC_SYNTAX);
    return umat_inputwork(name.c_str());
}

// ---- the old extraction form --------------------------------------------------------------------

static int cnvtorow(const char* text, int* out) {
    // A "." is an open bound, given as 32767 and not compared with matsize.
    if (std::strcmp(text, ".") == 0) {
        *out = 32767;
        return 0;
    }
    double x;
    if (cnvstoz(text, &x, 0) || x < 1 || x >= 32768) return error(RC_SYNTAX);
    int n = static_cast<int>(x);
    if (n >= matsize) return error(RC_MATSIZE);
    *out = n;
    return 0;
}

// Turns a quoted row or column name into positions counted from one.
static int quotedpos(const char* name, int kind, const char* text, int* first, int* last) {
    int n = 0;
    mstripedf* s = find_mstripe(name, kind, &n);
    if (!s) return error(RC_CONFORM);
    // If l stays -1 the name stands for one position: f = 2 gives 3 to 3, while f = 2 and l = 4
    // give 3 to 5.
    int f = 0, l = -1;
    if (int rc = idx_range_mstripe(s, n, text, 0, &f, &l)) return rc;
    *first = f + 1;
    *last = l >= 0 ? l + 1 : f + 1;
    return 0;
}

// Reads one side of the brackets: a single position, a range such as 2..4, "." for everything, or
// a quoted name in place of a number.
static int getrrange(const char* name, int kind, int* first, int* last) {
    static const char prsedot[] = " \\\"'`~:;,<>/?!@|#$%^&*()-+=[]{}.";
    gettok(prsedot);
    bool complete = false;
    if (token[0] == '"') {
        int l = 0;
        if (int rc = quotedpos(name, kind, token + 1, first, &l)) return rc;
        *last = l;
        // A name that covers several positions is already a range, so no ".." is looked for after
        // it.
        if (l != *first) complete = true;
    } else {
        if (int rc = cnvtorow(token, first)) return rc;
        *last = *first;
        if (*first == 32767) {
            *first = 1;
            *last = 32767;
        }
    }
    if (complete) return 0;
    gettok(prsedot);
    if (std::strcmp(token, ".") == 0) {
        if (std::strcmp(gettok(prsedot), ".") != 0) return error(RC_SYNTAX);
        gettok(prsedot);
        if (token[0] == '"') {
            int f = 0, l = 0;
            if (int rc = quotedpos(name, kind, token + 1, &f, &l)) return rc;
            // The name that ends a range must stand for a single position.
            if (f != l) return error(RC_SYNTAX);
            *last = f;
        } else if (int rc = cnvtorow(token, last)) {
            return rc;
        }
    } else {
        // The token belongs to the caller, which expects "," or "]" next.
        ungettok();
    }
    if (*last < *first) return error(RC_SYNTAX);
    return 0;
}

// Both ranges are read against the names of B, so B has to be found before the brackets are
// parsed.
int umat_extract() {
    gettok(prsestd);
    if (!token[0]) return error(RC_SYNTAX);
    std::string a = token;
    if (int rc = chkname(a.c_str(), 1)) return rc;
    if (std::strcmp(gettok(prsestd), "=") != 0) return error(RC_SYNTAX);
    std::string b = gettok(prsestd);
    if (b.empty()) return error(RC_SYNTAX);
    matdf h;
    if (int rc = umatmustset(b.c_str(), DM_MATRIX, &h)) return rc;
    if (std::strcmp(gettok(prsestd), "[") != 0) return error(RC_SYNTAX);
    int r1, r2, c1, c2;
    if (int rc = getrrange(b.c_str(), DM_MATROWS, &r1, &r2)) return rc;
    if (std::strcmp(gettok(prsestd), ",") != 0) return error(RC_SYNTAX);
    if (int rc = getrrange(b.c_str(), DM_MATCOLS, &c1, &c2)) return rc;
    if (std::strcmp(gettok(prsestd), "]") != 0) return error(RC_SYNTAX);
    if (*gettok(prsestd)) return error(RC_SYNTAX);
    char pa[40], pb[40];
    // The corners go in as top left, then bottom right: B[2..3, 1] passes 2, 1, 3, 1. Each name
    // needs its own buffer, as both are in use during the call.
    return mfextr(mxnmake(pa, a.c_str(), 'm'), mxnmake(pb, b.c_str(), 'm'), r1, c1, r2, c2);
}

}  // namespace dorir
