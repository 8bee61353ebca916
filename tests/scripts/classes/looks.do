* looking at a class that has no instance leaves it as it was: each look below, on a class of
* its own defined here (no file to load it again from), is followed by making an instance
local looks `" `"display "\`.CC'""' `"display "\`.CC.a'""' `"display "\`.CC.objtype'""' "'
local looks `"`macval(looks)' `"display "\`.CC.objkey'""' `"display "\`.CC.classname' \`.CC.isa'""' "'
local looks `"`macval(looks)' `"display "\`.CC.isofclass CC' \`.CC._typecode'""' "'
local looks `"`macval(looks)' `"display "\`.CC.copy'""' `"display "\`.CC._clone'""' "'
local looks `"`macval(looks)' `"display "\`.CC.new'""' `"display "\`.CC.ref'""' `"display "\`macval(.CC)'""' "'
local looks `"`macval(looks)' `"display .CC"' `"display .CC.a + 1"' `".CC"' `".CC.new"' `".CC.copy"' "'
local looks `"`macval(looks)' `"_cls inspect .CC"' `"_cls nameof .CC instancemv[1]"' `"_cls _dmm .CC"' "'
local looks `"`macval(looks)' `"quietly _cls inspect class .CC"' `"_cls toplevel, classtype"' "'
local looks `"`macval(looks)' `"_cls pgmdir CC"' `".seen = .CC.objtype"' "'
local i 0
foreach f of local looks {
    local ++i
    class look`i' {
        double a = `i'
    }
    local line : subinstr local f "CC" "look`i'", all
    capture noisily `line'
    local rc = _rc
    capture .made`i' = .look`i'.new
    display `"`macval(f)' -> `rc', then .new -> "' _rc " `.made`i'.classname' `.made`i'.a'"
}
display "`.seen'"
* a look whose copy is refused by its oncopy program, and a look from inside a destructor
class refusing {
    double a = 7
}
program refusing.oncopy
    exit 459
end
display "[`.refusing']"
.r = .refusing.new
display "`.r.classname' `.r.a'"
class looked {
    double a = 8
}
class dying {
    double a = 9
}
program dying.destructor
    display "destructor sees [`.looked.a'] [`.looked']"
end
.d = .dying.new
_cls free d
.l = .looked.new
display "`.l.classname' `.l.a'"
