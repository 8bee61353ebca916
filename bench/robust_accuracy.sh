#!/usr/bin/env bash
# Accuracy of _robust and _huber against references R computes in the same run. Deterministic
# data of 3,000 observations: covariates x_j = frac(i sqrt(p_j)) - 1/2 (p = 2, 3, 5), a score
# s = frac(i sqrt(7)) - 1/2, 40 PSUs of 75 observations in 5 strata, sampling weights
# 1 + 3 frac(i sqrt(11)), sampling rates 0.01 h in stratum h and a subpopulation of about 70 %.
# D is the inverse of the cross products of (x, 1). Designs: none and clusters (the uncentred
# sums with crossprod and rowsum), the SRS variance under weights and rates (same), strata and PSUs with weights, and
# strata, PSUs, weights, rates and the subpopulation (survey's svytotal of the score columns).
# _huber with h = residuals, l = 1 against sandwich's vcovHC(type = "HC0"), and with group()
# against vcovCL(type = "HC0", cadjust = FALSE). Prints the smallest log relative error (the
# number of agreeing significant digits) over the elements of each variance.
#   bench/robust_accuracy.sh      (needs R with the survey and sandwich packages:
#                                  scripts/deps.sh --bench)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build="$top/build/bench"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDORIR_TESTS=OFF >/dev/null
cmake --build "$build" --target dorir-wx >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

cat > fit.do <<'DOFILE'
set obs 3000
generate double x1 = mod(_n * sqrt(2), 1) - 0.5
generate double x2 = mod(_n * sqrt(3), 1) - 0.5
generate double x3 = mod(_n * sqrt(5), 1) - 0.5
generate double s = mod(_n * sqrt(7), 1) - 0.5
generate psu = 1 + int((_n - 1) / 75)
generate st = 1 + int((psu - 1) / 8)
generate double w = 1 + 3 * mod(_n * sqrt(11), 1)
generate double f = 0.01 * st
generate sub = mod(_n * sqrt(13), 1) < 0.7
generate double y = 1 + x1 - 2 * x2 + 0.5 * x3 + s
matrix accum A = x1 x2 x3
program define rpost
	matrix D = invsym(A)
	matrix b = J(1, 4, 0)
	matrix colnames b = x1 x2 x3 _cons
	ereturn post b D
end
program define vshow
	args tag name
	matrix V = `name'
	forvalues i = 1/4 {
		forvalues j = 1/`i' {
			display "R `tag' `i' `j' " %24.17e V[`i',`j']
		}
	}
end
rpost
_robust s
vshow none e(V)
rpost
_robust s, cluster(psu)
vshow cluster e(V)
rpost
_robust s [pweight=w], strata(st) psu(psu) fpc(f) vsrs(S)
vshow srs S
rpost
_robust s [pweight=w], strata(st) psu(psu)
vshow strata e(V)
rpost
_robust s [pweight=w], strata(st) psu(psu) fpc(f) subpop(sub)
vshow subpop e(V)
quietly regress y x1 x2 x3
predict double e, residuals
generate one = 1
quietly _huber e one
vshow hc0 e(V)
quietly regress y x1 x2 x3
quietly _huber e one, group(psu)
vshow cl e(V)
DOFILE
"$build/bin/dorir-wx" -q -b do fit.do
grep '^R ' fit.log | sed 's/^R //' > dorir.txt

Rscript --vanilla - <<'RCODE'
suppressMessages({ library(survey); library(sandwich) })
n <- 3000; i <- seq_len(n)
fr <- function(p) (i * sqrt(p)) %% 1
X <- cbind(x1 = fr(2) - 0.5, x2 = fr(3) - 0.5, x3 = fr(5) - 0.5, cons = 1)
s <- fr(7) - 0.5
psu <- 1 + (i - 1) %/% 75; st <- 1 + (psu - 1) %/% 8
w <- 1 + 3 * fr(11); f <- 0.01 * st; sub <- as.numeric(fr(13) < 0.7)
y <- 1 + X[, 1] - 2 * X[, 2] + 0.5 * X[, 3] + s
D <- solve(crossprod(X))
Z <- X * s
ref <- list()
ref$none <- D %*% (n / (n - 1) * crossprod(Z)) %*% D
Tc <- rowsum(Z, psu)
ref$cluster <- D %*% (40 / 39 * crossprod(Tc)) %*% D
h <- sum(w) / (n - 1) * (1 - n / sum(w))
ref$srs <- D %*% (h * crossprod(Z * sqrt(w))) %*% D
dat <- data.frame(Z, psu, st, w, f, sub); names(dat)[1:4] <- c("z1", "z2", "z3", "z4")
des <- svydesign(ids = ~psu, strata = ~st, weights = ~w, data = dat)
ref$strata <- D %*% vcov(svytotal(~z1 + z2 + z3 + z4, des)) %*% D
desf <- svydesign(ids = ~psu, strata = ~st, weights = ~w, fpc = ~f, data = dat)
ref$subpop <- D %*% vcov(svytotal(~z1 + z2 + z3 + z4, subset(desf, sub == 1))) %*% D
fit <- lm(y ~ X[, 1:3])
ref$hc0 <- vcovHC(fit, type = "HC0")[c(2:4, 1), c(2:4, 1)]
ref$cl <- vcovCL(fit, cluster = psu, type = "HC0", cadjust = FALSE)[c(2:4, 1), c(2:4, 1)]
got <- read.table("dorir.txt", col.names = c("tag", "i", "j", "v"), stringsAsFactors = FALSE)
for (tag in names(ref)) {
  g <- got[got$tag == tag, ]
  r <- ref[[tag]][cbind(g$i, g$j)]
  lre <- ifelse(g$v == r, 15.9, -log10(abs(g$v - r) / abs(r)))
  cat(sprintf("%-8s smallest LRE %.1f\n", tag, min(lre)))
}
RCODE
