* The main toolbar, the status line and the fixed menus' actions
set more off
_headless toolbar
* the status line shows the working directory with "/" at the end
mkdir sub
quietly cd sub
quietly _headless status toolbar
if "`r(status)'" != "`c(pwd)'/" error 9
quietly cd ..
* Hide Status: 55 to 34 points of content, the top edge kept
_headless choose Window "Hide Status"
_headless toolbar
_headless menu Window
_headless choose Window "Show Status"
_headless toolbar
* the log button opens its menu at once
_headless toolbar press 4
* log_dlg opens the log button's menu; what is chosen from it runs
log_dlg
_headless panel cancel
_headless popup "Begin..."
* File > Save with a name: asked once; No saves nothing, Yes replaces the file
set obs 1
generate x = 1
save d
* nothing changed since the save: Save is disabled (Save As is not)
_headless choose File "Save"
quietly replace x = 2
_headless answer no
_headless choose File "Save"
_headless answer yes
_headless choose File "Save"
* ticking the do-not-ask-again box: this save goes on and the next one does not ask
quietly replace x = 3
_headless answer yes dontask
_headless choose File "Save"
quietly replace x = 4
_headless choose File "Save"
* Save As: the second type saves in the older format (release 113)
_headless panel "e.dta" 1
_headless choose File "Save As..."
file open f using "e.dta", read binary
file read f %1bu rel
file close f
display rel
_headless panel "e.dta" 1
_headless choose File "Save As..."
_headless panel cancel
_headless choose File "Save As..."
* the Log items that need an open log are disabled without one
_headless choose Log "Close"
_headless choose Log "Resume"
* Do... runs the chosen do-file
_headless panel "sub.do"
_headless choose File "Do..."
* Window items
_headless choose Window "Hide Toolbar"
_headless windows
_headless choose Window "Show Toolbar"
window manage close variables
_headless choose Window "Variables"
_headless windows
