#!/usr/bin/env python3
"""Checks the layers of the source tree; exits 1 with what is wrong.

1. Folders include each other one way only: an #include "a/b.h" from a file in folder X of a
   file in folder Y is an edge X -> Y, and no folder reaches itself again through such edges.
   A folder whose build file only adds sources to its parent folder's library (the metafile
   renderer inside the picture library) counts as that parent.
2. Only the platform layer (and the tests, fuzz targets and benchmarks of platform libraries)
   includes the headers of Qt, FluidSynth, libjpeg or X11.
"""
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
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

    for fault in faults:
        print(f"check-layers: {fault}", file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
