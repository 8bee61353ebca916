// The character plot: up to three y variables against one x variable drawn as a grid of
// characters in the results, framed, with the y range on the left and the x range and label
// below. The grid is one fixed array; nothing is allocated per observation.
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/data/dataset.h"
#include "engine/data/numfmt.h"
#include "engine/data/vartype.h"
#include "engine/oldgraph/spopt.h"
#include "engine/oldgraph/sprender.h"
#include "engine/oldgraph/spseries.h"
#include "engine/output/spout.h"
#include "engine/parse/options.h"
#include "engine/parse/parse.h"
#include "engine/parse/tsops.h"
#include "engine/output/textwidth.h"

namespace dorir {

namespace {

using griddf = char[81][134];  // rows 0 (bottom) .. R of columns + 1 characters

// One mark at (row, col).
void goset(griddf& grid, int row, int col, int ny, int k, bool encode) {
    // With several y variables a cell holds the letter of its series, A to C. A second series in
    // the same cell turns it into '*', which then stays, as it matches neither a blank nor a
    // letter.
    char& g = grid[row][col];
    if (ny > 1) {
        const char me = static_cast<char>('A' + k);
        g = g == ' ' || g == me ? me : '*';
        return;
    }
    if (!encode) {
        g = '*';
        return;
    }
    // The character counts the observations in the cell: '*' is 1, '2' to '9' are themselves, '0'
    // is 10, 'A' is 11 and 'Z' is 36. No branch takes 'Z', so higher counts stay there.
    if (g == ' ') g = '*';
    else if (g == '*') g = '2';
    else if (g >= '2' && g <= '8') g = static_cast<char>(g + 1);
    else if (g == '9') g = '0';
    else if (g == '0') g = 'A';
    else if (g >= 'A' && g <= 'Y') g = static_cast<char>(g + 1);
}

std::string g8(double v) { return sreforms("%8.0g", v); }

void lev(u8 level, const std::string& text) {
    keep k(c_outlev, level);
    spout21(text.c_str());
}

}  // namespace

int plotng(const cmdline& line) {
    for (int i = 0; i < line.nvars; i++)
        if (varlist_rcp[i].recipe && !rcpempty(varlist_rcp[i].recipe)) return error(RC_TSOP_NOTALLOWED);
    spout21("\n");
    // One to three y variables come first and x is last; the arrays of three below rely on this
    // limit.
    if (line.nvars < 2) return error(RC_TOOFEWVARS);
    if (line.nvars > 4) return error(RC_TOOMANYVARS);
    const int ny = line.nvars - 1;
    const int x = line.var(line.nvars - 1);
    int ys[3];
    for (int k = 0; k < ny; k++) ys[k] = line.var(k);
    const int rescale = ny > 1 && findopt("rescale", 1, 0) == 1;
    int columns, lines, vl, hl;
    if (int rc = ioption(&columns, "columns", 1, 75, 30, 133)) return rc;
    if (int rc = ioption(&lines, "lines", 1, 23, 13, 83)) return rc;
    if (int rc = ioption(&vl, "vlines", 2, 0, 0, columns)) return rc;
    if (int rc = ioption(&hl, "hlines", 2, 0, 0, lines - 3)) return rc;
    // The option is looked up even with several y variables, where it has no effect because
    // letters fill the cells.
    const bool encode = findopt("encode", 1, 0) == 1 && ny == 1;
    if (int rc = chkopt()) return rc;
    // R is the top row and C the last plot column. With 23 lines R is 20: 21 rows, the bottom rule
    // and the x label line make 23. The 11 taken from columns are the 9 for the left label and 2
    // for the frame.
    const int R = lines - 3, C = columns - 11;
    // The grid is kept between calls, so the rows in use must be blanked each time.
    static griddf grid;
    for (int r = 0; r <= R; r++) {
        std::memset(grid[r], ' ', static_cast<size_t>(columns) + 1);
        grid[r][columns + 1] = 0;
    }
    double ymin[3], ymax[3], xmin, xmax;
    if (int rc = pltrnge(line.first, line.last, ys, ny, x, ymin, ymax, &xmin, &xmax)) return rc;
    if (rescale) pltcln(ymin, ymax, ny);
    else pltclps(ymin, ymax, ny);
    double ay[3], by[3], ax, bx;
    // Each y variable gets its own pair of factors, and a value v falls in row ay * v + by,
    // truncated.
    for (int k = 0; k < ny; k++) scpscal(ymin[k], ymax[k], R - 1, 0, &ay[k], &by[k]);
    scpscal(xmin, xmax, C, 0, &ax, &bx);
    for (int j = line.first; j <= line.last; j++) {
        if (pollbreak()) return stopflag;
        if (!selobs(j)) continue;
        const double xv = dorir_data(x, j);
        // Values from misval upward count as missing. A missing x drops the observation; a missing
        // y drops only that mark.
        if (xv >= misval) continue;
        const int col = sptrunc(ax * xv + bx);
        for (int k = 0; k < ny; k++) {
            const double yv = dorir_data(ys[k], j);
            if (yv >= misval) continue;
            const int row = sptrunc(ay[k] * yv + by[k]);
            // Keeps a point that scales outside the frame from writing outside the rows and
            // columns in use.
            if (row >= 0 && row <= R && col >= 0 && col <= C) goset(grid, row, col, ny, k, encode);
        }
    }
    // Grid lines; 0 draws none.
    if (hl > 0)
        for (int r = hl - 1; r <= R; r += hl)
            for (int c = 0; c < C; c++)
                if (grid[r][c] == ' ') grid[r][c] = '-';
    if (vl > 0)
        for (int c = vl; c <= C; c += vl)
            for (int r = 0; r <= R; r++) {
                // Runs after the horizontal lines so that crossings can become '+'. Data marks are
                // neither blank nor '-', so they stay.
                if (grid[r][c] == ' ') grid[r][c] = '|';
                else if (grid[r][c] == '-') grid[r][c] = '+';
            }
    // The vertical label of the only y variable, centred among the middle rows, a character a row.
    std::vector<std::string> vlab;
    if (ny == 1) {
        const std::string s = scplab(ys[0], R - 1);
        for (size_t i = 0; i < s.size();) {
            // A width of 1 yields nothing for a character two cells wide, so it is tried again
            // with 2 and kept whole.
            size_t k = tw_cut(std::string_view(s).substr(i), 1);
            if (k == 0) k = tw_cut(std::string_view(s).substr(i), 2);
            vlab.push_back(s.substr(i, k));
            i += k;
        }
    }
    // With R 20 and a label of 5, start is 7: the label takes rows 12 down to 8, with seven middle
    // rows free on either side.
    const int start = (R - 1 - static_cast<int>(vlab.size())) / 2;
    for (int r = R; r >= 0; r--) {
        std::string row(grid[r], static_cast<size_t>(columns) + 1);
        // On a blank row the search gives npos, and adding 1 wraps to 0, so the whole row is
        // erased.
        row.erase(row.find_last_not_of(' ') + 1);
        if (r == R || r == 0) {
            // With rescale the series do not share one scale, so no y range is printed; otherwise
            // the first entries stand for the whole plot.
            if (rescale) lev(LEV_RESULT, "         ");
            else lev(LEV_RESULT, g8(r == R ? ymax[0] : ymin[0]) + " ");
            lev(LEV_TEXT, "+ ");
        } else {
            const int k = R - 1 - r - start;
            // Padding goes by display width, so a wide character does not push the frame to the
            // right.
            if (ny == 1 && k >= 0 && k < static_cast<int>(vlab.size()))
                lev(LEV_RESULT, tw_pad("    " + vlab[static_cast<size_t>(k)], 9, -1));
            else
                lev(LEV_TEXT, "         ");
            lev(LEV_TEXT, "| ");
        }
        lev(LEV_RESULT, row + "\n");
        if (stopflag) return stopflag;
    }
    lev(LEV_TEXT, "          +" + std::string(static_cast<size_t>(C), '-') + "+\n");
    std::string xl = scplab(x, 40);
    // The 26 covers the 9 leading blanks, two numbers of 8 and one spare. With 75 columns and a
    // label of 9, each side gets 20 blanks.
    int pad = (columns - 26 - tw_width(xl)) / 2;
    // A label too wide for the line gives way to the variable's name; if that is too wide as well,
    // one blank still parts it from the numbers.
    if (pad < 1) {
        xl = var_name(x);
        pad = (columns - 26 - tw_width(xl)) / 2;
        if (pad < 1) pad = 1;
    }
    const std::string blanks(static_cast<size_t>(pad), ' ');
    lev(LEV_RESULT, "         " + g8(xmin) + blanks + xl + blanks + g8(xmax) + "\n\n");
    return stopflag;
}

}  // namespace dorir
