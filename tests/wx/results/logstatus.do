* The Results window's status bar shows the state of the log and of the command log
set more off
quietly log using l1.log
_headless status
quietly log off
_headless status
quietly cmdlog using c1
_headless status
quietly log close
quietly cmdlog off
_headless status
quietly cmdlog close
quietly log using l2.zazi
_headless status
quietly log close
_headless status
