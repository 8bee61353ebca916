// The road of estimation results into e(): the estimation-sample variable "(e)" and the
// sample-marking pass, the abandon steps, the standard e() postings, the estimation classes
// and equation lookups, and small option helpers shared by estimators.
#pragma once
#include <span>

#include "engine/base/base.h"

namespace dorir {

extern int fastaccess0;  // sample marker of the estimation in progress ("(e)" or a work byte)
extern int fastaccess1;  // long work variable: 1 the first variable is 0, 2 otherwise, 0 not used
extern int fastaccess2;  // double work variable holding each observation's weight
extern u8 anysumok;      // skip the minimum-observations test of setfa

// Adds the sample marker "(e)" (a byte system variable, committed) and gives its number.
int addesample(int* var);
int dclestcmd();
int createfa0(int have_e);
// Marks the sample of cl in the marker (have_e: "(e)", else a work byte made here) and fills the
// work variables: an observation is in when it lies in cl's range, meets its if clause, has
// every variable of its list and mustvar1..3 (those given) nonmissing and a usable weight. kind
// 3 also makes the long work variable. 0, 2000/2001 (too few), or a return code. With
// oneisnone a sample of one observation is refused as none is ("no observations", 2000), for
// the estimators whose rule that is (regress).
struct cmdline;
int setfa(const cmdline& cl, int have_e, int kind, int mustvar1, int mustvar2, int mustvar3, bool oneisnone = false);
// Abandons the estimation: e() is cleared (and "(e)" dropped with dropsample), and a transaction
// open around the fit leaves it empty when it fails (esttxn.h). 1 after Break, else 950.
int ab_est(int dropsample);
int ab_tmp();

int estval_save_clustvar(const char* text);
int estval_save_vcetype(const char* text);
int estval_resave_vcetype(const char* text);
int estval_save_N_clust(int n);
void estval_erase_N_clust();
void estval_erase_clustvar();
// e(N_clust), e(clustvar), e(vcetype), e(prefix), or the global macro of the older form, into
// buf (at most 243 characters, cut to fit); returns buf.
char* estval_use_N_clust(std::span<char> buf);
char* estval_use_clustvar(std::span<char> buf);
char* estval_use_vcetype(std::span<char> buf);
char* estval_use_prefix(std::span<char> buf);

void post_weight();
int ml_post(int wald, double N, double df_m, double df_r, int offsetvar, double ll_0, double ll, double stat);
int ml_repost_chi2(int wald, double df_m, double chi2);
void set_old_usresult();
int postcmds(const char* cmd, const char* depvar);
int postcmd(const char* cmd, int varno);

// The class of the current estimation (0 none or not supported).
int leclass();
int trystr(const char* text);
int getereqno(const char* text);
// The name of equation col (0-based) of the current estimation into buf (cut to fit; 40 bytes
// hold it); returns buf.
char* veqno(int col, std::span<char> buf);
// Elements a and b (b < n) of a stripe carry the same equation name.
struct mstripedf;
bool eqnamsam(const mstripedf* s, int a, int b, int n);
// The columns first..last-1 of equation k (0-based) in "colnames"; 1 when there is none.
int umlrange(int k, int* first, int* last);

int tolopt(const char* name, int minabbrev, double* value, int* given, double dflt);
// The maximum-likelihood options into rec, each with the caller's minimum abbreviation
// (offset_min 0: no offset option): iterate(#) (default the maxiter setting, 0-16000),
// tolerance(#), ltolerance(#), nrtolerance(#) or nonrtolerance, trace, log/nolog (default the
// record's log flag; trace turns it on), offset(varname) and crittype(text). 0 or a code.
struct s_qdv;
int mlopts(s_qdv* rec, int iter_min, int tol_min, int ltol_min, int trace_min, int log_min, int offset_min);
// With robust and no crittype() given, the criterion label becomes "log pseudolikelihood".
void reset_ll_str(std::span<char> crittype, int robust, int given);
// e(scorevars): the names of count variables from firstvar on; nothing when out of range.
int ml_post_score(int firstvar, int count);
int e_val(const char* name, int dflt);
int findlong(const char* option, int minabbrev, int* out, int dflt);
int chknames(const char* text);
void chopsortlist(int var);
// "dd Mon yyyy" into buf (cut to fit; 16 bytes hold it); 1 and " invld date" for an impossible
// date.
int mkwdate(std::span<char> buf, int month, int day, int year);

}  // namespace dorir
