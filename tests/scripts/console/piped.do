* lines typed to dorir-wx on a pipe: a tab is blanks up to the next stop
	display "after a tab"
  	display "after blanks and a tab"
display	"a tab inside"
* the prompt after set maxvar is set off as after any command
set maxvar 2048
display "next"
* the review buffer, made again at the new size, keeps the lines typed before
set maxvar 3000
#review 6
