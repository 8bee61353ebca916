* Without a download site (this build names none): each command that needs
* the home site says that none is configured, with its code.
set obs 1
capture noisily net search regression
assert _rc == 601
capture noisily search zzqqxx, net
assert _rc == 601
* search with all lists the keyword files' matches, says that the web
* was not searched, and ends as a search does, with its counts.
search zzqqxx, all
assert r(matches) == 0
search regress, all nodetail
assert r(matches) >= 1
capture noisily update query
assert _rc == 198
capture noisily update ado
assert _rc == 198
* Plain update lists the dates it knows and names no site to compare them with.
update
* Before a site is chosen, each form that works on the current
* site says that none is configured, with the code of a site that
* cannot be used (198).
foreach c in "net" "net describe foo" "net describe foo, from()" ///
             "net link x" "net get foo" "net install foo, all" ///
             "net cd sub" "net cd .." "net qbn 5" "net qx 5-3 ab" {
    display as text "-- `c'"
    capture noisily `c'
    assert _rc == 198
}
* No name at all is still the missing name.
capture noisily net cd
assert _rc == 198
