// The parts of the ado and news commands that the net command shares: "net uninstall" is
// "ado uninstall", "net news" is news, and "net search" searches a site's catalogue.
#pragma once

namespace dorir {

// The ado command after its word: type 3 for the command, 1 a describe request, 2 an uninstall
// request; with act 0 an uninstall request only lists.
int stado_u(int type, int act);
// ado uninstall criterion [, from(dir)], after its word.
int stado_erase();
// Shows the home site's news file; "(no news)" when the site has none.
int stnews_u();
// net search words [, options]
int netsearchcmd();

}  // namespace dorir
