* nothing to input without variables
capture noisily input
display _rc
* new variables on an empty dataset: as many observations as typed
input str8 name x
"first one" 1
second 2.5
end
list
* values typed as labels; a word that is no number is asked again
label define yn 0 no 1 yes
input byte y, label
yes
maybe
0
end
* the new variable is attached to no set, so labels cannot be read: set it first
label values y yn
* no names: more observations for the variables in memory
input, label
third 3 no
end
list
* automatic adds the labels the set lacks
input, automatic
fourth 4 perhaps
end
label list yn
describe y
* end at once on an empty dataset leaves it unchanged
drop _all
input z
end
describe, short nodate
* new variables over the observations in memory keep the sort order (also when "end" stops
* them early); observations added forget it
drop _all
set obs 3
generate k = 4 - _n
sort k
input str3 s byte b
a 1
b 2
c 3
by k: count
input str2 t
x
end
by k: count
input
0 d 4 y
end
capture noisily by k: count
if _rc != 5 error 9
drop _all
* end of input before "end" keeps the completed lines
input a b
1 2
