* dialog windows: sizes and placement, the command buttons and where their command goes,
* Submit, Cancel and the close box
set more off
set obs 4
generate price = _n
generate weight = 3 * _n + 1
generate mpg = 10 - _n
* one page: no tab view; the buttons' strip adds 35; OK the rightmost push button
_dialog show t
_headless dump t_dlg
* the next one cascades from the first; its tabs are labelled by the pages' tab titles
_dialog show tabs
_headless dump tabs_dlg
_headless select tabs_dlg tabs 1
display "`.tabs_dlg._dlg_activetab' `.tabs_dlg._dlg_tabcount'"
_headless show windows
* moving a dialog remembers where it went
_headless move "Test" 100 120 400 357
display "`.t_dlg._dlg_POSITION.xloc' `.t_dlg._dlg_POSITION.yloc'"
* OK with an empty required varlist: the alert names the control; the window stays
_headless click t_dlg ok1
display "[`.t_dlg._dlg_CLSTODO'] `.t_dlg._dlg_hwnd.isofclass d_resource'"
_headless show windows
* OK builds the command, runs it as typed and closes the window
_headless focus t_dlg main.vl
_headless type price weight
_headless click t_dlg main.ck
_headless click t_dlg ok1
_headless show windows
* the settings stay for the next showing; opened when none is open, it goes where the last one was
_dialog show t
_headless dump t_dlg
_headless show windows
* without a Cancel button the close box acts as OK
_headless click t_dlg main.ck
_headless click t_dlg main.ck
_headless focus t_dlg main.vl
_headless type  mpg
display "`.t_dlg.main.vl.value' `.t_dlg.main.ck.value'"
_headless close t_dlg
display "`.t_dlg.main.vl.value' `.t_dlg.main.ck.value'"
* Submit runs the command and keeps the window; Cancel then goes back to the submitted state
_headless focus tabs_dlg main.ed
_headless type 1+2
_headless click tabs_dlg sub1
_headless focus tabs_dlg main.ed
_headless type 0
display "`.tabs_dlg.main.ed.value'"
_headless click tabs_dlg can1
display "`.tabs_dlg.main.ed.value'"
* Return clicks OK, Shift-Return Submit, Escape Cancel
_dialog show tabs
_headless focus tabs_dlg main.ed
_headless key shift-return
_headless key return
_dialog show tabs
_headless focus tabs_dlg main.ed
_headless key escape
_headless show windows
* targets: no echo; the clipboard; the Command window only
_dialog show hid
_headless focus hid_dlg main.ed
_headless type 40+2
_headless click hid_dlg sub1
_headless show command
_headless click hid_dlg copy1
_headless click hid_dlg ok1
* with guixeqcmd off the command goes into S_GUICMD
set guixeqcmd off
_dialog show only
_headless focus only_dlg main.ed
_headless type 6*7
_headless close only_dlg
display `"$S_GUICMD"'
set guixeqcmd on
_headless show windows
