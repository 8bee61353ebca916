*! version 1.0
program define good
    capture noisily helper
    capture noisily `1'
end
program define helper
    error 102
end
