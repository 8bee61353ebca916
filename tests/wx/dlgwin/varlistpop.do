* A variable-list control's pop-up list is read each time it opens: a control that has the
* focus while variables are made or dropped offers the dataset's names as they are now, and
* the row chosen is the name shown in that row
set more off
set obs 1
generate a = 1
_dialog show v
_headless focus v_dlg main.vl
generate b = 2
generate c = 3
_headless select v_dlg main.vl 2
display "[`.v_dlg.main.vl.value']"
.v_dlg.main.vl.setvalue ""
drop a
_headless select v_dlg main.vl 0
display "[`.v_dlg.main.vl.value']"
_headless click v_dlg can1
