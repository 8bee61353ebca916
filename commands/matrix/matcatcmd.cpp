// matrix cat C = A B' , D \ E F': joins user matrices side by side (blank or ",") and in new
// row blocks below ("\"), each optionally transposed ("'"), with their row and column names.
// The result is built as "<mat1>" and moved to the target only when the whole list fitted.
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

namespace {
// The accumulator of one command.
struct matcatdf {
    std::vector<double> data;         // rows of matsize doubles (leading dimension matsize)
    std::vector<mstripedf> rownames;  // names of the rows so far
    std::vector<mstripedf> colnames;  // names of the columns so far
    int done_rows = 0;                // rows of the completed row blocks
    int rows = 0;                     // rows including the block in progress
    int filled = 0;                   // columns filled in the current row block
    int width = 0;                    // columns of the result (set by the first row block)
};
}  // namespace

static int copyin(matcatdf& acc, int r0, int c0, const matdf& h, bool tr, const mstripedf* rowsrc, const mstripedf* colsrc) {
    int m = tr ? h.cols : h.rows, k = tr ? h.rows : h.cols;
    if (r0 + m > matsize || c0 + k > matsize) return error(RC_MATSIZE);
    size_t need = static_cast<size_t>(r0 + m) * static_cast<size_t>(matsize);
    if (acc.data.size() < need) acc.data.resize(need, 0.0);
    for (int i = 0; i < m; i++) {
        if (stopflag) return stopflag;
        for (int j = 0; j < k; j++)
            acc.data[static_cast<size_t>(r0 + i) * matsize + c0 + j] = tr ? matel(&h, j, i) : matel(&h, i, j);
    }
    if (r0 + m > acc.rows) {
        if (acc.rownames.size() < static_cast<size_t>(r0 + m)) acc.rownames.resize(static_cast<size_t>(r0 + m));
        for (int i = 0; i < m; i++) acc.rownames[static_cast<size_t>(r0 + i)] = rowsrc[i];
    }
    if (c0 + k > acc.filled) {
        if (acc.colnames.size() < static_cast<size_t>(c0 + k)) acc.colnames.resize(static_cast<size_t>(c0 + k));
        for (int j = 0; j < k; j++) acc.colnames[static_cast<size_t>(c0 + j)] = colsrc[j];
    }
    return 0;
}

static int matcat_add(matcatdf& acc, const char* name, bool tr, bool below) {
    dynmattype = DM_MATRIX;
    matdf h;
    matset(name, &h);
    int nr = 0, nc = 0;
    mstripedf* rs = find_mstripe(name, DM_MATROWS, &nr);
    mstripedf* cs = find_mstripe(name, DM_MATCOLS, &nc);
    int m = tr ? h.cols : h.rows, k = tr ? h.rows : h.cols;
    if (!h.obj || m == 0 || k == 0 || !rs || !cs) return matnotfound(name);
    std::vector<mstripedf> rowsrc(tr ? cs : rs, (tr ? cs : rs) + m), colsrc(tr ? rs : cs, (tr ? rs : cs) + k);
    if (acc.rows == 0 && acc.width == 0) {
        if (int rc = copyin(acc, 0, 0, h, tr, rowsrc.data(), colsrc.data())) return rc;
        acc.done_rows = acc.rows = m;
        acc.filled = acc.width = k;
        return 0;
    }
    if (acc.rows == acc.done_rows && acc.filled == acc.width) {
        if (below) {
            if (k > acc.width) return error(RC_CONFORM);
            if (int rc = copyin(acc, acc.done_rows, 0, h, tr, rowsrc.data(), colsrc.data())) return rc;
            acc.filled = k;
            acc.rows += m;
            if (k == acc.width) acc.done_rows = acc.rows;
            return 0;
        }
        if (m != acc.done_rows) return error(RC_CONFORM);
        if (int rc = copyin(acc, 0, acc.filled, h, tr, rowsrc.data(), colsrc.data())) return rc;
        acc.filled += k;
        acc.width += k;
        return 0;
    }
    if (below || m != acc.rows - acc.done_rows || k > acc.width - acc.filled) return error(RC_CONFORM);
    if (int rc = copyin(acc, acc.done_rows, acc.filled, h, tr, rowsrc.data(), colsrc.data())) return rc;
    acc.filled += k;
    if (acc.filled == acc.width) acc.done_rows = acc.rows;
    return 0;
}

int matcat() {
    gettok(prsestd);
    if (!token[0]) return error(RC_SYNTAX);
    std::string target = token;
    if (int rc = chkname(target.c_str(), 1)) return rc;
    if (int rc = chkreserved(target.c_str())) return rc;
    if (std::strcmp(gettok(prsestd), "=") != 0) return error(RC_SYNTAX);
    matcatdf acc;
    for (;;) {
        std::string t = gettok(prsestd);
        if (t.empty()) break;
        bool below = false;
        std::string name = t;
        if (t == "," || t == "\\") {
            below = t == "\\";
            name = gettok(prsestd);
            if (name.empty()) return error(RC_SYNTAX);
        }
        if (int rc = chkname(name.c_str(), 1)) return rc;
        bool tr = std::strcmp(gettok(prsestd), "'") == 0;
        if (!tr) ungettok();
        if (int rc = matcat_add(acc, name.c_str(), tr, below)) return rc;
    }
    if (acc.rows == 0 || acc.width == 0) return error(RC_SYNTAX);
    // A list that ends inside an open row block leaves elements without values.
    if (acc.rows != acc.done_rows) return error(RC_CONFORM);
    killusermat(mattemp);
    dynmattype = DM_MATRIX;
    if (!matstorx(mattemp, MAT_FULL, acc.data.data(), matsize, 0, acc.rows - 1, 0, acc.width - 1)) return RC_STOREMEM;
    mstripedf* r = make_mstripe(mattemp, DM_MATROWS, acc.rows);
    if (!r) return RC_STOREMEM;
    std::memcpy(r, acc.rownames.data(), sizeof(mstripedf) * static_cast<size_t>(acc.rows));
    mstripedf* c = make_mstripe(mattemp, DM_MATCOLS, acc.width);
    if (!c) return RC_STOREMEM;
    std::memcpy(c, acc.colnames.data(), sizeof(mstripedf) * static_cast<size_t>(acc.width));
    mtxfix(target.c_str(), mattemp);
    return 0;
}

}  // namespace dorir
