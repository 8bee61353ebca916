* The update question at the first start, with no answer typed for it: the first line is the
* Command window's, so the question closes unanswered and says so, takes the answer its close
* box gives ("Check for updates now", which finds no download site in this build), and every
* line then runs in order.
display "the first line"
display "the second line"
_headless win updateprompt dump
_headless pref set_w update_prompt
