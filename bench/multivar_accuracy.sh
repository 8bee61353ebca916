#!/usr/bin/env bash
# Accuracy of the multivariate commands against references made outside Dorir, on
# deterministic data built the same way everywhere (integer residues divided, so that every
# program holds the same doubles). Dorir prints its results to 17 digits; Python computes
# _KDE as the exactly rounded sum (math.fsum) of the same kernel terms and _LOWESS in exact
# rational arithmetic (fractions); R computes the principal factors, components and iterated
# principal factors from eigen() of the correlation matrix, the maximum-likelihood solution as
# the root of the score equations polished by Newton steps from factanal(), varimax by
# varimax(normalize = FALSE, eps = 1e-14) and promax by its formulas. Prints the smallest log
# relative error (LRE, digits that agree; 15.9 is full agreement) of each case.
#   bench/multivar_accuracy.sh [path to dorir-wx]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
prog=${1:-$top/build/test/bin/dorir-wx}
work=$(mktemp -d)
[ -n "${KEEP:-}" ] && echo "work in $work"
trap '[ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT
cd "$work"

cat > acc.do <<'DOFILE'
set linesize 255
* KDE: 2,000 observations, each kernel, at every observation's value
set obs 2000
generate double n = _n
generate double x = mod(37*n, 1009)/1009 + mod(11*n, 7)/7
generate double k = .
foreach kern in epanechnikov epan2 biweight cosine gaussian parzen rectangle triangle {
    _KDE x, at(x) kde(k) width(.1) `kern'
    forvalues i = 1(97)2000 {
        display "KDE `kern' `i' " %24.17g k[`i']
    }
}
* lowess: 300 points, running line and mean
drop _all
set obs 300
generate double n = _n
generate double x = mod(53*n, 307)/307
generate double y = mod(29*n, 101)/101 + x
generate double s = .
_LOWESS y x, lowess(s) bwidth(.3)
forvalues i = 1/300 {
    display "LOWLINE `i' " %24.17g s[`i']
}
_LOWESS y x, lowess(s) bwidth(.3) mean
forvalues i = 1/300 {
    display "LOWMEAN `i' " %24.17g s[`i']
}
* factor analysis on fixture F6
drop _all
set obs 60
generate double n = _n
generate double f1 = mod(7*n,13)/13
generate double f2 = mod(5*n,11)/11
generate double x1 = f1 + .5*mod(3*n,17)/17
generate double x2 = f1 + .3*f2 + .5*mod(11*n,19)/19
generate double x3 = f1 + .6*mod(13*n,23)/23
generate double x4 = f2 + .5*mod(17*n,29)/29
generate double x5 = f2 + .2*f1 + .5*mod(19*n,31)/31
generate double x6 = f2 + .6*mod(23*n,37)/37
program define putmat
    args tag name
    matrix T = get(`name')
    forvalues i = 1/`=rowsof(T)' {
        forvalues j = 1/`=colsof(T)' {
            display "`tag' `name' `i' `j' " %24.17g T[`i',`j']
        }
    }
end
foreach m in pf pc pcf ipf {
    quietly factor_cmd8 x1 x2 x3 x4 x5 x6, `m' factors(2)
    putmat `m' Ld
    if "`m'" != "pc" putmat `m' Psi
}
quietly factor_cmd8 x1 x2 x3 x4 x5 x6, ml factors(2) tolerance(1e-10) nrtolerance(1e-12)
putmat ml Ld
putmat ml Psi
display "ml ll 1 1 " %24.17g r(ll)
quietly factor_cmd8 x1 x2 x3 x4 x5 x6, ml factors(1) tolerance(1e-10) nrtolerance(1e-12)
putmat ml1 Ld
putmat ml1 Psi
display "ml1 ll 1 1 " %24.17g r(ll)
quietly factor_cmd8 x1 x2 x3 x4 x5 x6, pf factors(3)
putmat vm Ld
quietly rotate_cmd8, ltolerance(1e-14)
putmat vm L
quietly rotate_cmd8, promax ltolerance(1e-14)
putmat pm L
* three columns go through the polar iteration rather than the planar sweeps; the test on the
* criterion stops at about the square root of its tolerance in the rotation, so a negative
* tolerance runs the iteration's 1,000 steps to the fixed point
matrix A3 = J(8,3,0)
forvalues i = 1/8 {
    forvalues j = 1/3 {
        matrix A3[`i',`j'] = mod(7*`i' + 11*`j', 13)/13 - .3
    }
}
_rotate_mat A3 L3 M3, ltolerance(-1)
_rotate_mat A3 P3 Q3, promax ltolerance(-1)
forvalues i = 1/8 {
    forvalues j = 1/3 {
        display "r3 A `i' `j' " %24.17g A3[`i',`j']
        display "r3 L `i' `j' " %24.17g L3[`i',`j']
        display "r3 P `i' `j' " %24.17g P3[`i',`j']
    }
}
DOFILE
"$prog" -q -b do acc.do
grep -q "^r(" acc.log && { cat acc.log; exit 1; }
grep -E "^(KDE|LOWLINE|LOWMEAN|pf|pc|pcf|ipf|ml|ml1|vm|pm|r3) " acc.log > dorir.txt

python3 - <<'PY'
import math
from fractions import Fraction as Fr
res = {}
for line in open("dorir.txt"):
    w = line.split()
    res[tuple(w[:-1])] = float(w[-1])
def lre(a, b):
    if a == b: return 15.9
    if b == 0: return min(15.9, -math.log10(abs(a)))
    return min(15.9, -math.log10(abs(a - b) / abs(b)))
r5 = math.sqrt(5)
kern = {
    "epanechnikov": lambda u: 0.75 * (1 - u * u / 5) / 2.23606797749979 if abs(u) < 2.23606797749979 else 0.0,
    "epan2": lambda u: 0.75 * (1 - u * u) if abs(u) < 1 else 0.0,
    "biweight": lambda u: 0.9375 * (1 - u * u) ** 2 if abs(u) < 1 else 0.0,
    "cosine": lambda u: 1 + math.cos(2 * 3.14159265358979323846 * u) if abs(u) < 0.5 else 0.0,
    "gaussian": lambda u: math.exp(-u * u / 2) / 2.5066282746310002,
    "parzen": lambda u: (4 / 3 - 8 * u * u * (1 - abs(u))) if abs(u) < 0.5 else (8 / 3 * (1 - abs(u)) ** 3 if abs(u) < 1 else 0.0),
    "rectangle": lambda u: 0.5 if math.floor(abs(u) / 1e-8 + 0.5) * 1e-8 < 1 else 0.0,
    "triangle": lambda u: 1 - abs(u) if abs(u) < 1 else 0.0,
}
xs = [(37 * n % 1009) / 1009 + (11 * n % 7) / 7 for n in range(1, 2001)]
worst = 99
for name, K in kern.items():
    for i in range(1, 2001, 97):
        a = xs[i - 1]
        ref = math.fsum(K((x - a) / 0.1) for x in xs) / (2000 * 0.1)
        worst = min(worst, lre(res[("KDE", name, str(i))], ref))
print(f"_KDE, 8 kernels, 168 points          LRE {worst:5.1f}")
# lowess in exact rational arithmetic from the same doubles
n = 300
x = [(53 * i % 307) / 307 for i in range(1, n + 1)]
y = [(29 * i % 101) / 101 + x[i - 1] for i in range(1, n + 1)]
order = sorted(range(n), key=lambda i: (x[i], i))
k = int((n * 0.3 - 0.5) / 2)
def tric(u):
    a = abs(u)
    return Fr(70, 81) * (1 - a ** 3) ** 3 if a < 1 else Fr(0)
for kind in ("LOWLINE", "LOWMEAN"):
    worst = 99
    for j in range(n):
        lo, hi = max(0, j - k), min(n - 1, j + k)
        idx = order[lo:hi + 1]
        x0 = Fr(x[order[j]])
        delta = Fr(1.0001) * max(Fr(x[order[hi]]) - x0, x0 - Fr(x[order[lo]]))
        w = [tric((Fr(x[i]) - x0) / delta) for i in idx]
        if kind == "LOWLINE":
            d = [Fr(x[i]) - x0 for i in idx]
            S0 = sum(w); S1 = sum(a * b for a, b in zip(w, d)); S2 = sum(a * b * b for a, b in zip(w, d))
            T0 = sum(a * Fr(y[i]) for a, i in zip(w, idx)); T1 = sum(a * b * Fr(y[i]) for a, b, i in zip(w, d, idx))
            ref = (S2 * T0 - S1 * T1) / (S0 * S2 - S1 * S1)
        else:
            ref = sum(a * Fr(y[i]) for a, i in zip(w, idx)) / sum(w)
        worst = min(worst, lre(res[(kind, str(order[j] + 1))], float(ref)))
    print(f"_LOWESS {'running line' if kind == 'LOWLINE' else 'running mean'}, 300 points   LRE {worst:5.1f}")
PY

Rscript --vanilla - <<'RCODE'
lines <- readLines("dorir.txt")
lines <- lines[sapply(strsplit(lines, " +"), length) == 5]
d <- read.table(text = lines, stringsAsFactors = FALSE)
get <- function(tag, name) {
  s <- d[d$V1 == tag & d$V2 == name, ]
  m <- matrix(0, max(s$V3), max(s$V4)); m[cbind(s$V3, s$V4)] <- s$V5; m
}
lre <- function(a, b) { e <- ifelse(a == b, 15.9, -log10(abs(a - b) / pmax(abs(b), 1e-300))); min(15.9, e) }
# each reference column against the result's column that matches it best, in either sign
lrecols <- function(a, b) {
  min(sapply(seq_len(ncol(b)), function(j)
    max(sapply(seq_len(ncol(a)), function(c) max(lre(a[, c], b[, j]), lre(-a[, c], b[, j]))))))
}
n <- 1:60
f1 <- ((7*n) %% 13)/13; f2 <- ((5*n) %% 11)/11
X <- cbind(f1 + .5*((3*n) %% 17)/17, f1 + .3*f2 + .5*((11*n) %% 19)/19, f1 + .6*((13*n) %% 23)/23,
           f2 + .5*((17*n) %% 29)/29, f2 + .2*f1 + .5*((19*n) %% 31)/31, f2 + .6*((23*n) %% 37)/37)
R <- cor(X); p <- 6
out <- function(what, v) cat(sprintf("%-36s LRE %5.1f\n", what, v))
# principal components and principal-component factors
e <- eigen(R, symmetric = TRUE)
out("pc eigenvectors", lrecols(get("pc", "Ld"), e$vectors[, 1:2]))
L <- e$vectors[, 1:2] %*% diag(sqrt(e$values[1:2]))
out("pcf loadings and uniquenesses", min(lrecols(get("pcf", "Ld"), L), lre(get("pcf", "Psi")[1, ], 1 - rowSums(L^2))))
# principal factors from 1 - 1/r^ii
psi <- 1 / diag(solve(R)); Rr <- R; diag(Rr) <- 1 - psi
e <- eigen(Rr, symmetric = TRUE); L <- e$vectors[, 1:2] %*% diag(sqrt(e$values[1:2]))
out("pf loadings and uniquenesses", min(lrecols(get("pf", "Ld"), L), lre(get("pf", "Psi")[1, ], 1 - rowSums(L^2))))
# iterated principal factors to a change below 1e-8 (the same stopping rule)
repeat {
  Rr <- R; diag(Rr) <- 1 - pmax(psi, 0)
  e <- eigen(Rr, symmetric = TRUE); L <- e$vectors[, 1:2] %*% diag(sqrt(e$values[1:2]))
  new <- 1 - rowSums(L^2); ch <- sum(((1 - pmax(psi, 0)) - (1 - new))^2); psi <- new
  if (ch < 1e-8) break
}
out("ipf loadings and uniquenesses", min(lrecols(get("ipf", "Ld"), L), lre(get("ipf", "Psi")[1, ], psi)))
# maximum likelihood: the root of the score equations, Newton-polished from factanal
mlroot <- function(k) {
  psi <- factanal(covmat = R, factors = k, n.obs = 60, control = list(lower = 1e-9))$uniquenesses
  grad <- function(psi) {
    S <- R / sqrt(outer(psi, psi)); e <- eigen(S, symmetric = TRUE)
    j <- (k + 1):p
    as.vector((e$vectors[, j, drop = FALSE]^2 %*% (1 - e$values[j])) / psi)
  }
  for (it in 1:8) {
    g <- grad(psi); J <- sapply(1:p, function(i) { h <- 1e-7 * psi[i]; q <- psi; q[i] <- q[i] + h; (grad(q) - g) / h })
    psi <- psi - solve(J, g)
  }
  S <- R / sqrt(outer(psi, psi)); e <- eigen(S, symmetric = TRUE)
  L <- diag(sqrt(psi)) %*% e$vectors[, 1:k, drop = FALSE] %*% diag(sqrt(pmax(e$values[1:k] - 1, 0)), k)
  j <- (k + 1):p
  ll <- -60 / 2 * sum(e$values[j] - log(e$values[j]) - 1)
  list(psi = psi, L = L, ll = ll)
}
for (k in 1:2) {
  tag <- if (k == 1) "ml1" else "ml"; m <- mlroot(k)
  out(sprintf("ml, %d factor%s: uniquenesses", k, if (k > 1) "s" else ""), lre(get(tag, "Psi")[1, ], m$psi))
  out(sprintf("ml, %d factor%s: loadings", k, if (k > 1) "s" else ""), lrecols(get(tag, "Ld"), m$L))
  out(sprintf("ml, %d factor%s: log likelihood", k, if (k > 1) "s" else ""), lre(get(tag, "ll")[1, 1], m$ll))
}
# varimax: the fixed point of the iteration, reached from varimax(normalize = FALSE,
# eps = 1e-14) (whose own stopping rule on the criterion leaves it about 1e-7 short) by
# further steps until the rotation stops changing; promax by its formulas from it
vmfix <- function(Ld) {
  k <- ncol(Ld); p <- nrow(Ld)
  v <- varimax(Ld, normalize = FALSE, eps = 1e-14); M <- v$rotmat; L <- Ld %*% M
  for (it in 1:100000) {
    B <- crossprod(Ld, L * (L^2 - matrix(colSums(L^2) / p, p, k, byrow = TRUE)))
    s <- svd(B); Mn <- s$u %*% t(s$v); ch <- max(abs(Mn - M)); M <- Mn; L <- Ld %*% M
    if (ch < 2e-16) break
  }
  L
}
pmx <- function(Lv) {
  P <- Lv * abs(Lv)^2
  U <- solve(crossprod(Lv), crossprod(Lv, P)); Lv %*% U %*% diag(sqrt(diag(solve(crossprod(U)))))
}
Lv <- vmfix(get("vm", "Ld"))
out("varimax loadings, 2 factors", lrecols(get("vm", "L"), Lv))
out("promax loadings, 2 factors", lrecols(get("pm", "L"), pmx(Lv)))
Lv <- vmfix(get("r3", "A"))
out("varimax loadings, 3 factors", lrecols(get("r3", "L"), Lv))
out("promax loadings, 3 factors", lrecols(get("r3", "P"), pmx(Lv)))
RCODE
