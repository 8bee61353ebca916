// The steps of update that stand on the preference store (updsteps.h).
#include "engine/kernel/updsteps.h"

#include <ctime>
#include <string>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/base/textout.h"
#include "engine/base/tmpnames.h"
#include "engine/files/fileio.h"
#include "engine/files/paths.h"
#include "engine/files/urlpath.h"
#include "engine/files/sysdirs.h"
#include "engine/kernel/prefs.h"
#include "engine/kernel/settings.h"
#include "engine/kernel/startup.h"
#include "engine/kernel/wxhooks.h"
#include "engine/net/pkgfile.h"
#include "engine/net/stsio.h"
#include "engine/net/update.h"
#include "engine/output/spout.h"
#include "engine/output/viewroute.h"

namespace dorir {

namespace {

// The nine lines about a missing installed date, then the file message of 601.
int baddate() {
    static const char* const lines[] = {
        "The file stating the date (update level) of the base Dorir ado-files is\n",
        "missing or could not be opened or contains junk.  This is cause for concern\n",
        "because there is no way that should happen; the file was copied when Dorir was\n",
        "installed should never be changed after that.  Either\n",
        "\n",
        "    1) you have used -sysdir- during this session to change the directories\n",
        "       where Dorir thinks it is installed and have changed them incorrectly;\n",
        "       exit Dorir and try again.\n",
        "\n",
        "    2) Dorir is not installed correctly; fix or reinstall.\n",
        "\n",
        "    3) Dorir has become corrupted; find out why before reinstalling.\n",
    };
    keep<u8> lev(c_outlev, LEV_ERROR);
    newline();
    for (const char* l : lines) spout21(l);
    return fierr(RC_FILENOTFOUND, nullptr);
}

// The source dates read are kept under their preference keys (DorirWX), so that a later start
// can tell of an update seen but not installed.
std::string keepdate(const char* key, const std::string& date) {
    if (dorir_console || !prefH) return date;
    char was[64];
    prefget(prefH, "set_w", key, "", was, sizeof was);
    if (date != was) prefsave(prefH, "set_w", key, date.c_str());
    return date;
}
std::string source_utilitiesdate(const char* cls) {
    const std::string dir = pathjoin(pathjoin(updstate().directed_fromdir.c_str(), cls).c_str(), "utilities");
    return keepdate("utilsourcedate", readdatefile(pathjoin(dir.c_str(), DATE_FILENAME)));
}
std::string local_utilitiesdate() {
    return readdatefile(pathjoin(pathjoin(sysdir_dorir, "utilities").c_str(), DATE_FILENAME));
}

}  // namespace

std::string source_execdate(const char* cls) { return keepdate("xeqsourcedate", get_source_execdate(cls)); }
std::string source_adodate() { return keepdate("adosourcedate", get_source_adodate()); }

int updvalidate(const std::string& source, bool current) {
    updstatedf& st = updstate();
    return setfrom(current ? st.fromdir : source, false, update_override != 0);
}

int stupdate_ado_u(const std::string& source, bool current, const std::string& directory, bool force, bool lettered,
                   bool checkonly, bool* newer) {
    if (int rc = updvalidate(source, current)) return rc;
    int installed = 1;
    if (!force) {
        installed = mapdate(get_local_adodate());
        if (installed <= 0) return baddate();
    }
    const std::string date = source_adodate();
    if (mapdate(date) > installed) {
        if (newer) *newer = true;
        if (checkonly) return 0;
        if (int rc = lockdir(directory.c_str(), 1)) return rc;
        const dirunlock release{directory};
        return updinstall_ado(directory, lettered, installed, date);
    }
    updtext("ado-files already up to date\n");
    if (updinviewer()) spoutdiv(2);
    if (newer) *newer = false;
    return 0;
}

int stupdate_exec_u(const std::string& cls, const std::string& name, const std::string& source, bool current,
                    const std::string& target, bool force, bool instructions) {
    if (int rc = updvalidate(source, current)) return rc;
    const std::string date = source_execdate(cls.c_str());
    int installed = mapdate(BORNDATE);
    if (force) {
        if (mapdate(date) <= 0) {
            upderrline("no update available\n");
            return RC_FILENOTFOUND;
        }
        installed = 1;
    }
    if (mapdate(date) > installed) {
        if (int rc = lockdir(target.c_str(), 0)) return rc;
        const dirunlock release{target};
        return updinstall_exec(cls, name, target, instructions);
    }
    updtext("executable already up to date\n");
    if (updinviewer()) spoutdiv(2);
    return 0;
}

void stupdate_startup_query(int* counter) {
    updstatedf& st = updstate();
    if (dorir_console || batchmode || st.suppress_query) return;
    auto stored = [](const char* key) {
        char b[64];
        prefget(prefH, "set_w", key, NODATE, b, sizeof b);
        return std::string(b);
    };
    // An update seen at a source and not installed yet.
    const bool seen = mapdate(get_local_adodate()) < mapdate(stored("adosourcedate")) ||
                      mapdate(local_utilitiesdate()) < mapdate(stored("utilsourcedate")) ||
                      mapdate(BORNDATE) < mapdate(stored("xeqsourcedate"));
    if (seen) {
        if (counter) note(counter, "New update available; type -{update all:update all}-");
        return;
    }
    if (counter || !update_query || globalrc != 0) return;
    char today[32];
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    std::strftime(today, sizeof today, "%d %b %Y", &tm);
    const int last = mapdate(stored("update_query_date"));
    if (last > 0 && mapdate(today) - last < update_interval) return;
    if (update_prompt && wxhooks.update_prompt_dialog) {
        switch (wxhooks.update_prompt_dialog()) {
        case 0:
            // An answered reminder counts as a check, whatever the check finds (no download site,
            // none that answers): it comes again once the interval has passed.
            prefsave(prefH, "set_w", "update_query_date", today);
            break;
        case 2: prefsave(prefH, "set_w", "update_query_date", today); return;
        case 3:
            update_query = 0;
            prefsavenint("set_w", "update_query", 0);
            return;
        default: return;
        }
    }
    keep<u8> lev(c_outlev, LEV_TEXT);
    if (st.fromdir.empty()) {
        updtext("unable to check for update; no download site is configured.\n");
        return;
    }
    const int mark = tmpfctr;
    updtext("Checking " + st.fromdir + " for update... ");
    spoutflush();
    const int rc = setfrom(st.fromdir, true, update_override != 0);
    if (rc == 0) {
        rmtmpfn(mark);
        const bool newer = mapdate(BORNDATE) < mapdate(source_execdate(exec_class())) ||
                           mapdate(get_local_adodate()) < mapdate(source_adodate()) ||
                           mapdate(local_utilitiesdate()) < mapdate(source_utilitiesdate(exec_class()));
        if (newer) {
            updtext("update available.\n");
            if (viewerhooks.donewtopic && viewerhooks.getawi) viewerhooks.donewtopic(viewerhooks.getawi(), "query", 17);
        } else {
            updtext("Dorir is up to date.\n");
        }
        prefsave(prefH, "set_w", "update_query_date", today);
    } else if (rc == RC_BADFORMAT) {
        updtext("Dorir is up to date.\n");
        prefsave(prefH, "set_w", "update_query_date", today);
    } else {
        updtext("unable to check for update; verify Internet settings are correct.\n");
    }
    rmtmpfn(mark);
}

}  // namespace dorir
