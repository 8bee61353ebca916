* Replaying graph files pauses at most a second in all where graphs are shown: the file's sleep
* opcodes keep their time until the second is used up, and the replayed list holds what was
* paused (sleepfile and lastsleeps are the ado-files of the dorir-wx test graphics/asis).
sleepfile pause 33 400 4
_asis use pause
lastsleeps 4 2
* graph7 using shares the second among its files
sleepfile legacy 8 300 2
graph7 using legacy legacy
lastsleeps 4 3
