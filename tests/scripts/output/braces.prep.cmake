# Braces by the hundred thousand: unmatched, matched in one nest, directives 30,000 deep.
string(REPEAT "{" 100000 open)
file(WRITE ${WORKDIR}/open.do "display \"${open}\"\n")
string(REPEAT "{" 50000 open)
string(REPEAT "}" 50000 close)
file(WRITE ${WORKDIR}/nest.do "display \"${open}${close}\"\n")
string(REPEAT "{bf:" 30000 bold)
string(REPEAT "}" 30000 close)
file(WRITE ${WORKDIR}/bold.do "display \"${bold}x${close}\"\n")
