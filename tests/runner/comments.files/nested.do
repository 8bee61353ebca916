* the nested do-file's comment
display "nested"
// its last line
