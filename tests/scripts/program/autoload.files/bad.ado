program define bad
    error 101
end
error 103
