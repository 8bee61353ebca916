*! version 2
program x
*! again
end
