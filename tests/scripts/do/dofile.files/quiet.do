program define shown
    capture error 101
end
capture error 101
