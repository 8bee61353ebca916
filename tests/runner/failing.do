* A do-file whose log records the failures it means to show: the runner's own test
* (comments.py) writes its NAME.out anew, and adds failures that NAME.out does not record.
set obs 2
generate x = _n
display "before"
sort nosuch
global code 101
error $code
assert x == 0 // message under test
capture noisily assert x == 0 // message under test
capture noisily {
	sort nosuch
}
do nested
display "after"
