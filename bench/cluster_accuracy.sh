#!/usr/bin/env bash
# Accuracy of the cluster commands and of matrix dissimilarity against R, both run here. R
# writes the data (17 significant digits); Dorir computes and prints every result; R computes
# the same and prints the smallest log relative error (LRE, the digits that agree; 15.9 means
# agreement to the last bit or so) of each case:
#  - the merge heights of the seven linkages against hclust(dist(X), method) as multisets
#    (reversals and leaf orders differ by design), single linkage both by the pointer path
#    and by the general linkage;
#  - k-means groups against kmeans(X, centers = C, algorithm = "Lloyd") from the same centres
#    (the count of points whose group differs), the centres against the group means;
#  - matrix dissimilarity against dist (euclidean, manhattan, maximum, minkowski p = 3, canberra
#    on positive data, binary as 1 - Jaccard) and cluster::daisy(metric = "gower") with missing
#    values.
#   bench/cluster_accuracy.sh [path to dorir-wx]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
prog=${1:-$top/build/test/bin/dorir-wx}
work=$(mktemp -d)
[ -n "${KEEP:-}" ] && echo "work in $work"
trap '[ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT
cd "$work"

Rscript --vanilla - <<'RCODE'
set.seed(50)
n <- 300
X <- data.frame(x1 = rnorm(n), x2 = rnorm(n) * 3 + 1, x3 = runif(n), x4 = rexp(n))
write.csv(format(X, digits = 17), "h.csv", row.names = FALSE, quote = FALSE)
# k-means: three clouds, five starting centres from the points, appended as the last rows.
m <- 2000
K <- data.frame(k1 = rnorm(m) + rep(c(0, 4, 8), length.out = m), k2 = rnorm(m) * 2, k3 = runif(m) * 10)
C <- K[c(1, 2, 3, 500, 1000), ]
K$seed <- 0; C$seed <- 1
write.csv(format(rbind(K, C), digits = 17), "k.csv", row.names = FALSE, quote = FALSE)
# matrix dissimilarity: positive continuous data, binary data, mixed data with missing values.
p <- 60
D <- data.frame(d1 = runif(p) + 0.1, d2 = rexp(p) + 0.1, d3 = runif(p) * 100 + 1, d4 = rnorm(p)^2 + 0.01,
                b1 = rbinom(p, 1, 0.4), b2 = rbinom(p, 1, 0.6), b3 = rbinom(p, 1, 0.5), b4 = rbinom(p, 1, 0.3),
                g1 = rnorm(p), g2 = rbinom(p, 1, 0.5), g3 = runif(p) * 7)
D$g1[c(3, 10, 22)] <- NA; D$g2[c(5, 10, 40)] <- NA; D$g3[c(7, 22)] <- NA
F <- format(D, digits = 17); F[is.na(D)] <- "."
write.csv(F, "d.csv", row.names = FALSE, quote = FALSE)
RCODE

cat > acc.do <<'EOF'
set type double
set linesize 255
set matsize 400
insheet using h.csv, comma clear
foreach m in average complete single median waverage centroid wards {
    local o = cond("`m'" == "single", "single forcelinkclus", "`m'")
    quietly _cluster x1 x2 x3 x4, L2 `o' idvar(id) ordvar(ord) hgtvar(hgt) phtvar(pht)
    forvalues i = 1/299 {
        display "RES `m' " %24.17g hgt[`i']
    }
    drop id ord hgt pht
}
quietly _cluster x1 x2 x3 x4, L2 single idvar(id) ordvar(ord) hgtvar(hgt) pivar(pi) lamvar(lam)
forvalues i = 1/299 {
    display "RES slink " %24.17g hgt[`i']
}
insheet using k.csv, comma clear
quietly _cluster k1 k2 k3 if !seed, L2 kmeans(5) means generate(g)
forvalues i = 1/2000 {
    display "GRP " g[`i']
}
forvalues i = 2001/2005 {
    display "CTR " %24.17g k1[`i'] " " %24.17g k2[`i'] " " %24.17g k3[`i']
}
insheet using d.csv, comma clear
program define putmat
    args name
    forvalues i = 2/60 {
        forvalues j = 1/`=`i' - 1' {
            display "DIS `name' " %24.17g el(M, `i', `j')
        }
    }
end
foreach m in L2 L1 Linfinity L(3) Canberra {
    quietly matrix dissimilarity M = d1 d2 d3 d4, `m'
    putmat `m'
}
quietly matrix dissimilarity M = b1 b2 b3 b4, Jaccard dissim(oneminus)
putmat binary
quietly matrix dissimilarity M = g1 g2 g3, Gower
putmat gower
EOF
"$prog" -q -b do acc.do
grep -E '^(RES|GRP|CTR|DIS)' acc.log > dorir.txt

Rscript --vanilla - <<'RCODE'
suppressMessages(library(cluster))
# Missing cells must be missing on both sides; they are left out of the error.
lre <- function(a, b) {
  if (!identical(is.na(a), is.na(b))) return(-Inf)
  a <- a[!is.na(b)]; b <- b[!is.na(b)]
  e <- ifelse(a == b, 0, abs(a - b) / ifelse(b == 0, 1, abs(b)))
  min(15.9, -log10(max(e, 1e-16)))
}
out <- readLines("dorir.txt")
field <- function(tag, name = NULL) {
  l <- out[startsWith(out, paste0(tag, " "))]
  w <- strsplit(trimws(l), " +")
  if (!is.null(name)) w <- Filter(function(x) x[2] == name, w)
  w
}
num <- function(w, k) suppressWarnings(as.numeric(sapply(w, `[`, k)))
X <- read.csv("h.csv")
d <- dist(X)
cat(sprintf("%-44s %8s\n", "case", "LRE"))
methods <- c(average = "average", complete = "complete", single = "single", median = "median",
             waverage = "mcquitty", centroid = "centroid", wards = "ward.D", slink = "single")
for (m in names(methods)) {
  h <- sort(hclust(d, methods[[m]])$height)
  mine <- sort(num(field("RES", m), 3))
  cat(sprintf("%-44s %8.1f\n", paste0("linkage ", m, " vs hclust ", methods[[m]]), lre(mine, h)))
}
K <- read.csv("k.csv")
pts <- as.matrix(K[K$seed == 0, 1:3]); C0 <- as.matrix(K[K$seed == 1, 1:3])
km <- kmeans(pts, centers = C0, iter.max = 10000, algorithm = "Lloyd")
g <- num(field("GRP"), 2)
cat(sprintf("%-44s %8d\n", "kmeans groups differing from Lloyd", sum(g != km$cluster)))
ctr <- t(sapply(field("CTR"), function(x) as.numeric(x[2:4])))
ref <- apply(pts, 2, function(col) tapply(col, km$cluster, mean))
cat(sprintf("%-44s %8.1f\n", "kmeans centres vs group means", lre(as.vector(ctr), as.vector(ref))))
cat(sprintf("%-44s %8.1f\n", "kmeans centres vs Lloyd centres", lre(as.vector(ctr), as.vector(km$centers))))
D <- read.csv("d.csv", na.strings = ".")
cont <- D[, c("d1", "d2", "d3", "d4")]
ref <- list(L2 = dist(cont), L1 = dist(cont, "manhattan"), Linfinity = dist(cont, "maximum"),
            "L(3)" = dist(cont, "minkowski", p = 3), Canberra = dist(cont, "canberra"),
            binary = dist(D[, c("b1", "b2", "b3", "b4")], "binary"),
            gower = suppressWarnings(daisy(D[, c("g1", "g2", "g3")], metric = "gower")))
for (m in names(ref)) {
  r <- as.matrix(ref[[m]]); want <- r[lower.tri(r)]
  # dist's lower triangle runs down the columns; the printed one along the rows.
  idx <- which(lower.tri(r), arr.ind = TRUE); ord <- order(idx[, 1], idx[, 2])
  mine <- num(field("DIS", m), 3)
  cat(sprintf("%-44s %8.1f\n", paste0("matrix dissimilarity ", m), lre(mine, want[ord])))
}
RCODE
