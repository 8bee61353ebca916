// The Translate dialog (translatedlg.h).
#include "shell/translatedlg.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "engine/base/reset.h"
#include "shell/cmdview.h"
#include "shell/panelwin.h"
#include "shell/prefswin.h"
#include "shell/recent.h"
#include "winsys/shellui.h"

namespace dorir::shell {

int transwid = 79;

// A width the field takes: a whole number of 40 to 255.
static bool width_ok(const std::string& t) {
    char* end = nullptr;
    const long n = std::strtol(t.c_str(), &end, 10);
    return !t.empty() && *end == 0 && n >= 40 && n <= 255;
}

// The output file the save panel of the dialog's last run chose: the panel asked before
// replacing it, so the command replaces it (while the field still names it).
static std::string confirmed_output;
static const resetter reset_here({transwid, confirmed_output});

// Where a save panel opens for a path: its folder and its name.
static void place_at(const std::string& path, winsys::PanelSpec* spec) {
    const size_t slash = path.rfind('/');
    spec->name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (slash != std::string::npos) spec->directory = slash == 0 ? "/" : path.substr(0, slash);
}

// The output's suggested place: the input's, with the suffix of a plain-text log.
static void suggest_output(const std::string& input, winsys::PanelSpec* spec) {
    place_at(input, spec);
    const size_t dot = spec->name.rfind('.');
    if (dot != std::string::npos && dot > 0) spec->name.erase(dot);
    spec->name = spec->name.empty() ? "Untitled.log" : spec->name + ".log";
}

int translate_dialog(std::string* input, std::string* output) {
    PanelWindow p("translate", "Translate", 440, 170);
    if (!p.root()) return 0;
    confirmed_output.clear();
    p.add(nullptr, ControlKind::statictext, {20, 20, 100, 16}, "", "Input file:");
    Control* in = p.add(nullptr, ControlKind::edit, {120, 16, 210, 22}, "input");
    // Each name can be typed or chosen: the input among the zazi logs, the output where it goes.
    p.button({340, 15, 80, 24}, "browseinput", "Browse...", [in] {
        winsys::PanelSpec spec;
        spec.title = "Choose the File to Translate";
        spec.filters = {{"Dorir ZAZI Document", "zazi"}, {"All files", "*"}};
        winsys::PanelAnswer a = winsys::run_panel(spec);
        if (a.ok && !a.paths.empty()) in->setText(a.paths.front());
    });
    p.add(nullptr, ControlKind::statictext, {20, 50, 100, 16}, "", "Output file:");
    Control* out = p.add(nullptr, ControlKind::edit, {120, 46, 210, 22}, "output");
    p.button({340, 45, 80, 24}, "browseoutput", "Browse...", [in, out] {
        winsys::PanelSpec spec;
        spec.save = true;
        spec.title = "Save the Translation As";
        spec.filters = {{"Dorir Log", "log"}, {"Text", "txt"}};
        if (!out->text().empty())
            place_at(out->text(), &spec);
        else if (!in->text().empty())
            suggest_output(in->text(), &spec);
        else
            spec.name = "Untitled.log";
        winsys::PanelAnswer a = winsys::run_panel(spec);
        if (!a.ok || a.paths.empty()) return;
        out->setText(a.paths.front());
        confirmed_output = a.paths.front();
    });
    p.add(nullptr, ControlKind::statictext, {20, 80, 100, 16}, "", "Line width:");
    Control* width = p.add(nullptr, ControlKind::edit, {120, 76, 60, 22}, "linesize");
    width->setText(std::to_string(transwid));
    std::string good = width->text();
    p.button({250, 124, 80, 28}, "Cancel", "Cancel", [&p] { p.stop(0); }, winsys::Key::escape);
    p.button({340, 124, 80, 28}, "OK", "OK", [&] {
        // The width field refuses what is no width of 40 to 255: it goes back to its last value.
        if (!width_ok(width->text())) {
            width->setText(good);
            if (winsys::App* a = winsys::app()) a->beep();
            return;
        }
        good = width->text();
        if (in->text().empty() || out->text().empty()) {
            if (winsys::App* a = winsys::app())
                a->alert(winsys::AlertKind::informational, "Input and output file names must not be left blank!", "");
            return;
        }
        p.stop(1);
    }, winsys::Key::ret);
    if (p.runModal(0) != 1) return 0;
    transwid = std::atoi(width->text().c_str());
    *input = in->text();
    *output = out->text();
    return !input->empty() && !output->empty();
}

void get_translate_command() {
    std::string input, output;
    if (!translate_dialog(&input, &output)) return;
    // A name that would change the command is refused; nothing is submitted.
    if (!path_fits_command(input) || !path_fits_command(output)) return;
    // An output file that exists and was chosen in the save panel, which asked about replacing
    // it, is replaced; one typed is not (translate says that it exists).
    const bool replace = !confirmed_output.empty() && output == confirmed_output && access(output.c_str(), F_OK) == 0;
    char tail[96];
    std::snprintf(tail, sizeof tail, ", linesize(%d) translator(zazi2log)%s", transwid, replace ? " replace" : "");
    const std::string line = "translate \"" + input + "\" \"" + output + "\"" + tail;
    if (CommandView* v = command_view()) v->submitCommand(line);
}

}  // namespace dorir::shell
