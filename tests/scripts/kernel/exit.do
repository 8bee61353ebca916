exit // ends the run
nosuchcmd
