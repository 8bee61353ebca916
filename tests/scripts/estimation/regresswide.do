* With 100,000 or more degrees of freedom the df column of regress's top table widens, so that
* it never runs into the sums of squares on its left; the statistics on the right keep their
* column (a seven-digit df_r takes its room from the F value's field), and the replay prints
* the same table.
set obs 12
generate x = mod(_n * 7, 5)
generate y = 2 * x + mod(_n, 3)
generate long n = 100000 + _n
regress y x [fweight=n]
regress
generate long m = 9000 + _n
regress y x [fweight=m]
regress y x
