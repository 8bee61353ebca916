global depth = $depth + 1
run deeper
