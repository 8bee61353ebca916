#!/usr/bin/env bash
# Accuracy of manova and manovatest against R on deterministic data (1,200 observations, every
# seventh dropped so that the design is unbalanced), both run here:
# R writes the data (17 significant digits), Dorir fits and prints every statistic, F, df1, df2
# and p-value, and R computes the same from summary(manova()), car::Manova(type = "III") with
# sum-to-zero contrasts (equal to the partial tests on a filled design) and
# car::linearHypothesis, then prints the smallest log relative error (LRE, digits that agree)
# of each case: statistics, F and df, and p-values apart.
#   bench/manova_accuracy.sh [path to dorir-wx]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
prog=${1:-$top/build/test/bin/dorir-wx}
work=$(mktemp -d)
[ -n "${KEEP:-}" ] && echo "work in $work"
trap '[ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT
cd "$work"

Rscript --vanilla - <<'RCODE'
n <- 1200; i <- 1:n
a <- 1 + (i %% 4); b <- 1 + ((i %/% 4) %% 3); x <- sin(i / 7) * 3 + i / 400
e1 <- sin(i * 1.3); e2 <- cos(i * 0.7); e3 <- sin(i * 0.37 + 1)
y1 <- a + 0.5 * b + 0.2 * a * b + x + e1
y2 <- 2 * a - b + 0.3 * x + e2 + 0.5 * e1
y3 <- a * (b == 2) + e3 - 0.25 * e2
w <- 1 + (i %% 5) / 2
d <- data.frame(a, b, x, y1, y2, y3, w)
# Unbalanced: drop every 7th observation.
d <- d[i %% 7 != 0, ]
write.csv(format(d, digits = 17), "m.csv", row.names = FALSE, quote = FALSE)
RCODE

cat > acc.do <<'EOF'
set type double
set linesize 255
insheet using m.csv, comma clear
gen double o1 = y1 + 1e5
gen double o2 = y2 + 1e5
gen double o3 = y3 + 1e5
program define putres
    args name mat
    matrix S = `mat'
    forvalues r = 1/4 {
        display "RES `name' `r' " %24.17g S[`r',1] " " %24.17g S[`r',2] " " %24.17g S[`r',3] " " %24.17g S[`r',4] " " %24.17g S[`r',5]
    }
end
quietly manova y1 y2 y3 = a
putres oneway e(stat_1)
quietly manova y1 y2 y3 = a b a*b
putres two_a e(stat_1)
putres two_b e(stat_2)
putres two_ab e(stat_3)
quietly manova o1 o2 o3 = a b x, continuous(x)
putres off_a e(stat_1)
putres off_x e(stat_3)
quietly manova y1 y2 y3 = a b [aweight=w]
putres wt_a e(stat_1)
quietly manova y1 y2 y3 = a / b|a /
putres nest_a e(stat_1)
quietly manova y1 y2 y3 = a
matrix T = (1,-1,0 \ 0,1,-1)
quietly manovatest a, ytransform(T)
putres ytrans r(stat)
matrix C = (0,1,-1,0,0)
quietly manovatest, test(C)
putres test r(stat)
EOF
"$prog" -q -b do acc.do
grep '^RES' acc.log > dorir.txt

Rscript --vanilla - <<'RCODE'
suppressMessages(library(car))
d <- read.csv("m.csv")
d$A <- factor(d$a); d$B <- factor(d$b)
Y <- as.matrix(d[, c("y1", "y2", "y3")])
O <- Y + 1e5
stats4 <- function(eig, q, dfres) {
  r <- rbind(stats:::Wilks(eig, q, dfres), stats:::Pillai(eig, q, dfres),
             stats:::HL(eig, q, dfres), stats:::Roy(eig, q, dfres))
  cbind(r[, 1], r[, 2], r[, 3], r[, 4], pf(r[, 2], r[, 3], r[, 4], lower.tail = FALSE))
}
fromSS <- function(H, E, q, dfres) stats4(Re(eigen(solve(E) %*% H, only.values = TRUE)$values), q, dfres)
type3 <- function(fit, term) {
  m <- car::Manova(fit, type = "III")
  s <- summary(m, univariate = FALSE)$multivariate.tests[[term]]
  fromSS(s$SSPH, s$SSPE, s$df, s$df.residual)
}
cs <- list(A = contr.sum, B = contr.sum)
ref <- list()
f1 <- lm(Y ~ A, data = d)
s1 <- summary(manova(f1))
ref$oneway <- fromSS(s1$SS$A, s1$SS$Residuals, 3, f1$df.residual)
f2 <- lm(Y ~ A * B, data = d, contrasts = cs)
ref$two_a <- type3(f2, "A"); ref$two_b <- type3(f2, "B"); ref$two_ab <- type3(f2, "A:B")
# The shift is exact to take off again (the offset data minus 1e5 is exact in binary64), and
# the statistics do not depend on it: R fits the shifted-back data, its most accurate form of
# the offset data.
f3 <- lm(I(O - 1e5) ~ A + B + x, data = d, contrasts = cs)
ref$off_a <- type3(f3, "A"); ref$off_x <- type3(f3, "x")
f4 <- lm(Y ~ A + B, data = d, weights = w, contrasts = cs)
ref$wt_a <- type3(f4, "A")
# a against b|a: the partial (type III) SSCP of a over that of b|a.
f5 <- car::Manova(lm(Y ~ A + A:B, data = d, contrasts = cs), type = "III")
s5 <- summary(f5, univariate = FALSE)$multivariate.tests
ref$nest_a <- fromSS(s5$A$SSPH, s5$`A:B`$SSPH, 3, s5$`A:B`$df)
Tm <- rbind(c(1, -1, 0), c(0, 1, -1))
YT <- Y %*% t(Tm)
f6 <- lm(YT ~ A, data = d)
s6 <- summary(manova(f6))
ref$ytrans <- fromSS(s6$SS$A, s6$SS$Residuals, 3, f6$df.residual)
lh <- linearHypothesis(f1, "A2 = 0")
ref$test <- fromSS(lh$SSPH, lh$SSPE, lh$df, lh$df.residual)
got <- read.table("dorir.txt", col.names = c("tag", "case", "row", "stat", "F", "df1", "df2", "p"))
lre <- function(x, c) ifelse(x == c, 15, pmin(15, -log10(abs(x - c) / abs(c))))
cat(sprintf("%-8s %22s %18s\n", "case", "LRE stat/F/df1/df2", "LRE p-value"))
for (k in names(ref)) {
  g <- as.matrix(got[got$case == k, c("stat", "F", "df1", "df2", "p")])
  r <- ref[[k]]
  cat(sprintf("%-8s %22.1f %18.1f\n", k, min(lre(g[, 1:4], r[, 1:4])), min(lre(g[, 5], r[, 5]))))
}
RCODE
