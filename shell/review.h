// The Review window: the command lines the user has run, newest last, each with a running
// number; a line whose command failed is shown in red. The engine feeds it (rollin_review when
// a line enters the history, record_rc_value when the engine comes back for the next line);
// the user clicks lines to retype them, double-clicks to run them again, and copies, deletes,
// saves or reruns them from the context menu.
#pragma once
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/base.h"
#include "shell/wincontroller.h"
#include "winsys/shellui.h"

namespace dorir::shell {

constexpr const char* REVIEW_TITLE = "Review";

struct reviewrowdf {
    i64 index = 0;        // the line's number
    std::string command;  // the line
    int rc = 0;           // the failed line's return code (0: not failed, or a comment)
};

// The rows and the numbering, without a window.
class ReviewModel {
public:
    std::deque<reviewrowdf> items;
    i64 index = 0;            // number of the last line appended
    std::string pending;      // the line whose return code is awaited
    bool expectRC = false;
    int maxentries = 5000;    // set reventries
    double indexWidth = 32;   // the number column's width (points)
    std::string sortedBy;     // the column the rows are sorted by ("" or "index": number order)
    bool sortDescending = false;

    void initialize();        // no rows of a pending line; numbering from 1 again
    // A line entered the history: with expectrc it waits for its code, else it is added at
    // once with globalrc.
    void append(const std::string& line, bool expectrc, int globalrc);
    void recordRC(int rc);
    // Drops the oldest tenth when n rows or more are held.
    void setMaxEntries(int n);
    void addRow(reviewrowdf row);
    void sortBy(const std::string& column, bool descending);
    static bool isComment(const std::string& line);
};

class ReviewWindowController : public WindowController {
public:
    using WindowController::WindowController;
    void setupDefaults() override;
    void readPreferences() override;
    void savePreferences() override;
    void setupColumnWidths();
    // Factory frame (true) or the current one, then the window is made key and brought forward.
    void resetUsingDefaults(bool factory);
};

// The Review window's table and its actions.
class ReviewView {
public:
    explicit ReviewView(std::unique_ptr<winsys::ListView> list);
    ~ReviewView();
    ReviewView(const ReviewView&) = delete;
    ReviewView& operator=(const ReviewView&) = delete;

    ReviewModel& model() { return model_; }
    winsys::ListView* list() const { return list_.get(); }

    void append(const char* line, bool expectrc);
    void recordRC(int rc);
    void setMaxEntries(int n);
    void reload();

    // The selected lines in row order joined by "\n" (with a final one when asked).
    std::string selectedText(bool lastEOL) const;
    bool typeSelection(bool focus, bool enter);
    void copy();
    void cut();
    void remove();   // Delete
    void clearAll();
    void doSelected();
    void sendToDofileEditor();
    // Save All (true) and Save Selected (false): a save panel, then the lines written to the
    // chosen file; a failed write is shown in an alert naming the file.
    void saveReview(bool all);
    winsys::MenuSpec contextMenu();
    bool keyDown(const winsys::KeyEvent& k);
    void click(int row, int clicks, unsigned mods);

private:
    std::unique_ptr<winsys::ListView> list_;
    ReviewModel model_;
    bool dragAndDrop_ = false;
};

// Makes the window and its table (once).
void setup_review_window();
void close_review_window();
ReviewWindowController* review_controller();
ReviewView* review_view();

// Where Send to Do-file Editor puts the lines (the do-file editor fills it; null: nowhere).
extern void (*review_to_dofile_editor)(const std::string& lines);
// A key pressed in the Review or Variables window that goes on to the Command window: the
// window comes forward and the key is typed there (a control character types nothing).
void type_into_command_window(const winsys::KeyEvent& k);
// The Edit menu's keys in the Review or Variables window, which its Edit menu sends there too:
// Ctrl+C copies the selected rows (copy), Ctrl+A selects every row, Ctrl+V pastes into the
// Command window. False for any other key.
bool list_edit_key(const winsys::KeyEvent& k, winsys::ListView* list, const std::function<void()>& copy);

// The engine's entry points.
void rollin_review(const char* line, int expectrc);
void record_rc_value();
void set_maxreview(int n);

// Writes text to path through a new file in the same folder that then replaces path; false
// (path untouched) when any step fails.
bool write_lines_atomically(const std::string& path, const std::string& text);

}  // namespace dorir::shell
