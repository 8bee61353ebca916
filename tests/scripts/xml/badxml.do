* Damaged and hostile dataset documents: each ends with the message and code of its fault,
* never beyond the counts the document declares, and leaves no partial dataset behind.
program define isempty
	if _N != 0 | c(k) != 0 {
		display as error "data left behind"
		exit 9
	}
end
xmluse good
list
* an o element beyond the header's nobs, a v beyond the variables, a v naming no variable
xmluse moreobs, clear
isempty
xmluse morev
isempty
xmluse badvname
isempty
* end tags that close nothing open, or the wrong element
xmluse mismatch
isempty
xmluse topend
isempty
* nesting past the reader's bound, a NUL byte
xmluse deep
isempty
xmluse nul
isempty
* the header: nobs missing, negative, or beyond what memory can hold; a second header
xmluse nonobs
isempty
xmluse negnobs
isempty
xmluse hugenobs
isempty
xmluse twoheaders
isempty
* descriptors: a variable without varname (also when its value is not quoted), string types
xmluse novarname
isempty
xmluse unquoted
isempty
xmluse str245
isempty
xmluse string
isempty
xmluse strneg
isempty
xmluse str244
describe, short
drop _all
* a display format longer than 48 characters; one of 48 that is no format is replaced by the
* default of the variable's type, with a note
xmluse fmt49
isempty
xmluse fmt48
display "`: format x'"
drop _all
* a label value that cannot carry a label
xmluse badlabel
isempty
* a document must be complete and well formed: cut inside a tag or inside an element, text
* around its element (a text file that merely holds a marker), a second element at the top;
* each is refused with its line, and the data in memory stay although clear was given; so do
* they when the file is not there
set obs 3
generate k = _n
foreach f in truncated cutinobs notxml textafter tworoots nosuch {
	capture noisily xmluse `f', clear
	assert _N == 3 & k[3] == 3 & c(k) == 1
}
* a byte-order mark of UTF-8 before the document is no text of it
xmluse bom, clear
list
drop _all
xmluse empty
* a sort list names variables exactly: a name repeated adds nothing to the
* order and is passed over (x x s is sorted by x s); one that only
* abbreviates a variable is no variable, and a name that is no variable ends
* the list there
foreach f in sortrep sortabbr sortcut {
	xmluse `f', clear
	display "`f': sorted by [`: sortedby']"
}
