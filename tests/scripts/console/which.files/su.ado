*! su as an ado-file
