* value labels: define, the refusals and their codes
set obs 2
label define yesno 0 no 1 yes
capture noisily label define yesno 0 no 1 yes
assert _rc == 110
capture noisily label define yesno 0 no, add
assert _rc == 180
label list yesno
label define yesno 0 nein, modify
label define yesno 2 maybe, add
label list yesno
display r(min) " " r(max) " " r(k) " " r(hasemiss)
* values that cannot carry a label
capture noisily label define other 2.5 "x"
assert _rc == 198
capture noisily label define other . "x"
assert _rc == 198
label define other .a "extended" -3 "neg"
label list other
display r(min) " " r(max) " " r(hasemiss)
* a repeated value in one definition: the later text wins
label define new 1 "a" 1 "b"
label list new
* an empty text removes a label only with modify
capture noisily label define new 1 "", add
assert _rc == 180
label define new 1 "", modify
label list new
label define empty, add
label dir
display "`r(names)'"
* attaching, widening the format, and refusals
generate byte x = _n - 1
generate str3 s = "a"
label values x yesno
describe x
capture noisily label values s yesno
assert _rc == 181
capture noisily label values x yesno, nof
assert _rc == 101
label define long 1 "a rather long label text"
label values x long, nofix
describe x
label values x
label variable x "the x variable"
label variable x
label data "a data label"
capture noisily label variable x my label
assert _rc == 198
label variable x "123456789 123456789 123456789 123456789 123456789 123456789 123456789 123456789 123456789"
display "`:variable label x'"
* copy, drop
label copy yesno yn
capture noisily label copy yesno yn
assert _rc == 110
label copy yn yn, replace
label list yn
capture noisily label copy nosuch z
assert _rc == 111
label drop yn other
capture noisily label drop nosuch
assert _rc == 111
label dir
* save writes label define lines that define the same sets and run nothing else
label define tricky 1 "cost \$HOME" 2 "a \`x' b" 3 `"quote " and apostrophe ' "' 4 "back\slash"
label save yesno tricky using labs
capture noisily label save yesno using labs
assert _rc == 602
label drop _all
do labs
label list
local t = char(92) + char(36)
label define bad 1 `"a `t' b"'
label list bad
capture noisily label save bad using bad, replace
assert _rc == 198
capture noisily confirm new file bad.do
assert _rc == 0
* under version 5 save writes the old form: the first 8 characters in plain quotes, a quote as |
label define old 1 `"ab"cdefghij"'
version 5: label save old using old5, replace
type old5.do
label drop old
* languages
label language
label values x yesno
label variable x "english"
capture noisily label language fr, copy
assert _rc == 198
label language fr, new
describe x
label variable x "francais"
label language default
describe x
label language fr
capture noisily label language fr, new
assert _rc == 110
label language fr
label language
display "`r(languages)' `r(language)' `r(k)'"
capture noisily label language de, delete
assert _rc == 111
label language fr, delete
label language
capture noisily label language default, delete
assert _rc == 119
label language en, rename
label language
capture noisily label language bad!, new
assert _rc == 198
capture noisily label language x, new rename
assert _rc == 198
capture noisily label bogus
assert _rc == 198
* a format is widened to the columns its longest label shows, as the tables count them, not to
* its bytes: "日本語のラベル" is 7 letters of 14 columns in 21 bytes
drop _all
set obs 2
generate byte j = _n
label define jp 1 "日本語のラベル" 2 "ab"
label values j jp
local f : format j
if "`f'" != "%14.0g" error 9
* label define on a set in use widens its variables the same way: 22 columns in 25 bytes
generate byte k = _n
label values k jp
label define jp 3 "Zürich, Genève et Bâle", add
local f : format k
if "`f'" != "%22.0g" error 9
local f : format j
if "`f'" != "%22.0g" error 9
describe j k
list
