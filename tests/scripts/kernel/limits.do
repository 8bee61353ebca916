* Commands nest inside commands (prefixes, blocks, do-files) at most 1,000 deep: beyond that the
* command is refused with "system limit exceeded" (1000) instead of running out of stack.

* 9,000 prefixes before one command. Under capture the refusal is kept quiet; under quietly it
* shows; under capture noisily it shows and capture keeps it.
run capture.do
run quietly.do
run noisily.do

* 1,500 blocks nested inside one another: the first refused level is reported once.
run blocks.do
display "after"

* A legitimate depth still works: a program calling itself 60 deep under three prefixes.
program define deep
    args n
    if `n' > 0 {
        capture noisily quietly deep `=`n'-1'
    }
    else global bottom reached
end
deep 60
display "$bottom"
program drop deep

* The old memory syntax with counts beyond an int: no overflow while the width is figured.
set old_maxvar 9999999999
set old_maxvar 9999999999 maxobs 10
