// The copy, mkdir and rmdir commands, with the file and site name rules of the net commands.
//
// Grammar:  copy from to [, replace append public text]
//           mkdir dir [, public]
//           rmdir dir
#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/tmpnames.h"
#include "engine/files/fileio.h"
#include "engine/files/kvcopy.h"
#include "engine/files/paths.h"
#include "engine/files/urlpath.h"
#include "engine/kernel/handlers.h"
#include "engine/net/netsite.h"
#include "engine/net/stsio.h"
#include "engine/output/spout.h"
#include "engine/parse/options.h"
#include "engine/parse/parse.h"
#include "engine/parse/tokenizer.h"

namespace dorir {

namespace {

void errline(const std::string& text) {
    keep<u8> lev(c_outlev, LEV_ERROR);
    spout21(text.c_str());
}

// A local source that exists must lead to a plain file, not to a directory or a device (reading
// a device such as a terminal or /dev/zero would not end): 0, or the file error with its message
// (601 for a directory, else 603). A symbolic link that leads to a plain file is copied as that
// file, as every reader opens it; one that leads nowhere is left to the open ("not found"). A target must
// not be a directory (603), directly or through a symbolic link; whatever else it is the writer
// handles as every writer does (engine/files/kvnewfile.h): a device, or a link that leads to one,
// is written in place, a link that leads to a file or nowhere has the copy written where it
// leads, and links that loop or lead into a missing folder are refused.
int plainfile(const std::string& name, bool target) {
    if (pathisurl(name.c_str())) return 0;
    const std::string path = dorir2applefn(name);
    struct stat st;
    if (target) {
        if (::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return 0;
        return fierr(RC_FILEOPEN, name.c_str());
    }
    if (::stat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return 0;
    return fierr(S_ISDIR(st.st_mode) ? RC_FILENOTFOUND : RC_FILEOPEN, name.c_str());
}

// The copy is written beside to and renamed over it (engine/files/kvnewfile.h), so that to is
// never left half written.
int copyto(const std::string& from, const std::string& to, int flags, int replace, bool user) {
    if (replace) flags |= KV_REPLACE;
    return user ? kv_usercopyfile(from.c_str(), to.c_str(), flags) : kv_copyfile(from.c_str(), to.c_str(), flags);
}

}  // namespace

int stcopyfile() {
    std::string from, to;
    if (int rc = filenameword(from)) return rc;
    if (int rc = filenameword(to)) return rc;
    cmdline line;
    if (int rc = parse({.vable = ABLE_NOTALLOWED, .oable = ABLE_NOTALLOWED, .ifable = ABLE_NOTALLOWED, .opable = ABLE_OPTIONAL, .uable = ABLE_NOTALLOWED}, &line)) return rc;
    const int replace = findopt("replace", 7, 0);
    const int append = findopt("append", 6, 0);
    const int pub = findopt("public", 3, 0);
    const int text = findopt("text", 1, 0);
    if (int rc = chkopt()) return rc;
    if (int rc = plainfile(from, false)) return rc;
    if (int rc = plainfile(to, true)) return rc;
    const int flags = (pub ? KV_ALLREAD : 0) | (!replace && append ? KV_APPEND : 0);
    if (!text) return copyto(from, to, flags, replace, true);
    char tmp[TMPFN_LEN];
    mktmpfn(tmp);
    tmpguard guard(tmp);
    if (int rc = copytextfile(from.c_str(), tmp, 1)) return rc;
    return copyto(tmp, to, flags, replace, false);
}

int stmkdir() {
    std::string dir;
    if (int rc = filenameword(dir)) return rc;
    cmdline line;
    if (int rc = parse({.vable = ABLE_NOTALLOWED, .oable = ABLE_NOTALLOWED, .ifable = ABLE_NOTALLOWED, .opable = ABLE_OPTIONAL, .uable = ABLE_NOTALLOWED}, &line)) return rc;
    const int pub = findopt("public", 3, 0);
    if (int rc = chkopt()) return rc;
    std::string path = dir;
    fixdirectoryorurl(path);
    if (kv_mkdir(path.c_str(), pub)) {
        errline("could not create directory " + dir + "\n");
        return RC_WRITEERR;
    }
    return 0;
}

int strmdir() {
    std::string dir;
    if (int rc = filenameword(dir)) return rc;
    if (*gettok(prsestd)) return error(RC_SYNTAX);
    std::string path = dir;
    fixdirectoryorurl(path);
    if (kv_rmdir(path.c_str())) {
        errline("could not remove directory " + dir + "\n");
        return RC_WRITEERR;
    }
    return 0;
}

}  // namespace dorir
