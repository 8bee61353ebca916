program define hh
    error 101
end
