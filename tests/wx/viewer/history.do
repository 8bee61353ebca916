* A viewer keeps 20 pages: the 21st drops the second entry, the first page always stays.
set more off
program pages
    forvalues i = 1/21 {
        help vwone##t`i'
    }
end
pages
_headless show viewer
* Back 18 times reaches the third page opened (the second is gone), once more the first
program backs
    forvalues i = 1/18 {
        _headless click viewer Back
    }
end
backs
_headless show viewer
_headless click viewer Back
_headless show viewer
* Back with Back off changes nothing
_headless click viewer Back
_headless show viewer
* after two Backs from the newest page, any new request drops the pages ahead
help vwtwo
help vwone
_headless click viewer Back
_headless click viewer Back
_headless show viewer
help vwtwo##again
_headless show viewer
_headless click viewer Forward
_headless show viewer
* ... also a request that fails, and the "back" link
help vwone
_headless click viewer Back
_headless show viewer
help nosuchtopic
_headless show viewer
_headless click viewer Back
_headless click viewer Forward
_headless show viewer
help vwone
help vwtwo##c
_headless click viewer Back
_headless show viewer
_headless click viewer 9 6
_headless show viewer
* Refresh keeps the page and where it stood
help vwone##syntax
_headless click viewer Refresh
_headless show viewer
