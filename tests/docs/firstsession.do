insheet using heights.csv
describe
summarize
regress weight height age
save heights
insheet using visits.csv, clear
list
help summarize
exit, clear
