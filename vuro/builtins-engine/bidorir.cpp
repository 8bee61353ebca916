// Running engine commands from Vuro: dorir and _dorir place a line in the engine's command-line
// buffer and hand it to the command dispatcher as the command loop would; kv_macroexpand and
// _kv_macroexpand only expand its macros. One worker, runkorvi, serves all four.
#include <cstring>
#include <string>

#include "engine/base/limits.h"
#include "engine/base/loopstate.h"
#include "engine/base/guards.h"
#include "engine/base/reset.h"
#include "engine/base/strutil.h"
#include "engine/data/dataset.h"
#include "engine/output/spout.h"
#include "engine/parse/macro.h"
#include "engine/parse/tokenizer.h"
#include "vuro/builtins-engine/bieng.h"
#include "vuro/compiler/vomem.h"

namespace dorir {

namespace {

// Runs (execute) or only expands the line of the string scalar command; false with m_xrc set
// when an argument fails its checks, else true with *rc the line's return code.
bool runkorvi(bool execute, const mmatdf* command, const mmatdf* nooutput, const mmatdf* nomacro, int* rc) {
    if (!bi_check(command, {B_MAT, B_STRING, B_SCALAR})) return false;
    bool quiet = false, raw = false;
    if (nooutput && !bi_switch(nooutput, &quiet)) return false;
    if (nomacro && !bi_switch(nomacro, &raw)) return false;
    bitext t;
    std::string_view text = t.text(command, 0);
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    *rc = 0;
    if (text.empty()) {
        console[0] = 0;
        return true;
    }
    if (text.size() >= static_cast<size_t>(conslen)) return bi_fail(3300);
    std::memcpy(console, text.data(), text.size());
    console[text.size()] = 0;
    if (!raw && (*rc = macexp()) != 0) return true;
    if (!execute) return true;
    settok(console);
    copyz(cmd, gettok(prsestd));
    {
        keep lev(s_outlev);
        if (quiet) s_outlev = SHOW_NONE;
        *rc = bikernelhooks.selreq();
    }
    nvar = i_nvar;
    if (m_sysclock > 2147483645)
        m_resetclock();
    else
        m_sysclock++;
    return true;
}

void dorirwrk(int nargs, bool code) {
    m_xeqerrid = code ? "_dorir()" : "dorir()";
    int rc;
    if (!runkorvi(true, bi_arg(nargs, 0), nargs > 1 ? bi_arg(nargs, 1) : nullptr, nargs > 2 ? bi_arg(nargs, 2) : nullptr,
                  &rc))
        return;
    m_xeqerrid = code ? "_dorir()" : "dorir()";
    if (code) return bi_closedbl(nargs, rc);
    if (rc) return static_cast<void>(bi_fail(3598));
    bi_closevoid(nargs);
}

void bidorir(int nargs, int) { dorirwrk(nargs, false); }
void bi_dorir(int nargs, int) { dorirwrk(nargs, true); }

void bimacroexpand(int nargs, int) {
    m_xeqerrid = "kv_macroexpand()";
    int rc;
    if (!runkorvi(false, bi_arg(nargs, 0), nullptr, nullptr, &rc)) return;
    if (rc) return static_cast<void>(bi_fail(3598));
    bi_closestr(nargs, console, static_cast<long>(std::strlen(console)));
}

void bi_macroexpand(int nargs, int) {
    m_xeqerrid = "_kv_macroexpand()";
    mmatdf* res = bi_arg(nargs, 0);
    if (!bi_check(res, {B_MAT})) return;
    int rc;
    if (!runkorvi(false, bi_arg(nargs, 1), nullptr, nullptr, &rc)) return;
    m_xeqerrid = "_kv_macroexpand()";
    if (m_remkmat(res, MT_STRING, VW_ARRAY, 1, 1)) return;
    if (rc == 0 && selreplace(m_str(res), 0, console, static_cast<i64>(std::strlen(console)))) return;
    bi_closedbl(nargs, rc);
}

}  // namespace

static const resetter reset_here({});

void install_bidorir() {
    bi_install("dorir", bidorir);
    bi_install("_dorir", bi_dorir);
    bi_install("kv_macroexpand", bimacroexpand);
    bi_install("_kv_macroexpand", bi_macroexpand);
}

}  // namespace dorir
