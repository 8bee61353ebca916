// Readers of package description files and tables of contents. Lines are read with the small
// stream (any line end), cut at 199 characters, tabs turned into blanks; the first character
// says what a line is.
#include "engine/net/pkgfile.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/platform.h"
#include "engine/base/reset.h"
#include "engine/base/tmpnames.h"
#include "engine/files/fileio.h"
#include "engine/files/kvcopy.h"
#include "engine/files/urlpath.h"
#include "engine/net/stsio.h"
#include "engine/output/spout.h"

namespace dorir {

tocdf thetoc;

static const resetter reset_here({thetoc});

const char* exec_genclass() { return dorir_console ? "OSX.X8664" : "MACINTEL64"; }
const char* exec_class() { return dorir_console ? "osx.ppc64-wx" : "mac64_wx.osx"; }

void pkgdescdf::clearfiles() {
    files.clear();
    sources.clear();
    kinds.clear();
    desc.clear();
    status.clear();
    poolused = 0;
}

bool addtopkgbuf(pkgdescdf& pkg, const std::string& text) {
    const int n = static_cast<int>(text.size());
    if (pkg.poolused + n + 1 > PKG_POOL - 1) return false;
    pkg.poolused += n + 1;
    return true;
}

bool addtotocbuf(tocdf& toc, const std::string& text) {
    const int n = static_cast<int>(text.size());
    if (toc.poolused + n + 1 > TOC_POOL - 1) return false;
    toc.poolused += n + 1;
    return true;
}

int filesuffixtype(const char* name) { return pathkorvisuffix(name) ? 1 : 0; }

namespace {

void errout(const std::string& text, bool zazi = false) {
    keep<u8> lev(c_outlev, LEV_ERROR);
    if (zazi)
        spoutkdm(text.c_str());
    else
        spout21(text.c_str());
}

std::string rtrim(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

std::string trim(const std::string& s) {
    size_t b = 0;
    while (b < s.size() && s[b] == ' ') b++;
    return rtrim(s.substr(b));
}

// The next word of a line: a quoted token (quotes taken off) or a run of non-blanks; "" at
// the end. pos moves past it.
std::string word(const std::string& line, size_t& pos) {
    while (pos < line.size() && line[pos] == ' ') pos++;
    if (pos >= line.size()) return "";
    if (line[pos] == '"') {
        size_t e = line.find('"', pos + 1);
        std::string w = line.substr(pos + 1, e == std::string::npos ? std::string::npos : e - pos - 1);
        pos = e == std::string::npos ? line.size() : e + 1;
        return w;
    }
    size_t e = line.find(' ', pos);
    if (e == std::string::npos) e = line.size();
    std::string w = line.substr(pos, e - pos);
    pos = e;
    return w;
}

// One line of at most 199 characters, tabs as blanks: 1 a line, 0 end, negative an error.
int getline(stsiodf& s, std::string& line) {
    char buf[200];
    int rc = stsio_get(s, buf);
    if (rc <= 0) return rc;
    line = buf;
    for (char& c : line)
        if (c == '\t') c = ' ';
    return 1;
}

// The version of a "v" line: the integer of at most three characters after the blanks that
// follow "v"; 0 when there is none.
int versionof(const std::string& line) {
    size_t p = 1;
    while (p < line.size() && line[p] == ' ') p++;
    std::string v = rtrim(line.substr(p, 3));
    if (v.empty()) return 0;
    for (char c : v)
        if (!std::isdigit(static_cast<unsigned char>(c))) return 0;
    return std::stoi(v);
}

bool blankafter(const std::string& line) { return line.size() == 1 || line[1] == ' '; }

int toonew(int v, const char* what) {
    errout("your version of Dorir does not understand version " + std::to_string(v) + " " + what + " files;\n");
    errout("you should update your copy of Dorir -- see help {help update}\n", true);
    return RC_BADFORMAT;
}

// Adds a file to a package: 0, or 640 when the package is full.
int addfile(pkgdescdf& pkg, const std::string& name, const std::string& source, u8 kind) {
    if (pkg.nfiles() >= PKG_MAXFILES || !addtopkgbuf(pkg, name) || (!source.empty() && !addtopkgbuf(pkg, source)))
        return error(RC_PKGTOOLONG);
    pkg.files.push_back(name);
    pkg.sources.push_back(source);
    pkg.kinds.push_back(kind);
    pkg.status.push_back(-1);
    return 0;
}

void adddesc(pkgdescdf& pkg, const std::string& text) {
    if (pkg.ndesc() < PKG_MAXDESC && addtopkgbuf(pkg, text)) pkg.desc.push_back(text);
}

}  // namespace

int loadtocfile_u(tocdf& toc, stsiodf& s) {
    toc = tocdf{};
    std::string line;
    int rc;
    while ((rc = getline(s, line)) > 0) {
        if (line.empty()) continue;
        const char c = line[0];
        if (line == "OFF") {
            toc.off = 1;
            return 0;
        }
        if (!blankafter(line)) continue;
        if (c == 'v') {
            int v = versionof(line);
            if (v > 3) return toonew(v, "dorir.toc");
            if (v >= 1) toc.version = v;
        } else if (c == 'd') {
            std::string t = trim(line.substr(1));
            if (static_cast<int>(toc.desc.size()) < TOC_MAXDESC && addtotocbuf(toc, t)) toc.desc.push_back(t);
        } else if (c == 't' || c == 'p' || c == 'l') {
            if (toc.nentries() >= TOC_MAXENTRIES) return 0;
            size_t pos = 1;
            std::string name = word(line, pos), target, linkname;
            if (c == 'l') {
                linkname = name;
                name = word(line, pos);
            }
            std::string text = trim(line.substr(pos));
            if (!addtotocbuf(toc, name) || !addtotocbuf(toc, text) || (c == 'l' && !addtotocbuf(toc, linkname)))
                return 0;
            toc.names.push_back(name);
            toc.texts.push_back(text);
            toc.linknames.push_back(linkname);
            toc.kinds.push_back(c == 't' ? 0 : c == 'p' ? 1 : 2);
        }
    }
    return rc < 0 ? error(RC_READERR) : 0;
}

int loadpkgfile_u(pkgdescdf& pkg, stsiodf& s, int fromtracking) {
    if (fromtracking) pkg = pkgdescdf{};
    pkg.version = 1;
    pkg.uid = -1;
    std::string line;
    int rc;
    while ((rc = getline(s, line)) > 0) {
        if (line.empty() || line[0] == '*' || rtrim(line).empty()) continue;
        const char c = line[0];
        const bool blank = blankafter(line);
        if (c == 'e' && blank) return 0;
        if (c == 'v' && blank) {
            int v = versionof(line);
            if (v > 3) return toonew(v, "package");
            if (v >= 1) pkg.version = v;
            continue;
        }
        if (c == 'd' && blank) {
            adddesc(pkg, line.size() > 2 ? rtrim(line.substr(2)) : "");
            continue;
        }
        if (fromtracking && blank && (c == 'S' || c == 'N' || c == 'U' || c == 'D')) {
            std::string rest = line.size() > 2 ? line.substr(2) : "";
            if (c == 'S' || c == 'N') {
                if (!addtopkgbuf(pkg, rest)) return error(RC_PKGTOOLONG);
                (c == 'S' ? pkg.site : pkg.name) = rest;
            } else if (c == 'D') {
                pkg.date = rest.substr(0, 11);
            } else {
                std::string t = trim(rest);
                bool num = !t.empty() && t.find_first_not_of("0123456789") == std::string::npos && t.size() < 10;
                pkg.uid = num ? std::stoi(t) : -1;
            }
            continue;
        }
        if ((c == 'f' || c == 'F') && blank) {
            std::string name = fromtracking ? (line.size() > 2 ? line.substr(2) : "") : trim(line.substr(1));
            if (name.empty()) continue;
            u8 kind = fromtracking || c == 'F' ? 1 : static_cast<u8>(filesuffixtype(name.c_str()));
            if (int e = addfile(pkg, name, "", kind)) return e;
            continue;
        }
        if (!fromtracking && (c == 'g' || c == 'G') && blank) {
            size_t pos = 1;
            std::string platform = word(line, pos);
            if (platform.empty() || (platform != exec_genclass() && platform != exec_class())) continue;
            std::string src = word(line, pos), inst = word(line, pos);
            if (src.empty()) {
                errout("\"" + std::string(1, c) + " " + platform + "\"\n");
                return error(RC_PKGINVALID);
            }
            if (inst.empty()) inst = src;
            u8 kind = c == 'G' ? 1 : static_cast<u8>(filesuffixtype(inst.c_str()));
            if (int e = addfile(pkg, inst, inst == src ? "" : src, kind)) return e;
            continue;
        }
        if (!fromtracking && c == 'h' && blank) {
            std::string name = trim(line.substr(1));
            bool found = false;
            for (const std::string& f : pkg.files)
                if (name == pathbasename(f.c_str())) found = true;
            if (!found) {
                errout("{p 0 4}\npackage does not contain\n" + name + "\nfor " + exec_genclass() + " platform\n{p_end}\n",
                       true);
                return RC_FILENOTFOUND;
            }
            continue;
        }
        adddesc(pkg, rtrim(line));
    }
    return rc < 0 ? error(RC_READERR) : -1;
}

std::string mkwdate_today() {
    static const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    ::localtime_r(&t, &tm);
    char b[32];
    std::snprintf(b, sizeof b, "%2d %s%5d", tm.tm_mday, months[tm.tm_mon], tm.tm_year + 1900);
    return b;
}

namespace {

// The scheme, host and port of a URL ("" for a local name).
std::string originof(const std::string& url) {
    if (!pathisurl(url.c_str())) return "";
    size_t h = url.find("//") + 2;
    size_t e = url.find('/', h);
    std::string o = url.substr(0, e);
    for (char& c : o) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return o;
}

}  // namespace

bool sameorigin(const std::string& site, const std::string& joined) {
    if (!pathisurl(site.c_str())) return !pathisurl(joined.c_str());
    return originof(site) == originof(joined);
}

int loadpkgfile(const char* site, const char* pkgname, pkgdescdf& pkg) {
    pkg.clearfiles();
    pkg.seqno = 0;
    int rc = 0;
    const std::string joined = pathjoin(site, pkgname);
    std::string dir, name;
    pathsplit(joined.c_str(), &dir, &name);
    if (!sameorigin(site, joined)) {
        rc = error(RC_PKGINVALID);
    } else if (!addtopkgbuf(pkg, dir) || !addtopkgbuf(pkg, name)) {
        rc = error(RC_PKGTOOLONG);
    } else {
        pkg.site = dir;
        pkg.name = name;
        pkg.date = mkwdate_today();
        char tmp[TMPFN_LEN];
        mktmpfn(tmp);
        {
            keep<long long> lim(webmaxbytes, NET_INDEXMAX);
            rc = kv_usercopyfile(joined.c_str(), tmp, 0);
        }
        if (!rc) {
            stsiodf s;
            if (stsio_open(s, tmp, 1, 0)) {
                rc = error(RC_TMPOPEN);
            } else {
                rc = loadpkgfile_u(pkg, s, 0);
                if (rc == -1) rc = 0;
                stsio_close(s);
            }
        }
    }
    if (rc) {
        spoutkdm("could not load ");
        spouthi(2, name.empty() ? pkgname : name.c_str());
        spoutkdm(" from ");
        spouthi(2, dir.c_str());
        spoutkdm("\n");
    }
    return rc;
}

}  // namespace dorir
