* small commands of the terminal program: sleep, view, _gedi, and its own set words
* sleep takes whole milliseconds
sleep 0
sleep 10
sleep 2.5
sleep -1
sleep x
sleep 10 20
sleep
* view cannot show anything on the terminal
view x
* _gedi does nothing whatever its arguments
_gedi anything at all
* set inkey: a key name and its sequence (at most 11 bytes, ESC only first)
set inkey pgup <27> [ 5 ~
set inkey F1 <6> 1
set inkey pgup x <27>
set inkey nosuchkey x
set inkey up a b c d e f g h i j k
set inkey up a b c d e f g h i j k l
set inkey up <x>
set inkey
* set outkey: an output string by name (the insert-character string is not one)
set outkey ceol <27> [ K
set outkey ic x
set outkey cm <27> [ % i % d ; % d H
set outkey cm <27> [ %i %d ; %d H
* set term: columns and lines from 10 to 1000
set term cols 132
set term lines 40
set term cols 9
set term cols 1001
set term rows 40
set term cols 132 extra
set term cols
* the window-system program's own words are no commands of the terminal program
_dialog create regress
_headless answer yes
* nor the dialog classes: d_edit is looked for as a class file, and there is none
.e = .d_edit.new
