#!/usr/bin/env bash
# Accuracy of _robust, _huber and _svy against references R computes in the same run. Deterministic
# data of 3,000 observations: covariates x_j = frac(i sqrt(p_j)) - 1/2 (p = 2, 3, 5), a score
# s = frac(i sqrt(7)) - 1/2, 40 PSUs of 75 observations in 5 strata, sampling weights
# 1 + 3 frac(i sqrt(11)), sampling rates 0.01 h in stratum h and a subpopulation of about 70 %.
# D is the inverse of the cross products of (x, 1). Designs: none and clusters (the uncentred
# sums with crossprod and rowsum), the SRS variance under weights and rates (same), strata and PSUs with weights, and
# strata, PSUs, weights, rates and the subpopulation (survey's svytotal of the score columns).
# _huber with h = residuals, l = 1 against sandwich's vcovHC(type = "HC0"), and with group()
# against vcovCL(type = "HC0", cadjust = FALSE). Prints the smallest log relative error (the
# number of agreeing significant digits) over the elements of each variance.
# _svy on the same 3,000 observations, against the survey package: v = 100 + 10 frac(i sqrt 17)
# and u = 50 + 5 frac(i sqrt 19) (large means, so that a mean's score W v - V cancels in its
# leading digits), 6 strata of 12 nested PSUs, the weights w, sampling rates 0.01 h and PSU
# totals 100 h in stratum h, and two groups (frac(i sqrt 23) < 0.6): a mean, a mean with the
# rates, a total with the PSU totals, a ratio, an undesigned weighted mean and the means of the
# two subpopulations (svymean on subset() of the design); the LRE of estimate and variance.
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
generate double v = 100 + 10 * mod(_n * sqrt(17), 1)
generate double u = 50 + 5 * mod(_n * sqrt(19), 1)
generate psv = 1 + int((_n - 1) * 72 / 3000)
generate stv = 1 + int((psv - 1) / 12)
generate double fv = 0.01 * stv
generate double Fv = 100 * stv
generate grp = 1 + (mod(_n * sqrt(23), 1) < 0.6)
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
program define sshow
	display "S `1' " %24.17e r(estimate) " " %24.17e r(Var)
end
_svy v [pweight=w], strata(stv) psu(psv)
sshow mean
_svy v [pweight=w], strata(stv) psu(psv) fpc(fv)
sshow meanrate
_svy v [pweight=w], type(t) strata(stv) psu(psv) fpc(Fv)
sshow totalpop
_svy v u [pweight=w], type(r) strata(stv) psu(psv)
sshow ratio
_svy v [pweight=w]
sshow undesigned
_svy v [pweight=w], strata(stv) psu(psv) by(grp) nby(2) b(B) variance(V)
display "S sub1 " %24.17e B[1,1] " " %24.17e V[1,1]
display "S sub2 " %24.17e B[1,2] " " %24.17e V[2,2]
DOFILE
"$build/bin/dorir-wx" -q -b do fit.do
grep '^R ' fit.log | sed 's/^R //' > dorir.txt
grep '^S ' fit.log | sed 's/^S //' > dorsvy.txt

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
psv <- 1 + ((i - 1) * 72) %/% 3000; stv <- 1 + (psv - 1) %/% 12
d <- data.frame(v = 100 + 10 * fr(17), u = 50 + 5 * fr(19), psv, stv, w, fv = 0.01 * stv,
                Fv = 100 * stv, grp = 1 + (fr(23) < 0.6))
ds <- svydesign(ids = ~psv, strata = ~stv, weights = ~w, data = d)
pair <- function(e) c(coef(e)[1], vcov(e)[1, 1])
sref <- list(mean = pair(svymean(~v, ds)),
             meanrate = pair(svymean(~v, svydesign(ids = ~psv, strata = ~stv, weights = ~w, fpc = ~fv, data = d))),
             totalpop = pair(svytotal(~v, svydesign(ids = ~psv, strata = ~stv, weights = ~w, fpc = ~Fv, data = d))),
             ratio = pair(svyratio(~v, ~u, ds)), undesigned = pair(svymean(~v, svydesign(ids = ~1, weights = ~w, data = d))),
             sub1 = pair(svymean(~v, subset(ds, grp == 1))), sub2 = pair(svymean(~v, subset(ds, grp == 2))))
got <- read.table("dorsvy.txt", col.names = c("tag", "est", "var"), stringsAsFactors = FALSE)
lre1 <- function(a, b) if (a == b) 15.9 else -log10(abs(a - b) / abs(b))
for (tag in names(sref)) {
  g <- got[got$tag == tag, ]
  cat(sprintf("_svy %-10s estimate LRE %.1f  variance LRE %.1f\n", tag, lre1(g$est, sref[[tag]][1]), lre1(g$var, sref[[tag]][2])))
}
RCODE
