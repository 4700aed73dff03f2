#!/usr/bin/env python3
"""Checks the layers of the source tree; exits 1 with what is wrong.

1. Folders include each other one way only: an #include "a/b.h" from a file in folder X of a
   file in folder Y is an edge X -> Y, and no folder reaches itself again through such edges.
   A folder whose build file only adds sources to its parent folder's library (the metafile
   renderer inside the picture library) counts as that parent.
2. Only the platform layer (and the tests, fuzz targets and benchmarks of platform libraries)
   includes the headers of Qt, FluidSynth, libjpeg or X11.
3. A library includes only the libraries that scripts/layers.txt lets it use, and the README's
   table of libraries says what that table says.

  check-layers.py [--root FOLDER]   (the source tree; by default the one holding this script)
"""
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
if len(sys.argv) == 3 and sys.argv[1] == "--root":
    ROOT = os.path.abspath(sys.argv[2])
elif len(sys.argv) != 1:
    sys.exit(__doc__)
TABLE = "scripts/layers.txt"
SOURCE_SUFFIXES = (".cpp", ".h", ".c")
LOCAL_INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)
FOREIGN_INCLUDE = re.compile(r"^\s*#\s*include\s+<((?:Q|fluidsynth|jpeglib|X11/|xcb/|fontconfig/)[^>]*)>", re.MULTILINE)
# Where the toolkit's headers may appear: the platform layer and what tests its libraries alone.
FOREIGN_ALLOWED = ("platform/", "tests/platform/", "fuzz/picture/", "fuzz/metafile/",
                   "bench/metafile_bench.cpp")


def source_files():
    for folder, subfolders, files in os.walk(ROOT):
        # Build folders (they hold a CMakeCache.txt) and hidden ones are not sources.
        subfolders[:] = sorted(d for d in subfolders if not d.startswith(".")
                               and not os.path.exists(os.path.join(folder, d, "CMakeCache.txt")))
        for name in sorted(files):
            if name.endswith(SOURCE_SUFFIXES):
                path = os.path.join(folder, name)
                yield os.path.relpath(path, ROOT).replace(os.sep, "/")


def build_text(folder):
    path = os.path.join(ROOT, folder, "CMakeLists.txt")
    return open(path, encoding="utf-8").read() if os.path.isfile(path) else ""


def library_folder(folder, cache={}):
    """The folder whose library compiles `folder`'s sources: the folder itself, or the folder
    above it when that is a library's folder (not the project's) and `folder`'s build file adds
    sources to that library."""
    if folder not in cache:
        owner = folder
        parent = os.path.dirname(folder)
        if parent:
            extended = set(re.findall(r"target_sources\(\s*([\w-]+)", build_text(folder)))
            made = set(re.findall(r"add_library\(\s*([\w-]+)", build_text(parent)))
            if extended & made:
                owner = library_folder(parent)
        cache[folder] = owner
    return cache[folder]


def folder_edges(files, texts):
    """Folder -> {included folder: an example "file includes header"}."""
    edges = {}
    for path in files:
        here = library_folder(os.path.dirname(path))
        for header in LOCAL_INCLUDE.findall(texts[path]):
            if not os.path.isfile(os.path.join(ROOT, header)):
                continue  # a name beside the file or a generated one: not an edge between folders
            there = library_folder(os.path.dirname(header))
            if there != here:
                edges.setdefault(here, {}).setdefault(there, f"{path} includes {header}")
    return edges


def circles(edges):
    """The strongly connected groups of more than one folder (Tarjan)."""
    index, low, stack, on_stack, groups = {}, {}, [], set(), []

    def visit(node):
        index[node] = low[node] = len(index)
        stack.append(node)
        on_stack.add(node)
        for nxt in edges.get(node, {}):
            if nxt not in index:
                visit(nxt)
                low[node] = min(low[node], low[nxt])
            elif nxt in on_stack:
                low[node] = min(low[node], index[nxt])
        if low[node] == index[node]:
            group = []
            while True:
                member = stack.pop()
                on_stack.discard(member)
                group.append(member)
                if member == node:
                    break
            if len(group) > 1:
                groups.append(sorted(group))

    for node in sorted(edges):
        if node not in index:
            visit(node)
    return groups


def read_table():
    """[(name, [paths], {direct uses})] in the order of the table, and its faults."""
    entries, faults = [], []
    with open(os.path.join(ROOT, TABLE), encoding="utf-8") as table:
        for number, line in enumerate(table, 1):
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            head, _, tail = line.partition(":")
            words, uses = head.split(), tail.split()
            if not _ or len(words) < 2:
                faults.append(f"{TABLE}:{number}: expected 'name path... : uses...'")
                continue
            known = [e[0] for e in entries]
            allowed = set(known) if "*" in uses else set()
            for use in uses:
                if use.startswith("-"):
                    allowed.discard(use[1:])
                elif use != "*":
                    allowed.add(use)
            for use in sorted(allowed - set(known)):
                faults.append(f"{TABLE}:{number}: {words[0]} uses {use}, which no line above names")
            entries.append((words[0], words[1:], allowed & set(known), "*" in uses))
    return entries, faults


def reachable(entries):
    """Name -> every name it may use, directly or through what it uses."""
    direct = {name: uses for name, _, uses, _ in entries}
    closure = {}
    for name, _, _, _ in entries:
        seen, todo = set(), list(direct[name])
        while todo:
            use = todo.pop()
            if use not in seen:
                seen.add(use)
                todo.extend(direct.get(use, ()))
        closure[name] = seen
    return closure


def layer_of(path, entries):
    """The name whose path is the longest start of `path`; None outside every library."""
    best, length = None, -1
    for name, paths, _, _ in entries:
        for start in paths:
            if path.startswith(start) and len(start) > length:
                best, length = name, len(start)
    return best


def include_faults(files, texts, entries):
    closure = reachable(entries)
    faults = []
    for path in files:
        here = layer_of(path, entries)
        if here is None:
            continue  # tests, benchmarks and fuzz targets may use any library
        for match in LOCAL_INCLUDE.finditer(texts[path]):
            header = match.group(1)
            if not os.path.isfile(os.path.join(ROOT, header)):
                continue
            there = layer_of(header, entries)
            if there == here or there in closure[here]:
                continue
            line = texts[path].count("\n", 0, match.start()) + 1
            if there is None:
                faults.append(f"{path}:{line}: includes {header}, which is in no library of {TABLE}")
            else:
                uses = ", ".join(sorted(closure[here])) or "nothing"
                faults.append(f"{path}:{line}: includes {header}: {here} may not use {there} "
                              f"({TABLE} lets {here} use {uses})")
    return faults


def readme_faults(entries):
    """The README's table of libraries against the layers table: each row's "may use" names the
    libraries that its names use directly, and each name of the table has its row."""
    names = {e[0] for e in entries}
    rows = []
    with open(os.path.join(ROOT, "README.md"), encoding="utf-8") as readme:
        for number, line in enumerate(readme, 1):
            cells = [c.strip() for c in line.strip().strip("|").split("|")]
            if line.startswith("| `") and len(cells) == 4:
                folders = [f.rstrip("*") for f in re.findall(r"`([^`]+)`", cells[0])]
                rows.append((number, folders, cells[3]))
    members = {}
    faults = []
    for name, paths, _, _ in entries:
        best = max(((len(f), r) for r in rows for f in r[1] if paths[0].startswith(f)),
                   default=None, key=lambda x: x[0])
        if best is None:
            faults.append(f"README.md: no row of the table of libraries holds {name} ({paths[0]})")
        else:
            members.setdefault(best[1][0], []).append(name)
    for number, folders, cell in rows:
        inside = members.get(number, [])
        if not inside:
            faults.append(f"README.md:{number}: the row of {', '.join(folders)} is no library of {TABLE}")
            continue
        every = [e for e in entries if e[0] in inside]
        if any(e[3] for e in every):
            if not cell.startswith("all of the above"):
                faults.append(f"README.md:{number}: {TABLE} lets {', '.join(inside)} use all of the above")
            continue
        said = set(re.findall(r"[A-Za-z_]+", cell)) & names
        meant = set().union(*(e[2] for e in every)) - set(inside)
        if said != meant:
            faults.append(f"README.md:{number}: the row of {', '.join(folders)} may use "
                          f"{', '.join(sorted(said)) or 'nothing'}; {TABLE} says "
                          f"{', '.join(sorted(meant)) or 'nothing'}")
    return faults


def main():
    files = list(source_files())
    texts = {p: open(os.path.join(ROOT, p), encoding="utf-8", errors="replace").read() for p in files}
    faults = []

    edges = folder_edges(files, texts)
    for group in circles(edges):
        faults.append("folders include each other in a circle: " + ", ".join(group))
        for a in group:
            for b, example in sorted(edges.get(a, {}).items()):
                if b in group:
                    faults.append(f"  {a} -> {b}: {example}")

    for path in files:
        if path.startswith(FOREIGN_ALLOWED):
            continue
        for header in FOREIGN_INCLUDE.findall(texts[path]):
            faults.append(f"{path} includes <{header}>: only platform/ may")

    entries, table_faults = read_table()
    faults += table_faults
    faults += include_faults(files, texts, entries)
    faults += readme_faults(entries)

    for fault in faults:
        print(f"check-layers: {fault}", file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
