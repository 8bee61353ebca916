* The menus of DorirWX: the User menu tree that programs build with window menu and wmenu
set more off
window menu append submenu kvUser "&Tools"
window menu append item Tools "Run it" "display 6*7"
window menu append item "&Tools" "Twice" `"display "twice""'
_headless menu kvUser
* choosing runs the command silently: no echo, no Review row, then an empty prompt line
_headless choose kvUser "Run it"
* a menu that is not there: nothing is added
window menu append item nosuchmenu a b
display _rc
capture window menu append item nosuchmenu a b
display _rc
* words after the item or submenu are refused once it has been added; a separator with an
* extra word adds nothing
capture window menu append item kvUser "Extra" "display 1" extra
display _rc
capture window menu append separator kvUser extra
display _rc
wmenu append sep kvUser
_headless menu kvUser
* CHECK items toggle a global macro and the mark follows it
global showit 1
window menu append item kvUserData "Show it" "CHECK showit"
display "$showit"
_headless menu kvUserData
_headless choose kvUserData "Show it"
display "$showit"
_headless menu kvUserData
* unknown subcommands and kinds
capture window menu frobnicate
display _rc
capture window menu append widget kvUser
display _rc
window menu refresh
* clear keeps the User menu's first three items and empties the user submenus
window menu clear
_headless menu kvUser
_headless menu kvUserData
* the menu-definition file: a file whose first line is a closing brace stops at once
_headless menufile broken
display r(rc)
_headless menufile good
display r(rc)
_headless menu kvData
_headless choose kvData "Describe data"
_headless menu kvStatistics
* the window command's own words
capture window
display _rc
capture window frob
display _rc
* an item whose dialog is there but cannot be opened says so, with the code it failed with
window menu append item kvUser "Broken dialog" "DB brokendlg"
_headless choose kvUser "Broken dialog"
