* The notes dialog: notes listed from the characteristics, added, edited and dropped by
* writing them
set more off
capture noisily notes_dlg
display _rc
* a program named notes is not what the dialog runs: it would show itself
program define notes
	display `"(notes `0')"'
end
set obs 1
generate price = 1
char _dta[note0] 3
char _dta[note1] first
char _dta[note2] second
char _dta[note3] third
notes_dlg
_headless win notes dump
* editing note 2 to other text changes only note2 and says so
_headless win notes set view 1
_headless win notes set edit second, edited
_headless win notes key edit return
* the same text again, or an empty text, changes nothing
_headless win notes key edit return
_headless win notes set edit ""
_headless win notes key edit return
* Add: an empty row; an empty note adds nothing, a note becomes note 4 and the count 4
_headless win notes click add
_headless win notes dump
_headless win notes key edit return
_headless win notes click add
_headless win notes set edit a new note
_headless win notes key edit return
* Drop asks first; Cancel keeps the note
_headless win notes set view 2
_headless answer no
_headless win notes click remove
_headless answer "Drop Note"
_headless win notes click remove
* the dropped note keeps its row, without a number
_headless win notes dump
_headless win notes click close
display `"`: char _dta[note0]'|`: char _dta[note2]'|`: char _dta[note3]'|`: char _dta[note4]'"'
* a count that is no count of notes is not written over
char _dta[note0] many
notes_dlg
_headless win notes click add
_headless win notes set edit lost
_headless win notes key edit return
_headless win notes click close
display `"`: char _dta[note0]'|`: char _dta[note1]'"'
* the Variables window's notes of one variable
char price[note0] 10000
_headless context variables 1 "Define Notes..."
_headless win notes dump
_headless win notes click close
* notes are saved with the data: one added in the dialog to a freshly used dataset marks the
* data changed, so that use without clear refuses to lose it; a note given the text it has
* changes nothing
drop _all
set obs 2
generate k = _n
char _dta[note0] 1
char _dta[note1] kept
quietly save notesfresh, replace
quietly use notesfresh, clear
notes_dlg
_headless win notes set view 0
_headless win notes set edit kept
_headless win notes key edit return
_headless win notes click close
display c(changed)
notes_dlg
_headless win notes click add
_headless win notes set edit added in the dialog
_headless win notes key edit return
_headless win notes click close
display c(changed)
use notesfresh
display `"`: char _dta[note0]'|`: char _dta[note2]'"'
