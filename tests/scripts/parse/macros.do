* Macro assignments, expansion, counters, tokenize, gettoken,
* list functions and shift, shown through macro list.
global b hello
global a $b
local i 3
local j `i++' `i'
local q "quoted text"
local s `"a "b c" d"'
tokenize "a,b,,c", parse(",")
gettoken first rest : s, quotes
gettoken second rest2 : rest, quotes qed(wasquoted)
global L a b a c b
local u : list uniq global(L)
local n : list sizeof s
macro list a b _i _j _q _s _1 _2 _3 _4 _5 _6 _first _rest _second _rest2 _wasquoted _u _n
macro shift 2
macro list _1 _2 _3 _4
macro drop _1 _2 a*
capture noisily macro list a
* under set dp comma a c() text comes through a reference as it is (c(dp) names the setting),
* and a number with the period
set dp comma
local d : set dp
display "`c(dp)' `d' " c(dp) " `c(pi)' `=c(dp)'"
if "`c(dp)'" != "comma" error 9
if "`c(pi)'" != "3.141592653589793" error 9
set dp period
if "`c(dp)'" != "period" error 9
