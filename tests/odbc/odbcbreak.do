* Break while odbc load fetches the rows of a large table (DorirWX, whose window system's pump
* presses Break at the 30th pump from the _headless word on, well inside the fetch, whatever
* pumps the load of the machine puts before it): the data in memory before the command are
* there again, with their labels, notes, file name and changed state; the table loads whole
* without the Break.
set pollrate 1
set polltime 1
odbc exec("CREATE TABLE big AS WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM c WHERE n < 200000) SELECT n, n * 0.5 AS h FROM c"), dsn(d)
quietly set obs 4
quietly generate byte k = _n
label define kl 1 "one"
label values k kl
label data "before"
char _dta[note1] "a note"
char _dta[note0] "1"
quietly save before, replace
quietly replace k = 5 in 4
forvalues n = 1/1 {
    _headless break after 30
    odbc load, table(big) dsn(d) clear
}
display _N " obs, " c(k) " vars, labelled `: data label', value labels `: value label k'"
list
char list
display "`c(filename)'" " changed " c(changed)
odbc load, table(big) dsn(d) clear
display c(N) " " h[_N]
odbc exec("DROP TABLE big"), dsn(d)
