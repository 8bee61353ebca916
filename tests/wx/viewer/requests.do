* Viewer requests: the window and fields of a new viewer, topics, tags and window names.
set more off
* help opens one viewer: its title, the request field, Back and Forward off
help vwone
_headless dump viewer
* a tag opens the page at the first line that carries it; an absent tag leaves line 1 on top
help vwone##syntax
_headless show viewer
help vwone##nosuchtag
_headless show viewer
* view alone is help on the contents
view
_headless show viewer
* for the view command a bare word is a file; in the request field a help topic
view vwfile.txt
_headless show viewer
_headless focus viewer request
_headless type vwtwo
_headless key return
_headless show viewer
* "search" alone is help on search; with words it is a keyword search
_headless type search
_headless key return
_headless show viewer
_headless type search vwone
_headless key return
_headless show viewer
* a window name routes the request: a new viewer named other, then found again by its name
help vwtwo##|other
help vwone##|other
_headless show windows
_headless show viewer:other
* _new: a new unnamed viewer
help vwtwo##|_new
_headless show windows
* a link of the page runs in its viewer; Back and Forward follow the history
_headless click viewer:other 7 6
_headless show viewer:other
_headless click viewer:other Back
_headless show viewer:other
_headless click viewer:other Forward
_headless show viewer:other
* Escape in the request field brings the Command window forward
_headless focus viewer request
_headless key escape
_headless show windows
* with more on, _headless page prints the whole page without a pause
set more on
view vwlong.txt
_headless page viewer
set more off
