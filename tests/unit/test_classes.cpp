// The class system's inner machinery: the node store (hash chains, sizes, key texts, in-place
// value changes, discard), the block trees of arrays, and the interface the rest of the engine
// uses, on tables of cases.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/guards.h"
#include "engine/base/loopstate.h"
#include "engine/classes/clsapi.h"
#include "engine/classes/clsarray.h"
#include "engine/classes/clsdecl.h"
#include "engine/classes/clshooks.h"
#include "engine/classes/clspath.h"
#include "engine/classes/clspgm.h"
#include "engine/classes/clsstore.h"
#include "engine/classes/clsstyle.h"
#include "engine/classes/clstype.h"
#include "engine/data/results.h"
#include "engine/data/vartype.h"
#include "files.h"
#include "harness.h"

using namespace dorir;

namespace {

clskey number(double x, const char* name = nullptr) {
    clskey k;
    EXPECT_EQ(cls_store(CLS_DOUBLE, name, sizeof x, &x, &k), 0);
    return k;
}

clskey text(const char* s, const char* name = nullptr) {
    clskey k;
    EXPECT_EQ(cls_store(CLS_STRING, name, static_cast<i64>(std::strlen(s)) + 1, s, &k), 0);
    return k;
}

clskey array() {
    clskey k;
    EXPECT_EQ(cls_newarray(&k, nullptr, CLS_ARRAY_B), 0);
    return k;
}

// Two names of up to three letters that fall in one hash chain.
std::pair<std::string, std::string> collision() {
    std::vector<std::string> seen(CLS_NCHAINS);
    for (char a = 'a'; a <= 'z'; a++)
        for (char b = 'a'; b <= 'z'; b++)
            for (char c = 'a'; c <= 'z'; c++) {
                std::string n{a, b, c};
                u32 h = qad_hash(n.c_str());
                if (!seen[h].empty()) return {seen[h], n};
                seen[h] = n;
            }
    return {};
}

// A class type with instance-specific members x (number) and s (string), defined through the
// interface rather than a class file.
clskey pointclass(const char* name = "upt") {
    clskey t, ref;
    EXPECT_EQ(cls_newclasstype(&t, name), 0);
    clshooks.dummypgm(name);  // its programs count as loaded: none is looked for on disk
    {
        keep d(depth, depth + 1);
        EXPECT_EQ(cls_addattrib(&ref, t, number(1), "x", 0), 0);
        EXPECT_EQ(cls_addattrib(&ref, t, text("abc"), "s", 0), 0);
    }
    return t;
}

// ---- the store -------------------------------------------------------------------------------

TEST(ClassStore, NamesInOneChainAreBothFoundNewestFirst) {
    auto [first, second] = collision();
    ASSERT_FALSE(first.empty());
    clskey a = number(1, first.c_str());
    clskey b = number(2, second.c_str());
    EXPECT_EQ(hslots[qad_hash(first.c_str())], b);
    clskey k;
    int t = 0;
    cls_find_type_at_top(first.c_str(), &t, nullptr, &k);
    EXPECT_EQ(k, a);
    t = 0;
    cls_find_type_at_top(second.c_str(), &t, nullptr, &k);
    EXPECT_EQ(k, b);
    // A type asked for must match; a named node made below the top level is not found there.
    t = CLS_STRING;
    cls_find_type_at_top(first.c_str(), &t, nullptr, &k);
    EXPECT_EQ(k, nullkey);
    {
        keep d(depth, 1);
        number(3, "deep");
    }
    t = 0;
    cls_find_type_at_top("deep", &t, nullptr, &k);
    EXPECT_EQ(k, nullkey);
}

TEST(ClassStore, DataLengthLimit) {
    std::vector<char> big(static_cast<size_t>(CLS_MAXLEN) + 1, 'x');
    clskey k;
    EXPECT_EQ(cls_store(CLS_BLOB, nullptr, static_cast<i64>(big.size()), big.data(), &k), 4052);
    EXPECT_EQ(k, nullkey);
    ASSERT_EQ(cls_store(CLS_BLOB, nullptr, static_cast<i64>(CLS_MAXLEN), big.data(), &k), 0);
    EXPECT_EQ(nodelen(k), static_cast<int>(CLS_MAXLEN));
    cls_rem(k);
    // A short string still gets eight bytes.
    clskey s = text("abc");
    EXPECT_EQ(nodelen(s), 8);
}

TEST(ClassStore, KeyTexts) {
    clskey a = number(1);
    std::string atext = key_to_ref(a);
    clskey back;
    EXPECT_EQ(ref_to_key(&back, atext.c_str()), 0);
    EXPECT_EQ(back, a);
    EXPECT_EQ(ref_to_key(&back, ("  " + atext).c_str()), 0);
    EXPECT_EQ(key_to_ref(a), atext);  // the same text every time
    // Malformed texts and keys never handed out.
    for (const char* bad : {"", "__key(", "__key()", "__key(zz)", "key(1)", "__key(1", "__key(ffffffffffffffffff)",
                            "__key(123456)"}) {
        EXPECT_EQ(ref_to_key(&back, bad), 4009) << bad;
        EXPECT_EQ(back, nullkey) << bad;
    }
    // A freed node's text never names a node made later, wherever that node lies.
    cls_rem(a);
    EXPECT_EQ(ref_to_key(&back, atext.c_str()), 4009);
    for (int i = 0; i < 50; i++) {
        clskey b = number(i);
        std::string btext = key_to_ref(b);
        EXPECT_NE(btext, atext);
        EXPECT_EQ(ref_to_key(&back, atext.c_str()), 4009);
        EXPECT_EQ(ref_to_key(&back, btext.c_str()), 0);
        EXPECT_EQ(back, b);
    }
}

TEST(ClassStore, RekeyInPlaceOrThroughAReference) {
    // A source that fits is copied over the target, which keeps its key and name.
    clskey target = text("abcdefghijklmnopqrst", "tgt");
    clskey src = number(5);
    EXPECT_EQ(cls_rekey(src, target), 0);
    EXPECT_EQ(nodetype(target), CLS_DOUBLE);
    EXPECT_EQ(cls_get_num(target), 5);
    EXPECT_EQ(nodenm(target), "tgt");
    // A larger source turns an 8-byte target into a reference to it.
    clskey small = number(1);
    clskey longtext = text("a text longer than eight bytes");
    EXPECT_EQ(cls_rekey(longtext, small), 0);
    EXPECT_EQ(nodetype(small), CLS_KEY);
    EXPECT_EQ(cls_type(small), CLS_STRING);
    EXPECT_STREQ(cls_get_str(small), "a text longer than eight bytes");
    // A target of fewer than eight bytes cannot even hold a key.
    clskey tiny;
    ASSERT_EQ(cls_store(CLS_BLOB, nullptr, 4, "abc", &tiny), 0);
    {
        keep sf(stopflag);
        keep ex(exitflg);
        keep grc(globalrc);
        EXPECT_EQ(cls_rekey(text("another long enough text"), tiny), 4050);
    }
    EXPECT_EQ(nodetype(tiny), CLS_BLOB);
}

TEST(ClassStore, CountsAndRemoval) {
    clskey v = number(1);
    clskey ref;
    ASSERT_EQ(make_named_keyref(&ref, v, "m"), 0);
    EXPECT_EQ(cls_refct(v), 1);
    cls_incref(ref);
    EXPECT_EQ(cls_unlink(ref), 0);  // the reference's count falls to 0: both go
    int type = 0, len = 0;
    // A removed node is gone from the unnamed list.
    bool found = false;
    cls_forall(false, [&](clskey k, int) {
        found = found || k == v || k == ref;
        return true;
    });
    EXPECT_FALSE(found);
    (void)type;
    (void)len;
    EXPECT_EQ(make_named_keyref(&ref, nullkey, "m"), 4312);
}

// A chain of many instances, each a member of the previous one, is released without deepening
// the stack.
TEST(ClassStore, LongChainReleasedIteratively) {
    testkit::boot();
    clskey t = pointclass();
    clskey head;
    ASSERT_EQ(cls_construct(t, &head), 0);
    clskey top;
    ASSERT_EQ(cls_make_top("head", head, &top), 0);
    clskey cur = head;
    for (int i = 0; i < 20000; i++) {
        clskey next;
        ASSERT_EQ(cls_construct(t, &next), 0);
        ASSERT_EQ(cls_add_dynamic_attrib(cur, next, "next", 0), 0);
        cur = next;
    }
    EXPECT_EQ(cls_unlink_name("head", 0), 0);
    int n = 0;
    cls_forall(false, [&](clskey, int) {
        n++;
        return true;
    });
    EXPECT_LT(n, 20);  // the class type, its prototype and their members remain
}

// Discard removes instances (their destructors running) before the class types they need.
TEST(ClassStore, DiscardRunsDestructorsBeforeClassTypes) {
    testkit::boot();
    std::string dir = testkit::scratchdir();
    testkit::writefile("dd.class",
                       "class dd {\n    double x = 1\n}\n"
                       "program destructor\n    display \"gone `.classname'\"\nend\n");
    testkit::writefile("ddmake.do", "global S_ADO \"" + dir + "\"\n.one = .dd.new\n.two = .dd.new\n");
    testkit::run("do \"" + dir + "/ddmake.do\"");
    std::vector<std::string> out = testkit::run("_cls free _all");
    int gone = 0;
    for (const std::string& l : out) gone += l == "gone dd";
    EXPECT_EQ(gone, 3);  // the two instances, then the prototype with its class
    EXPECT_EQ(cls_keyofnm("dd"), nullkey);
    EXPECT_EQ(cls_keyofnm("one"), nullkey);
}

// ---- arrays ---------------------------------------------------------------------------------

TEST(ClassArrays, TreeGrowsUpward) {
    clskey a = array();
    clsarraydf* r = arrayof(a);
    EXPECT_EQ(r->span, 0);
    EXPECT_EQ(r->highest, -1);
    ASSERT_EQ(cls_add_to_array(a, 0, number(0)), 0);
    EXPECT_EQ(r->span, 10);
    EXPECT_EQ(r->highest, 0);
    ASSERT_EQ(cls_add_to_array(a, 250, number(250)), 0);
    EXPECT_EQ(r->span, 1000);
    EXPECT_EQ(r->highest, 250);
    EXPECT_EQ(*cls_array_valuekey(a, 5), nullkey);
    EXPECT_EQ(*cls_array_valuekey(a, 251), nullkey);
    EXPECT_EQ(cls_get_num(*cls_array_valuekey(a, 250)), 250);
    ASSERT_EQ(cls_add_to_array(a, 300, nullkey), 0);
    EXPECT_EQ(r->highest, 250);
}

// Positions up to the 32-bit limit either work or are refused; the span never overflows.
TEST(ClassArrays, PositionsNearTheLimit) {
    struct {
        i64 pos;
        int rc;
    } cases[] = {{999999999, 0}, {1000000000, 4029}, {2147483646, 4029}, {2147483647, 4029}, {-1, 4029}};
    for (const auto& c : cases) {
        clskey a = array();
        clskey v = number(1);
        cls_incref(v);
        EXPECT_EQ(cls_add_to_array(a, c.pos, v), c.rc) << c.pos;
        EXPECT_GE(arrayof(a)->span, 0) << c.pos;
        if (!c.rc) {
            EXPECT_EQ(arrayof(a)->highest, c.pos);
        }
        EXPECT_EQ(cls_refct(v), c.rc ? 1 : 2) << "a refused store keeps no count";
        cls_decref(v);
        cls_rem(a);
    }
}

TEST(ClassArrays, PopsAndClears) {
    clskey a = array();
    cls_add_to_array(a, 0, number(0));
    cls_add_to_array(a, 1, number(1));
    cls_add_to_array(a, 3, number(3));
    cls_array_pop(a);  // position 2 is empty: highest falls by exactly one
    EXPECT_EQ(arrayof(a)->highest, 2);
    clskey b = array();
    cls_add_to_array(b, 0, number(0));
    cls_add_to_array(b, 4, number(4));
    EXPECT_EQ(cls_array_delete_el(b, 2), 0);  // an empty slot: nothing happens, nothing printed
    EXPECT_EQ(arrayof(b)->highest, 4);
    EXPECT_EQ(cls_array_delete_el(b, 4), 0);  // the highest: lowered past the empty slots
    EXPECT_EQ(arrayof(b)->highest, 0);
    EXPECT_EQ(cls_array_delete_el(number(1), 0), 4020);
    clskey empty = array();
    cls_array_pop(empty);
    EXPECT_EQ(arrayof(empty)->highest, -1);
}

TEST(ClassArrays, SearchesAndCopies) {
    clskey a = array();
    cls_add_to_array(a, 0, number(2));
    cls_add_to_array(a, 1, text("2"));
    cls_add_to_array(a, 2, text("two"));
    EXPECT_EQ(cls_find_str_in_array(a, "2"), 0);
    EXPECT_EQ(cls_find_str_in_array(a, "two"), 2);
    EXPECT_EQ(cls_find_str_in_array(a, "none"), -1);
    EXPECT_EQ(cls_find_str_in_array(number(1), "2"), -1);
    int pos;
    EXPECT_EQ(*cls_find_name_in_array("", a, -1, &pos), nullkey);  // unnamed elements never match
    EXPECT_EQ(pos, -1);
    // A deep copy has its own elements; a copy of keys shares them, following references.
    clskey ref;
    clskey target = number(7);
    ASSERT_EQ(make_named_keyref(&ref, target, "r"), 0);
    cls_add_to_array(a, 12, ref);
    clskey deep, keys;
    ASSERT_EQ(cls_copyclone_array(&deep, arrayof(a), 0, 0), 0);
    ASSERT_EQ(cls_copy_array_askeys_fromptr(&keys, arrayof(a), 1), 0);
    EXPECT_EQ(arrayof(deep)->highest, 12);
    EXPECT_NE(*cls_array_valuekey(deep, 0), *cls_array_valuekey(a, 0));
    EXPECT_EQ(cls_get_num(*cls_array_valuekey(deep, 0)), 2);
    EXPECT_EQ(*cls_array_valuekey(deep, 5), nullkey);
    EXPECT_EQ(*cls_array_valuekey(keys, 0), *cls_array_valuekey(a, 0));
    EXPECT_EQ(*cls_array_valuekey(keys, 12), target);
    EXPECT_EQ(cls_refct(target), 2);
    cls_rem(keys);
    EXPECT_EQ(cls_refct(target), 1);
}

// ---- the interface ------------------------------------------------------------------------------

TEST(ClassInterface, Values) {
    clskey s = text("abcde");
    EXPECT_EQ(cls_set_str(s, "1234567"), 0);  // fits the eight bytes: in place
    EXPECT_EQ(nodetype(s), CLS_STRING);
    EXPECT_EQ(cls_set_str(s, "a text of twenty chr"), 0);
    EXPECT_EQ(cls_type(s), CLS_STRING);
    EXPECT_STREQ(cls_get_str(s), "a text of twenty chr");
    EXPECT_EQ(cls_get_num(s), misval);
    EXPECT_EQ(cls_set_num(s, 1), 4005);
    EXPECT_STREQ(cls_get_str(s), "a text of twenty chr");
    clskey n = number(3);
    EXPECT_EQ(cls_get_str(n), nullptr);
    EXPECT_EQ(cls_set_str(n, "x"), 4005);
    EXPECT_EQ(cls_set_num(n, 4), 0);
    EXPECT_EQ(cls_get_num(n), 4);
    EXPECT_EQ(cls_type(nullkey), 0);
    EXPECT_EQ(cls_get_num(nullkey), misval);
}

TEST(ClassInterface, Arrays) {
    clskey a = array();
    EXPECT_EQ(cls_arr_nels(a), -1);
    for (const char* s : {"a", "b", "c"}) EXPECT_EQ(cls_arr_push_str(a, s), 0);
    EXPECT_EQ(cls_arr_nels(a), 2);
    EXPECT_EQ(cls_arrindexof(a, "c"), 2);
    EXPECT_EQ(cls_arrindexof(a, "z"), -1);
    EXPECT_EQ(cls_arr_setstr(a, 1, "a longer text than before"), 0);
    EXPECT_STREQ(cls_get_str(cls_arr_key(a, 1)), "a longer text than before");
    EXPECT_EQ(cls_arr_setstr(a, 5, "far"), 0);
    EXPECT_EQ(cls_arr_nels(a), 5);
    EXPECT_EQ(cls_arr_key(a, 4), nullkey);
    EXPECT_EQ(cls_arr_key(number(1), 0), nullkey);
    EXPECT_EQ(cls_arr_push_str(number(1), "x"), 4020);
    EXPECT_EQ(cls_arr_push_str(nullkey, "x"), 4010);
    EXPECT_EQ(cls_arr_nels(number(1)), -1);
    cls_array_pop(a);
    EXPECT_EQ(cls_arr_nels(a), 4);
}

TEST(ClassInterface, DynamicMembersAndInstances) {
    testkit::boot();
    clskey t = pointclass();
    clskey inst;
    ASSERT_EQ(cls_new_instance(&inst, "pp", "upt", 0), 0);
    EXPECT_EQ(cls_new_instance(&inst, "pp", "upt", 0), 4031);
    clskey pp = cls_keyofnm("pp");
    ASSERT_NE(pp, nullkey);
    EXPECT_EQ(cls_isofclass(pp, "upt"), 1);
    EXPECT_EQ(cls_isofclass(pp, "nosuchclass"), 0);
    EXPECT_STREQ(get_str(pp, "s"), "abc");
    EXPECT_STREQ(get_str(pp, "absent"), "");
    EXPECT_EQ(get_str(pp, "x"), nullptr);
    EXPECT_EQ(cls_get_num(cls_keyofnm("pp.x")), 1);
    EXPECT_EQ(cls_get_num(cls_keyofnm_findbelow(pp, "x")), 1);
    EXPECT_EQ(cls_keyofnm_findbelow(pp, "nosuch"), nullkey);
    // One dynamic name declared twice becomes an array of both values.
    EXPECT_EQ(cls_declare_str(pp, "d", "one"), 0);
    EXPECT_EQ(cls_declare_str(pp, "d", "two"), 0);
    clskey d = cls_keyofnm("pp.d");
    ASSERT_EQ(cls_type(d), CLS_ARRAY);
    EXPECT_EQ(cls_arr_nels(d), 1);
    EXPECT_STREQ(cls_get_str(cls_arr_key(d, 1)), "two");
    EXPECT_EQ(cls_declare_num(pp, "x", 2), 4017);  // a declared member cannot be redeclared
    EXPECT_EQ(cls_declare_num(number(1), "y", 2), 4005);
    EXPECT_EQ(cls_declare_array(pp, "arr"), 0);
    EXPECT_EQ(cls_type(cls_keyofnm("pp.arr")), CLS_ARRAY);
    // Emptying a member; a path that does not exist changes nothing and keeps the active object.
    const clskey was = active_class_key;
    EXPECT_EQ(cls_nullout_attrib(pp, "nosuch"), 4012);
    EXPECT_EQ(active_class_key, was);
    EXPECT_EQ(cls_nullout_attrib(pp, "arr"), 0);
    EXPECT_EQ(cls_keyofnm("pp.arr"), nullkey);
    // Renaming a top-level object.
    EXPECT_EQ(cls_rename_top("qq", "pp"), 0);
    EXPECT_EQ(cls_keyofnm("pp"), nullkey);
    EXPECT_EQ(cls_keyofnm("qq"), pp);
    EXPECT_EQ(cls_rename_top("zz", "pp"), 4012);
    (void)t;
}

TEST(ClassInterface, CopiesAndClones) {
    testkit::boot();
    clskey t = pointclass();
    clskey proto = typeof_(t)->prototype;
    clskey copy, clone;
    ASSERT_EQ(cls_newvalue(&copy, t, 0), 0);  // a class type copies its prototype
    ASSERT_EQ(nodetype(copy), CLS_CLASS);
    EXPECT_EQ(cls_refct(t), 1);  // the copy counts its class type
    ASSERT_EQ(cls_clonevalueref(&clone, copy, 0), 0);
    clskey cx = *cls_find_name_in_class("x", instof(copy));
    clskey kx = *cls_find_name_in_class("x", instof(clone));
    EXPECT_EQ(cx, kx);  // clones share the leaves
    cls_set_num(cx, 9);
    EXPECT_EQ(cls_get_num(*cls_find_name_in_class("x", instof(proto))), 1);
    cls_rem(clone);
    EXPECT_EQ(cls_refct(t), 1);
    // The last instance takes its class type with it.
    cls_rem(copy);
    EXPECT_EQ(cls_keyofnm("upt"), nullkey);
    EXPECT_EQ(cls_newvalue(&copy, nullkey, 0), 4010);
}

}  // namespace

namespace {

// The keys in a listing (hexadecimal addresses) as "K".
std::string masked(const std::string& line) {
    std::string out;
    for (size_t i = 0; i < line.size();) {
        size_t j = i;
        while (j < line.size() && std::isxdigit(static_cast<unsigned char>(line[j]))) j++;
        bool word = (i == 0 || !std::isalnum(static_cast<unsigned char>(line[i - 1]))) &&
                    (j == line.size() || !std::isalnum(static_cast<unsigned char>(line[j])));
        if (j - i >= 8 && word) {
            out += "K";
            i = j;
        } else {
            out += line[i++];
        }
    }
    return out;
}

void loadinspected() {
    testkit::boot();
    const std::string dir = testkit::scratchdir();
    testkit::writefile("ipt.class",
                       "class ipt {\n    double x = 10\n    string s = \"a string longer than fourteen\"\n"
                       "    classwide:\n    double shared = 1\n}\n");
    testkit::writefile("ipt.do", "global S_ADO \"" + dir + "\"\n.p = .ipt.new\n.p.Declare double dyn = 2\n");
    testkit::run("do \"" + dir + "/ipt.do\"");
}

// A member line as the report writes it, its two keys masked.
std::string memberline(const char* name, const char* type, const char* value) {
    char b[160];
    std::snprintf(b, sizeof b, "%32s K  K  %-9s %14s", name, type, value);
    return b;
}

TEST(ClassInspect, ReportOfAnInstanceAndOfItsClass) {
    loadinspected();
    testkit::run("set linesize 120");  // keys of 64-bit addresses widen the member lines
    std::vector<std::string> got;
    for (const std::string& l : testkit::run("_cls inspect class p")) got.push_back(masked(l));
    const std::string rule = "  " + std::string(30, '-') + " " + std::string(9, '-') + " " + std::string(9, '-') + " " +
                             std::string(9, '-') + " " + std::string(14, '-');
    const std::string head2 = std::string(28, ' ') + "name reference reference type" + std::string(15, ' ') + "value";
    const std::vector<std::string> want = {
        "Inspecting:      p",
        "Object type:     class",
        "Reference:       K",
        "Attributes:      2     ",
        "Dynamic Attribs: 1     ",
        "Classtype:       ipt",
        "Classtype reference:            K",
        "Class attrib array reference:   K",
        "Attribute array reference:      K",
        "Dynamic attrib array reference: K",
        "Prototype reference:            K",
        "Prototype array reference:      K",
        "Class attributes:",
        std::string(36, ' ') + "key      value",
        head2,
        rule,
        memberline("shared", "double", "1"),
        "Instance attributes:",
        std::string(33, ' ') + "prototype   value",
        head2,
        rule,
        memberline("x", "double", "10"),
        memberline("s", "string", "a string lo..."),
        "Dynamic attributes:",
        std::string(36, ' ') + "key      value",
        head2,
        rule,
        memberline("dyn", "double", "2"),
    };
    EXPECT_EQ(got, want);
    got.clear();
    for (const std::string& l : testkit::run("_cls inspect class ipt")) got.push_back(masked(l));
    ASSERT_GE(got.size(), 3u);
    EXPECT_EQ(got[1], "Object type:     classtype");
    EXPECT_TRUE(testkit::contains(got, "Prototype attributes:"));
    EXPECT_FALSE(testkit::contains(got, "Dynamic attributes:"));
}

TEST(ClassInspect, StoreListingTotals) {
    loadinspected();
    std::vector<std::string> out = testkit::run("debug class, summary");
    EXPECT_TRUE(testkit::contains(out, "cls system summary:"));
    EXPECT_FALSE(testkit::contains(out, " double "));  // no node lines with summary
    testkit::run("return list");
    double n = 0, memory = 0;
    ASSERT_EQ(retval_find("N"), RFOUND_SCALAR);
    n = retval_get_as_double();
    ASSERT_EQ(retval_find("memory"), RFOUND_SCALAR);
    memory = retval_get_as_double();
    EXPECT_GT(n, 5);
    // total = data + 24 bytes a node + 32 bytes a name
    long data = 0, names = 0, count = 0;
    cls_forall(false, [&](clskey k, int) {
        count++;
        data += nodelen(k);
        names += nodenamed(k) ? 32 : 0;
        return true;
    });
    EXPECT_EQ(n, count);
    EXPECT_EQ(memory, data + 24 * count + names);
    // Only the top-level names, and only one type.
    out = testkit::run("debug class, top type(7)");
    EXPECT_TRUE(testkit::contains(out, "classtype"));
    EXPECT_FALSE(testkit::contains(out, " double "));
}

}  // namespace

namespace {

// The pending return value: posting the pending text itself keeps it, posting a part of it
// fails, and every kind reads back as text.
TEST(ClassReturn, PendingValues) {
    testkit::boot();
    const std::string t = "returned text";
    ASSERT_EQ(clsrtn_post_s(t.c_str(), t.c_str() + t.size()), 0);
    EXPECT_EQ(dorir_clsrtn, CLSRTN_STR);
    const char* p = clsrtn_str();
    EXPECT_STREQ(p, "returned text");
    EXPECT_EQ(clsrtn_post_s(p, p + std::strlen(p)), 0);
    EXPECT_STREQ(clsrtn_str(), "returned text");
    p = clsrtn_str();
    EXPECT_EQ(clsrtn_post_s(p + 2, p + 6), 1);
    EXPECT_STREQ(clsrtn_str(), "returned text");
    clsrtn_post_z(2.5);
    EXPECT_EQ(clsrtn_z(), 2.5);
    EXPECT_STREQ(clsrtn_str(), "2.5");
    clskey k = number(7);
    clsrtn_post_ckey(k);
    EXPECT_EQ(cls_refct(k), 1);  // counted while pending
    EXPECT_EQ(clsrtn_ckey(), k);
    EXPECT_STREQ(clsrtn_str(), "7");
    EXPECT_EQ(clsrtn_z(), misval);
    clsrtn_clear();
    EXPECT_EQ(dorir_clsrtn, CLSRTN_NONE);
    EXPECT_STREQ(clsrtn_str(), "");
}

}  // namespace

namespace {

// The elements of a path list, as the style-file lists walk them.
std::vector<std::string> elements(const std::string& list) {
    std::vector<std::string> out;
    std::string e;
    for (const char* p = extrpath(&e, list.c_str(), nullptr); p; p = extrpath(&e, list.c_str(), p)) out.push_back(e);
    return out;
}

TEST(StyleLists, PathElements) {
    using v = std::vector<std::string>;
    EXPECT_EQ(elements("a b;c"), (v{"a/", "b/", "c/"}));
    EXPECT_EQ(elements("  ;; "), v{});
    EXPECT_EQ(elements("\"x y\" z"), (v{"x y/", "z/"}));
    EXPECT_EQ(elements("\"open"), (v{"open/"}));
    EXPECT_EQ(elements("`\"a `\"b\"' c\"' d"), (v{"a `\"b\"' c/", "d/"}));
    // A compound quote that is never closed runs to the end of the list.
    EXPECT_EQ(elements("a `\"b `\"c\"' d"), (v{"a/", "b `\"c\"' d/"}));
    // An element of more than 499 characters ends the list.
    EXPECT_EQ(elements("a " + std::string(500, 'x') + " b"), (v{"a/"}));
    EXPECT_EQ(elements(std::string(499, 'y')).size(), 1u);
    EXPECT_EQ(derivelblname("abcdefghijklmnopqrstuvwxyz0123"), "abcdefghijklmnopqrstuvwxyz_LABEL");
    EXPECT_EQ(derivelblname("L"), "L_LABEL");
}

}  // namespace
