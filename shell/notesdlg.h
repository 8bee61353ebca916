// The About box and the notes dialog. Notes are characteristics of the dataset ("_dta") or of a
// variable: "note0" holds their count, "note1" ... their texts. The dialog lists them and adds,
// edits and (after asking) drops one by writing the characteristics.
#pragma once
#include <string>

namespace dorir::shell {

// The About box, run modally.
void run_about_box();
// Its three lines of version information.
std::string about_text();

// The number of notes of owner: "note0" as an integer; 0 when it is empty, no number, negative,
// or 10000 or more.
int notes_max(const std::string& owner);
// The text of note n of owner ("" when absent).
std::string note_text(const std::string& owner, int n);
// The text with every " TS " replaced by " DATE TIME ".
std::string expand_time_stamps(const std::string& text, const std::string& date, const std::string& time);
// The same with today's date and the time now.
std::string expand_time_stamps(const std::string& text);

// Adds a note with the text after the last one of owner: its number, or 0 when nothing was
// added (an empty text, a count in "note0" that is no count of notes or has reached 9999, no
// memory).
int add_note(const std::string& owner, const std::string& text);
// Drops note n of owner (its number stays, with no text); false when there was no such note.
bool drop_note(const std::string& owner, int n);

// notes_dlg: 111 ("no variables defined") with no variables, else the dialog for the dataset.
int notes_dlg();
// The dialog for index 0 (the dataset) or variable index (from 1); 0.
int run_notes_dialog(int index);

}  // namespace dorir::shell
