* DorirWX records the tables that odbc query lists for its
* dialog: a second query fills the array anew, with nothing of
* the first one left in front.
set more off
odbc query d
display `.__ODBC_INFO.TABLE.arrnels' " [`.__ODBC_INFO.TABLE[1]'] [`.__ODBC_INFO.TABLE[2]']"
quietly odbc query d
display `.__ODBC_INFO.TABLE.arrnels' " [`.__ODBC_INFO.TABLE[1]'] [`.__ODBC_INFO.TABLE[2]']"
