* Documents read back by Ghostscript and python3's html.parser (textdocs.py): a zazi log of
* about three pages turned into PostScript with colours and the logo, and into HTML.
log using long.zazi, zazi
display as result "result (x) \ back"
display as error "error text"
display "{hline 30}"
display "{c TLC}{hline 3}{c TRC}"
display "{c BLC}{hline 3}{c BRC}"
display "{ul:underlined} {it:italic} {bf:bold} {help regress:link} {search a b:search}"
display "accents: " _char(233) _char(252)
forvalues i = 1/150 {
	display "line `i' of the log"
}
log close
translate long.zazi long.ps, scheme(color) user("tester (one)") projecttext(proj\x)
translate long.zazi plain.ps, logo(off) header(off) translator(zazi2ps)
translate long.zazi text.ps, translator(log2ps)
log html long.zazi long.html, yebf whbf
log webhtml long.zazi web.html
