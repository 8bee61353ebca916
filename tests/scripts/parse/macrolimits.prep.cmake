# References nested 50,000 deep and 100,000 unmatched quotes: lines too long for the repository.
string(REPEAT "$" 50000 dollars)
file(WRITE ${WORKDIR}/dollars.do "display \"${dollars}a\"\n")
file(WRITE ${WORKDIR}/dropdollars.do "macro drop ${dollars}a\n")
string(REPEAT "`" 50000 open)
string(REPEAT "'" 50000 close)
file(WRITE ${WORKDIR}/quotes.do "local a 1\ndisplay \"${open}a${close}\"\n")
string(REPEAT "`" 100000 unmatched)
file(WRITE ${WORKDIR}/tempfile.do "tempfile ${unmatched}\n")
