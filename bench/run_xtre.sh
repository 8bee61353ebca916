#!/usr/bin/env bash
# The random-effects probit by quadrature beside R: _XTRENORM y x1-x5, probit quad(12) against
# lme4::glmer(y ~ x1 + ... + x5 + (1 | id), family = binomial("probit"), nAGQ = 12) on the same
# data, one run each: PANELS panels of five observations, x_j = frac(i sqrt(p_j)) - 1/2, a panel
# effect invnormal(frac(id sqrt(31))) and noise invnormal(frac(i^2 sqrt(37))). Prints both times
# (the fit alone, not the data), their ratio (Dorir / R; below 1 means Dorir is faster) and the
# number of digits on which the two fits agree (coefficients, sigma_u, log likelihood; the
# ordinary 12-point rule and the adaptive one differ by their own quadrature error). SHOW=1
# prints both fits.
#   bench/run_xtre.sh            20,000 panels
#   PANELS=2000 bench/run_xtre.sh
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
export PANELS=${PANELS:-20000}
export OPENBLAS_NUM_THREADS=1

"$top/scripts/deps.sh" --bench
build="$top/build/bench"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDORIR_TESTS=OFF >/dev/null
cmake --build "$build" --target dorir-wx >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

cat > fit.do <<DOFILE
set obs $((PANELS * 5))
generate long id = ceil(_n/5)
local p "2 3 5 7 11"
local eta ".2"
forvalues j = 1/5 {
	local pj : word \`j' of \`p'
	generate double x\`j' = mod(_n*sqrt(\`pj'),1) - .5
	local eta "\`eta' + ((\`j' - 3) / 2) * x\`j'"
}
generate double u = invnormal(mod(id*sqrt(31),1))
generate double e = invnormal(mod(_n*_n*sqrt(37),1))
generate byte y = \`eta' + .8*u + e > 0
generate w = 1
matrix b0 = J(1, 7, 0)
timer clear 1
timer on 1
_XTRENORM y x1 x2 x3 x4 x5, i(id) w(w) b(b0) probit quad(12) nolog
timer off 1
quietly timer list 1
matrix b = e(b)
display "time " r(t1)*1000
forvalues j = 1/6 {
	display "value " %21.15g b[1,\`j']
}
display "value " %21.15g exp(b[1,7]/2)
display "value " %21.15g e(ll)
DOFILE
"$build/bin/dorir-wx" -q -b do fit.do
dorir="$(grep '^time ' fit.log) $(grep '^value ' fit.log | awk '{printf "%s ", $2}')"

r=$(Rscript --vanilla - <<'RCODE'
suppressMessages(library(lme4))
n <- as.integer(Sys.getenv("PANELS")) * 5
i <- as.numeric(1:n); id <- ceiling(i / 5)
p <- c(2, 3, 5, 7, 11)
X <- sapply(p, function(pj) (i * sqrt(pj)) %% 1 - 0.5)
colnames(X) <- paste0("x", 1:5)
u <- qnorm((id * sqrt(31)) %% 1)
e <- qnorm((i * i * sqrt(37)) %% 1)
d <- data.frame(X, id = id)
d$y <- as.integer(0.2 + X %*% ((1:5 - 3) / 2) + 0.8 * u + e > 0)
t0 <- proc.time()[["elapsed"]]
f <- glmer(y ~ x1 + x2 + x3 + x4 + x5 + (1 | id), data = d, family = binomial("probit"), nAGQ = 12)
t <- (proc.time()[["elapsed"]] - t0) * 1000
b <- fixef(f)
cat("time", t, sprintf("%.15g", c(b[-1], b[1], getME(f, "theta"), logLik(f))), "\n")
RCODE
)
[ -n "${SHOW:-}" ] && { echo "$dorir"; echo "$r"; }
echo "random-effects probit, $PANELS panels x 5 observations x 5 regressors, quad(12) / nAGQ = 12, one run"
read -r _ dt d1 d2 d3 d4 d5 d6 d7 d8 <<< "$dorir"
read -r _ rt r1 r2 r3 r4 r5 r6 r7 r8 <<< "$r"
printf '%-48s %10s\n' "_XTRENORM ... probit quad(12) (ms)" "$(printf '%.0f' "$dt")"
printf '%-48s %10s\n' "glmer(..., nAGQ = 12) (ms)" "$(printf '%.0f' "$rt")"
printf '%-48s %10s\n' "ratio Dorir / R" "$(awk -v a="$dt" -v b="$rt" 'BEGIN {printf "%.3f", a / b}')"
# Agreeing digits as -log10 of |a - b| / (|b| + 1), so that a coefficient near 0 counts by its
# absolute difference.
digits() { awk -v a="$1" -v b="$2" 'BEGIN {d = a - b; if (d < 0) d = -d; r = (b < 0 ? -b : b) + 1; if (d == 0) print 15; else printf "%.1f", -log(d / r) / log(10)}'; }
worst=99
for k in 1 2 3 4 5 6 7 8; do
  eval "a=\$d$k; b=\$r$k"
  x=$(digits "$a" "$b")
  worst=$(awk -v w="$worst" -v x="$x" 'BEGIN {print (x < w) ? x : w}')
done
printf '%-48s %10s\n' "agreeing digits (worst of b, sigma_u, ll)" "$worst"
