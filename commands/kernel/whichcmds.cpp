// which and type (also cat): where a command comes from (a built-in word, or the ado-files of
// that name along the ado path with their "*!" version lines), and the contents of a file as
// plain text with its tabs expanded or rendered as zazi.
#include <cstring>
#include <string>
#include <unistd.h>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/loopstate.h"
#include "engine/data/checks.h"
#include "engine/data/objnames.h"
#include "engine/files/fileio.h"
#include "engine/files/urlpath.h"
#include "engine/kernel/adopath.h"
#include "engine/kernel/dispatch.h"
#include "engine/kernel/handlers.h"
#include "engine/kernel/kernel.h"
#include "engine/output/kdm.h"
#include "engine/output/spout.h"
#include "engine/parse/options.h"
#include "engine/parse/parse.h"
#include "engine/parse/tokenizer.h"

namespace dorir {

// The marker in front of a plug-in's version text.
static const char psig[] = "pluginversionnumber*!";

// Shows a text file: every line (showall), or only the version lines that begin "*!" (and,
// with zazicomments, "{* *!"). Tabs become blanks to the next multiple of 8, or "<T>" with
// showtabs; control bytes and bytes of 128 and above show as ".". A code or the Break code.
static int display_file(const char* path, int showall, int showtabs, int zazicomments) {
    int fd = kv_open(path, 0);
    if (fd < 0) return -fd;
    fdguard f(fd);
    keep outlev(c_outlev, LEV_RESULT);
    std::string line;   // characters waiting to be printed
    std::string head;   // the first characters of the line, for the version-line test
    int col = 0;        // output column of the current line
    bool shown = showall != 0;
    bool pending = false;  // a line has characters not yet ended
    char lastend = 0;      // the line-end byte just read (CR or LF), 0 otherwise
    auto flushline = [&](bool end) {
        if (shown && !line.empty()) spout21(line.c_str());
        if (shown && end) newline();
        line.clear();
    };
    auto add = [&](const std::string& s, int width) {
        line += s;
        if (head.size() < 5) head += s.substr(0, 5 - head.size());
        col += width;
        pending = true;
        if (!shown && (head.rfind("*!", 0) == 0 || (zazicomments && head.rfind("{* *!", 0) == 0))) shown = true;
        if (line.size() > 80) flushline(false);
    };
    char buf[512];
    ssize_t n;
    while ((n = ::read(fd, buf, sizeof buf)) > 0) {
        for (ssize_t i = 0; i < n; i++) {
            if (stopflag) return 1;
            char c = buf[i];
            if (c == '\r' || c == '\n') {
                if (lastend && lastend != c) {
                    lastend = 0;
                    continue;
                }
                lastend = c;
                flushline(true);
                col = 0;
                head.clear();
                shown = showall != 0;
                pending = false;
                continue;
            }
            lastend = 0;
            unsigned char b = static_cast<unsigned char>(c);
            if (c == '\t') {
                if (showtabs) {
                    add("<T>", 0);
                } else {
                    int to = (col / 8 + 1) * 8;
                    add(std::string(static_cast<size_t>(to - col), ' '), to - col);
                }
            } else if (b < 32 || b >= 128) {
                add(".", 1);
            } else {
                add(std::string(1, c), 1);
            }
        }
    }
    if (pending) flushline(true);
    return 0;
}

// Feeds a file to the current stream as zazi. A code or the Break flag.
static int display_zazi(const char* path) {
    int fd = kv_open(path, 0);
    if (fd < 0) return -fd;
    fdguard f(fd);
    if (s_outlev >= SHOW_ERRORS) return 0;
    kdmgenasciidf state;
    kdmsend_genascii_begin(&state, kdm_cur);
    char buf[512];
    ssize_t n;
    while (!stopflag && (n = ::read(fd, buf, sizeof buf)) > 0) kdmsend_genascii(&state, kdm_cur, buf, static_cast<int>(n));
    kdmsend_genascii_end(&state, kdm_cur);
    return stopflag;
}

// Prints the version texts of a plug-in library: the text after each marker, from its "*!" to
// the first line end or NUL within 80 bytes.
static int vernum_plugin(const char* path) {
    int fd = kv_open(path, 0);
    if (fd < 0) return -fd;
    fdguard f(fd);
    if (s_outlev >= SHOW_ERRORS) return 0;
    std::string all;
    char buf[512];
    ssize_t n;
    while ((n = ::read(fd, buf, sizeof buf)) > 0) {
        if (stopflag) return 1;
        all.append(buf, static_cast<size_t>(n));
    }
    keep outlev(c_outlev, LEV_RESULT);
    const size_t siglen = sizeof psig - 1;
    for (size_t at = all.find(psig); at != std::string::npos; at = all.find(psig, at + 1)) {
        size_t from = at + siglen - 2;
        size_t upto = std::min(all.size(), from + 80);
        size_t end = all.find_first_of(std::string("\r\n\0", 3), from);
        if (end == std::string::npos || end >= upto) continue;
        spout21(all.substr(from, end - from).c_str());
        newline();
        at = end;
    }
    return stopflag;
}

// The command name in filesp: the built-in it names, then its ado-files.
static int vers_ado(int all) {
    std::string name = filesp;
    bool found = false;
    keep outlev(c_outlev, LEV_TEXT);
    if (const char* word = findbuiltin(name.c_str())) {
        if (all) newline();
        spout21("built-in command:  ");
        spout21(word);
        newline();
        if (!all) return 0;
        found = true;
    }
    if (chkname(name.c_str(), 0) == 0) {
        std::string path;
        for (int k = 1; srchado(name.c_str(), "ado", k, &path); k++) {
            if (all) newline();
            c_outlev = LEV_TEXT;
            spout21(path.c_str());
            newline();
            found = true;
            if (int rc = display_file(path.c_str(), 0, 0, 0)) return rc;
            if (!all) break;
        }
    }
    if (!found) {
        c_outlev = LEV_ERROR;
        spout21(("command " + name + " not found as either built-in or ado-file\n").c_str());
        return RC_NOTFOUND;
    }
    return 0;
}

// A file of the system's own types along the ado path, with its version lines.
static int vers_other(int all, const std::string& suffix) {
    std::string name = filesp;
    std::string base = name.substr(0, name.size() - suffix.size());
    bool text = pathasciisuffix(name.c_str());
    bool help = suffix == ".kvhlp" || suffix == ".KVHLP" || suffix == ".hlp" || suffix == ".HLP" ||
                suffix == ".ihlp" || suffix == ".IHLP";
    std::string path;
    bool found = false;
    keep outlev(c_outlev, LEV_TEXT);
    for (int k = 1; srchado(base.c_str(), suffix.c_str() + 1, k, &path); k++) {
        found = true;
        if (all) newline();
        c_outlev = LEV_TEXT;
        spout21(path.c_str());
        newline();
        if (stopflag) return 1;
        int rc = 0;
        if (text)
            rc = display_file(path.c_str(), 0, 0, help ? 1 : 0);
        else if (suffix == ".plugin")
            rc = vernum_plugin(path.c_str());
        if (rc) return rc;
        if (!all) break;
    }
    if (!found) {
        c_outlev = LEV_ERROR;
        spout21(("file " + name + " not found along adopath\n").c_str());
        return RC_NOTFOUND;
    }
    return 0;
}

// Parses "[using] file [, options]" with the using clause required and nothing else allowed
// in front of it.
static int parse_file_clause() {
    pushtok("using");
    cmdline line;
    return parse({.vable = ABLE_NOTALLOWED, .oable = ABLE_NOTALLOWED, .ifable = ABLE_NOTALLOWED, .opable = ABLE_OPTIONAL, .uable = ABLE_REQUIRED}, &line);
}

// which name [, all]
int verscmd() {
    if (int rc = parse_file_clause()) return rc;
    int all = findopt("all", 1, 0);
    if (int rc = chkopt()) return rc;
    std::string suffix = pathgetsuffix(filesp, 12);
    if (suffix.empty() || suffix == ".ado") {
        if (suffix == ".ado") filesp[std::strlen(filesp) - 4] = 0;
        return vers_ado(all);
    }
    if (pathkorvisuffix(filesp)) return vers_other(all, suffix);
    c_outlev = LEV_ERROR;
    spout21((std::string("file ") + filesp + " not allowable filetype\n").c_str());
    return RC_BADFORMAT;
}

// type filename [, asis zazi showtabs starbang]; cat is the same command.
int typecmd() {
    if (int rc = parse_file_clause()) return rc;
    int showtabs = findopt("showtabs", 1, 0);
    int asis = findopt("asis", 1, 0);
    int zazi = findopt("zazi", 4, 0);
    int starbang = 0;
    if (asis || !zazi) starbang = findopt("starbang", 4, 0);
    if (int rc = chkopt()) return rc;
    dfltprfx(filesp);
    std::string path = filesp;
    // A file read from a URL gets the link kinds of one that came from the network.
    u8 savekv = kdm_cur ? kdm_cur->kvkind : 0, savevemo = kdm_cur ? kdm_cur->vemokind : 0;
    bool url = pathisurl(path.c_str()) && kdm_cur;
    if (url) {
        kdm_cur->kvkind = 22;
        kdm_cur->vemokind = 24;
    }
    int rc;
    std::string suffix = pathgetsuffix(path.c_str(), 8);
    if (asis) {
        rc = display_file(path.c_str(), !starbang, showtabs, 0);
    } else if (suffix == ".zazi" || suffix == ".ZAZI" || zazi) {
        rc = display_zazi(path.c_str());
    } else if (suffix == ".kvhlp" || suffix == ".KVHLP" || suffix == ".hlp" || suffix == ".HLP") {
        spoutkdm("{k6hlp}\n");
        rc = display_zazi(path.c_str());
    } else {
        rc = display_file(path.c_str(), !starbang, showtabs, 0);
    }
    if (url) {
        kdm_cur->kvkind = savekv;
        kdm_cur->vemokind = savevemo;
    }
    return rc;
}

}  // namespace dorir
