* The Review window: typed lines with their numbers; a failed line shows its code (red)
set more off
display 1
summarize nosuch
* a comment that fails is never red
*
_headless review
* Clear All: the numbering starts again at 1
_headless context review 1 "Clear All"
display "one"
display "two"
_headless review
* a click types the line into the Command window; a double click runs it
_headless click review 2
_headless show command
_headless click review 1 2
_headless show command
* two rows selected by a click empty the Command window
_headless type typed
_headless click review 2 shift
_headless show command
* rows dragged out carry their lines with a final line end, and the press that began the
* drag types them as a click does; a row outside the selection becomes the selection
_headless drag review 1
_headless show command
_headless key escape
_headless click review 1
_headless drag review 2
_headless show command
_headless key escape
* keys typed in the Review window go to the Command window; with revkeyboard on, Return
* runs the selected lines and space types them
_headless listkey review x
_headless show command
_headless key escape
_headless click review 1
_headless key escape
_headless listkey review space
_headless show command
_headless key escape
_headless listkey review return
* with revkeyboard off Return goes to the (empty) Command window
set revkeyboard off
_headless click review 1
_headless key escape
_headless listkey review return
set revkeyboard on
* Copy, Delete
_headless context review 2 "Copy"
_headless context review 2 "Delete"
_headless review
* Do Selected runs each selected line
_headless click review 1
_headless context review 1 "Do Selected"
* Save All writes the lines to a do-file; a write that fails names the file
_headless context review 1 "Clear All"
display "saved"
_headless panel "lines.do"
_headless context review 1 "Save All..."
type lines.do
_headless panel "nosuchdir/lines.do"
_headless context review 1 "Save All..."
_headless panel cancel
_headless context review 1 "Save Selected..."
* the tenth is dropped once the table is full
_headless context review 1 "Clear All"
set reventries 5
display 1
display 2
display 3
display 4
display 5
_headless review
_headless columns review
