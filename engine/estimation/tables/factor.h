// Factor analysis and principal components: the saved state (the record s_pcmp "factor" and the
// internal matrices "Nam", "Mean", "SD", "Co", "Ld", "Ev", "Psi", "Psibest", "L", "M", "M2",
// "B", kept as estimation objects), the methods (factor.cpp, factorml.cpp), the rotation
// engine (rotate.cpp) and the tables that the factor, rotation and scoring commands print.
#pragma once
#include <string>
#include <vector>

#include "engine/parse/parse.h"
#include "engine/base/base.h"
#include "engine/matrix/usbstate.h"

namespace dorir {

constexpr int FAC_LASTEST = 7;  // lastest after a factor analysis
enum : int { FAC_PC = 0, FAC_PCF = 1, FAC_PF = 2, FAC_ML = 3, FAC_IPF = 4 };

// A dense row-major matrix of the factor code.
struct facmat {
    int rows = 0, cols = 0;
    std::vector<double> v;
    facmat() = default;
    facmat(int r, int c, double x = 0) : rows(r), cols(c), v(static_cast<size_t>(r) * static_cast<size_t>(c), x) {}
    double& operator()(int i, int j) { return v[static_cast<size_t>(i) * static_cast<size_t>(cols) + static_cast<size_t>(j)]; }
    double operator()(int i, int j) const { return v[static_cast<size_t>(i) * static_cast<size_t>(cols) + static_cast<size_t>(j)]; }
};

// ---- the saved state (internal estimation objects) -------------------------------------------
// Stores m under name as a full (or, with sym, symmetric) internal matrix; 0 or 950.
int facstore(const char* name, const facmat& m, bool sym = false);
// Loads the internal matrix name; false when there is none.
bool facload(const char* name, facmat* m);
bool facexists(const char* name);
void facdrop(const char* name);
// The state record "factor" (stored with a null work pointer); false when there is none.
bool facgetrec(s_pcmp* rec);
int facputrec(const s_pcmp& rec);
// The kept variables' names "Nam".
int facputnames(const std::vector<std::string>& names);
bool facgetnames(std::vector<std::string>* names);

// ---- the methods -------------------------------------------------------------------------------
// Options of one run that are not fields of the record.
struct facopts {
    int notableout = 0;  // no header, tables or tests
    int random = 0;      // ml: random starting uniquenesses
    s_qdv* q = nullptr;  // ml: the optimiser record (filled by mlopts)
    cmdline line;        // the command line: the variables, range, if and weight
};
// The method driver: set-up, extraction, display and saving; 0 or a code.
int pcmp1wrk(s_pcmp* rec, const facopts& o);
int facmlfit(s_pcmp* rec, const facopts& o, facmat* R, std::vector<double>* psi);
// The maximum-likelihood tests from ll and ll0 (display unless quiet); 0 or the Break code.
int fprtest(const s_pcmp& rec, const s_qdv& q, bool show);

// ---- display -----------------------------------------------------------------------------------
// One number in a display format ("." for missing).
std::string facfmt(const char* f, double x);
int prevals(const s_pcmp& rec);
// Loading tables: type 0 unrotated ("Ld"), 1 rotated ("L"), 2 scoring coefficients ("B").
int preval(const s_pcmp& rec, int type);

// ---- rotation ----------------------------------------------------------------------------------
// Rotates "Ld" into "L", "M" (and "M2" for promax) by the settings of rec; with display the
// record is written back and the rotated table printed. 0, 1 after Break, or a code.
int rotate1(s_pcmp* rec, int display);

}  // namespace dorir
