* which: built-in words, ado-files with their "*!" lines, and files of the system's own types
* (each case says what fault it catches)
* an abbreviation names the built-in command by its full word
which su
* all: the built-in line after a blank line, then the ado-file of the same name
which su, all
* only the lines that begin "*!" are shown (not an indented one); ".ado" may be typed
which myvers
which myvers.ado
* a help file shows its "{* *!" lines; a picture only its path; a plug-in its version texts
which h.kvhlp
which pic.png
which ver.plugin
* errors: a suffix that is not one of the system's, a name found nowhere, a file not on the path
which x.txt
which nosuchcommandhere
which missing.kvhlp
which
which su, bogus
