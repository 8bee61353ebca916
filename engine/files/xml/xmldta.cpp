// Dataset documents (doctype dta): the writer that renders the dataset in memory as XML, part by
// part (header, descriptors, variable labels, characteristics, observations, value labels), and
// the reader that rebuilds it from such a document with one element handler per part. The
// reader consumes each observation as soon as its element closes, so memory does not grow with
// the number of observations; it refuses observations and values beyond the counts the document
// declared.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/base/strutil.h"
#include "engine/base/textout.h"
#include "engine/data/chars.h"
#include "engine/data/checks.h"
#include "engine/data/dataset.h"
#include "engine/data/dm.h"
#include "engine/data/memory.h"
#include "engine/data/numfmt.h"
#include "engine/data/sort.h"
#include "engine/data/vartype.h"
#include "engine/data/vlabel.h"
#include "engine/files/dta/dta.h"
#include "engine/files/dta/dtafile.h"
#include "engine/files/xml/xmldoc.h"
#include "engine/files/xml/xmlread.h"
#include "engine/output/spout.h"
#include "engine/parse/macro.h"
#include "engine/parse/varlist.h"

namespace dorir {

namespace {

// The lines of the internal DTD with their depths.
const struct {
    // Depth in tabs, which dtawriter::put applies only in a legible document.
    int depth;
    const char* text;
} dtdlines[] = {
    {0, "<!DOCTYPE dta ["},
    {1, "<!ELEMENT dta (header, descriptors,"},
    {2, "variable_labels, expansion,"},
    {2, "data, value_labels)>"},
    {1, "<!ELEMENT header (ds_format, byteorder,"},
    {2, "filetype, nvar, nobs, data_label,"},
    {2, "time_stamp)>"},
    {1, "<!ELEMENT ds_format (#PCDATA)>"},
    {1, "<!ELEMENT byteorder (#PCDATA)>"},
    {1, "<!ELEMENT filetype (#PCDATA)>"},
    {1, "<!ELEMENT nvar (#PCDATA)>"},
    {1, "<!ELEMENT nobs (#PCDATA)>"},
    {1, "<!ELEMENT data_label (#PCDATA)>"},
    {1, "<!ELEMENT time_stamp (#PCDATA)>"},
    {1, "<!ELEMENT descriptors (typelist, varlist,"},
    {2, "srtlist, fmtlist, lbllist)>"},
    {1, "<!ELEMENT typelist (type)+>"},
    {1, "<!ELEMENT type (#PCDATA)>"},
    {1, "<!ATTLIST type varname IDREF #REQUIRED>"},
    {1, "<!ELEMENT varlist (variable)+>"},
    {1, "<!ELEMENT variable EMPTY>"},
    {1, "<!ATTLIST variable varname ID #REQUIRED>"},
    {1, "<!ELEMENT srtlist (sort)*>"},
    {1, "<!ELEMENT sort EMPTY>"},
    {1, "<!ATTLIST sort varname IDREF #REQUIRED>"},
    {1, "<!ELEMENT fmtlist (fmt)+>"},
    {1, "<!ELEMENT fmt (#PCDATA)>"},
    {1, "<!ATTLIST fmt varname IDREF #REQUIRED>"},
    {1, "<!ELEMENT lbllist (lblname)*>"},
    {1, "<!ELEMENT lblname (#PCDATA)>"},
    {1, "<!ATTLIST lblname varname IDREF #REQUIRED>"},
    {1, "<!ELEMENT variable_labels (vlabel)*>"},
    {1, "<!ELEMENT vlabel (#PCDATA)>"},
    {1, "<!ATTLIST vlabel varname IDREF #REQUIRED>"},
    {1, "<!ELEMENT expansion (char)*>"},
    {1, "<!ELEMENT char (#PCDATA)>"},
    {1, "<!ATTLIST char name  NMTOKEN #REQUIRED>"},
    {1, "<!ATTLIST char vname NMTOKEN #REQUIRED>"},
    {1, "<!ELEMENT data (o)*>"},
    {1, "<!ELEMENT o (v)*>"},
    {1, "<!ATTLIST o num NMTOKEN #IMPLIED>"},
    {1, "<!ELEMENT v (#PCDATA)*>"},
    {1, "<!ATTLIST v varname IDREF #IMPLIED>"},
    {1, "<!ELEMENT value_labels (vallab)*>"},
    {1, "<!ELEMENT vallab (label)+>"},
    {1, "<!ATTLIST vallab name  NMTOKEN #REQUIRED>"},
    {1, "<!ELEMENT label (#PCDATA)>"},
    {1, "<!ATTLIST label value NMTOKEN #REQUIRED>"},
    {0, "]>"},
};

// One writer pass: the output, the settings and a line buffer.
struct dtawriter {
    // Borrowed from the caller. Text gathers in it, so a document is complete only after the
    // xml_flush that ends xml_save_dta.
    xmlwriterdf* w;
    const xmloptsdf& opt;
    std::string line;   // the line being built
    // Each call of encode replaces this, so a line with several encoded parts must append one
    // before encoding the next.
    std::string enc;    // encoded text
    // Writes line (a line end added) at depth; 0 or the writer's code.
    int put(int depth) {
        // The line end goes into the member itself, so after a put the next line must begin with
        // an assignment, not an append.
        line.push_back('\n');
        return WriteStr(w, line, opt.legible ? depth : 0);
    }
    int put(const char* text, int depth) {
        // This replaces whatever was built in line, so fixed tags must not be written while a line
        // is still in progress.
        line = text;
        return put(depth);
    }
    // Encodes text within capacity into enc; 0, or 950 after message 109.
    int encode(std::string_view text, size_t capacity) {
        if (xml_raw2xml(text, capacity, &enc) == 0) return 0;
        // The view need not end in a zero byte, so the message gets a copy that does.
        error_msg(109, std::string(text).c_str(), nullptr);
        return RC_STOREMEM;
    }
};

// The type word of a storage type.
std::string typeword(int t) {
    // A string's storage type is its width, so type 12 is written as "str12"; typeoftext turns it
    // back.
    if (is_strtype(t)) return "str" + std::to_string(t);
    return exvtype(t);
}

// The observations written: those of the in range that the if condition selects.
bool written(int j) { return selobs(j); }

// n must equal the number of o elements that write_data will write: the reader sizes the dataset
// from it and refuses an observation beyond it.
int write_header(dtawriter& d, int n) {
    if (int rc = d.put("<header>", 1)) return rc;
    // The reader below takes only nobs, data_label and time_stamp from the header; its handlers do
    // not look at this element, byteorder, filetype or nvar.
    d.line = "<ds_format>113</ds_format>";
    if (int rc = d.put(2)) return rc;
    if (int rc = d.put("<byteorder>LOHI</byteorder>", 2)) return rc;
    if (int rc = d.put("<filetype>1</filetype>", 2)) return rc;
    d.line = "<nvar>" + std::to_string(d.opt.vars.size()) + "</nvar>";
    if (int rc = d.put(2)) return rc;
    d.line = "<nobs>" + std::to_string(n) + "</nobs>";
    if (int rc = d.put(2)) return rc;
    if (int rc = d.encode(datalbl, 566)) return rc;
    d.line = "<data_label>" + d.enc + "</data_label>";
    if (int rc = d.put(2)) return rc;
    char stamp[20];
    getstamp(stamp);
    d.line = std::string("<time_stamp>") + trimblnk(stamp) + "</time_stamp>";
    if (int rc = d.put(2)) return rc;
    return d.put("</header>", 1);
}

int write_descriptors(dtawriter& d) {
    if (int rc = d.put("<descriptors>", 1)) return rc;
    if (int rc = d.put("<typelist>", 2)) return rc;
    // Variable numbers start at 1 and the lists in memory at 0, hence the v - 1 here and in the
    // other lists.
    for (int v : d.opt.vars) {
        d.line = std::string("<type varname='") + var_name(v) + "'>" + typeword(typlist[v - 1]) + "</type>";
        if (int rc = d.put(3)) return rc;
    }
    if (int rc = d.put("</typelist>", 2)) return rc;
    if (int rc = d.put("<varlist>", 2)) return rc;
    for (int v : d.opt.vars) {
        d.line = std::string("<variable varname='") + var_name(v) + "'/>";
        if (int rc = d.put(3)) return rc;
    }
    if (int rc = d.put("</varlist>", 2)) return rc;
    if (int rc = d.put("<srtlist>", 2)) return rc;
    // The keys end at the first zero entry, or after nvar of them. They are not limited to the
    // variables written: if the data are sorted by a, b and c and b is left out, the reader stops
    // at b and keeps the order by a alone, which still holds.
    for (int i = 0; i < nvar && srtlist[i] > 0; i++) {
        d.line = std::string("<sort varname='") + var_name(srtlist[i]) + "'/>";
        if (int rc = d.put(3)) return rc;
    }
    if (int rc = d.put("</srtlist>", 2)) return rc;
    if (int rc = d.put("<fmtlist>", 2)) return rc;
    for (int v : d.opt.vars) {
        d.line = std::string("<fmt varname='") + var_name(v) + "'>" + fmtlist[v - 1] + "</fmt>";
        if (int rc = d.put(3)) return rc;
    }
    if (int rc = d.put("</fmtlist>", 2)) return rc;
    if (int rc = d.put("<lbllist>", 2)) return rc;
    for (int v : d.opt.vars) {
        d.line = std::string("<lblname varname='") + var_name(v) + "'>" + lbllist[v - 1] + "</lblname>";
        if (int rc = d.put(3)) return rc;
    }
    if (int rc = d.put("</lbllist>", 2)) return rc;
    return d.put("</descriptors>", 1);
}

int write_varlabels(dtawriter& d) {
    if (int rc = d.put("<variable_labels>", 1)) return rc;
    for (int v : d.opt.vars) {
        // Encoding comes before the line is assembled because the assembly copies enc.
        if (int rc = d.encode(getvarlab(var_name(v)), 566)) return rc;
        d.line = std::string("<vlabel varname='") + var_name(v) + "'>" + d.enc + "</vlabel>";
        if (int rc = d.put(2)) return rc;
    }
    return d.put("</variable_labels>", 1);
}

int write_expansion(dtawriter& d) {
    if (int rc = d.put("<expansion>", 1)) return rc;
    // One buffer of the largest size serves the whole walk; charnext refills it along with owner
    // and name, so each entry must be written before the next call.
    std::vector<char> text(CHARLEN);
    char owner[33], name[33];
    for (void* c = charnext(nullptr, nullptr, owner, name, text); c; c = charnext(c, nullptr, owner, name, text)) {
        // This line grows in three steps. encode touches only enc, so the part already built
        // survives until the single put at the end.
        d.line = "<char name='";
        if (int rc = d.encode(name, 474977)) return rc;
        d.line += d.enc + "' vname='";
        if (int rc = d.encode(owner, 474977)) return rc;
        d.line += d.enc + "'>";
        if (int rc = d.encode(text.data(), 474977)) return rc;
        d.line += d.enc + "</char>";
        if (int rc = d.put(2)) return rc;
    }
    return d.put("</expansion>", 1);
}

// Writes one o element per selected observation. Break is polled once per observation, and the
// flag is returned as the code.
int write_data(dtawriter& d) {
    if (int rc = d.put("<data>", 1)) return rc;
    char sbuf[ST_STRMAX + 2];
    int count = 0;
    for (int j = d.opt.first; j <= d.opt.last; j++) {
        // This must select exactly what the counting pass in xml_save_dta selected, or the nobs
        // element would be wrong.
        if (!written(j)) continue;
        if (pollbreak()) return stopflag;
        count++;
        // num counts the observations written, not their place in the dataset: if 3 and 7 are
        // selected they become 1 and 2. The reader numbers observations itself and ignores it.
        d.line = d.opt.legible ? "<o num='" + std::to_string(count) + "'>" : std::string("<o>");
        if (int rc = d.put(2)) return rc;
        for (int v : d.opt.vars) {
            const int t = typlist[v - 1];
            std::string value;
            if (is_strtype(t)) {
                // The length is bounded by the width because a string that fills its variable need
                // not have a zero byte after it.
                value.assign(dtaptr(v, j), strnlen(dtaptr(v, j), static_cast<size_t>(t)));
            } else {
                value = xml_numtext(t, dorir_data(v, j));
            }
            // No number is cut here: the longest, a negative double near 1e308 in "%25.25f", takes
            // 1 + 309 + 1 + 25 = 336 characters.
            if (value.size() > 511) value.resize(511);
            if (int rc = d.encode(value, 3583)) return rc;
            // Without the attribute the reader places values by position alone, so the values must
            // follow the order of opt.vars, as the type and variable lists do.
            d.line = d.opt.legible ? std::string("<v varname='") + var_name(v) + "'>" : std::string("<v>");
            d.line += d.enc;
            d.line += "</v>";
            if (int rc = d.put(3)) return rc;
        }
        if (int rc = d.put("</o>", 2)) return rc;
    }
    (void)sbuf;
    return d.put("</data>", 1);
}

int write_valuelabels(dtawriter& d) {
    if (int rc = d.put("<value_labels>", 1)) return rc;
    char name[40];
    // The sets are walked by their own list, not through the variables, so a set that no written
    // variable uses is written too.
    for (void* p = dmnext(nullptr, name, DM_VLABEL, nullptr); p; p = dmnext(p, name, DM_VLABEL, nullptr)) {
        if (pollbreak()) return stopflag;
        d.line = std::string("<vallab name='") + name + "'>";
        if (int rc = d.put(2)) return rc;
        const int n = vlnmappings(p);
        // A set whose texts are all empty is written as a vallab element without labels.
        if (vlmaxlen(p) > 0) {
            for (int i = 0; i < n; i++) {
                const char* text;
                i32 value;
                vlgetofi(p, i, &text, &value);
                if (int rc = d.encode(text, 224006)) return rc;
                // Codes of extended missing values are written as the plain integers they are held
                // as; dta_vallab_callback recognizes them by their range.
                d.line = "<label value='" + std::to_string(value) + "'>" + d.enc + "</label>";
                if (int rc = d.put(3)) return rc;
            }
        }
        if (int rc = d.put("</vallab>", 2)) return rc;
    }
    return d.put("</value_labels>", 1);
}

}  // namespace

// Walks the observations twice: once to count them, since nobs stands in the header ahead of the
// data, and once to write them. The parts go out in the order the reader depends on: nobs before
// the variables, and the variables before everything that names them.
int xml_save_dta(xmlwriterdf* w, const xmloptsdf& opt) {
    dtawriter d{w, opt, {}, {}};
    int n = 0;
    for (int j = d.opt.first; j <= d.opt.last; j++) {
        if (pollbreak()) return stopflag;
        if (written(j)) n++;
    }
    if (int rc = d.put("<?xml version=\"1.0\" encoding=\"US-ASCII\" standalone=\"yes\"?>", 0)) return rc;
    // The DTD has its place between the XML declaration and the root element.
    if (opt.dtd)
        for (const auto& l : dtdlines)
            if (int rc = d.put(l.text, l.depth)) return rc;
    if (int rc = d.put("<dta>", 0)) return rc;
    if (int rc = write_header(d, n)) return rc;
    if (int rc = write_descriptors(d)) return rc;
    if (int rc = write_varlabels(d)) return rc;
    if (int rc = write_expansion(d)) return rc;
    if (int rc = write_data(d)) return rc;
    if (int rc = write_valuelabels(d)) return rc;
    if (int rc = d.put("</dta>", 0)) return rc;
    // The last piece of text is still in the buffer, so a failed write may show up only here.
    return xml_flush(w);
}

// ---- the reader -------------------------------------------------------------------------------

void xml_blankvar(int v) {
    // Strings are zeroed over their full width, not just ended at the first byte, so no earlier
    // bytes remain behind the end.
    const int t = typlist[v - 1];
    for (int j = 1; j <= nobs; j++) {
        if (is_strtype(t))
            std::memset(dtaptr(v, j), 0, static_cast<size_t>(t));
        else
            store(v, j, misval);
    }
}

namespace {

// The state of one read.
struct dtareader {
    xmloptsdf* opt;
    // Also the observation number the current o element is stored under.
    int obsnum = 0;          // observations read
    bool header = false;     // the header was read
};

// The variable named name without messages (exact, or an unambiguous abbreviation when the
// varabbrev setting allows); 0 when none.
int findvarq(const std::string& name) {
    // Longer texts cannot name a variable and are turned away before any search.
    if (name.empty() || name.size() > 32) return 0;
    if (int v = sysfindvar(name.c_str())) return v;
    if (!dorir_varabbrev) return 0;
    int found = 0;
    // A second match makes the abbreviation ambiguous: with price and priority in memory, "pric"
    // finds price but "pri" finds none.
    for (int v = 1; v <= nvar; v++)
        if (std::strncmp(varlist[v - 1], name.c_str(), name.size()) == 0) {
            if (found) return 0;
            found = v;
        }
    return found;
}

// The attribute name of node, or null after message 102 naming it and tag.
const xmlattrdf* needattr(const xmlnodedf* node, const char* name, const char* tag, int* rc) {
    const xmlattrdf* a = xml_find_attribute(node, name);
    // rc is set only on failure, so callers may return it when the result is null and must not
    // read it otherwise.
    if (!a) *rc = error_msg(102, name, tag);
    return a;
}

// The number held in text: an integer (negative allowed), clamped to the range of int; false
// when text holds no digits.
long long textint(const std::string& text) {
    // Text without digits gives 0, and a number too large for the type stops at its limit, so the
    // callers' range tests still see it as out of range.
    return std::strtoll(text.c_str(), nullptr, 10);
}

int memhint(int rc) {
    keep lev(c_outlev, u8{LEV_ERROR});
    spout21("As a possible solution, try increasing memory using -set memory-\n");
    // The code passes through unchanged, so the hint can wrap a return expression.
    return rc;
}

int dta_setnobs(xmldocdf* doc) {
    // The search starts at the top of the document, not at the header node, and finds the first
    // nobs element there.
    xmlnodedf* n = xml_find(doc->first, "nobs", XK_OPEN);
    if (!n) {
        error_msg(101, "nobs element was not found", nullptr);
        errsay(RC_NOOBS_NOTE);
        return RC_NOOBS_NOTE;
    }
    const long long count = textint(xml_get_tag_text(n, 40));
    if (count < 0) {
        keep lev(c_outlev, u8{LEV_ERROR});
        spout21("bad nobs data; must be positive integer\n");
        return RC_NOOBS_NOTE;
    }
    // The largest count accepted stays one below what reparmaxobs reports, in step with the growth
    // below, which keeps maxobs above nobs.
    const int most = reparmaxobs() - 1;
    // The count is held to the largest int before narrowing; 5000000000 would otherwise wrap to
    // 705032704 and might pass as an ordinary count.
    if (count > most) return memhint(chkrange("obs", count > 2147483647LL ? 2147483647 : static_cast<int>(count), 0, most));
    // The growth leaves maxobs at least one above count: with maxobs 1000, a count of 1200 asks
    // for 201 more, and a count of exactly 1000 asks for 1.
    if (count >= maxobs)
        if (int rc = repartobs(static_cast<int>(count) - maxobs + 1)) return error(rc);
    // Set only after the room exists, so a failed growth leaves nobs as it was.
    nobs = static_cast<int>(count);
    return 0;
}

int dta_header_callback(dtareader& rd, xmldocdf* doc, xmlnodedf* node) {
    // Variables already in memory are refused as well, because a new nobs would no longer match
    // the values they hold.
    if (rd.header || nvar > 0) return error_msg(101, "more than one header element", nullptr);
    rd.header = true;
    rd.obsnum = 0;
    // This comes first because the varlist handler creates and blanks its variables for nobs
    // observations.
    if (int rc = dta_setnobs(doc)) return rc;
    xmlnodedf* lab = xml_find(node, "data_label", XK_OPEN);
    if (!lab) return error_msg(101, "no data_label element found", nullptr);
    copyz(datalbl, xml_get_tag_text(lab, 80));
    if (datalbl[0]) {
        keep lev(c_outlev, u8{LEV_TEXT});
        spout21(("(" + std::string(datalbl) + ")\n").c_str());
    }
    xmlnodedf* ts = xml_find(node, "time_stamp", XK_OPEN);
    if (!ts) return error_msg(101, "no time_stamp element found", nullptr);
    macsave("S_FNDATE", xml_get_tag_text(ts, 98).c_str());
    return 0;
}

// The storage type a typelist text names; 0 after message 104 or 105.
int typeoftext(const std::string& text, int* rc) {
    static const struct {
        const char* word;
        int type;
    } words[] = {{"byte", ST_BYTE}, {"int", ST_INT}, {"long", ST_LONG}, {"float", ST_FLOAT}, {"double", ST_DOUBLE}};
    for (const auto& w : words)
        if (text == w.word) return w.type;
    if (text.compare(0, 3, "str") == 0) {
        // Text without a number after "str" gives width 0 and, like "str0", falls through to
        // message 105; only a width above the limit gets message 104.
        const long long width = textint(text.substr(3));
        if (width > ST_STRMAX) {
            *rc = error_msg(104, text.c_str(), nullptr);
            return 0;
        }
        if (width >= 1) return static_cast<int>(width);
    }
    *rc = error_msg(105, text.c_str(), nullptr);
    return 0;
}

// Runs when varlist closes and pairs each variable with its type by name, not by position, so the
// two lists may differ in order. The typelist must therefore come earlier in the document and
// still be in the tree.
int dta_varlist_callback(xmldocdf* doc, xmlnodedf* node) {
    xmlnodedf* typelist = xml_find(doc->first, "typelist", XK_OPEN);
    if (!typelist) return error_msg(101, "no typelist element found", nullptr);
    // A table by name saves a search of the whole typelist for every variable. It holds pointers
    // into the tree and is dropped when the handler returns.
    std::unordered_map<std::string, const xmlnodedf*> types;
    bool typesread = false;
    for (xmlnodedf* c = node->child; c; c = c->next) {
        if (pollbreak()) return stopflag;
        int rc = 0;
        const xmlattrdf* a = needattr(c, "varname", "variable", &rc);
        if (!a) return rc;
        if (chkname(a->value.c_str(), 1)) return error2(NAME_INVALIDVAR, a->value.c_str());
        // The table is filled at the first variable, once its name has passed the check, so an
        // empty varlist never looks at the type elements.
        if (!typesread) {
            for (const xmlnodedf* t = typelist->child; t; t = t->next) {
                const xmlattrdf* ta = needattr(t, "varname", "type", &rc);
                if (!ta) return rc;
                // emplace keeps the first entry, so of two types for one name the earlier counts.
                types.emplace(ta->value, t);
            }
            typesread = true;
        }
        auto it = types.find(a->value);
        // A variable without a type is not created and gives no message here.
        if (it == types.end()) continue;
        const xmlnodedf* t = it->second;
        if (!t->child || t->child->kind != XK_TEXT) return error_msg(103, a->value.c_str(), nullptr);
        const int type = typeoftext(t->child->text, &rc);
        if (!type) return rc;
        if (int code = addvar(a->value.c_str(), type)) return code;
        // addvar puts the new variable last, so its number is nvar. Blanking it now means that
        // values the o elements leave out stay missing or empty.
        xml_blankvar(nvar);
    }
    return 0;
}

// The sort list names variables exactly: a name that is no variable (an abbreviation
// included) ends the list there; a name that repeats an earlier one adds nothing to the order
// and is passed over, as the sort itself does.
int dta_srtlist_callback(xmldocdf*, xmlnodedf* node) {
    std::vector<int> keys;
    for (xmlnodedf* c = node->child; c; c = c->next) {
        int rc = 0;
        const xmlattrdf* a = needattr(c, "varname", "sort", &rc);
        if (!a) return rc;
        // The exact search is used, not findvarq, whatever the varabbrev setting is.
        const int v = a->value.size() > 32 ? 0 : sysfindvar(a->value.c_str());
        if (v <= 0 || v > nvar) break;
        keys.push_back(v);
    }
    // So far this is only the document's claim, as no observation has been read; xml_read_dta
    // trims it at the end.
    setsortedby(keys);
    return 0;
}

int dta_fmtlist_callback(xmldocdf*, xmlnodedf* node) {
    for (xmlnodedf* c = node->child; c; c = c->next) {
        if (pollbreak()) return stopflag;
        int rc = 0;
        const xmlattrdf* a = needattr(c, "varname", "fmt", &rc);
        if (!a) return rc;
        // An empty element leaves the format the variable got when it was created.
        if (!c->child) continue;
        const int v = findvarq(a->value);
        if (!v) return error_msg(107, a->value.c_str(), nullptr);
        const std::string f = xml_get_tag_text(c, 64);
        // A format that is too long ends the read instead of being shortened, since a cut format
        // could mean something else.
        if (f.size() > 48) return error_msg(110, nullptr, nullptr);
        copyz(fmtlist[v - 1], f);
        fmtfromfile(fmtlist[v - 1], typlist[v - 1], varlist[v - 1]);
    }
    return 0;
}

int dta_lbllist_callback(xmldocdf*, xmlnodedf* node) {
    for (xmlnodedf* c = node->child; c; c = c->next) {
        if (pollbreak()) return stopflag;
        int rc = 0;
        const xmlattrdf* a = needattr(c, "varname", "lblname", &rc);
        if (!a) return rc;
        const int v = findvarq(a->value);
        if (!v) return error_msg(106, a->value.c_str(), nullptr);
        // Only the name is attached; the sets come at the end of the document, so whether it
        // exists cannot be tested yet.
        copyz(lbllist[v - 1], xml_get_tag_text(c, 32));
    }
    return 0;
}

int dta_varlabs_callback(xmldocdf*, xmlnodedf* node) {
    for (xmlnodedf* c = node->child; c; c = c->next) {
        if (pollbreak()) return stopflag;
        int rc = 0;
        const xmlattrdf* a = needattr(c, "varname", "vlabel", &rc);
        if (!a) return rc;
        const int v = findvarq(a->value);
        if (!v) return error_msg(108, a->value.c_str(), nullptr);
        if (int code = putvarlab(var_name(v), xml_get_tag_text(c, VARLAB_MAX).c_str())) return code;
    }
    return 0;
}

int dta_expansion_callback(xmldocdf*, xmlnodedf* node) {
    for (xmlnodedf* c = node->child; c; c = c->next) {
        if (pollbreak()) return stopflag;
        int rc = 0;
        const xmlattrdf* name = needattr(c, "name", "char", &rc);
        if (!name) return rc;
        const xmlattrdf* vname = needattr(c, "vname", "char", &rc);
        if (!vname) return rc;
        // Both names are cut to 32 characters, the length that fits the 33-byte buffers used by
        // write_expansion.
        const std::string n = name->value.substr(0, 32), o = vname->value.substr(0, 32);
        // An entry without an owner or a name has nowhere to go and is passed over, while a
        // missing attribute ends the read above.
        if (n.empty() || o.empty()) continue;
        if (int code = charput(o.c_str(), n.c_str(), xml_get_tag_text(c, CHARLEN - 1).c_str())) return code;
    }
    return 0;
}

int dta_obs_callback(dtareader& rd, xmldocdf*, xmlnodedf* node) {
    if (pollbreak()) return stopflag;
    // Numbers follow the order of the o elements. If the document has fewer than nobs, the
    // remaining observations keep their blank values.
    const int j = ++rd.obsnum;
    // Storage was made for nobs observations only, so this test must come before any store.
    if (j > nobs) return error_msg(101, "more o elements than the nobs element gives", nullptr);
    int v = 0;
    for (xmlnodedf* c = node->child; c; c = c->next) {
        // A named value goes to its variable and an unnamed one to the variable after the previous
        // value: after a v naming variable 3, an unnamed v fills variable 4.
        if (const xmlattrdf* a = xml_find_attribute(c, "varname")) {
            v = findvarq(a->value);
            if (!v) return error_msg(101, ("no variable " + a->value + " for a v element").c_str(), nullptr);
        } else {
            v++;
        }
        // This guards the index below; with no variables at all the first unnamed v already fails,
        // as 1 > 0.
        if (v > nvar) return error_msg(101, "more v elements than variables", nullptr);
        const int t = typlist[v - 1];
        if (is_strtype(t)) {
            safe_sstore(v, j, xml_get_tag_text(c, ST_STRMAX).c_str());
        } else {
            double x;
            // The text is a local copy because trimblnk is given a writable buffer.
            std::string text = xml_get_tag_text(c, 600);
            // Text that does not convert to a number is stored as missing and does not end the
            // read.
            if (cnvstoz(trimblnk(text.data()), &x, 1)) x = misval;
            store(v, j, x);
        }
    }
    return 0;
}

int dta_vallab_callback(xmldocdf*, xmlnodedf* node) {
    for (xmlnodedf* c = node->child; c; c = c->next) {
        if (pollbreak()) return stopflag;
        int rc = 0;
        const xmlattrdf* name = needattr(c, "name", "vallab", &rc);
        if (!name) return rc;
        // A set already in memory wins over the one in the document, which is skipped whole with a
        // note.
        if (vlfind(name->value.c_str())) {
            keep lev(c_outlev, u8{LEV_TEXT});
            spout21(("(label " + name->value + " already defined)\n").c_str());
            continue;
        }
        if (chkname(name->value.c_str(), 1)) return error2(NAME_INVALID, name->value.c_str());
        std::vector<std::pair<double, std::string>> entries;
        for (xmlnodedf* l = c->child; l; l = l->next) {
            const xmlattrdf* value = needattr(l, "value", "label", &rc);
            if (!value) return rc;
            double x = std::atof(value->value.c_str());
            // The 26 integers from 2147483622 to 2147483647 stand for the extended missing values:
            // the first becomes number 1, the last number 26. The range is tested before the
            // conversion to an integer, which is undefined for values too large for the type.
            if (x >= 2147483622.0 && x <= 2147483647.0 && x == static_cast<double>(static_cast<long long>(x)))
                x = extmisval(static_cast<int>(static_cast<long long>(x) - 2147483621LL));
            if (vlable(1, x)) return error_msg(101, ("bad label value " + value->value).c_str(), nullptr);
            entries.emplace_back(x, xml_get_tag_text(l, VL_MAXTEXT - 1));
        }
        // The set is built in one call from the complete list, so a bad label found earlier leaves
        // no partly filled set behind.
        if (!vlbuild(name->value.c_str(), entries)) return vlwhy();
    }
    return 0;
}

}  // namespace

int xml_read_dta(const char* path, xmloptsdf* opt) {
    const struct {
        bool on;
        const char* name;
    } ignored[] = {{opt->firstrow, "firstrow"},     {opt->missing, "missing"},     {opt->datestring, "datestring"},
                   {opt->nocompress, "nocompress"}, {opt->allstring, "allstring"}, {opt->sheetgiven, "sheet"},
                   {!opt->cells.empty(), "cells"}};
    // Options that have no meaning for this document type draw a message each, but its code is
    // dropped and the read goes on.
    for (const auto& o : ignored)
        if (o.on) error_msg(113, o.name, "dta");
    // Two handlers hold this by reference, so it must live until xml_parse_doc has returned.
    dtareader rd{opt};
    xmldocdf doc;
    // Handlers are chosen by element name, so the order of this table does not set the order of
    // the work; the document does. Observations have a handler of their own on "o", whereas value
    // labels are handled together when their enclosing element closes.
    const struct {
        const char* name;
        xmlhandler fn;
    } handlers[] = {
        {"header", [&rd](xmldocdf* d, xmlnodedf* n) { return dta_header_callback(rd, d, n); }},
        {"varlist", dta_varlist_callback},
        {"srtlist", dta_srtlist_callback},
        {"fmtlist", dta_fmtlist_callback},
        {"lbllist", dta_lbllist_callback},
        {"variable_labels", dta_varlabs_callback},
        {"expansion", dta_expansion_callback},
        {"o", [&rd](xmldocdf* d, xmlnodedf* n) { return dta_obs_callback(rd, d, n); }},
        {"value_labels", dta_vallab_callback},
    };
    for (const auto& h : handlers)
        if (int rc = xml_add_callback(&doc, h.name, h.fn)) return rc;
    int rc = xml_parse_doc(path, &doc);
    // Freed before the code is tested, so a failed parse releases the tree too.
    xml_free_doc(&doc);
    if (rc) return rc;
    // A missing header can be known only once the whole document has been read.
    if (!rd.header) return error_msg(101, "no header element found", nullptr);
    // This has to wait until the values are stored, because the sort list was taken over before
    // any of them were.
    dta_trimsorts();  // the sort order the document claims, as far as its observations bear it out
    // The file name macro is set only after a complete read; S_FNDATE, by contrast, was already
    // set by the header handler.
    macsave("S_FN", path);
    i_nvar = nvar;
    return 0;
}

}  // namespace dorir
