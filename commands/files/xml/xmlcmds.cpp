// The xmlsave and xmluse commands: their syntax (a file name alone, or a variable list and using),
// the discovery of a document's type from its contents, and the hand-over to the writers and
// readers of the two document types. xmlsave writes a temporary file beside the target and gives
// it the target's name only when the document is complete, so a failure or replace leaves the
// old file as it was.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/base/textout.h"
#include "engine/data/dataset.h"
#include "engine/data/drop.h"
#include "engine/data/objnames.h"
#include "engine/files/dta/dta.h"
#include "engine/files/dta/dtafile.h"
#include "engine/files/fileio.h"
#include "engine/files/kvnewfile.h"
#include "engine/files/sysdirs.h"
#include "engine/files/xml/xmldoc.h"
#include "engine/files/xml/xmlread.h"
#include "engine/kernel/handlers.h"
#include "engine/output/spout.h"
#include "engine/parse/macro.h"
#include "engine/parse/options.h"
#include "engine/parse/parse.h"
#include "engine/parse/tokenizer.h"
#include "engine/parse/varlist.h"

namespace dorir {

namespace {


// The text of option name(...), cut to 32 characters; "" when absent.
std::string optarg32(const char* name, int minabbrev) {
    char b[600];
    findargn(name, minabbrev, b, sizeof b, 1);
    std::string s = b;
    if (s.size() > 32) s.resize(32);
    return s;
}

// Checks a doctype() text: 0, or 198 after message 111.
int chkdoctype(const std::string& d) {
    if (d == "dta" || d == "excel") return 0;
    return error_msg(111, d.c_str(), nullptr);
}

int xmlsave_u(const char* path, const xmloptsdf& opt, bool replace) {
    kvnewfiledf f;
    if (int rc = kv_create(&f, path, replace ? KV_REPLACE : 0)) return rc;
    xmlwriterdf w;
    w.fd = f.fd;
    int rc = opt.doctype == "excel" ? xml_save_excel(&w, opt) : xml_save_dta(&w, opt);
    if (rc) {
        kv_discard(&f);
        return rc;
    }
    if ((rc = kv_commit(&f))) return rc;
    fierr(697, path);
    char stamp[20];
    getstamp(stamp);
    macresave("S_FN", path);
    macresave("S_FNDATE", stamp);
    return 0;
}

// Finds the document type from the file's contents into *type: 0, 603 (cannot be opened) or
// 198 (message 115).
int xml_discover_doctype(const char* path, std::string* type) {
    const int fd = kv_open(path, KV_SEARCH | KV_NOMSG);
    if (fd < 0) return fierr(RC_FILEOPEN, path);
    fdguard guard(fd);
    static const struct {
        const char* pattern;
        const char* type;
    } marks[] = {{"progid=\"Excel.Sheet\"", "excel"},
                 {"xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\"", "excel"},
                 {"<byteorder>", "dta"},
                 {"<ds_format>", "dta"}};
    constexpr size_t KEEP = 64;  // longer than every pattern: what a pattern may straddle
    std::string held;
    std::vector<char> chunk(65536);
    for (;;) {
        const long n = dorir_read(fd, chunk.data(), chunk.size());
        if (n <= 0) break;
        held.append(chunk.data(), static_cast<size_t>(n));
        for (int excel = 1; excel >= 0; excel--)
            for (const auto& m : marks)
                if ((std::strcmp(m.type, "excel") == 0) == (excel == 1) && held.find(m.pattern) != std::string::npos) {
                    *type = m.type;
                    return 0;
                }
        if (held.size() > KEEP) held.erase(0, held.size() - KEEP);
    }
    return error_msg(115, nullptr, nullptr);
}

// What is known of the file before anything in memory is dropped: it exists, its document type
// is found (or is the one asked for) and, when data in memory would be dropped for it (check),
// it is a complete and well-formed document. 0 or the failure's code after its message.
int xmluse_check(const char* path, xmloptsdf* opt, bool discover, bool check) {
    if (!realfileexists(path)) return fierr(RC_FILENOTFOUND, path);
    std::string found;
    if (int rc = xml_discover_doctype(path, &found)) return rc;
    if (discover) {
        keep lev(c_outlev, u8{LEV_TEXT});
        spout21(("(using doctype(" + found + ") for " + path + ")\n").c_str());
        spoutflush();
        opt->doctype = found;
    } else if (found != opt->doctype) {
        return error_msg(115, "incompatible", nullptr);
    }
    return check ? xml_check_doc(path) : 0;
}

int xmluse_u(const char* path, xmloptsdf* opt) {
    if (opt->doctype == "dta") return xml_read_dta(path, opt);
    int rc = xml_read_excel_worksheet(path, opt);
    if (rc || opt->nocompress || !opt->sheetseen || nvar == 0) return rc;
    // compress every variable, its notes suppressed: part of the reading, so the data read
    // stay as unchanged as the reader left them.
    keep lev(s_outlev, s_outlev == SHOW_NONE ? u8{SHOW_NONE} : u8{SHOW_ERRORS});
    keep<int> changed(updata);
    settok("");
    resetparse();
    return compress();
}

}  // namespace

// xmlsave filename [if] [in] [, options] | xmlsave varlist using filename [if] [in] [, options]
int xmlsave() {
    tokposdf start;
    stattok(&start);
    const bool hu = line_has_using();
    const std::string line = hu ? std::string(start.c_ptr ? start.c_ptr : "") : "using " + std::string(start.c_ptr ? start.c_ptr : "");
    settok(line.c_str());
    cmdline range;
    if (int rc = parse({.vable = hu ? ABLE_REQUIRED : ABLE_OPTIONAL, .opable = ABLE_OPTIONAL, .uable = ABLE_REQUIRED}, &range)) return rc;
    xmloptsdf opt;
    opt.first = range.first;
    opt.last = range.last;
    for (int i = 0; i < range.nvars; i++)
        if (range.var(i) > 0 && !isesample(range.var(i))) opt.vars.push_back(range.var(i));
    if (opt.vars.empty()) return error(RC_NOTFOUND);
    if (nobs == 0) {
        errsay(RC_NOOBS_NOTE);
        return RC_NOOBS_NOTE;
    }
    const bool replace = findopt("replace", 7, 0) != 0;
    opt.legible = findopt("legible", 3, 0) != 0;
    opt.dtd = findopt("dtd", 3, 0) != 0;
    const std::string d = optarg32("doctype", 3);
    opt.doctype = d.empty() ? "dta" : d;
    if (int rc = chkdoctype(opt.doctype)) return rc;
    if (int rc = chkopt()) return rc;
    dflttype("xml");
    const std::string path = filesp;
    return xmlsave_u(path.c_str(), opt, replace);
}

// xmluse filename [, options] | xmluse varlist using filename [, options]
int xmluse() {
    // The data in memory and the value labels are dropped (with clear) only once the file is
    // known to be readable, so that the dataset loaded shows the labels of its file.
    const bool clear = clearasked();
    tokposdf start;
    stattok(&start);
    const bool hu = line_has_using();
    const std::string line = hu ? std::string(start.c_ptr ? start.c_ptr : "") : "using " + std::string(start.c_ptr ? start.c_ptr : "");
    settok(line.c_str());
    cmdline parsed;
    if (int rc = parse({.vable = hu ? ABLE_REQUIRED : ABLE_NOTALLOWED, .opable = ABLE_OPTIONAL, .uable = ABLE_REQUIRED}, &parsed)) return rc;
    if (!clear && (nobs > 0 || nvar > 0)) return error(RC_NOTEMPTY);
    xmloptsdf opt;
    findopt("clear", 5, 0);
    opt.firstrow = findopt("firstrow", 5, 0) != 0;
    opt.missing = findopt("missing", 4, 0) != 0;
    opt.allstring = findopt("allstring", 3, 0) != 0;
    opt.datestring = findopt("datestring", 4, 0) != 0;
    opt.nocompress = findopt("nocompress", 6, 0) != 0;
    opt.sheet = optarg32("sheet", 5);
    opt.sheetgiven = !opt.sheet.empty();
    opt.cells = optarg32("cells", 4);
    const std::string d = optarg32("doctype", 3);
    if (!d.empty()) {
        if (int rc = chkdoctype(d)) return rc;
        opt.doctype = d;
    }
    if (int rc = chkopt()) return rc;
    dflttype("xml");
    const std::string path = filesp;
    if (int rc = xmluse_check(path.c_str(), &opt, d.empty(), clear)) return rc;
    // The data in memory come back when a Break stops the reading.
    breakcopy before(clear);
    if (clear) drop_all(1);
    // A file that fails to read, by a code or a failed allocation, leaves no half-read data.
    bool ok = false;
    onexit undo([&] {
        if (ok) return;
        macresave("S_FN", "");
        macresave("S_FNDATE", "");
        drop_all(1);
    });
    const int rc = xmluse_u(path.c_str(), &opt);
    ok = rc == 0;
    return before.ended(rc);
}

}  // namespace dorir
