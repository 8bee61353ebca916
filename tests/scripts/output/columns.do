* Text as people write it, in the columns it takes: list, tabulate (strings and value labels,
* one- and two-way), describe, summarize and display pad, align and cut by the letters shown, so
* that each table's borders stand in one column (columns.check.cmake reads the log and a text log
* for that, whatever this golden file holds)
set more off
drop _all
input str10 name str11 city x
café Zürich 1
Dvořák Þórshöfn 2
Ångström Zürich 3
plain Bern 4
end
label define cl 1 "café" 2 "Zürich" 3 "Dvořák" 4 "Ångström"
label values x cl
label variable city "Stadt (Zürich, Þórshöfn)"
* the list's columns, headers, borders and separators
list
list name city, divider separator(2)
list, clean
* tabulate of strings, of value labels, one- and two-way
tabulate city
tabulate x
tabulate city x
tabulate x city
describe
* a display format's width counts the letters: seven blanks before "é" in eight columns
display "|" %8s "é" "|" _n "|" %8s "e" "|"
display "|" %-8s "Þórshöfn" "|" _n "|" %-8s "Thorshof" "|"
display "|" %~8s "é" "|" _n "|" %~8s "e" "|"
display "|" _column(6) "Ø" _column(10) "|" _n "|" _column(6) "O" _column(10) "|"
* a long label is cut between letters: 23 letters fit the row labels whole, 45 are cut to 39
generate str60 s = "ééééééééééééééééééééééé"
tabulate s
generate str90 s2 = "ééééééééééééééééééééééééééééééééééééééééééééé"
tabulate s2
* names of letters of several bytes, abbreviated in the columns they take
generate Größenverhältnis_über = _n
generate Größenverhältnis_unter = 2 * _n
summarize Größen*
list Größen* in 1/2
* the same tables in a text log
quietly log using tables.log, text
list name city x
tabulate x
quietly log close
* emoji and symbols shown two columns wide and the marks of Thai and Devanagari, which take none,
* in a list and a one-way table
drop _all
input str24 word
"🚀🚀ab"
"⌚☔⚡✅"
"🀄🃏🆎🈁"
"🛫🟠🪐x"
"สัน"
"कु x"
"plain"
end
list
tabulate word
