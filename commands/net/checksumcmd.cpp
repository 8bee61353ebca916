// The checksum command: the checksum of a file or URL, shown and stored in r(), or written to a
// ".sum" file.
//
// Grammar:  checksum [using] filename [, save replace saving(filename[, replace])]
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/loopstate.h"
#include "engine/base/tmpnames.h"
#include "engine/data/results.h"
#include "engine/files/fileio.h"
#include "engine/files/kvnewfile.h"
#include "engine/files/kvcopy.h"
#include "engine/files/urlpath.h"
#include "engine/kernel/handlers.h"
#include "engine/net/cksum.h"
#include "engine/output/spout.h"
#include "engine/parse/macro.h"
#include "engine/parse/options.h"
#include "engine/parse/parse.h"
#include "engine/parse/tokenizer.h"

namespace dorir {

// Computes the checksum of a local file or a URL, then either shows it or writes it out. A URL is
// first copied to a temporary file, so both cases fill rec through calccksumoflocalfile. Without
// save or saving, the values are printed and stored in r() and usresult; otherwise one line of
// three numbers goes to the output file and no results are stored.
int cksum() {
    if (std::string(gettok(prsestd)) != "using") {
        // The name goes back first and using in front of it, so parse meets the same form in
        // either spelling.
        ungettok();
        pushtok("using");
    } else {
        ungettok();
    }
    cmdline parsed;
    if (int rc = parse({.vable = 3, .oable = 3, .ifable = 3, .opable = 0, .uable = 1}, &parsed)) return rc;
    char saving[500];
    const int sv = findusg(2, saving, 1);
    int save = 0, replace = 0;
    if (!sv) {
        save = findopt("save", 4, 0);
        replace = findopt("replace", 7, 0);
    } else {
        // saving() carries its own replace, which findusg reports as 2.
        replace = sv == 2;
    }
    if (int rc = chkopt()) return rc;
    const std::string file = filesp;
    cksumdf rec{};
    if (pathisurl(file.c_str())) {
        char tmp[TMPFN_LEN];
        mktmpfn(tmp);
        tmpguard guard(tmp);
        if (int rc = kv_copyfile(file.c_str(), tmp, KV_NOCKSUM)) return rc;
        if (calccksumoflocalfile(tmp, &rec)) return fierr(692, file.c_str());
    } else {
        switch (calccksumoflocalfile(file.c_str(), &rec)) {
        case 1: return fierr(601, file.c_str());
        case 2: return fierr(692, file.c_str());
        default: break;
        }
    }
    if (!save && !sv) {
        char line[700];
        std::snprintf(line, sizeof line, "Checksum for %s = %u, size = %u\n", file.c_str(), rec.checksum, rec.length);
        {
            keep<u8> lev(c_outlev, 0);
            spout21(line);
        }
        rclear();
        killus();
        retval_set_scalar("version", rec.version);
        retval_set_scalar("filelen", rec.length);
        retval_set_scalar("checksum", rec.checksum);
        usresult[1] = rec.version;
        usresult[2] = rec.length;
        usresult[3] = rec.checksum;
        return 0;
    }
    std::string out = saving;
    // Plain save builds the name from the source's base name with a new suffix: data/auto.dta
    // gives auto.sum, without the folder.
    if (!sv) out = pathrmsuffix(pathbasename(file.c_str())) + ".sum";
    // Written beside its name, which it takes only when whole: a failure keeps the old file.
    kvnewfiledf f;
    if (int rc = kv_create(&f, out.c_str(), replace ? KV_REPLACE : 0)) return rc;
    char line[64];
    // Three numbers of at most ten digits, two blanks and a line feed make 33 characters, well
    // within 64.
    int n = std::snprintf(line, sizeof line, "%u %u %u\n", rec.version, rec.length, rec.checksum);
    f.quiet = true;
    // kv_commit is reached only after every byte has been written; a failure of either gives 699
    // with the output name.
    if (dorir_write(f.fd, line, static_cast<size_t>(n)) != n || kv_commit(&f)) return fierr(699, out.c_str());
    return 0;
}

}  // namespace dorir
