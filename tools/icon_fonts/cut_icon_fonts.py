#!/usr/bin/env python3
"""Cuts the Material icon fonts down to the icons that the application's sources name.

    cut_icon_fonts.py FULL_FONTS_DIR OUTPUT_DIR SOURCE...

The sources are scanned for icon names where the toolkit takes them: ui::icon("name", {...}),
.icon = "name" (buttons, chips) and .prefixIcon = "name" (text fields), each with the style that
the same braces give it (.style, .iconStyle, .prefixIconStyle; regular when absent). The build
stops here when a name is not in the package's codepoints, when the font of its style does not
draw it, or when an icon is named by anything but a literal: any of these would otherwise show
as a blank square at run time.

Writes material-icons-{regular,outlined,round}.ttf and codepoints.txt (only the names used) into
OUTPUT_DIR. Each font keeps every used icon that it draws, whatever the style asked, so a style
changed without a rebuild still finds its glyph. The glyph outlines are copied unchanged, so the
icons draw exactly as from the full fonts; the hinting programs go, since the rasteriser does
not run them.
"""
import re
import sys
from pathlib import Path

from fontTools import subset
from fontTools.ttLib import TTFont

STYLES = ("regular", "outlined", "round")
# Where a name goes, and the option that sets its style in the same braces.
SITES = (
    (re.compile(r'\bicon\s*\(\s*'), "style"),
    (re.compile(r'\.icon\s*=\s*'), "iconStyle"),
    (re.compile(r'\.prefixIcon\s*=\s*'), "prefixIconStyle"),
)
LITERAL = re.compile(r'"([A-Za-z0-9_]+)"')


def group_after(text, index):
    """The text of the braces that open right after index (", {...}"), or ""."""
    match = re.compile(r'\s*,\s*\{').match(text, index)
    if not match:
        return ""
    return braces_from(text, match.end() - 1)


def group_around(text, index):
    """The text of the innermost braces that enclose index."""
    depth = 0
    for i in range(index, -1, -1):
        if text[i] == "}":
            depth += 1
        elif text[i] == "{":
            if depth == 0:
                return braces_from(text, i)
            depth -= 1
    return ""


def braces_from(text, open_index):
    depth = 0
    for i in range(open_index, len(text)):
        if text[i] == "{":
            depth += 1
        elif text[i] == "}":
            depth -= 1
            if depth == 0:
                return text[open_index:i + 1]
    return text[open_index:]


def used_icons(sources):
    """{(name, style): "file:line"} and the errors of sites that name no literal."""
    icons, errors = {}, []
    for source in sources:
        text = Path(source).read_text(encoding="utf-8")
        for site, style_key in SITES:
            for match in site.finditer(text):
                where = f"{source}:{text.count(chr(10), 0, match.start()) + 1}"
                literal = LITERAL.match(text, match.end())
                if not literal:
                    errors.append(f"{where}: name the icon with a string literal, so that the build can keep its glyph")
                    continue
                group = (group_after(text, literal.end()) if style_key == "style"
                         else group_around(text, match.start()))
                style = re.search(rf'\.{style_key}\s*=\s*(?:\w+::)*IconStyle::(\w+)', group)
                icons.setdefault((literal.group(1), (style.group(1) if style else "Regular").lower()), where)
    return icons, errors


def read_codepoints(path):
    codepoints = {}
    for line in Path(path).read_text(encoding="utf-8").splitlines():
        parts = line.split()
        if len(parts) == 2:
            codepoints[parts[0]] = int(parts[1], 16)
    return codepoints


def main(argv):
    if len(argv) < 4:
        sys.exit("usage: cut_icon_fonts.py FULL_FONTS_DIR OUTPUT_DIR SOURCE...")
    full, output, sources = Path(argv[1]), Path(argv[2]), argv[3:]
    icons, errors = used_icons(sources)
    if not icons and not errors:
        sys.exit("cut_icon_fonts: no icon name found in the sources; the patterns no longer match them")
    codepoints = read_codepoints(full / "codepoints.txt")
    # The full fonts' own timestamp, so that the same sources give the same bytes.
    fonts = {style: TTFont(full / f"material-icons-{style}.ttf", recalcTimestamp=False) for style in STYLES}
    cmaps = {style: font.getBestCmap() for style, font in fonts.items()}
    for (name, style), where in sorted(icons.items()):
        if name not in codepoints:
            errors.append(f"{where}: the icon \"{name}\" is not in material-icons' codepoints")
        elif style not in cmaps:
            errors.append(f"{where}: the icon style \"{style}\" is not one of {', '.join(STYLES)}")
        elif codepoints[name] not in cmaps[style]:
            errors.append(f"{where}: the icon \"{name}\" has no glyph in material-icons-{style}.ttf")
    if errors:
        sys.exit("\n".join(errors))

    names = sorted({name for name, _ in icons})
    unicodes = sorted({codepoints[name] for name in names})
    options = subset.Options()
    options.layout_features = []  # the toolkit draws by code point: no ligature tables
    options.hinting = False
    options.name_IDs = ["*"]  # the family names by which the text library serves each style
    options.notdef_outline = True
    options.glyph_names = False
    output.mkdir(parents=True, exist_ok=True)
    for style, font in fonts.items():
        subsetter = subset.Subsetter(options)
        subsetter.populate(unicodes=unicodes)
        subsetter.subset(font)
        font.save(output / f"material-icons-{style}.ttf")
    with open(output / "codepoints.txt", "w", encoding="utf-8", newline="\n") as out:
        for name in names:
            out.write(f"{name} {codepoints[name]:x}\n")


if __name__ == "__main__":
    main(sys.argv)
