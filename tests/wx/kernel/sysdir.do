* The system directories of the window-system program: SITE
* is the folder ado/site inside the system directory, beside
* BASE and UPDATES (the terminal program's stands beside the
* system directory), alike in the ado path's words and in c()
* (tests/sessions/wxstartup.cmake shows the sysdir listing and
* the ado path's search in a system directory of its own).
local d `"`c(sysdir_dorir)'"'
foreach w in UPDATES BASE SITE {
    local s : sysdir `w'
    local c `"`c(sysdir_`=lower("`w'")')'"'
    display "`w' " subinstr(`"`s'"', `"`d'"', "<DORIR>/", 1) " " (`"`s'"' == `"`c'"')
}
