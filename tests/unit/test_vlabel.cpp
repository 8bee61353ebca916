// The value-label store (sets as the dataset file lays them out, lookups, insertion, removal,
// the next free code, the label save lines), the label languages kept in characteristics, the
// characteristic store's failure path and the observation compaction of drop and keep.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "datakit.h"
#include "engine/data/chars.h"
#include "engine/data/dm.h"
#include "engine/data/drop.h"
#include "engine/data/langs.h"
#include "engine/data/vartype.h"
#include "engine/data/vlabel.h"
#include "files.h"
#include "harness.h"

using namespace dorir;

namespace {

struct entry {
    i32 off;
    i32 val;
    std::string text;
};

// The entries of a set in stored order.
std::vector<entry> entries(const void* set) {
    std::vector<entry> out;
    const char* p = static_cast<const char*>(set);
    i32 n, t;
    std::memcpy(&n, p, 4);
    std::memcpy(&t, p + 4, 4);
    for (i32 i = 0; i < n; i++) {
        entry e;
        std::memcpy(&e.off, p + 8 + 4 * i, 4);
        std::memcpy(&e.val, p + 8 + 4 * (n + i), 4);
        e.text = p + 8 + 8 * n + e.off;
        out.push_back(e);
    }
    return out;
}

// A set name built from (value, text) pairs inserted in the order given.
void* build(const char* name, const std::vector<std::pair<double, const char*>>& pairs) {
    void* set = vlallocate(name, 0, 0);
    for (auto [x, t] : pairs) {
        int at = vlfindval(set, nullptr, 0, x);
        EXPECT_LT(at, 0);
        set = vladdlab(set, ~at, t, x);
        EXPECT_NE(set, nullptr);
    }
    return set;
}

class VlabelStore : public ::testing::Test {
protected:
    void SetUp() override { datakit::cleardata(); }
    void TearDown() override {
        dm_failat = 0;
        datakit::cleardata();
    }
};

}  // namespace

// Texts go to the end of the text area in the order added; values stay ascending.
TEST_F(VlabelStore, InsertionKeepsValuesSortedAndTextsInOrderAdded) {
    void* s = build("abc", {{1, "a"}, {3, "c"}, {2, "b"}});
    std::vector<entry> e = entries(s);
    ASSERT_EQ(e.size(), 3u);
    EXPECT_EQ(e[0].val, 1);
    EXPECT_EQ(e[1].val, 2);
    EXPECT_EQ(e[2].val, 3);
    EXPECT_EQ(e[0].off, 0);
    EXPECT_EQ(e[1].off, 4);
    EXPECT_EQ(e[2].off, 2);
    EXPECT_EQ(dmheader(s)->length, 8 + 8 * 3 + 6);
    s = vlrmlab(s, 1);
    e = entries(s);
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[0].text, "a");
    EXPECT_EQ(e[1].text, "c");
    EXPECT_EQ(e[1].off, 2);
    EXPECT_EQ(vlfind("abc"), s);
    // The last entry removed leaves an empty set, not none.
    s = vlrmlab(vlrmlab(s, 0), 0);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(vlgetcount("abc"), 0);
}

TEST_F(VlabelStore, LookupsByValueAndText) {
    void* s = build("s", {{1, "one"}, {3, "three"}, {extmisval(1), "dot a"}});
    struct {
        double x;
        int pos;
    } finds[] = {{2, -2}, {0, -1}, {5, -3}, {3, 1}, {2.7, -2}, {1.9, 0}, {extmisval(1), 2}};
    for (auto c : finds) EXPECT_EQ(vlfindval(s, nullptr, 0, c.x), c.pos) << c.x;
    EXPECT_EQ(vlfindval(nullptr, nullptr, 0, 1), -1);
    // Only integers and .a-.z carry labels.
    EXPECT_STREQ(vlfindzval(s, 1), "one");
    EXPECT_EQ(vlfindzval(s, 1.9), nullptr);
    EXPECT_STREQ(vlfindzval(s, extmisval(1)), "dot a");
    EXPECT_EQ(vlfindzval(s, misval), nullptr);
    EXPECT_EQ(vlsearch(s, "three"), 3);
    EXPECT_EQ(vlsearch(s, "Three"), misval);
    EXPECT_EQ(vlsearch(s, "dot a"), extmisval(1));
    char buf[4];
    EXPECT_EQ(vlfindval(s, buf, sizeof buf, 3), 1);
    EXPECT_STREQ(buf, "thr");
}

TEST_F(VlabelStore, LabelableValues) {
    for (double x : {-2147483647.0, 2147483620.0, 0.0, extmisval(26), extmisval(1)}) EXPECT_EQ(vlable(0, x), 0) << x;
    for (double x : {misval, 2147483621.0, 1.5, -2147483648.0}) EXPECT_EQ(vlable(0, x), 198) << x;
    testkit::printed();
    EXPECT_EQ(vlable(1, 1.5), 198);
    EXPECT_EQ(testkit::printed(), datakit::Lines({"may not label 1.5"}));
}

TEST_F(VlabelStore, Summary) {
    struct {
        std::vector<std::pair<double, const char*>> pairs;
        double min, max;
        int hasemiss, k;
    } cases[] = {
        {{{1, "a"}, {5, "b"}, {extmisval(1), "c"}, {extmisval(2), "d"}}, 1, 5, 1, 4},
        {{{extmisval(1), "c"}}, misval, misval, 1, 1},
        {{{-3, "a"}, {7, "b"}}, -3, 7, 0, 2},
        {{}, misval, misval, 0, 0},
    };
    int i = 0;
    for (auto& c : cases) {
        std::string name = "s" + std::to_string(i++);
        void* s = build(name.c_str(), c.pairs);
        double mn, mx;
        int he, k;
        vlinfo(s, &mn, &mx, &he, &k);
        EXPECT_EQ(mn, c.min) << name;
        EXPECT_EQ(mx, c.max) << name;
        EXPECT_EQ(he, c.hasemiss) << name;
        EXPECT_EQ(k, c.k) << name;
    }
}

// The next code follows the largest value; a set whose largest value leaves no labelable code
// above it is refused and left as it was (it would otherwise lose its ascending order).
TEST_F(VlabelStore, NextCode) {
    EXPECT_EQ(vladdcode("fresh", "x"), 1);
    EXPECT_EQ(vladdcode("fresh", "y"), 2);
    EXPECT_EQ(vlsearch(vlfind("fresh"), "y"), 2);
    build("neg", {{-3, "a"}, {-1, "b"}});
    EXPECT_EQ(vladdcode("neg", "c"), 1);
    EXPECT_EQ(vladdcode("", "c"), 0);
    EXPECT_EQ(vlrc, 0);
    for (double top : {2147483620.0, extmisval(26), extmisval(1)}) {
        dmzap(DM_VLABEL);
        build("top", {{1, "a"}, {top, "b"}});
        EXPECT_EQ(vladdcode("top", "c"), 0) << top;
        EXPECT_EQ(vlrc, 912);
        EXPECT_EQ(vlgetcount("top"), 2);
    }
    build("fits", {{2147483619.0, "a"}});
    EXPECT_EQ(vladdcode("fits", "b"), 2147483620);
}

// A run of codes added in one copy, and the codes a reading's text index gives new texts and
// adds at its end, give exactly what one vladdcode a text gives: the same codes, texts and
// entries, and the same stop (code, count) with the texts before it kept.
TEST_F(VlabelStore, RunOfCodesMatchesOneCodeAText) {
    struct {
        const char* label;
        std::vector<std::pair<double, const char*>> start;  // empty: no set; {{0, null}}: an empty set
        int texts;
        int wantrc;
    } cases[] = {
        {"no set", {}, 5, 0},
        {"empty set", {{0, nullptr}}, 4, 0},
        {"negative values", {{-3, "a"}, {-1, "b"}}, 3, 0},
        {"after 10", {{2, "a"}, {10, "b"}}, 6, 0},
        {"near the top", {{2147483617.0, "a"}}, 5, 912},
        {"at the top", {{2147483620.0, "a"}}, 2, 912},
        {"extended missing", {{1, "a"}, {extmisval(3), "z"}}, 2, 912},
    };
    for (auto& c : cases) {
        std::vector<std::string> texts;
        for (int k = 0; k < c.texts; k++) texts.push_back("t" + std::to_string(k));
        std::vector<std::string_view> views(texts.begin(), texts.end());
        std::vector<std::vector<entry>> got(3);
        std::vector<int> firsts(3), counts(3), rcs(3);
        for (int way = 0; way < 3; way++) {
            dmzap(DM_VLABEL);
            if (!c.start.empty()) {
                if (c.start[0].second) build("l", c.start);
                else vlallocate("l", 0, 0);
            }
            if (way == 0) {
                firsts[0] = 0;
                counts[0] = 0;
                for (const std::string& t : texts) {
                    int code = vladdcode("l", t.c_str());
                    if (!code) break;
                    if (!counts[0]) firsts[0] = code;
                    counts[0]++;
                }
            } else if (way == 1) {
                firsts[1] = vladdcodes("l", views, &counts[1]);
            } else {
                // each text given twice: the second time it has its code already
                vltxtindex idx;
                firsts[2] = 0;
                counts[2] = 0;
                int stop = 0;
                for (const std::string& t : texts) {
                    const int code = idx.newcode("l", t);
                    if (!code) {
                        stop = vlrc;
                        break;
                    }
                    EXPECT_EQ(idx.newcode("l", t), code) << c.label << t;
                    if (!counts[2]) firsts[2] = code;
                    counts[2]++;
                }
                EXPECT_EQ(idx.addnew(), 0) << c.label;
                vlrc = stop;
            }
            rcs[way] = vlrc;
            if (void* set = vlfind("l")) got[static_cast<size_t>(way)] = entries(set);
            else got[static_cast<size_t>(way)].clear();
            EXPECT_EQ(vlgetcount("l") < 0, c.start.empty() && counts[way] == 0) << c.label;
        }
        EXPECT_EQ(rcs[0], c.wantrc) << c.label;
        for (size_t way = 1; way < 3; way++) {
            EXPECT_EQ(rcs[way], rcs[0]) << c.label << way;
            EXPECT_EQ(firsts[way], firsts[0]) << c.label << way;
            EXPECT_EQ(counts[way], counts[0]) << c.label << way;
            ASSERT_EQ(got[way].size(), got[0].size()) << c.label << way;
            for (size_t i = 0; i < got[0].size(); i++) {
                EXPECT_EQ(got[way][i].val, got[0][i].val) << c.label << i;
                EXPECT_EQ(got[way][i].off, got[0][i].off) << c.label << i;
                EXPECT_EQ(got[way][i].text, got[0][i].text) << c.label << i;
            }
        }
        if (void* set = vlfind("l")) {
            EXPECT_TRUE(vlsetok(static_cast<const char*>(set), dmheader(set)->length)) << c.label;
        }
    }
    // The count limit stops a run where one add a text would stop.
    void* s = vlallocate("big", VL_MAXN - 2, VL_MAXN - 2);
    char* p = static_cast<char*>(s);
    for (i32 i = 0; i < VL_MAXN - 2; i++) {
        std::memcpy(p + 8 + 4 * i, &i, 4);
        std::memcpy(p + 8 + 4 * (VL_MAXN - 2 + i), &i, 4);
        p[8 + 8 * (VL_MAXN - 2) + i] = 0;
    }
    int added = 0;
    EXPECT_EQ(vladdcodes("big", {"u", "v", "w", "x"}, &added), VL_MAXN - 2);
    EXPECT_EQ(added, 2);
    EXPECT_EQ(vlrc, 134);
    EXPECT_EQ(vlgetcount("big"), VL_MAXN);
    // and so does the count limit on the codes a reading gives
    vltxtindex idx;
    EXPECT_EQ(idx.newcode("big", "y"), 0);
    EXPECT_EQ(vlrc, 134);
}

// The text index answers as the linear lookup does (the first entry of a repeated text wins)
// and follows a set that grows by codes at its end.
TEST_F(VlabelStore, TextIndexAnswersAsTheLinearLookup) {
    void* s = build("s", {{4, "dup"}, {1, "one"}, {9, "dup"}, {extmisval(2), "dot b"}, {-5, ""}});
    vltxtindex idx;
    for (const char* t : {"dup", "one", "dot b", "", "none", "DUP", "du"}) {
        double a = -1, b = -1;
        EXPECT_EQ(idx.find(s, t, &a), vlfindtxt(s, t, &b)) << t;
        EXPECT_EQ(a, b) << t;
    }
    double x = 0;
    EXPECT_EQ(idx.find(nullptr, "dup", &x), 1);
    const int code = vladdcode("s", "new");
    void* grown = vlfind("s");
    idx.added(s, grown, "new", code);
    EXPECT_EQ(idx.find(grown, "new", &x), 0);
    EXPECT_EQ(x, code);
    EXPECT_EQ(idx.find(grown, "dup", &x), 0);
    EXPECT_EQ(x, 4);
}

TEST_F(VlabelStore, FullSetAndMissingMemory) {
    void* s = vlallocate("full", VL_MAXN, VL_MAXN);
    ASSERT_NE(s, nullptr);
    char* p = static_cast<char*>(s);
    for (i32 i = 0; i < VL_MAXN; i++) {
        std::memcpy(p + 8 + 4 * i, &i, 4);
        std::memcpy(p + 8 + 4 * (VL_MAXN + i), &i, 4);
        p[8 + 8 * VL_MAXN + i] = 0;
    }
    EXPECT_EQ(vladdlab(s, VL_MAXN, "x", VL_MAXN), nullptr);
    EXPECT_EQ(vlrc, 134);
    testkit::printed();
    EXPECT_EQ(vlwhy(), 134);
    EXPECT_EQ(testkit::printed(), datakit::Lines({"too many values"}));
    // No memory: the set stays as it was.
    void* t = build("t", {{1, "a"}});
    dm_failat = 1;
    EXPECT_EQ(vladdlab(t, 1, "b", 2), nullptr);
    EXPECT_EQ(vlrc, 950);
    EXPECT_EQ(vlgetcount("t"), 1);
    testkit::printed();
}

// The saved lines read back exactly: $ and ` are escaped; texts that cannot be written so are
// found before anything is written.
TEST_F(VlabelStore, SaveLines) {
    build("ok", {{1, "cost $5"}, {2, "a `b' c"}, {3, "nested `\"quotes\"' in"}, {extmisval(1), "back\\slash"}});
    EXPECT_EQ(vlunsaveable(vlfind("ok")), -1);
    std::string path;
    int fd = testkit::scratchfile("vlsave", &path);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(vlwrite(fd, vlfind("ok")), 0);
    close(fd);
    FILE* f = std::fopen(path.c_str(), "r");
    std::string text;
    for (int c; (c = std::fgetc(f)) != EOF;) text += static_cast<char>(c);
    std::fclose(f);
    unlink(path.c_str());
    EXPECT_EQ(text,
              "label define ok 1 `\"cost \\$5\"', modify\n"
              "label define ok 2 `\"a \\`b' c\"', modify\n"
              "label define ok 3 `\"nested \\`\"quotes\"' in\"', modify\n"
              "label define ok .a `\"back\\slash\"', modify\n");
    const char* bad[] = {"line\nbreak", "tab\there", "a \\$ b", "a \\` b", "two \\\\ back", "open `\" only",
                         "close \"' only", "\"' then `\""};
    for (const char* t : bad) {
        dmzap(DM_VLABEL);
        build("bad", {{1, "fine"}, {2, t}});
        EXPECT_EQ(vlunsaveable(vlfind("bad")), 1) << t;
    }
}

TEST_F(VlabelStore, OldTablesAndLayoutChecks) {
    const i16 values[] = {3, 1, 3};
    ASSERT_EQ(vloldvlab("old", 3, values, "three\0\0\0one\0\0\0\0\0again\0\0\0"), 0);
    std::vector<entry> e = entries(vlfind("old"));
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[0].text, "one");
    EXPECT_EQ(e[1].text, "three");
    void* s = vlfind("old");
    EXPECT_TRUE(vlsetok(static_cast<const char*>(s), dmheader(s)->length));
    EXPECT_FALSE(vlsetok(static_cast<const char*>(s), dmheader(s)->length - 1));
}

// ---- languages -------------------------------------------------------------------------------

TEST_F(VlabelStore, LanguagesLiveInCharacteristics) {
    datakit::mkvar("x");
    EXPECT_EQ(mll_current(), "default");
    std::string buf(CHARLEN, '\0');
    EXPECT_STREQ(charload("_dta", "_lang_list", buf), "default");
    charsave("_dta", "_lang_list", "fr en 1bad de");
    EXPECT_EQ(mll_languages(), std::vector<std::string>({"de", "en", "fr"}));
    charsave("_dta", "_lang_c", "abcdefghijabcdefghijabcde");
    EXPECT_EQ(mll_current(), "default");
    EXPECT_STREQ(charload("_dta", "_lang_list", buf), "default");
    // A 24-character name makes characteristic names of exactly 32 characters.
    EXPECT_EQ(mll_chkname("abcdefghijabcdefghijabcd", 0), 0);
    EXPECT_EQ(mll_chkname("abcdefghijabcdefghijabcde", 0), 198);
    std::string list = "default";
    for (int i = 1; i < MLL_MAXLANG; i++) list += " l" + std::to_string(i);
    charsave("_dta", "_lang_list", list.c_str());
    EXPECT_EQ(mll_languages().size(), static_cast<size_t>(MLL_MAXLANG));
    EXPECT_EQ(mll_addlanguage("extra"), 1);
    EXPECT_FALSE(mll_langexists("extra"));
}

TEST_F(VlabelStore, SwitchingLanguagesMovesTheLabels) {
    datakit::mkvar("x");
    putvarlab("x", "english label");
    std::strcpy(lbllist[0], "yesno");
    std::strcpy(datalbl, "english data");
    // Creating fr without copy: the live labels go to default's characteristics.
    mll_addlanguage("fr");
    mlc_post("default");
    mlc_clear("fr");
    mll_setcurrent("fr");
    mlc_clear_current();
    std::string buf(CHARLEN, '\0');
    EXPECT_STREQ(getvarlab("x"), "");
    EXPECT_STREQ(lbllist[0], "");
    EXPECT_STREQ(charload("x", "_lang_v_default", buf), "english label");
    EXPECT_STREQ(charload("x", "_lang_l_default", buf), "yesno");
    EXPECT_TRUE(vallabinuse("yesno"));
    EXPECT_FALSE(vallabinuse("other"));
    putvarlab("x", "french label");
    mlc_post("fr");
    mlc_copy("default");
    mlc_clear("default");
    mll_setcurrent("default");
    EXPECT_STREQ(getvarlab("x"), "english label");
    EXPECT_STREQ(lbllist[0], "yesno");
    EXPECT_STREQ(datalbl, "english data");
    EXPECT_STREQ(charload("x", "_lang_v_fr", buf), "french label");
    EXPECT_STREQ(charload("x", "_lang_v_default", buf), "");
    // A label edited by hand beyond 80 characters comes back empty.
    charsave("x", "_lang_v_fr", std::string(81, 'a').c_str());
    mlc_copy("fr");
    EXPECT_STREQ(getvarlab("x"), "");
}

// ---- characteristics and observations --------------------------------------------------------

// A store without memory keeps the old text and reports 950.
TEST_F(VlabelStore, CharacteristicKeepsOldTextWithoutMemory) {
    datakit::mkvar("x");
    ASSERT_EQ(charsave("x", "a", "old"), 0);
    dm_failat = 1;
    EXPECT_EQ(charsave("x", "a", "new"), 950);
    std::string buf(CHARLEN, '\0');
    EXPECT_STREQ(charload("x", "a", buf), "old");
    testkit::printed();
    ASSERT_EQ(charsave("x", "a", "new"), 0);
    EXPECT_STREQ(charload("x", "a", buf), "new");
    std::string longtext(70000, 'z');
    ASSERT_EQ(charsave("x", "a", longtext.c_str()), 0);
    EXPECT_EQ(std::strlen(charload("x", "a", buf)), static_cast<size_t>(CHARLEN - 1));
}

// Compaction keeps the kept observations in their order at the front.
TEST_F(VlabelStore, DropObservationsKeepsOrder) {
    int v = datakit::mkvar("v", {1, 2, 3, 4, 5, 6}, ST_DOUBLE);
    int m = datakit::mkvar("m", ST_LONG);
    const i32 marks[] = {1, 0, 1, 1, 0, 0};
    for (int j = 1; j <= 6; j++) istore(m, j, marks[j - 1]);
    dropobsifmarked(m);
    ASSERT_EQ(nobs, 3);
    EXPECT_EQ(dorir_data(v, 1), 2);
    EXPECT_EQ(dorir_data(v, 2), 5);
    EXPECT_EQ(dorir_data(v, 3), 6);
}
