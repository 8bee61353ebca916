// Do-file editor documents and windows (see doedit.h): a window with its toolbar, the text view
// and the line placard; files read as UTF-8 (or as Latin-1 when they are not UTF-8, and written
// back so unless the user agrees to convert); Save with the final line end; Do, Run and Do to
// Bottom through a fresh private temporary file each time; Preview in a viewer; the line shifts,
// braces and balance, go to line, auto-indent; the editor's options in the preference store.
#include "shell/doedit.h"
#include "shell/doeditdoc.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <memory>

#include "engine/base/guards.h"
#include "engine/base/reset.h"
#include "engine/base/tmpnames.h"
#include "engine/files/fileio.h"
#include "engine/files/kvnewfile.h"
#include "engine/files/paths.h"
#include "engine/kernel/prefs.h"
#include "engine/kernel/wxhooks.h"
#include "engine/output/viewroute.h"
#include "shell/alerts.h"
#include "shell/appglue.h"
#include "shell/cmdview.h"
#include "shell/guiprefs.h"
#include "shell/kvutil.h"
#include "shell/menuactions.h"
#include "shell/toolbar.h"
#include "shell/usermenu.h"
#include "shell/review.h"
#include "shell/viewer.h"
#include "shell/windowcmds.h"
#include "winsys/headless/headless.h"
#include "winsys/shellui.h"

namespace dorir::shell {

using winsys::Control;
using winsys::ControlKind;

// Keeps a list of open do-file documents and carries every action on them, from toolbar, keys and
// menus, to the text view and back. doedit_open reads and decodes a file, makewindow builds its
// window and wires the callbacks, and willClose takes the document out of the list again. After an
// edit control comes to de_validate, which compares the view's text with the text last read or
// saved and sets the dirty mark, buttons and placard from that. Running text goes through
// doedit_run, which picks the file itself or a temporary copy and submits a command.
// doedit_install hooks all this into the menus and the other windows, and can be called again
// without adding its menus or its word handler twice.
constexpr int TOOLBAR_H = 32, PLACARD_H = 20;

// Owns the documents. Callbacks and callers hold raw doeditdocdf pointers; reordering moves only
// the unique_ptrs, so those pointers stay good until the document leaves the list.
static std::vector<std::unique_ptr<doeditdocdf>> docs;   // front-most first
static int untitled = 0;                                 // untitled documents made so far
static int runfiles = 0;                                 // temporary files of Do and Run made so far
static void release() { docs.clear(); }
static const resetter reset_here({untitled, runfiles}, release);

static std::string basename_of(const std::string& p) {
    size_t s = p.find_last_of('/');
    return s == std::string::npos ? p : p.substr(s + 1);
}

// n counts only for a document without a path: 1 gives "Untitled", 2 gives "Untitled 2".
static std::string title_of(const doeditdocdf* d, int n) {
    if (!d->path.empty()) return basename_of(d->path);
    return n <= 1 ? "Untitled" : "Untitled " + std::to_string(n);
}

// Finds a control by the name it was stored under in makewindow; null when there is none, as after
// willClose has cleared the list, so callers test the result.
static Control* named(doeditdocdf* d, const std::string& n) {
    for (const auto& [k, c] : d->named)
        if (k == n) return c;
    return nullptr;
}

// The toolbar's enabled states and the placard follow the text and the selection.
void de_validate(doeditdocdf* d) {
    // The title marks a document with unsaved changes: edits that undo or redo bring back to
    // the text read or saved leave none.
    const std::string t = d->view ? d->view->text() : std::string();
    // The flag is worked out afresh from the text, so a caller's earlier dirty = true lasts only
    // if the text really differs from saved. Without a view there is nothing to compare and the
    // flag stays as it was.
    if (d->view) d->dirty = t != d->saved;
    if (d->win) d->win->setEdited(d->dirty);
    if (!d->view || !d->root) return;
    if (Control* s = named(d, "Save")) s->setEnabled(d->dirty);
    for (const char* n : {"Print", "Preview", "Run", "Do"})
        if (Control* c = named(d, n)) c->setEnabled(!t.empty());
    if (Control* p = named(d, "placard")) p->setTitle(te_placard(t, d->view->selStart()));
}

// Moves the document to the head of the list, where doedit_named("") and the cascade of new
// windows look for the front one. An unknown document, or one already first, changes nothing.
static void front(doeditdocdf* d) {
    auto it = std::find_if(docs.begin(), docs.end(), [d](const auto& p) { return p.get() == d; });
    if (it == docs.end() || it == docs.begin()) return;
    // The pointer is moved out before the erase; erasing the slot while it still owned the
    // document would destroy it.
    std::unique_ptr<doeditdocdf> keep = std::move(*it);
    docs.erase(it);
    docs.insert(docs.begin(), std::move(keep));
}

// Replaces the range with text as one edit of the user's (one undo step).
void de_replace(doeditdocdf* d, textrangedf r, const std::string& text, textrangedf sel) {
    // The range is selected first because insert puts the text in place of the selection. sel is
    // applied last and counts in the text after the replacement, not before it.
    d->view->beginEditGroup();
    d->view->setSelection(r.start, r.end);
    d->view->insert(text);
    d->view->endEditGroup();
    d->view->setSelection(sel.start, sel.end);
    d->dirty = true;
    de_validate(d);
}

textrangedf de_selection(doeditdocdf* d) { return {d->view->selStart(), d->view->selEnd()}; }

// Each value in gPrefs serves as the default for its own key, so a key not stored leaves the
// setting alone. The two switches are brought to 0 or 1. Runs at each doedit_open, so a changed
// preference takes hold with the next open.
static void readoptions() {
    gPrefs.teTabsize = te_tabsize(prefgetnint("DoEditDocument", "teTabsize", gPrefs.teTabsize));
    gPrefs.teAutoIndent = prefgetnint("DoEditDocument", "teAutoIndent", gPrefs.teAutoIndent) ? 1 : 0;
    gPrefs.teAutosave = prefgetnint("DoEditDocument", "teAutosave", gPrefs.teAutosave) ? 1 : 0;
}

// True means the key was dealt with here. A key that stands for a menu item goes through
// doedit_action, the same path as the menu; otherwise only Return and Enter are taken, and the
// rest is left to the view.
static bool keydown(doeditdocdf* d, const winsys::KeyEvent& k) {
    const std::string item = de_key_item(k);
    if (!item.empty()) {
        doedit_action(d, item, 0);
        return true;
    }
    if (k.key != winsys::Key::ret && k.key != winsys::Key::enter) return false;
    const std::string t = d->view->text();
    std::string ins = "\n";
    if (gPrefs.teAutoIndent) {
        // The blanks and tabs that begin the line the new line ends (up to the caret).
        size_t a = te_linestart(t, d->view->selStart());
        std::string ind = te_indent(t, a);
        // Cut to the caret's column, so that a caret inside the indent does not copy blanks that
        // stand after it. With four blanks before the text and the caret after the second, min(4,
        // 2) copies two.
        ins += ind.substr(0, std::min(ind.size(), d->view->selStart() - a));
    }
    d->view->insert(ins);
    d->dirty = true;
    de_validate(d);
    return true;
}

// Returns 0 or the error number. A failed open leaves *out untouched; a failed read leaves in it
// what had been read so far, so the text counts only when the result is 0.
int de_readfile(const std::string& path, std::string* out) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno;
    fdguard g(fd);
    out->clear();
    char b[65536];
    for (;;) {
        ssize_t n = ::read(fd, b, sizeof b);
        if (n < 0) {
            // A signal can interrupt the read before any byte arrives; that is no failure, so the
            // read is tried again.
            if (errno == EINTR) continue;
            return errno;
        }
        if (n == 0) return 0;
        out->append(b, static_cast<size_t>(n));
    }
}

// Writes the bytes to the file through a new file beside it, renamed over it
// (engine/files/kvnewfile.h); the error number.
static int writefile(const std::string& path, const std::string& bytes) {
    kvnewfiledf f;
    // The EIO fallbacks here and below keep a failure from being returned as 0, which the caller
    // takes for success.
    if (kv_createsys(&f, path, KV_REPLACE | KV_NOMSG)) return f.err ? f.err : EIO;
    for (size_t off = 0; off < bytes.size();) {
        ssize_t n = ::write(f.fd, bytes.data() + off, bytes.size() - off);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return errno ? errno : EIO;
        // write may take fewer bytes than offered, so the loop goes on from the offset reached
        // until all are out; only then is the new file committed.
        off += static_cast<size_t>(n);
    }
    return kv_commit(&f) ? (f.err ? f.err : EIO) : 0;
}

// Sets *latin1 in both cases. Plain ASCII bytes are valid UTF-8 and so pass unchanged with the
// flag false; the flag is what later makes doedit_save ask about the encoding.
std::string de_decode(const std::string& bytes, bool* latin1) {
    *latin1 = !valid_utf8(bytes);
    return *latin1 ? te_latin1_to_utf8(bytes) : bytes;
}

winsys::Window* doedit_window(doeditdocdf* d) { return d ? d->win : nullptr; }
winsys::TextView* doedit_textview(doeditdocdf* d) { return d ? d->view : nullptr; }
winsys::Control* doedit_control(doeditdocdf* d, const std::string& name) { return d ? named(d, name) : nullptr; }
bool doedit_dirty(const doeditdocdf* d) { return d && d->dirty; }

// A copy of the list in its present order, front-most first. Callers can walk it while windows
// come forward, which reorders docs itself.
std::vector<doeditdocdf*> doedit_documents() {
    std::vector<doeditdocdf*> v;
    for (const auto& d : docs) v.push_back(d.get());
    return v;
}

// An empty name means the front-most document. Otherwise the window's title is compared, and since
// a title is a file's base name, two files from different folders can share it; the one nearer the
// front is returned.
doeditdocdf* doedit_named(const std::string& name) {
    for (const auto& d : docs)
        if (name.empty() || (d->win && d->win->title() == name)) return d.get();
    return nullptr;
}

// The window with its toolbar, text view and placard.
static doeditdocdf* makewindow(std::unique_ptr<doeditdocdf> doc, const std::string& text) {
    winsys::App* a = winsys::app();
    // With no application the document is dropped along with doc, and the caller gets null.
    if (!a) return nullptr;
    doeditdocdf* d = doc.get();
    // Only a document without a path uses up a number, and closing one does not give its number
    // back.
    const int n = d->path.empty() ? ++untitled : 0;
    // Each new window cascades from the front one.
    winsys::Rect f{200, 100, 540, 405};
    if (!docs.empty() && docs.front()->win) {
        f = docs.front()->win->frame();
        // Offsets add up from window to window: if the first stays at 200, 100, the second opens
        // at 222, 122.
        f.x += 22;
        f.y += 22;
    }
    d->win = a->createWindow(title_of(d, n), winsys::WindowKind::document, f);
    d->win->setContentInsets(TOOLBAR_H, PLACARD_H);
    winsys::add_menubar_to(d->win);
    d->view = a->createTextView(d->win);
    // The text is set before the callbacks below are installed, so loading it does not count as an
    // edit.
    d->view->setText(text);
    d->view->setSelection(0, 0);
    d->root = winsys::createRootControl(d->win);
    // Each item with its icon file (the icon name and the regular size) and its tooltip.
    struct itemdf {
        const char *name, *icon, *tip;
    };
    // The first name is both the key in d->named, which de_validate looks up, and the word the
    // button's action compares, so all three places must change together. An empty name makes a
    // gap.
    static const itemdf items[] = {{"New", "new", "New document"},
                                   {"Open", "open", "Open document"},
                                   {"Save", "save", "Save document"},
                                   {"Print", "print", "Print document"},
                                   {"", "", ""},
                                   {"Find", "find", "Find text in document"},
                                   {"Cut", "cut", "Cut selection from document"},
                                   {"Copy", "copy", "Copy selection from document"},
                                   {"Paste", "paste", "Paste text from Clipboard"},
                                   {"Undo", "undo", "Undo last action"},
                                   {"Redo", "redo", "Redo last action"},
                                   {"", "", ""},
                                   {"Preview", "preview", "Preview document in Viewer"},
                                   {"Run", "run", "Run document/selection"},
                                   {"Do", "do", "Do document/selection"}};
    // A button is 24 wide and takes 28, a gap adds 8: New stands at 4, Open at 32, Save at 60,
    // Print at 88, and after the gap Find at 116 + 8 = 124.
    double x = 4;
    for (const itemdf& entry : items) {
        const char* it = entry.name;
        if (!*it) {
            x += 8;
            continue;
        }
        Control* c = d->root->add(ControlKind::iconbutton, {x, 4, 24, 24});
        c->setTitle(it);
        c->setToolTip(entry.tip);
        c->setImage(icon_path(entry.icon, 24));
        d->named.emplace_back(it, c);
        x += 28;
        std::string item = it;
        // The action keeps the raw document pointer. That holds because the buttons hang under
        // d->root, which willClose resets before the document is released.
        c->onAction = [d, item] {
            if (item == "New") doedit_open("");
            else if (item == "Open") {
                winsys::PanelSpec spec;
                spec.title = "Open Do-file";
                spec.filters = {{"Do-files", "do"}, {"Ado-files", "ado"}, {"Help files", "kvhlp"}, {"All files", "*"}};
                winsys::PanelAnswer ans = winsys::run_panel(spec);
                if (ans.ok)
                    for (const std::string& p : ans.paths) doedit_open(p);
            } else if (item == "Save") doedit_save(d, false);
            else if (item == "Print") de_print(d);
            else if (item == "Find") de_find_action(d, 1);
            else if (item == "Cut" || item == "Copy" || item == "Paste") {
                if (item == "Cut") d->view->cut();
                else if (item == "Copy") d->view->copy();
                else d->view->paste();
                de_validate(d);
            } else if (item == "Undo") {
                // Undo may lead back to the saved text; de_validate then finds the texts equal and
                // clears the mark set here.
                d->view->undo();
                d->dirty = true;
                de_validate(d);
            } else if (item == "Redo") {
                d->view->redo();
                d->dirty = true;
                de_validate(d);
            } else if (item == "Preview") doedit_preview(d);
            else if (item == "Run") doedit_run(d, 1);
            else if (item == "Do") doedit_run(d, 0);
        };
    }
    // The 16 high placard sits 2 below the top of the 20 high band, which leaves 2 under it. The
    // title bar's height is taken off because the frame includes it.
    Control* placard = d->root->add(ControlKind::statictext, {4, f.h - d->win->titlebarHeight() - PLACARD_H + 2, 120, 16});
    d->named.emplace_back("placard", placard);
    // The placard stays in the band at the bottom as the window is resized.
    d->win->didMoveOrResize = [d](const winsys::Rect& now) {
        if (Control* p = named(d, "placard"); p && d->win)
            p->setFrame({4, now.h - d->win->titlebarHeight() - PLACARD_H + 2, 120, 16});
    };
    // Marks the document at once and lets the change through. The comparison with the saved text
    // is left to de_validate, which runs from the selection callback below.
    d->view->shouldChange = [d](const std::string&) {
        d->dirty = true;
        if (d->win) d->win->setEdited(true);
        return true;
    };
    d->view->onSelectionChanged = [d] { de_validate(d); };
    d->view->onKey = [d](const winsys::KeyEvent& k) { return keydown(d, k); };
    d->view->onContextMenu = [d](double px, double py) { winsys::popup_menu(de_context_menu(d), d->win, px, py); };
    d->win->didBecomeKey = [d] { front(d); };
    d->lastframe = d->win->frame();
    d->win->didMoveOrResize = [d](const winsys::Rect&) { de_frame_changed(d); };
    d->win->shouldClose = [d] {
        if (!doedit_ask_unsaved(d)) return false;
        // Set once the user has agreed to the closing, so that doedit_ask_all_unsaved does not ask
        // about this document a second time.
        d->closing = true;
        return true;
    };
    d->win->willClose = [d] {
        // The controls go first, then the pointers to them. With view and win null, functions that
        // are still handed this document return early instead of reaching into the closed window.
        d->root.reset();
        d->named.clear();
        d->view = nullptr;
        d->win = nullptr;
        auto it = std::find_if(docs.begin(), docs.end(), [d](const auto& p) { return p.get() == d; });
        if (it != docs.end()) {
            // Taken out of the list before it is destroyed, so docs no longer holds the document
            // while its destructor runs. It is gone by the time the menus are told of the change.
            std::unique_ptr<doeditdocdf> gone = std::move(*it);
            docs.erase(it);
        }
        menus_changed();
    };
    // The document joins the list before menus_changed, since the Window menu is filled from docs,
    // and before the window comes to the front, since front() looks for it there. d stays valid:
    // only ownership moves.
    docs.insert(docs.begin(), std::move(doc));
    de_apply_font(d);
    menus_changed();
    de_validate(d);
    a->makeKeyAndFront(d->win);
    d->view->focus();
    return d;
}

// Returns the document, or null when the file cannot be read or no window can be made. An empty
// path makes a new untitled document each time. Paths are compared as plain strings, so two
// spellings of one file count as two files.
doeditdocdf* doedit_open(const std::string& path) {
    readoptions();
    // A file that is open already comes forward.
    if (!path.empty())
        for (const auto& d : docs)
            if (d->path == path) {
                if (winsys::App* a = winsys::app()) a->makeKeyAndFront(d->win);
                return d.get();
            }
    auto doc = std::make_unique<doeditdocdf>();
    doc->path = path;
    std::string text;
    if (!path.empty()) {
        std::string bytes;
        int err = de_readfile(path, &bytes);
        // A file that does not exist is no error: it opens as an empty document that already has
        // its path, and a later Save creates it. It is not put among the recent files until then.
        if (err && err != ENOENT) {
            std::string m = "The document \"" + basename_of(path) + "\" could not be opened.";
            show_alert(0, m, "Error code = " + std::to_string(err) + ".");
            return nullptr;
        }
        text = de_decode(bytes, &doc->latin1);
        if (!err) de_note_recent(path);
    }
    // The decoded text is kept rather than the file's bytes, because de_validate compares it with
    // the view's text; a Latin-1 file would otherwise look changed from the start.
    doc->saved = text;
    return makewindow(std::move(doc), text);
}

// Returns true only when the file has been written. A cancelled panel, a text Latin-1 cannot hold
// and a failed write all give false, which callers use to stop a close or a run. The document's
// path, saved text and dirty mark change only after the write succeeds.
bool doedit_save(doeditdocdf* d, bool as) {
    if (!d || !d->view) return false;
    std::string path = d->path;
    if (as || path.empty()) {
        winsys::PanelSpec spec;
        spec.save = true;
        spec.title = "Save Do-file";
        spec.name = d->win ? d->win->title() : "";
        spec.filters = {{"Do-file", "do"}};
        winsys::PanelAnswer ans = winsys::run_panel(spec);
        if (!ans.ok || ans.paths.empty()) return false;
        path = ans.paths.front();
    }
    // A text that does not end with a line end gets one; the selection stays.
    std::string t = d->view->text();
    // The line end goes into the view as well as into t, so both still agree after saving: "gen x"
    // is written as six bytes and shown with its line end. An empty text stays empty.
    if (!t.empty() && t.back() != '\n') {
        textrangedf sel = de_selection(d);
        d->view->setSelection(t.size(), t.size());
        d->view->insert("\n");
        d->view->setSelection(sel.start, sel.end);
        t += '\n';
    }
    std::string bytes = t;
    if (d->latin1) {
        int convert = show_alert(3, "The document \"" + basename_of(path) + "\" was read as Latin-1.",
                                 "Do you want to save it as UTF-8? No keeps Latin-1.");
        // Answer 0 converts: the flag is dropped, bytes keeps the UTF-8 text, and later saves do
        // not ask. Any other answer recodes the text into bytes and fails if a character does not
        // fit.
        if (convert == 0) {
            d->latin1 = false;
        } else if (!te_utf8_to_latin1(t, &bytes)) {
            show_alert(0, "The document \"" + basename_of(path) + "\" could not be saved.",
                       "It holds characters that Latin-1 cannot hold.");
            return false;
        }
    }
    if (int err = writefile(path, bytes)) {
        show_alert(0, "The document \"" + basename_of(path) + "\" could not be saved.", std::strerror(err));
        return false;
    }
    d->path = path;
    // t holds the added line end, so de_validate below finds no difference from the view.
    d->saved = t;
    d->dirty = false;
    // The title changes before menus_changed because the Window menu lists the documents by title.
    if (d->win) d->win->setTitle(basename_of(path));
    de_note_recent(path);
    menus_changed();
    de_validate(d);
    return true;
}

bool doedit_preview(doeditdocdf* d) {
    if (!d || !d->view) return false;
    // The Viewer is given the path and not the text, so unsaved edits would not show there.
    if (d->dirty || d->path.empty()) {
        show_alert(4, "Unable to preview document",
                   "The document must be saved before previewing it in the Viewer is possible.");
        return false;
    }
    std::string q;
    if (!quote_path_for_command(d->path, &q)) return false;
    return donewtopic(getawi(), q.c_str(), 19) != 0;
}

// Tag 1 submits "run", 0 and 2 submit "do"; 2 is Do to Bottom. The result is false when the save,
// the temporary file or the quoting of the path fails.
bool doedit_run(doeditdocdf* d, int tag) {
    if (!d || !d->view) return false;
    // Saved first when asked, and the action carried on as asked.
    if (gPrefs.teAutosave && d->dirty && !doedit_save(d, false)) return false;
    // Read after the save, which may have added a line end.
    const std::string t = d->view->text();
    textrangedf r = te_runrange(t, de_selection(d), tag);
    std::string path;
    // With an empty range and nothing unsaved, the document's own file is submitted, so no copy is
    // made. Any difference from the file, or a real range, needs a temporary file.
    if (r.start == r.end && tag != 2 && !d->path.empty() && !d->dirty) {
        path = d->path;
    } else {
        // An empty range means the whole text, except for Do to Bottom, where it means there is
        // nothing below; the file then holds a single line end.
        if (r.start == r.end && tag != 2) r = {0, t.size()};
        std::string body = t.substr(r.start, r.end - r.start);
        if (body.empty() || body.back() != '\n') body += '\n';
        // A fresh file for each run, made exclusively in the process's private directory.
        char fn[TMPFN_LEN];
        // The counter goes up with each run, so a new run does not write over the file of the one
        // before.
        gettmpfn(fn, 'D', ++runfiles);
        int fd = opentmpfile(fn);
        // errno is taken at once, before another call can change it.
        int err = fd < 0 ? errno : 0;
        if (fd >= 0) {
            // The guard closes the file at the end of this block, before the command that reads it
            // is submitted.
            fdguard g(fd);
            for (size_t off = 0; !err && off < body.size();) {
                ssize_t n = ::write(fd, body.data() + off, body.size() - off);
                if (n < 0 && errno == EINTR) continue;
                if (n <= 0) err = errno ? errno : EIO;
                else off += static_cast<size_t>(n);
            }
        }
        if (err) {
            show_alert(0, "The text could not be written to a temporary file.", std::strerror(err));
            return false;
        }
        path = fn;
    }
    std::string q;
    if (!quote_path_for_command(path, &q)) return false;
    if (CommandView* v = command_view()) v->submitCommand(std::string(tag == 1 ? "run " : "do ") + q);
    return true;
}

void doedit_close(doeditdocdf* d) {
    if (d && d->win) d->win->closeBox();
}

// True means the caller may go on. A clean document passes without a question; answer -1 goes on
// without saving, 1 only if the save succeeds, and any other answer stops. Cancelling the save
// panel therefore stops the closing too.
bool doedit_ask_unsaved(doeditdocdf* d) {
    if (!d || !d->dirty || !d->win) return true;
    int r = ask_save_changes("Do you want to save the changes you made to \"" + d->win->title() + "\"?");
    return r == -1 || (r == 1 && doedit_save(d, false));
}

// Stops at the first refusal, leaving the remaining documents unasked. It walks a copy of the list
// because bringing a window forward reorders docs.
bool doedit_ask_all_unsaved() {
    for (doeditdocdf* d : doedit_documents()) {
        if (!d->dirty || d->closing || !d->win) continue;
        // The question is asked with its window in front.
        if (winsys::App* a = winsys::app()) a->makeKeyAndFront(d->win);
        if (!doedit_ask_unsaved(d)) return false;
    }
    return true;
}

// ---- the menu's text actions ----------------------------------------------------------------------

// The find items' tags (0: the title is none of them).
static int find_tag(const std::string& item) {
    // Titles are compared whole, so "Replace" does not catch "Replace All". The numbers are what
    // de_find_action takes; the toolbar's Find passes 1 as well.
    static const std::pair<const char*, int> tags[] = {{"Find...", 1},      {"Find Next", 2}, {"Find Previous", 3},
                                                       {"Replace All", 4},  {"Replace", 5},   {"Replace & Find", 6},
                                                       {"Use Selection for Find", 7}};
    for (const auto& [t, n] : tags)
        if (item == t) return n;
    return 0;
}

// True means the item is known here, not that it succeeded: a cancelled save or a shift of an
// empty text also gives true. False is for an unknown item or a document without a view. arg is
// used by "Go to Line" alone.
bool doedit_action(doeditdocdf* d, const std::string& item, long arg) {
    if (!d || !d->view) return false;
    std::string t = d->view->text();
    textrangedf sel = de_selection(d);
    if (item == "Shift Right") {
        if (t.empty()) return true;
        std::string u = t;
        // w is the range of whole lines in the old text, n the range in the shifted copy u. Both
        // begin from the same line start, so the new text runs from w.start to n.end: with w {0,
        // 4} and n ending at 6, six characters replace four.
        textrangedf w = te_wholelines(t, sel);
        textrangedf n = te_shiftright(u, sel);
        de_replace(d, w, u.substr(w.start, n.end - w.start), n);
    } else if (item == "Shift Left") {
        if (t.empty()) return true;
        std::string u = t;
        size_t removed = 0;
        textrangedf w = te_wholelines(t, sel);
        textrangedf n = te_shiftleft(u, sel, gPrefs.teTabsize, &removed);
        // Nothing to take away: a beep, and no edit that would add an empty undo step.
        if (!removed) {
            if (winsys::App* a = winsys::app()) a->beep();
            return true;
        }
        de_replace(d, w, u.substr(w.start, n.end - w.start), n);
    } else if (item == "Select Line") {
        textrangedf w = te_wholelines(t, sel);
        d->view->setSelection(w.start, w.end);
    } else if (item == "Delete Line") {
        textrangedf w = te_wholelines(t, sel);
        // The caret is left where the deleted lines began.
        de_replace(d, w, "", {w.start, w.start});
    } else if (item == "Select All") {
        d->view->setSelection(0, t.size());
    } else if (item == "Balance") {
        textrangedf b;
        if (te_balance(t, sel, &b)) d->view->setSelection(b.start, b.end);
    } else if (item == "Match Brace") {
        textrangedf b;
        // Only a caret or a single selected character is matched; a longer selection is left as it
        // is.
        if (sel.end - sel.start < 2 && te_matchbrace(t, sel, &b)) d->view->setSelection(b.start, b.end);
    } else if (item == "Go to Line") {
        size_t p = te_gotoline(t, arg);
        d->view->setSelection(p, p);
        d->view->scrollToSelection();
    } else if (item == "Go to Line...") {
        de_go_to_line_sheet(d);
    } else if (item == "Insert File...") {
        de_insert_file(d);
    } else if (item == "Print...") {
        de_print(d);
    } else if (item == "Make Text Bigger" || item == "Make Text Smaller") {
        de_text_size(item == "Make Text Bigger" ? 1 : -1);
    } else if (item == "Cut" || item == "Copy" || item == "Paste") {
        if (item == "Cut") d->view->cut();
        else if (item == "Copy") d->view->copy();
        else d->view->paste();
        de_validate(d);
    } else if (int tag = find_tag(item)) {
        de_find_action(d, tag);
    } else if (item == "Do" || item == "Do Selection") {
        doedit_run(d, 0);
    } else if (item == "Run" || item == "Run Selection") {
        doedit_run(d, 1);
    } else if (item == "Do to Bottom") {
        doedit_run(d, 2);
    } else if (item == "Preview File in Viewer") {
        doedit_preview(d);
    } else if (item == "Save") {
        doedit_save(d, false);
    } else if (item == "Save As...") {
        doedit_save(d, true);
    } else if (item == "Undo" || item == "Redo") {
        if (item == "Undo") d->view->undo();
        else d->view->redo();
        d->dirty = true;
        de_validate(d);
    } else {
        return false;
    }
    return true;
}

// ---- installing --------------------------------------------------------------------------------

// The editor's `_headless` words, asked before the other windows'.
static int (*previous_words)(const char* word, int* rc) = nullptr;
// Returns 1 when the word was handled here; otherwise the handler that was installed before
// decides, or 0 if there was none.
static int doedit_words(const char* word, int* rc) {
    if (doedit_headless_word(word, rc)) return 1;
    return previous_words ? previous_words(word, rc) : 0;
}

// The File menu's recent do-files (after the datasets' Open Recent) and the Window menu's
// do-file editor windows; both rebuilt as the lists change.
static void install_menus() {
    Menu* file = find_bar_menu("File");
    Menu* window = find_bar_menu("Window");
    // The lookup makes a second call do nothing, so the submenus are not added twice.
    if (!file || !window || find_entry(file, "Open Recent Do-file")) return;
    auto submenu = [](Menu* in, size_t at, const char* title, void (*fill)(Menu&)) {
        auto e = std::make_unique<MenuEntry>();
        e->title = getmacmenuname(title, &e->mnemonic);
        e->submenu = std::make_unique<Menu>();
        e->submenu->title = e->title;
        e->submenu->mnemonic = e->mnemonic;
        // The submenu is refilled by the same function whenever it needs an update; the call after
        // this fills it at once, so it is not empty before the first one. fill is a plain function
        // pointer, so the lambdas passed in cannot capture anything.
        e->submenu->needsUpdate = fill;
        fill(*e->submenu);
        // The place is cut to the end of the menu. If "Open Recent" is not found among 8 items, at
        // is 8, at + 1 is 9, and the entry goes in at 8, the end.
        in->items.insert(in->items.begin() + static_cast<long>(std::min(at, in->items.size())), std::move(e));
    };
    size_t at = 0;
    while (at < file->items.size() && file->items[at]->title != "Open Recent") at++;
    submenu(file, at + 1, "Open Recent Do-&file", [](Menu& m) {
        const std::vector<std::string> paths = de_recent_paths();
        for (const std::string& p : paths) m.addItem(p, [p] { doedit_open(p); });
        if (!paths.empty()) m.addSeparator();
        m.addItem("Clear Menu", [] {
            de_clear_recent();
            refresh_dynamic_menus();
        }, [] { return !de_recent_paths().empty(); });
    });
    submenu(window, window->items.size(), "&Do-file Editor", [](Menu& m) {
        m.addItem("New Do-file Editor", [] { doedit_open(""); }, [] { return !is_dorir_modal(); });
        const std::vector<doeditdocdf*> list = doedit_documents();
        if (!list.empty()) m.addSeparator();
        // In the order the windows were opened.
        for (auto it = list.rbegin(); it != list.rend(); ++it)
            if (doedit_window(*it)) {
                const std::string t = doedit_window(*it)->title();
                // The item keeps the title and not the pointer, because the document may be closed
                // before the item is chosen; the lookup then finds nothing and nothing happens.
                m.addItem(t, [t] {
                    if (doeditdocdf* d = doedit_named(t))
                        if (winsys::App* a = winsys::app()) a->makeKeyAndFront(d->win);
                });
            }
    });
    menus_changed();
}

void doedit_install() {
    de_read_preferences();
    install_menus();
    // Without this test a second call would store doedit_words as its own predecessor, and a word
    // it does not know would recurse without end.
    if (winsys::headless_words != doedit_words) {
        previous_words = winsys::headless_words;
        winsys::headless_words = doedit_words;
    }
    if (MainToolbarController* t = toolbar_controller())
        if (t->button(8)) t->button(8)->action = [] { doedit_open(""); };
    // True means the file's type belongs to this editor, even if opening it then failed and an
    // alert was shown; false leaves the file to the caller.
    doedit_open_file = [](const std::string& path) {
        static const char* const types[] = {"do", "ado", "kvhlp", "hlp", "dlg", "idlg", "vuro"};
        size_t dot = path.find_last_of('.');
        // The last dot of the whole path is taken, so "/a.do/notes" gives "do/notes", which
        // matches no type.
        std::string ext = dot == std::string::npos ? "" : path.substr(dot + 1);
        // "Model.DO" matches "do". The cast to unsigned char is needed because tolower is
        // undefined for negative values, which bytes above 127 can be where char is signed.
        for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        for (const char* t : types)
            if (ext == t) {
                doedit_open(path);
                return true;
            }
        return false;
    };
    // The lines go in at the selection of the front-most document, or into a new untitled one when
    // none is open.
    review_to_dofile_editor = [](const std::string& lines) {
        doeditdocdf* d = doedit_named("");
        if (!d) d = doedit_open("");
        if (!d || !d->view) return;
        d->view->insert(lines);
        d->dirty = true;
        de_validate(d);
    };
    windowactions.close_doeditor = [] {
        if (doeditdocdf* d = doedit_named("")) doedit_close(d);
    };
    windowactions.forward_doeditor = [] {
        if (doeditdocdf* d = doedit_named(""))
            if (winsys::App* a = winsys::app()) a->makeKeyAndFront(d->win);
    };
}

}  // namespace dorir::shell
