* The copy, mkdir and rmdir commands: new, replaced and appended targets, text copies,
* downloads, and the errors of each.
set obs 1
local P : env HTTP_PORT
local U http://127.0.0.1:`P'

file open fh using a.txt, write replace
file write fh "first" _n
file close fh
copy a.txt b.txt
capture noisily copy a.txt b.txt
assert _rc == 602
copy a.txt b.txt, replace
copy a.txt c.txt, append
copy a.txt c.txt, append
type c.txt
copy cr.txt lf.txt, text
type lf.txt
copy cr.txt b.txt, text replace public
copy `U'/site/readme.txt readme.txt
type readme.txt
copy `U'/site/readme.txt readme.txt, replace

mkdir d
copy a.txt d/a.txt
copy "a.txt" "d/with blank.txt"
mkdir ~/x, public
confirm file `"`c(pwd)'/d/a.txt"'

* errors: names, targets and sources that are not plain files, directories in use
foreach c in "601 copy missing.txt e.txt" "601 copy `U'/site/nosuch.txt e.txt" ///
    "603 copy a.txt d" "603 copy a.txt d, replace" "601 copy d e.txt" "603 copy /dev/null e.txt" ///
    "603 copy a.txt a.txt/y.txt" "603 copy a.txt a.txt/y.txt, replace" ///
    "198 copy a.txt" "198 copy" "198 copy a.txt e.txt, nosuch" "101 copy a.txt e.txt if 1" ///
    "693 mkdir d" "693 mkdir ~/x" "693 mkdir nosuch/deeper" "198 mkdir" "198 mkdir e, nosuch" ///
    "693 rmdir d" "693 rmdir nosuch" "198 rmdir" "198 rmdir d extra" {
    gettoken want cmd : c
    display as text "-- `cmd'"
    capture noisily `cmd'
    assert _rc == `want'
}
erase d/a.txt
erase "d/with blank.txt"
rmdir d
rmdir ~/x
capture noisily rmdir d
assert _rc == 693
