* DorirWX reads its commands on standard input; it is the window-system program
display c(console)
display 2+2
* _headless answer queues the answer of the next question; only yes and no
_headless answer yes
_headless answer no
_headless answer maybe
_headless answer
_headless answer yes please
* the word after _headless is compared exactly
_headless
_headless Answer yes
_headless frob
