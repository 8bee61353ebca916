// hexdump filename [, analyze tabulate results noextended from(#) to(#) ebcdic dmm(#)]: the
// bytes of a file (or of a stored object) as a hexadecimal dump, 16 bytes a row with runs of
// equal rows folded into one "*" row, or with analyze a report of line ends, line lengths,
// character classes and a guess of the file's format, stored in r(). Offsets and counts are
// 64-bit; the file is read once, in blocks, so memory stays flat (engine/files/bytesrc.h, which
// also counts the bytes of the analysis).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <memory>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/base/version.h"
#include "engine/data/dm.h"
#include "engine/data/numfmt.h"
#include "engine/data/results.h"
#include "engine/files/bytesrc.h"
#include "engine/files/fileio.h"
#include "engine/kernel/handlers.h"
#include "engine/kernel/kernel.h"
#include "engine/output/spout.h"
#include "engine/parse/macro.h"
#include "engine/parse/options.h"
#include "engine/parse/parse.h"
#include "engine/parse/tokenizer.h"

namespace dorir {

namespace {

constexpr i64 XD_MAXPOS = 9223372036854775807LL;

// Reads a position option; 0, or 198 after its message.
int getoptpos(const char* name, int min, i64* out) {
    char b[64];
    findargasis(name, min, b, sizeof b);
    if (!b[0]) return 0;
    char* end;
    errno = 0;
    long long v = std::strtoll(b, &end, 10);
    if (*end || errno || v < 0) {
        c_outlev = LEV_ERROR;
        spout21((std::string(name) + " must be between 0 and 9223372036854775807\n").c_str());
        return RC_SYNTAX;
    }
    *out = v;
    return 0;
}

void xd_outline(const char* row) {
    keep lev(c_outlev, u8{LEV_TEXT});
    spout21(std::string(row, 17).c_str());
    spoutvbar();
    spout21(std::string(row + 18, 1).c_str());
    c_outlev = LEV_RESULT;
    spout21(std::string(row + 19, 40).c_str());
    c_outlev = LEV_TEXT;
    spoutvbar();
    spout21((std::string(row + 60, 18) + "\n").c_str());
}

void barline(const char* lead) {
    keep lev(c_outlev, u8{LEV_TEXT});
    spoutkdm((std::string(lead) + "{c |}" + std::string(41, ' ') + "{c |}\n").c_str());
}

const int hexcol[16] = {19, 21, 24, 26, 29, 31, 34, 36, 39, 41, 44, 46, 49, 51, 54, 56};

int dump(bytesrc* s, i64 start, i64 to, bool extended) {
    {
        keep lev(c_outlev, u8{LEV_TEXT});
        spout21(std::string(17, ' ').c_str());
        spoutvbar();
        spoutkdm((std::string(41, ' ') + "{c |}    character\n").c_str());
        spout21(std::string(17, ' ').c_str());
        spoutvbar();
        spoutkdm("           hex representation            {c |}  representation\n");
        spoutkdm("         address {c |}  0 1  2 3  4 5  6 7  8 9  a b  c d  e f {c |} 0123456789abcdef\n");
        spoutkdm("{hline 17}{c +}{hline 41}{c +}{hline 17}\n");
    }
    char row[79], prev[79];
    std::memset(prev, ' ', 78);
    bool printed = false, repeated = false;
    i64 addr = start, off = start;
    int n = 0;
    auto newrow = [&] {
        std::memset(row, ' ', 78);
        row[78] = 0;
        char a[24];
        std::snprintf(a, sizeof a, "%16llx", static_cast<unsigned long long>(addr));
        std::memcpy(row, a, 16);
    };
    newrow();
    long counter = 0;
    while (off < to) {
        int b = bufgetc(s);
        if (b == -2) return RC_IO;
        if (b < 0) break;
        static const char hex[] = "0123456789abcdef";
        row[hexcol[n]] = hex[b >> 4];
        row[hexcol[n] + 1] = hex[b & 15];
        row[61 + n] = showchar(b, extended);
        n++;
        off++;
        if (n == 16) {
            if (std::memcmp(row + 19, prev + 19, 59) != 0) {
                if (printed && (addr % 64) == 0) barline(std::string(17, ' ').c_str());
                xd_outline(row);
                printed = true;
                repeated = false;
            } else if (!repeated) {
                barline((std::string(15, ' ') + "* ").c_str());
                repeated = true;
            }
            std::memcpy(prev, row, 79);
            addr += 16;
            n = 0;
            newrow();
        }
        if (++counter >= 4096) {
            counter = 0;
            if (stopflag) return 1;
        }
    }
    if (n > 0) xd_outline(row);
    return stopflag ? 1 : 0;
}

// ---- the analysis ----------------------------------------------------------------------------------
// Writes text at text level so that it starts at column col (from 1), given the current column.
struct reportline {
    int col = 1;
    void disp(int at, const std::string& text) {
        keep lev(c_outlev, u8{LEV_TEXT});
        if (at > col) spout21(std::string(static_cast<size_t>(at - col), ' ').c_str());
        spoutkdm(text.c_str());
        col = std::max(col, at) + static_cast<int>(text.size());
    }
    void dispnum(int at, double v, const char* name) {
        std::string t = v == -1 ? std::string(14, ' ') + "." : std::string(sreforms("%15.0gc", v));
        if (at > col) {
            keep lev(c_outlev, u8{LEV_TEXT});
            spout21(std::string(static_cast<size_t>(at - col), ' ').c_str());
        }
        keep lev(c_outlev, u8{LEV_RESULT});
        spout21(t.c_str());
        col = std::max(col, at) + static_cast<int>(t.size());
        if (name && v != -1) retval_set_scalar(name, v);
    }
    void right(int endcol, const std::string& text, const char* name) {
        int at = endcol - static_cast<int>(text.size()) + 1;
        if (at > col) {
            keep lev(c_outlev, u8{LEV_TEXT});
            spout21(std::string(static_cast<size_t>(at - col), ' ').c_str());
        }
        keep lev(c_outlev, u8{LEV_RESULT});
        spout21(text.c_str());
        col = std::max(col, at) + static_cast<int>(text.size());
        (void)name;
    }
    void end() {
        keep lev(c_outlev, u8{LEV_TEXT});
        newline();
        col = 1;
    }
};

void summaryreport(const analysisdf& a) {
    const i64* c = a.counts;
    const i64 lf = c[10], cr = c[13];
    const auto [total, lines, ctl, extctl, uc, lc, dg, special, ext, format] = classify(a);
    reportline r;
    r.end();
    auto num = [](i64 v) { return static_cast<double>(v); };
    r.disp(3, "Line-end characters");
    r.disp(46, "Line length (tab=1)");
    r.end();
    r.disp(5, "\\r\\n         (Windows)");
    r.dispnum(27, num(a.pairs), "Windows");
    if (vernum < 1000) retval_set_scalar("DOS", num(a.pairs));
    r.disp(48, "minimum");
    r.dispnum(65, num(a.lmin), "lmin");
    r.end();
    r.disp(5, "\\r by itself (Mac)");
    r.dispnum(27, num(cr - a.pairs), "Mac");
    r.disp(48, "maximum");
    r.dispnum(65, num(a.lmax), "lmax");
    r.end();
    r.disp(5, "\\n by itself (Unix)");
    r.dispnum(27, num(lf - a.pairs), "Unix");
    r.end();
    r.disp(3, "Space/separator characters");
    r.disp(46, "Number of lines");
    r.dispnum(65, num(lines), "lnum");
    r.end();
    r.disp(5, "[blank]");
    r.dispnum(27, num(c[32]), "blank");
    r.disp(48, "EOL at EOF?");
    r.right(79, a.eoleof ? "yes" : "no", nullptr);
    retval_set_scalar("eoleof", a.eoleof ? 1 : 0);
    r.end();
    r.disp(5, "[tab]");
    r.dispnum(27, num(c[9]), "tab");
    r.end();
    r.disp(5, "[comma] (,)");
    r.dispnum(27, num(c[44]), "comma");
    r.disp(46, "Length of first 5 lines");
    r.end();
    r.disp(3, "Control characters");
    r.disp(48, "Line 1");
    r.dispnum(65, num(a.first5[0]), "l1");
    r.end();
    r.disp(5, "binary 0");
    r.dispnum(27, num(c[0]), nullptr);
    r.disp(48, "Line 2");
    r.dispnum(65, num(a.first5[1]), "l2");
    r.end();
    r.disp(5, "CTL excl. \\r, \\n, \\t");
    r.dispnum(27, num(ctl), nullptr);
    r.disp(48, "Line 3");
    r.dispnum(65, num(a.first5[2]), "l3");
    r.end();
    r.disp(5, "DEL");
    r.dispnum(27, num(c[127]), nullptr);
    r.disp(48, "Line 4");
    r.dispnum(65, num(a.first5[3]), "l4");
    r.end();
    r.disp(5, "Extended (128-159,255)");
    r.dispnum(27, num(extctl), nullptr);
    r.disp(48, "Line 5");
    r.dispnum(65, num(a.first5[4]), "l5");
    r.end();
    r.disp(3, "ASCII printable");
    r.end();
    r.disp(5, "A-Z");
    r.dispnum(27, num(uc), "uc");
    r.end();
    r.disp(5, "a-z");
    r.dispnum(27, num(lc), "lc");
    r.disp(46, "File format      ");
    r.right(79, format, nullptr);
    retval_set_local("format", format);
    r.end();
    r.disp(5, "0-9");
    r.dispnum(27, num(dg), "digit");
    r.end();
    r.disp(5, "Special (!@#$ etc.)");
    r.dispnum(27, num(special), "special");
    r.end();
    r.disp(5, "Extended (160-254)");
    r.dispnum(27, num(ext), "extended");
    r.end();
    r.disp(27, "{hline 15}");
    r.end();
    r.disp(3, "Total");
    r.dispnum(27, num(total), "filesize");
    r.end();
    retval_set_scalar("ctl", num(c[0] + ctl + c[127] + extctl));
}

void listchars(const analysisdf& a, bool extended) {
    keep lev(c_outlev, u8{LEV_TEXT});
    spout21("  Observed were:\n");
    int col = 0;
    bool first = true;
    for (int b = 0; b < 256; b++) {
        if (!a.counts[b]) continue;
        std::string item = " " + extprform(b, extended);
        if (first || col + static_cast<int>(item.size()) > 78) {
            c_outlev = LEV_TEXT;
            if (!first) newline();
            spout21("    ");
            col = 4;
            first = false;
        }
        c_outlev = LEV_RESULT;
        spout21(item.c_str());
        col += static_cast<int>(item.size());
    }
    c_outlev = LEV_TEXT;
    newline();
}

int tabchars(const analysisdf& a, bool extended) {
    keep lev(c_outlev, u8{LEV_TEXT});
    spout21("  Tabulation (character not listed if unobserved):\n");
    spout21("     Dec Hex  Char        Frequency\n");
    spoutkdm("     {hline 30}\n");
    i64 total = 0;
    for (int b = 0; b < 256; b++) {
        total += a.counts[b];
        if (!a.counts[b]) continue;
        char buf[64];
        std::snprintf(buf, sizeof buf, "     %03d  %02x  %-5s ", b, b, extprform(b, extended).c_str());
        c_outlev = LEV_TEXT;
        spout21(buf);
        c_outlev = LEV_RESULT;
        spout21(sreforms("%15.0gc", static_cast<double>(a.counts[b])).c_str());
        c_outlev = LEV_TEXT;
        if (newline()) return 1;
    }
    spoutkdm("     {hline 30}\n");
    spout21("     Total          ");
    c_outlev = LEV_RESULT;
    spout21(sreforms("%15.0gc", static_cast<double>(total)).c_str());
    c_outlev = LEV_TEXT;
    newline();
    return 0;
}

}  // namespace

int xdump() {
    killus();
    retval_clear();
    pushtok("using");
    cmdline line;
    if (int rc = parse({.vable = ABLE_NOTALLOWED, .oable = ABLE_NOTALLOWED, .ifable = ABLE_NOTALLOWED, .opable = ABLE_OPTIONAL, .uable = ABLE_REQUIRED}, &line)) return rc;
    bool tab = findopt("tabulate", 3, 0) == 1;
    bool res = findopt("results", 3, 0) == 1;
    bool an = findopt("analyze", 1, 0) == 1 || tab || res;
    bool extended = findopt("extended", 1, 1) != 0;
    i64 from = 0, to = XD_MAXPOS;
    if (int rc = getoptpos("from", 1, &from)) return rc;
    if (int rc = getoptpos("to", 2, &to)) return rc;
    findopt("ebcdic", 6, 0);
    int kind = findopta("dmm", 3, -1);
    if (int rc = chkopt()) return rc;
    i64 start = from ? 16 * ((from - 1) / 16) : 0;
    if (to < start) return errret("from() must be <= to()\n", RC_SYNTAX);
    auto s = std::make_unique<bytesrc>();
    fdguard fd;
    if (kind >= 0) {
        int len = 0;
        void* p = dmfind(filesp, static_cast<dmkind>(kind), &len);
        if (!p) {
            c_outlev = LEV_ERROR;
            spout21((std::string(filesp) + " not found\n").c_str());
            return RC_NOTFOUND;
        }
        dmentrydf* h = dmheader(p);
        keep lev(c_outlev, u8{LEV_TEXT});
        spoutf("(user = %d; length=%llu)\n", len, static_cast<unsigned long long>(h->size));
        s->obj = static_cast<const u8*>(p);
        s->objlen = h->size;
        s->consumed = static_cast<u64>(start) < h->size ? static_cast<u64>(start) : h->size;
    } else {
        int f = kv_open(filesp, 0);
        if (f < 0) return -f;
        fd.reset(f);
        struct stat st;
        if (::fstat(f, &st) == 0 && S_ISDIR(st.st_mode)) return fierr(RC_FILEOPEN, filesp);
        if (start > 0 && ::lseek(f, static_cast<off_t>(start), SEEK_SET) < 0) return fierr(RC_READERR, filesp);
        s->fd = f;
    }
    int rc;
    if (!an) {
        rc = dump(s.get(), start, to, extended);
    } else {
        auto a = std::make_unique<analysisdf>();
        rc = analyze(s.get(), to - start, a.get());
        if (!rc) {
            summaryreport(*a);
            listchars(*a, extended);
            if (tab) rc = tabchars(*a, extended);
            if (!rc && res)
                for (int b = 0; b < 256; b++)
                    retval_set_scalar(("c" + std::to_string(b)).c_str(), static_cast<double>(a->counts[b]));
        }
    }
    if (rc == RC_IO) errsay(RC_IO);
    if (rc) {
        killus();
        retval_clear();
    }
    return rc;
}

}  // namespace dorir
