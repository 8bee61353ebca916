// The `_headless` command of the headless backend: the words by which tests do what a user
// does on windows that are not there (answer a question, press what runs a dialog program,
// deliver a control's event). It is no word of any program's command table: the backend
// answers it through the engine's front-end command hook. Each word is a row of the table
// below; later work adds rows.
#include <cstring>

#include "engine/base/loopstate.h"
#include "engine/base/errors.h"
#include "engine/base/textout.h"
#include "engine/output/spout.h"
#include "engine/parse/tokenizer.h"
#include "winsys/headless/headless.h"

namespace dorir::winsys {

// _headless answer yes|no: the answer of the next question an alert asks.
static int hl_answer() {
    char* t = gettok(prsestd);
    int a;
    if (std::strcmp(t, "yes") == 0)
        a = 0;
    else if (std::strcmp(t, "no") == 0)
        a = 1;
    else
        return errret(t[0] ? "answer must be yes or no\n" : "answer required\n", 198);
    if (char* extra = gettok(prsestd); extra[0]) return invalid(extra);
    headless_queue_answer(a);
    return 0;
}

struct hlworddf {
    const char* word;  // compared exactly
    int (*run)();      // reads the rest of the line; its code
};

static const hlworddf words[] = {
    {"answer", hl_answer},
};

int headless_command(int* rc) {
    if (std::strcmp(cmd, "_headless") != 0) return 0;
    char* w = gettok(prsestd);
    for (const hlworddf& h : words)
        if (std::strcmp(w, h.word) == 0) {
            *rc = h.run();
            return 1;
        }
    c_outlev = 3;
    spout21(w[0] ? "_headless: unknown word " : "_headless: word required");
    if (w[0]) spout21(w);
    newline();
    *rc = 198;
    return 1;
}

}  // namespace dorir::winsys
