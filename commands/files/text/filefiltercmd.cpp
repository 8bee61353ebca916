// The filefilter command: copies a file replacing every occurrence of one byte sequence by
// another; r(occurrences), r(bytes_from) and r(bytes_to) report the work. The new file is
// written under a temporary name and takes its name only when complete, every write checked.
#include <cstring>
#include <string>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/loopstate.h"
#include "engine/data/results.h"
#include "engine/files/fileio.h"
#include "engine/files/sysdirs.h"
#include "engine/files/text/filefilter.h"
#include "engine/files/text/textwrite.h"
#include "engine/kernel/handlers.h"
#include "engine/output/spout.h"
#include "engine/parse/macro.h"
#include "engine/parse/options.h"
#include "engine/parse/parse.h"
#include "engine/parse/tokenizer.h"

namespace dorir {

namespace {

void setresults(long count, size_t from, size_t to) {
    retval_set_scalar("occurrences", static_cast<double>(count));
    retval_set_scalar("bytes_from", static_cast<double>(from));
    retval_set_scalar("bytes_to", static_cast<double>(to));
    usresult[1] = static_cast<double>(count);
    usresult[2] = static_cast<double>(from);
    usresult[3] = static_cast<double>(to);
}

int say3(const std::string& text) {
    keep lev(c_outlev, u8{LEV_ERROR});
    spout21(text.c_str());
    return RC_SYNTAX;
}

}  // namespace

// filefilter oldfile newfile, from(string) to(string) [replace]
int filefilter() {
    char oldname[500], newname[500];
    if (gettokfn(oldname) || gettokfn(newname)) return error(RC_FILESPEC);
    cmdline line;
    if (int rc = parse({.vable = ABLE_NOTALLOWED, .oable = ABLE_NOTALLOWED, .ifable = ABLE_NOTALLOWED, .opable = ABLE_OPTIONAL, .uable = ABLE_NOTALLOWED}, &line)) return rc;
    char buf[1100];
    findargasis("from", 1, buf, 1024);
    const bool hasfrom = lastio != 0;
    std::string from = buf;
    findargasis("to", 1, buf, 1024);
    const bool hasto = lastio != 0;
    std::string to = buf;
    const bool replace = findopt("replace", 1, 0);
    if (int rc = chkopt()) return rc;
    if (!hasfrom) return say3("from() required\n");
    if (!hasto) return say3("to() required\n");
    for (std::string* s : {&from, &to})
        if (s->size() >= 2 && s->front() == '"' && s->back() == '"') *s = s->substr(1, s->size() - 2);
    if (!realfileexists(oldname)) return fierr(RC_FILENOTFOUND, oldname);
    const bool exists = realfileexists(newname);
    if (exists && !replace) return fierr(RC_FILEEXISTS, newname);
    if (std::strcmp(oldname, newname) == 0) {
        keep lev(c_outlev, u8{LEV_ERROR});
        spout21((std::string("\n") + oldname + " and " + newname + " must be different.\n").c_str());
        return RC_FILEEXISTS;
    }
    if (int rc = convert_exp2ascii(&from)) return rc;
    if (int rc = convert_exp2ascii(&to)) return rc;
    // The note comes once the escapes are known to convert: a bad escape leaves the new file's
    // old contents where they are, so it must not say that the file was replaced.
    if (exists) {
        keep lev(c_outlev, u8{LEV_TEXT});
        spout21((std::string("(file ") + newname + " was replaced)\n").c_str());
    }
    if (from.empty()) {
        keep lev(c_outlev, u8{LEV_TEXT});
        spout21("(from() option is empty, therefore whole operation is irrelevant;\n input file will be copied to output file)\n");
    }
    const int in = kv_open(oldname, KV_NOMSG);
    if (in < 0) return fierr(RC_FILEOPEN, oldname);
    fdguard infile(in);
    txtoutdf out;
    if (txt_open(&out, newname, KV_NOMSG | (replace ? 0x10 : 0))) return fierr(RC_FILEOPEN, newname);
    killus();
    long count = 0;
    int rc = translate_file(in, from, to, &out, &count);
    infile.close();
    if (rc) {
        txt_discard(&out);
        setresults(0, from.size(), to.size());
        return rc;
    }
    if ((rc = txt_close(&out, 693)) != 0) {
        setresults(0, from.size(), to.size());
        return rc;
    }
    setresults(count, from.size(), to.size());
    return 0;
}

}  // namespace dorir
