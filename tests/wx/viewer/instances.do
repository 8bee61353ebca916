* Viewers by number and by name: numbers are not reused while a higher one is open.
set more off
help vwone
help vwtwo##|_new
_headless show windows
* close #1: the next viewer is #3
_headless close "Viewer (#1) [help vwone]"
help vwone##|_new
_headless show windows
* close #3 (the highest): the next is #3 again
window manage close viewer "#3"
help vwtwo##|_new
_headless show windows
* "#2" finds the unnamed viewer 2; a named viewer answers only to its name
help vwone##|named
help vwone##|#2
_headless show viewer#2
_headless show viewer:named
window manage forward viewer named
_headless show windows
window manage close viewer "#4"
_headless show windows
* the Window menu lists the viewers in the order they got their first title
_headless menu Window
* Close All Viewers But This One, and Close All
_headless choose viewer:named "Close All Viewers But This One"
_headless show windows
window manage close viewer _all
_headless show windows
_headless menu Window
* the Window menu's Close All Viewers can be chosen only while a viewer is open
_headless choose Window "Close All Viewers"
help vwone
_headless choose Window "Close All Viewers"
_headless show windows
