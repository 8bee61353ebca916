// Speed of the dialog language: (a) parse and build a dialog of 15 tabs of 200 controls each
// (_dialog create, the object dropped after every build), 20 times a run; (b) a 400-line
// PROGRAM of options, option arguments, variable lists and if blocks, run 10,000 times a run
// through the program interpreter. The dialog file is written into a temporary directory that
// becomes the working directory and the ado path. The engine runs as DorirWX runs it. The time
// of every run is printed in milliseconds, one line per benchmark: name ms ms ms ...
// Usage: dorir_bench_dialog [builds] [programs] [runs]
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/benchkit.h"
#include "engine/classes/clsapi.h"
#include "engine/classes/clsstore.h"
#include "engine/dialog/dlgpgm.h"

using namespace benchkit;

// 15 tabs of 200 controls of eight kinds, and the program: 50 times eight lines.
static std::string dialogfile() {
    static const char* const kinds[] = {"CHECKBOX", "EDIT", "SPINNER", "VARLIST", "RADIO", "COMBOBOX", "TEXT", "BROWSE"};
    std::string f = "VERSION 10\nPOSITION . . 600 400\nOK ok1\nCANCEL can1\n";
    for (int t = 0; t < 15; t++) {
        f += "DIALOG tab" + std::to_string(t) + ", tabtitle(\"Tab " + std::to_string(t) + "\")\nBEGIN\n";
        for (int c = 0; c < 200; c++)
            f += std::string("  ") + kinds[c % 8] + " c" + std::to_string(c) + " 10 +20 200 ., label(\"Control " +
                 std::to_string(c) + "\") " + (c % 8 == 6 ? "" : "option(o" + std::to_string(c) + ")") + "\n";
        f += "END\n";
    }
    f += "PROGRAM command\nBEGIN\n  put \"model\"\n";
    for (int i = 0; i < 50; i++) {
        const std::string n = std::to_string(i % 8);
        f += "  varlist [tab0.v" + n + "]\n  if tab0.k" + n + " & !H(tab0.e" + n + ") {\n    optionarg tab0.e" + n +
             "\n  }\n  else {\n    option tab0.k" + n + "\n  }\n  option tab0.k" + n + "\n";
    }
    f += "END\n";
    return f;
}

// The program's controls: a separate small dialog whose first tab holds v0-v7, k0-k7, e0-e7.
static std::string programfile(const std::string& big) {
    std::string f = "VERSION 10\nPOSITION . . 600 400\nDIALOG tab0\nBEGIN\n";
    for (int i = 0; i < 8; i++) {
        const std::string n = std::to_string(i);
        f += "  VARLIST v" + n + " 1 1 1 1\n  CHECKBOX k" + n + " 1 1 1 1, option(k" + n + ")\n  EDIT e" + n +
             " 1 1 1 1, option(e" + n + ")\n";
    }
    f += "END\n" + big.substr(big.find("PROGRAM command"));
    return f;
}

int main(int argc, char** argv) {
    const int builds = argc > 1 ? std::atoi(argv[1]) : 20;
    const long calls = argc > 2 ? std::atol(argv[2]) : 10000;
    const int runs = argc > 3 ? std::atoi(argv[3]) : 5;
    char dir[] = "/tmp/dorir_bench_dialogXXXXXX";
    if (!mkdtemp(dir) || chdir(dir) != 0) return 1;
    const std::string big = dialogfile();
    if (!writefile("big.dlg", big) || !writefile("pg.dlg", programfile(big))) return 1;
    if (!writefile("build.do", "forvalues i = 1/" + std::to_string(builds) +
                                   " {\n    _dialog create big\n    _cls free big_dlg\n    _dialog discard\n}\n"))
        return 1;
    if (!boot()) return 1;
    dorir::dorir_console = 0;
    if (command("global S_ADO \".\"") || command("_dialog create pg")) return 1;
    // Values that take each branch: even controls checked, odd ones filled in.
    for (int i = 0; i < 8; i++) {
        const std::string n = std::to_string(i);
        command(".pg_dlg.tab0.v" + n + ".value = \"x" + n + "\"");
        command(".pg_dlg.tab0.k" + n + ".value = " + std::to_string(i % 2));
        command(".pg_dlg.tab0.e" + n + ".value = \"" + (i % 3 ? "5" : "") + "\"");
    }
    dorir::clskey dialog = dorir::cls_keyofnm("pg_dlg");
    dorir::clskey program = dorir::cls_keyofnm("pg_dlg.command");
    dorir::cls_ptr_drill(&dialog, nullptr, nullptr, nullptr);
    dorir::cls_ptr_drill(&program, nullptr, nullptr, nullptr);
    std::vector<double> build, run;
    std::string cmd, err;
    for (int r = 0; r < runs; r++) {
        build.push_back(timed("run build.do"));
        auto t0 = std::chrono::steady_clock::now();
        for (long i = 0; i < calls; i++)
            if (dorir::runguipgm(&cmd, dorir::PGM_CAPACITY, program, dialog, 1, &err, 0)) return 1;
        auto t1 = std::chrono::steady_clock::now();
        run.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    std::fprintf(stderr, "command: %s\n", cmd.c_str());
    for (const char* f : {"big.dlg", "pg.dlg", "build.do"}) std::remove(f);
    if (chdir("/") == 0) rmdir(dir);
    show("build", build);
    show("program", run);
    return 0;
}
