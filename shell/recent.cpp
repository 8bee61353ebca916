// The title bar and Open Recent (see recent.h).
#include "shell/recent.h"

#include <cstring>
#include <string>

#include "engine/base/platform.h"
#include "engine/base/reset.h"
#include "engine/base/strutil.h"
#include "engine/data/checks.h"
#include "engine/files/sysdirs.h"
#include "engine/kernel/dofile.h"
#include "engine/kernel/keyio.h"
#include "engine/kernel/prefs.h"
#include "engine/parse/macro.h"
#include "engine/parse/tokenizer.h"
#include "engine/base/errors.h"
#include "shell/alerts.h"
#include "shell/mainwindows.h"
#include "shell/resultswin.h"
#include "shell/usermenu.h"
#include "shell/windowcmds.h"

namespace dorir::shell {

static std::string curNameToBe;      // the dataset's file name as last reported
static std::string lastTitle;        // the name last written into the title
static bool bTitleChanged = false;   // the name changed and the title is still to follow
static bool bFirstTime = true;       // no name reported yet
static long long lastTime = 0;       // when the title was last refreshed (ms)
static const resetter reset_here({curNameToBe, lastTitle, bTitleChanged, bFirstTime, lastTime});

static long long now_ms() {
    winsys::App* a = winsys::app();
    return a ? a->nowMs() : 0;
}

void update_datafile_name(const char* name) {
    curNameToBe = std::string(name ? name : "").substr(0, 498);
    bTitleChanged = true;
    if (bFirstTime) {
        lastTime = now_ms();
        bFirstTime = false;
    }
}

void check_datafile_name() {
    const char* fn = macptr("S_FN");
    std::string name = fn ? std::string(fn).substr(0, 498) : "";
    if (name != curNameToBe || (bFirstTime && !name.empty())) update_datafile_name(name.c_str());
}

void update_title_bar(int force) {
    if (!bTitleChanged) return;
    if (curNameToBe == lastTitle) {
        bTitleChanged = false;
        return;
    }
    if (!force && now_ms() - lastTime < 5000) return;
    if (!curNameToBe.empty()) {
        append_to_titlebar(curNameToBe.c_str());
        add_recentfiles(curNameToBe, 0);
        lastTitle = curNameToBe;
    } else {
        append_to_titlebar(nullptr);
        lastTitle.clear();
    }
    bTitleChanged = false;
    lastTime = now_ms();
}

void append_to_titlebar(const char* path) {
    if (nokbrd) return;
    append_dta_to_resultstitle(path ? cleanup_path(path).c_str() : nullptr);
}

bool local_isurl(const std::string& s) { return s.starts_with("http://"); }

std::string cleanup_path(const std::string& src) {
    std::string s = src;
    if (!s.empty() && s.back() == '"') s.pop_back();
    if (!s.empty() && s.front() == '"') s.erase(0, 1);
    if (local_isurl(s) || s.empty()) return s.substr(0, 498);
    return pfilewcd(s).substr(0, 498);
}

bool local_realfileexists(const std::string& path) { return local_isurl(path) || realfileexists(path); }

// Letter case counts: the file systems here tell names apart by case, so d1.dta and D1.dta are
// two files, each with its own entry.
bool compare_paths(const std::string& a, const std::string& b) { return a.substr(0, 498) == b.substr(0, 498); }

// ---- Open Recent -------------------------------------------------------------------------------

// Open Recent holds the files, a separator and the clearing item; the file count.
int recent_count() {
    Menu* m = predefined_menu("recent");
    if (!m || m->items.size() <= 1) return 0;
    return static_cast<int>(m->items.size()) - 2;
}

std::string recent_path(int i) {
    Menu* m = predefined_menu("recent");
    if (!m || i < 0 || i >= recent_count()) return "";
    return m->items[static_cast<size_t>(i)]->title;
}

// A file at the top of the menu (a separator first when the menu held only its clearing item).
static void insert_top(const std::string& path) {
    Menu* m = predefined_menu("recent");
    if (!m) return;
    if (m->items.size() <= 1) {
        auto sep = std::make_unique<MenuEntry>();
        sep->separator = true;
        m->items.insert(m->items.begin(), std::move(sep));
    }
    auto e = std::make_unique<MenuEntry>();
    e->title = path;
    e->action = "openRecentFilesAction:";
    e->run = [path] { open_recentfiles(path); };
    m->items.insert(m->items.begin(), std::move(e));
    menus_changed();
}

// A file used or saved: nothing without a keyboard; with level 0 or more nothing while a
// do-file runs or below the current nesting level (the prompt records it later); a negative
// level adds in any case. A file already listed moves to the top; a 21st drops the 20th.
void add_recentfiles(const std::string& path0, int level) {
    if (nokbrd) return;
    if (level >= 0 && (dofilep || level < dorir_level)) return;
    std::string path = cleanup_path(path0);
    if (path.empty()) return;
    Menu* m = predefined_menu("recent");
    if (!m) return;
    int n = recent_count();
    for (int i = 0; i < n; i++)
        if (compare_paths(m->items[static_cast<size_t>(i)]->title, path)) {
            if (i == 0) return;
            m->items.erase(m->items.begin() + i);
            insert_top(path);
            return;
        }
    if (n >= RECENT_MAX) m->items.erase(m->items.begin() + RECENT_MAX - 1);
    insert_top(path);
}

// Strips one trailing and one leading double quote.
static std::string unquote(std::string s) {
    if (!s.empty() && s.back() == '"') s.pop_back();
    if (!s.empty() && s.front() == '"') s.erase(0, 1);
    return s;
}

void load_recentfiles(const char* section) {
    for (int k = RECENT_MAX - 1; k >= 0; k--) {
        char buf[501];
        prefget(prefH, section, std::to_string(k).c_str(), "", buf, sizeof buf);
        std::string p = unquote(buf);
        if (!p.empty() && local_realfileexists(p)) insert_top(p.substr(0, 498));
    }
}

void save_recentfiles(const char* section) {
    int n = std::min(recent_count(), RECENT_MAX);
    int j = 0;
    for (int i = 0; i < n; i++) {
        std::string p = recent_path(i);
        if (p.empty() || !local_realfileexists(p)) continue;
        prefsave(prefH, section, std::to_string(j++).c_str(), ("\"" + p + "\"").c_str());
    }
    for (; j < RECENT_MAX; j++) prefsave(prefH, section, std::to_string(j).c_str(), "");
}

bool path_fits_command(const std::string& path) {
    for (unsigned char c : path)
        if (c == '"' || c == '`' || c == '$' || c < 0x20 || c == 0x7f) {
            bigalert(0, "The file name cannot be used in a command:", path.c_str(), nullptr, nullptr);
            return false;
        }
    return true;
}

bool output_path(const char* command, const std::string& path) {
    if (!path_fits_command(path)) return false;
    std::string line = std::string(command) + " \"" + path + "\"";
    pktype(line.c_str());
    pk(13);
    return true;
}

void open_recentfiles(const std::string& path) { output_path("use", path); }

int add_recentfiles_cmd() {
    char fn[501];
    if (int rc = gettokfn(fn)) return error(rc);
    int level = 0;
    // [, rlevel(#)]
    std::string t = gettok(prsestd);
    if (t == ",") {
        std::string opt = gettok(prsestd);
        if (!cmdcmp(opt.c_str(), "rlevel", 4)) return opt.empty() ? error(RC_SYNTAX) : notalow(opt.c_str());
        if (std::strcmp(gettok(prsestd), "(") != 0) return error(RC_SYNTAX);
        std::string num = gettok(prsestd);
        int v;
        if (num == "-") {
            num = gettok(prsestd);
            if (cnvstoi(num.c_str(), &v)) return error(RC_SYNTAX);
            v = -v;
        } else if (cnvstoi(num.c_str(), &v)) {
            return error(RC_SYNTAX);
        }
        level = v;
        if (std::strcmp(gettok(prsestd), ")") != 0) return error(RC_SYNTAX);
        t = gettok(prsestd);
    }
    if (!t.empty()) return notalow(t.c_str());
    add_recentfiles(fn, level);
    return 0;
}

}  // namespace dorir::shell
