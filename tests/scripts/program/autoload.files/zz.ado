program define zz
    error 103
end
