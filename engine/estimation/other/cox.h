// The Cox proportional-hazards family: the control record of one cox command, the sample held
// in memory as sorted entry and exit records, the partial-likelihood walk with its ties
// methods and the gamma frailty penalty, and the passes that follow the fit (risk scores,
// baseline functions, martingale, score and Schoenfeld residuals).
// commands/estimation/other/coxcmd.cpp is the command: its options and output; coxfit.cpp the
// sample and the fit; coxrec.cpp the records and their order; coxlf.cpp the walk; coxexact.cpp
// the exact likelihoods for tied failures; coxresid.cpp the follow-up passes.
#pragma once
#include <string>
#include <vector>

#include "engine/base/base.h"
#include "engine/estimation/framework/robust.h"
#include "engine/expr/mathfn.h"

namespace dorir {

struct s_qdv;

// Ties methods (HandleTies).
enum : int { TIES_BRESLOW = 1, TIES_EFRON = 2, TIES_EXACTM = 3, TIES_EXACTP = 4 };
// Record types.
enum : u8 { REC_FAIL = 1, REC_ENTRY = 2, REC_CENS = 3 };

// One failure time met by a pass that records the risk sets (coxwalk with a run table): what
// the residual and baseline passes need of it. Efron splits a run of m tied failures into m
// steps; every other method has one step.
struct coxrundf {
    int first = 0;       // position of the run's first failure record
    int end = 0;         // one past its last
    double mult = 0;     // multiplier of the time-varying covariates at this time
    double dH = 0;       // hazard increment seen by the members that do not fail here
    double dHf = 0;      // the same for the run's own failures
    double surv = 1;     // conditional survival factor (product over Efron steps)
    double hc = 0;       // baseline hazard contribution
    // Per covariate (k of each): sum over steps of xbar dH-weights for others and for the
    // run's failures, and the step-averaged risk-set mean (Schoenfeld centre).
    std::vector<double> dHx, dHxf, xbarS;
};

// The control record of one cox command (cox_p points at it).
struct coxdf {
    // ---- options ----
    int strata[5] = {};      // strata() variables
    int nstrata = 0;
    std::vector<int> tvc;    // tvc() variables (at most 100)
    int timevar = 0;         // exit time: the first variable of the list
    int t0var = 0;           // t0() variable (0 none)
    int deadvar = 0;         // dead() variable (0: every observation fails)
    int idvar = 0;           // id()/tvid() variable (0 none)
    int offsetvar = 0;       // offset() variable
    int wvar = 0;            // double work variable of the weights (0 unweighted)
    int basevar[3] = {};     // basesurv(), basehc(), basechazard() variables
    int esrfirst = 0;        // first of the esr() variables (user's or work variables)
    int schfirst = 0;        // first of the schoenfeld() variables
    int scafirst = 0;        // first of the scaledsch() variables
    int frailvar = 0;        // gampen() variable
    int nx = 0;              // covariates
    int n = 0;               // observations in the sample
    int K = 0;               // parameters: covariates, tvc variables, frailty groups
    int G = 0;               // frailty groups (largest gampen() value)
    double totw = 0;         // sum of the weights of the sample
    double theta = 0;        // theta()
    char matfrom[33] = {};   // matfrom() matrix name
    u8 matfromgiven = 0, subject = 0, plainsums = 0, refine = 1, testb = 0, esrgiven = 0, schgiven = 0,
       scagiven = 0, tiesfound = 0, adjust = 1, tvcgiven = 0, frailty = 0, evalonly = 0;
    robustdf rob;            // robust control; rob.scorevar is the mgale() variable
    std::string texp;        // texp() text
    std::string lnfname, gradname, hessname;
    // ---- the sample in memory (positions 0..n-1, in observation order) ----
    std::vector<int> obs;      // observation number of each position
    std::vector<double> x;     // n rows of nx covariates then the tvc values
    std::vector<double> t;     // exit time
    std::vector<double> t0;    // entry time
    std::vector<double> w;     // weight (1 unweighted)
    std::vector<double> off;   // offset (0 without)
    std::vector<double> mult;  // texp() value at a failure (else the exit time)
    std::vector<u8> fail;      // 1 fails at its exit
    std::vector<int> grp;      // frailty group 0..G-1
    std::vector<int> srank;    // stratum rank
    // ---- the sorted records: +(p+1) entry of position p, -(p+1) its exit ----
    std::vector<int> rec;
    std::vector<u8> sstart;    // the record opens a stratum
};

extern coxdf* cox_p;
extern int HandleTies;

// ---- the fit (coxfit.cpp) ----
// Marks the sample of the parsed list (c.timevar its first variable), reduces the model, reads
// and sorts the records and fits (or, with lnf(), gradient() or hessian(), evaluates) the model
// of s_qdv q, posting the results into e(); 0 or a code (2000 for a reduction that leaves no
// observations).
int cox2set(coxdf& c, s_qdv* q);
// Writes text at the error level with a new line; returns rc.
int coxerrmsg(const std::string& text, int rc);

// ---- records (coxrec.cpp) ----
// Reads the marked sample (fastaccess1 non-zero) into cox_p's arrays; 0 or a code.
int coxload();
// Implied entry times from the subject variable; 0 or 498 after its message.
int fixvt0();
// The texp() values at the failures; 0, 459 or the compiler's code after its message.
int addfoft();
// Sorts the 2n records by stratum, time, type and observation; 0 or the Break code (a failed
// allocation passes to the caller).
int sortdata();
inline int recpos(int r) { return r > 0 ? r - 1 : -r - 1; }
inline u8 rectype(const coxdf& c, int r) { return r > 0 ? REC_ENTRY : (c.fail[recpos(r)] ? REC_FAIL : REC_CENS); }
inline double rectime(const coxdf& c, int r) { return r > 0 ? c.t0[recpos(r)] : c.t[recpos(r)]; }
// Writes the k = nx + ntvc + G covariate values of position p at multiplier a into x and
// returns its linear predictor (offset included).
double setvals(int p, const double* b, double* x, double a);
// The linear predictor alone.
double setindex(int p, const double* b, double a);

// ---- the likelihood walk (coxlf.cpp) ----
// The objective of doopt: minus the log partial likelihood, its gradient and Hessian.
int cox2lf(s_qdv* q, double* b, double* f, double* g, double* H, int deriv);
// Walks the records at b, recording every failure time's risk-set quantities into runs (the
// Breslow form for every method but Efron). 0 or the Break code (a failed allocation passes
// to the caller).
int coxruns(const double* b, std::vector<coxrundf>* runs);
// Allocates the walk's buffers for K parameters (once per fit; coxwalkfree releases them);
// 0, or a failed allocation passes to the caller.
int coxwalkalloc(int K);
void coxwalkfree();

// The running risk-set sums of one walk, each with its compensation term (read as sum + term;
// the term stays 0 under plain sums). S2 and its terms are packed lower triangles.
struct coxaccdf {
    int K = 0;
    bool comp = false;   // compensated sums
    bool needS1 = false, needS2 = false;
    double ll = 0;       // log partial likelihood so far
    double S0 = 0, e0 = 0;
    std::vector<double> S1, e1, S2, e2;
    std::vector<double> hess;  // minus the Hessian of the objective so far (packed lower)
    std::vector<double> x, X;  // one observation's covariates; a run's weighted sum of them
    std::vector<double> F1, F2;  // a run's own sums (Efron) and the exact methods' scratch
    std::vector<double> E, E1, E2;  // exact partial likelihood recursion arrays
    std::vector<double> xbs, abar, dk, C;  // the exact methods' per-run scratch
    std::vector<int> members;  // the pool in position order (exact partial likelihood)
    bool bad = false;          // a risk score overflowed
    double XB = 0, d = 0;      // a run's weighted sum of linear predictors and of weights
    // The risk pool of the exact partial likelihood: positions at risk, doubly linked.
    std::vector<int> next, prev;
    int head = -1;
    void addto(double& s, double& e, double t) const {
        const double old = s;
        s += t;
        if (comp) accumerr(&e, &s, &old, t);
    }
    double s0() const { return S0 + e0; }
    // Adds (sign 1) or removes (sign -1) one observation with covariates x, linear predictor
    // xb and weight w.
    void add(const double* xv, double xb, double w);
    void clear();
    void pooladd(int p);
    void poolrm(int p);
};
inline int tri(int k, int j) { return k * (k + 1) / 2 + j; }  // element (k, j), j <= k

// ---- exact methods (coxexact.cpp) ----
int exactp(coxaccdf& acc, int a, int end, const double* b, bool deriv, double* g);
int exactm(coxaccdf& acc, int a, int end, const double* b, bool deriv, double* g);

// ---- follow-up passes (coxresid.cpp) ----
int findinflu(int k);
int findbaseline();
int cox2follow(const double* b);
int rescal_esr();

}  // namespace dorir
