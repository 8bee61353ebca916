// The open-dialog table (the names of the dialog objects that are built, at most the maxdb
// setting of them), the creation of a dialog from its file and its window, and the dialog names
// that belong to the last estimation. The table never holds more names than maxdb: a full table
// reclaims the names of objects that are gone, then drops a dialog without a window, and
// refuses otherwise.
#include "engine/dialog/dlgtable.h"

#include <cstring>
#include <string>
#include <vector>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/loopstate.h"
#include "engine/base/reset.h"
#include "engine/base/textout.h"
#include "engine/classes/clsapi.h"
#include "engine/classes/clstype.h"
#include "engine/data/discard.h"
#include "engine/data/results.h"
#include "engine/dialog/dlgbuild.h"
#include "engine/dialog/dlgdefaults.h"
#include "engine/dialog/dlgparse.h"
#include "engine/dialog/dlgseam.h"
#include "engine/kernel/kernel.h"
#include "engine/kernel/settings.h"
#include "engine/kernel/settings_standin.h"
#include "engine/output/spout.h"

namespace dorir {

static std::vector<std::string> curdialogs;  // the names in use, packed at the front

static void release() { curdialogs.clear(); }
static const resetter reset_here({}, release);

int formdbname(std::string* name) {
    if (name->size() > static_cast<size_t>(DLG_DBNAMELEN)) return errret("Dialog name too long\n", 198);
    *name += "_dlg";
    return 0;
}

static clskey topobject(const std::string& name) { return dlg_topobject(name); }

static bool haswindow(const std::string& name) {
    clskey k = topobject(name);
    return k && dialog_window(k);
}

void init_dialog_system() { curdialogs.clear(); }

bool find_dialog(const std::string& name) {
    for (const std::string& n : curdialogs)
        if (n == name) return true;
    return false;
}

// Drops the object named in slot i and removes the name.
static void zap_dialog(size_t i) {
    const std::string name = curdialogs[i];
    curdialogs.erase(curdialogs.begin() + static_cast<long>(i));
    if (topobject(name)) cls_unlink_name(name.c_str(), 0);
}

// The first slot whose object exists without a window, or -1 (with the alert that says the
// table is in a state it should never reach).
static int find_first_unused_dialog() {
    for (size_t i = 0; i < curdialogs.size(); i++)
        if (topobject(curdialogs[i]) && !haswindow(curdialogs[i])) return static_cast<int>(i);
    bigalert(ALERT_STOP, "This error box should never appear.", "If you see it, call Velmark tech support",
             "and report dialog error 1057.");
    return -1;
}

int track_dialog(const std::string& name) {
    if (find_dialog(name)) return 0;
    if (static_cast<int>(curdialogs.size()) >= dorir_maxdb) {
        // Names whose objects are gone (freed by the class command) are reclaimed first.
        for (size_t i = curdialogs.size(); i-- > 0;)
            if (!topobject(curdialogs[i])) curdialogs.erase(curdialogs.begin() + static_cast<long>(i));
    }
    if (static_cast<int>(curdialogs.size()) >= dorir_maxdb) {
        int slot = find_first_unused_dialog();
        if (slot < 0) return RC_SYSLIMIT;
        zap_dialog(static_cast<size_t>(slot));
    }
    curdialogs.push_back(name);
    return 0;
}

void untrack_dialog(const std::string& name) {
    for (size_t i = 0; i < curdialogs.size(); i++)
        if (curdialogs[i] == name) {
            zap_dialog(i);
            return;
        }
}

int ndialogs_up() {
    int n = 0;
    for (const std::string& name : curdialogs) n += haswindow(name) ? 1 : 0;
    return n;
}

int ndialogs_exist() { return static_cast<int>(curdialogs.size()); }

int dialog_table(std::string* names, int max) {
    int n = 0;
    for (const std::string& s : curdialogs)
        if (n < max) names[n++] = s;
    return n;
}

// Every link from the objects to the window's views goes: the dialog's window and tab view,
// the pages' views and the controls' views.
static void drop_view_links(clskey k) {
    for (const char* m : {"_dlg_hwnd", "_dlg_thwnd", "_dlg_dwnd", "_dlg_vwtarget", "cwnd"})
        if (get_blob(k, m)) cls_nullout_attrib(k, m);
    each_object_member(k, [](const std::string&, clskey m) {
        drop_view_links(m);
        return true;
    });
}

// A password field's text is never kept once its window has gone.
static void forget_passwords(clskey k) {
    each_object_member(k, [](const std::string&, clskey m) {
        if (classnameof(m) == "d_edit" && get_num(m, "password") == 1) declare_or_set_str(m, "value", "");
        forget_passwords(m);
        return true;
    });
}

void rsrc_onwm_destroy(clskey dialog) {
    void* w = dialog_window(dialog);
    if (!w) return;
    if (dlgseam.destroy_window) dlgseam.destroy_window(w);
    drop_view_links(dialog);
    // The closeout: after OK the user's settings stay; after Cancel (or a close without a
    // pending action) the state goes back to the backup taken when the window opened, except
    // the persistent members and child references; after a failed command build it stays.
    const std::string backup = get_text(dialog, "_dlg_CLSBCK");
    clskey bk = backup.empty() ? nullptr : topobject(backup);
    clskey todo = dlg_member(dialog, "_dlg_CLSTODO");
    const std::string what = get_text(dialog, "_dlg_CLSTODO");
    if (bk && (!todo || what == "_dlg_btncancel")) restore_declared(bk, dialog);
    // A settled close leaves no pending action for the next showing.
    if (todo && (what == "_dlg_btnok" || what == "_dlg_btncancel")) cls_nullout_attrib(dialog, "_dlg_CLSTODO");
    forget_passwords(dialog);
    if (bk) cls_unlink_name(backup.c_str(), 0);
    declare_or_set_str(dialog, "_dlg_CLSBCK", "");
}

void zap_dialogs() {
    for (const std::string& name : curdialogs)
        if (clskey k = topobject(name)) rsrc_onwm_destroy(k);
    init_dialog_system();
}

// ---- names from the last estimation ---------------------------------------------------------

static std::string estring(const char* name) {
    char buf[33];
    buf[0] = 0;
    if (estval_find(name) == RFOUND_MACRO) retval_get_as_string(buf, sizeof buf);
    return buf;
}

static bool ismacro(const char* name) { return estval_find(name) == RFOUND_MACRO; }

bool dbpredict(std::string* name) {
    struct mapdf {
        const char* from;
        const char* to;
    };
    static const mapdf bycmd[] = {{"cnsreg", "cnsreg_p"}, {"eivreg", "cnsreg_p"},   {"svyintreg", "svyintreg_p"},
                                  {"xtintreg", "xttobit_p"}, {"xttobit", "xttobit_p"}, {"svymlogit", "svymlogit_p"},
                                  {"sqreg", "sqreg_p"}};
    static const mapdf streg[] = {
        {"gomper_p", "streg1_p"},       {"weibul_p", "streg1_p"},       {"ereg_p", "streg1_p"},
        {"gomphet_ip", "streghet1_p"},  {"weibhet_ip", "streghet1_p"},  {"ereghet_ip", "streghet1_p"},
        {"gomphet_gp", "streghet1_p"},  {"weibhet_gp", "streghet1_p"},  {"ereghet_gp", "streghet1_p"},
        {"lnorma_p", "streg2_p"},       {"llogis_p", "streg2_p"},       {"gamma_p", "streg2_p"},
        {"lnormhet_ip", "streghet2_p"}, {"lloghet_ip", "streghet2_p"},  {"gamhet_ip", "streghet2_p"},
        {"lnormhet_gp", "streghet2_p"}, {"lloghet_gp", "streghet2_p"},  {"gamhet_gp", "streghet2_p"},
    };
    const std::string ecmd = estring("cmd");
    for (const mapdf& m : bycmd)
        if (ecmd == m.from) {
            *name = m.to;
            return true;
        }
    *name = estring("predict");
    if (estring("cmd2") == "streg")
        for (const mapdf& m : streg)
            if (*name == m.from) *name = m.to;
    return !name->empty();
}

bool dbestat(std::string* name) {
    name->clear();
    if (!ismacro("cmd")) return false;
    *name = ismacro("estat_cmd") ? estring("estat_cmd") : "estat";
    return !name->empty();
}

bool dbmfx(std::string* name) {
    name->clear();
    if (!ismacro("cmd")) return false;
    *name = ismacro("mfx_dlg") ? estring("mfx_dlg") : "mfx";
    return !name->empty();
}

// ---- creating and running --------------------------------------------------------------------

int dialog_create(dlgctxdf* ctx, int dump, int from_ws, int child, const char* message) {
    keep busy(dorir_busy, u8{1});
    const u8 wasbusy = busy.old();
    disablecmdbtns();
    cmdstateguard saved;
    cmdinit_plus_byvar();
    kv_setBusyCursor(1);
    ctx->synchronous_only = 0;
    ctx->modal = 0;
    ctx->child = child ? 1 : 0;
    int rc = dialog_wrk(ctx);
    cmdinit_plus_byvar();
    if (!rc) {
        if (ctx->synchronous_only && from_ws && (wasbusy || realbusy)) {
            rc = 9100;
        } else {
            if (dump) dump_resource(ctx);
            rc = cr_rsrc_cls(ctx, from_ws, message);
            if (!rc) rc = track_dialog(ctx->objname);
            if (rc && topobject(ctx->objname)) cls_unlink_name(ctx->objname.c_str(), 0);
        }
        free_resource(ctx);
    }
    busy.restore();
    if (!wasbusy) enablecmdbtns();
    saved.restore();
    kv_setBusyCursor(0);
    return rc;
}

int dialog_run(const std::string& name, int reset, void* parent, int attach) {
    clskey k = topobject(name);
    if (!k) return RC_NOTFOUND;
    if (void* w = dialog_window(k)) {
        if (dlgseam.front_window) dlgseam.front_window(w);
        return 0;
    }
    kv_setBusyCursor(1);
    int rc = declare_or_set_str(k, "_dlg_CLSRNAME", name.c_str());
    if (!rc) rc = declare_or_set_num(k, "_dlg_reset", reset);
    if (!rc) {
        void* w = dlgseam.create_window ? dlgseam.create_window(k, parent, attach) : nullptr;
        if (w) {
            if (dialog_window(k) != w) rc = declare_or_set_blob(k, "_dlg_hwnd", &w, sizeof w);
            std::string backup;
            if (!rc && dlg_copy_resource(k, &backup)) rc = declare_or_set_str(k, "_dlg_CLSBCK", backup.c_str());
        } else {
            untrack_dialog(name);
        }
    }
    kv_setBusyCursor(0);
    return rc;
}

int dialog_cr_and_run(const std::string& name, const std::string& base, int dump, const char* message, void* parent,
                      int attach) {
    cmdstateguard saved;
    cmdinit_plus_byvar();
    c_outlev = 1;
    std::string dname = name, objname = base.empty() ? name : base;
    int rc = 0;
    if (name == "predict" || name == "estat" || name == "mfx") {
        const bool found = name == "predict" ? dbpredict(&dname) : name == "estat" ? dbestat(&dname) : dbmfx(&dname);
        if (!found) {
            bigalert(ALERT_STOP, "This operation requires that you previously performed an estimation.");
            rc = 301;
        }
        objname = dname;
    }
    if (!rc) rc = formdbname(&objname);
    if (!rc) {
        dlgctxdf ctx;
        ctx.filename = dname;
        ctx.objname = objname;
        rc = dialog_create(&ctx, dump, 1, 0, message);
        if (!rc) rc = dialog_run(objname, 0, parent, attach);
        if (rc == 9100) {
            bigalert(ALERT_STOP, "The dialog you have requested cannot be used while Dorir is busy.",
                     "Please try again when Dorir has finished processing the current command.");
            rc = 0;
        }
    }
    saved.restore();
    c_outlev = 1;
    return rc;
}

// The table takes part in discard and in set maxdb through the kernel's hooks.
void install_dlgtable() {
    register_discard(DISCARD_DIALOGS, zap_dialogs);
    ndialogs_exist_hook = ndialogs_exist;
}

}  // namespace dorir
