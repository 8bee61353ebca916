// The fixed menus' actions (File, Log, Window and Tools) and the main toolbar's buttons. Most
// actions become a command line submitted through the Command window, exactly as if typed; a
// few act on windows or set an engine flag. While a modal editor runs most are disabled.
#pragma once
#include <string>
#include <utility>
#include <vector>

namespace dorir::shell {

// Adds the fixed items to the menu bar and wires the toolbar's buttons (once).
void setup_menu_actions();

// Saves the dataset in memory (File > Save, Save As): true when a command was submitted.
bool save_and_output_filename(bool saveAs);
// An open panel; each chosen file is offered to the do-file editor first, the others are
// submitted as prefix and the quoted path. The panel lists the files of the types, or of the
// filters (titles and their extensions, the first selected) when it has them.
void open_and_output_filename(const std::string& title, const std::string& prompt,
                              const std::vector<std::string>& types, const char* prefix,
                              const std::vector<std::pair<std::string, std::string>>& filters = {});
// Asks for do-files and runs each.
void do_file();
// The Log items.
void log_begin();
void log_append();
void log_close();
void log_suspend();
void log_resume();
// Edit: "copy", "paste", "selectall", "find" and "gotoline" for the key window (its focused
// field, its text view, its selection; a do-file editor's find panel and go-to-line sheet); the
// viewer the key window is (null when it is none).
void edit_command(const std::string& what);
class ViewerWindowController;
ViewerWindowController* key_viewer();
// Tools.
void handle_break();
void handle_more();

// The do-file editor takes a file it can edit (its native types); filled by the editor, null:
// no file is taken.
extern bool (*doedit_open_file)(const std::string& path);
// Brings the open data editor forward (filled by the data editor; null: nothing happens).
extern void (*show_edit)(int front);

}  // namespace dorir::shell
