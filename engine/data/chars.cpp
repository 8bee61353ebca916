// Characteristics.
#include "engine/data/chars.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/errors.h"
#include "engine/data/checks.h"
#include "engine/data/dataset.h"
#include "engine/base/strutil.h"
#include "engine/data/dm.h"
#include "engine/data/varchange.h"

namespace dorir {

// The characteristic owner[name], or null.
void* charfind(const char* owner, const char* name) {
    // Names are stored in 32 characters and the comparison below stops there, so a longer name
    // would wrongly match the characteristic that shares its first 32.
    if (std::strlen(name) > 32) return nullptr;
    for (void* p = dmfind0(owner, DM_CHAR); p; p = dmnamenext(p, DM_CHAR))
        if (std::strncmp(static_cast<const char*>(p), name, 32) == 0) return p;
    return nullptr;
}

// An internal variable, whose characteristics are no change of the data (s_updata's rule).
static bool internalowner(const char* owner) {
    // "_dta" has to be let through by name because it too begins with "_": "_x" and "(x" are
    // internal, "_dta" and "price" are not.
    return std::strcmp(owner, "_dta") != 0 && (owner[0] == '_' || owner[0] == '(');
}

// The text of the characteristic p.
static std::string_view textof(void* p) {
    // The payload is a 33-byte name field and then the text, so 33 bytes or fewer mean an empty
    // text. The view points into the stored object and is dead once dmrm removes it.
    const size_t have = dmheader(p)->size;
    if (have <= 33) return {};
    const char* text = static_cast<const char*>(p) + 33;
    return {text, strnlen(text, have - 33)};
}

char* charloadshort(const char* owner, const char* name, char* buf, int size) {
    if (size <= 0) return buf;
    buf[0] = 0;
    void* p = charfind(owner, name);
    if (!p) return buf;
    const std::string_view text = textof(p);
    // One byte is kept for the NUL: a text of 20 characters read into a size of 10 gives 9
    // characters.
    const size_t n = std::min(text.size(), static_cast<size_t>(size) - 1);
    std::memcpy(buf, text.data(), n);
    buf[n] = 0;
    return buf;
}

char* charload(const char* owner, const char* name, std::span<char> buf) {
    return charloadshort(owner, name, buf.data(), static_cast<int>(buf.size()));
}

// The comparison with the old text must come before charput, which removes the object that
// textof(old) looks into.
int charsave(const char* owner, const char* name, const char* text) {
    void* old = charfind(owner, name);
    // The new text is cut at the same length as in charput, so an overlong text whose kept part
    // equals the stored one counts as unchanged.
    const std::string_view now(text ? text : "", text ? strnlen(text, CHARLEN - 1) : 0);
    // Removing a characteristic that does not exist is no change either.
    const bool same = old ? textof(old) == now : now.empty();
    if (int rc = charput(owner, name, text)) return rc;
    if (!same && !internalowner(owner)) bumpupdata();
    return 0;
}

int charput(const char* owner, const char* name, const char* text) {
    void* old = charfind(owner, name);
    if (!text || !*text) {
        if (old) dmrm(old);
        return 0;
    }
    // The new text is stored before the old one goes, so a store without memory keeps the old.
    size_t n = strnlen(text, CHARLEN - 1);
    // Room for the name field, the text and its NUL: "abc" takes 33 + 3 + 1 = 37 bytes.
    char* p = static_cast<char*>(dmadd(owner, DM_CHAR, static_cast<int>(n + 1), 33 + n + 1));
    if (!p) return RC_STOREMEM;
    // strncpy writes no NUL after a name of the full 32 characters; the cleared 33rd byte ends it.
    std::memset(p, 0, 33);
    std::strncpy(p, name, 32);
    std::memcpy(p + 33, text, n);
    p[33 + n] = 0;
    if (old) dmrm(old);
    return 0;
}

// Each loop looks up the owner's first object afresh, since the one just removed can't serve as a
// cursor. Nothing here marks the data changed, unlike charsave and charrename.
void charrm(const char* owner) {
    if (!owner) {
        dmzap(DM_CHAR);
        dmzap(DM_VARLABEL);
        return;
    }
    while (void* p = dmfind0(owner, DM_CHAR)) dmrm(p);
    while (void* p = dmfind0(owner, DM_VARLABEL)) dmrm(p);
}

// Works in two passes over a list made beforehand: the first only looks for name clashes, so an
// error leaves both variables untouched, and the second moves. The list is needed because dmrename
// takes each object away from the owner being walked.
int charrename(const char* from, const char* to, int replace) {
    std::vector<void*> mine;
    for (void* p = dmfind0(from, DM_CHAR); p; p = dmnamenext(p, DM_CHAR)) mine.push_back(p);
    for (void* p : mine) {
        void* theirs = charfind(to, static_cast<const char*>(p));
        if (theirs && !replace) {
            std::string n(static_cast<const char*>(p), strnlen(static_cast<const char*>(p), 32));
            return errret(("characteristic " + std::string(to) + "[" + n + "] already exists\n").c_str(), 110);
        }
    }
    for (void* p : mine) {
        if (void* theirs = charfind(to, static_cast<const char*>(p))) dmrm(theirs);
        dmrename(p, to);
    }
    // A move between two internal variables leaves the data unchanged; one ordinary variable on
    // either side is enough to mark it.
    if (!mine.empty() && (!internalowner(from) || !internalowner(to))) bumpupdata();
    return 0;
}

// The cursor is the object itself, so it must still be in the store when the next step is asked
// for. At the end null is returned before namebuf and textbuf are written.
void* charnext(void* cursor, const char* owner, std::span<char> ownerbuf, std::span<char> namebuf,
               std::span<char> textbuf) {
    void* p;
    if (owner)
        p = cursor ? dmnamenext(cursor, DM_CHAR) : dmfind0(owner, DM_CHAR);
    else
        p = dmnext(cursor, ownerbuf, DM_CHAR, nullptr);
    if (!p) return nullptr;
    dmentrydf* e = dmheader(p);
    if (owner) copyz(ownerbuf, e->name);
    const char* c = static_cast<const char*>(p);
    copyz(namebuf, std::string_view(c, strnlen(c, 32)));
    if (!textbuf.empty()) {
        size_t n = e->size > 33 ? strnlen(c + 33, e->size - 33) : 0;
        copyz(textbuf, std::string_view(c + 33, std::min<size_t>(n, CHARLEN - 1)));
    }
    return p;
}

// ---- append and merge -------------------------------------------------------------------------

// "note" followed by an integer 0..9999.
static bool isnoterelated(const char* name) {
    if (std::strncmp(name, "note", 4) != 0) return false;
    int n;
    // cnvstoi leaves n unset when it fails, so its result is tested first. "note0" and "note12"
    // qualify; "note", "notes" and "note10000" do not.
    return !cnvstoi(name + 4, &n) && n >= 0 && n <= 9999;
}

// The held object of owner[name] of a held kind, or null.
static void* heldfind(const char* owner, const char* name, dmkind kind) {
    for (void* p = dmfind0(owner, kind); p; p = dmnamenext(p, kind))
        if (std::strncmp(static_cast<const char*>(p), name, 32) == 0) return p;
    return nullptr;
}

// Lays the object out as charput does, but under a holding kind. A later text for the same name
// replaces the earlier one, and an empty text leaves nothing held.
static int tsave(const char* owner, const char* name, const char* text, dmkind kind) {
    if (void* p = heldfind(owner, name, kind)) dmrm(p);
    if (!text || !*text) return 0;
    size_t n = strnlen(text, CHARLEN - 1);
    char* p = static_cast<char*>(dmadd(owner, kind, 0, 33 + n + 1));
    if (!p) return RC_STOREMEM;
    std::memset(p, 0, 33);
    std::strncpy(p, name, 32);
    std::memcpy(p + 33, text, n);
    p[33 + n] = 0;
    return 0;
}

int charpreproc(const char* owner, const char* name, const char* text, int keepnotes) {
    if (std::strcmp(owner, "_dta") != 0 && !sysfindvar(owner)) return 0;
    // Notes are held even when memory has one of the same number, because postprocnote renumbers
    // them.
    if (isnoterelated(name)) return keepnotes ? tsave(owner, name, text, DM_NOTESTAGE) : 0;
    if (charfind(owner, name)) return 0;
    return tsave(owner, name, text, DM_CHARSTAGE);
}

// The count of notes stored under note0 (of the store or of the held notes), or -1 when it
// is no integer.
static int notecount(const char* text) {
    // A negative count comes back as it stands, so callers test the sign as well as the -1.
    int n;
    if (!*text) return 0;
    if (cnvstoi(text, &n)) return -1;
    return n;
}

// Appends the held notes of owner after the notes in memory, skipping texts already there.
static void postprocnote(const char* owner) {
    // Example: memory holds A and B (note0 is "2") and the held notes are A and C. A is skipped, C
    // becomes note3 and note0 becomes "3".
    void* h0 = heldfind(owner, "note0", DM_NOTESTAGE);
    if (!h0) return;
    int held = notecount(static_cast<const char*>(h0) + 33);
    if (held <= 0) return;
    if (held > 9999) held = 9999;
    std::string buf(CHARLEN, '\0');
    int m = notecount(charload(owner, "note0", buf));
    if (m < 0 || m > 9999) return;
    std::vector<std::string> have;
    // Each text is copied into the list before the next charload overwrites buf. A gap in the
    // numbering gives an empty entry, which matches no held note because tsave stores no empty
    // text.
    for (int k = 1; k <= m; k++) have.emplace_back(charload(owner, ("note" + std::to_string(k)).c_str(), buf));
    int i = m;
    for (int k = 1; k <= held; k++) {
        std::string nm = "note" + std::to_string(k);
        void* h = heldfind(owner, nm.c_str(), DM_NOTESTAGE);
        if (!h) continue;
        std::string text = static_cast<const char*>(h) + 33;
        dmrm(h);
        bool dup = false;
        for (const std::string& t : have)
            if (t == text) dup = true;
        if (dup || i >= 9999) continue;
        i++;
        charsave(owner, ("note" + std::to_string(i)).c_str(), text.c_str());
    }
    charsave(owner, "note0", std::to_string(i).c_str());
}

void charspostproc(int discard, int keepnotes) {
    if (!discard) {
        // The walk restarts from null each time since the object found is removed, and its owner,
        // name and text are copied out before that.
        while (void* p = dmnext(nullptr, {}, DM_CHARSTAGE, nullptr)) {
            std::string owner = dmheader(p)->name;
            std::string name(static_cast<const char*>(p), strnlen(static_cast<const char*>(p), 32));
            std::string text = static_cast<const char*>(p) + 33;
            dmrm(p);
            charsave(owner.c_str(), name.c_str(), text.c_str());
        }
        if (keepnotes) {
            // Each round settles one owner completely. The inner loop must clear what postprocnote
            // left, at least note0, or the same owner would be found again without end.
            while (void* p = dmnext(nullptr, {}, DM_NOTESTAGE, nullptr)) {
                std::string owner = dmheader(p)->name;
                postprocnote(owner.c_str());
                while (void* q = dmfind0(owner.c_str(), DM_NOTESTAGE)) dmrm(q);
            }
        }
    }
    dmzap(DM_CHARSTAGE);
    dmzap(DM_NOTESTAGE);
}

}  // namespace dorir
