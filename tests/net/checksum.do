* Checksums as POSIX cksum computes them, the .sum files, and downloads checked against them.
local P : env HTTP_PORT
local U http://127.0.0.1:`P'

* the value of POSIX cksum for an empty file, around the read block size, and for a URL
checksum f.txt
return list
checksum using b16384.bin
checksum b16385.bin
checksum `U'/site/hello.ado
if r(filelen) != 38 error 9
* save writes the file's .sum in the current directory, silently; saving() names it
checksum f.txt, save
type f.sum
capture noisily checksum f.txt, save
if _rc != 602 error 9
checksum f.txt, save replace
checksum `U'/sums/good.txt, saving(x.sum)
type x.sum
checksum `U'/sums/good.txt, saving(x.sum, replace)
capture noisily checksum f.txt, saving(y.sum) save
if _rc != 198 error 9
capture noisily checksum nosuch.txt
if _rc != 601 error 9
capture noisily checksum `U'/nosuch.txt
if _rc != 601 error 9

* With checksums on, every download is checked against the .sum beside it: a match, no .sum, a
* .sum of another version are accepted; a mismatch, two numbers, an over-long .sum are not.
set checksum on
foreach c in "good 0" "nosum 0" "vtwo 0" "bad 639" "two 616" "long 692" {
    gettoken f want : c
    display as text "-- `f'"
    capture noisily type `U'/sums/`f'.txt
    if _rc != `want' error 9
}
* the .sum file itself is not checked
type `U'/sums/good.sum
set checksum off
type `U'/sums/bad.txt
