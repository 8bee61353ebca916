// The zipfile and unzipfile commands: their syntax and messages around the archive writer and
// the extractor of engine/files/zip/kvzip.h.
#include <sys/stat.h>

#include <cstring>
#include <string>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/loopstate.h"
#include "engine/base/textout.h"
#include "engine/files/paths.h"
#include "engine/files/sysdirs.h"
#include "engine/files/zip/kvzip.h"
#include "engine/kernel/handlers.h"
#include "engine/output/spout.h"
#include "engine/parse/options.h"
#include "engine/parse/parse.h"
#include "engine/parse/tokenizer.h"

namespace dorir {

namespace {

void say(int level, const std::string& text) {
    keep lev(c_outlev, static_cast<u8>(level));
    spout21(text.c_str());
}

// Parses the options after the file names: nothing but options is allowed.
int parseoptions() {
    cmdline line;
    return parse({.vable = ABLE_NOTALLOWED, .oable = ABLE_NOTALLOWED, .ifable = ABLE_NOTALLOWED, .opable = ABLE_OPTIONAL, .uable = ABLE_NOTALLOWED}, &line);
}

// The password() option into the job when given; a password is never shown.
void takepassword(KvZipfile* job) {
    char pw[504];
    findargn("password", 1, pw, sizeof pw, 1);
    if (pw[0]) setPassword(job, pw);
    std::memset(pw, 0, sizeof pw);
}

}  // namespace

// zipfile archive file-or-folder [file-or-folder ...] [, password(text) overwrite level(#)]
int kv_zipfile_cmd() {
    KvZipfile job;
    char name[500];
    if (int rc = gettokfn(name)) return error(rc);
    setKvZipfileName(&job, name);
    char word[500];
    if (gettokfn(word)) {
        ungettok();
        say(3, "specify at least one file or folder to include in the zip file\n");
        return RC_SYNTAX;
    }
    do {
        if (addEntryToKvZipfile(&job, word)) say(3, std::string("error adding ") + word + " to zip file\n");
    } while (gettokfn(word) == 0);
    ungettok();
    if (int rc = parseoptions()) return rc;
    takepassword(&job);
    setOverwrite(&job, findopt("overwrite", 1, 0));
    const int level = findopta("level", 1, 6);
    if (level < 1 || level > 9) {
        say(3, "level option must be in range [1..9]\n");
        return RC_SYNTAX;
    }
    setCompressionLevel(&job, static_cast<u32>(level));
    if (int rc = chkopt()) return rc;
    // Whatever stands at the name counts (a file that cannot be read, a folder), but a symbolic
    // link that leads nowhere: the archive is made where it leads.
    const std::string sys = dorir2applefn(job.name);
    struct stat st;
    const bool there = ::lstat(sys.c_str(), &st) == 0 && (!S_ISLNK(st.st_mode) || ::stat(sys.c_str(), &st) == 0);
    if (!job.overwrite && (realfileexists(job.name) || there)) {
        say(3, "can't overwrite existing file without specifying overwrite option\n");
        return RC_FILEEXISTS;
    }
    if (int rc = zip(&job, false)) {
        say(3, "could not perform zip\n");
        return rc;
    }
    say(1, "successfully zipped " + job.name + "\n");
    return 0;
}

// unzipfile archive [member] [, password(text) overwrite]
int kv_unzipfile_cmd() {
    KvZipfile job;
    char name[500];
    if (int rc = gettokfn(name)) return error(rc);
    setKvZipfileName(&job, name);
    char member[500];
    const bool one = gettokfn(member) == 0;
    if (!one) ungettok();
    if (int rc = parseoptions()) return rc;
    takepassword(&job);
    setOverwrite(&job, findopt("overwrite", 1, 0));
    if (int rc = chkopt()) return rc;
    if (int rc = unzip(&job, one ? member : nullptr, false)) {
        say(3, "could not perform unzip\n");
        return rc;
    }
    say(1, "successfully unzipped " + job.name + " to current directory\n");
    return 0;
}

}  // namespace dorir
