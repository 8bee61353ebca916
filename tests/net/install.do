* Installing packages into PLUS and copying their ancillary files: the tracking file, conflicts,
* the lock, the names files are installed under, and packages the installer refuses.
local P : env HTTP_PORT
local U http://127.0.0.1:`P'
local plus : sysdir PLUS
local here : pwd

net from `U'/site
net install hello
* the package's commands run: its own name and a name written with a directory and capitals
hello
mycmd
net install hello
* a file changed locally stops the installation; replace takes it over; force does not compare
file open fh using `"`plus'h/hello.ado"', write replace
file write fh "program hello" _n "display " `"""' "changed" `"""' _n "end" _n
file close fh
capture noisily net install hello
if _rc != 602 error 9
discard
hello
net install hello, replace
discard
hello
net install hello, force

* ancillary files: into the current directory or the one net set other names
net get hello
net get hello
net set other `here'/other
net get hello
net get onlyinst
net set other

* text files get this system's line ends; other files stay as they came; the plug-in is the only
* executable file (the check script looks at the bytes and modes)
net install lines, all
net link mirror
net install other
type `"`plus'dorir.trk"'

* the lock of the installation directory
file open fh using `"`plus'locked"', write replace
file close fh
net from `U'/site
capture noisily net install onlyinst
if _rc != 689 error 9
erase `"`plus'locked"'

* packages refused before anything is written: a file outside the
* site (a ".." part anywhere, with either separator, the source of a
* platform line, an ancillary file fetched by net get), a file that
* does not download, a checksum that disagrees
foreach c in "install escape 641" "install up 641" "install mid 641" ///
             "install back 641" "install gup 641" "get getup 641" ///
             "install broken 601" "install v4 610" "install many 640" ///
             "install plat 601" {
    gettoken cmd c : c
    gettoken p want : c
    display as text "-- net `cmd' `p'"
    capture noisily net `cmd' `p'
    if _rc != `want' error 9
}
* a name from the root, and one in the form of a URL naming another
* host, are names inside the site: looked for there, and not found
foreach p in rooted urlform {
    display as text "-- net install `p'"
    capture noisily net install `p'
    if _rc != 601 error 9
}
set checksum on
capture noisily net install sumbad
if _rc != 639 error 9
set checksum off
capture noisily net install
if _rc != 198 error 9
capture noisily net install hello, nosuch
if _rc != 198 error 9

* a local site: its packages may not reach outside its folder either, whether by name or
* through a link (to a file, or a folder, beside the site); a link that stays in the site is
* read where it leads
!ln -s ../outside/lsecret.ado lsite/lnk.ado && ln -s ../outside lsite/lfolder && ln -s inreal.ado lsite/inlink.ado
net from `here'/lsite
foreach cmd in install get {
    capture noisily net `cmd' up, all
    if _rc != 641 error 9
}
foreach p in lnk lfold {
    capture noisily net install `p'
    if _rc != 641 error 9
}
net set ado `here'/myado
net install inlink
type `"`here'/myado/i/inlink.ado"'
net set ado PLUS
quietly net from `U'/site

* another installation directory
net set ado `here'/myado
net install onlyinst
net query
type `"`here'/myado/dorir.trk"'
