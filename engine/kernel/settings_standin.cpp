// Minimal stand-ins for the services of other subsystems that the settings commands call
// (see settings_standin.h). Each group does the least its callers here need, under the name
// the owning subsystem gives it, and is to be deleted when that subsystem lands.
#include "engine/kernel/settings_standin.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <pwd.h>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

#include "engine/data/dataset.h"
#include "engine/data/dm.h"
#include "engine/data/memory.h"
#include "engine/data/vartype.h"
#include "engine/kernel/dispatch.h"
#include "engine/base/errors.h"
#include "engine/base/strutil.h"
#include "engine/kernel/kernel.h"
#include "engine/kernel/startup.h"
#include "engine/data/results.h"
#include "engine/output/kdm.h"
#include "engine/output/spout.h"
#include "engine/data/checks.h"
#include "engine/parse/strpool.h"
#include "engine/parse/tokenizer.h"
#include "engine/base/reset.h"

namespace dorir {

// ======== expressions: dates and the user name ================================================

static long days_from_civil(long y, long m, long d) {
    y -= m <= 2;
    long era = (y >= 0 ? y : y - 399) / 400;
    long yoe = y - era * 400;
    long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

double stdate(const char* text, const char* mask, int) {
    static const char* const mons[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                       "jul", "aug", "sep", "oct", "nov", "dec"};
    std::vector<std::string> parts;
    std::string cur;
    for (const char* p = text;; p++) {
        char c = *p;
        bool digit = std::isdigit(static_cast<unsigned char>(c));
        bool alpha = std::isalpha(static_cast<unsigned char>(c));
        if (!cur.empty() && (!(digit || alpha) || (digit != static_cast<bool>(std::isdigit(static_cast<unsigned char>(cur[0])))))) {
            parts.push_back(cur);
            cur.clear();
        }
        if (!c) break;
        if (digit || alpha) cur += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    if (parts.size() != 3 || std::strlen(mask) != 3) return misval;
    long d = 0, m = 0, y = 0;
    for (int i = 0; i < 3; i++) {
        const std::string& s = parts[static_cast<size_t>(i)];
        long v = -1;
        if (std::isdigit(static_cast<unsigned char>(s[0]))) {
            v = std::atol(s.c_str());
        } else if (mask[i] == 'm') {
            for (int k = 0; k < 12; k++)
                if (s.compare(0, 3, mons[k]) == 0) v = k + 1;
        }
        if (v < 0) return misval;
        if (mask[i] == 'd') d = v;
        if (mask[i] == 'm') m = v;
        if (mask[i] == 'y') y = v;
    }
    static const int mdays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (m < 1 || m > 12 || d < 1 || d > mdays[m - 1]) return misval;
    bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    if (m == 2 && d == 29 && !leap) return misval;
    return static_cast<double>(days_from_civil(y, m, d) - days_from_civil(1960, 1, 1));
}

char* getusername(std::span<char> buf) {
    struct passwd* pw = ::getpwuid(::geteuid());
    copyz(buf, pw ? std::string_view(pw->pw_name).substr(0, 31) : std::string_view());
    return buf.data();
}

// ======== dataset ================================================================================

u8 virtualflg = 0;

// ======== help ==================================================================================

u8 logthehelp = 0;

// ======== class system and dialogs ============================================================

int cls_keyofnm(const char*) { return 0; }
int cls_new_instance(const void*, const char*, const char*, int) { return 0; }
int ndialogs_exist() { return 0; }

// ======== graphics ================================================================================

void gi_closegraph(const char*) {}
int jseed() { return static_cast<int>((std::rand() & 0x3fffffff) | 1); }

// ======== network ==================================================================================

u8 usehttpproxy = 0;
u8 usehttpproxyauth = 0;
char httpproxyhost[499];
int httpproxyport = 8080;
char httpproxyuser[499];
char httpproxypw[499];

// Stores text (cut to 498 characters) in a proxy field, clearing the whole field first so that no
// byte of a longer earlier value (a password) stays behind it.
static void setproxyfield(char (&field)[499], const char* text) {
    std::memset(field, 0, sizeof field);
    copyz(field, sizeof field, text ? text : "");
}
void sethttpproxyhost(const char* text) { setproxyfield(httpproxyhost, text); }
void sethttpproxyport(int n) { httpproxyport = n; }
void sethttpproxyuser(const char* text) { setproxyfield(httpproxyuser, text); }
void sethttpproxypw(const char* text) { setproxyfield(httpproxypw, text); }

void inithttpproxy() {
    usehttpproxy = 0;
    usehttpproxyauth = 0;
    httpproxyhost[0] = httpproxyuser[0] = 0;
    std::memset(httpproxypw, 0, sizeof httpproxypw);
    httpproxyport = 80;
}

// ======== window-system front end ===========================================================

static int linegap_value = 1;
void set_maxreview(int) {}
void setlinegap(int n) { linegap_value = n; }
int getlinegap() { return linegap_value; }

// The globals of every stand-in above; a stand-in's names leave this list with it.
static const resetter reset_here({virtualflg, logthehelp, usehttpproxy, usehttpproxyauth, httpproxyhost,
                                  httpproxyport, httpproxyuser, httpproxypw, linegap_value});

}  // namespace dorir
