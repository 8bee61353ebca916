* numbers in the default and in typed formats
display 1/3
display %10.0g 1/3
display %12.0gc 1234567.25
display %09.2f -3.14159
display %21x 0
display %16H 1 _skip(2) %8L 1 _skip(2) %16L 1 _skip(2) %8H 1
display %9.3g 1234.5678 _skip(1) %9.0g 12345678 _skip(1) %10.3e 1234.5
* operators, precedence and missing values
display 2^-1 _skip(1) -2^2 _skip(1) 2^3^2 _skip(1) 1-2-3
display 0^0 _skip(1) 0^-1 _skip(1) 2^1024 _skip(1) .a==.b _skip(1) .a+1
display mod(-1,3) _skip(1) max(.,3,.a) _skip(1) irecode(20,1,4,9) _skip(1) cond(.,1,2,3)
* strings and layout
display "a",,"b" _skip(2) "a","b" _skip(2) %~9s "ab" "|"
display _dup(3) "x" _column(8) "y" _char(33) _quote
* repeat counts beyond any number multiply without overflowing; a count of 0 then shows nothing
local big _dup(400) _dup(400) _dup(400) _dup(400) _dup(400) _dup(400) _dup(400) _dup(400)
display "[" `big' _dup(0) "x" `big' _dup(0) 1 `big' _dup(0) _char(65) `big' _dup(0) _quote `big' _dup(0) _skip(3) `big' _dup(0) _newline "]"
display as text "text " as result "result " as error "error"
display length("hello") _skip(1) string(3.5, "%9.2f") _skip(1) real(" 12 ")
* failures
display "a"-"b"
display (1+2
display 1+
display nosuch(1)
display _char(256)
display %5q 1
