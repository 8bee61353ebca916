// Selection, links and the mouse over a text window: a press starts a selection and remembers
// the link under it, a drag extends the selection, a release on the link that was pressed runs
// its request in a viewer, and pointing at a link shows where it leads and the pointing hand.
#include <algorithm>
#include <cmath>

#include "engine/base/platform.h"
#include "engine/base/reset.h"
#include "engine/output/viewroute.h"
#include "shell/wicells.h"
#include "shell/wininfo.h"
#include "shell/wiview.h"

namespace dorir {

u8 clkcursor = 0;
static const resetter reset_here({clkcursor});

// Row and cell of a point of the document (truncated divisions; the cell is not clamped).
static int row_of(const wininfodf* wi, int y) { return wi->lineheight > 0 ? static_cast<int>(std::floor(double(y) / wi->lineheight)) : 0; }
static int cell_of(const wininfodf* wi, int x) {
    return wi->charwidth > 0 ? static_cast<int>(std::floor(double(x - wi->xmargin) / wi->charwidth)) : 0;
}
// The column (byte offset into the text) of line index L under x: the first byte of the
// character drawn in that cell (past the line's end, a cell a byte).
static int col_of(wininfodf* wi, int L, int x) {
    const int cell = cell_of(wi, x);
    const tpldf* line = wi_findline(wi, L + 1);
    if (!line) return cell;
    wilinecellsdf cells;
    wi_linecells(tpl_pieces(line), tpl_text(line), std::min(tpl_textlen(line), 255), &cells);
    return cells.byteAt(cell);
}

// The link of line index L under column c: its request and kind, its index (-1 when none).
static int link_at(wininfodf* wi, int L, int c, const char** request, int* kind) {
    const tpldf* line = wi_findline(wi, L + 1);
    if (!line || c < 0) return -1;
    int index = -1;
    const u8* link = tpl_clickable(tpl_links(line), c, &index);
    if (!link) return -1;
    int k = 0;
    const char* r = tpl_clickable_contents(link, &k);
    if (request) *request = r;
    if (kind) *kind = k;
    return index;
}

int wi_onwm_lbuttondown(wininfodf* wi, int x, int y) {
    wi->linkline = wi->linkindex = wi->anchorline = wi->curline = wi->mouserow = -1;
    if (wi->selected) {
        wi->selected = 0;
        if (wi->view) wi->view->setNeedsDisplay();
    }
    int row = row_of(wi, y), base = wi_base(wi);
    wi->mouserow = row;
    wi->anchorline = wi->curline = base + row;
    if (y < 0 || row < 0) return 1;
    int c = col_of(wi, base + row, x);
    int index = link_at(wi, base + row, c, nullptr, nullptr);
    if (index >= 0) {
        wi->linkline = base + row;
        wi->linkindex = index;
    }
    wi->anchorcol = wi->curcol = wi->mousecol = c;
    return 0;
}

void wi_onwm_mousemove(wininfodf* wi, int x, int y) {
    if (wi_iswaitcursor(wi)) return;
    int row = row_of(wi, y), c = std::max(0, col_of(wi, wi_base(wi) + row, x));
    wi->selected = 1;
    wi->curline = wi_base(wi) + row;
    wi->curcol = c;
    if (wi->view) wi->view->setNeedsDisplay();
    wi->mouserow = row;
    wi->mousecol = c;
}

void wi_onwm_lbuttonup(wininfodf* wi, int newviewer, int x, int y) {
    if ((wi->anchorline == wi->curline && wi->anchorcol == wi->curcol) || wi->curcol == -1 || wi->curline == -1) {
        wi->selected = 0;
        if (wi->view) wi->view->setNeedsDisplay();
    }
    if (clicksysbusy || wi_iswaitcursor(wi)) return;
    if (wi->lineheight <= 0) return;
    int L = static_cast<int>(double(y) / wi->lineheight + wi_base(wi));
    if (L != wi->linkline || wi->linkline < 0) return;
    const char* request = nullptr;
    int kind = 0;
    int index = link_at(wi, L, col_of(wi, L, x), &request, &kind);
    if (index < 0 || index != wi->linkindex) return;
    std::string req = request ? request : "";
    if (wi->viewready) wi_setstatwintext(wi, nullptr, -1, 0);
    wininfodf* target = nullptr;
    if (!newviewer && wi->type == 1)
        target = wi;
    else if (!newviewer && viewerhooks.getawi)
        target = viewerhooks.getawi();
    if (wi_donewtopic) wi_donewtopic(target, req.c_str(), kind);
    search_event_now();
    wi_hittest(wi, x, y);
}

int wi_hittest(wininfodf* wi, int x, int y) {
    if (wi_iswaitcursor(wi)) return 0;
    const char* request = nullptr;
    int kind = 0;
    const int L = wi_base(wi) + row_of(wi, y);
    int index = y >= 0 ? link_at(wi, L, col_of(wi, L, x), &request, &kind) : -1;
    int result = 0;
    winsys::Canvas* canvas = wi->view ? wi->view->canvas() : nullptr;
    clkcursor = canvas && canvas->cursor() == winsys::Cursor::pointing_hand;
    if (index >= 0) {
        if (wi->viewready) {
            wi_setstatwintext(wi, request, kind, 0);
            result = 1;
        }
        if (canvas && !clkcursor) canvas->setCursor(winsys::Cursor::pointing_hand);
        clkcursor = 1;
    } else {
        if (wi->viewready) wi_setstatwintext(wi, nullptr, -1, 0);
        if (!clicksysbusy) {
            if (canvas && canvas->cursor() != winsys::Cursor::arrow) canvas->setCursor(winsys::Cursor::arrow);
            clkcursor = 0;
        }
    }
    return result;
}

}  // namespace dorir
