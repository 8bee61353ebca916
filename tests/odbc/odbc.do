* The odbc command against the SQLite ODBC driver: the subcommand words and their refusals, the
* data sources and tables listed, columns described, tables and statements loaded with every
* column type, rows written back by insert and update with their values bound, statements run by
* exec and sqlfile, and the password kept out of every line shown.

* ---- the driver manager: a library planted in the current folder is never loaded, and a
* library path that cannot be opened leaves the loader's own search ----
file open f using libodbc.so.2, write text
file write f "not a library" _n
file close f
set odbc_libpath nosuch/libodbc.so
display "`c(odbc_libpath)'"

* ---- subcommand words and the connection options ----
odbc
odbc l
odbc frob
odbc query d, dialog(ask)
odbc load, table(t) dsn(d) dialog(Prompt)
odbc query nosuch
display r(sqlerror)

* ---- list, query, describe (the database's path, however long, on one line) ----
set linesize 255
odbc list
* the dialog's lists
display `.__ODBC_INFO.DS.arrnels' " [`.__ODBC_INFO.DS[1]'] `.__ODBC_INFO.DS[2]' `.__ODBC_INFO.DS[3]'"
display "`.__ODBC_INFO.DSLABEL[1]'"
display "`.__ODBC_INFO.DSLABEL[3]'"
* a second list fills the lists anew: nothing of the first one is left in front
quietly odbc list
foreach a in DS DSDESC DSLABEL {
    display "`a' " `.__ODBC_INFO.`a'.arrnels' " [`.__ODBC_INFO.`a'[1]'] [`.__ODBC_INFO.`a'[2]']"
}
odbc query d
display "`.__ODBC_INFO.TABLE.arrnels'"
odbc query d, verbose
odbc query
set linesize 79
odbc describe
odbc describe t
display `.__ODBC_INFO.VARIABLES.arrnels' " `.__ODBC_INFO.VARIABLES[4]'"
display `"`.__ODBC_INFO.VARLABELS[4]' `.__ODBC_INFO.VARLABELS[12]'"'
* the data source named by query is remembered by describe
odbc describe keys
* each describe fills the lists anew: no column of the last table is left
display `.__ODBC_INFO.VARIABLES.arrnels' " [`.__ODBC_INFO.VARIABLES[1]'] [`.__ODBC_INFO.VARIABLES[2]']"
display `"`.__ODBC_INFO.VARLABELS.arrnels' [`.__ODBC_INFO.VARLABELS[1]'] [`.__ODBC_INFO.VARLABELS[2]']"'
odbc describe nosuchtable
display `.__ODBC_INFO.VARIABLES.arrnels' " " `.__ODBC_INFO.VARLABELS.arrnels'

* ---- load: every column type, NULLs, names that are not variable names ----
odbc load, table(t) dsn(d)
describe
list, noobs
assert First_Name == "Ann" in 1
assert day == mdy(3,15,2006) in 1
assert ts == clock("03feb2001 04:05:06", "DMYhms") in 1
assert tm == 13*3600000 + 14*60000 + 15000 in 1
assert missing(id, day, x, sm, ts, tm, flag, var12) in 2
assert name == "" & First_Name == "" & big == "" in 2
confirm long variable id
confirm int variable sm
confirm byte variable flag
confirm str244 variable name
confirm str20 variable big
display "`:variable label First_Name'"
display "`:format day'" " " "`:format ts'" " " "`:format tm'"
* data in memory
odbc load, table(t) dsn(d)
odbc load, table(t) dsn(d) clear lowercase
confirm variable first_name
* before version 10 a time is text and a timestamp a date
version 9: odbc load, table(t) dsn(d) clear
describe ts tm
list ts tm, noobs
* strings on request
odbc load, table(t) dsn(d) clear datestring
describe day ts tm
list day ts in 1, noobs
odbc load, table(t) dsn(d) clear allstring
describe id x sm
* a column list: names, new names for columns, a column not there, a column of no supported type
odbc load id who = "First Name" blb, table(t) dsn(d) clear
describe
list, noobs
odbc load id Name, table(t) dsn(d) clear
odbc load id 2nd, table(t) dsn(d) clear
* in and if against the new variables
odbc load id name, table(t) dsn(d) clear, in 2/3
odbc load id x if x < 0, table(t) dsn(d) clear
list, noobs
odbc load id x in 2/3, table(t) dsn(d) clear
list, noobs
odbc load id x if x > 0 in 1/2, table(t) dsn(d) clear
list, noobs
* a statement of the user's
odbc load, exec("SELECT id, x*2 AS twice FROM t WHERE id IS NOT NULL ORDER BY id DESC") dsn(d) clear sqlshow
list, noobs
* refusals
odbc load, dsn(d) clear
odbc load, table(t) exec("SELECT 1") dsn(d) clear
odbc load, table(nosuch) dsn(d) clear
* a table name is a name, never SQL: the statement fails and keys is still there
odbc load, table("keys; DROP TABLE keys") dsn(d) clear sqlshow
odbc load, table(`"keys" WHERE 1=0 --"') dsn(d) clear sqlshow
odbc load, table(keys) dsn(d) clear noquote sqlshow
list, noobs
* a TINYINT of 200 makes the byte variable an int
odbc exec("CREATE TABLE tiny (b TINYINT)"), dsn(d)
odbc exec("INSERT INTO tiny VALUES (1), (200)"), dsn(d)
odbc load, table(tiny) dsn(d) clear
describe b
list, noobs
* an INTEGER beyond 32 bits keeps its value (the variable becomes a double), one beyond 2^53 is
* rounded with a note; SQLite's largest doubles are no numbers the system stores: missing, and
* summarize does not count them
odbc exec("CREATE TABLE wide (i INTEGER, d DOUBLE)"), dsn(d)
odbc exec("INSERT INTO wide VALUES (3000000000, 1.7976931348623157e308), (-3000000000, -1.7976931348623157e308), (1152921504606846977, 2.5)"), dsn(d)
odbc load, table(wide) dsn(d) clear
describe i
format i %20.0f
list, noobs
summarize d
assert d[1] == . & d[2] == . & r(N) == 1

* ---- insert ----
drop _all
input double a str10 s
1.5 "it's"
. "x"
0.1 "a;b"
end
odbc insert a s, table(made) dsn(d) create sqlshow
odbc insert a s, table(renamed) dsn(d) create as(num txt)
* a table name that is not a plain name is quoted
odbc insert a s, table("two words") dsn(d) create sqlshow
odbc insert a s, table(made) create overwrite dsn(d)
odbc insert a s, table(made)
odbc insert a s, dsn(d)
* a row the table refuses: the rows before it stay
odbc exec("CREATE TABLE strict (a FLOAT(53) NOT NULL, s CHAR(10))"), dsn(d)
odbc insert a s, table(strict) dsn(d)
odbc load, table(strict) dsn(d) clear
list, noobs
* insert quoted, and overwrite emptying a table first
drop _all
input int n str5 w
3 "c"
end
odbc insert n w, table(t2) dsn(d) create quoted sqlshow
odbc insert n w, table(t2) dsn(d) overwrite sqlshow
odbc load, table(t2) dsn(d) clear
list, noobs
* if and in: an in range past the last observation ends at it
drop _all
input int n str5 w
1 "a"
2 "b"
3 "c"
end
odbc insert n w if n != 2 in 2/9, table(ranged) dsn(d) create sqlshow
odbc insert n w in 1/2, table(ranged) dsn(d)
odbc load n if n > 1 in 2/9, table(ranged) dsn(d) clear
assert _N == 1 & n[1] == 2
* no observations
drop _all
generate x = 1
odbc insert x, table(made) dsn(d)

* ---- update: keys matched exactly, a row not there ends the command ----
drop _all
input double k str10 v
0.1 "new"
2.5 "new"
end
odbc update v, table(keys) dsn(d) where(k) sqlshow
odbc update v, table(keys) dsn(d)
replace k = 9 in 2
odbc update v, table(keys) dsn(d) where(k)
display r(sqlerror)

* ---- exec ----
odbc exec("INSERT INTO t (id, name) VALUES (4, 'from exec')"), dsn(d)
return list
odbc exec("SELECT id, name FROM t WHERE id IN (1, 3) ORDER BY id"), dsn(d)
return list
odbc exec("SELECT name, day FROM t WHERE id IS NULL OR id = 4 ORDER BY id"), dsn(d)
odbc exec("SELECT '{hline 5} and braces' AS shown"), dsn(d)
odbc exec, dsn(d)
odbc exec("SELECT 1")
odbc exec("SELECT nothing FROM nowhere"), dsn(d)
display r(sqlerror)
* a line too narrow for the boxes still lists every value
set linesize 40
odbc exec("SELECT name FROM t WHERE id = 3"), dsn(d)
set linesize 79

* ---- sqlfile ----
odbc sqlfile("statements.sql"), dsn(d)
* its last statement has no ";" and runs all the same: left unrun, a statement the user wrote
* would be lost without a word (odbcdb.py reads its row back too)
odbc exec("SELECT n, s FROM fromfile WHERE n = 3"), dsn(d)
* loud lists the rows of each statement, numbered from 1 for each
file open f using selects.sql, write text
file write f "SELECT n FROM fromfile ORDER BY n;" _n "SELECT s FROM fromfile" _n "  WHERE n = 2;" _n
file close f
odbc sqlfile("selects.sql"), dsn(d) loud
* a statement that fails ends the file, and is shown
odbc sqlfile("statements.sql"), dsn(d)
odbc sqlfile, dsn(d)
odbc sqlfile("nosuch.sql"), dsn(d)

* ---- the password is never shown ----
odbc load, table(made) dsn(d) clear user(me) password(s3cret)
set debug on
set linesize 255
odbc load, table(made) dsn(d) clear user(me) password(s3cret)
set linesize 79
set debug off
display "password(s3cret) is masked in the echo"
