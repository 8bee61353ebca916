// The Qt widgets behind the layer's controls: each control keeps its state in the shared
// record and mirrors it into its widget (refresh); the widgets' signals report the user's
// doing through the record's user* operations. File panels and the colour panel are Qt's own
// (not the platform's), opened without a nested event loop.
#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QIcon>
#include <QKeyEvent>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <cctype>
#include <utility>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QHeaderView>
#include <QCheckBox>
#include <algorithm>
#include <functional>
#include <memory>

#include "engine/base/guards.h"
#include "winsys/controls.h"
#include "winsys/qt/qtapp.h"
#include "winsys/qt/qtstrings.h"

namespace dorir::winsys {

namespace {

// A title as a button, a box or a tab shows it: Qt takes an '&' there for the mark of a
// mnemonic, and the layer's titles are plain text, so each '&' is doubled.
QString shown(const std::string& s) { return qs(s).replace(QLatin1Char('&'), QStringLiteral("&&")); }
int clamp16(double v) { return static_cast<int>(std::clamp(v, -32768.0, 32767.0)); }

// A drop-down that tells its control before its list opens, so that the rows can be read anew,
// and knows whether a row was chosen from that list: an editable one also reports a row when
// the text typed into its field is a row's (Qt's completion, also when the field loses the
// keyboard to the list opening), or when the arrow keys step to one, which is no choice from
// the list. A row clicked in the list (or taken with Return) is reported at once after the
// list is hidden, before the events run again.
class PopUpCombo : public QComboBox {
public:
    PopUpCombo(QWidget* parent, std::function<void()> willOpen) : QComboBox(parent), willOpen_(std::move(willOpen)) {}
    void showPopup() override {
        if (willOpen_) willOpen_();
        QComboBox::showPopup();
    }
    // Qt also calls this with no list shown (the field losing the keys, a row set): only a list
    // that was open makes the next row reported a choice from it.
    void hidePopup() override {
        const bool open = view() && view()->isVisible();
        QComboBox::hidePopup();
        if (!open) return;
        closed_ = true;
        QTimer::singleShot(0, this, [this] { closed_ = false; });
    }
    // Whether the row reported now was chosen from the list.
    bool takeChosen() { return std::exchange(closed_, false); }
    // The control goes: the list no longer tells it.
    void forget() { willOpen_ = nullptr; }

private:
    std::function<void()> willOpen_;
    bool closed_ = false;   // the list was hidden and the events have not run since
};

// A dark-panel control's picture, painted by the layer's painter as every backend paints it.
void paint_hud(QWidget* w, const Control& c, bool pressed) {
    std::unique_ptr<Painter> p = Painter::forImage(std::max(1, w->width()), std::max(1, w->height()));
    draw_hud_control(*p, c, {0, 0, double(w->width()), double(w->height())}, pressed);
    QImage img(reinterpret_cast<const uchar*>(p->data()), p->width(), p->height(), p->stride(),
               QImage::Format_ARGB32_Premultiplied);
    QPainter qp(w);
    qp.drawImage(0, 0, img);
}

// The dark-panel push button: pressed (its "P" pictures) while the mouse holds it down.
class HudButton : public QAbstractButton {
public:
    HudButton(QWidget* parent, const Control* c) : QAbstractButton(parent), c_(c) {}
    void paintEvent(QPaintEvent*) override {
        if (c_) paint_hud(this, *c_, isDown());
    }
    QSize sizeHint() const override { return {80, 20}; }
    void forget() { c_ = nullptr; }

private:
    const Control* c_;
};

// The dark-panel pop-up button: pressed while the mouse holds it down or its list is open.
class HudPopUp : public PopUpCombo {
public:
    HudPopUp(QWidget* parent, const Control* c, std::function<void()> willOpen)
        : PopUpCombo(parent, std::move(willOpen)), c_(c) {}
    void paintEvent(QPaintEvent*) override {
        if (c_) paint_hud(this, *c_, down_ || open_);
    }
    void mousePressEvent(QMouseEvent* e) override {
        down_ = true;
        update();
        PopUpCombo::mousePressEvent(e);
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        down_ = false;
        update();
        PopUpCombo::mouseReleaseEvent(e);
    }
    void showPopup() override {
        open_ = true;
        update();
        PopUpCombo::showPopup();
    }
    void hidePopup() override {
        PopUpCombo::hidePopup();
        open_ = down_ = false;
        update();
    }
    bool pressed() const { return down_ || open_; }
    void forget() {
        PopUpCombo::forget();
        c_ = nullptr;
    }

private:
    const Control* c_;
    bool down_ = false, open_ = false;
};

class QtControl;

// Keys and the focus of a control's widgets reach the record.
class Filter : public QObject {
public:
    explicit Filter(QtControl* owner) : owner_(owner) {}
    bool eventFilter(QObject* o, QEvent* e) override;
    QtControl* owner_;
};

class QtControl : public Control {
public:
    QtControl(ControlKind kind, Control* parent, Window* window, QWidget* parent_widget)
        : Control(kind, parent, window), filter_(this) {
        build(parent_widget);
    }
    // Children first (their widgets live inside ours), then our widget, unless Qt deleted it
    // with its window. The widget may be running a signal or an event of its own now (the
    // click on a dialog's button that took the dialog apart), which goes on in it once this
    // returns: it stops telling this record at once, leaves the screen, and is deleted at the
    // pump's next pass outside every callback (App::releaseLater), or with its window, when
    // that goes first.
    ~QtControl() override {
        while (!children().empty()) remove(children().back().get());
        for (const QMetaObject::Connection& c : links_) QObject::disconnect(c);
        for (const QPointer<QWidget>& w : watched_)
            if (w) w->removeEventFilter(&filter_);
        if (!w_) return;
        if (auto* h = dynamic_cast<HudButton*>(w_.data())) h->forget();
        if (auto* h = dynamic_cast<HudPopUp*>(w_.data())) h->forget();
        else if (auto* p = dynamic_cast<PopUpCombo*>(w_.data())) p->forget();
        // The keyboard leaves it where it is: hiding a widget that has it would hand it to the
        // next control, whose hooks would run while its owner takes the controls apart.
        if (QWidget* f = QApplication::focusWidget(); f && (f == w_ || w_->isAncestorOf(f))) f->clearFocus();
        w_->hide();
        if (App* a = app())
            a->releaseLater([w = w_] { delete w.data(); });
        else
            delete w_.data();
    }
    QWidget* widget() const { return w_; }
    // Expires when the record goes.
    std::weak_ptr<char> life() const { return life_; }
    // Where children go: the widget itself (a container, a tab view's page area).
    QWidget* content() const { return w_; }

    void refresh(Aspect a) override {
        if (syncing_ || !w_) return;
        keep sync(syncing_, true);
        apply(a);
    }

protected:
    std::unique_ptr<Control> make(ControlKind kind, Control* parent) override {
        return std::make_unique<QtControl>(kind, parent, parent->window(), content());
    }

private:
    friend class Filter;
    void build(QWidget* pw);
    void apply(Aspect a);
    void watch(QWidget* w) {
        w->installEventFilter(&filter_);
        watched_.emplace_back(w);
    }
    // A connection of the widgets' signals to this record's work, cut when the record goes.
    template <typename... Args>
    void link(Args&&... args) {
        links_.push_back(QObject::connect(std::forward<Args>(args)...));
    }
    // Where the user put the caret or what the user selected in the field: the record follows
    // (no hook runs). Positions are the widget's characters, the record's bytes of UTF-8. The
    // field of a drop-down shows a text that is not the record's only while Qt puts a row into
    // it: the caret it moves there is none of the user's.
    void caret_moved(const QString& t, int anchor, int pos) {
        if (syncing_) return;
        if (combo_ && combo_->isEditable() && utf8(t) != text()) return;
        const size_t a = utf8(t.left(std::min(anchor, pos))).size(), b = utf8(t.left(std::max(anchor, pos))).size();
        keep sync(syncing_, true);
        setSelection(a, b);
    }
    void watch_caret(QLineEdit* e) {
        auto moved = [this, e] {
            const int at = e->cursorPosition();
            if (!e->hasSelectedText()) return caret_moved(e->text(), at, at);
            const int s = e->selectionStart(), end = s + e->selectionLength();
            caret_moved(e->text(), at == s ? end : s, at);
        };
        link(e, &QLineEdit::cursorPositionChanged, moved);
        link(e, &QLineEdit::selectionChanged, moved);
    }
    // The record's caret or selection into the widget.
    void show_caret() {
        const std::string& t = text();
        auto at = [&t](size_t b) { return static_cast<int>(qs(t.substr(0, std::min(b, t.size()))).size()); };
        const int a = at(selStart()), b = at(selEnd());
        if (plain_) {
            QTextCursor c = plain_->textCursor();
            c.setPosition(a);
            c.setPosition(b, QTextCursor::KeepAnchor);
            plain_->setTextCursor(c);
        } else if (field_) {
            if (a == b)
                field_->setCursorPosition(a);
            else
                field_->setSelection(a, b - a);
        }
    }
    // The record's text into the multi-line field: only the part that differs is replaced, as
    // an edit of the document, so that the user's undo takes it back.
    void show_plain_text() {
        const QString now = qs(text()), was = plain_->toPlainText();
        if (now == was) return;
        qsizetype p = 0, s = 0;
        while (p < now.size() && p < was.size() && now[p] == was[p]) p++;
        if (p > 0 && now[p - 1].isHighSurrogate()) p--;
        while (s < now.size() - p && s < was.size() - p && now[now.size() - 1 - s] == was[was.size() - 1 - s]) s++;
        if (s > 0 && now[now.size() - s].isLowSurrogate()) s--;
        QTextCursor c(plain_->document());
        c.setPosition(static_cast<int>(p));
        c.setPosition(static_cast<int>(was.size() - s), QTextCursor::KeepAnchor);
        c.insertText(now.mid(p, now.size() - s - p));
        show_caret();
    }

    // The user's edit of the field: the record takes the text, then the hook runs.
    void edited(const QString& t, int cursor) {
        if (syncing_) return;
        {
            keep sync(syncing_, true);
            setText(utf8(t));
            const size_t at = utf8(t.left(cursor)).size();
            setSelection(at, at);
        }
        if (onTextChanged) guarded(onTextChanged);
    }

    // The outline's rows into the tree: made anew when the labels, depths, pictures or greying
    // changed, else only the folding and the selection follow the record.
    void show_outline(bool rows) {
        const auto& o = outlineRows();
        if (rows) {
            std::vector<std::string> shape;
            for (size_t i = 0; i < items().size() && i < o.size(); i++)
                shape.push_back(std::to_string(o[i].depth) + (o[i].dimmed ? "g" : "n") + o[i].image + "|" + items()[i]);
            if (shape != treeShape_) {
                tree_->clear();
                treeRows_.clear();
                std::vector<QTreeWidgetItem*> at_depth;
                const QBrush grey = tree_->palette().brush(QPalette::Disabled, QPalette::Text);
                for (size_t i = 0; i < shape.size(); i++) {
                    const size_t d = static_cast<size_t>(std::max(0, o[i].depth));
                    QTreeWidgetItem* parent = d > 0 && d <= at_depth.size() ? at_depth[d - 1] : nullptr;
                    auto* it = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree_.data());
                    it->setText(0, qs(items()[i]));
                    if (o[i].dimmed) it->setForeground(0, grey);
                    if (!o[i].image.empty()) it->setIcon(1, QIcon(qs(o[i].image)));
                    at_depth.resize(d);
                    at_depth.push_back(it);
                    treeRows_.push_back(it);
                }
                treeShape_ = std::move(shape);
            }
            for (size_t i = 0; i < treeRows_.size() && i < o.size(); i++)
                if (treeRows_[i]->isExpanded() != o[i].expanded) treeRows_[i]->setExpanded(o[i].expanded);
        }
        tree_->clearSelection();
        for (int r : selected())
            if (r >= 0 && static_cast<size_t>(r) < treeRows_.size()) {
                treeRows_[static_cast<size_t>(r)]->setSelected(true);
                // Scrolling to a row unfolds the rows above it: only to a row already shown.
                if (rowShown(r)) tree_->scrollToItem(treeRows_[static_cast<size_t>(r)]);
            }
    }

    QPointer<QWidget> w_;
    QPointer<QLineEdit> field_;        // the text of fields, spinners, combos, edit buttons
    QPointer<QPlainTextEdit> plain_;   // a textfield
    QPointer<QProgressBar> progress_;  // an activity indicator
    QPointer<QListWidget> list_;       // listbox and the regular combo's rows
    QPointer<QTreeWidget> tree_;       // an outline
    std::vector<QTreeWidgetItem*> treeRows_;   // the outline's items by row
    std::vector<std::string> treeShape_;       // what they were made from (rebuilt when it changes)
    QPointer<QComboBox> combo_;        // drop-down and drop-down list
    struct listopeneddf {              // a drop-down's text and caret as its list opened
        std::string text;
        size_t a = 0, b = 0;
        bool set = false;
    } listOpened_;
    QPointer<QAbstractButton> button_; // buttons, check boxes, radio buttons, wells, edit buttons
    QPointer<QTabBar> tabbar_;
    QPointer<QLabel> label_;
    QPointer<QGroupBox> group_;
    Filter filter_;
    bool syncing_ = false;
    std::vector<QMetaObject::Connection> links_;   // see link
    std::vector<QPointer<QWidget>> watched_;      // the widgets filter_ watches
    // Gone once the record is: a signal's work that ran the user's doing looks before it goes on.
    std::shared_ptr<char> life_ = std::make_shared<char>();
};

bool Filter::eventFilter(QObject* o, QEvent* e) {
    QtControl* c = owner_;
    if (e->type() == QEvent::KeyPress) {
        auto* ke = static_cast<QKeyEvent*>(e);
        KeyEvent k = qt_translate_key(ke);
        // Return, Enter and Escape, and the keys held with Alt that type nothing (Alt+Left goes
        // back in a viewer), are the control's first; the rest are the widget's own.
        if (k.key == Key::ret || k.key == Key::enter || k.key == Key::escape || ((k.mods & MOD_ALT) && k.key != Key::none)) {
            if (c->onKey && guarded_answer([&] { return c->onKey(k); }, true)) return true;
        }
    }
    if (e->type() == QEvent::FocusIn && !c->hasFocus()) {
        const std::weak_ptr<char> life = c->life_;
        keep sync(c->syncing_, true);
        guarded([c] { c->focus(); });
        if (life.expired()) {
            sync.release();  // went with the record
            return false;
        }
    }
    return QObject::eventFilter(o, e);
}

void QtControl::build(QWidget* pw) {
    switch (kind()) {
    case ControlKind::container: w_ = new QWidget(pw); break;
    case ControlKind::tabview: {
        auto* f = new QFrame(pw);
        f->setFrameShape(QFrame::StyledPanel);
        tabbar_ = new QTabBar(f);
        tabbar_->move(6, 0);
        link(tabbar_, &QTabBar::currentChanged, [this](int i) {
            if (!syncing_ && i >= 0) guarded([&] { userSelectTab(i); });
        });
        w_ = f;
        break;
    }
    case ControlKind::pushbutton:
    case ControlKind::iconbutton: {
        QAbstractButton* b = kind() == ControlKind::iconbutton ? static_cast<QAbstractButton*>(new QToolButton(pw))
                                                               : new QPushButton(pw);
        link(b, &QAbstractButton::clicked, [this, b] {
            const QPointer<QAbstractButton> alive(b);
            const std::weak_ptr<char> life = life_;
            guarded([this] { userClick(); });
            // A button that shows a state shows the control's, not the one the click toggled.
            if (!life.expired() && alive && alive->isCheckable()) alive->setChecked(checked());
        });
        button_ = b;
        w_ = b;
        break;
    }
    case ControlKind::hudbutton: {
        auto* b = new HudButton(pw, this);
        link(b, &QAbstractButton::clicked, [this] { guarded([this] { userClick(); }); });
        button_ = b;
        w_ = b;
        break;
    }
    case ControlKind::hudpopup: {
        auto* cb = new HudPopUp(pw, this, [this] { guarded([&] { userOpenPopUp(); }); });
        link(cb, QOverload<int>::of(&QComboBox::activated), [this](int i) {
            if (!syncing_) guarded([&] { userSelect({i}); });
        });
        combo_ = cb;
        w_ = cb;
        break;
    }
    case ControlKind::checkbox:
    case ControlKind::radio: {
        QAbstractButton* b = kind() == ControlKind::radio ? static_cast<QAbstractButton*>(new QRadioButton(pw))
                                                          : new QCheckBox(pw);
        b->setAutoExclusive(false);
        link(b, &QAbstractButton::clicked, [this](bool now) {
            if (syncing_) return;
            {
                keep sync(syncing_, true);
                setChecked(kind() == ControlKind::radio ? false : !now);
            }
            const std::weak_ptr<char> life = life_;
            guarded([this] { userClick(); });
            if (!life.expired()) refresh(Aspect::checked);
        });
        button_ = b;
        w_ = b;
        break;
    }
    case ControlKind::checkgroup: {
        auto* g = new QGroupBox(pw);
        g->setCheckable(true);
        link(g, &QGroupBox::clicked, [this](bool now) {
            if (syncing_) return;
            {
                keep sync(syncing_, true);
                setChecked(!now);
            }
            guarded([this] { userClick(); });
        });
        group_ = g;
        w_ = g;
        break;
    }
    case ControlKind::statictext:
    case ControlKind::textbox: {
        auto* l = new QLabel(pw);
        l->setWordWrap(kind() == ControlKind::textbox);
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label_ = l;
        w_ = l;
        break;
    }
    case ControlKind::groupbox: group_ = new QGroupBox(pw), w_ = group_.data(); break;
    case ControlKind::frame: {
        auto* f = new QFrame(pw);
        f->setFrameShape(QFrame::Box);
        w_ = f;
        break;
    }
    case ControlKind::edit:
    case ControlKind::password: {
        auto* e = new QLineEdit(pw);
        if (kind() == ControlKind::password) e->setEchoMode(QLineEdit::Password);
        link(e, &QLineEdit::textEdited, [this, e](const QString& t) { edited(t, e->cursorPosition()); });
        field_ = e;
        w_ = e;
        break;
    }
    case ControlKind::spinner:
    case ControlKind::editbutton: {
        auto* box = new QWidget(pw);
        auto* e = new QLineEdit(box);
        link(e, &QLineEdit::textEdited, [this, e](const QString& t) { edited(t, e->cursorPosition()); });
        field_ = e;
        if (kind() == ControlKind::spinner) {
            auto* up = new QToolButton(box);
            auto* dn = new QToolButton(box);
            up->setArrowType(Qt::UpArrow);
            dn->setArrowType(Qt::DownArrow);
            up->setObjectName("up");
            dn->setObjectName("down");
            link(up, &QToolButton::clicked, [this] { guarded([this] { userStep(1); }); });
            link(dn, &QToolButton::clicked, [this] { guarded([this] { userStep(-1); }); });
        } else {
            auto* b = new QPushButton(box);
            link(b, &QPushButton::clicked, [this] { guarded([this] { userClick(); }); });
            button_ = b;
        }
        w_ = box;
        break;
    }
    case ControlKind::listbox:
    case ControlKind::combo: {
        QWidget* holder = pw;
        if (kind() == ControlKind::combo) {
            holder = new QWidget(pw);
            auto* e = new QLineEdit(holder);
            link(e, &QLineEdit::textEdited, [this, e](const QString& t) { edited(t, e->cursorPosition()); });
            field_ = e;
            w_ = holder;
        }
        auto* l = new QListWidget(holder);
        link(l, &QListWidget::itemSelectionChanged, [this, l] {
            if (syncing_) return;
            std::vector<int> rows;
            for (QListWidgetItem* it : l->selectedItems()) rows.push_back(l->row(it));
            guarded([&] { userSelect(rows); });
        });
        link(l, &QListWidget::itemDoubleClicked, [this, l](QListWidgetItem* it) {
            if (!syncing_) guarded([&] { userDoubleClick(l->row(it)); });
        });
        // A right click on a row: the row and the point, in the control's coordinates.
        l->setContextMenuPolicy(Qt::CustomContextMenu);
        link(l, &QWidget::customContextMenuRequested, [this, l](const QPoint& at) {
            QListWidgetItem* it = l->itemAt(at);
            if (!it || syncing_) return;
            const QPoint p = l->viewport()->mapTo(l, at);
            guarded([&] { userRightClick(l->row(it), {double(p.x()), double(p.y())}); });
        });
        list_ = l;
        if (kind() == ControlKind::listbox) w_ = l;
        break;
    }
    case ControlKind::outline: {
        auto* t = new QTreeWidget(pw);
        t->setColumnCount(2);
        t->setHeaderHidden(true);
        t->header()->setStretchLastSection(false);
        t->header()->setSectionResizeMode(0, QHeaderView::Stretch);
        t->header()->setSectionResizeMode(1, QHeaderView::Fixed);
        t->header()->resizeSection(1, 22);
        t->setIconSize(QSize(16, 16));
        t->setSelectionMode(QAbstractItemView::SingleSelection);
        t->setExpandsOnDoubleClick(false);
        auto row_of = [this](QTreeWidgetItem* it) {
            auto at = std::find(treeRows_.begin(), treeRows_.end(), it);
            return at == treeRows_.end() ? -1 : static_cast<int>(at - treeRows_.begin());
        };
        link(t, &QTreeWidget::itemSelectionChanged, [this, t, row_of] {
            if (syncing_) return;
            std::vector<int> rows;
            for (QTreeWidgetItem* it : t->selectedItems())
                if (int r = row_of(it); r >= 0) rows.push_back(r);
            guarded([&] { userSelect(rows); });
        });
        // A triangle clicked: the record follows the tree's new state.
        auto toggled = [this, row_of](QTreeWidgetItem* it) {
            const int r = row_of(it);
            if (syncing_ || r < 0 || static_cast<size_t>(r) >= outlineRows().size()) return;
            if (outlineRows()[static_cast<size_t>(r)].expanded != it->isExpanded()) guarded([&] { userToggle(r); });
        };
        link(t, &QTreeWidget::itemExpanded, toggled);
        link(t, &QTreeWidget::itemCollapsed, toggled);
        link(t, &QTreeWidget::itemDoubleClicked, [this, row_of](QTreeWidgetItem* it, int) {
            if (!syncing_) guarded([&] { userDoubleClick(row_of(it)); });
        });
        t->setContextMenuPolicy(Qt::CustomContextMenu);
        link(t, &QWidget::customContextMenuRequested, [this, t, row_of](const QPoint& at) {
            QTreeWidgetItem* it = t->itemAt(at);
            if (!it || syncing_ || row_of(it) < 0) return;
            const QPoint p = t->viewport()->mapTo(t, at);
            guarded([&] { userRightClick(row_of(it), {double(p.x()), double(p.y())}); });
        });
        tree_ = t;
        w_ = t;
        break;
    }
    case ControlKind::dropdown:
    case ControlKind::dropdownlist: {
        auto* cb = new PopUpCombo(pw, [this] {
            listOpened_ = {text(), selStart(), selEnd(), selectionSet()};
            guarded([&] { userOpenPopUp(); });
        });
        cb->setEditable(kind() == ControlKind::dropdown);
        link(cb, QOverload<int>::of(&QComboBox::activated), [this, cb](int i) {
            if (syncing_) return;
            const bool chosen = cb->takeChosen();
            // An editable field's text that Qt matched to a row (or stepped to with the arrows)
            // is an edit of the field, not a row chosen from the list.
            if (!chosen && cb->isEditable()) {
                if (cb->lineEdit() && utf8(cb->lineEdit()->text()) != text())
                    edited(cb->lineEdit()->text(), cb->lineEdit()->cursorPosition());
                return;
            }
            // Qt has put the row chosen into the field in place of what it held: the field shows
            // the record's text and caret again, and the control's owner says what the row does
            // to them (a dialog's variable list puts the name in at the caret).
            if (cb->isEditable() && field_) {
                keep sync(syncing_, true);
                // The caret where the user left it: Qt may have selected the field's text
                // before it put the row in.
                if (listOpened_.set && listOpened_.text == text()) setSelection(listOpened_.a, listOpened_.b);
                field_->setText(qs(text()));
                show_caret();
            }
            guarded([&] { userSelect({i}); });
        });
        if (cb->lineEdit()) {
            field_ = cb->lineEdit();
            link(cb->lineEdit(), &QLineEdit::textEdited,
                             [this, cb](const QString& t) { edited(t, cb->lineEdit()->cursorPosition()); });
        }
        combo_ = cb;
        w_ = cb;
        break;
    }
    case ControlKind::colorwell: {
        auto* b = new QPushButton(pw);
        link(b, &QPushButton::clicked, [this, b] {
            // The panel stands on the well's window, not on the well: a child would take the
            // well's own style (its colour as every background).
            auto* d = new QColorDialog(QColor(red(), green(), blue()), b->window());
            d->setOption(QColorDialog::DontUseNativeDialog);
            d->setAttribute(Qt::WA_DeleteOnClose);
            // The well's answer while the well lives; the panel goes with it.
            link(d, &QColorDialog::colorSelected, b, [this](const QColor& c) {
                guarded([&] { userPickColor(c.red(), c.green(), c.blue()); });
            });
            QObject::connect(b, &QObject::destroyed, d, &QObject::deleteLater);
            d->open();
        });
        button_ = b;
        w_ = b;
        break;
    }
    case ControlKind::textfield: {
        auto* p = new QPlainTextEdit(pw);
        link(p, &QPlainTextEdit::textChanged, [this, p] {
            if (syncing_) return;
            edited(p->toPlainText(), p->textCursor().position());
        });
        auto moved = [this, p] {
            const QTextCursor c = p->textCursor();
            caret_moved(p->toPlainText(), c.anchor(), c.position());
        };
        link(p, &QPlainTextEdit::cursorPositionChanged, moved);
        link(p, &QPlainTextEdit::selectionChanged, moved);
        plain_ = p;
        w_ = p;
        break;
    }
    case ControlKind::progress: {
        progress_ = new QProgressBar(pw);
        progress_->setTextVisible(false);
        progress_->setRange(0, 1);
        progress_->setValue(0);
        w_ = progress_.data();
        break;
    }
    }
    watch(w_);
    if (field_) watch_caret(field_);
    if (field_ && field_.data() != w_.data()) watch(field_);
    if (list_ && list_.data() != w_.data()) watch(list_);
    if (plain_) watch(plain_);
    w_->show();
}

// A button's picture with its greyed form faded too: pictures drawn in greys of their own
// (a rename field, an outline) look the same greyed, so a button that cannot act would seem
// to be one that can.
QIcon with_faded_disabled(const QIcon& icon) {
    if (icon.isNull()) return icon;
    QIcon out = icon;
    QList<QSize> sizes = icon.availableSizes();
    if (sizes.isEmpty()) sizes = {QSize(16, 16), QSize(24, 24), QSize(32, 32)};
    for (const QSize& sz : sizes) {
        const QPixmap grey = icon.pixmap(sz, QIcon::Disabled);
        if (grey.isNull()) continue;
        QPixmap faded(grey.size());
        faded.setDevicePixelRatio(grey.devicePixelRatio());
        faded.fill(Qt::transparent);
        QPainter p(&faded);
        p.setOpacity(0.35);
        p.drawPixmap(0, 0, grey);
        p.end();
        out.addPixmap(faded, QIcon::Disabled);
    }
    return out;
}

// The picture an icon button's title names: the style's own picture where it has one for the
// name (a "small_" prefix aside, letter case ignored), else the name's first letter drawn in a
// box. The name itself is the button's tooltip when it has none.
QIcon icon_named(const std::string& title) {
    std::string n = title.rfind("small_", 0) == 0 ? title.substr(6) : title;
    for (char& c : n) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    static const std::pair<const char*, QStyle::StandardPixmap> known[] = {
        {"help", QStyle::SP_DialogHelpButton}, {"reset", QStyle::SP_DialogResetButton},
        {"back", QStyle::SP_ArrowBack},        {"forward", QStyle::SP_ArrowForward},
        {"refresh", QStyle::SP_BrowserReload}, {"new", QStyle::SP_FileIcon},
        {"open", QStyle::SP_DialogOpenButton}, {"save", QStyle::SP_DialogSaveButton},
        {"undo", QStyle::SP_ArrowLeft},        {"redo", QStyle::SP_ArrowRight},
        {"preview", QStyle::SP_FileDialogContentsView}, {"run", QStyle::SP_MediaPlay},
        {"do", QStyle::SP_MediaSeekForward},
    };
    for (const auto& [name, sp] : known) {
        if (n != name) continue;
        QIcon i = QApplication::style()->standardIcon(sp);
        if (!i.isNull()) return i;
    }
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(90, 90, 90));
    p.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
    QFont f = p.font();
    f.setPixelSize(11);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, n.empty() ? QString() : QString(QChar(std::toupper(static_cast<unsigned char>(n[0])))));
    return QIcon(pm);
}

// The height of the menu bar a window's widget carries above its content (0 without one).
int menubar_height(QWidget* top) {
    QWidget* bar = top && top->layout() ? top->layout()->menuBar() : nullptr;
    return bar && !bar->isHidden() ? std::max(bar->minimumHeight(), bar->sizeHint().height() * (bar->minimumHeight() == 0)) : 0;
}

void QtControl::apply(Aspect a) {
    const Rect f = frame();
    switch (a) {
    case Aspect::frame: {
        // The root's frame is in the window's content, which begins below its menu bar.
        const int top = parent() ? 0 : menubar_height(w_->parentWidget());
        w_->setGeometry(clamp16(f.x), clamp16(f.y) + top, std::max(0, clamp16(f.w)), std::max(0, clamp16(f.h)));
        const int W = std::max(0, clamp16(f.w)), H = std::max(0, clamp16(f.h));
        if (kind() == ControlKind::spinner && field_) {
            field_->setGeometry(0, 0, std::max(0, W - 18), H);
            if (auto* up = w_->findChild<QToolButton*>("up")) up->setGeometry(W - 15, 0, 15, H / 2);
            if (auto* dn = w_->findChild<QToolButton*>("down")) dn->setGeometry(W - 15, H / 2, 15, H - H / 2);
        }
        if (kind() == ControlKind::editbutton && field_ && button_) {
            field_->setGeometry(0, 0, std::max(0, W - 84), H);
            button_->setGeometry(W - 80, 0, 80, H);
        }
        if (kind() == ControlKind::combo && field_ && list_) {
            field_->setGeometry(0, 0, W, 19);
            list_->setGeometry(0, 25, W, std::max(0, H - 25));
        }
        if (tabbar_) tabbar_->resize(std::max(0, W - 12), 24);
        // A toolbar's large buttons show their 24-point pictures at their own size.
        if (kind() == ControlKind::iconbutton && button_ && std::min(W, H) >= 32) button_->setIconSize(QSize(24, 24));
        break;
    }
    case Aspect::visible: w_->setVisible(visible()); break;
    case Aspect::enabled:
        // A group box never greys out: it only frames other controls.
        if (kind() != ControlKind::groupbox && kind() != ControlKind::textbox) w_->setEnabled(enabled());
        break;
    case Aspect::title:
        if (kind() == ControlKind::iconbutton && button_) {
            // A picture file of its own stands in for the picture its title names.
            if (image().empty()) button_->setIcon(with_faded_disabled(icon_named(title())));
            if (toolTip().empty()) w_->setToolTip(qs(title()));
        } else if (button_ && kind() != ControlKind::colorwell && image().empty()) {
            button_->setText(shown(title()));
        }
        if (label_) label_->setText(qs(title()));
        if (group_) group_->setTitle(shown(title()));
        if (kind() == ControlKind::hudbutton || kind() == ControlKind::hudpopup) w_->update();
        break;
    case Aspect::tooltip: w_->setToolTip(qs(toolTip().empty() && kind() == ControlKind::iconbutton ? title() : toolTip())); break;
    case Aspect::text:
        if (field_ && utf8(field_->text()) != text()) {
            field_->setText(qs(text()));
            show_caret();
        }
        if (plain_) show_plain_text();
        break;
    case Aspect::caret:
        if (field_ || plain_) show_caret();
        break;
    case Aspect::checked:
        // A busy indicator turns (a range of 0 to 0) while checked, and stands still at 0.
        if (progress_) {
            progress_->setRange(0, checked() ? 0 : 1);
            progress_->setValue(0);
        }
        // An icon button that is given a state shows it pressed while on (a tool palette).
        if (button_ && kind() == ControlKind::iconbutton) button_->setCheckable(true);
        if (button_) button_->setChecked(checked());
        if (group_) group_->setChecked(checked());
        break;
    case Aspect::items:
    case Aspect::selection:
        if (tree_) show_outline(a == Aspect::items);
        if (list_) {
            if (a == Aspect::items) {
                list_->clear();
                for (const std::string& r : items()) list_->addItem(qs(r));
                list_->setSelectionMode(multiple() ? QAbstractItemView::MultiSelection : QAbstractItemView::SingleSelection);
            }
            list_->clearSelection();
            for (int r : selected())
                if (QListWidgetItem* it = list_->item(r)) it->setSelected(true);
        }
        if (combo_) {
            if (a == Aspect::items) {
                const QString keep = combo_->isEditable() ? combo_->currentText() : QString();
                combo_->clear();
                for (const std::string& r : items()) combo_->addItem(qs(r));
                if (combo_->isEditable()) combo_->setEditText(qs(text()));
            }
            if (!combo_->isEditable()) combo_->setCurrentIndex(firstSelected());
            combo_->update();
        }
        break;
    case Aspect::range: break;
    case Aspect::color:
        // A field's text in the colour, black being the desktop's own text colour (a find
        // field's red is taken off that way).
        if (field_ && (kind() == ControlKind::edit || kind() == ControlKind::password)) {
            QPalette pal;
            if (red() || green() || blue()) pal.setColor(QPalette::Text, QColor(red(), green(), blue()));
            field_->setPalette(pal);
            break;
        }
        if (button_) button_->setStyleSheet(QString("background-color: rgb(%1,%2,%3)").arg(red()).arg(green()).arg(blue()));
        break;
    case Aspect::tabs:
        if (tabbar_) {
            while (tabbar_->count() > tabCount()) tabbar_->removeTab(tabbar_->count() - 1);
            for (int i = 0; i < tabCount(); i++) {
                if (i < tabbar_->count())
                    tabbar_->setTabText(i, shown(tabLabel(i)));
                else
                    tabbar_->addTab(shown(tabLabel(i)));
            }
            tabbar_->setCurrentIndex(currentTab());
        }
        break;
    case Aspect::image:
        if (kind() == ControlKind::hudbutton || kind() == ControlKind::hudpopup) {
            w_->update();
            break;
        }
        // The picture stands in for the title; without one the title shows again.
        if (button_) {
            const bool named = image().empty() && kind() == ControlKind::iconbutton;
            button_->setIcon(with_faded_disabled(!image().empty() ? QIcon(qs(image())) : named ? icon_named(title()) : QIcon()));
            button_->setText(image().empty() && !named ? qs(title()) : QString());
        }
        break;
    case Aspect::keyequiv:
        // The default button is drawn as one; the key itself reaches it through its window.
        if (auto* b = qobject_cast<QPushButton*>(button_.data())) {
            b->setAutoDefault(false);
            b->setDefault(isDefaultButton());
        }
        break;
    case Aspect::focus:
        if (field_) field_->setFocus();
        else if (plain_) plain_->setFocus();
        else if (list_) list_->setFocus();
        else w_->setFocus();
        break;
    }
}

}  // namespace

// The root control fills the window's content from the start and as the window is resized; it
// lies below the views the window's layout holds (a text view or canvas between bands of
// controls), so that those take the mouse where they are and the controls in the bands theirs.
// It follows the root while the root is there (its widget may stay a little longer).
class RootFollower : public QObject {
public:
    RootFollower(QtControl* root, QWidget* top) : QObject(top), root_(root), life_(root->life()), top_(top) { follow(); }
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Resize || e->type() == QEvent::LayoutRequest) follow();
        return false;
    }
    void follow() {
        if (life_.expired()) return;
        const int mb = menubar_height(top_);
        const Rect want{0, 0, double(top_->width()), double(std::max(0, top_->height() - mb))};
        if (!(root_->frame() == want)) root_->setFrame(want);
    }

private:
    Control* root_;
    std::weak_ptr<char> life_;   // the root's
    QWidget* top_;
};

void install_qt_controls() {
    root_control_factory = [](Window* w) -> std::unique_ptr<Control> {
        auto* top = static_cast<QWidget*>(qt_widget_of(w));
        auto root = std::make_unique<QtControl>(ControlKind::container, nullptr, w, top);
        root->widget()->lower();
        auto* follower = new RootFollower(root.get(), top);
        top->installEventFilter(follower);
        // The follower goes with the root's widget (or with the window, whichever goes first).
        QObject::connect(root->widget(), &QObject::destroyed, follower, [follower] { follower->deleteLater(); });
        return root;
    };
}

void* qt_widget_of(Control* c) { return static_cast<QtControl*>(c)->widget(); }

}  // namespace dorir::winsys
