* A library that lacks one of the functions the odbc command needs is named once; every later
* odbc command is refused without a word, whatever odbc_libpath says then.
set odbc_libpath libz.so.1
odbc list
odbc list
set odbc_libpath
odbc query d
