* Browsing download sites: listing, moving between sites, describing packages, the settings of
* the net command, and hostile tables of contents.
local P : env HTTP_PORT
local U http://127.0.0.1:`P'

* no home site in this build: net alone has no site to read
capture noisily net
assert _rc == 198
capture noisily net link nosuch
assert _rc == 198

net from `U'/site
* a second listing of the same site does not read it again
net
capture noisily net link nosuch
assert _rc == 111
net link mirror
net from `U'/site
net cd sub
net cd ..
net cd .
capture noisily net cd .x
assert _rc == 198

* errors keep the current site
capture noisily net from relative/dir
assert _rc == 198
capture noisily net from `U'/nosite
assert _rc == 601
capture noisily net from `U'/offsite
assert _rc == 696
capture noisily net from /nonexistent/dir
assert _rc == 601
net query

* packages: the suffix rules, the from() option, a path with the name
net describe hello
capture noisily net describe a.b
assert _rc == 601
capture noisily net describe ab.
assert _rc == 601
net describe hello, from(`U'/site)
* the site of from() in quotes is the site without them
net describe hello, from("`U'/site")
net describe `U'/site/hello
capture noisily net describe hello, nosuchoption
assert _rc == 198
* package files the reader refuses
foreach c in "v4 610" "many 640" "plat 601" {
    gettoken p want : c
    display as text "-- `p'"
    capture noisily net describe `p'
    assert _rc == `want'
}

* names too long, a local site
local long a
forvalues i = 1/10 {
    local long `long'`long'
}
capture noisily net from /`long'
assert _rc == 198
local here : pwd
net from `here'/localsite
net describe lp

* tables of contents that never end, hold binary bytes or one very long line
net from `U'/endless
net from `U'/binary
net from `U'/longline

* net set and net clear
net set other `here'/other
net query
capture noisily net set other /nonexistent/dir
assert _rc == 603
net set other
net clear
capture noisily net frobnicate
assert _rc == 198
