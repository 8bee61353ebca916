// The Viewer's forms of the net and ado commands, its display of remote help files and of
// files and addresses, and the ring of sites visited in the Viewer (see viewnetcmds.h). The forms
// wrap the commands with the Viewer's own endings: a link that looks a failure's code up, and
// a link back to the previous page.
#include <array>
#include <memory>
#include <cstring>
#include <string>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/base/reset.h"
#include "engine/base/tmpnames.h"
#include "engine/files/fileio.h"
#include "engine/files/kvcopy.h"
#include "engine/files/urlpath.h"
#include "engine/kernel/adopath.h"
#include "engine/kernel/kernel.h"
#include "commands/net/netcmds.h"
#include "engine/net/netlist.h"
#include "engine/net/netsite.h"
#include "engine/net/stsio.h"
#include "commands/net/viewnetcmds.h"
#include "engine/net/viewnet.h"
#include "engine/output/kdm.h"
#include "engine/output/spout.h"
#include "engine/parse/tokenizer.h"

namespace dorir {

static std::array<std::string, FROMDIR_RING> fromdirstack;   // sites visited in the Viewer
static int fromdirpos = -1;                                  // the current entry; -1 before the first
static void release() { fromdirstack.fill(""); }
static const resetter reset_here({fromdirpos}, release);

int fromdir_position() { return fromdirpos; }
std::string fromdir_entry(int i) { return i >= 0 && i < FROMDIR_RING ? fromdirstack[static_cast<size_t>(i)] : ""; }

namespace {

// The endings of every form: a failure's code as a link that looks it up, and the way back.
void endings(int rc, bool back) {
    if (rc) {
        spoutkdm("\n");
        spoutkdmf("{search r(%d):r(%d);}\n", rc, rc);
        spoutdiv(2);
    }
    if (back) spoutkdm("({back:click here to return to the previous screen})\n");
}

// Runs a form's work over the request at the text level with its temporary files erased
// afterwards; netorado: the long messages of invalid file names.
template <class F>
int around(const char* request, bool netorado, F work) {
    keep<u8> lev(c_outlev, LEV_TEXT);
    keep<bool> flag(isnetorado, netorado ? true : isnetorado);
    const std::string line = request ? request : "";
    settok(line.c_str());
    const int mark = tmpfctr;
    cmdinit();
    const int rc = work();
    cmdinit();
    rmtmpfn(mark);
    spoutsetkdmlweak();
    return rc;
}

void push_site() {
    if (fromdirpos < 0) {
        fromdirpos = 0;
    } else if (fromdir != fromdirstack[static_cast<size_t>(fromdirpos)]) {
        fromdirpos = (fromdirpos + 1) % FROMDIR_RING;
    }
    fromdirstack[static_cast<size_t>(fromdirpos)] = fromdir;
}

// The command links of text from outside take the kinds that ask before they run.
struct remotelinks {
    kdmdf* k = kdm_cur;
    u8 kv = k ? k->kvkind : 0, vemo = k ? k->vemokind : 0;
    remotelinks() {
        if (k) k->kvkind = 22, k->vemokind = 24;
    }
    ~remotelinks() {
        if (k && kdm_cur == k) k->kvkind = kv, k->vemokind = vemo;
    }
};

// Copies an address to a fresh temporary file (with messages) and opens it; 0 or a code.
int fetch(const std::string& address, std::unique_ptr<stsiodf>& s) {
    char tmp[TMPFN_LEN];
    mktmpfn(tmp);
    if (int rc = kv_usercopyfile(address.c_str(), tmp, 0)) return rc;
    s = std::make_unique<stsiodf>();
    return stsio_open(*s, tmp, 1, 0) ? RC_FILENOTFOUND : 0;
}

int nethelp_u() {
    spoutkdm("\n");
    spoutdiv(2);
    spouthi(2, "display remote help file");
    spoutkdm("\n");
    spoutdiv(2);
    spoutkdm("\n");
    std::string address;
    if (int rc = filenameword(address)) return rc;
    std::unique_ptr<stsiodf> s;
    if (int rc = fetch(address, s)) return rc;
    char line[1024];
    int r = stsio_get(*s, line);
    bool redirected = false;
    if (r > 0 && std::strncmp(line, ".h ", 3) == 0) {
        // The file names another in the same directory, with the suffix of the name asked for.
        std::string name = std::string(line + 3).substr(0, 36);
        const size_t e = name.find_last_not_of(" \t");
        name = e == std::string::npos ? "" : name.substr(0, e + 1);
        const std::string suffix = pathgetsuffix(address.c_str(), 12);
        const size_t slash = address.find_last_of('/');
        const std::string target = (slash == std::string::npos ? "" : address.substr(0, slash + 1)) + name + suffix;
        spoutkdm((address + " redirects to " + target + "\n\n").c_str());
        if (int rc = fetch(target, s)) return rc;
        address = target;
        redirected = true;
    }
    spoutkdm("{p 0 7}\nNote:  Some links below may not work because you have not yet chosen to install this package.\n\n");
    spouthi(2, address.c_str());
    spoutkdm(":\n");
    myspoutsetver(1);
    if (!redirected && r > 0) spoutsite(std::string(line) + "\n");
    bool broke = false;
    while (stsio_get(*s, line) > 0) {
        spoutsite(std::string(line) + "\n");
        if (pollbreak()) {
            broke = true;
            break;
        }
    }
    stsio_close(*s);
    spoutsetkdmlweak();
    if (!broke) {
        spouthi(2, "(remote file ends)");
        spoutkdm("\n");
    }
    spoutdiv(2);
    return broke ? 1 : 0;
}

void viewfunctionerror(const char* request) {
    {
        keep<u8> lev(c_outlev, LEV_TEXT);
        spoutkdm("request was:\n\n");
    }
    {
        keep<u8> lev(c_outlev, LEV_INPUT);
        spout21("view ");
        spout21(request);
        spoutkdm("\n");
    }
    spoutkdm("\n");
}

}  // namespace

int stwnet(const char* request, int act, std::string* again) {
    bool news = false;
    const int rc = around(request, true, [&] { return stnet_u(act, &news, again); });
    endings(rc, !news);
    if (fromdirverified) push_site();
    isnetorado = false;
    return fromdirpos + 2;
}

int stwado(const char* request, int uninstall, int act) {
    const int rc = around(request, true, [&] { return stado_u(uninstall ? 2 : 1, act); });
    endings(rc, true);
    isnetorado = false;
    return rc;
}

int stwnethelp(const char* request) {
    remotelinks remote;
    const int rc = around(request, false, nethelp_u);
    endings(rc, true);
    return rc;
}

void stwreset(int code) {
    if (code <= 1 || code == fromdirpos + 2 || code - 2 >= FROMDIR_RING) return;
    fromdirpos = code - 2;
    const std::string& site = fromdirstack[static_cast<size_t>(fromdirpos)];
    if (site != fromdir) {
        fromdir = site;
        fromdirverified = false;
    }
}

int stwview(const char* request) {
    const std::string req = request ? request : "";
    settok(req.c_str());
    cmdinit();
    std::string name;
    if (int rc = filenameword(name)) {
        viewfunctionerror(req.c_str());
        return error(rc);
    }
    // [, asis zazi help adopath]: the last mode named wins.
    int mode = 0;   // 0 by the suffix, 1 asis, 2 zazi, 3 help
    bool adopath = false;
    std::string w = gettok(prsestd);
    if (!w.empty()) {
        bool ok = w == ",";
        for (w = gettok(prsestd); ok && !w.empty(); w = gettok(prsestd)) {
            if (w == "asis") mode = 1;
            else if (w == "zazi") mode = 2;
            else if (w == "help") mode = 3;
            else if (w == "adopath") adopath = true;
            else ok = false;
        }
        if (!ok) {
            viewfunctionerror(req.c_str());
            return error(RC_SYNTAX);
        }
    }
    const std::string suffix = pathgetsuffix(name.c_str(), 12);
    if (adopath) {
        const std::string bare = name.substr(0, name.size() - suffix.size());
        std::string found;
        const std::string ext = suffix.empty() ? "" : suffix.substr(1);
        if (!srchado(bare.c_str(), ext.c_str(), 1, &found)) {
            viewfunctionerror(req.c_str());
            return fierr(RC_FILENOTFOUND, name.c_str());
        }
        name = found;
    }
    if (mode == 0) {
        if (suffix == ".zazi" || suffix == ".ZAZI") mode = 2;
        else if (suffix == ".kvhlp" || suffix == ".KVHLP" || suffix == ".hlp" || suffix == ".HLP") mode = 3;
        else mode = 1;
    }
    const int fd = kv_open(name.c_str(), KV_NOMSG);
    if (fd < 0) {
        viewfunctionerror(req.c_str());
        return fierr(-fd, name.c_str());
    }
    // An address is text from outside: its command links ask first.
    std::unique_ptr<remotelinks> remote;
    if (pathisurl(name.c_str())) remote = std::make_unique<remotelinks>();
    keep<u8> lev(c_outlev, LEV_TEXT);
    spoutsetkdmlweak();
    spoutkdm("{gr}");
    if (mode == 3) spoutkdm("{k6hlp}\n");
    char buf[512];
    std::string pending;
    long n;
    int blocks = 0;
    bool broke = false;
    // Whole lines go to the renderer, so that a directive is never cut in two.
    while ((n = dorir_read(fd, buf, sizeof buf)) > 0) {
        pending.append(buf, static_cast<size_t>(n));
        const size_t nl = pending.rfind('\n');
        if (nl != std::string::npos) {
            const std::string part = pending.substr(0, nl + 1);
            spoutkdm((mode == 1 ? kdmliteral(part) : part).c_str());
            pending.erase(0, nl + 1);
        }
        if (++blocks % 8 == 0 && pollbreak()) {
            broke = true;
            break;
        }
    }
    if (!broke && !pending.empty()) spoutkdm((mode == 1 ? kdmliteral(pending) : pending).c_str());
    kv_close(fd);
    spoutsetkdmlweak();
    return broke ? 1 : 0;
}

// The Viewer reaches the forms through viewforms (the commands layer's install fills it).
void install_viewnetcmds() {
    viewforms.net = stwnet;
    viewforms.ado = stwado;
    viewforms.nethelp = stwnethelp;
    viewforms.view = stwview;
    viewforms.reset = stwreset;
}

}  // namespace dorir
