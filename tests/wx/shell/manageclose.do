* window manage close is the window's close box: the window goes and the keyboard and the main
* window pass to a window that is shown, the Command window here, as they do when the close box
* is pressed; each window the command closes, by the command and then by its close box
set more off
window manage forward review
_headless show windows
window manage close review
_headless show windows
window manage forward review
_headless close Review
_headless show windows
window manage forward variables
_headless show windows
window manage close variables
_headless show windows
window manage forward variables
_headless close Variables
_headless show windows
* a window that is not shown has nothing to close: the key and main window stay where they are
window manage forward review
window manage close variables
_headless show windows
* nor has a window hidden with the others (it comes back with them), and its closing asks
* nothing of quitting
window manage forward variables
window manage minimize
window manage close variables
window manage restore
_headless show windows
