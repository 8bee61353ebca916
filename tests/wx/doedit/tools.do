* The do-file editor's tools: the caret keys, the contextual menu and
* key equivalents, find and replace, the go-to-line sheet, Insert File,
* the text size, the window snapped to whole cells, the toolbar's edit
* buttons, printing with page headers, and the recent documents
set more off
* the caret keeps its column going up and down (at most the line's end);
* up on the first line goes to the start, down on the last to the end
doedit steps
_headless focus doedit text
_headless clipboard set "display 1\ndisplay 22\ndisplay 333\n"
_headless key paste
_headless select doedit text 3 10 3 10
_headless key up
_headless show doedit
_headless key up
_headless show doedit
_headless key up
_headless show doedit
_headless key down down
_headless show doedit
_headless key down down
_headless show doedit
* the contextual menu: the edit items, the line items, Find, Tools, Print
_headless select doedit text 1 0 1 7
_headless context doedit
_headless popup "Copy"
_headless context doedit
_headless popup "Shift Right"
_headless show doedit
* key equivalents: Ctrl-L selects the line, Ctrl-[ shifts it back, Ctrl-Y
* deletes it
_headless key ctrl-l ctrl-[
_headless show doedit
_headless key ctrl-y
_headless show doedit
* the toolbar's Cut and Paste: the selection to the clipboard and back
_headless select doedit text 1 0 1 7
_headless click doedit Cut
_headless show doedit
_headless key end
_headless click doedit Paste
_headless show doedit
* find: next, wrapping around, previous, with and without regard to case;
* a string that is not there beeps and says so
doedit finds
_headless focus doedit text
_headless clipboard set "gen x = 1\nreplace x = 2\ngen y = X\n"
_headless key paste home
_headless click doedit Find
_headless win find set find "x"
_headless win find click next
_headless show doedit
_headless win find click next
_headless win find click next
_headless show doedit
_headless win find click next
_headless show doedit
_headless win find click previous
_headless win find set ignorecase 0
_headless win find click previous
_headless show doedit
_headless win find set find "zzz"
_headless win find key find return
_headless win find dump
* Replace only when the selection is the find string; Replace & Find goes
* on to the next
_headless win find set find "x"
_headless win find set replace "v"
_headless win find click replacefind
_headless show doedit
_headless select doedit text 1 0 1 0
_headless win find click replacebtn
_headless show doedit
* Replace All is one edit (one Undo takes it back) and says how many
_headless win find click replaceall
_headless win find dump
_headless show doedit
_headless choose doedit "Undo"
_headless show doedit
* the selection becomes the find string and its next occurrence is
* selected at once
_headless select doedit text 1 0 1 3
_headless choose doedit "Use Selection for Find"
_headless show doedit
_headless win find close
* the go-to-line sheet starts with the current line; Go moves there; a
* number beyond the last line moves to the end; Cancel leaves the caret
_headless choose doedit "Go to Line..."
_headless win gotoline dump
_headless win gotoline set line 2
_headless win gotoline click go
_headless show doedit
_headless choose doedit "Go to Line..."
_headless win gotoline set line 99
_headless win gotoline key line return
_headless show doedit
_headless choose doedit "Go to Line..."
_headless win gotoline set line 1
_headless win gotoline click cancel
_headless show doedit
* Insert File puts the file's text at the selection as typed
doedit ins
_headless focus doedit text
_headless type * first
_headless key return
_headless panel "part.do"
_headless choose doedit "Insert File..."
_headless show doedit
* a resize snaps the window to whole character cells and shows columns x
* rows in the overlay; the default font is of fixed pitch
_headless font doedit
_headless move ins.do 100 100 500 400
_headless font doedit
* the text size is the class's (every editor window follows) and stops at
* 5 points
_headless choose doedit "Make Text Bigger"
_headless font doedit:finds.do
forvalues i = 1/9 {
    _headless choose doedit "Make Text Smaller"
}
_headless font doedit
* printing: the document's name in the page header, the date and page in
* the footer
_headless printdump on
_headless panel "ins.pdf"
_headless click doedit Print
_headless printdump off
* the File menu's recent do-files (most recent first; a deleted file is
* dropped) and the Window menu's do-file editor windows; an item shows at
* most 79 characters of its path (the working folder's depth varies)
_headless click doedit Save
quietly _headless menu "Open Recent Do-file"
display r(n) " " ("`r(item1)'" == substr("`c(pwd)'/ins.do", 1, 79))
_headless choose doedit:finds.do "Save"
quietly _headless menu "Open Recent Do-file"
display r(n) " " ("`r(item1)'" == substr("`c(pwd)'/finds.do", 1, 79)) ("`r(item2)'" == substr("`c(pwd)'/ins.do", 1, 79))
erase ins.do
quietly _headless menu "Open Recent Do-file"
display r(n) " " ("`r(item1)'" == substr("`c(pwd)'/finds.do", 1, 79))
_headless choose "Open Recent Do-file" "Clear Menu"
_headless menu "Open Recent Do-file"
_headless menu "Do-file Editor"
* the Print submenu lists the do-file documents after its fixed items
_headless menu Print
_headless answer dontsave
_headless close steps.do
_headless menu Print
