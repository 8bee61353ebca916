* Find in a viewer's page: forward and backward, case, wrapping, box characters.
set more off
help vwfind
_headless click viewer Find
_headless focus viewer find
* typing searches from the current match: without match case REG finds regress
_headless type REG
_headless dump viewer
* Return: the next match (the second on line 3, then line 4); Shift-Return: the previous one
_headless key return
_headless dump viewer
_headless key return
_headless dump viewer
_headless key return
_headless dump viewer
_headless key shift-return
_headless dump viewer
* past the last match the search goes on from the top, and says so
_headless key return return
_headless dump viewer
* with match case REG is found nowhere: the field turns red
_headless click viewer matchcase
_headless dump viewer
* box characters match -, | and +
_headless click viewer matchcase
_headless focus viewer find
_headless key backspace backspace backspace
_headless type -+-
_headless dump viewer
_headless key backspace backspace backspace
_headless type |
_headless key shift-return
_headless dump viewer
* closing the find bar
_headless click viewer Find
_headless dump viewer
