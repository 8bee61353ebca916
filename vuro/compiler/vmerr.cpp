// Vuro run-time errors: the standard message of every run-time code, the error lines of the
// traceback ("%24s: %5d  %s" with a code, "%24s:     -  %s" without), and errors raised with a
// message of their own. The innermost level prints its line with the code, every level above
// it "function returned error", the statement at the prompt last, as "<istmt>".
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "engine/base/guards.h"
#include "engine/output/spout.h"
#include "vuro/compiler/vm.h"
#include "vuro/compiler/vosettings.h"

namespace dorir {

// Turns the pending run-time code in m_xrc into traceback lines and moves that code through its
// states from one level to the next. m_xeqerrstd looks up the standard text and prints it through
// m_xeqerr, while an error with its own wording goes through m_custom_xeqerr and is printed at
// once. MX_CUSTOM and MX_REPORTED record that a line is already out, so the code number appears
// where the error arose and the levels above print a line without one.
struct xmsgdf {
    int code;
    const char* text;
};

static const xmsgdf xmsgs[] = {
    {600, "file error"},
    {601, "file not found"},
    {602, "file already exists"},
    {603, "file could not be opened"},
    {608, "file is read-only"},
    {610, "file format error"},
    {630, "web file not supported in this Dorir"},
    {631, "host not found"},
    {632, "web file not allowed in this context"},
    {633, "web file not allowed in this context"},
    {660, "proxy host not found"},
    {662, "proxy server refused request to send"},
    {663, "remote connection to proxy failed"},
    {665, "could not set socket nonbloacking"},
    {667, "opsys refused"},
    {668, "opsys refused"},
    {669, "invalid URL"},
    {670, "invalid network port number"},
    {671, "unknown network protocol"},
    {672, "server refused to send file"},
    {673, "authorization required by server"},
    {674, "unexpected response from server"},
    {675, "server reported server error"},
    {677, "remote connection failed"},
    {678, "could not open local network socket"},
    {679, "unexpected web error"},
    {691, "I/O error"},
    {699, "insufficient disk space"},
    {3001, "incorrect number of arguments"},
    {3002, "identical arguments not allowed"},
    {3010, "attempt to dereference NULL pointer"},
    {3011, "invalid lval"},
    {3012, "undefined operation on pointer (e.g., p1>p2)"},
    {3101, "matrix found where function required"},
    {3102, "function found where matrix required"},
    {3103, "view found where array required"},
    {3104, "array found where view required"},
    {3200, "conformability error"},
    {3201, "vector required"},
    {3202, "rowvector required"},
    {3203, "colvector required"},
    {3204, "matrix found where scalar required"},
    {3205, "square matrix required"},
    {3250, "type mismatch"},
    {3251, "nonnumeric found where numeric required"},
    {3252, "noncomplex found where complex required"},
    {3253, "nonreal found where real required"},
    {3254, "nonstring found where string required"},
    {3255, "real or string required"},
    {3256, "numeric or string required"},
    {3257, "nonpointer found where pointer required"},
    {3258, "nonvoid found where void required"},
    {3259, "nonstruct found where struct required"},
    {3300, "argument out of range"},
    {3301, "subscript invalid"},
    {3302, "invalid %fmt"},
    {3303, "invalid permutation vector"},
    {3304, "struct nested too deeply"},
    {3351, "argument has missing values"},
    {3352, "singular matrix"},
    {3353, "matrix not positive definite"},
    {3360, "failure to converge"},
    {3492, "resulting string too long"},
    {3500, "invalid Dorir variable name"},
    {3598, "Dorir returned error"},
    {3601, "invalid file handle"},
    {3602, "invalid filename"},
    {3603, "invalid file mode"},
    {3611, "too many open files"},
    {3612, "file too large for 32-bit Dorir"},
    {3621, "attempt to write read-only file"},
    {3622, "attempt to read write-only file"},
    {3623, "Attempt to seek append-only file"},
    {3698, "file seek error"},
    {3900, "out of memory"},
    {3901, "macro memory in use"},
    {3930, "error in LAPACK routine"},
    {3995, "unallocated function"},
    {3996, "built-in unallocated"},
    {3997, "unimplemented opcode"},
    {3998, "stack overflow"},
};

// The text is a constant and must not be freed. A code without a row still gives one: 640 lies in
// the file range and gives "file error", 3499 gives "Dorir returned error".
const char* m_errmsg(int code) {
    for (const xmsgdf& m : xmsgs)
        if (m.code == code) return m.text;
    if (code >= 600 && code <= 699) return "file error";
    return "Dorir returned error";
}

void m_xeqerrstd() {
    const int code = m_xrc;
    // Codes below 2, a return and an exit print nothing, and m_xrc keeps its value so the caller
    // can still act on it.
    if (code < 2 || code == MX_RETURN || code == MX_EXIT) return;
    if (code == MX_CUSTOM) {
        // m_custom_xeqerr has already printed this level's line, so only the state moves on;
        // without this step the next level up would stay silent too.
        m_xrc = MX_REPORTED;
        return;
    }
    if (code == MX_REPORTED) {
        // m_xrc stays MX_REPORTED, so each further level takes this same branch.
        m_xeqerr("function returned error", 0);
        return;
    }
    m_xeqerr(m_errmsg(code), 1);
    // Set after the print, because m_xeqerr formats the number from m_xrc.
    m_xrc = MX_REPORTED;
}

// The name a level shows in its line: the function's name and "()", or "<istmt>".
static void levelname(char* out, size_t size) {
    char istmt[16];
    // A null function counts as the prompt statement and is tested first, so its name is not read.
    if (!m_rt.fcn || std::strcmp(m_rt.fcn->name, name_istmt(istmt)) == 0)
        std::snprintf(out, size, "<istmt>");
    else
        std::snprintf(out, size, "%s()", m_rt.fcn->name);
}

void m_xeqerr(const char* message, int withcode) {
    char name[48];
    levelname(name, sizeof name);
    keep lev(c_outlev, u8{3});
    char line[600];
    // A name in m_xeqerrid gets the line with the message, and the running level then follows with
    // its own line, so one call can print two.
    if (m_xeqerrid) {
        if (withcode)
            std::snprintf(line, sizeof line, "%24s: %5d  %s\n", m_xeqerrid, m_xrc, message);
        else
            std::snprintf(line, sizeof line, "%24s:     -  %s\n", m_xeqerrid, message);
        spout21(line);
        std::snprintf(line, sizeof line, "%24s:     -  %s", name, "function returned error");
    } else if (withcode) {
        std::snprintf(line, sizeof line, "%24s: %5d  %s", name, m_xrc, message);
    } else {
        std::snprintf(line, sizeof line, "%24s:     -  %s", name, message);
    }
    spout21(line);
    if (m_rt.line != 0) {
        std::snprintf(line, sizeof line, " [%d]", m_rt.line);
        spout21(line);
    }
    if (m_dbugflg && m_rt.pc && m_ops) {
        std::snprintf(line, sizeof line, " {%ld}", static_cast<long>(m_rt.pc - m_ops));
        spout21(line);
    }
    newline();
    spoutflush();
}

void m_custom_xeqerr(int code, const char* message) {
    // Keeps the first code: a later error does not replace it while m_xrc_first is nonzero.
    if (m_xrc_first == 0) m_xrc_first = code;
    m_xrc = code;
    m_xeqerr(message, 1);
    // Set last: m_xeqerr needs the real code for its line, and MX_CUSTOM then tells m_xeqerrstd
    // not to print again.
    m_xrc = MX_CUSTOM;
}

void m_custom_xeqerrf(int code, const char* fmt, ...) {
    // Longer texts are cut to 599 characters here, and m_xeqerr cuts again: with a name of up to
    // 24 characters and a code of up to five digits its prefix takes 33, leaving at most 566 for
    // the message.
    char buf[600];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    m_custom_xeqerr(code, buf);
}

}  // namespace dorir
