* A zazi file translated to PostScript: the text goes into the document in ISO 8859-1, the
* encoding of its fonts, so that Ghostscript reads the letters back (pslatin1.check.cmake);
* a character that ISO 8859-1 lacks comes out as "?", one for each character
set more off
quietly log using "u é.zazi", zazi
display "café (x)"
display "{c e'}t{c e'} and {c a^}ge"
display "naïve Ωmega ≤ 1"
display "{ul on}déjà{ul off} vu"
quietly log close
translate "u é.zazi" u.ps, header(off) logo(off)
