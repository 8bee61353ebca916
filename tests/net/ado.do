* Listing, describing and uninstalling installed packages, and the home site without news.
set obs 1
local P : env HTTP_PORT
local U http://127.0.0.1:`P'
local plus : sysdir PLUS

* nothing installed: the listings are empty and there is nothing to uninstall
ado
ado describe
capture noisily ado uninstall [1]
assert _rc == 111
news

net from `U'/site
net install hello
net install onlyinst
* a second package called hello, from another site, that shares onlyinst.ado
net install hello, from(`U'/site2)
ado
ado dir, find(ONLY)
* a folder in quotes is the folder, and PLUS in quotes is still its system directory
ado dir, from("PLUS")
ado, find(second site)
ado describe [1]
ado d onlyinst
ado describe [*3]
ado dir hello from `U'/site2

* criteria and options that name no single package
foreach c in "198 uninstall" "198 frobnicate" "198 hello" "111 uninstall [*9]" "111 uninstall [7]" ///
    "111 uninstall hello" "111 uninstall nosuch" "198 uninstall [x]" "198 uninstall [1" ///
    "198 describe, nosuch" "198 uninstall [1], find(x)" {
    gettoken want cmd : c
    display as text "-- ado `cmd'"
    capture noisily ado `cmd'
    assert _rc == `want'
}

* the second hello goes; onlyinst.ado stays because the onlyinst package lists it too
ado uninstall hello from `U'/site2
capture confirm file `"`plus'h/hello2.ado"'
assert _rc == 601
confirm file `"`plus'o/onlyinst.ado"'
* the package is uninstalled under the lock of its directory
file open fh using `"`plus'locked"', write replace
file close fh
capture noisily ado uninstall [1]
assert _rc == 689
confirm file `"`plus'h/hello.ado"'
erase `"`plus'locked"'
ado uninstall [1]
capture confirm file `"`plus'h/hello.ado"'
assert _rc == 601
type `"`plus'dorir.trk"'
net uninstall onlyinst
capture confirm file `"`plus'o/onlyinst.ado"'
assert _rc == 601
ado
