// The _dialog command (DorirWX only): create parses and builds a dialog from its file, show does
// that and opens its window, run opens the window of a dialog built before, discard closes one
// or every open dialog.
#include <string>
#include <vector>

#include "engine/base/errors.h"
#include "engine/base/loopstate.h"
#include "engine/classes/clsapi.h"
#include "engine/classes/clstype.h"
#include "engine/data/checks.h"
#include "engine/dialog/dlgdefaults.h"
#include "engine/dialog/dlgparse.h"
#include "engine/dialog/dlgtable.h"
#include "engine/kernel/handlers.h"
#include "engine/kernel/kernel.h"
#include "engine/parse/options.h"
#include "engine/parse/parse.h"
#include "engine/parse/tokenizer.h"

namespace dorir {

// create and show: dialogname [objectname] [, __NAME(name) debug __MESSAGE(text)].
static int create_or_show(bool show) {
    const std::string dname = gettok(prsestd);
    if (int rc = chkname(dname.c_str(), 1)) return rc;
    std::string file = dname;
    // These three names have no fixed dialog file; which one applies is looked up and written into
    // file, and the command fails when the lookup finds nothing.
    if (dname == "predict" || dname == "estat" || dname == "mfx") {
        const bool found = dname == "predict" ? dbpredict(&file) : dname == "estat" ? dbestat(&file) : dbmfx(&file);
        if (!found) return error(RC_NOESTIMATES);
    }
    std::string objname;
    // Only create accepts an object name. A comma read while looking for one is pushed back,
    // because parse needs it to recognize the options.
    if (!show) {
        const std::string next = gettok(prsestd);
        if (!next.empty() && next != ",") {
            if (int rc = chkname(next.c_str(), 1)) return rc;
            objname = next;
        } else if (next == ",") {
            ungettok();
        }
    }
    // The guard has to be in place before the command state is initialized for the inner parse, so
    // that the caller's state is what it holds.
    cmdstateguard saved;
    cmdinit_plus_byvar();
    cmdline line;
    if (int rc = parse({.opable = ABLE_REQUIRED}, &line)) return rc;
    std::string base;
    // __NAME is read only if no object name was given; otherwise it stays unread when chkopt is
    // reached.
    if (objname.empty()) {
        name_t b;
        findargname("__NAME", 6, b);
        base = b;
    }
    const int debug = findopt("debug", 5, 0) == 1;
    std::vector<char> m(5400);
    findargn("__MESSAGE", 9, m.data(), 5400, 1);
    const std::string message = m.data();
    if (int rc = chkopt()) return rc;
    if (objname.empty()) {
        objname = base.empty() ? file : base;
        // A name built from __NAME or the file is completed in place by formdbname, while an
        // explicit object name is used exactly as typed.
        if (int rc = formdbname(&objname)) return rc;
    }
    dlgctxdf ctx;
    ctx.filename = file;
    ctx.objname = objname;
    // An empty message is passed as a null pointer. The window is opened only for show, and only
    // after the dialog was built without error.
    int rc = dialog_create(&ctx, debug, 0, 0, message.empty() ? nullptr : message.c_str());
    if (!rc && show) rc = dialog_run(objname, 0, nullptr, 0);
    return rc;
}

static int run_cmd() {
    const std::string name = gettok(prsestd);
    if (int rc = chkname(name.c_str(), 1)) return rc;
    if (gettok(prsestd)[0]) return error(RC_NOTALLOWED);
    return dialog_run(name, 0, nullptr, 0);
}

static int discard_cmd() {
    std::string name = gettok(prsestd);
    if (name.empty()) {
        // The names are copied out of the table first, so closing dialogs inside the loop does not
        // disturb the walk.
        std::vector<std::string> names(DLG_TABLESIZE);
        const int n = dialog_table(names.data(), DLG_TABLESIZE);
        for (int i = 0; i < n; i++) {
            clskey k = cls_keyofnm(names[static_cast<size_t>(i)].c_str());
            cls_ptr_drill(&k, nullptr, nullptr, nullptr);
            // cls_ptr_drill works on k itself, so the key is tested afterwards; entries without a
            // key or an open window are passed over.
            if (k && dialog_window(k)) {
                rsrc_onwm_destroy(k);
                cls_unlink_name(names[static_cast<size_t>(i)].c_str(), 0);
            }
        }
        init_dialog_system();
        return 0;
    }
    // An opening quote is dropped before the name is cut to DLG_DBNAMELEN characters; in the other
    // order the quote would use up one of them.
    if (name[0] == '"') name.erase(0, 1);
    name = name.substr(0, DLG_DBNAMELEN);
    std::vector<std::string> names(DLG_TABLESIZE);
    const int n = dialog_table(names.data(), DLG_TABLESIZE);
    for (int i = 0; i < n; i++) {
        if (names[static_cast<size_t>(i)] != name) continue;
        clskey k = cls_keyofnm(name.c_str());
        cls_ptr_drill(&k, nullptr, nullptr, nullptr);
        if (!k || !dialog_window(k)) continue;
        // The window is destroyed before its name is untracked, and the search ends with this
        // first match. If no open dialog has the name, the loop runs out and RC_NOTFOUND is
        // returned.
        rsrc_onwm_destroy(k);
        untrack_dialog(name);
        return 0;
    }
    return RC_NOTFOUND;
}

// Subcommands must be spelled in full; anything else, including none at all, is a syntax error.
int dialog_cmd() {
    const std::string sub = gettok(prsestd);
    if (sub == "create") return create_or_show(false);
    if (sub == "show") return create_or_show(true);
    if (sub == "run") return run_cmd();
    if (sub == "discard") return discard_cmd();
    return error(RC_SYNTAX);
}

}  // namespace dorir
