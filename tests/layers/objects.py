#!/usr/bin/python3
"""The object check (scripts/check-layers.sh --objects BUILD) on builds made up here, of a copy of
the tree at a path with a blank in it: it fails on a build that maps none of the tree's sources
(an empty compile_commands.json, and the build of another clone) and on one that leaves a source
out, naming it; it reads a whole build (without the Qt backend too) and passes it, saying how many
objects it read; and it names each fault planted in a few objects compiled here from planted
sources of the copy, with their debug information and the compiler's dependency records, the
other sources mapped to an empty object:

- an object that refers to a symbol of a higher floor;
- one that defines a function that a header of a lower floor declares (as an object that calls it
  saw it; but another overload of its name), and a function declared after an attribute
  ([[nodiscard]]) in an engine header and defined in commands/;
- a handler declared in an engine header (after an attribute), as a table of handlers that reads
  it after engine/kernel/handlers.h saw it;
- an include of the kernel from the data floor written from the includer's own folder
  ("../kernel/dispatch.h"), and Cairo and Qt reached from the dialogs' folder;
- a static initialiser (static const auto registered = [] { ... }();) and a constructor function
  ([[gnu::constructor]], run from .init_array) that fill a hook of another file;
- toolkit types in objects outside winsys/qt and the painter (their debug information): Cairo's
  and Pango's structs behind an alias and a typedef of a header, a Qt class behind a forward
  declaration and an alias, a short Qt class declared in a source, each named where it is
  written;
- an include of the kernel through a macro in a header of the data floor, named at the header
  rather than at the sources that include it;
- links that no include shows: a weak default ([[gnu::weak]]) of the data floor that a kernel
  file overrides (but an inline function of a header both use, weak in each), a weak definition
  of the kernel that the data floor calls, and a kernel function that the data floor looks up by
  its name with dlsym (but the plug-in loader, compiled as the tree has it), and a static
  initialiser that calls another file's weak function and fills its weak hook;
- a lower floor's registry filled from static initialisers through the inline functions of its
  header (a static of an inline function, at -O0 and at -O2; an inline array and count at -O2;
  an inline vector at -O0), counted by the structure count static-registrations, beside an
  object that only constructs the header's inline string;
- an include of the kernel through a macro that a header of another ending (.hh) defines;
- a new folder of the window-system layer that its recursive glob builds, and one of the shell
  that no glob builds, each named with the rule of a new folder;
and the resetters' check (scripts/check-resets.sh BUILD) on such builds: it fails on a build that
maps none of the sources, passes a whole one and names a variable that a file's resetter leaves
out (its resetter naming some of the file's variables only), a thread-local one it leaves out, a
function-static thread-local one, a function static of the window-system program (dorirwx/),
variables of the names the resetter gives in a namespace of their own and as a class's static
member (the names compared whole), an instance of a variable template that the resetter leaves
out and one it spells otherwise than the compiler (but one it names), and an inline variable of a
header that no resetter names, once at the header (but one the resetter of a source including
the header names), a variable that only the release of its file's resetter uses, the function
statics of a file with variables and no resetter (one listed in scripts/reset-kept.txt, which is
no note, and one not), and passes the registrations above with their lines of
scripts/reset-kept.txt.

    tests/layers/objects.py TOP
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import treecopy  # noqa: E402
import ending  # noqa: E402

ROOTS = ("engine", "vuro", "commands", "console", "winsys", "shell", "dialogs", "dorirwx")
COPIED = list(ROOTS) + ["include", "scripts", "README.md", "docs"]
QT = "/usr/include/x86_64-linux-gnu/qt6"

# Sources planted in the copy, compiled into the objects of the cases below: {source: text}.
PLANTED = {
    # The command table's view of the handlers (the check reads their declarations from it), and
    # a static initialisation of the check's own kind: the reset of a file.
    "commands/kernel/cmdtabcmds.cpp": '#include "engine/kernel/handlers.h"\n'
                                      "namespace dorir { extern int (*const plantedrows[])();\n"
                                      "int (*const plantedrows[])() = {summariz, sort};\n"
                                      "int plantedtable() { return 0; } }\n",
    "engine/data/debughook.cpp": '#include "engine/data/debughook.h"\n#include "engine/base/reset.h"\n'
                                 "namespace dorir {\nint (*debug_term_hook)() = nullptr;\n"
                                 "static const resetter reset_here({});\n}\n",
    # A kernel object that defines a function, and a data object that calls it.
    "engine/kernel/plantup.cpp": "namespace dorir { int planted_up() { return 1; } }\n",
    "engine/data/plantuse.cpp": "namespace dorir { int planted_up(); int planted_use() { return planted_up(); } }\n",
    # A function of the output floor's header defined on the kernel's, and another overload of a
    # name a lower header declares (the text records' getrec beside that of the dataset file's
    # readers), which is none.
    "engine/kernel/dispatch.cpp": '#include "engine/output/spout.h"\nnamespace dorir { int dupblnk(int n) { return n; } }\n',
    "engine/kernel/dispatchuse.cpp": '#include "engine/output/spout.h"\nnamespace dorir { int plantdup() { return dupblnk(1); } }\n',
    "engine/files/text/records.cpp": '#include "engine/files/text/records.h"\n'
                                     "namespace dorir { int getrec(recbufdf*, int) { return 0; } }\n",
    # Declarations after an attribute: a service of an engine header defined in commands/ (and
    # called by another handler file, which sees it declared there), and a handler declared in an
    # engine header that a table of handlers reads last (the debug information names the last
    # declaration before a use).
    "engine/data/sortplant.h": "#pragma once\nnamespace dorir {\n[[nodiscard]] int sortplant_a(int n);\n"
                               "[[nodiscard]] int summariz();\n}  // namespace dorir\n",
    "commands/data/sortcmd.cpp": '#include "engine/data/sortplant.h"\nnamespace dorir { int sortplant_a(int n) { return n; } }\n',
    "commands/data/plantcallcmd.cpp": '#include "engine/data/sortplant.h"\n'
                                      "namespace dorir { int plantcall() { return sortplant_a(2); } }\n",
    "commands/kernel/plantrowscmds.cpp": '#include "engine/kernel/handlers.h"\n#include "engine/data/sortplant.h"\n'
                                         "namespace dorir { int (*plantedrows2[])() = {summariz};\n"
                                         "int plantrows() { return 0; } }\n",
    # Includes the compiler resolves: one from the includer's folder, the toolkits' headers.
    "engine/data/sort.cpp": '#include "../kernel/dispatch.h"\nnamespace dorir { int plantedsort() { return 0; } }\n',
    "dialogs/dlgpanels.cpp": "#include <cairo/cairo.h>\nnamespace dorir { int plantedpanels() { return 0; } }\n",
    "dialogs/dlgwindow.cpp": "#include <QtCore/qglobal.h>\nnamespace dorir { int plantedwindow() { return 0; } }\n",
    # A variable of a file that its resetter does not name.
    "engine/data/clock.cpp": '#include "engine/base/reset.h"\nnamespace dorir {\nint leap = 0;\nint finder = 0;\n'
                             "int planted_new = 0;\nconst resetter reset_here({leap, finder});\n}\n",
    # A hook filled from a static initialiser.
    "console/termcap.cpp": '#include "engine/data/debughook.h"\nnamespace dorir {\nstatic int list_term() { return 0; }\n'
                           "static const auto registered = [] { debug_term_hook = list_term; return true; }();\n}\n",
    # A hook filled from a constructor function, which the object's .init_array runs, its
    # install function left empty.
    "console/terminal.cpp": '#include "engine/data/debughook.h"\nnamespace dorir {\nstatic int list_term() { return 0; }\n'
                            "[[gnu::constructor]] static void early_termcap() { debug_term_hook = list_term; }\n"
                            "void install_termcap() {}\n}\n",
    # A thread-local variable at namespace level that the file's resetter leaves out, a
    # function-static thread-local one, and a function static of the window-system program.
    "engine/data/drop.cpp": '#include "engine/base/reset.h"\nnamespace dorir {\nint dropped = 0;\n'
                            "thread_local int planted_tl = 0;\nconst resetter reset_here({dropped});\n"
                            "int planteddrop() { return ++planted_tl + dropped; }\n}\n",
    "engine/data/varchange.cpp": "namespace dorir { int plantedchange() { thread_local int planted_fs = 0; return ++planted_fs; } }\n",
    "dorirwx/wxsetup.cpp": "namespace dorir { int wxplanted() { static int calls = 0; return ++calls; } }\n",
    # Toolkit types behind an alias, a forward declaration and a typedef in headers outside the
    # toolkits' folders, and a short name of Qt declared in a source: the debug information of
    # the objects that use them holds their names.
    "engine/graphics/gi.h": "#pragma once\nstruct _cairo;\nnamespace dorir {\nusing gcontext = _cairo*;\n"
                            "int gi_planted(gcontext c);\n}  // namespace dorir\n",
    "engine/graphics/gi.cpp": '#include "engine/graphics/gi.h"\nnamespace dorir { int gi_planted(gcontext c) { return c != nullptr; } }\n',
    "engine/files/fileio.h": "#pragma once\nclass QIODevice;\nnamespace dorir {\nusing iodevice = QIODevice*;\n"
                             "int fileio_planted(iodevice d);\n}  // namespace dorir\n",
    "engine/files/fileio.cpp": '#include "engine/files/fileio.h"\n'
                               "namespace dorir { int fileio_planted(iodevice d) { return d != nullptr; } }\n",
    "shell/wininfo.h": "#pragma once\ntypedef struct _PangoLayout textlayout;\n"
                       "namespace dorir { int wininfo_planted(textlayout* l); }\n",
    "shell/wininfo.cpp": '#include "shell/wininfo.h"\nnamespace dorir { int wininfo_planted(textlayout* l) { return l != nullptr; } }\n',
    "shell/findbar.cpp": "class QPen;\nnamespace dorir { int findbar_planted(QPen* p) { return p != nullptr; } }\n",
    # An include of the kernel through a macro in a header of the data floor, which two sources
    # include.
    "engine/data/sort.h": '#pragma once\n#define H "engine/kernel/dispatch.h"\n#include H\n',
    "engine/data/dataset.cpp": '#include "engine/data/sort.h"\nnamespace dorir { int planteddataset() { return 0; } }\n',
    "engine/data/dm.cpp": '#include "engine/data/sort.h"\nnamespace dorir { int planteddm() { return 0; } }\n',
    # Names the resetters' check reads whole: a file whose resetter names seed and drawbase, which
    # also has a seed in a namespace of its own and a drawbase that is a class's static member;
    # and one whose resetter names instances of a variable template, one as the compiler spells
    # it and one otherwise (unsigned for unsigned int), and leaves a third out.
    "engine/data/vlabel.cpp": '#include "engine/base/reset.h"\n#include "engine/base/base.h"\nnamespace dorir {\n'
                              "i32 seed = 0;\ni32 drawbase = 0;\nnamespace idx { i32 seed = 0; }\n"
                              "struct drawmemo { static i32 drawbase; };\ni32 drawmemo::drawbase = 0;\n"
                              "static const resetter reset_here({seed, drawbase});\n"
                              "i32 plantedvl() { return seed + drawbase + idx::seed + drawmemo::drawbase; }\n}\n",
    "engine/data/labfmt.cpp": '#include "engine/base/reset.h"\nnamespace dorir {\n'
                              "template <typename T> T lastkey = T();\nint labuses = 0;\n"
                              "static const resetter reset_here({labuses, lastkey<double>, lastkey<unsigned>});\n"
                              "int plantedlab() { return int(lastkey<double> + lastkey<unsigned>) + lastkey<int> + labuses; }\n"
                              "}\n",
    # An inline variable of a header that a service and a handler include, no resetter naming
    # it; and another that the resetter of one of the sources including its header names.
    "engine/data/sortpass.h": "#pragma once\nnamespace dorir { inline int sortpasses = 0; }\n",
    "engine/data/caldate.cpp": '#include "engine/base/reset.h"\n#include "engine/data/sortpass.h"\nnamespace dorir {\n'
                               "int calls = 0;\nstatic const resetter reset_here({calls});\n"
                               "int plantedcal() { return ++sortpasses + calls; }\n}\n",
    "commands/data/listcmd.cpp": '#include "engine/data/sortpass.h"\nnamespace dorir { int plantedlist() { return sortpasses; } }\n',
    "engine/data/vlpass.h": "#pragma once\nnamespace dorir { inline int vlpasses = 0; }\n",
    "engine/data/chars.cpp": '#include "engine/base/reset.h"\n#include "engine/data/vlpass.h"\nnamespace dorir {\n'
                             "static const resetter reset_here({vlpasses});\nint plantedchars() { return ++vlpasses; }\n}\n",
    "commands/data/inspectcmd.cpp": '#include "engine/data/vlpass.h"\nnamespace dorir { int plantedinspect() { return vlpasses; } }\n',
    # Links that no include shows: a weak default on the data floor that a kernel file overrides
    # (both reaching an inline function of a data header, which is weak in each and no link), a
    # weak definition of the kernel called from the data floor (beside one that the data floor
    # overrides, which its call does not reach), and a kernel function looked up by its name
    # from the data floor.
    "engine/data/resultsinline.h": "#pragma once\nnamespace dorir { inline int results_inline(int n) { return n + 1; } }\n",
    "engine/data/results.cpp": '#include "engine/data/resultsinline.h"\nnamespace dorir {\n'
                               "[[gnu::weak]] int results_default() { return 0; }\n"
                               "int plantedresults() { return results_default() + results_inline(1); }\n}\n",
    "engine/kernel/keyio.cpp": '#include "engine/data/resultsinline.h"\n'
                               "namespace dorir { int results_default() { return results_inline(2); } }\n",
    "engine/kernel/loops.cpp": "namespace dorir {\n[[gnu::weak]] int loops_weak() { return 2; }\n"
                               "[[gnu::weak]] int loops_other() { return 3; }\n}\n",
    "engine/data/scalars.cpp": "namespace dorir {\nint loops_weak();\nint loops_other();\n"
                               "int plantedscalars() { return loops_weak() + loops_other(); }\n}\n",
    "engine/data/fmtcheck.cpp": "namespace dorir { int loops_other() { return 4; } }\n",
    "engine/kernel/macfcn.cpp": 'extern "C" int dorir_macfcn_by_name() { return 3; }\n',
    "engine/data/objnames.cpp": "#include <dlfcn.h>\nnamespace dorir {\nint plantedobjnames() {\n"
                                '    return dlsym(RTLD_DEFAULT, "dorir_macfcn_by_name") != nullptr;\n}\n}\n',
    # A static initialiser that calls another file's weak function and fills its weak hook.
    "engine/data/vartype.cpp": "namespace dorir {\n[[gnu::weak]] int early_weak() { return 1; }\n"
                               "[[gnu::weak]] int (*weak_hook)() = nullptr;\n}\n",
    "console/session.cpp": "namespace dorir {\nint early_weak();\nextern int (*weak_hook)();\n"
                           "static int list_session() { return 0; }\n"
                           "static const int got = [] { weak_hook = list_session; return early_weak(); }();\n"
                           "int plantedsession() { return got; }\n}\n",
}
# A registry of a lower floor that inline functions of its header fill (a static of an inline
# function, an inline array and count, an inline vector), beside an inline string that every
# object including the header constructs; higher files fill it from static initialisers, with the
# tree's resetter and the lines of scripts/reset-kept.txt that the resetters' check asks for.
REGISTRY = ("#pragma once\n#include <string>\n#include <vector>\nnamespace dorir {\nusing sortfn = void (*)();\n"
            "inline std::vector<sortfn>& sort_registry() { static std::vector<sortfn> steps; return steps; }\n"
            "inline bool register_sort(sortfn f) { sort_registry().push_back(f); return true; }\n"
            "inline sortfn sort_slots[4] = {};\ninline int sort_nslots = 0;\n"
            "inline bool register_slot(sortfn f) { sort_slots[sort_nslots++] = f; return true; }\n"
            "inline std::vector<sortfn> sort_list;\n"
            "inline bool register_list(sortfn f) { sort_list.push_back(f); return true; }\n"
            "inline std::string sort_title = \"sort\";\n}  // namespace dorir\n")


def registering(call):
    return ('#include "engine/base/reset.h"\n#include "engine/data/sortreg.h"\nnamespace dorir {\n'
            f"static void list_sort() {{}}\nstatic const bool registered = {call}(list_sort);\n"
            "static const resetter reset_here({});\nint plantedreg() { return registered; }\n}\n")


PLANTED.update({
    "engine/data/sortreg.h": REGISTRY,
    "console/sortreg.cpp": registering("register_sort"),
    "console/sortregopt.cpp": registering("register_sort"),
    "console/sortslot.cpp": registering("register_slot"),
    "console/sortlist.cpp": registering("register_list"),
    "console/sortname.cpp": '#include "engine/data/sortreg.h"\nnamespace dorir { int plantedname() { return int(sort_title.size()); } }\n',
    # A header of another ending than .h that includes the kernel through a macro a header of
    # another ending defines.
    "engine/data/sortkeys.hh": '#pragma once\n#define SORTKEYS_H "engine/kernel/dispatch.h"\n',
    "engine/data/sortkeys.hpp": '#pragma once\n#include "engine/data/sortkeys.hh"\n#include SORTKEYS_H\n',
    "engine/data/sortkeys.cpp": '#include "engine/data/sortkeys.hpp"\nnamespace dorir { int plantedkeys() { return 0; } }\n',
    # A variable used only by the release of its file's resetter, which the resetter's list does not
    # name.
    "engine/data/sorttrace.cpp": '#include <cstdio>\n#include "engine/base/reset.h"\nnamespace dorir {\nint sortdepth = 0;\n'
                                 "bool sorttrace = false;\n"
                                 'static const resetter reset_here({sortdepth}, [] { if (sorttrace) fputs("sort: reset\\n", stderr); });\n'
                                 "int plantedtrace() { return sortdepth + sorttrace; }\n}\n",
    # A file with variables and no resetter, whose function statics are one listed in
    # scripts/reset-kept.txt and one not.
    "engine/data/sortcache.cpp": "namespace dorir {\nint sortcalls = 0;\nint plantedcache() { static int memo = 0; return ++memo; }\n"
                                 "int plantedfresh() { static int fresh = 0; return ++fresh + sortcalls; }\n}\n",
})
# The sources compiled optimised (-O2), where the inline functions are inlined into the static
# initialisation.
OPTIMISED = ("console/sortregopt.cpp", "console/sortslot.cpp")
REGISTERING = ("console/sortreg.cpp", "console/sortregopt.cpp", "console/sortslot.cpp", "console/sortlist.cpp")
# What the resetters' check asks of the planted sources, as their author would list it.
KEPT = ("console/sortreg.cpp\tdorir::sort_registry()::steps", "console/sortreg.cpp\tdorir::registered",
        "console/sortregopt.cpp\tdorir::sort_registry()::steps", "console/sortregopt.cpp\tdorir::registered",
        "console/sortslot.cpp\tdorir::registered", "console/sortlist.cpp\tdorir::registered",
        "engine/data/sortreg.h\tdorir::sort_slots", "engine/data/sortreg.h\tdorir::sort_nslots",
        "engine/data/sortreg.h\tdorir::sort_list", "engine/data/sortreg.h\tdorir::sort_title[abi:cxx11]",
        "engine/data/sortcache.cpp\tdorir::plantedcache()::memo")
BASE = ("commands/kernel/cmdtabcmds.cpp", "engine/data/debughook.cpp")
# Sources compiled as the tree has them: the plug-in loader, whose lookups by name are its work.
REAL = ("engine/net/plugin.cpp",)


def sources(top):
    out = []
    for r in ROOTS:
        for d, _, fs in os.walk(os.path.join(top, r)):
            out += [os.path.relpath(os.path.join(d, f), top) for f in fs if f.endswith((".cpp", ".c"))]
    return sorted(out)


def main():
    ending.end_in_order_on_signals()
    top = os.path.abspath(sys.argv[1])
    cxx = shutil.which("c++") or shutil.which("g++")
    if not cxx:
        print("no C++ compiler on the PATH")
        return 1
    bad = 0
    with tempfile.TemporaryDirectory(prefix="dorir objects.") as tmp:
        tree = os.path.join(tmp, "a tree")
        treecopy.copy(top, tree, COPIED)
        objs = {}

        def compile_(name, src, extra=()):
            o = os.path.join(tmp, "objs", name + ".o")
            os.makedirs(os.path.dirname(o), exist_ok=True)
            subprocess.run([cxx, "-std=c++20", "-g", "-O0", "-fPIC", "-MD", "-MF", o + ".d", "-I", tree, *extra, "-c", src,
                            "-o", o], check=True)
            return o

        with open(os.path.join(tmp, "none.cpp"), "w") as f:
            f.write("")
        objs["none"] = compile_("none", os.path.join(tmp, "none.cpp"))
        for rel, text in PLANTED.items():
            with open(os.path.join(tree, rel), "w") as f:
                f.write(text)
        with open(os.path.join(tree, "scripts/reset-kept.txt"), "a") as f:
            f.write("".join(line + "\n" for line in KEPT))
        every = sources(tree)
        for rel in REAL:
            objs[rel] = compile_(rel.replace("/", "_"), os.path.join(tree, rel))
        for rel in PLANTED:
            if rel.endswith(".cpp"):
                extra = (["-I", QT] if "qglobal" in PLANTED[rel] else []) + (["-O2"] if rel in OPTIMISED else [])
                objs[rel] = compile_(rel.replace("/", "_"), os.path.join(tree, rel), extra)
        # A copy of the tree with new folders: one of the window-system layer, which its recursive
        # glob builds, and one of the shell, which no glob builds.
        grown = os.path.join(tmp, "a grown tree")
        treecopy.copy(tree, grown, COPIED)
        for rel in ("winsys/stats/mean.cpp", "shell/stats/varsummary.cpp"):
            os.makedirs(os.path.dirname(os.path.join(grown, rel)), exist_ok=True)
            with open(os.path.join(grown, rel), "w") as f:
                f.write("namespace dorir { int plantedstats() { return 0; } }\n")

        def build(name, files, root=tree, planted=()):
            """A build folder whose compile_commands.json maps files (paths below root) to objects,
            each a copy of the object compiled from its planted source (planted and BASE ones) or
            of the empty one, with its dependency record beside it."""
            b = os.path.join(tmp, name)
            os.makedirs(os.path.join(b, "o"))
            entries = []
            for k, rel in enumerate(files):
                o = os.path.join("o", f"{k}.o")
                obj = objs[rel] if rel in planted or rel in BASE or rel in REAL else objs["none"]
                shutil.copy(obj, os.path.join(b, o))
                shutil.copy(obj + ".d", os.path.join(b, o + ".d"))
                entries.append({"directory": b, "file": os.path.join(root, rel),
                                "command": f"c++ -c {os.path.join(root, rel)} -o {o}"})
            with open(os.path.join(b, "compile_commands.json"), "w") as f:
                json.dump(entries, f)
            return b

        cases = [
            ("an empty list", build("empty", []), 1, "maps none of the"),
            ("the build of another clone", build("other", every, root=os.path.join(tmp, "other clone")), 1,
             "maps none of the"),
            ("a build that leaves a source out", build("part", [s for s in every if s != "engine/data/sort.cpp"]), 1,
             "engine/data/sort.cpp: no object in"),
            ("a whole build", build("whole", every), 0, f"({len(every)} objects of {len(every)} sources read"),
            ("a whole build without the Qt backend", build("noqt", [s for s in every if not s.startswith("winsys/qt/")]),
             0, "objects of"),
            ("an object that refers to a higher floor",
             build("upward", every, planted=("engine/kernel/plantup.cpp", "engine/data/plantuse.cpp")), 1,
             "engine/data/plantuse.cpp: refers to dorir::planted_up(), defined in engine/kernel/plantup.cpp "
             "(floor 'kernel' above 'data')"),
            ("a function of a lower floor's header defined above it",
             build("offfloor", every, planted=("engine/kernel/dispatch.cpp", "engine/kernel/dispatchuse.cpp",
                                               "engine/files/text/records.cpp")), 1,
             "engine/kernel/dispatch.cpp: defines dupblnk, declared in engine/output/spout.h:", "getrec"),
            ("a function declared after an attribute in an engine header and defined in commands/",
             build("nodiscard", every, planted=("commands/data/sortcmd.cpp", "commands/data/plantcallcmd.cpp")), 1,
             "commands/data/sortcmd.cpp: defines sortplant_a, declared in engine/data/sortplant.h:3, an engine header"),
            ("a handler declared in an engine header",
             build("handler", every, planted=("commands/kernel/plantrowscmds.cpp",)), 1,
             "engine/data/sortplant.h:4: declares summariz, a handler"),
            ("an include of the kernel from the data floor's folder",
             build("relative", every, planted=("engine/data/sort.cpp",)), 1,
             "engine/data/sort.cpp:1: includes engine/kernel/dispatch.h from floor 'kernel' above 'data'"),
            ("Cairo reached from the dialogs' folder", build("cairo", every, planted=("dialogs/dlgpanels.cpp",)), 1,
             "dialogs/dlgpanels.cpp: reaches /usr/include/cairo/cairo.h, a header of Cairo, Pango or GLib"),
            ("Qt reached from the dialogs' folder", build("qt", every, planted=("dialogs/dlgwindow.cpp",)), 1,
             "dialogs/dlgwindow.cpp: reaches Qt's header"),
            ("a hook filled from a static initialiser", build("registered", every, planted=("console/termcap.cpp",)), 1,
             "console/termcap.cpp: its static initialisation fills the hook dorir::debug_term_hook, defined in "
             "engine/data/debughook.cpp"),
            ("a hook filled from a constructor function", build("constructor", every, planted=("console/terminal.cpp",)),
             1, "console/terminal.cpp: its static initialisation fills the hook dorir::debug_term_hook, defined in "
             "engine/data/debughook.cpp"),
            ("Cairo's struct behind an alias in a header", build("cairotype", every, planted=("engine/graphics/gi.cpp",)), 1,
             "engine/graphics/gi.h:2: names _cairo, of Cairo or Pango, outside the painter, winsys/painter.cpp (read in "
             "the debug information of the object of engine/graphics/gi.cpp)"),
            ("a Qt class behind a forward declaration and an alias in a header",
             build("qttype", every, planted=("engine/files/fileio.cpp",)), 1,
             "engine/files/fileio.h:2: names QIODevice, of Qt, outside winsys/qt (read in the debug information of the "
             "object of engine/files/fileio.cpp)"),
            ("Pango's struct behind a typedef in a header", build("pangotype", every, planted=("shell/wininfo.cpp",)), 1,
             "shell/wininfo.h:2: names _PangoLayout, of Cairo or Pango, outside the painter, winsys/painter.cpp (read in "
             "the debug information of the object of shell/wininfo.cpp)"),
            ("a short Qt class declared in a source", build("shortqt", every, planted=("shell/findbar.cpp",)), 1,
             "shell/findbar.cpp:1: names QPen, of Qt, outside winsys/qt"),
            ("an include of a higher floor through a macro, named at the header that holds it",
             build("macro", every, planted=("engine/data/dataset.cpp", "engine/data/dm.cpp")), 1,
             "engine/data/sort.h:3: includes engine/kernel/dispatch.h from floor 'kernel' above 'data' (through the "
             "macro H)", "engine/data/dataset.cpp: reaches", "engine/data/dm.cpp: reaches"),
            ("a static initialiser that calls another file's weak function and fills its weak hook",
             build("weakinit", every, planted=("engine/data/vartype.cpp", "console/session.cpp")), 1,
             ("console/session.cpp: its static initialisation calls dorir::early_weak(), defined in "
              "engine/data/vartype.cpp", "console/session.cpp: its static initialisation reaches the variable "
              "dorir::weak_hook, defined in engine/data/vartype.cpp")),
            ("a weak default of the data floor that a kernel file overrides",
             build("weakdefault", every, planted=("engine/data/results.cpp", "engine/kernel/keyio.cpp")), 1,
             "engine/data/results.cpp: defines dorir::results_default() weak, overridden by the definition in "
             "engine/kernel/keyio.cpp (floor 'kernel' above 'data')", "results_inline"),
            ("a weak definition of the kernel called from the data floor, beside one the data floor overrides",
             build("weakcalled", every, planted=("engine/kernel/loops.cpp", "engine/data/scalars.cpp",
                                                 "engine/data/fmtcheck.cpp")), 1,
             "engine/data/scalars.cpp: refers to dorir::loops_weak(), a weak definition in engine/kernel/loops.cpp "
             "(floor 'kernel' above 'data')", "loops_other"),
            ("a kernel function looked up by its name from the data floor, beside the plug-in loader",
             build("lookup", every, planted=("engine/kernel/macfcn.cpp", "engine/data/objnames.cpp")), 1,
             "engine/data/objnames.cpp: looks up dorir_macfcn_by_name by its name (dlsym), defined in "
             "engine/kernel/macfcn.cpp (floor 'kernel' above 'data')", "engine/net/plugin.cpp"),
        ]
        cases += [
            ("an include of the kernel through a macro that a header of another ending defines",
             build("endings", every, planted=("engine/data/sortkeys.cpp",)), 1,
             "engine/data/sortkeys.hpp:3: includes engine/kernel/dispatch.h from floor 'kernel' above 'data' (through the "
             "macro SORTKEYS_H)", "cannot resolve"),
            ("a lower floor's registry filled from static initialisers through the inline functions of its header, "
             "unoptimised and optimised, beside an object that constructs the header's inline string",
             build("registry", every, planted=REGISTERING + ("console/sortname.cpp",)), 1,
             tuple(f"console/{f}.cpp: its static initialisation reaches the variable dorir::{v}, defined in "
                   f"engine/data/sortreg.h:{n} (a variable of an inline function or an inline variable of that header, "
                   "which every object including it holds)"
                   for f, v, n in (("sortreg", "sort_registry()::steps", 6), ("sortregopt", "sort_registry()::steps", 6),
                                   ("sortslot", "sort_slots", 8), ("sortslot", "sort_nslots", 9),
                                   ("sortlist", "sort_list", 11))),
             "console/sortname.cpp", "sort_title"),
        ]
        layers = ["scripts/check-layers.sh", "--objects"]
        resets = ["scripts/check-resets.sh"]
        cases = [(layers,) + c for c in cases] + [
            (resets, "a whole build, for the resetters", build("wholeresets", every), 0, ""),
            (resets, "an empty list, for the resetters", build("emptyresets", []), 1, "maps none of the"),
            (resets, "a variable of a file that its resetter does not name",
             build("unnamed", every, planted=("engine/data/clock.cpp",)), 1,
             "engine/data/clock.cpp: its resetter does not name dorir::planted_new, so engine_reset() leaves it"),
            (resets, "a thread-local variable of a file that its resetter does not name",
             build("threadlocal", every, planted=("engine/data/drop.cpp",)), 1,
             "engine/data/drop.cpp: its resetter does not name dorir::planted_tl, so engine_reset() leaves it"),
            (resets, "a function-static thread-local variable",
             build("threadstatic", every, planted=("engine/data/varchange.cpp",)), 1,
             "engine/data/varchange.cpp: function static not in scripts/reset-kept.txt (scratch, a cache of constants or "
             "a loaded hook?): dorir::plantedchange()::planted_fs"),
            (resets, "a function static of the window-system program",
             build("wxstatic", every, planted=("dorirwx/wxsetup.cpp",)), 1,
             "dorirwx/wxsetup.cpp: function static not in scripts/reset-kept.txt (scratch, a cache of constants or a "
             "loaded hook?): dorir::wxplanted()::calls"),
            (resets, "variables named like those a resetter names, in a namespace of their own and in a class",
             build("qualified", every, planted=("engine/data/vlabel.cpp",)), 1,
             ("engine/data/vlabel.cpp: its resetter does not name dorir::idx::seed, so engine_reset() leaves it",
              "engine/data/vlabel.cpp: its resetter does not name dorir::drawmemo::drawbase, so engine_reset() leaves it"),
             "not name dorir::seed,",
             "not name dorir::drawbase,"),
            (resets, "instances of a variable template that the resetter names, one it does not, and one it spells "
             "otherwise than the compiler does, which the fault tells how to spell",
             build("template", every, planted=("engine/data/labfmt.cpp",)), 1,
             ("engine/data/labfmt.cpp: its resetter does not name dorir::lastkey<int>, so engine_reset() leaves it",
              "does not name dorir::lastkey<unsigned int>, so engine_reset() leaves it as the session left it: name it "
              "there, or list it in scripts/reset-kept.txt (a hook or table filled while the program is loaded, or state "
              "the file's release gives back) (the resetter names dorir::lastkey<unsigned>: write the arguments as they stand "
              "here)"), "not name dorir::lastkey<double>"),
            (resets, "an inline variable of a header that no resetter names, named at the header",
             build("inlinevar", every, planted=("engine/data/caldate.cpp", "commands/data/listcmd.cpp")), 1,
             "engine/data/sortpass.h:2: defines dorir::sortpasses, a variable of static storage in a header (in the "
             "objects of commands/data/listcmd.cpp and 1 more)", "engine/data/caldate.cpp:", "commands/data/listcmd.cpp:"),
            (resets, "an inline variable of a header that the resetter of a source including it names",
             build("inlinenamed", every, planted=("engine/data/chars.cpp", "commands/data/inspectcmd.cpp")), 0, ""),
            (resets, "a variable that only the release of its file's resetter uses",
             build("release", every, planted=("engine/data/sorttrace.cpp",)), 1,
             "engine/data/sorttrace.cpp: its resetter does not name dorir::sorttrace, so engine_reset() leaves it",
             "dorir::sortdepth"),
            (resets, "function statics of a file with variables and no resetter, one of them kept",
             build("noresetter", every, planted=("engine/data/sortcache.cpp",)), 1,
             ("engine/data/sortcache.cpp: variables of static storage without a resetter (engine/base/reset.h): "
              "dorir::sortcalls", "engine/data/sortcache.cpp: function static not in scripts/reset-kept.txt (scratch, a "
              "cache of constants or a loaded hook?): dorir::plantedfresh()::fresh"),
             "lists what no object has: engine/data/sortcache.cpp", "plantedcache()::memo"),
            (resets, "registrations through the inline functions of a lower header, with their lines of "
             "scripts/reset-kept.txt, for the resetters", build("registryresets", every, planted=REGISTERING), 0, ""),
            # The structure count of the static registrations counts each file that registers so.
            (["scripts/structure-counts.sh", "--check", os.path.join(tmp, "registrations.txt"), "--build"],
             "the static registrations through inline functions, counted", build("registrycount", every,
                                                                                 planted=REGISTERING), 1,
             ("static-registrations: 4 is above its limit 0",) + tuple(f"\n  {f}: its static initialisation reaches"
                                                                        for f in REGISTERING)),
        ]
        with open(os.path.join(tmp, "registrations.txt"), "w") as f:
            f.write("static-registrations 0\n")
        # New folders, in a copy of the tree that holds them: one of the window-system layer, which
        # its recursive glob builds, and one of the shell, which no glob builds.
        new_folder = ("is on no floor (add it to floors in scripts/check-layers.sh, the README's map of the folders, the "
                      "list of the floors in docs/layout.md; docs/adding-a-command.md)")
        grown_every = sources(grown)
        cases += [
            ([os.path.join(grown, layers[0]), layers[1]], "a new folder that a recursive glob builds",
             build("globbed", grown_every, root=grown), 1, "winsys/stats/mean.cpp: folder 'winsys/stats' " + new_folder),
            ([os.path.join(grown, layers[0]), layers[1]], "a new folder that no glob builds",
             build("unglobbed", [s for s in grown_every if not s.startswith("shell/stats/")], root=grown), 1,
             ("shell/stats/varsummary.cpp: no object in ", "/compile_commands.json: folder 'shell/stats' " + new_folder)),
        ]
        for check, what, b, status, text, *absent in cases:
            run = subprocess.run(["bash", os.path.join(tree, check[0])] + check[1:] + [b], capture_output=True, text=True)
            out = run.stdout + run.stderr
            texts = text if isinstance(text, tuple) else (text,)
            if (run.returncode != 0) != bool(status) or any(t not in out for t in texts) or any(a in out for a in absent):
                print(f"{what}: exit status {run.returncode}, expected {'a failure' if status else 0} "
                      f"saying {' and '.join(map(repr, texts))}{''.join(f' and not {a!r}' for a in absent)}\n"
                      f"--- output:\n{out}")
                bad = 1
    return bad


if __name__ == "__main__":
    sys.exit(main())
