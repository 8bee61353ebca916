# Sourced by the benchmark scripts that report a ratio with its spread.
# ratios DORIR PEER DESCRIBE: DORIR and PEER hold lines "name ms ms ..." (one time a run, the
# runs in the same order on both sides); DESCRIBE prints "dorir|peer" for a name. One row per
# name of DORIR: both medians, the ratio of the medians (Dorir / peer; below 1 means Dorir is
# faster) and the lowest and highest ratio of the run-by-run pairs, which show how much the
# load of the machine moved the figures.
ratios() {
  local dorir=$1 peer=$2 describe=$3 name times pt dc pc
  printf '%-9s %-38s %-26s %9s %9s %6s %13s\n' benchmark Dorir peer "Dorir ms" "peer ms" ratio "spread"
  while read -r name times; do
    [ -n "$name" ] || continue
    pt=$(printf '%s\n' "$peer" | awk -v k="$name" '$1 == k {$1 = ""; print}')
    IFS='|' read -r dc pc <<< "$($describe "$name")"
    awk -v name="$name" -v dc="$dc" -v pc="$pc" -v d="$times" -v p="$pt" '
      function median(a, n,   i, j, t) {
        for (i = 2; i <= n; i++) for (j = i; j > 1 && a[j - 1] > a[j]; j--) { t = a[j]; a[j] = a[j - 1]; a[j - 1] = t }
        return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
      }
      BEGIN {
        nd = split(d, x, " "); np = split(p, y, " ")
        lo = ""; hi = ""
        for (i = 1; i <= nd && i <= np; i++) {
          if (y[i] <= 0) continue
          q = x[i] / y[i]
          if (lo == "" || q < lo) lo = q
          if (hi == "" || q > hi) hi = q
        }
        dm = median(x, nd); pm = np ? median(y, np) : 0
        ratio = "-"; if (pm > 0) ratio = sprintf("%.2f", dm / pm)
        spread = "-"; if (lo != "") spread = sprintf("%.2f-%.2f", lo, hi)
        printf "%-9s %-38s %-26s %9.1f %9.1f %6s %13s\n", name, dc, pc, dm, pm, ratio, spread
      }'
  done <<< "$dorir"
}
