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


def summarise(pid):
    totals = defaultdict(int)
    anonymous = []
    path, start, end = None, 0, 0
    with open(f"/proc/{pid}/smaps") as smaps:
        for line in smaps:
            head = re.match(r"([0-9a-f]+)-([0-9a-f]+) \S+ \S+ \S+ \S+\s*(.*)$", line)
            if head:
                start, end = int(head.group(1), 16), int(head.group(2), 16)
                path = head.group(3).strip()
                continue
            if line.startswith("Rss:"):
                kb = int(line.split()[1])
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
