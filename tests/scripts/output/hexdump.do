* hexdump: the dump with folded rows, positions, the analysis report with its r() results, the
* observed list and the table, and the errors.
* 64 zero bytes: the first row, then one "*" row for the three that repeat it
hexdump zeros.bin
* every byte value twice and a partial last row: separators every 64 bytes, no folding of
* rows that differ
hexdump ramp.bin, to(80)
hexdump ramp.bin, from(490) to(516)
hexdump ramp.bin, from(17) to(32)
hexdump ramp.bin, from(20) to(18)
* extended characters shown or not
hexdump latin.txt
hexdump latin.txt, noextended
* the analysis: Windows line ends, no line end at the end, an empty file, a mixed binary file
hexdump crlf.txt, analyze
return list
hexdump abc.txt, analyze
hexdump empty.txt, analyze
return list
hexdump mixed.bin, tabulate
hexdump latin.txt, analyze noextended
hexdump latin.txt, results
display r(c233) " " r(c116) " " r(c0)
* errors
hexdump abc.txt, from(40) to(20)
hexdump abc.txt, from(-1)
hexdump abc.txt, to(x)
hexdump nosuch.bin
hexdump adir
hexdump zeros.bin, bogus
