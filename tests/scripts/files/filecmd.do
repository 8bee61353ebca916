* The file command: text directives, line ends found when reading, binary formats in both byte
* orders, seeking, read-write handles and the handle checks.
file open h using out.txt, write replace
file write h "a" _dup(3) "b" _n
file write h _col(5) "x" _col(3) "y" _n
file write h _dup(2) _dup(3) "z" _tab _skip(2) "|" _char(65) _n
file write h %9.2f (1/3) _n (1/3) _n
file write h %~10s ("abc") "|" %-5s ("ab") "|" %5s ("ab") "|" _n
file write h "last"
file write h _skip(abc)
* repeat counts beyond any number multiply without overflowing; a count of 0 then writes nothing
local big _dup(2000000000) _dup(2000000000) _dup(2000000000)
file write h `big' _dup(0) "never" `big' _dup(0) _char(65) `big' _dup(0) _n `big' _dup(0) _skip(9)
file close h
file open h using out.txt, read text
forvalues k = 1/8 {
	file read h line
	display `"[`line'] `r(status)' `r(eof)'"'
}
file close h
* line ends: carriage return and line feed, carriage return alone, a line feed alone
file open h using ends.txt, write binary replace
file write h %1s "w" %1bu (13) %1bu (10) %1s "m" %1bu (13) %1s "u" %1bu (10) %1s "n"
file close h
file open h using ends.txt, read
forvalues k = 1/5 {
	file read h line
	display `"[`line'] `r(status)'"'
}
file close h
* binary values and their conversions, low byte first and high byte first
file open b using bin.dat, write binary replace
file write b %1bs (200) %1bs (-200) %1bu (-5) %2bu (70000) %2b (.) %4z (1) %5s "ab" %2s "abc"
file set b byteorder hilo
file write b %2bu (258) %4bs (-2) %8z (-1.5)
file close b
file open b using bin.dat, read binary
file read b %1bs x1 %1bs x2 %1bu x3 %2bu x4 %2b x5 %4z x6 %5s s7 %2s s8
display x1 " " x2 " " x3 " " x4 " " x5 " " x6 " [`s7'] [`s8']"
file set b byteorder 1
file read b %2bu y1 %4bs y2 %8z y3
display y1 " " y2 " " y3 " `r(eof)'"
file read b %4b y4
display y4 " `r(eof)'"
file seek b 1000
file seek b eof
display "`r(loc)'"
file seek b tof
file seek b query
display "`r(loc)'"
file close b
* a read-write handle: reading after writing starts at the logical position
file open rw using rw.txt, read write
file write rw "abc"
file seek rw query
display "`r(loc)'"
file seek rw tof
file read rw line
display "[`line']"
file close rw
* handle checks
file open q using nothere.txt, read
file open _all using a.txt, write
file open q using a.txt
file open t using t.txt, write text binary
file open t using t.txt, read replace
file open h using out.txt, read
file open h using out.txt, read
file write h "x"
file set h byteorder hilo
file open w using w.txt, write append
file seek w 0
file read w line
file query
file close nothere
file close _all
file close _all
