#!/usr/bin/env bash
# Builds the exchange benchmark in Release and times, as the median of RUNS runs:
#   odbc load of a SQLite table of NODBC rows x 10 columns through unixODBC and the SQLite ODBC
#     driver, beside R's DBI::dbReadTable (RSQLite) of the same table;
#   xmlsave then xmluse of NXML observations x 10 variables, beside python's xml.etree writing
#     the same document and reading it back with iterparse;
#   fdasave then fdause of NXPT observations x 10 variables, beside haven's write_xpt and
#     read_xpt of the same data.
# Prints the ratios Dorir / peer (below 1 means Dorir is faster).
#   bench/run_exchange.sh                     1e6, 1e5 and 1e6 rows, 3 runs
#   NODBC=100000 NXML=10000 NXPT=100000 RUNS=3 bench/run_exchange.sh
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
nodbc=${NODBC:-1000000}
nxml=${NXML:-100000}
nxpt=${NXPT:-1000000}
runs=${RUNS:-3}

"$top/scripts/deps.sh" --bench
build="$top/build/bench"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDORIR_TESTS=OFF >/dev/null
cmake --build "$build" --target dorir_bench_exchange >/dev/null
bin="$build/bin/dorir_bench_exchange"

work=$(mktemp -d "$build/exchange.XXXXXX")
trap 'rm -rf "$work"' EXIT
median() { tr ' ' '\n' | grep -v '^$' | sort -g | awk '{a[NR]=$1} END {m=(NR%2)?a[(NR+1)/2]:(a[NR/2]+a[NR/2+1])/2; printf "%.1f", m}'; }
times() { printf '%s\n' "$1" | awk -v k="$2" '$1 == k {$1 = ""; print}' | median; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", a / b}'; }
printf '%-22s %10s   %-28s %10s %7s\n' Dorir ms peer ms ratio
row() { printf '%-22s %10s   %-28s %10s %7s\n' "$1" "$2" "$3" "$4" "$(ratio "$2" "$4")"; }

# ---- odbc load --------------------------------------------------------------------------------
/usr/bin/python3 - "$work/bench.db" "$nodbc" <<'PY'
import random, sqlite3, sys
con = sqlite3.connect(sys.argv[1]); n = int(sys.argv[2]); rnd = random.Random(1)
con.execute('CREATE TABLE big (d1 DOUBLE, d2 DOUBLE, d3 DOUBLE, d4 DOUBLE, d5 DOUBLE, d6 DOUBLE,'
            ' d7 DOUBLE, d8 DOUBLE, s1 VARCHAR(8), s2 VARCHAR(8))')
con.executemany('INSERT INTO big VALUES (?,?,?,?,?,?,?,?,?,?)',
                ((rnd.random(), rnd.gauss(0, 1), rnd.random() * 1000, float(rnd.randrange(100000)),
                  rnd.gauss(0, 1e6), float(i), rnd.random() - 0.5, round(rnd.gauss(0, 100), 2),
                  '%08d' % i, 'abcdefghijklmnop'[i % 8:i % 8 + 8]) for i in range(n)))
con.commit()
PY
driver=$(ls /usr/lib/*/odbc/libsqlite3odbc.so | head -1)
printf '[SQLite3]\nDriver=%s\n' "$driver" > "$work/odbcinst.ini"
printf '[bench]\nDriver=SQLite3\nDatabase=%s\n' "$work/bench.db" > "$work/odbc.ini"
d=$(ODBCSYSINI=$work ODBCINI=$work/odbc.ini HOME=$work "$bin" odbc bench big "$runs")
r=$(Rscript --vanilla - "$work/bench.db" "$runs" <<'RCODE'
suppressMessages(library(DBI))
args <- commandArgs(trailingOnly = TRUE); runs <- as.integer(args[2])
con <- dbConnect(RSQLite::SQLite(), args[1])
t <- numeric(0)
for (i in seq_len(runs)) { t0 <- Sys.time(); d <- dbReadTable(con, "big"); t <- c(t, as.numeric(difftime(Sys.time(), t0, units = "secs")) * 1000) }
stopifnot(nrow(d) > 0)
cat("dbReadTable", sprintf("%.1f", t), "\n")
RCODE
)
row "odbc load ($nodbc)" "$(times "$d" odbcload)" "DBI::dbReadTable" "$(times "$r" dbReadTable)"

# ---- xmlsave and xmluse -----------------------------------------------------------------------
d=$(HOME=$work "$bin" xml "$nxml" "$work" "$runs")
# python writes the document dorir-wx wrote (its header and descriptors taken as they are, the
# observations built element by element) and reads it back with iterparse, values as numbers.
p=$(/usr/bin/python3 - "$work/dorir_xml.xml" "$work/py.xml" "$runs" <<'PY'
import sys, time, xml.etree.ElementTree as ET
src, dst, runs = sys.argv[1], sys.argv[2], int(sys.argv[3])
root = ET.parse(src).getroot()
types = [t.text for t in root.find('descriptors/typelist')]
rows = []
for o in root.find('data'):
    rows.append([v.text if t.startswith('str') else float(v.text) for v, t in zip(o, types)])
head = [root.find('header'), root.find('descriptors'), root.find('variable_labels'), root.find('expansion')]
times = []
for r in range(runs):
    t0 = time.perf_counter()
    out = ET.Element('dta')
    out.extend(head)
    data = ET.SubElement(out, 'data')
    for row in rows:
        o = ET.SubElement(data, 'o')
        for x in row:
            ET.SubElement(o, 'v').text = x if isinstance(x, str) else repr(x)
    ET.ElementTree(out).write(dst, encoding='US-ASCII', xml_declaration=True)
    got = []
    for ev, el in ET.iterparse(dst):
        if el.tag == 'o':
            got.append([v.text if t.startswith('str') else float(v.text) for v, t in zip(el, types)])
            el.clear()
    assert len(got) == len(rows)
    times.append((time.perf_counter() - t0) * 1000)
print('etree', ' '.join('%.1f' % t for t in times))
PY
)
row "xmlsave+xmluse ($nxml)" "$(times "$d" xmlboth)" "xml.etree write+iterparse" "$(times "$p" etree)"

# ---- fdasave and fdause -----------------------------------------------------------------------
d=$(HOME=$work "$bin" xpt "$nxpt" "$work" "$runs")
r=$(Rscript --vanilla - "$work/dorir_xpt.xpt" "$work/r.xpt" "$runs" <<'RCODE'
suppressMessages(library(haven))
args <- commandArgs(trailingOnly = TRUE); runs <- as.integer(args[3])
df <- as.data.frame(read_xpt(args[1]))
t <- numeric(0)
for (i in seq_len(runs)) {
  t0 <- Sys.time(); write_xpt(df, args[2], version = 5); d <- read_xpt(args[2])
  t <- c(t, as.numeric(difftime(Sys.time(), t0, units = "secs")) * 1000)
}
cat("haven", sprintf("%.1f", t), "\n")
RCODE
)
row "fdasave+fdause ($nxpt)" "$(times "$d" xptboth)" "haven write_xpt+read_xpt" "$(times "$r" haven)"
