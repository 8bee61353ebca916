// The parts of the ado and news commands that the net command shares: "net uninstall" is
// "ado uninstall", "net news" is news, and "net search" searches a site's catalogue.
#pragma once
#include <string>
#include <vector>

namespace dorir {

// The net command after its word. act 0 (the Viewer's links that only show): install and get
// describe the package, uninstall lists the installed packages. news (may be null) tells
// whether the request was news. viewercmd (null outside the Viewer): from and cd read the site
// afresh, a cd or link that succeeded leaves there the request that shows the page again, and
// an unknown word is refused without a message.
int stnet_u(int act, bool* news, std::string* viewercmd);

// The ado command after its word: type 3 for the command, 1 a describe request, 2 an uninstall
// request; with act 0 an uninstall request only lists.
int stado_u(int type, int act);
// ado uninstall criterion [, from(dir)], after its word.
int stado_erase();
// Shows the home site's news file; "(no news)" when the site has none.
int stnews_u();
// net search words [, options]
int netsearchcmd();
// The search of a site's catalogue for the words: the site engine, or the home site when it is
// empty; scope the three letters of what is searched; orflag any word instead of all; errnone
// 111 when nothing matches. With header, the heading of the search first. 0 or a return code.
int netsearch(int header, const std::vector<std::string>& words, const std::string& engine, const std::string& scope,
              int orflag, int errnone);

}  // namespace dorir
