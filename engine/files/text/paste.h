// Pasting tabular text into the data editor: the same stream, cells, separator detection and
// types as insheet, read from the pasteboard and stored cell by cell through the editor. The
// window-system program fills pastehooks with its pasteboard and data editor; the terminal
// program has neither (pastestandin.h holds a headless stand-in).
#pragma once
#include <string>

namespace dorir {

// What the paste asks of the pasteboard and the data editor.
struct pastehooksdf {
    bool (*clipopen)();                 // copies the pasteboard's text for reading; false when none
    long (*clipread)(char* buf, long n);  // up to n bytes from the current position; the count
    void (*clipseek0)();                // back to the start
    void (*clipclose)();                // ends the reading
    int (*extsvna)(void* editor, int col);  // variable shown at an editor column, -1 beyond the last
    int (*extsobsa)(void* editor, int row); // observation shown at an editor row
    std::string (*getvarcontents)(int var, int obs);  // a cell's text as the editor shows it
    // Stores one pasted cell (var -1: a column beyond the variables); status 0 stored, 2 a string
    // for a numeric variable (the cell is left as it was), 1 a failure that ends the paste.
    void (*paste_edit_field)(void* editor, int var, int obs, int* status, const char* text, const char* oldtext);
    void (*extpost_edit)(void* editor, int obs);  // redraws the editor after a change
    void (*alert)(const char* text);              // the engine's message box
};
extern pastehooksdf pastehooks;

// True when the pasteboard holds tabular text: from its first 246 bytes, after leading blanks,
// a double quote makes it tabular unless another double quote is the sample's last character;
// without one, a tab or a line end does.
bool bypass_insheet();
// Pastes the pasteboard into the editor from editor column firstvar and row firstobs; 0 or a
// code (after its message).
int clippaste_u(void* editor, int firstvar, int firstobs);

}  // namespace dorir
