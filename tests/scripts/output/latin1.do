* A do-file saved in Latin-1, as older editors save one: each byte that
* begins no UTF-8 character is shown as its Latin-1 letter (in this log as
* on the terminal), text typed in UTF-8 as it is, and the letters of {c}
* directives as before; the data and a zazi log keep the bytes
* (latin1.check.cmake reads the zazi log's bytes).
display "café Müller"
display "typed in UTF-8: cafÃ©, and both on a line: Müller cafÃ©"
display "Scheff{c e'} and Scheffé"
* a sequence cut short is a letter a byte; the control codes 0x80-0x9F,
* which have no letters in Latin-1, show as the replacement character
display "cut: Ã | â‚ | controls: […] [›2J]"
* data from such a do-file: shown as letters, kept as bytes
drop _all
set obs 3
generate str12 name = word("café Müller Ångström", _n)
generate byte town = _n
label define towns 1 "Zürich" 2 "Genève" 3 "Malmö"
label values town towns
label variable name "nom (été)"
describe name
list
tabulate town
assert name[1] == "caf" + char(233) & length(name[1]) == 4
assert length(name[3]) == 8 & substr(name[3], 1, 1) == char(197)
* a zazi log keeps the bytes, and shows them as letters when typed
quietly log using accents.zazi, zazi replace
display "café in a zazi log"
quietly log close
type accents.zazi
