// The macro commands: assignments of every kind and form, macro list, drop and shift,
// gettoken with its options, args and the temporary-name commands.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "datakit.h"
#include "engine/data/dm.h"
#include "engine/data/memory.h"
#include "engine/kernel/handlers.h"
#include "engine/base/tmpnames.h"
#include "engine/parse/macro.h"
#include "engine/parse/tokenizer.h"

using namespace dorir;
using datakit::joined;
using datakit::Lines;

namespace {

// Stands for a macro that does not exist, so that tables and checks can compare plain strings. A
// macro holding this very text could not be told from a missing one.
const char* const UNDEF = "<undefined>";

// Takes the stored name, in which a local begins with an underscore and a global does not: local i
// is "_i". The value is copied into a string, so a result kept by a test stays as it was when
// later commands change the macro.
std::string mac(const char* stored) {
    const char* v = macptr(stored);
    return v ? v : UNDEF;
}

// The globals and the interactive level's locals, restored after a test that drops them.
struct savedmacros {
    std::vector<std::pair<std::string, std::string>> saved;
    // Walks both kinds by handing the pointer of the last entry back to dmnext, starting from
    // null. The name buffer is filled anew at each step, so name and value are copied into the
    // vector.
    savedmacros() {
        char name[40];
        for (dmkind k : {static_cast<dmkind>(DM_GLOBAL), static_cast<dmkind>(DM_LOCAL0)})
            for (void* p = dmnext(nullptr, name, k, nullptr); p; p = dmnext(p, name, k, nullptr))
                saved.emplace_back(name, static_cast<const char*>(p));
    }
    // Both kinds are emptied first, so that macros the test created go too and are not mixed with
    // the saved ones.
    ~savedmacros() {
        dmzap(DM_GLOBAL);
        dmzap(DM_LOCAL0);
        for (const auto& m : saved) macsave(m.first.c_str(), m.second.c_str());
    }
};

// One row of a table whose rows run in order and build on each other: the macros a row leaves are
// there for the next.
struct Case {
    const char* line;
    const char* macro;   // the stored name to look at afterwards
    const char* value;   // its value (UNDEF when it must not exist)
    const char* output;  // what the line printed, joined by "|"
};

// Checks the output first, then the macro. A mismatch names its line and the loop goes on, so rows
// after a failed one may fail merely because they rely on its value.
void runcases(const Case* cases, size_t n) {
    for (size_t i = 0; i < n; i++) {
        const Case& c = cases[i];
        std::string out = joined(testkit::run(c.line));
        EXPECT_EQ(out, c.output) << c.line;
        EXPECT_EQ(mac(c.macro), c.value) << c.line;
    }
}

}  // namespace

// A row that reports an error expects the value the macro had before it, which shows that a failed
// assignment changes nothing.
TEST(MacroCommands, TableOfAssignments) {
    testkit::boot();
    savedmacros keep;
    // Saved directly, so the value is the literal text $self. The row that uses it expands to
    // itself again and again until the command stops with 920.
    macsave("self", "$self");
    // Text that is no number, for the ++t row, which must fail with 109 and leave it.
    macsave("_t", "abc");
    // The increments run on from local i 3: `i++' gives 3 and leaves 4, hence "3 4", and `++i'
    // then makes 5 before use, hence "5 5". Quotes are stripped as one outer pair, so "a" "b"
    // becomes a" "b, while an opening quote without its end is refused.
    const Case cases[] = {
        {"global b hello", "b", "hello", ""},
        {"global a $b", "a", "hello", ""},
        {"local x $a", "_x", "hello", ""},
        {"local i 3", "_i", "3", ""},
        {"local j `i++' `i'", "_j", "3 4", ""},
        {"local j `++i' `i'", "_j", "5 5", ""},
        {"global s $self", "s", UNDEF, "too many macros|r(920);"},
        {"local x \"a b\"", "_x", "a b", ""},
        {"local x  a \"b\" c  ", "_x", "a \"b\" c", ""},
        {"local x \"a\" \"b\"", "_x", "a\" \"b", ""},
        {"local x `\"a \"b\"\"'", "_x", "a \"b\"", ""},
        {"local x \"a", "_x", "a \"b\"", "invalid syntax|r(198);"},
        {"local x `\"a", "_x", "a \"b\"", "invalid syntax|r(198);"},
        {"local x", "_x", UNDEF, ""},
        {"local x \"\"", "_x", UNDEF, ""},
        {"local x = 5", "_x", "5", ""},
        {"local x = 12345678", "_x", "12345678", ""},
        {"local x = 2+2", "_x", "4", ""},
        {"local x = \"a\" + \"b\"", "_x", "ab", ""},
        {"local x = \"s t\"", "_x", "s t", ""},
        {"local x = 1 if 1", "_x", "s t", "if not allowed|r(101);"},
        {"local x : bogus", "_x", "s t", "bogus not allowed|r(101);"},
        {"global _x 1", "_x", "s t", "invalid syntax|r(198);"},
        {"macro define _x 2", "_x", "2", ""},
        {"ma de y 3", "y", "3", ""},
        {"local 1x 4", "_1x", "4", ""},
        {"global 1x 4", "1x", UNDEF, "1x invalid name|r(198);"},
        {"local", "_x", "2", "invalid syntax|r(198);"},
        {"local i 9", "_i", "9", ""},
        {"local ++i", "_i", "10", ""},
        {"local --i", "_i", "9", ""},
        {"local ++t", "_t", "abc", "type mismatch|r(109);"},
        {"local ++nope", "_nope", UNDEF, "local macro `nope' not found|r(111);"},
        {"local +-i", "_i", "9", "invalid syntax|r(198);"},
        {"local ++i more", "_i", "9", "invalid syntax|r(198);"},
        {"global ++b", "b", "hello", "invalid syntax|r(198);"},
        {"c_local r 7", "_r", UNDEF, "invalid syntax|r(198);"},
    };
    runcases(cases, sizeof cases / sizeof cases[0]);

    // A value of macrolen characters or more is cut to macrolen - 2.
    std::string big(static_cast<size_t>(macrolen), 'v');
    // The cut is silent: the line prints nothing and reports no error.
    EXPECT_TRUE(testkit::run("local x " + big).empty());
    EXPECT_EQ(mac("_x").size(), static_cast<size_t>(macrolen - 2));
    macerase("_x");
}

TEST(MacroCommands, LocalsOfOtherLevelsAndStoredResults) {
    testkit::boot();
    // Raising the level by hand puts the next lines where a called program would be. At the
    // interactive level c_local is refused, as the table of assignments shows.
    typelmac++;
    EXPECT_TRUE(testkit::run("c_local r 7").empty());
    // The macro went to the level above, so it is not seen at this one until the level is lowered
    // again.
    EXPECT_EQ(mac("_r"), UNDEF);
    typelmac--;
    EXPECT_EQ(mac("_r"), "7");
    typelmac++;
    // Without a text c_local removes the macro of the level above.
    testkit::run("c_local r");
    typelmac--;
    EXPECT_EQ(mac("_r"), UNDEF);

    // The local subcommands of return, ereturn and sreturn.
    struct R {
        int kind;
        dmkind store;
    };
    // The store of the first kind depends on the current level (typelmac + 128), while the other
    // two are fixed.
    for (R r : {R{4, typelmac + 128}, R{5, DM_EMACRO}, R{6, DM_SMACRO}}) {
        // The tokenizer is loaded by hand and macgen called directly, so the text starts at the
        // macro's name, with no command word before it.
        settok("res some text");
        EXPECT_EQ(macgen(r.kind), 0);
        const char* v = static_cast<const char*>(dmfind("res", r.store, nullptr));
        EXPECT_STREQ(v ? v : "", "some text") << r.kind;
        // A name with no text after it deletes the result, as it does for a local.
        settok("res");
        EXPECT_EQ(macgen(r.kind), 0);
        EXPECT_EQ(dmfind("res", r.store, nullptr), nullptr) << r.kind;
    }
}

TEST(MacroCommands, ListDropAndShift) {
    testkit::boot();
    savedmacros keep;
    // With the locals cleared, _i is the sole local, which lets the full listing below be checked
    // by its last line.
    dmzap(DM_LOCAL0);
    macsave("b", "hello");
    macsave("a", "x{y}");
    macsave("averyveryverylongname", "1");
    macsave("_i", "3");
    // Each macro is a paragraph with a hanging indent of 16; braces are shown as typed.
    EXPECT_EQ(testkit::run("macro list b _i"), (Lines{"b:              hello", "_i:             3"}));
    EXPECT_EQ(testkit::run("macro dir a"), Lines{"a:              x{y}"});
    // The name and its colon take 22 characters, more than the indent of 16, so the value moves to
    // a line of its own. The short b: is padded with 14 blanks instead.
    EXPECT_EQ(testkit::run("macro list averyveryverylongname"),
              (Lines{"averyveryverylongname:", "                1"}));
    Lines out;
    out = testkit::run("macro list");
    // Globals from before the test may be listed as well, so the count is just a lower bound.
    EXPECT_GE(out.size(), 4u);
    EXPECT_EQ(out.back().substr(0, 3), "_i:");
    EXPECT_EQ(joined(testkit::run("macro list nope")), "global macro $nope not found|r(111);");
    EXPECT_EQ(joined(testkit::run("macro list _nope")), "local macro `nope' not found|r(111);");
    EXPECT_EQ(joined(testkit::run("macro list _all b")), "invalid syntax|r(198);");
    EXPECT_EQ(joined(testkit::run("macro bogus")), "invalid syntax|r(198);");
    EXPECT_EQ(joined(testkit::run("macro")), "invalid syntax|r(198);");

    // drop validates every name first.
    EXPECT_EQ(joined(testkit::run("macro drop a 1x")), "1x invalid name|r(198);");
    EXPECT_EQ(mac("a"), "x{y}");
    EXPECT_EQ(joined(testkit::run("macro drop")), "invalid syntax|r(198);");
    // A name that does not exist is passed over without an error.
    EXPECT_TRUE(testkit::run("macro drop a nonesuch _i").empty());
    EXPECT_EQ(mac("a"), UNDEF);
    EXPECT_EQ(mac("_i"), UNDEF);
    // S_ADO outlives both S_* and _all below and goes with the pattern S*, whereas S_mine goes
    // with S_*.
    macsave("S_ADO", "x");
    macsave("S_mine", "y");
    macsave("ab1", "1");
    macsave("_ab2", "2");
    testkit::run("macro drop ab* _ab*");
    EXPECT_EQ(mac("ab1"), UNDEF);
    EXPECT_EQ(mac("_ab2"), UNDEF);
    testkit::run("macro drop S_*");
    EXPECT_EQ(mac("S_ADO"), "x");
    EXPECT_EQ(mac("S_mine"), UNDEF);
    macsave("_l", "1");
    testkit::run("macro drop _all");
    EXPECT_EQ(mac("S_ADO"), "x");
    EXPECT_EQ(mac("b"), UNDEF);
    EXPECT_EQ(mac("_l"), UNDEF);
    testkit::run("macro drop S*");
    EXPECT_EQ(mac("S_ADO"), UNDEF);

    struct Shift {
        const char* line;
        const char* after;  // locals 1 2 3 4 afterwards
        const char* output;
    };
    // Shifting by 2 moves c from 3 to 1 and leaves the rest undefined. A shift by 5, more than the
    // three there are, empties them all without an error.
    const Shift shifts[] = {
        {"macro shift", "b c <undefined> <undefined>", ""},
        {"macro shift 0", "a b c <undefined>", ""},
        {"macro shift 2", "c <undefined> <undefined> <undefined>", ""},
        {"macro s 5", "<undefined> <undefined> <undefined> <undefined>", ""},
        {"macro shift -1", "a b c <undefined>", "invalid syntax|r(198);"},
        {"macro shift 1 2", "a b c <undefined>", "invalid syntax|r(198);"},
    };
    for (const Shift& s : shifts) {
        // Local 0 is set to show that no shift touches it.
        macsave("_0", "zero");
        macsave("_1", "a");
        macsave("_2", "b");
        macsave("_3", "c");
        EXPECT_EQ(joined(testkit::run(s.line)), s.output) << s.line;
        EXPECT_EQ(mac("_1") + " " + mac("_2") + " " + mac("_3") + " " + mac("_4"), s.after) << s.line;
        EXPECT_EQ(mac("_0"), "zero");
        for (const char* n : {"_0", "_1", "_2", "_3"}) macerase(n);
    }
}

TEST(MacroCommands, TableOfGettoken) {
    testkit::boot();
    savedmacros keep;
    struct G {
        const char* source;
        const char* line;
        const char* first;   // local first afterwards
        const char* second;  // local rest afterwards
        const char* other;   // "name=value" of one more macro, or ""
        const char* output;
    };
    // With parse(",") a blank no longer separates, so "a b,c" gives "a b", and a comma at the
    // front is a token itself. With match(m) the outer parentheses are stripped and m gets "("; a
    // parenthesis inside quotes does not count. Without bind, f(a b) breaks at the blank into
    // "f(a".
    const G cases[] = {
        {"a b c", "gettoken first rest : src", "a", " b c", "", ""},
        {"a b c", "gettoken first : src", "a", UNDEF, "", ""},
        {"a,b", "gettoken first rest : src, parse(\",\")", "a", ",b", "", ""},
        {",b", "gettoken first rest : src, parse(\",\")", ",", "b", "", ""},
        {"a b,c", "gettoken first rest : src, parse(\",\")", "a b", ",c", "", ""},
        {"x<=y", "gettoken first rest : src, p(\"<=\")", "x", "<=y", "", ""},
        {"\"a b\" c", "gettoken first rest : src, qed(q)", "a b", " c", "_q=1", ""},
        {"\"a b\" c", "gettoken first rest : src, quotes", "`\"a b\"'", " c", "", ""},
        {"a b", "gettoken first rest : src, qed(q)", "a", " b", "_q=0", ""},
        {"(a (b) c) d", "gettoken first rest : src, match(m)", "a (b) c", " d", "_m=(", ""},
        {"(a \")\" b) d", "gettoken first rest : src, match(m)", "a \")\" b", " d", "_m=(", ""},
        {"x (a) d", "gettoken first rest : src, match(m)", "x", " (a) d", "_m=<undefined>", ""},
        {"(a b", "gettoken first rest : src, match(m)", UNDEF, UNDEF, "", "parentheses unbalanced|r(132);"},
        {"(a]", "gettoken first rest : src, match(m)", UNDEF, UNDEF, "", "parentheses unbalanced|r(132);"},
        {"f(a b) c", "gettoken first rest : src, bind", "f(a b)", " c", "", ""},
        {"f(a b) c", "gettoken first rest : src", "f(a", " b) c", "", ""},
        {"", "gettoken first rest : src", UNDEF, UNDEF, "", ""},
        {"a b", "gettoken (global) g (local) rest : (local) src", UNDEF, " b", "g=a", ""},
        {"a b", "gettoken src : src", UNDEF, UNDEF, "_src=a", ""},
        {"a b", "gettoken first rest src", UNDEF, UNDEF, "", "invalid syntax|r(198);"},
        {"a b", "gettoken first : src junk", UNDEF, UNDEF, "", "junk not allowed|r(101);"},
        {"a b", "gettoken first : src, bogus", UNDEF, UNDEF, "", "option bogus not allowed|r(198);"},
        {"a b", "gettoken (local first : src", UNDEF, UNDEF, "", "invalid syntax|r(198);"},
        {"a b", "gettoken (other) first : src", UNDEF, UNDEF, "", "invalid syntax|r(198);"},
    };
    for (const G& c : cases) {
        // Results of the row before are erased, so UNDEF in a row that fails means that nothing
        // was assigned.
        for (const char* n : {"_first", "_rest", "_q", "g", "_m"}) macerase(n);
        // Set after the erasing, so that the row whose token has no parenthesis proves that match
        // clears an old value.
        macsave("_m", "old");
        macresave("_src", c.source);
        EXPECT_EQ(joined(testkit::run(c.line)), c.output) << c.line;
        EXPECT_EQ(mac("_first"), c.first) << c.line;
        EXPECT_EQ(mac("_rest"), c.second) << c.line;
        if (*c.other) {
            std::string o = c.other;
            // Splits at the first equals sign: "_m=(" checks that _m holds "(". The text after it
            // may also be that of UNDEF.
            size_t eq = o.find('=');
            EXPECT_EQ(mac(o.substr(0, eq).c_str()), o.substr(eq + 1)) << c.line;
        }
    }
}

TEST(MacroCommands, ArgsAndTemporaryNames) {
    testkit::boot();
    // A level of its own keeps the positional and named locals of this test apart from the
    // interactive ones.
    typelmac++;
    macsave("_1", "x1");
    macsave("_b", "old");
    // There is one argument for two names, so b loses its old value instead of keeping it.
    EXPECT_TRUE(testkit::run("args a b").empty());
    EXPECT_EQ(mac("_a"), "x1");
    EXPECT_EQ(mac("_b"), UNDEF);
    // Names are handled one by one: c is assigned before the bad name stops the command, unlike
    // macro drop, which checks them all first.
    EXPECT_EQ(joined(testkit::run("args c -")), "_- invalid name|r(198);");
    EXPECT_EQ(mac("_c"), "x1");
    // The target is the very local the argument is read from, and its value must survive.
    EXPECT_TRUE(testkit::run("args 1").empty());
    EXPECT_EQ(mac("_1"), "x1");

    EXPECT_TRUE(testkit::run("tempvar a b").empty());
    std::string a = mac("_a"), b = mac("_b");
    EXPECT_TRUE(istmpvn(a.c_str(), 0)) << a;
    EXPECT_TRUE(istmpvn(b.c_str(), 0)) << b;
    EXPECT_NE(a, b);
    testkit::run("tempname n");
    EXPECT_TRUE(istmpvn(mac("_n").c_str(), 0));
    testkit::run("tempfile f");
    EXPECT_NE(mac("_f").find("/S_"), std::string::npos) << mac("_f");
    EXPECT_TRUE(testkit::run("tempvar").empty());
    EXPECT_EQ(joined(testkit::run("tempvar c -")), "_- invalid name|r(198);");
    EXPECT_TRUE(istmpvn(mac("_c").c_str(), 0));
    // The locals must be cleared before the level is lowered, since typelmac selects which level
    // is emptied. The other way round, those of the level above would be lost and these left
    // behind.
    dmzap(typelmac);
    typelmac--;
}
