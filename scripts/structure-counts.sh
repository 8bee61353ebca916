#!/usr/bin/env bash
# Prints the counts that show how the tree is put together: the command list, the parsed
# command line, return codes, kinds written as digits, invariants, hooks, estimation results,
# stored secrets, compiler warnings and buffers. Each is taken by a fixed mechanical rule,
# written beside it below, so that a later count is measured the same way. The sources read are
# the product's (engine, vuro, commands, console, winsys, shell, dialogs, dorirwx, include), with
# comments and string literals left out unless a rule says otherwise; tests, benchmarks and
# scripts are not counted.
#
#   scripts/structure-counts.sh [--build DIR] [--warnings] [--list] [--check FILE]
#
# --build DIR: the build whose objects give the service edges (default build/test; without its
#   compile_commands.json and objects that count is not taken).
# --warnings: also builds the whole tree afresh in Release (-O3, warnings not errors) in
#   build/o3 and counts the compiler's warnings (DORIR_JOBS sets the parallel jobs).
# --list: after each count, what it counted.
# --check FILE: FILE holds lines "KEY LIMIT" (KEY the name in brackets after a count); the run
#   fails when a count is above its limit, and when it is below it: the counts that may only
#   fall are kept there at their count, so a change that lowers one lowers its limit with it.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build="$top/build/test"
warnings=0
list=0
check=""
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build=$(cd "$2" && pwd); shift 2 ;;
    --warnings) warnings=1; shift ;;
    --list) list=1; shift ;;
    --check) check=$(cd "$(dirname "$2")" && pwd)/$(basename "$2"); shift 2 ;;
    *) echo "usage: $0 [--build DIR] [--warnings] [--list] [--check FILE]" >&2; exit 2 ;;
  esac
done

warnlog=""
if [ "$warnings" = 1 ]; then
  o3="$top/build/o3"
  warnlog="$o3/warnings.log"
  cmake -S "$top" -B "$o3" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDORIR_WERROR=OFF >/dev/null
  cmake --build "$o3" --clean-first ${DORIR_JOBS:+-j "$DORIR_JOBS"} >"$warnlog" 2>&1
fi

py=/usr/bin/python3
[ -x "$py" ] || py=python3
exec "$py" - "$top" "$build" "$list" "$warnlog" "$check" <<'PYTHON'
import collections, json, os, re, subprocess, sys

top, build, listing, warnlog, checkfile = sys.argv[1], sys.argv[2], sys.argv[3] == "1", sys.argv[4], sys.argv[5]
os.chdir(top)
ROOTS = ["engine", "vuro", "commands", "console", "winsys", "shell", "dialogs", "dorirwx", "include"]


sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(top, "scripts"))
import cmdplaces  # noqa: E402


def sources():
    """Every file of the product's folders that the build compiles or may include, whatever its
    ending (all but the CMake files)."""
    out = []
    for r in ROOTS:
        for dp, dn, fn in os.walk(r):
            dn.sort()
            out += [os.path.join(dp, f) for f in sorted(fn)
                    if cmdplaces.is_compiled(f) or cmdplaces.is_included(os.path.join(dp, f))]
    return out


def code_of(text):
    """The text with comments and string and character literals blanked (newlines kept)."""
    out, i, n = [], 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            i = n if j < 0 else j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append("\n" * text.count("\n", i, j))
            i = j
        elif c == 'R' and text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            k = text.find("(", i)
            delim = text[i + 2:k]
            j = text.find(")" + delim + '"', k)
            j = n if j < 0 else j + len(delim) + 2
            out.append('""' + "\n" * text.count("\n", i, j))
            i = j
        elif c == '"' or (c == "'" and not (i > 0 and text[i - 1].isalnum())):
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out.append(c + c)
            i = j + 1
        else:
            out.append(c)
            i += 1
    return "".join(out)


_cache = {}


def code(path):
    if path not in _cache:
        with open(path, errors="replace") as f:
            _cache[path] = code_of(f.read())
    return _cache[path]


def raw(path):
    with open(path, errors="replace") as f:
        return f.read()


def is_handler(path):
    return path.startswith("commands/") or path.endswith(("cmd.cpp", "cmds.cpp"))


COUNTS = {}
PLACES = {}


def show(label, value, items=None, key=None):
    """Prints a count; with a key, the count is one a limits file may bound (and what it counted
    is kept for the message of a count above its limit)."""
    if key:
        COUNTS[key] = value
        PLACES[key] = items or []
        print(f"  {label} [{key}]: {value}")
    else:
        print(f"  {label}: {value}")
    if listing and items:
        for it in items:
            print(f"      {it}")


SRC = sources()
CPP = [p for p in SRC if cmdplaces.is_compiled(p)]
HDR = [p for p in SRC if not cmdplaces.is_compiled(p) and not p.endswith((".inc", ".def"))]
HANDLERS = [p for p in CPP if is_handler(p)]


def occurrences(pattern, files, flags=0):
    rx = re.compile(pattern, flags)
    hits = []
    for p in files:
        for m in rx.finditer(code(p)):
            hits.append((p, code(p).count("\n", 0, m.start()) + 1, m.group(0)))
    return hits


def per_file(hits):
    c = collections.Counter(p for p, _, _ in hits)
    return [f"{p}: {n}" for p, n in sorted(c.items())]


# ---- 1. commands as a layer -------------------------------------------------------------------
print("1. commands as a layer")
# Handler files: product .cpp files in commands/ or named <name>cmd.cpp or <name>cmds.cpp.
show("handler files", len(HANDLERS), HANDLERS)
# Handler files over 400 lines: handler files (as above) of more than 400 lines, lines counted as
# wc -l counts them (newline characters). A handler keeps its parsing, its call of the service
# and its output; the work stands in a service file on its floor.
long_handlers = []
for p in HANDLERS:
    with open(p, errors="replace") as f:
        n = f.read().count("\n")
    if n > 400:
        long_handlers.append(f"{p}: {n}")
show("handler files over 400 lines", len(long_handlers), long_handlers, key="long-handler-files")
# Places the command list is kept: (a) files of CMD("word", ...) rows; (b) headers declaring at
# least half of the functions those rows call; (c) tables in engine/kernel whose rows begin
# {"word", N and at least half of whose words are command words (with or without a leading "_").
rows = {}
for p in SRC:
    # CMD(word, min, guard, programs, call) or CMD(word, min, guard, programs, marks, fn, params, args)
    for m in re.finditer(r'^CMD\("(\w+)",\s*\d+,[^,]*,[^,]*,\s*(?:(\w+)\(|[^,(]*,\s*(\w+),)', raw(p), re.M):
        rows.setdefault(p, []).append((m.group(1), m.group(2) or m.group(3)))
words = {w for r in rows.values() for w, _ in r}
fns = {f for r in rows.values() for _, f in r}
places = [f"{p} (command rows)" for p in rows]
for p in HDR:
    declared = set(re.findall(r"^\s*int\s+(\w+)\s*\(", code(p), re.M))
    if fns and len(declared & fns) * 2 >= len(fns):
        places.append(f"{p} (handler prototypes)")
for p in SRC:
    if not p.startswith("engine/kernel/"):
        continue
    t = raw(p)
    for m in re.finditer(r"(\w+)\s*\[\s*\]\s*=\s*\{", t):
        i, depth = m.end(), 1
        while depth and i < len(t):
            depth += {"{": 1, "}": -1}.get(t[i], 0)
            i += 1
        ws = re.findall(r'\{\s*"(\w+)"\s*,\s*\d+', t[m.end():i])
        known = sum(w in words or "_" + w in words or w.lstrip("_") in words for w in ws)
        if len(ws) >= 3 and known * 2 >= len(ws):
            places.append(f"{p} ({m.group(1)}[])")
show("places the command list is kept", len(places), places, key="command-list-places")
# Service edges: pairs (non-handler source -> handler source) where the first one's object
# refers to a symbol that the second one's object defines, leaving out the handlers the
# dispatcher calls (the functions of the command rows and those engine/kernel/handlers.h declares
# by hand); from nm on the objects of
# the build. "engine" counts the pairs with both ends in the engine's libraries (engine/, vuro/
# and commands/).
cc = os.path.join(build, "compile_commands.json")
if os.path.exists(cc):
    obj2src = {}
    for e in json.load(open(cc)):
        m = re.search(r"-o\s+(\S+)", e.get("command", ""))
        s = os.path.relpath(e["file"], top)
        o = os.path.join(e["directory"], m.group(1)) if m else None
        if o and os.path.exists(o) and s.split("/")[0] in ROOTS:
            obj2src[o] = s
    handlers_h = "engine/kernel/handlers.h"
    entry = set(re.findall(r"^\s*int\s+(\w+)\s*\(", code(handlers_h), re.M)) if os.path.exists(handlers_h) else set()
    entry |= fns
    defs, refs = collections.defaultdict(set), collections.defaultdict(set)
    objs = sorted(obj2src)
    for k in range(0, len(objs), 200):
        chunk = objs[k:k + 200]
        out = subprocess.run(["nm", "-A", "-C", "-g", "--defined-only"] + chunk, capture_output=True, text=True).stdout
        for line in out.splitlines():
            o, _, rest = line.partition(".o:")
            o += ".o"
            parts = rest.split(None, 2)
            if len(parts) == 3 and o in obj2src:
                defs[parts[2]].add(obj2src[o])
        out = subprocess.run(["nm", "-A", "-C", "-u"] + chunk, capture_output=True, text=True).stdout
        for line in out.splitlines():
            o, _, rest = line.partition(".o:")
            o += ".o"
            parts = rest.split(None, 1)
            if len(parts) == 2 and o in obj2src:
                refs[obj2src[o]].add(parts[1])
    edges = collections.defaultdict(set)
    for s, us in refs.items():
        if is_handler(s):
            continue
        for u in us:
            m = re.match(r"dorir::(\w+)\(", u)
            if m and m.group(1) in entry:
                continue
            for d in defs.get(u, ()):
                if is_handler(d) and d != s:
                    edges[(s, d)].add(re.sub(r"\(.*", "", u))
    engine = ("engine/", "vuro/", "commands/")
    inner = [k for k in edges if k[0].startswith(engine) and k[1].startswith(engine)]
    items = [f"{s} -> {d}: {', '.join(sorted(v))}" for (s, d), v in sorted(edges.items())]
    show("service edges into handler files (engine / all)", f"{len(inner)} / {len(edges)}", items)
    show("of which with both ends in the engine's libraries", len(inner), key="engine-service-edges")
else:
    show("service edges into handler files", f"not taken (no build in {build})")

# ---- 2. the parsed command line --------------------------------------------------------------
print("2. the parsed command line")
# Uses of the parse globals outside engine/parse: each occurrence of one of the names, read or
# written, in a product source outside engine/parse and its handlers (commands/parse); "service
# files" are those that are no handler files.
GLOBALS = ["varlist_vr", "lnvar", "ifclause", "weclause", "wgttype", "nobs1", "nobs2"]
outside = [p for p in SRC if not p.startswith(("engine/parse/", "commands/parse/"))]
hits = occurrences(r"\b(" + "|".join(GLOBALS) + r")\b", outside)
files = sorted({p for p, _, _ in hits})
services = [p for p in files if not is_handler(p)]
show("uses of the parse globals outside engine/parse", len(hits), per_file(hits), key="parse-globals")
show("files using them / of which service files", f"{len(files)} / {len(services)}", services)
# The parser flags a handler sets: assignments (=, not ==) to ifable, oable, vable, opable,
# byable, wable, uable or wgtable in handler files (a = b = 3 counts both); the fields of a
# parsespec given to parse (.vable = 1) are not assignments and are not counted.
FLAGS = ["ifable", "oable", "vable", "opable", "byable", "wable", "uable", "wgtable"]
hits = occurrences(r"(?<!\.)\b(" + "|".join(FLAGS) + r")\s*=(?!=)", HANDLERS)
show("*able parser flags set by handlers", len(hits), per_file(hits), key="able-flags")
# Hand pairs of the tokenizer's borrowing and of the command state: calls outside the files that
# define them.
for name, home in [("borrow_gettok", "engine/parse/tokenizer.cpp"), ("return_gettok", "engine/parse/tokenizer.cpp"),
                   ("save_cmd_state", None)]:
    hits = [h for h in occurrences(r"\b" + name + r"\s*\(", CPP) if not re.match(r"void\s", code(h[0]).splitlines()[h[1] - 1].strip())]
    show(f"{name} calls", len(hits), per_file(hits))

# ---- 3. return codes ---------------------------------------------------------------------------
print("3. return codes")
# error(N) with N an integer literal; return statements whose value is an integer literal (in
# decimal): the literal alone, in parentheses or given to static_cast, const_cast or
# reinterpret_cast, other than 0 and 1 (return 198;, return (198);,
# return static_cast<int>(111);), or a branch of a ?: (return rc ? rc : 198;), these nested, that
# is a code of engine/base/rccodes.inc of 100 or more (the smaller literals of a ?: are kinds and
# widths as often as codes); a literal in the condition of a ?: or inside any other expression
# (return n + 2;, return f(198);) is none. Each return statement counts once; so does each code
# thrown as a literal of those shapes, given to throwrc or to the error type rcerror
# (throwrc(103);, throw rcerror{908};, rcerror{.rc = 908}). Each place is listed with the name
# rccodes.inc gives its code, where it gives one.
# "later" counts those in the window-system folders (winsys, shell, dialogs, dorirwx).
LATER = ("winsys/", "shell/", "dialogs/", "dorirwx/")
err = occurrences(r"\berror\s*\(\s*(\d+)\s*\)", SRC)


def outer(text, opening):
    """Whether text (stripped) is one bracketed group: it opens with the bracket opening and
    that bracket closes at its last character."""
    close = {"(": ")", "<": ">"}[opening]
    if not text.startswith(opening) or not text.endswith(close):
        return False
    depth = 0
    for i, ch in enumerate(text):
        depth += 1 if ch == opening else -1 if ch == close else 0
        if depth == 0:
            return i == len(text) - 1
    return False


def returned_literals(expr, branch=False):
    """The integer literals that stand as the value of a returned expression, each as (literal,
    whether it is a branch of a ?:); [] when the value is computed."""
    expr = expr.strip()
    if re.fullmatch(r"\d+", expr):
        return [(expr, branch)]
    if outer(expr, "("):
        return returned_literals(expr[1:-1], branch)
    m = re.match(r"(?:static|const|reinterpret)_cast\s*<", expr)
    if m:
        depth, i = 1, m.end()
        while i < len(expr) and depth:
            depth += {"<": 1, ">": -1}.get(expr[i], 0)
            i += 1
        rest = expr[i:].strip()
        return returned_literals(rest[1:-1], branch) if depth == 0 and outer(rest, "(") else []
    # The ?: of the top level: its first "?" outside brackets, and the ":" that ends its branch.
    depth, quest, nested = 0, -1, 0
    for i, ch in enumerate(expr):
        if ch in "([{":
            depth += 1
        elif ch in ")]}":
            depth -= 1
        elif depth == 0 and ch == "?":
            if quest < 0:
                quest = i
            else:
                nested += 1
        elif depth == 0 and ch == ":" and quest >= 0 and expr[i - 1:i + 1] != "::" and expr[i:i + 2] != "::":
            if nested:
                nested -= 1
            else:
                return returned_literals(expr[quest + 1:i], True) + returned_literals(expr[i + 1:], True)
    return []


NAMEDCODES = set(re.findall(r"^RC_\w+\(\s*(\d+)\s*,", raw("engine/base/rccodes.inc"), re.M)) if os.path.exists(
    "engine/base/rccodes.inc") else set()
CODENAMES = dict(re.findall(r"^RC_\w+\(\s*(\d+)\s*,\s*(RC_\w+)", raw("engine/base/rccodes.inc"), re.M)) if os.path.exists(
    "engine/base/rccodes.inc") else {}


def literal_codes(expr):
    """The literal codes that stand as the value of a returned or thrown expression."""
    return [v for v, branch in returned_literals(expr)
            if ((int(v) >= 100 and v in NAMEDCODES) if branch else v not in ("0", "1"))]


def closing_at(t, at):
    """The offset of the bracket that closes the one at offset at of t."""
    depth = 0
    for k in range(at, len(t)):
        depth += 1 if t[k] in "([{" else -1 if t[k] in ")]}" else 0
        if depth == 0:
            return k
    return -1


ret = []
for p in SRC:
    t = code(p)
    for m in re.finditer(r"\breturn\b", t):
        end = t.find(";", m.end())
        if end < 0:
            continue
        values = literal_codes(t[m.end():end])
        if values:
            ret.append((p, t.count("\n", 0, m.start()) + 1, "returns", values))
    if "throwrc" not in t and "rcerror" not in t:
        continue
    for m in re.finditer(r"\bthrowrc\s*\(|\brcerror\s*[({]", t):
        end = closing_at(t, m.end() - 1)
        values = literal_codes(re.sub(r"^\s*\.\s*rc\s*=", "", t[m.end():end])) if end > 0 else []
        if values:
            ret.append((p, t.count("\n", 0, m.start()) + 1, "throws", values))
ret.sort(key=lambda r: (r[0], r[1]))
show("error(<literal>)", len(err), per_file(err), key="error-literal")
show("return <literal> (other than 0 and 1), and a literal code thrown", len(ret),
     [f"{p}:{l}: {how} " + " ".join(v + (f" ({CODENAMES[v]})" if v in CODENAMES else "") for v in vs)
      for p, l, how, vs in ret], key="return-literal")
show("of those in the window-system folders (error / return)",
     f"{sum(p.startswith(LATER) for p, _, _ in err)} / {sum(p.startswith(LATER) for p, _, _, _ in ret)}")
# Codes given as literals in the other places a code travels: rc = N, rc == N and rc != N,
# errret(text, N), fierr(N, name) and pgmmsg(N, text), with N an integer literal of 100 or more.
hits = [h for h in occurrences(r"\brc\s*(?:==|!=|=)\s*\d+\b|\berrret\s*\(.*,\s*\d+\s*\)|\b(?:fierr|pgmmsg)\s*\(\s*\d+\s*,", SRC)
        if int(re.findall(r"\d+", h[2])[-1 if "errret" in h[2] else 0]) >= 100]
show("codes as literals beside rc, errret, fierr and pgmmsg", len(hits), per_file(hits), key="code-literal-other")
# Catches of a failed allocation: catch clauses naming std::bad_alloc (the dispatcher's guard
# in engine/base/rc.cpp counted with the rest). A failed allocation reaches that guard unless a
# catch turns it into another code, a message of its own or a path that goes on.
hits = occurrences(r"\bcatch\s*\(\s*(const\s+)?std::bad_alloc\b", SRC)
show("catches of std::bad_alloc", len(hits), [f"{p}:{l}" for p, l, _ in hits], key="bad-alloc-catches")
# Named codes: the rows of engine/base/rccodes.inc, from which the enum rcode is generated.
rows = re.findall(r"^RC_\w+\(\s*\d+\s*,\s*(RC_\w+)", raw("engine/base/rccodes.inc"), re.M) if os.path.exists("engine/base/rccodes.inc") else []
named = rows
codes = {int(re.search(r"\d+", h[2]).group(0)) for h in err} | {int(v) for h in ret for v in h[3]}
show("named codes", len(named), named)
show("distinct literal codes in those", len(codes))

# ---- 3b. named kinds ---------------------------------------------------------------------------
print("3b. named kinds")
# Output levels as digits: c_outlev assigned or compared to an integer literal (c_outlev = 3,
# c_outlev == 0, c_outlev = x ? 0 : 1), or given as the value of a guard or a check
# (keep lev(c_outlev, 1), keep lev(c_outlev, u8{3})).
hits = occurrences(r"\bc_outlev\s*(?:==|!=|<=|>=|=|<|>)\s*(?:[\w.>-]+\s*\?\s*)?\d|\bc_outlev\s*,\s*(?:[\w.>-]+\s*\?\s*)?(?:u8\{)?\d", SRC)
show("c_outlev with a digit", len(hits), per_file(hits), key="outlev-digits")
# Parse controls as digits: vable, oable, ifable, opable, byable, wable, uable, wgtable or tsok
# (a global or a field of a parsespec, not a member reached by ->) assigned or compared to an
# integer literal, directly, as the end of a chain (a = b = 3) or as a branch of a ?: given to
# it (a = x ? 1 : 3, a = c == 1 ? 0 : n).
CTLS = r"(?<!->)\b(?:vable|oable|ifable|opable|byable|wable|uable|wgtable|tsok)\b"
hits = occurrences(CTLS + r"\s*(?:==|!=|=)\s*(?:(?:" + CTLS + r"\s*=\s*)+)?(?:[\w.>-]+\s*\?\s*)?\d|"
                   + CTLS + r"\s*=\s*[^;=][^;]*\?\s*(?:\d\s*:|[^;:]*:\s*\d\s*;)", SRC)
show("parse controls with a digit", len(hits), per_file(hits), key="able-digits")
# error2 kinds as digits: calls error2(N, ...) with N an integer literal.
hits = occurrences(r"\berror2\s*\(\s*\d", SRC)
show("error2 kinds as digits", len(hits), per_file(hits), key="error2-digits")
# Named-object kinds as digits in the failure message's kindword (engine/data/dm.cpp): its case
# labels that are integer literals.
m = re.search(r"kindword\(dmkind k\)\s*\{(.*?)\n\}", code("engine/data/dm.cpp"), re.S) if os.path.exists("engine/data/dm.cpp") else None
hits = re.findall(r"\bcase\s+\d+\s*:", m.group(1)) if m else []
show("kindword cases as digits", len(hits), hits, key="kindword-digits")

# ---- 4. checked invariants ---------------------------------------------------------------------
print("4. checked invariants")
# assert( calls (static_assert not counted), and the uses of ALWAYS( and NEVER( (their
# definitions in engine/base/always.h left out).
hits = occurrences(r"\bassert\s*\(", SRC)
show("asserts", len(hits), [f"{p}:{l}" for p, l, _ in hits])
hits = [h for h in occurrences(r"\b(ALWAYS|NEVER)\s*\(", SRC) if h[0] != "engine/base/always.h"]
show("ALWAYS and NEVER", len(hits), [f"{p}:{l}" for p, l, _ in hits])
# Integrity checks run after every command in the test and fuzz builds: the functions named
# *_check of engine/kernel/integrity.cpp's integrity_check.
m = re.search(r"std::string integrity_check\(\)\s*\{(.*?)\n\}", code("engine/kernel/integrity.cpp"), re.S) if os.path.exists("engine/kernel/integrity.cpp") else None
checks = sorted(set(re.findall(r"\b(\w+_check)\b", m.group(1)))) if m else []
show("integrity checks after every command", len(checks), checks)

# ---- 5. hooks ----------------------------------------------------------------------------------
print("5. hooks")
# Hook records: struct types in product headers with an extern instance, at least half of whose
# members are function pointers ((*name)(...), (*name[N])(...) or std::function).
records = []
for p in HDR:
    t = code(p)
    for m in re.finditer(r"\bstruct\s+(\w+)\s*\{", t):
        members = cmdplaces.members(t, m.end())
        fp = [s for s in members if re.search(r"\(\s*\*\s*\w+\s*(\[[^]]*\])?\s*\)\s*\(", s) or "std::function<" in s]
        if members and len(fp) * 2 >= len(members) and re.search(r"\bextern\s+(const\s+)?" + m.group(1) + r"\s+\w+", t):
            records.append(f"{p}: {m.group(1)}")
show("hook records", len(records), records)
# Function-pointer hooks: extern declarations of a function-pointer variable in product headers.
hits = occurrences(r"^\s*extern\s+[^;()]*\(\s*\*\s*\w+\s*\)\s*\(", HDR, re.M)
show("function-pointer hooks", len(hits), [f"{p}:{l}" for p, l, _ in hits])
# Registrations from static initialisers, read from the objects of the build (--build): the files
# whose static initialisation (the code of the object's _GLOBAL__sub_I_ functions and of the
# object's functions they call, lambdas among them) fills a hook, reaches another file's
# variables or calls another file's functions, but a resetter's registration and what
# scripts/init-kept.txt keeps (scripts/buildcheck.py, as scripts/check-layers.sh --objects
# reads them: the variables of a header's inline function or inline variables too). Without a
# whole build of this tree the count is not taken, and a limits file that bounds it fails.
import buildcheck, buildread  # noqa: E402
try:
    o2s = buildread.product(top, build)
    d_, r_, kinds = buildread.symbols(o2s, kinds=True)
    # A function or hook that only a weak definition defines is that file's, as the object
    # check reads it.
    weak, _, weakkinds = buildread.chosen_links(o2s, r_)
    regs = buildcheck.check_initialisation(top, o2s, d_, {**weakkinds, **kinds}, weak)
    files = sorted({r.split(":")[0] for r in regs})
    show("files registering from static initialisers", len(files), regs, key="static-registrations")
except buildread.Fault as e:
    show("files registering from static initialisers", f"not taken ({e})".split("\n")[0])
# The hooks the floors' seams.h files list (rows X(name, need, test) of their DORIR_*_SEAMS lists),
# and the floors' install functions (install_FLOOR declared in a seams.h).
rows, installs = [], []
for p in HDR:
    if os.path.basename(p) != "seams.h":
        continue
    for m in re.finditer(r"#define\s+DORIR_\w+_SEAMS\(X\)(.*?)(?:\n\s*\n|$)", raw(p), re.S):
        rows += [f"{p}: {n} ({need})" for n, need in re.findall(r"X\((\w+(?:\.\w+)?),\s*(SEAM_\w+)", m.group(1))]
    installs += [f"{p}: {n}" for n in re.findall(r"^void\s+(install_\w+)\(\);", raw(p), re.M)]
show("hooks listed in seams.h files", len(rows), rows)
show("install functions of floors", len(installs), installs)

# ---- 6. estimation results ---------------------------------------------------------------------
print("6. estimation results")
# Calls of ab_est( in .cpp files, its definition left out.
hits = [h for h in occurrences(r"\bab_est\s*\(", CPP) if not re.search(r"\bint\s+ab_est\s*\(", code(h[0]).splitlines()[h[1] - 1])]
show("ab_est calls (files / calls)", f"{len({p for p, _, _ in hits})} / {len(hits)}", per_file(hits))

# ---- 7. stored secrets -------------------------------------------------------------------------
print("7. stored secrets")
# Lines of our own cryptography: non-blank code lines of the top-level definitions (functions and
# tables) that hold a constant of a hash, MAC or cipher (the SHA-2 initial values and round
# constants, the MD5 and SHA-1 initial value, the ChaCha and Salsa constant "expa", HMAC's pads
# 0x36 and 0x5c together), and of the definitions of the same file that those use, transitively.
SIGNS = [r"0x6a09e667", r"0x428a2f98", r"0x67452301", r"0x61707865"]


def definitions(t):
    """Top-level definitions of a file as (name, text); namespaces are looked into."""
    out, i, start, depth_ns = [], 0, 0, 0
    while i < len(t):
        c = t[i]
        if c == "{":
            head = t[start:i]
            if re.search(r"\b(namespace\s*\w*|extern\s*\"\")\s*$", head):
                start = i + 1
                i += 1
                continue
            j, depth = i + 1, 1
            while depth and j < len(t):
                depth += {"{": 1, "}": -1}.get(t[j], 0)
                j += 1
            if j < len(t) and t[j:j + 1] == ";":
                j += 1
            body = t[start:j]
            names = re.findall(r"(\w+)\s*(?:\(|\[|=)", head)
            out.append((names[0] if names else "", body))
            start = i = j
        elif c == "}" or c == ";":
            start = i + 1
            i += 1
        else:
            i += 1
    return out


crypto = []
for p in CPP:
    t = code(p)
    raw_t = raw(p)
    if not any(re.search(s, raw_t, re.I) for s in SIGNS) and not ("0x36" in raw_t and "0x5c" in raw_t):
        continue
    defs_ = definitions(t)
    names = {n for n, _ in defs_ if n}
    marked = set()
    for n, body in defs_:
        if any(re.search(s, body, re.I) for s in SIGNS) or ("0x36" in body and "0x5c" in body):
            marked.add(n)
    changed = True
    while changed:
        changed = False
        for n, body in defs_:
            if n in marked:
                for used in set(re.findall(r"\b(\w+)\b", body)) & names:
                    if used not in marked:
                        marked.add(used)
                        changed = True
    lines = sum(len([l for l in body.splitlines() if l.strip()]) for n, body in defs_ if n in marked)
    if lines:
        crypto.append((p, lines, sorted(marked)))
show("lines of own cryptography", sum(n for _, n, _ in crypto), [f"{p}: {n} ({', '.join(m)})" for p, n, m in crypto])

# ---- 8. build ----------------------------------------------------------------------------------
print("8. build")
# Compiler warnings of a clean Release build (-O3) of the whole tree: "warning:" lines, and the
# distinct ones (file, line, column and text).
if warnlog:
    w = [l for l in open(warnlog, errors="replace") if ": warning:" in l]
    flags = collections.Counter(re.search(r"\[(-W[^]]+)\]", l).group(1) if re.search(r"\[(-W[^]]+)\]", l) else "?" for l in w)
    show("warnings at -O3 (lines / distinct)", f"{len(w)} / {len(set(w))}", [f"{k}: {v}" for k, v in flags.most_common()])
else:
    show("warnings at -O3", "not taken (--warnings builds Release in build/o3 and counts them)")

# ---- 9. buffers --------------------------------------------------------------------------------
print("9. buffers")
hits = occurrences(r"\bstrcpy\s*\(", SRC)
show("strcpy calls", len(hits), per_file(hits), key="strcpy")
# Unsized out-buffers: functions (declared or defined, counted once by name) with a parameter
# "char* NAME" (not const, not char**) whose name reads as an output (buf, buffer, dst, dest,
# out, output, result, res, name, or ending in buf, out, name or dst) and no integer parameter
# (int, long, unsigned, size_t, ssize_t, i16-i64, u16-u64) in the same list to carry its size.
OUTNAME = re.compile(r"^(buf|buffer|dst|dest|out|output|result|res|name|\w*buf|\w*out|\w*name|\w*dst)$")
INTPARAM = re.compile(r"^(const\s+)?(int|size_t|std::size_t|long|unsigned|i16|u16|i32|u32|i64|u64|ssize_t)\b[^*&]*$")
DECL = re.compile(r"(?:^|[;{}])\s*(?:static\s+|inline\s+|extern\s+|constexpr\s+)*[\w:<>\*&]+(?:\s+[\w:<>\*&]+)*?[\s\*&]+(\w+)"
                  r"\s*\(([^()]*)\)\s*(?:const\s*)?(?:noexcept\s*)?[;{]", re.M)
unsized = collections.defaultdict(set)
for p in SRC:
    for m in DECL.finditer(code(p)):
        name, params = m.group(1), m.group(2)
        if name in ("if", "while", "for", "switch", "return", "sizeof", "catch"):
            continue
        ps = [x.strip() for x in params.split(",")] if params.strip() else []
        outs = [x for x in ps if (mm := re.match(r"^(?:unsigned\s+)?char\s*\*\s*(\w+)(\s*=.*)?$", x)) and OUTNAME.match(mm.group(1))]
        if outs and not any(INTPARAM.match(x) for x in ps):
            unsized[name].add(p)
show("functions with an unsized char* out-buffer", len(unsized), [f"{n} ({', '.join(sorted(v))})" for n, v in sorted(unsized.items())], key="unsized-out-buffers")
# Uses of the shared outbuf: occurrences of the name, its definition and declaration left out.
hits = [h for h in occurrences(r"\boutbuf\b", SRC) if not re.search(r"\boutbuf\s*\[\s*\d+\s*\]", code(h[0]).splitlines()[h[1] - 1])]
show("uses of the shared outbuf (files / uses)", f"{len({p for p, _, _ in hits})} / {len(hits)}", per_file(hits))

# ---- 10. globals kept for a scope -------------------------------------------------------------
print("10. globals kept for a scope")
# Hand pairs of a global: in a product .cpp file, a local declared with a variable of static
# storage as its initialiser, or with its value as std::exchange gives it back ("T name = G;",
# "T name{G};", "T name = {G};", "T name(G);", and the same with std::exchange(G, value) or
# static_cast<T>(G), const_cast or reinterpret_cast, for G; each declarator of a list on its
# own; G a name or a member chain G.f or G->f whose first name is such a variable, also
# qualified, dorir::G), or a lambda's capture of its value ("[name = G]", "[name{G}]", the same
# forms of G), and later in the same function (before the next line that starts with "}") the
# assignment "G = name;" or "G = cast<...>(name);" that puts the saved value back (G qualified
# or not in either place), the local not written in between (a local that is assigned, stepped
# or passed by address is a cursor or a value the function computes, not a saved one); a local
# given to std::swap with G twice in the same function ("std::swap(name, G)", either order), not
# written in between; and a save split over two functions, a begin and an end: "S = G;" in
# one function of the file and "G = S;" in another (or the same), S a variable the file defines
# at namespace scope (or a member chain of one) that no other statement of the file writes.
# Variables of static storage: the names declared extern in product headers and those defined
# unindented (at namespace scope) in product sources. keep<T> (engine/base/guards.h) writes such a
# pair once, and also puts the value back on an exception.
STATIC_NAMES = set()
FILE_STATICS = collections.defaultdict(set)
for p in SRC:
    t = code(p)
    for m in re.finditer(r"^\s*extern\s+(?:const\s+|volatile\s+)*[\w:<>]+(?:\s*\*)*\s+([^;()]*);", t, re.M):
        for part in m.group(1).split(","):
            mm = re.match(r"\s*\**\s*(\w+)", part)
            if mm:
                STATIC_NAMES.add(mm.group(1))
    for m in re.finditer(r"^(?:static\s+|const\s+|volatile\s+|inline\s+|constexpr\s+)*([\w:<>]+)(?:\s*\*)*\s+(\w+)\s*(?:=|;|\[|\{)", t, re.M):
        if m.group(1) not in ("struct", "class", "enum", "union", "namespace", "using", "typedef", "return"):
            STATIC_NAMES.add(m.group(2))
            FILE_STATICS[p].add(m.group(2))
DECLARED = re.compile(r"^\s*(?:const\s+|static\s+)*[\w:<>]+(?:\s*\*)?\s+(\w+\s*[={(].*);\s*$")
QUAL = r"(?:::)?(?:[A-Za-z_]\w*::)*"
CHAIN = r"(" + QUAL + r"[A-Za-z_]\w*(?:(?:\.|->)[A-Za-z_]\w*)*)"
CAST = r"(?:static|reinterpret|const)_cast\s*<[^<>]*(?:<[^<>]*>[^<>]*)*>\s*"
VALUE = r"(?:" + CHAIN + r"|std::exchange\s*\(\s*" + CHAIN + r"\s*,.*\)|" + CAST + r"\(\s*" + CHAIN + r"\s*\))"
SAVED = re.compile(r"^\s*\**\s*(\w+)\s*(?:=\s*" + VALUE + r"|=\s*\{\s*" + VALUE + r"\s*\}|\{\s*" + VALUE + r"\s*\}|\(\s*"
                   + VALUE + r"\s*\))\s*$")
CAPTURES = re.compile(r"\[([^\[\]]*)\]\s*(?:\([^()]*\)\s*)?(?:mutable\s*)?(?:->\s*[\w:<>]+\s*)?\{")
CAPTURED = re.compile(r"^\s*(\w+)\s*(?:=\s*" + VALUE + r"|\{\s*" + VALUE + r"\s*\})\s*$")
SWAP = re.compile(r"\bstd::swap\s*\(\s*" + CHAIN + r"\s*,\s*" + CHAIN + r"\s*\)")


DEFINITION = re.compile(r"(?:static\s+|const\s+|volatile\s+|inline\s+|constexpr\s+|thread_local\s+)*[\w:<>]+(?:\s*\*)*\s+")


def bare(var):
    """A chain without the qualification of its first name: dorir::nobs is nobs."""
    return re.sub(r"^" + QUAL, "", var)


def is_static(var):
    return re.match(r"\w+", bare(var)).group(0) in STATIC_NAMES


def at_chain(var):
    """The chain var where it stands, qualified or not."""
    return r"(?<![\w.>:])" + QUAL + re.escape(bare(var)) + r"(?![\w(])"


def written(name):
    return re.compile(r"(?<![\w.>])" + re.escape(name) + r"\s*(?:[-+*/%&|^]?=(?!=)|\+\+|--)|(?:\+\+|--)\s*"
                      + re.escape(name) + r"\b|&\s*" + re.escape(name) + r"\b(?!\s*[.\[(-])")


def put_back(var, name):
    return re.compile(at_chain(var) + r"\s*=\s*(?:" + CAST + r"\(\s*" + re.escape(name) + r"\s*\)|" + re.escape(name)
                      + r")\s*;")


def first_value(groups):
    return next(g for g in groups if g)


pairs = []
KEEP = "(keep<T> of engine/base/guards.h keeps it for the scope)"


def scan_back(lines, i, rest, name, var):
    """From the rest of line i on to the end of its function: the line that puts var back from
    name, unless name is written first."""
    back, wrote = put_back(var, name), written(name)
    for j, text in [(i, rest)] + [(k, lines[k]) for k in range(i + 1, len(lines))]:
        if j > i and text.startswith("}"):
            return None
        w, b = wrote.search(text), back.search(text)
        if b and (not w or b.start() < w.start()):
            return j
        if w:
            return None
    return None


for p in CPP:
    lines = code(p).split("\n")
    for i, line in enumerate(lines):
        m = DECLARED.match(line)
        # Each declarator of the list (its commas outside brackets; "<" may be a comparison).
        for part in cmdplaces.commas(m.group(1), "({[", ")}]") if m else []:
            mm = SAVED.match(part)
            if not mm or not is_static(first_value(mm.groups()[1:])):
                continue
            name, var = mm.group(1), first_value(mm.groups()[1:])
            j = scan_back(lines, i, "", name, var)
            if j is not None:
                pairs.append(f"{p}:{i + 1}: {var} saved into {name} and put back by hand at line {j + 1} {KEEP}")
        # A lambda's captures of a global's value, put back in its body or later.
        for c in CAPTURES.finditer(line):
            for part in cmdplaces.commas(c.group(1), "({[", ")}]"):
                mm = CAPTURED.match(part)
                if not mm or not is_static(first_value(mm.groups()[1:])):
                    continue
                name, var = mm.group(1), first_value(mm.groups()[1:])
                j = scan_back(lines, i, line[c.end():], name, var)
                if j is not None:
                    pairs.append(f"{p}:{i + 1}: {var} saved into {name} by a lambda's capture and put back by hand at "
                                 f"line {j + 1} {KEEP}")
        # A local swapped with a global and swapped back.
        for sw in SWAP.finditer(line):
            a, b = sw.group(1), sw.group(2)
            if is_static(a) == is_static(b):
                continue
            local, var = (a, b) if is_static(b) else (b, a)
            if not re.fullmatch(r"\w+", local):
                continue
            again = re.compile(r"\bstd::swap\s*\(\s*(?:" + re.escape(local) + r"\s*,\s*" + at_chain(var) + r"|"
                               + at_chain(var) + r"\s*,\s*" + re.escape(local) + r")\s*\)")
            wrote = written(local)
            rest = line[sw.end():]
            for j, text in [(i, rest)] + [(k, lines[k]) for k in range(i + 1, len(lines))]:
                if j > i and text.startswith("}"):
                    break
                g, w = again.search(text), wrote.search(text)
                if g and (not w or g.start() < w.start()):
                    pairs.append(f"{p}:{i + 1}: {var} swapped into {local} and swapped back by hand at line {j + 1} "
                                 f"{KEEP}")
                    break
                if w:
                    break
    # A save split over a begin and an end: a variable the file defines, written only from a
    # global, and the global written from it.
    text = "\n".join(lines)
    assigns = list(re.finditer(r"(?:^|(?<=[;{}]))\s*" + CHAIN + r"\s*=\s*" + CHAIN + r"\s*;", text, re.M))
    seen = set()
    for m in assigns:
        s_, g_ = m.group(1), m.group(2)
        if bare(s_) == bare(g_) or not is_static(g_) or re.match(r"\w+", bare(s_)).group(0) not in FILE_STATICS[p]:
            continue
        # S written otherwise (its definition, a type before it at the start of its line, is none).
        saves = [a for a in assigns if bare(a.group(1)) == bare(s_) and bare(a.group(2)) == bare(g_)]
        others = [w for w in written(bare(s_)).finditer(text)
                  if not DEFINITION.fullmatch(text[text.rfind("\n", 0, w.start()) + 1:w.start()])
                  and not any(a.start(1) <= w.start() < a.end(1) for a in saves)]
        if others or frozenset((bare(s_), bare(g_))) in seen:
            continue
        for n in assigns:
            if bare(n.group(1)) == bare(g_) and bare(n.group(2)) == bare(s_):
                seen.add(frozenset((bare(s_), bare(g_))))
                at, back = text.count("\n", 0, m.start(1)) + 1, text.count("\n", 0, n.start(1)) + 1
                pairs.append(f"{p}:{at}: {g_} saved into {s_} and put back by hand at line {back} {KEEP}")
                break
show("globals saved and put back by hand", len(pairs), pairs, key="hand-kept-globals")

if checkfile:
    over = []
    with open(checkfile) as f:
        for line in f:
            line = line.split("#", 1)[0].split()
            if not line:
                continue
            key, limit = line[0], int(line[1])
            if key not in COUNTS:
                over.append(f"{key}: no such count (or not taken)")
            elif COUNTS[key] > limit:
                # Where the limit is 0, each place the count counts is a fault: name them; a short
                # list is named too, so that the new place is found at a glance.
                places = "".join(f"\n  {p}" for p in PLACES[key]) if limit == 0 or len(PLACES[key]) <= 20 else (
                    " (scripts/structure-counts.sh --list names the places it counts)")
                over.append(f"{key}: {COUNTS[key]} is above its limit {limit}{places}")
            elif COUNTS[key] < limit:
                over.append(f"{key}: {COUNTS[key]} is below its limit {limit}: the count fell, so lower its limit in "
                            f"{os.path.basename(checkfile)} to {COUNTS[key]} (a limit stands at its count)")
    for o in over:
        print(f"structure count {o}", file=sys.stderr)
    sys.exit(1 if over else 0)
PYTHON
