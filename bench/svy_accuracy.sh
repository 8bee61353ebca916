#!/usr/bin/env bash
# Accuracy of _svy against the R survey package run in the same script. Deterministic data of
# 3,000 observations: y = 100 + 10 frac(i sqrt 2) and x = 50 + 5 frac(i sqrt 3) (large means,
# so that a mean's score W y - Y cancels in its leading digits), 6 strata of 12 nested PSUs of
# consecutive observations, sampling weights 1 + 3 frac(i sqrt 11), sampling rates 0.01 h and
# PSU totals 100 h in stratum h, and two groups (frac(i sqrt 13) < 0.6). Estimators: a mean, a
# mean with fpc rates, a total with fpc totals, a ratio, an undesigned weighted mean, and the
# means of the two subpopulations (svymean on subset() of the design). Prints the smallest log
# relative error (the number of agreeing significant digits) of the estimate and its variance.
#   bench/svy_accuracy.sh        (needs R with the survey package: scripts/deps.sh --bench)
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
generate double y = 100 + 10 * mod(_n * sqrt(2), 1)
generate double x = 50 + 5 * mod(_n * sqrt(3), 1)
generate psu = 1 + int((_n - 1) * 72 / 3000)
generate st = 1 + int((psu - 1) / 12)
generate double w = 1 + 3 * mod(_n * sqrt(11), 1)
generate double f = 0.01 * st
generate double F = 100 * st
generate grp = 1 + (mod(_n * sqrt(13), 1) < 0.6)
program define show
	display "R `1' " %24.17e r(estimate) " " %24.17e r(Var)
end
_svy y [pweight=w], strata(st) psu(psu)
show mean
_svy y [pweight=w], strata(st) psu(psu) fpc(f)
show meanrate
_svy y [pweight=w], type(t) strata(st) psu(psu) fpc(F)
show totalpop
_svy y x [pweight=w], type(r) strata(st) psu(psu)
show ratio
_svy y [pweight=w]
show undesigned
_svy y [pweight=w], strata(st) psu(psu) by(grp) nby(2) b(B) variance(V)
display "R sub1 " %24.17e B[1,1] " " %24.17e V[1,1]
display "R sub2 " %24.17e B[1,2] " " %24.17e V[2,2]
DOFILE
"$build/bin/dorir-wx" -q -b do fit.do
grep '^R ' fit.log | sed 's/^R //' > dorir.txt

Rscript --vanilla - <<'RCODE'
suppressMessages(library(survey))
n <- 3000; i <- seq_len(n)
fr <- function(p) (i * sqrt(p)) %% 1
psu <- 1 + ((i - 1) * 72) %/% 3000
st <- 1 + (psu - 1) %/% 12
d <- data.frame(y = 100 + 10 * fr(2), x = 50 + 5 * fr(3), psu = psu, st = st, w = 1 + 3 * fr(11),
                f = 0.01 * st, F = 100 * st, grp = 1 + (fr(13) < 0.6))
des <- svydesign(ids = ~psu, strata = ~st, weights = ~w, data = d)
desf <- svydesign(ids = ~psu, strata = ~st, weights = ~w, fpc = ~f, data = d)
desF <- svydesign(ids = ~psu, strata = ~st, weights = ~w, fpc = ~F, data = d)
des0 <- svydesign(ids = ~1, weights = ~w, data = d)
pair <- function(e) c(coef(e)[1], vcov(e)[1, 1])
ref <- list(mean = pair(svymean(~y, des)), meanrate = pair(svymean(~y, desf)),
            totalpop = pair(svytotal(~y, desF)), ratio = pair(svyratio(~y, ~x, des)),
            undesigned = pair(svymean(~y, des0)), sub1 = pair(svymean(~y, subset(des, grp == 1))),
            sub2 = pair(svymean(~y, subset(des, grp == 2))))
got <- read.table("dorir.txt", col.names = c("tag", "est", "var"), stringsAsFactors = FALSE)
lre <- function(a, b) if (a == b) 15.9 else -log10(abs(a - b) / abs(b))
for (tag in names(ref)) {
  g <- got[got$tag == tag, ]
  r <- ref[[tag]]
  cat(sprintf("%-10s estimate LRE %.1f  variance LRE %.1f\n", tag, lre(g$est, r[1]), lre(g$var, r[2])))
}
RCODE
