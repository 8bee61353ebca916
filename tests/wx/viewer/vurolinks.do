* A command link of a viewer clicked while a Vuro block waits for its next
* statement runs through Vuro's dorir statement, and the block goes on
set more off
help vwlinks
vuro
x = 2
vuro dorir _headless answer yes
vuro dorir _headless click viewer 9 6
x
end
display "back at the prompt"
