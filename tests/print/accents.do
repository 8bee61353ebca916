* Accented letters through the printing system: the jobs' PDFs hold every letter as the
* windows show it and the rest of each page after it, the footer too; from the Results window
* and from a Viewer's help page
set more off
display "Scheff{c e'}, Sid{c a'}k and Cram{c e'}r's V, after them"
_headless choose File "Results..."
_headless win printer click print
help oneway
_headless click viewer Print
_headless win printer click print
