// Dialog files: the parse context of one dialog resource and its records (the dialog file's
// blocks, its standard buttons and its controls), the parser of dialog files and their include
// files, the control lines, and the debug listing of a parsed resource.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/base.h"

namespace dorir {

struct dofiledf;

// Limits of one resource.
constexpr int DLG_MAXDIALOGS = 15;     // DIALOG blocks
constexpr int DLG_MAXCONTROLS = 200;   // controls in one DIALOG
constexpr int DLG_MAXSCRIPTS = 1000;   // SCRIPT blocks
constexpr int DLG_MAXACTIONS = 200;    // actions in one SCRIPT
constexpr int DLG_ACTIONLEN = 178;     // characters of an action (and of an event text)
constexpr int DLG_MAXLISTS = 300;      // LIST blocks
constexpr int DLG_MAXITEMS = 150;      // items in one LIST
constexpr int DLG_ITEMLEN = 127;       // characters of an item
constexpr int DLG_MAXPGMS = 1000;      // PROGRAM blocks
constexpr int DLG_MAXPLINES = 500;     // lines in one PROGRAM
constexpr int DLG_PLINELEN = 5000;     // characters of a program line
constexpr int DLG_MAXDEPTH = 10;       // files open at once (main file and INCLUDEs)
constexpr int DLG_NAMELEN = 32;        // characters of a name
constexpr int DLG_DEFAULTPOS = 40000;  // "." : the runtime's default place or size

// Control type codes (15-17 are the property objects' codes of the runtime).
enum : u32 {
    CT_CHECKBOX = 1, CT_BUTTON = 2, CT_TEXT = 3, CT_RADIO = 4, CT_GROUPBOX = 5, CT_EDIT = 6,
    CT_LISTBOX = 7, CT_COMBOBOX = 8, CT_COLOR = 9, CT_VARLIST = 10, CT_SPINNER = 11, CT_BROWSE = 12,
    CT_EXP = 13, CT_FRAME = 14, CT_BOOLEAN = 15, CT_STRING = 16, CT_DOUBLE = 17, CT_TEXTBOX = 18,
};

struct dlgposdf {
    i32 x, y, w, h;  // place and size; DLG_DEFAULTPOS asks for the runtime's default
};

// One control line. Its option values are kept by field name: texts in text, flags and whole
// numbers in num (the field names are the option names of the control's kind, with "default"
// for default(), "option" for option(), "nomemory", "varname", "align" 0 left 1 center 2 right,
// "loc" 1 first 2 middle 3 last, "buttonwidth", "min" and "max").
struct dlgctrldf {
    u32 type = 0;        // type code
    std::string name;    // the control's name
    dlgposdf pos{};      // its position
    std::map<std::string, std::string> text;
    std::map<std::string, double> num;
    const std::string& t(const char* field) const;  // "" when not set
    double n(const char* field) const;              // 0 when not set
};

struct dlgdialogdf {
    std::string name, title, tabtitle;
    std::vector<dlgctrldf> controls;
};

// A SCRIPT (actions), a LIST (items) or a PROGRAM (lines): a name and its lines.
struct dlgblockdf {
    std::string name;
    std::vector<std::string> lines;
};

// A standard button: OK, CANCEL, SUBMIT, RESET, HELP or COPY.
struct dlgrsrcbtndf {
    std::string name, label, uaction, target;
};
enum : int { BTN_OK = 0, BTN_CANCEL, BTN_SUBMIT, BTN_RESET, BTN_HELP, BTN_COPY, BTN_COUNT };

// The parse context of one resource: filled by dialog_wrk, released by free_resource.
struct dlgctxdf {
    std::string filename;  // base name of the dialog file (without ".dlg"), at most 32
    std::string objname;   // name of the top-level object to build, at most 32
    std::vector<char> line;                     // the line buffer (conslen bytes)
    std::vector<dofiledf*> files;               // the include stack; the last is current
    u8 eof = 0;                                 // end-of-file flag of the current reader
    u32 state = 1;                              // parser state, 1 to 10
    i32 version = 0;                            // from the VERSION line
    std::vector<dlgdialogdf> dialogs;           // complete DIALOG blocks
    std::vector<dlgblockdf> scripts, lists, pgms;  // complete SCRIPT, LIST, PROGRAM blocks
    dlgposdf position{};                        // from the POSITION line
    u8 given[7] = {};                           // POSITION, then the buttons OK ... COPY, given
    dlgrsrcbtndf btn[BTN_COUNT];                // the standard buttons
    std::map<std::string, std::string> defines; // the DEFINE values by name
    u8 synchronous_only = 0, modal = 0;         // SYNCHRONOUS_ONLY and MODAL given
    u8 child = 0, child_submit = 0, child_copy = 0;  // a child dialog; it keeps SUBMIT, COPY
    // The block being read (states 3-10); it joins the resource at its END.
    dlgdialogdf open_dialog;
    dlgblockdf open_block;
};

// The last position read by any POSITION or control line; never reset.
extern dlgposdf lastpos;

// Parses the dialog file ctx.filename (".dlg" along the ado path) into ctx; the caller has set
// the names and the child flags. On failure the resource is released already.
int dialog_wrk(dlgctxdf* ctx);
void free_resource(dlgctxdf* ctx);
void rsrc_zap(dlgctxdf* ctx);
// Reads four position values from the tokenizer into pos (and lastpos); 0 or 198.
int getpos(dlgposdf* pos, const dlgctxdf* ctx);
// The VERSION number's token as its four digits (8.1 is 810, 10 is 1000); -1 when the token
// has no such shape.
int version_number(const char* token);
// A control line with its keyword as the current token: fills entry; 0 or a code (198 for an
// unknown keyword, with chkopt's message for a bad option).
int parse_control_wrk(dlgctrldf* entry, dlgctxdf* ctx);
// The debug listing of a parsed resource, and of one control.
void dump_resource(const dlgctxdf* ctx);
void dump_control(const dlgctrldf& c);

}  // namespace dorir
