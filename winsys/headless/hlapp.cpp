// The headless backend's application (see hlapp.h).
#include "winsys/headless/hlapp.h"

#include "winsys/headless/headless.h"

#include <algorithm>
#include <cctype>

#include "engine/base/reset.h"

namespace dorir::winsys {

// Keeps windows, text views and canvases as plain values in memory and drives them from queues of
// events and alert answers. Typed keys pass the sheet check, the key hook and shouldChange before
// insert changes the text, and insert first saves the old state for undo. Text offsets count UTF-8
// bytes, so the caret code steps over continuation bytes. A pump pass runs a queued event, else
// asks idle, and moves the clock only when neither had work.
HlWindow::HlWindow(const std::string& title, WindowKind kind, const Rect& frame)
    : Window(kind), title_(title), frame_(frame) {}

void HlWindow::setFrame(const Rect& f) {
    frame_ = f;
    notifyFrame();
}

// ---- text views ------------------------------------------------------------------------------

void HlTextView::setText(const std::string& t) {
    text_ = t;
    a_ = b_ = text_.size();
    // Snapshots hold whole texts, so an undo kept past this point would bring the replaced text
    // back.
    undo_.clear();
    redo_.clear();
}

void HlTextView::setSelection(size_t start, size_t end) {
    // Out-of-range offsets are clamped and a reversed range collapses to its start: in a text of 5
    // bytes, (7, 2) gives 5, 5 and (4, 1) gives 4, 4.
    a_ = std::min(start, text_.size());
    b_ = std::min(std::max(end, a_), text_.size());
    if (onSelectionChanged) onSelectionChanged();
}

// The state before an edit goes on the undo list (once for a group), at most 100 deep.
void HlTextView::remember() {
    // Later edits of a group add no snapshot, so one undo takes the whole group back.
    if (group_ > 0 && group_remembered_) return;
    group_remembered_ = group_ > 0;
    undo_.push_back({text_, a_, b_});
    if (undo_.size() > 100) undo_.erase(undo_.begin());
    redo_.clear();
}

void HlTextView::insert(const std::string& t) {
    remember();
    text_.replace(a_, b_ - a_, t);
    a_ = b_ = a_ + t.size();
    if (onSelectionChanged) onSelectionChanged();
}

void HlTextView::undo() {
    if (undo_.empty()) return;
    redo_.push_back({text_, a_, b_});
    snapdf s = undo_.back();
    undo_.pop_back();
    text_ = s.text;
    a_ = s.a;
    b_ = s.b;
    if (onSelectionChanged) onSelectionChanged();
}

void HlTextView::redo() {
    if (redo_.empty()) return;
    // Pushed directly, not through remember(), which would clear the redo list being read here.
    undo_.push_back({text_, a_, b_});
    snapdf s = redo_.back();
    redo_.pop_back();
    text_ = s.text;
    a_ = s.a;
    b_ = s.b;
    if (onSelectionChanged) onSelectionChanged();
}

void HlTextView::beginEditGroup() {
    // Only the outermost begin clears the flag, so nested groups still share one snapshot.
    if (group_++ == 0) group_remembered_ = false;
}

void HlTextView::endEditGroup() {
    if (group_ > 0) group_--;
}

void HlTextView::edit(const std::string& replacement) {
    if (shouldChange && !shouldChange(replacement)) return;
    insert(replacement);
}

// The start of the UTF-8 character before byte offset pos.
static size_t prev_char(const std::string& s, size_t pos) {
    if (pos == 0) return 0;
    // Steps back over bytes of the form 10xxxxxx to the lead byte: after a two-byte character at
    // the start of the text, 2 becomes 1, then 0.
    pos--;
    while (pos > 0 && (static_cast<unsigned char>(s[pos]) & 0xC0) == 0x80) pos--;
    return pos;
}

// A window that a sheet blocks takes no keys and no paste (the window system beeps).
static bool refused(const Window* w) {
    if (!w || !w->refusesInput()) return false;
    if (App* a = app()) a->beep();
    return true;
}

void HlTextView::typeKey(const KeyEvent& k) {
    // Comes before the hook, so onKey never sees a key sent to a blocked window.
    if (refused(win_)) return;
    if (onKey && onKey(k)) return;
    switch (k.key) {
    case Key::none:
        if (!k.text.empty()) edit(k.text);
        return;
    case Key::backspace:
        if (a_ == b_) a_ = prev_char(text_, a_);
        edit("");
        return;
    case Key::left: a_ = b_ = prev_char(text_, a_); break;
    case Key::right:
        // At the last character ++b_ reaches size(), where std::string yields a zero byte; that is
        // no continuation byte, so the loop ends.
        while (b_ < text_.size() && (static_cast<unsigned char>(text_[++b_]) & 0xC0) == 0x80) {}
        a_ = b_ = std::min(b_, text_.size());
        break;
    case Key::home: a_ = b_ = 0; break;
    case Key::end: a_ = b_ = text_.size(); break;
    case Key::up:
    case Key::down:
    case Key::pgup:
    case Key::pgdn: {
        // The caret keeps its column (in characters) on the line it moves to; above the first
        // line it goes to the start, below the last to the end. A page is 20 lines.
        const bool up = k.key == Key::up || k.key == Key::pgup;
        const int lines = k.key == Key::up || k.key == Key::down ? 1 : 20;
        size_t pos = up ? a_ : b_;
        // At 0 there is nothing to search, and pos - 1 would wrap around. In "ab\ncd" with the
        // caret at 4, the newline at 2 makes the line start 3 and the column 1.
        size_t start = pos == 0 ? std::string::npos : text_.rfind('\n', pos - 1);
        start = start == std::string::npos ? 0 : start + 1;
        size_t col = 0;
        for (size_t i = start; i < pos; i++) col += (static_cast<unsigned char>(text_[i]) & 0xC0) != 0x80;
        for (int n = 0; n < lines; n++) {
            if (up) {
                if (start == 0) {
                    pos = 0;
                    col = 0;
                    break;
                }
                // The byte at start - 1 is the newline that ends the line above, so the search for
                // that line's own start begins one byte earlier. From start 3 in "ab\ncd" it finds
                // none and start becomes 0.
                size_t prev = text_.rfind('\n', start >= 2 ? start - 2 : std::string::npos);
                start = start >= 2 && prev != std::string::npos ? prev + 1 : 0;
            } else {
                size_t nl = text_.find('\n', start);
                if (nl == std::string::npos) {
                    // npos marks that there is no line below, which sends the caret to the end of
                    // the text.
                    start = std::string::npos;
                    break;
                }
                start = nl + 1;
            }
        }
        if (start == std::string::npos) {
            pos = text_.size();
        } else if (!(up && pos == 0 && col == 0)) {
            pos = start;
            // A shorter line stops the caret at its end. The column is not stored, so the next
            // move counts from there.
            for (size_t c = 0; c < col && pos < text_.size() && text_[pos] != '\n'; c++) {
                pos++;
                while (pos < text_.size() && (static_cast<unsigned char>(text_[pos]) & 0xC0) == 0x80) pos++;
            }
        }
        a_ = b_ = pos;
        break;
    }
    default: return;
    }
    if (onSelectionChanged) onSelectionChanged();
}

void HlTextView::typeText(const std::string& utf8) {
    for (size_t i = 0; i < utf8.size();) {
        size_t n = 1;
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        if (c >= 0xF0) n = 4;
        else if (c >= 0xE0) n = 3;
        else if (c >= 0xC0) n = 2;
        KeyEvent k;
        k.text = utf8.substr(i, n);
        // Non-ASCII characters carry the replacement character here; their real bytes are in
        // k.text.
        k.ch = c < 0x80 ? c : 0xFFFD;
        typeKey(k);
        i += n;
    }
}

void HlTextView::paste(const std::string& utf8) {
    if (!refused(win_)) edit(utf8);
}

// ---- canvases --------------------------------------------------------------------------------

int HlCanvas::width() const { return static_cast<int>(std::max(1.0, win_->frame().w - win_->insetLeft() - win_->insetRight())); }
int HlCanvas::height() const {
    // At least 1, so insets larger than the window still leave an image to paint.
    return static_cast<int>(std::max(1.0, win_->frame().h - win_->titlebarHeight() - win_->insetTop() - win_->insetBottom()));
}

std::unique_ptr<Painter> HlCanvas::render() {
    std::unique_ptr<Painter> p = Painter::forImage(width(), height());
    // Cleared before drawing, so an invalidate() made by draw itself still counts.
    dirty_ = false;
    if (draw) {
        App* a = app();
        if (a) a->enterPaint();
        draw(*p);
        if (a) a->leavePaint();
    }
    return p;
}

// ---- the application -------------------------------------------------------------------------

// Filled by the shell when the program is loaded (not reset).
int (*headless_words)(const char* word, int* rc) = nullptr;

static HeadlessApp* the_headless = nullptr;
static const resetter reset_here({the_headless});
HeadlessApp* headless_app() { return the_headless; }

HeadlessApp::HeadlessApp() : screens_{{0, 0, 1440, 900}} { the_headless = this; }

std::vector<Rect> HeadlessApp::visibleScreens() const {
    std::vector<Rect> v = screens_;
    if (!v.empty()) {
        // Changes the copy only: the default 900-point screen becomes y 22, height 878, while
        // screens() keeps the full frame.
        v[0].y += MENUBAR_H;
        v[0].h = std::max(0.0, v[0].h - MENUBAR_H);
    }
    return v;
}

HeadlessApp::~HeadlessApp() {
    // A newer application may have taken the pointer; destroying an older one must not clear it.
    if (the_headless == this) the_headless = nullptr;
}

Window* HeadlessApp::createWindow(const std::string& title, WindowKind kind, const Rect& frame) {
    owned_.push_back(std::make_unique<HlWindow>(title, kind, frame));
    adopt(owned_.back().get());
    return owned_.back().get();
}

TextView* HeadlessApp::createTextView(Window* w) {
    auto v = std::make_unique<HlTextView>(w);
    // The raw pointer is taken before the move empties v; views_ owns the view.
    textViews.push_back(v.get());
    views_.push_back(std::move(v));
    return views_.back().get();
}

Canvas* HeadlessApp::createCanvas(Window* w) {
    auto c = std::make_unique<HlCanvas>(w);
    canvases.push_back(c.get());
    canvas_owned_.push_back(std::move(c));
    return canvas_owned_.back().get();
}

std::string HeadlessApp::clipboardText() const {
    for (const ClipItem& c : clip_)
        if (c.type == "text/plain") return c.data;
    return "";
}

bool HeadlessApp::dispatchNative(int wait_ms) {
    if (!queue_.empty()) {
        std::function<void()> ev = std::move(queue_.front());
        // Removed before it runs, so an event that pumps again does not meet itself in the queue.
        queue_.pop_front();
        ev();
        return true;
    }
    if (idle && idle()) return true;
    waits.push_back(wait_ms);
    clock_ += wait_ms;
    return false;
}

static std::string answer_word(const std::string& button) {
    std::string w;
    // Keeps ASCII letters only, so "Don't Save" matches the queued word "dontsave".
    for (char c : button)
        if (std::isalpha(static_cast<unsigned char>(c))) w += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return w;
}

AlertAnswer HeadlessApp::runAlert(const AlertSpec& spec) {
    auto say = [this](const std::string& line) {
        if (print) print(line);
    };
    say("alert: " + spec.message);
    if (!spec.info.empty()) say("  info: " + spec.info);
    AlertAnswer ans;
    int cancel = spec.escape >= 0 ? spec.escape : static_cast<int>(spec.buttons.size()) - 1;
    // A single-button alert needs no answer.
    if (spec.buttons.size() <= 1) {
        // Returns before the queue is read, so a waiting answer stays for the next alert that
        // asks.
        ans.button = 0;
        return ans;
    }
    if (answers_.empty()) {
        say("alert: no answer queued");
        ans.button = cancel;
        return ans;
    }
    std::string word = answers_.front();
    answers_.pop_front();
    // A trailing "!" asks for the suppression box to be ticked; it is cut off so that "yes!"
    // matches the button as "yes".
    const bool tick = !word.empty() && word.back() == '!';
    if (tick) word.pop_back();
    // Stands when no button matches; the answer is used up all the same.
    ans.button = cancel;
    for (size_t i = 0; i < spec.buttons.size(); i++)
        if (answer_word(spec.buttons[i]) == word) ans.button = static_cast<int>(i);
    // Without both a box and a tick, the alert's given state is returned unchanged.
    ans.suppressed = spec.suppression && tick ? true : spec.suppression_state;
    return ans;
}

}  // namespace dorir::winsys
