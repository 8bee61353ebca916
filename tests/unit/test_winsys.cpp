// The window-system layer and the GUI shell over the headless backend: the pump and its fake
// clock, modal sessions, the next key and main window, the Command view's keys, the alert text
// split, window frames in the preference store, the GUI preference record and named sets, the
// shared helpers, and the painter.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "datakit.h"
#include "engine/base/guards.h"
#include "engine/base/limits.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/data/dataset.h"
#include "engine/kernel/keyio.h"
#include "engine/kernel/prefs.h"
#include "engine/kernel/settings.h"
#include "engine/net/webget.h"
#include "engine/parse/macro.h"
#include "files.h"
#include "harness.h"
#include "scratchprefs.h"
#include "shell/alerts.h"
#include "shell/appglue.h"
#include "shell/cmdview.h"
#include "shell/guiprefs.h"
#include "shell/kvutil.h"
#include "shell/menuactions.h"
#include "shell/wincontroller.h"
#include "winsys/controls.h"
#include "winsys/headless/hlapp.h"
#include "winsys/painter.h"

using namespace dorir;
using namespace dorir::shell;
using winsys::HeadlessApp;
using winsys::Key;
using winsys::KeyEvent;
using winsys::Rect;
namespace fs = std::filesystem;

namespace {

// A headless application installed for one test, with the alerts it printed.
class Headless : public ::testing::Test {
protected:
    // The test owns the application, while winsys only gets a plain pointer to it through
    // set_app().
    std::unique_ptr<HeadlessApp> app;
    std::vector<std::string> said;
    void SetUp() override {
        testkit::boot();
        app = std::make_unique<HeadlessApp>();
        app->print = [this](const std::string& l) { said.push_back(l); };
        winsys::set_app(app.get());
    }
    void TearDown() override {
        // The pointer is withdrawn before the application is destroyed, so that winsys is never
        // left with a dangling one.
        winsys::set_app(nullptr);
        app.reset();
    }
};

// The key codes waiting in the ring, taken out.
std::vector<int> drain() {
    std::vector<int> out;
    // Equal indices mean an empty ring. kbtail is the reading end and wraps at lenkeybuf, so a
    // line that runs over the end of the buffer comes out in one piece.
    while (kbhead != kbtail) {
        // The mask brings each code into 0 to 255, the same range that codes() gives, so the two
        // can be compared directly.
        out.push_back(keybuf[kbtail] & 0xff);
        kbtail = (kbtail + 1) % lenkeybuf;
    }
    return out;
}

std::vector<int> codes(const std::string& s) {
    std::vector<int> v;
    // Going through unsigned char keeps the bytes of UTF-8 text positive: 0xC3 becomes 195 and not
    // -61.
    for (unsigned char c : s) v.push_back(c);
    return v;
}

KeyEvent key(Key k) {
    KeyEvent e;
    e.key = k;
    return e;
}

// ---- the pump --------------------------------------------------------------------------------

TEST_F(Headless, PumpWaitsOnlyWhenTheEngineIsIdle) {
    // The first run with an empty queue: one pass, one 10 ms wait.
    run_application();
    EXPECT_EQ(app->waits, std::vector<int>{10});
    EXPECT_TRUE(app->running);

    // Busy: three queued events in one call, then a pass that does not wait.
    app->waits.clear();
    int ran = 0;
    // The events are only queued here; none of them runs before EventLoop() is called.
    for (int i = 0; i < 3; i++) app->post([&] { ran++; });
    {
        // The guard lives in a block of its own, so that the busy flag holds for this one call and
        // not for the rest of the test.
        keep busy(dorir_busy, u8{1});
        EventLoop();
    }
    EXPECT_EQ(ran, 3);
    EXPECT_EQ(app->waits, std::vector<int>{0});

    // At --more-- the engine is busy but waits for a key: 10 ms per pass.
    app->waits.clear();
    {
        keep busy(dorir_busy, u8{1});
        keep more(dorir_waiting, u8{1});
        EventLoop();
    }
    EXPECT_EQ(app->waits, std::vector<int>{10});
}

TEST_F(Headless, TimersFireOnlyInsideThePumpOnTheFakeClock) {
    int fired = 0;
    app->addTimer(25, false, [&] { fired++; });
    app->advance(30);
    EXPECT_EQ(fired, 0) << "no timer fires outside a pump";
    // The clock already stands at 30, past the 25 the timer asked for, so the first pass fires it
    // without any further waiting.
    EventLoop();
    EXPECT_EQ(fired, 1);
    int rep = 0;
    int id = app->addTimer(50, true, [&] { rep++; });
    for (int i = 0; i < 20; i++) EventLoop();   // 20 idle passes of 10 ms
    // Idle passes move the fake clock by their wait: 20 passes of 10 ms are 200 ms, and a 50 ms
    // timer is due at 50, 100, 150 and 200.
    EXPECT_EQ(rep, 4);
    app->cancelTimer(id);
    // These 100 ms would have brought two more firings had the timer not been cancelled.
    for (int i = 0; i < 10; i++) EventLoop();
    EXPECT_EQ(rep, 4);
}

TEST_F(Headless, ModalSessionEndsAtTheNextEventAfterItStopped) {
    winsys::Window* a = app->createWindow("A", winsys::WindowKind::panel, {0, 0, 100, 100});
    winsys::Window* b = app->createWindow("B", winsys::WindowKind::panel, {0, 0, 100, 100});
    make_dorir_modal_window(a);
    EXPECT_EQ(app->modalWindow(), a);
    make_dorir_modal_window(a);   // the same window: nothing changes
    EXPECT_EQ(app->modalWindow(), a);
    make_dorir_modal_window(b);   // a second window ends the first session
    EXPECT_EQ(app->modalWindow(), b);
    // Stopping only marks the session. It stays in place until a pass of the pump handles an
    // event, and for this the empty function posted below is enough.
    app->stopModal(1);
    EventLoop();                  // an empty pass does not run the session
    EXPECT_EQ(app->modalWindow(), b);
    app->post([] {});
    EventLoop();
    EXPECT_EQ(app->modalWindow(), nullptr);
    make_dorir_modal_window(a);
    // Passing a null window ends the session at once, with no event needed.
    make_dorir_modal_window(nullptr);
    EXPECT_EQ(app->modalWindow(), nullptr);
}

using HeadlessDeath = Headless;
// The alias gives the death test a suite name of its own while it uses the same fixture.
TEST_F(HeadlessDeath, APaintCallbackThatPumpsIsStopped) {
    // In this style the child process starts the test program afresh and runs this test alone,
    // instead of going on from a fork of a process that may already have threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    winsys::Window* w = app->createWindow("Results", winsys::WindowKind::document, {0, 0, 200, 100});
    auto* c = static_cast<winsys::HlCanvas*>(app->createCanvas(w));
    // The callback does what a paint callback must not do: it enters the pump while a canvas is
    // being drawn.
    c->draw = [](winsys::Painter&) { EventLoop(); };
#ifndef NDEBUG
    // With assertions compiled in, the nested pump ends the process with this message. Without
    // them it must do nothing, which the other branch shows by an event that is still queued after
    // the paint.
    EXPECT_DEATH(c->render(), "a paint callback pumped events");
#else
    app->post([] {});
    c->render();
    EXPECT_EQ(app->queued(), 1u);
#endif
}

// ---- key and main window ---------------------------------------------------------------------

TEST_F(Headless, ClosingTheKeyAndMainWindowPassesBothOn) {
    run_application();
    auto* a = app->createWindow("A", winsys::WindowKind::document, {0, 0, 100, 100});
    auto* b = app->createWindow("B", winsys::WindowKind::document, {0, 0, 100, 100});
    auto* p = app->createWindow("P", winsys::WindowKind::panel, {0, 0, 100, 100});
    // The panel may become key but not main. This keeps a as the main window when p comes to the
    // front.
    p->setCanBecome(true, false);
    app->makeKeyAndFront(b);
    app->makeKeyAndFront(a);
    app->makeKeyAndFront(p);   // a panel: key, but a stays main
    EXPECT_EQ(app->keyWindow(), p);
    EXPECT_EQ(app->mainWindow(), a);

    // Neither key nor main: nothing changes.
    b->close();
    EXPECT_EQ(app->keyWindow(), p);
    EXPECT_EQ(app->mainWindow(), a);

    // The new window is shown but not brought to the front, so it is neither key nor main until a
    // closes.
    auto* c = app->createWindow("C", winsys::WindowKind::document, {0, 0, 100, 100});
    c->show();
    app->makeKeyAndFront(a);
    // p is still open, but it cannot be main. c is visible and can hold both roles, so it takes
    // both, though p had been key more recently.
    a->close();   // key and main: C can be both
    EXPECT_EQ(app->mainWindow(), c);
    EXPECT_EQ(app->keyWindow(), c);
}

// ---- sheets ----------------------------------------------------------------------------------

TEST_F(Headless, ASheetBlocksItsParentAloneUntilItEnds) {
    run_application();
    auto* parent = app->createWindow("P", winsys::WindowKind::document, {100, 100, 400, 300});
    auto* other = app->createWindow("O", winsys::WindowKind::document, {600, 100, 200, 200});
    auto* sheet = app->createWindow("S", winsys::WindowKind::document, {0, 0, 200, 122});
    // The sheet can be key but never main, so the keyboard can move to it while the parent remains
    // the main window.
    sheet->setCanBecome(true, false);
    parent->show();
    other->show();
    auto proot = winsys::createRootControl(parent);
    auto oroot = winsys::createRootControl(other);
    auto sroot = winsys::createRootControl(sheet);
    int pclicks = 0, oclicks = 0, sclicks = 0, pclosebox = 0;
    // The action captures the pointer n by value, because it runs long after this lambda has
    // returned. The counters must outlive the controls, which is why the roots are released by
    // hand at the end of the test.
    auto button = [](winsys::Control* root, int* n) {
        winsys::Control* b = root->add(winsys::ControlKind::pushbutton, {0, 0, 80, 24});
        b->onAction = [n] { (*n)++; };
        return b;
    };
    winsys::Control* pb = button(proot.get(), &pclicks);
    winsys::Control* ob = button(oroot.get(), &oclicks);
    winsys::Control* sb = button(sroot.get(), &sclicks);
    winsys::Control* pedit = proot->add(winsys::ControlKind::edit, {0, 30, 80, 20});
    // The hook refuses every close, but it mainly counts: a close box refused because of the sheet
    // must not even ask it, so pclosebox stays 0.
    parent->shouldClose = [&] {
        pclosebox++;
        return false;
    };
    app->makeKeyAndFront(parent);

    app->beginSheet(sheet, parent);
    EXPECT_EQ(parent->sheet(), sheet);
    EXPECT_TRUE(sheet->isSheet());
    EXPECT_EQ(sheet->sheetParent(), parent);
    EXPECT_TRUE(sheet->visible());
    EXPECT_EQ(app->keyWindow(), sheet);
    // Over the parent's top edge: its content starts where the parent's does, centred across.
    EXPECT_EQ(sheet->frame(), (Rect{200, 100, 200, 122}));
    // The frame checked above follows from the sizes: x is 100 + (400 - 200) / 2 = 200, and y and
    // the sheet's own size are kept as they are. Only the window beneath the sheet refuses input,
    // not the application's other windows.
    EXPECT_TRUE(parent->refusesInput());
    EXPECT_FALSE(sheet->refusesInput());
    EXPECT_FALSE(other->refusesInput());

    // The parent's clicks, typing and close box are refused with a beep; the rest take input.
    const int beeps = app->beeps;
    pb->userClick();
    pedit->userType("x");
    // A refused key still counts as handled, so the caller will not pass it on elsewhere.
    EXPECT_TRUE(pedit->userKey(KeyEvent{Key::backspace}));
    parent->closeBox();
    EXPECT_EQ(pclicks, 0);
    EXPECT_EQ(pedit->text(), "");
    EXPECT_EQ(pclosebox, 0);
    // One beep for each of the four attempts: the click, the typed text, the backspace and the
    // close box.
    EXPECT_EQ(app->beeps, beeps + 4);
    ob->userClick();
    sb->userClick();
    EXPECT_EQ(oclicks, 1);
    EXPECT_EQ(sclicks, 1);
    // Brought to the front, the parent hands the keyboard to its sheet.
    app->makeKeyAndFront(parent);
    EXPECT_EQ(app->keyWindow(), sheet);

    // A second sheet on the same parent takes the input; the first waits for it.
    auto* second = app->createWindow("S2", winsys::WindowKind::document, {0, 0, 100, 100});
    // Sheets on one parent stack up: the newest is the one that parent->sheet() returns, and the
    // older one refuses input until the newer is gone.
    app->beginSheet(second, parent);
    EXPECT_EQ(parent->sheet(), second);
    EXPECT_TRUE(sheet->refusesInput());
    sb->userClick();
    EXPECT_EQ(sclicks, 1);
    // Closing a sheet's window also ends it as a sheet, without a call of endSheet(), and hands
    // the keyboard back to the sheet below.
    second->close();
    EXPECT_FALSE(second->isSheet());
    EXPECT_EQ(parent->sheet(), sheet);
    EXPECT_EQ(app->keyWindow(), sheet);
    EXPECT_FALSE(sheet->refusesInput());

    // Ending the sheet: hidden, detached, the parent takes input and the keyboard again.
    app->endSheet(sheet);
    EXPECT_FALSE(sheet->visible());
    EXPECT_FALSE(sheet->isSheet());
    EXPECT_EQ(parent->sheet(), nullptr);
    EXPECT_FALSE(parent->refusesInput());
    // The keyboard goes back to the parent because no other sheet is left on it.
    EXPECT_EQ(app->keyWindow(), parent);
    pb->userClick();
    EXPECT_EQ(pclicks, 1);
    // The controls go while their windows still exist and while the counters their actions point
    // to are alive. The last pass of the pump then deals with the window closed above.
    sroot.reset();
    proot.reset();
    oroot.reset();
    app->pumpOnce(0);
}

// A row chosen from a drop-down's list: with a hook the hook says what the text becomes (the
// text stays as typed until it does); without one the row is the text, as though typed.
TEST_F(Headless, ADropDownsRowIsTheTextOnlyWhenNoHookTakesIt) {
    auto* w = app->createWindow("D", winsys::WindowKind::document, {100, 100, 300, 100});
    w->show();
    auto root = winsys::createRootControl(w);
    winsys::Control* plain = root->add(winsys::ControlKind::dropdown, {0, 0, 100, 22});
    winsys::Control* hooked = root->add(winsys::ControlKind::dropdown, {0, 30, 100, 22});
    winsys::Control* list = root->add(winsys::ControlKind::dropdownlist, {0, 60, 100, 22});
    int edits = 0, actions = 0;
    std::string seen;
    // The drop-down without a hook reports a chosen row as a change of its text, by the same
    // callback that typing uses.
    plain->onTextChanged = [&] {
        edits++;
        seen = plain->text();
    };
    // The hooked control records what its text is at the moment the hook runs, which shows whether
    // the row was copied into it too early.
    hooked->onAction = [&] {
        actions++;
        seen = hooked->text();
    };
    for (winsys::Control* c : {plain, hooked, list}) {
        c->setItems({"9", "12", "18"});
        // Setting the text from code must not count as an edit: onTextChanged is already connected
        // here, and yet only one edit is expected after the row is chosen.
        c->setText("x");
    }
    plain->userSelect({2});
    EXPECT_EQ(plain->text(), "18");
    EXPECT_EQ(edits, 1);
    EXPECT_EQ(seen, "18");
    hooked->userSelect({1});
    EXPECT_EQ(actions, 1);
    EXPECT_EQ(seen, "x") << "the text changed before the hook ran";
    EXPECT_EQ(hooked->text(), "x");
    // The hook can find the chosen row through the selection, which is set although the text is
    // not.
    EXPECT_EQ(hooked->firstSelected(), 1);
    // A pop-up menu's row is its selection, never a text.
    list->userSelect({0});
    EXPECT_EQ(list->text(), "x");
    EXPECT_EQ(list->firstSelected(), 0);
}

TEST_F(Headless, TheParentClosingClosesItsSheetsFirst) {
    run_application();
    auto* parent = app->createWindow("P", winsys::WindowKind::document, {100, 100, 400, 300});
    auto* sheet = app->createWindow("S", winsys::WindowKind::document, {0, 0, 200, 100});
    auto* nested = app->createWindow("N", winsys::WindowKind::document, {0, 0, 100, 50});
    app->makeKeyAndFront(parent);
    app->beginSheet(sheet, parent);
    // The windows now form a chain, nested on sheet on parent. The next call would close it into a
    // ring, and it must leave the sheet where it was.
    app->beginSheet(nested, sheet);
    // A sheet cannot stand on itself or on its own sheet.
    app->beginSheet(sheet, nested);
    EXPECT_EQ(sheet->sheetParent(), parent);
    std::vector<std::string> order;
    // A hook that closes its own window again, as a runtime's close path does, changes nothing.
    sheet->willClose = [&] {
        order.push_back("S");
        sheet->close();
    };
    nested->willClose = [&] { order.push_back("N"); };
    parent->willClose = [&] { order.push_back("P"); };
    // The sheets close from the innermost outwards, so each willClose hook runs while the window
    // below it is still open. S must appear just once, although its hook calls close() again.
    parent->close();
    EXPECT_EQ(order, (std::vector<std::string>{"N", "S", "P"}));
    EXPECT_TRUE(app->windows().empty());
    app->pumpOnce(0);   // the windows are deleted: none keeps a pointer to another
    // A sheet with no parent window blocks nothing and is simply shown and key.
    auto* w = app->createWindow("W", winsys::WindowKind::document, {0, 0, 100, 100});
    auto* alone = app->createWindow("A", winsys::WindowKind::document, {10, 20, 100, 100});
    w->show();
    app->beginSheet(alone, nullptr);
    EXPECT_TRUE(alone->isSheet());
    EXPECT_EQ(alone->sheetParent(), nullptr);
    // With no parent there is nothing to centre on, so the frame stays as it was created.
    EXPECT_EQ(alone->frame(), (Rect{10, 20, 100, 100}));
    EXPECT_EQ(app->keyWindow(), alone);
    EXPECT_FALSE(w->refusesInput());
    // The application going first leaves no pointer behind either (the test's teardown).
    app->beginSheet(alone, w);
    // The sheet and its window are left open on purpose, so that TearDown() destroys the
    // application while they still refer to each other.
    EXPECT_EQ(w->sheet(), alone);
}

bool asked_to_terminate = false;
// The hook is a plain function pointer that cannot capture anything, so the answer is recorded in
// a variable of the file.
bool answer_no() {
    asked_to_terminate = true;
    return false;
}

TEST_F(Headless, ClosingTheLastMainWindowAsksWhetherToTerminate) {
    run_application();
    auto* a = app->createWindow("A", winsys::WindowKind::document, {0, 0, 100, 100});
    auto* p = app->createWindow("P", winsys::WindowKind::panel, {0, 0, 100, 100});
    p->setCanBecome(true, false);
    p->show();
    app->makeKeyAndFront(a);
    // The variable outlives the test, so it is cleared before the hook can set it.
    asked_to_terminate = false;
    keep hook(should_terminate_after_last_window, &answer_no);
    // The panel is still on screen, but it cannot be main. For the question of ending the program,
    // a therefore counts as the last window.
    a->close();
    EXPECT_TRUE(asked_to_terminate);
    EXPECT_EQ(app->mainWindow(), nullptr);
    EXPECT_EQ(app->keyWindow(), nullptr) << "only windows that can be main are candidates";
}

// ---- the Command view ------------------------------------------------------------------------

class CommandWindow : public Headless {
protected:
    // The view belongs to the application, not to the test. Only the CommandView built around it
    // is owned here.
    winsys::HlTextView* tv = nullptr;
    std::unique_ptr<CommandView> cv;
    void SetUp() override {
        Headless::SetUp();
        winsys::Window* w = app->createWindow("Command", winsys::WindowKind::document, {0, 0, 400, 100});
        tv = static_cast<winsys::HlTextView*>(app->createTextView(w));
        cv = std::make_unique<CommandView>(tv);
        // Codes left in the ring by an earlier test would otherwise show up in the first
        // comparison.
        drain();
    }
    void TearDown() override {
        // The CommandView holds a pointer to the text view, so it has to go before the application
        // that owns that view.
        cv.reset();
        // One test sets this flag by hand; cleared here, it cannot leave the next test at a
        // --more-- pause.
        dorir_waiting = 0;
        Headless::TearDown();
    }
};

TEST_F(CommandWindow, ReturnTypesTheLineIntoTheKeyRing) {
    tv->typeText("summarize price");
    tv->typeKey(key(Key::ret));
    std::vector<int> want = codes("summarize price");
    // Return arrives in the ring as a carriage return, code 13, after the last character of the
    // line.
    want.push_back(13);
    EXPECT_EQ(drain(), want);
    EXPECT_EQ(tv->text(), "");
    // A value of -1 means that no earlier line is being recalled.
    EXPECT_EQ(cv->roc(), -1);
}

TEST_F(CommandWindow, LinesThatWouldNotRunAsShownStayInTheView) {
    struct {
        // A std::string is needed because one of the cases holds a NUL, at which a C string would
        // end.
        std::string text;
        const char* why;
    } cases[] = {
        {std::string(static_cast<size_t>(conslen), 'x'), "longer than the command line"},
        {"list\ndrop _all", "a line end would run a second command"},
        {std::string("list\0drop", 9), "a NUL would cut the line"},
        {"display \"\xff\xfe\"", "invalid UTF-8"},
    };
    for (const auto& c : cases) {
        // A refused line stays in the view, so each case has to start by removing the one before
        // it.
        tv->setText("");
        tv->paste(c.text);
        tv->typeKey(key(Key::ret));
        EXPECT_TRUE(drain().empty()) << c.why;
        EXPECT_EQ(tv->text(), c.text) << c.why;
    }
    // One byte less than the command line is sent.
    tv->setText(std::string(static_cast<size_t>(conslen) - 1, 'y'));
    tv->typeKey(key(Key::ret));
    // The conslen - 1 characters and the Return together make conslen codes.
    EXPECT_EQ(drain().size(), static_cast<size_t>(conslen));
}

TEST_F(CommandWindow, KeysAtMoreAnswerThePauseAndLeaveTheLine) {
    tv->typeText("regress");
    // From here the view acts as it does at a pause: keys go straight into the ring, and the
    // half-typed line must survive them.
    dorir_waiting = 1;
    tv->typeText("q");
    EXPECT_EQ(drain(), std::vector<int>{'q'});
    EXPECT_EQ(tv->text(), "regress");
    tv->typeKey(key(Key::ret));
    EXPECT_EQ(drain(), std::vector<int>{13});
    tv->typeKey(key(Key::pgdn));
    // Page Down answers the pause as a space, code 32.
    EXPECT_EQ(drain(), std::vector<int>{32});
    tv->typeKey(key(Key::tab));
    // Tab has no meaning at the pause, so it neither answers it nor starts a completion in the
    // line.
    EXPECT_TRUE(drain().empty());
    EXPECT_EQ(tv->text(), "regress");
    EXPECT_EQ(morebtnpush, 0) << "a typed key is the key itself, not the more button";
}

TEST_F(CommandWindow, HistoryRecallMovesThroughEarlierLines) {
    rollin("describe", 0);
    rollin("summarize", 0);
    std::vector<std::string> shown;
    // Going up gives the newest line first, and one step past the oldest line empties the view.
    // Page Down from there shows the newest line.
    for (Key k : {Key::pgup, Key::pgup, Key::pgup, Key::pgdn}) {
        tv->typeKey(key(k));
        shown.push_back(tv->text());
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"summarize", "describe", "", "summarize"}));
    KeyEvent ctrl_b;
    // Control-B arrives as the character code 2 and not as one of the named keys. It empties the
    // view and ends the recall.
    ctrl_b.ch = 2;
    tv->typeKey(ctrl_b);
    EXPECT_EQ(tv->text(), "");
    EXPECT_EQ(cv->roc(), -1);
    EXPECT_TRUE(drain().empty()) << "recall never reaches the engine";
}

TEST_F(CommandWindow, TabCompletesVariableNames) {
    datakit::cleardata();
    datakit::mkvars("price prod weight");
    struct {
        const char* typed;
        const char* after;
        int beeps;
    } cases[] = {
        {"summarize pr", "summarize pr", 1},      // price and prod share nothing more
        {"summarize we", "summarize weight ", 0},  // one match: the rest and a blank
        {"summarize zz", "summarize zz", 1},       // no match
    };
    for (const auto& c : cases) {
        // The counter keeps running over the whole life of the application, so it is set back to
        // count the beeps of one case.
        app->beeps = 0;
        tv->setText(c.typed);
        tv->typeKey(key(Key::tab));
        EXPECT_EQ(tv->text(), c.after) << c.typed;
        EXPECT_EQ(app->beeps, c.beeps) << c.typed;
    }
}

TEST_F(CommandWindow, FunctionKeysRunTheirMacros) {
    // A semicolon in the macro's text stands for Return, so F3 sends its command at once. F4 has
    // none and only puts its text into the line, to be completed by the user.
    testkit::run("global F3 \"describe;\"");
    testkit::run("global F4 \"list \"");
    tv->typeKey(key(Key::f3));
    std::vector<int> want = codes("describe");
    want.push_back(13);
    EXPECT_EQ(drain(), want);
    tv->typeKey(key(Key::f4));
    EXPECT_EQ(tv->text(), "list ");
    EXPECT_TRUE(drain().empty());
    tv->setText("");
    tv->typeKey(key(Key::f9));   // undefined
    EXPECT_EQ(tv->text(), "");
    EXPECT_TRUE(drain().empty());
    // The macros are global to the engine and would still be defined in later tests.
    testkit::run("macro drop F3 F4");
}

TEST_F(CommandWindow, EscapeEmptiesAndSmartInsertSeparatesWords) {
    tv->typeText("regress price");
    tv->typeKey(key(Key::escape));
    EXPECT_EQ(tv->text(), "");
    tv->setText("regress price");
    // At the end of the line the inserted word gets a blank in front.
    add_to_cwindow("weight", 0);
    EXPECT_EQ(tv->text(), "regress price weight");
    tv->setText("regress price");
    // Position 8 is just before the p of price, since the seven letters of regress and the blank
    // come first. There is a blank on the left already, so the word gets its blank on the right.
    tv->setSelection(8, 8);
    add_to_cwindow("mpg", 0);
    EXPECT_EQ(tv->text(), "regress mpg price");
}

TEST_F(CommandWindow, OpeningFilesByExtension) {
    std::string viewed;
    // The lambda below has to become a plain function pointer and so cannot capture. It reaches
    // the local string through a static pointer instead, and the editor hook further down does the
    // same.
    static std::string* sink;
    sink = &viewed;
    keep viewer(open_in_viewer, +[](const char* q) { *sink = q; });
    keep started(sinit_state, 19);
    keep changed(updata, 0);

    EXPECT_TRUE(output_filename("/data/a.dta", nullptr, nullptr));
    // The path is quoted and the line ends with code 13, so the command runs as though it had been
    // typed and entered.
    EXPECT_EQ(drain(), [] { auto v = codes("use \"/data/a.dta\""); v.push_back(13); return v; }());

    // With changes in memory the user is asked first. Declining to save adds the clear option,
    // without which the command would not replace the changed data; cancelling opens nothing and
    // returns false.
    updata = 1;
    app->queueAnswer("dontsave");
    EXPECT_TRUE(output_filename("/data/a.dta", nullptr, nullptr));
    EXPECT_EQ(drain(), [] { auto v = codes("use \"/data/a.dta\", clear"); v.push_back(13); return v; }());
    EXPECT_EQ(said.at(0), "alert: Do you want to save the changes you made to your data?");

    app->queueAnswer("cancel");
    EXPECT_FALSE(output_filename("/data/a.dta", nullptr, nullptr));
    EXPECT_TRUE(drain().empty());

    // Help files go to the viewer hook and never through the command line. The name is already in
    // quotes when the hook receives it.
    EXPECT_TRUE(output_filename("/h/regress.hlp", nullptr, nullptr));
    EXPECT_EQ(viewed, "\"/h/regress.hlp\"");
    EXPECT_TRUE(drain().empty());

    // A graph file is shown by the command that shows this system's graph files; the do-file
    // editor's other types open in the editor.
    EXPECT_TRUE(output_filename("/g/my pic.GPH", nullptr, nullptr));
    EXPECT_EQ(drain(), [] { auto v = codes("graph7 using \"/g/my pic.GPH\""); v.push_back(13); return v; }());
    static std::vector<std::string>* edited;
    // The hook collects the paths as they come, without quotes. Its true result is what makes
    // output_filename() report success.
    std::vector<std::string> took;
    edited = &took;
    keep editor(doedit_open_file, +[](const std::string& p) {
        edited->push_back(p);
        return true;
    });
    for (const char* f : {"/a/prog.ado", "/a/box.dlg", "/a/box.idlg", "/a/lib.vuro"}) EXPECT_TRUE(output_filename(f, nullptr, nullptr)) << f;
    EXPECT_EQ(took, (std::vector<std::string>{"/a/prog.ado", "/a/box.dlg", "/a/box.idlg", "/a/lib.vuro"}));
    EXPECT_TRUE(drain().empty());

    said.clear();
    EXPECT_FALSE(output_filename("/x.qqq", nullptr, nullptr));
    EXPECT_EQ(said, (std::vector<std::string>{"alert: Unable to recognize extension or open file!",
                                              "  info: Please select another file."}));

    // Paths that would change the command are refused; a quote alone is quoted safely.
    updata = 0;
    // A line end would start a second command, a backquote or a dollar sign would be expanded as a
    // macro, and a double quote followed by an apostrophe would close the compound quotes that a
    // name with a quote needs.
    for (const char* bad : {"/a\nexit.do", "/a`x'.do", "/a$b.do", "/a\"'.do"}) {
        said.clear();
        EXPECT_FALSE(output_filename(bad, nullptr, nullptr)) << bad;
        EXPECT_EQ(said.at(0), "alert: Unable to open file!");
        EXPECT_TRUE(drain().empty());
    }
    // Inside compound quotes a single double quote does not end the name, so this path can go into
    // the command unchanged.
    EXPECT_TRUE(output_filename("/a\"b.do", nullptr, nullptr));
    EXPECT_EQ(drain(), [] { auto v = codes("do `\"/a\"b.do\"'"); v.push_back(13); return v; }());
}

TEST_F(CommandWindow, QuitAsksAboutUnsavedData) {
    keep changed(updata, 1);
    keep brk(stopflag, 0);
    keep alt(altstopflag, 0);
    app->queueAnswer("cancel");
    quit_dorir();
    EXPECT_TRUE(drain().empty());
    EXPECT_EQ(stopflag, 0) << "a cancelled quit leaves the running command alone";

    // Declining to save both types the exit command and sets stopflag, so that a running command
    // is broken off and the exit gets its turn.
    app->queueAnswer("dontsave");
    quit_dorir();
    EXPECT_EQ(drain(), [] { auto v = codes("exit, clear"); v.push_back(13); return v; }());
    EXPECT_EQ(stopflag, 1);

    stopflag = 0;
    // The data still counts as changed here, and yet only the Graph Editor's alert appears. This
    // check therefore comes before the question about saving.
    sstate = 3;
    said.clear();
    quit_dorir();
    EXPECT_EQ(said, (std::vector<std::string>{"alert: Unable to exit Dorir.",
                                              "  info: You must close the Graph Editor before exiting Dorir."}));
    EXPECT_EQ(stopflag, 0);
    // No guard covers sstate, so it is put back by hand.
    sstate = 0;
}

// ---- alerts ----------------------------------------------------------------------------------

TEST(BigalertText, FirstSentenceIsTheTitle) {
    struct {
        const char *t1, *t2, *t3, *t4;
        const char *message, *info;
    } cases[] = {
        {"The help system is busy.", "Please try your request again later.", nullptr, nullptr,
         "The help system is busy.", "Please try your request again later."},
        {"File mydata.dta not found.", "Try again.", "", "", "File mydata.dta not found.", "Try again."},
        {"Could not refresh", "", "", "", "Could not refresh", ""},
        {"Uninstall package?", nullptr, nullptr, nullptr, "Uninstall package?", ""},
        {"Stop.", "Line one", " ", "line two", "Stop.", "Line one\nline two"},
        {"a", "b", "c", "d", "a b c d", ""},
        {"Ends here.", "", "ignored", "ignored", "Ends here.", ""},
        {"Done!", " skipped", "third", nullptr, "Done!", "third"},
        {".x y", nullptr, nullptr, nullptr, ".x y", ""},
    };
    // The title ends with the first text that closes a sentence, and what follows becomes the
    // info, one line for each text. A dot inside a word, as in mydata.dta, ends nothing. With no
    // sentence end at all, the texts are joined by blanks into the title. An empty text ends the
    // list, while one that begins with a blank is left out: after "Done!", " skipped" goes and
    // "third" stays.
    for (const auto& c : cases) {
        alerttextdf t = bigalert_text(c.t1, c.t2, c.t3, c.t4);
        EXPECT_EQ(t.message, c.message) << c.t1;
        EXPECT_EQ(t.info, c.info) << c.t1;
    }
}

TEST_F(Headless, BigalertKindsAndAnswers) {
    EXPECT_EQ(bigalert(0, "The help system is busy.", "Please try your request again later.", nullptr, nullptr), 1);
    EXPECT_EQ(said, (std::vector<std::string>{"alert: The help system is busy.",
                                              "  info: Please try your request again later."}));
    app->queueAnswer("yes");
    // The result is the number of the button and not a truth value: Yes is 0 and No is 1. A caller
    // that tests it as a condition would get it the wrong way round.
    EXPECT_EQ(bigalert(3, "Uninstall package?", nullptr, nullptr, nullptr), 0);
    app->queueAnswer("no");
    EXPECT_EQ(bigalert(5, "Uninstall package?", nullptr, nullptr, nullptr), 1);
    said.clear();
    EXPECT_EQ(bigalert(3, "Uninstall package?", nullptr, nullptr, nullptr), 1) << "none queued: Escape, No";
    EXPECT_EQ(said.back(), "alert: no answer queued");
    said.clear();
    // Kinds outside the known range, on either side, show nothing and return 0.
    EXPECT_EQ(bigalert(7, "Nothing", nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(bigalert(-1, "Nothing", nullptr, nullptr, nullptr), 0);
    EXPECT_TRUE(said.empty());
    EXPECT_EQ(bigalert(1, "Note", nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(bigalert(4, "Note", nullptr, nullptr, nullptr), 1);

    app->queueAnswer("save");
    // Three outcomes share one number: 1 to save, -1 to go on without saving and 0 to cancel. The
    // last call has no answer queued and so counts as cancelled.
    EXPECT_EQ(ask_save_changes("Save?"), 1);
    app->queueAnswer("dontsave");
    EXPECT_EQ(ask_save_changes("Save?"), -1);
    EXPECT_EQ(ask_save_changes("Save?"), 0);

    // The flag is passed by address. A set flag must give true with no answer queued, so the alert
    // cannot have been shown.
    u8 flag = 1;
    said.clear();
    EXPECT_TRUE(dont_ask_again("Ask?", "", &flag));
    EXPECT_TRUE(said.empty()) << "a set flag answers Yes without asking";
    flag = 0;
    app->queueAnswer("no");
    EXPECT_FALSE(dont_ask_again("Ask?", "", &flag));
}

// ---- helpers ---------------------------------------------------------------------------------

TEST(KvUtil, ColoursAndTexts) {
    // The component is cut off and not rounded: 0.999 * 255 is 254.7 and gives 254, so only a full
    // 1.0 reaches 255.
    EXPECT_EQ(unsigned_component(0.999), 254u);
    EXPECT_EQ(unsigned_component(1.0), 255u);
    EXPECT_EQ(unsigned_component(0.0), 0u);
    rgbf red = color_from_unsigned(255, 0, 0, 1);
    EXPECT_EQ(unsigned_component(red.r), 255u);
    rgbf c = color_from_rgb16(65535, 32768, 0, 1);
    EXPECT_DOUBLE_EQ(c.r, 1.0);
    // 32768 / 65535 is slightly more than a half, hence the tolerance.
    EXPECT_NEAR(c.g, 0.5, 1e-4);

    // The count is one more than the number of lines, where a last line without a line end counts
    // as a line. "a" and "a\n" both give 2, and "a\nb" gives 3. A carriage return with its newline
    // is one line end, so "a\rb\r\nc\n" has three ends and gives 4.
    struct {
        const char* text;
        unsigned lines;
        bool newline_last;
    } cases[] = {{"", 1, true}, {"a", 2, false}, {"a\n", 2, true}, {"a\nb", 3, false},
                 {"a\r\n", 2, true}, {"a\rb\r\nc\n", 4, true}};
    for (const auto& t : cases) {
        EXPECT_EQ(total_lines(t.text), t.lines) << t.text;
        EXPECT_EQ(last_char_is_newline(t.text), t.newline_last) << t.text;
    }
    EXPECT_EQ(line_number_for_offset("ab\ncd\nef", 6), 2u);
    EXPECT_EQ(line_number_for_offset("ab\ncd\nef", 5), 1u);
    EXPECT_EQ(line_number_for_offset("ab\r\ncd", 4), 1u);
    EXPECT_EQ(line_number_for_offset("ab", 0), 0u);
}

TEST(KvUtil, ExecStringRunsOnlyTextThatConverts) {
    testkit::boot();
    drain();
    // Sized by the encoded bytes: the whole UTF-8 text reaches the key ring, marked silent.
    EXPECT_TRUE(exec_string_and_echo("display \"\xc3\xa9t\xc3\xa9\"", 0));
    // The code 255 in front of the text is the mark for a command that is not to be echoed.
    std::vector<int> want{255};
    for (int c : codes("display \"\xc3\xa9t\xc3\xa9\"")) want.push_back(c);
    want.push_back(13);
    EXPECT_EQ(drain(), want);
    EXPECT_FALSE(exec_string_and_echo("display \xff", 1));
    // The explicit length keeps the NUL inside the string. Were the text cut there, its first half
    // would run as a command of its own.
    EXPECT_FALSE(exec_string_and_echo(std::string("display 1\0drop _all", 20), 1));
    EXPECT_TRUE(drain().empty()) << "text that does not convert runs nothing";
}

TEST(KvUtil, FrameArithmetic) {
    // Only y is turned over, 900 - 77 = 823; the height of 55 plays no part in it.
    EXPECT_EQ(flip_rect({0, 77, 437, 55}, 900), (Rect{0, 823, 437, 55}));
    // The top edge stays where it is while the size changes. The height becomes 400 + 22 = 422,
    // the top was at 100 + 222 = 322, and so y becomes 322 - 422 = -100.
    EXPECT_EQ(frame_for_view({10, 100, 300, 222}, 22, 500, 400), (Rect{10, -100, 500, 422}));
    // The toolbar across the top-left corner of the default frame shortens the zoomed frame.
    Rect dflt{0, 0, 800, 700};
    Rect toolbar{0, 650, 600, 80};
    // The zoomed frame loses the toolbar's whole height, 700 - 80 = 620, and not just the 50 by
    // which the two overlap.
    EXPECT_EQ(zoom_frame(dflt, &toolbar), (Rect{0, 0, 800, 620}));
    // This one lies within the frame but away from its top-left corner, so nothing is taken off.
    Rect away{700, 0, 50, 50};
    EXPECT_EQ(zoom_frame(dflt, &away), dflt);
    EXPECT_EQ(zoom_frame(dflt, nullptr), dflt);
}

// ---- frames in the preference store ----------------------------------------------------------

class Frames : public Headless {
protected:
    std::optional<testkit::scratch_prefs> prefs;
    void SetUp() override {
        Headless::SetUp();
        prefs.emplace("dorirwinsys");
    }
    void TearDown() override {
        // The scratch store is closed while the application still exists, the reverse of the order
        // in SetUp().
        prefs.reset();
        Headless::TearDown();
    }
};

struct TestController : WindowController {
    // A test may change these two values after the construction, because they are read only when
    // setupDefaults() is called.
    Rect dflt{50, 60, 400, 300};
    int vis = 1;
    using WindowController::WindowController;
    void setupDefaults() override {
        location_ = dflt;
        visibility_ = vis;
    }
};

TEST_F(Frames, AMovedWindowComesBackWhereItWasLeft) {
    winsys::Window* w = app->createWindow("Results", winsys::WindowKind::document, {0, 0, 10, 10});
    {
        TestController c(w);
        c.setupWindow();
        EXPECT_TRUE(c.hasPrefs());
        EXPECT_EQ(c.location(), (Rect{50, 60, 400, 300}));
        // The saved numbers are whole: the fractions of 100.7 and 200.2 are dropped, not rounded,
        // and give 100 and 200.
        w->setFrame(to_layer({100.7, 200.2, 500, 400}));
        w->show();
        c.savePreferences();
        EXPECT_EQ(prefgetnint("Results", "x", -1), 100);
        EXPECT_EQ(prefgetnint("Results", "y", -1), 200);
        EXPECT_EQ(prefgetnint("Results", "width", -1), 500);
        EXPECT_EQ(prefgetnint("Results", "visible", -1), 1);
    }
    // The store is written, closed and opened again, so the second controller reads the frame from
    // the file and not from memory.
    write_prefs();
    close_prefs();
    open_prefs();
    winsys::Window* w2 = app->createWindow("Results", winsys::WindowKind::document, {0, 0, 10, 10});
    TestController c2(w2);
    c2.setupWindow();
    EXPECT_EQ(c2.location(), (Rect{100, 200, 500, 400}));
    EXPECT_EQ(from_layer(w2->frame()), (Rect{100, 200, 500, 400}));

    WindowController::erasePreferencesForWindowName("Results");
    // With the entries erased, reading again falls back on the defaults and does not keep the
    // frame the controller had.
    c2.readPreferences();
    EXPECT_EQ(c2.location(), (Rect{50, 60, 400, 300}));
}

TEST_F(Frames, ControllersWithoutFramesOrVisibilityStoreNothing) {
    winsys::Window* w = app->createWindow("Panel", winsys::WindowKind::panel, {0, 0, 10, 10});
    TestController none(w);
    // A size of -1 marks a window whose frame is not remembered, so hasPrefs() is false and saving
    // writes nothing.
    none.dflt = {0, 0, -1, -1};
    none.setupWindow();
    EXPECT_FALSE(none.hasPrefs());
    none.savePreferences();
    // The fallback -99 is no value a controller would store here, so getting it back shows that
    // the entry does not exist.
    EXPECT_EQ(prefgetnint("Panel", "x", -99), -99);

    winsys::Window* v = app->createWindow("Toolbar", winsys::WindowKind::floating, {0, 0, 10, 10});
    TestController novis(v);
    // A visibility of -1 leaves out only the visible entry; the frame is still stored.
    novis.vis = -1;
    novis.setupWindow();
    novis.savePreferences();
    EXPECT_EQ(prefgetnint("Toolbar", "x", -99), 50);
    EXPECT_EQ(prefgetnint("Toolbar", "visible", -99), -99);
}

TEST_F(Frames, DamagedFramesFallBackOrComeOnScreen) {
    winsys::Window* w = app->createWindow("Viewer", winsys::WindowKind::document, {0, 0, 10, 10});
    struct {
        const char *x, *y, *wd, *ht;
        Rect want;
        const char* why;
    } cases[] = {
        {"abc", "60", "400", "300", {50, 60, 400, 300}, "non-numeric: the default"},
        {"10", "20", "-5", "300", {50, 60, 400, 300}, "negative size: the default"},
        {"10", "20", "900000", "300", {50, 60, 400, 300}, "huge size: the default"},
        {"5000", "20", "400", "300", {1040, 20, 400, 300}, "off every screen: onto the nearest"},
    };
    // All four entries are written anew for each case, so nothing of the case before can mix in.
    // One bad entry discards the whole stored frame, whereas a sound frame off the screen keeps
    // its size and is only moved: 5000 becomes 1040, which puts the right edge at 1440.
    for (const auto& c : cases) {
        prefsave(prefH, "Viewer", "x", c.x);
        prefsave(prefH, "Viewer", "y", c.y);
        prefsave(prefH, "Viewer", "width", c.wd);
        prefsave(prefH, "Viewer", "height", c.ht);
        TestController tc(w);
        tc.setupWindow();
        EXPECT_EQ(tc.location(), c.want) << c.why;
    }
}

// ---- the GUI preference record -------------------------------------------------------------

TEST_F(Frames, PreferenceRecordReadsWhatIsValid) {
    keep bf(barflag, 1);
    prefsave(prefH, "general", "tabcopy", "4");
    // A value outside the permitted ones leaves the setting as it was, here 1, instead of
    // resetting it.
    gprefs_read();
    EXPECT_EQ(barflag, 1) << "4 is no table-copy setting";
    prefsave(prefH, "general", "tabcopy", "2");
    prefsave(prefH, "internet", "httpproxyport", "-5");
    prefsave(prefH, "internet", "usehttpproxy", "1");
    prefsave(prefH, "internet", "httpproxyhost", "");
    prefsave(prefH, "internet", "usehttpproxyauth", "1");
    prefsave(prefH, "internet", "httpproxyuser", "me");
    prefsave(prefH, "internet", "httpproxy_pw", "not-a-protected-form");
    sethttpproxyhost("");
    // One read has to cope with several entries that contradict each other: the negative port
    // becomes 0, the proxy is switched off for want of a host, and the authentication is off as
    // well.
    gprefs_read();
    EXPECT_EQ(barflag, 2);
    EXPECT_EQ(httpproxyport, 0);
    EXPECT_EQ(usehttpproxy, 0) << "no host: no proxy";
    EXPECT_STREQ(httpproxypw, "") << "a damaged password is empty";
    EXPECT_EQ(usehttpproxyauth, 0);

    // An interval out of range is replaced at saving, in memory as well as in the store. Both 200
    // and -1 turn into 7.
    update_interval = 200;
    gprefs_save();
    EXPECT_EQ(update_interval, 7);
    EXPECT_EQ(prefgetnint("set_w", "update_interval", -1), 7);
    update_interval = -1;
    gprefs_save();
    EXPECT_EQ(update_interval, 7);

    // The password goes into the store only protected, and comes back.
    sethttpproxypw("s3cret");
    gprefs_save();
    char b[600];
    prefget(prefH, "internet", "httpproxy_pw", "", b, sizeof b);
    EXPECT_EQ(std::string(b).find("s3cret"), std::string::npos);
    // The value in memory is emptied first, so the next read can only get it from the store.
    sethttpproxypw("");
    gprefs_read();
    EXPECT_STREQ(httpproxypw, "s3cret");
    sethttpproxypw("");
}

TEST_F(Frames, NamedSetsRoundTripWithoutThePassword) {
    keep bf(barflag, 3);
    sethttpproxypw("s3cret");
    EXPECT_EQ(save_prefs(nullptr, "Lab"), 0);
    std::string folder = gui_prefs_path();
    // The file is read directly and not through the preference calls, so that the check sees what
    // is really on disk.
    std::ifstream f(folder + "Lab.rc");
    std::string all((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    EXPECT_NE(all.find("tabcopy 3"), std::string::npos);
    EXPECT_EQ(all.find("httpproxy_pw"), std::string::npos) << "a named set never holds the password";
    EXPECT_EQ(preference_sets(), std::vector<std::string>{"Lab"});

    // The setting is changed after saving, so the 3 below can only have come from the loaded set.
    barflag = 1;
    EXPECT_EQ(load_prefs("Lab"), 0);
    EXPECT_EQ(barflag, 3);
    EXPECT_STREQ(httpproxypw, "s3cret") << "loading a set keeps the password";
    ASSERT_NE(prefH, nullptr) << "the main store is back";

    // The set's name becomes a file name, so a path, a leading dot, a slash, an empty name and one
    // of 30 characters are all refused with 1.
    for (const char* bad : {"../evil", ".hidden", "a/b", "", "abcdefghijklmnopqrstuvwxyz1234"})
        EXPECT_EQ(save_prefs(nullptr, bad), 1) << bad;
    EXPECT_EQ(load_prefs("NoSuchSet"), 1);
    // A load that fails must also leave the main store open, since other code goes on using prefH.
    EXPECT_NE(prefH, nullptr);
    sethttpproxypw("");
}

// ---- the painter -----------------------------------------------------------------------------

TEST(Painter, FillsTextAndFiles) {
    auto p = winsys::Painter::forImage(40, 20);
    p->clear(1, 1, 1);
    // Without smoothing, each pixel has either the full colour or none of it, so exact values can
    // be compared.
    p->setAntialias(false);
    p->setColor255(255, 0, 0);
    p->fillRect({0, 0, 10, 10});
    const uint32_t* px = p->data();
    // The stride is in bytes and may be larger than the 40 pixels need, so a row is found by
    // stride / 4. Row 5, column 5 lies in the red square, and row 15, column 30 on the white
    // ground. The top byte of a pixel is its opacity.
    EXPECT_EQ(px[5 * (p->stride() / 4) + 5], 0xFFFF0000u);
    EXPECT_EQ(px[15 * (p->stride() / 4) + 30], 0xFFFFFFFFu);
    p->setFont("Monaco", 12);
    winsys::TextSize a = p->textSize("iii"), b = p->textSize("WWW");
    EXPECT_GT(a.width, 0);
    EXPECT_DOUBLE_EQ(a.width, b.width) << "Monaco maps to a fixed-pitch font";
    EXPECT_GT(a.ascent, 0);
    EXPECT_LE(a.ascent, a.height);

    fs::path dir = testkit::scratchfolder("painter");
    fs::create_directories(dir);
    {
        // The painter lives in a block of its own, so it is finished and gone before the file is
        // opened for reading.
        auto pdf = winsys::Painter::forPdf((dir / "a.pdf").string(), 100, 100);
        pdf->setFont("Courier", 10);
        pdf->drawText(10, 10, "hello", 90);
        EXPECT_TRUE(pdf->finish());
    }
    std::ifstream f(dir / "a.pdf", std::ios::binary);
    std::string head(5, '\0');
    f.read(head.data(), 5);
    EXPECT_EQ(head, "%PDF-");
    EXPECT_TRUE(p->writePng((dir / "a.png").string()));
    fs::remove_all(dir);
}

// Text that is no UTF-8 is drawn whole into a PDF, a byte that is no character as its Latin-1
// letter, and what is drawn after it is there too: Pango alone leaves such a
// page's drawing in a state of error that draws nothing more (the rest of a printed page was
// lost, and the print said it was done). The page is read back with pdftotext.
TEST(Painter, TextThatIsNoUtf8IsDrawnWholeAndThePageGoesOn) {
    if (std::system("command -v pdftotext > /dev/null") != 0) GTEST_SKIP() << "pdftotext is not installed";
    // The process number in the name keeps test programs that run at the same time out of each
    // other's folders.
    fs::path dir = fs::temp_directory_path() / ("dorirpainter" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string pdf = (dir / "t.pdf").string();
    {
        auto p = winsys::Painter::forPdf(pdf, 300, 100);
        p->setFont("DejaVu Sans Mono", 12);
        // The byte E9 followed by a blank is no valid UTF-8 sequence; in Latin-1 it is an e with
        // an acute accent.
        p->drawText(10, 10, "caf\xE9 au lait");
        p->drawText(10, 40, "drawn after it");
        EXPECT_TRUE(p->finish());
    }
    // pdftotext's text of the page, the file's name an argument of its own (no shell).
    std::string text;
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    const pid_t child = ::fork();
    // In the child, standard output becomes the pipe and pdftotext takes over the process. If it
    // cannot be started, _exit() ends the child at once, so that it does not run on through the
    // tests as a second copy.
    if (child == 0) {
        ::dup2(out[1], 1);
        ::close(out[0]);
        ::execlp("pdftotext", "pdftotext", "-enc", "UTF-8", pdf.c_str(), "-", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(out[1]);
    // The parent has closed its own writing end by now. While that end was open, the loop below
    // would never see the end of the data and would wait forever.
    char b[256];
    // The pipe is emptied before the child is waited for. In the other order, a child with more
    // text than the pipe holds would block, and neither side would go on.
    for (ssize_t n; (n = ::read(out[0], b, sizeof b)) > 0;) text.append(b, static_cast<size_t>(n));
    ::close(out[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // pdftotext was asked for UTF-8, so the single byte E9 that was drawn comes back as the two
    // bytes of the accented letter.
    EXPECT_NE(text.find("caf\u00e9 au lait"), std::string::npos) << text;
    EXPECT_NE(text.find("drawn after it"), std::string::npos) << text;
    // A drawing that fell into a state of error is no file written.
    {
        auto p = winsys::Painter::forPdf(pdf, 300, 100);
        // A restore with no save before it puts the drawing into its error state, and finish() has
        // to report that as a failure.
        p->restore();
        p->drawText(10, 10, "never drawn");
        EXPECT_FALSE(p->finish());
    }
    fs::remove_all(dir);
}

}  // namespace
