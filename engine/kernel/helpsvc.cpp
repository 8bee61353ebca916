// Help: the topic conversion, the reader of help and alias files, the alias lookup and the search
// that shows a topic's help in the current stream (see help.h); the chelp and _findhlpalias
// commands, and the paging of help in a terminal, are commands/output/helpcmd.cpp.
#include "engine/kernel/help.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/base/reset.h"
#include "engine/data/results.h"
#include "engine/files/paths.h"
#include "engine/kernel/adopath.h"
#include "engine/output/kdm.h"
#include "engine/output/linestore.h"
#include "engine/output/spout.h"
#include "engine/output/viewroute.h"
#include "engine/parse/tokenizer.h"

namespace dorir {

// Turns a topic into a help-file name, finds the file along the ado path and writes it to the
// current stream. In ashelp, scpy makes the name, findalias may replace it, and the file opened
// either redirects to another topic or is the text that phelp passes to typehelp. typehelp takes
// its lines from hlpreaderdf and hands INCLUDE lines to getIncludeHelp, which calls typehelp again
// one level deeper. A Break travels back up through all of them as a nonzero result.
u8 logthehelp = 0;

static const resetter reset_here({logthehelp});

std::string scpy(const char* topic, int n) {
    std::string t = topic;
    size_t a = t.find_first_not_of(' ');
    if (a == std::string::npos) return "";
    t = t.substr(a, t.find_last_not_of(' ') - a + 1);
    // The cut comes before the conversion, so a long topic can lose its closing "()" and become a
    // plain name rather than an f_ one. With n of 0 or less nothing is cut.
    if (n > 0 && t.size() > static_cast<size_t>(n - 1)) t.resize(static_cast<size_t>(n - 1));
    std::string out;
    bool func = false;
    for (size_t i = 0; i < t.size(); i++) {
        char c = t[i];
        if (c == ' ' || c == ':') {
            out += '_';
            while (i + 1 < t.size() && (t[i + 1] == ' ' || t[i + 1] == ':')) i++;
        } else if (c >= 'A' && c <= 'Z') {
            out += static_cast<char>(c - 'A' + 'a');
        } else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_') {
            out += c;
        } else if (c == '(' && i + 2 == t.size() && t[i + 1] == ')') {
            // Only a "()" at the very end marks a function. Other brackets are dropped: "abs()"
            // becomes f_abs, but "abs(x)" becomes absx.
            func = true;
            break;
        }
    }
    if (func) out = out.compare(0, 5, "vuro_") == 0 ? "vf_" + out.substr(5) : "f_" + out;
    if (n > 0 && out.size() > static_cast<size_t>(n - 1)) out.resize(static_cast<size_t>(n - 1));
    return out;
}

// ---- the line reader of help and alias files ----------------------------------------------------

hlpreaderdf::hlpreaderdf(int f) : fd(f) {}

// Refills buf once it is used up. The 0 returned stands alike for end of file, a failed read and a
// negative fd.
int hlpreaderdf::getachar(char* c) {
    if (pos >= count) {
        long n = fd >= 0 ? dorir_read(fd, buf, sizeof buf) : 0;
        if (n <= 0) return 0;
        count = static_cast<int>(n);
        pos = 0;
    }
    *c = buf[pos++];
    return 1;
}

// Returns the length of the line. Since 0 means an empty line, the end of the file needs a mark of
// its own. A last line without a line end is delivered first, and the mark comes on the next call.
int hlpreaderdf::getline(std::string* out) {
    out->clear();
    char c;
    while (out->size() < 254) {
        if (!getachar(&c)) {
            if (!out->empty()) return static_cast<int>(out->size());
            *out = std::string(1, 26);
            return 1;
        }
        if (c == '\r' || c == '\n') {
            // The second half of a CR LF or LF CR pair, met with nothing between, is no line.
            if (out->empty() && lastnl && lastnl != c) {
                // In CR LF the CR ends the line and the LF is skipped by the next call. Forgetting
                // lastnl here makes the CR of a second CR LF count as an empty line. Two LFs in a
                // row are the same character, so the second is an empty line too.
                lastnl = 0;
                continue;
            }
            lastnl = c;
            return static_cast<int>(out->size());
        }
        lastnl = 0;
        *out += c;
    }
    return static_cast<int>(out->size());
}

// A line of the file that holds nothing but character 26 also counts as the end.
bool hlpreaderdf::at_eof(const std::string& line) { return line.size() == 1 && line[0] == 26; }

// The alias file of a converted name: "<first letter>help_alias.maint" along the ado path.
bool findalias(const std::string& name, std::string* out) {
    if (name.empty()) return false;
    std::string fname = std::string(1, name[0]) + "help_alias", path;
    if (!srchado(fname.c_str(), "maint", 1, &path)) return false;
    int fd = ::open(dorir2applefn(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    fdguard g(fd);
    hlpreaderdf r(fd);
    std::string line;
    while (true) {
        r.getline(&line);
        if (hlpreaderdf::at_eof(line)) return false;
        // The size test ensures that there is a character after the name, and the tab or blank
        // required there stops "reg" from matching an entry for "regress".
        if (line.size() > name.size() && line.compare(0, name.size(), name) == 0 &&
            (line[name.size()] == '\t' || line[name.size()] == ' ')) {
            *out = scpy(line.c_str() + name.size() + 1, 99);
            return true;
        }
    }
}

namespace {

int typehelp(int fd, int depth);

// INCLUDE help NAME[.suffix]: 601 when the file is not found, else minus typehelp's result.
int getIncludeHelp(const char* rest, int depth) {
    std::string name = rest;
    size_t a = name.find_first_not_of(' ');
    name = a == std::string::npos ? "" : name.substr(a);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    if (name.size() >= 2 && name.front() == '"' && name.back() == '"') name = name.substr(1, name.size() - 2);
    std::string suffix = "ihlp";
    size_t dot = name.rfind('.');
    // A last dot with at most 12 characters after it splits off the suffix: "opts.hlp" gives opts
    // and hlp. With a longer tail the dot stays in the name and the suffix remains ihlp.
    if (dot != std::string::npos && name.size() - dot - 1 <= 12) {
        suffix = name.substr(dot + 1);
        name.resize(dot);
    }
    // An included name is a file of the ado path's folders, never a path.
    if (name.empty() || name.find('/') != std::string::npos || suffix.find('/') != std::string::npos) return RC_FILENOTFOUND;
    std::string path;
    if (!srchado(name.c_str(), suffix.c_str(), 1, &path)) return RC_FILENOTFOUND;
    int fd = ::open(dorir2applefn(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return RC_FILENOTFOUND;
    fdguard g(fd);
    // The sign keeps the two failures apart: a positive result means the file was not found, a
    // negative one carries the stop flag out of the included file.
    return -typehelp(fd, depth + 1);
}

int typehelp(int fd, int depth) {
    hlpreaderdf r(fd);
    std::string line;
    while (true) {
        if (stopflag) return stopflag;
        r.getline(&line);
        if (hlpreaderdf::at_eof(line)) return 0;
        std::string x;
        for (char c : line) {
            // Pads to the next multiple of 8: a tab after 3 characters adds 5 blanks, one after 8
            // adds 8.
            if (c == '\t') x.append(static_cast<size_t>(8 - x.size() % 8), ' ');
            else x += c;
            if (x.size() >= 246) break;
        }
        // A tab can overshoot the limit: at 245 characters it adds 3 and makes 248.
        if (x.size() > 246) x.resize(246);
        // phelp starts at depth 1, so includes nest to depth 11, where an INCLUDE line is shown as
        // text. This also ends a file that includes itself. A line whose file is not found falls
        // through and is shown as well.
        if (depth <= 10 && x.compare(0, 13, "INCLUDE help ") == 0) {
            int rc = getIncludeHelp(x.c_str() + 13, depth);
            if (rc == 0) continue;
            if (rc < 0) return -rc;
        }
        x += '\n';
        spoutkdm(x.c_str());
    }
}

// ashelp has already read up to 80 bytes from fd, so the file must be wound back to its start or
// the beginning of the help would be missing.
int phelp(int fd) {
    spoutkdm("{k6hlp}\n");
    newline();
    ::lseek(fd, 0, SEEK_SET);
    int rc = typehelp(fd, 1);
    if (rc == 0 && kdm_cur) kdmuserrtn2(kdm_cur, 12);
    spoutsetkdmlweak();
    if (isasterm()) newline();
    return rc;
}

}  // namespace

int ashelp(const char* topic, int check, std::string* shown_path) {
    std::string t = topic;
    bool isrc = false;
    // A return code such as r(198) is looked up as 198. isrc only restores the r() form in the
    // not-found message, and a redirection clears it.
    if (t.compare(0, 2, "r(") == 0) {
        size_t i = 2;
        while (i < t.size() && t[i] == ' ') i++;
        size_t j = i;
        while (j < t.size() && t[j] != ' ' && t[j] != ')' && j - i < 11) j++;
        t = t.substr(i, j - i);
        isrc = true;
    }
    std::string name;
    // At most four files are tried, so redirections that point at each other end in the not-found
    // message.
    for (int round = 0; round < 4; round++) {
        std::string probe = t.empty() ? "help" : t;
        if (probe.size() > 98 * 3) probe.resize(98 * 3);
        // The limit of 200 lets an overlong name show itself and fail the next test; cut to 98
        // characters, it could match some other topic's file.
        name = scpy(probe.c_str(), 200);
        if (name.size() > 98) break;
        std::string alias;
        if (findalias(name, &alias)) name = alias;
        std::string path;
        if (name.empty() || !srchado2(name.c_str(), "kvhlp", "hlp", 1, &path)) break;
        int fd = ::open(dorir2applefn(path).c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) break;
        fdguard g(fd);
        char head[81];
        // Reads 80 bytes into 81, which leaves room for the closing zero. An empty file gives an
        // empty head and is shown as help.
        long n = dorir_read(fd, head, 80);
        if (n < 0) break;
        head[n > 0 ? n : 0] = 0;
        if (std::strncmp(head, ".h ", 3) != 0) {
            if (shown_path) *shown_path = path;
            if (check) return 0;
            return phelp(fd);
        }
        // The rest of the first line, at most 36 characters, is the new topic: ".h summ" looks up
        // summ in the next round.
        std::string next(head + 3, static_cast<size_t>(n > 3 ? n - 3 : 0));
        size_t e = next.find_first_of("\r\n");
        if (e != std::string::npos) next.resize(e);
        if (next.size() > 36) next.resize(36);
        // A redirection names a topic, never a path.
        if (next.find('/') != std::string::npos) break;
        t = next;
        isrc = false;
    }
    if (check) return -1;
    keep lev(c_outlev, u8{LEV_TEXT});
    std::string shown = isrc ? "r(" + name + ")" : name;
    spoutkdm(("{txt}help for {hilite:" + shown + "} not found\n").c_str());
    if (!shown.empty())
        spoutkdm(("try {help contents:help contents} or {search " + shown + ":search " + shown + "}\n").c_str());
    else
        spoutkdm("try {help contents:help contents}\n");
    return -1;
}

}  // namespace dorir
