* calendar dates
display mdy(2,29,2000) " " mdy(2,29,1900) " " mdy(12,31,9999) " " mdy(1,1,99)
display dow(0) " " week(mdy(12,31,2001)) " " (dofm(-1) == mdy(12,1,1959))
display monthly("1990m3","ym") " " quarterly("1990q3","yq") " " weekly("1990w53","yw")
version 9
display (date("1/2/85","mdy",1980) == mdy(1,2,1885)) " " (date("5jan1985","dmy") == mdy(1,5,1985))
version 10
display (date("15/2/09","DMY",2020) == mdy(2,15,2009)) " " (date("15/2/09","DMY",2005) == mdy(2,15,1909))
* clock values and leap seconds (leapseconds.maint from the system directory)
display %15.0f clock("15feb2009 13:45:10.5","DMYhms") " " clock("1:05 pm","hm") " " clock("31feb2009","DMY")
display %15.0f Clock("31dec2008 23:59:60","DMYhms") " " clock("31dec2008 23:59:60","DMYhms")
display ssC(Clock("31dec2008 23:59:60","DMYhms")) " " %15.0f cofC(Clock("31dec2008 23:59:60","DMYhms"))
display %tC Clock("31dec2008 23:59:60","DMYhms") " " %tC Cofc(0)
display dhms(0,0,0,59.9996)
* date-time formats in display and string()
display %td 0
display "[" %tdMonth_dd,_CCYY 0 "]" _skip(1) "[" %tdDayname_DD 0 "]"
display %tc 0 _skip(1) %tcHH:MM:SS.sss 1500 _skip(1) %tcHh:MM_am 47100000
display %tdD/N/CY 0 _skip(1) "[" %tc012 0 "]" _skip(1) "[" %td 2936550 "]"
display %tw 51 _skip(1) %tm 362 _skip(1) %tq 122 _skip(1) %th 3 _skip(1) %ty 1960
display string(0,"%td") "|" string(1500,"%tcHH:MM:SS.sss") "|" string(0,"%tg0") "|" fmtwidth("%tdMonth_dd,_CCYY")
display %tg0 1
display %tc0123 0
* date literals
display tc(12:30) " " td(1jan1960) " " tq(1990q3) " " %tc tc(1jan2009 13:05:07)
display td(32jan1960)
display ty(2000)
display d(1jan1960) " " m(1990m3)
* the format command with date formats
set obs 2
generate double t = tc(15feb2009 13:05:07) + 1000 * (_n - 1)
format t %tcDDmonCCYY_HH:MM:SS
display %tcDDmonCCYY_HH:MM:SS t[2]
format t %tq
format t %tg0
* home-directory expansion
quietly cd ~/sub
assert "`c(pwd)'" == "`: environment HOME'/sub"
capture cd ~nosuchuser/x
display _rc
