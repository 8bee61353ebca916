// The stypop command: populate (style-name lists into class arrays), clear, and stylefile (where
// a style file is, or where a new one would go).
#include <unistd.h>

#include <cstring>
#include <string>

#include "engine/base/errors.h"
#include "engine/base/loopstate.h"
#include "engine/classes/clsstyle.h"
#include "engine/data/results.h"
#include "engine/files/kvcopy.h"
#include "engine/files/paths.h"
#include "engine/files/sysdirs.h"
#include "engine/files/urlpath.h"
#include "engine/kernel/handlers.h"
#include "engine/parse/tokenizer.h"

namespace dorir {

static bool dirwriteable(const std::string& dir) { return !dir.empty() && ::access(dir.c_str(), W_OK) == 0; }

// r(filename), r(exists) and r(updateable) for the style file type-name.ext.
static int stypopstylefile(const std::string& type, const std::string& name, const std::string& ext) {
    rclear();
    const std::string file = type + "-" + name + ext;
    const std::string sub = pathgetadosubdir(file.c_str());
    for (const char* word : {"UPDATES", "BASE", "SITE", ".", "PERSONAL", "PLUS", "OLDPLACE"}) {
        const std::string dir = prochome(mapdirname(word));
        for (const std::string& d : {dir, dir + sub + "/"}) {
            const std::string path = d + file;
            if (::access(path.c_str(), R_OK) != 0) continue;
            const bool fixed = std::strcmp(word, "UPDATES") == 0 || std::strcmp(word, "BASE") == 0;
            rmacsave("filename", path.c_str());
            retval_set_scalar("exists", 1);
            retval_set_scalar("updateable", !fixed && dirwriteable(d) ? 1 : 0);
            return 0;
        }
    }
    const std::string personal = prochome(mapdirname("PERSONAL"));
    // The personal folder is made with its missing parents: in a fresh home none of them is
    // there yet, and making the last one alone would never propose a place for a new file.
    if (!dirwriteable(personal)) kv_r_mkdir(personal.c_str(), 0);
    if (dirwriteable(personal)) {
        rmacsave("filename", (personal + file).c_str());
        retval_set_scalar("exists", 0);
        retval_set_scalar("updateable", 1);
        return 0;
    }
    retval_set_scalar("exists", 0);
    retval_set_scalar("updateable", 0);
    return 0;
}

// The next word of at most 32 characters; false when it is missing or longer.
static bool word32(std::string* out) {
    *out = gettok(prsestd);
    return !out->empty() && out->size() <= 32;
}

int stypopcmd() {
    std::string sub = gettok(prsestd);
    if (sub.empty()) return error(RC_SYNTAX);
    if (cmdcmp(sub.c_str(), "populate", 3)) {
        std::string obj, type, ext;
        if (!word32(&obj) || !word32(&type)) return error(RC_SYNTAX);
        ext = gettok(prsestd);
        if (ext.size() > 32 || *gettok(prsestd)) return error(RC_SYNTAX);
        if (ext.empty()) ext = ".style";
        stypopext(obj.c_str(), type.c_str(), ext.c_str());
        return stopflag ? 1 : 0;
    }
    if (sub == "clear") {
        std::string obj;
        if (!word32(&obj) || *gettok(prsestd)) return error(RC_SYNTAX);
        stypopclear(obj.c_str());
        return 0;
    }
    if (sub == "stylefile") {
        std::string type, name, ext;
        if (!word32(&type) || !word32(&name)) return error(RC_SYNTAX);
        ext = gettok(prsestd);
        if (ext.size() > 32 || *gettok(prsestd)) return error(RC_SYNTAX);
        if (ext.empty()) ext = ".style";
        return stypopstylefile(type, name, ext);
    }
    return errret(("stypop:  unrecognized subcmd " + sub + "\n").c_str(), RC_SYNTAX);
}

}  // namespace dorir
