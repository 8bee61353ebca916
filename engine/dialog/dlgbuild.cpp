// The dialog builder: turns a parsed resource into one top-level d_resource object holding the
// dialog's settings, its standard buttons, one d_dialog member per tab with one member object
// per control, and one string array per SCRIPT, LIST and PROGRAM block; and the copies of such
// trees. Members are declared, or set when a remembered object already has them, so that a
// dialog built again over its remembered object keeps its control values.
#include "engine/dialog/dlgbuild.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/loopstate.h"
#include "engine/base/reset.h"
#include "engine/base/textout.h"
#include "engine/classes/clsapi.h"
#include "engine/classes/clsarray.h"
#include "engine/classes/clspgm.h"
#include "engine/classes/clstype.h"
#include "engine/dialog/dlgdefaults.h"
#include "engine/dialog/dlgparse.h"
#include "engine/dialog/dlgseam.h"
#include "engine/dialog/dlgtable.h"
#include "engine/kernel/settings.h"
#include "engine/output/spout.h"

namespace dorir {

// Objects are built top down: cr_rsrc_cls gets the resource object, writes its settings and
// buttons, then passes it to cr_dlg_cls for a tab, which passes the tab to cr_ctrl_cls for a
// control, where members_of supplies the table of members to write. The order matters, because a
// tab or control reads _dlg_rsrcname from the object above it. A failed declaration ends the build
// and leaves what was already declared in place. On the copy side, dlg_copy_class and
// restore_declared walk a finished tree, and both rely on copy_declared to carry the values of a
// single object.
static const resetter reset_here({});

// Looks name up in k and follows pointers to the node itself, so callers can test its type or
// write to it; they take a null key to mean that the member is absent.
static clskey member(clskey k, const char* name) {
    clskey m = cls_keyofnm_inclass(k, name);
    cls_ptr_drill(&m, nullptr, nullptr, nullptr);
    return m;
}


// The position is one blob of four 32-bit integers in the order x, y, w, h, 16 bytes in all; code
// that reads "pos" has to use the same layout.
static int set_pos(clskey k, const dlgposdf& p) {
    const int32_t v[4] = {p.x, p.y, p.w, p.h};
    return declare_or_set_blob(k, "pos", v, sizeof v);
}

// An array member of the resource filled with lines from element 0; an array left from an
// earlier build of the same object is emptied first.
static int fillarray(clskey k, const std::string& name, const std::vector<std::string>& lines) {
    clskey a = member(k, name.c_str());
    // The name may already belong to a member of another kind, such as a tab built just before;
    // that member is left alone and the block is refused.
    if (a && nodetype(a) != CLS_ARRAY) return RC_DEFINED;
    if (!a) {
        if (int rc = cls_declare_array(k, name.c_str())) return rc;
        // The declaration returns a code and no key, so the new array has to be looked up again.
        a = member(k, name.c_str());
    }
    while (arrayof(a) && arrayof(a)->highest >= 0) cls_array_pop(a);
    // The array is empty here, so writing by index leaves exactly these lines: three lines fill
    // elements 0 to 2, and a block without lines leaves an empty array.
    for (size_t i = 0; i < lines.size(); i++)
        if (int rc = cls_arr_setstr(a, static_cast<i64>(i), lines[i].c_str())) return error(rc);
    return 0;
}

// ---- controls -----------------------------------------------------------------------------------

// A control's members after "pos" and "_dlg_rsrcname", in the order they are declared: the
// member name, the record's field it takes, and whether it is a number.
struct memberdf {
    const char* member;
    // Usually the same word as the member, but altvalue takes "option" and appendtxt takes
    // "append". A name starting with @ is no field of the record: cr_ctrl_cls replaces it with an
    // array name from cr_lists.
    const char* field;
    // Chooses the record's accessor, n() for a number or t() for a text, and with it the type of
    // the declared member.
    bool num;
};

static const memberdf LABEL{"label", "label", false}, ERROR{"error", "error", false},
    DEFAULT{"default", "default", false}, NOMEM{"nomemory", "nomemory", true}, ALT{"altvalue", "option", false},
    TIP{"tooltip", "tooltip", false}, ONCHANGE{"onchange", "onchange", false};

// Returns the table for the control's type and sets *cls to the class to declare. An unknown type
// gives a null class and an empty table, which cr_ctrl_cls refuses. Entries are written in table
// order, so moving one changes the order of declaration.
static std::vector<memberdf> members_of(const dlgctrldf& c, const char** cls) {
    switch (c.type) {
    case CT_CHECKBOX:
    case CT_RADIO: {
        *cls = c.type == CT_CHECKBOX ? "d_checkbox" : "d_radio";
        std::vector<memberdf> m = {LABEL, ERROR};
        if (c.type == CT_CHECKBOX) m.push_back({"groupbox", "groupbox", true});
        m.insert(m.end(), {DEFAULT, NOMEM, ALT, TIP});
        if (c.type == CT_RADIO) m.push_back({"loc", "loc", true});
        m.insert(m.end(), {{"onclickon", "onclickon", false}, {"onclickoff", "onclickoff", false},
                           {"msgcount", "msgcount", true}});
        return m;
    }
    case CT_BUTTON: *cls = "d_button"; return {LABEL, ERROR, TIP, {"onpush", "onpush", false}};
    case CT_TEXT: *cls = "d_text"; return {LABEL, ERROR, {"align", "align", true}};
    case CT_TEXTBOX: *cls = "d_textbox"; return {LABEL, {"align", "align", true}};
    case CT_GROUPBOX: *cls = "d_groupbox"; return {LABEL, ERROR};
    case CT_FRAME: *cls = "d_frame"; return {LABEL, ERROR};
    case CT_EDIT: {
        *cls = "d_edit";
        std::vector<memberdf> m = {LABEL, ERROR, DEFAULT, NOMEM, ALT, TIP, {"onclick", "onclick", false}, ONCHANGE,
                                   {"onreturnkey", "onreturnkey", false}};
        // A max of -1 stands for no limit given, and then no max member is declared; 0 or 80 would
        // be declared as it is.
        if (c.n("max") != -1) m.push_back({"max", "max", true});
        m.insert(m.end(), {{"numonly", "numonly", true}, {"password", "password", true}});
        return m;
    }
    case CT_LISTBOX:
    case CT_COMBOBOX: {
        const bool lb = c.type == CT_LISTBOX;
        *cls = lb ? "d_listbox" : "d_combobox";
        std::vector<memberdf> m = {LABEL, ERROR, DEFAULT, NOMEM};
        if (lb) m.push_back({"multiselect", "multiselect", true});
        if (!lb) m.insert(m.end(), {ALT, TIP});
        // The lists are built between the specifications and the arrays' names.
        m.insert(m.end(), {{"contents_spec", "contents", false}, {"values_spec", "values", false},
                           {"contents", "@contents", false}, {"values", "@values", false}});
        if (lb) m.insert(m.end(), {ALT, TIP, {"ondblclick", "ondblclick", false}});
        if (!lb)
            m.insert(m.end(), {{"dropdown", "dropdown", true}, {"dropdownlist", "dropdownlist", true},
                               {"appendtxt", "append", true}});
        // One of the two members is declared, not both. With an empty onselchange text it is
        // onselchangelist, even if that text is empty too.
        if (!c.t("onselchange").empty())
            m.push_back({"onselchange", "onselchange", false});
        else
            m.push_back({"onselchangelist", "onselchangelist", false});
        return m;
    }
    case CT_COLOR: *cls = "d_color"; return {DEFAULT, NOMEM, ALT, TIP, LABEL, ERROR, ONCHANGE};
    case CT_VARLIST:
        *cls = "d_varlist";
        return {LABEL, ERROR, DEFAULT, NOMEM, ALT, TIP, {"allowcat", "allowcat", true}, {"allowts", "allowts", true},
                {"varname", "varname", true}};
    case CT_SPINNER:
        *cls = "d_spinner";
        return {LABEL, ERROR, DEFAULT, NOMEM, ALT, TIP, ONCHANGE, {"max", "max", true}, {"min", "min", true}};
    case CT_BROWSE:
    case CT_EXP: {
        *cls = c.type == CT_BROWSE ? "d_browse" : "d_exp";
        std::vector<memberdf> m = {LABEL, ERROR, DEFAULT, NOMEM, ALT, TIP, ONCHANGE, {"buttonwidth", "buttonwidth", true},
                                   {"dialogtitle", "dialogtitle", false}};
        if (c.type == CT_BROWSE)
            m.insert(m.end(), {{"save", "save", true}, {"filter", "filter", false}, {"defext", "defext", false},
                               {"multiselect", "multiselect", true}});
        return m;
    }
    default: *cls = nullptr; return {};
    }
}

// Declares one control in its tab, or takes up the object already there, and writes its members
// from the table of members_of. A type without a class is refused before anything is declared.
static int cr_ctrl_cls(const dlgctrldf& c, clskey dialog, clskey resource) {
    const char* cls;
    const std::vector<memberdf> members = members_of(c, &cls);
    if (!cls) return RC_BADCALL;
    clskey k;
    if (int rc = declare_or_get_class(dialog, c.name.c_str(), cls, &k)) return rc;
    if (int rc = set_pos(k, c.pos)) return rc;
    // Read from the tab, so cr_dlg_cls has to set it there before it builds controls.
    if (int rc = declare_or_set_str(k, "_dlg_rsrcname", get_text(dialog, "_dlg_rsrcname").c_str())) return rc;
    // Working copies, because cr_lists rewrites both texts to array names, while contents_spec and
    // values_spec still take the original texts from the record.
    std::string contents = c.t("contents"), values = c.t("values");
    for (const memberdf& m : members) {
        int rc;
        // This entry does the work for both lists: cr_lists builds the arrays and replaces
        // contents and values together. The table must therefore keep "contents" ahead of
        // "values", or the values member would receive the specification instead of the array's
        // name.
        if (std::strcmp(m.member, "contents") == 0 && std::strcmp(m.field, "@contents") == 0) {
            if ((rc = cr_lists(resource, &contents, &values))) return rc;
            rc = declare_or_set_str(k, "contents", contents.c_str());
        } else if (std::strcmp(m.field, "@values") == 0) {
            rc = declare_or_set_str(k, "values", values.c_str());
        } else if (m.num) {
            rc = declare_or_set_num(k, m.member, c.n(m.field));
        } else {
            rc = declare_or_set_str(k, m.member, c.t(m.field).c_str());
        }
        if (rc) return rc;
    }
    // A password field's value is never remembered from an earlier showing.
    if (c.type == CT_EDIT && c.n("password") == 1)
        if (clskey v = member(k, "value")) cls_set_str(v, "");
    // Run after the whole table is written, so that a postnew program finds the control's settings
    // in place.
    cls_run_memberpgm("postnew", k);
    clsrtn_clear();
    return 0;
}

// Declares one tab and then its controls. The tab's own members come first, since cr_ctrl_cls
// reads the resource name back from it; the first control that fails ends the tab.
static int cr_dlg_cls(const dlgdialogdf& d, clskey resource) {
    clskey k;
    if (int rc = declare_or_get_class(resource, d.name.c_str(), "d_dialog", &k)) return rc;
    // The blob holds the key itself, a pointer, so it is good only as long as the resource object
    // exists. copy_declared carries numbers and strings, so it does not take this link over into a
    // copy.
    if (int rc = declare_or_set_blob(k, "_dlg_resource", &resource, sizeof resource)) return rc;
    if (int rc = declare_or_set_str(k, "_dlg_rsrcname", get_text(resource, "_dlg_rsrcname").c_str())) return rc;
    if (int rc = declare_or_set_str(k, "label", d.title.c_str())) return rc;
    if (int rc = declare_or_set_str(k, "tabtitle", d.tabtitle.c_str())) return rc;
    if (int rc = declare_or_set_num(k, "_dlg_numcontrols", static_cast<double>(d.controls.size()))) return rc;
    for (const dlgctrldf& c : d.controls)
        if (int rc = cr_ctrl_cls(c, k, resource)) return rc;
    return 0;
}

// ---- the resource ---------------------------------------------------------------------------------

int cr_rsrc_cls(dlgctxdf* ctx, int from_ws, const char* message) {
    const std::string& name = ctx->objname;
    // The limit applies to names that are not yet known as dialogs. With dorir_maxdb at 50 and 50
    // dialogs up, a new name is refused, but a name that find_dialog knows goes on.
    if (!find_dialog(name) && ndialogs_up() >= dorir_maxdb) {
        if (from_ws) {
            bigalert(ALERT_STOP, "Too many dialogs are already up.", "Close one or more before opening new ones.",
                     "See help maxdb for more information.");
        } else {
            keep lev(c_outlev, u8{LEV_ERROR});
            spoutkdm("too many dialogs; see help {help maxdb}.\n");
        }
        return RC_SYSLIMIT;
    }
    clskey obj;
    if (int rc = cls_get_instance(&obj, name.c_str(), "d_resource", 0)) return rc;
    // An object whose window is open is not touched, so no setting or control changes under the
    // user. The call still counts as a success, and the note appears only with dorir_debug on.
    if (dialog_window(obj)) {
        if (dorir_debug) {
            keep lev(c_outlev, u8{LEV_ERROR});
            spout21(("Dialog " + name + " is already on the screen; no action taken").c_str());
            newline();
        }
        return 0;
    }
    // The values pair by position with flagnames below. The first two are inverted: a call from
    // the window system stores 0 in _dlg_dialog_cmd_call, and a synchronous-only dialog stores 0
    // in _dlg_asynchronous.
    const double flags[4] = {from_ws ? 0.0 : 1.0, ctx->synchronous_only ? 0.0 : 1.0, ctx->modal ? 1.0 : 0.0,
                             ctx->child ? 1.0 : 0.0};
    const char* const flagnames[4] = {"_dlg_dialog_cmd_call", "_dlg_asynchronous", "_dlg_modal", "_dlg_isChild"};
    for (int i = 0; i < 4; i++)
        if (int rc = declare_or_set_num(obj, flagnames[i], flags[i])) return rc;
    u8 given[BTN_COUNT];
    // Button i has its mark at 1 + i in the context, so entry 0 is not a button's. The marks are
    // copied because a child dialog may clear some below without changing the context.
    for (int i = 0; i < BTN_COUNT; i++) given[i] = ctx->given[1 + i];
    if (ctx->child) {
        // Written into the context itself, this replaces any target the resource gave for OK and
        // Submit before the buttons are declared from it.
        ctx->btn[BTN_OK].target = "_parent";
        ctx->btn[BTN_SUBMIT].target = "_parent";
        // A child keeps Submit and Copy only if it was given the button and the matching child_
        // setting is on; clearing the mark makes the loop below skip the button.
        if (!ctx->child_submit) given[BTN_SUBMIT] = 0;
        if (!ctx->child_copy) given[BTN_COPY] = 0;
    }
    // Has to be set before the tabs are built, because cr_dlg_cls copies it down from here.
    if (int rc = declare_or_set_str(obj, "_dlg_rsrcname", name.c_str())) return rc;
    if (int rc = declare_or_set_str(obj, "_dlg_rsrcfname", ctx->filename.c_str())) return rc;
    if (int rc = declare_or_set_num(obj, "_dlg_version", ctx->version)) return rc;
    clskey msg;
    if (int rc = declare_or_get_class(obj, "__MESSAGE", "d_pstring", &msg)) return rc;
    if (int rc = declare_or_set_str(msg, "_parent", name.c_str())) return rc;
    // A null message leaves the value of a remembered object as it was, while an empty text
    // overwrites it.
    if (message)
        if (int rc = declare_or_set_str(msg, "value", message)) return rc;
    // Indexed by the same i as ctx->btn and given, so the names must stay in the order of the BTN_
    // constants.
    static const char* const btnmembers[BTN_COUNT] = {"_dlg_btnok",    "_dlg_btncancel", "_dlg_btnsubmit",
                                                      "_dlg_btnreset", "_dlg_btnhelp",   "_dlg_btncopy"};
    for (int i = 0; i < BTN_COUNT; i++) {
        if (!given[i]) continue;
        const dlgrsrcbtndf& b = ctx->btn[i];
        clskey bk;
        if (int rc = declare_or_get_class(obj, b.name.c_str(), "d_rsrcbtn", &bk)) return rc;
        if (int rc = declare_or_set_str(bk, "label", b.label.c_str())) return rc;
        if (int rc = declare_or_set_str(bk, "uaction", b.uaction.c_str())) return rc;
        if (int rc = declare_or_set_str(bk, "target", b.target.c_str())) return rc;
        // The resource keeps the button's name, not its key; the button is then found by looking
        // that name up among the members.
        if (int rc = declare_or_set_str(obj, btnmembers[i], b.name.c_str())) return rc;
    }
    if (int rc = set_pos(obj, ctx->position)) return rc;
    for (const dlgdialogdf& d : ctx->dialogs)
        if (int rc = cr_dlg_cls(d, obj)) return rc;
    // SCRIPT, LIST and PROGRAM blocks share the resource's member names: a name used twice in
    // one file is refused.
    std::set<std::string> blocks;
    for (const std::vector<dlgblockdf>* group : {&ctx->scripts, &ctx->lists, &ctx->pgms})
        for (const dlgblockdf& b : *group) {
            // The set lives for one build, so building again over a remembered object is no clash
            // and the arrays are refilled. Within a build, a LIST and a PROGRAM both named "a" end
            // it at the second, with the first array already filled.
            if (!blocks.insert(b.name).second) return RC_DEFINED;
            if (int rc = fillarray(obj, b.name, b.lines)) return rc;
        }
    return 0;
}

// ---- copies -----------------------------------------------------------------------------------

int dlg_gettempname(std::string* name) {
    // Tries N from 0 to 100000 against the top-level names: with _dlg__0 and _dlg__1 taken, the
    // result is _dlg__2. The name is not reserved, so the object has to be created before another
    // name is asked for.
    for (int i = 0; i <= 100000; i++) {
        char b[32];
        std::snprintf(b, sizeof b, "_dlg__%d", i);
        int type = 0;
        clskey k;
        cls_find_type_at_top(b, &type, nullptr, &k);
        if (!k) {
            *name = b;
            return 0;
        }
    }
    return 1;
}

// The "values" arrays of two string vectors: the target's elements set from the source's.
static void copy_svector_array_contents(clskey source, clskey target) {
    // copy_declared calls this for whatever object it handles, so another class is a normal case
    // and nothing is done.
    if (!cls_isofclass(source, "d_svector")) return;
    clskey sv = member(source, "values"), tv = member(target, "values");
    if (!sv || !tv) return;
    clsarraydf* a = arrayof(sv);
    for (i64 i = 0; a && i <= a->highest; i++) {
        clskey e = cls_arr_key(sv, i);
        cls_ptr_drill(&e, nullptr, nullptr, nullptr);
        // Stays empty for an element that is absent or neither string nor number, so positions in
        // the target still match the source.
        std::string t;
        if (e && nodetype(e) == CLS_STRING) t = cls_get_str(e);
        if (e && nodetype(e) == CLS_DOUBLE) {
            char b[64];
            // Numbers become text with up to six significant digits: 0.5 gives "0.5" and 1234567
            // gives "1.23457e+06".
            std::snprintf(b, sizeof b, "%g", cls_get_num(e));
            t = b;
        }
        cls_arr_setstr(tv, i, t.c_str());
        // Fetched again after the write, so the loop does not depend on a pointer held while array
        // elements are being set.
        a = arrayof(sv);
    }
}

// The class-declared numbers and texts of source into copy, by position; a password field's
// value is not copied.
static void copy_declared(clskey source, clskey copy) {
    const bool password = classnameof(source) == "d_edit" && get_num(source, "password") == 1;
    // Members are paired by index and not by name, which is right only when both objects are
    // instances of the same class.
    clskey sa = cls_instance_arr(source), ta = cls_instance_arr(copy);
    clsarraydf* a = arrayof(sa);
    for (i64 i = 0; a && i <= a->highest; i++) {
        clskey s = cls_arr_key(sa, i), t = cls_arr_key(ta, i);
        cls_ptr_drill(&s, nullptr, nullptr, nullptr);
        cls_ptr_drill(&t, nullptr, nullptr, nullptr);
        if (!s || !t) continue;
        // The source's type decides what is written; blobs, arrays and objects match neither test
        // and are passed over.
        if (nodetype(s) == CLS_DOUBLE) cls_set_num(t, cls_get_num(s));
        if (nodetype(s) == CLS_STRING) cls_set_str(t, cls_get_str(s));
        a = arrayof(sa);
    }
    // The loop has copied the value along with the other strings, so it is blanked afterwards. A
    // restore therefore also leaves a password field empty.
    if (password)
        if (clskey v = member(copy, "value")) cls_set_str(v, "");
    copy_svector_array_contents(source, copy);
}

clskey dlg_copy_class(clskey source, clskey* target, const char* name) {
    cls_ptr_drill(&source, nullptr, nullptr, nullptr);
    const std::string cls = classnameof(source);
    // A key without a class name cannot be instantiated, so the copy ends here with null.
    if (cls.empty()) return nullkey;
    clskey copy = nullkey;
    // The outermost call from dlg_copy_resource comes with a null target and creates the top-level
    // object; the recursive calls below pass the copy and so take the declaring branch.
    if (!*target) {
        if (cls_new_instance(&copy, name, cls.c_str(), 0)) return nullkey;
        cls_ptr_drill(&copy, nullptr, nullptr, nullptr);
        *target = copy;
    } else if (cls_declare_class(*target, name, cls.c_str(), &copy)) {
        return nullkey;
    }
    copy_declared(source, copy);
    // Walks the object members and copies each below the new object, depth first. One failed
    // member makes the whole result null, but the objects made so far remain, and for a top-level
    // copy *target already holds their root.
    const bool whole = each_object_member(source, [&](const std::string& mname, clskey m) {
        // A separate variable, because dlg_copy_class takes the address of a key that it may
        // overwrite.
        clskey into = copy;
        return dlg_copy_class(m, &into, mname.c_str()) != nullkey;
    });
    return whole ? copy : nullkey;
}

clskey dlg_copy_resource(clskey object, std::string* name) {
    if (dlg_gettempname(name)) return nullkey;
    clskey target = nullkey;
    // The null target makes this a top-level copy, which is why the name has to be free at the top
    // level.
    return dlg_copy_class(object, &target, name->c_str());
}

void restore_declared(clskey source, clskey target) {
    cls_ptr_drill(&source, nullptr, nullptr, nullptr);
    cls_ptr_drill(&target, nullptr, nullptr, nullptr);
    // A member missing from the target arrives here as null from the recursion below and is
    // skipped; the same goes for one that now has another class, since copying by position would
    // mix up its values.
    if (!source || !target || classnameof(source) != classnameof(target)) return;
    // The return comes before the walk over the members, so everything below a persistent object
    // or child reference keeps its present state too.
    if (cls_isofclass(target, "d_persistent") || cls_isofclass(target, "d_child")) return;
    copy_declared(source, target);
    each_object_member(source, [&](const std::string& mname, clskey m) {
        // The result of a member does not matter to the walk: the callback returns true
        // regardless, so one that is skipped does not keep the others from being restored.
        restore_declared(m, member(target, mname.c_str()));
        return true;
    });
}

// Works on the direct members of source and does not descend into them, unlike dlg_copy_class. A
// member that target already has is overwritten in place.
int copyClassElementsOfType(clskey source, clskey target, const char* cls) {
    int rc = 0;
    each_object_member(source, [&](const std::string& mname, clskey m) {
        if (!cls_isofclass(m, cls)) return true;
        clskey t = member(target, mname.c_str());
        // rc is captured by reference: a failed declaration stores its code there, and returning
        // false gives up the walk, so that the code reaches the caller.
        if (!t && (rc = cls_declare_class(target, mname.c_str(), classnameof(m).c_str(), &t))) return false;
        copy_declared(m, t);
        return true;
    });
    return rc;
}

}  // namespace dorir
