// The VAR standard errors that ado-file programs ask for with names of matrices they prepared
// and scratch names of their own: the parameter-uncertainty term of the forecast MSE (_varfstd),
// one horizon of the forecast-error variance decomposition and its delta-method variance
// (_fevdstd) and the variances of the structural decomposition (_sfevdstd). The algebra goes
// through the checked operations of varops.h; every scratch matrix a run created is dropped
// when it ends, whatever the outcome. The handlers, commands/estimation/tables/varstdcmds.cpp,
// read the options into the records below.
#pragma once
#include <string>
#include <vector>

namespace dorir {

// _varfstd: the matrices' names, touse(), constant(), step(), eqs() and vcols().
struct varfopts {
    std::string qt, zt, btp, theta, omh, v2, tempa, tempb, tempc, work;
    int touse = 0, constant = 0, step = 0, eqs = 0, vcols = 0;
};
// Accumulates the term into omh() over the observations of touse() with the covariates xv.
// 0 or a code.
int varfstd_w(const varfopts& o, const std::vector<int>& xv);

// _fevdstd: the matrices' names, eqs(), im1(), k2p() and ksum().
struct fevdopts {
    std::string zp2a, et, phi, ftempa, zp2, sigu, mse, z3, gname, ftempb, ftempc, ftempd, dname, z6, worka, theta,
        omegas, omegab, z1name, z4name, zp0name, pname, ftempe, ftempf, ftempg, hname, littled, dbar, v2, sigsig,
        omegaerr, workb, workc;
    int eqs = 0, im1 = 0, k2p = 0, ksum = 0;
};
// One horizon of the decomposition into its output matrices. 0 or a code.
int fevdstd_w(const fevdopts& o);

// _sfevdstd: the matrices' names, eqs() and im1().
struct sfevdopts {
    std::string stdsfevdm, biga, svari, svarmid, tempa, bigj, tempb, v2, svarg, tempc, svarq4j, svarsighb, svarq4i,
        svarsig0, svarz, tempd, tempe, worka, workb, workc;
    int eqs = 0, im1 = 0;
};
// The variances of the structural decomposition into stdsfevdm(). 0 or a code.
int sfevdstd_w(const sfevdopts& o);

}  // namespace dorir
