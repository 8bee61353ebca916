// The do-file editor's document record and the helpers its files share (doedit.cpp, the
// documents and their windows; doeditui.cpp, the menus, panels, printing, fonts and window
// geometry). Not for the rest of the shell: doedit.h is the editor's interface.
#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "shell/doedit.h"
#include "shell/wiview.h"
#include "winsys/controls.h"
#include "winsys/shellui.h"
#include "winsys/winsys.h"

namespace dorir::shell {

struct doeditdocdf {
    winsys::Window* win = nullptr;
    winsys::TextView* view = nullptr;
    std::unique_ptr<winsys::Control> root;
    std::vector<std::pair<std::string, winsys::Control*>> named;
    std::string path;        // the file ("" untitled)
    bool dirty = false;      // the text differs from saved
    std::string saved;       // the text as it was read or last saved
    bool latin1 = false;     // read as Latin-1: written back so unless the user agrees to convert
    bool closing = false;
    bool snapping = false;   // the window is being snapped to whole cells (its own resize)
    winsys::Rect lastframe;  // the frame last seen (a resize is told from a move by it)
    bool maximized = false;  // the window manager filled the screen with the window when last seen
};

// ---- doedit.cpp --------------------------------------------------------------------------------
// The toolbar's enabled states and the placard, after the text or the selection changed.
void de_validate(doeditdocdf* d);
// Replaces the range with text as one edit of the user's (one undo step); sel afterwards.
void de_replace(doeditdocdf* d, textrangedf r, const std::string& text, textrangedf sel);
textrangedf de_selection(doeditdocdf* d);
// The text of a file: 0, or the error number (ENOENT when it does not exist).
int de_readfile(const std::string& path, std::string* out);
// The file's bytes as the editor's text: UTF-8 as it is, anything else read as Latin-1.
std::string de_decode(const std::string& bytes, bool* latin1);

// ---- doeditui.cpp ------------------------------------------------------------------------------
// The class font (all editor windows), read from and saved to the section "DoEditDocument".
fontdf de_font();
void de_read_preferences();
void de_save_preferences();
// A window takes the class font, the tab stops and the resize steps of its cells.
void de_apply_font(doeditdocdf* d);
// The window was moved or resized: a resize is snapped to whole character cells, and the
// overlay shows the columns and rows.
void de_frame_changed(doeditdocdf* d);
// The contextual menu of the text.
winsys::MenuSpec de_context_menu(doeditdocdf* d);
// The key equivalents of the editor's items (Ctrl with a letter, or the Command key): the
// item's title, or "".
std::string de_key_item(const winsys::KeyEvent& k);
// The find panel's actions: 1 show, 2 next, 3 previous, 4 replace all, 5 replace, 6 replace and
// find, 7 the selection becomes the find string (and the next match is selected).
void de_find_action(doeditdocdf* d, int tag);
// The go-to-line sheet, Insert File, printing and the text size.
void de_go_to_line_sheet(doeditdocdf* d);
void de_insert_file(doeditdocdf* d);
void de_print(doeditdocdf* d);
void de_text_size(int delta);
// The do-file editor's recent documents (most recent first, at most NSRecentDocumentMaximum,
// kept in the preference store): a file moves to the top; paths that no longer exist or are
// folders are dropped when the list is read.
void de_note_recent(const std::string& path);
std::vector<std::string> de_recent_paths();
void de_clear_recent();

}  // namespace dorir::shell
