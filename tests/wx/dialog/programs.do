* dialog programs: the statements that build a command, conditions, submitting
* the window application pages its results; these runs read on without pausing
set more off
_dialog create p
program try
    args name
    _headless program p_dlg `name'
    display "rc " r(rc) " errobj [`r(errobj)']"
end
* the example: a varlist and a checked option; an empty required varlist is 101
.p_dlg.main.vl.value = "price weight"
.p_dlg.main.ck.value = 1
try command
.p_dlg.main.vl.value = ""
try command
.p_dlg.main.vl.value = "price weight"
* by and bysort take the variables of a string control
.p_dlg.main.by.value = "foreign rep78"
try bys
try byplain
.p_dlg.main.by.value = "   "
try bys
* options collected apart join the command after a comma; NONE adds nothing
.p_dlg.main.lv.value = "95"
.p_dlg.main.lv.altvalue = "level"
.p_dlg.main.none.value = 1
try options
* quoting and formats of optionarg; /hidedefault leaves out a value equal to its default
.p_dlg.main.ed.value = "a b"
.p_dlg.main.sp.value = 0.05
.p_dlg.main.lv.Declare defaultval = "95"
try quoting
.p_dlg.main.ed.value = `"say "hi""'
.p_dlg.main.lv.value = "90"
try quoting
.p_dlg.main.ed.value = "x"
try quoting
foreach p in twoprefix badprefix fmtafter badfmt noalt notnum {
    try `p'
}
* inrange: nothing for 1 and _N, one number when both are equal, a hidden first object
set obs 10
.p_dlg.main.s1.value = 1
.p_dlg.main.s2.value = 10
try range
.p_dlg.main.s1.value = 5
.p_dlg.main.s2.value = 5
try range
.p_dlg.main.s2.value = 7
try range
.p_dlg.main.s1.hidden = 1
try range
.p_dlg.main.s1.hidden = 0
.p_dlg.main.s1.value = 3000000000
try range
* weight from a radio group (w4 does not exist and is skipped) and an if qualifier
.p_dlg.main.w1.value = 0
.p_dlg.main.w2.value = 1
.p_dlg.main.wexp.value = "pop"
.p_dlg.main.ifx.value = " x > 1 "
try weighted
.p_dlg.main.w2.value = 0
.p_dlg.main.w1.value = 1
try weighted
* an "i." term in a scanned varlist puts "xi:" before the command
.p_dlg.main.vl.value = "price i.rep78"
try xivars
.p_dlg.main.vl.value = "price weight"
* exit ends the run with success and without the options; exit 7 with code 7
try exits
try exit7
try badstmt
try closer
try unclosed
* conditions: grouping, functions, member tests; H() of a missing object fails the if
* where it runs (9008) and counts as false where it is skipped
.p_dlg.main.sp.value = 5
try branches
.p_dlg.main.ck.value = 0
try branches
.p_dlg.main.ck.value = 2
.p_dlg.main.none.value = 0
.p_dlg.main.sp.value = 2
try branches
.p_dlg.main.ck.value = .
try branches
try badquote
* require: a hidden empty field passes, a visible empty one is 101
.p_dlg.main.ed.value = ""
.p_dlg.main.ed.hidden = 1
try req
.p_dlg.opt.b.value = "filled"
try req
.p_dlg.main.ed.hidden = 0
try req
* optional varlists in brackets; a hidden required varlist is 100; or() groups
.p_dlg.main.by.value = ""
try vlists
.p_dlg.main.vl.hidden = 1
try vlists
.p_dlg.main.vl.hidden = 0
.p_dlg.opt.a.value = ""
.p_dlg.opt.b.value = "  "
try orgroup
.p_dlg.opt.b.value = "bvar"
try orgroup
* put: literal texts, program calls, /on, formats, valueless objects; a hidden object
* leaves the line out unless /hidden comes before it
.p_dlg.main.ck.value = 1
.p_dlg.main.sp.value = 2.25
.p_dlg.main.ed.value = "e"
try puts
.p_dlg.main.ed.hidden = 1
try puts
try hiddenput
.p_dlg.main.ed.hidden = 0
try badput
* program calls nest at most 21 deep
try self
* dorir: at once (its code read back as _rc), queued, as typed; bad modifiers
try runit
try queued
try later
try soon
* stop boxes take the answers queued for their questions
_headless answer yes
try asks
_headless answer no
try asks
* repfile asks before a file is replaced, adding the default extension
.p_dlg.main.fn.value = "out"
file open f using out.txt, write replace text
file close f
_headless answer no
try replace
_headless answer yes
try replace
* an extension given with its dot, as a browse control's: the file looked for is out.txt
.p_dlg.main.fd.value = "out"
_headless answer no
try replacedot
* no such file: no question, and nothing said
erase out.txt
try replacedot
* a password field's value is masked where the command is shown and runs unseen
.p_dlg.main.pw.value = "hunter2"
try secretopt
display "`r(cmd)'"
try secret
* clear empties the buffer text goes to, or one of them
try clears
* call hands a message to the dialog (a failed one is 9997)
.p_dlg.create STRING note
try calls
display "`.p_dlg.note.value'"
