*! regriv_p: predict after regress with an instrument list: the linear prediction (xb, the
*! default), the residuals or the standard error of the prediction, all from the regressors
*! themselves; the diagnostics of least squares do not apply
program regriv_p
	version 8
	syntax newvarname [if] [in] [, XB Residuals STDP]
	local n : word count `xb' `residuals' `stdp'
	if `n' > 1 {
		display as error "only one of xb, residuals and stdp may be given"
		exit 198
	}
	_predict `typlist' `varlist' `if' `in', `xb' `residuals' `stdp'
end
