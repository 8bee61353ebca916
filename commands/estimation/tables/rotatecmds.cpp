// The rotation commands: rotate_cmd8 rotates the loadings of the last factor analysis and
// updates its saved state; _rotate_mat runs the same engine on a loading matrix the caller
// names and returns the rotated loadings and the rotation matrix as user matrices, leaving any
// factor analysis in memory as it was.
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/errors.h"
#include "engine/base/limits.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/base/strutil.h"
#include "engine/data/checks.h"
#include "engine/data/dm.h"
#include "engine/data/results.h"
#include "engine/data/vartype.h"
#include "engine/estimation/tables/factor.h"
#include "engine/kernel/handlers.h"
#include "engine/matrix/matstore.h"
#include "engine/matrix/mstripe.h"
#include "engine/output/spout.h"
#include "engine/parse/macro.h"
#include "engine/parse/options.h"
#include "engine/parse/parse.h"
#include "engine/parse/tokenizer.h"

namespace dorir {

namespace {

// The rotation options shared by both commands: varimax, promax[(#)], horst (kaiser when
// kaiser_min is not 0), ltolerance(#) and trace.
void rotopts(s_pcmp* rec, int kaiser_min) {
    rec->rotmethod = 1;
    rec->power = 3;
    if (findopt("varimax", 1, 0) != 1) {
        double pw = 0;
        if (findoptv("promax", 1, &pw, 1, 0) == 1) {
            rec->rotmethod = 2;
            rec->power = pw < 1 ? 1 : pw;
        } else if (findopt("promax", 1, 0) == 1) {
            rec->rotmethod = 2;
        }
    }
    rec->horst = static_cast<u8>(findopt("horst", 1, 0) == 1);
    if (!rec->horst && kaiser_min) rec->horst = static_cast<u8>(findopt("kaiser", kaiser_min, 0) == 1);
    double tol = 1e-8;
    findoptv("ltolerance", 1, &tol, 1, 0);
    rec->ltol = tol;
    rec->trace = static_cast<u8>(findopt("trace", 1, 0) == 1);
}

}  // namespace

// rotate_cmd8 [, varimax promax[(#)] horst factors(#) ltolerance(#) trace]
int rotatecmd() {
    killus();
    cmdline line;
    if (int rc = parse({.vable = 3, .oable = 3, .ifable = 3, .wgtable = 3, .opable = 0}, &line)) return rc;
    s_pcmp rec;
    if (lastest != FAC_LASTEST || !facgetrec(&rec)) return error(RC_NOESTIMATES);
    if (rec.method == FAC_PC) {
        errsay(RC_NOESTIMATES);
        newline();
        c_outlev = 3;
        spout_setcoloroflev();
        spoutkdm(
            "{p 3 4 4}(You previously estimated using -factor, pc-, but you probably\n"
            "intended to use -factor, pcf-.  -factor, pc- means principal\n"
            "component analysis and -factor, pcf- means principal component\n"
            "FACTOR analysis.  You need to reestimate the model.){p_end}\n");
        return RC_NOESTIMATES;
    }
    rotopts(&rec, 0);
    const int nf = findopta("factors", 1, rec.nfactors);
    if (nf <= 0) {
        c_outlev = 3;
        spout_setcoloroflev();
        spoutkdm("{p}factors() must be greater than 0{p_end}\n");
        return RC_SYNTAX;
    }
    rec.nrotfactors = std::min(nf, rec.nfactors);
    rec.rotated = 0;
    if (int rc = chkopt()) return rc;
    const int rc = rotate1(&rec, 1);
    return rc < 0 ? 0 : rc;
}

// _rotate_mat A L M [, varimax promax[(#)] horst kaiser ltolerance(#) trace]
int rotmat() {
    dynmattype = DM_MATRIX;
    char a[40], lname[40], mname[40];
    matdf h;
    if (int rc = getmatname(a, &h)) return rc;
    const int p = h.rows, k = h.cols;
    if (p >= matsize || k >= matsize) return error(RC_MATSIZE);
    if (k > p) return error(RC_CONFORM);
    if (mathasmissing(&h)) return errret("_rotate_mat: matrix has missing values\n", 504);
    for (std::span<char> dst : {std::span<char>(lname), std::span<char>(mname)}) {
        gettok(prsestd);
        if (int rc = chkname(token, 1)) return rc;
        if (int rc = chkreserved(token)) return rc;
        copyz(dst, token);
    }
    if (!std::strcmp(a, lname) || !std::strcmp(a, mname) || !std::strcmp(lname, mname)) return error(RC_SYNTAX);
    killusermat(lname);
    killusermat(mname);
    cmdline line;
    if (int rc = parse({.vable = 3, .oable = 3, .ifable = 3, .wgtable = 3, .opable = 0}, &line)) return rc;
    s_pcmp rec{};
    rotopts(&rec, 4);
    if (int rc = chkopt()) return rc;
    rec.nvars = p;
    rec.nfactors = rec.nrotfactors = k;
    rec.rotated = 0;

    // The internal matrices of a factor analysis in memory are held aside for the run and put
    // back on every path; e() is left alone.
    static const char* const held[] = {"Ld", "L", "V", "M", "M2", "A", "B"};
    struct holder {
        std::vector<std::string> moved;
        ~holder() {
            dynmattype = DM_ESTRESULT;
            for (const char* n : held)
                if (void* q = dmfind0(n, DM_ESTRESULT)) dmrm(q);
            for (const auto& n : moved)
                if (void* q = dmfind0((n + "HoldMat").c_str(), DM_ESTRESULT)) dmrename(q, n.c_str());
            dynmattype = DM_MATRIX;
        }
    } hold;
    for (const char* n : held) {
        if (void* q = dmfind0((std::string(n) + "HoldMat").c_str(), DM_ESTRESULT)) dmrm(q);
        if (void* q = dmfind0(n, DM_ESTRESULT)) {
            dmrename(q, (std::string(n) + "HoldMat").c_str());
            hold.moved.push_back(n);
        }
    }
    // Copy the input into the internal "Ld".
    dynmattype = DM_MATRIX;
    if (!matset(a, &h)) return matnotfound(a);
    if (mathasmissing(&h)) return errret((std::string(a) + ": matrix has missing values\n").c_str(), 504);
    facmat Ld(p, k);
    for (int i = 0; i < p; i++) {
        if (int rc = pollbreak()) return rc;
        for (int j = 0; j < k; j++) Ld(i, j) = matel(&h, i, j);
    }
    if (facstore("Ld", Ld)) return RC_STOREMEM;
    if (int rc = rotate1(&rec, 0)) return rc < 0 ? 0 : rc;
    // The results become user matrices with standard names.
    const struct {
        const char* from;
        const char* to;
    } outs[] = {{"M", mname}, {"L", lname}};
    for (const auto& x : outs) {
        facmat m;
        if (!facload(x.from, &m)) return RC_STOREMEM;
        matdf o;
        if (int rc = makeusermat(&o, x.to, MAT_FULL, m.rows, m.cols)) return rc;
        for (int i = 0; i < m.rows; i++)
            for (int j = 0; j < m.cols; j++) matstel(&o, i, j, m(i, j));
    }
    return 0;
}

}  // namespace dorir
