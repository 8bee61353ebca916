* each do, run, include and program call is a level; at most 64 nest
run deep
program define recurse
    recurse
end
recurse
