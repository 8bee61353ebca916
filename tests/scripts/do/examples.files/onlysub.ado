program define helper
    display "helper"
end
