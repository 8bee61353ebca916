// The pref command, which works on preference stores of its own in three slots (indir, the
// store: engine/kernel/prefs.h): pref open DIR FILE, pref close|write|cache|dump #,
// pref save # SECTION KEY TEXT, pref get # SECTION KEY (r(s)), pref encrypt|decrypt TEXT.
#include <cstdint>
#include <cstring>
#include <string>

#include "engine/base/errors.h"
#include "engine/data/checks.h"
#include "engine/data/results.h"
#include "engine/kernel/handlers.h"
#include "engine/kernel/prefprotect.h"
#include "engine/kernel/prefs.h"
#include "engine/output/spout.h"
#include "engine/parse/tokenizer.h"

namespace dorir {

// A word of at most max characters (quotes stripped); empty when absent or too long.
static bool prefword(std::string* out, size_t max) {
    // Reads the line directly from the token position and not through gettok, so only a blank or a
    // quote ends a word and a path stays in one piece.
    const char* p = wheretok();
    while (*p == ' ') p++;
    std::string w;
    if (*p == '"') {
        // There is no escape for a quote inside a quoted word: the next one closes it. Without a
        // closing quote the position stays where it was.
        const char* q = std::strchr(p + 1, '"');
        if (!q) return false;
        w.assign(p + 1, q);
        settok(q + 1);
    } else {
        const char* q = p;
        while (*q && *q != ' ') q++;
        w.assign(p, q);
        settok(q);
    }
    // The position has already moved past the word when this check fails, but *out keeps its old
    // value. A quoted empty word counts as absent.
    if (w.empty() || w.size() > max) return false;
    *out = w;
    return true;
}

// Takes a token from the line to find out, so it has to come last, after the words a subcommand
// expects.
static bool atend() { return *gettok(prsestd) == 0; }

// Reads a slot number and gives back the open store in it; on failure the error has been issued
// and neither output is set.
static int prefslot(prefstoredf** out, int* slot) {
    std::string w;
    if (!prefword(&w, 32)) return error(RC_SYNTAX);
    int n;
    // The order matters: n is valid only if the conversion succeeded, and indir[n] may be read
    // only after the range check. So 3 is refused by its range, and 1 is refused while slot 1 is
    // empty.
    if (cnvstoi(w.c_str(), &n) || n < 0 || n > 2 || !indir[n]) return error(RC_SYNTAX);
    *out = indir[n];
    *slot = n;
    return 0;
}

// Shows where a text begins and ends, blanks included. The text is passed to spout21 by itself and
// never as a spoutf format.
static void bars(const std::string& a) {
    spout21("|");
    spout21(a.c_str());
    spout21("|");
}

// Subcommand words are compared in full, without abbreviations. Each branch reads all its words
// and checks the end of the line before it acts, so a syntax error leaves stores and slots as they
// were.
int prefcmd() {
    std::string sub = gettok(prsestd);
    prefstoredf* s = nullptr;
    int slot = 0;
    std::string sec, key, text;
    if (sub == "open") {
        std::string dir, file;
        if (!prefword(&dir, 498) || !prefword(&file, 32) || !atend()) return error(RC_SYNTAX);
        int free = -1;
        // Takes the lowest empty slot: with 0 and 2 in use it finds 1. The search comes before
        // prefopen, so no store is opened that has no slot to go to.
        for (int i = 0; i < 3 && free < 0; i++)
            if (!indir[i]) free = i;
        if (free < 0) {
            spout21("too many stored values\n");
            return error(RC_SYNTAX);
        }
        prefstoredf* p = prefopen(dir.c_str(), file.c_str());
        spoutf("prefopen(basedir, basename) = %x\n", static_cast<unsigned>(reinterpret_cast<uintptr_t>(p)));
        // A failed open fills no slot and still returns 0; the zero pointer printed above is its
        // only sign.
        if (!p) return 0;
        indir[free] = p;
        spoutf("(refer to as %d)\n", free);
        return 0;
    }
    if (sub == "close") {
        if (int rc = prefslot(&s, &slot)) return rc;
        if (!atend()) return error(RC_SYNTAX);
        prefclose(s);
        // An empty slot is what marks it as free for open and makes prefslot refuse it, so the
        // closed store must not stay here.
        indir[slot] = nullptr;
        return 0;
    }
    if (sub == "write") {
        if (int rc = prefslot(&s, &slot)) return rc;
        if (!atend()) return error(RC_SYNTAX);
        // A failure is reported as text only; the return code stays 0, here and in save.
        if (prefwrite(s)) spout21("failed\n");
        return 0;
    }
    if (sub == "save") {
        if (int rc = prefslot(&s, &slot)) return rc;
        // Text with blanks must be quoted: in "save 0 A B two words" the text is "two", and the
        // leftover "words" fails atend.
        if (!prefword(&sec, 32) || !prefword(&key, 32) || !prefword(&text, 498) || !atend()) return error(RC_SYNTAX);
        if (prefsave(s, sec.c_str(), key.c_str(), text.c_str())) spout21("failed\n");
        return 0;
    }
    if (sub == "get") {
        if (int rc = prefslot(&s, &slot)) return rc;
        if (!prefword(&sec, 32) || !prefword(&key, 32) || !atend()) return error(RC_SYNTAX);
        // Comes after parsing, so a syntax error keeps the earlier r() results.
        rclear();
        char b[PREF_TEXT_MAX + 1];
        prefget(s, sec.c_str(), key.c_str(), "", b, sizeof b);
        bars(b);
        newline();
        // Empty text prints as two bars and stores no r(s), which the clearing above has already
        // removed.
        if (*b) rmacsave("s", b);
        return 0;
    }
    if (sub == "cache") {
        if (int rc = prefslot(&s, &slot)) return rc;
        if (!atend()) return error(RC_SYNTAX);
        const prefcachedf* c = &s->cache;
        spoutf("n=%d  cpos=%d\n", c->n, c->cpos);
        for (int i = 0; i < c->n; i++) {
            // Entries are printed in the sequence given by order; the line shows the position and
            // then the entry's own index. Section, key and text are offsets into the shared
            // strings buffer.
            const prefcacheentrydf& e = c->entries[c->order[i]];
            spoutf("%d. %d ", i, c->order[i]);
            bars(c->strings + e.section);
            spout21(" ");
            bars(c->strings + e.key);
            spout21(" ");
            bars(c->strings + e.text);
            if (newline()) return 1;
        }
        return 0;
    }
    if (sub == "dump") {
        if (int rc = prefslot(&s, &slot)) return rc;
        if (!atend()) return error(RC_SYNTAX);
        spout21("File:\n");
        spoutf("   basedir:  |%s|\n", s->basedir);
        spoutf("  basefile:  |%s|\n", s->basefile);
        spoutf("fileexists:  %d\n", s->fileexists);
        spoutf("   updated:  %d\n", s->updated);
        spoutf("   tmpfino:  %d\n", s->tmpfino);
        // A negative descriptor is shown as 0.
        spoutf("     tmpfd:  %d\n", s->tmpfd < 0 ? 0 : s->tmpfd);
        spoutf("  t exists:  %d\n", s->t_exists);
        spout21("Cache:\n");
        spoutf("         n:  %d\n", s->cache.n);
        spoutf("      cpos:  %d\n", s->cache.cpos);
        return 0;
    }
    if (sub == "encrypt" || sub == "decrypt") {
        if (!prefword(&text, 498) || !atend()) return error(RC_SYNTAX);
        std::string out;
        int rc = sub == "encrypt" ? pref_protect(text, PROTECT_USER, &out) : pref_unprotect(text, PROTECT_USER, &out);
        if (rc) {
            spout21("FAILURE\n");
            return 4039;
        }
        bars(out);
        newline();
        // Encrypted text is printed a second time on a line of its own without the bars; decrypted
        // text appears only between them.
        if (sub == "encrypt") {
            spout21(out.c_str());
            newline();
        }
        return 0;
    }
    return error(RC_SYNTAX);
}

}  // namespace dorir
