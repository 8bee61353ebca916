// The Qt side of the shell's tables, menus and panels (winsys/shellui.h): a table view over a
// model that asks the shell's callbacks, the menu bar built from the shell's records (on the
// Results window), context menus, and non-native file dialogs answered inside our own pump.
#include <QDesktopServices>
#include <QUrl>
#include <QAbstractTableModel>
#include <QApplication>
#include <QDir>
#include <QBrush>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <algorithm>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPointer>
#include <QScrollBar>
#include <QTableView>
#include <QWidget>

#include "engine/base/always.h"
#include "engine/base/guards.h"
#include "engine/base/reset.h"
#include "winsys/qt/qtapp.h"
#include "winsys/qt/qtstrings.h"
#include "winsys/shellui.h"

namespace dorir::winsys {

namespace {


// The table's model: it lives as long as the view (its parent), and asks the shell's table
// until that goes (detach).
class CallbackModel : public QAbstractTableModel {
public:
    CallbackModel(ListView* lv, QObject* parent) : QAbstractTableModel(parent), lv_(lv) {}
    // No reset is signalled: this may run while the program exits, after Qt's own statics.
    void detach() { lv_ = nullptr; }
    int rowCount(const QModelIndex& parent) const override {
        return parent.isValid() || !lv_ || !lv_->rowCount ? 0 : guarded_answer([this] { return lv_->rowCount(); }, 0);
    }
    int columnCount(const QModelIndex& parent) const override {
        return parent.isValid() || !lv_ ? 0 : static_cast<int>(lv_->columns().size());
    }
    QVariant data(const QModelIndex& i, int role) const override {
        if (!lv_ || !i.isValid() || i.column() >= static_cast<int>(lv_->columns().size())) return {};
        if (role == Qt::DisplayRole && lv_->cell)
            return qs(guarded_answer(
                [&] { return lv_->cell(i.row(), lv_->columns()[static_cast<size_t>(i.column())].id); }, std::string()));
        if (role == Qt::ForegroundRole && lv_->rowIsRed && guarded_answer([&] { return lv_->rowIsRed(i.row()); }, false))
            return QBrush(Qt::red);
        return {};
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override {
        if (!lv_ || o != Qt::Horizontal || role != Qt::DisplayRole || section >= static_cast<int>(lv_->columns().size())) return {};
        return qs(lv_->columns()[static_cast<size_t>(section)].title);
    }
    void resetAll() {
        beginResetModel();
        endResetModel();
    }
    // Rows dragged out carry the table's drag text as plain text.
    Qt::ItemFlags flags(const QModelIndex& i) const override {
        Qt::ItemFlags f = QAbstractTableModel::flags(i);
        return lv_ && lv_->dragText && i.isValid() ? f | Qt::ItemIsDragEnabled : f;
    }
    QStringList mimeTypes() const override { return {QStringLiteral("text/plain")}; }
    QMimeData* mimeData(const QModelIndexList&) const override {
        dragged = false;
        if (!lv_ || !lv_->dragText) return nullptr;
        if (beforeDrag) guarded(beforeDrag);
        std::string t = guarded_answer([this] { return lv_->dragText(); }, std::string());
        if (t.empty()) return nullptr;
        auto* m = new QMimeData;
        m->setText(qs(t));
        dragged = true;
        return m;
    }
    std::function<void()> beforeDrag;   // brings the table's selection up to date
    mutable bool dragged = false;       // the last drag asked for carried text

private:
    ListView* lv_;
};

// A table view that tells its table when a drag of rows it ran has ended, and that follows a
// column's resize itself. QTableView's own follow-up is a timer of no interval that, while a
// header divider is held, fires on every pass of the event loop and repaints the whole table
// each time: the loop never rests, and a pump that runs until no event is left (a running
// command's) never returns until the button is let go. Here a resize asks for one repaint; the
// scroll bars and the header's place follow from one posted call once no divider is held, as
// Qt's timer has them follow on its first pass after the release.
class DragTable : public QTableView {
public:
    explicit DragTable(QWidget* parent) : QTableView(parent) {
        QHeaderView* h = horizontalHeader();
        // QTableView makes this connection by the slot's name, so only its name takes it off;
        // where it is not there, Qt's own follow-up stays.
        const bool cut =
            QObject::disconnect(h, SIGNAL(sectionResized(int, int, int)), this, SLOT(columnResized(int, int, int)));
        if (!ALWAYS(cut)) return;
        QObject::connect(h, &QHeaderView::sectionResized, this, [this] { columnChanged(); });
        h->viewport()->installEventFilter(this);
    }
    std::function<void(int row)> dragEnded;

protected:
    void startDrag(Qt::DropActions actions) override {
        int row = currentIndex().row();
        QTableView::startDrag(actions);
        if (dragEnded) guarded([&] { dragEnded(row); });
    }
    // The header's button: held from its press to its release (which the header gets wherever
    // the pointer is then).
    bool eventFilter(QObject* o, QEvent* e) override {
        if (o == horizontalHeader()->viewport()) {
            if (e->type() == QEvent::MouseButtonPress) {
                held_ = true;
            } else if (e->type() == QEvent::MouseButtonRelease && held_) {
                held_ = false;
                if (resized_held_) followGeometry();
                resized_held_ = false;
            }
        }
        return QTableView::eventFilter(o, e);
    }

private:
    void columnChanged() {
        viewport()->update();
        if (held_)
            resized_held_ = true;
        else
            followGeometry();
    }
    // Once for any number of resizes before it runs.
    void followGeometry() {
        if (geometry_due_) return;
        geometry_due_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                geometry_due_ = false;
                updateGeometries();
                viewport()->update();
            },
            Qt::QueuedConnection);
    }
    bool held_ = false;           // the header's button is down (a divider may be dragged)
    bool resized_held_ = false;   // a column was resized while it was
    bool geometry_due_ = false;   // the posted follow-up has not run yet
};

KeyEvent key_of(QKeyEvent* e) {
    KeyEvent k;
    if (e->modifiers() & Qt::ShiftModifier) k.mods |= MOD_SHIFT;
    if (e->modifiers() & Qt::ControlModifier) k.mods |= MOD_CTRL;
    switch (e->key()) {
    case Qt::Key_Return: k.key = Key::ret; break;
    case Qt::Key_Enter: k.key = Key::enter; break;
    case Qt::Key_Backspace: k.key = Key::backspace; break;
    case Qt::Key_Delete: k.key = Key::del; break;
    case Qt::Key_Up: k.key = Key::up; break;
    case Qt::Key_Down: k.key = Key::down; break;
    case Qt::Key_Home: k.key = Key::home; break;
    case Qt::Key_End: k.key = Key::end; break;
    case Qt::Key_PageUp: k.key = Key::pgup; break;
    case Qt::Key_PageDown: k.key = Key::pgdn; break;
    case Qt::Key_Escape: k.key = Key::escape; break;
    case Qt::Key_Tab: k.key = Key::tab; break;
    default:
        k.text = utf8(e->text());
        if (!k.text.empty()) k.ch = static_cast<unsigned char>(k.text[0]);
        break;
    }
    return k;
}

void fill_menu(QMenu* qm, const std::vector<MenuItemSpec>& items);

// The items with a key equivalent whose state follows the program: each is asked again as a
// key is about to be matched against the key equivalents, so that a key reaches an item that
// is enabled now (and passes on to the widget when it is not), whatever the state was when the
// menus were last built or opened.
struct keyitemdf {
    QPointer<QAction> action;
    std::function<bool()> enabledNow;
};
std::vector<keyitemdf> key_items;

class KeyItemRefresh : public QObject {
public:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() != QEvent::ShortcutOverride) return false;
        std::erase_if(key_items, [](const keyitemdf& k) { return !k.action; });
        for (const keyitemdf& k : key_items) k.action->setEnabled(guarded_answer(k.enabledNow, false));
        return false;
    }
};
QPointer<KeyItemRefresh> key_refresh;

void follow_key_item(QAction* a, const std::function<bool()>& en) {
    if (!key_refresh) {
        key_refresh = new KeyItemRefresh;
        key_refresh->setParent(qApp);
        qApp->installEventFilter(key_refresh);
    }
    key_items.push_back({QPointer<QAction>(a), en});
}

// A title as Qt shows it: its own '&' doubled, the mnemonic's letter marked.
QString menu_text(const std::string& title, int mnemonic) {
    std::string t;
    for (size_t i = 0; i < title.size(); i++) {
        if (static_cast<int>(i) == mnemonic) t += '&';
        if (title[i] == '&') t += '&';
        t += title[i];
    }
    return qs(t);
}

QAction* action_of(QMenu* qm, const MenuItemSpec& s) {
    if (s.separator) return qm->addSeparator();
    if (s.has_submenu) {
        QMenu* sub = qm->addMenu(menu_text(s.title, s.mnemonic));
        sub->setEnabled(s.enabled);
        fill_menu(sub, s.submenu);
        return sub->menuAction();
    }
    QAction* a = qm->addAction(menu_text(s.title, s.mnemonic));
    a->setEnabled(s.enabled);
    if (!s.shortcut.empty()) {
        a->setShortcut(QKeySequence(qs(s.shortcut)));
        if (s.enabledNow) follow_key_item(a, s.enabledNow);
    }
    if (s.checked) {
        a->setCheckable(true);
        a->setChecked(true);
    }
    // The state is asked again each time the menu opens.
    if (s.enabledNow || s.titleNow) {
        QPointer<QAction> ap(a);
        const int mnemonic = s.mnemonic;
        std::function<bool()> en = s.enabledNow;
        std::function<std::string()> ti = s.titleNow;
        QObject::connect(qm, &QMenu::aboutToShow, a, [ap, en, ti, mnemonic] {
            if (!ap) return;
            if (en) ap->setEnabled(guarded_answer(en, false));
            if (ti) ap->setText(menu_text(guarded_answer(ti, ap->text().toStdString()), mnemonic));
        });
    }
    // The item's action runs once the menu's own handling of the click or key has ended: an
    // action may run a panel's loop, in which the menu closes and is deleted (a pop-up) or is
    // rebuilt (the menu bar).
    std::function<void()> fn = s.action;
    QObject::connect(a, &QAction::triggered, [fn] {
        if (fn) QMetaObject::invokeMethod(qApp, [fn] { guarded(fn); }, Qt::QueuedConnection);
    });
    return a;
}

void fill_menu(QMenu* qm, const std::vector<MenuItemSpec>& items) {
    for (const MenuItemSpec& s : items) action_of(qm, s);
}

class QtListView : public ListView {
public:
    explicit QtListView(Window* w) : ListView(w) {
        auto* top = static_cast<QWidget*>(qt_widget_of(w));
        auto* table = new DragTable(top);
        view_ = table;
        top->layout()->addWidget(view_);
        model_ = new CallbackModel(this, view_);
        view_->setModel(model_);
        view_->setDragEnabled(true);
        view_->setDragDropMode(QAbstractItemView::DragOnly);
        model_->beforeDrag = [this] { syncFromQt(); };
        // The press that began a drag ends as a click (the release went to the drag).
        table->dragEnded = [this](int row) {
            if (model_->dragged && row >= 0) dragEnded(row, 0);
        };
        view_->setSelectionBehavior(QAbstractItemView::SelectRows);
        view_->setSelectionMode(QAbstractItemView::ExtendedSelection);
        view_->verticalHeader()->hide();
        // The last column takes the rest of the pane's width, and a row is one line (a text
        // wider than its column ends in an ellipsis).
        view_->horizontalHeader()->setStretchLastSection(true);
        // A width the user gives a column (dragging its header's divider) is the column's width
        // from then on: a reload puts it back, not the one the column was made with. The last
        // column's width is the rest of the pane's, not one of its own.
        widths_followed_ =
            QObject::connect(view_->horizontalHeader(), &QHeaderView::sectionResized, [this](int i, int, int size) {
                if (own_widths_ || i < 0 || static_cast<size_t>(i) + 1 >= cols_.size()) return;
                cols_[static_cast<size_t>(i)].width = size;
            });
        view_->setWordWrap(false);
        view_->setShowGrid(false);
        view_->setContextMenuPolicy(Qt::CustomContextMenu);
        // The rows the user selects with the keys (the arrows, Shift with them) are the rows the
        // shell acts on, as those a click selects are.
        QObject::connect(view_->selectionModel(), &QItemSelectionModel::selectionChanged, [this] {
            if (!pushing_) syncFromQt();
        });
        QObject::connect(view_, &QTableView::clicked, [this](const QModelIndex& i) { clicked(i.row(), 1); });
        QObject::connect(view_, &QTableView::doubleClicked, [this](const QModelIndex& i) { clicked(i.row(), 2); });
        QObject::connect(view_, &QWidget::customContextMenuRequested, [this](const QPoint& p) {
            int row = view_->indexAt(p).row();
            MenuSpec m = guarded_answer([&] { return contextMenuAt(row); }, MenuSpec{});
            syncToQt();
            auto* qm = new QMenu(view_);
            qm->setAttribute(Qt::WA_DeleteOnClose);
            fill_menu(qm, m.items);
            qm->popup(view_->viewport()->mapToGlobal(p));
        });
        filter_ = new ViewFilter(this);
        view_->installEventFilter(filter_);
    }
    // The widget stays with its window (which the application deletes); it only stops asking
    // this table.
    ~QtListView() override {
        QObject::disconnect(widths_followed_);
        if (view_) {
            view_->removeEventFilter(filter_);
            model_->detach();
            model_->beforeDrag = nullptr;
            static_cast<DragTable*>(view_.data())->dragEnded = nullptr;
        }
        delete filter_;
    }
    // Once the window's widgets are gone (the model with them), only the record changes.
    void reload() override {
        if (view_) {
            keep quiet(pushing_, true);
            // The row the keys move from stays where it was.
            const int current = view_->currentIndex().row();
            QScrollBar* bar = view_->verticalScrollBar();
            const int shown = bar ? bar->value() : 0;
            {
                // The reset gives the header's sections their default sizes until applyWidths.
                keep own(own_widths_, true);
                model_->resetAll();
            }
            if (current >= 0 && current < model_->rowCount({}))
                view_->selectionModel()->setCurrentIndex(model_->index(current, 0), QItemSelectionModel::NoUpdate);
            // The reset, and the current row set again (which the table scrolls to), take the
            // table elsewhere: the rows shown stay in view.
            if (bar) {
                view_->doItemsLayout();
                bar->setValue(shown);
            }
        }
        ListView::reload();
        applyWidths();
        syncToQt();
    }
    void setSelection(std::vector<int> rows) override {
        ListView::setSelection(std::move(rows));
        syncToQt();
    }
    void setColumnWidth(const std::string& id, double w) override {
        ListView::setColumnWidth(id, w);
        applyWidths();
    }
    void scrollToEnd() override {
        ListView::scrollToEnd();
        if (!view_) return;
        view_->scrollToBottom();
        // A hidden table lays its rows out again only once it is shown: its end is shown then.
        if (!view_->isVisible()) end_when_shown_ = true;
    }
    bool endVisible() const override {
        if (!view_) return true;
        // Hidden, the table's end is shown when it showed its end as it went, or a scroll to
        // the end is due when it comes back.
        if (!view_->isVisible()) return end_when_shown_;
        auto* bar = view_->verticalScrollBar();
        return !bar || bar->value() >= bar->maximum();
    }
    QTableView* view() const { return view_; }

private:
    // The table's keys, and its window going and coming back.
    struct ViewFilter : QObject {
        explicit ViewFilter(QtListView* o) : owner(o) {}
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Hide || e->type() == QEvent::Show) {
                owner->shownOrHidden(e->type() == QEvent::Show);
                return false;
            }
            if (!owner->onKey) return false;
            // Select All, Copy and Paste are the table's own keys, as they are a text field's:
            // they reach the key hook, which gives them their meaning here, instead of the menu
            // items that have them as key equivalents (whose action sends them here).
            if (e->type() == QEvent::ShortcutOverride) {
                auto* k = static_cast<QKeyEvent*>(e);
                if (k->modifiers() != Qt::ControlModifier ||
                    (k->key() != Qt::Key_A && k->key() != Qt::Key_C && k->key() != Qt::Key_V))
                    return false;
                e->accept();
                return true;
            }
            if (e->type() != QEvent::KeyPress || qt_modifier_key(e)) return false;
            const KeyEvent k = key_of(static_cast<QKeyEvent*>(e));
            return guarded_answer([&] { return owner->onKey(k); }, true);
        }
        QtListView* owner;
    };
    // The table's window goes (the end it showed is kept) or comes back (at its end again when
    // it was there, once its rows are laid out).
    void shownOrHidden(bool shown) {
        if (!view_) return;
        if (!shown) {
            auto* bar = view_->verticalScrollBar();
            end_when_shown_ = end_when_shown_ || !bar || bar->value() >= bar->maximum();
            return;
        }
        if (!end_when_shown_) return;
        end_when_shown_ = false;
        QTableView* v = view_;
        QMetaObject::invokeMethod(v, [v] { v->scrollToBottom(); }, Qt::QueuedConnection);
    }
    void clicked(int row, int clicks) {
        syncFromQt();
        if (onClick) guarded([&] { onClick(row, clicks, 0); });
    }
    void syncFromQt() {
        std::vector<int> rows;
        for (const QModelIndex& i : view_->selectionModel()->selectedRows()) rows.push_back(i.row());
        ListView::setSelection(std::move(rows));
    }
    void syncToQt() {
        if (!view_) return;
        QItemSelection sel;
        for (int r : sel_) sel.select(model_->index(r, 0), model_->index(r, std::max(0, model_->columnCount({}) - 1)));
        keep quiet(pushing_, true);
        view_->selectionModel()->select(sel, QItemSelectionModel::ClearAndSelect);
    }
    void applyWidths() {
        if (!view_) return;
        keep own(own_widths_, true);
        for (size_t i = 0; i < cols_.size(); i++) view_->setColumnWidth(static_cast<int>(i), static_cast<int>(cols_[i].width));
    }
    CallbackModel* model_ = nullptr;   // owned by the view
    QPointer<QTableView> view_;
    bool pushing_ = false;             // the shell's selection is being put into the table
    bool end_when_shown_ = false;      // hidden at its end: shown again, it scrolls there
    bool own_widths_ = false;          // the columns' widths are being set here, not by the user
    QMetaObject::Connection widths_followed_;   // the header's resizes into cols_
    ViewFilter* filter_ = nullptr;
};

ListView* create_list(Window* w) { return new QtListView(w); }

// The menu bar: one set of menus, shown on every window that carries it (each main window of
// the program, as a desktop without a global menu bar shows an application's menus).
std::vector<MenuSpec> bar_menus;
std::vector<QPointer<QWidget>> bar_hosts;
// The refresh goes with its items (deleting it takes it off the application).
void release_key_refresh() { delete key_refresh.data(); }
const resetter reset_here({bar_menus, bar_hosts, key_items, key_refresh}, release_key_refresh);

void build_bar(QWidget* top) {
    auto* bar = top->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly);
    if (!bar) {
        bar = new QMenuBar(top);
        // The bar has one height from the start, menus or none, so that the frames the shell
        // computes with it hold once the menus come.
        static const int height = [] {
            QMenuBar probe;
            probe.addMenu(QStringLiteral("File"));
            return probe.sizeHint().height();
        }();
        bar->setFixedHeight(height);
        top->layout()->setMenuBar(bar);
    }
    // The menus it replaces go now, with their actions and submenus. Their actions' work runs
    // from a posted call of its own, once the menu's handling of the click or key has ended, so
    // that no menu of theirs is busy here; a menu the user holds open closes.
    for (QMenu* old : bar->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly)) {
        old->hide();
        delete old;
    }
    bar->clear();
    for (const MenuSpec& m : bar_menus) fill_menu(bar->addMenu(menu_text(m.title, m.mnemonic)), m.items);
    top->layout()->activate();
}

void qt_add_menubar_to(Window* w) {
    auto* top = static_cast<QWidget*>(qt_widget_of(w));
    bar_hosts.erase(std::remove_if(bar_hosts.begin(), bar_hosts.end(), [](const QPointer<QWidget>& p) { return !p; }),
                    bar_hosts.end());
    if (std::find(bar_hosts.begin(), bar_hosts.end(), top) == bar_hosts.end()) bar_hosts.emplace_back(top);
    build_bar(top);
}

void qt_set_menubar(Window* host, const std::vector<MenuSpec>& menus) {
    bar_menus = menus;
    qt_add_menubar_to(host);
    for (const QPointer<QWidget>& p : bar_hosts)
        if (p && p != static_cast<QWidget*>(qt_widget_of(host))) build_bar(p);
}

// The edit command for the widget with the keyboard focus: the standard key goes to it, so
// that it acts as it does for the key (its own checks of edits included). Only a widget that
// takes the key as its own gets it: for any other the key would be the menu item's key
// equivalent again, whose action sends it here again.
bool qt_edit_focused(const std::string& what, bool any) {
    QWidget* f = QApplication::focusWidget();
    if (!f || (!any && !qobject_cast<QLineEdit*>(f) && !qobject_cast<QPlainTextEdit*>(f) && !qobject_cast<QTextEdit*>(f)))
        return false;
    const Qt::Key key = what == "copy" ? Qt::Key_C : what == "paste" ? Qt::Key_V : what == "cut" ? Qt::Key_X : Qt::Key_A;
    const QString text(QChar(key - Qt::Key_A + 1));
    QKeyEvent own(QEvent::ShortcutOverride, key, Qt::ControlModifier, text);
    own.ignore();
    QApplication::sendEvent(f, &own);
    if (!own.isAccepted()) return false;
    QKeyEvent press(QEvent::KeyPress, key, Qt::ControlModifier, text);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::ControlModifier, text);
    QApplication::sendEvent(f, &press);
    QApplication::sendEvent(f, &release);
    return press.isAccepted();
}

void qt_popup_menu(const MenuSpec& menu, Window* w, double x, double y) {
    auto* top = static_cast<QWidget*>(qt_widget_of(w));
    auto* qm = new QMenu(top);
    qm->setAttribute(Qt::WA_DeleteOnClose);
    fill_menu(qm, menu.items);
    // The window's points are measured below the menu bar that Qt puts into the window.
    if (QLayout* lay = top->layout(); lay && lay->menuBar()) y += lay->menuBar()->height();
    qm->popup(top->mapToGlobal(QPoint(static_cast<int>(x), static_cast<int>(y))));
}

// The panel's file dialog. A save panel with format types settles the name and type typed
// (panel_save_choice) before the dialog's own accepting, which asks before replacing the file
// that will be written.
class PanelDialog : public QFileDialog {
public:
    explicit PanelDialog(QWidget* parent = nullptr) : QFileDialog(parent) {}
    PanelSpec spec;
    QStringList filters;

protected:
    void accept() override {
        const QStringList files = selectedFiles();
        if (spec.format_types && files.size() == 1 && !QFileInfo(files[0]).isDir()) {
            PanelAnswer typed;
            typed.ok = true;
            typed.paths = {utf8(files[0])};
            typed.selected = static_cast<int>(filters.indexOf(selectedNameFilter()));
            const PanelAnswer c = panel_save_choice(spec, typed);
            if (c.selected != typed.selected && c.selected >= 0 && c.selected < filters.size())
                selectNameFilter(filters[c.selected]);
            if (c.paths[0] != typed.paths[0]) selectFile(qs(c.paths[0]));
        }
        QFileDialog::accept();
    }
};

// The suffix a save panel adds to a name without one: the first extension of the type chosen
// (none for a type of every file).
void follow_type(QFileDialog& d, const PanelSpec& spec, int filter) {
    if (!spec.save || filter < 0 || filter >= static_cast<int>(spec.filters.size())) return;
    const std::vector<std::string> exts = panel_extensions(spec.filters[static_cast<size_t>(filter)].second);
    d.setDefaultSuffix(!exts.empty() && exts[0] != "*" ? qs(exts[0]) : QString());
}

// A file dialog set up for the panel: the names of its filters, in order.
QStringList setup_panel(PanelDialog& d, const PanelSpec& spec) {
    d.setOption(QFileDialog::DontUseNativeDialog);
    d.setWindowTitle(qs(spec.title));
    d.setAcceptMode(spec.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    if (spec.choose_dirs)
        d.setFileMode(QFileDialog::Directory);
    else if (spec.save)
        d.setFileMode(QFileDialog::AnyFile);
    else
        d.setFileMode(spec.multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    if (!spec.prompt.empty()) d.setLabelText(QFileDialog::Accept, qs(spec.prompt));
    if (!spec.directory.empty()) d.setDirectory(qs(spec.directory));
    if (!spec.name.empty()) d.selectFile(qs(spec.name));
    QStringList filters;
    for (const auto& [title, exts] : spec.filters) {
        QString pats;
        for (const std::string& e : panel_extensions(exts)) pats += qs(e == "*" ? "* " : "*." + e + " ");
        filters << qs(title) + QStringLiteral(" (") + pats.trimmed() + QStringLiteral(")");
    }
    if (!spec.types.empty()) {
        QString pats;
        for (const std::string& t : spec.types) pats += qs("*." + t + " ");
        filters << QStringLiteral("Files (") + pats.trimmed() + QStringLiteral(")");
    }
    if (!filters.isEmpty()) {
        // A type lists the names with its extension in its letter case only: the file systems
        // here tell B.LOG from B.log, so "*.log" does not list B.LOG.
        d.setFilter(d.filter() | QDir::CaseSensitive);
        d.setNameFilters(filters);
        if (spec.selected >= 0 && spec.selected < filters.size()) d.selectNameFilter(filters[spec.selected]);
    }
    // The suffix follows the type whenever one is chosen (the dialog itself puts the new type's
    // extension in place of the one the name has).
    follow_type(d, spec, std::max(0, spec.selected));
    QObject::connect(&d, &QFileDialog::filterSelected, &d, [&d, filters, spec](const QString& f) {
        follow_type(d, spec, static_cast<int>(filters.indexOf(f)));
    });
    d.spec = spec;
    d.filters = filters;
    return filters;
}

// What the user answered in the dialog.
PanelAnswer answer_of(const QFileDialog& d, const QStringList& filters, const PanelSpec& spec) {
    PanelAnswer ans;
    ans.ok = d.result() == QDialog::Accepted;
    if (ans.ok)
        for (const QString& f : d.selectedFiles()) ans.paths.push_back(utf8(f));
    ans.selected = static_cast<int>(filters.indexOf(d.selectedNameFilter()));
    if (ans.selected < 0) ans.selected = spec.selected;
    return ans;
}

PanelAnswer qt_run_panel(const PanelSpec& spec) {
    PanelDialog d;
    const QStringList filters = setup_panel(d, spec);
    // Not executed: the answer arrives inside our own pump.
    qt_run_modal(&d);
    qt_refocus_key_window();
    return answer_of(d, filters, spec);
}

// The panel as a sheet: a window-modal file dialog of the parent's widget (so that it goes
// with the parent, and Qt blocks the parent's input alone), over the parent's top edge and
// centred across it; its end reports the answer.
void qt_begin_panel_sheet(const PanelSpec& spec, Window* parent, std::function<void(const PanelAnswer&)> done) {
    auto* top = parent ? static_cast<QWidget*>(qt_widget_of(parent)) : nullptr;
    auto* d = new PanelDialog(top);
    const QStringList filters = setup_panel(*d, spec);
    d->setAttribute(Qt::WA_DeleteOnClose);
    d->setWindowModality(top ? Qt::WindowModal : Qt::ApplicationModal);
    if (top) {
        const QSize sz = d->sizeHint().expandedTo(d->minimumSizeHint());
        const QRect g = top->geometry();
        d->setGeometry(g.x() + (g.width() - sz.width()) / 2, g.y(), sz.width(), sz.height());
    }
    QObject::connect(d, &QFileDialog::finished, d, [d, filters, spec, done = std::move(done)](int) {
        const PanelAnswer ans = answer_of(*d, filters, spec);
        if (done) guarded([&] { done(ans); });
    });
    d->open();
}

}  // namespace

void install_qt_shellui() {
    shellui().create_list = create_list;
    shellui().set_menubar = qt_set_menubar;
    shellui().add_menubar_to = qt_add_menubar_to;
    shellui().edit_focused = qt_edit_focused;
    shellui().popup_menu = qt_popup_menu;
    shellui().run_panel = qt_run_panel;
    shellui().begin_panel_sheet = qt_begin_panel_sheet;
    shellui().open_url = [](const std::string& target) {
        QString t = QString::fromStdString(target);
        QUrl u = t.startsWith("http://", Qt::CaseInsensitive) || t.startsWith("https://", Qt::CaseInsensitive)
                     ? QUrl(t)
                     : QUrl::fromLocalFile(t);
        QDesktopServices::openUrl(u);
    };
}

void* qt_widget_of(ListView* l) { return static_cast<QtListView*>(l)->view(); }

}  // namespace dorir::winsys
