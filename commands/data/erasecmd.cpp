// erase filename (also rm): deletes a file.
#include <cstring>
#include <string>

#include "engine/base/errors.h"
#include "engine/base/strutil.h"
#include "engine/files/fileio.h"
#include "engine/files/paths.h"
#include "engine/files/sysdirs.h"
#include "engine/data/objnames.h"
#include "engine/kernel/handlers.h"
#include "engine/parse/parse.h"
#include "engine/parse/tokenizer.h"

namespace dorir {

// Deletes the single file named on the line: a pushed-back using token lets parse read the name as
// its file, a default prefix is applied, and web names (608) and files that do not exist (601) are
// refused before the delete.
int crcerase() {
    pushtok("using");
    cmdline line;
    if (int rc = parse({.vable = 3, .oable = 3, .ifable = 3, .uable = 1}, &line)) return rc;
    std::string name = prochome(filesp);
    char buf[500];
    copyz(buf, sizeof buf, name);
    dfltprfx(buf);
    if (iswebfilename(buf)) return fierr(608, buf);
    if (!realfileexists(buf)) return fierr(601, buf);
    return realfileerase(buf, 1);
}

}  // namespace dorir
