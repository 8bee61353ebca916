* set maxvar makes the command line, the review buffer and the key ring again at the new size:
* the Review window's rows, the Command window's history, #review and the keys typed ahead
* are all still there after it
set more off
display 1
display 2
* PgUp walks back past set maxvar to the lines typed before it
quietly set maxvar 6000
_headless review
_headless key pgup pgup pgup pgup
_headless show command
_headless key escape
#review 9
* a line typed ahead while set maxvar runs (a program types it) runs after the program
program define typeahead
    _headless type display "typed ahead"
    _headless key return
    quietly set maxvar 2048
end
typeahead
display "after"
_headless review
