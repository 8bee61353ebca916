display "a file inside a directory named like a do-file"
