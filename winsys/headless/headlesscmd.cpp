// The `_headless` command of the headless backend: the words by which tests do what a user
// does on windows that are not there (answer a question, press what runs a dialog program,
// deliver a control's event). It is no word of any program's command table: the backend
// answers it through the engine's front-end command hook. Each word is a row of the table
// below; later work adds rows.
#include <cctype>
#include <cstring>
#include <string>

#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/classes/clsapi.h"
#include "engine/classes/clsstore.h"
#include "engine/classes/clstype.h"
#include "engine/data/results.h"
#include "engine/dialog/dlgdefaults.h"
#include "engine/dialog/dlgmsg.h"
#include "engine/dialog/dlgpgm.h"
#include "engine/base/textout.h"
#include "engine/output/spout.h"
#include "engine/parse/tokenizer.h"
#include "winsys/headless/headless.h"

namespace dorir::winsys {

// _headless answer yes|no|ok|save|cancel|dontsave|"TITLE" [dontask]: the answer of the next
// alert that asks (by the button's name, or its title in double quotes); dontask ticks the box
// that stops further asking; an alert with no answer queued takes its cancel-like button.
static int hl_answer() {
    char* t = gettok(prsestd);
    static const char* const names[] = {"yes", "no", "ok", "save", "cancel", "dontsave"};
    bool known = false;
    for (const char* n : names) known = known || std::strcmp(t, n) == 0;
    if (t[0] == '"') {
        // A title: its letters, in lower case, as the alerts compare them.
        std::string word;
        for (const char* p = t + 1; *p && *p != '"'; p++)
            if (std::isalpha(static_cast<unsigned char>(*p))) word += static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
        if (char* extra = gettok(prsestd); extra[0]) return invalid(extra);
        if (HeadlessApp* app = headless_app()) app->queueAnswer(word);
        return 0;
    }
    if (!known)
        return errret(t[0] ? "answer must be yes, no, ok, save, cancel or dontsave\n" : "answer required\n", RC_SYNTAX);
    std::string word = t;
    // "dontask" after the answer ticks the alert's box that stops further asking.
    if (char* extra = gettok(prsestd); extra[0]) {
        if (std::strcmp(extra, "dontask") != 0) return invalid(extra);
        word += '!';
        if (char* more = gettok(prsestd); more[0]) return invalid(more);
    }
    if (HeadlessApp* app = headless_app()) app->queueAnswer(word);
    return 0;
}

// The dialog object named by the next token, or null (with 111 reported).
static clskey dialogarg(std::string* name) {
    *name = gettok(prseclsvar);
    clskey k = name->empty() ? nullkey : cls_keyofnm(name->c_str());
    cls_ptr_drill(&k, nullptr, nullptr, nullptr);
    return k;
}

// The engine as a window-system event finds it: idle, waiting for a command line.
struct idle {
    keep<u8> busy{dorir_busy, u8{0}};
    keep<u8> real{realbusy, u8{0}};
};

// _headless program OBJ NAME: the dialog's PROGRAM NAME runs as a program call runs it (as
// when a button asks for the command); the command is shown between bars and left, with the
// code and the object blamed, in r(rc), r(cmd) and r(errobj).
static int hl_program() {
    std::string obj;
    clskey dialog = dialogarg(&obj);
    const std::string name = gettok(prsestd);
    if (!dialog || name.empty()) return errret(dialog ? "program name required\n" : "dialog object not found\n", dialog ? RC_SYNTAX : RC_NOTFOUND);
    std::string command, errobj;
    int rc;
    {
        idle now;
        rc = run_program(dialog, name.c_str(), &command, &errobj);
    }
    command = mask_passwords(dialog, command);
    spout21(("|" + command + "|").c_str());
    newline();
    retval_clear();
    retval_set_scalar("rc", rc);
    retval_set_local("cmd", command.c_str());
    retval_set_local("errobj", errobj.c_str());
    return 0;
}

// _headless message OBJ TEXT: the on-event message TEXT arrives for OBJ (a dialog object, or a
// control, whose dialog then runs it); r(result) is 1 when it was carried out.
static int hl_message() {
    std::string obj;
    clskey k = dialogarg(&obj);
    if (!k) return errret("dialog object not found\n", RC_NOTFOUND);
    ctrlinfodf ci;
    ci_init(&ci);
    if (classnameof(k) == "d_resource") {
        ci.rck = k;
    } else {
        ci.cck = k;
        ci.rck = cls_keyofnm(get_text(k, "_dlg_rsrcname").c_str());
        cls_ptr_drill(&ci.rck, nullptr, nullptr, nullptr);
    }
    ci_resolve_wrk(&ci, 0);
    const std::string text = wheretok();
    settok("");
    int result;
    {
        idle now;
        result = handle_message(&ci, text.c_str());
    }
    retval_clear();
    retval_set_scalar("result", result);
    return 0;
}

struct hlworddf {
    const char* word;  // compared exactly
    int (*run)();      // reads the rest of the line; its code
};

static const hlworddf words[] = {
    {"answer", hl_answer},
    {"program", hl_program},
    {"message", hl_message},
    {"popup", headless_popup_word},
};

int headless_command(int* rc) {
    if (std::strcmp(cmd, "_headless") != 0) return 0;
    char* w = gettok(prsestd);
    for (const hlworddf& h : words)
        if (std::strcmp(w, h.word) == 0) {
            *rc = h.run();
            return 1;
        }
    if (headless_words && headless_words(w, rc)) return 1;
    c_outlev = LEV_ERROR;
    spout21(w[0] ? "_headless: unknown word " : "_headless: word required");
    if (w[0]) spout21(w);
    newline();
    *rc = RC_SYNTAX;
    return 1;
}

}  // namespace dorir::winsys

namespace dorir {

void install_headlesscmd() { frontend.command = winsys::headless_command; }

}  // namespace dorir
