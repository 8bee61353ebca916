// Fixed-layout records of saved estimator states (named objects of kind 5 whose level field is
// the usb kind): the regression state "regress" (usb kind 2), which regression-type
// estimators write and the display, predict, test and the e(V) request read back, and the
// state "gamma" (usb kind 5) of results posted by programs.
#pragma once
#include "engine/base/base.h"

namespace dorir {

enum : int {
    USB_MATRIX = 1,
    USB_SPA = 2,
    USB_QDV = 3,
    USB_MU = 4,
    USB_UML = 5,
    USB_TOB = 6,
    USB_ORD = 7,
    USB_PCMP = 8,
    USB_NLIST = 9,
    USB_STRING = 10,
    USB_ANOVNS = 11,
    USB_ANODBLS = 12,
    USB_NINT = 13,
    USB_MSTRIPE = 15,
    USB_RULES = 17,
};

// The regression state (object "regress"; its length field holds the number of coefficients).
struct s_pa {
    double ysum;        // weighted sum of the dependent variable
    double yss;         // weighted sum of squares of the dependent variable (about its mean when centred)
    double rss;         // residual sum of squares
    double tss;         // total sum of squares
    double mss;         // model sum of squares
    double mse;         // mean squared error: the scale of the stored variance of an ordinary fit
    double r2;          // R-squared
    double r2_a;        // adjusted R-squared
    double F;           // model F statistic
    double spare[4];    // not written by regress (zero)
    double N;           // sum of weights (number of observations when unweighted)
    i32 df_r;           // residual degrees of freedom
    i32 df_t;           // total degrees of freedom
    i32 rank;           // coefficients not dropped, constant included
    i32 df_m;           // model degrees of freedom
    i32 stepwise;       // -1; 0 or more marks a stepwise fit
    char depvar[33];    // dependent-variable name
    char depops[20];    // its time-series operator prefix ("" when none)
    u8 cons;            // a constant is in the model
    u8 hascons;         // the hascons option was given
    u8 nonfreq;         // weights were given and are not frequency weights
    u8 centred;         // the cross products were taken about the means
    u8 flags[4];        // not written by regress (zero)
};
static_assert(sizeof(s_pa) == 200, "regression state layout");

// The control and result record of the built-in maximum-likelihood estimators (objects
// "probit", "facml"; usb kind 3, length the number of coefficients): options filled by mlopts,
// counts by the model reduction (qdvredux), results by the optimizer (doopt). The Vuro vector
// form carries the doubles from ll on, the int32 fields and the flags in this order.
struct s_qdv {
    double ll;          // final log likelihood (missing when the criterion was missing)
    double ll_0;        // log likelihood of the constant-only model, or missing
    double tol;         // coefficient tolerance (1e-4)
    double ltol;        // log-likelihood tolerance (0)
    double nrtol;       // scaled-gradient tolerance (1e-5); negative when switched off
    double ybar;        // outcome mean over the sample
    double ysd;         // outcome standard deviation
    double npos;        // positive outcomes (sum of weights when weighted)
    double nneg;        // zero outcomes (the same)
    double wcell[4];    // weight sums by cell: (0, eta<0), (0, eta>=0), (1, eta<0), (1, eta>=0)
    double wcdf;        // weight sum of the completely determined failures
    double wcds;        // weight sum of the completely determined successes
    i32 ncell[4];       // observations by cell, order of wcell
    i32 ncdf;           // completely determined failures
    i32 ncds;           // completely determined successes
    i32 N;              // observations (sum of weights, to the nearest integer)
    i32 offset;         // offset variable; 0 none
    i32 df_m;           // coefficients less the constant
    i32 k;              // coefficients
    i32 kfull;          // parameters before constraints (unused by these estimators)
    i32 nanc;           // trailing ancillary parameters shown apart in the table
    i32 iterate;        // iteration limit
    i32 iter;           // iterations done
    i32 model;          // model code, also lastest: 3 probit, 4 logit, 8 tobit, 9 cnreg, 13/14
                        // ordered probit/logit; 21 and 22 probit and logit without the rules
    u8 cons;            // the model has a constant
    u8 keepcoll;        // 1 keeps collinear regressors in the reduction
    u8 trace;           // show the coefficients at each iteration
    u8 weighted;        // weights were in force
    u8 nonfreq;         // weights were given and are not frequency weights
    u8 tolgiven;        // tolerance() was given
    u8 ltolgiven;       // ltolerance() was given
    u8 log;             // the iteration log is shown
    u8 stopzero;        // convergence as soon as the criterion is exactly 0
    u8 conv;            // convergence status 1-4 (doopt)
    char depvar[33];    // outcome name
    char depop[20];     // its operator prefix
    char name2[33];     // a second name of the estimator's own
    char crittype[32];  // the criterion's name, default "log likelihood"
    u8 critgiven;       // crittype() was given
    void* estrec;       // the estimator's own record while it fits (meaningless once stored)
};

// The state of censored normal regression (object "tobit"; its length field holds the number
// of coefficients).
struct s_tob {
    double ul;       // right-censoring limit (missing until set)
    double ll;       // left-censoring limit (missing until set)
    double nleft;    // left-censored observations (sum of weights under fweights and iweights)
    double nunc;     // uncensored observations (the same)
    double nright;   // right-censored observations (the same)
    i32 censvar;     // the censoring variable of _cnreg; 0 for _tobit
    u8 ulgiven;      // ul or ul(#) was given
    u8 llgiven;      // ll or ll(#) was given
};

// The state of multinomial logit (object "mlogit"; its length field holds the number of
// outcomes). The two pointers serve the fit only and mean nothing once the record is saved.
constexpr int MU_MAXOUT = 50;
struct s_mu {
    double base;               // the base outcome's value (missing: none given, before the choice)
    double val[MU_MAXOUT];     // the outcome values, ascending
    double freq[MU_MAXOUT];    // the weighted frequency of each
    i32 ibase;                 // position of the base outcome among the values
    i32 nout;                  // outcomes J
    i32* map;                  // constrained fit: per parameter -(f+1) free number f, or the constraint row
    const char* cnslist;       // the constraints() text
    u8 cnsgiven;               // constraints() had a non-empty argument
};

// The outcome table of the ordered models (object "oprobit").
constexpr int ORD_MAXCAT = 50;
struct s_ord {
    double val[ORD_MAXCAT];   // the distinct outcome values, ascending
    double prop[ORD_MAXCAT];  // the weighted share of each value in the sample
    i32 ncat;                 // categories in use (at most ORD_MAXCAT)
};

// One perfect-prediction rule (the saved state "rules" holds up to matsize of them; its length
// field is the number stored). Kinds: 1 variable != value predicts the outcome, 2 variable >
// value and 3 variable < value predict the data except for the subsample variable == value,
// 4 the variable was dropped because of collinearity.
#pragma pack(push, 1)
struct s_rule {
    double value;   // the value in the rule
    i32 nobs;       // observations the rule left out
    char name[33];  // the variable ("_cons" for the constant)
    char ops[20];   // its time-series operator prefix without the dot, "" when none
    u8 kind;        // 1-4
    u8 outcome;     // 1 success, 0 failure, 2 for kinds 2 and 3
    u8 pad[5];      // zero
};
#pragma pack(pop)
static_assert(sizeof(s_rule) == 72, "rule record layout");

// The state of results posted by a program (object "gamma").
struct s_uml {
    i32 nobs;          // observations; 1000000 when no count was given
    i32 ncoef;         // coefficients; -1 when no b was posted
    u8 haseq;          // the coefficient names carry equation names
    u8 bposted;        // b was posted
    u8 vposted;        // V was posted
    char depname[54];  // dependent-variable name(s)
};
static_assert(sizeof(s_uml) == 68, "gamma record layout");

// The state of factor and principal-component analysis (object "factor", usb kind 8, its
// length the number of variables kept). One state at a time; rotation and scoring update it.
struct s_pcmp {
    double mineigen;    // eigenvalue threshold for retaining factors (5e-6; 1 for pcf)
    double ltol;        // rotation: relative convergence tolerance of the criterion
    double power;       // ml: the smallest fit value seen; after promax rotation: the power
    double ll0;         // ml: log likelihood of the independence model
    i32 nobs;           // observations used
    void* work;         // scratch vector while a run lasts; null in every saved record
    i32 nvars;          // p, variables kept after dropping zero-variance ones
    i32 nfactors;       // k, factors or components retained
    i32 nrotfactors;    // factors taking part in rotation
    i32 method;         // 0 pc, 1 pcf, 2 pf, 3 ml, 4 ipf
    i32 rotmethod;      // 0 none, 1 varimax, 2 promax
    i32 bartlett;       // scoring by Bartlett's method
    i32 nscore;         // factors scored
    i32 rotscore;       // scoring uses the rotated loadings
    i32 nevals;         // ml: evaluations of the fit in the current optimisation
    i32 ipfiter;        // ipf: citerate(#); -1 until convergence
    i32 protect;        // ml: protect(#); -1 random
    u8 covariance;      // pc: the covariance matrix is analysed
    u8 wscale;          // the weight was the scaled kind (kept, not read)
    u8 format;          // means table in the variables' formats
    u8 constant;        // pc: variables centred
    u8 means;           // print the means table
    u8 coinv;           // "Co" holds the inverse correlation matrix
    u8 rotated;         // a rotation has been stored
    u8 generate;        // scoring generates variables
    u8 heywood;         // ml: a uniqueness reached its bound in the last step
    u8 trace;           // rotation trace
    u8 autofactors;     // factors() was not given
    u8 horst;           // Horst row normalisation in rotation
    char tag[33];       // text slot, neither read nor written by the factor commands
};
static_assert(sizeof(s_pcmp) == 144, "factor state layout");

// The saved regression state, or null; *k receives its length (the coefficient count).
s_pa* find_spa(int* k);
// The scale of the stored variance for the current estimation: the mse of the regression
// state for estimation classes 1 and 2, 1 for every other class; 301 (no message) when a
// class 1 or 2 estimation has no regression state.
int vce_scale(double* scale);

}  // namespace dorir
