display "inserted"
