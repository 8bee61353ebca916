* Values from the data are written as plain text: braces never act as markup.
set obs 3
generate str12 s = cond(_n == 1, "{hline 5}", cond(_n == 2, "{bf:x}", "{c |}"))
generate t = _n
tabulate s
tabulate s t
tabulate s, summarize(t)
tabdisp s, cellvar(t)
tabdisp t, cellvar(s)
