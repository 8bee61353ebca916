// The dialog language's window-system seam (dlgseam.h) with the defaults of its unset hooks,
// the joined alert bigalert and the stop box that dialog programs and ado-files raise.
#include "engine/dialog/dlgseam.h"

#include <string>

#include "engine/base/guards.h"
#include "engine/base/platform.h"
#include "engine/base/reset.h"
#include "engine/base/strutil.h"
#include "engine/base/textout.h"
#include "engine/kernel/startup.h"
#include "engine/output/spout.h"
#include "engine/parse/tokenizer.h"
#include "engine/base/rc.h"

namespace dorir {

dlgseamdf dlgseam = {};

// The dialogs' windows fill the other members while the program is loaded (they stay); these
// are filled once the windows are there.
static const resetter reset_here({dlgseam.busy_cursor, dlgseam.command_buttons, dlgseam.view});

// Without a window system an alert is written at error level and a question answered No.
static int alert(int kind, const std::string& message, const std::string& informative) {
    if (dlgseam.alert) return dlgseam.alert(kind, message.c_str(), informative.c_str());
    keep lev(c_outlev, u8{LEV_ERROR});
    std::string line = "alert: " + message;
    if (!informative.empty()) line += (message.empty() ? "" : " ") + informative;
    spout21(line.c_str());
    newline();
    return kind == ALERT_ASK ? 1 : 0;
}

int bigalert(int kind, const char* t1, const char* t2, const char* t3, const char* t4) {
    std::string all;
    for (const char* t : {t1, t2, t3, t4}) {
        if (!t || !*t) continue;
        if (!all.empty()) all += ' ';
        all += t;
    }
    std::string message = all, informative;
    for (size_t i = 0; i + 1 < all.size(); i++)
        if ((all[i] == '.' || all[i] == '!' || all[i] == '?') && all[i + 1] == ' ') {
            message = all.substr(0, i + 1);
            informative = all.substr(i + 2);
            break;
        }
    switch (kind) {
    case ALERT_STOP:
    case ALERT_ABORT: alert(ALERT_STOP, message, informative); return 1;
    case ALERT_NOTE:
    case ALERT_INFO: alert(ALERT_NOTE, message, informative); return 0;
    default: return alert(ALERT_ASK, message, informative) ? 1 : 0;
    }
}

int kv_dialog_stopbox(void*, int) {
    struct kinddf {
        const char* word;
        int min;
        int kind;
    };
    static const kinddf kinds[] = {
        {"stop", 4, ALERT_STOP}, {"note", 4, ALERT_NOTE}, {"cont", 4, ALERT_NOTE},
        {"rusure", 6, ALERT_ASK}, {"again", 5, ALERT_ASK}, {"abort", 5, ALERT_ABORT},
    };
    const std::string w = gettok(prsestd);
    if (w.empty()) return RC_SYNTAX;
    const kinddf* k = nullptr;
    for (const kinddf& x : kinds)
        if (cmdcmp(w.c_str(), x.word, x.min)) k = &x;
    if (!k) return RC_NOTALLOWED;
    if (batchmode) return RC_BATCH_NOTE;
    std::string texts[4];
    for (std::string& t : texts) {
        char buf[502];
        gettoklong(buf, prsestd, 0);
        if (!buf[0]) break;
        // A quoted text comes from the tokenizer as its opening quote and its content.
        t = buf[0] == '"' ? buf + 1 : buf;
    }
    return bigalert(k->kind, texts[0].c_str(), texts[1].c_str(), texts[2].c_str(), texts[3].c_str());
}

// ---- the Command window, the cursor and the command buttons ----------------------------------

void write_to_cwindow(const char* text) {
    if (dlgseam.write_to_cwindow) dlgseam.write_to_cwindow(text);
}

void execute_dorir_command() {
    if (dlgseam.execute_dorir_command) dlgseam.execute_dorir_command();
}

void kv_setBusyCursor(int on) {
    if (dlgseam.busy_cursor) dlgseam.busy_cursor(on);
}

void disablecmdbtns() {
    if (dlgseam.command_buttons) dlgseam.command_buttons(0);
}

void enablecmdbtns() {
    if (dlgseam.command_buttons) dlgseam.command_buttons(1);
}

}  // namespace dorir
