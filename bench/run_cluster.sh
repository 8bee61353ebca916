#!/usr/bin/env bash
# Builds the cluster benchmark in Release and runs it beside the same work in R on data of the
# same shape: average linkage of 3,000 points in five variables against
# hclust(dist(X), "average"); single linkage of 10,000 points against hclust(dist(X), "single");
# k-means of 1,000,000 points in five variables, k = 10, 20 passes, against
# kmeans(X, centers = C, iter.max = 20, algorithm = "Lloyd"); matrix dissimilarity of 2,000
# observations of ten variables against dist(X). Prints the median times and their ratios
# (Dorir / R; below 1 means Dorir is faster).
#   bench/run_cluster.sh            1 run
#   RUNS=3 bench/run_cluster.sh
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
runs=${RUNS:-1}

"$top/scripts/deps.sh" --bench
build="$top/build/bench"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDORIR_TESTS=OFF >/dev/null
cmake --build "$build" --target dorir_bench_cluster >/dev/null

dorir=$("$build/bin/dorir_bench_cluster" "$runs")
r=$(Rscript --vanilla - "$runs" <<'RCODE'
runs <- as.integer(commandArgs(trailingOnly = TRUE)[1])
set.seed(1)
ms <- function(f) { t0 <- proc.time()[["elapsed"]]; f(); (proc.time()[["elapsed"]] - t0) * 1000 }
line <- function(name, f) cat(name, sprintf("%.1f", replicate(runs, ms(f))), "\n")
A <- matrix(runif(3000 * 5), ncol = 5)
line("average", function() h <- hclust(dist(A), "average"))
S <- matrix(runif(10000 * 5), ncol = 5)
line("single", function() h <- hclust(dist(S), "single"))
rm(S); invisible(gc())
K <- matrix(runif(1e6 * 5), ncol = 5); C <- matrix(runif(10 * 5), ncol = 5)
line("kmeans", function() k <- suppressWarnings(kmeans(K, centers = C, iter.max = 20, algorithm = "Lloyd")))
rm(K); invisible(gc())
M <- matrix(runif(2000 * 10), ncol = 10)
line("dissim", function() d <- dist(M))
RCODE
)
median() { tr ' ' '\n' | grep -v '^$' | sort -g | awk '{a[NR]=$1} END {m=(NR%2)?a[(NR+1)/2]:(a[NR/2]+a[NR/2+1])/2; printf "%.1f", m}'; }
get() { printf '%s\n' "$1" | awk -v k="$2" '$1 == k {$1 = ""; print}' | median; }
echo "cluster commands, $runs run(s) (milliseconds, medians)"
printf '%-58s %-50s %10s %10s %7s\n' Dorir R "Dorir ms" "R ms" ratio
row() {
  local x y
  x=$(get "$dorir" "$3"); y=$(get "$r" "$3")
  printf '%-58s %-50s %10s %10s %7s\n' "$1" "$2" "$x" "$y" "$(awk -v a="$x" -v b="$y" 'BEGIN {printf "%.2f", a / b}')"
}
row "_cluster v1-v5, L2 average (3,000)" "hclust(dist(X), \"average\")" average
row "_cluster v1-v5, L2 single (10,000)" "hclust(dist(X), \"single\")" single
row "_cluster v1-v5, L2 kmeans(10) iterate(20) (10^6)" "kmeans(X, C, iter.max = 20, \"Lloyd\")" kmeans
row "matrix dissimilarity D = v1-v10 (2,000)" "dist(X)" dissim
