display "ending"
exit, DORIR
