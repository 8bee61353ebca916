* The Translate dialog: it submits the translate command as if it had been typed
set more off
quietly log using "my log.zazi", zazi
display "some output"
quietly log close
_headless choose File "Translate..."
_headless win translate dump
* blank names are refused; so is a width outside 40-255 (the field keeps its value)
_headless win translate set input my log.zazi
_headless win translate click OK
_headless win translate set output log.txt
_headless win translate set linesize 39
_headless win translate click OK
_headless win translate set linesize 256
_headless win translate click OK
_headless win translate dump
_headless win translate set linesize 100
_headless win translate click OK
type log.txt
* the next dialog opens with 100; Cancel changes nothing
_headless choose File "Translate..."
_headless win translate dump
_headless win translate set linesize 60
_headless win translate click Cancel
* a name that would change the command is refused with an alert; nothing is submitted
_headless choose File "Translate..."
_headless win translate set input a"b.zazi
_headless win translate set output c.txt
_headless win translate click OK
_headless choose File "Translate..."
_headless win translate dump
_headless win translate click Cancel
* Browse chooses the input among the zazi logs and the output where it goes, named after the
* input; an output chosen there that exists is replaced, as its panel asked first
_headless panel "my log.zazi"
_headless panel log.txt
_headless choose File "Translate..."
_headless win translate click browseinput
_headless win translate click browseoutput
_headless win translate dump
_headless win translate click OK
* a name typed that exists is not replaced: translate says so
_headless choose File "Translate..."
_headless win translate set input my log.zazi
_headless win translate set output log.txt
_headless win translate click OK
* a cancelled panel leaves the field as it was; the output's panel opens at the name typed
_headless panel cancel
_headless choose File "Translate..."
_headless win translate set output keep.txt
_headless win translate click browseoutput
_headless win translate dump
_headless win translate click Cancel
