* log and cmdlog: states, messages and return codes (file names are not shown)
log
log query
log close
log off
log qu
quietly log using first
log using second
log using third, bogus
log using third, replace append nosuch(1)
log on
quietly log off
log off
quietly log on
quietly log close
log close
cmdlog
cmdlog close
cmdlog on
quietly cmdlog using commands
cmdlog on
cmdlog using other
quietly cmdlog off
cmdlog off
quietly cmdlog close
cmdlog query
log using
log using a b
inviewer nosuchcmd
