* log translate, texman, html and webhtml of one small zazi log: escapes, fonts, box
* characters, links, empty lines; names, widths and targets.
* plain text
log translate sample.zazi sample.txt
type sample.txt
* TeX: result text in bold with yebf, escapes, \HLI and {\DASH}, the box macros; the book form
log texman sample.zazi sample.tex, yebf
type sample.tex
log texman sample.zazi book.tex, book whbf links
type book.tex
* HTML; webhtml turns help and search links into anchors
log html sample.zazi sample.html, yebf
type sample.html
log webhtml sample.zazi web.html
type web.html
log webhtml sample.zazi web2.html, helpcgi(/h?a<b&c) searchcgi(/s)
type web2.html
* names: a source without a suffix is read as .zazi and written as .log
log translate sample
type sample.log
log translate sample.zazi
log html sample
* widths and options
log translate sample.zazi narrow.txt, ll(40)
type narrow.txt
log translate sample.zazi x.txt, ll(39)
log translate sample.zazi x.txt, ll(256)
log translate sample.zazi x.txt, yebf
log html sample.zazi x.html, links
* an existing target, also a link, is refused without replace and left as it was; with replace
* the file the link points to is replaced where it is, and the link stays
log html sample.zazi sample.html
log html sample.zazi link.html
log html sample.zazi link.html, replace
type target.html
!test -L link.html && echo link.html is still a link
log translate nosuch.zazi x.txt
cmdlog translate sample.zazi cmd.txt
