*! predict: passes its line to the built-in _predict, or to the program an estimation names
*! in e(predict) for its own statistics (regriv_p)
program predict
	version 8
	if "`e(predict)'" == "regriv_p" {
		regriv_p `0'
		exit
	}
	_predict `0'
end
