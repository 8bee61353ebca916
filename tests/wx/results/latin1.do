* A do-file saved in Latin-1, typed into DorirWX: what it prints (the lines'
* echo too) shows each byte that begins no UTF-8 character as its Latin-1
* letter, a control code of 0x80-0x9F as the replacement character; the
* Results window and the data editor copy the letters in UTF-8, and the
* data keep their bytes.
set more off
display "café Müller"
display "Scheff{c e'}, cafÃ© and […]"
_headless select -5 0 -2 -1
_headless copy text
_headless clipboard
drop _all
set obs 2
generate str12 name = cond(_n == 1, "café", "Müller")
edit
_headless click dataeditor cells(1,1,2,1)
_headless choose dataeditor Copy
_headless clipboard
_headless close dataeditor
assert name[1] == "caf" + char(233) & name[2] == "M" + char(252) + "ller"
