// The Qt 6 backend of the window-system layer: top-level QWidgets for windows, a plain-text
// editor for text views, widgets that blit the painter's image for canvases, Qt-drawn message
// boxes opened without a nested event loop. Only this folder includes Qt.
#pragma once
#include <memory>

#include "winsys/winsys.h"

namespace dorir::winsys {

// Starts Qt (preferring X11 where a display is there) and installs the backend; null when Qt
// cannot start. The object lives until the program ends.
App* start_qt_backend();

// For the tests of this backend: the widget behind a window, a text view or a canvas (a
// QWidget*, returned untyped so that no Qt type leaves this folder's headers).
void* qt_widget_of(Window* w);
void* qt_widget_of(TextView* v);
void* qt_widget_of(Canvas* c);
class Control;
void* qt_widget_of(Control* c);

// After a modal window of the program's own (an alert, a file panel) has gone: the key window
// takes the keyboard again when no window has it (no window manager gave it back).
void qt_refocus_key_window();

// The controls of dialog windows as Qt widgets, and Qt's file panels (installed with the backend).
void install_qt_controls();
// A key event of Qt's (a QKeyEvent*, untyped here) as the layer's key.
KeyEvent qt_translate_key(void* qkeyevent);
// Whether a key event of Qt's is a modifier key pressed alone (Shift, Ctrl, Alt, the
// Windows key, Caps Lock): no key of the layer's, which the views never see.
bool qt_modifier_key(void* qkeyevent);
// Runs a dialog of Qt's (a QDialog*, untyped here) in our own pump until it is closed, as the
// program's modal window: application-modal and transient for the window the user was in.
void qt_run_modal(void* qdialog);

// The shell's tables, menu bar, context menus and file panels on Qt (winsys/shellui.h);
// installed by start_qt_backend.
class ListView;
void install_qt_shellui();
void* qt_widget_of(ListView* l);

}  // namespace dorir::winsys
