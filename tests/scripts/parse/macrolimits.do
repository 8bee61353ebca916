* References nest inside references at most 1,000 deep: deeper nesting is "too many macros"
* (920), not a crash.
run dollars.do
run dropdollars.do
run quotes.do

* 100,000 left quotes without partners are scanned once, not once each.
run tempfile.do

* 900 ${ nested without closing braces: the line is scanned once per level, not once per way
* through the levels; what cannot close stays as typed.
run unclosed.do
display "after"

* Nesting that is not deep still expands.
local a 1
local b a
local c b
display "`a' $S_OS ``b'' ```c'''"
global g1 "$"
global g2 "g1"
display "${$g2}"

* A ${ inside a quote closed by a brace after the quote's partner takes the partner away with
* it: the partner is looked for again, with values empty and not.
global five 5
display "[`=${nosuch'}1'] [`=${five'}+1'] [`${nosuch'}']"
