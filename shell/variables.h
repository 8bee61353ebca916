// The Variables window: the dataset's variables, one row each (name, label, storage type,
// display format), without the estimation-sample marker "(e)". Clicking variables types their
// names where the user is composing a command: into the click target, which the Command window
// and dialog controls set when they take the focus. The context menu renames, relabels,
// formats, drops and annotates. The engine refreshes it between commands (repaint_variable).
#pragma once
#include <memory>
#include <string>

#include "shell/wincontroller.h"
#include "winsys/shellui.h"

namespace dorir::shell {

constexpr const char* VARIABLES_TITLE = "Variables";

// The click target: where clicked names go.
struct vwtargetdf {
    char label[88];                                    // the destination's caption (at most 80 characters)
    void (*addtext)(const char* names, void* control); // inserts the names (null: they go nowhere)
    void* control;                                     // the destination
};
void vwin_init_target(vwtargetdf* t);
void vwin_set_target(const vwtargetdf* t);   // null empties the target
void vwin_get_target(vwtargetdf* t);         // null is ignored
void add_to_var_control(const char* names);
// The Command window as the target (it took the focus).
void set_command_window_target();
void vwin_load_vlblpos(const char* name);
void vwin_save_vlblpos(const char* name);

// Rows and variables.
int variables_shown();                        // nvar, less one when "(e)" exists
int convert_esvn(int row);                    // the variable number (from 1) of row (from 0)
std::string varname_from_index(int i, bool adjusted);  // of variable i (adjusted) or row i

class VariablesWindowController : public WindowController {
public:
    using WindowController::WindowController;
    void setupDefaults() override;
    void readPreferences() override;
    void savePreferences() override;
    void setupColumnWidths();
    void resetUsingDefaults(bool factory);
};

class VariablesView {
public:
    explicit VariablesView(std::unique_ptr<winsys::ListView> list);
    ~VariablesView();
    VariablesView(const VariablesView&) = delete;
    VariablesView& operator=(const VariablesView&) = delete;
    winsys::ListView* list() const { return list_.get(); }
    // The rows follow the dataset again.
    void reload();

    // The selected rows' names in row order joined by blanks.
    std::string selectedNames() const;
    // Copy: the selected names, as they are typed and dragged, on the clipboard.
    void copy();
    bool typeSelection(bool focus, bool enter);
    void drop();
    void rename();
    void format();
    void editVariableLabel();
    void defineNotes();
    void defineNotesForData();
    winsys::MenuSpec contextMenu();
    bool keyDown(const winsys::KeyEvent& k);
    void click(int row, int clicks, unsigned mods);

private:
    std::unique_ptr<winsys::ListView> list_;
    int epos_ = 0;   // the variable number of "(e)" at the last reload (0: none)
};

void setup_variables_window();
void close_variables_window();
VariablesWindowController* variables_controller();
VariablesView* variables_view();

// Refreshes the table when the number of shown variables or the data-changed counter moved
// since the last refresh, or when force is set; clears the engine's newdata flag then.
void repaint_variable(int force);
// The table's rows as the window shows them now (reloaded on showing).
void reload_variables();

// The notes dialog for a variable (0: the dataset); 0 when notes were defined. Filled by the
// notes dialog's owner; null: nothing opens.
extern int (*notes_dlg_wrk)(int var);

}  // namespace dorir::shell
