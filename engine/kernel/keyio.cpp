// The key ring buffer, the command line and review buffers, '#' lines, the prompt and the
// line reader of the window-system program, and the changes of the working directory of cd and
// pwd (their handlers: commands/kernel/cdcmds.cpp).
#include "engine/kernel/keyio.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/base/guards.h"
#include "engine/base/strutil.h"
#include "engine/data/memory.h"
#include "engine/kernel/byprefix.h"
#include "engine/kernel/cmdlogsvc.h"
#include "engine/kernel/dofile.h"
#include "engine/base/errors.h"
#include "engine/kernel/kernel.h"
#include "engine/files/paths.h"
#include "engine/base/platform.h"
#include "engine/kernel/startup.h"
#include "engine/kernel/settings.h"
#include "engine/kernel/wxhooks.h"
#include "engine/output/kdm.h"
#include "engine/output/spout.h"
#include "engine/data/checks.h"
#include "engine/parse/macro.h"
#include "engine/parse/tokenizer.h"
#include "engine/base/reset.h"

namespace dorir {

int* keybuf = nullptr;
int lenkeybuf = 0;
int kbhead = 0, kbtail = 0, nkbhead = 0;
int modifier = 0;
u8 hardwait = 0, morebtnpush = 0, dorir_waiting = 0, wassilent = 0;
static u8 ringsecret = 0;  // the line just read from the key ring holds a secret
u8 linetoolong = 0;
char* revbuf = nullptr;
int revloc = 0;
int delimit = 0;
const char* kv_inp_prompt = ". ";
linereaderdf linereader = {nullptr, nullptr};

static bool first_key_wait = false;   // the key ring's reader waits for the first key of a line

// keybuf, revbuf and console are fixed tables, freed by the memory manager.
static const resetter reset_here({keybuf, lenkeybuf, kbhead, kbtail, nkbhead, modifier, hardwait, morebtnpush,
                                  dorir_waiting, wassilent, ringsecret, first_key_wait, revbuf, revloc, delimit,
                                  kv_inp_prompt, linereader, linetoolong});

// ---- allocation ----------------------------------------------------------------------

int alloc_keyio(long* report) {
    qfree_keyio();
    keybuf = static_cast<int*>(allocfixed(static_cast<long>(conslen + 1) * static_cast<long>(sizeof(int)), "keyio"));
    if (!keybuf) return 1;
    lenkeybuf = conslen + 1;
    kbhead = kbtail = nkbhead = 0;
    if (report) *report = lenkeybuf;
    return 0;
}

void qfree_keyio() {
    if (keybuf) freefixed(keybuf);
    keybuf = nullptr;
    kbhead = kbtail = lenkeybuf = 0;
}

int alloc_console(long* report) {
    qfree_console();
    console = static_cast<char*>(allocfixed(conslen, "console"));
    revbuf = static_cast<char*>(allocfixed(conslen + 1, "revbuf"));
    if (!console || !revbuf) {
        qfree_console();
        return 1;
    }
    revbuf[0] = 0;
    revbuf[1] = ' ';
    revbuf[2] = 0;
    std::memset(revbuf + 3, 1, static_cast<size_t>(conslen - 2));
    revloc = 3;
    console[0] = 0;
    settok(console);
    if (report) *report = 2L * conslen + 1;
    return 0;
}

void qfree_console() {
    static char empty[1] = {0};
    if (console && console != empty) freefixed(console);
    if (revbuf) freefixed(revbuf);
    console = empty;
    revbuf = nullptr;
}

// ---- the key ring ----------------------------------------------------------------------

void pk(int key) {
    if (!keybuf) return;
    keybuf[kbhead] = key;
    nkbhead = (kbhead + 1) % lenkeybuf;
    if (nkbhead == kbtail) {
        makeabeep();
        return;
    }
    kbhead = nkbhead;
}

void pktype(const char* text) {
    if (dorir_waiting) morebtnpush = 1;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; p++) pk(*p);
}

std::string fkeytext(int n, size_t capacity) {
    const std::string name = "F" + std::to_string(n);
    const char* m = macptr(name.c_str());
    std::string t = m && capacity ? std::string(m, strnlen(m, capacity - 1)) : "";
    if (!t.empty() && t.back() == ';') t.back() = '\n';
    return t;
}

bool keys_waiting() { return kbhead != kbtail; }

int gk() {
    if (!keys_waiting()) {
        keep waiting(hardwait, u8{1});
        for (;;) {
            search_event_now();
            // A prompt that a window's output broke meanwhile is shown again below it (when no
            // key came with the output: the reader shows it as it takes that key).
            if (first_key_wait && prompt_broken() && !keys_waiting()) {
                prompt(1);
                prompt_shown();
            }
            // A termination signal that came while the session waits for a key ends it in
            // order, as a line wait of the terminal does.
            if (termsignal) {
                waiting.restore();
                termexit();
            }
            if (stopflag) return 300;
            if (morebtnpush) {
                morebtnpush = 0;
                return 32;
            }
            if (keys_waiting()) break;
            // No window system can ever push a key: the input has ended.
            if (!frontend.pump_events) return -1;
            ::usleep(1000);
        }
    } else if (morebtnpush) {
        morebtnpush = 0;
        return 32;
    }
    int e = keybuf[kbtail];
    modifier = e >> 8;
    kbtail = (kbtail + 1) % lenkeybuf;
    return e & 0xff;
}

int keywait_ring() {
    keep waiting(dorir_waiting, u8{1});
    return gk();
}

int getvkey_ring() {
    for (;;) {
        int k = gk();
        switch (k) {
        case 1: return 332;
        case 2: return 371;
        case 3: return 10;
        case 4: return 333;
        case 7: return 340;
        case 8: return 334;
        case 9: return 339;
        case 11: return 370;
        case 12: return 371;
        case 13: return 10;
        case 14: return 329;
        case 15: return 328;
        case 16: {
            static const int mods[10] = {122, 120, 99, 118, 96, 97, 98, 100, 101, 109};
            for (int i = 0; i < 10; i++)
                if (modifier == mods[i]) return 351 + i;
            return 0;
        }
        case 18: return 370;
        case 20: return 334;
        case 21: return 335;
        case 23: return 341;
        case 24: return 336;
        case 28: return 331;
        case 29: return 330;
        case 30: return 328;
        case 31: return 329;
        case 127: return 338;
        case 300:
            stopflag = 0;
            altstopflag = 0;
            continue;
        default: return k;
        }
    }
}

// ---- review buffer ---------------------------------------------------------------------

int bumpf(int i) { return i >= conslen ? 0 : i + 1; }
int bumpb(int i) { return i <= 0 ? conslen : i - 1; }

// Writes one line into the review buffer (the newest).
static void ringin(const char* text) {
    int p = revloc;
    for (const char* s = text; *s; s++) {
        revbuf[p] = *s;
        p = bumpf(p);
    }
    revbuf[p] = 0;
    p = bumpf(p);
    revbuf[p] = 1;
    revloc = p;
}

void rollin(const char* text, int expectrc) {
    if (!revbuf || !text) return;
    if (wxhooks.rollin_review) wxhooks.rollin_review(text, expectrc);
    ringin(text);
}

int findsol(int position) {
    int p = bumpb(bumpb(position));
    int guard = 0;
    while (revbuf[p] != 0 && guard++ <= conslen) p = bumpb(p);
    return bumpf(p);
}

int rolloutb(int n, char* dst, int size) {
    dst[0] = 0;
    if (!revbuf) return 0;
    int p = revloc;
    for (int i = 0; i <= n; i++) {
        p = findsol(p);
        if (revbuf[p] == 1) return 0;
    }
    int k = 0;
    while (revbuf[p] != 0 && k < size - 1) {
        dst[k++] = revbuf[p];
        p = bumpf(p);
    }
    dst[k] = 0;
    return 1;
}

int rollout(int n) { return rolloutb(n, console, conslen); }

char* strip(char* text) {
    while (*text == ' ') text++;
    return text;
}

// ---- '#' lines -------------------------------------------------------------------------

int setstr(char* line, int fromdofile, int keephash) {
    keep outlev(c_outlev, LEV_NOTE);
    char* p = strip(line) + 1;
    settok(p);
    std::string word = gettok(prsestd);
    int rc = 1;
    if (fromdofile && !word.empty() && std::string("delimit").compare(0, word.size(), word) == 0) {
        spout21("delimiter now ");
        std::string w2 = gettok(prsestd);
        if (w2 == "cr") {
            delimit = 0;
            spout21("cr\n");
        } else {
            delimit = 1;
            spout21(";\n");
        }
        rc = 0;
    } else if (!word.empty() && std::string("review").compare(0, word.size(), word) == 0) {
        int first = 5, count = -1;
        std::string a = gettok(prsenum);
        if (!a.empty()) cnvstoi(a.c_str(), &first);
        std::string b = gettok(prsenum);
        if (!b.empty()) cnvstoi(b.c_str(), &count);
        if (first < 0) first = 5;
        if (first > 100) first = 100;
        if (count <= 0 || count > first) count = first;
        bool shown = false;
        char buf[64];
        std::string keep = console;
        for (int i = first; i > first - count; i--) {
            if (!rollout(i - 1)) continue;
            if (!shown && !console[0]) continue;
            shown = true;
            std::snprintf(buf, sizeof buf, "%d ", i);
            spout21(buf);
            spout21(console);
            newline();
        }
        copyz(console, static_cast<size_t>(conslen), keep);
        rc = 0;
    } else if (keephash) {
        rc = 1;
    } else {
        c_outlev = LEV_ERROR;
        spout21("Unknown #command\n");
        rc = 0;
    }
    return rc;
}

// ---- prompt and line reader of the key ring ---------------------------------------------

void prompt(int nl) {
    if (c_outlev < s_outlev || !kdm_cur) return;
    keep outlev(c_outlev, LEV_INPUT);
    if (nl) newline();
    if (beepflg) makeabeep();
    kdm_cur->linesince = 0;
    kdmpromptset(kdm_cur);
    spout21(kv_inp_prompt);
    kdmflush(kdm_cur);
}

int getcons_ring(int length, int nl) {
    keep busy(dorir_busy);
    // A silent line gets no prompt. The reader looks at the next key before it prompts, so no
    // prompt was shown for the silent line itself: the line after one gets its prompt once its
    // first key shows that it holds text (the empty line a menu pushes after its silent command
    // gets none), or else it would be echoed among the silent command's output as if it were
    // output. A prompt still standing (the silent line wrote nothing) serves again; one that
    // output broke is shown anew below it, as after a command's output.
    const bool silent = keys_waiting() && (keybuf[kbtail] & 0xff) >= 254;
    const bool prompted = !wassilent && !silent;
    const bool aftersilent = wassilent && !silent;
    auto prompt_due = [nl] {
        if (prompt_standing() && !prompt_broken()) return;
        prompt(prompt_broken() ? 1 : console[0] ? nl : 0);
        prompt_shown();
    };
    if (prompted) prompt_due();
    wassilent = 0;
    dorir_busy = 0;
    int n = 0;
    int k;
    {
        keep wait(first_key_wait, prompted || aftersilent);
        k = getvkey_ring();
    }
    if (k < 0) {
        prompt_taken();
        doeof = 1;
        return -1;
    }
    ringsecret = 0;
    if (k == 255 || k == 254) {
        // 255 marks a silent command; 254 one that holds a secret, which no log sees either.
        // The prompt stays: what the command writes begins below it.
        wassilent = 1;
        ringsecret = k == 254;
        k = getvkey_ring();
    } else if (prompted) {
        // Output came after the prompt and the key with it: the prompt is shown again first.
        // An empty line then (the Return a window pushes after its output) leaves it standing.
        const bool broken = prompt_broken();
        if (broken) {
            prompt(1);
            prompt_shown();
        }
        if (broken && k == 10) {
            console[0] = 0;
            return 0;
        }
        prompt_taken();
    } else if (aftersilent && k != 10 && k != 13) {
        prompt_due();
        prompt_taken();
    }
    while (k >= 0 && k != 10 && k != 13) {
        // A NUL is dropped; a key past what the line holds refuses the line (linetoolong).
        if (k != 0 && k != 255 && k < 255) {
            if (n < length - 1)
                console[n++] = static_cast<char>(k);
            else
                linetoolong = 1;
        }
        k = getvkey_ring();
    }
    if (linetoolong) {
        // The refused line is not echoed; its message starts below the prompt.
        n = 0;
        keep outlev(c_outlev, LEV_INPUT);
        newline();
    }
    console[n] = 0;
    if (n > 0 && !wassilent) {
        // A line that sets the proxy password is neither kept nor shown in clear; one with a
        // password() option is kept and shown masked.
        std::string masked;
        const int secret = secret_mask(console, &masked);
        if (secret != 1) rollin(secret ? masked.c_str() : console, 1);
        keep outlev(c_outlev, LEV_INPUT);
        spout21(secret ? masked.c_str() : console);
        newline();
    }
    return n;
}

int getcons_dofile(int length, int nl) {
    prompt(console[0] ? nl : 0);
    return rddofile(console, dofilep, length, delimit, &doeof);
}

int readcons(int length, int fromdofile, int keephash, int nl) {
    const int fromfile = dofilep && fromdofile ? 1 : 0;
    auto get = [&]() {
        if (fromfile) return getcons_dofile(length, nl);
        return linereader.getcons ? linereader.getcons(length, nl) : getcons_ring(length, nl);
    };
    int n;
    std::string masked;
    if (!fromfile && wxhooks.before_line) wxhooks.before_line();
    {
        keep outlev(c_outlev, dofilep ? LEV_NOTE : LEV_INPUT);
        ringsecret = 0;
        n = get();
        // A line longer than the command line is refused whole, as the do-file reader refuses
        // one: cut where the buffer ends it would run as a command nobody typed (a condition
        // without its last part, an option lost), so it does not run at all.
        if (!fromfile && linetoolong) {
            console[0] = 0;
            n = 0;
            errret("input too long\n", 0);
        }
        // A line with a secret reaches the command log masked.
        const int secret = secret_mask(console, &masked);
        if (!fromfile && cmdlog_on && !ringsecret) cmdlog_write(secret ? masked.c_str() : console);
        while (n > 0 && strip(console)[0] == '#' && setstr(console, fromfile, keephash) == 0) n = get();
    }
    if (n < 1) {
        console[0] = 0;
        n = 0;
    } else {
        while (n > 0 && console[n - 1] == ' ') console[--n] = 0;
    }
    // The terminal program records typed lines here; the key ring's reader did it as it read.
    if (linereader.getcons && linereader.getcons != getcons_ring && n > 0 && !fromfile) {
        const int secret = secret_mask(console, &masked);
        if (secret != 1) rollin(secret ? masked.c_str() : console, 1);
    }
    if (linereader.afterline)
        linereader.afterline();
    else if (batchmode)
        spoutflush();
    return n;
}

// ---- the working directory ------------------------------------------------------------------

int prcwd() {
    char buf[PATH_MAX];
    get_apple_cd(buf, sizeof buf);
    if (!buf[0]) return error(RC_NOCWD);  // the working directory was removed
    spout21(buf);
    newline();
    if (frontend.drawstatus) frontend.drawstatus(nullptr);
    return 0;
}

int stchdir_wrk(const char* path, int quiet) {
    if (!path) return RC_CHDIR;
    std::string p = *path ? path : "~";
    if (set_apple_cd(p.c_str()) == 0) {
        if (!quiet) prcwd();
        return 0;
    }
    if (!quiet) {
        keep outlev(c_outlev, LEV_ERROR);
        spout21("unable to change to ");
        spout21(p.c_str());
        newline();
    }
    return RC_CHDIR;
}

// ---- carried over when the tables are made again --------------------------------------

// The command line in force and the review buffer's lines: the line is put back with nothing
// of it left to read (so that the prompt after it is set off as after any command), the lines
// go back oldest first (the newest stay when the new buffer is smaller), the blank line every
// buffer starts with once.
static std::function<void()> carry_console() {
    std::string line = console;
    std::vector<std::string> lines;  // newest first
    if (revbuf) {
        std::vector<char> buf(static_cast<size_t>(conslen) + 1);
        for (int n = 0; rolloutb(n, buf.data(), static_cast<int>(buf.size())); n++) lines.emplace_back(buf.data());
    }
    if (!lines.empty() && lines.back().find_first_not_of(' ') == std::string::npos) lines.pop_back();
    return [line = std::move(line), lines = std::move(lines)] {
        copyz(std::span<char>(console, static_cast<size_t>(conslen)), line);
        settok(console + std::strlen(console));
        if (!revbuf) return;
        for (auto it = lines.rbegin(); it != lines.rend(); ++it) ringin(it->c_str());
    };
}

// The keys typed ahead, still to be read, in their order.
static std::function<void()> carry_keyio() {
    std::vector<int> keys;
    for (int k = kbtail; keybuf && k != kbhead; k = (k + 1) % lenkeybuf) keys.push_back(keybuf[k]);
    return [keys = std::move(keys)] {
        for (int key : keys) pk(key);
    };
}

// The memory manager allocates the command line (first) and the key ring (third) with its fixed
// tables.
void install_keyio() {
    register_fixedtables(1, alloc_console, qfree_console, carry_console);
    register_fixedtables(3, alloc_keyio, qfree_keyio, carry_keyio);
}

}  // namespace dorir
