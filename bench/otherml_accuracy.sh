#!/usr/bin/env bash
# Accuracy of conditional logit, multinomial logit, quantile regression and the GEE beta pass
# against references R computes in the same run, on deterministic data of 1,500 observations
# and 5 covariates (x_j = frac(i sqrt(p_j)) - 1/2, noise u = frac(i sqrt(31)), latent
# 0.2 + sum (j - 3)/2 x_j + logistic noise) that Dorir writes with 17 significant digits and R
# reads back: _clogit (groups of 5, the 2 largest latent values positive) against
# survival::clogit(method = "exact") polished by Newton steps with the exact-likelihood
# derivatives R's coxph reports; _mlogit (4 outcomes, base outcome 1) against nnet::multinom
# polished by Newton steps with the analytic information; _qreg (the median) against
# quantreg::rq(method = "br"); and _GEEBT iterated to convergence (log link, Poisson family,
# an exchangeable working correlation of .3 held fixed, panels of 5) against
# gee::gee(corstr = "fixed"). Prints the smallest log relative error (LRE, agreeing significant
# digits) over the coefficients, over the standard errors, and of the log likelihood or the
# criterion. DORIR names the program (default: the Release build).
#   bench/otherml_accuracy.sh
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/deps.sh" --bench
if [ -z "${DORIR:-}" ]; then
  build="$top/build/bench"
  cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDORIR_TESTS=OFF >/dev/null
  cmake --build "$build" --target dorir-wx >/dev/null
  DORIR="$build/bin/dorir-wx"
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

cat > fit.do <<'DOFILE'
set obs 1500
local p "2 3 5 7 11"
local eta "0.2"
forvalues j = 1/5 {
	local pj : word `j' of `p'
	generate double x`j' = mod(_n * sqrt(`pj'), 1) - 0.5
	local eta "`eta' + ((`j' - 3) / 2) * x`j'"
}
generate double u = mod(_n * sqrt(31), 1)
generate double z = `eta' + ln(u / (1 - u))
generate long g = ceil(_n / 5)
generate long i = _n
sort g z
by g: generate byte yc = _n > 3
sort i
generate byte ym = 1 + (z > -1) + (z > 0) + (z > 1)
generate long yp = floor(exp(0.3 + 0.5*x1 - 0.4*x2 + 0.3*u*2))
tempname f
file open `f' using data.csv, write replace
file write `f' "x1,x2,x3,x4,x5,z,g,yc,ym,yp" _n
forvalues n = 1/1500 {
	file write `f' %24.17e (x1[`n']) "," %24.17e (x2[`n']) "," %24.17e (x3[`n']) "," %24.17e (x4[`n']) "," %24.17e (x5[`n']) "," %24.17e (z[`n']) "," (g[`n']) "," (yc[`n']) "," (ym[`n']) "," (yp[`n']) _n
}
file close `f'
local opts "tolerance(1e-13) nrtolerance(1e-20) nolog"
quietly _clogit yc x1 x2 x3 x4 x5, group(g) `opts'
foreach n in x1 x2 x3 x4 x5 {
	display "R clogit b `n' " %24.17e _b[`n']
	display "R clogit se `n' " %24.17e _se[`n']
}
display "R clogit ll ll " %24.17e e(ll)
quietly _mlogit ym x1 x2 x3 x4 x5, baseoutcome(1) `opts'
forvalues e = 2/4 {
	foreach n in x1 x2 x3 x4 x5 _cons {
		display "R mlogit b `e':`n' " %24.17e [`e']_b[`n']
		display "R mlogit se `e':`n' " %24.17e [`e']_se[`n']
	}
}
display "R mlogit ll ll " %24.17e e(ll)
quietly _qreg z x1 x2 x3 x4 x5
matrix b = get(_b)
local k = 0
foreach n in x1 x2 x3 x4 x5 _cons {
	local k = `k' + 1
	display "R qreg b `n' " %24.17e b[1,`k']
}
display "R qreg ll ll " %24.17e r(sum_adev)
* GEE: Poisson family, log link, a fixed exchangeable working correlation, panels of 5.
generate double mui = 0
generate w = 1
generate N = 1
matrix R = J(5,5,.3) + .7*I(5)
global S_X_link log
global S_X_mvar poiss
global S_X_corr fixed
matrix b1 = J(1,6,0)
forvalues it = 1/50 {
	quietly replace mui = b1[1,1]*x1 + b1[1,2]*x2 + b1[1,3]*x3 + b1[1,4]*x4 + b1[1,5]*x5 + b1[1,6]
	quietly _GEEBT x1 x2 x3 x4 x5, mui(mui) N(N) by(g) wvar(w) depv(yp) xx(XX) xy(XY) b1(b1) R(R) n(5)
	matrix b1 = (invsym(XX)*XY)'
}
local k = 0
foreach n in x1 x2 x3 x4 x5 _cons {
	local k = `k' + 1
	display "R gee b `n' " %24.17e b1[1,`k']
}
DOFILE
"$DORIR" -q -b do fit.do
grep '^R ' fit.log | sed 's/^R //' > dorir.txt

Rscript --vanilla - <<'RCODE' > ref.txt
suppressMessages({ library(survival); library(nnet); library(quantreg); library(gee) })
d <- read.csv("data.csv")
X <- as.matrix(d[, paste0("x", 1:5)])
xn <- colnames(X)
out <- function(model, names, b, se = NULL) {
  for (k in seq_along(names)) {
    cat(model, "b", names[k], sprintf("%.17e", b[k]), "\n")
    if (!is.null(se)) cat(model, "se", names[k], sprintf("%.17e", se[k]), "\n")
  }
}
# Conditional logit: the exact partial likelihood, refined until the step vanishes.
fit <- clogit(yc ~ x1 + x2 + x3 + x4 + x5 + strata(g), data = d, method = "exact",
              control = coxph.control(eps = 1e-14, iter.max = 100, toler.chol = 1e-15))
out("clogit", xn, coef(fit), sqrt(diag(vcov(fit))))
cat("clogit ll ll", sprintf("%.17e", fit$loglik[2]), "\n")
# Multinomial logit with base outcome 1: Newton steps with the analytic information.
Z <- cbind(X, 1); J <- 4; K <- ncol(Z); Y <- outer(d$ym, 1:J, "==") * 1
m <- multinom(factor(ym) ~ x1 + x2 + x3 + x4 + x5, data = d, trace = FALSE, maxit = 1000, reltol = 1e-16)
B <- t(coef(m))[c(2:6, 1), ]
for (it in 1:30) {
  E <- cbind(1, exp(Z %*% B)); P <- E / rowSums(E)
  g <- as.vector(crossprod(Z, Y[, -1] - P[, -1]))
  H <- matrix(0, K * (J - 1), K * (J - 1))
  for (a in 1:(J - 1)) for (c in 1:(J - 1)) {
    w <- P[, a + 1] * ((a == c) - P[, c + 1])
    H[(a - 1) * K + 1:K, (c - 1) * K + 1:K] <- -crossprod(Z, Z * w)
  }
  B <- B - matrix(solve(H, g), K, J - 1)
}
E <- cbind(1, exp(Z %*% B)); P <- E / rowSums(E)
se <- sqrt(diag(solve(-H)))
nm <- c(); for (e in 2:J) nm <- c(nm, paste0(e, ":", c(xn, "_cons")))
out("mlogit", nm, as.vector(B), se)
cat("mlogit ll ll", sprintf("%.17e", sum(log(P[cbind(1:nrow(d), d$ym)]))), "\n")
# Median regression: twice the check function is the sum of absolute deviations.
q <- rq(z ~ x1 + x2 + x3 + x4 + x5, data = d, method = "br")
out("qreg", c(xn, "_cons"), coef(q)[c(2:6, 1)])
cat("qreg ll ll", sprintf("%.17e", sum(abs(resid(q)))), "\n")
# GEE with the working correlation held fixed.
Rm <- matrix(0.3, 5, 5); diag(Rm) <- 1
ge <- suppressMessages(gee(yp ~ x1 + x2 + x3 + x4 + x5, id = g, data = d, family = poisson, corstr = "fixed",
                          R = Rm, tol = 1e-14, maxiter = 200, silent = TRUE))
out("gee", c(xn, "_cons"), coef(ge)[c(2:6, 1)])
RCODE

echo "smallest LRE against the R reference (1,500 observations, 5 covariates)"
printf '%-10s %8s %8s %8s\n' model coef "std.err" "ll/crit"
awk 'NR == FNR {ref[$1 " " $2 " " $3] = $4; next}
     {key = $1 " " $2 " " $3; if (!(key in ref)) next; r = ref[key] + 0; d = $4 + 0;
      e = (d == r) ? 16 : -log((d > r ? d - r : r - d) / (r < 0 ? -r : r)) / log(10); if (e > 16) e = 16;
      k = $1 " " $2; if (!(k in lre) || e < lre[k]) lre[k] = e}
     END {split("clogit mlogit qreg gee", ms, " ");
          for (i = 1; i <= 4; i++) {
            printf "%-10s", ms[i]
            split("b se ll", ks, " ")
            for (j = 1; j <= 3; j++) { k = ms[i] " " ks[j]; if (k in lre) printf " %8.1f", lre[k]; else printf " %8s", "-" }
            printf "\n"
          }}' ref.txt dorir.txt
