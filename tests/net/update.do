* The update command over local sources and the served official update
* directory (DORIR_HOME_SITE is the plain server's /upd, so the official
* directory is its updates5/). Installation goes to folders of the run.
local P : env HTTP_PORT
local U http://127.0.0.1:`P'
sysdir set UPDATES "`c(pwd)'/inst"
sysdir set BASE "`c(pwd)'/empty"

* ---- what is installed, and the source's dates --------------------------
* The plain form names the current source: the home site.
update
return list
* dorir.upd directs release 10.1 to upd/ (the 10.0 line, the bare number
* and a local "OFF" line are passed over); the dates read with and without
* blanks; the source's comment is shown with its link made harmless.
update query, from(src)
return list
update q, from(src) class
update from src
update from src extra
* A source in quotes, plain or compound, is the word it quotes: the home
* site, not a folder named DORIR.
quietly update query, from("DORIR")
display r(avbl_ado)
quietly update query, from(`"DORIR"')
display r(avbl_ado)

* ---- sources that are refused ------------------------------------------
* no dorir.upd: the copy's message and code
update query, from(nosuch)
* no line for 10.1 (the bare number does not count)
update query, from(norel)
* a local source may not direct to a URL
update query, from(tourl)
* a web source switched off, unless update_oride is on
update query, from(`U'/updoff)
set debug on
set update_oride on
update query, from(`U'/updoff)
set update_oride off
set debug off
* a web source directing elsewhere than the official directory
update query, from(`U'/updelse)
* an endless dorir.upd is read up to 1 MB and has no line for 10.1
update query, from(`U'/endless)
* a server that has no dorir.upd
update query, from(`U'/nothing)
* names that are no source
update query, from("")

* ---- update ado from a local source -------------------------------------
* Without force the installed date must be readable (none here).
sysdir set UPDATES "`c(pwd)'/empty"
update ado, from(src) into(upd)
sysdir set UPDATES "`c(pwd)'/inst"
* With the installed date 10 Jun 2010: the lines of 2026 for every class
* and for this one; old.ado (2000), the WIN64 line and the bad line not.
update ado, from(src) into(upd)
sysdir set PERSONAL "`c(pwd)'/upd"
mycmd
xcmd
* upd/update now holds the source's date: nothing more to do.
sysdir set UPDATES "`c(pwd)'/upd"
update ado, from(src) into(upd)
* force takes every line newer than nothing, old.ado too; lettered puts
* files in letter folders (Upper.ado stays in the folder itself).
update ado, from(src) into(lettered) lettered force
* A folder being updated by another process is refused; nothing is
* installed there.
mkdir locked
mkdir locked/upd
copy upd/update locked/upd/locked
update ado, from(src) into(locked/upd) force

* ---- the zip shortcut ----------------------------------------------------
* ado_15jan2026.zip beside the date holds the contents and the files; no
* file is fetched on its own (the source has none).
update ado, from(zipped) into(zupd) force
sysdir set PERSONAL "`c(pwd)'/zupd"
zipcmd
* Archives with a member named with "..", an absolute name or a link fail
* before anything is downloaded or installed.
update ado, from(zipdots) into(zbad) force
update ado, from(zipabs) into(zbad) force
update ado, from(ziplink) into(zbad) force

* ---- names in contents ---------------------------------------------------
* a source path leaving the source: refused before any download
update ado, from(badpath) into(bad) force
* destinations are their last elements, inside the target folder
update ado, from(escape) into(esc) force

* ---- the served official directory --------------------------------------
* The home site (DORIR) directs to updates5/; its zip shortcut is used,
* its WIN64 line skipped. The source validated last is the current one.
update query, from(DORIR)
update ado, into(wupd) force
sysdir set PERSONAL "`c(pwd)'/wupd"
webcmd
update all

* ---- the other forms ------------------------------------------------------
update executable
update executable, from(src) class(x) name(y) force justme
update all, from(src)
* update swap works in the folder of the last update ado: there the
* staged dorir-wx.bin.Z is missing, then is no compressed file.
update ado, from(src) into(upd)
update swap
gen x = 1
update swap
copy upd/update upd/dorir-wx.bin.Z
update swap, clear
update frob
