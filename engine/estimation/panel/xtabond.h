// The Arellano-Bond cross products of _xtzw, _xtzv, _xta2 and _xtwhw: the panels walked one at a
// time, each panel's instrument matrix Z_i built in a scratch user matrix and the panel's
// products added into named user matrices (the handler, commands/estimation/panel/xtabondcmds.cpp,
// reads the options and the caller's macros into a zwidf and names the matrices). H is the
// matrix with 1 on the diagonal and -0.5 on the two first off-diagonals. A missing value, or an
// observation outside the sample marked by touse(), enters every product as 0.
#pragma once
#include <string>
#include <vector>

namespace dorir {

enum abkind { AB_ZW, AB_ZV, AB_A2, AB_WHW };

constexpr int noid = 2147483647;  // the panel of an observation that belongs to none

// One named matrix of an invocation: its name, whether this invocation made it, whether it is
// dropped at the end, and its handle once every matrix exists.
struct abmat {
    std::string name;
    int rows = 0, cols = 0;
    bool made = false;
    bool scratch = false;
    double* p = nullptr;  // elements, row-major
    double& at(int i, int j) const { return p[static_cast<size_t>(i) * static_cast<size_t>(cols) + static_cast<size_t>(j)]; }
};

// The work record of one invocation.
struct zwidf {
    abkind kind;
    int yvar = 0;                                // first variable of the varlist (y, v or e)
    int tousevar = 0, ivarvar = 0, tvarvar = 0;  // touse(), ivar(), tvar()
    int resvar = 0;                              // res1() of _xtwhw, 0 when absent
    int imax = 0, tmin = 0, tmax = 0, lags = 0;
    int zwords = 0, indwords = 0, instwords = 0, wwords = 0;
    std::string zimac, timac, lvmac, indmac, instmac, wvmac;  // "_" + the macro names
    std::vector<int> zivarnums, tivals, lvvals, indvars, instvars, wvarnums;
    int ninst = 0;   // q, the instrument columns
    int nw = 0;      // W variables
    int nrowz = 0;   // T'
    int first = 0;   // first observation of the current panel, 0 before the first
    int curid = 0;   // the panel in hand
    double whw = 0;  // running total of _xtwhw
    std::vector<abmat> mats;  // in creation order
    abmat* zi = nullptr;
};

// The internal error 298 with its detail (none when null).
int xtaerr(const char* detail);
// Makes the matrices of z.mats (zimat the scratch Z_i among them), walks the panels 1..imax
// adding each panel's products, and for _xtwhw sets r(wHw). 0 or a code; the caller drops the
// matrices this call made (every one on a failure, the scratch ones otherwise).
int xtab_panels(zwidf& z, const std::string& zimat);

}  // namespace dorir
