// search and lookup: keyword search over the keyword files of the ado path (dorir1.key ..
// dorir15.key, site.key, user.key). A keyword file is records of lines ".e entry", ".t title",
// ".o help topic", ".a author", ".c class", ".k keywords", ".x description" and ".z"
// (historical), separated by blank lines; the records whose keywords (or author or entry)
// match every word typed are listed in the old help format, with dot leaders. With net or all
// the home site's catalogue is searched for the words too (net search); without a home site,
// all lists the keyword files' matches and says that the rest was not searched.
// The search of one keyword file is engine/kernel/kwsearch.cpp.
#include <fcntl.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/base/strutil.h"
#include "engine/data/objnames.h"
#include "engine/data/results.h"
#include "engine/files/fileio.h"
#include "engine/files/urlpath.h"
#include "engine/kernel/adopath.h"
#include "engine/kernel/handlers.h"
#include "engine/kernel/settings.h"
#include "commands/net/netcmds.h"
#include "engine/output/spout.h"
#include "engine/parse/macro.h"
#include "engine/parse/parse.h"
#include "engine/parse/tokenizer.h"
#include "engine/kernel/kwsearch.h"

namespace dorir {

namespace {

// The option of the search's class.
int classopts(lookupdf* st) {
    char b[40];
    findargn("class", 1, b, 35, 1);
    if (b[0]) st->cls = b;
    if (findopt("manual", 3, 0) == 1) st->cls = "manual";
    if (findopt("qbn", 3, 0) == 1) st->cls = "qbn";
    if (findopt("faq", 3, 0) == 1) st->cls = "faq";
    if (findopt("qx", 2, 0) == 1) st->cls = "qx";
    return 0;
}

int mycmdlookup() {
    std::string rest = c_ptr ? c_ptr : "";
    size_t comma = rest.find(',');
    std::string kw = rest.substr(0, comma);
    size_t a = kw.find_first_not_of(' ');
    kw = a == std::string::npos ? "" : kw.substr(a, kw.find_last_not_of(' ') - a + 1);
    if (kw.size() > 399) kw.resize(399);
    if (kw.empty()) return error(RC_SYNTAX);
    c_ptr += comma == std::string::npos ? rest.size() : comma;
    cmdline line;
    if (int rc = parse({.vable = ABLE_NOTALLOWED, .oable = ABLE_NOTALLOWED, .ifable = ABLE_NOTALLOWED, .opable = ABLE_OPTIONAL}, &line)) return rc;
    int where = dorir_searchdefault;
    if (findopt("local", 1, 0) == 1) where = 1;
    if (findopt("net", 1, 0) == 1) where = 2;
    if (findopt("all", 2, 0) == 1) where = 3;
    lookupdf st;
    char using_[500] = "";
    if (where != 2) {
        st.any = findopt("or", 2, 0) == 1;
        st.detail = findopt("detail", 1, 1) != 0;
        if (findopt("author", 1, 0) == 1) st.field = 1;
        if (findopt("entry", 3, 0) == 1) st.field = 2;
        st.exact = findopt("exact", 2, 0) == 1;
        st.historical = findopt("historical", 1, 0) == 1;
        st.separate = findopt("separate", 3, 1) != 0;
        classopts(&st);
        findargn("using", 5, using_, sizeof using_, 1);
    }
    if (int rc = chkopt()) return rc;
    retval_clear();
    killus();
    retval_set_scalar("matches", 0);
    retval_set_scalar("entries", 0);
    {
        keep lev(c_outlev, u8{LEV_TEXT});
        spoutkdm("\n{title:Keyword search}\n\n");
        spoutkdm(("{p 8 19} Keywords:  {res}" + kw + "{txt}{p_end}\n").c_str());
        if (where != 2) {
            spoutkdm("{p 10 19} Search: {res} (1) Official help files, FAQs, Examples, QXs, and QBNs");
            if (where == 3) spoutkdm("{break}(2) Web resources from Dorir and from other users");
            spoutkdm("{txt}{p_end}\n\n{title:Search of official help files, FAQs, Examples, QXs, and QBNs}\n");
        } else {
            spoutkdm("{p 10 19} Search: {res} (1) Web resources from Dorir and from other users {txt}{p_end}\n");
        }
        spoutkdm("\n");
    }
    FixWords(kw, &st.words, false);
    if (where != 2) {
        std::vector<std::string> files;
        if (using_[0]) {
            std::string path;
            if (!std::strchr(using_, '/')) {
                // A name of the ado path's folders, with or without its suffix.
                std::string base = using_;
                if (base.size() > 4 && base.compare(base.size() - 4, 4, ".key") == 0) base.resize(base.size() - 4);
                if (!srchado(base.c_str(), "key", 1, &path)) return fierr(RC_FILENOTFOUND, (base + ".key").c_str());
            } else {
                copyz(filesp, using_);
                dflttype("key");
                path = filesp;
            }
            files.push_back(path);
        } else {
            for (int n = 1; n <= 17; n++) {
                std::string name = n <= 15 ? "dorir" + std::to_string(n) : n == 16 ? "site" : "user", path;
                if (srchado(name.c_str(), "key", 1, &path)) files.push_back(path);
            }
        }
        for (const std::string& f : files)
            if (int rc = ProcessFile(&st, f)) return rc;
        keep lev(c_outlev, u8{LEV_TEXT});
        // A search that lists nothing says so, as the net search does.
        if (st.matches == 0) spout21("no matches\n");
        newline();
    }
    if (where != 1) {
        {
            keep lev(c_outlev, u8{LEV_TEXT});
            spoutkdm("\n{title:Web resources from Dorir and other users}\n\n");
        }
        if (where == 3 && homesite().empty()) {
            // Without a home site the keyword files' matches stand alone (net alone has nothing
            // to search and says so with its code).
            keep lev(c_outlev, u8{LEV_TEXT});
            spout21("no download site is configured: the web resources were not searched\n");
        } else {
            // The keywords, word by word as the net search reads them, searched in every
            // catalogue of the home site.
            std::vector<std::string> words;
            settok(kw.c_str());
            for (std::string w = gettok(prsestd); !w.empty(); w = gettok(prsestd)) words.push_back(w);
            if (int rc = netsearch(0, words, "", "bds", 0, 0)) return rc;
        }
    }
    keep lev(c_outlev, u8{LEV_TEXT});
    spout21("\n(end of search)\n");
    retval_reset_scalar("matches", static_cast<double>(st.matches));
    retval_reset_scalar("entries", static_cast<double>(st.entries));
    return 0;
}

}  // namespace

int cmdlookup() {
    int rc = mycmdlookup();
    spoutsetkdmlweak();
    return rc;
}

}  // namespace dorir
