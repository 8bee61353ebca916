* The Command window: typed text and Return go to the key ring as a line, run after this one
_headless type display "typed"
_headless show command
_headless key return
_headless show command
* Escape empties the view; typing at the end of a line adds to it
_headless type regress price
_headless key escape
_headless show command
* history: Page Up walks back through earlier lines, Page Down forward again
display "one"
display "two"
_headless key pgup pgup
_headless show command
_headless key pgdn
_headless show command
_headless key ctrl-b ctrl-b
_headless show command
_headless key escape
* Tab completes variable names: a unique match, a shared prefix that adds nothing, no match
set obs 2
generate price = 1
generate prod = 2
generate weight = 3
_headless type summarize we
_headless key tab
_headless show command
_headless key escape
_headless type summarize pr
_headless key tab
_headless show command
_headless key escape
* function keys run their macros: a final ";" submits; an undefined key does nothing
global F3 "describe, short;"
global F4 "list "
_headless key f3
_headless key f4
_headless show command
_headless key escape f9
_headless show command
* unknown keys and words are refused
_headless key frob
_headless key
_headless focus nowhere
_headless focus results
_headless show windows
