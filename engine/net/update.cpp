// Update sources: the current source and its validation through dorir.upd, the date files, and
// the contents list of an ado-file update with the checks that keep its names inside the source
// and the target folder (engine/net/update.h).
#include "engine/net/update.h"

#include <cctype>
#include <cstring>
#include <unistd.h>

#include "engine/base/guards.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/base/reset.h"
#include "engine/base/textout.h"
#include "engine/base/tmpnames.h"
#include "engine/data/caldate.h"
#include "engine/data/vartype.h"
#include "engine/files/fileio.h"
#include "engine/files/kvcopy.h"
#include "engine/files/sysdirs.h"
#include "engine/files/urlpath.h"
#include "engine/net/netsite.h"
#include "engine/net/pkgfile.h"
#include "engine/output/kdm.h"
#include "engine/output/spout.h"
#include "engine/output/viewroute.h"

namespace dorir {

namespace {

// The code chooses an update source, checks it, and reads the dates and file names it offers.
// setfrom fetches the source's marker file, lets loadupdatefile pick the folder for this release,
// and records the result in the shared state; the functions that read a source's dates build their
// paths from that folder, so setfrom must have succeeded before them. Lines of a contents list
// pass from readcontents through parsecontentsline and contentsapplies. The names in them are text
// from the source, which updjoin and upddestname test before they yield a path or file name.
updstatedf state;
const resetter reset_here({state});

// scheme://host:port of a URL, lower-cased, the port written out ("" for no URL).
std::string origin(const std::string& url) {
    size_t s = url.find("://");
    if (s == std::string::npos) return "";
    size_t h = s + 3;
    size_t e = url.find('/', h);
    std::string scheme = url.substr(0, s), host = url.substr(h, e == std::string::npos ? std::string::npos : e - h);
    for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (char& c : host) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (size_t at = host.rfind('@'); at != std::string::npos) host = host.substr(at + 1);
    // The default port is written out so that two spellings compare equal: host Abc under https
    // without a port gives abc:443, the same as when the port is given. User information before
    // "@" was dropped above for the same reason.
    if (host.find(':') == std::string::npos) host += scheme == "https" ? ":443" : ":80";
    return scheme + "://" + host;
}

}  // namespace

void upderrline(const std::string& text) {
    keep<u8> lev(c_outlev, LEV_ERROR);
    spout21(text.c_str());
}

void updtext(const std::string& s) { spout21(s.c_str()); }

void updhitext(const std::string& s) {
    spoutkdm(("{hilite:" + kdmliteral(s) + "}").c_str());
}

bool updinviewer() { return glasp != nullptr; }

updstatedf& updstate() {
    // The default is filled in at first use and only once. A source that is already verified, or
    // one set after the start, is not overwritten by it.
    if (!state.started && !state.from_is_verified) {
        state.fromdir = homesite();
        state.started = 1;
    }
    return state;
}

const char* exec_filename() { return dorir_console ? "dorir-wx" : "DorirWX"; }

std::string good_update_site() {
    const std::string home = homesite();
    // An empty home site stays empty; setfrom then finds it too short and refuses every web
    // source.
    return home.empty() ? std::string() : pathjoin(home.c_str(), "updates5/");
}

// ---- source names ------------------------------------------------------------------------------

int cpdirname(std::string& out, const std::string& in, bool urlok) {
    std::string name = in;
    if (!name.empty() && name[0] == '"') name.erase(0, 1);
    if (!name.empty() && name.back() == '"') name.pop_back();
    if (name.empty() || name.size() > UPD_NAMEMAX) return error(RC_SYNTAX);
    // A URL is taken as it stands, before the steps below that apply only to local paths.
    if (pathisurl(name.c_str())) {
        if (!urlok) return error(RC_SYNTAX);
        out = name;
        return 0;
    }
    // "~" and "~/upd" are expanded, the latter to homedir followed by "/upd"; "~abc" is left as it
    // is.
    if (name[0] == '~' && (name.size() == 1 || name[1] == '/')) name = homedir + name.substr(1);
    name = pfilewcd(name);
    // The length is tested again because expanding the name can make it longer. out is assigned
    // only on success.
    if (name.size() > UPD_NAMEMAX) return error(RC_SYNTAX);
    out = name;
    return 0;
}

int mapupdsource(std::string& out, const std::string& in) {
    // The substitutions work on a copy, so in stays untouched and out is set only when every step
    // has succeeded.
    std::string name = in;
    subkorvi(name);
    if (int rc = subcd(name, 1)) return rc;
    if (int rc = subdiskette(name, 1)) return rc;
    return cpdirname(out, name, true);
}

// ---- dorir.upd -----------------------------------------------------------------------------------

std::string updclean(const char* line) {
    std::string s;
    // Tabs become spaces here, which is why parsecontentsline can split on spaces alone. Spaces
    // inside the line are kept; a blank line gives an empty string.
    for (const char* p = line; *p && *p != '\r' && *p != '\n'; p++) s.push_back(*p == '\t' ? ' ' : *p);
    size_t b = s.find_first_not_of(' '), e = s.find_last_not_of(' ');
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

int invalid_update_site(const std::string& name, bool disk, bool quiet) {
    // The code is returned in quiet mode too, so callers can return this call directly.
    if (!quiet) upderrline(name + " is not a valid update " + (disk ? "disk\n" : "site\n"));
    return RC_BADFORMAT;
}

int loadupdatefile(stsiodf& s, std::string& out, const std::string& source, bool web, bool quiet, bool override) {
    char buf[UPD_NAMEMAX + 1];
    const std::string release = std::to_string(UPD_RELEASE);
    for (;;) {
        int r = stsio_get(s, buf);
        if (r < 0) return invalid_update_site(source, !web, quiet);
        if (r == 0) break;
        const std::string line = updclean(buf);
        // "OFF" counts only if it stands before the line for this release, because the first
        // matching line ends the search. A local source ignores it.
        if (web && line == "OFF" && !override) {
            if (!quiet) upderrline(source + " is temporarily unavailable\n");
            return RC_UNAVAILABLE;
        }
        // The space after the number must match too. If the release were 123, "123 sub/dir" would
        // give "sub/dir", while "1234 sub" is passed over. The length test demands something after
        // the space.
        if (line.size() > release.size() + 1 && line.compare(0, release.size(), release) == 0 && line[release.size()] == ' ') {
            out = updclean(line.c_str() + release.size());
            return 0;
        }
    }
    if (!quiet) {
        char v[16];
        // The release is held as hundredths: 510 would print as "  5.1", and the padding is
        // skipped below.
        std::snprintf(v, sizeof v, "%5.1f", UPD_RELEASE / 100.0);
        const char* t = v;
        while (*t == ' ') t++;
        upderrline(source + "\ndoes not contain updates for Dorir " + t + "\n");
    }
    return RC_BADFORMAT;
}

int setfrom(const std::string& given, bool quiet, bool override) {
    updstatedf& st = updstate();
    std::string source;
    // The addresses are compared, not the texts: passing the state's own fromdir means "check the
    // current source again". An equal string held elsewhere is treated as a new name.
    if (&given == &st.fromdir && given.empty()) return quiet ? RC_SYNTAX : nosite(RC_SYNTAX);
    if (&given == &st.fromdir && st.from_is_verified) {
        // A verified source was mapped when it was recorded, so it is not mapped a second time.
        source = given;
    } else if (int rc = mapupdsource(source, given)) {
        return rc;
    }
    const bool web = pathisurl(source.c_str());
    if (!quiet) {
        keep<u8> lev(c_outlev, LEV_TEXT);
        spout21((std::string(web ? "(contacting " : "(examining ") + source + ")\n").c_str());
        spoutflush();
    }
    char tmp[TMPFN_LEN];
    mktmpfn(tmp);
    // The guard is set before the copy, so the temporary file is erased on every return below.
    tmpguard erase(tmp);
    int rc;
    {
        // The size limit applies to this one transfer; the block ends it before anything else
        // runs.
        keep<long long> lim(webmaxbytes, NET_INDEXMAX);
        rc = kv_usercopyfile(pathjoin(source.c_str(), NET_MARKER_FILENAME).c_str(), tmp, 0);
    }
    if (rc) {
        if (!quiet) {
            if (web)
                upderrline(source + " did not respond or is not a valid update site\n");
            else
                invalid_update_site(source, true, false);
        }
        return rc;
    }
    std::string directed;
    {
        stsiodf s;
        if (stsio_open(s, tmp, 1, 0)) return error(RC_TMPOPEN);
        rc = loadupdatefile(s, directed, source, web, quiet, override);
        stsio_close(s);
    }
    if (rc) return rc;
    if (!web) {
        // A local source may name only a folder below itself, not send the update to a URL.
        if (pathisurl(directed.c_str())) return invalid_update_site(source, true, quiet);
        directed = pathjoin(source.c_str(), directed.c_str());
    } else {
        if (!pathisurl(directed.c_str())) directed = pathjoin(source.c_str(), directed.c_str());
        std::string good = good_update_site();
        int reason = 0;
        if (directed.size() <= 6 || good.size() <= 6) {
            reason = 104;
        } else {
            const bool slash = directed.back() == '/';
            // The trailing slash is made alike on both sides, so "updates5" and "updates5/" at the
            // end count as equal. The rest must agree exactly, case included.
            if (slash && good.back() != '/') good += '/';
            if (!slash && good.back() == '/') good.pop_back();
            if (directed != good) reason = 106;
        }
        if (reason) {
            if (dorir_debug) upderrline("reason " + std::to_string(reason) + "\n");
            return invalid_update_site(directed, false, false);
        }
    }
    // The state changes only after all checks, so a failed attempt leaves the previous source
    // usable.
    st.fromdir = source;
    st.directed_fromdir = directed;
    st.from_is_verified = 1;
    return 0;
}

// ---- dates ---------------------------------------------------------------------------------------

std::string extractdate(const char* line) {
    std::vector<std::string> words;
    std::string cur;
    for (const char* p = line;; p++) {
        const char c = *p;
        // The end of the text takes the same branch as a blank, so the last word is stored before
        // the loop stops.
        if (c == ' ' || c == '\t' || c == 0 || c == '\r' || c == '\n') {
            if (!cur.empty()) words.push_back(cur);
            cur.clear();
            if (c != ' ' && c != '\t') break;
        } else {
            cur.push_back(c);
        }
        if (words.size() >= 3) break;
    }
    if (words.empty() || words[0].size() > 19) return "";
    std::string date = words[0];
    // A first word of one or two characters is taken as a day and joined with the next two: "5 mar
    // 2001 x" gives "5 mar 2001", while "05mar2001 x" gives "05mar2001". The result stays below 20
    // characters.
    if (date.size() <= 2)
        for (size_t k = 1; k < words.size() && k <= 2 && date.size() + 1 + words[k].size() < 20; k++) date += " " + words[k];
    return date;
}

int mapdate(const std::string& text) {
    if (text.empty() || text == NODATE) return 0;
    const double d = stdate(text.c_str(), "dmy", misval);
    // d != d is true only for NaN. Missing and unreadable dates become 0, so contentsapplies never
    // finds such a line newer than an installed date of 0 or more.
    if (d >= misval || d != d) return 0;
    return static_cast<int>(d);
}

std::string readdatefile(const std::string& path) {
    std::string local = path;
    char tmp[TMPFN_LEN];
    tmp[0] = 0;
    // Declared outside the block below so that the download still exists while it is read; for a
    // local path the guard stays empty and nothing is erased.
    tmpguard erase;
    if (pathisurl(path.c_str())) {
        mktmpfn(tmp);
        erase.reset(tmp);
        keep<long long> lim(webmaxbytes, NET_INDEXMAX);
        if (kv_usercopyfile(path.c_str(), tmp, KV_NOMSG)) return NODATE;
        local = tmp;
    }
    int fd = kv_open(local.c_str(), KV_NOMSG);
    if (fd < 0) return NODATE;
    char buf[81];
    // Only the first 80 bytes matter, and buf has one more for the terminating zero. Every failure
    // gives NODATE, so callers have a single value to test.
    long n = dorir_read(fd, buf, 80);
    kv_close(fd);
    if (n <= 0) return NODATE;
    buf[n] = 0;
    std::string date = extractdate(buf);
    return date.empty() ? NODATE : date;
}

std::string get_source_execdate(const char* cls) {
    const updstatedf& st = updstate();
    return readdatefile(pathjoin(pathjoin(st.directed_fromdir.c_str(), cls).c_str(), DATE_FILENAME));
}

std::string get_source_adodate() {
    return readdatefile(pathjoin(pathjoin(updstate().directed_fromdir.c_str(), "ado").c_str(), DATE_FILENAME));
}

std::string get_local_adodate() {
    std::string d = readdatefile(pathjoin(sysdir_updates, DATE_FILENAME));
    // The base folder is asked only if the updates folder has no usable date.
    if (d == NODATE) d = readdatefile(pathjoin(sysdir_base, DATE_FILENAME));
    return d;
}

// ---- contents --------------------------------------------------------------------------------------

bool parsecontentsline(const char* line, contentslinedf& out) {
    const std::string clean = updclean(line);
    out = contentslinedf{};
    out.date = extractdate(clean.c_str());
    if (out.date.empty()) return false;
    // Skip the words the date took.
    size_t pos = 0;
    int words = 1;
    // The date's own blanks tell how many words it took: "5 mar 2001" has two, so three words are
    // skipped. Counting words rather than characters also works when the line has several spaces
    // between them.
    for (char c : out.date) words += c == ' ';
    for (int k = 0; k < words; k++) {
        while (pos < clean.size() && clean[pos] == ' ') pos++;
        while (pos < clean.size() && clean[pos] != ' ') pos++;
    }
    std::vector<std::string> rest;
    std::string cur;
    // The loop runs one step past the end so that the last word is stored as well.
    for (size_t k = pos; k <= clean.size(); k++) {
        if (k == clean.size() || clean[k] == ' ') {
            if (!cur.empty()) rest.push_back(cur);
            cur.clear();
        } else {
            cur.push_back(clean[k]);
        }
    }
    if (rest.empty() || rest[0].size() > UPD_NAMEMAX) return false;
    out.src = rest[0];
    // "05mar2001 a.ado b.ado X" gives source a.ado, target b.ado and class X. With a single name
    // the target equals the source, so classes can be given only after both names.
    out.dst = rest.size() > 1 ? rest[1] : rest[0];
    if (out.dst.size() > UPD_NAMEMAX) return false;
    for (size_t k = 2; k < rest.size(); k++) out.classes.push_back(rest[k]);
    return true;
}

bool contentsapplies(const contentslinedf& line, int installed) {
    // An equal date counts as already installed. A line without classes applies to every
    // executable.
    if (mapdate(line.date) <= installed) return false;
    if (line.classes.empty()) return true;
    for (const std::string& c : line.classes)
        if (c == exec_class()) return true;
    return false;
}

int readcontents(stsiodf& s, int installed, std::vector<contentslinedf>& out) {
    out.clear();
    char buf[80];
    for (;;) {
        int r = stsio_get(s, buf);
        if (r < 0) return RC_READERR;
        if (r == 0) return 0;
        if (pollbreak()) return stopflag;
        contentslinedf line;
        // Lines that do not parse or do not apply are skipped without a message. After an error or
        // a Break, out still holds what was collected so far.
        if (parsecontentsline(buf, line) && contentsapplies(line, installed)) out.push_back(line);
    }
}

bool updsafepath(const std::string& path) {
    // The test looks only at the text, never at the disk. It refuses whatever would not be
    // relative to the base: URLs, leading separators, "~", a drive such as "c:", and climbing
    // paths.
    if (path.empty() || pathisurl(path.c_str()) || path.find("://") != std::string::npos) return false;
    if (path[0] == '/' || path[0] == '\\' || path[0] == '~') return false;
    if (path.size() > 1 && path[1] == ':') return false;
    for (const char c : path)
        if (static_cast<unsigned char>(c) < 32 || c == 127) return false;
    return !pathclimbs(path);
}

bool updjoin(const std::string& base, const std::string& path, bool escape, std::string& out) {
    if (!updsafepath(path)) return false;
    std::string p;
    // In a URL "#" starts a fragment and would cut the name short, hence the escape.
    for (char c : path) p += (escape && c == '#') ? std::string("%23") : std::string(1, c);
    out = pathjoin(base.c_str(), p.c_str());
    if (pathisurl(base.c_str())) {
        const std::string o = origin(base);
        // For a URL base the joined name must keep scheme, host and port.
        if (o.empty() || origin(out) != o) return false;
    }
    std::string b = base;
    if (!b.empty() && b.back() != '/') b += '/';
    // The slash added to b makes the comparison end at a folder boundary: with base "/u/ado",
    // "/u/ado/x" passes but "/u/adox" would not. out is assigned before these tests, so it may be
    // used only when true is returned.
    return out.compare(0, b.size(), b) == 0 && out.size() > b.size();
}

std::string upddestname(const std::string& dst) {
    // Any folder in the listed target is dropped: "a/x.ado" gives "x.ado". An empty result means
    // the name is refused.
    std::string name = pathbasename(dst.c_str());
    if (name.empty() || name == "." || name == "..") return "";
    for (char c : name)
        if (static_cast<unsigned char>(c) < 32 || c == 127) return "";
    return name;
}

std::string letterval(const std::string& name, bool lettered) {
    if (!lettered) return "";
    std::string sub = pathgetadosubdir(name.c_str());
    if (sub.size() > 1) return sub;
    if (sub.size() == 1) {
        const char c = sub[0];
        // A one-character folder must be a digit, an underscore or a lower-case letter; anything
        // else gives no subfolder. Longer folder names were returned above as they are.
        if (std::isdigit(static_cast<unsigned char>(c)) || c == '_' || (c >= 'a' && c <= 'z')) return sub;
    }
    return "";
}

}  // namespace dorir
