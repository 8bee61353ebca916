#!/usr/bin/python3
"""What a build of this tree resolved, read from the build itself rather than from the text of
the sources: the object of each source (BUILD/compile_commands.json), every file each object's
compilation reached (the compiler's dependency records: ninja's, or the .d files beside the
objects), the symbols each object defines and refers to (nm), where the compiler saw each
function of namespace dorir declared (the debug information's declaring file, read with
llvm-dwarfdump), what each object's static initialisation refers to (the entries of its
constructors' tables, .init_array among them, its symbol table, its relocations and the calls of
its initialising code, read from the object file), its explicit weak definitions and the names
its read-only data holds where it calls dlsym (its symbol table and sections), the declaring file
of some of its variables (the debug information) and the toolkits' names its debug information
holds (its .debug_str section). The checks of scripts/check-layers.sh --objects,
scripts/check-resets.sh and scripts/structure-counts.sh use it; each fails when it reads nothing,
so that a build it cannot read passes no check.

    scripts/buildread.py deps BUILD SOURCE      every file of the tree SOURCE's object reached
    scripts/buildread.py decls BUILD SOURCE     the functions SOURCE's object declares, with
                                                their declaring files
    scripts/buildread.py inits BUILD SOURCE     what SOURCE's static initialisation refers to
    scripts/buildread.py toolkits BUILD SOURCE  the toolkits' names SOURCE's debug information holds
"""
import collections
import bisect
import concurrent.futures
import json
import os
import re
import shutil
import struct
import subprocess
import sys
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cmdplaces  # noqa: E402

# The folders of the product's sources (those of winsys/qt where the build has the Qt backend).
ROOTS = ("engine/", "vuro/", "commands/", "console/", "winsys/", "shell/", "dialogs/", "dorirwx/")


class Fault(Exception):
    pass


def _jobs():
    return max(1, min(6, os.cpu_count() or 1))


def compiled(top, build):
    """Every compilation of BUILD/compile_commands.json whose source lies in the tree TOP:
    {object path: source path relative to TOP} (tests' sources among them)."""
    build = os.path.abspath(build)
    cc = os.path.join(build, "compile_commands.json")
    if not os.path.exists(cc):
        raise Fault(f"no build in {build} (build first)")
    try:
        entries = json.load(open(cc))
    except (OSError, ValueError) as e:
        raise Fault(f"{cc} cannot be read: {e}")
    real = os.path.realpath(top)
    out = {}
    for e in entries if isinstance(entries, list) else ():
        if not isinstance(e, dict) or "file" not in e:
            continue
        m = re.search(r"-o\s+(\S+)", e.get("command", ""))
        if not m:
            continue
        d = os.path.join(build, e.get("directory", build))
        s = os.path.relpath(os.path.realpath(os.path.join(d, e["file"])), real)
        if not s.startswith(".."):
            out[os.path.normpath(os.path.join(d, m.group(1)))] = s
    return out


def tree_sources(top):
    return sorted(os.path.join(d, f) for r in ROOTS for d, _, fs in os.walk(os.path.join(top, r.rstrip("/")))
                  for f in fs if cmdplaces.is_compiled(f))


def product(top, build):
    """The objects of the product's sources, {object: source}; raises Fault unless they are every
    source of the tree (those of winsys/qt where the build has the Qt backend) and all built, so
    that an empty list, the build of another clone or a part of a build cannot pass."""
    every = compiled(top, build)
    obj2src = {o: s for o, s in every.items() if s.startswith(ROOTS)}
    tree = [os.path.relpath(p, top) for p in tree_sources(top)]
    mapped = set(obj2src.values())
    qt = any(s.startswith("winsys/qt/") for s in mapped)
    missing = [s for s in tree if s not in mapped and (qt or not s.startswith("winsys/qt/"))]
    read = len(mapped & set(tree))
    if not read:
        raise Fault(f"{build}/compile_commands.json maps none of the {len(tree)} sources of {top}: no object read "
                    "(an empty list, or the build of another tree: configure and build this one)")
    if missing:
        # A source of a folder on no floor, which no glob of the build takes in: the message names
        # the rule of a new folder.
        try:
            known = set(cmdplaces.floors())
        except cmdplaces.Fault:
            known = set()
        lines = [f"{s}: no object in {build}/compile_commands.json" + (
                 f": {cmdplaces.nofloor_fault(s).split(': ', 1)[1]}" if known and cmdplaces.floor_of(s) not in known else "")
                 for s in missing[:20]]
        if len(missing) > 20:
            lines.append(f"... and {len(missing) - 20} more")
        raise Fault("\n".join(lines) + f"\n{build}/compile_commands.json maps {read} of the {len(tree)} sources of "
                    f"{top} (configure and build again)")
    for o, s in sorted(obj2src.items()):
        if not os.path.exists(o):
            raise Fault(f"{s} has no object in {build} (build first)")
    return obj2src


# ---- the dependency records --------------------------------------------------------------------

def _make_deps(text):
    """The prerequisites of a make-style dependency file (the compiler's -MD output)."""
    text = text.replace("\\\n", " ")
    _, _, rest = text.partition(": ")
    out, cur, i = [], "", 0
    while i < len(rest):
        c = rest[i]
        if c == "\\" and i + 1 < len(rest) and rest[i + 1] in " #":
            cur += rest[i + 1]
            i += 2
            continue
        if c == "$" and rest[i + 1:i + 2] == "$":
            cur += "$"
            i += 2
            continue
        if c.isspace():
            if cur:
                out.append(cur)
            cur = ""
            if c == "\n":
                break
        else:
            cur += c
        i += 1
    if cur:
        out.append(cur)
    return out


def deps(build, obj2src):
    """Every file each object's compilation reached, as the compiler recorded it: {object: [path
    relative to the tree, or the absolute path of a file outside it]}, the source first. Read from
    ninja's records (ninja -t deps) where the build is ninja's, else from the .d file beside each
    object. Raises Fault when an object has no record."""
    build = os.path.abspath(build)
    records = {}
    if os.path.exists(os.path.join(build, "build.ninja")) and shutil.which("ninja"):
        run = subprocess.run(["ninja", "-C", build, "-t", "deps"], capture_output=True, text=True)
        target = None
        for line in run.stdout.splitlines():
            if not line.strip():
                continue
            if not line.startswith(" "):
                m = re.match(r"(.*): #deps \d+", line)
                target = os.path.normpath(os.path.join(build, m.group(1))) if m else None
                if target:
                    records[target] = []
            elif target:
                records[target].append(os.path.normpath(os.path.join(build, line.strip())))
    out = {}
    for o, s in obj2src.items():
        got = records.get(o)
        if not got:
            for d in (o + ".d", os.path.splitext(o)[0] + ".d"):
                if os.path.exists(d):
                    with open(d, errors="replace") as f:
                        got = [os.path.normpath(os.path.join(build, p)) for p in _make_deps(f.read())]
                    break
        if not got:
            raise Fault(f"{s}: no dependency record in {build} (neither ninja's nor a .d file beside {o}): "
                        "build it with ninja, or with the compiler's -MD")
        # The tree's root as this compilation saw it: the source's path less its name in the tree
        # (a compiler cache may hand on the records of another clone's compilation).
        root = next((p[:-len(s)] for p in got if p.endswith("/" + s)), None)
        out[o] = [os.path.relpath(p, root) if root and p.startswith(root) else p for p in got]
    if obj2src and not any(not os.path.isabs(p) for ps in out.values() for p in ps):
        raise Fault(f"the dependency records of {build} name no file of the tree: none read")
    return out


# ---- symbols -------------------------------------------------------------------------------------

def symbols(objs, kinds=False):
    """The strong definitions and the undefined references of each object, from nm: ({symbol: {object}},
    {object: {symbol}}), and with kinds also {symbol: nm's letter of its definition} (T a function,
    D, B, R data). Weak definitions (inline functions, template instances emitted everywhere) are
    nobody's here: chosen_links() reads those made weak by attribute."""
    defs, refs, letters = collections.defaultdict(set), collections.defaultdict(set), {}
    objs = sorted(objs)

    def run(chunk):
        d = subprocess.run(["nm", "-A", "-g", "--defined-only"] + chunk, capture_output=True, text=True, check=True).stdout
        u = subprocess.run(["nm", "-A", "-u"] + chunk, capture_output=True, text=True, check=True).stdout
        return d, u

    chunks = [objs[k:k + 100] for k in range(0, len(objs), 100)]
    known = set(objs)
    with concurrent.futures.ThreadPoolExecutor(_jobs()) as pool:
        for d, u in pool.map(run, chunks):
            for line in d.splitlines():
                o, _, rest = line.partition(".o:")
                parts = rest.split()
                if len(parts) == 3 and parts[1] not in "VvWwu" and o + ".o" in known:
                    defs[parts[2]].add(o + ".o")
                    letters[parts[2]] = parts[1]
            for line in u.splitlines():
                o, _, rest = line.partition(".o:")
                parts = rest.split()
                if len(parts) == 2 and o + ".o" in known:
                    refs[o + ".o"].add(parts[1])
    return (defs, refs, letters) if kinds else (defs, refs)


def _headers(f):
    """The section headers of an ELF64 little-endian object open in f, read without the rest of
    the file: [(name, type, offset, size, flags, link)]."""
    head = f.read(64)
    if head[:4] != b"\x7fELF" or head[4] != 2 or head[5] != 1:
        raise Fault(f"{f.name} is no 64-bit little-endian ELF object")
    shoff, = struct.unpack_from("<Q", head, 0x28)
    shentsize, shnum, shstrndx = struct.unpack_from("<HHH", head, 0x3A)
    f.seek(shoff)
    raw = [struct.unpack_from("<IIQQQQIIQQ", f.read(shentsize)) for _ in range(shnum)]
    f.seek(raw[shstrndx][4])
    names = f.read(raw[shstrndx][5])
    return [(names[s[0]:names.index(b"\0", s[0])].decode("utf-8", "replace"), s[1], s[4], s[5], s[2], s[6]) for s in raw]


def _chosen(path, strings):
    """An object's explicit weak definitions (the functions and variables it defines weak by
    attribute, outside a COMDAT group: an inline function or a template's instance is weak in a
    group of every object that emits it, and is nobody's), [(symbol, STT_OBJECT or STT_FUNC)],
    and, with strings, the names its read-only data holds (every text between NULs that is an
    identifier)."""
    with open(path, "rb") as f:
        sections = _headers(f)
        weak, names = [], set()
        for name, typ, off, size, flags, link in sections:
            if typ != 2:  # SHT_SYMTAB
                continue
            f.seek(off)
            table = f.read(size // 24 * 24)
            f.seek(sections[link][2])
            text = f.read(sections[link][3])
            for n, info, _, shndx, _, _ in struct.iter_unpack("<IBBHQQ", table):
                if info >> 4 == 2 and info & 0xF in (1, 2) and 0 < shndx < len(sections) \
                        and not sections[shndx][4] & 0x200:  # STB_WEAK, an object or a function; not SHF_GROUP
                    weak.append((text[n:text.index(b"\0", n)].decode("utf-8", "replace"), info & 0xF))
        for name, typ, off, size, flags, link in sections if strings else ():
            if typ == 1 and name.startswith(".rodata") and not flags & 0x4:  # SHT_PROGBITS, not code
                f.seek(off)
                names |= {w.decode() for w in re.findall(rb"(?<![^\0])[A-Za-z_][A-Za-z0-9_]*(?=\0)", f.read(size))}
    return weak, names


# The functions that find a symbol of the program by its name at run time.
LOOKUPS = ("dlsym", "dlvsym")


def chosen_links(objs, refs):
    """The links that no reference in an object's symbol table shows: ({symbol: {object}} of the
    explicit weak definitions, which give way to a strong definition elsewhere, {object: {name}}
    of the names that the read-only data of an object that calls dlsym or dlvsym holds, each a
    symbol it may look up, and {symbol: "T" or "V"}, each weak definition's kind in nm's letters
    of a function and a variable)."""
    objs = sorted(objs)
    finders = {o for o in objs if any(u in refs.get(o, ()) for u in LOOKUPS)}
    weak, names, kinds = collections.defaultdict(set), {}, {}
    with concurrent.futures.ProcessPoolExecutor(_jobs()) as pool:
        for o, (w, n) in zip(objs, pool.map(_chosen, objs, [o in finders for o in objs], chunksize=32)):
            for sym, typ in w:
                weak[sym].add(o)
                kinds[sym] = "T" if typ == 2 else "V"
            if o in finders:
                names[o] = n
    return weak, names, kinds


def demangle(names):
    names = sorted(set(names))
    if not names:
        return {}
    out = subprocess.run(["c++filt"], input="\n".join(names), capture_output=True, text=True, check=True).stdout
    return dict(zip(names, out.splitlines()))


# ---- declarations, from the debug information --------------------------------------------------

Decl = collections.namedtuple("Decl", "symbol name file line declaration")
# The names the debug information is searched for: the linkage names of namespace dorir (of its
# functions, const member functions and variables).
DORIR_NAMES = "^_ZNK*5dorir"


def _dwarfdump():
    tool = shutil.which("llvm-dwarfdump") or next(
        (p for p in sorted(os.listdir("/usr/bin")) if re.match(r"llvm-dwarfdump-\d+$", p)), None)
    if not tool:
        raise Fault("llvm-dwarfdump is not installed (scripts/deps.sh installs it)")
    return tool if os.path.isabs(tool) else os.path.join("/usr/bin", tool)


def _relative(path, root):
    path = os.path.normpath(path)
    return os.path.relpath(path, root) if root and path.startswith(root + "/") else path


_HEADER = re.compile(r"^(.*\.o):\s+file format .*$", re.M)
_FIELD = re.compile(r"^\s+(DW_AT_\w+)\s+\((.*)\)\s*$", re.M)
_TAG = re.compile(r"\s*0x[0-9a-f]+:\s+(DW_TAG_\w+)")


def _dies(text, tags):
    """A dump of llvm-dwarfdump cut at each object's header line ("PATH:\tfile format ..."):
    (object, [(tag, {attribute: value})]) for the DIEs of the tags given."""
    heads = list(_HEADER.finditer(text))
    for k, h in enumerate(heads):
        body = text[h.end():heads[k + 1].start() if k + 1 < len(heads) else len(text)]
        out = []
        for block in body.split("\n\n"):
            m = _TAG.match(block)
            if m and m.group(1) in tags:
                out.append((m.group(1), {a: v[1:-1] if v[:1] == '"' == v[-1:] else v for a, v in _FIELD.findall(block)}))
        yield os.path.normpath(h.group(1)), out


def _declarations_of(tool, chunk):
    """The functions of namespace dorir that some objects' debug information names, {object:
    [(symbol, name, file, line, declaration)]}, the files as the debug information gives them."""
    dump = subprocess.run([tool, "--debug-info", "--regex", f"--name={DORIR_NAMES}"] + sorted(chunk),
                          capture_output=True, text=True).stdout
    out = {}
    for o, dies in _dies(dump, ("DW_TAG_subprogram",)):
        ds = out.setdefault(o, [])
        for tag, a in dies:
            if "DW_AT_linkage_name" in a:
                line = a.get("DW_AT_decl_line", "0")
                ds.append((a["DW_AT_linkage_name"], a.get("DW_AT_name", ""), os.path.normpath(a.get("DW_AT_decl_file", "")),
                           int(line) if line.isdigit() else 0, a.get("DW_AT_declaration") == "true"))
    return out


def declarations(obj2src):
    """The functions of namespace dorir that each object's debug information names: {object:
    [Decl(symbol, name, file, line, declaration)]}, file the declaring file relative to the tree
    (as the compiler saw it: for a function declared before its definition, the file of its
    first declaration). Raises Fault when the debug information names no function of the tree
    (a build without -g)."""
    tool = _dwarfdump()
    objs = sorted(obj2src)
    size = max(1, -(-len(objs) // (_jobs() * 2)))
    chunks = [objs[k:k + size] for k in range(0, len(objs), size)]
    got = {}
    with concurrent.futures.ProcessPoolExecutor(_jobs()) as pool:
        for part in pool.map(_declarations_of, [tool] * len(chunks), chunks):
            got.update(part)
    # The tree's root as each compilation saw it: the path of a function the object's source
    # defines less the source's name in the tree (a compiler cache may hand on the object that
    # another clone compiled); an object whose source defines none takes a root another has.
    roots = {}
    for o, ds in got.items():
        s = obj2src.get(o, "")
        roots[o] = next((f[:-len(s) - 1] for _, _, f, _, _ in ds if s and f.endswith("/" + s)), None)
    known = sorted({r for r in roots.values() if r}, key=len, reverse=True)
    out = {}
    for o in objs:
        ds = got.get(o, [])
        root = roots.get(o) or next((r for r in known if any(f.startswith(r + "/") for _, _, f, _, _ in ds)), None)
        out[o] = [Decl(sym, name, _relative(f, root), line, decl) for sym, name, f, line, decl in ds]
    if not any(d.file.startswith(ROOTS) for ds in out.values() for d in ds):
        raise Fault("the debug information of the objects names no function declared in the tree: none read (build "
                    "with -g: the Debug build)")
    return out


def variables_declared(top, wanted):
    """Where the compiler saw some variables of objects declared, from their debug information:
    {object: {symbol: (file, line)}} for wanted, {object: [symbol]}; the file relative to the
    tree where it lies in one (the part of its path from one of the tree's folders on, a file of
    top: a compiler cache may hand on the object another clone compiled)."""
    wanted = {o: vs for o, vs in wanted.items() if vs}
    if not wanted:
        return {}
    names = sorted({v for vs in wanted.values() for v in vs})
    dump = subprocess.run([_dwarfdump(), "--debug-info"] + [f"--name={n}" for n in names] + sorted(wanted),
                          capture_output=True, text=True).stdout
    out = {}
    for o, dies in _dies(dump, ("DW_TAG_variable",)):
        got = out.setdefault(o, {})
        for _, a in dies:
            sym, f = a.get("DW_AT_linkage_name"), a.get("DW_AT_decl_file")
            if sym in wanted.get(o, ()) and f:
                f = os.path.normpath(f)
                cut = [m.start() + 1 for m in re.finditer("/", f)]
                f = next((f[k:] for k in cut if f[k:].startswith(ROOTS) and os.path.isfile(os.path.join(top, f[k:]))), f)
                line = a.get("DW_AT_decl_line", "0")
                got[sym] = (f, int(line) if line.isdigit() else 0)
    return out


# ---- static initialisation, from the object files ----------------------------------------------

def _elf(path, symbols=True):
    """The sections, symbols and relocations of a relocatable ELF64 little-endian object:
    (sections [(name, type, data offset, size, flags)], symbols [(name, type, bind, section, value, size)],
    a function that reads the relocations of its code, or of the sections it is asked for,
    {section: [(offset, symbol index, addend)]}, the file's bytes); without symbols, no symbols
    are read (an empty list)."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:4] != b"\x7fELF" or data[4] != 2 or data[5] != 1:
        raise Fault(f"{path} is no 64-bit little-endian ELF object")
    shoff, = struct.unpack_from("<Q", data, 0x28)
    shentsize, shnum, shstrndx = struct.unpack_from("<HHH", data, 0x3A)
    raw = [struct.unpack_from("<IIQQQQIIQQ", data, shoff + i * shentsize) for i in range(shnum)]
    strtab = raw[shstrndx]

    def cstr(off, at):
        end = data.index(b"\0", off + at)
        return data[off + at:end].decode("utf-8", "replace")

    sections = [(cstr(strtab[4], s[0]), s[1], s[4], s[5], s[2]) for s in raw]
    syms = []
    for s in raw if symbols else ():
        if s[1] == 2:  # SHT_SYMTAB
            names = raw[s[6]][4]
            for n, info, other, shndx, value, size in struct.iter_unpack("<IBBHQQ", data[s[4]:s[4] + s[5] // 24 * 24]):
                syms.append((cstr(names, n), info & 0xF, info >> 4, shndx, value, size))

    def relocations(of=lambda k: raw[k][2] & 0x4):
        """The relocations of the sections that of(section index) takes (by default the code
        sections, SHF_EXECINSTR), by section."""
        out = {}
        for s in raw:
            if s[1] == 4 and s[7] < len(raw) and of(s[7]):  # SHT_RELA of such a section
                out.setdefault(s[7], []).extend((off, info >> 32, add) for off, info, add in
                                                struct.iter_unpack("<QQq", data[s[4]:s[4] + s[5] // 24 * 24]))
        return {sec: sorted(rs) for sec, rs in out.items()}

    return sections, syms, relocations, data


# A call or a jump with a 32-bit displacement; the functions of the standard library, which the
# initialisation of a std::function or a container runs, are not followed.
CALL = re.compile(rb"[\xe8\xe9]", re.S)
LIBRARY = re.compile(r"_ZN?K?St|_ZN9__gnu_cxx|_ZSt")


# The sections whose entries the loader runs before main: the constructors' tables, with a
# priority after their name or without one.
STARTERS = re.compile(r"\.(?:preinit_array|init_array|ctors)(?:\.\d+)?$")


def initialisation(path):
    """What the static initialisation of an object refers to: the functions it runs (every entry
    of the object's .init_array, .preinit_array and .ctors sections: its _GLOBAL__sub_I_
    functions and its constructor functions, [[gnu::constructor]] among them; and, transitively,
    the functions of the object that they call, lambdas among them, but those of the standard
    library) and the symbols their code refers to. Returns (the names of the functions run,
    {symbol: how}: "called" for another object's function that it calls or that a table entry
    names, "address" for another object's symbol whose address it takes or whose data it reads
    or writes, "own" for the object's own data, "inline" for a variable of vague linkage that the
    object holds as every object does that includes its header (an inline variable, a static of
    an inline function: in a COMDAT group) and that its initialising code reaches, and
    "inline-call" for one reached inside an inline function it calls), or None when the object
    has no dynamic initialisation."""
    sections, syms, relocations, data = _elf(path)
    funcs = [(i, s) for i, s in enumerate(syms) if s[1] == 2 and s[3] not in (0, 0xFFF1, 0xFFF2)]  # STT_FUNC, defined
    starts = {(s[3], s[4]): i for i, s in funcs}
    work = [i for i, s in funcs if s[0].startswith("_GLOBAL__sub_I_")]
    seen, referred = set(), {}
    # The entries of the constructors' tables: a function of the object (by its symbol, or by
    # its place in a section), or another object's function.
    tables = relocations(lambda k: STARTERS.match(sections[k][0]) is not None)
    for entries in tables.values():
        for _, symi, add in entries:
            name, typ, _, shndx, value, _ = syms[symi]
            if shndx == 0:
                referred[name] = "called"
            elif typ == 3 and (shndx, add) in starts:
                work.append(starts[(shndx, add)])
            elif typ == 2:
                work.append(symi)
    if not work and not referred:
        return None
    relas = relocations()
    # The object's own functions and variables by section, by where they begin.
    placed = collections.defaultdict(list)
    for i, s in enumerate(syms):
        if s[1] in (1, 2) and s[3] not in (0, 0xFFF1, 0xFFF2):
            placed[s[3]].append((s[4], i))
    for v in placed.values():
        v.sort()

    def name_at(sec, off):
        """The symbol of the object that covers offset off of section sec."""
        v = placed.get(sec, ())
        k = bisect.bisect_right(v, (off, len(syms))) - 1
        while k >= 0:
            start, i = v[k]
            if start <= off < start + max(syms[i][5], 1):
                return i
            k -= 1
            if k >= 0 and v[k][0] < start - (1 << 20):
                break
        return None

    while work:
        i = work.pop()
        if i in seen:
            continue
        seen.add(i)
        _, _, _, sec, value, size = syms[i]
        base = sections[sec][2]
        code = data[base + value:base + value + size]
        rs = relas.get(sec, [])
        inside = rs[bisect.bisect_left(rs, (value, -1, 0)):bisect.bisect_left(rs, (value + size, -1, 0))]
        covered = {r[0] + k for r in inside for k in range(4)}
        for off, symi, add in inside:
            name, typ, bind, shndx, svalue, ssize = syms[symi]
            if typ == 3:  # STT_SECTION: a place in one of the object's own sections
                target = name_at(shndx, add + 4)
                if target is None:
                    target = name_at(shndx, add)
                if target is None:
                    continue
                symi = target
                name, typ, bind, shndx, svalue, ssize = syms[symi]
            # A function the code calls (or jumps to) runs; one whose address it only takes (a
            # release handed to a resetter, a lambda kept in a std::function) does not.
            called = off - value >= 1 and code[off - value - 1] in (0xE8, 0xE9)
            if typ == 2 or (shndx == 0 and called):
                if shndx == 0:
                    referred[name] = "called"
                elif called and not LIBRARY.match(name):
                    work.append(symi)
            elif shndx == 0:
                referred.setdefault(name, "address")
            elif typ in (1, 6) and sections[shndx][4] & 0x200 and not name.startswith("_ZGV") and not LIBRARY.match(name):
                # A variable of a COMDAT group (not a guard), from the code of the object or of an
                # inline function (a function in a group) that it calls.
                if referred.get(name) != "inline-call":
                    referred[name] = "inline-call" if sections[sec][4] & 0x200 else "inline"
            else:
                referred[name] = "own"
        # Calls within the section that the assembler resolved itself (to the object's own local
        # functions) carry no relocation: the call instruction's displacement names them.
        for m in CALL.finditer(code, 0, max(0, len(code) - 4)):
            k = m.start()
            if (value + k + 1) not in covered:
                disp, = struct.unpack_from("<i", code, k + 1)
                target = starts.get((sec, value + k + 5 + disp))
                if target is not None:
                    work.append(target)
    return sorted(syms[i][0] for i in seen), referred


def initialisations(objs):
    """initialisation() of each object, {object: its result}, read side by side."""
    objs = sorted(objs)
    with concurrent.futures.ProcessPoolExecutor(_jobs()) as pool:
        return dict(zip(objs, pool.map(initialisation, objs, chunksize=16)))


# ---- the toolkits' names, from the debug information ---------------------------------------------

# The names of the toolkits' types and functions as the debug information gives them: Qt's
# classes (Q, capitals, then a small letter: QWidget, QIODevice) and the painter's toolkits',
# Cairo's (cairo_t, struct _cairo, cairo_create) and Pango's (PangoLayout, struct _PangoLayout,
# pango_layout_new), whatever alias or typedef a header hides them behind.
TOOLKIT_NAME = re.compile(r"(?:(?P<qt>_?Q[A-Z]+[a-z]\w*)|(?P<painter>_?cairo(?:_\w+)?|_?Pango[A-Z]\w*|pango_\w+))")
# A name of four bytes or fewer stands in the DIE itself rather than in .debug_str: the short
# names of Qt's classes (QPen, QUrl) are looked for there, and kept when the debug information
# names them.
SHORT_QT = re.compile(rb"(?<=[^A-Za-z0-9_])Q[A-Z][A-Za-z0-9_]{1,2}\0")


def toolkit_names(path):
    """The names of the toolkits that an object's debug information holds: {name: "qt" or
    "painter"} (the names of its .debug_str section, and the short ones that its DIEs hold)."""
    sections, _, _, data = _elf(path, symbols=False)
    out, short = {}, set()
    for name, _, off, size, flags in sections:
        if name not in (".debug_str", ".debug_info"):
            continue
        raw = data[off:off + size]
        if flags & 0x800:  # SHF_COMPRESSED: an Elf64_Chdr, then the zlib stream
            kind, = struct.unpack_from("<I", raw, 0)
            if kind != 1:
                raise Fault(f"{path}: its {name} is compressed in a way this check cannot read")
            raw = zlib.decompress(raw[24:])
        if name == ".debug_str":
            for w in raw.split(b"\0"):
                m = TOOLKIT_NAME.fullmatch(w.decode("utf-8", "replace"))
                if m:
                    out[m.group(0)] = m.lastgroup
        else:
            short |= {m.group(0)[:-1].decode() for m in SHORT_QT.finditer(raw)}
    short = {n for n in short if TOOLKIT_NAME.fullmatch(n)}
    if short:
        dump = subprocess.run([_dwarfdump(), "--debug-info"] + [f"--name={n}" for n in sorted(short)] + [path],
                              capture_output=True, text=True).stdout
        for n in re.findall(r'DW_AT_name\s+\("([^"]+)"\)', dump):
            if n in short:
                out[n] = "qt"
    return out


def toolkits(objs):
    """toolkit_names() of each object, {object: its names}, read side by side."""
    objs = sorted(objs)
    with concurrent.futures.ProcessPoolExecutor(_jobs()) as pool:
        return dict(zip(objs, pool.map(toolkit_names, objs, chunksize=16)))


# ---- the command line --------------------------------------------------------------------------

if __name__ == "__main__":
    sys.dont_write_bytecode = True
    if len(sys.argv) != 4 or sys.argv[1] not in ("deps", "decls", "inits", "toolkits"):
        sys.exit(__doc__)
    top = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    what, build, src = sys.argv[1], os.path.abspath(sys.argv[2]), sys.argv[3]
    try:
        objs = {o: s for o, s in compiled(top, build).items() if s == src}
        if not objs:
            raise Fault(f"{src}: no object in {build}/compile_commands.json")
        if what == "deps":
            for o, ps in deps(build, objs).items():
                print("\n".join(ps))
        elif what == "decls":
            for o, ds in declarations(objs).items():
                for d in ds:
                    print(f"{d.file}:{d.line}: {'declares' if d.declaration else 'defines'} {d.symbol}")
        elif what == "toolkits":
            for o in objs:
                for n, kit in sorted(toolkit_names(o).items()):
                    print(f"{n} ({'Qt' if kit == 'qt' else 'Cairo or Pango'})")
        else:
            for o in objs:
                got = initialisation(o)
                if got:
                    print("runs:", " ".join(got[0]))
                    for n, k in sorted(got[1].items()):
                        print(f"refers to {n} ({k})")
    except Fault as e:
        sys.exit(f"buildread: {e}")
