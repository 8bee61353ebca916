* The window command: stop boxes, file panels, push, manage
set more off
* stop boxes: Yes 0, No 1; nothing queued is No
_headless answer no
capture window stopbox rusure "Sure?"
display _rc
_headless answer yes
window stopbox rusure "Sure?" "Really."
_headless answer yes
capture window stopbox rusure "Sure?"
display _rc
capture window stopbox again "Again?"
display _rc
window stopbox note "All done." "Nothing else."
capture window stopbox stop "Stopped here."
display _rc
capture window stopbox abort "Aborted."
display _rc
capture window stopbox a
display _rc
window stopbox a
capture window stopbox
display _rc
* a text of 502 characters is cut to 501 and warned about; 501 is shown whole
window stopbox note "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"
window stopbox note "yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy"
* file panels: Cancel removes the macro and returns 601 quietly
global f "old.dta"
_headless panel cancel
capture window fopen f "Open" "Data|*.dta|Text|*.txt"
display _rc
display "[$f]"
_headless panel "/tmp/chosen.dta"
window fopen f "Open" "Data|*.dta|Text|*.txt"
display "$f"
global g "/some/dir/name.dta"
_headless panel "/tmp/saved.dta"
window fsave g "Save it" "Data|*.dta"
display "$g"
* no answer queued: the panel says so and is cancelled
capture window fopen f "Open" "Data|*.dta"
display _rc
capture window fopen 1bad "Open" "Data|*.dta"
display _rc
capture window fopen f "Open"
display _rc
capture window fopen f "Open" "Data|*.dta" dta extra
display _rc
* push: the line goes into the history and the Review window without running
window push regress y x
_headless review
* manage
capture window manage
display _rc
window manage forward var
window manage forward variables
capture window manage close review extra
display _rc
_headless windows
window manage close review
_headless windows
window manage forward review
_headless windows
window manage maintitle anything at all
capture window manage prefs save
display _rc
window manage prefs save ../escape
capture window manage prefs load .hidden
display _rc
capture window manage prefs load nosuchset
display _rc
window manage prefs save myset
window manage prefs load myset
capture window manage print log
display _rc
version 6
window manage print log
version 10
window manage update variable
capture window manage forward viewer x y
display _rc
subwin close graph
capture subwin rename graph a
display _rc
* the built-in dialog words
capture do_dlg extra
display _rc
capture noisily notes_dlg
about_dlg
_headless win about click close
capture odbcload_dlg
display _rc
