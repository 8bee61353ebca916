* child dialogs: their names, their command sent back into the parent, the parent's OK while
* one is open, Cancel closing them first; Reset
set more off
_dialog show p
.p_dlg.create STRING kidcmd
.p_dlg.create CHILD k AS kid1
.p_dlg.kid1.setExitString kidcmd
.p_dlg.kid1.setOkAction "gaction main.ed.setvalue class kidcmd.value"
.p_dlg.create CHILD k AS kid2
.p_dlg.create CHILD k AS kid3
display "`.p_dlg.kid1._dlg_rsrcname' `.p_dlg.kid2._dlg_rsrcname' `.p_dlg.kid3._dlg_rsrcname' `.p_c2._parent' `.p_c2._dlg_modal'"
* a name another kind of member has already
.p_dlg.create CHILD k AS ok1
* OK on the parent while a child is open: the user's click is refused (the children are
* sheets on it), the parent's OK run by a program asks for the child first
_headless click p_dlg ok1
.p_dlg.Ok
* the last child begun takes the input; the others wait for it
_headless click p_c3 can1
_headless click p_c2 can1
* the child's OK: its command goes into the parent and the parent's action runs
_headless focus p_c1 main.ed
_headless type hello
_headless click p_c1 ok1
display "[`.p_dlg.kidcmd.value'] [`.p_dlg.main.ed.value']"
* Cancel on the parent (run by a program, the user's click being refused) closes the open
* children first
.p_dlg.create CHILD k AS kid2
_headless click p_dlg can1
.p_dlg.Cancel
_headless show windows
* Reset builds the dialog again from its file
_dialog show p
_headless focus p_dlg main.keep
_headless type typed
_headless click p_dlg res1
display "[`.p_dlg.main.keep.value'] `.p_dlg._dlg_reset'"
_headless dump p_dlg
_headless close p_dlg
_headless show windows
