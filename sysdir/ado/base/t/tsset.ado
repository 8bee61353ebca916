*! tsset: declares the time variable, and the panel variable, of the data in memory
program tsset
	version 8
	syntax [varlist(max=2 numeric default=none)] [, clear]
	if "`clear'" != "" {
		if "`varlist'" != "" {
			error 198
		}
		char _dta[_TStvar]
		char _dta[_TSpanel]
		char _dta[_TSdelta]
		exit
	}
	if "`varlist'" == "" {
		local t : char _dta[_TStvar]
		if "`t'" == "" {
			di as err "time variable not set"
			exit 111
		}
		local p : char _dta[_TSpanel]
		local d : char _dta[_TSdelta]
		if "`p'" != "" {
			di as txt "       panel variable:  " as res "`p'"
		}
		di as txt "        time variable:  " as res "`t'"
		if "`d'" != "" {
			di as txt "                delta:  " as res "`d'"
		}
		exit
	}
	tokenize `varlist'
	* The operators find lags and leads in panel and time order.
	sort `varlist'
	if "`2'" == "" {
		char _dta[_TSpanel]
		char _dta[_TStvar] `1'
	}
	else {
		char _dta[_TSpanel] `1'
		char _dta[_TStvar] `2'
	}
	char _dta[_TSdelta] 1
end
