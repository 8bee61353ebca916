* the printer table: the default printer, define, query, removal, and the errors
printer query
printer define laser ps "lpr -Plaser @"
printer query laser
return list
* a printer of the same name is replaced in its entry
printer define laser txt "lp -d laser @"
printer query
* removing the default frees entry 0, which the next new printer takes
printer define prn
printer define first ps "print @ now"
printer query
* errors
printer define p pdf "x @"
printer define p ps x
printer define p ps "@ only at the start"
printer define p ps
printer define
printer query nosuch
printer
printer frob
* the table holds 100 printers
forvalues i = 1/98 {
    quietly printer define p`i' ps "lpr @"
}
printer define onemore ps "lpr @"
* a name or command longer than its field is refused, not cut
printer define namethatistoolongtofitinthirtytwochars ps "lpr @"
printer define laser ps "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx @"
printer define prn
printer define first
printer define laser
forvalues i = 1/98 {
    quietly printer define p`i'
}
printer query
