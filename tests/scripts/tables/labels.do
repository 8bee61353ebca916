* Value labels and variable labels in the tables: widths, wrapping, plain text.
set obs 6
generate g = mod(_n, 3)
generate y = _n
label define gl 0 "none" 1 "a rather long label of the group" 2 "{bf:two}"
label values g gl
label variable y "a label for y that is long enough to be cut into pieces of fifty characters"
tabulate g
tabulate g, nolabel
tabulate g, generate(d)
display "`: variable label d2'"
generate h = mod(_n, 2)
tabulate g h
tabulate g, summarize(y)
oneway y g, tabulate bonferroni
summarize y, detail
tabdisp g, cellvar(y)
label variable g "groups with a label that wraps"
tabulate g y
