* a modal child dialog stands as a sheet on its parent's window: the parent refuses the
* user's clicks, keys and close box while it stands, another dialog and the Command window
* stay usable; the child's OK, Cancel and close box end the sheet and the parent takes input
* again; the parent closing ends the sheet and settles the child as a Cancel does
set more off
_dialog show p
.p_dlg.create STRING kidcmd
.p_dlg.create CHILD k AS kid1
.p_dlg.kid1.setExitString kidcmd
.p_dlg.kid1.setOkAction "gaction main.ed.setvalue class kidcmd.value"
_headless show windows
* the parent refuses every input while the sheet stands
_headless click p_dlg ok1
_headless focus p_dlg main.ed
_headless select p_dlg main.ed 1
_headless close p_dlg
_headless close Parent
_headless show attention
_headless show windows
* another dialog takes input meanwhile, and so does the Command window (these lines)
_dialog show o
_headless focus o_dlg main.ed
_headless type 6*7
_headless click o_dlg ok1
_headless show windows
* the parent brought to the front gives the keyboard to its sheet
_dialog run p_dlg
_headless show windows
_headless focus p_c1 main.ed
_headless type hello
_headless key return
display "[`.p_dlg.kidcmd.value'] [`.p_dlg.main.ed.value']"
* the sheet has ended: the parent takes input again
_headless show windows
_headless focus p_dlg main.keep
_headless type kept
display "[`.p_dlg.main.keep.value']"
* the child's Cancel and its close box end the sheet too
.p_dlg.create CHILD k AS kid1
_headless show windows
_headless click p_c1 can1
_headless show windows
.p_dlg.create CHILD k AS kid1
_headless close p_c1
_headless show windows
* two sheets on one parent: the last one takes the input, the first waits for it
.p_dlg.create CHILD k AS kid1
.p_dlg.create CHILD k AS kid2
_headless show windows
_headless focus p_c1 main.ed
_headless click p_c2 can1
_headless focus p_c1 main.ed
_headless type first
display "[`.p_c1.main.ed.value']"
* the parent closing ends the sheet: the child closes as by Cancel, its typing undone
_dialog discard p_dlg
_headless show windows
display "[`.p_c1.main.ed.value']"
capture noisily _headless dump p_c1
* a modal child of a dialog with no window is a sheet on no window: it blocks nothing
_dialog create p
.p_dlg.create CHILD k AS kid1
_headless show windows
_headless focus p_c1 main.ed
_headless type alone
display "[`.p_c1.main.ed.value']"
_headless click p_c1 can1
_headless show windows
* a child made nomodal is no sheet
_dialog show o
.o_dlg.create CHILD k AS free, nomodal
_headless show windows
_headless focus o_dlg main.ed
_headless type free
display "[`.o_dlg.main.ed.value']"
_dialog discard
_headless show windows
* the expression builder is a sheet on its dialog, which refuses input while it stands; the
* dialog closing closes the builder, which then acts on nothing
_dialog show e
_headless click e_dlg main.ex
_headless show windows
_headless focus e_dlg main.ed
_headless click builder OK
_headless focus e_dlg main.ed
_headless type 1+1
_headless click e_dlg main.ex
_dialog discard e_dlg
_headless show windows
capture noisily _headless click builder OK
* the value-label dialog's define sheet stands on its window, which refuses input meanwhile
labeldefine_dlg
_headless click labels Define...
_headless show windows
_headless click labels Define...
_headless close define
_headless show windows
_headless close labels
