// Factor-variable terms: term lists with factors, bases and interactions, plain elements and
// operator terms, the parsed variable list they fill, their failures, and the testfv and
// dumpfv commands.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "datakit.h"
#include "engine/data/chars.h"
#include "engine/data/dm.h"
#include "engine/parse/fvterms.h"
#include "engine/parse/tsops.h"
#include "engine/parse/varlist.h"

using namespace dorir;
using datakit::Lines;

namespace {

// A value-label set of the labels one (1) and two (2).
void mklabels(const char* name) {
    const char txt[] = "one\0two";
    // The 24 bytes ahead of the text are the six ints of head: two labels, 8 bytes of text, the
    // offsets 0 and 4, and the values 1 and 2. Offset 4 is where "two" starts, just past the null
    // that ends "one".
    std::vector<char> set(8 + 16 + sizeof txt);
    i32 head[6] = {2, static_cast<i32>(sizeof txt), 0, 4, 1, 2};
    std::memcpy(set.data(), head, sizeof head);
    std::memcpy(set.data() + sizeof head, txt, sizeof txt);
    // A failed ASSERT leaves only this helper, so fvdata would carry on without the label set.
    ASSERT_NE(dmsave(name, DM_VLABEL, static_cast<int>(set.size()), set.data(), set.size()), nullptr);
}

// The variables a, b, d and x are numbered 1 to 4 and t is 5, while lbllist counts from 0. So b
// gets blab, d gets nolab, a set that is not saved here, and a gets no label name. The three
// failing label lookups in the table below rest on these three states.
void fvdata() {
    datakit::cleardata();
    datakit::mkvars("a b d x");
    datakit::mkvar("t", {1, 2, 3});
    std::strcpy(lbllist[1], "blab");
    std::strcpy(lbllist[2], "nolab");
    mklabels("blab");
    // For the lag cases t is named as the time variable, and the sort list gives it by its number,
    // 5, with 0 ending the list.
    charsave("_dta", "_TStvar", "t");
    srtlist[0] = 5;
    srtlist[1] = 0;
}

datakit::Parsed fvparse(const std::string& line, int vablevalue = 0) {
    // Static, because the lambda captures nothing and can still read it. It is set before each
    // parse, so a value from an earlier call does not carry over.
    static int v;
    v = vablevalue;
    return datakit::parsewith(line, [] {
        parinfo.fvok = ABLE_REQUIRED;
        parinfo.tsok = ABLE_OPTIONAL;
        vable = static_cast<parsectl>(v);
    });
}

// The terms of the current table: "f:a(base pref/value)", "v:name", "i[f:.. v:..]".
std::string terms() {
    // The table is reached through parinfo, so the text describes the latest parse and must be
    // taken before another line is parsed.
    const auto* toc = static_cast<const fvtocdf*>(parinfo.toc);
    if (!toc) return "no table";
    std::string s;
    auto one = [](const fvtermdf* t) {
        if (t->type == 1) {
            const auto* info = static_cast<const fvfactorinfodf*>(t->info);
            std::string r = std::string("f:") + t->fname;
            // A basepref of 0 prints the bare name. With a base, d(3) gives f:d(2/3): the kind of
            // choice, then the value.
            if (info->basepref) r += "(" + std::to_string(info->basepref) + "/" + std::to_string(info->baseval) + ")";
            return r;
        }
        return std::string("v:") + t->name;
    };
    for (int i = 0; i < toc->nterms; i++) {
        const fvtermdf* t = toc->terms[i];
        if (i) s += ' ';
        if (t->type != 2) {
            s += one(t);
            continue;
        }
        const auto* info = static_cast<const fvintinfodf*>(t->info);
        s += "i[";
        // Factors and variables sit in separate lists, so all factors are printed first: a*b*c(x)
        // reads i[f:a f:b v:x].
        for (int k = 0; k < info->nfactors; k++) s += (k ? " " : "") + one(info->factors[k]);
        for (int k = 0; k < info->nvars; k++) s += " " + one(info->vars[k]);
        s += "]";
    }
    return s;
}

}  // namespace

TEST(FactorVariables, TableOfTermLists) {
    fvdata();
    struct Case {
        const char* line;
        int rc;
        const char* terms;   // terms() on success, else the first line printed
        const char* varlist;  // the parsed variable list on success
    };
    // Terms keep their repeats while the variable list names each variable once: i(a a) gives two
    // terms but only a.
    const Case cases[] = {
        {"i(a a)", 0, "f:a f:a", "a"},
        {"i(a*b*c(x))", 0, "i[f:a f:b v:x]", "a b x"},
        {"i(a b*c(x) d)", 0, "f:a i[f:b v:x] f:d", "a b x d"},
        {"I(a(freq) b(none) d(3))", 0, "f:a(1/0) f:b(3/0) f:d(2/3)", "a b d"},
        {"i(b(two) b(\"one\"))", 0, "f:b(2/2) f:b(2/1)", "b"},
        {"i(c(x) C(a))", 0, "v:x v:a", "x a"},
        {"i()", 0, "", ""},
        {"x i(a) b-d", 0, "v:x f:a v:b v:d", "x a b d"},
        {"a*", 0, "v:a", "a"},
        {"L(1/2).x", 0, "v:L.x v:L2.x", "L.x L2.x"},
        {"L(0/1).x", 0, "v:x v:L.x", "x L.x"},
        {"i(b(three))", 111, "\"three\" not found in value label blab", ""},
        {"i(a(one))", 111, "variable a does not have a value label", ""},
        {"i(d(one))", 111, "one not found", ""},
        {"i(a(#1))", 198, "invalid syntax", ""},
        {"i(a(1 x)", 101, "x not allowed", ""},
        {"i(a b", 198, "invalid syntax", ""},
        {"i(c(x)", 198, "invalid syntax", ""},
        {"i(c(x y))", 101, "y not allowed", ""},
        {"i(nonesuch)", 111, "variable nonesuch not found", ""},
        {"d-a", 111, "Variables out of order", ""},
        {"float", 101, "float not allowed", ""},
        {"abcdefghijklmnopqrstuvwxyz1234567", 101, "abcdefghijklmnopqrstuvwxyz1234567 not allowed", ""},
    };
    for (const Case& c : cases) {
        datakit::Parsed p = fvparse(c.line);
        EXPECT_EQ(p.rc, c.rc) << c.line;
        if (c.rc) {
            EXPECT_EQ(datakit::firstline(p.out), c.terms) << c.line;
            // A line that fails must also leave no fv_toc behind, neither its own nor that of the
            // case before it.
            EXPECT_EQ(dmfind("fv_toc", FV_TOC, nullptr), nullptr) << c.line;
            continue;
        }
        EXPECT_EQ(terms(), c.terms) << c.line;
        EXPECT_EQ(datakit::parsednames(), c.varlist) << c.line;
    }

    // One a and twenty more make 21 factors, which is refused.
    std::string many = "i(a";
    for (int i = 0; i < 20; i++) many += "*a";
    datakit::Parsed p = fvparse(many + ")");
    EXPECT_EQ(p.rc, 103);
    EXPECT_EQ(p.out, Lines{"too many terms in interaction"});
    // One c(x) and nineteen more make 20 variables, which is accepted.
    many = "i(c(x)";
    for (int i = 0; i < 19; i++) many += "*c(x)";
    EXPECT_EQ(fvparse(many + ")").rc, 0);

    // A required list: the term x is parsed and if is left for the parser.
    p = fvparse("x if 1", 1);
    EXPECT_EQ(p.rc, 0);
    EXPECT_EQ(terms(), "v:x");
    EXPECT_EQ(ifclause, 1);
    p = fvparse("", 1);
    EXPECT_EQ(p.rc, 100);
    EXPECT_EQ(p.out, Lines{"varlist required"});
}

TEST(FactorVariables, TestfvAndDumpfv) {
    fvdata();
    // The weight and the option are parsed along with the terms. The table this line leaves is
    // what dumpfv prints below, so no other list may be parsed in between.
    EXPECT_EQ(testkit::run("testfv i(a b*c(x)) [fw=1], huh"), Lines{"got huh"});
    Lines expect = {
        "state: 2",
        "nterms: 2",
        "has factors",
        "has interactions",
        "",
        "term 0: factor",
        "             name: a",
        "           varnum: 1",
        "         basepref: 0",
        "          baseidx: 0",
        "",
        "term 1: interaction",
        "            nfactors: 1",
        "            factor 0: factor",
        "                 name: b",
        "               varnum: 2",
        "             basepref: 0",
        "              baseidx: 0",
        "               nvars: 1",
        "               var 0: variable",
        "                 name: x",
        "               varnum: 4",
        "",
    };
    EXPECT_EQ(testkit::run("dumpfv"), expect);
    EXPECT_EQ(testkit::run("testfv x"), Lines{"no huh"});
    EXPECT_EQ(testkit::run("testfv x, what"), (Lines{"option what not allowed", "r(198);"}));
    // Dropping the table by hand makes the next dumpfv answer 111.
    fv_cleanup();
    EXPECT_EQ(testkit::run("dumpfv"), (Lines{"fv_toc not found", "r(111);"}));
}
