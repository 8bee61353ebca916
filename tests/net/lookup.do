* search with net or all: the keyword files (for all), then the home site's
* catalogue searched for the words as net search sends them
set obs 1
search hello, net
assert r(matches) == 0 & r(entries) == 0
search hello, all
search x y, net
* nothing found there, and a reply that reports an error
search none, net
capture noisily search failing, net
assert _rc == 601
* words the site may not be sent; keyword-file options refused with net
capture noisily search a+b, net
assert _rc == 198
capture noisily search x, net exact
assert _rc == 198
