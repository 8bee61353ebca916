* translator and transmap: the list, the stored settings of the text and PostScript
* translators shown as tables and r(), changed and reset, and the extension map.
translator query
translator query zazi2txt
return list
translator query zazi2ps
translator query log2ps
* changes take the checks of each setting; a failed change leaves the setting
translator set zazi2ps lmargin 25
translator set zazi2ps lmargin 2.5
translator set zazi2ps pagewidth 9
translator set zazi2ps pagesize custom
translator set zazi2ps pagewidth 9
translator set zazi2ps pagesize a4
translator set zazi2ps fontsize 10
translator set zazi2ps scheme color
translator set zazi2ps cust1_error_color 255 0
translator set zazi2ps cust1_error_color 256 0 0
translator set zazi2ps cust1_error_color 200 x 0
translator set zazi2ps cust2_link_color 0 128 255
translator set zazi2ps cust1_hilite_under on
translator set zazi2ps cust1_hilite_bold maybe
translator set zazi2ps headertext "A header"
translator set zazi2ps user unquoted
translator set zazi2ps nosuch 1
translator query zazi2ps
translator set log2ps scheme color
translator set zazi2txt lmargin 500
translator set zazi2txt linesize 30
translator set zazi2txt logo off
translator query zazi2txt
* a stored line size out of range is checked by translate
translate t.zazi t.txt
translator reset zazi2txt
translator reset zazi2ps
translator query zazi2ps
return list
* errors of the command
translator
translator bogus
translator query nosuch
translator set nosuch lmargin 1
translator set
translator reset
* the extension map: the default row, one extension, changes, removal, a full map
transmap query
transmap query kvhlp
return list
transmap query .xyz
return list
transmap define .abc .zazi
transmap define abc txt
transmap query
transmap define abc
transmap define kvhlp
transmap query
transmap define k1 zazi
transmap define k2 zazi
transmap define k3 zazi
transmap define k4 zazi
transmap define k5 zazi
transmap define k6 zazi
transmap define k7 zazi
transmap define k8 zazi
transmap define k9 zazi
transmap define k10 zazi
transmap define k11 zazi
transmap query
transmap define k1 log
transmap query k1
* mappings chain in slot order: k1 to log, then log to zazi
transmap define k10
transmap define log zazi
translate t.k1 t2.txt
type t2.txt
transmap
transmap list
transmap define
