// Inspect and debug listings of the class object store: r() descriptions of one node, the
// class report with its member tables, the top-level names, the dump of one node and the
// listing of every node. None of them changes the store. Labels go out at the text level,
// values at the result level.
#include "engine/classes/clsinspect.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/loopstate.h"
#include "engine/base/limits.h"
#include "engine/base/reset.h"
#include "engine/base/strutil.h"
#include "engine/classes/clsarray.h"
#include "engine/classes/clspath.h"
#include "engine/classes/clspgm.h"
#include "engine/classes/clstype.h"
#include "engine/data/numfmt.h"
#include "engine/data/results.h"
#include "engine/output/spout.h"
#include "engine/parse/macro.h"
#include "engine/parse/options.h"
#include "engine/parse/parse.h"
#include "engine/parse/tokenizer.h"

namespace dorir {

// Reports on nodes of the class store, either on the screen or in r(). Commands read a path with
// readpath, resolve it through cls_find and pass the node on: describe turns one node into r()
// entries, while cls_inspect_class prints tables through refrows and spout_attrib. cls_toplist and
// cls_debug take no path and walk the store instead, looking at stopflag on every fifth node.
// Reference nodes are followed to their targets where values are shown, so keys and values in one
// row can belong to different nodes.
static const resetter reset_here({});

static std::string hexkey(clskey k) { return key_to_str(k); }

// Ends no line by itself: a label and the value after it share one, and headings bring their own
// line end. The output level is changed just for the call.
static void label(const char* text) {
    keep lev(c_outlev, u8{LEV_TEXT});
    spout21(text);
}

static void value(const std::string& text) {
    keep lev(c_outlev, u8{LEV_RESULT});
    spout21(text.c_str());
    newline();
}

// Drops leading dots, so ".a.b" and "a.b" name the same path. A missing word, or one of dots
// alone, comes back empty.
static std::string readpath() {
    std::string w = gettok(prseclsvar);
    size_t dots = 0;
    while (dots < w.size() && w[dots] == '.') dots++;
    return w.substr(dots);
}

// ---- one node in r() ---------------------------------------------------------------------------

static void rtext(const char* name, const std::string& text) { rmacsave(name, text.c_str()); }
static void rnum(const char* name, double x) { retval_set_scalar(name, x); }

// Writes the entries for k into r(); own is the node through which k was reached. The caller
// clears r(), since a reference adds entries here and then describes its target on top of them.
static int describe(clskey k, clskey own) {
    int type = nodetype(k);
    if (type > 13) return error(RC_CLSATTRTYPE);
    void* d = nodedata(k);
    switch (type) {
    case CLS_DOUBLE: {
        double x;
        std::memcpy(&x, d, sizeof x);
        rtext("type", "double");
        rnum("value", x);
        break;
    }
    case CLS_STRING:
        rtext("type", "string");
        rtext("value", static_cast<const char*>(d));
        break;
    case CLS_CLASS: {
        clsinstdf* i = static_cast<clsinstdf*>(d);
        rtext("type", "class");
        rtext("classtype", hexkey(i->clstype));
        rtext("attrib_array", hexkey(i->instarr));
        rtext("dynamic_array", hexkey(i->dynarr));
        rnum("num_attribs", i->nattribs);
        rnum("num_dynamics", i->ndynamic);
        break;
    }
    case CLS_CODE: {
        rtext("type", "code");
        keep lev(c_outlev, u8{LEV_ERROR});
        spout21("Codes not yet implemented\n");
        break;
    }
    case CLS_KEY: {
        clskey target;
        std::memcpy(&target, d, sizeof target);
        rtext("type", "key");
        // This is the address of the reference's data area, not the key stored in it; the target's
        // key appears as "key" once the target is described.
        rtext("data_key", hexkey(reinterpret_cast<clskey>(d)));
        rtext("key_name", nodenm(k));
        rtext("key_key", hexkey(k));
        // The target writes "type" again, so r(type) tells of the node reached, while key_name and
        // key_key still name the reference. A null reference stops here, without length, name or
        // key.
        if (target) return describe(target, k);
        return 0;
    }
    case CLS_ARRAY: {
        clsarraydf* a = static_cast<clsarraydf*>(d);
        rtext("type", "array");
        rnum("keys_per_node", a->b);
        rnum("size", a->span);
        rnum("nels", a->highest);
        rtext("node0", hexkey(a->root));
        std::string keys;
        const size_t room = static_cast<size_t>(macrolen < conslen ? macrolen : conslen);
        for (i64 i = 0; i <= a->highest; i++) {
            // Tested before a key is added, while there is still space for one: with room 1000 the
            // list stops once it holds more than 980 characters. The entries saved after the loop
            // are written even then.
            if (room - keys.size() < 20) {
                keep lev(c_outlev, u8{LEV_NOTE});
                spout21("note: too many keys for macro\n");
                break;
            }
            clskey e = *cls_array_valuekey_fromptr(a, i);
            if (!keys.empty()) keys += ' ';
            // Empty positions are written as "null" so that words and positions stay in step: the
            // first word is position 0.
            keys += e ? hexkey(e) : "null";
        }
        rtext("array_keys", keys);
        break;
    }
    case CLS_CLASSTYPE: {
        clstypedf* t = static_cast<clstypedf*>(d);
        rtext("type", "classtype");
        rtext("prototype", hexkey(t->prototype));
        rtext("inherits_array", hexkey(t->superarr));
        rtext("class_attrib_array", hexkey(t->classarr));
        rnum("num_inherits", t->nsupers);
        rnum("num_class_attribs", t->nclassmv);
        break;
    }
    case CLS_CONTEXT: rtext("type", "context"); break;
    case CLS_ARRNODE: rtext("type", "array node"); break;
    case CLS_ENCODING:
    case CLS_BLOB: rtext("type", "blob"); break;
    default: return error(RC_CLSATTRTYPE);
    }
    // Common to the types that leave the switch by break; references and unknown types have
    // returned before this.
    rnum("length", nodelen(k));
    rnum("typecode", type);
    rtext("name", nodenm(k));
    rtext("key", hexkey(k));
    rtext("own_key", hexkey(own));
    return 0;
}

// Adds to r() without clearing it. reference_key is left by the lookup, so it has to be read
// before another lookup takes place.
int cls_inspect_wrk(const char* path) {
    int t;
    clskey k;
    if (!cls_find(path, &t, &k) || !k) return error2part(path, 4012, 0);
    return describe(k, reference_key);
}

int cls_inspect(const char* path) {
    rclear();
    return cls_inspect_wrk(path);
}

// ---- the class report ---------------------------------------------------------------------------

std::string data_to_str(int width, int type, clskey k) {
    if (width < 2) return std::string();
    const size_t cap = static_cast<size_t>(width - 1);
    std::string s;
    void* d = k ? nodedata(k) : nullptr;
    switch (type) {
    case CLS_DOUBLE: {
        double x;
        std::memcpy(&x, d, sizeof x);
        char fmt[16], b[64];
        // The number format follows the width but stops at 18: width 16 gives "%15.0g", and any
        // width from 19 up gives "%18.0g".
        std::snprintf(fmt, sizeof fmt, "%%%d.0g", static_cast<int>(cap < 18 ? cap : 18));
        {
            keep dp(dorir_dpc, u8{0});
            safereforms(b, fmt, x);
        }
        s = skipblnk(b);
        break;
    }
    case CLS_STRING:
    case CLS_TMPSTR: s = static_cast<const char*>(d); break;
    case CLS_CLASS: s = classnameof(k); break;
    case CLS_KEY: {
        clskey target;
        std::memcpy(&target, d, sizeof target);
        s = hexkey(target);
        break;
    }
    case CLS_ARRAY: s = "maxdex=" + std::to_string(static_cast<clsarraydf*>(d)->highest); break;
    case CLS_BLOB: {
        // The first four bytes are shown as one hexadecimal number, first byte highest, with zeros
        // for bytes a shorter blob lacks: 01 02 comes out as 1020000.
        unsigned char b4[4] = {0, 0, 0, 0};
        std::memcpy(b4, d, static_cast<size_t>(nodelen(k) < 4 ? nodelen(k) : 4));
        char b[32];
        std::snprintf(b, sizeof b, "(blob) %x...", (b4[0] << 24 | b4[1] << 16 | b4[2] << 8 | b4[3]));
        s = b;
        break;
    }
    default: break;
    }
    if (s.size() > cap) s.resize(cap);
    return s;
}

// Prints one table row. Type and value come from the node at the end of the reference chain, while
// key1 and key2 are printed just as passed. Types other than double and string leave the value
// column empty.
void spout_attrib(clskey v, const char* name, clskey key1, clskey key2) {
    clskey k = v;
    cls_ptr_drill(&k, nullptr, nullptr, nullptr);
    int type = k ? nodetype(k) : 0;
    std::string val;
    if (type == CLS_DOUBLE) {
        double x;
        std::memcpy(&x, nodedata(k), sizeof x);
        char b[64];
        {
            keep dp(dorir_dpc, u8{0});
            safereforms(b, "%14.0g", x);
        }
        val = skipblnk(b);
        trimblnk(val.data());
        // trimblnk shortens the characters in place and the string does not notice, so it is
        // rebuilt up to the zero byte.
        val = val.c_str();
    } else if (type == CLS_STRING) {
        val = static_cast<const char*>(nodedata(k));
        // Fits the 14-character column: 14 characters pass whole, while 15 or more become the
        // first 11 and three dots.
        if (val.size() >= 15) val = val.substr(0, 11) + "...";
    }
    char line[256];
    std::snprintf(line, sizeof line, "%32s %8s  %8s  %-9s %14s\n", name, hexkey(key1).c_str(), hexkey(key2).c_str(),
                  cls_map9_type(type), val.c_str());
    keep lev(c_outlev, u8{LEV_RESULT});
    spout21(line);
}

// The spacing matches the row format in spout_attrib: the type starts after 53 characters and the
// value column ends at 77 in both. A change to one needs the same change in the other.
static void tableheader(bool prototype) {
    keep lev(c_outlev, u8{LEV_TEXT});
    if (prototype)
        spout21((std::string(33, ' ') + "prototype" + std::string(3, ' ') + "value\n").c_str());
    else
        spout21((std::string(36, ' ') + "key" + std::string(6, ' ') + "value\n").c_str());
    spout21((std::string(28, ' ') + "name reference reference type" + std::string(15, ' ') + "value\n").c_str());
    spout21(("  " + std::string(30, '-') + " " + std::string(9, '-') + " " + std::string(9, '-') + " " +
             std::string(9, '-') + " " + std::string(14, '-') + "\n")
                .c_str());
}

// One line per element of a member array of named references.
static void refrows(clskey array) {
    clsarraydf* a = arrayof(array);
    for (i64 i = 0; a && i <= a->highest; i++) {
        clskey r = *cls_array_valuekey_fromptr(a, i);
        if (!r) continue;
        clskey target = nullkey;
        if (nodetype(r) == CLS_KEY) std::memcpy(&target, nodedata(r), sizeof target);
        spout_attrib(target, nodenm(r).c_str(), r, target);
    }
}

// Accepts an instance or a class type; ct is the class in both cases and inst stays null for a
// class type. The class, its prototype and the types of both are checked before the first label,
// so a failure leaves no half-printed report.
int cls_inspect_class(const char* path) {
    if (!*path) return 0;
    int t;
    clskey k;
    if (!cls_find(path, &t, &k) || !k) return error2part(path, 4012, 0);
    clskey inst = nodetype(k) == CLS_CLASS ? k : nullkey;
    clskey ct;
    if (inst) {
        ct = instof(inst)->clstype;
        if (!ct) return error(RC_CLSTYPENOTFOUND);
        if (nodetype(ct) != CLS_CLASSTYPE) return error(RC_CLSNOTTYPE);
    } else if (nodetype(k) == CLS_CLASSTYPE) {
        ct = k;
    } else {
        return error2part(path, 4014, 0);
    }
    clstypedf* tp = typeof_(ct);
    if (!tp->prototype) return error(RC_CLSTYPENOTFOUND);
    clsinstdf* proto = instof(tp->prototype);
    if (!proto) return error(RC_CLSNOTCLASS);
    label("Inspecting:      ");
    value(path);
    label("Object type:     ");
    value(inst ? "class" : "classtype");
    char b[32];
    if (inst) {
        clsinstdf* i = instof(inst);
        label("Reference:       ");
        value(hexkey(inst));
        label("Attributes:      ");
        std::snprintf(b, sizeof b, "%-6d", i->nattribs);
        value(b);
        label("Dynamic Attribs: ");
        std::snprintf(b, sizeof b, "%-6d", i->ndynamic);
        value(b);
        label("Classtype:       ");
        value(nodenm(ct));
        label("Classtype reference:            ");
        value(hexkey(ct));
        label("Class attrib array reference:   ");
        value(hexkey(tp->classarr));
        label("Attribute array reference:      ");
        value(hexkey(i->instarr));
        label("Dynamic attrib array reference: ");
        value(hexkey(i->dynarr));
    } else {
        label("Reference:       ");
        value(hexkey(ct));
        label("Attributes:      ");
        std::snprintf(b, sizeof b, "%-6d", proto->nattribs);
        value(b);
        label("Classtype:       ");
        value(nodenm(ct));
        label("Class attrib array reference:   ");
        value(hexkey(tp->classarr));
    }
    label("Prototype reference:            ");
    value(hexkey(tp->prototype));
    label("Prototype array reference:      ");
    value(hexkey(proto->instarr));

    label("Class attributes:\n");
    if (tp->nclassmv > 0) {
        tableheader(false);
        refrows(tp->classarr);
    }
    label(inst ? "Instance attributes:\n" : "Prototype attributes:\n");
    // Names are read from the prototype's array even for an instance. The two arrays run in
    // parallel, so position j in the instance holds the value of the attribute named at position j
    // in the prototype.
    clsarraydf* pa = arrayof(proto->instarr);
    if (pa && pa->highest >= 0) {
        tableheader(true);
        for (i64 j = 0; j <= pa->highest; j++) {
            clskey r = *cls_array_valuekey_fromptr(pa, j);
            if (!r) continue;
            clskey ptarget = nullkey;
            if (nodetype(r) == CLS_KEY) std::memcpy(&ptarget, nodedata(r), sizeof ptarget);
            if (inst) {
                clskey own = *cls_array_valuekey(instof(inst)->instarr, j);
                // The first key is the prototype's reference and the second the instance's own
                // element; type and value are the instance's.
                spout_attrib(own, nodenm(r).c_str(), r, own);
            } else {
                spout_attrib(ptarget, nodenm(r).c_str(), r, ptarget);
            }
        }
    }
    if (inst) {
        label("Dynamic attributes:\n");
        clsinstdf* i = instof(inst);
        // Dynamic attributes belong to this instance alone, so their names come from its own array
        // and the prototype is not consulted.
        if (i->ndynamic > 0 && arrayof(i->dynarr)) {
            tableheader(false);
            refrows(i->dynarr);
        }
    }
    return 0;
}

// "class" as the first word selects the printed report for the path after it; other words are
// described in r(). cls_inspect clears r() in any case, so the clear argument makes a difference
// only where that function is not reached.
int cmd_inspect(int clear) {
    if (clear) rclear();
    std::string w = readpath();
    if (w.empty()) return 0;
    if (w == "class") return cls_inspect_class(readpath().c_str());
    if (w == "classtype") return 0;
    return cls_inspect(w.c_str());
}

// ---- top-level names ----------------------------------------------------------------------------

int cls_toplist() {
    rclear();
    vable = ABLE_NOTALLOWED;
    ifable = ABLE_NOTALLOWED;
    oable = ABLE_NOTALLOWED;
    opable = ABLE_OPTIONAL;
    if (int rc = parse()) return rc;
    const bool types = findopt("classtype", 6, 0);
    const bool dots = findopt("dots", 3, 0);
    if (int rc = chkopt()) return rc;
    std::string list;
    int n = 0;
    for (clskey h : hslots)
        for (clskey k = h; k; k = k->link2) {
            // Nodes that are skipped below count here too, so a user's break is noticed even in
            // long stretches without a match. The list is not saved in that case.
            if (++n % 5 == 0 && stopflag) return 1;
            if (!nodenamed(k) || (!types && nodetype(k) == CLS_CLASSTYPE)) continue;
            std::string word = (list.empty() ? "" : " ") + std::string(dots ? "." : "") + nodenm(k);
            // The word already includes its leading blank and dot. One that would bring the list
            // to macrolen is left out whole, so a shortened list never ends in half a name.
            if (static_cast<int>(list.size() + word.size()) >= macrolen) {
                keep lev(c_outlev, u8{LEV_TEXT});
                spout21("names exceed macro length, list truncated\n");
                return rmacsave("list", list.c_str());
            }
            list += word;
        }
    return rmacsave("list", list.c_str());
}

// ---- one node into r() --------------------------------------------------------------------------------

int cmd_dmm() {
    std::string path = readpath();
    int t;
    clskey k;
    if (!cls_find(path.c_str(), &t, &k) || !k) return error2part(path.c_str(), 4012, 0);
    const char* d = static_cast<const char*>(nodedata(k));
    // Reads the data as characters whatever the type, up to the first zero byte or the node's
    // length. For a double this text is not used.
    std::string text(d, strnlen(d, static_cast<size_t>(nodelen(k))));
    if (static_cast<int>(text.size()) >= conslen) text.resize(static_cast<size_t>(conslen - 1));
    // Cleared only now, so a path that is not found leaves the earlier r() untouched.
    rclear();
    if (nodetype(k) == CLS_DOUBLE) {
        double x;
        std::memcpy(&x, d, sizeof x);
        rnum("data", x);
    } else {
        rtext("data", text);
    }
    rnum("length", nodelen(k));
    rnum("type", nodetype(k));
    rtext("name", nodenm(k));
    rtext("key", hexkey(k));
    return 0;
}

// ---- the store listing ----------------------------------------------------------------------------------

int cls_debug(int top, int summary, int type) {
    rclear();
    {
        keep lev(c_outlev, u8{LEV_TEXT});
        // Column titles written downwards, one letter a row, because the flag columns below are a
        // single character wide.
        static const char* const titles[5][3] = {{"h", "t", "c"}, {"a", "o", "h"}, {"s", "p", "k"}, {"n", "l", "e"}, {"m", "v", "d"}};
        char b[160];
        for (const auto& row : titles) {
            std::snprintf(b, sizeof b, "%28s %1s %1s %1s \n", "", row[0], row[1], row[2]);
            spout21(b);
        }
        std::snprintf(b, sizeof b, "%28s %1s %1s %1s %4s %3s %9s %8s value\n", "name", "m", "v", "y", "len", "rct", "type", "key");
        spout21(b);
        std::string rule(28, '-');
        for (int w : {1, 1, 1, 4, 3, 9, 8, 16}) rule += " " + std::string(static_cast<size_t>(w), '-');
        spout21((rule + "\n").c_str());
    }
    long count = 0, data = 0, names = 0, visited = 0;
    int rc = 0;
    // The callback returns true to go on and false to end the walk. The break code travels out
    // through rc, and the function then returns before any totals are printed.
    cls_forall(top != 0, [&](clskey k, int chain) {
        if (++visited % 5 == 0 && stopflag) {
            rc = 1;
            return false;
        }
        // The filter comes before the counting, so with a type given the totals cover that type
        // alone.
        if (type && nodetype(k) != type) return true;
        count++;
        data += nodelen(k);
        // A name is charged at its full fixed size, not its actual length.
        if (nodenamed(k)) names += CLS_NAMELEN;
        if (summary) return true;
        std::string name;
        if (nodenamed(k)) {
            // Where the walk supplies a chain number, it is printed in brackets before the name.
            if (chain >= 0) {
                char b[64];
                std::snprintf(b, sizeof b, "[%4d] %20s", chain, nodenm(k).c_str());
                name = b;
            } else {
                name = nodenm(k);
            }
        }
        char b[160];
        std::snprintf(b, sizeof b, "%28s %1d %1d %1d %4d %3d %9s %8s ", name.c_str(), nodenamed(k) ? 1 : 0,
                      (k->packed & CLS_BIT_HASH) ? 1 : 0, (k->packed & CLS_BIT_OUT) ? 1 : 0, nodelen(k), k->refct,
                      cls_map9_type(nodetype(k)), hexkey(k).c_str());
        keep lev(c_outlev, u8{LEV_RESULT});
        spout21(b);
        spout21(data_to_str(16, nodetype(k), k).c_str());
        newline();
        return true;
    });
    if (rc) return rc;
    const long overhead = count * static_cast<long>(sizeof(clsnodedf));
    // Two nodes with 8 and 5 bytes of data, one of them named, come to 13 bytes plus two node
    // headers plus one CLS_NAMELEN.
    const long total = data + overhead + names;
    newline();
    char b[200];
    {
        keep lev(c_outlev, u8{LEV_TEXT});
        spout21("cls system summary:\n");
        std::snprintf(b, sizeof b, "   Number of items/objects=%-8ld\n", count);
        spout21(b);
        std::snprintf(b, sizeof b, "   Sizes:  total=%-8ld  data=%-8ld  overhead=%-8ld  names=%-8ld\n", total, data, overhead, names);
        spout21(b);
    }
    rnum("N", static_cast<double>(count));
    rnum("memory", static_cast<double>(total));
    return 0;
}


// Returns the name of the i-th attribute of the active object, or empty text where that position
// is empty. which selects class attributes with 0, instance attributes with 1 and dynamic ones
// otherwise.
std::string cls_membername(int which, long i) {
    clsinstdf* inst = instof(active_class_key);
    clskey array = nullkey;
    if (which == 0) {
        // The active class type goes first and the active object's own class is used only when
        // none is set, so the two may name different classes.
        if (clstypedf* t = typeof_(active_clstype_key ? active_clstype_key : classtypeof(active_class_key))) array = t->classarr;
    } else if (which == 1) {
        clskey t = classtypeof(active_class_key);
        if (t)
            if (clsinstdf* proto = instof(typeof_(t)->prototype)) array = proto->instarr;
    } else if (inst) {
        array = inst->dynarr;
    }
    // Callers count from 1 and the array from 0, so i = 1 reads position 0.
    clskey el = *cls_array_valuekey(array, i - 1);
    return el ? nodenm(el) : "";
}

}  // namespace dorir
