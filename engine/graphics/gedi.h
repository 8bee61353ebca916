// The engine side of the graph editor. The editor's logic runs as class programs of the graph
// code; they talk to the graph window through the `_gedi` command, which keeps the editor
// state of the graph record (gedistate.h) and calls the window's hooks (gedihooks, filled by
// the window-system front end; all null in dorir-wx). The window sends the user's actions
// back as command lines addressed to the graph's class object (the send_ functions of
// engine/dialog/gedisend.h, on the dialog floor).
#pragma once
#include <span>
#include <string>

#include "engine/graphics/gdl.h"

namespace dorir {

// The editor trace level 0 to 4: 2 and 4 echo every `_gedi` line; above 2 the window's
// commands are echoed.
extern int ge_level;

// ---- the state ----------------------------------------------------------------------------------
void _gedi_init(ginfodf* gi);
void _gedi_clear_selection(ginfodf* gi);
int _gedi_has_selection(const ginfodf* gi);
void gedimode(ginfodf* gi, int n);
void gedidragable(ginfodf* gi, int n);
void geditransform(ginfodf* gi, int isx, int code);
void gedidebug(int level);

// The object-type words: the toolbar type and the editor type (0 for "none" and the empty
// word, -1 for a word the tables do not know).
int gedi_objtype2tbt(const char* word);
int gedi_objtype2et(const char* word);

// The selection reports (after their arguments were read and tested).
void gediextent(ginfodf* gi, const char* type, const char* name, int x1, int y1, int x2, int y2);
void gediplotextent(ginfodf* gi, const char* name, int et, int serset, int index, int xvar, int yvar, int xvar2,
                    int yvar2, double xsca, double xscb, double ysca, double yscb, double msz);
void gedimlabelextent(ginfodf* gi, int serset, int index, int xvar, int yvar, int xvar2, int yvar2, double xsca,
                      double xscb, double ysca, double yscb, double xoffset, double yoffset, int posdex);
void geditoolbar(ginfodf* gi, const char* type, const char* name, int index);
void gedicursor(ginfodf* gi, int busy);

// A number reported in graph or device units as an int: missing, NaN and values out of range
// held to -32768..32767 first, then truncated.
int gedi_coord(double v);

// ---- the window's hooks -------------------------------------------------------------------------
struct gedihooksdf {
    void (*starteditor)(ginfodf* gi);
    void (*stopeditor)(ginfodf* gi);
    void (*dirtychanged)(ginfodf* gi);
    void (*gridinit)(ginfodf* gi);
    void (*show)(ginfodf* gi);
    void (*undo)(ginfodf* gi, int enabled, const char* description);
    void (*redo)(ginfodf* gi, int enabled, const char* description);
    void (*extent)(ginfodf* gi);
    void (*toolbar)(ginfodf* gi);
    void (*pointonobject)(ginfodf* gi, int x, int y);
    void (*browser_append)(ginfodf* gi, const char* label, int hide, int lock);
    void (*browser_modify)(ginfodf* gi, const char* action, int value);
    void (*browser_delete)(ginfodf* gi);
    void (*browser_selected)(ginfodf* gi);
    void (*browser_refresh)(ginfodf* gi);
    void (*browser_reinit)(ginfodf* gi);
    // The browser's full name path of an object into dst ("" when unknown or no browser).
    void (*browser_nameof)(ginfodf* gi, const char* object, std::span<char> dst);
    void (*rightmenu_clear)(ginfodf* gi);
    void (*rightmenu_add)(ginfodf* gi, int index, const char* label, const char* action, const char* astr);
    void (*rightmenu_show)(ginfodf* gi);
    // The busy state changed: the window starts its busy check (busy) or stops it.
    void (*cursor)(ginfodf* gi, int busy);
    // The program's modal state (3 while a graph editor is on).
    int (*editor_state)();
};
extern gedihooksdf gedihooks;

// The tests: every command line the window submits also goes here (null: nothing).
extern void (*gedi_cmd_observer)(const std::string& text, int blocking);

}  // namespace dorir
