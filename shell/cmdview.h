// The Command window's view: where the user types command lines. It never calls the engine:
// Return turns the line into key codes in the engine's key ring, as a terminal would, and the
// engine reads them while it waits for a line. Every other part of the window system that wants
// a command run puts its text here and submits it. The view also answers --more-- pauses,
// recalls earlier lines, completes variable names and runs the function-key macros.
#pragma once
#include <string>

#include "winsys/winsys.h"

namespace dorir::shell {

class CommandView {
public:
    explicit CommandView(winsys::TextView* view);
    ~CommandView();
    CommandView(const CommandView&) = delete;
    CommandView& operator=(const CommandView&) = delete;

    winsys::TextView* view() const { return view_; }
    int roc() const { return roc_; }  // history position: -1 none, n the n-th most recent line

    // The view's hooks.
    bool onKey(const winsys::KeyEvent& k);
    bool shouldChange(const std::string& replacement);

    // The text as key codes and a Return into the key ring; the view is emptied. A text that is
    // too long for the command line, or holds a control character or invalid UTF-8, is not sent
    // and stays in the view.
    void submit();
    void enterCommand(const std::string& text, bool submit);
    void submitCommand(const std::string& text) { enterCommand(text, true); }
    // Inserts text at the caret as a separate word (blanks added where a word touches it).
    void smartInsert(const std::string& text);
    void clear();
    void show(bool show);
    // The clipboard's text pasted at the caret as the view's own Paste pastes it (through
    // shouldChange), the window brought forward with the keyboard first: what is pasted in
    // another window of the program goes to the command line.
    void pasteFromClipboard();

private:
    bool returnKey();
    void tabKey();
    void recall(int delta);
    void functionKey(int n);
    winsys::TextView* view_;
    int roc_ = -1;
};

// The shared Command view (null when there is none).
CommandView* command_view();

// Opens a file by the command that suits its extension (cmd null) or by cmd; false when nothing
// was opened. tail follows the quoted path.
bool output_filename(const std::string& path, const char* cmd, const char* tail);

// Entry points of the engine and of the other windows.
void edit_enter();
void execute_dorir_command();
void add_to_cwindow(const char* text, int);
void replace_text_command_window(const char* bytes, int length);
int len_command_text();
void show_command_window(int flag);
int alloc_dmp_ibuf(long* report);
void qfree_dmp_ibuf();
extern char* dmp_ibuf;   // conslen bytes; null while it is not allocated

// Where a help file, log or zazi file is shown (the Viewer fills it; null: nothing happens).
extern void (*open_in_viewer)(const char* quoted_path);

}  // namespace dorir::shell
