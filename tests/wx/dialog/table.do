* the _dialog command and the open-dialog table; lists from the engine's state
* the window application pages its results; these runs read on without pausing
set more off
* names: "_dlg" is appended to names of at most 28 characters; an object name of one's own
_dialog create t, __NAME(mine)
display "`.mine_dlg._dlg_rsrcname' `.mine_dlg._dlg_rsrcfname'"
_dialog create t myobj
display "`.myobj._dlg_rsrcname'"
_dialog create t myobj2, __NAME(x)
_dialog create abcdefghijklmnopqrstuvwxyz123
_dialog create abcdefghijklmnopqrstuvwxyz12
_dialog create 1bad
_dialog create t, __MESSAGE("hello there") debug(x)
_dialog create t, __MESSAGE("hello there")
display "`.t_dlg.__MESSAGE.value' / `.t_dlg.__MESSAGE._parent'"
_dialog frob
_dialog
* predict, estat and mfx need an estimation
_dialog create predict
* show opens the window once; a second show only brings it forward; run reopens
_dialog show t
_dialog show t
_dialog run t_dlg
_dialog run t_dlg extra
_dialog run nosuch
display "`.t_dlg._dlg_CLSRNAME' `.t_dlg._dlg_reset' `.t_dlg._dlg_CLSBCK'"
display "`._dlg__0.main.vl.label'|`._dlg__0.main.ck.isofclass d_checkbox'"
* maxdb cannot change while the table holds names
set maxdb 10
_dialog discard t_dlg
_dialog discard t_dlg
_dialog discard
display "[`.t_dlg._dlg_version'] [`.mine_dlg._dlg_version']"
set maxdb 5
* five dialogs open: a sixth is refused; one closed makes room
forvalues i = 1/5 {
    _dialog show t, __NAME(d`i')
}
_dialog show t, __NAME(d6)
_dialog discard d3_dlg
_dialog show t, __NAME(d6)
display "[`.d3_dlg._dlg_version'] [`.d6_dlg._dlg_version']"
_dialog discard
* with five names of which one has no window, a sixth drops that object
forvalues i = 1/4 {
    _dialog show t, __NAME(e`i')
}
_dialog create t, __NAME(e5)
_dialog create t, __NAME(e6)
display "[`.e5_dlg._dlg_version'] [`.e6_dlg._dlg_version']"
* a name whose object was freed is reclaimed instead
_dialog create t, __NAME(e7)
_cls free e1_dlg
_dialog create t, __NAME(e8)
display "[`.e6_dlg._dlg_version'] [`.e8_dlg._dlg_version']"
_dialog discard
* a password field is not kept in the backup copy, nor when the dialog is built again
_dialog create pw
.pw_dlg.main.pw.value = "secret"
.pw_dlg.main.plain.value = "kept"
_dialog run pw_dlg
local bck `.pw_dlg._dlg_CLSBCK'
display "`bck': [`.`bck'.main.pw.value'] [`.`bck'.main.plain.value']"
_dialog discard
_dialog create pw
.pw_dlg.main.pw.value = "secret"
.pw_dlg.main.plain.value = "kept"
_dialog create pw
display "[`.pw_dlg.main.pw.value'] [`.pw_dlg.main.plain.value']"
* lists from the engine's state
matrix A = (1,2,3\4,5,6)
matrix b = (1,2,3,4)
scalar s1 = 1
global g1 "x"
constraint 1 price = weight
program mkest, eclass
    ereturn post
    ereturn local depvar "price weight"
    ereturn local title "Linear  model"
end
mkest
char _dta[note] "a b"
_dialog create lists
program showlist
    args obj
    local c `.lists_dlg.main.`obj'.contents'
    local v `.lists_dlg.main.`obj'.values'
    local out "`obj' (`c'/`v'):"
    forvalues i = 1/`.lists_dlg.`c'.arrnels' {
        local out `"`out' [`.lists_dlg.`c'[`i']']"'
    }
    if "`v'" != "" & "`v'" != "keepme" & "`v'" != "myvals" {
        forvalues i = 1/`.lists_dlg.`v'.arrnels' {
            local out `"`out' <`.lists_dlg.`v'[`i']'>"'
        }
    }
    display `"`out'"'
end
foreach c in m r l sc c e er ch {
    showlist `c'
}
display "`.lists_dlg.main.l.contents_spec' `.lists_dlg.main.r.values_spec' `.lists_dlg.main.g.contents'"
_dialog create badlist
display "[`.badlist_dlg._dlg_version']"
