* The Review window: typed lines with their numbers, failed lines red (rc), comments never
set more off
display 1
capture noisily summarize nosuch
* a failing comment-like line
_headless review
* clicking a line types it into the Command window; a double click runs it
_headless click review 1
_headless show command
_headless key escape
_headless click review 1 2
_headless review
* keys typed in the Review window go to the Command window; Return runs the selected line
_headless listkey review x
_headless show command
_headless key escape
set revkeyboard off
_headless click review 2
_headless key escape
_headless listkey review return
_headless show command
_headless key escape
set revkeyboard on
* the context menu: Clear All starts the numbering again at 1
_headless context review 1 "Clear All"
display "after"
_headless review
* Delete and Copy need a selection
_headless context review 1 "Copy"
_headless context review 2 "Delete"
_headless review
* Save All writes the lines to a do-file
display "saved"
_headless panel "lines.do"
_headless context review 1 "Save All..."
type lines.do
* a write that fails names the file
_headless panel "nosuchdir/lines.do"
_headless context review 1 "Save All..."
* fewer entries drop the oldest tenth once the table is full
set reventries 5
_headless review
_headless columns review
