* Expressions nest at most 1,000 pieces deep; deeper ones, and programs beyond their length,
* are "expression too long" (130), reached without running out of stack or time.
run minus.do
run nots.do
run powers.do
run sum.do
run calls.do
run products.do

* Within the limits the same shapes compile and evaluate.
run sum500.do
display $sum
run parens.do
display $paren
display -(-(-(-(2))))
display !!!!0
display 2^3^2
display 1-2-3
display 8/2*2
display 2^-1
display 1e-3+1
