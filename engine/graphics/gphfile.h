// Graph files: a display list saved whole (as-is files, release 33) or written by the legacy
// graph commands (releases 1-4 and 8). The file is the stream of gdl.h from its header on, with
// one extra close opcode appended when saving. This file holds the release checks, the saving
// of the current graph, the message of every read problem, and the file step of the legacy
// player.
#pragma once
#include "engine/base/base.h"

namespace dorir {

// The replay context of a graph file (used by doplot, engine/oldgraph).
struct gphreplaydf {
    int fd;                 // the open file, after its 4-byte head
    int release;            // the file's release byte
    int byteorder;          // 2: least significant byte first; else numbers are reversed
    int srch, srcw;         // source height and width (set by the header opcode)
    int currow, curcol;     // last coordinates read
    int panelh, panelw, paneltop, panelleft;  // the target panel (old 23063 x 32000 space)
    u8 asis;                // 1 the unscaled replay of an as-is file
    int pausems;            // milliseconds the sleep opcodes may still pause (replay_pausems()
                            // at the start of a command, carried from file to file)
};

// What the replay of graph files may pause in all, in milliseconds: a second where graphs are
// shown in windows, none without them (a file's sleep opcodes ask for up to 2^31 ms).
int replay_pausems();

// Who reads a file head: the as-is use, the legacy player, the display-list decoder.
enum : int { GPH_ASIS = 0, GPH_LEGACY = 1, GPH_DECODER = 2 };
// What a reader does with a release: 0 accepted, 610 not the program's format, or a code for
// graphreaderr (6001-6005).
int gph_release_check(int release, int who);

// Prints the message of a read problem (6000-6005, anything else a read error) and returns
// the return code: 0 for 1 (a successful playback), 610, or 692.
int graphreaderr(int code, const char* name);

// Saves the current graph's display list as an as-is file; 0 or a return code (printed).
int _asis_save_wrk(const char* filename, int replace);

// The release byte in the head of the graph file at path (a local file): 33 for an as-is file,
// 1-4 and 8 for the legacy graph commands' files; -1 when it cannot be read or has no graph
// file's head. Nothing is printed.
int gph_file_release(const char* path);

// The legacy player's file step: the next file name opened and its head checked into ctx;
// 0, -1 when there is no name, or a return code (printed).
int getnxtfi(gphreplaydf* ctx);

}  // namespace dorir
