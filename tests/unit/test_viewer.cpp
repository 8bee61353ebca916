// The Viewer over the headless backend, with pages made by a stand-in renderer of requests: the
// topic parser and the split of a request into argument, tag and window, the history of 20
// pages, the instance numbers and names of viewers, the refusals while a modal editor or a
// command runs, find in a page, and the view command without a keyboard.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <cstring>

#include "engine/base/guards.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/output/kdm.h"
#include "engine/kernel/keyio.h"
#include "engine/output/viewroute.h"
#include "vuro/compiler/vm.h"
#include "harness.h"
#include "shell/appglue.h"
#include "shell/viewer.h"
#include "shell/viewerwin.h"
#include "shell/wininfo.h"
#include "winsys/headless/hlapp.h"

using namespace dorir;
using winsys::HeadlessApp;

namespace {

// A page: "page TOPIC" and ten numbered lines; a topic beginning "missing" has no page, one
// beginning "tagged" carries the tag "here" on its line 7.
int fakepage(const char* text, int) {
    std::string t = text;
    if (t.rfind("missing", 0) == 0) return 0;
    std::string z = "{txt}page " + t + "\n";
    for (int i = 1; i <= 10; i++) {
        if (i == 7 && t.rfind("tagged", 0) == 0) z += "{marker here}";
        z += "line " + std::to_string(i) + " of " + t + "\n";
    }
    spoutkdm(z.c_str());
    return 1;
}
int fakesearch(const char*, int) { return 0; }

class Viewer : public ::testing::Test {
protected:
    std::unique_ptr<HeadlessApp> app;
    std::vector<std::string> said;
    void SetUp() override {
        testkit::boot();
        app = std::make_unique<HeadlessApp>();
        app->print = [this](const std::string& l) { said.push_back(l); };
        winsys::set_app(app.get());
        wi_zap_wins();
        viewer_install_hooks();
        viewerhooks.request[12] = fakepage;
        viewerhooks.request[14] = fakesearch;
        viewerhooks.request[15] = fakepage;
    }
    void TearDown() override {
        wi_closeviewer("_all");
        engine_reset();
        winsys::set_app(nullptr);
        app.reset();
    }
    // The request shown in the viewer's field.
    static std::string shown(wininfodf* wi) { return keywindowtext(wi); }
    static int cur(wininfodf* wi) { return wi->lproj ? wi->lproj->cur : -1; }
    static int last(wininfodf* wi) { return wi->lproj ? wi->lproj->last : -1; }
};

TEST(ViewerTopic, ParsesWordsIntoKinds) {
    struct row {
        const char* topic;
        bool bare_is_view;
        int kind;
        const char* arg;
    };
    const std::string long_topic(300, 'x');
    const row rows[] = {
        {"search", false, 12, "search"},          // a word alone that wants a rest is help on itself
        {"search regress", false, 14, "regress"},
        {"view", true, 12, "view"},
        {"dialog regress, message(x)", false, 25, "regress, message(x)"},
        {"regress", true, 19, "regress"},         // the view command: a bare word is a file
        {"regress", false, 12, "regress"},        // the request field: a help topic
        {"  help   x y  ", false, 12, "x y"},
        {"help", false, 12, ""},
        {"back", false, 11, ""},
        {"back and more", false, 11, ""},
        {"news", true, 20, ""},
        {"netpref_d", false, 26, ""},
        {"nfdialog", false, 4, ""},
        {"dorir display 1", false, 21, "display 1"},
        {"vemocmd x = 1", false, 23, "x = 1"},
        {"web http://a", false, 9, "http://a"},
        {"net from x", false, 15, "from x"},
        {"Help x", false, 12, "Help x"},           // words are compared exactly
        {"", false, 12, ""},
    };
    for (const row& r : rows) {
        std::string t = r.topic;
        EXPECT_EQ(parsetopic(t, r.bare_is_view), r.kind) << r.topic;
        EXPECT_EQ(t, r.arg) << r.topic;
    }
    std::string t = long_topic;
    EXPECT_EQ(parsetopic(t, false), 12);
    EXPECT_EQ(t.size(), 254u);
}

TEST(ViewerTopic, SplitsArgumentTagAndWindow) {
    struct row {
        const char* topic;
        const char *arg, *tag, *win;
    };
    const row rows[] = {
        {"help a", "help a", "", ""},
        {"a##b", "a", "b", ""},
        {"a##b|c", "a", "b", "c"},
        {"a##|_new", "a", "", "_new"},
        {"a##x##y|z", "a##x", "y", "z"},      // the last ## starts the tail
        {"a##b|c|d", "a", "b|c", "d"},        // the last | in the tail starts the window name
        {"a|b", "a|b", "", ""},               // a bar outside the tail is part of the argument
    };
    for (const row& r : rows) {
        topicpartsdf p = splittopic(r.topic);
        EXPECT_EQ(p.arg, r.arg) << r.topic;
        EXPECT_EQ(p.tag, r.tag) << r.topic;
        EXPECT_EQ(p.winname, r.win) << r.topic;
    }
    topicpartsdf p = splittopic("a##" + std::string(40, 't') + "|" + std::string(40, 'w'));
    EXPECT_EQ(p.winname.size(), 29u);   // 70 characters of tail: 40 + 1 + 29
    EXPECT_EQ(p.tag.size(), 32u);
}

TEST_F(Viewer, TwentyPagesKeepTheFirstAndDropTheSecond) {
    wininfodf* wi = newwi();
    for (int i = 1; i <= 21; i++) ASSERT_TRUE(donewtopic(wi, ("p" + std::to_string(i)).c_str(), 12)) << i;
    EXPECT_EQ(cur(wi), 19);
    EXPECT_EQ(last(wi), 19);
    EXPECT_EQ(shown(wi), "help p21");
    for (int i = 0; i < 18; i++) dogoback(wi);
    EXPECT_EQ(shown(wi), "help p3");
    dogoback(wi);
    EXPECT_EQ(shown(wi), "help p1");
    EXPECT_EQ(wi->btn.btnon[0], 0);
    dogoback(wi);   // nothing before the first page
    EXPECT_EQ(cur(wi), 0);
    dogoforward(wi);
    EXPECT_EQ(shown(wi), "help p3");
    EXPECT_EQ(wi->btn.btnon[1], 1);
}

TEST_F(Viewer, AnyRequestAfterGoingBackDropsThePagesAhead) {
    struct row {
        const char* topic;
        int kind;
        int cur_after;   // the shown entry after the request
    };
    // a page, a page that fails (the old one returns), the "back" link, an action
    const row rows[] = {{"fresh", 12, 2}, {"nohits", 14, 1}, {"", 11, 0}, {"", 8, 1}};
    for (const row& r : rows) {
        wininfodf* wi = newwi();
        for (const char* t : {"a", "b", "c", "d"}) ASSERT_TRUE(donewtopic(wi, t, 12));
        dogoback(wi);
        dogoback(wi);
        ASSERT_EQ(cur(wi), 1);
        ASSERT_EQ(last(wi), 3);
        donewtopic(wi, r.topic, r.kind);
        EXPECT_EQ(cur(wi), r.cur_after) << r.kind;
        EXPECT_EQ(last(wi), r.cur_after) << r.kind;
        EXPECT_EQ(wi->btn.btnon[1], 0) << r.kind;
        DestroyHelpWindow(wi);
    }
}

TEST_F(Viewer, RefreshKeepsTheEntryAndThePlace) {
    wininfodf* wi = newwi();
    ASSERT_TRUE(donewtopic(wi, "a", 12));
    ASSERT_TRUE(donewtopic(wi, "tagged##here", 12));
    EXPECT_EQ(wi->viewtop, 0);   // the window is taller than the page: nothing to scroll
    EXPECT_EQ(findtagline(wi, "here"), 7);
    EXPECT_EQ(findtagline(wi, "nowhere"), -1);
    infbufdf* before = wi->lproj->hist[1].ib;
    wh_refresh(wi);
    EXPECT_EQ(cur(wi), 1);
    EXPECT_EQ(last(wi), 1);
    EXPECT_NE(wi->lproj->hist[1].ib, before);
    EXPECT_EQ(wi->lproj->hist[1].ib, wi->ib);
    EXPECT_EQ(shown(wi), "help tagged##here");
    EXPECT_EQ(wi->refreshing, 0);
}

TEST_F(Viewer, InstanceNumbersAndNames) {
    wininfodf* v1 = newwi();
    ASSERT_TRUE(donewtopic(v1, "a", 12));
    wininfodf* v2 = newwi();
    ASSERT_TRUE(donewtopic(v2, "b", 12));
    EXPECT_EQ(v1->instance, 1);
    EXPECT_EQ(v2->instance, 2);
    EXPECT_EQ(wifromname("#2"), v2);
    EXPECT_EQ(wifromname("#3"), nullptr);
    EXPECT_EQ(wifromname("#2x"), nullptr);
    DestroyHelpWindow(v1);
    EXPECT_EQ(topwiinstance(), 3);   // 2 is still open
    DestroyHelpWindow(v2);
    EXPECT_EQ(topwiinstance(), 1);
    wininfodf* a = newwi();
    ASSERT_TRUE(donewtopic(a, "a", 12));
    // a named viewer: found by its name only, also as the target of a request
    ASSERT_TRUE(donewtopic(a, "b##|x", 12));
    wininfodf* x = wifromname("x");
    ASSERT_NE(x, nullptr);
    EXPECT_NE(x, a);
    EXPECT_EQ(wifromname(("#" + std::to_string(x->instance)).c_str()), nullptr);
    EXPECT_EQ(shown(x), "help b");
    EXPECT_EQ(shown(a), "help a");
    ASSERT_TRUE(donewtopic(a, "c##|x", 12));
    EXPECT_EQ(shown(x), "help c");
    EXPECT_EQ(cur(x), 1);
}

TEST_F(Viewer, ModalEditorsAndARunningCommandRefuseSomeKinds) {
    wininfodf* wi = newwi();
    ASSERT_TRUE(donewtopic(wi, "a", 12));
    {
        keep st(shell::sstate, 1);
        said.clear();
        EXPECT_FALSE(donewtopic(wi, "from x", 15));
        ASSERT_FALSE(said.empty());
        EXPECT_EQ(said[0], "alert: This task cannot be performed while the Data Editor is open.");
        EXPECT_TRUE(donewtopic(wi, "b", 12));   // help still works
    }
    {
        keep st(shell::sstate, 3);
        said.clear();
        EXPECT_FALSE(donewtopic(wi, "from x", 15));
        ASSERT_FALSE(said.empty());
        EXPECT_EQ(said[0], "alert: This task cannot be performed while editing a Dorir graph.");
    }
    {
        keep busy(dorir_busy, u8{1});
        said.clear();
        EXPECT_FALSE(donewtopic(wi, "from x", 15));
        ASSERT_FALSE(said.empty());
        EXPECT_EQ(said[0].rfind("alert: Dorir is busy and cannot accept your request", 0), 0u);
        said.clear();
        donewtopic(wi, "display 1", 21);   // a command link too
        ASSERT_FALSE(said.empty());
        EXPECT_TRUE(donewtopic(wi, "c", 12));
    }
    said.clear();
    donewtopic(wi, "x", 13);
    ASSERT_FALSE(said.empty());
    EXPECT_EQ(said[0], "alert: Unknown link type: 13");
    EXPECT_EQ(clicksysbusy, 0);
}

TEST_F(Viewer, VuroWaitingInABlockTakesRequestsOfABusyEngine) {
    viewerhooks.request[19] = fakepage;
    keep busy(dorir_busy, u8{1});
    EXPECT_EQ(needsblocking(19), 1);
    // A block that ends at its first error reads its statements from the keyboard; between
    // them a request that a busy engine refuses is taken.
    pktype("vuro dorir view shown.txt\rend\r");
    testkit::run("vuro:");
    bool busyalert = false;
    for (const std::string& l : said) busyalert = busyalert || l.find("is busy") != std::string::npos;
    EXPECT_FALSE(busyalert);
    ASSERT_NE(topwi(), nullptr);
    EXPECT_EQ(shown(topwi()), "view shown.txt");
    // Outside such a block the engine still refuses.
    vuro_state = 1;
    EXPECT_EQ(needsblocking(19), 1);
    vuro_state = -1;
}

TEST_F(Viewer, FindStepsThroughThePage) {
    wininfodf* wi = newwi();
    ASSERT_TRUE(donewtopic(wi, "Find", 12));   // "page Find", "line 1 of Find" ...
    struct step {
        const char* text;
        int mode, matchcase;
        int line, col;   // the match (-1: none)
        const char* status;
    };
    const step steps[] = {
        {"find", 0, 0, 0, 5, ""},                  // case ignored: "Find" on the first line
        {"find", 0, 0, 1, 10, ""},
        {"find", 1, 0, 0, 5, ""},                  // back to the first line
        {"find", 1, 0, 10, 11, "Reached top of document, continued from bottom"},
        {"find", 0, 0, 0, 5, "Reached bottom of document, continued from top"},
        {"find", 0, 1, -1, -1, "Phrase not found"},   // with case: nowhere
        {"line 1", 0, 0, 1, 0, ""},
        {"line 1", 0, 0, 10, 0, ""},               // "line 10 of Find"
    };
    for (const step& s : steps) {
        processfindtext(s.text, s.mode, s.matchcase, wi);
        if (s.line < 0) {
            EXPECT_EQ(wi->selected, 0) << s.text;
        } else {
            EXPECT_EQ(wi->selected, 1) << s.text;
            EXPECT_EQ(wi->anchorline, s.line) << s.text << " " << s.mode;
            EXPECT_EQ(wi->anchorcol, s.col) << s.text << " " << s.mode;
            EXPECT_EQ(wi->curcol, s.col + static_cast<int>(std::strlen(s.text)) - 1);
        }
        EXPECT_EQ(wi->view->status(0), s.status) << s.text << " " << s.mode;
    }
    char r[] = "abc";
    EXPECT_STREQ(kv_strrev(r), "cba");
}

TEST_F(Viewer, LongRequestsAreCutNotOverrun) {
    wininfodf* wi = newwi();
    const std::string longtopic(10000, 'x');
    ASSERT_TRUE(donewtopic(wi, longtopic.c_str(), -1));
    EXPECT_EQ(std::strlen(wi->lproj->hist[0].topic), 254u);
    ASSERT_TRUE(donewtopic(wi, (std::string("a##") + std::string(5000, 't') + "|" + std::string(5000, 'w')).c_str(), 12));
    EXPECT_EQ(std::strlen(wi->lproj->hist[1].tag), 32u);
    EXPECT_EQ(topwiinstance(), 2);   // the window name was cut, and made no other viewer
}

TEST_F(Viewer, ViewAndHelpNeedAKeyboard) {
    keep nk(nokbrd, u8{1});
    testkit::printed();
    for (int flag : {0, 1}) {
        EXPECT_EQ(viewerhooks.whelp(flag, "x"), 0);   // the code of error(8002)
        std::vector<std::string> out = testkit::printed();
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0], "request ignored because of batch mode");
    }
    EXPECT_EQ(topwi(), nullptr);
}

}  // namespace
