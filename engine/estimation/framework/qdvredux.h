// Model reduction before a maximum-likelihood fit (qdvredux) and the helpers of the likelihood
// passes. For the binary-outcome models the perfect-prediction rules first drop regressors
// that predict the outcome perfectly, with the observations they determine, each decision
// recorded as a rule (the saved state "rules", printed as notes, posted as e(rules)); for
// every model the collinear regressors are then dropped, and with the check flag the
// least-squares starting values ("_b"), the means ("mns"), the coefficient names ("colnames")
// and the sample counts are posted. qdvinit, qdvidx and qdvclos open a pass of an evaluator,
// read one observation (counting those the cut-off calls completely determined) and complete
// its Hessian.
#pragma once
#include "engine/base/base.h"
#include "engine/base/loopstate.h"

namespace dorir {

struct s_qdv;
struct s_rule;

// Reduces the caller's command line: its list (position 0 the outcome, 1.. the regressors),
// observation range and weight. check 1: the estimator's reduction (rules for models 3 and 4,
// posting); check 0: only removes the collinear regressors of the list and prints their notes.
// The regressors dropped leave line's list, and on every exit that list becomes the current
// command's (publish_cmdline), which the passes below and the estimator's later steps read.
// 0, -2 (the model cannot be estimated: the caller's ret2000 makes it 2000) or a code; every
// failure leaves e() cleared.
int qdvredux(cmdline* line, int check, s_qdv* rec, int newline);

// Stores a rule in "rules" (9522 when matsize rules are stored, 950 when no room).
int add_rule(const s_rule* rule);
// Prints the note of one rule.
void pr_rule(const s_rule* rule);
// A blank line and every stored rule's note again (redisplay); the Break code.
int pr_rules();
// e(rules): one row per stored rule (kind, value, outcome, observations left out), or a 1 x 4
// zero matrix. 0 or 950.
int erulesmat();

// Opens a pass: zeroes the cell and determined counts (and their weight sums), f, and with
// mode 1 g and the upper triangle of H, with mode 2 g and the whole k x k block of H.
void qdvinit(s_qdv* q, double* f, double* g, double* H, int mode);
// Reads observation obs of a pass: 0 skip (outside the sample), 1 use. y = outcome class - 1;
// x = the regressors (then 1 for the constant); eta = x'b (+ offset), never clamped; w = the
// weight (1 without weights). Counts the cells as it goes, and as completely determined an
// observation beyond the cut-off c on the side of its outcome (which is used all the same).
int qdvidx(s_qdv* q, const double* b, int obs, int* y, double* x, double* eta, double c, double* w);
// Reads the regressors of observation obs (then 1 for the constant when q->cons) into x and
// returns x'b over them plus the offset; for evaluators that do not use the cut-off.
double qdvrow(const s_qdv* q, const double* b, int obs, double* x);
// With flag, mirrors the upper triangle of H's k x k block into the lower. The Break code.
int qdvclos(s_qdv* q, double* H, int flag);

}  // namespace dorir
