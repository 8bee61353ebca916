* XML spreadsheets: the workbook xmlsave writes, and xmluse's reading of worksheets: sheets,
* cell ranges, names from the first row, the types of cells, skipped cells and rows, and the
* messages and codes of damaged workbooks.
program define showfile
	file open sf using `0', read
	file read sf line
	while "`r(eof)'" == "0" {
		display `"[`macval(line)']"'
		file read sf line
	}
	file close sf
end
program define showvars
	foreach v of varlist _all {
		display "`v' `: type `v'' `: format `v'' [`: variable label `v'']"
	}
	display "N = " _N
end
input str18 make int price float weight
"Model A" 4100 2930
" B & <C> " . 1.25
end
format weight %9.2f
xmlsave cars, doctype(excel)
showfile cars.xml
xmlsave cars, doctype(excel) legible replace
showfile cars.xml
* read back with names from the first row: the smallest storage types
xmluse cars, clear firstrow
showvars
list
* without firstrow the name row makes string variables, and a number cell is a mismatch
xmluse cars, clear
xmluse cars, clear missing
showvars
list
xmluse cars, clear allstring
showvars
list
* the first sheet by default, another by name, one that is not there
xmluse book, clear
list
xmluse book, clear sheet("People") firstrow
showvars
list
format born %td
list born
xmluse book, clear sheet("People") firstrow datestring nocompress
showvars
xmluse book, clear sheet("Budget")
describe, short
* cell ranges: names from the range's first row, the columns it covers, too large ranges
xmluse grid, clear cells(B2:C3) firstrow
list
xmluse grid, clear cells(B2:C3)
list
xmluse grid, clear cells(A1:F9) firstrow
list
xmluse grid, clear cells(C3:B1)
xmluse grid, clear cells(B2C3)
* skipped cells are empty; a row's ss:Index leaves empty observations before it
xmluse gaps, clear nocompress
showvars
list
* a column whose type changes; DateTime texts that name no day, or in a column of numbers
xmluse mixed, clear firstrow
xmluse mixed, clear firstrow missing
list
* damaged workbooks
xmluse morerows, clear
xmluse morecells, clear
xmluse reserved, clear firstrow
xmluse norowcount, clear
xmluse nosheetname, clear
* numbers are written with the shortest text that reads back as the same double (not six
* decimals), and a number cell is read whole however many digits it has
drop _all
input double x
.3333333333333333
1e-300
8e300
-123456.789
end
replace x = 1/3 in 1
xmlsave nums, doctype(excel)
xmluse nums, clear firstrow nocompress
assert x[1] == 1/3 & x[2] == 1e-300 & x[3] == 8e300 & x[4] == -123456.789
file open h using long.xml, write text
file write h `"<?xml version="1.0"?>"' _n `"<?mso-application progid="Excel.Sheet"?>"' _n
file write h `"<Workbook xmlns="urn:schemas-microsoft-com:office:spreadsheet" xmlns:ss="urn:schemas-microsoft-com:office:spreadsheet">"' _n
file write h `"<Worksheet ss:Name="S"><Table ss:ExpandedColumnCount="1" ss:ExpandedRowCount="1"><Row><Cell><Data ss:Type="Number">8"' _dup(300) "0" `"</Data></Cell></Row></Table></Worksheet>"' _n
file write h "</Workbook>" _n
file close h
xmluse long, clear nocompress
describe
assert var1 == 8e300
