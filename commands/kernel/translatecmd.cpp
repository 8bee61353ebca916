// The translate and translator commands: translate input output [, translator(name) replace
// name(window) options] builds or takes the translator's name, opens the input, and runs the
// translator of the table (transl.h); translator query|set|reset shows and changes the stored
// settings. In dorir-wx a name whose part after "2" is a defined printer stands for that
// printer, and the output "__PRINT" goes through a temporary file to its print command.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>
#include <unistd.h>

#include "commands/kernel/transmapcmd.h"
#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/platform.h"
#include "engine/base/tmpnames.h"
#include "engine/files/fileio.h"
#include "engine/files/urlpath.h"
#include "engine/kernel/trgph.h"
#include "engine/kernel/handlers.h"
#include "engine/kernel/shell.h"
#include "engine/kernel/transl.h"
#include "engine/kernel/trtextps.h"
#include "engine/output/spout.h"
#include "engine/parse/options.h"
#include "engine/parse/parse.h"
#include "engine/parse/tokenizer.h"

namespace dorir {

namespace {

int errs(const std::string& text, int rc) { return errret((text + "\n").c_str(), rc); }

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The extension of a file name, lower-cased, without its dot.
std::string kindof(const char* name) {
    std::string s = pathgetsuffix(name, 33);
    if (!s.empty() && s[0] == '.') s.erase(0, 1);
    return lower(s);
}

// The name as the console's printer definitions read it (the window program prints itself).
std::string printer_name(const std::string& name) {
    return dorir_console && consolecmd.printer_get ? consolecmd.printer_get(name) : name;
}

std::string printer_command(const char* file) {
    return consolecmd.printer_get_cmd ? consolecmd.printer_get_cmd(file) : "";
}

// Runs the translator e on the input (fd, or -1 for a window) into outname.
int run(const trentrydf& e, int infd, const std::string& outname, int mode, const std::string& gname, int quiet) {
    gpsstatedf* st = e.eps ? &trgph2eps : &trgph2ps;
    switch (e.family) {
    case TRF_TEXT: return tr_2text(infd, outname.c_str(), mode, trtext_record(e.code), e.code, quiet);
    case TRF_PS: return tr_2ps(infd, outname.c_str(), mode, trps_record(e.code), e.code, quiet);
    case TRF_GPHPS: return tr_gph2ps(infd, outname.c_str(), mode, st, quiet);
    case TRF_GRAPHPS: return tr_Graph2ps(gname.c_str(), outname.c_str(), mode, st, quiet);
    case TRF_GPHPDF: return tr_gph2pdf(infd, outname.c_str(), mode);
    case TRF_GRAPHPDF: return tr_Graph2pdf(outname.c_str(), mode);
    case TRF_GPHPRN: return tr_gph2prn(infd, outname.c_str(), mode);
    case TRF_GRAPHPRN: return tr_Graph2prn(outname.c_str(), mode);
    case TRF_BITMAP: return tr_bitmap(gname.c_str(), outname.c_str(), mode, e.code);
    case TRF_PRN: return tr_2prn(infd, outname.c_str(), mode, trps_record(e.code), e.code);
    case TRF_WINPRN: return tr_win2prn(outname.c_str(), mode, trps_record(e.code), e.code);
    case TRF_WINTEXT: return tr_win2txt(gname.c_str(), outname.c_str(), mode, trtext_record(e.code), e.code);
    case TRF_WINPS: return tr_win2ps(gname.c_str(), outname.c_str(), mode, trps_record(e.code), e.code);
    }
    return RC_NOTFOUND;
}

}  // namespace

// translate input output [, options]
int translate_cmd() {
    if (tr_first) init_tr();
    char in[500], out[500];
    if (int rc = gettokfn(in)) return error(rc);
    bool window = in[0] == '@';
    std::string inkind = window ? std::string(in + 1).substr(0, 32) : kindof(in);
    bool print = false;
    std::string outkind;
    if (std::strcmp(gettok(prsestd), "__PRINT") == 0) {
        print = true;
        out[0] = 0;
        outkind = "prn";
    } else {
        ungettok();
        if (int rc = gettokfn(out)) return error(rc);
        outkind = kindof(out);
    }
    cmdline line;
    if (int rc = parse({.vable = ABLE_NOTALLOWED, .oable = ABLE_NOTALLOWED, .ifable = ABLE_NOTALLOWED, .opable = ABLE_OPTIONAL}, &line)) return rc;
    int replace = findopt("replace", 7, 0) == 1;
    name_t given;
    findargname("translator", 1, given);
    name_t nm;
    findargname("name", 4, nm);
    std::string gname = nm[0] ? get_gname(nm) : "";
    std::string tname;
    if (given[0]) {
        tname = given;
        if (window && tname.compare(0, inkind.size(), inkind) != 0)
            return errs("@" + inkind + " and translator " + tname + " do not match", 198);
    } else {
        if (inkind.empty() || outkind.empty()) return errs("translator option required", 198);
        transmap_get(&inkind);
        tname = inkind + "2" + outkind;
    }
    tname = printer_name(tname);
    // The graph windows' translators write files only: printing to them names no file.
    if (const trentrydf* w = tr_lookup(tname.c_str()); w && print && tr_windowfamily(w->family)) {
        if (w->family == TRF_GPHPDF || w->family == TRF_GPHPRN || w->family == TRF_PRN) {
            int fd = kv_open(in, 0);
            if (fd < 0) return -fd;
            fdguard f(fd);
            return run(*w, fd, "", KV_WRITE, gname, 0);
        }
        return run(*w, -1, "", KV_WRITE, gname, 0);
    }
    if (print && printer_command("").empty()) {
        // Only a defined printer prints; without one there is nothing to hand the file to.
        size_t two = tname.find('2');
        return errs("printer " + (two == std::string::npos ? std::string() : tname.substr(two + 1)) + " not found",
                    198);
    }
    // The input file is closed through the file layer, which also erases a downloaded copy.
    struct inputfile {
        int fd = -1;
        ~inputfile() {
            if (fd >= 0) kv_close(fd);
        }
        int get() const { return fd; }
    } input;
    if (!window) {
        int fd = kv_open(in, 0);
        if (fd < 0) return -fd;
        input.fd = fd;
    }
    const trentrydf* e = tr_lookup(tname.c_str());
    if (!e) return errs("translator " + tname + " not found", 111);
    int mode = KV_WRITE | (replace ? KV_REPLACE : 0);
    if (!print) return run(*e, input.get(), out, mode, gname, 0);
    // Printing: the translation goes to a temporary file handed to the printer's command.
    char tmp[TMPFN_LEN];
    mktmpfn(tmp);
    tmpguard gone(tmp);
    if (int rc = run(*e, input.get(), tmp, KV_WRITE, gname, 1)) return rc;
    return nishell(printer_command(tmp).c_str());
}

namespace {

void trout(const char* name, const char* in, const char* out, bool header) {
    keep lev(c_outlev, u8{LEV_TEXT});
    int n = static_cast<int>(std::strlen(name));
    if (header) spout21(name);
    else spoutkdm((std::string("{dorir translator query ") + name + ":" + name + "}").c_str());
    std::string s(n < 15 ? static_cast<size_t>(15 - n) : 0, ' ');
    int ni = static_cast<int>(std::strlen(in)), no = static_cast<int>(std::strlen(out));
    s += in;
    s += std::string(ni < 30 ? static_cast<size_t>(30 - ni) : 0, ' ');
    s += out;
    s += std::string(no < 30 ? static_cast<size_t>(30 - no) : 0, ' ');
    spout21((s + "\n").c_str());
}

int translator_query_all() {
    keep lev(c_outlev, u8{LEV_TEXT});
    spout21("\n");
    trout("tname", "input", "output", true);
    if (query_rule("{hline 75}")) return 1;
    int n;
    const trentrydf* t = tr_table(&n);
    // The picture translators have no settings, and the PDF names are those of the printer
    // translators: neither has a place in the list.
    std::vector<const trentrydf*> rows;
    for (int i = 0; i < n; i++)
        if (t[i].listed) rows.push_back(&t[i]);
    std::sort(rows.begin(), rows.end(), [](const trentrydf* a, const trentrydf* b) { return a->listed < b->listed; });
    for (size_t i = 0; i < rows.size(); i++) {
        trout(rows[i]->name, rows[i]->input, rows[i]->output, false);
        if (i + 1 == rows.size() || rows[i + 1]->group != rows[i]->group)
            if (query_rule("{hline 75}")) return 1;
    }
    return 0;
}

// The families whose settings are a text, PostScript or printer record.
bool textlike(trfamily f) {
    return f == TRF_TEXT || f == TRF_PS || f == TRF_PRN || f == TRF_WINPRN || f == TRF_WINTEXT || f == TRF_WINPS;
}

// The graph printer translators, whose settings are the printer graph preferences.
int printer_family(trfamily f) { return f == TRF_GPHPRN || f == TRF_GRAPHPRN; }

const trentrydf* lookup_noisy(std::string* name, int* rc) {
    std::string w = gettok(prsestd);
    if (w.empty()) {
        *rc = error(RC_SYNTAX);
        return nullptr;
    }
    *name = printer_name(w);
    const trentrydf* e = tr_lookup(name->c_str());
    if (!e) *rc = errs("translator " + *name + " not found", 111);
    return e;
}

}  // namespace

// translator query [name] | set name setting value | reset name
int translator_cmd() {
    if (tr_first) init_tr();
    std::string w = gettok(prsestd);
    if (w.empty()) return error(RC_SYNTAX);
    std::string name;
    int rc = 0;
    if (cmdcmp(w.c_str(), "query", 1)) {
        if (!*peektok_chr()) return translator_query_all();
        const trentrydf* e = lookup_noisy(&name, &rc);
        if (!e) return rc;
        if (e->family == TRF_BITMAP) return error(RC_SYNTAX);
        if (e->family == TRF_GPHPDF || e->family == TRF_GRAPHPDF) return translator_query_2wmf();
        return textlike(e->family) ? translator_query_text(e->code) : translator_query_gph(printer_family(e->family), e->eps);
    }
    if (w == "set") {
        const trentrydf* e = lookup_noisy(&name, &rc);
        if (!e) return rc;
        if (e->family == TRF_BITMAP) return 0;
        if (e->family == TRF_GPHPDF || e->family == TRF_GRAPHPDF) return translator_set_2wmf();
        return textlike(e->family) ? translator_set_text(e->code) : translator_set_gph(printer_family(e->family), e->eps);
    }
    if (w == "reset") {
        const trentrydf* e = lookup_noisy(&name, &rc);
        if (!e) return rc;
        if (textlike(e->family))
            translator_reset_text(e->code);
        else if (e->family == TRF_GPHPDF || e->family == TRF_GRAPHPDF) translator_reset_2wmf();
        else if (e->family != TRF_BITMAP) translator_reset_gph(printer_family(e->family), e->eps);
        return 0;
    }
    return notalow(w.c_str());
}

}  // namespace dorir
