* The dialogs the shipped menus open: each builds its command from what is filled in, the
* command runs as typed, and a required field left empty keeps the window open
set more off
set obs 10
generate y = mod(7 * _n, 10) + _n
generate x = mod(_n, 3)
generate g = _n > 5
* Statistics > Linear regression: the variables, then the options of its tabs
_headless choose Statistics "Linear regression"
_headless click regress_dlg ok1
_headless focus regress_dlg main.vn_dv
_headless type y
_headless focus regress_dlg main.vl_iv
_headless type x g
_headless click regress_dlg main.ck_nocons
_headless click regress_dlg sub1
_headless click regress_dlg main.ck_nocons
_headless focus regress_dlg sample.ex_if
_headless type x > 0
_headless click regress_dlg sample.ck_in
_headless focus regress_dlg sample.sp_from
_headless key backspace
_headless type 2
_headless click regress_dlg opts.ck_robust
_headless click regress_dlg opts.ck_clust
_headless focus regress_dlg opts.vn_clust
_headless type g
_headless focus regress_dlg opts.sp_level
_headless key down down down down down
_headless click regress_dlg ok1
* the window keeps what was filled in; the standardized coefficients without the clusters
_headless choose Statistics "Linear regression"
_headless click regress_dlg sample.ck_in
_headless focus regress_dlg sample.ex_if
_headless key backspace backspace backspace backspace backspace
_headless click regress_dlg opts.ck_robust
_headless click regress_dlg opts.ck_clust
_headless click regress_dlg opts.ck_beta
_headless click regress_dlg ok1
* Graphics > Histogram and Scatterplot matrix
_headless choose Graphics "Histogram"
_headless focus histogram_dlg main.vn_var
_headless type y
_headless click histogram_dlg sub1
_headless focus histogram_dlg main.sp_bin
_headless key up up
_headless click histogram_dlg main.rb_pct
_headless click histogram_dlg main.ck_normal
_headless focus histogram_dlg main.ed_title
_headless type y's "spread"
_headless click histogram_dlg ok1
_headless choose Graphics "Scatterplot matrix"
_headless focus graph_matrix_dlg main.vl_vars
_headless type y x g
_headless click graph_matrix_dlg main.ck_half
_headless click graph_matrix_dlg ok1
* File > Export > Text data, and back with File > Import > Text data
_headless choose Export "Text data (outsheet)"
_headless focus outsheet_dlg main.vl
_headless type y x
_headless focus outsheet_dlg main.fn
_headless type two
_headless click outsheet_dlg main.ck_comma
_headless click outsheet_dlg ok1
* the file is there now: the dialog asks before it is replaced (the default extension too)
_headless choose Export "Text data (outsheet)"
_headless answer no
_headless click outsheet_dlg ok1
_headless answer yes
_headless click outsheet_dlg ok1
_headless choose Import "Text data (insheet)"
_headless focus insheet_dlg main.fn
_headless type two.out
_headless focus insheet_dlg main.ed_nv
_headless type a b
_headless click insheet_dlg main.rb_comma
_headless click insheet_dlg main.ck_clear
_headless click insheet_dlg ok1
list
* a separator of the user's own
outsheet using semi.txt, delimiter(";") replace
_headless choose Import "Text data (insheet)"
_headless focus insheet_dlg main.fn
.insheet_dlg.main.fn.setvalue "semi.txt"
.insheet_dlg.main.ed_nv.setvalue ""
_headless click insheet_dlg main.rb_other
_headless focus insheet_dlg main.ed_delim
_headless type ;
_headless click insheet_dlg ok1
describe
* File > Export > XML data and File > Import > XML data
_headless choose Export "XML data"
_headless focus xmlsave_dlg main.fn
_headless type sheet.xml
_headless click xmlsave_dlg main.rb_excel
_headless click xmlsave_dlg main.ck_legible
_headless click xmlsave_dlg ok1
_headless choose Export "XML data"
_headless focus xmlsave_dlg main.vl
_headless type a
_headless focus xmlsave_dlg main.fn
.xmlsave_dlg.main.fn.setvalue "justa"
_headless click xmlsave_dlg main.rb_dta
_headless click xmlsave_dlg ok1
_headless choose Import "XML data"
_headless focus xmluse_dlg main.fn
_headless type sheet.xml
_headless click xmluse_dlg main.rb_excel
_headless click xmluse_dlg main.ck_first
_headless click xmluse_dlg main.ck_clear
_headless click xmluse_dlg ok1
describe
* the Variables window's contextual menu: Rename..., Edit Variable Label..., Format...
_headless context variables 1 "Rename..."
_headless dump variable_rename_dlg
_headless type first
_headless key return
_headless context variables 1 "Edit Variable Label..."
_headless dump variable_relabel_dlg
_headless type the "first" one
_headless key return
_headless context variables 1 "Edit Variable Label..."
_headless dump variable_relabel_dlg
_headless key escape
* a label that a command line would change (a dollar sign, quotes) is shown as it is stored
label variable b `"cost in \$US, "net""'
_headless context variables 2 "Edit Variable Label..."
_headless dump variable_relabel_dlg
_headless key escape
_headless context variables 2 "Format..."
_headless type %9.2f
_headless key return
describe
display "[$DORIR_relabel]"
* Data > Clear data: changed data ask first; Cancel keeps them, and without changes nothing is
* asked
_headless answer cancel
_headless choose Data "Clear data"
describe, short
_headless answer dontsave
_headless choose Data "Clear data"
describe, short
label list
label define yes 1 yes
_headless choose Data "Clear data"
label list
