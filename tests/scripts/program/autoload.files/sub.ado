* defines only a subprogram
program define helper
    error 101
end
