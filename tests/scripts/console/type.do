* type and cat: plain text with tabs expanded, control and high bytes as ".", line ends of
* every kind, zazi and help files rendered, options
* a tab pads to the next multiple of 8 (5 blanks after 3 characters, 8 at column 8)
type tabs.txt
type tabs.txt, showtabs
* byte 233 and byte 1 show as "."
type bytes.txt
* CR LF is one line end, a lone CR ends a line, the last line has no end
type ends.txt
* a line longer than 80 characters is printed in pieces of one output line
type long.txt
* help and zazi files are rendered; asis shows their source
type f.kvhlp
type f.kvhlp, asis
type old.hlp
type f.zazi
type f.zazi, asis
type tabs.txt, zazi
quietly type f.zazi
* starbang: only the version lines
type x.ado, starbang
* cat is type
cat sub/f.txt
* a backslash is a separator; a colon is part of a file name
type sub\f.txt
type run-10:30.log
* errors
type nosuchfile.txt
type
type tabs.txt, bogus
