// The Preferences window and its panes (prefswin.h).
#include "shell/prefswin.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/base/reset.h"
#include "engine/base/strutil.h"
#include "engine/classes/clsapi.h"
#include "engine/classes/clsarray.h"
#include "engine/classes/clsstyle.h"
#include "engine/data/memory.h"
#include "engine/graphics/gi.h"
#include "engine/graphics/gschemes.h"
#include "engine/kernel/prefs.h"
#include "engine/kernel/settings.h"
#include "engine/net/webget.h"
#include "engine/output/kdm.h"
#include "shell/cmdview.h"
#include "shell/graphview.h"
#include "shell/guiprefs.h"
#include "shell/resultswin.h"
#include "winsys/painter.h"

namespace dorir::shell {

using winsys::Rect;

// ---- the window classes' settings -------------------------------------------------------------

static classprefsdf viewer_rec, command_rec, dataeditor_rec, doedit_rec;
// Null until other code sets it. WinInfoDelegate::accept tests it, then passes a function that
// copies the edited viewer settings into the wininfodf it is given.
void (*each_viewer)(const std::function<void(wininfodf*)>& fn) = nullptr;
// Optional as well: DofileEditorDelegate::accept calls it, when set, after storing a new tab
// width, so the callee already finds the new value in gPrefs.teTabsize.
void (*reset_doedit_tab_widths)() = nullptr;
// Outlives the window, so a later Preferences window reopens the Window pane at the tab last
// chosen. It may hold a number outside 0 to 3, because set_last_window_index takes any int;
// WindowPane::shown clamps it on reading.
static int window_index = 0;   // the Window pane's next tab
// Assigning fresh records also drops the hooks stored in them, such as getFont and setFont.
// Whoever filled those has to fill them again afterwards.
static void release() {
    viewer_rec = command_rec = dataeditor_rec = doedit_rec = classprefsdf{};
}
// The tab index is handed to the resetter directly, the four records through release. New static
// state in this file that must not outlive a reset belongs in one of the two.
static const resetter reset_here({window_index}, release);

// These four return references to the shared records, not copies, so a change made through one is
// seen by later callers.
classprefsdf& viewer_class() { return viewer_rec; }
classprefsdf& command_class() { return command_rec; }
classprefsdf& dataeditor_class() { return dataeditor_rec; }
classprefsdf& doedit_class() { return doedit_rec; }

// A getFont hook takes precedence; the stored c.font counts only when there is none.
fontdf class_font(classprefsdf& c) { return c.getFont ? c.getFont() : c.font; }
// The record is written before the hook runs, so it holds the new font with or without a hook, and
// a setFont hook that reads c.font finds the new value.
void class_set_font(classprefsdf& c, const fontdf& f) {
    c.font = f;
    if (c.setFont) c.setFont(f);
}
// Same precedence as class_font. The panes treat the value as a fraction and show it as a
// percentage: 0.5 appears as 50.
double class_transparency(classprefsdf& c) { return c.getTransparency ? c.getTransparency() : c.transparency; }
void class_set_transparency(classprefsdf& c, double t) {
    c.transparency = t;
    if (c.setTransparency) c.setTransparency(t);
}

int last_window_index() { return window_index; }
// Stores the index as given, without a range check. Call it before a PrefsWindow is built if the
// window is to open at that tab, since the constructor may already show the Window pane.
void set_last_window_index(int i) { window_index = i; }

// atoi reads the leading number and ignores the rest: "12pt" gives 12, while an empty field or
// "abc" gives 0. A caller therefore cannot tell a blank field from a typed zero.
int field_int(const Control* c) { return std::atoi(c->text().c_str()); }
// Same leniency as field_int, with fractions: "0.5in" gives 0.5 and an empty field 0.
double field_double(const Control* c) { return std::atof(c->text().c_str()); }

// ---- helpers of every pane ----------------------------------------------------------------------

static const char* const font_sizes[] = {"9", "10", "11", "12", "13", "14", "18", "24"};

// The selected font goes in as text, not as a row number, so it need not be looked up among the
// families. The Graph pane passes false for fixed; the Window pane and its tabs pass true.
static void fill_fonts(Control* c, bool fixed, const std::string& selected) {
    c->setItems(winsys::font_families(fixed));
    c->setText(selected);
}
// Fills the rows only; the caller sets the current size with setText, and that size need not be
// one of the rows.
static void fill_sizes(Control* c) {
    std::vector<std::string> rows(std::begin(font_sizes), std::end(font_sizes));
    c->setItems(rows);
}
static std::string itos(long v) { return std::to_string(v); }
// %g drops trailing zeros and keeps six significant digits: 1.0 becomes "1", 0.75 stays "0.75" and
// 1.2345678 becomes "1.23457".
static std::string dtos(double v) {
    char b[32];
    std::snprintf(b, sizeof b, "%g", v);
    return b;
}
// A text into a C field of size bytes when it differs; true when it changed.
static bool copy_if_changed(const std::string& text, char* field, size_t size) {
    // Cutting before comparing matters: with size 4, "abcdef" becomes "abc", and if the field
    // already holds "abc" this counts as no change. size must be at least 1, as size - 1 would
    // wrap at zero.
    std::string t = text.substr(0, size - 1);
    if (t == field) return false;
    // Clearing the whole field supplies the terminating zero, because t is at most size - 1 bytes
    // long, and leaves no tail of a longer old text behind.
    std::memset(field, 0, size);
    std::memcpy(field, t.data(), t.size());
    return true;
}
// A font pair of controls: name and size; true when they differ from f.
static bool font_changed(const Control* name, const Control* size, const fontdf& f, fontdf* out) {
    *out = {name->text(), double(field_int(size))};
    // The size is compared in whole points, as that is what the control shows. A font of 10.5 is
    // displayed as 10 and counts as unchanged while the name stays the same. *out is filled in
    // either case, so callers use it only when the result is true.
    return out->name != f.name || field_int(size) != static_cast<int>(f.size);
}

// The contract between PrefsWindow and a pane: the constructor builds the controls without values,
// showPane calls setup once and then shown, and ok calls accept. The controls belong to the panel,
// and a pane keeps plain pointers to them, so it must not be used after the panel is gone.
struct PrefsWindow::pane {
    virtual ~pane() = default;
    // Set by showPane just before setup. PrefsWindow::ok reads it to skip panes that were not
    // shown: their controls are still unfilled, and accepting them would write blanks and zeros
    // over the settings.
    bool inited = false;
    Control* page = nullptr;
    virtual void setup() = 0;   // the controls filled from the settings (first showing)
    virtual void shown() {}     // every showing
    virtual void accept() = 0;  // OK: the controls written back (only when set up)
};

namespace {

// Set only while the PrefsWindow constructor builds its panes, and null again afterwards. A pane
// or tab delegate must therefore create its controls in its constructor; calling add from setup or
// accept would go through a null pointer.
PanelWindow* P = nullptr;   // the window whose panes are being built

Control* add(Control* page, ControlKind k, Rect r, const std::string& name, const std::string& title = "") {
    return P->add(page, k, r, name, title);
}

// ---- General ----------------------------------------------------------------------------------------

struct GeneralPane : PrefsWindow::pane {
    Control *autoOverwrite, *restoreWarnings, *bringToFront, *notifyuser, *multiBounce, *playsnd;
    Control *eolMac, *eolUnix, *memory, *memoryBox;
    explicit GeneralPane(Control* p) {
        page = p;
        autoOverwrite = add(p, ControlKind::checkbox, {20, 20, 300, 20}, "autoOverwrite", "Replace files without asking");
        restoreWarnings = add(p, ControlKind::pushbutton, {340, 16, 160, 28}, "restoreWarnings", "Restore Warnings");
        bringToFront = add(p, ControlKind::checkbox, {20, 46, 300, 20}, "bringToFront", "Bring all windows to the front");
        notifyuser = add(p, ControlKind::checkbox, {20, 72, 540, 20}, "notifyuser", "Notify when a command ends in the background");
        multiBounce = add(p, ControlKind::checkbox, {40, 98, 300, 20}, "multiBounce", "Keep asking for attention");
        playsnd = add(p, ControlKind::checkbox, {40, 124, 300, 20}, "playsnd", "Play a sound");
        add(p, ControlKind::statictext, {20, 160, 300, 16}, "", "End-of-line character of logs:");
        eolMac = add(p, ControlKind::radio, {40, 180, 200, 20}, "eolMac", "Macintosh (\\r)");
        eolUnix = add(p, ControlKind::radio, {40, 204, 200, 20}, "eolUnix", "Unix (\\n)");
        // The two radio buttons are paired by hand: choosing one clears the other. A third choice
        // would need each handler to clear both of the others.
        eolMac->onAction = [this] { eolUnix->setChecked(false); };
        eolUnix->onAction = [this] { eolMac->setChecked(false); };
        // The next two controls have the box as their parent, so their positions count from the
        // box's corner and not from the page's.
        memoryBox = add(p, ControlKind::groupbox, {20, 240, 300, 60}, "", "Memory");
        add(memoryBox, ControlKind::statictext, {10, 24, 160, 16}, "", "Data memory (kilobytes):");
        memory = add(memoryBox, ControlKind::edit, {180, 20, 100, 22}, "memory");
    }
    void setup() override {
        autoOverwrite->setChecked(gPrefs.autoOverwrite);
        bringToFront->setChecked(gPrefs.bringToFront);
        notifyuser->setChecked(notifyuser_flg != 0);
        multiBounce->setChecked(gPrefs.multiBounce);
        playsnd->setChecked(playsnd_flg != 0);
        // Only the first character decides: anything but a newline there shows as Macintosh.
        const bool unix_eol = eolchar[0] == '\n';
        eolUnix->setChecked(unix_eol);
        eolMac->setChecked(!unix_eol);
        // totalmemory is in bytes and the field in kilobytes: 10485760 is shown as 10240.
        memory->setText(itos(static_cast<long>(totalmemory / 1024)));
    }
    void accept() override {
        gPrefs.autoOverwrite = autoOverwrite->checked();
        gPrefs.bringToFront = bringToFront->checked();
        notifyuser_flg = notifyuser->checked() ? 1 : 0;
        gPrefs.multiBounce = multiBounce->checked();
        playsnd_flg = playsnd->checked() ? 1 : 0;
        // The Unix button alone decides, so with neither button set the result is "\r".
        copyz(eolchar, eolUnix->checked() ? "\n" : "\r");
        const long kb = field_int(memory);
        // Compares in bytes, with the product formed in 64 bits. With totalmemory at 10485760, an
        // untouched 10240 gives an equal product and no command is sent.
        if (static_cast<u64>(kb) * 1024 != totalmemory || kb < 0) {
            char b[96];
            std::snprintf(b, sizeof b, "set memory %ld, permanently", kb);
            // The new size is not assigned here but sent as a command, so that it takes the same
            // path as one typed by the user: 20480 sends "set memory 20480, permanently". Without
            // a command view nothing is sent and the setting stays as it was.
            if (CommandView* v = command_view()) v->submitCommand(b);
        }
    }
};

// ---- Graph ------------------------------------------------------------------------------------------

struct GraphPane : PrefsWindow::pane {
    Control *windowScheme, *windowFont, *printerColor, *printerFont, *printerOverallMag, *printerHorizontalMag;
    Control *printerVerticalMag, *printerLeftMargin, *printerTopMargin, *printerPrintLogo;
    Control *clipboardColor, *clipboardFont, *clipboardOverallMag, *clipboardHorizontalMag, *clipboardVerticalMag;
    // Guards accept: until fill_schemes has run, the dropdown's selection says nothing about the
    // scheme in force.
    bool ack = false;   // the scheme list was made
    explicit GraphPane(Control* p) {
        page = p;
        // The position in this list is the stored value of dorir_printcolor and dorir_copycolor, 0
        // for "Automatic" to 4 for "Grayscale 3". Reordering the rows would change the meaning of
        // saved settings, and adding one means raising the clamps in setup.
        static const std::vector<std::string> colors = {"Automatic", "As is", "Grayscale 1", "Grayscale 2", "Grayscale 3"};
        add(p, ControlKind::statictext, {20, 16, 120, 16}, "", "Scheme:");
        windowScheme = add(p, ControlKind::dropdownlist, {140, 12, 200, 22}, "windowScheme");
        add(p, ControlKind::statictext, {20, 44, 120, 16}, "", "Screen font:");
        windowFont = add(p, ControlKind::dropdown, {140, 40, 200, 22}, "windowFont");
        add(p, ControlKind::statictext, {20, 80, 120, 16}, "", "Printer colors:");
        printerColor = add(p, ControlKind::dropdownlist, {140, 76, 200, 22}, "printerColor");
        printerColor->setItems(colors);
        add(p, ControlKind::statictext, {20, 108, 120, 16}, "", "Printer font:");
        printerFont = add(p, ControlKind::dropdown, {140, 104, 200, 22}, "printerFont");
        add(p, ControlKind::statictext, {20, 136, 120, 16}, "", "Magnification:");
        printerOverallMag = add(p, ControlKind::edit, {140, 132, 50, 22}, "printerOverallMag");
        printerHorizontalMag = add(p, ControlKind::edit, {200, 132, 50, 22}, "printerHorizontalMag");
        printerVerticalMag = add(p, ControlKind::edit, {260, 132, 50, 22}, "printerVerticalMag");
        add(p, ControlKind::statictext, {20, 164, 120, 16}, "", "Margins (in):");
        printerLeftMargin = add(p, ControlKind::edit, {140, 160, 50, 22}, "printerLeftMargin");
        printerTopMargin = add(p, ControlKind::edit, {200, 160, 50, 22}, "printerTopMargin");
        printerPrintLogo = add(p, ControlKind::checkbox, {260, 160, 120, 20}, "printerPrintLogo", "Print logo");
        add(p, ControlKind::statictext, {20, 200, 120, 16}, "", "Clipboard colors:");
        clipboardColor = add(p, ControlKind::dropdownlist, {140, 196, 200, 22}, "clipboardColor");
        clipboardColor->setItems(colors);
        add(p, ControlKind::statictext, {20, 228, 120, 16}, "", "Clipboard font:");
        clipboardFont = add(p, ControlKind::dropdown, {140, 224, 200, 22}, "clipboardFont");
        add(p, ControlKind::statictext, {20, 256, 120, 16}, "", "Magnification:");
        clipboardOverallMag = add(p, ControlKind::edit, {140, 252, 50, 22}, "clipboardOverallMag");
        clipboardHorizontalMag = add(p, ControlKind::edit, {200, 252, 50, 22}, "clipboardHorizontalMag");
        clipboardVerticalMag = add(p, ControlKind::edit, {260, 252, 50, 22}, "clipboardVerticalMag");
    }
    // The schemes: the scheme files installed along the ado path, and the scheme in force when
    // no file is installed for it (the built-in default, as set scheme and c(scheme) report
    // it), first; the one in force is selected.
    void fill_schemes() {
        windowScheme->setItems({});
        stypopext("__STYLES", "scheme", ".scheme");
        clskey names = cls_keyofnm("__STYLES.scheme");
        clskey labels = cls_keyofnm("__STYLES_LABEL.scheme");
        // Both keys are passed by address and tested for an array only after the drill, so the
        // checks below apply to whatever the keys hold by then.
        cls_ptr_drill(&names, nullptr, nullptr, nullptr);
        cls_ptr_drill(&labels, nullptr, nullptr, nullptr);
        ack = true;
        std::vector<std::string> rows;
        int sel = -1;
        // Without both arrays the list simply stays empty here, and the scheme in force is added
        // further down.
        if (names && labels && arrayof(names) && arrayof(labels)) {
            // highest is an index, not a count: a highest of 4 means five names.
            const i64 n = arrayof(names)->highest + 1;
            for (i64 i = 0; i < n; i++) {
                const char* v = cls_get_str(cls_arr_key(names, i));
                // A name that is null still gets an empty row, which keeps row i in step with
                // array element i; sel relies on that. The rows hold names and not labels because
                // accept stores the row's text as the scheme.
                rows.emplace_back(v ? v : "");
                if (rows.back() == dorir_grscheme) sel = static_cast<int>(i);
            }
        }
        // Example: with files for "a" and "b" and "c" in force, no row matched, so the list
        // becomes "c", "a", "b" and row 0 is selected.
        if (sel < 0 && dorir_grscheme[0]) {
            rows.insert(rows.begin(), dorir_grscheme);
            sel = 0;
        }
        windowScheme->setItems(rows);
        // sel is still -1 only when no scheme name is in force; the first row is then selected.
        if (!rows.empty()) windowScheme->setSelected({std::max(sel, 0)});
    }
    void setup() override {
        fill_schemes();
        fill_fonts(windowFont, false, gsch_scr.fontface);
        // Clamping keeps the selection on one of the five rows even when the stored number lies
        // outside 0 to 4.
        printerColor->setSelected({std::clamp(dorir_printcolor, 0, 4)});
        fill_fonts(printerFont, false, gsch_prn.fontface);
        printerOverallMag->setText(itos(gsch_prn.mag));
        printerHorizontalMag->setText(itos(gsch_prn.xmag));
        printerVerticalMag->setText(itos(gsch_prn.ymag));
        printerLeftMargin->setText(dtos(gsch_prn.lmargin));
        printerTopMargin->setText(dtos(gsch_prn.tmargin));
        printerPrintLogo->setChecked(gsch_prn.prlogo);
        clipboardColor->setSelected({std::clamp(dorir_copycolor, 0, 4)});
        fill_fonts(clipboardFont, false, gsch_wmf.fontface);
        clipboardOverallMag->setText(itos(gsch_wmf.mag));
        clipboardHorizontalMag->setText(itos(gsch_wmf.xmag));
        clipboardVerticalMag->setText(itos(gsch_wmf.ymag));
    }
    void accept() override {
        const int s = windowScheme->firstSelected();
        // The range check covers a list with no selection, where the index is negative, and an
        // empty list, where there is no row to read.
        if (ack && s >= 0 && s < static_cast<int>(windowScheme->items().size())) {
            copy_if_changed(windowScheme->items()[static_cast<size_t>(s)], dorir_grscheme, sizeof dorir_grscheme);
            // Written on each accept of this pane, whether or not the name changed, and after the
            // copy so that the stored name is the one saved.
            prefsave(prefH, setsection(), "scheme", dorir_grscheme);
        }
        // Only a changed screen font costs a redraw of the open graph windows. Controllers without
        // a ginfo are passed over, as they have nothing to redraw.
        if (copy_if_changed(windowFont->text(), gsch_scr.fontface, sizeof gsch_scr.fontface))
            for (GraphWindowController* c : GraphWindowController::list())
                if (c->ginfo()) redrawGraph(c->ginfo());
        // A negative index means no selection, and the old color mode is then kept.
        if (printerColor->firstSelected() >= 0) dorir_printcolor = printerColor->firstSelected();
        copy_if_changed(printerFont->text(), gsch_prn.fontface, sizeof gsch_prn.fontface);
        // The printer numbers are stored without comparing, as nothing has to be redrawn or sent
        // when they change. An emptied field is stored as 0.
        gsch_prn.mag = field_int(printerOverallMag);
        gsch_prn.xmag = field_int(printerHorizontalMag);
        gsch_prn.ymag = field_int(printerVerticalMag);
        gsch_prn.lmargin = field_double(printerLeftMargin);
        gsch_prn.tmargin = field_double(printerTopMargin);
        gsch_prn.prlogo = printerPrintLogo->checked() ? 1 : 0;
        if (clipboardColor->firstSelected() >= 0) dorir_copycolor = clipboardColor->firstSelected();
        copy_if_changed(clipboardFont->text(), gsch_wmf.fontface, sizeof gsch_wmf.fontface);
        gsch_wmf.mag = field_int(clipboardOverallMag);
        gsch_wmf.xmag = field_int(clipboardHorizontalMag);
        gsch_wmf.ymag = field_int(clipboardVerticalMag);
    }
};

// ---- Window: the tab delegates ---------------------------------------------------------------------

struct TabDelegate {
    virtual ~TabDelegate() = default;
    bool inited = false;
    Control *fontName = nullptr, *fontSize = nullptr;
    // The overrides here do not call this version, so each of them sets inited itself.
    virtual void setup() { inited = true; }
    virtual void accept() {}
    // The prefix keeps control names apart, since several tabs have the same pair:
    // "results.fontName" and "viewer.fontName", for example.
    void addFont(Control* p, const std::string& prefix) {
        add(p, ControlKind::statictext, {16, 14, 60, 16}, "", "Font:");
        fontName = add(p, ControlKind::dropdown, {80, 10, 200, 22}, prefix + ".fontName");
        fontSize = add(p, ControlKind::dropdown, {290, 10, 60, 22}, prefix + ".fontSize");
        fill_sizes(fontSize);
    }
    void showFont(const fontdf& f) {
        fill_fonts(fontName, true, f.name);
        // The fraction is cut off, matching the whole-point comparison in font_changed.
        fontSize->setText(itos(static_cast<long>(f.size)));
    }
};

// The pens the Results and Viewer tabs edit, with their controls' names.
struct penctldf {
    // Index into the scheme's pens and also into the wells, bolds and uls arrays of
    // WinInfoDelegate, so it must be below WI_NPENS and occur once in the table.
    int pen;
    const char* well;
    // A null name here or in ul means that the pen has no such checkbox; the background has
    // neither.
    const char* bold;
    const char* ul;
    const char* label;   // the row's label as the user reads it
};
// The order is the order of the rows on screen. A pen left out of this table cannot be edited, and
// its values in the scheme are not touched.
const penctldf pen_controls[] = {
    {PEN_BG, "backgroundColor", nullptr, nullptr, "Background"},
    {PEN_RESULT, "resultsColor", "resultsBold", nullptr, "Results"},
    {PEN_TEXT, "standardColor", "standardBold", nullptr, "Standard text"},
    {PEN_ERROR, "errorColor", "errorBold", nullptr, "Errors"},
    {PEN_INPUT, "inputColor", "inputBold", nullptr, "Input"},
    {PEN_LINK, "linkColor", "linkBold", "linkUnderline", "Links"},
    {PEN_HILITE, "hiliteColor", "hiliteBold", "hiliteUnderline", "Highlights"},
};

// The tab for Results or Viewer, chosen by wi->type. The edits go into the shared wininfodf first
// and are then carried to the windows. Font and opacity live elsewhere: in the viewer class record
// for type 1, in ResultsWindowController otherwise.
struct WinInfoDelegate : TabDelegate {
    // Points into the global wins array; not owned.
    wininfodf* wi;
    std::string prefix;
    Control *schemePopUp, *groupBoxCtl, *lineGap, *opacity;
    // Turns the color controls on and off as a group, following the chosen scheme.
    std::unique_ptr<KVBox> groupBox;
    // Indexed by pen number, not by row. Entries stay null for pens without a row, and in bolds
    // and uls also for pens without that checkbox, so those two are tested before use.
    Control* wells[WI_NPENS] = {};
    Control* bolds[WI_NPENS] = {};
    Control* uls[WI_NPENS] = {};
    WinInfoDelegate(Control* p, wininfodf* w, const std::string& pre) : wi(w), prefix(pre) {
        addFont(p, pre);
        add(p, ControlKind::statictext, {16, 44, 60, 16}, "", "Scheme:");
        schemePopUp = add(p, ControlKind::dropdownlist, {80, 40, 200, 22}, pre + ".scheme");
        schemePopUp->setItems(std::vector<std::string>(wi_scheme_names, wi_scheme_names + WI_NSCHEMES));
        // The row number is the scheme number, the same value as wi->schemetype, so the names must
        // stay in scheme order.
        schemePopUp->onAction = [this] { schemeAction(); };
        groupBoxCtl = add(p, ControlKind::groupbox, {16, 70, 500, 170}, pre + ".colors", "Colors");
        groupBox = std::make_unique<KVBox>(groupBoxCtl);
        double y = 20;
        for (const penctldf& c : pen_controls) {
            wells[c.pen] = add(groupBoxCtl, ControlKind::colorwell, {10, y, 40, 18}, pre + "." + c.well);
            add(groupBoxCtl, ControlKind::statictext, {56, y, 110, 16}, "", c.label);
            if (c.bold) bolds[c.pen] = add(groupBoxCtl, ControlKind::checkbox, {170, y, 70, 18}, pre + "." + c.bold, "Bold");
            if (c.ul) uls[c.pen] = add(groupBoxCtl, ControlKind::checkbox, {250, y, 100, 18}, pre + "." + c.ul, "Underline");
            // Seven rows start at 20, 40 and so on to 140, and the last ends at 158 inside a box
            // 170 high. An eighth would end at 178, so the box and the controls below it would
            // have to move.
            y += 20;
        }
        add(p, ControlKind::statictext, {16, 254, 90, 16}, "", "Line gap:");
        lineGap = add(p, ControlKind::edit, {110, 250, 50, 22}, pre + ".lineGap");
        add(p, ControlKind::statictext, {190, 254, 90, 16}, "", "Opacity (%):");
        opacity = add(p, ControlKind::edit, {290, 250, 50, 22}, pre + ".opacity");
    }
    // Null means the Results window; the methods below use this to pick where font and opacity are
    // read and written.
    classprefsdf* viewer() { return wi->type == 1 ? &viewer_class() : nullptr; }
    fontdf currentFont() {
        // Three cases in order: the viewer class's font, the font of the live Results window, and
        // the default of font_for_type(0) when there is no Results window.
        return viewer() ? class_font(*viewer()) : ResultsWindowController::sharedInstance()
                                                      ? ResultsWindowController::sharedInstance()->fontInstance()
                                                      : font_for_type(0);
    }
    double currentTransparency() {
        return viewer() ? class_transparency(*viewer()) : ResultsWindowController::transparency();
    }
    // Shows the pens of the scheme chosen in the dropdown, which may not be the stored one yet.
    // The clamp turns a missing selection (-1) into scheme 0, so the array index stays valid.
    void setupSchemeControls() {
        const int s = std::clamp(schemePopUp->firstSelected(), 0, WI_NSCHEMES - 1);
        for (const penctldf& c : pen_controls) {
            const winschemedf& p = wi->scheme[s][c.pen];
            wells[c.pen]->setColor(static_cast<int>(p.pred), static_cast<int>(p.pgreen), static_cast<int>(p.pblue));
            if (bolds[c.pen]) bolds[c.pen]->setChecked(p.bold);
            if (uls[c.pen]) uls[c.pen]->setChecked(p.ul);
        }
    }
    // Runs when the user picks another scheme. The wells are loaded from the stored pens, so color
    // edits not yet accepted are replaced by the picked scheme's values.
    void schemeAction() {
        setupSchemeControls();
        // Schemes 0 to 2 are fixed, so their colors are shown but disabled. Higher ones can be
        // edited. The same limit appears in setup and accept, and the three must agree.
        groupBox->setEnabled(schemePopUp->firstSelected() > 2);
    }
    void setup() override {
        if (inited) return;
        inited = true;
        showFont(currentFont());
        // A stored number beyond the last scheme selects the last one rather than a row that does
        // not exist.
        schemePopUp->setSelected({static_cast<int>(std::min<unsigned>(wi->schemetype, WI_NSCHEMES - 1))});
        groupBox->setEnabled(wi->schemetype > 2);
        lineGap->setText(itos(wi->linegap));
        opacity->setText(itos(static_cast<long>(currentTransparency() * 100)));
        setupSchemeControls();
    }
    void accept() override {
        if (!inited) return;
        bool changed = false;
        const int sel = schemePopUp->firstSelected();
        // The sign is tested first because the cast would turn -1 into a huge unsigned number and
        // store it as the scheme.
        if (sel >= 0 && static_cast<unsigned>(sel) != wi->schemetype) {
            wi->schemetype = static_cast<unsigned>(sel);
            changed = true;
        }
        const double op = field_int(opacity) / 100.0;
        // Uses the scheme number just stored above, so the colors go to the scheme chosen now, not
        // to the one in force when the tab was opened. Fixed schemes are never written to.
        if (wi->schemetype > 2) {
            for (const penctldf& c : pen_controls) {
                winschemedf& p = wi->scheme[wi->schemetype][c.pen];
                const Control* w = wells[c.pen];
                if (static_cast<unsigned>(w->red()) != p.pred || static_cast<unsigned>(w->green()) != p.pgreen ||
                    static_cast<unsigned>(w->blue()) != p.pblue) {
                    p.pred = static_cast<unsigned>(w->red());
                    p.pgreen = static_cast<unsigned>(w->green());
                    p.pblue = static_cast<unsigned>(w->blue());
                    changed = true;
                }
                // The flag is reduced to true or false before comparing, so that any nonzero
                // stored value equals a ticked box.
                if (bolds[c.pen] && bolds[c.pen]->checked() != (p.bold != 0)) {
                    p.bold = bolds[c.pen]->checked();
                    changed = true;
                }
                if (uls[c.pen] && uls[c.pen]->checked() != (p.ul != 0)) {
                    p.ul = uls[c.pen]->checked();
                    changed = true;
                }
            }
        }
        fontdf f;
        if (wi->type == 0 || wi->type == 1) {
            // Compared with the font in force now, fetched again rather than remembered from
            // setup.
            if (font_changed(fontName, fontSize, currentFont(), &f)) {
                if (viewer())
                    class_set_font(*viewer(), f);
                else if (ResultsWindowController* r = ResultsWindowController::sharedInstance())
                    r->setFontInstance(f);
                changed = true;
            }
            if (currentTransparency() != op) {
                if (viewer())
                    class_set_transparency(*viewer(), op);
                else
                    ResultsWindowController::setTransparency(op);
                changed = true;
            }
        }
        if (field_int(lineGap) != wi->linegap) {
            wi->linegap = field_int(lineGap);
            changed = true;
        }
        // Saving the colors and resetting the fonts of open windows happens only after a real
        // change; pressing OK on an untouched scheme, font and line gap costs none of it.
        if (!changed) return;
        wi_copyscheme(wi);
        wi_save_colors(wi);
        if (wi->type == 0) {
            // Only a live Results window with a wininfo needs its font reset.
            if (ResultsWindowController* r = ResultsWindowController::sharedInstance())
                if (r->wininfo()) wi_resetfont(r->wininfo());
        } else if (wi->type == 1) {
            if (each_viewer)
                each_viewer([this](wininfodf* v) {
                    // Each viewer has its own wininfodf, so the edited values are copied over
                    // before wi_copyscheme and wi_resetfont run on it; the other way round they
                    // would work from the old ones. All schemes are copied, not just the chosen
                    // one.
                    v->linegap = wi->linegap;
                    v->schemetype = wi->schemetype;
                    std::memcpy(v->scheme, wi->scheme, sizeof v->scheme);
                    wi_copyscheme(v);
                    wi_resetfont(v);
                });
            // Called last, after the font and opacity have reached the class record.
            if (viewer_class().savePreferences) viewer_class().savePreferences();
        }
    }
};

struct DataEditorDelegate : TabDelegate {
    Control *autoPreserve, *includeVarName, *copyValueLabels, *always_show_varprop, *stringColor, *labelColor;
    explicit DataEditorDelegate(Control* p) {
        addFont(p, "dataeditor");
        autoPreserve = add(p, ControlKind::checkbox, {16, 44, 300, 20}, "autoPreserve", "Preserve the data when opened");
        includeVarName = add(p, ControlKind::checkbox, {16, 68, 300, 20}, "includeVarName", "Copies include variable names");
        copyValueLabels = add(p, ControlKind::checkbox, {16, 92, 300, 20}, "copyValueLabels", "Copy value labels");
        always_show_varprop =
            add(p, ControlKind::checkbox, {16, 116, 300, 20}, "always_show_varprop", "Always show variable properties");
        stringColor = add(p, ControlKind::colorwell, {16, 146, 40, 18}, "stringColor");
        add(p, ControlKind::statictext, {62, 146, 200, 16}, "", "String values");
        labelColor = add(p, ControlKind::colorwell, {16, 170, 40, 18}, "labelColor");
        add(p, ControlKind::statictext, {62, 170, 200, 16}, "", "Value-labelled values");
    }
    void setup() override {
        if (inited) return;
        inited = true;
        classprefsdf& c = dataeditor_class();
        showFont(class_font(c));
        autoPreserve->setChecked(gPrefs.autoPreserve);
        includeVarName->setChecked(gPrefs.includeVarName);
        copyValueLabels->setChecked(gPrefs.copyValueLabels);
        always_show_varprop->setChecked(gPrefs.always_show_varprop);
        // The three elements are red, green and blue, in the order accept writes them back.
        stringColor->setColor(int(c.stringColor[0]), int(c.stringColor[1]), int(c.stringColor[2]));
        labelColor->setColor(int(c.labelColor[0]), int(c.labelColor[1]), int(c.labelColor[2]));
    }
    void accept() override {
        if (!inited) return;
        classprefsdf& c = dataeditor_class();
        fontdf f;
        // The font goes through class_set_font so that a setFont hook hears of it, and only when
        // it differs; the plain flags below are stored regardless.
        if (font_changed(fontName, fontSize, class_font(c), &f)) class_set_font(c, f);
        gPrefs.autoPreserve = autoPreserve->checked();
        gPrefs.includeVarName = includeVarName->checked();
        gPrefs.copyValueLabels = copyValueLabels->checked();
        gPrefs.always_show_varprop = always_show_varprop->checked();
        // rgb must refer to the record itself for the writes to last. This works with plain
        // arrays, which decay to pointers inside std::pair; a std::array member would be copied
        // and the new colors lost.
        for (auto [well, rgb] : {std::pair{stringColor, c.stringColor}, std::pair{labelColor, c.labelColor}}) {
            rgb[0] = static_cast<unsigned>(well->red());
            rgb[1] = static_cast<unsigned>(well->green());
            rgb[2] = static_cast<unsigned>(well->blue());
        }
    }
};

struct DofileEditorDelegate : TabDelegate {
    Control *teTabsize, *teAutoIndent, *teAutosave;
    explicit DofileEditorDelegate(Control* p) {
        addFont(p, "doedit");
        add(p, ControlKind::statictext, {16, 48, 100, 16}, "", "Tab width:");
        teTabsize = add(p, ControlKind::edit, {120, 44, 50, 22}, "teTabsize");
        teAutoIndent = add(p, ControlKind::checkbox, {16, 76, 300, 20}, "teAutoIndent", "Auto-indent");
        teAutosave = add(p, ControlKind::checkbox, {16, 100, 300, 20}, "teAutosave", "Save before do/run");
    }
    void setup() override {
        if (inited) return;
        inited = true;
        showFont(class_font(doedit_class()));
        teTabsize->setText(itos(gPrefs.teTabsize));
        teAutoIndent->setChecked(gPrefs.teAutoIndent);
        teAutosave->setChecked(gPrefs.teAutosave);
    }
    void accept() override {
        if (!inited) return;
        fontdf f;
        if (font_changed(fontName, fontSize, class_font(doedit_class()), &f)) class_set_font(doedit_class(), f);
        // The tab width is compared because the hook has work to do in open editors; the two flags
        // below need no such step.
        if (field_int(teTabsize) != gPrefs.teTabsize) {
            gPrefs.teTabsize = field_int(teTabsize);
            if (reset_doedit_tab_widths) reset_doedit_tab_widths();
        }
        gPrefs.teAutoIndent = teAutoIndent->checked();
        gPrefs.teAutosave = teAutosave->checked();
    }
};

// The command window's font and two keyboard flags, above four tabs with settings of their own.
// The pane's accept covers just the former; the tabs are accepted through acceptTabs, which
// PrefsWindow::ok calls separately.
struct WindowPane : PrefsWindow::pane {
    Control *commandFontName, *commandFontSize, *varkeyboard, *revkeyboard, *mainTabView;
    std::unique_ptr<TabDelegate> delegates[4];
    explicit WindowPane(Control* p) {
        page = p;
        add(p, ControlKind::statictext, {10, 14, 148, 16}, "", "Command window font:");
        commandFontName = add(p, ControlKind::dropdown, {160, 10, 200, 22}, "commandFontName");
        commandFontSize = add(p, ControlKind::dropdown, {370, 10, 60, 22}, "commandFontSize");
        fill_sizes(commandFontSize);
        varkeyboard = add(p, ControlKind::checkbox, {20, 38, 260, 20}, "varkeyboard", "Variables window keeps its keys");
        revkeyboard = add(p, ControlKind::checkbox, {290, 38, 260, 20}, "revkeyboard", "Review window keeps its keys");
        mainTabView = add(p, ControlKind::tabview, {10, 64, 570, 320}, "mainTabView");
        const Rect inner{0, winsys::TAB_STRIP_H, 560, 290};
        // The order of the tabs, the index in delegates and the number kept by
        // set_last_window_index are the same. Inserting a tab shifts what callers of
        // run_window_preferences get, and the limits in willSelect and shown count on four.
        delegates[0] = std::make_unique<WinInfoDelegate>(mainTabView->addTab("Results", inner), &wins[0], "results");
        delegates[1] = std::make_unique<WinInfoDelegate>(mainTabView->addTab("Viewer", inner), &wins[1], "viewer");
        delegates[2] = std::make_unique<DataEditorDelegate>(mainTabView->addTab("Data Editor", inner));
        delegates[3] = std::make_unique<DofileEditorDelegate>(mainTabView->addTab("Do-file Editor", inner));
        // A tab is filled when first chosen, so one the user never opens keeps its settings
        // untouched on OK.
        mainTabView->onAction = [this] { willSelect(mainTabView->currentTab()); };
    }
    // Fills the tab if needed and remembers it. A negative index, meaning no tab, does neither.
    void willSelect(int i) {
        if (i >= 0 && i < 4) delegates[i]->setup();
        if (i >= 0) set_last_window_index(i);
    }
    void shown() override {
        // Example: a remembered 7 opens tab 3, and -1 opens tab 0.
        const int i = std::clamp(last_window_index(), 0, 3);
        mainTabView->selectTab(i);
        // Called directly so that the tab is filled whether or not selectTab fires onAction. A
        // second call does no harm, since setup returns early once inited.
        willSelect(i);
    }
    void setup() override {
        fill_fonts(commandFontName, true, class_font(command_class()).name);
        commandFontSize->setText(itos(static_cast<long>(class_font(command_class()).size)));
        varkeyboard->setChecked(gPrefs.varkeyboard);
        revkeyboard->setChecked(gPrefs.revkeyboard);
    }
    // Accepts the tabs even when the pane itself was never set up.
    void acceptTabs() {
        for (auto& d : delegates) d->accept();
    }
    void accept() override {
        fontdf f;
        if (font_changed(commandFontName, commandFontSize, class_font(command_class()), &f))
            class_set_font(command_class(), f);
        if (varkeyboard->checked() != (gPrefs.varkeyboard != 0)) {
            // The setting lives in two places, gPrefs and the _flg variable, and both must change
            // together; it is saved to the preferences only on a change.
            gPrefs.varkeyboard = varkeyboard_flg = varkeyboard->checked();
            prefsavenint(setsection(), "varkeyboard", gPrefs.varkeyboard);
        }
        if (revkeyboard->checked() != (gPrefs.revkeyboard != 0)) {
            gPrefs.revkeyboard = revkeyboard_flg = revkeyboard->checked();
            prefsavenint(setsection(), "revkeyboard", gPrefs.revkeyboard);
        }
    }
};

// ---- Internet ---------------------------------------------------------------------------------------

struct InternetPane : PrefsWindow::pane {
    Control *useproxy, *useauth, *host, *port, *user, *pw, *query, *prompt, *interval;
    explicit InternetPane(Control* p) {
        page = p;
        useproxy = add(p, ControlKind::checkbox, {20, 16, 300, 20}, "usehttpproxy", "Use a proxy server");
        add(p, ControlKind::statictext, {40, 44, 80, 16}, "", "Host:");
        host = add(p, ControlKind::edit, {120, 40, 240, 22}, "httpproxyhost");
        add(p, ControlKind::statictext, {370, 44, 40, 16}, "", "Port:");
        port = add(p, ControlKind::edit, {410, 40, 70, 22}, "httpproxyport");
        useauth = add(p, ControlKind::checkbox, {40, 72, 300, 20}, "usehttpproxyauth", "Use authorization");
        add(p, ControlKind::statictext, {60, 100, 80, 16}, "", "User:");
        user = add(p, ControlKind::edit, {140, 96, 200, 22}, "httpproxyuser");
        add(p, ControlKind::statictext, {60, 128, 80, 16}, "", "Password:");
        pw = add(p, ControlKind::password, {140, 124, 200, 22}, "httpproxypw");
        query = add(p, ControlKind::checkbox, {20, 170, 300, 20}, "update_query", "Remind me to check for updates");
        add(p, ControlKind::statictext, {40, 198, 80, 16}, "", "Every (days):");
        interval = add(p, ControlKind::edit, {120, 194, 60, 22}, "update_interval");
        prompt = add(p, ControlKind::checkbox, {20, 224, 300, 20}, "update_prompt", "Ask before checking");
    }
    void setup() override {
        // Shown as on only when a host is known, the same condition that accept applies.
        useproxy->setChecked(usehttpproxy && httpproxyhost[0]);
        host->setText(httpproxyhost);
        user->setText(httpproxyuser);
        pw->setText(httpproxypw);
        port->setText(itos(httpproxyport));
        useauth->setChecked(usehttpproxyauth);
        query->setChecked(update_query);
        prompt->setChecked(update_prompt);
        interval->setText(itos(update_interval));
    }
    void accept() override {
        // Only the first 498 characters are compared, so a longer text that starts with the stored
        // host and adds to it beyond that point is not set again.
        if (host->text().substr(0, 498) != httpproxyhost) sethttpproxyhost(host->text().c_str());
        // Has to follow the host's setter, as it reads httpproxyhost: ticking the box with an
        // empty host leaves the proxy off.
        usehttpproxy = useproxy->checked() && httpproxyhost[0] ? 1 : 0;
        const int n = field_int(port);
        // A port below 1, including an empty or non-numeric field, is passed on as 0.
        if (n != httpproxyport) sethttpproxyport(n >= 1 ? n : 0);
        if (user->text().substr(0, 498) != httpproxyuser) sethttpproxyuser(user->text().c_str());
        if (pw->text().substr(0, 498) != httpproxypw) sethttpproxypw(pw->text().c_str());
        // Needs both a user and a password, and so comes after their setters. With either one
        // empty, authorization is off even if the box is ticked.
        usehttpproxyauth = useauth->checked() && httpproxyuser[0] && httpproxypw[0] ? 1 : 0;
        update_query = query->checked();
        update_prompt = prompt->checked();
        update_interval = field_int(interval);
    }
};

}  // namespace

// ---- the window -----------------------------------------------------------------------------------

static const char* const pane_labels[] = {"General", "Graph", "Window", "Internet"};

// Builds all panes at once but fills just the one to be shown. The position in panes_ must match
// the tab order, pane_labels and the PREFS_ constants, since the casts in this class rely on which
// pane sits where.
PrefsWindow::PrefsWindow(int index) {
    // Tall enough for the Window pane's tabs, whose colour settings reach 272 points down.
    panel_ = std::make_unique<PanelWindow>("prefs", "Preferences", 600, 460);
    // Without a root there are no controls to build: the panes stay null, and showPane tests the
    // root again before touching them.
    if (!panel_->root()) return;
    // The pane constructors reach the panel through P, so it is set before the first of them and
    // cleared after the last.
    P = panel_.get();
    Control* tabs = panel_->add(nullptr, ControlKind::tabview, {0, 0, 600, 416}, "panes");
    const Rect inner{0, winsys::TAB_STRIP_H, 590, 390};
    panes_[0] = std::make_unique<GeneralPane>(tabs->addTab(pane_labels[0], inner));
    panes_[1] = std::make_unique<GraphPane>(tabs->addTab(pane_labels[1], inner));
    panes_[2] = std::make_unique<WindowPane>(tabs->addTab(pane_labels[2], inner));
    panes_[3] = std::make_unique<InternetPane>(tabs->addTab(pane_labels[3], inner));
    // Connected here and not in GeneralPane because the handler belongs to the window. The cast
    // holds as slot 0 was filled with a GeneralPane above.
    static_cast<GeneralPane*>(panes_[0].get())->restoreWarnings->onAction = [this] { restoreWarnings(); };
    tabs->onAction = [this, tabs] { showPane(tabs->currentTab()); };
    panel_->button({420, 364, 80, 28}, "Cancel", "Cancel", [this] { cancel(); }, winsys::Key::escape);
    panel_->button({510, 364, 80, 28}, "OK", "OK", [this] { ok(); }, winsys::Key::ret);
    P = nullptr;
    // Comes last, as it needs all panes and the tab view in place. An index outside 0 to 3 opens
    // the nearest pane.
    showPane(std::clamp(index, 0, 3));
}

// The panes go before the panel because they hold pointers to its controls, and the Results and
// Viewer tabs also a KVBox around one.
PrefsWindow::~PrefsWindow() {
    for (auto& p : panes_) p.reset();
    panel_.reset();
}

// Reached from the constructor and from a click on a tab. An index out of range, such as -1 for no
// current tab, is ignored.
void PrefsWindow::showPane(int index) {
    if (index < 0 || index > 3 || !panel_->root()) return;
    Control* tabs = panel_->find("panes");
    // After a click the tab view is already at this index, so it is not selected again.
    if (tabs->currentTab() != index) tabs->selectTab(index);
    pane& p = *panes_[index];
    // Filling once is what lets edits survive a switch to another pane and back.
    if (!p.inited) {
        p.inited = true;
        p.setup();
    }
    // Follows setup, so a pane's shown can count on filled controls; WindowPane uses it to reopen
    // its last tab.
    p.shown();
    current_ = index;
}

// Takes effect at once and not on OK, so Cancel does not undo it. The checkbox is cleared along
// with the setting because GeneralPane::accept would otherwise write the old tick back.
void PrefsWindow::restoreWarnings() {
    gPrefs.autoOverwrite = 0;
    static_cast<GeneralPane*>(panes_[0].get())->autoOverwrite->setChecked(false);
    gPrefs.helpSearchNoAsk = 0;
}

// The settings are written here, before the modal loop ends; the result 1 only tells the caller
// how the window was closed.
void PrefsWindow::ok() {
    for (int i = 0; i < 4; i++) {
        // The tabs guard themselves with their own inited flags, so this call stands outside the
        // pane's test. The cast needs PREFS_WINDOW to be the index of the WindowPane slot.
        if (i == PREFS_WINDOW) static_cast<WindowPane*>(panes_[i].get())->acceptTabs();
        if (panes_[i]->inited) panes_[i]->accept();
    }
    panel_->stop(1);
}

// Since the panes write settings only in accept, stopping without calling it discards the edits.
void PrefsWindow::cancel() { panel_->stop(0); }

int PrefsWindow::run() { return panel_->runModal(0); }

// The result of run can be ignored, as ok has already stored the settings. The window lives just
// for this call; what carries over to the next one is the remembered tab.
void run_preferences(int index) {
    PrefsWindow w(index);
    w.run();
}

// The tab is set first because the constructor already shows the Window pane, which reads the
// remembered index at that moment.
void run_window_preferences(int tab) {
    set_last_window_index(tab);
    run_preferences(PREFS_WINDOW);
}

}  // namespace dorir::shell
