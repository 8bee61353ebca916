* zipfile and unzipfile: members and their order, folders walked (links to a folder being
* walked not followed), levels, passwords (shown masked), overwriting, case-blind member names,
* and archives whose member names would leave the folder they are unpacked into.
program define showfile
	file open sf using `0', read
	file read sf line
	while "`r(eof)'" == "0" {
		display `"[`macval(line)']"'
		file read sf line
	}
	file close sf
end
file open f using x.txt, write text
file write f "the x file" _n
file close f
file open f using y.txt, write text
file write f "the y file" _n
file close f
!mkdir -p data/sub data/empty && echo b > data/sub/b.txt && echo a > data/a.txt && ln -s .. data/sub/loop
* members in the reverse of the order given; a second run needs overwrite
zipfile a.zip x.txt y.txt
zipfile a.zip x.txt y.txt
zipfile a.zip y.txt, overwrite level(9)
zipfile a.zip x.txt y.txt, overwrite
* levels 1 to 9 only; at least one file; a file that is not there is reported and left out
zipfile b.zip x.txt, level(0)
zipfile b.zip x.txt, level(10)
zipfile b.zip
zipfile b.zip x.txt nosuch.txt
* a folder: every file below it, a link back to a folder being walked not entered, empty
* folders nothing; a folder given with a slash doubles it in the names
zipfile d.zip data
zipfile d2.zip data/, level(1)
* a password: shown masked wherever the line is shown
zipfile p.zip x.txt y.txt, password(s3cret)
zipfile p2.zip x.txt, p("an other") level(1)
!mkdir out
quietly cd out
unzipfile ../a.zip Y.TXT
showfile y.txt
unzipfile ../a.zip nosuch
unzipfile ../a.zip
unzipfile ../a.zip, overwrite
unzipfile ../d.zip
showfile data/sub/b.txt
unzipfile ../d2.zip, overwrite
* a wrong password, none, the right one. A wrong password passes the header's one check byte
* once in 256 archives, whose header bytes are random, and then reads as an I/O error: the wrong
* one is tried on locked.zip, made once by zipfile (x.txt and y.txt under s3cret), whose check
* byte it fails
capture noisily unzipfile ../locked.zip, password(wrong) overwrite
if _rc != 691 error 9
unzipfile ../p.zip, overwrite
unzipfile ../p.zip, password(s3cret) overwrite
showfile x.txt
unzipfile ../p2.zip, password("an other") overwrite
unzipfile ../nosuch.zip
unzipfile ../notazip.zip
* an archive made by another program: folders, stored and deflated members, stored times
unzipfile ../theirs.zip
showfile dir/stored.txt
!date -r deflated.txt "+%Y-%m-%d %H:%M:%S" > when.txt
showfile when.txt
* member names that would leave the folder are refused by name; leading separators are dropped,
* and the members named as they are written; a link standing in the folder is not followed (the
* member refused by name)
!mkdir inner
quietly cd inner
unzipfile ../../dotdot.zip
unzipfile ../../backdots.zip
unzipfile ../../absolute.zip
showfile abs/inside.txt
showfile win/path.txt
!ln -s .. up
unzipfile ../../throughlink.zip
!rm ok.txt && ln -s nowhere.txt ok.txt
unzipfile ../../dotdot.zip, overwrite
!test -L ok.txt && test ! -e nowhere.txt && echo the link stays, leading nowhere
quietly cd ..
foreach f in escape.txt escape2.txt escape3.txt ../escape2.txt {
	capture confirm file `f'
	display "`f': " _rc
}
* members of another compression method are refused by name (their packed bytes are not the
* file); names of 256 bytes and more are read whole, one with an element longer than a file
* name may be refused by name; a member whose bytes do not match its check value is named, and
* the file of that name stays as it was
!mkdir methods
quietly cd methods
capture noisily unzipfile ../../bzip2.zip
display _rc
capture confirm file packed.txt
display "packed.txt: " _rc
capture noisily unzipfile ../../longnames.zip
display _rc
!find d -type f | wc -c
!echo old > bad.txt
capture noisily unzipfile ../../badcrc.zip, overwrite
display _rc
showfile bad.txt
showfile good.txt
!ls -a | grep -c unzip
quietly cd ..
* the archive is written beside its name and renamed over it, and needs overwrite where a
* file stands: the file a link points to is replaced where it is, and the link stays; a link
* that leads nowhere stays too, the archive made where it leads (no file stands there yet), but
* not in a folder that is not there
!ln -s nowhere/gone.zip dangling.zip && ln -s made.zip later.zip && echo kept > target.txt && ln -s target.txt linked.zip
zipfile dangling.zip x.txt
zipfile dangling.zip x.txt, overwrite
zipfile later.zip x.txt
zipfile later.zip x.txt
zipfile linked.zip x.txt
zipfile linked.zip x.txt, overwrite
!test -L dangling.zip && test ! -e nowhere && echo dangling.zip stays a link, leading nowhere
!test -L later.zip && head -c 2 made.zip && echo " (made.zip holds the archive)"
!test -L linked.zip && head -c 2 target.txt && echo " (target.txt holds the archive)"
unzipfile linked.zip, overwrite
