* A subview's range ending at the largest int (or beyond it, rounded there) is refused as out of
* range without overflowing the end plus one.
clear
set obs 3
generate x = _n
vuro
R = .; kv_view(R, ., "x")
X = .; kv_subview(X, R, (1, 2147483647), .)
X = .; kv_subview(X, R, (1, 1e300), .)
X = .; kv_subview(X, R, (2, 3), .); rows(X)
end
