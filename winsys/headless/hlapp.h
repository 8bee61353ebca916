// The headless backend's application: windows, text views and canvases in memory, a fake clock
// that moves only when the pump waits, a queue of injected events, scripted answers for alerts
// (an unanswered alert takes its cancel-like answer and says so, instead of hanging), an
// in-memory clipboard, and canvases painted by the same painter as on screen.
#pragma once
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "winsys/painter.h"
#include "winsys/winsys.h"

namespace dorir::winsys {

class HlWindow : public Window {
public:
    HlWindow(const std::string& title, WindowKind kind, const Rect& frame);
    std::string title() const override { return title_; }
    void setTitle(const std::string& t) override { title_ = t; }
    Rect frame() const override { return frame_; }
    void setFrame(const Rect& f) override;
    double titlebarHeight() const override { return kind() == WindowKind::borderless ? 0 : 22; }
    bool visible() const override { return visible_; }
    void show() override { visible_ = true; }
    void hide() override { visible_ = false; }
    double alpha() const override { return alpha_; }
    void setAlpha(double a) override { alpha_ = a; }
    void raiseAndFocus() override { visible_ = true; }

private:
    std::string title_;
    Rect frame_;
    bool visible_ = false;
    double alpha_ = 1;
};

class HlTextView : public TextView {
public:
    explicit HlTextView(Window* w) : win_(w) {}
    std::string text() const override { return text_; }
    void setText(const std::string& t) override;
    size_t selStart() const override { return a_; }
    size_t selEnd() const override { return b_; }
    void setSelection(size_t start, size_t end) override;
    void insert(const std::string& t) override;
    Window* window() const override { return win_; }
    void focus() override {}
    void undo() override;
    void redo() override;
    void beginEditGroup() override;
    void endEditGroup() override;
    // A key as the user types it: the key hook first, then the view's own work (a character is
    // an edit asked of shouldChange; Backspace deletes; the caret keys move).
    void typeKey(const KeyEvent& k);
    // Text as typed, character by character.
    void typeText(const std::string& utf8);
    // A paste: one edit of the whole text.
    void paste(const std::string& utf8);
    using TextView::paste;

private:
    void edit(const std::string& replacement);
    void remember();
    struct snapdf {
        std::string text;
        size_t a, b;
    };
    Window* win_;
    std::string text_;
    size_t a_ = 0, b_ = 0;
    std::vector<snapdf> undo_, redo_;
    int group_ = 0;
    bool group_remembered_ = false;
};

class HlCanvas : public Canvas {
public:
    HlCanvas(Window* w) : win_(w) {}
    void invalidate() override { dirty_ = true; }
    int width() const override;
    int height() const override;
    Window* window() const override { return win_; }
    // Paints the view now (as a pump would) into an image; the painter for a PNG.
    std::unique_ptr<Painter> render();
    bool dirty() const { return dirty_; }

private:
    Window* win_;
    bool dirty_ = true;
};

class HeadlessApp : public App {
public:
    HeadlessApp();
    ~HeadlessApp() override;
    long long nowMs() override { return clock_; }
    std::vector<Rect> screens() const override { return screens_; }
    // A menu bar of MENUBAR_H points runs across the top of the first screen.
    std::vector<Rect> visibleScreens() const override;
    static constexpr double MENUBAR_H = 22;
    void beep() override { beeps++; }
    std::string clipboardText() const override;
    void setClipboardText(const std::string& t) override { clip_ = {{"text/plain", t}}; }
    void setClipboardItems(const std::vector<ClipItem>& items) override { clip_ = items; }
    std::vector<ClipItem> clipboardItems() const override { return clip_; }
    // A drag finds no drop target here: the items are kept (dragged) and the drag refused.
    bool dragItems(Window*, const std::vector<ClipItem>& items, const Image&, double, double) override {
        dragged = items;
        drags++;
        return false;
    }
    Window* createWindow(const std::string& title, WindowKind kind, const Rect& frame) override;
    TextView* createTextView(Window* w) override;
    Canvas* createCanvas(Window* w) override;
    AlertAnswer runAlert(const AlertSpec& spec) override;
    void requestAttention(bool cancel) override {
        attention = !cancel;
        if (!cancel) attention_requests++;
    }

    // Events arrive through the queue; the pump dispatches one per pass.
    void post(std::function<void()> event) { queue_.push_back(std::move(event)); }
    size_t queued() const { return queue_.size(); }
    // Moves the fake clock (timers due meanwhile fire at the next passes).
    void advance(long long ms) { clock_ += ms; }
    void setScreens(std::vector<Rect> s) { screens_ = std::move(s); }

    // Answers of the next alerts: words "yes", "no", "ok", "save", "cancel", "dontsave".
    void queueAnswer(const std::string& word) { answers_.push_back(word); }
    size_t answersWaiting() const { return answers_.size(); }
    // Where alerts are written (the engine's results in DorirWX; the tests may catch them).
    std::function<void(const std::string& line)> print;
    // Asked when a pass finds no event, before the clock moves: may deliver one (stdin lines,
    // --more-- answers); true when it did.
    std::function<bool()> idle;

    std::vector<int> waits;    // the wait of every pass that found no event, in ms
    int beeps = 0;
    bool attention = false;
    int attention_requests = 0;   // requests for the user's attention so far
    int drags = 0;                  // drags started so far
    std::vector<ClipItem> dragged;  // what the last drag carried
    std::vector<HlTextView*> textViews;
    std::vector<HlCanvas*> canvases;

protected:
    bool dispatchNative(int wait_ms) override;

private:
    long long clock_ = 0;
    std::deque<std::function<void()>> queue_;
    std::deque<std::string> answers_;
    std::vector<Rect> screens_;
    std::vector<ClipItem> clip_;
    std::vector<std::unique_ptr<TextView>> views_;
    std::vector<std::unique_ptr<Canvas>> canvas_owned_;
};

// The headless application (null when another backend runs).
HeadlessApp* headless_app();

}  // namespace dorir::winsys
