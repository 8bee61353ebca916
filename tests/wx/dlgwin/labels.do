* the value-label dialog: each change made in the store and recorded as its label command
set more off
set obs 2
generate x = _n
label define yesno 0 "No" 1 "Yes"
labeldefine_dlg
_headless dump labels
* a new set: its first value is a define, the next ones add to it
_headless click labels Define...
_headless focus define name
_headless type my set
_headless click define OK
_headless focus add value
_headless type 1
_headless focus add label
_headless type One
_headless click add OK
_headless focus add value
_headless type 2
_headless focus add label
_headless type Two
_headless click add OK
* a value that has a label already: the alert, and the sheet stays
_headless focus add value
_headless type 1
_headless focus add label
_headless type Again
_headless click add OK
_headless click add Done
_headless dump labels
* a label changed in place; the same text again records nothing
_headless select labels rows 5
_headless focus labels label
_headless key backspace backspace backspace
_headless type Uno
_headless key return
_headless key return
* dropping the values one by one drops the set with its last value
_headless select labels rows 1
_headless answer "Drop Value Label"
_headless click labels -
_headless dump labels
_headless select labels rows 1
_headless answer "Drop Value Label"
_headless click labels -
* a set defined and left without a value goes again, unrecorded
_headless click labels Define...
_headless focus define name
_headless type empty
_headless click define OK
_headless click add Done
_headless dump labels
* a label holding double quotes is recorded in compound quotes: the command that makes it
_headless click labels Define...
_headless focus define name
_headless type pipes
_headless click define OK
_headless focus add value
_headless type 12
_headless focus add label
_headless type 12" pipe
_headless click add OK
_headless click add Done
label list pipes
* all of them
_headless answer ok
_headless click labels "Drop All"
_headless click labels Close
label list
_headless show windows
