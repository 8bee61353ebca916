// The graph editor's state inside a graph record (ginfodf::gedi): the tool mode, the selected
// object and its extent, the plot or marker labels behind it, the contextual toolbar's object,
// the grid of the layout and the flags the window and the editor programs share. The `_gedi`
// command writes it (commands/graphics/gedicmd.cpp, gedi.cpp); the graph window reads it when it
// draws the selection and its toolbars.
#pragma once
#include <vector>

#include "engine/base/base.h"

namespace dorir {

struct gedipointdf {
    int x = 0, y = 0;
};

struct gedistatedf {
    int mode = 1;               // the editor tool 1 to 6 (1 select, 2 grid, 3 line, 4 text, 5 marker)
    gedipointdf ep1, ep2;       // the selection's extent: two end points, graph units
    int dragable = 0;           // 0 fixed, 1 free, 2 horizontal, 3 vertical
    u8 iskey = 0, iskey2 = 0;   // the toolbar object came with "key_" / "key_2_"
    char k_objname[34] = {};    // the key object (toolbar with "key_")
    int t_objindex = -1;        // the toolbar object's item index, -1 none
    char t_objtype[34] = {};    // the toolbar object's type word
    char e_objtype[34] = {};    // the selected object's type word
    int tbt = 0;                // toolbar type of t_objtype
    int et = 0;                 // editor type of the selected object
    char t_objname[505] = {};   // the toolbar object
    char e_objname[505] = {};   // the selected object
    char b_objname[505] = {};   // the object handed to the object browser
    int serset_id = -1, serset_index = -1;
    int xvar = -1, yvar = -1, xvar2 = -1, yvar2 = -1;   // 0-based serset variables, -1 none
    double xsca = 0, xscb = 0, ysca = 0, yscb = 0;      // data to graph units: v * b + a
    double msz = 0;             // marker size, graph units
    double xoffset = 0, yoffset = 0;   // marker-label offsets
    int posdex = -1;            // serset variable of the labels' clock positions, -1 none
    std::vector<int> rows;      // grid positions: n values, then the smallest and the largest
    std::vector<int> cols;
    int nrows = 0, ncols = 0;
    u8 hasselection = 0;
    u8 dragged = 0;             // the selection is being or has been dragged
    u8 btn_down = 0;
    u8 recording = 0, recordingPaused = 0;
    u8 busy = 0;                // the editor programs declared themselves busy
    u8 pending = 0;             // a click was sent and its answer is awaited
    u8 xtransform = 1, ytransform = 1;   // 1 linear, 2 log
};

}  // namespace dorir
