// The do-file editor of DorirWX: documents of command-language source edited as plain UTF-8
// text, one window each, handed to the engine whole, as the selection or from the current line
// to the end as a do or run command. The text functions (lines, shifting, braces, the ranges of
// Do and Run) work on a string and byte offsets, so that every backend's text view shares them.
#pragma once
#include <string>
#include <vector>

#include "winsys/controls.h"
#include "winsys/winsys.h"

namespace dorir::shell {

// ---- the text (doedittext.cpp) -------------------------------------------------------------------

// A range of the text: [start, end) in bytes.
struct textrangedf {
    size_t start = 0, end = 0;
    bool operator==(const textrangedf&) const = default;
};
// The tab size the editor uses: n when it is 1-80, else 4.
int te_tabsize(int n);
// The start of the line holding pos, and the end of the line holding pos (its line end included).
size_t te_linestart(const std::string& t, size_t pos);
size_t te_lineend(const std::string& t, size_t pos);
// The selection widened to whole lines (an empty selection stays empty).
textrangedf te_wholelines(const std::string& t, textrangedf r);
// The 0-based number of the line holding pos.
int te_linenumber(const std::string& t, size_t pos);
// The placard's text for the selection starting at pos: "Line: %6d".
std::string te_placard(const std::string& t, size_t pos);
// The offset after n - 1 whole lines (n of 1 or less: 0; beyond the last line: the end).
size_t te_gotoline(const std::string& t, long n);
// The blanks and tabs that begin the line holding pos.
std::string te_indent(const std::string& t, size_t pos);
// A tab at the start of each line of the range (widened to whole lines); the new selection.
textrangedf te_shiftright(std::string& t, textrangedf r);
// Up to one indentation level of blanks (or one tab) off each line; removed counts what went.
textrangedf te_shiftleft(std::string& t, textrangedf r, int tabsize, size_t* removed);
// The partner of (, [, { and the reverse; a blank for any other character.
char te_matchingbrace(char c);
// The range from the brace at loc to its partner, both included; false when it has none.
bool te_bracematch(const std::string& t, size_t loc, textrangedf* out);
// The bracketed block enclosing the range; false when there is none.
bool te_balance(const std::string& t, textrangedf r, textrangedf* out);
// Jump to the partner of the brace at (or before) the selection: the partner's one-character
// range; false when there is none.
bool te_matchbrace(const std::string& t, textrangedf sel, textrangedf* out);
// A double click at pos: the bracketed block of a brace, the brace alone without partner, else
// the word (letters, digits and _).
textrangedf te_doubleclick(const std::string& t, size_t pos);
// What Do (tag 0), Run (1) and Do to Bottom (2) hand to the engine: the selection widened to
// whole lines; an empty selection the whole text (Do and Run); Do to Bottom from the start of
// the selection's line to the end.
textrangedf te_runrange(const std::string& t, textrangedf sel, int tag);
// Text that is not UTF-8 read as Latin-1 (each byte one character), and back: false when a
// character is not in Latin-1.
std::string te_latin1_to_utf8(const std::string& bytes);
bool te_utf8_to_latin1(const std::string& text, std::string* bytes);
// The next occurrence of what after the selection (forward: from its end) or before it
// (backward: starting before its start), with the letters of ASCII compared without regard to
// case when asked; wrap: the search goes on from the other end. false when there is none.
bool te_find(const std::string& t, const std::string& what, textrangedf sel, bool forward, bool ignorecase,
             bool wrap, textrangedf* out);
// Every occurrence of what replaced by with, from the start, matches not overlapping; how many.
int te_replaceall(std::string& t, const std::string& what, const std::string& with, bool ignorecase);
// The lines of the text: one more than its line ends.
long te_linetotal(const std::string& t);
// A window's width (or height) snapped to whole cells: extra is what the window has besides the
// cells (frame less the text shown), cell the character width (or line height).
double te_snap(double proposed, double extra, double cell);
// Whole cells (columns or rows) in a visible extent, rounded.
int te_cells(double visible, double cell);
// The text's lines as printed: tabs expanded to stops every tabsize blanks (4 outside 1-80).
std::vector<std::string> te_printlines(const std::string& t, int tabsize);

// ---- documents (doedit.cpp) --------------------------------------------------------------------

struct doeditdocdf;

// Opens a document (an empty one with the path when the file does not exist); path "" a new
// untitled document. Null when the file could not be read (an alert said why).
doeditdocdf* doedit_open(const std::string& path);
// The documents, front-most first.
std::vector<doeditdocdf*> doedit_documents();
// The document of a window title (its file's name), or the front one for "".
doeditdocdf* doedit_named(const std::string& name);
// The editor's Do (0), Run (1), Do to Bottom (2); Preview; Save (as: ask for a name); the line
// shifts, go to line, undo and redo; true when something was done.
bool doedit_run(doeditdocdf* d, int tag);
bool doedit_preview(doeditdocdf* d);
bool doedit_save(doeditdocdf* d, bool as);
void doedit_close(doeditdocdf* d);
// The question about a document's unsaved changes (Save, Cancel, Don't Save), and the save when
// it is answered Save: false when the user cancelled or the document was not saved; true at
// once for a document without changes. doedit_ask_all_unsaved asks it of every document with
// changes in turn, its window brought forward, and stops at the first false.
bool doedit_ask_unsaved(doeditdocdf* d);
bool doedit_ask_all_unsaved();
// An item of the window's menus by its title ("Shift Left", "Balance", "Go to Line" with the
// line in arg, "Do to Bottom" ...); false for a title that is none.
bool doedit_action(doeditdocdf* d, const std::string& item, long arg);
// The parts a test reaches: the window, the text view, the controls by name.
winsys::Window* doedit_window(doeditdocdf* d);
winsys::TextView* doedit_textview(doeditdocdf* d);
winsys::Control* doedit_control(doeditdocdf* d, const std::string& name);
bool doedit_dirty(const doeditdocdf* d);
// Installs the editor: the file opening by extension, the Review window's lines, the window
// words and the toolbar's button (the doedit command installs itself: install_doeditcmd).
void doedit_install();
// The doedit command (doeditcmd.cpp): doedit [[using] filename].
int doedit_cmd();

// The `_headless` words of the do-file windows (doeditwords.cpp).
int doedit_headless_word(const char* word, int* rc);

}  // namespace dorir::shell

namespace dorir {

// Fills the kernel's wxhooks with the doedit command (doeditcmd.cpp); DorirWX calls it after
// doedit_install.
void install_doeditcmd();

}  // namespace dorir
