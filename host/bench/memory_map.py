#!/usr/bin/env python3
"""Where a Wine process's resident memory goes, from the kernel's own counters for it.

    memory_map.py PID [PID...]

Reads /proc/PID/smaps of the process that Wine runs a Windows program in (the program is
started by run_memory_map.sh) and sums the resident kilobytes (Rss) by what each mapping holds:

- our modules: the program and its libraries (tarvik_agent.exe, ui_engine.dll, app.so, and the
  bare window's exe), their code and data pages as Wine maps the PE files;
- Windows system DLLs: Wine's PE builtins (kernel32, user32, gdi32, ...);
- Wine's Unix side: ntdll.so, win32u.so, winex11.so and the Linux libraries they load (X11,
  fontconfig, FreeType, libc...), the loader and the preloader's reserves;
- font files: fonts mapped by the system's font machinery (Wine's GDI maps the files it loads);
- anonymous private memory: the Windows heaps of every module, frame buffers and surfaces,
  glyph caches and font data copied in, thread stacks. The largest single anonymous mappings
  are listed, since a frame buffer is one block of width × height × 4 bytes;
- but not the sections Wine copies out of a module rather than maps (a file alignment below the
  page size, 0x200 for MinGW's output, makes every section a copy): those are anonymous
  mappings inside the module's image (from where its file is mapped, SizeOfImage long, as its
  PE header says) and count for the module, as "(sections copied)";
- everything else (shared memory with the wineserver, [stack], [vvar], ...).
"""
import re
import sys
from collections import defaultdict

OURS = re.compile(r"(tarvik_agent\.exe|ui_engine\.dll|app\.so|bare_window\.exe)$", re.I)


def category(path):
    if not path:
        return "anonymous private (heaps, frame buffers, caches, stacks)"
    if OURS.search(path):
        return "our modules: " + path.rsplit("/", 1)[-1]
    lower = path.lower()
    if re.search(r"\.(ttf|ttc|otf|fon|pfb)$", lower):
        return "font files"
    if "-windows/" in lower or re.search(r"\.(dll|exe|drv|sys)$", lower):
        return "Windows system DLLs (Wine's PE builtins)"
    if ".so" in lower or "wine" in lower or path.startswith("/usr/lib") or path.startswith("/lib"):
        return "Wine's Unix side (.so libraries, loader)"
    if path == "[heap]":
        return "Wine's Unix side (.so libraries, loader)"
    return "other: " + (path if path.startswith("[") else "files and shared memory")


def image_size(path):
    """SizeOfImage from a PE file's optional header, or None for anything else."""
    try:
        with open(path, "rb") as f:
            head = f.read(4096)
    except OSError:
        return None
    if head[:2] != b"MZ" or len(head) < 0x40:
        return None
    pe = int.from_bytes(head[0x3C:0x40], "little")
    if head[pe:pe + 4] != b"PE\0\0" or len(head) < pe + 24 + 60:
        return None
    return int.from_bytes(head[pe + 24 + 56:pe + 24 + 60], "little")


def mappings(pid):
    """(start, end, path, resident KB) for each mapping of the process."""
    found = []
    with open(f"/proc/{pid}/smaps") as smaps:
        for line in smaps:
            head = re.match(r"([0-9a-f]+)-([0-9a-f]+) \S+ \S+ \S+ \S+\s*(.*)$", line)
            if head:
                found.append([int(head.group(1), 16), int(head.group(2), 16), head.group(3).strip(), 0])
            elif line.startswith("Rss:") and found:
                found[-1][3] = int(line.split()[1])
    return found


def images(found):
    """(base, end, path) of each PE module: from its lowest file mapping, SizeOfImage long."""
    bases = {}
    for start, _, path, _ in found:
        if path and not path.startswith("["):
            bases[path] = min(start, bases.get(path, start))
    ranges = []
    for path, base in bases.items():
        size = image_size(path)
        if size:
            ranges.append((base, base + size, path))
    return ranges


def summarise(pid):
    totals = defaultdict(int)
    anonymous = []
    found = mappings(pid)
    ranges = images(found)
    for start, end, path, kb in found:
        if not path:
            owner = next((p for base, top, p in ranges if base <= start < top), None)
            if owner:
                totals[category(owner) + " (sections copied)"] += kb
                continue
        totals[category(path)] += kb
        if not path and kb:
            anonymous.append((kb, (end - start) // 1024))
    return totals, sorted(anonymous, reverse=True)[:6]


def main(argv):
    for pid in argv[1:]:
        with open(f"/proc/{pid}/cmdline", "rb") as f:
            name = f.read().split(b"\0")[0].decode(errors="replace").rsplit("\\", 1)[-1].rsplit("/", 1)[-1]
        totals, anonymous = summarise(pid)
        print(f"{name} (unix pid {pid}): resident {sum(totals.values())} KB")
        for what, kb in sorted(totals.items(), key=lambda item: -item[1]):
            print(f"  {kb:8d} KB  {what}")
        print("  largest anonymous mappings (resident KB / mapped KB): "
              + ", ".join(f"{r}/{m}" for r, m in anonymous))


if __name__ == "__main__":
    main(sys.argv)
