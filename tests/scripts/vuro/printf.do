* printf, errprintf, sprintf, display, displayas and displayflush
vuro
printf("%5.2f|%-6s|%~7s|\n", 3.14159, "ab", "ab")
printf("%~8s|%~1s|%-3s|%3s|\n", "abc", "abc", "", "")
// %f, %g and %e are trimmed; other numeric directives are display formats, dates included
printf("[%f] [%g] [%e] [%9.2f] [%-9.2f] [%12.2fc] [%9,2f] [%td ]\n", 2.5, 2.5, 2.5, 2.5, 2.5, 1234567, 2.5, 0)
printf("[%f] [%9.0g]\n", .a, .)
// escapes, a lone backslash, a percent sign, and a date directive that runs to the blank
printf("a\qb|\\|%%|tab\there\n")
printf("%tc\n|x\n", 0)
printf("\n")
printf("end with backslash\")
printf("\n")
// too few and too many arguments; the text before the failing directive is written
printf("first %s then %s\n", "a")
printf("plain\n", 1)
printf("%s\n", 1)
printf("%9.2f\n", "a")
printf("%9.2s\n", "a")
printf("%~s\n", "a")
printf("%5.2q\n", 1)
printf("%" + "1" * 80 + "f\n", 1)
printf("%s\n", ("a", "b"))
printf(("a", "b"))
printf(1)
end
* a view as a value is read through the view
drop _all
set obs 1
generate x = 42
vuro
V = .; kv_view(V, 1, "x"); printf("%g\n", V)
// zazi in printf is interpreted; braces written by sprintf stay as they are
printf("{it}italic{rm} and {hline 3}\n")
s = sprintf("{it}%s{rm}", "x"); s
(sprintf("%4s", "abcdef"), sprintf("%5.1f", 2.25), sprintf("%%"), sprintf(""))
sprintf("%s", "a" * 3)
strlen(sprintf("%s", "a" * (c("macrolen") - 1)))
sprintf("%s", "a" * c("macrolen"))
strlen(sprintf("%s%s", "a" * (c("macrolen") - 1), ""))
// Widths: up to the longest string a width pads; from there on (to the largest int and beyond)
// it is refused at once, for printf as for sprintf, in every justification.
strlen(sprintf("%" + strofreal(c("macrolen") - 1) + "s", "abc"))
sprintf("%" + strofreal(c("macrolen")) + "s", "abc")
printf("%2147483647s|\n", "abc")
printf("%-2147483647s|\n", "abc")
printf("%~2147483647s|\n", "abc")
sprintf("%2147483647s", "abc")
printf("%99999999999s|\n", "abc")
end
* display: lines of a column, zazi or as is; 0 x 1 writes nothing
vuro
display(("{it}one{rm}" \ "two"))
display("{it}raw{rm}", 1)
display("{it}raw{rm}", .)
display(J(0, 1, ""))
display(("a", "b"))
display("a", (1, 2))
display("a", "b")
end
* displayas: words and numbers; the level holds for the rest of the statement
vuro
displayas("err"); displayas("erro"); displayas("error"); displayas("res"); displayas("text"); displayas("txt"); displayas("inp")
displayas("er")
displayas("tex")
displayas(5)
displayas(.)
displayas(0.5)
displayas(4.5)
displayas(2.7); printf("as text\n")
displayas(1i)
displayas(("a", "b"))
errprintf("an error line\n"); printf("still at the error level\n")
printf("back to results\n")
displayflush()
end
* quietly and capture silence Vuro output as they silence commands
quietly vuro: printf("not shown\n")
capture vuro: printf("%s", 1)
display _rc
