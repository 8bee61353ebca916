* A zazi file translated to PostScript: the text goes into the document in ISO 8859-1, the
* encoding of its fonts, so that Ghostscript reads the letters back (pslatin1.check.cmake);
* a character that ISO 8859-1 lacks comes out as "?", one for each character
set more off
quietly log using "u é.zazi", zazi
display "café (x)"
display "{c e'}t{c e'} and {c a^}ge"
display "naïve Ωmega ≤ 1"
display "{ul on}déjà{ul off} vu"
* a byte that is no UTF-8 (a do-file saved in Latin-1) is its Latin-1 letter whatever the
* charset setting, which only the letters of {c} directives follow; a control code of
* 0x80-0x9F, which has no letter, is "?"
display "M�ller {c e'} [�]"
quietly log close
translate "u é.zazi" u.ps, header(off) logo(off)
set charset mac
translate "u é.zazi" umac.ps, header(off) logo(off)
set charset latin1
