exit
nosuchcmd
