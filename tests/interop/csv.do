* Reads the CSV file python's csv writer made and checks types and values; writes it back with
* outsheet, comma for python's csv reader to check (pycsv.py).
insheet using python.csv
assert `c(k)' == 5
assert "`: type id'" == "int" & "`: type score'" == "float" & "`: type big'" == "long"
assert "`: type name'" == "str11" & "`: type note'" == "str9"
assert name[1] == "Smith, John" & name[2] == "Jane Doe" & name[3] == "" & name[4] == "last, one"
assert note[2] == `"says "hi""' & note[4] == "x,y,z" & note[1] == ""
assert id[4] == 300 & score[1] == 3.25 & score[2] == -1.5 & score[4] == . & big[4] == 32741
* blanks around a string survive the way out (quoted)
replace name = "  padded  " in 2
outsheet using dorir.csv, comma
