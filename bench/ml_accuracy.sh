#!/usr/bin/env bash
# Accuracy of the maximum-likelihood estimators against references R computes in the same run:
# deterministic data of 1,500 observations and 5 regressors (x_j = frac(i sqrt(p_j)) - 1/2,
# noise u = frac(i sqrt(31))), fitted by _logit, _probit, _ologit, _oprobit and _tobit with
# tolerance(1e-12) nrtolerance(1e-18), and in R by glm(), MASS::polr() and survival::survreg(),
# each polished by Newton steps with the analytic observed information. Prints, for each model,
# the smallest log relative error (LRE, the number of agreeing significant digits) over the
# coefficients, over the standard errors (from the observed information, also for probit) and
# of the log likelihood.
#   bench/ml_accuracy.sh
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build="$top/build/bench"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDORIR_TESTS=OFF >/dev/null
cmake --build "$build" --target dorir-wx >/dev/null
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
	local eta "`eta' + ((`j' - 5.5) / 5) * x`j'"
}
generate double u = mod(_n * sqrt(31), 1)
generate double eta = `eta'
generate byte yl = eta + ln(u / (1 - u)) > 0
generate byte yp = eta + invnormal(u) > 0
generate byte yo = 1 + (eta - 0.2 + ln(u / (1 - u)) > -1) + (eta - 0.2 + ln(u / (1 - u)) > 0) + (eta - 0.2 + ln(u / (1 - u)) > 1)
generate byte yq = 1 + (eta - 0.2 + invnormal(u) > -1) + (eta - 0.2 + invnormal(u) > 0) + (eta - 0.2 + invnormal(u) > 1)
generate double yt = max(eta + invnormal(u), 0)
local opts "tolerance(1e-12) nrtolerance(1e-18) nolog"
foreach m in "logit yl _cons" "probit yp _cons" "ologit yo _cut1 _cut2 _cut3" "oprobit yq _cut1 _cut2 _cut3" "tobit yt _cons _se" {
	gettoken cmd m : m
	gettoken y rest : m
	local extra = cond("`cmd'" == "tobit", "ll(0)", "")
	quietly _`cmd' `y' x1 x2 x3 x4 x5, `opts' `extra'
	foreach n in x1 x2 x3 x4 x5 `rest' {
		display "R `cmd' b `n' " %24.17e _b[`n']
		display "R `cmd' se `n' " %24.17e _se[`n']
	}
	display "R `cmd' ll ll " %24.17e e(ll)
}
DOFILE
"$build/bin/dorir-wx" -q -b do fit.do
grep '^R ' fit.log | sed 's/^R //' > dorir.txt

Rscript --vanilla - <<'RCODE' > ref.txt
suppressMessages({ library(MASS); library(survival) })
n <- 1500; i <- seq_len(n); p <- c(2, 3, 5, 7, 11)
X <- sapply(1:5, function(j) (i * sqrt(p[j])) %% 1 - 0.5); colnames(X) <- paste0("x", 1:5)
u <- (i * sqrt(31)) %% 1
eta <- 0.2 + drop(X %*% (((1:5) - 5.5) / 5))
yl <- as.numeric(eta + log(u / (1 - u)) > 0); yp <- as.numeric(eta + qnorm(u) > 0)
lo <- eta - 0.2 + log(u / (1 - u)); lq <- eta - 0.2 + qnorm(u)
yo <- 1 + (lo > -1) + (lo > 0) + (lo > 1); yq <- 1 + (lq > -1) + (lq > 0) + (lq > 1)
yt <- pmax(eta + qnorm(u), 0)
links <- list(logit = list(F = plogis, f = dlogis, fp = function(z) dlogis(z) * (1 - 2 * plogis(z))),
              probit = list(F = pnorm, f = dnorm, fp = function(z) -z * dnorm(z)))
out <- function(model, names, b, H, ll) {
  se <- sqrt(diag(solve(-H)))
  for (k in seq_along(names)) {
    cat(model, "b", names[k], sprintf("%.17e", b[k]), "\n")
    cat(model, "se", names[k], sprintf("%.17e", se[k]), "\n")
  }
  cat(model, "ll ll", sprintf("%.17e", ll), "\n")
}
# Binary: l = log F(s eta), s = 2y - 1.
binary <- function(model, y) {
  L <- links[[model]]; Z <- cbind(X, 1); s <- 2 * y - 1
  b <- coef(glm(y ~ X, family = binomial(link = model)))[c(2:6, 1)]
  for (it in 1:30) {
    z <- s * drop(Z %*% b); r <- L$f(z) / L$F(z)
    g <- colSums(Z * (s * r)); H <- crossprod(Z, Z * (L$fp(z) / L$F(z) - r^2))
    b <- b - solve(H, g)
  }
  z <- s * drop(Z %*% b); r <- L$f(z) / L$F(z)
  H <- crossprod(Z, Z * (L$fp(z) / L$F(z) - r^2))
  out(model, c(colnames(X), "_cons"), b, H, sum(log(L$F(z))))
}
# Ordered: P = F(a) - F(c), a = cut_{j+1} - xb, c = cut_j - xb (infinite at the ends).
ordered <- function(model, y, link) {
  L <- links[[link]]; J <- max(y); m <- ncol(X); k <- m + J - 1
  fit <- polr(factor(y) ~ X, method = if (link == "logit") "logistic" else "probit")
  th <- c(fit$coefficients, fit$zeta)
  for (it in 0:30) {
    cuts <- c(-Inf, th[(m + 1):k], Inf); xb <- drop(X %*% th[1:m])
    a <- cuts[y + 1] - xb; c <- cuts[y] - xb
    Fa <- ifelse(is.finite(a), L$F(a), 1); Fc <- ifelse(is.finite(c), L$F(c), 0)
    fa <- ifelse(is.finite(a), L$f(a), 0); fc <- ifelse(is.finite(c), L$f(c), 0)
    fpa <- ifelse(is.finite(a), L$fp(a), 0); fpc <- ifelse(is.finite(c), L$fp(c), 0)
    P <- Fa - Fc
    A <- cbind(-X, matrix(0, n, J - 1)); B <- A
    for (j in 1:(J - 1)) { A[y == j, m + j] <- 1; B[y == j + 1, m + j] <- 1 }
    A[!is.finite(a), ] <- 0; B[!is.finite(c), ] <- 0
    La <- fa / P; Lc <- -fc / P
    g <- colSums(A * La) + colSums(B * Lc)
    H <- crossprod(A, A * (fpa / P - La^2)) + crossprod(B, B * (-fpc / P - Lc^2)) -
      crossprod(A, B * (La * Lc)) - crossprod(B, A * (La * Lc))
    if (it == 30) break
    th <- th - solve(H, g)
  }
  out(model, c(colnames(X), paste0("_cut", 1:(J - 1))), th, H, sum(log(P)))
}
# Tobit left-censored at 0 over (b, sigma).
tobit <- function() {
  Z <- cbind(X, 1); cen <- yt <= 0
  fit <- survreg(Surv(yt, !cen, type = "left") ~ X, dist = "gaussian")
  th <- c(coef(fit)[c(2:6, 1)], fit$scale); k <- 7
  for (it in 0:30) {
    b <- th[1:6]; s <- th[7]; xb <- drop(Z %*% b)
    z <- (yt - xb) / s; c <- (0 - xb) / s
    lam <- dnorm(c) / pnorm(c)
    g <- numeric(k); H <- matrix(0, k, k)
    U <- !cen
    g[1:6] <- colSums(Z[U, ] * (z[U] / s)) + colSums(Z[cen, ] * (-lam[cen] / s))
    g[7] <- sum(-1 / s + z[U]^2 / s) + sum(lam[cen] * (-c[cen] / s))
    H[1:6, 1:6] <- -crossprod(Z[U, ]) / s^2 + crossprod(Z[cen, ], Z[cen, ] * (-lam[cen] * (c[cen] + lam[cen]) / s^2))
    d2 <- -lam[cen] * (c[cen] + lam[cen])
    hbs <- colSums(Z[U, ] * (-2 * z[U] / s^2)) + colSums(Z[cen, ] * (d2 * c[cen] / s^2 + lam[cen] / s^2))
    H[1:6, 7] <- hbs; H[7, 1:6] <- hbs
    H[7, 7] <- sum(1 / s^2 - 3 * z[U]^2 / s^2) + sum(d2 * c[cen]^2 / s^2 + lam[cen] * 2 * c[cen] / s^2)
    if (it == 30) break
    th <- th - solve(H, g)
  }
  ll <- sum(dnorm(z[U], log = TRUE) - log(s)) + sum(pnorm(c[cen], log.p = TRUE))
  out("tobit", c(colnames(X), "_cons", "_se"), th, H, ll)
}
binary("logit", yl); binary("probit", yp)
ordered("ologit", yo, "logit"); ordered("oprobit", yq, "probit")
tobit()
RCODE

echo "smallest LRE against the R reference (1,500 observations, 5 regressors)"
printf '%-10s %8s %8s %8s\n' model coef "std.err" "log lik"
awk 'NR == FNR {ref[$1 " " $2 " " $3] = $4; next}
     {key = $1 " " $2 " " $3; r = ref[key] + 0; d = $4 + 0;
      e = (d == r) ? 16 : -log((d > r ? d - r : r - d) / (r < 0 ? -r : r)) / log(10); if (e > 16) e = 16;
      k = $1 " " $2; if (!(k in lre) || e < lre[k]) lre[k] = e; models[$1] = 1}
     END {split("logit probit ologit oprobit tobit", ms, " ");
          for (i = 1; i <= 5; i++) printf "%-10s %8.1f %8.1f %8.1f\n", ms[i], lre[ms[i] " b"], lre[ms[i] " se"], lre[ms[i] " ll"]}' ref.txt dorir.txt
