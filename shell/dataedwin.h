// The data editor's window as tests and benchmarks reach it: its canvas and its grid while the
// editor runs (null otherwise), and where the grid stands in the canvas.
#pragma once
#include <functional>
#include <string>

#include "shell/dataedgrid.h"
#include "winsys/winsys.h"

namespace dorir::shell {

constexpr int DATAED_GRID_TOP = 62;   // the grid's top edge in the canvas
winsys::Canvas* dataed_canvas();
editprojdf* dataed_grid();
// The centre of a displayed cell in the canvas (row 0: the header; column 0: the stub).
winsys::Point dataed_cell_point(int row, int col);
// The centre of a button of the bar above the grid, by its title, in the canvas.
winsys::Point dataed_button_point(const std::string& title);
// The vertical scroll bar's knob in the canvas (height 0 while the bar is off).
winsys::Rect dataed_vknob();
// What the entry field above the grid shows ("" while the editor is not running).
std::string dataed_entry_text();
// Pastes the clipboard's table into the data from column col and row row of grid g (each cell
// stored and echoed as typed; post runs after each with its change flags and the count of
// observations before it); -1 when the clipboard holds no table (nothing done), else 0.
int dataed_paste_table(editprojdf& g, int col, int row, std::function<void(int flags, int oldnobs)> post);

}  // namespace dorir::shell
