* the dialog classes: class types made on first use, property objects and their members
* the window application pages its results; these runs read on without pausing
set more off
.s = .d_spinner.new
display "`.s.value' `.s.disabled' `.s.hidden' `.s.isa' `.s.isofclass d_control'"
.v = .d_psvector.new
display "`.v.size' `.v.position' `.v.isofclass d_persistent' `.v.isofclass d_svector' `.v.isofclass d_property'"
.o = .odbc__info.new
display "`.o.TABLE.arrnels' `.o.VARIABLES.arrnels'"
* properties are declared in a dialog object by its create member
_dialog create t
.t_dlg.create DOUBLE n
.t_dlg.n.increment
.t_dlg.n.increment
.t_dlg.n.decrement
display "`.t_dlg.n.value' `.t_dlg.n._parent'"
.t_dlg.n.setvalue 2.5
display "`.t_dlg.n.value'"
.t_dlg.n.setvalue "2"
.t_dlg.create STRING n
.t_dlg.create DOUBLE n
display "`.t_dlg.n.value'"
.t_dlg.create STRING s
.t_dlg.s.setstring "first"
.t_dlg.create STRING s
display "`.t_dlg.s.value'"
.t_dlg.s.append " second"
display "`.t_dlg.s.value'"
.t_dlg.s.storeDialogClassName
display "`.t_dlg.s.value'"
global G "from a global"
.t_dlg.s.setvalue global G
display "`.t_dlg.s.value'"
.t_dlg.s.setvalue literal word
display "`.t_dlg.s.value'"
* expandNumlist and tokenize
.t_dlg.s.setvalue "1/3"
.t_dlg.s.expandNumlist
display "[`.t_dlg.s.value']"
.t_dlg.s.setvalue "1(2)9 12"
.t_dlg.s.expandNumlist
display "[`.t_dlg.s.value']"
.t_dlg.s.setvalue "1/x"
.t_dlg.s.expandNumlist
display "[`.t_dlg.s.value']"
.t_dlg.create ARRAY words
.t_dlg.s.setvalue `"a "b c" d"'
.t_dlg.s.tokenize words
display "`.t_dlg.words.arrnels': `.t_dlg.words[1]'|`.t_dlg.words[2]'|`.t_dlg.words[3]'"
.t_dlg.s.setvalue `"a "b"'
.t_dlg.s.tokenize words
display "`.t_dlg.words.arrnels'"
.t_dlg.s.tokenize
.t_dlg.s.tokenize nosuch
* string vectors
.t_dlg.create SVECTOR v
.t_dlg.v.store 5 "five"
display "`.t_dlg.v.size' [`.t_dlg.v.values[1]'] `.t_dlg.v.values[5]'"
.t_dlg.v.store 1 "one"
.t_dlg.v.store 2 "two"
.t_dlg.v.store 3 "one"
.t_dlg.v.findstr "one"
display "`.t_dlg.v.position'"
.t_dlg.v.findstr "none"
display "`.t_dlg.v.position'"
.t_dlg.v.swap 1 5
display "`.t_dlg.v.values[1]' `.t_dlg.v.values[5]'"
foreach bad in "store 0 x" "store 1001 x" "store" `"store "1" x"' "swap 1 6" "swap 0 1" "swap 1" {
    capture noisily .t_dlg.v.`bad'
    display "rc " _rc
}
.t_dlg.v.copyToArray words
display "`.t_dlg.words.arrnels': `.t_dlg.words[1]'|`.t_dlg.words[4]'|`.t_dlg.words[5]'"
.t_dlg.create SVECTOR w
.t_dlg.w.copyFromArray words
display "`.t_dlg.w.size' `.t_dlg.w.values[1]'"
.t_dlg.w.dropall
display "`.t_dlg.w.size' `.t_dlg.w.position' `.t_dlg.w.values.arrnels'"
.t_dlg.w.store 1 "a"
.t_dlg.w.store 2 ""
.t_dlg.w.store 3 "b"
.t_dlg.w.copyToString s
display "[`.t_dlg.s.value']"
.t_dlg.w.copyToString n
.t_dlg.w.copyToArray s
* the quoted join of an array and its size
.t_dlg.create ARRAY parts
.t_dlg.s.setvalue `"a "b c" x(1)"'
.t_dlg.s.tokenize parts
.t_dlg.s.storeClsArrayToQuotedStr parts
display `"`.t_dlg.s.value'"'
.t_dlg.n.storeClsArraySize parts
display "`.t_dlg.n.value'"
* booleans
.t_dlg.create BOOLEAN b
.t_dlg.b.settrue
display "`.t_dlg.b.value'"
.t_dlg.b.storeClsObjectExists main.vl
display "`.t_dlg.b.value'"
.t_dlg.b.storeClsObjectExists main.nosuch
display "`.t_dlg.b.value'"
* withvalue: the rest of the line with @ replaced runs as a message of the dialog
.t_dlg.s.setvalue "from withvalue"
.t_dlg.s.withvalue s.append " (@)"
display "`.t_dlg.s.value'"
.t_dlg.n.setvalue 4
.t_dlg.n.withvalue n.setvalue @1
display "`.t_dlg.n.value'"
.t_dlg.n.withvalue n.increment
* the dialog's create member: other words, and names left out
.t_dlg.create WIDGET x
.t_dlg.create STRING
* the messages of member programs under set debug
set debug on
.t_dlg.v.store 0 x
.t_dlg.n.withvalue n.increment
.t_dlg.create STRING
set debug off
* Execute needs the dialog's window
.t_dlg.Execute "gaction n.increment"
_dialog run t_dlg
.t_dlg.Execute "gaction n.increment"
display "`.t_dlg.n.value'"
