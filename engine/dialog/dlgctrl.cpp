// Control lines of a DIALOG block: the keyword table, the options each kind takes (read by the
// option finders after the command parser, so that chkopt rejects the first option left
// unread), and the debug listing of a control. A control keeps its option values by field name
// (dlgctrldf); the listing and the builder (dlgbuild.cpp) read them by the same names.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/base.h"
#include "engine/data/checks.h"
#include "engine/data/vartype.h"
#include "engine/dialog/dlgdefaults.h"
#include "engine/dialog/dlgparse.h"
#include "engine/kernel/kernel.h"
#include "engine/output/spout.h"
#include "engine/parse/options.h"
#include "engine/parse/parse.h"
#include "engine/parse/tokenizer.h"
#include "engine/base/rc.h"

namespace dorir {

// ---- option readers -------------------------------------------------------------------------

// name(words): the words joined by single blanks, at most maxlen characters (more, or more
// words than maxwords, makes the option incorrectly specified).
static void text(dlgctrldf* c, const char* field, const char* name, int min, int maxlen, int maxwords = 100000) {
    // The buffer starts as zeros and has one place more than maxlen for the terminating null. An
    // option that is not given leaves the field as an empty text, which event, listopts and
    // o_spinner test for.
    std::vector<char> buf(static_cast<size_t>(maxlen) + 1);
    findargn(name, min, buf.data(), maxlen + 1, maxwords);
    c->text[field] = buf.data();
}

static void flag(dlgctrldf* c, const char* field, const char* name, int min) {
    // The field is written in both cases, so it exists in num even when the option is absent.
    // dump_control depends on that, because it prints a field as a number only when it finds it
    // there.
    c->num[field] = findopt(name, min, 0) == 1 ? 1 : 0;
}

// memory / nomemory: the flag is 1 only when the negation is given.
static void nomemopt(dlgctrldf* c) { c->num["nomemory"] = findopt("memory", 3, 1) == 0 ? 1 : 0; }

// label, error, default, memory, option and tooltip: the options of the kinds with a value.
static void valueopts(dlgctrldf* c) {
    // min is the shortest abbreviation accepted: "label" can be cut to one letter, while "default"
    // has to be written in full.
    text(c, "label", "label", 1, 128);
    text(c, "error", "error", 1, 128);
    text(c, "default", "default", 7, 80);
    nomemopt(c);
    text(c, "option", "option", 2, 32);
    text(c, "tooltip", "tooltip", 1, 511);
}

// An event text with its short form, read only when the long one is empty.
static void event(dlgctrldf* c, const char* field, int min, const char* shortname, int shortmin) {
    text(c, field, field, min, DLG_ACTIONLEN);
    // When both forms are given the short one is not read, and chkopt then rejects it. For a check
    // box, clickon() is accepted only if onclickon() is absent or empty.
    if (c->t(field).empty() && shortname) text(c, field, shortname, shortmin, DLG_ACTIONLEN);
}

// The first of the words given (in the testing order) sets the field to its value; the words
// after it stay unread and chkopt rejects them.
struct choicedf {
    const char* word;
    int min;
    int value;
};
static void choice(dlgctrldf* c, const char* field, std::initializer_list<choicedf> words, int dflt) {
    for (const choicedf& w : words)
        if (findopt(w.word, w.min, 0) == 1) {
            // Returning here is what leaves the later words unread, so two words that exclude each
            // other end in an error instead of one silently winning.
            c->num[field] = w.value;
            return;
        }
    c->num[field] = dflt;
}

// contents(), values(), onselchange() and onselchangelist() of list and combo boxes.
static void listopts(dlgctrldf* c) {
    text(c, "contents", "contents", 4, 503);
    // One word is allowed here, so values() with two names is refused as incorrectly specified.
    text(c, "values", "values", 3, 32, 1);
    text(c, "onselchange", "onselchange", 11, DLG_ACTIONLEN);
    // The list form is read only when onselchange() is empty. Giving both leaves onselchangelist()
    // unread, and chkopt refuses the line.
    if (c->t("onselchange").empty()) text(c, "onselchangelist", "onselchangelist", 15, 32, 1);
}

// buttonwidth() and dialogtitle() of browse and expression controls.
static void buttonopts(dlgctrldf* c) {
    c->num["buttonwidth"] = findopta("buttonwidth", 7, 75);
    text(c, "dialogtitle", "dialogtitle", 8, 128);
}

// ---- the kinds -------------------------------------------------------------------------------

static void o_checkbox(dlgctrldf* c) {
    valueopts(c);
    event(c, "onclickon", 9, "clickon", 7);
    event(c, "onclickoff", 10, "clickoff", 8);
    flag(c, "groupbox", "groupbox", 8);
}

static void o_radio(dlgctrldf* c) {
    valueopts(c);
    event(c, "onclickon", 9, "clickon", 7);
    event(c, "onclickoff", 10, "clickoff", 8);
    // The words are tested in the order first, last, middle, but the values follow the position in
    // the group, 1, 2 and 3. Without one of them the button counts as a middle one.
    choice(c, "loc", {{"first", 1, 1}, {"last", 2, 3}, {"middle", 1, 2}}, 2);
}

static void o_button(dlgctrldf* c) {
    text(c, "label", "label", 1, 128);
    text(c, "error", "error", 1, 128);
    text(c, "tooltip", "tooltip", 1, 511);
    event(c, "onpush", 6, "push", 4);
    std::vector<char> ignored(DLG_ACTIONLEN + 1);
    // The option is read into a buffer that is then dropped, so chkopt accepts it although it has
    // no effect on the control.
    findargn("onpush98", 8, ignored.data(), DLG_ACTIONLEN + 1, 100000);
}

// The values 0, 1 and 2 are also the indexes of the aligns table in dump_control, so the two must
// keep the same order. Left is the default.
static void alignopt(dlgctrldf* c) { choice(c, "align", {{"left", 4, 0}, {"center", 6, 1}, {"right", 5, 2}}, 0); }

static void o_text(dlgctrldf* c) {
    text(c, "label", "label", 1, 128);
    text(c, "error", "error", 1, 128);
    alignopt(c);
}

static void o_textbox(dlgctrldf* c) {
    // A text box takes a much longer label than the other kinds, and no error() option: one given
    // here stays unread and is rejected.
    text(c, "label", "label", 1, 2048);
    alignopt(c);
}

static void o_frame(dlgctrldf* c) {
    text(c, "label", "label", 1, 128);
    text(c, "error", "error", 1, 128);
}

static void o_edit(dlgctrldf* c) {
    valueopts(c);
    text(c, "onclick", "onclick", 7, DLG_ACTIONLEN);
    text(c, "onchange", "onchange", 8, DLG_ACTIONLEN);
    text(c, "onreturnkey", "onreturnkey", 11, DLG_ACTIONLEN);
    // -1 stands for no max() option, and the listing prints it as it is.
    c->num["max"] = findopta("max", 3, -1);
    flag(c, "numonly", "numonly", 7);
    flag(c, "password", "password", 8);
}

static void o_listbox(dlgctrldf* c) {
    valueopts(c);
    listopts(c);
    text(c, "ondblclick", "ondblclick", 10, DLG_ACTIONLEN);
    flag(c, "multiselect", "multiselect", 5);
}

static void o_combobox(dlgctrldf* c) {
    valueopts(c);
    listopts(c);
    flag(c, "dropdownlist", "dropdownlist", 9);
    const bool ddl = c->n("dropdownlist") != 0;
    // Both fields are set to 0 before the test, so they exist in num also with dropdownlist, where
    // they are not read. In that case dropdown, regular or append on the line stay unread and
    // chkopt rejects them.
    c->num["dropdown"] = 0;
    c->num["append"] = 0;
    if (!ddl) {
        flag(c, "dropdown", "dropdown", 8);
        // regular is read only to be accepted, and nothing is stored for it. It is not read after
        // dropdown, so giving both words is an error.
        if (c->n("dropdown") == 0) findopt("regular", 7, 0);
        flag(c, "append", "append", 6);
    }
}

static void o_color(dlgctrldf* c) {
    valueopts(c);
    text(c, "onchange", "onchange", 8, DLG_ACTIONLEN);
}

static void o_varlist(dlgctrldf* c) {
    valueopts(c);
    c->num["allowcat"] = 0;
    // varname was set by parse_control_wrk before this reader runs. For a VARNAME line allowcat is
    // not read, so writing it is an error, while the field still holds 0 for the listing.
    if (c->n("varname") == 0) flag(c, "allowcat", "allowcat", 8);
    flag(c, "allowts", "allowts", 7);
}

// min() and max() are numeric default specifications evaluated while the line is read.
static void o_spinner(dlgctrldf* c) {
    valueopts(c);
    text(c, "onchange", "onchange", 8, DLG_ACTIONLEN);
    auto bound = [&](const char* name, double dflt) {
        std::vector<char> buf(81);
        findargn(name, 3, buf.data(), 81, 100000);
        // The default is used when the option is empty, when the evaluation found nothing and when
        // it gives a missing value. Otherwise the fraction is dropped toward zero: 2.9 gives 2 and
        // -2.9 gives -2.
        if (!buf[0]) return dflt;
        std::string found;
        double v = process_num_default_wrk(buf.data(), &found);
        return found.empty() || ismissing(v) ? dflt : std::trunc(v);
    };
    double lo = bound("min", 0), hi = bound("max", 100);
    // An upper bound below the lower one is raised to it, so min(10) max(5) gives the range 10 to
    // 10 and no error.
    if (hi < lo) hi = lo;
    c->num["min"] = lo;
    c->num["max"] = hi;
    // Without default() the spinner starts at its lower bound, written as a default specification:
    // min(3) gives "literal 3". The bounds must therefore be settled first.
    if (c->t("default").empty()) {
        char b[48];
        std::snprintf(b, sizeof b, "literal %d", static_cast<int>(lo));
        c->text["default"] = b;
    }
}

static void o_exp(dlgctrldf* c) {
    valueopts(c);
    text(c, "onchange", "onchange", 8, DLG_ACTIONLEN);
    buttonopts(c);
}

static void o_browse(dlgctrldf* c) {
    // A browse control takes the options of an expression control and adds its own after them, so
    // a change to o_exp affects both kinds.
    o_exp(c);
    flag(c, "save", "save", 4);
    text(c, "filter", "filter", 6, 5400);
    text(c, "defext", "defext", 6, 498);
    flag(c, "multiselect", "multiselect", 5);
}

struct ctrlkinddf {
    const char* keyword;
    u32 type;
    void (*options)(dlgctrldf*);
};

// Keywords are compared exactly, in capitals. VARLIST and VARNAME share one type and are told
// apart by the varname field; FILE is another word for BROWSE and leaves no trace of which was
// written.
static const ctrlkinddf kinds[] = {
    {"CHECKBOX", CT_CHECKBOX, o_checkbox}, {"BUTTON", CT_BUTTON, o_button},   {"TEXT", CT_TEXT, o_text},
    {"TEXTBOX", CT_TEXTBOX, o_textbox},    {"RADIO", CT_RADIO, o_radio},      {"GROUPBOX", CT_GROUPBOX, o_frame},
    {"FRAME", CT_FRAME, o_frame},          {"EDIT", CT_EDIT, o_edit},         {"LISTBOX", CT_LISTBOX, o_listbox},
    {"COMBOBOX", CT_COMBOBOX, o_combobox}, {"COLOR", CT_COLOR, o_color},      {"VARLIST", CT_VARLIST, o_varlist},
    {"VARNAME", CT_VARLIST, o_varlist},    {"SPINNER", CT_SPINNER, o_spinner}, {"BROWSE", CT_BROWSE, o_browse},
    {"FILE", CT_BROWSE, o_browse},         {"EXP", CT_EXP, o_exp},
};

int parse_control_wrk(dlgctrldf* entry, dlgctxdf* ctx) {
    // The keyword is copied because the gettok call for the name below reads the next token, and
    // the word is still needed after the search.
    const std::string word = token;
    const ctrlkinddf* kind = nullptr;
    for (const ctrlkinddf& k : kinds)
        if (word == k.keyword) kind = &k;
    if (!kind) return RC_SYNTAX;
    // The control is built in a local object and moved to entry only at the end, so an error on
    // the line leaves the caller's entry unchanged.
    dlgctrldf c;
    c.type = kind->type;
    // This has to be set before the options are read, because o_varlist uses it to decide whether
    // allowcat is allowed.
    if (kind->type == CT_VARLIST) c.num["varname"] = word == "VARNAME" ? 1 : 0;
    c.name = gettok(prsestd);
    if (c.name.empty() || c.name.size() > DLG_NAMELEN || chkname(c.name.c_str(), 0)) return RC_SYNTAX;
    // The name and the position are taken from the line by hand, and the command parser gets only
    // what follows them.
    if (int rc = getpos(&c.pos, ctx)) return rc;
    cmdinit_plus_byvar();
    opable = ABLE_REQUIRED;
    if (int rc = parse()) return rc;
    kind->options(&c);
    // The check must come after the kind's reader: it rejects options that nobody has read, so run
    // earlier it would refuse valid ones too. A new option is accepted only once a reader asks for
    // it.
    if (int rc = chkopt()) return rc;
    *entry = std::move(c);
    return 0;
}

// ---- the debug listing -------------------------------------------------------------------------

// The fields each kind lists after its position, by field name and label.
struct dumpfielddf {
    const char* label;  // the label before the value (padded to 17 characters)
    const char* field;  // the field; its value is a text, or a number when the field is in num
};

static void dumpline(const char* label, const std::string& value) {
    // Four blanks, the label and a colon are filled up to 17 characters, so "label" gets seven
    // blanks. "dropdownlist" comes to exactly 17 and its value follows at once; "onselchangelist"
    // comes to 20 and gets one blank.
    std::string l = std::string("    ") + label + ":";
    // Labels are padded to 17 characters; the one longer label keeps a blank after it.
    if (l.size() < 17)
        l.resize(17, ' ');
    else if (l.size() > 17)
        l += ' ';
    spout21((l + value).c_str());
    newline();
}

// The switch only chooses the keyword and the fields; the printing after it is the same for the
// known kinds. An unknown type prints one line and returns before that, so no name or position is
// listed.
void dump_control(const dlgctrldf& c) {
    static const char* const aligns[] = {"left", "center", "right"};
    const char* kw = "";
    std::vector<dumpfielddf> f;
    // Adds the fields shared by the kinds with a value. dflt is only the label shown: a list box
    // prints "vdefault", but the value still comes from the field "default".
    auto vals = [&](const char* dflt) {
        f.insert(f.end(), {{"label", "label"}, {"error", "error"}, {dflt, "default"}, {"nomemory", "nomemory"},
                           {"option", "option"}, {"tooltip", "tooltip"}});
    };
    switch (c.type) {
    case CT_CHECKBOX:
        kw = "checkbox";
        f = {{"label", "label"}, {"error", "error"}, {"groupbox", "groupbox"}, {"default", "default"},
             {"nomemory", "nomemory"}, {"option", "option"}, {"tooltip", "tooltip"}, {"onclickon", "onclickon"},
             {"onclickoff", "onclickoff"}};
        break;
    case CT_BUTTON:
        kw = "button";
        f = {{"label", "label"}, {"error", "error"}, {"onpush", "onpush"}};
        break;
    case CT_TEXT:
        kw = "text";
        f = {{"label", "label"}, {"error", "error"}, {"alignment", "align"}};
        break;
    case CT_TEXTBOX:
        kw = "text";
        f = {{"label", "label"}, {"alignment", "align"}};
        break;
    case CT_RADIO:
        kw = "radio";
        vals("default");
        f.insert(f.end(), {{"loc", "loc"}, {"onclickon", "onclickon"}, {"onclickoff", "onclickoff"}});
        break;
    case CT_GROUPBOX:
    case CT_FRAME:
        kw = c.type == CT_FRAME ? "frame" : "groupbox";
        f = {{"label", "label"}, {"error", "error"}};
        break;
    case CT_EDIT:
        kw = "edit";
        vals("default");
        f.insert(f.end(), {{"onclick", "onclick"}, {"onchange", "onchange"}, {"onreturnkey", "onreturnkey"},
                           {"max", "max"}, {"numonly", "numonly"}, {"password", "password"}});
        break;
    case CT_LISTBOX:
        kw = "listbox    ";
        vals("vdefault");
        f.insert(f.end(), {{"contents", "contents"}, {"values", "values"}, {"ondblclick", "ondblclick"},
                           {"onselchange", "onselchange"}, {"onselchangelist", "onselchangelist"}});
        break;
    case CT_COMBOBOX:
        kw = "combobox    ";
        vals("default");
        f.insert(f.end(), {{"contents", "contents"}, {"values", "values"}, {"dropdown", "dropdown"},
                           {"dropdownlist", "dropdownlist"}, {"append", "append"}, {"onselchange", "onselchange"},
                           {"onselchangelist", "onselchangelist"}});
        break;
    case CT_COLOR:
        kw = "color";
        f = {{"label", "label"},     {"error", "error"},       {"default", "default"}, {"option", "option"},
             {"tooltip", "tooltip"}, {"nomemory", "nomemory"}, {"onchange", "onchange"}};
        break;
    case CT_VARLIST:
        kw = "varlist     ";
        vals("default");
        f.insert(f.end(), {{"allowcat", "allowcat"}, {"allowts", "allowts"}, {"varname", "varname"}});
        break;
    case CT_SPINNER:
        kw = "spinner";
        vals("default");
        f.insert(f.end(), {{"onchange", "onchange"}, {"min", "min"}, {"max", "max"}});
        break;
    case CT_BROWSE:
    case CT_EXP:
        kw = c.type == CT_BROWSE ? "browse" : "exp";
        f = {{"label", "label"},     {"error", "error"},     {"dialogtitle", "dialogtitle"}, {"buttonwidth", "buttonwidth"},
             {"default", "default"}, {"nomemory", "nomemory"}, {"option", "option"},       {"tooltip", "tooltip"},
             {"onchange", "onchange"}};
        // The fields of a browse control beyond those of an expression control come last, in the
        // same way that o_browse builds on o_exp.
        if (c.type == CT_BROWSE) f.insert(f.end(), {{"save", "save"}, {"filter", "filter"}, {"defext", "defext"}});
        break;
    default: {
        char b[40];
        std::snprintf(b, sizeof b, "unknown type %u!", c.type);
        spout21(b);
        newline();
        return;
    }
    }
    spout21((std::string(kw) + " " + c.name).c_str());
    newline();
    char p[64];
    std::snprintf(p, sizeof p, "%d %d %d %d", c.pos.x, c.pos.y, c.pos.w, c.pos.h);
    dumpline("position", p);
    for (const dumpfielddf& d : f) {
        // Whether a field is a text or a number is decided by its presence in num, not by a mark
        // in the list. A field found in neither place therefore goes through the text branch.
        auto n = c.num.find(d.field);
        if (n == c.num.end()) {
            dumpline(d.label, c.t(d.field));
        } else if (std::strcmp(d.field, "align") == 0) {
            int a = static_cast<int>(n->second);
            // A value outside 0 to 2 is shown as "left", which keeps the index inside the table.
            dumpline(d.label, aligns[a >= 0 && a <= 2 ? a : 0]);
        } else {
            char b[48];
            // Numbers are printed without decimals, which suits what the readers store: flags,
            // codes, widths and spinner bounds that have already lost their fraction.
            std::snprintf(b, sizeof b, "%.0f", n->second);
            dumpline(d.label, b);
        }
    }
}

}  // namespace dorir
