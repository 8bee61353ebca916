* pwd in a working directory that was removed says that the system cannot tell it (r(9001))
* instead of showing bytes nobody wrote; c(pwd) and the pwd macro function are empty there
quietly mkdir gone
quietly cd gone
! rmdir ../gone
pwd
display "[`c(pwd)'][`:pwd']"
quietly cd ..
display "back: " _rc
