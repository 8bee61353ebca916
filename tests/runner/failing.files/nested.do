* the nested do-file's comment
display "nested"
