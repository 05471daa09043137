#!/usr/bin/env python3
"""Writes the package's software bill of materials (CycloneDX 1.5 JSON, sbom.cdx.json) and the
licence texts of what it lists (licenses/), from what the build used:

    write_sbom.py --build BUILD --source SOURCE --compiler CXX --icons ICONS --package FOLDER
                  --version VERSION --epoch SECONDS BINARY...

Each BINARY is a module as ninja names it (stage/data/app.so). Its parts are found the way it was
made: the objects and static libraries it links (ninja's query), the headers each object
included (ninja's dependency log), the libraries on its link line and those the compiler driver
adds (crt2.o, libstdc++, libgcc, winpthreads, ...). Every file of those that lies outside the
source and build folders is a third-party part: which Debian package holds it (dpkg) gives its
version, and the table below gives its name and licence. A file that no entry of the table
claims stops the build, so a new dependency cannot ship unlisted. The icon fonts come from the
pinned npm package, whose package.json ./x setup keeps beside them.
"""
import argparse
import json
import os
import re
import shlex
import subprocess
import sys
import time
import uuid
from urllib.parse import quote

# (part, what it is, SPDX licence expression, what identifies its files). The first that matches
# a file claims it; libstdc++ before libgcc, winpthreads before the rest of the MinGW-w64 runtime.
PARTS = [
    ("libstdc++", "GCC's C++ standard library, linked statically into each module",
     "GPL-3.0-or-later WITH GCC-exception-3.1",
     r"/include/c\+\+/|/libstdc\+\+\.a$|/libsupc\+\+\.a$"),
    ("libgcc", "GCC's low-level runtime, unwinder and compiler headers, linked statically",
     "GPL-3.0-or-later WITH GCC-exception-3.1",
     r"/usr/lib/gcc/x86_64-w64-mingw32/[^/]+/(include(-fixed)?/|libgcc(_eh)?\.a$|crt(begin|end)\.o$)"),
    ("winpthreads", "MinGW-w64's POSIX threads for Windows, under std::thread, linked statically",
     "MIT AND BSD-3-Clause",
     r"/mingw-w64/include/(pthread[a-z_]*|sched|semaphore)\.h$|/lib(win)?pthread\.a$"),
    ("mingw-w64-runtime", "MinGW-w64's C runtime start-up, its helpers and the Windows headers and import libraries",
     "ZPL-2.1 AND MIT AND BSD-3-Clause",
     r"/usr/share/mingw-w64/include/|/usr/x86_64-w64-mingw32/(lib|include)/"),
    ("stb_truetype", "glyph rasteriser (header-only), compiled into data/app.so",
     "MIT OR Unlicense", r"/usr/include/stb/stb_truetype\.h$"),
    ("stb_image_write", "PNG writer (header-only)", "MIT OR Unlicense", r"/usr/include/stb/stb_image_write\.h$"),
    ("nlohmann-json", "JSON library (header-only)", "MIT", r"/usr/include/nlohmann/"),
]


def run(*command, cwd=None):
    return subprocess.run(command, cwd=cwd, check=True, capture_output=True, text=True).stdout


def ninja_inputs(build, target):
    """The explicit and implicit inputs of one ninja output."""
    explicit, implicit = [], []
    section = None
    for line in run("ninja", "-C", build, "-t", "query", target).splitlines():
        stripped = line.strip()
        if stripped.startswith("input:"):
            section = "input"
        elif stripped == "outputs:":
            section = None
        elif section == "input":
            if stripped.startswith("|| "):
                continue
            if stripped.startswith("| "):
                implicit.append(stripped[2:])
            else:
                explicit.append(stripped)
    return explicit, implicit


def objects_and_archives(build, binary):
    """Every object linked into the module (through our static libraries too) and every archive."""
    objects, archives, pending, seen = [], [], [binary], set()
    while pending:
        target = pending.pop()
        if target in seen:
            continue
        seen.add(target)
        explicit, implicit = ninja_inputs(build, target)
        for path in explicit + implicit:
            if path.endswith(".obj"):
                objects.append(path)
            elif path.endswith(".a"):
                archives.append(path)
                if not os.path.isabs(path):
                    pending.append(path)
    return objects, archives


def included_headers(build, objects):
    headers = set()
    output = run("ninja", "-C", build, "-t", "deps", *objects)
    for line in output.splitlines():
        if line.startswith("    "):
            headers.add(line.strip())
    return headers


def link_line_libraries(build, binary, compiler):
    """The libraries the module's link names, and those the compiler driver adds to it."""
    commands = run("ninja", "-C", build, "-t", "commands", binary).splitlines()
    # CMake's link step is ": && COMPILER ... && :".
    steps = [step for step in (commands[-1].split("&&") if commands else []) if " -o " in step]
    link = shlex.split(steps[0]) if steps else []
    flags = [t for t in link if t.startswith("-static") or t in ("-shared", "-municode", "-mwindows")]
    names = {t[2:] for t in link if t.startswith("-l")}
    files = {t for t in link if t.endswith(".a") and os.path.isabs(t)}
    driver = subprocess.run([compiler, "-###", *flags, "-x", "c++", os.devnull, "-o", os.devnull],
                            capture_output=True, text=True).stderr
    for line in driver.splitlines():
        if "collect2" in line or line.lstrip().startswith('"/') and "ld" in line:
            for token in shlex.split(line):
                if token.startswith("-l"):
                    names.add(token[2:])
                # The driver's own object for the empty input is gone once it has answered.
                elif token.endswith(".o") and os.path.isabs(token) and os.path.exists(token):
                    files.add(token)
    for name in names:
        found = run(compiler, f"-print-file-name=lib{name}.a").strip()
        if os.path.isabs(found):
            files.add(found)
    return files


def debian_packages(paths):
    """Each path's package, as dpkg records it; a path no package holds maps to None."""
    owners = {}
    real = {path: os.path.realpath(path) for path in paths}
    result = subprocess.run(["dpkg", "-S", *sorted(set(real.values()))], capture_output=True, text=True)
    for line in result.stdout.splitlines():
        package, _, path = line.partition(": ")
        for p in path.split(", "):
            owners[p] = package.split(":")[0].split(",")[0]
    return {path: owners.get(real[path]) for path in paths}


def package_facts(package):
    fields = run("dpkg-query", "-W", "-f", "${Version}\t${Architecture}\t${source:Package}", package).split("\t")
    return {"version": fields[0], "architecture": fields[1], "source": fields[2]}


def part_of(path):
    for name, _, _, pattern in PARTS:
        if re.search(pattern, path):
            return name
    return None


def main():
    parser = argparse.ArgumentParser()
    for option in ("build", "source", "compiler", "icons", "package", "version", "epoch"):
        parser.add_argument("--" + option, required=True)
    parser.add_argument("binaries", nargs="+")
    args = parser.parse_args()
    build, source = os.path.realpath(args.build), os.path.realpath(args.source)

    # part -> {packages, modules it ships in}
    found = {}
    unclaimed = []
    for binary in args.binaries:
        objects, archives = objects_and_archives(build, binary)
        files = included_headers(build, objects) | set(a for a in archives if os.path.isabs(a))
        files |= link_line_libraries(build, binary, args.compiler)
        third_party = {f for f in files if os.path.isabs(f)
                       and not os.path.realpath(f).startswith((source + os.sep, build + os.sep))}
        owners = debian_packages(third_party)
        module = os.path.relpath(binary, "stage")
        for path in sorted(third_party):
            part = part_of(os.path.realpath(path)) or part_of(path)
            if part is None or owners[path] is None:
                unclaimed.append(f"{path} (in {module})")
                continue
            entry = found.setdefault(part, {"packages": set(), "libraries": set(), "modules": set()})
            entry["packages"].add(owners[path])
            if not re.search(r"\.(h|hpp|hxx|tcc)$|/include/", path):
                entry["libraries"].add(owners[path])
            entry["modules"].add(module)
    if unclaimed:
        sys.exit("write_sbom.py: third-party files that the bill of materials does not name "
                 "(add them to PARTS in tools/package/write_sbom.py):\n  " + "\n  ".join(unclaimed))

    licences_folder = os.path.join(args.package, "licenses")
    os.makedirs(licences_folder, exist_ok=True)
    components = []
    for name, description, licence, _ in PARTS:
        if name not in found:
            continue
        packages = sorted(found[name]["packages"])
        facts = [package_facts(p) for p in packages]
        purls = {p: f"pkg:deb/debian/{quote(p, safe='')}@{quote(f['version'], safe='')}?arch={f['architecture']}"
                 for p, f in zip(packages, facts)}
        # A part spread over two packages (headers in one, the library in another) is named by
        # the one whose library is linked in; every package is listed beside it.
        main_package = sorted(found[name]["libraries"] or packages)[0]
        versions = sorted({f["version"] for f in facts})
        # Debian keeps the licence texts of a source package in its copyright file.
        texts = []
        for package, fact in zip(packages, facts):
            text_name = f"licenses/{fact['source']}.txt"
            copyright_file = os.path.realpath(f"/usr/share/doc/{package}/copyright")
            with open(copyright_file, "rb") as src, open(os.path.join(args.package, text_name), "wb") as dst:
                dst.write(src.read())
            texts.append(text_name)
        components.append({
            "type": "library",
            "bom-ref": name,
            "name": name,
            "version": " ".join(versions),
            "description": description,
            "licenses": [{"expression": licence}],
            "purl": purls[main_package],
            "properties": [{"name": "tarvik:ships-in", "value": ", ".join(sorted(found[name]["modules"]))}]
                          + [{"name": "tarvik:debian-package", "value": purls[p]} for p in packages]
                          + [{"name": "tarvik:licence-text", "value": t} for t in sorted(set(texts))],
        })

    # The icon fonts: data/assets/fonts, cut from the pinned npm package's fonts.
    with open(os.path.join(args.icons, "package.json")) as f:
        icons = json.load(f)
    fonts = sorted(n for n in os.listdir(os.path.join(args.package, "data", "assets", "fonts")) if n.endswith(".ttf"))
    if not fonts:
        sys.exit("write_sbom.py: the package holds no icon fonts")
    components.append({
        "type": "file",
        "bom-ref": icons["name"],
        "name": icons["name"],
        "version": icons["version"],
        "description": "the Material Icons fonts, cut to the icons the agent draws: "
                       + ", ".join(f"data/assets/fonts/{n}" for n in fonts),
        "licenses": [{"expression": icons["license"]}],
        "purl": f"pkg:npm/{icons['name']}@{icons['version']}",
        "properties": [{"name": "tarvik:ships-in", "value": "data/assets/fonts"},
                       {"name": "tarvik:licence-text", "value": "data/assets/fonts/LICENSE-material-icons.txt"}],
    })

    document = {
        "bomFormat": "CycloneDX",
        "specVersion": "1.5",
        "version": 1,
        "metadata": {
            "timestamp": time.strftime("%Y-%m-%dT%H:%M:%SZ", time.gmtime(int(args.epoch))),
            "tools": {"components": [{"type": "application", "name": "tools/package/write_sbom.py"}]},
            "component": {"type": "application", "bom-ref": "tarvik-agent", "name": "Tarvik Agent",
                          "version": args.version, "supplier": {"name": "Tarvik"}},
        },
        "components": components,
        "dependencies": [{"ref": "tarvik-agent", "dependsOn": [c["bom-ref"] for c in components]}],
    }
    # The same inputs give the same serial number, so that the same commit gives the same file.
    body = json.dumps(document, sort_keys=True)
    document = {"bomFormat": document.pop("bomFormat"), "specVersion": document.pop("specVersion"),
                "serialNumber": f"urn:uuid:{uuid.uuid5(uuid.NAMESPACE_URL, body)}", **document}
    with open(os.path.join(args.package, "sbom.cdx.json"), "w") as f:
        json.dump(document, f, indent=2, ensure_ascii=False)
        f.write("\n")


if __name__ == "__main__":
    main()
