* The Viewer's forms of the net commands: pages with a way back and a
* link that looks a failure's code up, the sites a page reached kept in a
* ring so that an older page makes its own site current again, installing
* only from a net page, remote help files and files shown by address.
set more off
local P : env HTTP_PORT
local U http://127.0.0.1:`P'
* a site's listing; its links are the Viewer's net requests
view net from `U'/site
_headless dump viewer
* an unknown word is refused without a message: only the link that looks
* r(198) up, and the way back
view net frob
_headless dump viewer
* cd: the page is kept as the request that shows the site it reached
view net cd sub
_headless show viewer
net query
* Back shows the listing of the first site again, and that site is the
* current one again
_headless click viewer Back
_headless click viewer Back
_headless show viewer
net query
* the news page has no way back
view news
_headless dump viewer
* a remote help file; one whose first line names another file is
* redirected to it
view rnethelp `U'/site/hello.kvhlp
_headless dump viewer
view rnethelp `U'/site/redir.kvhlp
_headless dump viewer
* a file by its address: text shown as it is, braces and all
view `U'/site/readme.txt
_headless dump viewer
view `U'/site/nosuch.txt
_headless show viewer
* an install request reached from a page that is no net page only
* describes the package; from a net page it installs
view net install hello
_headless show viewer
ado
view net install hello
ado
* the installed packages; an uninstall reached from them uninstalls (after
* the question), reached from elsewhere it only lists
view ado
_headless show viewer
_headless answer yes
view adorm hello
ado
