* search and lookup over a keyword file given by using(): keyword abbreviations, several
* words, or, exact, author, entry, class, historical records, repeated fields, bad lines and
* too long lines, and r(matches) and r(entries).
* abbreviation by the dash: reg, regr and regress find reg-ress; regression does not
search reg, using(test.key)
display r(matches) " " r(entries)
search regr, using(test.key) nodetail
search regress, using(test.key) nodetail
search regression, using(test.key)
display r(matches)
search reg, using(test.key) exact
display r(matches)
* several words: all of them, or any with or
search logit binary, using(test.key)
search logit grouped, using(test.key)
display r(matches)
search logit grouped, using(test.key) or
display r(matches)
* historical records only on request
search history, using(test.key)
display r(matches)
search history, using(test.key) historical
* author and entry
search smi, using(test.key) author
search smi, using(test.key) author exact
display r(matches)
search grouped, using(test.key) entry
* class
search grouped logit, using(test.key) or manual
search grouped logit, using(test.key) or qbn
* a repeated title; a bad line; a file without a final line end
search twice, using(test.key)
search bad, using(test.key)
search ending, using(test.key)
search ending, using(noend.key)
display r(matches) " " r(entries)
* words that are all dropped match every record; with or none
search of to, using(test.key) nodetail
display r(matches)
search of to, using(test.key) or
display r(matches)
* errors
search long, using(long.key)
search , using(test.key)
search reg, using(nosuch)
search x, net author
lookup reg, using(test.key) nodetail
