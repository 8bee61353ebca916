// The Qt 6 backend (see qtapp.h).
#include "winsys/qt/qtapp.h"
#include "winsys/qt/qtstrings.h"

#include <QAbstractEventDispatcher>
#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFont>
#include <QFontMetricsF>
#include <QCloseEvent>
#include <QDialog>
#include <QElapsedTimer>
#include <QEvent>
#include <QHelpEvent>
#include <QImage>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTextBlock>
#include <QTimer>
#include <QToolTip>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <xcb/xcb.h>

#include "winsys/controls.h"
#include "winsys/painter.h"

namespace dorir::winsys {

namespace {


class QtWindow;

// The local files a drag carries (none for text or pictures, or for addresses of other hosts).
std::vector<std::string> dropped_files(const QMimeData* md) {
    std::vector<std::string> out;
    if (!md || !md->hasUrls()) return out;
    for (const QUrl& u : md->urls())
        if (u.isLocalFile()) out.push_back(utf8(u.toLocalFile()));
    return out;
}

// A drag entering or moving over a window of the program (or a drop on it) that carries files:
// it is taken while the program takes files and the window takes input, and the dropped files
// go to the program once the drop has ended (opening may ask a question, whose loop does not
// run inside the window system's drop). False for a drag that carries no files, which the
// widget handles its own way.
bool file_drag(const Window* w, QDropEvent* e) {
    std::vector<std::string> files = dropped_files(e->mimeData());
    if (files.empty()) return false;
    App* a = app();
    if (!a || !a->openFiles || (w && w->refusesInput())) {
        e->ignore();
        return true;
    }
    e->acceptProposedAction();
    if (e->type() != QEvent::Drop) return true;
    a->addTimer(0, false, [files = std::move(files)] {
        if (App* x = app(); x && x->openFiles) x->openFiles(files);
    });
    return true;
}

// The top-level widget of a window: reports moves, resizes and the close box to its owner, and
// takes the files dropped on it (or on a view inside it that takes no drops of its own).
class TopLevel : public QWidget {
public:
    explicit TopLevel(QtWindow* owner) : owner_(owner) { setAcceptDrops(true); }
    void moveEvent(QMoveEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    QtWindow* owner_;
};

// Clipboard and drag entries as Qt's mime data (text and HTML by Qt's own setters, so every
// text target of the platform is offered).
QMimeData* mime_of(const std::vector<ClipItem>& items) {
    auto* md = new QMimeData;
    for (const ClipItem& c : items) {
        if (c.type == "text/plain")
            md->setText(qs(c.data));
        else if (c.type == "text/html")
            md->setHtml(qs(c.data));
        else
            md->setData(qs(c.type), QByteArray(c.data.data(), static_cast<qsizetype>(c.data.size())));
    }
    return md;
}

class QtWindow : public Window {
public:
    QtWindow(const std::string& title, WindowKind kind, const Rect& frame) : Window(kind) {
        w_ = new TopLevel(this);
        setTitle(title);
        auto* lay = new QVBoxLayout(w_);
        lay->setContentsMargins(0, 0, 0, 0);
        w_->setWindowFlags(flags_of(kind));
        // A tool panel is seldom the active window; its tooltips show all the same.
        if (kind == WindowKind::floating || kind == WindowKind::borderless) w_->setAttribute(Qt::WA_AlwaysShowToolTips);
        setFrame(frame);
    }
    ~QtWindow() override {
        w_->owner_ = nullptr;
        delete w_;
    }
    std::string title() const override { return title_; }
    // While the window is edited its title ends in Qt's placeholder for the mark (a "[*]" of the
    // title's own doubled so that it shows as typed); otherwise the title is set as it is.
    void setTitle(const std::string& t) override {
        title_ = t;
        if (!edited()) {
            w_->setWindowTitle(qs(t));
            return;
        }
        w_->setWindowTitle(qs(t).replace(QStringLiteral("[*]"), QStringLiteral("[*][*]")) + QStringLiteral("[*]"));
        w_->setWindowModified(true);
    }
    void setEdited(bool e) override {
        if (e == edited()) return;
        Window::setEdited(e);
        if (!e) w_->setWindowModified(false);
        setTitle(title_);
    }
    // The frame is the client area with a title bar of a fixed height above it: what window
    // managers really add differs, and a frame read back must be the frame that was set, or it
    // would drift from one run to the next.
    // The menu bar that a main window carries counts with the title bar: the content below it
    // is what the shell lays out, and the frame does not change when the bar comes.
    Rect frame() const override {
        QRect g = w_->geometry();
        double tb = decoration();
        return {double(g.x()), double(g.y()) - tb, double(g.width()), double(g.height()) + tb};
    }
    void setFrame(const Rect& f) override {
        double tb = decoration();
        w_->setGeometry(int(f.x), int(f.y + tb), std::max(1, int(f.w)), std::max(1, int(f.h - tb)));
        // The views inside take their sizes now, also while the window is hidden, so that the
        // sizes read back right away are the new ones.
        w_->layout()->activate();
        frameChanged();
    }
    double titlebarHeight() const override { return decoration() + menubarHeight(); }
    double decoration() const { return kind() == WindowKind::borderless ? 0 : 22; }
    double menubarHeight() const {
        QWidget* bar = w_->layout() ? w_->layout()->menuBar() : nullptr;
        // The bar's fixed height (the backend gives every bar one).
        return bar && !bar->isHidden() ? std::max(bar->minimumHeight(), bar->sizeHint().height() * (bar->minimumHeight() == 0)) : 0;
    }
    bool visible() const override { return w_->isVisible(); }
    void show() override {
        unminimize();
        w_->show();
    }
    void hide() override { w_->hide(); }
    double alpha() const override { return w_->windowOpacity(); }
    void setAlpha(double a) override { w_->setWindowOpacity(a); }
    void raiseAndFocus() override {
        unminimize();
        w_->show();
        w_->raise();
        w_->activateWindow();
    }
    bool maximized() const override { return w_->isMaximized() || w_->isFullScreen(); }
    // A window the user minimised comes back in the state it had (normal or maximised).
    void unminimize() {
        if (w_->isMinimized()) w_->setWindowState((w_->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    }
    void refocus() override { w_->activateWindow(); }
    void frameChanged() { notifyFrame(); }
    TopLevel* widget() const { return w_; }
    // While the program waits for the window (a modal loop), the window is application-modal
    // (the program's other windows take no input) and transient for parent (the window manager
    // keeps it above); afterwards it is a plain window again. Modality changes while a window is
    // hidden: a shown window is hidden for the change, and shown again when the wait begins
    // (the answered window leaves the screen; its owner closes it or shows it again).
    void setWaitedFor(Window* parent, bool waited) {
        if (isSheet()) return;
        const bool shown = w_->isVisible() && waited;
        const QRect g = w_->geometry();
        w_->hide();
        w_->setWindowModality(waited ? Qt::ApplicationModal : Qt::NonModal);
        w_->winId();
        QWindow* pw = nullptr;
        if (waited && parent) {
            QWidget* p = static_cast<QtWindow*>(parent)->widget();
            p->winId();
            pw = p->windowHandle();
        }
        if (QWindow* h = w_->windowHandle()) h->setTransientParent(pw);
        w_->setGeometry(g);
        if (shown) w_->show();
    }
    void setResizeIncrements(double w, double h, double bw, double bh) override {
        w_->setSizeIncrement(std::max(0, int(w)), std::max(0, int(h)));
        w_->setBaseSize(std::max(0, int(bw)), std::max(0, int(bh)));
    }

protected:
    // A window that cannot become key asks the window system for no focus (the input hint of
    // its window manager); Qt then does not activate it when it is clicked either.
    void keyAbilityChanged() override {
        if (w_->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus) == !canBecomeKey()) return;
        const bool shown = w_->isVisible();
        const QRect g = w_->geometry();
        w_->setWindowFlag(Qt::WindowDoesNotAcceptFocus, !canBecomeKey());
        w_->setGeometry(g);
        if (shown) w_->show();
    }
    void insetsChanged() override {
        w_->layout()->setContentsMargins(int(insetLeft()), int(insetTop()), int(insetRight()), int(insetBottom()));
        w_->layout()->activate();
    }
    // A sheet is a child top-level window of its parent's: a dialog window, window-modal,
    // whose transient parent is the parent's window (so that Qt blocks the parent's input and
    // the parent's alone). No widget parent: each window's widget stays its own window's.
    void sheetBegun(Window* parent) override {
        const QRect g = w_->geometry();
        w_->setWindowFlags(Qt::Dialog);
        w_->setWindowModality(parent ? Qt::WindowModal : Qt::NonModal);
        w_->setGeometry(g);
        w_->winId();
        QWindow* pw = nullptr;
        if (parent) {
            QWidget* p = static_cast<QtWindow*>(parent)->widget();
            p->winId();
            pw = p->windowHandle();
        }
        if (QWindow* h = w_->windowHandle()) h->setTransientParent(pw);
    }
    void sheetEnded() override {
        const QRect g = w_->geometry();
        if (QWindow* h = w_->windowHandle()) h->setTransientParent(nullptr);
        w_->setWindowModality(Qt::NonModal);
        w_->setWindowFlags(flags_of(kind()) | (canBecomeKey() ? Qt::WindowFlags() : Qt::WindowDoesNotAcceptFocus));
        w_->setGeometry(g);
    }

private:
    static Qt::WindowFlags flags_of(WindowKind kind) {
        // A borderless window is a floating panel that draws its own decorations, if any.
        if (kind == WindowKind::borderless) return Qt::Tool | Qt::FramelessWindowHint;
        if (kind == WindowKind::floating || kind == WindowKind::panel) return Qt::Tool;
        return Qt::Window;
    }
    TopLevel* w_;
    std::string title_;
};

// Every call into the window's hooks runs through the program's guard (guarded).
void TopLevel::moveEvent(QMoveEvent* e) {
    QWidget::moveEvent(e);
    if (owner_) guarded([this] { owner_->frameChanged(); });
}
void TopLevel::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    if (owner_) guarded([this] { owner_->frameChanged(); });
}
// A window the user activates becomes the key window.
void TopLevel::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && owner_)
        if (App* a = app()) guarded([a, this] { a->activated(owner_); });
}

KeyEvent translate(QKeyEvent* e);

// A key that no widget of the window took: the window's push button whose key equivalent it is.
void TopLevel::keyPressEvent(QKeyEvent* e) {
    if (owner_) {
        const KeyEvent k = translate(e);
        Window* w = owner_;
        if (guarded_answer([&] { return Control::pressKeyEquivalent(w, k); }, false)) {
            e->accept();
            return;
        }
    }
    QWidget::keyPressEvent(e);
}

void TopLevel::dragEnterEvent(QDragEnterEvent* e) {
    if (!file_drag(owner_, e)) e->ignore();
}
void TopLevel::dragMoveEvent(QDragMoveEvent* e) {
    if (!file_drag(owner_, e)) e->ignore();
}
void TopLevel::dropEvent(QDropEvent* e) {
    if (!file_drag(owner_, e)) e->ignore();
}

void TopLevel::closeEvent(QCloseEvent* e) {
    // The close box: the shell's close path decides; the widget only hides.
    e->ignore();
    if (owner_) guarded([this] { owner_->Window::closeBox(); });
}

// A modifier key pressed alone: a state of the keyboard, no key that types or means anything.
bool is_modifier_key(const QKeyEvent* e) {
    switch (e->key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock: return true;
    default: return false;
    }
}

// The layer's modifier bits of Qt's modifiers, for keys and the mouse alike.
unsigned mods_of(Qt::KeyboardModifiers m) {
    unsigned r = 0;
    if (m & Qt::ShiftModifier) r |= MOD_SHIFT;
    if (m & Qt::ControlModifier) r |= MOD_CTRL;
    if (m & Qt::AltModifier) r |= MOD_ALT;
    if (m & Qt::MetaModifier) r |= MOD_CMD;
    return r;
}

KeyEvent translate(QKeyEvent* e) {
    KeyEvent k;
    Qt::KeyboardModifiers m = e->modifiers();
    k.mods = mods_of(m);
    switch (e->key()) {
    case Qt::Key_Return: k.key = Key::ret; break;
    case Qt::Key_Enter: k.key = Key::enter; break;
    case Qt::Key_Tab: k.key = Key::tab; break;
    case Qt::Key_Backtab: k.key = Key::backtab; break;
    case Qt::Key_Escape: k.key = Key::escape; break;
    case Qt::Key_Backspace: k.key = Key::backspace; break;
    case Qt::Key_Delete: k.key = Key::del; break;
    case Qt::Key_Up: k.key = Key::up; break;
    case Qt::Key_Down: k.key = Key::down; break;
    case Qt::Key_Left: k.key = Key::left; break;
    case Qt::Key_Right: k.key = Key::right; break;
    case Qt::Key_Home: k.key = Key::home; break;
    case Qt::Key_End: k.key = Key::end; break;
    case Qt::Key_PageUp: k.key = Key::pgup; break;
    case Qt::Key_PageDown: k.key = Key::pgdn; break;
    default:
        if (e->key() >= Qt::Key_F1 && e->key() <= Qt::Key_F10) {
            k.key = static_cast<Key>(static_cast<int>(Key::f1) + (e->key() - Qt::Key_F1));
        } else if ((m & Qt::ControlModifier) && e->key() >= Qt::Key_A && e->key() <= Qt::Key_Z) {
            k.ch = static_cast<char32_t>(e->key() - Qt::Key_A + 1);
        } else {
            k.text = utf8(e->text());
            QString t = e->text();
            k.ch = t.isEmpty() ? 0 : t.at(0).unicode();
        }
    }
    return k;
}

// The editor of a text view: every key goes to the view's key hook first, every edit of the
// user's is asked of shouldChange, and only plain text is pasted.
class Editor : public QPlainTextEdit {
public:
    explicit Editor(TextView* owner) : owner_(owner) {
        setLineWrapMode(QPlainTextEdit::NoWrap);
        setTabChangesFocus(false);
    }
    void keyPressEvent(QKeyEvent* e) override {
        if (is_modifier_key(e)) {
            QPlainTextEdit::keyPressEvent(e);
            return;
        }
        KeyEvent k = translate(e);
        if (owner_->onKey && guarded_answer([&] { return owner_->onKey(k); }, true)) {
            e->accept();
            return;
        }
        // The standard shortcuts (copy, paste, select all, undo) keep their meaning.
        if (e->matches(QKeySequence::Paste) || e->matches(QKeySequence::Copy) || e->matches(QKeySequence::SelectAll) ||
            e->matches(QKeySequence::Cut) || e->matches(QKeySequence::Undo)) {
            if (e->matches(QKeySequence::Paste) || e->matches(QKeySequence::Cut)) {
                if (!ask(e->matches(QKeySequence::Cut) ? std::string() : utf8(QGuiApplication::clipboard()->text())))
                    return;
            }
            QPlainTextEdit::keyPressEvent(e);
            return;
        }
        std::string text = utf8(e->text());
        bool edits = (!text.empty() && static_cast<unsigned char>(text[0]) >= 0x20) || k.key == Key::backspace ||
                     k.key == Key::del;
        if (edits && !ask(k.key == Key::backspace || k.key == Key::del ? std::string() : text)) {
            e->accept();
            return;
        }
        QPlainTextEdit::keyPressEvent(e);
    }
    // The view's own context menu unless the owner makes one.
    void contextMenuEvent(QContextMenuEvent* e) override {
        if (!owner_->onContextMenu) {
            QPlainTextEdit::contextMenuEvent(e);
            return;
        }
        // The event's point is the viewport's (a keyboard request: the editor's own).
        QWidget* top = window();
        const QWidget* from = e->reason() == QContextMenuEvent::Mouse ? viewport() : this;
        const QPoint p = from->mapTo(top, e->pos());
        owner_->onContextMenu(p.x(), p.y());
    }
    // Files dragged onto the text are handed to the program, not typed; text is typed.
    void dragEnterEvent(QDragEnterEvent* e) override {
        if (!file_drag(owner_->window(), e)) QPlainTextEdit::dragEnterEvent(e);
    }
    void dragMoveEvent(QDragMoveEvent* e) override {
        if (!file_drag(owner_->window(), e)) QPlainTextEdit::dragMoveEvent(e);
    }
    void dropEvent(QDropEvent* e) override {
        if (!file_drag(owner_->window(), e)) QPlainTextEdit::dropEvent(e);
    }
    bool canInsertFromMimeData(const QMimeData* src) const override { return src->hasText(); }
    void insertFromMimeData(const QMimeData* src) override {
        if (!src->hasText()) return;
        QString t = src->text();
        if (!ask(utf8(t))) return;
        textCursor().insertText(t);
    }
    // A check that failed refuses the edit.
    bool ask(const std::string& replacement) {
        return !owner_->shouldChange || guarded_answer([&] { return owner_->shouldChange(replacement); }, false);
    }
    TextView* owner_;
};

// Byte offsets of UTF-8 text and character positions of the editor, both ways.
size_t byte_offset(const QString& s, int pos) { return utf8(s.left(pos)).size(); }
int char_pos(const std::string& u, size_t off) { return static_cast<int>(qs(u.substr(0, std::min(off, u.size()))).size()); }

class QtTextView : public TextView {
public:
    QtTextView(QtWindow* w) : win_(w), ed_(new Editor(this)) {
        w->widget()->layout()->addWidget(ed_);
        QObject::connect(ed_, &QPlainTextEdit::cursorPositionChanged, [this] {
            if (onSelectionChanged) guarded(onSelectionChanged);
        });
    }
    std::string text() const override { return utf8(ed_->toPlainText()); }
    void setText(const std::string& t) override {
        ed_->setPlainText(qs(t));
        ed_->moveCursor(QTextCursor::End);
    }
    size_t selStart() const override {
        return byte_offset(ed_->toPlainText(), ed_->textCursor().selectionStart());
    }
    size_t selEnd() const override { return byte_offset(ed_->toPlainText(), ed_->textCursor().selectionEnd()); }
    void setSelection(size_t a, size_t b) override {
        std::string t = text();
        QTextCursor c = ed_->textCursor();
        c.setPosition(char_pos(t, a));
        c.setPosition(char_pos(t, b), QTextCursor::KeepAnchor);
        ed_->setTextCursor(c);
    }
    void insert(const std::string& t) override { ed_->textCursor().insertText(qs(t)); }
    Window* window() const override { return win_; }
    void focus() override { ed_->setFocus(); }
    void undo() override { ed_->undo(); }
    void redo() override { ed_->redo(); }
    // The document's edit block: every cursor's edits until the end are one undo step.
    void beginEditGroup() override {
        group_ = ed_->textCursor();
        group_.beginEditBlock();
    }
    void endEditGroup() override { group_.endEditBlock(); }
    Editor* editor() const { return ed_; }
    void setFont(const std::string& family, double points) override {
        TextView::setFont(family, points);
        QFont f(qs(map_font_family(family)));
        f.setStyleHint(QFont::Monospace);
        f.setPointSizeF(points > 0 ? points : 12);
        ed_->setFont(f);
        setTabBlanks(tabBlanks());
    }
    void setTabBlanks(int n) override {
        TextView::setTabBlanks(n);
        ed_->setTabStopDistance(QFontMetricsF(ed_->font()).horizontalAdvance(QLatin1Char(' ')) * std::max(1, n));
    }
    Rect visibleRect() const override {
        const QWidget* vp = ed_->viewport();
        const QPoint o = vp->mapTo(vp->window(), QPoint(0, 0));
        return {double(o.x()), double(o.y()), double(vp->width()), double(vp->height())};
    }
    void scrollToSelection() override { ed_->ensureCursorVisible(); }
    void cut() override {
        if (!ed_->textCursor().hasSelection() || !ed_->ask(std::string())) return;
        ed_->cut();
    }
    void copy() override { ed_->copy(); }
    void paste() override {
        // The editor asks shouldChange itself (insertFromMimeData).
        ed_->paste();
    }

private:
    QtWindow* win_;
    Editor* ed_;
    QTextCursor group_;
};

// A canvas: the draw callback paints into the painter's image, which the widget blits.
int button_of(Qt::MouseButton b) { return b == Qt::MiddleButton ? 2 : b == Qt::RightButton ? 3 : 1; }

// A canvas's widget: paints through the painter and hands keys and the mouse to the canvas.
class CanvasWidget : public QWidget {
public:
    explicit CanvasWidget(Canvas* owner) : owner_(owner) {
        setFocusPolicy(Qt::StrongFocus);
        setMouseTracking(true);
        // Tooltips also over windows that are never active (a floating tool panel).
        setAttribute(Qt::WA_AlwaysShowToolTips);
    }
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent* e) override {
        QWidget::resizeEvent(e);
        if (owner_->onResize) guarded(owner_->onResize);
    }
    void keyPressEvent(QKeyEvent* e) override {
        if (owner_->onKey && !is_modifier_key(e)) {
            const KeyEvent k = translate(e);
            guarded([&] { owner_->onKey(k); });
        }
    }
    // The standard edit keys a view handles itself are its own, not the menus' key equivalents.
    bool event(QEvent* e) override {
        if (e->type() == QEvent::ToolTip) {
            auto* h = static_cast<QHelpEvent*>(e);
            std::string tip;
            if (owner_->toolTipAt) guarded([&] { tip = owner_->toolTipAt(h->pos().x(), h->pos().y()); });
            if (tip.empty()) {
                QToolTip::hideText();
                e->ignore();
            } else {
                QToolTip::showText(h->globalPos(), qs(tip), this);
            }
            return true;
        }
        if (e->type() == QEvent::ShortcutOverride && owner_->onKey) {
            auto* k = static_cast<QKeyEvent*>(e);
            if (k->modifiers() == Qt::ControlModifier &&
                (k->key() == Qt::Key_A || k->key() == Qt::Key_C || k->key() == Qt::Key_V || k->key() == Qt::Key_X ||
                 k->key() == Qt::Key_Z)) {
                e->accept();
                return true;
            }
        }
        return QWidget::event(e);
    }
    void mouse(MouseKind kind, QMouseEvent* e, int button) {
        if (!owner_->onMouse) return;
        MouseEvent m;
        m.kind = kind;
        m.x = e->position().x();
        m.y = e->position().y();
        m.button = button;
        m.mods = mods_of(e->modifiers());
        guarded([&] { owner_->onMouse(m); });
    }
    void mousePressEvent(QMouseEvent* e) override {
        held_ = button_of(e->button());
        mouse(MouseKind::down, e, held_);
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        held_ = 0;
        mouse(MouseKind::up, e, button_of(e->button()));
    }
    void mouseMoveEvent(QMouseEvent* e) override { mouse(held_ ? MouseKind::drag : MouseKind::move, e, held_ ? held_ : 1); }
    void leaveEvent(QEvent*) override {
        if (!owner_->onMouse) return;
        MouseEvent m;
        m.kind = MouseKind::exit;
        guarded([&] { owner_->onMouse(m); });
    }
    void wheelEvent(QWheelEvent* e) override {
        if (!owner_->onMouse) return;
        MouseEvent m;
        m.kind = MouseKind::wheel;
        m.x = e->position().x();
        m.y = e->position().y();
        m.mods = mods_of(e->modifiers());
        // Pixel deltas where the device gives them, else 3 lines of 15 pixels per notch.
        QPoint px = e->pixelDelta();
        m.wheel_dy = !px.isNull() ? -px.y() : -e->angleDelta().y() / 120.0 * 45.0;
        guarded([&] { owner_->onMouse(m); });
    }
    Canvas* owner_;
    int held_ = 0;
};

class QtCanvas : public Canvas {
public:
    // The canvas takes its place in the window's layout at once, shown or not, so that the size
    // read back right away is the one it has in the window.
    QtCanvas(QtWindow* w) : win_(w), cw_(new CanvasWidget(this)) {
        w->widget()->layout()->addWidget(cw_);
        w->widget()->layout()->activate();
    }
    // The widget goes with its window; a view that outlives it (a timer of its own still due)
    // finds a canvas that draws nothing and has no size.
    void invalidate() override {
        if (cw_) cw_->update();
    }
    int width() const override { return cw_ ? cw_->width() : 0; }
    int height() const override { return cw_ ? cw_->height() : 0; }
    Window* window() const override { return win_; }
    CanvasWidget* widget() const { return cw_; }
    void setCursor(Cursor c) override {
        if (c == cursor_ || !cw_) return;
        cursor_ = c;
        cw_->setCursor(c == Cursor::pointing_hand ? Qt::PointingHandCursor
                       : c == Cursor::watch       ? Qt::WaitCursor
                       : c == Cursor::ibeam       ? Qt::IBeamCursor
                       : c == Cursor::crosshair   ? Qt::CrossCursor
                       : c == Cursor::move        ? Qt::SizeAllCursor
                                                  : Qt::ArrowCursor);
    }

private:
    QtWindow* win_;
    QPointer<CanvasWidget> cw_;
};

void CanvasWidget::paintEvent(QPaintEvent*) {
    std::unique_ptr<Painter> p = Painter::forImage(width(), height());
    if (owner_->draw) {
        App* a = app();
        if (a) a->enterPaint();
        guarded([&] { owner_->draw(*p); });
        if (a) a->leavePaint();
    }
    QImage img(reinterpret_cast<const uchar*>(p->data()), p->width(), p->height(), p->stride(),
               QImage::Format_ARGB32_Premultiplied);
    QPainter qp(this);
    qp.drawImage(0, 0, img);
}

// The window a modal window of the backend's own stands over: the window the user was in.
QWindow* modal_parent() {
    App* a = app();
    if (!a) return nullptr;
    Window* p = a->keyWindow() ? a->keyWindow() : a->mainWindow();
    if (!p)
        for (Window* w : a->windows())
            if (w->visible()) {
                p = w;
                break;
            }
    if (!p) return nullptr;
    QWidget* pw = static_cast<QtWindow*>(p)->widget();
    if (!pw->isVisible()) return nullptr;
    pw->winId();
    return pw->windowHandle();
}

class QtApp : public App {
public:
    QtApp() {
        static int argc = 1;
        static char name[] = "DorirWX";
        static char* argv[] = {name, nullptr};
        qapp_ = std::make_unique<QApplication>(argc, argv);
        qapp_->setQuitOnLastWindowClosed(false);
        activity_ = std::make_unique<ActivityFilter>(this);
        qapp_->installEventFilter(activity_.get());
        blocked_ = std::make_unique<BlockedInputFilter>(this);
        qapp_->installNativeEventFilter(blocked_.get());
        clock_.start();
    }
    ~QtApp() override {
        // Views live in their windows' widgets, and every widget goes before Qt itself.
        views_.clear();
        canvases_.clear();
        owned_.clear();
        dead_.clear();
        activity_.reset();
        if (qapp_) qapp_->removeNativeEventFilter(blocked_.get());
        blocked_.reset();
        qapp_.reset();
    }
    long long nowMs() override { return clock_.elapsed(); }
    // Once per step of the coarse clock, which costs no system call and moves with the kernel's
    // tick (1 to 4 ms).
    bool busyPumpDue() override {
        timespec t;
        clock_gettime(CLOCK_MONOTONIC_COARSE, &t);
        const long long ms = static_cast<long long>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
        if (ms == last_busy_pump_) return false;
        last_busy_pump_ = ms;
        return true;
    }
    std::vector<Rect> screens() const override { return screen_rects(false); }
    // What the desktop's panels leave of each screen (its work area).
    std::vector<Rect> visibleScreens() const override { return screen_rects(true); }
    void beep() override { QApplication::beep(); }
    std::string clipboardText() const override { return utf8(QGuiApplication::clipboard()->text()); }
    void setClipboardText(const std::string& t) override { QGuiApplication::clipboard()->setText(qs(t)); }
    // The X primary selection where the platform has one.
    void setSelectionText(const std::string& t) override {
        App::setSelectionText(t);
        if (QGuiApplication::clipboard()->supportsSelection()) QGuiApplication::clipboard()->setText(qs(t), QClipboard::Selection);
    }
    std::string selectionText() const override {
        if (!QGuiApplication::clipboard()->supportsSelection()) return App::selectionText();
        return utf8(QGuiApplication::clipboard()->text(QClipboard::Selection));
    }
    void setClipboardItems(const std::vector<ClipItem>& items) override {
        QGuiApplication::clipboard()->setMimeData(mime_of(items));
    }
    bool dragItems(Window* source, const std::vector<ClipItem>& items, const Image& picture, double hx,
                   double hy) override {
        auto* drag = new QDrag(static_cast<QtWindow*>(source)->widget());   // Qt deletes it after the drop
        drag->setMimeData(mime_of(items));
        if (picture.width > 0 && picture.height > 0) {
            QImage img(reinterpret_cast<const uchar*>(picture.pixels.data()), picture.width, picture.height,
                       picture.width * 4, QImage::Format_ARGB32_Premultiplied);
            drag->setPixmap(QPixmap::fromImage(img.copy()));
            drag->setHotSpot(QPoint(static_cast<int>(hx), static_cast<int>(hy)));
        }
        return drag->exec(Qt::CopyAction) != Qt::IgnoreAction;
    }
    std::vector<ClipItem> clipboardItems() const override {
        std::vector<ClipItem> out;
        const QMimeData* md = QGuiApplication::clipboard()->mimeData();
        if (!md) return out;
        for (const QString& f : md->formats()) {
            QByteArray b = md->data(f);
            out.push_back({utf8(f), std::string(b.constData(), static_cast<size_t>(b.size()))});
        }
        return out;
    }
    Window* createWindow(const std::string& title, WindowKind kind, const Rect& frame) override {
        owned_.push_back(std::make_unique<QtWindow>(title, kind, frame));
        adopt(owned_.back().get());
        return owned_.back().get();
    }
    TextView* createTextView(Window* w) override {
        views_.push_back(std::make_unique<QtTextView>(static_cast<QtWindow*>(w)));
        return views_.back().get();
    }
    Canvas* createCanvas(Window* w) override {
        canvases_.push_back(std::make_unique<QtCanvas>(static_cast<QtWindow*>(w)));
        return canvases_.back().get();
    }
    // The request is made at the next pass of the pump, so that a cancel right after it (the
    // user asked not to be asked again and again) makes it a short one: the window manager's
    // urgency hint, set and cleared at once, would show nothing at all.
    void requestAttention(bool cancel) override {
        if (cancel) {
            attention_brief_ = true;
            return;
        }
        attention_brief_ = false;
        Window* k = keyWindow() ? keyWindow() : (windows().empty() ? nullptr : windows().front());
        if (!k) return;
        QPointer<QWidget> w = static_cast<QtWindow*>(k)->widget();
        QTimer::singleShot(0, qapp_.get(), [this, w] {
            if (w) QApplication::alert(w, attention_brief_ ? ATTENTION_BRIEF_MS : 0);
        });
    }
    void refuseInput() override {
        beep();
        if (QWidget* m = QApplication::activeModalWidget()) {
            m->raise();
            m->activateWindow();
        }
    }
    AlertAnswer runAlert(const AlertSpec& spec) override {
        QMessageBox box;
        box.setIcon(spec.style == AlertStyle::critical        ? QMessageBox::Critical
                    : spec.style == AlertStyle::informational ? QMessageBox::Information
                    : spec.style == AlertStyle::question      ? QMessageBox::Question
                                                              : QMessageBox::Warning);
        box.setWindowTitle(QStringLiteral("Dorir"));
        box.setText(qs(spec.message));
        box.setTextFormat(Qt::PlainText);
        if (!spec.info.empty()) box.setInformativeText(qs(spec.info));
        std::vector<QPushButton*> buttons;
        for (size_t i = 0; i < spec.buttons.size(); i++)
            buttons.push_back(box.addButton(qs(spec.buttons[i]), i == 0 ? QMessageBox::AcceptRole : QMessageBox::RejectRole));
        if (!buttons.empty()) {
            box.setDefaultButton(buttons[0]);
            int esc = spec.escape >= 0 ? spec.escape : static_cast<int>(buttons.size()) - 1;
            box.setEscapeButton(buttons[static_cast<size_t>(esc)]);
        }
        QCheckBox* cb = nullptr;
        if (spec.suppression) {
            cb = new QCheckBox(spec.suppression_title.empty() ? QStringLiteral("Do not ask again")
                                                               : qs(spec.suppression_title));
            cb->setChecked(spec.suppression_state);
            box.setCheckBox(cb);
        }
        // Not executed: the answer arrives inside our own pump.
        qt_run_modal(&box);
        qt_refocus_key_window();
        AlertAnswer ans;
        QAbstractButton* clicked = box.clickedButton();
        int esc = spec.escape >= 0 ? spec.escape : static_cast<int>(buttons.size()) - 1;
        ans.button = esc;
        for (size_t i = 0; i < buttons.size(); i++)
            if (buttons[i] == clicked) ans.button = static_cast<int>(i);
        if (cb) ans.suppressed = cb->isChecked();
        return ans;
    }

protected:
    void modalWaitBegun(Window* w, Window* parent) override { static_cast<QtWindow*>(w)->setWaitedFor(parent, true); }
    void modalWaitEnded(Window* w) override { static_cast<QtWindow*>(w)->setWaitedFor(nullptr, false); }
    bool dispatchNative(int wait_ms) override {
        QCoreApplication::sendPostedEvents();
        QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance();
        if (!d) return false;
        const bool got = d->processEvents(QEventLoop::AllEvents);
        // The platform sends what was drawn to the display server when its loop is about to
        // wait; a pass that does not wait says so all the same, or what a running command's
        // pumps paint would stay in the connection's buffer.
        if (got || wait_ms <= 0) {
            emit d->aboutToBlock();
            return got;
        }
        bool timed_out = false;
        QTimer t;
        t.setSingleShot(true);
        QObject::connect(&t, &QTimer::timeout, [&] { timed_out = true; });
        t.start(wait_ms);
        d->processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        return !timed_out;
    }

private:
    // The screens, the primary one first: their whole frames, or what is available of them.
    static std::vector<Rect> screen_rects(bool available) {
        std::vector<Rect> out;
        QList<QScreen*> list = QGuiApplication::screens();
        QScreen* primary = QGuiApplication::primaryScreen();
        auto add = [&](QScreen* s) {
            QRect g = available ? s->availableGeometry() : s->geometry();
            out.push_back({double(g.x()), double(g.y()), double(g.width()), double(g.height())});
        };
        if (primary) add(primary);
        for (QScreen* s : list)
            if (s != primary) add(s);
        return out;
    }
    static constexpr int ATTENTION_BRIEF_MS = 1500;   // how long a request taken back lasts
    bool attention_brief_ = false;
    // The application's activation: its state changes arrive as events of the application.
    class ActivityFilter : public QObject {
    public:
        explicit ActivityFilter(App* owner) : owner_(owner) {}
        bool eventFilter(QObject* o, QEvent* e) override {
            if (e->type() == QEvent::ApplicationStateChange) {
                const bool active =
                    static_cast<QApplicationStateChangeEvent*>(e)->applicationState() == Qt::ApplicationActive;
                if (owner_->activeChanged) owner_->activeChanged(active);
                // The window the program waits for comes to the front with the program.
                if (QWidget* m = QApplication::activeModalWidget(); m && active) {
                    m->raise();
                    m->activateWindow();
                }
            }
            return QObject::eventFilter(o, e);
        }

    private:
        App* owner_;
    };
    // A press of a mouse button or a key that the X server sends to a window a modal window
    // blocks, which Qt drops without a word: refused visibly (App::refuseInput). Keys arrive as
    // the core protocol's events, the mouse's as the input extension's (XI2) events.
    class BlockedInputFilter : public QAbstractNativeEventFilter {
    public:
        explicit BlockedInputFilter(App* owner) : owner_(owner) {}
        bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
            if (type != "xcb_generic_event_t") return false;
            const auto* e = static_cast<const uint8_t*>(message);
            const uint8_t kind = e[0] & 0x7f;
            xcb_window_t target = 0;
            if (kind == XCB_KEY_PRESS) {
                target = reinterpret_cast<const xcb_key_press_event_t*>(e)->event;
            } else if (kind == XCB_GE_GENERIC && e[1] == xinput_opcode()) {
                // An XI2 device event: its type at byte 8 (4 a button pressed, 18 a touch
                // begun), the window it went to at byte 24.
                uint16_t evtype;
                std::memcpy(&evtype, e + 8, 2);
                if (evtype != 4 && evtype != 18) return false;
                std::memcpy(&target, e + 24, 4);
            } else {
                return false;
            }
            if (!QGuiApplication::modalWindow()) return false;
            for (QWindow* w : QGuiApplication::allWindows()) {
                if (w->winId() != target) continue;
                if (blocked(w)) guarded([this] { owner_->refuseInput(); });
                break;
            }
            return false;
        }

    private:
        // The input extension's major opcode (0: none), asked of the server once.
        uint8_t xinput_opcode() {
            int& opcode = xinput_;
            if (opcode >= 0) return static_cast<uint8_t>(opcode);
            opcode = 0;
            auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
            if (!x11 || !x11->connection()) return 0;
            xcb_connection_t* c = x11->connection();
            static const char name[] = "XInputExtension";
            xcb_query_extension_reply_t* r =
                xcb_query_extension_reply(c, xcb_query_extension(c, sizeof name - 1, name), nullptr);
            if (r && r->present) opcode = r->major_opcode;
            std::free(r);
            return static_cast<uint8_t>(opcode);
        }
        // Whether a window stands on another (is it, or transient for it, directly or not).
        static bool stands_on(QWindow* w, QWindow* base) {
            for (QWindow* t = w; t; t = t->transientParent())
                if (t == base) return true;
            return false;
        }
        // A modal window shown blocks the window: an application-modal one every window but its
        // own dialogs, a window-modal one (a sheet) the windows it stands on. Pop-ups (menus,
        // lists) are never blocked.
        static bool blocked(QWindow* w) {
            while (w->parent()) w = w->parent();
            if (w->type() == Qt::Popup || w->type() == Qt::ToolTip) return false;
            for (QWindow* m : QGuiApplication::topLevelWindows()) {
                if (m == w || !m->isVisible() || m->modality() == Qt::NonModal || stands_on(w, m)) continue;
                if (m->modality() == Qt::ApplicationModal || stands_on(m, w)) return true;
            }
            return false;
        }
        App* owner_;
        int xinput_ = -1;   // the input extension's opcode once asked (0: the server has none)
    };
    std::unique_ptr<QApplication> qapp_;
    std::unique_ptr<ActivityFilter> activity_;
    std::unique_ptr<BlockedInputFilter> blocked_;
    QElapsedTimer clock_;
    long long last_busy_pump_ = -1;
    std::vector<std::unique_ptr<TextView>> views_;
    std::vector<std::unique_ptr<Canvas>> canvases_;
};

}  // namespace

KeyEvent qt_translate_key(void* e) { return translate(static_cast<QKeyEvent*>(e)); }
bool qt_modifier_key(void* e) { return is_modifier_key(static_cast<QKeyEvent*>(e)); }

// Where a modal window of the backend's own stands: Qt centres it over its transient parent,
// the window the user was in. Where that would not lie wholly on the screen (a window smaller
// than it at the screen's edge, the Review window, would push it into the screen's corner), it
// is centred over the program's main window instead, or else on the screen.
static void place_modal(QWidget* d, QWindow* over) {
    QRect r(QPoint(0, 0), d->sizeHint().expandedTo(d->minimumSizeHint()));
    auto fits = [&r](const QRect& around, QScreen* s) {
        r.moveCenter(around.center());
        return s && s->availableGeometry().contains(r);
    };
    if (over && fits(over->frameGeometry(), over->screen())) return;
    App* a = app();
    if (Window* m = a ? a->mainWindow() : nullptr) {
        QWidget* mw = static_cast<QtWindow*>(m)->widget();
        if (mw->isVisible() && fits(mw->frameGeometry(), mw->screen())) {
            d->move(r.topLeft());
            return;
        }
    }
    QScreen* s = over && over->screen() ? over->screen() : QGuiApplication::primaryScreen();
    if (!s) return;
    r.moveCenter(s->availableGeometry().center());
    d->move(r.topLeft());
}

// Application-modal and shown: QDialog::open would make the dialog window-modal, which with no
// parent blocks nothing.
void qt_run_modal(void* qdialog) {
    auto* d = static_cast<QDialog*>(qdialog);
    App* a = app();
    if (!a) return;
    ModalWait wait(a, nullptr);
    d->setWindowModality(Qt::ApplicationModal);
    d->winId();
    QWindow* over = modal_parent();
    if (QWindow* h = d->windowHandle()) h->setTransientParent(over);
    place_modal(d, over);
    d->show();
    d->raise();
    d->activateWindow();
    while (d->isVisible()) {
        if (a->modalEnds()) {
            d->reject();
            break;
        }
        a->pumpOnce(10);
    }
}

App* start_qt_backend() {
    // Positions hold under X11 (also through XWayland), so X11 is preferred.
    if (!std::getenv("QT_QPA_PLATFORM") && std::getenv("DISPLAY")) setenv("QT_QPA_PLATFORM", "xcb", 1);
    // Kept for the whole process: Qt's own state goes at exit, and windows must not outlive it.
    static QtApp* the_app = nullptr;
    if (!the_app) {
        the_app = new QtApp();
        install_qt_controls();
    }
    install_qt_shellui();
    return the_app;
}

void qt_refocus_key_window() {
    App* a = app();
    Window* k = a ? a->keyWindow() : nullptr;
    if (k && k->visible() && !QApplication::activeWindow()) static_cast<QtWindow*>(k)->widget()->activateWindow();
}

void* qt_widget_of(Window* w) { return static_cast<QtWindow*>(w)->widget(); }
void* qt_widget_of(TextView* v) { return static_cast<QtTextView*>(v)->editor(); }
void* qt_widget_of(Canvas* c) { return static_cast<QtCanvas*>(c)->widget(); }

}  // namespace dorir::winsys
