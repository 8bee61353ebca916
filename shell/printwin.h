// Printing of text: the Results window and the viewers (their rendered lines laid out in pages
// by the engine's print renderer) and log, text and zazi files (fed through a zazi renderer into
// the print renderer). One printer record per job holds the print pens and colour schemes, the
// page decorations (header and footer, command numbers, logo), the margins, the font size and
// the print job of the print renderer. Pages are drawn by the painter into a PDF: the file the
// print panel names, the output file a translator names, or a file handed to the printing
// system.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/base.h"
#include "engine/output/pren.h"
#include "shell/panelwin.h"
#include "shell/wininfo.h"

namespace dorir::shell {

class PrintView;

struct wiprinterdf {
    PrintView* view = nullptr;     // the print view of the job
    double pagetop = 0;            // direct printing: paper height less the top margin (points)
    bool direct = false;           // direct printing (a file through the print renderer)
    int pmerr = 0;                 // the first failing print call's status; 0 none
    winpendf pens[WI_NPENS];       // the print pens, by colour code
    winschemedf schemes[4][WI_NPENS];  // monochrome, color, custom1, custom2
    int schemetype = 0;            // the selected scheme, 0-3
    float lineheight = 0;          // the height of "Wg" in the print font: the line pitch
    float charwidth = 0;           // half the width of "Wg": the cell width
    pinfodf pinfo;                 // the print job of the print renderer
    u8 dologo = 1, doheader = 1, dolines = 1;
    u8 selonly = 0;                // the window's selection is printed
    int leftcells = 0, topcells = 0, rightcells = 0, bottomcells = 0;
    double dleft = 1, dtop = 1, dright = 1, dbottom = 1;   // margins in inches
    int fontsize = 9;              // points (the print font is Courier)
    char prefname[33] = {};        // the preference section ("kdmlprn" for windows)
    char filename[499] = {};       // the PDF the job goes to (empty: the print panel or printer)
    u8 tofile = 0;                 // a translator named an output file
};

constexpr int PRN_NSCHEMES = 4;

// The paper of print jobs, in points: the one the user's locale names (its LC_PAPER, as the
// environment's LC_ALL, LC_PAPER and LANG choose it), Letter and A4 exactly, as the C library
// measures it for a locale the system has; for one it lacks, Letter in the United States and
// Canada and A4 elsewhere (by the territory of the locale's name).
struct paperdf {
    double w, h;
};
paperdf printing_paper();

// ---- the record, its schemes and the printer preferences ----------------------------------------
void wip_init_schemes(wiprinterdf* wip);
void wip_init_ascheme(wiprinterdf* wip, int n);
void wip_default_colors(wiprinterdf* wip);
void wip_copyscheme(wiprinterdf* wip);
void wip_load_colors(wiprinterdf* wip);
void wip_load_acolor(wiprinterdf* wip, int i);
void wip_open_colors(wiprinterdf* wip);
void wip_openschemeprefs(wiprinterdf* wip, int n);
void wip_saveschemeprefs(wiprinterdf* wip, int n);
void wip_save_colors(wiprinterdf* wip);
// A record made from the preferences of its section: schemes, margins (a value that is no
// number reads 1.0), font size (empty or outside 0-200 reads 9), header texts and switches.
void wip_from_prefs(wiprinterdf* wip, const char* prefname);

// ---- drawing printed lines --------------------------------------------------------------------
// The callback of the print renderer (user: the printer record).
int wi_prenderer(void* wip, const tpldf* line, int code);
// One rendered line at cell column col on line slot row; rightalign ends it one blank cell
// before col (command numbers).
void wi_prn_textout(wiprinterdf* wip, int col, int row, const tpldf* line, int rightalign);
// The first byte of each line slot a line takes where a slot holds width cells: 0, then the
// byte each continuation begins with. A character is never parted, nor a combining mark from
// its letter; blanks past the last letter take no slot.
std::vector<int> wip_line_slots(const tpldf* line, int width);
// The page header of a record: "HEADER   ", "User: USER   ", "Project: PROJECT", each only when
// its text is not empty.
std::string wip_page_header(const wiprinterdf* wip);

// ---- print requests ----------------------------------------------------------------------------
extern u8 isprinting;
// The window command's print of a text window: a record from the "kdmlprn" preferences, the
// print panel shown.
void wi_print(wininfodf* wi);
// Prints a window with the record (bypass: no panel; the record's file or the printer).
void wip_print_work(wiprinterdf* wip, wininfodf* wi, int bypass);
// Prints an open file (raw: as plain text; else as zazi) with the record.
void wip_print_work2(int fd, wiprinterdf* wip, wininfodf* wi, int ignored, int raw);
// The front viewer's record (filled by the viewers; null: none is open).
extern wininfodf* (*front_viewer)();
// The printer translators of the translate command print through these requests.
void install_print_hooks();

// The print panel's two accessories over a record, as tabs of a window: "Dorir Headers and
// Footers" (page header, user and project texts; header and footer, command numbers, logo) and
// "Dorir Output Settings" (font size, colour scheme, the custom schemes' pens in a box enabled
// only for them). Edits reach the record at once; commit stores them in its preference section.
class PrintAccessories {
public:
    PrintAccessories(PanelWindow& p, Control* tabs, wiprinterdf* wip);
    ~PrintAccessories();
    void setSchemetype(int n);
    void setColorAction(Control* well);
    void setBoldAction(Control* box, bool underline);
    void setSchemeSettings();
    // The panel's summary: (name, description) in the accessories' order.
    std::vector<std::pair<std::string, std::string>> summary() const;
    void commit();

private:
    wiprinterdf* wip_;
    Control *header_, *user_, *project_, *doheader_, *dolines_, *dologo_, *fontsize_, *scheme_;
    std::unique_ptr<KVBox> colorBox_;
};
// The accessories in a modal window with Print and Cancel: true (committed) for Print.
bool run_print_options(wiprinterdf* wip);

// Prints a plain text: the lines from the top of each page in the font, the title centred in
// the page header and the date and page number in the footer; the print panel names the
// destination. false when nothing was printed (cancelled, Break, or a failure reported).
bool print_text_document(const std::string& title, const std::vector<std::string>& lines, const std::string& family,
                         double points);

// Whether the printing system offers any queue (the print panel then lists them).
bool print_system_has_queues();
// A job of PDF pages: the print panel names a queue of the printing system (or a PDF file,
// asked for with the save panel); write makes the PDF at the path it is given ("" or the
// reason it failed). A failure is reported as the printing of a window's is.
enum class printjob { done, cancelled, failed };
printjob print_pdf_job(const std::string& title, const std::function<std::string(const std::string&)>& write);

// Every piece drawn listed as "p PAGE r ROW c CELL pen N |TEXT|" (the headless word printdump).
void set_printdump(bool on);

// Page arithmetic of a window print: the lines per page of a printable height and the first
// line of page k.
int wip_lines_per_page(double printable_h, double lineheight);
int wip_page_start(int k, int linespp, int fline);

}  // namespace dorir::shell
