*! version 1.0.1  17dec2026
*! a second version line
program myvers
 *! an indented line is not one
    display "myvers"
end
