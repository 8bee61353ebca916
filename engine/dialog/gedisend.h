// The window's commands to the graph editor (engine/dialog/gedisend.cpp): the command lines a
// graph window sends to the graph's class object, and the class-system lookups and command
// submission the editor's windows use. They stand on the dialog floor, as they reach the class
// system, the command loop and the alerts; the editor's state and the window's hooks are
// engine/graphics/gedi.h.
#pragma once
#include <cstddef>
#include <string>

#include "engine/graphics/gedi.h"

namespace dorir {

// Empty, or only the digits 0 to 9 (also the `_gedi` command's check of its numbers).
bool isUnsignedInteger(const char* t);
// A graph is live when it has a name: its class object is "." + the name.
bool has_live_graph(const ginfodf* gi);
// The dirty member ".NAME.dirty" is exactly 1.
bool is_dirty(const ginfodf* gi);
void set_dirty(ginfodf* gi, int dirty);
// A class-system path the commands may carry: letters, digits, "_", ".", "[" and "]" only,
// not empty. Anything else (blanks, quotes, macro characters, line ends) is refused, so that an
// object name never changes the command it is placed in.
bool gedi_safe_name(const char* name);

// Each builds its command line on the graph's class object and submits it: queued (as if
// typed, silent unless echo) or blocking (run at once; nothing runs while the engine is busy).
// Nothing is sent for a graph that is not live or an object name that is not a safe path.
void send_leftclick_cmd(ginfodf* gi, int x, int y, int w, int h, int alt, int echo, int blocking);
void send_buttonup_cmd(ginfodf* gi, int x, int y, int w, int h, int echo, int blocking);
void send_rightclick_cmd(ginfodf* gi, int x, int y, int w, int h, int echo);
void send_rightclick_browser_cmd(ginfodf* gi, const char* object, int echo);
void send_doubleclick_cmd(ginfodf* gi, int echo);
void send_setrightmenu_cmd(ginfodf* gi, int echo);
void send_modechange_cmd(ginfodf* gi, int echo);
void send_clearselection_cmd(ginfodf* gi, int echo);
// An object "." is sent as the empty word and emptied in the caller's buffer.
void send_browserselect_cmd(ginfodf* gi, char* object, int echo);
void send_browseropen_cmd(ginfodf* gi, int echo);
void send_openobjectdialog_cmd(ginfodf* gi, const char* object, int echo);
// 1 sent (or not live), 0 refused because the engine was busy (after the alert).
int send_openeditor_cmd(ginfodf* gi, int echo);
// Any other command the window builds (menu commands, toolbar edits): queued, or blocking with
// the command's code in *rc; false when it did not run.
void gedi_queue(const std::string& text, int echo);
bool gedi_blocking(const std::string& text, int* rc, int echo);
// The string of a class-system object ("" when missing); its number (false when missing).
std::string gedi_cls_str(const std::string& path);
// The text of an object as a command line takes it (false when missing): an array of strings
// joined into one quoted string (cls_array_to_qstring, at most GEDI_TEXTMAX characters), a
// string as it is.
constexpr size_t GEDI_TEXTMAX = 5400;
bool gedi_cls_text(const std::string& path, std::string* out);
bool gedi_cls_num(const std::string& path, double* v);
// Elements of a class-system array (-1 when the path names none); an element's string.
int gedi_cls_nels(const std::string& path);
bool gedi_cls_exists(const std::string& path);
// The class name of an instance ("" when none).
std::string gedi_cls_classname(const std::string& path);
// The object is an instance of the class or of a class derived from it.
bool gedi_cls_isofclass(const std::string& path, const char* classname);

}  // namespace dorir
