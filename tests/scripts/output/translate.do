* translate with the text and PostScript translators: the translator built from the file
* extensions and the extension map, the text page renderer (margin, command numbers, box
* characters), the PostScript document of one small zazi file, the options, and a target
* that exists or is a link.
* zazi to text with the stored settings: the logo block, a margin of 6, numbered commands,
* no page header; box characters become - | +
translate sample.zazi s1.txt
type s1.txt
* zazi to a text log: no margin, no numbers, no logo
translate sample.zazi s2.log
type s2.log
* options of one translation
translate sample.zazi s3.txt, lmargin(2) logo(off) cmdnumber(off) linesize(40)
type s3.txt
translate sample.zazi s4.txt, linesize(60) lmargin(60) logo(off)
translate sample.zazi s4.txt, linesize(60) lmargin(61)
translate sample.zazi s4.txt, linesize(30)
translate sample.zazi s4.txt, header(On)
translate sample.zazi s4.txt, bogus(1)
* a help file is translated as zazi through the extension map
translate topic.kvhlp topic.txt
type topic.txt
* PostScript: the document of the small file without the dated page header
translate sample.zazi s1.ps, header(off)
type s1.ps
* the colour scheme, fonts and escapes; a log and a text file are shown as they stand
translate sample.zazi s2.ps, header(off) scheme(color) user("me (x)") projecttext(p\q)
type s2.ps
translate sample.log s3.ps, header(off)
type s3.ps
translate sample.txt s4.ps, translator(txt2ps) header(off) cmdnumber(off)
translate sample.log s5.ps, scheme(color)
translate sample.zazi s5.ps, pagesize(a4) lmargin(1) rmargin(8)
translate sample.zazi s5.ps, fontsize(0)
* a damaged source still makes a whole translation
translate binary.zazi binary.txt
translate binary.zazi binary.ps, header(off)
* a line of a megabyte
file open f using longline.zazi, write text
forvalues i = 1/1300 {
	file write f "0123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789"
}
file write f _n
file close f
translate longline.zazi longline.txt
hexdump longline.txt, analyze
* an existing target, or a link to another file, is refused without replace and left alone;
* with replace the file a link points to is replaced where it is, and the link stays
translate sample.zazi old.txt
type old.txt
translate sample.zazi link.txt
translate sample.zazi link.txt, replace logo(off)
type target.txt
!test -L link.txt && echo link.txt is still a link
* an option that fails leaves the old file
translate sample.zazi old.txt, replace linesize(30)
type old.txt
* the frame's errors
translate a b
translate a.foo b.bar
translate nosuch.zazi x.txt
translate @Results out.txt
translate sample.zazi out.txt, translator(Viewer2txt)
* the text goes into PostScript in the fonts' ISO 8859-1, a glyph a letter
quietly log using accents.zazi, zazi
display "café (x)"
quietly log close
translate accents.zazi accents.ps, header(off) logo(off)
file open f using accents.ps, read
file read f line
while r(eof) == 0 {
	if strpos(`"`macval(line)'"', "results") display `"`macval(line)'"'
	file read f line
}
file close f
