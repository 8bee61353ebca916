* A device gives what it gives: endless NULs end with the long-line error (as a long line of a
* file does), an empty device is an empty do-file. A directory is no do-file, also for include.
do zero.do
run zero.do
include zero.do
do null.do
include null.do
include dir.do
display "after"
