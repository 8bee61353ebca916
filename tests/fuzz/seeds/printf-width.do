* Widths beyond the longest string are refused at once; long runs of blanks stop on Break.
vuro: printf("%2147483647s|\n", "abc")
vuro: printf("%-99999999s|\n", "abc")
vuro: printf("%~2147483647s|\n", "abc")
vuro: st = sprintf("%2147483647s", "abc")
vuro: printf("%12s|%-12s|%~12s|\n", "abc", "abc", "abc")
display _dup(100000) " " "end"
