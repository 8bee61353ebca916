// On-event messages: the texts dialog files attach to events ("action" and "gaction" class
// commands, "script" lists of further messages, "program" runs, a bare class command), run
// with a control or its dialog as the active object; and the program call of dialog programs.
// Scripts and programs entered this way nest at most 21 deep.
#include "engine/dialog/dlgmsg.h"

#include <string>

#include "engine/base/guards.h"
#include "engine/base/loopstate.h"
#include "engine/base/reset.h"
#include "engine/base/textout.h"
#include "engine/classes/clsapi.h"
#include "engine/classes/clsarray.h"
#include "engine/classes/clsexpr.h"
#include "engine/classes/clstype.h"
#include "engine/dialog/dlgdefaults.h"
#include "engine/dialog/dlgpgm.h"
#include "engine/dialog/dlgseam.h"
#include "engine/output/spout.h"
#include "engine/parse/tokenizer.h"

namespace dorir {

int scriptdepth = 0;

static const resetter reset_here({scriptdepth});

constexpr int MAXSCRIPTDEPTH = 20;  // a new script or program is refused above this depth

void ci_init(ctrlinfodf* ci) { *ci = ctrlinfodf{}; }

void ci_resolve_wrk(ctrlinfodf* ci, int) { ci->window = dialog_window(ci->rck); }

bool exec_cls_routine(const char* command, clskey key) {
    while (*command == ' ') command++;
    keep busy(dorir_busy);
    int rc = cls_pgm_newactive(command, key);
    busy.restore();
    if (!busy.old()) enablecmdbtns();
    return rc != 0;
}

// The member name of the dialog, as an array (a SCRIPT or PROGRAM block), or null.
static clskey block(clskey dialog, const std::string& name) {
    clskey k = cls_keyofnm_inclass(dialog, name.c_str());
    cls_ptr_drill(&k, nullptr, nullptr, nullptr);
    return k && nodetype(k) == CLS_ARRAY ? k : nullptr;
}

static int message(ctrlinfodf* ci, const std::string& text) {
    std::string w = gettok(prsestd);
    auto rest = [] {
        std::string r = wheretok();
        settok("");
        return r;
    };
    if (w == "action") {
        if (!ci->cck) return 0;
        return exec_cls_routine(rest().c_str(), ci->cck) ? 0 : 1;
    }
    if (w == "gaction") return exec_cls_routine(rest().c_str(), ci->rck) ? 0 : 1;
    if (w == "script" || w == "program") {
        if (scriptdepth > MAXSCRIPTDEPTH) return 0;
        const std::string name = gettok(prsestd);
        clskey lines = block(ci->rck, name);
        if (!lines || gettok(prsestd)[0]) return 0;
        keep nest(scriptdepth, scriptdepth + 1);
        if (w == "program") {
            std::string command, err;
            runguipgm(&command, PGM_CAPACITY, lines, ci->rck, 1, &err, 1);
            return 1;
        }
        clsarraydf* a = arrayof(lines);
        for (i64 i = 0; a && i <= a->highest; i++) {
            const char* s = cls_get_str(cls_arr_key(lines, i));
            const std::string line = s ? s : "";
            handle_message(ci, line.c_str());
            a = arrayof(lines);
        }
        return 1;
    }
    if (w == ".") return 0;
    // "view": the rest shown in a viewer.
    if (w == "view") return dlgseam.view && dlgseam.view(rest().c_str()) == 0 ? 1 : 0;
    return exec_cls_routine(text.c_str(), ci->rck) ? 0 : 1;
}

int handle_message(ctrlinfodf* ci, const char* text) {
    while (*text == ' ') text++;
    std::string m = std::string(text).substr(0, 4095);
    if (m.empty()) return 0;
    if (dorir_debug) {
        keep lev(c_outlev, u8{1});
        spout21(("handle_message { : " + m).c_str());
        newline();
    }
    tokguard ts;
    settok(m.c_str());
    int r = message(ci, m);
    ts.restore();
    if (dorir_debug) {
        keep lev(c_outlev, u8{1});
        spout21("} end handle_message");
        newline();
    }
    return r;
}

int run_program(clskey dialog, const char* name, std::string* command, std::string* errobj) {
    command->clear();
    errobj->clear();
    if (scriptdepth > MAXSCRIPTDEPTH) return pgmmsg(9996, "program nested too deeply");
    clskey lines = block(dialog, name);
    if (!lines) return pgmmsg(9016, std::string("program ") + name + " not found");
    keep nest(scriptdepth, scriptdepth + 1);
    return runguipgm(command, PGM_CAPACITY, lines, dialog, 1, errobj, 0);
}

}  // namespace dorir
