#!/usr/bin/python3
"""The include check (scripts/check-layers.sh) on a copy of the tree with faults planted in it:
it names each upward include of a service (also one written from the includer's own folder,
"../kernel/dispatch.h"), an include of the commands layer from a floor, a
handler file left on an engine floor, a file of the commands layer that is no handler file, a
handler defined in a service file (also after an unnamed namespace closed by a bare brace), a
row whose handler no source defines, one of the interpreter's own defined in commands/, a handler
declared in an engine header, a function declared in an engine header and defined in commands/
or on a higher floor (but another overload of its name), each of those two declared after an
attribute ([[nodiscard]]), a Qt type in a header and Cairo included in the dialogs' folder, a
name of the kernel's list that is no handler, and the floors listed out of their order in
docs/layout.md and engine/base/reset.cpp, toolkit types behind a forward declaration, an alias or
a typedef in headers (but a toolkit named in a comment or a string), an include of a higher
floor written in angle brackets and one through a macro, a handler declared in a namespace
opened and closed on one line, a service declared with its type and name on lines of their own
and defined in commands/, and a handler defined in a one-line namespace of a service file, and
AUTOMOC turned on outside winsys/qt by any true value (quoted or not, any case, a number, a
variable; set_target_properties, set_property, CMAKE_AUTOMOC), a file of a folder that its table
in docs/layout.md leaves out and a row of a file it no longer holds, hooks (a function pointer,
an array, an alias, an inline one, a record; one in a namespace opened and closed on its line, a
record's static data member, a container of function pointers, a pointer to an interface that a
higher floor implements, one a source defines and a higher file declares extern for itself) that
their floor's seams.h does not list, folders on no floor (under engine/, a subfolder of a floor's
folder, new folders of the window-system layer and of the shell), whose message names where a new
folder is entered, a folder of commands/ that mirrors no engine folder and one of
engine/estimation/ without its row in the README's map, and headers and sources of other endings
(.hpp, .hh, .ipp, .hxx, .cc) read as the build reads them, and nothing else; a handler's include
of a higher floor and a new folder named in the places of the recipe stay allowed.

    tests/layers/planted.py TOP
"""
import os
import re
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import treecopy  # noqa: E402
import ending  # noqa: E402

# What the check reads: the sources, the scripts it runs, the pages it compares.
COPIED = ["engine", "vuro", "commands", "console", "winsys", "shell", "dialogs", "dorirwx", "include",
          "scripts", "sysdir", "tests/unit", "tests/scripts", "tests/wx", "README.md", "docs"]


def plant_include(path, include, angle=False):
    """Puts the include (written in quotes, or in angle brackets) before the file's first include;
    returns its line number."""
    with open(path) as f:
        lines = f.read().split("\n")
    at = next(i for i, l in enumerate(lines) if l.startswith("#include"))
    lines.insert(at, f"#include <{include}>" if angle else f'#include "{include}"')
    with open(path, "w") as f:
        f.write("\n".join(lines))
    return at + 1


def plant_rules(tmp):
    """The house's other rules broken in the copy at tmp, beside what looks like a break and is
    none; returns the lines the check must print."""
    def at(rel):
        return os.path.join(tmp, rel)

    def append(rel, text):
        """Appends lines to a file (made when it is not there); returns the number of the first."""
        old = open(at(rel)).read() if os.path.exists(at(rel)) else ""
        os.makedirs(os.path.dirname(at(rel)), exist_ok=True)
        with open(at(rel), "w") as f:
            f.write(old + text)
        return old.count("\n") + 1

    expected = set()
    # AUTOMOC turned on outside winsys/qt by any true value CMake takes, in any case, quoted or
    # not, through set_target_properties, set_property or CMAKE_AUTOMOC; turned off, named in a
    # comment or a message, or another property, is none.
    on = [("set_target_properties(dorirshell PROPERTIES AUTOMOC TRUE)", "AUTOMOC TRUE on dorirshell"),
          ('set_target_properties(dorirshell PROPERTIES AUTOUIC OFF\n    AUTOMOC "yes")', "AUTOMOC yes on dorirshell"),
          ("set_target_properties(dorirshell PROPERTIES AUTOMOC y)", "AUTOMOC y on dorirshell"),
          ("set_target_properties(dorirshell PROPERTIES AUTOMOC 1)", "AUTOMOC 1 on dorirshell"),
          ("set_target_properties(dorirshell PROPERTIES AUTOMOC [[On]])", "AUTOMOC On on dorirshell"),
          ("set_property(TARGET dorirshell APPEND PROPERTY AUTOMOC 2)", "AUTOMOC 2 on dorirshell"),
          ("SET_PROPERTY(TARGET dorirshell PROPERTY AUTOMOC ${PLANTED_MOC})", "AUTOMOC ${PLANTED_MOC} on dorirshell"),
          ('set(CMAKE_AUTOMOC "true")', "CMAKE_AUTOMOC in set(CMAKE_AUTOMOC true)")]
    off = ["set_target_properties(dorirshell PROPERTIES AUTOMOC OFF AUTOUIC ON)",
           'set_property(TARGET dorirshell PROPERTY AUTOMOC "0")', "set(CMAKE_AUTOMOC No)",
           "# set_target_properties(dorirshell PROPERTIES AUTOMOC ON)", 'message(STATUS "AUTOMOC ON")']
    n = append("shell/CMakeLists.txt", "".join(line + "\n" for line, _ in on) + "".join(line + "\n" for line in off))
    for line, what in on:
        k = n + line.count("\n")
        expected.add(f"shell/CMakeLists.txt:{k}: AUTOMOC outside winsys/qt ({what})")
        n += line.count("\n") + 1
    # A file of a tabled folder that its table in docs/layout.md leaves out, and a row of a file
    # the folder no longer holds; a file of a folder without a table, and one of the table of a
    # subfolder, are none.
    append("shell/varstats.cpp", "// planted\n")
    expected.add("shell/varstats.cpp: a file of shell/ that the table of shell/ in docs/layout.md does not name (each "
                 "file of a tabled folder has its row)")
    os.remove(at("shell/recent.cpp"))
    row = next(k for k, l in enumerate(open(at("docs/layout.md")).read().split("\n"), 1) if l.startswith("| `recent.h`"))
    expected.add(f"docs/layout.md:{row}: the table of shell/ names recent.cpp, which shell/ does not hold")
    append("engine/data/plantedtable.cpp", "// planted\n")
    # Hooks declared and filled by an install function but listed in no seams.h: a function
    # pointer, an array of them, one through an alias, an inline one, a record of function
    # pointers and a std::function; a plain variable, a function that takes a function pointer, a
    # record of data, a constant table and a hook its floor lists are none.
    n = append("engine/data/plantedhook.h",
               "#pragma once\nnamespace dorir {\n"
               "extern int (*planted_hook)(int n);\n"
               "extern void (*planted_steps[4])();\n"
               "using plantedfn = void (*)(const char* text);\n"
               "extern plantedfn planted_alias;\n"
               "inline int (*planted_inline)() = nullptr;\n"
               "struct plantedhooksdf {\n    int (*open)(int);\n    void (*close)();\n};\n"
               "extern plantedhooksdf plantedhooks;\n"
               "extern int planted_plain;\n"
               "extern int planted_call(int (*each)(int));\n"
               "struct planteddatadf {\n    int n;\n    int (*cmp)(int, int);\n    double x;\n};\n"
               "extern planteddatadf planteddata;\n"
               "extern int (*planted_listed)(int);\n"
               "extern std::function<void(int)> planted_function;\n"
               "inline constexpr int (*planted_table[])(int) = {nullptr};\n"
               "}  // namespace dorir\n")
    for k, name in ((2, "planted_hook"), (3, "planted_steps"), (5, "planted_alias"), (6, "planted_inline"),
                    (11, "plantedhooks"), (21, "planted_function")):
        expected.add(f"engine/data/plantedhook.h:{n + k}: declares the hook {name}, which engine/data/seams.h does not list "
                     "(each floor lists the hooks it declares in its seams.h)")
    append("engine/kernel/plantedinstall.cpp", '#include "engine/data/plantedhook.h"\nnamespace dorir {\n'
                                               "static int plantedopen(int n) { return n; }\n"
                                               "void install_planted() { planted_hook = plantedopen; }\n}\n")
    with open(at("engine/data/seams.h")) as f:
        text = f.read()
    m = re.search(r"#define DORIR_DATA_SEAMS\(X\)[^\n]*\n", text)
    assert m, "engine/data/seams.h no longer has its list DORIR_DATA_SEAMS"
    with open(at("engine/data/seams.h"), "w") as f:
        f.write(text[:m.start()] + "// planted_listed (engine/data/plantedhook.h: a planted hook): optional.\n"
                + text[m.start():m.end()] + "    X(planted_listed, SEAM_OPTIONAL, planted_listed) \\\n" + text[m.end():])
    # The page of the hooks written again from the lists, so that only the unlisted hooks differ.
    subprocess.run([sys.executable, at("scripts/hooklist.py"), "--write"], check=True)
    # A folder on no floor: the message names the four places a new folder is entered.
    append("engine/plantedfolder/plantedsvc.cpp", "// planted\n")
    expected.add("engine/plantedfolder/plantedsvc.cpp: folder 'plantedfolder' is on no floor (add it to floors in "
                 "scripts/check-layers.sh, the README's map of the folders, the list of the floors in docs/layout.md and "
                 "the floors of engine/base/reset.cpp; docs/adding-a-command.md)")
    expected |= plant_folders(tmp, append)
    expected |= plant_endings(tmp, append)
    expected |= plant_hook_shapes(tmp, append)
    # The page of the hooks written again from the lists (a floor added, a hook listed), so that
    # only what is planted differs.
    subprocess.run([sys.executable, at("scripts/hooklist.py"), "--write"], check=True)
    return expected


def replace(path, old, new):
    with open(path) as f:
        text = f.read()
    assert old in text, f"{path} no longer holds {old!r}"
    with open(path, "w") as f:
        f.write(text.replace(old, new, 1))


def line_of(path, needle):
    """The number of the first line of a file that holds needle."""
    with open(path) as f:
        return next(k for k, line in enumerate(f.read().split("\n"), 1) if needle in line)


def plant_folders(tmp, append):
    """New folders: subfolders of the front ends' folders (the window-system layer's, built by its
    recursive glob, and the shell's, which no glob builds), a subfolder of an engine floor, a
    folder of the commands layer that mirrors no engine folder and a folder of estimation without
    its row in the README's map each fail, their messages naming the places a new folder is
    entered; a subfolder of the console named in those places, and a folder of the commands layer
    that mirrors one of the engine, are none."""
    def at(rel):
        return os.path.join(tmp, rel)

    expected = set()
    places = ("is on no floor (add it to floors in scripts/check-layers.sh, the README's map of the folders, the list of "
              "the floors in docs/layout.md{}; docs/adding-a-command.md)")
    for rel, text in (("winsys/stats/mean.cpp", "#include \"winsys/stats/stats.h\"\n"),
                      ("winsys/stats/variance.cpp", "#include \"winsys/stats/stats.h\"\n"),
                      ("winsys/stats/stats.h", "#pragma once\n"),
                      ("shell/stats/varsummary.cpp", "// planted\n")):
        append(rel, text)
        folder = os.path.dirname(rel)
        expected.add(f"{rel}: folder '{folder}' " + places.format(""))
    append("engine/data/stats/sortstats.cpp", "// planted\n")
    expected.add("engine/data/stats/sortstats.cpp: folder 'data/stats' " + places.format(" and the floors of "
                                                                                           "engine/base/reset.cpp"))
    # A handler in a folder of the commands layer that mirrors no engine folder, beside one in a
    # folder that mirrors engine/files/dta.
    append("commands/stats/meancmd.cpp", "// planted\n")
    expected.add("commands/stats/meancmd.cpp: its folder commands/stats/ mirrors no folder of the engine or of Vuro (a "
                 "handler stands in the folder of commands/ that mirrors the engine folder whose services it calls: "
                 "commands/data for engine/data, commands/vuro/compiler for vuro/compiler)")
    append("commands/files/dta/plantedcmd.cpp", "// planted\n")
    # A folder of the estimation floor that the README's map leaves out.
    append("engine/estimation/robust/sandwich.cpp", "// planted\n")
    expected.add("README.md: the map of the folders has no row for engine/estimation/robust/, a folder of the floor "
                 "estimation (each of its folders has its row, beside the others)")
    # A subfolder of the console named in the places of the recipe: floors, the README's map and
    # the list of docs/layout.md (the engine's floors of engine/base/reset.cpp do not hold it).
    append("console/stats/termsummary.cpp", '#include "console/stats/termsummary.h"\n#include "console/session.h"\n')
    append("console/stats/termsummary.h", "#pragma once\n")
    replace(at("scripts/check-layers.sh"), " console dorirwx)", " console console/stats dorirwx)")
    replace(at("README.md"), "| `console/` |", "| `console/stats/` | planted |\n| `console/` |")
    replace(at("docs/layout.md"), "dialogs, console, dorirwx.", "dialogs, console, console/stats, dorirwx.")
    return expected


def plant_endings(tmp, append):
    """Headers of other endings than .h (.hpp, .hh, .ipp) and a compiled source of another than
    .cpp, read as the build reads them: an include of a higher floor in each (in quotes, through a
    macro, in angle brackets), a toolkit's type in one, a hook that one declares and a service
    among the handlers; a header of such an ending that includes a lower floor is none."""
    expected = set()
    n = append("engine/data/sortkeys.hpp", '#pragma once\n#include "engine/kernel/dispatch.h"\n')
    expected.add(f"engine/data/sortkeys.hpp:{n + 1}: includes engine/kernel/dispatch.h from floor 'kernel' above 'data'")
    n = append("engine/data/sortkeys.hh", '#pragma once\n#define SORTKEYS_H "engine/kernel/dispatch.h"\n#include SORTKEYS_H\n')
    expected.add(f"engine/data/sortkeys.hh:{n + 2}: includes engine/kernel/dispatch.h from floor 'kernel' above 'data' "
                 "(through the macro SORTKEYS_H)")
    n = append("engine/data/sortkeys.ipp", "#include <engine/estimation/framework/coeftab.h>\n")
    expected.add(f"engine/data/sortkeys.ipp:{n}: includes engine/estimation/framework/coeftab.h from floor 'estimation' "
                 "above 'data'")
    append("engine/data/sortbase.hpp", '#pragma once\n#include "engine/base/base.h"\n#include "engine/data/sortkeys.hpp"\n')
    n = append("engine/graphics/gitypes.hpp", "#pragma once\nclass QPainter;\n")
    expected.add(f"engine/graphics/gitypes.hpp:{n + 1}: a toolkit type in a header: class QPainter;")
    n = append("engine/data/sorthooks.hxx", "#pragma once\nnamespace dorir {\nextern void (*sort_key_hook)(int);\n}\n")
    expected.add(f"engine/data/sorthooks.hxx:{n + 2}: declares the hook sort_key_hook, which engine/data/seams.h does not "
                 "list (each floor lists the hooks it declares in its seams.h)")
    append("commands/data/sortkeys.cc", "// planted\n")
    expected.add("commands/data/sortkeys.cc: a file of the commands layer that is no handler file (<name>cmd.cpp or "
                 "<name>cmds.cpp; a service stands on its floor)")
    return expected


def plant_hook_shapes(tmp, append):
    """Hooks in the other shapes a declaration takes: one declared in a namespace opened and closed
    on its line, a record's static data member, a container of function pointers, a pointer to an
    interface that a higher floor fills (its calls going through the virtual table), and a hook
    that a source defines and a file of a higher floor declares extern for itself; a plain static
    member, a static member function, a pointer to a record of data, a container of data, a
    function taking an interface, a pointer to an interface that only its own floor implements,
    pointers to interfaces on the floor that implements them, a static member the floor lists, a
    file's own function pointer and one declared extern on its own floor are none."""
    def at(rel):
        return os.path.join(tmp, rel)

    expected = set()
    rel = "engine/data/sortprogress.h"
    append(rel, "#pragma once\n#include <vector>\n"
                "namespace dorir { extern void (*sort_progress_hook)(long, long); }\n"
                "namespace dorir {\n"
                "struct sortprogress {\n"
                "    static void (*report)(long, long);\n"
                "    static int calls;\n"
                "    static int count(long n);\n"
                "    int last(long n) { static int (*each)(long) = nullptr; return each ? each(n) : 0; }\n"
                "};\n"
                "struct sortlisted {\n    static void (*report)(long);\n};\n"
                "extern std::vector<void (*)(long, long)> sort_listeners;\n"
                "class sortobserver {\npublic:\n    virtual void progress(long done, long total) = 0;\n"
                "    virtual ~sortobserver() = default;\n};\n"
                "extern sortobserver* sort_observer;\n"
                "struct sortcounts {\n    long done;\n    long total;\n};\n"
                "extern sortcounts* sort_counts;\n"
                "extern std::vector<long> sort_marks;\n"
                "inline int sort_level(const sortobserver* o) { return o ? 1 : 0; }\n"
                "struct sortsink {\n    virtual void put(long n) = 0;\n};\n"
                "struct filesink final : sortsink {\n    void put(long n) override;\n};\n"
                "extern sortsink* sort_sink;\n"
                "}  // namespace dorir\n")
    # Interfaces implemented on the kernel's floor: one of the data floor, whose pointer on the
    # data floor stays a hook, and one of the kernel; the kernel's pointers to either are none.
    append("engine/kernel/sortviews.h", '#pragma once\n#include <vector>\n#include "engine/data/sortprogress.h"\n'
                                         "namespace dorir {\nstruct sortview {\n    virtual ~sortview() = default;\n};\n"
                                         "struct kernelobserver : public sortobserver, sortview {\n"
                                         "    void progress(long done, long total) override;\n};\n"
                                         "extern std::vector<sortview*> sort_views;\nextern sortobserver* kernel_observer;\n"
                                         "}  // namespace dorir\n")
    for needle, name in (("(*sort_progress_hook)", "sort_progress_hook"), ("static void (*report)(long, long)",
                                                                            "sortprogress::report"),
                         ("sort_listeners", "sort_listeners"), ("sortobserver* sort_observer", "sort_observer")):
        expected.add(f"{rel}:{line_of(at(rel), needle)}: declares the hook {name}, which engine/data/seams.h does not list "
                     "(each floor lists the hooks it declares in its seams.h)")
    replace(at("engine/data/seams.h"), "#define DORIR_DATA_SEAMS(X) \\\n",
            "// sortlisted::report (engine/data/sortprogress.h: a planted hook): optional.\n"
            "#define DORIR_DATA_SEAMS(X) \\\n    X(sortlisted::report, SEAM_OPTIONAL, sortlisted::report) \\\n")
    # A hook that a source of the data floor defines and a kernel file declares extern for itself,
    # beside a file's own function pointer, one declared extern on its own floor, and one that a
    # file of the data floor defines in an unnamed namespace.
    rel = "engine/data/sortdone.cpp"
    append(rel, "namespace dorir {\n"
                "void (*sort_done_hook)(long n) = nullptr;\n"
                "static void (*sort_own)(long) = nullptr;\n"
                "int (*sort_near)(int) = nullptr;\n"
                "}  // namespace dorir\n"
                "namespace dorir { namespace { void (*sort_hidden)(long) = nullptr; } }\n")
    append("engine/data/sortnear.cpp", "namespace dorir {\nextern int (*sort_near)(int);\n}\n")
    user = "engine/kernel/sortfill.cpp"
    append(user, "namespace dorir {\nstatic void done(long) {}\n"
                 "extern void (*sort_done_hook)(long);\n"
                 "void install_sortfill() {\n    extern void (*sort_hidden)(long);\n    sort_done_hook = done;\n}\n"
                 "}  // namespace dorir\n")
    expected.add(f"{rel}:2: defines the hook sort_done_hook, which engine/data/seams.h does not list (declared extern in "
                 f"{user}:3, on floor 'kernel', and in no header) (each floor lists the hooks it declares in its seams.h)")
    return expected


def main():
    ending.end_in_order_on_signals()
    top = os.path.abspath(sys.argv[1])
    with tempfile.TemporaryDirectory(prefix="dorir-layers.") as tmp:
        treecopy.copy(top, tmp, COPIED)

        def at(rel):
            return os.path.join(tmp, rel)

        expected = set()
        # A service on the data floor that includes the kernel by a path from its own folder (it
        # compiles), and one that includes the estimation floor from the top: the first goes one
        # line down when the second is put before it.
        near = plant_include(at("engine/data/sort.cpp"), "../kernel/dispatch.h")
        n = plant_include(at("engine/data/sort.cpp"), "engine/estimation/framework/coeftab.h")
        expected.add(f"engine/data/sort.cpp:{near + 1}: includes engine/kernel/dispatch.h from floor 'kernel' above 'data'")
        expected.add(f"engine/data/sort.cpp:{n}: includes engine/estimation/framework/coeftab.h "
                     "from floor 'estimation' above 'data'")
        # A service of Vuro that includes the kernel, above it.
        n = plant_include(at("vuro/compiler/vurosvc.cpp"), "engine/kernel/dispatch.h")
        expected.add(f"vuro/compiler/vurosvc.cpp:{n}: includes engine/kernel/dispatch.h "
                     "from floor 'kernel' above 'vuro/compiler'")
        # A header of the commands layer included from the kernel, below it.
        os.makedirs(at("commands/kernel"), exist_ok=True)
        with open(at("commands/kernel/planted.h"), "w") as f:
            f.write("#pragma once\n")
        n = plant_include(at("engine/kernel/dispatch.cpp"), "commands/kernel/planted.h")
        expected.add(f"engine/kernel/dispatch.cpp:{n}: includes commands/kernel/planted.h "
                     "from floor 'commands' above 'kernel'")
        # Handlers may include any floor: the shell from a handler of the data floor's commands.
        plant_include(at("commands/data/sortcmd.cpp"), "shell/cmdview.h")
        # A handler file left among the services, in engine/ and in vuro/.
        for rel in ("engine/data/plantedcmd.cpp", "vuro/ops/plantedcmds.cpp"):
            with open(at(rel), "w") as f:
                f.write("// planted\n")
            expected.add(f"{rel}: a handler file on an engine floor (the engine's handlers stand in "
                         "commands/, in the folder of the floor they serve)")
        # A service among the handlers.
        with open(at("commands/data/planted.cpp"), "w") as f:
            f.write("// planted\n")
        expected.add("commands/data/planted.cpp: a file of the commands layer that is no handler file "
                     "(<name>cmd.cpp or <name>cmds.cpp; a service stands on its floor)")

        # A handler defined in a service file, beside its own in commands/.
        with open(at("engine/data/plantedsvc.cpp"), "w") as f:
            f.write("namespace dorir {\n\nint sort() { return 0; }\n\n}  // namespace dorir\n")
        expected.add("engine/data/plantedsvc.cpp:3: defines sort, the handler of sort, outside commands/ (only "
                     "the interpreter's own, kernel_handlers in scripts/check-layers.sh, stay in engine/kernel)")
        # A handler defined in a service file after an unnamed namespace that a bare "}" closes
        # (the braces tell where it ends, not a comment), with a brace in a string and in a
        # comment on the way, beside a definition inside the unnamed namespace, which is none.
        with open(at("engine/data/sort.cpp")) as f:
            text = f.read()
        tail = "}  // namespace dorir\n"
        assert text.endswith(tail), "engine/data/sort.cpp no longer ends its namespace last"
        lines = text[:-len(tail)].split("\n")
        planted = ["namespace {", "int plantedlocal() { return '}' + sizeof \"}\"; }  // }", "}", "",
                   "int sort() { return 0; }", ""]
        with open(at("engine/data/sort.cpp"), "w") as f:
            f.write("\n".join(lines[:-1] + planted) + "\n" + tail)
        expected.add(f"engine/data/sort.cpp:{len(lines) - 1 + 5}: defines sort, the handler of sort, outside "
                     "commands/ (only the interpreter's own, kernel_handlers in scripts/check-layers.sh, stay in "
                     "engine/kernel)")
        # A row whose handler no source defines.
        with open(at("engine/kernel/commands.def")) as f:
            lines = f.read().split("\n")
        row = next(i for i, l in enumerate(lines) if l.startswith('CMD("sort",'))
        lines.insert(row + 1, 'CMD("plantedword", 7, G_ANY, F_BOTH, M_NONE, plantedhandler, (int), (1))')
        with open(at("engine/kernel/commands.def"), "w") as f:
            f.write("\n".join(lines))
        expected.add(f"engine/kernel/commands.def:{row + 2}: the handler plantedhandler(int) of plantedword is defined "
                     "in no source (none at namespace level in namespace dorir with the row's parameters)")
        # One of the interpreter's own handlers defined in commands/.
        with open(at("commands/kernel/plantedcmd.cpp"), "w") as f:
            f.write("namespace dorir {\n\nint goexit() { return 0; }\n\n}  // namespace dorir\n")
        expected.add("commands/kernel/plantedcmd.cpp:3: defines goexit, the handler of exit, one of the "
                     "interpreter's own (kernel_handlers in scripts/check-layers.sh), outside engine/kernel")
        # A handler declared in an engine header (a function of another namespace by the same name
        # is none).
        with open(at("engine/data/planted.h"), "w") as f:
            f.write("#pragma once\nnamespace dorir {\nint sort();\n}  // namespace dorir\n"
                    "namespace dorir::other {\nint set();\n}  // namespace dorir::other\n")
        expected.add("engine/data/planted.h:3: declares sort, a handler (engine/kernel/handlers.h declares "
                     "every handler)")
        # A service declared in an engine header and defined in a handler file, its parameters
        # over two lines; a function of the same name and another arity, or file-local, is none.
        with open(at("engine/data/plantedsvc.h"), "w") as f:
            f.write("#pragma once\nnamespace dorir {\nint plantedservice(int a,\n                   int b);\n"
                    "}  // namespace dorir\n")
        with open(at("commands/data/plantedsvccmd.cpp"), "w") as f:
            f.write("namespace dorir {\n\nint plantedservice(int a,\n                   int b) { return a + b; }\n"
                    "int plantedservice(int a) { return a; }\n"
                    "static int plantedlocal(int a, int b) { return a - b; }\n\n}  // namespace dorir\n")
        expected.add("commands/data/plantedsvccmd.cpp:3: defines plantedservice, declared in engine/data/plantedsvc.h:3, "
                     "an engine header (a service stands on the floor of its header; what only handlers use is "
                     "declared in commands/)")
        # Functions of a header of the output floor defined on the kernel's: one of the same
        # parameter types, one whose type the definition spells another way; another overload of
        # a name the header declares, whose own definition stands on the header's floor, is none.
        with open(at("engine/output/plantedlog.h"), "w") as f:
            f.write("#pragma once\nnamespace dorir {\nint plantedturn(int on);\nint plantedrec(int* a, const char** b);\n"
                    "int plantedspelt(i32 n);\n}  // namespace dorir\n")
        with open(at("engine/output/plantedrec.cpp"), "w") as f:
            f.write("namespace dorir {\n\nint plantedrec(int* a, const char** b) { return *a; }\n\n}  // namespace dorir\n")
        with open(at("engine/kernel/plantedlogsvc.cpp"), "w") as f:
            f.write("namespace dorir {\n\nint plantedturn(int on) { return on; }\nint plantedrec(char* b, int n) { return n; }\n"
                    "int plantedspelt(int n) { return n; }\n\n}  // namespace dorir\n")
        for n, fn, hn in ((3, "plantedturn", 3), (5, "plantedspelt", 5)):
            expected.add(f"engine/kernel/plantedlogsvc.cpp:{n}: defines {fn}, declared in engine/output/plantedlog.h:{hn}, "
                         "a header of floor 'output' below 'kernel' (a function is declared on the floor that defines "
                         "it; a lower floor reaches it through a hook)")
        # A name on the kernel's list that is no handler.
        with open(at("scripts/check-layers.sh")) as f:
            text = f.read()
        with open(at("scripts/check-layers.sh"), "w") as f:
            f.write(text.replace("kernel_handlers=(", "kernel_handlers=(plantedword ", 1))
        expected.add("scripts/check-layers.sh: kernel_handlers names plantedword, the handler of no row of "
                     "engine/kernel/commands.def")
        # The floors out of their order in the list of docs/layout.md and in engine/base/reset.cpp.
        for rel, old, new in (("docs/layout.md", "oldgraph, classes", "classes, oldgraph"),
                              ("engine/base/reset.cpp", '"oldgraph",      "classes"', '"classes",      "oldgraph"')):
            with open(at(rel)) as f:
                text = f.read()
            assert old in text, f"{rel} no longer holds {old}"
            with open(at(rel), "w") as f:
                f.write(text.replace(old, new, 1))
        expected.add("docs/layout.md: its list of the floors differs from the floors of scripts/check-layers.sh")
        expected.add("engine/base/reset.cpp: its floors differ from the engine's floors of scripts/check-layers.sh")
        # The Qt backend's own header, which names Qt, included from the shell; the backend's
        # sources include it freely.
        n = plant_include(at("shell/cmdview.cpp"), "winsys/qt/qtstrings.h")
        expected.add(f"shell/cmdview.cpp:{n}: includes the Qt backend's own header winsys/qt/qtstrings.h: "
                     '#include "winsys/qt/qtstrings.h"')

        # The toolkits in the dialogs' folder: a Qt widget as a member of a header's record, and
        # Cairo included by a source.
        with open(at("dialogs/dlgrt.h")) as f:
            lines = f.read().split("\n")
        k = lines.index("struct dctldf {") + 1
        lines.insert(k, "    QWidget* native = nullptr;")
        with open(at("dialogs/dlgrt.h"), "w") as f:
            f.write("\n".join(lines))
        expected.add(f"dialogs/dlgrt.h:{k + 1}: a toolkit type in a header:     QWidget* native = nullptr;")
        n = plant_include(at("dialogs/dlgpanels.cpp"), "cairo/cairo.h", angle=True)
        expected.add(f"dialogs/dlgpanels.cpp:{n}: includes Cairo or Pango outside the painter: #include <cairo/cairo.h>")
        # Declarations that begin with an attribute: a service of an engine header defined in
        # commands/, and a handler declared in an engine header.
        with open(at("engine/data/sort.h")) as f:
            text = f.read()
        tail = "}  // namespace dorir\n"
        assert text.endswith(tail), "engine/data/sort.h no longer ends its namespace last"
        head = text[:-len(tail)]
        with open(at("engine/data/sort.h"), "w") as f:
            f.write(head + "[[nodiscard]] int sortplant_a(int n);\n[[nodiscard]] int summariz();\n\n" + tail)
        k = head.count("\n") + 1
        expected.add(f"engine/data/sort.h:{k + 1}: declares summariz, a handler (engine/kernel/handlers.h declares "
                     "every handler)")
        with open(at("commands/data/sortcmd.cpp")) as f:
            text = f.read()
        assert text.endswith(tail), "commands/data/sortcmd.cpp no longer ends its namespace last"
        with open(at("commands/data/sortcmd.cpp"), "w") as f:
            f.write(text[:-len(tail)] + "[[nodiscard]] int sortplant_a(int n) { return n; }\n\n" + tail)
        expected.add(f"commands/data/sortcmd.cpp:{text[:-len(tail)].count(chr(10)) + 1}: defines sortplant_a, declared in "
                     f"engine/data/sort.h:{k}, an engine header (a service stands on the floor of its header; what only "
                     "handlers use is declared in commands/)")

        # Toolkit types behind a forward declaration, an alias or a typedef in headers outside
        # the toolkit folders (the tag of Cairo's struct after its underscore, a Qt class whose
        # name begins with two capitals, Pango's struct tag); a toolkit named in a comment or a
        # string is none.
        def append(rel, text):
            """Appends lines to a file; returns the number of the first."""
            with open(at(rel)) as f:
                old = f.read()
            with open(at(rel), "w") as f:
                f.write(old + text)
            return old.count("\n") + 1

        for rel, text in (("engine/graphics/gi.h", "struct _cairo;\nusing gcontext = _cairo*;\n"),
                          ("engine/files/fileio.h", "class QIODevice;\nusing iodevice = QIODevice*;\n"),
                          ("shell/wininfo.h", "typedef struct _PangoLayout textlayout;\n")):
            n = append(rel, text)
            for k, line in enumerate(text.splitlines()):
                expected.add(f"{rel}:{n + k}: a toolkit type in a header: {line}")
        append("engine/graphics/gi.h", 'int plantedkit = 0;  // drawn with cairo_t, like a QIODevice\n'
                                       'inline const char* plantedkitname = "PangoLayout";\n')
        # Includes of a higher floor written in angle brackets, and through a macro the header
        # defines; a handler declared in a namespace opened and closed on its line, and a service
        # whose declaration puts its type and its name on lines of their own, defined in commands/.
        n = plant_include(at("engine/data/dm.cpp"), "engine/kernel/dispatch.h", angle=True)
        expected.add(f"engine/data/dm.cpp:{n}: includes engine/kernel/dispatch.h from floor 'kernel' above 'data'")
        n = append("engine/data/sort.h", '#define PLANTED_H "engine/kernel/dispatch.h"\n#include PLANTED_H\n'
                                         "namespace dorir { [[nodiscard]] int summariz(); }\n"
                                         "namespace dorir {\n[[nodiscard]]\nint\nsortplant_b(int n);\n}\n")
        expected.add(f"engine/data/sort.h:{n + 1}: includes engine/kernel/dispatch.h from floor 'kernel' above 'data' "
                     "(through the macro PLANTED_H)")
        expected.add(f"engine/data/sort.h:{n + 2}: declares summariz, a handler (engine/kernel/handlers.h declares "
                     "every handler)")
        with open(at("commands/data/sortcmd.cpp")) as f:
            text = f.read()
        with open(at("commands/data/sortcmd.cpp"), "w") as f:
            f.write(text[:-len(tail)] + "int sortplant_b(int n) { return n; }\n\n" + tail)
        expected.add(f"commands/data/sortcmd.cpp:{text[:-len(tail)].count(chr(10)) + 1}: defines sortplant_b, declared in "
                     f"engine/data/sort.h:{n + 6}, an engine header (a service stands on the floor of its header; what "
                     "only handlers use is declared in commands/)")
        # A handler defined in a service file in a namespace opened and closed on its line.
        with open(at("engine/data/plantedone.cpp"), "w") as f:
            f.write("// planted\nnamespace dorir { int sort() { return 0; } }\n")
        expected.add("engine/data/plantedone.cpp:2: defines sort, the handler of sort, outside commands/ (only the "
                     "interpreter's own, kernel_handlers in scripts/check-layers.sh, stay in engine/kernel)")

        expected |= plant_rules(tmp)

        run = subprocess.run(["bash", at("scripts/check-layers.sh")], cwd=tmp, capture_output=True, text=True)
        found = {l for l in run.stdout.splitlines() if re.match(r"[\w./-]+(:\d+)?: ", l)}
        bad = 0
        if run.returncode == 0:
            print("check-layers passed a tree with planted faults")
            bad = 1
        for l in sorted(expected - found):
            print(f"not reported: {l}")
            bad = 1
        for l in sorted(found - expected):
            print(f"reported but not planted: {l}")
            bad = 1
        if bad:
            print("--- output of check-layers:\n" + run.stdout + run.stderr)
        return bad


if __name__ == "__main__":
    sys.exit(main())
