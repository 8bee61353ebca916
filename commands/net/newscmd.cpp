// The news command and net search: both fetch a text from a site and show it. Remote text is
// written with the remote link kinds, so that a link in it never runs a command.
//
// Grammar:  news
//           net search words [, or errnone everywhere filenames pkg toc tocpkg noqbn noqx window
//                               engine(address)]
#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/base/tmpnames.h"
#include "engine/files/fileio.h"
#include "engine/files/kvcopy.h"
#include "engine/files/urlpath.h"
#include "engine/kernel/handlers.h"
#include "commands/net/netcmds.h"
#include "engine/net/netlist.h"
#include "engine/net/netsite.h"
#include "engine/net/stsio.h"
#include "engine/output/spout.h"
#include "engine/output/viewroute.h"
#include "engine/parse/options.h"
#include "engine/parse/parse.h"
#include "engine/parse/tokenizer.h"

namespace dorir {

namespace {

// The limit is exclusive and counts the "+" signs that join the words, so a joined string of 199
// characters passes and one of 200 is refused.
constexpr size_t KEYMAX = 200;  // a search word, and all of them joined, stay below this

// The error level holds for this one message; the guard puts the caller's level back on return, so
// netsearch can go on writing at text level.
void errline(const std::string& text) {
    keep<u8> lev(c_outlev, LEV_ERROR);
    spout21(text.c_str());
}

// The whole of a local file; false when it cannot be read.
bool slurp(const char* path, std::string& out) {
    // Opened without a message, because the caller reports the failure itself with fierr.
    int fd = kv_open(path, KV_NOMSG);
    if (fd < 0) return false;
    char buf[512];
    long n;
    while ((n = dorir_read(fd, buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
    kv_close(fd);
    // A read ends with 0 at the end of the file and below 0 on an error. On an error, out keeps
    // whatever was read before it, so callers must test the result before using the text.
    return n == 0;
}

// A reply beginning "++": the first line gives the return code (198 when it has none), the
// rest is the server's message, shown literally as an error.
int web_script_error(const std::string& reply) {
    size_t p = 2;
    while (p < reply.size() && reply[p] == ' ') p++;
    size_t e = reply.find_first_of(" \r\n", p);
    const std::string word = reply.substr(p, e == std::string::npos ? std::string::npos : e - p);
    int rc = RC_SYNTAX;
    // Only a word of one to nine digits is converted, which keeps atoi within the range of int;
    // anything else leaves the syntax code in place.
    if (!word.empty() && word.size() < 10 && word.find_first_not_of("0123456789") == std::string::npos)
        rc = std::atoi(word.c_str());
    size_t eol = reply.find_first_of("\r\n");
    if (eol != std::string::npos) {
        // Steps onto the "\n" of a "\r\n" pair, so that the message does not start with an empty
        // line.
        if (reply[eol] == '\r' && eol + 1 < reply.size() && reply[eol + 1] == '\n') eol++;
        errline(reply.substr(eol + 1));
    }
    return rc;
}

// The words up to the end of the line (or a comma) joined by "+"; 198 with its message.
int encodekeywords(const std::vector<std::string>& words, std::string& out) {
    out.clear();
    if (words.empty()) {
        errline("keywords required\n");
        return RC_SYNTAX;
    }
    for (const std::string& w : words) {
        if (w[0] == '&' || w[0] == '+') {
            errline("keywords may not contain characters + or &\n");
            return RC_SYNTAX;
        }
        if (!out.empty()) out += '+';
        out += w;
        if (w.size() >= KEYMAX || out.size() >= KEYMAX) {
            errline("keywords may not exceed " + std::to_string(KEYMAX) + " characters\n");
            return RC_SYNTAX;
        }
    }
    return 0;
}

}  // namespace

int netsearch(int header, const std::vector<std::string>& words, const std::string& engine, const std::string& scope,
              int orflag, int errnone) {
    // An empty engine means the home site. That can be empty too, which is caught below, once the
    // keywords have passed their own check.
    const std::string base = engine.empty() ? homesite() : engine;
    myspoutsetver(2);
    keep<u8> lev(c_outlev, LEV_TEXT);
    if (header) {
        spoutdiv(2);
        spout21(base.c_str());
        spoutkdm("\n");
        spouthi(2, "Search web for user-written additions to Dorir");
        spoutkdm("\n");
        spoutdiv(2);
        spoutkdm("\n");
    }
    std::string keys;
    if (int rc = encodekeywords(words, keys)) return rc;
    if (base.empty()) return nosite(RC_FILENOTFOUND);
    const std::string request = base + "/websee.cgi?r=2&s=" + scope + "&o=w&j=" + (orflag ? "o" : "a") + "&k=" + keys;
    spout21(("(contacting " + base + ")\n").c_str());
    // Flushed so that the contacting line is on screen before the copy, which may take a while.
    spoutflush();
    char tmp[TMPFN_LEN];
    mktmpfn(tmp);
    // From here each return, early or not, leaves the erasing of the temporary file to the guard.
    tmpguard guard(tmp);
    {
        // Checksums are off for this copy only; the closing brace restores the setting before the
        // reply is read.
        keep<u8> cks(dorir_checksum, u8{0});
        if (int rc = copytextfile(request.c_str(), tmp, 1)) return rc;
    }
    std::string reply;
    if (!slurp(tmp, reply)) return fierr(RC_READERR, tmp);
    if (reply.empty()) {
        spoutkdm("no matches\n");
        // No matches counts as success unless errnone was given, which lets a caller tell the
        // empty result by code 111.
        return errnone ? 111 : 0;
    }
    if (reply.compare(0, 2, "++") == 0) return web_script_error(reply);
    spoutkdm("\n");
    myspoutsetver(1);
    for (size_t pos = 0; pos < reply.size();) {
        size_t e = reply.find('\n', pos);
        // A last line without a line end is still shown. With "a\nbc" the second pass starts at 2,
        // finds no "\n", takes e as 3, writes "bc" and moves pos to 4, which ends the loop.
        if (e == std::string::npos) e = reply.size() - 1;
        spoutsite(reply.substr(pos, e + 1 - pos));
        pos = e + 1;
        if (pollbreak()) return 1;
    }
    spoutsetkdmlweak();
    return 0;
}

int netsearchcmd() {
    std::vector<std::string> words;
    for (;;) {
        std::string w = gettok(prsestd);
        if (w.empty()) break;
        if (w == ",") {
            // The comma is put back because parse needs it to see that options follow. An empty
            // word list is let through here and refused later by encodekeywords.
            ungettok();
            break;
        }
        words.push_back(w);
    }
    cmdline line;
    if (int rc = parse({.vable = ABLE_NOTALLOWED, .oable = ABLE_NOTALLOWED, .ifable = ABLE_NOTALLOWED, .opable = ABLE_OPTIONAL, .uable = ABLE_NOTALLOWED}, &line)) return rc;
    const int errnone = findopt("errnone", 7, 0);
    const int everywhere = findopt("everywhere", 1, 0);
    const int filenames = findopt("filenames", 1, 0);
    const int orflag = findopt("or", 2, 0);
    const int pkg = findopt("pkg", 3, 0);
    // qbn and qx are on by default, so the user's forms are noqbn and noqx.
    const int qbn = findopt("qbn", 3, 1);
    const int qx = findopt("qx", 2, 1);
    const int tocpkg = findopt("tocpkg", 6, 0);
    const int toc = findopt("toc", 3, 0);
    const int window = findopt("window", 6, 0);
    char engine[1024] = "";
    findargasis("engine", 3, engine, sizeof engine);
    if (int rc = chkopt()) return rc;
    // The buffer is larger than the accepted length: an engine address of 255 characters or more
    // is a syntax error, not a cut-off address.
    if (std::string(engine).size() >= 255) return error(RC_SYNTAX);
    if (tocpkg + toc + pkg > 1) {
        errline("options tocpkg, toc, and pkg are mutually exclusive\n");
        return RC_SYNTAX;
    }
    if (everywhere && filenames) {
        errline("options everywhere and filenames are mutually exclusive\n");
        return RC_SYNTAX;
    }
    if (filenames && (tocpkg || toc)) {
        errline("option filenames may not be combined with tocpkg or toc\n");
        return RC_SYNTAX;
    }
    std::string scope;
    // The scope is three letters, one from each line. No options give "bds", filenames gives
    // "ffs", and toc with noqx gives "tdn". The checks above have already ruled out the
    // combinations that one letter could not express.
    scope += filenames ? 'f' : tocpkg ? 'b' : toc ? 't' : pkg ? 'p' : 'b';
    scope += filenames && !everywhere ? 'f' : 'd';
    scope += qbn && qx ? 's' : 'n';
    return netsearch(window, words, engine, scope, orflag, errnone);
}

int stnews_u() {
    const std::string news = homesite() + "/korvinews.zazi";
    char tmp[TMPFN_LEN];
    mktmpfn(tmp);
    tmpguard guard(tmp);
    // In the Viewer the page is framed by dividers.
    const bool viewer = glasp != nullptr;
    // The first try is silent so that a missing news file can be shown as "(no news)" with code 0.
    // Other failures are tried again with messages on, which tells the user why; if the second try
    // works, the news is shown as usual.
    if (int rc = kv_usercopyfile(news.c_str(), tmp, KV_NOMSG)) {
        if (viewer) spoutdiv(2);
        if (rc == RC_FILENOTFOUND) {
            spoutkdm("(no news)\n");
            if (viewer) spoutdiv(2);
            return 0;
        }
        if (int again = kv_usercopyfile(news.c_str(), tmp, 0)) return again;
    }
    stsiodf s;
    if (stsio_open(s, tmp, 1, 0)) return RC_TMPOPEN;
    myspoutsetver(1);
    char line[200];
    for (;;) {
        int r = stsio_get(s, line);
        if (r <= 0) break;
        if (r == 1) spoutsite(std::string(line) + "\n");
        // Leaves the loop instead of returning, so that the closing output steps below still run;
        // stopflag then decides the return code.
        if (pollbreak()) break;
    }
    spoutsetkdmlweak();
    if (viewer) spoutdiv(2);
    return stopflag ? 1 : 0;
}

// The work sits in stnews_u so that its several returns all come back through the clean-up here.
// The mark is taken before the work, so rmtmpfn erases only temporary files made since then.
int stnews() {
    keep<u8> lev(c_outlev, LEV_TEXT);
    isnetorado = true;
    const int mark = tmpfctr;
    int rc = stnews_u();
    rmtmpfn(mark);
    spoutsetkdmlweak();
    isnetorado = false;
    return rc;
}

}  // namespace dorir
