* do echoes each line and ends with "end of do-file"
do sub 101 "102" `"103"'
* run shows nothing below error level
run quiet
program dir
* a last line without a line end is not run
do noeol
* include runs in the includer's level and adds no closing message
do incer 103
include inc extra
do
do nosuchfile
do sub, foo
do sub 102, nostop delay
* an unclosed option argument is reported once, by its own code
capture noisily do sub 102, nostop delay(5
display _rc
capture noisily /* a comment
  spanning two lines */ error 101
capture noisily error 102 // a line comment
capture noisily error 103 /* nested /* comments */ close twice */
capture noisily error 102//not a comment after a digit
capture noisily ///
    error 102
#delimit ;

capture noisily
    error 103 ; capture noisily error 101;
capture noisily /// an ordinary comment here
    error 102;
#delimit cr
capture noisily error 103
