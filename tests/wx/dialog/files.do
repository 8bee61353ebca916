* dialog files: the VERSION line, positions, DEFINE, buttons, blocks, include files
* the window application pages its results; these runs read on without pausing
set more off
* each try writes a two-line dialog file with the given VERSION line and builds it
program vtry
    file open f using v.dlg, write replace text
    file write f `"VERSION `0'"' _n "POSITION . . 1 1" _n
    file close f
    capture noisily _dialog create v
    display "rc " _rc "  version `.v_dlg._dlg_version'"
    capture _cls free v_dlg // any rc
end
vtry 9
vtry 9.2
vtry 8.1
vtry 10.1
vtry 10
vtry 10.2
vtry 0.9
vtry 1.2.3
vtry
vtry 9 WINDOWS
vtry 9 WINDOWS MACINTOSH
vtry 9 UNIX
vtry 10 BEOS
* the example: positions from "." "@" and relative values, the debug listing
_dialog create t, debug
display "`.t_dlg._dlg_version' `.t_dlg._dlg_btnok' `.t_dlg.ok1.label' `.t_dlg.ok1.uaction' `.t_dlg.ok1.target'"
display `"`.t_dlg.command.arrnels' lines: `.t_dlg.command[1]'|`.t_dlg.command[3]'"'
* every block kind, DEFINEs read by the relative rule, include files in DIALOG and PROGRAM
* blocks; a DIALOG left open at the end is dropped
_dialog create blocks, debug
display "`.blocks_dlg._dlg_asynchronous' `.blocks_dlg._dlg_version' `.blocks_dlg.hlp1.uaction'"
display "`.blocks_dlg.ok1.label' `.blocks_dlg.ok1.uaction' `.blocks_dlg.ok1.target' `.blocks_dlg.can1.label'"
display "`.blocks_dlg._dlg_btnsubmit'|`.blocks_dlg._dlg_btncopy'|`.blocks_dlg.cp1.target'|`.blocks_dlg.rs1.uaction'"
display `"`.blocks_dlg.two.inc.label' `.blocks_dlg.build[1]' `.blocks_dlg.go.arrnels'"'
display `"`.blocks_dlg.items[1]'|`.blocks_dlg.items[2]'|`.blocks_dlg.items[3]'"'
display "`.blocks_dlg.open.label'|"
* bad files: each is refused and leaves no object
program bad
    args name
    file open f using `name'.dlg, write replace text
    local i 2
    while `"``i''"' != "" {
        file write f `"``i''"' _n
        local i = `i' + 1
    }
    file close f
    capture noisily _dialog create `name'
    display "rc " _rc " object [`.`name'_dlg._dlg_version']"
end
bad nopos "VERSION 10" "DIALOG d" "BEGIN" "END"
bad twopos "VERSION 10" "POSITION . . 1 1" "POSITION . . 1 1"
bad twook "VERSION 10" "POSITION . . 1 1" "OK a" "OK b"
bad nobegin "VERSION 10" "POSITION . . 1 1" "SCRIPT s" "END"
bad begin "VERSION 10" "POSITION . . 1 1" "LIST s" "BEGIN now"
bad keyword "VERSION 10" "POSITION . . 1 1" "WINDOW w"
bad control "VERSION 10" "POSITION . . 1 1" "DIALOG d" "BEGIN" "SLIDER s 1 1 1 1"
bad pos "VERSION 10" "POSITION . . 1 x"
bad defafter "VERSION 10" "POSITION . . 1 1" "DEFINE a 1 2"
bad badname "VERSION 10" "POSITION . . 1 1" "PROGRAM 1st"
bad ddl "VERSION 10" "POSITION . . 1 1" "DIALOG d" "BEGIN" "COMBOBOX cb 10 10 100 ., dropdownlist append"
bad varname "VERSION 10" "POSITION . . 1 1" "DIALOG d" "BEGIN" "VARNAME v 1 1 1 1, allowcat"
bad align "VERSION 10" "POSITION . . 1 1" "DIALOG d" "BEGIN" "TEXT t 1 1 1 1, left right"
bad title "VERSION 10" "POSITION . . 1 1" `"DIALOG d, title("a") label("b")"'
* a LIST item of 127 characters is taken, one of 128 is too long
local x127
forvalues i = 1/127 {
    local x127 `x127'x
}
bad item1 "VERSION 10" "POSITION . . 1 1" "LIST l" "BEGIN" "`x127'"
bad item2 "VERSION 10" "POSITION . . 1 1" "LIST l" "BEGIN" `""`x127'x""'
* a SCRIPT action of 178 characters is taken, one of 179 is too long
local x178 `x127'`=substr("`x127'", 1, 51)'
bad action1 "VERSION 10" "POSITION . . 1 1" "SCRIPT s" "BEGIN" "`x178'"
bad action2 "VERSION 10" "POSITION . . 1 1" "SCRIPT s" "BEGIN" "`x178'y"
bad include "VERSION 10" "POSITION . . 1 1" "INCLUDE nosuch"
bad twice "VERSION 10" "POSITION . . 1 1" "LIST a" "BEGIN" "END" "PROGRAM a" "BEGIN" "END"
* nine nested include files are read; a tenth is the system limit
forvalues i = 1/10 {
    file open f using i`i'.idlg, write replace text
    if `i' < 10 file write f "INCLUDE i`=`i'+1'" _n
    file close f
}
bad deep "VERSION 10" "POSITION . . 1 1" "INCLUDE i1"
erase i10.idlg
file open f using i9.idlg, write replace text
file close f
bad nine "VERSION 10" "POSITION . . 1 1" "INCLUDE i1"
* a file that does not exist, and binary junk
capture noisily _dialog create nosuch
file open f using junk.dlg, write replace binary
file write f %1bu (0) %1bu (255) %1bu (10) %1bu (7)
file close f
bad junk2 "`=char(1)'`=char(2)'"
capture noisily _dialog create junk
