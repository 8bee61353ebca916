_headless win updateprompt click ok
* The update check at start-up, answered "Check for updates now": without a
* download site it says so plainly, and the session goes on.
display "after the check"
