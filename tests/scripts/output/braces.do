* Braces are paired once per text: lines of a hundred thousand braces show in linear time, and
* directives nested beyond 200 deep show as text.
run open.do
run nest.do
run bold.do
display "after"
display "{bf:{it:{res:nested}}} {{{ {txt:} }}"

* A rule across a full line at the widest line size.
set linesize 255
display "{hline}"
display "{c TLC}{hline}"
set linesize 79
