* The home site's news and net search against the test site's search script.
set obs 1
local P : env HTTP_PORT
local U http://127.0.0.1:`P'

news
net news
* the request each form of the command sends
net search x y, or
net search x
net search x, filenames noqx
net search x, toc
net search x, tocpkg noqbn
net search x, pkg engine(`U'/site)
net search hello
net search none
capture noisily net search none, errnone
assert _rc == 111
* replies that report an error, and words and options that are refused
foreach c in "601 failing" "198 nocode" "198 a+b" "198 &b" "198" "198 x, toc pkg" "198 x, everywhere filenames" ///
    "198 x, filenames toc" "198 x, nosuch" {
    gettoken want cmd : c
    display as text "-- net search `cmd'"
    capture noisily net search `cmd'
    assert _rc == `want'
}
local k
forvalues i = 1/100 {
    local k `k'ab
}
capture noisily net search `k'
assert _rc == 198
assert _rc == 198
