// The translator extension map and the transmap command: up to ten mappings of an input
// extension to another (kvhlp to zazi by default), applied in slot order when translate builds
// a translator's name from the file extensions, and kept in the preference store under
// "trmap0" .. "trmap9".
#include <cstring>
#include <string>

#include "commands/kernel/transmapcmd.h"
#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/loopstate.h"
#include "engine/base/reset.h"
#include "engine/data/checks.h"
#include "engine/data/results.h"
#include "engine/kernel/handlers.h"
#include "engine/kernel/prefs.h"
#include "engine/kernel/transl.h"
#include "engine/output/spout.h"
#include "engine/parse/tokenizer.h"

namespace dorir {

namespace {

// Fixes the range of preference sections too: save and load both walk slots 0 to 9.
constexpr int TRMAP_N = 10;    // slots
constexpr size_t TRMAP_EXT = 32;  // characters of an extension (longer ones are cut)

// A slot's texts count only while inuse is set; removing a mapping clears the flag and leaves the
// texts behind.
struct trmapentrydf {
    u8 inuse = 0;      // the slot holds a mapping
    std::string from;  // the extension replaced, without its dot
    std::string to;    // the extension put in its place
};

trmapentrydf trmap[TRMAP_N];

// Gives typed and stored extensions one form, so that the exact comparisons elsewhere can match.
// One leading dot goes before the length cut, so ".hlp" becomes "hlp" and "." becomes empty.
std::string ext(std::string w) {
    if (!w.empty() && w[0] == '.') w.erase(0, 1);
    if (w.size() > TRMAP_EXT) w.resize(TRMAP_EXT);
    return w;
}

void transmap_init() {
    trmap[0].inuse = 1;
    trmap[0].from = "kvhlp";
    trmap[0].to = "zazi";
    trmap[1].from = "hlp";
    trmap[1].to = "zazi";
    for (int i = 2; i < TRMAP_N; i++) trmap[i].inuse = 0;
}

// Does nothing without an open preference store. For a free slot just the flag is written, since
// loading stops at a zero flag and never reads the texts.
void transmap_save() {
    if (!prefH) return;
    for (int i = 0; i < TRMAP_N; i++) {
        std::string sec = "trmap" + std::to_string(i);
        prefsave(prefH, sec.c_str(), "inuse", std::to_string(trmap[i].inuse).c_str());
        if (!trmap[i].inuse) continue;
        prefsave(prefH, sec.c_str(), "from", trmap[i].from.c_str());
        prefsave(prefH, sec.c_str(), "to", trmap[i].to.c_str());
    }
}

// Overlays the stored values on the map as it stands: a missing or unreadable value leaves the
// slot's present one, so the defaults survive an empty store.
void transmap_load() {
    if (!prefH) return;
    for (int i = 0; i < TRMAP_N; i++) {
        std::string sec = "trmap" + std::to_string(i);
        char b[80];
        prefget(prefH, sec.c_str(), "inuse", "", b, sizeof b);
        int v;
        // Comparing with zero before narrowing keeps a stored 256 from becoming 0 in a byte.
        if (b[0] && !cnvstoi(b, &v)) trmap[i].inuse = static_cast<u8>(v != 0);
        if (!trmap[i].inuse) continue;
        char t[PREF_TEXT_MAX + 1];
        prefget(prefH, sec.c_str(), "from", "", t, sizeof t);
        if (t[0]) trmap[i].from = ext(t);
        prefget(prefH, sec.c_str(), "to", "", t, sizeof t);
        if (t[0]) trmap[i].to = ext(t);
    }
}

// Empties every slot first, because transmap_init leaves the texts of slots 2 to 9 alone.
void transmap_default() {
    for (trmapentrydf& e : trmap) e = trmapentrydf{};
    transmap_init();
}

const resetter reset_here({}, transmap_default);

void heading() {
    keep lev(c_outlev, u8{LEV_TEXT});
    spout21("\nextension          maps to\n");
    spoutkdm("{hline 30}\n");
}

// Dot, extension and padding fill 19 columns, where the heading puts "maps to": "kvhlp" takes 1 +
// 5 + 13.
void row_from(const std::string& from) {
    keep lev(c_outlev, u8{LEV_TEXT});
    spout21(("." + from).c_str());
    int pad = 18 - static_cast<int>(from.size());
    if (pad > 0) dupblnk(pad);
}

// Without a word, lists the slots in use in slot order. With one, shows the first slot that
// matches and does not follow chains as transmap_get does.
int transmap_query() {
    std::string w = gettok(prsestd);
    if (w.empty()) {
        bool any = false;
        for (const trmapentrydf& e : trmap) any = any || e.inuse;
        if (!any) return errret("no mapping defined\n", RC_NOTFOUND);
        heading();
        for (const trmapentrydf& e : trmap) {
            if (!e.inuse) continue;
            row_from(e.from);
            keep lev(c_outlev, u8{LEV_RESULT});
            spout21(("." + e.to + "\n").c_str());
        }
        return 0;
    }
    retval_clear();
    std::string x = ext(w);
    heading();
    row_from(x);
    for (const trmapentrydf& e : trmap)
        if (e.inuse && e.from == x) {
            keep lev(c_outlev, u8{LEV_RESULT});
            spout21(("." + e.to + "\n").c_str());
            retval_set_local("suffix", e.to.c_str());
            return 0;
        }
    {
        keep lev(c_outlev, u8{LEV_TEXT});
        spout21("not mapped\n");
    }
    // An unmapped extension is returned as itself, so r(suffix) is set either way.
    retval_set_local("suffix", x.c_str());
    return 0;
}

// With one extension, frees its slot, and succeeds even if no slot held it. With two, takes the
// first slot that is free or already maps the first extension.
int transmap_define() {
    std::string a = ext(gettok(prsestd));
    if (a.empty()) return error(RC_SYNTAX);
    std::string b = ext(gettok(prsestd));
    if (b.empty()) {
        for (trmapentrydf& e : trmap)
            if (e.inuse && e.from == a) {
                e.inuse = 0;
                break;
            }
        return 0;
    }
    for (trmapentrydf& e : trmap) {
        if (!e.inuse) {
            e.inuse = 1;
            e.from = a;
            e.to = b;
            return 0;
        }
        if (e.from == a) {
            e.to = b;
            return 0;
        }
    }
    // Reached only when all ten slots are in use and none maps this extension; changing an
    // existing mapping still works on a full map.
    return errret("too many mapping defined\n", RC_TOOMANYVALUES);
}

}  // namespace

// One pass, with each slot seeing the result of those before it: a to b in slot 0 and b to c in
// slot 1 turn a into c, but in the opposite slots a stops at b. One pass also means that circular
// mappings end.
void transmap_get(std::string* x) {
    for (const trmapentrydf& e : trmap)
        if (e.inuse && *x == e.from) *x = e.to;
}

// transmap query [ext] | define ext1 [ext2]
int transmap_cmd() {
    if (tr_first) init_tr();
    std::string w = gettok(prsestd);
    if (w.empty()) return error(RC_SYNTAX);
    if (cmdcmp(w.c_str(), "query", 1)) return transmap_query();
    if (cmdcmp(w.c_str(), "define", 3)) return transmap_define();
    return notalow(w.c_str());
}

// Fills the defaults at once, then registers the init, load and save functions with the
// preferences.
void install_transmapcmd() {
    transmap_init();
    sprefs_register({transmap_init, transmap_load, transmap_save});
}

}  // namespace dorir
