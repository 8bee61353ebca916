// The standard command parser: clauses and their controls, ranges, weights, options, using,
// the checks after parsing, the by-group cache and parse_ifinopts.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <tuple>

#include "datakit.h"
#include "engine/data/dm.h"
#include "engine/base/rc.h"
#include "engine/base/version.h"
#include "engine/parse/parse.h"
#include "engine/parse/varlist.h"

using namespace dorir;
using datakit::parsewith;

namespace {

// The parse results as one line: range, flags, weight, using name, option count.
std::string summary() {
    char b[700];
    std::snprintf(b, sizeof b, "%d/%d o%d i%d w%d t%d%s u'%s' n%d", nobs1, nobs2, orange, ifclause, weclause, wgttype,
                  wgtold ? " old" : "", filesp, noptn);
    return b;
}

void tenobs() {
    datakit::cleardata();
    datakit::mkvars("x y z");
    datakit::setobs(10);
}

using Controls = void (*)();
void none() {}
void opts() { opable = ABLE_OPTIONAL; }
void weights() {
    opable = ABLE_OPTIONAL;
    wgtable = ABLE_OPTIONAL;
}
void allweights() {
    wgtable = ABLE_OPTIONAL;
    wgtallowt = ANYWEIGHT;
}
void eqexp() { wable = ABLE_OPTIONAL; }
void expreq() { wable = ABLE_REQUIRED; }
void eqweight() {
    wable = ABLE_OPTIONAL;
    wgtable = ABLE_OPTIONAL;
}
void noin() { oable = ABLE_NOTALLOWED; }
void inreq() { oable = ABLE_REQUIRED; }
void inbeyond() { oable = OABLE_PASTEND; }
void noif() { ifable = ABLE_NOTALLOWED; }
void iftext() { ifable = IFABLE_UNCOMPILED; }
void extra() { lvxtra = 1; }
void usingopt() { uable = ABLE_OPTIONAL; }
void usingreq() { uable = ABLE_REQUIRED; }
void usingname() {
    uable = UABLE_NAMEOPTIONAL;
    opable = ABLE_OPTIONAL;
}
void varorin() { v_or_o_req = 1; }

struct Case {
    const char* line;
    Controls controls;
    int rc;
    const char* expect;  // summary() on success, else the first line printed
};

}  // namespace

TEST(Parser, TableOfClauses) {
    tenobs();
    const Case cases[] = {
        {"", none, 0, "1/10 o0 i0 w0 t0 u'' n0"},
        {"in 5/l", none, 0, "5/10 o1 i0 w0 t0 u'' n0"},
        {"in -3/-1", none, 0, "8/10 o1 i0 w0 t0 u'' n0"},
        {"in F/L", none, 0, "1/10 o1 i0 w0 t0 u'' n0"},
        {"in 4", none, 0, "4/4 o1 i0 w0 t0 u'' n0"},
        {"in 0", none, 198, "'0' invalid obs no"},
        {"in -11", none, 198, "'-11' invalid obs no"},
        {"in x", none, 198, "'x' invalid obs no"},
        {"in 8/3", none, 198, "Obs. nos. out of range"},
        {"in 5/11", none, 198, "Obs. nos. out of range"},
        {"in 1 in 2", none, 198, "invalid syntax"},
        {"in 1", noin, 101, "in range not allowed"},
        {"", inreq, 100, "in range required"},
        {"in 5/20", inbeyond, 0, "5/20 o1 i0 w0 t0 u'' n0"},
        {"in 5/l", inbeyond, 0, "5/2147483646 o1 i0 w0 t0 u'' n0"},
        {"in -1", inbeyond, 198, "'-1' invalid obs no"},
        {"if 1 in 2/3", none, 0, "2/3 o1 i1 w0 t0 u'' n0"},
        {"if 1 if 1", none, 198, "invalid syntax"},
        {"if 1", noif, 101, "if not allowed"},
        {"if x>1 in 2", iftext, 0, "2/2 o1 i1 w0 t0 u'' n0"},
        {"[fw=1]", weights, 0, "1/10 o0 i0 w1 t2 u'' n0"},
        {"[freq=1]", weights, 0, "1/10 o0 i0 w1 t2 u'' n0"},
        {"[frequency=1]", weights, 0, "1/10 o0 i0 w1 t2 u'' n0"},
        {"[w=1]", weights, 0, "1/10 o0 i0 w1 t0 u'' n0"},
        {"[aweight = 2]", weights, 0, "1/10 o0 i0 w1 t1 u'' n0"},
        {"[cellsize=1]", weights, 0, "1/10 o0 i0 w1 t1 u'' n0"},
        {"[]", weights, 0, "1/10 o0 i0 w0 t0 u'' n0"},
        {"[pw=1]", weights, 101, "pweight not allowed"},
        {"[iw=1]", weights, 101, "iweight not allowed"},
        {"[pw=1]", allweights, 0, "1/10 o0 i0 w1 t4 u'' n0"},
        {"[iw=1]", allweights, 0, "1/10 o0 i0 w1 t8 u'' n0"},
        {"[xx=1]", weights, 198, "xx unknown weight type"},
        {"[f=1]", weights, 198, "f unknown weight type"},
        {"[fw=1][aw=2]", weights, 198, "too many weights"},
        {"[fw 1]", weights, 198, "invalid syntax"},
        {"[fw=1", weights, 198, "invalid syntax"},
        {"[fw=1]", none, 101, "weights not allowed"},
        {"= 5", eqexp, 0, "1/10 o0 i0 w1 t0 u'' n0"},
        {"= 5 = 6", eqexp, 198, "invalid syntax"},
        {"= 5", none, 101, "=exp not allowed"},
        {"", expreq, 100, "=exp required"},
        {"= 5", eqweight, 198, "invalid syntax"},
        {", a b(c) d", opts, 0, "1/10 o0 i0 w0 t0 u'' n3"},
        {", a", none, 101, "options not allowed"},
        {", opt(a (b) c) other", opts, 0, "1/10 o0 i0 w0 t0 u'' n2"},
        {", opt(\"x)\" y) other", opts, 0, "1/10 o0 i0 w0 t0 u'' n2"},
        {", opt if y", opts, 0, "1/10 o0 i0 w0 t0 u'' n3"},
        {", opt(a", opts, 100, ") required"},
        {", opt(\"a", opts, 198, "unmatched quote"},
        {"in 2, a, b", opts, 198, "invalid 'b' "},
        {"using f.dta", usingopt, 0, "1/10 o0 i0 w0 t0 u'f.dta' n0"},
        {"using \"my file.dta\" in 2", usingopt, 0, "2/2 o1 i0 w0 t0 u'my file.dta' n0"},
        {"using f", none, 101, "using not allowed"},
        {"using", usingopt, 198, "invalid file specification"},
        {"using \"\"", usingopt, 198, "invalid file specification"},
        {"", usingreq, 100, "using required"},
        {"using", usingname, 0, "1/10 o0 i0 w0 t0 u' ' n0"},
        {"using, a", usingname, 0, "1/10 o0 i0 w0 t0 u' ' n1"},
        {"in 1 junk", none, 198, "invalid 'junk' "},
        {"", varorin, 100, "varlist or in range required"},
        {"in 3", varorin, 0, "3/3 o1 i0 w0 t0 u'' n0"},
        {"x", varorin, 0, "1/10 o0 i0 w0 t0 u'' n0"},
    };
    for (const Case& c : cases) {
        datakit::Parsed p = parsewith(c.line, c.controls);
        EXPECT_EQ(p.rc, c.rc) << c.line;
        if (c.rc == 0) {
            EXPECT_EQ(summary(), c.expect) << c.line;
        } else {
            EXPECT_EQ(datakit::firstline(p.out), c.expect) << c.line;
        }
    }
}

// The parser writes its messages at the error level and puts the caller's output level back on
// every exit, failures included (a handler printing after a failed parse must not print at the
// error level).
TEST(Parser, EveryExitPutsBackTheOutputLevel) {
    tenobs();
    auto bythree = [] {
        byvar = 1;
        byable = ABLE_NOTALLOWED;
    };
    struct C {
        const char* line;
        std::function<void()> controls;
        int rc;
    };
    const C cases[] = {
        {"x", bythree, 190},         // not under by
        {"nosuchvar", none, 111},    // the variable list
        {"in 1 in 2", none, 198},    // a clause
        {"", inreq, 100},            // in range required
        {"", varorin, 100},          // varlist or in range required
        {"", usingreq, 100},         // using required
        {"", expreq, 100},           // =exp required
        {"in 1 junk", none, 198},    // a token left over
        {"= 5", eqweight, 198},      // old-style weights
        {"in 2", none, 0},
    };
    for (const C& c : cases) {
        datakit::Parsed p = parsewith(c.line, [&] {
            c.controls();
            c_outlev = LEV_TEXT;
        });
        byvar = 0;
        EXPECT_EQ(p.rc, c.rc) << c.line;
        EXPECT_EQ(c_outlev, LEV_TEXT) << c.line;
    }
    const C ifin[] = {{"x", none, 198}, {"if 1", noif, 101}, {"in 2 in 3", none, 198}, {"in 2", none, 0}};
    for (const C& c : ifin) {
        cmdinit();
        c.controls();
        c_outlev = LEV_TEXT;
        datakit::attok(c.line);
        EXPECT_EQ(parse_ifinopts(), c.rc) << c.line;
        testkit::printed();
        EXPECT_EQ(c_outlev, LEV_TEXT) << "parse_ifinopts " << c.line;
    }
}

TEST(Parser, LeftoverTokenStaysForTheHandlerUnderLvxtra) {
    tenobs();
    datakit::Parsed p = parsewith("x if 1 if 2", extra);
    EXPECT_EQ(p.rc, 0);
    EXPECT_STREQ(token, "if");
    EXPECT_STREQ(lwheretok(), "if 2");
    EXPECT_EQ(ifclause, 1);
    p = parsewith("in 2 junk more", extra);
    EXPECT_EQ(p.rc, 0);
    EXPECT_STREQ(token, "junk");
    EXPECT_STREQ(lwheretok(), "junk more");
    p = parsewith("x if 1 {", extra);
    EXPECT_EQ(p.rc, 0);
    EXPECT_STREQ(lwheretok(), "{");
}

TEST(Parser, SeventyOptionsAndNoMore) {
    tenobs();
    std::string line = ",";
    for (int i = 1; i <= 70; i++) line += " o" + std::to_string(i);
    datakit::Parsed p = parsewith(line, opts);
    EXPECT_EQ(p.rc, 0);
    EXPECT_EQ(noptn, 70);
    p = parsewith(line + " o71(x)", opts);
    EXPECT_EQ(p.rc, 1003);
    EXPECT_EQ(p.out, datakit::Lines{"too many options"});
}

TEST(Parser, OldStyleWeightsBeforeVersionThree) {
    tenobs();
    int saved = vernum;
    vernum = 250;
    runprog = 0;
    datakit::Parsed p = parsewith("x = 2", eqweight);
    vernum = static_cast<i16>(saved);
    EXPECT_EQ(p.rc, 0);
    EXPECT_EQ(summary(), "1/10 o0 i0 w1 t0 old u'' n0");
    EXPECT_EQ(p.out, datakit::Lines{"(please avoid =exp old-style weight syntax)"});
}

TEST(Parser, ByGroupsReuseTheFirstGroupsParse) {
    tenobs();
    datakit::Parsed p = parsewith("(x y) (z)", [] {
        byvar = 1;
        byable = ABLE_OPTIONAL;
    });
    ASSERT_EQ(p.rc, 0);
    // A later group reads nothing of the line and sees the same list and groups.
    datakit::attok("not a varlist at all");
    lnvar = nblist = 0;
    byvar = 2;
    lastby = 0;
    ASSERT_EQ(parse(), 0);
    EXPECT_EQ(datakit::parsednames(), "x y z");
    EXPECT_EQ(nblist, 2);
    EXPECT_EQ(blist[1], 2);
    EXPECT_EQ(blist[2], 3);
    EXPECT_NE(dmfind("symbol", DM_VARLIST, nullptr), nullptr);
    lastby = 1;
    ASSERT_EQ(parse(), 0);
    EXPECT_EQ(datakit::parsednames(), "x y z");
    EXPECT_EQ(dmfind("symbol", DM_VARLIST, nullptr), nullptr);
    byvar = 0;

    p = parsewith("in 2", [] {
        byvar = 1;
        byable = ABLE_OPTIONAL;
    });
    EXPECT_EQ(p.rc, 190);
    EXPECT_EQ(p.out, datakit::Lines{"'in' may not be combined with 'by'"});
    p = parsewith("x", [] { byvar = 1; });
    EXPECT_EQ(p.rc, 190);
    EXPECT_EQ(p.out, datakit::Lines{"request may not be combined with by"});
    byvar = 0;
}

TEST(Parser, IfInAndOptionsOnly) {
    tenobs();
    struct C {
        const char* line;
        Controls controls;
        int rc;
        const char* expect;
    };
    const C cases[] = {
        {"if 1 in 2/4, a", opts, 0, "2/4 o1 i1 w0 t0 u'' n1"},
        {"in 3 if 1", none, 0, "3/3 o1 i1 w0 t0 u'' n0"},
        {"x", none, 198, "invalid 'x' "},
        {"if 1", noif, 101, "if not allowed"},
        {"if 1 if 2", none, 198, "invalid syntax"},
        {"if 1 if 2", extra, 198, "invalid syntax"},  // lvxtra does not excuse a second if here
        {"[fw=1]", weights, 198, "invalid '[' "},
    };
    for (const C& c : cases) {
        testkit::printed();
        cmdinit();
        c.controls();
        datakit::attok(c.line);
        int rc = parse_ifinopts();
        datakit::Lines out = testkit::printed();
        EXPECT_EQ(rc, c.rc) << c.line;
        if (c.rc == 0) {
            EXPECT_EQ(summary(), c.expect) << c.line;
        } else {
            EXPECT_EQ(datakit::firstline(out), c.expect) << c.line;
        }
    }
    // The weight of the command before, old-style or not, is not this command's.
    for (const char* before : {"x = 2", "x [fw=1]"}) {
        int saved = vernum;
        vernum = 250;
        EXPECT_EQ(parsewith(before, eqweight).rc, 0) << before;
        vernum = saved;
        cmdinit();
        datakit::attok("if 1");
        EXPECT_EQ(parse_ifinopts(), 0) << before;
        EXPECT_EQ(summary(), "1/10 o0 i1 w0 t0 u'' n0") << before;
    }
}

// parse(spec, out): the controls a spec gives are set before the parse and those it leaves at
// PARSE_KEEP stay as the handler set them; the record is the parse's list, range, if and weight
// (the range of the in clause, else every observation), and a refused line gives its code;
// proption(spec) sets the controls the same way.
TEST(Parser, SpecInRecordOut) {
    tenobs();
    datakit::mkvar("w", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    struct C {
        const char* line;
        parsespec spec;
        int rc;
        int nvars, first, last;
        bool ifgiven, inrange, weighted;
        int wgttype;
    };
    const C cases[] = {
        {"x y", {}, 0, 2, 1, 10, false, false, false, NOWEIGHT},
        {"x y z if x in 3/7", {}, 0, 3, 3, 7, true, true, false, NOWEIGHT},
        {"x [fw=w]", {.wgtable = ABLE_OPTIONAL}, 0, 1, 1, 10, false, false, true, FWEIGHT},
        {"x [aw=w]", {.wgtable = ABLE_OPTIONAL, .wgtallowt = ANYWEIGHT}, 0, 1, 1, 10, false, false, true, AWEIGHT},
        {"x [pw=w]", {.wgtable = ABLE_OPTIONAL}, 101, 0, 0, 0, false, false, false, NOWEIGHT},  // pweights not allowed
        {"x in 2", {.oable = ABLE_NOTALLOWED}, 101, 0, 0, 0, false, false, false, NOWEIGHT},
        {"L.x", {.tsok = ABLE_NOTALLOWED}, 101, 0, 0, 0, false, false, false, NOWEIGHT},
    };
    for (const C& c : cases) {
        testkit::printed();
        cmdinit();
        byvar = 0;
        vable = ABLE_OPTIONAL;
        datakit::attok(c.line);
        cmdline cl;
        const int rc = parse(c.spec, &cl);
        testkit::printed();
        EXPECT_EQ(rc, c.rc) << c.line;
        if (c.rc) continue;
        EXPECT_EQ(cl.nvars, c.nvars) << c.line;
        EXPECT_EQ(cl.vars, varlist_vr) << c.line;
        EXPECT_EQ(cl.first, c.first) << c.line;
        EXPECT_EQ(cl.last, c.last) << c.line;
        EXPECT_EQ(cl.ifgiven, c.ifgiven) << c.line;
        EXPECT_EQ(cl.inrange, c.inrange) << c.line;
        EXPECT_EQ(cl.weighted, c.weighted) << c.line;
        EXPECT_EQ(cl.wgttype, c.wgttype) << c.line;
    }
    // Controls the parsespec leaves unset keep the handler's values.
    cmdinit();
    opable = ABLE_OPTIONAL;
    datakit::attok("x, detail");
    cmdline cl;
    EXPECT_EQ(parse({.wgtable = ABLE_OPTIONAL}, &cl), 0);
    EXPECT_EQ(opable, ABLE_OPTIONAL);
    EXPECT_EQ(wgtable, ABLE_OPTIONAL);
    EXPECT_EQ(noptn, 1);
    testkit::printed();
    // An option list alone: the parsespec's opable decides; one without it keeps the handler's.
    for (const auto& [spec, rc, nopts] : {std::tuple{parsespec{}, 101, 0}, std::tuple{parsespec{.opable = ABLE_OPTIONAL}, 0, 2}}) {
        cmdinit();
        opable = ABLE_NOTALLOWED;
        noptn = 0;
        datakit::attok("detail dir(a b)");
        EXPECT_EQ(proption(spec), rc);
        EXPECT_EQ(noptn, nopts);
        testkit::printed();
    }
}

// parse_ifinopts(spec, out) sets the parsespec's controls before it parses, as parse(spec, out)
// does: the record holds the range and if of the line, and a clause the parsespec refuses is
// refused.
TEST(Parser, SpecForIfInAndOptionsOnly) {
    tenobs();
    struct C {
        const char* line;
        parsespec spec;
        int rc;
        int first, last;
        bool ifgiven, inrange;
        int noptn;
    };
    const C cases[] = {
        {"if 1 in 2/4, a", {.opable = ABLE_OPTIONAL}, 0, 2, 4, true, true, 1},
        {"in 3", {.oable = ABLE_OPTIONAL}, 0, 3, 3, false, true, 0},
        {"in 3", {.oable = ABLE_NOTALLOWED}, 101, 0, 0, false, false, 0},
        {"if 1", {.ifable = ABLE_NOTALLOWED}, 101, 0, 0, false, false, 0},
        {", a", {.opable = ABLE_NOTALLOWED}, 101, 0, 0, false, false, 0},
    };
    for (const C& c : cases) {
        testkit::printed();
        cmdinit();
        datakit::attok(c.line);
        cmdline cl;
        const int rc = parse_ifinopts(c.spec, &cl);
        testkit::printed();
        EXPECT_EQ(rc, c.rc) << c.line;
        if (c.rc) continue;
        EXPECT_EQ(cl.first, c.first) << c.line;
        EXPECT_EQ(cl.last, c.last) << c.line;
        EXPECT_EQ(cl.ifgiven, c.ifgiven) << c.line;
        EXPECT_EQ(cl.inrange, c.inrange) << c.line;
        EXPECT_EQ(noptn, c.noptn) << c.line;
    }
}

// A service edits its caller's record, not the parser's list: the record takes a list of its
// own (recipes moving with their variables), a copy of the record keeps the list it showed,
// and only publish_cmdline makes the edited list the command's.
TEST(Parser, EditedRecordReachesTheCommandWhenPublished) {
    tenobs();
    cmdinit();
    byvar = 0;
    datakit::attok("x y z");
    cmdline cl;
    ASSERT_EQ(parse({.vable = ABLE_REQUIRED}, &cl), 0);
    ASSERT_EQ(cl.rcps, varlist_rcp);
    const rcpvardf marked{nullptr, 77};
    varlist_rcp[2] = marked;  // a recipe entry to follow through the edits
    auto list = [](const cmdline& l) {
        std::string t;
        for (int i = 0; i < l.nvars; i++) t += std::to_string(l.var(i)) + " ";
        return t;
    };
    const cmdline parsed = cl;
    cmdline_erase(&cl, 1);
    EXPECT_EQ(list(cl), "1 3 ");
    EXPECT_EQ(cl.rcps[1].var, 77);
    EXPECT_EQ(list(parsed), "1 2 3 ");
    EXPECT_EQ(lnvar, 3);
    EXPECT_EQ(varlist_vr[1], 2);
    cmdline_insert(&cl, 0, 3, {nullptr, 3});
    const cmdline before = cl;  // shares the edited list until the next edit
    cmdline_setvar(&cl, 0, 2);
    cmdline_set(&cl, 2, 1, {nullptr, 1});
    EXPECT_EQ(list(cl), "2 1 1 ");
    EXPECT_EQ(list(before), "3 1 3 ");
    EXPECT_EQ(before.rcps[2].var, 77);
    publish_cmdline(cl);
    EXPECT_EQ(list(current_cmdline()), "2 1 1 ");
    EXPECT_EQ(varlist_rcp[2].var, 1);
    publish_cmdline(before);
    EXPECT_EQ(list(current_cmdline()), "3 1 3 ");
    EXPECT_EQ(varlist_rcp[2].var, 77);
    publish_cmdline(cmdline{});
    EXPECT_EQ(lnvar, 0);
    testkit::printed();
}

// The tokenizer borrowed for a scope comes back on a return, on an exception, and early on
// restore(), with the pushed-back token and the token buffer as they were.
TEST(Parser, TokguardPutsTheTokenizerBack) {
    testkit::boot();
    datakit::attok("alpha beta gamma");
    gettok(prsestd);  // alpha
    gettok(prsestd);  // beta
    ungettok();       // beta comes again
    const std::string where = wheretok();
    auto same = [&](const char* what) {
        EXPECT_EQ(std::string(wheretok()), where) << what;
        EXPECT_STREQ(gettok(prsestd), "beta") << what;
        ungettok();
    };
    {
        tokguard g;
        settok("other words");
        gettok(prsestd);
    }
    same("scope end");
    try {
        tokguard g;
        settok("thrown away");
        gettok(prsestd);
        throw rcerror{198};
    } catch (const rcerror&) {
    }
    same("exception");
    {
        tokguard g;
        settok("early");
        g.restore();
        same("restore");
        gettok(prsestd);  // beta, now read under the guard: the guard must not put it back again
        EXPECT_STREQ(gettok(prsestd), "gamma");
    }
    EXPECT_STREQ(gettok(prsestd), "");
}
