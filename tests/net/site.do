* Browsing download sites: listing, moving between sites, describing packages, the settings of
* the net command, and hostile tables of contents.
local P : env HTTP_PORT
local U http://127.0.0.1:`P'

* no home site in this build: net alone has no site to read
capture noisily net
if _rc != 198 error 9
capture noisily net link nosuch
if _rc != 198 error 9

net from `U'/site
* a second listing of the same site does not read it again
net
capture noisily net link nosuch
if _rc != 111 error 9
net link mirror
net from `U'/site
net cd sub
net cd ..
net cd .
capture noisily net cd .x
if _rc != 198 error 9

* errors keep the current site
capture noisily net from relative/dir
if _rc != 198 error 9
capture noisily net from `U'/nosite
if _rc != 601 error 9
capture noisily net from `U'/offsite
if _rc != 696 error 9
capture noisily net from /nonexistent/dir
if _rc != 601 error 9
net query

* packages: the suffix rules, the from() option, a path with the name
net describe hello
capture noisily net describe a.b
if _rc != 601 error 9
capture noisily net describe ab.
if _rc != 601 error 9
net describe hello, from(`U'/site)
* the site of from() in quotes is the site without them
net describe hello, from("`U'/site")
net describe `U'/site/hello
capture noisily net describe hello, nosuchoption
if _rc != 198 error 9
* package files the reader refuses
foreach c in "v4 610" "many 640" "plat 601" {
    gettoken p want : c
    display as text "-- `p'"
    capture noisily net describe `p'
    if _rc != `want' error 9
}

* names too long, a local site
local long a
forvalues i = 1/10 {
    local long `long'`long'
}
capture noisily net from /`long'
if _rc != 198 error 9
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
if _rc != 603 error 9
net set other
net clear
capture noisily net frobnicate
if _rc != 198 error 9
