// Fixed-layout records of saved estimator states (named objects of kind 5 whose level field is
// the usb kind): the regression state "regress" (usb kind 2), which regression-type
// estimators write and the display, predict, test and the e(V) request read back, and the
// state "gamma" (usb kind 5) of results posted by programs.
#pragma once
#include "engine/base/base.h"

namespace dorir {

enum : int { USB_SPA = 2, USB_UML = 5 };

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
// "probit", "facml"; usb kind 3, length the number of coefficients). The Vuro vector form
// carries the doubles from ll on, the int32 fields and the flags in this order.
struct s_qdv {
    double ll;          // final log likelihood
    double ll_0;        // log likelihood of the constant-only model
    double tol;         // coefficient tolerance
    double ltol;        // log-likelihood tolerance
    double nrtol;       // scaled-gradient tolerance; negative when switched off
    double ymean;       // outcome mean
    double ysd;         // outcome standard deviation
    double postot;      // sum of the outcome
    double negtot;      // N less it
    double wcls[4];     // weighted classification sums by 2 outcome + predicted
    double wdet[2];     // weighted determined sums by predicted outcome
    i32 model;          // model code: 3 probit, 4 logit; 1 no perfect-prediction checks
    i32 nanc;           // ancillary parameters
    i32 nreg;           // regressors (k less the constant)
    i32 iters;          // iterations done
    i32 N_cdf;          // determined observations predicted 0
    i32 N_cds;          // determined observations predicted 1
    i32 N;              // observations (sum of weights, to the nearest integer)
    i32 offset;         // offset variable; 0 none
    i32 cls00;          // classification counts: outcome 0 predicted 0
    i32 k;              // coefficients
    i32 cls01;          // outcome 0 predicted 1
    i32 cls10;          // outcome 1 predicted 0
    i32 iterate;        // iteration limit
    i32 cls11;          // outcome 1 predicted 1
    i32 lastest;        // the estimation code
    u8 cons;            // the model has a constant
    u8 collinear;       // 1 skips the collinearity check
    u8 trace;           // trace flag
    u8 zerocrit;        // zero-criterion flag
    u8 weighted;        // the command has weights
    u8 tolgiven;        // tolerance() was given
    u8 ltolgiven;       // ltolerance() was given
    u8 log;             // the iteration log is shown
    u8 status;          // convergence status 1-4
    u8 spareflag;       // zero
    char depvar[33];    // dependent-variable name
    char depops[20];    // its operator prefix
    char name2[33];     // a second name of the estimator's own
    char crittype[32];  // the criterion's name, default "log likelihood"
    u8 critgiven;       // crittype was given
    void* extra;        // the estimator's additional state while it runs
};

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

// The saved regression state, or null; *k receives its length (the coefficient count).
s_pa* find_spa(int* k);
// The scale of the stored variance for the current estimation: the mse of the regression
// state for estimation classes 1 and 2, 1 for every other class; 301 (no message) when a
// class 1 or 2 estimation has no regression state.
int vce_scale(double* scale);

}  // namespace dorir
