// The indented text writer of the XML writers, the message table of the XML readers and writers,
// and the text of numbers in dataset documents.
#include <charconv>
#include <cstdio>
#include <string>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/base/textout.h"
#include "engine/data/numfmt.h"
#include "engine/data/vartype.h"
#include "engine/files/xml/xmldoc.h"
#include "engine/output/spout.h"

namespace dorir {

namespace {

// A threshold, not a limit: the piece that reaches it is appended whole before the write, so a
// buffer can grow past it.
constexpr size_t FLUSHAT = 1 << 16;  // bytes collected before a write

}  // namespace

// Writes out what is collected and empties the buffer. The failed flag stays set once raised, so
// each later call skips the write, discards the buffer and returns RC_WRITEERR again.
int xml_flush(xmlwriterdf* w) {
    if (!w->failed && !w->buf.empty()) {
        long n = dorir_write(w->fd, w->buf.data(), w->buf.size());
        // A write that took fewer bytes than were given counts as a failure too; the rest is not
        // retried.
        if (n < 0 || static_cast<size_t>(n) != w->buf.size()) w->failed = true;
    }
    w->buf.clear();
    if (!w->failed) return 0;
    keep lev(c_outlev, u8{LEV_ERROR});
    spout21("I/O error on write\n");
    return RC_WRITEERR;
}

// Collects text behind depth tabs; a depth of zero or less adds none. What stays below FLUSHAT is
// only held in the buffer, so a last xml_flush is needed to bring it to the file.
int WriteStr(xmlwriterdf* w, std::string_view text, int depth) {
    if (w->failed) return xml_flush(w);
    if (depth > 0) w->buf.append(static_cast<size_t>(depth), '\t');
    w->buf.append(text);
    if (w->buf.size() >= FLUSHAT) return xml_flush(w);
    return stopflag;
}

// Codes that break out of the switch end in fierr with RC_BADFORMAT, others return their own code.
// A number without a case prints nothing and comes back unchanged: 0 gives 0. A null name counts
// as an empty one.
int error_msg(int number, const char* name, const char* name2) {
    const bool has1 = name && *name, has2 = name2 && *name2;
    const std::string n1 = has1 ? name : "", n2 = has2 ? name2 : "";
    // The lambdas and case 113 assign c_outlev and never put it back themselves; that is left to
    // this guard.
    keep lev(c_outlev);
    auto err = [](const std::string& s) {
        c_outlev = LEV_ERROR;
        spout21(s.c_str());
    };
    auto txt = [](const std::string& s) {
        c_outlev = LEV_TEXT;
        spout21(s.c_str());
    };
    bool report = true;  // ends with the file report and 610
    switch (number) {
    case 100:
        err("data type of Excel column not consistent\n");
        txt("specifying the missing option will import inconsistent values as missing data\n");
        txt("while the allstring option will import all as strings\n");
        break;
    case 101:
        err("malformed XML document\n");
        if (has1) err(n1 + "\n");
        break;
    case 102:
        err("could not find " + (has1 ? n1 + " attribute" : std::string("attribute")) +
            (has2 ? " in tag " + n2 : std::string()) + "\n");
        break;
    case 103: err("variable " + (has1 ? n1 + " has no type" : std::string("has no type")) + "\n"); break;
    case 104: err(n1 + " is an invalid string type\n"); break;
    case 105: err(n1 + " is an unknown type\n"); break;
    case 106: err("could not set value label" + (has1 ? " for " + n1 : std::string()) + "\n"); break;
    case 107: err("could not set display format" + (has1 ? " for " + n1 : std::string()) + "\n"); break;
    case 108: err("could not set variable label" + (has1 ? " for " + n1 : std::string()) + "\n"); break;
    case 110: err("display format is too long\n"); break;
    case 109:
        err("could not convert plain text to XML-compatible text\n");
        if (has1) err(n1 + "\n");
        return RC_TYPEMISMATCH;
    case 111: err("invalid DTD specification" + (has1 ? " " + n1 : std::string()) + "\n"); return RC_SYNTAX;
    case 112:
        txt("(excel sheet " + (has1 ? n1 + " " : std::string()) + "not found; no data loaded)\n");
        return stopflag;
    case 113:
        // One line built from pieces, so that the names stand at LEV_RESULT: names "a" and "b"
        // give "(a option ignored when using b doctype)".
        txt("(");
        if (has1) {
            c_outlev = LEV_RESULT;
            spout21((n1 + " ").c_str());
        }
        txt("option ignored when using ");
        if (has2) {
            c_outlev = LEV_RESULT;
            spout21((n2 + " ").c_str());
        }
        txt("doctype)\n");
        return stopflag;
    case 114: err("invalid cell range\n"); return RC_SYNTAX;
    case 115: err((has1 ? n1 : std::string("unrecognizable")) + " XML doctype\n"); return RC_SYNTAX;
    case 116: txt("(more " + n1 + " in requested cell range than in data)\n"); return stopflag;
    default: report = false;
    }
    if (!report) return number;
    return fierr(RC_BADFORMAT, nullptr);
}

// Floating values are tried in fixed notation first, kept only if the text is at most 244
// characters and reads back to the same value; otherwise an exponent form with enough digits to
// restore it is used.
std::string xml_numtext(int type, double value) {
    if (ismissing(value)) return mvprform(value);
    char b[400];
    switch (type) {
    case ST_BYTE:
    case ST_INT:
    case ST_LONG: {
        auto r = std::to_chars(b, b + sizeof b, static_cast<long long>(value));
        return std::string(b, r.ptr);
    }
    case ST_FLOAT: {
        const float f = static_cast<float>(value);
        // 1e-20 comes out here as all zeros, reads back as 0 and so falls through to "%.9g".
        auto r = std::to_chars(b, b + sizeof b, static_cast<double>(f), std::chars_format::fixed, 15);
        double back = 0;
        if (r.ec == std::errc() && r.ptr - b <= 244) {
            std::from_chars(b, r.ptr, back);
            // Compared after narrowing: 0.1 is written as 0.100000001490116, which differs from
            // the float's exact value but rounds to the same float.
            if (static_cast<float>(back) == f) return std::string(b, r.ptr);
        }
        std::snprintf(b, sizeof b, "%.9g", static_cast<double>(f));
        return b;
    }
    default: {
        auto r = std::to_chars(b, b + sizeof b, value, std::chars_format::fixed, 25);
        double back = 0;
        // 1e300 takes 301 digits, the point and 25 decimals, 327 characters: it fits b but is over
        // 244, so it goes to "%.17g".
        if (r.ec == std::errc() && r.ptr - b <= 244) {
            std::from_chars(b, r.ptr, back);
            if (back == value) return std::string(b, r.ptr);
        }
        std::snprintf(b, sizeof b, "%.17g", value);
        return b;
    }
    }
}

}  // namespace dorir
