// Alerts of the window-system front end: the engine's message box bigalert (a text in up to four
// pieces whose first sentence becomes the bold title), the three-way question before data is
// lost, and the yes/no question that can stop further asking.
#pragma once
#include <string>

#include "engine/base/base.h"

namespace dorir::shell {

struct alerttextdf {
    std::string message;  // the title: the text up to and including its first sentence end
    std::string info;     // the rest, white space trimmed at both ends
};
// Joins T1-T4 (any may be null) and splits the result at the first sentence end: the first '.',
// '!' or '?' after the first character that a blank follows.
alerttextdf bigalert_text(const char* t1, const char* t2, const char* t3, const char* t4);

// Shows an alert of kind (0-5, see the table in alerts.cpp) and returns its result: 1 for the
// critical kinds 0 and 4, 0 for 1 and 2, 0 for Yes and 1 for No (or Escape) for the questions 3
// and 5; any other kind shows nothing and returns 0.
int show_alert(int kind, const std::string& message, const std::string& info);
// The engine's message box.
int bigalert(int kind, const char* t1, const char* t2, const char* t3, const char* t4);
// A dialog that could not be opened, with the code it failed with: "Unable to invoke NAME
// dialog" and "(error RC)", except for 1000 and 301, whose failures have been reported already.
void dberror(const char* name, int rc);
// "Save" 1, "Cancel" 0 (also Escape), "Don't Save" -1.
int ask_save_changes(const std::string& message);
// Yes/No; with flag set (non-zero) answers Yes without asking, else shows the suppression box
// too and stores its state into *flag.
bool dont_ask_again(const std::string& message, const std::string& info, u8* flag);

}  // namespace dorir::shell
