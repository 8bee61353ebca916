// The set command and its handlers (ranges, messages, permanence), query, c() and creturn, the
// memory settings, version, assert, timers and the small commands.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <optional>
#include <string>

#include "engine/data/dataset.h"
#include "engine/data/dm.h"
#include "engine/data/drop.h"
#include "engine/data/memory.h"
#include "engine/data/sort.h"
#include "engine/data/vartype.h"
#include "engine/kernel/creturn.h"
#include "engine/kernel/handlers.h"
#include "engine/kernel/intvtimer.h"
#include "engine/base/platform.h"
#include "engine/kernel/prefs.h"
#include "engine/kernel/settings.h"
#include "engine/kernel/settings_standin.h"
#include "engine/kernel/startup.h"
#include "engine/matrix/sweep.h"
#include "engine/base/version.h"
#include "engine/data/results.h"
#include "engine/parse/macro.h"
#include "engine/parse/tokenizer.h"
#include "harness.h"
#include "scratchprefs.h"

using namespace dorir;
namespace fs = std::filesystem;
using Lines = std::vector<std::string>;
using testkit::run;

namespace {

// Every test starts from the defaults it relies on and leaves them behind; a scratch HOME holds
// a main preference store.
class Settings : public ::testing::Test {
  protected:
    // Held in an optional so that SetUp can create the store after boot() and TearDown can drop it
    // before the other resets.
    std::optional<testkit::scratch_prefs> prefs;
    void SetUp() override {
        testkit::boot();
        prefs.emplace("dorirset");
        drop_all(1);
    }
    // The settings are globals of the process, so a new fixture object does not reset them and a
    // test that changes one would leak into the next. Globals missing from this list, such as
    // textsize or vemosize, have to be put back by the test that changes them.
    void TearDown() override {
        prefs.reset();
        vernum = 1010;
        mvmodern = 1;
        dorir_console = 1;
        dorir_debug = 0;
        // The data go before the two reallocations below. The set memory and set maxvar commands
        // refuse with r(4) while observations are in memory, so the resizes are made on an empty
        // dataset.
        drop_all(1);
        // 10485760 is 10 x 1024 x 1024, the 10m default. The test on the current size spares a
        // reallocation after the tests that never touched it.
        if (totalmemory != 10485760) news_realloc(10485760);
        if (maxmaxvar != 5000) news_realloc_fixed(5000);
        // setmatsize returns a code, and checking it makes a failed reset show in the test that
        // caused it rather than in a later one.
        EXPECT_EQ(setmatsize(400), 0);
        maxiter = 16000;
        dflt_cilevel = 95;
        // Storage types are kept as numbers: 254 is float, 255 double and 251 byte.
        deftype = 254;
        sysinitmore(0);
        kdmset_maxwidth(kdm_reswin, 79);
        dorir_linewidth = 79;
        kdm_reswin->plen = 0;
        dorir_pagesize = 23;
        s_outlev = SHOW_ALL;
        dorir_rmsg = 0;
        dorir_varabbrev = 1;
        sethttpproxypw("");
        usehttpproxy = 0;
        revwindow_float = 0;
        std::strcpy(eolchar, "\n");
    }
    // Reads the whole preference file as text. If the file does not exist nothing is copied and
    // the result is an empty string, so an empty result means that nothing was recorded. It needs
    // the scratch store, so it may not be called after TearDown has reset prefs.
    std::string rcfile() const {
        std::ifstream f(prefs->home / ".dorir10/console/dorir10.rc");
        std::stringstream ss;
        ss << f.rdbuf();
        return ss.str();
    }
    static std::string c(const char* name) {
        char b[1100];
        // Passing macrolen instead of sizeof b asks for the value uncut, so a value looked up
        // through this helper must fit in 1100 bytes. An unknown name comes back as an empty
        // string.
        return cfcnstr(name, b, macrolen);
    }
};

// One command and its exact output. An empty list says that the command succeeds in silence, and a
// failing command ends with its r() line.
struct Case {
    const char* line;  // the command
    Lines out;         // what it prints, r() link included
};

// The cases run in order in one session, so a case that succeeds leaves its setting in force for
// those after it. EXPECT lets the rest run after a mismatch, and the command is printed to tell
// which case it was.
void check(const Case* cases, size_t n) {
    for (size_t i = 0; i < n; i++) EXPECT_EQ(run(cases[i].line), cases[i].out) << cases[i].line;
}

// The bare syntax error, for refusals that give no message of their own.
const Lines r198 = {"invalid syntax", "r(198);"};

}  // namespace

// ---- the dispatcher and the shared readers -------------------------------------------------

TEST_F(Settings, WordsAbbreviationsAndUnknownWords) {
    // An abbreviation that fits several words still resolves to one of them: l fits both level and
    // linesize and means level, while li means linesize.
    EXPECT_EQ(run("set l 90"), Lines{});
    EXPECT_EQ(dflt_cilevel, 90);
    // The level is mirrored in a macro, which must change together with the variable.
    EXPECT_STREQ(macptr("S_level"), "90");
    EXPECT_EQ(run("set li 80"), Lines{});
    // The line width lives in two places, the results stream and dorir_linewidth. A command that
    // changed one alone would leave them in disagreement.
    EXPECT_EQ(dorir_linewidth, 80);
    EXPECT_EQ(kdm_reswin->llen, 80);
    EXPECT_EQ(run("set vemo 500"), Lines{});
    EXPECT_EQ(vemosize, 500);
    // TearDown does not restore vemosize, so it is put back here.
    vemosize = 400;
    // Matching is by case and a word may be shortened but not lengthened, so Level and linesizes
    // fail. The last three words are known but mean nothing in the console: they print a note and
    // carry no r() line, which makes them successes.
    const Case cases[] = {
        {"set Level 90", {"-set Level- not allowed; 'Level' not recognized", "r(199);"}},
        {"set tol 0 1", {"-set tol- not allowed; 'tol' not recognized", "r(199);"}},
        {"set linesizes 80", {"-set linesizes- not allowed; 'linesizes' not recognized", "r(199);"}},
        {"set bm on", {"-set bm- not allowed; 'bm' not recognized", "r(199);"}},
        {"set ANSI", {"-set ANSI- not allowed; 'ANSI' not recognized", "r(199);"}},
        {"set dlgcert on", {"-set dlgcert- not allowed; 'dlgcert' not recognized", "r(199);"}},
        {"set inkey x", {"-set inkey- not allowed; 'inkey' not recognized", "r(199);"}},
        {"set eolchar mac", {"(-set eolchar- irrelevant in this version of Dorir)"}},
        {"set copyaspict", {"(-set copyaspict- irrelevant in this version of Dorir)"}},
        {"set reventries 4", {"(-set reventries- irrelevant in this version of Dorir)"}},
    };
    check(cases, std::size(cases));
    EXPECT_EQ(std::strcmp(eolchar, "\n"), 0) << "an irrelevant word changes nothing";
    // What counts as a known word depends on state. ANSI was refused at version 10.1 and is
    // accepted with a note at 7.0, and tol, refused above, works once dorir_debug is on.
    vernum = 700;
    EXPECT_EQ(run("set ANSI"), Lines{"(-set ANSI- is irrelvant nowadays)"});
    dorir_debug = 1;
    EXPECT_EQ(run("set tol 0 1e-20"), Lines{});
    // The value of set tol 0 lands in matrind, which TearDown leaves alone, hence the reset on the
    // next line.
    EXPECT_EQ(matrind, 1e-20);
    matrind = 1e-19;
}

TEST_F(Settings, OnOffAndNumberReaders) {
    // Refusals come in layers. The number is read first, and for textsize and linesize a value too
    // large for the reader gives r(1000) before the word's own range is tried: textsize 32767
    // stops there, while 401 gets as far as the range message. Some low values, such as textsize 0
    // and pagesize -1, end in the bare syntax error instead.
    const Case cases[] = {
        {"set beep", {"on or off required", "r(100);"}},
        {"set beep maybe", {"'maybe' found where on or off expected", "r(198);"}},
        {"set searchdefault foo", {"'foo' found where local, net, or all expected", "r(198);"}},
        {"set type real", {"'real' found where 'float' or 'double' expected", "r(198);"}},
        {"set rmsg on extra", {"varlist not allowed", "r(101);"}},
        {"set rmsg on, nosuch", {"option nosuch not allowed", "r(198);"}},
        {"set rmsg on, permanently(x)", {"option permanently() incorrectly specified", "r(198);"}},
        {"set maxiter", {"nothing found where number expected", "r(198);"}},
        {"set textsize 32767", {"system limit exceeded - see manual", "r(1000);"}},
        {"set textsize 401", {"textsize must be between 1 and 400", "r(198);"}},
        {"set textsize 0", r198},
        {"set textsize 1.5", {"'1.5' found where integer expected", "r(198);"}},
        {"set timeout2 0", {"timeout2 must be between 1 and 32000", "r(198);"}},
        {"set adosize 9", {"adosize must be between 10 and 10000", "r(198);"}},
        {"set vemocache 1001", {"vemocache must be between 10 and 1000", "r(198);"}},
        {"set maxiter 20000, permanently", {"maxiter must be between 0 and 16000", "r(198);"}},
        {"set tracedepth 0", r198},
        {"set tracedepth 40000", {"-set tracedepth- must be between 1 and 32000", "r(198);"}},
        {"set linesize 30", {"linesize must be between 40 and 255", "r(198);"}},
        {"set linesize 40000", {"system limit exceeded - see manual", "r(1000);"}},
        {"set pagesize -1", r198},
        {"set httpproxyport 0", {"httpproxyport must be between 1 and 32000", "r(198);"}},
        {"set procs_use 2", {"processors must be between 1 and 1", "r(198);"}},
        {"set vemofavor fast", r198},
        {"set dp dot", r198},
        {"set vemolibs a", r198},
        {"set vemolibs \"a\" b", r198},
        {"set output", r198},
        {"set output bad", {"bad not allowed", "r(101);"}},
        {"set charset foo", {"charset foo invalid", "r(198);"}},
        {"set logtype foo", {"syntax error:  the valid valid default logtypes are text and zazi", "r(198);"}},
        {"set printcolor", r198},
        {"set printcolor bad",
         {"invalid printcolor value", "    printcolor may be -automatic-, -asis-, -gs1-, -gs2-, or -gs3-", "r(198);"}},
        {"set more 5, permanently", {"old syntax -set more #- may not be combined with permanent option", "r(198);"}},
        {"set more 30001", {"more must be between 0 and 30000", "r(198);"}},
        {"set more sometimes", {"on or off required", "r(100);"}},
        {"set scheme nosuch", {"scheme nosuch not found", "r(111);"}},
        {"set level", {"nothing found where number expected", "r(198);"}},
        {"set level 999999999999999999999999999999999", {"level too long", "r(198);"}},
        {"set level 9", {"level() must be between 10 and 99.99 inclusive", "r(198);"}},
    };
    check(cases, std::size(cases));
    // The range is checked before anything is stored: the case with 20000 also asked for
    // permanently, yet neither the variable nor the file may change.
    EXPECT_EQ(maxiter, 16000) << "a refused value changes nothing";
    EXPECT_EQ(rcfile(), "") << "and records nothing";
    // Valid values.
    EXPECT_EQ(run("set textsize 400"), Lines{});
    EXPECT_EQ(textsize, 400);
    // Not covered by TearDown.
    textsize = 100;
    // Zero is a valid page size although -1 was refused above. Like the line width it is kept both
    // in the stream and in a global.
    EXPECT_EQ(run("set pagesize 0"), Lines{});
    EXPECT_EQ(kdm_reswin->plen, 0);
    EXPECT_EQ(dorir_pagesize, 0);
    EXPECT_EQ(run("set charset"), Lines{"latin1"});
    EXPECT_EQ(run("set output inform"), Lines{});
    EXPECT_EQ(s_outlev, SHOW_NOTES);
    // The output words may be shortened as well; a single e selects the errors level.
    EXPECT_EQ(run("set output e"), Lines{});
    EXPECT_EQ(s_outlev, SHOW_ERRORS);
    s_outlev = SHOW_ALL;
    // seed0 does not store a seed of zero or below as typed: 0 becomes 1001 and -4 becomes 5.
    // sortseed, in contrast, keeps -5 unchanged.
    EXPECT_EQ(run("set seed0 0"), Lines{});
    EXPECT_EQ(rndseed, 1001);
    EXPECT_EQ(run("set seed0 -4"), Lines{});
    EXPECT_EQ(rndseed, 5);
    EXPECT_EQ(run("set sortseed -5"), Lines{});
    EXPECT_EQ(sortseed(), -5);
    EXPECT_EQ(run("set tracehilite \"foo bar\", word"), Lines{});
    // The global holds the text alone, while c(tracehilite) puts the text and its option together
    // again. Setting the word without a value clears it.
    EXPECT_STREQ(dorir_trace_hilite, "foo bar");
    EXPECT_EQ(c("tracehilite"), "foo bar, word");
    EXPECT_EQ(run("set tracehilite"), Lines{});
    EXPECT_EQ(c("tracehilite"), "");
    // Blanks around the quoted list are trimmed before it is stored. The full list is copied back
    // afterwards because TearDown does not restore m_libpath.
    EXPECT_EQ(run("set vemolibs \"  base;x  \""), Lines{});
    EXPECT_STREQ(m_libpath, "base;x");
    std::strcpy(m_libpath, "base;math;stat;io;eispack");
}

// Calls the handler directly instead of through run(), so the words must first be given to the
// tokenizer with settok.
TEST_F(Settings, UnderByTheSetCommandIsRefused) {
    settok("rmsg on");
    // Stands in for a by prefix. It is cleared right after the call, before the check, so that
    // nothing later runs as if under by.
    byvar = 1;
    testkit::capture().lines.clear();
    int rc = set();
    byvar = 0;
    EXPECT_EQ(rc, 190);
}

TEST_F(Settings, PermanentlyRecordsAndTheLoaderRestores) {
    // The first half changes settings with permanently and inspects the file; the second half puts
    // the globals back to their defaults, as a new start would have them, and lets the two loaders
    // bring the stored values back.
    EXPECT_EQ(run("set maxiter 100, permanently"), Lines{"(set maxiter preference recorded)"});
    EXPECT_EQ(run("set varabbrev off, perm"), Lines{"(set varabbrev preference recorded)"});
    // Back to on, so that the 0 checked after loading can only have come from the store.
    dorir_varabbrev = 1;
    EXPECT_EQ(run("set type double, permanently"), Lines{"(set type preference recorded)"});
    EXPECT_EQ(run("set more off, permanently"), Lines{"(set more preference recorded)"});
    EXPECT_EQ(run("set vemooptimize off, permanently"), Lines{"(set vemooptimize preference recorded)"});
    EXPECT_EQ(run("set level 90, permanently"), Lines{"(set level preference recorded)"});
    // Repeating the level already in force prints no message, unlike the first time.
    EXPECT_EQ(run("set level 90, permanently"), Lines{}) << "the value in force: nothing changes";
    EXPECT_EQ(run("set odbcmgr unixodbc, permanently"),
              (Lines{"-set odbcmgr- not allowed; 'odbcmgr' not recognized", "r(199);"}))
        << "dorir-wx installs this word; the engine alone has not";
    // The entries come out sorted by key, not in the order of the commands, and hold internal
    // codes: type 255 is double, more 1 is off, and level is stored under the name cilevel.
    EXPECT_EQ(rcfile(),
              "set_c cilevel 90\nset_c maxiter 100\nset_c more 1\nset_c type 255\nset_c varabbrev 0\nset_c vemooptimize 0\n");
    // A new start.
    maxiter = 16000;
    deftype = 254;
    sysinitmore(0);
    m_optimise = 1;
    dflt_cilevel = 95;
    // The first loader leaves the level untouched: it is still 95 below and becomes 90 only after
    // load_set_prefs_late().
    load_set_prefs();
    EXPECT_EQ(maxiter, 100);
    EXPECT_EQ(dorir_varabbrev, 0);
    EXPECT_EQ(deftype, 255);
    EXPECT_EQ(moretime, 1);
    EXPECT_EQ(m_optimise, 1) << "vemooptimize is recorded but not restored";
    EXPECT_EQ(dflt_cilevel, 95);
    load_set_prefs_late();
    EXPECT_EQ(dflt_cilevel, 90);
    dorir_varabbrev = 1;
    // A stored level that is no level leaves 95; a stored type other than float or double is float.
    prefsave(prefH, "set_c", "cilevel", "200");
    // 251 is byte, a valid type number but not one that may be a stored default. deftype is 255
    // from the load above, so finding 254 afterwards shows that the loader actively falls back to
    // float.
    prefsavenint("set_c", "type", 251);
    load_set_prefs();
    load_set_prefs_late();
    // The 90 was put in force by the earlier late load. The stored 200 lies outside the range 10
    // to 99.99 and does not replace it.
    EXPECT_EQ(dflt_cilevel, 90);
    EXPECT_EQ(deftype, 254);
}

TEST_F(Settings, AFailedRecordIsReportedNotClaimed) {
    // With the store closed the write has to fail. The command then reports r(693), although it
    // has already applied the value.
    close_prefs();
    EXPECT_EQ(run("set maxiter 100, permanently"),
              (Lines{"(set maxiter preference could not be recorded)", "r(693);"}));
    EXPECT_EQ(maxiter, 100) << "the setting itself is in force";
    // Without the option permanently the store is not needed, so the same word succeeds in
    // silence.
    EXPECT_EQ(run("set maxiter 50"), Lines{});
}

TEST_F(Settings, ProxyFieldsAreCutAndLeaveNothingOfALongerValue) {
    // Pairs a setter with the buffer it writes, so that the three proxy fields go through the same
    // steps.
    struct F {
        void (*set)(const char*);
        char* field;
    };
    const F fs[] = {{sethttpproxyhost, httpproxyhost}, {sethttpproxyuser, httpproxyuser}, {sethttpproxypw, httpproxypw}};
    for (const F& f : fs) {
        f.set(std::string(600, 'p').c_str());
        // 600 characters are cut to 498, which with the terminator take up 499 bytes.
        EXPECT_EQ(std::string(f.field), std::string(498, 'p'));
        f.set("ab");
        EXPECT_STREQ(f.field, "ab");
        // Compares 499 raw bytes, 2 of text and 497 zeros. A string comparison would stop at the
        // first terminator and miss the tail of the longer value set before.
        EXPECT_EQ(std::string(f.field, 499), std::string("ab") + std::string(497, '\0'));
        // A null pointer is accepted and clears the field.
        f.set(nullptr);
        EXPECT_STREQ(f.field, "");
    }
}

TEST_F(Settings, ProxyPasswordIsNeverShownOrStoredInClear) {
    // This word records itself without the option permanently.
    EXPECT_EQ(run("set httpproxypw \"my secret\""), Lines{"(set httpproxypw preference recorded)"});
    EXPECT_STREQ(httpproxypw, "my secret");
    EXPECT_EQ(c("httpproxypw"), "*");
    Lines q = run("query network");
    ASSERT_FALSE(q.empty());
    // The password row is the last of the network group and shows a star in place of the value.
    EXPECT_EQ(q.back(), "        set httpproxypw     *");
    std::string rc = rcfile();
    // Looks for a piece of the password anywhere in the file, so that a copy in another entry
    // would be found too. The entry itself is recognised by the tilde that starts its stored form.
    EXPECT_EQ(rc.find("secret"), std::string::npos);
    EXPECT_NE(rc.find("internet httpproxy_pw ~"), std::string::npos);
    // Read back by the next start.
    sethttpproxypw("");
    load_set_prefs();
    // The variable was emptied before loading, so the plain text can only have been recovered from
    // the stored form.
    EXPECT_STREQ(httpproxypw, "my secret");
    // Given without a value, the word clears the password and removes its entry from the file
    // instead of storing an empty one.
    EXPECT_EQ(run("set httpproxypw"), Lines{"(set httpproxypw preference recorded)"});
    EXPECT_EQ(c("httpproxypw"), "");
    EXPECT_EQ(rcfile().find("httpproxy_pw"), std::string::npos);
    // Lines that set it are masked wherever a typed line is shown or kept.
    struct M {
        const char* line;
        const char* masked;  // null: not such a line
    };
    // Leading blanks, the short form se and prefixes with or without a colon are kept as typed.
    // Everything after the word becomes one blank and a star, so neither the quotes nor the length
    // of the password shows. A line without a value still counts as a match but has nothing to
    // mask. A longer word that merely begins the same way, or the word after another command, does
    // not match.
    const M ms[] = {
        {"set httpproxypw secret", "set httpproxypw *"},
        {"  se httpproxypw  \"a b\"", "  se httpproxypw *"},
        {"quietly set httpproxypw x", "quietly set httpproxypw *"},
        {"cap noi: set httpproxypw x", "cap noi: set httpproxypw *"},
        {"set httpproxypw", "set httpproxypw"},
        {"set httpproxyuser bob", nullptr},
        {"set httpproxypwx a", nullptr},
        {"display httpproxypw", nullptr},
    };
    for (const M& m : ms) {
        char out[100];
        int r = secret_mask_line(m.line, out, sizeof out);
        EXPECT_EQ(r, m.masked ? 1 : 0) << m.line;
        // The buffer is compared only after a match; the test makes no demand on its contents
        // otherwise.
        if (m.masked) {
            EXPECT_STREQ(out, m.masked) << m.line;
        }
    }
}

TEST_F(Settings, WindowSystemWords) {
    // With the console flag off, words that were irrelevant before take effect: reventries 4
    // printed a note in the console and is now held against a range. TearDown sets the flag back.
    dorir_console = 0;
    const Case cases[] = {
        {"set update_interval 200", {"update_interval must be between 0 and 100", "r(198);"}},
        {"set reventries 4, permanently", {"-set reventries- must be between 5 and 32000", "r(198);"}},
        {"set maxdb 4", {"maxdb must be between 5 and 500", "r(198);"}},
        {"set scrollbufsize 9999", {"scrollbufsize must be between 10000 and 500000", "r(198);"}},
        {"set scrollbufsize 20000", {"(set scrollbufsize will take effect the next time you launch Dorir)"}},
        {"set linegap 11", {"linegap must be between 0 and 10", "r(198);"}},
        {"set varlabelpos 20", {"(set varlabelpos preference recorded)"}},
        {"set eolchar dos", {"mac or unix required", "r(100);"}},
        {"set revkeyboard on, permanently", {"option permanently not allowed", "r(198);"}},
        {"set update_query on garbage", {"(set update_query preference recorded)"}},
        {"set odbcmgr iodbc", {"-set odbcmgr- not allowed; 'odbcmgr' not recognized", "r(199);"}},
        {"set conren", {"(-set conren- irrelevant in this version of Dorir)"}},
        {"set pollrate 7", {}},
    };
    check(cases, std::size(cases));
    EXPECT_EQ(poll_rate, 7);
    // Setting the poll rate also sets the slower one to ten times the value, here 7 and 70.
    EXPECT_EQ(poll_rate_rarely, 70);
    // These variables are not in TearDown's list, so they are put back here.
    poll_rate = poll_rate_rarely = 100;
    scrollbufsize = 32000;
    vlblpos = 32;
    // revwindow changes its flag before it insists on the option permanently.
    EXPECT_EQ(run("set revwindow float"), (Lines{"permanently option required", "r(100);"}));
    // The command above failed with r(100), yet the flag has changed, so a caller may not take the
    // error to mean that nothing happened.
    EXPECT_EQ(c("revwindow"), "float");
    EXPECT_EQ(run("set revwindow nofloat, permanently"),
              Lines{"(set revwindow preference recorded; restart required to take effect)"});
    EXPECT_EQ(run("set eolchar mac, permanently"), Lines{"(set eolchar preference recorded)"});
    EXPECT_EQ(c("eolchar"), "mac");
    // The choice is stored as a number, 0 for mac, under set_w and not under the set_c used for
    // the settings common to both modes.
    EXPECT_NE(rcfile().find("set_w eolchar 0\n"), std::string::npos);
    EXPECT_NE(rcfile().find("set_w update_query 1\n"), std::string::npos);
}

TEST_F(Settings, TypeAndLinesizeFollowTheVersion) {
    // byte and str5 are recognised as types, hence a message other than the one for an unknown
    // word such as real, but at version 10.1 they may not be the default type. At version 7 byte
    // is accepted.
    EXPECT_EQ(run("set type byte"), (Lines{"-set type- may not be set to byte; float and double are allowed", "r(198);"}));
    EXPECT_EQ(run("set type str5"), (Lines{"-set type- may not be set to str5; float and double are allowed", "r(198);"}));
    vernum = 700;
    EXPECT_EQ(run("set type byte"), Lines{});
    EXPECT_EQ(deftype, 251);
    vernum = 600;
    EXPECT_EQ(run("set linesize 30"), Lines{});
    // At version 6 a width below the minimum is raised to it: 30 becomes 40. At version 10.1 the
    // same command is refused with a range message.
    EXPECT_EQ(kdm_reswin->llen, 40);
    EXPECT_EQ(dorir_linewidth, 40);
    // The older two-word forms naming display or log write the same globals as the plain words.
    EXPECT_EQ(run("set display linesize 60"), Lines{});
    EXPECT_EQ(dorir_linewidth, 60);
    EXPECT_EQ(run("set log pagesize 30"), Lines{});
    EXPECT_EQ(dorir_pagesize, 30);
    EXPECT_EQ(run("set display"), r198);
    EXPECT_EQ(run("set display width 3"), (Lines{"width not allowed", "r(101);"}));
}

TEST_F(Settings, MoreSetsPagingOfTheStream) {
    EXPECT_EQ(run("set more 5"), Lines{});
    // Two values must move together: moretime keeps the number and the stream's moreon says
    // whether output is paged.
    EXPECT_EQ(moretime, 5);
    EXPECT_EQ(kdm_cur->moreon, 1);
    EXPECT_EQ(c("more"), "on") << "c(more) tells that the old set more # pages";
    EXPECT_EQ(run("set more off"), Lines{});
    EXPECT_EQ(kdm_cur->moreon, 0);
    EXPECT_EQ(run("set more on"), Lines{});
    EXPECT_EQ(kdm_cur->moreon, 1);
    EXPECT_EQ(c("more"), "on");
}

// ---- query ---------------------------------------------------------------------------------

TEST_F(Settings, QueryGroupsAndWords) {
    // The full listing opens with an empty line and closes with a rule as wide as the line size of
    // 79.
    Lines all = run("query");
    ASSERT_GT(all.size(), 20u);
    EXPECT_EQ(all.front(), "");
    EXPECT_EQ(all.back(), std::string(79, '-'));
    EXPECT_EQ(run("set"), all) << "set alone behaves as query";
    // The debug group stays out of the listing while dorir_debug is 0; naming it is then a syntax
    // error too, as the cases below show.
    for (const std::string& l : all) EXPECT_EQ(l.find("Debug"), std::string::npos);
    // A single group has its rule on top and no closing one, unlike the full listing.
    const Lines eff = {std::string(79, '-'), "    Efficiency settings", "        set adosize         1000       kilobytes",
                       "        set virtual         off"};
    EXPECT_EQ(run("query eff"), eff);
    EXPECT_EQ(run("query efficiency"), eff);
    // The group names have a shortest form: eff and out work, ef and ot do not. Querying pagesize
    // or sortseed prints nothing.
    const Case cases[] = {
        {"query ef", r198},
        {"query ot", r198},
        {"query debug", r198},
        {"query output extra", r198},
        {"query pagesize", {}},
        {"query sortseed", {}},
        {"query compilenumber", {"Compile number 559"}},
        {"query born", {"10 Jun 2010"}},
    };
    check(cases, std::size(cases));
    // The last case, born, leaves its date in S_1 as days since 1 January 1960: 50 years with 13
    // leap days make 18263, and 10 June is 160 days into 2010, giving 18423.
    EXPECT_STREQ(macptr("S_1"), "18423");
    Lines out = run("query out");
    // Checked with ASSERT because the lines below are read by index.
    ASSERT_EQ(out.size(), 9u);
    EXPECT_EQ(out[1], "    Output settings");
    EXPECT_EQ(out[2], "        set more            on");
    EXPECT_EQ(out[4], "        set dp              period     may be period or comma");
    EXPECT_EQ(out[5], "        set linesize        79         characters");
    EXPECT_EQ(out[8], "        set logtype         zazi       may be zazi or text");
    run("set more 5");
    // query shows the number given to set more, where c(more) says just on.
    EXPECT_EQ(run("query output")[2], "        set more            5");
    dorir_debug = 1;
    Lines dbg = run("query debug");
    ASSERT_GT(dbg.size(), 4u);
    EXPECT_EQ(dbg[1], "    Debug");
    // Counted from the end, so that rows added earlier in the group do not disturb the check. The
    // value is the default of matrind.
    EXPECT_EQ(dbg[dbg.size() - 4], "        set tol 0           1.00000e-19");
    EXPECT_EQ(dbg.back(), "        set tol r           1");
}

// ---- c() and creturn --------------------------------------------------------------------------

TEST_F(Settings, CValues) {
    struct C {
        const char* name;
        const char* value;
    };
    // Names are matched by case: version has a value and Version none, and alpha and ALPHA differ.
    // An unknown name gives an empty string, whereas a numeric value that does not apply, like
    // linegap in the console, gives a period.
    const C cs[] = {
        {"version", "10.1"},      {"dorir_version", "10.1"}, {"born_date", "10 Jun 2010"},
        {"flavor", "JZ"},         {"width", "0"},            {"N", "0"},
        {"maxiter", "16000"},     {"level", "95"},           {"type", "float"},
        {"memory", "10485760"},   {"matsize", "400"},        {"linesize", "79"},
        {"more", "on"},           {"rmsg", "off"},           {"httpproxypw", ""},
        {"Version", ""},          {"nosuch", ""},            {"byteorder", "lohi"},
        {"dirsep", "/"},          {"processors_mach", "."},  {"min_k", "2048"},
        {"osclass", "OSX.X8664"}, {"copycolor", ""},         {"linegap", "."},
        {"odbcmgr", "iodbc"},     {"eolchar", ""},           {"mode", ""},
        {"maxlong", "2147483620"}, {"maxint", "32740"},      {"namelen", "32"},
        {"max_N_theory", "2147483647"},
        {"alpha", "a b c d e f g h i j k l m n o p q r s t u v w x y z"},
        {"ALPHA", "A B C D E F G H I J K L M N O P Q R S T U V W X Y Z"},
        {"Wdays", "Sun Mon Tue Wed Thu Fri Sat"},
    };
    for (const C& x : cs) EXPECT_EQ(c(x.name), x.value) << x.name;
    const char* t;
    double v;
    // cfcn tells an unknown name from a known one by its return value, a difference the empty
    // string from c() cannot show.
    EXPECT_EQ(cfcn("Version", &t, &v), CFCN_NONE);
    EXPECT_EQ(cfcn("version", &t, &v), CFCN_NUMBER);
    EXPECT_EQ(v, 10.1);
    EXPECT_EQ(cfcn("eolchar", &t, &v), CFCN_NONE) << "not in dorir-wx";
    EXPECT_EQ(c("sysdir_qbnplus"), c("sysdir_plus"));
    // The emulated version changes what c() reports: the number is written without decimals when
    // there are none, and flavor gives another answer.
    vernum = 800;
    EXPECT_EQ(c("version"), "8");
    EXPECT_EQ(c("flavor"), "Dorvane");
    vernum = 1010;
    std::string date = c("current_date");
    // Stops here if the length is wrong, since single characters are read next. A day below 10 is
    // padded with a blank, so the first character is a blank or 1 to 3.
    ASSERT_EQ(date.size(), 11u);
    EXPECT_EQ(date[2], ' ');
    EXPECT_TRUE(date[0] == ' ' || (date[0] >= '1' && date[0] <= '3'));
    EXPECT_EQ(c("current_time").size(), 8u);
    dorir_console = 0;
    // The same names answer differently once the console flag is off; eolchar was unknown a moment
    // ago.
    EXPECT_EQ(c("eolchar"), "unix");
    EXPECT_EQ(c("odbcmgr"), "");
    EXPECT_EQ(c("copycolor"), "automatic");
    EXPECT_EQ(c("osclass"), "MACINTEL64");
    dorir_console = 1;
    // Cut to the buffer's size with ".." unless it is the macro length.
    char b[32];
    // A size of 20 leaves 19 characters and the terminator: 17 of the value and the two dots.
    EXPECT_STREQ(cfcnstr("alpha", b, 20), "a b c d e f g h i..");
    EXPECT_STREQ(cfcnstr("version", b, 20), "10.1");
    run("set httpproxypw abcdef");
    EXPECT_EQ(c("httpproxypw"), "*");
}

TEST_F(Settings, SetMacroFunction) {
    struct M {
        const char* words;
        const char* value;
        int rc;
    };
    // more gives the stored number 0 here, not the on that c(more) reports. Extra words, unknown
    // words and no word at all end in 198, as does the two-word form at version 10.1.
    const M ms[] = {
        {"more", "0", 0},    {"maxiter", "16000", 0}, {"level", "95", 0}, {"type", "float", 0},
        {"trace", "off", 0}, {"dp", "period", 0},     {"logtype", "zazi", 0},
        {"more x", "", 198}, {"nosuch", "", 198},     {"", "", 198},      {"display linesize", "", 198},
    };
    for (const M& m : ms) {
        settok(m.words);
        char dst[100] = "";
        testkit::capture().lines.clear();
        EXPECT_EQ(macsetfcn(dst), m.rc) << m.words;
        // The destination is checked only after success.
        if (!m.rc) {
            EXPECT_STREQ(dst, m.value) << m.words;
        }
    }
    vernum = 600;
    // At version 6 the older two-word form is accepted and reads dorir_pagesize.
    settok("log pagesize");
    char dst[100] = "";
    EXPECT_EQ(macsetfcn(dst), 0);
    EXPECT_STREQ(dst, "23");
    settok("on");
    // Asks whether a log is on. None has been opened, so the answer is off with a return code of
    // 0; without a word it is 198.
    EXPECT_EQ(maclogfcn(dst), 0);
    EXPECT_STREQ(dst, "off");
    vernum = 1010;
    settok("");
    EXPECT_EQ(maclogfcn(dst), 198);
}

TEST_F(Settings, CreturnList) {
    EXPECT_EQ(run("creturn"), r198);
    EXPECT_EQ(run("creturn list extra"), r198);
    Lines out = run("creturn list");
    auto has = [&](const std::string& line) {
        for (const std::string& l : out)
            if (l == line) return true;
        return false;
    };
    // Names are right-aligned so that the closing parentheses line up in column 23, and the
    // command that changes a value stands in parentheses at the right.
    EXPECT_TRUE(has("             c(version) = 10.1                       (version)"));
    EXPECT_TRUE(has("                  c(WX) = 1"));
    EXPECT_TRUE(has("           c(byteorder) = \"lohi\""));
    EXPECT_TRUE(has("              c(maxvar) = 5000                       (set maxvar)"));
    // The listing cuts long values to the same 17 characters and two dots as a buffer of 20.
    EXPECT_TRUE(has("               c(alpha) = \"a b c d e f g h i..\""));
    EXPECT_TRUE(has("         c(httpproxypw) = \"\"                         (set httpproxypw)"));
    // An indent of 4 and 75 dashes fill the line size of 79.
    EXPECT_TRUE(has("    " + std::string(75, '-')));
    for (const std::string& l : out) {
        EXPECT_EQ(l.find("c(mode)"), std::string::npos);
        EXPECT_EQ(l.find("c(eolchar)"), std::string::npos);
        EXPECT_EQ(l.find("c(compile_number)"), std::string::npos);
    }
    dorir_debug = 1;
    out = run("creturn list");
    EXPECT_TRUE(has("                c(di_g) = \"off\"                      (set gi_d)"));
    // Debug rows appear only with dorir_debug on. The command has two words, so the name in c()
    // joins them with an underscore.
    EXPECT_TRUE(has("               c(tol_r) = 1                          (set tol r)"));
}

// ---- memory settings -------------------------------------------------------------------------

TEST_F(Settings, MemoryWords) {
    // A successful set memory prints the memory report, 12 lines here. 100m is 100 x 1048576 =
    // 104857600 bytes.
    Lines rep = run("set memory 100m");
    EXPECT_EQ(totalmemory, 104857600u);
    ASSERT_EQ(rep.size(), 12u);
    EXPECT_EQ(rep[0], "");
    EXPECT_EQ(rep[1], "Current memory allocation");
    EXPECT_EQ(rep[4], "                    current                                 memory usage");
    EXPECT_EQ(rep[5], "    settable          value     description                 (1M = 1024k)");
    EXPECT_EQ(rep[6], "    " + std::string(68, '-'));
    EXPECT_EQ(rep[7].substr(0, 58), "    set maxvar         5000     max. variables allowed    ");
    EXPECT_EQ(rep[8], "    set memory          100M    max. data space                100.000M");
    EXPECT_EQ(rep[9], "    set matsize         400     max. RHS vars in models          1.254M");
    EXPECT_EQ(rep[10], std::string(60, ' ') + std::string(11, '-'));
    EXPECT_EQ(rep[11].size(), 71u) << "every amount ends in column 71";
    // A number without a unit means kilobytes: 1500 x 1024 = 1536000 bytes, which the last column
    // gives as 1.465M.
    EXPECT_EQ(run("set memory 1500")[8], "    set memory         1500k    max. data space                  1.465M");
    EXPECT_EQ(totalmemory, 1536000u);
    EXPECT_EQ(run("set memory 10m").size(), 12u);
    EXPECT_EQ(run("set memory 10m").size(), 12u) << "the size in force still prints the report";
    // Fixes the size at 4194304 for the relative changes that follow.
    run("set memory 4m");
    // 50 is read as 50k and is too small. With 4m in force, - 5m would go below zero and is
    // reported as too large with r(912).
    const Case cases[] = {
        {"set memory 50", {"value too small", "r(910);"}},
        {"set memory - 5m", {"value too large", "r(912);"}},
        {"set memory 0", r198},
        {"set memory", r198},
        {"set memory -", r198},
        {"set memory 1.5m", {"'1.5' found where integer expected", "r(198);"}},
        {"set memory 10m, nosuch", {"option nosuch not allowed", "r(198);"}},
        {"set maxvar 2047", {"# must be between 2048 and 32767", "r(198);"}},
        {"set maxvar 40000", {"# must be between 2048 and 32767", "r(198);"}},
        {"set maxvar x", {"'x' found where number expected", "r(198);"}},
        {"set matsize 9", {"matsize must be between 10 and 11000", "r(198);"}},
    };
    check(cases, std::size(cases));
    EXPECT_EQ(totalmemory, 4194304u);
    EXPECT_EQ(run("set memory + 1m").size(), 12u);
    // The plus sign adds to the size in force: 4194304 + 1048576 = 5242880.
    EXPECT_EQ(totalmemory, 5242880u);
    // The suffix b means bytes, so this asks for 100k, which is accepted where 50k was not.
    EXPECT_EQ(run("set memory 102400b").size(), 12u);
    EXPECT_EQ(run("set memory 10m, permanently").back(), "(set memory preference recorded)");
    EXPECT_EQ(run("set matsize 800, permanently").back(), "(set matsize preference recorded)");
    EXPECT_EQ(matsize, 800);
    EXPECT_EQ(run("set maxvar 6000, permanently").back(), "(set maxvar preference recorded)");
    // The size is stored in bytes whatever unit was typed, and the entries are sorted by name.
    EXPECT_EQ(rcfile(), "mem_wx_w matsize 800\nmem_wx_w maxvar 6000\nmem_wx_w memory 10485760\n");
    run("query memory");
    // retval_find must come first, because retval_get_as_double takes no name and reads the result
    // just found. A missing result gives -1, which none of the expected values equals.
    auto rs = [](const char* n) { return retval_find(n) ? retval_get_as_double() : -1.0; };
    // r(memory) is in kilobytes and r(m_memory) in bytes: 10240 x 1024 = 10485760.
    EXPECT_EQ(rs("memory"), 10240);
    EXPECT_EQ(rs("m_memory"), 10485760);
    EXPECT_EQ(rs("maxvar"), 6000);
    EXPECT_EQ(rs("matsize"), 800);
}

TEST_F(Settings, ObservationsCanOnlyBeAdded) {
    EXPECT_EQ(run("set obs 20"), Lines{"obs was 0, now 20"});
    EXPECT_EQ(run("set obs 25"), Lines{"obs was 20, now 25"});
    EXPECT_EQ(nobs, 25);
    // The lower limit is the current count. 10 is therefore refused, while 25 itself passes and
    // changes nothing.
    EXPECT_EQ(run("set obs 10"), (Lines{"obs must be between 25 and 1048573", "r(198);"}));
    EXPECT_EQ(run("set obs 25"), Lines{"obs was 25, now 25"});
    EXPECT_EQ(run("set obs 25 5"), (Lines{"varlist not allowed", "r(101);"}));
    EXPECT_EQ(nobs, 25);
    // Resizing would lose the data, so both commands stop with r(4) and leave the old size in
    // force.
    EXPECT_EQ(run("set memory 20m"), (Lines{"no; data in memory would be lost", "r(4);"}));
    EXPECT_EQ(run("set maxvar 6000"), (Lines{"no; data in memory would be lost", "r(4);"}));
    EXPECT_EQ(totalmemory, 10485760u);
    EXPECT_EQ(c("N"), "25");
}

TEST_F(Settings, NewObservationsAreMissingOrEmpty) {
    // A float of 4 bytes and a string of 5 make the width of 9 checked at the end.
    ASSERT_EQ(addvar("x", 254), 0);
    ASSERT_EQ(addvar("s", 5), 0);
    // The variables came in through addvar and not through a command, so i_nvar is brought level
    // with nvar here.
    i_nvar = nvar;
    EXPECT_EQ(run("set obs 2"), Lines{"obs was 0, now 2"});
    store(1, 1, 3.5);
    safe_sstore(2, 1, "abc");
    EXPECT_EQ(run("set obs 60000"), Lines{"obs was 2, now 60000"}) << "beyond the rows of the first partition";
    // Growing the dataset must keep the values already stored. 3.5 is exact in a float, so
    // equality is a fair test.
    EXPECT_EQ(dorir_data(1, 1), 3.5f);
    char b[8];
    EXPECT_STREQ(skorvi_data(2, 1, b), "abc");
    // Row 2 existed before the growth but x was never stored there, nor s; the other two rows are
    // new. Missing values sort at or above misval, hence the comparison with GE.
    for (int j : {2, 51400, 60000}) {
        EXPECT_GE(dorir_data(1, j), misval) << j;
        EXPECT_STREQ(skorvi_data(2, j, b), "") << j;
    }
    EXPECT_EQ(c("width"), "9");
    EXPECT_EQ(c("k"), "2");
    EXPECT_EQ(c("N"), "60000");
}

TEST_F(Settings, OldMemorySyntax) {
    EXPECT_EQ(run("set maxobs 1000 width 100").size(), 12u);
    // An observation costs its width and 4 bytes more, with 16 on top: (100 + 4) x 1000 + 16 =
    // 104016.
    EXPECT_EQ(totalmemory, 104016u);
    Lines out = run("set maxobs 1000");
    // Without a width there is no size to work out, so the command prints a note and no report.
    EXPECT_EQ(out, Lines{"(maxvar and maxobs no longer need be set with this version of Dorir)"});
    EXPECT_EQ(run("set maxobs 1000 colour 3"), (Lines{"colour not allowed", "r(101);"}));
    EXPECT_EQ(run("set old_maxvar 100 maxobs 2000").size(), 12u);
    EXPECT_EQ(totalmemory, 408016u) << "(2 x 100 + 4) bytes for each of 2000 observations and 16";
}

// ---- version -----------------------------------------------------------------------------------

TEST_F(Settings, VersionCommand) {
    EXPECT_EQ(run("version"), Lines{"version 10.1"});
    // The command also leaves the version as a numeric result.
    EXPECT_EQ(usresult[1], 10.1);
    Lines v = run("version 10.2");
    ASSERT_GE(v.size(), 3u);
    EXPECT_EQ(v[0], "this is version 10.1 of Dorir; it cannot run version 10.2 programs");
    // rfind with position 0 tests only how the line begins, leaving its ending open. The advice
    // depends on the major number: 10.2 is offered as an update, 11 as a purchase.
    EXPECT_EQ(v[1].rfind("     A free update to version 10.2 is available;", 0), 0u);
    EXPECT_EQ(v.back(), "r(9);");
    v = run("version 11");
    EXPECT_EQ(v[0], "this is version 10.1 of Dorir; it cannot run version 11.0 programs");
    EXPECT_EQ(v[1].rfind("     You can purchase the latest version of Dorir by visiting", 0), 0u);
    // A number below 1 is printed without its leading zero, yet typing .5 that way is a syntax
    // error.
    EXPECT_EQ(run("version 0.5")[0], "this is version 10.1 of Dorir; it cannot run version .5 programs");
    const Case cases[] = {
        {"version 101", r198},     {"version 8.253", r198}, {"version 1a", r198},
        {"version .5", r198},      {"version 9 x", r198},   {"version 10, born(32 Jun 2010)", {"\"32 Jun 2010\" invalid date", "r(198);"}},
    };
    check(cases, std::size(cases));
    EXPECT_EQ(vernum, 1010) << "a failing version command changes nothing";
    // The date asked for is one day later than the executable's own, 10 Jun 2010, so the command
    // fails with 9. The same date passes.
    EXPECT_EQ(run("version 10, born(11 Jun 2010)")[0], "you must update the Dorir executable to run this program");
    EXPECT_EQ(globalrc, 9);
    EXPECT_EQ(run("version 10, born(10 Jun 2010)"), Lines{});
    EXPECT_EQ(vernum, 1000);
    EXPECT_EQ(run("version 8.2"), Lines{});
    // vernum holds the version times 100, so 8.2 is 820 and 8. with nothing after the point is
    // 800.
    EXPECT_EQ(vernum, 820);
    EXPECT_EQ(mvmodern, 1);
    EXPECT_EQ(run("version 7"), Lines{});
    // Version 7 switches to the old treatment of missing values, while 8.2 left the modern one on.
    EXPECT_EQ(mvmodern, 0);
    EXPECT_EQ(run("version 8."), Lines{});
    EXPECT_EQ(vernum, 800);
    run("version 7");
    // Forces the mixed state, an old version with modern missing values, which a bare version
    // command must mention. The option missing reaches the same state by command.
    mvmodern = 1;
    EXPECT_EQ(run("version"), Lines{"version 7.0 (with modern treatment of missing values)"});
    EXPECT_EQ(run("version 7, missing"), Lines{});
    EXPECT_EQ(mvmodern, 1);
    EXPECT_EQ(run("version 10.1"), Lines{});
    // With a colon the version holds for the one command after it, and the previous one comes back
    // afterwards.
    EXPECT_EQ(run("version 9: version"), Lines{"version 9.0"});
    EXPECT_EQ(vernum, 1010);
    EXPECT_EQ(run("version 9, missing: version"), Lines{"version 9.0"});
    EXPECT_EQ(run("version 9: nosuchcmd"), (Lines{"unrecognized command:  nosuchcmd", "r(199);"}));
    // The version and the missing-value mode are restored even though the command behind the
    // prefix failed.
    EXPECT_EQ(vernum, 1010);
    EXPECT_EQ(mvmodern, 1);
}

// ---- assert, timers and the small commands ---------------------------------------------------------

TEST_F(Settings, Assert) {
    // No observations exist yet, so there is nothing to test. That is a note with code 0 unless
    // the option null turns it into r(8).
    EXPECT_EQ(run("assert 1==1"), Lines{"(null assertion)"});
    EXPECT_EQ(globalrc, 0);
    EXPECT_EQ(run("assert 1==1, null"), (Lines{"(null assertion)", "r(8);"}));
    EXPECT_EQ(run("assert"), (Lines{"invalid syntax", "r(198);"}));
    EXPECT_EQ(run("assert 1==1, nosuch"), (Lines{"option nosuch not allowed", "r(198);"}));
    // From here on the expression is really evaluated.
    run("set obs 5");
    EXPECT_EQ(run("assert 1==1"), Lines{});
    EXPECT_EQ(run("assert 2>3"), (Lines{"assertion is false", "r(9);"}));
    // rc0 keeps the message but returns 0.
    EXPECT_EQ(run("assert 2>3, rc0"), Lines{"assertion is false"});
    EXPECT_EQ(globalrc, 0);
    EXPECT_EQ(run("assert 1==1 in 2/3"), Lines{});
    // The condition selects no observation, so the false expression is never tested and the
    // assertion is null again.
    EXPECT_EQ(run("assert 1==0 if 0"), Lines{"(null assertion)"});
    EXPECT_EQ(run("capture assert 1==0"), Lines{});
    // capture swallows the output and the code, which remains available in captrc.
    EXPECT_EQ(captrc, 9);
    // quietly hides the message but not the r() line.
    EXPECT_EQ(run("quietly assert 1==0"), Lines{"r(9);"});
}

TEST_F(Settings, Timers) {
    auto rs = [](const char* n) { return retval_find(n) != 0; };
    EXPECT_EQ(run("timer clear"), Lines{});
    // Cleared timers are left out of the list, which then prints nothing and leaves no results
    // behind.
    EXPECT_EQ(run("timer list"), Lines{});
    EXPECT_FALSE(rs("t1"));
    EXPECT_FALSE(rs("nt1"));
    EXPECT_EQ(run("timer on 1"), Lines{});
    // Starting a timer that already runs is accepted and does not count as another start: the
    // report below still shows 1.
    EXPECT_EQ(run("timer on 1"), Lines{});
    EXPECT_EQ(run("timer off 1"), Lines{});
    // The time taken between on and off is the machine's; the layout of the line is fixed.
    Lines listed = run("timer list 1");
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_TRUE(std::regex_match(listed[0], std::regex(R"(   1: +[0-9]+\.[0-9]{2} / +1 = +[0-9]+\.[0-9]{4})"))) << listed[0];
    EXPECT_TRUE(rs("t1"));
    double secs, starts;
    stintvtimer_report(1, &secs, &starts);
    EXPECT_EQ(starts, 1);
    // 101 is beyond the last timer, and the report answers with a huge value instead of a count.
    // The commands below refuse 101 and 0 outright.
    stintvtimer_report(101, &secs, &starts);
    EXPECT_GE(starts, 1e300);
    EXPECT_EQ(run("timer clear 1"), Lines{});
    EXPECT_EQ(run("timer list 1"), Lines{});
    EXPECT_FALSE(rs("t1"));
    const Case cases[] = {
        {"timer on", r198},     {"timer on 101", r198}, {"timer off 0", r198},
        {"timer foo 1", r198},  {"timer on 1 2", r198}, {"timer", r198},
    };
    check(cases, std::size(cases));
}

TEST_F(Settings, SmallCommands) {
    const Case cases[] = {
        {"beep", {}},
        {"beep x", r198},
        {"more x", r198},
        {"more", {}},
        {"haver", {"haver is not supported on this platform.", "r(198);"}},
    };
    check(cases, std::size(cases));
    // setbreak returns the previous state, so this shows that checking was on.
    int prev = setbreak(0);
    EXPECT_EQ(prev, 1);
    stopflag = stopflag_val;  // a Break arriving while checking is off is parked
    altstopflag = altstopflag_val;
    EXPECT_EQ(stopflag, 0);
    EXPECT_EQ(setbreak(1), 0);
    // Turning checking on again delivers the parked Break. The flag is cleared afterwards, or
    // later commands would see a Break pending.
    EXPECT_EQ(stopflag, 1);
    stopflag = 0;
}
