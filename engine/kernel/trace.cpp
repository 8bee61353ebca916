// Trace of program lines and levels, level timing, and the program profiler. Trace output is
// written at text level with the threshold lowered to text, so it shows under quietly too.
#include "engine/kernel/trace.h"

#include <cstdio>
#include <cstring>
#include <ctime>

#include "engine/kernel/dofile.h"
#include "engine/kernel/kernel.h"
#include "engine/base/version.h"
#include "engine/base/guards.h"
#include "engine/kernel/settings.h"
#include "engine/output/kdm.h"
#include "engine/output/spout.h"
#include "engine/base/reset.h"
#include "engine/base/rc.h"
#include "engine/classes/clsapi.h"
#include "engine/output/textwidth.h"

namespace dorir {

// Writes at text level whatever the threshold, in the text colour from the first character on
// (rules and indents are sent as zazi, which keeps the colour the line before left); puts both
// back afterwards.
struct textlevel {
    keep<u8> s{s_outlev, SHOW_TEXT};
    keep<u8> c{c_outlev, LEV_TEXT};
    textlevel() { spout_setcoloroflev(); }
};

static bool depth_shown(int level) { return level >= dorir_trace_l0 && level <= dorir_trace_l1; }

static bool wordchar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Writes the line, styling every occurrence of the highlight text (with the word option only
// occurrences standing apart from letters and digits).
static void write_hilited(const char* line) {
    const char* h = dorir_trace_hilite;
    size_t hl = std::strlen(h);
    if (!hl) {
        spout21(line);
        return;
    }
    std::string plain;
    const char* p = line;
    while (*p) {
        if (std::strncmp(p, h, hl) == 0) {
            bool apart = !dorir_trace_word || ((p == line || !wordchar(p[-1])) && !wordchar(p[hl]));
            if (apart) {
                spout21(plain.c_str());
                plain.clear();
                // One send, so that no colour of the level is put inside the styled text.
                spoutkdm(("{cmd:" + kdmliteral(std::string(p, hl)) + "}").c_str());
            } else {
                plain.append(p, hl);
            }
            p += hl;
            continue;
        }
        plain += *p++;
    }
    spout21(plain.c_str());
}

void tracepgm(int expanded) {
    if (!dorir_trace_flg || !dorir_trace_code || !depth_shown(dorir_level)) return;
    textlevel lev;
    if (dorir_trace_num) {
        if (expanded) {
            spoutkdm("   ");
        } else {
            char b[16];
            std::snprintf(b, sizeof b, "%02d ", dorir_level);
            spout21(b);
        }
    }
    if (dorir_trace_ind) dupblnk(2 * dorir_level - 2);
    spoutch(expanded ? '=' : (procflg ? '-' : ' '));
    std::string masked;  // a line with a secret shows it masked
    write_hilited(secret_mask(console, &masked) ? masked.c_str() : console);
    newline();
    spoutflush();
}

std::string fullpgmname(const char* cls, const char* name) {
    if (!name) return "READING";
    if (!cls || !*cls) return name;
    return std::string(cls) + "." + name;
}

// ---- timing -----------------------------------------------------------------------------

void elapsedtime(tpairdf* pair) {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    pair->sec = ts.tv_sec;
    pair->usec = ts.tv_nsec / 1000;
}

void su_add(tpairdf* sum, const tpairdf& a, const tpairdf& b) {
    sum->sec = a.sec + b.sec;
    sum->usec = a.usec + b.usec;
    if (sum->usec >= 1000000) {
        sum->usec -= 1000000;
        sum->sec++;
    }
}

void su_sub(tpairdf* diff, const tpairdf& a, const tpairdf& b) {
    diff->sec = a.sec - b.sec;
    diff->usec = a.usec - b.usec;
    if (diff->usec < 0) {
        diff->usec += 1000000;
        diff->sec--;
    }
}

std::string su_out(const tpairdf& pair) {
    char b[64];
    std::snprintf(b, sizeof b, "%d.%06d", static_cast<int>(pair.sec), static_cast<int>(pair.usec));
    return b;
}

static tpairdf level_start[66];   // start reading of each level
static tpairdf level_called[66];  // time spent in the levels each level called

void tracetimeon() {
    int l = dorir_level;
    if (l < 0 || l > 64) return;
    elapsedtime(&level_start[l + 1]);
    level_called[l + 1] = {0, 0};
}

void tracetimeoff(const char* cls, const char* name) {
    int l = dorir_level;
    if (l < 0 || l > 64) return;
    tpairdf now, total;
    elapsedtime(&now);
    su_sub(&total, now, level_start[l + 1]);
    su_add(&level_called[l], level_called[l], total);
    textlevel lev;
    std::string s = "+++TIME " + su_out(total) + " " + su_out(level_called[l + 1]) + " " + fullpgmname(cls, name) + "\n";
    spout21(s.c_str());
}

void tracepgmdiv(int end, const char* cls, const char* name) {
    if (!dorir_trace_flg) return;
    if (dorir_trace_time) {
        if (end)
            tracetimeoff(cls, name);
        else
            tracetimeon();
    }
    if (!name || !dorir_trace_code || !dorir_trace_sep || !depth_shown(dorir_level + 1)) return;
    std::string text = std::string(end ? " end " : " begin ") + fullpgmname(cls, name) + " ";
    int indent = (dorir_trace_ind ? 2 * dorir_level : 0) + (dorir_trace_num ? 3 : 0);
    int width = kdm_cur ? kdm_cur->llen : 79;
    int rule = width - indent - tw_width(text) - 3;
    if (rule <= 0) rule = 3;
    textlevel lev;
    dupblnk(indent);
    char b[32];
    std::snprintf(b, sizeof b, "{hline %d}", rule);
    spoutkdm(b);
    spout21(text.c_str());
    spoutkdm("{hline}\n");
    spoutflush();
}

// ---- the profiler -------------------------------------------------------------------------

static tpairdf profiler_clock;  // the profiler's last reading

static const resetter reset_here({level_start, level_called, profiler_clock});

// The number member mem of obj grows by add; declared with add when obj has none.
static int profiler_bump(clskey obj, const char* mem, double add) {
    clskey k = cls_keyofnm_inclass(obj, mem);
    if (!k) return cls_declare_num(obj, mem, add);
    return cls_set_num(k, cls_get_num(k) + add);
}

int profiler_addtime(const char* cls, const char* name, int countcall, double seconds) {
    if (!cls || !*cls || !name || !*name || std::strcmp(cls, "profiler") == 0) return 0;
    clskey store;
    cls_find_type_at_top("__profile", nullptr, nullptr, &store);
    if (cls_type(store) != CLS_CLASS) return RC_CLSFAILURE;  // missing, or no instance to hold members
    // Member names are kept to the class system's length, so that each lookup finds what an
    // earlier call declared.
    const std::string cname = std::string(cls).substr(0, CLS_NAMELEN);
    const std::string pname = ("P" + std::string(name)).substr(0, CLS_NAMELEN);
    clskey ck = cls_keyofnm_inclass(store, cname.c_str());
    if (!ck)
        if (int rc = cls_declare_class_int(store, cname.c_str(), "null", &ck)) return rc;
    clskey pk = cls_keyofnm_inclass(ck, pname.c_str());
    if (!pk) {
        if (int rc = cls_declare_class_int(ck, pname.c_str(), "null", &pk)) return rc;
        if (int rc = cls_declare_num(pk, "t", seconds)) return rc;
        return cls_declare_num(pk, "n", countcall ? 1 : 0);
    }
    if (int rc = profiler_bump(pk, "t", seconds)) return rc;
    return countcall ? profiler_bump(pk, "n", 1) : 0;
}

void profiler_charge(const char* cls, const char* name, int countcall) {
    tpairdf now, span;
    elapsedtime(&now);
    su_sub(&span, now, profiler_clock);
    profiler_addtime(cls, name, countcall, static_cast<double>(span.sec) + span.usec / 1e6);
    profiler_clock = now;
}

}  // namespace dorir
