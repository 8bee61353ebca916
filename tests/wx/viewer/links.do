* Links of viewer pages: dialogs, commands, the desktop, a new viewer, a dialog's Help button.
set more off
help vwlinks
* a dialog link opens the dialog as the instance named, with the message
_headless click viewer 3 6
_headless show windows
display "`.r2_dlg.__MESSAGE.value'"
_headless close r2_dlg
* a dialog link whose message has no parentheses opens nothing
_headless click viewer 4 6
_headless show windows
* a command link of a help file from outside the system directory asks first, showing the
* command; Yes runs it through the Command window
_headless answer yes
_headless click viewer 9 6
* a viewed file's command link asks first, showing the command
_headless click viewer 10 6
_headless show viewer
_headless answer no
_headless click viewer 0 6
_headless answer yes
_headless click viewer 0 6
* a web address goes to the desktop at once; a file only after a question
help vwlinks
_headless click viewer 7 6
_headless answer no
_headless click viewer 8 6
_headless answer yes
_headless click viewer 8 6
* a help link in a new viewer (shift-click)
_headless click viewer 6 6 shift
_headless show windows
* a dialog's Help button shows its topic in a new viewer
_dialog show vwdlg
_headless click vwdlg_dlg hlp1
_headless show windows
* a clearmore request while no --more-- pause waits does nothing: the do-file's first pause
* still waits (unanswered, it breaks in after the first page)
_headless resize results 578 200
set more on
do vwmore.do
set more off
