* a colour well's setvalue: besides numbers and a quoted text, a word that is no number starts
* the text the colour is read from (a stored result, a global macro, another control's value),
* as the well's default does when the dialog is built; the dialog's command holds that colour
set more off
program define colres, rclass
    return local col "5 6 7"
end
global MYCOL "8 9 10"
_dialog show cp
if "`.cp_dlg.main.c1.value'" != "8 9 10" error 9
colres
.cp_dlg.main.c1.setvalue r(col)
if "`.cp_dlg.main.c1.value'" != "5 6 7" error 9
global MYCOL "11 12 13"
.cp_dlg.main.c2.setvalue global MYCOL
if "`.cp_dlg.main.c2.value'" != "11 12 13" error 9
.cp_dlg.main.c2.setvalue class main.ed.value
if "`.cp_dlg.main.c2.value'" != "1 2 3" error 9
* numbers, and a quoted text, as before
.cp_dlg.main.c2.setvalue 10 20 30
if "`.cp_dlg.main.c2.value'" != "10 20 30" error 9
.cp_dlg.main.c2.setvalue "40 50 60"
if "`.cp_dlg.main.c2.value'" != "40 50 60" error 9
* the wells show the colours set
.cp_dlg.main.c1.setvalue r(col)
_headless dump cp_dlg
* OK: the command built holds the first well's colour
_headless click cp_dlg ok1
