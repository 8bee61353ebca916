// The sysdir command: lists the system directories or sets one.
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/base/errors.h"
#include "engine/base/loopstate.h"
#include "engine/base/strutil.h"
#include "engine/files/sysdirs.h"
#include "engine/kernel/handlers.h"
#include "engine/output/spout.h"
#include "engine/data/checks.h"
#include "engine/parse/tokenizer.h"

namespace dorir {

// The span refers to the directory's own storage, so writing through dir changes the setting
// itself.
struct sysdirworddf {
    const char* word;  // the system-directory word
    std::span<char> dir;  // its directory
};

// The listing follows this order, and sysdir set matches these words exactly, capitals included.
static const sysdirworddf sysdirwords[] = {
    {"DORIR", sysdir_dorir}, {"UPDATES", sysdir_updates},     {"BASE", sysdir_base},        {"SITE", sysdir_site},
    {"PLUS", sysdir_plus},   {"PERSONAL", sysdir_personal}, {"OLDPLACE", sysdir_oldplace},
};

// sysdir [list]
// sysdir set word path
int stsysdir() {
    if (byvar) return error(RC_NOTWITHBY);
    std::string first = gettok(prsestd);
    if (first.empty() || cmdcmp(first.c_str(), "list", 1)) {
        if (*gettok(prsestd)) return error(RC_SYNTAX);
        for (const sysdirworddf& w : sysdirwords) {
            char head[32];
            // Names are right-aligned in eight columns: PERSONAL fills them, BASE gets four blanks
            // in front.
            std::snprintf(head, sizeof head, "%8s:  ", w.word);
            c_outlev = 1;
            spout21(head);
            c_outlev = 0;
            spout21(w.dir.data());
            if (newline()) break;
        }
        return stopflag;
    }
    if (first != "set") return error(RC_SYNTAX);
    std::string word = gettok(prsestd);
    if (int rc = chkname(word.c_str(), 1)) return rc;
    const char* t = gettok(prsefls);
    if (*t == '"') t++;
    if (!*t) return error(RC_SYNTAX);
    char path[512];
    // The limit keeps the copy inside path: 498 characters and the terminating null leave 13 of
    // the 512 bytes for what suffixdn may add.
    if (std::strlen(t) > 498) {
        c_outlev = 3;
        spout21("directory name too long\n");
        return RC_SYNTAX;
    }
    copyz(path, t);
    suffixdn(path);
    // The last syntax check comes before any directory is written, so a line with extra words
    // changes nothing.
    if (*gettok(prsestd)) return error(RC_SYNTAX);
    // DORIR is in the table for the listing, so it must be refused here, before the lookup would
    // find it.
    if (word == "DORIR") {
        c_outlev = 3;
        spout21("may not reset DORIR directory\n");
        return RC_SYNTAX;
    }
    std::span<char> target;
    // A second word for the PLUS directory, kept out of the table so that it is not listed; the
    // loop below finds no match and leaves the target alone.
    if (word == "QBNPLUS") target = sysdir_plus;
    for (const sysdirworddf& w : sysdirwords)
        if (word == w.word) target = w.dir;
    // A target that is still empty means that no word matched.
    if (target.empty()) return gnrnotfound(word.c_str());
    copyz(target, path);
    return 0;
}

}  // namespace dorir
