// Preservation of the data in memory and its restore, for the preserve and restore commands and
// for the restore that ends a program or do-file level (see engine/files/dta/preserve.h; the
// commands are commands/files/dta/preservecmd.cpp). It stands beside the dataset file it writes and reads.
//
// The preserve record (payload of a kind-16 object named by the counter value c):
//   u64 memory size at preserve time | i32 updata | u8 saved | u8 saved again |
//   char[18] S_FNDATE | S_FN with its NUL
// The data go to the temporary file of counter value c + 1.
#include "engine/files/dta/preserve.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <unistd.h>

#include "engine/base/guards.h"
#include "engine/data/dataset.h"
#include "engine/data/dm.h"
#include "engine/data/drop.h"
#include "engine/data/memory.h"
#include "engine/files/dta/dta.h"
#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/loopstate.h"
#include "engine/base/tmpnames.h"
#include "engine/output/spout.h"
#include "engine/parse/macro.h"
#include "engine/parse/options.h"
#include "engine/parse/parse.h"
#include "engine/base/reset.h"

namespace dorir {

int psvfctr = -1;

// The preserved copy lives in the store and among the temporary files, which go with theirs.
static const resetter reset_here({psvfctr});

namespace {

constexpr size_t HDRLEN = 8 + 4 + 1 + 1 + 18;  // bytes before S_FN

struct psvhdrdf {
    u64 memsize;      // data memory at preserve time
    i32 updata;       // the changed counter
    u8 saved;         // the data were written to the temporary file
    char stamp[18];   // S_FNDATE
    std::string fn;   // S_FN
};

std::string recname(int c) { return std::to_string(c); }

int savehdr(int c, const psvhdrdf& h) {
    std::string rec(HDRLEN, '\0');
    std::memcpy(rec.data(), &h.memsize, 8);
    std::memcpy(rec.data() + 8, &h.updata, 4);
    rec[12] = static_cast<char>(h.saved);
    rec[13] = static_cast<char>(h.saved);
    std::memcpy(rec.data() + 14, h.stamp, 18);
    rec += h.fn;
    rec.push_back('\0');
    while (void* p = dmfind0(recname(c).c_str(), DM_PRESERVE)) dmrm(p);
    return dmsave(recname(c).c_str(), DM_PRESERVE, static_cast<int>(h.fn.size() + 1), rec.data(), rec.size()) ? 0
                                                                                                               : 950;
}

bool rstrhdr(int c, psvhdrdf* h) {
    void* p = dmfind0(recname(c).c_str(), DM_PRESERVE);
    if (!p || dmheader(p)->size < HDRLEN + 1) return false;
    const char* r = static_cast<const char*>(p);
    std::memcpy(&h->memsize, r, 8);
    std::memcpy(&h->updata, r + 8, 4);
    h->saved = static_cast<u8>(r[12]);
    std::memcpy(h->stamp, r + 14, 18);
    h->stamp[17] = 0;
    h->fn.assign(r + HDRLEN, strnlen(r + HDRLEN, dmheader(p)->size - HDRLEN));
    return true;
}

void rmhdr(int c) {
    while (void* p = dmfind0(recname(c).c_str(), DM_PRESERVE)) dmrm(p);
}

// S_FN and S_FNDATE set to fn and stamp (emptied first).
void putnames(const std::string& fn, const char* stamp) {
    macresave("S_FN", "");
    macresave("S_FNDATE", "");
    if (!fn.empty()) macresave("S_FN", fn.c_str());
    if (stamp[0]) macresave("S_FNDATE", stamp);
}

// S_FN and S_FNDATE as the record has them.
void putnames(const psvhdrdf& h) { putnames(h.fn, h.stamp); }

// The temporary file's name as the file name of the dataset readers and writers (the private
// temporary directory's paths are far shorter than the 499 characters of filesp).
void setfilesp(const char* name) {
    size_t n = strnlen(name, sizeof filesp - 1);
    std::memcpy(filesp, name, n);
    filesp[n] = 0;
}

std::string tmpname(int c) {
    char buf[TMPFN_LEN];
    remktmpfn(buf, c + 1 >= TMPFCTR_WRAP ? 1 : c + 1);
    return buf;
}

}  // namespace

int syspreserve(int save) {
    if (psvfctr != -1) return error(RC_PRESERVED);
    const int c = tmpfctr;
    psvhdrdf h{};
    h.memsize = totalmemory;
    h.updata = updata;
    h.saved = static_cast<u8>(save ? 1 : 0);
    const char* stamp = macptr("S_FNDATE");
    std::snprintf(h.stamp, sizeof h.stamp, "%s", stamp ? stamp : "");
    const char* fn = macptr("S_FN");
    h.fn = fn ? fn : "";
    if (int rc = savehdr(c, h)) return error(rc);
    if (save) {
        char buf[TMPFN_LEN];
        mktmpfn(buf);
        setfilesp(buf);
        int rc;
        {
            keep quiet(s_outlev);
            if (s_outlev < SHOW_ERRORS) s_outlev = SHOW_ERRORS;
            rc = syssave({.replace = true, .labels = true, .orphans = true, .all = true});
        }
        putnames(h);
        updata = h.updata;
        if (rc) {
            rmhdr(c);
            return rc;
        }
    }
    psvfctr = c;
    putnames(h);
    updata = h.updata;
    return 0;
}

int restore(int flags) {
    if (psvfctr == -1) return error(RC_NOTHINGTORESTORE);
    const bool discard = (flags & 2) != 0;
    const bool keeppsv = (flags & 4) != 0;
    const int c = psvfctr;
    psvhdrdf h{};
    if (!rstrhdr(c, &h)) {
        // The record went missing: nothing can be restored.
        psvfctr = -1;
        return error(RC_NOTHINGTORESTORE);
    }
    int rc = 0;
    bool filegone = false;  // the preserved copy cannot be read: trying again cannot help
    bool kept = false;      // the data in memory were left as they are
    if (!discard) {
        if (h.saved) {
            const std::string file = tmpname(c);
            // The copy is opened and its header read before anything changes: a copy that is gone
            // or cannot be read leaves the data in memory with their name and changed state, where
            // emptying them first would lose both the data and the copy.
            {
                keep quiet(s_outlev, SHOW_NONE);
                dtareaderdf r;
                rc = dta_open(&r, file.c_str());
            }
            if (rc) {
                filegone = kept = true;
                if (::access(file.c_str(), F_OK) != 0) rc = RC_FILENOTFOUND;
            } else {
                putnames(h);
                keep quiet(s_outlev, SHOW_NONE);
                setfilesp(file.c_str());
                rc = sysuse({.clear = true, .labels = true});
                filegone = rc >= 600 && rc < 700;
                if (rc && !filegone && h.memsize != totalmemory && !news_realloc(h.memsize)) {
                    setfilesp(file.c_str());
                    rc = sysuse({.clear = true, .labels = true});
                    filegone = rc >= 600 && rc < 700;
                }
            }
            if (rc) {
                if (!kept) drop_all(1);
                keep lev(c_outlev, u8{LEV_ERROR});
                if (rc == RC_FILENOTFOUND)
                    spoutkdm("unable to restore data: the preserved copy of the data is gone (file not found)\n");
                else if (filegone)
                    spoutkdm("unable to restore data: the preserved copy of the data cannot be read\n");
                else
                    spoutkdm("unable to restore data due to insufficient memory; try {cmd:discard} first\n");
                if (kept) spoutkdm("the data in memory are left as they are\n");
                spoutflush();
            }
            i_nvar = nvar;
        }
        if (!kept) {
            putnames(h);
            updata = h.updata;
        }
    }
    // A load that failed for want of memory keeps the preservation, so that restore can be tried
    // again once memory is freed; one whose file is gone or unreadable ends it.
    if (keeppsv || (rc && !filegone)) return rc;
    if (rc) {
        ::unlink(tmpname(c).c_str());
        rmhdr(c);
        psvfctr = -1;
        return rc;
    }
    if (h.saved) ::unlink(tmpname(c).c_str());
    rmhdr(c);
    psvfctr = -1;
    return 0;
}

// ---- the copy kept while a command replaces the data ------------------------------------------

breakcopy::breakcopy(bool wanted) : unwinding_(std::uncaught_exceptions()) {
    const bool data = nvar || nobs;
    if (data && !wanted) return;
    // With no data the value-label sets are all there is to keep (readers that clear drop them).
    empty_ = !data && !dmnext(nullptr, {}, DM_VLABEL, nullptr);
    if (empty_) return;
    const char* fn = macptr("S_FN");
    const char* date = macptr("S_FNDATE");
    fn_ = fn ? fn : "";
    date_ = date ? date : "";
    updata_ = updata;
    char buf[TMPFN_LEN];
    mktmpfn(buf);
    {
        // The writer names the file in filesp and takes it as the data's file: the command's
        // name and the data's own come back.
        const std::string name = filesp;
        onexit back([&] {
            setfilesp(name.c_str());
            putnames(fn_, date_.c_str());
            updata = updata_;
        });
        // A Break while the copy is written waits for the command, which then puts it back.
        const int was = setbreak(0);
        onexit checking([was] { setbreak(was); });
        setfilesp(buf);
        // A copy that cannot be written (a full temporary folder) is the command's own affair:
        // it goes on without a word, and only a Break tells.
        keep quiet(s_outlev, SHOW_NONE);
        if (syssave({.replace = true, .labels = true, .orphans = true, .all = true})) {
            nocopy_ = true;
            return;
        }
    }
    path_ = buf;
}

breakcopy::~breakcopy() noexcept(false) {
    tmpguard file(path_);
    if (whole_ || !stopflag || std::uncaught_exceptions() > unwinding_) return;
    if (empty_) {
        drop_all(0);
        return;
    }
    if (nocopy_) {
        // Without the copy the data before cannot come back: no data rather than part of them.
        drop_all(0);
        i_nvar = nvar;
        keep lev(c_outlev, u8{LEV_ERROR});
        spoutkdm("unable to put back the data in memory before the Break\n");
        return;
    }
    if (path_.empty()) return;
    // The Break stays pending for what runs the command, and cannot cut the load short.
    const int was = setbreak(0);
    onexit back([was] { setbreak(was); });
    int rc;
    {
        keep quiet(s_outlev, SHOW_NONE);
        setfilesp(path_.c_str());
        rc = sysuse({.clear = true, .labels = true});
    }
    i_nvar = nvar;
    if (rc) {
        keep lev(c_outlev, u8{LEV_ERROR});
        spoutkdm("unable to put back the data in memory before the Break\n");
        return;
    }
    putnames(fn_, date_.c_str());
    updata = updata_;
}

}  // namespace dorir
