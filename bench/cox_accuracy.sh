#!/usr/bin/env bash
# Accuracy of cox against references R computes in the same run: deterministic data of 700
# observations and 3 covariates (x_j = frac(i sqrt(p_j)) - 1/2), integer exit times with many
# ties (t = ceil(-10 log(u) exp(-eta)), u = frac(i sqrt(31))) and a fifth of them censored.
# Breslow, Efron and the exact partial likelihood go against survival::coxph() (ties "breslow",
# "efron", "exact"; robust = TRUE for the robust standard errors, scaled by sqrt(N/(N - 1)),
# the small-sample factor cox applies) with the convergence tolerance at its floor, so that
# its Newton steps polish the estimates; the exact marginal likelihood goes against a direct R
# implementation with the same 15-point Gauss-Laguerre rule, maximised by optim() with a
# finite-difference Hessian. Prints the smallest log relative error (LRE, agreeing significant
# digits) per method over the coefficients, the standard errors, the log likelihood and the
# martingale residuals.
#   bench/cox_accuracy.sh
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build="$top/build/bench"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDORIR_TESTS=OFF >/dev/null
cmake --build "$build" --target dorir-wx >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

cat > fit.do <<'DOFILE'
set obs 700
local p "2 3 5"
local eta "0"
forvalues j = 1/3 {
	local pj : word `j' of `p'
	generate double x`j' = mod(_n * sqrt(`pj'), 1) - 0.5
	local eta "`eta' + (`j' - 2) * x`j'"
}
generate double u = mod(_n * sqrt(31), 1)
generate double t = ceil(-10 * ln(u) * exp(-(`eta')))
generate byte d = mod(_n * sqrt(37), 1) > 0.2
local opts "dead(d) tolerance(1e-12) nrtolerance(1e-18) nolog"
foreach m in breslow efron exactp exactm {
	quietly cox t x1 x2 x3, `opts' `m' mgale(m)
	foreach n in x1 x2 x3 {
		display "R `m' b `n' " %24.17e _b[`n']
		display "R `m' se `n' " %24.17e _se[`n']
	}
	display "R `m' ll ll " %24.17e e(ll)
	if "`m'" == "breslow" | "`m'" == "efron" {
		forvalues i = 1/700 {
			display "R `m' mg `i' " %24.17e m[`i']
		}
		quietly cox t x1 x2 x3, `opts' `m' robust
		foreach n in x1 x2 x3 {
			display "R `m' rse `n' " %24.17e _se[`n']
		}
	}
	drop m
}
DOFILE
"$build/bin/dorir-wx" -q -b do fit.do
grep '^R ' fit.log | sed 's/^R //' > dorir.txt

Rscript --vanilla - <<'RCODE' > ref.txt
suppressMessages(library(survival))
n <- 700; i <- seq_len(n); p <- c(2, 3, 5)
X <- sapply(1:3, function(j) (i * sqrt(p[j])) %% 1 - 0.5); colnames(X) <- paste0("x", 1:3)
u <- (i * sqrt(31)) %% 1
eta <- drop(X %*% ((1:3) - 2))
t <- ceiling(-10 * log(u) * exp(-eta)); d <- as.numeric((i * sqrt(37)) %% 1 > 0.2)
ctl <- coxph.control(eps = 1e-14, iter.max = 200, toler.chol = 1e-15)
put <- function(m, what, names, v) for (k in seq_along(names)) cat(m, what, names[k], sprintf("%.17e", v[k]), "\n")
for (m in c("breslow", "efron", "exactp")) {
  f <- coxph(Surv(t, d) ~ X, ties = if (m == "exactp") "exact" else m, control = ctl)
  put(m, "b", colnames(X), coef(f)); put(m, "se", colnames(X), sqrt(diag(vcov(f))))
  cat(m, "ll ll", sprintf("%.17e", f$loglik[2]), "\n")
  if (m != "exactp") {
    put(m, "mg", seq_len(n), residuals(f, type = "martingale"))
    fr <- coxph(Surv(t, d) ~ X, ties = m, control = ctl, robust = TRUE)
    put(m, "rse", colnames(X), sqrt(diag(vcov(fr)) * n / (n - 1)))
  }
}
# The exact marginal likelihood with the 15-point Gauss-Laguerre rule (Golub-Welsch nodes).
J <- matrix(0, 15, 15); diag(J) <- 2 * (0:14) + 1
for (k in 1:14) J[k, k + 1] <- J[k + 1, k] <- k
ev <- eigen(J, symmetric = TRUE); nodes <- ev$values; wts <- ev$vectors[1, ]^2
times <- sort(unique(t[d == 1]))
mll <- function(b) {
  r <- exp(drop(X %*% b)); ll <- 0
  for (s in times) {
    f <- which(t == s & d == 1); S <- sum(r[t >= s]) - sum(r[f])
    if (length(f) == 1) { ll <- ll + log(r[f]) - log(S + r[f]); next }
    if (S <= 0) next
    ll <- ll + log(sum(wts * sapply(nodes, function(z) prod(1 - exp(-r[f] * z / S)))))
  }
  ll
}
start <- coef(coxph(Surv(t, d) ~ X, ties = "efron"))
o <- optim(start, function(b) -mll(b), method = "BFGS", control = list(reltol = 1e-15, maxit = 1000), hessian = TRUE)
put("exactm", "b", colnames(X), o$par); put("exactm", "se", colnames(X), sqrt(diag(solve(o$hessian))))
cat("exactm ll ll", sprintf("%.17e", -o$value), "\n")
RCODE

echo "smallest LRE against the R reference (700 observations, 3 covariates, tied times)"
printf '%-8s %8s %8s %8s %8s %8s\n' ties coef "std.err" "log lik" mgale "robust"
awk 'NR == FNR {ref[$1 " " $2 " " $3] = $4; next}
     {key = $1 " " $2 " " $3; r = ref[key] + 0; d = $4 + 0; s = (r < 0 ? -r : r); if (s < 1e-300) s = 1;
      e = (d == r) ? 16 : -log((d > r ? d - r : r - d) / s) / log(10); if (e > 16) e = 16;
      k = $1 " " $2; if (!(k in lre) || e < lre[k]) lre[k] = e}
     END {split("breslow efron exactp exactm", ms, " ");
          for (i = 1; i <= 4; i++) {
            m = ms[i]; printf "%-8s %8.1f %8.1f %8.1f", m, lre[m " b"], lre[m " se"], lre[m " ll"];
            if ((m " mg") in lre) printf " %8.1f %8.1f\n", lre[m " mg"], lre[m " rse"]; else printf " %8s %8s\n", "-", "-" }}' ref.txt dorir.txt
