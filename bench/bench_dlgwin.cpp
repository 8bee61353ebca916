// Speed of the dialog windows over the headless window system: (a) a dialog of 15 tabs of 200
// controls (every family) shown and discarded, the window built with all its controls; (b) a
// varlist's list filled over 10,000 variables (a dialog with one varlist shown and
// discarded). The time of every run is printed in milliseconds, one line per benchmark:
// name ms ms ms ...
// Usage: dorir_bench_dlgwin [runs]
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/benchkit.h"
#include "dialogs/seams.h"
#include "shell/seams.h"
#include "winsys/headless/headless.h"
#include "winsys/headless/seams.h"

using namespace benchkit;

// 15 tabs of 200 controls of every family.
static std::string bigfile() {
    static const char* const kinds[] = {"CHECKBOX", "EDIT",    "SPINNER", "VARLIST", "TEXT",  "COMBOBOX", "LISTBOX",
                                        "BROWSE",   "EXP",     "COLOR",   "BUTTON",  "FRAME", "GROUPBOX", "TEXTBOX"};
    std::string f = "VERSION 10\nPOSITION . . 600 400\nOK ok1\nCANCEL can1\nSUBMIT sub1\n";
    for (int t = 0; t < 15; t++) {
        f += "DIALOG tab" + std::to_string(t) + ", tabtitle(\"Tab " + std::to_string(t) + "\")\nBEGIN\n";
        for (int c = 0; c < 198; c++) {
            const std::string k = kinds[c % 14];
            f += "  " + k + " c" + std::to_string(c) + " 10 +20 200 ., label(\"Control " + std::to_string(c) + "\")";
            if (k == "COMBOBOX" || k == "LISTBOX") f += " contents(rows)";
            f += "\n";
        }
        f += "  RADIO r1 10 +20 100 ., first label(\"a\")\n  RADIO r2 10 +20 100 ., last label(\"b\")\n";
        f += "END\n";
    }
    f += "LIST rows\nBEGIN\n  a\n  b\n  c\nEND\n";
    return f;
}

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::atoi(argv[1]) : 5;
    char dir[] = "/tmp/dorir_bench_dlgwinXXXXXX";
    if (!mkdtemp(dir) || chdir(dir) != 0) return 1;
    if (!writefile("big.dlg", bigfile()) ||
        !writefile("vl.dlg", "VERSION 10\nPOSITION . . 300 100\nDIALOG main\nBEGIN\n  VARLIST vl 10 10 200 .\nEND\n") ||
        !writefile("vars.do", "set obs 1\nforvalues i = 1/10000 {\n    quietly generate byte v`i' = 1\n}\n"))
        return 1;
    // The window-system floors fill their hooks first, as DorirWX does.
    dorir::install_dialogs();
    dorir::install_shell_floor();
    dorir::install_winsys_headless();
    if (!boot()) return 1;
    dorir::dorir_console = 0;
    dorir::winsys::install_headless();
    dorir::install_headlesscmd();
    if (command("global S_ADO \".\"") || command("set maxvar 12000") || command("run vars.do")) return 1;
    std::vector<double> big, vl;
    for (int r = 0; r < runs; r++) {
        big.push_back(timed("_dialog show big"));
        if (command("_dialog discard")) return 1;
        vl.push_back(timed("_dialog show vl"));
        if (command("_dialog discard")) return 1;
    }
    for (const char* f : {"big.dlg", "vl.dlg", "vars.do"}) std::remove(f);
    if (chdir("/") == 0) rmdir(dir);
    show("show15x200", big);
    show("varlist1e4", vl);
    return 0;
}
