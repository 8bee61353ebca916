// The command lines a graph window sends to the graph's class object, and the class-system
// lookups and command submission the graph editor's windows use (declared in gedisend.h). They
// stand on the dialog floor: they reach the class system, the command loop and the alerts. The
// `_gedi` command is commands/graphics/gedicmd.cpp.
#include <cctype>
#include <cstring>
#include <string>

#include "engine/classes/clsapi.h"
#include "engine/classes/clsstore.h"
#include "engine/dialog/dlgdefaults.h"
#include "engine/dialog/dlgseam.h"
#include "engine/dialog/gedisend.h"
#include "engine/graphics/gedi.h"
#include "engine/graphics/gi.h"
#include "engine/kernel/kernel.h"

namespace dorir {

// Empty, or only the digits 0 to 9.
bool isUnsignedInteger(const char* t) {
    // A null pointer is refused, but an empty string passes the loop and gives true, so a caller
    // that needs at least one digit must test for empty itself, as send_openobjectdialog_cmd does.
    if (!t) return false;
    for (; *t; t++)
        if (*t < '0' || *t > '9') return false;
    return true;
}

bool has_live_graph(const ginfodf* gi) { return gi && gi->gname[0]; }

// Built in one place so that is_dirty and set_dirty address the same member: a graph named G gives
// ".G.dirty".
static std::string dirty_path(const ginfodf* gi) { return std::string(".") + gi->gname + ".dirty"; }

bool is_dirty(const ginfodf* gi) {
    double v;
    // A missing member, or one that is not a number, counts as not dirty; v is read only after
    // gedi_cls_num has filled it.
    if (!has_live_graph(gi) || !gedi_cls_num(dirty_path(gi), &v)) return false;
    return v == 1;
}

void set_dirty(ginfodf* gi, int dirty) {
    if (!has_live_graph(gi)) return;
    clskey k = cls_keyofnm(dirty_path(gi).c_str());
    // Any non-zero argument is stored as 1, because is_dirty compares with exactly 1: a 5 stored
    // as it came would read back as clean. A missing member is not created.
    if (k != nullkey) cls_set_num(k, dirty ? 1 : 0);
}

bool gedi_safe_name(const char* name) {
    if (!name || !*name) return false;
    for (const char* p = name; *p; p++) {
        // The cast matters because isalnum is undefined for negative values, which a plain char
        // above 127 can have.
        unsigned char c = static_cast<unsigned char>(*p);
        if (!(std::isalnum(c) || c == '_' || c == '.' || c == '[' || c == ']')) return false;
    }
    return true;
}

std::string gedi_cls_str(const std::string& path) {
    clskey k = cls_keyofnm(path.c_str());
    // The null test must come before the return, since a std::string cannot be built from a null
    // pointer.
    const char* s = k == nullkey ? nullptr : cls_get_str(k);
    return s ? s : "";
}

bool gedi_cls_text(const std::string& path, std::string* out) {
    clskey k = cls_keyofnm(path.c_str());
    if (k == nullkey) return false;
    // The drill works on a copy, so k still names the original object for the string read below
    // when the target is no array.
    clskey a = k;
    cls_ptr_drill(&a, nullptr, nullptr, nullptr);
    if (a != nullkey && cls_type(a) == CLS_ARRAY) {
        // A text too long for a command line keeps what was joined before it.
        cls_array_to_qstring(a, out, GEDI_TEXTMAX);
        return true;
    }
    const char* s = cls_get_str(k);
    *out = s ? s : "";
    return true;
}

bool gedi_cls_num(const std::string& path, double* v) {
    clskey k = cls_keyofnm(path.c_str());
    // On false *v keeps its old value. Pointers are not drilled here, unlike in gedi_cls_nels.
    if (k == nullkey || cls_type(k) != CLS_DOUBLE) return false;
    *v = cls_get_num(k);
    return true;
}

int gedi_cls_nels(const std::string& path) {
    clskey k = cls_keyofnm(path.c_str());
    if (k == nullkey) return -1;
    cls_ptr_drill(&k, nullptr, nullptr, nullptr);
    if (k == nullkey || cls_type(k) != CLS_ARRAY) return -1;
    return cls_arr_nels(k) + 1;   // the highest position in use counts from 0
}

bool gedi_cls_exists(const std::string& path) { return cls_keyofnm(path.c_str()) != nullkey; }

std::string gedi_cls_classname(const std::string& path) {
    clskey k = cls_keyofnm(path.c_str());
    if (k == nullkey || cls_type(k) != CLS_CLASS) return "";
    return cls_classnm(k);
}

bool gedi_cls_isofclass(const std::string& path, const char* classname) {
    clskey k = cls_keyofnm(path.c_str());
    return k != nullkey && cls_type(k) == CLS_CLASS && cls_isofclass(k, classname);
}

void gedi_queue(const std::string& text, int echo) {
    // The observer is told before the command is submitted, with 0 for queued and 1 for blocking,
    // so it also sees blocking commands that then do not run.
    if (gedi_cmd_observer) gedi_cmd_observer(text, 0);
    kv_exec_cmd(text.c_str(), echo);
}

bool gedi_blocking(const std::string& text, int* rc, int echo) {
    if (gedi_cmd_observer) gedi_cmd_observer(text, 1);
    int code = 0;
    bool ran = kv_exec_cmd_blocking(text.c_str(), &code, echo) != 0;
    // A command that did not run also gives 0 in *rc; only the return value tells it from one that
    // ran and ended with code 0.
    if (rc) *rc = ran ? code : 0;
    return ran;
}

namespace {

// The graph's class object followed by a member program, or "" when the graph is not live.
std::string on_graph(const ginfodf* gi, const char* member) {
    // The name is checked because it becomes part of the command text. The empty result is the
    // signal on which the senders send nothing.
    if (!has_live_graph(gi) || !gedi_safe_name(gi->gname)) return "";
    return std::string(".") + gi->gname + "." + member;
}

std::string coords(int x, int y, int w, int h) {
    return " " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(w) + " " + std::to_string(h);
}

void submit(const std::string& text, int echo, bool blocking) {
    // The senders without arguments rely on this test. Those that append arguments must test
    // on_graph's result first, as " 10 20 300 200" alone would not be empty.
    if (text.empty()) return;
    if (blocking) gedi_blocking(text, nullptr, echo);
    else gedi_queue(text, echo);
}

}  // namespace

void send_leftclick_cmd(ginfodf* gi, int x, int y, int w, int h, int alt, int echo, int blocking) {
    std::string c = on_graph(gi, "LeftClick");
    // With alt, graph G at 10, 20 in a 300 by 200 window gives ".G.LeftClick 10 20 300 200
    // AltLeftClick"; without it the line ends in a blank.
    if (!c.empty()) submit(c + coords(x, y, w, h) + " " + (alt ? "AltLeftClick" : ""), echo, blocking);
}

void send_buttonup_cmd(ginfodf* gi, int x, int y, int w, int h, int echo, int blocking) {
    std::string c = on_graph(gi, "ButtonUp");
    if (!c.empty()) submit(c + coords(x, y, w, h), echo, blocking);
}

void send_rightclick_cmd(ginfodf* gi, int x, int y, int w, int h, int echo) {
    std::string c = on_graph(gi, "RightClick");
    if (!c.empty()) submit(c + coords(x, y, w, h), echo, true);
}

void send_rightclick_browser_cmd(ginfodf* gi, const char* object, int echo) {
    std::string c = on_graph(gi, "RightClick");
    // gedi_safe_name also refuses a null object, so the concatenation never sees one.
    if (!c.empty() && gedi_safe_name(object)) submit(c + " " + object, echo, false);
}

void send_doubleclick_cmd(ginfodf* gi, int echo) { submit(on_graph(gi, "DoubleClick"), echo, false); }
void send_setrightmenu_cmd(ginfodf* gi, int echo) { submit(on_graph(gi, "SetRightMenu"), echo, true); }
void send_modechange_cmd(ginfodf* gi, int echo) { submit(on_graph(gi, "ModeChange"), echo, false); }
void send_clearselection_cmd(ginfodf* gi, int echo) { submit(on_graph(gi, "ClearSelection"), echo, false); }
void send_browseropen_cmd(ginfodf* gi, int echo) { submit(on_graph(gi, "BrowserOpen"), echo, false); }

void send_browserselect_cmd(ginfodf* gi, char* object, int echo) {
    std::string c = on_graph(gi, "BrowserSelect");
    if (c.empty() || !object) return;
    // This has to precede the path check, which would accept "." and send it as it stands.
    if (std::strcmp(object, ".") == 0) object[0] = 0;
    if (object[0] && !gedi_safe_name(object)) return;
    submit(c + " " + object, echo, false);
}

// The graph is not consulted: the command names the object itself and goes out whether or not a
// graph is live.
void send_openobjectdialog_cmd(ginfodf*, const char* object, int echo) {
    // The object may carry its item index after a blank ("NAME 3").
    if (!object) return;
    std::string o = object;
    size_t sp = o.find(' ');
    // Without a blank sp is npos, and substr then takes the whole text.
    std::string name = o.substr(0, sp);
    if (!gedi_safe_name(name.c_str())) return;
    if (sp != std::string::npos) {
        std::string idx = o.substr(sp + 1);
        // "NAME " is refused for its empty index and "NAME 3 4" for the second blank, which is no
        // digit.
        if (idx.empty() || !isUnsignedInteger(idx.c_str())) return;
    }
    submit("gr_ed_db " + o, echo, false);
}

int send_openeditor_cmd(ginfodf* gi, int echo) {
    std::string c = on_graph(gi, "OpenEditor");
    if (c.empty()) return 1;
    // In these states the command is queued without waiting, so the busy alert below cannot
    // appear.
    if ((gedihooks.editor_state && gedihooks.editor_state() == 3) || ge_level != 0) {
        submit(c, echo, false);
        return 1;
    }
    kv_setBusyCursor(1);
    // The command's own code is ignored; only whether it ran decides between 1 and 0. Both ways
    // out reset the busy cursor set above.
    if (gedi_blocking(c, nullptr, echo)) {
        kv_setBusyCursor(0);
        return 1;
    }
    bigalert(0, "The Graph Editor cannot be started at this time because Dorir is busy.",
             "Wait until Dorir has completed the current command",
             "and make sure all \"more\" conditions have been cleared.");
    kv_setBusyCursor(0);
    return 0;
}

}  // namespace dorir
