// The Translate dialog (translatedlg.h).
#include "shell/translatedlg.h"

#include <cstdio>
#include <cstdlib>

#include "engine/base/reset.h"
#include "shell/cmdview.h"
#include "shell/panelwin.h"
#include "shell/prefswin.h"
#include "shell/recent.h"

namespace dorir::shell {

int transwid = 79;
static const resetter reset_here({transwid});

// A width the field takes: a whole number of 40 to 255.
static bool width_ok(const std::string& t) {
    char* end = nullptr;
    const long n = std::strtol(t.c_str(), &end, 10);
    return !t.empty() && *end == 0 && n >= 40 && n <= 255;
}

int translate_dialog(std::string* input, std::string* output) {
    PanelWindow p("translate", "Translate", 440, 170);
    if (!p.root()) return 0;
    p.add(nullptr, ControlKind::statictext, {20, 20, 100, 16}, "", "Input file:");
    Control* in = p.add(nullptr, ControlKind::edit, {120, 16, 300, 22}, "input");
    p.add(nullptr, ControlKind::statictext, {20, 50, 100, 16}, "", "Output file:");
    Control* out = p.add(nullptr, ControlKind::edit, {120, 46, 300, 22}, "output");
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
    char tail[80];
    std::snprintf(tail, sizeof tail, ", linesize(%d) translator(zazi2log)", transwid);
    const std::string line = "translate \"" + input + "\" \"" + output + "\"" + tail;
    if (CommandView* v = command_view()) v->submitCommand(line);
}

}  // namespace dorir::shell
