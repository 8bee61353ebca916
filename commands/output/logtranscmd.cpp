// log translate|texman|html|webhtml source [target] [, options] (also after cmdlog): a zazi
// file rendered through a private stream and written as plain text, TeX source for typeset
// manuals, or an HTML fragment (webhtml turns help and search links into anchors to web
// scripts). The target is written beside its final name and renamed over it at the end.
#include <cstring>
#include <string>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/base/strutil.h"
#include "engine/data/checks.h"
#include "engine/data/objnames.h"
#include "engine/files/fileio.h"
#include "engine/files/kvnewfile.h"
#include "engine/files/paths.h"
#include "engine/files/urlpath.h"
#include "engine/kernel/handlers.h"
#include "engine/output/kdm.h"
#include "engine/output/pren.h"
#include "engine/output/spout.h"
#include "engine/parse/options.h"
#include "engine/parse/parse.h"
#include "engine/parse/tokenizer.h"

namespace dorir {

namespace {

// The values are logtrans's which argument plus one: logcmd passes 0, 1, 2 and 3 for translate,
// texman, html and webhtml, so the order here must follow those calls.
constexpr int LT_TEXT = 1, LT_TEXMAN = 2, LT_HTML = 3, LT_WEBHTML = 4;

// Bold and underline by colour code (texmaninit).
struct penflags {
    // Both tables are indexed by attr & ATTR_COLOR, so a colour can turn on bold or underline even
    // when the piece's own attributes do not ask for it.
    u8 bold[8] = {};
    u8 ul[8] = {};
};

// State of a TeX or HTML translation, the user data of its line writer.
struct ltstate {
    int fd;             // the output
    int kind;           // LT_TEXMAN, LT_HTML or LT_WEBHTML
    bool book;          // TeX in book form
    penflags pens;      // bold and underline by colour
    std::string helpcgi, searchcgi;  // webhtml: link targets
    std::string out;    // bytes not yet written
    // Never cleared once set; logtrans tests it before kv_commit, so a target with a lost write is
    // not committed.
    bool failed = false;  // a write failed
};

// Collects output and writes it in one go once 65536 bytes or more have gathered. A short write
// counts as a failure, and the buffer is emptied either way, so rendering runs on and the error
// surfaces at the end.
void put(ltstate* st, const std::string& s) {
    st->out += s;
    if (st->out.size() >= (1 << 16)) {
        if (dorir_write(st->fd, st->out.data(), st->out.size()) != static_cast<long>(st->out.size())) st->failed = true;
        st->out.clear();
    }
}

// Needed after the last put, which can leave up to 65535 bytes in the buffer.
void flushout(ltstate* st) {
    if (!st->out.empty() && dorir_write(st->fd, st->out.data(), st->out.size()) != static_cast<long>(st->out.size()))
        st->failed = true;
    st->out.clear();
}

// Replaces the characters listed below so that they print as themselves: "50% & up" becomes "50\%
// \& up". For text outside book form only.
std::string texescape(const char* s, int n) {
    std::string o;
    for (int i = 0; i < n; i++) {
        switch (s[i]) {
        case '#': o += "\\#"; break;
        case '%': o += "\\%"; break;
        case '&': o += "\\&"; break;
        case '\\': o += "\\\\"; break;
        case '^': o += "{\\caret}"; break;
        case '{': o += "{\\lbr}"; break;
        case '}': o += "{\\rbr}"; break;
        case '~': o += "{\\tytilde}"; break;
        default: o += s[i];
        }
    }
    return o;
}

// HTML text; with attr also the double quote, for a value inside an attribute.
std::string htmlescape(const std::string& s, bool attr = false) {
    std::string o;
    // A single pass over the source, so the ampersand of an added "&lt;" is not escaped a second
    // time.
    for (char c : s) {
        if (c == '<') o += "&lt;";
        else if (c == '>') o += "&gt;";
        else if (c == '&') o += "&amp;";
        else if (attr && c == '"') o += "&quot;";
        else o += c;
    }
    return o;
}

// TeX in book form marks every macro text with backquotes.
std::string bq(const ltstate* st, const std::string& macro) { return st->book ? "`" + macro + "`" : macro; }

// One run of count line-drawing characters of one code.
std::string sendchars(const ltstate* st, unsigned char code, int count) {
    if (st->kind != LT_TEXMAN) {
        char c = box_ascii(code);
        return c ? std::string(static_cast<size_t>(count), c) : "";
    }
    // Dashes are the one code with a macro for a whole run: one gives {\DASH}, five give \HLI{5}.
    if (code == '-') return count == 1 ? bq(st, "{\\DASH}") : bq(st, "\\HLI{" + std::to_string(count) + "}");
    const char* m = nullptr;
    switch (code) {
    case 1: m = "{\\TOPT}"; break;
    case 2: m = "{\\BOTT}"; break;
    case 3: m = "{\\LFTT}"; break;
    case 4: m = "{\\RGTT}"; break;
    case 5: m = "{\\BRC}"; break;
    case 6: m = "{\\BLC}"; break;
    case 7: m = "{\\TRC}"; break;
    case 8: m = "{\\TLC}"; break;
    case '+': m = "{\\PLUS}"; break;
    case '|': m = "{\\VBAR}"; break;
    default: return "";
    }
    std::string o;
    // The other codes repeat their macro, and in book form each copy gets its own pair of
    // backquotes.
    for (int i = 0; i < count; i++) o += bq(st, m);
    return o;
}

// Splits the piece into runs of equal codes, so that "|---|" becomes three sendchars calls with
// counts 1, 3 and 1 and the dashes come out as a single \HLI{3}.
std::string dowidechars(const ltstate* st, const char* s, int n) {
    std::string o;
    int i = 0;
    while (i < n) {
        int j = i;
        while (j < n && s[j] == s[i]) j++;
        o += sendchars(st, static_cast<unsigned char>(s[i]), j - i);
        i = j;
    }
    return o;
}


// The line callback logtrans installs for texman. It builds one output line from the pieces of a
// rendered line and passes it to put; calls with another code, or without a line, write nothing.
int texmanren(void* user, const tpldf* line, int code) {
    auto* st = static_cast<ltstate*>(user);
    if (code != KDMRTN_LINE || !line) return 0;
    if (tpl_textlen(line) == 0) {
        put(st, bq(st, "{\\smallskip}") + "\n");
        return 0;
    }
    const char* text = tpl_text(line);
    std::string o;
    tpl_forpieces(line, [&](int a, int b, u8 attr) {
        // Wide pieces hold line-drawing codes rather than text, so they bypass escaping and fonts.
        if (attr & ATTR_WIDE) {
            o += dowidechars(st, text + a, b - a);
            return;
        }
        int colour = attr & ATTR_COLOR;
        bool italic = (attr & ATTR_FONT) == 0x08;
        // Italic wins over bold, whether the bold comes from the font or from the colour.
        bool bold = !italic && (st->pens.bold[colour] || (attr & ATTR_FONT) == 0x10);
        if (italic) o += bq(st, "{\\sltt{");
        else if (bold) o += bq(st, "{\\bftt{");
        // Book form passes text through unescaped, since there the backquotes tell macros from
        // text.
        std::string chars = st->book ? std::string(text + a, static_cast<size_t>(b - a)) : texescape(text + a, b - a);
        if ((attr & ATTR_UL) || st->pens.ul[colour]) o += bq(st, "{\\underbar{") + chars + bq(st, "}}");
        else o += chars;
        if (italic || bold) o += bq(st, "}}");
    });
    put(st, o + "\n");
    return 0;
}

// The html and webhtml counterpart of texmanren, with the same rules for fonts, colours and wide
// pieces.
int htmlren(void* user, const tpldf* line, int code) {
    auto* st = static_cast<ltstate*>(user);
    if (code != KDMRTN_LINE || !line) return 0;
    std::string o;
    // The tags lie end to end, each ended by a zero byte, and an empty one ends the list. They are
    // written before the test for an empty line, so a tag on a blank line keeps its anchor.
    for (const char* t = tpl_tags(line); *t; t += std::strlen(t) + 1)
        o += "<a name=\"" + htmlescape(t, true) + "\"></a>";
    if (tpl_textlen(line) == 0) {
        put(st, o + "<p>\n");
        return 0;
    }
    const char* text = tpl_text(line);
    tpl_forpieces(line, [&](int a, int b, u8 attr) {
        bool anchor = false;
        if (st->kind == LT_WEBHTML) {
            int idx, kind;
            // The link is looked up at the start of each piece, so one that spans several pieces
            // gets a separate anchor around each.
            const u8* e = tpl_clickable(tpl_links(line), a, &idx);
            const char* arg = tpl_clickable_contents(e, &kind);
            if (e && arg && (kind == 12 || kind == 14)) {
                // The length is capped by the entry's own length byte, so the argument need not
                // end in a zero byte within it.
                std::string x = std::string(arg, strnlen(arg, e[3]));
                std::string v;
                // Blanks become "+", and for kind 12 a doubled "#" becomes one: "a b##c" gives
                // "a+b#c". HTML escaping follows, once the whole address is joined.
                for (size_t i = 0; i < x.size(); i++) {
                    if (x[i] == ' ') v += '+';
                    else if (kind == 12 && x[i] == '#' && i + 1 < x.size() && x[i + 1] == '#') v += '#', i++;
                    else v += x[i];
                }
                if (kind == 12) o += "<a href=\"" + htmlescape(st->helpcgi + "?" + v, true) + "\">";
                else o += "<a href=\"" + htmlescape(st->searchcgi + "?query=" + v, true) + "\">";
                anchor = true;
            }
        }
        if (attr & ATTR_WIDE) {
            o += dowidechars(st, text + a, b - a);
        } else {
            int colour = attr & ATTR_COLOR;
            bool italic = (attr & ATTR_FONT) == 0x08;
            bool bold = !italic && (st->pens.bold[colour] || (attr & ATTR_FONT) == 0x10);
            if (italic) o += "<i>";
            else if (bold) o += "<b>";
            std::string chars = htmlescape(std::string(text + a, static_cast<size_t>(b - a)));
            if ((attr & ATTR_UL) || st->pens.ul[colour]) o += "<u>" + chars + "</u>";
            else o += chars;
            if (italic) o += "</i>";
            else if (bold) o += "</b>";
        }
        if (anchor) o += "</a>";
    });
    put(st, o + "\n");
    return 0;
}

// The source's name had a suffix when its last part holds a dot.
bool hassuffix(const std::string& n) { return !pathgetsuffix(n.c_str(), 33).empty(); }

}  // namespace

// Reads names and options, opens the source, creates the target, then feeds the source through a
// private kdm. Each failure returns before kv_commit. The unnamed first argument is logcmd's
// cmdlog flag, which changes nothing here.
int logtrans(int, int which) {
    int kind = which + 1;
    char src[500], dst[500] = "";
    if (int rc = gettokfn(src)) return error(rc);
    const char* nx = peektok_chr();
    // A comma or the end of the line here means that no target was typed.
    if (*nx && *nx != ',') {
        if (int rc = gettokfn(dst)) return error(rc);
    } else {
        // Without a target both names grow from one: x reads x.zazi and writes x.log or x.html. A
        // name that already has a suffix would stand for source and target alike.
        if (hassuffix(src)) return errret("must specify file to be written if source has .suffix\n", 198);
        copyz(dst, src);
    }
    cmdline line;
    if (int rc = parse({.vable = 3, .oable = 3, .ifable = 3, .opable = 0}, &line)) return rc;
    int replace = findopt("replace", 7, 0) == 1;
    int ll = findopta("ll", 2, 79);
    if (int rc = chkrange("ll", ll, 40, 255)) return rc;
    int book = findopt("book", 4, 0) == 1;
    int yebf = 0, whbf = 0, links = 0;
    std::string helpcgi = "/help.cgi", searchcgi = "/search.cgi";
    // Options are looked up just for the kinds that use them; elsewhere they stay unclaimed and
    // chkopt refuses them.
    if (kind != LT_TEXT) {
        yebf = findopt("yebf", 4, 0) == 1;
        whbf = findopt("whbf", 4, 0) == 1;
    }
    if (kind == LT_TEXMAN) links = findopt("links", 4, 0) == 1;
    if (kind == LT_WEBHTML) {
        char b[500];
        findargasis("helpcgi", 7, b, sizeof b);
        if (b[0]) helpcgi = b;
        findargasis("searchcgi", 9, b, sizeof b);
        if (b[0]) searchcgi = b;
    }
    if (int rc = chkopt()) return rc;
    // filesp is a shared buffer that dflttype works on in place, so the source name must be copied
    // out before the target name overwrites it.
    copyz(filesp, src);
    dflttype("zazi");
    std::string in = filesp;
    copyz(filesp, dst);
    dflttype(kind == LT_HTML || kind == LT_WEBHTML ? "html" : "log");
    std::string out = filesp;
    int infd = kv_open(in.c_str(), 0);
    // A failed open returns the error code negated.
    if (infd < 0) return -infd;
    fdguard ing(infd);
    kvnewfiledf target;
    if (int rc = kv_create(&target, out.c_str(), replace ? KV_REPLACE : 0)) return rc;
    kdmdf* kdm = kdmopen();
    if (!kdm) return 9813;
    kdmset_maxwidth(kdm, ll);
    int rc;
    // The initializers go by position and must follow the field order of ltstate. kdm keeps a
    // pointer to st, so st has to outlive kdmclose.
    ltstate st{target.fd, kind, book != 0, {}, helpcgi, searchcgi};
    if (kind == LT_TEXT) {
        // For plain text kdm writes to the target itself; put is not used and st.failed stays
        // false.
        if (kdmset_log_output(kdm, target.fd, 1)) {
            kdmclose(kdm);
            return 9814;
        }
        rc = kdm_feedfd(kdm, infd, false);
        kdmclose(kdm);
    } else {
        kdm->ulok = 1;
        // Colour 7 is always bold, 1 and 5 only with yebf and whbf. Colour 6 is underlined with
        // links, which is read for texman alone, so HTML output never underlines by colour.
        st.pens.bold[7] = 1;
        st.pens.bold[1] = yebf;
        st.pens.bold[5] = whbf;
        st.pens.ul[6] = links;
        if (kind != LT_TEXMAN) put(&st, "<pre>\n");
        kdmset_user(kdm, kind == LT_TEXMAN ? texmanren : htmlren, &st);
        rc = kdm_feedfd(kdm, infd, false);
        // Closed before the end tag is put, so that a line delivered during closing would still
        // fall inside the pre block; flushout comes after both.
        kdmclose(kdm);
        if (kind != LT_TEXMAN) put(&st, "</pre>\n");
        flushout(&st);
    }
    // A negative result becomes the read error, while a positive one is already a return code and
    // passes through.
    if (rc < 0) rc = error(RC_READERR);
    if (rc) return rc;
    if (st.failed) return fierr(693, out.c_str());
    // The last step that can fail: the target takes its final name only after reading and writing
    // have both succeeded.
    if (int c = kv_commit(&target)) return c;
    keep lev(c_outlev, u8{1});
    spout21(("(file " + out + " written)\n").c_str());
    return 0;
}

}  // namespace dorir
