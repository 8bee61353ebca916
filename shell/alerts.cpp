// Alerts of the window-system front end (see alerts.h). Every alert goes through the layer's
// runAlert, which loops on the pump until it is answered (the headless backend answers from its
// queue).
//
// Kinds of bigalert:  0 critical, OK, result 1   |  1, 2 informational, OK, result 0
//                     3, 5 question Yes/No, 0 Yes, 1 No (Escape)  |  4 critical, OK, result 1
//                     other: nothing shown, result 0
#include "shell/alerts.h"

#include <cstdio>
#include <cstring>

#include "engine/base/rc.h"
#include "winsys/winsys.h"

namespace dorir::shell {

using winsys::AlertSpec;
using winsys::AlertStyle;

// Builds alert texts and button sets, shows them through the window system's modal alert and turns
// the index of the pressed button into each caller's own result code. Text pieces are joined and
// then split into a headline and detail before they are shown. Most alerts pass through one helper
// that supplies an answer when no application object exists; the suppressible question calls the
// window system itself because it also needs the checkbox state.
static bool filled(const char* t) { return t && *t; }

alerttextdf bigalert_text(const char* t1, const char* t2, const char* t3, const char* t4) {
    std::string text = t1 ? t1 : "";
    // An empty or null t2 also drops t3 and t4.
    if (filled(t2)) {
        if (t2[0] != ' ') {
            text += ' ';
            text += t2;
        }
        bool t3blank = t3 && std::strcmp(t3, " ") == 0;
        if (filled(t3)) {
            if (t3blank) {
                // A t3 of exactly one blank asks for a line break, and t4 then follows it with no
                // blank between.
                text += '\n';
            } else {
                text += ' ';
                text += t3;
            }
        }
        if (filled(t4)) {
            if (t3 && !t3blank) text += ' ';
            text += t4;
        }
    }
    alerttextdf out;
    // The first '.', '!' or '?' followed by a blank ends the message: "Not found. Try again?"
    // gives "Not found." and "Try again?". The "." in "3.5" does not split, and neither does a
    // final mark, which has nothing after it.
    for (size_t i = 1; i + 1 < text.size(); i++) {
        char c = text[i];
        if ((c == '.' || c == '!' || c == '?') && text[i + 1] == ' ') {
            out.message = text.substr(0, i + 1);
            std::string rest = text.substr(i + 1);
            size_t b = rest.find_first_not_of(" \t\r\n");
            size_t e = rest.find_last_not_of(" \t\r\n");
            out.info = b == std::string::npos ? "" : rest.substr(b, e - b + 1);
            return out;
        }
    }
    out.message = text;
    return out;
}

static int run(const AlertSpec& spec) {
    winsys::App* a = winsys::app();
    // With no application the escape button is the answer, or the last button if none is set, so
    // Yes/No yields No and the save question yields Cancel.
    if (!a) return spec.escape >= 0 ? spec.escape : static_cast<int>(spec.buttons.size()) - 1;
    return a->runAlert(spec).button;
}

int show_alert(int kind, const std::string& message, const std::string& info) {
    AlertSpec spec;
    spec.message = message;
    spec.info = info;
    switch (kind) {
    case 0:
    case 4:
        spec.style = AlertStyle::critical;
        spec.buttons = {"OK"};
        run(spec);
        return 1;
    case 1:
    case 2:
        spec.style = AlertStyle::informational;
        spec.buttons = {"OK"};
        run(spec);
        return 0;
    case 3:
    case 5:
        spec.style = AlertStyle::question;
        spec.buttons = {"Yes", "No"};
        spec.escape = 1;
        return run(spec) == 0 ? 0 : 1;
    default:
        return 0;
    }
}

int bigalert(int kind, const char* t1, const char* t2, const char* t3, const char* t4) {
    if (kind < 0 || kind > 5) return 0;
    alerttextdf t = bigalert_text(t1, t2, t3, t4);
    return show_alert(kind, t.message, t.info);
}

void dberror(const char* name, int rc) {
    // These two return codes end quietly, with no alert.
    if (rc == RC_SYSLIMIT || rc == RC_NOESTIMATES) return;
    char b[300], e[40];
    std::snprintf(b, sizeof b, "Unable to invoke %s dialog", name);
    std::snprintf(e, sizeof e, "(error %d)", rc);
    bigalert(0, b, e, nullptr, nullptr);
}

int ask_save_changes(const std::string& message) {
    AlertSpec spec;
    spec.style = AlertStyle::warning;
    spec.message = message;
    spec.info = "Your changes will be lost if you don\u2019t save them.";
    spec.buttons = {"Save", "Cancel", "Don't Save"};
    spec.escape = 1;
    // Button order sets these indexes: 0 Save gives 1, 2 Don't Save gives -1, and Cancel gives 0.
    // Reordering the buttons means changing the cases and the escape index too.
    switch (run(spec)) {
    case 0: return 1;
    case 2: return -1;
    default: return 0;
    }
}

bool dont_ask_again(const std::string& message, const std::string& info, u8* flag) {
    // A flag already set counts as Yes and nothing is shown.
    if (flag && *flag) return true;
    AlertSpec spec;
    spec.style = AlertStyle::informational;
    spec.message = message;
    spec.info = info;
    spec.buttons = {"Yes", "No"};
    spec.escape = 1;
    // The checkbox is offered only when the caller has a flag to keep its state in.
    spec.suppression = flag != nullptr;
    winsys::App* a = winsys::app();
    // Without an application the answer is No and the flag keeps its value.
    if (!a) return false;
    winsys::AlertAnswer ans = a->runAlert(spec);
    if (flag) *flag = ans.suppressed ? 1 : 0;
    return ans.button == 0;
}

}  // namespace dorir::shell
