// The preference store: the file format and its checks, the cache and its merge into the
// working copy, writing through ".new" and ".bak", the pref command, and the protection of
// stored secrets (with forms that earlier versions wrote).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>

#include "engine/data/dm.h"
#include "engine/kernel/prefprotect.h"
#include "engine/kernel/prefs.h"
#include "engine/data/results.h"
#include "files.h"
#include "harness.h"

using namespace dorir;
namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

namespace {

// Drives the preference store through its functions and through the pref command, then compares
// the bytes on disk with the text expected. Each test gets a scratch HOME, so the main store and
// the key file land there; other stores are opened by directory and file name in the same folder.
// Saves and deletions show in reads at once but reach the file when the store is written, so tests
// write before they read the file back. The main store, the command's slots in indir and HOME are
// shared by the whole process, so the fixture closes or restores them after each test.
std::string slurp(const fs::path& p) {
    // A file that cannot be opened gives "", the same as an empty one, so tests for absence use
    // fs::exists instead.
    std::ifstream f(p, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

void spit(const fs::path& p, const std::string& text) {
    // Replaces what the file held. Binary mode keeps "\r" and "\n" exactly as given, which the
    // line end and damage tests rely on.
    std::ofstream f(p, std::ios::binary);
    f << text;
}

// A scratch HOME holding the main store's directory, and a directory for other stores.
class Prefs : public ::testing::Test {
  protected:
    fs::path home;
    std::string oldhome;
    void SetUp() override {
        testkit::boot();
        home = testkit::scratchfolder("prefs");
        const char* h = std::getenv("HOME");
        oldhome = h ? h : "";
        ::setenv("HOME", home.c_str(), 1);
    }
    // Runs also when an ASSERT ended the test early. Stores are closed before their folder is
    // removed, and slots are set to null so that the next test finds them free. Stores that a test
    // opened itself with prefopen are not reached from here; the test closes them.
    void TearDown() override {
        close_prefs();
        for (prefstoredf*& s : indir) {
            prefclose(s);
            s = nullptr;
        }
        ::setenv("HOME", oldhome.c_str(), 1);
        fs::remove_all(home);
    }
    // The slash at the end matters: callers append file names directly, as in dir() + "t.rc".
    std::string dir() const { return home.string() + "/"; }
    // Passing a null default makes a missing key come back as null, shown here as "<absent>" so
    // that it can't be confused with a text. The buffer of 600 exceeds the longest text of 498, so
    // a length seen through this helper is the store's doing, and the result is copied into a
    // string before the buffer goes away.
    std::string get(prefstoredf* s, const char* sec, const char* key) {
        char b[600];
        const char* r = prefget(s, sec, key, nullptr, b, sizeof b);
        return r ? r : "<absent>";
    }
};

}  // namespace

TEST_F(Prefs, ProtectionRoundTripsOnlyForItsPurpose) {
    std::string form, back;
    ASSERT_EQ(pref_protect("s3cret pass", PROTECT_SECRET, &form), 0);
    EXPECT_EQ(form[0], '~');
    EXPECT_EQ(form.find("s3cret"), std::string::npos);
    // The form has to fit on one line of the store and pass as a single word to the pref command.
    EXPECT_EQ(form.find_first_of(" \r\n"), std::string::npos);
    EXPECT_EQ(pref_unprotect(form, PROTECT_SECRET, &back), 0);
    EXPECT_EQ(back, "s3cret pass");
    EXPECT_NE(pref_unprotect(form, PROTECT_USER, &back), 0);
    std::string tampered = form;
    // Picking 'B' when the character is already 'A' guarantees a real change, whatever the random
    // form holds there.
    tampered[5] = tampered[5] == 'A' ? 'B' : 'A';
    EXPECT_NE(pref_unprotect(tampered, PROTECT_SECRET, &back), 0);
    // The key file is private to its owner; two protections of one text differ.
    struct stat st;
    // Nothing in this test wrote a key file; the first pref_protect made it, with its folders,
    // under the scratch HOME.
    ASSERT_EQ(::stat((dir() + ".dorir10/console/dorir10.key").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    std::string form2;
    ASSERT_EQ(pref_protect("s3cret pass", PROTECT_SECRET, &form2), 0);
    EXPECT_NE(form, form2);
    // A text too long for a preference value cannot be protected; the longest that can gives a
    // form the store takes.
    EXPECT_NE(pref_protect(std::string(400, 'x'), PROTECT_SECRET, &form), 0);
    ASSERT_EQ(pref_protect(std::string(332, 'x'), PROTECT_SECRET, &form), 0);
    EXPECT_LE(form.size(), static_cast<size_t>(PREF_TEXT_MAX));
    EXPECT_EQ(pref_unprotect(form, PROTECT_SECRET, &back), 0);
    EXPECT_EQ(back, std::string(332, 'x'));
    EXPECT_NE(pref_protect(std::string(333, 'x'), PROTECT_SECRET, &form), 0);
}

// Forms that the earlier versions wrote, made by them under the key 0, 1, ..., 31: the proxy
// password "s3cret" as stored by "set httpproxypw", and "hello" as "pref encrypt" showed it.
constexpr const char* OLD_SECRET = "!ZIe3oULbvgjYkFZJtRg9w0M_5nXJ_eM6kZX8kh0JCvQQLA";
constexpr const char* OLD_USER = "!eHyA0yn9JA03Yu1-M5W5tuskLg1GdCUrO0dGEoNdCL_Q";

TEST_F(Prefs, FormsOfEarlierVersionsOpenAndTheStoredSecretIsRenewed) {
    std::string console = dir() + ".dorir10/console/";
    fs::create_directories(console);
    std::string key;
    // The key starts with a zero byte, so it is built and written as a std::string with its
    // length; as a C string it would end up empty.
    for (int i = 0; i < 32; i++) key += static_cast<char>(i);
    // The key must be in place before the first call that needs one, or the old forms would be
    // tried under a newly made key.
    spit(console + "dorir10.key", key);
    fs::permissions(console + "dorir10.key", fs::perms::owner_read | fs::perms::owner_write);
    std::string tampered = OLD_SECRET;
    tampered[10] = tampered[10] == 'A' ? 'B' : 'A';
    struct Case {
        std::string form;
        int purpose;
        const char* clear;  // null: the form does not open
    } cases[] = {
        {OLD_SECRET, PROTECT_SECRET, "s3cret"},
        {OLD_USER, PROTECT_USER, "hello"},
        {OLD_SECRET, PROTECT_USER, nullptr},  // the purpose is bound in the earlier form too
        {OLD_USER, PROTECT_SECRET, nullptr},
        {tampered, PROTECT_SECRET, nullptr},
        {std::string(OLD_SECRET).substr(0, 30), PROTECT_SECRET, nullptr},  // cut short
        {"!", PROTECT_SECRET, nullptr},
        {"~", PROTECT_SECRET, nullptr},
        {"~" + std::string(OLD_SECRET).substr(1), PROTECT_SECRET, nullptr},  // an earlier body under the new mark
    };
    for (const Case& c : cases) {
        std::string back;
        if (c.clear) {
            EXPECT_EQ(pref_unprotect(c.form, c.purpose, &back), 0) << c.form;
            EXPECT_EQ(back, c.clear);
        } else {
            EXPECT_NE(pref_unprotect(c.form, c.purpose, &back), 0) << c.form;
        }
    }
    EXPECT_EQ(testkit::run(std::string("pref decrypt ") + OLD_USER), Lines{"|hello|"});

    // A store holding the password in the earlier form has it in the current form once opened,
    // in the file as well; the next opening finds nothing to renew.
    spit(console + "dorir10.rc", std::string("internet httpproxy_pw ") + OLD_SECRET + "\ninternet httpproxyuser bob\n");
    // Opening the main store is what triggers the renewal; no save or write call follows before
    // the file is checked.
    open_prefs();
    ASSERT_NE(prefH, nullptr);
    std::string form = get(prefH, "internet", "httpproxy_pw");
    ASSERT_EQ(form[0], '~');
    std::string back;
    EXPECT_EQ(pref_unprotect(form, PROTECT_SECRET, &back), 0);
    EXPECT_EQ(back, "s3cret");
    // Read while the store is still open, so the renewal cannot have waited for close_prefs. The
    // neighbouring record must come through unchanged.
    EXPECT_EQ(slurp(console + "dorir10.rc"), "internet httpproxy_pw " + form + "\ninternet httpproxyuser bob\n");
    EXPECT_EQ(slurp(console + "dorir10.key"), key);
    close_prefs();
    open_prefs();
    // Protecting the same text twice gives different forms, so an equal form here shows that the
    // second opening did not protect the password again.
    EXPECT_EQ(get(prefH, "internet", "httpproxy_pw"), form);
    close_prefs();

    // A form that does not open is left as it was.
    spit(console + "dorir10.rc", "internet httpproxy_pw " + tampered + "\n");
    open_prefs();
    EXPECT_EQ(get(prefH, "internet", "httpproxy_pw"), tampered);
    EXPECT_EQ(slurp(console + "dorir10.rc"), "internet httpproxy_pw " + tampered + "\n");
    close_prefs();
}

TEST_F(Prefs, BlanksInNamesBecomeUnderscores) {
    prefstoredf* s = prefopen(dir().c_str(), "t.rc");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(prefsave(s, "my sec", "a b", "some text"), 0);
    EXPECT_EQ(get(s, "my sec", "a b"), "some text");
    // Blanks are replaced in lookups as well as in saves, so both spellings reach the same record.
    // The blank has to go from names because it separates section, key and text in the file; the
    // text comes last and may keep its blanks.
    EXPECT_EQ(get(s, "my_sec", "a_b"), "some text");
    ASSERT_EQ(prefwrite(s), 0);
    EXPECT_EQ(slurp(dir() + "t.rc"), "my_sec a_b some text\n");
    prefclose(s);
}

TEST_F(Prefs, NameAndTextLimits) {
    prefstoredf* s = prefopen(dir().c_str(), "t.rc");
    ASSERT_NE(s, nullptr);
    std::string s48(48, 's'), k48(48, 'k'), s49(49, 's');
    EXPECT_EQ(prefsave(s, s48.c_str(), k48.c_str(), "v"), 0);
    EXPECT_EQ(prefsave(s, s49.c_str(), k48.c_str(), "v"), 1);
    // 498 characters is the last length taken and 499 is refused with 1. A refused save stores
    // nothing, not a shortened text, as the lookup of "c" below shows.
    EXPECT_EQ(prefsave(s, "a", "b", std::string(498, 'x').c_str()), 0);
    EXPECT_EQ(prefsave(s, "a", "c", std::string(499, 'x').c_str()), 1);
    // A line feed in the text would split the record into two lines of the file.
    EXPECT_EQ(prefsave(s, "a", "d", "two\nlines"), 1);
    EXPECT_EQ(prefsave(s, "", "d", "v"), 1);
    EXPECT_EQ(get(s, "a", "c"), "<absent>");
    EXPECT_EQ(get(s, "a", "b").size(), 498u);
    prefclose(s);
}

TEST_F(Prefs, WritingKeepsOrderBackupAndOwnerOnlyMode) {
    spit(dir() + "t.rc", "a x 1\nb y 2\n");
    ::chmod((dir() + "t.rc").c_str(), 0644);
    prefstoredf* s = prefopen(dir().c_str(), "t.rc");
    ASSERT_NE(s, nullptr);
    // Saved first, yet it must land between "a x" and the old place of "b y": the file is ordered
    // by section and key, not by the time of saving.
    EXPECT_EQ(prefsave(s, "b", "a", "0"), 0);
    EXPECT_EQ(prefsave(s, "a", "x", "changed"), 0);
    EXPECT_EQ(prefdel(s, "b", "y"), 0);
    ASSERT_EQ(prefwrite(s), 0);
    EXPECT_EQ(slurp(dir() + "t.rc"), "a x changed\nb a 0\n");
    // The backup holds the file as it was before this write, and it too ends up with mode 0600
    // although the original was 0644.
    EXPECT_EQ(slurp(dir() + "t.rc.bak"), "a x 1\nb y 2\n");
    EXPECT_FALSE(fs::exists(dir() + "t.rc.new"));
    struct stat st;
    ASSERT_EQ(::stat((dir() + "t.rc").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat((dir() + "t.rc.bak").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // Nothing pending: writing again leaves the backup alone.
    spit(dir() + "t.rc.bak", "kept\n");
    EXPECT_EQ(prefwrite(s), 0);
    EXPECT_EQ(slurp(dir() + "t.rc.bak"), "kept\n");
    prefclose(s);
}

TEST_F(Prefs, DeletingAKeyThatLivesOnlyInTheFile) {
    // "sec" and "sed" are neighbours that differ in the last letter, so a deletion that ran past
    // the end of its section would show.
    spit(dir() + "t.rc", "sec k1 one\nsec k2 two\nsed k1 three\n");
    prefstoredf* s = prefopen(dir().c_str(), "t.rc");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(get(s, "sec", "k2"), "two");
    EXPECT_EQ(prefdel(s, "sec", "k2"), 0);
    // The deletion hides the record before any write, while the file still contains it.
    EXPECT_EQ(get(s, "sec", "k2"), "<absent>");
    ASSERT_EQ(prefwrite(s), 0);
    EXPECT_EQ(slurp(dir() + "t.rc"), "sec k1 one\nsed k1 three\n");
    // A whole section.
    EXPECT_EQ(prefdel(s, "sec", nullptr), 0);
    ASSERT_EQ(prefwrite(s), 0);
    EXPECT_EQ(slurp(dir() + "t.rc"), "sed k1 three\n");
    EXPECT_EQ(prefdel(s, "nosuch", nullptr), 1);
    prefclose(s);
}

TEST_F(Prefs, DamagedFilesAreMovedAsideAndEmptyFilesRemoved) {
    struct Case {
        const char* what;
        std::string content;
    };
    // The two length cases lie just past the limits: "a x " plus 691 is a line of 695, one more
    // than the 694 accepted further down, and names of 50 and 47 make 98 with their blank, against
    // 97 for two names of 48.
    const Case cases[] = {
        {"out of order", "b x 1\na x 2\n"},
        {"duplicate", "a x 1\na x 2\n"},
        {"no blank", "abc\n"},
        {"no line end at the end", "a x 1\nb x 2"},
        {"line too long", "a x " + std::string(691, 'v') + "\n"},
        {"names too long", std::string(50, 's') + " " + std::string(47, 'k') + " v\n"},
    };
    for (const Case& c : cases) {
        spit(dir() + "t.rc", c.content);
        // Clears the result of the previous round, so the ".bad" file compared below comes from
        // this opening.
        fs::remove(dir() + "t.rc.bad");
        prefstoredf* s = prefopen(dir().c_str(), "t.rc");
        ASSERT_NE(s, nullptr) << c.what;
        EXPECT_FALSE(fs::exists(dir() + "t.rc")) << c.what;
        EXPECT_EQ(slurp(dir() + "t.rc.bad"), c.content) << c.what;
        // Several of these contents do hold a record "a x"; it must not be served from a damaged
        // file. The store itself still opens, as an empty one.
        EXPECT_EQ(get(s, "a", "x"), "<absent>") << c.what;
        prefclose(s);
    }
    // The longest line allowed and a section and key of 96 characters are no damage.
    std::string ok = std::string(48, 's') + " " + std::string(48, 'k') + " v\n" + "t x " + std::string(690, 'v') + "\n";
    spit(dir() + "t.rc", ok);
    prefstoredf* s = prefopen(dir().c_str(), "t.rc");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(get(s, "t", "x").size(), 498u) << "a longer text is cut to 498 characters";
    EXPECT_EQ(get(s, std::string(48, 's').c_str(), std::string(48, 'k').c_str()), "v");
    prefclose(s);
    // A file of zero bytes is deleted at opening.
    spit(dir() + "t.rc", "");
    s = prefopen(dir().c_str(), "t.rc");
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(fs::exists(dir() + "t.rc"));
    prefclose(s);
}

TEST_F(Prefs, LineEndsOfAnyKindAndKeysWithoutText) {
    // One file mixes "\r\n", a lone "\r" and "\n". The last record has a key but no text, which
    // reads as absent and so yields the caller's default.
    spit(dir() + "t.rc", "a x 1\r\nb y 2\rc z\n");
    prefstoredf* s = prefopen(dir().c_str(), "t.rc");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(get(s, "a", "x"), "1");
    EXPECT_EQ(get(s, "b", "y"), "2");
    EXPECT_EQ(get(s, "c", "z"), "<absent>");
    char b[16];
    EXPECT_STREQ(prefget(s, "c", "z", "dflt", b, sizeof b), "dflt");
    // With room for one byte only the terminator fits: the result is "", not the default, because
    // the key exists.
    EXPECT_STREQ(prefget(s, "a", "x", "dflt", b, 1), "");
    prefclose(s);
}

TEST_F(Prefs, CacheOverflowMergesAndEveryValueReadsBack) {
    prefstoredf* s = prefopen(dir().c_str(), "t.rc");
    ASSERT_NE(s, nullptr);
    // Keys in descending order so that every insertion shifts the cache's order.
    for (int i = 201; i >= 1; i--) {
        std::string k = "key" + std::to_string(i);
        ASSERT_EQ(prefsave(s, "sec", k.c_str(), ("value" + std::to_string(i)).c_str()), 0) << i;
    }
    EXPECT_TRUE(s->t_exists) << "the 201st key merged the cache into the working copy";
    // The merge takes entries out of the cache, so it holds fewer than were saved. The reads that
    // follow must find each value whether it now sits in the cache or in the working copy.
    EXPECT_LT(s->cache.n, 201);
    for (int i = 1; i <= 201; i++)
        EXPECT_EQ(get(s, "sec", ("key" + std::to_string(i)).c_str()), "value" + std::to_string(i)) << i;
    ASSERT_EQ(prefwrite(s), 0);
    prefclose(s);
    // Reopened, the file is read by bisection.
    s = prefopen(dir().c_str(), "t.rc");
    ASSERT_NE(s, nullptr);
    for (int i = 1; i <= 201; i++)
        EXPECT_EQ(get(s, "sec", ("key" + std::to_string(i)).c_str()), "value" + std::to_string(i)) << i;
    // The four misses fall off both ends of the file: "aaa" and "key0" sort before the first
    // record, "key999" and "zzz" after the last.
    EXPECT_EQ(get(s, "sec", "key0"), "<absent>");
    EXPECT_EQ(get(s, "sec", "key999"), "<absent>");
    EXPECT_EQ(get(s, "aaa", "x"), "<absent>");
    EXPECT_EQ(get(s, "zzz", "x"), "<absent>");
    prefclose(s);
}

TEST_F(Prefs, BisectionFindsEveryRecordOfALargeFile) {
    std::string content;
    std::vector<std::string> keys;
    for (int i = 0; i < 3000; i++) {
        char k[32];
        // Zero padding makes text order equal to number order. Without it "k10" would follow "k9"
        // and the file would be moved aside as out of order.
        std::snprintf(k, sizeof k, "k%05d", i);
        keys.emplace_back(k);
        // Text lengths run from 1 to 300 and start over: record 299 has 300 characters, record 300
        // has 1. Uneven lines mean that a probe by byte position lands at varying places within
        // records.
        content += std::string("s ") + k + " " + std::string(static_cast<size_t>(i % 300), 'v') + "t\n";
    }
    spit(dir() + "t.rc", content);
    prefstoredf* s = prefopen(dir().c_str(), "t.rc");
    ASSERT_NE(s, nullptr);
    for (int i = 0; i < 3000; i++) EXPECT_EQ(get(s, "s", keys[static_cast<size_t>(i)].c_str()).size(), (i % 300) + 1u) << i;
    // Sorts between k00000 and k00001 and begins like an existing key, so a match on the prefix
    // alone would be caught.
    EXPECT_EQ(get(s, "s", "k00000a"), "<absent>");
    prefclose(s);
}

TEST_F(Prefs, MainStoreLivesUnderHome) {
    open_prefs();
    ASSERT_NE(prefH, nullptr);
    EXPECT_EQ(prefsavenint("set_c", "maxiter", 100), 0);
    EXPECT_EQ(write_prefs(), 0);
    EXPECT_EQ(slurp(dir() + ".dorir10/console/dorir10.rc"), "set_c maxiter 100\n");
    EXPECT_EQ(prefgetnint("set_c", "maxiter", 5), 100);
    EXPECT_EQ(prefgetnint("set_c", "nosuch", 5), 5);
    // 8589934592 needs more than 32 bits, so a cut to 32 bits on the way in or out would give 0.
    EXPECT_EQ(prefsaveupint("mem_wx_w", "memory", 4294967296ul * 2), 0);
    EXPECT_EQ(prefgetupint("mem_wx_w", "memory", 1), 8589934592ul);
    struct stat st;
    ASSERT_EQ(::stat((dir() + ".dorir10/console").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    close_prefs();
    ::unsetenv("HOME");
    open_prefs();
    EXPECT_EQ(prefH, nullptr) << "without HOME there is no main store";
    // With no main store a save reports 1 instead of using a null store.
    EXPECT_EQ(prefsavenint("set_c", "maxiter", 100), 1);
}

TEST_F(Prefs, PrefCommand) {
    std::string d = dir();
    Lines out = testkit::run("pref open " + d + " p.rc");
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].rfind("prefopen(basedir, basename) = ", 0), 0u);
    // The number is the slot in indir, and the subcommands that follow name the store by it.
    EXPECT_EQ(out[1], "(refer to as 0)");
    EXPECT_EQ(testkit::run("pref save 0 \"my sec\" key \"a text\""), Lines{});
    EXPECT_EQ(testkit::run("pref get 0 my_sec key"), Lines{"|a text|"});
    EXPECT_STREQ(rmacfind("s"), "a text");
    EXPECT_EQ(testkit::run("pref get 0 my_sec nokey"), Lines{"||"});
    // The failed lookup also drops the macro s, so the text from the earlier get cannot be taken
    // for the new result.
    EXPECT_EQ(rmacfind("s"), nullptr);
    // The cpos of 18 equals 7 + 4 + 7: "my_sec", "key" and "a text", each with one closing byte.
    EXPECT_EQ(testkit::run("pref cache 0"), (Lines{"n=1  cpos=18", "0. 0 |my_sec| |key| |a text|"}));
    Lines dump = testkit::run("pref dump 0");
    ASSERT_EQ(dump.size(), 11u);
    EXPECT_EQ(dump[1], "   basedir:  |" + d + "|");
    EXPECT_EQ(dump[2], "  basefile:  |p.rc|");
    // The saved value is still in the cache, so no file exists until "pref write".
    EXPECT_EQ(dump[3], "fileexists:  0");
    EXPECT_EQ(dump[9], "         n:  1");
    EXPECT_EQ(testkit::run("pref write 0"), Lines{});
    EXPECT_EQ(slurp(d + "p.rc"), "my_sec key a text\n");
    EXPECT_EQ(testkit::run("pref close 0"), Lines{});
    EXPECT_EQ(indir[0], nullptr);
    // Slots and malformed requests.
    EXPECT_EQ(testkit::run("pref get 0 a b"), (Lines{"invalid syntax", "r(198);"}));
    EXPECT_EQ(testkit::run("pref get 3 a b"), (Lines{"invalid syntax", "r(198);"}));
    EXPECT_EQ(testkit::run("pref frobnicate"), (Lines{"invalid syntax", "r(198);"}));
    // Slot 0 was freed above, so three openings fill the table and the fourth is refused. Several
    // slots may refer to the same file.
    for (int i = 0; i < 3; i++) testkit::run("pref open " + d + " p.rc");
    EXPECT_EQ(testkit::run("pref open " + d + " p.rc"), (Lines{"too many stored values", "invalid syntax", "r(198);"}));
    EXPECT_EQ(testkit::run("pref save 1 s k " + std::string(499, 'x')), (Lines{"invalid syntax", "r(198);"}));
}

TEST_F(Prefs, PrefEncryptDecryptNeverRevealsAStoredSecret) {
    Lines enc = testkit::run("pref encrypt hello");
    ASSERT_EQ(enc.size(), 2u);
    ASSERT_GT(enc[1].size(), 1u);
    // The form is printed twice, between bars and bare; the bare line can be passed straight to
    // "pref decrypt".
    EXPECT_EQ(enc[0], "|" + enc[1] + "|");
    EXPECT_EQ(testkit::run("pref decrypt " + enc[1]), Lines{"|hello|"});
    std::string stored;
    ASSERT_EQ(pref_protect("proxypass", PROTECT_SECRET, &stored), 0);
    // The command opens forms made for PROTECT_USER. A form made for PROTECT_SECRET fails with the
    // same answer as a word that was never protected, so a password copied out of the store is not
    // shown.
    EXPECT_EQ(testkit::run("pref decrypt " + stored), (Lines{"FAILURE", "r(4039);"}));
    EXPECT_EQ(testkit::run("pref decrypt notprotected"), (Lines{"FAILURE", "r(4039);"}));
    ::unsetenv("HOME");
    // The key file lives under HOME, so without HOME the command fails rather than printing the
    // text unprotected.
    EXPECT_EQ(testkit::run("pref encrypt hello"), (Lines{"FAILURE", "r(4039);"}));
}
