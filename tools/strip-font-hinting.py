#!/usr/bin/python3
"""Drops the TrueType hinting from the built-in fonts and checks that nothing else changed.

  tools/strip-font-hinting.py SOURCE OUT     write OUT: SOURCE without its hinting
  tools/strip-font-hinting.py --check        compare each built-in font under src/ with its
                                             npm source: same characters, same outlines,
                                             same advances, no hinting left (or the very same
                                             bytes for a font kept as it is); exit 1 if not

The hinting (the glyph programs and the fpgm, prep and cvt tables) is half of the large
handwriting fonts' bytes, and the engine reads and checks every byte of a font before it
draws with it: several seconds of CPU for a toast's first text. The pages draw these fonts
large and with the desktop's own light hinting, so the programs are not used for drawing.
"""

import filecmp
import os
import shutil
import sys

from fontTools.ttLib import TTFont
from fontTools.ttLib.tables import ttProgram

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
SOURCES = os.path.join(ROOT, "node_modules", "@expo-google-fonts")

# asset under src/ -> its file in the npm packages (as tools/copy-fonts.mjs copies them)
FONTS = {
    "GamjaFlower-Regular.ttf": "gamja-flower/400Regular/GamjaFlower_400Regular.ttf",
    "NanumPenScript-Regular.ttf": "nanum-pen-script/400Regular/NanumPenScript_400Regular.ttf",
    "Jua-Regular.ttf": "jua/400Regular/Jua_400Regular.ttf",
    "Gaegu-Regular.ttf": "gaegu/400Regular/Gaegu_400Regular.ttf",
    "Dongle-Regular.ttf": "dongle/400Regular/Dongle_400Regular.ttf",
    "LotteriaChab.ttf": "black-han-sans/400Regular/BlackHanSans_400Regular.ttf",
}

# Fonts that stay exactly as published. Nanum Pen Script's licence reserves the name "Nanum", so a
# modified copy would have to be renamed; it is one of the smaller ones and only used when chosen.
UNCHANGED = {"NanumPenScript-Regular.ttf"}

HINTING_TABLES = ("fpgm", "prep", "cvt ", "hdmx", "LTSH", "VDMX")
MAXP_HINTING_FIELDS = ("maxZones", "maxTwilightPoints", "maxStorage", "maxFunctionDefs",
                       "maxInstructionDefs", "maxStackElements", "maxSizeOfInstructions")


def has_hinting(font):
    glyf = font["glyf"]
    return any(tag in font for tag in HINTING_TABLES) or any(
        hasattr(glyf[name], "program") and glyf[name].program.getBytecode()
        for name in font.getGlyphOrder())


def strip(source, out):
    font = TTFont(source)
    if os.path.basename(out) in UNCHANGED or not has_hinting(font):
        # Nothing to drop: the file stays byte for byte as its makers built it.
        shutil.copyfile(source, out)
        return
    for tag in HINTING_TABLES:
        if tag in font:
            del font[tag]
    glyf = font["glyf"]
    for name in font.getGlyphOrder():
        glyph = glyf[name]
        if hasattr(glyph, "program"):
            glyph.program = ttProgram.Program()
            glyph.program.fromBytecode(b"")
    maxp = font["maxp"]
    for field in MAXP_HINTING_FIELDS:
        setattr(maxp, field, 1 if field == "maxZones" else 0)
    font.save(out)


def outline(glyf, name):
    glyph = glyf[name]
    if glyph.isComposite():
        return ("composite", [(c.glyphName, c.x, c.y, getattr(c, "transform", None), c.flags)
                              for c in glyph.components])
    if glyph.numberOfContours == 0:
        return ("empty",)
    return ("simple", list(glyph.coordinates), list(glyph.endPtsOfContours),
            [flag & 1 for flag in glyph.flags])


def differences(original_path, stripped_path):
    """What a reader of the stripped font would find different, apart from the hinting."""
    original, stripped = TTFont(original_path), TTFont(stripped_path)
    found = []
    if stripped.getBestCmap() != original.getBestCmap():
        found.append("character map")
    if stripped.getGlyphOrder() != original.getGlyphOrder():
        return found + ["glyph order"]
    if stripped["hmtx"].metrics != original["hmtx"].metrics:
        found.append("advances")
    for tag in set(original.keys()) - set(HINTING_TABLES) - {"GlyphOrder"}:
        if tag not in stripped:
            found.append(f"table {tag.strip()} missing")
    glyf_a, glyf_b = original["glyf"], stripped["glyf"]
    changed = [name for name in original.getGlyphOrder()
               if outline(glyf_a, name) != outline(glyf_b, name)]
    if changed:
        found.append(f"outlines of {len(changed)} glyphs, e.g. {changed[:5]}")
    if has_hinting(stripped):
        found.append("hinting left")
    return found


def check():
    failed = False
    for asset, source in FONTS.items():
        source, shipped = os.path.join(SOURCES, source), os.path.join(ROOT, "src", asset)
        if asset in UNCHANGED:
            found = [] if filecmp.cmp(source, shipped, shallow=False) else ["not the published file"]
        else:
            found = differences(source, shipped)
        print(f"{asset}: {'; '.join(found) if found else 'as it should be'}")
        failed = failed or bool(found)
    return 1 if failed else 0


def main(args):
    if args == ["--check"]:
        return check()
    if len(args) == 2:
        strip(*args)
        return 0
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
