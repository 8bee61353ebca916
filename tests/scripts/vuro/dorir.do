* Running engine commands from Vuro, and expanding macros
drop _all
set obs 3
generate x = _n
global G hello
vuro
// a blank line runs nothing
dorir("   ")
_dorir("")
// a failing command: its code, or 3598 after its own message; nooutput hides the message
_dorir("nosuchcmd")
_dorir("summarize nosuchvar")
_dorir("summarize nosuchvar", 1)
dorir("summarize nosuchvar")
dorir("summarize nosuchvar", 1)
// commands change the engine; output and macros go through as from the command line
dorir("generate y = 2 * x")
_kv_data(3, 2)
// the vuro command expands the macros of its own lines, so the references are built from codes
ref = char((34, 36)) + "G" + char(34)
dorir("display " + ref)
dorir("display " + ref, 0, 1)
dorir("display 1 + 1", .)
// the command word is cut to 32 characters
_dorir("a" * 40)
// a Vuro line run by a command run from Vuro
dorir("vuro: 2 + 3")
// the length limit of the command line
_dorir("*" + " " * 165214)
_dorir("*" + " " * 165215)
// macro expansion only
kv_macroexpand("say " + char(36) + "G")
r = (1, 2); _kv_macroexpand(r, "`" + "=1+1" + "'")
r
// an expansion longer than the command line fails: the code, and an empty result
kv_global("BIG", "a" * 100000); twice = char(36) + "BIG " + char(36) + "BIG"
r = (1, 2); _kv_macroexpand(r, twice)
(r == "", isstring(r), rows(r), cols(r))
kv_macroexpand(twice)
// argument errors
dorir(1)
dorir(("a", "b"))
dorir("display 1", "a")
dorir("display 1", (0, 1))
end
* variables made by the commands stay
list
