#!/usr/bin/env bash
# Builds the session benchmark in Release and runs each of its r- and e-class commands CALLS
# times (default 30,000) in BLOCKS blocks over 100 observations, beside the same calls in R on
# the same data shape (summary, cor, table, quantile, lm.fit, a Wald test by hand, glm.fit).
# Prints per command the time per call of the first and the last block on both sides, the ratio
# last/first (flat: about 1), the ratio Dorir/R of the whole run, and Dorir's growth of the
# named-object store and of the resident set between the first and the last block (flat: 0).
#   bench/run_session.sh              30,000 calls in 10 blocks
#   CALLS=3000 BLOCKS=5 bench/run_session.sh
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
calls=${CALLS:-30000}
blocks=${BLOCKS:-10}
export OPENBLAS_NUM_THREADS=1

"$top/scripts/deps.sh" --bench
build="$top/build/bench"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDORIR_TESTS=OFF >/dev/null
cmake --build "$build" --target dorir_bench_session >/dev/null

dorir=$("$build/bin/dorir_bench_session" "$calls" "$blocks")
r=$(Rscript --vanilla - "$calls" "$blocks" <<'RCODE'
args <- commandArgs(trailingOnly = TRUE)
calls <- as.integer(args[1]); blocks <- as.integer(args[2]); per <- calls %/% blocks
set.seed(1)
x <- runif(100); y <- 2 * x + runif(100); g <- floor(4 * runif(100)); b <- as.numeric(y > 1.5)
X <- cbind(1, x)
fit <- lm.fit(X, y)
wald <- function() {
  V <- sum(fit$residuals^2) / fit$df.residual * chol2inv(fit$qr$qr)
  (fit$coefficients[2])^2 / V[2, 2]
}
cases <- list(summarize = function() c(mean(x), sd(x), range(x), mean(y), sd(y), range(y)),
              correlate = function() cor(x, y),
              tabulate = function() table(g),
              pctile = function() quantile(x, c(.25, .5, .75), type = 2),
              regress = function() lm.fit(X, y),
              test = wald,
              logit = function() glm.fit(X, b, family = binomial()))
for (name in names(cases)) {
  f <- cases[[name]]
  us <- numeric(0)
  for (k in seq_len(blocks)) {
    t0 <- proc.time()[["elapsed"]]
    for (i in seq_len(per)) f()
    us <- c(us, (proc.time()[["elapsed"]] - t0) * 1e6 / per)
  }
  cat(name, sprintf("%.2f", us), "\n")
}
RCODE
)
echo "a session of $calls calls of each command in $blocks blocks, 100 observations"
echo "(microseconds a call; store and resident set growth from the first block to the last)"
printf '%-10s %9s %9s %6s %9s %9s %6s %8s %12s %10s\n' command "first" "last" "l/f" "R first" "R last" "l/f" "Dorir/R" "store bytes" "rss kB"
while read -r line; do
  name=${line%% *}
  times=$(printf '%s' "$line" | cut -d'|' -f1 | cut -d' ' -f2-)
  store=$(printf '%s' "$line" | cut -d'|' -f2)
  rss=$(printf '%s' "$line" | cut -d'|' -f3)
  rt=$(printf '%s\n' "$r" | awk -v k="$name" '$1 == k {$1 = ""; print}')
  printf '%s\n%s\n%s\n%s\n' "$times" "$rt" "$store" "$rss" | awk -v n="$name" '
    NR == 1 { nd = split($0, d, " ") }
    NR == 2 { nr = split($0, r, " ") }
    NR == 3 { ns = split($0, s, " ") }
    NR == 4 { nk = split($0, k, " ") }
    END {
      sd = 0; for (i = 1; i <= nd; i++) sd += d[i]
      sr = 0; for (i = 1; i <= nr; i++) sr += r[i]
      printf "%-10s %9.2f %9.2f %6.2f %9.2f %9.2f %6.2f %8.2f %12d %10d\n", n, d[1], d[nd], d[nd] / d[1],
             r[1], r[nr], (r[1] > 0 ? r[nr] / r[1] : 0), (sr > 0 ? sd / sr : 0), s[ns] - s[1], k[nk] - k[1]
    }'
done <<< "$dorir"
