#!/usr/bin/env bash
# Accuracy of regress with an instrument list against R's AER::ivreg() in the same run, with
# sandwich::vcovHC(type = "HC1") and vcovCL(type = "HC1") for the robust and cluster standard
# errors. Deterministic data of 1,000 and 100,000 observations (z_j, w_j, u, v, e from
# frac(i sqrt(p)) - 1/2): two endogenous regressors x1 x2, three exogenous w1 w2 w3, four
# excluded instruments z1..z4 (over-identified) or two of them (exactly identified), with and
# without a constant; clusters i mod 37. Prints, for each fit, the smallest log relative error
# (LRE, the number of agreeing significant digits) over the coefficients, the standard errors,
# e(rss), e(r2) and e(F) (with a constant), and the robust and cluster standard errors.
#   bench/iv_accuracy.sh
#   DORIR=build/test/bin/dorir-wx bench/iv_accuracy.sh     (a program already built)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/deps.sh" --bench
dorir=${DORIR:+$(realpath "$DORIR")}
if [ -z "$dorir" ]; then
  build="$top/build/bench"
  cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDORIR_TESTS=OFF >/dev/null
  cmake --build "$build" --target dorir-wx >/dev/null
  dorir="$build/bin/dorir-wx"
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

cat > fit.do <<'DOFILE'
set memory 200m
foreach n in 1000 100000 {
	drop _all
	quietly set obs `n'
	local j 0
	foreach v in z1 z2 z3 z4 w1 w2 w3 u v e0 {
		local ++j
		local p : word `j' of 2 3 5 7 11 13 17 19 23 29
		quietly generate double `v' = mod(_n * sqrt(`p'), 1) - 0.5
	}
	quietly generate double x1 = z1 + 0.5 * z2 + 0.3 * w1 + u + 0.5 * v
	quietly generate double x2 = z3 - z4 + 0.2 * w2 + 0.5 * u + v
	quietly generate double y = 1 + 2 * x1 - x2 + 0.5 * w1 + 0.3 * w2 - 0.2 * w3 + u + e0
	quietly generate c = mod(_n, 37)
	foreach m in over exact {
		local ins = cond("`m'" == "over", "z1 z2 z3 z4", "z1 z3")
		foreach k in cons nocons {
			local nc = cond("`k'" == "nocons", "noconstant", "")
			local names = cond("`k'" == "nocons", "x1 x2 w1 w2 w3", "x1 x2 w1 w2 w3 _cons")
			local id "`n'_`m'_`k'"
			quietly regress y x1 x2 w1 w2 w3 (w1 w2 w3 `ins'), `nc'
			foreach v of local names {
				display "R `id' b `v' " %24.17e _b[`v']
				display "R `id' se `v' " %24.17e _se[`v']
			}
			display "R `id' rss rss " %24.17e e(rss)
			if "`k'" == "cons" {
				display "R `id' r2 r2 " %24.17e e(r2)
				display "R `id' F F " %24.17e e(F)
			}
			quietly regress y x1 x2 w1 w2 w3 (w1 w2 w3 `ins'), `nc' robust
			foreach v of local names {
				display "R `id' robust `v' " %24.17e _se[`v']
			}
			quietly regress y x1 x2 w1 w2 w3 (w1 w2 w3 `ins'), `nc' cluster(c)
			foreach v of local names {
				display "R `id' cluster `v' " %24.17e _se[`v']
			}
		}
	}
}
DOFILE
"$dorir" -q -b do fit.do
grep '^R ' fit.log | sed 's/^R //' > dorir.txt

Rscript --vanilla - <<'RCODE' > ref.txt
suppressMessages({ library(AER); library(sandwich) })
for (n in c(1000, 100000)) {
  i <- seq_len(n); p <- c(2, 3, 5, 7, 11, 13, 17, 19, 23, 29)
  d <- as.data.frame(sapply(p, function(q) (i * sqrt(q)) %% 1 - 0.5))
  names(d) <- c("z1", "z2", "z3", "z4", "w1", "w2", "w3", "u", "v", "e0")
  d <- within(d, {
    x1 <- z1 + 0.5 * z2 + 0.3 * w1 + u + 0.5 * v
    x2 <- z3 - z4 + 0.2 * w2 + 0.5 * u + v
    y <- 1 + 2 * x1 - x2 + 0.5 * w1 + 0.3 * w2 - 0.2 * w3 + u + e0
    c <- i %% 37
  })
  for (m in c("over", "exact")) for (k in c("cons", "nocons")) {
    ins <- if (m == "over") "z1 + z2 + z3 + z4" else "z1 + z3"
    nc <- if (k == "nocons") " - 1" else ""
    f <- ivreg(as.formula(paste0("y ~ x1 + x2 + w1 + w2 + w3", nc, " | w1 + w2 + w3 + ", ins, nc)), data = d)
    id <- paste(format(n, scientific = FALSE), m, k, sep = "_")
    b <- coef(f); nm <- sub("\\(Intercept\\)", "_cons", names(b))
    o <- c(nm[nm != "_cons"], nm[nm == "_cons"]); b <- setNames(b, nm)[o]
    se <- setNames(sqrt(diag(vcov(f))), nm)[o]
    rb <- setNames(sqrt(diag(vcovHC(f, type = "HC1"))), nm)[o]
    cl <- setNames(sqrt(diag(vcovCL(f, cluster = ~c, type = "HC1"))), nm)[o]
    for (v in o) {
      cat(id, "b", v, sprintf("%.17e", b[v]), "\n")
      cat(id, "se", v, sprintf("%.17e", se[v]), "\n")
      cat(id, "robust", v, sprintf("%.17e", rb[v]), "\n")
      cat(id, "cluster", v, sprintf("%.17e", cl[v]), "\n")
    }
    cat(id, "rss rss", sprintf("%.17e", sum(resid(f)^2)), "\n")
    if (k == "cons") {
      s <- summary(f)
      cat(id, "r2 r2", sprintf("%.17e", s$r.squared), "\n")
      cat(id, "F F", sprintf("%.17e", s$waldtest[1]), "\n")
    }
  }
}
RCODE

echo "smallest LRE against AER::ivreg and sandwich (2 endogenous, 3 exogenous regressors)"
printf '%-20s %6s %6s %6s %6s %6s %7s %7s\n' fit coef "s.e." rss r2 F robust cluster
awk 'NR == FNR {ref[$1 " " $2 " " $3] = $4; next}
     {key = $1 " " $2 " " $3; r = ref[key] + 0; d = $4 + 0;
      e = (d == r) ? 16 : -log((d > r ? d - r : r - d) / (r < 0 ? -r : r)) / log(10); if (e > 16) e = 16;
      k = $1 " " $2; if (!(k in lre) || e < lre[k]) lre[k] = e; fits[$1] = 1}
     END {n = split("1000_over_cons 1000_over_nocons 1000_exact_cons 1000_exact_nocons 100000_over_cons 100000_over_nocons 100000_exact_cons 100000_exact_nocons", fs, " ");
          for (i = 1; i <= n; i++) {
            f = fs[i]; printf "%-20s %6.1f %6.1f %6.1f", f, lre[f " b"], lre[f " se"], lre[f " rss"];
            if ((f " r2") in lre) printf " %6.1f %6.1f", lre[f " r2"], lre[f " F"]; else printf " %6s %6s", "-", "-";
            printf " %7.1f %7.1f\n", lre[f " robust"], lre[f " cluster"] }}' ref.txt dorir.txt
