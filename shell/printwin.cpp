// Printing of text windows and files (printwin.h).
#include "shell/printwin.h"
#include "shell/printsys.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <langinfo.h>
#include <locale.h>
#include <map>
#include <memory>

#include "engine/base/guards.h"
#include "engine/base/loopstate.h"
#include "engine/base/rc.h"
#include "engine/base/reset.h"
#include "engine/base/strutil.h"
#include "engine/base/tmpnames.h"
#include "engine/kernel/prefs.h"
#include "engine/kernel/trtextps.h"
#include "engine/output/kdm.h"
#include "engine/output/spout.h"
#include "engine/output/textwidth.h"
#include "shell/appglue.h"
#include "shell/graphview.h"
#include "shell/hlwords.h"
#include "shell/panelwin.h"
#include "shell/wicells.h"
#include "shell/resultswin.h"
#include "shell/viewer.h"
#include "winsys/headless/hlapp.h"
#include "winsys/painter.h"
#include "winsys/shellui.h"

namespace dorir::shell {

using winsys::Painter;

u8 isprinting = 0;
static bool printdump = false;   // `_headless printdump on`: every drawn piece is listed

// ---- the record and its schemes -------------------------------------------------------------------

// The built-in print schemes are those of the PostScript translators.
void wip_init_ascheme(wiprinterdf* wip, int n) {
    if (n < 0 || n >= PRN_NSCHEMES) return;
    trpsdf t;
    trps_init_ascheme(&t, n);
    std::memcpy(wip->schemes[n], t.schemes[n], sizeof wip->schemes[n]);
}

void wip_init_schemes(wiprinterdf* wip) {
    copyz(wip->prefname, "kdmlprn");
    wip->dleft = wip->dtop = wip->dright = wip->dbottom = 1.0;
    wip->pinfo.hdr.header[0] = wip->pinfo.hdr.project[0] = 0;
    wip->dologo = wip->doheader = wip->dolines = 1;
    char name[256];
    get_username(name, sizeof name);
    copyz(wip->pinfo.hdr.user, name);
    for (int n = 0; n < PRN_NSCHEMES; n++) wip_init_ascheme(wip, n);
}

void wip_load_acolor(wiprinterdf* wip, int i) {
    winpendf& p = wip->pens[i];
    p.rgb = MyRGB(p.pred, p.pgreen, p.pblue);
}

void wip_load_colors(wiprinterdf* wip) {
    for (int i = 0; i < WI_NPENS; i++) wip_load_acolor(wip, i);
}

void wip_copyscheme(wiprinterdf* wip) {
    const int t = std::clamp(wip->schemetype, 0, PRN_NSCHEMES - 1);
    for (int i = 0; i < WI_NPENS; i++) {
        const winschemedf& s = wip->schemes[t][i];
        winpendf& p = wip->pens[i];
        p.ul = s.ul;
        p.bold = s.bold;
        p.pred = s.pred;
        p.pgreen = s.pgreen;
        p.pblue = s.pblue;
    }
    wip_load_colors(wip);
}

void wip_default_colors(wiprinterdf* wip) {
    wip->schemetype = 0;
    wip_copyscheme(wip);
}

static std::string scheme_section(const wiprinterdf* wip, int n) {
    char b[64];
    std::snprintf(b, sizeof b, "%s_%d", wip->prefname, n - 1);
    return b;
}

void wip_openschemeprefs(wiprinterdf* wip, int n) {
    if (n < 2 || n >= PRN_NSCHEMES) return;
    scheme_prefs_read(scheme_section(wip, n).c_str(), wip->schemes[n]);
}

void wip_saveschemeprefs(wiprinterdf* wip, int n) {
    if (n < 2 || n >= PRN_NSCHEMES || !prefH) return;
    scheme_prefs_write(scheme_section(wip, n).c_str(), wip->schemes[n]);
}

static std::string pref_text(const char* section, const char* key, const char* dflt) {
    char b[PREF_TEXT_MAX + 1] = {};
    if (prefH) prefget(prefH, section, key, dflt, b, sizeof b);
    else copyz(b, dflt);
    return b;
}

void wip_open_colors(wiprinterdf* wip) {
    const std::string t = pref_text(wip->prefname, "schemetype", "");
    char* end = nullptr;
    const long n = std::strtol(t.c_str(), &end, 10);
    if (t.empty() || end == t.c_str() || n < 0 || n > 3)
        wip_default_colors(wip);
    else
        wip->schemetype = static_cast<int>(n);
    wip_openschemeprefs(wip, 2);
    wip_openschemeprefs(wip, 3);
    wip_copyscheme(wip);
}

void wip_save_colors(wiprinterdf* wip) {
    if (!prefH) return;
    prefsavenint(wip->prefname, "schemetype", wip->schemetype);
    wip_saveschemeprefs(wip, 2);
    wip_saveschemeprefs(wip, 3);
}

void wip_from_prefs(wiprinterdf* wip, const char* prefname) {
    wip_init_schemes(wip);
    if (prefname) copyz(wip->prefname, prefname);
    wip_default_colors(wip);
    wip_open_colors(wip);
    const char* sec = wip->prefname;
    double* margins[] = {&wip->dleft, &wip->dright, &wip->dtop, &wip->dbottom};
    const char* keys[] = {"dleft", "dright", "dtop", "dbottom"};
    for (int i = 0; i < 4; i++) {
        const std::string t = pref_text(sec, keys[i], "1.0");
        char* end = nullptr;
        const double v = std::strtod(t.c_str(), &end);
        *margins[i] = end == t.c_str() || !std::isfinite(v) ? 1.0 : v;
    }
    const std::string fs = pref_text(sec, "fontsize", "9");
    char* end = nullptr;
    const long n = std::strtol(fs.c_str(), &end, 10);
    // A size of 0 cannot be drawn: it reads as the default as well.
    wip->fontsize = fs.empty() || end == fs.c_str() || n <= 0 || n > 200 ? 9 : static_cast<int>(n);
    char name[256];
    get_username(name, sizeof name);
    copyz(wip->pinfo.hdr.header, pref_text(sec, "header", "").substr(0, 79).c_str());
    copyz(wip->pinfo.hdr.user, pref_text(sec, "name", name).substr(0, 79).c_str());
    copyz(wip->pinfo.hdr.project, pref_text(sec, "project", "").substr(0, 79).c_str());
    u8* flags[] = {&wip->dolines, &wip->doheader, &wip->dologo};
    const char* fkeys[] = {"dolines", "doheader", "dologo"};
    for (int i = 0; i < 3; i++) {
        const std::string t = pref_text(sec, fkeys[i], "");
        *flags[i] = t.empty() ? 1 : std::atoi(t.c_str()) > 0 ? 1 : 0;
    }
}

std::string wip_page_header(const wiprinterdf* wip) {
    std::string h;
    if (wip->pinfo.hdr.header[0]) h += std::string(wip->pinfo.hdr.header) + "   ";
    if (wip->pinfo.hdr.user[0]) h += "User: " + std::string(wip->pinfo.hdr.user) + "   ";
    if (wip->pinfo.hdr.project[0]) h += "Project: " + std::string(wip->pinfo.hdr.project);
    return h;
}

int wip_lines_per_page(double printable_h, double lineheight) {
    return lineheight > 0 ? static_cast<int>(printable_h / lineheight) : 0;
}
int wip_page_start(int k, int linespp, int fline) { return linespp * k + fline; }

// ---- the print view --------------------------------------------------------------------------------

paperdf printing_paper() {
    constexpr paperdf letter{612, 792}, a4{595.2756, 841.8898};
    // The locale's measure in millimetres, where the system has the locale.
    if (locale_t l = ::newlocale(LC_PAPER_MASK, "", locale_t{})) {
        const auto mm = [l](nl_item item) { return static_cast<int>(reinterpret_cast<intptr_t>(::nl_langinfo_l(item, l))); };
        const int w = mm(_NL_PAPER_WIDTH), h = mm(_NL_PAPER_HEIGHT);
        ::freelocale(l);
        if (w == 216 && h == 279) return letter;
        if (w == 210 && h == 297) return a4;
        if (w > 0 && h > 0) return {w * 72 / 25.4, h * 72 / 25.4};
    }
    // A locale the system lacks: by the territory of its name (language_TERRITORY.codeset).
    std::string name;
    for (const char* v : {"LC_ALL", "LC_PAPER", "LANG"})
        if (const char* e = std::getenv(v); e && *e) {
            name = e;
            break;
        }
    const size_t us = name.find('_');
    const std::string territory = us == std::string::npos ? "" : name.substr(us + 1, name.find_first_of(".@", us) - us - 1);
    return territory == "US" || territory == "CA" ? letter : a4;
}

// The page header (at the paper's top, at the left or centred) and the footer, the date and
// the page number centred at its bottom; both in the system font of 9 points.
static void draw_page_header(Painter* page, int pageno, const std::string& h, bool centred) {
    if (printdump) panel_say("p " + std::to_string(pageno) + " header |" + h + "|");
    if (!page || h.empty()) return;
    const paperdf paper = printing_paper();
    page->save();
    page->setColor(0, 0, 0);
    page->setFont("DejaVu Sans", 9);
    const double x = centred ? (paper.w - page->textSize(h).width) / 2 : 18;
    page->drawText(x, 18, h);
    page->restore();
}

static void draw_page_footer(Painter* page, int pageno) {
    if (printdump) panel_say("p " + std::to_string(pageno) + " footer |Page " + std::to_string(pageno) + "|");
    if (!page) return;
    const paperdf paper = printing_paper();
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char date[80];
    std::strftime(date, sizeof date, "%A, %B %e, %Y %H:%M", &tm);
    const std::string f = std::string(date) + "   Page " + std::to_string(pageno);
    page->save();
    page->setColor(0, 0, 0);
    page->setFont("DejaVu Sans", 9);
    const winsys::TextSize s = page->textSize(f);
    page->drawText((paper.w - s.width) / 2, paper.h - 36, f);
    page->restore();
}

class PrintView {
public:
    // The view of a window's job (wi), or of a text document's (none) in the font of family at
    // points; a window's job prints in Courier at the record's size.
    PrintView(wininfodf* wi, wiprinterdf* wip, std::string fontfamily = "Courier", double fontpoints = 0)
        : wi_(wi), wip_(wip), family(std::move(fontfamily)), points(fontpoints > 0 ? fontpoints : wip->fontsize) {
        wip_->view = this;
        // The font's metrics, measured once.
        std::unique_ptr<Painter> m = Painter::forImage(4, 4);
        setFont(*m);
    }
    ~PrintView() {
        if (wip_->view == this) wip_->view = nullptr;
    }
    wininfodf* wi_;
    wiprinterdf* wip_;
    const std::string family;    // the print font
    const double points;         // its size
    const paperdf paper = printing_paper();   // the job's paper, points
    Painter* page = nullptr;     // the page being drawn
    int pageno = 0;              // pages begun (1 the first)
    int style = 0;               // 1 bold, 2 italic, 4 underline
    unsigned fg[3] = {0, 0, 0};
    int pen = 0;                 // the colour pen of the piece drawn
    int linespp = 0, charspp = 0, fline = 0, lline = 0, lino = 0, pagefirstslot = 0;
    double ascent = 0;
    std::map<int, int> cmd_cnt_dictionary;

    void setFont(Painter& p) {
        p.setFont(family, points);
        winsys::TextSize s = p.textSize("Wg");
        wip_->lineheight = static_cast<float>(s.height);
        wip_->charwidth = static_cast<float>(s.width / 2);
        ascent = s.ascent;
        wip_->leftcells = static_cast<int>(wip_->dleft * 72 / wip_->charwidth);
        wip_->rightcells = static_cast<int>(72 * wip_->dright / wip_->charwidth);
        wip_->topcells = wip_->bottomcells = 0;
    }
    double printableHeight() const { return paper.h - 72 * (wip_->dtop + wip_->dbottom); }
    void setupPren() {
        cmd_cnt_dictionary.clear();
        linespp = wip_lines_per_page(printableHeight(), wip_->lineheight) - (wip_->topcells + wip_->bottomcells);
        charspp = static_cast<int>(paper.w / wip_->charwidth) - (wip_->rightcells + wip_->leftcells);
        // The page loop makes the pages of its slots (paint_window): the print renderer only
        // hands on the lines and their command numbers, with no page ends of its own.
        pren_setup(nullptr, &wip_->pinfo, wi_prenderer, wip_, charspp, 0, wip_->leftcells, wip_->topcells, 0);
    }
    // The window's lines: the selection, a viewer's page or the Results store.
    void lineRange() {
        if (wi_->selected) {
            fline = 1 + std::min(wi_->anchorline, wi_->curline);
            lline = 1 + std::max(wi_->anchorline, wi_->curline);
        } else if (wi_->useib) {
            // Every line of the page, its last one included.
            fline = 1;
            lline = wi_->ib ? wi_->ib->nextline - 1 : 0;
        } else {
            fline = wi_->cb ? wi_->cb->firstline : 1;
            lline = wi_->cb ? wi_->cb->nextline - 1 : 0;
        }
    }

    // The text of a piece at a point, in the style and colour set; an underline spans `cells`
    // cells (-1: one a byte).
    void drawText(const std::string& text, double x, double y, int cells = -1) {
        if (!page) return;
        page->setColor255(fg[0], fg[1], fg[2]);
        page->setFont(family, points, style & 1, style & 2);
        page->drawText(x, y, text);
        if (style & 4) {
            const double u = y + ascent + 1.5;
            page->setLineWidth(0.5);
            page->strokeLine(x, u, x + (cells >= 0 ? cells : static_cast<int>(text.size())) * wip_->charwidth, u);
            page->setLineWidth(1);
        }
    }
    void dump(int row, int cell, const std::string& text) {
        if (!printdump) return;
        panel_say("p " + std::to_string(pageno) + " r " + std::to_string(row) + " c " + std::to_string(cell) + " pen " +
                  std::to_string(pen) + " |" + text + "|");
    }

    // Page decorations: the header at the paper's top, the footer and the logo at its bottom.
    void pageHeader() { draw_page_header(page, pageno, wip_page_header(wip_), false); }
    void pageFooter() { draw_page_footer(page, pageno); }
    void doLogo() {
        if (printdump) panel_say("p " + std::to_string(pageno) + " logo");
        if (!page) return;
        // The word mark, 72 points wide at the lower right, 18 points from both edges.
        page->save();
        page->setColor(0.3, 0.3, 0.3);
        page->setFont("DejaVu Sans", 10, true);
        const winsys::TextSize s = page->textSize("Dorir");
        page->drawText(paper.w - 18 - std::min(72.0, s.width), paper.h - 18 - s.height, "Dorir");
        page->restore();
    }
};

static void begin_page(PrintView* v);
static void end_page(PrintView* v);

// ---- drawing one line --------------------------------------------------------------------------------

// The bytes [t, end) of a line's text, a character at a time in its cells (wicells.h) from x, the
// cell of byte t: line-drawing codes as lines with special, the bytes from 128 up as the screen
// shows them (tpl_shown_utf8).
static void pcbctextout(PrintView* v, double x, double y, const u8* pieces, const std::string& text, const wilinecellsdf& cells,
                        int t, int end, bool special) {
    wiprinterdf* wip = v->wip_;
    Painter* p = v->page;
    const double cw = wip->charwidth, lh = wip->lineheight;
    if (p) {
        p->save();
        p->setAntialias(false);
        p->setColor255(v->fg[0], v->fg[1], v->fg[2]);
        p->setLineWidth(1);
    }
    const int first = cells.cellOf(t);
    const int k0 = cells.clusterOf(t);
    for (int k = k0; k0 >= 0 && k < static_cast<int>(cells.clusters.size()); k++) {
        const wicelldf& cl = cells.clusters[static_cast<size_t>(k)];
        if (cl.byte >= end) break;
        const double L = x + (cl.cell - first) * cw, R = L + cw, M = L + 0.5 * cw;
        if (cl.bytes > 1) {
            if (p) p->setAntialias(true);
            v->drawText(tpl_shown_utf8(pieces, text.data(), cl.byte, cl.byte + cl.bytes), L, y, cl.cells);
            if (p) p->setAntialias(false);
            continue;
        }
        const double T = y, B = static_cast<int>(y + lh - 1) + 1, C = static_cast<int>(y + 0.5 * lh), T1 = y - 1;
        auto line = [p](double x0, double y0, double x1, double y1) {
            if (p) p->strokeLine(x0, y0, x1, y1);
        };
        const unsigned char c = static_cast<unsigned char>(text[static_cast<size_t>(cl.byte)]);
        if (special) {
            switch (c) {
            case 1: line(L, C, R, C), line(M, C, M, B); continue;
            case 2: line(L, C, R, C), line(M, C, M, T1); continue;
            case 3: line(M, T, M, B), line(M, C, R, C); continue;
            case 4: line(M, T, M, B), line(M, C, L - 1, C); continue;
            case 5: line(L, C, M, C), line(M, C, M, T1); continue;
            case 6: line(M, T, M, C), line(M, C, R, C); continue;
            case 7: line(L, C, M, C), line(M, C, M, B); continue;
            case 8: line(R - 1, C, M, C), line(M, C, M, B); continue;
            case '+': line(L, C, R, C), line(M, T, M, B); continue;
            case '-': line(L, C, R, C); continue;
            case '|': line(M, T, M, B); continue;
            default: break;
            }
        }
        if (p) p->setAntialias(true);
        v->drawText(tpl_shown_utf8(pieces, text.data(), cl.byte, cl.byte + 1), L, y, 1);
        if (p) p->setAntialias(false);
    }
    if (p) p->restore();
}

// The bytes [t, end) of a piece at x, y (the cell of byte t) in the style and colour set. A
// piece of ASCII alone is drawn in one call, the font's advance being the cell; any other is
// drawn a character at a time in the cells the screen gives it, since a wide letter's glyph
// (or a letter another font draws) advances by its own width, not by its cells.
static void piece_out(PrintView* v, double x, double y, const u8* pieces, const std::string& text,
                      const wilinecellsdf& cells, int t, int end, bool special, bool bold) {
    const size_t n = static_cast<size_t>(end - t);
    if (special || bold || tw_ascii(text.data() + t, n) != n)
        pcbctextout(v, x, y, pieces, text, cells, t, end, special);
    else
        v->drawText(tpl_shown_utf8(pieces, text.data(), t, end), x, y, cells.cellOf(end) - cells.cellOf(t));
}

// The bytes [from, to) of a line at cell column col on line slot row, their first cell there,
// a piece at a time (piece_out).
static void textout(PrintView* v, int col, int row, const tpldf* line, const std::string& text,
                    const wilinecellsdf& cells, int from, int to, bool rightalign) {
    wiprinterdf* wip = v->wip_;
    const int first = cells.cellOf(from);
    if (rightalign) col = col - (cells.cellOf(to) - first) - 1;
    const int y = static_cast<int>((row + wip->topcells) * wip->lineheight);
    const double ytop = y - v->pagefirstslot * static_cast<double>(wip->lineheight);
    tpl_forpieces(line, [&](int t, int end, u8 a) {
        t = std::max(t, from);
        end = std::min(end, to);
        if (t >= end) return;
        const int c = (a & 7) == 0 ? 3 : (a & 7);
        const int s = a & 7;
        v->fg[0] = wip->pens[c].pred, v->fg[1] = wip->pens[c].pgreen, v->fg[2] = wip->pens[c].pblue;
        v->pen = c;
        const bool bold = (a & 24) == 16 || wip->pens[s].bold;
        const bool italic = (a & 24) == 8;
        const bool ul = (a & 32) || wip->pens[s].ul;
        const int kept = v->style;
        v->style = (bold ? 1 : 0) + (italic ? 2 : 0) + (ul ? 4 : 0);
        // Pango takes UTF-8 only: the piece as the screen shows it (a byte of the charset
        // setting would end the page's text there).
        const std::string piece = tpl_shown_utf8(tpl_pieces(line), text.data(), t, end);
        const int cell = cells.cellOf(t) - first;
        const double x = static_cast<int>((col + cell) * wip->charwidth);
        v->dump(row - v->pagefirstslot, col + cell, piece);
        piece_out(v, x, ytop, tpl_pieces(line), text, cells, t, end, a & 128, bold);
        v->style = kept;
    });
}

// The first byte of each line slot of the n bytes of text whose cells are cells (wip_line_slots).
static std::vector<int> line_slots(const wilinecellsdf& cells, const char* text, int n, int width) {
    // Blanks past the last letter take no slot of their own.
    int inked = n;
    while (inked > 0 && text[inked - 1] == ' ') inked--;
    std::vector<int> starts{0};
    int start = 0;   // the first cell of the slot being filled
    for (const wicelldf& cl : cells.clusters) {
        if (cl.byte >= inked) break;
        if (cl.cell > start && cl.cell + cl.cells - start > std::max(width, 2)) {
            starts.push_back(cl.byte);
            start = cl.cell;
        }
    }
    return starts;
}

std::vector<int> wip_line_slots(const tpldf* line, int width) {
    const char* text = tpl_text(line);
    const int n = tpl_textlen(line);
    wilinecellsdf cells;
    wi_linecells(tpl_pieces(line), text, n, &cells);
    return line_slots(cells, text, n, width);
}

// File printing: a new page when the slot to draw lies past the page's last (linespp slots; 0
// for window printing, whose pages are made by its page loop).
static void make_room(PrintView* v, int linespp) {
    if (linespp <= 0 || v->lino < linespp) return;
    end_page(v);
    begin_page(v);
    v->lino = 0;
}

// Window printing: whether slot v->lino is one of the page's own. A line that begins on the page
// before or goes on to the next has slots outside it, which that page draws (the page's clip
// would show the top of the slot after its last).
static bool on_window_page(const PrintView* v) {
    const int row = v->lino - v->pagefirstslot;
    return row >= 0 && row < v->linespp;
}

// A line on as many slots as its text needs, from slot v->lino on: each part takes at most the
// page's cells (charspp). Window printing draws only the parts on the page's own slots (the
// next page draws the rest from its first slot); file printing begins a new page for a part
// past the last.
static void line_out(PrintView* v, int col, const tpldf* line, int linespp) {
    const std::string text(tpl_text(line), static_cast<size_t>(tpl_textlen(line)));
    wilinecellsdf cells;
    wi_linecells(tpl_pieces(line), text.data(), static_cast<int>(text.size()), &cells);
    const std::vector<int> starts = wip_line_slots(line, v->charspp);
    for (size_t i = 0; i < starts.size(); i++) {
        make_room(v, linespp);
        const int to = i + 1 < starts.size() ? starts[i + 1] : static_cast<int>(text.size());
        if (linespp > 0 || on_window_page(v)) textout(v, col, v->lino, line, text, cells, starts[i], to, false);
        v->lino++;
    }
}

void wi_prn_textout(wiprinterdf* wip, int col, int row, const tpldf* line, int rightalign) {
    PrintView* v = wip->view;
    if (!line || !v) return;
    const std::string text(tpl_text(line), static_cast<size_t>(tpl_textlen(line)));
    // The cells of the line's characters, as the text windows draw them.
    wilinecellsdf cells;
    wi_linecells(tpl_pieces(line), text.data(), static_cast<int>(text.size()), &cells);
    textout(v, col, row, line, text, cells, 0, static_cast<int>(text.size()), rightalign != 0);
}

// ---- the print renderer's callback ---------------------------------------------------------------

static void begin_page(PrintView* v) {
    if (v->pageno > 0 && v->page) v->page->showPage();
    v->pageno++;
    if (v->wip_->doheader) v->pageHeader();
}

static void end_page(PrintView* v) {
    if (v->wip_->doheader) v->pageFooter();
    if (v->wip_->dologo) v->doLogo();
}

int wi_prenderer(void* user, const tpldf* line, int code) {
    auto* wip = static_cast<wiprinterdf*>(user);
    PrintView* v = wip->view;
    if (!v) return 1;
    if (!wip->direct) {
        // Window printing: the page loop begins and ends the pages.
        switch (code) {
        case PREN_CMDNUM:
            if (wip->dolines && on_window_page(v)) wi_prn_textout(wip, wip->leftcells, v->lino, line, 1);
            return 0;
        case PREN_LINE: line_out(v, wip->leftcells, line, 0); return 0;
        default: return 0;
        }
    }
    switch (code) {
    case PREN_PAGEHEAD:
        if (wip->pmerr) return 0;
        begin_page(v);
        v->lino = 0;
        return 0;
    case PREN_LINE:
        if (!wip->pmerr) line_out(v, wip->leftcells, line, v->linespp);
        return 0;
    case PREN_CMDNUM:
        if (wip->pmerr || !wip->dolines) return 0;
        // The number goes on the page of its line's first slot.
        make_room(v, v->linespp);
        wi_prn_textout(wip, wip->leftcells, v->lino, line, 1);
        return 0;
    case PREN_ENDPAGE:
        if (!wip->pmerr) end_page(v);
        return 0;
    default: return 0;
    }
}

// ---- the destination -------------------------------------------------------------------------------

// Where a job goes: a queue of the printing system, or a PDF file.
struct printdestdf {
    std::string queue;   // the queue ("" a file)
    std::string path;    // the PDF file, when there is no queue
    bool chosen() const { return !queue.empty() || !path.empty(); }
};

// A failure of the printing system was reported already (after Break nothing is reported).
constexpr const char* REPORTED = "--Reported--";

// The save panel of a PDF file ("" cancelled).
static std::string pdf_panel(const std::string& title) {
    winsys::PanelSpec spec;
    spec.save = true;
    spec.title = "Print";
    spec.prompt = "Print";
    spec.name = std::string(title) + ".pdf";
    spec.filters = {{"PDF", "pdf"}};
    winsys::PanelAnswer a = winsys::run_panel(spec);
    return a.ok && !a.paths.empty() ? a.paths.front() : "";
}

// The print panel: the printing system's queues (its default one chosen) and a PDF file last;
// without a printing system only the file. Nothing chosen when cancelled.
static printdestdf print_panel(const std::string& title) {
    const std::vector<printqueuedf> queues = print_queues();
    if (queues.empty()) return {"", pdf_panel(title)};
    PanelWindow p("printer", "Print", 360, 84);
    if (!p.root()) return {};
    p.add(nullptr, ControlKind::statictext, {12, 16, 70, 16}, "", "Printer:");
    Control* list = p.add(nullptr, ControlKind::dropdownlist, {84, 12, 264, 22}, "printer");
    std::vector<std::string> rows;
    int chosen = 0;
    for (size_t i = 0; i < queues.size(); i++) {
        rows.push_back(queues[i].name);
        if (queues[i].isdefault) chosen = static_cast<int>(i);
    }
    rows.push_back("PDF File");
    list->setItems(rows);
    list->setSelected({chosen});
    p.button({176, 48, 80, 28}, "cancel", "Cancel", [&p] { p.stop(0); }, winsys::Key::escape);
    p.button({268, 48, 80, 28}, "print", "Print", [&p] { p.stop(1); }, winsys::Key::ret);
    if (p.runModal(0) != 1) return {};
    const int row = list->firstSelected();
    p.close();
    if (row < 0 || row >= static_cast<int>(queues.size())) return {"", pdf_panel(title)};
    return {queues[static_cast<size_t>(row)].name, ""};
}

// The record's file; else, without a panel (bypass), the printing system's default queue;
// else the print panel's answer.
static printdestdf destination(wiprinterdf* wip, bool bypass, const char* title) {
    if (wip->filename[0]) return {"", wip->filename};
    if (bypass) return {default_print_queue(), ""};
    return print_panel(title);
}

static void report_failure(int err);

// Writes a job: into the file (beside it first, so that a failure or Break leaves no file), or
// into a private temporary PDF that goes to the queue. "" or the reason of a failure; REPORTED
// when the printing system refused the job (and that was said).
static std::string deliver(const printdestdf& d, const std::string& title,
                           const std::function<std::string(const std::string&)>& write) {
    if (d.queue.empty()) return write_file_beside(d.path, write);
    char tmp[TMPFN_LEN];
    mktmpfn(tmp);
    tmpguard gone(tmp);
    const std::string why = write(tmp);
    if (!why.empty()) return why;
    int status = 0;
    if (print_pdf_file(d.queue, tmp, title, &status).empty()) {
        if (printdump) panel_say("print: job to " + d.queue);
        return "";
    }
    report_failure(status ? status : EIO);
    return REPORTED;
}

// Writes the pages that draw paints into a PDF for the destination. "" or the reason of a
// failure (see deliver).
static std::string write_pdf(const printdestdf& d, const std::string& title, PrintView& v,
                             const std::function<bool()>& paint) {
    return deliver(d, title, [&](const std::string& tmp) -> std::string {
        std::unique_ptr<Painter> pdf = Painter::forPdf(tmp, v.paper.w, v.paper.h);
        if (!pdf) return "Unable to open file for writing.";
        v.page = pdf.get();
        const bool whole = paint();
        v.page = nullptr;
        if (!pdf->finish()) return "Unable to write to file.";
        return whole ? "" : "--Break--";
    });
}



// ---- plain text documents ----------------------------------------------------------------------

bool print_text_document(const std::string& title, const std::vector<std::string>& lines, const std::string& family,
                         double points) {
    if (isprinting) return false;
    keep busy(isprinting, u8{1});
    const printdestdf dest = print_panel(title);
    if (!dest.chosen()) return false;
    const double margin = 72, top = 54, bottom = 54;
    wiprinterdf wip;
    PrintView v(nullptr, &wip, family, points > 0 ? points : 12);
    const paperdf paper = v.paper;
    const double lh = std::max(1.0, static_cast<double>(wip.lineheight)), cw = std::max(0.1, static_cast<double>(wip.charwidth));
    const int perpage = std::max(1, static_cast<int>((paper.h - top - bottom) / lh));
    // The document's line slots, as window printing makes them: a line wider than the paper
    // between the margins goes on in the next slots, each letter in its cells.
    static const u8 plain[4] = {0, 0, 0, 0};   // a piece table of no pieces: the text plain
    struct slotdf {
        size_t line;    // the line
        int from, to;   // its bytes on the slot
    };
    const int width = std::max(1, static_cast<int>((paper.w - 2 * margin) / cw));
    std::vector<wilinecellsdf> cells(lines.size());
    std::vector<slotdf> slots;
    for (size_t i = 0; i < lines.size(); i++) {
        const int n = static_cast<int>(lines[i].size());
        wi_linecells(plain, lines[i].data(), n, &cells[i]);
        const std::vector<int> starts = line_slots(cells[i], lines[i].data(), n, width);
        for (size_t k = 0; k < starts.size(); k++) slots.push_back({i, starts[k], k + 1 < starts.size() ? starts[k + 1] : n});
    }
    const int pages = std::max(1, static_cast<int>((slots.size() + perpage - 1) / perpage));
    const std::string why = deliver(dest, title, [&](const std::string& tmp) -> std::string {
        std::unique_ptr<Painter> pdf = Painter::forPdf(tmp, paper.w, paper.h);
        if (!pdf) return "Unable to open file for writing.";
        v.page = pdf.get();
        for (int k = 0; k < pages; k++) {
            if (stopflag) return "--Break--";
            if (k) pdf->showPage();
            draw_page_header(pdf.get(), k + 1, title, true);
            pdf->save();
            pdf->clip({margin, top, paper.w - 2 * margin, paper.h - top - bottom});
            for (int r = 0; r < perpage; r++) {
                const size_t i = static_cast<size_t>(k) * perpage + r;
                if (i >= slots.size()) break;
                const slotdf& sl = slots[i];
                const std::string& text = lines[sl.line];
                if (printdump) panel_say("p " + std::to_string(k + 1) + " r " + std::to_string(r) + " |" + text.substr(sl.from, sl.to - sl.from) + "|");
                if (sl.to > sl.from) piece_out(&v, margin, top + r * lh, plain, text, cells[sl.line], sl.from, sl.to, false, false);
            }
            pdf->restore();
            draw_page_footer(pdf.get(), k + 1);
        }
        v.page = nullptr;
        return pdf->finish() ? "" : "Unable to write to file.";
    });
    if (why == "--Break--" || why == REPORTED) return false;
    if (!why.empty()) {
        report_failure(EIO);
        return false;
    }
    return true;
}

bool print_system_has_queues() { return !print_queues().empty(); }

printjob print_pdf_job(const std::string& title, const std::function<std::string(const std::string&)>& write) {
    if (isprinting) return printjob::failed;
    keep busy(isprinting, u8{1});
    const printdestdf dest = print_panel(title);
    if (!dest.chosen()) return printjob::cancelled;
    const std::string why = deliver(dest, title, write);
    if (why.empty()) return printjob::done;
    if (why != REPORTED && why != "--Break--") report_failure(EIO);
    return printjob::failed;
}

static void report_failure(int err) {
    char b[80];
    std::snprintf(b, sizeof b, "Unable to print; system error=%d\n", err);
    keep lev(c_outlev, u8{LEV_ERROR});
    spout21(b);
}

// ---- the print panel's accessories --------------------------------------------------------------------

static const char* const prn_scheme_names[PRN_NSCHEMES] = {"monochrome", "color", "custom1", "custom2"};

// The pen controls of the Output Settings: results 1, standard 2, error 4, command 5, link 6,
// hilite 7; bold for each, underline for the link and the hilite pens.
struct prnpenctldf {
    int pen;
    const char* name;
    bool ul;
};
static const prnpenctldf prn_pens[] = {{1, "results", false}, {2, "standard", false}, {4, "error", false},
                                       {5, "command", false}, {6, "link", true},      {7, "hilite", true}};

PrintAccessories::PrintAccessories(PanelWindow& p, Control* tabs, wiprinterdf* wip) : wip_(wip) {
    Control* h = tabs->addTab("Dorir Headers and Footers", {0, winsys::TAB_STRIP_H, 440, 258});
    p.add(h, ControlKind::statictext, {16, 16, 100, 16}, "", "Page header:");
    header_ = p.add(h, ControlKind::edit, {120, 12, 300, 22}, "header");
    p.add(h, ControlKind::statictext, {16, 44, 100, 16}, "", "User name:");
    user_ = p.add(h, ControlKind::edit, {120, 40, 300, 22}, "user");
    p.add(h, ControlKind::statictext, {16, 72, 100, 16}, "", "Project name:");
    project_ = p.add(h, ControlKind::edit, {120, 68, 300, 22}, "project");
    doheader_ = p.add(h, ControlKind::checkbox, {16, 104, 300, 20}, "doheader", "Print header");
    dolines_ = p.add(h, ControlKind::checkbox, {16, 128, 300, 20}, "dolines", "Print line numbers");
    dologo_ = p.add(h, ControlKind::checkbox, {16, 152, 300, 20}, "dologo", "Print Dorir logo");
    header_->setText(wip->pinfo.hdr.header);
    user_->setText(wip->pinfo.hdr.user);
    project_->setText(wip->pinfo.hdr.project);
    doheader_->setChecked(wip->doheader);
    dolines_->setChecked(wip->dolines);
    dologo_->setChecked(wip->dologo);

    Control* o = tabs->addTab("Dorir Output Settings", {0, winsys::TAB_STRIP_H, 440, 258});
    p.add(o, ControlKind::statictext, {16, 16, 100, 16}, "", "Font size:");
    fontsize_ = p.add(o, ControlKind::dropdown, {120, 12, 70, 22}, "fontsize");
    fontsize_->setItems({"9", "10", "11", "12", "13", "14", "18", "24"});
    fontsize_->setText(std::to_string(wip->fontsize));
    fontsize_->onTextChanged = [this] {
        const int n = std::atoi(fontsize_->text().c_str());
        if (n > 0 && n <= 200) wip_->fontsize = n;
    };
    p.add(o, ControlKind::statictext, {16, 44, 100, 16}, "", "Color scheme:");
    scheme_ = p.add(o, ControlKind::dropdownlist, {120, 40, 160, 22}, "schemetype");
    scheme_->setItems(std::vector<std::string>(prn_scheme_names, prn_scheme_names + PRN_NSCHEMES));
    scheme_->onAction = [this] { setSchemetype(scheme_->firstSelected()); };
    Control* box = p.add(o, ControlKind::groupbox, {16, 72, 400, 150}, "colorBox", "Colors");
    colorBox_ = std::make_unique<KVBox>(box);
    double y = 20;
    for (const prnpenctldf& c : prn_pens) {
        const int pen = c.pen;
        Control* well = p.add(box, ControlKind::colorwell, {10, y, 40, 18}, std::string(c.name) + "Color");
        well->user = reinterpret_cast<void*>(static_cast<intptr_t>(pen));
        well->onAction = [this, well] { setColorAction(well); };
        p.add(box, ControlKind::statictext, {56, y, 90, 16}, "", c.name);
        Control* bold = p.add(box, ControlKind::checkbox, {150, y, 80, 18}, std::string(c.name) + "Bold", "bold");
        bold->user = well->user;
        bold->onAction = [this, bold] { setBoldAction(bold, false); };
        if (c.ul) {
            Control* ul = p.add(box, ControlKind::checkbox, {240, y, 100, 18}, std::string(c.name) + "Underline",
                                "underline");
            ul->user = well->user;
            ul->onAction = [this, ul] { setBoldAction(ul, true); };
        }
        y += 20;
    }
    scheme_->setSelected({std::clamp(wip->schemetype, 0, PRN_NSCHEMES - 1)});
    setSchemeSettings();
}

PrintAccessories::~PrintAccessories() = default;

static int tag_of(const Control* c) { return static_cast<int>(reinterpret_cast<intptr_t>(c->user)); }

void PrintAccessories::setSchemeSettings() {
    colorBox_->setEnabled(wip_->schemetype > 1);
    const winschemedf* s = wip_->schemes[std::clamp(wip_->schemetype, 0, PRN_NSCHEMES - 1)];
    for (const auto& c : colorBox_->box()->children()) {
        if (!c->user) continue;
        const winschemedf& pen = s[tag_of(c.get())];
        if (c->kind() == ControlKind::colorwell)
            c->setColor(static_cast<int>(pen.pred), static_cast<int>(pen.pgreen), static_cast<int>(pen.pblue));
        else if (c->title() == "bold")
            c->setChecked(pen.bold);
        else if (c->title() == "underline")
            c->setChecked(pen.ul);
    }
}

void PrintAccessories::setSchemetype(int n) {
    if (n < 0 || n >= PRN_NSCHEMES) return;
    wip_->schemetype = n;
    wip_copyscheme(wip_);
    setSchemeSettings();
}

void PrintAccessories::setColorAction(Control* well) {
    winschemedf& pen = wip_->schemes[wip_->schemetype][tag_of(well)];
    if (static_cast<unsigned>(well->red()) == pen.pred && static_cast<unsigned>(well->green()) == pen.pgreen &&
        static_cast<unsigned>(well->blue()) == pen.pblue)
        return;
    pen.pred = static_cast<unsigned>(well->red());
    pen.pgreen = static_cast<unsigned>(well->green());
    pen.pblue = static_cast<unsigned>(well->blue());
    setSchemetype(wip_->schemetype);
}

void PrintAccessories::setBoldAction(Control* box, bool underline) {
    winschemedf& pen = wip_->schemes[wip_->schemetype][tag_of(box)];
    u8& field = underline ? pen.ul : pen.bold;
    if ((field != 0) == box->checked()) return;
    field = box->checked();
    setSchemetype(wip_->schemetype);
}

std::vector<std::pair<std::string, std::string>> PrintAccessories::summary() const {
    auto onoff = [](const Control* c) { return std::string(c->checked() ? "On" : "Off"); };
    const int s = scheme_->firstSelected();
    return {{"Page header", header_->text()},
            {"User name", user_->text()},
            {"Project name", project_->text()},
            {"Print header", onoff(doheader_)},
            {"Print line numbers", onoff(dolines_)},
            {"Print Dorir logo", onoff(dologo_)},
            {"Font size", std::to_string(wip_->fontsize)},
            {"Color scheme", s >= 0 ? prn_scheme_names[s] : ""}};
}

void PrintAccessories::commit() {
    copyz(wip_->pinfo.hdr.header, header_->text().substr(0, 79).c_str());
    copyz(wip_->pinfo.hdr.user, user_->text().substr(0, 79).c_str());
    copyz(wip_->pinfo.hdr.project, project_->text().substr(0, 79).c_str());
    wip_->doheader = doheader_->checked();
    wip_->dolines = dolines_->checked();
    wip_->dologo = dologo_->checked();
    if (!prefH) return;
    const char* sec = wip_->prefname;
    prefsave(prefH, sec, "header", wip_->pinfo.hdr.header);
    prefsave(prefH, sec, "name", wip_->pinfo.hdr.user);
    prefsave(prefH, sec, "project", wip_->pinfo.hdr.project);
    prefsavenint(sec, "doheader", wip_->doheader);
    prefsavenint(sec, "dolines", wip_->dolines);
    prefsavenint(sec, "dologo", wip_->dologo);
    const std::pair<const char*, double> margins[] = {
        {"dleft", wip_->dleft}, {"dright", wip_->dright}, {"dtop", wip_->dtop}, {"dbottom", wip_->dbottom}};
    for (const auto& [key, v] : margins) {
        char b[32];
        std::snprintf(b, sizeof b, "%.3f", v);
        prefsave(prefH, sec, key, b);
    }
    prefsavenint(sec, "fontsize", wip_->fontsize);
    wip_save_colors(wip_);
}

bool run_print_options(wiprinterdf* wip) {
    PanelWindow p("print", "Print", 460, 330);
    if (!p.root()) return false;
    Control* tabs = p.add(nullptr, ControlKind::tabview, {0, 0, 460, 284}, "accessories");
    PrintAccessories acc(p, tabs, wip);
    tabs->selectTab(0);
    p.button({280, 292, 80, 28}, "Cancel", "Cancel", [&p] { p.stop(0); }, winsys::Key::escape);
    p.button({370, 292, 80, 28}, "Print", "Print...", [&p] { p.stop(1); }, winsys::Key::ret);
    if (p.runModal(0) != 1) return false;
    acc.commit();
    return true;
}

// ---- window printing ------------------------------------------------------------------------------

// The pages of a window, a run of line slots each: a line takes as many slots as its text needs
// at the paper's width (wip_line_slots), and page k holds the linespp slots from slot
// linespp x k on (the slots counted from fline). A line that begins on one page and ends on the
// next is drawn on both, each page's clip keeping its own slots; the command numbers of page k
// start with the number its first line had.
static bool paint_window(PrintView& v) {
    wiprinterdf* wip = v.wip_;
    const double h = v.printableHeight();
    // firsts[i]: the first slot of line fline + i (one past the last line: the slots in all).
    std::vector<int> firsts{v.fline};
    for (int n = v.fline; n <= v.lline; n++) {
        if (stopflag) return false;
        const tpldf* line = wi_findline(v.wi_, n);
        firsts.push_back(firsts.back() + (line ? static_cast<int>(wip_line_slots(line, v.charspp).size()) : 1));
    }
    v.linespp = std::max(v.linespp, 1);
    const int linespp = v.linespp;
    const int pages = std::max(1, (firsts.back() - v.fline + linespp - 1) / linespp);
    size_t i = 0;   // the line drawn next
    for (int k = 0; k < pages; k++) {
        if (stopflag) return false;
        if (k == 0) {
            v.cmd_cnt_dictionary.clear();
            wip->pinfo.cmd_cnt = 1;
        }
        wip->pinfo.npages = k;
        if (auto it = v.cmd_cnt_dictionary.find(k); it != v.cmd_cnt_dictionary.end())
            wip->pinfo.cmd_cnt = it->second;
        else
            v.cmd_cnt_dictionary[k] = wip->pinfo.cmd_cnt;
        begin_page(&v);
        if (v.page) {
            v.page->save();
            v.page->translate(0, 72 * wip->dtop);
            v.page->clip({0, 0, v.paper.w, h});
        }
        const int top = wip_page_start(k, linespp, v.fline), next = top + linespp;
        // Back to the line that holds the page's first slot.
        while (i > 0 && firsts[i] > top) i--;
        while (i + 1 < firsts.size() && firsts[i + 1] <= top) i++;
        v.pagefirstslot = top - v.fline;
        for (; i + 1 < firsts.size() && firsts[i] < next; i++) {
            // The next page's numbers go on from those of the lines that begin before it.
            if (firsts[i + 1] > next) v.cmd_cnt_dictionary.try_emplace(k + 1, wip->pinfo.cmd_cnt);
            v.lino = firsts[i] - v.fline;
            if (const tpldf* line = wi_findline(v.wi_, v.fline + static_cast<int>(i))) gen_pren(&wip->pinfo, line, PREN_LINE);
        }
        v.cmd_cnt_dictionary.try_emplace(k + 1, wip->pinfo.cmd_cnt);
        gen_pren(&wip->pinfo, nullptr, 4);
        if (v.page) v.page->restore();
        end_page(&v);
    }
    return true;
}

void wip_print_work(wiprinterdf* wip, wininfodf* wi, int bypass) {
    if (!wi || !wi->controller || isprinting) return;
    keep busy(isprinting, u8{1});
    wip_save_colors(wip);
    // The view owns a copy of the record for the whole operation.
    auto rec = std::make_unique<wiprinterdf>(*wip);
    rec->direct = false;
    rec->selonly = wi->selected;
    // On a screen the print panel's accessories come first; the headless panel is answered by
    // its queue alone.
    if (!bypass && !winsys::headless_app() && !run_print_options(rec.get())) return;
    PrintView v(wi, rec.get());
    v.setupPren();
    // A Viewer's help or viewed page is laid out again for the paper's lines, so that none runs
    // past the paper's right edge; a selection prints as the window shows it.
    wininfodf page;
    struct pagestoredf {
        wininfodf& p;
        ~pagestoredf() {
            if (p.ib) infbufclose(p.ib);
        }
    } page_store{page};
    if (wi->type == 1 && !wi->selected && wh_page_at(wi, v.charspp, &page)) v.wi_ = &page;
    v.lineRange();
    const printdestdf dest = destination(rec.get(), bypass, wi->prefname);
    if (!dest.chosen()) {
        pren_close(&rec->pinfo);
        // Cancelled; a job without a panel and without a file goes to the default queue, and
        // without one there is no printer to go to.
        if (bypass) report_failure(ENODEV);
        return;
    }
    if (printdump)
        panel_say("print: " + std::to_string(rec->fontsize) + " points, " + std::to_string(v.linespp) +
                  " lines a page, text from cell " + std::to_string(rec->leftcells));
    const std::string why = write_pdf(dest, wi->prefname, v, [&v] { return paint_window(v); });
    pren_close(&rec->pinfo);
    if (why == "--Break--" || why == REPORTED) return;
    if (!why.empty()) report_failure(EIO);
}

void wi_print(wininfodf* wi) {
    if (!wi || !wi->controller || isprinting) return;
    wiprinterdf wip;
    wip_from_prefs(&wip, "kdmlprn");
    wip.dleft = wip.dtop = wip.dright = wip.dbottom = 1.0;
    wip.selonly = wi->selected;
    wip_print_work(&wip, wi, 0);
}

// ---- file printing ------------------------------------------------------------------------------------

void wip_print_work2(int fd, wiprinterdf* wip, wininfodf* wi, int ignored, int raw) {
    if (isprinting) return;
    keep busy(isprinting, u8{1});
    wip_save_colors(wip);
    wip->direct = true;
    wip->pmerr = 0;
    PrintView v(wi, wip);
    const double h = v.printableHeight();
    wip->pagetop = 72 * wip->dbottom + h;
    const int linespp = wip_lines_per_page(h, wip->lineheight) - (wip->bottomcells + wip->topcells);
    const int charspp = static_cast<int>(v.paper.w / wip->charwidth) - (wip->rightcells + wip->leftcells);
    v.linespp = linespp;
    v.charspp = charspp;
    // No file named: the printing system's default queue.
    const printdestdf dest = destination(wip, true, wip->prefname);
    if (!dest.chosen()) {
        report_failure(ENODEV);
        return;
    }
    int brk = 0;
    const std::string why = write_pdf(dest, wip->prefname, v, [&]() -> bool {
        kdmdf* kdm = kdmopen();
        if (!kdm) return false;
        kdm->ulok = 1;
        pren_setup(kdm, &wip->pinfo, wi_prenderer, wip, charspp, linespp, wip->leftcells, wip->topcells, 0);
        // Each page is drawn from the top of its text area.
        if (v.page) v.page->translate(0, 72 * wip->dtop);
        brk = kdm_feedfd(kdm, fd, raw != 0);
        kdmclose(kdm);
        pren_close(&wip->pinfo);
        return brk == 0;
    });
    wip->direct = false;
    if (brk > 0 || why == "--Break--" || why == REPORTED) return;
    if (brk < 0) wip->pmerr = EIO;
    if (!why.empty() && !wip->pmerr) wip->pmerr = EIO;
    if (wip->pmerr) report_failure(wip->pmerr);
}

void set_printdump(bool on) { printdump = on; }

// ---- the printer translators ---------------------------------------------------------------------

wininfodf* (*front_viewer)() = nullptr;
static const resetter reset_here({isprinting, printdump, front_viewer});

// A translator's working copy as a printer record of its own section.
static void from_translator(wiprinterdf* w, const trpsdf* r, const char* section, const char* outname) {
    wip_init_schemes(w);
    copyz(w->prefname, section);
    w->dleft = r->lmargin, w->dright = r->rmargin, w->dtop = r->tmargin, w->dbottom = r->bmargin;
    w->fontsize = r->fontsize > 0 && r->fontsize <= 200 ? r->fontsize : 9;
    w->pinfo.hdr = r->hdr;
    w->doheader = r->header, w->dolines = r->cmdnumber, w->dologo = r->logo;
    std::memcpy(w->schemes, r->schemes, sizeof w->schemes);
    w->schemetype = r->scheme >= 0 && r->scheme < PRN_NSCHEMES ? r->scheme : 0;
    wip_copyscheme(w);
    copyz(w->filename, outname ? outname : "");
    w->tofile = w->filename[0] != 0;
}

static int print_file(int fd, const trpsdf* r, const char* section, const char* outname, int raw) {
    auto w = std::make_unique<wiprinterdf>();
    from_translator(w.get(), r, section, outname);
    const int before = stopflag;
    wip_print_work2(fd, w.get(), &wins[0], 1, raw);
    return stopflag && !before ? stopflag : 0;
}

static int print_window(int code, const trpsdf* r, const char* section, const char* outname) {
    wininfodf* wi = code == 16 ? &wins[0] : front_viewer ? front_viewer() : nullptr;
    if (!wi || !wi->controller) {
        keep lev(c_outlev, u8{LEV_ERROR});
        spout21("Viewer not open\n");
        return RC_FILENOTFOUND;
    }
    auto w = std::make_unique<wiprinterdf>();
    from_translator(w.get(), r, section, outname);
    wip_print_work(w.get(), wi, 1);
    return 0;
}

// The window of a window translator: the Results window (codes 12, 14, 16), else the Viewer
// named, or the front one.
static void* find_window(int code, const char* name) {
    wininfodf* wi = nullptr;
    if (code == 12 || code == 14 || code == 16)
        wi = &wins[0];
    else if (name && name[0])
        wi = wifromname(name);
    else if (front_viewer)
        wi = front_viewer();
    return wi && wi->controller ? wi : nullptr;
}

// Every line of the window's store, oldest first (a Viewer's page from its first line, the
// Results window from its first kept line).
static int window_lines(void* window, int (*each)(const tpldf* line, void* data), void* data) {
    wininfodf* wi = static_cast<wininfodf*>(window);
    int first = 1, last = 0;
    if (wi->useib) {
        last = wi->ib ? wi->ib->nextline - 2 : 0;
    } else if (wi->cb) {
        first = wi->cb->firstline;
        last = wi->cb->nextline - 1;
    }
    for (int n = first; n <= last; n++)
        if (const tpldf* line = wi_findline(wi, n))
            if (int rc = each(line, data)) return rc;
    return 0;
}

void install_print_hooks() { prnhooks = {print_file, print_window, find_window, window_lines}; }

// ---- `_headless printdump on|off` ----------------------------------------------------------------

static int print_words(const char* word, int* rc) {
    if (std::strcmp(word, "printdump") != 0) return 0;
    std::string w;
    next_text(&w);
    if (w != "on" && w != "off") {
        *rc = panel_fail("_headless: printdump on|off");
        return 1;
    }
    set_printdump(w == "on");
    *rc = 0;
    return 1;
}

void install_printwin() { register_headless_words(print_words); }

}  // namespace dorir::shell
