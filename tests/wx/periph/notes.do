* The notes dialog: notes listed from the characteristics, added and dropped through the
* notes command, edited in place
set more off
capture noisily notes_dlg
display _rc
* a stand-in of the notes command shows the lines the dialog runs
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
* Add: an empty row; an empty note runs nothing, a note runs the notes command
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
_headless win notes click close
display `"`: char _dta[note2]'|`: char _dta[note3]'"'
* the Variables window's notes of one variable
char price[note0] 10000
_headless context variables 1 "Define Notes..."
_headless win notes dump
_headless win notes click close
