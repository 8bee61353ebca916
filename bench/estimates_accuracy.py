#!/usr/bin/env python3
"""Accuracy of the estimators at their default tolerances, and of the functions they rest on.

Run by bench/estimates_accuracy.sh with the dorir-wx program to measure. Each estimator is fitted
on the cases of its mends (a perfect linear fit, a steep binary design with two misclassified
points, ten observations of three outcomes) and on three generated designs, once in Dorir with
the default tolerances and once in R (lm; glm, MASS::polr, survival::survreg, nnet::multinom,
survival::clogit and coxph, quantreg::rq), where every maximum-likelihood reference is polished
by Newton steps on the analytic log likelihood in log-space forms (so that neither a clamped
tail nor a loose tolerance enters the reference). The standard errors of the references are
those of the observed information at the maximum. Prints the smallest LRE (log relative error,
the number of agreeing significant digits, at most 16) per estimator over the coefficients, the
standard errors, e(ll) (the criterion for qreg) and, after mlogit, the predicted outcome
probabilities; then the derivative functions of the incomplete gamma ratio over a and x from
1e-3 to 1e4 against mpmath, summarize's moments against exact rational arithmetic, and the t
tail functions beyond the square root of the largest double against mpmath.
"""
import math
import os
import subprocess
import sys
import tempfile
from fractions import Fraction

import mpmath as mp

DORIR = sys.argv[1]
work = tempfile.mkdtemp()


def frac(v):
    return v - math.floor(v)


def design(n, k, seed):
    """n rows of k covariates x_j = frac(i sqrt(p_j)) - 1/2 and a noise u = frac(i sqrt(q))."""
    primes = [2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37, 41, 43, 47]
    ps = primes[seed:seed + k]
    q = primes[seed + k + 1]
    rows = []
    for i in range(1, n + 1):
        xs = [frac(i * math.sqrt(p)) - 0.5 for p in ps]
        u = frac(i * math.sqrt(q))
        u = min(max(u, 1e-12), 1 - 1e-12)
        rows.append((xs, u))
    return rows


def logistic_q(u):
    return math.log(u / (1 - u))


def normal_q(u):
    return float(mp.sqrt(2) * mp.erfinv(2 * mp.mpf(u) - 1))


def write_csv(name, cols, rows):
    with open(os.path.join(work, name), "w") as f:
        f.write(",".join(cols) + "\n")
        for r in rows:
            f.write(",".join(repr(float(v)) if not isinstance(v, int) else str(v) for v in r) + "\n")


# ---- the cases ------------------------------------------------------------------------------------
# Each case: estimator, design label, csv name, columns, rows, Dorir command, R call.
cases = []


def add(est, label, cols, rows, cmd, rcall):
    name = "%s_%s.csv" % (est, label)
    write_csv(name, cols, rows)
    cases.append((est, label, name, cols, cmd, rcall))


# regress: the perfect fit of the mend, then three designs (one with y offset by 1e9).
add("regress", "perfect", ["x", "y"], [(i, 0.1 * i + 0.3) for i in range(1, 11)], "regress y x", "ols")
for s, (n, k, off) in enumerate([(50, 2, 0), (400, 3, 0), (2000, 5, 1e9)]):
    rows = []
    for xs, u in design(n, k, s):
        y = off + 0.5 + sum((j + 1) * x for j, x in enumerate(xs)) + normal_q(u)
        rows.append(xs + [y])
    cols = ["x%d" % (j + 1) for j in range(k)] + ["y"]
    add("regress", "d%d" % (s + 1), cols, rows, "regress y " + " ".join(cols[:-1]), "ols")

# logit and probit: the steep design of the mend (forty points near 0 weighted 20 times, two
# misclassified far out), then three designs.
steep = []
for i in range(1, 43):
    if i <= 40:
        x = (i - 20.5) / 20
        u = frac(i * 0.6180339887) - 0.5
        y = 1 if x + 0.05 * u > 0 else 0
        steep += [(x, y)] * 20
    else:
        steep.append((-2.0, 1) if i == 41 else (2.0, 0))
for est, q in (("logit", logistic_q), ("probit", normal_q)):
    add(est, "steep", ["x", "y"], steep, "_%s y x" % est, est)
    for s, (n, k) in enumerate([(100, 2), (500, 3), (2000, 4)]):
        rows = []
        for xs, u in design(n, k, s + 1):
            eta = 0.3 + sum(((j % 3) - 1 + 0.5) * 1.5 * x for j, x in enumerate(xs))
            rows.append(xs + [1 if eta + q(u) > 0 else 0])
        cols = ["x%d" % (j + 1) for j in range(k)] + ["y"]
        add(est, "d%d" % (s + 1), cols, rows, "_%s y %s" % (est, " ".join(cols[:-1])), est)

# ologit and oprobit: three designs of 3 or 4 ordered outcomes.
for est, q in (("ologit", logistic_q), ("oprobit", normal_q)):
    for s, (n, k, J) in enumerate([(150, 2, 3), (600, 3, 4), (2000, 3, 4)]):
        rows = []
        for xs, u in design(n, k, s + 2):
            z = sum((1.2 - 0.7 * j) * x for j, x in enumerate(xs)) + q(u)
            cuts = [-1.0, 0.2, 1.1][: J - 1]
            rows.append(xs + [1 + sum(z > c for c in cuts)])
        cols = ["x%d" % (j + 1) for j in range(k)] + ["y"]
        add(est, "d%d" % (s + 1), cols, rows, "_%s y %s" % (est, " ".join(cols[:-1])), est)

# tobit: three designs left-censored at 0.
for s, (n, k) in enumerate([(80, 2), (500, 3), (2000, 4)]):
    rows = []
    for xs, u in design(n, k, s + 3):
        y = 0.2 + sum((1 - 0.5 * j) * x for j, x in enumerate(xs)) + 0.8 * normal_q(u)
        rows.append(xs + [max(y, 0.0)])
    cols = ["x%d" % (j + 1) for j in range(k)] + ["y"]
    add("tobit", "d%d" % (s + 1), cols, rows, "_tobit y %s, ll(0)" % " ".join(cols[:-1]), "tobit")

# mlogit: ten observations of three outcomes (the mend's size), then three designs.
ten = [(1, 1), (2, 2), (3, 3), (4, 1), (5, 2), (6, 3), (7, 2), (8, 1), (9, 3), (10, 3)]
add("mlogit", "ten", ["x", "y"], ten, "_mlogit y x, baseoutcome(1)", "mlogit")
for s, (n, k, J) in enumerate([(100, 2, 3), (500, 3, 4), (1500, 4, 4)]):
    rows = []
    for xs, u in design(n, k, s + 4):
        z = sum((1.5 - j) * x for j, x in enumerate(xs)) + logistic_q(u)
        cuts = [-0.8, 0.3, 1.2][: J - 1]
        rows.append(xs + [1 + sum(z > c for c in cuts)])
    cols = ["x%d" % (j + 1) for j in range(k)] + ["y"]
    add("mlogit", "d%d" % (s + 1), cols, rows, "_mlogit y %s, baseoutcome(1)" % " ".join(cols[:-1]), "mlogit")

# clogit: groups of 5 with the two largest latent values positive.
for s, (n, k) in enumerate([(100, 2), (500, 3), (1500, 4)]):
    rows = []
    full = design(n, k, s + 5)
    for g0 in range(0, n, 5):
        grp = full[g0:g0 + 5]
        zs = [sum((1 - 0.6 * j) * x for j, x in enumerate(xs)) + logistic_q(u) for xs, u in grp]
        order = sorted(range(len(zs)), key=lambda t: -zs[t])
        for t, (xs, u) in enumerate(grp):
            rows.append(xs + [1 if t in order[:2] else 0, g0 // 5 + 1])
    cols = ["x%d" % (j + 1) for j in range(k)] + ["y", "g"]
    add("clogit", "d%d" % (s + 1), cols, rows, "_clogit y %s, group(g)" % " ".join(cols[:-2]), "clogit")

# qreg: the median of three designs.
for s, (n, k) in enumerate([(60, 2), (400, 3), (1500, 4)]):
    rows = []
    for xs, u in design(n, k, s + 6):
        rows.append(xs + [1 + sum((j + 1) * x for j, x in enumerate(xs)) + logistic_q(u)])
    cols = ["x%d" % (j + 1) for j in range(k)] + ["y"]
    add("qreg", "d%d" % (s + 1), cols, rows, "_qreg y %s" % " ".join(cols[:-1]), "qreg")

# cox: Breslow ties on times rounded to tenths, a quarter censored.
for s, (n, k) in enumerate([(60, 2), (300, 3), (1000, 3)]):
    rows = []
    for i, (xs, u) in enumerate(design(n, k, s + 7)):
        lp = sum((0.8 - 0.5 * j) * x for j, x in enumerate(xs))
        t = math.ceil(-math.log(u) * math.exp(-lp) * 10) / 10
        rows.append(xs + [t, 0 if i % 4 == 3 else 1])
    cols = ["x%d" % (j + 1) for j in range(k)] + ["t", "d"]
    add("cox", "d%d" % (s + 1), cols, rows, "cox t %s, dead(d)" % " ".join(cols[:-2]), "cox")

# ---- Dorir ----------------------------------------------------------------------------------------
do = []
for est, label, name, cols, cmd, _ in cases:
    key = "%s %s" % (est, label)
    do.append("drop _all")
    do.append('quietly insheet using "%s", comma names double' % os.path.join(work, name))
    if est == "regress":
        do.append("quietly " + cmd)
    else:
        do.append("quietly %s, nolog" % cmd if "," not in cmd else "quietly %s nolog" % cmd)
    if est == "qreg":
        do.append("matrix b = get(_b)")
        do.append("local k = 0")
        do.append("foreach c in `: colnames b' {")
        do.append("\tlocal k = `k' + 1")
        do.append('\tdisplay "R %s b `c\' " %%24.17e b[1,`k\']' % key)
        do.append("}")
        do.append('display "R %s ll ll " %%24.17e r(sum_adev)' % key)
        continue
    do.append("matrix b = e(b)")
    do.append("local names : colfullnames b")
    do.append("foreach c of local names {")
    do.append('\tdisplay "R %s b `c\' " %%24.17e _b[`c\']' % key)
    do.append('\tdisplay "R %s se `c\' " %%24.17e _se[`c\']' % key)
    do.append("}")
    do.append('display "R %s ll ll " %%24.17e e(ll)' % key)
    if est == "regress":
        do.append('display "R %s rss rss " %%24.17e e(rss)' % key)
    if est == "mlogit":
        do.append("quietly summarize y")
        do.append("forvalues j = 1/`r(max)' {")
        do.append("\tquietly predict double p`j', outcome(`j')")
        do.append("}")
        do.append("forvalues i = 1/`=_N' {")
        do.append("\tforvalues j = 1/`r(max)' {")
        do.append('\t\tdisplay "R %s p `i\':`j\' " %%24.17e p`j\'[`i\']' % key)
        do.append("\t}")
        do.append("}")
with open(os.path.join(work, "fit.do"), "w") as f:
    f.write("\n".join(do) + "\n")
subprocess.run([DORIR, "-q", "-b", "do", "fit.do"], cwd=work, check=True, stdout=subprocess.DEVNULL)
got = {}
with open(os.path.join(work, "fit.log")) as f:
    for line in f:
        if line.startswith("R "):
            p = line.split()
            got[" ".join(p[1:5])] = p[5]

# ---- R ---------------------------------------------------------------------------------------------
RCODE = r'''
suppressMessages({ library(MASS); library(survival); library(nnet); library(quantreg) })
args <- commandArgs(TRUE)
est <- args[1]; key <- args[2]; d <- read.csv(args[3])
xn <- grep("^x", names(d), value = TRUE); X <- as.matrix(d[, xn, drop = FALSE]); n <- nrow(d)
emit <- function(kind, names, v) for (k in seq_along(names)) cat("R", key, kind, names[k], sprintf("%.17e", v[k]), "\n")
fin <- function(names, b, H, ll) { emit("b", names, b); emit("se", names, sqrt(diag(solve(-H)))); emit("ll", "ll", ll) }
newton <- function(th, gh, it = 60) { for (i in 1:it) { r <- gh(th); st <- solve(r$H, r$g); th <- th - st; if (max(abs(st)) < 1e-15 * max(1, max(abs(th)))) break }; th }
if (est == "ols") {
  # y less its rounded mean (exact for data offset by 1e9): the QR solve then keeps its digits.
  sh <- round(mean(d$y)); d$y <- d$y - sh
  f <- lm(y ~ ., data = d); b <- coef(f)[c(2:length(coef(f)), 1)]; b[length(b)] <- b[length(b)] + sh
  nm <- c(xn, "_cons"); emit("b", nm, b)
  if (sum(resid(f)^2) > 1e-20 * sum((d$y - mean(d$y))^2)) { emit("se", nm, sqrt(diag(vcov(f)))[c(2:length(b), 1)]); emit("ll", "ll", as.numeric(logLik(f))) }
}
if (est %in% c("logit", "probit")) {
  Z <- cbind(X, 1); s <- 2 * d$y - 1
  lF <- if (est == "logit") function(z) plogis(z, log.p = TRUE) else function(z) pnorm(z, log.p = TRUE)
  lf <- if (est == "logit") function(z) dlogis(z, log = TRUE) else function(z) dnorm(z, log = TRUE)
  dr <- if (est == "logit") function(z, m) m * (1 - 2 * plogis(z)) else function(z, m) -z * m
  gh <- function(b) { z <- s * drop(Z %*% b); m <- exp(lf(z) - lF(z)); list(g = colSums(Z * (s * m)), H = crossprod(Z, Z * (dr(z, m) - m^2))) }
  b0 <- coef(glm(y ~ X, family = binomial(link = est), data = d))[c(2:(ncol(X) + 1), 1)]
  b <- newton(b0, gh); fin(c(xn, "_cons"), b, gh(b)$H, sum(lF(s * drop(Z %*% b))))
}
if (est %in% c("ologit", "oprobit")) {
  y <- d$y; J <- max(y); m <- ncol(X); k <- m + J - 1
  F <- if (est == "ologit") plogis else pnorm; f <- if (est == "ologit") dlogis else dnorm
  fp <- if (est == "ologit") function(z) dlogis(z) * (1 - 2 * plogis(z)) else function(z) -z * dnorm(z)
  gh <- function(th) {
    cuts <- c(-Inf, th[(m + 1):k], Inf); xb <- drop(X %*% th[1:m]); a <- cuts[y + 1] - xb; c <- cuts[y] - xb
    # P from the smaller tails: F(a) - F(c) or F(-c) - F(-a)
    P <- ifelse(is.finite(c) & c > 0, F(-c) - ifelse(is.finite(a), F(-a), 0), ifelse(is.finite(a), F(a), 1) - ifelse(is.finite(c), F(c), 0))
    fa <- ifelse(is.finite(a), f(a), 0); fc <- ifelse(is.finite(c), f(c), 0); fpa <- ifelse(is.finite(a), fp(a), 0); fpc <- ifelse(is.finite(c), fp(c), 0)
    A <- cbind(-X, matrix(0, n, J - 1)); B <- A
    for (j in 1:(J - 1)) { A[y == j, m + j] <- 1; B[y == j + 1, m + j] <- 1 }
    A[!is.finite(a), ] <- 0; B[!is.finite(c), ] <- 0
    La <- fa / P; Lc <- -fc / P
    list(g = colSums(A * La) + colSums(B * Lc), H = crossprod(A, A * (fpa / P - La^2)) + crossprod(B, B * (-fpc / P - Lc^2)) - crossprod(A, B * (La * Lc)) - crossprod(B, A * (La * Lc)), ll = sum(log(P)))
  }
  fit <- polr(factor(y) ~ X, method = if (est == "ologit") "logistic" else "probit")
  th <- newton(c(fit$coefficients, fit$zeta), gh); r <- gh(th)
  fin(c(xn, paste0("_cut", 1:(J - 1))), th, r$H, r$ll)
}
if (est == "tobit") {
  Z <- cbind(X, 1); y <- d$y; cen <- y <= 0; U <- !cen; p <- ncol(Z)
  gh <- function(th) {
    b <- th[1:p]; sg <- th[p + 1]; xb <- drop(Z %*% b); z <- (y - xb) / sg; c <- -xb / sg
    lam <- exp(dnorm(c, log = TRUE) - pnorm(c, log.p = TRUE)); d2 <- -lam * (c + lam)
    g <- c(colSums(Z[U, , drop = FALSE] * (z[U] / sg)) + colSums(Z[cen, , drop = FALSE] * (-lam[cen] / sg)),
           sum(-1 / sg + z[U]^2 / sg) + sum(lam[cen] * (-c[cen] / sg)))
    H <- matrix(0, p + 1, p + 1)
    H[1:p, 1:p] <- -crossprod(Z[U, , drop = FALSE]) / sg^2 + crossprod(Z[cen, , drop = FALSE], Z[cen, , drop = FALSE] * (d2[cen] / sg^2))
    hbs <- colSums(Z[U, , drop = FALSE] * (-2 * z[U] / sg^2)) + colSums(Z[cen, , drop = FALSE] * (d2[cen] * c[cen] / sg^2 + lam[cen] / sg^2))
    H[1:p, p + 1] <- hbs; H[p + 1, 1:p] <- hbs
    H[p + 1, p + 1] <- sum(1 / sg^2 - 3 * z[U]^2 / sg^2) + sum(d2[cen] * c[cen]^2 / sg^2 + lam[cen] * 2 * c[cen] / sg^2)
    list(g = g, H = H, ll = sum(dnorm(z[U], log = TRUE) - log(sg)) + sum(pnorm(c[cen], log.p = TRUE)))
  }
  fit <- survreg(Surv(y, !cen, type = "left") ~ X, dist = "gaussian")
  th <- newton(c(coef(fit)[c(2:p, 1)], fit$scale), gh); r <- gh(th)
  fin(c(xn, "_cons", "_se"), th, r$H, r$ll)
}
if (est == "mlogit") {
  Z <- cbind(X, 1); J <- max(d$y); K <- ncol(Z); Y <- outer(d$y, 1:J, "==") * 1
  probs <- function(B) { E <- cbind(0, Z %*% B); E <- exp(E - apply(E, 1, max)); E / rowSums(E) }
  gh <- function(bv) {
    B <- matrix(bv, K, J - 1); P <- probs(B); g <- as.vector(crossprod(Z, Y[, -1] - P[, -1])); H <- matrix(0, K * (J - 1), K * (J - 1))
    for (a in 1:(J - 1)) for (c in 1:(J - 1)) H[(a - 1) * K + 1:K, (c - 1) * K + 1:K] <- -crossprod(Z, Z * (P[, a + 1] * ((a == c) - P[, c + 1])))
    list(g = -g, H = -H, ll = sum(log(P[cbind(1:n, d$y)])))
  }
  fit <- multinom(factor(y) ~ X, data = d, trace = FALSE, maxit = 1000, reltol = 1e-16)
  B0 <- t(matrix(coef(fit), nrow = J - 1))[c(2:K, 1), , drop = FALSE]
  bv <- newton(as.vector(B0), gh); r <- gh(bv)
  nm <- c(); for (e in 2:J) nm <- c(nm, paste0(e, ":", c(xn, "_cons")))
  fin(nm, bv, -r$H, r$ll)
}
if (est == "clogit") {
  fit <- clogit(as.formula(paste("y ~", paste(xn, collapse = "+"), "+ strata(g)")), data = d, method = "exact",
                control = coxph.control(eps = 1e-15, iter.max = 200, toler.chol = 1e-15))
  emit("b", xn, coef(fit)); emit("se", xn, sqrt(diag(vcov(fit)))); emit("ll", "ll", fit$loglik[2])
}
if (est == "qreg") {
  q <- rq(as.formula(paste("y ~", paste(xn, collapse = "+"))), data = d, method = "br")
  emit("b", c(xn, "_cons"), coef(q)[c(2:(length(xn) + 1), 1)]); emit("ll", "ll", sum(abs(resid(q))))
}
if (est == "cox") {
  fit <- coxph(as.formula(paste("Surv(t, d) ~", paste(xn, collapse = "+"))), data = d, ties = "breslow",
               control = coxph.control(eps = 1e-15, iter.max = 200, toler.chol = 1e-15))
  emit("b", xn, coef(fit)); emit("se", xn, sqrt(diag(vcov(fit)))); emit("ll", "ll", fit$loglik[2])
}
'''
with open(os.path.join(work, "ref.R"), "w") as f:
    f.write(RCODE)
ref = {}
for est, label, name, cols, cmd, rcall in cases:
    key = "%s %s" % (est, label)
    out = subprocess.run(["Rscript", "--vanilla", "ref.R", rcall, key.replace(" ", "_"), name], cwd=work, check=True,
                         capture_output=True, text=True).stdout
    for line in out.splitlines():
        p = line.split()
        if p and p[0] == "R":
            ref["%s %s %s" % (key, p[2], p[3])] = p[4]


def lre(g, r, absolute_below=0):
    """Agreeing digits of g with r: relative, or absolute where |r| is below absolute_below (a
    coefficient whose exact value is 0, where the reference holds only rounding)."""
    if g == "." or g is None:
        return 0.0
    g, r = mp.mpf(g), mp.mpf(r)
    if g == r:
        return 16.0
    if abs(r) <= absolute_below:
        return max(0.0, min(16.0, float(-mp.log10(abs(g - r)))))
    return max(0.0, min(16.0, float(-mp.log10(abs((g - r) / r)))))


worst = {}
for k, r in ref.items():
    est, label, kind, name = k.split(" ")
    if r.lower() in ("na", "nan", "inf", "-inf"):
        print("no R reference for", k)
        continue
    # The names as Dorir's column stripe spells them: the plain name, or eq:name when the stripe
    # carries an equation (ancillary parameters).
    g = got.get(k)
    if g is None:
        alt = [v for kk, v in got.items() if kk.startswith("%s %s %s " % (est, label, kind)) and kk.endswith(":" + name)]
        g = alt[0] if alt else None
    w = worst.setdefault((est, kind), (99.0, ""))
    d = lre(g, r, 1e-12 if kind == "b" else 0)
    if d < w[0]:
        worst[(est, kind)] = (d, "%s %s %s: %s vs %s" % (label, kind, name, g, r))

# mlogit's predicted probabilities against exp(xb_k) / (1 + sum_j exp(xb_j)) formed by mpmath from
# Dorir's own coefficients and the data: predict's arithmetic, apart from the fit's tolerance.
mp.mp.dps = 30
for est, label, name, cols, cmd, _ in cases:
    if est != "mlogit":
        continue
    rows = [l.strip().split(",") for l in open(os.path.join(work, name)).readlines()[1:]]
    xn = [c for c in cols if c.startswith("x")]
    J = max(int(r[-1]) for r in rows)
    coef = {}
    for e in range(2, J + 1):
        coef[e] = [mp.mpf(got["mlogit %s b %d:%s" % (label, e, c)]) for c in xn + ["_cons"]]
    for i, r in enumerate(rows, 1):
        xs = [mp.mpf(v) for v in r[:len(xn)]] + [mp.mpf(1)]
        ex = {1: mp.mpf(1)}
        for e in range(2, J + 1):
            ex[e] = mp.exp(sum(a * b for a, b in zip(xs, coef[e])))
        tot = sum(ex.values())
        for j in range(1, J + 1):
            d = lre(got.get("mlogit %s p %d:%d" % (label, i, j)), ex[j] / tot)
            if d < worst.get(("mlogit", "p"), (99.0, ""))[0]:
                worst[("mlogit", "p")] = (d, "%s p %d:%d" % (label, i, j))

print("Estimators at the default tolerance: smallest LRE against R (four designs each; pred:")
print("mlogit's probabilities against exp(xb_k)/(1 + sum exp(xb_j)) at its own coefficients)")
print("%-9s %7s %7s %7s %7s" % ("model", "coef", "std.err", "ll", "pred"))
for est in ("regress", "logit", "probit", "ologit", "oprobit", "tobit", "mlogit", "clogit", "qreg", "cox"):
    cells = []
    for kind in ("b", "se", "ll", "p"):
        cells.append("%7.1f" % worst[(est, kind)][0] if (est, kind) in worst else "%7s" % "-")
    print("%-9s %s" % (est, " ".join(cells)))
if os.environ.get("DORIR_LRE_WHERE"):
    for k, (d, w) in sorted(worst.items()):
        print("  %-8s %-3s %5.1f  %s" % (k[0], k[1], d, w))
print("regress perfect fit: e(rss) = %s (0 expected)" % got.get("regress perfect rss rss"))

# ---- functions -----------------------------------------------------------------------------------
mp.mp.dps = 40
fn = []
N = 15
pts = [10 ** (-3 + 7 * i / (N - 1)) * 1.0137 for i in range(N)]  # with the mend's own points below


def Pa(a, x, k):
    if x > a:
        return -mp.diff(lambda s: mp.gammainc(s, x, mp.inf, regularized=True), a, k)
    return mp.diff(lambda s: mp.gammainc(s, 0, x, regularized=True), a, k)


for a, x in [(a, x) for a in pts for x in pts] + [(2.0, 5.0), (2.0, 3.0), (0.5, 0.3), (10.0, 3.0)]:
    A, X = mp.mpf(a), mp.mpf(x)
    f = mp.exp((A - 1) * mp.log(X) - X - mp.loggamma(A))
    refs = {"dgammapda": Pa(A, X, 1), "dgammapdada": Pa(A, X, 2), "dgammapdx": f,
            "dgammapdadx": f * (mp.log(X) - mp.digamma(A)), "dgammapdxdx": f * ((A - 1) / X - 1)}
    for name, v in refs.items():
        fn.append((name, "%s(%r,%r)" % (name, a, x), v))
for df, t in ((1, 1e200), (0.5, 1e250), (1, 1e300), (3, 1e100), (2, 1e150), (1, -1e200)):
    T, D = mp.mpf(t), mp.mpf(df)
    w = mp.betainc(D / 2, mp.mpf(1) / 2, 0, D / (D + T * T), regularized=True)
    fn.append(("ttail", "ttail(%r,%r)" % (df, t), w / 2 if t > 0 else 1 - w / 2))
    fn.append(("tprob", "tprob(%r,%r)" % (df, t), w))
for df, q in ((1, 1e-300), (0.7, 1e-200), (2, 1e-250), (1, 1e-100)):
    D = mp.mpf(df)
    # the root of the upper tail in t, by the leading term and Newton steps on the exact tail
    t = mp.sqrt(D) * (2 * q * D / 2 * mp.beta(D / 2, mp.mpf(1) / 2)) ** (-1 / D)
    for _ in range(60):
        x = D / (D + t * t)
        tail = mp.betainc(D / 2, mp.mpf(1) / 2, 0, x, regularized=True) / 2
        dens = mp.gamma((D + 1) / 2) / (mp.sqrt(D * mp.pi) * mp.gamma(D / 2)) * (1 + t * t / D) ** (-(D + 1) / 2)
        t = t + (tail - q) / dens
    fn.append(("invttail", "invttail(%r,%r)" % (df, q), t))
with open(os.path.join(work, "fn.do"), "w") as f:
    for name, expr, _ in fn:
        f.write('display "F " %%24.17e %s\n' % expr)
subprocess.run([DORIR, "-q", "-b", "do", "fn.do"], cwd=work, check=True, stdout=subprocess.DEVNULL)
vals = [l.split()[1] for l in open(os.path.join(work, "fn.log")) if l.startswith("F ")]
fworst = {}
for (name, expr, v), g in zip(fn, vals):
    if abs(v) < mp.mpf("1e-300"):
        d = 16.0 if g != "." and abs(float(g)) < 1e-290 else 0.0
    else:
        d = lre(g, v)
    if d < fworst.get(name, (99, ""))[0]:
        fworst[name] = (d, "%s = %s vs %s" % (expr, g, mp.nstr(v, 17)))

# summarize: exact rational moments of the doubles stored.
sets = {
    "offset": [1e12 + 0.001 * k for k in range(1, 1002)],
    "tiny": [1e-200 * (1 + ((k * 7) % 13)) for k in range(1, 1002)],
    "huge": [1e200 * (((k * 7) % 13) - 3.5) for k in range(1, 1002)],
    "numacc": [1000000000.2] + [1000000000.1, 1000000000.3] * 500,
}
sdo = []
for name, xs in sets.items():
    write_csv("sum_%s.csv" % name, ["v"], [(x,) for x in xs])
    sdo.append('quietly insheet using "%s", comma names double clear' % os.path.join(work, "sum_%s.csv" % name))
    sdo.append("quietly summarize v, detail")
    for st in ("mean", "Var", "sd", "skewness", "kurtosis"):
        sdo.append('display "S %s %s " %%24.17e r(%s)' % (name, st, st))
with open(os.path.join(work, "sum.do"), "w") as f:
    f.write("\n".join(sdo) + "\n")
subprocess.run([DORIR, "-q", "-b", "do", "sum.do"], cwd=work, check=True, stdout=subprocess.DEVNULL)
sgot = {(l.split()[1], l.split()[2]): l.split()[3] for l in open(os.path.join(work, "sum.log")) if l.startswith("S ")}
for name, xs in sets.items():
    fx = [Fraction(x) for x in xs]
    n = len(fx)
    m = sum(fx) / n
    d = [x - m for x in fx]
    m2 = sum(t * t for t in d) / n
    m3 = sum(t ** 3 for t in d) / n
    m4 = sum(t ** 4 for t in d) / n

    def mpq(q):
        return mp.mpf(q.numerator) / q.denominator

    var = mpq(m2 * n / (n - 1))
    refs = {"mean": mpq(m), "Var": var, "sd": mp.sqrt(var),
            "skewness": mpq(m3) / mpq(m2) ** mp.mpf(1.5) if m2 else None, "kurtosis": mpq(m4) / mpq(m2) ** 2 if m2 else None}
    for st, v in refs.items():
        g = sgot.get((name, st))
        if v is None:
            continue
        if abs(v) > mp.mpf("1.7e308") or abs(v) < mp.mpf("1e-300"):
            d = 16.0 if g == "." or float(g) == 0 else 0.0  # beyond the doubles: missing or 0
        else:
            d = lre(g, v)
        key = "summarize " + st
        if d < fworst.get(key, (99, ""))[0]:
            fworst[key] = (d, "%s: %s vs %s" % (name, g, mp.nstr(v, 17)))

print()
print("Functions: smallest LRE (derivatives of P over a, x in [1e-3, 1e4] against mpmath;")
print("summarize's moments against exact rational arithmetic; t beyond sqrt(largest double))")
for name in sorted(fworst):
    print("%-20s %5.1f   %s" % (name, fworst[name][0], fworst[name][1] if os.environ.get("DORIR_LRE_WHERE") else ""))
