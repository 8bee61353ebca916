// The stand-in pasteboard and headless data editor.
#include "engine/files/text/pastestandin.h"

#include <algorithm>
#include <cstring>

#include "engine/base/reset.h"
#include "engine/data/checks.h"
#include "engine/data/dataset.h"
#include "engine/data/memory.h"
#include "engine/data/varchange.h"
#include "engine/data/vartype.h"
#include "engine/files/text/paste.h"

namespace dorir {

namespace {

std::string board;       // the pasteboard's text
size_t boardpos = 0;     // reading position
bool boardopen = false;  // between clipopen and clipclose
std::string alerts;      // texts shown by the message box
const resetter reset_here({board, boardpos, boardopen, alerts});

bool clipopen() {
    boardpos = 0;
    boardopen = !board.empty();
    return boardopen;
}
long clipread(char* buf, long n) {
    if (!boardopen) return -1;
    const size_t k = std::min(static_cast<size_t>(n), board.size() - boardpos);
    std::memcpy(buf, board.data() + boardpos, k);
    boardpos += k;
    return static_cast<long>(k);
}
void clipseek0() { boardpos = 0; }
void clipclose() { boardopen = false; }

int extsvna(void*, int col) { return col >= 1 && col <= nvar ? col : -1; }
int extsobsa(void*, int row) { return row; }

std::string getvarcontents(int var, int obs) {
    if (is_strtype(typlist[var - 1])) {
        char buf[256];
        return skorvi_data(var, obs, buf);
    }
    return std::to_string(dorir_data(var, obs));
}

// Typed input: a new column becomes a variable (numeric for a number, else a string), a row
// past the last observation adds observations, a string for a numeric variable is refused.
void paste_edit_field(void*, int var, int obs, int* status, const char* text, const char*) {
    *status = 0;
    double x = misval;
    const bool number = !*text || cnvstoz(text, &x, 1) == 0;
    if (var < 0) {
        const int len = std::max(1, static_cast<int>(std::strlen(text)));
        if (addvar(("var" + std::to_string(nvar + 1)).c_str(), number ? ST_FLOAT : std::min(len, 244))) {
            *status = 1;
            return;
        }
        var = nvar;
    }
    if (obs > nobs) {
        if (obs > maxobs && repartobs(obs - maxobs)) {
            *status = 1;
            return;
        }
        addobs(obs);
    }
    if (is_numtype(typlist[var - 1])) {
        if (!number) {
            *status = 2;
            return;
        }
        store(var, obs, x);
        return;
    }
    const int len = static_cast<int>(std::strlen(text));
    if (len > typlist[var - 1] && change_vartype(var, std::min(len, int{ST_STRMAX}), nobs)) {
        *status = 1;
        return;
    }
    safe_sstore(var, obs, text);
}

void extpost_edit(void*, int) {}
void alert(const char* text) {
    if (!alerts.empty()) alerts += "\n";
    alerts += text;
}

}  // namespace

void pastestandin_install(const std::string& text) {
    board = text;
    boardpos = 0;
    boardopen = false;
    alerts.clear();
    pastehooks = pastehooksdf{clipopen, clipread, clipseek0, clipclose, extsvna, extsobsa, getvarcontents,
                              paste_edit_field, extpost_edit, alert};
}

const std::string& pastestandin_alerts() { return alerts; }

}  // namespace dorir
